// The effect editor's resources as tables: document string, menu, tool bar and dialog templates.
#include "lumetra/app/lumetra_resource.h"

#include <iterator>
#include <mutex>

#include "platform/fw/fw.h"
#include "platform/module/resources.h"
#include "platform/ui/accel.h"
#include "platform/ui/progress.h"

namespace {

// Holds the editor's strings, menu, keys, tool bar and dialog layouts as constant tables, which
// one function at the end registers under the module's resource handle. Windows then ask for them
// by number: the main frame loads its menu and tool bar with IDR_MAINFRAME, and a dialog class
// passes its IDD number to CDialog. IDR_MAINFRAME serves the document string, menu, keys and tool
// bar at once, so the four go together. Registration must come before the first window or dialog
// that uses a table. In the document string, position gives each newline-separated field its
// meaning, so the order must stay.
const sys::StringEntry kStrings[] = {
    {IDR_MAINFRAME,
     "Lumetra\nUntitled\nLumetra\nLumetra File (*.wio)\n.wio\nLumetra.Document\nLumetra Document"},
    {ID_INDICATOR_RATE, "Sample Rate: 0"},
    {ID_INDICATOR_LENGTH, "File Size: 0"},
};

// An entry with id 0 and no text is a separator; id 0 with text and a nested list is a submenu, as
// with "Segment Event". The text after a tab is only a label: the key itself works through
// kAccelerators, so changing "Shift+H" means changing both tables. An ampersand marks the letter
// that picks the entry from the keyboard, which is "t" in "Lume&tra Property Setting...".
const ui::MenuTemplate kMenu{
    IDR_MAINFRAME,
    {{0, "&File", 0,
      {{ID_FILE_NEW, "&New Silence...\tCtrl+N"},
       {ID_FILE_OPEN, "&Open...\tCtrl+O"},
       {ID_FILE_SAVE, "&Save\tCtrl+S"},
       {ID_FILE_SAVE_AS, "Save &As..."},
       {0, nullptr},
       {0, "Import From WIO/Speech File", 0,
        {{ID_IMPORT_WAVEFORM, "&Waveform"},
         {ID_IMPORT_CURVES, "I/O &Control"},
         {ID_IMPORT_EVENTS, "&Event and Silence Region"}}},
       {ID_IMPORT_EVENT_TEXT, "&Import Event and Silence Region..."},
       {ID_EXPORT_EVENT_TEXT, "&Export Event and Silence Region..."},
       {0, nullptr},
       {ID_MIDI_SETTING, "&MIDI Setting"},
       {ID_EVENT_LIST_EDITOR, "Event List Editor"},
       {0, nullptr},
       {ID_FILE_MRU_FILE1, "Recent File"},
       {0, nullptr},
       {ID_APP_EXIT, "E&xit"}}},
     {0, "&Edit", 0,
      {{ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
       {ID_EDIT_REDO, "&Redo\tCtrl+Y"},
       {0, nullptr},
       {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
       {ID_EDIT_COPY, "&Copy\tCtrl+C"},
       {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
       {ID_EDIT_CLEAR, "Delete\tDel"},
       {0, nullptr},
       {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A"},
       {ID_SELECT_FULL_SCREEN, "Select Full Screen"},
       {0, nullptr},
       {ID_SNAP_BY_WAVE, "Snap by Wave"},
       {ID_SNAP_BY_CURVE, "Snap by Curve"},
       {0, nullptr},
       {ID_INSERT_SILENCE, "Insert Silence"},
       {ID_DELETE_WAVEFORM, "Delete Selected Waveform"}}},
     {0, "&View", 0,
      {{ID_ZOOM_IN, "Zoom In"},
       {ID_ZOOM_OUT, "Zoom Out"},
       {ID_ZOOM_FULL, "Zoom Out Full"},
       {ID_ZOOM_TO_SELECTION, "Zoom To Selection"}}},
     {0, "User Event", 0,
      {{ID_EVENT_ADD, "&Add Event..."},
       {ID_EVENT_BY_CONDITION, "Add Events by Condition..."},
       {ID_EVENT_EDIT_BY_CONDITION, "Edit Events by Condition..."},
       {ID_EVENT_REPEAT, "Repeat Events..."},
       {ID_EVENT_DELETE_SELECTED, "Delete Selected Events"},
       {ID_EVENT_SELECT_ALL, "Select All Events"},
       {ID_EVENT_DELETE_ALL, "Delete All Events"},
       {0, nullptr},
       {0, "Segment Event", 0,
        {{ID_SEGMENT_ADD, "AddEvent"},
         {ID_SEGMENT_REPEAT, "Repeat Events"},
         {ID_SEGMENT_SELECT_ALL, "Select All"},
         {ID_SEGMENT_DELETE_ALL, "Delete All"}}}}},
     {0, "User Silence", 0,
      {{ID_SILENCE_SET, "Set Silence Region..."},
       {ID_SILENCE_MARK, "Mark Silence Region..."},
       {ID_SILENCE_DELETE_SELECTED, "Delete Selected Silence Region\tAlt+Del"},
       {ID_SILENCE_SELECT_ALL, "Select All Silence Region"},
       {ID_SILENCE_DELETE_ALL, "Delete All Silence Region"}}},
     {0, "&Curve", 0,
      {{ID_CURVE_LEVEL_HIGH, "Level &High\tShift+H"},
       {ID_CURVE_LEVEL_LOW, "Level &Low\tShift+L"},
       {ID_CURVE_LEVEL_CONTROL, "Level &Control...\tShift+C"},
       {ID_CURVE_RAMP_UP, "Ramp &Up...\tShift+U"},
       {ID_CURVE_RAMP_DOWN, "Ramp &Down...\tShift+D"},
       {ID_CURVE_FLASHING, "&Flashing...\tShift+F"},
       {ID_CURVE_SINE, "&Sine Curve...\tShift+S"},
       {ID_CURVE_TRIANGLE, "&Triangle Curve...\tShift+T"},
       {ID_CURVE_SPLINE, "S&pline Curve...\tShift+P"},
       {ID_CURVE_ENVELOPE, "E&nvelope...\tShift+N"},
       {ID_CURVE_COLOR_FLYER, "C&olor Flyer...\tShift+O"},
       {ID_CURVE_COLOR_ENVELOP, "Color Envelop...\tShift+R"},
       {0, nullptr},
       {ID_CURVE_DUPLICATE, "Duplicate..."},
       {ID_CURVE_ADJUST, "Adjust Curve"},
       {0, nullptr},
       {ID_CURVE_POINTS_TO_CURVE, "PointsToCurve..."},
       {ID_CURVE_CURVE_TO_POINTS, "CurveToPoints..."}}},
     {0, "&Options", 0, {{ID_OPTIONAL_PINS, "IO &Setting..."}}},
     {0, "&Run", 0,
      {{ID_RUN_SIMULATION, "Simulation..."},
       {ID_RUN_EMULATION, "Emulation..."},
       {0, nullptr},
       {ID_RUN_LIBRARY_SETTING, "Synthesis Library Property Setting..."},
       {ID_RUN_PROPERTY_SETTING, "Lume&tra Property Setting..."},
       {0, nullptr},
       {ID_RUN_BATCH_MERGE, "Batch Merge Wizard..."}}},
     {0, "&Help", 0, {{ID_HELP_HOTKEY_MAP, "Show Hotkey Map ..."}, {ID_APP_ABOUT, "&About Lumetra..."}}}}};

// The view's keys; a letter with Shift is never a live key, so the Curve keys also work while the sound
// plays.
const ACCEL kAccelerators[] = {
    {FVIRTKEY | FSHIFT, 'H', ID_CURVE_LEVEL_HIGH},    {FVIRTKEY | FSHIFT, 'L', ID_CURVE_LEVEL_LOW},
    {FVIRTKEY | FSHIFT, 'C', ID_CURVE_LEVEL_CONTROL}, {FVIRTKEY | FSHIFT, 'U', ID_CURVE_RAMP_UP},
    {FVIRTKEY | FSHIFT, 'D', ID_CURVE_RAMP_DOWN},     {FVIRTKEY | FSHIFT, 'F', ID_CURVE_FLASHING},
    {FVIRTKEY | FSHIFT, 'S', ID_CURVE_SINE},          {FVIRTKEY | FSHIFT, 'T', ID_CURVE_TRIANGLE},
    {FVIRTKEY | FSHIFT, 'P', ID_CURVE_SPLINE},        {FVIRTKEY | FSHIFT, 'N', ID_CURVE_ENVELOPE},
    {FVIRTKEY | FSHIFT, 'O', ID_CURVE_COLOR_FLYER},   {FVIRTKEY | FSHIFT, 'R', ID_CURVE_COLOR_ENVELOP},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},         {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', ID_EDIT_REDO},         {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},      {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},   {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},    {FVIRTKEY, VK_DELETE, ID_EDIT_CLEAR},
    {FVIRTKEY | FCONTROL, VK_DELETE, ID_EVENT_DELETE_SELECTED},
    {FVIRTKEY | FALT, VK_DELETE, ID_SILENCE_DELETE_SELECTED},
    {FVIRTKEY | FCONTROL, 'Q', ID_EVENT_ADD_DEFAULT},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},         {FVIRTKEY | FCONTROL, 'A', ID_EDIT_SELECT_ALL},
    // The file menu names these keys too.
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},          {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
};

// Zero stands for a gap, so the eight entries make six buttons in three groups. The buttons reuse
// the menu's command ids, so a click sends the same command as the menu entry and needs no handler
// of its own.
const fw::ToolBarTemplate kToolBar{IDR_MAINFRAME,
                                   {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_INSERT_SILENCE, ID_DELETE_WAVEFORM,
                                    0, ID_APP_ABOUT}};

// Positions and sizes are in dialog units, which scale with the font, so another font or point
// size resizes the whole box. The OK button ends at 178 + 50 = 228 of 235 units, which leaves a
// margin of 7. Labels that no code needs to find have the id -1.
const ui::DialogTemplate kAbout{IDD_ABOUTBOX,
                                "About Lumetra",
                                "MS Shell Dlg",
                                8,
                                0,
                                0,
                                235,
                                55,
                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                0,
                                {{IDC_VERSION, WC_STATIC, "Lumetra Version 1.0", 40, 10, 119, 8},
                                 {-1, WC_STATIC, "Copyright (C)", 40, 25, 119, 8},
                                 {IDOK, WC_BUTTON, "OK", 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}};

// Each heading at x 8 is followed by its boxes, indented to x 16; curves can only be scaled, while
// events and regions can also be appended. The boxes tick and untick themselves, so their state
// can simply be read when the dialog ends. The buttons end at 110 + 14 = 124 of 132 units, so
// another row means moving them down and raising the height.
const ui::DialogTemplate kImportOption{
    IDD_IMPORT_OPTION,
    "Import File Option Setting Dialog",
    "Tahoma",
    9,
    0,
    0,
    290,
    132,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    // The boxes start disabled; the caller's mask enables those that apply.
    {{-1, WC_STATIC, "Control Curve : ", 8, 6, 120, 8},
     {IDC_SCALE_CURVES, WC_BUTTON, "Scale control curve to fit waveform.", 16, 16, 266, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
     {-1, WC_STATIC, "User Event : ", 8, 32, 120, 8},
     {IDC_SCALE_EVENTS, WC_BUTTON, "Scale user event to fit waveform.", 16, 42, 266, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
     {IDC_APPEND_EVENTS, WC_BUTTON, "Append user event to current user event list.", 16, 54, 266, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
     {-1, WC_STATIC, "User Silence Region: ", 8, 70, 120, 8},
     {IDC_SCALE_REGIONS, WC_BUTTON, "Scale user silence region to fit waveform.", 16, 80, 266, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
     {IDC_APPEND_REGIONS, WC_BUTTON, "Append user silence region to current user silence region list.", 16, 92, 266,
      10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED},
     {IDOK, WC_BUTTON, "OK", 170, 110, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
     {IDCANCEL, WC_BUTTON, "Cancel", 230, 110, 50, 14, WS_TABSTOP}}};

// The spin entry must stay directly after the rate edit: UDS_AUTOBUDDY takes the control created
// just before it as its buddy, so an entry put between them would be stepped instead.
// UDS_SETBUDDYINT is left out because C_NumSpinCtrl writes the text itself. ES_NUMBER lets only
// digits be typed, but the limits are not checked until OK.
const ui::DialogTemplate kNewSilence{
    IDD_NEW_SILENCE,
    "New Silence Dialog",
    "Tahoma",
    9,
    0,
    0,
    230,
    70,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    {{-1, WC_STATIC, "Silence Length (msec) : ", 10, 10, 124, 8},
     {IDC_SILENCE_MS, WC_EDIT, "", 138, 8, 70, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
     {-1, WC_STATIC, "Sample Rate (sample/sec) : ", 10, 28, 124, 8},
     {IDC_SILENCE_RATE, WC_EDIT, "", 138, 26, 70, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
     // The spin steps the rate in the edit's text; its own position only mirrors it.
     {IDC_SILENCE_RATE_SPIN, UPDOWN_CLASS, "", 208, 26, 10, 12, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
     {IDOK, WC_BUTTON, "OK", 110, 48, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
     {IDCANCEL, WC_BUTTON, "Cancel", 168, 48, 50, 14, WS_TABSTOP}}};

// WS_GROUP on the first radio button starts the group in which ticking one button clears the
// other. The channel list must not get CBS_SORT: the dialog code takes index + 1 as the channel,
// and sorting as text would put "10" before "2". The height of 120 includes the dropped-down list.
// The .wio label has two lines, hence BS_MULTILINE and a height of 18 instead of 10; the box
// indented below it is shown only while the .wio box is ticked.
const ui::DialogTemplate kOpenMidi{
    IDD_OPEN_MIDI,
    "MIDI Setting",
    "MS Shell Dlg",
    8,
    0,
    0,
    280,
    150,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    0,
    {{IDC_DEFAULT_IDT, WC_BUTTON, "Use Default IDT", 10, 10, 120, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
     {IDC_MANUAL_IDT, WC_BUTTON, "Manual Select IDT", 10, 24, 120, 10, BS_AUTORADIOBUTTON},
     {IDC_IDT_PATH, WC_EDIT, "", 10, 38, 200, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
     {IDC_BROWSE_IDT, WC_BUTTON, "Browser", 215, 37, 55, 14, WS_TABSTOP},
     {-1, WC_STATIC, "Channel", 10, 58, 40, 8},
     {IDC_MIDI_CHANNEL, WC_COMBOBOX, "", 55, 56, 50, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
     {IDC_EXPORT_WIO, WC_BUTTON,
      "Export corresponding .wio when .mid saved\n(Keep Lumetra curve and silence region in it)", 10, 76, 260, 18,
      BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP},
     {IDC_EXPORT_UE_TO_WIO, WC_BUTTON, "Export user event to .wio as well", 20, 96, 250, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP},
     {IDC_UPDATE_WAVE, WC_BUTTON, "Update waveform anyway after press OK", 10, 110, 260, 10,
      BS_AUTOCHECKBOX | WS_TABSTOP},
     {IDOK, WC_BUTTON, "OK", 160, 128, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
     {IDCANCEL, WC_BUTTON, "Cancel", 220, 128, 50, 14, WS_TABSTOP}}};

// There is no button and no WS_SYSMENU, so the user gets nothing to click it shut with; the code
// that shows it has to end it.
const ui::DialogTemplate kConvertProgress{IDD_CONVERT_MID_PROG,
                                          "Lumetra",
                                          "MS Shell Dlg",
                                          8,
                                          0,
                                          0,
                                          200,
                                          50,
                                          WS_POPUP | WS_CAPTION | DS_MODALFRAME,
                                          0,
                                          {{-1, WC_STATIC, "Generating wave form...", 10, 8, 180, 8},
                                           {IDC_MIDI_PROGRESS, PROGRESS_CLASS, "", 10, 24, 180, 12}}};

}  // namespace

void LMTRegisterResources() {
  static std::once_flag once;
  // Later calls do nothing, and a call that arrives during the first one waits for it, so the
  // tables are registered whenever this returns. If a step throws, the flag stays unset and the
  // next call starts again from the strings.
  std::call_once(once, [&] {
    // The handle is read once, during the first call. Changing the resource handle afterwards does
    // not move the tables to the new module.
    HMODULE m = AfxGetResourceHandle();
    // The row count comes from the array, so a new string needs no change here.
    sys::RegisterStrings(m, kStrings, std::size(kStrings));
    ui::register_menu(m, &kMenu);
    // ACCEL rows have no room for a table number, so it is passed separately; the menu, tool bar
    // and dialog templates carry theirs inside.
    ui::register_accelerators(m, IDR_MAINFRAME, kAccelerators, std::size(kAccelerators));
    fw::register_toolbar(m, &kToolBar);
    // A new dialog template must also be added to this list, or its number stays unregistered. The
    // pointers remain valid until the program ends because the templates have static storage.
    for (const ui::DialogTemplate* t : {&kAbout, &kImportOption, &kNewSilence, &kOpenMidi, &kConvertProgress})
      ui::register_dialog(m, t);
  });
}
