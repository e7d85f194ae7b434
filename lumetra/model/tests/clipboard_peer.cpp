// A second editor process for the clipboard tests: opens a sound, puts curves and events on it and
// copies them, or pastes into a sound and prints what arrived.
//   clipboard_peer copy <wav>          pin 3: level 200 over 1000..2999; events at 1000 and 4000
//   clipboard_peer paste <wav> <pos>   prints "curve <pin> <start> <end>" and "event <pos> <main> <sub>"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumetra/model/lmt_content_mgr.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  C_LMTContentMgr mgr;
  if (mgr.Open(argv[2], {}, nullptr) != 0) return 3;
  if (std::strcmp(argv[1], "copy") == 0) {
    C_LMTCtrlCurveAgent* a = mgr.GetAgent();
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) a->GetPinCurve(pin)->DeleteAll();
    if (!a->AddLevelCurve(3, 1000, 2999, 200, 0)) return 4;
    a->GetPinCurve(3)->pinSelected = 1;
    C_ActionEventMgr* ev = mgr.GetWavData()->GetEventMgr();
    ev->AddEventAtSample(5, 1000, nullptr, 6)->SetTag(1);
    ev->AddEventAtSample(7, 4000, nullptr, 8)->SetTag(1);
    mgr.CopyToClipboard(1, 0, 1, 1);
    return mgr.HasClipboardData() ? 0 : 5;
  }
  if (std::strcmp(argv[1], "paste") == 0 && argc >= 4) {
    const int position = std::atoi(argv[3]);
    C_LMTCtrlCurveAgent* a = mgr.GetAgent();
    a->GetPinCurve(10)->pinSelected = 1;
    if (mgr.PasteCurves(position, nullptr) != 1) return 6;
    mgr.PasteClipboardEvents(position);
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin)
      for (int i = 1; i < a->GetPinCurve(pin)->GetCount(); ++i) {
        C_LMTUnitCtrlCurve* c = a->GetPinCurve(pin)->At(i);
        std::printf("curve %d %u %u\n", pin, c->GetStart(), c->GetEnd());
      }
    C_ActionEventList* list = mgr.GetWavData()->GetEventMgr()->GetEventList();
    for (int i = 0; i < list->GetCount(); ++i)
      std::printf("event %u %d %d\n", list->At(i)->GetPosition(), list->At(i)->GetMainIndex(),
                  list->At(i)->GetSubIndex());
    return 0;
  }
  return 2;
}
