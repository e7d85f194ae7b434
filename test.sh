#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test suite.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_packages
configure_and_build "$@"
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)"
