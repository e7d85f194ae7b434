// Framework drawing classes over the drawing handles: CGdiObject, CPen, CBrush, CFont, CBitmap, CRgn and CDC.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

// Text types of the framework (a CString) go through their LPCSTR and GetLength.
template <class S>
concept TextLike = requires(const S& s) {
  { s.GetLength() };
  { static_cast<LPCSTR>(s) };
};

// Owns one drawing handle: the destructor deletes whatever m_hObject holds. The creators in the
// derived classes go through Attach, so an object can be created again and the previous handle is
// freed on the way. Wrappers from FromHandle sit in a table that lives as long as the process, so
// their destructors do not run.
class CGdiObject {
 public:
  CGdiObject() = default;
  // Virtual for two reasons: the FromHandle tables delete derived wrappers through a CGdiObject
  // pointer, and the kind check there uses dynamic_cast, which needs a polymorphic base. An empty
  // object passes through DeleteObject without effect.
  virtual ~CGdiObject() { DeleteObject(); }
  // A copy would hold the same handle, and both destructors would delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null means empty. FromHandle writes this field directly, because Attach would first delete the
  // handle already there.
  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // A null handle is refused before anything is freed, so a failed creation returns FALSE and
  // leaves the old object in place. Otherwise the old handle is deleted before the new one is
  // stored, so h must not be the handle already held.
  BOOL Attach(HGDIOBJ h);
  // Passes ownership to the caller: the field is cleared, so the destructor has nothing left to
  // delete.
  HGDIOBJ Detach();
  // Detaches before the system call, so the wrapper is empty afterwards even when the deletion
  // itself fails. Returns FALSE on an empty wrapper.
  BOOL DeleteObject();
  int GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }
  // A wrapper that lives as long as the handle is known here; it never deletes the handle.
  static CGdiObject* FromHandle(HGDIOBJ h);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A constructor cannot return the result of CreatePen. When creation fails m_hObject stays null,
  // which GetSafeHandle shows.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // The new pen is made before Attach runs, so the old one is deleted only once its replacement
  // exists.
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
  // The cast is unchecked. It holds because CGdiObject::FromHandle builds the wrapper class from
  // the type the system reports for the handle, so h must really be a pen. Null gives null.
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // Explicit, so that a plain colour number does not silently become a brush where a CBrush is
  // expected.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};

// Declared early because the font and bitmap creators below take a CDC pointer. Code that looks
// inside the CDC has to come after its full definition.
class CDC;

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
  }
  // Size in tenths of a point at the screen's 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc = nullptr);
  // Here lfHeight is in tenths of a point, not in pixels. The conversion works on a copy, so the
  // caller's structure stays as it was. With no dc, 96 pixels per inch are used: 90 (9 points)
  // gives (90 * 96 + 360) / 720 = 12, stored as -12, where the minus sign asks for character
  // height. A null lf returns FALSE.
  BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
  }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // Bitmap resources of the module (numbers as MAKEINTRESOURCE), stored as BMP images.
  BOOL LoadBitmap(UINT id);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
  DWORD GetBitmapBits(DWORD count, LPVOID bits) const {
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
  }
  DWORD SetBitmapBits(DWORD count, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
  }
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
  // Writes the result into the region this object already holds, so one must have been created
  // before, for example an empty one with CreateRectRgn. A null operand is passed on as a null
  // handle, which suits RGN_COPY, as that mode reads only the first.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
  }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// Holds a device context for drawing and one for text measuring, normally the same. The destructor
// deletes m_hDC, so an object that only borrows a context must call Detach before it goes away.
// Unlike CGdiObject, Attach overwrites the handles without deleting the context held before.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  // Read by GetTextExtent and GetTextMetrics, which fall back to m_hDC when it is null. Attach
  // sets both handles to the same context.
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC hdc);
  HDC Detach();
  virtual void SetAttribDC(HDC hdc) { m_hAttribDC = hdc; }
  // Redirects drawing alone: text is still measured on m_hAttribDC, and the old context is not
  // deleted. Whatever m_hDC holds at the end is what the destructor deletes.
  virtual void SetOutputDC(HDC hdc) { m_hDC = hdc; }
  virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  virtual void ReleaseOutputDC() { m_hDC = nullptr; }
  BOOL IsPrinting() const { return m_bPrinting; }
  // Gives the same CDC for the same handle each time, made on first use and owned by a table, so
  // callers must not delete it. Null gives null.
  static CDC* FromHandle(HDC hdc);

  // Goes through CDC::Attach, which does not free a context already held. Call DeleteDC first when
  // reusing the object.
  BOOL CreateCompatibleDC(CDC* dc);
  // Detach clears both handles before the context is freed, so the destructor does not delete it a
  // second time.
  BOOL DeleteDC();
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Objects.
  CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(Select(pen))); }
  // Returns the previous brush so that the caller can select it back. The pointer is the table's
  // wrapper for that handle, not the CBrush object that was selected earlier, so compare handles
  // rather than pointers.
  CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(Select(brush))); }
  CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(Select(font))); }
  CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(Select(bitmap))); }
  // A region is copied into the clipping state rather than selected like a pen, so this returns
  // the region's complexity and no previous object. Null removes the clip region.
  int SelectObject(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
  HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
  // Returns the base class because the kind of the previous object depends on the index.
  CGdiObject* SelectStockObject(int index) { return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(index))); }
  CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(GetCurrentObject(m_hDC, OBJ_PEN))); }
  CBrush* GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(GetCurrentObject(m_hDC, OBJ_BRUSH))); }
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }

  // Attributes.
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }

  // Coordinates.
  POINT SetWindowOrg(int x, int y) {
    // Zeroed first, so the result is (0, 0) when the call fails without writing a value.
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
  }
  POINT SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  POINT GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
  }

  // Clipping.
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The rectangle is read here, before the system call, so r must not be null. The same holds for
  // the other overloads that take a rectangle apart.
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }

  // Lines and shapes.
  POINT MoveTo(int x, int y) {
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
  }
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  POINT GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
  }
  BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
  BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }

  // Fills.
  void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  // A solid fill in the colour, through the background colour (which it keeps afterwards).
  void FillSolidRect(LPCRECT r, COLORREF color);
  // Turns a size into exclusive edges: x = 10 with cx = 5 gives left 10 and right 15, which covers
  // columns 10 to 14.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  // Top and left in one colour, right and bottom in the other, one pixel wide.
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  // Four one-pixel fills. Top and left stop one pixel short, so the top right and bottom left
  // corners take the bottomRight colour. A 10 by 10 box at (0, 0) has its top line on columns 0 to
  // 8 and its right line on column 9, rows 0 to 9. The background colour is left at bottomRight.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
  // The mode decides how mesh is read: GRADIENT_RECT entries for the two rectangle modes,
  // GRADIENT_TRIANGLE for the triangle mode. Nothing checks that the pointer matches.
  BOOL GradientFill(TRIVERTEX* v, ULONG nv, void* mesh, ULONG nm, ULONG mode) {
    return ::GradientFill(m_hDC, v, nv, mesh, nm, mode);
  }

  // Blits.
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  // A null src works for raster operations that do not read a source, since these are handled
  // before the source context is looked up.
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }

  // Text.
  BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const std::string& text) {
    return ::TextOut(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
  }
  // The constraint keeps character pointers and std::string on their own overloads, and lets a
  // string class with GetLength in without including its header.
  template <TextLike S>
  BOOL TextOut(int x, int y, const S& text) {
    return ::TextOut(m_hDC, x, y, static_cast<LPCSTR>(text), static_cast<int>(text.GetLength()));
  }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT count, const INT* dx) {
    return ::ExtTextOut(m_hDC, x, y, options, r, text, count, dx);
  }
  int DrawText(LPCSTR text, int count, LPRECT r, UINT format) { return ::DrawText(m_hDC, text, count, r, format); }
  int DrawText(const std::string& text, LPRECT r, UINT format) {
    return ::DrawText(m_hDC, text.c_str(), static_cast<int>(text.size()), r, format);
  }
  template <TextLike S>
  int DrawText(const S& text, LPRECT r, UINT format) {
    return ::DrawText(m_hDC, static_cast<LPCSTR>(text), static_cast<int>(text.GetLength()), r, format);
  }
  SIZE GetTextExtent(LPCSTR text, int count) const {
    // Stays 0 by 0 if the measuring call fails without writing.
    SIZE s{};
    ::GetTextExtentPoint32(m_hAttribDC ? m_hAttribDC : m_hDC, text, count, &s);
    return s;
  }
  SIZE GetTextExtent(const std::string& text) const { return GetTextExtent(text.c_str(), static_cast<int>(text.size())); }
  template <TextLike S>
  SIZE GetTextExtent(const S& text) const {
    return GetTextExtent(static_cast<LPCSTR>(text), static_cast<int>(text.GetLength()));
  }
  SIZE GetOutputTextExtent(LPCSTR text, int count) const { return GetTextExtent(text, count); }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hAttribDC ? m_hAttribDC : m_hDC, tm); }
  int GetTextFace(int count, LPSTR name) const { return ::GetTextFace(m_hDC, count, name); }

 private:
  // Shared by the typed SelectObject overloads: a null object becomes a null handle, and the raw
  // result is wrapped by the caller with the matching FromHandle.
  HGDIOBJ Select(CGdiObject* o) { return ::SelectObject(m_hDC, o ? o->m_hObject : nullptr); }
};
