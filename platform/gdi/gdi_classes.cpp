// Framework drawing classes: handle wrappers, temporary wrappers for handles, and the composite CDC calls.
#include "platform/gdi/gdi_classes.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/module/module.h"

namespace {

std::mutex& WrapLock() {
  static auto* m = new std::mutex();
  return *m;
}

// Wrappers handed out by FromHandle never own their handle and live for the process.
std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>& Wrapped() {
  static auto* m = new std::map<HGDIOBJ, std::unique_ptr<CGdiObject>>();
  return *m;
}
// Wrappers whose handle value came back for another kind of object: kept (someone may still hold one)
// and owned here, so they stay reachable.
std::vector<std::unique_ptr<CGdiObject>>& Retired() {
  static auto* v = new std::vector<std::unique_ptr<CGdiObject>>();
  return *v;
}
std::map<HDC, std::unique_ptr<CDC>>& WrappedDCs() {
  static auto* m = new std::map<HDC, std::unique_ptr<CDC>>();
  return *m;
}

CGdiObject* MakeWrapper(DWORD kind) {
  switch (kind) {
    case OBJ_PEN:
      return new CPen();
    case OBJ_BRUSH:
      return new CBrush();
    case OBJ_FONT:
      return new CFont();
    case OBJ_BITMAP:
      return new CBitmap();
    case OBJ_REGION:
      return new CRgn();
    default:
      return new CGdiObject();
  }
}

DWORD KindOf(CGdiObject* o) {
  if (dynamic_cast<CPen*>(o)) return OBJ_PEN;
  if (dynamic_cast<CBrush*>(o)) return OBJ_BRUSH;
  if (dynamic_cast<CFont*>(o)) return OBJ_FONT;
  if (dynamic_cast<CBitmap*>(o)) return OBJ_BITMAP;
  if (dynamic_cast<CRgn*>(o)) return OBJ_REGION;
  return 0;
}

}  // namespace

BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h) return FALSE;
  DeleteObject();
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  return ::DeleteObject(h);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> g(WrapLock());
  DWORD kind = GetObjectType(h);
  auto& slot = Wrapped()[h];
  if (slot && KindOf(slot.get()) != kind) {
    // The handle value came back for another kind of object: the old wrapper is kept alive
    // (someone may still hold it) but no longer handed out.
    slot->m_hObject = nullptr;
    Retired().push_back(std::move(slot));
  }
  if (!slot) {
    slot.reset(MakeWrapper(kind));
    slot->m_hObject = h;
  }
  return slot.get();
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
  LOGFONT lf{};
  lf.lfHeight = pointSize;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (faceName) strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
  if (!lf) return FALSE;
  LOGFONT copy = *lf;
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // Tenths of a point to a character height in pixels, rounded to nearest.
  copy.lfHeight = -static_cast<LONG>((static_cast<int64_t>(lf->lfHeight) * dpi + 360) / 720);
  return CreateFontIndirect(&copy);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id) {
  // The resources of the module that calls.
  return Attach(::LoadBitmap(reinterpret_cast<HINSTANCE>(sys::ModuleFromAddress(__builtin_return_address(0))),
                             reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id))));
}

CDC::~CDC() {
  if (m_hDC) ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
}

BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  m_hDC = hdc;
  m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return h;
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  std::lock_guard<std::mutex> g(WrapLock());
  auto& slot = WrappedDCs()[hdc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    slot->Attach(hdc);
  }
  return slot.get();
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}
