// The control-point curve dialogs: spline (269), triangle (295), envelope (273) and gamma (310),
// each around a point editor; the callers fill the fields, run them and read fields and points back.
#pragma once

#include <cstdint>
#include <vector>

#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/ctrl_point_edit_wnd.h"
#include "lumetra/ui/ruler_base_wnd.h"

// Gives the control ids and the dialogs that wrap a point editor. Each dialog owns its editor and
// rulers as members; the caller passes range and levels to the constructor where there are any,
// and sets the other fields before running it. Opening the dialog turns these into a curve inside
// the editor, and the edited points stay readable there after the window has closed. The spline,
// envelope and gamma dialogs hand themselves to the editor as its event sink, so editor and dialog
// share one lifetime.
constexpr unsigned IDD_SPLINE_CURVE = 269;
constexpr unsigned IDD_ENVELOPE_CURVE = 273;
constexpr unsigned IDD_TRIANGLE_CURVE = 295;
constexpr unsigned IDD_GAMMA_CURVE = 310;
constexpr int IDC_POINT_EDITOR = 1087;
constexpr int IDC_POINT_HRULER = 1085;
constexpr int IDC_POINT_VRULER = 1086;
constexpr int IDC_SPLINE_MODE = 1088;
constexpr int IDC_SPLINE_FLAT = 1089;
constexpr int IDC_TRIANGLE_EDITOR = 1211;
constexpr int IDC_TRIANGLE_HRULER = 1210;
constexpr int IDC_TRIANGLE_VRULER = 1209;
constexpr int IDC_GROUP_SIZE = 1099;
constexpr int IDC_GROUP_SIZE_SPIN = 1101;
constexpr int IDC_GAMMA_EDITOR = 1330;
constexpr int IDC_GAMMA_NORMAL = 1300;
constexpr int IDC_GAMMA_INVERT = 1301;

// The rulers beside a point editor: a horizontal sample scale lined up with the editor's drawing area
// and a vertical level scale.
void LMTSetUpPointRulers(C_RulerBaseWnd& horizontal, C_RulerBaseWnd& vertical, CWnd* editor, int rangeStart,
                         int rangeEnd, int unit, int sampleRate);

class C_SplineCtrlCurveDlg : public C_CtrlCurveDlgBase, public I_SplineCtrlEditWndEvent {
 public:
  C_SplineCtrlCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, uint8_t firstLevel, uint8_t lastLevel, int splineMode);

  // The editor paints the cursor position itself, so its reports are ignored here.
  void OnEditPosition(int, int) override {}
  void OnEditLeave() override {}

  C_SplineCtrlEditWnd m_wndEditor;
  C_RulerBaseWnd m_wndHRuler;
  C_RulerBaseWnd m_wndVRuler;
  int m_bSplineMode;
  int m_nRangeStart;
  int m_nRangeEnd;
  uint8_t m_nFirstLevel;
  uint8_t m_nLastLevel;
  // Read once in OnInitDialog, so it has to be filled before the dialog runs. If empty, the curve
  // starts with the two end levels only.
  std::vector<tagLMTCurveCtrlPoint> m_presetPoints;
  // Nonzero disables the mode check box, so the mode stays as given to the constructor.
  int m_bSplineModeLocked = 0;
  int m_nSampleRate = 8000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSplineMode();
  void OnFlat();
  DECLARE_MESSAGE_MAP()
};

// Peak position and levels are written back only by a successful OK; after a cancel they still
// hold the constructor's values.
class C_TriangleCtrlCurveDlg : public C_CtrlCurveDlgBase {
 public:
  // The editor keeps both levels as bytes, so they have to lie between 0 and 255.
  C_TriangleCtrlCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, int peakPosition, int baseLevel, int peakLevel);

  C_TriangleCtrlEditWnd m_wndEditor;
  C_RulerBaseWnd m_wndHRuler;
  C_RulerBaseWnd m_wndVRuler;
  uint32_t m_nFreqInteger = 0;
  uint32_t m_nFreqFraction = 0;  // hundredths
  int m_nBaseLevel;
  int m_nPeakLevel;
  int m_nRangeStart;
  int m_nRangeEnd;
  int m_nPeakPosition;
  int m_nSampleRate = 8000;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
  void OnOK() override;
};

class C_EnvelopeCtrlCurveDlg : public C_CtrlCurveDlgBase, public I_SplineCtrlEditWndEvent {
 public:
  explicit C_EnvelopeCtrlCurveDlg(CWnd* parent = nullptr);

  void OnEditPosition(int, int) override {}
  void OnEditLeave() override {}

  void SetGammaPoints(int count, const tagLMTGammaPoint* points);
  const tagLMTGammaPoint* GetGammaPoints(int* count);

  uint32_t m_nGroupSize = 0;
  C_SplineCtrlEditWnd m_wndGamma;
  // Holds the points while the editor has no curve yet; GetGammaPoints refills it from the editor.
  std::vector<tagLMTGammaPoint> m_gammaPoints;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void CheckValues(std::string& errors) override;
};

class C_GammaCurveDlg : public CDialog, public I_SplineCtrlEditWndEvent {
 public:
  C_GammaCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, uint8_t firstLevel, uint8_t lastLevel, int splineMode);

  void OnEditPosition(int, int) override {}
  void OnEditLeave() override {}

  C_SplineCtrlEditWnd m_wndEditor;
  C_RulerBaseWnd m_wndHRuler;
  C_RulerBaseWnd m_wndVRuler;
  int m_nRangeStart;
  int m_nRangeEnd;
  uint8_t m_nFirstLevel;
  uint8_t m_nLastLevel;
  std::vector<tagLMTCurveCtrlPoint> m_presetPoints;
  int m_nSampleRate = 8000;
  // The other dialogs inherit this field; this one derives straight from CDialog and needs its
  // own.
  int m_nUnit = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnNormal();
  void OnInvert();
  DECLARE_MESSAGE_MAP()
};
