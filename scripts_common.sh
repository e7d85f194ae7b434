# Shared set-up for run.sh and test.sh: Debian packages, configure and build.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${BUILD_DIR:-$TOP/build}

PACKAGES="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
libcli11-dev libtinyxml-dev libjsoncpp-dev libasound2-dev libfreetype-dev libpng-dev \
fonts-dejavu-core sox espeak-ng python3 python3-mido"

install_packages() {
  local missing=""
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

configure_and_build() {
  cmake -S "$TOP" -B "$BUILD" -G Ninja "$@"
  cmake --build "$BUILD" --parallel "$(nproc)"
}
