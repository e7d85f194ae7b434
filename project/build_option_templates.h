// Dialog templates and control ids of the build option pages and the project check list.
#pragma once

#include "platform/ui/dialog.h"

enum : int {
  IDD_LINKER_OPTION_K720 = 170,
  IDD_ASM_OPTION_K720 = 171,
  IDD_PROJECT_CHECK_ITEMS_K720 = 2000,
  IDD_BUILD_OPTION_K720 = 2001,
  IDC_LNK_OUTPUT_NAME = 1011,
  IDC_LNK_LIBRARIES = 1012,
  IDC_LNK_SYNTH_LIB_PATH = 1013,
  IDC_LNK_VERSION_LABEL = 1065,
  IDC_LNK_VERSION = 1066,
  IDC_LNK_MAP_FILE = 1072,
  IDC_LNK_MAP_REF_TABLE = 1073,
  IDC_ASM_DEFINES = 1074,
  IDC_ASM_LIST_FILE = 1075,
  IDC_ASM_REF_TABLE = 1076,
  IDC_LNK_MULTI_CODE = 2006,
  IDC_LNK_BROWSE = 9000,
  IDC_LNK_USE_SYNTH_LIB = 9004,
  IDC_BLD_KERNEL_DISCLOSURE = 10001,
  IDC_BLD_RELOAD_KERNEL = 10002,
  IDC_CHECK_ITEM1 = 2000,
  IDC_CHECK_ITEM2 = 2001,
  IDC_CHECK_ITEM3 = 2002,
  IDC_CHECK_ITEM4 = 2003,
};

// Messages between the pages and the shell's options window.
constexpr UINT kPageCommandMessage = 0x0400 + 102;  // 1126: wParam 0 apply, 1 chip changed (lParam the name)
constexpr UINT kPageNoticeMessage = 0x0400 + 104;   // 1128

const ui::DialogTemplate& AsmOptionTemplate();
const ui::DialogTemplate& LinkerOptionTemplate();
const ui::DialogTemplate& BuildOptionTemplate();
const ui::DialogTemplate& ProjectCheckItemsTemplate();
