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

# The shell builds a copy of the sample project in out/project; its outputs are copied to out/. A
# build rebuilds only what is out of date: on the fresh copy that is everything, the packing included
# (the packed target Sample.obj is not the linked image Sample.bin).
rm -rf "$OUT/project"
cp -r "$HERE/project" "$OUT/project"
status=0
"$BIN/SvIDE" build "$OUT/project/Sample.sprj" || status=$?
BUILT="$OUT/project/Code_Release"
missing=()
# The packed ROM image, the linked image and its map, the build report, the request form and the ICE
# IO map lie in the configuration folder; "RamVar.ini" and the other generated includes beside the
# project.
for f in Sample.obj Sample.bin Sample.map Sample.rpt Sample.frm ICEIOMap.ini; do
  if [ -f "$BUILT/$f" ]; then cp "$BUILT/$f" "$OUT/"; else missing+=("$f"); fi
done
for f in "$BUILT"/*.frm; do [ -f "$f" ] && cp "$f" "$OUT/"; done
for f in RamVar.ini; do
  if [ -f "$OUT/project/$f" ]; then cp "$OUT/project/$f" "$OUT/"; else missing+=("$f"); fi
done
# The wizard's files and the other generated includes: each one made, and not empty.
for f in RamVar_Public.ini AppWizardRAMVar.ini KSFLibConfig.inc LMT_SR.ksx KeyScan.asm K720Kernel.asm \
  InputActionDefine.inc OutputStateDefine.inc UserDefine.ini UserSettings.cfg Configuration.ini; do
  if [ -s "$OUT/project/$f" ]; then cp "$OUT/project/$f" "$OUT/"; else missing+=("$f"); fi
done
# The chip's check list, copied beside the linked file.
for f in "$BUILT"/CheckList_*.Doc; do [ -f "$f" ] && cp "$f" "$OUT/"; done
ls -l "$OUT"
# The ROM image read by a checker of its own: every table word holds its resource's address, the
# speech decodes to its source, the effect's pin events stand at their samples.
if [ -f "$OUT/Sample.obj" ] && [ -f "$OUT/Sample.map" ]; then
  python3 "$HERE/../tests/rom/check_rom.py" "$OUT" || { [ "$status" -ne 0 ] || status=1; }
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Not made by the build, or empty: ${missing[*]}" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
