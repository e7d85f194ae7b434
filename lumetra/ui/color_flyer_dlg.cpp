// The colour flyer and colour envelope dialog: set-up of the ruler, the wave picture or the energy
// histogram, the key band and the spectrum; the channel radios; the random colour walk; the checks on OK.
#include "lumetra/ui/color_flyer_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "platform/ui/dialog.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// E_FAIL, the answer to a focus change for a key that does not exist.
constexpr LRESULT kFail = static_cast<LRESULT>(static_cast<int32_t>(0x80004005u));

}  // namespace

// ---- random values ---------------------------------------------------------------------------------
C_ColorFlyerCtrlCurveDlg::C_RandomValueGenerator::C_RandomValueGenerator()
    : m_state(static_cast<uint32_t>(std::time(nullptr))) {}

// A linear congruential step whose unsigned state wraps modulo 2^32. The result is bits 16 to 30,
// so it lies between 0 and 32767.
int C_ColorFlyerCtrlCurveDlg::C_RandomValueGenerator::Next() {
  m_state = m_state * 214013u + 2531011u;
  return static_cast<int>((m_state >> 16) & 0x7FFF);
}

// ---- dialog ----------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_ColorFlyerCtrlCurveDlg, CColorDialog)
  ON_MESSAGE(LMT_MSG_COLOR_KEY_CURRENT, OnKeyCurrent)
  ON_MESSAGE(LMT_MSG_COLOR_KEYS_CHANGED, OnKeysChanged)
  ON_REGISTERED_MESSAGE(WM_XCOLORPICKER_SELCHANGE, OnSpectrumSelChange)
  ON_REGISTERED_MESSAGE(WM_XCOLORPICKER_FOCUSCHANGE, OnSpectrumFocusChange)
  ON_CONTROL_RANGE(EN_UPDATE, CColorDialog::kRedEdit, CColorDialog::kBlueEdit, OnColorEdit)
  ON_BN_CLICKED(IDC_COLOR_MORPHING, OnMorphing)
  ON_BN_CLICKED(IDC_COLOR_SET_ALL, OnSetToAll)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COLOR_RED_PIN1, IDC_COLOR_RED_PIN1 + 2, OnRedPin)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_COLOR_GREEN_PIN1, IDC_COLOR_GREEN_PIN1 + 2, OnGreenPin)
  ON_BN_CLICKED(IDC_COLOR_RESET, OnReset)
  ON_BN_CLICKED(IDC_COLOR_GENERATE, OnGenerate)
  ON_BN_CLICKED(IDC_COLOR_AVERAGING, OnAveraging)
END_MESSAGE_MAP()

C_ColorFlyerCtrlCurveDlg::C_ColorFlyerCtrlCurveDlg(const char* soundPath, int rangeStart, int rangeEnd, int pin1,
                                                   int pin2, int pin3, COLORREF initial, DWORD flags, CWnd* parent)
    : CColorDialog(initial, flags | CC_FULLOPEN | CC_ENABLETEMPLATE, parent),
      m_wndBar(rangeStart, rangeEnd, &m_keys),
      m_strSoundPath(soundPath ? soundPath : ""),
      m_nRangeStart(rangeStart),
      m_nRangeEnd(rangeEnd),
      m_pins{static_cast<uint8_t>(pin1), static_cast<uint8_t>(pin2), static_cast<uint8_t>(pin3)} {
  // The templates must be registered before the dialog opens, since m_cc names one by its resource
  // id. The spectrum gets the same key list as the bar, so both show one set of keys.
  LMTRegisterColorDlgResources();
  m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOR_FLYER);
  m_wndSpectrum.SetKeyList(&m_keys);
}

// Call before the dialog opens, as the template is chosen here. OnInitDialog reads the mode again:
// 0 shows the wave, 1 the histogram.
void C_ColorFlyerCtrlCurveDlg::SetMode(int mode) {
  m_nMode = mode;
  if (mode == 0) m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOR_FLYER);
  if (mode == 1) m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLOR_ENVELOP);
}

void C_ColorFlyerCtrlCurveDlg::SetColorKeys(const tagCtrlPoint* keys, int count) {
  Lock lock(m_keys.GetLock());
  m_keys.RemoveAllPoints();
  for (int i = 0; keys && i < count; ++i) m_keys.AddPoint(keys[i]);
}

void C_ColorFlyerCtrlCurveDlg::GetRGBPins(int* red, int* green, int* blue) const {
  // m_channels holds a column of the I/O map for each channel, and m_pins the pin behind each
  // column. With pins 4, 5, 6 and channels 2, 0, 1, red gets 6, green 4 and blue 5.
  if (red) *red = m_pins[m_channels[0]];
  if (green) *green = m_pins[m_channels[1]];
  if (blue) *blue = m_pins[m_channels[2]];
}

void C_ColorFlyerCtrlCurveDlg::DoDataExchange(CDataExchange* pDX) {
  CColorDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COLOR_SPEED, m_cbSpeed);
  DDX_Check(pDX, IDC_CURVE_INVERT, m_bInvert);
  DDX_Text(pDX, IDC_CURVE_START, m_nStartPos);
  DDX_Text(pDX, IDC_CURVE_END, m_nEndPos);
}

// Turns the placeholder's screen rectangle into the dialog's client coordinates. An id with no
// control gives an empty rectangle at 0, 0.
RECT C_ColorFlyerCtrlCurveDlg::PlaceOf(int id) {
  RECT r{0, 0, 0, 0};
  if (CWnd* w = GetDlgItem(id)) {
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    // The window made in its place shows instead.
    w->ShowWindow(SW_HIDE);
  }
  return r;
}

void C_ColorFlyerCtrlCurveDlg::ShowRangeWave() {
  // The range cropped out of the document's samples, zoomed whole into the window's width - 1.
  if (!m_pSamples || m_nSampleCount <= 0) return;
  // Clips the range to the samples there are, both ends included: 1000 to 5000 with 3000 samples
  // gives 1000 to 2999, a count of 2000. A range wholly past the samples leaves the wave window as
  // it was.
  const int64_t first = std::max(m_nRangeStart, 0), last = std::min<int64_t>(m_nRangeEnd, m_nSampleCount - 1);
  if (last < first) return;
  const int64_t count = last - first + 1;
  m_waveSound.SetFormat(static_cast<DWORD>(std::max(m_nSampleRate, 1)), 0, 1, 16, 16, 1);
  m_waveSound.SetData(m_pSamples + first, static_cast<DWORD>(count * 2));
  if (m_wavePresentation.Attach(&m_waveSound) != 0) return;
  RECT rc;
  m_wndWave.GetClientRect(&rc);
  m_wavePresentation.SetViewWidth(std::max<int>(rc.right - 1, 0));
  m_wavePresentation.ZoomFull();
  m_wndWave.SetScale(static_cast<uint32_t>(m_wavePresentation.GetColumnCount()), static_cast<int>(count));
  m_wndWave.m_dColumnsPerSample = m_wavePresentation.GetScale();
  m_wndWave.m_nSampleRate = m_nSampleRate;
  m_wndWave.m_nFirstColumn = 0;
  m_wndWave.m_pColumns = m_wavePresentation.GetVisibleColumns(0);
  m_wndWave.m_nColumnCount = m_wavePresentation.GetViewWidth();
  m_wndWave.m_bShowGreen = 0;
  m_wndWave.m_bHasData = 1;
}

BOOL C_ColorFlyerCtrlCurveDlg::OnInitDialog() {
  // The base call comes first: its data exchange attaches m_cbSpeed to the combo box filled below.
  CColorDialog::OnInitDialog();
  const RECT rulerPlace = PlaceOf(IDC_COLOR_RULER);
  m_wndRuler.m_nTimeUnit = m_nUnit;
  m_wndRuler.SetBkColor(RGB(175, 214, 214));
  m_wndRuler.SetStyle(0x10A);
  m_wndRuler.Create(WS_CHILD | WS_VISIBLE, rulerPlace, this, IDC_COLOR_RULER + 10000);
  RECT rc;
  m_wndRuler.GetClientRect(&rc);
  m_wndRuler.SetScale(static_cast<uint32_t>(std::max<long>(rc.right - 1, 0)), m_nRangeEnd - m_nRangeStart + 1);
  m_wndRuler.m_nSampleRate = m_nSampleRate;
  m_wndRuler.SetRange(m_nRangeStart, m_nRangeEnd);
  if (m_nMode == 1) {
    m_wndRuler.m_nTimeUnit = 0;
    m_wndRuler.SetScale(static_cast<uint32_t>(std::max<long>(rc.right - 1, 0)), 100);
    m_wndRuler.SetRange(0, 100);
    m_wndRuler.m_bPercent = 1;
    const RECT h = PlaceOf(IDC_COLOR_HISTOGRAM);
    m_wndHistogram.Create(h.left, h.top, h.right, h.bottom, IDC_COLOR_HISTOGRAM_WND, this);
    // The samples of the document in memory: the file on disk may be older or shorter than the
    // sound being edited.
    const std::vector<int32_t> bins = LMTMagnitudeHistogram(m_pSamples, m_nSampleCount, m_nRangeStart, m_nRangeEnd);
    m_wndHistogram.SetBins(bins.data(), static_cast<int>(bins.size()));
  } else if (m_nMode == 0) {
    m_wndWave.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, PlaceOf(IDC_COLOR_WAVE), this, 0);
    ShowRangeWave();
    m_wndWave.SetMarker(0, m_nRangeStart);
    m_wndBar.SetWaveWnd(&m_wndWave);
  }
  m_wndBar.Create(PlaceOf(IDC_COLOR_BAR), this);
  // Create has made key 0 current, so this must follow it. m_bInitialized is still 0, which keeps
  // edit notifications from writing half-filled edits into the key.
  ShowCurrentKey();
  for (int i = 0; i < 3; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", m_pins[i] + 1);
    SetDlgItemText(IDC_COLOR_PIN_LABEL1 + i, text);
  }
  ShowChannels();
  for (int i = 1; i <= 100; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", i);
    m_cbSpeed.AddString(text);
  }
  // Index 49 is the entry "50", half speed.
  m_cbSpeed.SetCurSel(49);
  m_bInitialized = 1;
  // Called by hand now that the flag is set, to carry the edits' colour into the key. The spectrum
  // has no window yet and is skipped.
  OnColorEdit(CColorDialog::kRedEdit);
  const RECT spectrumPlace = PlaceOf(IDC_COLOR_SPECTRUM_PLACE);
  if (CWnd* place = GetDlgItem(IDC_COLOR_SPECTRUM_PLACE)) {
    place->ShowWindow(SW_HIDE);
    m_wndSpectrum.Create(AfxGetInstanceHandle(), WS_VISIBLE | WS_TABSTOP, spectrumPlace, this, IDC_COLOR_SPECTRUM,
                         RGB(0, 255, 0));
    // Puts the spectrum right behind the placeholder in the window order, so the Tab key reaches
    // it at that place. The flags make the zeros count for nothing.
    m_wndSpectrum.SetWindowPos(place, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetCurrentColor(m_wndBar.GetCurrentKeyColor());
  m_wndBar.SetPositionAveraging(IsDlgButtonChecked(IDC_COLOR_AVERAGING) ? 1 : 0);
  const char* unit = m_nUnit == 1 ? "msec" : "Samples";
  SetDlgItemText(IDC_COLOR_START_UNIT, unit);
  SetDlgItemText(IDC_COLOR_END_UNIT, unit);
  return TRUE;
}

// Copies the bar's current key into the dialog's controls. With no current key the getters give 0:
// black and unchecked. CheckDlgButton sends no click, so this does not run OnMorphing.
void C_ColorFlyerCtrlCurveDlg::ShowCurrentKey() {
  SetCurrentColor(m_wndBar.GetCurrentKeyColor());
  CheckDlgButton(IDC_COLOR_MORPHING, m_wndBar.GetCurrentKeyMorph() ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT C_ColorFlyerCtrlCurveDlg::OnKeyCurrent(WPARAM, LPARAM) {
  ShowCurrentKey();
  return 0;
}

LRESULT C_ColorFlyerCtrlCurveDlg::OnKeysChanged(WPARAM, LPARAM) {
  m_wndSpectrum.RedrawSpectrum();
  return 0;
}

COLORREF C_ColorFlyerCtrlCurveDlg::EditsColor() {
  BYTE c[3];
  // An empty edit reads as 0, and only the low 8 bits of a larger number are kept: 300 becomes 44.
  for (int i = 0; i < 3; ++i) c[i] = static_cast<BYTE>(GetDlgItemInt(CColorDialog::kRedEdit + i, nullptr, FALSE));
  return RGB(c[0], c[1], c[2]);
}

// wParam carries the colour. The comparison also ends the round trip in which OnColorEdit sets the
// spectrum's colour and the spectrum reports that same colour back.
LRESULT C_ColorFlyerCtrlCurveDlg::OnSpectrumSelChange(WPARAM wParam, LPARAM) {
  // Every paint of the spectrum reports its colour; the edits are rewritten only for a new colour, so
  // that a number being typed stays as it is.
  if (static_cast<COLORREF>(wParam) != EditsColor()) SetCurrentColor(static_cast<COLORREF>(wParam));
  return 0;
}

LRESULT C_ColorFlyerCtrlCurveDlg::OnSpectrumFocusChange(WPARAM wParam, LPARAM) {
  int n = 0;
  {
    Lock lock(m_keys.GetLock());
    m_keys.GetPoints(&n);
  }
  const int index = static_cast<int>(wParam);
  if (index < 0 || index >= n) return kFail;
  // The key is selected first, because GetCurrentKeyColor reads the current one. SelectKey tests
  // the index again under its own lock, as the count was taken under a lock already released.
  m_wndBar.SelectKey(index);
  SetCurrentColor(m_wndBar.GetCurrentKeyColor());
  return 0;
}

void C_ColorFlyerCtrlCurveDlg::OnColorEdit(UINT) {
  if (!m_bInitialized) return;
  const COLORREF colour = EditsColor();
  m_wndBar.SetCurrentKeyColor(colour);
  if (m_wndSpectrum.m_hWnd) m_wndSpectrum.SetColor(colour);
}

void C_ColorFlyerCtrlCurveDlg::OnMorphing() {
  m_wndBar.SetCurrentKeyMorph(IsDlgButtonChecked(IDC_COLOR_MORPHING) ? 1 : 0);
}

void C_ColorFlyerCtrlCurveDlg::OnSetToAll() { m_wndBar.SetAllMorph(IsDlgButtonChecked(IDC_COLOR_MORPHING) ? 1 : 0); }

// Keeps m_channels a permutation of 0, 1 and 2. If red takes green's column, green moves to the
// one red left and blue stays: 0, 1, 2 with red set to 1 becomes 1, 0, 2. If red takes blue's,
// green stays and blue gets the remainder.
void C_ColorFlyerCtrlCurveDlg::OnRedPin(UINT id) {
  const uint8_t red = static_cast<uint8_t>(id - IDC_COLOR_RED_PIN1);
  uint8_t& green = m_channels[1];
  const uint8_t blue = m_channels[2];
  m_channels[0] = red;
  if (green == red) {
    if (red == 0) green = blue == 1 ? 2 : 1;
    else if (red == 1) green = blue == 0 ? 2 : 0;
    else green = blue == 0 ? 1 : 0;
  }
  m_channels[2] = static_cast<uint8_t>(3 - red - green);
  ShowChannels();
}

void C_ColorFlyerCtrlCurveDlg::OnGreenPin(UINT id) {
  const uint8_t green = static_cast<uint8_t>(id - IDC_COLOR_GREEN_PIN1);
  // Green never takes red's pin: that radio is disabled.
  if (green == m_channels[0]) return;
  m_channels[1] = green;
  m_channels[2] = static_cast<uint8_t>(3 - m_channels[0] - green);
  ShowChannels();
}

// The radios are not automatic, so the checks are set here. Green's radio at red's column is
// disabled, and in blue's row only the checked one stays enabled, since blue follows from the
// other two.
void C_ColorFlyerCtrlCurveDlg::ShowChannels() {
  const int rows[3] = {IDC_COLOR_RED_PIN1, IDC_COLOR_GREEN_PIN1, IDC_COLOR_BLUE_PIN1};
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 3; ++i) {
      CheckDlgButton(rows[row] + i, m_channels[row] == i ? BST_CHECKED : BST_UNCHECKED);
      if (CWnd* w = GetDlgItem(rows[row] + i)) {
        if (row == 1) w->EnableWindow(i != m_channels[0]);
        if (row == 2) w->EnableWindow(i == m_channels[2]);
      }
    }
}

void C_ColorFlyerCtrlCurveDlg::OnReset() {
  // ResetKeys sends the parent no message, so the controls are refreshed by the call after it.
  m_wndBar.ResetKeys();
  ShowCurrentKey();
}

// Lets each channel climb or fall in a straight line and turn at 0 and 255. Between the two ends
// of the range a key is set only where some channel turns; morphing is linear, so the stretches
// between need none. A sample rate of 0 gives no keys and so never reaches the division below.
std::vector<tagCtrlPoint> C_ColorFlyerCtrlCurveDlg::RandomWalk(int speedIndex) {
  std::vector<tagCtrlPoint> keys;
  const int r = m_nSampleRate;
  if (r == 0) return keys;
  const double speed = (speedIndex + 1) / 100.0;
  double value[3], step[3];
  for (double& v : value) v = std::trunc(m_random.Next() * 255.0 / 32767.0);
  for (double& s : step) {
    const int y = m_random.Next();
    const int z = m_random.Next();
    // The size is 0.2 to 1.0 of a full step. At rate 44100 and speed 0.5, a sweep from 0 to 255
    // takes 88200 positions, or 2 seconds, at the fastest and 10 seconds at the slowest. y gives
    // the direction, with 16384 of its 32768 values on each side.
    s = (z * 0.8 / 32767.0 + 0.2) * (255.0 / r * speed);
    if (y <= 16383) s = -s;
  }
  auto colourOf = [](const int c[3]) { return static_cast<uint32_t>(RGB(c[0], c[1], c[2])); };
  int start[3];
  for (int i = 0; i < 3; ++i) start[i] = static_cast<int>(value[i]);
  keys.push_back({static_cast<uint32_t>(m_nRangeStart), colourOf(start), 1});
  // The counter has 64 bits, so ++p cannot overflow when the range ends at the largest int.
  for (int64_t p = static_cast<int64_t>(m_nRangeStart) + 1; p <= m_nRangeEnd; ++p) {
    bool turn = false;
    for (int i = 0; i < 3; ++i) {
      value[i] += step[i];
      if (value[i] >= 255 || value[i] <= 0) turn = true;
    }
    if (!turn) continue;
    // The key gets whole values, with a turning channel set on its limit: 255.3, 120.9 and 60.2
    // give 255, 120 and 60, and only the first channel's step changes sign.
    int c[3];
    for (int i = 0; i < 3; ++i) {
      if (value[i] >= 255) {
        c[i] = 255;
        step[i] = -step[i];
      } else if (value[i] <= 0) {
        c[i] = 0;
        step[i] = -step[i];
      } else {
        c[i] = static_cast<int>(value[i]);
      }
    }
    keys.push_back({static_cast<uint32_t>(p), colourOf(c), 1});
  }
  // The walk must end with a key on the range end. If the last turn fell there, or the range is a
  // single position, it exists already.
  if (keys.back().position != static_cast<uint32_t>(m_nRangeEnd)) {
    int c[3];
    for (int i = 0; i < 3; ++i) c[i] = std::clamp(static_cast<int>(value[i]), 0, 255);
    keys.push_back({static_cast<uint32_t>(m_nRangeEnd), colourOf(c), 1});
  }
  // The last key is made solid; with ramp set, the bar would blend it back towards the first
  // colour. The start key guarantees that back() exists.
  keys.back().ramp = 0;
  return keys;
}

void C_ColorFlyerCtrlCurveDlg::OnGenerate() {
  if (m_nSampleRate == 0) return;
  // GetCurSel gives -1 when nothing is selected, which std::max below turns into index 0, the
  // slowest speed.
  const int sel = m_cbSpeed.m_hWnd ? m_cbSpeed.GetCurSel() : 49;
  const std::vector<tagCtrlPoint> keys = RandomWalk(std::max(sel, 0));
  m_wndBar.SetKeys(keys.data(), static_cast<int>(keys.size()));
  ShowCurrentKey();
}

void C_ColorFlyerCtrlCurveDlg::OnAveraging() {
  m_wndBar.SetPositionAveraging(IsDlgButtonChecked(IDC_COLOR_AVERAGING) ? 1 : 0);
}

// Gathers the failures for one message box. The limits themselves are allowed, but an equal start
// and end are not. With limits 0 and 1000, start 1200 and end 900 give two lines: the start's
// range and the order.
std::string C_ColorFlyerCtrlCurveDlg::CollectErrors() const {
  std::string errors;
  const char* unit = m_nUnit == 1 ? "msec" : "Sample";
  if (m_nStartPos < m_nLowestPos || m_nStartPos > m_nHighestPos)
    LMTAppendFormat(errors, "Start Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, unit);
  if (m_nEndPos < m_nLowestPos || m_nEndPos > m_nHighestPos)
    LMTAppendFormat(errors, "End Position out of range (%d,%d) %s\n", m_nLowestPos, m_nHighestPos, unit);
  if (m_nStartPos >= m_nEndPos) errors += "End Position must be larger than Start Position\n";
  return errors;
}

void C_ColorFlyerCtrlCurveDlg::OnOK() {
  // A failed exchange or a range error returns before the base OnOK, so the dialog stays open.
  if (!UpdateData(TRUE)) return;
  const std::string errors = CollectErrors();
  if (!errors.empty()) {
    ::MessageBox(m_hWnd, errors.c_str(), LMT_CHECK_RANGE_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  CColorDialog::OnOK();
}

// ---- templates -------------------------------------------------------------------------------------
namespace {

void Add(ui::DialogTemplate& t, int id, const char* kind, const char* text, short x, short y, short cx, short cy,
         DWORD style = 0) {
  t.items.push_back(ui::DialogItem{id, kind, text, x, y, cx, cy, style});
}

// Both dialogs share this layout, and each block's y comes from the one above, so a change higher
// up moves the rest. bar is 61 in the flyer and 76 in the envelope, which puts y at 97 or 112, the
// buttons at 247 or 262 and the height at 267 or 282.
ui::DialogTemplate Make(UINT id, const char* caption, bool envelope) {
  ui::DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.font = "Tahoma";
  t.point_size = 9;
  t.cx = 420;
  const short top = envelope ? 56 : 0;
  if (envelope) Add(t, IDC_COLOR_HISTOGRAM, WC_STATIC, "", 5, 5, 410, 50, SS_ETCHEDFRAME);
  Add(t, IDC_COLOR_RULER, WC_STATIC, "", 5, static_cast<short>(top + 5), 410, 14, SS_ETCHEDFRAME);
  if (!envelope) Add(t, IDC_COLOR_WAVE, WC_STATIC, "", 5, 20, 410, 40, SS_ETCHEDFRAME);
  const short bar = envelope ? static_cast<short>(top + 20) : 61;
  Add(t, IDC_COLOR_BAR, WC_STATIC, "", 5, bar, 410, 30, SS_ETCHEDFRAME);
  const short y = static_cast<short>(bar + 36);
  const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
  Add(t, IDC_COLOR_MORPHING, WC_BUTTON, "Morphing", 5, y, 50, 10, check);
  Add(t, IDC_COLOR_SET_ALL, WC_BUTTON, "Set to All", 58, static_cast<short>(y - 2), 44, 14, WS_TABSTOP);
  Add(t, IDC_COLOR_AVERAGING, WC_BUTTON, "Position Averaging", 108, y, 86, 10, check);
  // The colour choice of the standard dialog: the spectrum's place and the three channel edits.
  Add(t, IDC_COLOR_SPECTRUM_PLACE, WC_STATIC, "", 5, static_cast<short>(y + 14), 180, 90, SS_ETCHEDFRAME);
  const char* names[3] = {"&Red:", "&Green:", "Bl&ue:"};
  // The edit ids must run on from kRedEdit in the order red, green, blue, as EditsColor reads them
  // that way.
  for (int i = 0; i < 3; ++i) {
    const short ry = static_cast<short>(y + 108 + 14 * i);
    Add(t, -1, WC_STATIC, names[i], 5, static_cast<short>(ry + 2), 30, 8);
    Add(t, CColorDialog::kRedEdit + i, WC_EDIT, "", 36, ry, 26, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP);
  }
  Add(t, -1, WC_BUTTON, "&Add to Custom Colors", 70, static_cast<short>(y + 108), 100, 14, WS_DISABLED);
  // I/O map: a label per pin over its column, a radio row per channel.
  const short mx = 196;
  Add(t, -1, WC_BUTTON, "I/O Map", mx, y, 110, 66, BS_GROUPBOX);
  for (int i = 0; i < 3; ++i)
    Add(t, IDC_COLOR_PIN_LABEL1 + i, WC_STATIC, "", static_cast<short>(mx + 30 + 26 * i), static_cast<short>(y + 12), 20,
        8);
  const char* rows[3] = {"R:", "G:", "B:"};
  const int first[3] = {IDC_COLOR_RED_PIN1, IDC_COLOR_GREEN_PIN1, IDC_COLOR_BLUE_PIN1};
  // Radio ids run on within a row, since OnRedPin and OnGreenPin get the column by subtracting the
  // first id. WS_GROUP on the first radio makes each row a group of its own.
  for (int r = 0; r < 3; ++r) {
    const short ry = static_cast<short>(y + 24 + 13 * r);
    Add(t, -1, WC_STATIC, rows[r], static_cast<short>(mx + 8), ry, 14, 8);
    for (int i = 0; i < 3; ++i)
      Add(t, first[r] + i, WC_BUTTON, "", static_cast<short>(mx + 32 + 26 * i), ry, 12, 10,
          BS_RADIOBUTTON | (i == 0 ? WS_GROUP : 0));
  }
  const short rx = 312;
  Add(t, -1, WC_BUTTON, "Random", rx, y, 103, 66, BS_GROUPBOX);
  Add(t, -1, WC_STATIC, "Speed:", static_cast<short>(rx + 6), static_cast<short>(y + 16), 30, 8);
  // The height of 100 includes the dropped-down list.
  Add(t, IDC_COLOR_SPEED, WC_COMBOBOX, "", static_cast<short>(rx + 38), static_cast<short>(y + 14), 56, 100,
      CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  Add(t, IDC_COLOR_GENERATE, WC_BUTTON, "Generate", static_cast<short>(rx + 8), static_cast<short>(y + 34), 42, 14,
      WS_TABSTOP);
  Add(t, IDC_COLOR_RESET, WC_BUTTON, "Reset", static_cast<short>(rx + 54), static_cast<short>(y + 34), 42, 14,
      WS_TABSTOP);
  const short py = static_cast<short>(y + 72);
  Add(t, IDC_CURVE_INVERT, WC_BUTTON, "Invert", mx, py, 50, 10, check);
  Add(t, -1, WC_STATIC, "Start Position: ", mx, static_cast<short>(py + 16), 60, 8);
  Add(t, IDC_CURVE_START, WC_EDIT, "", static_cast<short>(mx + 62), static_cast<short>(py + 14), 56, 12,
      ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  Add(t, IDC_COLOR_START_UNIT, WC_STATIC, "", static_cast<short>(mx + 122), static_cast<short>(py + 16), 40, 8);
  Add(t, -1, WC_STATIC, "End Position: ", mx, static_cast<short>(py + 32), 60, 8);
  Add(t, IDC_CURVE_END, WC_EDIT, "", static_cast<short>(mx + 62), static_cast<short>(py + 30), 56, 12,
      ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  Add(t, IDC_COLOR_END_UNIT, WC_STATIC, "", static_cast<short>(mx + 122), static_cast<short>(py + 32), 40, 8);
  const short by = static_cast<short>(y + 150);
  Add(t, IDOK, WC_BUTTON, "OK", 250, by, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
  Add(t, IDCANCEL, WC_BUTTON, "Cancel", 306, by, 50, 14, WS_TABSTOP);
  Add(t, -1, WC_BUTTON, "&Help", 362, by, 50, 14, WS_DISABLED);
  t.cy = static_cast<short>(by + 20);
  return t;
}

}  // namespace

// Does its work once per process, so each dialog's constructor can call it. The templates are
// static because ui::register_dialog is given their addresses, which must stay valid after this
// function returns.
void LMTRegisterColorDlgResources() {
  static std::once_flag once;
  std::call_once(once, [&] {
    static const ui::DialogTemplate flyer = Make(IDD_COLOR_FLYER, "Color Flyer", false);
    static const ui::DialogTemplate envelop = Make(IDD_COLOR_ENVELOP, "Color Envelop", true);
    HMODULE m = AfxGetResourceHandle();
    ui::register_dialog(m, &flyer);
    ui::register_dialog(m, &envelop);
  });
}
