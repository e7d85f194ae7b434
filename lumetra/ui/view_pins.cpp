// The view's pin buttons.
#include "lumetra/ui/view_pins.h"

#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"

namespace {

// The unsigned 1 keeps the shift well defined for pin 31, the top bit of the mask.
uint32_t Bit(int n) { return 1u << n; }

}  // namespace

void C_LMTViewPins::SetPinButtonColors() {
  // The eight colours repeat along each row: pin 10 takes entry 10 % 8 = 2.
  static const COLORREF kOn[8] = {RGB(192, 192, 192), RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 255),
                                  RGB(255, 255, 0),   RGB(0, 255, 0),   RGB(255, 0, 0),   RGB(128, 128, 128)};
  for (int i = 0; i < kPinButtonCount; ++i)
    for (C_ColorButton* b : {&m_btnEditPin[i], &m_btnViewPin[i]}) {
      b->SetColors(RGB(255, 255, 255), RGB(64, 64, 64));
      b->m_crChecked = kOn[i % 8];
    }
}

// Changes only the button; callers must keep the row's mask in step.
void C_LMTViewPins::SetPinRowButton(C_ColorButton* row, int n, int pressed) { row[n].SetCheck(pressed); }

// Handles a click after the button has changed its own check state, so pressed is the new state.
// The mask is worked on as a local copy and stored once at the end.
void C_LMTViewPins::OnPinButton(UINT id, bool editRow) {
  const int first = editRow ? IDC_EDIT_PIN_FIRST : IDC_VIEW_PIN_FIRST;
  const int n = static_cast<int>(id) - first;
  if (n < 0 || n >= kPinButtonCount) return;
  C_ColorButton* row = editRow ? m_btnEditPin : m_btnViewPin;
  uint32_t mask = static_cast<uint32_t>(editRow ? m_nEditPins : m_nViewPins);
  const uint32_t bit = Bit(n);
  const bool pressed = row[n].m_nChecked > 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  // The last pin of a row cannot be released.
  auto keepOne = [&]() {
    if (mask == 0) {
      mask = bit;
      SetPinRowButton(row, n, 1);
    }
  };
  // Ctrl, with or without Shift, changes this pin alone, and so does releasing a pin without
  // either key. A plain press goes to the last branch.
  if (ctrl || (!shift && !pressed)) {
    if (pressed) {
      mask |= bit;
    } else {
      mask &= ~bit;
      keepOne();
    }
  } else if (shift && pressed) {
    // Extends from the lowest pin already set below n up to n. With only pin 2 set (0x04), a Shift
    // press on pin 5 sets pins 2 to 5, giving 0x3C. If no lower pin is set, only n is added.
    int a = n;
    for (int p = 0; p < n; ++p)
      if (mask & Bit(p)) {
        a = p;
        break;
      }
    for (int p = a; p <= n; ++p) {
      mask |= Bit(p);
      SetPinRowButton(row, p, 1);
    }
  } else if (shift) {
    // The reverse: releases from the lowest clear pin below n up to n. With pins 0, 2, 3 and 4 set
    // (0x1D), a Shift release of pin 4 clears pins 1 to 4 and leaves 0x01.
    int a = n;
    for (int p = 0; p < n; ++p)
      if (!(mask & Bit(p))) {
        a = p;
        break;
      }
    for (int p = a; p <= n; ++p) {
      mask &= ~Bit(p);
      SetPinRowButton(row, p, 0);
    }
    keepOne();
  } else {
    // A plain press selects this pin alone and releases the rest of the row.
    mask = bit;
    for (int p = 0; p < kPinButtonCount; ++p)
      if (p != n) SetPinRowButton(row, p, 0);
  }
  (editRow ? m_nEditPins : m_nViewPins) = static_cast<int32_t>(mask);
  // The pins must have the new flags before the window repaints.
  ApplyPinSelection();
  CWnd& window = editRow ? static_cast<CWnd&>(m_view.m_wndCurveEdit) : static_cast<CWnd&>(m_view.m_wndCurveView);
  if (window.m_hWnd) window.Invalidate(TRUE);
}

void C_LMTViewPins::ApplyPinSelection() {
  if (!m_view.m_pCurveAgent) return;
  const uint32_t edit = static_cast<uint32_t>(m_nEditPins), view = static_cast<uint32_t>(m_nViewPins);
  for (int i = 0; i < kPinButtonCount; ++i) {
    C_LMTPwmPinCtrlCurve* pin = m_view.m_pCurveAgent->GetPinCurve(i);
    if (!pin) continue;
    const bool shown = ((edit | view) & Bit(i)) != 0;
    // A pin shown in either row needs precompute; the setter is called only when the value
    // changes.
    if (pin->GetPresentation()->GetPrecompute() != (shown ? 1 : 0)) pin->GetPresentation()->SetPrecompute(shown ? 1 : 0);
    pin->pinSelected = (edit & Bit(i)) ? 1 : 0;
    pin->viewFlag = (view & Bit(i)) ? 1 : 0;
  }
}

// Disabled pins are released and dropped from both masks before the masks are passed on to the
// curves. The buttons' enabled state follows the mask given here.
void C_LMTViewPins::EnableOptionalPins(int32_t mask) {
  const uint32_t m = static_cast<uint32_t>(mask);
  uint32_t edit = static_cast<uint32_t>(m_nEditPins), view = static_cast<uint32_t>(m_nViewPins);
  for (int i = 0; i < kPinButtonCount; ++i) {
    const bool enabled = (m & Bit(i)) != 0;
    if (!enabled) {
      if (m_btnEditPin[i].m_nChecked > 0) SetPinRowButton(m_btnEditPin, i, 0);
      edit &= ~Bit(i);
      if (m_btnViewPin[i].m_nChecked > 0) SetPinRowButton(m_btnViewPin, i, 0);
      view &= ~Bit(i);
    }
    if (m_btnEditPin[i].m_hWnd) m_btnEditPin[i].EnableWindow(enabled ? TRUE : FALSE);
    if (m_btnViewPin[i].m_hWnd) m_btnViewPin[i].EnableWindow(enabled ? TRUE : FALSE);
  }
  // Gives an emptied row the lowest enabled pin: with mask 0x0C and only pin 0 selected, the row
  // becomes 0x04. The test for zero also guarantees that the search below ends.
  if (m != 0) {
    int lowest = 0;
    while (!(m & Bit(lowest))) ++lowest;
    if (edit == 0) {
      edit = Bit(lowest);
      SetPinRowButton(m_btnEditPin, lowest, 1);
    }
    if (view == 0) {
      view = Bit(lowest);
      SetPinRowButton(m_btnViewPin, lowest, 1);
    }
  }
  m_nEditPins = static_cast<int32_t>(edit);
  m_nViewPins = static_cast<int32_t>(view);
  ApplyPinSelection();
}
