// The breakpoint text form: the exact lines written, round trips through a file, and damaged texts loading nothing.
#include <gtest/gtest.h>

#include <string>

#include "bpctrl/break_point_text.h"
#include "bpctrl/dbg_info_bp_dlg2.h"
#include "platform/fs/fs.h"

namespace {

// Checks the text form of a breakpoint table: a count, then one record per line. The format and
// parse functions are tried on strings first, then saving and loading go through files in a
// temporary folder that each file test gets for itself. Parsing is all or nothing, so a damaged
// text yields an error and no entries, and a failed load leaves the table as it was. The dialog
// takes file names in UTF-16, and the helper here widens byte by byte, which is right for ASCII
// names only.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pfs::MakePrivateTempFolder("bp-text", dir_)); }
  void TearDown() override { pfs::RemoveTree(dir_); }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }
  std::string dir_;
};

TEST(BreakPointText, RecordsAsWritten) {
  C_DBGInfoLogicBreakPoint source("C:\\proj\\main.asm", 12);
  source.Condition().SetExpression("a==1");
  source.Condition().SetSkipCount(2);
  // A source record holds kind, enabled, line, file, expression, skip count and owner tag.
  // Backslashes are written as they are.
  EXPECT_EQ(FormatBreakPointRecord(&source), "< 1, 1, 12, \"C:\\proj\\main.asm\", \"a==1\", 2, -1> ");
  C_DBGInfoLogicBreakPoint address(0, -1);
  address.SetEnabled(0);
  address.SetOwnerTag(5);
  // An address record has bank and offset in place of line and file. The offset is written
  // unsigned, so -1 becomes 4294967295, while the owner tag keeps its sign.
  EXPECT_EQ(FormatBreakPointRecord(&address), "< 2, 0, 0, 4294967295, \"\", 0, 5> ");
  C_DBGInfoLogicBreakPoint other;
  other.SetKind(3);
  // Other kinds have no known location, so those fields are left out altogether.
  EXPECT_EQ(FormatBreakPointRecord(&other), "< 3, 1, \"\", 0, -1> ");
  C_DBGInfoLogicBreakPoint quoted("say \"hi\".asm", -1);
  quoted.Condition().SetExpression("s==\"x\"");
  // A quote inside a field is doubled, which is what lets the reader tell it from the closing one.
  EXPECT_EQ(FormatBreakPointRecord(&quoted), "< 1, 1, 4294967295, \"say \"\"hi\"\".asm\", \"s==\"\"x\"\"\", 0, -1> ");
}

TEST(BreakPointText, ReadsRecordsOfEveryKindAndTheOlderFormWithoutOwnerTag) {
  // The second record ends after the skip count, without an owner tag, and loads with tag -1. The
  // last one has no spaces after its commas, which the reader must accept too.
  const std::string text =
      "4\n"
      "< 1, 0, 4294967295, \"C:\\src\\a.asm\", \"x>2\", 3, 9> \n"
      "< 2, 1, 1, 26, \"\", 0> \n"
      "< 3, 1, \"q\", 4294967295, -7> \n"
      "<1,1,5,\"b.asm\",\"\",0,-1>\n";
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> got;
  std::string error;
  ASSERT_TRUE(ParseBreakPointTable(text, &got, &error)) << error;
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0]->Kind(), 1);
  EXPECT_FALSE(got[0]->Enabled());
  // 4294967295 is read back into a signed 32-bit int as -1, the reverse of what writing does.
  EXPECT_EQ(got[0]->Line(), -1);
  EXPECT_EQ(got[0]->FileName(), "C:\\src\\a.asm");
  EXPECT_EQ(got[0]->Condition().Expression(), "x>2");
  EXPECT_EQ(got[0]->Condition().SkipCount(), 3);
  EXPECT_EQ(got[0]->OwnerTag(), 9);
  EXPECT_EQ(got[1]->Bank(), 1);
  EXPECT_EQ(got[1]->Offset(), 26);
  EXPECT_EQ(got[1]->OwnerTag(), -1);
  EXPECT_EQ(got[2]->Kind(), 3);
  EXPECT_EQ(got[2]->Condition().SkipCount(), -1);
  EXPECT_EQ(got[2]->OwnerTag(), -7);
  EXPECT_EQ(got[3]->FileName(), "b.asm");
}

TEST(BreakPointText, DamagedTextsGiveNothing) {
  // Each text breaks one rule. The number limits are tried one past the edge: 4294967296 is 2^32,
  // too large for a line, and 2147483648 is 2^31, too large for an owner tag, which is signed.
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"count says 3, one record", "3\n< 2, 1, 0, 1, \"\", 0, -1> \n"},
      {"count not a number", "x\n"},
      {"record cut short", "1\n< 1, 1, 5, \"a.asm"},
      {"record without '<'", "1\n( 2, 1, 0, 1, \"\", 0, -1> \n"},
      {"enabled flag 2", "1\n< 2, 2, 0, 1, \"\", 0, -1> \n"},
      {"bank not a number", "1\n< 2, 1, zz, 1, \"\", 0, -1> \n"},
      {"line beyond 32 bits", "1\n< 1, 1, 4294967296, \"a\", \"\", 0, -1> \n"},
      {"owner tag beyond 31 bits", "1\n< 2, 1, 0, 1, \"\", 0, 2147483648> \n"},
      {"owner tag missing after comma", "1\n< 2, 1, 0, 1, \"\", 0, > \n"},
      {"record split over lines", "1\n< 2, 1, 0,\n 1, \"\", 0, -1> \n"},
      {"two records on a line", "2\n< 2, 1, 0, 1, \"\", 0, -1> < 2, 1, 0, 2, \"\", 0, -1> \n"},
      {"more records than the count", "1\n< 2, 1, 0, 1, \"\", 0, -1> \n< 2, 1, 0, 2, \"\", 0, -1> \n"},
      {"unclosed quote", "1\n< 2, 1, 0, 1, \"abc, 0, -1> \n"},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> got;
    std::string error;
    EXPECT_FALSE(ParseBreakPointTable(c.text, &got, &error)) << c.name;
    // Holds even where the first record was good, as with two records under a count of 1: nothing
    // read before the error may be handed out.
    EXPECT_TRUE(got.empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // A NUL inside a quoted field once cut the name there without a word.
  using namespace std::string_literals;
  // The s suffix takes the length from the literal, so the NUL stays inside the string; a plain
  // char pointer would end the text there.
  for (const std::string& text :
       {"1\n< 1, 1, 5, \"a\0b.asm\", \"\", 0, -1> \n"s, "1\n< 2, 1, 0, 1, \"x\0\", 0, -1> \n"s}) {
    std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> got;
    std::string error;
    EXPECT_FALSE(ParseBreakPointTable(text, &got, &error));
    EXPECT_TRUE(got.empty());
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;
  }
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> none;
  // An empty text and a count of 0 are both valid empty tables, and the error output may be left
  // out.
  EXPECT_TRUE(ParseBreakPointTable("", &none));
  EXPECT_TRUE(ParseBreakPointTable("0\n", &none));
  EXPECT_TRUE(none.empty());
}

TEST_F(TextFiles, SaveAndLoadRoundTripWithQuotesAndMinusOne) {
  C_DBGInfoBPDlg2 saver;
  C_DBGInfoLogicBreakPointTable& t = saver.WorkingTable();
  I_DBGInfoLogicBreakPoint* a = t.AddSourceBreakPoint("dir\\say \"hi\".asm", 7);
  a->SetEnabled(0);
  // Mark, host value and pass counter are set only to show that they are not saved: the file has
  // no field for them, and they load as 0.
  a->SetMark(1);
  a->SetHostValue(44);
  saver.WorkingTable().Entry(0)->Condition().SetExpression("v==\"q\"");
  saver.WorkingTable().Entry(0)->Condition().SetSkipCount(3);
  saver.WorkingTable().Entry(0)->Condition().SetPassCounter(2);
  // Bank and offset of -1 count as no location, yet such an entry is saved like the others.
  t.AddAddressBreakPoint(-1, -1)->SetOwnerTag(12);
  const std::string file = Path("table.txt");
  ASSERT_EQ(saver.SaveTable(Utf16(file).c_str()), 0);
  std::string bytes;
  ASSERT_TRUE(pfs::ReadFileBytes(file, bytes));
  // The file uses CRLF line ends, while the texts parsed above use a bare LF; the reader takes
  // both.
  EXPECT_EQ(bytes,
            "2\r\n"
            "< 1, 0, 7, \"dir\\say \"\"hi\"\".asm\", \"v==\"\"q\"\"\", 3, -1> \r\n"
            "< 2, 1, 4294967295, 4294967295, \"\", 0, 12> \r\n");

  C_DBGInfoBPDlg2 loader;
  ASSERT_EQ(loader.LoadTable(Utf16(file).c_str()), 0);
  C_DBGInfoLogicBreakPointTable& back = loader.WorkingTable();
  int count = 0;
  back.GetCount(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(back.Entry(0)->FileName(), "dir\\say \"hi\".asm");
  EXPECT_EQ(back.Entry(0)->Line(), 7);
  EXPECT_FALSE(back.Entry(0)->Enabled());
  EXPECT_EQ(back.Entry(0)->Condition().Expression(), "v==\"q\"");
  EXPECT_EQ(back.Entry(0)->Condition().SkipCount(), 3);
  // Starting from 9 shows that the getters really wrote the zeros checked below.
  char mark = 9;
  int hostValue = 9, counter = 9;
  back.Entry(0)->GetMark(&mark);
  back.Entry(0)->GetHostValue(&hostValue);
  back.Entry(0)->Condition().GetPassCounter(&counter);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(hostValue, 0);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(back.Entry(1)->Bank(), -1);
  EXPECT_EQ(back.Entry(1)->Offset(), -1);
  EXPECT_EQ(back.Entry(1)->OwnerTag(), 12);

  // Loading again appends.
  ASSERT_EQ(loader.LoadTable(Utf16(file).c_str()), 0);
  back.GetCount(&count);
  EXPECT_EQ(count, 4);
}

TEST_F(TextFiles, FailuresAreReportedAndADamagedFileAddsNothing) {
  C_DBGInfoBPDlg2 dlg;
  // This entry must be the only one at the end, whatever the failed loads read.
  dlg.WorkingTable().AddSourceBreakPoint("kept.asm", 1);
  EXPECT_EQ(dlg.LoadTable(Utf16(Path("missing.txt")).c_str()), DBGINFO_E_FAIL);
  EXPECT_EQ(dlg.SaveTable(Utf16(Path("no/such/folder/t.txt")).c_str()), DBGINFO_E_FAIL);
  // The count promises three records and one follows. That one is well formed, but it must not be
  // added.
  ASSERT_TRUE(pfs::WriteFileAtomic(Path("short.txt"), "3\r\n< 2, 1, 0, 1, \"\", 0, -1> \r\n"));
  EXPECT_EQ(dlg.LoadTable(Utf16(Path("short.txt")).c_str()), DBGINFO_E_FAIL);
  int count = 0;
  dlg.WorkingTable().GetCount(&count);
  EXPECT_EQ(count, 1);
  // A name the code page cannot hold would open another file.
  const char16_t unmappable[] = {u'/', u't', u'm', u'p', u'/', 0x4E2D, 0};
  EXPECT_EQ(dlg.SaveTable(unmappable), DBGINFO_E_FAIL);
}

}  // namespace
