// Program projects through the shell stand-in: the memory-use table, the chip check list, the
// light/IO agent's files.
#include <cstdlib>
#include <cstring>

#include "base/messages.h"
#include "builder/build_program_report.h"
#include "builder/tests/build_fixture.h"

namespace {

int32_t Int(const unsigned char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
const unsigned char* CellAt(const unsigned char* table, int k) {
  return table + kMemoryCellsOffset + kMemoryCellSize * k;
}
std::string Text(const unsigned char* cell) { return reinterpret_cast<const char*>(cell + 4); }

// The last memory table the output window received.
const unsigned char* LastTable(const C_HostMainWindow& window) {
  const unsigned char* table = nullptr;
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == kMemoryTableNotice)
      table = reinterpret_cast<const unsigned char*>(m.lParam);
  return table;
}

}  // namespace

using ProgramOutputs = BuildFixture;

TEST_F(ProgramOutputs, BuildSendsTheMemoryTableAndCopiesTheCheckList) {
  settings.targetKind = 1;
  Write("Demo.prj", "[ProgramInfo]\nUsedROM=0\n");
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  const unsigned char* table = LastTable(window);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Int(table), 26);
  EXPECT_EQ(Text(CellAt(table, 1)), "Program ROM:");
  EXPECT_EQ(Text(CellAt(table, 22)), "Available Working RAM:");
  EXPECT_GT(std::atoi(Text(CellAt(table, 4)).c_str()), 0);
  EXPECT_TRUE(pfs::IsRegularFile(Out("CheckList_K720AB.Doc")));
  EXPECT_EQ(Lines().back(), "1 : Demo.bin - 0 error(s), 0 warning(s)");
}

TEST_F(ProgramOutputs, BuildWritesTheLightIOSourceAndRamVarIni) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string source;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", source));
  EXPECT_NE(source.find("K720A050"), std::string::npos);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  // The light/IO source is assembled with the program's sources.
  EXPECT_TRUE(pfs::IsRegularFile(Out("LMT_SR.obj")));
}

TEST_F(ProgramOutputs, LibraryBuildOnlyMakesAMissingLightIOSource) {
  settings.targetKind = 2;
  AddSource("main.asm", "NOP\n");
  Write("LMT_SR.asm", "; mine\n\tNOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string source;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", source));
  EXPECT_EQ(source, "; mine\n\tNOP\n");
  EXPECT_FALSE(pfs::IsRegularFile(folder + "RamVar.ini"));
}
