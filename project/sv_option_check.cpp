// C_SvOptionMgr option check run, library-RAM figures from the RAM-variable generator and the
// memory-usage table of the option pages.
#include <cstdio>
#include <cstring>

#include "base/chip_info_loader.h"
#include "base/cu_ini_file.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "project/sv_option_mgr.h"

namespace {

// Checks the project's options and reports the findings as output records, and builds the
// memory-usage table for the notify window. Both tasks get their RAM figures from a generator
// module bound at run time, and both need the builder. CheckOptions passes one error counter
// through its checks and derives its result from it. ShowMemoryUsage adds the ROM figures from the
// chip information and the project file, then sends the filled table.
constexpr char kRamGeneratorModule[] = "GenRamVar720.dll";
// Stands for an overflow: negative results are mapped to it, and the same value coming from the
// generator counts as one too.
constexpr int kRamOverflow = 1023;

// GetProcAddress returns an untyped pointer, so this signature must match the export exactly; the
// compiler cannot check it.
typedef int (*PFN_GetAvailableRam)(void* statInfo, const char* chip, int* working, int* normal, int one, int script);

// Text longer than the cell is cut and still ends in a zero.
void SetText(tagMemoryUsageCell& cell, const char* text) { std::snprintf(cell.text, sizeof cell.text, "%s", text); }

}  // namespace

// The generator is bound for one call and freed right after it; it is loaded by its full path
// in this module's folder, never through a search of other folders.
static bool CallGetAvailableRam(const C_CUString& path, void* statInfo, const char* chip, int script, int& working,
                                int& normal) {
  HMODULE module = LoadLibrary(path.GetString());
  if (!module) return false;
  auto get = reinterpret_cast<PFN_GetAvailableRam>(GetProcAddress(module, "GetAvailableRam"));
  bool called = false;
  if (get) {
    get(statInfo, chip, &working, &normal, 1, script);
    // Records only that the export was found and called; its own return value is not used.
    called = true;
  }
  // Also reached when the export is missing, so the load count stays balanced. The function
  // pointer must not be used after this.
  FreeLibrary(module);
  return called;
}


// A path set in the member takes precedence. Otherwise the name is appended directly, which relies
// on the directory ending in a separator.
C_CUString C_SvOptionMgr::GetRamGeneratorPath() const {
  return m_ramGeneratorPath.IsEmpty() ? GetModuleDirectory(1) + kRamGeneratorModule : m_ramGeneratorPath;
}

// Returns 1 only when the checks ran and found no error; without a builder it returns 0 and sends
// no record.
int C_SvOptionMgr::CheckOptions() {
  if (!m_pBuilder) return 0;
  SendRecord(kOutputInfo, "Start checking options ......");
  int errors = 0;
  CheckPins(errors);
  CheckSystemClock(errors);
  CheckLibraryRam(errors);
  C_CUString closing;
  closing.Format("Check options : %d error(s), %d warning(s)", errors, 0);
  SendRecord(kOutputInfo, closing.GetString());
  return errors == 0 ? 1 : 0;
}

// Both limits are allowed values: 10000000 passes and 10000001 is an error. The message divides
// down to whole KHz, so 999999 is shown as 999.
void C_SvOptionMgr::CheckSystemClock(int& errors) {
  int clock = m_pBuilder->GetSysClockFreq();
  if (clock > 10000000 || clock < 1000000) {
    C_CUString text;
    text.Format("System Clock %d KHz is out of range (%d KHz ~ %d KHz).", clock / 1000, 1000, 10000);
    SendRecord(kOutputError, text.GetString());
    ++errors;
  }
}

// When the generator cannot be called, the error count stays as it was and no record is sent.
void C_SvOptionMgr::CheckLibraryRam(int& errors) {
  int working = 0, normal = 0;
  const int script = GetProjectType() == 2 ? 1 : 0;
  if (!CallGetAvailableRam(GetRamGeneratorPath(), m_pBuilder->GetStatInfoMgr(), ChipName().GetString(), script, working,
                           normal)) {
    return;
  }
  // Folding negatives into the overflow value first leaves one comparison for each RAM kind below.
  // Both kinds can fail in one run and then add two errors.
  if (working < 0) working = kRamOverflow;
  if (normal < 0) normal = kRamOverflow;
  if (working == kRamOverflow) {
    SendRecord(kOutputError, "Library required Working RAM size overflow.");
    ++errors;
  }
  if (normal == kRamOverflow) {
    SendRecord(kOutputError, "Library required Normal RAM size overflow.");
    ++errors;
  }
}

// Gathers RAM from the generator, ROM size from the chip information and used ROM from the project
// file, then lays out the cells row by row.
void C_SvOptionMgr::ShowMemoryUsage(int visible, int identifier) {
  if (!m_pBuilder) return;
  // A repeated request to show the same table is dropped; a hide request or another identifier
  // goes on.
  if (visible && m_nTableVisible && identifier == m_nTableId) return;
  m_nTableVisible = visible;
  m_nTableId = identifier;

  int W = 0, N = 0;
  const int script = GetProjectType() == 2 ? 1 : 0;
  if (!CallGetAvailableRam(GetRamGeneratorPath(), m_pBuilder->GetStatInfoMgr(), ChipName().GetString(), script, W, N)) {
    return;
  }

  long long T = 0;
  {
    // The inner block makes the loader outlive the chip object: Release runs before the loader is
    // destroyed.
    C_ChipInfoLoader loader;
    loader.LoadFromModuleDirectory(m_pBuilder->GetHostWindow());
    I_ChipInfoService* service = loader.GetService();
    I_ChipObject* chip = service ? service->GetChip(ChipName().GetString()) : nullptr;
    if (chip) {
      int high = 0, low = 0;
      chip->GetProgramStart(&high, &low);
      // The start address comes as two 16-bit halves, and the space below it is not available to
      // the program. High 1 and low 256 give 65792, so a ROM of 131072 leaves 65280.
      T = static_cast<long long>(chip->GetRomSize()) - (static_cast<long long>(high) * 65536 + low);
      chip->Release();
    }
  }
  C_CUString projectFile;
  m_pBuilder->GetProjectFilePath(projectFile);
  // The project file is read only while the used size is still 0; afterwards the kept value is
  // used.
  if (m_nUsedRom == 0 && !projectFile.IsEmpty()) {
    C_CUIniFile project;
    if (project.Load(projectFile.GetString())) m_nUsedRom = project.GetInt("ProgramInfo", "UsedROM", 0);
  }
  const long long U = m_nUsedRom;
  // A chip the chip information does not know has no program ROM: shown as an error, never divided by.
  const bool inError = T <= 0 || T < U || N < 0 || W < 0;
  const bool estimated = m_pBuilder->IsBuildNeeded() || (visible && identifier);
  // Cut to a whole percent, so 2999 of 3000 shows 99. An overfull ROM goes above 100: 4500 of 3000
  // gives 150.
  const int percent = T > 0 ? static_cast<int>(U * 100 / T) : 0;

  // The table belongs to the manager and is reused, so its address stays valid after this call
  // returns.
  if (!m_pTable) m_pTable = std::make_unique<tagMemoryUsageTable>();
  tagMemoryUsageTable& table = *m_pTable;
  // Clears the cells of the previous run; cell fields not set below therefore read as 0. The table
  // must remain a plain data type for this.
  std::memset(&table, 0, sizeof table);
  int n = 0;
  // Takes the next free cell in drawing order. The layout below uses 18 cells whichever branches
  // run, so the array has to grow along with any row added.
  auto cell = [&](int kind, int column, int row) -> tagMemoryUsageCell& {
    tagMemoryUsageCell& c = table.cells[n++];
    c.kind = kind;
    c.column = column;
    c.row = row;
    return c;
  };
  auto text = [&](int column, int row, const char* t, int colour) {
    tagMemoryUsageCell& c = cell(kCellText, column, row);
    SetText(c, t);
    c.textColour = colour;
  };
  auto number = [&](int column, int row, long long value, int colour) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    text(column, row, buffer, colour);
  };
  char buffer[64];

  tagMemoryUsageCell& summary = cell(kCellSummary, 0, 0);
  summary.width = -1;
  summary.height = -1;
  summary.percentage = percent;
  if (inError) {
    // An asterisk marks an estimated figure, in the error text as well as in the percentage.
    std::snprintf(buffer, sizeof buffer, "%s", estimated ? "*Error!" : "Error!");
  } else {
    std::snprintf(buffer, sizeof buffer, estimated ? "*%d%%" : "%d%%", percent);
  }
  SetText(summary, buffer);
  summary.textColour = inError ? kColourRed : kColourBlue;
  summary.usedColour = kColourUsed;
  summary.freeColour = kColourFree;

  text(0, 0, "Program ROM:", kColourBlack);
  tagMemoryUsageCell& bar = cell(kCellBar, 12, 0);
  bar.width = 300;
  bar.height = 17;
  bar.usedColour = kColourUsed;
  bar.freeColour = kColourFree;
  bar.percentage = percent;
  std::snprintf(buffer, sizeof buffer, "%d%%", percent);
  SetText(bar, buffer);
  // The bar turns red only for an overfull ROM, while the summary also turns red for a negative
  // RAM figure or an unknown ROM size.
  bar.textColour = percent > 100 ? kColourRed : kColourBlue;

  text(2, 1, "Total:", kColourBlack);
  number(10, 1, T, kColourBlue);
  text(18, 1, "Words", kColourBlack);
  text(2, 2, "Used:", kColourBlack);
  number(10, 2, U, kColourBlue);
  text(18, 2, "Words", kColourBlack);
  tagMemoryUsageCell& usedSquare = cell(kCellSquare, 0, 2);
  usedSquare.width = 10;
  usedSquare.height = 10;
  usedSquare.usedColour = kColourUsed;
  text(2, 3, "Available:", kColourBlack);
  number(10, 3, T - U, T - U < 0 ? kColourRed : kColourBlue);
  text(18, 3, "Words", kColourBlack);
  tagMemoryUsageCell& freeSquare = cell(kCellSquare, 0, 3);
  freeSquare.width = 10;
  freeSquare.height = 10;
  freeSquare.usedColour = kColourFree;

  text(0, 4, "Available Normal RAM:", kColourBlack);
  // Registers count from 0, so 16 free ones read "R0 ~ R15". Zero or less has no range and is
  // shown as the plain number.
  if (N > 0) {
    std::snprintf(buffer, sizeof buffer, "R0 ~ R%d", N - 1);
    text(19, 4, buffer, kColourBlue);
  } else {
    number(19, 4, N, N < 0 ? kColourRed : kColourBlue);
  }
  text(0, 5, "Available Working RAM:", kColourBlack);
  if (W > 0) {
    std::snprintf(buffer, sizeof buffer, "WR0 ~ WR%d", W - 1);
    text(19, 5, buffer, kColourBlue);
  } else {
    number(19, 5, W, W < 0 ? kColourRed : kColourBlue);
  }
  table.cellCount = n;
  table.rowCount = 6;
  HWND w = GetNotifyWindow();
  // SendMessage returns only after the window has handled the message, so the table cannot be
  // refilled while it is being read there.
  if (w) SendMessage(w, kOptionHostMessage, kNotifyMemoryTable, reinterpret_cast<LPARAM>(&table));
}
