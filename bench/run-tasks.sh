#!/bin/bash
# Builds the task-list benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: saving and loading the task files, the memory of the loaded tasks,
# the model data of a 50-row repaint and the scheduler's statistics, at 0,
# 100, 1000 and 10000 tasks, with the growth from 100 to 10000.
# Extra arguments go to the benchmark (for example: --sizes 100,10000 --runs 5).
set -euo pipefail
. "$(dirname "$0")/bench-env.sh"
bench_build bench_tasks
bench_home
export QT_LOGGING_RULES="tavrio.*.debug=false"
cd "$build"
exec "$build/bin/bench_tasks" --work-dir "$build" "$@"
