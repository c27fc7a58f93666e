#!/bin/bash
# Builds the stream benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: a 10-minute 720p HLS stream through the demo web, the stream
# download against `ffmpeg -i <playlist> -c copy` through the same proxy
# (paired runs), the download's memory above idle, and the bytes a resume
# after a kill at half way transfers. Extra arguments go to the benchmark
# (for example: --runs 1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${BENCH_BUILD:-$top/build/bench}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_streaming -j"${JOBS:-2}"
home="$build/bench-home"
mkdir -p "$home"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-tavrio.*.debug=false;default.warning=false}"
export DEMOWEB_MEDIA_DIR="${DEMOWEB_MEDIA_DIR:-$build/demoweb-media}"
cd "$build"
exec "$build/bin/bench_streaming" --work-dir "$build" "$@"
