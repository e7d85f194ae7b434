// Template values of timing, options and comment blocks: debounce counts, mode-pin patterns, speaker,
// library and option values, IR values, fixed text blocks and the pin-assignment comments.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/chip_family.h"
#include "wizard/model/tf_template_generator.h"

namespace {

// Names are matched without regard to letter case. Neither pointer may be null, because strcasecmp
// reads both.
bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The text runs from bit 7 down to bit 0, so bit n sits at index 7 - n: Hot(2) is "00000100". A
// bit outside 0..7 gives all zeros.
std::string Hot(int bit) {
  std::string s(8, '0');
  if (bit >= 0 && bit < 8) s[static_cast<size_t>(7 - bit)] = '1';
  return s;
}

// The active-low counterpart of Hot: Cold(2) is "11111011", and a bit outside 0..7 gives all ones,
// that is, no pin selected.
std::string Cold(int bit) {
  std::string s(8, '1');
  if (bit >= 0 && bit < 8) s[static_cast<size_t>(7 - bit)] = '0';
  return s;
}

// Blanks from a run of 26, so a pad is never longer than 26; none for zero or fewer.
std::string Pad(int n) { return std::string(static_cast<size_t>(std::clamp(n, 0, 26)), ' '); }

// Zero and negative numbers count as one digit, since the loop divides only while ten or more is
// left.
int Digits(int v) {
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

}  // namespace

// Returns 1 when value was written, 0 when the name is known but its data or argument is not
// available, and -1 when the name is not handled here or there is no project information. On 0 and
// -1 the text in value is left as it was.
int C_TFTemplateGenerator::GetTimingValue(const char* name, C_CUString& value) {
  I_KestrulInfoMgr2* info = Info();
  if (!info) return -1;
  int loop = GetLoopIndex();
  int arg = GetMarkerArgument();
  unsigned clock = static_cast<unsigned>(info->GetSystemClockFrequency());
  // This is a reference to state that outlives the call. T_DBCKM and T_DBCDT lower it and
  // T_PRE_DEBOUNCE reads and resets it, so the order of these names in a template affects the
  // result.
  double& smallest = SmallestDebounceTime();
  // Turns nanoseconds into a count of 32768-clock periods, cut down to a whole number after adding
  // one. With a clock of 8000000 and 20000000 ns, 160000 / 32768 + 1 is 5.88, which gives 5. A
  // time of 0 gives the count 0 and also pulls the shared minimum down to 0.
  auto debounce = [&](unsigned ns) {
    double t = ns / 1e9;
    int count = ns == 0 ? 0 : static_cast<int>(clock * t / 32768.0 + 1);
    value.Format("%d", count);
    if (t < smallest) smallest = t;
    return 1;
  };
  if (Is(name, "T_DBCKM")) {
    // Outside a key-matrix list there is no meaningful loop index, so the first position is used.
    // Key numbers start at 1 while the debounce lookup starts at 0, hence the k - 1 below.
    int k = m_pins.GetKeyNumber(InList(kListKeyMatrix) ? loop : 0, nullptr);
    int ns = 0;
    info->GetKeyMatrixDebounceTime(k - 1, &ns);
    return debounce(static_cast<unsigned>(ns));
  }
  if (Is(name, "T_DBCDT")) {
    int ns = 0;
    if (InList(kListDirectTrigger)) {
      info->GetDirectTriggerDebounceTime(loop, &ns);
    } else if (InList(kListTriggerWithMode)) {
      int n = m_pins.GetTriggerOrModeNumber(loop, nullptr);
      // Trigger and mode pins come from one merged table in which triggers are numbered from 1 and
      // modes from 257. Mode pins share a single debounce time, so that call takes no index.
      if (n >= 256)
        info->GetModePinDebounceTime(&ns);
      else
        info->GetDirectTriggerDebounceTime(n - 1, &ns);
    } else {
      info->GetDirectTriggerDebounceTime(0, &ns);
    }
    return debounce(static_cast<unsigned>(ns));
  }
  if (Is(name, "T_PRE_DEBOUNCE")) {
    double m = smallest;
    // Takes three quarters of the smallest debounce time seen so far, in the same 32768-clock
    // periods. For 0.02 s at a clock of 8000000 that is 120000 / 32768 = 3.66, cut to 3, plus one
    // gives 4. The cut comes before the addition here.
    int v = m == 0 ? 0 : static_cast<int>(static_cast<uint32_t>(m * 3 * clock * 0.25 / 32768.0) + 1);
    value.Format("%d", v);
    // The minimum is used up by this read. The large start value lets the first debounce time of
    // the next group become the new minimum.
    smallest = 2147483647.0;
    return 1;
  }
  if (Is(name, "T_DT_MODE") || Is(name, "T_MODE") || Is(name, "T_MODE_COMPACT_HIGH")) {
    int code = 0;
    int e = m_pins.GetTriggerOrModeNumber(loop, &code);
    // The pin is in the low 16 bits of the code and the port in the high 16 bits.
    int p = code & 0xFFFF;
    std::string s;
    if (Is(name, "T_DT_MODE")) {
      s = Hot(p);
    } else if (Is(name, "T_MODE")) {
      // A number below 256 is a plain trigger, which has no mode bit, so its pattern is the idle
      // one: all zeros here and all ones in the active-low form below.
      s = e < 256 ? "00000000" : Hot(p);
    } else if (e < 256) {
      s = "11111111";
    } else {
      C_CUString pinName;
      m_pins.GetPortName((code >> 16) & 0xFFFF, p, pinName);
      pinName.TrimLeft(" ");
      pinName.TrimRight(" ");
      // The rules below tell ports apart by the first three characters of the name, in capitals.
      // Blanks are trimmed first because a leading one would shift those characters.
      C_CUString p3c = pinName.Left(3);
      p3c.MakeUpper();
      std::string p3 = p3c.str();
      const char* chip = m_chipName.GetString();
      static const char* const melody[] = {"K722D", "K722C", "K722L", "K728C", "K745D", "K745C", "K745J"};
      bool isMelody = false;
      for (const char* f : melody)
        if (ChipPrefix(chip, f)) isMelody = true;
      // Pins 0 and 1 keep a bit each and the higher pins share bits: 2 and 3 use bit 2, 4 and 5
      // use bit 3, 6 and 7 use bit 4. With fourToSeven, pins 4 to 7 all share bit 3, so pin 6
      // gives "11110111" instead of "11101111".
      auto bp1Rule = [&](int pin, bool fourToSeven) {
        if (pin > 7) return std::string("11111111");
        if (pin == 0) return std::string("11111110");
        if (pin == 1) return std::string("11111101");
        if (pin <= 3) return std::string("11111011");
        if (fourToSeven || pin <= 5) return std::string("11110111");
        return std::string("11101111");
      };
      // Pins of IP0 share the upper four bits in pairs: pin 5 picks entry 2, "10111111". The test
      // for pins above 7 must stay in front of the table access, which has four entries.
      auto ip0Rule = [&]() {
        if (p3 != "IP0" || p > 7) return std::string("11111111");
        static const char* const t[] = {"11101111", "11011111", "10111111", "01111111"};
        return std::string(t[p / 2]);
      };
      // The order of this chain matters: a Q722L name also begins with Q722, so it has to be
      // caught before the plain Q722 branch, whose bit places differ.
      if (isMelody) {
        s = (p3 == "BP0" || p3 == "BP1") ? bp1Rule(p, false) : Cold(p / 2);
      } else if (ChipPrefix(chip, "Q745") || ChipPrefix(chip, "Q722L")) {
        // These bit places are the ones that C_KSUserDefPinMapping::BuildBitPattern uses for mode
        // pins on the same chips, so a change to one belongs in both. Without an own I/O map, BP0
        // folds pins 0-3 into bit 4 and pins 4-7 into bit 5, while BP2 uses bits 6 and 7.
        if (p3 == "BP0" && m_pins.HasOwnIoMap())
          s = Cold(p);
        else if (p3 == "BP0" || p3 == "BP2")
          s = p > 7 ? "11111111" : p < 4 ? (p3 == "BP0" ? "11101111" : "10111111") : (p3 == "BP0" ? "11011111" : "01111111");
        else if (p3 == "BP1")
          s = bp1Rule(p, true);
        else
          s = ip0Rule();
      } else if (ChipPrefix(chip, "Q722")) {
        // Here BP0 and BP1 keep one bit per pin, and only BP2 and IP0 are folded.
        if (p3 == "BP0" || p3 == "BP1")
          s = Cold(p);
        else if (p3 == "BP2")
          s = p > 7 ? "11111111" : p < 4 ? "10111111" : "01111111";
        else
          s = ip0Rule();
      } else if (ChipPrefix(chip, "K786P")) {
        s = Cold(p);
      } else {
        s = Cold(p / 2);
      }
    }
    // The closing B makes the digits a binary literal for the assembler.
    value.Assign((s + "B").c_str());
    return 1;
  }

  I_SynthLibConfigInfoMgr* lib = Part<I_SynthLibConfigInfoMgr>(m_pProject, kPartSynthLibConfig);
  I_ChipLibraryInfo* named = m_pIo ? m_pIo->FindLibrary(info->GetSynthesisLibrary()) : nullptr;
  int flag = info->GetOptionalFunctionFlag();
  if (Is(name, "SpeakerTypeValue") || Is(name, "SpeakerTypeName")) {
    // Melody chips take the speaker type from the library configuration when there is one; in all
    // other cases it comes from the project information.
    int type = IsMelodyGroup() && lib ? lib->GetSpeakerTypeValue() : info->GetSpeakerTypeValue();
    if (Is(name, "SpeakerTypeValue"))
      value.Format("%d", type);
    else
      value.Assign(m_pIo ? m_pIo->GetSpeakerTypeName(type) : "");
    return 1;
  }
  if (Is(name, "SpeakerSwitch")) return value.Assign(lib && lib->GetSpeakerSwitch() ? "TRUE" : "FALSE"), 1;
  if (Is(name, "SynthesisLibraryName")) return value.Assign(info->GetSynthesisLibrary()), 1;
  if (Is(name, "SynthesisLibraryAliasName")) {
    if (!named) return 0;
    return value.Assign(named->GetAliasName()), 1;
  }
  if (Is(name, "SpeechChannelNum") || Is(name, "MelodyPolyphonyNum")) {
    I_ChipLibraryInfo* project = m_pIo ? m_pIo->GetProjectLibrary(m_pProject) : nullptr;
    if (!project) return 0;
    value.Format("%d", Is(name, "SpeechChannelNum") ? project->GetSpeechChannelNum() : project->GetMelodyPolyphonyNum());
    return 1;
  }
  if (Is(name, "OptionalFunctionList")) {
    value.Clear();
    for (int i = 0; m_pIo && i < m_pIo->GetOptionalFunctionCount(); ++i) {
      I_ChipOptionalFunction* f = m_pIo->GetOptionalFunction(i);
      // One common bit between the function's mask and the project flags is enough to list it; the
      // mask need not be covered completely.
      if (!f || !(f->GetMask() & static_cast<DWORD>(flag))) continue;
      C_CUString line;
      line.Format("; - %s\n", f->GetName());
      value.str() += line.str();
    }
    return 1;
  }
  if (Is(name, "OptionalFunctionFlagBit")) {
    if (arg < 0) return 0;
    // The mask keeps the shift within the width of an int, so an argument of 33 reads bit 1.
    return value.Assign((flag >> (arg & 31)) & 1 ? "1" : "0"), 1;
  }
  if (Is(name, "UserTimerType")) {
    if (arg < 0) return 0;
    const char* chip = m_chipName.GetString();
    static const char* const withIr[] = {"K722D", "K722C", "K722L", "K728C", "K745D", "K745C", "K745J", "Q745", "Q722L", "K786P"};
    bool irFamily = false;
    for (const char* f : withIr)
      if (ChipPrefix(chip, f)) irFamily = true;
    bool q722hj = ChipPrefix(chip, "Q722H") || ChipPrefix(chip, "Q722J");
    if (!irFamily && !q722hj) return 0;
    // Chips of the first list need both bit 0 and bit 8 of the flags, while Q722H and Q722J need
    // bit 0 alone. The stored timer type must also equal the marker argument, so at most one
    // argument value yields "1".
    bool on = info->GetUserTimerType() == arg && (irFamily ? (flag & 0x101) == 0x101 : (flag & 0x1) != 0);
    return value.Assign(on ? "1" : "0"), 1;
  }
  if (Is(name, "VolumeMeterPinNumOnPort")) {
    if (arg < 0) return 0;
    value.Format("%d", m_pins.CountVolumeMeterPinsOfPort(arg));
    return 1;
  }
  if (Is(name, "VolumeMeterPinLowOnPort")) {
    if (arg < 0) return 0;
    BYTE b = 0;
    C_CUString unused;
    m_pins.BuildVolumeMeterLevelPattern(arg, 7, &b, unused);
    // The pattern is built with ones for the meter pins and flipped when the LEDs light on a high
    // level, so that a zero bit marks the pins in that case.
    if (info->GetVolumeMeterLEDOnValue() == 1) b = static_cast<BYTE>(~b);
    value.Assign(FormatBinaryText(b, 8));
    return 1;
  }
  if (Is(name, "KeyMatrixDelay")) {
    // Without both inputs and outputs there is no key matrix, and the delay is a fixed 0 whatever
    // the project holds.
    if (!info->GetKeyMatrixInputPinNum() || !info->GetKeyMatrixOutputPinNum()) return value.Assign("0"), 1;
    value.Format("%d", info->GetKeyPadDetectDelay());
    return 1;
  }
  if (Is(name, "ScanDelayTime")) return value.Format("%d", info->GetScanDelayCount()), 1;
  if (Is(name, "MelodyEquationExample")) {
    value.Clear();
    // A library without melody channels gets an empty text, which still counts as handled.
    if (named && named->GetMelodyPolyphonyNum() != 0) {
      static const char* const lines[] = {
          ";---------------------------MELODY EQUATION--------------------------------------",
          ";    PLAYW  MARCH<CH=4MS,VOL=100,TPO=120>",
          ";    PLAYB  MARCH<CH=4MS,VOL=100,TPO=120>",
          ";         March is melody file name with MIDI format 0",
          ";         CH is melody channel assignment(1MS~4MS)",
          ";         VOL is volume level(0~127)",
          ";         TPO is tempo value",
          ";         if user not assign value to TPO then use the default tempo in MIDI file",
          ";--------------------------------------------------------------------------------"};
      // These lines end in CR LF, while the other text blocks of this method end in a bare LF.
      for (const char* l : lines) value.str() += std::string(l) + "\r\n";
    }
    return 1;
  }
  if (Is(name, "FULL_INSTRUMENT_DEFINITION_TABLE")) {
    value.Clear();
    // An empty table with result 1 removes the marker from the output; a result of 0 or -1 would
    // report something else to the caller.
    if (ChipPrefix(m_chipName.GetString(), "K745N") || (named && (named->GetFlags() & 2))) return 1;
    value.str() = "[Resource]\n\n";
    for (int i = 0; i <= 127; ++i) value.str() += "INS" + std::to_string(i) + ":\n";
    value.str() += "\n";
    // The drum labels cover 35 to 81, the General MIDI percussion keys; the instrument labels
    // above cover the 128 program numbers.
    for (int i = 35; i <= 81; ++i) value.str() += "DRUM" + std::to_string(i) + ":\n";
    return 1;
  }

  // IR values need the script information as part 6.
  static const char* const irNames[] = {"IRTransmitterEnable", "IRReceiverEnable", "IRDataBit",        "IRTimerType",
                                        "IRCarrierFrequencyType", "IRModulation", "IRParityMethod",   "IRProtocol_OVX",
                                        "IRProtocol_Impl",  "IRReceiverPin",      "TimerTMCValue",    "TimerTMVValue"};
  bool irName = false;
  for (const char* n : irNames)
    if (Is(name, n)) irName = true;
  // The names are checked against the list first so that an IR name without IR data returns 0,
  // while an unrelated name falls through to -1. A new IR name needs an entry in the list as well
  // as its own branch.
  if (irName) {
    if (!m_pInfo6) return 0;
    auto* ir = static_cast<C_SvIROptionsExInfoMgr*>(m_pInfo6->GetIROptionsExInfo());
    if (!ir) return 0;
    int timer = ir->GetTimerSelection(), freq = ir->GetTimerFrequency();
    bool timer2 = timer == 0x20000 || timer == 0x20001 || timer == 0x20002;
    if (Is(name, "IRTransmitterEnable")) return value.Assign(ir->IsTransmitterUsed() == 1 ? "1" : "0"), 1;
    if (Is(name, "IRReceiverEnable")) return value.Assign(ir->IsReceiverUsed() == 1 ? "1" : "0"), 1;
    if (Is(name, "IRDataBit")) return value.Format("%d", ir->GetDataBit()), 1;
    if (Is(name, "IRTimerType"))
      return value.Assign(timer == 0x10000 ? "0" : timer == 0x20000 ? "1" : "Undefined"), 1;
    if (Is(name, "IRCarrierFrequencyType")) {
      int c = ir->GetCarrierFreq();
      // A carrier outside these three values gives an empty text, not a default type.
      value.Assign(c == 19 ? "0" : c == 38 ? "1" : c == 56 ? "2" : "");
      return 1;
    }
    if (Is(name, "IRModulation")) {
      int m = ir->GetModulation();
      value.Assign(m == 1 ? "0" : m == 2 ? "1" : "");
      return 1;
    }
    if (Is(name, "IRParityMethod")) {
      // The table swaps neighbours: methods 0, 1, 2 and 3 become 1, 0, 3 and 2.
      static const char* const t[] = {"1", "0", "3", "2"};
      int p = ir->GetParityMethod();
      value.Assign(p >= 0 && p <= 3 ? t[p] : "");
      return 1;
    }
    if (Is(name, "IRProtocol_OVX")) return value.Format("%xH", ir->GetProtocolNumber()), 1;
    if (Is(name, "IRProtocol_Impl")) return value.Format("%xH", ir->GetImplementationNumber()), 1;
    if (Is(name, "IRReceiverPin")) {
      int port = 0, pin = 0;
      ir->GetRxPin(&port, &pin);
      // Written as a decimal bit mask, so pin 3 gives 8. The port is fetched only because the call
      // returns both.
      return value.Format("%d", 1 << (pin & 31)), 1;
    }
    if (Is(name, "TimerTMCValue")) {
      if (timer2) return value.Assign("0"), 1;
      value.Assign(freq == 2000 || freq == 4000 ? "5" : freq == 6000 || freq == 8000 ? "3"
                   : freq == 10000 || freq == 12000 ? "9" : "");
      return 1;
    }
    if (timer2) return value.Assign("0"), 1;
    // TimerTMVValue is the one name left at this point, so it has no test of its own. The divisor
    // follows the same frequency groups as TimerTMCValue, and both must change together. With a
    // clock of 4000000 and a frequency of 4000, 4000000 / 64 / 4000 - 1 is 14.625, which rounds to
    // 15.
    int d = freq == 2000 || freq == 4000 ? 64 : freq == 6000 || freq == 8000 ? 8 : freq == 10000 || freq == 12000 ? 4 : 1;
    // A timer frequency of 0 has no period: the count is 0 rather than a division by zero.
    int v = freq > 0 ? static_cast<int>(static_cast<double>(clock) / d / freq - 1 + 0.5) : 0;
    return value.Format("%d", v), 1;
  }
  return -1;
}

// The value is cleared before anything else, so a block with no pins, or no project information,
// is an empty text with result 1. Only an unknown name gives -1.
int C_TFTemplateGenerator::CommentBlock(const char* name, C_CUString& value) {
  I_KestrulInfoMgr2* info = Info();
  value.Clear();
  if (!info) return 1;
  // The arguments go straight to a printf-style Format, so their types must match the format;
  // strings have to be passed as character pointers.
  auto line = [&](const char* format, auto... args) {
    C_CUString l;
    l.Format(format, args...);
    value.str() += l.str();
  };
  const char* modePrefix = m_pIo ? m_pIo->GetModeNamePrefix() : "";
  auto isModePin = [&](int port, int pin) {
    for (int m = 0; m < info->GetModePinNum(); ++m) {
      int mp = 0, mb = 0;
      if (info->GetUserDefinedModePinInfo(m, &mp, &mb) && mp == port && mb == pin) return true;
    }
    return false;
  };
  if (Is(name, "ADCPinMapping")) {
    for (int i = 0; i < info->GetADCPinNum(); ++i) {
      int port = 0, pin = 0;
      info->GetUserDefinedADCPinInfo(i, &port, &pin);
      line("; ADC%d = %s\n", i + 1, UserPinName(port, pin).GetString());
    }
    return 1;
  }
  if (Is(name, "ModePinMapping")) {
    for (int i = 0; i < info->GetModePinNum(); ++i) {
      int port = 0, pin = 0;
      info->GetUserDefinedModePinInfo(i, &port, &pin);
      line("; %s%d = %s\n", modePrefix, i + 1, UserPinName(port, pin).GetString());
    }
    return 1;
  }
  if (Is(name, "OutputPinMapping")) {
    for (int i = 0; i < info->GetOutputPinNum(); ++i) {
      int port = 0, pin = 0;
      info->GetUserDefinedOutputPinInfo(i, &port, &pin);
      line("; %s%d = %s\n", m_pIo ? m_pIo->GetOutputNamePrefix() : "", i + 1, UserPinName(port, pin).GetString());
    }
    return 1;
  }
  if (Is(name, "VolumeMeterPinMapping")) {
    int outputs = info->GetOutputPinNum();
    for (int k = 1; k <= static_cast<int>(info->GetVolumeMeterPinNum()); ++k) {
      int port = 0, pin = 0;
      // Meter pins follow the ordinary outputs in the same table. With 3 outputs, meter 1 is read
      // from index 3 and printed as "VM1 (OUT4)".
      info->GetUserDefinedOutputPinInfo(outputs + k - 1, &port, &pin);
      line("; VM%d (OUT%d) = %s\n", k, outputs + k, UserPinName(port, pin).GetString());
    }
    return 1;
  }
  if (Is(name, "DirectTriggerMapping")) {
    const char* prefix = m_pIo ? m_pIo->GetTriggerNamePrefix() : "";
    for (int i = 0; i < info->GetDirectTriggerNum(); ++i) {
      int port = 0, pin = 0;
      info->GetUserDefinedDirectTriggerInfo(i, &port, &pin);
      // Pins are paired as 0-1, 2-3, 4-5 and 6-7, and pin ^ 1 is the other one of the pair. A
      // trigger on pin 4 gets the pull-up note when pin 5 of that port is a mode pin.
      if (isModePin(port, pin ^ 1))
        line("; %s%d = %s\t(External pull-up required)\n", prefix, i + 1, UserPinName(port, pin).GetString());
      else
        line("; %s%d = %s\n", prefix, i + 1, UserPinName(port, pin).GetString());
    }
    return 1;
  }
  if (!Is(name, "KeyMatrixMapping")) return -1;
  int M = info->GetKeyMatrixInputPinNum(), O = info->GetKeyMatrixOutputPinNum();
  // Leaving here also protects keys.back() below, which needs at least one key.
  if (M <= 0 || O <= 0) return 1;
  const char* prefix = m_pIo ? m_pIo->GetKeyNamePrefix() : "";
  struct Key {
    int number = 0;
    C_CUString in, out;
    int inPort = 0, inPin = 0;
  };
  std::vector<Key> keys(static_cast<size_t>(M * O));
  for (int k = 0; k < M * O; ++k) {
    int number = 0, ports = 0, pins = 0;
    // Keys are stored output by output, so the key at row r and column c has index r * M + c.
    // Ports and pins each carry the output in the high 16 bits and the input in the low 16 bits.
    info->GetUserDefinedKeyMatrixInfo(k, &number, &ports, &pins);
    Key& key = keys[static_cast<size_t>(k)];
    key.number = number;
    key.out = UserPinName((ports >> 16) & 0xFFFF, (pins >> 16) & 0xFFFF);
    key.inPort = ports & 0xFFFF;
    key.inPin = pins & 0xFFFF;
    key.in = UserPinName(key.inPort, key.inPin);
  }
  // The last output name sets the width for right alignment. A longer name in another row merely
  // gets no padding, as Pad treats negative counts as zero.
  int W = static_cast<int>(keys.back().out.GetLength());
  // Wide enough for the prefix and the largest key count: a prefix of 3 characters and 16 keys
  // need 5, which is raised to the minimum of 6.
  int C = std::max(6, static_cast<int>(std::strlen(prefix)) + Digits(M * O));
  auto cell = [&](const std::string& text) {
    std::string s = text.substr(0, static_cast<size_t>(C));
    int len = static_cast<int>(s.size());
    // Each cell is C + 1 characters wide: with C = 6 and a text of 4, one blank goes before it and
    // two after. The marker line below uses the same spacing.
    return Pad((C - len + 1) / 2) + s + Pad((C - len) / 2 + 1);
  };
  std::string& out = value.str();
  for (int r = 0; r < O; ++r) {
    const C_CUString& rowOut = keys[static_cast<size_t>(r * M)].out;
    out += ";" + Pad(W - static_cast<int>(rowOut.GetLength()) + 1) + rowOut.str() + " -";
    for (int c = 0; c < M; ++c) {
      C_CUString label;
      label.Format("%s%d", prefix, keys[static_cast<size_t>(r * M + c)].number);
      out += cell(label.str());
    }
    out += "\n";
  }
  // The first cell of a key row starts after W + 4 characters. This line reaches that column and
  // adds half a cell, which puts each bar under the middle of its key label.
  out += ";" + Pad(C / 2 + W + 3);
  for (int c = 0; c < M; ++c) out += "|" + Pad(C);
  out += "\n";
  out += ";" + Pad(W + 3);
  for (int c = 0; c < M; ++c) out += cell(keys[static_cast<size_t>(c)].in.str());
  out += "(Input)\n;\n";
  // The first M keys are enough, because they belong to the first output and name each input once.
  for (int j = 0; j < M; ++j) {
    const Key& key = keys[static_cast<size_t>(j)];
    if (isModePin(key.inPort, key.inPin ^ 1))
      line("; KEY_IN%d(%s) -> External pull-up required.\n", j + 1, key.in.GetString());
  }
  return 1;
}
