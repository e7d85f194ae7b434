// Control and resource ids of the editor's form view (template 101) and its bitmaps.
#pragma once

// The Curve menu's command ids live with the program's menu.
#include "lumetra/app/lumetra_resource.h"

constexpr unsigned IDD_LUMETRA_FORM = 101;

// Pin buttons: the I/O Edit row and the I/O View row, 32 each.
constexpr int IDC_EDIT_PIN_FIRST = 1000;
constexpr int IDC_EDIT_PIN_LAST = 1031;
constexpr int IDC_VIEW_PIN_FIRST = 1032;
constexpr int IDC_VIEW_PIN_LAST = 1063;
constexpr int kPinButtonCount = 32;

// Player.
constexpr int IDC_PLAY = 1064;
constexpr int IDC_PAUSE = 1065;
constexpr int IDC_STOP = 1066;
constexpr int IDC_PLAY_SLIDER = 1120;
constexpr int IDC_WITH_SILENCE = 1222;

// Selection edits: start, end, length in samples, then in milliseconds.
constexpr int IDC_SEL_START_SAMPLE = 1068;
constexpr int IDC_SEL_END_SAMPLE = 1069;
constexpr int IDC_SEL_LENGTH_SAMPLE = 1070;
constexpr int IDC_SEL_START_MS = 1071;
constexpr int IDC_SEL_END_MS = 1072;
constexpr int IDC_SEL_LENGTH_MS = 1073;

// Time-line windows, rulers, letter images and the time scroll bar.
constexpr int IDC_USER_EVENT_WND = 1074;
constexpr int IDC_WAVE_RULER = 1075;
constexpr int IDC_EDIT_RULER = 1076;
constexpr int IDC_VIEW_RULER = 1077;
constexpr int IDC_WAVE_LETTER = 1078;
constexpr int IDC_EDIT_LETTER = 1079;
constexpr int IDC_VIEW_LETTER = 1080;
constexpr int IDC_WAVE_FORM_WND = 1081;
constexpr int IDC_CURVE_EDIT_WND = 1082;
constexpr int IDC_CURVE_VIEW_WND = 1083;
constexpr int IDC_TIME_SCROLL = 1084;

// Group boxes, labels and the enable-setting buttons.
constexpr int IDC_EDIT_GROUP = 1185;
constexpr int IDC_VIEW_GROUP = 1186;
constexpr int IDC_PLAYER_GROUP = 1187;
constexpr int IDC_SELECTION_GROUP = 1188;
constexpr int IDC_LABEL_SAMPLE = 1189;
constexpr int IDC_LABEL_TIME = 1190;
constexpr int IDC_LABEL_START = 1191;
constexpr int IDC_LABEL_END = 1192;
constexpr int IDC_LABEL_LENGTH = 1193;
constexpr int IDC_EDIT_ENABLE_SETTING = 1281;
constexpr int IDC_VIEW_ENABLE_SETTING = 1282;
constexpr int IDC_UNIT_SAMPLE = 1126;
constexpr int IDC_UNIT_TIME = 1127;

// Letter images "W", "E", "V".
constexpr unsigned IDB_LETTER_W = 266;
constexpr unsigned IDB_LETTER_E = 267;
constexpr unsigned IDB_LETTER_V = 268;

// The view's scroll request notification and the drag auto-scroll timer.
constexpr unsigned LMT_NOTIFY_SCROLL = 4384;
constexpr unsigned LMT_AUTOSCROLL_TIMER = 4354;
constexpr unsigned LMT_AUTOSCROLL_PERIOD = 100;

