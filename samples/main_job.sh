#!/usr/bin/env bash
# The main job on the bundled sample data: the effect editor's batch import of a sound into .wio files,
# and the shell's full build of the bundled sample project.
# $1 is the program folder. The results go to samples/out/; the bundled files stay as they are.
set -euo pipefail
BIN=${1:?program folder}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OUT="$HERE/out"
mkdir -p "$OUT"

# NORMAL: the effect's curves, events and regions keep their positions over the new sound.
cp "$HERE/effect.wio" "$OUT/effect_normal.wio"
"$BIN/Lumetra" -t "$OUT/effect_normal.wio" -i "$HERE/voice.wav"

# SCALE: everything is stretched to the new sound's length (twice as long here).
"$BIN/Lumetra" -t "$HERE/effect.wio" -i "$HERE/voice.wav" -m SCALE -o "$OUT/effect_scaled.wio"

# The shell builds a copy of the sample project in out/project; its outputs are copied to out/.
rm -rf "$OUT/project"
cp -r "$HERE/project" "$OUT/project"
status=0
# A full rebuild: the packer then also runs on a first build (its target is the linked file itself).
"$BIN/SvIDE" build "$OUT/project/Sample.sprj" --rebuild || status=$?
BUILT="$OUT/project/Code_Release"
missing=()
for f in Sample.bin Sample.map Sample.rpt Sample.frm RamVar.ini ICEIOMap.ini; do
  if [ -f "$BUILT/$f" ]; then cp "$BUILT/$f" "$OUT/"; else missing+=("$f"); fi
done
for f in "$BUILT"/*.frm; do [ -f "$f" ] && cp "$f" "$OUT/"; done
ls -l "$OUT"
if [ ${#missing[@]} -gt 0 ]; then echo "Not made by the build: ${missing[*]}" >&2; fi
exit "$status"
