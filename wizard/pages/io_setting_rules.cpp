/*
 * Turns pin lists, packed figures and flags into the grid contents, list cells and texts the IO
 * page shows, without touching a window. ScanKeyMapping is the centre: it places pins by port and
 * bit, builds a message through FormatPinConflict when two claim one cell, and asks
 * SelectPinInLists where the earlier claimant sits. The RAM functions are a pair, PackAvailableRam
 * writing the packed value that FormatAvailableRam takes apart. No state is kept between calls,
 * apart from constant tables.
 */
#include "wizard/pages/io_setting_rules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <strings.h>

#include "wizard/pages/pin_mapping_checks.h"

namespace iopage {

namespace {

// The grid's tip table, by index.
const KindName kTipKinds[] = {
    {"X", "Don't Care"},   {"ADC", "Adc Pin"},         {"KEY", "Keypad"},       {"KI", "Keypad Input"},
    {"KO", "Keypad Output"}, {"TG", "Direct Trigger"}, {"OUT", "Output Pin"},   {"VM", "Volume Meter"},
    {"MK", "Mode Key"},    {"CAPKEY", "Cap Sensor"},   {"SELPIN", "Select Pin"}, {"RES", "Reserved"},
};

// Ports compare without regard to case, and a name without a dot never matches. The bit is written
// only on success, so callers preset it; its range is left to them to check.
bool SamePort(const std::string& pin, const std::string& port, int& bit) {
  const pinmap::PinName p = pinmap::SplitPin(pin);
  if (pin.find('.') == std::string::npos || strcasecmp(p.port.c_str(), port.c_str()) != 0) return false;
  bit = p.bit;
  return true;
}

// The attribute lets the compiler check arguments against the format. It sits on a separate
// declaration because GCC does not accept it there on a definition.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Output beyond 511 characters is cut off, and the buffer still ends in a null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace

std::string KindLongName(const std::string& code) {
  for (const KindName& k : kTipKinds)
    if (strcasecmp(k.code, code.c_str()) == 0) return k.name;
  return "";
}

const std::vector<KindName>& PageKindNames() {
  static const std::vector<KindName> names = {
      {"X", "Don't Care"},   {"ADC", "Adc Pin"},    {"KI", "Keypad Input"}, {"KO", "Keypad Output"},
      {"TG", "Direct Trigger"}, {"OUT", "Output Pin"}, {"VM", "Volume Meter"}, {"MK", "Mode Key"},
  };
  return names;
}

std::string FormatPinConflict(const std::string& port, int bit, const std::string& existing, const std::string& added) {
  return Printf("%s.%d is used by %s. Please select another pin for %s. ", port.c_str(), bit,
                KindLongName(existing).c_str(), KindLongName(added).c_str());
}

// The code is both filter and result: it goes in as a short code or empty and comes back as a long
// name. A returned long name matches no short code, so it cannot serve as the filter of another
// call. Without a match, code and cell stay untouched.
bool SelectPinInLists(const ListPins& pins, const std::string& pin, std::string& code, ListCell& cell) {
  struct Source {
    const char* code;
    const char* name;
    const std::vector<std::string>* pins;
    int list;
    int kind;  // 0 key inputs (row 0), 1 key outputs (column 0), 2 column 1 of a list
  };
  const Source sources[] = {
      {"KI", "Keypad Input", &pins.keyInputs, kKeyName, 0},  {"KO", "Keypad Output", &pins.keyOutputs, kKeyName, 1},
      {"TG", "Direct Trigger", &pins.triggers, kTrigger, 2}, {"OUT", "Output Pin", &pins.outputs, kOutput, 2},
      {"VM", "Volume Meter", &pins.meters, kVolumeMeter, 2}, {"MK", "Mode Key", &pins.modes, kModeKey, 2},
  };
  for (const Source& s : sources) {
    if (!code.empty() && strcasecmp(code.c_str(), s.code) != 0) continue;
    for (size_t i = 0; i < s.pins->size(); ++i) {
      if (strcasecmp((*s.pins)[i].c_str(), pin.c_str()) != 0) continue;
      const int n = static_cast<int>(i);
      // Key names skip the corner cell, hence n + 1: the first key input is row 0, column 1 and
      // the first key output row 1, column 0. In the other lists the index is the row itself, so
      // the third trigger is row 2, column 1.
      cell = s.kind == 0 ? ListCell{s.list, 0, n + 1} : s.kind == 1 ? ListCell{s.list, n + 1, 0} : ListCell{s.list, n, 1};
      code = s.name;
      return true;
    }
  }
  return false;
}

GridScan ScanKeyMapping(const std::vector<std::string>& ports, int pinsPerPort, const ListPins& pins,
                        const std::string& highlight) {
  GridScan scan;
  // A negative count would become a huge size in the cast below; as zero it gives an empty grid in
  // which no pin can be placed.
  const int rows = pinsPerPort > 0 ? pinsPerPort : 0;
  scan.codes.assign(static_cast<size_t>(rows), std::vector<std::string>(ports.size()));
  struct Source {
    const std::vector<std::string>* pins;
    const char* code;
    int list;
    int kind;
  };
  const Source sources[] = {
      {&pins.keyInputs, "KI", kKeyName, 0}, {&pins.keyOutputs, "KO", kKeyName, 1}, {&pins.triggers, "TG", kTrigger, 2},
      {&pins.outputs, "OUT", kOutput, 2},   {&pins.modes, "MK", kModeKey, 2},      {&pins.meters, "VM", kVolumeMeter, 2},
  };
  for (size_t column = 0; column < ports.size(); ++column) {
    const std::string& port = ports[column];
    for (const Source& s : sources) {
      for (size_t i = 0; i < s.pins->size(); ++i) {
        int bit = -1;
        const std::string& pin = (*s.pins)[i];
        // A bit the grid has no row for cannot be placed; the availability check names such pins.
        if (!SamePort(pin, port, bit) || bit < 0 || bit >= rows) continue;
        std::string& cell = scan.codes[static_cast<size_t>(bit)][column];
        // The first pin to reach a cell keeps it, so a third claimant is also reported against the
        // first. The order of the sources therefore decides which kind counts as existing.
        if (cell.empty()) {
          cell = s.code;
          continue;
        }
        // Suppose key input 0 and output 2 both name bit 3 of the second port. The cell keeps
        // "KI", redGrid gets {3, 1}, and redLists gets the output's cell (2, 1), then the key
        // input's cell (0, 1).
        scan.conflict = true;
        scan.message = FormatPinConflict(port, bit, cell, s.code);
        scan.redGrid.push_back({bit, static_cast<int>(column)});
        const int n = static_cast<int>(i);
        scan.redLists.push_back(s.kind == 0   ? ListCell{s.list, 0, n + 1}
                                : s.kind == 1 ? ListCell{s.list, n + 1, 0}
                                              : ListCell{s.list, n, 1});
        // SelectPinInLists overwrites its code argument, so a copy goes in to keep the short code
        // in the grid.
        std::string other = cell;
        ListCell first;
        if (SelectPinInLists(pins, pin, other, first)) scan.redLists.push_back(first);
      }
    }
    int bit = -1;
    if (!highlight.empty() && SamePort(highlight, port, bit) && bit >= 0 && bit < rows) {
      scan.redGrid.push_back({bit, static_cast<int>(column)});
      // An empty code searches all the lists. Highlighting only adds red cells; it leaves the
      // conflict flag and message alone.
      std::string any;
      ListCell where;
      if (SelectPinInLists(pins, highlight, any, where)) scan.redLists.push_back(where);
    }
  }
  return scan;
}

std::string GridTipTitle(const std::string& port, const std::string& bit) { return port + "." + bit + "\r\n"; }

// Either of two bits is enough for each flag: 19 or 21 sets flag 1, 20 or 22 sets flag 2.
int IrPinFlags(int optionalFunctionFlag) {
  int flags = 0;
  if (optionalFunctionFlag & 0x280000) flags |= 1;
  if (optionalFunctionFlag & 0x500000) flags |= 2;
  return flags;
}

std::string FormatIrLabel(bool irEnabled, int flags, const IrPin& tx, const IrPin& rx, bool& active) {
  active = irEnabled || flags != 0;
  if (!active) return "IR Pins: Disabled.";
  std::string text = "IR Pins:  ";
  // Enabled IR shows the Tx pin even when flag 1 is clear, whereas Rx depends on flag 2 alone.
  if (irEnabled || (flags & 1))
    text += Printf("%s=%s.%d,  ", tx.name.c_str(), tx.port.c_str(), tx.bit);
  else
    text += "Tx=Disabled, ";
  if (flags & 2)
    text += Printf("%s=%s.%d.", rx.name.c_str(), rx.port.c_str(), rx.bit);
  else
    text += "Rx=Disabled.";
  return text;
}

RamText FormatAvailableRam(int value) {
  RamText r;
  r.shown = value;
  // For example, 2053 is 2 * 1024 + 5 and reads as WR0 ~ WR1 and R0 ~ R4. A field of 1023 is the
  // overflow mark, not a size, and working RAM is reported first if both carry it.
  const int working = value / 1024, normal = value % 1024;
  if (working == 1023 || normal == 1023) {
    r.text = working == 1023 ? "Error: Library required Working RAM size overflow. "
                             : "Error: Library required Normal RAM size overflow. ";
    r.error = true;
    r.shown = -1;
    return r;
  }
  // Zero or a negative value leaves the text empty, which tells the caller to keep the label as it
  // is.
  if (value > 0) {
    r.text = working < 1 ? std::string("Available Working RAM: (None). ")
                         : Printf("Available Working RAM: WR0 ~ WR%d. ", working - 1);
    r.text += normal < 1 ? std::string("Available Normal RAM: (None). ") : Printf("Available Normal RAM: R0 ~ R%d. ", normal - 1);
  }
  return r;
}

int PackAvailableRam(int working, int normal) {
  // A figure that does not fit its field is more than the page can show; it shows as the largest
  // figure below the overflow mark instead of spilling into the other field.
  working = working < 0 ? 1023 : std::min(working, 1022);
  normal = normal < 0 ? 1023 : std::min(normal, 1022);
  return normal + working * 1024;
}

std::string KeypadPageMessage(int inputs, int outputs) { return "Error: " + KeypadBoxMessage(inputs, outputs); }
std::string KeypadBoxMessage(int inputs, int outputs) {
  return Printf("Keypad (In*Out) %d * %d is wrong. ", inputs, outputs);
}

std::string FillCountHint(const std::string& hint, int minimum, int maximum) {
  std::string out;
  int next = 0;
  for (size_t i = 0; i < hint.size(); ++i) {
    if (hint[i] != '%' || i + 1 >= hint.size()) {
      out += hint[i];
      continue;
    }
    const char c = hint[i + 1];
    if (c == '%') {
      out += '%';
      ++i;
    } else if ((c == 'd' || c == 'i') && next < 2) {
      // The counter picks the minimum first, then the maximum: "%d-%d" with 1 and 8 becomes "1-8".
      // A third "%d" falls to the last branch and stays as written.
      out += std::to_string(next++ == 0 ? minimum : maximum);
      ++i;
    } else {
      out += '%';
    }
  }
  return out;
}

std::string DefaultHint(int id, const std::string& text) {
  return "Hint of [" + std::to_string(id) + "]" + text.substr(0, 259) + ".";
}

std::string FormatOscillatorText(unsigned fosc, bool halfDivider) {
  return Printf("Oscillator Freq(Fosc)=%dKHz, %s, to make sure the ICE/Demo board Rosc and Option same as project setting. ",
                static_cast<int>(fosc / 1000), halfDivider ? "OSC/2" : "OSC/1");
}

}  // namespace iopage
