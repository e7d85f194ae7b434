#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the main job.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
install_packages
configure_and_build -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF "$@"
"$TOP/samples/main_job.sh" "$BUILD/bin"
