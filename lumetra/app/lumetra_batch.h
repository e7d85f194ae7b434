// The window-less batch import: replace the sound of a .wio file by another sound's samples, keeping
// (or, in SCALE mode, rescaling) its curves, user events and silence regions.
#pragma once

#include <string>

#define LMT_BATCH_REPEAT_REFUSED "Import mode REPEAT is not supported : nothing was imported or saved\n"

// 1 on success, 0 on failure; every outcome is one console line ("Save to" on the standard output, failures
// on the standard error). An empty output means the target.
int LMTRunBatch(const std::string& target, const std::string& importWave, const std::string& output, int mode);
