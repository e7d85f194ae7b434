// Sound equations through the parser-module stand-ins: list class and module by chip, defaults, resolving
// with the chip's channels, silence splitting, complete texts, and the reported errors.
#include <gtest/gtest.h>

#include <memory>

#include "audio/resource_type.h"
#include "base/cu_err_handler.h"
#include "interfaces/equ_parser.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "resources/equation_item.h"
#include "resources/equation_mgr.h"
#include "resources/tests/res_test_support.h"

using namespace res_test;

namespace {

// Feeds equation texts to an equation manager and checks the lists that come back. Parse turns a
// text into items, while ParseAndResolve also looks for their files in the fixture's temporary
// folder, so a test writes the files it needs first. A failed call gives a null list and leaves
// its reason in the fixture's error handler, which the tests read after the call. Lists from the
// manager are held in a ListRef, which releases them on scope exit and accepts null.
struct ListRef {
  explicit ListRef(I_EquationItemList* l) : list(l) {}
  ~ListRef() {
    if (list) list->Release();
  }
  I_EquationItemList* list;
};

// File paths are compared without case through this. The cast to unsigned char is needed because
// tolower is undefined for negative values, which a plain char can have for bytes above 7FH.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies the texts in order, so one comparison checks the number, order and wording of the errors
// together.
std::vector<std::string> Errors(C_CUErrHandler& h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.GetCount(); ++i) out.push_back(h.GetText(i));
  return out;
}

struct Silence {
  int length, repeat;
};

// Sounds are skipped and the order of the list is kept, so a test can compare the chunks as a
// sequence.
std::vector<Silence> Silences(I_EquationItemList* list) {
  std::vector<Silence> out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetAt(i)->IsSilence()) out.push_back({list->GetAt(i)->GetSilenceLength(), list->GetAt(i)->GetRepeatCount()});
  return out;
}

class EquationTest : public ::testing::Test {
 protected:
  EquationTest() : mgr(nullptr) {
    // The manager keeps using this handler after the constructor, so both must live equally long;
    // see the member order below.
    mgr.SetErrorHandler(&errors);
    dirs.Add((dir.path() + "/").c_str());
  }
  // The result carries a reference that the caller must release, or is null on failure; the tests
  // wrap it in a ListRef.
  I_EquationItemList* Resolve(const char* chip, const char* text) {
    return mgr.ParseAndResolve(nullptr, chip, text, &dirs);
  }
  TempDir dir;
  StandinLogs logs;
  // Declared before mgr, so it is destroyed after the manager that was given its address.
  C_CUErrHandler errors;
  C_EquationMgr mgr;
  C_CUStringList dirs;
};

}  // namespace

// K728A100 and K728C100 share a parser module but get different list classes, so the module alone
// does not tell the class. A chip without a parser module gives an empty name, not an error.
TEST_F(EquationTest, ListClassAndParserModuleByChip) {
  EXPECT_EQ(EquationParserModuleOf("K728A100"), "KSSndEquParser.dll");
  EXPECT_EQ(EquationParserModuleOf("K719A"), "KSSndEquParser.dll");
  EXPECT_EQ(EquationParserModuleOf("K744A100"), "K744AudEquParser.dll");
  EXPECT_EQ(EquationParserModuleOf("K728C100"), "KSSndEquParser.dll");  // named by the chip
  EXPECT_EQ(EquationParserModuleOf("Q720H001"), "");
  std::unique_ptr<C_EquationItemList> base(C_EquationMgr::CreateList("K728A100"));
  std::unique_ptr<C_EquationItemList> ksf(C_EquationMgr::CreateList("k728c100"));
  std::unique_ptr<C_EquationItemList> k744(C_EquationMgr::CreateList("K744A100"));
  // typeid on the dereferenced pointer gives the dynamic type and demands the exact class; a
  // dynamic_cast would also accept a derived list. The lower-case k728c100 above shows that the
  // chip name is matched without case.
  EXPECT_EQ(typeid(*base), typeid(C_EquationItemList));
  EXPECT_EQ(typeid(*ksf), typeid(C_KSFEquationItemList));
  EXPECT_EQ(typeid(*k744), typeid(C_K744EquationItemList));
}

TEST_F(EquationTest, PlainParseFillsItemsAndDefaults) {
  // Set before parsing, because the default is put into the items while the text is parsed.
  mgr.SetDefaultSampleRate(8000);
  ListRef r(mgr.Parse(nullptr, "K722D", "2*Hello<,16000>+Bye<SP3>+([250msec])"));
  ASSERT_NE(r.list, nullptr) << ::testing::PrintToString(Errors(errors));
  ASSERT_EQ(r.list->GetCount(), 3);
  // In "2*Hello<,16000>" the channel field is empty and the rate is the second field, so the item
  // gets repeat 2, the default channel and its own rate.
  I_EquationItem* hello = r.list->GetAt(0);
  EXPECT_STREQ(hello->GetResourceName(), "Hello");
  EXPECT_EQ(hello->GetRepeatCount(), 2);
  EXPECT_STREQ(hello->GetChannel(), "SP1");  // the chip's default speech channel
  EXPECT_EQ(hello->GetSampleRate(), 16000);
  EXPECT_EQ(r.list->GetAt(1)->GetSampleRate(), 8000);  // default for an item without one
  EXPECT_STREQ(r.list->GetAt(1)->GetChannel(), "SP3");
  EXPECT_EQ(r.list->GetAt(2)->IsSilence(), 1);
  EXPECT_EQ(r.list->GetAt(2)->GetSilenceLength(), 250);
  std::string log = logs.Read("KSSNDEQUPARSER");
  EXPECT_NE(log.find("Chip K722D"), std::string::npos);
  EXPECT_NE(log.find("Setting2 2"), std::string::npos);  // the chip's equation value
}

// Total time is length times repeat, cut into full chunks and a rest: 9 * 1000 = 9000 = 2 * 4000 +
// 1000. A repeat count stops at 255, so 300 full chunks become items of 255 and 45.
TEST_F(EquationTest, SilencesAreCutInto4000msChunks) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> expect;
  } cases[] = {
      {"9*[1000msec]", {{4000, 2}, {1000, 1}}},
      {"300*[4000msec]", {{4000, 255}, {4000, 45}}},
      {"[3999msec]", {{3999, 1}}},
      {"[0msec]", {}},
  };
  for (const Case& c : cases) {
    // A silence of 0 ms leaves no item but is still a success: the list is not null, just empty.
    ListRef r(Resolve("K722D", c.text));
    ASSERT_NE(r.list, nullptr) << c.text;
    std::vector<std::pair<int, int>> got;
    for (const Silence& s : Silences(r.list)) got.emplace_back(s.length, s.repeat);
    EXPECT_EQ(got, c.expect) << c.text;
  }
}

TEST_F(EquationTest, ChannelErrors) {
  // The sound exists, so the failures in the first three blocks come from the channel and not from
  // a missing file.
  dir.write("Hello.wav", Wave(8000, 10));
  {
    ListRef r(Resolve("K722D", "Hello<0>"));
    EXPECT_EQ(r.list, nullptr);
    // Channel numbers in the text count from 1 and the message shows them from 0, so 0 is reported
    // as -1.
    EXPECT_EQ(Errors(errors), std::vector<std::string>{"Channel (-1) of resource 'Hello' out of range!"});
  }
  {
    ListRef r(Resolve("K722D", "Hello<5>"));
    EXPECT_EQ(r.list, nullptr);
    // 5 becomes index 4, one past SP4. The message of the block before is gone although nothing
    // here clears the handler: a manager call starts with an empty error list.
    EXPECT_EQ(Errors(errors), (std::vector<std::string>{"Channel (4) of resource 'Hello' out of range!",
                                                        "Channel (4) of resource 'Hello' out of range!"}));
  }
  {
    ListRef r(Resolve("K722D", "Hello<NOPE>"));
    EXPECT_EQ(r.list, nullptr);
    EXPECT_EQ(Errors(errors), (std::vector<std::string>{"Channel (NOPE) of resource 'Hello' not support!",
                                                        "Channel (NOPE) of resource 'Hello' not support!"}));
  }
  {
    // With a sound format the channel step passes and the file search (for that format) decides.
    ListRef none(Resolve("K722D", "Hello<5,FORMAT=APM>"));
    EXPECT_EQ(Errors(errors), std::vector<std::string>{"Unable to find file path of resource 'Hello'!"});
    // Hello.wav was there all along but did not count for this format; only the .apm file lets the
    // same equation succeed.
    dir.write("Hello.apm", "KADM");
    ListRef r(Resolve("K722D", "Hello<5,FORMAT=APM>"));
    ASSERT_NE(r.list, nullptr) << ::testing::PrintToString(Errors(errors));
    EXPECT_EQ(Lower(r.list->GetAt(0)->GetFilePath()), Lower(dir.file("Hello.apm")));
  }
  {
    ListRef r(Resolve("K722D", "Missing<SP2>"));
    EXPECT_EQ(r.list, nullptr);
    EXPECT_EQ(Errors(errors), std::vector<std::string>{"Unable to find file path of resource 'Missing'!"});
  }
}

TEST_F(EquationTest, ResolvedSoundTakesItsSpeechChannel) {
  dir.write("Hello.wav", Wave(8000, 10));
  ListRef r(Resolve("K722D", "Hello<2,8000>"));
  ASSERT_NE(r.list, nullptr) << ::testing::PrintToString(Errors(errors));
  // The channel stays as it was written: "2" is not turned into "SP2", nor "sp4" below into upper
  // case. Code that compares channels must cope with these spellings.
  EXPECT_STREQ(r.list->GetAt(0)->GetChannel(), "2");
  ListRef named(Resolve("K722D", "Hello<sp4>"));
  ASSERT_NE(named.list, nullptr);
  EXPECT_STREQ(named.list->GetAt(0)->GetChannel(), "sp4");
}

TEST_F(EquationTest, TempoAndSampleRateRules) {
  dir.write("Hello.wav", Wave(8000, 10));
  {
    // A tempo without a sample rate is refused. The same equation with 8000 added passes below, so
    // it is the missing rate that matters.
    ListRef r(Resolve("K722D", "Hello<SP1,TEMPO=120>"));
    EXPECT_EQ(r.list, nullptr);
    ASSERT_EQ(errors.GetCount(), 1);
    EXPECT_NE(std::string(errors.GetText(0)).find("It is not allowed to set tempo of resource"), std::string::npos);
  }
  ListRef both(Resolve("K722D", "Hello<SP1,8000,TEMPO=120>"));
  EXPECT_NE(both.list, nullptr) << ::testing::PrintToString(Errors(errors));
}

TEST_F(EquationTest, EventResourceIsSoughtAmongEventChannelsAsWioWavSrc) {
  dir.write("Blink.wio", Wave(8000, 10));
  ListRef r(Resolve("K722D", "Blink<EV1,FORMAT=45>"));
  ASSERT_NE(r.list, nullptr) << ::testing::PrintToString(Errors(errors));
  EXPECT_EQ(Lower(r.list->GetAt(0)->GetFilePath()), Lower(dir.file("Blink.wio")));
  // Same file and format as above, but a speech channel: the search fails, so the kind of channel
  // takes part in choosing the extensions.
  ListRef wrong(Resolve("K722D", "Blink<SP1,FORMAT=45>"));
  EXPECT_EQ(wrong.list, nullptr);
}

TEST_F(EquationTest, BaseListReportsEveryAllowedExtension) {
  ListRef r(Resolve("K719A", "HELLO"));
  EXPECT_EQ(r.list, nullptr);
  C_CUStringList exts;
  GetSupportedExtensions("K719A", 0, &exts, nullptr);
  // The text built below puts "or" before the last name, which makes sense only from two
  // extensions on.
  ASSERT_GE(exts.GetCount(), 2);
  // For .WAV, .MPM and .MID this gives "HELLO.WAV, HELLO.MPM, or HELLO.MID"; the comma stays
  // before "or".
  std::string text;
  for (int i = 0; i < exts.GetCount(); ++i)
    text += (i + 1 == exts.GetCount() ? std::string("or ") : std::string()) + "HELLO" + exts.GetAt(i) +
            (i + 1 < exts.GetCount() ? ", " : "");
  EXPECT_EQ(Errors(errors), std::vector<std::string>{"Unable to find file path of resource '" + text + "'!"});
}

// A project's synthesis library gives the extensions a resource may have: the library's own lists and,
// on a channel-resolving list, the formats of the speech channel the entry names.
TEST_F(EquationTest, TheProjectsLibraryChoosesTheExtensions) {
  C_ModuleStatInfoMgr project;
  void* part = nullptr;
  // The part comes back as a void pointer, so the cast below is right only for the interface that
  // belongs to this part number.
  ASSERT_TRUE(project.QueryPart(kPartKestrulInfo, &part) && part);
  static_cast<I_KestrulInfoMgr*>(part)->SetSynthesisLibrary("KTwo.lib");
  dir.write("Bye.apm", "KADM");
  {
    // The base list: the chip takes .APM, the library does not.
    C_EquationItemList list("K722L100");
    list.SetErrorHandler(&errors);
    C_EquationItem item;
    item.SetResourceName("Bye");
    EXPECT_FALSE(list.ResolveItem(&item, &dirs, &project));
    EXPECT_EQ(Errors(errors),
              std::vector<std::string>{"Unable to find file path of resource 'Bye.WAV, Bye.MPM, or Bye.MID'!"});
    errors.Clear();
    // The item that just failed is used again, so a failed resolve must leave it fit for another
    // try.
    EXPECT_TRUE(list.ResolveItem(&item, &dirs, nullptr)) << "without a project the chip's own lists";
  }
  // Channel 1 of the library plays APM, channel 2 MPM.
  C_EquationMgr withProject(&project);
  withProject.SetErrorHandler(&errors);
  dir.write("Hello.mpm", "KMPM");
  // Hello exists only as .mpm and Bye only as .apm, so each name succeeds on one channel and fails
  // on the other. "1" and "SP1" must mean the same channel here.
  struct Case {
    const char* equation;
    const char* found;  // null: not found
  } cases[] = {{"Hello<SP1>", nullptr}, {"Hello<SP2>", "Hello.mpm"}, {"Bye<1>", "Bye.apm"}, {"Bye<SP2>", nullptr}};
  for (const Case& c : cases) {
    errors.Clear();
    ListRef r(withProject.ParseAndResolve(nullptr, "K722L100", c.equation, &dirs));
    if (!c.found) {
      EXPECT_EQ(r.list, nullptr) << c.equation;
      EXPECT_EQ(errors.GetCount(), 1) << c.equation;
      continue;
    }
    ASSERT_NE(r.list, nullptr) << c.equation << ::testing::PrintToString(Errors(errors));
    EXPECT_EQ(Lower(r.list->GetAt(0)->GetFilePath()), Lower(dir.file(c.found))) << c.equation;
  }
}

TEST_F(EquationTest, CompleteTexts) {
  const char* k744 = "3*Hello<1,7,9,8000>+[500msec]";
  ListRef r(mgr.Parse(nullptr, "K744A100", k744));
  ASSERT_NE(r.list, nullptr) << ::testing::PrintToString(Errors(errors));
  EXPECT_STREQ(r.list->GetCompleteEquation(), k744);
  // The K722 form of the same list.
  C_K722EquationItemList k722("K722D");
  // The first list still owns its items, so copies are appended. The K722 form drops the 7 and 9
  // of the K744 text and puts the silence in parentheses.
  for (int i = 0; i < r.list->GetCount(); ++i)
    k722.Append(new C_EquationItem(*static_cast<C_EquationItem*>(r.list->GetAt(i))));
  EXPECT_STREQ(k722.GetCompleteEquation(), "3*Hello<1,8000>+([500msec])");
  // The KSF list asks the chip's parser module, which writes the K722 form.
  ListRef ksf(mgr.Parse(nullptr, "K722D", "Hello<SP2,8000>+([500msec])"));
  ASSERT_NE(ksf.list, nullptr);
  EXPECT_STREQ(ksf.list->GetCompleteEquation(), "Hello<SP2,8000>+([500msec])");
  // The text alone could have come from the list itself; the log entry proves that the module was
  // asked.
  EXPECT_NE(logs.Read("KSSNDEQUPARSER").find("GetCompleteEquation"), std::string::npos);
  // The base list has no text of its own.
  ListRef base(mgr.Parse(nullptr, "K728A100", "Hello"));
  ASSERT_NE(base.list, nullptr);
  // Null, not an empty string, so a caller must check before using the result as text.
  EXPECT_EQ(base.list->GetCompleteEquation(), nullptr);
}

TEST_F(EquationTest, ManagerErrors) {
  EXPECT_EQ(mgr.Parse(nullptr, "Q720H001", "Hello"), nullptr);
  EXPECT_EQ(Errors(errors), std::vector<std::string>{"Chip item Q720H001 not support"});
  // The bracket is never closed, so the parser module fails. The answer is null, and only this
  // error is left, not the one of the call before.
  EXPECT_EQ(mgr.Parse(nullptr, "K722D", "Hello<"), nullptr);
  EXPECT_EQ(Errors(errors), std::vector<std::string>{"Parser parse equation fail!"});
  // The manager stays usable after a failure.
  ListRef r(mgr.Parse(nullptr, "K722D", "Hello"));
  EXPECT_NE(r.list, nullptr);
}
