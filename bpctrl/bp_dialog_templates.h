// The templates of the breakpoint list dialog, its two location pages and the condition dialog.
#pragma once

#include "platform/ui/dialog.h"

// Controls of the list dialog (120).
constexpr int IDC_BP_LIST = 201;
constexpr int IDC_BP_NEW = 202;
constexpr int IDC_BP_DELETE = 204;
constexpr int IDC_BP_DELETE_ALL = 205;
constexpr int IDC_BP_TAB = 218;
constexpr int IDC_BP_LIST_LABEL = 220;
constexpr int IDC_BP_PAGE_AREA = 243;
constexpr int IDC_BP_DISABLE_ALL = 246;
constexpr int IDC_BP_ENABLE_ALL = 247;
// Controls of the pages (208, 209).
constexpr int IDC_BP_FILE = 213;
constexpr int IDC_BP_LINE = 214;
constexpr int IDC_BP_BANK = 215;
constexpr int IDC_BP_OFFSET = 224;
constexpr int IDC_BP_CONDITION = 225;
// Controls of the condition dialog (104).
constexpr int IDC_COND_EXPRESSION = 213;
constexpr int IDC_COND_SKIP = 215;

const ui::DialogTemplate& BreakPointDialogTemplate();
const ui::DialogTemplate& SourcePageTemplate();
const ui::DialogTemplate& AddressPageTemplate();
const ui::DialogTemplate& ConditionDialogTemplate();

// The four templates in the module's resources (DialogBox by id finds them).
void RegisterBreakPointTemplates(HMODULE module);
