// C_SvOptionProject: the option manager's settings, read and written through the builder and the
// parts of its statistics hub.
#include "project/sv_option_project.h"

#include <vector>

#include "project/build_host.h"
#include "project/build_options_k720.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {
// Passes the builder's statistics hub to Part, or a null hub when there is no builder. Nothing is
// cached: each call asks the builder again, so a pointer obtained here need not be kept between
// calls. The accessors below build on it, and their users test the result for null before going
// on.
template <class T>
T* BuilderPart(I_BuildHost* builder, int number) {
  return Part<T>(builder ? builder->GetStatInfoMgr() : nullptr, number);
}

// Port value of a light pin that has no chip pin. ClearLightPinMapping stores it and
// GetLightPinMapping tests for it; the two must agree, or a cleared pin would still look mapped.
constexpr WORD kUnmappedPort = 0xFFFF;
// Written beside the unmapped port and used as a start value. It is not tested on its own: the
// port alone decides whether a pin is mapped.
constexpr BYTE kUnmappedPin = 255;
}  // namespace

// The interface type and the part number are paired by hand in these three accessors. The number
// is an ordinary int argument, so the compiler cannot notice a type asked for under another part's
// number.
I_KestrulInfoMgr2* C_SvOptionProject::ScriptInfo() { return BuilderPart<I_KestrulInfoMgr2>(m_pBuilder, kPartKestrulInfo); }
I_SynthLibConfigInfoMgr* C_SvOptionProject::SynthConfig() {
  return BuilderPart<I_SynthLibConfigInfoMgr>(m_pBuilder, kPartSynthLibConfig);
}
I_LumetraPinMapInfoMgr* C_SvOptionProject::PinMap() { return BuilderPart<I_LumetraPinMapInfoMgr>(m_pBuilder, kPartLumetraPinMap); }

HWND C_SvOptionProject::GetHostWindow() { return m_pBuilder ? m_pBuilder->GetHostWindow() : nullptr; }
// Clearing first means a caller without a builder gets an empty text instead of whatever the
// string held before. The other text getters that fill through the builder follow the same order.
void C_SvOptionProject::GetChipItemName(C_CUString& out) {
  out.Clear();
  if (m_pBuilder) m_pBuilder->GetChipItemName(&out);
}
void C_SvOptionProject::SetChipItemName(const char* name) {
  if (m_pBuilder) m_pBuilder->SetChipItemName(name);
}
// Returns 0 without a builder, which differs from the script-project value 2, so such a caller
// does not take the script path.
int C_SvOptionProject::GetProjectType() { return m_pBuilder ? m_pBuilder->GetProjectType() : 0; }
int C_SvOptionProject::GetMaxErrorCount() { return m_pBuilder ? m_pBuilder->GetMaxErrorCount() : 0; }
void C_SvOptionProject::SetMaxErrorCount(int count) {
  if (m_pBuilder) m_pBuilder->SetMaxErrorCount(count);
}
int C_SvOptionProject::GetMaxWarningCount() { return m_pBuilder ? m_pBuilder->GetMaxWarningCount() : 0; }
void C_SvOptionProject::SetMaxWarningCount(int count) {
  if (m_pBuilder) m_pBuilder->SetMaxWarningCount(count);
}
// The list is emptied even when there is no builder, so old folders cannot be mistaken for the
// project's.
void C_SvOptionProject::GetIncludeFolders(C_CUStringList& out) {
  out.RemoveAll();
  if (m_pBuilder) m_pBuilder->GetIncludeFolders(&out);
}
void C_SvOptionProject::SetIncludeFolders(I_CUStringList* folders) {
  if (m_pBuilder) m_pBuilder->SetIncludeFolders(folders);
}
void C_SvOptionProject::GetProjectFilePath(C_CUString& out) {
  out.Clear();
  if (m_pBuilder) m_pBuilder->GetProjectFilePath(&out);
}
// The builder takes an int, so the flag is turned into exactly 1 or 0.
void C_SvOptionProject::SetMaskOptionFlag(bool needed) {
  if (m_pBuilder) m_pBuilder->SetMaskOptionRequired(needed ? 1 : 0);
}
void C_SvOptionProject::MarkProjectModified() {
  if (m_pBuilder) m_pBuilder->SetProjectNodeModified();
}

// Hands out the builder's pointer itself, so bytes written through it change that buffer directly.
// Callers must test for null, which is also the answer without a builder.
unsigned char* C_SvOptionProject::GetMaskOptionBytes() { return m_pBuilder ? m_pBuilder->GetMaskOptionBuffer() : nullptr; }
int C_SvOptionProject::CommitMaskOption(int keep, const char* chipName) {
  return m_pBuilder ? m_pBuilder->CommitMaskOption(keep, chipName) : 0;
}

bool C_SvOptionProject::IsMidiSupported() { return m_pBuilder && m_pBuilder->IsMidiSupported(); }
void C_SvOptionProject::ReadSynthLibInfo(const char* chipName, C_CUString& path) {
  path.Clear();
  if (m_pBuilder) m_pBuilder->ReadSynthLibInfo(chipName, &path);
}
// Unlike the getters, this does not clear the list first: defines the caller has already collected
// are still there when the builder gets it.
void C_SvOptionProject::AddOptionSymbolDefines(C_CUStringList& defines, const unsigned char* maskBytes) {
  if (m_pBuilder) m_pBuilder->AddOptionSymbolDefines(&defines, maskBytes);
}
void C_SvOptionProject::SetResourceManagerChip() {
  if (m_pBuilder) m_pBuilder->SetResourceManagerChip();
}
void C_SvOptionProject::RunWizardGeneration() {
  if (m_pBuilder) m_pBuilder->RunWizardGeneration();
}
void C_SvOptionProject::GenerateWordColorFile() {
  if (m_pBuilder) m_pBuilder->GenerateWordColorFile();
}
int C_SvOptionProject::RegenerateFiles(int code) { return m_pBuilder ? m_pBuilder->RegenerateFiles(code) : 0; }
bool C_SvOptionProject::IsBuildNeeded() { return m_pBuilder && m_pBuilder->IsBuildNeeded(); }
void C_SvOptionProject::GetTargetFileName(C_CUString& out) {
  out.Clear();
  if (m_pBuilder) m_pBuilder->GetTargetFileName(&out);
}
// The && binds tighter than the ?:, so the whole test is done first and a nonzero answer from the
// builder comes back as 1; no builder gives 0.
int C_SvOptionProject::WasOptionDialogConfirmed() { return m_pBuilder && m_pBuilder->IsOptionDialogConfirmed() ? 1 : 0; }
void* C_SvOptionProject::GetStatInfoMgr() { return m_pBuilder ? m_pBuilder->GetStatInfoMgr() : nullptr; }
// Asks the extend object for its information part through a void pointer. A missing builder, a
// missing extend object and a refused query all end in null, so callers have one case to test. The
// cast back from void* relies on QueryExtend storing a pointer of exactly this interface type for
// kExtendPartInfo.
I_KestrulExtendInfoMgr* C_SvOptionProject::GetExtendInfo() {
  I_ExtendInterface* extend = m_pBuilder ? m_pBuilder->GetKestrulExtendInfo() : nullptr;
  void* out = nullptr;
  if (!extend || !extend->QueryExtend(kExtendPartInfo, &out)) return nullptr;
  return static_cast<I_KestrulExtendInfoMgr*>(out);
}

// ---- Build-option store ----

int C_SvOptionProject::GetBuildFlag(E_BuildFlag flag) {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  if (!o) return 0;
  switch (flag) {
    case E_BuildFlag::AsmListFileWithRefTable:
      return o->m_bAsmListFileWithRefTable;
    case E_BuildFlag::LnkMapFile:
      return o->m_bLnkMapFile;
    case E_BuildFlag::LnkMapFileWithRefTable:
      return o->m_bLnkMapFileWithRefTable;
    case E_BuildFlag::EnableMultiCode:
      return o->m_bEnableMultiCode;
  }
  return 0;
}
// Uses the same flag-to-member pairs as GetBuildFlag. A new flag needs a case in both switches,
// otherwise it would be settable but read as 0, or the reverse. Without a store the value is
// dropped.
void C_SvOptionProject::SetBuildFlag(E_BuildFlag flag, int value) {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  if (!o) return;
  switch (flag) {
    case E_BuildFlag::AsmListFileWithRefTable:
      o->m_bAsmListFileWithRefTable = value;
      break;
    case E_BuildFlag::LnkMapFile:
      o->m_bLnkMapFile = value;
      break;
    case E_BuildFlag::LnkMapFileWithRefTable:
      o->m_bLnkMapFileWithRefTable = value;
      break;
    case E_BuildFlag::EnableMultiCode:
      o->m_bEnableMultiCode = value;
      break;
  }
}
// Clears the caller's list whether or not a store exists, then appends the store's entries, so the
// result never mixes with earlier content.
void C_SvOptionProject::GetAsmVariables(C_CUStringList& out) {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  out.RemoveAll();
  if (o) out.Append(&o->m_asmDefines);
}
void C_SvOptionProject::SetAsmVariables(I_CUStringList* list) {
  if (C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr) o->m_asmDefines.CopyFrom(list);
}
// Goes through the store's own method instead of copying into m_asmDefines, so the pending defines
// are not what GetAsmVariables is asked to return.
void C_SvOptionProject::SetPendingDefines(I_CUStringList* list) {
  if (C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr) o->SetPendingDefines(list);
}
// Assigns in both cases: without a store the caller's string becomes empty.
void C_SvOptionProject::GetLnkSynthLibFile(C_CUString& out) {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  out = o ? o->m_lnkSynthLibFile : C_CUString();
}
void C_SvOptionProject::SetLnkSynthLibFile(const char* path) {
  if (C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr) o->m_lnkSynthLibFile.Assign(path);
}
void C_SvOptionProject::GetLnkLibraryNames(C_CUStringList& out) {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  out.RemoveAll();
  if (o) out.Append(&o->m_lnkLibraries);
}
void C_SvOptionProject::SetLnkLibraryNames(I_CUStringList* list) {
  if (C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr) o->m_lnkLibraries.CopyFrom(list);
}
// This frequency lives in the build-option store, while GetSystemClockFrequency reads the script
// information. Setting one here does not set the other, so a caller that wants them equal has to
// write both.
int C_SvOptionProject::GetSysClockFreq() {
  C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr;
  return o ? o->m_nSysClockFreq : 0;
}
void C_SvOptionProject::SetSysClockFreq(int hz) {
  if (C_BuildOptionsK720* o = m_pBuilder ? m_pBuilder->GetBuildOptions() : nullptr) o->m_nSysClockFreq = hz;
}

// ---- Script information ----

int C_SvOptionProject::GetOptionalFunctionFlag() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetOptionalFunctionFlag() : 0;
}
void C_SvOptionProject::SetOptionalFunctionFlag(int flags) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetOptionalFunctionFlag(flags);
}
// This name comes from the script information and is separate from the linker's library path in
// GetLnkSynthLibFile.
void C_SvOptionProject::GetSynthesisLibrary(C_CUString& out) {
  I_KestrulInfoMgr2* s = ScriptInfo();
  out = s ? s->GetSynthesisLibrary() : "";
}
void C_SvOptionProject::SetSynthesisLibrary(const char* fileName) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetSynthesisLibrary(fileName);
}
int C_SvOptionProject::GetSpeakerTypeValue() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetSpeakerTypeValue() : 0;
}
void C_SvOptionProject::SetSpeakerTypeValue(int value) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetSpeakerTypeValue(value);
}
int C_SvOptionProject::GetSystemClockFrequency() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetSystemClockFrequency() : 0;
}
void C_SvOptionProject::SetSystemClockFrequency(int hz) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetSystemClockFrequency(hz);
}
void C_SvOptionProject::SetMaskFlag(int flag) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetMaskFlag(flag);
}
int C_SvOptionProject::GetKeyMatrixInputPinNum() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetKeyMatrixInputPinNum() : 0;
}
int C_SvOptionProject::GetKeyMatrixOutputPinNum() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetKeyMatrixOutputPinNum() : 0;
}
void C_SvOptionProject::SetKeyMatrixInputPinNum(int count) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetKeyMatrixInputPinNum(count);
}
void C_SvOptionProject::SetKeyMatrixOutputPinNum(int count) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetKeyMatrixOutputPinNum(count);
}
int C_SvOptionProject::GetDirectTriggerNum() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetDirectTriggerNum() : 0;
}
void C_SvOptionProject::SetDirectTriggerNum(int count) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetDirectTriggerNum(count);
}
int C_SvOptionProject::GetOutputPinNum() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetOutputPinNum() : 0;
}
void C_SvOptionProject::SetOutputPinNum(int count) {
  if (I_KestrulInfoMgr2* s = ScriptInfo()) s->SetOutputPinNum(count);
}
// The class has no matching setter for this count; mode pins are written as a list through
// SetPinEntries.
int C_SvOptionProject::GetModePinNum() {
  I_KestrulInfoMgr2* s = ScriptInfo();
  return s ? s->GetModePinNum() : 0;
}

// Chooses the script-information getter by list and turns its int result into a bool. Without
// script information the caller's entry is left unchanged; otherwise it is reset before the
// lookup.
bool C_SvOptionProject::GetPinEntry(E_PinList list, int index, tagSvPinEntry& out) {
  I_KestrulInfoMgr2* s = ScriptInfo();
  if (!s) return false;
  // The direct-trigger and mode-pin getters do not receive keyOrder. The reset makes it 0 for them
  // instead of a number left from an earlier entry when the caller reuses one variable in a loop.
  out = tagSvPinEntry{};
  switch (list) {
    case E_PinList::KeyMatrix:
      return s->GetUserDefinedKeyMatrixInfo(index, &out.keyOrder, &out.port, &out.bit) != 0;
    case E_PinList::DirectTrigger:
      return s->GetUserDefinedDirectTriggerInfo(index, &out.port, &out.bit) != 0;
    case E_PinList::ModePin:
      return s->GetUserDefinedModePinInfo(index, &out.port, &out.bit) != 0;
    case E_PinList::OutputPin:
      return s->GetUserDefinedOutputPinInfoWithKeyOrder(index, &out.keyOrder, &out.port, &out.bit) != 0;
  }
  return false;
}

// Splits the records into three parallel lists, because the script information takes columns:
// position i of keys, ports and bits belongs to entries[i]. A count of 0 passes empty lists and
// never reads entries. The key column is built for each kind but handed over only for matrix and
// output pins.
void C_SvOptionProject::SetPinEntries(E_PinList list, const tagSvPinEntry* entries, int count) {
  I_KestrulInfoMgr2* s = ScriptInfo();
  if (!s) return;
  C_CUElementList<unsigned long> keys, ports, bits;
  for (int i = 0; i < count; ++i) {
    // The step through unsigned stops sign extension where unsigned long has 64 bits: -1 becomes
    // 4294967295 on each platform, the same 32 bits as the int.
    keys.Add(static_cast<unsigned long>(static_cast<unsigned>(entries[i].keyOrder)));
    ports.Add(static_cast<unsigned long>(static_cast<unsigned>(entries[i].port)));
    bits.Add(static_cast<unsigned long>(static_cast<unsigned>(entries[i].bit)));
  }
  switch (list) {
    case E_PinList::KeyMatrix:
      s->SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
      break;
    case E_PinList::DirectTrigger:
      s->SetUserDefinedDirectTriggerInfo(&ports, &bits);
      break;
    case E_PinList::ModePin:
      s->SetUserDefinedModePinInfo(&ports, &bits);
      break;
    case E_PinList::OutputPin:
      s->SetUserDefinedOutputPinInfoWithKeyOrder(&keys, &ports, &bits);
      break;
  }
}

// Reads entry 0 of the chosen list. With no script information, or when the getter returns a null
// text, the name becomes empty; the value stays 0 unless the getter writes it.
void C_SvOptionProject::GetDebounceTime(E_DebounceList list, C_CUString& name, long long& value) {
  I_KestrulInfoMgr2* s = ScriptInfo();
  int v = 0;
  const char* text = nullptr;
  if (s) {
    text = list == E_DebounceList::KeyMatrix ? s->GetKeyMatrixDebounceTime(0, &v) : s->GetDirectTriggerDebounceTime(0, &v);
  }
  name = text ? text : "";
  value = v;
}

// Builds two one-element lists, so name and value sit at the same position, and hands them over as
// the complete list. A null name is stored as an empty one. GetDebounceTime reads the value
// through an int, so it should stay within 2147483647 ns, about 2.1 s; 20 ms is 20000000.
void C_SvOptionProject::SetDebounceTime(E_DebounceList list, const char* name, long long value) {
  I_KestrulInfoMgr2* s = ScriptInfo();
  if (!s) return;
  C_CUStringList names;
  names.Add(name ? name : "");
  C_CUElementList<unsigned long> values;
  values.Add(static_cast<unsigned long>(value));
  if (list == E_DebounceList::KeyMatrix) {
    s->SetKeyMatrixDebounceTimes(&names, &values);
  } else {
    s->SetDirectTriggerDebounceTimes(&names, &values);
  }
}

// ---- Synthesis-library configuration ----

bool C_SvOptionProject::HasSynthLibConfig() { return SynthConfig() != nullptr; }
// The configuration's "MultiMidiNums" is its MIDI-off flag: 1 turns MIDI support off.
int C_SvOptionProject::GetMidiOff() {
  I_SynthLibConfigInfoMgr* c = SynthConfig();
  return c ? c->GetMultiMidiNums() : 0;
}

void C_SvOptionProject::SetMidiOff(int off) {
  if (I_SynthLibConfigInfoMgr* c = SynthConfig()) c->SetMultiMidiNums(off);
}

// Copies the channel's formats as plain numbers into a cleared list. The null test sits in the
// loop condition, so a missing configuration or list gives an empty result. Entries that GetAt
// cannot deliver are skipped.
void C_SvOptionProject::GetSpeechFormats(int channel, C_CUElementList<unsigned long>& out) {
  out.RemoveAll();
  I_SynthLibConfigInfoMgr* c = SynthConfig();
  I_CUElementList<E_ResType>* formats = c ? c->GetSpeechFormats(channel) : nullptr;
  for (int i = 0; formats && i < formats->GetCount(); ++i) {
    E_ResType f{};
    if (formats->GetAt(i, &f)) out.Add(static_cast<unsigned long>(static_cast<int>(f)));
  }
}

// A null list leaves the stored formats alone, while an empty one removes them. Clearing must come
// before the loop, since the formats are added one at a time.
void C_SvOptionProject::SetSpeechFormats(int channel, I_CUElementList<unsigned long>* formats) {
  I_SynthLibConfigInfoMgr* c = SynthConfig();
  if (!c || !formats) return;
  c->ClearSpeechFormats(channel);
  for (int i = 0; i < formats->GetCount(); ++i) {
    unsigned long f = 0;
    if (formats->GetAt(i, &f)) c->AddSpeechFormat(channel, static_cast<E_ResType>(static_cast<int>(f)));
  }
}

// ---- Light/IO pin map ----

bool C_SvOptionProject::GetLightPinMapping(int lightPin, int& port, int& bit, int& pwmKind) {
  I_LumetraPinMapInfoMgr* m = PinMap();
  // Starting from the unmapped port means a lookup that succeeds without filling in the port also
  // counts as unmapped.
  WORD p = kUnmappedPort;
  BYTE b = kUnmappedPin, pwm = 0;
  if (!m || !m->GetPinMap(lightPin, &p, &b, &pwm, nullptr, nullptr, nullptr)) return false;
  if (p == kUnmappedPort) return false;
  port = p;
  bit = b;
  pwmKind = pwm;
  return true;
}

// Unmaps a light pin while keeping its other settings: everything is read first, then written back
// with the unmapped port and pin and PWM kind 0. The stop, keep and multi values and the curve
// pass through unchanged. When GetPinMap returns no curve record, nothing is written.
void C_SvOptionProject::ClearLightPinMapping(int lightPin) {
  I_LumetraPinMapInfoMgr* m = PinMap();
  if (!m) return;
  WORD p = 0;
  BYTE b = 0, pwm = 0, stop = 0, keep = 0;
  int64_t multi = 0;
  tagLumetraPinCurveInfo* curve = m->GetPinMap(lightPin, &p, &b, &pwm, &stop, &keep, &multi);
  if (!curve) return;
  // The points are copied out first: the store replaces its own points while it reads ours.
  std::vector<tagLMTCurveCtrlPointInfo> points;
  if (curve->points) points.assign(curve->points, curve->points + curve->pointCount);
  // This copies the record but still points at the store's array, so the pointer has to be
  // redirected to the local copy before SetPinMap.
  tagLumetraPinCurveInfo copy = *curve;
  // An empty vector may return a non-null data pointer, so null is given explicitly. The count is
  // taken from the vector, which makes it 0 when the original had no point array, whatever count
  // it carried.
  copy.points = points.empty() ? nullptr : points.data();
  copy.pointCount = static_cast<uint32_t>(points.size());
  m->SetPinMap(lightPin, kUnmappedPort, kUnmappedPin, 0, stop, keep, multi, &copy);
}
