// C_SvOptionMgr pins: the chip's pin list, free pins, the pin page (9) with its rows and the
// per-cell and complete pin checks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/messages.h"
#include "base/mb_text.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/sv_option_mgr.h"

namespace {

// Offered as the last choice in the pin column of triggers and outputs. SetPage9 compares it
// without regard to case and treats it as a request to remove the row.
constexpr char kDelete[] = "<Delete...>";
constexpr char kNew[] = "<New...>";
// Debounce times are kept in nanoseconds: SetPage9 multiplies the milliseconds in the text by
// 1000000, so 40 becomes 40000000. This number has to match the text "40ms" that is stored beside
// it.
constexpr long long kDefaultDebounce = 40000000;

// snprintf cuts a text that is too long and still terminates it, so the fixed label field cannot
// overflow.
void Label(tagOptionItemInfo* rec, const char* text) { std::snprintf(rec->label, sizeof rec->label, "%s", text); }

using Pin = std::pair<int, int>;

// A text of nothing but blanks, tabs and line ends comes back empty, which is what the callers
// test for.
C_CUString Trimmed(const char* text) {
  C_CUString s(text);
  s.TrimLeft(" \t\r\n");
  return s;
}

// A row of page 9: which block, which entry (or the new row).
struct Page9Row {
  // None stands for an item number outside the three blocks, and the page 9 methods reject it
  // before they use index.
  enum Block { None, Triggers, Outputs, Keys } block = None;
  bool header = false;
  // Zero-based within the block, and -1 on a header row. RowOf does not compare it with the number
  // of entries, so callers must do that before indexing a list.
  int index = 0;
};

// Splits an item number into block and entry; each block owns a hundred numbers, the first being
// its header. Item 1403 gives Triggers with index 2, and item 1500 gives the Outputs header with
// index -1.
Page9Row RowOf(int item) {
  Page9Row r;
  if (item >= 1400 && item < 1500) {
    r.block = Page9Row::Triggers;
    r.header = item == 1400;
    r.index = item - 1401;
  } else if (item >= 1500 && item < 1600) {
    r.block = Page9Row::Outputs;
    r.header = item == 1500;
    r.index = item - 1501;
  } else if (item >= 1600 && item < 1700) {
    r.block = Page9Row::Keys;
    r.header = item == 1600;
    r.index = item - 1601;
  }
  return r;
}

}  // namespace

// Builds the pin list once per chip name and serves it from the members afterwards. The caller
// gets a pointer to the member vector itself, set even when the result is false, so the list can
// be walked without a null check but must not be kept across a change of chip.
bool C_SvOptionMgr::GetChipPinList(std::vector<tagSvChipPin>** pins) {
  C_CUString chip = ChipName();
  if (!m_bPinCacheSet || m_pinChip.CompareNoCase(chip.GetString()) != 0) {
    // The old chip's list is dropped before loading, so a failed load leaves an empty list and a
    // count of 0 instead of pins from another chip.
    m_chipPins.clear();
    m_nTotalPins = 0;
    m_bPinListValid = false;
    // Marked as cached before the outcome is known. A failed load is therefore remembered too and
    // is not tried again until the chip name changes.
    m_bPinCacheSet = true;
    m_pinChip = chip;
    C_ChipInfoLoader loader;
    loader.LoadFromModuleDirectory(m_pBuilder ? m_pBuilder->GetHostWindow() : nullptr);
    I_ChipInfoService* service = chip.IsEmpty() ? nullptr : loader.GetService();
    I_ChipObject* object = service ? service->GetChip(chip.GetString()) : nullptr;
    I_ChipPortInfo* io = C_ChipInfoLoader::GetChipInterface3(object);
    if (io) {
      const struct {
        int count;
        int kind;
        const char* format;
      } groups[] = {{io->GetPortPinCount0(), kPinKindBidirectional, "BP%d.%d"},
                    {io->GetPortPinCount1(), kPinKindInput, "IP%d.%d"},
                    {io->GetPortPinCount2(), kPinKindOutput, "OP%d.%d"}};
      // The position runs on through all three groups, so ports are numbered across the kinds.
      // With counts 8, 4 and 4 the names are BP0.0 to BP1.3, IP2.0 to IP2.3 and OP3.0 to OP3.3.
      int position = 0;
      for (const auto& g : groups) {
        for (int i = 0; i < g.count; ++i, ++position) {
          tagSvChipPin p;
          // Four pins make a port: position 6 is port 1, bit 2.
          p.port = position / 4;
          p.bit = position % 4;
          p.kind = g.kind;
          char name[32];
          std::snprintf(name, sizeof name, g.format, p.port, p.bit);
          p.name = name;
          m_chipPins.push_back(p);
        }
      }
      m_nTotalPins = position;
      m_bPinListValid = true;
    }
    // io was obtained from this object, so the release has to wait until the counts have been
    // read.
    if (object) object->Release();
  }
  if (pins) *pins = &m_chipPins;
  return m_bPinListValid;
}

// The call fills the cache for the current chip first; without it the count could belong to an
// earlier chip. The result is 0 when no pin list could be loaded.
int C_SvOptionMgr::GetTotalPinCount() {
  GetChipPinList();
  return m_nTotalPins;
}

// Gives an empty string for a pin the chip does not have, because PortBitToPinName clears its
// output when nothing matches.
C_CUString C_SvOptionMgr::PinName(int port, int bit) {
  C_CUString name;
  PortBitToPinName(name, port, bit);
  return name;
}

int C_SvOptionMgr::PortBitToPinName(C_CUString& out, int port, int bit) {
  std::vector<tagSvChipPin>* pins = nullptr;
  GetChipPinList(&pins);
  for (const auto& p : *pins) {
    if (p.port == port && p.bit == bit) {
      out = p.name;
      return 1;
    }
  }
  out.Clear();
  return 0;
}

// Leaves port and bit untouched when the name is null or unknown. Callers rely on this: they
// preset -1, or the present pin, and compare afterwards to see whether the name was found.
void C_SvOptionMgr::PinNameToPortBit(const char* name, int& port, int& bit) {
  if (!name) return;
  std::vector<tagSvChipPin>* pins = nullptr;
  GetChipPinList(&pins);
  for (const auto& p : *pins) {
    if (cu_mb::CompareNoCase(p.name.c_str(), name) == 0) {
      port = p.port;
      bit = p.bit;
      return;
    }
  }
}

// Stops at the first entry that cannot be read, so the result may be shorter than count. Callers
// should go by the size of the vector.
std::vector<tagSvPinEntry> C_SvOptionMgr::ReadPins(E_PinList list, int count) {
  std::vector<tagSvPinEntry> out;
  for (int i = 0; i < count; ++i) {
    tagSvPinEntry e;
    if (!m_pBuilder->GetPinEntry(list, i, e)) break;
    out.push_back(e);
  }
  return out;
}

// Writes the entries but not the separate trigger or output count. After adding or removing an
// entry the caller must also call SetDirectTriggerNum or SetOutputPinNum.
void C_SvOptionMgr::WritePins(E_PinList list, const std::vector<tagSvPinEntry>& entries) {
  m_pBuilder->SetPinEntries(list, entries.data(), static_cast<int>(entries.size()));
}

std::vector<tagSvPinEntry> C_SvOptionMgr::Triggers() {
  return ReadPins(E_PinList::DirectTrigger, m_pBuilder->GetDirectTriggerNum());
}

std::vector<tagSvPinEntry> C_SvOptionMgr::Outputs() { return ReadPins(E_PinList::OutputPin, m_pBuilder->GetOutputPinNum()); }

// One entry per key, inputs times outputs in all. An entry packs two pins: the low 16 bits of port
// and bit hold the input pin, the high 16 bits the output pin.
std::vector<tagSvPinEntry> C_SvOptionMgr::MatrixEntries() {
  return ReadPins(E_PinList::KeyMatrix, m_pBuilder->GetKeyMatrixInputPinNum() * m_pBuilder->GetKeyMatrixOutputPinNum());
}

// The entries run through all inputs for one output before the next output starts, so the first
// entries, one per input, already name every input pin.
bool C_SvOptionMgr::MatrixInput(int i, int& port, int& bit) {
  tagSvPinEntry e;
  if (!m_pBuilder->GetPinEntry(E_PinList::KeyMatrix, i, e)) return false;
  port = e.port & 0xFFFF;
  bit = e.bit & 0xFFFF;
  return true;
}

// Reads the first entry of the output's group. With 3 inputs, output 2 is found at entry 6. The
// output pin sits in the high halves.
bool C_SvOptionMgr::MatrixOutput(int o, int& port, int& bit) {
  tagSvPinEntry e;
  if (!m_pBuilder->GetPinEntry(E_PinList::KeyMatrix, o * m_pBuilder->GetKeyMatrixInputPinNum(), e)) return false;
  port = (e.port >> 16) & 0xFFFF;
  bit = (e.bit >> 16) & 0xFFFF;
  return true;
}

// Collects every pin in use by triggers, outputs, mode pins, key matrix and IR, then appends the
// remaining chip pins that fit the wanted direction to out. The excepted pin counts as free, so a
// row can offer its own present pin; -1, -1 excepts nothing. Returns 0 without a pin list or
// builder, and 1 even if no pin is free.
int C_SvOptionMgr::GetFreePins(bool inputSide, I_CUStringList* out, int exceptPort, int exceptBit) {
  std::vector<tagSvChipPin>* pins = nullptr;
  if (!GetChipPinList(&pins) || !m_pBuilder) return 0;
  std::set<Pin> used;
  for (const auto& e : Triggers()) used.insert({e.port, e.bit});
  for (const auto& e : Outputs()) used.insert({e.port, e.bit});
  for (const auto& e : ReadPins(E_PinList::ModePin, m_pBuilder->GetModePinNum())) used.insert({e.port, e.bit});
  int inputs = m_pBuilder->GetKeyMatrixInputPinNum(), outputs = m_pBuilder->GetKeyMatrixOutputPinNum();
  // The matrix has entries only if both dimensions are above zero, so an input count without
  // outputs reserves nothing; the output loop applies the same rule.
  for (int i = 0; outputs > 0 && i < inputs; ++i) {
    int p, b;
    if (MatrixInput(i, p, b)) used.insert({p, b});
  }
  for (int o = 0; inputs > 0 && o < outputs; ++o) {
    int p, b;
    if (MatrixOutput(o, p, b)) used.insert({p, b});
  }
  // The transmitter occupies port 0, bit 3, the pin that CheckPins reports as BP0.3.
  if (m_pIROptions->IsTransmitterOn()) used.insert({0, 3});
  if (m_pIROptions->IsReceiverOn()) {
    // The receiver pin is one packed value with the port in the high 16 bits and the bit in the
    // low 16.
    DWORD rx = m_pIROptions->GetReceiverPin();
    used.insert({static_cast<int>(rx >> 16), static_cast<int>(rx & 0xFFFF)});
  }
  used.erase({exceptPort, exceptBit});
  for (const auto& p : *pins) {
    if (used.count({p.port, p.bit})) continue;
    // A bidirectional pin suits either side; input and output pins suit just their own.
    bool side = inputSide ? (p.kind == kPinKindInput || p.kind == kPinKindBidirectional)
                          : (p.kind == kPinKindOutput || p.kind == kPinKindBidirectional);
    if (side && out) out->Add(p.name.c_str());
  }
  return 1;
}

// Compares both halves of each matrix entry, so a pin counts as taken whether it serves as key
// input or key output.
int C_SvOptionMgr::IsPinInKeyMatrix(int port, int bit) {
  for (const auto& e : MatrixEntries()) {
    if (((e.port & 0xFFFF) == port && (e.bit & 0xFFFF) == bit) ||
        (((e.port >> 16) & 0xFFFF) == port && ((e.bit >> 16) & 0xFFFF) == bit)) {
      return 1;
    }
  }
  return 0;
}

int C_SvOptionMgr::IsPinUsedForIr(int port, int bit) { return m_pIROptions->IsPinUsedByIR(port, bit) ? 1 : 0; }

// Walks backwards from the row before index. Earlier pins of the same port must sit directly
// before this one and count down by one bit each. After port 1 bits 0 and 1, bit 2 passes; if a
// port 2 pin stands between two pins of port 1, the later one fails. The first pin of a port may
// have any bit.
int C_SvOptionMgr::IsPinSequential(bool trigger, int index, int port, int bit) {
  std::vector<tagSvPinEntry> list = trigger ? Triggers() : Outputs();
  bool otherPortSeen = false;
  int current = bit;
  // The clamp keeps an index past the end of the list from reading outside it.
  for (int i = std::min(index, static_cast<int>(list.size())) - 1; i >= 0; --i) {
    const tagSvPinEntry& e = list[static_cast<size_t>(i)];
    if (e.port != port) {
      otherPortSeen = true;
      continue;
    }
    if (otherPortSeen || e.bit != current - 1) return 0;
    current = e.bit;
  }
  return 1;
}

// The mode belongs to the port and not to the single pin, which is why the bit number is ignored.
// On failure out keeps its old content.
int C_SvOptionMgr::GetPortTypeText(bool input, int port, int, C_CUString& out) {
  // Indexed by port 0 to 4. SetPage9 holds the same two tables for writing, so a change here must
  // be made there as well, or the page would show a different setting from the one it stores.
  static const int kInputBits[5][2] = {{0, 7}, {1, 1}, {1, 3}, {1, 5}, {2, 0}};
  static const int kOutputBits[5][2] = {{1, 0}, {1, 2}, {1, 4}, {1, 6}, {2, 1}};
  if (port < 0 || port > 4 || !m_pBuilder->GetMaskOptionBytes()) return 0;
  const int* b = input ? kInputBits[port] : kOutputBits[port];
  bool on = MaskBit(b[0], b[1]);
  out = input ? (on ? "Pull High" : "Floating") : (on ? "CMOS" : "Open Drain");
  return 1;
}

void C_SvOptionMgr::RemoveLmtPinMapping(int port, int bit) {
  // The scan goes on after a match because several lights may be mapped to the same pin.
  for (int light = 0; light < 32; ++light) {
    int p = 0, b = 0, kind = 0;
    if (m_pBuilder->GetLightPinMapping(light, p, b, kind) && p == port && b == bit) {
      m_pBuilder->ClearLightPinMapping(light);
    }
  }
}

// ---- Page 9 ----

int C_SvOptionMgr::GetInfoPage9(int item, int column, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error,
                                C_CUString& note) {
  // Returns 1 when the cell exists and its fields are filled, 0 when there is nothing to show.
  // Headers are answered first, then key matrix rows, then trigger and output rows, which share
  // the code below.
  if (!m_pBuilder) return 0;
  Page9Row row = RowOf(item);
  if (row.block == Page9Row::None) return 0;
  const bool k720c = IsChipK720C();
  if (row.header) {
    static const char* const kHeaders[3][6] = {
        {"Direct Trigger", "Input", "Mode", "Debounce Time", nullptr, nullptr},
        {"Output", "Output", "Mode ", "Initial Value", "PWM", "Symbol Name"},
        {"Key Matrix", "Key  Matrix", "Input/Output", "Debounce Time", nullptr, nullptr}};
    int b = row.block == Page9Row::Triggers ? 0 : row.block == Page9Row::Outputs ? 1 : 2;
    // Triggers and keys have four columns and outputs six; the null headings mark the columns a
    // block lacks.
    if (column < 0 || column > 5 || !kHeaders[b][column]) return 0;
    rec->style = kStyleHeading;
    rec->colourFlag = 1;
    rec->colour = static_cast<int32_t>(kGridHeaderColour);
    Label(rec, kHeaders[b][column]);
    if (column == 0) {
      value = b == 0 ? "Pin" : b == 1 ? "  " : "In*Out";
      if (b != 1) {
        note = b == 0 ? "Direct Trigger" : "Key Matrix";
        rec->noteFlag = 1;
      }
    } else {
      value = kHeaders[b][column];
    }
    return 1;
  }

  if (row.block == Page9Row::Keys) {
    int inputs = m_pBuilder->GetKeyMatrixInputPinNum(), outputs = m_pBuilder->GetKeyMatrixOutputPinNum();
    // With no inputs or no outputs the product is 0 and the method leaves here, which also
    // protects the division and remainder below from a zero input count.
    if (row.index < 0 || row.index >= inputs * outputs) return 0;
    int ip = 0, ib = 0, op = 0, ob = 0;
    // Undoes the entry order of the matrix: with 3 inputs, index 4 is input 1 of output 1 and is
    // shown as Key5.
    MatrixInput(row.index % inputs, ip, ib);
    MatrixOutput(row.index / inputs, op, ob);
    switch (column) {
      case 0:
        value.Format("%s*%s", PinName(ip, ib).GetString(), PinName(op, ob).GetString());
        return 1;
      case 1:
        value.Format("Key%d", row.index + 1);
        return 1;
      case 2: {
        C_CUString in, out;
        GetPortTypeText(true, ip, ib, in);
        GetPortTypeText(false, op, ob, out);
        value.Format("%s/%s", in.GetString(), out.GetString());
        return 1;
      }
      case 3: {
        rec->style = kStyleDropList;
        long long ns = 0;
        m_pBuilder->GetDebounceTime(E_DebounceList::KeyMatrix, value, ns);
        // Displaying the cell can write to the project: if no time has been set, 40ms is stored
        // and shown, so the page and the stored data agree.
        if (value.IsEmpty()) {
          m_pBuilder->SetDebounceTime(E_DebounceList::KeyMatrix, "40ms", kDefaultDebounce);
          value = "40ms";
        }
        return 1;
      }
      default:
        return 0;
    }
  }

  const bool triggers = row.block == Page9Row::Triggers;
  std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
  const int count = static_cast<int>(list.size());
  // The row just past the last entry is the place to add a pin. It exists in column 0 alone, and
  // disappears when no free pin fits this side.
  if (row.index == count) {
    if (column != 0) return 0;
    C_CUStringList free;
    GetFreePins(triggers, &free, -1, -1);
    if (free.GetCount() == 0) return 0;
    rec->style = kStyleDropList;
    value = kNew;
    return 1;
  }
  if (row.index < 0 || row.index > count) return 0;
  const tagSvPinEntry& e = list[static_cast<size_t>(row.index)];
  switch (column) {
    case 0: {
      rec->style = kStyleDropList;
      C_CUString name;
      int known = PortBitToPinName(name, e.port, e.bit);
      value = name;
      // One message is shown per cell, the first that applies: key matrix, then IR, then pin
      // order. CheckPins reports all of them for the same pin.
      if (IsPinInKeyMatrix(e.port, e.bit)) {
        error.Format("Error: %s is used for keypad!", name.GetString());
      } else if (IsPinUsedForIr(e.port, e.bit)) {
        error.Format("Error: %s is used for IR!", name.GetString());
      } else if (!IsPinSequential(triggers, row.index, e.port, e.bit)) {
        error = "Error: Pins in one port must be used sequentially!";
      }
      if (!error.IsEmpty()) rec->errorFlag = 1;
      return known;
    }
    case 1:
      value.Format(triggers ? "TG%d" : "OUT%d", row.index + 1);
      return 1;
    case 2:
      // On the K720C the port mode can be seen but not picked from a list.
      rec->style = k720c ? kStyleReadOnly : kStyleDropList;
      GetPortTypeText(triggers, e.port, e.bit, value);
      // The mode tables end at port 4, so pins on higher ports have no mode cell.
      return e.port > 4 ? 0 : 1;
    case 3:
      rec->style = kStyleDropList;
      if (triggers) {
        long long ns = 0;
        m_pBuilder->GetDebounceTime(E_DebounceList::DirectTrigger, value, ns);
        if (value.IsEmpty()) {
          m_pBuilder->SetDebounceTime(E_DebounceList::DirectTrigger, "40ms", kDefaultDebounce);
          return 0;
        }
        return 1;
      }
      // The display is the reverse of the stored field: keyOrder 1 appears as 0, anything else as
      // 1. SetPage9 turns it back, and the two must stay in step.
      value.Format("%d", e.keyOrder == 1 ? 0 : 1);
      return 1;
    case 4:
    case 5: {
      if (triggers) return 0;
      std::string joined;
      // A pin may drive several lights, so all matches are joined. Lights 0 and 4 on one pin show
      // as "LMT Pin:1,5" in column 5, since lights are numbered from 1 for display.
      for (int light = 0; light < 32; ++light) {
        int p = 0, b = 0, kind = 0;
        if (!m_pBuilder->GetLightPinMapping(light, p, b, kind) || p != e.port || b != e.bit) continue;
        if (!joined.empty()) joined += ",";
        if (column == 4) {
          joined += kind == 2 ? "F/W PWM" : kind == 1 ? "H/W PWM" : "No PWM";
        } else {
          joined += std::to_string(light + 1);
        }
      }
      if (joined.empty()) {
        value = "None";
      } else if (column == 5) {
        value = ("LMT Pin:" + joined).c_str();
      } else {
        value = joined.c_str();
      }
      return 1;
    }
    default:
      return 0;
  }
}

// Appends the entries of a cell's drop-down list to m_choices and returns 1 if the cell has such a
// list, otherwise 0.
int C_SvOptionMgr::ChoicesPage9(int item, int column) {
  Page9Row row = RowOf(item);
  if (row.header || row.block == Page9Row::None) return 0;
  I_ChipPortInfo* io = nullptr;
  I_ChipObject* object = nullptr;
  // Takes the debounce names from the chip description, with separate tables for keys and
  // triggers. Without a chip interface it adds nothing but still returns 1.
  auto debounceNames = [&](bool keys) {
    C_ChipInfoLoader loader;
    loader.LoadFromModuleDirectory(m_pBuilder->GetHostWindow());
    I_ChipInfoService* service = loader.GetService();
    object = service ? service->GetChip(ChipName().GetString()) : nullptr;
    io = C_ChipInfoLoader::GetChipInterface3(object);
    int n = io ? (keys ? io->GetKeyDebounceCount() : io->GetDebounceCount()) : 0;
    for (int i = 0; i < n; ++i) {
      const char* text = nullptr;
      if ((keys ? io->GetKeyDebounce(i, &text) : io->GetDebounce(i, &text)) && text) m_choices.Add(text);
    }
    if (object) object->Release();
    return 1;
  };
  if (row.block == Page9Row::Keys) return column == 3 ? debounceNames(true) : 0;
  const bool triggers = row.block == Page9Row::Triggers;
  std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
  switch (column) {
    case 0: {
      // For an existing row its own pin is passed as the exception, so the current value stays in
      // the list. On the new row -1, -1 matches no pin.
      int port = -1, bit = -1;
      if (row.index >= 0 && row.index < static_cast<int>(list.size())) {
        port = list[static_cast<size_t>(row.index)].port;
        bit = list[static_cast<size_t>(row.index)].bit;
      }
      GetFreePins(triggers, &m_choices, port, bit);
      m_choices.Add(kDelete);
      return 1;
    }
    case 2:
      m_choices.Add(triggers ? "Pull High" : "CMOS");
      m_choices.Add(triggers ? "Floating" : "Open Drain");
      return 1;
    case 3:
      if (triggers) return debounceNames(false);
      m_choices.Add("0");
      m_choices.Add("1");
      return 1;
    case 4:
      if (triggers) return 0;
      m_choices.Add("F/W PWM");
      m_choices.Add("No PWM");
      return 1;
    case 5:
      if (triggers) return 0;
      for (int n = 1; n <= 32; ++n) m_choices.Add(("LMT Pin:" + std::to_string(n)).c_str());
      return 1;
    default:
      return 0;
  }
}

// Applies an edited cell and returns 1 only if something was changed; a rejected text or an
// unchanged value gives 0.
int C_SvOptionMgr::SetPage9(int item, int column, const char* text) {
  Page9Row row = RowOf(item);
  if (row.header || row.block == Page9Row::None) return 0;
  if (row.block == Page9Row::Keys) {
    if (column != 3) return 0;
    // atoi reads the leading digits and ignores the unit: "40ms" gives 40 and so 40000000 ns. A
    // text without leading digits gives 0.
    long long ns = static_cast<long long>(std::atoi(text)) * 1000000;
    C_CUString name;
    long long current = 0;
    m_pBuilder->GetDebounceTime(E_DebounceList::KeyMatrix, name, current);
    if (ns == current) return 0;
    m_pBuilder->SetDebounceTime(E_DebounceList::KeyMatrix, text, ns);
    NotifyHost(7);
    return 1;
  }
  const bool triggers = row.block == Page9Row::Triggers;
  std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
  const int count = static_cast<int>(list.size());
  // An index equal to count is let through because it is the new row, which column 0 handles.
  if (row.index < 0 || row.index > count) return 0;
  // Captures list by reference and so writes it as it stands at the call. The entries and their
  // count are saved before the host is notified, so a refresh finds both up to date.
  auto store = [&]() {
    WritePins(triggers ? E_PinList::DirectTrigger : E_PinList::OutputPin, list);
    if (triggers) {
      m_pBuilder->SetDirectTriggerNum(static_cast<int>(list.size()));
    } else {
      m_pBuilder->SetOutputPinNum(static_cast<int>(list.size()));
    }
    NotifyHost(9);
  };
  if (column == 0) {
    if (row.index < count) {
      tagSvPinEntry& e = list[static_cast<size_t>(row.index)];
      if (cu_mb::CompareNoCase(text, kDelete) == 0) {
        // The light mapping must be cleared before the erase: e refers into the list and would no
        // longer denote the deleted pin afterwards.
        if (!triggers) RemoveLmtPinMapping(e.port, e.bit);
        list.erase(list.begin() + row.index);
        store();
        return 1;
      }
      int port = e.port, bit = e.bit;
      PinNameToPortBit(text, port, bit);
      // An unknown name leaves the preset pin in place and so ends here too, without a write.
      if (port == e.port && bit == e.bit) return 0;
      // The report names the old and the new pin, so it has to come before e is overwritten.
      if (triggers) {
        ReportAutoAdjust("Direct Trigger Pin", PinName(e.port, e.bit).GetString(), PinName(port, bit).GetString(), 1,
                         0);
      }
      e.port = port;
      e.bit = bit;
      store();
      return 1;
    }
    C_CUString entered = Trimmed(text);
    // On the new row there is nothing to delete yet, so the delete choice is ignored like an empty
    // text.
    if (entered.IsEmpty() || entered.CompareNoCase(kDelete) == 0) return 0;
    if (triggers) {
      C_CUString heading;
      heading.Format("Add Direct Trigger Pin '%s'", entered.GetString());
      ReportAutoAdjustText(heading.GetString(), 1, 0);
    }
    int port = -1, bit = -1;
    PinNameToPortBit(entered.GetString(), port, bit);
    if (port < 0) return 0;
    tagSvPinEntry e;
    e.port = port;
    e.bit = bit;
    list.push_back(e);
    // All triggers share one debounce time. When the first trigger is added, a missing time is set
    // to the default; a time that was set before is kept.
    if (triggers && list.size() == 1) {
      C_CUString name;
      long long ns = 0;
      m_pBuilder->GetDebounceTime(E_DebounceList::DirectTrigger, name, ns);
      if (name.IsEmpty()) {
        m_pBuilder->SetDebounceTime(E_DebounceList::DirectTrigger, "40ms", kDefaultDebounce);
        C_CUString line;
        line.Format("Auto set debounce time '%s'\n", entered.GetString());
        ReportAutoAdjustText(line.GetString(), 0, 0);
      }
    }
    store();
    return 1;
  }
  // The new row has no entry behind it until a pin is chosen, so its other columns cannot be
  // edited.
  if (row.index >= count) return 0;
  tagSvPinEntry& e = list[static_cast<size_t>(row.index)];
  switch (column) {
    case 2: {
      static const int kInputBits[5][2] = {{0, 7}, {1, 1}, {1, 3}, {1, 5}, {2, 0}};
      static const int kOutputBits[5][2] = {{1, 0}, {1, 2}, {1, 4}, {1, 6}, {2, 1}};
      if (e.port < 0 || e.port > 4) return 0;
      const int* b = triggers ? kInputBits[e.port] : kOutputBits[e.port];
      // Matches GetPortTypeText, where a set bit means Pull High or CMOS. Any trigger text other
      // than "Floating" sets the bit, while for outputs any text other than "CMOS" clears it. The
      // bit is chosen by port, so all pins of that port change together.
      bool on = triggers ? cu_mb::CompareNoCase(text, "Floating") != 0 : cu_mb::CompareNoCase(text, "CMOS") == 0;
      if (!SetMaskBit(b[0], b[1], on)) return 0;
      NotifyHost(9);
      NotifyHost(3);
      return 1;
    }
    case 3: {
      if (triggers) {
        long long ns = static_cast<long long>(std::atoi(text)) * 1000000;
        C_CUString name;
        long long current = 0;
        m_pBuilder->GetDebounceTime(E_DebounceList::DirectTrigger, name, current);
        if (ns == current) return 0;
        m_pBuilder->SetDebounceTime(E_DebounceList::DirectTrigger, text, ns);
        NotifyHost(9);
        return 1;
      }
      // Reverses the displayed value: "1" is stored as 0 and any other text as 1.
      int attribute = std::atoi(text) == 1 ? 0 : 1;
      if (attribute == e.keyOrder) return 0;
      e.keyOrder = attribute;
      WritePins(E_PinList::OutputPin, list);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- Rows of page 9 and the envelope rows of page 4 ----

int C_SvOptionMgr::DeleteRow(tagOptionItemInfo* key) {
  // Removes a trigger or output, or empties an envelope slot on page 4. Key matrix rows, headers
  // and the new row are refused with 0.
  if (!key || !m_pBuilder) return 0;
  if (key->page == 4 && key->item >= 735 && key->item <= 750) {
    I_KestrulExtendInfoMgr* extend = m_pBuilder->GetExtendInfo();
    if (!extend) return 0;
    // The sixteen items 735 to 750 map to slots 0 to 15, so item 738 is slot 3. The slot itself
    // stays and just loses its file name.
    extend->SetEvpFile(static_cast<unsigned>(key->item - 735), "");
    return 1;
  }
  if (key->page != 9) return 0;
  Page9Row row = RowOf(key->item);
  if (row.header || (row.block != Page9Row::Triggers && row.block != Page9Row::Outputs)) return 0;
  const bool triggers = row.block == Page9Row::Triggers;
  std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
  if (row.index < 0 || row.index >= static_cast<int>(list.size())) return 0;
  // Taken as a copy, so the pin remains valid when the entry is erased from the list.
  const tagSvPinEntry e = list[static_cast<size_t>(row.index)];
  if (!triggers) RemoveLmtPinMapping(e.port, e.bit);
  list.erase(list.begin() + row.index);
  WritePins(triggers ? E_PinList::DirectTrigger : E_PinList::OutputPin, list);
  if (triggers) {
    m_pBuilder->SetDirectTriggerNum(static_cast<int>(list.size()));
  } else {
    m_pBuilder->SetOutputPinNum(static_cast<int>(list.size()));
  }
  return 1;
}

int C_SvOptionMgr::IsRowFilled(tagOptionItemInfo* key) {
  // The new row reports 0 because its index equals the count. An envelope slot whose file name
  // consists of blanks also counts as empty, and key matrix rows are never reported as filled.
  if (!key || !m_pBuilder) return 0;
  if (key->page == 4 && key->item >= 735 && key->item <= 750) {
    I_KestrulExtendInfoMgr* extend = m_pBuilder->GetExtendInfo();
    const char* file = extend ? extend->GetEvpFile(static_cast<unsigned>(key->item - 735)) : nullptr;
    return file && !Trimmed(file).IsEmpty() ? 1 : 0;
  }
  if (key->page != 9) return 0;
  Page9Row row = RowOf(key->item);
  if (row.header || row.index < 0) return 0;
  if (row.block == Page9Row::Triggers) return row.index < m_pBuilder->GetDirectTriggerNum() ? 1 : 0;
  if (row.block == Page9Row::Outputs) return row.index < m_pBuilder->GetOutputPinNum() ? 1 : 0;
  return 0;
}

int C_SvOptionMgr::MayMoveRow(tagOptionItemInfo* key, int directions) {
  // Bit 0 asks for up and bit 1 for down. With both set, both moves must be possible; with neither
  // set the answer is 1, even for a row that cannot move.
  const bool up = (directions & 1) != 0, down = (directions & 2) != 0;
  if (!key || !m_pBuilder || key->page != 9) return up || down ? 0 : 1;
  Page9Row row = RowOf(key->item);
  // -1 marks blocks whose rows have no order of their own to change, so the next test refuses any
  // move there.
  int count = row.block == Page9Row::Triggers  ? m_pBuilder->GetDirectTriggerNum()
              : row.block == Page9Row::Outputs ? m_pBuilder->GetOutputPinNum()
                                               : -1;
  if (row.header || count < 0 || row.index < 0 || row.index >= count) return up || down ? 0 : 1;
  if (up && row.index <= 0) return 0;
  if (down && row.index >= count - 1) return 0;
  return 1;
}

int C_SvOptionMgr::MoveRow(tagOptionItemInfo* key, int directions) {
  // The order of the tests matters: MayMoveRow accepts a null key when no direction is asked, and
  // the direction test then returns before key is read.
  if (!MayMoveRow(key, directions) || !(directions & 3) || key->page != 9) return 0;
  Page9Row row = RowOf(key->item);
  const bool triggers = row.block == Page9Row::Triggers;
  std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
  // Up wins if both direction bits are set.
  int other = (directions & 1) ? row.index - 1 : row.index + 1;
  if (other < 0 || other >= static_cast<int>(list.size())) return 0;
  // Swapping leaves the number of entries alone, so writing the entries is enough. Pin order
  // within a port is not tested here; the page shows such an error when the cell is read again.
  std::swap(list[static_cast<size_t>(row.index)], list[static_cast<size_t>(other)]);
  WritePins(triggers ? E_PinList::DirectTrigger : E_PinList::OutputPin, list);
  NotifyHost(9);
  return 1;
}

// ---- Checks ----

int C_SvOptionMgr::CheckKeyMatrixPin(bool input, C_CUString& error, int port, int bit) {
  // Judges a single matrix pin for its cell. The matrix is walked in order to learn which pins and
  // ports come earlier, but only the pin given by port and bit is tested. The error must start
  // empty, because checkPin takes an empty error as success.
  error.Clear();
  std::set<Pin> used;
  for (const auto& e : Triggers()) used.insert({e.port, e.bit});
  for (const auto& e : Outputs()) used.insert({e.port, e.bit});
  const int inputs = m_pBuilder->GetKeyMatrixInputPinNum(), outputs = m_pBuilder->GetKeyMatrixOutputPinNum();
  // Reports the first problem only, in the order sequence, IR, double use.
  auto checkPin = [&](int p, int b, int expected, const char* sequentialText) {
    C_CUString name = PinName(p, b);
    if (b != expected) {
      error = sequentialText;
    } else if (IsPinUsedForIr(p, b)) {
      error.Format("Error: %s is used for IR!", name.GetString());
    } else if (used.count({p, b})) {
      error.Format("Error: %s has been used!", name.GetString());
    }
    return error.IsEmpty();
  };
  std::set<int> inputPorts;
  int expected = 0;
  for (int i = 0; i < inputs; ++i) {
    int p = 0, b = 0;
    if (!MatrixInput(i, p, b)) break;
    // The first pin seen on a port may have any bit; it sets the starting point for the sequence.
    if (!inputPorts.count(p)) {
      inputPorts.insert(p);
      expected = b;
    }
    if (input && p == port && b == bit &&
        !checkPin(p, b, expected, "Error: Keypad input pins in one port must be sequential!")) {
      return 0;
    }
    // Added after the test, so a pin does not collide with itself, while a second occurrence
    // further on does.
    used.insert({p, b});
    // Bits run from 0 to 3, so after bit 3 the next expected bit is 0.
    expected = b >= 3 ? 0 : b + 1;
  }
  // For an output pin the walk over the inputs was still needed, since it filled used and
  // inputPorts for the tests below.
  if (input) return 1;
  std::set<int> outputPorts;
  expected = 0;
  for (int o = 0; o < outputs; ++o) {
    int p = 0, b = 0;
    if (!MatrixOutput(o, p, b)) break;
    // Inputs and outputs of the matrix may not share a port, even on different bits.
    if (p == port && inputPorts.count(p)) {
      error = "Error: Keypad output port has used as input!";
      return 0;
    }
    if (!outputPorts.count(p)) {
      outputPorts.insert(p);
      expected = b;
    }
    if (p == port && b == bit && !checkPin(p, b, expected, "Error: Keypad output pins in one port must be sequential!")) {
      return 0;
    }
    used.insert({p, b});
    expected = b >= 3 ? 0 : b + 1;
  }
  return 1;
}

// Checks the whole pin setup and sends one error record per finding, so one pin can yield several.
// It adds to errors without resetting it, and returns 1 if this call found nothing, whatever the
// count was before.
int C_SvOptionMgr::CheckPins(int& errors) {
  // Every format passed here must take the row number first and the pin name second, as %d and %s.
  auto finding = [&](const char* format, int n, const char* name) {
    C_CUString text;
    text.Format(format, n, name);
    SendRecord(kOutputError, text.GetString());
    ++errors;
  };
  std::set<Pin> used;
  const int before = errors;
  auto listCheck = [&](bool triggers) {
    std::vector<tagSvPinEntry> list = triggers ? Triggers() : Outputs();
    for (size_t i = 0; i < list.size(); ++i) {
      const tagSvPinEntry& e = list[i];
      int n = static_cast<int>(i) + 1;
      C_CUString name = PinName(e.port, e.bit);
      if (IsPinInKeyMatrix(e.port, e.bit)) {
        finding(triggers ? "TG%d  : %s is used for keypad!" : "Out%d : %s is used for keypad!", n, name.GetString());
      }
      if (IsPinUsedForIr(e.port, e.bit)) {
        finding(triggers ? "TG%d  : %s is used for IR!" : "Out%d  : %s is used for IR!", n, name.GetString());
      }
      if (!IsPinSequential(triggers, static_cast<int>(i), e.port, e.bit)) {
        finding(triggers ? "TG%d  : %s Pins in one port must be used sequentially!"
                         : "Out%d  : %s Pins in one port must be used sequentially!",
                n, name.GetString());
      }
      used.insert({e.port, e.bit});
    }
  };
  // Both lists go first because they fill used; matrix pins are then reported if a trigger or
  // output already holds them.
  listCheck(true);
  listCheck(false);

  const int inputs = m_pBuilder->GetKeyMatrixInputPinNum(), outputs = m_pBuilder->GetKeyMatrixOutputPinNum();
  std::set<int> inputPorts;
  int expected = 0;
  for (int i = 0; i < inputs; ++i) {
    int p = 0, b = 0;
    if (!MatrixInput(i, p, b)) break;
    C_CUString name = PinName(p, b);
    if (!inputPorts.count(p)) {
      inputPorts.insert(p);
      // As in the check of a single cell, the first pin of a port is accepted with any bit and
      // later ones are measured against it.
      expected = b;
    } else if (b != expected) {
      finding("In%d  : %s - Keypad input pins in one port must be sequential!", i + 1, name.GetString());
    }
    if (IsPinUsedForIr(p, b)) finding("In%d  : %s is used for IR!", i + 1, name.GetString());
    if (used.count({p, b})) {
      finding("In%d  : %s has been used!", i + 1, name.GetString());
    } else {
      used.insert({p, b});
    }
    expected = b >= 3 ? 0 : b + 1;
  }
  std::set<int> outputPorts;
  expected = 0;
  for (int o = 0; o < outputs; ++o) {
    int p = 0, b = 0;
    if (!MatrixOutput(o, p, b)) break;
    C_CUString name = PinName(p, b);
    if (inputPorts.count(p)) finding("Out%d : %s - Keypad output port has used as input!", o + 1, name.GetString());
    if (!outputPorts.count(p)) {
      outputPorts.insert(p);
      expected = b;
    } else if (b != expected) {
      finding("Out%d : %s - Keypad output pins in one port must be sequential!", o + 1, name.GetString());
    }
    if (IsPinUsedForIr(p, b)) finding("Out%d : %s is used for IR!", o + 1, name.GetString());
    if (used.count({p, b})) {
      finding("Out%d  : %s has been used!", o + 1, name.GetString());
    } else {
      used.insert({p, b});
    }
    expected = b >= 3 ? 0 : b + 1;
  }
  // A receiver value of 3 unpacks to port 0, bit 3, which is the transmitter's pin, so the two
  // clash only when both are switched on.
  if (m_pIROptions->IsTransmitterOn() && m_pIROptions->IsReceiverOn() && m_pIROptions->GetReceiverPin() == 3) {
    SendRecord(kOutputError, "BP0.3 cannot used for IR transmitter and IR receiver at same time!");
    ++errors;
  }
  return errors == before ? 1 : 0;
}
