// IR protocol description: the ".ir" file reader and the option, timer and bit-format checks.
#include "project/ir_protocol.h"

#include <algorithm>

#include "base/cu_ini_file.h"
#include "base/file_helpers.h"
#include "base/text_utils.h"
#include "project/stat_names.h"

namespace {

// The section that all reads of the protocol file use.
const char kSection[] = "IRProtocol";

struct NamedValue {
  const char* name;
  int32_t value;
};
// A name that is not in this table makes its "TimerSelection" entry drop out while reading.
const NamedValue kTimers[] = {{"eTIMER_TM0", eTIMER_TM0},     {"eTIMER_TM1", eTIMER_TM1},
                              {"eTIMER_TMG0", eTIMER_TMG0},   {"eTIMER_TMG1", eTIMER_TMG1},
                              {"eTIMER_FXF10", eTIMER_FXF10}, {"eTIMER_FXF13", eTIMER_FXF13},
                              {"eTIMER_FXF15", eTIMER_FXF15}};
const NamedValue kModulations[] = {{"eIR_MODULATION_LOW", 1}, {"eIR_MODULATION_HIGH", 2}};
// CheckBitFormat switches on these numbers: 0 adds as much time again as the data bits, 2 and 3
// add one bit, and 1 adds nothing.
const NamedValue kParities[] = {{"eIR_PARITY_NONE", 1},
                                {"eIR_PARITY_DATARESERVED", 0},
                                {"eIR_PARITY_EVENCHECK", 2},
                                {"eIR_PARITY_ODDCHECK", 3}};

// Writes out only on a match, so a caller can try another reading of the same token after a miss.
template <size_t N>
bool Lookup(const NamedValue (&table)[N], const char* name, int32_t& out) {
  for (const NamedValue& e : table)
    if (prj_stat::NamesEqual(e.name, name)) {
      out = e.value;
      return true;
    }
  return false;
}

enum class ValueForm { Number, Timer, Modulation, Parity, TimerOrNumber };

// Turns one token into a number by the form its key expects. On failure out keeps its old value.
bool ParseValue(ValueForm form, const char* token, int32_t& out) {
  int v = 0;
  switch (form) {
    case ValueForm::Number:
      if (!ParseNumber(token, v)) return false;
      out = v;
      return true;
    case ValueForm::Timer: return Lookup(kTimers, token, out);
    case ValueForm::Modulation: return Lookup(kModulations, token, out);
    case ValueForm::Parity: return Lookup(kParities, token, out);
    case ValueForm::TimerOrNumber:
      // A carrier timer is a timer name as in "TimerSelection", or a plain number.
      if (Lookup(kTimers, token, out)) return true;
      if (!ParseNumber(token, v)) return false;
      out = v;
      return true;
  }
  return false;
}

// Items whose value does not read are left out, as names outside their tables are.
void ReadOptions(C_CUIniFile& ini, const char* key, ValueForm form, std::vector<C_IRProtocol::OptionItem>& out,
                 std::vector<C_IRProtocol::OptionItem>* alsoInto = nullptr) {
  // Cleared first, so a key with no entries leaves an empty list, which ValidateOptions takes as
  // no restriction.
  out.clear();
  C_CUStringList entries;
  ini.ReadNumberedKeys(kSection, key, entries);
  for (int i = 0; i < entries.GetCount(); ++i) {
    const char* e = entries.GetAt(i);
    C_IRProtocol::OptionItem item;
    // Token 2 holds the value and token 1 the text shown for it.
    if (!ParseValue(form, GetToken(e, 2).GetString(), item.value)) continue;
    item.text = GetToken(e, 1);
    out.push_back(item);
    if (alsoInto) alsoInto->push_back(item);
  }
}

// Maps a list number to its record field. Must stay in step with SetOptionField: a list added
// without a case falls to the default and reads the deviation.
int32_t OptionField(const IROptionsExRecord& r, int list) {
  switch (list) {
    case kIROptCarrierFreq: return r.carrierFreq;
    case kIROptTimerSelection: return r.timerSelection;
    case kIROptModulation: return r.modulation;
    case kIROptDataBit: return r.dataBit;
    case kIROptParityMethod: return r.parityMethod;
    case kIROptCarrierTimerSelection: return r.carrierTimerSelection;
    case kIROptTimerFrequency: return r.timerFrequency;
    default: return r.deviation;
  }
}

void SetOptionField(IROptionsExRecord& r, int list, int32_t v) {
  switch (list) {
    case kIROptCarrierFreq: r.carrierFreq = v; break;
    case kIROptTimerSelection: r.timerSelection = v; break;
    case kIROptModulation: r.modulation = v; break;
    case kIROptDataBit: r.dataBit = v; break;
    case kIROptParityMethod: r.parityMethod = v; break;
    case kIROptCarrierTimerSelection: r.carrierTimerSelection = v; break;
    case kIROptTimerFrequency: r.timerFrequency = v; break;
    default: r.deviation = v; break;
  }
}

// Compares values in order and ignores the texts, so the same values in another order count as a
// change.
bool SameValues(const std::vector<C_IRProtocol::OptionItem>& a, const std::vector<C_IRProtocol::OptionItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].value != b[i].value) return false;
  return true;
}

// Relies on the FXF values lying together in the enumeration; a timer placed between them would be
// taken as fast too.
bool IsFastTimer(int32_t t) { return t >= eTIMER_FXF10 && t <= eTIMER_FXF15; }

// Ticks at frequency f without rounding; 64-bit so long times at high rates do not wrap.
uint32_t PlainTicks(uint32_t us, uint32_t f) { return static_cast<uint32_t>(static_cast<uint64_t>(us) * f / 1000000u); }

}  // namespace

// Divides the clock by the timer's fixed divisor and accepts only exact results. A clock of
// 4096000 gives 4000, 500 and 125, while 4000000 with divisor 1024 leaves a remainder and gives 0.
// The 0 means not usable, and is also the answer for other timers.
uint32_t C_IRProtocol::FastTimerFrequency(int32_t timer, uint32_t clock) {
  uint32_t divisor;
  switch (timer) {
    case eTIMER_FXF10: divisor = 1024; break;
    case eTIMER_FXF13: divisor = 8192; break;
    case eTIMER_FXF15: divisor = 32768; break;
    default: return 0;
  }
  return clock % divisor == 0 ? clock / divisor : 0;
}

// Fills the object field by field. The file, both protocol numbers and the name are required; bad
// entries in the lists are merely skipped. A return of 0 can leave the fields read up to then
// already replaced. The timer frequency list is not filled here: UpdateTimerOptions picks it once
// the direction is known.
int C_IRProtocol::Load(const char* path) {
  if (!path || !FileExists(path)) return 0;
  m_filePath.Assign(path);
  C_CUIniFile ini;
  if (!ini.Load(path)) return 0;
  int v = 0;
  const char* t = ini.GetString(kSection, "Protocol_OVX", 0, 0);
  if (!t || !ParseNumber(t, v)) return 0;
  m_protocolNumber = v;
  t = ini.GetString(kSection, "Protocol_Implementation", 0, 0);
  if (!t || !ParseNumber(t, v)) return 0;
  m_implementationNumber = v;

  m_customers.clear();
  C_CUStringList ids;
  ini.ReadNumberedKeys(kSection, "CustomerID", ids);
  for (int i = 0; i < ids.GetCount(); ++i)
    if (ParseNumber(GetToken(ids.GetAt(i), 0).GetString(), v)) m_customers.push_back(v);

  t = ini.GetString(kSection, "Name", 0, 0);
  if (!t) return 0;
  m_name.Assign(t);

  ReadOptions(ini, "CarrierFreq", ValueForm::Number, m_options[kIROptCarrierFreq]);
  ReadOptions(ini, "TimerSelection", ValueForm::Timer, m_options[kIROptTimerSelection], &m_masterTimers);
  ReadOptions(ini, "Modulation", ValueForm::Modulation, m_options[kIROptModulation]);
  ReadOptions(ini, "DataBit", ValueForm::Number, m_options[kIROptDataBit]);
  ReadOptions(ini, "ParityMethod", ValueForm::Parity, m_options[kIROptParityMethod]);
  ReadOptions(ini, "CarrierTimerSelection", ValueForm::TimerOrNumber, m_options[kIROptCarrierTimerSelection]);

  // This order fixes the part numbers 0 to 3 that GetBitFormat takes and ValidateOptions writes
  // back.
  const char* bitKeys[4] = {"BitFormatHead", "BitFormatData0", "BitFormatData1", "BitFormatTailer"};
  for (int p = 0; p < 4; ++p) {
    t = ini.GetString(kSection, bitKeys[p], 0, 0);
    int on = 0, off = 0;
    // A pair whose numbers do not read stays as it was.
    if (t && ParseNumber(GetToken(t, 1).GetString(), on) && ParseNumber(GetToken(t, 2).GetString(), off)) {
      m_bitFormat[p][0] = static_cast<uint32_t>(on);
      m_bitFormat[p][1] = static_cast<uint32_t>(off);
    }
  }
  // Both frequency lists are kept aside, since which one applies depends on the record's
  // transceiver bits.
  ReadOptions(ini, "TimerFrequencyTxOnly", ValueForm::Number, m_freqTxOnly);
  ReadOptions(ini, "TimerFrequencyRxEnabled", ValueForm::Number, m_freqRxEnabled);
  ReadOptions(ini, "BitFormatDeviationPercentage", ValueForm::Number, m_options[kIROptDeviation]);
  // When the key is absent this is 0, and ValidateOptions then replaces the record's bit times
  // with the protocol's.
  m_bitFormatEditable = ini.GetInt(kSection, "IsBitFormatEditable", 0);

  const char* pinKeys[2] = {"TxPin", "RxPin"};
  for (int l = 0; l < 2; ++l) {
    m_pins[l].clear();
    C_CUStringList entries;
    ini.ReadNumberedKeys(kSection, pinKeys[l], entries);
    for (int i = 0; i < entries.GetCount(); ++i) {
      const char* e = entries.GetAt(i);
      PinItem item;
      int port = 0, pin = 0;
      // Port and pin must both read, or the entry is dropped, which shifts the index of those
      // after it.
      if (!ParseNumber(GetToken(e, 2).GetString(), port) || !ParseNumber(GetToken(e, 3).GetString(), pin)) continue;
      item.text = GetToken(e, 1);
      item.port = port;
      item.pin = pin;
      m_pins[l].push_back(item);
    }
  }
  // Defaults are indexes into the lists, cut to 16 bits. A stored -1 becomes 65535, which the
  // later range checks treat as out of range for any shorter list.
  auto def = [&](const char* key) { return static_cast<uint16_t>(ini.GetInt(kSection, key, 0) & 0xFFFF); };
  m_defaults[kIROptCarrierFreq] = def("DefaultCarrierFreq");
  m_defaults[kIROptTimerSelection] = def("DefaultTimerSelection");
  m_defaults[kIROptModulation] = def("DefaultModulation");
  m_defaults[kIROptDataBit] = def("DefaultDataBit");
  m_defaults[kIROptParityMethod] = def("DefaultParityMethod");
  m_defaults[kIROptCarrierTimerSelection] = def("DefaultCarrierTimerSelection");
  m_defaultFreqTxOnly = def("DefaultTimerFrequencyTxOnly");
  m_defaultFreqRxEnabled = def("DefaultTimerFrequencyRxEnabled");
  m_defaults[kIROptDeviation] = def("DefaultBitFormatDeviationPercentage");
  m_defaultPins[0] = def("DefaultTxPin");
  m_defaultPins[1] = def("DefaultRxPin");
  return 1;
}

uint16_t C_IRProtocol::GetOptionCount(int list) {
  if (list < 0 || list >= kIROptListCount) return 0;
  // Capped because a plain cast would turn 65536 entries into 0.
  return static_cast<uint16_t>(std::min<size_t>(m_options[list].size(), 0xFFFF));
}

// Returns the item's value, and 0 on failure. Since 0 can also be a real value, as for one parity
// method, the "#ERROR#" text tells a bad item apart; a bad list number leaves the text alone.
int C_IRProtocol::GetOptionItem(int list, uint16_t item, C_CUString* text) {
  if (list < 0 || list >= kIROptListCount) return 0;
  if (item >= m_options[list].size()) {
    if (text) text->Assign("#ERROR#");
    return 0;
  }
  if (text) *text = m_options[list][item].text;
  return m_options[list][item].value;
}

uint16_t C_IRProtocol::GetDefaultOptionIndex(int list) {
  return list >= 0 && list < kIROptListCount ? m_defaults[list] : 0;
}

void C_IRProtocol::GetBitFormat(int part, uint32_t* carrierOn, uint32_t* carrierOff) {
  bool ok = part >= 0 && part < 4;
  // An unknown part yields zeros, so the outputs are set in either case.
  if (carrierOn) *carrierOn = ok ? m_bitFormat[part][0] : 0;
  if (carrierOff) *carrierOff = ok ? m_bitFormat[part][1] : 0;
}

int C_IRProtocol::SupportsCustomer(int customerId) {
  for (int32_t c : m_customers)
    if (c == 0 || c == customerId) return 1;
  return 0;
}

int C_IRProtocol::HasOptionValue(int value, int list) {
  if (list < 0 || list >= kIROptListCount) return 0;
  for (const OptionItem& i : m_options[list])
    if (i.value == value) return 1;
  return 0;
}

uint16_t C_IRProtocol::GetPinCount(int list) {
  return list == 0 || list == 1 ? static_cast<uint16_t>(std::min<size_t>(m_pins[list].size(), 0xFFFF)) : 0;
}

// A bad item zeroes the outputs and sets "#ERROR#", but a bad list number returns before touching
// them.
int C_IRProtocol::GetPinItem(int list, uint16_t item, int* port, int* pin, C_CUString* text) {
  if (list != 0 && list != 1) return 0;
  if (item >= m_pins[list].size()) {
    if (port) *port = 0;
    if (pin) *pin = 0;
    if (text) text->Assign("#ERROR#");
    return 0;
  }
  const PinItem& p = m_pins[list][item];
  if (port) *port = p.port;
  if (pin) *pin = p.pin;
  if (text) *text = p.text;
  return 1;
}

int C_IRProtocol::GetDefaultPinItem(int list, int* port, int* pin, C_CUString* text) {
  // A default beyond the list returns here, so the caller's outputs stay as they were, without the
  // zeros GetPinItem would write.
  if ((list != 0 && list != 1) || m_defaultPins[list] >= m_pins[list].size()) return 0;
  return GetPinItem(list, m_defaultPins[list], port, pin, text);
}

// Checks the record against the lists and, when fix is 1, replaces wrong values by the defaults.
// The result is 1 only if nothing was wrong, so a repaired record still returns 0. Call
// UpdateTimerOptions first, as it sets the timer and frequency lists used here.
int C_IRProtocol::ValidateOptions(IROptionsExRecord* record, int fix) {
  if (!record) return 0;
  int result = 1;
  const int rows[] = {kIROptCarrierFreq, kIROptTimerSelection, kIROptModulation, kIROptDataBit,
                      kIROptParityMethod, kIROptCarrierTimerSelection, kIROptTimerFrequency, kIROptDeviation};
  for (int list : rows) {
    const auto& items = m_options[list];
    // An empty list accepts any value.
    if (items.empty() || HasOptionValue(OptionField(*record, list), list)) continue;
    // Without fixing, the first wrong value ends the check, and the bit times below are not
    // written either.
    if (fix != 1) return 0;
    // A default index beyond its list leaves the value as it is; the result still says it was wrong.
    if (m_defaults[list] < items.size()) SetOptionField(*record, list, items[m_defaults[list]].value);
    result = 0;
  }
  for (int l = 0; l < 2; ++l) {
    const auto& pins = m_pins[l];
    if (pins.empty()) continue;
    int32_t& port = l == 0 ? record->txPort : record->rxPort;
    int32_t& pin = l == 0 ? record->txPin : record->rxPin;
    // Port and pin must match within the same entry; a valid port with another entry's pin is
    // wrong.
    bool found = std::any_of(pins.begin(), pins.end(), [&](const PinItem& p) { return p.port == port && p.pin == pin; });
    if (found) continue;
    if (fix != 1) return 0;
    if (m_defaultPins[l] < pins.size()) {
      port = pins[m_defaultPins[l]].port;
      pin = pins[m_defaultPins[l]].pin;
    }
    result = 0;
  }
  // Runs whatever fix is, and does not affect the result.
  if (!m_bitFormatEditable) {
    int32_t* f[8] = {&record->headOn,  &record->headOff,  &record->data0On,   &record->data0Off,
                     &record->data1On, &record->data1Off, &record->tailerOn, &record->tailerOff};
    // Halving i picks the part and its remainder picks on or off: i = 5 gives part 2, off, which
    // is data1Off.
    for (int i = 0; i < 8; ++i) *f[i] = static_cast<int32_t>(m_bitFormat[i / 2][i % 2]);
  }
  return result;
}

// Rebuilds the timer and frequency lists for the clock and direction without changing the record,
// and returns flags for the lists that changed. A 0 means no change, but also a null record or no
// direction set.
int C_IRProtocol::UpdateTimerOptions(uint32_t clock, IROptionsExRecord* record) {
  if (!record) return 0;
  bool tx = record->transceiver & 1, rx = record->transceiver & 2;
  if (!tx && !rx) return 0;
  // Receiving decides: with both bits set (3) the receive list is used.
  const std::vector<OptionItem>& freqs = rx ? m_freqRxEnabled : m_freqTxOnly;
  m_defaults[kIROptTimerFrequency] = rx ? m_defaultFreqRxEnabled : m_defaultFreqTxOnly;
  // Copied before the lists are rebuilt in place, as the comparison at the end needs the old
  // contents.
  std::vector<OptionItem> oldTimers = m_options[kIROptTimerSelection];
  std::vector<OptionItem> oldFreqs = m_options[kIROptTimerFrequency];

  auto offered = [&](uint32_t f) {
    return std::any_of(freqs.begin(), freqs.end(), [&](const OptionItem& i) { return static_cast<uint32_t>(i.value) == f; });
  };
  std::vector<OptionItem>& timers = m_options[kIROptTimerSelection];
  timers.clear();
  // Starts from the full timer list, because the current one may have been thinned for another
  // clock and would never regain those timers.
  for (const OptionItem& t : m_masterTimers) {
    if (IsFastTimer(t.value)) {
      uint32_t f = FastTimerFrequency(t.value, clock);
      // A fast timer stays only if its exact frequency is offered. At 4096000 the divisor 1024
      // needs 4000 in the list. Other timers pass unchecked.
      if (f == 0 || !offered(f)) continue;
    }
    timers.push_back(t);
  }
  bool haveTimer = false;
  int32_t selected = 0;
  // Looks in the list just filtered, so a recorded timer that this clock rules out gives way to
  // the default.
  if (HasOptionValue(record->timerSelection, kIROptTimerSelection)) {
    selected = record->timerSelection;
    haveTimer = true;
  } else if (m_defaults[kIROptTimerSelection] < timers.size()) {
    selected = timers[m_defaults[kIROptTimerSelection]].value;
    haveTimer = true;
  }
  std::vector<OptionItem>& list6 = m_options[kIROptTimerFrequency];
  list6.clear();
  // A fast timer runs at one fixed frequency, so only that entry is offered. It passed the filter
  // above, so the entry exists.
  if (haveTimer && IsFastTimer(selected)) {
    uint32_t f = FastTimerFrequency(selected, clock);
    for (const OptionItem& i : freqs)
      if (static_cast<uint32_t>(i.value) == f) {
        list6.push_back(i);
        // The list now has a single entry, so the default index taken from the full list no longer
        // fits.
        m_defaults[kIROptTimerFrequency] = 0;
        break;
      }
  } else {
    list6 = freqs;
  }
  int flags = 0;
  if (!SameValues(oldTimers, timers)) flags |= kIRTimerListChanged;
  if (!SameValues(oldFreqs, list6)) flags |= kIRFrequencyListChanged;
  return flags;
}

// Converts the record's bit times to timer ticks, sets m_bitCodingType and returns flags for
// whatever will not work. The clock is used only for the header check; ticks follow the record's
// timer frequency. A null record also returns 0.
int C_IRProtocol::CheckBitFormat(uint32_t clock, IROptionsExRecord* record) {
  if (!record) return 0;
  uint32_t f = static_cast<uint32_t>(record->timerFrequency);
  // The fraction is dropped: 560 microseconds at 32768 Hz is 18.35 and becomes 18 ticks.
  auto ticks = [&](int32_t us) { return PlainTicks(static_cast<uint32_t>(us), f); };
  uint32_t hOn = ticks(record->headOn), hOff = ticks(record->headOff);
  uint32_t d0On = ticks(record->data0On), d0Off = ticks(record->data0Off);
  uint32_t d1On = ticks(record->data1On), d1Off = ticks(record->data1Off);
  uint32_t tOn = ticks(record->tailerOn), tOff = ticks(record->tailerOff);

  int flags = 0;
  // Type 0 has the on and off times of the two bits swapped. Type 1 has equal on times, so the off
  // time tells the bits apart. If all four are equal, the first test wins.
  if (d0On == d1Off && d0Off == d1On)
    m_bitCodingType = 0;
  else if (d0On == d1On)
    m_bitCodingType = 1;
  else {
    m_bitCodingType = -1;
    flags = kIRBitUnknownCoding;
  }

  // Two pairs cannot be told apart when both their carrier-on windows and their carrier-off
  // windows overlap: the same answer as comparing every point of the windows, without forming them.
  float p = static_cast<uint16_t>(record->deviation) / 100.0f;
  struct Window {
    int64_t onLo, onHi;    // inclusive
    int64_t offLo, offHi;  // offHi excluded
  };
  // Widens a tick count by the deviation and rounds to the nearest tick: 20 ticks at 25 percent
  // give 15 and 25.
  auto edge = [&](uint32_t v, bool up) {
    float fv = static_cast<float>(v);
    float t = up ? fv + fv * p : fv - fv * p;
    return static_cast<int64_t>(static_cast<double>(t) + 0.5);
  };
  const uint32_t pairs[4][2] = {{hOn, hOff}, {d0On, d0Off}, {d1On, d1Off}, {tOn, tOff}};
  std::vector<Window> seen;
  for (const auto& pr : pairs) {
    Window w{edge(pr[0], false), edge(pr[0], true), edge(pr[1], false), edge(pr[1], true)};
    // The off range excludes its upper end, so with a deviation of 0 it is empty and the pair
    // takes no part in the comparison.
    bool empty = w.onLo > w.onHi || w.offLo >= w.offHi;
    if (!empty) {
      // Each pair meets only those before it, which covers every combination once. On ranges may
      // touch at a shared end, hence <=, while off ranges need < because their end is excluded.
      for (const Window& o : seen)
        if (std::max(w.onLo, o.onLo) <= std::min(w.onHi, o.onHi) &&
            std::max(w.offLo, o.offLo) < std::min(w.offHi, o.offHi))
          flags |= kIRBitAmbiguous;
      seen.push_back(w);
    }
  }
  if (hOff < 3 || d0Off < 3 || d1Off < 3 || tOff < 3) flags |= kIRBitShortOff;

  // The longer of the two bits stands for every data bit, giving the longest possible frame.
  // 64-bit sums keep large tick counts from wrapping.
  uint64_t bit = std::max<uint64_t>(static_cast<uint64_t>(d0On) + d0Off, static_cast<uint64_t>(d1On) + d1Off);
  uint64_t bits = static_cast<uint32_t>(record->dataBit);
  uint64_t parity = 0;
  switch (record->parityMethod) {
    case 0: parity = bits * bit; break;
    case 2:
    case 3: parity = bit; break;
    default: break;  // 1 (none) and unknown methods add nothing
  }
  // With 8 bits of 4 ticks, even parity makes 32 + 4 = 36 ticks before the header and the tailer's
  // on time; parity 0 makes 64.
  uint64_t frame = bits * bit + parity + tOn + hOn + hOff;
  // The tailer's off time must be strictly longer than the frame; an equal length is flagged.
  if (tOff <= frame) flags |= kIRBitTailerTooShort;

  // Added as 64-bit so that two large times cannot overflow.
  double header = static_cast<double>(static_cast<int64_t>(record->headOn) + record->headOff);
  // The header must last at least 8192 clock cycles, compared in microseconds. At 4096000 Hz that
  // is 2000, so 1900 is flagged and exactly 2000 passes.
  if (header < 8192.0 / static_cast<double>(clock) * 1000000.0) flags |= kIRBitHeaderTooShort;
  return flags;
}
