// The property grid: user changes notify the owner with the registered message, programmatic ones do not; options, typing, enable, groups and in-place editors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text_fit.h"
#include "tests/support/uitest.h"

namespace {

using Lines = std::vector<std::string>;

// A host window with a property grid records each change message as a text line, and the tests
// compare those lines with what they did through the mouse, the keyboard or direct calls. Input
// goes to the grid or to its in-place editor, the grid updates the property, and the registered
// message brings the property back to the host's log. The grid starts with a disabled property, a
// group of two and a number, five rows in all. Points for clicks are taken from the grid's current
// row rectangles, so they must be asked for again after the layout changes.
class GridHost {
 public:
  // Properties are created with new and handed to the grid; the host never deletes them. The last
  // constructor argument is the data value that FindItemByData looks for, for example 1020 for
  // WDTEN.
  GridHost() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      ui::register_class("GridHost", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        auto* self = reinterpret_cast<GridHost*>(GetWindowLongPtr(h, GWLP_USERDATA));
        // The message number is obtained at run time, so it cannot be a case label. wParam is the
        // grid's control id and lParam the changed property, giving lines such as "CHANGED 1033
        // WDTEN=Enable".
        if (self && m == ui::property_changed_message()) {
          auto* p = reinterpret_cast<ui::GridProperty*>(l);
          self->log.push_back("CHANGED " + std::to_string(w) + " " + p->GetName() + "=" + p->GetValue());
          if (self->on_change) self->on_change(p);
          return 0;
        }
        return DefWindowProc(h, m, w, l);
      });
    }
    host = ui::create_window("GridHost", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 400}, nullptr, 0);
    SetWindowLongPtr(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    hwnd = ui::create_window(WC_PROPERTYGRID, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 300, 300}, host, 1033);
    grid = ui::property_grid(hwnd);
    chip = new ui::GridProperty("Chip Name", "K720", "Current chip name is K720.", static_cast<DWORD_PTR>(-1));
    chip->Enable(false);
    grid->AddProperty(chip);
    group = new ui::GridProperty("General");
    wdten = new ui::GridProperty("WDTEN", "Enable", "Watch Dog Timer", 1020);
    wdten->AddOption("Disable");
    wdten->AddOption("Enable");
    // With typing off, the value can only be one of the two options added above.
    wdten->AllowEdit(false);
    group->AddSubItem(wdten);
    folder = new ui::GridProperty("Output Folder", "out", "Where the files go", 7);
    group->AddSubItem(folder);
    grid->AddProperty(group);
    count = new ui::GridProperty("Count", 3L, "A number", 8);
    grid->AddProperty(count);
  }
  ~GridHost() { DestroyWindow(host); }

  // Ten pixels into the value cell. The expectation prints the property's name, so a row hidden in
  // a closed group shows up as such and not as a stray click.
  POINT value_point(ui::GridProperty* p) {
    RECT v{};
    EXPECT_TRUE(grid->GetRowRect(p, nullptr, &v)) << p->GetName();
    return POINT{v.left + 10, (v.top + v.bottom) / 2};
  }
  // Measured from the right end of the name cell, to keep clear of a group's expander on the left.
  POINT name_point(ui::GridProperty* p) {
    RECT n{};
    EXPECT_TRUE(grid->GetRowRect(p, &n, nullptr)) << p->GetName();
    return POINT{n.right - 10, (n.top + n.bottom) / 2};
  }

  HWND host = nullptr, hwnd = nullptr;
  ui::PropertyGrid* grid = nullptr;
  // Plain pointers to properties held by the grid; once a property is deleted, its pointer here is
  // stale.
  ui::GridProperty *chip = nullptr, *group = nullptr, *wdten = nullptr, *folder = nullptr, *count = nullptr;
  Lines log;
  std::function<void(ui::GridProperty*)> on_change;
};

}  // namespace

// SetValue leaves the log empty, while the same kind of change through the drop-down is reported
// once. The options are Disable 0 and Enable 1, so after SetValue("Disable") the combo opens on
// entry 0 and choosing 1 is a real change.
TEST(PropertyGrid, ProgrammaticValuesAreSilentUserChoicesNotify) {
  GridHost t;
  t.wdten->SetValue("Disable");
  EXPECT_TRUE(t.log.empty());
  ui::test::click_at(t.hwnd, t.value_point(t.wdten));
  HWND combo = t.grid->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(combo));
  EXPECT_EQ(t.wdten->GetInPlaceWindow(), combo);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);  // the current value is the chosen entry
  ui::test::choose(combo, 1);
  EXPECT_EQ(t.wdten->GetValue(), "Enable");
  EXPECT_EQ(t.log, (Lines{"CHANGED 1033 WDTEN=Enable"}));
  ui::test::choose(combo, 1);  // the same choice again changes nothing
  EXPECT_EQ(t.log.size(), 1u);
  ui::test::click_at(t.hwnd, t.name_point(t.count));  // elsewhere: the editor goes
  EXPECT_FALSE(IsWindow(combo));
  // A click on another row's name closes the editor and selects that row.
  EXPECT_EQ(t.grid->GetCurSel(), t.count);
}

TEST(PropertyGrid, OnlyListedTextsAreTakenWhenTypingIsOff) {
  GridHost t;
  t.grid->EditItem(t.wdten);
  t.wdten->SetEditorText("Maybe");
  // A text that is not in the list is refused with false, and the value stays as it was without a
  // notification.
  EXPECT_FALSE(t.wdten->OnUpdateValue());
  EXPECT_EQ(t.wdten->GetValue(), "Enable");
  t.wdten->SetEditorText("disable");  // compared without regard to case, stored as listed
  EXPECT_TRUE(t.wdten->OnUpdateValue());
  EXPECT_EQ(t.wdten->GetValue(), "Disable");
  EXPECT_EQ(t.log, (Lines{"CHANGED 1033 WDTEN=Disable"}));
}

// Three ways to end an edit: Enter and loss of focus store the text and notify, Escape drops it.
// The final log has two lines because "lost" was never stored.
TEST(PropertyGrid, TextValuesCommitOnEnterOrFocusLossAndEscapeKeepsTheValue) {
  GridHost t;
  ui::test::click_at(t.hwnd, t.value_point(t.folder));
  HWND edit = t.grid->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(GetFocus(), edit);
  // The result is "build", not "outbuild": typed text replaces the old value.
  ui::test::type(edit, "build");
  ui::test::key(VK_RETURN);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(t.folder->GetValue(), "build");
  EXPECT_TRUE(t.folder->IsModified());

  t.grid->EditItem(t.folder);
  ui::test::type(t.grid->GetInPlaceWindow(), "lost");
  ui::test::key(VK_ESCAPE);
  EXPECT_EQ(t.folder->GetValue(), "build");

  t.grid->EditItem(t.folder);
  ui::test::type(t.grid->GetInPlaceWindow(), "moved");
  // Placed from x = 310, beside the 300-pixel grid and outside it, so giving it the focus takes
  // the focus away from the editor.
  HWND other = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{310, 0, 390, 20}, t.host, 5);
  SetFocus(other);
  EXPECT_EQ(t.folder->GetValue(), "moved");
  EXPECT_EQ(t.grid->GetInPlaceWindow(), nullptr);
  EXPECT_EQ(t.log, (Lines{"CHANGED 1033 Output Folder=build", "CHANGED 1033 Output Folder=moved"}));
}

TEST(PropertyGrid, NumbersDisabledRowsAndDoubleClicks) {
  GridHost t;
  t.grid->EditItem(t.count);
  ui::test::type(t.grid->GetInPlaceWindow(), "12x");
  ui::test::key(VK_RETURN);
  EXPECT_EQ(t.count->GetInt(), 3);  // not a number: unchanged
  ui::test::click_at(t.hwnd, t.value_point(t.chip));
  EXPECT_EQ(t.grid->GetInPlaceWindow(), nullptr);  // a disabled row is not edited
  EXPECT_EQ(t.grid->GetCurSel(), t.chip);
  EXPECT_FALSE(t.grid->EditItem(t.chip));
  // WDTEN stands at Enable, the last of its two options, so stepping on wraps round to Disable.
  ui::test::double_click_at(t.hwnd, t.value_point(t.wdten));  // steps to the next option
  EXPECT_EQ(t.wdten->GetValue(), "Disable");
  EXPECT_EQ(t.log, (Lines{"CHANGED 1033 WDTEN=Disable"}));
  auto* flag = new ui::GridProperty("Verbose", true, "On or off", 9);
  t.grid->AddProperty(flag);
  // A property built from a bool gets its two options by itself and doesn't allow typing, so the
  // double click below flips it from true to false.
  EXPECT_EQ(flag->GetOptionCount(), 2);
  EXPECT_FALSE(flag->IsAllowEdit());
  ui::test::double_click_at(t.hwnd, t.value_point(flag));
  EXPECT_FALSE(flag->GetBool());
}

namespace {

// A property whose drop-down runs an editor, as a path property does: the option text never stays.
class EditorProperty : public ui::GridProperty {
 public:
  // The starting value is not among the options, which are commands and not values.
  EditorProperty() : ui::GridProperty("Path", "old/path", "A path") {
    AddOption("<Edit...>");
    AddOption("<Browse...>");
  }
  // The old value has to be read first, because the base call replaces it with the chosen option
  // and notifies. SetValue then silently puts back the old value, or stores result if one was set.
  void OnSelectCombo() override {
    std::string old = GetValue();
    ui::GridProperty::OnSelectCombo();
    seen_during = GetValue();
    SetValue(result.empty() ? old : result);
  }
  std::string result;
  std::string seen_during;
};

}  // namespace

TEST(PropertyGrid, OverriddenSelectComboRunsAfterTheBaseTookTheOption) {
  GridHost t;
  auto* path = new EditorProperty;
  t.grid->AddProperty(path);
  ui::test::click_at(t.hwnd, t.value_point(path));
  HWND combo = t.grid->GetInPlaceWindow();
  ASSERT_TRUE(combo);
  // The lowest two style bits hold the combo type: 2 is CBS_DROPDOWN, 3 would be the list-only
  // kind.
  EXPECT_EQ(GetWindowLongPtr(combo, GWL_STYLE) & 3, static_cast<LONG_PTR>(CBS_DROPDOWN));  // typing allowed
  ui::test::choose(combo, 0);  // "<Edit...>" cancelled: the old value comes back
  EXPECT_EQ(path->seen_during, "<Edit...>");
  EXPECT_EQ(path->GetValue(), "old/path");
  path->result = "new/path";
  ui::test::choose(combo, 1);
  EXPECT_EQ(path->GetValue(), "new/path");
  // The owner is told while the option text is still the value, so the log shows "<Edit...>" and
  // "<Browse...>", never the final path.
  EXPECT_EQ(t.log, (Lines{"CHANGED 1033 Path=<Edit...>", "CHANGED 1033 Path=<Browse...>"}));
}

TEST(PropertyGrid, GroupsRowsLayoutAndDescriptions) {
  GridHost t;
  // Asks the grid again on each call, so it reflects groups closed and modes switched in between.
  auto names = [&] {
    std::vector<std::string> out;
    for (auto* p : t.grid->VisibleRows()) out.push_back(p->GetName());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Chip Name", "General", "WDTEN", "Output Folder", "Count"}));
  RECT first{};
  t.grid->GetRowRect(t.chip, &first, nullptr);
  EXPECT_EQ(first.top, ui::PG_HEADER_HEIGHT);
  // Selecting a property fills the description area with its name, a line break and its
  // description.
  t.grid->SetCurSel(t.folder);
  EXPECT_EQ(t.grid->GetDescriptionText(), "Output Folder\nWhere the files go");
  RECT g{};
  t.grid->GetRowRect(t.group, &g, nullptr);
  ui::test::click_at(t.hwnd, POINT{8, (g.top + g.bottom) / 2});  // the expander
  EXPECT_EQ(names(), (std::vector<std::string>{"Chip Name", "General", "Count"}));
  // Output Folder was selected and is now hidden, so the selection moves up to the group that
  // contains it.
  EXPECT_EQ(t.grid->GetCurSel(), t.group);  // the selection left the closed group
  t.grid->EnableHeaderCtrl(false);
  t.grid->GetRowRect(t.chip, &first, nullptr);
  EXPECT_EQ(first.top, 0);
  t.grid->SetAlphabeticMode(true);  // groups give way to names in order
  // Items of the closed group are listed again and the group's own row is gone, so this order
  // doesn't depend on what is expanded.
  EXPECT_EQ(names(), (std::vector<std::string>{"Chip Name", "Count", "Output Folder", "WDTEN"}));
  EXPECT_EQ(t.grid->FindItemByData(1020), t.wdten);
  // With false the search stays at the top level, and WDTEN sits inside General.
  EXPECT_EQ(t.grid->FindItemByData(1020, false), nullptr);
}

// The editor belongs to an item inside the deleted group, so the deletion has to close it along
// with the group. Closing it this way is not a change and logs nothing.
TEST(PropertyGrid, DeletingTheEditedPropertyClosesItsEditor) {
  GridHost t;
  t.grid->EditItem(t.folder);
  HWND edit = t.grid->GetInPlaceWindow();
  ASSERT_TRUE(IsWindow(edit));
  ui::GridProperty* victim = t.group;
  // The pointer is passed by reference and set to null. victim is a copy, so t.group still holds
  // the old address and must not be used afterwards.
  EXPECT_TRUE(t.grid->DeleteProperty(victim));
  EXPECT_EQ(victim, nullptr);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(t.grid->GetCurSel(), nullptr);
  EXPECT_EQ(t.grid->GetPropertyCount(), 2);
  EXPECT_TRUE(t.log.empty());
  auto* loose = new ui::GridProperty("Loose", "x");
  // Chip Name and Count remain at 0 and 1, so the new property gets index 2.
  EXPECT_EQ(t.grid->AddProperty(loose), 2);
  EXPECT_EQ(t.grid->AddProperty(loose), -1);  // already placed
  t.grid->RemoveAll();
  EXPECT_EQ(t.grid->GetPropertyCount(), 0);
  EXPECT_TRUE(t.grid->VisibleRows().empty());
}

// The scroll bar is a control beside the rows only: the header and the description area keep the
// grid's whole width; the bar's arrow and the wheel move the rows, and it goes once the rows fit.
TEST(PropertyGrid, TheBarStandsBesideTheRowsAndMovesThem) {
  GridHost t;
  // Looked up each time, since the bar need not exist while all rows fit.
  auto bar = [&] { return FindWindowEx(t.hwnd, nullptr, WC_SCROLLBAR, nullptr); };
  auto first_row_top = [&] {
    RECT n{};
    // -1000 stands for "no rectangle", a value no expected row position comes near.
    return t.grid->GetRowRect(t.chip, &n, nullptr) ? n.top : -1000;
  };
  RECT value{};
  t.grid->GetRowRect(t.count, nullptr, &value);
  EXPECT_TRUE(!bar() || !IsWindowVisible(bar())) << "five rows fit";
  EXPECT_EQ(value.right, 300);
  std::vector<ui::GridProperty*> extra;
  // Ten more properties bring the grid to 15 rows, more than fit between header and description.
  for (int i = 0; i < 10; ++i) {
    extra.push_back(new ui::GridProperty("Extra " + std::to_string(i), "x"));
    t.grid->AddProperty(extra.back());
  }
  HWND b = bar();
  ASSERT_TRUE(b && IsWindowVisible(b));
  EXPECT_FALSE(GetWindowLongPtr(t.hwnd, GWL_STYLE) & WS_VSCROLL) << "the grid's own bar would span it whole";
  RECT br{}, gr{};
  GetWindowRect(b, &br);
  GetWindowRect(t.hwnd, &gr);
  // Three text lines of 16 pixels and 6 more: 54. The bar therefore ends at 300 - 54 = 246, and
  // being 17 wide it starts at x = 283.
  const int description = 3 * 16 + 6;
  EXPECT_EQ(br.left - gr.left, 300 - 17);
  EXPECT_EQ(br.right - gr.left, 300);
  EXPECT_EQ(br.top - gr.top, ui::PG_HEADER_HEIGHT);
  EXPECT_EQ(br.bottom - gr.top, 300 - description);
  t.grid->GetRowRect(t.count, nullptr, &value);
  EXPECT_EQ(value.right, 300 - 17) << "the rows end at the bar";
  // Eight pixels above the bar's lower end hits the arrow, which moves the rows up by exactly one.
  ui::test::click_at(b, POINT{8, br.bottom - br.top - 8});  // its lower arrow
  EXPECT_EQ(first_row_top(), ui::PG_HEADER_HEIGHT - ui::PG_ROW_HEIGHT);
  // A negative wheel delta turns downwards. The cast keeps -120 within the high word of wParam.
  SendMessage(b, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);  // the wheel over the bar turns the grid
  // Whole rows that fit between header and description; the division drops a partly visible one.
  // The first row can scroll up by at most 15 - per rows, and the wheel step stops at that limit.
  const int per = (300 - description - ui::PG_HEADER_HEIGHT) / ui::PG_ROW_HEIGHT;
  EXPECT_EQ(first_row_top(), ui::PG_HEADER_HEIGHT - (15 - per) * ui::PG_ROW_HEIGHT) << "the last row stands at the bottom";
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(b, SB_CTL, &si);
  EXPECT_EQ(si.nPos, 15 - per);
  EXPECT_EQ(static_cast<int>(si.nPage), per);
  // p is a copy, so the null written by DeleteProperty doesn't reach extra, whose pointers are
  // stale after this loop.
  for (ui::GridProperty* p : extra) t.grid->DeleteProperty(p);
  EXPECT_FALSE(IsWindowVisible(b));
  // With five rows again the scroll position returns to zero and the value cells get the full
  // width back.
  EXPECT_EQ(first_row_top(), ui::PG_HEADER_HEIGHT);
  t.grid->GetRowRect(t.count, nullptr, &value);
  EXPECT_EQ(value.right, 300);
}

// A name longer than half the grid is cut by the divider, and the text-fit check names it with the
// pixels it needs; with the name column at its fit, every name shows whole, a sub-item's past its indent.
TEST(PropertyGridNames, TheTextFitCheckMeasuresThemAgainstTheDivider) {
  GridHost g;
  auto* longest = new ui::GridProperty("Create Global Symbols Cross Reference Table", false, "", 9);
  g.grid->AddProperty(longest);
  // The fit depends on the font, so a known one is set before anything is measured. It is a stock
  // object and needs no deletion.
  SendMessage(g.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  std::vector<std::string> faults = ui::text_fit_faults(g.hwnd);
  ASSERT_EQ(faults.size(), 1u);
  // rfind with position 0 is a prefix test. The pixel count that follows varies with the font, so
  // it is left out of the comparison.
  EXPECT_EQ(faults[0].rfind("MfcPropertyGrid 1033 \"Create Global Symbols Cross Reference Table\": name width needs ", 0),
            0u)
      << faults[0];
  const int fit = g.grid->GetNameColumnFit();
  // The default divider is narrower than the longest name needs, which is why there was one fault
  // before.
  EXPECT_GT(fit, g.grid->GetLeftColumnWidth());
  g.grid->SetLeftColumnWidth(fit);
  EXPECT_TRUE(ui::text_fit_faults(g.hwnd).empty());
  // WDTEN sits one level below its group, and its name starts two indents in; the fit has to
  // include that offset as well as the text.
  EXPECT_EQ(g.grid->GetNameIndent(g.wdten), 2 * ui::PG_INDENT);
  // The divider on the name's last pixel column cuts it again.
  g.grid->SetLeftColumnWidth(fit - 6);
  EXPECT_EQ(ui::text_fit_faults(g.hwnd).size(), 1u);
}
