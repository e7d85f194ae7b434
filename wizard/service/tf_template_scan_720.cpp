// K720-family scan tables and scan code: port equates, RAM definitions at increasing offsets, the
// per-row load and store sequences and the handler dispatch code.
#include <strings.h>

#include <cstdarg>
#include <string>

#include "project/kestrul_info_mgr.h"
#include "wizard/service/tf_template_generator_720.h"

namespace {

// Turns scan template names into assembler text. ScanValue matches the name without regard to
// case, fills value and returns 1; a pin mask asked for with a negative argument returns 0, and a
// name it does not know -1. The symbols are built on runs, neighbouring pins whose names share
// their first three characters, and the run's number goes into the symbol, so equates, RAM
// definitions and load code agree only while they count runs alike. RAM definitions also advance
// the process-wide RamOffset, so the order in which they are requested fixes their addresses.
bool Is(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Appends to value and never clears it, so a caller that wants fresh text clears it first. The
// attribute has the compiler check literal formats against their arguments.
void Add(C_CUString& value, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(C_CUString& value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  C_CUString line;
  line.FormatV(format, args);
  va_end(args);
  value.str() += line.GetString();
}

// An empty mask gives 0, the same answer as a mask with bit 0 set; 0x30 gives 4.
int LowestBit(int mask) {
  for (int i = 0; i < 8; ++i)
    if (mask & (1 << i)) return i;
  return 0;
}

}  // namespace

// Only the last run is compared, so a port that comes back later opens a new run: BP0, BP0, BP1,
// BP0 give three runs that start at triggers 0, 2 and 3. The mask stays 0 for triggers.
std::vector<C_TFTemplateGenerator720::Run> C_TFTemplateGenerator720::TriggerRuns() {
  std::vector<Run> runs;
  for (int k = 0; k < Triggers(); ++k) {
    C_CUString name;
    m_pins.GetTriggerPinNameEx(k, name, nullptr);
    std::string port = name.str().substr(0, 3);
    if (runs.empty() || runs.back().port != port) runs.push_back({port, k, 0});
  }
  return runs;
}

// Keys are numbered row by row: with 4 inputs, row 1 reads keys 4 to 7. Inputs BP0.2, BP0.3 and
// BP1.0 give two runs, with masks 0x0C and 0x01 and first indexes 0 and 2.
std::vector<C_TFTemplateGenerator720::Run> C_TFTemplateGenerator720::KeyRuns(int row) {
  std::vector<Run> runs;
  const int I = KeyInputs();
  for (int i = 0; i < I; ++i) {
    C_CUString in, out;
    m_pins.GetUserKeyPins(row * I + i, in, out, nullptr, nullptr, nullptr);
    std::string port = in.str().substr(0, 3);
    if (runs.empty() || runs.back().port != port) runs.push_back({port, i, 0});
    // The input bit is the one digit after "BPn.".
    if (in.GetLength() > 4 && in.str()[4] >= '0' && in.str()[4] <= '9') runs.back().mask |= 1 << (in.str()[4] - '0');
    // A digit of 8 or 9 would set a bit above the byte; it is dropped here.
    runs.back().mask &= 0xFF;
  }
  return runs;
}

// Only the row's first key is asked for its output pin, so that key decides the port of the whole
// row.
std::string C_TFTemplateGenerator720::KeyOutputPort(int row) {
  C_CUString in, out;
  m_pins.GetUserKeyPins(row * KeyInputs(), in, out, nullptr, nullptr, nullptr);
  return out.str().substr(0, 3);
}

void C_TFTemplateGenerator720::RamDefinition(C_CUString& value, const char* symbol) {
  Add(value, "\tPUBLIC %s\n", symbol);
  // The symbol takes the current offset and the counter then moves on, so each definition occupies
  // one address and repeating a request yields new ones.
  Add(value, "%s\tequ KEY_START_ADDR + %d\n", symbol, RamOffset()++);
}

// Emits a two-level search: wTMP_VAR_1 is compared with the group number and wTMP_VAR_2 with the
// place inside a group of 16. G is the last group's index: 16 items give 0 and need no group
// search, 17 give 1 and 40 give 2. A count of 0 still emits the label and the jump to QuitScan, so
// references to the label resolve.
void C_TFTemplateGenerator720::Dispatch(C_CUString& value, int count, const char* stem, const char* target) {
  const int G = count > 0 ? (count - 1) / 16 : 0;
  if (G > 0) {
    Add(value, "\tLDAM wTMP_VAR_1\n");
    for (int c = 0; c <= G; ++c) {
      Add(value, "%s_%d_Start:\n", stem, c);
      Add(value, "\tSAEI %d\n", c);
      Add(value, "\tJMP %s_%d_Start \n", stem, c + 1);
      Add(value, "\tJMP %s_%d \n", stem, c);
    }
    // The last group test jumps to the label numbered one higher, which must therefore exist; a
    // group number that matches nothing ends here.
    Add(value, "%s_%d_Start: \n", stem, G + 1);
    Add(value, "\tJMP QuitScan \n");
  }
  // Item numbers start at 0 but handler numbers at 1: item 17 is tested as 1 within its group and
  // jumps to handler 18. The target text is itself a format and must take exactly one int.
  auto entry = [&](int i) {
    Add(value, "\tSAEI %d \n", i % 16);
    Add(value, "\tJMP %s%d_End \n", stem, i);
    Add(value, target, i + 1);
    Add(value, "%s%d_End: \n", stem, i);
  };
  for (int g = 0; g < G; ++g) {
    Add(value, "%s_%d: \n", stem, g);
    Add(value, "\tLDAM wTMP_VAR_2 \n");
    for (int k = 0; k < 16; ++k) entry(g * 16 + k);
    Add(value, "\tJMP QuitScan \n");
  }
  // The last group takes what remains, items 32 to 39 of 40, or all items when there is just one
  // group.
  Add(value, "%s_%d: \n", stem, G);
  Add(value, "\tLDAM wTMP_VAR_2 \n");
  for (int i = G * 16; i < count; ++i) entry(i);
  Add(value, "\tJMP QuitScan \n");
}

int C_TFTemplateGenerator720::ScanValue(const char* name, C_CUString& value) {
  const int x = GetLoopIndex();
  const int arg = GetMarkerArgument();
  const int O = KeyOutputs(), K = KeyInputs() * KeyOutputs();
  // Row 0's port count is applied to every row in the RAM definitions and load sequences below.
  // Without output rows it is 0, and those loops emit nothing.
  auto P = [&]() { return O > 0 ? static_cast<int>(KeyRuns(0).size()) : 0; };

  if (Is(name, "TG_PORT_IN_x")) {
    value.Clear();
    int c = 0;
    for (const Run& r : TriggerRuns()) Add(value, "rTG_PORT_IN_%d EQU %s\n", c++, r.port.c_str());
    return 1;
  }
  if (Is(name, "TG_PIN_MASK")) {
    if (arg < 0) return 0;
    std::vector<Run> runs = TriggerRuns();
    // An argument past the last run still counts as answered, with an empty mask, so a template
    // may ask for more ports than are in use.
    if (arg >= static_cast<int>(runs.size())) return value.Assign("00000000B"), 1;
    BYTE b = 0;
    value.Clear();
    // The port number is the digit at position 2 of the run's text, 1 for "BP1".
    m_pins.BuildTriggerBitPattern(ParseNumberAt(runs[static_cast<size_t>(arg)].port.c_str(), 2), &b, value, 0, 1);
    value.str() += "B";
    return 1;
  }
  // s adds up the unused positions of the four-pin ports, so an equate holds the pins skipped
  // before that port's first trigger. Pattern 1100 gives l = 2, w = 2 and the value 2; a following
  // 0011 skips nothing more and also gets 2, after which s becomes 4.
  if (Is(name, "TGPortStartPin")) {
    value.Clear();
    int s = 0, v = 0;
    for (const Run& r : TriggerRuns()) {
      BYTE b = 0;
      C_CUString text;
      m_pins.BuildTriggerBitPattern(ParseNumberAt(r.port.c_str(), 2), &b, text, 0, 1);
      if (b) {
        int l = 0;
        while (l < 4 && !(b & (1 << l))) ++l;
        int w = 0;
        while (l + w < 4 && (b & (1 << (l + w)))) ++w;
        s += l;
        Add(value, "iTGPortStartPin_%d EQU %d\n", v, s);
        s += 4 - w - l;
      }
      // Counted even when no equate was written, so the number in the symbol stays the run's
      // index.
      ++v;
    }
    return 1;
  }
  // Four names share one walk so that their symbols carry the same row and run numbers, rows from
  // 0 and runs from 1.
  if (Is(name, "KY_PORT_IN_NAME") || Is(name, "KY_PIN_MASK_IN") || Is(name, "iKY_PORT_START_PIN") ||
      Is(name, "iKY_PORT_START_IDX")) {
    value.Clear();
    for (int r = 0; r < O; ++r) {
      int n = 1;
      for (const Run& run : KeyRuns(r)) {
        C_CUString id;
        id.Format("%d_%d", r, n++);
        if (Is(name, "KY_PORT_IN_NAME")) {
          C_CUString symbol;
          symbol.Format("rKY_PORT_IN_%s", id.GetString());
          Add(value, "%s\t\tequ %s\n", symbol.GetString(), run.port.c_str());
        } else if (Is(name, "KY_PIN_MASK_IN")) {
          Add(value, "iKY_PIN_MASK_IN_%s\t\tEQU %XH\n", id.GetString(), static_cast<unsigned>(run.mask & 0xFF));
        } else if (Is(name, "iKY_PORT_START_PIN")) {
          // The run's lowest input bit, also for a run on bits 4 to 7.
          Add(value, "iKY_PORT_START_PIN_%s\t\tEQU %XH\n", id.GetString(), static_cast<unsigned>(LowestBit(run.mask)));
        } else {
          Add(value, "iKY_PORT_START_IDX_%s\t\tEQU %XH\n", id.GetString(), static_cast<unsigned>(run.first));
        }
      }
    }
    return 1;
  }
  if (Is(name, "RamDefineKYRisingEnable") || Is(name, "RamDefineKYFallingEnable")) {
    value.Clear();
    const char* format = Is(name, "RamDefineKYRisingEnable") ? "mKY_RISING_ENABLE_%d_%d" : "mKY_FALLING_ENABLE_%d_%d";
    const int p = P();
    for (int r = 0; r < O; ++r)
      for (int j = 1; j <= p; ++j) {
        C_CUString symbol;
        symbol.Format(format, r, j);
        RamDefinition(value, symbol.GetString());
      }
    return 1;
  }
  if (Is(name, "RamDefineKYChangeInputPort")) {
    value.Clear();
    // With a single input port the answer is empty text and no RAM offset is used up.
    if (P() > 1) RamDefinition(value, "mKY_CHANGE_IN_PORT_IDX");
    return 1;
  }
  if (Is(name, "SetKYPortInValFromPinMaskIn")) {
    value.Clear();
    for (int j = 1, p = P(); j <= p; ++j) {
      Add(value, "\tLDAI iKY_PIN_MASK_IN_%d_%d\n", x, j);
      Add(value, "\tSTAM wKY_PORT_IN_VAL_%d_%d\n", x, j);
    }
    return 1;
  }
  // The row's output bits are cleared before any input is read, and the reset is repeated after
  // the last read. ORI has to precede ANDI, since it could otherwise set the cleared bits again.
  if (Is(name, "SetKYPortInValFromInputPin")) {
    value.Clear();
    Add(value, "\tResetKyPortOut %d\n", x);
    Add(value, "\tLDAR rKY_PORT_OUT_%d\n", x);
    Add(value, "\tORI iKY_PIN_MASK_OUT_%d\n", x);
    Add(value, "\tANDI (Fh^iKY_PORT_OUT_PIN_%d) \n", x);
    Add(value, "\t STAR rKY_PORT_OUT_%d \n", x);
    for (int j = 1, p = P(); j <= p; ++j) {
      Add(value, "\tLDAR rKY_PORT_IN_%d_%d \n", x, j);
      Add(value, "\tANDI iKY_PIN_MASK_IN_%d_%d \n", x, j);
      Add(value, "\tSTAM wKY_PORT_IN_VAL_%d_%d\n", x, j);
    }
    Add(value, "\tResetKyPortOut %d\n", x);
    return 1;
  }
  if (Is(name, "SetKYRisingEnableValue") || Is(name, "SetKYFallingEnableValue")) {
    value.Clear();
    const char* format =
        Is(name, "SetKYRisingEnableValue") ? "\tSTAM mKY_RISING_ENABLE_%d_%d\n" : "\tSTAM mKY_FALLING_ENABLE_%d_%d\n";
    // Stores are emitted without a load, so the surrounding template must have the value ready;
    // every port of the row receives the same one.
    for (int j = 1, p = P(); j <= p; ++j) Add(value, format, x, j);
    return 1;
  }
  struct DispatchRow {
    const char* name;
    bool keys;
    const char* stem;
    const char* target;
  };
  static const DispatchRow kDispatch[] = {
      {"CheckTGRisingHandler_CodeGen", false, "CheckTGRisingHandler", "\tJMP TG%dR \n"},
      {"CheckTGFallingHandler_CodeGen", false, "CheckTGFallingHandler", "\tJMP TG%dF \n"},
      {"CheckKYRisingHandler_CodeGen", true, "CheckKYRisingHandler", "\tJMP KEY%dR \n"},
      {"CheckKYFallingHandler_CodeGen", true, "CheckKYFallingHandler", "\tJMP KEY%dF \n"},
  };
  for (const DispatchRow& d : kDispatch)
    if (Is(name, d.name)) {
      value.Clear();
      Dispatch(value, d.keys ? K : Triggers(), d.stem, d.target);
      return 1;
    }
  // Resets are emitted only when the rows use more than one output port. Rows on BP2, BP2, BP3,
  // BP3 give resets for rows 0 and 2, checks of 0 and 1, a reset of row 1, then checks of 2 and 3.
  if (Is(name, "CheckKYChangePort_CodeGen")) {
    value.Clear();
    std::vector<std::string> ports;
    for (int r = 0; r < O; ++r) ports.push_back(KeyOutputPort(r));
    int runs = 0;
    for (int r = 0; r < O; ++r)
      if (r == 0 || ports[static_cast<size_t>(r)] != ports[static_cast<size_t>(r - 1)]) ++runs;
    if (runs > 1)
      for (int r = 0; r < O; ++r)
        if (r == 0 || ports[static_cast<size_t>(r)] != ports[static_cast<size_t>(r - 1)])
          Add(value, "\tResetKyPortOut %d \n", r);
    for (int r = 0; r < O; ++r) {
      if (r > 0 && ports[static_cast<size_t>(r)] != ports[static_cast<size_t>(r - 1)])
        Add(value, "\tResetKyPortOut %d \n", r - 1);
      Add(value, "\tCheckKYChangePort %d, KYChangeLabel \n", r);
    }
    return 1;
  }
  return -1;
}
