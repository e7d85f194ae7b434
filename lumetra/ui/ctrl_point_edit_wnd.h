// The control-point edit windows of the spline, triangle, envelope and gamma dialogs:
// C_SplineCtrlEditWnd edits any number of points of a spline or straight-line curve,
// C_TriangleCtrlEditWnd the three points of a triangle. Both draw the curve through a presentation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "platform/fw/fw.h"

class C_LMTWaveformPresentationData;
class C_WavData;

// The drawing area runs this many pixels inside the editor's client area on the left and the right, so a
// point's 6-pixel square at either end of the range stays whole inside the frame.
constexpr int kLMTPointPlotInset = 5;

class I_SplineCtrlEditWndEvent {
 public:
  virtual void OnEditPosition(int position, int level) = 0;
  virtual void OnEditLeave() = 0;

 protected:
  virtual ~I_SplineCtrlEditWndEvent() = default;
};

// What both windows share: geometry, the mouse mapping, the hit test, the curve buffer and the paint.
class C_CtrlPointEditWndBase : public CWnd {
 public:
  ~C_CtrlPointEditWndBase() override;

  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnPaint() override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;

  // The drawing frame of a client size: baseline, level height and scales.
  struct S_Frame {
    int y0 = 0, h = 0;
    double sx = 0, sy = 0;
  };
  S_Frame GetFrame(int width, int height) const;
  // Maps a client point to a sample position and level; false when the editing area is too small.
  bool MapPoint(POINT p, int* position, int* level) const;
  // The index of the point under the client point, or -1.
  int HitTest(POINT p) const;
  int GetDraggedPoint() const { return m_nDragged; }

 protected:
  C_CtrlPointEditWndBase(const char* className, int rangeStart, int rangeEnd, int displayMax);
  // The curve shown and edited (both windows keep a curve with a control-point list).
  virtual C_LMTSplineCtrlCurve* ShownCurve() const = 0;
  // Makes the curve buffer for the range and binds it to the presentation; false without memory.
  bool PrepareBuffer();
  // Moves the dragged point to the mapped position and level (by the window's own rules).
  virtual void DragTo(int position, int level) = 0;
  // The mapped position as a drag of an inner point shows it: never on the range's ends.
  int InnerPosition(int position) const;
  void BeginDrag(int index, POINT p);
  void DragMove(POINT p);

  const char* m_pszClassName;
  int m_nRangeStart;
  int m_nRangeEnd;
  int m_nDragged = -1;
  int m_nDisplayMax;
  std::unique_ptr<C_LMTWaveformPresentationData> m_presentation;
  C_WavData* m_pBuffer = nullptr;
  std::vector<tagLMTCurveCtrlPoint> m_exported;
};

class C_SplineCtrlEditWnd : public C_CtrlPointEditWndBase {
 public:
  C_SplineCtrlEditWnd(int rangeStart, int rangeEnd, int splineMode, I_SplineCtrlEditWndEvent* sink, int displayMax);
  ~C_SplineCtrlEditWnd() override;

  int ResetCurve(uint8_t firstLevel, uint8_t lastLevel);
  void SetSplineMode(int flag);
  void SetDisplayMax(int value);
  // The points in order (the window keeps the array until the next call), or null with 0.
  const tagLMTCurveCtrlPoint* GetCtrlPoints(int* count);
  void SetCtrlPoints(int count, const tagLMTCurveCtrlPoint* points);
  void AssignCtrlPoints(const std::vector<tagLMTCurveCtrlPoint>& list);
  void RemoveInnerPoints();
  int GetSplineMode() const { return m_bSplineMode; }
  int GetPointCount() const { return m_pSpline ? m_pSpline->GetCount() : 0; }

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;

 protected:
  C_LMTSplineCtrlCurve* ShownCurve() const override;
  void DragTo(int position, int level) override;

 private:
  int m_bSplineMode;
  I_SplineCtrlEditWndEvent* m_pSink;
  std::unique_ptr<C_LMTSplineCtrlCurve> m_pSpline;
  std::unique_ptr<C_LMTPolylineCtrlCurve> m_pPolyline;
};

class C_TriangleCtrlEditWnd : public C_CtrlPointEditWndBase {
 public:
  C_TriangleCtrlEditWnd(int rangeStart, int rangeEnd, int peakPosition, uint8_t baseLevel, uint8_t peakLevel,
                        uint16_t displayMax);
  ~C_TriangleCtrlEditWnd() override;

  int InitTriangle();
  const tagLMTCurveCtrlPoint* GetTrianglePoints(int* count);

  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;

 protected:
  C_LMTSplineCtrlCurve* ShownCurve() const override { return m_pCurve.get(); }
  void DragTo(int position, int level) override;

 private:
  int m_nPeakPosition;
  uint8_t m_nBaseLevel;
  uint8_t m_nPeakLevel;
  std::unique_ptr<C_LMTPolylineCtrlCurve> m_pCurve;
};
