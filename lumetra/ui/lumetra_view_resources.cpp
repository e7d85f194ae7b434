// Form 101 as a table, and the view's bitmaps drawn at start-up as small rasters.
#include "lumetra/ui/lumetra_view_resources.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "lumetra/emulation/fw_lib_setting_dlgs.h"
#include "lumetra/ui/color_flyer_dlg.h"
#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/emulation_dlg.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/simulation_dlg.h"
#include "lumetra/ui/time_line_common.h"
#include "platform/fw/fw.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/module/resources.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/trackbar.h"

namespace {

// Builds the form view's dialog template from rows of literals and draws its letter and
// player-button images in memory. MakeForm runs once, behind LMTViewFormTemplate, and the same
// template then serves both the dialog registration and the sizing of the letter images. Each
// image is painted on a surface, encoded as a BMP and put in Blobs, whose bytes are what the
// resource tables are given. LMTRegisterViewResources does this once per process.
// LMTRegisterWindowResources adds the window classes and the other dialogs, so it has to run
// before a window is made from one of these templates.
constexpr DWORD kSelectionEdit = ES_READONLY | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Indexed by the zero-based pin number, so pin 0 shows "01"; both button rows share the table.
const char* const kPinCaptions[kPinButtonCount] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                                                 "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                                 "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};

ui::DialogTemplate MakeForm() {
  ui::DialogTemplate t;
  t.id = IDD_LUMETRA_FORM;
  t.caption = "";
  t.font = "Tahoma";
  t.point_size = 9;
  t.cx = 478;
  t.cy = 295;
  t.style = WS_CHILD;
  // Positions and sizes are in dialog units, which scale with the template's font, so a change of
  // font or point size resizes the whole form.
  auto add = [&t](int id, const char* kind, const char* text, short x, short y, short cx, short cy, DWORD style = 0) {
    t.items.push_back(ui::DialogItem{id, kind, text, x, y, cx, cy, style});
  };
  // WS_GROUP stands on the first radio button only: that makes the two one group, in which
  // checking one clears the other.
  add(IDC_UNIT_SAMPLE, WC_BUTTON, "Sample", 2, 2, 38, 12, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
  add(IDC_UNIT_TIME, WC_BUTTON, "Time[ms]", 2, 15, 38, 12, BS_AUTORADIOBUTTON);
  add(IDC_USER_EVENT_WND, "C_UserEventWnd", "UserEvent View", 38, 2, 422, 25);
  add(IDC_WAVE_RULER, "C_RulerBaseWnd", "VRuler 1", 2, 27, 40, 70);
  add(IDC_EDIT_RULER, "C_RulerBaseWnd", "VRuler 2", 2, 97, 40, 45);
  add(IDC_VIEW_RULER, "C_RulerBaseWnd", "VRuler 3", 2, 142, 40, 45);
  add(IDC_WAVE_FORM_WND, "C_WaveFormWnd", "WaveForm View", 38, 27, 422, 69);
  // Starts one unit further left than its neighbours but is one unit wider, so it too ends at 460,
  // where the letter column begins.
  add(IDC_CURVE_EDIT_WND, "C_CtrlCurveEditWnd", "Curve Edit", 37, 97, 423, 45);
  add(IDC_CURVE_VIEW_WND, "C_CtrlCurveViewWnd", "Curve View", 38, 142, 422, 45);
  add(IDC_WAVE_LETTER, WC_STATIC, "W", 460, 27, 11, 70, SS_CENTER);
  add(IDC_EDIT_LETTER, WC_STATIC, "E", 460, 97, 11, 45, SS_CENTER);
  add(IDC_VIEW_LETTER, WC_STATIC, "V", 460, 142, 11, 45, SS_CENTER);
  add(IDC_TIME_SCROLL, WC_SCROLLBAR, "", 37, 184, 420, 11, SBS_HORZ);
  add(IDC_EDIT_GROUP, WC_BUTTON, "I/O Edit", 2, 196, 140, 92, BS_GROUPBOX);
  add(IDC_EDIT_ENABLE_SETTING, WC_BUTTON, "Enable Setting...", 8, 210, 64, 12, WS_TABSTOP);
  add(IDC_VIEW_GROUP, WC_BUTTON, "I/O View", 146, 196, 140, 92, BS_GROUPBOX);
  add(IDC_VIEW_ENABLE_SETTING, WC_BUTTON, "Enable Setting...", 152, 210, 64, 12, WS_TABSTOP);
  // Rows are 13 units apart except between the second and third, which are 18 apart and so split
  // the 32 pins into two blocks of 16. Pin index 10 goes to column 2, row 1: x = 8 + 16 * 2 = 40,
  // y = 240, caption "11".
  const short rows[4] = {227, 240, 258, 271};
  for (int n = 0; n < kPinButtonCount; ++n)
    add(IDC_EDIT_PIN_FIRST + n, WC_BUTTON, kPinCaptions[n], static_cast<short>(8 + 16 * (n % 8)), rows[n / 8], 16, 12,
        BS_OWNERDRAW | WS_TABSTOP);
  // The same grid moved right by 144 units, the distance between the two group boxes (146 - 2).
  for (int n = 0; n < kPinButtonCount; ++n)
    add(IDC_VIEW_PIN_FIRST + n, WC_BUTTON, kPinCaptions[n], static_cast<short>(152 + 16 * (n % 8)), rows[n / 8], 16,
        12, BS_OWNERDRAW | WS_TABSTOP);
  add(IDC_PLAYER_GROUP, WC_BUTTON, "Player", 288, 196, 170, 40, BS_GROUPBOX);
  // The captions are empty because the owner-drawn faces carry a symbol instead of text.
  add(IDC_PLAY, WC_BUTTON, "", 292, 220, 15, 12, BS_OWNERDRAW | WS_TABSTOP);
  add(IDC_PAUSE, WC_BUTTON, "", 307, 220, 15, 12, BS_OWNERDRAW | WS_TABSTOP);
  add(IDC_STOP, WC_BUTTON, "", 322, 220, 15, 12, BS_OWNERDRAW | WS_TABSTOP);
  add(IDC_PLAY_SLIDER, TRACKBAR_CLASS, "Slider2", 293, 206, 161, 10, WS_TABSTOP);
  add(IDC_WITH_SILENCE, WC_BUTTON, "With Silence Region", 343, 222, 107, 9, BS_AUTOCHECKBOX | WS_TABSTOP);
  add(IDC_SELECTION_GROUP, WC_BUTTON, "Selection Information", 288, 237, 170, 51, BS_GROUPBOX);
  add(IDC_LABEL_START, WC_STATIC, "Start", 336, 247, 38, 12, SS_CENTER);
  add(IDC_LABEL_END, WC_STATIC, "End", 376, 247, 38, 12, SS_CENTER);
  add(IDC_LABEL_LENGTH, WC_STATIC, "Length", 416, 247, 38, 12, SS_CENTER);
  add(IDC_LABEL_SAMPLE, WC_STATIC, "Sample", 293, 260, 42, 12, SS_CENTER);
  add(IDC_LABEL_TIME, WC_STATIC, "Time[ms]", 293, 273, 42, 12, SS_CENTER);
  // Six read-only fields in a grid: columns at 336, 376 and 416 for start, end and length, samples
  // in the upper row and milliseconds in the lower. They line up with the labels above and to the
  // left, so move both together.
  add(IDC_SEL_START_SAMPLE, WC_EDIT, "", 336, 260, 38, 12, kSelectionEdit);
  add(IDC_SEL_END_SAMPLE, WC_EDIT, "", 376, 260, 38, 12, kSelectionEdit);
  add(IDC_SEL_LENGTH_SAMPLE, WC_EDIT, "", 416, 260, 38, 12, kSelectionEdit);
  add(IDC_SEL_START_MS, WC_EDIT, "", 336, 273, 38, 12, kSelectionEdit);
  add(IDC_SEL_END_MS, WC_EDIT, "", 376, 273, 38, 12, kSelectionEdit);
  add(IDC_SEL_LENGTH_MS, WC_EDIT, "", 416, 273, 38, 12, kSelectionEdit);
  return t;
}

// ---- bitmaps ----------------------------------------------------------------------------------
constexpr uint32_t kFace = 0xD4D0C8, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x404040, kInk = 0x000000,
                   kGreyInk = 0xA0A0A0, kLetterBack = 0xD4D0C8, kLetterInk = 0x303030;

// A letter in a bold sans, centred on a raster of its form static's size: the image window stretches the
// raster onto the letter window, which keeps about that size, so the letter shows at its own proportions.
gdi::Surface Letter(char letter, const RECT& place) {
  const RECT px = ui::dialog_units_to_pixels(place, LMTViewFormTemplate());
  // At least 8 by 8 pixels, so an empty or reversed rectangle still gives a usable surface.
  const int w = std::max<int>(px.right - px.left, 8), h = std::max<int>(px.bottom - px.top, 8);
  gdi::Surface s(w, h, kLetterBack);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // One plane of 32 bits makes each pixel one uint32_t with no row padding, the layout the bits
  // are later copied into.
  HBITMAP bitmap = ::CreateBitmap(w, h, 1, 32, nullptr);
  // Without a device context or bitmap the caller still gets a plain background image; whichever
  // of the two was made is freed first.
  if (!dc || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (dc) ::DeleteDC(dc);
    return s;
  }
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  HBRUSH back = ::CreateSolidBrush(gdi::PixelToColor(kLetterBack));
  ::FillRect(dc, &all, back);
  ::DeleteObject(back);
  // The largest height whose letter leaves two pixels free on each side.
  HFONT font = nullptr;
  // A negative height asks for the character height instead of the cell height. With w = 18 a
  // letter 14 pixels wide is taken and one 15 wide is dropped for the next smaller font.
  for (int height = 20; height >= 8 && !font; --height) {
    HFONT f = ::CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = ::SelectObject(dc, f);
    SIZE size{};
    ::GetTextExtentPoint32(dc, &letter, 1, &size);
    ::SelectObject(dc, old);
    // Height 8 is taken whatever its width, so the loop ends with a font even on a very narrow
    // raster. A rejected font is already out of the device context here and can be deleted.
    if (size.cx <= w - 4 || height == 8)
      font = f;
    else
      ::DeleteObject(f);
  }
  // The old objects go back into the device context before the font and bitmap are deleted,
  // because GDI objects must not be deleted while selected.
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, gdi::PixelToColor(kLetterInk));
  ::DrawText(dc, &letter, 1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::GetBitmapBits(bitmap, static_cast<LONG>(s.Pixels().size() * sizeof(uint32_t)), s.Pixels().data());
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return s;
}

enum class Symbol { Play, Pause, Stop };
// The same order as the four names CBitmapButton::LoadBitmaps takes: up, down, focused, disabled.
enum class Look { Up, Down, Focus, Disabled };

// A 22 x 18 push face with the symbol: raised, sunken, raised with a dotted focus frame, or greyed.
gdi::Surface PlayerImage(Symbol symbol, Look look) {
  constexpr int W = 22, H = 18;
  gdi::Surface s(W, H, kFace);
  const bool down = look == Look::Down;
  // Light from the top left makes the face look raised; Down swaps the two colours and it looks
  // sunken.
  for (int x = 0; x < W; ++x) {
    s.Set(x, 0, down ? kDark : kLight);
    s.Set(x, H - 1, down ? kLight : kDark);
  }
  // Runs after the rows and so decides the corners: on a raised face the bottom-left pixel ends
  // light and the top-right one dark.
  for (int y = 0; y < H; ++y) {
    s.Set(0, y, down ? kDark : kLight);
    s.Set(W - 1, y, down ? kLight : kDark);
  }
  // A second, softer shadow just inside the edge. When pressed it is drawn in the face colour and
  // disappears.
  for (int x = 1; x < W - 1; ++x) s.Set(x, H - 2, down ? kFace : kShadow);
  for (int y = 1; y < H - 1; ++y) s.Set(W - 2, y, down ? kFace : kShadow);
  if (look == Look::Focus) {
    // A step of two leaves a gap after each dot: x = 3, 5, ... 17 on a face 22 wide.
    for (int x = 3; x < W - 3; x += 2) {
      s.Set(x, 3, kInk);
      s.Set(x, H - 4, kInk);
    }
    for (int y = 3; y < H - 3; y += 2) {
      s.Set(3, y, kInk);
      s.Set(W - 4, y, kInk);
    }
  }
  const uint32_t ink = look == Look::Disabled ? kGreyInk : kInk;
  // A pressed symbol moves one pixel right and down with the face, so its centre goes from (11, 9)
  // to (12, 10).
  const int ox = down ? 1 : 0, oy = down ? 1 : 0;
  const int cx = W / 2 + ox, cy = H / 2 + oy;
  switch (symbol) {
    case Symbol::Play:
      // A triangle pointing right, built of columns that lose a pixel at each end: with the centre
      // at (11, 9), column 8 covers rows 4 to 14 and column 13 only row 9.
      for (int i = 0; i <= 5; ++i)
        for (int y = cy - 5 + i; y <= cy + 5 - i; ++y) s.Set(cx - 3 + i, y, ink);
      break;
    case Symbol::Pause:
      // Two bars three pixels wide with a gap of two: columns 7 to 9 and 12 to 14 for a centre at
      // 11.
      for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x : {cx - 4, cx - 3, cx - 2, cx + 1, cx + 2, cx + 3}) s.Set(x, y, ink);
      break;
    case Symbol::Stop:
      for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x) s.Set(x, y, ink);
      break;
  }
  return s;
}

// The images outlive every lookup: they are kept for the life of the process.
std::vector<std::vector<uint8_t>>& Blobs() {
  // Made with new and never deleted, so no static destructor frees the image bytes at exit.
  static auto* blobs = new std::vector<std::vector<uint8_t>>;
  return *blobs;
}

// The reference holds until the outer vector grows past its capacity. The bytes behind data() stay
// where they are even then, since growing moves the inner vectors without copying them.
const std::vector<uint8_t>& Keep(const gdi::Surface& s) {
  Blobs().push_back(gdi::EncodeBmp(s));
  return Blobs().back();
}

}  // namespace

const ui::DialogTemplate& LMTViewFormTemplate() {
  // Built at the first call and never changed, so the address handed to register_dialog stays
  // good.
  static const ui::DialogTemplate form = MakeForm();
  return form;
}

void LMTRegisterViewResources() {
  static std::once_flag once;
  std::call_once(once, [&] {
    HMODULE m = AfxGetResourceHandle();
    ui::register_dialog(m, &LMTViewFormTemplate());
    // Room for more than the 15 images stored below (3 letters and 12 button faces), so no
    // reference from Keep goes stale.
    Blobs().reserve(32);
    // Counts through "WEV", the control ids and the bitmap ids together; both id ranges must stay
    // consecutive and in that order.
    for (unsigned i = 0; i < 3; ++i) {
      const ui::DialogItem* item = nullptr;
      for (const ui::DialogItem& d : LMTViewFormTemplate().items)
        if (d.id == static_cast<int>(IDC_WAVE_LETTER + i)) item = &d;
      // The fallback size is used if the template no longer has the letter's static.
      const RECT place = item ? RECT{item->x, item->y, item->x + item->cx, item->y + item->cy} : RECT{0, 0, 11, 45};
      const std::vector<uint8_t>& b = Keep(Letter("WEV"[i], place));
      sys::RegisterResource(m, RT_BITMAP, IDB_LETTER_W + i, b.data(), b.size());
    }
    const struct {
      const char* name;
      Symbol symbol;
    } players[] = {{"PLAY", Symbol::Play}, {"PAUSE", Symbol::Pause}, {"STOP", Symbol::Stop}};
    const struct {
      const char* suffix;
      Look look;
    } looks[] = {{"U", Look::Up}, {"D", Look::Down}, {"F", Look::Focus}, {"X", Look::Disabled}};
    // Joins name and suffix into "PLAYU", "PLAYD" and so on, the names C_SimulationDlg loads its
    // buttons by; a change here must be made there too.
    for (const auto& p : players)
      for (const auto& l : looks) {
        const std::vector<uint8_t>& b = Keep(PlayerImage(p.symbol, l.look));
        gdi::RegisterNamedBitmap(m, (std::string(p.name) + l.suffix).c_str(), b.data(), b.size());
      }
  });
}

void LMTRegisterWindowResources() {
  // The window classes the templates name, as their windows register them: a template makes its
  // windows whether or not a C++ object of theirs was made first.
  for (const char* cls : {"C_WaveFormWnd", "C_UserEventWnd", "C_RulerBaseWnd", "C_CtrlCurveEditWnd",
                          "C_CtrlCurveViewWnd", "C_SplineCtrlEditWnd", "C_TriangleCtrlEditWnd", "C_SimulationWnd"})
    LMTRegisterTimeLineClass(cls);
  // The simulation dialog's registration asks for these resources again; the once flag turns that
  // second call into nothing.
  LMTRegisterViewResources();
  LMTRegisterCurveDlgResources();
  LMTRegisterColorDlgResources();
  LMTRegisterSimulationDlg();
  LMTRegisterEmulationDlg();
  FWLibRegisterDialogs();
}
