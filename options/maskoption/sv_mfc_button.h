// CSvMFCButton: an image button (normal and hot image, tool tip) that draws its caption beside its image.
#pragma once

#include <string>

#include "platform/fw/fw.h"

class CSvMFCButton : public CButton {
 public:
  // Bitmap resource ids of the image shown normally and under the mouse.
  void SetImage(UINT nNormalBitmap, UINT nHotBitmap = 0);
  void SetTooltip(LPCSTR text);
  void EnableToolTips(BOOL enable = TRUE) { m_tooltipsOn = enable != FALSE; }
  UINT GetNormalImage() const { return m_normal; }
  UINT GetHotImage() const { return m_hot; }
  const std::string& GetTooltip() const { return m_tooltip; }
  bool AreToolTipsOn() const { return m_tooltipsOn; }

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  UINT m_normal = 0, m_hot = 0;
  std::string m_tooltip;
  bool m_tooltipsOn = false;
};
