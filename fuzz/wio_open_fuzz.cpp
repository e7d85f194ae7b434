// Any byte string opened as a .wio file by the editor's content manager gives a result code, never a crash.
#include "fuzz/doc_fuzz_support.h"
#include "fuzz/fuzz_file.h"
#include "lumetra/model/lmt_content_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_LMTContentMgr mgr;
  // Once with nothing open, then over an open sound (a failed open must leave that one whole).
  if (mgr.Open(file.path(), {}, nullptr) == LMT_CONTENT_OK) {
    mgr.GetSampleCount();
    return 0;
  }
  if (mgr.Open(fuzzdoc::SoundFile(8000, 400).c_str(), {}, nullptr) != LMT_CONTENT_OK) return 0;
  mgr.Open(file.path(), {.crop = true, .first = 10, .last = 200}, nullptr);
  mgr.Import(file.path(), {.importWaveform = true,
                           .importCurves = true,
                           .scaleCurves = true,
                           .importEvents = true,
                           .keepEvents = true,
                           .scaleEvents = true,
                           .importRegions = true,
                           .keepRegions = true,
                           .scaleRegions = true});
  return 0;
}
