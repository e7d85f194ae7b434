#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the benchmark programs of bench/ and runs them; prints each
# benchmark's figure beside its anchor (bench/anchors.txt) where it has one; exits non-zero when a
# program fails or an anchor is missed, and names the missed anchors.
# ./bench.sh [program...] runs only the named programs (e.g. ./bench.sh speech_bench ini_bench).
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
# codec2 gives the vocoder benchmark its reference (c2enc, c2dec).
install_packages codec2
configure "$BUILD" -DBUILD_TESTS=OFF -DBUILD_BENCH=ON -DFUZZ=OFF -DSANITIZE= \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
mapfile -t programs < <(grep -v '^$' "$BUILD/bench_programs.txt")
if [ "$#" -gt 0 ]; then
  for p in "$@"; do
    printf '%s\n' "${programs[@]}" | grep -qx "$p" || { echo "bench.sh: no benchmark program $p" >&2; exit 2; }
  done
  programs=("$@")
fi
build "$BUILD" "${programs[@]}"
results="$BUILD/results"
rm -rf "$results"
mkdir -p "$results"
failed=0
for p in "${programs[@]}"; do
  echo "== $p"
  "$BUILD/bin/$p" --benchmark_out="$results/$p.json" --benchmark_out_format=json || failed=1
done
echo
# A missed anchor fails the run; report.py names each one.
python3 "$TOP/bench/report.py" "$TOP/bench/anchors.txt" "$results"/*.json || failed=1
exit $failed
