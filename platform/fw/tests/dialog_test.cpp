// Dialogs: a modal run under the script with data exchange, range checks, bound controls, reflection and modeless pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/fw/control_wrappers.h"
#include "platform/fw/dialog.h"
#include "tests/support/uitest.h"

namespace {

// Runs dialogs from in-memory templates and steers them through a scripted handler. A test queues
// the handler with answer_dialog before DoModal; once the dialog is up, the handler receives its
// window, acts as the user and returns the closing command. DoDataExchange copies members to
// controls at the start and back on OK, where a failed check shows a message box and keeps the
// dialog open. Other tests cover Enter handling, a modeless child page and a property sheet.
constexpr int IDC_NAME = 100, IDC_COUNT = 101, IDC_SPIN = 102, IDC_LOUD = 103, IDC_MONO = 104, IDC_STEREO = 105,
              IDC_QUAD = 106, IDC_RATE = 107, IDC_SWATCH = 108, IDC_GAIN = 109, IDC_LEVEL = 110;

// The order of the controls has meaning. The spin button follows the count edit because
// UDS_AUTOBUDDY takes the control before it as its buddy. WS_GROUP on Mono starts the radio group
// and WS_GROUP on the rate box ends it, so the group is Mono, Stereo and Quad.
const ui::DialogTemplate kImport{
    283, "Import options", "Tahoma", 9, 0, 0, 220, 130, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
    {
        {IDC_NAME, WC_EDIT, "", 10, 10, 80, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_COUNT, WC_EDIT, "", 100, 10, 40, 12, WS_TABSTOP},
        {IDC_SPIN, UPDOWN_CLASS, "", 140, 10, 10, 12, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT},
        {IDC_LOUD, WC_BUTTON, "Loud", 10, 30, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
        {IDC_MONO, WC_BUTTON, "Mono", 10, 45, 60, 10, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
        {IDC_STEREO, WC_BUTTON, "Stereo", 10, 57, 60, 10, BS_AUTORADIOBUTTON},
        {IDC_QUAD, WC_BUTTON, "Quad", 10, 69, 60, 10, BS_AUTORADIOBUTTON},
        {IDC_RATE, WC_COMBOBOX, "", 100, 30, 60, 80, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST},
        {IDC_SWATCH, WC_BUTTON, "", 100, 50, 30, 14, BS_OWNERDRAW},
        {IDC_GAIN, WC_EDIT, "", 100, 70, 40, 12, WS_TABSTOP},
        {IDC_LEVEL, WC_EDIT, "", 150, 70, 40, 12, WS_TABSTOP},
        {IDOK, WC_BUTTON, "OK", 110, 110, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WC_BUTTON, "Cancel", 165, 110, 50, 14, WS_TABSTOP},
    }};

// An owner-drawn button that draws itself and lets the click through to the dialog.
class CSwatchButton : public CButton {
 public:
  int draws = 0;
  int reflected_clicks = 0;
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    if (d && d->CtlID == IDC_SWATCH) ++draws;
  }
  // The reflected handler runs before the parent's. Returning TRUE here would stop the click and
  // OnSwatch would not be called.
  BOOL OnReflectedClick() {
    ++reflected_clicks;
    return FALSE;  // not handled: the parent still gets BN_CLICKED
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchButton, CButton)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CImportDlg : public CDialog {
 public:
  CImportDlg() : CDialog(&kImport) {}

  CString m_name = "wave";
  int m_count = 4;
  BOOL m_loud = FALSE;
  int m_channels = 0;
  int m_rate = 1;
  double m_gain = 1.5;
  UINT m_level = 7;
  CSpinButtonCtrl m_spin;
  CComboBox m_rateBox;
  CSwatchButton m_swatch;
  int swatch_clicks_seen = 0;
  int init_calls = 0;

  // The same code serves both directions, chosen by pDX. Controls are bound first. A range or
  // length check must directly follow the exchange of its own field, because a failure puts the
  // focus back on the control exchanged last.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_SPIN, m_spin);
    DDX_Control(pDX, IDC_RATE, m_rateBox);
    DDX_Control(pDX, IDC_SWATCH, m_swatch);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 8);
    DDX_Check(pDX, IDC_LOUD, m_loud);
    // Takes the first button of the group and exchanges a zero-based index, so Mono is 0 and Quad
    // is 2.
    DDX_Radio(pDX, IDC_MONO, m_channels);
    DDX_CBIndex(pDX, IDC_RATE, m_rate);
    DDX_Text(pDX, IDC_GAIN, m_gain);
    DDV_MinMaxDouble(pDX, m_gain, 0.0, 10.0);
    DDX_Text(pDX, IDC_LEVEL, m_level);
  }

  BOOL OnInitDialog() override {
    ++init_calls;
    // The bound controls exist once the base has exchanged; fill the list first so the index lands.
    // Before the exchange the control has only a temporary CWnd wrapper, so the list is filled through its handle.
    HWND rate = ::GetDlgItem(m_hWnd, IDC_RATE);
    // The index exchanged by the base call selects an existing entry, so the strings must be there
    // first; m_rate 1 then selects "16000".
    for (const char* r : {"8000", "16000", "22050"}) ::SendMessage(rate, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r));
    CDialog::OnInitDialog();
    // Needs the bound m_spin, so it follows the base call. The limits match the 1 to 8 check on
    // m_count.
    m_spin.SetRange32(1, 8);
    return TRUE;
  }

  afx_msg void OnSwatch() { ++swatch_clicks_seen; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CImportDlg, CDialog)
  ON_BN_CLICKED(IDC_SWATCH, OnSwatch)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  // A fixture member, so each test gets a fresh script that ends with it.
  uihost::ScopedScript script;
};

// Follows values both ways: members to controls as the dialog opens, then user input back into the
// members on OK. m_level is left untouched and must return as 7.
TEST_F(DialogTest, ModalRunTypesSelectsAndExchangesOnOK) {
  CImportDlg dlg;
  uihost::answer_dialog([&](HWND h) {
    // The initial exchange has filled the controls from the members.
    EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_NAME)), "wave");
    EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_COUNT)), "4");
    EXPECT_EQ(ui::text_of(GetDlgItem(h, IDC_GAIN)), "1.5");
    EXPECT_EQ(SendDlgItemMessage(h, IDC_RATE, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_MONO), static_cast<UINT>(BST_CHECKED));
    ui::test::retype(GetDlgItem(h, IDC_NAME), "speech");
    ui::test::spin(GetDlgItem(h, IDC_SPIN), 2);  // 4 -> 6 in the buddy edit
    ui::test::click(GetDlgItem(h, IDC_LOUD));
    ui::test::click(GetDlgItem(h, IDC_QUAD));
    ui::test::choose(GetDlgItem(h, IDC_RATE), 2);
    // The spaces around the number are accepted, and the member becomes 2.25.
    ui::test::retype(GetDlgItem(h, IDC_GAIN), " 2.25 ");
    // Forces the button to paint now, so that DrawItem has run before the dialog closes.
    UpdateWindow(GetDlgItem(h, IDC_SWATCH));
    ui::test::click(GetDlgItem(h, IDC_SWATCH));
    return IDOK;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, "speech");
  EXPECT_EQ(dlg.m_count, 6);
  EXPECT_EQ(dlg.m_loud, TRUE);
  EXPECT_EQ(dlg.m_channels, 2);
  EXPECT_EQ(dlg.m_rate, 2);
  EXPECT_DOUBLE_EQ(dlg.m_gain, 2.25);
  EXPECT_EQ(dlg.m_level, 7u);
  EXPECT_EQ(dlg.init_calls, 1);
  // The owner-drawn button drew itself; its click reached it first, then the dialog.
  EXPECT_GT(dlg.m_swatch.draws, 0);
  EXPECT_EQ(dlg.m_swatch.reflected_clicks, 1);
  EXPECT_EQ(dlg.swatch_clicks_seen, 1);
  // The window is gone and the objects let go of it.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_spin.m_hWnd, nullptr);
  EXPECT_TRUE(uihost::errors().empty());
}

// Cancel closes without copying the controls back, so the retyped name is lost.
TEST_F(DialogTest, CancelLeavesTheMembersAlone) {
  CImportDlg dlg;
  uihost::answer_dialog([&](HWND h) {
    ui::test::retype(GetDlgItem(h, IDC_NAME), "other");
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_name, "wave");
}

struct BadInput {
  // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  int control;
  const char* text;
  const char* message;
  bool typed = true;  // false: put in by the program, past the edit's text limit
};

class DialogBadInputTest : public DialogTest, public ::testing::WithParamInterface<BadInput> {};

// A value the exchange refuses shows its message, keeps the dialog open and puts the focus on the control.
TEST_P(DialogBadInputTest, RefusedValueKeepsTheDialogOpen) {
  const BadInput& c = GetParam();
  CImportDlg dlg;
  int focus_after = -1;
  bool still_open = false;
  uihost::answer_dialog([&](HWND h) {
    // The edit's limit of 8 applies to typing, so nine typed characters would be cut and pass the
    // check. Setting the text directly gets past the limit and lets the length check fail.
    if (c.typed) ui::test::retype(GetDlgItem(h, c.control), c.text);
    else SetDlgItemText(h, c.control, c.text);
    ui::test::press(h, IDOK);
    // Read inside the handler, because the window and its focus are gone once DoModal returns.
    still_open = IsWindowVisible(h) != FALSE;
    focus_after = GetDlgCtrlID(GetFocus());
    return IDCANCEL;
  });
  // Answers the message box that the refused value brings up while OK is being processed.
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(focus_after, c.control);
  auto records = uihost::records();
  ASSERT_GE(records.size(), 1u);
  // The message box must be the first thing recorded: the other fields hold valid values, so
  // nothing else complains before it.
  EXPECT_EQ(records.front().kind, uihost::Kind::MessageBox);
  EXPECT_EQ(records.front().text, c.message);
  EXPECT_EQ(records.front().icon, MB_ICONEXCLAMATION);
}

// The cases sit just past what is accepted. "9" is one over the limit of 8 and gets the range
// message, while "99999999999" does not fit in an int and is refused as no integer before the
// range is looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogBadInputTest,
    ::testing::Values(BadInput{"not_a_number", IDC_COUNT, "4x", "Please enter an integer."},
                      BadInput{"empty_number", IDC_COUNT, "", "Please enter an integer."},
                      BadInput{"out_of_range", IDC_COUNT, "9", "Please enter an integer between 1 and 8."},
                      BadInput{"overflow", IDC_COUNT, "99999999999", "Please enter an integer."},
                      BadInput{"negative_unsigned", IDC_LEVEL, "-1", "Please enter a positive integer."},
                      BadInput{"real_garbage", IDC_GAIN, "1.2.3", "Please enter a number."},
                      BadInput{"real_range", IDC_GAIN, "11", "Please enter a number between 0 and 10."},
                      BadInput{"too_long", IDC_NAME, "123456789", "Please enter no more than 8 characters.", false}),
    [](const ::testing::TestParamInfo<BadInput>& i) { return std::string(i.param.name); });

// The length check also sets the edit's limit while loading, so the ninth character is dropped and
// OK succeeds with "12345678".
TEST_F(DialogTest, TextLimitFromTheLengthCheckStopsTyping) {
  CImportDlg dlg;
  uihost::answer_dialog([&](HWND h) {
    ui::test::retype(GetDlgItem(h, IDC_NAME), "123456789");
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, "12345678");
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow) {
  // No template with this id is registered by these tests, so DoModal returns -1 and the script
  // records nothing.
  CDialog dlg(4711u);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_TRUE(uihost::records().empty());
}

// Enter reaches the dialog as IDOK unless a PreTranslateMessage up from the focus takes it.
class CSwallowDlg : public CImportDlg {
 public:
  bool swallow = true;
  int enters = 0;
  // Returning TRUE ends the handling of the message, so the dialog's own key handling does not see
  // it. Other messages, and Enter once swallow is off, go on to the base.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (swallow && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
      ++enters;
      return TRUE;
    }
    return CImportDlg::PreTranslateMessage(pMsg);
  }
};

TEST_F(DialogTest, PreTranslateTakesEnterBeforeTheDialogKeys) {
  CSwallowDlg dlg;
  bool open_after_enter = false;
  uihost::answer_dialog([&](HWND h) {
    SetFocus(GetDlgItem(h, IDC_NAME));
    ui::test::key(VK_RETURN);
    open_after_enter = IsWindowVisible(h) != FALSE;
    dlg.swallow = false;
    ui::test::key(VK_RETURN);  // now the default button
    // The second Enter has already pressed OK, so the IDOK that DoModal returns comes from the key
    // and not from this 0.
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(open_after_enter);
  EXPECT_EQ(dlg.enters, 1);
}

// A modeless child page inside another window: made from its template, exchanging on demand.
const ui::DialogTemplate kPage{170, "", "MS Shell Dlg", 8, 0, 0, 120, 60, WS_CHILD | DS_CONTROL, 0,
                               {{IDC_NAME, WC_EDIT, "", 5, 5, 80, 12, WS_TABSTOP}}};

class CPageDlg : public CDialog {
 public:
  CPageDlg() : CDialog(&kPage) {}
  CString m_text = "first";
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_text); }
};

// Here the exchange is driven by hand: creation fills the edit with "first", and UpdateData(TRUE)
// copies "second" back into the member.
TEST_F(DialogTest, ModelessChildPageExchangesBothWays) {
  HWND host = ui::create_window(WC_DIALOG, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
  ASSERT_NE(host, nullptr);
  CWnd hostWnd;
  ASSERT_TRUE(hostWnd.Attach(host));
  {
    // The inner scope destroys the page before its host, while the parent window still exists.
    CPageDlg page;
    ASSERT_TRUE(page.CreateIndirect(&kPage, &hostWnd));
    EXPECT_EQ(::GetParent(page.m_hWnd), host);
    EXPECT_EQ(ui::text_of(page.GetDlgItem(IDC_NAME)->m_hWnd), "first");
    page.SetDlgItemText(IDC_NAME, "second");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_EQ(page.m_text, "second");
    HWND pageWnd = page.m_hWnd;
    EXPECT_TRUE(IsWindow(pageWnd));
    // The object's end takes its window with it.
  }
  hostWnd.DestroyWindow();
}

}  // namespace

namespace {

// The two pages use different controls and sizes, so the sheet has to handle pages of 120 by 60
// and 140 by 80 units.
const ui::DialogTemplate kPageA{2001, "First", "MS Shell Dlg", 8, 0, 0, 120, 60, WS_CHILD | DS_CONTROL, 0,
                                {{IDC_NAME, WC_EDIT, "", 5, 5, 80, 12, WS_TABSTOP}}};
const ui::DialogTemplate kPageB{2002, "Second", "MS Shell Dlg", 8, 0, 0, 140, 80, WS_CHILD | DS_CONTROL, 0,
                                {{IDC_COUNT, WC_EDIT, "", 5, 5, 40, 12, WS_TABSTOP}}};

class CNamePage : public CPropertyPage {
 public:
  CNamePage() : CPropertyPage(&kPageA) {}
  CString m_name = "a";
  int applied = 0;
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, m_name); }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
};

class CCountPage : public CPropertyPage {
 public:
  CCountPage() : CPropertyPage(&kPageB) {}
  int m_count = 3;
  void DoDataExchange(CDataExchange* pDX) override {
    // Unlike the import dialog the upper limit is 9 here, so 12 is refused and 5 accepted.
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 9);
  }
};

// Both page objects live on the stack and must outlive DoModal, since the sheet works with their
// addresses.
TEST_F(DialogTest, PropertySheetShowsPagesOneAtATimeAndAppliesThemOnOK) {
  CPropertySheet sheet("Options");
  CNamePage a;
  CCountPage b;
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  bool refused_switch = false;
  uihost::answer_dialog([&](HWND h) {
    EXPECT_EQ(ui::text_of(h), "Options");
    EXPECT_NE(a.m_hWnd, nullptr);
    EXPECT_EQ(b.m_hWnd, nullptr);  // made when first shown
    ui::test::retype(a.GetDlgItem(IDC_NAME)->m_hWnd, "named");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_FALSE(a.IsWindowVisible());
    ui::test::retype(b.GetDlgItem(IDC_COUNT)->m_hWnd, "12");
    // Leaving a page runs its exchange first. The failure shows a message box, for which an answer
    // is queued below before DoModal starts.
    refused_switch = !sheet.SetActivePage(0);  // 12 is out of range: the page stays
    // The bad value has to be replaced before OK, which would otherwise fail on the same check.
    ui::test::retype(b.GetDlgItem(IDC_COUNT)->m_hWnd, "5");
    a.SetModified();
    EXPECT_TRUE(sheet.IsApplyEnabled());
    return IDOK;
  });
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(refused_switch);
  EXPECT_EQ(a.m_name, "named");
  EXPECT_EQ(b.m_count, 5);
  // OK applies page a once, although page b is the one showing.
  EXPECT_EQ(a.applied, 1);
  EXPECT_EQ(a.m_hWnd, nullptr);
}

}  // namespace
