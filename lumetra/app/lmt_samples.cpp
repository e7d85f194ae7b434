// Sample data generation over the content manager, so the effect file is what the editor itself writes.
#include "lumetra/app/lmt_samples.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "lumetra/app/lumetra_batch.h"
#include "lumetra/app/lumetra_options.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"

namespace {
// Builds the sample files from fixed numbers: a tone as WAVE bytes, an effect file made from a
// tone through the content manager, and that effect imported over a longer voice. Each maker
// returns false on failure and removes its temporary files before it returns. PutLe writes the low
// byte first, so 4036 in four bytes becomes C4 0F 00 00.
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}
}  // namespace

bool LMTMakeToneWave(const std::string& path, int samples, int rate, double hz) {
  if (samples <= 0 || rate <= 0) return false;
  std::string out = "RIFF";
  // Two bytes for each mono sample: 2000 samples make 4000 data bytes, and the size field after
  // "RIFF" is 36 + 4000 = 4036.
  const uint32_t dataBytes = uint32_t(samples) * 2;
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 1, 2);
  PutLe(out, uint32_t(rate), 4);
  PutLe(out, uint32_t(rate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (int i = 0; i < samples; ++i) {
    // The level rises from 0.3 at the start to 1.0 in the middle and falls back, so values stay
    // within 12000 either way and fit 16 bits.
    const double swell = 0.3 + 0.7 * std::sin(M_PI * i / samples);
    const long v = std::lround(12000.0 * swell * std::sin(2 * M_PI * hz * i / rate));
    PutLe(out, uint16_t(int16_t(v)), 2);
  }
  return pfs::WriteFileAtomic(path, out);
}

bool LMTMakeSampleWio(const std::string& path) {
  using L = S_LMTSampleLayout;
  std::string sound;
  if (!pfs::MakePrivateTempFile("", "LMS", ".wav", sound)) return false;
  bool ok = LMTMakeToneWave(sound, L::kSamples, L::kRate, 440.0);
  auto mgr = std::make_unique<C_LMTContentMgr>();
  ok = ok && mgr->Open(sound.c_str(), {}, nullptr) == 0;
  if (ok) {
    C_LMTCtrlCurveAgent* agent = mgr->GetAgent();
    C_LMTUnitCtrlCurve* c = agent->AddLevelCurve(L::kLevelPin, L::kLevelStart, L::kLevelEnd, 255, 0);
    // A curve that cannot be added makes the result false, but the remaining curves are still
    // tried, hence the null test before each rendering.
    ok = ok && c;
    if (c) agent->RenderCurve(L::kLevelPin, c);
    c = agent->AddRampCurve(L::kRampPin, L::kRampStart, L::kRampEnd, 1, 0, 255, 0);
    ok = ok && c;
    if (c) agent->RenderCurve(L::kRampPin, c);
    c = agent->AddFlashCurve(L::kFlashPin, L::kFlashStart, L::kFlashEnd, 0, 20, 50, 255, 0, 0, 0, 0);
    ok = ok && c;
    if (c) agent->RenderCurve(L::kFlashPin, c);
    // The pins that carry curves are enabled: the user sees them and a conversion takes their levels.
    for (int pin : {L::kLevelPin, L::kRampPin, L::kFlashPin}) ok = ok && agent->SetPinEnabled(pin, 1) == 0;
    C_ActionEventMgr* events = mgr->GetWavData()->GetEventMgr();
    int sub = 1;
    // The last argument counts up with the positions: 100 gets 1, 500 gets 2 and 1500 gets 3.
    // After a failure no further event is added.
    for (int at : L::kEventPositions) ok = ok && events->AddEventAtSample(3, DWORD(at), "", sub++);
    ok = ok && events->AddRegion(L::kRegionStart, L::kRegionLength);
    ok = ok && mgr->SaveWio(path.c_str(), nullptr, {}) == 0;
  }
  // The manager goes first, so the wave it opened is deleted once its reader is gone.
  mgr.reset();
  std::remove(sound.c_str());
  return ok;
}

bool LMTMakeSampleVoiceWio(const std::string& path) {
  using L = S_LMTSampleLayout;
  std::string folder;
  if (!pfs::MakePrivateTempFolder("LMV", folder)) return false;
  const std::string effect = pfs::JoinPath(folder, "effect.wio"), voice = pfs::JoinPath(folder, "voice.wav");
  bool ok = LMTMakeSampleWio(effect) && LMTMakeToneWave(voice, L::kVoiceSamples, L::kRate, L::kVoiceHz) &&
            LMTRunBatch(effect, voice, path, SCALE) == 1;
  // Removes both intermediate files with their folder, whether or not the import succeeded.
  pfs::RemoveTree(folder);
  return ok;
}
