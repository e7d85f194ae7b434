// The view's Curve commands: the generator dialogs' opening values and the curves laid on every edit
// pin, re-editing a curve by its kind, Duplicate, and the curve-points file import and export.
#include "lumetra/ui/view_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "lumetra/app/lumetra_doc.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_group_unit_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_util.h"
#include "lumetra/ui/color_flyer_dlg.h"
#include "lumetra/ui/ctrl_point_curve_dlgs.h"
#include "lumetra/ui/curve_generator_dlgs.h"
#include "lumetra/ui/curve_points_file.h"
#include "lumetra/ui/curve_to_points_dlg.h"
#include "lumetra/ui/duplicate_curve_dlg.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "platform/fs/fs.h"

namespace {

// Turns menu commands into control curves on the output pins and changes those already there. A
// new curve starts from the current selection: CurveOpeningValues turns it into opening positions
// and levels, a modal dialog may adjust them, and the curve agent then adds the result pin by pin.
// Dialogs show positions in the view's time unit while curves are kept in samples, so ToShown and
// FromShown sit on that border. Laying, editing and duplicating end in FinishCurveCommand, which
// repaints, records the undo step and marks the document. Re-editing reads a curve's parameters
// into the same dialog that made it and writes them back after OK.
constexpr const char* kPointsFilter = "Curve points file(*.csv, *.txt)|*.csv;*.txt||";

// The fraction of a stored frequency in hundredths, whatever number of decimal places it was kept with.
uint32_t Hundredths(uint32_t fraction, int digits) {
  // With fewer than two decimal digits the fraction is scaled up, with more it is cut down without
  // rounding. So 5 with 1 digit (.5) becomes 50, and 129 with 3 digits (.129) becomes 12.
  if (digits < 2)
    for (int i = digits; i < 2; ++i) fraction *= 10;
  else
    for (int i = 2; i < digits; ++i) fraction /= 10;
  return fraction;
}

// Picks opening high and low levels that leave a visible swing. Different pin values are just
// sorted: 40 and 200 give 200 and 40. Equal values keep the pin's level as one end and take the
// far limit as the other: 100 and 100 give high 255, low 100, while 200 and 200 give high 200, low
// 0.
void HighLow(int16_t vs, int16_t ve, uint32_t* high, uint32_t* low) {
  if (vs != ve) {
    *high = static_cast<uint32_t>(std::max(vs, ve));
    *low = static_cast<uint32_t>(std::min(vs, ve));
  } else if (vs <= 128) {
    *high = 255;
    *low = static_cast<uint32_t>(std::max<int16_t>(vs, 0));
  } else {
    *high = static_cast<uint32_t>(vs);
    *low = 0;
  }
}

// Saturates instead of wrapping, so 300 becomes 255 and not 44.
uint8_t Byte(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 255)); }

}  // namespace

// ---- opening values and the position block -------------------------------------------------------------
int32_t C_LMTViewCurves::ToShown(int64_t samples) {
  // Without content the last position is 0, so the result is 0 as well.
  const int64_t last = m_view.m_pContentMgr ? m_view.m_pContentMgr->GetSampleCount() - 1 : 0;
  auto shown = [this](int64_t s) -> int64_t {
    // Time unit 1 means milliseconds; other values show plain sample numbers.
    return m_view.m_nTimeUnit == 1 ? SamplesToMsec(s, m_view.GetSampleRate(), true) : s;
  };
  // The inner max keeps the upper bound at 0 or more. With an empty sound the last sample would be
  // -1, and std::clamp requires that its low bound does not exceed its high one.
  return static_cast<int32_t>(std::clamp<int64_t>(shown(samples), 0, std::max<int64_t>(shown(last), 0)));
}

// The way back from ToShown. In milliseconds the round trip is not exact: at 44100 Hz one
// millisecond spans 44.1 samples, so a sample position can come back slightly shifted. Callers
// that must keep exact positions compare the shown values first and convert only if the user
// changed them.
int64_t C_LMTViewCurves::FromShown(int32_t shown) {
  return m_view.m_nTimeUnit == 1 ? MsecToSamples(static_cast<double>(shown), m_view.GetSampleRate()) : shown;
}

// Collects what a new curve starts from: the selection in samples and in shown units, the last
// position, and the levels found at both ends of the selection. Returns false when no curve may be
// laid now, and callers then leave without opening a dialog.
bool C_LMTViewCurves::CurveOpeningValues(S_LMTCurveOpening* o) {
  // The keys reach here without the menu's update pass: the same rule holds.
  if (!m_view.HasSound() || !m_view.m_pCurveAgent || !CanApplyCurve()) return false;
  int64_t s = 0, e = 0;
  if (!m_view.GetSelection(&s, &e)) return false;
  o->start = s;
  o->end = e;
  o->last = m_view.m_pContentMgr->GetSampleCount() - 1;
  o->shownStart = ToShown(s);
  o->shownEnd = ToShown(e);
  o->shownLast = ToShown(o->last);
  // 32 stands for "no edit pin", one past the highest pin number.
  o->firstPin = 32;
  // The lowest numbered edit pin supplies the opening levels, even if several pins are being
  // edited.
  for (int pin = 0; pin < 32; ++pin)
    if (m_view.m_pins.EditPins() & static_cast<int32_t>(1u << pin)) {
      o->firstPin = pin;
      break;
    }
  // Both levels stay 0 when there is no edit pin. The method still succeeds then, so a dialog can
  // open, but ForEachEditPin will add nothing.
  uint16_t vs = 0, ve = 0;
  if (o->firstPin < 32) {
    m_view.m_pCurveAgent->GetPinValue(o->firstPin, static_cast<uint32_t>(s), &vs);
    m_view.m_pCurveAgent->GetPinValue(o->firstPin, static_cast<uint32_t>(e), &ve);
  }
  o->vs = static_cast<int16_t>(vs);
  o->ve = static_cast<int16_t>(ve);
  return true;
}

// Sets the position fields shared by the generator dialogs. It also resets the invert flag, so a
// caller with a stored flag, as in EditCurve, has to set it after this call.
void C_LMTViewCurves::FillPositionBlock(C_CtrlCurveDlgBase& d, int32_t shownStart, int32_t shownEnd) {
  d.m_nStartPos = shownStart;
  d.m_nEndPos = shownEnd;
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nLowestPos = 0;
  // The highest position goes through ToShown too, so that the limit and the entered positions are
  // in the same unit.
  d.m_nHighestPos = ToShown(m_view.m_pContentMgr->GetSampleCount() - 1);
  d.m_bInvert = 0;
}

// Common end of the curve commands. The argument is the number of curves laid, or just nonzero for
// "something changed". The curves must already be in their final state, because the undo step is
// recorded here.
void C_LMTViewCurves::FinishCurveCommand(int changed) {
  // Nothing laid (no edit pin, or every pin refused): no undo step, the document stays as it was.
  if (!changed) return;
  // The window handles are tested because either curve window may not exist yet. FALSE leaves the
  // background unerased before the repaint.
  if (m_view.m_wndCurveEdit.m_hWnd) m_view.m_wndCurveEdit.Invalidate(FALSE);
  if (m_view.m_wndCurveView.m_hWnd) m_view.m_wndCurveView.Invalidate(FALSE);
  m_view.RecordUndoStep();
  if (CLumetraDoc* doc = m_view.GetDocument()) doc->SetChanged(1);
}

// Calls add for the edit pins in rising order and renders the curve it returns. The callback
// returns null when a pin refuses the curve, and that pin is then not counted. Because rendering
// follows the callback, a callback may still move its new curve before returning it.
template <class Add>
int C_LMTViewCurves::ForEachEditPin(Add add) {
  int added = 0;
  for (int pin = 0; pin < 32; ++pin) {
    // The shift is done on an unsigned 1 so that pin 31, the sign bit of the mask, can be tested
    // too.
    if (!(m_view.m_pins.EditPins() & static_cast<int32_t>(1u << pin))) continue;
    if (C_LMTUnitCtrlCurve* curve = add(pin)) {
      m_view.m_pCurveAgent->RenderCurve(pin, curve);
      ++added;
    }
  }
  return added;
}

// ---- enable rules ----------------------------------------------------------------------------------------
int C_LMTViewCurves::CanApplyCurve() {
  return m_view.m_bContentLoaded && m_view.GetSelection(nullptr, nullptr) == 1 &&
                 (m_view.m_nActiveArea == 0 || m_view.m_nActiveArea == 1)
             ? 1
             : 0;
}

void C_LMTViewCurves::OnUpdateCurveCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(CanApplyCurve()); }

// Runs the same gathering as the command, so the item is enabled exactly when OnDuplicate would
// get past its first check. The curve copies made on the way are freed with the list on return.
void C_LMTViewCurves::OnUpdateDuplicate(CCmdUI* pCmdUI) {
  std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>> list;
  int repeatMax = 0;
  int64_t length = 0, freeLength = 0;
  pCmdUI->Enable(GatherSelectedCurves(list, &repeatMax, &length, &freeLength));
}

void C_LMTViewCurves::OnUpdateContentCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.m_bContentLoaded ? TRUE : FALSE); }

// ---- new curves ------------------------------------------------------------------------------------------
void C_LMTViewCurves::ApplyLevelCurve(int level) {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  const int added = ForEachEditPin([&](int pin) {
    return m_view.m_pCurveAgent->AddLevelCurve(pin, static_cast<uint32_t>(o.start), static_cast<uint32_t>(o.end),
                                               Byte(level), 0);
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnLevelHigh() { ApplyLevelCurve(255); }
void C_LMTViewCurves::OnLevelLow() { ApplyLevelCurve(0); }

void C_LMTViewCurves::OnLevelControl() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  C_LevelCtrlCurveDlg d(&m_view);
  // Opens on the average of the two end levels, for example 100 and 201 give 150. If both ends are
  // equal it opens on the middle value 128.
  d.m_nLevel = o.vs == o.ve ? 128u : static_cast<uint32_t>((o.vs + o.ve) / 2);
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  // The positions come back in the shown unit and are turned into samples once, before the pin
  // loop, so all pins get the same range.
  const auto s = static_cast<uint32_t>(FromShown(d.m_nStartPos)), e = static_cast<uint32_t>(FromShown(d.m_nEndPos));
  const int added = ForEachEditPin(
      [&](int pin) { return m_view.m_pCurveAgent->AddLevelCurve(pin, s, e, Byte(d.m_nLevel), Byte(d.m_bInvert)); });
  FinishCurveCommand(added);
}

// Shared by both ramp commands. It chooses opening levels that run in the requested direction even
// when the pin's present values do not.
void C_LMTViewCurves::OnRamp(bool up) {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  C_RampCtrlCurveDlg d(&m_view);
  if (up) {
    // Upwards from 40 to 200 the dialog opens on exactly these levels. With 200 at the start and
    // 40 at the end it opens on 200 to 255, since the end value does not lie above the start.
    d.m_nInitialLevel = static_cast<uint32_t>(std::max<int16_t>(o.vs, 0));
    d.m_nFinalLevel = o.vs < o.ve ? static_cast<uint32_t>(o.ve) : 255u;
  } else {
    // Downwards a start value of 0 leaves no room to fall, so the ramp opens at 255. A start of
    // 200 with an end of 220 opens on 200 to 0, and with an end of 50 on 200 to 50.
    const int initial = o.vs <= 0 ? 255 : o.vs;
    d.m_nInitialLevel = static_cast<uint32_t>(initial);
    d.m_nFinalLevel = o.ve < initial ? static_cast<uint32_t>(std::max<int16_t>(o.ve, 0)) : 0u;
    d.m_bRampUp = 0;
  }
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  const auto s = static_cast<uint32_t>(FromShown(d.m_nStartPos)), e = static_cast<uint32_t>(FromShown(d.m_nEndPos));
  const int added = ForEachEditPin([&](int pin) {
    return m_view.m_pCurveAgent->AddRampCurve(pin, s, e, 0, Byte(d.m_nInitialLevel), Byte(d.m_nFinalLevel),
                                              Byte(d.m_bInvert));
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnRampUp() { OnRamp(true); }
void C_LMTViewCurves::OnRampDown() { OnRamp(false); }

void C_LMTViewCurves::OnFlashing() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  C_FlashingCtrlCurveDlg d(&m_view);
  // Opens at a frequency of 3.00. The fraction is a separate integer, handed to the agent together
  // with kCurveFractionDigits, which tells how many decimal places it has.
  d.m_nFreqInteger = 3;
  d.m_nFreqFraction = 0;
  d.m_nDuty = 50;
  HighLow(o.vs, o.ve, &d.m_nHighLevel, &d.m_nLowLevel);
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  const auto s = static_cast<uint32_t>(FromShown(d.m_nStartPos)), e = static_cast<uint32_t>(FromShown(d.m_nEndPos));
  const int added = ForEachEditPin([&](int pin) {
    return m_view.m_pCurveAgent->AddFlashCurve(
        pin, s, e, 0, static_cast<uint16_t>(d.m_nFreqInteger), Byte(d.m_nDuty), Byte(d.m_nHighLevel),
        Byte(d.m_nLowLevel), static_cast<uint16_t>(d.m_nFreqFraction), kCurveFractionDigits, Byte(d.m_bInvert));
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnSineCurve() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  C_SineCtrlCurveDlg d(&m_view);
  d.m_nFreqInteger = 3;
  d.m_nFreqFraction = 0;
  HighLow(o.vs, o.ve, &d.m_nHighLevel, &d.m_nLowLevel);
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  const auto s = static_cast<uint32_t>(FromShown(d.m_nStartPos)), e = static_cast<uint32_t>(FromShown(d.m_nEndPos));
  const int added = ForEachEditPin([&](int pin) {
    return m_view.m_pCurveAgent->AddSineCurve(
        pin, s, e, 0, Byte(d.m_nHighLevel), Byte(d.m_nLowLevel), static_cast<uint16_t>(d.m_nFreqInteger),
        static_cast<uint16_t>(d.m_nFreqFraction), kCurveFractionDigits, Byte(d.m_bInvert));
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnTriangleCurve() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  uint32_t high = 0, low = 0;
  HighLow(o.vs, o.ve, &high, &low);
  // The triangle dialog gets its range and peak in samples, while the position block works in
  // shown units. Both sets are kept so that the curve can first be laid on the original samples.
  const int s = static_cast<int>(o.start), e = static_cast<int>(o.end);
  // The peak opens in the middle of the selection: 1000 to 3000 gives 2000. Halving the difference
  // avoids adding two large positions.
  C_TriangleCtrlCurveDlg d(&m_view, s, e, s + (e - s) / 2, static_cast<int>(low), static_cast<int>(high));
  d.m_nFreqInteger = 3;
  d.m_nFreqFraction = 0;
  d.m_nSampleRate = m_view.GetSampleRate();
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  // Compares in shown units. If the user left the positions alone, the curve keeps the exact
  // samples of the selection and no millisecond conversion touches it.
  const bool changed = d.m_nStartPos != o.shownStart || d.m_nEndPos != o.shownEnd;
  const int added = ForEachEditPin([&](int pin) {
    C_LMTUnitCtrlCurve* c = m_view.m_pCurveAgent->AddTriangleCurve(
        pin, static_cast<uint32_t>(s), static_cast<uint32_t>(e), 0, static_cast<uint32_t>(d.m_nPeakPosition),
        Byte(static_cast<uint32_t>(d.m_nPeakLevel)), Byte(static_cast<uint32_t>(d.m_nBaseLevel)),
        static_cast<uint16_t>(d.m_nFreqInteger), static_cast<uint16_t>(d.m_nFreqFraction), kCurveFractionDigits,
        Byte(d.m_bInvert));
    // The peak position belongs to the original range, so the curve is added there first and moved
    // afterwards. Converting the range before adding would leave the peak at a place measured
    // against another range.
    if (c && changed) m_view.m_pCurveAgent->MoveCurve(pin, c, FromShown(d.m_nStartPos), FromShown(d.m_nEndPos));
    return c;
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnSplineCurve() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  const int s = static_cast<int>(o.start), e = static_cast<int>(o.end);
  // The editor takes its opening levels as bytes, so the pin values are limited to 0..255 before
  // the cast.
  C_SplineCtrlCurveDlg d(&m_view, s, e, static_cast<uint8_t>(std::clamp<int>(o.vs, 0, 255)),
                         static_cast<uint8_t>(std::clamp<int>(o.ve, 0, 255)), 1);
  d.m_nSampleRate = m_view.GetSampleRate();
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  int count = 0;
  const tagLMTCurveCtrlPoint* points = d.m_wndEditor.GetCtrlPoints(&count);
  if (!points) return;
  // One copy of the control points serves all the pins in the loop below.
  const std::vector<tagLMTCurveCtrlPoint> copy(points, points + count);
  const bool changed = d.m_nStartPos != o.shownStart || d.m_nEndPos != o.shownEnd;
  // Points are placed against the original selection, so the curve is added there and then moved
  // if the positions were changed, as with the triangle.
  const int added = ForEachEditPin([&](int pin) {
    const auto a = static_cast<uint32_t>(s), b = static_cast<uint32_t>(e);
    // The mode chosen in the dialog decides between a smooth curve and straight segments. Both are
    // built from the same points.
    C_LMTUnitCtrlCurve* c =
        d.m_bSplineMode ? m_view.m_pCurveAgent->AddSplineCurve(pin, a, b, 0, copy.data(), count, Byte(d.m_bInvert))
                        : m_view.m_pCurveAgent->AddPolylineCurve(pin, a, b, 0, copy.data(), count, Byte(d.m_bInvert));
    if (c && changed) m_view.m_pCurveAgent->MoveCurve(pin, c, FromShown(d.m_nStartPos), FromShown(d.m_nEndPos));
    return c;
  });
  FinishCurveCommand(added);
}

void C_LMTViewCurves::OnEnvelope() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  C_EnvelopeCtrlCurveDlg d(&m_view);
  d.m_nGroupSize = 256;
  FillPositionBlock(d, o.shownStart, o.shownEnd);
  if (d.DoModal() != IDOK) return;
  const auto s = static_cast<uint32_t>(FromShown(d.m_nStartPos)), e = static_cast<uint32_t>(FromShown(d.m_nEndPos));
  const int added = ForEachEditPin([&](int pin) {
    int count = 0;
    // The gamma points are owned by the dialog, which outlives this loop, so they can be passed on
    // directly.
    const tagLMTGammaPoint* gamma = d.GetGammaPoints(&count);
    return m_view.m_pCurveAgent->AddEnvelopCurve(pin, s, e, 0, static_cast<uint16_t>(d.m_nGroupSize), Byte(d.m_bInvert),
                                                 count, gamma);
  });
  FinishCurveCommand(added);
}

// Replaces the levels in the selection by their value on a transfer curve drawn by the user. The
// pin's present output is read every 256 samples, mapped through the curve, and the results become
// the control points of a new spline over the selection.
void C_LMTViewCurves::OnAdjustCurve() {
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  // Both axes of this editor are levels from 0 to 255, not positions in the sound.
  C_GammaCurveDlg d(&m_view, 0, 255, 0, 255, 1);
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nSampleRate = m_view.GetSampleRate();
  if (d.DoModal() != IDOK) return;
  int count = 0;
  const tagLMTCurveCtrlPoint* points = d.m_wndEditor.GetCtrlPoints(&count);
  // A transfer curve needs two points at least; with fewer the command ends without a change.
  if (!points || count < 2) return;
  // T[x]: the gamma spline's level at input level x.
  const std::vector<uint8_t> table = C_LMTSplineCtrlCurve::RenderSpline(std::vector(points, points + count), false);
  // Looks up the output level for an input level. The table begins at the first point's position,
  // so that is subtracted first: with the first point at 32, input 40 reads entry 8. Inputs
  // outside the table, such as 20 here, pass through unchanged.
  auto mapped = [&](int v) -> uint8_t {
    const int x = std::clamp(v, 0, 255) - static_cast<int>(points[0].position);
    if (x < 0 || static_cast<size_t>(x) >= table.size()) return static_cast<uint8_t>(std::clamp(v, 0, 255));
    return table[static_cast<size_t>(x)];
  };
  // Number of whole 256 sample steps. A selection from 0 to 1023 gives 4, and the loop below then
  // reads positions 0, 256, 512, 768 and 1023.
  const int64_t n = (o.end - o.start + 1) / 256;
  int added = 0;
  for (int pin = 0; pin < 32; ++pin) {
    // A selection shorter than 512 samples has at most one step, and no curve is made for it.
    if (!(m_view.m_pins.EditPins() & static_cast<int32_t>(1u << pin)) || n <= 1) continue;
    std::vector<tagLMTCurveCtrlPoint> adjusted;
    for (int64_t k = 0; k <= n; ++k) {
      // The last point is put on the selection's end itself, so the spline covers the whole
      // selection even if its length is not a multiple of 256.
      const int64_t position = k == n ? o.end : o.start + 256 * k;
      uint16_t value = 0;
      // All values of a pin are read before the new spline is added to it, so the mapping works on
      // the earlier output and not on its own result.
      m_view.m_pCurveAgent->GetPinValue(pin, static_cast<uint32_t>(position), &value);
      adjusted.push_back(tagLMTCurveCtrlPoint{static_cast<uint32_t>(position), mapped(value)});
    }
    if (C_LMTUnitCtrlCurve* c =
            m_view.m_pCurveAgent->AddSplineCurve(pin, static_cast<uint32_t>(o.start), static_cast<uint32_t>(o.end), 0,
                                                 adjusted.data(), static_cast<int>(adjusted.size()), 0)) {
      m_view.m_pCurveAgent->RenderCurve(pin, c);
      ++added;
    }
  }
  FinishCurveCommand(added);
}

// ---- re-editing ------------------------------------------------------------------------------------------
void C_LMTViewCurves::EditCurve(C_LMTPwmPinCtrlCurve* pinList, C_LMTUnitCtrlCurve* curve) {
  if (!pinList || !curve || !m_view.HasSound()) return;
  const int32_t shownStart = ToShown(curve->GetStart()), shownEnd = ToShown(curve->GetEnd());
  // Held by the base type so that the position block, the invert flag and the modal call are
  // written once for all kinds.
  std::unique_ptr<C_CtrlCurveDlgBase> dialog;
  switch (curve->GetKind()) {
    case LMT_CURVE_LEVEL: {
      auto* c = static_cast<C_LMTLevelCtrlCurve*>(curve);
      auto d = std::make_unique<C_LevelCtrlCurveDlg>(&m_view);
      d->m_nLevel = c->GetLevel();
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_RAMP: {
      auto* c = static_cast<C_LMTRampCtrlCurve*>(curve);
      auto d = std::make_unique<C_RampCtrlCurveDlg>(&m_view);
      d->m_nInitialLevel = c->GetInitialLevel();
      d->m_nFinalLevel = c->GetFinalLevel();
      // The direction is not stored in the curve but derived from its levels; equal levels count
      // as a ramp up.
      d->m_bRampUp = c->GetFinalLevel() < c->GetInitialLevel() ? 0 : 1;
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_FLASH: {
      auto* c = static_cast<C_LMTFlashCtrlCurve*>(curve);
      auto d = std::make_unique<C_FlashingCtrlCurveDlg>(&m_view);
      d->m_nFreqInteger = c->GetFrequencyInteger();
      // Stored fractions may have another number of digits, so they are brought to hundredths for
      // the dialog. After OK they are written back with kCurveFractionDigits.
      d->m_nFreqFraction = Hundredths(c->GetFrequencyFraction(), c->GetFractionDigits());
      d->m_nDuty = c->GetDutyPercent();
      d->m_nHighLevel = c->GetHighLevel();
      d->m_nLowLevel = c->GetLowLevel();
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_SINE: {
      auto* c = static_cast<C_LMTSineCtrlCurve*>(curve);
      auto d = std::make_unique<C_SineCtrlCurveDlg>(&m_view);
      d->m_nFreqInteger = c->GetFrequencyInteger();
      d->m_nFreqFraction = Hundredths(c->GetFrequencyFraction(), c->GetFractionDigits());
      d->m_nHighLevel = c->GetHighLevel();
      d->m_nLowLevel = c->GetLowLevel();
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_TRIANGLE: {
      auto* c = static_cast<C_LMTTriangleCtrlCurve*>(curve);
      auto d = std::make_unique<C_TriangleCtrlCurveDlg>(
          &m_view, static_cast<int>(c->GetStart()), static_cast<int>(c->GetEnd()),
          static_cast<int>(c->GetPeakPosition()), c->GetLowLevel(), c->GetHighLevel());
      d->m_nFreqInteger = c->GetFrequencyInteger();
      d->m_nFreqFraction = Hundredths(c->GetFrequencyFraction(), c->GetFractionDigits());
      d->m_nSampleRate = m_view.GetSampleRate();
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_ENVELOP: {
      auto* c = static_cast<C_LMTEnvelopCtrlCurve*>(curve);
      auto d = std::make_unique<C_EnvelopeCtrlCurveDlg>(&m_view);
      d->m_nGroupSize = c->GetGroupSize();
      int count = 0;
      const tagLMTGammaPoint* gamma = c->GetGammaPoints(&count);
      // The dialog takes the count first and the points second; the curve's own SetGammaPoints
      // further down takes them the other way round.
      d->SetGammaPoints(count, gamma);
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE: {
      auto* c = static_cast<C_LMTSplineCtrlCurve*>(curve);
      auto d = std::make_unique<C_SplineCtrlCurveDlg>(&m_view, static_cast<int>(c->GetStart()),
                                                      static_cast<int>(c->GetEnd()), 0, 0,
                                                      curve->GetKind() == LMT_CURVE_SPLINE ? 1 : 0);
      // The stored points are given as a preset, so the two opening levels in the constructor are
      // passed as 0.
      d->m_presetPoints = c->GetPoints();
      // The mode is locked because the write-back below replaces only the points; the object stays
      // a spline or a polyline as it was created.
      d->m_bSplineModeLocked = 1;
      d->m_nSampleRate = m_view.GetSampleRate();
      dialog = std::move(d);
      break;
    }
    case LMT_CURVE_COLOR_FLYER:
    case LMT_CURVE_COLOR_ENVELOP:
      EditColorCurve(curve);
      return;
    default:
      // Image and energy curves have no dialog.
      return;
  }
  FillPositionBlock(*dialog, shownStart, shownEnd);
  // Must follow FillPositionBlock, which clears the flag.
  dialog->m_bInvert = curve->GetInvert();
  if (dialog->DoModal() != IDOK) return;
  // The kind has not changed since the first switch, so the casts name the dialog type that was
  // created there.
  switch (curve->GetKind()) {
    case LMT_CURVE_LEVEL:
      static_cast<C_LMTLevelCtrlCurve*>(curve)->SetLevel(Byte(static_cast<C_LevelCtrlCurveDlg*>(dialog.get())->m_nLevel));
      break;
    case LMT_CURVE_RAMP: {
      auto* d = static_cast<C_RampCtrlCurveDlg*>(dialog.get());
      static_cast<C_LMTRampCtrlCurve*>(curve)->SetLevels(Byte(d->m_nInitialLevel), Byte(d->m_nFinalLevel));
      break;
    }
    case LMT_CURVE_FLASH: {
      auto* d = static_cast<C_FlashingCtrlCurveDlg*>(dialog.get());
      static_cast<C_LMTFlashCtrlCurve*>(curve)->SetParameters(
          static_cast<uint16_t>(d->m_nFreqInteger), static_cast<uint16_t>(d->m_nFreqFraction), kCurveFractionDigits,
          Byte(d->m_nDuty), Byte(d->m_nHighLevel), Byte(d->m_nLowLevel));
      break;
    }
    case LMT_CURVE_SINE: {
      auto* d = static_cast<C_SineCtrlCurveDlg*>(dialog.get());
      static_cast<C_LMTSineCtrlCurve*>(curve)->SetParameters(static_cast<uint16_t>(d->m_nFreqInteger),
                                                             static_cast<uint16_t>(d->m_nFreqFraction),
                                                             kCurveFractionDigits, Byte(d->m_nHighLevel),
                                                             Byte(d->m_nLowLevel));
      break;
    }
    case LMT_CURVE_TRIANGLE: {
      auto* d = static_cast<C_TriangleCtrlCurveDlg*>(dialog.get());
      auto* c = static_cast<C_LMTTriangleCtrlCurve*>(curve);
      c->SetParameters(static_cast<uint16_t>(d->m_nFreqInteger), static_cast<uint16_t>(d->m_nFreqFraction),
                       kCurveFractionDigits, Byte(static_cast<uint32_t>(d->m_nPeakLevel)),
                       Byte(static_cast<uint32_t>(d->m_nBaseLevel)));
      // The peak is a signed number in the dialog. A negative one is raised to 0 before the cast,
      // where it would otherwise become a huge unsigned position.
      c->SetPeak(static_cast<uint32_t>(std::max(d->m_nPeakPosition, 0)));
      break;
    }
    case LMT_CURVE_ENVELOP: {
      auto* d = static_cast<C_EnvelopeCtrlCurveDlg*>(dialog.get());
      auto* c = static_cast<C_LMTEnvelopCtrlCurve*>(curve);
      c->SetGroupSize(static_cast<uint16_t>(d->m_nGroupSize));
      int count = 0;
      const tagLMTGammaPoint* gamma = d->GetGammaPoints(&count);
      c->SetGammaPoints(gamma, count);
      break;
    }
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE: {
      auto* d = static_cast<C_SplineCtrlCurveDlg*>(dialog.get());
      int count = 0;
      // If the editor returns no points, the curve keeps the ones it had.
      if (const tagLMTCurveCtrlPoint* points = d->m_wndEditor.GetCtrlPoints(&count))
        static_cast<C_LMTSplineCtrlCurve*>(curve)->SetPoints(points, count);
      break;
    }
    default:
      break;
  }
  curve->SetInvert(Byte(dialog->m_bInvert));
  // Only a changed position moves the curve. The test is made in shown units, so merely pressing
  // OK in millisecond mode does not shift it by a conversion error.
  if (dialog->m_nStartPos != shownStart || dialog->m_nEndPos != shownEnd) {
    pinList->MoveCurve(curve, FromShown(dialog->m_nStartPos), FromShown(dialog->m_nEndPos));
    // At its new place the curve may lie over others, and bringing it to the top keeps the one
    // just edited in front.
    pinList->BringCurveToTop(curve);
  }
  // The whole pin is rendered again and not just this curve, because the place it has left may now
  // show what lay beneath it.
  pinList->Rerender();
  FinishCurveCommand();
}

// ---- colour curves ---------------------------------------------------------------------------------------
namespace {

// Hands the sound's 16 bit samples to the colour dialog. Without content or loaded data the dialog
// simply gets none.
void GiveSamples(C_ColorFlyerCtrlCurveDlg& d, C_LMTContentMgr* content) {
  C_WavData* data = content ? content->GetWavData() : nullptr;
  if (data && data->GetData()) d.SetSamples(reinterpret_cast<const int16_t*>(data->GetData()), content->GetSampleCount());
}

}  // namespace

// Lays one colour sequence as three linked curves, one each for the red, green and blue pin.
// Exactly three edit pins are needed. Mode 1 makes a colour envelope, other values a colour flyer.
void C_LMTViewCurves::OnColorCurve(int mode) {
  int pins[3] = {0, 0, 0}, found = 0;
  for (int pin = 0; pin < 32; ++pin) {
    if (!(m_view.m_pins.EditPins() & static_cast<int32_t>(1u << pin))) continue;
    // Three pins are already stored, so this is a fourth one. The test stands before the store and
    // keeps the array within its bounds.
    if (found == 3) {
      ::MessageBox(m_view.m_hWnd, "You can only enable 3 I/O pin.", "Warning", MB_OK | MB_ICONWARNING);
      return;
    }
    pins[found++] = pin;
  }
  if (found < 3) {
    ::MessageBox(m_view.m_hWnd, "Please Selected 3 I/O pins for Color Flyer.", "Warning", MB_OK | MB_ICONWARNING);
    return;
  }
  S_LMTCurveOpening o;
  if (!CurveOpeningValues(&o)) return;
  CLumetraDoc* doc = m_view.GetDocument();
  C_ColorFlyerCtrlCurveDlg d(doc ? doc->GetSourcePath().c_str() : "", static_cast<int>(o.start), static_cast<int>(o.end),
                             pins[0], pins[1], pins[2], 0, 0, nullptr);
  d.m_nStartPos = o.shownStart;
  d.m_nEndPos = o.shownEnd;
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nLowestPos = 0;
  d.m_nHighestPos = o.shownLast;
  d.m_bInvert = 0;
  d.m_nSampleRate = m_view.GetSampleRate();
  GiveSamples(d, m_view.m_pContentMgr);
  if (mode == 1) d.SetMode(1);
  if (d.DoModal() != IDOK) return;
  // As with the triangle, the group is added on the original samples, where the colour keys
  // belong, and moved only if the shown positions were changed.
  const bool changed = d.m_nStartPos != o.shownStart || d.m_nEndPos != o.shownEnd;
  int count = 0;
  std::vector<tagLMTColorEntry> keys;
  {
    // The key list has its own lock, and the pointer from GetPoints is used only while it is held.
    // The copy can be read freely after the block.
    std::lock_guard<std::recursive_mutex> lock(d.m_keys.GetLock());
    const tagCtrlPoint* p = d.m_keys.GetPoints(&count);
    if (p) keys.assign(p, p + count);
  }
  int red = 0, green = 0, blue = 0;
  // The dialog decides which of the three pins drives which colour, so from here on its answer
  // replaces the rising order in pins.
  d.GetRGBPins(&red, &green, &blue);
  C_LMTUnitCtrlCurve* curves[3] = {nullptr, nullptr, nullptr};
  const auto s = static_cast<uint32_t>(o.start), e = static_cast<uint32_t>(o.end);
  const uint8_t invert = Byte(static_cast<uint32_t>(d.m_bInvert));
  if (mode == 1)
    m_view.m_pCurveAgent->AddColorEnvelopGroup(&curves[0], &curves[1], &curves[2], red, green, blue, s, e, 0,
                                               keys.data(), static_cast<int>(keys.size()), invert);
  else
    m_view.m_pCurveAgent->AddColorFlyerGroup(&curves[0], &curves[1], &curves[2], red, green, blue, s, e, 0, keys.data(),
                                             static_cast<int>(keys.size()), invert);
  // Called once with the first curve and not per channel. It comes before the rendering below, so
  // the curves are drawn at their final place.
  if (changed && curves[0])
    m_view.m_pCurveAgent->MoveColorCurve(curves[0], FromShown(d.m_nStartPos), FromShown(d.m_nEndPos));
  const int rgb[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (curves[i]) m_view.m_pCurveAgent->RenderCurve(rgb[i], curves[i]);
  // One surviving curve is enough to count as a change and earn an undo step.
  FinishCurveCommand(curves[0] || curves[1] || curves[2]);
}

// Edits a whole colour group, starting from any of its curves. The group holds the colours, pins
// and invert flag, and the three curves are kept in step with it. Nothing is written before the
// dialog is confirmed.
void C_LMTViewCurves::EditColorCurve(C_LMTUnitCtrlCurve* curve) {
  int gi = 0;
  C_LMTPwmPinCtrlCurve* lists[3] = {nullptr, nullptr, nullptr};
  C_LMTUnitCtrlCurve* curves[3] = {nullptr, nullptr, nullptr};
  // A nonzero result means the curve belongs to no group, and there is nothing to edit.
  if (m_view.m_pCurveAgent->FindColorGroup(curve, &gi, &lists[0], &lists[1], &lists[2], &curves[0], &curves[1],
                                           &curves[2]))
    return;
  auto* group = dynamic_cast<C_LMTGroupColorCtrlCurve*>(m_view.m_pCurveAgent->GetGroupList()->At(gi));
  if (!group) return;
  // The dialog takes its pins in rising order, as when the group was created, so the channel
  // assignment has to be given separately. With red on 7, green on 2 and blue on 5 the sorted list
  // is 2, 5, 7 and the channels become 2, 0, 1.
  int byNumber[3] = {group->GetPin(0), group->GetPin(1), group->GetPin(2)};
  std::sort(byNumber, byNumber + 3);
  const int32_t shownStart = ToShown(curve->GetStart()), shownEnd = ToShown(curve->GetEnd());
  CLumetraDoc* doc = m_view.GetDocument();
  C_ColorFlyerCtrlCurveDlg d(doc ? doc->GetSourcePath().c_str() : "", static_cast<int>(curve->GetStart()),
                             static_cast<int>(curve->GetEnd()), byNumber[0], byNumber[1], byNumber[2], 0, 0, nullptr);
  // The radios open on the group's own channel order.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i)
      if (byNumber[i] == group->GetPin(c)) d.m_channels[c] = static_cast<uint8_t>(i);
  uint32_t count = 0;
  const tagLMTColorEntry* entries = group->GetColors(&count);
  d.SetColorKeys(entries, static_cast<int>(count));
  // The mode is set after the keys, and only for an envelope; a flyer keeps the mode the dialog
  // starts with.
  if (curve->GetKind() == LMT_CURVE_COLOR_ENVELOP) d.SetMode(1);
  d.m_nStartPos = shownStart;
  d.m_nEndPos = shownEnd;
  d.m_nUnit = m_view.m_nTimeUnit;
  d.m_nLowestPos = 0;
  d.m_nHighestPos = ToShown(m_view.m_pContentMgr->GetSampleCount() - 1);
  d.m_bInvert = group->GetInvert();
  d.m_nSampleRate = m_view.GetSampleRate();
  GiveSamples(d, m_view.m_pContentMgr);
  if (d.DoModal() != IDOK) return;
  int rgb[3] = {0, 0, 0};
  d.GetRGBPins(&rgb[0], &rgb[1], &rgb[2]);
  const uint8_t pins[3] = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
  group->SetPins(3, pins);
  {
    // The lock is held across SetColors, because the group reads straight from the dialog's list.
    std::lock_guard<std::recursive_mutex> lock(d.m_keys.GetLock());
    int n = 0;
    const tagCtrlPoint* p = d.m_keys.GetPoints(&n);
    group->SetColors(n, p);
  }
  // The invert flag is kept both in the group and in its curves, so both are set here.
  // DuplicateColorGroup reads the group's copy.
  group->SetInvert(Byte(static_cast<uint32_t>(d.m_bInvert)));
  for (C_LMTUnitCtrlCurve* c : curves) c->SetInvert(Byte(static_cast<uint32_t>(d.m_bInvert)));
  if (d.m_nStartPos != shownStart || d.m_nEndPos != shownEnd) {
    m_view.m_pCurveAgent->MoveColorCurve(curve, FromShown(d.m_nStartPos), FromShown(d.m_nEndPos));
    for (int i = 0; i < 3; ++i) lists[i]->BringCurveToTop(curves[i]);
  }
  // All three pins are rendered again once the pins, colours, flag and positions are final.
  for (C_LMTPwmPinCtrlCurve* list : lists) list->Rerender();
  FinishCurveCommand();
}

// ---- duplicate -------------------------------------------------------------------------------------------
int C_LMTViewCurves::GatherSelectedCurves(std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int* repeatMax,
                                          int64_t* curveLength, int64_t* freeLength) {
  list.clear();
  *repeatMax = 0;
  *curveLength = 0;
  *freeLength = 0;
  int pin = -1;
  // The selection is taken from the single pin that the edit window reports.
  if (!m_view.HasSound() || !m_view.m_wndCurveEdit.FindPinWithSelectedCurve(&pin) || pin < 0 || pin > 31) return 0;
  C_LMTPwmPinCtrlCurve* pinList = m_view.m_pCurveAgent->GetPinCurve(pin);
  // The extreme start values make the first selected curve set both limits. They never reach the
  // subtraction below, which needs a nonempty list.
  int64_t first = INT64_MAX, last = INT64_MIN;
  for (int i = 0; pinList && i < pinList->GetCount(); ++i) {
    C_LMTUnitCtrlCurve* c = pinList->GetAt(i);
    if (!c->IsSelected()) continue;
    first = std::min<int64_t>(first, c->GetStart());
    last = std::max<int64_t>(last, c->GetEnd());
    C_LMTUnitCtrlCurve* copy = nullptr;
    c->Clone(&copy);
    if (copy) list.emplace_back(copy);
  }
  if (!list.empty()) {
    *curveLength = std::llabs(last - first);
    // A block of length 0 would divide by zero, so it leaves the repeat count at 0 and the command
    // disabled.
    if (*curveLength > 0) {
      *freeLength = std::llabs(m_view.m_pContentMgr->GetSampleCount() - last - 1);
      *repeatMax = static_cast<int>(std::max<int64_t>(*freeLength / *curveLength, 0));
    }
  }
  return *repeatMax > 0 ? 1 : 0;
}

void C_LMTViewCurves::OnDuplicate() {
  std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>> list;
  int repeatMax = 0;
  int64_t length = 0, freeLength = 0;
  if (!GatherSelectedCurves(list, &repeatMax, &length, &freeLength)) return;
  C_DuplicateCurveDlg d(&m_view);
  d.m_nRepeatTimes = 1;
  d.m_nInterval = 0;
  d.m_nMaxRepeat = repeatMax;
  d.m_nCurveLength = static_cast<int32_t>(length);
  d.m_nFreeLength = static_cast<int32_t>(freeLength);
  d.m_nSampleRate = m_view.GetSampleRate();
  d.m_nUnit = m_view.m_nTimeUnit;
  if (d.DoModal() != IDOK) return;
  // The interval is entered in the shown unit, while the block length is already in samples; both
  // must be samples before they are added.
  const int64_t gap = m_view.m_nTimeUnit == 1 ? MsecToSamples(d.m_nInterval, m_view.GetSampleRate()) : d.m_nInterval;
  DuplicateCurves(list, d.m_nRepeatTimes, gap, length);
}

// Places the copies one block after another. Ordinary curves are copied to all edit pins, not just
// the one they came from, whereas a colour curve is copied with its group on the group's own pins.
void C_LMTViewCurves::DuplicateCurves(const std::vector<std::unique_ptr<C_LMTUnitCtrlCurve>>& list, int times,
                                      int64_t gap, int64_t length) {
  if (list.empty() || times < 1 || times > 99) return;
  const int64_t samples = m_view.m_pContentMgr->GetSampleCount();
  int added = 0;
  for (int k = 1; k <= times; ++k)
    for (const auto& c : list) {
      // All curves shift by the same amount in a repeat, which keeps their spacing. With length
      // 1000 and gap 200, the second copy of a curve at 1000..2000 starts at 1000 + 2 * 1200 =
      // 3400 and ends at 4400.
      const int64_t start = static_cast<int64_t>(c->GetStart()) + (gap + length) * k;
      const int64_t end = start + std::llabs(static_cast<int64_t>(c->GetEnd()) - c->GetStart());
      // A copy that would end beyond the last sample is left out. The loop goes on, because an
      // earlier curve of the same block may still fit.
      if (end >= samples) continue;
      const int kind = c->GetKind();
      if (kind == LMT_CURVE_COLOR_FLYER || kind == LMT_CURVE_COLOR_ENVELOP) {
        added += DuplicateColorGroup(c.get(), start, end);
        continue;
      }
      for (int pin = 0; pin < 32; ++pin) {
        if (!(m_view.m_pins.EditPins() & static_cast<int32_t>(1u << pin))) continue;
        C_LMTPwmPinCtrlCurve* pinList = m_view.m_pCurveAgent->GetPinCurve(pin);
        C_LMTUnitCtrlCurve* copy = nullptr;
        // A fresh clone per pin is needed, since a pin list takes a curve object of its own and
        // the source is used again for the next repeat.
        c->Clone(&copy);
        if (!copy || !pinList) {
          delete copy;
          continue;
        }
        // The clone is moved before it joins the list. If the move fails it still belongs to this
        // method and is deleted here.
        if (pinList->MoveCurve(copy, start, end) != 0) {
          delete copy;
          continue;
        }
        if (pinList->AddCurve(copy) == 0) {
          pinList->RenderCurve(copy, true);
          ++added;
        }
      }
    }
  FinishCurveCommand(added);
}

// Repeats a complete colour group at a new range, on the same three pins. Returns 1 if at least
// one curve was laid, so the caller counts the group as a single addition.
int C_LMTViewCurves::DuplicateColorGroup(C_LMTUnitCtrlCurve* curve, int64_t start, int64_t end) {
  int gi = 0, red = 0, green = 0, blue = 0;
  // A colour curve whose group is gone is left out.
  if (m_view.m_pCurveAgent->GetColorGroupPins(curve, &gi, &red, &green, &blue) != 0) return 0;
  auto* group = dynamic_cast<C_LMTGroupColorCtrlCurve*>(m_view.m_pCurveAgent->GetGroupList()->At(gi));
  if (!group) return 0;
  C_LMTGroupUnitCtrlCurve* copied = nullptr;
  group->Clone(&copied);
  std::unique_ptr<C_LMTGroupUnitCtrlCurve> copy(copied);
  auto* colors = dynamic_cast<C_LMTGroupColorCtrlCurve*>(copy.get());
  if (!colors) return 0;
  // Colour keys carry positions, so they are fitted from the old range to the new one. This is
  // done on a clone, because the original group must keep its own positions.
  colors->RescaleColors(curve->GetStart(), curve->GetEnd(), static_cast<uint32_t>(start), static_cast<uint32_t>(end));
  uint32_t count = 0;
  const tagLMTColorEntry* entries = colors->GetColors(&count);
  C_LMTUnitCtrlCurve* curves[3] = {nullptr, nullptr, nullptr};
  const auto s = static_cast<uint32_t>(start), e = static_cast<uint32_t>(end);
  // The new group is made through the agent and gets the rescaled keys; the clone is only a
  // carrier for them and is freed on return.
  if (curve->GetKind() == LMT_CURVE_COLOR_FLYER)
    m_view.m_pCurveAgent->AddColorFlyerGroup(&curves[0], &curves[1], &curves[2], red, green, blue, s, e, 0, entries,
                                             static_cast<int>(count), group->GetInvert());
  else
    m_view.m_pCurveAgent->AddColorEnvelopGroup(&curves[0], &curves[1], &curves[2], red, green, blue, s, e, 0, entries,
                                               static_cast<int>(count), group->GetInvert());
  const int pins[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (curves[i]) m_view.m_pCurveAgent->RenderCurve(pins[i], curves[i]);
  return curves[0] || curves[1] || curves[2] ? 1 : 0;
}

// ---- curve-points file -----------------------------------------------------------------------------------
int C_LMTViewCurves::ReadCurvePoints(const char* path) {
  std::vector<uint8_t> bytes;
  if (!path || !ReadWholeFile(path, bytes)) return 0;
  if (!m_view.HasSound()) return 1;
  const std::string text(bytes.begin(), bytes.end());
  const auto pins = LMTParseCurvePoints(text, m_view.GetSampleRate(), m_view.m_pContentMgr->GetSampleCount());
  for (int pin = 0; pin < kCurvePointsColumns; ++pin) {
    const S_CurvePointsPin& p = pins[static_cast<size_t>(pin)];
    // A curve needs a start and an end, so a column with fewer than two points is passed over.
    if (p.points.size() < 2) continue;
    // The curve's range is taken from the first and the last point of the column.
    const uint32_t first = p.points.front().position, last = p.points.back().position;
    const int count = static_cast<int>(p.points.size());
    C_LMTUnitCtrlCurve* curve =
        p.mode == CURVE_POINTS_SPLINE
            ? m_view.m_pCurveAgent->AddSplineCurve(pin, first, last, 0, p.points.data(), count, 0)
            : m_view.m_pCurveAgent->AddPolylineCurve(pin, first, last, 0, p.points.data(), count, 0);
    if (curve) m_view.m_pCurveAgent->RenderCurve(pin, curve);
  }
  if (m_view.m_wndCurveEdit.m_hWnd) m_view.m_wndCurveEdit.Invalidate(FALSE);
  if (m_view.m_wndCurveView.m_hWnd) m_view.m_wndCurveView.Invalidate(FALSE);
  m_view.RecordUndoStep();
  return 1;
}

namespace {
// Lets the text formatter ask for pin levels without knowing the curve agent. It only borrows the
// agent, which must outlive it, and answers 0 if there is none.
class AgentValues : public I_CurvePointsSource {
 public:
  explicit AgentValues(C_LMTCtrlCurveAgent* agent) : m_agent(agent) {}
  int PinValue(int pin, int64_t position) override {
    uint16_t v = 0;
    if (m_agent) m_agent->GetPinValue(pin, static_cast<uint32_t>(position), &v);
    return v;
  }

 private:
  C_LMTCtrlCurveAgent* m_agent;
};
}  // namespace

// Samples the edit pins at a fixed interval and writes the levels as text. Returns 1 if the file
// was written and 0 for a missing path, a bad interval or a failed write. Writing the test as
// !(interval > 0) turns away NaN as well, which interval <= 0 would let through.
int C_LMTViewCurves::WriteCurvePoints(const char* path, int unit, double interval) {
  // An interval that is not above 0 would never reach the end of the sound.
  if (!path || !*path || !(interval > 0)) return 0;
  AgentValues values(m_view.m_pCurveAgent);
  // Without a sound the formatter is given a length of 0 samples, and the file is still written.
  const int64_t samples = m_view.HasSound() ? m_view.m_pContentMgr->GetSampleCount() : 0;
  const std::string text = LMTFormatCurvePoints(static_cast<uint32_t>(m_view.m_pins.EditPins()), unit, interval,
                                                m_view.GetSampleRate(), samples, values);
  return pfs::WriteFileAtomic(path, text) ? 1 : 0;
}

void C_LMTViewCurves::OnPointsToCurve() {
  // An import changes the curves, so it is not started during playback.
  if (m_view.IsPlaying(true)) return;
  CWnd* main = AfxGetMainWnd();
  CFileDialog dlg(TRUE, "*.csv", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPointsFilter, main);
  if (dlg.DoModal() != IDOK) return;
  ReadCurvePoints(dlg.GetPathName().str().c_str());
}

void C_LMTViewCurves::OnCurveToPoints() {
  C_CurveToPointsDlg d(&m_view);
  if (d.DoModal() != IDOK) return;
  WriteCurvePoints(d.m_strFileName.c_str(), d.m_nUnit, d.m_dInterval);
}
