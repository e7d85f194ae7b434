#!/usr/bin/env bash
# Builds the whole tree with -DFUZZ=ON (clang, libFuzzer) and runs every fuzz entry point for a given time on
# its seed corpus (fuzz/corpus/<name>/). New inputs go to a scratch folder; crashes, hangs and every sanitizer
# report (undefined behaviour included) are kept and fail the run.
#   tools/fuzz.sh [seconds per target (60)] [target ...]      e.g. tools/fuzz.sh 300 fuzz_wio_open
# BUILD_DIR (default build/fuzz), JOBS (default the number of cores: build jobs, and targets fuzzed at once)
# and FUZZ_OUT (the scratch folder) may be set.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD_DIR:-$TOP/build/fuzz}
JOBS=${JOBS:-$(nproc)}
SECONDS_EACH=${1:-60}
[ $# -gt 0 ] && shift

CC=clang CXX=clang++ cmake -S "$TOP" -B "$BUILD" -G Ninja -DFUZZ=ON -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF
targets=("$@")
# Named targets build only what they need (with the modules they load); no names build everything.
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$BUILD" --parallel "$JOBS" --target "${targets[@]}"
else
  cmake --build "$BUILD" --parallel "$JOBS"
fi

if [ ${#targets[@]} -eq 0 ]; then
  for f in "$BUILD"/bin/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi
OUT=${FUZZ_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/toolset-fuzz-XXXXXX")}
echo "Fuzzing ${#targets[@]} targets for ${SECONDS_EACH}s each; new inputs and crashes under $OUT"
# One target: its line is printed when it ends, and its verdict is left in "$work/verdict" for the summary.
fuzz_one() {
  local t=$1 seeds="$TOP/fuzz/corpus/${1#fuzz_}" work="$OUT/$1"
  mkdir -p "$work/corpus" "$work/crashes" "$work/run"
  local args=("$work/corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  # Each target runs in a folder of its own: readers may name files relative to it.
  # An undefined-behaviour report stops the run like a crash (the fuzzers would otherwise recover and go on);
  # any sanitizer report left in the log fails the target too.
  if (cd "$work/run" && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
        UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} "$BUILD/bin/$t" -max_total_time="$SECONDS_EACH" \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/crashes/" "${args[@]}" \
        > "$work/log.txt" 2>&1) &&
     ! grep -qE 'runtime error:|ERROR: (Address|Leak|Memory|Thread|UndefinedBehavior)Sanitizer|SUMMARY: [A-Za-z]*Sanitizer' \
        "$work/log.txt"; then
    echo ok > "$work/verdict"
    echo "ok      $t ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$') runs)"
  else
    echo failed > "$work/verdict"
    echo "FAILED  $t: see $work/log.txt and $work/crashes/"
  fi
}

# JOBS targets at once; each keeps its own folder, so runs do not share inputs or findings.
running=0
for t in "${targets[@]}"; do
  rm -f "$OUT/$t/verdict"
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$OUT/$t/verdict" 2>/dev/null)" = ok ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets with findings: ${failed[*]}"
  exit 1
fi
echo "No findings."
