#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds what the main job needs and runs it.
source "$(dirname "${BASH_SOURCE[0]}")/scripts_common.sh"
# The programs and modules the main job starts (their configuration files are copied at configure time).
MAIN_JOB_TARGETS=(Lumetra
  # The shell's build of the sample project: the shell, its plug-ins and the modules a build loads.
  SvIDE SvIDEWrap Harvel Ostrel Gantrel Forvin Build720 TFWizard720 GenRamVar720 pack MaskOptionK720
  Partlore SvResMgrDll K720Asm K720Link Tunewright Korvath CSnd722x T744x CIns744x Melvask Sonwick
  KSSndEquParser K744AudEquParser Quorvel Stamvel LumetraUtil VIda720 silence_template Mabrel Bestrom)
install_packages
configure "$BUILD" -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF -DFUZZ=OFF -DSANITIZE= "$@"
build "$BUILD" "${MAIN_JOB_TARGETS[@]}"
"$TOP/samples/main_job.sh" "$BUILD/bin"
