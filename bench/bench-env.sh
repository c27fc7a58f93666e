# Sourced by the bench/run-*.sh scripts: where the benchmarks are built
# (build/bench, or $BENCH_BUILD), how, and the home of their runs.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BENCH_BUILD:-$top/build/bench}"

# bench_build <targets...>: configures the Release benchmark build and builds
# the targets, through ccache when it is installed.
bench_build() {
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVRIO_BUILD_BENCH=ON -DTAVRIO_BUILD_TESTS=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$build" --target "$@" -j"${JOBS:-2}"
}

# bench_home: preferences, folders and the runtime folder of the run stay
# inside the build folder; the run is offscreen.
bench_home() {
  local home="$build/bench-home"
  mkdir -p "$home/runtime"
  chmod 700 "$home/runtime"
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
  export XDG_RUNTIME_DIR="$home/runtime"
  export QT_QPA_PLATFORM=offscreen
}
