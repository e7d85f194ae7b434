// Stand-in of the option-tab module SvOptionTabMgr.dll. "DoOptionSetting" is the new-project option
// dialog: headless, it walks the project option manager's pages as the dialog would show them
// (every available page of 1 to 10, each item's information), runs the option check and answers
// its result (non-zero: the new project goes on). "GetOptionSettingReport" gives the text of the
// last run: one line "page <n>: <items> item(s)" per available page and "check=<result>".
#include <cstring>
#include <string>

#include "base/cu_element_list.h"
#include "platform/core/wintypes.h"
#include "project/sv_option_mgr.h"

namespace {

std::string g_report;

}  // namespace

TOOLSET_EXPORT int DoOptionSetting(I_SvOptionMgr* manager) {
  g_report.clear();
  if (!manager) {
    g_report = "no option manager\n";
    return 0;
  }
  for (int page = 1; page <= 10; ++page) {
    if (!manager->IsPageAvailable(page)) continue;
    I_CUElementList<int>* items = nullptr;
    manager->GetPageItems(page, &items);
    int count = items ? items->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
      int item = 0;
      if (!items->GetAt(i, &item)) continue;
      char value[1024] = {}, error[512] = {}, note[512] = {};
      tagOptionItemInfo rec{};
      rec.page = page;
      rec.item = item;
      rec.value = value;
      rec.error = error;
      rec.note = note;
      manager->GetItemInfo(page, item, &rec);
    }
    g_report += "page " + std::to_string(page) + ": " + std::to_string(count) + " item(s)\n";
  }
  int result = manager->CheckOptions();
  g_report += "check=" + std::to_string(result) + "\n";
  return result;
}

// Copies the report of the last run (cut to the buffer) and returns its full length.
TOOLSET_EXPORT int GetOptionSettingReport(char* buffer, int size) {
  if (buffer && size > 0) {
    size_t n = g_report.size() < static_cast<size_t>(size) - 1 ? g_report.size() : static_cast<size_t>(size) - 1;
    std::memcpy(buffer, g_report.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int>(g_report.size());
}
