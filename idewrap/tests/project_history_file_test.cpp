// The project history file: record and group layout, reading back, and damaged files read within bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "idewrap/project_history_file.h"
#include "idewrap/tests/wrap_test_support.h"

namespace {

// Builds project history files in memory, checks their bytes at fixed offsets and reads them back
// through the same class. The offsets follow one layout: a 64-byte header, then records whose
// first group starts 748 bytes in. CommentOnly supplies a record of known size, while U32 and
// SetU32 read or patch one number in the bytes, so a test can check a field or damage it at a
// chosen place.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The four bytes from `at` must already exist, since the string is not grown. memcpy lets `at` be
// any offset, aligned or not.
void SetU32(std::string& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The value is empty, so the entry's group takes a 112-byte head plus one NUL, 113 bytes, and the
// record 748 + 113 = 861.
C_HistoryRecord CommentOnly() {
  C_HistoryRecord r;
  r.entries.push_back({"Comment", ""});
  return r;
}

}  // namespace

TEST(ProjectHistoryFile, CommentOnlyRecordIs861BytesAndReadsBack) {
  TempFolder dir;
  C_ProjectHistoryFile file;
  file.FirstList().push_back(CommentOnly());
  std::string path = dir.path + "/Demo.info";
  ASSERT_EQ(file.Save(path.c_str()), 1);
  std::string bytes = TempFolder::Read(path);
  ASSERT_EQ(bytes.size(), 64u + 861u);
  EXPECT_EQ(bytes.substr(0, 8), "SvPJInfo");
  EXPECT_EQ(U32(bytes, 8), 1u);
  EXPECT_EQ(U32(bytes, 12), 1u);
  EXPECT_EQ(U32(bytes, 16), 64u);
  EXPECT_EQ(U32(bytes, 20), 0u);
  // The second list is empty but its offset is still written: 64 + 861 = 925, the end of the file.
  EXPECT_EQ(U32(bytes, 24), 925u);
  EXPECT_EQ(bytes.substr(28, 36), std::string(36, '\0'));
  EXPECT_EQ(U32(bytes, 64), 861u);  // record size
  EXPECT_EQ(U32(bytes, 68), 1u);    // groups
  EXPECT_EQ(U32(bytes, 64 + 748), 113u);
  EXPECT_EQ(U32(bytes, 64 + 748 + 4), 0u);  // a single entry
  EXPECT_STREQ(bytes.c_str() + 64 + 748 + 12, "Comment");

  C_ProjectHistoryFile back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  ASSERT_EQ(back.FirstList().size(), 1u);
  const auto& entries = back.FirstList()[0].entries;
  // One entry was saved but seven come back: the six fixed fields are read as entries even when
  // empty, ahead of those from groups.
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(e.key + "=" + e.value);
  EXPECT_EQ(keys, (std::vector<std::string>{"Project Name=", "Create Date=", "Last Modify Date=", "Duplicate From=",
                                            "Duplicate Date=", "Developing Software=", "Comment="}));
  // The six empty entries must return to their fixed fields. If they became groups, the bytes
  // would grow.
  EXPECT_EQ(back.ToBytes(), bytes);
}

TEST(ProjectHistoryFile, FieldsGroupsAndTwoLists) {
  C_ProjectHistoryFile file;
  C_HistoryRecord r;
  r.entries = {{"project name", "Demo"}, {"Comment", "first"}, {"Developing Software", "SvIDE 3"},
               {"PROJECT NAME", "Demo2"}, {"Owner", "me"}};
  r.groups.push_back({"Builds", {{"Debug", "ok"}, {"Release", "failed"}}});
  file.FirstList().push_back(r);
  file.FirstList().push_back(CommentOnly());
  file.SecondList().push_back(CommentOnly());
  std::string bytes = file.ToBytes();
  // A named group has a 112-byte head, then each key and value with its NUL: 9 bytes for Debug/ok
  // and 15 for Release/failed, 136 in all.
  const uint32_t group = 112 + (5 + 2 + 2) + (7 + 6 + 2);
  // The single entries add 118 bytes for "first" and 115 for "me", so the record is 748 + 136 +
  // 118 + 115 = 1117 bytes. The name and software entries live in fixed fields and add no group,
  // hence the count of 3 below.
  const uint32_t first = 748 + group + (113 + 5) + (113 + 2);
  EXPECT_EQ(U32(bytes, 64), first);
  EXPECT_EQ(U32(bytes, 68), 3u);
  EXPECT_EQ(U32(bytes, 24), 64 + first + 861);
  EXPECT_STREQ(bytes.c_str() + 64 + 8, "Demo2");  // the later entry wins, whatever its case
  EXPECT_EQ(U32(bytes, 64 + 748 + 4), 1u);         // named groups come before single entries

  C_ProjectHistoryFile back;
  ASSERT_EQ(back.FromBytes(bytes), 1);
  ASSERT_EQ(back.FirstList().size(), 2u);
  ASSERT_EQ(back.SecondList().size(), 1u);
  const C_HistoryRecord& r0 = back.FirstList()[0];
  EXPECT_EQ(r0.entries[0].key, "Project Name");
  EXPECT_EQ(r0.entries[0].value, "Demo2");
  EXPECT_EQ(r0.entries[6].key, "Comment");
  EXPECT_EQ(r0.entries[7].key + r0.entries[7].value, "Ownerme");
  ASSERT_EQ(r0.groups.size(), 1u);
  EXPECT_EQ(r0.groups[0].entries[1].value, "failed");
  EXPECT_EQ(back.FindFirst("COMMENT")->value, "first");
}

TEST(ProjectHistoryFile, LongValuesStayInsideTheirFields) {
  C_ProjectHistoryFile file;
  C_HistoryRecord r;
  // Both texts are cut so that a NUL still fits: 39 characters remain of the date and 99 of the
  // key.
  r.entries = {{"Create Date", std::string(100, 'd')}, {std::string(150, 'k'), "v"}};
  file.FirstList().push_back(r);
  C_ProjectHistoryFile back;
  ASSERT_EQ(back.FromBytes(file.ToBytes()), 1);
  EXPECT_EQ(back.FirstList()[0].entries[1].value, std::string(39, 'd'));
  EXPECT_EQ(back.FirstList()[0].entries[6].key, std::string(99, 'k'));
}

TEST(ProjectHistoryFile, VersionIsNotCheckedAndUnknownGroupsAreSkipped) {
  C_ProjectHistoryFile file;
  C_HistoryRecord r;
  r.entries = {{"A", "1"}, {"B", "2"}};
  file.FirstList().push_back(r);
  std::string bytes = file.ToBytes();
  SetU32(bytes, 8, 2);
  SetU32(bytes, 64 + 748 + 4, 3);  // the first group's kind
  C_ProjectHistoryFile back;
  ASSERT_EQ(back.FromBytes(bytes), 1);
  const auto& e = back.FirstList()[0].entries;
  // Six fixed fields plus B. A's group is stepped over by its size, so the group after it is still
  // found.
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[6].key, "B");
}

TEST(ProjectHistoryFile, DamagedFilesAreReadWithinTheirBytes) {
  C_ProjectHistoryFile good;
  C_HistoryRecord r;
  r.entries = {{"Comment", "kept"}};
  r.groups.push_back({"G", {{"k", "v"}}});
  good.FirstList().push_back(r);
  const std::string bytes = good.ToBytes();
  struct Case {
    const char* what;
    size_t at;      // where to set the value (SIZE_MAX: cut the file to `value` bytes)
    uint32_t value;
  } cases[] = {
      {"record count past the data", 12, 0xFFFFFFFF},
      {"record offset past the end", 16, 0x7FFFFFFF},
      {"record size past the end", 64, 0xFFFFFF00},
      {"record size below its block", 64, 10},
      {"group count past the record", 68, 1000},
      {"group size past the record", 64 + 748, 0x10000},
      {"group size below its head", 64 + 748, 4},
      {"entry count past the group", 64 + 748 + 8, 0xFFFFFFFF},
      {"second list past the end", 20, 5},
      {"cut inside the header", SIZE_MAX, 40},
      {"cut inside the record", SIZE_MAX, 300},
      {"cut inside a group", SIZE_MAX, static_cast<uint32_t>(bytes.size() - 3)},
  };
  // Each case damages a fresh copy, so no case hides behind the damage of another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    if (c.at == SIZE_MAX)
      damaged.resize(c.value);
    else
      SetU32(damaged, c.at, c.value);
    C_ProjectHistoryFile back;
    back.FromBytes(damaged);  // any answer, but only inside the data (checked under the sanitizers)
  }
  // The last text (the single entry's value "kept") loses its NUL: it runs to its group's end.
  std::string noNul = bytes.substr(0, bytes.size() - 1);
  // The named group G comes first and takes 112 + 2 + 2 = 116 bytes, so the single entry's group
  // starts right after it.
  const size_t single = 64 + 748 + 116;
  // The record and group sizes shrink with the cut. Otherwise they would point past the end, and
  // the read would meet a bad size instead of a missing NUL.
  SetU32(noNul, 64, U32(noNul, 64) - 1);
  SetU32(noNul, single, U32(noNul, single) - 1);
  C_ProjectHistoryFile back;
  ASSERT_EQ(back.FromBytes(noNul), 1);
  EXPECT_EQ(back.FirstList()[0].entries[6].value, "kept");
  EXPECT_EQ(back.FirstList()[0].groups[0].entries[0].value, "v");
  std::string magic = bytes;
  magic[0] = 'X';
  EXPECT_EQ(back.FromBytes(magic), 0);
  // `back` still held the record of the read before, so a refused file must also empty the lists.
  EXPECT_TRUE(back.FirstList().empty());
  EXPECT_EQ(C_ProjectHistoryFile::IsHistoryData("SvPJInfo", 8), 1);
  EXPECT_EQ(C_ProjectHistoryFile::IsHistoryData("SvPJ", 4), 0);
}
