// Painting of the standard controls in the system's colours through the drawing helpers.
#include "platform/ui/control_paint.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/control_util.h"
#include "platform/ui/paint_util.h"

namespace ui::control_paint {
namespace {

// System colour indexes (the drawing layer's table).
constexpr int kWindow = 5, kWindowText = 8, kHighlight = 13, kHighlightText = 14, kFace = 15, kShadow = 16,
              kGrayText = 17, kButtonText = 18, kButtonHighlight = 20, kDarkShadow = 21;
// These bits carry the values of the DT_* flags, which matters where kWordBreak goes straight to
// DrawText together with DT_CALCRECT.
constexpr UINT kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kWordBreak = 0x10, kSingleLine = 0x20, kNoPrefix = 0x800;

// Asks the drawing layer for a system colour and hands it a fallback chosen by position: entry 13
// is the blue of kHighlight, entry 21, the last, the grey of kDarkShadow. Indexes from 22 up get
// black, so the table is not read past its end.
COLORREF colour(int index) {
  static const COLORREF fallback[] = {0, 0, 0, 0, 0, RGB(255, 255, 255), 0, 0, RGB(0, 0, 0), 0, 0, 0, 0,
                                      RGB(0, 120, 215), RGB(255, 255, 255), RGB(240, 240, 240), RGB(160, 160, 160),
                                      RGB(109, 109, 109), RGB(0, 0, 0), 0, RGB(255, 255, 255), RGB(105, 105, 105)};
  return paint::sys_colour(index, index < 22 ? fallback[index] : 0);
}

// Keeps one paint session open for the length of a scope: the constructor begins it and selects
// the window's own font, the destructor undoes both. A painter can therefore return early without
// leaving the session open, but it must test dc first, since that may be null.
struct Painting {
  explicit Painting(HWND hwnd) : h(hwnd) {
    dc = paint::begin(h, &ps);
    GetClientRect(h, &client);
    if (dc)
      if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old_font = paint::select(dc, f);
  }
  // The old font goes back before the session ends, because the DC may not be used after that.
  // paint::end runs even when paint::begin gave no DC.
  ~Painting() {
    if (old_font) paint::select(dc, old_font);
    paint::end(h, &ps);
  }
  HWND h;
  PAINTSTRUCT ps{};
  HDC dc = nullptr;
  RECT client{};
  HGDIOBJ old_font = nullptr;
};

// Splits at '\n' and drops every '\r', so "a\r\nb" gives "a" and "b". The result starts with one
// empty line and so is never empty: "" gives one empty line, "a\n" gives "a" and an empty one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') {
      out.emplace_back();
      continue;
    }
    out.back() += text[i];
  }
  return out;
}

// The brush the parent gives for WM_CTLCOLOR* (null: the control's own colours).
HBRUSH parent_brush(HWND h, HDC dc, UINT message) {
  HWND parent = GetParent(h);
  if (!parent) return nullptr;
  // The parent gets the DC with the message and may set a text colour on it, which is why callers
  // read the ink back only after this call.
  return reinterpret_cast<HBRUSH>(SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
}

// When up, the frame is a dark outer ring with an inner ring lit at top and left and shaded at
// bottom and right; pressed, it is a single shadow ring. Callers fill the face themselves
// beforehand.
void raised_frame(HDC dc, RECT r, bool pressed) {
  if (pressed) {
    paint::frame(dc, r, colour(kShadow));
    return;
  }
  paint::frame(dc, r, colour(kDarkShadow));
  paint::fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 2}, colour(kButtonHighlight));
  paint::fill(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom - 1}, colour(kButtonHighlight));
  // The shaded strips come last and so take the two corners that they share with the lit ones.
  paint::fill(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, colour(kShadow));
  paint::fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, colour(kShadow));
}

}  // namespace

void paint_static(HWND h) {
  Painting p(h);
  if (!p.dc) return;
  DWORD st = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  DWORD type = st & SS_TYPEMASK;
  // The parent may choose the background brush and the text colour (WM_CTLCOLORSTATIC).
  HWND parent = GetParent(h);
  auto brush = reinterpret_cast<HBRUSH>(
      parent ? SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(p.dc), reinterpret_cast<LPARAM>(h)) : 0);
  COLORREF ink = colour(IsWindowEnabled(h) ? kWindowText : kGrayText);
  if (brush) {
    paint::fill_with(p.dc, p.client, brush);
    ink = paint::text_colour(p.dc, ink);
  } else {
    paint::fill(p.dc, p.client, colour(kFace));
  }
  if (type == SS_ETCHEDHORZ) {
    paint::fill(p.dc, RECT{0, 0, p.client.right, 1}, colour(kShadow));
    paint::fill(p.dc, RECT{0, 1, p.client.right, 2}, colour(kButtonHighlight));
    return;
  }
  if (type == SS_ETCHEDFRAME || type == SS_BLACKFRAME) {
    paint::frame(p.dc, p.client, colour(type == SS_BLACKFRAME ? kWindowText : kShadow));
    return;
  }
  // Types such as SS_ICON, SS_BITMAP and SS_OWNERDRAW end here with nothing but their background.
  if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) return;
  UINT format = kWordBreak | (type == SS_CENTER ? kCenter : 0) | (type == SS_RIGHT ? kRight : 0) |
                ((st & SS_NOPREFIX) ? kNoPrefix : 0);
  paint::text(p.dc, p.client, text_of(h), ink, format);
}

// Group boxes and check or radio buttons return from their own branches; every other type is drawn
// as a push button. check counts only for boxes and radios, and a group box ignores pushed and
// focused too.
void paint_button(HWND h, DWORD type, WPARAM check, bool pushed, bool focused) {
  Painting p(h);
  if (!p.dc) return;
  DWORD st = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  bool enabled = IsWindowEnabled(h) != FALSE;
  COLORREF ink = colour(enabled ? kButtonText : kGrayText);
  std::string text = text_of(h);
  RECT c = p.client;
  if (type == BS_GROUPBOX) {
    // Only the frame and the label, and never over a sibling: the controls inside the box and one
    // that stands on its line as its title (a check box) stay whole.
    if (HWND parent = GetParent(h)) {
      for (HWND o = GetWindow(parent, GW_CHILD); o; o = GetWindow(o, GW_HWNDNEXT)) {
        // The box is itself among its parent's children, and without this test it would clip away
        // its own whole area.
        if (o == h || !IsWindowVisible(o)) continue;
        RECT r{};
        GetWindowRect(o, &r);
        // GetWindowRect answers in screen coordinates; mapping from the null window turns both
        // corners into this control's client coordinates, which the clipping needs.
        MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&r), 2);
        RECT common{};
        // The sibling's whole rectangle leaves the clip region, and this stays in force for the
        // frame and the label below.
        if (IntersectRect(&common, &r, &c)) ExcludeClipRect(p.dc, r.left, r.top, r.right, r.bottom);
      }
    }
    // Half the label's height of 14 pixels, so the frame's top line runs through the middle of the
    // label.
    int half = 7;
    paint::frame(p.dc, RECT{c.left, c.top + half, c.right, c.bottom}, colour(kShadow));
    // The highlight frame lies one pixel right and down of the shadow frame that is drawn over it
    // next; together they read as an etched line.
    paint::frame(p.dc, RECT{c.left + 1, c.top + half + 1, c.right, c.bottom}, colour(kButtonHighlight));
    paint::frame(p.dc, RECT{c.left, c.top + half, c.right - 1, c.bottom - 1}, colour(kShadow));
    if (!text.empty()) {
      // Leaves two pixels on each side of the text. In a box starting at 0, a text 50 wide gives a
      // label from 8 to 62 with the text at 10; filling the label opens a gap in the frame line.
      int w = paint::text_width(p.dc, text) + 4;
      RECT label{c.left + 8, c.top, std::min<LONG>(c.right - 2, c.left + 8 + w), c.top + 2 * half};
      paint::fill(p.dc, label, colour(kFace));
      paint::text(p.dc, RECT{label.left + 2, label.top, label.right, label.bottom}, text, ink, kSingleLine | kVCenter);
    }
    return;
  }
  bool checkbox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  paint::fill(p.dc, c, colour(kFace));
  if (checkbox || radio) {
    int box = 13;
    int top = c.top + (c.bottom - c.top - box) / 2;
    RECT b{c.left, top, c.left + box, top + box};
    if (radio) {
      // A round button: per row of the 13-pixel circle, the edge's first column and the inside's width.
      static const int kEdge[13] = {4, 2, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 4};
      // Inset per row of the 5-pixel mark: a row is 5 - 2 * inset wide, so the rows are 3, 5, 5, 5
      // and 3 pixels.
      static const int kDot[5] = {1, 0, 0, 0, 1};
      const COLORREF inside = colour(enabled && !pushed ? kWindow : kFace), edge = colour(kShadow);
      for (int y = 0; y < box; ++y) {
        const int e = kEdge[y], row = b.top + y;
        if (y == 0 || y == box - 1) {
          paint::fill(p.dc, RECT{b.left + e, row, b.right - e, row + 1}, edge);
          continue;
        }
        // The edge runs from this row's first column to where the neighbouring rows begin.
        const int run = std::max(1, (y < box / 2 ? kEdge[y - 1] : kEdge[y + 1]) - e);
        // In row 1 the edge starts at column 2 and row 0 starts at 4, so the run is 2 pixels. Rows
        // whose neighbour starts at the same column get the minimum of 1, which keeps the circle
        // closed.
        paint::fill(p.dc, RECT{b.left + e, row, b.left + e + run, row + 1}, edge);
        paint::fill(p.dc, RECT{b.right - e - run, row, b.right - e, row + 1}, edge);
        paint::fill(p.dc, RECT{b.left + e + run, row, b.right - e - run, row + 1}, inside);
      }
      if (check == BST_CHECKED || check == BST_INDETERMINATE) {
        const COLORREF mark = check == BST_INDETERMINATE ? colour(kGrayText) : ink;
        for (int y = 0; y < 5; ++y)
          paint::fill(p.dc, RECT{b.left + 4 + kDot[y], b.top + 4 + y, b.left + 9 - kDot[y], b.top + 5 + y}, mark);
      }
    } else {
      paint::fill(p.dc, b, colour(enabled && !pushed ? kWindow : kFace));
      paint::frame(p.dc, b, colour(kShadow));
    }
    if (!radio && (check == BST_CHECKED || check == BST_INDETERMINATE)) {
      COLORREF mark = check == BST_INDETERMINATE ? colour(kGrayText) : ink;
      paint::check_mark(p.dc, b.left + 3, b.top + 3, mark);
    }
    RECT t{b.right + 4, c.top, c.right, c.bottom};
    int w = 0, lh = paint::line_height(p.dc);
    if (st & BS_MULTILINE) {
      // The lines as the control breaks them (at its line ends and between words), the block centred on
      // the box's row.
      RECT need{0, 0, t.right - t.left, 0};
      // DT_CALCRECT only measures: it changes need and draws nothing. An empty text leaves the
      // height at 0.
      if (!text.empty()) ::DrawText(p.dc, text.c_str(), static_cast<int>(text.size()), &need, kWordBreak | DT_CALCRECT);
      w = need.right - need.left;
      lh = need.bottom - need.top;
      // The max with 0 pins a block taller than the control to the top, so that its first line is
      // not cut off.
      RECT block{t.left, t.top + std::max<LONG>(0, (t.bottom - t.top - lh) / 2), t.right, t.bottom};
      paint::text(p.dc, block, text, ink, kWordBreak);
    } else {
      w = paint::text_width(p.dc, text);
      paint::text(p.dc, t, text, ink, kSingleLine | kVCenter);
    }
    if (focused && !text.empty()) {
      // The dotted focus rectangle keeps a pixel of room around the text, inside the control.
      const int ty = t.top + (t.bottom - t.top - lh) / 2;
      // With a 20-pixel control and a 13-pixel line, ty is 3 and the rectangle covers rows 2 to
      // 16; max and min hold it inside the client area.
      RECT f{t.left - 2, std::max<LONG>(c.top, ty - 1), std::min<LONG>(c.right, t.left + w + 2),
             std::min<LONG>(c.bottom, ty + lh + 1)};
      ::DrawFocusRect(p.dc, &f);
    }
    return;
  }
  // Push buttons: raised (flat buttons a plain frame), the default one framed once more.
  bool isDefault = type == BS_DEFPUSHBUTTON;
  RECT r = c;
  if (isDefault) {
    paint::frame(p.dc, r, colour(kWindowText));
    InflateRect(&r, -1, -1);
  }
  if (st & BS_FLAT) paint::frame(p.dc, r, colour(kShadow));
  else raised_frame(p.dc, r, pushed);
  RECT t = r;
  // The caption moves a pixel right and down while pressed; a flat button shows no other sign of
  // it.
  if (pushed) OffsetRect(&t, 1, 1);
  paint::text(p.dc, t, text, ink, kCenter | kVCenter | kSingleLine);
  if (focused) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    ::DrawFocusRect(p.dc, &f);
  }
}

void paint_edit(HWND h, const std::string& text, int first_line) {
  Painting p(h);
  if (!p.dc) return;
  DWORD st = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  bool enabled = IsWindowEnabled(h) != FALSE;
  bool plain = enabled && !(st & ES_READONLY);
  COLORREF ink = colour(enabled ? kWindowText : kGrayText);
  // The parent may choose the background and the text colour: WM_CTLCOLOREDIT for an edit that
  // takes typing, WM_CTLCOLORSTATIC for a read-only or disabled one.
  if (HBRUSH brush = parent_brush(h, p.dc, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC)) {
    paint::fill_with(p.dc, p.client, brush);
    ink = paint::text_colour(p.dc, ink);
  } else {
    paint::fill(p.dc, p.client, colour(plain ? kWindow : kFace));
  }
  std::string shown = text;
  // One star per byte, line ends included, so a masked text is a single line even in a multi-line
  // edit.
  if (st & ES_PASSWORD) shown.assign(text.size(), '*');
  UINT align = (st & ES_CENTER) ? kCenter : (st & ES_RIGHT) ? kRight : 0;
  if (st & ES_MULTILINE) {
    // Rows are a fixed 16 pixels whatever the font. In a client area 40 high they start at 1, 17
    // and 33; y is then 49 and the loop ends. Lines before first_line do not move y.
    int y = p.client.top + 1, index = 0;
    for (const std::string& line : lines_of(shown)) {
      if (index++ < first_line) continue;
      paint::text(p.dc, RECT{p.client.left + 2, y, p.client.right - 2, y + 16}, line, ink, kSingleLine | kNoPrefix | align);
      y += 16;
      if (y >= p.client.bottom) break;
    }
    return;
  }
  paint::text(p.dc, RECT{p.client.left + 2, p.client.top, p.client.right - 2, p.client.bottom}, shown, ink,
              kSingleLine | kVCenter | kNoPrefix | align);
}

// Asks both callbacks only about rows that start inside the client area. height must be positive:
// with 0, y would stay in place and the loop would walk every remaining row.
void paint_list(HWND h, int count, int top, int height, const std::function<std::string(int)>& text,
                const std::function<bool(int)>& selected) {
  Painting p(h);
  if (!p.dc) return;
  bool enabled = IsWindowEnabled(h) != FALSE;
  COLORREF ink = colour(enabled ? kWindowText : kGrayText);
  if (HBRUSH brush = parent_brush(h, p.dc, WM_CTLCOLORLISTBOX)) {
    paint::fill_with(p.dc, p.client, brush);
    ink = paint::text_colour(p.dc, ink);
  } else {
    paint::fill(p.dc, p.client, colour(enabled ? kWindow : kFace));
  }
  int y = p.client.top;
  for (int i = std::max(0, top); i < count && y < p.client.bottom; ++i, y += height) {
    RECT r{p.client.left, y, p.client.right, y + height};
    bool sel = selected(i);
    // A selected row keeps its highlight bar in a disabled list, but its text stays in the normal
    // ink there.
    if (sel) paint::fill(p.dc, r, colour(kHighlight));
    paint::text(p.dc, RECT{r.left + 2, r.top, r.right - 2, r.bottom}, text(i),
                sel && enabled ? colour(kHighlightText) : ink, kSingleLine | kVCenter | kNoPrefix);
  }
}

// The paint session opens and closes within this call, so items drawn afterwards need a DC of
// their own, as ctl::draw_item gets.
void paint_list_background(HWND h) {
  Painting p(h);
  if (!p.dc) return;
  if (HBRUSH brush = parent_brush(h, p.dc, WM_CTLCOLORLISTBOX)) paint::fill_with(p.dc, p.client, brush);
  else paint::fill(p.dc, p.client, colour(IsWindowEnabled(h) ? kWindow : kFace));
}

// Paints only the field strip at the top; where the client area reaches below field_height it is
// left as it is.
void paint_combo(HWND h, const std::string& text, int field_height, bool has_edit) {
  Painting p(h);
  if (!p.dc) return;
  bool enabled = IsWindowEnabled(h) != FALSE;
  RECT field{p.client.left, p.client.top, p.client.right, std::min<LONG>(p.client.bottom, p.client.top + field_height)};
  paint::fill(p.dc, field, colour(enabled ? kWindow : kFace));
  paint::frame(p.dc, field, colour(kShadow));
  RECT button{field.right - 18, field.top + 1, field.right - 1, field.bottom - 1};
  paint::fill(p.dc, button, colour(kFace));
  raised_frame(p.dc, button, false);
  // The arrow: a small triangle pointing down.
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
  COLORREF ink = colour(enabled ? kButtonText : kGrayText);
  // The rows are 7, 5, 3 and 1 pixels wide around cx.
  for (int i = 0; i < 4; ++i) paint::fill(p.dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, ink);
  if (!has_edit)
    paint::text(p.dc, RECT{field.left + 3, field.top, button.left - 1, field.bottom}, text, colour(enabled ? kWindowText : kGrayText),
                kSingleLine | kVCenter | kNoPrefix);
}

namespace {
// A small solid arrow pointing up, down, left or right, centred on (cx, cy).
void arrow(HDC dc, int cx, int cy, char dir, COLORREF ink) {
  // Four strips make the triangle. 'u' and 'l' start at the tip and grow through 1, 3, 5 and 7
  // pixels; 'd' and the default, which points right, start at the base and shrink.
  for (int i = 0; i < 4; ++i) {
    RECT r{};
    switch (dir) {
      case 'u': r = RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}; break;
      case 'd': r = RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}; break;
      case 'l': r = RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}; break;
      default: r = RECT{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}; break;
    }
    paint::fill(dc, r, ink);
  }
}
}  // namespace

// Painting would select the window's own font; here the caller's font is used and the session is
// run by hand, so a new early return after the DC test must also restore the font and call
// paint::end.
void paint_header(HWND h, const std::vector<HeaderColumn>& columns, int scroll_x, HFONT font) {
  PAINTSTRUCT ps;
  HDC dc = paint::begin(h, &ps);
  if (!dc) return;
  HGDIOBJ old = font ? paint::select(dc, font) : nullptr;
  RECT c{};
  GetClientRect(h, &c);
  paint::fill(dc, c, colour(kFace));
  int x = -scroll_x;
  COLORREF ink = colour(IsWindowEnabled(h) ? kButtonText : kGrayText);
  for (const HeaderColumn& col : columns) {
    RECT r{x, c.top, x + col.width, c.bottom};
    x += col.width;
    // Without this a column of width 0 would still draw its one-pixel right edge over its
    // neighbour.
    if (col.width <= 0) continue;
    paint::fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, colour(kButtonHighlight));
    paint::fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, colour(kButtonHighlight));
    paint::fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour(kShadow));
    paint::fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour(kShadow));
    UINT align = col.fmt == 1 ? kRight : col.fmt == 2 ? kCenter : 0;
    paint::text(dc, RECT{r.left + 5, r.top, r.right - 5, r.bottom - 1}, col.text, ink,
                align | kVCenter | kSingleLine | kNoPrefix | 0x8000 /* DT_END_ELLIPSIS */);
  }
  // Past the last column the header is one empty raised strip.
  if (x < c.right) paint::fill(dc, RECT{x, c.bottom - 1, c.right, c.bottom}, colour(kShadow));
  if (old) paint::select(dc, old);
  paint::end(h, &ps);
}

void paint_updown(HWND h, bool horizontal) {
  Painting p(h);
  if (!p.dc) return;
  RECT c = p.client;
  COLORREF ink = colour(IsWindowEnabled(h) ? kButtonText : kGrayText);
  RECT a = c, b = c;
  if (horizontal) {
    // The halves share the middle coordinate, and an odd pixel goes to the second: a width of 21
    // splits into 10 and 11.
    a.right = b.left = (c.left + c.right) / 2;
  } else {
    a.bottom = b.top = (c.top + c.bottom) / 2;
  }
  for (const RECT& r : {a, b}) {
    paint::fill(p.dc, r, colour(kFace));
    raised_frame(p.dc, r, false);
  }
  if (horizontal) {
    arrow(p.dc, (a.left + a.right) / 2 - 1, (a.top + a.bottom) / 2, 'l', ink);
    arrow(p.dc, (b.left + b.right) / 2 - 1, (b.top + b.bottom) / 2, 'r', ink);
  } else {
    arrow(p.dc, (a.left + a.right) / 2 - 1, (a.top + a.bottom) / 2, 'u', ink);
    arrow(p.dc, (b.left + b.right) / 2 - 1, (b.top + b.bottom) / 2, 'd', ink);
  }
}

}  // namespace ui::control_paint

namespace ui::control_paint {
namespace {

constexpr int kTipPadX = 4, kTipPadY = 2, kTipTitleGap = 2;

std::string without_line_ends(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The lines of a tip, the title first when there is one, and the pixel height of a line.
struct TipLines {
  std::vector<std::string> lines;
  // True when lines[0] is the title, which asks for the rule and the extra gap.
  bool titled = false;
};

// Measuring and painting both get their lines here, so they agree on count and order. An empty
// title adds no line, while an empty text still adds one.
TipLines tip_lines(const TipLook& look) {
  TipLines t;
  std::string title = without_line_ends(look.title);
  if (!title.empty()) {
    t.lines.push_back(title);
    t.titled = true;
  }
  for (std::string& line : lines_of(look.text)) t.lines.push_back(std::move(line));
  return t;
}

}  // namespace

// Must stay in step with paint_tooltip: the same padding, margin, frame, title gap and 13-pixel
// fallback, or the text would not fit a window made to this size.
SIZE tooltip_size(HWND h, const TipLook& look) {
  TipLines t = tip_lines(look);
  HDC dc = ctl::window_dc(h);
  HGDIOBJ old = nullptr;
  if (dc)
    if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old = paint::select(dc, f);
  int widest = 0;
  for (const std::string& line : t.lines) {
    // Without the drawing layer the size is still plausible: a fixed advance per character.
    int w = dc ? paint::text_width(dc, line) : static_cast<int>(line.size()) * 6;
    widest = std::max(widest, w);
  }
  int line = dc ? paint::line_height(dc) : 0;
  if (line <= 0) line = 13;
  if (old) paint::select(dc, old);
  ctl::release_dc(h, dc);
  const RECT& m = look.margin;
  SIZE size{};
  // Without margins, a widest line of 60 gives 60 + 8 + 2 = 70. Three lines of 13, the first a
  // title, give a height of 39 + 4 + 2 + 2 = 47.
  size.cx = widest + 2 * kTipPadX + 2 + m.left + m.right;
  size.cy = static_cast<int>(t.lines.size()) * line + 2 * kTipPadY + 2 + m.top + m.bottom + (t.titled ? kTipTitleGap : 0);
  return size;
}

void paint_tooltip(HWND h, const TipLook& look) {
  Painting p(h);
  if (!p.dc) return;
  paint::fill(p.dc, p.client, look.background);
  paint::frame(p.dc, p.client, look.ink);
  TipLines t = tip_lines(look);
  int line = paint::line_height(p.dc);
  if (line <= 0) line = 13;
  // In a window 70 wide without margins the text runs from 5 to 65, the 60 pixels that
  // tooltip_size counted.
  const int left = 1 + kTipPadX + look.margin.left, right = p.client.right - 1 - kTipPadX - look.margin.right;
  int y = 1 + kTipPadY + look.margin.top;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    paint::text(p.dc, RECT{left, y, right, y + line}, t.lines[i], look.ink, kSingleLine | kNoPrefix);
    y += line;
    if (i == 0 && t.titled) {
      // The title stands apart from the text by a rule in the text colour.
      paint::fill(p.dc, RECT{left, y, right, y + 1}, look.ink);
      // Of the 2-pixel gap the rule takes one; the other keeps the text off it.
      y += kTipTitleGap;
    }
  }
}

}  // namespace ui::control_paint
