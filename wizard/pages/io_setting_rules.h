// Rules of the "IO Settings" page that need no window: the kind codes and their long names, the
// Key Mapping grid's placement of pins with its conflict rule, the pin-check, IR, RAM and keypad
// texts, and the hint texts of the count editors.
#pragma once

#include <string>
#include <vector>

namespace iopage {

// Long name of a kind code of the Key Mapping grid ("TG" -> "Direct Trigger"), compared without
// regard to case; empty when the code is none of them.
std::string KindLongName(const std::string& code);
// The page's kind-name map in its order: code, long name.
struct KindName {
  const char* code;
  const char* name;
};
const std::vector<KindName>& PageKindNames();

// "<port>.<bit> is used by <kind>. Please select another pin for <kind>. "
std::string FormatPinConflict(const std::string& port, int bit, const std::string& existing, const std::string& added);

// The pins the page's lists hold, in the grid's scan order.
enum ListId : int { kKeyName = 3180, kTrigger = 3183, kModeKey = 3182, kOutput = 3184, kVolumeMeter = 3185 };
struct ListPins {
  std::vector<std::string> keyInputs;   // key name list, row 0, columns 1..
  std::vector<std::string> keyOutputs;  // key name list, column 0, rows 1..
  std::vector<std::string> triggers, outputs, modes, meters;  // column 1 of their lists
};
// A cell of one of the page's lists.
struct ListCell {
  int list = 0, row = 0, column = 0;
  bool operator==(const ListCell& o) const { return list == o.list && row == o.row && column == o.column; }
};

// What the grid shows after a refresh: codes per (bit row, port column from 0), and the cells to
// draw in the conflict colours.
struct GridScan {
  std::vector<std::vector<std::string>> codes;  // [bit][port]
  struct GridCell {
    int row, column;  // column counts from 0 over the ports (grid column - 1)
  };
  std::vector<GridCell> redGrid;
  std::vector<ListCell> redLists;
  std::string message;  // the last conflict found
  bool conflict = false;
};
// Places every pin whose port is one of the ports at row = its bit; a pin on an occupied cell is a
// conflict. The highlighted pin, when given, is marked wherever it is.
GridScan ScanKeyMapping(const std::vector<std::string>& ports, int pinsPerPort, const ListPins& pins,
                        const std::string& highlight);

// The first list cell holding the pin among the lists of the kind code (every list when empty),
// and the code replaced by the kind's long name; false without a match.
bool SelectPinInLists(const ListPins& pins, const std::string& pin, std::string& code, ListCell& cell);

// Tool tip of a grid cell: title "<port>.<bit>\r\n", text the long name of the cell's code.
std::string GridTipTitle(const std::string& port, const std::string& bit);

// IR flags from the optional-function flag: bit 0 transmitter, bit 1 receiver.
int IrPinFlags(int optionalFunctionFlag);
// The IR label's text and whether it is shown as active (green) rather than gray.
struct IrPin {
  std::string name, port;
  int bit = 0;
};
std::string FormatIrLabel(bool irEnabled, int flags, const IrPin& tx, const IrPin& rx, bool& active);

// The RAM label for a packed value (normal RAM in the low 10 bits, working RAM above). Gives the
// text (empty when the label stays as it is), whether it is an error and the value to keep.
struct RamText {
  std::string text;
  bool error = false;
  int shown = 0;
};
RamText FormatAvailableRam(int value);
// GetAvailableRam's figures packed as the page shows them (negative figures become 1023).
int PackAvailableRam(int working, int normal);

// "Error: Keypad (In*Out) %d * %d is wrong. " and the box text without "Error: ".
std::string KeypadPageMessage(int inputs, int outputs);
std::string KeypadBoxMessage(int inputs, int outputs);

// A hint of a count editor with its range put in: only "%d"/"%i" take the two numbers in turn and
// "%%" gives "%"; any other "%" sequence stays as written, so a hint is never used as a format.
std::string FillCountHint(const std::string& hint, int minimum, int maximum);
// "Hint of [%d]%s." for a control without a hint.
std::string DefaultHint(int id, const std::string& text);

// The oscillator label's text.
std::string FormatOscillatorText(unsigned fosc, bool halfDivider);

}  // namespace iopage
