// The builder's readers and tables: configuration groups, the library version trailer, the map
// file's used-memory line and the option-symbol tables.
#include <gtest/gtest.h>

#include <string>

#include "builder/build_config.h"
#include "builder/build_k720.h"
#include "builder/build_util.h"
#include "platform/fs/fs.h"

namespace {

// Gives each test a private folder, so the configuration written by Config and the relative paths
// in it resolve to files no other test touches.
class BuildConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("buildcfg_", folder));
    // With the slash in place, tests form paths by plain concatenation, and expected paths such as
    // folder + "tmpl" follow the same pattern.
    folder += "/";
  }
  void TearDown() override { pfs::RemoveTree(folder); }
  C_BuildConfig Config(const std::string& text) {
    pfs::WriteTextFileAtomic(folder + "Build720.ini", text);
    return C_BuildConfig(folder + "Build720.ini");
  }
  std::string folder;
};

TEST_F(BuildConfigTest, GroupNamesChipsWithEitherSeparatorInAnyCase) {
  // The first name in a group value is the group, the rest are its chips. Group2 is quoted because
  // an unquoted semicolon starts a comment, as the FilePath line below shows.
  C_BuildConfig config = Config(
      "[Template Files]\nGroup1 = Other, Q720H001\nGroup2 = \"Speech; K720A050, K720A060\"\n"
      "[Speech]\nFilePath = tmpl ; comment\nFile1 = a.asm\nFile2 = b.inc\nInfoFile1 = i.ini\nCodeGenFile1 = g.txt\n");
  for (const char* chip : {"K720A050", "k720a060"}) {
    C_CUString group;
    ASSERT_TRUE(config.FindGroup(chip, kTemplateFilesSection, group)) << chip;
    EXPECT_EQ(group.str(), "Speech");
  }
  C_CUString folderOut;
  C_CUStringList files, infos, gens;
  ASSERT_TRUE(config.GetTemplateFiles("K720A050", folderOut, &files, &infos, &gens));
  // The relative FilePath is joined to the folder of the ini file, and the text from the semicolon
  // on is gone.
  EXPECT_EQ(folderOut.str(), folder + "tmpl");
  // File1 and File2 alone land here; InfoFile1 and CodeGenFile1 go to their own lists although
  // their keys also contain "File1".
  ASSERT_EQ(files.GetCount(), 2);
  EXPECT_STREQ(files.GetAt(1), "b.inc");
  EXPECT_STREQ(infos.GetAt(0), "i.ini");
  EXPECT_STREQ(gens.GetAt(0), "g.txt");
  C_CUString unknown;
  EXPECT_FALSE(config.FindGroup("K720B050", kTemplateFilesSection, unknown));
}

TEST_F(BuildConfigTest, LibraryFileNeedsAFileEntryButThePathJoinsAnyName) {
  C_BuildConfig config = Config("[Library Files]\nGroup1 = Libs, K720A050\n[Libs]\nFilePath = lib\n");
  C_CUString path;
  EXPECT_FALSE(config.GetLibraryFile("K720A050", path));
  EXPECT_TRUE(path.IsEmpty());
  // No synth.lic exists on disk or in the configuration: this call joins the given name to the
  // group's folder without asking for either.
  ASSERT_TRUE(config.GetLibraryFilePath("K720A050", "synth.lic", path));
  EXPECT_EQ(path.str(), folder + "lib/synth.lic");
}

TEST_F(BuildConfigTest, NumberingStopsAtTheFirstGap) {
  // Group2 does name the chip, but with no Group1 the search ends before reaching it.
  C_BuildConfig config = Config("[Library Files]\nGroup2 = Libs, K720A050\n[Libs]\nFile1 = x.lic\n");
  C_CUString group;
  EXPECT_FALSE(config.FindGroup("K720A050", kLibraryFilesSection, group));
}

TEST_F(BuildConfigTest, MissingFileFindsNothing) {
  C_BuildConfig config(folder + "none.ini");
  C_CUString group;
  EXPECT_FALSE(config.FindGroup("K720A050", kTemplateFilesSection, group));
}

// Lowest byte first: 0x00030201 becomes the bytes 01 02 03 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

struct TrailerCase {
  const char* name;
  std::string bytes;
  int version;  // nonzero when the trailer carries one
  const char* description;
};

class LibVersion : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(LibVersion, ReadsTheTrailer) {
  const TrailerCase& c = GetParam();
  // Parse gets the bytes directly, so the table can describe damaged trailers without writing
  // files.
  C_LibFileInfo info("");
  EXPECT_EQ(info.Parse(c.bytes), c.version != 0);
  EXPECT_EQ(info.HasVersion(), c.version != 0);
  EXPECT_EQ(info.GetDescription(), c.description);
}

std::string KliFile(uint8_t major, uint8_t minor, uint16_t build) {
  // The explicit length 4 keeps the zero that belongs to the tag; without it the literal would end
  // after "KLI". The build number follows low byte first.
  return std::string("code") + std::string("KLI\0", 4) +
         std::string{static_cast<char>(major), static_cast<char>(minor), static_cast<char>(build & 0xFF),
                     static_cast<char>(build >> 8)};
}

std::string ChunkFile() {
  std::string area = std::string("KLDS") + Le32(5) + "synth" + std::string("XXXX") + Le32(9) +
                     std::string("KLI\0", 4) + Le32(0x00030201u);
  // The stored length includes this closing tag and the length itself. The chunks take 13 + 8 + 8
  // = 29 bytes, so the value written is 37.
  area += std::string("KLTL") + Le32(static_cast<uint32_t>(area.size() + 8));
  return "code bytes" + area;
}

// In the last case the area length is right, 4 + 4 + 2 + 8 = 18, so only the description's claimed
// 1000 bytes can cause the refusal. AreaBeyondFile claims 65535 bytes in a file of 8.
INSTANTIATE_TEST_SUITE_P(
    Builder, LibVersion,
    ::testing::Values(TrailerCase{"Kli", KliFile(1, 2, 3), 1, ""},
                      TrailerCase{"Chunks", ChunkFile(), 1, "synth"},
                      TrailerCase{"NoTag", "code and nothing else", 0, ""},
                      TrailerCase{"Short", "KLI", 0, ""},
                      TrailerCase{"AreaBeyondFile", std::string("KLTL") + Le32(0xFFFF), 0, ""},
                      TrailerCase{"DescriptionBeyondArea",
                                  std::string("KLDS") + Le32(1000) + "ab" + std::string("KLTL") + Le32(18), 0, ""}),
    [](const ::testing::TestParamInfo<TrailerCase>& info) { return std::string(info.param.name); });

TEST(LibVersionFile, VersionNumberAndTexts) {
  std::string folder;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("buildlib_", folder));
  std::string path = folder + "/synth.lic";
  ASSERT_TRUE(pfs::WriteFileAtomic(path, KliFile(1, 2, 3)));
  C_LibFileInfo info(path.c_str());
  // Major and minor form the high half and the build the low half: 1, 2 and 3 give 0x01020003.
  EXPECT_EQ(info.GetVersion(), (1 * 256 + 2) * 65536 + 3);
  C_CUString major, minor, build;
  ASSERT_TRUE(info.GetVersionTexts(major, minor, build));
  EXPECT_EQ(major.str(), "1");
  // The minor number is padded to two digits, while major and build are not.
  EXPECT_EQ(minor.str(), "02");
  EXPECT_EQ(build.str(), "3");
  // A major number from 0x80 once overflowed the signed product.
  ASSERT_TRUE(pfs::WriteFileAtomic(path, KliFile(0xFE, 0x01, 0x0203)));
  C_LibFileInfo high(path.c_str());
  EXPECT_EQ(high.GetVersion(), static_cast<int>(0xFE010203u));
  C_LibFileInfo none((folder + "/missing.lic").c_str());
  // A missing file reads as version 0, and the texts are then refused rather than formatted from
  // zero.
  EXPECT_EQ(none.GetVersion(), 0);
  EXPECT_FALSE(none.GetVersionTexts(major, minor, build));
  pfs::RemoveTree(folder);
}

struct MapLineCase {
  const char* name;
  const char* line;
  bool found;
  unsigned used;
};

class MapLine : public ::testing::TestWithParam<MapLineCase> {};

TEST_P(MapLine, UsedMemory) {
  // 77 is a marker: a line without the words must leave it alone, whereas a matching line without
  // a usable number sets it to 0.
  unsigned used = 77;
  EXPECT_EQ(C_BuildK720::ParseUsedMemoryLine(GetParam().line, &used), GetParam().found);
  EXPECT_EQ(used, GetParam().used);
}

// A parenthesis counts from index 20 on. The second case puts it exactly there and reads 99; the
// third has it at index 0, so the line is found but the value is 0.
INSTANTIATE_TEST_SUITE_P(
    Builder, MapLine,
    ::testing::Values(MapLineCase{"ParenthesisLate", "Memory summary      Total size of used memory ( 1234) words", true, 1234},
                      MapLineCase{"ParenthesisAtTwenty", "01234567890123456789( 99) Total size of used memory", true, 99},
                      MapLineCase{"ParenthesisEarlier", "(1234) Total size of used memory", true, 0},
                      MapLineCase{"LineBeginsWithTheWords", "Total size of used memory 1234", true, 0},
                      MapLineCase{"OtherLine", "Code size ( 1234)", false, 77}),
    [](const ::testing::TestParamInfo<MapLineCase>& info) { return std::string(info.param.name); });

struct SymbolCase {
  const char* name;
  bool q720;
  unsigned char mask[4];
  const char* defines;
};

class OptionSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(OptionSymbols, InTableOrder) {
  const SymbolCase& c = GetParam();
  C_CUStringList list;
  AppendOptionSymbols(c.q720, c.mask, sizeof(c.mask), &list);
  std::string joined;
  // Joining the names checks their order and number in one comparison; a comma goes before each
  // name but the first.
  for (int i = 0; i < list.GetCount(); ++i) joined += std::string(i ? "," : "") + list.GetAt(i);
  EXPECT_EQ(joined, c.defines);
}

// 0x85 has three bits set and yields three names. A full fourth byte yields none for K720, while
// the Q720 case uses its fourth byte: six set bits over four bytes, six names.
INSTANTIATE_TEST_SUITE_P(
    Builder, OptionSymbols,
    ::testing::Values(SymbolCase{"K720Byte0x85", false, {0x85, 0, 0, 0}, "K720_WTON,K720_DAMA,K720_P0MI"},
                      SymbolCase{"K720Port4", false, {0, 0, 0x03, 0}, "K720_P4MI,K720_P4MO"},
                      SymbolCase{"K720None", false, {0, 0, 0, 0xFF}, ""},
                      SymbolCase{"Q720Mixed", true, {0x81, 0x01, 0x80, 0x44}, "Q720_WTON,Q720_LVR,Q720_PWMCK,Q720_P0MI,Q720_P0UL,Q720_P0ULWS"}),
    [](const ::testing::TestParamInfo<SymbolCase>& info) { return std::string(info.param.name); });

}  // namespace
