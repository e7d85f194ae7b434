// The batch import on a content manager of its own; the save goes to a temporary file that replaces the
// output only once it is whole.
#include "lumetra/app/lumetra_batch.h"

#include <memory>

#include "audio/sound_refusal.h"
#include "lumetra/app/lumetra_console.h"
#include "lumetra/app/lumetra_options.h"
#include "lumetra/model/lmt_content_mgr.h"

namespace {
// The line after a refused sound: what the file holds and what is read.
void PrintCause(const std::string& path) {
  LMTConsoleErrorf("Cause: %s; " SOUND_ACCEPTED_TEXT ".\n", DescribeRefusedSound(path.c_str()).c_str());
}
}  // namespace

int LMTRunBatch(const std::string& target, const std::string& importWave, const std::string& outputIn, int mode) {
  const std::string output = outputIn.empty() ? target : outputIn;
  if (mode != NORMAL && mode != SCALE) {
    // What a repeating import would do is not settled: refuse it rather than report a success.
    LMTConsoleError(LMT_BATCH_REPEAT_REFUSED);
    return 0;
  }
  auto mgr = std::make_unique<C_LMTContentMgr>();
  if (mgr->Open(target.c_str(), {}, nullptr) != 0) {
    LMTConsoleErrorf("Fail to load target file : %s\n", target.c_str());
    PrintCause(target);
    return 0;
  }
  if (mgr->Import(importWave.c_str(), {.importWaveform = true}) != 0) {
    LMTConsoleErrorf(mode == SCALE ? "Fail to load wave form file : %s\n" : "Fail to load wave form from file : %s\n",
                     importWave.c_str());
    PrintCause(importWave);
    return 0;
  }
  // SCALE: the target's own curves, events and regions again, stretched over the new length.
  const S_LMTImportOptions scaled{.importCurves = true,
                                  .scaleCurves = true,
                                  .importEvents = true,
                                  .scaleEvents = true,
                                  .importRegions = true,
                                  .scaleRegions = true};
  if (mode == SCALE && mgr->Import(target.c_str(), scaled) != 0) {
    LMTConsoleErrorf("Fail to get curve info file : %s\n", target.c_str());
    return 0;
  }
  if (mgr->SaveWio(output.c_str(), nullptr, {.dropHiddenCurves = true}) != 0) {
    LMTConsoleErrorf(mode == SCALE ? "Fail to save result to : %s\n" : "Fail to save to file : %s\n", output.c_str());
    return 0;
  }
  LMTConsolePrintf("Save to %s\n", output.c_str());
  return 1;
}
