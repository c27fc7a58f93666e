#!/bin/bash
# Builds the download benchmark in Release (build/bench) and runs it: capture
# latency, the speed limit over 30 s, and the throughput of a 1 GiB stream
# against curl through the same demo web, with peak memory.
# Extra arguments go to the benchmark (for example: --size 268435456 --runs 1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/bench"
command -v curl >/dev/null || { echo "run-download.sh: curl is needed (apt-get install curl)" >&2; exit 1; }
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_download tavrio-demoweb -j"${JOBS:-2}"
export QT_QPA_PLATFORM=offscreen
export DEMOWEB_MEDIA_DIR="${DEMOWEB_MEDIA_DIR:-$build/demoweb-media}"
cd "$build"
exec "$build/bin/bench_download" --work-dir "$build" "$@"
