// Tests of the editor run headless under the UI host: start-up from the command line, the File commands and
// their effect on the document, its title and status panes, saving (and failing to), reload on activation,
// the close prompts, the about box and the outside programs the commands start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "lumetra/app/lmt_basic_view.h"
#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/app/tests/basic_view_inside.h"
#include "lumetra/app/tests/editor_fixture.h"
#include "lumetra/app/tests/standin_test_util.h"
#include "platform/msg/uihost.h"
#include "platform/profile/profile.h"
#include "tests/support/uitest.h"

namespace {

using namespace lmttest;
using L = S_LMTSampleLayout;

// Each test starts one editor with a command line, sends commands to its frame as the menus do,
// and checks the document, the title, the status panes and the files on disk. Answers to message
// boxes, file dialogs and other dialogs are queued with uihost before the step that opens them,
// since that step returns only after they have been answered. What was shown is read back
// afterwards from uihost::records() through Boxes and FileDialogs. Start has to run before
// Command, Title and Count, which work on the running editor's frame and document.
class EditorTest : public EditorFixture {
 protected:
  // The base goes first because m_dir, used for both paths, comes from it. ASSERT_NO_FATAL_FAILURE
  // is needed since a failed ASSERT_ inside a called function only leaves that function.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
    m_wio = m_dir + "/a.wio";
    m_wav = m_dir + "/b.wav";
    ASSERT_TRUE(LMTMakeSampleWio(m_wio));
    // 4000 samples against the 2000 of the sample .wio, so Count() alone tells which of the two
    // files is loaded.
    ASSERT_TRUE(LMTMakeToneWave(m_wav, 4000, 8000, 660.0));
  }
  // Hides the base's Start so that m_view is looked up as soon as the editor is up; before that
  // there is no view to find.
  void Start(std::vector<std::string> args) {
    ASSERT_NO_FATAL_FAILURE(EditorFixture::Start(std::move(args)));
    m_view = ActiveView<C_LMTBasicView>();
    ASSERT_NE(m_view, nullptr);
  }
  // SendMessage returns only when the handler is done, so the next line of a test can check the
  // result without waiting.
  void Command(UINT id) { m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  std::string Title() { return m_doc->GetTitle().str(); }
  // Filters the whole record anew on each call and returns copies in the order shown, so a result
  // kept in a variable does not grow with later boxes.
  std::vector<uihost::Record> Boxes() {
    std::vector<uihost::Record> out;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::MessageBox) out.push_back(r);
    return out;
  }
  std::vector<uihost::Record> FileDialogs() {
    std::vector<uihost::Record> out;
    for (const auto& r : uihost::records())
      if (r.kind == uihost::Kind::FileDialog) out.push_back(r);
    return out;
  }
  int Count() { return m_doc->GetContentMgr()->GetSampleCount(); }

  std::string m_wio, m_wav;
  // Null until Start has found the view; the test only borrows it and never deletes it.
  C_LMTBasicView* m_view = nullptr;
};

TEST_F(EditorTest, FileOnTheCommandLineIsOpenedByTheDocumentWithTitleAndPanes) {
  Start({"-c", "K720", m_wio});
  EXPECT_EQ(m_app->m_strChipItem, "K720");
  EXPECT_EQ(Count(), L::kSamples);
  EXPECT_EQ(m_doc->GetDocumentPath(), m_wio);
  // The title is the file name, a star when changed, then the chip item in brackets and a trailing
  // space, which is part of the text.
  EXPECT_EQ(Title(), "a.wio - [K720] ");
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(4), "Sample Rate: 8000");
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(5), "File Size: 2000");
  EXPECT_EQ(ui::text_of(m_frame->GetRatePane().m_hWnd), "Sample Rate: 8000");
  EXPECT_FALSE(m_doc->IsChanged());
  EXPECT_TRUE(Boxes().empty());
  // Sized for 520 x 285 dialog units of view, not resizable.
  RECT client;
  m_view->GetClientRect(&client);
  // The view lays itself out in dialog units, so the expected pixels are converted the same way
  // instead of being written down as numbers.
  const RECT wanted = ui::dialog_units_to_pixels(RECT{0, 0, 520, 285}, 8);
  EXPECT_EQ(client.right - client.left, wanted.right - wanted.left);
  EXPECT_EQ(client.bottom - client.top, wanted.bottom - wanted.top);
  // WS_THICKFRAME is the border a user drags to resize a window; without it the frame keeps the
  // size checked above.
  EXPECT_FALSE(m_frame->GetStyle() & WS_THICKFRAME);
}

TEST_F(EditorTest, WithoutArgumentsTheEditorStartsEmpty) {
  Start({});
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(m_doc->GetDocumentPath().empty());
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(EditorTest, AFileThatCannotBeOpenedShowsItsBoxAndTheEditorStartsEmpty) {
  const std::string bad = m_dir + "/bad.wio";
  ASSERT_TRUE(pfs::WriteFileAtomic(bad, "nonsense"));
  // Queued ahead of Start because the box comes up while the editor is still starting.
  uihost::answer_message_box(IDOK);
  Start({bad});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "File " + bad + " open fail.");
  EXPECT_EQ(Boxes()[0].caption, "Error");
  EXPECT_EQ(Count(), 0);
}

TEST_F(EditorTest, OpenASoundThenSaveProposesItsNameWithWio) {
  Start({"-c", "K720"});
  uihost::answer_file_dialog(m_wav);
  Command(ID_FILE_OPEN);
  ASSERT_EQ(Count(), 4000);
  EXPECT_EQ(Title(), "b.wav - [K720] ");
  ASSERT_FALSE(FileDialogs().empty());
  // For a file dialog the record's buttons hold its filter entries, each as a description, a bar
  // and the patterns.
  EXPECT_EQ(FileDialogs()[0].buttons, (std::vector<std::string>{"Lumetra & Speech File|*.wio;*.wav;*.mdm;*.apm"}));
  // A sound that is not a .wio gets its silent stretches marked (the tone's zero crossings are too short).
  EXPECT_EQ(m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetRegionList()->GetCount(), 0);

  const std::string saved = m_dir + "/b.wio";
  uihost::answer_file_dialog(saved);
  // The document came from a .wav, so a plain Save asks for a name instead of writing over the
  // sound.
  Command(ID_FILE_SAVE);
  const auto dialogs = FileDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  // The proposal is the sound's own path with the extension exchanged: b.wav becomes b.wio in the
  // same folder.
  EXPECT_EQ(dialogs[1].text, m_dir + "/b.wio");
  EXPECT_EQ(dialogs[1].buttons, (std::vector<std::string>{"Lumetra File (*.wio)|*.wio"}));
  EXPECT_TRUE(pfs::FileExists(saved));
  EXPECT_EQ(m_doc->GetDocumentPath(), saved);
  EXPECT_EQ(Title(), "b.wio - [K720] ");
}

TEST_F(EditorTest, EditsStarTheTitleAndSaveWritesThemAndClearsTheStar) {
  Start({"-c", "K720", m_wio});
  // Both ends belong to the selection: 100 to 199 is 100 samples, which is how much silence the
  // command then inserts.
  Inside(m_view).SetSelection(100, 199);
  Command(ID_INSERT_SILENCE);
  EXPECT_EQ(Count(), L::kSamples + 100);
  EXPECT_TRUE(m_doc->IsChanged());
  EXPECT_EQ(Title(), "a.wio* - [K720] ");
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(5), "File Size: 2100");
  Command(ID_FILE_SAVE);
  EXPECT_FALSE(m_doc->IsChanged());
  EXPECT_EQ(Title(), "a.wio - [K720] ");
  // A second content manager reads the file back, so the checks see what is on disk and not what
  // the editor holds in memory.
  C_LMTContentMgr reread;
  ASSERT_EQ(reread.Open(m_wio.c_str(), {}, nullptr), 0);
  EXPECT_EQ(reread.GetSampleCount(), L::kSamples + 100);
  // Events behind the inserted block moved with it.
  EXPECT_EQ(reread.GetWavData()->GetEventMgr()->GetEventList()->GetAt(1)->GetPosition(), 600u);

  Inside(m_view).SetSelection(0, 99);
  Command(ID_DELETE_WAVEFORM);
  EXPECT_EQ(Count(), L::kSamples);
  // The count is back at its old value, but the saved file holds 100 samples more, so the document
  // counts as changed again.
  EXPECT_EQ(Title(), "a.wio* - [K720] ");
}

TEST_F(EditorTest, SaveAsWritesTheNewFileMakesItTheDocumentAndLeavesTheOldOne) {
  Start({"-c", "K720", m_wio});
  Inside(m_view).SetSelection(100, 199);
  Command(ID_INSERT_SILENCE);
  const std::string other = m_dir + "/c.wio";
  uihost::answer_file_dialog(other);
  Command(ID_FILE_SAVE_AS);
  ASSERT_FALSE(FileDialogs().empty());
  // A document that already has a .wio path proposes that path itself.
  EXPECT_EQ(FileDialogs().back().text, m_wio);
  EXPECT_EQ(FileDialogs().back().buttons, (std::vector<std::string>{"Lumetra File (*.wio)|*.wio"}));
  EXPECT_EQ(m_doc->GetDocumentPath(), other);
  EXPECT_FALSE(m_doc->IsChanged());
  EXPECT_EQ(Title(), "c.wio - [K720] ");
  // Saving under a new name also puts that name at the head of the recent files.
  EXPECT_EQ((*m_app->m_pRecentFileList)[0], other.c_str());
  C_LMTContentMgr reread;
  ASSERT_EQ(reread.Open(other.c_str(), {}, nullptr), 0);
  EXPECT_EQ(reread.GetSampleCount(), L::kSamples + 100);
  ASSERT_EQ(reread.Open(m_wio.c_str(), {}, nullptr), 0);
  // The inserted silence went only into c.wio; a.wio still has its first length.
  EXPECT_EQ(reread.GetSampleCount(), L::kSamples);
  // The next Save goes to the new file without a dialog.
  const size_t dialogs = FileDialogs().size();
  Inside(m_view).SetSelection(0, 99);
  Command(ID_DELETE_WAVEFORM);
  Command(ID_FILE_SAVE);
  // Compared with the count taken before, since the record still holds the Save As dialog from
  // above.
  EXPECT_EQ(FileDialogs().size(), dialogs);
  ASSERT_EQ(reread.Open(other.c_str(), {}, nullptr), 0);
  EXPECT_EQ(reread.GetSampleCount(), L::kSamples);
}

TEST_F(EditorTest, SaveAsOfANewSilenceProposesUntitledWio) {
  Start({"-c", "K720"});
  uihost::answer_dialog(IDOK);  // the new-silence dialog's 4000 ms at 4000 Hz
  Command(ID_FILE_NEW);
  ASSERT_GT(Count(), 0);
  const std::string saved = m_dir + "/silence.wio";
  uihost::answer_file_dialog(saved);
  Command(ID_FILE_SAVE_AS);
  ASSERT_FALSE(FileDialogs().empty());
  // A new silence has no path to derive a name from, so the fixed name is proposed, without a
  // folder.
  EXPECT_EQ(FileDialogs().back().text, "Untitled.wio");
  EXPECT_EQ(m_doc->GetDocumentPath(), saved);
  EXPECT_FALSE(m_doc->IsChanged());
  EXPECT_EQ(Title(), "silence.wio - [K720] ");
  EXPECT_TRUE(pfs::FileExists(saved));
}

// Right after start nothing is selected, so the command must neither insert samples nor mark the
// document as changed.
TEST_F(EditorTest, SelectionCommandsNeedASelection) {
  Start({m_wio});
  Command(ID_INSERT_SILENCE);
  EXPECT_EQ(Count(), L::kSamples);
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(EditorTest, AFailedSaveIsReportedAndTheDocumentStaysChanged) {
  Start({m_wio});
  Inside(m_view).SetSelection(0, 9);
  Command(ID_INSERT_SILENCE);
  // The file's place is taken by a folder: writing it cannot succeed.
  ASSERT_EQ(std::remove(m_wio.c_str()), 0);
  // The extra folder x keeps the folder a.wio from being empty, so it cannot simply be replaced by
  // a file either.
  ASSERT_TRUE(pfs::CreateFolderTree(m_wio + "/x"));
  uihost::answer_message_box(IDOK);
  // Called directly and not through Command, because the test needs the return value.
  EXPECT_FALSE(m_doc->SaveDocument());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "File " + m_wio + " save fail.");
  EXPECT_TRUE(m_doc->IsChanged());
  // The star stays after the failure; the brackets are empty because no chip item was given at the
  // start.
  EXPECT_EQ(Title(), "a.wio* - [] ");
  EXPECT_TRUE(pfs::IsDirectory(m_wio));
  pfs::RemoveTree(m_wio);
}

// A missing file is no failed save: with its folder still there, the document is written anew
// under the same path, and no box is answered here.
TEST_F(EditorTest, SaveWritesTheFileAgainWhenItWentAway) {
  Start({m_wio});
  Inside(m_view).SetSelection(0, 9);
  Command(ID_INSERT_SILENCE);
  ASSERT_EQ(std::remove(m_wio.c_str()), 0);
  EXPECT_TRUE(m_doc->SaveDocument());
  EXPECT_TRUE(pfs::FileExists(m_wio));
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(EditorTest, ReadOnlyFileAsksAndNoKeepsTheDocumentChanged) {
  Start({m_wio});
  Inside(m_view).SetSelection(0, 9);
  Command(ID_INSERT_SILENCE);
  // Set only after the edit, so that it is the save and not the opening that meets the attribute.
  ASSERT_TRUE(pfs::SetReadOnly(m_wio, true));
  uihost::answer_message_box(IDNO);
  EXPECT_FALSE(m_doc->SaveDocument());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "File (" + m_wio + ") is read-only.\nDo you want to remove read-only attribute ?");
  EXPECT_EQ(Boxes()[0].caption, "Lumetra");
  EXPECT_TRUE(m_doc->IsChanged());
  // The refused save left the document changed, so the same save can be tried again; Yes takes the
  // attribute off and then writes.
  uihost::answer_message_box(IDYES);
  EXPECT_TRUE(m_doc->SaveDocument());
  pfs::FileStatus st;
  ASSERT_TRUE(pfs::GetFileStatus(m_wio, st));
  EXPECT_FALSE(st.readOnly);
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(EditorTest, NewSilenceMakesAnUntitledChangedDocument) {
  Start({"-c", "K720"});
  // The function runs while the dialog is open, and the value it returns is the button the dialog
  // closes with.
  uihost::answer_dialog([](HWND h) {
    ui::test::retype(GetDlgItem(h, IDC_SILENCE_MS), "500");
    ui::test::retype(GetDlgItem(h, IDC_SILENCE_RATE), "16000");
    return IDOK;
  });
  Command(ID_FILE_NEW);
  // 500 ms at 16000 Hz gives 500 * 16000 / 1000 = 8000 samples.
  EXPECT_EQ(Count(), 8000);
  EXPECT_EQ(m_doc->GetContentMgr()->GetSampleRate(), 16000);
  EXPECT_TRUE(m_doc->GetDocumentPath().empty());
  // Nothing of the new sound is on disk yet, so it counts as changed from the beginning and the
  // title carries the star.
  EXPECT_TRUE(m_doc->IsChanged());
  EXPECT_EQ(Title(), "Untitled* - [K720] ");
  // All of it is silent: one region over the whole sound.
  C_ActionSilenceRegionList* regions = m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetRegionList();
  ASSERT_EQ(regions->GetCount(), 1);
  EXPECT_EQ(regions->GetAt(0)->GetLength(), 8000u);
  // Save asks for a name and proposes "Untitled.wio".
  uihost::answer_file_dialog("");
  EXPECT_FALSE(m_doc->SaveDocument());
  EXPECT_EQ(FileDialogs().back().text, "Untitled.wio");
  EXPECT_TRUE(m_doc->IsChanged());
}

TEST_F(EditorTest, NewSilenceCancelledLeavesTheDocument) {
  Start({m_wio});
  uihost::answer_dialog(IDCANCEL);
  Command(ID_FILE_NEW);
  // Cancel comes before anything is replaced: both the samples and the path are still those of
  // a.wio.
  EXPECT_EQ(Count(), L::kSamples);
  EXPECT_EQ(m_doc->GetDocumentPath(), m_wio);
}

TEST_F(EditorTest, OpenWhileChangedAsksAndNoDropsTheChanges) {
  Start({m_wio});
  Inside(m_view).SetSelection(0, 9);
  Command(ID_INSERT_SILENCE);
  // Read after the edit but before the open. The edit lives only in memory, so equal bytes later
  // prove that answering No saved nothing.
  const std::string before = ReadText(m_wio);
  uihost::answer_message_box(IDNO);
  uihost::answer_file_dialog(m_wav);
  Command(ID_FILE_OPEN);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0].text, "Do you want to save the current file?");
  EXPECT_EQ(Boxes()[0].caption, "Message");
  EXPECT_EQ(Count(), 4000);
  EXPECT_EQ(ReadText(m_wio), before);
  // The changed flag belongs to the dropped edit; the sound just opened starts without it.
  EXPECT_FALSE(m_doc->IsChanged());
}

TEST_F(EditorTest, OpenWhilePlayingOnlyShowsTheWaitBox) {
  Start({m_wio});
  Inside(m_view).SetPlaying(true);
  uihost::answer_message_box(IDOK);
  Command(ID_FILE_OPEN);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Please waiting for Playing end");
  EXPECT_EQ(Boxes()[0].caption, "Busying...");
  // The wait box comes instead of the file dialog, not before it.
  EXPECT_TRUE(FileDialogs().empty());
  // Taken back because the flag also turns away a request to close the frame, as
  // ClosingWhilePlayingOnlyShowsTheWaitBox checks.
  Inside(m_view).SetPlaying(false);
}

TEST_F(EditorTest, RecentFilesReopenThroughTheDocument) {
  Start({m_wio});
  uihost::answer_file_dialog(m_wav);
  Command(ID_FILE_OPEN);
  // The file from the command line counts too, so opening b.wav makes two entries with the newest
  // first.
  ASSERT_EQ(m_app->m_pRecentFileList->GetCount(), 2);
  EXPECT_EQ((*m_app->m_pRecentFileList)[0], m_wav.c_str());
  // The recent file commands are numbered from ID_FILE_MRU_FILE1, so adding 1 picks the second
  // entry, a.wio.
  Command(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(m_doc->GetDocumentPath(), m_wio);
  EXPECT_EQ(Count(), L::kSamples);
}

TEST_F(EditorTest, ImportWaveformOfAnotherLengthAsksAndScales) {
  Start({m_wio});
  uihost::answer_file_dialog(m_wav);
  uihost::answer_dialog([](HWND h) {
    // EXPECT_ and not ASSERT_, because a failing ASSERT_ returns without a value and this function
    // has to return the button.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_SCALE_CURVES)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_APPEND_EVENTS)));
    ui::test::click(GetDlgItem(h, IDC_SCALE_EVENTS));
    return IDOK;
  });
  Command(ID_IMPORT_WAVEFORM);
  EXPECT_EQ(Count(), 4000);
  C_ActionEventList* events = m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetEventList();
  ASSERT_EQ(events->GetCount(), 3);
  // The sound grows from 2000 to 4000 samples, so scaling doubles each position: the first event
  // moves from 100 to 200.
  EXPECT_EQ(events->GetAt(0)->GetPosition(), 200u);
  EXPECT_TRUE(m_doc->IsChanged());
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(5), "File Size: 4000");
}

TEST_F(EditorTest, ImportEventsAlwaysAsksWithTheAppendChoices) {
  Start({m_wio});
  const std::string other = m_dir + "/other.wio";
  ASSERT_TRUE(LMTMakeSampleWio(other));
  uihost::answer_file_dialog(other);
  uihost::answer_dialog([](HWND h) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_APPEND_EVENTS)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_SCALE_EVENTS)));  // same length: no scaling offered
    ui::test::click(GetDlgItem(h, IDC_APPEND_EVENTS));
    return IDOK;
  });
  Command(ID_IMPORT_EVENTS);
  // Appending keeps the three events of the document and adds the three of the other file,
  // although they stand at the same positions.
  EXPECT_EQ(m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetEventList()->GetCount(), 6);
  EXPECT_TRUE(m_doc->IsChanged());
}

TEST_F(EditorTest, EventTextExportAndImport) {
  Start({m_wio});
  const std::string text = m_dir + "/a_user_event.txt";
  uihost::answer_file_dialog(text);
  Command(ID_EXPORT_EVENT_TEXT);
  EXPECT_EQ(FileDialogs().back().text, m_dir + "/a_user_event.txt");
  const std::string exported = ReadText(text);
  EXPECT_NE(exported.find("500,3,2\r\n"), std::string::npos);
  // Overwrites the exported text with one event at 100 and one silent region 50 samples long;
  // every line ends in CR LF, as in the export.
  ASSERT_TRUE(pfs::WriteFileAtomic(text, "100,3,7\r\nSILENCE,0,50\r\n"));
  uihost::answer_file_dialog(text);
  uihost::answer_dialog(IDOK);  // neither append choice: both lists are replaced
  Command(ID_IMPORT_EVENT_TEXT);
  C_ActionEventMgr* mgr = m_doc->GetContentMgr()->GetWavData()->GetEventMgr();
  // One event where there were three shows that the old list was replaced and not added to.
  ASSERT_EQ(mgr->GetEventList()->GetCount(), 1);
  EXPECT_EQ(mgr->GetEventList()->GetAt(0)->GetPosition(), 100u);
  ASSERT_EQ(mgr->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(mgr->GetRegionList()->GetAt(0)->GetLength(), 50u);
}

TEST_F(EditorTest, FileChangedByAnotherProgramIsReloadedOnActivation) {
  Start({m_wio});
  // Another program writes a longer sound there.
  C_LMTContentMgr other;
  ASSERT_EQ(other.Open(m_wav.c_str(), {}, nullptr), 0);
  // Writes the 4000 samples of b.wav over a.wio behind the editor's back, in the .wio format.
  ASSERT_EQ(other.SaveWio(m_wio.c_str(), nullptr, {}), 0);
  // The time is set 100 seconds ahead, so it differs from the one the editor saw even when both
  // writes fall within the same clock step.
  FILETIME later = pfs::UnixTimeToFileTime(std::time(nullptr) + 100);
  ASSERT_TRUE(pfs::SetFileTimes(m_wio, nullptr, nullptr, &later));
  Inside(m_view).SetPlaying(true);
  m_frame->OnActivate(1, nullptr, FALSE);
  EXPECT_EQ(Count(), L::kSamples);  // not while playing
  Inside(m_view).SetPlaying(false);
  // The activation during playing must not have marked the new file time as seen, or this one
  // would find nothing to reload.
  m_frame->OnActivate(1, nullptr, FALSE);
  EXPECT_EQ(Count(), 4000);
  EXPECT_FALSE(m_doc->IsChanged());
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(5), "File Size: 4000");
  // Activated again without a change: nothing happens.
  m_frame->OnActivate(1, nullptr, FALSE);
  EXPECT_EQ(Count(), 4000);
}

TEST_F(EditorTest, ClosingAChangedDocumentAsksTwice) {
  Start({m_wio});
  Inside(m_view).SetSelection(0, 9);
  Command(ID_INSERT_SILENCE);
  // Answers are used in the order queued: No to saving, then No to closing without a save, which
  // together keep the window open.
  uihost::answer_message_box(IDNO);
  uihost::answer_message_box(IDNO);
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(m_frame->m_hWnd));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Do you want to save the current file?");
  EXPECT_EQ(boxes[1].text, "Do you want to close program without save?");
  uihost::answer_message_box(IDNO);
  // Only this second answer differs from the first round: giving up the changes is confirmed, so
  // the frame closes.
  uihost::answer_message_box(IDYES);
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  // The editor is gone with its frame, so the pointer to its document is cleared and nothing later
  // uses it.
  m_doc = nullptr;
}

TEST_F(EditorTest, ClosingWhilePlayingOnlyShowsTheWaitBox) {
  Start({m_wio});
  Inside(m_view).SetPlaying(true);
  uihost::answer_message_box(IDOK);
  // Without the wait box the close would go through, as the document is unchanged and has no
  // reason to ask.
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(m_frame->m_hWnd));
  Inside(m_view).SetPlaying(false);
}

TEST_F(EditorTest, StatusPanesShowRatesBelowOneAsZero) {
  Start({});
  // A rate of -5 is shown as 0, not with its sign.
  m_frame->SetStatusPanes(-5, 0);
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(4), "Sample Rate: 0");
  EXPECT_EQ(m_frame->GetStatusBar().GetPaneText(5), "File Size: 0");
}

TEST_F(EditorTest, AboutBoxShowsTheVersionFromTheIniFile) {
  Start({});
  std::string shown;
  uihost::answer_dialog([&](HWND h) {
    // The text is copied out while the dialog exists; once Command returns, its controls are gone.
    shown = ui::text_of(GetDlgItem(h, IDC_VERSION));
    return IDOK;
  });
  Command(ID_APP_ABOUT);
  char buffer[32] = "";
  // The expected text is read from the same ini file, so the test need not change with the
  // version.
  GetPrivateProfileString("Main", "Version", "????", buffer, sizeof buffer, pfs::JoinPath(BinDir(), "Lumetra.ini").c_str());
  EXPECT_EQ(shown, std::string("Lumetra Version ") + buffer);
}

TEST_F(EditorTest, HotKeyMapStartsGlimmetFromTheProgramFolder) {
  const std::string log = m_dir + "/glimmet.log";
  // Set before the command because a started program gets its environment at its start; the
  // variable names the file it logs to.
  ScopedEnv env("GLIMMET_LOG", log);
  Start({});
  Command(ID_HELP_HOTKEY_MAP);
  // Not waited for: look for its log line for a while.
  for (int i = 0; i < 500 && ReadText(log).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The loop above waits at most 500 * 5 ms, about 2.5 seconds. rfind from position 0 tests for a
  // beginning, so the number after "entries=" is left open.
  EXPECT_EQ(ReadText(log).rfind("show " + pfs::JoinPath(BinDir(), "LMTHotKey.ini") + " entries=", 0), 0u) << ReadText(log);
}

TEST_F(EditorTest, EventListEditorEditsComeBackAsAnUndoStep) {
  const std::string log = m_dir + "/editor.log";
  ScopedEnv logEnv("LMTEVENTLISTEDITOR_LOG", log);
  Start({m_wio});
  Command(ID_EVENT_LIST_EDITOR);
  EXPECT_FALSE(m_doc->IsChanged());  // left unchanged: nothing imported
  // Read without a waiting loop, unlike the hot key map: this command returns only when the
  // outside editor has ended.
  EXPECT_NE(ReadText(log).find("sr=8000 events=3 edits=0"), std::string::npos);
  {
    // The inner block ends the variable's life right after the command, so the edits are asked for
    // in this one run only.
    ScopedEnv edit("LMTEVENTLISTEDITOR_EDIT", "add:42,5,6;delete:500");
    Command(ID_EVENT_LIST_EDITOR);
  }
  C_ActionEventList* events = m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetEventList();
  // One event added and one deleted leaves three again, so the count proves little alone; the new
  // event at 42 sorts to the front.
  ASSERT_EQ(events->GetCount(), 3);
  EXPECT_EQ(events->GetAt(0)->GetPosition(), 42u);
  EXPECT_EQ(events->GetAt(0)->GetMainIndex(), 5);
  EXPECT_EQ(m_doc->GetContentMgr()->GetWavData()->GetEventMgr()->GetRegionList()->GetCount(), 1);
  EXPECT_TRUE(m_doc->IsChanged());
  EXPECT_TRUE(m_doc->GetContentMgr()->CanUndo());
}

}  // namespace
