// Resource, control, command and message numbers of the resource editor window.
#pragma once

#include "platform/core/wintypes.h"

// Dialogs and bitmaps of the module.
constexpr UINT IDD_RESOURCE_WND = 136;
constexpr UINT IDD_FIND_REPLACE = 150;
// This bitmap and the six below are drawn in code and registered by RegisterResEditorResources.
constexpr UINT IDB_TAB_NORMAL = 130;
constexpr UINT IDB_TAB_SELECTED = 131;
constexpr UINT IDB_TAB_SOUND = 147;
constexpr UINT IDB_TAB_EQUATION = 148;
constexpr UINT IDB_TAB_DIRECTORY = 149;
constexpr UINT IDB_TAB_LCD = 152;
constexpr UINT IDB_LIST_ICONS = 157;
// A cursor, not a control, despite the prefix; C_ListCtrlWnd loads it for drags.
constexpr UINT IDC_DRAG = 140;

// Controls of dialog 136.
constexpr int IDC_RESOURCE_FILE_COMBO = 1000;
constexpr int IDC_TAB_DIRECTORY = 1001;
constexpr int IDC_TAB_SOUND = 1002;
constexpr int IDC_TAB_EQUATION = 1003;
constexpr int IDC_DIRECTORY_LIST = 1004;
// C_ListCtrlWnd chooses by this id and the next two what a drag publishes, and by this one whether
// dropped files become equations or resources, so the numbers steer behaviour as well as layout.
constexpr int IDC_EQUATION_LIST = 1005;
constexpr int IDC_SOUND_LIST = 1006;
constexpr int IDC_LCD_LIST = 1007;
constexpr int IDC_MEMORY_BAR = 1008;
// Stands apart from the other tab buttons, 1001 to 1003, so a range test over those misses it.
constexpr int IDC_TAB_LCD = 1009;

// Private messages.
constexpr UINT WM_RES_DIRECTORY_CHANGED = 1025;
// 1025 to 1028 lie just above WM_USER, where standard controls have messages of their own; they
// have this meaning only for the windows that agree on it.
constexpr UINT WM_RES_FIND_REPLACE = 1026;
constexpr UINT WM_RES_LABEL_EDIT_DONE = 1027;
constexpr UINT WM_RES_LABEL_COMBO_DONE = 1028;
constexpr UINT WM_RES_OUTPUT = 1124;
constexpr UINT WM_RES_SPREADSHEET = 5121;
constexpr UINT WM_RES_COLOUR_SCHEME = 14848;

// wParam values of message 1124.
constexpr WPARAM kResNoticeRecord = 0;
constexpr WPARAM kResNoticeActiveFile = 4;
constexpr WPARAM kResNoticeConvert = 24;
// 25 and 26 each occur twice in this group; which meaning applies depends on the window that
// receives the message.
constexpr WPARAM kResNoticeImportDone = 25;
constexpr WPARAM kResNoticeExportDone = 26;
// To the manager's host window: an LCD image to show, a resource file to edit (lParam the path).
constexpr WPARAM kResNoticeShowImage = 25;
constexpr WPARAM kResNoticeEditFile = 26;

// Commands.
constexpr int kCmdAddEquations = 32782;
constexpr int kCmdRemoveEquations = 32784;
constexpr int kCmdMoveUp = 32786;
constexpr int kCmdMoveDown = 32787;
constexpr int kCmdInternal = 32795;
constexpr int kCmdExternal = 32796;
// Both ends belong to the range, which makes 16 commands.
constexpr int kCmdChangeFormatFirst = 32797;  // to 32812
constexpr int kCmdChangeFormatLast = 32812;
constexpr int kCmdEnable = 32823;
constexpr int kCmdDisable = 32824;
constexpr int kCmdNotImplemented1 = 32779;
constexpr int kCmdAutoRename = 32789;
constexpr int kCmdNameFindReplace = 32821;
constexpr int kCmdModify = 32822;
constexpr int kCmdRename = 32788;
constexpr int kCmdModifyReservedSize = 57643;
constexpr int kCmdNotImplemented2 = 32793;
// The level is the id minus this one plus 1: 32830 is level 5.
constexpr int kCmdNscLevelFirst = 32826;  // level 1; to 32835
constexpr int kCmdNscLevelLast = 32835;
constexpr int kCmdNscOff = 32837;
// Here the level is the plain difference, as the range starts at 0: 32841 is level 3.
constexpr int kCmdSpcLevelFirst = 32838;  // level 0 (off); to 32844
constexpr int kCmdSpcLevelLast = 32844;
constexpr int kCmdResInfoReport = 32854;
constexpr int kCmdPreview = 32825;
constexpr int kCmdEditFile = 32850;
constexpr int kCmdSaveWithSoundFiles = 32853;
constexpr int kCmdExportQres = 32855;
constexpr int kCmdExportQresWithResources = 32856;
constexpr int kCmdExportUid = 32857;
constexpr int kCmdImport = 32780;
constexpr int kCmdExportSpreadsheet = 32874;
// Ten commands, both ends included.
constexpr int kCmdBoostLevelFirst = 32860;  // to 32869
constexpr int kCmdBoostLevelLast = 32869;
constexpr int kCmdAddAsOneEquation = 32783;
constexpr int kCmdModifyEquation = 32790;
constexpr int kCmdAddFiles = 32771;
constexpr int kCmdRemoveResources = 32772;
constexpr int kCmdMoveResourceUp = 32773;
constexpr int kCmdMoveResourceDown = 32774;
constexpr int kCmdSelectAll = 57642;
constexpr int kCmdShowInternal = 57644;
constexpr int kCmdShowExternal = 57645;
// Copy, cut, paste and select all have the numbers of MFC's standard edit commands.
constexpr int kCmdCopy = 57634;
constexpr int kCmdCut = 57635;
constexpr int kCmdPaste = 57637;

// Timer ids belong to a window, so this one has to be unique only among the timers of its window.
constexpr UINT_PTR kWatcherTimer = 1;
constexpr UINT kWatcherPeriodMs = 2000;

// Active tab values.
enum : int { kTabDirectories = 0, kTabEquations = 1, kTabSounds = 2, kTabLcd = 3 };
