// The view's pin buttons: the I/O Edit and I/O View rows, the edit, view and enabled masks, the Ctrl
// and Shift click rules, the colours, and how the masks reach the curve agent's pins.
#pragma once

#include <cstdint>

#include "lumetra/ui/color_button.h"

class CLumetraView;
namespace lmtui {
struct ViewInside;
}

class C_LMTViewPins {
 public:
  explicit C_LMTViewPins(CLumetraView& view) : m_view(view) {}
  C_LMTViewPins(const C_LMTViewPins&) = delete;
  C_LMTViewPins& operator=(const C_LMTViewPins&) = delete;

  int32_t EditPins() const { return m_nEditPins; }
  int32_t EnabledPins() const { return m_nEnabledPins; }
  void SetEnabledPins(int32_t mask) { m_nEnabledPins = mask; }

  void SetPinButtonColors();
  void OnPinButton(UINT id, bool editRow);
  void ApplyPinSelection();
  void EnableOptionalPins(int32_t mask);

 private:
  // The view exchanges and first presses the buttons with its other controls.
  friend class CLumetraView;
  friend struct lmtui::ViewInside;

  void SetPinRowButton(C_ColorButton* row, int n, int pressed);

  CLumetraView& m_view;
  C_ColorButton m_btnEditPin[32];
  C_ColorButton m_btnViewPin[32];
  int32_t m_nEnabledPins = -1;
  int32_t m_nEditPins = 1;
  int32_t m_nViewPins = 1;
};
