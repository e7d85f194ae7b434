// The tree view: items by handle, expansion with TVN_ITEMEXPANDING/ED, selection with TVN_SELCHANGING/ED, hit tests and label editing.
#include "platform/ui/treeview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/label_edit.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

using Id = ULONG_PTR;

// One item of the tree. Parents and children are linked by id rather than by pointer, and the
// order of children is the display order. A root item has parent 0 and is listed in
// TreeState::roots instead of in another node.
struct Node {
  Id parent = 0;  // 0: a root item
  std::vector<Id> children;
  std::string text;
  // When set, text is left empty and display_text asks the parent window with TVN_GETDISPINFO each
  // time the label is needed.
  bool text_callback = false;
  int image = 0;
  int selected_image = 0;
  int children_flag = 0;  // cChildren: 1 shows a button without children, I_CHILDRENCALLBACK asks
  // TVIS_ bits. Bits 12 to 15 hold the state image index, which also serves as the check box: 1 is
  // unchecked and 2 is checked.
  UINT state = 0;
  LPARAM data = 0;
};

constexpr UINT_PTR kEditTimer = 0x7E11;
constexpr int kEditId = 1;

struct TreeState : ControlState {
  // A std::map keeps a Node pointer valid while other items come and go, but not once that item
  // itself is erased. Parent handlers can delete items during a notification, so code here looks
  // the node up again afterwards.
  std::map<Id, Node> nodes;
  std::vector<Id> roots;
  // Ids count up from 1 and are not reused, so the handle of a deleted item finds no node instead
  // of a newer item. 0 stands for no item.
  Id next = 1;
  Id selected = 0;
  // The item carrying TVIS_DROPHILITED, or 0. TVM_SELECTITEM moves the bit and this field
  // together, and delete_tree clears the field with the item.
  Id drop = 0;
  Id editing = 0;
  Id pending_edit = 0;  // a click on the selected label starts editing after the double-click time
  HWND edit = nullptr;
  // An index into visible_items, not a pixel offset. A row's y is (row - top) * row_height.
  int top = 0;  // first visible row
  int indent = TV_INDENT;
  int row_height = TV_ROW_HEIGHT;
  // Indexed by TVSIL_NORMAL (0) and TVSIL_STATE (2). The messages read and write those two slots.
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  HWND tooltips = nullptr;
  // CLR_NONE in bk or text makes paint_tree take the system colour at each paint.
  COLORREF bk = CLR_NONE, text = CLR_NONE, line = CLR_DEFAULT;
};

TreeState* tv(HWND h) { return state_of<TreeState>(h); }
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

Id id_of(HTREEITEM item) { return reinterpret_cast<Id>(item); }
HTREEITEM handle_of(Id id) { return reinterpret_cast<HTREEITEM>(id); }

// Returns null for an unknown id and for 0, which is not a key of the map. The loops that climb
// through parent ids rely on this to stop above a root.
Node* node(TreeState* s, Id id) {
  auto it = s->nodes.find(id);
  return it == s->nodes.end() ? nullptr : &it->second;
}

// The list that holds the children of a parent, or the roots for 0. The lookup uses operator[],
// which would create an empty node for an unknown id, so the parent must be known to exist before
// the call.
std::vector<Id>& siblings(TreeState* s, Id parent) {
  if (parent == 0) return s->roots;
  return s->nodes[parent].children;
}

// I_CHILDRENCALLBACK is nonzero too, so such an item counts as having children without the parent
// window being asked.
bool has_children(TreeState*, const Node& n) { return !n.children.empty() || n.children_flag != 0; }

// Counts the steps up to the root: 0 for a root item, 2 for its grandchild.
int level_of(TreeState* s, Id id) {
  int l = 0;
  for (Node* n = node(s, id); n && n->parent; n = node(s, n->parent)) ++l;
  return l;
}

// Items whose parents are all expanded, in display order.
std::vector<Id> visible_items(TreeState* s) {
  std::vector<Id> out;
  // Roots and children are pushed in reverse so that the first one is popped first. With roots A
  // and D, and A expanded over B and C, the stack goes from D,A to D,C,B, and the result is A, B,
  // C, D.
  std::vector<Id> stack(s->roots.rbegin(), s->roots.rend());
  while (!stack.empty()) {
    Id id = stack.back();
    stack.pop_back();
    out.push_back(id);
    const Node& n = s->nodes[id];
    if (n.state & TVIS_EXPANDED)
      for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

// The index of an item in display order, or -1 when a closed parent hides it or it does not exist.
// The row list is built anew for each call, so the cost grows with the number of shown items.
int row_of(TreeState* s, Id id) {
  auto v = visible_items(s);
  auto it = std::find(v.begin(), v.end(), id);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

std::string display_text(HWND h, Id id);

// The parts of a row from the left: indent (with the button slot), state image, image, label.
struct RowParts {
  // Client x positions. A part ends where the next one starts, so a missing state image or image
  // has zero width and equal edges, which hit_test depends on.
  int button_left = 0, state_left = 0, image_left = 0, label_left = 0, label_right = 0;
  bool button = false;
};

int image_width(TreeState* s, int which) {
  int cx = 0, cy = 0;
  if (s->images[which] && ImageList_GetIconSize(s->images[which], &cx, &cy)) return cx;
  return 0;
}

// Lays out one row. With an indent of 20 and TVS_LINESATROOT, a child of a root is at level 2: the
// button slot starts at 20 and the state image at 40. With no state image and 16-pixel images, the
// label starts at 56. Measuring a callback label sends TVN_GETDISPINFO to the parent.
RowParts parts_of(HWND h, TreeState* s, Id id) {
  RowParts p;
  DWORD st = style_of(h);
  int root_slot = (st & TVS_LINESATROOT) ? 1 : 0;
  int level = level_of(s, id) + root_slot;
  int x = level * s->indent;
  const Node& n = s->nodes[id];
  // At level 0 there is no indent slot to the left of the item, so a root item gets a button only
  // with TVS_LINESATROOT.
  p.button = (st & TVS_HASBUTTONS) && level > 0 && has_children(s, n);
  p.button_left = x - s->indent;
  p.state_left = x;
  // Room is kept only when the item has a nonzero state image index. It is at least 16 pixels,
  // which also covers check boxes drawn without an image list.
  int state_w = (s->images[TVSIL_STATE] || (st & TVS_CHECKBOXES)) && (n.state & TVIS_STATEIMAGEMASK)
                    ? std::max(16, image_width(s, TVSIL_STATE))
                    : 0;
  p.image_left = x + state_w;
  p.label_left = p.image_left + image_width(s, TVSIL_NORMAL);
  // The label is as wide as its text in the tree's font, as the tree paints it.
  p.label_right = p.label_left + paint::text_widths_in_font(h, {display_text(h, id)}).front() + 4;
  return p;
}

// Fills the item part of a notification. For id 0 or an unknown id everything stays zero, and the
// null hItem tells the parent that there is no such item.
TVITEM item_note(TreeState* s, Id id) {
  TVITEM it{};
  if (Node* n = node(s, id)) {
    it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    it.hItem = handle_of(id);
    it.state = n->state;
    it.stateMask = 0xFFFF;
    it.lParam = n->data;
  }
  return it;
}

std::string display_text(HWND h, Id id) {
  TreeState* s = tv(h);
  Node* n = node(s, id);
  if (!n) return "";
  if (!n->text_callback) return n->text;
  // The buffer starts zeroed, so a parent that does not answer the request yields an empty label.
  char buf[260] = {0};
  NMTVDISPINFO di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = handle_of(id);
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n->data;
  notify_parent(h, TVN_GETDISPINFO, &di.hdr);
  // LPSTR_TEXTCALLBACK is a marker value and not the address of a string, so it must be caught
  // before the text is read.
  if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK) return "";
  // The parent may point the text elsewhere instead of filling the buffer.
  return std::string(di.item.pszText, strnlen(di.item.pszText, 259));
}

void cancel_pending_edit(HWND h, TreeState* s) {
  // The timer and the field are cleared together. A WM_TIMER that is already queued then finds
  // pending_edit 0 and opens no editor.
  if (s->pending_edit) {
    KillTimer(h, kEditTimer);
    s->pending_edit = 0;
  }
}

bool end_edit(HWND h, bool cancel);

// Selection: TVN_SELCHANGING may refuse; TVN_SELCHANGED follows. Parents of the new item open.
bool select_item(HWND h, Id id, UINT action);

bool expand(HWND h, Id id, UINT code, bool user);

// An id of 0 clears the selection. Selecting the current item again succeeds without any
// notification. False means an unknown item, a refusal by the parent, or a window or item that
// went away during TVN_SELCHANGING.
bool select_item(HWND h, Id id, UINT action) {
  TreeState* s = tv(h);
  if (id && !node(s, id)) return false;
  if (s->selected == id) return true;
  // An open editor is finished with its text kept before the selection moves. This can run the
  // parent's TVN_ENDLABELEDIT handler, hence the new state lookup on the next line.
  if (s->editing) end_edit(h, false);
  s = tv(h);
  NMTREEVIEW nm{};
  nm.action = action;
  nm.itemOld = item_note(s, s->selected);
  nm.itemNew = item_note(s, id);
  if (notify_parent(h, TVN_SELCHANGING, &nm.hdr)) return false;
  if (!IsWindow(h)) return false;
  s = tv(h);
  if (id && !node(s, id)) return false;
  // Read after TVN_SELCHANGING, because the handler may itself have changed the selection, and the
  // bit has to be taken from the item that holds it now.
  Id old = s->selected;
  if (Node* o = node(s, old)) o->state &= ~TVIS_SELECTED;
  s->selected = id;
  if (Node* n = node(s, id)) {
    n->state |= TVIS_SELECTED;
    // The parents open without notifying, as for an item made visible.
    for (Node* p = node(s, n->parent); p; p = node(s, p->parent)) p->state |= TVIS_EXPANDED;
  }
  // The second note is built from scratch so that it carries the item states as they are after the
  // change.
  NMTREEVIEW done{};
  done.action = action;
  done.itemOld = item_note(s, old);
  // If the old item's node is gone, its bare handle is still reported, with state and lParam zero.
  if (!done.itemOld.hItem && old) done.itemOld.hItem = handle_of(old);
  done.itemNew = item_note(s, id);
  InvalidateRect(h, nullptr, TRUE);
  notify_parent(h, TVN_SELCHANGED, &done.hdr);
  return true;
}

// The test is strict: an item is not its own descendant, so delete_item also compares the ids
// directly.
bool is_descendant(TreeState* s, Id item, Id ancestor) {
  for (Node* n = node(s, item); n && n->parent; n = node(s, n->parent))
    if (n->parent == ancestor) return true;
  return false;
}

// Expands or collapses. A user's action always notifies; TVM_EXPAND notifies only for the
// first expansion of an item (until then TVIS_EXPANDEDONCE is clear).
bool expand(HWND h, Id id, UINT code, bool user) {
  TreeState* s = tv(h);
  Node* n = node(s, id);
  if (!n) return false;
  // The low two bits hold collapse (1), expand (2) or toggle (3). TVE_COLLAPSERESET is a higher
  // bit and is tested on the full code below.
  UINT action = code & 0x3;
  bool is_open = (n->state & TVIS_EXPANDED) != 0;
  if (action == TVE_TOGGLE) action = is_open ? TVE_COLLAPSE : TVE_EXPAND;
  if (action != TVE_EXPAND && action != TVE_COLLAPSE) return false;
  bool opening = action == TVE_EXPAND;
  if (opening && !has_children(s, *n)) return false;
  // An item already in the wanted state has nothing to do, except that a reset on a closed item
  // must still go on to remove its children.
  if (opening == is_open && !(code & TVE_COLLAPSERESET)) return false;
  bool notify = user || (opening && !(n->state & TVIS_EXPANDEDONCE));
  if (notify) {
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemNew = item_note(s, id);
    if (notify_parent(h, TVN_ITEMEXPANDING, &nm.hdr)) return false;
    if (!IsWindow(h)) return false;
    // The parent may fill, empty or delete the item while handling TVN_ITEMEXPANDING, so the node
    // and its right to open are checked again.
    s = tv(h);
    n = node(s, id);
    if (!n) return false;
    if (opening && !has_children(s, *n)) return false;
  }
  if (opening) {
    // TVIS_EXPANDEDONCE makes later TVM_EXPAND openings silent. A collapse with reset clears it,
    // so the next opening notifies again and the parent can supply the children anew.
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    n->state &= ~TVIS_EXPANDED;
    if (code & TVE_COLLAPSERESET) {
      n->state &= ~TVIS_EXPANDEDONCE;
      // Deleting a child edits n->children, so the loop walks a copy. The deletions go through
      // TVM_DELETEITEM so that selection and label editing are handled as for any other deletion.
      std::vector<Id> kids = n->children;
      for (Id k : kids) SendMessage(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(handle_of(k)));
      s = tv(h);
      n = node(s, id);
      if (!n) return true;
    }
    // A selection inside the closed branch moves up to the branch.
    if (s->selected && is_descendant(s, s->selected, id)) select_item(h, id, TVC_UNKNOWN);
    // select_item may have run parent handlers, so the state and the node are fetched again. It
    // opens only the parents of the branch, which leaves the branch itself closed.
    s = tv(h);
    n = node(s, id);
    if (!n) return true;
  }
  InvalidateRect(h, nullptr, TRUE);
  if (notify) {
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemNew = item_note(s, id);
    notify_parent(h, TVN_ITEMEXPANDED, &nm.hdr);
  }
  return true;
}

// Deletes depth first: children go before their parent, and TVN_DELETEITEM is sent while the node
// still exists, so the parent window can use its lParam to release data. The selection is not
// adjusted here; delete_item and the delete-all paths see to that.
void delete_tree(HWND h, Id id) {
  TreeState* s = tv(h);
  Node* n = node(s, id);
  if (!n) return;
  std::vector<Id> kids = n->children;
  for (Id k : kids) delete_tree(h, k);
  s = tv(h);
  if (!node(s, id)) return;
  NMTREEVIEW nm{};
  nm.itemOld = item_note(s, id);
  notify_parent(h, TVN_DELETEITEM, &nm.hdr);
  // The handler may have deleted this same item already, in which case there is nothing left to
  // unlink.
  s = tv(h);
  Node* gone = node(s, id);
  if (!gone) return;
  auto& sib = siblings(s, gone->parent);
  // The id leaves its sibling list before the node is erased, because the list is found through
  // the node's parent field.
  sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
  if (s->drop == id) s->drop = 0;
  if (s->pending_edit == id) cancel_pending_edit(h, s);
  s->nodes.erase(id);
}

bool delete_item(HWND h, Id id) {
  TreeState* s = tv(h);
  // An editor on the item or below it is cancelled first, so the parent gets TVN_ENDLABELEDIT with
  // null text while the item still exists.
  if (s->editing && (s->editing == id || is_descendant(s, s->editing, id))) end_edit(h, true);
  s = tv(h);
  if (!node(s, id)) return false;
  Id sel = s->selected;
  bool moves = sel && (sel == id || is_descendant(s, sel, id));
  // Chosen before the deletion, while the sibling list still holds the item. Among A, B, C,
  // deleting B picks C and deleting C picks B. An only child gives its parent, and a lone root
  // gives 0.
  Id next = 0;
  if (moves) {
    // The selection goes to the next sibling, else the previous one, else the parent.
    Node* n = node(s, id);
    auto& sib = siblings(s, n->parent);
    auto it = std::find(sib.begin(), sib.end(), id);
    if (it + 1 != sib.end()) next = *(it + 1);
    else if (it != sib.begin()) next = *(it - 1);
    else next = n->parent;
  }
  delete_tree(h, id);
  if (!IsWindow(h)) return true;
  s = tv(h);
  // The selection moves only if the item is really gone and no handler selected something else
  // during the notifications.
  if (moves && s->selected == sel && !node(s, sel)) {
    // Cleared first, so select_item sees no old item. If the parent then refuses the new one in
    // TVN_SELCHANGING, the tree is left with no selection.
    s->selected = 0;
    if (next && node(s, next)) {
      select_item(h, next, TVC_UNKNOWN);
    } else {
      // With no item to move to, TVN_SELCHANGED reports the handle of the deleted item as the old
      // one and no new item.
      NMTREEVIEW nm{};
      nm.itemOld.hItem = handle_of(sel);
      notify_parent(h, TVN_SELCHANGED, &nm.hdr);
    }
  }
  if (IsWindow(h)) {
    s = tv(h);
    int n = static_cast<int>(visible_items(s).size());
    // Keeps the first row inside the shorter list. With top at 9 and 6 rows left it becomes 5, and
    // an empty tree gives 0.
    s->top = std::clamp(s->top, 0, std::max(0, n - 1));
    InvalidateRect(h, nullptr, TRUE);
  }
  return true;
}

// Compares byte by byte without regard to case; a prefix sorts first, so "ab" comes before "ABC".
// Equal texts return false, as std::stable_sort requires of its comparison. The casts matter
// because std::tolower is undefined for negative char values.
bool less_text(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

HTREEITEM insert_item(HWND h, const TVINSERTSTRUCT* is) {
  TreeState* s = tv(h);
  if (!is) return nullptr;
  Id parent = (is->hParent == TVI_ROOT || !is->hParent) ? 0 : id_of(is->hParent);
  if (parent && !node(s, parent)) return nullptr;
  const TVITEM& it = is->item;
  Node n;
  n.parent = parent;
  if (it.mask & TVIF_TEXT) {
    if (it.pszText == LPSTR_TEXTCALLBACK) n.text_callback = true;
    else if (it.pszText) n.text = it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n.image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n.selected_image = it.iSelectedImage;
  if (it.mask & TVIF_CHILDREN) n.children_flag = it.cChildren;
  if (it.mask & TVIF_PARAM) n.data = it.lParam;
  // The selected bit is dropped because it must agree with TreeState::selected, which is changed
  // through select_item.
  if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask & ~(TVIS_SELECTED);
  // With TVS_CHECKBOXES an item without a state image starts at index 1, the unchecked box.
  if ((style_of(h) & TVS_CHECKBOXES) && !(n.state & TVIS_STATEIMAGEMASK)) n.state |= INDEXTOSTATEIMAGEMASK(1);
  Id id = s->next++;
  auto& sib = siblings(s, parent);
  // The default place is the end. It also applies when hInsertAfter names an item that is not
  // among these siblings.
  size_t at = sib.size();
  HTREEITEM after = is->hInsertAfter;
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    // Stops at the first sibling whose text is greater, so a new item goes after those with equal
    // text. The result is in order only if the siblings were already sorted.
    at = 0;
    while (at < sib.size() && !less_text(n.text, s->nodes[sib[at]].text)) ++at;
  } else if (after && after != TVI_LAST) {
    auto pos = std::find(sib.begin(), sib.end(), id_of(after));
    if (pos != sib.end()) at = static_cast<size_t>(pos - sib.begin()) + 1;
  }
  s->nodes[id] = std::move(n);
  auto& sib2 = siblings(s, parent);  // the map may have moved nothing, but stay safe
  sib2.insert(sib2.begin() + static_cast<std::ptrdiff_t>(std::min(at, sib2.size())), id);
  InvalidateRect(h, nullptr, TRUE);
  return handle_of(id);
}

bool get_item(HWND h, TVITEM* it) {
  TreeState* s = tv(h);
  if (!it) return false;
  Node* n = node(s, id_of(it->hItem));
  if (!n) return false;
  Id id = id_of(it->hItem);
  // The text comes first because display_text may call the parent, which can delete the item. The
  // node is looked up again before the other fields are read.
  if (it->mask & TVIF_TEXT) {
    std::string t = display_text(h, id);
    s = tv(h);
    n = node(s, id);
    if (!n) return false;
    if (it->pszText && it->cchTextMax > 0) {
      // cchTextMax includes the terminator: with 4, "Folder" is returned as "Fol" plus the zero.
      size_t k = std::min(t.size(), static_cast<size_t>(it->cchTextMax - 1));
      std::memcpy(it->pszText, t.data(), k);
      it->pszText[k] = 0;
    }
  }
  if (it->mask & TVIF_IMAGE) it->iImage = n->image;
  if (it->mask & TVIF_SELECTEDIMAGE) it->iSelectedImage = n->selected_image;
  if (it->mask & TVIF_PARAM) it->lParam = n->data;
  // A stateMask of 0 is taken as a request for all the low 16 bits.
  if (it->mask & TVIF_STATE) it->state = n->state & (it->stateMask ? it->stateMask : 0xFFFF);
  if (it->mask & TVIF_CHILDREN) {
    // The parent is asked even when child items exist. Otherwise real children report 1, whatever
    // their number, and children_flag counts only for an item without any.
    if (n->children_flag == I_CHILDRENCALLBACK) {
      NMTVDISPINFO di{};
      di.item.mask = TVIF_CHILDREN;
      di.item.hItem = it->hItem;
      di.item.lParam = n->data;
      notify_parent(h, TVN_GETDISPINFO, &di.hdr);
      it->cChildren = di.item.cChildren;
    } else {
      it->cChildren = n->children.empty() ? n->children_flag : 1;
    }
  }
  return true;
}

bool set_item(HWND h, const TVITEM* it) {
  TreeState* s = tv(h);
  if (!it) return false;
  Id id = id_of(it->hItem);
  Node* n = node(s, id);
  if (!n) return false;
  if (it->mask & TVIF_TEXT) {
    // A null pszText together with TVIF_TEXT empties the label and ends callback mode.
    n->text_callback = it->pszText == LPSTR_TEXTCALLBACK;
    n->text = n->text_callback || !it->pszText ? "" : it->pszText;
  }
  if (it->mask & TVIF_IMAGE) n->image = it->iImage;
  if (it->mask & TVIF_SELECTEDIMAGE) n->selected_image = it->iSelectedImage;
  if (it->mask & TVIF_PARAM) n->data = it->lParam;
  if (it->mask & TVIF_CHILDREN) n->children_flag = it->cChildren;
  if (it->mask & TVIF_STATE) {
    // Selection goes through TVM_SELECTITEM; the other bits are set as given, without notes.
    UINT mask = it->stateMask & ~TVIS_SELECTED;
    n->state = (n->state & ~mask) | (it->state & mask);
    // Only setting the selected bit has an effect; a request to clear it is ignored. select_item
    // can run parent handlers, so n is not used after this call.
    if ((it->stateMask & TVIS_SELECTED) && (it->state & TVIS_SELECTED)) select_item(h, id, TVC_UNKNOWN);
  }
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

Id next_item(HWND h, UINT code, Id from) {
  TreeState* s = tv(h);
  // These codes concern the tree as a whole and ignore the start item. The ones after this switch
  // need an existing item, except TVGN_CHILD, which accepts 0 or TVI_ROOT for the first root.
  switch (code) {
    case TVGN_ROOT: return s->roots.empty() ? 0 : s->roots.front();
    case TVGN_CARET: return s->selected;
    case TVGN_DROPHILITE: return s->drop;
    case TVGN_FIRSTVISIBLE: {
      auto v = visible_items(s);
      return s->top < static_cast<int>(v.size()) ? v[static_cast<size_t>(s->top)] : 0;
    }
    // This is the last row of the expanded tree, which may lie below the bottom of the window.
    case TVGN_LASTVISIBLE: {
      auto v = visible_items(s);
      return v.empty() ? 0 : v.back();
    }
    default: break;
  }
  if (code == TVGN_CHILD && (from == 0 || from == id_of(TVI_ROOT))) return s->roots.empty() ? 0 : s->roots.front();
  Node* n = node(s, from);
  if (!n) return 0;
  switch (code) {
    case TVGN_CHILD: return n->children.empty() ? 0 : n->children.front();
    case TVGN_PARENT: return n->parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& sib = siblings(s, n->parent);
      auto it = std::find(sib.begin(), sib.end(), from);
      if (code == TVGN_NEXT) return it + 1 < sib.end() ? *(it + 1) : 0;
      return it != sib.begin() ? *(it - 1) : 0;
    }
    // Steps through display order across levels, so the next row may be a child or a parent's
    // sibling. An item hidden by a closed parent has no neighbours here and gives 0.
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto v = visible_items(s);
      auto it = std::find(v.begin(), v.end(), from);
      if (it == v.end()) return 0;
      if (code == TVGN_NEXTVISIBLE) return it + 1 < v.end() ? *(it + 1) : 0;
      return it != v.begin() ? *(it - 1) : 0;
    }
    default: return 0;
  }
}

// Returns the item's id and fills flags and hItem. Points outside the client area can set two
// flags, such as above and to the left; points inside set exactly one.
Id hit_test(HWND h, TVHITTESTINFO* info) {
  TreeState* s = tv(h);
  info->hItem = nullptr;
  RECT c{};
  GetClientRect(h, &c);
  POINT p = info->pt;
  info->flags = 0;
  if (p.y < 0) info->flags |= TVHT_ABOVE;
  if (p.y >= c.bottom) info->flags |= TVHT_BELOW;
  if (p.x < 0) info->flags |= TVHT_TOLEFT;
  if (p.x >= c.right) info->flags |= TVHT_TORIGHT;
  if (info->flags) return 0;
  auto v = visible_items(s);
  // With rows 16 pixels high and top at 3, y = 40 gives 3 + 40 / 16 = 5.
  int row = s->top + p.y / s->row_height;
  if (row < 0 || row >= static_cast<int>(v.size())) {
    info->flags = TVHT_NOWHERE;
    return 0;
  }
  Id id = v[static_cast<size_t>(row)];
  RowParts parts = parts_of(h, s, id);
  // The edges are tested from left to right, so a part with zero width has equal edges and is
  // passed over.
  if (p.x < parts.state_left)
    info->flags = parts.button && p.x >= parts.button_left ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  else if (p.x < parts.image_left)
    info->flags = TVHT_ONITEMSTATEICON;
  else if (p.x < parts.label_left)
    info->flags = TVHT_ONITEMICON;
  else if (p.x < parts.label_right)
    info->flags = TVHT_ONITEMLABEL;
  else
    info->flags = TVHT_ONITEMRIGHT;
  info->hItem = handle_of(id);
  return id;
}

bool ensure_visible(HWND h, Id id) {
  TreeState* s = tv(h);
  Node* n = node(s, id);
  if (!n) return false;
  // Closed parents open as the user would open them (with notes).
  std::vector<Id> parents;
  // Collects the parents from the nearest up to the root. The loop below walks them backwards, so
  // the outermost opens first.
  for (Id p = n->parent; p; p = node(tv(h), p) ? node(tv(h), p)->parent : 0) parents.push_back(p);
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
    Node* pn = node(tv(h), *it);
    if (pn && !(pn->state & TVIS_EXPANDED)) expand(h, *it, TVE_EXPAND, false);
    if (!IsWindow(h)) return false;
  }
  s = tv(h);
  // The row is computed after the expansions, since they shift it. A parent that was refused
  // opening keeps the item hidden, and the call fails.
  int row = row_of(s, id);
  if (row < 0) return false;
  RECT c{};
  GetClientRect(h, &c);
  // Counts whole rows, and at least one so that a very low window still scrolls sensibly.
  int per = std::max(1, static_cast<int>(c.bottom) / s->row_height);
  // Scrolls by the least amount. With 10 rows per page and top at 0, row 25 moves top to 16, so
  // rows 16 to 25 show.
  if (row < s->top) s->top = row;
  else if (row >= s->top + per) s->top = row - per + 1;
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

RECT label_rect(HWND h, TreeState* s, Id id, int row) {
  RowParts p = parts_of(h, s, id);
  int y = (row - s->top) * s->row_height;
  return RECT{p.label_left, y, p.label_right, y + s->row_height};
}

// Returns false when no editor is open. The tree's own fields and the note to the parent are dealt
// with in edit_done, the callback handed to begin_label_edit.
bool end_edit(HWND h, bool cancel) {
  TreeState* s = tv(h);
  if (!s->edit) return false;
  return finish_label_edit(s->edit, cancel);
}

// The editor's end: TVN_ENDLABELEDIT with the new text (null when cancelled); a nonzero answer
// takes the text.
void edit_done(HWND h, HWND edit, bool cancelled) {
  TreeState* s = tv(h);
  Id id = s->editing;
  std::string text = text_of(edit);
  // Both fields are cleared before the parent is notified, so a handler that selects an item or
  // starts another edit does not find this one still open.
  s->editing = 0;
  s->edit = nullptr;
  Node* n = node(s, id);
  if (n) {
    // A writable copy with its terminator, since pszText is not const. If the handler changes the
    // text in place and accepts it, the changed text is what gets stored.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    NMTVDISPINFO di{};
    di.item = item_note(s, id);
    di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    di.item.pszText = cancelled ? nullptr : buf.data();
    di.item.cchTextMax = cancelled ? 0 : static_cast<int>(buf.size());
    LRESULT keep = notify_parent(h, TVN_ENDLABELEDIT, &di.hdr);
    if (IsWindow(h) && keep && !cancelled) {
      if (Node* again = node(tv(h), id)) {
        again->text = buf.data();
        // An accepted edit replaces a callback label with a fixed text.
        again->text_callback = false;
      }
    }
  }
  end_label_edit(edit);
  if (IsWindow(h)) InvalidateRect(h, nullptr, TRUE);
}

HWND edit_label(HWND h, Id id) {
  TreeState* s = tv(h);
  if (!node(s, id)) return nullptr;
  // One editor at a time: the current one is finished with its text kept. That can run parent
  // handlers, which is why the item is checked again.
  if (s->editing) end_edit(h, false);
  s = tv(h);
  cancel_pending_edit(h, s);
  if (!node(s, id)) return nullptr;
  ensure_visible(h, id);
  s = tv(h);
  NMTVDISPINFO di{};
  di.item = item_note(s, id);
  di.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  std::string text = display_text(h, id);
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  di.item.pszText = buf.data();
  di.item.cchTextMax = static_cast<int>(buf.size());
  // A nonzero answer to TVN_BEGINLABELEDIT refuses the edit.
  if (notify_parent(h, TVN_BEGINLABELEDIT, &di.hdr) || !IsWindow(h)) return nullptr;
  s = tv(h);
  if (!node(s, id)) return nullptr;
  // Row and rectangle are computed after the notification, because the handler may have added,
  // removed or scrolled items.
  int row = row_of(s, id);
  RECT r = label_rect(h, s, id, row);
  RECT c{};
  GetClientRect(h, &c);
  // Gives room to type: 120 pixels from the label's left edge but not past the client area, and at
  // least 40 more than the label. A label from 50 to 90 in a 300-pixel window gets right =
  // max(130, 170) = 170.
  r.right = std::max(r.right + 40, std::min<LONG>(c.right, r.left + 120));
  s->editing = id;
  // The callback captures the window handle instead of the state pointer and looks the state up
  // when it runs.
  HWND edit = begin_label_edit(h, r, text, kEditId, [h](HWND e, bool cancelled) { edit_done(h, e, cancelled); });
  if (IsWindow(h)) tv(h)->edit = edit;
  return edit;
}

void toggle_check(HWND h, Id id) {
  Node* n = node(tv(h), id);
  if (!n) return;
  // The index sits in bits 12 to 15. Index 2 (0x2000) goes to 1 (0x1000), and every other value
  // goes to 2. The parent is not notified.
  UINT img = (n->state & TVIS_STATEIMAGEMASK) >> 12;
  n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2);
  InvalidateRect(h, nullptr, TRUE);
}

Id key_target(HWND h, TreeState* s, WPARAM vk) {
  auto v = visible_items(s);
  if (v.empty()) return 0;
  auto it = std::find(v.begin(), v.end(), s->selected);
  // Without a selection cur is -1, so both Down and Up lead to the first row.
  int cur = it == v.end() ? -1 : static_cast<int>(it - v.begin());
  RECT c{};
  GetClientRect(h, &c);
  int per = std::max(1, static_cast<int>(c.bottom) / s->row_height);
  int n = static_cast<int>(v.size());
  switch (vk) {
    case VK_DOWN: return v[static_cast<size_t>(std::min(cur + 1, n - 1))];
    case VK_UP: return v[static_cast<size_t>(std::max(cur - 1, 0))];
    case VK_HOME: return v.front();
    case VK_END: return v.back();
    // A page keeps one row of overlap: with 10 rows per page, Page Down from row 3 goes to 12, and
    // Page Up from 12 returns to 3.
    case VK_NEXT: return v[static_cast<size_t>(std::min(std::max(cur, 0) + per - 1, n - 1))];
    case VK_PRIOR: return v[static_cast<size_t>(std::max(cur - per + 1, 0))];
    default: return 0;
  }
}

// Rows from the first visible one: button box, check box or state image, image, label (the
// selected label in the highlight colours, a drop target likewise).
void paint_tree(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) {
    // The end call is paired with the begin call even when no device context was obtained.
    paint::end(h, &ps);
    return;
  }
  TreeState* s = tv(h);
  RECT c{};
  GetClientRect(h, &c);
  COLORREF bk = s->bk == CLR_NONE ? paint::sys_colour(5, RGB(255, 255, 255)) : s->bk;
  COLORREF fg = s->text == CLR_NONE ? paint::sys_colour(8, RGB(0, 0, 0)) : s->text;
  COLORREF hi = paint::sys_colour(13, RGB(0, 120, 215)), hi_text = paint::sys_colour(14, RGB(255, 255, 255));
  COLORREF grey = paint::sys_colour(16, RGB(160, 160, 160));
  paint::fill(dc, c, bk);
  HGDIOBJ old_font = nullptr;
  if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
  auto rows = visible_items(s);
  bool focused = GetFocus() == h;
  // Without focus the selection is not highlighted unless TVS_SHOWSELALWAYS is set.
  bool show_sel = focused || (style_of(h) & TVS_SHOWSELALWAYS);
  for (int row = s->top; row < static_cast<int>(rows.size()); ++row) {
    int y = (row - s->top) * s->row_height;
    if (y >= c.bottom) break;
    Id id = rows[static_cast<size_t>(row)];
    // A copy, because measuring or fetching a callback label runs parent code that may delete the
    // item while the row is being drawn.
    const Node n = s->nodes[id];
    RowParts p = parts_of(h, s, id);
    if (p.button) {
      // A box 9 pixels square, centred in the row: at a row height of 17 it covers y + 4 to y +
      // 13. The horizontal bar is drawn in both states, and a closed item gets the vertical bar as
      // well, which makes a plus.
      RECT box{p.button_left + 5, y + (s->row_height - 9) / 2, p.button_left + 14, 0};
      box.bottom = box.top + 9;
      paint::frame(dc, box, grey);
      paint::fill(dc, RECT{box.left + 2, box.top + 4, box.right - 2, box.top + 5}, fg);
      if (!(n.state & TVIS_EXPANDED)) paint::fill(dc, RECT{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2}, fg);
    }
    UINT img = (n.state & TVIS_STATEIMAGEMASK) >> 12;
    if (p.image_left > p.state_left && img) {
      if (s->images[TVSIL_STATE]) {
        ImageList_Draw(s->images[TVSIL_STATE], static_cast<int>(img), dc, p.state_left, y, ILD_TRANSPARENT);
      } else {
        paint::flat_check_box(dc, p.state_left + 1, RECT{0, y, 0, y + s->row_height}, img == 2);
      }
    }
    if (s->images[TVSIL_NORMAL]) {
      int which = (n.state & TVIS_SELECTED) ? n.selected_image : n.image;
      ImageList_Draw(s->images[TVSIL_NORMAL], which, dc, p.image_left, y, ILD_TRANSPARENT);
    }
    bool marked = ((n.state & TVIS_SELECTED) && show_sel) || (n.state & TVIS_DROPHILITED);
    std::string shown = display_text(h, id);
    if (!IsWindow(h)) return;
    s = tv(h);
    // The highlight covers the text as drawn, which may be wider than the laid-out label.
    RECT label{p.label_left, y, std::max(p.label_right, p.label_left + paint::text_width(dc, shown) + 4), y + s->row_height};
    if (marked) paint::fill(dc, label, hi);
    // The label being edited is not drawn, since the editor stands in its place.
    if (s->editing != id)
      paint::text(dc, RECT{label.left + 2, label.top, label.right, label.bottom}, shown, marked ? hi_text : fg,
                  0x4 | 0x20 | 0x100 | 0x800 /* DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX */);
    if (!IsWindow(h)) return;
    s = tv(h);
  }
  if (old_font) paint::select(dc, old_font);
  paint::end(h, &ps);
}

constexpr WPARAM kVkAdd = 0x6B;
constexpr WPARAM kVkSubtract = 0x6D;
constexpr WPARAM kVkMultiply = 0x6A;

LRESULT tree_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Fetched once per message. Branches that send notifications, change focus or finish an edit
  // fetch it again before further use, because parent code may have run.
  TreeState* s = tv(h);
  switch (m) {
    case TVM_INSERTITEM: return reinterpret_cast<LRESULT>(insert_item(h, reinterpret_cast<TVINSERTSTRUCT*>(l)));
    case TVM_DELETEITEM: {
      HTREEITEM item = reinterpret_cast<HTREEITEM>(l);
      if (item == TVI_ROOT || !item) {
        if (s->editing) end_edit(h, true);
        // A copy, since delete_tree removes ids from the root list as it goes.
        std::vector<Id> roots = tv(h)->roots;
        // Everything goes; the selection is dropped without a change note.
        tv(h)->selected = 0;
        for (Id r : roots)
          if (IsWindow(h)) delete_tree(h, r);
        if (IsWindow(h)) {
          tv(h)->top = 0;
          InvalidateRect(h, nullptr, TRUE);
        }
        return TRUE;
      }
      return delete_item(h, id_of(item)) ? TRUE : FALSE;
    }
    case TVM_EXPAND: return expand(h, id_of(reinterpret_cast<HTREEITEM>(l)), static_cast<UINT>(w), false) ? TRUE : FALSE;
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(l);
      if (!r) return FALSE;
      // By the convention of this message the caller stores the item handle in the first bytes of
      // the rectangle. It must be read before the result overwrites it.
      Id id = id_of(*reinterpret_cast<HTREEITEM*>(r));
      if (!node(s, id)) return FALSE;
      int row = row_of(s, id);
      if (row < 0) return FALSE;
      if (w) {
        *r = label_rect(h, s, id, row);
      } else {
        RECT c{};
        GetClientRect(h, &c);
        int y = (row - s->top) * s->row_height;
        *r = RECT{0, y, c.right, y + s->row_height};
      }
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT: s->indent = std::max(static_cast<int>(w), 0); InvalidateRect(h, nullptr, TRUE); return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images[w == TVSIL_STATE ? 2 : 0]);
    case TVM_SETIMAGELIST: {
      int which = w == TVSIL_STATE ? 2 : 0;
      HIMAGELIST old = s->images[which];
      s->images[which] = reinterpret_cast<HIMAGELIST>(l);
      // The row height grows to fit the images and does not shrink again: a 32-pixel list raises a
      // height of 16 to 32, and a later 16-pixel list leaves it at 32.
      if (which == 0 && s->images[0]) {
        int cx = 0, cy = 0;
        if (ImageList_GetIconSize(s->images[0], &cx, &cy)) s->row_height = std::max(s->row_height, cy);
      }
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return static_cast<LRESULT>(next_item(h, static_cast<UINT>(w), id_of(reinterpret_cast<HTREEITEM>(l))));
    case TVM_SELECTITEM: {
      Id id = id_of(reinterpret_cast<HTREEITEM>(l));
      if (id && !node(s, id)) return FALSE;
      if (w == TVGN_CARET) return select_item(h, id, TVC_UNKNOWN) ? TRUE : FALSE;
      if (w == TVGN_DROPHILITE) {
        // The mark is taken from the old target before the new one gets it, so at most one item is
        // marked this way. An item of 0 just removes it.
        if (Node* o = node(s, s->drop)) o->state &= ~TVIS_DROPHILITED;
        s->drop = id;
        if (Node* n = node(s, id)) n->state |= TVIS_DROPHILITED;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      if (w == TVGN_FIRSTVISIBLE) {
        // Opens closed parents first; only then does the item have a row that can become the top
        // one.
        if (!ensure_visible(h, id)) return FALSE;
        tv(h)->top = std::max(0, row_of(tv(h), id));
        return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEM: return get_item(h, reinterpret_cast<TVITEM*>(l)) ? TRUE : FALSE;
    case TVM_SETITEM: return set_item(h, reinterpret_cast<TVITEM*>(l)) ? TRUE : FALSE;
    case TVM_GETITEMSTATE: {
      Node* n = node(s, id_of(reinterpret_cast<HTREEITEM>(w)));
      return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(l)) : 0;
    }
    case TVM_EDITLABEL: return reinterpret_cast<LRESULT>(edit_label(h, id_of(reinterpret_cast<HTREEITEM>(l))));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW: return end_edit(h, w != 0) ? TRUE : FALSE;
    case TVM_GETVISIBLECOUNT: {
      RECT c{};
      GetClientRect(h, &c);
      // Whole rows only; a partly shown row at the bottom is not counted.
      return c.bottom / s->row_height;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(l);
      return info ? static_cast<LRESULT>(hit_test(h, info)) : 0;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      TVSORTCB cb{};
      if (m == TVM_SORTCHILDRENCB) {
        if (!l) return FALSE;
        cb = *reinterpret_cast<TVSORTCB*>(l);
      } else {
        cb.hParent = reinterpret_cast<HTREEITEM>(l);
      }
      Id parent = (cb.hParent == TVI_ROOT || !cb.hParent) ? 0 : id_of(cb.hParent);
      if (parent && !node(s, parent)) return FALSE;
      // Lists still to be sorted, starting with the given parent. With a nonzero wParam the
      // children of each sorted list are added, so the whole branch is sorted level by level
      // without recursion.
      std::vector<Id> todo{parent};
      while (!todo.empty()) {
        Id p = todo.back();
        todo.pop_back();
        auto& sib = siblings(s, p);
        if (m == TVM_SORTCHILDRENCB && cb.lpfnCompare) {
          // The callback compares the lParam values of the items, not their handles. The stable
          // sort keeps the previous order of items it calls equal.
          std::stable_sort(sib.begin(), sib.end(), [&](Id a, Id b) {
            return cb.lpfnCompare(s->nodes[a].data, s->nodes[b].data, cb.lParam) < 0;
          });
        } else {
          std::stable_sort(sib.begin(), sib.end(), [&](Id a, Id b) { return less_text(s->nodes[a].text, s->nodes[b].text); });
        }
        if (w)
          for (Id k : sib) todo.push_back(k);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: return ensure_visible(h, id_of(reinterpret_cast<HTREEITEM>(l))) ? TRUE : FALSE;
    case TVM_SETITEMHEIGHT: {
      int old = s->row_height;
      // Read as a signed 16-bit value, so 0xFFFF means -1, and that or 0 restores the default
      // height.
      int v = static_cast<int>(static_cast<short>(LOWORD(w)));
      s->row_height = v > 0 ? v : TV_ROW_HEIGHT;
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TVM_GETITEMHEIGHT: return s->row_height;
    case TVM_SETBKCOLOR: { COLORREF o = s->bk; s->bk = static_cast<COLORREF>(l); return static_cast<LRESULT>(o); }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(s->bk);
    case TVM_SETTEXTCOLOR: { COLORREF o = s->text; s->text = static_cast<COLORREF>(l); return static_cast<LRESULT>(o); }
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(s->text);
    case TVM_SETLINECOLOR: { COLORREF o = s->line; s->line = static_cast<COLORREF>(l); return static_cast<LRESULT>(o); }
    case TVM_GETLINECOLOR: return static_cast<LRESULT>(s->line);
    case TVM_SETTOOLTIPS: { HWND o = s->tooltips; s->tooltips = reinterpret_cast<HWND>(w); return reinterpret_cast<LRESULT>(o); }
    case TVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TVM_CREATEDRAGIMAGE: return 0;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      if (s->editing) end_edit(h, false);
      if (!IsWindow(h)) return 0;
      SetFocus(h);
      if (!IsWindow(h)) return 0;
      s = tv(h);
      TVHITTESTINFO info{};
      info.pt = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      Id id = hit_test(h, &info);
      UINT code = m == WM_LBUTTONDOWN ? NM_CLICK : m == WM_RBUTTONDOWN ? NM_RCLICK : NM_DBLCLK;
      // The click note comes first: the selection has not moved yet when the parent sees it.
      NMHDR nm{};
      // A nonzero answer to the click note stops the tree's own handling: no selection, expansion
      // or check box change follows.
      if (notify_parent(h, code, &nm) || !IsWindow(h)) return 0;
      s = tv(h);
      if (!id || !node(s, id)) return 0;
      if (m == WM_RBUTTONDOWN) return 0;
      if (m == WM_LBUTTONDBLCLK) {
        cancel_pending_edit(h, s);
        if (info.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) expand(h, id, TVE_TOGGLE, true);
        return 0;
      }
      if (info.flags & TVHT_ONITEMBUTTON) {
        expand(h, id, TVE_TOGGLE, true);
        return 0;
      }
      if ((info.flags & TVHT_ONITEMSTATEICON) && (style_of(h) & TVS_CHECKBOXES)) {
        toggle_check(h, id);
        return 0;
      }
      if (info.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMSTATEICON) ||
          ((style_of(h) & TVS_FULLROWSELECT) && (info.flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)))) {
        // Taken before select_item changes it. The click that selects an item must not start
        // editing; only a further click on its label does.
        bool again = s->selected == id;
        select_item(h, id, TVC_BYMOUSE);
        if (!IsWindow(h)) return 0;
        s = tv(h);
        if (again && (info.flags & TVHT_ONITEMLABEL) && (style_of(h) & TVS_EDITLABELS)) {
          s->pending_edit = id;
          SetTimer(h, kEditTimer, 500, nullptr);
        }
      }
      return 0;
    }
    case WM_TIMER:
      if (w == kEditTimer) {
        // Windows timers repeat until killed, and this one should fire once.
        KillTimer(h, kEditTimer);
        Id id = s->pending_edit;
        s->pending_edit = 0;
        // During the delay the item may have been deleted or the focus may have moved, and then no
        // editor opens.
        if (id && node(s, id) && GetFocus() == h) edit_label(h, id);
        return 0;
      }
      return DefWindowProc(h, m, w, l);
    case WM_KEYDOWN: {
      NMTVKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(w);
      notify_parent(h, TVN_KEYDOWN, &kd.hdr);
      if (!IsWindow(h)) return 0;
      s = tv(h);
      Id cur = s->selected;
      Node* n = node(s, cur);
      switch (w) {
        // The first press closes an open item, the next one moves to its parent. Right mirrors
        // this: it opens a closed item, then goes to the first child.
        case VK_LEFT:
          if (n && (n->state & TVIS_EXPANDED)) expand(h, cur, TVE_COLLAPSE, true);
          else if (n && n->parent) select_item(h, n->parent, TVC_BYKEYBOARD);
          return 0;
        case VK_RIGHT:
          if (n && !(n->state & TVIS_EXPANDED) && has_children(s, *n)) expand(h, cur, TVE_EXPAND, true);
          else if (n && !n->children.empty()) select_item(h, n->children.front(), TVC_BYKEYBOARD);
          return 0;
        case kVkAdd:
          if (n) expand(h, cur, TVE_EXPAND, true);
          return 0;
        case kVkSubtract:
          if (n) expand(h, cur, TVE_COLLAPSE, true);
          return 0;
        case kVkMultiply:
          return 0;
        case VK_SPACE:
          if (n && (style_of(h) & TVS_CHECKBOXES)) toggle_check(h, cur);
          return 0;
        case VK_F2:
          if (n && (style_of(h) & TVS_EDITLABELS)) edit_label(h, cur);
          return 0;
        case VK_RETURN: {
          NMHDR nm{};
          notify_parent(h, NM_RETURN, &nm);
          return 0;
        }
        default: {
          Id to = key_target(h, s, w);
          // key_target returns 0 for keys that do not move the selection, and those end here
          // without effect.
          if (to && to != cur) {
            select_item(h, to, TVC_BYKEYBOARD);
            if (IsWindow(h)) ensure_visible(h, to);
          }
          return 0;
        }
      }
    }
    case WM_VSCROLL: {
      int n = static_cast<int>(visible_items(s).size());
      RECT c{};
      GetClientRect(h, &c);
      int per = std::max(1, static_cast<int>(c.bottom) / s->row_height);
      int top = s->top;
      switch (LOWORD(w)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= per; break;
        case SB_PAGEDOWN: top += per; break;
        case SB_THUMBPOSITION:
        // The thumb position comes as a signed 16-bit value in the high word.
        case SB_THUMBTRACK: top = static_cast<int>(static_cast<short>(HIWORD(w))); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n; break;
        default: break;
      }
      // The last page stays full: 30 rows with 10 per page stop at top = 20, which is also where
      // SB_BOTTOM ends up.
      s->top = std::clamp(top, 0, std::max(0, n - per));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_COMMAND: return 0;  // the label editor's notes stay inside the tree
    case WM_PAINT: paint_tree(h); return 0;
    // paint_tree fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    // Without this answer a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
      NMHDR nm{};
      notify_parent(h, NM_SETFOCUS, &nm);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR nm{};
      notify_parent(h, NM_KILLFOCUS, &nm);
      return 0;
    }
    case WM_DESTROY: {
      // Items go away with their notes, as on Windows, while the parent still exists.
      if (s->editing) end_edit(h, true);
      std::vector<Id> roots = tv(h)->roots;
      // With the selection cleared first, the deletions below send TVN_DELETEITEM but no selection
      // notes.
      tv(h)->selected = 0;
      for (Id r : roots)
        if (IsWindow(h)) delete_tree(h, r);
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace

// Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and a double click could not expand an
// item or cancel the pending edit.
void register_treeview() { register_class(WC_TREEVIEW, &tree_proc, CS_DBLCLKS); }

}  // namespace ui
