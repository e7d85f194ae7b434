// The breakpoint list dialog driven as a user does, through the plain control object in-process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "bpctrl/bp_dialog_templates.h"
#include "bpctrl/dbg_info_bp_dlg_ctrl.h"
#include "bpctrl/sentrel_module.h"
#include "outside/svide/host_debugger.h"
#include "platform/com/pointer_handles.h"
#include "platform/ui/capture.h"
#include "platform/ui/listview.h"
#include "platform/ui/tabctrl.h"
#include "tests/support/golden.h"
#include "tests/support/uitest.h"

namespace {

// Drives the breakpoint list dialog inside the test process. A script queued with
// uihost::answer_dialog runs once DoModal has opened the dialog, works its controls through the
// small window helpers, and returns the value that ends the modal call. The fixture tests share
// one control, one host table and one evaluator, and must call Initial before DoModal; Run does
// both. Edits land in the dialog's working table, so the tests compare rows, working entries and
// the table the control gives back. The last tests cover hexadecimal parsing and the same dialog
// reached through the class factory and 32-bit handles.
std::string Golden(const std::string& name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/bpctrl/tests/testdata/" + name;
}

void ExpectMatchesGolden(HWND window, const std::string& name) {
  testsupport::ExpectGoldenWindow(window, Golden(name));
}

HWND List(HWND dlg) { return GetDlgItem(dlg, IDC_BP_LIST); }
int Rows(HWND dlg) { return static_cast<int>(SendMessage(List(dlg), LVM_GETITEMCOUNT, 0, 0)); }

// Reads the first column only. The buffer length sent along includes the terminator, so a row text
// over 299 characters would come back cut.
std::string RowText(HWND dlg, int row) {
  char text[300] = {};
  LVITEM item{};
  item.iSubItem = 0;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessage(List(dlg), LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

UINT RowState(HWND dlg, int row, UINT mask) {
  return static_cast<UINT>(SendMessage(List(dlg), LVM_GETITEMSTATE, static_cast<WPARAM>(row), mask));
}
// The state image index sits in bits 12 to 15 of the item state. With check boxes, index 1 is
// unchecked and 2 is checked, so 0x2000 >> 12 == 2 means checked.
bool RowChecked(HWND dlg, int row) { return (RowState(dlg, row, LVIS_STATEIMAGEMASK) >> 12) == 2; }
bool RowSelected(HWND dlg, int row) { return RowState(dlg, row, LVIS_SELECTED) != 0; }

RECT RowRect(HWND dlg, int row) {
  RECT r{};
  // LVM_GETITEMRECT reads from left which rectangle is wanted and then overwrites it with the
  // result, so this must be set before the message is sent.
  r.left = LVIR_BOUNDS;
  SendMessage(List(dlg), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  return r;
}
// Aims 60 pixels in from the row's left edge, clear of the check box that ClickCheckBox hits at 6,
// so the row is selected without being toggled.
void ClickRow(HWND dlg, int row) {
  RECT r = RowRect(dlg, row);
  ui::test::click_at(List(dlg), POINT{r.left + 60, (r.top + r.bottom) / 2});
}
void ClickCheckBox(HWND dlg, int row) {
  RECT r = RowRect(dlg, row);
  ui::test::click_at(List(dlg), POINT{r.left + 6, (r.top + r.bottom) / 2});
}
// A mouse click is used because TCM_SETCURSEL sends no TCN_SELCHANGE, and the dialog would not
// hear of the change.
void ClickTab(HWND dlg, int tab) {
  HWND tabs = GetDlgItem(dlg, IDC_BP_TAB);
  RECT r{};
  SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
  ui::test::click_at(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The page shown (source line or address) and one of its controls.
HWND Page(HWND dlg, UINT templateId) {
  // Looks through the direct children for the one built from the given template; the result is
  // null when there is none.
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (const ui::DialogTemplate* t = ui::template_of(c); t && t->id == templateId) return c;
  return nullptr;
}
// Both pages use some of the same control ids, IDC_BP_CONDITION for one, so the lookup has to
// start from the page and not from the dialog.
HWND SourceItem(HWND dlg, int id) { return GetDlgItem(Page(dlg, 208), id); }
HWND AddressItem(HWND dlg, int id) { return GetDlgItem(Page(dlg, 209), id); }

class BreakPointDialog : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the control goes while the host table and
  // evaluator it was given still exist. A test that deletes the control itself must set ctrl to
  // null, which makes this delete do nothing.
  void TearDown() override { delete ctrl; }
  // Runs DoModal with the act as the list dialog's script step; the act's answer ends it.
  HRESULT Run(std::function<int(HWND)> act) {
    ctrl->Initial(&host, &evaluator);
    // Queued before DoModal, which does not return until the script has ended the dialog.
    uihost::answer_dialog([act](HWND h) { return act(h); });
    HRESULT hr = ctrl->DoModal();
    // Turns problems noted by the scripted UI into test failures. Tests that call DoModal directly
    // do not pass through here and have to look at uihost::errors() themselves.
    for (const std::string& e : uihost::errors()) ADD_FAILURE() << e;
    return hr;
  }
  C_DBGInfoLogicBreakPointTable& Working() { return ctrl->Dialog().WorkingTable(); }
  // Counts other owners' entries too, which have no row, while Rows counts the pending row, which
  // has no entry. Equal numbers therefore need not mean equal contents: one own entry, one foreign
  // entry and the pending row give 2 for both.
  int WorkingCount() {
    int n = 0;
    Working().GetCount(&n);
    return n;
  }

  uihost::ScopedScript script;
  C_HostBreakPointTable host;
  C_HostEvaluator evaluator;
  C_DBGInfoBPDlgCtrl3* ctrl = new C_DBGInfoBPDlgCtrl3;
};

TEST_F(BreakPointDialog, EmptyTableShowsOneSelectedEmptyRowOnTheSourceLineTabAndCancelKeepsThePointer) {
  HRESULT hr = Run([](HWND h) {
    EXPECT_EQ(ui::text_of(h), "Breakpoint Dialog");
    // The single row is the pending one, from which a new breakpoint is made. It has no working
    // entry and, lacking a location, no text.
    EXPECT_EQ(Rows(h), 1);
    EXPECT_EQ(RowText(h, 0), "");
    EXPECT_TRUE(RowSelected(h, 0));
    EXPECT_TRUE(RowChecked(h, 0));
    EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(h, IDC_BP_TAB)), 0);
    EXPECT_TRUE(IsWindowVisible(Page(h, 208)));
    EXPECT_FALSE(IsWindowVisible(Page(h, 209)));
    EXPECT_EQ(ui::text_of(SourceItem(h, IDC_BP_LINE)), "1");
    // The pending row is not a breakpoint yet, so there is no condition to edit.
    EXPECT_FALSE(IsWindowEnabled(SourceItem(h, IDC_BP_CONDITION)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_BP_NEW)));
    ExpectMatchesGolden(h, "bp_dialog_empty.png");
    return IDCANCEL;
  });
  // S_FALSE is a success code, so SUCCEEDED() cannot tell Cancel from OK; compare with S_OK.
  EXPECT_EQ(hr, S_FALSE);
  I_DBGInfoBreakPointTable* held = nullptr;
  ctrl->GetBreakPointTable(&held);
  EXPECT_EQ(held, static_cast<I_DBGInfoBreakPointTable*>(&host));
  EXPECT_EQ(GetModuleEvaluator(), &evaluator);
}

TEST_F(BreakPointDialog, OffsetOneAOnTheAddressTabAddsABreakPointAndOkHandsBackADeepCopy) {
  host.Append(C_HostBreakPoint::Source("C:\\work\\main.asm", 12));
  HRESULT hr = Run([](HWND h) {
    ClickTab(h, 1);
    EXPECT_TRUE(IsWindowVisible(Page(h, 209)));
    EXPECT_EQ(ui::text_of(AddressItem(h, IDC_BP_BANK)), "0");
    EXPECT_EQ(ui::text_of(AddressItem(h, IDC_BP_OFFSET)), "");
    // The entry appears while typing, without any button. "1A" is read as hexadecimal, 0x1a, and
    // the bank is the 0 shown in the other edit. The three rows are the host's entry, the new one
    // and the pending row, which stays last.
    ui::test::type(AddressItem(h, IDC_BP_OFFSET), "1A");
    EXPECT_EQ(Rows(h), 3);
    EXPECT_EQ(RowText(h, 0), "at, {main.asm, 12} ");
    EXPECT_EQ(RowText(h, 1), "at, {0x0 : 0x1a} ");
    EXPECT_EQ(RowText(h, 2), "");
    EXPECT_TRUE(IsWindowEnabled(AddressItem(h, IDC_BP_CONDITION)));
    ExpectMatchesGolden(h, "bp_dialog_address.png");
    return IDOK;
  });
  EXPECT_EQ(hr, S_OK);
  I_DBGInfoBreakPointTable* held = nullptr;
  ctrl->GetBreakPointTable(&held);
  // After OK the control holds the dialog's working table in place of the one handed to Initial.
  ASSERT_EQ(held, Working().AsTable());
  ASSERT_EQ(WorkingCount(), 2);
  // The first entry is another object than the host's, and the host table still has one entry
  // below. The host sees the edits only once it copies them back.
  EXPECT_NE(static_cast<I_DBGInfoLogicBreakPoint*>(Working().Entry(0)), host.At(0));
  // Kind 2 is an address breakpoint, located by bank and offset; kind 1 is a source breakpoint,
  // located by file and line.
  EXPECT_EQ(Working().Entry(1)->Kind(), 2);
  EXPECT_EQ(Working().Entry(1)->Bank(), 0);
  EXPECT_EQ(Working().Entry(1)->Offset(), 0x1a);
  EXPECT_EQ(host.Count(), 1);

  // A second run without a new Initial starts from the accepted table.
  ctrl->Initial(held, &evaluator);
  // Initial was just given the control's own working table, so the table to copy from and the one
  // to fill are the same object. Both entries have to survive that: three rows here, and still two
  // entries after Cancel.
  uihost::answer_dialog([](HWND h) {
    EXPECT_EQ(Rows(h), 3);
    EXPECT_EQ(RowText(h, 1), "at, {0x0 : 0x1a} ");
    return IDCANCEL;
  });
  EXPECT_EQ(ctrl->DoModal(), S_FALSE);
  EXPECT_EQ(WorkingCount(), 2);
}

TEST_F(BreakPointDialog, FileNameTypedThenClearedDeletesTheBreakPointItMade) {
  Run([this](HWND h) {
    HWND file = SourceItem(h, IDC_BP_FILE);
    // One character is enough to make a breakpoint; its line is the 1 already in the line edit.
    ui::test::type(file, "a");
    EXPECT_EQ(Rows(h), 2);
    EXPECT_EQ(RowText(h, 0), "at, {a, 1} ");
    EXPECT_EQ(WorkingCount(), 1);
    // Typing adds to the text in the edit, "a" + "b.asm" = "ab.asm", and changes the same entry
    // instead of making a second one.
    ui::test::type(file, "b.asm");
    EXPECT_EQ(RowText(h, 0), "at, {ab.asm, 1} ");
    ExpectMatchesGolden(h, "bp_dialog_source.png");
    // A source breakpoint without a file name has no location, so clearing the edit removes the
    // entry and leaves only the pending row.
    ui::test::retype(file, "");
    EXPECT_EQ(Rows(h), 1);
    EXPECT_EQ(WorkingCount(), 0);
    return IDCANCEL;
  });
}

TEST_F(BreakPointDialog, EmptiedLineShowsOneAgain) {
  host.Append(C_HostBreakPoint::Source("a.asm", 9));
  Run([this](HWND h) {
    ClickRow(h, 0);
    HWND line = SourceItem(h, IDC_BP_LINE);
    EXPECT_EQ(ui::text_of(line), "9");
    // Unlike an emptied file name, an emptied line does not delete the entry. Edit, working entry
    // and row text all fall back to 1.
    ui::test::retype(line, "");
    EXPECT_EQ(ui::text_of(line), "1");
    EXPECT_EQ(Working().Entry(0)->Line(), 1);
    EXPECT_EQ(RowText(h, 0), "at, {a.asm, 1} ");
    return IDCANCEL;
  });
}

TEST_F(BreakPointDialog, EmptiedOffsetDeletesTheAddressBreakPointAndLeavesTheBankEdit) {
  host.Append(C_HostBreakPoint::Address(2, 0x10));
  Run([this](HWND h) {
    ClickRow(h, 0);
    EXPECT_EQ(ui::text_of(AddressItem(h, IDC_BP_BANK)), "2");
    EXPECT_EQ(ui::text_of(AddressItem(h, IDC_BP_OFFSET)), "10");
    // Clearing the offset takes the location away, so the entry goes. The bank edit keeps its 2
    // and is not refilled with the 0 that a fresh address page shows.
    ui::test::retype(AddressItem(h, IDC_BP_OFFSET), "");
    EXPECT_EQ(WorkingCount(), 0);
    EXPECT_EQ(Rows(h), 1);
    EXPECT_EQ(ui::text_of(AddressItem(h, IDC_BP_BANK)), "2");
    return IDCANCEL;
  });
}

TEST_F(BreakPointDialog, RowTextsShowTheConditions) {
  // The row shows the file name without its folder, so this entry and the next both read main.asm,
  // 12. A part of the condition that is not set is left out of the text.
  host.Append(C_HostBreakPoint::Source("src\\main.asm", 12))->condition.skipCount = 3;
  C_HostBreakPoint* both = host.Append(C_HostBreakPoint::Source("main.asm", 12));
  both->condition.expression = "a==1";
  both->condition.skipCount = 2;
  // Offsets are shown as unsigned 32-bit hexadecimal, so -2 reads 0xfffffffe.
  host.Append(C_HostBreakPoint::Address(0, -2))->condition.expression = "b";
  Run([](HWND h) {
    EXPECT_EQ(RowText(h, 0), "at, {main.asm, 12} skip 3 time(s)");
    EXPECT_EQ(RowText(h, 1), "at, {main.asm, 12} when a==1, skip 2 time(s)");
    EXPECT_EQ(RowText(h, 2), "at, {0x0 : 0xfffffffe} when b");
    return IDCANCEL;
  });
}

TEST_F(BreakPointDialog, SameSourceLocationIsToggledAndDeletedTogetherButOtherOwnersKeepTheirs) {
  // Two source breakpoints share a location when their lines are equal and their file names match
  // regardless of case, so this entry and MAIN.ASM below belong together.
  host.Append(C_HostBreakPoint::Source("Main.asm", 5));
  host.Append(C_HostBreakPoint::Source("x.asm", 5));
  host.Append(C_HostBreakPoint::Source("main.asm", 5, 7));  // another user's: not listed
  host.Append(C_HostBreakPoint::Source("MAIN.ASM", 5, 0));
  Run([this](HWND h) {
    // The script returns an int, so ASSERT_EQ, which returns nothing, cannot be used in it.
    // Leaving here keeps the code below from working on rows that do not exist.
    if (Rows(h) != 4) {
      ADD_FAILURE() << "rows " << Rows(h);
      return IDCANCEL;
    }
    // Rows and entries run apart from here on: entry 2 has no row, so rows 0, 1 and 2 stand for
    // entries 0, 1 and 3, and row 3 is the pending one.
    EXPECT_EQ(RowText(h, 2), "at, {MAIN.ASM, 5} ");
    // Unchecking Main.asm also disables entry 3 at the same location. Entry 2 has that location as
    // well but another owner, and stays enabled.
    ClickCheckBox(h, 0);
    EXPECT_FALSE(Working().Entry(0)->Enabled());
    EXPECT_TRUE(Working().Entry(1)->Enabled());
    EXPECT_TRUE(Working().Entry(2)->Enabled());
    EXPECT_FALSE(Working().Entry(3)->Enabled());
    EXPECT_FALSE(RowChecked(h, 0));
    EXPECT_FALSE(RowChecked(h, 2));
    ClickRow(h, 2);
    // Row 2 is entry 3, and its partner, entry 0, goes with it. What remains is x.asm and the
    // foreign entry, now at index 1, while the list shows x.asm and the pending row.
    EXPECT_TRUE(ui::test::press(h, IDC_BP_DELETE));
    EXPECT_EQ(Rows(h), 2);
    EXPECT_EQ(RowText(h, 0), "at, {x.asm, 5} ");
    EXPECT_EQ(WorkingCount(), 2);
    EXPECT_EQ(Working().Entry(1)->OwnerTag(), 7);
    EXPECT_TRUE(Working().Entry(1)->Enabled());
    return IDOK;
  });
  ctrl->GetBreakPointTable(nullptr);
  // The foreign entry travels in the working table although it was never listed; without it the
  // host would lose another owner's breakpoint when it takes the copies.
  host.TakeCopiesOf(Working().AsTable());
  ASSERT_EQ(host.Count(), 2);
  EXPECT_EQ(host.At(0)->file, "x.asm");
  EXPECT_EQ(host.At(1)->ownerTag, 7);
}

TEST_F(BreakPointDialog, DeletingARowAboveAnUnlistedEntryKeepsEveryRowOnItsOwnBreakPoint) {
  host.Append(C_HostBreakPoint::Address(0, 1));
  host.Append(C_HostBreakPoint::Address(0, 2, 3));
  host.Append(C_HostBreakPoint::Address(0, 3));
  Run([this](HWND h) {
    EXPECT_EQ(Rows(h), 3);
    ClickRow(h, 0);
    EXPECT_TRUE(ui::test::press(h, IDC_BP_DELETE));
    EXPECT_EQ(Rows(h), 2);
    EXPECT_EQ(RowText(h, 0), "at, {0x0 : 0x3} ");
    // Each pair is row, then entry. Before the delete row 1 stood for entry 2; with entry 0 gone,
    // offset 3 is row 0 and entry 1. The pending row is not in the map.
    EXPECT_EQ(ctrl->Dialog().RowMap(), (std::vector<std::pair<int, int>>{{0, 1}}));
    ClickRow(h, 0);
    // The edit must reach its entry through the row map. Using row 0 as the entry index would
    // change the other owner's breakpoint at offset 2.
    ui::test::retype(AddressItem(h, IDC_BP_OFFSET), "4");
    EXPECT_EQ(Working().Entry(1)->Offset(), 4);
    EXPECT_EQ(Working().Entry(0)->Offset(), 2);
    return IDCANCEL;
  });
}

TEST_F(BreakPointDialog, DeleteAllAndTheCheckAllButtonsTouchOnlyTheCallersOwn) {
  host.Append(C_HostBreakPoint::Address(0, 1));
  host.Append(C_HostBreakPoint::Address(0, 2, 3));
  host.Append(C_HostBreakPoint::Source("a.asm", 2));
  Run([this](HWND h) {
    // Entry 1 belongs to owner 3 and has no row, so row 1 below is entry 2.
    EXPECT_TRUE(ui::test::press(h, IDC_BP_DISABLE_ALL));
    EXPECT_FALSE(Working().Entry(0)->Enabled());
    EXPECT_TRUE(Working().Entry(1)->Enabled());
    EXPECT_FALSE(Working().Entry(2)->Enabled());
    EXPECT_FALSE(RowChecked(h, 1));
    EXPECT_TRUE(RowChecked(h, 2));  // the pending row
    EXPECT_TRUE(ctrl->Dialog().Pending().Enabled());
    EXPECT_TRUE(ui::test::press(h, IDC_BP_ENABLE_ALL));
    EXPECT_TRUE(Working().Entry(0)->Enabled());
    EXPECT_TRUE(ui::test::press(h, IDC_BP_DELETE_ALL));
    // With the caller's entries gone only the pending row is left, and the selection moves to it.
    EXPECT_EQ(Rows(h), 1);
    EXPECT_TRUE(RowSelected(h, 0));
    return IDOK;
  });
  ASSERT_EQ(WorkingCount(), 1);
  EXPECT_EQ(Working().Entry(0)->OwnerTag(), 3);
}

TEST_F(BreakPointDialog, ConditionDialogSetsTheSkipCountOnOk) {
  host.Append(C_HostBreakPoint::Source("a.asm", 3))->condition.expression = "a==1";
  ctrl->Initial(&host, &evaluator);
  // Answers are used up in the order the dialogs open: this one by the list dialog, the next by
  // the condition dialog. The second runs inside the press below, so the checks after that press
  // already see the new skip count.
  uihost::answer_dialog([this](HWND h) {
    ClickRow(h, 0);
    EXPECT_TRUE(ui::test::press(Page(h, 208), IDC_BP_CONDITION));
    EXPECT_EQ(RowText(h, 0), "at, {a.asm, 3} when a==1, skip 4 time(s)");
    EXPECT_EQ(Working().Entry(0)->Condition().SkipCount(), 4);
    return IDOK;
  });
  uihost::answer_dialog([](HWND c) {
    EXPECT_EQ(ui::text_of(c), "Breakpoint condition");
    EXPECT_EQ(ui::text_of(GetDlgItem(c, IDC_COND_EXPRESSION)), "a==1");
    // The condition dialog shows the expression but does not let it be edited here; only the skip
    // count can change.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(c, IDC_COND_EXPRESSION)));
    EXPECT_EQ(ui::text_of(GetDlgItem(c, IDC_COND_SKIP)), "0");
    ui::test::retype(GetDlgItem(c, IDC_COND_SKIP), "4");
    ExpectMatchesGolden(c, "bp_condition.png");
    return IDOK;
  });
  EXPECT_EQ(ctrl->DoModal(), S_OK);
  EXPECT_TRUE(uihost::errors().empty());
}

TEST_F(BreakPointDialog, SyntaxErrorKeepsTheConditionDialogOpenAndCancelChangesNothing) {
  host.Append(C_HostBreakPoint::Source("a.asm", 3))->condition.expression = "a ==== 1";
  ctrl->Initial(&host, &evaluator);
  uihost::answer_dialog([this](HWND h) {
    ClickRow(h, 0);
    EXPECT_TRUE(ui::test::press(Page(h, 208), IDC_BP_CONDITION));
    // The 2 typed in the condition dialog is dropped by its Cancel, so the count is still 0.
    EXPECT_EQ(Working().Entry(0)->Condition().SkipCount(), 0);
    return IDCANCEL;
  });
  uihost::answer_dialog([](HWND c) {
    ui::test::retype(GetDlgItem(c, IDC_COND_SKIP), "2");
    // OK has the expression checked first. The evaluator rejects it, the message box is answered
    // from the queue, and the dialog stays open, so the script has to end it with Cancel.
    EXPECT_TRUE(ui::test::press(c, IDOK));
    EXPECT_TRUE(IsWindow(c));
    EXPECT_TRUE(IsWindowVisible(c));
    return IDCANCEL;
  });
  uihost::answer_message_box(IDOK);
  EXPECT_EQ(ctrl->DoModal(), S_FALSE);
  // Without this flag the loop would pass even if no message box had been recorded.
  bool shown = false;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) {
      EXPECT_EQ(r.text, "Syntax error!");
      EXPECT_EQ(r.caption, "Syntax Error");
      EXPECT_EQ(r.icon, MB_ICONERROR);
      shown = true;
    }
  EXPECT_TRUE(shown);
}

// The evaluator is one module-wide pointer to an object the host owns, so it must not outlast the
// control that set it. It does outlast a single dialog run, cancelled or not.
TEST_F(BreakPointDialog, TheEvaluatorIsWithdrawnWhenTheHostNamesAnotherOrTheControlGoes) {
  Run([](HWND) { return IDCANCEL; });
  EXPECT_EQ(GetModuleEvaluator(), &evaluator);
  // Initial alone, with no dialog shown, is enough to withdraw the earlier evaluator.
  ctrl->Initial(&host, nullptr);
  EXPECT_EQ(GetModuleEvaluator(), nullptr);
  Run([](HWND) { return IDCANCEL; });
  EXPECT_EQ(GetModuleEvaluator(), &evaluator);
  delete ctrl;
  // TearDown deletes ctrl again, so it has to be null by then.
  ctrl = nullptr;
  EXPECT_EQ(GetModuleEvaluator(), nullptr);
}

// Exactly one of the 0x prefix and the h suffix is accepted. "1Ah" gives 1 * 16 + 10 = 26; "0x1Ah"
// has both and fails at the h with 26 already stored; "zzh" fails on its first character with 0.
// "12" has neither and leaves the output alone. "ffffffffh" fills all 32 bits and reads as -1, and
// "h" with no digits counts as 0.
TEST(ParseHex, PrefixOrSuffixFormsAndTheValueSoFar) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"1Ah", true, 26}, {"0x1A", true, 26}, {"0x1Ah", false, 26}, {"ffffffffh", true, -1},
      {"zzh", false, 0}, {"12", false, 99}, {"0Xfh", false, 15}, {"h", true, 0},
  };
  for (const Case& c : cases) {
    // The odd starting value tells an output left untouched, 99, from one set to 0.
    int value = 99;
    EXPECT_EQ(ParseHexNumber(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace

namespace {

// The component made in-process from the module's own class table, so the script reaches its dialog.
TEST(ComponentDialog, ScriptedDoModalThroughTheDualInterfaceHandsBackTheEditedTableByHandle) {
  uihost::ScopedScript script;
  C_HostBreakPointTable host;
  C_HostEvaluator evaluator;
  IClassFactory* factory = nullptr;
  ASSERT_EQ(SentrelGetClassObject(CLSID_C_DBGInfoBPDlgCtrl2, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  I_DBGInfoBPDlgCtrl* ctrl = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_I_DBGInfoBPDlgCtrl, reinterpret_cast<void**>(&ctrl)), S_OK);
  // The factory is not needed once the object exists; the object alone keeps the module from
  // unloading, as the next check shows.
  factory->Release();
  EXPECT_EQ(SentrelCanUnloadNow(), S_FALSE);
  // The dual interface carries 32-bit values, so pointers cross it as handles. The cast to the
  // interface comes first because the handle is later read back as a pointer of that type.
  const uint32_t tableHandle = com::HandleFromPointer(static_cast<I_DBGInfoBreakPointTable*>(&host));
  const uint32_t evaluatorHandle = com::HandleFromPointer(static_cast<I_DBGInfoEvaluator*>(&evaluator));
  ASSERT_EQ(ctrl->Initial(tableHandle, evaluatorHandle), S_OK);
  ULONG held = 0;
  ctrl->GetBreakPointTable(&held);
  EXPECT_EQ(held, tableHandle);

  uihost::answer_dialog([](HWND h) {
    ClickTab(h, 1);
    ui::test::type(AddressItem(h, IDC_BP_OFFSET), "1A");
    EXPECT_EQ(RowText(h, 0), "at, {0x0 : 0x1a} ");
    return IDOK;
  });
  EXPECT_EQ(ctrl->DoModal(), S_OK);
  ctrl->GetBreakPointTable(&held);
  // OK replaces the host's table with the working table, which has a handle of its own.
  EXPECT_NE(held, tableHandle);
  auto* edited = com::PointerFromHandleAs<I_DBGInfoBreakPointTable>(held);
  ASSERT_NE(edited, nullptr);
  // Copied while the component is alive, since the working table goes with it.
  host.TakeCopiesOf(edited);
  ASSERT_EQ(host.Count(), 1);
  EXPECT_EQ(host.At(0)->kind, 2);
  EXPECT_EQ(host.At(0)->bank, 0);
  EXPECT_EQ(host.At(0)->offset, 0x1a);

  // Cancel keeps the handle handed back.
  uihost::answer_dialog(IDCANCEL);
  EXPECT_EQ(ctrl->DoModal(), S_FALSE);
  ULONG after = 0;
  ctrl->GetBreakPointTable(&after);
  EXPECT_EQ(after, held);

  EXPECT_EQ(ctrl->Release(), 0u);
  EXPECT_EQ(SentrelCanUnloadNow(), S_OK);
  EXPECT_EQ(com::PointerFromHandle(held), nullptr);  // the working table's handle went with the object
  EXPECT_EQ(GetModuleEvaluator(), nullptr);
  // The component gives up only the handle it made; these two were made by the test and are
  // released by it.
  com::ReleasePointerHandle(tableHandle);
  com::ReleasePointerHandle(evaluatorHandle);
}

}  // namespace
