// Resource names, file kinds, dialog filters, relative paths and the small string operations.
#include <gtest/gtest.h>

#include "reseditor/res_path_rules.h"

namespace {

// Checks name validity, file kinds, dialog filters, relative paths and string helpers, mostly as
// tables of input and expected result. File kinds and filters depend on extension lists installed
// globally, so the fixture installs its own and withdraws them before they are destroyed.
class Extensions : public ::testing::Test {
 protected:
  // Adds to the lists without clearing them, and installs pointers, so an extension added later
  // counts at once.
  void Use(std::initializer_list<const char*> speech, std::initializer_list<const char*> melody,
           std::initializer_list<const char*> lcd) {
    for (const char* e : speech) s.Add(e);
    for (const char* e : melody) m.Add(e);
    for (const char* e : lcd) l.Add(e);
    lists.speech = &s;
    lists.melody = &m;
    lists.lcd = &l;
    SetCurrentExtensionLists(&lists);
  }
  void TearDown() override { SetCurrentExtensionLists(nullptr); }
  C_CUStringList s, m, l;
  S_ResExtensionLists lists;
};

}  // namespace

// Only the part between folder and extension is judged. It must not be empty and may hold ASCII
// letters, digits and underscores; a leading digit passes only when the second argument is 1.
TEST(ResourceNames, ValidNamesAreSymbols) {
  const struct {
    const char* path;
    int digitFirst;
    int valid;
  } rows[] = {{"C:\\snd\\_voice01.wav", 0, 1}, {"Voice_1.wav", 0, 1}, {"1voice.wav", 0, 0},
              {"1voice.wav", 1, 1},          {"my-voice.wav", 1, 0}, {"C:\\snd\\.wav", 1, 0},
              {"", 1, 0},                    {"a b.wav", 0, 0},      {"GREET", 0, 1},
              {"9", 1, 1},                   {"9", 0, 0},            {"n\xe9.wav", 0, 0}};
  for (const auto& r : rows) EXPECT_EQ(IsValidResourceName(r.path, r.digitFirst), r.valid) << r.path << " " << r.digitFirst;
}

TEST_F(Extensions, FileKindComesFromTheChipsExtensionLists) {
  Use({".wav", ".src"}, {".mid"}, {".bmp"});
  EXPECT_EQ(GetFileKind("C:\\a\\x.WAV"), 2);
  EXPECT_EQ(GetFileKind("x.src"), 2);
  EXPECT_EQ(GetFileKind("x.Mid"), 3);
  EXPECT_EQ(GetFileKind("x.bmp"), 5);
  EXPECT_EQ(GetFileKind("x.txt"), -1);
  // The dot belongs to the folder, so the file has no extension.
  EXPECT_EQ(GetFileKind("C:\\a.b\\noext"), -1);
}

// An empty list leaves out its section, and the image tab then falls back to all files. The sound
// tab joins speech and melody patterns in one section, while the speech tab keeps them apart.
TEST_F(Extensions, FiltersOfEachTab) {
  Use({".wav", ".src"}, {}, {});
  EXPECT_EQ(BuildTabFileFilter(2), "Speech Files(*.wav;*.src)|*.wav;*.src|");
  EXPECT_EQ(BuildTabFileFilter(3), "All Files(*.*)|*.*||");
  EXPECT_EQ(BuildTabFileFilter(0), "");
  m.Add(".mid");
  l.Add(".bmp");
  EXPECT_EQ(BuildTabFileFilter(2), "Speech Files(*.wav;*.src)|*.wav;*.src|Melody Files(*.mid)|*.mid|");
  EXPECT_EQ(BuildTabFileFilter(1), "Sound Files(*.wav;*.src;*.mid)|*.wav;*.src;*.mid|");
  EXPECT_EQ(BuildTabFileFilter(3), "Image Files(*.bmp)|*.bmp||");
  EXPECT_EQ(BuildSoundFileFilter(), BuildTabFileFilter(1));
}

// The base needs its closing separator: without it the last component counts as a file name, so
// C:\proj\res yields res\a.wav. Paths on another drive come back unchanged, and each step up is
// written with the separator the path uses.
TEST(RelativePath, ComponentsCompareWithoutCase) {
  const struct {
    const char* base;
    const char* path;
    const char* expected;
  } rows[] = {{"C:\\proj\\res\\", "C:\\proj\\res\\a.wav", "a.wav"},
              {"C:\\proj\\res\\", "C:\\proj\\snd\\b.wav", "..\\snd\\b.wav"},
              {"D:\\x\\", "C:\\y.wav", "C:\\y.wav"},
              {"C:\\proj\\res", "C:\\proj\\res\\a.wav", "res\\a.wav"},
              {"c:\\PROJ\\", "C:\\proj\\a\\b.wav", "a\\b.wav"},
              {"C:\\p\\q\\r\\", "C:\\p\\z.wav", "..\\..\\z.wav"},
              {"/tmp/a/", "/tmp/a/snd/x.wav", "snd/x.wav"},
              {"/p/q/", "/p/z/y.wav", "../z/y.wav"}};
  for (const auto& r : rows) {
    // The path is rewritten in place, so each row needs a copy.
    std::string p = r.path;
    MakeRelativePath(r.base, p);
    EXPECT_EQ(p, r.expected) << r.base << " " << r.path;
  }
}

// Reverse changes the string itself, so the later lines work on the reversed text. Right limits
// its count: 99 gives the whole string, and 0 or a negative number gives an empty one.
TEST(StringOperations, FindReverseRight) {
  C_CUString t("a\\b\\c");
  EXPECT_EQ(FindChar(t, '\\'), 1);
  EXPECT_EQ(FindChar(t, 'x'), -1);
  Reverse(t);
  EXPECT_STREQ(t.GetString(), "c\\b\\a");
  EXPECT_STREQ(Right(t, 2).GetString(), "\\a");
  EXPECT_STREQ(Right(t, 99).GetString(), "c\\b\\a");
  EXPECT_STREQ(Right(t, 0).GetString(), "");
  EXPECT_STREQ(Right(t, -3).GetString(), "");
}
