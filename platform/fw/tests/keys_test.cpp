// Update-UI of a dialog's own controls, frame accelerators routed like menu commands, and the colour, font and folder dialogs under the script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "tests/support/uitest.h"

namespace {

// Checks how commands and their state reach controls and frames, then how the common dialogs
// return their results. The panel dialog is updated directly, with and without disabling controls
// that lack a handler. The frame loads a menu and an accelerator table under one id, gets
// simulated keys and logs the handlers that ran in key_calls. The common dialogs take queued
// answers, except that a colour dialog with its own template runs as an ordinary scripted dialog.
constexpr int IDC_HANDLED = 400, IDC_UNHANDLED = 401, IDC_AUTO_CHECK = 402, IDC_EDIT = 403, IDC_LABEL = 404,
              IDC_UPDATED = 405;

// The two check boxes differ on purpose: BS_AUTOCHECKBOX toggles itself on a click, while
// BS_CHECKBOX leaves that to a handler, and the update pass treats them differently.
const ui::DialogTemplate kPanel{
    3100, "Panel", "Tahoma", 9, 0, 0, 200, 120, WS_POPUP | WS_CAPTION, 0,
    {{IDC_HANDLED, WC_BUTTON, "Run", 5, 5, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
     {IDC_UNHANDLED, WC_BUTTON, "Idle", 60, 5, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
     {IDC_AUTO_CHECK, WC_BUTTON, "Loud", 5, 25, 50, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
     {IDC_EDIT, WC_EDIT, "", 5, 40, 50, 12, WS_TABSTOP},
     {IDC_LABEL, WC_STATIC, "label", 5, 60, 50, 10, 0},
     {static_cast<int>(0xFFFF), WC_STATIC, "fixed", 60, 60, 50, 10, 0},
     {IDC_UPDATED, WC_BUTTON, "Mode", 5, 75, 50, 10, WS_TABSTOP | BS_CHECKBOX}}};

class CPanelDlg : public CDialog {
 public:
  CPanelDlg() : CDialog(&kPanel) {}
  bool mode = true;
  void OnRun() {}
  // Sets the mark and the text but does not call Enable, so the enabled state of the button is
  // left to the framework.
  void OnUpdateMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(mode ? 1 : 0);
    pCmdUI->SetText(mode ? "Mode on" : "Mode off");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanelDlg, CDialog)
  ON_BN_CLICKED(IDC_HANDLED, OnRun)
  ON_UPDATE_COMMAND_UI(IDC_UPDATED, OnUpdateMode)
END_MESSAGE_MAP()

}  // namespace

// Runs two update passes with opposite modes, so the mark and the text must change from one to the
// next, and only the second may grey controls.
TEST(DialogUpdateUI, ControlsWithoutHandlersAreDisabledWhenAsked) {
  CPanelDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(&kPanel, nullptr));
  HWND h = dlg.m_hWnd;
  // Without the disabling, only the update handler acts.
  dlg.UpdateDialogControls(&dlg, FALSE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_UNHANDLED)));
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_UPDATED), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_UPDATED)), "Mode on");

  dlg.mode = false;
  dlg.UpdateDialogControls(&dlg, TRUE);
  struct Row {
    int id;
    bool enabled;
  };
  const std::vector<Row> rows = {
      {IDC_HANDLED, true},      // a click handler
      {IDC_UNHANDLED, false},   // nothing takes its click
      {IDC_AUTO_CHECK, true},   // checks itself
      {IDC_EDIT, false},        // no handler: the framework greys it as well
      {IDC_LABEL, false},
      {static_cast<int>(0xFFFF), true},  // statics without an id are left alone
      {IDC_UPDATED, false},     // its update handler never enables it, and no command takes its click
  };
  // The id is added to the message because a failure in this loop would not show which control was
  // wrong.
  for (const Row& r : rows) EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, r.id)) != FALSE, r.enabled) << r.id;
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_UPDATED), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_UPDATED)), "Mode off");
  // A null target changes nothing.
  EnableWindow(GetDlgItem(h, IDC_UNHANDLED), TRUE);
  dlg.UpdateDialogControls(nullptr, TRUE);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_UNHANDLED)));
  dlg.DestroyWindow();
}

// ---- accelerators --------------------------------------------------------------------------------
namespace {

constexpr UINT IDR_KEYS = 3200;
// The four commands cover different cases. Save and Play have a menu item and a handler, None has
// an item but no handler, and Outside has a handler but no item.
constexpr UINT ID_KEY_SAVE = 33001, ID_KEY_PLAY = 33002, ID_KEY_NONE = 33003, ID_KEY_OUTSIDE = 33004;

const ui::MenuTemplate kKeyMenu{IDR_KEYS,
                                {{0, "&File", 0,
                                  {{ID_KEY_SAVE, "&Save\tCtrl+S"},
                                   {ID_KEY_PLAY, "&Play\tF5"},
                                   {ID_KEY_NONE, "&Nothing\tCtrl+N"}}}}};
// The modifiers must match exactly, so S without Ctrl finds no entry. The casts are needed because
// the command field is 16 bits wide; 33004 still fits.
ACCEL kKeys[] = {{FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_KEY_SAVE)},
                 {FVIRTKEY, VK_F5, static_cast<WORD>(ID_KEY_PLAY)},
                 {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_KEY_NONE)},
                 {FVIRTKEY | FSHIFT, 'H', static_cast<WORD>(ID_KEY_OUTSIDE)}};

// Kept outside the frame, which deletes itself, so the log can still be read whatever happens to
// the frame object. The test clears it first because it lasts for the whole run.
std::vector<std::string>& key_calls() {
  static std::vector<std::string> c;
  return c;
}

class CKeyFrame : public CFrameWnd {
 public:
  void OnSave() { key_calls().push_back("save"); }
  void OnPlay() { key_calls().push_back("play"); }
  void OnOutside() { key_calls().push_back("outside"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyFrame, CFrameWnd)
  ON_COMMAND(ID_KEY_SAVE, OnSave)
  ON_COMMAND(ID_KEY_PLAY, OnPlay)
  ON_COMMAND(ID_KEY_OUTSIDE, OnOutside)
END_MESSAGE_MAP()

}  // namespace

TEST(FrameAccelerators, KeysBecomeCommandsRoutedLikeMenuChoices) {
  // Guards the registration, so running the test again in the same process does not register the
  // menu and the keys twice.
  static bool registered = false;
  if (!registered) {
    registered = true;
    ui::register_menu(AfxGetResourceHandle(), &kKeyMenu);
    ui::register_accelerators(AfxGetResourceHandle(), IDR_KEYS, kKeys, std::size(kKeys));
  }
  key_calls().clear();
  auto* frame = new CKeyFrame;  // frames delete themselves
  ASSERT_TRUE(frame->Create(nullptr, "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                            MAKEINTRESOURCE(IDR_KEYS)));
  ASSERT_NE(::GetMenu(frame->m_hWnd), nullptr);  // the creation menu is the menu bar
  ASSERT_TRUE(frame->LoadAccelTable(IDR_KEYS));
  EXPECT_FALSE(frame->LoadAccelTable(IDR_KEYS));  // one table per frame
  // The simulated keys go to the window with the focus, so the frame must have it before the first
  // one.
  frame->SetFocus();

  // A stale grey state from earlier does not swallow a command that has a handler now.
  ::EnableMenuItem(::GetMenu(frame->m_hWnd), ID_KEY_PLAY, MF_BYCOMMAND | MF_GRAYED);
  // The second argument is Shift and the third is Ctrl.
  ui::test::key('S', false, true);
  ui::test::key(VK_F5);
  ui::test::key('N', false, true);  // no handler: greyed by update-UI, swallowed
  ui::test::key('S');                // without Ctrl: no entry
  ui::test::key('H', true);          // a command outside the menu still goes
  // Five keys give three calls, in the order pressed; N and the plain S leave nothing in the log.
  EXPECT_EQ(key_calls(), (std::vector<std::string>{"save", "play", "outside"}));
  // The key press itself ran the update for this item, so its grey state can now be read from the
  // menu.
  EXPECT_TRUE(::GetMenuState(::GetMenu(frame->m_hWnd), ID_KEY_NONE, MF_BYCOMMAND) & MF_GRAYED);

  frame->DestroyWindow();
}

// ---- common dialogs --------------------------------------------------------------------------------
namespace {
constexpr UINT IDD_COLOR_TEMPLATE = 3274;
// The edits carry the ids that CColorDialog defines for its channels, which is how it finds them
// in a template that is not its own.
const ui::DialogTemplate kColorTemplate{
    IDD_COLOR_TEMPLATE, "Colour", "Tahoma", 9, 0, 0, 200, 100, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0,
    {{CColorDialog::kRedEdit, WC_EDIT, "", 5, 5, 30, 12, WS_TABSTOP},
     {CColorDialog::kGreenEdit, WC_EDIT, "", 40, 5, 30, 12, WS_TABSTOP},
     {CColorDialog::kBlueEdit, WC_EDIT, "", 75, 5, 30, 12, WS_TABSTOP},
     {IDOK, WC_BUTTON, "OK", 100, 80, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
     {IDCANCEL, WC_BUTTON, "Cancel", 150, 80, 40, 14, WS_TABSTOP}}};
}  // namespace

// Each queued answer is used up by one dialog, so it has to be queued just before the call it is
// meant for.
TEST(CommonDialogClasses, ColourFontAndFolderTakeTheScriptedAnswers) {
  uihost::ScopedScript script;
  CColorDialog colour(RGB(1, 2, 3), CC_FULLOPEN);
  uihost::answer_color_dialog(RGB(200, 10, 20));
  ASSERT_EQ(colour.DoModal(), IDOK);
  EXPECT_EQ(colour.GetColor(), RGB(200, 10, 20));
  // The false makes this answer a cancel, so the black colour is not taken and the earlier choice
  // stays.
  uihost::answer_color_dialog(RGB(0, 0, 0), false);
  EXPECT_EQ(colour.DoModal(), IDCANCEL);
  EXPECT_EQ(colour.GetColor(), RGB(200, 10, 20));

  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  CFontDialog font(&lf);
  uihost::answer_font_dialog("Tahoma", 9);
  ASSERT_EQ(font.DoModal(), IDOK);
  EXPECT_EQ(std::string(font.GetFaceName()), "Tahoma");
  // The size is in tenths of a point, so 9 points read as 90.
  EXPECT_EQ(font.GetSize(), 90);

  CFolderPickerDialog folder("/usr");
  uihost::answer_folder_dialog("/tmp");
  ASSERT_EQ(folder.DoModal(), IDOK);
  EXPECT_EQ(std::string(folder.GetFolderPath()), "/tmp");
  // An empty path stands for a cancelled folder dialog.
  uihost::answer_folder_dialog("");
  EXPECT_EQ(folder.DoModal(), IDCANCEL);
  EXPECT_EQ(std::string(AfxBrowseForFolder(nullptr, "Select Folder")), "");  // no answer left: cancelled
  EXPECT_TRUE(uihost::errors().size() <= 1u);
}

TEST(CommonDialogClasses, ColourDialogWithATemplateOfItsOwnRunsAsADialog) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    ui::register_dialog(AfxGetResourceHandle(), &kColorTemplate);
  }
  uihost::ScopedScript script;
  CColorDialog dlg(RGB(10, 20, 30));
  // CC_ENABLETEMPLATE makes DoModal run the template named below instead of taking a colour
  // answer, which is why answer_dialog is queued here.
  dlg.m_cc.Flags |= CC_ENABLETEMPLATE | CC_FULLOPEN;
  dlg.m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOR_TEMPLATE);
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(ui::text_of(GetDlgItem(h, CColorDialog::kGreenEdit)), "20");  // the current colour is shown
    SetDlgItemText(h, CColorDialog::kRedEdit, "300");  // kept within a channel
    SetDlgItemText(h, CColorDialog::kBlueEdit, "");    // empty: the channel stays
    ui::test::press(h, IDOK);
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // Red 300 is cut to 255, green keeps the 20 it was shown with, and the emptied blue keeps its
  // 30.
  EXPECT_EQ(dlg.GetColor(), RGB(255, 20, 30));

  // A named template cannot be found: the dialog fails without running.
  CColorDialog named;
  named.m_cc.Flags |= CC_ENABLETEMPLATE;
  // A text name, unlike the number packed by MAKEINTRESOURCE above.
  named.m_cc.lpTemplateName = "COLORDLG";
  EXPECT_EQ(named.DoModal(), -1);
}
