#!/usr/bin/env bash
# Rebuilds audio/vocoder/lsf_codebooks.cpp: speaks the texts of speech_texts.txt with espeak-ng in several
# voices, resamples to 8 kHz with sox, and trains the codebooks with train_lsf_codebooks.cpp.
# Needs g++, espeak-ng and sox. sox runs without dither (-D), so the result is the same on every run for
# given versions of these tools.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOP=$(cd "$HERE/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

V="$TOP/audio/vocoder"
g++ -O2 -std=c++20 -I"$TOP" -o "$WORK/train" "$HERE/train_lsf_codebooks.cpp" \
  "$V/fixed_point.cpp" "$V/vocoder_tables.cpp" "$V/lsf_codebooks.cpp" "$V/lpc_analyzer.cpp" \
  "$V/lsf_quantizer.cpp" "$V/pitch_search.cpp" "$V/vcd_encoder.cpp"

# Voice variants per language: speaker variant, speed, pitch.
EN_VOICES="en+m1:160:40 en+f2:150:60 en-us+m3:170:35 en+f4:140:70 en-gb-x-rp+m2:155:50 en-us+f1:165:55"
OTHER_VOICES="+m1:155:45 +f3:150:65"
n=0
files=()
while IFS='|' read -r lang text; do
  [ -z "$lang" ] && continue
  if [ "$lang" = en ]; then voices=$EN_VOICES; else voices=""; for v in $OTHER_VOICES; do voices="$voices $lang$v"; done; fi
  for entry in $voices; do
    IFS=: read -r voice speed pitch <<<"$entry"
    n=$((n + 1))
    espeak-ng -v "$voice" -s "$speed" -p "$pitch" -w "$WORK/s$n.wav" "$text"
    sox -D "$WORK/s$n.wav" -r 8000 -c 1 -b 16 -e signed-integer -t raw "$WORK/s$n.raw"
    files+=("$WORK/s$n.raw")
  done
done <"$HERE/speech_texts.txt"

"$WORK/train" "$WORK/lsf_codebooks.cpp" "${files[@]}"
cp "$WORK/lsf_codebooks.cpp" "$V/lsf_codebooks.cpp"
echo "wrote $V/lsf_codebooks.cpp"
