#!/bin/bash
# Builds the conversion benchmark in Release (build/bench, or $BENCH_BUILD) and
# runs it: 30 s and 60 s 720p clips to ipod, avi and mp3 by the conversion task
# against ffmpeg run directly with the same arguments (paired runs, ratios
# printed), the longest GUI-thread stall while ten conversions start, and the
# media probe on 100 files against ffprobe. Media are made once under the
# build folder. Extra arguments go to the benchmark (for example:
# --runs 1 --only stall).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${BENCH_BUILD:-$top/build/bench}"
for tool in ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "run-conversion.sh: $tool is needed (apt-get install ffmpeg)" >&2; exit 1; }
done
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target bench_conversion trakon -j"${JOBS:-2}"
# Preferences and folders of this run stay inside the build folder.
home="$build/bench-home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime"
export QT_QPA_PLATFORM=offscreen
cd "$build"
exec "$build/bin/bench_conversion" --work-dir "$build" "$@"
