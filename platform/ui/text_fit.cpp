// Text-fit check of a window tree: each text measured as its control paints it.
#include "platform/ui/text_fit.h"

#include <algorithm>
#include <cstdio>

#include "platform/gdi/gdi.h"
#include "platform/ui/controls.h"
#include "platform/ui/listview.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

// The text as painted: "&&" is one ampersand, a single "&" marks the access key and takes no room.
std::string Shown(const std::string& text, bool prefix) {
  if (!prefix) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

struct Measure {
  explicit Measure(HWND h) : hwnd(h), dc(GetDC(h)) {
    if (!dc) return;
    if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) old = SelectObject(dc, f);
  }
  ~Measure() {
    if (!dc) return;
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  SIZE Line(const std::string& s) const {
    SIZE sz{};
    if (dc && !s.empty()) GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz;
  }
  // The height of the text broken into lines of the given width.
  int Wrapped(const std::string& s, int width, UINT flags) const {
    RECT r{0, 0, width, 0};
    if (!dc || s.empty()) return 0;
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, flags | DT_CALCRECT | DT_WORDBREAK);
    return r.bottom - r.top;
  }
  // A word longer than the width cannot be broken: the widest word must fit too.
  int WidestWord(const std::string& s) const {
    int widest = 0;
    size_t at = 0;
    while (at < s.size()) {
      size_t end = s.find_first_of(" \n", at);
      if (end == std::string::npos) end = s.size();
      if (end > at) widest = std::max<int>(widest, Line(s.substr(at, end - at)).cx);
      at = end + 1;
    }
    return widest;
  }
  HWND hwnd;
  HDC dc;
  HGDIOBJ old = nullptr;
};

std::string Name(HWND h) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %d", class_of(h).c_str(), GetDlgCtrlID(h));
  return buf;
}

void Fault(std::vector<std::string>* out, HWND h, const std::string& text, const char* what, int need, int have) {
  char buf[64];
  std::snprintf(buf, sizeof buf, ": %s needs %d, has %d", what, need, have);
  out->push_back(Name(h) + " \"" + text + "\"" + buf);
}

void Check(HWND h, std::vector<std::string>* out) {
  const std::string cls = class_of(h);
  const DWORD st = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  RECT c{};
  GetClientRect(h, &c);
  const int w = c.right - c.left, hgt = c.bottom - c.top;
  if (cls == WC_STATIC) {
    const DWORD type = st & SS_TYPEMASK;
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) return;
    const std::string text = Shown(text_of(h), !(st & SS_NOPREFIX));
    if (text.empty()) return;
    Measure m(h);
    const int widest = m.WidestWord(text);
    if (widest > w) Fault(out, h, text, "width", widest, w);
    // The lines with their descenders: a text may fill the control to its last pixel row, no further.
    const int need = m.Wrapped(text, w, 0);
    if (need > hgt) Fault(out, h, text, "height", need, hgt);
    return;
  }
  if (cls == WC_BUTTON) {
    const DWORD type = st & BS_TYPEMASK;
    if (type == BS_OWNERDRAW || (st & (BS_ICON | BS_BITMAP))) return;
    const std::string text = Shown(text_of(h), true);
    if (text.empty()) return;
    Measure m(h);
    const SIZE line = m.Line(text);
    if (type == BS_GROUPBOX) {
      // The title starts 8 pixels in and keeps 2 pixels of gap on each side inside the frame.
      if (line.cx + 12 > w) Fault(out, h, text, "width", line.cx + 12, w);
      return;
    }
    const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                       type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (check) {
      // The 13-pixel box and a 4-pixel gap before the text.
      if (st & BS_MULTILINE) {
        const int need = m.Wrapped(text, w - 17, 0);
        if (need > hgt) Fault(out, h, text, "height", need, hgt);
      } else {
        if (line.cx + 17 > w) Fault(out, h, text, "width", line.cx + 17, w);
        if (line.cy > hgt) Fault(out, h, text, "height", line.cy, hgt);
      }
      return;
    }
    // A push button's raised frame takes two pixels on each side, and the text keeps one more.
    if (st & BS_MULTILINE) {
      const int need = m.Wrapped(text, w - 6, DT_CENTER);
      if (need > hgt) Fault(out, h, text, "height", need, hgt);
    } else if (line.cx + 6 > w) {
      Fault(out, h, text, "width", line.cx + 6, w);
    }
    return;
  }
  if (cls == WC_TABCONTROL) {
    Measure m(h);
    const int n = static_cast<int>(SendMessage(h, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[256] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      RECT r{};
      if (!SendMessage(h, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) ||
          !SendMessage(h, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
        continue;
      const std::string text = Shown(buf, true);
      const int need = m.Line(text).cx + 6;
      // A tab row wider than the control shows only part of itself: the tab must lie inside.
      if (need > r.right - r.left)
        Fault(out, h, text, "tab width", need, r.right - r.left);
      else if (r.right > w)
        Fault(out, h, text, "tab end", r.right, w);
    }
    return;
  }
  if (cls == WC_PROPERTYGRID) {
    const PropertyGrid* grid = property_grid(h);
    if (!grid) return;
    Measure m(h);
    // Every row, scrolled into view or not: a name ends before the column divider (a group's caption
    // before the grid's right edge).
    for (GridProperty* row : grid->VisibleRows()) {
      RECT name{};
      if (!grid->GetRowRect(row, &name, nullptr) || row->GetName().empty()) continue;
      const int need = grid->GetNameIndent(row) + m.Line(row->GetName()).cx;
      const int have = row->IsGroup() ? name.right : name.right - 1;
      if (need > have) Fault(out, h, row->GetName(), "name width", need, have);
    }
    return;
  }
  if (cls == WC_LISTVIEW && (st & LVS_TYPEMASK) == LVS_REPORT && !(st & LVS_NOCOLUMNHEADER)) {
    Measure m(h);
    for (int i = 0; i < 64; ++i) {
      char buf[256] = {};
      LVCOLUMN col{};
      col.mask = LVCF_TEXT;
      col.pszText = buf;
      col.cchTextMax = sizeof buf;
      if (!SendMessage(h, LVM_GETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col))) break;
      const int width = static_cast<int>(SendMessage(h, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
      const std::string text = buf;
      if (text.empty() || width <= 0) continue;
      // The title keeps 6 pixels on each side of the column.
      const int need = m.Line(text).cx + 12;
      if (need > width) Fault(out, h, text, "column width", need, width);
    }
  }
}

// A control shows when it and its parents up to the top have WS_VISIBLE: the top itself may be hidden,
// as a dialog is while it is made.
void Walk(HWND h, std::vector<std::string>* out) {
  Check(h, out);
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtr(c, GWL_STYLE) & WS_VISIBLE) Walk(c, out);
}

}  // namespace

std::vector<std::string> text_fit_faults(HWND top) {
  std::vector<std::string> out;
  if (IsWindow(top)) Walk(top, &out);
  return out;
}

}  // namespace ui
