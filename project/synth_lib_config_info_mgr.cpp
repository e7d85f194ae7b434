// Synthesis-library configuration: defaults, touch keys and the "SynthLibConfigInfo" section.
#include "project/synth_lib_config_info_mgr.h"

#include <cstdio>

namespace {

// Save and Load both use this name. Changing it would make Load find none of the values in
// existing files and fall back to its defaults.
const char kSection[] = "SynthLibConfigInfo";

// Returns the key by value. Callers use GetString() on the temporary within the same call, where
// it is still alive; keeping that pointer for a later statement would leave it dangling.
C_CUString Key(const char* format, int a) {
  C_CUString k;
  k.Format(format, a);
  return k;
}
// For two numbers: "Channel%02d_SpeechFormat%02d" with 3 and 0 gives "Channel03_SpeechFormat00".
C_CUString Key(const char* format, int a, int b) {
  C_CUString k;
  k.Format(format, a, b);
  return k;
}

}  // namespace

C_SynthLibConfigInfoMgr::C_SynthLibConfigInfoMgr() : m_spiROMSelectPin("BP0.0"), m_spiFlashSelectPin("BP0.1") {
  // A linear ramp from 0 to 127 over 16 levels. Multiplying before dividing keeps the top exact:
  // level 1 is 127 / 15 = 8, level 2 is 254 / 15 = 16 and level 15 is 127, while dividing first
  // would end at 120.
  for (int i = 0; i < 16; ++i) m_levelVelocity[i] = i * 127 / 15;
  for (int& v : m_midiChannelNum) v = 4;
  for (int g = 0; g < kTouchGroups; ++g) {
    // -1 marks a port or pin as not assigned, since 0 is a usable number. LoadTouchKeys falls back
    // to the same value.
    m_touchModePort[g] = -1;
    m_touchModePin[g] = -1;
  }
}

// Counts the keys with a positive threshold; 0 and the load default of -1 both mean unused.
// Thresholds 30, 0 and -1 therefore count as one key. A group out of range returns -1, which keeps
// it apart from a valid group with no keys.
int C_SynthLibConfigInfoMgr::CountTouchKeys(int group) {
  if (group < 0 || group >= kTouchGroups) return -1;
  int n = 0;
  for (const TouchKey& k : m_touch[group])
    if (k.threshold > 0) ++n;
  return n;
}

// Checks the key and group but not the value, so a threshold of 0 or below can be stored to take a
// key out of CountTouchKeys.
int C_SynthLibConfigInfoMgr::SetTouchKeyThreshold(int key, int value, int group) {
  if (!TouchInRange(key, group)) return 0;
  m_touch[group][key].threshold = value;
  return 1;
}

// -1 is returned for a bad key or group and also for a key whose stored threshold is -1, so it
// does not by itself prove a wrong index.
int C_SynthLibConfigInfoMgr::GetTouchKeyThreshold(int key, int group) {
  return TouchInRange(key, group) ? m_touch[group][key].threshold : -1;
}

// Stores the pair unchecked. A negative port or pin makes GetTouchKeyIndex report the key as
// unassigned.
int C_SynthLibConfigInfoMgr::SetTouchKeyIndex(int key, int group, int port, int pin) {
  if (!TouchInRange(key, group)) return 0;
  m_touch[group][key].port = port;
  m_touch[group][key].pin = pin;
  return 1;
}

// Either output pointer may be null. For a valid key the outputs are written before the assignment
// is judged: port 2 with pin -1 delivers both numbers but returns 0. For a key or group out of
// range the outputs are left alone.
int C_SynthLibConfigInfoMgr::GetTouchKeyIndex(int key, int group, int* port, int* pin) {
  if (!TouchInRange(key, group)) return 0;
  const TouchKey& k = m_touch[group][key];
  if (port) *port = k.port;
  if (pin) *pin = k.pin;
  return k.port >= 0 && k.pin >= 0 ? 1 : 0;
}

int C_SynthLibConfigInfoMgr::SetTouchKeyMode(int group, int port, int pin) {
  if (group < 0 || group >= kTouchGroups) return 0;
  m_touchModePort[group] = port;
  m_touchModePin[group] = pin;
  return 1;
}

// Returns 1 for each valid group, even when its port and pin are still -1. Unlike with
// GetTouchKeyIndex, the caller has to look at the numbers to see whether a pin is assigned.
int C_SynthLibConfigInfoMgr::GetTouchKeyMode(int group, int* port, int* pin) {
  if (group < 0 || group >= kTouchGroups) return 0;
  if (port) *port = m_touchModePort[group];
  if (pin) *pin = m_touchModePin[group];
  return 1;
}

// Writes each key of each group, unused ones too, so values from an earlier save are overwritten.
// The write results are not passed on to Save.
void C_SynthLibConfigInfoMgr::SaveTouchKeys(I_CUIniFile* s, const char* sec) {
  for (int g = 0; g < kTouchGroups; ++g) {
    for (int k = 0; k < kTouchKeys; ++k) {
      // Group 0 thresholds have no group number in their key: key 5 is "TouchKeyThreshold5" in
      // group 0 and "TouchKeyThreshold1_5" in group 1. The port and pin keys carry the group in
      // both cases. LoadTouchKeys must form exactly the same names.
      C_CUString t = g == 0 ? Key("TouchKeyThreshold%d", k) : Key("TouchKeyThreshold%d_%d", g, k);
      s->SetInt(sec, t.GetString(), m_touch[g][k].threshold, 1);
      s->SetInt(sec, Key("TouchKeyIndexPort%d_%d", g, k).GetString(), m_touch[g][k].port, 1);
      s->SetInt(sec, Key("TouchKeyIndexPin%d_%d", g, k).GetString(), m_touch[g][k].pin, 1);
    }
    s->SetInt(sec, Key("TouchKeyModePort%d", g).GetString(), m_touchModePort[g], 1);
    s->SetInt(sec, Key("TouchKeyModePin%d", g).GetString(), m_touchModePin[g], 1);
  }
}

// Replaces all touch-key values. A section without these keys leaves everything at -1, so no key
// is counted and no pin is assigned.
void C_SynthLibConfigInfoMgr::LoadTouchKeys(I_CUIniFile* s, const char* sec) {
  for (int g = 0; g < kTouchGroups; ++g) {
    for (int k = 0; k < kTouchKeys; ++k) {
      C_CUString t = g == 0 ? Key("TouchKeyThreshold%d", k) : Key("TouchKeyThreshold%d_%d", g, k);
      m_touch[g][k].threshold = s->GetInt(sec, t.GetString(), -1);
      m_touch[g][k].port = s->GetInt(sec, Key("TouchKeyIndexPort%d_%d", g, k).GetString(), -1);
      m_touch[g][k].pin = s->GetInt(sec, Key("TouchKeyIndexPin%d_%d", g, k).GetString(), -1);
    }
    m_touchModePort[g] = s->GetInt(sec, Key("TouchKeyModePort%d", g).GetString(), -1);
    m_touchModePin[g] = s->GetInt(sec, Key("TouchKeyModePin%d", g).GetString(), -1);
  }
}

// Writes the whole configuration to the section. The early returns stop at the first checked write
// that fails, and the keys written before it stay in the store. Many later writes are not checked,
// so a result of 1 speaks only for the checked ones.
int C_SynthLibConfigInfoMgr::Save(I_CUIniFile* s) {
  if (!s) return 0;
  const char* sec = kSection;
  auto put = [&](const char* key, int v) { return s->SetInt(sec, key, v, 1); };
  // Format lists end with a 0 entry; that end mark's write is not checked.
  if (!put("ChannelNum", m_channelNum)) return 0;
  // The count is saved as it stands, but the loop also stops at kChannels, so a count larger than
  // the list array cannot index past it.
  for (int c = 0; c < m_channelNum && c < kChannels; ++c) {
    int n = m_speech[c].GetCount();
    for (int i = 0; i < n; ++i) {
      E_ResType v{};
      m_speech[c].GetAt(i, &v);
      if (!put(Key("Channel%02d_SpeechFormat%02d", c, i).GetString(), v)) return 0;
    }
    // Load reads entries until it meets a 0. When a list shrinks from three formats to two, this 0
    // lands on entry 02 and hides the old third format, which would otherwise come back on the
    // next load.
    put(Key("Channel%02d_SpeechFormat%02d", c, n).GetString(), 0);
  }
  if (!put("SpeechPanEnable", m_speechPanEnable) || !put("NeedAdjustSpeechVolume", m_needAdjustSpeechVolume) ||
      !put("NeedReduceSpeechVolume", m_needReduceSpeechVolume) || !put("PolyphonyNum", m_polyphonyNum))
    return 0;
  // The same scheme for melody formats, with the polyphony number in place of the channel count.
  for (int c = 0; c < m_polyphonyNum && c < kChannels; ++c) {
    int n = m_melody[c].GetCount();
    for (int i = 0; i < n; ++i) {
      E_InstrumentType v{};
      m_melody[c].GetAt(i, &v);
      if (!put(Key("Channel%02d_MelodyFormat%02d", c, i).GetString(), v)) return 0;
    }
    put(Key("Channel%02d_MelodyFormat%02d", c, n).GetString(), 0);
  }
  // Values whose write must succeed. The pairs hold the values as int, so the WORD members widen
  // without loss.
  const std::pair<const char*, int> checked[] = {
      {"NeedAdjustMelodyVolume", m_needAdjustMelodyVolume},
      {"OptionFunctionFlag", m_optionFunctionFlag},
      {"EVONums", m_evoNums},
      {"EVOSR", m_evoSR},
      {"EnablePLAYE", m_enablePLAYE},
      {"EnableLCD", m_enableLCD},
      {"EnableLCDGray", m_enableLCDGray},
      {"SetSilenceCondition", m_setSilenceCondition},
      {"SilencePCMRange", m_silencePCMRange},
      {"SilenceLimitLength", m_silenceLimitLength},
      {"MultiChannelControl", m_multiChannelControl},
      {"EnableSIM", m_enableSIM},
      {"EnableStdSPI", m_enableStdSPI},
      {"SIMType", m_simType},
      {"ExtMemoryChipSelectPinNum", m_extMemoryChipSelectPinNum},
      {"LibUsedRAMBeforeUserRAM", m_libUsedRamBefore},
      {"LibUsedRAMAfterUserRAM", m_libUsedRamAfter},
      {"StackUsedRAM", m_stackUsedRam},
      {"Capability", m_capability},
  };
  for (const auto& [key, v] : checked)
    if (!put(key, v)) return 0;
  put("ToneMelodyNums", m_toneMelodyNums);
  put("OltMelodyNums", m_oltMelodyNums);
  put("VoiceMelodyNums", m_voiceMelodyNums);
  put("MultiMidiNums", m_multiMidiNums);
  put("MidiFormat", m_midiFormat);
  put("EnvelopeReleaseType", m_envelopeReleaseType);
  put("DefaultWaveTable", m_defaultWaveTable);
  // Key numbers start at 1 while the arrays start at 0: m_levelVelocity[0] is "LevelVelocity1" and
  // m_levelVelocity[15] is "LevelVelocity16". Load adds the same 1.
  for (int i = 0; i < 16; ++i) put(Key("LevelVelocity%d", i + 1).GetString(), m_levelVelocity[i]);
  for (int i = 0; i < 4; ++i) put(Key("MidiChannelNum%d", i + 1).GetString(), m_midiChannelNum[i]);
  put("CH10FixedToMidi1", m_ch10FixedToMidi1);
  put("SpeakerTypeValue", m_speakerTypeValue);
  put("SpeakerSwitch", m_speakerSwitch);
  // The last write that can make Save return 0; the results of those after it are ignored.
  if (!put("CH10UsedChannel", m_ch10UsedChannel)) return 0;
  const std::pair<const char*, int> rest[] = {
      {"LouderSpeechEnable", m_louderSpeechEnable},
      {"LCDLIBTYPE", m_lcdLibType},
      {"LCDCOMSEG", m_lcdComSeg},
      {"LCDFUNCTIONS", m_lcdFunctions},
      {"LCDWIDTH", m_lcdWidth},
      {"LCDHIGH", m_lcdHeight},
      {"UseSpecialLCDLib", m_useSpecialLCDLib},
      {"UseLCDKeyScan", m_useLCDKeyScan},
      {"LCDKeyScanType", m_lcdKeyScanType},
      {"DynamicChannel", m_dynamicChannel},
      {"FWLibUsedPage0RamSize", m_fwLibUsedPage0RamSize},
      {"FWLibUsedNonPage0RamSize", m_fwLibUsedNonPage0RamSize},
      {"FWLibUsePage0Ram", m_fwLibUsePage0Ram},
      {"Enable64MBitSPI", m_enable64MBitSPI},
      {"MidiFixCHEnable", m_midiFixCHEnable},
  };
  for (const auto& [key, v] : rest) put(key, v);
  // With the enable flag off, zeros are written instead of the members. The values in memory stay,
  // but they do not survive a save and load.
  for (int i = 0; i < 16; ++i)
    put(Key("MidiFixCH%dPolyphonyNum", i + 1).GetString(), m_midiFixCHEnable ? m_midiFixCHPolyphony[i] : 0);
  put("EnvSharpDecayAmount", m_envSharpDecayAmount);
  s->SetString(sec, "SPIROMSelectPin", m_spiROMSelectPin.GetString(), 1, 0);
  s->SetString(sec, "SPIFlashSelectPin", m_spiFlashSelectPin.GetString(), 1, 0);
  put("SwitchBankFlag", m_switchBankFlag);
  s->SetString(sec, "SIMChip", m_simChip.GetString(), 1, 0);
  put("SIMClock", m_simClock);
  put("MixPlaySpeechMidi", m_mixPlaySpeechMidi);
  put("SupportSkipSegment", m_supportSkipSegment);
  put("SupportGPIO_SPI", m_supportGPIO_SPI);
  SaveTouchKeys(s, sec);
  put("UserDefinedStackSize", m_userDefinedStackSize);
  put("UserDefinedStackEnable", m_userDefinedStackEnable);
  put("EnableSpeechDBAdjustment", m_enableSpeechDBAdjustment);
  // Written with full double precision so the value reads back exactly.
  char buf[64];
  // The longest text this format gives for a double has 24 characters, such as
  // -1.7976931348623157e+308, so the buffer has ample room.
  std::snprintf(buf, sizeof buf, "%.17g", m_speechDBAdjustmentValue);
  s->SetString(sec, "SpeechDBAdjustmentValue", buf, 1, 0);
  put("PauseResumeEnable", m_pauseResumeEnable);
  return 1;
}

// Replaces the whole configuration from the section. Only a null store returns 0; a missing key
// just gives its default. Some reads depend on an earlier one, so the order of the SIM and
// per-channel polyphony lines matters.
int C_SynthLibConfigInfoMgr::Load(I_CUIniFile* s) {
  if (!s) return 0;
  const char* sec = kSection;
  auto get = [&](const char* key, int def) { return s->GetInt(sec, key, def); };
  // Turns a null result into an empty text, so after a load the select pins may be empty instead
  // of the constructor's "BP0.0" and "BP0.1".
  auto text = [&](const char* key, C_CUString& out) {
    const char* v = s->GetString(sec, key, 0, 0);
    out.Assign(v ? v : "");
  };
  // The cast keeps the low 16 bits, so 65537 would load as 1. A large count that fits is kept as
  // read and only the loops are limited to kChannels.
  m_channelNum = static_cast<WORD>(get("ChannelNum", 0));
  // The lists are replaced, so a second load gives the same lists as the first.
  for (auto& l : m_speech) l.RemoveAll();
  for (int c = 0; c < m_channelNum && c < kChannels; ++c)
    for (int n = 0;; ++n) {
      // A missing key reads as 0 and ends the list just as the written end mark does. Format 0
      // therefore cannot be part of a list, and entries behind a gap are not reached.
      int v = get(Key("Channel%02d_SpeechFormat%02d", c, n).GetString(), 0);
      if (v == 0) break;
      m_speech[c].Add(static_cast<E_ResType>(v));
    }
  m_speechPanEnable = get("SpeechPanEnable", 0);
  m_needAdjustSpeechVolume = get("NeedAdjustSpeechVolume", 0);
  m_needReduceSpeechVolume = get("NeedReduceSpeechVolume", 0);
  m_polyphonyNum = static_cast<WORD>(get("PolyphonyNum", 0));
  // All lists are emptied, including those of channels beyond the new polyphony number, which the
  // following loop does not visit.
  for (auto& l : m_melody) l.RemoveAll();
  for (int c = 0; c < m_polyphonyNum && c < kChannels; ++c)
    for (int n = 0;; ++n) {
      int v = get(Key("Channel%02d_MelodyFormat%02d", c, n).GetString(), 0);
      if (v == 0) break;
      m_melody[c].Add(static_cast<E_InstrumentType>(v));
    }
  m_needAdjustMelodyVolume = get("NeedAdjustMelodyVolume", 0);
  m_optionFunctionFlag = get("OptionFunctionFlag", 0);
  m_evoNums = static_cast<WORD>(get("EVONums", 0));
  m_evoSR = static_cast<WORD>(get("EVOSR", 0));
  m_enablePLAYE = get("EnablePLAYE", 0);
  m_enableLCD = get("EnableLCD", 0);
  m_enableLCDGray = get("EnableLCDGray", 0);
  m_setSilenceCondition = get("SetSilenceCondition", 0);
  m_silencePCMRange = get("SilencePCMRange", 0);
  m_silenceLimitLength = get("SilenceLimitLength", 0);
  m_multiChannelControl = get("MultiChannelControl", 0);
  m_enableStdSPI = get("EnableStdSPI", 0);
  m_enableSIM = get("EnableSIM", 0);
  // Needs m_enableSIM to be read first. With SIM off the type becomes 0, even if the section holds
  // another one.
  m_simType = m_enableSIM ? get("SIMType", 0) : 0;
  m_extMemoryChipSelectPinNum = static_cast<WORD>(get("ExtMemoryChipSelectPinNum", 0));
  m_libUsedRamBefore = static_cast<WORD>(get("LibUsedRAMBeforeUserRAM", 0));
  m_libUsedRamAfter = static_cast<WORD>(get("LibUsedRAMAfterUserRAM", 0));
  m_stackUsedRam = static_cast<WORD>(get("StackUsedRAM", 0));
  m_capability = get("Capability", 0);
  m_toneMelodyNums = get("ToneMelodyNums", 0);
  m_oltMelodyNums = get("OltMelodyNums", 0);
  m_voiceMelodyNums = get("VoiceMelodyNums", 0);
  m_multiMidiNums = get("MultiMidiNums", 0);
  m_midiFormat = get("MidiFormat", 0);
  m_envelopeReleaseType = get("EnvelopeReleaseType", 0);
  m_defaultWaveTable = get("DefaultWaveTable", 0);
  // A missing level loads as 0, not as the constructor's ramp value.
  for (int i = 0; i < 16; ++i) m_levelVelocity[i] = get(Key("LevelVelocity%d", i + 1).GetString(), 0);
  // Falls back to 4, the value the constructor sets.
  for (int i = 0; i < 4; ++i) m_midiChannelNum[i] = get(Key("MidiChannelNum%d", i + 1).GetString(), 4);
  m_ch10FixedToMidi1 = get("CH10FixedToMidi1", 0);
  m_speakerTypeValue = get("SpeakerTypeValue", 0);
  m_speakerSwitch = get("SpeakerSwitch", 0);
  m_ch10UsedChannel = get("CH10UsedChannel", 0);
  // Defaults to 1, so a section without this key loads with the setting on; FWLibUsePage0Ram below
  // does the same.
  m_louderSpeechEnable = get("LouderSpeechEnable", 1);
  // -1 stands for not set here and in the next line, which keeps it distinct from a stored 0.
  m_lcdLibType = get("LCDLIBTYPE", -1);
  m_lcdComSeg = get("LCDCOMSEG", -1);
  m_lcdFunctions = get("LCDFUNCTIONS", 0);
  m_lcdWidth = get("LCDWIDTH", 64);
  m_lcdHeight = get("LCDHIGH", 32);
  m_useSpecialLCDLib = get("UseSpecialLCDLib", 0);
  m_useLCDKeyScan = get("UseLCDKeyScan", 0);
  m_lcdKeyScanType = get("LCDKeyScanType", 0);
  m_dynamicChannel = get("DynamicChannel", 0);
  m_fwLibUsedPage0RamSize = get("FWLibUsedPage0RamSize", 0);
  m_fwLibUsedNonPage0RamSize = get("FWLibUsedNonPage0RamSize", 0);
  m_fwLibUsePage0Ram = get("FWLibUsePage0Ram", 1);
  m_enable64MBitSPI = get("Enable64MBitSPI", 0);
  m_midiFixCHEnable = get("MidiFixCHEnable", 0);
  // Depends on the enable flag read just before. With it off all 16 values become 0, matching what
  // Save writes in that case.
  for (int i = 0; i < 16; ++i)
    m_midiFixCHPolyphony[i] = m_midiFixCHEnable ? get(Key("MidiFixCH%dPolyphonyNum", i + 1).GetString(), 0) : 0;
  m_envSharpDecayAmount = get("EnvSharpDecayAmount", 0);
  text("SPIROMSelectPin", m_spiROMSelectPin);
  text("SPIFlashSelectPin", m_spiFlashSelectPin);
  m_switchBankFlag = get("SwitchBankFlag", 192);
  text("SIMChip", m_simChip);
  m_simClock = get("SIMClock", 0);
  m_mixPlaySpeechMidi = get("MixPlaySpeechMidi", 0);
  m_supportSkipSegment = get("SupportSkipSegment", 0);
  m_supportGPIO_SPI = get("SupportGPIO_SPI", 0);
  LoadTouchKeys(s, sec);
  m_userDefinedStackSize = get("UserDefinedStackSize", 0);
  m_userDefinedStackEnable = get("UserDefinedStackEnable", 0);
  m_enableSpeechDBAdjustment = get("EnableSpeechDBAdjustment", 0);
  // Save writes this value as text, so it is read back with GetDouble and not through the integer
  // helper.
  m_speechDBAdjustmentValue = s->GetDouble(sec, "SpeechDBAdjustmentValue", 0.0);
  m_pauseResumeEnable = get("PauseResumeEnable", 0);
  return 1;
}
