/*
 * Copies script-project settings and light/IO pin maps from one information object to another
 * through their getters and setters. The source's counts are read first, written to the
 * destination, and then bound the loops that copy per-key, per-pin and per-trigger entries. Most
 * lists are collected in local containers and handed over in one setter call, while random ranges
 * and key actions are added one by one. The settings reached through the second pair of pointers
 * are optional and are skipped when either pointer is null.
 */
#include "wizard/pages/project_info_copy.h"

#include <strings.h>

#include <cstring>

#include "base/cu_element_list.h"
#include "base/cu_string_list.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"

namespace {

using Getter = const char* (I_KestrulInfoMgr2::*)(int, int*);
using Setter = void (I_KestrulInfoMgr2::*)(I_CUStringList*, ULongList*);

// The member pointers choose which kind of time is copied, so one loop serves key, trigger and ADC
// entries. Text and number are added together, so index i means the same entry in both lists.
void CopyTimes(I_KestrulInfoMgr2* s, I_KestrulInfoMgr2* d, int count, Getter get, Setter set) {
  C_CUStringList names;
  C_CUElementList<unsigned long> values;
  for (int i = 0; i < count; ++i) {
    int value = 0;
    const char* text = (s->*get)(i, &value);
    // A null text becomes an empty one rather than being skipped, which would shift the later
    // names against their values.
    names.Add(text ? text : "");
    values.Add(static_cast<unsigned long>(value));
  }
  (d->*set)(&names, &values);
}

using PairGetter = int (I_KestrulInfoMgr2::*)(int, int*, int*);
using PairSetter = int (I_KestrulInfoMgr2::*)(ULongList*, ULongList*);

// The first entry the getter refuses ends the loop, and the setter still receives what was
// gathered: with a count of 8 and a refusal at index 5, five pairs are passed on.
void CopyPairs(I_KestrulInfoMgr2* s, I_KestrulInfoMgr2* d, int count, PairGetter get, PairSetter set) {
  C_CUElementList<unsigned long> ports, bits;
  // Only the entries the source holds: a missing one is no pin at port 0, bit 0.
  for (int i = 0; i < count; ++i) {
    int port = 0, bit = 0;
    if (!(s->*get)(i, &port, &bit)) break;
    ports.Add(static_cast<unsigned long>(port));
    bits.Add(static_cast<unsigned long>(bit));
  }
  (d->*set)(&ports, &bits);
}

}  // namespace

// Needs both s and d, otherwise nothing is copied. s6 and d6 matter as a pair, and chipName
// matters just for the output pins when userPins is set.
void CopyScriptProjectInfo(const char* chipName, I_KestrulInfoMgr2* s, I_KestrulInfoMgr2* s6, I_KestrulInfoMgr2* d,
                           I_KestrulInfoMgr2* d6, int userPins) {
  if (!s || !d) return;
  d->SetUserTimerType(s->GetUserTimerType());
  d->SetEnableSIM(s->GetEnableSIM());
  // These locals also size the loops further down: 8 inputs and 4 outputs make 32 key debounce
  // entries.
  const int inputs = s->GetKeyMatrixInputPinNum(), outputs = s->GetKeyMatrixOutputPinNum();
  const int adcs = s->GetADCPinNum(), modes = s->GetModePinNum(), triggers = s->GetDirectTriggerNum();
  const int outPins = s->GetOutputPinNum();
  const int meters = static_cast<int>(s->GetVolumeMeterPinNum());
  d->SetKeyMatrixInputPinNum(inputs);
  d->SetKeyMatrixOutputPinNum(outputs);
  d->SetADCPinNum(adcs);
  d->SetModePinNum(modes);
  d->SetDirectTriggerNum(triggers);
  d->SetOutputPinNum(outPins);
  d->SetVolumeMeterPinNum(static_cast<unsigned>(meters));
  C_CUElementList<unsigned long> levels;
  for (int i = 0; i < meters; ++i) levels.Add(s->GetVolumeMeterVolumeLevel(i));
  d->SetVolumeMeterVolumeLevels(&levels);
  d->SetVolumeMeterLEDOnValue(s->GetVolumeMeterLEDOnValue());
  // Ranges are appended below, so the destination's old ones have to go first or they would remain
  // in front of the copied ones.
  d->RemoveAllRandomRanges();
  for (int i = 0; i < s->GetRandomRangeCount(); ++i) {
    int low = 0, high = 0;
    // A range that cannot be read is left out and the loop goes on, unlike the pin loops, which
    // stop at the first missing entry.
    if (s->GetRandomRange(i, &low, &high)) d->AddRandomRange(low, high);
  }
  CopyTimes(s, d, inputs * outputs, &I_KestrulInfoMgr2::GetKeyMatrixDebounceTime,
            &I_KestrulInfoMgr2::SetKeyMatrixDebounceTimes);
  // All mode pins share one debounce time, so a single text and value are copied instead of a
  // list.
  int modeValue = 0;
  const char* modeText = s->GetModePinDebounceTime(&modeValue);
  d->SetModePinDebounceTime(modeText ? modeText : "", &modeValue);
  CopyTimes(s, d, triggers, &I_KestrulInfoMgr2::GetDirectTriggerDebounceTime,
            &I_KestrulInfoMgr2::SetDirectTriggerDebounceTimes);
  CopyTimes(s, d, adcs, &I_KestrulInfoMgr2::GetADCConversionRate, &I_KestrulInfoMgr2::SetADCConversionRates);
  d->SetOptionalFunctionFlag(s->GetOptionalFunctionFlag());
  d->SetSpeakerTypeValue(s->GetSpeakerTypeValue());
  d->SetEventNum(s->GetEventNum());
  d->SetInstrumentNum(s->GetInstrumentNum());
  const char* library = s->GetSynthesisLibrary();
  d->SetSynthesisLibrary(library ? library : "");
  d->SetUnsavedValue(s->GetUnsavedValue());
  d->SetSystemClockFrequency(s->GetSystemClockFrequency());
  if (s6 && d6) {
    d6->SetExtMemoryChipSelectPinNum(s6->GetExtMemoryChipSelectPinNum());
    d6->SetUserFunctionCallLevel(s6->GetUserFunctionCallLevel());
    d6->SetUserDefinedPinInfo(s6->GetUserDefinedPinInfo());
    // With userPins 0 the destination's own pin assignments are not touched.
    if (userPins) {
      C_CUElementList<unsigned long> keys, ports, bits;
      // Each key carries three values, so CopyPairs does not fit. The three lists grow together
      // and must stay equally long.
      for (int k = 0; k < inputs * outputs; ++k) {
        int key = 0, port = 0, bit = 0;
        if (!s6->GetUserDefinedKeyMatrixInfo(k, &key, &port, &bit)) break;
        keys.Add(static_cast<unsigned long>(key));
        ports.Add(static_cast<unsigned long>(port));
        bits.Add(static_cast<unsigned long>(bit));
      }
      d6->SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
      CopyPairs(s6, d6, adcs, &I_KestrulInfoMgr2::GetUserDefinedADCPinInfo, &I_KestrulInfoMgr2::SetUserDefinedADCPinInfo);
      CopyPairs(s6, d6, modes, &I_KestrulInfoMgr2::GetUserDefinedModePinInfo,
                &I_KestrulInfoMgr2::SetUserDefinedModePinInfo);
      CopyPairs(s6, d6, triggers, &I_KestrulInfoMgr2::GetUserDefinedDirectTriggerInfo,
                &I_KestrulInfoMgr2::SetUserDefinedDirectTriggerInfo);
      // Compares the first four characters, case-sensitively, so any name starting with K720 or
      // Q720 takes the branch with an extra flag per pin. A null name takes the two-value branch.
      const bool threeValues =
          chipName && (std::strncmp(chipName, "K720", 4) == 0 || std::strncmp(chipName, "Q720", 4) == 0);
      if (threeValues) {
        C_CUElementList<unsigned long> flags, outPorts, outBits;
        // Output and volume-meter pins share one index range: 6 outputs and 2 meters are read as
        // entries 0 to 7.
        for (int i = 0; i < outPins + meters; ++i) {
          int flag = 0, port = 0, bit = 0;
          if (!s6->GetUserDefinedOutputPinInfoWithKeyOrder(i, &flag, &port, &bit)) break;
          flags.Add(static_cast<unsigned long>(flag));
          outPorts.Add(static_cast<unsigned long>(port));
          outBits.Add(static_cast<unsigned long>(bit));
        }
        d6->SetUserDefinedOutputPinInfoWithKeyOrder(&flags, &outPorts, &outBits);
      } else {
        CopyPairs(s6, d6, outPins + meters, &I_KestrulInfoMgr2::GetUserDefinedOutputPinInfo,
                  &I_KestrulInfoMgr2::SetUserDefinedOutputPinInfo);
      }
    }
  }
  // Both sizes belong to s and d, so they are copied ahead of the return below, which would
  // otherwise skip them when s6 or d6 is null.
  d->SetKSUsedRamSize(s->GetKSUsedRamSize());
  d->SetKSUsedStackSize(s->GetKSUsedStackSize());
  if (!s6 || !d6) return;
  if (I_CUList<I_KeyEntryMapAction>* actions = s6->GetKeyEntryMapActionList())
    for (int i = 0; i < actions->GetCount(); ++i)
      if (I_KeyEntryMapAction* a = actions->GetAt(i)) d6->AddKeyEntryMapAction(a);
  I_SvIROptionsExInfoMgr* irFrom = s6->GetIROptionsExInfo();
  I_SvIROptionsExInfoMgr* irTo = d6->GetIROptionsExInfo();
  if (irFrom && irTo) {
    // The record carries the options between the two objects. It starts zeroed, so a field that
    // CopyTo does not fill arrives as zero and not as a random value.
    IROptionsExRecord record{};
    irFrom->CopyTo(&record);
    irTo->CopyFrom(&record);
  }
  d6->SetKeyPadDetectDelay(s6->GetKeyPadDetectDelay());
  d6->SetScanDelayCount(s6->GetScanDelayCount());
}

// Returns 0 when either side is null. Otherwise each pass overwrites the result, so the caller
// sees what SetPinMap returned for pin 31 and not for earlier pins.
int CopyLumetraPinMap(I_LumetraPinMapInfoMgr* s, I_LumetraPinMapInfoMgr* d) {
  if (!s || !d) return 0;
  int result = 0;
  for (int pin = 0; pin < 32; ++pin) {
    WORD port = 0;
    // Declared inside the loop so each pin starts from zero and cannot inherit the previous pin's
    // values if the getter leaves one unset.
    BYTE bit = 0, pwm = 0, stop = 0, keep = 0;
    int64_t multi = 0;
    const tagLumetraPinCurveInfo* curve = s->GetPinMap(pin, &port, &bit, &pwm, &stop, &keep, &multi);
    d->SetPinConvert(pin, s->GetPinConvert(pin));
    result = d->SetPinMap(pin, port, bit, pwm, stop, keep, multi, curve);
  }
  // A null timer name is stored as an empty string, as with the synthesis library above.
  const char* timer = s->GetFirmwarePWMTimer();
  d->SetFirmwarePWMTimer(timer ? timer : "");
  d->SetFirmwarePWMFrequency(s->GetFirmwarePWMFrequency());
  d->SetUsedRAMSize(s->GetUsedRAMSize());
  d->SetUsedStackSize(s->GetUsedStackSize());
  d->SetConvertMethod(s->GetConvertMethod());
  d->SetHWPwmClockSource(s->GetHWPwmClockSource());
  return result;
}
