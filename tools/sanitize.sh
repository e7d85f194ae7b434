#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test suite; any
# ASan, UBSan or LSan report fails the run.   tools/sanitize.sh [extra cmake options]
# BUILD_DIR (default build/sanitize) and JOBS (default the number of cores) may be set.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD_DIR:-$TOP/build/sanitize}
JOBS=${JOBS:-$(nproc)}

# -fno-sanitize-recover: an undefined-behaviour report ends the program, so the suite that saw it fails.
cmake -S "$TOP" -B "$BUILD" -G Ninja -DSANITIZE=address,undefined -DBUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" "$@"
cmake --build "$BUILD" --parallel "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The system libraries' own leaks (tools/lsan_suppressions.txt says which and why); every other leak fails.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$TOP/tools/lsan_suppressions.txt}
cd "$BUILD"
ctest --output-on-failure --parallel "$JOBS" --timeout 1800
