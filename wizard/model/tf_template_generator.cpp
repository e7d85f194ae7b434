// Template value provider: construction, the base list table and the conditional features.
#include "wizard/model/tf_template_generator.h"

#include <strings.h>

#include "project/ir_protocol_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/chip_family.h"

namespace {

struct ListRow {
  int id;
  const char* start;
  const char* end;
};

// Searched in this order (not by id).
const ListRow kLists[] = {
    {kListRandom, "RandomList_Start", "RandomList_End"},
    {kListKeyMatrix, "KeyMatrixList_Start", "KeyMatrixList_End"},
    {kListTriggerWithMode, "DirectTriggerWithModePinList_Start", "DirectTriggerWithModePinList_End"},
    {kListModePin, "ModePinList_Start", "ModePinList_End"},
    {kListDirectTrigger, "DirectTriggerList_Start", "DirectTriggerList_End"},
    {kListVolumeMeter, "VolumeMeterList_Start", "VolumeMeterList_End"},
    {kListVolumeMeterLevel, "VolumeMeterLevelList_Start", "VolumeMeterLevelList_End"},
    {kListEvent, "EventList_Start", "EventList_End"},
    {kListInstrument, "InstrumentList_Start", "InstrumentList_End"},
    {kListTriggerWithModeX, "DriectTriggerWithModePinXList_Start", "DriectTriggerWithModePinXList_End"},
    {kListTriggerWithModeY, "DriectTriggerWithModePinYList_Start", "DriectTriggerWithModePinYList_End"},
    {kListKeyInputSinglePin, "KeyMatrixInputSinglePinBitPatternList_Start", "KeyMatrixInputSinglePinBitPatternList_End"},
    {kListKeyOutputSinglePin, "KeyMatrixOutputSinglePinBitPatternList_Start",
     "KeyMatrixOutputSinglePinBitPatternList_End"},
    {kListKeyCount, "KeyMatrixKeyCountList_Start", "KeyMatrixKeyCountList_End"},
    {kListAvailableRam, "AvailableRAMList_Start", "AvailableRAMList_End"},
};

bool Same(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

}  // namespace

// The static is created once and returned by reference, so callers read and write the same number
// in place. It starts at 2147483647, which leaves room for a caller that keeps a minimum to
// replace it with its first real time. Nothing here resets it between generators.
double& C_TFTemplateGenerator::SmallestDebounceTime() {
  static double smallest = 2147483647.0;
  return smallest;
}

// Each step tolerates a missing predecessor. Without a service or a known chip, m_pChip, m_pPorts
// and m_pIo stay null, and the value methods test for that. The loader must have run before
// GetService is asked for the chip.
C_TFTemplateGenerator::C_TFTemplateGenerator(const char* chipName, I_ModuleStatInfoMgr* project, int listKind,
                                             int listArgument)
    : m_pProject(project), m_chipName(chipName), m_listKind(listKind), m_listArgument(listArgument) {
  m_loader.LoadFromModuleDirectory(nullptr);
  I_ChipInfoService* service = m_loader.GetService();
  m_pChip = service ? service->GetChip(chipName) : nullptr;
  if (m_pChip) {
    void* p = nullptr;
    if (m_pChip->QueryInterface(kChipPortInfo, &p)) m_pPorts = static_cast<I_ChipPortInfo*>(p);
    p = nullptr;
    if (m_pChip->QueryInterface(kChipFeatureInfo, &p)) m_pIo = static_cast<I_ChipFeatureInfo*>(p);
  }
  m_pInfo3 = Part<I_KestrulInfoMgr2>(project, kPartKestrulInfo);
  m_pInfo6 = Part<I_KestrulInfoMgr2>(project, kPartKestrulInfo2);
  m_pins.Load(chipName, project);
  m_pProtocols = Part<I_IRProtocolInfoMgr>(project, kPartIRProtocols);
  // The cast is unchecked and relies on the options object really being a C_SvIROptionsExInfoMgr.
  // Without project information ir is null and the protocol lookup below is skipped, leaving
  // m_pProtocol null.
  auto* ir = m_pInfo3 ? static_cast<C_SvIROptionsExInfoMgr*>(m_pInfo3->GetIROptionsExInfo()) : nullptr;
  if (m_pProtocols && ir) {
    m_pProtocol = m_pProtocols->FindByNumber(ir->GetProtocolNumber(), ir->GetImplementationNumber());
    if (m_pProtocol) {
      // The protocol adapts its settings and timings to the options and the clock; the values use
      // none of its answers.
      IROptionsExRecord record{};
      ir->CopyTo(&record);
      m_pProtocol->UpdateTimerOptions(static_cast<uint32_t>(m_pInfo3->GetSystemClockFrequency()), &record);
    }
  }
}

// The release runs in the destructor body, so m_loader, a member destroyed only afterwards, still
// exists when the chip object is given back.
C_TFTemplateGenerator::~C_TFTemplateGenerator() {
  if (m_pChip) m_pChip->Release();
}

// Decides whether LibUsedRamCrossStack is worked out and whether the RAM location values may take
// their two-range form. K745N is not in the group; it has its own conditional feature.
bool C_TFTemplateGenerator::IsK745Group() const {
  const char* c = m_chipName.GetString();
  return ChipPrefix(c, "K745D") || ChipPrefix(c, "K745C") || ChipPrefix(c, "K745J") || ChipPrefix(c, "Q745") ||
         ChipPrefix(c, "Q722L");
}

// Both prefixes here also fall under IsK745Group. The RAM location values ask this only after that
// group test, so there a chip's own I/O map matters only inside the group.
bool C_TFTemplateGenerator::SecondBankTest() {
  const char* c = m_chipName.GetString();
  return ChipPrefix(c, "K745C000") || ChipPrefix(c, "Q745H000") || m_pins.HasOwnIoMap();
}

bool C_TFTemplateGenerator::IsMelodyGroup() const {
  const char* c = m_chipName.GetString();
  return IsListedMelodyFamily(c) || ChipPrefix(c, "K786P");
}

// Tracks the one open list in m_openList. A start marker reports kind 1 and leaves count
// unwritten; the matching end marker reports kind 2 with the number of items. The count is
// therefore worked out at the end marker, with the marker argument in force at that moment.
bool C_TFTemplateGenerator::OnListMarker(const char* name, int* kind, int* count, int* listId) {
  for (const ListRow& r : kLists) {
    if (!Same(name, r.start)) continue;
    // Lists do not nest. A second start marker is refused and the list already open stays open.
    if (m_openList) return false;
    m_openList = r.id;
    if (kind) *kind = 1;
    if (listId) *listId = r.id;
    return true;
  }
  const ListRow* row = nullptr;
  for (const ListRow& r : kLists)
    if (Same(name, r.end)) {
      row = &r;
      break;
    }
  // Rejects names that are no list marker, an end without a start, and an end that belongs to a
  // different list. In each case m_openList is left alone.
  if (!row || !m_openList || row->id != m_openList) return false;
  // Cleared before counting, so the list is closed even when it turns out to have no items.
  m_openList = 0;
  if (kind) *kind = 2;
  if (listId) *listId = row->id;
  int arg = GetMarkerArgument();
  I_KestrulInfoMgr2* info = Info();
  int n = 0;
  switch (row->id) {
    case kListRandom: n = info ? info->GetRandomRangeCount() : 0; break;
    // One item per crossing of an input and an output: 4 inputs and 8 outputs give 32 keys.
    case kListKeyMatrix: n = m_pins.Inputs() * m_pins.Outputs(); break;
    case kListTriggerWithMode: n = m_pins.CountTriggerPinsOfPort(arg, 1); break;
    case kListModePin: n = m_pins.Modes(); break;
    case kListDirectTrigger: n = m_pins.CountTriggerPinsOfPort(arg, 0); break;
    case kListVolumeMeter: n = m_pins.Meters(); break;
    case kListVolumeMeterLevel: {
      // Both ends of the range are included, so levels 0 to 7 give 8 items. If the range cannot be
      // read, n stays 0.
      int first = 0, last = -1;
      if (m_pIo && m_pIo->GetVolumeLevelRange(&first, &last)) n = last - first + 1;
      break;
    }
    case kListEvent: n = info ? info->GetEventNum() : 0; break;
    case kListInstrument: n = info ? info->GetInstrumentNum() : 0; break;
    case kListTriggerWithModeX: n = m_pins.CountTriggerPinsInKeyInputPorts(1); break;
    case kListTriggerWithModeY: n = m_pins.CountTriggerPinsInKeyOutputPorts(1); break;
    case kListKeyInputSinglePin: n = m_pins.Inputs(); break;
    case kListKeyOutputSinglePin:
    case kListKeyCount: n = m_pins.Outputs(); break;
    case kListAvailableRam:
      // A negative argument names no bank and asks for the free RAM as a whole; otherwise the
      // argument is the bank index.
      if (arg < 0) {
        n = m_pins.GetFreeRam(-1, 1);
      } else {
        // Starting freeLast at -1 and freeFirst at 0 makes an unfilled range count as 0 bytes. A
        // free range of 16 to 127 gives 112.
        int bank = 0, first = 0, last = 0, freeFirst = 0, freeLast = -1;
        m_pins.GetRamRange(arg, &bank, &first, &last, &freeFirst, &freeLast);
        n = freeLast - freeFirst + 1;
      }
      break;
    default: break;
  }
  // Callers never see a negative count; an inverted range becomes an empty list.
  if (count) *count = n < 0 ? 0 : n;
  return true;
}

// Only looks and changes no state. With no list open m_openList is 0, which no table row uses, so
// the answer is false.
bool C_TFTemplateGenerator::IsListEnd(const char* name) {
  for (const ListRow& r : kLists)
    if (r.id == m_openList) return Same(name, r.end);
  return false;
}

// Fields 1 to 3 of the comma-separated marker are the feature, the text for on and the text for
// off. An unknown feature returns false and leaves value untouched. Without project information
// the flag word is 0, so the features read from it give the off text.
bool C_TFTemplateGenerator::GetConditionalValue(const char* marker, C_CUString& value) {
  C_CUString feature = GetField(marker, 1, ','), on = GetField(marker, 2, ','), off = GetField(marker, 3, ',');
  I_KestrulInfoMgr2* info = Info();
  int flag = info ? info->GetOptionalFunctionFlag() : 0;
  const char* f = feature.GetString();
  bool state;
  if (Same(f, "UserTimer")) state = flag & 0x1;
  else if (Same(f, "DividerControl")) state = flag & 0x8;
  else if (Same(f, "UserPortISR")) state = flag & 0x4;
  else if (Same(f, "SleepTimer")) state = flag & 0x40;
  else if (Same(f, "MultiTimer")) state = flag & 0x80;
  else if (Same(f, "IRIRQ")) {
    state = flag & 0x100;
    // On these two chip families the flag bit alone is not enough: the IR options must also report
    // the receiver as used, and missing options count as off.
    if (state && (ChipPrefix(m_chipName.GetString(), "Q722H") || ChipPrefix(m_chipName.GetString(), "Q722J"))) {
      auto* ir = info ? static_cast<C_SvIROptionsExInfoMgr*>(info->GetIROptionsExInfo()) : nullptr;
      state = ir && ir->IsReceiverUsed() == 1;
    }
  } else if (Same(f, "SIM_Enable")) state = info && info->GetEnableSIM() != 0;
  else if (Same(f, "K745NSeries")) state = ChipPrefix(m_chipName.GetString(), "K745N");
  else if (Same(f, "UserFXF13")) state = flag & 0x800;
  else if (Same(f, "UserFXF15")) state = flag & 0x1000;
  else if (Same(f, "UserFXF10")) state = flag & 0x2000;
  else if (Same(f, "EN_KEYMATRIX_DELAY"))
    state = m_pins.Inputs() && m_pins.Outputs() && info && info->GetKeyPadDetectDelay() == 1;
  else
    return false;
  value = state ? on : off;
  return true;
}

// The helpers are asked in turn. Only -1 passes the name on; a 0 from the pin values ends the
// search as a failure, so the timing values are never tried for that name.
bool C_TFTemplateGenerator::GetValue(const char* name, C_CUString& value) {
  int r = GetPinValue(name, value);
  if (r >= 0) return r == 1;
  r = GetTimingValue(name, value);
  if (r >= 0) return r == 1;
  return false;
}
