// Any text as a saved breakpoint table: the reader takes all of it or nothing, and what it took
// is written and read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bpctrl/break_point_text.h"
#include "bpctrl/dbg_info_logic_break_point_table.h"

// Checks the breakpoint parser and formatter against each other. Text that parses is moved into a
// table, formatted, parsed again and compared record by record, by position. A broken expectation
// aborts, which the fuzzer reports as a crash, while refused text just ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> loaded;
  if (!ParseBreakPointTable(text, &loaded)) {
    if (!loaded.empty()) std::abort();
    return 0;
  }
  C_DBGInfoLogicBreakPointTable table;
  for (auto& bp : loaded) {
    // The unique_ptr gives up the record here, so the loaded vector no longer deletes it.
    I_DBGInfoLogicBreakPoint* item = bp.release();
    table.Add(&item);
  }
  const std::string written = FormatBreakPointTable(table.AsTable());
  std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>> again;
  if (!ParseBreakPointTable(written, &again)) std::abort();
  int count = 0;
  table.GetCount(&count);
  // Equal counts also keep the index into the second vector in range below.
  if (again.size() != static_cast<size_t>(count)) std::abort();
  for (int i = 0; i < count; ++i) {
    C_DBGInfoLogicBreakPoint* a = table.Entry(i);
    C_DBGInfoLogicBreakPoint* b = again[static_cast<size_t>(i)].get();
    if (a->Kind() != b->Kind() || a->Enabled() != b->Enabled() || a->OwnerTag() != b->OwnerTag() ||
        a->Condition().Expression() != b->Condition().Expression() ||
        a->Condition().SkipCount() != b->Condition().SkipCount())
      std::abort();
    // Both records have the same kind by now, so testing one is enough to choose the fields to
    // compare.
    if (a->Kind() == DBGINFO_KIND_SOURCE && (a->FileName() != b->FileName() || a->Line() != b->Line())) std::abort();
    if (a->Kind() == DBGINFO_KIND_ADDRESS && (a->Bank() != b->Bank() || a->Offset() != b->Offset())) std::abort();
  }
  return 0;
}
