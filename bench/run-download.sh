#!/bin/bash
# Builds the download benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: capture latency, a speed limit of 500 bytes/ms over 30 s, and the
# throughput of a 1 GiB stream against curl through the same demo web, with
# the peak memory of the downloading process.
# Extra arguments go to the benchmark (for example: --size 268435456 --runs 1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${BENCH_BUILD:-$top/build/bench}"
command -v curl >/dev/null || { echo "run-download.sh: curl is needed (apt-get install curl)" >&2; exit 1; }
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_download tavrio-demoweb -j"${JOBS:-2}"
# Preferences and folders of this run stay inside the build folder.
home="$build/bench-home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export QT_QPA_PLATFORM=offscreen
# Traces and the offscreen platform's notices would drown the figures.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-tavrio.*.debug=false;default.warning=false}"
export DEMOWEB_MEDIA_DIR="${DEMOWEB_MEDIA_DIR:-$build/demoweb-media}"
cd "$build"
exec "$build/bin/bench_download" --work-dir "$build" "$@"
