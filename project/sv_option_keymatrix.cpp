// C_SvOptionMgr key matrix: the pin-usage map, fitting, sizing, resizing and moving matrix pins,
// and the key-matrix grid page (7).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/mb_text.h"
#include "project/key_matrix_placement.h"
#include "project/sv_option_mgr.h"

namespace {

// Keeps the key matrix, a grid of input and output pins with one key per crossing, in step with
// the chip's other pin uses. A size change builds a map of the pins that are taken, lets
// C_KeyMatrixPlacement mark key inputs and then key outputs in it, and writes the marked positions
// back as packed entries. Moving one pin skips the map and patches the stored entries instead. The
// page 7 methods draw the grid from the same counts and entries and turn an edited cell into one
// of these two operations. A size with either count at zero is stored as 0 x 0.
constexpr char kRemapText[] = "Remapping key matrix pins from '%d x %d' to '%d x %d'.\n";

void Label(tagOptionItemInfo* rec, const char* text) { std::snprintf(rec->label, sizeof rec->label, "%s", text); }

void HeaderCell(tagOptionItemInfo* rec, C_CUString& value, const C_CUString& text) {
  Label(rec, text.GetString());
  value = text;
  rec->style = kStyleReadOnly;
  rec->colourFlag = 1;
  rec->colour = static_cast<int32_t>(kGridHeaderColour);
}

C_CUString Text(const char* format, int n) {
  C_CUString s;
  s.Format(format, n);
  return s;
}

// The number after "In=" / "Out=" (or the whole text when it has no "=").
int CountOf(const char* text) {
  // "In=3" gives 3, and a bare "3" does too. Text without a leading number gives 0, which SetPage7
  // takes as a request for no matrix.
  const char* eq = std::strchr(text, '=');
  return std::atoi(eq ? eq + 1 : text);
}

}  // namespace

// The current matrix's own pins are not marked here, so a resize may place the new matrix over the
// old one. A pin's position is port * 4 + bit: port 2, bit 1 is position 9. Entries outside the
// map or with a bit above 3 are ignored.
void C_SvOptionMgr::BuildPinUsageMap(std::vector<unsigned char>& map) {
  map.assign(static_cast<size_t>(std::max(0, GetTotalPinCount())), kPinFree);
  auto mark = [&map](int port, int bit) {
    if (port < 0 || bit < 0 || bit > 3) return;
    size_t pos = static_cast<size_t>(port) * 4 + static_cast<size_t>(bit);
    if (pos < map.size()) map[pos] = kPinUsed;
  };
  for (const auto& e : Triggers()) mark(e.port, e.bit);
  for (const auto& e : Outputs()) mark(e.port, e.bit);
  for (const auto& e : ReadPins(E_PinList::ModePin, m_pBuilder->GetModePinNum())) mark(e.port, e.bit);
  if (m_pIROptions->IsTransmitterOn()) mark(0, 3);
  if (m_pIROptions->IsReceiverOn()) {
    // The receiver pin comes as one value, with the port in the high 16 bits and the bit in the
    // low 16.
    DWORD rx = m_pIROptions->GetReceiverPin();
    mark(static_cast<int>(rx >> 16), static_cast<int>(rx & 0xFFFF));
  }
}

// Writes one entry per crossing, output by output, and replaces the KeyMatrix pin list. The counts
// and the list must change together, because SetKeyMatrixPin finds an entry's input and output
// from its index and the input count.
void C_SvOptionMgr::StoreMatrixFromMap(const std::vector<unsigned char>& map, int inputs, int outputs) {
  if (inputs == 0 || outputs == 0) inputs = outputs = 0;
  std::vector<int> in = C_KeyMatrixPlacement::PositionsOf(map, kPinKeyInput);
  std::vector<int> out = C_KeyMatrixPlacement::PositionsOf(map, kPinKeyOutput);
  std::vector<tagSvPinEntry> entries;
  for (int o = 0; o < outputs && o < static_cast<int>(out.size()); ++o) {
    for (int i = 0; i < inputs && i < static_cast<int>(in.size()); ++i) {
      tagSvPinEntry e;
      // Keys are numbered from 1 along each output row. With 3 inputs, o = 1 and i = 2 give 1 * 3
      // + 2 + 1 = 6, the same number GetInfoPage7 shows as "Key6".
      e.keyOrder = o * inputs + i + 1;
      // Output goes in the high 16 bits and input in the low 16. Output position 9 and input
      // position 6 give port 0x20001 and bit 0x10002.
      e.port = ((out[static_cast<size_t>(o)] / 4) << 16) | (in[static_cast<size_t>(i)] / 4);
      e.bit = ((out[static_cast<size_t>(o)] % 4) << 16) | (in[static_cast<size_t>(i)] % 4);
      entries.push_back(e);
    }
  }
  m_pBuilder->SetKeyMatrixInputPinNum(inputs);
  m_pBuilder->SetKeyMatrixOutputPinNum(outputs);
  WritePins(E_PinList::KeyMatrix, entries);
}

// Tries the size on a freshly built map and stores nothing in the project. A caller that passes
// its own map gets the placement in it and can hand it to StoreMatrixFromMap, but only after a
// result of 1.
int C_SvOptionMgr::KeyMatrixFits(int inputs, int outputs, std::vector<unsigned char>* map) {
  std::vector<unsigned char> own;
  std::vector<unsigned char>& m = map ? *map : own;
  BuildPinUsageMap(m);
  int ports = GetTotalPinCount() / 4;
  return C_KeyMatrixPlacement::AllocateKeyInputs(ports, m, inputs) &&
                 C_KeyMatrixPlacement::AllocateKeyOutputs(ports, m, outputs)
             ? 1
             : 0;
}

int C_SvOptionMgr::SetKeyMatrixSize(int inputs, int outputs) {
  // The old counts are read first because StoreMatrixFromMap overwrites them and the report needs
  // both sizes.
  const int oldI = m_pBuilder->GetKeyMatrixInputPinNum(), oldO = m_pBuilder->GetKeyMatrixOutputPinNum();
  std::vector<unsigned char> map;
  if (!KeyMatrixFits(inputs, outputs, &map)) return 0;
  if (inputs == 0 || outputs == 0) inputs = outputs = 0;
  StoreMatrixFromMap(map, inputs, outputs);
  C_CUString text;
  text.Format(kRemapText, oldI, oldO, inputs, outputs);
  // Sent as a detail line, so it also releases the heading that SetPage7 left waiting.
  ReportAutoAdjustText(text.GetString(), 0, 0);
  return 1;
}

// Commands 1 and 2 add or remove an input, 3 and 4 an output, 5 and 6 one of each. Nothing is
// stored unless a placement succeeds, so a failed command leaves the matrix as it was.
int C_SvOptionMgr::ResizeKeyMatrix(int command) {
  const int I = m_pBuilder->GetKeyMatrixInputPinNum(), O = m_pBuilder->GetKeyMatrixOutputPinNum();
  const int ports = GetTotalPinCount() / 4;
  std::vector<unsigned char> map;
  BuildPinUsageMap(map);
  int ni = I, no = O;
  bool placed = false;
  // Places the inputs once, then takes the first output count in the list that fits, so the order
  // of outputTrials is the order of preference.
  auto tryPlace = [&](int inputs, const std::vector<int>& outputTrials) {
    if (!C_KeyMatrixPlacement::AllocateKeyInputs(ports, map, inputs)) return false;
    for (int outputs : outputTrials) {
      if (C_KeyMatrixPlacement::AllocateKeyOutputs(ports, map, outputs)) {
        ni = inputs;
        no = outputs;
        return true;
      }
    }
    return false;
  };
  switch (command) {
    case 1:
      // An empty matrix has no outputs to keep, so one is added as well and 0 x 0 becomes 1 x 1.
      placed = tryPlace(I + 1, {O == 0 ? 1 : O});
      break;
    case 2:
      placed = tryPlace(I - 1, {O});
      break;
    case 3:
      placed = tryPlace(I == 0 ? 1 : I, {O + 1});
      break;
    case 4:
      placed = tryPlace(I, {O - 1});
      break;
    case 5:
      // Growing both sides is preferred, then inputs alone, then outputs alone. From 2 x 3 the
      // trials are 3 x 4, 3 x 3 and 2 x 4.
      placed = tryPlace(I + 1, {O + 1, O});
      if (!placed) {
        // The failed attempt has worked on the map with one input too many, so the last trial
        // needs a new map.
        BuildPinUsageMap(map);
        placed = tryPlace(I, {O + 1});
      }
      break;
    case 6:
      placed = tryPlace(I - 1, {O - 1});
      break;
    default:
      return 0;
  }
  if (!placed) return 0;
  if (ni == 0 || no == 0) ni = no = 0;
  StoreMatrixFromMap(map, ni, no);
  C_CUString text;
  text.Format(kRemapText, I, O, ni, no);
  // This line is the whole report, so it goes out at once as a heading instead of waiting for
  // details.
  ReportAutoAdjustText(text.GetString(), 1, 1);
  return 1;
}

// Moves one line and drags along the lines after it that shared its old port, giving them the
// following bits. With inputs on port 1, bits 0 to 3, moving the second to port 2, bit 0 puts the
// third on bit 1 and the fourth on bit 2. Moving it to bit 2 instead takes only the third along,
// to bit 3. Returns 0 when nothing changes.
int C_SvOptionMgr::SetKeyMatrixPin(bool input, int index, int port, int bit) {
  const int I = m_pBuilder->GetKeyMatrixInputPinNum(), O = m_pBuilder->GetKeyMatrixOutputPinNum();
  const int n = input ? I : O;
  if (index < 0 || index >= n || I * O == 0) return 0;
  struct Line {
    int port, bit;
  };
  std::vector<Line> lines(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    if (input ? !MatrixInput(k, lines[static_cast<size_t>(k)].port, lines[static_cast<size_t>(k)].bit)
              : !MatrixOutput(k, lines[static_cast<size_t>(k)].port, lines[static_cast<size_t>(k)].bit)) {
      return 0;
    }
  }
  // The cascade compares against the positions before the move, while lines is being overwritten.
  const std::vector<Line> old = lines;
  Line& target = lines[static_cast<size_t>(index)];
  if (target.port == port && target.bit == bit) return 0;
  const char* format = input ? "In%d" : "Out%d";
  ReportAutoAdjust(Text(format, index + 1).GetString(), PinName(target.port, target.bit).GetString(),
                   PinName(port, bit).GetString(), 1, 0);
  target.port = port;
  target.bit = bit;
  bool cascade = bit + 1 < 4;
  int nextBit = bit + 1;
  const int cascadePort = old[static_cast<size_t>(index)].port;
  for (int k = index + 1; k < n && cascade; ++k) {
    if (old[static_cast<size_t>(k)].port != cascadePort) break;
    lines[static_cast<size_t>(k)].port = port;
    lines[static_cast<size_t>(k)].bit = nextBit;
    if (old[static_cast<size_t>(k)].port != port || old[static_cast<size_t>(k)].bit != nextBit) {
      ReportAutoAdjust(Text(format, k + 1).GetString(),
                       PinName(old[static_cast<size_t>(k)].port, old[static_cast<size_t>(k)].bit).GetString(),
                       PinName(port, nextBit).GetString(), 0, 0);
    }
    ++nextBit;
    if (nextBit > 3) cascade = false;
  }
  std::vector<tagSvPinEntry> entries = MatrixEntries();
  for (size_t k = 0; k < entries.size(); ++k) {
    tagSvPinEntry& e = entries[k];
    if (input) {
      const Line& l = lines[k % static_cast<size_t>(I)];
      e.port = (e.port & ~0xFFFF) | l.port;
      e.bit = (e.bit & ~0xFFFF) | l.bit;
    } else {
      const Line& l = lines[k / static_cast<size_t>(I)];
      e.port = (e.port & 0xFFFF) | (l.port << 16);
      e.bit = (e.bit & 0xFFFF) | (l.bit << 16);
    }
  }
  WritePins(E_PinList::KeyMatrix, entries);
  return 1;
}

// ---- Page 7 ----

int C_SvOptionMgr::GetInfoPage7(int item, int column, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error) {
  if (!m_pBuilder) return 0;
  const int I = m_pBuilder->GetKeyMatrixInputPinNum(), O = m_pBuilder->GetKeyMatrixOutputPinNum();
  if (column >= 2 && column - 2 >= I) return 0;
  auto pinCell = [&](bool input, int index) {
    int port = 0, bit = 0;
    bool known = input ? MatrixInput(index, port, bit) : MatrixOutput(index, port, bit);
    rec->style = kStyleDropList;
    value = known ? PinName(port, bit) : C_CUString();
    Label(rec, value.GetString());
    if (known && !CheckKeyMatrixPin(input, error, port, bit)) rec->errorFlag = 1;
    return 1;
  };
  if (item == 900) {
    if (column == 0) {
      HeaderCell(rec, value, "KeyPad");
      return 1;
    }
    if (column == 1) {
      rec->style = kStyleDropList;
      value = Text("In=%d", I);
      Label(rec, value.GetString());
      return 1;
    }
    HeaderCell(rec, value, Text("In%d", column - 1));
    return 1;
  }
  if (item == 901) {
    if (column == 0) {
      rec->style = kStyleDropList;
      value = Text("Out=%d", O);
      Label(rec, value.GetString());
      return 1;
    }
    if (column == 1) {
      HeaderCell(rec, value, "Pin");
      return 1;
    }
    return I * O > 0 ? pinCell(true, column - 2) : 0;
  }
  int r = item - 902;
  if (r < 0 || r >= O || I * O == 0) return 0;
  if (column == 0) {
    HeaderCell(rec, value, Text("Out%d", r + 1));
    return 1;
  }
  if (column == 1) return pinCell(false, r);
  value = Text("Key%d", I * r + column - 1);
  Label(rec, value.GetString());
  return 1;
}

int C_SvOptionMgr::ChoicesPage7(int item, int column) {
  const int I = m_pBuilder->GetKeyMatrixInputPinNum(), O = m_pBuilder->GetKeyMatrixOutputPinNum();
  if (item == 900 && column == 1) {
    m_choices.Add("In=0");
    // Each count is tested on a new map, and the list ends at the first that does not fit. The
    // other side counts as at least 1, so an empty matrix is still tested with a real pin there.
    for (int n = 1; n <= 8 && KeyMatrixFits(n, std::max(O, 1), nullptr); ++n) m_choices.Add(Text("In=%d", n).GetString());
    return 1;
  }
  if (item == 901 && column == 0) {
    m_choices.Add("Out=0");
    for (int n = 1; n <= 8 && KeyMatrixFits(std::max(I, 1), n, nullptr); ++n) {
      m_choices.Add(Text("Out=%d", n).GetString());
    }
    return 1;
  }
  if ((item == 901 && column >= 2) || (item >= 902 && column == 1)) {
    std::vector<tagSvChipPin>* pins = nullptr;
    GetChipPinList(&pins);
    // The pins are not filtered by use here; GetInfoPage7 flags a cell whose pin CheckKeyMatrixPin
    // rejects.
    for (const auto& p : *pins) m_choices.Add(p.name.c_str());
    return 1;
  }
  return 0;
}

int C_SvOptionMgr::SetPage7(int item, int column, const char* text) {
  const int I = m_pBuilder->GetKeyMatrixInputPinNum(), O = m_pBuilder->GetKeyMatrixOutputPinNum();
  auto resize = [&](bool inputs, int n) {
    int current = inputs ? I : O, other = inputs ? O : I;
    if (n == current) return 0;
    const char* name = inputs ? "Key Matrix Input Pin Count" : "Key Matrix Output Pin Count";
    const char* otherName = inputs ? "Key Matrix Output Pin Count" : "Key Matrix Input Pin Count";
    ReportAutoAdjust(name, Text("%d", current).GetString(), Text("%d", n).GetString(), 1, 0);
    // One side cannot be zero alone. Raising inputs from 0 to 4 with no outputs also sets outputs
    // to 1, and setting inputs to 0 clears the outputs.
    int newOther = other;
    if (n > 0 && other == 0) {
      newOther = 1;
      ReportAutoAdjust(otherName, "0", "1", 0, 0);
    } else if (n == 0 && other > 0) {
      newOther = 0;
      ReportAutoAdjust(otherName, Text("%d", other).GetString(), "0", 0, 0);
    }
    if (!SetKeyMatrixSize(inputs ? n : newOther, inputs ? newOther : n)) return 0;
    // Page 9 lists one item per key as well as the pins, so it is refreshed along with the grid.
    NotifyHost(7);
    NotifyHost(9);
    return 1;
  };
  if (item == 900 && column == 1) return resize(true, CountOf(text));
  if (item == 901 && column == 0) return resize(false, CountOf(text));
  auto movePin = [&](bool input, int index) {
    int port = 0, bit = 0;
    if (!(input ? MatrixInput(index, port, bit) : MatrixOutput(index, port, bit))) return 0;
    // Starting from the current pin means that a name which leaves both values untouched counts as
    // no change.
    int newPort = port, newBit = bit;
    PinNameToPortBit(text, newPort, newBit);
    if (newPort == port && newBit == bit) return 0;
    if (!SetKeyMatrixPin(input, index, newPort, newBit)) return 0;
    NotifyHost(9);
    return 1;
  };
  if (item == 901 && column >= 2 && column - 2 < I) return movePin(true, column - 2);
  if (item >= 902 && item - 902 < O && column == 1) return movePin(false, item - 902);
  return 0;
}
