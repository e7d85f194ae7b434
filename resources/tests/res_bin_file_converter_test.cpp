// Resource binary writers: sections per range, labels, FFH fill, up-to-date rules, K744 text and .ins files.
#include <gtest/gtest.h>

#include "platform/fs/fs.h"
#include "resources/res_bin_file_converter.h"
#include "resources/tests/res_test_support.h"

using res_test::RecordWithRanges;
using res_test::TempDir;

namespace {

// Runs the resource binary converters on small .rbf files and checks the assembler text or object
// file they write. A test writes the .rbf first, describes it with a record of address ranges, and
// then calls a converter, which also stores label names in those ranges. Objects are read back
// into an image whose sections and symbols are looked up by name. The fixture further down sets
// file times instead, to check when an object is made again, left alone or refused.
std::string Bytes(int n, int first = 1) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(first + i);
  return s;
}

// EXPECT, since a function that returns a value cannot use ASSERT. After a failed read the lookups
// may find nothing and answer null.
S_ObjImage ReadObj(const std::string& path) {
  S_ObjImage img;
  EXPECT_TRUE(ReadObjectImage(testsupport::ReadFile(path), img)) << path;
  return img;
}

// The pointer leads into img and is good only while that image lives; null if the name is absent.
const S_ObjSymbol* Sym(const S_ObjImage& img, const std::string& name) {
  for (const auto& s : img.symbols)
    if (s.name == name) return &s;
  return nullptr;
}

const S_ObjSection* Sec(const S_ObjImage& img, const std::string& name) {
  for (const auto& s : img.sections)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace

TEST(ResBinFileConverter, K744AssemblerTextOfASound) {
  TempDir dir;
  std::string rbf = dir.write("hi.wav.rbf", Bytes(10));
  // A Windows path: the label is made from the part after the last backslash, in upper case.
  RecordWithRanges r("C:\\snd\\hi.wav");
  r.Add("AUDIO_DATA", 0, 9);
  C_ResBinFileConverterK744 conv(nullptr);
  std::string out = dir.file("hi.wav.app");
  ASSERT_EQ(conv.WriteAsmFromRbf(&r.record, rbf.c_str(), out.c_str(), "K744A"), 1);
  // The section line comes twice, once before the label and once before the data. Unlike the
  // object of a plain converter, this text has no user-play label.
  EXPECT_EQ(testsupport::ReadFile(out),
            "    CHIP 65816\r\n"
            "    LONGA OFF\r\n"
            "    LONGI OFF\r\n"
            "    LINEAR ON\r\n"
            "    SYMBOLS\r\n"
            "    DEBUG ASM\r\n"
            "    PUBLIC  _HI.WAV\r\n"
            "    PUBLIC  _END_HI.WAV\r\n"
            "    AUDIO_DATA:      SECTION\r\n"
            "_HI.WAV:\r\n"
            "    AUDIO_DATA:      SECTION\r\n"
            "    DB      01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H\r\n"
            "    DB      09H, 0AH\r\n"
            "_END_HI.WAV:\r\n");
}

TEST(ResBinFileConverter, ShortRbfFillsTheRestOfEveryLaterRangeWithFF) {
  TempDir dir;
  std::string rbf = dir.write("a.bin.rbf", Bytes(5));
  RecordWithRanges r("/x/a.bin");
  // The ranges share address 0, but the .rbf is read straight on: R1 takes bytes 1 to 4, R2 the
  // fifth and three FFH, and R3 finds nothing left and becomes two FFH.
  r.Add("R1", 0, 3);
  r.Add("R2", 0, 3);
  r.Add("R3", 0, 1);
  C_ResBinFileConverter conv(nullptr);
  std::string obj = dir.file("a.bin.oc");
  ASSERT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K722D"), 1);
  S_ObjImage img = ReadObj(obj);
  EXPECT_EQ(Sec(img, "R1")->contents, Bytes(4));
  EXPECT_EQ(Sec(img, "R2")->contents, std::string("\x05\xFF\xFF\xFF"));
  EXPECT_EQ(Sec(img, "R3")->contents, std::string("\xFF\xFF"));
  // The end symbol follows the last range's data; the labels are recorded in the ranges.
  EXPECT_EQ(Sym(img, "_END_A.BIN")->value, 2u);
  I_CUList<I_PrjStatAddrRange>* ranges = r.Common()->GetAddrRangeList();
  // The converter writes the end label into the last range of the record, replacing what was
  // there.
  EXPECT_STREQ(ranges->GetAt(2)->GetSectionName(), "_END_A.BIN");
}

TEST(ResBinFileConverter, UserPlayLabelOffsetByFamily) {
  struct Case {
    const char* chip;
    int addresses;
    int kind;
    uint32_t offset;
  } cases[] = {
      {"K722D", 8, 0, 6},
      {"K720A050", 4, 0, 3},
      {"q720h001", 4, 0, 3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string rbf = dir.write("u.bin.rbf", Bytes(16));
    RecordWithRanges r("/x/u.bin", c.kind);
    r.Add("R1", 0, c.addresses - 1);
    std::unique_ptr<C_ResBinFileConverter> conv;
    // The caller picks the converter class to suit the chip. The family test must accept lower
    // case, as the third case shows.
    if (IsK720Family(c.chip))
      conv = std::make_unique<C_ResBinFileConverterK720>(nullptr);
    else
      conv = std::make_unique<C_ResBinFileConverter>(nullptr);
    std::string obj = dir.file("u.bin.oc");
    ASSERT_EQ(conv->WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), c.chip), 1) << c.chip;
    S_ObjImage img = ReadObj(obj);
    const S_ObjSymbol* s = Sym(img, "_U.BIN_@USERPLAY");
    ASSERT_NE(s, nullptr) << c.chip;
    EXPECT_EQ(s->value, c.offset) << c.chip;
  }
}

TEST(ResBinFileConverter, K720SoundSkipsItsHeaderAndDefinesTheEndAtHalfTheBytes) {
  TempDir dir;
  // Six bytes of header, then 200 bytes counting up from 0, so a wrong starting point would show
  // in the first byte.
  std::string data = std::string("HEADER") + Bytes(200, 0);
  std::string rbf = dir.write("s.wav.rbf", data);
  RecordWithRanges r("/x/s.wav", 5);  // a sound type
  // 100 addresses of two bytes use up the 200 data bytes exactly. The end label counts addresses,
  // so it is 100 and not 200.
  r.Add("R1", 0, 99);
  C_ResBinFileConverterK720 conv(nullptr);
  std::string obj = dir.file("s.wav.oc");
  ASSERT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K720A050"), 1);
  S_ObjImage img = ReadObj(obj);
  EXPECT_EQ(Sec(img, "R1")->contents, Bytes(200, 0));
  EXPECT_EQ(Sym(img, "_END_S.WAV")->value, 100u);
  EXPECT_EQ(Sym(img, "_S.WAV")->value, 0u);
}

TEST(ResBinFileConverter, EmptyRangeListWritesNothingAndSucceeds) {
  TempDir dir;
  std::string rbf = dir.write("e.bin.rbf", Bytes(4));
  RecordWithRanges r("/x/e.bin");
  C_ResBinFileConverter conv(nullptr);
  std::string out = dir.file("e.bin.app");
  // Without ranges the answer is still 1, and not even the usual opening lines are written.
  ASSERT_EQ(conv.WriteAsmFromRbf(&r.record, rbf.c_str(), out.c_str(), "K722D"), 1);
  EXPECT_EQ(testsupport::ReadFile(out), "");
}

class ConvertRbfToObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src = dir.write("hello.wav", "RIFF");
    rbf = dir.write("hello.wav.rbf", Bytes(8));
    obj = dir.file("hello.wav.oc");
  }
  // The record is passed by reference because the conversion stores names in its ranges, which a
  // test reads afterwards. The answer is 1 for an object that was written or is up to date, else
  // 0.
  int Convert(RecordWithRanges& r) {
    C_ResBinFileConverterK720 conv(nullptr);
    return conv.ConvertRbfToObject(&r.record, (dir.path() + "/").c_str(), ".rbf", ".oc", "K722D");
  }
  TempDir dir;
  std::string src, rbf, obj;
};

TEST_F(ConvertRbfToObjectTest, SourceNewerThanObjectAndRbfAnswersZeroAndTouchesNothing) {
  dir.write("hello.wav.oc", "old");
  // A negative age moves the file time back. The source keeps the present time, so the .rbf is out
  // of date and an object made from it would be too.
  res_test::SetAge(rbf, -100);
  res_test::SetAge(obj, -100);
  RecordWithRanges r(src);
  r.Add("R1", 0, 7);
  EXPECT_EQ(Convert(r), 0);
  EXPECT_EQ(testsupport::ReadFile(obj), "old");
}

// An up-to-date object leaves its ranges the names a written one gives them, so the build's report does not
// depend on whether the object was made again (one range, and three with the user-play offset past the first).
TEST_F(ConvertRbfToObjectTest, UpToDateObjectNamesItsRangesAsAWrittenOne) {
  const std::vector<std::vector<std::pair<int, int>>> layouts = {{{0, 7}}, {{0, 0}, {1, 1}, {2, 3}}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.size());
    const auto names = [&](bool upToDate) {
      dir.write("hello.wav.oc", "old");
      res_test::SetAge(src, -100);
      // The .rbf dates from SetUp. An object of age 0 passes as up to date, while one of -200 is
      // older than both its inputs and is made again.
      res_test::SetAge(obj, upToDate ? 0 : -200);
      RecordWithRanges r(src);
      for (size_t i = 0; i < layout.size(); ++i)
        r.Add(("R" + std::to_string(i + 1)).c_str(), layout[i].first, layout[i].second);
      EXPECT_EQ(Convert(r), 1);
      // The text "old" is no valid object, so finding it still there proves that the converter did
      // not write.
      EXPECT_EQ(testsupport::ReadFile(obj) == "old", upToDate);
      std::vector<std::string> out;
      auto* ranges = r.Common()->GetAddrRangeList();
      // The names are copied into strings, because the record and its ranges end with this lambda.
      for (int i = 0; i < ranges->GetCount(); ++i) out.push_back(ranges->GetAt(i)->GetSectionName());
      return out;
    };
    const std::vector<std::string> written = names(false);
    EXPECT_EQ(names(true), written);
    EXPECT_EQ(written.back(), "_END_HELLO.WAV");
  }
}

TEST_F(ConvertRbfToObjectTest, RbfNewerThanObjectRewritesIt) {
  dir.write("hello.wav.oc", "old");
  res_test::SetAge(src, -100);
  // Order in time is object, source, .rbf. The .rbf is newer than its source and may be used, so
  // only the object has to be made again.
  res_test::SetAge(obj, -200);
  RecordWithRanges r(src);
  r.Add("R1", 0, 7);
  EXPECT_EQ(Convert(r), 1);
  S_ObjImage img;
  EXPECT_TRUE(ReadObjectImage(testsupport::ReadFile(obj), img));
}

TEST_F(ConvertRbfToObjectTest, SilenceKindFollowsOnlyTheRbf) {
  dir.write("hello.wav.oc", "old");
  res_test::SetAge(obj, -200);
  res_test::SetAge(src, 100);  // a source newer than everything does not matter for kind 11
  // With another kind, a source newer than the .rbf answers 0, as in the first test of this
  // fixture. Kind 11 compares just the .rbf with the object.
  RecordWithRanges r(src, 11);
  r.Add("R1", 0, 0);
  EXPECT_EQ(Convert(r), 1);
  EXPECT_NE(testsupport::ReadFile(obj), "old");
}

TEST_F(ConvertRbfToObjectTest, MissingSourceWithoutObjectIsNoSuccess) {
  // Without the .rbf there is also nothing to build from, so no object may appear.
  pfs::RemoveTree(src);
  pfs::RemoveTree(rbf);
  RecordWithRanges r(src);
  r.Add("R1", 0, 7);
  EXPECT_EQ(Convert(r), 0);
  EXPECT_FALSE(pfs::FileExists(obj));
}

TEST_F(ConvertRbfToObjectTest, FailedWriteLeavesNoObject) {
  // A range list that cannot be written (a first range of negative size) fails the resource.
  res_test::SetAge(src, -100);
  RecordWithRanges r(src);
  // From 5 to 1 gives 1 - 5 + 1 = -3 addresses.
  r.Add("R1", 5, 1);
  EXPECT_EQ(Convert(r), 0);
  // A half-written object would be newer than the .rbf, and the next run would take it as up to
  // date and answer 1.
  EXPECT_FALSE(pfs::FileExists(obj));
  // and a later build does not take anything as up to date.
  EXPECT_EQ(Convert(r), 0);
}

TEST(ResBinFileConverter, K744InstrumentThroughTheInstrumentModule) {
  TempDir dir;
  std::string ins = dir.write("piano.ins",
                              "INS744\nCHIP K744A\nKIND 2\nVALUE 3\nPUBLIC _PIANO_WTB\nEQU PIANO_COUNT EQU 2\n"
                              "BLOCK CODE _PIANO_CODE 01 02 03\nBLOCK 9 _SKIPPED\nBLOCK AUDIO _PIANO_DATA 04 05\n");
  std::string rbf = dir.write("piano.ins.rbf", Bytes(5));
  RecordWithRanges r(ins, 10);
  r.Add("AUDIO_DATA", 0, 4);
  C_ResBinFileConverterK744 conv(nullptr);
  // The symbol comes from the file name without its extension and keeps its case; the public name
  // in the output is the one stated in the .ins file.
  EXPECT_STREQ(conv.GetSymbolName(ins.c_str()).GetString(), "_piano_WTB");
  std::string out = dir.file("piano.ins.app");
  ASSERT_EQ(conv.WriteAsmFromRbf(&r.record, rbf.c_str(), out.c_str(), "K744A"), 1);
  std::string text = testsupport::ReadFile(out);
  EXPECT_NE(text.find("    CHIP 65816\r\n"), std::string::npos);
  // Searched as one piece, so the order counts: public names, equates, then the blocks as they
  // stand in the .ins file. The block of kind 9 gets neither section nor label.
  EXPECT_NE(text.find("    PUBLIC  _PIANO_WTB\r\nPIANO_COUNT EQU 2\r\n    CODE:      SECTION\r\n_PIANO_CODE:\r\n"
                      "    DB      01H, 02H, 03H\r\n    AUDIO_DATA:      SECTION\r\n_PIANO_DATA:\r\n"
                      "    DB      04H, 05H\r\n"),
            std::string::npos)
      << text;
  std::string obj = dir.file("piano.ins.oc");
  // The same record goes through the object writer, where the equate line turns into a symbol with
  // the value 2.
  ASSERT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K744A"), 1);
  S_ObjImage img = ReadObj(obj);
  EXPECT_EQ(Sym(img, "PIANO_COUNT")->value, 2u);
  EXPECT_EQ(Sec(img, "AUDIO_DATA")->contents, std::string("\x04\x05"));
}

TEST(ResBinFileConverter, InstrumentOfAnotherChipIsRefused) {
  TempDir dir;
  std::string ins = dir.write("x.ins", "INS744\nCHIP K722D\nBLOCK AUDIO _X 01\n");
  std::string rbf = dir.write("x.ins.rbf", Bytes(1));
  RecordWithRanges r(ins, 10);
  r.Add("AUDIO_DATA", 0, 0);
  C_ResBinFileConverterK744 conv(nullptr);
  std::string obj = dir.file("x.ins.oc");
  // The .ins file names K722D but the build is for K744A, so the call fails and leaves no file
  // behind.
  EXPECT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K744A"), 0);
  EXPECT_FALSE(pfs::FileExists(obj));
}

TEST(ResBinFileConverter, K744ObjectOfAWholeRbf) {
  TempDir dir;
  std::string rbf = dir.write("m.mid.rbf", Bytes(3));
  C_ResBinFileConverterK744 conv(nullptr);
  std::string obj = dir.file("m.mid.oc");
  // This call takes no record and no ranges: the whole .rbf goes into one AUDIO_DATA section.
  ASSERT_EQ(conv.WriteObjectFromRbf("/x/m.mid", rbf.c_str(), obj.c_str()), 1);
  S_ObjImage img = ReadObj(obj);
  EXPECT_EQ(Sec(img, "AUDIO_DATA")->contents, Bytes(3));
}

TEST(ResBinFileConverter, UserPlayLabelOfAShortFirstRangeLiesInTheThirdRange) {
  TempDir dir;
  // 4 + 8 + 8 = 20 bytes fill the three ranges exactly, so no FFH is added.
  std::string rbf = dir.write("s.bin.rbf", Bytes(20));
  RecordWithRanges r("/x/s.bin");
  r.Add("R1", 0, 3);
  r.Add("R2", 0, 7);
  r.Add("R3", 0, 7);
  C_ResBinFileConverter conv(nullptr);
  std::string obj = dir.file("s.bin.oc");
  ASSERT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K722D"), 1);
  S_ObjImage img = ReadObj(obj);
  // 6 - 4 = 2 bytes into the data that follows, recorded as the third range's label; the label is defined
  // while the second range's section is current.
  const S_ObjSymbol* s = Sym(img, "_S.BIN_@USERPLAY");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->value, 2u);
  // The third range is also the last, so the end label, stored later, replaces the user-play name
  // there.
  EXPECT_STREQ(r.Common()->GetAddrRangeList()->GetAt(2)->GetSectionName(), "_END_S.BIN");
}
