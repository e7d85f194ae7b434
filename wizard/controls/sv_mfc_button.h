// CSvMFCButton: the image button of the wizard's help buttons. It keeps every setting of the
// framework's image button and draws the face content itself: the text and the image inside the frame.
#pragma once

#include "platform/fw/mfc_button.h"

// The pages' help images: bitmap 3005 (a question mark on a blue disc) and 3006 (its look under the
// mouse), registered once for the module.
constexpr UINT IDB_SV_HELP = 3005;
constexpr UINT IDB_SV_HELP_HOT = 3006;
void SvRegisterHelpImages(HMODULE module);

class CSvMFCButton : public CMFCButton {
 protected:
  void OnDraw(CDC* dc, const CRect& rect, UINT state) override;
};
