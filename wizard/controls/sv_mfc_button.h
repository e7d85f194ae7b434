// CSvMFCButton: the image button of the wizard's help buttons. It keeps every setting of the
// framework's image button and draws the face content itself: the text and the image inside the frame.
#pragma once

#include "platform/fw/mfc_button.h"

class CSvMFCButton : public CMFCButton {
 protected:
  void OnDraw(CDC* dc, const CRect& rect, UINT state) override;
};
