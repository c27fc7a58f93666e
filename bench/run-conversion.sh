#!/bin/bash
# Builds the conversion benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: 30 s and 60 s 720p clips to ipod, avi and mp3 by the conversion task
# against ffmpeg run directly with the same arguments (paired runs, ratios
# printed), the longest GUI-thread stall while ten conversions start, and the
# media probe on 100 files against ffprobe. Media are made once under the
# build folder. Extra arguments go to the benchmark (for example:
# --runs 1 --only stall).
set -euo pipefail
. "$(dirname "$0")/bench-env.sh"
for tool in ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "run-conversion.sh: $tool is needed (apt-get install ffmpeg)" >&2; exit 1; }
done
bench_build bench_conversion trakon
bench_home
cd "$build"
exec "$build/bin/bench_conversion" --work-dir "$build" "$@"
