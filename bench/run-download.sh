#!/bin/bash
# Builds the download benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: capture latency, a speed limit of 500 bytes/ms over 30 s (one
# task, then two sharing it), the throughput of a 1 GiB stream against curl
# through the same demo web, with the peak memory of the downloading process
# and the GUI thread's longest gap, and two downloads at once against one.
# Extra arguments go to the benchmark (for example: --size 268435456 --runs 1).
set -euo pipefail
. "$(dirname "$0")/bench-env.sh"
command -v curl >/dev/null || { echo "run-download.sh: curl is needed (apt-get install curl)" >&2; exit 1; }
bench_build bench_download tavrio-demoweb
bench_home
# Traces and the offscreen platform's notices would drown the figures.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-tavrio.*.debug=false;default.warning=false}"
export DEMOWEB_MEDIA_DIR="${DEMOWEB_MEDIA_DIR:-$build/demoweb-media}"
cd "$build"
exec "$build/bin/bench_download" --work-dir "$build" "$@"
