// C_ColorFlyerBarWnd: the colour dialog's key band: the colours of the keys in the upper half, one
// numbered marker per key in the lower half; clicks add and pick keys, drags move them, right clicks
// remove them. The keys live in the dialog's C_CtrlPointMgr.
#pragma once

#include <cstdint>

#include "lumetra/ui/ctrl_point_mgr.h"
#include "lumetra/ui/time_line_common.h"

// Sent to the parent: the current key changed; the keys changed.
constexpr UINT LMT_MSG_COLOR_KEY_CURRENT = 0x0500;
constexpr UINT LMT_MSG_COLOR_KEYS_CHANGED = 0x0501;

// Shows the current key's place on a wave window.
class I_ColorKeyMarkerTarget {
 public:
  virtual void SetMarker(int pixel, int position) = 0;

 protected:
  ~I_ColorKeyMarkerTarget() = default;
};

class C_ColorFlyerBarWnd : public CWnd {
 public:
  C_ColorFlyerBarWnd(int rangeStart, int rangeEnd, I_CtrlPointMgr* keys);
  ~C_ColorFlyerBarWnd() override;

  BOOL Create(const RECT& rect, CWnd* parent);
  void ResetKeys();
  void SetKeys(const tagCtrlPoint* keys, int count);
  COLORREF GetCurrentKeyColor();
  int GetCurrentKeyMorph();
  void SetCurrentKeyColor(COLORREF colour);
  void SetCurrentKeyMorph(int flag);
  void SetAllMorph(int flag);
  void SetPositionAveraging(int flag);
  void SelectKey(int index);
  int GetCurrentKey() const { return m_nCurrentKey; }
  void SetWaveWnd(I_ColorKeyMarkerTarget* wave) { m_pWaveWnd = wave; }

  int PositionToPixel(int64_t position) const;
  int64_t PixelToPosition(int x) const;
  // The key whose marker lies within 7 pixels of x, the later one first; -1 when none.
  int HitTest(int x);

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;

  I_ColorKeyMarkerTarget* m_pWaveWnd = nullptr;
  int32_t m_nRangeStart;
  int32_t m_nRangeEnd;
  double m_dScale = 1.0;
  int32_t m_nLeftOffset = 0;
  int32_t m_nMarkerTop = 0;
  int32_t m_nCurrentKey = -1;
  int32_t m_nDragKey = -1;
  int m_bPositionAveraging = 0;
  I_CtrlPointMgr* m_pKeys;

 private:
  void Layout(const RECT& client);
  void SetCurrent(int index);
  void Respace();
  void MoveCurrentKey(int64_t position);
  void ShowMarker();
  void Repaint();
  void DrawBand(CDC* dc, const RECT& band);
  void DrawMarkers(CDC* dc, const RECT& area);

  C_LMTBackBuffer m_buffer;
};
