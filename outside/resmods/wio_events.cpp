// Effect files for the speech converter: the document through the editor's content manager, its pin
// curves sampled into pin-level action events.
#include "outside/resmods/wio_events.h"

#include <algorithm>

#include "audio/action_event_mgr.h"
#include "audio/wav_data.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"

C_WavData* LoadWioWithPinEvents(const char* path) {
  if (!path) return nullptr;
  C_LMTContentMgr doc;
  if (doc.Open(path, {}, nullptr) != 0 || !doc.GetWavData()) return nullptr;
  C_WavData* sound = doc.GetWavData();
  C_LMTCtrlCurveAgent* agent = doc.GetAgent();
  std::vector<int> pins;
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    C_LMTPwmPinCtrlCurve* curves = agent->GetPinCurve(pin);
    if (agent->IsPinEnabled(pin) == 1 && curves && curves->GetCount() > 0) pins.push_back(pin);
  }
  const int64_t count = doc.GetSampleCount();
  const int64_t step = std::max(1, doc.GetSampleRate() / 64);
  std::vector<int> last(LMT_PIN_COUNT, -1);
  C_ActionEventMgr* events = sound->GetEventMgr();
  // Each pass samples the pins on consecutive samples, so no two pin events share a position.
  for (int64_t p = 0; !pins.empty() && p < count;) {
    for (int pin : pins) {
      if (p >= count) break;
      uint16_t value = 0;
      agent->GetPinValue(pin, static_cast<uint32_t>(p), &value);
      const int level = std::min<int>(value, 255);
      if (level != last[pin] && events->AddEventAtSample(253 - pin, static_cast<DWORD>(p), "", level))
        last[pin] = level;
      ++p;
    }
    p += step;
  }
  // The sound outlives the document: the caller gets its own reference.
  sound->AddRef();
  return sound;
}
