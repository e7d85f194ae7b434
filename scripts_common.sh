# Shared set-up for run.sh, test.sh and bench.sh: Debian packages, configure and build.
# Each command keeps its own build folder under $BUILD_DIR (default build/), so one never sees
# what another one configured or left behind.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD_ROOT=${BUILD_DIR:-$TOP/build}
# The calling command's own folder: build/run for run.sh, build/test for test.sh, and so on.
BUILD="$BUILD_ROOT/$(basename "$0" .sh)"

# What the programs need to build and run, and the main job (./run.sh) with its ROM check; FluidSynth
# and its General MIDI sound font play melodies (loaded at run time).
MAIN_PACKAGES="g++ cmake ninja-build pkg-config libcli11-dev libtinyxml-dev libjsoncpp-dev \
libasound2-dev libfreetype-dev libpng-dev fonts-dejavu-core fonts-liberation libsdl2-dev python3 \
libfluidsynth3 fluid-soundfont-gm"
# What the test suites need besides (./test.sh): the test framework (and Google Benchmark, as a tree
# test configures the benchmarks), the independent references (sox, espeak-ng, python3 with mido) and
# the X server and tools of the real-display tests (x11-utils: the stacking order and window states).
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev sox espeak-ng python3 python3-mido xvfb xdotool x11-apps x11-utils twm"
# What the benchmarks need besides (./bench.sh): Google Benchmark, python3 for the report and the
# outside programs they are measured against.
BENCH_PACKAGES="libbenchmark-dev python3 sox"
PACKAGES=$MAIN_PACKAGES

# install_packages [extra packages...]: installs what is missing of PACKAGES (the main job's) and the
# extras.
install_packages() {
  local missing=""
  for p in $PACKAGES "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# configure <build folder> <cmake options...>: every option is given on each run, so a cached
# value from an earlier run never decides what is built.
configure() {
  local dir=$1
  shift
  cmake -S "$TOP" -B "$dir" -G Ninja "$@"
}

# build <build folder> [targets...]: everything when no target is named.
build() {
  local dir=$1
  shift
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
}

# configure_and_build <cmake options...>: configure and build everything in $BUILD.
configure_and_build() {
  configure "$BUILD" "$@"
  build "$BUILD"
}
