// Option check run and memory-usage table: records to the host window, the clock and library-RAM
// checks, the 18-cell table sent once per identifier, a chip without ROM, a missing generator.
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_helpers.h"
#include "platform/msg/msg.h"
#include "project/tests/options/option_builder_helpers.h"
#include "tests/support/temp_folder.h"

namespace {

const char kFixture[] = TOOLSET_BIN_DIR "/fixtures/OptionRamFixture.dll";

// Each test runs the real manager against a fixture generator module steered by two environment
// variables: one holds the RAM counts to report, the other names the log in which its calls are
// found. SetUp puts both in place before the module path is set and the dialog opened, so a test
// just changes counts or project data, acts, and then reads Records(), Tables() or Calls().
class OptionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.empty());
    m_log = m_dir + "/calls.log";
    setenv("OPTION_RAM_FIXTURE_LOG", m_log.c_str(), 1);
    Counts("8,16");
    b.manager->SetRamGeneratorPath(kFixture);
    b.OpenDialog();
    // Whatever opening the dialog recorded is dropped here, so tests can compare Records() as a
    // whole list.
    b.ClearMessages();
  }
  // The environment belongs to the process, so values left behind would reach later tests in the
  // same run.
  void TearDown() override {
    unsetenv("OPTION_RAM_FIXTURE");
    unsetenv("OPTION_RAM_FIXTURE_LOG");
  }
  // The text is "working,normal": "4,16" yields WR0 ~ WR3 and R0 ~ R15 in the table. The last
  // argument 1 overwrites the earlier value, which lets a test replace the default from SetUp.
  void Counts(const char* wn) { setenv("OPTION_RAM_FIXTURE", wn, 1); }
  // Returns one entry per log line. A log that was never created fails to open and gives an empty
  // list, which is how a test sees that the generator was not called.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Needs at least one table already sent, because back() on an empty list is undefined.
  const tagMemoryUsageTable& LastTable() { return b.optionWindow.Tables().back(); }
  std::string CellText(int n) { return LastTable().cells[n].text; }

  // Members are initialised in declaration order, so m_tmp must stay ahead of m_dir, which takes
  // its path from it.
  testsupport::TempFolder m_tmp{"option_check"};
  std::string m_dir = m_tmp.Path(), m_log;
  C_OptionTestBuilder b;
};

TEST_F(OptionCheck, CleanProjectPasses) {
  EXPECT_EQ(b.manager->CheckOptions(), 1);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"1: Start checking options ......",
                                                   "1: Check options : 0 error(s), 0 warning(s)"}));
  EXPECT_EQ(Calls(), std::vector<std::string>{"K720A050 1 1 hub"});
}

TEST_F(OptionCheck, SystemClockLimits) {
  struct Case {
    int clock;
    // Both ends of the range are allowed; one hertz beyond either end fails the check.
    int answer;
  } cases[] = {{1000000, 1}, {10000000, 1}, {999999, 0}, {10000001, 0}};
  for (const auto& c : cases) {
    b.options.m_nSysClockFreq = c.clock;
    b.ClearMessages();
    EXPECT_EQ(b.manager->CheckOptions(), c.answer) << c.clock;
  }
  // The records were cleared in each round, so these belong to the last case, 10000001 Hz. The
  // limit is tested in hertz but printed in whole KHz, and 10000001 / 1000 gives 10000, a number
  // that looks as if it were in range.
  std::vector<std::string> r = b.Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1], "3: Error: System Clock 10000 KHz is out of range (1000 KHz ~ 10000 KHz).");
  EXPECT_EQ(r[2], "1: Check options : 1 error(s), 0 warning(s)");
}

TEST_F(OptionCheck, PinConflictAndLibraryRamOverflowCountTogether) {
  // The two lists pair up by index: the first trigger is port 0 bit 1, the second port 0 bit 0.
  // The second steps back within the port, so the error names TG2 and BP0.0.
  C_CUElementList<unsigned long> ports, bits;
  ports.Add(0);
  bits.Add(1);
  ports.Add(0);
  bits.Add(0);
  b.Script()->SetUserDefinedDirectTriggerInfo(&ports, &bits);
  b.Script()->SetDirectTriggerNum(2);
  // Both counts are overflows here, the working one by being negative and the normal one at 1023.
  // With the pin error that makes three, which shows that the check goes on after a failure and
  // adds everything to one total.
  Counts("-5,1023");
  EXPECT_EQ(b.manager->CheckOptions(), 0);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"1: Start checking options ......",
                                                   "3: Error: TG2  : BP0.0 Pins in one port must be used sequentially!",
                                                   "3: Error: Library required Working RAM size overflow.",
                                                   "3: Error: Library required Normal RAM size overflow.",
                                                   "1: Check options : 3 error(s), 0 warning(s)"}));
}

TEST_F(OptionCheck, MissingGeneratorSkipsTheRamCheckAndTheTable) {
  b.manager->SetRamGeneratorPath((m_dir + "/GenRamVar720.dll").c_str());
  // These counts would fail the RAM check if the generator were asked. The path names a file that
  // does not exist in the temporary folder, so just the start and summary records remain.
  Counts("-5,-5");
  EXPECT_EQ(b.manager->CheckOptions(), 1);
  EXPECT_EQ(b.Records().size(), 2u);
  // The command is still answered with 1 although no table goes out.
  EXPECT_EQ(b.Command(20, 1), 1);
  EXPECT_TRUE(b.optionWindow.Tables().empty());
}

TEST_F(OptionCheck, MemoryTableCells) {
  Counts("4,16");
  b.manager->SetUsedRom(32704);  // a quarter of the 130816-word program ROM
  b.manager->ShowMemoryUsage(1, 0);
  ASSERT_EQ(b.optionWindow.Tables().size(), 1u);
  const tagMemoryUsageTable& t = LastTable();
  EXPECT_EQ(t.cellCount, 18);
  EXPECT_EQ(t.rowCount, 6);
  // Expected cells in the order they are sent; the index matters because later checks address
  // cells by number. Available is total minus used, 130816 - 32704 = 98112, and a RAM count of 16
  // is shown as R0 ~ R15, ending at count - 1.
  struct Cell {
    int kind, column, row;
    const char* text;
    int colour;
  } cells[] = {{4, 0, 0, "25%", kColourBlue},        {2, 0, 0, "Program ROM:", kColourBlack},
               {3, 12, 0, "25%", kColourBlue},       {2, 2, 1, "Total:", kColourBlack},
               {2, 10, 1, "130816", kColourBlue},    {2, 18, 1, "Words", kColourBlack},
               {2, 2, 2, "Used:", kColourBlack},     {2, 10, 2, "32704", kColourBlue},
               {2, 18, 2, "Words", kColourBlack},    {1, 0, 2, "", kColourBlack},
               {2, 2, 3, "Available:", kColourBlack}, {2, 10, 3, "98112", kColourBlue},
               {2, 18, 3, "Words", kColourBlack},    {1, 0, 3, "", kColourBlack},
               {2, 0, 4, "Available Normal RAM:", kColourBlack}, {2, 19, 4, "R0 ~ R15", kColourBlue},
               {2, 0, 5, "Available Working RAM:", kColourBlack}, {2, 19, 5, "WR0 ~ WR3", kColourBlue}};
  for (int n = 0; n < 18; ++n) {
    const tagMemoryUsageCell& c = t.cells[n];
    EXPECT_EQ(c.kind, cells[n].kind) << n;
    EXPECT_EQ(c.column, cells[n].column) << n;
    EXPECT_EQ(c.row, cells[n].row) << n;
    EXPECT_STREQ(c.text, cells[n].text) << n;
    EXPECT_EQ(c.textColour, cells[n].colour) << n;
    EXPECT_EQ(c.group, 0) << n;
  }
  EXPECT_EQ(t.cells[0].width, -1);
  EXPECT_EQ(t.cells[0].percentage, 25);
  EXPECT_EQ(t.cells[0].usedColour, kColourUsed);
  EXPECT_EQ(t.cells[0].freeColour, kColourFree);
  EXPECT_EQ(t.cells[2].width, 300);
  EXPECT_EQ(t.cells[2].height, 17);
  // Cells 9 and 13 have no text; they stand beside "Used:" and "Available:" and carry the matching
  // colours of the bar in usedColour.
  EXPECT_EQ(t.cells[9].width, 10);
  EXPECT_EQ(t.cells[9].usedColour, kColourUsed);
  EXPECT_EQ(t.cells[13].usedColour, kColourFree);
  // The reserved bytes must leave as zeros, not as leftover memory.
  for (size_t i = 0; i < sizeof t.reserved; ++i) EXPECT_EQ(t.reserved[i], 0);
}

TEST_F(OptionCheck, OverfullRomAndNegativeRamShowErrors) {
  Counts("-3,0");
  b.manager->SetUsedRom(196224);  // 150 %
  b.manager->ShowMemoryUsage(1, 0);
  ASSERT_EQ(b.optionWindow.Tables().size(), 1u);
  const tagMemoryUsageTable& t = LastTable();
  // Above 100 % cell 0 turns to an error text while cell 2 still gives the true figure. Available
  // goes negative: 130816 - 196224 = -65408.
  EXPECT_STREQ(t.cells[0].text, "Error!");
  EXPECT_EQ(t.cells[0].textColour, kColourRed);
  EXPECT_STREQ(t.cells[2].text, "150%");
  EXPECT_EQ(t.cells[2].textColour, kColourRed);
  EXPECT_STREQ(t.cells[11].text, "-65408");
  EXPECT_EQ(t.cells[11].textColour, kColourRed);
  // A count of 0 has no register range to show, so the plain number appears and stays blue; a
  // negative count is also printed as a number, but in red.
  EXPECT_STREQ(t.cells[15].text, "0");
  EXPECT_EQ(t.cells[15].textColour, kColourBlue);
  EXPECT_STREQ(t.cells[17].text, "-3");
  EXPECT_EQ(t.cells[17].textColour, kColourRed);
}

TEST_F(OptionCheck, TableGoesOutOncePerIdentifierAndStarsAnEstimate) {
  EXPECT_EQ(b.Command(20, 5), 1);
  // The same identifier again is answered with 1 but sends nothing, so the table count stays at
  // one.
  EXPECT_EQ(b.Command(20, 5), 1);
  ASSERT_EQ(b.optionWindow.Tables().size(), 1u);
  EXPECT_STREQ(LastTable().cells[0].text, "*0%") << "shown for an identifier: an estimate";
  EXPECT_EQ(b.Command(20, 6), 1);
  EXPECT_EQ(b.optionWindow.Tables().size(), 2u);
  // A change refreshes the table unconditionally, without the star unless a build is due.
  ASSERT_EQ(b.Set(2, 255, "Checked"), 1);
  ASSERT_EQ(b.optionWindow.Tables().size(), 3u);
  EXPECT_STREQ(LastTable().cells[0].text, "0%");
  b.buildNeeded = true;
  ASSERT_EQ(b.Set(2, 255, "UnChecked"), 1);
  EXPECT_STREQ(LastTable().cells[0].text, "*0%");
  // Four tables went out: identifiers 5 and 6 and the two edits. The repeated command for 5 did
  // not reach the generator.
  EXPECT_EQ(Calls().size(), 4u) << "the generator is asked once per table";
}

TEST_F(OptionCheck, UsedRomComesFromTheProjectFileOnce) {
  std::string project = m_dir + "/project.kbp";
  {
    std::ofstream f(project);
    f << "[ProgramInfo]\r\nUsedROM = 65408\r\n";
  }
  b.project.projectFile = project;
  // SetUsedRom is not called in this test, so the figure has to come from the file: 65408 of
  // 130816 words is 50 %.
  b.manager->ShowMemoryUsage(1, 0);
  EXPECT_EQ(b.manager->GetUsedRom(), 65408);
  EXPECT_STREQ(LastTable().cells[0].text, "50%");
}

// A chip the chip information does not know has no program ROM: the table reports an error
// instead of dividing by zero.
TEST_F(OptionCheck, UnknownChipGivesAnErrorTable) {
  b.project.chipItem = "NOCHIP";
  b.manager->SetUsedRom(100);
  b.manager->ShowMemoryUsage(1, 0);
  ASSERT_EQ(b.optionWindow.Tables().size(), 1u);
  const tagMemoryUsageTable& t = LastTable();
  EXPECT_STREQ(t.cells[0].text, "Error!");
  EXPECT_EQ(t.cells[0].textColour, kColourRed);
  EXPECT_EQ(t.cells[0].percentage, 0);
  // With a total of 0, available becomes 0 - 100 = -100, and the percentage stays 0.
  EXPECT_STREQ(t.cells[4].text, "0");
  EXPECT_STREQ(t.cells[11].text, "-100");
}

// Without a module handed in, the generator is "GenRamVar720.dll" by its full path in this
// module's folder: a copy of the fixture under that name in the current folder is never called.
TEST_F(OptionCheck, GeneratorIsTakenFromTheModuleFolderOnly) {
  // A second builder is needed because SetUp has already given the fixture path to the manager of
  // b.
  C_OptionTestBuilder fresh;
  fresh.manager->SetRamGeneratorPath("");  // the test builder points at an absent module
  const std::string path = fresh.manager->GetRamGeneratorPath().GetString();
  EXPECT_EQ(path, std::string(GetModuleDirectory(1).GetString()) + "GenRamVar720.dll");
  EXPECT_EQ(path.front(), '/');
  // The manager is handed a .dll name while the module on disk ends in .so, so the planted copy
  // takes the .so form.
  const std::string planted = m_dir + "/GenRamVar720.so";
  std::filesystem::copy_file(TOOLSET_BIN_DIR "/fixtures/OptionRamFixture.so", planted);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_dir);
  fresh.OpenDialog();
  fresh.manager->CheckOptions();
  fresh.manager->ShowMemoryUsage(1, 0);
  // The current folder is shared by the whole process and is put back before the result is
  // checked.
  std::filesystem::current_path(before);
  std::remove(planted.c_str());
  // The log variable is still set from SetUp, so a call into the planted copy would have left a
  // line here.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
