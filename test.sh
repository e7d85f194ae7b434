#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test suite.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_packages
# Optimised without debug information: the suites need the codecs fast, CI needs the build short.
configure_and_build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)"
