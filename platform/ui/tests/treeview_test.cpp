// The tree view: which calls notify (selection always, TVM_EXPAND only the first time), the order of notes, hit tests and label editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/msg/clock.h"
#include "platform/ui/capture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/treeview.h"
#include "tests/support/uitest.h"

namespace {

using Lines = std::vector<std::string>;

// A parent writing every tree note as a line; items are named by their text.
class TreeHost {
 public:
  // Builds the tree A (A1, A2), B, with A closed. The host's user data is set before the tree
  // exists, so notes sent while the items are added already reach on_notify; clearing the log last
  // lets each test start from an empty one.
  explicit TreeHost(DWORD style = TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS) {
    // The window class is shared by the whole process, so it is registered by the first TreeHost
    // and reused by later ones.
    static bool registered = false;
    if (!registered) {
      registered = true;
      ui::register_class("TreeHost", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The procedure captures nothing and finds its object through the user data. Messages sent
        // while the host is being created arrive before that is set, find null and take the
        // default path.
        auto* self = reinterpret_cast<TreeHost*>(GetWindowLongPtr(h, GWLP_USERDATA));
        if (self && m == WM_NOTIFY) return self->on_notify(reinterpret_cast<NMHDR*>(l));
        return DefWindowProc(h, m, w, l);
      });
    }
    host = ui::create_window("TreeHost", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0);
    SetWindowLongPtr(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    tree = ui::create_window(WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 300, 200}, host, 55);
    a = add(TVI_ROOT, "A");
    a1 = add(a, "A1");
    a2 = add(a, "A2");
    b = add(TVI_ROOT, "B");
    log.clear();
  }
  // Destroying the host takes the child tree with it. The members are still alive in the
  // destructor body, so notes sent during the destruction can still be logged.
  ~TreeHost() { DestroyWindow(host); }

  // The data value ends up in the item's lParam, which is what the DELETE lines print. Items added
  // without it all log as 0.
  HTREEITEM add(HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCT is{};
    is.hParent = parent;
    is.hInsertAfter = after;
    is.item.mask = TVIF_TEXT | TVIF_PARAM;
    is.item.pszText = const_cast<LPSTR>(text);
    is.item.lParam = data;
    return TreeView_InsertItem(tree, &is);
  }
  // Gives "-" when the tree refuses the handle, which lets tests recognise a deleted item. The
  // buffer holds 63 characters and the terminator.
  std::string text(HTREEITEM item) {
    char buf[64] = "?";
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    if (!TreeView_GetItem(tree, &it)) return "-";
    return buf;
  }
  // Tells no item at all ("null") apart from a refused handle ("-").
  std::string name(HTREEITEM item) { return item ? text(item) : "null"; }
  // TRUE asks for the rectangle of the text alone and not the whole row. The result is not
  // checked, so the item must be visible: a child of a closed item has no rectangle.
  RECT label(HTREEITEM item) {
    RECT r{};
    TreeView_GetItemRect(tree, item, &r, TRUE);
    return r;
  }
  POINT label_centre(HTREEITEM item) {
    RECT r = label(item);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  UINT state(HTREEITEM item) { return static_cast<UINT>(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), 0xFFFF)); }

  // Logs the note and returns the answer the tree acts on. The meaning of TRUE depends on the
  // code: it refuses a selection, an expansion or the start of an edit, but accepts the text at
  // the end of one.
  LRESULT on_notify(NMHDR* nm) {
    auto* t = reinterpret_cast<NMTREEVIEW*>(nm);
    switch (nm->code) {
      case TVN_SELCHANGING:
        // The trailing number is the cause of the change: 0 for a call from the program, 1 for the
        // mouse, 2 for the keyboard.
        log.push_back("SELCHANGING " + name(t->itemOld.hItem) + "->" + name(t->itemNew.hItem) + " " + std::to_string(t->action));
        return veto_select == t->itemNew.hItem ? TRUE : FALSE;
      case TVN_SELCHANGED:
        log.push_back("SELCHANGED " + name(t->itemOld.hItem) + "->" + name(t->itemNew.hItem) + " " + std::to_string(t->action));
        return 0;
      case TVN_ITEMEXPANDING:
        log.push_back(std::string("EXPANDING ") + name(t->itemNew.hItem) + (t->action == TVE_EXPAND ? " open" : " close"));
        // Runs before the answer goes back, while the item is still closed, so a test can insert
        // children in time for them to be shown.
        if (on_expanding) on_expanding(t->itemNew.hItem);
        return veto_expand == t->itemNew.hItem ? TRUE : FALSE;
      case TVN_ITEMEXPANDED:
        log.push_back(std::string("EXPANDED ") + name(t->itemNew.hItem) + (t->action == TVE_EXPAND ? " open" : " close"));
        return 0;
      // Logs the data carried in the note itself, so the item being deleted does not have to be
      // looked up in the tree.
      case TVN_DELETEITEM: log.push_back("DELETE " + std::to_string(t->itemOld.lParam)); return 0;
      case TVN_BEGINLABELEDIT: {
        auto* d = reinterpret_cast<NMTVDISPINFO*>(nm);
        log.push_back(std::string("BEGINEDIT ") + d->item.pszText);
        return veto_edit ? TRUE : FALSE;
      }
      case TVN_ENDLABELEDIT: {
        auto* d = reinterpret_cast<NMTVDISPINFO*>(nm);
        // A null text means the edit was cancelled; an accepted or refused text arrives as a
        // string.
        log.push_back(std::string("ENDEDIT ") + (d->item.pszText ? d->item.pszText : "(null)"));
        return accept_edit ? TRUE : FALSE;
      }
      case TVN_GETDISPINFO: {
        auto* d = reinterpret_cast<NMTVDISPINFO*>(nm);
        // Writes into the buffer supplied with the note and cuts the text at its size. An item
        // with data 7 becomes "item7".
        if (d->item.mask & TVIF_TEXT) snprintf(d->item.pszText, static_cast<size_t>(d->item.cchTextMax), "item%d", static_cast<int>(d->item.lParam));
        return 0;
      }
      // Reads the selection at the moment of the click, so the line shows whether the click is
      // reported before or after the selection moves.
      case NM_CLICK: log.push_back("CLICK sel=" + name(TreeView_GetSelection(tree))); return 0;
      case NM_DBLCLK: log.push_back("DBLCLK"); return 0;
      case TVN_KEYDOWN: log.push_back("KEY " + std::to_string(reinterpret_cast<NMTVKEYDOWN*>(nm)->wVKey)); return 0;
      default: return 0;
    }
  }

  HWND host = nullptr, tree = nullptr;
  HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, b = nullptr;
  // Handles that on_notify compares with the note's new item; a match refuses that selection or
  // expansion.
  HTREEITEM veto_select = nullptr, veto_expand = nullptr;
  bool veto_edit = false, accept_edit = true;
  std::function<void(HTREEITEM)> on_expanding;
  Lines log;
};

}  // namespace

TEST(TreeView, ProgrammaticSelectionNotifiesAndCanBeRefused) {
  TreeHost t;
  EXPECT_TRUE(TreeView_SelectItem(t.tree, t.b));
  EXPECT_TRUE(TreeView_SelectItem(t.tree, t.b));  // already selected: nothing
  t.veto_select = t.a;
  EXPECT_FALSE(TreeView_SelectItem(t.tree, t.a));
  // Three calls leave three lines: the first selection gives a pair, the repeated one gives
  // nothing, and the refused one gives its SELCHANGING without a SELCHANGED.
  EXPECT_EQ(t.log, (Lines{"SELCHANGING null->B 0", "SELCHANGED null->B 0", "SELCHANGING B->A 0"}));
  EXPECT_EQ(TreeView_GetSelection(t.tree), t.b);
  EXPECT_TRUE(t.state(t.b) & TVIS_SELECTED);
  EXPECT_FALSE(t.state(t.a) & TVIS_SELECTED);
}

TEST(TreeView, SelectingAHiddenItemOpensItsParentsWithoutNotes) {
  TreeHost t;
  // A is closed at this point, so A2 is hidden and A has to open for the selection to be seen. The
  // log holds no EXPANDING line for that.
  TreeView_SelectItem(t.tree, t.a2);
  EXPECT_EQ(t.log, (Lines{"SELCHANGING null->A2 0", "SELCHANGED null->A2 0"}));
  EXPECT_TRUE(t.state(t.a) & TVIS_EXPANDED);
}

TEST(TreeView, ExpandMessageNotifiesOnlyTheFirstExpansion) {
  TreeHost t;
  // The result says whether the state changed: opening A gives TRUE, opening it again gives FALSE.
  // This first opening sets TVIS_EXPANDEDONCE, and from then on the collapse and the toggle work
  // without notes.
  EXPECT_TRUE(TreeView_Expand(t.tree, t.a, TVE_EXPAND));
  EXPECT_FALSE(TreeView_Expand(t.tree, t.a, TVE_EXPAND));  // already open
  EXPECT_TRUE(TreeView_Expand(t.tree, t.a, TVE_COLLAPSE));
  EXPECT_TRUE(TreeView_Expand(t.tree, t.a, TVE_TOGGLE));
  EXPECT_FALSE(TreeView_Expand(t.tree, t.b, TVE_EXPAND));  // no children, nothing said
  EXPECT_EQ(t.log, (Lines{"EXPANDING A open", "EXPANDED A open"}));
  EXPECT_EQ(t.state(t.a) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
}

TEST(TreeView, ButtonClicksAlwaysNotifyAndExpandingCanBeRefused) {
  TreeHost t;
  // Uses up the first expansion through the message, so the notes that follow must come from the
  // clicks themselves.
  TreeView_Expand(t.tree, t.a, TVE_EXPAND);
  t.log.clear();
  RECT r = t.label(t.a);
  // This tree has neither check boxes nor images, so the label starts right after the button slot,
  // and half an indent to its left is the middle of the button.
  POINT button{r.left - TV_INDENT / 2, (r.top + r.bottom) / 2};
  TVHITTESTINFO hit{};
  hit.pt = button;
  // Confirms the point lies on the button before clicking, so a change in layout fails here and
  // not in the log comparison.
  ASSERT_EQ(TreeView_HitTest(t.tree, &hit), t.a);
  ASSERT_EQ(hit.flags, TVHT_ONITEMBUTTON);
  ui::test::click_at(t.tree, button);
  t.veto_expand = t.a;
  ui::test::click_at(t.tree, button);
  // The first click closes A and logs the full pair. The second is refused, so EXPANDING has no
  // EXPANDED after it and A stays closed. The selection is null in both, as the button does not
  // select.
  EXPECT_EQ(t.log, (Lines{"CLICK sel=null", "EXPANDING A close", "EXPANDED A close", "CLICK sel=null", "EXPANDING A open"}));
  EXPECT_FALSE(t.state(t.a) & TVIS_EXPANDED);
}

TEST(TreeView, ChildrenCanBeAddedWhileExpanding) {
  TreeHost t;
  HTREEITEM lazy = nullptr;
  {
    TVINSERTSTRUCT is{};
    is.hParent = TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    // TVIF_CHILDREN with cChildren 1 declares children that do not exist yet. Without it the item
    // would count as childless, and expanding it would return FALSE and send no note, as for B.
    is.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    is.item.pszText = const_cast<LPSTR>("Lazy");
    is.item.cChildren = 1;
    lazy = TreeView_InsertItem(t.tree, &is);
  }
  t.on_expanding = [&](HTREEITEM item) {
    // The check for an existing child keeps a further expansion from adding "Filled" twice.
    if (item == lazy && !TreeView_GetChild(t.tree, lazy)) t.add(lazy, "Filled");
  };
  EXPECT_TRUE(TreeView_Expand(t.tree, lazy, TVE_EXPAND));
  EXPECT_EQ(t.name(TreeView_GetChild(t.tree, lazy)), "Filled");
}

TEST(TreeView, CollapsingMovesTheSelectionOutOfTheBranch) {
  TreeHost t;
  // Selecting A1 also opens A, which gives the collapse below something to close.
  TreeView_SelectItem(t.tree, t.a1);
  t.log.clear();
  TreeView_Expand(t.tree, t.a, TVE_COLLAPSE);
  // The selection may not stay on a hidden item, so it moves up to the collapsed A, with cause 0.
  // The collapse itself, sent as a message, logs nothing.
  EXPECT_EQ(t.log, (Lines{"SELCHANGING A1->A 0", "SELCHANGED A1->A 0"}));
}

TEST(TreeView, ClickNotifiesBeforeTheSelectionMoves) {
  TreeHost t;
  TreeView_SelectItem(t.tree, t.a);
  t.log.clear();
  ui::test::click_at(t.tree, t.label_centre(t.b));
  EXPECT_EQ(t.log, (Lines{"CLICK sel=A", "SELCHANGING A->B 1", "SELCHANGED A->B 1"}));
}

TEST(TreeView, HitTestParts) {
  TreeHost t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
  // The list has room for two images but none are added. Its width of 16 alone makes the tree
  // reserve an image slot before the label.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
  TreeView_SetImageList(t.tree, images, TVSIL_NORMAL);
  // Root items: one indent for the button slot, then the check box, the image and the label.
  RECT lr = t.label(t.a);
  EXPECT_EQ(lr.left, TV_INDENT + 16 + 16);
  struct Case {
    const char* name;
    int x;
    UINT flags;
  };
  // From the left, a root row has the button slot up to TV_INDENT, the check box for 16 pixels,
  // the image for 16 more and then the label. Offsets 4 and 20 therefore land 4 pixels inside the
  // box and the image.
  std::vector<Case> cases = {
      {"button", TV_INDENT - 4, TVHT_ONITEMBUTTON},
      {"state icon", TV_INDENT + 4, TVHT_ONITEMSTATEICON}, {"icon", TV_INDENT + 20, TVHT_ONITEMICON},
      {"label", lr.left + 2, TVHT_ONITEMLABEL},  {"right", lr.right + 10, TVHT_ONITEMRIGHT},
  };
  for (const auto& c : cases) {
    TVHITTESTINFO hit{};
    hit.pt = POINT{c.x, 5};
    EXPECT_EQ(TreeView_HitTest(t.tree, &hit), t.a) << c.name;
    EXPECT_EQ(hit.flags, c.flags) << c.name;
  }
  TVHITTESTINFO below{};
  // The tree is 200 pixels high: y = 150 is inside it but under the last row, while y = 250 is
  // past its bottom edge, so the two points get different flags.
  below.pt = POINT{30, 150};
  EXPECT_EQ(TreeView_HitTest(t.tree, &below), nullptr);
  EXPECT_EQ(below.flags, TVHT_NOWHERE);
  below.pt = POINT{30, 250};
  TreeView_HitTest(t.tree, &below);
  EXPECT_EQ(below.flags, TVHT_BELOW);
  // A hidden child has no rectangle; once open it sits one level deeper on the second row.
  RECT r{};
  EXPECT_FALSE(TreeView_GetItemRect(t.tree, t.a1, &r, TRUE));
  TreeView_Expand(t.tree, t.a, TVE_EXPAND);
  ASSERT_TRUE(TreeView_GetItemRect(t.tree, t.a1, &r, TRUE));
  EXPECT_EQ(r.left, lr.left + TV_INDENT);
  EXPECT_EQ(r.top, TV_ROW_HEIGHT);
  TVHITTESTINFO indent{};
  // The same x hit A's button one row higher. In the child's row that column is just indentation,
  // yet the hit still names the child.
  indent.pt = POINT{TV_INDENT - 4, TV_ROW_HEIGHT + 4};  // a child without children has no button
  EXPECT_EQ(TreeView_HitTest(t.tree, &indent), t.a1);
  EXPECT_EQ(indent.flags, TVHT_ONITEMINDENT);
  ImageList_Destroy(images);
}

TEST(TreeView, CheckBoxesToggleByClickAndSpace) {
  TreeHost t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
  EXPECT_EQ(TreeView_GetCheckState(t.tree, t.b), 0u);
  RECT r = t.label(t.b);
  // With no image list the 16-pixel box ends where the label begins, so 8 pixels to the left is
  // its middle.
  ui::test::click_at(t.tree, POINT{r.left - 8, r.top + 4});
  EXPECT_EQ(TreeView_GetCheckState(t.tree, t.b), 1u);
  EXPECT_EQ(TreeView_GetSelection(t.tree), nullptr);  // the box does not select
  TreeView_SelectItem(t.tree, t.b);
  // ui::test::key takes no window, so the tree must have the focus to get the key. Space then
  // toggles the selected item, which is why B is selected first.
  SetFocus(t.tree);
  ui::test::key(VK_SPACE);
  EXPECT_EQ(TreeView_GetCheckState(t.tree, t.b), 0u);
  TreeView_SetCheckState(t.tree, t.a, TRUE);
  EXPECT_EQ(TreeView_GetCheckState(t.tree, t.a), 1u);
}

TEST(TreeView, KeysMoveOpenAndClose) {
  TreeHost t;
  TreeView_SelectItem(t.tree, t.a);
  SetFocus(t.tree);
  t.log.clear();
  ui::test::key(VK_RIGHT);  // opens
  ui::test::key(VK_RIGHT);  // to the first child
  ui::test::key(VK_DOWN);
  ui::test::key(VK_LEFT);   // to the parent
  ui::test::key(VK_LEFT);   // closes
  std::string right = "KEY " + std::to_string(VK_RIGHT), left = "KEY " + std::to_string(VK_LEFT);
  // Each KEY line comes before what the key does. Opening and closing by key log their notes,
  // unlike a repeated TVM_EXPAND, and selection changes carry cause 2.
  EXPECT_EQ(t.log, (Lines{right, "EXPANDING A open", "EXPANDED A open", right, "SELCHANGING A->A1 2",
                          "SELCHANGED A->A1 2", "KEY " + std::to_string(VK_DOWN), "SELCHANGING A1->A2 2",
                          "SELCHANGED A1->A2 2", left, "SELCHANGING A2->A 2", "SELCHANGED A2->A 2", left,
                          "EXPANDING A close", "EXPANDED A close"}));
}

TEST(TreeView, DeletionNotifiesChildrenFirstAndMovesTheSelection) {
  TreeHost t;
  // The fixture's items all have data 0 and could not be told apart in DELETE lines, so they are
  // replaced by items numbered 1, 11 and 2.
  TreeView_DeleteAllItems(t.tree);
  t.a = t.add(TVI_ROOT, "A", TVI_LAST, 1);
  t.a1 = t.add(t.a, "A1", TVI_LAST, 11);
  t.b = t.add(TVI_ROOT, "B", TVI_LAST, 2);
  TreeView_SelectItem(t.tree, t.a1);
  t.log.clear();
  EXPECT_TRUE(TreeView_DeleteItem(t.tree, t.a));
  // The child (11) goes before its parent (1). The selected A1 is already gone when the selection
  // moves, so the old item is null and the selection lands on B.
  EXPECT_EQ(t.log, (Lines{"DELETE 11", "DELETE 1", "SELCHANGING null->B 0", "SELCHANGED null->B 0"}));
  // A dead handle is refused everywhere.
  EXPECT_FALSE(TreeView_DeleteItem(t.tree, t.a));
  // t.a and t.a1 are kept on purpose after the deletion to show that the tree rejects old handles;
  // text() reports that as "-".
  EXPECT_FALSE(TreeView_SelectItem(t.tree, t.a1));
  EXPECT_EQ(t.text(t.a1), "-");
  EXPECT_EQ(TreeView_GetNextItem(t.tree, t.a1, TVGN_NEXT), nullptr);
  EXPECT_EQ(TreeView_GetCount(t.tree), 1u);
}

TEST(TreeView, NavigationAndSortedInsertion) {
  TreeHost t;
  // TVI_SORT finds the place by text among the siblings, while TVI_FIRST below puts "0" at the
  // front whatever its text. The root row becomes 0, A, B, c.
  HTREEITEM c = t.add(TVI_ROOT, "c", TVI_SORT);
  HTREEITEM first = t.add(TVI_ROOT, "0", TVI_FIRST);
  EXPECT_EQ(TreeView_GetRoot(t.tree), first);
  EXPECT_EQ(TreeView_GetNextSibling(t.tree, t.b), c);   // "c" sorts after "B" without regard to case
  EXPECT_EQ(TreeView_GetPrevSibling(t.tree, t.a), first);
  EXPECT_EQ(TreeView_GetParent(t.tree, t.a2), t.a);
  EXPECT_EQ(TreeView_GetNextItem(t.tree, t.a, TVGN_NEXTVISIBLE), t.b);  // A is closed
  TreeView_Expand(t.tree, t.a, TVE_EXPAND);
  EXPECT_EQ(TreeView_GetNextItem(t.tree, t.a, TVGN_NEXTVISIBLE), t.a1);
  TVSORTCB cb{};
  cb.hParent = t.a;
  // Calls all pairs equal, so A1 stays in front of A2 only if the sort keeps the order of equal
  // items.
  cb.lpfnCompare = [](LPARAM, LPARAM, LPARAM) { return 0; };
  SendMessage(t.tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb));  // stable
  EXPECT_EQ(TreeView_GetChild(t.tree, t.a), t.a1);
}

TEST(TreeView, TextCallbackAsksTheParent) {
  TreeHost t;
  TVINSERTSTRUCT is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_PARAM;
  is.item.pszText = LPSTR_TEXTCALLBACK;
  is.item.lParam = 7;
  // The tree holds no text for this item. Reading it back makes the tree send TVN_GETDISPINFO, and
  // on_notify builds the answer from the data.
  HTREEITEM item = TreeView_InsertItem(t.tree, &is);
  EXPECT_EQ(t.text(item), "item7");
}

TEST(TreeView, LabelEditCommitsOnEnterAndCancelsOnEscape) {
  TreeHost t;
  HWND edit = TreeView_EditLabel(t.tree, t.b);
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(t.tree, TVM_GETEDITCONTROL, 0, 0)), edit);
  ui::test::type(edit, "Bee");  // replaces the selected text
  ui::test::key(VK_RETURN);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(t.text(t.b), "Bee");
  EXPECT_EQ(GetFocus(), t.tree);

  // The second edit starts from the committed text, hence BEGINEDIT Bee in the log, and Escape
  // ends it with a null text.
  edit = TreeView_EditLabel(t.tree, t.b);
  ui::test::type(edit, "lost");
  ui::test::key(VK_ESCAPE);
  EXPECT_EQ(t.text(t.b), "Bee");

  t.accept_edit = false;  // the parent refuses the new text
  // The refused text is still reported, so ENDEDIT X is logged although the label stays A.
  edit = TreeView_EditLabel(t.tree, t.a);
  ui::test::type(edit, "X");
  ui::test::key(VK_RETURN);
  EXPECT_EQ(t.text(t.a), "A");
  EXPECT_EQ(t.log, (Lines{"BEGINEDIT B", "ENDEDIT Bee", "BEGINEDIT Bee", "ENDEDIT (null)", "BEGINEDIT A", "ENDEDIT X"}));

  // Set after the log comparison, because a refused edit still logs its BEGINEDIT line.
  t.veto_edit = true;
  EXPECT_EQ(TreeView_EditLabel(t.tree, t.a), nullptr);
}

TEST(TreeView, LabelEditCommitsWhenTheFocusMoves) {
  TreeHost t;
  // Placed at x = 310, beyond the tree's right edge at 300, as a second window in the same host
  // that can take the focus.
  HWND other = ui::create_window(WC_EDIT, "", WS_CHILD | WS_VISIBLE, RECT{310, 0, 390, 20}, t.host, 9);
  HWND edit = TreeView_EditLabel(t.tree, t.b);
  ui::test::type(edit, "Moved");
  SetFocus(other);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(t.text(t.b), "Moved");
  // After Enter the focus returns to the tree, but here it must stay where the user moved it.
  EXPECT_EQ(GetFocus(), other);
  // Deleting the item being edited drops the editor without taking its text.
  edit = TreeView_EditLabel(t.tree, t.a);
  TreeView_DeleteItem(t.tree, t.a);
  EXPECT_FALSE(IsWindow(edit));
}

TEST(TreeView, DialogKeysLeaveEnterToTheLabelEditor) {
  static const ui::DialogTemplate tmpl{
      700, "Tree", "MS Shell Dlg", 8, 0, 0, 200, 120, WS_POPUP | WS_CAPTION, 0,
      {{1, WC_BUTTON, "OK", 10, 100, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
       {100, WC_TREEVIEW, "", 10, 10, 150, 80, TVS_EDITLABELS | WS_TABSTOP}}};
  int ok = 0;
  TVINSERTSTRUCT is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT;
  is.item.pszText = const_cast<LPSTR>("one");
  HWND dlg2 = ui::create_dialog(tmpl, nullptr, [&](HWND, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    // The OK button has the id of IDOK, so a press of the default button would be counted here.
    if (m == WM_COMMAND && LOWORD(w) == IDOK) ++ok;
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == TVN_ENDLABELEDIT) {
      // A dialog procedure's return value just says the message was handled. The answer the tree
      // reads, TRUE to accept the text, has to be left in DWLP_MSGRESULT.
      SetWindowLongPtr(GetParent(reinterpret_cast<NMHDR*>(l)->hwndFrom), DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    return m == WM_INITDIALOG;
  }, 0);
  HWND tree = GetDlgItem(dlg2, 100);
  HTREEITEM item = TreeView_InsertItem(tree, &is);
  HWND edit = TreeView_EditLabel(tree, item);
  ASSERT_TRUE(IsWindow(edit));
  ui::test::type(edit, "two");
  // Passed straight to the dialog's key handling, where Enter would normally press the default
  // button. The count of 0 and the closed editor show that the label edit received it instead.
  MSG enter{edit, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessage(dlg2, &enter));
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(IsWindow(edit));
  char buf[16];
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  TreeView_GetItem(tree, &it);
  EXPECT_STREQ(buf, "two");
  DestroyWindow(dlg2);
}

TEST(TreeView, SecondClickOnTheSelectedLabelEditsAfterTheDoubleClickTime) {
  // Created before the tree, so the tree's timers run on virtual time and are gone before the real
  // clock returns.
  msg::clock::ScopedVirtualClock clock;
  TreeHost t;
  TreeView_SelectItem(t.tree, t.b);
  // B is already selected, so this click asks for an edit. The editor must wait 500 ms, as a
  // second click could still make it a double click.
  ui::test::click_at(t.tree, t.label_centre(t.b));
  EXPECT_EQ(SendMessage(t.tree, TVM_GETEDITCONTROL, 0, 0), 0);
  msg::advance_and_pump(500);
  HWND edit = reinterpret_cast<HWND>(SendMessage(t.tree, TVM_GETEDITCONTROL, 0, 0));
  EXPECT_TRUE(IsWindow(edit));
  ui::test::key(VK_ESCAPE);
  // A double click opens instead of editing.
  t.log.clear();
  ui::test::double_click_at(t.tree, t.label_centre(t.a));
  // 600 ms is past the wait that opened the editor above, so a pending edit would have shown
  // itself by now.
  msg::advance_and_pump(600);
  EXPECT_EQ(SendMessage(t.tree, TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_TRUE(t.state(t.a) & TVIS_EXPANDED);
}

TEST(TreeViewPaint, RowsShowBoxesChecksAndTheSelection) {
  TreeHost t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS);
  TreeView_SetCheckState(t.tree, t.b, TRUE);
  TreeView_SelectItem(t.tree, t.b);
  gdi::Surface shot;
  std::string error;
  ASSERT_TRUE(ui::CaptureWindow(t.tree, &shot, &error)) << error;
  RECT la = t.label(t.a), lb = t.label(t.b);
  int ya = (la.top + la.bottom) / 2, yb = (lb.top + lb.bottom) / 2;
  // The middle of the slot lies on the horizontal stroke, which is there whether A is open or
  // closed.
  EXPECT_EQ(shot.At(TV_INDENT / 2, ya), 0u);                       // A's button: the minus stroke
  EXPECT_EQ(shot.At(TV_INDENT + 7, yb), 0u);                       // B checked: the mark
  EXPECT_EQ(shot.At(TV_INDENT + 7, ya), 0xFFFFFFu);                // A clear
  // One pixel inside the label's top right corner lies in the margin, clear of the text, so it
  // shows the background: the highlight for the selected B, white for A.
  EXPECT_EQ(shot.At(lb.right - 1, lb.top + 1), gdi::ColorToPixel(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(shot.At(la.right - 1, la.top + 1), 0xFFFFFFu);
}

// Items show the image of their index in the normal image list, the selected image while selected;
// transparent pixels leave the tree's background.
TEST(TreeViewPaint, ItemsShowTheirImagesFromTheNormalList) {
  TreeHost t(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  // The order of adding sets the index: 0xD02020 becomes image 0 and 0x2040D0 image 1.
  for (uint32_t colour : {0xD02020u, 0x2040D0u}) {
    ui::ImagePixels p;
    p.cx = p.cy = 16;
    p.pixels.assign(256, colour);
    p.transparent.assign(256, false);
    // Pixels are stored row by row, 16 to a row, so y * 16 is the leftmost pixel of row y.
    for (int y = 0; y < 16; ++y) p.transparent[static_cast<size_t>(y * 16)] = true;  // the first column
    ASSERT_GE(ui::imagelist_add_pixels(images, p), 0);
  }
  TreeView_SetImageList(t.tree, images, TVSIL_NORMAL);
  auto set_images = [&](HTREEITEM item, int image, int selected) {
    TVITEM it{};
    it.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    it.iImage = image;
    it.iSelectedImage = selected;
    ASSERT_TRUE(TreeView_SetItem(t.tree, &it));
  };
  // A has different normal and selected images, so selecting it changes its colour. B uses image 1
  // for both and looks the same either way.
  set_images(t.a, 0, 1);
  set_images(t.b, 1, 1);
  TreeView_SelectItem(t.tree, t.b);
  // Captures the tree anew on each call, so it sees the current selection. The image ends where
  // the label begins, so left - 16 + dx is column dx: 8 is the middle, 0 the transparent column.
  // It returns a value, so it uses EXPECT_TRUE, as ASSERT_TRUE needs a void function.
  auto icon = [&](HTREEITEM item, int dx) {
    gdi::Surface shot;
    std::string error;
    EXPECT_TRUE(ui::CaptureWindow(t.tree, &shot, &error)) << error;
    RECT r = t.label(item);
    return shot.At(r.left - 16 + dx, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(icon(t.a, 8), 0xD02020u);
  EXPECT_EQ(icon(t.b, 8), 0x2040D0u);
  EXPECT_EQ(icon(t.a, 0), 0xFFFFFFu) << "a transparent pixel";
  TreeView_SelectItem(t.tree, t.a);
  EXPECT_EQ(icon(t.a, 8), 0x2040D0u) << "the selected image";
  // The tree still refers to the image list, so the window goes first. Clearing host keeps the
  // destructor from destroying the same handle again.
  DestroyWindow(t.host);
  t.host = nullptr;
  ImageList_Destroy(images);
}

TEST(TreeView, LabelsAreAsWideAsTheirTextInTheTreesFont) {
  TreeHost t;
  // A negative height asks for a character height of 16 pixels, not a cell height.
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SendMessage(t.tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HTREEITEM narrow = t.add(TVI_ROOT, "iiiiii"), wide = t.add(TVI_ROOT, "WWWWWW");
  HDC dc = GetDC(t.tree);
  // A new device context starts with its own default font. Measuring without this call would
  // compare the labels with the wrong widths.
  HGDIOBJ old = SelectObject(dc, font);
  for (HTREEITEM item : {narrow, wide}) {
    const std::string text = t.text(item);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT r = t.label(item);
    EXPECT_EQ(r.right - r.left, size.cx + 4) << text;  // the text and its 2-pixel margins
  }
  // The font has to leave the device context before it can be deleted at the end.
  SelectObject(dc, old);
  ReleaseDC(t.tree, dc);
  // Both items are at root level and start at the same x, so comparing right edges compares
  // widths. It shows that the widths follow the glyphs and not the number of characters, which is
  // 6 in both.
  EXPECT_GT(t.label(wide).right, t.label(narrow).right + 20);
  // The tree uses the font until it is destroyed, so the window goes before DeleteObject, and host
  // is cleared for the destructor.
  DestroyWindow(t.host);
  t.host = nullptr;
  DeleteObject(font);
}
