// The bitmap window with its fit modes.
#include "lumetra/ui/image_wnd.h"

#include <algorithm>

// Shows a bitmap in a child window, scaled and placed by a fit mode and an alignment. Changes of
// bitmap, mode, alignment or size end in Layout, which turns the source and client sizes into a
// destination rectangle and offsets and asks for a repaint. OnPaint then draws from those stored
// results without computing them again, so new state that affects placement has to go through
// Layout.
C_ImageWnd::C_ImageWnd() : m_hBackBrush(GetSysColorBrush(COLOR_BTNFACE)) {}

BOOL C_ImageWnd::Create(const RECT& rect, UINT id, CWnd* parent, DWORD style) {
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
  return CWnd::Create(cls, "", style, rect, parent, id);
}

void C_ImageWnd::SetBitmap(HBITMAP bitmap) {
  if (bitmap == m_hBitmap) return;
  m_hBitmap = bitmap;
  BITMAP bm{};
  // A null handle or one GetObject cannot describe gives size 0 by 0; Layout then yields an empty
  // destination and OnPaint fills just the background.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) bm.bmWidth = bm.bmHeight = 0;
  m_nBitmapWidth = bm.bmWidth;
  m_nBitmapHeight = bm.bmHeight;
  m_rcSource = RECT{0, 0, m_nBitmapWidth, m_nBitmapHeight};
  Layout();
}

BOOL C_ImageWnd::LoadBitmapResource(LPCSTR resource, HMODULE module) {
  HBITMAP b = ::LoadBitmap(reinterpret_cast<HINSTANCE>(module), resource);
  if (!b) return FALSE;
  // The new bitmap is already loaded, so a failed load leaves the old picture alone. The old
  // handle is dropped from m_hBitmap before its object is deleted, so no paint can use a deleted
  // bitmap.
  SetBitmap(nullptr);
  m_loaded.DeleteObject();
  m_loaded.Attach(b);
  SetBitmap(b);
  return TRUE;
}

void C_ImageWnd::SetFitMode(int mode) {
  if (mode < FIT_SCALE || mode > FIT_TILE) mode = FIT_NONE;
  if (mode == m_nFitMode) return;
  m_nFitMode = mode;
  Layout();
}

void C_ImageWnd::SetAlignment(int horizontal, int vertical) {
  m_nAlignH = horizontal;
  m_nAlignV = vertical;
  Layout();
}

BOOL C_ImageWnd::ReplaceControl(CWnd* child) {
  if (!child || !child->m_hWnd) return FALSE;
  CWnd* parent = child->GetParent();
  RECT r;
  child->GetWindowRect(&r);
  if (parent) parent->ScreenToClient(&r);
  const DWORD style = child->GetStyle(), exStyle = child->GetExStyle();
  CString text;
  child->GetWindowText(text);
  const int id = child->GetDlgCtrlID();
  // Setting a null image returns the bitmap the static control was showing. This, like position,
  // styles, text and id, must be read before DestroyWindow.
  HBITMAP shown = reinterpret_cast<HBITMAP>(child->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0));
  child->DestroyWindow();
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
  // The low 16 style bits have a meaning private to the old window class, so they are cleared; the
  // general window styles are kept.
  if (!CreateEx(exStyle, cls, text, (style & ~0xFFFFu) | WS_CHILD, r, parent, static_cast<UINT>(id))) return FALSE;
  if (shown) {
    SetBitmap(shown);
    SetFitMode(FIT_INSIDE);
  }
  return TRUE;
}

void C_ImageWnd::Layout() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&client);
  const int W = client.right - client.left, H = client.bottom - client.top;
  const int w = m_rcSource.right - m_rcSource.left, h = m_rcSource.bottom - m_rcSource.top;
  if (W <= 0 || H <= 0 || w <= 0 || h <= 0) {
    m_rcDest = RECT{0, 0, 0, 0};
  } else {
    int dw = w, dh = h;
    double f = 1.0;
    switch (m_nFitMode) {
      case FIT_SCALE:
        dw = static_cast<int>(w * m_dScaleX);
        dh = static_cast<int>(h * m_dScaleY);
        break;
      case FIT_STRETCH:
        dw = W;
        dh = H;
        break;
      case FIT_WIDTH:
      case FIT_HEIGHT:
      case FIT_INSIDE:
      case FIT_COVER: {
        const double fx = static_cast<double>(W) / w, fy = static_cast<double>(H) / h;
        // For a 100 x 100 bitmap in a 200 x 100 client, fx is 2 and fy is 1: FIT_INSIDE takes 1
        // and shows it whole, FIT_COVER takes 2 and draws 200 x 200, cut off by the window.
        f = m_nFitMode == FIT_WIDTH ? fx : m_nFitMode == FIT_HEIGHT ? fy : m_nFitMode == FIT_INSIDE ? std::min(fx, fy)
                                                                                                    : std::max(fx, fy);
        // The factor is stored, so a later switch to FIT_SCALE continues with the scale last used
        // here.
        m_dScaleX = m_dScaleY = f;
        dw = static_cast<int>(w * f);
        dh = static_cast<int>(h * f);
        break;
      }
      default:
        break;
    }
    // Offsets may be negative when the image is larger than the client: width 200 centred in 100
    // starts at -50. A value outside the enum leaves the earlier offset in place.
    if (m_nAlignH == ALIGN_LEFT)
      m_nOffsetX = 0;
    else if (m_nAlignH == ALIGN_CENTER)
      m_nOffsetX = (W - dw) / 2;
    else if (m_nAlignH == ALIGN_RIGHT)
      m_nOffsetX = W - dw;
    if (m_nAlignV == ALIGN_TOP)
      m_nOffsetY = 0;
    else if (m_nAlignV == ALIGN_MIDDLE)
      m_nOffsetY = (H - dh) / 2;
    else if (m_nAlignV == ALIGN_BOTTOM)
      m_nOffsetY = H - dh;
    m_rcDest = m_nFitMode == FIT_TILE ? client : RECT{m_nOffsetX, m_nOffsetY, m_nOffsetX + dw, m_nOffsetY + dh};
  }
  if (m_hWnd) Invalidate(TRUE);
}

void C_ImageWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Layout();
}

// Erasing is skipped because OnPaint covers the whole client itself; erasing first would cause
// flicker.
BOOL C_ImageWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void C_ImageWnd::OnPaint() {
  CPaintDC dc(this);
  if (!IsWindowVisible()) return;
  RECT client;
  GetClientRect(&client);
  CBrush* back = CBrush::FromHandle(m_hBackBrush);
  const int w = m_rcSource.right - m_rcSource.left, h = m_rcSource.bottom - m_rcSource.top;
  if (!m_hBitmap || w <= 0 || h <= 0) {
    dc.FillRect(&client, back);
    return;
  }
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  HGDIOBJ old = memory.SelectObject(m_hBitmap);
  if (m_nFitMode == FIT_TILE) {
    dc.FillRect(&client, back);
    for (int y = m_nOffsetY; y < client.bottom; y += h)
      for (int x = m_nOffsetX; x < client.right; x += w) dc.BitBlt(x, y, w, h, &memory, m_rcSource.left, m_rcSource.top, SRCCOPY);
  } else {
    const RECT& d = m_rcDest;
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, &memory, m_rcSource.left, m_rcSource.top, w, h,
                  SRCCOPY);
    // The four bands around the image.
    const RECT bands[] = {{client.left, client.top, client.right, d.top},
                          {client.left, d.bottom, client.right, client.bottom},
                          {client.left, d.top, d.left, d.bottom},
                          {d.right, d.top, client.right, d.bottom}};
    // Where the image reaches or passes a client edge, that band has no area and is skipped.
    for (const RECT& b : bands)
      if (b.right > b.left && b.bottom > b.top) dc.FillRect(&b, back);
  }
  // The bitmap must leave the memory DC before the DC goes away, since a bitmap can be selected
  // into just one DC at a time.
  memory.SelectObject(old);
}
