// Templates of the curve generator dialogs (270, 271, 272, 294), the control-point dialogs (269, 295,
// 273, 310), the duplicate dialog (293), the curve-points export (311), and the user event (290), repeat
// events (300), silence condition (297), pin enable (292), events by condition (301) and silence region
// (296) dialogs, as tables.
#include <mutex>
#include <vector>

#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/ctrl_point_curve_dlgs.h"
#include "lumetra/ui/curve_to_points_dlg.h"
#include "lumetra/ui/duplicate_curve_dlg.h"
#include "lumetra/ui/event_condition_dlgs.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "platform/ui/dialog.h"

namespace {

// Builds the dialog templates as tables in code and registers them once. Each template function
// fills a Builder inside a lambda and keeps the result in a function-local static, so it is built
// on the first call and its address stays good until the program ends.
// LMTRegisterCurveDlgResources() calls these functions and hands the addresses on. Coordinates are
// plain numbers, so moving one row means moving the rows below it and the final height. The range
// texts are labels only; the limits themselves are kept by the dialogs' code.
constexpr DWORD kValueEdit = ES_NUMBER | ES_CENTER | WS_BORDER | WS_TABSTOP;
// Number-only edits refuse a typed minus sign. Unlike the value edits, these scroll sideways, so a
// long position can be typed into a narrow box.
constexpr DWORD kPositionEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Auto-buddy ties a spin button to the control created just before it, so each spin must be added
// right after its edit. Set-buddy-int then makes the spin write its number into that edit.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

// Collects one template: the constructor takes the width, the Add() calls append the controls in
// order, and the height comes last, from Finish() or set by hand in t.cy. The order of the calls
// matters for tabbing and for the spin buttons.
class Builder {
 public:
  Builder(UINT id, const char* caption, short cx) {
    t.id = id;
    t.caption = caption;
    t.font = "Tahoma";
    t.point_size = 9;
    t.cx = cx;
  }
  // Controls that no code needs to reach are added with id -1.
  void Add(int id, const char* kind, const char* text, short x, short y, short cx, short cy, DWORD style = 0) {
    t.items.push_back(ui::DialogItem{id, kind, text, x, y, cx, cy, style});
  }
  // A label, a centred value edit with its spin button, and the range text after it.
  void Value(const char* label, int edit, int spin, const char* range, short y) {
    // Texts are 8 high and edits 12, so a text starts 2 lower to sit in the middle of its row.
    Add(-1, WC_STATIC, label, 10, static_cast<short>(y + 2), 92, 8);
    Add(edit, WC_EDIT, "", 104, y, 40, 12, kValueEdit);
    // Has to follow its edit directly, or the spin button would pair with another control.
    Add(spin, UPDOWN_CLASS, "", 144, y, 10, 12, kSpin);
    Add(-1, WC_STATIC, range, 160, static_cast<short>(y + 2), 60, 8);
  }
  // Start and end with their bound statics, the invert box, then OK and Cancel.
  const ui::DialogTemplate& Finish(short y) {
    // Needs t.cx to be final, since the widths and the button places are taken from it.
    Add(-1, WC_BUTTON, "Position", 5, y, static_cast<short>(t.cx - 10), 52, BS_GROUPBOX);
    Add(-1, WC_STATIC, "Start Position: ", 12, static_cast<short>(y + 14), 60, 8);
    Add(IDC_CURVE_START, WC_EDIT, "", 74, static_cast<short>(y + 12), 56, 12, kPositionEdit);
    // The text is left empty because C_CtrlCurveDlgBase::OnInitDialog() writes the bounds into it.
    // It starts at 136 and leaves a margin of 10: 84 wide in a 230 wide dialog.
    Add(IDC_CURVE_START_RANGE, WC_STATIC, "", 136, static_cast<short>(y + 14), static_cast<short>(t.cx - 146), 8);
    Add(-1, WC_STATIC, "End Position: ", 12, static_cast<short>(y + 32), 60, 8);
    Add(IDC_CURVE_END, WC_EDIT, "", 74, static_cast<short>(y + 30), 56, 12, kPositionEdit);
    Add(IDC_CURVE_END_RANGE, WC_STATIC, "", 136, static_cast<short>(y + 32), static_cast<short>(t.cx - 146), 8);
    // Placed 2 lower than the buttons, so that its 10 high box is centred on their height of 14.
    Add(IDC_CURVE_INVERT, WC_BUTTON, "Invert", 10, static_cast<short>(y + 58), 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    // Two 50 wide buttons with a gap of 8 and a right margin of 10: at width 230 they start at 112
    // and 170. The dialogs laid out by hand follow the same sums.
    Add(IDOK, WC_BUTTON, "OK", static_cast<short>(t.cx - 118), static_cast<short>(y + 56), 50, 14,
        BS_DEFPUSHBUTTON | WS_TABSTOP);
    Add(IDCANCEL, WC_BUTTON, "Cancel", static_cast<short>(t.cx - 60), static_cast<short>(y + 56), 50, 14, WS_TABSTOP);
    // The buttons end at y + 70, which leaves 6 below them. Level() passes 30 and becomes 106
    // high.
    t.cy = static_cast<short>(y + 76);
    // Refers to the Builder's own member, so the caller must copy it before the Builder goes away.
    return t;
  }
  ui::DialogTemplate t;
};

// The initialiser of a function-local static runs once, even if several threads make the first
// call together.
const ui::DialogTemplate& Level() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_LEVEL_CURVE, "Level Control Curve Dialog", 230);
    b.Value("Level Control Value:", IDC_LEVEL_VALUE, IDC_LEVEL_SPIN, "(0 ~ 255)", 10);
    // The lambda's deduced return type drops the reference, so the template is copied out before b
    // is destroyed.
    return b.Finish(30);
  }();
  return t;
}

const ui::DialogTemplate& Ramp() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_RAMP_CURVE, "Ramp Up Control Curve Dialog", 230);
    b.Value("Initial Control Value: ", IDC_RAMP_INITIAL, IDC_RAMP_INITIAL_SPIN, "(0 ~ 255)", 10);
    // Value rows are 18 apart, here at 10 and 28, and the position block follows 20 below the last
    // one.
    b.Value("Final Control Value: ", IDC_RAMP_FINAL, IDC_RAMP_FINAL_SPIN, "(0 ~ 255)", 28);
    return b.Finish(48);
  }();
  return t;
}

// The frequency block: integer part and hundredths under one heading.
void Frequency(Builder& b, int integerSpin) {
  // The place is fixed: the box runs from 5 to 37, so the callers start their own rows at 44. The
  // stated limits are those of LMTCheckFrequency().
  b.Add(-1, WC_BUTTON, "Frequency (0.01 Hz  ~ 100.00 Hz) ", 5, 5, 220, 32, BS_GROUPBOX);
  b.Add(-1, WC_STATIC, "integer:", 12, 20, 38, 8);
  b.Add(IDC_FREQ_INTEGER, WC_EDIT, "", 52, 18, 40, 12, kValueEdit);
  // The spin's id is a parameter because the flashing and sine dialogs use different ones, while
  // the edits and the fraction's spin are shared.
  b.Add(integerSpin, UPDOWN_CLASS, "", 92, 18, 10, 12, kSpin);
  b.Add(-1, WC_STATIC, "fraction:", 114, 20, 40, 8);
  b.Add(IDC_FREQ_FRACTION, WC_EDIT, "", 156, 18, 40, 12, kValueEdit);
  b.Add(IDC_FREQ_FRACTION_SPIN, UPDOWN_CLASS, "", 196, 18, 10, 12, kSpin);
}

// Rows at 44, 62 and 80 lead to a position block at 100 and a height of 176.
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

// Uses the same level ids as the flashing dialog but has no duty row, so the rest moves up by 18
// and the height is 158.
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

// Has no position block, so it places OK and Cancel itself and sets its height by hand.
const ui::DialogTemplate& Duplicate() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_DUPLICATE_CURVE, "Duplicate Curve", 170);
    b.Add(-1, WC_STATIC, "Repeat Times:", 10, 12, 60, 8);
    b.Add(IDC_DUPLICATE_TIMES, WC_EDIT, "", 74, 10, 50, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "Interval:", 10, 30, 60, 8);
    b.Add(IDC_DUPLICATE_INTERVAL, WC_EDIT, "", 74, 28, 50, 12, kValueEdit);
    b.Add(IDOK, WC_BUTTON, "OK", 52, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 110, 50, 50, 14, WS_TABSTOP);
    // The buttons end at 64, which leaves 8 below them. The height must be set before the template
    // is returned.
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& CurveToPoints() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_CURVE_TO_POINTS, "Curve To Points File", 230);
    b.Add(-1, WC_STATIC, "Filename:", 10, 12, 40, 8);
    // No number-only style here, since a file name needs any character.
    b.Add(IDC_POINTS_FILE, WC_EDIT, "", 54, 10, 146, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    b.Add(IDC_POINTS_BROWSE, WC_BUTTON, "...", 204, 10, 16, 12, WS_TABSTOP);
    b.Add(-1, WC_STATIC, "Unit:", 10, 30, 40, 8);
    // A drop-down's height includes its opened list, so 60 is not the height of the closed box and
    // the overlap with the buttons below is intended.
    b.Add(IDC_POINTS_UNIT, WC_COMBOBOX, "", 54, 28, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    b.Add(-1, WC_STATIC, "Interval:", 122, 30, 36, 8);
    // Without the number-only style a decimal point can be typed too.
    b.Add(IDC_POINTS_INTERVAL, WC_EDIT, "", 160, 28, 60, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 50, 50, 14, WS_TABSTOP);
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

// A point editor with its vertical ruler on the left and its horizontal ruler below.
void PointEditor(Builder& b, int editor, const char* editorClass, const char* editorText, int hruler, const char* htext,
                 int vruler, const char* vtext, short y) {
  // The vertical ruler fills 5..35, and the editor and the horizontal ruler both start at 35, so
  // their scales line up. All three are named by window class, and those classes must be
  // registered before a dialog with them is created. With 250 for the editor and a margin of 10
  // the dialog is 295 wide.
  b.Add(vruler, "C_RulerBaseWnd", vtext, 5, y, 30, 100);
  b.Add(editor, editorClass, editorText, 35, y, 250, 100, WS_BORDER);
  b.Add(hruler, "C_RulerBaseWnd", htext, 35, static_cast<short>(y + 100), 250, 16);
}

// The editor block runs from 8 to 124, the mode controls start at 128 and the position block at
// 148, for a height of 224.
const ui::DialogTemplate& Spline() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_SPLINE_CURVE, "Spline Control Curve Dialog", 295);
    PointEditor(b, IDC_POINT_EDITOR, "C_SplineCtrlEditWnd", "Spline Control Curve Edit", IDC_POINT_HRULER,
                "Spline Control Curve HRuler", IDC_POINT_VRULER, "Spline Control Curve VRuler", 8);
    b.Add(IDC_SPLINE_MODE, WC_BUTTON, "Splines", 35, 130, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    // The ampersand makes Alt+F press this button.
    b.Add(IDC_SPLINE_FLAT, WC_BUTTON, "&Flat", 95, 128, 50, 14, WS_TABSTOP);
    return b.Finish(148);
  }();
  return t;
}

const ui::DialogTemplate& Triangle() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_TRIANGLE_CURVE, "Triangle Control Curve Dialog", 295);
    PointEditor(b, IDC_TRIANGLE_EDITOR, "C_TriangleCtrlEditWnd", "Triangle Control Curve Edit", IDC_TRIANGLE_HRULER,
                "Triangle Control Curve HRuler", IDC_TRIANGLE_VRULER, "Triangle Control Curve VRuler", 8);
    // The same block as Frequency() makes, moved down by 123 because that helper has a fixed
    // place: its rows at 20 and 18 become 143 and 141. A change to one layout has to be repeated
    // in the other.
    b.Add(-1, WC_BUTTON, "Frequency (0.01 Hz  ~ 100.00 Hz) ", 5, 128, 220, 32, BS_GROUPBOX);
    b.Add(-1, WC_STATIC, "integer:", 12, 143, 38, 8);
    b.Add(IDC_FREQ_INTEGER, WC_EDIT, "", 52, 141, 40, 12, kValueEdit);
    // Takes the sine dialog's spin id, so code that sets the integer part's range must use that
    // one here.
    b.Add(IDC_SINE_FREQ_INTEGER_SPIN, UPDOWN_CLASS, "", 92, 141, 10, 12, kSpin);
    b.Add(-1, WC_STATIC, "fraction:", 114, 143, 40, 8);
    b.Add(IDC_FREQ_FRACTION, WC_EDIT, "", 156, 141, 40, 12, kValueEdit);
    b.Add(IDC_FREQ_FRACTION_SPIN, UPDOWN_CLASS, "", 196, 141, 10, 12, kSpin);
    return b.Finish(166);
  }();
  return t;
}

const ui::DialogTemplate& Envelope() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_ENVELOPE_CURVE, "Envelope Control Curve Dialog", 250);
    // This label needs 104 units, more than the 92 that Value() gives, so the row is laid out by
    // hand.
    b.Add(-1, WC_STATIC, "Sample Per Group Value :", 10, 12, 104, 8);
    b.Add(IDC_GROUP_SIZE, WC_EDIT, "", 116, 10, 40, 12, kValueEdit);
    b.Add(IDC_GROUP_SIZE_SPIN, UPDOWN_CLASS, "", 156, 10, 10, 12, kSpin);
    b.Add(-1, WC_STATIC, "(64 ~ 2048)", 172, 12, 60, 8);
    b.Add(-1, WC_STATIC, "Gamma Curve :", 10, 30, 80, 8);
    // Stands alone without rulers, and so takes the full width of 230 inside margins of 10.
    b.Add(IDC_GAMMA_EDITOR, "C_SplineCtrlEditWnd", "Gamma Curve", 10, 40, 230, 90, WS_BORDER);
    return b.Finish(136);
  }();
  return t;
}

const ui::DialogTemplate& Gamma() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_GAMMA_CURVE, "Gamma Curve Dialog", 295);
    // Uses the spline dialog's ids for the editor and rulers. There is no position block, so OK
    // and Cancel are added below.
    PointEditor(b, IDC_POINT_EDITOR, "C_SplineCtrlEditWnd", "Spline Control Curve Edit", IDC_POINT_HRULER,
                "Spline Control Curve HRuler", IDC_POINT_VRULER, "Spline Control Curve VRuler", 8);
    b.Add(IDC_GAMMA_NORMAL, WC_BUTTON, "Normal", 35, 130, 50, 14, WS_TABSTOP);
    // A push button with its own id, not the Invert check box of the position block.
    b.Add(IDC_GAMMA_INVERT, WC_BUTTON, "Invert", 95, 130, 50, 14, WS_TABSTOP);
    b.Add(IDOK, WC_BUTTON, "OK", 177, 130, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 235, 130, 50, 14, WS_TABSTOP);
    b.t.cy = 152;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& UserEvent() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_USER_EVENT, "User Event Dialog", 240);
    b.Add(-1, WC_STATIC, "Position :", 10, 12, 76, 8);
    b.Add(IDC_EVENT_POSITION, WC_EDIT, "", 88, 10, 56, 12, kPositionEdit);
    // Empty but given an id, so its text can be set at run time.
    b.Add(IDC_EVENT_POSITION_RANGE, WC_STATIC, "", 150, 12, 86, 8);
    b.Add(-1, WC_STATIC, "Index Value: ", 10, 30, 76, 8);
    // The two index ids are shared with the repeat and the add-by-condition dialogs; an id needs
    // to be unique only within one dialog.
    b.Add(IDC_EVENT_MAIN_INDEX, WC_EDIT, "", 88, 28, 40, 12, kValueEdit);
    b.Add(IDC_EVENT_MAIN_RANGE, WC_STATIC, "(0~127)", 134, 30, 50, 8);
    b.Add(-1, WC_STATIC, "Sub Index Value: ", 10, 48, 76, 8);
    b.Add(IDC_EVENT_SUB_INDEX, WC_EDIT, "", 88, 46, 40, 12, kValueEdit);
    b.Add(IDC_EVENT_SUB_RANGE, WC_STATIC, "(0 ~ 63)", 134, 48, 50, 8);
    // Too long for one line, so the static is 20 high to let the text wrap.
    b.Add(-1, WC_STATIC, "Hint : Press Ctrl + Q to quickly insert index value in main wndow ", 10, 66, 222, 20);
    b.Add(IDOK, WC_BUTTON, "OK", 122, 90, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 180, 90, 50, 14, WS_TABSTOP);
    b.t.cy = 112;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& RepeatEvents() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_REPEAT_EVENTS, "Repeat User Events Dialog", 230);
    b.Add(-1, WC_BUTTON, "Operate Where", 5, 5, 220, 28, BS_GROUPBOX);
    // The group style on the first radio button starts a group that the second one joins by not
    // having it. Choosing one then clears the other, so a third choice would also go right after
    // them without the style.
    b.Add(IDC_REPEAT_ALL, WC_BUTTON, "All Region", 14, 17, 70, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    b.Add(IDC_REPEAT_MARK, WC_BUTTON, "Mark Region", 110, 17, 70, 10, BS_AUTORADIOBUTTON);
    b.Add(-1, WC_STATIC, "Interval :", 10, 42, 118, 8);
    b.Add(IDC_REPEAT_INTERVAL, WC_EDIT, "", 130, 40, 50, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "Index Value (0~127) : ", 10, 60, 118, 8);
    b.Add(IDC_EVENT_MAIN_INDEX, WC_EDIT, "", 130, 58, 50, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "Sub Index Value (0 ~ 63) : ", 10, 78, 118, 8);
    b.Add(IDC_EVENT_SUB_INDEX, WC_EDIT, "", 130, 76, 50, 12, kValueEdit);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 98, 50, 14, WS_TABSTOP);
    b.t.cy = 120;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& SilenceCondition() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_SILENCE_CONDITION, "Silence Condition Setting Dialog", 230);
    // Value() gives the range text only 60 units, which is the limit for a text such as this one.
    b.Value("PCM Range :", IDC_SILENCE_PCM_RANGE, IDC_SILENCE_PCM_SPIN, "(0 ~ 32767)", 10);
    b.Value("Limit Length:", IDC_SILENCE_LIMIT, IDC_SILENCE_LIMIT_SPIN, "(1 ~ 100ms)", 28);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 50, 50, 14, WS_TABSTOP);
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& PinEnable() {
  static const ui::DialogTemplate t = [] {
    static const char* const names[32] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                                          "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                          "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};
    Builder b(IDD_PIN_ENABLE, "Optional Setting Dialog", 230);
    b.Add(-1, WC_BUTTON, "I/O Pin Enable : ", 5, 5, 220, 70, BS_GROUPBOX);
    // Box i gets the id IDC_PIN_ENABLE_FIRST + i, so 32 ids in a row must stay free for them.
    // Eight boxes go in a row: i = 10 is column 2 of row 1, at 64,32 with the label 11. The last
    // column ends at 218 and the last row at 70, inside the group box.
    for (int i = 0; i < 32; ++i)
      b.Add(IDC_PIN_ENABLE_FIRST + i, WC_BUTTON, names[i], static_cast<short>(12 + 26 * (i % 8)),
            static_cast<short>(18 + 14 * (i / 8)), 24, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    b.Add(IDC_PIN_ENABLE_ALL, WC_BUTTON, "Enable All", 10, 82, 50, 14, WS_TABSTOP);
    b.Add(IDC_PIN_DISABLE_ALL, WC_BUTTON, "Disable All", 64, 82, 50, 14, WS_TABSTOP);
    b.Add(IDOK, WC_BUTTON, "OK", 118, 82, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 172, 82, 50, 14, WS_TABSTOP);
    b.t.cy = 104;
    return b.t;
  }();
  return t;
}

const ui::DialogTemplate& EventsByCondition() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_EVENTS_BY_CONDITION, "Add User Events by Condition Dialog", 230);
    b.Add(-1, WC_BUTTON, "Operate Where", 5, 5, 220, 28, BS_GROUPBOX);
    // The same ids and places as in the repeat dialog, and the same rule that only the first radio
    // button starts the group.
    b.Add(IDC_REPEAT_ALL, WC_BUTTON, "All Region", 14, 17, 70, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    b.Add(IDC_REPEAT_MARK, WC_BUTTON, "Mark Region", 110, 17, 70, 10, BS_AUTORADIOBUTTON);
    b.Add(-1, WC_STATIC, "Main Index:", 10, 42, 60, 8);
    b.Add(IDC_EVENT_MAIN_INDEX, WC_EDIT, "", 74, 40, 40, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "(0~127)", 120, 42, 50, 8);
    b.Add(-1, WC_STATIC, "Sub Index:", 10, 60, 60, 8);
    b.Add(IDC_EVENT_SUB_INDEX, WC_EDIT, "", 74, 58, 40, 12, kValueEdit);
    b.Add(-1, WC_STATIC, "(0~63)", 120, 60, 50, 8);
    b.Add(-1, WC_STATIC, "Condition :", 10, 78, 60, 8);
    // The list starts out empty; its entries have to be added at run time.
    b.Add(IDC_CONDITION_LIST, WC_COMBOBOX, "", 74, 76, 146, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 98, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 98, 50, 14, WS_TABSTOP);
    b.t.cy = 120;
    return b.t;
  }();
  return t;
}

// Takes the position ids of the curve dialogs but has no Invert box and no group box, so it is
// laid out by hand instead of through Finish().
const ui::DialogTemplate& SilenceRegion() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_SILENCE_REGION, "User Silence Region Dialog", 230);
    b.Add(-1, WC_STATIC, "Start Position : ", 10, 12, 62, 8);
    b.Add(IDC_CURVE_START, WC_EDIT, "", 74, 10, 56, 12, kPositionEdit);
    b.Add(IDC_CURVE_START_RANGE, WC_STATIC, "", 136, 12, 90, 8);
    b.Add(-1, WC_STATIC, "End Position : ", 10, 30, 62, 8);
    b.Add(IDC_CURVE_END, WC_EDIT, "", 74, 28, 56, 12, kPositionEdit);
    b.Add(IDC_CURVE_END_RANGE, WC_STATIC, "", 136, 30, 90, 8);
    b.Add(IDOK, WC_BUTTON, "OK", 112, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 170, 50, 50, 14, WS_TABSTOP);
    b.t.cy = 72;
    return b.t;
  }();
  return t;
}

// Each check box sits beside the edit that holds its value, with separate ids for the find and the
// replace pair. There is no OK button: three actions with their own ids take its place.
const ui::DialogTemplate& EditEventsByCondition() {
  static const ui::DialogTemplate t = [] {
    Builder b(IDD_EDIT_EVENTS_BY_CONDITION, "Edit User events by condition", 230);
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    b.Add(-1, WC_BUTTON, "Operate Where", 5, 5, 220, 28, BS_GROUPBOX);
    b.Add(IDC_REPEAT_ALL, WC_BUTTON, "All Region", 14, 17, 70, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    b.Add(IDC_REPEAT_MARK, WC_BUTTON, "Mark Region", 110, 17, 70, 10, BS_AUTORADIOBUTTON);
    b.Add(-1, WC_BUTTON, "Find What", 5, 38, 220, 52, BS_GROUPBOX);
    b.Add(IDC_FIND_MAIN, WC_BUTTON, "Main Index:", 14, 50, 60, 10, kCheck);
    b.Add(IDC_FIND_MAIN_VALUE, WC_EDIT, "", 78, 49, 36, 12, kValueEdit);
    b.Add(IDC_FIND_SUB, WC_BUTTON, "Sub Index:", 120, 50, 54, 10, kCheck);
    b.Add(IDC_FIND_SUB_VALUE, WC_EDIT, "", 178, 49, 36, 12, kValueEdit);
    b.Add(IDC_FIND_ALL, WC_BUTTON, "All User Events in region", 14, 70, 150, 10, kCheck);
    b.Add(-1, WC_BUTTON, "Replace With", 5, 94, 220, 30, BS_GROUPBOX);
    b.Add(IDC_REPLACE_MAIN, WC_BUTTON, "Main Index:", 14, 106, 60, 10, kCheck);
    b.Add(IDC_REPLACE_MAIN_VALUE, WC_EDIT, "", 78, 105, 36, 12, kValueEdit);
    b.Add(IDC_REPLACE_SUB, WC_BUTTON, "Sub Index:", 120, 106, 54, 10, kCheck);
    b.Add(IDC_REPLACE_SUB_VALUE, WC_EDIT, "", 178, 105, 36, 12, kValueEdit);
    b.Add(IDC_CONDITION_SELECT, WC_BUTTON, "Selected", 5, 130, 50, 14, WS_TABSTOP);
    b.Add(IDC_CONDITION_DELETE, WC_BUTTON, "Delete", 60, 130, 50, 14, WS_TABSTOP);
    b.Add(IDC_CONDITION_REPLACE, WC_BUTTON, "Replace", 115, 130, 50, 14, WS_TABSTOP);
    b.Add(IDCANCEL, WC_BUTTON, "Cancel", 175, 130, 50, 14, WS_TABSTOP);
    b.t.cy = 152;
    return b.t;
  }();
  return t;
}

}  // namespace

void LMTRegisterCurveDlgResources() {
  static std::once_flag once;
  // Every curve dialog's constructor comes through here, so the work is done on the first call
  // only, and other threads wait until it is finished.
  std::call_once(once, [&] {
    // Read once, inside the guarded call, so all templates go under the module that is current at
    // that moment.
    HMODULE m = AfxGetResourceHandle();
    // A new template function must be added to this list, or its dialog id stays unregistered. The
    // pointers lead to statics, so they stay valid after the registration.
    for (const ui::DialogTemplate* t :
         {&Level(), &Ramp(), &Flashing(), &Sine(), &Duplicate(), &CurveToPoints(), &Spline(), &Triangle(), &Envelope(),
          &Gamma(), &UserEvent(), &RepeatEvents(), &SilenceCondition(), &PinEnable(), &EventsByCondition(),
          &SilenceRegion(), &EditEventsByCondition()})
      ui::register_dialog(m, t);
  });
}
