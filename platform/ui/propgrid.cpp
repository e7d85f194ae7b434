// The property grid: a tree of properties laid out in rows, edited in place by an edit or a combo box, telling its owner of the user's changes.
#include "platform/ui/propgrid.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/ui/label_edit.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Owns a tree of properties, flattens it into the list of visible rows, and derives painting, hit
// testing and scrolling from a row's index in that list and the first row shown. Mouse and keys
// select a property and open one editor window over its value. Closing the editor with an update
// checks the text, stores it in the property and reports a change to a callback or, without one,
// to the parent window. Changes to the tree or to the areas around the rows must be followed by
// AdjustLayout, which fits the scroll position, the bar and the open editor to the new rows.
constexpr int kEditorId = 100;
constexpr int kBarWidth = SCROLLBAR_ARROW;  // as wide as a window's own bar

// Ties the grid's lifetime to its window: the window's state owns the PropertyGrid, which is made
// during WM_NCCREATE.
struct GridState : ControlState {
  std::unique_ptr<PropertyGrid> grid;
};

// For comparing and sorting without regard to case. The cast to unsigned char matters because
// tolower is undefined for negative values.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Nesting depth, counted over the ancestors. Alphabetic mode shows no group rows, so groups do not
// count there: a property directly inside a top-level group is at level 1 normally and at 0
// alphabetically.
int level_of(const GridProperty* p, bool alphabetic) {
  int l = 0;
  for (const GridProperty* q = p->GetParent(); q; q = q->GetParent())
    if (!(alphabetic && q->IsGroup())) ++l;
  return l;
}

// The text an editor shows: an edit's, or an editable combo's (a drop list has none of its own).
bool editor_has_text(HWND e) {
  if (!e) return false;
  if (class_of(e) != WC_COMBOBOX) return true;
  // The low two style bits hold the combo's kind, so the mask keeps other style bits out of the
  // comparison.
  return (GetWindowLongPtr(e, GWL_STYLE) & 3) != CBS_DROPDOWNLIST;
}
std::string window_text(HWND e) {
  int n = GetWindowTextLength(e);
  // One extra character holds the terminator that GetWindowText writes; the later resize drops it
  // again.
  std::string t(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  int got = GetWindowText(e, t.data(), static_cast<int>(t.size()));
  t.resize(static_cast<size_t>(std::max(got, 0)));
  return t;
}

}  // namespace

// ---- GridProperty ---------------------------------------------------------------------------

GridProperty::GridProperty(const std::string& group_name, DWORD_PTR data, bool is_value_list)
    : group_(!is_value_list), value_list_(is_value_list), name_(group_name), data_(data) {
  // This matters once options are added: the editor becomes a drop list and OnUpdateValue accepts
  // only listed texts.
  allow_edit_ = false;
}

GridProperty::GridProperty(const std::string& name, const std::string& value, const std::string& description,
                           DWORD_PTR data)
    : name_(name), value_(value), original_(value), description_(description), data_(data) {}

// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and beats the one to std::string. A null pointer becomes an empty value.
GridProperty::GridProperty(const std::string& name, const char* value, const std::string& description, DWORD_PTR data)
    : GridProperty(name, std::string(value ? value : ""), description, data) {}

GridProperty::GridProperty(const std::string& name, bool value, const std::string& description, DWORD_PTR data)
    : GridProperty(name, std::string(value ? "True" : "False"), description, data) {
  // The value is kept as text like that of other kinds; the two options and the ban on free text
  // limit it to these spellings.
  kind_ = Kind::Bool;
  options_ = {"True", "False"};
  allow_edit_ = false;
}

GridProperty::GridProperty(const std::string& name, long value, const std::string& description, DWORD_PTR data)
    : GridProperty(name, std::to_string(value), description, data) {
  // The kind makes OnUpdateValue insist on a number.
  kind_ = Kind::Int;
}

GridProperty::~GridProperty() {
  // Sub-items go first, while this object is still whole, because their destructors call forget,
  // which may walk up through this parent.
  subs_.clear();
  if (grid_) grid_->forget(this);
}

// The whole subtree must point at the same grid, since each property reaches it through its own
// pointer; null detaches the subtree.
void GridProperty::attach(PropertyGrid* g) {
  grid_ = g;
  for (auto& s : subs_) s->attach(g);
}

// Sets the value from code: no check of the text and no change notice, unlike OnUpdateValue. The
// editor's text is replaced as well, so a later commit does not bring the old text back.
void GridProperty::SetValue(const std::string& value) {
  value_ = value;
  editor_text_ = value;
  if (grid_) {
    HWND e = GetInPlaceWindow();
    if (editor_has_text(e)) SetWindowText(e, value.c_str());
    grid_->RedrawWindow();
  }
}

// Reads leading digits only: "12abc" gives 12, text without a number gives 0, and a number out of
// range gives the nearest limit of long.
long GridProperty::GetInt() const { return std::strtol(value_.c_str(), nullptr, 10); }

void GridProperty::ResetOriginalValue() { SetValue(original_); }

// Uniqueness is judged by exact spelling, so "on" and "On" can both be added. An editor already
// open keeps the list it was filled with.
bool GridProperty::AddOption(const std::string& option, bool insert_unique) {
  if (insert_unique && std::find(options_.begin(), options_.end(), option) != options_.end()) return false;
  options_.push_back(option);
  return true;
}

std::string GridProperty::GetOption(int i) const {
  return i >= 0 && i < static_cast<int>(options_.size()) ? options_[static_cast<size_t>(i)] : std::string();
}

void GridProperty::Enable(bool enable) {
  enabled_ = enable;
  // A disabled property cannot be edited, so its open editor closes and the typed text is dropped.
  if (!enable && grid_ && grid_->GetEditingProperty() == this) grid_->EndEditItem(false);
  if (grid_) grid_->RedrawWindow();
}

// Fails for a plain property without sub-items; an empty group can still be opened and closed.
bool GridProperty::Expand(bool expand) {
  if (subs_.empty() && !group_) return false;
  expanded_ = expand;
  if (grid_) {
    // A selection inside a closing branch moves up to the branch.
    for (GridProperty* s = grid_->GetCurSel(); s && !expand; s = s->GetParent())
      if (s->GetParent() == this) {
        grid_->SetCurSel(this);
        break;
      }
    grid_->AdjustLayout();
  }
  return true;
}

// On success the parent owns the sub-item; on false the caller keeps it. Null, the property itself
// and one that already has a parent are refused.
bool GridProperty::AddSubItem(GridProperty* sub) {
  if (!sub || sub->parent_ || sub == this) return false;
  sub->parent_ = this;
  subs_.emplace_back(sub);
  if (grid_) {
    sub->attach(grid_);
    grid_->AdjustLayout();
  }
  return true;
}

// Looks at direct sub-items only. With destroy the caller's pointer is set to null; otherwise the
// caller becomes the owner of the detached property.
bool GridProperty::RemoveSubItem(GridProperty*& sub, bool destroy) {
  for (auto it = subs_.begin(); it != subs_.end(); ++it) {
    if (it->get() != sub) continue;
    // The grid must drop its pointers to the property while it still exists.
    if (grid_) grid_->forget(sub);
    if (destroy) {
      subs_.erase(it);
      sub = nullptr;
    } else {
      // Releasing first keeps the erase from deleting the object now handed to the caller.
      it->release();
      subs_.erase(it);
      sub->parent_ = nullptr;
      // Cuts the whole subtree off, so that its destructors do not call into a grid they no longer
      // belong to.
      sub->attach(nullptr);
    }
    if (grid_) grid_->AdjustLayout();
    return true;
  }
  return false;
}

GridProperty* GridProperty::GetSubItem(int i) const {
  return i >= 0 && i < static_cast<int>(subs_.size()) ? subs_[static_cast<size_t>(i)].get() : nullptr;
}

// The grid has a single editor, so only the property being edited gets its window; others get
// null.
HWND GridProperty::GetInPlaceWindow() const {
  return grid_ && grid_->GetEditingProperty() == this ? grid_->GetInPlaceWindow() : nullptr;
}


// What the user typed when the editor has text of its own. With a drop list, or no editor, the
// stored copy stands in.
std::string GridProperty::GetEditorText() const {
  HWND e = GetInPlaceWindow();
  if (editor_has_text(e)) return window_text(e);
  return editor_text_;
}

void GridProperty::SetEditorText(const std::string& t) {
  editor_text_ = t;
  HWND e = GetInPlaceWindow();
  if (editor_has_text(e)) SetWindowText(e, t.c_str());
}

// Expects selected_option_ to be set by the caller. An index of -1, as a combo without a selection
// reports, fails the range check and changes nothing.
void GridProperty::OnSelectCombo() {
  int i = selected_option_;
  if (i < 0 || i >= static_cast<int>(options_.size())) return;
  SetEditorText(options_[static_cast<size_t>(i)]);
  // The pick is stored and reported at once, without waiting for the editor to close.
  OnUpdateValue();
}

// Turns the editor's text into the value. Rejected text is replaced by the current value and gives
// false; an unchanged value gives true without a notice.
bool GridProperty::OnUpdateValue() {
  std::string text = GetEditorText();
  if (kind_ == Kind::Int) {
    char* end = nullptr;
    std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the first character it did not read: "12" ends at the terminator and
    // passes, "12abc" stops at 'a' and fails. Empty text also ends at the terminator, hence its
    // own test.
    if (text.empty() || (end && *end)) {  // not a number: the value stays
      SetEditorText(value_);
      return false;
    }
  }
  if (!options_.empty() && !allow_edit_) {
    auto it = std::find_if(options_.begin(), options_.end(), [&](const std::string& o) { return lower(o) == lower(text); });
    if (it == options_.end()) {  // only the listed texts can be chosen
      SetEditorText(value_);
      return false;
    }
    // Takes the list's spelling, so typing "true" stores "True".
    text = *it;
  }
  // Keeps a combo pick from being reported twice, once when chosen and again when the editor
  // closes.
  if (text == value_) return true;
  value_ = text;
  editor_text_ = text;
  if (grid_) {
    grid_->RedrawWindow();
    // The value is stored first because the handler may read it. The handler may also delete this
    // property, so no member may be touched after this call.
    grid_->OnPropertyChanged(this);
  }
  return true;
}

// ---- PropertyGrid ---------------------------------------------------------------------------

PropertyGrid::PropertyGrid(HWND hwnd) : hwnd_(hwnd) {}

PropertyGrid::~PropertyGrid() {
  // With both pointers cleared, the forget calls made by the property destructors match nothing
  // and leave the editor window alone.
  editing_ = nullptr;
  selected_ = nullptr;
  props_.clear();
}

// Takes ownership and returns the top-level index; on -1 the caller still owns the property. For a
// long series, pass false for both flags and call AdjustLayout once at the end.
int PropertyGrid::AddProperty(GridProperty* prop, bool redraw, bool adjust) {
  if (!prop || prop->parent_ || prop->grid_) return -1;
  prop->attach(this);
  props_.emplace_back(prop);
  if (adjust) AdjustLayout();
  if (redraw) RedrawWindow();
  return static_cast<int>(props_.size()) - 1;
}

bool PropertyGrid::DeleteProperty(GridProperty*& prop, bool redraw, bool adjust) {
  if (!prop || prop->grid_ != this) return false;
  // The parent lays the grid out again itself, so redraw and adjust have no effect for a sub-item.
  if (GridProperty* parent = prop->parent_) return parent->RemoveSubItem(prop, true);
  for (auto it = props_.begin(); it != props_.end(); ++it) {
    if (it->get() != prop) continue;
    props_.erase(it);  // the destructor forgets the selection and the editor
    prop = nullptr;
    if (adjust) AdjustLayout();
    if (redraw) RedrawWindow();
    return true;
  }
  return false;
}

void PropertyGrid::RemoveAll() {
  // The editor goes before the properties do, and its text is discarded.
  EndEditItem(false);
  selected_ = nullptr;
  props_.clear();
  top_ = 0;
  RedrawWindow();
}

GridProperty* PropertyGrid::GetProperty(int i) const {
  return i >= 0 && i < static_cast<int>(props_.size()) ? props_[static_cast<size_t>(i)].get() : nullptr;
}

// Depth-first search with its own stack. Pushing in reverse makes items come off in tree order, so
// among equal data the first in the tree wins. With search_sub false only top-level properties are
// compared.
GridProperty* PropertyGrid::FindItemByData(DWORD_PTR data, bool search_sub) const {
  std::vector<GridProperty*> todo;
  for (auto it = props_.rbegin(); it != props_.rend(); ++it) todo.push_back(it->get());
  while (!todo.empty()) {
    GridProperty* p = todo.back();
    todo.pop_back();
    if (p->GetData() == data) return p;
    if (search_sub)
      for (int i = p->GetSubItemsCount() - 1; i >= 0; --i) todo.push_back(p->GetSubItem(i));
  }
  return nullptr;
}

// Drops the grid's pointers to a property about to be destroyed or detached; without it the
// selection or the editor would refer to a dead object.
void PropertyGrid::forget(GridProperty* p) {
  if (editing_ == p) {
    // Cleared before the window closes, so an EndEditItem call triggered by the closing returns at
    // once and does not commit into the property.
    editing_ = nullptr;
    end_editor_window();
  }
  if (selected_ == p) selected_ = nullptr;
  // Sub-items go before their parent: clear whatever still points below it.
  for (GridProperty* s = selected_; s; s = s->GetParent())
    if (s == p) selected_ = nullptr;
}

void PropertyGrid::SetCurSel(GridProperty* prop, bool redraw) {
  if (prop == selected_) return;
  // Moving the selection away commits the open editor; selecting the property being edited leaves
  // it open.
  if (editing_ && editing_ != prop) EndEditItem(true);
  selected_ = prop;
  if (prop) EnsureVisible(prop);
  if (redraw) RedrawWindow();
}

// The row order shared by painting, hit testing, scrolling and the keyboard. It is rebuilt on each
// call, so indices and pointers from an earlier list do not outlast a change to the tree.
std::vector<GridProperty*> PropertyGrid::VisibleRows() const {
  std::vector<GridProperty*> out;
  std::function<void(GridProperty*)> walk = [&](GridProperty* p) {
    if (!p->IsVisible()) return;
    // In alphabetic mode a group has no row, yet its children are walked even when it is
    // collapsed, as there is no expander to open it with.
    if (!(alphabetic_ && p->IsGroup())) out.push_back(p);
    if (p->IsExpanded() || (alphabetic_ && p->IsGroup()))
      for (int i = 0; i < p->GetSubItemsCount(); ++i) walk(p->GetSubItem(i));
  };
  // Group members are pulled out of their groups and sorted together, while sub-items stay in
  // their own order below their parent. Groups holding "zeta", "Alpha" and "mid" give the rows
  // Alpha, mid, zeta.
  if (alphabetic_) {
    std::vector<GridProperty*> flat;
    std::function<void(GridProperty*)> leaves = [&](GridProperty* p) {
      if (!p->IsVisible()) return;
      if (p->IsGroup())
        for (int i = 0; i < p->GetSubItemsCount(); ++i) leaves(p->GetSubItem(i));
      else
        flat.push_back(p);
    };
    for (auto& p : props_) leaves(p.get());
    // The stable sort keeps names that differ only in case in tree order.
    std::stable_sort(flat.begin(), flat.end(), [](GridProperty* a, GridProperty* b) { return lower(a->GetName()) < lower(b->GetName()); });
    for (GridProperty* p : flat) {
      out.push_back(p);
      if (p->IsExpanded())
        for (int i = 0; i < p->GetSubItemsCount(); ++i) walk(p->GetSubItem(i));
    }
    return out;
  }
  for (auto& p : props_) walk(p.get());
  return out;
}

// The client area less the header, the description area and the scroll bar. Three description rows
// take 3 * 16 + 6 = 54 pixels, the same sum that paint uses. A window too low gives an empty area,
// never a reversed one.
RECT PropertyGrid::rows_area() const {
  RECT c{};
  GetClientRect(hwnd_, &c);
  if (header_) c.top += PG_HEADER_HEIGHT;
  if (description_area_) c.bottom -= description_rows_ * 16 + 6;
  if (c.bottom < c.top) c.bottom = c.top;
  // Uses the result of the last place_bar, so code that changes the bar must settle this flag
  // before asking for value rectangles.
  if (bar_shown_) c.right = std::max<LONG>(c.left, c.right - kBarWidth);
  return c;
}

int PropertyGrid::GetLeftColumnWidth() const {
  // A negative width means none was set, and the column then follows the window at half the row
  // width.
  if (left_width_ >= 0) return left_width_;
  return rows_area().right / 2;
}

void PropertyGrid::SetLeftColumnWidth(int cx) {
  left_width_ = std::max(0, cx);
  RedrawWindow();
}

int PropertyGrid::GetNameIndent(const GridProperty* prop) const {
  // The extra step leaves room for the expander, which sits one indent to the left of the name.
  return (level_of(prop, alphabetic_) + 1) * PG_INDENT;
}

int PropertyGrid::GetNameColumnFit() const {
  HDC dc = GetDC(hwnd_);
  if (!dc) return 0;
  HGDIOBJ old = nullptr;
  // The names must be measured in the font that paint selects.
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(hwnd_, WM_GETFONT, 0, 0))) old = SelectObject(dc, f);
  int widest = 0;
  for (GridProperty* row : VisibleRows()) {
    if (row->IsGroup()) continue;  // a group's caption spans the whole row
    const std::string& name = row->GetName();
    SIZE size{};
    GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
    // Rows inside collapsed branches are not measured, so expanding one can call for a wider
    // column. The 6 pixels are margin.
    widest = std::max(widest, GetNameIndent(row) + static_cast<int>(size.cx) + 6);
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return widest;
}

// Fails only when the property has no visible row. A row scrolled out still gets a rectangle,
// above or below the area, so callers that draw must check it against the area.
bool PropertyGrid::GetRowRect(GridProperty* prop, RECT* name, RECT* value) const {
  auto rows = VisibleRows();
  auto it = std::find(rows.begin(), rows.end(), prop);
  if (it == rows.end()) return false;
  RECT area = rows_area();
  // Row 5 with top_ at 3 starts two row heights below the area's top.
  int y = area.top + (static_cast<int>(it - rows.begin()) - top_) * PG_ROW_HEIGHT;
  int left = GetLeftColumnWidth();
  if (name) *name = RECT{0, y, prop->IsGroup() ? area.right : left, y + PG_ROW_HEIGHT};
  // A group has no value cell; it gets an empty rectangle at the right edge.
  if (value) *value = prop->IsGroup() ? RECT{area.right, y, area.right, y + PG_ROW_HEIGHT} : RECT{left, y, area.right, y + PG_ROW_HEIGHT};
  return true;
}

GridProperty* PropertyGrid::HitTest(POINT p, bool* on_value, bool* on_expander) const {
  if (on_value) *on_value = false;
  if (on_expander) *on_expander = false;
  RECT area = rows_area();
  if (!PtInRect(&area, p)) return nullptr;
  auto rows = VisibleRows();
  // The inverse of GetRowRect's formula. PtInRect has already ruled out points above the area, so
  // the division is never negative.
  int i = top_ + (p.y - area.top) / PG_ROW_HEIGHT;
  if (i < 0 || i >= static_cast<int>(rows.size())) return nullptr;
  GridProperty* prop = rows[static_cast<size_t>(i)];
  int x0 = level_of(prop, alphabetic_) * PG_INDENT;
  bool expandable = prop->IsGroup() || prop->GetSubItemsCount() > 0;
  if (on_expander) *on_expander = expandable && p.x >= x0 && p.x < x0 + PG_INDENT;
  if (on_value) *on_value = !prop->IsGroup() && p.x >= GetLeftColumnWidth();
  return prop;
}

void PropertyGrid::EnsureVisible(GridProperty* prop, bool expand_parents) {
  if (!prop) return;
  if (expand_parents)
    for (GridProperty* p = prop->GetParent(); p; p = p->GetParent()) p->expanded_ = true;
  auto rows = VisibleRows();
  auto it = std::find(rows.begin(), rows.end(), prop);
  if (it == rows.end()) return;
  int i = static_cast<int>(it - rows.begin());
  RECT area = rows_area();
  int per = std::max(1, static_cast<int>(area.bottom - area.top) / PG_ROW_HEIGHT);
  // Scrolls no further than needed: with 10 rows to a page and top_ at 0, row 12 gives 12 - 10 + 1
  // = 3, which puts it on the last line.
  if (i < top_) top_ = i;
  else if (i >= top_ + per) top_ = i - per + 1;
}

void PropertyGrid::EnableHeaderCtrl(bool enable, const std::string& left, const std::string& right) {
  header_ = enable;
  header_left_ = left;
  header_right_ = right;
  AdjustLayout();
}

void PropertyGrid::EnableDescriptionArea(bool enable) {
  description_area_ = enable;
  AdjustLayout();
}

void PropertyGrid::SetDescriptionRows(int rows) {
  description_rows_ = std::max(1, rows);
  AdjustLayout();
}

void PropertyGrid::MarkModifiedProperties(bool mark, bool redraw) {
  mark_modified_ = mark;
  if (redraw) RedrawWindow();
}

void PropertyGrid::SetAlphabeticMode(bool alphabetic) {
  if (alphabetic_ == alphabetic) return;
  // Commits while the rows still have their old order; the scroll position restarts at 0 because
  // its index would mean another row.
  EndEditItem(true);
  alphabetic_ = alphabetic;
  top_ = 0;
  AdjustLayout();
}

// The bar is a control of its own beside the rows, so that the header and the description area
// keep the grid's whole width.
void PropertyGrid::place_bar(int count, int per, const RECT& area) {
  const bool shown = count > per && area.bottom > area.top;
  if (GetWindowLongPtr(hwnd_, GWL_STYLE) & WS_VSCROLL) ShowScrollBar(hwnd_, SB_VERT, FALSE);
  // Created the first time it is needed, then kept and merely hidden.
  if (!bar_ && shown) bar_ = create_window(WC_SCROLLBAR, "", WS_CHILD | SBS_VERT, area, hwnd_, 0);
  if (bar_ && IsWindow(bar_)) {
    // With a page size set, the highest position is max - page + 1: 30 rows at 10 to a page give a
    // range of 0..29 and a last position of 20, the same limit AdjustLayout puts on top_.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0), static_cast<UINT>(per), top_, 0};
    SetScrollInfo(bar_, SB_CTL, &si, TRUE);
    // The area passed in was measured without the bar, so its right edge is the grid's own.
    MoveWindow(bar_, area.right - kBarWidth, area.top, kBarWidth, area.bottom - area.top, TRUE);
    ShowWindow(bar_, shown ? SW_SHOWNA : SW_HIDE);
  }
  bar_shown_ = shown;
}

void PropertyGrid::AdjustLayout() {
  auto rows = VisibleRows();
  // Cleared so that rows_area gives the full width for placing the bar.
  bar_shown_ = false;
  RECT area = rows_area();
  int per = std::max(1, static_cast<int>(area.bottom - area.top) / PG_ROW_HEIGHT);
  // Brings an overshooting scroll back: 30 rows at 10 to a page never start beyond row 20, and a
  // list that fits starts at 0.
  top_ = std::clamp(top_, 0, std::max(0, static_cast<int>(rows.size()) - per));
  // Must come before the editor is moved, since a bar appearing or going changes the value
  // column's width.
  place_bar(static_cast<int>(rows.size()), per, area);
  if (editing_) {
    RECT value{};
    // The row was hidden, for instance by a collapsed branch, so the editor has no place left and
    // commits.
    if (!GetRowRect(editing_, nullptr, &value)) EndEditItem(true);
    else if (editor_) MoveWindow(editor_, value.left, value.top, value.right - value.left,
                                 editor_is_combo_ ? PG_ROW_HEIGHT * 8 : PG_ROW_HEIGHT, TRUE);
  }
  RedrawWindow();
}

// Only marks the window as needing paint; the drawing follows with WM_PAINT.
void PropertyGrid::RedrawWindow() { InvalidateRect(hwnd_, nullptr, TRUE); }

// Opens the editor over the value and returns true if one is open afterwards. Groups, disabled
// properties and those of another grid are refused.
bool PropertyGrid::EditItem(GridProperty* prop) {
  if (!prop || prop->grid_ != this || prop->IsGroup() || !prop->IsEnabled()) return false;
  if (editing_ == prop && editor_) return true;
  if (editing_) EndEditItem(true);
  // Selecting scrolls the row into view, so it has to happen before the rectangle is taken.
  if (selected_ != prop) SetCurSel(prop);
  RECT value{};
  if (!GetRowRect(prop, nullptr, &value)) return false;
  // OnEdit can refuse the edit before any editor state is set.
  if (!prop->OnEdit()) return false;
  editing_ = prop;
  // A drop list has no text of its own, so this copy is what an untouched editor commits.
  prop->editor_text_ = prop->GetValue();
  if (prop->GetOptionCount() > 0) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | (prop->IsAllowEdit() ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
    // A combo's height includes its open list, hence eight rows where the closed field covers one.
    RECT r{value.left, value.top, value.right, value.top + PG_ROW_HEIGHT * 8};
    editor_is_combo_ = true;
    editor_ = create_window(WC_COMBOBOX, "", style, r, hwnd_, kEditorId);
    for (int i = 0; i < prop->GetOptionCount(); ++i)
      SendMessage(editor_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(prop->GetOption(i).c_str()));
    // Starting at -1 searches from the first entry. Without a match the result is -1, which clears
    // the selection in the next call.
    LRESULT at = SendMessage(editor_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prop->GetValue().c_str()));
    SendMessage(editor_, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // Free text need not be in the list, so it is shown separately from the selection.
    if (prop->IsAllowEdit()) SetWindowText(editor_, prop->GetValue().c_str());
    SetFocus(editor_);
  } else {
    editor_is_combo_ = false;
    editor_ = begin_label_edit(hwnd_, value, prop->GetValue(), kEditorId,
                               [this](HWND, bool cancelled) { EndEditItem(!cancelled); },
                               prop->GetKind() == GridProperty::Kind::Int ? 0 : 0);
  }
  return editor_ != nullptr;
}

// Sets a value the way a user would, through the editor and its checks. It returns true only if
// the property ends up with the text, ignoring case; a text missing from a drop list is rejected
// on commit and gives false.
bool PropertyGrid::ChooseValue(GridProperty* prop, const std::string& text) {
  if (!EditItem(prop)) return false;
  HWND e = editor_;
  LRESULT at = editor_is_combo_ ? SendMessage(e, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()))
                                : CB_ERR;
  if (at != CB_ERR) {
    // The drop-down's pick reaches the grid as the combo's selection change.
    SendMessage(e, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // A combo does not send CBN_SELCHANGE for a selection made by code, so it is sent by hand.
    SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(kEditorId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(e));
  } else {
    prop->SetEditorText(text);
  }
  // The change handler may have closed the editor already.
  if (editing_ == prop) EndEditItem(true);
  return lower(prop->GetValue()) == lower(text);
}

void PropertyGrid::end_editor_window() {
  HWND e = editor_;
  // Cleared first, because closing can send messages back here, and WM_COMMAND ignores a window
  // that is no longer the current editor.
  editor_ = nullptr;
  if (!e || !IsWindow(e)) return;
  if (is_label_edit(e)) {
    end_label_edit(e);
    return;
  }
  HWND f = GetFocus();
  // In an editable combo the focus is in its inner edit, so children count too.
  bool focused = f == e || IsChild(e, f);
  // Outside EndEditItem the grid takes the focus back, so it is not lost with the window.
  if (focused && !ending_) SetFocus(hwnd_);
  // Moving the focus runs other handlers, which may have destroyed the window.
  if (IsWindow(e)) DestroyWindow(e);
}

// Closes the editor, committing its text or dropping it. Text that OnUpdateValue rejects does not
// keep the editor open. False means nothing was being edited or a close is already under way.
bool PropertyGrid::EndEditItem(bool update_value) {
  // Closing takes the focus away, which can report back through CBN_KILLFOCUS or the label edit's
  // callback; the flag stops that second round.
  if (!editing_ || ending_) return false;
  ending_ = true;
  GridProperty* p = editing_;
  if (update_value) p->OnUpdateValue();
  // The value update may have removed the property (a note's handler); the editor goes anyway.
  if (editing_ == p) {
    // Runs while the editor is still registered, so GetInPlaceWindow can still find it.
    p->OnDestroyWindow();
    editing_ = nullptr;
  }
  end_editor_window();
  ending_ = false;
  RedrawWindow();
  return true;
}

std::string PropertyGrid::GetDescriptionText() const {
  if (!selected_) return "";
  return selected_->GetName() + "\n" + selected_->GetDescription();
}

void PropertyGrid::OnPropertyChanged(GridProperty* prop) {
  // A callback replaces the message to the parent. The message carries the control's id and the
  // property pointer, and SendMessage waits for the handler.
  if (on_property_changed) {
    on_property_changed(prop);
    return;
  }
  HWND owner = GetParent(hwnd_);
  if (owner)
    SendMessage(owner, property_changed_message(), static_cast<WPARAM>(GetDlgCtrlID(hwnd_)), reinterpret_cast<LPARAM>(prop));
}

void PropertyGrid::paint() {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(hwnd_, &ps);
  if (!dc) {
    paint::end(hwnd_, &ps);
    return;
  }
  RECT c{};
  GetClientRect(hwnd_, &c);
  COLORREF face = paint::sys_colour(15, RGB(240, 240, 240));
  COLORREF window = paint::sys_colour(5, RGB(255, 255, 255));
  COLORREF text = paint::sys_colour(8, RGB(0, 0, 0));
  COLORREF grey = paint::sys_colour(17, RGB(109, 109, 109));
  COLORREF hi = paint::sys_colour(13, RGB(0, 120, 215)), hi_text = paint::sys_colour(14, RGB(255, 255, 255));
  // The bar paints itself: the grid leaves its place alone.
  const RECT area = rows_area();
  if (bar_shown_) {
    paint::fill(dc, RECT{0, 0, c.right, area.top}, window);
    // Three strips cover the header, the rows without the bar, and the description area.
    paint::fill(dc, RECT{0, area.top, area.right, area.bottom}, window);
    paint::fill(dc, RECT{0, area.bottom, c.right, c.bottom}, window);
  } else {
    paint::fill(dc, c, window);
  }
  HGDIOBJ old_font = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(hwnd_, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
  int left = GetLeftColumnWidth();
  UINT line = 0x4 | 0x20 | 0x800 | 0x8000;  // DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS
  // The column divider and the row lines in the grid's line colour, light enough to stay under the texts.
  COLORREF grid_line = paint::sys_colour(16, RGB(160, 160, 160)), row_line = paint::sys_colour(22, RGB(227, 227, 227));
  if (header_) {
    // A header control's two items: raised, each closed by a shadow line.
    COLORREF light = paint::sys_colour(20, RGB(255, 255, 255));
    paint::fill(dc, RECT{0, 0, c.right, PG_HEADER_HEIGHT}, face);
    for (RECT item : {RECT{0, 0, left, PG_HEADER_HEIGHT}, RECT{left, 0, c.right, PG_HEADER_HEIGHT}}) {
      paint::fill(dc, RECT{item.left, item.top, item.right - 1, item.top + 1}, light);
      paint::fill(dc, RECT{item.left, item.top, item.left + 1, item.bottom - 1}, light);
      paint::fill(dc, RECT{item.left, item.bottom - 1, item.right, item.bottom}, grid_line);
      paint::fill(dc, RECT{item.right - 1, item.top, item.right, item.bottom}, grid_line);
    }
    paint::text(dc, RECT{4, 0, left - 1, PG_HEADER_HEIGHT - 1}, header_left_, text, line);
    paint::text(dc, RECT{left + 4, 0, c.right - 1, PG_HEADER_HEIGHT - 1}, header_right_, text, line);
  }
  for (GridProperty* p : VisibleRows()) {
    RECT name{}, value{};
    if (!GetRowRect(p, &name, &value)) continue;
    // Only whole rows are drawn, so none runs into the header or the description area.
    if (name.top < area.top || name.bottom > area.bottom) continue;
    int x0 = level_of(p, alphabetic_) * PG_INDENT;
    if (p->IsGroup()) {
      paint::fill(dc, name, face);
      paint::text(dc, RECT{GetNameIndent(p), name.top, name.right, name.bottom}, p->GetName(), text, line);
    } else {
      bool sel = p == selected_;
      if (sel) paint::fill(dc, name, hi);
      // The grid lies under the texts.
      paint::fill(dc, RECT{0, name.bottom - 1, area.right, name.bottom}, row_line);
      paint::fill(dc, RECT{left - 1, name.top, left, name.bottom}, grid_line);
      paint::text(dc, RECT{GetNameIndent(p), name.top, name.right, name.bottom}, p->GetName(),
                  sel ? hi_text : (p->IsEnabled() ? text : grey), line);
      // The editor window covers the value while it is open.
      if (!(editing_ == p && editor_))
        paint::text(dc, RECT{value.left + 3, value.top, value.right, value.bottom}, p->GetValue(),
                    p->IsEnabled() ? text : grey, line);
    }
    if (p->IsGroup() || p->GetSubItemsCount()) {
      RECT box{x0 + 4, name.top + 5, x0 + 13, name.top + 14};
      paint::frame(dc, box, grey);
      paint::fill(dc, RECT{box.left + 2, box.top + 4, box.right - 2, box.top + 5}, text);
      // The frame and one stroke make a minus; a collapsed item gets the upright stroke as well,
      // making a plus.
      if (!p->IsExpanded()) paint::fill(dc, RECT{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2}, text);
    }
  }
  if (description_area_) {
    RECT d{0, c.bottom - (description_rows_ * 16 + 6), c.right, c.bottom};
    paint::fill(dc, d, face);
    if (selected_) {
      paint::text(dc, RECT{d.left + 4, d.top + 2, d.right - 4, d.top + 18}, selected_->GetName(), text, line);
      // The name takes the first 16 pixels, and the description wraps in what is left.
      paint::text(dc, RECT{d.left + 4, d.top + 18, d.right - 4, d.bottom}, selected_->GetDescription(), text, 0x10 /* WORDBREAK */);
    }
  }
  if (old_font) paint::select(dc, old_font);
  paint::end(hwnd_, &ps);
}

LRESULT PropertyGrid::Proc(UINT m, WPARAM w, LPARAM l) {
  HWND h = hwnd_;
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);  // an open editor commits here
      // The commit's change handler may have destroyed the grid, and then no member can be used.
      if (!IsWindow(h)) return 0;
      bool on_value = false, on_expander = false;
      GridProperty* p = HitTest(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &on_value, &on_expander);
      if (!p) return 0;
      // The expander answers any press; a double click also toggles a group, or a property with
      // sub-items when it hits the name.
      if (on_expander || (m == WM_LBUTTONDBLCLK && (p->IsGroup() || (!on_value && p->GetSubItemsCount())))) {
        p->Expand(!p->IsExpanded());
        return 0;
      }
      SetCurSel(p);
      if (m == WM_LBUTTONDBLCLK && on_value && p->IsEnabled() && p->GetOptionCount() > 0) {
        // A double click steps to the next option.
        int cur = -1;
        for (int i = 0; i < p->GetOptionCount(); ++i)
          if (lower(p->GetOption(i)) == lower(p->GetValue())) cur = i;
        // The first press of the double click may have opened an editor, which has to close before
        // the value is stepped.
        EndEditItem(true);
        // Wraps at the end: from "False", index 1 of 2, (1 + 1) % 2 gives 0, "True". A value not
        // in the list has cur -1 and steps to option 0.
        p->selected_option_ = (cur + 1) % p->GetOptionCount();
        p->editor_text_ = p->GetValue();
        p->OnSelectCombo();
        return 0;
      }
      if (on_value && m == WM_LBUTTONDOWN) EditItem(p);
      return 0;
    }
    case WM_KEYDOWN: {
      auto rows = VisibleRows();
      auto it = std::find(rows.begin(), rows.end(), selected_);
      // Without a visible selection this is -1, so both Down and Up go to the first row.
      int cur = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
      int n = static_cast<int>(rows.size());
      switch (w) {
        case VK_DOWN:
          if (n) SetCurSel(rows[static_cast<size_t>(std::min(cur + 1, n - 1))]);
          return 0;
        case VK_UP:
          if (n) SetCurSel(rows[static_cast<size_t>(std::max(cur - 1, 0))]);
          return 0;
        case VK_HOME:
          if (n) SetCurSel(rows.front());
          return 0;
        case VK_END:
          if (n) SetCurSel(rows.back());
          return 0;
        case VK_LEFT:
          if (selected_) selected_->Expand(false);
          return 0;
        case VK_RIGHT:
          if (selected_) selected_->Expand(true);
          return 0;
        case VK_RETURN:
        case VK_F2:
          if (selected_) EditItem(selected_);
          return 0;
        default: return 0;
      }
    }
    case WM_COMMAND: {
      // Accepts notifications from the current combo only; late ones from an editor already
      // closing are ignored.
      if (LOWORD(w) != kEditorId || !editing_ || reinterpret_cast<HWND>(l) != editor_ || !editor_is_combo_) return 0;
      UINT code = HIWORD(w);
      if (code == CBN_SELCHANGE) {
        editing_->selected_option_ = static_cast<int>(SendMessage(editor_, CB_GETCURSEL, 0, 0));
        editing_->OnSelectCombo();
      } else if (code == CBN_KILLFOCUS) {
        EndEditItem(true);
      }
      return 0;
    }
    case WM_VSCROLL: {
      int per = std::max(1, static_cast<int>(rows_area().bottom - rows_area().top) / PG_ROW_HEIGHT);
      switch (LOWORD(w)) {
        case SB_LINEUP: --top_; break;
        case SB_LINEDOWN: ++top_; break;
        case SB_PAGEUP: top_ -= per; break;
        case SB_PAGEDOWN: top_ += per; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top_ = static_cast<short>(HIWORD(w)); break;
        case SB_TOP: top_ = 0; break;
        // Overshoots on purpose; AdjustLayout clamps it to the last full page.
        case SB_BOTTOM: top_ = static_cast<int>(VisibleRows().size()); break;
        default: break;
      }
      // The editor commits before the rows move under it.
      EndEditItem(true);
      AdjustLayout();
      return 0;
    }
    case WM_MOUSEWHEEL:
      top_ += wheel_rows(w);
      EndEditItem(true);
      AdjustLayout();
      return 0;
    case WM_SIZE: AdjustLayout(); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    // In a dialog, this brings arrow keys and characters to the grid instead of the dialog's own
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DESTROY:
      // The properties are freed while the window handle still exists, and unfinished text is
      // dropped without a notice.
      EndEditItem(false);
      selected_ = nullptr;
      props_.clear();
      return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

// Returns null for a window of another class or one without a grid yet. The class test is what
// makes the cast below valid. The window keeps ownership of the result.
PropertyGrid* property_grid(HWND hwnd) {
  if (class_of(hwnd) != WC_PROPERTYGRID) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  Wnd* w = wnd(hwnd);
  if (!w || !w->state) return nullptr;
  return static_cast<GridState*>(w->state.get())->grid.get();
}

UINT property_changed_message() {
  // Registering the same name gives the same number throughout the session, so an owner can obtain
  // it by name; the static asks once.
  static UINT id = RegisterWindowMessage(PROPERTY_CHANGED_MESSAGE_NAME);
  return id;
}

// Registers the class with CS_DBLCLKS, without which double-click messages would not arrive.
void register_propgrid() {
  register_class(WC_PROPERTYGRID, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_NCCREATE) {
      // Default creation runs first; messages that arrive before the grid exists go to
      // DefWindowProc.
      LRESULT r = DefWindowProc(h, m, w, l);
      state_of<GridState>(h)->grid = std::make_unique<PropertyGrid>(h);
      return r;
    }
    PropertyGrid* g = property_grid(h);
    if (!g) return DefWindowProc(h, m, w, l);
    return g->Proc(m, w, l);
  }, CS_DBLCLKS);
}

}  // namespace ui
