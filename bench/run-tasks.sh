#!/bin/bash
# Builds the task-list benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: saving and loading the task files, the memory of the loaded tasks,
# the model data of a 50-row repaint and the scheduler's statistics, at 0,
# 100, 1000 and 10000 tasks, with the growth from 100 to 10000.
# Extra arguments go to the benchmark (for example: --sizes 100,10000 --runs 5).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${BENCH_BUILD:-$top/build/bench}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_tasks -j"${JOBS:-2}"
# Preferences and folders of this run stay inside the build folder.
home="$build/bench-home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tavrio.*.debug=false"
cd "$build"
exec "$build/bin/bench_tasks" --work-dir "$build" "$@"
