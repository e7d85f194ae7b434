// The list view in report view: rows of sub-item texts with data and states; state changes notify LVN_ITEMCHANGED.
#include "platform/ui/listview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/label_edit.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Runs a report-style list window and the header above it. Each list keeps its rows, columns,
// scroll position and label-edit state in one ListViewState, which listview_proc reads and changes
// message by message; the header keeps no columns of its own and draws from its parent's state.
// State changes go through set_state, which asks the parent first and tells it afterwards. Since
// the parent's handlers may destroy the list or alter its rows, code that goes on after a
// notification checks IsWindow and fetches the state again through lv. Painting first settles the
// scroll bars, then draws the rows from top downwards with custom-draw stages for the parent.
struct Row {
  std::vector<std::string> texts;  // per column
  UINT state = 0;
  LPARAM data = 0;
  int image = 0;
  int indent = 0;
};

struct Column {
  std::string text;
  int width = 60;
  int fmt = LVCFMT_LEFT;
};

// Rows are known by their index alone, so mark, editing and pending_edit have to be moved or
// dropped when rows are inserted or deleted before them.
struct ListViewState : ControlState {
  std::vector<Row> rows;
  std::vector<Column> columns;
  DWORD ex = 0;
  // Index of the first row shown. Vertical scrolling goes by whole rows, horizontal scrolling by
  // pixels.
  int top = 0;
  // Pixels of the columns hidden beyond the left edge. Row, cell and header positions all start
  // from its negative.
  int scroll_x = 0;
  // The row that last gained selection, or -1 for none. LVM_SETSELECTIONMARK can also set it
  // directly.
  int mark = -1;
  HWND header = nullptr;
  // Indexed by the LVSIL_ values. LVM_SETIMAGELIST hands the replaced list back to its caller.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  COLORREF bk = 0xFFFFFF, text = 0, text_bk = 0xFFFFFF;
  HWND edit = nullptr;  // the label editor
  // The row under the label editor, or -1. It is a separate field from edit because the index
  // shifts while the editor is open if earlier rows come or go.
  int editing = -1;
  int pending_edit = -1;  // a click on the selected label edits after the double-click time
};

constexpr UINT_PTR kEditTimer = 0x7E12;

ListViewState* lv(HWND h) { return state_of<ListViewState>(h); }
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// Rows start at this height in row_rect and hit_test alike; the two must agree or clicks would
// land on the wrong row.
int header_height(HWND h) { return (style_of(h) & LVS_NOCOLUMNHEADER) ? 0 : LV_HEADER_HEIGHT; }

// A null list, or one whose size can't be read, counts as 0 wide, so callers can add the result
// without a special case.
int image_cx(HIMAGELIST l) {
  int cx = 0, cy = 0;
  return l && ImageList_GetIconSize(l, &cx, &cy) ? cx : 0;
}
int image_cy(HIMAGELIST l) {
  int cx = 0, cy = 0;
  return l && ImageList_GetIconSize(l, &cx, &cy) ? cy : 0;
}

// Rows are as high as the small images when those are higher than the text.
int row_height(ListViewState* s) { return std::max(LV_ROW_HEIGHT, image_cy(s->images[LVSIL_SMALL])); }

// The check box stands in a 16-pixel state image after the report view's 2-pixel margin, 2 pixels
// inside the image, so that it keeps clear of the list's edge.
constexpr int kCheckMargin = 2, kCheckSlot = kCheckMargin + 16, kCheckInset = kCheckMargin + 2;
// A cell's text stands as far in as the header's title above it.
constexpr int kTextInset = 5;

// Width of the check box / state image and of the small image before a row's first label.
int state_width(ListViewState* s) {
  // A state image list takes precedence over the built-in check boxes. With check boxes alone the
  // slot is 2 + 16 = 18 pixels wide.
  if (s->images[LVSIL_STATE]) return image_cx(s->images[LVSIL_STATE]);
  return (s->ex & LVS_EX_CHECKBOXES) ? kCheckSlot : 0;
}
int icon_width(ListViewState* s) { return image_cx(s->images[LVSIL_SMALL]); }

// A row may hold fewer texts than there are columns; a column it has no text for, or a negative
// one, reads as empty.
std::string text_at(const Row& r, int col) {
  return col >= 0 && static_cast<size_t>(col) < r.texts.size() ? r.texts[static_cast<size_t>(col)] : std::string();
}

int columns_width(const ListViewState* s) {
  int width = 0;
  for (const auto& c : s->columns) width += c.width;
  return width;
}

// Pixels an arrow of the horizontal bar moves the columns.
constexpr int kColumnStep = 16;

// The horizontal bar shows while the columns are wider than the list; the columns never scroll
// further than their right end.
void sync_column_bar(HWND h, ListViewState* s) {
  RECT c{};
  GetClientRect(h, &c);
  // Views other than report count as having no column width, which hides the bar and puts scroll_x
  // back to 0.
  const int total = (style_of(h) & LVS_TYPEMASK) == LVS_REPORT ? columns_width(s) : 0;
  const bool needed = total > c.right;
  // Widening the list can leave the old offset too large. With columns 400 wide, a client width of
  // 300 allows offsets up to 100; at a width of 350 an offset of 100 is pulled back to 50.
  s->scroll_x = std::clamp(s->scroll_x, 0, std::max(0, total - static_cast<int>(c.right)));
  // The range's upper end is inclusive, hence total - 1. For 400 pixels of columns and a page of
  // 300 the bar's last position is 399 - 300 + 1 = 100, the same limit as the clamp above.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(total - 1, 0),
                static_cast<UINT>(std::max<LONG>(c.right, 1)), s->scroll_x, 0};
  SetScrollInfo(h, SB_HORZ, &si, FALSE);
  ShowScrollBar(h, SB_HORZ, needed);
}

// Gives client coordinates without checking the index; a row above top gets a position above the
// first visible row. With top 3 and rows 20 pixels high, row 5 starts 40 pixels below the header.
RECT row_rect(HWND h, ListViewState* s, int i) {
  int width = 0;
  for (auto& c : s->columns) width += c.width;
  RECT client{};
  GetClientRect(h, &client);
  // A list without columns still shows each row's first text, so its rows span the client area.
  if (s->columns.empty()) width = client.right;
  int y = header_height(h) + (i - s->top) * row_height(s);
  return RECT{-s->scroll_x, y, width - s->scroll_x, y + row_height(s)};
}

// Adds up the widths of the columns before col. With widths 60 and 80 and no scrolling, column 1
// runs from 60 to 140, while column 2, past the end, gives an empty rectangle from 140 to 140.
RECT sub_rect(HWND h, ListViewState* s, int i, int col) {
  RECT r = row_rect(h, s, i);
  int x = -s->scroll_x;
  for (int c = 0; c < col && c < static_cast<int>(s->columns.size()); ++c) x += s->columns[static_cast<size_t>(c)].width;
  int w = col < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(col)].width : 0;
  return RECT{x, r.top, x + w, r.bottom};
}

NMLISTVIEW change_note(int item, UINT old_state, UINT new_state, UINT changed, LPARAM data) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uOldState = old_state;
  nm.uNewState = new_state;
  nm.uChanged = changed;
  nm.lParam = data;
  return nm;
}

// Sets the masked state bits of one row, asking LVN_ITEMCHANGING first; LVN_ITEMCHANGED follows a change.
bool set_state(HWND h, int i, UINT state, UINT mask) {
  auto* s = lv(h);
  if (i < 0 || i >= static_cast<int>(s->rows.size())) return false;
  UINT old = s->rows[static_cast<size_t>(i)].state;
  // Only bits in mask can change. An old state of 0x2003 (check image 2, selected, focused) with
  // state 0 and mask 0x3 becomes 0x2000, so the check mark survives a loss of selection.
  UINT now = (old & ~mask) | (state & mask);
  // Setting what is already set succeeds without any notification.
  if (now == old) return true;
  NMLISTVIEW nm = change_note(i, old, now, LVIF_STATE, s->rows[static_cast<size_t>(i)].data);
  // A nonzero answer from the parent refuses the change, and the row stays as it was.
  if (notify_parent(h, LVN_ITEMCHANGING, &nm.hdr)) return false;
  // The parent may have destroyed the list or deleted rows while answering, so the window and the
  // index are both checked again before the write.
  if (!IsWindow(h) || i >= static_cast<int>(lv(h)->rows.size())) return false;
  lv(h)->rows[static_cast<size_t>(i)].state = now;
  // Only a gain of selection moves the mark; losing it, or a change of focus or check image,
  // leaves the mark where it is.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED)) lv(h)->mark = i;
  nm = change_note(i, old, now, LVIF_STATE, lv(h)->rows[static_cast<size_t>(i)].data);
  notify_parent(h, LVN_ITEMCHANGED, &nm.hdr);
  InvalidateRect(h, nullptr, FALSE);
  return true;
}

// What a click or an arrow key does: the old rows lose selection and focus first, then the new row gains them.
void select_only(HWND h, int i) {
  auto* s = lv(h);
  int n = static_cast<int>(s->rows.size());
  for (int k = 0; k < n && IsWindow(h); ++k)
    if (k != i && (lv(h)->rows[static_cast<size_t>(k)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
      set_state(h, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // When the row already has both bits, set_state finds no change and the parent hears nothing.
  if (IsWindow(h)) set_state(h, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Fills in info and returns the row, or -1 with iItem -1 when there is none. With sub false,
// iSubItem stays 0 whichever column was hit.
int hit_test(HWND h, LVHITTESTINFO* info, bool sub) {
  auto* s = lv(h);
  info->flags = LVHT_NOWHERE;
  info->iItem = -1;
  info->iSubItem = 0;
  RECT client{};
  GetClientRect(h, &client);
  POINT p = info->pt;
  if (p.y < header_height(h)) {
    info->flags = LVHT_ABOVE;
    return -1;
  }
  // Points above the rows have already left, so the division rounds down to a whole row. With no
  // header, top 3 and rows of 20 pixels, y = 45 gives 3 + 2 = row 5.
  int i = s->top + (p.y - header_height(h)) / row_height(s);
  if (i < 0 || i >= static_cast<int>(s->rows.size())) return -1;
  RECT r = row_rect(h, s, i);
  if (p.x < r.left || p.x >= r.right) {
    info->flags = p.x < r.left ? LVHT_TOLEFT : LVHT_NOWHERE;
    // To the right of the last column a plain test finds nothing, but a sub-item test goes on and
    // reports the row with column 0. That is how a mouse press there still selects the row.
    if (!sub || p.x < r.left) return -1;
  }
  int col = 0;
  for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
    RECT cr = sub_rect(h, s, i, c);
    if (p.x >= cr.left && p.x < cr.right) col = c;
  }
  info->iItem = i;
  info->iSubItem = sub ? col : 0;
  // Measured from the row's scrolled left edge, so the zones move with the columns. With an
  // 18-pixel check box slot and 16-pixel images, 0 to 17 is the state image, 18 to 33 the icon,
  // and from 34 on the label.
  int x0 = p.x - r.left;
  bool on_state = state_width(s) > 0 && col == 0 && x0 < state_width(s);
  bool on_icon = !on_state && icon_width(s) > 0 && col == 0 && x0 < state_width(s) + icon_width(s);
  info->flags = on_state ? LVHT_ONITEMSTATEICON : on_icon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  return i;
}

// State image 2 means checked. Image 2 turns into 1, and anything else, including no image, turns
// into 2. The change goes through set_state, so the parent can refuse it. The index must be valid.
void toggle_check(HWND h, int i) {
  auto* s = lv(h);
  UINT img = (s->rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
  set_state(h, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

LRESULT click_note(HWND h, UINT code, const LVHITTESTINFO& info) {
  NMITEMACTIVATE nm{};
  nm.iItem = info.iItem;
  nm.iSubItem = info.iSubItem;
  nm.ptAction = info.pt;
  if (GetKeyState(VK_SHIFT) < 0) nm.uKeyFlags |= 0x4;
  if (GetKeyState(VK_CONTROL) < 0) nm.uKeyFlags |= 0x1;
  return notify_parent(h, code, &nm.hdr);
}

// cap counts the terminating zero: "Hello" into a buffer of 4 becomes "Hel". With no buffer or no
// room, nothing is written.
bool copy_out(const std::string& t, LPSTR buf, int cap) {
  if (!buf || cap <= 0) return false;
  size_t n = std::min(t.size(), static_cast<size_t>(cap - 1));
  std::memcpy(buf, t.data(), n);
  buf[n] = 0;
  return true;
}

bool set_item(HWND h, const LVITEM* it) {
  auto* s = lv(h);
  if (!it || it->iItem < 0 || it->iItem >= static_cast<int>(s->rows.size())) return false;
  Row& r = s->rows[static_cast<size_t>(it->iItem)];
  if (it->mask & LVIF_TEXT) {
    size_t col = static_cast<size_t>(std::max(0, it->iSubItem));
    // Texts grow to reach the column being set, whether or not such a column exists yet; those
    // skipped over are empty.
    if (r.texts.size() <= col) r.texts.resize(col + 1);
    r.texts[col] = it->pszText ? it->pszText : "";
  }
  // Data, image and indent belong to the whole row, so they are taken only when the item names
  // sub-item 0.
  if (it->iSubItem == 0) {
    if (it->mask & LVIF_PARAM) r.data = it->lParam;
    if (it->mask & LVIF_IMAGE) r.image = it->iImage;
    if (it->mask & LVIF_INDENT) r.indent = it->iIndent;
  }
  InvalidateRect(h, nullptr, FALSE);
  // State comes last because set_state runs the parent's code, after which the reference r may no
  // longer be valid. If the parent refuses the state, the result is false although the other
  // fields have been stored.
  if ((it->mask & LVIF_STATE) && it->iSubItem == 0) return set_state(h, it->iItem, it->state, it->stateMask);
  return true;
}

// The widest item (and title, when asked) in the list's font, with 6 pixels kept on each side;
// items of the first column also hold the rows' check boxes and images.
int auto_width(HWND h, ListViewState* s, int col, bool use_header) {
  std::vector<std::string> texts;
  texts.reserve(s->rows.size() + 1);
  for (auto& r : s->rows) texts.push_back(text_at(r, col));
  // The title goes in last, so an index of rows.size() or more marks it as the title and no room
  // for check box or image is added to it.
  if (use_header) texts.push_back(s->columns[static_cast<size_t>(col)].text);
  std::vector<int> widths = paint::text_widths_in_font(h, texts);
  const int lead = col == 0 ? state_width(s) + icon_width(s) : 0;
  int widest = 0;
  for (size_t i = 0; i < widths.size(); ++i)
    widest = std::max(widest, widths[i] + (i < s->rows.size() ? lead : 0));
  // In the first column, with check boxes and no small images, an item 50 pixels wide needs 50 +
  // 18 = 68; a title 70 wide is wider, so the column becomes 70 + 12 = 82.
  return widest + 12;
}

// ---- label editing ------------------------------------------------------------------------------

void cancel_pending_edit(HWND h, ListViewState* s) {
  // pending_edit and the timer go together: a row index here means the timer is running, so both
  // are cleared at once.
  if (s->pending_edit >= 0) {
    KillTimer(h, kEditTimer);
    s->pending_edit = -1;
  }
}

// Returns false when no editor is open. The parent may be notified on the way, so callers must
// fetch the list's state again afterwards.
bool end_edit(HWND h, bool cancel) {
  ListViewState* s = lv(h);
  return s->edit && finish_label_edit(s->edit, cancel);
}

// The callback given to begin_label_edit: it asks the parent whether to keep the text, stores it
// if so, and closes the editor.
void edit_done(HWND h, HWND edit, bool cancelled) {
  ListViewState* s = lv(h);
  int i = s->editing;
  std::string text = text_of(edit);
  // Cleared before the parent is notified. If its handler sends the list a message that would end
  // editing, end_edit finds no editor and doesn't finish the same edit twice.
  s->editing = -1;
  s->edit = nullptr;
  if (i >= 0 && i < static_cast<int>(s->rows.size())) {
    // pszText needs a writable, zero-terminated buffer. The text is stored from this buffer
    // afterwards, so changes the handler makes in it are kept.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    di.item.iItem = i;
    di.item.lParam = s->rows[static_cast<size_t>(i)].data;
    di.item.state = s->rows[static_cast<size_t>(i)].state;
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = cancelled ? nullptr : buf.data();
    di.item.cchTextMax = cancelled ? 0 : static_cast<int>(buf.size());
    LRESULT keep = notify_parent(h, LVN_ENDLABELEDIT, &di.hdr);
    // The new text is kept only on a nonzero answer. The row is looked up again because the
    // handler may have deleted rows.
    if (IsWindow(h) && keep && !cancelled) {
      ListViewState* now = lv(h);
      if (i < static_cast<int>(now->rows.size())) {
        auto& t = now->rows[static_cast<size_t>(i)].texts;
        if (t.empty()) t.resize(1);
        t[0] = buf.data();
      }
    }
  }
  // Reached whether the edit was kept, refused or cancelled, and also when the row is gone, so the
  // editor is closed in each case.
  end_label_edit(edit);
  if (IsWindow(h)) InvalidateRect(h, nullptr, TRUE);
}

// The first cell less its check box and image, so that the editor covers only the text.
RECT label_rect(HWND h, ListViewState* s, int i) {
  RECT r = s->columns.empty() ? row_rect(h, s, i) : sub_rect(h, s, i, 0);
  r.left += state_width(s) + icon_width(s);
  return r;
}

HWND edit_label(HWND h, int i) {
  ListViewState* s = lv(h);
  // An edit already open is finished with its text offered to the parent, not cancelled. That can
  // change the rows, which is why the state is fetched again and the index checked only
  // afterwards.
  if (s->edit) end_edit(h, false);
  s = lv(h);
  cancel_pending_edit(h, s);
  if (i < 0 || i >= static_cast<int>(s->rows.size())) return nullptr;
  // Scrolling has to come before label_rect, since the editor's place is worked out from top.
  SendMessage(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
  s = lv(h);
  std::string text = text_at(s->rows[static_cast<size_t>(i)], 0);
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  NMLVDISPINFO di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  di.item.iItem = i;
  di.item.lParam = s->rows[static_cast<size_t>(i)].data;
  di.item.state = s->rows[static_cast<size_t>(i)].state;
  di.item.pszText = buf.data();
  di.item.cchTextMax = static_cast<int>(buf.size());
  // A nonzero answer from the parent forbids the edit.
  if (notify_parent(h, LVN_BEGINLABELEDIT, &di.hdr) || !IsWindow(h)) return nullptr;
  s = lv(h);
  if (i >= static_cast<int>(s->rows.size())) return nullptr;
  s->editing = i;
  RECT r = label_rect(h, s, i);
  // The callback captures the window handle, not s, and looks the state up when it runs.
  HWND edit = begin_label_edit(h, r, text, 1, [h](HWND e, bool cancelled) { edit_done(h, e, cancelled); });
  if (IsWindow(h)) lv(h)->edit = edit;
  return edit;
}

// ---- painting -----------------------------------------------------------------------------------

LRESULT custom_draw(HWND h, NMLVCUSTOMDRAW* cd) { return notify_parent(h, NM_CUSTOMDRAW, &cd->nmcd.hdr); }

// CLR_DEFAULT and the all-ones value both stand for "no colour of its own" and give way to the
// fallback.
COLORREF resolve(COLORREF c, COLORREF fallback) { return (c == CLR_DEFAULT || c == 0xFFFFFFFFu) ? fallback : c; }

void draw_check(HDC dc, const RECT& cell, UINT state) {
  paint::flat_check_box(dc, cell.left + kCheckInset, cell, ((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
}

void paint_list(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) {
    paint::end(h, &ps);
    return;
  }
  ListViewState* s = lv(h);
  RECT client{};
  GetClientRect(h, &client);
  // The whole client area is filled here because WM_ERASEBKGND does nothing but report the
  // background as erased.
  paint::fill(dc, client, resolve(s->bk, RGB(255, 255, 255)));
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  // The parent's answer decides the later stages: whether the list draws its rows at all, and
  // whether item and post-paint notifications are sent.
  LRESULT pre = custom_draw(h, &cd);
  if (!IsWindow(h)) return;
  s = lv(h);
  bool focused = GetFocus() == h;
  // Without focus the selection is shown only under LVS_SHOWSELALWAYS; otherwise selected rows are
  // drawn like the others.
  bool show_sel = focused || (style_of(h) & LVS_SHOWSELALWAYS);
  COLORREF hi_bk = paint::sys_colour(13, RGB(0, 120, 215)), hi_text = paint::sys_colour(14, RGB(255, 255, 255));
  COLORREF grid = paint::sys_colour(15, RGB(240, 240, 240));
  // One more than the whole rows, so that a row cut off at the bottom is drawn too: 210 pixels
  // without a header at 20 per row gives 10 + 1 = 11.
  int per = (client.bottom - header_height(h)) / row_height(s) + 1;
  // Without columns there is still one cell, which takes the whole row.
  int ncols = std::max<int>(1, static_cast<int>(s->columns.size()));
  HGDIOBJ old_font = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
  if (!(pre & CDRF_SKIPDEFAULT)) {
    for (int i = s->top; i < static_cast<int>(s->rows.size()) && i < s->top + per; ++i) {
      // A copy, because the parent's custom-draw handlers can change or reallocate the rows while
      // this one is being drawn.
      const Row row = s->rows[static_cast<size_t>(i)];
      RECT rr = row_rect(h, s, i);
      NMLVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      item.nmcd.hdc = dc;
      item.nmcd.rc = rr;
      item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
      item.nmcd.lItemlParam = row.data;
      item.nmcd.uItemState = ((row.state & LVIS_SELECTED) && show_sel ? CDIS_SELECTED : 0) |
                             ((row.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
      item.clrText = s->text;
      item.clrTextBk = s->text_bk;
      LRESULT item_res = CDRF_DODEFAULT;
      if (pre & CDRF_NOTIFYITEMDRAW) {
        item_res = custom_draw(h, &item);
        if (!IsWindow(h)) return;
        s = lv(h);
      }
      // Skipping the row here also skips its post-paint notification below.
      if (item_res & CDRF_SKIPDEFAULT) continue;
      for (int c = 0; c < ncols; ++c) {
        RECT cell = s->columns.empty() ? rr : sub_rect(h, s, i, c);
        // Each cell starts from what the parent left in the row's structure, so colours set at the
        // item stage hold for the whole row, and a change made for one cell doesn't carry over to
        // the next.
        NMLVCUSTOMDRAW sub = item;
        sub.iSubItem = c;
        sub.nmcd.rc = cell;
        if (item_res & CDRF_NOTIFYSUBITEMDRAW) {
          sub.nmcd.dwDrawStage = CDDS_SUBITEM | CDDS_ITEMPREPAINT;
          LRESULT r = custom_draw(h, &sub);
          if (!IsWindow(h)) return;
          s = lv(h);
          if (r & CDRF_SKIPDEFAULT) continue;
        }
        // Reads the state from the custom-draw structure, so a parent that clears CDIS_SELECTED
        // there prevents the highlight. Without LVS_EX_FULLROWSELECT only the first column is
        // highlighted.
        bool highlight = (sub.nmcd.uItemState & CDIS_SELECTED) && (c == 0 || (s->ex & LVS_EX_FULLROWSELECT));
        COLORREF fg = highlight ? hi_text : resolve(sub.clrText, RGB(0, 0, 0));
        // The cell's own background comes first, then the list's, then white.
        COLORREF bk = highlight ? hi_bk : resolve(sub.clrTextBk, resolve(s->bk, RGB(255, 255, 255)));
        RECT text_rc = cell;
        if (c == 0) {
          int sw = state_width(s), iw = icon_width(s);
          if (sw) {
            RECT box{cell.left, cell.top, cell.left + sw, cell.bottom};
            UINT img = (row.state & LVIS_STATEIMAGEMASK) >> 12;
            if (s->images[LVSIL_STATE]) {
              // State images count from 1 while the image list counts from 0: state 1 draws image
              // 0, and state 0 draws nothing.
              if (img > 0) ImageList_Draw(s->images[LVSIL_STATE], static_cast<int>(img) - 1, dc, box.left, box.top, ILD_TRANSPARENT);
            } else {
              draw_check(dc, box, row.state);
            }
          }
          if (iw) ImageList_Draw(s->images[LVSIL_SMALL], row.image, dc, cell.left + sw, cell.top, ILD_TRANSPARENT);
          text_rc.left += sw + iw;
        }
        RECT fill_rc = text_rc;
        // Starts to the right of the check box and icon, so the highlight doesn't paint over them.
        paint::fill(dc, fill_rc, bk);
        // The grid lies under the text: its lines are drawn on the cell before the text.
        if (s->ex & LVS_EX_GRIDLINES) {
          paint::fill(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, grid);
          paint::fill(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, grid);
        }
        int fmt = c < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(c)].fmt : LVCFMT_LEFT;
        // Texts line up with their column titles; after a check box or an image two pixels are enough, and a
        // text that would not fit so far in takes back what it needs of that room.
        int inset = c == 0 && text_rc.left > cell.left ? 2 : kTextInset;
        if (inset > 2 && fmt == LVCFMT_LEFT) {
          // For a text area 100 wide: a text of 93 leaves 3 spare and keeps the full inset of 5;
          // one of 95 leaves 1 and gets 3; one of 97 leaves -1 and gets the minimum of 2. The 4
          // stands for the least inset of 2 pixels on either side.
          const int spare = static_cast<int>(text_rc.right - text_rc.left) - 4 - paint::text_width(dc, text_at(row, c));
          inset = std::clamp(spare + 2, 2, inset);
        }
        RECT inner{text_rc.left + inset, text_rc.top, text_rc.right - 2, text_rc.bottom};
        UINT align = fmt == LVCFMT_RIGHT ? 0x2 : fmt == LVCFMT_CENTER ? 0x1 : 0x0;
        paint::text(dc, inner, text_at(row, c), fg, align | 0x4 | 0x20 | 0x800 | 0x8000 /* VCENTER SINGLELINE NOPREFIX END_ELLIPSIS */);
      }
      if (item_res & CDRF_NOTIFYPOSTPAINT) {
        item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        custom_draw(h, &item);
        if (!IsWindow(h)) return;
        s = lv(h);
      }
    }
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
    custom_draw(h, &cd);
  }
  if (old_font) paint::select(dc, old_font);
  if (IsWindow(h)) paint::end(h, &ps);
}

LRESULT listview_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // s and n describe the list as the message arrives. Once a case has called the parent, directly
  // or through a helper, they may be stale and have to be fetched again.
  auto* s = lv(h);
  int n = static_cast<int>(s->rows.size());
  switch (m) {
    case WM_CREATE: {
      if ((style_of(h) & LVS_TYPEMASK) == LVS_REPORT) {
        RECT c{};
        GetClientRect(h, &c);
        // A report view always has its header (the columns are its items): hidden and of no height
        // without the header style.
        const DWORD shown = (style_of(h) & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE;
        s->header = create_window(WC_HEADER, "", WS_CHILD | shown, RECT{0, 0, c.right, header_height(h)}, h, 0);
      }
      return 0;
    }
    case WM_SIZE:
      // The header spans the list's width.
      if (s->header && IsWindow(s->header)) MoveWindow(s->header, 0, 0, LOWORD(l), header_height(h), FALSE);
      return 0;
    case LVM_GETITEMCOUNT: return n;
    // Rows come from LVM_INSERTITEM alone; the count is accepted without making any.
    case LVM_SETITEMCOUNT: return TRUE;
    case LVM_INSERTITEM: {
      auto* it = reinterpret_cast<LVITEM*>(l);
      if (!it || it->iSubItem != 0) return -1;
      // An index past the end appends, and a negative one inserts at the front.
      int at = std::clamp(it->iItem, 0, n);
      Row r;
      r.texts.push_back((it->mask & LVIF_TEXT) && it->pszText ? it->pszText : "");
      if (it->mask & LVIF_PARAM) r.data = it->lParam;
      if (it->mask & LVIF_IMAGE) r.image = it->iImage;
      if (it->mask & LVIF_STATE) r.state = it->state & it->stateMask;
      // A list with check boxes gives every new row a state image; one that brings none starts
      // unchecked, as image 1.
      if ((s->ex & LVS_EX_CHECKBOXES) && !(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
      s->rows.insert(s->rows.begin() + at, std::move(r));
      // Rows from `at` on have moved down by one, so the mark and the edited row follow. A value
      // of -1 is never touched, since `at` is at least 0.
      if (s->mark >= at) s->mark++;
      if (s->editing >= at) s->editing++;
      // Sent once the row is in place, so the parent can already query it by its new index.
      NMLISTVIEW nm = change_note(at, 0, 0, 0, s->rows[static_cast<size_t>(at)].data);
      notify_parent(h, LVN_INSERTITEM, &nm.hdr);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case LVM_DELETEITEM: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return FALSE;
      // The editor is closed while its row still exists, because edit_done reads the row's data
      // and state for the parent.
      if (s->editing == i) end_edit(h, true);
      if (!IsWindow(h)) return FALSE;
      s = lv(h);
      if (i >= static_cast<int>(s->rows.size())) return FALSE;
      // Sent before the row is erased, so the parent can still read it and release what its data
      // stands for.
      NMLISTVIEW nm = change_note(i, 0, 0, 0, s->rows[static_cast<size_t>(i)].data);
      notify_parent(h, LVN_DELETEITEM, &nm.hdr);
      if (!IsWindow(h)) return FALSE;
      s = lv(h);
      if (i >= static_cast<int>(s->rows.size())) return FALSE;
      s->rows.erase(s->rows.begin() + i);
      if (s->editing > i) s->editing--;
      // A delayed edit on this row or a later one is dropped instead of being moved to the new
      // index.
      if (s->pending_edit >= i) cancel_pending_edit(h, s);
      if (s->mark == i) s->mark = -1;
      else if (s->mark > i) s->mark--;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      if (s->edit) end_edit(h, true);
      if (!IsWindow(h)) return FALSE;
      s = lv(h);
      cancel_pending_edit(h, s);
      // Ending the edit may have run the parent's code, so the rows are counted afresh.
      n = static_cast<int>(s->rows.size());
      NMLISTVIEW nm = change_note(-1, 0, 0, 0, 0);
      // A nonzero answer means no LVN_DELETEITEM per row.
      bool quiet = notify_parent(h, LVN_DELETEALLITEMS, &nm.hdr) != 0;
      for (int i = n - 1; !quiet && i >= 0 && IsWindow(h); --i) {
        NMLISTVIEW d = change_note(i, 0, 0, 0, lv(h)->rows[static_cast<size_t>(i)].data);
        notify_parent(h, LVN_DELETEITEM, &d.hdr);
      }
      if (!IsWindow(h)) return FALSE;
      lv(h)->rows.clear();
      lv(h)->mark = -1;
      // scroll_x is left alone, since the columns stay.
      lv(h)->top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETITEM: {
      auto* it = reinterpret_cast<LVITEM*>(l);
      if (!it || it->iItem < 0 || it->iItem >= n) return FALSE;
      const Row& r = s->rows[static_cast<size_t>(it->iItem)];
      // Only the text depends on iSubItem; the other fields come from the row whichever sub-item
      // is named.
      if (it->mask & LVIF_TEXT) copy_out(text_at(r, it->iSubItem), it->pszText, it->cchTextMax);
      if (it->mask & LVIF_PARAM) it->lParam = r.data;
      if (it->mask & LVIF_IMAGE) it->iImage = r.image;
      if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
      if (it->mask & LVIF_INDENT) it->iIndent = r.indent;
      return TRUE;
    }
    case LVM_SETITEM: return set_item(h, reinterpret_cast<LVITEM*>(l)) ? TRUE : FALSE;
    case LVM_SETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(l);
      if (!it) return FALSE;
      // Works on a copy, so the caller's structure stays as it was. The row comes from wParam, the
      // column from iSubItem, and the mask is narrowed to the text because this message carries
      // nothing else.
      LVITEM t = *it;
      t.mask = LVIF_TEXT;
      t.iItem = static_cast<int>(w);
      return set_item(h, &t) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(l);
      int i = static_cast<int>(w);
      if (!it || i < 0 || i >= n) return 0;
      std::string t = text_at(s->rows[static_cast<size_t>(i)], it->iSubItem);
      copy_out(t, it->pszText, it->cchTextMax);
      // The length without the terminator, limited by the buffer: "Hello" with room for 4 gives 3.
      return static_cast<LRESULT>(std::min(t.size(), static_cast<size_t>(std::max(0, it->cchTextMax - 1))));
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<LVITEM*>(l);
      if (!it) return FALSE;
      int i = static_cast<int>(static_cast<INT_PTR>(w));
      // Index -1 means every row. Each goes through set_state with its own notifications, and the
      // answer is TRUE even if the parent refuses some.
      if (i == -1) {
        for (int k = 0; k < n && IsWindow(h); ++k) set_state(h, k, it->state, it->stateMask);
        return TRUE;
      }
      return set_state(h, i, it->state, it->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return 0;
      return static_cast<LRESULT>(s->rows[static_cast<size_t>(i)].state & static_cast<UINT>(l));
    }
    case LVM_GETNEXTITEM: {
      int start = static_cast<int>(static_cast<INT_PTR>(w));
      UINT flags = LOWORD(l);
      UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
      int step = (flags & LVNI_ABOVE) ? -1 : 1;
      // The search starts beside the given row, so -1 finds from row 0 on, and LVNI_ABOVE from row
      // 3 tries 2, 1 and 0. A row must have all the wanted states; with none asked for, the
      // neighbouring row matches.
      for (int i = start + step; i >= 0 && i < n; i += step)
        if ((s->rows[static_cast<size_t>(i)].state & want) == want) return i;
      if (start < -1 && step > 0) return -1;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      s->mark = static_cast<int>(l);
      return old;
    }
    case LVM_FINDITEM: {
      auto* f = reinterpret_cast<LVFINDINFO*>(l);
      if (!f) return -1;
      // The search begins after the given row, so -1 covers the whole list. It doesn't wrap round.
      int start = static_cast<int>(static_cast<INT_PTR>(w)) + 1;
      for (int i = std::max(0, start); i < n; ++i) {
        const Row& r = s->rows[static_cast<size_t>(i)];
        if ((f->flags & LVFI_PARAM) && r.data == f->lParam) return i;
        if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz) {
          std::string a = text_at(r, 0), b = f->psz;
          // A partial search cuts the row's text to the length sought: "Report" against "rep"
          // compares "Rep" with "rep", which match once both are in lower case.
          if (f->flags & LVFI_PARTIAL) a = a.substr(0, b.size());
          auto low = [](std::string x) {
            // tolower is undefined for negative values other than EOF, so characters above 127
            // have to pass through unsigned char.
            for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return x;
          };
          if (low(a) == low(b)) return i;
        }
      }
      return -1;
    }
    case LVM_INSERTCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(l);
      if (!c) return -1;
      int at = std::clamp(static_cast<int>(w), 0, static_cast<int>(s->columns.size()));
      Column col;
      if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
      if (c->mask & LVCF_WIDTH) col.width = c->cx;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      s->columns.insert(s->columns.begin() + at, col);
      for (auto& r : s->rows)
        if (static_cast<int>(r.texts.size()) > at && at > 0) r.texts.insert(r.texts.begin() + at, std::string());
      return at;
    }
    case LVM_DELETECOLUMN: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + i);
      // Texts go with their column, so those after it move left and stay under their own titles.
      for (auto& r : s->rows)
        if (static_cast<int>(r.texts.size()) > i) r.texts.erase(r.texts.begin() + i);
      return TRUE;
    }
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(l);
      int i = static_cast<int>(w);
      if (!c || i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      Column& col = s->columns[static_cast<size_t>(i)];
      if (m == LVM_GETCOLUMN) {
        if (c->mask & LVCF_TEXT) copy_out(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_WIDTH) c->cx = col.width;
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = i;
      } else {
        if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
        if (c->mask & LVCF_WIDTH) col.width = c->cx;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return 0;
      return s->columns[static_cast<size_t>(i)].width;
    }
    case LVM_SETCOLUMNWIDTH: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      // The width comes as a signed 16-bit value, so that the negative automatic-size codes can be
      // told apart: a low word of 0xFFFF becomes -1, LVSCW_AUTOSIZE.
      int cx = static_cast<SHORT>(LOWORD(l));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) cx = auto_width(h, s, i, cx == LVSCW_AUTOSIZE_USEHEADER);
      s->columns[static_cast<size_t>(i)].width = cx;
      NMHDR hd{};
      if (s->header) notify_parent(s->header, HDN_ITEMCHANGED, &hd);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->ex;
      // A wParam of 0 means all styles are replaced; otherwise only those in the mask change. With
      // 0x21 set, mask 0x4 and value 0x4 give 0x25.
      DWORD mask = w ? static_cast<DWORD>(w) : 0xFFFFFFFF;
      s->ex = (s->ex & ~mask) | (static_cast<DWORD>(l) & mask);
      // When check boxes are first turned on, rows without a state image become unchecked. This is
      // written directly, so no change notifications go out.
      if ((s->ex & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (auto& r : s->rows)
          if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->ex;
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      int i = static_cast<int>(w);
      if (!r || i < 0 || i >= n) return FALSE;
      // The caller passes the part it wants in the left field, which must be read before the
      // rectangle is overwritten. A code other than the label or the icon gets the whole row.
      int code = r->left;
      RECT row = row_rect(h, s, i);
      if (code == static_cast<int>(LVIR_LABEL) && !s->columns.empty()) {
        row = sub_rect(h, s, i, 0);
        row.left += state_width(s) + icon_width(s);
      } else if (code == static_cast<int>(LVIR_ICON)) {
        row.left += state_width(s);
        row.right = row.left + icon_width(s);
      }
      *r = row;
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      int i = static_cast<int>(w);
      // On entry top holds the column number. Without columns, column 0 is still accepted and gets
      // the whole row.
      if (!r || i < 0 || i >= n || r->top < 0 || r->top >= static_cast<int>(std::max<size_t>(1, s->columns.size())))
        return FALSE;
      *r = r->top == 0 && s->columns.size() <= 1 ? row_rect(h, s, i) : sub_rect(h, s, i, r->top);
      // A column of no width gives the whole row instead of an empty rectangle.
      if (r->right == r->left) *r = row_rect(h, s, i);
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
      return info ? hit_test(h, info, false) : -1;
    }
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
      return info ? hit_test(h, info, true) : -1;
    }
    case LVM_GETTOPINDEX: return s->top;
    case LVM_GETCOUNTPERPAGE: {
      RECT c{};
      GetClientRect(h, &c);
      // Counts whole rows only, while painting also draws a partial one at the bottom.
      return std::max<LRESULT>(0, (c.bottom - header_height(h)) / row_height(s));
    }
    case LVM_ENSUREVISIBLE: {
      int i = static_cast<int>(w);
      if (i < 0 || i >= n) return FALSE;
      LRESULT per = SendMessage(h, LVM_GETCOUNTPERPAGE, 0, 0);
      // Moves top no further than needed. With 10 rows to a page and top 0, row 12 sets top to 12
      // - 10 + 1 = 3, which shows rows 3 to 12.
      if (i < s->top) s->top = i;
      else if (per > 0 && i >= s->top + per) s->top = i - static_cast<int>(per) + 1;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case LVM_SCROLL: {
      // Only the lower limit is kept here; sync_column_bar applies the upper one.
      s->scroll_x = std::max(0, s->scroll_x + static_cast<int>(w));
      // Vertical scrolling goes by whole rows: 45 pixels at 20 per row moves 2, and the remainder
      // is lost.
      int rows = static_cast<int>(l) / row_height(s);
      s->top = std::clamp(s->top + rows, 0, std::max(0, n - 1));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case WM_MOUSEWHEEL:
    case WM_VSCROLL: {
      // At least 1, so a page command still moves when not even one whole row fits.
      const int per = std::max(1, static_cast<int>(SendMessage(h, LVM_GETCOUNTPERPAGE, 0, 0)));
      int top = s->top;
      if (m == WM_MOUSEWHEEL)
        top += wheel_rows(w);
      else
        switch (LOWORD(w)) {
          case SB_LINEUP: --top; break;
          case SB_LINEDOWN: ++top; break;
          case SB_PAGEUP: top -= per; break;
          case SB_PAGEDOWN: top += per; break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: top = HIWORD(w); break;
          case SB_TOP: top = 0; break;
          case SB_BOTTOM: top = n; break;
          default: break;
        }
      // The last position still fills a page: 50 rows with 10 to a page stop at 40, which is also
      // where SB_BOTTOM ends up.
      top = std::clamp(top, 0, std::max(0, n - per));
      if (top != s->top) {
        s->top = top;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case LVM_SETIMAGELIST: {
      int which = std::clamp(static_cast<int>(w), 0, 2);
      HIMAGELIST old = s->images[which];
      s->images[which] = reinterpret_cast<HIMAGELIST>(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images[std::clamp(static_cast<int>(w), 0, 2)]);
    case LVM_SETBKCOLOR: s->bk = static_cast<COLORREF>(l); return TRUE;
    case LVM_GETBKCOLOR: return s->bk;
    case LVM_SETTEXTCOLOR: s->text = static_cast<COLORREF>(l); return TRUE;
    case LVM_GETTEXTCOLOR: return s->text;
    case LVM_SETTEXTBKCOLOR: s->text_bk = static_cast<COLORREF>(l); return TRUE;
    case LVM_GETTEXTBKCOLOR: return s->text_bk;
    case LVM_REDRAWITEMS: InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_EDITLABEL: return reinterpret_cast<LRESULT>(edit_label(h, static_cast<int>(static_cast<INT_PTR>(w))));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->edit);
    case LVM_CANCELEDITLABEL: end_edit(h, true); return 0;
    case WM_PAINT: {
      // The bars show while the rows or the columns do not fit (report view); each bar narrows the
      // room for the other, so the two are settled twice.
      if (!(style_of(h) & LVS_NOSCROLL))
        for (int pass = 0; pass < 2; ++pass) {
          const int per = static_cast<int>(SendMessage(h, LVM_GETCOUNTPERPAGE, 0, 0));
          // Rows may have been deleted, or the list made taller, since the last paint. With 12
          // rows and 10 to a page, a top of 5 is pulled back to 2.
          s->top = std::clamp(s->top, 0, std::max(0, n - std::max(per, 1)));
          sync_row_bar(h, n, per, s->top);
          sync_column_bar(h, s);
        }
      paint_list(h);
      return 0;
    }
    case WM_HSCROLL: {
      RECT c{};
      GetClientRect(h, &c);
      int x = s->scroll_x;
      switch (LOWORD(w)) {
        case SB_LINELEFT: x -= kColumnStep; break;
        case SB_LINERIGHT: x += kColumnStep; break;
        case SB_PAGELEFT: x -= std::max<int>(kColumnStep, c.right); break;
        case SB_PAGERIGHT: x += std::max<int>(kColumnStep, c.right); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = HIWORD(w); break;
        case SB_LEFT: x = 0; break;
        // Goes past the last position on purpose; the clamp below brings it to the columns' right
        // end.
        case SB_RIGHT: x = columns_width(s); break;
        default: break;
      }
      x = std::clamp(x, 0, std::max(0, columns_width(s) - static_cast<int>(c.right)));
      if (x != s->scroll_x) {
        s->scroll_x = x;
        // The header draws its titles from the same scroll_x, so it must be redrawn to stay above
        // its columns.
        if (s->header) InvalidateRect(s->header, nullptr, TRUE);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (w == kEditTimer) {
        // Windows timers repeat, so this one is stopped to make it fire once.
        KillTimer(h, kEditTimer);
        int i = s->pending_edit;
        s->pending_edit = -1;
        // In the meantime rows may have gone or the focus moved elsewhere; either drops the edit.
        if (i >= 0 && i < n && GetFocus() == h) edit_label(h, i);
        return 0;
      }
      return DefWindowProc(h, m, w, l);
    case WM_COMMAND: return 0;  // the label editor's notes stay inside the list
    case WM_DESTROY:
      if (s->edit) end_edit(h, true);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Taking the focus notifies the parent through WM_SETFOCUS, so the window is checked and the
      // state fetched again.
      SetFocus(h);
      if (!IsWindow(h)) return 0;
      s = lv(h);
      // Any further press calls off a waiting edit, so the second press of a double click prevents
      // the editor from opening.
      cancel_pending_edit(h, s);
      LVHITTESTINFO info{};
      info.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      hit_test(h, &info, true);
      if (!IsWindow(h)) return 0;
      // A second click on the label of the only selected row edits it once the double-click time is over.
      bool edit_later = m == WM_LBUTTONDOWN && info.iItem >= 0 && info.flags == LVHT_ONITEMLABEL && info.iSubItem == 0 &&
                        (style_of(h) & LVS_EDITLABELS) && (s->rows[static_cast<size_t>(info.iItem)].state & LVIS_SELECTED) &&
                        SendMessage(h, LVM_GETSELECTEDCOUNT, 0, 0) == 1 && GetKeyState(VK_CONTROL) >= 0;
      // edit_later is settled before the selection changes below. Otherwise the first click on a
      // row would already count as a click on a selected one.
      if (info.iItem >= 0) {
        // A press on the check box leaves selection and focus alone.
        if (m == WM_LBUTTONDOWN && info.flags == LVHT_ONITEMSTATEICON) {
          toggle_check(h, info.iItem);
        } else {
          bool multi_toggle = !(style_of(h) & LVS_SINGLESEL) && GetKeyState(VK_CONTROL) < 0;
          // With Ctrl only this row's selection flips; the other rows and the focus stay as they
          // are.
          if (multi_toggle) {
            UINT st = lv(h)->rows[static_cast<size_t>(info.iItem)].state;
            set_state(h, info.iItem, (st & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
          } else if (m != WM_RBUTTONDOWN || !(lv(h)->rows[static_cast<size_t>(info.iItem)].state & LVIS_SELECTED)) {
            // A right press on a row already selected doesn't come here, so a selection of several
            // rows survives it.
            select_only(h, info.iItem);
          }
        }
      } else if (m == WM_LBUTTONDOWN && !(style_of(h) & LVS_SHOWSELALWAYS)) {
        // A press on empty space clears the selection but leaves the focus on its row, where the
        // arrow keys go on from. The row count is read again each time because handlers may delete
        // rows.
        for (int k = 0; IsWindow(h) && k < static_cast<int>(lv(h)->rows.size()); ++k) set_state(h, k, 0, LVIS_SELECTED);
      }
      // Sent after the selection and check changes, so the parent's click handler sees the new
      // states.
      if (IsWindow(h))
        click_note(h, m == WM_LBUTTONDOWN ? NM_CLICK : m == WM_RBUTTONDOWN ? NM_RCLICK : NM_DBLCLK, info);
      // The click handler may have destroyed the list or removed the row, so both are checked
      // before the delayed edit is set up.
      if (IsWindow(h) && edit_later && info.iItem < static_cast<int>(lv(h)->rows.size())) {
        lv(h)->pending_edit = info.iItem;
        SetTimer(h, kEditTimer, 500, nullptr);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(w);
      // A nonzero answer means the parent has dealt with the key, and the list ignores it.
      if (notify_parent(h, LVN_KEYDOWN, &kd.hdr) || !IsWindow(h)) return 0;
      s = lv(h);
      n = static_cast<int>(s->rows.size());
      int cur = -1;
      for (int k = 0; k < n; ++k)
        if (s->rows[static_cast<size_t>(k)].state & LVIS_FOCUSED) cur = k;
      int next = cur;
      // With no focused row cur is -1, so Down goes to row 0. In an empty list it stays at -1 and
      // nothing happens.
      if (w == VK_DOWN) next = std::min(cur + 1, n - 1);
      else if (w == VK_UP) next = std::max(cur - 1, 0);
      else if (w == VK_HOME) next = 0;
      else if (w == VK_END) next = n - 1;
      else if (w == VK_SPACE && (s->ex & LVS_EX_CHECKBOXES) && cur >= 0) { toggle_check(h, cur); return 0; }
      else return 0;
      if (next >= 0 && next != cur) {
        select_only(h, next);
        SendMessage(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(next), FALSE);
      }
      return 0;
    }
    // In a dialog, arrow keys would otherwise move between controls and never reach WM_KEYDOWN
    // here.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: notify_parent(h, NM_SETFOCUS, nullptr); return 0;
    case WM_KILLFOCUS: notify_parent(h, NM_KILLFOCUS, nullptr); return 0;
    case WM_NOTIFY: {
      // Header clicks become column clicks of the list.
      auto* nm = reinterpret_cast<NMHDR*>(l);
      if (nm && nm->hwndFrom == s->header && nm->code == HDN_ITEMCLICK) {
        // The parent gets item -1 with the column in iSubItem; the header passed that column
        // number in wParam.
        NMLISTVIEW cl = change_note(-1, 0, 0, 0, 0);
        cl.iSubItem = static_cast<int>(w);
        notify_parent(h, LVN_COLUMNCLICK, &cl.hdr);
      }
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

// Works entirely on the parent list's state, so a header of this class must be the child of a list
// view.
LRESULT header_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  HWND list = GetParent(h);
  switch (m) {
    case WM_PAINT: {
      auto* s = lv(list);
      std::vector<control_paint::HeaderColumn> cols;
      for (const Column& c : s->columns)
        cols.push_back({c.text, c.width, c.fmt == LVCFMT_RIGHT ? 1 : c.fmt == LVCFMT_CENTER ? 2 : 0});
      control_paint::paint_header(h, cols, s->scroll_x, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
      // Marks the header as painted; an area left invalid would keep bringing WM_PAINT.
      ValidateRect(h, nullptr);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(lv(list)->columns.size());
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      auto* s = lv(list);
      int i = static_cast<int>(w);
      if (!r || i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      // The header itself doesn't scroll, so its columns are shifted by the list's offset.
      int x = -s->scroll_x;
      for (int c = 0; c < i; ++c) x += s->columns[static_cast<size_t>(c)].width;
      *r = RECT{x, 0, x + s->columns[static_cast<size_t>(i)].width, LV_HEADER_HEIGHT};
      return TRUE;
    }
    case WM_LBUTTONUP: {
      if (GetWindowLongPtr(list, GWL_STYLE) & LVS_NOSORTHEADER) return 0;
      auto* s = lv(list);
      // Adding the scroll offset turns the click into a distance from the first column's left
      // edge.
      int x = GET_X_LPARAM(l) + s->scroll_x;
      for (int c = 0; c < static_cast<int>(s->columns.size()); ++c) {
        // Takes off one width at a time until the rest is negative. With widths 60 and 80, a
        // distance of 75 leaves 15, then -65, so column 1 was clicked. Past the last column it
        // never turns negative and nothing is sent.
        x -= s->columns[static_cast<size_t>(c)].width;
        if (x < 0) {
          NMHDR nm{};
          nm.hwndFrom = h;
          nm.idFrom = 0;
          nm.code = HDN_ITEMCLICK;
          // Goes straight to the list's WM_NOTIFY case, which passes it on to the list's own
          // parent as LVN_COLUMNCLICK.
          SendMessage(list, WM_NOTIFY, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&nm));
          break;
        }
      }
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// Both classes have to be registered before a report list is made, since its WM_CREATE creates the
// header. CS_DBLCLKS is what makes the list receive WM_LBUTTONDBLCLK.
void register_listview() {
  register_class(WC_LISTVIEW, &listview_proc, CS_DBLCLKS);
  register_class(WC_HEADER, &header_proc, CS_DBLCLKS);
}

}  // namespace ui
