// IR option holder: stored settings, option items 629-643, sample-rate candidates, the version
// rule of Load and the block that publishes the holder in the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "platform/shm/file_mapping.h"
#include "platform/sys/environment.h"
#include "platform/sys/handles.h"
#include "project/sv_ir_options.h"

namespace {

// The option manager's side as the holder sees it, recording what it is asked to do.
class RecordingOwner : public I_SvIROptionsOwner {
 public:
  // Type 2 stands for a script project; the tests switch to 1 to leave it.
  int projectType = 2;
  int irOutputActive = 1;
  bool pending = false;
  // The log keeps call order, and the tests compare it whole, so an extra, missing or misplaced
  // call fails.
  std::vector<std::string> calls;
  // The pins this chip has. The name lookups and the free-pin list all read it, so a test takes a
  // pin away by shortening it.
  std::vector<std::string> pins{"BP0.0", "BP0.3", "BP1.2", "BP1.3"};

  int GetProjectType() override { return projectType; }
  int IsIrForScriptActive(I_OptionalFuncFlags* source) override {
    // Needs a flag source with bit 0x1000 set; a null source counts as inactive.
    return source && (source->GetOptionalFunctionFlags() & 0x1000) ? 1 : 0;
  }
  int IsIrOutputActive() override { return irOutputActive; }
  void SyncIrOutputBit(bool on, bool report) override {
    // The two digits are the bit's new state and whether to report it, so "sync 11" means on and
    // reported.
    calls.push_back(std::string("sync ") + (on ? "1" : "0") + (report ? "1" : "0"));
  }
  void AutoAdjustClockForIr() override { calls.push_back("clock"); }
  void ReportAutoAdjust(const char* name, const char* from, const char* to, int heading, int) override {
    calls.push_back(std::string(heading ? "heading " : "detail ") + name + ": " + from + " -> " + to);
  }
  bool HasPendingHeading() override { return pending; }
  void NotifyHost(int page) override { calls.push_back("page " + std::to_string(page)); }
  int PortBitToPinName(C_CUString& out, int port, int bit) override {
    // Port 1, bit 3 gives "BP1.3". A pin outside the list returns 0 and leaves the output text
    // alone.
    std::string name = "BP" + std::to_string(port) + "." + std::to_string(bit);
    for (const auto& p : pins) {
      if (p == name) {
        out = name;
        return 1;
      }
    }
    return 0;
  }
  void PinNameToPortBit(const char* name, int& port, int& bit) override {
    for (const auto& p : pins) {
      if (p == name) {
        // Reads fixed places in the name, so port and bit must be single digits. An unknown name
        // leaves both numbers as the caller set them.
        port = p[2] - '0';
        bit = p[4] - '0';
      }
    }
  }
  int GetFreePins(bool, I_CUStringList* out, int, int) override {
    for (const auto& p : pins) out->Add(p.c_str());
    return 1;
  }
};

class Flags : public I_OptionalFuncFlags {
 public:
  explicit Flags(DWORD f) : flags(f) {}
  int GetKind() override { return 0; }
  DWORD GetOptionalFunctionFlags() override { return flags; }
  DWORD flags;
};

struct Item {
  int result;
  std::string label, value, error, group;
  int style;
};

Item Get(C_SvIROptions& ir, int item) {
  tagOptionItemInfo rec{};
  C_CUString value, error, group;
  Item out;
  out.result = ir.GetItem(item, &rec, value, error, group);
  out.label = rec.label;
  out.value = value.GetString();
  // The error text is taken only when the record flags an error, so an empty string here means
  // none was flagged.
  out.error = rec.errorFlag ? error.GetString() : "";
  out.group = group.GetString();
  out.style = rec.style;
  return out;
}

std::vector<std::string> Choices(C_SvIROptions& ir, int item) {
  C_CUStringList list;
  ir.GetItemChoices(item, &list);
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}

// The 32-bit little-endian token after "SVKN".
DWORD BlockToken(const unsigned char* view) {
  // Each byte is widened before its shift, so a high top byte cannot run into the sign of an int.
  // Bytes 78 56 34 12 give 0x12345678.
  return static_cast<DWORD>(view[4]) | static_cast<DWORD>(view[5]) << 8 | static_cast<DWORD>(view[6]) << 16 |
         static_cast<DWORD>(view[7]) << 24;
}

TEST(IrOptions, PublishesItsAgentInANamedBlockOfTheProcess) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  ASSERT_TRUE(ir.IsPublished());
  C_CUString name = C_SvIROptions::BlockName(GetCurrentProcessId());
  char pid[16];
  // The process id is written in upper-case hex between dashes, so the comparison below covers a
  // whole group and not just the start of a longer one. Id 4660 gives "-1234-".
  std::snprintf(pid, sizeof pid, "-%X-", static_cast<unsigned>(GetCurrentProcessId()));
  std::string n = name.GetString();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(n.rfind("Sarvek~{", 0), 0u);
  EXPECT_EQ(n.back(), '}');
  // The process id is the fourth of six groups.
  size_t dashes = 0, at = 0;
  for (size_t i = 0; i < n.size(); ++i) {
    // Remembers the third dash, which is where the fourth group begins; the count goes on to
    // confirm six groups.
    if (n[i] == '-' && ++dashes == 3) at = i;
  }
  EXPECT_EQ(dashes, 5u);
  EXPECT_EQ(n.compare(at, std::strlen(pid), pid), 0) << n;

  // Opens the block by name alone, the way a reader with no access to the holder would.
  HANDLE h = OpenFileMapping(FILE_MAP_READ, FALSE, name.GetString());
  ASSERT_NE(h, nullptr);
  auto* view = static_cast<const unsigned char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, kIrBlockSize));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::memcmp(view, "SVKN", 4), 0);
  // The holder is named by a token that leads back to it inside the process, not by its address.
  DWORD token = BlockToken(view);
  EXPECT_EQ(C_SvIROptions::FindPublishedAgent(token), static_cast<I_OptionalFuncAgent*>(&ir));
  uint32_t low = 0;
  const auto address = reinterpret_cast<uintptr_t>(static_cast<I_OptionalFuncAgent*>(&ir));
  std::memcpy(&low, &address, sizeof low);
  EXPECT_NE(token, low) << "the block must not carry the holder's address";
  // The signature fills bytes 0 to 3 and the token bytes 4 to 7; the rest must be zero.
  for (size_t i = 8; i < kIrBlockSize; ++i) EXPECT_EQ(view[i], 0) << i;
  UnmapViewOfFile(view);
  CloseHandle(h);
}

// A value another process wrote into the block never resolves to an object, and a holder that
// is gone is no longer found.
TEST(IrOptions, OnlyLiveHoldersAreFoundByTheirToken) {
  RecordingOwner owner;
  DWORD token = 0;
  {
    // The inner scope ends the holder's life while its token is kept for the lookup after it.
    C_SvIROptions ir(&owner);
    HANDLE h = OpenFileMapping(FILE_MAP_READ, FALSE, C_SvIROptions::BlockName(GetCurrentProcessId()).GetString());
    ASSERT_NE(h, nullptr);
    auto* view = static_cast<const unsigned char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, kIrBlockSize));
    ASSERT_NE(view, nullptr);
    token = BlockToken(view);
    UnmapViewOfFile(view);
    CloseHandle(h);
    // The token must resolve while the holder lives; without this check the null below would prove
    // nothing.
    EXPECT_NE(C_SvIROptions::FindPublishedAgent(token), nullptr);
  }
  EXPECT_EQ(C_SvIROptions::FindPublishedAgent(token), nullptr);
  for (DWORD forged : {0u, 0x5A5A5A5Au, 0xFFFFFFFFu}) EXPECT_EQ(C_SvIROptions::FindPublishedAgent(forged), nullptr);
}

TEST(IrOptions, AnExistingBlockIsOverwrittenByTheLastHolder) {
  RecordingOwner owner;
  C_CUString name = C_SvIROptions::BlockName(GetCurrentProcessId());
  // This handle stays open through the test, so the holders meet an existing object, and the view
  // shows what they write into it.
  HANDLE pre = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kIrBlockSize, name.GetString());
  ASSERT_NE(pre, nullptr);
  auto* view = static_cast<unsigned char*>(MapViewOfFile(pre, FILE_MAP_ALL_ACCESS, 0, 0, kIrBlockSize));
  // The filler makes bytes that a holder did not overwrite visible.
  std::memset(view, 0x5A, kIrBlockSize);
  {
    C_SvIROptions first(&owner);
    // The block name depends only on the process id, so both holders write to the same block and
    // the later token replaces the earlier one.
    C_SvIROptions second(&owner);
    EXPECT_EQ(std::memcmp(view, "SVKN", 4), 0);
    EXPECT_EQ(C_SvIROptions::FindPublishedAgent(BlockToken(view)), static_cast<I_OptionalFuncAgent*>(&second));
    // Filler gone from the last byte shows that the whole block is written, not just signature and
    // token.
    EXPECT_EQ(view[kIrBlockSize - 1], 0);
  }
  UnmapViewOfFile(view);
  CloseHandle(pre);
}

// A same-named object that another process made too small for the block keeps its size and its
// bytes: nothing is written, the holder is not published and still works.
TEST(IrOptions, ATooSmallExistingObjectIsLeftAloneAndTheHolderStillWorks) {
  RecordingOwner owner;
  C_CUString name = C_SvIROptions::BlockName(GetCurrentProcessId());
  // Eight bytes would hold the signature and token but not the whole block, so the holder must
  // refuse before writing even those.
  HANDLE pre = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, name.GetString());
  ASSERT_NE(pre, nullptr);
  auto* view = static_cast<unsigned char*>(MapViewOfFile(pre, FILE_MAP_ALL_ACCESS, 0, 0, 8));
  ASSERT_NE(view, nullptr);
  std::memset(view, 0x5A, 8);
  {
    C_SvIROptions ir(&owner);
    EXPECT_FALSE(ir.IsPublished());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(view[i], 0x5A) << i;
    ir.SetTransmitter(true, 0);
    // The transmitter occupies BP0.3, which shows that the settings work without a published
    // block.
    EXPECT_TRUE(ir.IsPinUsedByIR(0, 3));
  }
  UnmapViewOfFile(view);
  CloseHandle(pre);
}

TEST(IrOptions, SaveWritesEveryKeyAndLoadTakesTheDefaults) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  C_CUIniFile store;
  ASSERT_TRUE(ir.Save(&store));
  const char* keys[] = {"SamplingTime", "BitFormat",     "DataLen",    "ParityMethod",  "OnPlaying",  "FixedSpeech",
                        "FixedSpeechFormat", "FixedSpeechSR", "IRTransmitter", "IRReceiver", "IRReceiverPin", "IROptionVer"};
  // Values pair with the keys by index. The time is in nanoseconds, so 500000 is 0.5 ms, and pairs
  // are packed with the first number in the high 16 bits: 0x20006 is 2:6 and 0x10003 is BP1.3.
  const int values[] = {500000, 0x20006, 4, 0, 1, 0, 43, 8000, 0, 0, 0x10003, 1};
  for (size_t i = 0; i < std::size(keys); ++i) {
    // The fallback -7 matches no expected value, so a key that was not saved is caught.
    EXPECT_EQ(store.GetInt("SvIROptions", keys[i], -7), values[i]) << keys[i];
  }
  EXPECT_FALSE(ir.Save(nullptr));

  C_CUIniFile empty;
  ASSERT_TRUE(ir.Load(&empty));
  // A new holder has this set, as the 1 saved above shows, so Load must clear it instead of
  // keeping the old value.
  EXPECT_FALSE(ir.IsPlayOnSpeech()) << "a missing OnPlaying key loads as 0";
  EXPECT_EQ(ir.GetSamplingTime(), 500000u);
  // Without a version key the load leaves the clock alone and reports nothing.
  EXPECT_TRUE(owner.calls.empty());
}

TEST(IrOptions, NewDevelopmentSystemVersionForcesTheIrSettings) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  C_CUIniFile store;
  // The leading blank must not stop the first field from being read. FF triggers the rule, while
  // FD further down does not.
  store.SetString("Project", "OVXVersion", " FF,1,2", 1, 0);
  store.SetInt("SvIROptions", "IRReceiverPin", 0x10002, 1);
  ASSERT_TRUE(ir.Load(&store));
  EXPECT_TRUE(ir.IsTransmitterOn());
  EXPECT_TRUE(ir.IsReceiverOn());
  // The stored pin was BP1.2, so the rule overrides the pin as well as the switches.
  EXPECT_EQ(ir.GetReceiverPin(), 0x10003u);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"clock"});

  // The holder still has IR on from the load above. With the output bit inactive the same rule
  // switches it off, yet the clock adjustment still runs.
  owner.irOutputActive = 0;
  owner.calls.clear();
  ASSERT_TRUE(ir.Load(&store));
  EXPECT_FALSE(ir.IsIrOn());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"clock"});

  // Older versions and a version without a number force nothing.
  for (const char* v : {"FD,1,1", "", "  "}) {
    C_CUIniFile s;
    s.SetString("Project", "OVXVersion", v, 1, 0);
    s.SetInt("SvIROptions", "IRTransmitter", 1, 1);
    owner.calls.clear();
    ASSERT_TRUE(ir.Load(&s));
    // The IR output is still inactive here, so a transmitter that stays on shows the stored value
    // was kept and the rule did not run.
    EXPECT_TRUE(ir.IsTransmitterOn()) << v;
    EXPECT_TRUE(owner.calls.empty()) << v;
  }
}

TEST(IrOptions, SampleRateCandidates) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  std::vector<int> rates;
  EXPECT_TRUE(ir.ListSampleRates(kIrSpeechPcm, rates));
  // The sampling time is 0.5 ms, which holds 2, 3, 4, 5 and 6 samples at these rates; the MPM list
  // below keeps those with 2, 4 and 6.
  EXPECT_EQ(rates, (std::vector<int>{4000, 6000, 8000, 10000, 12000}));
  EXPECT_TRUE(ir.ListSampleRates(kIrSpeechMpm, rates));
  EXPECT_EQ(rates, (std::vector<int>{4000, 8000, 12000}));

  ASSERT_EQ(ir.OnItemChanged(634, "0.12500 msec"), 1);
  EXPECT_TRUE(ir.ListSampleRates(kIrSpeechPcm, rates));
  // At 0.125 ms, 8000 Hz gives exactly one sample. That leaves one PCM rate and no MPM rate, and
  // an empty result is reported as false.
  EXPECT_EQ(rates, std::vector<int>{8000});
  EXPECT_FALSE(ir.ListSampleRates(kIrSpeechMpm, rates));
}

TEST(IrOptions, SamplingTimeIsTruncatedToNanoseconds) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  ASSERT_EQ(ir.OnItemChanged(634, "0.21877 msec"), 1);
  // The product falls just short of 218770 and is cut, not rounded. Shown with five decimals it
  // reads 0.21877 again.
  EXPECT_EQ(ir.GetSamplingTime(), 218769u);
  ir.SetTransmitter(true, 0);
  EXPECT_EQ(Get(ir, 634).value, "0.21877 msec");
  EXPECT_EQ(Choices(ir, 634).front(), "0.50000 msec") << "a listed value is not put first again";
  // Out of range, equal and unparsable texts are ignored.
  for (const char* t : {"0.1 msec", "0.6 msec", "0.21877 msec", "fast"}) EXPECT_EQ(ir.OnItemChanged(634, t), 0) << t;
  ASSERT_EQ(ir.OnItemChanged(634, "0.3 msec"), 1);
  auto choices = Choices(ir, 634);
  // 0.3 is not a listed value, so it is added in front and brings the list to ten, including the
  // empty last entry.
  ASSERT_EQ(choices.size(), 10u);
  EXPECT_EQ(choices.front(), "0.30000 msec");
  EXPECT_EQ(choices.back(), "");
}

TEST(IrOptions, ItemsFollowTheScriptAndIrConditions) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  // Script project with IR off: only the heading and the two switches.
  EXPECT_EQ(Get(ir, 629).result, 1);
  EXPECT_EQ(Get(ir, 629).style, kStyleHeading);
  EXPECT_EQ(Get(ir, 630).value, "UnChecked");
  EXPECT_EQ(Get(ir, 631).result, 0);
  EXPECT_EQ(Get(ir, 634).result, 0);
  EXPECT_EQ(Get(ir, 634).group, "");

  ir.SetTransmitter(true, 0);
  Item tx = Get(ir, 631);
  EXPECT_EQ(tx.result, 1);
  EXPECT_EQ(tx.value, "BP0.3");
  Item cost = Get(ir, 638);
  // 22 ms is 44 periods of 0.5 ms. With "data reverse" below it is 38 ms, or 76 periods; the extra
  // 32 equal four more bits of 2 + 6 periods.
  EXPECT_EQ(cost.value, "22.00000 msec") << "2:6, 4 bits, no parity at 0.5 ms";
  EXPECT_EQ(Get(ir, 635).value, "2:6");
  EXPECT_EQ(Get(ir, 636).group, "IR (Tx/Rx)");
  EXPECT_EQ(Get(ir, 637).value, "Disable");
  EXPECT_EQ(Get(ir, 639).value, "Checked");
  EXPECT_EQ(Get(ir, 640).result, 1);
  EXPECT_EQ(Get(ir, 641).result, 0);
  Item rec = Get(ir, 643);
  EXPECT_EQ(rec.result, 1);
  EXPECT_EQ(rec.value, "MPM:(4000Hz,8000Hz,12000Hz)");

  ASSERT_EQ(ir.OnItemChanged(637, "data reverse"), 1);
  EXPECT_EQ(Get(ir, 638).value, "38.00000 msec");

  ASSERT_EQ(ir.OnItemChanged(640, "Checked"), 1);
  EXPECT_EQ(Get(ir, 641).value, "MPM");
  EXPECT_EQ(Get(ir, 642).value, "8000 Hz");
  // Fixed speech trades the recommendation for the format and rate items, so 643 hides while 641
  // and 642 show.
  EXPECT_EQ(Get(ir, 643).result, 0);

  // No MPM candidate: recommend reads "No matched!" and asking 640 switches fixed speech off.
  ASSERT_EQ(ir.OnItemChanged(634, "0.12500 msec"), 1);
  // This query changes state, so it must come before the two checks below: 643 is hidden while
  // fixed speech is on.
  EXPECT_EQ(Get(ir, 640).result, 0);
  EXPECT_FALSE(ir.IsFixedSpeech());
  EXPECT_EQ(Get(ir, 643).value, "No matched!");

  // Outside a script project nothing shows, and a receiver that is on is switched off.
  ir.SetReceiver(true);
  owner.projectType = 1;
  owner.calls.clear();
  EXPECT_EQ(Get(ir, 630).result, 0);
  // Asking for items is not read-only: outside a script project it turns the receiver off and logs
  // the change as a detail.
  EXPECT_EQ(Get(ir, 632).result, 0);
  EXPECT_FALSE(ir.IsReceiverOn());
  EXPECT_EQ(owner.calls, std::vector<std::string>{"detail IR Receiver: Enable -> Disable"});
}

TEST(IrOptions, ReceiverPinItem) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  ir.SetReceiver(true);
  owner.calls.clear();
  EXPECT_EQ(Get(ir, 633).value, "BP1.3");
  // The transmitter is still off, so its pin BP0.3 can be chosen here without an error.
  ASSERT_EQ(ir.OnItemChanged(633, "BP0.3"), 1);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"page 5", "page 9"}));
  ir.SetTransmitter(true, 0);
  Item pin = Get(ir, 633);
  EXPECT_EQ(pin.value, "BP0.3");
  // The clash is flagged on the item, but the chosen pin is kept and not moved.
  EXPECT_EQ(pin.error, "Error: BP0.3 is used for IR transmitter!");
  // An unknown name changes nothing but still asks for both pages.
  owner.calls.clear();
  EXPECT_EQ(ir.OnItemChanged(633, "XX9.9"), 0);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"page 5", "page 9"}));

  // A pin the chip does not have goes back to BP1.3, reported while the receiver is on.
  ASSERT_EQ(ir.OnItemChanged(633, "BP1.2"), 1);
  // Shortening the list removes the current pin, so the next query has to replace it.
  owner.pins = {"BP1.3"};
  owner.calls.clear();
  EXPECT_EQ(Get(ir, 633).value, "BP1.3");
  EXPECT_EQ(owner.calls, std::vector<std::string>{"detail Receiver Pin: BP1.2 -> BP1.3"});
}

TEST(IrOptions, SwitchesReportAndRunTheClockRules) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  // Lower case is accepted. The order below matters: the report heading comes first, then the
  // option bit, the clock rule and the page refresh.
  ASSERT_EQ(ir.OnItemChanged(630, "checked"), 1);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"heading IR Transmitter: Disable -> Enable", "sync 11", "clock",
                                                   "page 0"}));
  // Setting the same state again returns 0, and the log is cleared only after it.
  EXPECT_EQ(ir.OnItemChanged(630, "Checked"), 0);
  owner.calls.clear();
  ASSERT_EQ(ir.OnItemChanged(632, "Checked"), 1);
  // No sync entry appears, because the option bit follows the transmitter and not the receiver.
  EXPECT_EQ(owner.calls,
            (std::vector<std::string>{"heading IR Receiver: Disable -> Enable", "clock", "page 0"}));
  EXPECT_TRUE(ir.IsPinUsedByIR(0, 3));
  EXPECT_TRUE(ir.IsPinUsedByIR(1, 3));
  EXPECT_FALSE(ir.IsPinUsedByIR(1, 2));

  owner.calls.clear();
  ASSERT_EQ(ir.OnItemChanged(641, "PCM"), 1);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"heading Speech Format: MPM -> PCM", "page 5"}));
  owner.calls.clear();
  ASSERT_EQ(ir.OnItemChanged(642, "6000 Hz"), 1);
  EXPECT_TRUE(owner.calls.empty()) << "the sample rate posts no refresh";
  // Unlike the sampling time, a rate that cannot be read is accepted and falls back to 8000,
  // replacing the 6000 set before.
  ASSERT_EQ(ir.OnItemChanged(642, "rate"), 1);
  EXPECT_EQ(ir.GetFixedSpeechSampleRate(), 8000);
  ASSERT_EQ(ir.OnItemChanged(636, "9 bits"), 1);
  EXPECT_EQ(ir.GetDataLength(), 9);
  ASSERT_EQ(ir.OnItemChanged(635, "2:5"), 1);
  // The two numbers are packed as 2 << 16 | 5.
  EXPECT_EQ(ir.GetBitFormat(), 0x20005u);

  // A receiver pin change is reported only under a pending heading.
  owner.calls.clear();
  ir.SetReceiverPin(0x10002);
  EXPECT_TRUE(owner.calls.empty());
  owner.pending = true;
  ir.SetReceiverPin(0x10001);
  // The old pin reads BP1.2, so the unreported change above did take effect; only its report was
  // left out.
  EXPECT_EQ(owner.calls, std::vector<std::string>{"detail Receiver Pin: BP1.2 -> BP1.1"});
}

TEST(IrOptions, OptionalFunctionSizeFollowsTheDataLength) {
  RecordingOwner owner;
  C_SvIROptions ir(&owner);
  Flags ir_on(0x1000), ir_off(0);
  // Sizes grow by 2 for every four bits begun beyond the first four, which is (n - 1) / 4 * 2 in
  // whole numbers: 4 gives 0, 5 and 8 give 2, 9 and 12 give 4, 13 gives 6.
  struct Row {
    const char* length;
    int size;
  } rows[] = {{"4", 0}, {"5", 2}, {"8", 2}, {"9", 4}, {"12", 4}, {"13", 6}};
  for (const auto& r : rows) {
    // The result is left unchecked, since the first row sets the length a new holder already has.
    ir.OnItemChanged(636, r.length);
    EXPECT_EQ(ir.GetOptionalFuncSize(&ir_on), r.size) << r.length;
    EXPECT_EQ(ir.GetOptionalFuncSize(&ir_off), 0);
  }
  owner.projectType = 1;
  // The length is still 13 and the flag is set, so the project type alone brings the size to 0.
  EXPECT_EQ(ir.GetOptionalFuncSize(&ir_on), 0);
  EXPECT_EQ(ir.GetOptionalFuncInfo(1, nullptr), 0);
}

}  // namespace
