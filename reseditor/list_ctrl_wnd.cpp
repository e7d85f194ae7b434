// List views of the resource window.
#include "reseditor/list_ctrl_wnd.h"

#include <cstring>

#include "reseditor/res_editor_ids.h"
#include "reseditor/res_wnd.h"

BEGIN_MESSAGE_MAP(C_ListCtrlWnd, CListCtrl)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

C_ListCtrlWnd::C_ListCtrlWnd()
    : m_background(GetSysColor(COLOR_WINDOW)), m_text(GetSysColor(COLOR_WINDOWTEXT)) {
  m_dragCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_DRAG));
  m_noCursor = LoadCursor(nullptr, IDC_NO);
}

C_ListCtrlWnd::~C_ListCtrlWnd() = default;

void C_ListCtrlWnd::SetColours(COLORREF background, COLORREF text) {
  m_background = background;
  m_text = text;
  m_customColours = 1;
  if (m_hWnd) {
    SetBkColor(background);
    SetTextBkColor(background);
    SetTextColor(text);
  }
}

BOOL C_ListCtrlWnd::OnEraseBkgnd(CDC* dc) {
  if (!m_customColours) return CListCtrl::OnEraseBkgnd(dc);
  RECT clip{};
  dc->GetClipBox(&clip);
  dc->FillSolidRect(&clip, m_background);
  return TRUE;
}

int C_ResourceListCtrlWnd::ToolHitTest(POINT client) const {
  LVHITTESTINFO hit{};
  hit.pt = client;
  const_cast<C_ResourceListCtrlWnd*>(this)->SubItemHitTest(&hit);
  if (hit.iItem < 0) return -1;
  return hit.iItem * 256 + hit.iSubItem;
}

std::string C_ResourceListCtrlWnd::InfoTipText(int row) const {
  return m_owner ? m_owner->BuildInfoTip(row) : std::string();
}

BOOL C_ResourceListCtrlWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == LVN_GETINFOTIP) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(lParam);
      std::string text = InfoTipText(tip->iItem);
      if (tip->pszText && tip->cchTextMax > 0) {
        size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
        std::memcpy(tip->pszText, text.data(), n);
        tip->pszText[n] = 0;
      }
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return C_ListCtrlWnd::OnChildNotify(message, wParam, lParam, pResult);
}
