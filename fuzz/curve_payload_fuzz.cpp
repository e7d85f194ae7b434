// The curve payload and the curve/group record readers, fed from memory, read no byte past what they are given.
#include <memory>
#include <vector>

#include "fuzz/doc_fuzz_support.h"
#include "lumetra/model/curves/lmt_curve_payload.h"
#include "lumetra/model/curves/lmt_curve_record.h"

namespace {

constexpr uint32_t kFrames = 300;

fuzzdoc::SoundModel& Model() {
  static fuzzdoc::SoundModel model(kFrames);
  return model;
}

// Renders what the reader added, so a curve whose range escaped the sound shows up.
void RenderNew(C_LMTPwmPinCtrlCurve* pin, int before) {
  for (int i = before; i < pin->GetCount(); ++i) {
    C_LMTUnitCtrlCurve* c = pin->At(i);
    if (c->GetLength() > 4 * kFrames) continue;
    std::vector<uint16_t> out(c->GetLength() + 1, 0);
    c->Generate(out.data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  // An exact-size copy, so reading past the bytes given is caught.
  std::vector<uint8_t> bytes(data + 1, data + size);
  const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
  static const uint8_t none = 0;
  if (!p) p = &none;

  auto agent = std::make_unique<C_LMTCtrlCurveAgent>(&Model().presentation);
  agent->AttachSound((mode & 0x40) != 0);
  switch (mode % 3) {
    case 0: {
      bool abnormal = false;
      const double f = (mode & 0x08) ? 0.37 : 2.5;
      Deserialize(*agent, p, (mode & 0x10) != 0, (mode & 0x20) != 0, f, static_cast<uint32_t>(bytes.size()),
                  &abnormal);
      for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) agent->RerenderPin(pin);
      break;
    }
    case 1:
    case 2: {
      S_LMTRecordContext ctx;
      ctx.sampleCount = kFrames;
      ctx.sampleRate = 8000;
      ctx.samples = agent->GetSoundSamples();
      ctx.groups = agent->GetGroupList();
      ctx.scale = (mode & 0x20) != 0;
      ctx.factor = (mode & 0x08) ? 0.37 : 2.5;
      ctx.pin = (mode >> 3) % LMT_PIN_COUNT;
      size_t at = 0;
      // Reads records one after another, as the payload reader does.
      for (int n = 0; n < 64 && at < bytes.size(); ++n) {
        size_t used = 0;
        int code;
        if (mode % 3 == 1) {
          C_LMTPwmPinCtrlCurve* pin = agent->GetPinCurve(ctx.pin);
          const int before = pin->GetCount();
          code = ReadCurveRecord(*pin, p + at, bytes.size() - at, ctx, &used);
          RenderNew(pin, before);
        } else {
          code = ReadGroupRecord(*ctx.groups, p + at, bytes.size() - at, ctx, &used);
        }
        if (code != LMT_RECORD_OK || used == 0) break;
        at += used;
      }
      for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) agent->RerenderPin(pin);
      break;
    }
  }
  return 0;
}
