#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds every test suite and runs them all; fails when any build
# step or test fails, or when no test ran at all.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_packages $TEST_PACKAGES
# Optimised without debug information: the suites need the codecs fast, CI needs the build short.
configure "$BUILD" -DBUILD_TESTS=ON -DBUILD_BENCH=OFF -DFUZZ=OFF -DSANITIZE= \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" "$@"
build "$BUILD"
cd "$BUILD"
ctest --output-on-failure --no-tests=error --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
