// Common-control wrappers: image lists by handle, tree items by text and data, tab items, progress range and tool-tip tools.
#include "platform/fw/common_ctrls.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/fw/win_app.h"

// Wraps handle-based common controls in objects that turn method calls into control messages or
// library calls. Image lists have shared state: two process-wide maps under one mutex tie each
// handle to the wrapper that owns it or to a temporary one made on demand, so tree views can hand
// back wrapper pointers for the handles they return. Tree and tab calls fill an item structure
// whose mask says which fields count. Tool-tip calls rebuild the same window and id pair each
// time, so a tool must be named later with the window and id it was added with.
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

// ---- image list -----------------------------------------------------------------------------------
namespace {
// A handle can be in both maps: the attached entry wins a lookup, and the temporary one stays
// until DeleteImageList removes it. Both maps are read and changed only with m held.
struct ImageListMaps {
  std::mutex m;
  std::map<HIMAGELIST, CImageList*> attached;
  std::map<HIMAGELIST, std::unique_ptr<CImageList>> temporary;
};
// The maps are never destroyed, so a static CImageList that dies during program exit can still
// take the lock and remove its entry.
ImageListMaps& image_maps() {
  static ImageListMaps* maps = new ImageListMaps;  // lives for the process, as the window maps do
  return *maps;
}
HBITMAP bitmap_of(CBitmap* b) { return b ? static_cast<HBITMAP>(b->m_hObject) : nullptr; }
}  // namespace

// An owned list is destroyed with its wrapper. For a wrapper that does not own its list, Detach
// only clears the fields and takes no lock, which matters because the mutex is not recursive.
CImageList::~CImageList() {
  if (m_owned) DeleteImageList();
  else Detach();
}

// Takes ownership: from here on the destructor destroys h. It fails for a null handle or when this
// wrapper already holds a list, and then the caller still owns h.
BOOL CImageList::Attach(HIMAGELIST h) {
  if (!h || m_hImageList) return FALSE;
  m_hImageList = h;
  m_owned = true;
  std::lock_guard<std::mutex> lock(image_maps().m);
  // The latest wrapper to attach a handle replaces any earlier entry for it.
  image_maps().attached[h] = this;
  return TRUE;
}

// Gives the handle back without destroying the list, so the caller becomes responsible for it if
// the wrapper owned it. Returns null when nothing was held.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  // Only attached wrappers are in the map; temporary ones die while the map's lock is held.
  if (h && m_owned) {
    std::lock_guard<std::mutex> lock(image_maps().m);
    auto it = image_maps().attached.find(h);
    // The entry may belong to another wrapper that attached the same handle later, so it is erased
    // only if it still points here.
    if (it != image_maps().attached.end() && it->second == this) image_maps().attached.erase(it);
  }
  m_hImageList = nullptr;
  m_owned = false;
  return h;
}

// The order is to unregister the handle, withdraw its temporary wrapper, then destroy the list. A
// wrapper that does not own its list returns TRUE and leaves the list alive, but pointers
// FromHandle gave out for the temporary wrapper are invalid afterwards.
BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach resets m_owned, so it is saved first. This object may itself be the temporary wrapper,
  // freed on return, so the last lines use locals only.
  bool owned = m_owned;
  HIMAGELIST h = Detach();
  std::unique_ptr<CImageList> temp;  // a wrapper handed out for it must not outlive the list
  {
    std::lock_guard<std::mutex> lock(image_maps().m);
    auto it = image_maps().temporary.find(h);
    if (it != image_maps().temporary.end()) {
      // Moved out of the map so that the wrapper is freed after the lock has been released.
      temp = std::move(it->second);
      image_maps().temporary.erase(it);
    }
  }
  if (temp) temp->m_hImageList = nullptr;
  return owned ? ImageList_Destroy(h) : TRUE;
}

// Repeated calls with one handle give the same pointer while its map entry lasts. The caller must
// not delete the result, since either the attached object's owner or the map owns it.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(image_maps().m);
  auto it = image_maps().attached.find(h);
  if (it != image_maps().attached.end()) return it->second;
  auto& slot = image_maps().temporary[h];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = h;  // not attached: the wrapper never destroys the list
  }
  return slot.get();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  // Checked before the list is made, because Attach would refuse a second list and the new handle
  // would be lost.
  if (m_hImageList) return FALSE;
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  if (m_hImageList) return FALSE;
  HIMAGELIST h = ImageList_LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
  // Second try with a null module when the resource module does not hold the bitmap. If both fail,
  // Attach turns the null handle into FALSE.
  if (!h) h = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
  return Attach(h);
}

// Returns the index of the first new image, or -1 on failure. A null bitmap is passed on as a null
// handle.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  return ImageList_AddMasked(m_hImageList, bitmap_of(pbmImage), crMask);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
  if (!pDC) return FALSE;
  return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

// ---- tree view ------------------------------------------------------------------------------------
HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // With TVIF_TEXT alone in the mask, the zeros for images, state and data are ignored.
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

// The other text overloads end here. A value takes effect only if its bit is in nMask: an lParam
// without TVIF_PARAM, for example, is not stored.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  TVINSERTSTRUCT is{};
  is.hParent = hParent;
  is.hInsertAfter = hInsertAfter;
  is.item.mask = nMask;
  is.item.pszText = const_cast<LPSTR>(lpszItem);
  is.item.iImage = nImage;
  is.item.iSelectedImage = nSelectedImage;
  is.item.state = nState;
  is.item.stateMask = nStateMask;
  is.item.lParam = lParam;
  return TreeView_InsertItem(m_hWnd, &is);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  // Grows the buffer until the text fits (the control cuts it to the buffer).
  for (int size = 256; size <= (1 << 20); size *= 4) {
    std::vector<char> buf(static_cast<size_t>(size), '\0');
    TVITEM it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = buf.data();
    it.cchTextMax = size;
    if (!TreeView_GetItem(m_hWnd, &it)) return CString();
    const char* text = it.pszText ? it.pszText : buf.data();
    size_t len = std::char_traits<char>::length(text);
    // Text that fills the buffer may have been cut, so it is read again. At size 256, 254
    // characters are accepted, while 255 lead to a second read with 1024. The last size tried is
    // 1048576, after which the result is empty.
    if (len + 1 < static_cast<size_t>(size)) return CString(text);
  }
  return CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem) {
  TVITEM it{};
  it.mask = TVIF_TEXT | TVIF_HANDLE;
  it.hItem = hItem;
  it.pszText = const_cast<LPSTR>(lpszItem);
  return TreeView_SetItem(m_hWnd, &it);
}

// Returns 0 on failure too, so a stored 0 cannot be told from an item that could not be read.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  TVITEM it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = hItem;
  return TreeView_GetItem(m_hWnd, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  TVITEM it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = hItem;
  it.lParam = static_cast<LPARAM>(dwData);
  return TreeView_SetItem(m_hWnd, &it);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  TVHITTESTINFO info{};
  info.pt = pt;
  HTREEITEM h = TreeView_HitTest(m_hWnd, &info);
  // The flags tell which part of the item or control was hit, also when the returned item is null.
  if (pFlags) *pFlags = info.flags;
  return h;
}

// Returns the wrapper of the list that was set before, or null if there was none. A null
// pImageList removes the current list.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return CImageList::FromHandle(
      TreeView_SetImageList(m_hWnd, pImageList ? pImageList->m_hImageList : nullptr, nImageListType));
}

CImageList* CTreeCtrl::GetImageList(UINT nImageListType) const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, nImageListType)));
}

// ---- tab control ----------------------------------------------------------------------------------
LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam) {
  TCITEM it{};
  it.mask = nMask;
  it.pszText = const_cast<LPSTR>(lpszItem);
  it.iImage = nImage;
  it.lParam = lParam;
  return InsertItem(nItem, &it);
}

// Reads at most 1023 characters plus the terminator; longer text is cut. An index the control
// rejects gives an empty string.
CString CTabCtrl::GetItemText(int nItem) const {
  char buf[1024] = {0};
  TCITEM it{};
  it.mask = TCIF_TEXT;
  it.pszText = buf;
  it.cchTextMax = static_cast<int>(sizeof buf);
  if (!GetItem(nItem, &it)) return CString();
  // The control may point pszText at its own text instead of filling buf, so the pointer is read
  // back.
  return CString(it.pszText ? it.pszText : buf);
}

// ---- progress bar ---------------------------------------------------------------------------------
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  PBRANGE r{0, 0};
  // The limits are taken from the structure, not from the return value, which carries just one of
  // them.
  SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
  nLower = r.iLow;
  nUpper = r.iHigh;
}

// ---- tool tips ------------------------------------------------------------------------------------
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx) {
  HWND owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  return CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr);
}

// Builds the identity of a tool, hwnd plus uId, that adding, deleting, updating and reading share.
// Id 0 stands for the whole window, and any other id for an area inside it.
void CToolTipCtrl::FillInToolInfo(TTTOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  ti = TTTOOLINFO{};
  ti.cbSize = sizeof ti;
  HWND h = pWnd ? pWnd->m_hWnd : nullptr;
  if (nIDTool == 0) {
    // The whole window is the tool: its parent owns it and gets the text requests.
    ti.hwnd = h ? ::GetParent(h) : nullptr;
    // A top-level window has no parent, so it serves as its own owner.
    if (!ti.hwnd) ti.hwnd = h;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(h);
  } else {
    ti.hwnd = h;
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  if (nIDTool == 0 && lpRectTool) return FALSE;  // a rectangle needs an id of its own
  TTTOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRectTool) ti.rect = *lpRectTool;
  else pWnd->GetClientRect(&ti.rect);
  // Lets the tip control watch the window's mouse messages itself. The bit is added with OR to
  // keep TTF_IDISHWND for whole-window tools.
  ti.uFlags |= TTF_SUBCLASS;
  // Used when lpszText is a string resource id rather than a pointer.
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  TTTOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  if (!pWnd) return;
  TTTOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  // Cleared first, so a null window leaves an empty string and not the caller's old text.
  str.Empty();
  if (!pWnd) return;
  TTTOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // Zeroed so that the result is empty if the control writes nothing.
  char buf[1024] = {0};
  ti.lpszText = buf;
  SendMessage(TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
  str = buf;
}
