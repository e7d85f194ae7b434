// The tree view: items under items, expand and collapse, selection, item data, hit tests, label editing, check boxes and images.
#pragma once

#include "platform/ui/imagelist.h"
#include "platform/ui/listview.h"

#define WC_TREEVIEW "SysTreeView32"

struct TREEITEM__;
typedef TREEITEM__* HTREEITEM;
// The cast through ULONG_PTR sign-extends the negative int, so on a 64-bit build -0x10000 becomes
// 0xFFFFFFFFFFFF0000. These four values are markers to compare against and point to no item, so
// code must test for them before it uses an HTREEITEM as a real one.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))
#ifndef LPSTR_TEXTCALLBACK
// An all-ones pointer that marks text supplied on demand. Compare a pszText with it before reading
// it as a string, because dereferencing it would crash. The guard lets another header define the
// same name first.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1)))
#endif
#ifndef I_IMAGECALLBACK
#define I_IMAGECALLBACK (-1)
#endif
// Goes in cChildren, where 0 and 1 are plain answers. The value -1 means the parent is asked
// through TVN_GETDISPINFO whether the item has children.
constexpr int I_CHILDRENCALLBACK = -1;

// Each style is a single bit in the low 16 bits of the window style. The window system's own WS_
// styles take the high word, so the two sets combine with OR without clashing.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_RTLREADING = 0x0040;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_INFOTIP = 0x0800;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;
constexpr DWORD TVS_NONEVENHEIGHT = 0x4000;
constexpr DWORD TVS_NOHSCROLL = 0x8000;

// These bits go in an item's mask and say which of its fields count. A field whose bit is clear
// must be ignored by whoever receives the structure, as it may never have been filled.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIF_INTEGRAL = 0x0080;
constexpr UINT TVIF_DI_SETITEM = 0x1000;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVIS_EXPANDPARTIAL = 0x0080;
// Bits 8 to 11 hold a one-based overlay image index rather than separate flags: index 2 is stored
// as 0x0200, and 0 means no overlay.
constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
// Bits 12 to 15 hold a one-based state image index, so 15 is the highest. Zero means no state
// image, which is different from an unchecked box at index 1.
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVIS_USERMASK = 0xF000;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equals TVE_COLLAPSE | TVE_EXPAND, so the low two bits are a number and not two flags. A test
// such as code & TVE_EXPAND is true for a toggle too; mask with 0x0003 and compare instead.
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVE_EXPANDPARTIAL = 0x4000;
// Added to TVE_COLLAPSE, it also removes the child items, so handles to them are dead afterwards.
constexpr UINT TVE_COLLAPSERESET = 0x8000;

// These are codes that name one relation each and must not be combined with OR: TVGN_NEXT |
// TVGN_PREVIOUS would read as TVGN_PARENT.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Covers the icon, label and state icon. The button, the indent and the space right of the label
// are left out, so a click there has a row but fails flags & TVHT_ONITEM.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

// Message numbers are offsets from this base, so TVM_GETNEXTITEM is 0x110A. The offsets have gaps,
// such as 3 and 23, so a new message needs its own explicit offset, not the next line's place.
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEM = TV_FIRST + 12;
constexpr UINT TVM_SETITEM = TV_FIRST + 13;
constexpr UINT TVM_EDITLABEL = TV_FIRST + 14;
constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_CREATEDRAGIMAGE = TV_FIRST + 18;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;
constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;
constexpr UINT TVM_SETTOOLTIPS = TV_FIRST + 24;
constexpr UINT TVM_GETTOOLTIPS = TV_FIRST + 25;
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
constexpr UINT TVM_GETBKCOLOR = TV_FIRST + 31;
constexpr UINT TVM_GETTEXTCOLOR = TV_FIRST + 32;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
constexpr UINT TVM_SETLINECOLOR = TV_FIRST + 40;
constexpr UINT TVM_GETLINECOLOR = TV_FIRST + 41;

// Notification codes are negative numbers held in a UINT and they count downwards: TVN_SELCHANGED
// is -402, stored as 0xFFFFFE6E. Comparing one with a signed int relies on conversion, so keep
// both sides UINT.
constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 3;
constexpr UINT TVN_SETDISPINFO = TVN_FIRST - 4;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_BEGINDRAG = TVN_FIRST - 7;
constexpr UINT TVN_BEGINRDRAG = TVN_FIRST - 8;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_GETINFOTIP = TVN_FIRST - 13;
constexpr UINT TVN_SINGLEEXPAND = TVN_FIRST - 15;

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  // Size of the pszText buffer in characters when text is being fetched, with the terminator
  // included. It has no meaning when text is being set.
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM* LPTVITEM;

// The first ten fields repeat TVITEM in the same order and types. TVINSERTSTRUCT overlays the two,
// so a change to one prefix must be made in the other.
struct TVITEMEX {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
  // Lies beyond the end of TVITEM, so read it only when TVIF_INTEGRAL is set in the mask. A sender
  // that filled the shorter form has not set it.
  int iIntegral;
};

struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  // Both members start at the same address, so a caller may fill either one and a receiver can
  // read the shared fields through the other.
  union {
    TVITEMEX itemex;
    TVITEM item;
  };
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;

// The header comes first because WM_NOTIFY carries an NMHDR pointer, which the parent casts to
// this type after looking at the code. The same holds for the other NM structures below.
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

// Travels both ways: the control fills the handle and mask, and for TVN_GETDISPINFO the parent
// writes the requested fields back into item before it returns.
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

struct NMTVGETINFOTIP {
  NMHDR hdr;
  LPSTR pszText;
  int cchTextMax;
  HTREEITEM hItem;
  LPARAM lParam;
};

// The caller fills pt in client coordinates. The hit test writes flags and hItem, and hItem is
// null when the point is on no item.
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
typedef TVHITTESTINFO* LPTVHITTESTINFO;

// Receives the lParam values of two items, not their handles, then the lParam of the TVSORTCB. A
// negative result puts the first item ahead, a positive one puts it after.
typedef int (*PFNTVCOMPARE)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};
typedef TVSORTCB* LPTVSORTCB;

// Geometry (pixels): rows 16 high, 19 per level; labels 6 pixels a character plus 4.
constexpr int TV_ROW_HEIGHT = 16;
constexpr int TV_INDENT = 19;

inline HTREEITEM TreeView_InsertItem(HWND hwnd, const TVINSERTSTRUCT* is) {
  return reinterpret_cast<HTREEITEM>(SendMessage(hwnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(is)));
}
inline BOOL TreeView_DeleteItem(HWND hwnd, HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// TVI_ROOT stands for the invisible parent of the top items, so deleting it empties the whole
// tree.
inline BOOL TreeView_DeleteAllItems(HWND hwnd) { return TreeView_DeleteItem(hwnd, TVI_ROOT); }
inline BOOL TreeView_Expand(HWND hwnd, HTREEITEM item, UINT code) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
// The relation travels in wParam and the starting item in lParam. The wrappers below only fix the
// relation; for the root and the selection no starting item is needed, so they pass null.
inline HTREEITEM TreeView_GetNextItem(HWND hwnd, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(SendMessage(hwnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetChild(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_NEXT); }
inline HTREEITEM TreeView_GetPrevSibling(HWND hwnd, HTREEITEM item) {
  return TreeView_GetNextItem(hwnd, item, TVGN_PREVIOUS);
}
inline HTREEITEM TreeView_GetParent(HWND hwnd, HTREEITEM item) { return TreeView_GetNextItem(hwnd, item, TVGN_PARENT); }
inline HTREEITEM TreeView_GetRoot(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetSelection(HWND hwnd) { return TreeView_GetNextItem(hwnd, nullptr, TVGN_CARET); }
// The code picks what is set: TVGN_CARET the selection, TVGN_DROPHILITE the drop target,
// TVGN_FIRSTVISIBLE the top row. A null item with the caret code clears the selection.
inline BOOL TreeView_Select(HWND hwnd, HTREEITEM item, UINT code) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SelectItem(HWND hwnd, HTREEITEM item) { return TreeView_Select(hwnd, item, TVGN_CARET); }
inline BOOL TreeView_GetItem(HWND hwnd, TVITEM* item) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND hwnd, const TVITEM* item) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_HitTest(HWND hwnd, TVHITTESTINFO* ht) {
  return reinterpret_cast<HTREEITEM>(SendMessage(hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(ht)));
}
inline UINT TreeView_GetCount(HWND hwnd) { return static_cast<UINT>(SendMessage(hwnd, TVM_GETCOUNT, 0, 0)); }
// Returns the list that was set before. The tree view does not own its image lists, so the caller
// still has to destroy both the old and the new one.
inline HIMAGELIST TreeView_SetImageList(HWND hwnd, HIMAGELIST himl, int which) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(hwnd, TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(himl)));
}
inline HWND TreeView_EditLabel(HWND hwnd, HTREEITEM item) {
  return reinterpret_cast<HWND>(SendMessage(hwnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_EnsureVisible(HWND hwnd, HTREEITEM item) {
  return static_cast<BOOL>(SendMessage(hwnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}

// Check boxes are state images 1 (clear) and 2 (checked).
inline BOOL TreeView_GetItemRect(HWND hwnd, HTREEITEM item, RECT* prc, BOOL text_only) {
  // The check must come before the next line, which writes the item handle into the start of the
  // rectangle. The message has no other room for the handle, so the rectangle is input and output,
  // and its old contents are lost even when the call returns FALSE.
  if (!prc) return FALSE;
  *reinterpret_cast<HTREEITEM*>(prc) = item;
  return static_cast<BOOL>(SendMessage(hwnd, TVM_GETITEMRECT, static_cast<WPARAM>(text_only), reinterpret_cast<LPARAM>(prc)));
}
inline UINT TreeView_GetCheckState(HWND hwnd, HTREEITEM item) {
  // The shift turns the mask bits into an index: 0x2000 gives 2 and returns 1 for checked, 0x1000
  // returns 0 for clear. With no state image, 0 - 1 wraps to 0xFFFFFFFF, so compare with 1 instead
  // of testing for nonzero.
  return ((static_cast<UINT>(SendMessage(hwnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK)) >> 12) - 1);
}
inline BOOL TreeView_SetCheckState(HWND hwnd, HTREEITEM item, BOOL check) {
  TVITEM it{};
  it.mask = TVIF_HANDLE | TVIF_STATE;
  it.hItem = item;
  // Limits the change to bits 12 to 15, so the item's selection, expansion and bold bits stay as
  // they are. Checked is index 2, which becomes 0x2000.
  it.stateMask = TVIS_STATEIMAGEMASK;
  it.state = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
  return TreeView_SetItem(hwnd, &it);
}
