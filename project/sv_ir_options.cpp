// C_SvIROptions: infrared settings, their option items and the published agent block.
#include "project/sv_ir_options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "base/mb_text.h"
#include "platform/shm/file_mapping.h"
#include "platform/sys/environment.h"
#include "platform/sys/handles.h"

namespace {

constexpr char kSection[] = "SvIROptions";
constexpr char kGroupText[] = "IR (Tx/Rx)";
constexpr char kChecked[] = "Checked";
constexpr char kUnChecked[] = "UnChecked";
constexpr char kEnable[] = "Enable";
constexpr char kDisable[] = "Disable";

// The sampling-time choices of item 634, in their order.
const char* const kSamplingChoices[] = {"0.50000 msec", "0.33333 msec", "0.25000 msec", "0.21877 msec",
                                        "0.20000 msec", "0.18751 msec", "0.16667 msec", "0.12500 msec"};

// Compares without regard to case; null or any other text counts as unchecked.
bool IsChecked(const char* text) { return text && cu_mb::CompareNoCase(text, kChecked) == 0; }
const char* CheckText(int flag) { return flag ? kChecked : kUnChecked; }
const char* OnOffText(bool on) { return on ? kEnable : kDisable; }

// A label longer than the record's field is cut to fit and stays zero-terminated.
void SetLabel(tagOptionItemInfo* record, const char* label) {
  std::snprintf(record->label, sizeof record->label, "%s", label);
}

// Live published holders of this process by their token.
struct PublishedHolders {
  // Guards both the map and the counter below; hold it for every access to either.
  std::mutex lock;
  std::map<DWORD, I_OptionalFuncAgent*> byToken;
  // Zero is kept out of the tokens, because a holder with token 0 counts as not published.
  DWORD next = 1;
};

PublishedHolders& Published() {
  static PublishedHolders* holders = new PublishedHolders;  // outlives static holders at exit
  return *holders;
}

}  // namespace

C_SvIROptions::C_SvIROptions(I_SvIROptionsOwner* owner) : m_pOwner(owner) { Publish(); }

// The map entry goes first, so FindPublishedAgent stops answering the token before the rest of the
// object is torn down. A holder whose Publish gave up early has neither token nor handle to
// release.
C_SvIROptions::~C_SvIROptions() {
  if (m_dwToken) {
    PublishedHolders& p = Published();
    std::lock_guard<std::mutex> guard(p.lock);
    p.byToken.erase(m_dwToken);
  }
  if (m_hBlock) CloseHandle(m_hBlock);
}

// Returns null for an unknown token. The lock covers only the lookup, so the caller must see to it
// that the holder outlives the use of the returned pointer.
I_OptionalFuncAgent* C_SvIROptions::FindPublishedAgent(DWORD token) {
  PublishedHolders& p = Published();
  std::lock_guard<std::mutex> guard(p.lock);
  auto it = p.byToken.find(token);
  return it == p.byToken.end() ? nullptr : it->second;
}

// The process id goes in as upper-case hex without leading zeros: process 4660 gives "1234" in the
// fourth group. Whoever opens the block must build exactly the same name.
C_CUString C_SvIROptions::BlockName(DWORD processId) {
  C_CUString name;
  name.Format("Sarvek~{5A3C9E21-7B04-4D6F-%X-1E2D-3C4B5A697887}", static_cast<unsigned>(processId));
  return name;
}

// The block is made private to the user by the platform; an object that exists already is
// reused and fully overwritten, since nothing outside this process is trusted to have written it.
// It carries a token in place of the holder's address: other processes of the user can read and
// write the block, so it must neither reveal where the holder lives nor let a forged value be
// taken for an object (FindPublishedAgent answers only live holders).
void C_SvIROptions::Publish() {
  C_CUString name = BlockName(GetCurrentProcessId());
  // The name depends on the process id alone, so a second holder in the same process opens the
  // same block and its token replaces the earlier one there. Both tokens stay valid in the map
  // while their holders live.
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT | SEC_NOCACHE, 0,
                               static_cast<DWORD>(kIrBlockSize), name.GetString());
  if (!h) return;
  void* view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, kIrBlockSize);
  if (!view) {
    CloseHandle(h);
    return;
  }
  // A token is drawn only once the view is mapped, so the failure returns above leave no map entry
  // behind.
  DWORD token = 0;
  {
    PublishedHolders& p = Published();
    std::lock_guard<std::mutex> guard(p.lock);
    token = p.next++;
    // After the highest token the counter wraps to 0, which is skipped.
    if (p.next == 0) p.next = 1;
    p.byToken[token] = this;
  }
  // The whole block is put together locally and copied in one go, so everything except the mark
  // and the token ends up zero, even when the object already existed with other content.
  unsigned char block[kIrBlockSize] = {};
  std::memcpy(block, "SVKN", 4);
  // Bytes are laid out low byte first whatever the machine's order: token 0x01020304 is stored as
  // 04 03 02 01.
  const unsigned char le[4] = {static_cast<unsigned char>(token), static_cast<unsigned char>(token >> 8),
                               static_cast<unsigned char>(token >> 16), static_cast<unsigned char>(token >> 24)};
  std::memcpy(block + kIrBlockAgentOffset, le, sizeof le);
  std::memcpy(view, block, sizeof block);
  // The view is needed only for the write. The handle kept in m_hBlock holds the named object open
  // until the destructor closes it.
  UnmapViewOfFile(view);
  m_hBlock = h;
  m_dwToken = token;
}

// The size follows the data length in steps: up to 4 gives 0, 5 to 8 gives 2, 9 to 12 gives 4 and
// anything longer 6. It is 0 as well without an owner, outside project type 2, or when the owner
// says IR is not active for the source.
int C_SvIROptions::GetOptionalFuncSize(I_OptionalFuncFlags* source) {
  if (!m_pOwner || m_pOwner->GetProjectType() != 2 || !m_pOwner->IsIrForScriptActive(source)) return 0;
  if (m_nDataLength <= 4) return 0;
  if (m_nDataLength <= 8) return 2;
  if (m_nDataLength <= 12) return 4;
  return 6;
}

int C_SvIROptions::GetOptionalFuncInfo(int, void*) { return 0; }

// Writes the fields in table order and stops at the first refusal; the ones written before it are
// not taken back. Keys must stay in step with those Load reads.
bool C_SvIROptions::Save(I_CUIniFile* store) {
  if (!store) return false;
  const struct {
    const char* key;
    int value;
  } fields[] = {
      {"SamplingTime", static_cast<int>(m_dwSamplingTime)},
      {"BitFormat", static_cast<int>(m_dwBitFormat)},
      {"DataLen", m_nDataLength},
      {"ParityMethod", m_nParityMethod},
      {"OnPlaying", m_bPlayOnSpeech},
      {"FixedSpeech", m_bFixedSpeech},
      {"FixedSpeechFormat", m_nFixedSpeechFormat},
      {"FixedSpeechSR", m_nFixedSpeechSampleRate},
      {"IRTransmitter", m_bTransmitter},
      {"IRReceiver", m_bReceiver},
      {"IRReceiverPin", static_cast<int>(m_dwReceiverPin)},
      {"IROptionVer", 1},
  };
  for (const auto& f : fields) {
    if (!store->SetInt(kSection, f.key, f.value, 1)) return false;
  }
  return true;
}

// Takes the values as stored without checking their range; ListSampleRates therefore clamps the
// sampling time itself. False is returned only for a null store, and a missing or unreadable
// version just leaves the stored settings in force.
bool C_SvIROptions::Load(I_CUIniFile* store) {
  if (!store) return false;
  m_dwSamplingTime = static_cast<DWORD>(store->GetInt(kSection, "SamplingTime", 500000));
  m_dwBitFormat = static_cast<DWORD>(store->GetInt(kSection, "BitFormat", 0x20006));
  m_nDataLength = store->GetInt(kSection, "DataLen", 4);
  m_nParityMethod = store->GetInt(kSection, "ParityMethod", 0);
  m_bPlayOnSpeech = store->GetInt(kSection, "OnPlaying", 0);
  m_bFixedSpeech = store->GetInt(kSection, "FixedSpeech", 0);
  m_nFixedSpeechFormat = store->GetInt(kSection, "FixedSpeechFormat", kIrSpeechMpm);
  m_nFixedSpeechSampleRate = store->GetInt(kSection, "FixedSpeechSR", 8000);
  m_bTransmitter = store->GetInt(kSection, "IRTransmitter", 0);
  m_bReceiver = store->GetInt(kSection, "IRReceiver", 0);
  m_dwReceiverPin = static_cast<DWORD>(store->GetInt(kSection, "IRReceiverPin", static_cast<int>(kIrDefaultReceiverPin)));

  // Projects of a development system newer than 253 get their IR settings from the chip.
  const char* version = store->GetString("Project", "OVXVersion", 0, 0);
  if (!version) return true;
  std::string text(version);
  size_t start = text.find_first_not_of(" \t");
  text = start == std::string::npos ? std::string() : text.substr(start);
  // The version parts are hexadecimal, so each gets its own prefix: "FE,1,2" becomes
  // "0xFE,0x1,0x2" and reads as 254, 1 and 2. Only the first part decides below, so "FD" (253)
  // keeps the stored settings and "FE" does not.
  std::string hex = "0x";
  for (char c : text) hex += c == ',' ? std::string(",0x") : std::string(1, c);
  C_CUString upper(hex);
  upper.MakeUpper();
  unsigned first = 0, second = 0, third = 0;
  if (std::sscanf(upper.GetString(), "%x,%x,%x", &first, &second, &third) < 1) return true;
  // The owner's answer overrides the flags just read from the store. When output is inactive the
  // loaded receiver pin is left alone. The clock is adjusted last, after the flags have their
  // final values.
  if (first > 253 && m_pOwner) {
    if (m_pOwner->IsIrOutputActive()) {
      m_bTransmitter = 1;
      m_bReceiver = 1;
      m_dwReceiverPin = kIrDefaultReceiverPin;
    } else {
      m_bTransmitter = 0;
      m_bReceiver = 0;
    }
    m_pOwner->AutoAdjustClockForIr();
  }
  return true;
}

// The transmitter sits on a fixed pin, while the receiver pin is a packed code with the port in
// the upper 16 bits and the bit in the lower 16: 0x10003 is port 1, bit 3. A pin counts as used
// only while its direction is switched on.
bool C_SvIROptions::IsPinUsedByIR(int port, int pin) const {
  if (m_bTransmitter && port == 0 && pin == 3) return true;
  return m_bReceiver && static_cast<DWORD>(port) == (m_dwReceiverPin >> 16) &&
         static_cast<DWORD>(pin) == (m_dwReceiverPin & 0xFFFF);
}

// The flag is set before the owner is called, so an owner that asks back sees the new state.
// Without an owner only the flag changes.
void C_SvIROptions::SetTransmitter(bool on, int report) {
  m_bTransmitter = on ? 1 : 0;
  if (!m_pOwner) return;
  m_pOwner->SyncIrOutputBit(on, report != 0);
  m_pOwner->AutoAdjustClockForIr();
}

void C_SvIROptions::SetReceiver(bool on) {
  m_bReceiver = on ? 1 : 0;
  if (m_pOwner) m_pOwner->AutoAdjustClockForIr();
}

void C_SvIROptions::SetReceiverPin(DWORD code) {
  if (code == m_dwReceiverPin) return;
  // The report needs the old pin as well as the new one, so it must come before the assignment.
  if (m_pOwner && m_pOwner->HasPendingHeading()) {
    m_pOwner->ReportAutoAdjust("Receiver Pin", PinText(m_dwReceiverPin).GetString(), PinText(code).GetString(), 0, 0);
  }
  m_dwReceiverPin = code;
}

// Code 0x10003 becomes "BP1.3".
C_CUString C_SvIROptions::PinText(DWORD code) {
  C_CUString s;
  s.Format("BP%d.%d", static_cast<int>(code >> 16), static_cast<int>(code & 0xFFFF));
  return s;
}

const char* C_SvIROptions::FormatText(int format) {
  switch (format) {
    case kIrSpeechMpm:
      return "MPM";
    case kIrSpeechPcm:
      return "PCM";
    case kIrSpeechPcr:
      return "PCR";
    case kIrSpeechMd4:
      return "MD4";
    default:
      return "MPM";
  }
}

// The time is held in nanoseconds and shown in milliseconds with five decimals, the spelling of
// kSamplingChoices. A value stored one nanosecond short still rounds to its choice: 218769 shows
// as "0.21877 msec".
C_CUString C_SvIROptions::SamplingText() const {
  C_CUString s;
  s.Format("%.5f msec", m_dwSamplingTime / 1000000.0);
  return s;
}

bool C_SvIROptions::IsScriptProject() { return m_pOwner && m_pOwner->GetProjectType() == 2; }

// Lists the rates from 4000 to 12000 Hz that are whole multiples of the sampling frequency; MPM
// takes even multiples only. At 0.5 msec the step is 2000, giving 4000, 6000, 8000, 10000 and
// 12000, or 4000, 8000 and 12000 for MPM. At 0.125 msec the step is 8000, so MPM finds nothing and
// the result is false with an empty list.
bool C_SvIROptions::ListSampleRates(int format, std::vector<int>& rates) const {
  rates.clear();
  double ms = m_dwSamplingTime / 1000000.0;
  // The lower bound keeps a zero time out of the division below.
  if (ms < 0.001) ms = 0.001;
  if (ms > 0.5) ms = 0.5;
  // Rounding absorbs the cut-off decimals of the time: 0.33333 msec gives 3000.03 and so a step of
  // 3000.
  int step = static_cast<int>(std::lround(1000.0 / ms));
  if (step <= 0) return false;
  for (int k = 1; static_cast<long long>(k) * step <= 16000; ++k) {
    if (format == kIrSpeechMpm && k % 2 != 0) continue;
    int rate = k * step;
    if (rate >= 4000 && rate <= 12000) rates.push_back(rate);
  }
  return !rates.empty();
}

// Moves the stored speech rate to the nearest one that fits the sampling time, and adds the
// candidates to the list if one is given. With no candidate it returns 0 and changes nothing.
int C_SvIROptions::ChooseSampleRate(I_CUStringList* list) {
  std::vector<int> rates;
  if (!ListSampleRates(m_nFixedSpeechFormat, rates)) return 0;
  int nearest = rates[0];
  for (int r : rates) {
    // The rates ascend and the test is strict, so a tie keeps the lower one: 6000 between 4000 and
    // 8000 becomes 4000.
    if (std::abs(r - m_nFixedSpeechSampleRate) < std::abs(nearest - m_nFixedSpeechSampleRate)) nearest = r;
  }
  m_nFixedSpeechSampleRate = nearest;
  if (list) {
    for (int r : rates) {
      C_CUString s;
      s.Format("%d Hz", r);
      list->Add(s.GetString());
    }
  }
  return 1;
}

// Fills in label, style and value of a known item even when it returns 0; 1 means the project type
// and the current flags make the item apply. It is more than a query: items 632, 633, 634 and 640
// may correct stored settings. The error flag, error text and group are written only when there is
// something to put there, so the caller should pass them in cleared.
int C_SvIROptions::GetItem(int item, tagOptionItemInfo* record, C_CUString& value, C_CUString& error,
                           C_CUString& group) {
  if (!record) return 0;
  const bool script = IsScriptProject();
  const bool irOn = IsIrOn();
  const bool scriptIr = script && irOn;
  std::vector<int> mpmRates;
  const bool mpm = ListSampleRates(kIrSpeechMpm, mpmRates);
  auto heading = [&](const char* label, int style) {
    SetLabel(record, label);
    record->style = style;
  };
  auto inGroup = [&]() { group = kGroupText; };
  switch (item) {
    case 629:
      heading("IR Parameters Setting", kStyleHeading);
      value.Clear();
      return script ? 1 : 0;
    case 630:
      heading("IR Transmitter", kStyleCheck);
      value = CheckText(m_bTransmitter);
      return script ? 1 : 0;
    case 631:
      heading("Transmitter Pin", kStyleReadOnly);
      value = "BP0.3";
      return script && m_bTransmitter ? 1 : 0;
    case 632:
      heading("IR Receiver", kStyleCheck);
      // Outside a script project the receiver cannot stay on. The report goes out before the flag
      // is cleared and only if it was set, so repeated queries do not report again.
      if (!script) {
        if (m_bReceiver && m_pOwner) {
          m_pOwner->ReportAutoAdjust("IR Receiver", kEnable, kDisable, 0, 0);
        }
        m_bReceiver = 0;
      }
      value = CheckText(m_bReceiver);
      return script ? 1 : 0;
    case 633: {
      heading("Receiver Pin", kStyleDropList);
      C_CUString name;
      int port = static_cast<int>(m_dwReceiverPin >> 16), bit = static_cast<int>(m_dwReceiverPin & 0xFFFF);
      // A pin the owner cannot name is replaced by the default. This is reported only if the
      // receiver is on and the pin really changes, and before the assignment, since the report
      // shows the old pin.
      if (!m_pOwner || !m_pOwner->PortBitToPinName(name, port, bit)) {
        if (m_bReceiver && m_pOwner && m_dwReceiverPin != kIrDefaultReceiverPin) {
          m_pOwner->ReportAutoAdjust("Receiver Pin", PinText(m_dwReceiverPin).GetString(),
                                     PinText(kIrDefaultReceiverPin).GetString(), 0, 0);
        }
        m_dwReceiverPin = kIrDefaultReceiverPin;
        // If the default pin has no name either, its plain port and bit spelling is shown.
        if (!m_pOwner || !m_pOwner->PortBitToPinName(name, 1, 3)) name = PinText(m_dwReceiverPin);
      }
      value = name;
      // The clash with the transmitter pin is only flagged; both settings stay as they are until
      // one is changed.
      if (m_bTransmitter && m_dwReceiverPin == kIrTransmitterPin) {
        record->errorFlag = 1;
        error = "Error: BP0.3 is used for IR transmitter!";
      }
      return script && m_bReceiver ? 1 : 0;
    }
    case 634:
      heading("Sampling Time (0.5~0.125)", kStyleDropEdit);
      // Brings the speech rate into line with the current sampling time before the item is shown;
      // null means no list is wanted.
      ChooseSampleRate(nullptr);
      value = SamplingText();
      if (scriptIr) inGroup();
      return scriptIr ? 1 : 0;
    case 635:
      heading("Bit format", kStyleDropList);
      // The upper and lower 16 bits are shown as a pair: 0x20006 reads "2:6".
      value.Format("%d:%d", static_cast<int>(m_dwBitFormat >> 16), static_cast<int>(m_dwBitFormat & 0xFFFF));
      if (scriptIr) inGroup();
      return scriptIr ? 1 : 0;
    case 636:
      heading("Data Length", kStyleDropList);
      value.Format("%d", m_nDataLength);
      if (scriptIr) inGroup();
      return scriptIr ? 1 : 0;
    case 637:
      heading("Parity Method", kStyleDropList);
      value = m_nParityMethod == 0 ? "Disable" : m_nParityMethod == 1 ? "Data Reverse" : "Unknown";
      if (scriptIr) inGroup();
      return scriptIr ? 1 : 0;
    case 638: {
      heading("Transmit one data cost", kStyleReadOnly);
      // Worked in sampling periods: format 2:6 gives n = 8, and length 4 gives 32 for the data, so
      // 32 + 8 + 4 = 44 periods, or 22 msec at 0.5 msec each. With "Data Reverse" the data part
      // doubles to 64, making 76 periods and 38 msec.
      int n = static_cast<int>(m_dwBitFormat >> 16) + static_cast<int>(m_dwBitFormat & 0xFFFF);
      int data = m_nDataLength * n;
      if (m_nParityMethod == 1) data *= 2;
      int cost = data + n + 4;
      value.Format("%.5f msec", cost * (m_dwSamplingTime / 1000000.0));
      return scriptIr ? 1 : 0;
    }
    case 639:
      heading("On Speech Playing", kStyleCheck);
      value = CheckText(m_bPlayOnSpeech);
      if (scriptIr) inGroup();
      return scriptIr ? 1 : 0;
    case 640:
      heading("Fixed Speech Format", kStyleCheck);
      // Fixed speech is switched off as soon as no MPM rate fits the sampling time, as at 0.125
      // msec, whether or not the item applies.
      if (!mpm) m_bFixedSpeech = 0;
      value = CheckText(m_bFixedSpeech);
      if (mpm && scriptIr) inGroup();
      return scriptIr && m_bPlayOnSpeech && mpm ? 1 : 0;
    case 641:
      heading("Speech Format", kStyleDropList);
      value = FormatText(m_nFixedSpeechFormat);
      if (scriptIr) inGroup();
      return scriptIr && m_bPlayOnSpeech && m_bFixedSpeech ? 1 : 0;
    case 642:
      heading("Speech Sample Rate", kStyleDropList);
      value.Format("%d Hz", m_nFixedSpeechSampleRate);
      if (scriptIr) inGroup();
      return scriptIr && m_bPlayOnSpeech && m_bFixedSpeech ? 1 : 0;
    case 643: {
      heading("Recommend Speech", kStyleReadOnly);
      if (mpm) {
        std::string joined;
        // At 0.5 msec this yields "MPM:(4000Hz,8000Hz,12000Hz)".
        for (size_t i = 0; i < mpmRates.size(); ++i) {
          if (i) joined += ",";
          joined += std::to_string(mpmRates[i]) + "Hz";
        }
        value.Format("MPM:(%s)", joined.c_str());
      } else {
        value = "No matched!";
      }
      return scriptIr && m_bPlayOnSpeech && !m_bFixedSpeech ? 1 : 0;
    }
    default:
      return 0;
  }
}

// Returns 0 for a null list and for items without choices.
int C_SvIROptions::GetItemChoices(int item, I_CUStringList* list) {
  if (!list) return 0;
  switch (item) {
    case 633:
      if (!m_pOwner) return 0;
      return m_pOwner->GetFreePins(true, list, static_cast<int>(m_dwReceiverPin >> 16),
                                   static_cast<int>(m_dwReceiverPin & 0xFFFF));
    case 634: {
      // A time outside the fixed choices, such as 0.30000 msec from a project file, is put first
      // so that the current setting can still be picked.
      C_CUString current = SamplingText();
      bool known = false;
      for (const char* c : kSamplingChoices) known = known || cu_mb::CompareNoCase(c, current.GetString()) == 0;
      if (!known) list->Add(current.GetString());
      for (const char* c : kSamplingChoices) list->Add(c);
      list->Add("");
      return 1;
    }
    case 635:
      list->Add("2:5");
      list->Add("2:6");
      return 1;
    case 636:
      for (int n = 4; n <= 12; ++n) list->Add(std::to_string(n).c_str());
      return 1;
    case 637:
      list->Add("Disable");
      list->Add("Data Reverse");
      return 1;
    case 641:
      list->Add("MPM");
      list->Add("PCM");
      return 1;
    case 642:
      // Asking for the choices also moves the stored rate to the nearest one listed.
      return ChooseSampleRate(list);
    default:
      return 0;
  }
}

// Returns 1 when the setting changed and 0 when the text is rejected or means the present value.
// Branches that break share the host notice at the end; those that return directly send their own
// or none.
int C_SvIROptions::OnItemChanged(int item, const char* text) {
  if (!text) text = "";
  bool changed = false;
  switch (item) {
    case 630:
    case 632: {
      bool on = IsChecked(text);
      bool transmitter = item == 630;
      bool current = transmitter ? IsTransmitterOn() : IsReceiverOn();
      if (on == current) return 0;
      if (m_pOwner) {
        m_pOwner->ReportAutoAdjust(transmitter ? "IR Transmitter" : "IR Receiver", OnOffText(current), OnOffText(on),
                                   1, 0);
      }
      // Goes through the setters so that the owner's clock, and for the transmitter its output
      // bit, follow the flag.
      if (transmitter) {
        SetTransmitter(on, 1);
      } else {
        SetReceiver(on);
      }
      if (m_pOwner) m_pOwner->NotifyHost(0);
      return 1;
    }
    case 633: {
      // Starts from the present pin, so without an owner to resolve the name the code comes out
      // unchanged.
      int port = static_cast<int>(m_dwReceiverPin >> 16), bit = static_cast<int>(m_dwReceiverPin & 0xFFFF);
      if (m_pOwner) m_pOwner->PinNameToPortBit(text, port, bit);
      // The mask keeps the bit number out of the port half of the code.
      DWORD code = (static_cast<DWORD>(port) << 16) | static_cast<DWORD>(bit & 0xFFFF);
      if (code != m_dwReceiverPin) {
        m_dwReceiverPin = code;
        changed = true;
      }
      // These notices go out even when the pin stayed the same.
      if (m_pOwner) {
        m_pOwner->NotifyHost(5);
        m_pOwner->NotifyHost(9);
      }
      return changed ? 1 : 0;
    }
    case 634: {
      float ms = 0;
      // Only the number has to match; sscanf already returns 1 before it compares the unit, so
      // "0.25" alone is accepted.
      if (std::sscanf(text, "%f msec", &ms) != 1) return 0;
      // Truncated to whole nanoseconds, so a float just below the decimal value stores one less.
      double ns = static_cast<double>(ms) * 1000000.0;
      // Written as a negated range so that NaN is refused too, and placed before the conversion,
      // which is defined only for values a DWORD can hold.
      if (!(ns >= 125000.0 && ns <= 500000.0)) return 0;
      DWORD value = static_cast<DWORD>(ns);
      if (value < 125000 || value == m_dwSamplingTime) return 0;
      m_dwSamplingTime = value;
      changed = true;
      break;
    }
    case 635: {
      int high = 0, low = 0;
      if (std::sscanf(text, "%d:%d", &high, &low) != 2) return 0;
      // "2:5" is packed as 0x20005.
      DWORD value = (static_cast<DWORD>(high) << 16) | (static_cast<DWORD>(low) & 0xFFFF);
      if (value == m_dwBitFormat) return 0;
      m_dwBitFormat = value;
      changed = true;
      break;
    }
    case 636: {
      int value = std::atoi(text);
      if (value == m_nDataLength) return 0;
      m_nDataLength = value;
      changed = true;
      break;
    }
    case 637: {
      int value = cu_mb::CompareNoCase(text, "Data Reverse") == 0 ? 1 : 0;
      if (value == m_nParityMethod) return 0;
      m_nParityMethod = value;
      changed = true;
      break;
    }
    case 639:
    case 640: {
      int on = IsChecked(text) ? 1 : 0;
      int& field = item == 639 ? m_bPlayOnSpeech : m_bFixedSpeech;
      // Any non-zero stored value counts as on, so one loaded as 5 is not seen as a change when
      // the item is checked.
      if (on == (field ? 1 : 0)) return 0;
      if (m_pOwner) {
        m_pOwner->ReportAutoAdjust(item == 639 ? "On Speech Playing" : "Fixed Speech Format", OnOffText(field != 0),
                                   OnOffText(on != 0), 1, 0);
      }
      // Assigned only after the report, which reads the old state through the same reference.
      field = on;
      changed = true;
      break;
    }
    case 641: {
      int value = kIrSpeechMpm;
      if (cu_mb::CompareNoCase(text, "PCM") == 0) value = kIrSpeechPcm;
      if (cu_mb::CompareNoCase(text, "MD4") == 0) value = kIrSpeechMd4;
      if (value == m_nFixedSpeechFormat) return 0;
      if (m_pOwner) m_pOwner->ReportAutoAdjust("Speech Format", FormatText(m_nFixedSpeechFormat), FormatText(value), 1, 0);
      m_nFixedSpeechFormat = value;
      changed = true;
      break;
    }
    case 642: {
      int rate = 0;
      if (std::sscanf(text, "%d Hz", &rate) != 1) rate = 8000;
      if (rate == m_nFixedSpeechSampleRate) return 0;
      // The rate is stored as entered; ChooseSampleRate moves it to a fitting one when item 634 is
      // next read or the choices of 642 are listed.
      m_nFixedSpeechSampleRate = rate;
      return 1;
    }
    default:
      return 0;
  }
  if (changed && m_pOwner) m_pOwner->NotifyHost(5);
  return changed ? 1 : 0;
}
