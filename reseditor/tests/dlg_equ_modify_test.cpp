// The equation editor dialog: its rows, in-place editors, adding, moving, removing, properties,
// dragging, the checks of OK, and the resource window's Modify Equation that runs it.
#include <gtest/gtest.h>

#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/window.h"
#include "reseditor/dlg_equ_modify.h"
#include "reseditor/dlg_res_properties.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/uitest.h"

using namespace restest;

namespace {

// Drives the equation editor through its list, in-place editors, keys, menu commands and mouse,
// then through the resource window's command that opens it. The EquationEditor tests work on a
// dialog owned by the fixture, filled with two sounds and a silence before DoModal; handlers
// queued beforehand act while it is open and compare the list with m_entries. The
// ModifyEquationCommand test starts from a resource file instead and checks that the edited
// entries reach the equation and its resources. Message boxes, file dialogs and menus are answered
// from the same script, so their answers must be queued before the action that opens them.
std::vector<std::string> MessageTexts() {
  std::vector<std::string> out;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) out.push_back(r.text);
  return out;
}

S_EquModifyEntry Sound(const std::string& path, int volume = 5, int repeat = 1) {
  S_EquModifyEntry e;
  e.type = kEquEntrySound;
  e.volume = volume;
  e.repeat = repeat;
  e.name = path;
  return e;
}

// A silence carries its length in the name, so 200 gives "[200 MSEC]", and the tests change or
// check a length through that text.
S_EquModifyEntry SilenceRow(int ms) {
  S_EquModifyEntry e;
  e.type = kEquEntrySilence;
  e.volume = 0;
  e.name = "[" + std::to_string(ms) + " MSEC]";
  return e;
}

std::string Cell(C_DlgEquModify& d, int row, int column) {
  return static_cast<const char*>(d.List().GetItemText(row, column));
}

// For column 0 the bounds cover the whole row, so the right edge is limited to the column's own
// width. With a row from 0 to 400 and a first column of 60, x is 30 and not 200.
POINT CellCentre(CListCtrl& list, int row, int column) {
  CRect r;
  list.GetSubItemRect(row, column, LVIR_BOUNDS, r);
  return POINT{(r.left + std::min(r.right, r.left + list.GetColumnWidth(column))) / 2, (r.top + r.bottom) / 2};
}

// Clears the old selection first, so that exactly the given rows end up selected.
void Select(C_DlgEquModify& d, std::initializer_list<int> rows) {
  CListCtrl& l = d.List();
  for (int r = 0; r < l.GetItemCount(); ++r) l.SetItemState(r, 0, LVIS_SELECTED);
  for (int r : rows) l.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}

// The editor's extension lists, as the resource window would give them.
class EquationEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    speech.Add(".wav");
    melody.Add(".mid");
    lists.speech = &speech;
    lists.melody = &melody;
    lists.lcd = &lcd;
    // The lists are handed over by address and belong to the fixture, so TearDown must withdraw
    // them before the fixture is destroyed.
    SetCurrentExtensionLists(&lists);
    dlg.m_entries = {Sound("/snd/hello.wav", 5, 2), Sound("/snd/bye.wav", 7), SilenceRow(200)};
    dlg.m_volumeMin = 1;
    dlg.m_volumeMax = 8;
    dlg.m_channelCount = 2;
  }
  void TearDown() override { SetCurrentExtensionLists(nullptr); }
  uihost::ScopedScript script;
  C_CUStringList speech, melody, lcd;
  S_ResExtensionLists lists;
  C_DlgEquModify dlg;
};

}  // namespace

TEST_F(EquationEditor, RowsAndTheirInPlaceEditors) {
  uihost::answer_dialog([&](HWND h) -> int {
    EXPECT_EQ(dlg.List().GetItemCount(), 3);
    // The checks below index rows 0 to 2, so a wrong row count ends the dialog here instead of
    // reading past the entries.
    if (dlg.List().GetItemCount() != 3) return IDCANCEL;
    EXPECT_EQ(Cell(dlg, 0, 1), "hello.wav");
    EXPECT_EQ(Cell(dlg, 2, 1), "[200 MSEC]");
    EXPECT_EQ(Cell(dlg, 2, 2), "0");
    EXPECT_EQ(Cell(dlg, 2, 3), " - ");
    EXPECT_EQ(Cell(dlg, 2, 5), " - ");
    ExpectMatchesGolden(h, "equation_editor_dialog.png");
    CListCtrl& list = dlg.List();
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 2, 2));  // a silence has no volume
    // A row of -1 means that no in-place editor is open.
    EXPECT_EQ(dlg.EditedRow(), -1);
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 2, 4));  // but a repeat
    EXPECT_EQ(dlg.EditedColumn(), 4);
    HWND edit = GetDlgItem(h, IDC_EQU_NUM_EDIT);
    EXPECT_TRUE(IsWindowVisible(edit));
    ui::test::retype(edit, "3");
    ui::test::key(VK_RETURN);  // Enter commits and keeps the dialog open
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_EQ(dlg.m_entries[2].repeat, 3);
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 2, 1));  // the silence's length
    ui::test::retype(edit, "450");
    list.SetFocus();  // losing the focus commits
    EXPECT_EQ(dlg.m_entries[2].name, "[450 MSEC]");
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 0, 2));  // volumes from 1 to 8
    HWND combo = GetDlgItem(h, IDC_EQU_COMBO);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 8);
    // The combo box starts at the minimum volume of 1, so volume 5 is at index 4, and choosing
    // index 7 below gives volume 8.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 4);
    ExpectMatchesGolden(h, "equation_editor_volume_combo.png");
    SendMessage(combo, CB_SETCURSEL, 7, 0);
    list.SetFocus();
    EXPECT_EQ(dlg.m_entries[0].volume, 8);
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 1, 5));  // channels: "Default", "1", "2"
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    // Index 0 is "Default", so from there on the index equals the channel number: index 2 stores
    // channel 2.
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    list.SetFocus();
    EXPECT_EQ(dlg.m_entries[1].channel, 2);
    EXPECT_EQ(Cell(dlg, 1, 5), "2");
    // Column 3 is the sample rate, which a sound can edit; the silence shows " - " there.
    ui::test::double_click_at(list.m_hWnd, CellCentre(list, 0, 3));
    ui::test::retype(edit, "16000");
    list.SetFocus();
    EXPECT_EQ(dlg.m_entries[0].rate, 16000);
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(EquationEditor, OneChannelOffersOnlyDefault) {
  dlg.m_channelCount = 1;
  uihost::answer_dialog([&](HWND h) {
    ui::test::double_click_at(dlg.List().m_hWnd, CellCentre(dlg.List(), 0, 5));
    EXPECT_EQ(SendDlgItemMessage(h, IDC_EQU_COMBO, CB_GETCOUNT, 0, 0), 1);
    return IDCANCEL;
  });
  dlg.DoModal();
}

TEST_F(EquationEditor, AddMoveRemoveAndTheKeys) {
  restest::TempDir dir;
  std::string good = dir.File("good.wav"), bad = dir.File("bad name.wav"), other = dir.File("notes.txt");
  // The three files have the same content, so the name decides what happens to each: good.wav is
  // added, the name with a space is refused with a message, and notes.txt is skipped because .txt
  // is in none of the extension lists.
  for (const std::string& p : {good, bad, other}) WriteText(p, "RIFF");
  uihost::answer_dialog([&](HWND h) {
    Select(dlg, {1});
    // One answer stands for a multiple selection, with the paths separated by line breaks.
    uihost::answer_file_dialog(bad + "\n" + good + "\n" + other);
    uihost::answer_message_box(IDOK);
    SendMessage(h, WM_COMMAND, kCmdEquAddResource, 0);  // before the selection; other kinds skipped
    EXPECT_EQ(dlg.m_entries.size(), 4u);
    EXPECT_EQ(dlg.m_entries[1].name, good);
    EXPECT_EQ(dlg.m_entries[1].volume, dlg.m_addVolume);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "Following files cannot be added since filenames are unsupported.\n" + bad}));
    // The order is now hello, good, bye, silence, with hello and bye selected.
    Select(dlg, {0, 2});
    SendMessage(h, WM_COMMAND, kCmdEquMoveUp, 0);  // row 0 is selected: nothing moves
    EXPECT_EQ(dlg.m_entries[0].name, "/snd/hello.wav");
    dlg.List().SetFocus();
    // Both selected rows go down by one and the rows between them give way, which leaves good,
    // hello, silence, bye.
    ui::test::key(VK_DOWN, false, true);  // Ctrl+Down
    EXPECT_EQ(dlg.m_entries[1].name, "/snd/hello.wav");
    EXPECT_EQ(dlg.m_entries[3].name, "/snd/bye.wav");
    Select(dlg, {1});
    // The S key has to be down while Insert arrives, since it is what picks a silence; it is
    // released afterwards so that the later keys are not affected.
    ui::set_key_state('S', true);
    ui::test::key(VK_INSERT);  // S+Insert: a silence before the selection
    ui::set_key_state('S', false);
    EXPECT_EQ(dlg.m_entries[1].name, "[200 MSEC]");
    EXPECT_EQ(dlg.m_entries.size(), 5u);
    // The order is good, new silence, hello, silence, bye. Removing rows 1 and 4 leaves three
    // rows, and the selection moves to the row that took the place of the first removed one.
    Select(dlg, {1, 4});
    ui::test::key(VK_DELETE);
    EXPECT_EQ(dlg.m_entries.size(), 3u);
    EXPECT_EQ(dlg.List().GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    // Ctrl+A must reach the list, which still has the focus from the SetFocus call above.
    ui::test::key('A', false, true);
    EXPECT_EQ(dlg.List().GetSelectedCount(), 3u);
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(EquationEditor, TheContextMenuRunsItsCommand) {
  uihost::answer_dialog([&](HWND h) {
    // The menu's choice is queued before the right click that opens it.
    uihost::answer_popup_menu(kCmdEquAddSilence);
    ui::test::right_click_at(dlg.List().m_hWnd, CellCentre(dlg.List(), 0, 1));
    // Pending messages are run first, so that the chosen command has been handled before the
    // entries are counted.
    msg::pump_messages();
    EXPECT_EQ(dlg.m_entries.size(), 4u);
    std::string shown;
    for (const uihost::Record& r : uihost::records())
      if (r.kind == uihost::Kind::PopupMenu) shown = r.text;
    // The record holds one line for each menu item, with caption, key and command number separated
    // by tabs and a single "-" for a separator. A changed caption, order or command number fails
    // here.
    EXPECT_EQ(shown,
              "Add Resource ...\t(R+Insert)\t32813\nAdd Silence\t(S+Insert)\t32814\nRemove\t(Del)\t32815\n-\n"
              "Select All\t(Ctrl+A)\t57642\n-\nMove Up\t(Ctrl+Up)\t32816\nMove Down\t(Ctrl+Down)\t32817\n-\n"
              "Properties...\t32820");
    (void)h;
    return IDCANCEL;
  });
  dlg.DoModal();
}

TEST_F(EquationEditor, OkChecksRepeatsAndSilenceLengths) {
  // The cases sit on both sides of the limits: 255 repeats and 3600000 MSEC pass, while 256, -1
  // and 3600001 are refused.
  struct Case {
    int repeat;
    int silence;
    const char* message;
  } cases[] = {{256, 200, "The repeat range is between 0~255"},
               {-1, 200, "The repeat range is between 0~255"},
               {255, 3600001, "The silence time range is between 0~3600000 MSEC"},
               {255, 3600000, nullptr}};
  for (const Case& c : cases) {
    // The records of the previous case are dropped, as the comparison below expects exactly one
    // message or none.
    uihost::reset();
    dlg.m_entries = {Sound("/snd/hello.wav", 5, c.repeat), SilenceRow(c.silence)};
    uihost::answer_dialog([&](HWND h) {
      if (c.message) uihost::answer_message_box(IDOK);
      ui::test::press(h, IDOK);
      // A refused OK leaves the dialog open, so the handler has to cancel it. An accepted OK has
      // already ended it, so the handler returns 0 and DoModal still gives IDOK.
      return c.message ? IDCANCEL : 0;
    });
    EXPECT_EQ(dlg.DoModal(), c.message ? IDCANCEL : IDOK) << c.repeat;
    if (c.message) EXPECT_EQ(MessageTexts(), (std::vector<std::string>{c.message})) << c.repeat;
    else EXPECT_TRUE(MessageTexts().empty());
  }
}

TEST_F(EquationEditor, PropertiesApplyOnlyChangedValuesByKind) {
  // For a melody the rate field holds the tempo, here 120.
  dlg.m_entries.push_back(S_EquModifyEntry{kEquEntryMelody, 3, 1, 120, 1, "/snd/tune.mid"});
  uihost::answer_dialog([&](HWND h) {
    dlg.SelectAll();
    // This inner handler is for the properties dialog that the command below opens on top of the
    // editor. SendMessage returns once that dialog has closed, and the outer handler then cancels
    // the editor.
    uihost::answer_dialog([](HWND p) {
      ui::test::retype(GetDlgItem(p, IDC_RP_REPEAT), "4");
      ui::test::retype(GetDlgItem(p, IDC_RP_SILENCE), "300");
      ui::test::retype(GetDlgItem(p, IDC_RP_VOLUME), "6");
      return IDOK;
    });
    SendMessage(h, WM_COMMAND, kCmdEquProperties, 0);
    return IDCANCEL;
  });
  dlg.DoModal();
  // The dialog was cancelled, yet m_entries keeps the new values, because the properties are
  // applied to it directly.
  for (const S_EquModifyEntry& e : dlg.m_entries) EXPECT_EQ(e.repeat, 4) << e.name;
  EXPECT_EQ(dlg.m_entries[0].volume, 6);
  EXPECT_EQ(dlg.m_entries[2].volume, 0);  // a silence keeps no volume
  EXPECT_EQ(dlg.m_entries[2].name, "[300 MSEC]");
  EXPECT_EQ(dlg.m_entries[3].rate, 120);  // the tempo was left alone
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(EquationEditor, DraggingARowOntoAnotherSwapsThem) {
  uihost::answer_dialog([&](HWND h) {
    CListCtrl& list = dlg.List();
    Select(dlg, {0});
    // The list view reports the start of a drag; the dialog follows the mouse from there.
    NMLISTVIEW start{};
    start.hdr = NMHDR{list.m_hWnd, static_cast<UINT_PTR>(IDC_EQU_LIST), LVN_BEGINDRAG};
    start.iItem = 0;
    SendMessage(h, WM_NOTIFY, IDC_EQU_LIST, reinterpret_cast<LPARAM>(&start));
    // Dropping row 0 on row 2 exchanges the two and leaves bye in the middle: silence, bye, hello.
    ui::test::drag(list.m_hWnd, CellCentre(list, 0, 1), CellCentre(list, 2, 1));
    msg::pump_messages();
    EXPECT_EQ(dlg.m_entries[0].name, "[200 MSEC]");
    EXPECT_EQ(dlg.m_entries[2].name, "/snd/hello.wav");
    // Row 1 is bye, so moving it to the end gives silence, hello, bye.
    dlg.DropRow(1, -1);  // no drop row: to the end
    EXPECT_EQ(dlg.m_entries[2].name, "/snd/bye.wav");
    (void)h;
    return IDCANCEL;
  });
  dlg.DoModal();
}

namespace {

class ModifyEquationCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    a = f.dir.File("a.wav");
    // This file exists on disk but is in no resource yet, so an entry that uses it must bring a
    // new resource into the manager.
    b = f.dir.File("b.wav");
    WriteWave(a, 8000, 4);
    WriteWave(b, 8000, 4);
    svresmgr::ModelData d;
    d.resources = {Speech(1, a), Silence(2, 150)};
    // Equation 1 plays the speech once and the silence twice; equation 2 is there for the
    // selection and Cancel checks at the end.
    d.equations = {Equation(1, "TWO", {Entry(1, 1, 5, 1), Entry(2, 2, 0, 0)}), Equation(2, "OTHER", {Entry(1)})};
    f.AddResourceFile("Eq.qres", d);
    f.Attach();
    // Clears the modified mark left by the setup, so that the later check sees the mark set by the
    // command.
    f.manager()->SetModified(0);
  }
  EditorFixture f;
  std::string a, b;
};

}  // namespace

TEST_F(ModifyEquationCommand, TheDialogsEntriesAreWrittenBack) {
  CListCtrl& equations = Inside(f.wnd()).EquationList();
  equations.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  uihost::answer_dialog([&](HWND h) {
    // The command creates this dialog itself, so the test gets at the object through its window
    // handle and may use it just while the dialog is open.
    auto* d = static_cast<C_DlgEquModify*>(CWnd::FromHandle(h));
    EXPECT_EQ(d->m_entries.size(), 2u);
    EXPECT_EQ(d->m_entries[0].name, a);
    EXPECT_EQ(d->m_entries[1].name, "[150 MSEC]");
    EXPECT_EQ(d->m_entries[1].repeat, 2);
    EXPECT_EQ(d->m_repeatLimit, 2147483647);  // the chip sets no repeat limit
    // The entries are changed directly, without the controls, to test the writing back on its own.
    d->m_entries.push_back(Sound(b, 6, 3));
    d->m_entries[1].name = "[500 MSEC]";
    return IDOK;
  });
  // The call returns after the dialog has closed and its entries have been written back, so the
  // results can be read right away.
  f.wnd()->SendMessage(WM_COMMAND, kCmdModifyEquation, 0);
  auto* e = static_cast<I_EquList*>(f.manager()->GetEquations())->FindById(1);
  auto* resources = static_cast<I_ResList*>(f.manager()->GetResources());
  ASSERT_EQ(e->GetEntryCount(), 3);
  tagEquEntry entry{};
  // Entry 1 must now point to a silence of 500 MSEC and still have its repeat of 2, which the
  // dialog did not change.
  e->GetEntry(1, &entry);
  I_Resource* silence = resources->FindById(entry.resourceId);
  ASSERT_NE(silence, nullptr);
  EXPECT_EQ(silence->GetKind(), kResSilence);
  EXPECT_EQ(silence->GetSilence()->GetLength(), 500);
  EXPECT_EQ(entry.repeat, 2);
  e->GetEntry(2, &entry);
  I_Resource* added = resources->FindById(entry.resourceId);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(std::string(added->GetFile()->GetPath()), b);
  EXPECT_EQ(entry.volume, 6);
  EXPECT_EQ(entry.repeat, 3);
  EXPECT_EQ(f.manager()->IsModified(), 1);
  EXPECT_GE(f.NoticeCount(kResNoticeConvert), 1);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).SoundList(), 1, 1), "b.wav");
  // Not with two equations selected; Cancel changes nothing.
  equations.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  f.wnd()->SendMessage(WM_COMMAND, kCmdModifyEquation, 0);
  // Deselecting the first equation leaves "OTHER" as the single selection, so the command opens
  // the dialog again, and after Cancel its one entry must still be there.
  equations.SetItemState(0, 0, LVIS_SELECTED);
  uihost::answer_dialog(IDCANCEL);
  f.wnd()->SendMessage(WM_COMMAND, kCmdModifyEquation, 0);
  EXPECT_EQ(static_cast<I_EquList*>(f.manager()->GetEquations())->FindById(2)->GetEntryCount(), 1);
  EXPECT_TRUE(uihost::errors().empty());
}
