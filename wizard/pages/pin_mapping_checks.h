// Checks, RAM text and storing of a user-defined pin mapping, shared by the "IO Mapping Setting"
// dialog and the "IO Settings" page. Pins are texts "<port>.<bit>"; a port name may have any length.
#pragma once

#include <map>
#include <string>
#include <vector>

class I_KestrulInfoMgr2;
class I_ChipPortList;

namespace pinmap {

// Port before the first ".", bit after it (-1 when there is no "." or no number after it).
struct PinName {
  std::string port;
  int bit = -1;
};
PinName SplitPin(const std::string& pin);

// Chosen pins per role, in control order; an empty text is a role without a pin.
struct PinSelection {
  std::vector<std::string> keyInputs;   // per key-matrix column
  std::vector<std::string> keyOutputs;  // per key-matrix row
  std::vector<std::string> triggers;
  std::vector<std::string> outputs;
};

// Which key-output/key-input port message the check uses: the dialog's or the IO page's.
enum class SharedPortText { Dialog, IoPage };

// Missing and doubled pins, then pins of one port in sequence; the first failure gives its message
// and the offending pin, and 0.
int CheckSelection(const PinSelection& s, SharedPortText kind, std::string& message, std::string* offending = nullptr);

// One role's pin range within the chip's pin-usage array.
struct PortSpan {
  std::string name;
  int firstBit = 0;
  int lastBit = 0;
  int firstPin = 0;
};
std::vector<PortSpan> SpansOf(I_ChipPortList* list);

// Marks every chosen pin in the usage array (1 key input, 2 key output, 8 trigger, 16 output);
// a pin outside its role's ports or already marked fails with its message.
struct RolePorts {
  std::vector<PortSpan> keyInputs, keyOutputs, triggers, outputs;
};
int MarkPinUsage(const PinSelection& s, const RolePorts& ports, std::vector<int>& usage, std::string& message);

// Result of the RAM query of the generator library.
struct RamFigures {
  bool queried = false;  // the export was found and called
  int laidOut = 0;       // its result: 0 when the generator could not lay the RAM out
  int working = 0;       // free working bytes
  int normal = 0;        // free normal bytes (all banks)
  int shortfall = 0;     // normal bytes requested but not placed
};
enum : unsigned { kGoodColour = 0xC000, kBadColour = 0xC0 };
// The status-line text and colour; 0 and the error text in message on an overflow.
int FormatRamSummary(bool anyPins, const RamFigures& f, std::string& status, unsigned& colour, std::string& message);

// Port index of a port name in the register map (upper 16 bits of its value), 0 when absent.
int PortIndex(const std::map<std::string, int>& registerMap, const std::string& port);
// "<port>.<bit>" of a stored port index, or "<port>" for bit -1; false when the map lacks the index.
bool PortPinName(const std::map<std::string, int>& registerMap, int portIndex, int bit, std::string& text);

// Writes the mapping: keys per row (key names "KEY<n>", output pin, input pin), triggers, output
// pins with their initial value ("0" is stored as flag 1, anything else as flag 0).
struct MappingRows {
  std::vector<std::string> keyNames, keyOutputs, keyInputs;
  std::vector<std::string> triggers, outputs, initValues;
};
int StoreMapping(I_KestrulInfoMgr2* info, const std::map<std::string, int>& registerMap, const MappingRows& rows);

}  // namespace pinmap
