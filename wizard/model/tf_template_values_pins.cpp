// Template values of pins, ports and RAM: counts, key-scan tables, bit patterns, pin names of the
// current list item and the RAM location tables.
#include <strings.h>

#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/tf_template_generator.h"

namespace {

bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Writes the highest bit first, so 0x05 becomes 00000101, or 00000101B with the suffix. Any
// earlier text in value is dropped.
void Bits(C_CUString& value, unsigned byte, bool withB) {
  value.Clear();
  for (int i = 7; i >= 0; --i) value.str().push_back((byte >> i) & 1 ? '1' : '0');
  if (withB) value.str().push_back('B');
}

}  // namespace

C_CUString C_TFTemplateGenerator::UserPinName(int port, int pin) {
  C_CUString text;
  m_pins.GetPortName(port, pin, text);
  return text;
}

// Turns the loop index within the current list into the running pin number that the pin model's
// single-pin calls expect. Lists that do not run over single pins return false and leave n unset.
bool C_TFTemplateGenerator::SinglePinOrdinal(int& n) {
  int loop = GetLoopIndex();
  switch (m_listKind) {
    case kListTriggerWithModeX:
    case kListKeyInputSinglePin:
    case kListKeyOutputSinglePin: n = loop; return true;
    // Pins on the key output ports are numbered after those on the key input ports. With 5 on the
    // input ports, loop 0 gives 5.
    case kListTriggerWithModeY: n = m_pins.CountTriggerPinsInKeyInputPorts(1) + loop; return true;
    case kListTriggerWithMode:
      n = loop;
      // Adds the pins of the ports before this one. With 8 on port 0, 4 on port 1 and list
      // argument 2, loop 1 gives 13. The port comes from the list argument, not from the marker.
      for (int p = 0; p < m_listArgument; ++p) n += m_pins.CountTriggerPinsOfPort(p, 1);
      return true;
    default: return false;
  }
}

// A chain of name tests in which the first match answers. List-dependent names go by m_listKind,
// the list this generator was created for, and not by m_openList, which tracks markers being read.
int C_TFTemplateGenerator::GetPinValue(const char* name, C_CUString& value) {
  I_KestrulInfoMgr2* info = Info();
  int loop = GetLoopIndex();
  int arg = GetMarkerArgument();
  // Returns 1 so that a number can be formatted and reported as answered in one return statement.
  auto number = [&](int v) {
    value.Format("%d", v);
    return 1;
  };
  I_LumetraPinMapInfoMgr* light = Part<I_LumetraPinMapInfoMgr>(m_pProject, kPartLumetraPinMap);

  if (Is(name, "ChipItemName")) return value.Assign(m_chipName.GetString()), 1;
  if (Is(name, "Ext32MBit")) return value.Assign("0"), 1;  // the project model keeps no 32-Mbit setting
  if (Is(name, "LibUsedRamCrossStack")) {
    // For chips outside the group the name counts as answered, and value keeps whatever the caller
    // passed in.
    if (!IsK745Group()) return 1;
    I_ChipLibraryInfo* lib = m_pIo ? m_pIo->GetProjectLibrary(m_pProject) : nullptr;
    if (!lib) return 0;
    // The limit is inclusive at 512: a library using 511 bytes gives 0, one using 512 gives 1.
    return value.Assign(lib->GetRamSize() > 511 ? "1" : "0"), 1;
  }
  if (Is(name, "LMTStackSize")) return number(light ? light->GetUsedStackSize() : 0);
  if (Is(name, "LMTRAMSize")) return number(light ? light->GetUsedRAMSize() : 0);
  // Names above this line are answered without project information. Every name below needs it, and
  // returning -1 rather than 0 lets GetValue go on to the timing values.
  if (!info) return -1;
  if (Is(name, "FuncCallRamNum")) return number(3 * info->GetUserFunctionCallLevel());
  if (Is(name, "KeyMatrixInputPortName") || Is(name, "KeyMatrixOutputPortName")) {
    I_ChipPortList* l = m_pIo ? (Is(name, "KeyMatrixInputPortName") ? m_pIo->GetKeyInputPorts() : m_pIo->GetKeyOutputPorts())
                              : nullptr;
    // Only the first port of the list supplies the name. A missing list or port still counts as
    // answered, with an empty text.
    I_ChipPortRange* r = l ? l->GetAt(0) : nullptr;
    return value.Assign(r ? r->GetName() : ""), 1;
  }
  if (Is(name, "SIMSupport")) return value.Assign(info->GetEnableSIM() == 1 ? "Enable" : "Disable"), 1;
  if (Is(name, "KeyMatrixInputPinNum")) return number(info->GetKeyMatrixInputPinNum());
  if (Is(name, "KeyMatrixOutputPinNum")) return number(info->GetKeyMatrixOutputPinNum());
  if (Is(name, "ADCPinNum")) return number(info->GetADCPinNum());
  if (Is(name, "DirectTriggerNum")) return number(info->GetDirectTriggerNum());
  if (Is(name, "ModePinNum")) return number(info->GetModePinNum());
  if (Is(name, "EventNum")) return number(info->GetEventNum());
  if (Is(name, "InstrumentNum")) return number(info->GetInstrumentNum());
  if (Is(name, "OutputPinNum")) return number(info->GetOutputPinNum());
  if (Is(name, "VolumeMeterPinNum")) return number(static_cast<int>(info->GetVolumeMeterPinNum()));
  if (Is(name, "DefaultSampleRate")) return number(info->GetDefaultSampleRate());
  if (Is(name, "KeyMatrixInputPortNum")) return number(m_pins.CountKeyInputPorts());
  if (Is(name, "KeyMatrixOutputPortNum")) return number(m_pins.CountKeyOutputPorts());
  if (Is(name, "ADCConversionRate")) {
    int v = 0;
    const char* t = info->GetADCConversionRate(0, &v);
    value.Assign(t);
    // The fallback text needs both an empty text and a zero number; an empty text with a nonzero
    // number stays empty.
    if (value.IsEmpty() && v == 0) value.Assign("Unknow");
    return 1;
  }
  if (Is(name, "DirectTriggerWithModePinNum")) return number(m_pins.CountTriggerPinsOfPort(arg, 1));
  if (Is(name, "DirectTriggerXNum")) return number(m_pins.CountTriggerPinsInKeyInputPorts(0));
  if (Is(name, "DirectTriggerWithModePinXNum")) return number(m_pins.CountTriggerPinsInKeyInputPorts(1));
  if (Is(name, "DirectTriggerYNum")) return number(m_pins.CountTriggerPinsInKeyOutputPorts(0));
  if (Is(name, "DirectTriggerWithModePinYNum")) return number(m_pins.CountTriggerPinsInKeyOutputPorts(1));
  if (Is(name, "StackRAMSize")) return number(m_pins.GetStackRam(1));
  if (Is(name, "KeyMatrixDebounceTime")) {
    int v = 0;
    // Outside a key matrix list the loop index does not count keys, so key 0 stands for the
    // matrix. The direct trigger time below follows the same pattern.
    return value.Assign(info->GetKeyMatrixDebounceTime(InList(kListKeyMatrix) ? loop : 0, &v)), 1;
  }
  if (Is(name, "DirectTriggerDebounceTime")) {
    int v = 0;
    return value.Assign(info->GetDirectTriggerDebounceTime(InList(kListDirectTrigger) ? loop : 0, &v)), 1;
  }
  if (Is(name, "ModePinDebounceTime")) {
    int v = 0;
    return value.Assign(info->GetModePinDebounceTime(&v)), 1;
  }
  if (Is(name, "VolumeMeterMapping")) {
    value.Format("V%lu", info->GetVolumeMeterVolumeLevel(InList(kListVolumeMeter) ? loop : 0));
    return 1;
  }
  if (Is(name, "RandomNum")) return number(info->GetRandomRangeCount());
  if (Is(name, "Count")) return number(loop + 1);
  if (Is(name, "ZeroBasedCount")) {
    int n = loop;
    // In the list of one bank's free RAM the number is offset to the bank's first free byte: with
    // freeFirst 32, loop 3 gives 35. With a negative list argument the plain loop index is used.
    if (InList(kListAvailableRam) && m_listArgument >= 0) {
      int bank = 0, first = 0, last = 0, freeFirst = 0, freeLast = -1;
      m_pins.GetRamRange(m_listArgument, &bank, &first, &last, &freeFirst, &freeLast);
      n += freeFirst;
    }
    return number(n);
  }
  if (Is(name, "RandomLowerBound") || Is(name, "RandomUpperBound")) {
    int lower = 0, upper = 0;
    // The loop index picks the range; when the project has none at that index the marker fails
    // instead of printing zeros.
    if (!info->GetRandomRange(loop, &lower, &upper)) return 0;
    return number(Is(name, "RandomLowerBound") ? lower : upper);
  }
  if (Is(name, "DefaultVolume") || Is(name, "DefaultLeftVolume") || Is(name, "DefaultRightVolume")) {
    int left = 0, right = 0;
    info->GetDefaultVolume(&left, &right);
    // DefaultVolume and DefaultLeftVolume both give the left channel.
    return number(Is(name, "DefaultRightVolume") ? right : left);
  }
  // The number of keys on the output lines before this one: with 4 inputs, loop 2 gives 8.
  if (Is(name, "KeyCountValue")) return number(info->GetKeyMatrixInputPinNum() * loop);
  if (Is(name, "MaxRAMCount")) return number(m_pins.GetFreeRam(-1, 1) - 1);

  // Key-scan tables of the pin model.
  if (Is(name, "T_MXOUT_PORT_ALL")) return m_pins.WriteKeyOutputRegisterTable(value), 1;
  if (Is(name, "T_MXIN_PORT_ALL")) return m_pins.WriteKeyInputRegisterTable(value), 1;
  if (Is(name, "T_MXOUT_PORT_L") || Is(name, "T_MXOUT_PORT")) return m_pins.WriteKeyOutputPatternTable(value, 1), 1;
  if (Is(name, "T_MXOUT_PORT_H")) return m_pins.WriteKeyOutputPatternTable(value, 0), 1;
  if (Is(name, "T_MXIN_PORT_H")) return m_pins.WriteKeyInputPatternTable(value, 0), 1;
  if (Is(name, "T_MXIN_PORT_END_INDEX")) return m_pins.WriteKeyInputEndIndexTable(value), 1;
  if (Is(name, "T_MXIN_PORT_INDEX")) return m_pins.WriteKeyInputStartIndexTable(value), 1;
  if (Is(name, "T_MXIN_COLUMN_PORT_OFFSET")) return m_pins.WriteKeyInputColumnPortTable(value), 1;
  if (Is(name, "T_MXIN_COLUMN_INDEX")) return m_pins.WriteKeyInputColumnIndexTable(value), 1;
  if (Is(name, "KeyMatrixMapping") || Is(name, "ADCPinMapping") || Is(name, "ModePinMapping") ||
      Is(name, "DirectTriggerMapping") || Is(name, "VolumeMeterPinMapping") || Is(name, "OutputPinMapping"))
    return CommentBlock(name, value);

  // Bit patterns: the 8-digit text followed by "B".
  BYTE b = 0;
  // The builders have already written the digits into value, so only the suffix is added here.
  auto withB = [&]() {
    value.str().push_back('B');
    return 1;
  };
  // The six names share one shape: a port taken from the marker argument, a pin kind that picks
  // the builder, and a compact flag handed through to it.
  struct PortPattern {
    const char* name;
    int kind;  // 0 mode, 1 trigger with modes, 2 key input
    int compact;
  } portPatterns[] = {{"ModePinBitPattern", 0, 0},      {"ModePinCompactBitPattern", 0, 1},
                      {"DirectTriggerBitPattern", 1, 0}, {"DirectTriggerCompactBitPattern", 1, 1},
                      {"KeyMatrixInputBitPattern", 2, 0}, {"KeyMatrixCompactInputBitPattern", 2, 1}};
  for (const PortPattern& p : portPatterns) {
    if (!Is(name, p.name)) continue;
    // These patterns belong to one port, so a marker without a port argument fails the run.
    if (arg < 0) return 0;
    if (p.kind == 0) m_pins.BuildModeBitPattern(arg, &b, value, p.compact);
    if (p.kind == 1) m_pins.BuildTriggerBitPattern(arg, &b, value, p.compact, 1);
    if (p.kind == 2) m_pins.BuildKeyInputBitPattern(arg, &b, value, p.compact);
    return withB();
  }
  // The X and Y names take their ports from the key input and key output ports, so they need no
  // port argument, unlike the patterns above.
  if (Is(name, "ModePinBitPatternX")) return m_pins.BuildModeBitPatternOfKeyInputPort(&b, value, 0), withB();
  if (Is(name, "ModePinCompactBitPatternX")) return m_pins.BuildModeBitPatternOfKeyInputPort(&b, value, 1), withB();
  if (Is(name, "ModePinBitPatternY")) return m_pins.BuildModeBitPatternOfKeyOutputPort(&b, value, 0), withB();
  if (Is(name, "ModePinCompactBitPatternY")) return m_pins.BuildModeBitPatternOfKeyOutputPort(&b, value, 1), withB();
  if (Is(name, "ModePinBitPatternLow")) {
    if (arg < 0) return 0;
    m_pins.BuildModeBitPattern(arg, &b, value, 0);
    // The text from the builder is replaced, since the complement is made from the byte: 00000101
    // becomes 11111010B. The cast drops the upper bits that ~ sets after promotion to int.
    Bits(value, static_cast<BYTE>(~b), true);
    return 1;
  }
  if (Is(name, "DirectTriggerBitPatternX")) return m_pins.BuildTriggerBitPatternOfKeyInputPort(&b, value, 0, 1), withB();
  if (Is(name, "DirectTriggerCompactBitPatternX"))
    return m_pins.BuildTriggerBitPatternOfKeyInputPort(&b, value, 1, 1), withB();
  if (Is(name, "DirectTriggerBitPatternY")) return m_pins.BuildTriggerBitPatternOfKeyOutputPort(&b, value, 0, 1), withB();
  if (Is(name, "DirectTriggerCompactBitPatternY"))
    return m_pins.BuildTriggerBitPatternOfKeyOutputPort(&b, value, 1, 1), withB();
  if (Is(name, "KeyMatrixOutputBitPattern")) return m_pins.BuildKeyOutputBitPattern(arg, &b, value, 1, 0, 0), withB();
  if (Is(name, "KeyMatrixOutputBitPatternHigh")) return m_pins.BuildKeyOutputBitPattern(arg, &b, value, 0, 0, 0), withB();
  if (Is(name, "KeyMatrixCompactOutputBitPattern")) return m_pins.BuildKeyOutputBitPattern(arg, &b, value, 1, 1, 0), withB();
  if (Is(name, "KeyMatrixCompactOutputBitPatternBP0"))
    return m_pins.BuildKeyOutputBitPattern(arg, &b, value, 1, 1, 1), withB();
  if (Is(name, "OutputCompactBitPattern")) return m_pins.BuildOutputBitPattern(arg, &b, value, 1, 1, 0), withB();
  if (Is(name, "OutputCompactBitPatternBP0")) return m_pins.BuildOutputBitPattern(arg, &b, value, 1, 1, 1), withB();
  if (Is(name, "VolumeMeterCompactBitPattern")) return m_pins.BuildVolumeMeterBitPattern(arg, &b, value, 1, 1, 0), withB();
  if (Is(name, "PortPinPattern") || Is(name, "PortPinPatternHigh")) {
    // The loop index is a key output number only inside this list; in any other list the marker
    // fails.
    if (!InList(kListKeyOutputSinglePin)) return 0;
    m_pins.BuildKeyOutputPortPattern(loop, &b, value, Is(name, "PortPinPatternHigh") ? 1 : 0);
    return withB();
  }
  if (Is(name, "PortAddressOffset")) {
    if (!InList(kListKeyOutputSinglePin)) return 0;
    return number(m_pins.GetKeyOutputRegister(loop));
  }
  // Combines two patterns of the same port: the one for the wanted level and the one for level 7,
  // which serves as a mask. Outside a level list the wanted level is 0. The result carries no B
  // suffix.
  if (Is(name, "VolumeMeterMappingOnPort")) {
    if (arg < 0) return 0;
    int level = InList(kListVolumeMeterLevel) ? loop : 0;
    BYTE a = 0, seven = 0;
    m_pins.BuildVolumeMeterLevelPattern(arg, level, &a, value);
    // An empty text means there is no pattern for this level, and clearing the byte makes the
    // masked result 00000000 as well.
    if (value.IsEmpty()) {
      value.Assign("00000000");
      a = 0;
    }
    C_CUString unused;
    m_pins.BuildVolumeMeterLevelPattern(arg, 7, &seven, unused);
    // When the LEDs light on 0, the level 7 pattern is inverted before masking. A level pattern of
    // 11111000 with a level 7 pattern of 11110000 then gives 11111000 & 00001111 = 00001000.
    if (info->GetVolumeMeterLEDOnValue() == 0) seven = static_cast<BYTE>(~seven);
    Bits(value, a & seven, false);
    return 1;
  }
  if (Is(name, "SinglePinBitPattern") || Is(name, "ModePinSinglePinBitPattern") ||
      Is(name, "ModePinCompactSinglePinBitPatternHigh")) {
    int n = 0;
    if (!SinglePinOrdinal(n)) return 0;
    int high = Is(name, "ModePinCompactSinglePinBitPatternHigh") ? 1 : 0;
    // The list decides what n counts: key inputs, key outputs, or trigger and mode pins together.
    // The builder has to match, since the same n means a different pin in each.
    if (InList(kListKeyInputSinglePin))
      m_pins.BuildKeyInputPinPattern(n, &b, value);
    else if (InList(kListKeyOutputSinglePin))
      m_pins.BuildKeyOutputPinPattern(n, &b, value);
    else
      m_pins.BuildSingleTriggerPattern(n, &b, value, high, high, 1);
    value.str().push_back('B');
    // The two mode names must show mode pins only. When pin n is a trigger instead, the pattern is
    // replaced by a neutral one: all ones for the high form, all zeros otherwise.
    if (!Is(name, "SinglePinBitPattern")) {
      C_CUString port;
      int bit = 0, isMode = 0, t = 0, md = 0;
      m_pins.FindTriggerPin(n, port, &bit, 1, &isMode, &t, &md);
      if (!isMode) value.Assign(high ? "11111111B" : "00000000B");
    }
    return 1;
  }

  // Pin and port names of the current list item.
  if (Is(name, "PinCount")) {
    if (InList(kListTriggerWithModeX)) return number(loop + 1);
    // Continues the numbering of the X list, counting from 1: after 5 pins there, the first pin of
    // the Y list is 6.
    if (InList(kListTriggerWithModeY)) return number(m_pins.CountTriggerPinsInKeyInputPorts(1) + loop + 1);
    return 0;
  }
  if (Is(name, "PinName") || Is(name, "PinNameFalling") || Is(name, "PinNameRising")) {
    const char* suffix = Is(name, "PinNameFalling") ? "F" : Is(name, "PinNameRising") ? "R" : "";
    if (InList(kListKeyMatrix)) {
      value.Format("KEY%d%s", m_pins.GetKeyNumber(loop, nullptr), suffix);
      return 1;
    }
    if (InList(kListTriggerWithMode)) {
      // Results of 256 and above mark a mode pin, with its number in the low byte: 258 gives
      // MODE2, while 3 gives TG3. Mode pins take no falling or rising suffix.
      int n = m_pins.GetTriggerOrModeNumber(loop, nullptr);
      if (n >= 256)
        value.Format("MODE%d", n & 255);
      else
        value.Format("TG%d%s", n, suffix);
      return 1;
    }
    if (InList(kListTriggerWithModeX) || InList(kListTriggerWithModeY)) {
      int n = 0;
      // The result can be ignored because both lists admitted by the test above have an ordinal.
      SinglePinOrdinal(n);
      C_CUString port;
      int bit = 0, isMode = 0, t = 0, md = 0;
      m_pins.FindTriggerPin(n, port, &bit, 1, &isMode, &t, &md);
      // The prefixes come from the chip description, and the zero-based index is shown from 1.
      // Without that description only the number, and for triggers the suffix, is written.
      if (isMode)
        value.Format("%s%d", m_pIo ? m_pIo->GetModeNamePrefix() : "", md + 1);
      else
        value.Format("%s%d%s", m_pIo ? m_pIo->GetTriggerNamePrefix() : "", t + 1, suffix);
      return 1;
    }
    return 0;
  }
  if (Is(name, "DirectTriggerPortName")) {
    if (arg < 0) return 0;
    I_ChipPortList* l = m_pIo ? m_pIo->GetTriggerPorts() : nullptr;
    I_ChipPortRange* r = l ? l->GetAt(arg) : nullptr;
    return value.Assign(r ? r->GetName() : ""), 1;
  }
  if (Is(name, "PortName") || Is(name, "PinPortName")) {
    bool pin = Is(name, "PinPortName");
    if (InList(kListKeyOutputSinglePin)) {
      int key = 0, ports = 0, pins = 0;
      // Multiplying by the input count lands on the first key of this output line; with 4 inputs,
      // loop 2 asks for key 8. The high 16 bits of ports and pins hold the output side, which is
      // the part used here.
      info->GetUserDefinedKeyMatrixInfo(loop * info->GetKeyMatrixInputPinNum(), &key, &ports, &pins);
      // PortName passes pin -1 to ask for the port alone; PinPortName passes the real pin.
      value = UserPinName((ports >> 16) & 0xFFFF, pin ? (pins >> 16) & 0xFFFF : -1);
      return 1;
    }
    // PortName is answered only in the key output list above, so in every other list it fails.
    if (!pin) return 0;
    if (InList(kListTriggerWithModeX) || InList(kListTriggerWithModeY)) {
      int n = 0;
      SinglePinOrdinal(n);
      C_CUString port;
      int bit = 0, isMode = 0, t = 0, md = 0;
      m_pins.FindTriggerPin(n, port, &bit, 1, &isMode, &t, &md);
      if (isMode)
        m_pins.GetModePinName(md, value);
      else
        m_pins.GetTriggerPinNameEx(t, value, nullptr);
      return 1;
    }
    if (InList(kListKeyInputSinglePin) || InList(kListTriggerWithMode)) {
      int code = 0;
      if (InList(kListKeyInputSinglePin))
        m_pins.GetKeyNumber(loop, &code);
      else
        m_pins.GetTriggerOrModeNumber(loop, &code);
      // The code packs the port in the high 16 bits and the pin in the low 16: 0x00010003 is port
      // 1, pin 3.
      value = UserPinName((code >> 16) & 0xFFFF, code & 0xFFFF);
      return 1;
    }
    return 0;
  }

  // RAM location values.
  if (Is(name, "RAMLocationTableCount")) {
    // Chips of this group report 2 when the second bank test holds or the second RAM range has a
    // size above 0, and 1 otherwise.
    if (IsK745Group()) return number(SecondBankTest() ? 2 : (m_pins.GetSecondRamRangeSize() <= 0 ? 1 : 2));
    I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
    int n = 0;
    for (int i = 0; banks && i < banks->GetCount(); ++i) {
      I_ChipRamBank* bank = banks->GetAt(i);
      int id = 0, first = 0, last = 0, ff = 0, fl = -1;
      m_pins.GetRamRange(i, &id, &first, &last, &ff, &fl);
      // Counts the banks whose range from the pin model differs from the bank's own limits at
      // either end. Banks that match exactly add nothing.
      if (bank && (first != bank->GetFirst() || last != bank->GetLast())) ++n;
    }
    return number(n);
  }
  if (Is(name, "T_RAM_LOCATION")) {
    value.Clear();
    // Writes one table entry: a and then c, each as a low byte line and a high byte line, followed
    // by a blank line.
    auto block = [&](int a, int c) {
      C_CUString line;
      line.Format("\tDB .LOW.%d\n\tDB .HIGH.%d\n\tDB .LOW.%d\n\tDB .HIGH.%d\n\n", a, a, c, c);
      value.str() += line.str();
    };
    // The two-range form describes the space before range 0 and the gap between ranges 0 and 1. It
    // needs the same conditions under which the table count above is 2.
    if (IsK745Group() && (SecondBankTest() || m_pins.GetSecondRamRangeSize() > 0)) {
      int id = 0, f0 = 0, l0 = 0, ff = 0, fl = -1;
      m_pins.GetRamRange(0, &id, &f0, &l0, &ff, &fl);
      // The entry holds the last address before the range and the number of bytes up to it: a
      // start of 128 gives 127 and 128. A range starting at 0 has nothing before it.
      if (f0 > 0) block(f0 - 1, f0);
      int f1 = 0, l1 = 0;
      m_pins.GetRamRange(1, &id, &f1, &l1, &ff, &fl);
      // a is the last address before range 1 and c the size of the gap after range 0. With range 0
      // ending at 255 and range 1 starting at 384, a is 383 and c is 128. Adjoining ranges give 0
      // and no entry.
      int a = f1 - 1, c = a - l0;
      if (c > 0) block(a, c);
      return 1;
    }
    I_ChipRamBankList* banks = m_pIo ? m_pIo->GetRamLocationTable() : nullptr;
    for (int i = 0; banks && i < banks->GetCount(); ++i) {
      I_ChipRamBank* bank = banks->GetAt(i);
      if (!bank) continue;
      int id = 0, first = 0, last = 0, ff = 0, fl = -1;
      m_pins.GetRamRange(i, &id, &first, &last, &ff, &fl);
      // The free range is empty, which is also how the starting values 0 and -1 read. The entry
      // then covers the bank up to its last address. Bank 1 from 256 to 511 gives 511 and 256,
      // while bank 0 from 0 to 255 gives 255 and 255, as the extra 1 is added only after bank 0.
      if (fl + 1 == ff) {
        block(bank->GetLast(), bank->GetLast() - bank->GetFirst() + (i > 0 ? 1 : 0));
      } else {
        // Otherwise only the part of the bank before the range is written: a bank from 128 whose
        // range starts at 192 gives 191 and 64. A range starting with its bank adds no entry.
        int c = first - bank->GetFirst();
        if (c != 0) block(first - 1, c);
      }
    }
    return 1;
  }
  // No name matched, so GetValue may try the timing values.
  return -1;
}
