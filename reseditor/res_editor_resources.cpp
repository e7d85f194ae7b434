// The module's resources: dialog 136 and the bitmaps of the tab buttons and list icons, drawn here.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/module/resources.h"
#include "platform/ui/dialog_resource.h"
#include "reseditor/res_editor_ids.h"
#include "reseditor/res_wnd.h"

namespace {

// Packs a pixel as 0xRRGGBB: Px(255, 128, 0) is 0xFF8000. A COLORREF from RGB has red in the low
// byte instead, so the two must not be mixed.
constexpr uint32_t Px(int r, int g, int b) { return (static_cast<uint32_t>(r) << 16) | (g << 8) | b; }

// A function-local static, built on first use, so the registrar at the end can take it during
// static initialization. Both registrations refer to this one object. The directory list and the
// three list views share one rectangle.
const ui::DialogTemplate& ResourceWindowTemplate() {
  static const ui::DialogTemplate t{
      IDD_RESOURCE_WND, "", "MS Shell Dlg", 8, 0, 0, 180, 240, WS_CHILD | DS_CONTROL, 0,
      {
          {IDC_RESOURCE_FILE_COMBO, WC_COMBOBOX, "", 0, 0, 180, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
          {IDC_TAB_DIRECTORY, WC_BUTTON, "Resource Directory", 0, 15, 180, 18, BS_PUSHBUTTON},
          {IDC_TAB_SOUND, WC_BUTTON, "Sound Resource List", 0, 33, 180, 18, BS_OWNERDRAW},
          {IDC_TAB_EQUATION, WC_BUTTON, "Equation List", 0, 51, 180, 18, BS_OWNERDRAW},
          {IDC_TAB_LCD, WC_BUTTON, "LCD Resource List", 0, 69, 180, 18, BS_OWNERDRAW},
          {IDC_DIRECTORY_LIST, WC_LISTBOX, "", 0, 90, 180, 120, LBS_NOTIFY | WS_BORDER | WS_TABSTOP},
          {IDC_EQUATION_LIST, WC_LISTVIEW, "", 0, 90, 180, 120,
           LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
          {IDC_SOUND_LIST, WC_LISTVIEW, "", 0, 90, 180, 120, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
          {IDC_LCD_LIST, WC_LISTVIEW, "", 0, 90, 180, 120, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP},
          {IDC_MEMORY_BAR, WC_STATIC, "Memory Info", 0, 215, 180, 20, 0},
      }};
  return t;
}

// Keeps the encoded bitmaps alive after registration, which receives only a pointer and a size.
std::vector<std::vector<uint8_t>>& Blobs() {
  static std::vector<std::vector<uint8_t>> blobs;
  return blobs;
}

void Register(HMODULE m, UINT id, const gdi::Surface& s) {
  // Stored first, so that the address passed on belongs to the lasting copy and not to a
  // temporary.
  Blobs().push_back(gdi::EncodeBmp(s));
  sys::RegisterResource(m, RT_BITMAP, id, Blobs().back().data(), Blobs().back().size());
}

// A vertical gradient for the tab backgrounds.
gdi::Surface Gradient(uint32_t top, uint32_t bottom) {
  gdi::Surface s(8, 34);
  for (int y = 0; y < 34; ++y) {
    // Mixes one colour channel for row y: from 250 to 212, row 11 gives 250 - 38 * 11 / 33 = 238,
    // as the division drops the fraction.
    auto mix = [&](int shift) {
      int a = (top >> shift) & 0xff, b = (bottom >> shift) & 0xff;
      return a + (b - a) * y / 33;
    };
    uint32_t p = Px(mix(16), mix(8), mix(0));
    // The bottom row is a grey line, so the gradient shows only in rows 0 to 32.
    for (int x = 0; x < 8; ++x) s.Set(x, y, y == 33 ? Px(128, 128, 128) : p);
  }
  return s;
}

// x1 and y1 are exclusive, and pixels outside the surface are skipped.
void FillRect(gdi::Surface& s, int x0, int y0, int x1, int y1, uint32_t p) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (s.Contains(x, y)) s.Set(x, y, p);
}

// The centre is relative to the tile that starts at column ox. There is no bounds check as in
// FillRect, so the disc has to fit the surface.
void Disc(gdi::Surface& s, int ox, int cx, int cy, int r, uint32_t p) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) s.Set(ox + x, y, p);
}

// Two diagonals through columns and rows 10 to 18 of the tile, one falling and one rising.
void Cross(gdi::Surface& s, int ox, uint32_t p) {
  for (int i = 10; i < 19; ++i) {
    s.Set(ox + i, i, p);
    s.Set(ox + i, 28 - i, p);
    // Doubles each stroke to the right, but not at the last step, so the cross stays within column
    // 18.
    if (i < 18) {
      s.Set(ox + i + 1, i, p);
      s.Set(ox + i + 1, 28 - i, p);
    }
  }
}

// Tab icons, 16 x 16 on the transparent colour RGB(161,185,161).
gdi::Surface TabIcon(int kind) {
  gdi::Surface s(16, 16, Px(161, 185, 161));
  switch (kind) {
    case 0:  // directory: a folder
      FillRect(s, 1, 4, 7, 6, Px(200, 160, 40));
      FillRect(s, 1, 6, 15, 14, Px(230, 190, 60));
      break;
    case 1:  // sound: a note
      FillRect(s, 9, 2, 11, 12, Px(30, 60, 160));
      FillRect(s, 11, 2, 14, 4, Px(30, 60, 160));
      Disc(s, 0, 7, 12, 3, Px(30, 60, 160));
      break;
    case 2:  // equation: a sum sign of bars
      FillRect(s, 2, 3, 14, 5, Px(140, 40, 40));
      FillRect(s, 2, 7, 14, 9, Px(140, 40, 40));
      FillRect(s, 2, 11, 14, 13, Px(140, 40, 40));
      break;
    default:  // LCD: a screen
      FillRect(s, 1, 2, 15, 13, Px(40, 40, 40));
      FillRect(s, 3, 4, 13, 11, Px(120, 200, 230));
      break;
  }
  return s;
}

// The 24 list icons of 20 x 20 on RGB(192,192,192): resources 0-3, equations 4-7, flagged 8, then
// 9-17 the same with a red frame (a marked speech resource); 18-23 are spare.
gdi::Surface ListIcons() {
  const uint32_t mask = Px(192, 192, 192);
  // One strip, 480 pixels wide; tiles the loop does not reach keep the mask colour.
  gdi::Surface s(24 * 20, 20, mask);
  for (int i = 0; i < 18; ++i) {
    // Icon 14 has base 5: an enabled, missing equation, framed in red because 14 is at least 9.
    int ox = i * 20, base = i % 9;
    bool enabled = base == 0 || base == 1 || base == 4 || base == 5;
    bool missing = base == 1 || base == 3 || base == 5 || base == 7;
    if (base < 4) {
      Disc(s, ox, 10, 10, 7, enabled ? Px(0, 160, 70) : Px(130, 130, 130));
      FillRect(s, ox + 9, 4, ox + 11, 13, Px(255, 255, 255));
    } else if (base < 8) {
      FillRect(s, ox + 3, 3, ox + 17, 17, enabled ? Px(40, 90, 200) : Px(130, 130, 130));
      FillRect(s, ox + 6, 7, ox + 14, 9, Px(255, 255, 255));
      FillRect(s, ox + 6, 11, ox + 14, 13, Px(255, 255, 255));
    } else {
      Disc(s, ox, 10, 10, 7, Px(230, 200, 0));
      FillRect(s, ox + 9, 5, ox + 11, 11, Px(0, 0, 0));
      FillRect(s, ox + 9, 13, ox + 11, 15, Px(0, 0, 0));
    }
    // Moved 5 to the left, the cross covers columns 5 to 13 of the tile, rows 10 to 18.
    if (missing) Cross(s, ox - 5, Px(220, 0, 0));
    if (i >= 9) {
      FillRect(s, ox, 0, ox + 20, 1, Px(255, 0, 0));
      FillRect(s, ox, 19, ox + 20, 20, Px(255, 0, 0));
      FillRect(s, ox, 0, ox + 1, 20, Px(255, 0, 0));
      FillRect(s, ox + 19, 0, ox + 20, 20, Px(255, 0, 0));
    }
  }
  return s;
}

}  // namespace

// Repeated calls register nothing more, and a call made while the first is still running waits for
// it to finish.
void RegisterResEditorResources() {
  static std::once_flag once;
  std::call_once(once, [&] {
    // Read at the first call, so the resource handle must be set before then.
    HMODULE m = AfxGetResourceHandle();
    ui::register_dialog(m, &ResourceWindowTemplate());
    RegisterResEditorMenus(m);
    // Room for more than the seven bitmaps below, so the outer vector does not reallocate while
    // they are added.
    Blobs().reserve(16);
    Register(m, IDB_TAB_NORMAL, Gradient(Px(250, 250, 250), Px(212, 212, 212)));
    Register(m, IDB_TAB_SELECTED, Gradient(Px(255, 248, 220), Px(250, 214, 140)));
    Register(m, IDB_TAB_DIRECTORY, TabIcon(0));
    Register(m, IDB_TAB_SOUND, TabIcon(1));
    Register(m, IDB_TAB_EQUATION, TabIcon(2));
    Register(m, IDB_TAB_LCD, TabIcon(3));
    Register(m, IDB_LIST_ICONS, ListIcons());
  });
}

namespace {

// The template is among the module's dialog resources from its load on.
const sys::ResourceEntry kDialogResources[] = {ui::dialog_resource(ResourceWindowTemplate())};
// Its constructor runs while the module loads, so the dialog template is there before
// RegisterResEditorResources is called; the bitmaps are added only by that call.
sys::ResourceRegistrar g_dialogResources(kDialogResources);

}  // namespace
