// A clipboard block written by another process (any bytes) pastes curves and events or nothing, never a crash.
#include <cstring>
#include <vector>

#include "fuzz/doc_fuzz_support.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"

namespace {

C_LMTContentMgr* Manager() {
  static C_LMTContentMgr* mgr = [] {
    auto* m = new C_LMTContentMgr();
    m->Open(fuzzdoc::SoundFile(8000, 400).c_str(), {}, nullptr);
    return m;
  }();
  return mgr;
}

bool Publish(UINT format, const uint8_t* data, size_t size) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  bool ok = false;
  if (h) {
    if (void* p = GlobalLock(h)) {
      if (size) std::memcpy(p, data, size);
      GlobalUnlock(h);
      ok = SetClipboardData(format, h) != nullptr;
    }
    if (!ok) GlobalFree(h);
  }
  CloseClipboard();
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  C_LMTContentMgr* mgr = Manager();
  if (mgr->GetSampleCount() <= 0) return 0;
  // The event-data reader straight from the bytes.
  {
    std::vector<uint8_t> bytes(data, data + size);
    mgr->PasteEvents(bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0, 5, 1.5);
  }
  // The whole block through the clipboard (the block's size is what GlobalSize gives).
  if (!Publish(mgr->GetClipboardFormat(), data, size)) return 0;
  C_LMTCtrlCurveAgent* agent = mgr->GetAgent();
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) agent->GetPinCurve(pin)->pinSelected = (size > 0 && pin < (data[0] & 3));
  mgr->HasClipboardData();
  mgr->PasteCurves(size > 1 ? data[1] * 2 : 0, nullptr);
  mgr->PasteClipboardEvents(size > 2 ? data[2] : 0);
  // Keep the document small between inputs.
  mgr->DeleteAll(1, 0, 0, 1, 0);
  return 0;
}
