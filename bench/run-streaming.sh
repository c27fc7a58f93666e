#!/bin/bash
# Builds the stream benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: a 10-minute 720p HLS stream through the demo web, the stream
# download against `ffmpeg -i <playlist> -c copy` through the same proxy
# (paired runs), the download's memory above idle, and the bytes a resume
# after a kill at half way transfers. Extra arguments go to the benchmark
# (for example: --runs 1).
set -euo pipefail
. "$(dirname "$0")/bench-env.sh"
bench_build bench_streaming
bench_home
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-tavrio.*.debug=false;default.warning=false}"
export DEMOWEB_MEDIA_DIR="${DEMOWEB_MEDIA_DIR:-$build/demoweb-media}"
cd "$build"
exec "$build/bin/bench_streaming" --work-dir "$build" "$@"
