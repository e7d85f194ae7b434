// The pin page base on a page of its own that shows every base control, over real chips.
#include "wizard/pages/pin_page_base.h"

#include <gtest/gtest.h>

#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "project/build_option_templates.h"
#include "project/kestrul_extend_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// The template is built once, on the first call, and kept in a function static, so the address
// TestPage hands to its base stays valid for the whole run.
const ui::DialogTemplate& TestTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.id = 3010;
    d.caption = "";
    d.point_size = 10;
    d.cx = 240;
    d.cy = 280;
    d.style = WS_CHILD | DS_CONTROL;
    AddPinPageBaseControls(d);
    for (ui::DialogItem& item : d.items) item.hidden = false;
    return d;
  }();
  return t;
}

// A concrete page for the tests: the overrides fill in or count what the base calls, and the
// helpers read and drive the real combo boxes, so a test goes through the same message handling as
// a user's choice.
class TestPage : public C_TFWPinSelPropertyPageBase {
 public:
  explicit TestPage(HWND parent) : C_TFWPinSelPropertyPageBase(&TestTemplate(), parent) {}
  int Apply() override { return 1; }
  void ApplyPinChange() override { ++applies; }
  // Unlike ApplyPinChange, which only counts, this goes on to the base version, because the tests
  // check the pins that a real allocation produces.
  void UpdatePinAllocation() override {
    ++allocations;
    C_TFWPinSelPropertyPageBase::UpdatePinAllocation();
  }
  // The cast is unchecked and the pointer is dereferenced at once, so id must belong to a combo
  // box that is present on the page.
  CComboBox& Combo(int id) { return *static_cast<CComboBox*>(GetDlgItem(id)); }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> out;
    CComboBox& c = Combo(id);
    for (int i = 0; i < c.GetCount(); ++i) {
      CString text;
      c.GetLBText(i, text);
      out.emplace_back(text.GetString());
    }
    return out;
  }
  std::string Selected(int id) {
    CComboBox& c = Combo(id);
    if (c.GetCurSel() < 0) return "";
    CString text;
    c.GetLBText(c.GetCurSel(), text);
    return text.GetString();
  }
  // SetCurSel does not notify the parent, so the CBN_SELCHANGE a user would cause is sent by hand.
  // SendMessage returns after the page has handled it, so results can be checked right away. A
  // text that is not in the list gives -1, which clears the selection, and the notice still goes
  // out.
  void Choose(int id, const char* text) {
    CComboBox& c = Combo(id);
    c.SetCurSel(c.FindStringExact(-1, text));
    SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c.m_hWnd));
  }
  // The page's own working copy of the settings, separate from Host() and Wizard(). QueryPart
  // hands back an untyped pointer, so the cast must match the part asked for.
  I_KestrulInfoMgr2* Own() {
    void* p = nullptr;
    GetModuleStatInfo()->QueryPart(kPartKestrulInfo, &p);
    return static_cast<I_KestrulInfoMgr2*>(p);
  }
  using C_TFWPinSelPropertyPageBase::m_pins;
  int applies = 0, allocations = 0;
};

// Keeps the change notices the page passes on.
class NoticeParent : public CWnd {
 public:
  struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Notices are stored in order of arrival, which the RAM summary test relies on, and then still
  // go through the normal window handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPageNoticeMessage) notes.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Note> notes;
};

// Three sets of settings are in play: the host's, the wizard's and the page's own. A test fills
// Host() first and then calls Open(), because the page picks up its starting values while it is
// being set up.
class PinPageBase : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.SetExtendInfoAgent(&m_hostExt);
    m_wizard.SetExtendInfoAgent(&m_wizardExt);
    ASSERT_TRUE(m_window.CreateEx(0, nullptr, "Wizard", WS_POPUP | WS_VISIBLE, 0, 0, 480, 560, nullptr, nullptr));
  }
  // The page goes before its parent window, and the chip is released last because the page was
  // given a pointer to it. m_chip is still null if a test never called Open().
  void TearDown() override {
    m_page.reset();
    m_window.DestroyWindow();
    if (m_chip) m_chip->Release();
  }
  I_KestrulInfoMgr2* Host() { return &m_host.KestrulInfo(); }
  I_KestrulInfoMgr2* Wizard() { return &m_wizard.KestrulInfo(); }
  // Call this once per test: a second call would overwrite m_chip, and TearDown releases only the
  // one it finds there. The checks are EXPECT because gtest's ASSERT macros need a function that
  // returns void. Initialize has to come before CreatePage.
  TestPage& Open(const char* chip, int useDefaults = 0, int readOnly = 0) {
    m_chip = m_loader.GetService()->GetChip(chip);
    EXPECT_NE(m_chip, nullptr) << chip;
    m_page = std::make_unique<TestPage>(m_window.m_hWnd);
    EXPECT_EQ(m_page->Initialize(chip, &m_registerMap, &m_wizard, m_chip, &m_host, useDefaults, readOnly), 1);
    EXPECT_TRUE(m_page->CreatePage());
    m_page->ShowWindow(SW_SHOW);
    msg::pump_messages();
    return *m_page;
  }

  uihost::ScopedScript m_script;
  C_ChipInfoLoader m_loader;
  I_ChipObject* m_chip = nullptr;
  std::map<std::string, int> m_registerMap{{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP2", 0x00020012},
                                           {"BP3", 0x00030013}};
  C_ModuleStatInfoMgr m_host, m_wizard;
  C_KestrulExtendInfoMgr m_hostExt, m_wizardExt;
  NoticeParent m_window;
  std::unique_ptr<TestPage> m_page;
};

TEST_F(PinPageBase, TheChainOffersWhatTheCheckerLeaves) {
  Host()->SetDirectTriggerNum(2);
  Host()->SetOutputPinNum(1);
  TestPage& p = Open("K720R224");
  EXPECT_EQ(p.Selected(IDC_PINPAGE_TRIGGER), "2");
  EXPECT_EQ(p.Selected(IDC_PINPAGE_OUTPUT), "1");
  const size_t outputsBefore = p.Items(IDC_PINPAGE_OUTPUT).size();
  // More triggers leave fewer pins to the later combos, never more.
  const std::vector<std::string> triggers = p.Items(IDC_PINPAGE_TRIGGER);
  ASSERT_FALSE(triggers.empty());
  EXPECT_EQ(triggers.front(), "0");
  // The list starts at 0 and its last entry is taken as the largest count, so this is the choice
  // that presses hardest on the later combos.
  p.Choose(IDC_PINPAGE_TRIGGER, triggers.back().c_str());
  EXPECT_EQ(p.Selected(IDC_PINPAGE_TRIGGER), triggers.back());
  // Less or equal, not strictly less: the output list need not shrink if enough pins are left
  // over.
  EXPECT_LE(p.Items(IDC_PINPAGE_OUTPUT).size(), outputsBefore);
  EXPECT_EQ(p.Own()->GetDirectTriggerNum(), std::stoi(triggers.back()));
  EXPECT_GT(p.applies, 0);
  // The wizard got the host's settings once, on the first set-up.
  EXPECT_EQ(Wizard()->GetDirectTriggerNum(), 2);
}

TEST_F(PinPageBase, ANegativeEventCountIsARangeErrorAndStopsTheStore) {
  TestPage& p = Open("K720R224");
  const int events = p.Own()->GetEventNum();
  // Drops whatever was recorded while the page opened, so that the single record expected below
  // can only come from the store.
  uihost::reset();
  ::SetDlgItemText(p.m_hWnd, IDC_PINPAGE_EVENT, "-5");
  C_ModuleStatInfoMgr target;
  EXPECT_EQ(p.StoreToProjectInfo(&target), 0);
  const auto records = uihost::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].caption, "Invalid Value");
  // The text is compared only up to the upper limit, which this test does not fix.
  EXPECT_NE(records[0].text.find("'# of Events' must be in range between 0 to "), std::string::npos);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(p.m_hWnd, IDC_PINPAGE_EVENT));
  // The count read before the edit must still be there: a rejected value does not reach the page's
  // own settings.
  EXPECT_EQ(p.Own()->GetEventNum(), events);
}

TEST_F(PinPageBase, DefaultsTakeTheLastAudioOutputAndFortyMilliseconds) {
  Host()->SetDirectTriggerNum(3);
  TestPage& p = Open("K720R224", 1);
  // The host asks for 3 triggers, but with useDefaults set to 1 the page starts from 0 instead.
  EXPECT_EQ(p.Selected(IDC_PINPAGE_TRIGGER), "0");
  const std::vector<std::string> outputs = p.Items(IDC_PINPAGE_AUDIO_OUTPUT);
  if (!outputs.empty()) { EXPECT_EQ(p.Selected(IDC_PINPAGE_AUDIO_OUTPUT), outputs.back()); }
  if (!p.Items(IDC_PINPAGE_TRIGGER_DEBOUNCE).empty()) {
    int value = 0;
    const char* text = p.Own()->GetDirectTriggerDebounceTime(0, &value);
    ASSERT_NE(text, nullptr);
    const std::vector<std::string> choices = p.Items(IDC_PINPAGE_TRIGGER_DEBOUNCE);
    const bool has40 = std::find(choices.begin(), choices.end(), "40ms") != choices.end();
    // 40ms wins wherever it is offered; otherwise the first choice is expected. A list of 20ms and
    // 30ms, for example, would have to give 20ms.
    EXPECT_EQ(std::string(text), has40 ? "40ms" : choices.front());
  }
}

// Two inputs by two outputs make four keys, and there are two triggers, yet each debounce list
// holds a single entry: index 0 answers and index 1 gives null.
TEST_F(PinPageBase, OnlyTheCombosHoldOneDebounceEntryEach) {
  Host()->SetKeyMatrixInputPinNum(2);
  Host()->SetKeyMatrixOutputPinNum(2);
  Host()->SetDirectTriggerNum(2);
  TestPage& p = Open("K720R224");
  C_ModuleStatInfoMgr target;
  ASSERT_EQ(p.StoreToProjectInfo(&target), 1);
  int value = 0;
  EXPECT_NE(target.KestrulInfo().GetKeyMatrixDebounceTime(0, &value), nullptr);
  EXPECT_EQ(target.KestrulInfo().GetKeyMatrixDebounceTime(1, &value), nullptr);
  EXPECT_NE(target.KestrulInfo().GetDirectTriggerDebounceTime(0, &value), nullptr);
  EXPECT_EQ(target.KestrulInfo().GetDirectTriggerDebounceTime(1, &value), nullptr);
  EXPECT_EQ(target.KestrulInfo().GetUserFunctionCallLevel(), 0);
}

TEST_F(PinPageBase, TheRamSummaryReachesTheHostWindow) {
  TestPage& p = Open("K720R224");
  m_window.notes.clear();
  // The arguments are told apart by their values: 40 is shown as the total, 30 as Kestrul and 4 as
  // LMT, while 10 appears in neither the text nor the notices.
  p.ShowRamSummary(10, 40, 30, 4);
  char text[200] = "";
  ::GetDlgItemText(p.m_hWnd, IDC_PINPAGE_RAM, text, sizeof text);
  EXPECT_STREQ(text, "Kestrul RAM: 30\nLMT RAM: 4\nTotal RAM: 40");
  msg::pump_messages();
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  for (const auto& n : m_window.notes)
    if (n.message == kPageNoticeMessage) notices.emplace_back(n.wParam, n.lParam);
  // Exactly two notices, in this order: wParam 2 carries the Kestrul figure and wParam 3 the LMT
  // figure.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], (std::pair<WPARAM, LPARAM>{2, 30}));
  EXPECT_EQ(notices[1], (std::pair<WPARAM, LPARAM>{3, 4}));
}

TEST_F(PinPageBase, ReadOnlyDisablesTheControls) {
  TestPage& p = Open("K720R224", 0, 1);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.m_hWnd, IDC_PINPAGE_TRIGGER)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(p.m_hWnd, IDC_PINPAGE_EVENT)));
  // The optional functions stay readable: disabled, with both scroll bars shown.
  HWND functions = ::GetDlgItem(p.m_hWnd, IDC_PINPAGE_OPTIONAL_FUNCTIONS);
  EXPECT_FALSE(::IsWindowEnabled(functions));
  const LONG_PTR style = ::GetWindowLongPtr(functions, GWL_STYLE);
  // Masking with both bits and comparing with both means that one scroll bar alone is not enough.
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
}

TEST_F(PinPageBase, PinAssignmentsUsePortIndexesAndZeroForUnknownPorts) {
  Host()->SetKeyMatrixInputPinNum(2);
  Host()->SetKeyMatrixOutputPinNum(1);
  Host()->SetDirectTriggerNum(1);
  Host()->SetOutputPinNum(1);
  TestPage& p = Open("K720R224");
  C_ModuleStatInfoMgr& own = *p.GetModuleStatInfo();
  ASSERT_EQ(p.BuildPinAssignments(&own, 0), 1);
  EXPECT_EQ(own.KestrulInfo().GetKeyMatrixInputPinNum(), 2);
  EXPECT_EQ(own.KestrulInfo().GetKeyMatrixOutputPinNum(), 1);
  int key = 0, ports = 0, bits = 0;
  // Keys are looked up from index 0 but numbered from 1, so index 1 is key 2. Each value packs two
  // pins, the output in the high half and the input in the low half. Key 2 sits on the second
  // input, hence bit 1 in the low half.
  ASSERT_TRUE(own.KestrulInfo().GetUserDefinedKeyMatrixInfo(1, &key, &ports, &bits));
  EXPECT_EQ(key, 2);
  // Inputs on BP0, outputs on BP1 on this chip.
  EXPECT_EQ(ports >> 16, 1);
  EXPECT_EQ(bits & 0xFFFF, 1);
  int port = -1, bit = -1;
  ASSERT_TRUE(own.KestrulInfo().GetUserDefinedOutputPinInfo(0, &port, &bit));
  // The page was given this map's address, so removing an entry now makes BP1 unknown to the next
  // build. The output half falls back to 0, and with the input on BP0 the whole packed value
  // becomes 0.
  m_registerMap.erase("BP1");
  ASSERT_EQ(p.BuildPinAssignments(&own, 0), 1);
  own.KestrulInfo().GetUserDefinedKeyMatrixInfo(0, &key, &ports, &bits);
  EXPECT_EQ(ports, 0);
  EXPECT_EQ(own.KestrulInfo().GetUserDefinedADCPinInfo(0, &port, &bit), 0);
}

TEST_F(PinPageBase, CapturedAsSetUp) {
  Host()->SetKeyMatrixInputPinNum(2);
  Host()->SetKeyMatrixOutputPinNum(2);
  Host()->SetDirectTriggerNum(1);
  Host()->SetOutputPinNum(2);
  TestPage& p = Open("K720R224");
  // A fixed size that fills the parent window keeps the picture independent of the template's own
  // measurements.
  p.MoveWindow(0, 0, 480, 560, TRUE);
  msg::pump_messages();
  pagetest::ExpectGolden(p.m_hWnd, "pin_page_base.png");
}

}  // namespace

namespace {

TEST_F(PinPageBase, TheUsersEarlierTriggerPinStaysOverTheAllocation) {
  Host()->SetDirectTriggerNum(1);
  // The two lists run in parallel: entry 0 of each together describes the first trigger's pin.
  // They have to be stored before Open(), when the page takes over the host's settings.
  C_CUElementList<unsigned long> ports, bits;
  ports.Add(0);  // BP0.3: BP0 is the chip's input port
  bits.Add(3);
  Host()->SetUserDefinedDirectTriggerInfo(&ports, &bits);
  TestPage& p = Open("K720R224");
  int port = -1, bit = -1;
  ASSERT_TRUE(p.Own()->GetUserDefinedDirectTriggerInfo(0, &port, &bit));
  EXPECT_EQ(port, 0);
  EXPECT_EQ(bit, 3);
  // The test stores only the lists, never this flag, and still expects it to be 1 in the page's
  // settings.
  EXPECT_EQ(p.Own()->GetUserDefinedPinInfo(), 1);
}

}  // namespace
