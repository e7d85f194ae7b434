// Resources of SvIDEOptionDlg: control ids, the dialog and page templates, message texts.
#pragma once

#include "platform/ui/dialog.h"

constexpr UINT IDD_IDE_OPTION = 15004;
constexpr UINT IDD_IDE_OPTION_PROJECT = 15001;
constexpr UINT IDD_IDE_OPTION_BODY = 15002;
constexpr UINT IDD_IDE_OPTION_DIRECTORY = 15003;
constexpr int IDC_CHIP_INFORMATION = 15007;
constexpr int IDC_OPTION_TAB = 33210;

// Project page.
constexpr int IDC_BUILD_TARGET = 15008, IDC_MAX_WARNING_SPIN = 15009, IDC_MAX_ERROR_SPIN = 15010,
              IDC_OUTPUT_NAME = 15011, IDC_MAX_WARNING = 15012, IDC_MAX_ERROR = 15013, IDC_AUTO_SAVE = 15014,
              IDC_AUTO_OPEN_REPORT = 15015, IDC_MANUAL_MODULES = 15016, IDC_AUTO_CHECK = 15017,
              IDC_CHECK_SFR = 15022;
// Directories page.
constexpr int IDC_DIR_LIST_KIND = 15023, IDC_OUTPUT_FOLDER = 15024, IDC_OUTPUT_FOLDER_BROWSE = 15025,
              IDC_DIR_LIST = 15026;
// Chip Selection page.
constexpr int IDC_PART_NUMBER = 15030, IDC_MODULES = 15031, IDC_MASK_OPTIONS = 15032;

// Message texts and captions.
constexpr UINT IDS_OUTPUT_NAME_EMPTY = 15018, IDS_MAX_ERROR_TOO_SMALL = 15019, IDS_MAX_WARNING_TOO_SMALL = 15020,
               IDS_OUTPUT_PATH_TOO_LONG = 15021, IDS_CREATE_OUTPUT_FOLDER = 15027, IDS_CREATE_FOLDER_FAILED = 15028,
               IDS_CREATE_LISTED_FOLDER = 15029, IDS_CAPTION_ERROR = 40960, IDS_CAPTION_QUESTION = 40961;

// Page message between the dialog and its pages: wParam 0 apply, 1 part change (lParam the part).
constexpr UINT kPageMessage = 0x0400 + 102;
constexpr UINT kPageNoticeMessage = 0x0400 + 104;

const ui::DialogTemplate& IdeOptionTemplate();
const ui::DialogTemplate& ProjectPageTemplate();
const ui::DialogTemplate& BodyPageTemplate();
const ui::DialogTemplate& DirectoryPageTemplate();

// A message box with this module's text (formatted with the argument) and caption.
int ShowOptionMessage(HWND owner, UINT captionId, UINT textId, UINT style, const char* argument);
