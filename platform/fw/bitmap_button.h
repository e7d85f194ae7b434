// CBitmapButton: an owner-drawn button that shows one of four bitmaps (up, down, focused, disabled).
#pragma once

#include "platform/fw/control_wrappers.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;

  // Bitmap resources by name or number (MAKEINTRESOURCE) of the program; the first is required,
  // the others may be null. FALSE when the first does not load.
  BOOL LoadBitmaps(LPCSTR up, LPCSTR down = nullptr, LPCSTR focus = nullptr, LPCSTR disabled = nullptr);
  // The button takes the size of its up image.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
