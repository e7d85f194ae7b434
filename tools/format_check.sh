#!/usr/bin/env bash
# Checks that the lines a change adds or alters follow .clang-format; lines it does not touch are left
# as they are (the tree is not reformatted as a whole).   tools/format_check.sh [base commit]
# The change is everything in the working tree since the base (default HEAD: what is not committed
# yet); files git does not track yet, and does not ignore, count as added. Prints what clang-format
# would make of the changed lines and fails when that is anything; needs clang-format (Debian package
# clang-format).
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$TOP"
base=${1:-HEAD}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "format_check: $base is not a commit" >&2
  exit 2
fi
format_diff=$(command -v clang-format-diff || command -v clang-format-diff-14 || true)
if [ -z "$format_diff" ] || ! command -v clang-format >/dev/null; then
  echo "format_check: clang-format and clang-format-diff are needed (apt-get install clang-format)" >&2
  exit 2
fi
sources=('*.cpp' '*.cc' '*.h' '*.hpp')
changes=$(
  git diff -U0 --no-color "$base" -- "${sources[@]}"
  git ls-files -z --others --exclude-standard -- "${sources[@]}" |
    while IFS= read -r -d '' f; do git diff -U0 --no-color --no-index /dev/null "$f" || true; done
)
out=$(printf '%s\n' "$changes" | "$format_diff" -p1 -regex '.*\.(cpp|cc|h|hpp)')
if [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "format_check: the changed lines above do not follow .clang-format" >&2
  exit 1
fi
echo "format_check: the changed lines follow .clang-format"
