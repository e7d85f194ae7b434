// Resource and command ids of the effect editor program.
#pragma once

#include "platform/fw/cmd_target.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_IMPORT_OPTION = 283;
constexpr UINT IDD_NEW_SILENCE = 291;
constexpr UINT IDD_OPEN_MIDI = 313;
constexpr UINT IDD_CONVERT_MID_PROG = 314;

// Commands (the framework's ids for new, open, save, save as, recent files and about).
constexpr UINT ID_IMPORT_WAVEFORM = 32771;
constexpr UINT ID_IMPORT_CURVES = 32772;
constexpr UINT ID_IMPORT_EVENTS = 32773;
constexpr UINT ID_IMPORT_EVENT_TEXT = 32774;
constexpr UINT ID_EXPORT_EVENT_TEXT = 32775;
constexpr UINT ID_HELP_HOTKEY_MAP = 32874;
constexpr UINT ID_INSERT_SILENCE = 32875;
constexpr UINT ID_DELETE_WAVEFORM = 32876;
constexpr UINT ID_MIDI_SETTING = 32885;
constexpr UINT ID_EVENT_LIST_EDITOR = 32891;

// Status-bar panes of the sample rate and the length.
constexpr UINT ID_INDICATOR_RATE = 32858;
constexpr UINT ID_INDICATOR_LENGTH = 32859;
constexpr int kStatusPaneWidth = 140;

// About box.
constexpr int IDC_VERSION = 1324;

// Import options (283): five check boxes, enabled by mask bits 1, 2, 4, 8, 16.
constexpr int IDC_SCALE_CURVES = 1117;
constexpr int IDC_APPEND_EVENTS = 1119;
constexpr int IDC_SCALE_EVENTS = 1118;
constexpr int IDC_APPEND_REGIONS = 1213;
constexpr int IDC_SCALE_REGIONS = 1212;

// New silence (291).
constexpr int IDC_SILENCE_MS = 1147;
constexpr int IDC_SILENCE_RATE = 1148;
constexpr int IDC_SILENCE_RATE_SPIN = 1184;

// MIDI settings (313) and the conversion progress (314).
constexpr int IDC_MIDI_CHANNEL = 1307;
constexpr int IDC_DEFAULT_IDT = 1311;
constexpr int IDC_MANUAL_IDT = 1312;
constexpr int IDC_BROWSE_IDT = 1313;
constexpr int IDC_MIDI_PROGRESS = 1314;
constexpr int IDC_IDT_PATH = 1315;
constexpr int IDC_EXPORT_WIO = 1317;
constexpr int IDC_UPDATE_WAVE = 1318;
constexpr int IDC_EXPORT_UE_TO_WIO = 1322;

// Registers the program's strings, menu, tool bar and dialog templates (once).
void LMTRegisterResources();

// Commands of the Curve menu (handled by the editor view).
constexpr unsigned ID_CURVE_LEVEL_HIGH = 32776;
constexpr unsigned ID_CURVE_LEVEL_LOW = 32777;
constexpr unsigned ID_CURVE_LEVEL_CONTROL = 32778;
constexpr unsigned ID_CURVE_RAMP_UP = 32779;
constexpr unsigned ID_CURVE_RAMP_DOWN = 32780;
constexpr unsigned ID_CURVE_FLASHING = 32781;
constexpr unsigned ID_CURVE_SINE = 32838;
constexpr unsigned ID_CURVE_TRIANGLE = 32839;
constexpr unsigned ID_CURVE_SPLINE = 32782;
constexpr unsigned ID_CURVE_ENVELOPE = 32783;
constexpr unsigned ID_CURVE_COLOR_FLYER = 32784;
constexpr unsigned ID_CURVE_COLOR_ENVELOP = 32893;
constexpr unsigned ID_CURVE_ADJUST = 32878;
constexpr unsigned ID_CURVE_DUPLICATE = 32828;
constexpr unsigned ID_CURVE_POINTS_TO_CURVE = 32877;
constexpr unsigned ID_CURVE_CURVE_TO_POINTS = 32879;

// Event and silence region commands (handled by the editor view; the edit commands are the framework's ids).
constexpr unsigned ID_EVENT_ADD = 32807;
constexpr unsigned ID_EVENT_BY_CONDITION = 32861;
constexpr unsigned ID_EVENT_REPEAT = 32857;
constexpr unsigned ID_EVENT_EDIT_BY_CONDITION = 32867;
constexpr unsigned ID_EVENT_DELETE_SELECTED = 32862;
constexpr unsigned ID_EVENT_SELECT_ALL = 32824;
constexpr unsigned ID_EVENT_DELETE_ALL = 32825;
constexpr unsigned ID_EVENT_ADD_DEFAULT = 32886;
constexpr unsigned ID_SEGMENT_ADD = 32880;
constexpr unsigned ID_SEGMENT_REPEAT = 32882;
constexpr unsigned ID_SEGMENT_SELECT_ALL = 32883;
constexpr unsigned ID_SEGMENT_DELETE_ALL = 32884;
constexpr unsigned ID_SILENCE_SET = 32848;
constexpr unsigned ID_SILENCE_MARK = 32847;
constexpr unsigned ID_SILENCE_DELETE_SELECTED = 32863;
constexpr unsigned ID_SILENCE_SELECT_ALL = 32849;
constexpr unsigned ID_SILENCE_DELETE_ALL = 32850;

// Select, snap, zoom, option and Run commands (handled by the editor view; Select All is the framework's id).
constexpr unsigned ID_SELECT_FULL_SCREEN = 32866;
constexpr unsigned ID_SNAP_BY_WAVE = 32833;
constexpr unsigned ID_SNAP_BY_CURVE = 32860;
constexpr unsigned ID_ZOOM_IN = 32788;
constexpr unsigned ID_ZOOM_OUT = 32789;
constexpr unsigned ID_ZOOM_FULL = 32790;
constexpr unsigned ID_ZOOM_TO_SELECTION = 32791;
// Options > "IO &Setting..." (the optional-pin dialog).
constexpr unsigned ID_OPTIONAL_PINS = 32787;
constexpr unsigned ID_RUN_SIMULATION = 32864;
constexpr unsigned ID_RUN_EMULATION = 32829;
constexpr unsigned ID_RUN_BATCH_MERGE = 32889;
constexpr unsigned ID_RUN_LIBRARY_SETTING = 32865;
constexpr unsigned ID_RUN_PROPERTY_SETTING = 32835;
