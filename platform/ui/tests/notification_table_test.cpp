// Which programmatic calls of the newer controls notify their parent and which do not, as one table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "ui_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Each table entry describes one programmatic call on a control and the exact lines its parent
// should log for it. The parameterised test creates the control, runs prepare, clears the log,
// runs call and compares the log with expected. Because the comparison is of the whole log, an
// extra notification fails just as a missing one does. Calls that must stay silent use none as
// their expectation, and prepare may be empty when a new control is enough.
struct Row {
  const char* name;
  const char* cls;
  DWORD style;
  std::function<void(HWND)> prepare;  // before the log is cleared
  std::function<void(HWND)> call;
  std::function<Lines(int id)> expected;
};

// Notification codes are negative numbers kept in an unsigned type. The cast to int restores the
// sign, so LVN_ITEMCHANGED with id 31 gives "31 WM_NOTIFY -101", which has to match the parent's
// log text exactly.
std::string note(int id, UINT code) { return std::to_string(id) + " WM_NOTIFY " + std::to_string(static_cast<int>(code)); }

// Returns the new item so that calls can nest: add_item(h, add_item(h, TVI_ROOT, "a"), "b") puts b
// under a.
HTREEITEM add_item(HWND tree, HTREEITEM parent, const char* text) {
  TVINSERTSTRUCT is{};
  is.hParent = parent;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT;
  is.item.pszText = const_cast<LPSTR>(text);
  return TreeView_InsertItem(tree, &is);
}

void two_tabs(HWND tab) {
  for (const char* t : {"One", "Two"}) {
    // Inserting at the current count appends, so "One" gets index 0 and "Two" index 1, the tab the
    // calls switch to.
    TCITEM it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPSTR>(t);
    TabCtrl_InsertItem(tab, TabCtrl_GetItemCount(tab), &it);
  }
}

Lines none(int) { return {}; }

// googletest builds a new fixture for each entry, so every control gets its own parent and its own
// log.
class Programmatic : public ::testing::TestWithParam<Row> {
 protected:
  uitest_support::LoggingParent parent;
};

}  // namespace

TEST_P(Programmatic, Notifies) {
  const Row& r = GetParam();
  HWND c = ui::create_window(r.cls, "", WS_CHILD | WS_VISIBLE | r.style, RECT{0, 0, 200, 150}, parent.hwnd(), 31);
  ASSERT_TRUE(c);
  // A nullptr in the table becomes an empty std::function, and calling that would throw.
  if (r.prepare) r.prepare(c);
  // Creation and preparation may notify as well; only what call causes is to be compared.
  parent.log().clear();
  r.call(c);
  // Compared before the control is destroyed, since destruction could add lines. 31 is the control
  // id given at creation.
  EXPECT_EQ(parent.log().lines, r.expected(31));
  DestroyWindow(c);
}

// Similar calls can differ: TabCtrl_SetCurSel is silent while TCM_SETCURFOCUS sends changing and
// change, and a tree item notifies on its first expansion but not on the second. The last argument
// names each test after its entry, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, Programmatic,
    ::testing::Values(
        Row{"tab_setcursel", WC_TABCONTROL, 0, two_tabs, [](HWND h) { TabCtrl_SetCurSel(h, 1); }, none},
        Row{"tab_setcurfocus", WC_TABCONTROL, 0, two_tabs, [](HWND h) { SendMessage(h, TCM_SETCURFOCUS, 1, 0); },
            [](int id) { return Lines{note(id, TCN_SELCHANGING), note(id, TCN_SELCHANGE)}; }},
        Row{"slider_setpos", TRACKBAR_CLASS, 0, nullptr, [](HWND h) { SendMessage(h, TBM_SETPOS, TRUE, 40); }, none},
        Row{"slider_setrange", TRACKBAR_CLASS, 0, nullptr, [](HWND h) { SendMessage(h, TBM_SETRANGE, TRUE, MAKELONG(0, 10)); }, none},
        Row{"scrollbar_setinfo", WC_SCROLLBAR, 0, nullptr,
            [](HWND h) {
              // In field order: range 0 to 50, page 10, position 20, and a track position of 0
              // that setting ignores.
              SCROLLINFO si{sizeof si, SIF_ALL, 0, 50, 10, 20, 0};
              SetScrollInfo(h, SB_CTL, &si, TRUE);
            },
            none},
        Row{"progress_stepit", PROGRESS_CLASS, 0, nullptr, [](HWND h) { SendMessage(h, PBM_STEPIT, 0, 0); }, none},
        Row{"tree_select", WC_TREEVIEW, 0, [](HWND h) { add_item(h, TVI_ROOT, "a"); },
            [](HWND h) { TreeView_SelectItem(h, TreeView_GetRoot(h)); },
            [](int id) { return Lines{note(id, TVN_SELCHANGING), note(id, TVN_SELCHANGED)}; }},
        Row{"tree_first_expand", WC_TREEVIEW, 0, [](HWND h) { add_item(h, add_item(h, TVI_ROOT, "a"), "b"); },
            [](HWND h) { TreeView_Expand(h, TreeView_GetRoot(h), TVE_EXPAND); },
            [](int id) { return Lines{note(id, TVN_ITEMEXPANDING), note(id, TVN_ITEMEXPANDED)}; }},
        Row{"tree_second_expand", WC_TREEVIEW, 0,
            [](HWND h) {
              // The item needs a child, or there would be nothing to expand.
              add_item(h, add_item(h, TVI_ROOT, "a"), "b");
              TreeView_Expand(h, TreeView_GetRoot(h), TVE_EXPAND);
              // Leaves the item closed but already expanded once, so the measured call really
              // opens it again and its silence isn't due to an unchanged state.
              TreeView_Expand(h, TreeView_GetRoot(h), TVE_COLLAPSE);
            },
            [](HWND h) { TreeView_Expand(h, TreeView_GetRoot(h), TVE_EXPAND); }, none},
        Row{"tree_set_state", WC_TREEVIEW, TVS_CHECKBOXES, [](HWND h) { add_item(h, TVI_ROOT, "a"); },
            [](HWND h) { TreeView_SetCheckState(h, TreeView_GetRoot(h), TRUE); }, none},
        Row{"tree_delete", WC_TREEVIEW, 0, [](HWND h) { add_item(h, TVI_ROOT, "a"); },
            [](HWND h) { TreeView_DeleteItem(h, TreeView_GetRoot(h)); },
            [](int id) { return Lines{note(id, TVN_DELETEITEM)}; }},
        Row{"list_state_image", WC_LISTVIEW, LVS_REPORT,
            [](HWND h) {
              LVITEM it{};
              it.mask = LVIF_TEXT;
              it.pszText = const_cast<LPSTR>("a");
              SendMessage(h, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
            },
            [](HWND h) {
              // State image 2 differs from what the new row has, so this is a real change and
              // sends the changing and changed pair. The tree's check state, also a state image,
              // is set without any notification.
              LVITEM st{};
              st.state = INDEXTOSTATEIMAGEMASK(2);
              st.stateMask = LVIS_STATEIMAGEMASK;
              SendMessage(h, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&st));
            },
            [](int id) { return Lines{note(id, LVN_ITEMCHANGING), note(id, LVN_ITEMCHANGED)}; }},
        Row{"grid_set_value", WC_PROPERTYGRID, 0,
            [](HWND h) { ui::property_grid(h)->AddProperty(new ui::GridProperty("A", "1")); },
            [](HWND h) { ui::property_grid(h)->GetProperty(0)->SetValue("2"); }, none}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
