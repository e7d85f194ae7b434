// The view's Curve menu: the level, ramp, flashing, sine, triangle, spline, envelope and colour curves
// laid over the selection on the edit pins, re-editing a curve, adjusting, duplicating, and the
// curve-points file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fw/fw.h"

class CLumetraView;
class C_CtrlCurveDlgBase;
class C_LMTPwmPinCtrlCurve;
class C_LMTUnitCtrlCurve;
struct S_LMTCurveOpening;

class C_LMTViewCurves {
 public:
  explicit C_LMTViewCurves(CLumetraView& view) : m_view(view) {}
  C_LMTViewCurves(const C_LMTViewCurves&) = delete;
  C_LMTViewCurves& operator=(const C_LMTViewCurves&) = delete;

  int32_t ToShown(int64_t samples);
  int64_t FromShown(int32_t shown);
  bool CurveOpeningValues(S_LMTCurveOpening* out);
  void FillPositionBlock(C_CtrlCurveDlgBase& dialog, int32_t shownStart, int32_t shownEnd);
  void FinishCurveCommand(int changed = 1);
  int CanApplyCurve();
  void OnUpdateCurveCommand(CCmdUI* pCmdUI);
  void OnUpdateDuplicate(CCmdUI* pCmdUI);
  void OnUpdateContentCommand(CCmdUI* pCmdUI);
  void ApplyLevelCurve(int level);
  void OnLevelHigh();
  void OnLevelLow();
  void OnLevelControl();
  void OnRamp(bool up);
  void OnRampUp();
  void OnRampDown();
  void OnFlashing();
  void OnSineCurve();
  void OnTriangleCurve();
  void OnSplineCurve();
  void OnEnvelope();
  void OnAdjustCurve();
  void EditCurve(C_LMTPwmPinCtrlCurve* pinList, C_LMTUnitCtrlCurve* curve);
  void OnColorCurve(int mode);
  void EditColorCurve(C_LMTUnitCtrlCurve* curve);
  int GatherSelectedCurves(std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int* repeatMax, int64_t* curveLength,
                           int64_t* freeLength);
  void OnDuplicate();
  void DuplicateCurves(const std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int times, int64_t gap,
                       int64_t length);
  int DuplicateColorGroup(C_LMTUnitCtrlCurve* curve, int64_t start, int64_t end);
  int ReadCurvePoints(const char* path);
  int WriteCurvePoints(const char* path, int unit, double interval);
  void OnPointsToCurve();
  void OnCurveToPoints();

 private:
  // Adds a curve on every edit pin: add(pin) makes it; the number of pins that took one.
  template <class Add>
  int ForEachEditPin(Add add);

  CLumetraView& m_view;
};
