// Template engine: markers, list blocks and their nesting, failures, and enciphered templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "base/encrypt_new_pc1.h"
#include "platform/fs/fs.h"
#include "wizard/model/template_generator.h"
#include "wizard/model/tests/pin_fixture_helpers.h"

namespace {

// Values X = 1, Y = 2, EMPTY answers without writing, I = the loop index, ARG = the marker argument;
// conditionals echo the marker and argument; lists L and M repeat as often as their end marker's argument.
class C_MapGenerator final : public C_TemplateGenerator {
 public:
  // Both arguments are dropped: the new generator knows the same names, and its m_open starts
  // empty, so a list inside a body opens and closes independently of the list around it.
  C_TemplateGenerator* CreateSubGenerator(int, int) override { return new C_MapGenerator; }
  // Names are compared exactly, including case. False means the name is unknown, and the rows with
  // NOPE show that this fails the whole run.
  bool GetValue(const char* name, C_CUString& value) override {
    std::string n = name;
    if (n == "X") value.Assign("1");
    else if (n == "Y") value.Assign("2");
    else if (n == "I") value.Format("%d", GetLoopIndex());
    else if (n == "ARG") value.Format("%d", GetMarkerArgument());
    else if (n != "EMPTY") return false;
    // EMPTY also arrives here, with value left just as the caller passed it in. The row expecting
    // "1||" therefore checks that the text of X does not carry over into the next marker.
    return true;
  }
  // Every marker is accepted, and the on and off texts take no part: "%#C(3),on,off#%" gives
  // "C:3", which shows that the marker name was cut at its argument.
  bool GetConditionalValue(const char* marker, C_CUString& value) override {
    value.Format("%s:%d", marker, GetMarkerArgument());
    return true;
  }
  // Kind 1 opens a list and kind 2 closes it. Count and id are written only on closing, because
  // the number of passes stands in the end marker.
  bool OnListMarker(const char* name, int* kind, int* count, int* id) override {
    std::string n = name;
    if (n == "L_Start" || n == "M_Start") {
      // The first letter is enough to build the name of the matching end marker later: "L_Start"
      // stores "L", and only "L_End" then closes the list.
      m_open = n.substr(0, 1);
      *kind = 1;
      return true;
    }
    // With no list open, m_open is empty and "L_End" is compared with "_End", so a stray end
    // marker is refused. An end marker without an argument gives -1, which becomes zero passes.
    if (n == m_open + "_End") {
      *kind = 2;
      *count = GetMarkerArgument() < 0 ? 0 : GetMarkerArgument();
      *id = 1;
      // Without this reset, a second end marker would be accepted for a list that is already
      // closed.
      m_open.clear();
      return true;
    }
    return false;
  }
  // Answers without changing m_open, so asking about a name does not close the list; OnListMarker
  // does that.
  bool IsListEnd(const char* name) override { return !m_open.empty() && std::string(name) == m_open + "_End"; }

 private:
  std::string m_open;
};

struct ExpandResult {
  int result;
  std::string text;
};

// Writes the template to a fresh folder, runs it once and reads the output back as text with "\n"
// line ends.
ExpandResult Expand(const std::string& tpl) {
  TestFolder dir;
  std::string in = dir.Path("t.tpl"), out = dir.Path("t.out");
  WriteAll(in, tpl);
  C_MapGenerator g;
  ExpandResult r;
  r.result = g.Generate(in.c_str(), out.c_str());
  // The read result is ignored on purpose of the failing rows: with no output file the text stays
  // empty, which is what they expect.
  pfs::ReadTextFile(out, r.text);
  return r;
}

}  // namespace

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct EngineRow {
  const char* name;
  const char* tpl;
  int result;
  const char* text;
};

// The prefix given at instantiation keeps these cases apart from the plain TEST cases below that
// use the same suite name.
class TemplateEngine : public testing::TestWithParam<EngineRow> {};

TEST_P(TemplateEngine, Expands) {
  const EngineRow& r = GetParam();
  ExpandResult run = Expand(r.tpl);
  // The result is checked apart from the text because empty text alone does not mean failure:
  // EndMarkerNeverComes gives result 1 and no text.
  EXPECT_EQ(run.result, r.result);
  EXPECT_EQ(run.text, r.text);
}

// In ListThreePasses the text before the start marker is kept and the rest of both marker lines is
// dropped; the body then runs with index 0, 1 and 2. In NestedBlocks the inner index starts again
// at 0 in each outer pass.
INSTANTIATE_TEST_SUITE_P(
    Markers, TemplateEngine,
    testing::Values(
        EngineRow{"PlainLineKept", "no markers here\r\nlast", 1, "no markers here\nlast"},
        EngineRow{"TwoValues", "A %%X%% B %%Y%%\n", 1, "A 1 B 2\n"},
        EngineRow{"ValueBeforeListMarker", "%<L_Start>% %%X%%\nafter\n", 1, "%<L_Start>% 1\nafter\n"},
        // A value that writes nothing writes nothing (it does not repeat the marker before it).
        EngineRow{"EmptyValueWritesNothing", "%%X%%|%%EMPTY%%|\n", 1, "1||\n"},
        // A failed run writes no output file at all.
        EngineRow{"UnclosedValueFails", "%%X\nnext\n", 0, ""},
        // Reading the last line (no line end) used the template up: the run ends there, finished.
        EngineRow{"UnclosedOnTheLastLineEndsTheRun", "a\nb %%X", 1, "a\n"},
        EngineRow{"UnclosedAfterAMarkerOnTheLastLine", "a\n%%X%% b %%X", 1, "a\n1"},
        EngineRow{"UnclosedOnALastLineWithItsLineEndFails", "a\nb %%X\n", 0, ""},
        EngineRow{"UnknownValueFails", "a\n%%NOPE%%\nb\n", 0, ""},
        EngineRow{"ArgumentOfAValue", "%%ARG(0x10)%% %%ARG(101b)%% %%ARG%%\n", 1, "16 5 -1\n"},
        EngineRow{"ConditionalCutAtItsArgument", "%#C(3),on,off#%\n", 1, "C:3\n"},
        EngineRow{"ListCountZero", "%<L_Start>%\nbody %%I%%\n%<L_End(0)>%\nafter\n", 1, "after\n"},
        EngineRow{"ListThreePasses", "x %<L_Start>% dropped\nbody %%I%%\n%<L_End(3)>% dropped\nafter\n", 1,
                  "x body 0\nbody 1\nbody 2\nafter\n"},
        EngineRow{"NestedBlocks", "%<L_Start>%\n<%%I%%\n%<M_Start>%\n[%%I%%]\n%<M_End(2)>%\n%<L_End(2)>%\n", 1,
                  "<0\n[0]\n[1]\n<1\n[0]\n[1]\n"},
        EngineRow{"EndMarkerNeverComes", "%<L_Start>%\nline %%X%%\nmore\n", 1, ""},
        // Collected as a plain line: the block does not end there (the pass then meets an end marker
        // that no list of its own opened).
        EngineRow{"EndBehindAValueIsCollected", "%<L_Start>%\n%%X%% %<L_End(1)>%\n%<L_End(1)>%\n", 0, ""}),
    [](const testing::TestParamInfo<EngineRow>& i) { return std::string(i.param.name); });

// Fields count from 1 and are trimmed. Field 0 is the whole text, trimmed at its ends only, while
// a field past the last one and a null text both give an empty string.
TEST(TemplateEngine, FieldsAndBinaryText) {
  struct Row {
    const char* text;
    int field;
    const char* expected;
  } rows[] = {{" a , b ,c ", 2, "b"}, {" a , b ,c ", 4, ""}, {" a , b ,c ", 0, "a , b ,c"}, {nullptr, 1, ""}};
  for (const Row& r : rows) EXPECT_STREQ(C_TemplateGenerator::GetField(r.text, r.field, ',').GetString(), r.expected);
  EXPECT_STREQ(FormatBinaryText(5, 8), "00000101B");
  // The width also limits the value: only the low three bits of 0xFFFF are shown, whereas 5 above
  // is padded to eight digits.
  EXPECT_STREQ(FormatBinaryText(0xFFFF, 3), "111B");
}

TEST(TemplateEngine, PlainTemplateReplacesAReadOnlyOutputWithCrLfText) {
  TestFolder dir;
  std::string in = dir.Path("t.tpl"), out = dir.Path("t.inc");
  WriteAll(in, "v=%%X%%\n");
  WriteAll(out, "old");
  // Asserted, since replacing a writable file would not test the read-only case.
  ASSERT_TRUE(pfs::SetReadOnly(out, true));
  C_MapGenerator g;
  EXPECT_EQ(g.Generate(in.c_str(), out.c_str()), 1);
  // Compares the bytes on disk: the template's bare "\n" has become "\r\n".
  EXPECT_EQ(ReadAll(out), "v=1\r\n");
}

TEST(TemplateEngine, EncipheredTemplateGivesEncipheredOutputAndNoPlainCopy) {
  TestFolder dir;
  std::string plain = dir.Path("plain.tpl"), tpl = dir.Path("t.tpl"), out = dir.Path("t.inc");
  WriteAll(plain, "line %%X%%\r\n%<L_Start>%\r\n%%I%%\r\n%<L_End(2)>%\r\n");
  C_EncryptNewPC1 cipher;
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), tpl.c_str(), TemplatePassPhrase().c_str(), nullptr), kEncOk);
  // With the plain template gone, the run can only work from the enciphered one.
  std::remove(plain.c_str());
  // A temporary folder of the test's own: other programs running at the same time use the shared one.
  std::string tmp = dir.Path("tmp");
  ASSERT_TRUE(pfs::CreateFolderTree(tmp));
  const char* oldTmp = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text that getenv pointed to.
  std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  // The destructor also runs when an ASSERT leaves the test early. The flag tells a variable that
  // was unset from one that was set but empty.
  struct RestoreTmp {
    std::string value;
    bool had;
    ~RestoreTmp() { had ? setenv("TMPDIR", value.c_str(), 1) : unsetenv("TMPDIR"); }
  } restore{savedTmp, oldTmp != nullptr};
  auto tempFiles = [] { return pfs::ListFolder(pfs::TempFolder()).size(); };
  size_t before = tempFiles();
  C_MapGenerator g;
  ASSERT_EQ(g.Generate(tpl.c_str(), out.c_str()), 1);
  // An equal count shows that the run left no additional entry in the temporary folder.
  EXPECT_EQ(tempFiles(), before);
  C_EncryptNewPC1 reader;
  EXPECT_TRUE(reader.IsEncryptedFile(out.c_str(), nullptr, nullptr));
  std::string text;
  ASSERT_EQ(reader.DecryptToMemory(out.c_str(), TemplatePassPhrase().c_str(), text), kEncOk);
  EXPECT_EQ(text, "line 1\r\n0\r\n1\r\n");
  // A template that fails leaves no enciphered output behind.
  WriteAll(plain, "%%NOPE%%\r\n");
  std::string bad = dir.Path("bad.tpl"), badOut = dir.Path("bad.inc");
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), bad.c_str(), TemplatePassPhrase().c_str(), nullptr), kEncOk);
  // The generator that has just succeeded is used again, so the failure must also hold on a second
  // run.
  EXPECT_EQ(g.Generate(bad.c_str(), badOut.c_str()), 0);
  EXPECT_FALSE(pfs::FileExists(badOut));
}

TEST(TemplateEngine, ADamagedEncipheredTemplateIsRefused) {
  TestFolder dir;
  std::string plain = dir.Path("plain.tpl"), tpl = dir.Path("t.tpl");
  WriteAll(plain, "first %%X%%\r\nsecond line\r\n");
  C_EncryptNewPC1 cipher;
  ASSERT_EQ(cipher.EncryptFile(plain.c_str(), tpl.c_str(), TemplatePassPhrase().c_str(), nullptr), kEncOk);
  const std::string bytes = ReadAll(tpl);
  struct Row {
    const char* name;
    // One cut takes only the final byte, the other leaves just the first nine bytes, so both a
    // nearly whole file and a tiny one must be refused.
    std::string bytes;
  } rows[] = {{"CutByOneByte", bytes.substr(0, bytes.size() - 1)}, {"CutInsideTheHeader", bytes.substr(0, 9)}};
  for (const Row& r : rows) {
    std::string damaged = dir.Path(std::string(r.name) + ".tpl"), out = dir.Path(std::string(r.name) + ".inc");
    WriteAll(damaged, r.bytes);
    C_MapGenerator g;
    EXPECT_EQ(g.Generate(damaged.c_str(), out.c_str()), 0) << r.name;
    EXPECT_FALSE(pfs::FileExists(out)) << r.name;
  }
}

TEST(TemplateEngine, AFailedRunKeepsTheOldOutput) {
  TestFolder dir;
  std::string in = dir.Path("t.tpl"), out = dir.Path("t.inc");
  // The first line expands without trouble and the failure comes on the second, so the old output
  // survives only if nothing is written before the whole template has succeeded.
  WriteAll(in, "first\n%%NOPE%%\n");
  WriteAll(out, "old output\r\n");
  C_MapGenerator g;
  EXPECT_EQ(g.Generate(in.c_str(), out.c_str()), 0);
  EXPECT_EQ(ReadAll(out), "old output\r\n");
}

TEST(TemplateEngine, MissingTemplateFails) {
  TestFolder dir;
  C_MapGenerator g;
  EXPECT_EQ(g.Generate(dir.Path("none.tpl").c_str(), dir.Path("out").c_str()), 0);
}
