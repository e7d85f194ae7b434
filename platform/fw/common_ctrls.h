// Wrappers over the common controls: CImageList, CTreeCtrl, CTabCtrl, CSliderCtrl, CProgressCtrl and CToolTipCtrl.
#pragma once

#include "platform/fw/control_wrappers.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/progress.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/trackbar.h"
#include "platform/ui/treeview.h"

// ---- image list -----------------------------------------------------------------------------------
class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
 public:
  // Starts empty and not owning; Create or Attach gives it a list.
  CImageList() = default;
  ~CImageList() override;  // destroys a list it holds
  // A copy would leave two owners that both destroy one list, and the handle map stores the
  // wrapper's address, so copying is forbidden.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // Null while no list is held. Writing it directly skips both the ownership flag and the handle
  // map, so use Attach and Detach to change it.
  HIMAGELIST m_hImageList = nullptr;

  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  // Lends the handle for library calls; ownership stays with the wrapper.
  operator HIMAGELIST() const { return m_hImageList; }
  // Both forms of Create fail if a list is already held; call DeleteImageList first to reuse the
  // object.
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // Images cut from a bitmap resource, cx wide; pixels of crMask are transparent.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  // On success the wrapper owns the list and FromHandle returns this object for the handle.
  BOOL Attach(HIMAGELIST h);
  HIMAGELIST Detach();
  BOOL DeleteImageList();
  // A wrapper that lives as long as the process; it never destroys the list (null for null).
  static CImageList* FromHandle(HIMAGELIST h);

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(CBitmap* pbmImage, COLORREF crMask);
  // Appends the icon and returns its index, or -1 on failure. The list keeps its own image, so the
  // caller still has to free hIcon.
  int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
  // An nImage of -1 appends instead of replacing.
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
  // Images after nImage move down by one, so indexes stored in tree or tab items may then show a
  // different image. An nImage of -1 removes all images.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
  // Returns the previous colour. CLR_NONE makes images draw with their transparent parts left
  // open.
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }

 private:
  // Decides what the destructor does: true destroys the list, false just lets go of the handle.
  // Attach sets it and Detach clears it, while FromHandle leaves it false on temporary wrappers.
  bool m_owned = false;
};

// ---- tree view ------------------------------------------------------------------------------------
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, "", style, rect, parent, id);
  }
  // For callers that fill the structure themselves, including its mask. The result is null when
  // the insert fails.
  HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsert) { return TreeView_InsertItem(m_hWnd, lpInsert); }
  HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  // Removes the item's children as well. Handles to any of them are invalid afterwards.
  BOOL DeleteItem(HTREEITEM hItem) { return TreeView_DeleteItem(m_hWnd, hItem); }
  BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
  // The nCode value is one of the TVE_ actions, such as expand, collapse or toggle.
  BOOL Expand(HTREEITEM hItem, UINT nCode) { return TreeView_Expand(m_hWnd, hItem, nCode); }
  UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
  // Counts the items that fit fully in the window, not those shown now: a tall window over a tree
  // of three items can report twenty.
  UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
  // The nCode value is a TVGN_ relation. The named getters below cover the common ones, and those
  // that pass a null item ask about the control as a whole.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const { return TreeView_GetNextItem(m_hWnd, hItem, nCode); }
  HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return TreeView_GetChild(m_hWnd, hItem); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return TreeView_GetNextSibling(m_hWnd, hItem); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return TreeView_GetPrevSibling(m_hWnd, hItem); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return TreeView_GetParent(m_hWnd, hItem); }
  HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  // Looks for a real child item, so an item that merely shows an expand button through its child
  // count gives FALSE.
  BOOL ItemHasChildren(HTREEITEM hItem) const { return GetChildItem(hItem) != nullptr; }
  BOOL Select(HTREEITEM hItem, UINT nCode) { return TreeView_Select(m_hWnd, hItem, nCode); }
  BOOL SelectItem(HTREEITEM hItem) { return TreeView_SelectItem(m_hWnd, hItem); }
  // Only draws the item as a drop target; the selection stays as it was. Null removes the
  // highlight.
  BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
  // The caller sets hItem, the mask and, for text, a buffer with its size. GetItemText does this
  // with a buffer that grows.
  BOOL GetItem(TVITEM* pItem) const { return TreeView_GetItem(m_hWnd, pItem); }
  BOOL SetItem(TVITEM* pItem) { return TreeView_SetItem(m_hWnd, pItem); }
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
  // The value is the item's lParam, so it is the same one that the long InsertItem overload
  // stores.
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
  }
  // The state image index sits in bits 12 to 15, where 1 is an empty box and 2 a ticked one. A
  // state of 0x2000 shifts to 2 and gives TRUE; 0x1000 shifts to 1 and gives FALSE, as does 0 for
  // an item without a box.
  BOOL GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2; }
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE) { return TreeView_SetCheckState(m_hWnd, hItem, fCheck); }
  // Returns FALSE and gives no usable rectangle when the item is not visible, for example under a
  // collapsed parent. With bTextOnly the rectangle covers the text rather than the whole line.
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    return TreeView_GetItemRect(m_hWnd, hItem, lpRect, bTextOnly);
  }
  // The point is in client coordinates of the tree, so a screen position must be converted first.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* pInfo) const { return TreeView_HitTest(m_hWnd, pInfo); }
  BOOL EnsureVisible(HTREEITEM hItem) { return TreeView_EnsureVisible(m_hWnd, hItem); }
  // Sorts the direct children of hItem by text; deeper levels keep their order.
  BOOL SortChildren(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  // The structure names the parent and a compare function, which receives the lParam values of two
  // items. Item data must therefore be set before sorting.
  BOOL SortChildrenCB(LPTVSORTCB pSort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(pSort)));
  }
  // The nImageListType value picks the normal or the state image list, and each is set and
  // returned separately.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(UINT nImageListType) const;
  UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
  void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
  // Returns the previous height. A cyHeight of -1 restores the default, and the cast keeps its
  // sign.
  SHORT SetItemHeight(SHORT cyHeight) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(cyHeight))); }
  // The colour setters here return the previous colour, so a caller can put it back.
  COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr))); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
  COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr))); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
  // The edit control exists only while the label is being edited, so don't keep the pointer beyond
  // that. The tree needs the focus before this call.
  CEdit* EditLabel(HTREEITEM hItem) { return FromHandleAs<CEdit>(TreeView_EditLabel(m_hWnd, hItem)); }
  CEdit* GetEditControl() const { return FromHandleAs<CEdit>(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL))); }
  // TRUE drops the typed text, FALSE keeps it.
  BOOL EndEditLabelNow(BOOL fCancelWithoutSave) {
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
  }
};

// ---- tab control ----------------------------------------------------------------------------------
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, "", style, rect, parent, id);
  }
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  // The other two overloads end here. The result is the index of the new tab, or -1 on failure.
  LONG InsertItem(int nItem, TCITEM* pItem) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  LONG InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam);
  // Tabs after nItem move down by one, so stored indexes need adjusting.
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
  BOOL GetItem(int nItem, TCITEM* pItem) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItem(int nItem, TCITEM* pItem) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  CString GetItemText(int nItem) const;
  int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
  // Returns the previous index, or -1. The control sends no selection-change notice for this call,
  // so the caller must switch the page itself.
  int SetCurSel(int nItem) { return TabCtrl_SetCurSel(m_hWnd, nItem); }
  // In a button-style tab control the focused tab can differ from the selected one; otherwise they
  // are the same.
  int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
  void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
  }
  // The display area from the window rectangle (bLarger FALSE) or the other way round.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { TabCtrl_AdjustRect(m_hWnd, bLarger, lpRect); }
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
  // Returns -1 when no tab is at the point. The caller fills in the point, and the control sets
  // the flags in the same structure.
  int HitTest(TCHITTESTINFO* pInfo) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
  }
  // Width and height travel as two 16-bit halves: 100 by 24 puts 100 in the low word and 24 in the
  // high word. The previous size comes back packed the same way.
  CSize SetItemSize(CSize size) {
    DWORD r = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    return CSize(LOWORD(r), HIWORD(r));
  }
  void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
  // Returns the previous minimum width. A cx of -1 goes back to the default width.
  int SetMinTabWidth(int cx) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, cx)); }
  void DeselectAll(BOOL fExcludeFocus) { SendMessage(TCM_DESELECTALL, static_cast<WPARAM>(fExcludeFocus)); }
  BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE) {
    // The flag goes in the low word, with the high word left at zero.
    return static_cast<BOOL>(SendMessage(TCM_HIGHLIGHTITEM, static_cast<WPARAM>(idItem), MAKELPARAM(fHighlight, 0)));
  }
};

// ---- slider ---------------------------------------------------------------------------------------
class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(TRACKBAR_CLASS, "", style, rect, parent, id);
  }
  int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
  // TRUE asks the control to redraw the thumb at its new position.
  void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
  int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
  int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
  // Both ends at once (each end may exceed 16 bits).
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    // The first message asks for no redraw, so the slider is painted at most once, after both ends
    // are set.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
  }
  int GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
  // The line size is the step for the arrow keys, and the page size the step for the page keys or
  // a click beside the thumb. Both setters return the previous value.
  int SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
  int GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
  int SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
  // Works on sliders with automatic tick marks: a frequency of 5 on a range of 0 to 20 gives marks
  // at every fifth position. SetTic places single marks instead.
  void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
  BOOL SetTic(int nTic) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic)); }
  void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw); }
  int GetNumTics() const { return static_cast<int>(SendMessage(TBM_GETNUMTICS)); }
  // Only the second message redraws, so the half-changed selection is not painted. The slider
  // needs the selection-range style for this to have an effect.
  void SetSelection(int nMin, int nMax) {
    SendMessage(TBM_SETSELSTART, FALSE, nMin);
    SendMessage(TBM_SETSELEND, TRUE, nMax);
  }
  void GetSelection(int& nMin, int& nMax) const {
    nMin = static_cast<int>(SendMessage(TBM_GETSELSTART));
    nMax = static_cast<int>(SendMessage(TBM_GETSELEND));
  }
  void ClearSel(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARSEL, bRedraw); }
  void GetThumbRect(LPRECT lprc) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  void GetChannelRect(LPRECT lprc) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  // Places the buddy left of or above the slider for TRUE, and right of or below it for FALSE.
  // Returns the previous buddy.
  CWnd* SetBuddy(CWnd* pWndBuddy, BOOL fLocation = TRUE) {
    return FromHandle(reinterpret_cast<HWND>(
        SendMessage(TBM_SETBUDDY, fLocation, reinterpret_cast<LPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
  }
};

// ---- progress bar ---------------------------------------------------------------------------------
class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
  }
  // Widens both limits and uses the 32-bit message, so short and int callers share one path and
  // negative limits keep their sign.
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Returns the position before the change, as OffsetPos and StepIt do.
  int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
  int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
  // Sets the amount StepIt adds and returns the previous amount. It does not move the bar.
  int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
  int GetStep() const { return static_cast<int>(SendMessage(PBM_GETSTEP)); }
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  // The colour travels in lParam here, unlike the tool-tip colours below, which go in wParam.
  COLORREF SetBarColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clr))); }
  COLORREF GetBarColor() const { return static_cast<COLORREF>(SendMessage(PBM_GETBARCOLOR)); }
  COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clr))); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(PBM_GETBKCOLOR)); }
  // Needs a bar with the marquee style. The nInterval value is the time in milliseconds between
  // animation steps.
  BOOL SetMarquee(BOOL fMarqueeMode, int nInterval) {
    return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, static_cast<WPARAM>(fMarqueeMode), nInterval));
  }
  int SetState(int iState) { return static_cast<int>(SendMessage(PBM_SETSTATE, static_cast<WPARAM>(iState))); }
  int GetState() const { return static_cast<int>(SendMessage(PBM_GETSTATE)); }
};

// ---- tool tips ------------------------------------------------------------------------------------
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  // A tip window owned by the parent's top-level window.
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // WS_POPUP is added to dwStyle in every case. A null parent gives a tip window without an owner.
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle = 0, DWORD dwStyleEx = 0);
  // A tool for a whole window (TTF_IDISHWND, TTF_SUBCLASS), or for a rectangle of the window by id.
  BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // Pass the window and id used in AddTool; a null window is ignored.
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  // Replaces the text of a tool that was already added; it does not add one.
  void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  // Goes straight to the control, so the caller must fill in cbSize, hwnd and uId. For a
  // whole-window tool uId is the window handle, as AddTool sets it.
  void SetToolInfo(TTTOOLINFO* pInfo) { SendMessage(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(pInfo)); }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  // FALSE stops tips from showing but keeps the registered tools, so TRUE brings them back.
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
  // For tools registered without TTF_SUBCLASS. AddTool sets that flag, so its tools need no
  // relayed messages.
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  // Sets the initial, reshow and display times together in fixed proportion: an nDelay of 500
  // gives 500, 100 and 5000 milliseconds.
  void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
  // Despite its name, dwDuration selects which delay to set (a TTDT_ value), and iTime is the time
  // in milliseconds.
  void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
  int GetDelayTime(DWORD dwDuration) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration)); }
  // Setting a width also lets tips break into several lines; -1 goes back to a single line.
  // Returns the previous width.
  int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
  int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
  void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, static_cast<WPARAM>(clr)); }
  COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
  void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, static_cast<WPARAM>(clr)); }
  COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
  BOOL SetTitle(UINT uIcon, LPCSTR lpstrTitle) {
    return static_cast<BOOL>(SendMessage(TTM_SETTITLE, uIcon, reinterpret_cast<LPARAM>(lpstrTitle)));
  }
  // Hides the tip that is showing without removing its tool, so it can appear again.
  void Pop() { SendMessage(TTM_POP); }
  void Popup() { SendMessage(TTM_POPUP); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  // Overwrites the whole of ti, so callers set the text, rectangle and extra flags after this
  // call, not before.
  void FillInToolInfo(TTTOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
