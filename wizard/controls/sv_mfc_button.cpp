// The help button's face: text and image laid out by the image position, the alignment and the margins.
#include "wizard/controls/sv_mfc_button.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gdi/bitmap_file.h"
#include "platform/module/resources.h"

namespace {

// A 16 x 16 disc with a question mark; the corner keeps the button face so a greyed drawing finds it.
std::vector<uint8_t> HelpImage(COLORREF disc) {
  // Seven rows of five cells: kMark[y][x] is the pixel at column x of row y, and a '#' becomes a
  // white pixel in the loop below.
  static const char* const kMark[7] = {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "};
  const uint32_t face = gdi::ColorToPixel(::GetSysColor(COLOR_BTNFACE));
  gdi::Surface s(16, 16, face);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The centre lies between pixels 7 and 8, so the disc is symmetric. Column 0 stays outside
      // (at row 7, 56.25 + 0.25 = 56.5 against 54.76) and column 1 is inside (42.5), so the disc
      // covers 1 to 14.
      const double dx = x - 7.5, dy = y - 7.5;
      if (dx * dx + dy * dy <= 7.4 * 7.4) s.Set(x, y, gdi::ColorToPixel(disc));
    }
  // The 5 x 7 mark lands on columns 6 to 10 and rows 4 to 10. It must come after the disc, which
  // would otherwise paint over it.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 5; ++x)
      if (kMark[y][x] == '#') s.Set(6 + x, 4 + y, gdi::ColorToPixel(RGB(255, 255, 255)));
  return gdi::EncodeBmp(s);
}

}  // namespace

void SvRegisterHelpImages(HMODULE module) {
  static std::mutex lock;
  static std::set<HMODULE> done;
  // Built once, on the first call, so the corners keep the button face colour of that moment.
  // Being static, the data handed to the registration below stays valid for later calls too.
  static const std::vector<uint8_t> normal = HelpImage(RGB(0, 84, 166)), hot = HelpImage(RGB(0, 120, 215));
  std::lock_guard<std::mutex> hold(lock);
  // The insert reports false for a module that is already in the set, so repeated calls for it
  // register nothing.
  if (!done.insert(module).second) return;
  sys::RegisterResource(module, RT_BITMAP, IDB_SV_HELP, normal.data(), normal.size());
  sys::RegisterResource(module, RT_BITMAP, IDB_SV_HELP_HOT, hot.data(), hot.size());
}

void CSvMFCButton::OnDraw(CDC* dc, const CRect& rect, UINT state) {
  HDC h = dc->m_hDC;
  char buffer[260] = {};
  ::GetWindowText(m_hWnd, buffer, sizeof buffer);
  // The buffer holds 259 characters and the terminator; a longer caption is cut.
  const int length = static_cast<int>(std::strlen(buffer));
  CRect textRect = rect;
  CRect imageRect = rect;

  const SIZE image = GetImageSize();
  // The face is split only when there is both an image and text. With just one of them, both
  // rectangles stay the whole face and that one gets all of it.
  if (image.cx != 0 && length > 0) {
    if (m_bTopImage) {
      imageRect.bottom = imageRect.top + image.cy + kVertMargin;
      textRect.top = imageRect.bottom;
      textRect.bottom -= kVertMargin;
    } else if (m_bRightImage) {
      // The image strip comes out exactly as wide as the image. For a face from 0 to 100, a 16
      // pixel image and a margin of 10, the text ends at 79 and the image takes 79 to 95.
      textRect.right -= image.cx + kImageHorzMargin / 2;
      imageRect.left = textRect.right;
      imageRect.right -= kImageHorzMargin / 2;
    } else {
      textRect.left += image.cx + kImageHorzMargin / 2;
      imageRect.left += kImageHorzMargin / 2;
      imageRect.right = textRect.left;
    }
  }
  if (image.cx != 0) {
    // The image rectangle shrinks to the image, centred; never by a negative amount vertically.
    const int dx = (imageRect.Width() - image.cx) / 2;
    const int dy = std::max(0, (imageRect.Height() - image.cy) / 2);
    imageRect.left += dx;
    imageRect.top += dy;
    imageRect.right = imageRect.left + image.cx;
    imageRect.bottom = imageRect.top + image.cy;
  } else {
    // An empty rectangle is the sign for the image part below to draw nothing.
    imageRect.SetRectEmpty();
  }

  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!font) return;  // nothing to write with
  HGDIOBJ oldFont = ::SelectObject(h, font);
  ::SetBkMode(h, TRANSPARENT);

  // A colour of -1 means none was set: the regular one then falls back to the system's button
  // text, and the hover one leaves the regular colour in place.
  COLORREF color = m_clrRegular == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNTEXT) : m_clrRegular;
  if (m_bHighlighted && m_clrHover != static_cast<COLORREF>(-1)) color = m_clrHover;

  UINT format = DT_END_ELLIPSIS;
  const bool oneLine = std::strchr(buffer, '\n') == nullptr;
  // DT_VCENTER works only together with DT_SINGLELINE, so text with a line break is drawn from the
  // top and gets a small vertical inset instead.
  if (oneLine)
    format |= DT_SINGLELINE | DT_VCENTER;
  else
    textRect.DeflateRect(0, kVertMargin / 2);
  switch (m_nAlignStyle) {
    case ALIGN_LEFT:
      format |= DT_LEFT;
      textRect.left += kImageHorzMargin / 2;
      break;
    case ALIGN_RIGHT:
      format |= DT_RIGHT;
      textRect.right -= kImageHorzMargin / 2;
      break;
    default:
      format |= DT_CENTER;
      break;
  }
  if (GetExStyle() & WS_EX_LAYOUTRTL) format |= DT_RTLREADING;

  const bool disabled = (state & ODS_DISABLED) != 0;
  // The light copy, one pixel right and down, has to be drawn before the grey text so that the
  // grey lies on top and the caption looks engraved.
  if (disabled && m_bGrayDisabled) {
    ::SetTextColor(h, ::GetSysColor(COLOR_3DHILIGHT));
    RECT shadow = textRect;
    ::OffsetRect(&shadow, 1, 1);
    ::DrawText(h, buffer, length, &shadow, format);
    color = ::GetSysColor(COLOR_GRAYTEXT);
  }

  // The tooltip request is served here because measuring needs the font selected into the device
  // context. A single line wider than its rectangle gets the full caption as tooltip; other text
  // clears it. The flag is reset, so this runs once per request.
  if (m_bDelayFullTextTooltipSet) {
    SIZE extent{};
    ::GetTextExtentPoint32(h, buffer, length, &extent);
    SetTooltip(oneLine && extent.cx > textRect.Width() ? buffer : nullptr);
    m_bDelayFullTextTooltipSet = FALSE;
  }

  ::SetTextColor(h, color);
  RECT r = textRect;
  ::DrawText(h, buffer, length, &r, format);
  ::SelectObject(h, oldFont);

  if (imageRect.IsRectEmpty()) return;
  // A standard image takes precedence over the bitmaps.
  if (m_nStdImageId >= 0) {
    const int id = disabled && m_bGrayDisabled && m_nStdImageDisabledId >= 0 ? m_nStdImageDisabledId : m_nStdImageId;
    DrawStdImage(h, id, imageRect, disabled ? 1 : m_StdImageState);
    return;
  }
  const CMFCToolBarImages& checked = disabled && !m_ImageCheckedDisabled.IsEmpty() ? m_ImageCheckedDisabled
                                     : m_bHighlighted && !m_ImageCheckedHot.IsEmpty() ? m_ImageCheckedHot
                                                                                       : m_ImageChecked;
  const CMFCToolBarImages& plain = disabled && !m_ImageDisabled.IsEmpty() ? m_ImageDisabled
                                   : m_bHighlighted && !m_ImageHot.IsEmpty() ? m_ImageHot
                                                                             : m_Image;
  // A checked button without a usable checked image falls back to the plain one; with neither, no
  // image is drawn.
  const CMFCToolBarImages* shown = m_bChecked && !checked.IsEmpty() ? &checked : (!plain.IsEmpty() ? &plain : nullptr);
  if (!shown) return;
  const bool greyed = disabled && m_ImageDisabled.IsEmpty();
  shown->Draw(h, imageRect.left, imageRect.top, greyed);
}
