// Tests of the path object, folder and file helpers, file times through Stamvel and the time text.
#include "base/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/cu_path.h"
#include "base/cu_time.h"
#include "base/cu_tokenizer.h"
#include "base/file_attributes.h"
#include "base/path_text.h"
#include "base/windows_version.h"
#include "platform/msg/uihost.h"
#include "platform/sys/text.h"
#include "tests/support/temp_folder.h"

// Runs the path class and the path, text, file and time helpers over tables of inputs and over
// real files in a temporary folder. The path and text tests compare strings only, while the file
// tests also look at return codes and at uihost records, which show whether a helper reported
// something. The code page and the environment are shared by the whole program, so tests that
// change them set them back at the end.
TEST(CUPath, SplitsLikeTheRunTime) {
  struct Row {
    const char* path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // The extension starts at the last dot, so "z.tar.gz" splits into "z.tar" and ".gz". The drive
  // is the text up to the colon and may be longer than one letter, as "host:" shows.
  const Row rows[] = {
      {"C:\\a\\b.txt", "C:", "\\a\\", "b", ".txt"},
      {"", "", "", "", ""},
      {"/x/y/z.tar.gz", "", "/x/y/", "z.tar", ".gz"},
      {"name", "", "", "name", ""},
      {"dir/", "", "dir/", "", ""},
      {"host:share/f.c", "host:", "share/", "f", ".c"},
  };
  for (const Row& r : rows) {
    C_CUPath p(r.path);
    EXPECT_STREQ(p.GetDrive().GetString(), r.drive) << r.path;
    EXPECT_STREQ(p.GetDirectory().GetString(), r.dir) << r.path;
    EXPECT_STREQ(p.GetFileName().GetString(), r.name) << r.path;
    EXPECT_STREQ(p.GetExt().GetString(), r.ext) << r.path;
  }
  C_CUPath p("C:\\a\\b.txt");
  EXPECT_STREQ(p.GetFolder().GetString(), "C:\\a\\");
  EXPECT_STREQ(p.GetFileNameWithExt().GetString(), "b.txt");
  EXPECT_STREQ(p.GetPathWithoutExtension().GetString(), "C:\\a\\b");
  EXPECT_STREQ(p.GetPath().GetString(), "C:\\a\\b.txt");
  // A null path counts as empty and must clear the parts of the path set before.
  p.SetPath(nullptr);
  EXPECT_STREQ(p.GetFileName().GetString(), "");
}

TEST(CUPath, FolderOfAPathInEachOfItsForms) {
  struct Row {
    const char* path;
    const char* withSeparator;  // FolderWithSeparatorOf
    const char* folder;         // FolderOf
    const char* orEmpty;        // FolderOrEmptyOf
  };
  // The three forms differ where there is little or no folder. For "voice.wav" they give "", "."
  // and "", and for "C:voice.wav" only the last one keeps "C:". A root separator is kept by all
  // three, since without it the path would become relative.
  const Row rows[] = {
      {"/work/snd/voice.wav", "/work/snd/", "/work/snd", "/work/snd"},
      {"C:\\work\\voice.wav", "C:\\work\\", "C:\\work", "C:\\work"},
      {"a\\b/c.txt", "a\\b/", "a\\b", "a\\b"},
      {"voice.wav", "", ".", ""},
      {"", "", ".", ""},
      {"/voice.wav", "/", "/", "/"},
      {"\\voice.wav", "\\", "\\", "\\"},
      {"C:voice.wav", "", ".", "C:"},
      {"/work/snd/", "/work/snd/", "/work/snd", "/work/snd"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(cu_path::FolderWithSeparatorOf(r.path), r.withSeparator);
    EXPECT_EQ(cu_path::FolderOf(r.path), r.folder);
    EXPECT_EQ(cu_path::FolderOrEmptyOf(r.path), r.orEmpty);
  }
}

TEST(CUPath, JoinBackslashPathAppendsLikeThePathAppendRule) {
  // The null pointer ends the argument list and must not be left out. A separator is added only
  // where neither side has one, and an empty part adds nothing.
  EXPECT_EQ(cu_path::JoinBackslashPath("C:\\a", "b", "\\c.txt", nullptr), "C:\\a\\b\\c.txt");
  EXPECT_EQ(cu_path::JoinBackslashPath("x\\", "y", nullptr), "x\\y");
  EXPECT_EQ(cu_path::JoinBackslashPath("x", "", "\\", "y", nullptr), "x\\y");
  // A result that is too long comes back empty instead of cut, so a shortened path can never name
  // another file.
  EXPECT_EQ(cu_path::JoinBackslashPath(std::string(250, 'a').c_str(), "bbbbbbbbbbbb", nullptr), "");
}

TEST(CUText, TrimmedDropsBlanksAtBothEnds) {
  EXPECT_EQ(cu_text::Trimmed(" \t a b \r\n"), "a b");
  EXPECT_EQ(cu_text::Trimmed(std::string("x")), "x");
  EXPECT_EQ(cu_text::Trimmed(" \t\r\n"), "");
  // The cast selects the overload for C texts, which treats null as an empty text.
  EXPECT_EQ(cu_text::Trimmed(static_cast<const char*>(nullptr)), "");
}

TEST(CUText, CaseBlindComparisonsTakeNullAsEmptyAndKeepDoubleByteCharactersWhole) {
  EXPECT_TRUE(cu_text::EqualNoCase("Lumetra.INI", "lumetra.ini"));
  EXPECT_FALSE(cu_text::EqualNoCase("abc", "abcd"));
  EXPECT_TRUE(cu_text::EqualNoCase(nullptr, ""));
  EXPECT_TRUE(cu_text::StartsWithNoCase("res_Voice", "RES_"));
  // A text shorter than the prefix does not match, even if all its letters do.
  EXPECT_FALSE(cu_text::StartsWithNoCase("RE", "RES_"));
  EXPECT_FALSE(cu_text::StartsWithNoCase(nullptr, "RES_"));
  EXPECT_TRUE(cu_text::EndsWithNoCase("tune.MID", ".mid"));
  EXPECT_FALSE(cu_text::EndsWithNoCase(nullptr, ".mid"));
  EXPECT_FALSE(cu_text::EqualNoCase("\xe9", "\xc9"));  // letters beyond ASCII keep their case
  // Switches to a double-byte code page, in which a trail byte can have the same value as an ASCII
  // letter or a backslash.
  sys::SetCodePage(932);
  // "\x82\x61" and "\x82\x41" are two characters that differ in their trail bytes only
  EXPECT_FALSE(cu_text::EqualNoCase("\x82\x61", "\x82\x41"));
  // The last byte equals "A" but is the second half of a character, so a plain byte comparison
  // would wrongly find the ending.
  EXPECT_FALSE(cu_text::EndsWithNoCase("\x83\x41", "a"));
  // Goes back to the default, since later tests would otherwise split their texts by double-byte
  // rules.
  sys::SetCodePage(0);
}

TEST(CUPath, DoubleByteTrailBytesAreNotSeparators) {
  sys::SetCodePage(932);
  C_CUPath p("dir\\\x95\x5c.txt");  // 0x95 0x5C is one character whose trail byte is "\"
  // Only the first backslash separates; the one inside the character has to stay in the file name.
  EXPECT_STREQ(p.GetDirectory().GetString(), "dir\\");
  EXPECT_STREQ(p.GetFileName().GetString(), "\x95\x5c");
  C_CUString s("a\x82\x61");
  s.MakeUpper();
  EXPECT_STREQ(s.GetString(), "A\x82\x61");  // the trail byte "a" is not a letter here
  sys::SetCodePage(0);
}

TEST(FileHelpers, AbsoluteResolveAndChecks) {
  uihost::ScopedScript script;
  EXPECT_FALSE(IsAbsolutePath("x.txt"));
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_TRUE(IsAbsolutePath("\\x"));
  // A drive with a colon is enough to count as absolute, even without a separator after it.
  EXPECT_TRUE(IsAbsolutePath("D:x"));
  testsupport::TempFolder dir;
  dir.Write("f.txt", "1");
  C_CUString path("");
  // The path argument is input and output: an empty one is replaced by the base folder itself.
  EXPECT_TRUE(ResolveAndCheckPath(dir.Path().c_str(), path, 4, 1));
  EXPECT_EQ(path.str(), dir.Path());
  path.Assign("sub/../f.txt");
  // The "sub/.." pair is removed from the text, so "sub" need not exist, and the slash at the end
  // of the base folder is not doubled.
  EXPECT_TRUE(ResolveAndCheckPath((dir.Path() + "/").c_str(), path, 5, 1));
  EXPECT_EQ(path.str(), dir.Path() + "/f.txt");
  path.Assign("nothing.txt");
  EXPECT_FALSE(ResolveAndCheckPath(dir.Path().c_str(), path, 3, 0));
  EXPECT_TRUE(uihost::records().empty());
  path.Assign(".\\f.txt");
  EXPECT_FALSE(ResolveAndCheckPath(dir.Path().c_str(), path, 6, 3));  // a file is not a folder
  path.Assign("x");
  // "x" does not exist in the folder, yet this mode succeeds because it skips the check.
  EXPECT_TRUE(ResolveAndCheckPath(dir.Path().c_str(), path, 1, 1));  // resolve only

  EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
  EXPECT_FALSE(DirectoryExists(dir.Path("f.txt").c_str()));
  // An existing folder makes CreateDirectoryPath fail but EnsureDirectoryExists succeed, so the
  // two results are not interchangeable.
  EXPECT_FALSE(CreateDirectoryPath(dir.Path().c_str()));  // exists already
  EXPECT_TRUE(CreateDirectoryPath(dir.Path("a/b/c").c_str()));
  EXPECT_TRUE(EnsureDirectoryExists(dir.Path("a/b/c").c_str()));
  EXPECT_TRUE(uihost::records().empty());
  // A folder cannot be made below a regular file. This failure is the one that leaves a record in
  // uihost; the earlier ones left none.
  EXPECT_FALSE(EnsureDirectoryExists(dir.Path("f.txt/x").c_str()));
  ASSERT_EQ(uihost::records().size(), 1u);
}

TEST(FileHelpers, ExistsNewerDeleteAndFind) {
  testsupport::TempFolder dir;
  std::string a = dir.Write("a.txt", "aaaa");
  std::string b = dir.Write("b.txt", "b");
  // Two files written one after the other could carry the same time, so b is set far back to make
  // the order certain.
  ASSERT_EQ(std::system(("touch -d '2001-01-01' '" + b + "'").c_str()), 0);
  EXPECT_TRUE(FileExists(a.c_str()));
  EXPECT_FALSE(FileExists(dir.Path().c_str()));
  EXPECT_FALSE(FileExists(nullptr));
  EXPECT_TRUE(IsFileNewer(a.c_str(), b.c_str()));
  EXPECT_FALSE(IsFileNewer(b.c_str(), a.c_str()));
  // A missing file is never the newer one, while an existing file is newer than a missing one.
  EXPECT_FALSE(IsFileNewer(dir.Path("none").c_str(), a.c_str()));
  EXPECT_TRUE(IsFileNewer(a.c_str(), dir.Path("none").c_str()));
  C_CUStringList list;
  list.Add(b.c_str());
  // One newer file in the list is enough; b alone is older than a, so the first answer is false.
  EXPECT_FALSE(AnyFileNewer(&list, a.c_str()));
  list.Add(a.c_str());
  EXPECT_TRUE(AnyFileNewer(&list, b.c_str()));
  EXPECT_EQ(GetFileLength(a.c_str()), 4);
  EXPECT_EQ(GetFileLength(dir.Path("none").c_str()), -1);

  C_CUStringList folders, exts;
  folders.Add(dir.Path("missing").c_str());
  folders.Add(dir.Path().c_str());
  exts.Add(".wav");
  exts.Add(".txt");
  C_CUString out;
  // Folders and extensions are tried in list order: the missing folder fails, then a.wav, and
  // a.txt is found.
  EXPECT_TRUE(FindFile("a", &folders, &exts, out));
  EXPECT_EQ(out.str(), a);
  EXPECT_TRUE(FindFile("b.txt", &folders, &exts, out));
  EXPECT_EQ(out.str(), b);
  EXPECT_FALSE(FindFile("c", &folders, &exts, out));
  EXPECT_EQ(out.str(), dir.Path() + "/c.txt");  // the last tried path stays
  // A complete path is accepted without either list, so both may be null.
  EXPECT_TRUE(FindFile(a.c_str(), nullptr, nullptr, out));
  EXPECT_TRUE(FindFileInDirs(&folders, "a", ".txt", out));

  // The result tells three cases apart: 0 for an empty name, 2 for a missing file and 1 for a
  // deleted one.
  EXPECT_EQ(DeleteFileIfExists(""), 0);
  EXPECT_EQ(DeleteFileIfExists(dir.Path("none").c_str()), 2);
  EXPECT_EQ(DeleteFileIfExists(b.c_str()), 1);
  EXPECT_FALSE(FileExists(b.c_str()));
  EXPECT_STREQ(JoinPath("a", "b/", "c", nullptr).GetString(), "a/b/c");
}

TEST(FileHelpers, ReadProfilePathResolvesTokens) {
  uihost::ScopedScript script;
  testsupport::TempFolder dir;
  dir.Write("lib.a", "x");
  std::string ini = dir.Write("tools.ini", "[Paths]\nLib = gone.a , lib.a ; note\nRaw = some value ;x\n");
  C_CUString out;
  EXPECT_TRUE(ReadProfilePath(ini.c_str(), "Paths", "Raw", out, 0, 0));
  // The text after the semicolon is dropped along with the blanks around the value.
  EXPECT_STREQ(out.GetString(), "some value");
  // The value is a list: "gone.a" does not exist, so the next entry, "lib.a", is taken and
  // resolved to the folder of the ini file.
  EXPECT_TRUE(ReadProfilePath(ini.c_str(), "Paths", "Lib", out, 5, 1));
  EXPECT_EQ(out.str(), dir.Path() + "/lib.a");
  EXPECT_FALSE(ReadProfilePath(ini.c_str(), "Paths", "None", out, 0, 0));
  EXPECT_TRUE(uihost::records().empty());
}

TEST(FileAttributes, TimesAndLengthThroughStamvel) {
  testsupport::TempFolder dir;
  std::string log = dir.Path("stamvel.log");
  // Has to be set before the calls below, whose log lines are read at the end.
  setenv("STAMVEL_LOG", log.c_str(), 1);
  std::string f = dir.Write("t.bin", "12345");
  ASSERT_NE(CU_GetFileAttributes().GetModule(), nullptr);  // found beside the program
  FILETIME w{};
  // Times that are not wanted may be passed as null.
  EXPECT_TRUE(GetFileTimes(f.c_str(), nullptr, nullptr, &w));
  EXPECT_NE(w.dwHighDateTime, 0u);
  EXPECT_EQ(GetFileLength(f.c_str()), 5);
  EXPECT_FALSE(GetFileTimes(dir.Path("none").c_str(), nullptr, nullptr, &w));
  // The log path lies in this test's temporary folder, so later tests must not go on using it.
  unsetenv("STAMVEL_LOG");
  std::string text = testsupport::ReadFile(log);
  // The log lines prove that both helpers went through the module and did not get their answers in
  // another way.
  EXPECT_NE(text.find("GetFileTimes " + f), std::string::npos);
  EXPECT_NE(text.find("GetFileLen " + f), std::string::npos);
}

TEST(CUTime, DisplayText) {
  struct Row {
    WORD hour, minute;
    const char* want;
  };
  // Hours above 12 lose 12, so 13 becomes 01, while 12 stays 12 and midnight stays 00 with AM.
  const Row rows[] = {{0, 5, "2024/03/07 AM 00:05"}, {12, 30, "2024/03/07 PM 12:30"}, {13, 0, "2024/03/07 PM 01:00"},
                      {11, 59, "2024/03/07 AM 11:59"}, {23, 1, "2024/03/07 PM 11:01"}};
  for (const Row& r : rows) {
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 7;
    st.wHour = r.hour;
    st.wMinute = r.minute;
    C_CUTime t;
    t.SetTime(st);
    EXPECT_STREQ(t.GetText(), r.want);
  }
  // An object without a time prints zeros in each field, although month 0 and day 0 are not a
  // valid date.
  C_CUTime zero;
  EXPECT_STREQ(zero.GetText(), "0000/00/00 AM 00:00");
  FILETIME ft{};  // 1601-01-01 00:00
  zero.SetFileTime(ft);
  EXPECT_EQ(zero.GetYear(), 1601);
}

TEST(ModuleDirectory, FlagsDifferOnlyByTheSeparator) {
  // The flag decides about the separator at the end; callers that append a file name need the form
  // with it.
  std::string with = GetModuleDirectory(1).str();
  std::string without = GetModuleDirectory(0).str();
  EXPECT_EQ(with, without + "/");
  char text[256];
  DWORD platform = 0, major = 0;
  ASSERT_TRUE(GetWindowsVersion(&platform, text, sizeof(text), &major, nullptr));
  EXPECT_EQ(platform, 2u);
  EXPECT_NE(std::string(text).find("version "), std::string::npos);
}
