// Behaviour of the C run-time style streams: text mode CR LF translation, binary as is, case-blind opening.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/fs/fs.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the streams from pfs::OpenFile by comparing what a FILE reads or writes with the raw
// bytes in the file. The fixture owns a temporary folder, P turns a relative name into a path
// inside it, Put lays down exact bytes through a binary ofstream, and Disk fetches the contents
// for comparison. Text modes are expected to turn LF into CR LF on writing and back on reading,
// while binary modes change nothing. Positions are expected to count bytes on disk, not characters
// delivered.
class TextStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(root_.empty()); }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  // The temporary ofstream closes at the end of the statement, so the data is in the file before a
  // test opens it.
  void Put(const std::string& rel, const std::string& data) { std::ofstream(P(rel), std::ios::binary) << data; }
  std::string Disk(const std::string& rel) const { return testsupport::ReadFile(P(rel)); }
  std::string ReadAll(FILE* f) {
    std::string s;
    // 333 does not divide the stream's 8192-byte raw buffer, so requests and refills fall at
    // different places.
    char buf[333];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
  }
  // Must stay above root_: members are initialised in declaration order and root_ calls
  // tmp_.Path().
  testsupport::TempFolder tmp_{"stream_test"};
  std::string root_ = tmp_.Path();
};

TEST_F(TextStreamTest, TextWriteGivesCrLf) {
  // Both modes write the same file; the second pass truncates what the first one left.
  for (const char* mode : {"w", "wt"}) {
    FILE* f = pfs::OpenFile(P("out.txt"), mode);
    ASSERT_NE(f, nullptr) << mode;
    std::fprintf(f, "line %d\nsecond\n", 1);
    std::fputs("no end", f);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(Disk("out.txt"), "line 1\r\nsecond\r\nno end") << mode;
  }
}

TEST_F(TextStreamTest, BinaryWriteKeepsBytes) {
  FILE* f = pfs::OpenFile(P("out.bin"), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite("a\nb\r\n", 1, 5, f);
  std::fclose(f);
  EXPECT_EQ(Disk("out.bin"), "a\nb\r\n");
  f = pfs::OpenFile(P("out.bin"), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "a\nb\r\n");
  std::fclose(f);
}

TEST_F(TextStreamTest, TextReadAcceptsCrLfAndLf) {
  // Only a CR directly before an LF is dropped, so "lone\rcr\r\n" is one line with its inner CR
  // kept.
  Put("in.txt", "crlf\r\nlf\nlone\rcr\r\n\r\nlast");
  FILE* f = pfs::OpenFile(P("in.txt"), "r");
  ASSERT_NE(f, nullptr);
  char line[64];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, f)) lines.push_back(line);
  std::fclose(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"crlf\n", "lf\n", "lone\rcr\n", "\n", "last"}));
}

TEST_F(TextStreamTest, CrLfSplitAcrossReadBuffersIsOneLineEnd) {
  // 8191 letters and the CR fill the 8192-byte raw buffer exactly, so the LF arrives with the next
  // read. The later "\r\r\n" loses one CR, and the CR at the end of the file stays.
  std::string longLine(8191, 'x');
  Put("in.txt", longLine + "\r\n" + longLine + "\r\r\nend\r");
  FILE* f = pfs::OpenFile(P("in.txt"), "rt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), longLine + "\n" + longLine + "\r\nend\r");
  std::fclose(f);
}

TEST_F(TextStreamTest, LongWritesWithManyLineEnds) {
  std::string text;
  // 3000 lines of 3 bytes become 12000 bytes on disk, more than one 8192-byte buffer in either
  // direction.
  for (int i = 0; i < 3000; ++i) text += "ab\n";
  FILE* f = pfs::OpenFile(P("big.txt"), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
  std::string expect;
  for (int i = 0; i < 3000; ++i) expect += "ab\r\n";
  EXPECT_EQ(Disk("big.txt"), expect);
  f = pfs::OpenFile(P("big.txt"), "r");
  EXPECT_EQ(ReadAll(f), text);
  std::fclose(f);
}

TEST_F(TextStreamTest, PositionsAreOnDiskOffsets) {
  Put("in.txt", "one\r\ntwo\r\nthree\r\n");
  FILE* f = pfs::OpenFile(P("in.txt"), "r");
  ASSERT_NE(f, nullptr);
  char line[64];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_EQ(std::ftell(f), 5) << "after a complete line";
  long mark = std::ftell(f);
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "two\n");
  ASSERT_EQ(std::fseek(f, mark, SEEK_SET), 0);
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "two\n") << "a position taken with ftell comes back with fseek";
  // Offset 3 is the CR of "one\r\n"; the pair is read as one LF and the position moves by two, to
  // 5.
  ASSERT_EQ(std::fseek(f, 3, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(f), '\n');
  EXPECT_EQ(std::ftell(f), 5) << "mid-line reads keep exact positions too";
  EXPECT_EQ(std::fgetc(f), 't');
  EXPECT_EQ(std::ftell(f), 6);
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  // 5 + 5 + 7 bytes, each line end counted as two.
  EXPECT_EQ(std::ftell(f), 17) << "the length on disk";
  std::fclose(f);

  f = pfs::OpenFile(P("out.txt"), "w");
  std::fputs("ab\ncd\n", f);
  EXPECT_EQ(std::ftell(f), 8) << "written line ends count as two bytes";
  std::fclose(f);
}

TEST_F(TextStreamTest, AppendAndUpdateModes) {
  FILE* f = pfs::OpenFile(P("log.txt"), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("first\n", f);
  std::fclose(f);
  f = pfs::OpenFile(P("LOG.txt"), "at");
  ASSERT_NE(f, nullptr);
  std::fputs("second\n", f);
  std::fclose(f);
  EXPECT_EQ(Disk("log.txt"), "first\r\nsecond\r\n");

  f = pfs::OpenFile(P("log.txt"), "r+");
  ASSERT_NE(f, nullptr);
  char line[64];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  // C requires a positioning call between reading and writing on an update stream. The write then
  // starts at offset 7 and covers "second\r\n" exactly.
  ASSERT_EQ(std::fseek(f, 0, SEEK_CUR), 0);
  std::fputs("SECOND\n", f);
  std::fclose(f);
  EXPECT_EQ(Disk("log.txt"), "first\r\nSECOND\r\n");
}

TEST_F(TextStreamTest, OpensExistingFilesWhateverTheCase) {
  ::mkdir(P("Folder").c_str(), 0755);
  Put("Folder/Data.TXT", "x\r\n");
  FILE* f = pfs::OpenFile(P("FOLDER\\data.txt"), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadAll(f), "x\n");
  std::fclose(f);
  f = pfs::OpenFile(P("folder/DATA.txt"), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("y\n", f);
  std::fclose(f);
  EXPECT_EQ(Disk("Folder/Data.TXT"), "y\r\n") << "the existing file is written, not a second one";
  f = pfs::OpenFile(P("folder/New.txt"), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(pfs::IsRegularFile(P("Folder/New.txt")));
}

TEST_F(TextStreamTest, FailuresGiveNoStream) {
  EXPECT_EQ(pfs::OpenFile(P("missing.txt"), "r"), nullptr);
  EXPECT_EQ(pfs::OpenFile(P("missing.txt"), "rb"), nullptr);
  EXPECT_EQ(pfs::OpenFile(root_, "r"), nullptr) << "a folder";
  EXPECT_EQ(pfs::OpenFile(P("x.txt"), "q"), nullptr);
  EXPECT_EQ(pfs::OpenFile(P("x.txt"), nullptr), nullptr);
  EXPECT_EQ(pfs::OpenFile(P("nowhere/x.txt"), "w"), nullptr);
  // None of the refused opens of x.txt may leave a file behind.
  EXPECT_FALSE(pfs::FileExists(P("x.txt")));
}

}  // namespace
