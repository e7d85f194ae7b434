// Behaviour of the private-profile calls: buffer rules, defaults, names lists, case-blind names, line-keeping writes.
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the profile calls on a real file in a temporary folder and checks both the returned values
// and the bytes on disk. SetUp writes this sample anew for each test, and the fixture's helpers
// read through file_, which some tests point at another file. The sample mixes LF and CR LF line
// ends, blanks, quotes, comments and a key without "=", so one text serves parsing, buffer and
// rewriting checks. Buffers are filled with '#' beforehand to show which bytes a call wrote.
const char kSample[] =
    "; settings of the tool\n"
    "[Main]\r\n"
    "Version = 1.25  \r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Number=  42abc\r\n"
    "Negative=-7\r\n"
    "Words=hello\r\n"
    "\r\n"
    "[ Paths ]\n"
    "Out=C:\\build\\out\n"
    "; a note\n"
    "NoEquals\n";

// Holds the folder, the path of the ini file and the count returned by the latest Get or List.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    // Assigned here and not at its declaration, as tests may redirect it later.
    file_ = root_ + "/Tool.ini";
    Put(kSample);
  }
  // Gives back write permission that a test took away. The result is ignored, since file_ may name
  // a file that does not exist.
  void TearDown() override { ::chmod(file_.c_str(), 0644); }
  // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
  // statement, so the data is written out before the next call.
  void Put(const std::string& data) { std::ofstream(file_, std::ios::binary) << data; }
  std::string Disk() const { return testsupport::ReadFile(file_); }
  // The default "DEF" lets a test tell a missing key from an empty value. The string is built from
  // the returned count, so a wrong count shows up as wrong text.
  std::string Get(const char* section, const char* key, const char* def = "DEF", DWORD size = 256) {
    std::vector<char> buf(size + 1, '#');
    DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file_.c_str());
    last_ = n;
    return std::string(buf.data(), n);
  }
  // The raw bytes of a names list up to and including the double terminator.
  std::string List(const char* section, DWORD size) {
    std::vector<char> buf(size, '#');
    last_ = GetPrivateProfileString(section, nullptr, "ignored", buf.data(), size, file_.c_str());
    // Returns the whole buffer, not just the counted part, so both terminators and untouched '#'
    // bytes can be compared.
    return std::string(buf.data(), size);
  }
  testsupport::TempFolder tmp_{"profile_test"};
  // Members are initialised in order of declaration, so tmp_ has to stand before root_.
  std::string root_ = tmp_.Path(), file_;
  DWORD last_ = 0;
};

TEST_F(ProfileTest, ValuesAreTrimmedAndUnquoted) {
  struct Case {
    const char* section;
    const char* key;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"Main", "Version", "1.25"},
      {"MAIN", "version", "1.25"},  // names compared without case
      {"Main", "Quoted", "  spaced  "},
      {"Main", "Single", "x"},
      {"Paths", "Out", "C:\\build\\out"},  // "[ Paths ]" is the section Paths
      {"paths", "NoEquals", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expect) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingKeyGivesDefaultButEmptyValueStaysEmpty) {
  EXPECT_EQ(Get("Main", "Empty"), "");
  EXPECT_EQ(last_, 0u);
  EXPECT_EQ(Get("Main", "Missing", "????"), "????");
  EXPECT_EQ(Get("Main", "Missing", "dflt   "), "dflt") << "trailing blanks of the default go";
  EXPECT_EQ(Get("Main", "Missing", nullptr), "");
  EXPECT_EQ(Get("NoSection", "Version", "d"), "d");
  // From here on the reads go to a file that was never made.
  file_ = root_ + "/none.ini";
  EXPECT_EQ(Get("Main", "Version", "nofile"), "nofile");
}

TEST_F(ProfileTest, ValueBufferExactlyBigEnoughAndOneTooSmall) {
  std::vector<char> buf(8, '#');
  EXPECT_EQ(GetPrivateProfileString("Main", "Words", "", buf.data(), 6, file_.c_str()), 5u) << "hello + NUL fits in 6";
  EXPECT_STREQ(buf.data(), "hello");
  std::fill(buf.begin(), buf.end(), '#');
  EXPECT_EQ(GetPrivateProfileString("Main", "Words", "", buf.data(), 5, file_.c_str()), 4u) << "cut to size-1";
  EXPECT_STREQ(buf.data(), "hell");
  // With size 5 the NUL belongs in buf[4], so buf[5] is the first byte out of bounds.
  EXPECT_EQ(buf[5], '#') << "nothing written past the buffer";
  // The default obeys the same cut as a stored value: "default" in 4 bytes gives "def" and 3.
  EXPECT_EQ(GetPrivateProfileString("Main", "Missing", "default", buf.data(), 4, file_.c_str()), 3u);
  EXPECT_STREQ(buf.data(), "def");
  EXPECT_EQ(GetPrivateProfileString("Main", "Words", "", buf.data(), 0, file_.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileString("Main", "Words", "", nullptr, 10, file_.c_str()), 0u);
}

TEST_F(ProfileTest, NamesListsAreDoublyTerminated) {
  // Five bytes for "Main" and six for "Paths", NULs included, make 11; the final NUL is not
  // counted and the last two bytes stay '#'.
  EXPECT_EQ(List(nullptr, 14), std::string("Main\0Paths\0\0##", 14));
  EXPECT_EQ(last_, 11u);
  EXPECT_EQ(List(nullptr, 12), std::string("Main\0Paths\0\0", 12)) << "exactly big enough";
  EXPECT_EQ(last_, 11u);
  EXPECT_EQ(List(nullptr, 11), std::string("Main\0Path\0\0", 11)) << "one too small: cut, still doubly ended";
  EXPECT_EQ(last_, 9u) << "size-2";
  // Size 8 leaves 6 bytes of list: "Main", its NUL and "P".
  EXPECT_EQ(List(nullptr, 8), std::string("Main\0P\0\0", 8));
  EXPECT_EQ(last_, 6u);
  // 4 + 9 bytes of names and the final NUL make 14, which leaves 18 of the 32 untouched.
  EXPECT_EQ(List("Paths", 32), std::string("Out\0NoEquals\0\0", 14) + std::string(18, '#'));
  // An empty list still writes two NULs, though the count is 0.
  EXPECT_EQ(List("nosuch", 4), std::string("\0\0##", 4));
  EXPECT_EQ(last_, 0u);

  std::vector<char> buf(64, '#');
  EXPECT_EQ(GetPrivateProfileSectionNames(buf.data(), 64, file_.c_str()), 11u);
  EXPECT_EQ(profile::SectionNames(file_), (std::vector<std::string>{"Main", "Paths"}));
  EXPECT_EQ(profile::KeyNames(file_, "PATHS"), (std::vector<std::string>{"Out", "NoEquals"}));
}

TEST_F(ProfileTest, SectionGivesItsLines) {
  std::vector<char> buf(64, '#');
  DWORD n = GetPrivateProfileSection("paths", buf.data(), 64, file_.c_str());
  // 17 bytes for the first line and 9 for the second give n = 26; the byte after that is the
  // closing NUL. The key without "=" comes back bare.
  EXPECT_EQ(std::string(buf.data(), n + 1), std::string("Out=C:\\build\\out\0NoEquals\0\0", 27));
  EXPECT_EQ(n, 26u);
  n = GetPrivateProfileSection("paths", buf.data(), 10, file_.c_str());
  // Size 10 less two terminators leaves 8 characters, so the first line is cut in the middle.
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::string(buf.data(), 10), std::string("Out=C:\\b\0\0", 10));
}

TEST_F(ProfileTest, IntegerReads) {
  struct Case {
    const char* key;
    INT def;
    UINT expect;
  };
  // The defaults differ from the numbers expected of existing keys, except that "Empty" and
  // "Missing" must return theirs.
  const std::vector<Case> cases = {
      {"Number", -1, 42u},                 // a leading number
      {"Negative", 0, static_cast<UINT>(-7)},
      {"Words", 5, 0u},                    // text that is no number
      {"Empty", 9, 9u},                    // empty value: the default
      {"Missing", 0x7FFFFFFF, 0x7FFFFFFFu},
      {"Missing", -1, static_cast<UINT>(-1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("main", c.key, c.def, file_.c_str()), c.expect) << c.key;
}

TEST_F(ProfileTest, WriteKeepsOtherLinesAndWritesCrLf) {
  ASSERT_TRUE(WritePrivateProfileString("main", "VERSION", "2.0", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Main", "Added", "new", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("paths", "Lib", "lib", file_.c_str()));
  // Untouched lines keep their inner spacing, as in "Number=  42abc", but every line now ends in
  // CR LF. "Version" keeps the file's spelling although it was written as "VERSION", and "Added"
  // stands above the blank line that separates the sections.
  EXPECT_EQ(Disk(),
            "; settings of the tool\r\n"
            "[Main]\r\n"
            "Version=2.0\r\n"
            "Empty=\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Single='x'\r\n"
            "Number=  42abc\r\n"
            "Negative=-7\r\n"
            "Words=hello\r\n"
            "Added=new\r\n"
            "\r\n"
            "[ Paths ]\r\n"
            "Out=C:\\build\\out\r\n"
            "; a note\r\n"
            "NoEquals\r\n"
            "Lib=lib\r\n");
  EXPECT_EQ(Get("Main", "Version"), "2.0");
}

TEST_F(ProfileTest, WriteCreatesFileAndSection) {
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (root_ + "/nowhere/x.ini").c_str())) << "no such folder";
  // The folder "sub" is not created, so the path has to be reduced to "New.ini" in the root before
  // it is used.
  file_ = root_ + "/sub/../New.ini";
  ASSERT_TRUE(WritePrivateProfileString("IDESystem", "OVXVersion", "3", file_.c_str()));
  // The plain path must reach the file just created through the longer one.
  file_ = root_ + "/New.ini";
  ASSERT_TRUE(WritePrivateProfileString("Other", "k", "v", file_.c_str()));
  EXPECT_EQ(Disk(), "[IDESystem]\r\nOVXVersion=3\r\n[Other]\r\nk=v\r\n");
  EXPECT_EQ(GetPrivateProfileInt("idesystem", "ovxversion", 0, (root_ + "/NEW.INI").c_str()), 3u);
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  ASSERT_TRUE(WritePrivateProfileString("MAIN", "words", nullptr, file_.c_str()));
  EXPECT_EQ(Get("Main", "Words"), "DEF");
  EXPECT_EQ(Get("Main", "Version"), "1.25");
  ASSERT_TRUE(WritePrivateProfileString("main", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(profile::SectionNames(file_), (std::vector<std::string>{"Paths"}));
  // The blank line after "Words" went with [Main], whose range reaches to the next header; the
  // comment above [Main] belongs to no section and stays.
  EXPECT_EQ(Disk(),
            "; settings of the tool\r\n"
            "[ Paths ]\r\n"
            "Out=C:\\build\\out\r\n"
            "; a note\r\n"
            "NoEquals\r\n");
  EXPECT_TRUE(WritePrivateProfileString("Nothing", "x", nullptr, file_.c_str())) << "deleting what is not there";
  std::string none = root_ + "/none.ini";
  EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, none.c_str()));
  EXPECT_FALSE(pfs::FileExists(none)) << "no file made for a delete";
}

TEST_F(ProfileTest, WriteSectionReplacesItsKeys) {
  // The literal's own closing NUL follows the written one and makes the double end of the list.
  const char body[] = "A=1\0B=two\0";
  ASSERT_TRUE(WritePrivateProfileSection("paths", body, file_.c_str()));
  EXPECT_EQ(profile::KeyNames(file_, "Paths"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Get("Paths", "B"), "two");
  ASSERT_TRUE(WritePrivateProfileSection("Fresh", body, file_.c_str()));
  // Found under other case in both names, in a section that the call had to add.
  EXPECT_EQ(Get("fresh", "a"), "1");
  ASSERT_TRUE(WritePrivateProfileSection("Fresh", nullptr, file_.c_str()));
  // Only the added section goes; the two from the sample remain in their order.
  EXPECT_EQ(profile::SectionNames(file_), (std::vector<std::string>{"Main", "Paths"}));
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
  EXPECT_FALSE(WritePrivateProfileString("Main", "bad=key", "v", file_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("Bad]Section", "k", "v", file_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("Main", "k", "v", nullptr));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file_.c_str()));
  // Any save would have turned the sample's LF endings into CR LF, so equal bytes prove that
  // nothing was written.
  EXPECT_EQ(Disk(), kSample);
  // A value cannot add lines of its own.
  ASSERT_TRUE(WritePrivateProfileString("Main", "Multi", "a\r\n[Evil]\nx=1", file_.c_str()));
  EXPECT_EQ(profile::SectionNames(file_), (std::vector<std::string>{"Main", "Paths"}));
  // CR and LF each become a space, hence two after "a" and one before "x=1".
  EXPECT_EQ(Get("Main", "Multi"), "a  [Evil] x=1");
}

TEST_F(ProfileTest, ReadOnlyFileIsNotChanged) {
  ::chmod(file_.c_str(), 0444);
  // Renaming over a file needs write permission on its folder only, so this pins that the file's
  // own mode counts as well.
  EXPECT_FALSE(WritePrivateProfileString("Main", "Version", "9", file_.c_str()));
  EXPECT_EQ(Disk(), kSample);
}

TEST_F(ProfileTest, OutsideChangesAreSeen) {
  EXPECT_EQ(Get("Main", "Version"), "1.25");
  Put("[Main]\nVersion=3.5\n");
  EXPECT_EQ(Get("Main", "Version"), "3.5");
  // The file is rewritten in place with equal length, so identity and size match the cached entry
  // and only its times can give the change away.
  Put("[Main]\nVersion=3.6\n");  // same size as before
  EXPECT_EQ(Get("Main", "Version"), "3.6");
}

TEST_F(ProfileTest, CaseBlindFileName) {
  // Backslash and upper case together must still resolve to Tool.ini.
  EXPECT_EQ(GetPrivateProfileInt("Main", "Negative", 0, (root_ + "\\TOOL.INI").c_str()), static_cast<UINT>(-7));
  ASSERT_TRUE(WritePrivateProfileString("Main", "Words", "bye", (root_ + "/tool.ini").c_str()));
  EXPECT_EQ(Get("Main", "Words"), "bye");
  // One entry also means that no temp file was left behind.
  EXPECT_EQ(pfs::ListFolder(root_).size(), 1u) << "the existing file was written";
}

TEST_F(ProfileTest, TwoProcessesWritingLoseNothing) {
  const int kEach = 30;
  // Both processes run the same loop on one file; the name prefix keeps their keys apart, so every
  // write adds a new key.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  for (int i = 0; i < kEach; ++i)
    WritePrivateProfileString("Race", (std::string(who) + std::to_string(i)).c_str(), "v", file_.c_str());
  // Leaves at once, without destructors or the checks below, which are the parent's part.
  if (child == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // 30 keys from each side make 60; a writer that saved over a stale copy would lower the count.
  EXPECT_EQ(profile::KeyNames(file_, "Race").size(), 2u * kEach);
  EXPECT_EQ(Get("Main", "Version"), "1.25");
}

TEST_F(ProfileTest, CppHelpers) {
  std::string v = "untouched";
  EXPECT_FALSE(profile::ReadString(file_, "Main", "Missing", v));
  EXPECT_EQ(v, "untouched");
  // An empty value counts as found and replaces the old text, unlike the missing key above.
  EXPECT_TRUE(profile::ReadString(file_, "Main", "Empty", v));
  EXPECT_EQ(v, "");
  EXPECT_TRUE(profile::WriteString(file_, "Main", "Empty", "filled"));
  EXPECT_TRUE(profile::ReadString(file_, "main", "EMPTY", v));
  EXPECT_EQ(v, "filled");
}

}  // namespace
