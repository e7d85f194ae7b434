#!/usr/bin/env bash
# The main job on the bundled sample data; $1 is the program folder.
set -euo pipefail
BIN=${1:?program folder}
echo "Program folder: $BIN"
ls "$BIN"
