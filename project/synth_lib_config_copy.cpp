/*
 * Copies one synthesis-library configuration into another through the interface's getters and
 * setters, so neither side needs to know how the other stores its values. Channel and polyphony
 * counts come first, each followed by its format lists, and then the single settings. Bits in keep
 * skip a few groups of values near the end. The destination is changed in place as the copy runs,
 * so a caller sees a consistent result only after the function returns.
 */
#include "project/synth_lib_config_copy.h"

#include <algorithm>

#include "project/synth_lib_config_info_mgr.h"

namespace {

// Number of touch keys read from and written to group 0; the other groups are not copied.
constexpr int kTouchKeyThresholds = 24;

// The number of channels whose format lists exist for a count.
int HeldChannels(WORD count) { return std::min<int>(count, C_SynthLibConfigInfoMgr::kChannels); }

}  // namespace

void CopySynthLibConfig(I_SynthLibConfigInfoMgr* s, I_SynthLibConfigInfoMgr* d, unsigned keep) {
  // A copy onto itself would empty each list before reading it.
  if (!s || !d || s == d) return;
  const WORD channels = s->GetChannelNum();
  d->SetChannelNum(channels);
  for (int c = 0; c < HeldChannels(channels); ++c) {
    // Formats are added one by one, so the old list must be emptied first. Lists at or above the
    // held count are not touched.
    d->ClearSpeechFormats(c);
    if (I_CUElementList<E_ResType>* formats = s->GetSpeechFormats(c)) {
      E_ResType f{};
      // No count is needed: GetAt returns 0 past the last entry and that ends the loop, before the
      // stale value in f could be added.
      for (int i = 0; formats->GetAt(i, &f); ++i) d->AddSpeechFormat(c, f);
    }
  }
  d->SetNeedAdjustSpeechVolume(s->GetNeedAdjustSpeechVolume());
  d->SetNeedReduceSpeechVolume(s->GetNeedReduceSpeechVolume());
  const WORD polyphony = s->GetPolyphonyNum();
  d->SetPolyphonyNum(polyphony);
  for (int c = 0; c < HeldChannels(polyphony); ++c) {
    d->ClearMelodyFormats(c);
    if (I_CUElementList<E_InstrumentType>* formats = s->GetMelodyFormats(c)) {
      E_InstrumentType f{};
      for (int i = 0; formats->GetAt(i, &f); ++i) d->AddMelodyFormat(c, f);
    }
  }
  d->SetNeedAdjustMelodyVolume(s->GetNeedAdjustMelodyVolume());
  d->SetOptionFunctionFlag(s->GetOptionFunctionFlag());
  d->SetEnableSIM(s->GetEnableSIM());
  d->SetSIMType(s->GetSIMType());
  d->SetExtMemoryChipSelectPinNum(s->GetExtMemoryChipSelectPinNum());
  // These two values share one getter, so they travel through locals; the same is done for the LCD
  // size.
  WORD before = 0, after = 0;
  s->GetLibUsedRAM(&before, &after);
  d->SetLibUsedRAM(before, after);
  d->SetStackUsedRAM(s->GetStackUsedRAM());
  d->SetCapability(s->GetCapability());
  d->SetToneMelodyNums(s->GetToneMelodyNums());
  d->SetOltMelodyNums(s->GetOltMelodyNums());
  d->SetVoiceMelodyNums(s->GetVoiceMelodyNums());
  d->SetMultiMidiNums(s->GetMultiMidiNums());
  d->SetMidiFormat(s->GetMidiFormat());
  d->SetEnvelopeReleaseType(s->GetEnvelopeReleaseType());
  d->SetDefaultWaveTable(s->GetDefaultWaveTable());
  for (int i = 0; i < 16; ++i) d->SetLevelVelocity(i, s->GetLevelVelocity(i));
  for (int i = 0; i < 4; ++i) d->SetMidiChannelNum(i, s->GetMidiChannelNum(i));
  d->SetSpeakerTypeValue(s->GetSpeakerTypeValue());
  d->SetSpeakerSwitch(s->GetSpeakerSwitch());
  d->SetSpeechPanEnable(s->GetSpeechPanEnable());
  d->SetEVONums(s->GetEVONums());
  // Each keep bit is tested on its own. With all four set, 1 + 2 + 4 + 8 = 15, the EVO rate, the
  // speech dB pair, the mixing switch and the thresholds all stay; with 1 only the mixing switch
  // does.
  if (!(keep & kSynthKeepEvoRate)) d->SetEVOSR(s->GetEVOSR());
  d->SetEnablePLAYE(s->GetEnablePLAYE());
  d->SetRuntimeFlagA(s->GetRuntimeFlagA());
  d->SetEnableLCD(s->GetEnableLCD());
  d->SetEnableLCDGray(s->GetEnableLCDGray());
  d->SetSilenceConditionFlag(s->GetSilenceConditionFlag());
  d->SetSilencePCMRange(s->GetSilencePCMRange());
  d->SetSilenceLimitLength(s->GetSilenceLimitLength());
  d->SetMultiChannelControl(s->GetMultiChannelControl());
  d->SetCH10UsedChannel(s->GetCH10UsedChannel());
  d->SetLouderSpeechEnable(s->GetLouderSpeechEnable());
  d->SetRuntimeValueB(s->GetRuntimeValueB());
  d->SetRuntimeValueC(s->GetRuntimeValueC());
  d->SetLCDLibType(s->GetLCDLibType());
  d->SetLCDComSeg(s->GetLCDComSeg());
  d->SetLCDFunctions(s->GetLCDFunctions());
  int width = 0, height = 0;
  s->GetLCDSize(&width, &height);
  d->SetLCDSize(width, height);
  d->SetUseSpecialLCDLib(s->GetUseSpecialLCDLib());
  d->SetUseLCDKeyScan(s->GetUseLCDKeyScan());
  d->SetLCDKeyScanType(s->GetLCDKeyScanType());
  d->SetDynamicChannel(s->GetDynamicChannel());
  d->SetFWLibUsedPage0RamSize(s->GetFWLibUsedPage0RamSize());
  d->SetFWLibUsedNonPage0RamSize(s->GetFWLibUsedNonPage0RamSize());
  d->SetFWLibUsePage0Ram(s->GetFWLibUsePage0Ram());
  d->SetEnable64MBitSPI(s->GetEnable64MBitSPI());
  // The switch and its value are kept or copied together, so a destination never gets one side's
  // switch with the other side's amount.
  if (!(keep & kSynthKeepSpeechDB)) {
    d->SetEnableSpeechDBAdjustment(s->GetEnableSpeechDBAdjustment());
    d->SetSpeechDBAdjustmentValue(s->GetSpeechDBAdjustmentValue());
  }
  if (!(keep & kSynthKeepMixing)) d->SetMixPlaySpeechMidi(s->GetMixPlaySpeechMidi());
  // The argument orders differ: the setter takes key, value, group and the getter key, group.
  if (!(keep & kSynthKeepTouchThresholds))
    for (int k = 0; k < kTouchKeyThresholds; ++k) d->SetTouchKeyThreshold(k, s->GetTouchKeyThreshold(k, 0), 0);
}
