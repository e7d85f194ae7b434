// The items a list box keeps, shared with the combo box whose drop list shows the combo's own items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {

struct ListModel {
  std::vector<ListItem> items;
  int cur = -1;
  int top = 0;
  int caret = 0;
  UINT item_height = 16;
};

struct ListState : ControlState {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND combo = nullptr;  // the combo box a drop list belongs to
  bool vbar = false;     // made with WS_VSCROLL: the bar comes and goes with the items
  bool fitting = false;  // shrinking itself to whole rows
};
ListModel& model_of(HWND h);
bool list_multi(HWND h);
bool list_has_strings(HWND h);
// The next item after `after` (wrapping) whose text starts with prefix, or equals it when exact; -1 when none.
int find_prefix(const std::vector<ListItem>& items, int after, const std::string& prefix, bool exact);
// Inserts at `at` (the end when out of range), in order when sorted; the index it went to.
int insert_item(ListModel& lm, int at, ListItem item, bool sorted);
// WM_MEASUREITEM to the owner: one item's height, or with index -1 the fixed item height.
void measure(HWND h, ListModel& lm, int index, UINT ctl_type);
RECT item_rect(HWND h, const ListModel& lm, int index);
// The vertical bar follows the items: range over them, a page of the rows that fit, at the top
// item. When every item fits the bar goes, or stays disabled with LBS_DISABLENOSCROLL.
void sync_bar(HWND h);
int item_at(HWND h, const ListModel& lm, POINT p);
// Scrolls the least that shows the item whole (as far as the rows allow).
void list_show_item(HWND h, int index);
// Whole rows that fit in the client area from the top item (at least one).
int list_rows_shown(HWND h);
// Selections made by the user: the list (or the combo its drop list belongs to) notifies its parent.
void list_select_by_user(HWND h, int index);
void combo_select_by_user(HWND h, int index);

}  // namespace ui::ctl
