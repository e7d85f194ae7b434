// Behaviour of the path layer and the file, folder, time and temp calls.
#include "platform/fs/fs.h"

#include "platform/sys/errors.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// Runs the path functions and the Win32-style file calls against real files and checks names,
// contents, modes, times and error codes. Tests built on this fixture work below root_: Write lays
// out files with plain streams, P turns a relative name into a full one, and Read, Names and
// Listed look at what a call left behind. Many names are passed in another case or with
// backslashes, so a call passes only if it finds the entry that is really on disk. The tests need
// a case-sensitive file system, since some keep two names that differ in case only. Tests of pure
// text functions use plain TEST and no folder.
class FsTest : public ::testing::Test {
 protected:
  // With an empty root_, P would build names directly under "/". A fatal failure here makes gtest
  // skip the test body, so nothing is written there.
  void SetUp() override { ASSERT_FALSE(root_.empty()); }
  // Two tests set ro.txt to 0444. The mode is put back before tmp_ is destroyed, and the result is
  // ignored because the other tests have no such file.
  void TearDown() override { ::chmod((root_ + "/ro.txt").c_str(), 0644); }
  // Joins as text only, so backslashes, dots and odd case in rel reach the call under test
  // unchanged.
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  // The stream opens the name exactly as spelt, so writing "A.txt" beside "a.txt" gives two files.
  // Binary mode keeps CR and LF bytes as passed, and the unnamed stream is closed at the end of
  // its statement, before the test goes on.
  void Write(const std::string& rel, const std::string& data) {
    std::string full = P(rel);
    size_t slash = full.find_last_of('/');
    // A stream does not create folders, so the parents come first: for "Dir/Sub/File.TXT" this
    // makes root_/Dir/Sub. A slash is found even for a bare name, because P puts one in.
    pfs::CreateFolderTree(full.substr(0, slash));
    std::ofstream(full, std::ios::binary) << data;
  }
  std::string Read(const std::string& rel) const { return testsupport::ReadFile(P(rel)); }
  // Returns the matches in the order the find calls give them, or an empty list when the first
  // call finds nothing.
  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> out;
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile(pattern.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    // FindFirstFile has already filled fd with the first match, so the name is stored before
    // FindNextFile overwrites it.
    do out.push_back(fd.cFileName);
    while (FindNextFile(h, &fd));
    EXPECT_TRUE(FindClose(h));
    return out;
  }
  // Names everything in root_, so comparing the whole list also shows a leftover temp file or a
  // second spelling of a name.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const auto& e : pfs::ListFolder(root_)) out.push_back(e.name);
    return out;
  }
  testsupport::TempFolder tmp_{"fs_test"};
  // Members are initialised in the order declared, so tmp_ must stay above root_, which takes its
  // value from tmp_.
  std::string root_ = tmp_.Path();
};

// ---------------------------------------------------------------- paths

struct PathCase {
  const char* name;
  const char* in;
  const char* out;
};

// A drive prefix is dropped and the rest keeps its kind: "C:\work\a.txt" stays absolute as
// "/work/a.txt", while "c:a.txt" becomes the relative "a.txt". Runs of separators shrink to one,
// but a trailing one is kept.
TEST(PathNormalize, SeparatorsAndDrives) {
  const std::vector<PathCase> cases = {
      {"backslashes", "a\\b\\c.txt", "a/b/c.txt"},
      {"drive absolute", "C:\\work\\a.txt", "/work/a.txt"},
      {"drive relative", "c:a.txt", "a.txt"},
      {"doubled separators", "a\\\\b//c", "a/b/c"},
      {"trailing separator kept", "\\x\\", "/x/"},
      {"mixed", "D:/a\\b/", "/a/b/"},
      {"plain", "file", "file"},
  };
  for (const auto& c : cases) EXPECT_EQ(pfs::NormalizePath(c.in), c.out) << c.name;
}

// Dots are folded as text: in "/a/./b/../c" the "." vanishes and ".." takes "b" with it, giving
// "/a/c". At the root, ".." has nothing left to remove. "/no/such/../thing" works although the
// system itself would fail on the missing folder.
TEST(PathFull, FoldsDotsWithoutDisk) {
  const std::vector<PathCase> cases = {
      {"dot and dotdot", "/a/./b/../c", "/a/c"},
      {"above root", "/../..", "/"},
      {"drive and trailing", "C:\\x\\y\\", "/x/y/"},
      {"missing folders are fine", "/no/such/../thing", "/no/thing"},
  };
  for (const auto& c : cases) EXPECT_EQ(pfs::FullPath(c.in), c.out) << c.name;
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // A relative name is put behind the current folder, so the expected value has to be built at run
  // time.
  EXPECT_EQ(pfs::FullPath("sub\\f.txt"), std::string(cwd) + "/sub/f.txt");
}

// "*.*" also matches a name without a dot, and "name.*" matches plain "name". "?" stands for
// exactly one character, so "a?c" rejects "ac". The pattern must cover the whole name: "*a*b"
// takes "xxAyyB" but not "xxAyyBc".
TEST(PathWildcard, MatchesWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const std::vector<Case> cases = {
      {"*.*", "noext", true},       {"*.*", "a.b", true},          {"*", ".hidden", true},
      {"*.TXT", "a.txt", true},     {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},         {"name.*", "name", true},      {"name.*", "name.x", true},
      {"*a*b", "xxAyyB", true},     {"*a*b", "xxAyyBc", false},    {"Song??.wav", "song01.WAV", true},
      {"", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pfs::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// Besides case and separators, the drive prefix and a trailing separator make no difference
// either: "a/b/" equals "A\B".
TEST(PathSame, ComparesWithoutCaseOrSeparatorKind) {
  EXPECT_TRUE(pfs::SamePathNoCase("C:\\Work\\A.txt", "/work/a.TXT"));
  EXPECT_TRUE(pfs::SamePathNoCase("a/b/", "A\\B"));
  EXPECT_FALSE(pfs::SamePathNoCase("a/b", "a/c"));
}

// Existing parts come back as spelt on disk, and a trailing separator survives.
TEST_F(FsTest, ResolveFindsExistingPathWhateverTheCase) {
  Write("Dir/Sub/File.TXT", "x");
  EXPECT_EQ(pfs::ResolvePath(P("dir\\SUB\\file.txt")), P("Dir/Sub/File.TXT"));
  EXPECT_EQ(pfs::ResolvePath(P("DIR/sub/")), P("Dir/Sub/"));
  // A missing tail lands in the existing folders, spelt as the caller wrote it.
  EXPECT_EQ(pfs::ResolvePath(P("DIR/sub/New/Name.txt")), P("Dir/Sub/New/Name.txt"));
  EXPECT_EQ(pfs::ResolvePath(P("dir/./SUB/../sub/file.txt")), P("Dir/Sub/File.TXT"));
  // Neither "missing" nor "x" exists. Each is removed together with the ".." after it before the
  // disk is asked, leaving "DIR/sub".
  EXPECT_EQ(pfs::ResolvePath(P("missing/../DIR/x/../sub")), P("Dir/Sub")) << "dots fold as text";
  // Leading ".." parts of a relative path have nothing before them to cancel, so they stay, while
  // "./" is dropped.
  EXPECT_EQ(pfs::ResolvePath("../../a/./b"), "../../a/b");
}

TEST_F(FsTest, ResolvePrefersTheExactSpelling) {
  Write("a.txt", "lower");
  Write("A.txt", "upper");
  EXPECT_EQ(pfs::ResolvePath(P("A.txt")), P("A.txt"));
  EXPECT_EQ(pfs::ResolvePath(P("a.txt")), P("a.txt"));
  // No exact spelling: the first in byte order is taken.
  EXPECT_EQ(pfs::ResolvePath(P("a.TXT")), P("A.txt"));
}

// The case-blind lookup keeps folder listings between calls: each must stay true whoever changes the
// folder and however soon after the last lookup.
TEST_F(FsTest, CaseBlindLookupSeesTheLayersOwnChangesAtOnce) {
  Write("D/Alpha.txt", "a");
  const std::string d = P("D");
  EXPECT_EQ(pfs::ResolvePath(d + "/alpha.TXT"), d + "/Alpha.txt");
  // Looking the name up while it is missing gives the next step something to disprove: an answer
  // kept from here would hide the file created below.
  EXPECT_EQ(pfs::ResolvePath(d + "/beta.txt"), d + "/beta.txt") << "missing: as written";
  ASSERT_TRUE(pfs::WriteFileAtomic(d + "/Beta.txt", "b"));
  EXPECT_EQ(pfs::ResolvePath(d + "/BETA.txt"), d + "/Beta.txt") << "created";
  // The source is given as beta.txt while the disk has Beta.txt, so the move itself depends on a
  // fresh lookup. Afterwards the old name must be gone and the new one found.
  ASSERT_TRUE(MoveFile((d + "/beta.txt").c_str(), (d + "/Gamma.TXT").c_str()));
  EXPECT_EQ(pfs::ResolvePath(d + "/beta.TXT"), d + "/beta.TXT") << "renamed away";
  EXPECT_EQ(pfs::ResolvePath(d + "/gamma.txt"), d + "/Gamma.TXT") << "renamed here";
  // Only the spelling changes, so a listing that merely compares names without case would look
  // unchanged.
  ASSERT_TRUE(MoveFile((d + "/gamma.txt").c_str(), (d + "/GAMMA.txt").c_str()));
  EXPECT_EQ(pfs::ResolvePath(d + "/gamma.txt"), d + "/GAMMA.txt") << "a change of case";
  ASSERT_TRUE(DeleteFile((d + "/gamma.txt").c_str()));
  EXPECT_EQ(pfs::ResolvePath(d + "/Gamma.txt"), d + "/Gamma.txt") << "deleted";
  ASSERT_TRUE(CreateDirectory((d + "/Sub").c_str(), nullptr));
  EXPECT_EQ(pfs::ResolvePath(d + "/SUB/x.txt"), d + "/Sub/x.txt");
  // The target folder is written "sub" but exists as "Sub"; the copy has to land there under the
  // file name as given.
  ASSERT_TRUE(CopyFile((d + "/alpha.txt").c_str(), (d + "/sub/Copy.txt").c_str(), TRUE));
  EXPECT_EQ(pfs::ResolvePath(d + "/sub/COPY.txt"), d + "/Sub/Copy.txt");
  ASSERT_TRUE(pfs::RemoveTree(d + "/sub"));
  EXPECT_EQ(pfs::ResolvePath(d + "/SUB/copy.txt"), d + "/SUB/copy.txt");
  // The folder itself replaced by another of the same name.
  ASSERT_TRUE(pfs::RemoveTree(d));
  // The old folder was "D" and the new one is "d", so a path through D must now lead to d. Asking
  // for alpha.txt, which only the old folder held, shows that its listing is not used for the new
  // one.
  Write("d/Other.txt", "o");
  EXPECT_EQ(pfs::ResolvePath(d + "/other.txt"), P("d/Other.txt"));
  EXPECT_EQ(pfs::ResolvePath(P("d/alpha.txt")), P("d/alpha.txt"));
}

TEST_F(FsTest, CaseBlindLookupSeesOutsideChangesAtOnce) {
  Write("E/Keep.txt", "k");
  const std::string e = P("E");
  // Looks the folder up once before the outside changes, so that they meet a folder already seen.
  ASSERT_EQ(pfs::ResolvePath(e + "/keep.txt"), e + "/Keep.txt");
  // Changes around the layer, in quick turns: several fall within one tick of the clock.
  for (int i = 0; i < 50; ++i) {
    // For i = 7 the file is Q7.Tmp, asked for as q7.tmp; after the rename it is RQ7.Tmp, asked for
    // as rq7.tmp.
    const std::string name = "Q" + std::to_string(i) + ".Tmp", lower = "q" + std::to_string(i) + ".tmp";
    std::ofstream(e + "/" + name) << i;
    ASSERT_EQ(pfs::ResolvePath(e + "/" + lower), e + "/" + name) << "made by the program itself";
    // The system's own rename and unlink are used instead of the layer's calls, so the layer has
    // to notice the change by itself. Each change is followed at once by a lookup.
    ASSERT_EQ(::rename((e + "/" + name).c_str(), (e + "/R" + name).c_str()), 0);
    ASSERT_EQ(pfs::ResolvePath(e + "/r" + lower), e + "/R" + name);
    ASSERT_EQ(pfs::ResolvePath(e + "/" + lower), e + "/" + lower) << "renamed away";
    ASSERT_EQ(::unlink((e + "/R" + name).c_str()), 0);
    ASSERT_EQ(pfs::ResolvePath(e + "/r" + lower), e + "/r" + lower) << "deleted";
  }
  // Another process: a child that changes the folder and looks it up itself.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child starts with a copy of the parent's memory, including whatever the layer has kept
  // about this folder. It reports through its exit code, since a failed gtest check would be
  // recorded only in its own copy. _exit ends it without running destructors, so it does not tear
  // down the folder the parent still uses.
  if (child == 0) {
    std::ofstream(e + "/FromChild.txt") << "c";
    bool ok = pfs::ResolvePath(e + "/fromchild.TXT") == e + "/FromChild.txt" &&
              ::unlink((e + "/Keep.txt").c_str()) == 0 && pfs::ResolvePath(e + "/keep.txt") == e + "/keep.txt";
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting first makes sure both of the child's changes are on disk before the parent looks for
  // them.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's own lookups";
  EXPECT_EQ(pfs::ResolvePath(e + "/FROMCHILD.txt"), e + "/FromChild.txt");
  EXPECT_EQ(pfs::ResolvePath(e + "/keep.txt"), e + "/keep.txt");
  // Two names that differ in case only: the first in byte order, also after one goes.
  std::ofstream(e + "/same.txt") << "1";
  std::ofstream(e + "/SAME.txt") << "2";
  // "Same.txt" matches neither name exactly and 'S' sorts before 's', so SAME.txt is taken until
  // it is unlinked; then same.txt is the only candidate.
  EXPECT_EQ(pfs::ResolvePath(e + "/Same.txt"), e + "/SAME.txt");
  ASSERT_EQ(::unlink((e + "/SAME.txt").c_str()), 0);
  EXPECT_EQ(pfs::ResolvePath(e + "/Same.txt"), e + "/same.txt");
}

// ---------------------------------------------------------------- attributes and deletes

TEST_F(FsTest, AttributesReportKindAndReadOnly) {
  Write("f.txt", "x");
  pfs::CreateFolderTree(P("d"));
  EXPECT_EQ(GetFileAttributes(P("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  // Compared as a whole value: a plain writable file carries the archive bit and nothing else.
  EXPECT_EQ(GetFileAttributes(P("F.TXT").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributes(P("D").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  ASSERT_TRUE(SetFileAttributes(P("f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributes(P("f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  // On POSIX, unlink looks at the permissions of the folder, not of the file, so this refusal has
  // to come from the layer itself.
  EXPECT_FALSE(DeleteFile(P("f.txt").c_str())) << "a read-only file is not deleted";
  EXPECT_TRUE(pfs::FileExists(P("f.txt")));
  // Setting NORMAL clears the read-only state, and the delete that failed above then succeeds.
  ASSERT_TRUE(SetFileAttributes(P("f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(GetFileAttributes(P("f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFile(P("F.txt").c_str()));
  EXPECT_FALSE(pfs::FileExists(P("f.txt")));
  EXPECT_FALSE(DeleteFile(P("f.txt").c_str())) << "already gone";
  EXPECT_FALSE(DeleteFile(P("d").c_str())) << "folders are not files";
  EXPECT_FALSE(SetFileAttributes(P("missing").c_str(), FILE_ATTRIBUTE_NORMAL));
}

// ---------------------------------------------------------------- copy and move

TEST_F(FsTest, CopyKeepsDataModeAndWriteTime) {
  // The length is passed because the data holds a zero byte; without it the string would end after
  // "a".
  Write("src.bin", std::string("a\0b\r\n", 5));
  // 500 ns are five FILETIME units of 100 ns, so the comparison of both halves below fails if the
  // copy keeps whole seconds only.
  FILETIME old = pfs::UnixTimeToFileTime(1000000000, 500);
  ASSERT_TRUE(pfs::SetFileTimes(P("src.bin"), nullptr, nullptr, &old));
  ::chmod(P("src.bin").c_str(), 0640);
  ASSERT_TRUE(CopyFile(P("SRC.bin").c_str(), P("dst.bin").c_str(), TRUE));
  EXPECT_EQ(Read("dst.bin"), std::string("a\0b\r\n", 5));
  FILETIME got{};
  ASSERT_TRUE(pfs::GetFileTimes(P("dst.bin"), nullptr, nullptr, &got));
  EXPECT_EQ(got.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(got.dwHighDateTime, old.dwHighDateTime);
  struct stat st;
  ASSERT_EQ(::stat(P("dst.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// TRUE means fail if the target exists, and "dst" counts as existing because Dst is there.
TEST_F(FsTest, CopyOverExistingTargetFollowsTheFlag) {
  Write("src", "new");
  Write("Dst", "old");
  EXPECT_FALSE(CopyFile(P("src").c_str(), P("dst").c_str(), TRUE));
  EXPECT_EQ(Read("Dst"), "old");
  EXPECT_TRUE(CopyFile(P("src").c_str(), P("dst").c_str(), FALSE));
  EXPECT_EQ(Read("Dst"), "new") << "the existing file, found case-blind, is replaced";
  // Had the copy been made under the name as written, "dst" would appear as a third entry.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Dst", "src"})) << "no temp file left behind";
}

TEST_F(FsTest, CopyRefusesBadSourcesAndReadOnlyTargets) {
  Write("src", "new");
  Write("ro.txt", "keep");
  ::chmod(P("ro.txt").c_str(), 0444);
  EXPECT_FALSE(CopyFile(P("src").c_str(), P("ro.txt").c_str(), FALSE));
  EXPECT_EQ(Read("ro.txt"), "keep");
  EXPECT_FALSE(CopyFile(P("missing").c_str(), P("out").c_str(), FALSE));
  // A refused copy must not leave an empty target behind.
  EXPECT_FALSE(pfs::FileExists(P("out")));
  pfs::CreateFolderTree(P("folder"));
  EXPECT_FALSE(CopyFile(P("folder").c_str(), P("out").c_str(), FALSE));
  // "SRC" resolves to src itself. Opening the target for writing would empty the source before it
  // was read, hence the check of its contents afterwards.
  EXPECT_FALSE(CopyFile(P("src").c_str(), P("SRC").c_str(), FALSE)) << "a file onto itself";
  EXPECT_EQ(Read("src"), "new");
}

TEST_F(FsTest, MoveReplacesOnlyWhenAsked) {
  Write("a", "A");
  Write("b", "B");
  // The POSIX rename replaces an existing target silently, so refusing here needs a check of the
  // layer's own. The target is found as "b" although "B" was asked for.
  EXPECT_FALSE(MoveFile(P("a").c_str(), P("B").c_str()));
  EXPECT_EQ(Read("a"), "A");
  EXPECT_TRUE(MoveFileEx(P("a").c_str(), P("B").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(pfs::FileExists(P("a")));
  EXPECT_EQ(Read("b"), "A");
  EXPECT_TRUE(MoveFile(P("b").c_str(), P("c").c_str()));
  EXPECT_EQ(Read("c"), "A");
  EXPECT_FALSE(MoveFile(P("missing").c_str(), P("d").c_str()));
}

// A case-blind search for the target finds the source itself. That must not count as an existing
// file in the way, or a change of case could not be done.
TEST_F(FsTest, MoveChangingOnlyTheCaseRenames) {
  Write("name.txt", "x");
  EXPECT_TRUE(MoveFile(P("name.txt").c_str(), P("NAME.TXT").c_str()));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"NAME.TXT"}));
  EXPECT_TRUE(MoveFile(P("NAME.TXT").c_str(), P("NAME.TXT").c_str())) << "onto itself is nothing to do";
}

TEST_F(FsTest, MoveFoldersWithinOneFileSystem) {
  Write("d1/f", "x");
  EXPECT_TRUE(MoveFile(P("D1").c_str(), P("d2").c_str()));
  EXPECT_EQ(Read("d2/f"), "x");
}

// ---------------------------------------------------------------- folders

TEST_F(FsTest, FolderCreateAndRemove) {
  // CreateDirectory makes the last part only; CreateFolderTree below makes the missing parents
  // too.
  EXPECT_FALSE(CreateDirectory(P("x/y").c_str(), nullptr)) << "the parent must exist";
  EXPECT_TRUE(CreateDirectory(P("x").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(P("X").c_str(), nullptr)) << "exists (case-blind)";
  // "X" is matched to the existing x, so y and z are created inside it, not in a second folder.
  // The trailing separator does no harm.
  EXPECT_TRUE(pfs::CreateFolderTree(P("X\\y\\z\\")));
  EXPECT_TRUE(pfs::IsDirectory(P("x/y/z")));
  EXPECT_TRUE(pfs::CreateFolderTree(P("x/y/z"))) << "already there is fine";
  Write("file", "f");
  EXPECT_FALSE(pfs::CreateFolderTree(P("file"))) << "a file is in the way";
  EXPECT_FALSE(RemoveDirectory(P("x").c_str())) << "not empty";
  EXPECT_TRUE(RemoveDirectory(P("X/Y/Z").c_str()));
  EXPECT_FALSE(pfs::FileExists(P("x/y/z")));
}

TEST_F(FsTest, RemoveTreeNeverFollowsLinks) {
  Write("outside/keep.txt", "keep");
  Write("tree/a/b/c.txt", "c");
  // The link sits inside the tree and points to a folder beside it. Removal has to unlink the link
  // itself; walking into it would delete outside/keep.txt.
  ASSERT_EQ(::symlink(P("outside").c_str(), P("tree/a/link").c_str()), 0);
  EXPECT_TRUE(pfs::RemoveTree(P("Tree")));
  EXPECT_FALSE(pfs::FileExists(P("tree")));
  EXPECT_EQ(Read("outside/keep.txt"), "keep");
  EXPECT_FALSE(pfs::RemoveTree(P("tree"))) << "nothing to remove";
}

TEST_F(FsTest, FindListsMatchesInCaseBlindOrder) {
  Write("Sub/b.TXT", "1");
  Write("Sub/a.txt", "22");
  Write("Sub/C.wav", "333");
  Write("Sub/noext", "");
  pfs::CreateFolderTree(P("Sub/folder"));
  // Byte order would put C.wav before a.txt, since capitals sort first. "." and ".." match "*.*"
  // and lead the list.
  EXPECT_EQ(Names(P("sub\\*.*")), (std::vector<std::string>{".", "..", "a.txt", "b.TXT", "C.wav", "folder", "noext"}));
  EXPECT_EQ(Names(P("SUB/*.txt")), (std::vector<std::string>{"a.txt", "b.TXT"}));
  EXPECT_EQ(Names(P("sub/c.WAV")), (std::vector<std::string>{"C.wav"})) << "no wildcard: the name as it is on disk";
  EXPECT_TRUE(Names(P("sub/*.mid")).empty());
  EXPECT_TRUE(Names(P("nowhere/*.*")).empty());
  // A path that ends in a separator names no entry to look for, so it finds nothing instead of
  // listing the folder.
  EXPECT_TRUE(Names(P("sub/")).empty());

  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(P("sub/c*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // "c*" matches C.wav alone, whose content "333" gives the size 3; the next call therefore has
  // nothing more to return.
  EXPECT_EQ(fd.nFileSizeLow, 3u);
  EXPECT_EQ(fd.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_FALSE(FindNextFile(h, &fd));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h)) << "a closed handle is refused, not freed twice";
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));

  auto entries = pfs::ListFolder(P("SUB"), "*");
  // ListFolder leaves out "." and "..", so index 1 is b.TXT with one byte and index 3 is the
  // folder.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3].name, "folder");
  EXPECT_TRUE(entries[3].isDirectory);
  EXPECT_EQ(entries[1].size, 1u);
}

TEST_F(FsTest, CurrentFolderFollowsTheBufferRules) {
  char saved[4096];
  // The current folder belongs to the whole process, so it is saved here and set back at the end,
  // before the temp folder goes away.
  DWORD n = GetCurrentDirectory(sizeof saved, saved);
  ASSERT_GT(n, 0u);
  pfs::CreateFolderTree(P("Work"));
  ASSERT_TRUE(SetCurrentDirectory(P("work").c_str()));
  std::string expect = P("Work");
  // One byte more than the text, for the closing zero. On success the call returns the length
  // without that zero; when the buffer is too small it returns the size needed with it. For a path
  // of 20 characters, a buffer of 21 gives 20 and a buffer of 20 gives 21.
  std::vector<char> buf(expect.size() + 1);
  EXPECT_EQ(GetCurrentDirectory(static_cast<DWORD>(buf.size()), buf.data()), expect.size()) << "just big enough";
  EXPECT_EQ(std::string(buf.data()), expect);
  EXPECT_EQ(GetCurrentDirectory(static_cast<DWORD>(expect.size()), buf.data()), expect.size() + 1)
      << "one too small: the size needed";
  EXPECT_FALSE(SetCurrentDirectory(P("nowhere").c_str()));
  ASSERT_TRUE(SetCurrentDirectory(saved));
}

TEST_F(FsTest, FullPathNameGivesTheFilePart) {
  char buf[MAX_PATH];
  LPSTR part = nullptr;
  DWORD n = GetFullPathName("C:\\a\\b\\..\\c.txt", sizeof buf, buf, &part);
  // "/a/c.txt" has eight characters, and part points into buf just behind the last separator, at
  // index 3.
  EXPECT_EQ(n, 8u);
  EXPECT_STREQ(buf, "/a/c.txt");
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "c.txt");
  // Eight bytes leave no room for the closing zero, so 9 is returned. part still pointed into buf
  // from the call above and must be reset to null.
  EXPECT_EQ(GetFullPathName("/a/c.txt", 8, buf, &part), 9u);
  EXPECT_EQ(part, nullptr);
}

TEST_F(FsTest, FailuresSetTheLastError) {
  Write("f.txt", "x");
  Write("g.txt", "y");
  Write("d/inner", "z");
  struct Case {
    const char* name;
    // The call is wrapped so that it runs inside the loop, after the error code has been cleared,
    // and not while the table is built.
    std::function<BOOL()> call;
    DWORD code;
  };
  const std::vector<Case> cases = {
      {"delete missing", [&] { return DeleteFile(P("none").c_str()); }, ERROR_FILE_NOT_FOUND},
      {"copy missing", [&] { return CopyFile(P("none").c_str(), P("x").c_str(), FALSE); }, ERROR_FILE_NOT_FOUND},
      {"copy onto existing", [&] { return CopyFile(P("f.txt").c_str(), P("g.txt").c_str(), TRUE); },
       ERROR_FILE_EXISTS},
      {"move onto existing", [&] { return MoveFile(P("f.txt").c_str(), P("G.TXT").c_str()); },
       ERROR_ALREADY_EXISTS},
      {"folder exists", [&] { return CreateDirectory(P("d").c_str(), nullptr); }, ERROR_ALREADY_EXISTS},
      {"folder parent missing", [&] { return CreateDirectory(P("no/d").c_str(), nullptr); }, ERROR_PATH_NOT_FOUND},
      {"folder not empty", [&] { return RemoveDirectory(P("d").c_str()); }, ERROR_DIR_NOT_EMPTY},
      {"delete a folder", [&] { return DeleteFile(P("d").c_str()); }, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    // Clearing the code first keeps one left by the case before from passing as this one's. Note
    // that a copy and a move onto an existing file report different codes.
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), c.code) << c.name;
  }
  WIN32_FIND_DATA fd;
  EXPECT_EQ(FindFirstFile(P("*.mid").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFile(P("none/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  HANDLE h = FindFirstFile(P("f.*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFile(h, &fd));
  // Read before FindClose, so that the code checked is the one FindNextFile left.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(h);
}

// ---------------------------------------------------------------- temp files

TEST(FsTemp, TempFolderIsPrivate) {
  char buf[MAX_PATH];
  DWORD n = GetTempPath(sizeof buf, buf);
  ASSERT_GT(n, 1u);
  EXPECT_EQ(buf[n - 1], '/');
  struct stat st;
  ASSERT_EQ(::lstat(buf, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 077 covers the bits for group and others; none of them may be set.
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // n is the length without the closing zero, so a buffer of n bytes is one short and the size
  // needed comes back.
  EXPECT_EQ(GetTempPath(n, buf), n + 1) << "one too small";
}

// The number 0 asks for a free name and creates an empty file under it, open to the owner only.
// Just the first three characters of the prefix are used, so "DecCi" gives "Dec". The folder may
// be given with or without a trailing separator, and a return value of 0 means failure.
TEST_F(FsTest, TempFileNameCreatesUniqueFiles) {
  char a[MAX_PATH], b[MAX_PATH];
  UINT ua = GetTempFileName(root_.c_str(), "DecCi", 0, a);
  UINT ub = GetTempFileName((root_ + "\\").c_str(), "DecCi", 0, b);
  ASSERT_NE(ua, 0u);
  ASSERT_NE(ub, 0u);
  EXPECT_STRNE(a, b);
  std::string sa = a;
  // rfind with position 0 can match at the start only, which makes it a test for a prefix.
  EXPECT_EQ(sa.rfind(P("Dec"), 0), 0u) << sa;
  EXPECT_EQ(sa.substr(sa.size() - 4), ".TMP");
  struct stat st;
  ASSERT_EQ(::stat(a, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);

  char c[MAX_PATH];
  // A number other than 0 is returned as it is and written in hexadecimal into the name.
  EXPECT_EQ(GetTempFileName(root_.c_str(), "xx", 0x1234, c), 0x1234u);
  EXPECT_EQ(std::string(c), P("xx1234.TMP"));
  EXPECT_FALSE(pfs::FileExists(c)) << "a given number only forms the name";
  EXPECT_EQ(GetTempFileName(P("nowhere").c_str(), "x", 0, c), 0u);
  EXPECT_EQ(GetTempFileName(std::string(300, 'a').c_str(), "x", 0, c), 0u) << "too long for MAX_PATH";
}

TEST_F(FsTest, PrivateTempFileAndFolder) {
  std::string f, g, d;
  ASSERT_TRUE(pfs::MakePrivateTempFile(root_, "clp", ".wav", f));
  ASSERT_TRUE(pfs::MakePrivateTempFile(root_, "clp", ".wav", g));
  EXPECT_NE(f, g);
  EXPECT_EQ(f.substr(f.size() - 4), ".wav");
  struct stat st;
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(pfs::MakePrivateTempFile("", "../../evil", "", f));
  // f now lies in TempFolder() and not in root_, so the test unlinks it itself.
  EXPECT_EQ(f.rfind(pfs::TempFolder() + "/", 0), 0u) << "a prefix cannot leave the folder: " << f;
  ::unlink(f.c_str());
  ASSERT_TRUE(pfs::MakePrivateTempFolder("vcd", d));
  ASSERT_EQ(::stat(d.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(pfs::RemoveTree(d));
}

// ---------------------------------------------------------------- times and lengths

TEST(FsTime, FileTimeConversion) {
  FILETIME ft = pfs::UnixTimeToFileTime(0);
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // FILETIME counts 100 ns units from 1601. The 11644473600 seconds up to 1970, times 10000000
  // units, give this value.
  EXPECT_EQ(v, 116444736000000000ULL);
  ft = pfs::UnixTimeToFileTime(1700000000, 123456700);
  EXPECT_EQ(pfs::FileTimeToUnixTime(ft), 1700000000);
  v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // 123456700 ns divided by 100 gives 1234567 units. The distance from 1601 to 1970 is a whole
  // number of seconds, so the remainder is just the fraction.
  EXPECT_EQ(v % 10000000ULL, 1234567ULL);
}

TEST_F(FsTest, TimesAndLengths) {
  Write("t.bin", std::string(1234, 'x'));
  EXPECT_EQ(pfs::GetFileLength(P("T.BIN")), 1234u);
  EXPECT_EQ(pfs::GetFileLength64(P("t.bin")), 1234);
  EXPECT_EQ(pfs::GetFileLength(P("missing")), 0u);
  // Only the 64-bit call can tell a missing file (-1) from an empty one; the other returns 0 for
  // both.
  EXPECT_EQ(pfs::GetFileLength64(P("missing")), -1);

  FILETIME w = pfs::UnixTimeToFileTime(1500000000, 700);
  FILETIME a = pfs::UnixTimeToFileTime(1400000000);
  // The three times are creation, access and write, in that order; null leaves one out.
  ASSERT_TRUE(pfs::SetFileTimes(P("t.bin"), nullptr, &a, &w));
  FILETIME c{}, ga{}, gw{};
  ASSERT_TRUE(pfs::GetFileTimes(P("t.BIN"), &c, &ga, &gw));
  EXPECT_EQ(pfs::FileTimeToUnixTime(gw), 1500000000);
  EXPECT_EQ(gw.dwLowDateTime, w.dwLowDateTime);
  EXPECT_EQ(pfs::FileTimeToUnixTime(ga), 1400000000);
  // The high half grows by one about every 429 seconds from 1601 on, so a real date never has 0
  // there.
  EXPECT_NE(c.dwHighDateTime, 0u) << "a creation time is always given";
  ASSERT_TRUE(pfs::GetFileTimes(P("t.bin"), nullptr, nullptr, nullptr)) << "any pointer may be null";
  EXPECT_FALSE(pfs::GetFileTimes(P("missing"), &c, nullptr, nullptr));

  ASSERT_TRUE(pfs::TouchFile(P("t.bin")));
  pfs::FileStatus fs;
  ASSERT_TRUE(pfs::GetFileStatus(P("t.bin"), fs));
  // The write time was set to 1500000000 above, so a larger value shows that TouchFile moved it.
  EXPECT_GT(fs.lastWriteUnix, 1500000000);
  EXPECT_FALSE(fs.isDirectory);
  EXPECT_EQ(fs.size, 1234u);
}

// ---------------------------------------------------------------- whole files

TEST_F(FsTest, AtomicWriteReplacesAndKeepsMode) {
  Write("cfg.ini", "old");
  ::chmod(P("cfg.ini").c_str(), 0640);
  ASSERT_TRUE(pfs::WriteTextFileAtomic(P("CFG.ini"), "a\nb\n"));
  // Writing text turns LF into CR LF. Read shows the raw bytes, while ReadTextFile below turns
  // them back.
  EXPECT_EQ(Read("cfg.ini"), "a\r\nb\r\n");
  struct stat st;
  ASSERT_EQ(::stat(P("cfg.ini").c_str(), &st), 0);
  // 0640 has to be carried over on purpose if the new content arrives in a new file.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(P("cfg.ini"), text));
  EXPECT_EQ(text, "a\nb\n");
  // One entry means no temp file stayed and no second file CFG.ini was made.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"cfg.ini"}));

  Write("ro.txt", "keep");
  ::chmod(P("ro.txt").c_str(), 0444);
  // Replacing a file by rename needs no write permission on the file itself, so its read-only mode
  // must be checked explicitly.
  EXPECT_FALSE(pfs::WriteFileAtomic(P("ro.txt"), "new"));
  EXPECT_EQ(Read("ro.txt"), "keep");
  EXPECT_FALSE(pfs::WriteFileAtomic(P("nowhere/x"), "new"));
  EXPECT_FALSE(pfs::ReadFileBytes(P("missing"), text));
}

TEST_F(FsTest, AtomicWriteThroughALinkChangesTheTarget) {
  Write("real.txt", "old");
  ASSERT_EQ(::symlink(P("real.txt").c_str(), P("link.txt").c_str()), 0);
  // A rename onto link.txt would put a regular file in place of the link, so the link must be
  // followed before the target is replaced. lstat below looks at the link itself.
  ASSERT_TRUE(pfs::WriteFileAtomic(P("link.txt"), "new"));
  EXPECT_EQ(Read("real.txt"), "new");
  struct stat st;
  ASSERT_EQ(::lstat(P("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FsTest, ExistenceHelpers) {
  Write("Here.txt", "");
  EXPECT_TRUE(PathFileExists(P("here.TXT").c_str()));
  EXPECT_FALSE(PathFileExists(P("there.txt").c_str()));
  EXPECT_FALSE(PathFileExists(""));
  EXPECT_TRUE(PathIsDirectory(root_.c_str()));
  EXPECT_FALSE(PathIsDirectory(P("here.txt").c_str()));
  EXPECT_TRUE(pfs::IsRegularFile(P("HERE.txt")));
}

// Line ends of a text file read: CR LF becomes LF, a CR on its own stays.
TEST_F(FsTest, ReadTextFileTurnsCrLfIntoLf) {
  // Only a CR directly before an LF is dropped, and the result is not scanned again: "\r\r\n"
  // becomes "\r\n", not "\n".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},           {"a\r\nb\r\n", "a\nb\n"}, {"a\rb", "a\rb"},         {"a\r", "a\r"},
      {"\r\r\n", "\r\n"}, {"\r\n\r\n", "\n\n"},  {"no end", "no end"}, {"x\n\r", "x\n\r"}};
  for (const auto& [raw, want] : cases) {
    Write("t.txt", raw);
    // Old text in the output shows that it is replaced, not added to, even by an empty file.
    std::string text = "stale";
    ASSERT_TRUE(pfs::ReadTextFile(P("t.txt"), text));
    EXPECT_EQ(text, want);
  }
}

}  // namespace
