// The spline, triangle, envelope and gamma dialogs: their rulers, point editors, buttons and checks.
#include "lumetra/ui/ctrl_point_curve_dlgs.h"

// Connects the dialogs to their point editors and rulers. When a dialog opens, the data exchange
// binds the child windows, the rulers are fitted to the editor, and the editor builds its curve
// from the range and levels given to the constructor. Preset points can only replace that curve
// once it exists, so the order inside each OnInitDialog matters. While the dialog runs, its
// buttons change the points through the editor, which owns them. The triangle dialog copies its
// result back into fields on OK, and the envelope dialog converts between gamma points and editor
// points.
BEGIN_MESSAGE_MAP(C_SplineCtrlCurveDlg, C_CtrlCurveDlgBase)
  ON_BN_CLICKED(IDC_SPLINE_MODE, OnSplineMode)
  ON_BN_CLICKED(IDC_SPLINE_FLAT, OnFlat)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(C_GammaCurveDlg, CDialog)
  ON_BN_CLICKED(IDC_GAMMA_NORMAL, OnNormal)
  ON_BN_CLICKED(IDC_GAMMA_INVERT, OnInvert)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kRulerBack = RGB(175, 214, 214);
constexpr uint32_t kHorizontalRulerStyle = 0x10A;
constexpr uint32_t kVerticalRulerStyle = 0x109;
}  // namespace

// Rulers without a window are skipped, so this has to run after the data exchange has bound them.
// A missing editor or parent is tolerated: the horizontal ruler is then only narrowed by the inset
// on both sides of its present place.
void LMTSetUpPointRulers(C_RulerBaseWnd& horizontal, C_RulerBaseWnd& vertical, CWnd* editor, int rangeStart,
                         int rangeEnd, int unit, int sampleRate) {
  if (horizontal.m_hWnd) {
    horizontal.SetBkColor(kRulerBack);
    horizontal.SetStyle(kHorizontalRulerStyle);
    // The inset in from both sides: the scale then lines up with the editor's drawing area, which runs that
    // far inside the editor's client area. Both windows have edges of their own, so the ruler's client area
    // is the one placed there.
    CWnd* parent = horizontal.GetParent();
    RECT r;
    horizontal.GetWindowRect(&r);
    if (parent) parent->ScreenToClient(&r);
    int left = r.left + kLMTPointPlotInset, width = r.right - r.left - 2 * kLMTPointPlotInset;
    if (parent && editor && editor->m_hWnd) {
      RECT area, inner;
      editor->GetClientRect(&area);
      editor->ClientToScreen(&area);
      parent->ScreenToClient(&area);
      horizontal.GetClientRect(&inner);
      POINT origin{0, 0};
      horizontal.ClientToScreen(&origin);
      parent->ScreenToClient(&origin);
      // Measures the ruler's own border: edgeLeft is its left part, edges the left and right parts
      // together. With a border of 2 pixels per side they are 2 and 4, so the window starts 2
      // pixels before the plot and is 4 wider, and its client area covers the plot exactly.
      const int edgeLeft = origin.x - r.left, edges = (r.right - r.left) - inner.right;
      left = area.left + kLMTPointPlotInset - edgeLeft;
      width = area.right - area.left - 2 * kLMTPointPlotInset + edges;
    }
    horizontal.MoveWindow(left, r.top, width, r.bottom - r.top, TRUE);
    // Read after the move, because the scale needs the new client width.
    RECT client;
    horizontal.GetClientRect(&client);
    // Both ends of the range count as samples, so 0 to 255 gives 256.
    horizontal.SetScale(static_cast<uint32_t>(client.right), rangeEnd - rangeStart + 1);
    horizontal.m_nTimeUnit = unit;
    horizontal.m_nSampleRate = sampleRate;
    horizontal.m_nFirstColumn = 0;
    horizontal.SetRange(rangeStart, rangeEnd);
  }
  if (vertical.m_hWnd) {
    vertical.m_nTimeUnit = unit;
    vertical.SetBkColor(kRulerBack);
    vertical.SetStyle(kVerticalRulerStyle);
  }
}

// ---- spline ----------------------------------------------------------------------------------------------
C_SplineCtrlCurveDlg::C_SplineCtrlCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, uint8_t firstLevel,
                                           uint8_t lastLevel, int splineMode)
    : C_CtrlCurveDlgBase(IDD_SPLINE_CURVE, parent),
      m_wndEditor(rangeStart, rangeEnd, splineMode, this, 255),
      m_bSplineMode(splineMode),
      m_nRangeStart(rangeStart),
      m_nRangeEnd(rangeEnd),
      m_nFirstLevel(firstLevel),
      m_nLastLevel(lastLevel) {}

void C_SplineCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POINT_EDITOR, m_wndEditor);
  DDX_Control(pDX, IDC_POINT_HRULER, m_wndHRuler);
  DDX_Control(pDX, IDC_POINT_VRULER, m_wndVRuler);
  DDX_Check(pDX, IDC_SPLINE_MODE, m_bSplineMode);
}

BOOL C_SplineCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  LMTSetUpPointRulers(m_wndHRuler, m_wndVRuler, &m_wndEditor, m_nRangeStart, m_nRangeEnd, m_nUnit, m_nSampleRate);
  // Creates the curves with just the two end points. AssignCtrlPoints does nothing while there are
  // no curves, so the presets have to follow this call.
  m_wndEditor.ResetCurve(m_nFirstLevel, m_nLastLevel);
  if (!m_presetPoints.empty()) m_wndEditor.AssignCtrlPoints(m_presetPoints);
  if (CWnd* box = GetDlgItem(IDC_SPLINE_MODE)) box->EnableWindow(m_bSplineModeLocked ? FALSE : TRUE);
  return TRUE;
}

// The check box is read into m_bSplineMode first, then the editor switches curves. No points are
// lost, since the editor keeps the same points in both of its curves.
void C_SplineCtrlCurveDlg::OnSplineMode() {
  UpdateData(TRUE);
  m_wndEditor.SetSplineMode(m_bSplineMode);
}

// Only the two end points remain, so the curve runs straight from the first level to the last and
// is level only if both are equal.
void C_SplineCtrlCurveDlg::OnFlat() { m_wndEditor.RemoveInnerPoints(); }

// ---- triangle --------------------------------------------------------------------------------------------
C_TriangleCtrlCurveDlg::C_TriangleCtrlCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, int peakPosition,
                                               int baseLevel, int peakLevel)
    : C_CtrlCurveDlgBase(IDD_TRIANGLE_CURVE, parent),
      m_wndEditor(rangeStart, rangeEnd, peakPosition, static_cast<uint8_t>(baseLevel), static_cast<uint8_t>(peakLevel),
                  255),
      m_nBaseLevel(baseLevel),
      m_nPeakLevel(peakLevel),
      m_nRangeStart(rangeStart),
      m_nRangeEnd(rangeEnd),
      m_nPeakPosition(peakPosition) {}

void C_TriangleCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRIANGLE_EDITOR, m_wndEditor);
  DDX_Control(pDX, IDC_TRIANGLE_HRULER, m_wndHRuler);
  DDX_Control(pDX, IDC_TRIANGLE_VRULER, m_wndVRuler);
  DDX_Text(pDX, IDC_FREQ_INTEGER, m_nFreqInteger);
  DDX_Text(pDX, IDC_FREQ_FRACTION, m_nFreqFraction);
}

BOOL C_TriangleCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  SetSpinRange(IDC_SINE_FREQ_INTEGER_SPIN, 0, 100);
  SetSpinRange(IDC_FREQ_FRACTION_SPIN, 0, kCurveFractionMax);
  LMTSetUpPointRulers(m_wndHRuler, m_wndVRuler, &m_wndEditor, m_nRangeStart, m_nRangeEnd, m_nUnit, m_nSampleRate);
  // Builds the three-point curve from the values given to the constructor; OnOK has nothing to
  // read back without it.
  m_wndEditor.InitTriangle();
  return TRUE;
}

void C_TriangleCtrlCurveDlg::CheckValues(std::string& errors) { LMTCheckFrequency(errors, m_nFreqInteger, m_nFreqFraction); }

// Keeps the dialog open when the exchange fails or a value is out of range, and leaves the result
// fields untouched in both cases.
void C_TriangleCtrlCurveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  // The triangle as edited, not as it was handed in.
  int count = 0;
  // Null means the editor holds no three-point curve; the fields then keep the constructor's
  // values. Reading point 0 is enough for the base level, because dragging either base point sets
  // both.
  if (const tagLMTCurveCtrlPoint* points = m_wndEditor.GetTrianglePoints(&count)) {
    m_nPeakPosition = static_cast<int>(points[1].position);
    m_nBaseLevel = points[0].level;
    m_nPeakLevel = points[1].level;
  }
  // Ends the dialog directly, as CDialog::OnOK would run the data exchange a second time.
  EndDialog(IDOK);
}

// ---- envelope --------------------------------------------------------------------------------------------
C_EnvelopeCtrlCurveDlg::C_EnvelopeCtrlCurveDlg(CWnd* parent)
    : C_CtrlCurveDlgBase(IDD_ENVELOPE_CURVE, parent), m_wndGamma(0, 255, 1, this, 255) {}

void C_EnvelopeCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  C_CtrlCurveDlgBase::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GROUP_SIZE, m_nGroupSize);
  DDX_Control(pDX, IDC_GAMMA_EDITOR, m_wndGamma);
}

BOOL C_EnvelopeCtrlCurveDlg::OnInitDialog() {
  C_CtrlCurveDlgBase::OnInitDialog();
  SetSpinRange(IDC_GROUP_SIZE_SPIN, 64, 2048);
  // Starts as the identity, input 0 to output 0 and 255 to 255, which stays in force if no gamma
  // points were supplied.
  m_wndGamma.ResetCurve(0, 255);
  // Passes a temporary copy, because SetGammaPoints assigns to m_gammaPoints and a vector must not
  // be assigned from a range of its own elements. The temporary lives until the call has returned.
  if (!m_gammaPoints.empty()) SetGammaPoints(static_cast<int>(m_gammaPoints.size()), std::vector(m_gammaPoints).data());
  m_wndGamma.SetDisplayMax(255);
  return TRUE;
}

// Works before and after the dialog opens. The list is always stored, but it reaches the editor
// only if that already has points; otherwise OnInitDialog hands it over later.
void C_EnvelopeCtrlCurveDlg::SetGammaPoints(int count, const tagLMTGammaPoint* points) {
  // A null pointer or a count of zero or less empties the list.
  m_gammaPoints.assign(points, points + (points && count > 0 ? count : 0));
  std::vector<tagLMTCurveCtrlPoint> ctrl;
  for (const tagLMTGammaPoint& g : m_gammaPoints) ctrl.push_back(tagLMTCurveCtrlPoint{g.input, g.output});
  if (m_wndGamma.GetPointCount() > 0) m_wndGamma.AssignCtrlPoints(ctrl);
}

// Refreshes the stored list from the editor if that has at least two points, and otherwise returns
// the list as last set. The pointer leads into m_gammaPoints, so it is valid only until that list
// changes. The result is null for an empty list, and count may be null.
const tagLMTGammaPoint* C_EnvelopeCtrlCurveDlg::GetGammaPoints(int* count) {
  int n = 0;
  if (const tagLMTCurveCtrlPoint* points = m_wndGamma.GetCtrlPoints(&n)) {
    m_gammaPoints.clear();
    for (int i = 0; i < n; ++i) m_gammaPoints.push_back(tagLMTGammaPoint{points[i].position, points[i].level});
  }
  if (count) *count = static_cast<int>(m_gammaPoints.size());
  return m_gammaPoints.empty() ? nullptr : m_gammaPoints.data();
}

// Both limits are allowed: 64 and 2048 pass, while 63 and 2049 add a message. The text is
// appended, so messages already collected are kept.
void C_EnvelopeCtrlCurveDlg::CheckValues(std::string& errors) {
  if (m_nGroupSize < 64 || m_nGroupSize > 2048) errors += "Sample Per Group Value out of range (64,2048)\n";
}

// ---- gamma -----------------------------------------------------------------------------------------------
C_GammaCurveDlg::C_GammaCurveDlg(CWnd* parent, int rangeStart, int rangeEnd, uint8_t firstLevel, uint8_t lastLevel,
                                 int splineMode)
    : CDialog(IDD_GAMMA_CURVE, parent),
      m_wndEditor(rangeStart, rangeEnd, splineMode, this, 255),
      m_nRangeStart(rangeStart),
      m_nRangeEnd(rangeEnd),
      m_nFirstLevel(firstLevel),
      m_nLastLevel(lastLevel) {
  LMTRegisterCurveDlgResources();
}

void C_GammaCurveDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POINT_EDITOR, m_wndEditor);
  DDX_Control(pDX, IDC_POINT_HRULER, m_wndHRuler);
  DDX_Control(pDX, IDC_POINT_VRULER, m_wndVRuler);
}

// CDialog::OnInitDialog runs DoDataExchange, which attaches the editor and rulers to their
// windows. It has to come first, as the ruler setup passes over rulers without a window.
BOOL C_GammaCurveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LMTSetUpPointRulers(m_wndHRuler, m_wndVRuler, &m_wndEditor, m_nRangeStart, m_nRangeEnd, m_nUnit, m_nSampleRate);
  m_wndEditor.ResetCurve(m_nFirstLevel, m_nLastLevel);
  if (!m_presetPoints.empty()) m_wndEditor.AssignCtrlPoints(m_presetPoints);
  return TRUE;
}

// Replaces all points by a straight line on which each output equals its input. The end positions
// are fixed at 0 and 255, so this suits an editor with that range.
void C_GammaCurveDlg::OnNormal() {
  const tagLMTCurveCtrlPoint identity[2] = {{0, 0}, {255, 255}};
  m_wndEditor.SetCtrlPoints(2, identity);
}

// Mirrors the levels and keeps the positions: level 200 becomes 55, and a second click restores
// it. Nothing happens while the editor has fewer than two points.
void C_GammaCurveDlg::OnInvert() {
  int count = 0;
  const tagLMTCurveCtrlPoint* points = m_wndEditor.GetCtrlPoints(&count);
  if (!points || count < 2) return;
  // A copy is changed, since the pointer leads to the editor's own read-only export list.
  std::vector<tagLMTCurveCtrlPoint> inverted(points, points + count);
  for (tagLMTCurveCtrlPoint& p : inverted) p.level = static_cast<uint8_t>(255 - p.level);
  m_wndEditor.SetCtrlPoints(count, inverted.data());
}
