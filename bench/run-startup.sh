#!/bin/bash
# Builds the start-up benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: time to the shown window, processor time and memory with 0, 1000
# and 5000 restored tasks in both view modes, then the view switch and the
# scrolling of both views at 5000 tasks. Extra arguments go to the benchmark
# (for example: --sizes 0,5000 --runs 3 --screens 100).
set -euo pipefail
. "$(dirname "$0")/bench-env.sh"
bench_build bench_startup
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-*.debug=false;default.warning=false}"
exec "$build/bin/bench_startup" "$@"
