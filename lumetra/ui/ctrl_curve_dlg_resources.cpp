// Templates of the curve generator dialogs (270, 271, 272, 294), the duplicate dialog (293) and the
// curve-points export (311), as tables.
#include <vector>

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/curve_to_points_dlg.h"
#include "lumetra/ui/duplicate_curve_dlg.h"
#include "platform/ui/dialog.h"

namespace {

constexpr DWORD kValueEdit = ES_NUMBER | ES_CENTER | WS_BORDER | WS_TABSTOP;
constexpr DWORD kPositionEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

class Builder {
 public:
  Builder(UINT id, const char* caption, short cx) {
    t.id = id;
    t.caption = caption;
    t.font = "Tahoma";
    t.point_size = 9;
    t.cx = cx;
  }
  void Add(int id, const char* kind, const char* text, short x, short y, short cx, short cy, DWORD style = 0) {
    t.items.push_back(ui::DialogItem{id, kind, text, x, y, cx, cy, style});
  }
  // A label, a centred value edit with its spin button, and the range text after it.
  void Value(const char* label, int edit, int spin, const char* range, short y) {
    Add(-1, WC_STATIC, label, 10, static_cast<short>(y + 2), 92, 8);
    Add(edit, WC_EDIT, "", 104, y, 40, 12, kValueEdit);
    Add(spin, UPDOWN_CLASS, "", 144, y, 10, 12, kSpin);
    Add(-1, WC_STATIC, range, 160, static_cast<short>(y + 2), 60, 8);
  }
  // Start and end with their bound statics, the invert box, then OK and Cancel.
  const ui::DialogTemplate& Finish(short y) {
    Add(-1, WC_BUTTON, "Position", 5, y, static_cast<short>(t.cx - 10), 52, BS_GROUPBOX);
    Add(-1, WC_STATIC, "Start Position: ", 12, static_cast<short>(y + 14), 60, 8);
    Add(IDC_CURVE_START, WC_EDIT, "", 74, static_cast<short>(y + 12), 56, 12, kPositionEdit);
    Add(IDC_CURVE_START_RANGE, WC_STATIC, "", 136, static_cast<short>(y + 14), static_cast<short>(t.cx - 146), 8);
    Add(-1, WC_STATIC, "End Position: ", 12, static_cast<short>(y + 32), 60, 8);
    Add(IDC_CURVE_END, WC_EDIT, "", 74, static_cast<short>(y + 30), 56, 12, kPositionEdit);
    Add(IDC_CURVE_END_RANGE, WC_STATIC, "", 136, static_cast<short>(y + 32), static_cast<short>(t.cx - 146), 8);
    Add(IDC_CURVE_INVERT, WC_BUTTON, "Invert", 10, static_cast<short>(y + 58), 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    Add(IDOK, WC_BUTTON, "OK", static_cast<short>(t.cx - 118), static_cast<short>(y + 56), 50, 14,
        BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(IDCANCEL, WC_BUTTON, "Cancel", static_cast<short>(t.cx - 60), static_cast<short>(y + 56), 50, 14, WS_TABSTOP);
    t.cy = static_cast<short>(y + 76);
    return t;
  }
  ui::DialogTemplate t;
};

const ui::DialogTemplate& Level() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_LEVEL_CURVE, "Level Control Curve Dialog", 230);
    b.Value("Level Control Value:", IDC_LEVEL_VALUE, IDC_LEVEL_SPIN, "(0 ~ 255)", 10);
    return b.Finish(30);
  }();
  return t;
}

const ui::DialogTemplate& Ramp() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_RAMP_CURVE, "Ramp Up Control Curve Dialog", 230);
    b.Value("Initial Control Value: ", IDC_RAMP_INITIAL, IDC_RAMP_INITIAL_SPIN, "(0 ~ 255)", 10);
    b.Value("Final Control Value: ", IDC_RAMP_FINAL, IDC_RAMP_FINAL_SPIN, "(0 ~ 255)", 28);
    return b.Finish(48);
  }();
  return t;
}

// The frequency block: integer part and hundredths under one heading.
void Frequency(Builder& b, int integerSpin) {
  b.Add(-1, WC_BUTTON, "Frequency (0.01 Hz  ~ 100.00 Hz) ", 5, 5, 220, 32, BS_GROUPBOX);
  b.Add(-1, WC_STATIC, "integer:", 12, 20, 38, 8);
  b.Add(IDC_FREQ_INTEGER, WC_EDIT, "", 52, 18, 40, 12, kValueEdit);
  b.Add(integerSpin, UPDOWN_CLASS, "", 92, 18, 10, 12, kSpin);
  b.Add(-1, WC_STATIC, "fraction:", 114, 20, 40, 8);
  b.Add(IDC_FREQ_FRACTION, WC_EDIT, "", 156, 18, 40, 12, kValueEdit);
  b.Add(IDC_FREQ_FRACTION_SPIN, UPDOWN_CLASS, "", 196, 18, 10, 12, kSpin);
}

const ui::DialogTemplate& Flashing() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_FLASHING_CURVE, "Flashing Control Curve Dialog", 230);
    Frequency(b, IDC_FLASH_FREQ_INTEGER_SPIN);
    b.Value("Duty Cycle: ", IDC_FLASH_DUTY, IDC_FLASH_DUTY_SPIN, "(0% ~ 100%)", 44);
    b.Value("High Level Value: ", IDC_HIGH_LEVEL, IDC_HIGH_LEVEL_SPIN, "(0 ~ 255)", 62);
    b.Value("Low Level Value: ", IDC_LOW_LEVEL, IDC_LOW_LEVEL_SPIN, "(0 ~ 255)", 80);
    return b.Finish(100);
  }();
  return t;
}

const ui::DialogTemplate& Sine() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_SINE_CURVE, "Sine Control Curve Dialog", 230);
    Frequency(b, IDC_SINE_FREQ_INTEGER_SPIN);
    b.Value("High Level Value: ", IDC_HIGH_LEVEL, IDC_HIGH_LEVEL_SPIN, "(0 ~ 255)", 44);
    b.Value("Low Level Value: ", IDC_LOW_LEVEL, IDC_LOW_LEVEL_SPIN, "(0 ~ 255)", 62);
    return b.Finish(82);
  }();
  return t;
}

const ui::DialogTemplate& Duplicate() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_DUPLICATE_CURVE, "Duplicate Curve", 170);
    b.Add(-1, WC_STATIC, "Repeat Times:", 10, 12, 60, 8);
    b.Add(IDC_DUPLICATE_TIMES, WC_EDIT, "", 74, 10, 50, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "Interval:", 10, 30, 60, 8);
    b.Add(IDC_DUPLICATE_INTERVAL, WC_EDIT, "", 74, 28, 50, 12, kValueEdit);
    b.Add(IDOK, WC_BUTTON, "OK", 52, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 110, 50, 50, 14, WS_TABSTOP);
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& CurveToPoints() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_CURVE_TO_POINTS, "Curve To Points File", 230);
    b.Add(-1, WC_STATIC, "Filename:", 10, 12, 40, 8);
    b.Add(IDC_POINTS_FILE, WC_EDIT, "", 54, 10, 166, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    b.Add(-1, WC_STATIC, "Unit:", 10, 30, 40, 8);
    b.Add(IDC_POINTS_UNIT, WC_COMBOBOX, "", 54, 28, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    b.Add(-1, WC_STATIC, "Interval:", 122, 30, 36, 8);
    b.Add(IDC_POINTS_INTERVAL, WC_EDIT, "", 160, 28, 60, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 50, 50, 14, WS_TABSTOP);
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

}  // namespace

void LMTRegisterCurveDlgResources() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE m = AfxGetResourceHandle();
  for (const ui::DialogTemplate* t : {&Level(), &Ramp(), &Flashing(), &Sine(), &Duplicate(), &CurveToPoints()}) ui::register_dialog(m, t);
}
