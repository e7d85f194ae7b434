// The spreadsheet export and import through the resource-manager stand-in: the export read back by
// python3's csv module, the columns of a referenced layout, a round trip, and a refused table.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include "outside/svresmgr/res_table.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

// Tests spreadsheet export and import in two ways: by window messages to an attached editor, and
// by direct calls to the table reader and the model merger. The fixture writes two waves, builds a
// resource file with two sounds, a silence and one equation, and attaches the editor to it.
// Exported text is checked by an independent csv reader run as a child process, or by importing it
// into an empty resource file and comparing the result with the original model. The message queue
// is run before notices are counted.
extern char** environ;

using namespace restest;

namespace {

// Reads a csv file with python3's csv module and writes its rows, fields joined by " | ", to out.
// False when python3 cannot be started.
bool ReadWithPythonCsv(const std::string& csvPath, const std::string& outPath) {
  // With newline='' Python hands line ends to the csv module untouched, so the module itself
  // decides where a row ends, also inside a quoted field. The doubled backslash leaves the
  // line-break escape for Python to interpret.
  const char* script =
      "import csv, sys\n"
      "with open(sys.argv[1], newline='') as f, open(sys.argv[2], 'w') as o:\n"
      "    for row in csv.reader(f):\n"
      "        o.write(' | '.join(row) + '\\n')\n";
  std::vector<std::string> args = {"python3", "-c", script, csvPath, outPath};
  // The array holds pointers into the strings of args and must end with a null, so args may not
  // change until the spawn call has returned. No shell is involved, so the comma, quote and spaces
  // in the test folder's name need no escaping.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A missing python3 shows up either as a nonzero return here or, on some systems, as a child
  // that exits with 127, which the last line turns into false.
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // The caller reads the output file next, so the child must have finished by then.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Spreadsheets : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder with a comma and a quote in its name makes the writer quote the paths.
    folder = f.dir.File("takes, \"best\"");
    // The folder must exist before the wave is written into it.
    CreateDirectory(folder.c_str(), nullptr);
    a = folder + "/hello.wav";
    b = f.dir.File("bye.wav");
    WriteWave(a, 8000, 4);
    WriteWave(b, 8000, 4);
    svresmgr::ModelData d;
    d.resources = {Speech(1, a), Speech(2, b), Silence(3, 250)};
    // One sound is external and the other is not, so both values of the Location column occur.
    d.resources[1].location = kResLocationExternal;
    d.resources[1].enabled = 0;
    // Entry takes resource id, repeat, volume and channel: Entry(1, 2, 7, 1) is exported with
    // repeat 2, volume 7 and channel 1. The id order 1, 3, 2 differs from the resource order, so
    // entries listed by resource would be noticed.
    d.equations = {Equation(1, "GREETING", {Entry(1, 2, 7, 1), Entry(3, 1, 0, 0), Entry(2, 1, 5, 2)})};
    // Differs from the 8000 Hz of the wave, which shows that the exported rate comes from the
    // entry and not from the file.
    d.equations[0].entries[0].rate = 16000;
    f.AddResourceFile("Sheet.qres", d);
    f.Attach();
  }
  // wParam 0 asks for an export and lParam points to "output|reference". SendMessage returns only
  // after the handler has run, so the local string lives long enough.
  void Export(const std::string& out, const std::string& reference) {
    std::string fields = out + "|" + reference;
    f.wnd()->SendMessage(WM_RES_SPREADSHEET, 0, reinterpret_cast<LPARAM>(fields.c_str()));
  }
  EditorFixture f;
  std::string folder, a, b;
};

}  // namespace

TEST_F(Spreadsheets, TheExportReadsBackWithPythonsCsvModule) {
  std::string reference = f.dir.File("layout.xls"), out = f.dir.File("out.xls"), rows = f.dir.File("rows.txt");
  // A reference that names no known column makes the export fall back to the full set of columns.
  WriteText(reference, "anything without known columns\n");
  Export(out, reference);
  // Tested before Python runs: without the file the script would fail as well, and the test would
  // be skipped instead of failing.
  ASSERT_TRUE(pfs::IsRegularFile(out));
  if (!ReadWithPythonCsv(out, rows)) GTEST_SKIP() << "python3 is not available";
  // Cells that have no meaning for a row's kind stay empty: resource rows have nothing from Repeat
  // to Rate, entry rows nothing from Format to Reserved Size. A silence has no path and goes by
  // its length, as in [250 msec].
  std::string expected =
      "Kind | Name | Path | Format | Location | Enabled | Reserved Size | Repeat | Volume | Channel | Rate\n"
      "Speech | hello.wav | " + a + " | WAV | Internal | 1 | 0 |  |  |  | \n"
      "Speech | bye.wav | " + b + " | WAV | External | 1 | 0 |  |  |  | \n"
      "Silence | [250 msec] |  |  | Internal | 1 | 0 |  |  |  | \n"
      "Equation | GREETING |  |  | Internal | 1 |  |  |  |  | \n"
      "Entry | hello.wav | " + a + " |  |  |  |  | 2 | 7 | 1 | 16000\n"
      "Entry | [250 msec] |  |  |  |  |  | 1 | 0 | 0 | 0\n"
      "Entry | bye.wav | " + b + " |  |  |  |  | 1 | 5 | 2 | 0\n";
  EXPECT_EQ(ReadText(rows), expected);
  msg::pump_messages();
  EXPECT_EQ(f.NoticeCount(kResNoticeExportDone), 1);
}

TEST_F(Spreadsheets, TheReferencedHeaderChoosesTheColumns) {
  std::string reference = f.dir.File("layout.xls"), out = f.dir.File("few.xls"), rows = f.dir.File("rows.txt");
  // One header covers several cases: Unknown is dropped, enabled matches Enabled whatever its case
  // and despite the CRLF behind it, and Kind is added in front though it is not asked for.
  WriteText(reference, "Name,Unknown,Path,enabled\r\nold,row,here,1\r\n");
  Export(out, reference);
  if (!ReadWithPythonCsv(out, rows)) GTEST_SKIP() << "python3 is not available";
  std::string text = ReadText(rows);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Kind | Name | Path | Enabled");  // the kind always leads
  EXPECT_NE(text.find("Speech | bye.wav | " + b + " | 1\n"), std::string::npos);
}

TEST_F(Spreadsheets, AnExportImportedIntoAnotherFileGivesTheSameResourcesAndEquations) {
  std::string reference = f.dir.File("layout.xls"), out = f.dir.File("all.xls");
  WriteText(reference, "Kind\n");
  std::string fullLayout;
  // Joins the known column names with commas, none before the first, so the export leaves out
  // nothing that the import needs.
  for (const std::string& c : svresmgr::TableColumns()) fullLayout += (fullLayout.empty() ? "" : ",") + c;
  WriteText(reference, fullLayout + "\n");
  Export(out, reference);
  svresmgr::ModelData before;
  // Must be read before the second file is selected, because GetFileName names that one
  // afterwards.
  ASSERT_TRUE(svresmgr::ParseQres(ReadText(f.manager()->GetFileName()), &before));
  // Into a second, empty resource file by the shell's spreadsheet import (everything, replacing).
  std::string second = f.AddResourceFile("Empty.qres", svresmgr::ModelData());
  f.face()->RefreshResourceFiles();
  f.face()->SelectResourceFile(second.c_str());
  // If the first file were still selected, the comparisons below could pass without any import, as
  // it already holds the same data.
  ASSERT_EQ(std::string(f.manager()->GetFileName()), second);
  // wParam 1 asks for an import, and lParam is then the path of the table alone.
  f.wnd()->SendMessage(WM_RES_SPREADSHEET, 1, reinterpret_cast<LPARAM>(out.c_str()));
  msg::pump_messages();
  EXPECT_EQ(f.NoticeCount(kResNoticeImportDone), 1);
  f.face()->UpdateLists();  // the shell's answer to the notice
  auto* resources = static_cast<I_ResList*>(f.manager()->GetResources());
  auto* equations = static_cast<I_EquList*>(f.manager()->GetEquations());
  ASSERT_EQ(resources->GetCount(), 3);
  ASSERT_NE(resources->Find(b.c_str()), nullptr);
  EXPECT_EQ(resources->Find(b.c_str())->GetLocation(), kResLocationExternal);
  I_Equation* e = equations->FindByName("GREETING");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->GetEntryCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // Entries are compared by position, so their order must survive too. Resource ids are not
    // compared; the silence below is followed through its id instead.
    tagEquEntry got{}, want = before.equations[0].entries[static_cast<size_t>(i)];
    e->GetEntry(i, &got);
    EXPECT_EQ(got.repeat, want.repeat) << i;
    EXPECT_EQ(got.volume, want.volume) << i;
    EXPECT_EQ(got.channel, want.channel) << i;
    EXPECT_EQ(got.rate, want.rate) << i;
  }
  tagEquEntry silence{};
  e->GetEntry(1, &silence);
  // Entry 1 is the silence. Its id must lead to a resource of this file that still lasts 250 ms.
  EXPECT_EQ(resources->FindById(silence.resourceId)->GetSilence()->GetLength(), 250);
  // Two rows for three resources: the silence is not in the sound list.
  EXPECT_EQ(Inside(f.wnd()).SoundList().GetItemCount(), 2);
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 1);
}

TEST(SpreadsheetTable, AppendingKeepsKnownResourcesAndTakenNamesAndFollowsTheLocations) {
  svresmgr::ModelData model;
  model.resources = {Speech(1, "/s/a.wav")};
  model.equations = {Equation(1, "TAKEN", {Entry(1)})};
  svresmgr::ModelData incoming;
  std::string error;
  // Rows may end early, as "Equation,TAKEN" fills two of four columns. Entry rows belong to the
  // equation row above them and find their resource by path.
  ASSERT_TRUE(svresmgr::ReadTable("Kind,Name,Path,Location\n"
                                  "Speech,a.wav,/S/A.WAV,Internal\n"
                                  "Speech,x.wav,/s/x.wav,External\n"
                                  "Equation,TAKEN\n"
                                  "Entry,a.wav,/S/A.WAV\n"
                                  "Equation,NEW\n"
                                  "Entry,a.wav,/S/A.WAV\n"
                                  "Entry,x.wav,/s/x.wav\n",
                                  ',', &incoming, &error))
      << error;
  svresmgr::ImportChoices internalOnly;
  internalOnly.external = false;
  int skipped = 0;
  svresmgr::MergeModel(incoming, internalOnly, &model, &skipped);
  EXPECT_EQ(skipped, 1);
  ASSERT_EQ(model.resources.size(), 1u);  // a.wav is known (case ignored), x.wav is external
  ASSERT_EQ(model.equations.size(), 2u);
  EXPECT_EQ(model.equations[1].name, "NEW");
  // NEW came with two entries. The one for x.wav goes together with its external resource, and the
  // other is tied to id 1, which the model already used for a.wav.
  ASSERT_EQ(model.equations[1].entries.size(), 1u);
  EXPECT_EQ(model.equations[1].entries[0].resourceId, 1);
  // Each text breaks one rule. Rows are counted from 1 with the header included, so the entry in
  // "Kind,Name\nEntry,x\n" is reported in row 2.
  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {{"Name\nx\n", "row 1: no \"Kind\" column"},
             {"Kind,Name\nEntry,x\n", "row 2: an entry before any equation"},
             {"Kind,Path\nSpeech,\"/open\n", "row 2: a quote is not closed"},
             {"Kind,Name,Path\nEquation,E\nEntry,b.wav,/b.wav\n", "row 3: an entry of no resource row: /b.wav"},
             {"Kind,Format,Path\nSpeech,XYZ,/a.wav\n", "row 2: unknown format \"XYZ\""}};
  for (const Bad& c : bad) {
    svresmgr::ModelData out;
    EXPECT_FALSE(svresmgr::ReadTable(c.text, ',', &out, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST_F(Spreadsheets, AnUnreadableTableImportsNothingAndSaysWhy) {
  std::string bad = f.dir.File("bad.xls");
  WriteText(bad, "Kind,Name\nWhatever,x\n");
  // The answers are set up before the command is sent, because SendMessage does not return until
  // the handler is through with its dialogs.
  uihost::answer_file_dialog(bad);
  uihost::answer_dialog(IDOK);
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, kCmdImport, 0);
  EXPECT_EQ(uihost::records().back().text, "Fail to import completely. Please check error message from Output window");
  std::string why;
  // The message box gives only a general text; the file, row and cause are fetched from the
  // manager.
  f.manager()->Query(0x5F02, nullptr, &why);
  EXPECT_EQ(why, bad + ": cannot import: row 2: unknown kind \"Whatever\"");
  EXPECT_EQ(static_cast<I_ResList*>(f.manager()->GetResources())->GetCount(), 3);
  EXPECT_TRUE(uihost::errors().empty());
}
