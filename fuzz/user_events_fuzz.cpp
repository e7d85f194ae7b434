// Any text given to the user-event import adds events and regions or gives a result code, never a crash.
#include "fuzz/doc_fuzz_support.h"
#include "fuzz/fuzz_file.h"
#include "lumetra/model/lmt_content_mgr.h"

namespace {

C_LMTContentMgr* Manager() {
  static C_LMTContentMgr* mgr = [] {
    auto* m = new C_LMTContentMgr();
    m->Open(fuzzdoc::SoundFile(8000, 4000).c_str(), {}, nullptr);
    return m;
  }();
  return mgr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_LMTContentMgr* mgr = Manager();
  const int keep = size ? data[0] & 1 : 0;
  mgr->ImportUserEvents(file.path(), {.keepEvents = keep != 0, .keepRegions = keep != 0});
  mgr->DeleteAll(0, 0, 0, 1, 0);
  if (C_WavData* d = mgr->GetWavData()) C_LMTContentMgr::DropSilenceFrom(d->GetEventMgr(), 0);
  return 0;
}
