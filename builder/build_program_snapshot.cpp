// The project-information snapshot the wizard's pages edit: the copies between the project's
// information and the builder's own manager, the change test, and the pair RefreshScriptInfo /
// PrepareScriptProject around the pages.
#include <strings.h>

#include <cstring>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "project/kestrul_info_mgr.h"
#include "project/synth_lib_config_copy.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/service/tessform_wizard.h"

namespace {

// Moves project information between three places: the live parts of the statistics owner, the
// snapshot held in m_ownStats and m_extendInfo2, and the builder's own fields. RefreshScriptInfo
// writes the builder's chip, mask options and clock into the live parts and then copies them to
// the snapshot. PrepareScriptProject later compares the two sides, copies the snapshot back and
// regenerates libraries, templates and project files. It needs RefreshScriptInfo to have run
// first, since that fills the snapshot and sets m_fullMode. The copy functions and
// HasProjectInfoChanged must treat the option bits by matching family rules, which is why the
// masks stand together here.
constexpr uint32_t kQ720OptionMask = 0x7C807FBB;
constexpr const char kWizardCaption[] = "K720 Builder";
constexpr unsigned kRefreshNotice = 19;
constexpr unsigned kFoldersNotice = 17;
constexpr int kSearchFolderList = 4;  // the resource manager's folder list of this kind
constexpr int kTouchKeyThresholds = 24;

// A null or empty name, or a chip without an item property, counts as not Q720 and so falls under
// the K720 rules.
bool IsQ720Chip(const char* chip) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  return item && item->IsA("Q720");
}

// Joins the bytes with the lowest first, whatever the machine's byte order: 01 02 03 04 gives
// 0x04030201. Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more
// does not reach a sign bit.
uint32_t OptionWord(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The K720 family keeps only these bits of the first four option bytes in the wizard's copy.
constexpr uint32_t kK720OptionBits = 0x0343FFFF;

// A null list equals an empty one. Position matters, and an element that cannot be read counts as
// a difference, so doubt leads to a regeneration and not to a missed change.
template <class T>
bool SameElements(I_CUElementList<T>* a, I_CUElementList<T>* b) {
  int n = a ? a->GetCount() : 0;
  if (n != (b ? b->GetCount() : 0)) return false;
  for (int i = 0; i < n; ++i) {
    T x{}, y{};
    if (!a->GetAt(i, &x) || !b->GetAt(i, &y) || x != y) return false;
  }
  return true;
}

// Like SameElements for texts: a null list equals an empty one and a null text equals "". Letter
// case counts.
bool SameTexts(I_CUStringList* a, I_CUStringList* b) {
  int n = a ? a->GetCount() : 0;
  if (n != (b ? b->GetCount() : 0)) return false;
  for (int i = 0; i < n; ++i) {
    const char* x = a->GetAt(i);
    const char* y = b->GetAt(i);
    if (std::strcmp(x ? x : "", y ? y : "") != 0) return false;
  }
  return true;
}

bool SameText(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// A named value list of the script information, read until its getter runs out.
template <class Getter>
void ReadNamedValues(Getter get, C_CUStringList& names, C_CUElementList<unsigned long>& values) {
  // The list has no count to ask for; a null name marks its end. Entries are appended, so callers
  // hand in fresh lists, and names and values stay paired by index.
  for (int i = 0;; ++i) {
    int value = 0;
    const char* name = get(i, &value);
    if (!name) break;
    names.Add(name);
    values.Add(static_cast<unsigned long>(value));
  }
}

// The user-defined pins of one kind as three lists (key orders only where the kind has them).
struct PinLists {
  // Three parallel lists: index i in each describes the same pin, so they are filled together and
  // must keep equal lengths.
  C_CUElementList<unsigned long> orders, ports, pins;
};
template <class Getter>
void ReadPins(Getter get, PinLists& out) {
  // All three values are appended even when the getter sets no order. The order then stays 0,
  // which keeps the lists equally long.
  for (int i = 0;; ++i) {
    int order = 0, port = 0, pin = 0;
    if (!get(i, &order, &port, &pin)) break;
    out.orders.Add(static_cast<unsigned long>(order));
    out.ports.Add(static_cast<unsigned long>(port));
    out.pins.Add(static_cast<unsigned long>(pin));
  }
}

struct ScriptPins {
  PinLists keyMatrix, triggers, modes, outputs, adc;
};
// The getters of triggers, mode pins and ADC pins have no key order, so their lambdas ignore that
// pointer. Their order lists hold zeros, which compare equal on both sides whenever the pin counts
// match.
void ReadScriptPins(I_KestrulInfoMgr2* s, ScriptPins& p) {
  ReadPins([s](int i, int* o, int* port, int* pin) { return s->GetUserDefinedKeyMatrixInfo(i, o, port, pin); },
           p.keyMatrix);
  ReadPins([s](int i, int*, int* port, int* pin) { return s->GetUserDefinedDirectTriggerInfo(i, port, pin); },
           p.triggers);
  ReadPins([s](int i, int*, int* port, int* pin) { return s->GetUserDefinedModePinInfo(i, port, pin); }, p.modes);
  ReadPins(
      [s](int i, int* o, int* port, int* pin) { return s->GetUserDefinedOutputPinInfoWithKeyOrder(i, o, port, pin); },
      p.outputs);
  ReadPins([s](int i, int*, int* port, int* pin) { return s->GetUserDefinedADCPinInfo(i, port, pin); }, p.adc);
}

bool SamePins(PinLists& a, PinLists& b) {
  return SameElements<unsigned long>(&a.orders, &b.orders) && SameElements<unsigned long>(&a.ports, &b.ports) &&
         SameElements<unsigned long>(&a.pins, &b.pins);
}

// Every single value of the script information, in one order for the copy and the comparison.
struct ScriptValues {
  // Zeroed at the start so that memcmp can run over the whole array: a slot that is not filled is
  // then equal on both sides. An array of int has no padding that could upset the comparison.
  int v[34] = {};
  bool operator==(const ScriptValues& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};
// The slot numbers have meaning only within this function, but two getters must not share one, or
// a change could be hidden. GetDefaultVolume fills two slots, 7 and 8. Slot 14 takes the mode
// pin's debounce time without its name, which HasProjectInfoChanged compares separately.
ScriptValues ReadScriptValues(I_KestrulInfoMgr2* s) {
  ScriptValues r;
  int* v = r.v;
  v[0] = s->GetKeyMatrixInputPinNum();
  v[1] = s->GetKeyMatrixOutputPinNum();
  v[2] = s->GetDirectTriggerNum();
  v[3] = s->GetOutputPinNum();
  v[4] = s->GetEventNum();
  v[5] = s->GetInstrumentNum();
  v[6] = s->GetDefaultSampleRate();
  s->GetDefaultVolume(&v[7], &v[8]);
  v[9] = s->GetSystemClockFrequency();
  v[10] = s->GetSpareValue1();
  v[11] = s->GetSpareValue2();
  v[12] = s->GetSpeakerTypeValue();
  v[13] = s->GetModePinNum();
  s->GetModePinDebounceTime(&v[14]);
  v[15] = s->GetExtIndirectJumpTableSize();
  v[16] = s->GetOptionalFunctionFlag();
  v[17] = s->GetADCPinNum();
  v[18] = static_cast<int>(s->GetVolumeMeterPinNum());
  v[19] = s->GetVolumeMeterLEDOnValue();
  v[20] = s->GetUserTimerType();
  v[21] = s->GetMaskFlag();
  v[22] = s->GetKSUsedRamSize();
  v[23] = s->GetKSUsedStackSize();
  v[24] = s->GetUserFunctionCallLevel();
  v[25] = s->GetUserDefinedPinInfo();
  v[26] = s->GetKeyPadDetectDelay();
  v[27] = s->GetScanDelayCount();
  v[28] = static_cast<int>(s->GetVoltageMask());
  v[29] = s->GetRandomRangeCount();
  v[30] = s->GetEnableSIM();
  v[31] = s->GetExtMemoryChipSelectPinNum();
  v[32] = s->GetUnsavedValue();
  return r;
}

// The first 64 volume-meter levels (the getter answers 0 past the end).
void ReadVolumeLevels(I_KestrulInfoMgr2* s, C_CUElementList<unsigned long>& out) {
  // A fixed count of 64 gives both sides of a comparison the same length, so a stored trailing
  // zero and a missing level look the same.
  for (int i = 0; i < 64; ++i) {
    unsigned long v = s->GetVolumeMeterVolumeLevel(i);
    out.Add(v);
  }
}

// Each entry gives exactly two texts, key then action. A missing entry or text becomes "", so
// later pairs do not slip by one position.
void ReadKeyActions(I_KestrulInfoMgr2* s, C_CUStringList& out) {
  I_CUList<I_KeyEntryMapAction>* list = s->GetKeyEntryMapActionList();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_KeyEntryMapAction* a = list->GetAt(i);
    out.Add(a && a->GetKeyEntry() ? a->GetKeyEntry() : "");
    out.Add(a && a->GetAction() ? a->GetAction() : "");
  }
}

}  // namespace

// XOR leaves a 1 where the two words differ, and the mask drops the bits that do not count as a
// change. CopyOptionBits copies all 32 bits for this family, so a difference outside the mask is
// carried along by a copy but does not cause one.
bool IsQ720OptionDifferent(uint32_t a, uint32_t b) { return ((a ^ b) & kQ720OptionMask) != 0; }

// The destination comes before the source here, the reverse of the other copy functions in this
// group. Both must hold at least four bytes; a null on either side leaves the destination
// untouched.
void C_BuildK720::CopyOptionBits(const char* chip, unsigned char* dest, const unsigned char* source) {
  if (!dest || !source) return;
  if (IsQ720Chip(chip)) {
    std::memcpy(dest, source, 4);
    return;
  }
  dest[0] = source[0];
  dest[1] = source[1];
  // Only the bits under the mask come from the source; the rest of the destination byte is kept.
  // With dest 0xFF and source 0x01 the result is 0xBC | 0x01 = 0xBD. Together the four bytes cover
  // exactly kK720OptionBits (FF, FF, 43, 03 from the lowest), so a change here must be made there
  // too, or the change test and the copy would disagree.
  dest[2] = static_cast<unsigned char>((dest[2] & ~0x43) | (source[2] & 0x43));
  dest[3] = static_cast<unsigned char>((dest[3] & ~0x03) | (source[3] & 0x03));
}

void C_BuildK720::CopySynthConfig(const char*, I_SynthLibConfigInfoMgr* s, I_SynthLibConfigInfoMgr* d) {
  CopySynthLibConfig(s, d, kSynthKeepMixing);
}

// The first pair (s3, t3) is required, and nothing happens when either is null or both are the
// same object. The second pair (s6, t6) is optional and adds the key actions, three further values
// and, when withPinLists is set, the user-defined pins. One object may serve as both halves of a
// side, as the snapshot's does.
void C_BuildK720::CopyScriptInfo(const char*, I_KestrulInfoMgr2* s3, I_KestrulInfoMgr2* s6, I_KestrulInfoMgr2* t3,
                                 I_KestrulInfoMgr2* t6, int withPinLists) {
  if (!s3 || !t3 || s3 == t3) return;
  // The named entries (key entry and action pairs).
  if (s6 && t6) {
    I_CUList<I_KeyEntryMapAction>* from = s6->GetKeyEntryMapActionList();
    for (int i = 0; from && i < from->GetCount(); ++i) {
      I_KeyEntryMapAction* a = from->GetAt(i);
      if (!a) continue;
      // The entries are merged by key: a known key gets the new action, an unknown one is added,
      // and entries that exist only in the target stay.
      if (I_KeyEntryMapAction* held = t6->FindKeyEntryMapAction(a->GetKeyEntry()))
        held->SetAction(a->GetAction());
      else
        t6->AddKeyEntryMapAction(a);
    }
  }
  t3->SetKeyMatrixInputPinNum(s3->GetKeyMatrixInputPinNum());
  t3->SetKeyMatrixOutputPinNum(s3->GetKeyMatrixOutputPinNum());
  t3->SetADCPinNum(s3->GetADCPinNum());
  t3->SetModePinNum(s3->GetModePinNum());
  t3->SetDirectTriggerNum(s3->GetDirectTriggerNum());
  t3->SetOutputPinNum(s3->GetOutputPinNum());
  t3->SetEventNum(s3->GetEventNum());
  t3->SetInstrumentNum(s3->GetInstrumentNum());
  t3->SetDefaultSampleRate(s3->GetDefaultSampleRate());
  int left = 0, right = 0;
  s3->GetDefaultVolume(&left, &right);
  t3->SetDefaultVolume(left, right);
  // AddRandomRange adds to what is there, so the old ranges go first; otherwise repeated copies
  // would pile them up. A range that cannot be read is left out.
  t3->RemoveAllRandomRanges();
  for (int i = 0; i < s3->GetRandomRangeCount(); ++i) {
    int lo = 0, hi = 0;
    if (s3->GetRandomRange(i, &lo, &hi)) t3->AddRandomRange(lo, hi);
  }
  t3->SetKeyMatrixNames(s3->GetKeyMatrixNames());
  t3->SetDirectTriggerNames(s3->GetDirectTriggerNames());
  t3->SetOutputPinNames(s3->GetOutputPinNames());
  {
    // The getter hands out one name and value per index while the setter takes whole lists, so the
    // entries are gathered first. The two blocks after this one do the same for the trigger
    // debounce times and the ADC rates.
    C_CUStringList names;
    C_CUElementList<unsigned long> values;
    ReadNamedValues([s3](int i, int* v) { return s3->GetKeyMatrixDebounceTime(i, v); }, names, values);
    t3->SetKeyMatrixDebounceTimes(&names, &values);
  }
  {
    C_CUStringList names;
    C_CUElementList<unsigned long> values;
    ReadNamedValues([s3](int i, int* v) { return s3->GetDirectTriggerDebounceTime(i, v); }, names, values);
    t3->SetDirectTriggerDebounceTimes(&names, &values);
  }
  {
    C_CUStringList names;
    C_CUElementList<unsigned long> values;
    ReadNamedValues([s3](int i, int* v) { return s3->GetADCConversionRate(i, v); }, names, values);
    t3->SetADCConversionRates(&names, &values);
  }
  int modeDebounce = 0;
  const char* mode = s3->GetModePinDebounceTime(&modeDebounce);
  // Turns a missing name into "" and holds the text in a string of its own while the target is
  // being changed.
  std::string modeName = mode ? mode : "";
  t3->SetModePinDebounceTime(modeName.c_str(), &modeDebounce);
  t3->SetSynthesisLibrary(s3->GetSynthesisLibrary());
  t3->SetMaskFlag(s3->GetMaskFlag());
  t3->SetSystemClockFrequency(s3->GetSystemClockFrequency());
  t3->SetSpareValue1(s3->GetSpareValue1());
  t3->SetSpareValue2(s3->GetSpareValue2());
  t3->SetSpeakerTypeValue(s3->GetSpeakerTypeValue());
  t3->SetExtIndirectJumpTableSize(s3->GetExtIndirectJumpTableSize());
  t3->SetOptionalFunctionFlag(s3->GetOptionalFunctionFlag());
  t3->SetVolumeMeterPinNum(s3->GetVolumeMeterPinNum());
  {
    C_CUElementList<unsigned long> levels;
    ReadVolumeLevels(s3, levels);
    // Trailing zeros are what the getter answers past the end.
    int n = levels.GetCount();
    // Counts back from the end to the last level that is not zero. Levels 5, 0, 7 followed by 61
    // zeros give n = 3, so the zero between 5 and 7 is kept; 64 zeros give an empty list.
    unsigned long v = 0;
    while (n > 0 && levels.GetAt(n - 1, &v) && v == 0) --n;
    C_CUElementList<unsigned long> kept;
    for (int i = 0; i < n; ++i)
      if (levels.GetAt(i, &v)) kept.Add(v);
    t3->SetVolumeMeterVolumeLevels(&kept);
  }
  t3->SetVolumeMeterLEDOnValue(s3->GetVolumeMeterLEDOnValue());
  t3->SetUserTimerType(s3->GetUserTimerType());
  t3->SetKSUsedRamSize(s3->GetKSUsedRamSize());
  t3->SetKSUsedStackSize(s3->GetKSUsedStackSize());
  t3->SetKeyPadDetectDelay(s3->GetKeyPadDetectDelay());
  t3->SetScanDelayCount(s3->GetScanDelayCount());
  t3->SetVoltageMask(s3->GetVoltageMask());
  t3->SetUnsavedValue(s3->GetUnsavedValue());
  // From here on the values belong to the second pair, so a caller without it is finished.
  if (!s6 || !t6) return;
  t6->SetUserFunctionCallLevel(s6->GetUserFunctionCallLevel());
  t6->SetUserDefinedPinInfo(s6->GetUserDefinedPinInfo());
  t6->SetEnableSIM(s6->GetEnableSIM());
  if (!withPinLists) return;
  // The pins are read through the same helper the comparison uses, so copy and change test see the
  // same lists. Orders are passed on only for the key matrix and the output pins, whose setters
  // take them.
  ScriptPins pins;
  ReadScriptPins(s6, pins);
  t6->SetUserDefinedKeyMatrixInfo(&pins.keyMatrix.orders, &pins.keyMatrix.ports, &pins.keyMatrix.pins);
  t6->SetUserDefinedDirectTriggerInfo(&pins.triggers.ports, &pins.triggers.pins);
  t6->SetUserDefinedModePinInfo(&pins.modes.ports, &pins.modes.pins);
  t6->SetUserDefinedOutputPinInfoWithKeyOrder(&pins.outputs.orders, &pins.outputs.ports, &pins.outputs.pins);
  t6->SetUserDefinedADCPinInfo(&pins.adc.ports, &pins.adc.pins);
}

void C_BuildK720::CopyPinMap(const char*, I_LumetraPinMapInfoMgr* s, I_LumetraPinMapInfoMgr* d) {
  if (!s || !d || s == d) return;
  for (int c = 0; c < C_LumetraPinMapInfoMgr::kChannels; ++c) {
    WORD port = 0;
    BYTE pin = 0, pwm = 0, stop = 0, keep = 0;
    int64_t multi = 0;
    tagLumetraPinCurveInfo* curve = s->GetPinMap(c, &port, &pin, &pwm, &stop, &keep, &multi);
    // A channel without a curve in the source is passed over as a whole, so the target's pin,
    // conversion and value for that channel remain as they were.
    if (!curve) continue;
    d->SetPinMap(c, port, pin, pwm, stop, keep, multi, curve);
    d->SetPinConvert(c, s->GetPinConvert(c));
    d->SetChannelValue(c, s->GetChannelValue(c));
  }
  d->SetFirmwarePWMTimer(s->GetFirmwarePWMTimer());
  d->SetFirmwarePWMFrequency(s->GetFirmwarePWMFrequency());
  d->SetUsedRAMSize(s->GetUsedRAMSize());
  d->SetUsedStackSize(s->GetUsedStackSize());
  d->SetConvertMethod(s->GetConvertMethod());
}

// The chip name comes from the argument and not from the source. Because CopyOptionBits may keep
// some of the target's bits, the target's option block has to be valid before the call.
void C_BuildK720::CopyExtendInfo(const char* chip, I_KestrulExtendInfoMgr* s, I_KestrulExtendInfoMgr* d) {
  if (!s || !d || s == d) return;
  for (unsigned i = 0; i < kEvpFileCount; ++i) d->SetEvpFile(i, s->GetEvpFile(i));
  d->SetChipName(chip);
  CopyOptionBits(chip, d->GetOptionBytes(), s->GetOptionBytes());
  d->SetMiddleCOctave(s->GetMiddleCOctave());
}

// Answers 1 at the first difference and 0 when none is found. A section is compared only when both
// of its sides are present, so a missing part counts as unchanged; the clock is compared in each
// call that gets to the end. The comparisons change nothing on either side.
int C_BuildK720::HasProjectInfoChanged(const char* chip, I_SynthLibConfigInfoMgr* synth,
                                       I_SynthLibConfigInfoMgr* synthSnap, I_KestrulInfoMgr2* info3,
                                       I_KestrulInfoMgr2* info6, I_KestrulInfoMgr2* snap3, I_KestrulInfoMgr2* snap6,
                                       I_LumetraPinMapInfoMgr* pins, I_LumetraPinMapInfoMgr* pinsSnap,
                                       I_KestrulExtendInfoMgr* extend, I_KestrulExtendInfoMgr* extendSnap,
                                       I_SvExtendInfoAgent* agent, I_SvExtendInfoAgent* agentSnap, int clock,
                                       int clockSnap) {
  // 1. The synthesis configuration (the LCD group and the two run-time values are not compared).
  if (synth && synthSnap) {
    I_SynthLibConfigInfoMgr* a = synth;
    I_SynthLibConfigInfoMgr* b = synthSnap;
    // The counts are compared first because the loops below run to a's counts and use the same
    // index on b.
    if (a->GetChannelNum() != b->GetChannelNum() || a->GetPolyphonyNum() != b->GetPolyphonyNum()) return 1;
    for (int c = 0; c < a->GetChannelNum() && c < C_SynthLibConfigInfoMgr::kChannels; ++c)
      if (!SameElements(a->GetSpeechFormats(c), b->GetSpeechFormats(c))) return 1;
    for (int c = 0; c < a->GetPolyphonyNum() && c < C_SynthLibConfigInfoMgr::kChannels; ++c)
      if (!SameElements(a->GetMelodyFormats(c), b->GetMelodyFormats(c))) return 1;
    WORD ab = 0, aa = 0, bb = 0, ba = 0;
    a->GetLibUsedRAM(&ab, &aa);
    b->GetLibUsedRAM(&bb, &ba);
    if (ab != bb || aa != ba) return 1;
    // The two arrays are compared by position with memcmp over the size of the first. They must
    // therefore name the same getters in the same order, and a getter added to one has to be added
    // at the same place in the other.
    const int va[] = {a->GetNeedAdjustSpeechVolume(),
                      a->GetNeedReduceSpeechVolume(),
                      a->GetNeedAdjustMelodyVolume(),
                      a->GetOptionFunctionFlag(),
                      a->GetEnableSIM(),
                      a->GetSIMType(),
                      a->GetExtMemoryChipSelectPinNum(),
                      a->GetStackUsedRAM(),
                      a->GetCapability(),
                      a->GetToneMelodyNums(),
                      a->GetOltMelodyNums(),
                      a->GetVoiceMelodyNums(),
                      a->GetMultiMidiNums(),
                      a->GetMidiFormat(),
                      a->GetEnvelopeReleaseType(),
                      a->GetDefaultWaveTable(),
                      a->GetSpeakerTypeValue(),
                      a->GetSpeakerSwitch(),
                      a->GetSpeechPanEnable(),
                      a->GetEVONums(),
                      a->GetEVOSR(),
                      a->GetEnablePLAYE(),
                      a->GetRuntimeFlagA(),
                      a->GetSilenceConditionFlag(),
                      a->GetSilencePCMRange(),
                      a->GetSilenceLimitLength(),
                      a->GetMultiChannelControl(),
                      a->GetCH10UsedChannel(),
                      a->GetLouderSpeechEnable(),
                      a->GetDynamicChannel(),
                      a->GetFWLibUsedPage0RamSize(),
                      a->GetFWLibUsedNonPage0RamSize(),
                      a->GetFWLibUsePage0Ram(),
                      a->GetEnable64MBitSPI(),
                      a->GetEnableSpeechDBAdjustment()};
    const int vb[] = {b->GetNeedAdjustSpeechVolume(),
                      b->GetNeedReduceSpeechVolume(),
                      b->GetNeedAdjustMelodyVolume(),
                      b->GetOptionFunctionFlag(),
                      b->GetEnableSIM(),
                      b->GetSIMType(),
                      b->GetExtMemoryChipSelectPinNum(),
                      b->GetStackUsedRAM(),
                      b->GetCapability(),
                      b->GetToneMelodyNums(),
                      b->GetOltMelodyNums(),
                      b->GetVoiceMelodyNums(),
                      b->GetMultiMidiNums(),
                      b->GetMidiFormat(),
                      b->GetEnvelopeReleaseType(),
                      b->GetDefaultWaveTable(),
                      b->GetSpeakerTypeValue(),
                      b->GetSpeakerSwitch(),
                      b->GetSpeechPanEnable(),
                      b->GetEVONums(),
                      b->GetEVOSR(),
                      b->GetEnablePLAYE(),
                      b->GetRuntimeFlagA(),
                      b->GetSilenceConditionFlag(),
                      b->GetSilencePCMRange(),
                      b->GetSilenceLimitLength(),
                      b->GetMultiChannelControl(),
                      b->GetCH10UsedChannel(),
                      b->GetLouderSpeechEnable(),
                      b->GetDynamicChannel(),
                      b->GetFWLibUsedPage0RamSize(),
                      b->GetFWLibUsedNonPage0RamSize(),
                      b->GetFWLibUsePage0Ram(),
                      b->GetEnable64MBitSPI(),
                      b->GetEnableSpeechDBAdjustment()};
    if (std::memcmp(va, vb, sizeof va) != 0) return 1;
    for (int i = 0; i < 16; ++i)
      if (a->GetLevelVelocity(i) != b->GetLevelVelocity(i)) return 1;
    for (int i = 0; i < 4; ++i)
      if (a->GetMidiChannelNum(i) != b->GetMidiChannelNum(i)) return 1;
    if (a->GetSpeechDBAdjustmentValue() != b->GetSpeechDBAdjustmentValue()) return 1;
    for (int k = 0; k < kTouchKeyThresholds; ++k)
      if (a->GetTouchKeyThreshold(k, 0) != b->GetTouchKeyThreshold(k, 0)) return 1;
  }
  // 2. The script information.
  if (info3 && snap3) {
    C_CUStringList a, b;
    // The key actions come from the second interface when it is there, otherwise from the first.
    // Their order counts, so the same pairs in another order are a change.
    ReadKeyActions(info6 ? info6 : info3, a);
    ReadKeyActions(snap6 ? snap6 : snap3, b);
    if (!SameTexts(&a, &b)) return 1;
    // This comparison includes the number of random ranges, so the range loop below can use one
    // count for both sides.
    if (!(ReadScriptValues(info3) == ReadScriptValues(snap3))) return 1;
    if (!SameTexts(info3->GetKeyMatrixNames(), snap3->GetKeyMatrixNames()) ||
        !SameTexts(info3->GetDirectTriggerNames(), snap3->GetDirectTriggerNames()) ||
        !SameTexts(info3->GetOutputPinNames(), snap3->GetOutputPinNames()) ||
        !SameText(info3->GetSynthesisLibrary(), snap3->GetSynthesisLibrary()))
      return 1;
    // Only the name is compared here, since the time itself was already among the single values;
    // dummy merely takes the unwanted output.
    int dummy = 0;
    if (!SameText(info3->GetModePinDebounceTime(&dummy), snap3->GetModePinDebounceTime(&dummy))) return 1;
    for (int i = 0; i < info3->GetRandomRangeCount(); ++i) {
      int la = 0, ua = 0, lb = 0, ub = 0;
      info3->GetRandomRange(i, &la, &ua);
      snap3->GetRandomRange(i, &lb, &ub);
      if (la != lb || ua != ub) return 1;
    }
    // Reads both lists to their ends before comparing, so a difference in length, name or value is
    // found alike.
    auto sameNamed = [](auto getA, auto getB) {
      C_CUStringList na, nb;
      C_CUElementList<unsigned long> va, vb;
      ReadNamedValues(getA, na, va);
      ReadNamedValues(getB, nb, vb);
      return SameTexts(&na, &nb) && SameElements<unsigned long>(&va, &vb);
    };
    if (!sameNamed([info3](int i, int* v) { return info3->GetKeyMatrixDebounceTime(i, v); },
                   [snap3](int i, int* v) { return snap3->GetKeyMatrixDebounceTime(i, v); }) ||
        !sameNamed([info3](int i, int* v) { return info3->GetDirectTriggerDebounceTime(i, v); },
                   [snap3](int i, int* v) { return snap3->GetDirectTriggerDebounceTime(i, v); }) ||
        !sameNamed([info3](int i, int* v) { return info3->GetADCConversionRate(i, v); },
                   [snap3](int i, int* v) { return snap3->GetADCConversionRate(i, v); }))
      return 1;
    C_CUElementList<unsigned long> la, lb;
    ReadVolumeLevels(info3, la);
    ReadVolumeLevels(snap3, lb);
    if (!SameElements<unsigned long>(&la, &lb)) return 1;
    // User-defined pins exist only on the second interface; unless both sides have it they are
    // left out of the test.
    if (info6 && snap6) {
      ScriptPins pa, pb;
      ReadScriptPins(info6, pa);
      ReadScriptPins(snap6, pb);
      if (!SamePins(pa.keyMatrix, pb.keyMatrix) || !SamePins(pa.triggers, pb.triggers) ||
          !SamePins(pa.modes, pb.modes) || !SamePins(pa.outputs, pb.outputs) || !SamePins(pa.adc, pb.adc))
        return 1;
    }
  }
  // 3. The light/IO pin map: pins in use (or whose use differs), then the PWM frequency and conversion method.
  if (pins && pinsSnap) {
    for (int c = 0; c < C_LumetraPinMapInfoMgr::kChannels; ++c) {
      int used = pins->GetPinConvert(c);
      // A channel with conversion 0 on both sides is skipped even when its stored port or curve
      // differs, while 1 against 0 is a change at once.
      if (!used && !pinsSnap->GetPinConvert(c)) continue;
      if (used != pinsSnap->GetPinConvert(c)) return 1;
      WORD pa = 0, pb = 0;
      BYTE a[4] = {}, b[4] = {};
      int64_t ma = 0, mb = 0;
      tagLumetraPinCurveInfo* ca = pins->GetPinMap(c, &pa, &a[0], &a[1], &a[2], &a[3], &ma);
      tagLumetraPinCurveInfo* cb = pinsSnap->GetPinMap(c, &pb, &b[0], &b[1], &b[2], &b[3], &mb);
      // For a channel in use, a missing curve on either side counts as a change, which also keeps
      // null pointers out of the field comparisons below.
      if (!ca || !cb) return 1;
      if (pa != pb || std::memcmp(a, b, sizeof a) != 0 || ma != mb) return 1;
      if (pins->GetChannelValue(c) != pinsSnap->GetChannelValue(c)) return 1;
      if (ca->mapEventIndex != cb->mapEventIndex || ca->xResolution != cb->xResolution ||
          ca->yResolution != cb->yResolution || ca->level != cb->level || ca->pointCount != cb->pointCount)
        return 1;
      // The point counts are known to be equal by now. A curve with no points never reaches the
      // arrays, and one that claims points without an array counts as changed.
      for (uint32_t p = 0; p < ca->pointCount; ++p) {
        if (!ca->points || !cb->points) return 1;
        if (ca->points[p].x != cb->points[p].x || ca->points[p].y != cb->points[p].y) return 1;
      }
    }
    // The PWM timer and the RAM and stack sizes are copied by CopyPinMap but do not count as a
    // change here.
    if (pins->GetFirmwarePWMFrequency() != pinsSnap->GetFirmwarePWMFrequency() ||
        pins->GetConvertMethod() != pinsSnap->GetConvertMethod())
      return 1;
  }
  // 4. The extended information: EVP files, the option block by the family rule, the middle-C octave.
  if (extend && extendSnap) {
    for (unsigned i = 0; i < kEvpFileCount; ++i)
      if (!SameText(extend->GetEvpFile(i), extendSnap->GetEvpFile(i))) return 1;
    uint32_t a = OptionWord(extend->GetOptionBytes());
    uint32_t b = OptionWord(extendSnap->GetOptionBytes());
    // The chip decides which bits matter. If the words differ only in 0x00800000, a Q720 chip
    // reports a change because its mask contains that bit, while another chip does not because
    // 0x0343FFFF lacks it.
    if (IsQ720Chip(chip) ? IsQ720OptionDifferent(a, b) : ((a ^ b) & kK720OptionBits) != 0) return 1;
    if (extend->GetMiddleCOctave() != extendSnap->GetMiddleCOctave()) return 1;
  }
  // 5. The IR items of the two agents.
  if (agent && agentSnap) {
    for (int item : {kAgentIrTransmitter, kAgentIrReceiver, kAgentIrReceiverPin}) {
      // Both start at 0, so an item whose value an agent does not set is compared as 0.
      int a = 0, b = 0;
      agent->GetValue(item, &a, 0, 0);
      agentSnap->GetValue(item, &b, 0, 0);
      if (a != b) return 1;
    }
  }
  // 6. The system clock.
  return clock != clockSnap ? 1 : 0;
}

// The live parts of the shell's statistics owner.
C_K720Snapshot::LiveParts C_K720Snapshot::QueryLiveParts() {
  // QueryPart hands back an untyped pointer, so each part number must go with the interface it is
  // cast to; the compiler cannot check the pairing. Without a statistics owner, or when a query
  // fails, the member keeps its initial value.
  LiveParts p;
  if (!m_builder.m_pStatOwner) return p;
  void* part = nullptr;
  if (m_builder.m_pStatOwner->QueryPart(kPartSynthLibConfig, &part))
    p.synth = static_cast<I_SynthLibConfigInfoMgr*>(part);
  // Cleared before the next query so that the previous part's pointer cannot be taken for the new
  // one.
  part = nullptr;
  if (m_builder.m_pStatOwner->QueryPart(kPartKestrulInfo, &part)) p.info3 = static_cast<I_KestrulInfoMgr2*>(part);
  part = nullptr;
  if (m_builder.m_pStatOwner->QueryPart(kPartKestrulInfo2, &part)) p.info6 = static_cast<I_KestrulInfoMgr2*>(part);
  part = nullptr;
  if (m_builder.m_pStatOwner->QueryPart(kPartLumetraPinMap, &part)) p.pins = static_cast<I_LumetraPinMapInfoMgr*>(part);
  part = nullptr;
  if (m_builder.m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part))
    p.extend = static_cast<I_KestrulExtendInfoMgr*>(part);
  return p;
}

void C_K720Snapshot::CopyLiveToSnapshot(const LiveParts& live) {
  const char* chip = m_builder.m_chipName.GetString();
  m_builder.CopySynthConfig(chip, live.synth, &m_ownStats.SynthLibConfig());
  // The snapshot has a single script information object, which stands in for both live interfaces.
  // Values from info3 and info6 therefore meet in one place, and the last argument brings the pin
  // lists along.
  m_builder.CopyScriptInfo(chip, live.info3, live.info6, &m_ownStats.KestrulInfo(), &m_ownStats.KestrulInfo(), 1);
  m_builder.CopyPinMap(chip, live.pins, &m_ownStats.PinMap());
  m_builder.CopyExtendInfo(chip, live.extend, &m_extendInfo2);
  // The agent items come from the builder's m_extendInfo1 and not from a live part;
  // PrepareScriptProject compares the same two objects.
  m_extendInfo2.CopyExtendInfoItems(m_builder.m_extendInfo1);
}

// The exact reverse of CopyLiveToSnapshot. An item added to one direction has to be added to the
// other, or the pages' edits would be lost or old values written back.
void C_K720Snapshot::CopySnapshotToLive(const LiveParts& live) {
  const char* chip = m_builder.m_chipName.GetString();
  m_builder.CopySynthConfig(chip, &m_ownStats.SynthLibConfig(), live.synth);
  m_builder.CopyScriptInfo(chip, &m_ownStats.KestrulInfo(), &m_ownStats.KestrulInfo(), live.info3, live.info6, 1);
  m_builder.CopyPinMap(chip, &m_ownStats.PinMap(), live.pins);
  m_builder.CopyExtendInfo(chip, &m_extendInfo2, live.extend);
  m_builder.m_extendInfo1.CopyExtendInfoItems(m_extendInfo2);
}

// The project's information as the builder holds it: the chip and the mask options in the extended
// information, the clock in the script information.
void C_K720Snapshot::SyncLiveParts(const LiveParts& live) {
  if (live.extend) {
    live.extend->SetChipName(m_builder.m_chipName.GetString());
    // The extended information reads a whole option block.
    if (m_builder.m_maskOption.GetSize() >= kOptionByteCount)
      live.extend->SetMaskOption(0, m_builder.m_maskOption.GetBuffer());
  }
  if (live.info3) live.info3->SetSystemClockFrequency(m_builder.m_buildOptions.m_nSysClockFreq);
}

// The builder's values have to reach the live parts before the copy, or the snapshot would start
// from an outdated chip, mask option or clock. The mode is remembered for PrepareScriptProject. A
// result of 0 means that attached part 11 was not available; the snapshot has been filled by then
// all the same.
int C_K720Snapshot::RefreshScriptInfo(intptr_t fullMode) {
  m_fullMode = static_cast<int>(fullMode);
  LiveParts live = QueryLiveParts();
  SyncLiveParts(live);
  CopyLiveToSnapshot(live);
  void* part11 = nullptr;
  if (!m_builder.m_pStatOwner || !m_builder.m_pStatOwner->QueryPart(kPartAttached11, &part11) || !part11) return 0;
  m_ownStats.SetAttachedPart11(part11);
  return 1;
}

// The synthesis library the chip's configuration names, with the chip information's description of it.
void C_K720Snapshot::UpdateSynthLibrary(bool markChanged) {
  C_CUString path;
  // A chip without a configured library keeps the project's own.
  if (!ReadSynthLibInfo(m_builder.m_chipName.GetString(), path)) return;
  // The full path is stored even when the name turns out to be unchanged, so a library that moved
  // to another folder is still linked from the right place.
  m_builder.m_buildOptions.m_lnkSynthLibFile = path;
  std::string name = FileNameAndExtOf(path.GetString());
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  const char* held = info ? info->GetSynthesisLibrary() : "";
  // Only file names are compared, ignoring case. A missing script information or name counts as
  // "", so the configuration is then filled from the chip.
  if (strcasecmp(name.c_str(), held ? held : "") != 0) {
    // FillSynthConfigFromChip gives the capability too; a library the chip information does not know
    // leaves the configuration as it is.
    m_builder.m_util.FillSynthConfigFromChip(static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib),
                                             name.c_str());
    if (markChanged) m_builder.m_projectFilesChanged = 1;
    if (info) info->SetSynthesisLibrary(name.c_str());
  }
}

// Follow-up of a regeneration from the snapshot or for a new project: RamVar and the light/IO
// files, the wizard's own files, the workspace, keyword colours and the resource manager's chip.
void C_K720Snapshot::RegenerateFromSnapshot(bool announce) {
  // The result is not looked at, so the steps below run even when the RamVar file could not be
  // written. The clock is taken from the build options, which callers must have brought up to
  // date.
  m_builder.m_lmtAgent.GenerateRamVarIni(m_builder.m_projectFolder.GetString(),
                                         m_builder.m_buildOptions.m_nSysClockFreq, 0, 1);
  m_builder.m_wizard.RunWizardGeneration();
  if (m_builder.m_pView) m_builder.m_pView->MarkWorkspace(1);
  m_builder.m_keywords.GenerateWordColorFile();
  m_builder.m_resources.SetResourceManagerChip();
  // The search folders and the notice to the output window are left out for a caller that does not
  // want an announcement.
  if (!announce) return;
  UpdateResourceManagerFolders();
  if (m_builder.m_hOutputWnd) PostMessage(m_builder.m_hOutputWnd, kOutputRecordMessage, kRefreshNotice, 0);
}

// The resource manager searches the active file's folder, the project folder and the project's two
// include lists, in this order.
void C_K720Snapshot::UpdateResourceManagerFolders() {
  // Without an active file there is no first folder to search, so the resource manager keeps the
  // list it has.
  if (!m_builder.m_pResourceMgr || m_builder.m_activeFile.IsEmpty()) return;
  C_CUStringList folders;
  folders.Add(cu_path::FolderWithSeparatorOf(m_builder.m_activeFile.GetString()).c_str());
  folders.Add(m_builder.m_projectFolder.GetString());
  if (m_builder.m_pSettings) {
    m_builder.m_pSettings->AddIncludeFolders(&folders);
    m_builder.m_pSettings->AddIncludeFolders2(&folders);
  }
  // The list is handed over in one call, so it has to be complete and in search order before this
  // point.
  m_builder.m_pResourceMgr->Query(kSearchFolderList, &folders, nullptr);
  if (m_builder.m_hOutputWnd) PostMessage(m_builder.m_hOutputWnd, kOutputRecordMessage, kFoldersNotice, 0);
}

// The chip's templates into the project folder through the builder's own wizard service; a failure
// only skips the rest of the generation.
void C_K720Snapshot::GenerateSnapshotTemplates(bool withMainScript) {
  void* wizard = m_builder.m_wizard.m_pWizard;
  C_CUString folder;
  C_CUStringList files, infos, codeGens;
  // The template group supplies the folder and three lists: main files, information files and code
  // generators. Without a wizard or a group nothing is generated.
  if (!wizard || !m_builder.m_wizard.ReadTemplateGroup(folder, &files, &infos, &codeGens)) return;
  // The main script is generated only when asked for and only in a script project. If that fails,
  // the information files and code generators are skipped too.
  if (withMainScript && m_builder.IsScriptProject() &&
      !m_builder.m_wizard.GenerateMainScriptFiles(wizard, folder, &files))
    return;
  C_CUStringList made;
  if (!m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                              m_builder.m_projectFolder.GetString(), &infos, &made, kWizardCaption, 0))
    return;
  // The names collected in made are added to the project in full mode only; in the other mode the
  // files are written to the folder and the project's list stays as it is.
  for (int i = 0; m_fullMode && m_builder.m_pProject && i < made.GetCount(); ++i)
    m_builder.m_pProject->AddFile(made.GetAt(i), -1, -1);
  // Runs last, after the information files were generated successfully. No list of made files is
  // collected, so these are not added to the project here.
  m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                         m_builder.m_projectFolder.GetString(), &codeGens, nullptr, kWizardCaption, 0);
}

int C_K720Snapshot::PrepareScriptProject() {
  // Set before the change test, so it holds even when the function finds nothing to do and returns
  // early.
  m_builder.m_pendingChange = 1;
  LiveParts live = QueryLiveParts();
  // Without live script information the clock of the build options is compared with the
  // snapshot's.
  int clock = live.info3 ? live.info3->GetSystemClockFrequency() : m_builder.m_buildOptions.m_nSysClockFreq;
  int changed = m_builder.HasProjectInfoChanged(
      m_builder.m_chipName.GetString(), live.synth, &m_ownStats.SynthLibConfig(), live.info3, live.info6,
      &m_ownStats.KestrulInfo(), &m_ownStats.KestrulInfo(), live.pins, &m_ownStats.PinMap(), live.extend,
      &m_extendInfo2, &m_builder.m_extendInfo1, &m_extendInfo2, clock,
      m_ownStats.KestrulInfo().GetSystemClockFrequency());
  // The work is skipped only when three things hold together: no difference, no pending build and
  // not full mode. Full mode therefore generates even from an unedited snapshot.
  if (!changed && !(m_builder.m_pView && m_builder.m_pView->IsBuildPending()) && !m_fullMode) return 1;
  CopySnapshotToLive(live);
  // The live option bytes already contain the pages' choices after the copy above. They return to
  // the builder's mask option by the family rule, so for chips other than Q720 the remaining bits
  // of the mask option survive.
  if (live.extend && m_builder.m_maskOption.GetSize() >= 4)
    C_BuildK720::CopyOptionBits(m_builder.m_chipName.GetString(), m_builder.m_maskOption.GetBuffer(),
                                live.extend->GetOptionBytes());
  // Must follow the copy to the live parts and come before the regeneration, which passes this
  // clock on to the RamVar file.
  if (live.info3) m_builder.m_buildOptions.m_nSysClockFreq = live.info3->GetSystemClockFrequency();
  // Comes after the copy because the library's file name depends on the conversion method in the
  // live pin map.
  UpdateSynthLibrary(true);
  GenerateSnapshotTemplates(m_fullMode != 0);
  RegenerateFromSnapshot(true);
  return 1;
}

// Builds the library path from the chip's configured file and the features in use. Answers 0 with
// out empty when the chip is null, has no configured library or has no feature information.
int C_K720Snapshot::ReadSynthLibInfo(const char* chip, C_CUString& out) {
  out.Clear();
  C_CUString library;
  if (!chip || !m_builder.m_config.GetLibraryFile(chip, library) || library.IsEmpty()) return 0;
  I_ChipInfoService* service = m_builder.m_pChipLoader ? m_builder.m_pChipLoader->GetService() : nullptr;
  I_ChipObject* object = service ? service->GetChip(chip) : nullptr;
  I_ChipFeatureInfo* features = object ? C_ChipInfoLoader::GetChipInterface4(object) : nullptr;
  // The chip object has to be released on this way out as well as after the loop below.
  if (!features) {
    if (object) object->Release();
    return 0;
  }
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  DWORD mask = info ? static_cast<DWORD>(info->GetOptionalFunctionFlag()) : 0;
  bool playBackwards = false;
  for (int i = 0; i < features->GetOptionalFunctionCount(); ++i) {
    I_ChipOptionalFunction* f = features->GetOptionalFunction(i);
    // Looks only at functions whose mask bit is set in the project's flags; with no script
    // information the mask is 0 and none qualifies.
    if (!f || !(f->GetMask() & mask)) continue;
    std::string name;
    // Blanks and tabs are dropped before the comparison, so "Play Backwards" and "PlayBackwards"
    // are the same function.
    for (const char* c = f->GetName(); c && *c; ++c)
      if (*c != ' ' && *c != '\t') name += *c;
    if (strcasecmp(name.c_str(), "PlayBackwards") == 0) playBackwards = true;
  }
  // Released only now, because the loop above still reads the features obtained from this object.
  object->Release();
  void* part = nullptr;
  auto* pins = m_builder.m_pStatOwner && m_builder.m_pStatOwner->QueryPart(kPartLumetraPinMap, &part)
                   ? static_cast<I_LumetraPinMapInfoMgr*>(part)
                   : nullptr;
  // The suffixes go between name and extension, _PCR before _MFP. A configured abc.lib becomes
  // abc_PCR_MFP.lic when backward playing is on and the conversion method is 2, and abc.lic when
  // neither applies.
  std::string path = ReplaceExtension(library.GetString(), "");
  if (playBackwards) path += "_PCR";
  if (pins && pins->GetConvertMethod() == 2) path += "_MFP";
  out = (path + ".lic").c_str();
  return 1;
}

int C_K720Snapshot::ApplyNewProjectLibrary() {
  // A program project takes the configured library exactly as named, without the suffixes of
  // ReadSynthLibInfo, and fills the configuration without comparing names. Other projects skip
  // this block.
  if (m_builder.IsProgramProject()) {
    C_CUString library;
    if (m_builder.m_config.GetLibraryFile(m_builder.m_chipName.GetString(), library) && !library.IsEmpty()) {
      m_builder.m_buildOptions.m_lnkSynthLibFile = library;
      std::string name = FileNameAndExtOf(library.GetString());
      if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
        info->SetSynthesisLibrary(name.c_str());
      m_builder.m_util.FillSynthConfigFromChip(static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib),
                                               name.c_str());
    }
  }
  // Every chip starts at 4096 kHz.
  m_builder.m_options.SetSystemClock(4096000);
  // Set after the configuration was filled from the chip, so the new project starts with 1
  // whatever the fill put there.
  if (auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_builder.m_pSynthLib)) synth->SetMultiMidiNums(1);
  // Missing settings or a missing target name give an empty text, so no null pointer reaches the
  // assignment.
  m_builder.m_options.m_targetName =
      m_builder.m_pSettings && m_builder.m_pSettings->GetTargetName() ? m_builder.m_pSettings->GetTargetName() : "";
  return 1;
}
