// Tests of MIDI files opened through the stand-in programs: the rendered sound becomes the document with
// its channel's events, settings changes regenerate or reuse the wave, and saving writes the events back.
#include "lumetra/app/lmt_midi_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lumetra/app/lmt_basic_view.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/app/tests/editor_fixture.h"
#include "lumetra/app/tests/midi_converter_inside.h"
#include "lumetra/app/tests/standin_test_util.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

using namespace lmttest;

// Runs the editor on a small song with events on two channels and checks what opening, changing
// the settings and saving do to the document and the file. The editor tests queue the answers for
// the coming dialogs first and only then send the menu command, since the command runs those
// dialogs before it returns. Renders() counts entries in a log file, which tells a reused wave
// from a new one, and Events() reads the document's events back as plain pairs. The last two tests
// call the event list parser directly, with no editor running.
class MidiTest : public EditorFixture {
 protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp only leaves that function, so the wrapper is needed to
    // stop here before paths are built on an empty folder name.
    ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
    setenv("MORLEX_LOG", (m_dir + "/morlex.log").c_str(), 1);
    m_mid = m_dir + "/song.mid";
    // Channel 1: events at 100 and 400 ms; channel 2: one at 300 ms.
    ASSERT_TRUE(smf::Save(m_mid, MakeSong(4, {{100, 1, 3 * 128 + 7}, {400, 1, 2 * 128 + 6}, {300, 2, 5}})));
  }
  void TearDown() override {
    // The base closes the program first, so the log variable stays set for as long as the program
    // runs.
    EditorFixture::TearDown();
    unsetenv("MORLEX_LOG");
  }
  void Start() { EditorFixture::Start({"-c", "Q720"}); }
  // File > Open of the MIDI file; the progress dialog stays up until the worker closes it.
  void OpenMidi() {
    uihost::answer_file_dialog(m_mid);
    uihost::answer_dialog([](HWND) { return 0; });
    m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
  }
  // Each pair is a sample position and the event number, packed as main index x 128 + sub index.
  // Main 3 with sub 7 gives 391, the same form in which SetUp writes the song.
  std::vector<std::pair<DWORD, int>> Events() {
    std::vector<std::pair<DWORD, int>> out;
    C_ActionEventList* list = m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetEventList();
    for (int i = 0; i < list->GetCount(); ++i)
      out.emplace_back(list->GetAt(i)->GetPosition(), list->GetAt(i)->GetMainIndex() * 128 + list->GetAt(i)->GetSubIndex());
    return out;
  }
  int Renders() {
    const std::string log = ReadText(m_dir + "/morlex.log");
    int n = 0;
    // The search goes on one character past each hit, so several hits on one line are counted one
    // by one.
    for (size_t p = log.find("render"); p != std::string::npos; p = log.find("render", p + 1)) ++n;
    return n;
  }

  std::string m_mid;
};

TEST_F(MidiTest, OpenedMidiBecomesADocumentWithItsChannelsEvents) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr) << (uihost::records().empty() ? "" : uihost::records().back().text);
  // Q720's default instrument renders at 8 kHz: 1000 ms of notes and a 50 ms tail.
  EXPECT_EQ(m_doc->GetContentMgr()->GetSampleRate(), 8000);
  // 1050 ms at 8 samples per ms make 8400 samples.
  EXPECT_EQ(m_doc->GetContentMgr()->GetSampleCount(), 8400);
  EXPECT_EQ(Renders(), 1);
  EXPECT_NE(ReadText(m_dir + "/morlex.log").find("Q720.idt"), std::string::npos);
  // Channel 1's events at their sample positions (ms / 1000 x rate).
  EXPECT_EQ(Events(), (std::vector<std::pair<DWORD, int>>{{800, 3 * 128 + 7}, {3200, 2 * 128 + 6}}));
  EXPECT_EQ(m_doc->GetTitle(), "song.mid - [Q720] ");
  EXPECT_FALSE(m_doc->IsChanged());
  // The filter offers MIDI files for a chip that edits them, and the MIDI setting is enabled.
  bool midiFilter = false;
  // The recorded file dialog carries its filter entries in buttons, so the MIDI pattern is looked
  // for there.
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::FileDialog)
      for (const auto& b : r.buttons) midiFilter = midiFilter || b.find("*.mid") != std::string::npos;
  EXPECT_TRUE(midiFilter);
  // The progress dialog was shown before the worker closed it.
  bool progress = false;
  for (const auto& r : uihost::records()) progress = progress || (r.kind == uihost::Kind::Dialog && r.style == IDD_CONVERT_MID_PROG);
  EXPECT_TRUE(progress);
}

TEST_F(MidiTest, ChangingOnlyTheChannelReusesTheWaveAndShowsThatChannel) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  uihost::answer_dialog([](HWND h) {
    ui::test::choose(GetDlgItem(h, IDC_MIDI_CHANNEL), 1);  // channel 2
    return IDOK;
  });
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIDI_SETTING, 0), 0);
  EXPECT_EQ(MidiConverterInside(*m_doc->GetMidiConverter()).Channel(), 2);
  EXPECT_EQ(Renders(), 1);  // not rendered again
  // Channel 2's event at 300 ms lands on 300 x 8000 / 1000 = 2400, and number 5 is main index 0
  // with sub index 5.
  EXPECT_EQ(Events(), (std::vector<std::pair<DWORD, int>>{{2400, 5}}));
  // The choice must also reach the profile; the default of 0 makes a missing entry fail the check.
  EXPECT_EQ(m_app->GetProfileInt(LMT_MIDI_SECTION, "Channel", 0), 2u);
}

// The channel list is longer than its drop-down: its bar's lower arrow, pressed while the open list
// holds the mouse, brings channel 16 into view for a click.
TEST_F(MidiTest, TheLastChannelIsReachedThroughTheListsBar) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  // Set inside the dialog handler and checked after it. It proves that channel 16 was out of view
  // at first, so the test cannot pass without the bar having been used.
  bool shown_late = false;
  uihost::answer_dialog([&](HWND h) {
    HWND combo = GetDlgItem(h, IDC_MIDI_CHANNEL);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    RECT field{};
    GetClientRect(combo, &field);
    // Eight pixels in from the right edge is on the combo box's arrow, which opens the list.
    ui::test::click_at(combo, POINT{field.right - 8, field.bottom / 2});
    HWND drop = info.hwndList;
    RECT client{}, row{};
    GetClientRect(drop, &client);
    // Row 15 is channel 16, as rows count from 0. Each call also refreshes row, so the last call
    // before the final click leaves the row's current place for it.
    auto last_shown = [&] {
      SendMessage(drop, LB_GETITEMRECT, 15, reinterpret_cast<LPARAM>(&row));
      return row.bottom <= client.bottom;
    };
    shown_late = !last_shown();
    // The point lies 6 pixels right of the client area, on the scroll bar and near its bottom end.
    // The limit of 16 presses turns a bar that does not scroll into a failed channel check instead
    // of an endless loop.
    for (int press = 0; press < 16 && !last_shown(); ++press) ui::test::click_at(drop, POINT{client.right + 6, client.bottom - 4});
    ui::test::click_at(drop, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    return IDOK;
  });
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIDI_SETTING, 0), 0);
  EXPECT_TRUE(shown_late) << "the list shows every channel at once";
  EXPECT_EQ(MidiConverterInside(*m_doc->GetMidiConverter()).Channel(), 16);
}

TEST_F(MidiTest, ChangingTheInstrumentRendersAgain) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  const std::string idt = pfs::JoinPath(BinDir(), "K745.idt");
  uihost::answer_dialog([&](HWND h) {
    ui::test::click(GetDlgItem(h, IDC_MANUAL_IDT));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_BROWSE_IDT)));
    SetDlgItemText(h, IDC_IDT_PATH, idt.c_str());
    return IDOK;
  });
  // Queued after the settings handler because the dialogs come up in that order: the settings
  // first, then the progress of the new render.
  uihost::answer_dialog([](HWND) { return 0; });  // the progress dialog
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_MIDI_SETTING, 0), 0);
  EXPECT_EQ(Renders(), 2);
  EXPECT_EQ(m_doc->GetContentMgr()->GetSampleRate(), 16000);
  // The times in ms are unchanged, so at 16000 Hz the positions double: 100 ms is sample 1600 and
  // 400 ms is sample 6400.
  EXPECT_EQ(Events(), (std::vector<std::pair<DWORD, int>>{{1600, 3 * 128 + 7}, {6400, 2 * 128 + 6}}));
  EXPECT_TRUE(m_doc->IsChanged());
}

TEST_F(MidiTest, SavingWritesTheEditedEventsBackAndKeepsTheOtherChannels) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  C_ActionEventMgr* events = m_doc->GetContentMgr()->GetWavData()->GetEventMgr();
  // The first and last arguments are the main and sub index, so the file should later hold the
  // number 9 x 128 + 1 = 1153.
  events->AddEventAtSample(9, 4000, "", 1);  // 500 ms
  // The event went straight to the event manager and not through the view, so the undo step is
  // recorded by hand before the document is asked whether it has changed.
  ActiveView<C_LMTBasicView>()->RecordUndoStep();
  EXPECT_TRUE(m_doc->IsChanged());
  ASSERT_TRUE(m_doc->SaveDocument());
  smf::File back;
  std::string error;
  ASSERT_TRUE(smf::Load(m_mid, back, error)) << error;
  std::vector<std::tuple<int, int, int>> got;
  // Times come back as fractions of a ms. Adding 0.5 before the cut to int rounds to the nearest
  // one, so 499.6 reads as 500 and not 499.
  for (const auto& u : smf::ReadUserEvents(back)) got.emplace_back(int(u.timeMs + 0.5), u.channel, u.event);
  EXPECT_EQ(got, (std::vector<std::tuple<int, int, int>>{
                     {100, 1, 3 * 128 + 7}, {300, 2, 5}, {400, 1, 2 * 128 + 6}, {500, 1, 9 * 128 + 1}}));
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(MidiTest, SaveAsOfAMidiDocumentLeavesTheOpenedFileAsItWas) {
  Start();
  OpenMidi();
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->AddEventAtSample(9, 4000, "", 1);
  // Read after the event was added and just before the command, so the later comparison shows what
  // Save As did to the opened file.
  const std::string before = ReadText(m_mid);
  const std::string copy = m_dir + "/copy.mid";
  uihost::answer_file_dialog(copy);
  uihost::answer_dialog([](HWND) { return 0; });  // the new file is opened (and rendered)
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_AS, 0), 0);
  EXPECT_EQ(ReadText(m_mid), before);
  smf::File saved;
  std::string error;
  ASSERT_TRUE(smf::Load(copy, saved, error));
  // The copy holds the song's three events and the added one. The document shows only channel 1,
  // so Events() below gives three: 100, 400 and 500 ms.
  EXPECT_EQ(smf::ReadUserEvents(saved).size(), 4u);
  ASSERT_NE(m_doc->GetMidiConverter(), nullptr);
  EXPECT_EQ(m_doc->GetMidiConverter()->GetMidiPath(), copy);
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(MidiTest, MissingSynthesisProgramFailsTheOpen) {
  Start();
  // Both entries are written after Start and before the open that uses them. They turn the default
  // instrument off and name an instrument file that does not exist.
  m_app->WriteProfileInt(LMT_MIDI_SECTION, "DefaultIDT", 0);
  m_app->WriteProfileString(LMT_MIDI_SECTION, "IDTPath", (m_dir + "/none.idt").c_str());
  uihost::answer_file_dialog(m_mid);
  uihost::answer_dialog([](HWND) { return 0; });
  uihost::answer_message_box(IDOK);
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_OPEN, 0), 0);
  // Morlex refuses the missing instrument (exit code 3): the open fails with the usual box.
  EXPECT_EQ(m_doc->GetMidiConverter(), nullptr);
  bool failBox = false;
  for (const auto& r : uihost::records())
    failBox = failBox || (r.kind == uihost::Kind::MessageBox && r.text == "File " + m_mid + " open fail.");
  EXPECT_TRUE(failBox);
  // A failed open leaves an empty document, with no samples of a half-finished render.
  EXPECT_EQ(m_doc->GetContentMgr()->GetSampleCount(), 0);
}

TEST(MidiEventList, LinesParseIntoChannelsWithABoxPerBadLine) {
  std::string dir;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtevl", dir));
  const std::string list = dir + "/events.txt";
  ASSERT_TRUE(pfs::WriteFileAtomic(list, "  # remark\n12.7 1 262\n5\tx\t3\n7 2\nfoo 1 1\n40 2 5 extra\n"));
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  uihost::answer_message_box(IDOK);
  C_LMTMidiConverter converter("song.mid", nullptr, "", 1);
  // Bad lines do not make the parse fail; they are reported by a box and skipped.
  ASSERT_TRUE(converter.ParseEventList(list));
  const auto& events = MidiConverterInside(converter).Events();
  ASSERT_EQ(events.count(1), 1u);
  ASSERT_EQ(events.at(1).size(), 1u);
  EXPECT_EQ(events.at(1)[0].timeMs, 12);
  EXPECT_EQ(events.at(1)[0].mainIndex, 2);
  EXPECT_EQ(events.at(1)[0].subIndex, 6);
  ASSERT_EQ(events.at(2).size(), 1u);
  EXPECT_EQ(events.at(2)[0].timeMs, 40);
  std::vector<std::string> texts;
  for (const auto& r : uihost::records()) texts.push_back(r.text);
  // Line numbers start at 1 and count the remark and the skipped line too.
  EXPECT_EQ(texts, (std::vector<std::string>{"Invalid format of channel in line 3", "Invalid format of time in line 5"}));
  pfs::RemoveTree(dir);
}

TEST(MidiEventList, TimesNoPositionCanHoldAreRefusedLineByLine) {
  std::string dir;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("lmtevl", dir));
  const std::string list = dir + "/events.txt";
  // The first three times can be read as floating-point numbers but do not fit a position: one is
  // far too large, one is not a number and one is infinite. The good line comes last to show that
  // reading goes on after each refusal.
  ASSERT_TRUE(pfs::WriteFileAtomic(list, "1e300 1 130\nnan 1 130\n-inf 1 130\n100 1 130\n"));
  uihost::ScopedScript script;
  // One answer for each refused line, as every one of them brings up its own box.
  for (int i = 0; i < 3; ++i) uihost::answer_message_box(IDOK);
  C_LMTMidiConverter converter("song.mid", nullptr, "", 1);
  ASSERT_TRUE(converter.ParseEventList(list));
  ASSERT_EQ(MidiConverterInside(converter).Events().at(1).size(), 1u);
  EXPECT_EQ(MidiConverterInside(converter).Events().at(1)[0].timeMs, 100);
  std::vector<std::string> texts;
  for (const auto& r : uihost::records()) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Invalid format of time in line 1", "Invalid format of time in line 2",
                                             "Invalid format of time in line 3"}));
  pfs::RemoveTree(dir);
}

}  // namespace
