// The simulation dialog's LED windows.
#include "lumetra/ui/simulation_wnd.h"

#include <mutex>

#include "lumetra/ui/simulation_dlg.h"
#include "lumetra/ui/time_line_common.h"
#include "platform/ui/menu.h"

namespace {

constexpr const char* kClassName = "C_SimulationWnd";

const ui::MenuTemplate kMenu308{IDR_LED_COLOR_MENU,
                                {{0, "LED Color", 0,
                                  {{ID_LED_COLOR_RED, "Red"},
                                   {ID_LED_COLOR_RED + 1, "Green"},
                                   {ID_LED_COLOR_RED + 2, "Blue"},
                                   {ID_LED_COLOR_RED + 3, "Yellow"},
                                   {ID_LED_COLOR_RED + 4, "Pink"},
                                   {ID_LED_COLOR_RED + 5, "Sky Blue"}}}}};

void RegisterMenu() {
  static std::once_flag once;
  // Each LED's constructor comes through here and a dialog holds 33 of them, so the flag lets only
  // the first pass register the template.
  std::call_once(once, [&] { ui::register_menu(AfxGetResourceHandle(), &kMenu308); });
}

}  // namespace

C_SimulationWnd::C_SimulationWnd() {
  // Same class settings as the time-line windows: double clicks, redraw on size, arrow, face colour.
  LMTRegisterTimeLineClass(kClassName);
  RegisterMenu();
  m_menu.LoadMenu(IDR_LED_COLOR_MENU);
}

C_SimulationWnd::~C_SimulationWnd() {
  // Fails harmlessly while other LED windows still use the class.
  ::UnregisterClass(kClassName, AfxGetInstanceHandle());
}

COLORREF C_SimulationWnd::GetColor() {
  // The off colour is tested first, so a disabled flyer shows grey too, whatever its mix.
  if (!m_bEnabled) return LMT_LED_OFF_COLOR;
  if (m_bFlyer) return RGB(m_nRed & 0xFF, m_nGreen & 0xFF, m_nBlue & 0xFF);
  // Only the low byte counts: a level of 255 is full brightness, while 256 wraps round to black.
  const int l = m_nLevel & 0xFF;
  switch (m_nColorMode) {
    case LMT_LED_GREEN: return RGB(0, l, 0);
    case LMT_LED_BLUE: return RGB(0, 0, l);
    case LMT_LED_YELLOW: return RGB(l, l, 0);
    case LMT_LED_PINK: return RGB(l, 0, l);
    case LMT_LED_SKY_BLUE: return RGB(0, l, l);
    case LMT_LED_RED: return RGB(l, 0, 0);
    default:
      // An unknown mode is stored back as red, so asking for the colour can change the window's
      // state.
      m_nColorMode = LMT_LED_RED;
      return RGB(l, 0, 0);
  }
}

BOOL C_SimulationWnd::OnEraseBkgnd(CDC* pDC) {
  RECT client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetColor());
  return TRUE;
}

void C_SimulationWnd::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetColor());
}

void C_SimulationWnd::SetMode(int mode) {
  m_nColorMode = mode;
  Invalidate();
  // The new mode also goes to the dialog, which may pass it on to the other pins. Under another
  // kind of parent the cast gives null and the change stays with this LED.
  if (auto* dlg = dynamic_cast<C_SimulationDlg*>(GetParent())) dlg->SetAllLedColors(m_nColorMode);
}

void C_SimulationWnd::OnLButtonDblClk(UINT, CPoint) {
  if (m_bFlyer || !m_bEnabled) return;
  // The painting rule brings a mode past the last back to red.
  SetMode(m_nColorMode + 1 >= LMT_LED_MODES ? LMT_LED_RED : m_nColorMode + 1);
}

void C_SimulationWnd::OnRButtonDown(UINT, CPoint point) {
  if (m_bFlyer || !m_bEnabled) return;
  CMenu* popup = m_menu.GetSubMenu(0);
  if (!popup) return;
  // The mouse point is in client coordinates while TrackPopupMenu takes screen ones. This window
  // owns the menu, so the choice comes back to its OnCommand.
  ClientToScreen(&point);
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL C_SimulationWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The six ids run in the order of the mode enum, so the offset is the mode: 32871 - 32868 = 3,
  // yellow.
  if (id >= ID_LED_COLOR_RED && id < ID_LED_COLOR_RED + LMT_LED_MODES) {
    SetMode(static_cast<int>(id - ID_LED_COLOR_RED));
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}
