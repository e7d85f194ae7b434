// CMFCButton: the owner-drawn push button of the framework's feature pack: image sets for the normal,
// hot, disabled and checked looks, text colours, image placement, alignment and a tool tip. It draws
// its background, border and focus and then its content through OnDraw, which derived buttons replace.
#pragma once

#include "platform/fw/common_ctrls.h"
#include "platform/fw/control_wrappers.h"
#include "platform/gdi/gdi_classes.h"

// One image of a button look: a bitmap (owned) and its size.
class CMFCToolBarImages {
 public:
  CMFCToolBarImages() = default;
  ~CMFCToolBarImages() { Clear(); }
  CMFCToolBarImages(const CMFCToolBarImages&) = delete;
  CMFCToolBarImages& operator=(const CMFCToolBarImages&) = delete;

  // Takes the bitmap (null clears); the set owns it when autoDestroy is set.
  void SetImage(HBITMAP bitmap, bool autoDestroy = true);
  void Clear();
  bool IsEmpty() const { return m_bitmap == nullptr; }
  HBITMAP GetImage() const { return m_bitmap; }
  SIZE GetImageSize() const { return m_size; }
  // Draws the image with its top-left corner at (x, y); greyed draws every pixel that is not the
  // bitmap's top-left (background) colour in the system's grey-text colour.
  void Draw(HDC dc, int x, int y, bool greyed) const;

 private:
  HBITMAP m_bitmap = nullptr;
  bool m_owned = false;
  SIZE m_size{0, 0};
};

// The standard menu images a button can show instead of its own (drawn as small glyphs).
enum CMenuImagesId { kMenuImageArrowDown = 0, kMenuImageArrowRight = 1, kMenuImageCheck = 2 };

class CMFCButton : public CButton {
  DECLARE_DYNAMIC(CMFCButton)
 public:
  enum AlignStyle { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };
  // 3D: a raised frame always; flat: a frame only under the mouse or pushed; semi-flat: a thin frame;
  // no borders: never a frame.
  enum FlatStyle { BUTTONSTYLE_3D = 0, BUTTONSTYLE_FLAT = 1, BUTTONSTYLE_SEMIFLAT = 2, BUTTONSTYLE_NOBORDERS = 3 };
  static constexpr int kImageHorzMargin = 10;
  static constexpr int kVertMargin = 5;

  CMFCButton() = default;
  ~CMFCButton() override;

  void SetImage(HBITMAP normal, BOOL autoDestroy = TRUE, HBITMAP hot = nullptr, HBITMAP disabled = nullptr);
  // Bitmap resources of the module's resource handle; 0 leaves a look without its image.
  void SetImage(UINT normalId, UINT hotId = 0, UINT disabledId = 0);
  void SetCheckedImage(HBITMAP checked, BOOL autoDestroy = TRUE, HBITMAP hot = nullptr, HBITMAP disabled = nullptr);
  // (COLORREF)-1 is the default colour.
  void SetTextColor(COLORREF color);
  void SetTooltip(LPCSTR text);
  CString GetTooltip() const { return m_tooltip; }
  // The tool tip follows the text: shown whole when the text does not fit (set on the next drawing).
  void EnableFullTextTooltip(BOOL on = TRUE);
  SIZE GetImageSize() const;
  BOOL IsHighlighted() const { return m_bHighlighted; }
  BOOL IsChecked() const { return m_bChecked; }
  void SetChecked(BOOL checked);
  void SetHighlighted(BOOL on);  // what the mouse does; also for scripts of the looks

  BOOL m_bRightImage = FALSE;
  BOOL m_bTopImage = FALSE;
  BOOL m_bGrayDisabled = TRUE;
  BOOL m_bDrawFocus = TRUE;
  AlignStyle m_nAlignStyle = ALIGN_CENTER;
  FlatStyle m_nFlatStyle = BUTTONSTYLE_3D;

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  virtual void OnFillBackground(CDC* dc, const CRect& client);
  virtual void OnDrawBorder(CDC* dc, CRect& client, UINT state);
  virtual void OnDrawFocusRect(CDC* dc, const CRect& client);
  // The content (text and image) inside the border.
  virtual void OnDraw(CDC* dc, const CRect& rect, UINT state);
  // Draws a standard menu image into the rectangle.
  static void DrawStdImage(HDC dc, int id, const RECT& rect, int state);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  COLORREF m_clrRegular = static_cast<COLORREF>(-1);
  COLORREF m_clrHover = static_cast<COLORREF>(-1);
  BOOL m_bHighlighted = FALSE;
  BOOL m_bChecked = FALSE;
  BOOL m_bFullTextTooltip = FALSE;
  BOOL m_bDelayFullTextTooltipSet = FALSE;
  int m_nStdImageId = -1;
  int m_nStdImageDisabledId = -1;
  int m_StdImageState = 0;
  CMFCToolBarImages m_Image, m_ImageHot, m_ImageDisabled;
  CMFCToolBarImages m_ImageChecked, m_ImageCheckedHot, m_ImageCheckedDisabled;
  CString m_tooltip;
  CToolTipCtrl m_toolTipCtrl;

 private:
  void ApplyTooltip();
};
