// The "_ResInfo" report: its sections, fields per chip, and the file the command writes.
#include <gtest/gtest.h>

#include "platform/msg/uihost.h"
#include "reseditor/output_relay.h"
#include "reseditor/res_info_report.h"
#include "reseditor/tests/res_editor_test_support.h"

using namespace restest;

namespace {

// Compares the resource report with complete expected texts and follows the command that saves it,
// then checks how output records are cleaned on their way to the host window. The report is built
// from the manager once a project is attached, and its columns depend on what the chip's
// capabilities allow. Records go through a cleaning function that edits them in place and tells
// whether to pass them on.
const char kHeadings[] =
    "Resource Directory\n\tDisable(X)\t*Directory\n\n";
const char kSoundHeading[] =
    "\nSound Resource List\n\tDisable(X)\t*Sound Name\tEXT(V)\tFormat\tR-Size\tNSC\tBoost Volume(db)\tReSample\tEncoded Size\n\n";
const char kEquationHeading[] =
    "\nEquation List\n\tDisable(X)\t&Equation Name\tEXT(V)\t*Sound Name\tRepeat\tSR/TPO\tVolume\n\n";

// Leaves the editor attached, so a test can go on to send commands to the window.
std::string Report(EditorFixture& f, svresmgr::ModelData d) {
  f.AddResourceFile("Voice.qres", d);
  f.Attach();
  return BuildResInfoReport(f.manager());
}

}  // namespace

TEST(ResInfoReport, EmptyFileGivesTitlesHeadingsAndEmptyLines) {
  EditorFixture f;
  EXPECT_EQ(Report(f, {}), std::string(kHeadings) + kSoundHeading + kEquationHeading);
}

TEST(ResInfoReport, FieldsFollowTheChipAndDisabledItemsAreMarked) {
  EditorFixture f;
  // Points at the manager's own capabilities, so these settings take effect without being handed
  // back. They are made before the report is built.
  tagResMgrCapabilities* c = f.caps();
  c->externalAllowed = 1;
  c->nscAllowed = 1;
  c->volumeBoost = 1;
  c->resampling = 1;
  std::string abc = f.dir.File("abc.wav");
  svresmgr::ModelData d;
  // The folder lies below the resource file's directory and is therefore reported as snd/ alone.
  d.folders = {f.dir.path() + "/snd/"};
  auto s = Speech(1, abc);
  s.location = kResLocationExternal;
  s.reservedSize = 16;
  s.nscLevel = 2;
  s.volumeBoost = 6.0f;
  s.resampleRate = 12000;
  auto m = Melody(2, f.dir.File("Tune.mid"));
  // The melody gets a noise level and a boost on purpose: its line must show 0 for both, although
  // the chip allows them and the speech line shows 2 and 6.
  m.nscLevel = 3;
  m.volumeBoost = 6.0f;
  m.enabled = 0;
  auto odd = Speech(3, f.dir.File("odd.xyz"), 250);  // no such type
  d.resources = {s, m, odd, Silence(4, 200)};
  // The silence has no line in the sound list and appears only here, as [200 MSEC]. Further
  // entries of an equation leave the leading columns blank, and the equation without entries gives
  // no line at all.
  d.equations = {Equation(1, "Greet", {Entry(4), tagEquEntry{1, 2, 9, 1, 8000}}), Equation(2, "None", {})};
  d.equations[0].external = 1;
  std::string text = Report(f, d);
  std::string expected = std::string(kHeadings) + "\tV\tsnd/\n" + kSoundHeading +
                         "\tV\tABC.WAV\tV\tWAV\t16\t2\t6\t12000\t100\n"
                         "\tX\tTUNE.MID\tX\tMID\t0\t0\t0\t0\t100\n"
                         "\tV\tODD.XYZ\tX\t\t0\t0\t0\t0\t100\n" +
                         kEquationHeading +
                         "\tV\tGreet\tV\t[200 MSEC]\t1\t0\t8\n"
                         "\t\t\t\tABC\t2\t8000\t9\n";
  EXPECT_EQ(text, expected);
}

// The record asks for external location and 16 reserved, but the capabilities are left as they
// come, so the line shows X and 0. Only that line is searched for, not the whole text.
TEST(ResInfoReport, ChipWithoutExternalLocationWritesXAndNoReservedSize) {
  EditorFixture f;
  auto s = Speech(1, f.dir.File("a.wav"));
  s.location = kResLocationExternal;
  s.reservedSize = 16;
  svresmgr::ModelData d;
  d.resources = {s};
  std::string text = Report(f, d);
  EXPECT_NE(text.find("\tV\tA.WAV\tX\tWAV\t0\t0\t0\t0\t100\n"), std::string::npos);
}

TEST(ResInfoReport, CommandWritesTheChosenFileInTextModeAndShowsItsPath) {
  EditorFixture f;
  Report(f, {});
  std::string out = f.dir.File("Voice_ResInfo.txt");
  // Both answers must be waiting before the command is sent, because SendMessage returns only
  // after the dialogs are done.
  uihost::answer_file_dialog(out);
  uihost::answer_message_box(IDOK);
  f.wnd()->SendMessage(WM_COMMAND, kCmdResInfoReport, 0);
  std::string text = ReadText(out);
  // 18 characters of title plus CR and LF make 20.
  EXPECT_EQ(text.substr(0, 20), "Resource Directory\r\n");
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // every line ends in CR LF
  bool shown = false;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox && r.text == out) shown = true;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(uihost::errors().empty());
}

namespace {
tagOutputRecord Record(int kind, const char* source, const char* text) {
  tagOutputRecord r{};
  r.kind = kind;
  std::snprintf(r.source, sizeof r.source, "%s", source);
  std::snprintf(r.text, sizeof r.text, "%s", text);
  // Not zero, so that a cleaning which resets the value can be seen.
  r.value = 7;
  return r;
}
}  // namespace

// For a source ending in .uid, in either case, the record loses its source and value, the blanks
// at the start or after "Error:", and any bracketed part. Removing "(col 5)" leaves the blanks on
// both sides, hence two in a row. Records from other sources keep their brackets but are dropped
// if they mention UID, as is the equation syntax message from a .uid source.
TEST(OutputRelay, UidRecordsAreCleanedAndUidDetailsDropped) {
  tagOutputRecord r = Record(3, "C:\\x\\Voice.UID", "Error: line 3 (col 5) Error in entry");
  ASSERT_TRUE(CleanRelayedRecord(&r));
  EXPECT_STREQ(r.text, "Error:line 3  Error in entry");
  EXPECT_STREQ(r.source, "");
  EXPECT_EQ(r.value, 0);
  tagOutputRecord detail = Record(1, "a.qres", "Resource UID 12 kept");
  EXPECT_FALSE(CleanRelayedRecord(&detail));
  tagOutputRecord plain = Record(2, "a.qres", "Warning: (a.wav) something (kept)");
  EXPECT_TRUE(CleanRelayedRecord(&plain));
  EXPECT_STREQ(plain.text, "Warning: (a.wav) something (kept)");
  EXPECT_STREQ(plain.source, "a.qres");
  tagOutputRecord syntax = Record(3, "b.uid", "Error: (x) Can't recognized equation or equation syntax error.");
  EXPECT_FALSE(CleanRelayedRecord(&syntax));
  tagOutputRecord info = Record(1, "b.uid", "  \tread 3 equations (fine)");
  EXPECT_TRUE(CleanRelayedRecord(&info));
  EXPECT_STREQ(info.text, "read 3 equations ");
  EXPECT_FALSE(CleanRelayedRecord(nullptr));
}

TEST(OutputRelay, TheWindowPassesCleanRecordsToTheHostWindow) {
  EditorFixture f;
  Report(f, {});
  // Forgets whatever attaching the project reported, so that only the records sent below are
  // compared.
  f.host.Clear();
  tagOutputRecord kept = Record(2, "a.qres", "Warning: kept");
  tagOutputRecord dropped = Record(1, "a.qres", "one UID line");
  EXPECT_EQ(f.wnd()->SendMessage(WM_RES_OUTPUT, 0, reinterpret_cast<LPARAM>(&kept)), 1);
  // The answer is 1 for a dropped record and for a null one too; the sender can't tell from it
  // what was passed on.
  EXPECT_EQ(f.wnd()->SendMessage(WM_RES_OUTPUT, 0, reinterpret_cast<LPARAM>(&dropped)), 1);
  EXPECT_EQ(f.wnd()->SendMessage(WM_RES_OUTPUT, 0, 0), 1);
  EXPECT_EQ(f.RecordTexts(), std::vector<std::string>{"Warning: kept"});
}
