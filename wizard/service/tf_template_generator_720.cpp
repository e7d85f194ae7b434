// K720-family template values: construction, the K720 list table, its features and port values.
#include "wizard/service/tf_template_generator_720.h"

#include <strings.h>

#include <cctype>
#include <map>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// Compares without regard to case; a null on either side never matches, so callers may pass an
// unchecked name.
bool Is(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Tells OnListMarker which quantity sets the repeat count of a list. The last three are one-off
// lists that appear once or not at all.
enum Count { kTriggers, kKeys, kTriggerPorts, kKeyOutputs, kKeyPortKeys, kZero, kScanStatus, kTriggerChange, kKeyChange };

struct ListRow {
  int id;
  const char* name;
  Count count;
};

// The names stand without their "_Start" and "_End" endings, which IsName adds. An id must be
// unique and not 0, because m_open720 keeps the id of the open list and uses 0 for none.
const ListRow kLists[] = {
    {1, "ExternTGHandlerList", kTriggers},
    {2, "ExternKEYHandlerList", kKeys},
    {3, "Init_wTG_PORT_IN_VAL", kTriggerPorts},
    {4, "Init_wKY_PORT_IN_VAL", kKeyOutputs},
    {5, "Init_mTG_RISING_FALLING_ENABLE", kTriggerPorts},
    {6, "Init_mKY_RISING_FALLING_ENABLE", kKeyOutputs},
    {7, "Check_TG_Change_Port", kTriggerPorts},
    {8, "Check_Execute_TG_Dbn_Port", kTriggerPorts},
    {9, "TG_Change_Label", kTriggerPorts},
    {10, "Check_Execute_KY_Dbn_Port", kKeyOutputs},
    {11, "KY_Change_Label", kKeyOutputs},
    {12, "RamDefine_TG_PORT_IN_VAL", kTriggerPorts},
    {13, "RamDefine_TG_RISING_ENABLE", kTriggerPorts},
    {14, "RamDefine_TG_FALLING_ENABLE", kTriggerPorts},
    {15, "RamDefine_KY_PORT_IN_VAL", kKeyPortKeys},
    {16, "RamDefine_KY_FALLING_ENABLE", kKeyPortKeys},
    {17, "ConstDef_KY_PORT_OUT", kKeyOutputs},
    {18, "ConstDef_KY_PIN_MASK_OUT", kKeyOutputs},
    {19, "ConstDef_KY_PORT_OUT_PIN", kKeyOutputs},
    {20, "ConstDef_KY_PORT_OUT_PIN_IDX", kKeyOutputs},
    {21, "ConstDef_KY_PORT_START_PIN", kKeyPortKeys},
    {22, "ConstDef_KY_PORT_START_IDX", kKeyPortKeys},
    {23, "Check_TG_Rising_Handler", kTriggers},
    {24, "Check_TG_Falling_Handler", kTriggers},
    {25, "Check_KY_Rising_Handler", kKeys},
    {26, "Check_KY_Falling_Handler", kKeys},
    {27, "KeyMatrixList", kKeys},
    {28, "ModePinList", kZero},
    {29, "DirectTriggerList", kTriggers},
    {30, "RamDefine_Scan_Status", kScanStatus},
    {31, "RamDefine_TG_Change_Port", kTriggerChange},
    {32, "RamDefine_KY_Change_Port", kKeyChange},
};

// Tries the exact spelling first and then ignores case, so "keymatrixlist_end" also matches the
// row KeyMatrixList with the suffix "_End". A null name matches nothing.
bool IsName(const char* name, const ListRow& r, const char* suffix) {
  return name && std::string(name) == std::string(r.name) + suffix ? true
         : name && strcasecmp(name, (std::string(r.name) + suffix).c_str()) == 0;
}

const ListRow* RowOf(int id) {
  for (const ListRow& r : kLists)
    if (r.id == id) return &r;
  return nullptr;
}

// Bits 3, 2, 1, 0 of f as '0'/'1' after "1111".
std::string LowNibbleText(int f) {
  // The upper half is fixed text and bits 4 and up of f are ignored: 0xF5 and 0x05 both give
  // "11110101".
  std::string s = "1111";
  for (int i = 3; i >= 0; --i) s.push_back((f >> i) & 1 ? '1' : '0');
  return s;
}

// Must agree with the signature of the export in the generator libraries, as the cast from
// GetProcAddress checks nothing.
typedef int (*PFN_GetAvailableRam)(I_ModuleStatInfoMgr* project, const char* chip, int* working, int* normal, int one,
                                   int fullMode);

}  // namespace

// One counter for the whole process, so sub-generators of a list carry on the numbering of their
// parent. It is handed out by reference so that a caller can set it back as well as advance it.
int& C_TFTemplateGenerator720::RamOffset() {
  static int offset = 0;
  return offset;
}

// Walks up to the start position first, so a text shorter than that gives 0 and is not read past
// its end. "TG12_End" at position 2 gives 12; no digit there gives 0.
int C_TFTemplateGenerator720::ParseNumberAt(const char* text, int at) {
  int v = 0;
  if (!text) return 0;
  for (int i = 0; i < at; ++i)
    if (!text[i]) return 0;
  for (const char* p = text + at; std::isdigit(static_cast<unsigned char>(*p)); ++p) v = v * 10 + (*p - '0');
  return v;
}

// The pins are allocated here because the bit patterns in K720Value are built from m_pins. The
// synthesis library part is optional, and the CapSensor values test the pointer before they use
// it.
C_TFTemplateGenerator720::C_TFTemplateGenerator720(const char* chipName, I_ModuleStatInfoMgr* project, int listKind,
                                                   int listArgument)
    : C_TFTemplateGenerator(chipName, project, listKind, listArgument) {
  m_pins.AllocatePins(1, 1, 0, 1);
  if (auto* lib = Part<I_SynthLibConfigInfoMgr>(project, kPartSynthLibConfig)) m_pSynthLib = lib;
}

// The new generator works on the same chip and project but allocates its own pins and starts with
// its own open-list state. The result is null when memory runs out.
C_TemplateGenerator* C_TFTemplateGenerator720::CreateSubGenerator(int listId, int listArgument) {
  return new (std::nothrow) C_TFTemplateGenerator720(m_chipName.GetString(), m_pProject, listId, listArgument);
}

int C_TFTemplateGenerator720::Triggers() { return Info() ? Info()->GetDirectTriggerNum() : 0; }
int C_TFTemplateGenerator720::KeyInputs() { return Info() ? Info()->GetKeyMatrixInputPinNum() : 0; }
int C_TFTemplateGenerator720::KeyOutputs() { return Info() ? Info()->GetKeyMatrixOutputPinNum() : 0; }

// Recognises the start and end markers of the table's lists and keeps track of the open one in
// m_open720. A start reports kind 1 and the id; the count is worked out at the end marker,
// reported as kind 2. Each output pointer may be null.
bool C_TFTemplateGenerator720::OnListMarker(const char* name, int* kind, int* count, int* listId) {
  for (const ListRow& r : kLists) {
    if (!IsName(name, r, "_Start")) continue;
    // These lists don't nest: a start marker inside an open one is refused and the open list stays
    // open.
    if (m_open720) return false;
    m_open720 = r.id;
    if (kind) *kind = 1;
    if (listId) *listId = r.id;
    return true;
  }
  const ListRow* row = nullptr;
  for (const ListRow& r : kLists)
    if (IsName(name, r, "_End")) {
      row = &r;
      break;
    }
  if (!row) return C_TFTemplateGenerator::OnListMarker(name, kind, count, listId);
  // An end marker must belong to the open list; a stray or crossed one fails and changes nothing.
  if (row->id != m_open720) return false;
  m_open720 = 0;
  if (kind) *kind = 2;
  if (listId) *listId = row->id;
  // Every input crosses every output, so 4 inputs and 3 outputs make 12 keys.
  const int keys = KeyInputs() * KeyOutputs();
  int n = 0;
  switch (row->count) {
    case kTriggers: n = Triggers(); break;
    case kKeys: n = keys; break;
    // This count and m_keyPortKeyCount are computed when K720Value expands "Initial_Config", so a
    // template needs that marker ahead of its port lists.
    case kTriggerPorts: n = m_triggerPortCount; break;
    case kKeyOutputs: n = KeyOutputs(); break;
    case kKeyPortKeys: n = m_keyPortKeyCount; break;
    case kZero: n = 0; break;
    // The scan status is shared by triggers and keys, so it is defined once if the project has
    // either of them.
    case kScanStatus: n = keys + Triggers() != 0 ? 1 : 0; break;
    case kTriggerChange: n = Triggers() != 0 ? 1 : 0; break;
    case kKeyChange: n = keys != 0 ? 1 : 0; break;
  }
  if (count) *count = n < 0 ? 0 : n;
  return true;
}

// While a table list is open only its own end marker closes it; other end markers aren't passed to
// the base class and count as content of the list.
bool C_TFTemplateGenerator720::IsListEnd(const char* name) {
  if (const ListRow* r = m_open720 ? RowOf(m_open720) : nullptr) return IsName(name, *r, "_End");
  return C_TFTemplateGenerator::IsListEnd(name);
}

// Fields 1 to 3 of the marker are the feature, the text when it is on and the text when it is off.
// An unknown feature returns false and leaves value untouched. Without project information the
// flags are 0, so the "off" text is chosen.
bool C_TFTemplateGenerator720::GetConditionalValue(const char* marker, C_CUString& value) {
  C_CUString feature = GetField(marker, 1, ','), on = GetField(marker, 2, ','), off = GetField(marker, 3, ',');
  const int flag = Info() ? Info()->GetOptionalFunctionFlag() : 0;
  const char* f = feature.GetString();
  bool state;
  if (Is(f, "IRIRQ")) state = flag & 0x1000;
  else if (Is(f, "MultiTimer")) state = flag & 0x4000;
  else if (Is(f, "Synchronizer")) state = flag & 0x8000;
  else return false;
  value = state ? on : off;
  return true;
}

// Both lookups answer 1 for a value, 0 for a known name that has no value here, and a negative
// number for a name they don't know. Only the last goes on to the next lookup, so a 0 isn't hidden
// by a later one.
bool C_TFTemplateGenerator720::GetValue(const char* name, C_CUString& value) {
  int r = K720Value(name, value);
  if (r >= 0) return r == 1;
  r = ScanValue(name, value);
  if (r >= 0) return r == 1;
  return C_TFTemplateGenerator::GetValue(name, value);
}

// Asks the chip family's RAM-variable generator for the free RAM and formats both counts. Returns
// 0 when the library can't be loaded, which GetValue passes on as a failure.
int C_TFTemplateGenerator720::WorkingRamCount(C_CUString& value) {
  std::string module;
  if (I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString())) {
    // An item that answers to both families is treated as Q720, because that test comes first.
    if (item->IsA("Q720")) module = "GenRamVarQ720H.dll";
    else if (item->IsA("K720")) module = "GenRamVar720.dll";
  }
  // Loaded once per process and kept, as the generator's export is asked again by every template.
  static std::map<std::string, HMODULE> loaded;
  HMODULE h = nullptr;
  auto it = loaded.find(module);
  if (it != loaded.end()) {
    h = it->second;
  } else {
    std::string path = GetModuleDirectory(1).GetString() + module;
    h = LoadLibraryWithMessage(path.c_str(), "Synthesis Library Wizard", nullptr, 1);
    // A failed load isn't remembered, so the next request tries again.
    if (!h) return 0;
    loaded[module] = h;
  }
  int working = 0, normal = 0;
  auto get = reinterpret_cast<PFN_GetAvailableRam>(
      GetProcAddressWithMessage(h, "GetAvailableRam", "Synthesis Library Wizard", nullptr, 1));
  if (get) get(m_pProject, m_chipName.GetString(), &working, &normal, 1, m_fullMode);
  C_CUString w, n;
  // A positive count becomes a range counted from 0: 32 gives "WR0 ~ WR31". Zero or less is
  // printed as the plain number, since there is no last register to name.
  if (working > 0) w.Format("WR0 ~ WR%d", working - 1);
  else w.Format("%d", working);
  if (normal > 0) n.Format("R0 ~ R%d", normal - 1);
  else n.Format("%d", normal);
  // The value spans two lines. The template supplies the comment sign and label of the first, so
  // the second has to bring its own.
  value.Format("%s\n; Available Normal RAM: %s", w.GetString(), n.GetString());
  return 1;
}

// Returns 1 when value is set, 0 when the name is known but its argument or data doesn't allow a
// value, and -1 when the name isn't handled here, so that GetValue asks ScanValue next. Where a
// pattern builder is called only for its byte, text merely takes the unwanted string.
int C_TFTemplateGenerator720::K720Value(const char* name, C_CUString& value) {
  I_KestrulInfoMgr2* info = Info();
  const int loop = GetLoopIndex();
  const int port = GetMarkerArgument();
  const int T = Triggers(), I = KeyInputs(), O = KeyOutputs(), K = I * O;
  BYTE b = 0;
  C_CUString text;

  // Emits just a line break, but its real work is to set the two counts that OnListMarker and
  // DEFINE_TG_KEY read later.
  if (Is(name, "Initial_Config")) {
    m_triggerPortCount = 0;
    int keyPorts = 0;
    for (int k = 0; k <= 5; ++k) {
      // Cleared before each call so that a port without matching pins can't be counted from the
      // previous port's bits.
      b = 0;
      m_pins.BuildTriggerBitPattern(k, &b, text, 0, 1);
      if (b) ++m_triggerPortCount;
      b = 0;
      m_pins.BuildKeyInputBitPattern(k, &b, text, 0);
      if (b) ++keyPorts;
    }
    // One entry per pair of key input port and key output: inputs spread over 2 ports with 3
    // outputs give 6.
    m_keyPortKeyCount = keyPorts * O;
    value.str() += "\n";
    return 1;
  }
  if (Is(name, "KYx_OUT_DIRECTION")) {
    if (port < 0) return 0;
    m_pins.BuildKeyOutputBitPattern(port, &b, value, 1, 0, 0);
    value.str() += "B";
    return 1;
  }
  if (Is(name, "OUTx_DIRECTION")) {
    if (port < 0) return 0;
    I_ChipPortList* list = m_pIo ? m_pIo->GetOutputPorts() : nullptr;
    I_ChipPortRange* entry = list ? list->GetAt(port) : nullptr;
    // A port that the chip doesn't list gets the pattern with no output pin.
    if (!entry) return value.Assign("11111111B"), 1;
    const std::string entryName = entry->GetName() ? entry->GetName() : "";
    int bits = 0;
    const int outputs = info ? info->GetOutputPinNum() : 0;
    for (int k = 0; k < outputs; ++k) {
      C_CUString portName;
      int bit = -1;
      m_pins.GetOutputOrMeterPinName(k, portName, &bit);
      // Outputs are matched to the port by name, and bits outside 0 to 7 are dropped because the
      // pattern is one byte.
      if (!portName.IsEmpty() && entryName == portName.GetString() && bit >= 0 && bit < 8) bits |= 1 << bit;
    }
    // Output pins are the 0 bits: outputs on bits 0 and 2 give 0x05, inverted to 0xFA.
    value.Assign(FormatBinaryText(static_cast<unsigned>(~bits) & 0xFF, 8));
    return 1;
  }
  if (Is(name, "DEFINE_TG_KEY")) return value.Assign(m_triggerPortCount > 0 || m_keyPortKeyCount > 0 ? "1" : "0"), 1;
  if (Is(name, "TG_DEBUNCE_TIME") || Is(name, "KY_DEBUNCE_TIME")) {
    const bool key = Is(name, "KY_DEBUNCE_TIME");
    int ns = 0;
    if (info) {
      if (key) info->GetKeyMatrixDebounceTime(0, &ns);
      else info->GetDirectTriggerDebounceTime(0, &ns);
    }
    const double clock = info ? info->GetSystemClockFrequency() : 0;
    // Clock times nanoseconds over 1e9 is the number of clock cycles, which is then rounded to
    // units of 16384. At 4 MHz, 10 ms is 40000 cycles, or 2.44 units, giving 2.
    int count = static_cast<int>(clock * ns / 1e9 / 16384 + 0.5);
    if (!key && ns == 0) count = 0;
    // Keys never get a count of 0, while triggers may: at 4 MHz, 1 ms rounds to 0 units and
    // becomes 1 for keys.
    if (key && (ns == 0 || count == 0)) count = 1;
    value.Format("%d", count);
    return 1;
  }
  if (Is(name, "KY_PORT_IN_PIN_NUM")) return value.Format("%d", I), 1;
  if (Is(name, "KY_PORT_OUT_PIN_NUM")) return value.Format("%d", O), 1;
  // Each expansion uses up one offset, so the order of the markers in the template decides the RAM
  // layout.
  if (Is(name, "RamOffset")) return value.Format("%d", RamOffset()++), 1;
  if (Is(name, "Count")) return value.Format("%d", loop), 1;
  if (Is(name, "KSCount")) return value.Format("%d", loop + 1), 1;
  if (Is(name, "ResetKyPortOut")) {
    if (O > 0) value.Format("\tResetKyPortOut %d", O - 1);
    else value.Assign(" ");
    return 1;
  }
  if (Is(name, "KY_PORT_OUT_NAME")) {
    C_CUString in, out;
    m_pins.GetUserKeyPins(loop * I, in, out, nullptr, nullptr, nullptr);
    value.Assign(out.str().substr(0, 3).c_str());
    return 1;
  }
  if (Is(name, "KY_PIN_MASK_OUT")) {
    m_pins.BuildKeyOutputPortPattern(loop, &b, value, 0);
    return 1;
  }
  if (Is(name, "KY_PORT_OUT_PIN")) {
    m_pins.BuildKeyOutputPinPattern(loop, &b, text);
    // Inverted so that the selected pin is the only 0 bit: 0x04 becomes "FBH".
    value.Format("%XH", static_cast<unsigned>(b ^ 0xFF));
    return 1;
  }
  if (Is(name, "KY_PORT_OUT_PIN_IDX")) return value.Format("%d", loop), 1;
  if (Is(name, "WorkingRAMCount")) return WorkingRamCount(value);
  if (Is(name, "OutputPinMapping")) {
    value.Clear();
    // Without project information the count is 0, so the loop that uses info is never entered.
    const int outputs = info ? info->GetOutputPinNum() : 0;
    for (int i = 0; i < outputs; ++i) {
      int first = 0, p = 0, pin = 0;
      info->GetUserDefinedOutputPinInfoWithKeyOrder(i, &first, &p, &pin);
      C_CUString line;
      line.Format("; %s%d = %s, %d\n", m_pIo ? m_pIo->GetOutputNamePrefix() : "", i + 1,
                  UserPinName(p, pin).GetString(), first == 1 ? 0 : 1);
      value.str() += line.GetString();
    }
    return 1;
  }
  if (Is(name, "PORT_INIT")) {
    if (port < 0 || !info) return 0;
    BYTE a = 0;
    m_pins.BuildOutputBitPattern(port, &a, text, 0, 0, 0);
    int sum = 0;
    for (int i = 0; i < info->GetOutputPinNum(); ++i) {
      int first = 0, p = 0, pin = 0;
      if (info->GetUserDefinedOutputPinInfoWithKeyOrder(i, &first, &p, &pin) && p == port && first == 0 && pin >= 0 &&
          pin < 8)
        sum += 1 << pin;
    }
    // Keeps the port's output pins whose first value is 0 and forces the upper four bits to 1, as
    // LowNibbleText prints them. With a = 0x07 and sum = 0x05 the result is F5H and 11110101B.
    const int f = (a & sum) | 0xF0;
    value.Format("%XH                        ; %sB", f, LowNibbleText(f).c_str());
    return 1;
  }
  // One item is written alone and several as a range: 1 trigger and 6 keys give "ENABLE
  // in_F={TG1F,KEY1F~KEY6F}". With neither, the value is empty but still counts as found.
  if (Is(name, "DefineInLabel_F") || Is(name, "DefineInLabel_R")) {
    const char e = Is(name, "DefineInLabel_F") ? 'F' : 'R';
    value.Clear();
    std::string tg, key;
    C_CUString part;
    if (T == 1) tg = std::string("TG1") + e;
    else if (T > 1) part.Format("TG1%c~TG%d%c", e, T, e), tg = part.GetString();
    if (K == 1) key = std::string("KEY1") + e;
    else if (K > 1) part.Format("KEY1%c~KEY%d%c", e, K, e), key = part.GetString();
    std::string all = tg;
    if (!tg.empty() && !key.empty()) all += ",";
    all += key;
    if (!all.empty()) value.Assign((std::string("ENABLE in_") + e + "={" + all + "}").c_str());
    return 1;
  }
  if (Is(name, "EnableInLabel")) {
    value.Clear();
    if (T > 0 || K > 0)
      value.Assign("LD EN, in_F ;Please use \"LD EN,in_F+in_R\" if you want enable both \"FALL\" and \"RELEASE\".");
    return 1;
  }
  if (Is(name, "NON_USED_DIRECTION")) {
    if (port < 0) return 0;
    BYTE in = 0, out = 0, tg = 0, o = 0;
    m_pins.BuildKeyInputBitPattern(port, &in, text, 0);
    m_pins.BuildKeyOutputBitPattern(port, &out, text, 0, 0, 0);
    m_pins.BuildTriggerBitPattern(port, &tg, text, 0, 1);
    m_pins.BuildOutputBitPattern(port, &o, text, 0, 0, 0);
    // Pins in any use become 1, so the 0 bits in the lower half are the unused ones: in = 0x01 and
    // out = 0x02 give "11110011B".
    const int f = in | out | tg | o | 0xF0;
    value.Assign((LowNibbleText(f) + "B").c_str());
    return 1;
  }
  if (Is(name, "CapSensorNum")) return value.Format("%d", m_pSynthLib ? m_pSynthLib->CountTouchKeys(0) : 0), 1;
  if (Is(name, "CapSensorBp32Loc")) {
    unsigned mask = 0;
    // Bit l stands for touch key l, set when its threshold is above 0: keys 0 and 3 give "9H".
    // Without the library part the mask stays 0.
    for (int l = 0; l < 24 && m_pSynthLib; ++l)
      if (m_pSynthLib->GetTouchKeyThreshold(l, 0) > 0) mask |= 1u << l;
    value.Format("%XH", mask);
    return 1;
  }
  if (Is(name, "CapSensorKeyTh")) {
    // The argument counts only keys with a threshold above 0, not key positions. For thresholds 0,
    // 5, 0, 7 argument 1 skips the 5 and gives 7; k then drops to -1 and ends the loop. An
    // argument beyond the last such key gives 0.
    int k = port, threshold = 0;
    for (int l = 0; l < 24 && m_pSynthLib && k >= 0; ++l) {
      int t = m_pSynthLib->GetTouchKeyThreshold(l, 0);
      if (t <= 0) continue;
      if (k-- == 0) threshold = t;
    }
    value.Format("%d", threshold);
    return 1;
  }
  return -1;
}
