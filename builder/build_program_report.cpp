// Memory-use table, chip check list and their build steps.
#include "builder/build_program_report.h"

#include <strings.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/chip_info_loader.h"
#include "base/messages.h"
#include "builder/build_k720.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/profile/profile.h"
#include "project/prj_stat_interfaces.h"
#include "wizard/service/tessform_wizard.h"

namespace {

// Collects a program's ROM and RAM figures, lays them out as a binary table of cells and sends
// that to the output window; it also copies the chip's check list and handles the power figures of
// resources. In ReportMemoryUsage a helper module supplies the RAM figures, the chip object the
// ROM size and m_summary the used words, and FillMemoryTable turns them into cells. The cells are
// written at fixed byte offsets that the receiving window must share. The two power methods walk
// the same project statistics records, one passing the figures to the resource manager, the other
// warning about them.
typedef int (*PFN_GetAvailableRamEx)(void*, const char*, int*, int*, int*, int*, int, int);

// Colours hold blue in the high byte and red in the low one: 0xFF0000 is blue, 255 is red, and
// 0xD2AAFF is red 255, green 170, blue 210.
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kRed = 255;
constexpr uint32_t kUsedColour = 0xD2AAFF;
constexpr uint32_t kFreeColour = 0xB4FF64;

// Copying the bytes makes no demand on the alignment of the address.
void Put(unsigned char* at, int32_t value) { std::memcpy(at, &value, 4); }

// The index is not checked; k must stay below kMemoryCellCount.
unsigned char* Cell(unsigned char* table, int k) { return table + kMemoryCellsOffset + kMemoryCellSize * k; }

// The text has the 64 bytes from offset 4 up to the column field at 68. At most 63 are written, so
// the closing zero of a long text is the one left by clearing the table first.
void SetText(unsigned char* cell, const char* text) {
  std::strncpy(reinterpret_cast<char*>(cell + 4), text ? text : "", 63);
}

// Rows 0 to 5 hold the ROM figures, rows 6 and 7 the RAM figures.
int GroupOf(int row) { return row >= 6 ? 2 : 1; }

// Writes the fields common to the cell kinds: 1 marker, 2 text, 3 bar, 4 summary. Fields it does
// not touch rely on the table having been zeroed.
void Head(unsigned char* cell, int kind, int column, int row, uint32_t colour) {
  Put(cell, kind);
  Put(cell + 68, column);
  Put(cell + 72, row);
  Put(cell + 88, static_cast<int32_t>(colour));
  Put(cell + 100, GroupOf(row));
}

// A marker carries its colour at offset 92, the field where the bar keeps its used colour; the one
// at 88 stays 0.
void Marker(unsigned char* cell, int row, uint32_t colour) {
  Head(cell, 1, 0, row, 0);
  Put(cell + 76, 8);
  Put(cell + 80, 8);
  Put(cell + 92, static_cast<int32_t>(colour));
}

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer results are cut to 127 characters and still terminated.
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Scaling by 1000 and dividing by 10 after rounding keeps one decimal: 1 of 3 gives 333.3, then
// 333, then 33.3. A total of 0 or less gives 0.0 instead of a division by zero.
double PerCent(long long part, long long total) {
  return total > 0 ? RoundHalfAway(static_cast<double>(part) * 1000.0 / static_cast<double>(total)) / 10.0 : 0.0;
}

}  // namespace

// Negative values are mirrored first, so -2.5 gives -3 as 2.5 gives 3; a plain floor(value + 0.5)
// would give -2.
double RoundHalfAway(double value) { return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5); }

void FillTextCell(unsigned char* cell, int column, int row, const char* text, uint32_t colour) {
  Head(cell, 2, column, row, colour);
  SetText(cell, text);
}

// The table must have room for kMemoryTableSize bytes. Clearing it is required, because the cell
// helpers leave unused fields and the last text byte alone.
void FillMemoryTable(unsigned char* table, const tagMemoryFigures& f) {
  std::memset(table, 0, kMemoryTableSize);
  Put(table, kMemoryCellCount);
  Put(table + 4, 8);
  const char* star = f.estimate ? "*" : "";
  double romPer = PerCent(f.used, f.total);
  double programPer = PerCent(f.program, f.total);
  // Taken as a difference so that the two printed shares add up to the printed whole: 2000 used of
  // 3000 with 1000 for the program shows 66.7, 33.3 and 33.4.
  double resourcePer = romPer - programPer;
  bool overflow = f.used > f.total;
  // This one is cut, not rounded, and may pass 100: 3300 of 3000 gives 110.
  int percentage = f.total > 0 ? static_cast<int>(f.used * 100 / f.total) : 0;
  std::string romText = overflow ? Format("%sOverflow! (%.1lf%%)", star, romPer) : Format("%s%.1lf%%", star, romPer);
  // Cell 0: the summary.
  unsigned char* c = Cell(table, 0);
  Head(c, 4, 0, 0, overflow ? 0 : kBlue);
  // Head has just stored group 1 for row 0; the summary belongs to group 0, so this must come
  // after it.
  Put(c + 100, 0);
  SetText(c, romText.c_str());
  Put(c + 76, -1);
  Put(c + 80, -1);
  Put(c + 84, percentage);
  Put(c + 92, kUsedColour);
  Put(c + 96, kFreeColour);
  FillTextCell(Cell(table, 1), 0, 0, "Program ROM:", 0);
  // Cell 2: the bar, blue up to a full ROM and red above.
  c = Cell(table, 2);
  Head(c, 3, 16, 0, overflow ? kRed : kBlue);
  SetText(c, romText.c_str());
  Put(c + 76, 300);
  Put(c + 80, 17);
  Put(c + 84, percentage);
  Put(c + 92, kUsedColour);
  Put(c + 96, kFreeColour);
  // Goes negative on overflow: 3300 used of 3000 gives -300, and the program, resource and
  // available figures turn red while total and used stay blue.
  long long available = f.total - f.used;
  uint32_t figures = available < 0 ? kRed : kBlue;
  FillTextCell(Cell(table, 3), 2, 1, "Total:", 0);
  FillTextCell(Cell(table, 4), 16, 1, Format("%lld", f.total).c_str(), kBlue);
  FillTextCell(Cell(table, 5), 27, 1, "Words", 0);
  FillTextCell(Cell(table, 6), 2, 2, "Used:", 0);
  FillTextCell(Cell(table, 7), 16, 2, Format("%lld", f.used).c_str(), kBlue);
  FillTextCell(Cell(table, 8), 27, 2, "Words", 0);
  Marker(Cell(table, 9), 2, kUsedColour);
  FillTextCell(Cell(table, 10), 2, 3, "Program Used:", 0);
  FillTextCell(Cell(table, 11), 16, 3, Format("%lld(%s%.1lf%%)", f.program, star, programPer).c_str(), figures);
  FillTextCell(Cell(table, 12), 27, 3, "Words", 0);
  Marker(Cell(table, 13), 3, kUsedColour);
  FillTextCell(Cell(table, 14), 2, 4, "Resources Used:", 0);
  FillTextCell(Cell(table, 15), 16, 4, Format("%lld(%s%.1lf%%)", f.resources, star, resourcePer).c_str(), figures);
  FillTextCell(Cell(table, 16), 27, 4, "Words", 0);
  Marker(Cell(table, 17), 4, kUsedColour);
  FillTextCell(Cell(table, 18), 2, 5, "Available:", 0);
  FillTextCell(Cell(table, 19), 16, 5, Format("%lld", available).c_str(), figures);
  FillTextCell(Cell(table, 20), 26, 5, "Words", 0);
  Marker(Cell(table, 21), 5, kFreeColour);
  FillTextCell(Cell(table, 22), 0, 6, "Available Working RAM:", 0);
  // The figure is a count and the text a range, so 8 shows "WR0 ~ WR7". Zero or less is printed as
  // the bare number, red when negative.
  if (f.workingRam > 0)
    FillTextCell(Cell(table, 23), 23, 6, Format("WR0 ~ WR%d", f.workingRam - 1).c_str(), kBlue);
  else
    FillTextCell(Cell(table, 23), 23, 6, Format("%d", f.workingRam).c_str(), f.workingRam < 0 ? kRed : kBlue);
  FillTextCell(Cell(table, 24), 0, 7, "Available Normal RAM:", 0);
  // A lack of RAM takes the place of the range; with none lacking and no normal RAM the cell stays
  // empty. The temporary strings live until the call ends, and the cell copies the text.
  if (f.lackingRam < 1)
    FillTextCell(Cell(table, 25), 23, 7, f.normalRam > 0 ? Format("R0 ~ R%d", f.normalRam - 1).c_str() : "", kBlue);
  else
    FillTextCell(Cell(table, 25), 23, 7, Format("Unable to allocate(Lacks RAM number : %d)", f.lackingRam).c_str(),
                 kRed);
}

// The first five characters decide, in either case: "k720b060" leads to "CheckList_K720AB.Doc". A
// null or unlisted chip gives the folder alone, which CopyCheckList then rejects because it is not
// a regular file.
std::string CheckListPathFor(const std::string& folder, const char* chip) {
  static const struct {
    const char* prefix;
    const char* document;
  } kDocuments[] = {{"K720A", "CheckList_K720AB.Doc"}, {"K720B", "CheckList_K720AB.Doc"},
                    {"K720C", "CheckList_K720C.Doc"},  {"Q720L", "CheckList_Q720L.Doc"},
                    {"Q720H", "CheckList_Q720H.Doc"},  {"Q720P", "CheckList_Q720P.Doc"}};
  std::string out = folder;
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += "/";
  for (const auto& d : kDocuments)
    if (chip && strncasecmp(chip, d.prefix, 5) == 0) return out + d.document;
  return out;
}

std::string C_K720Report::GetCheckListPath() {
  return CheckListPathFor(BuilderFolder(), m_builder.m_chipName.GetString());
}

void C_K720Report::CopyCheckList(const char* linked) {
  std::string list = GetCheckListPath();
  if (!linked || !*linked || !pfs::IsRegularFile(list)) return;
  std::string target = linked;
  // The copy goes beside the linked file; a name without a folder puts it in the current
  // directory.
  size_t slash = target.find_last_of("/\\");
  target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + FileNameAndExtOf(list.c_str());
  // FALSE allows an earlier copy to be replaced, and clearing the read-only mark keeps the new
  // copy replaceable as well.
  if (CopyFile(list.c_str(), target.c_str(), FALSE)) pfs::SetReadOnly(target, false);
}

void C_K720Report::ReportMemoryUsage() {
  // A chip of neither family leaves the name empty, and no table is sent. The same happens when
  // the module or its entry cannot be had.
  std::string name = m_builder.IsQ720Family()   ? "GenRamVarQ720H.dll"
                     : m_builder.IsK720Family() ? "GenRamVar720.dll"
                                                : "";
  if (name.empty()) return;
  HMODULE module = LoadLibrary((BuilderFolder() + "/" + name).c_str());
  if (!module) return;
  auto available = reinterpret_cast<PFN_GetAvailableRamEx>(GetProcAddress(module, "GetAvailableRamEx"));
  if (!available) {
    FreeLibrary(module);
    return;
  }
  tagMemoryFigures f;
  // The entry writes four figures through pointers; this one needs a place although the table does
  // not show it.
  int unused = 0;
  available(&m_builder.m_snapshot.m_ownStats, m_builder.m_chipName.GetString(), &f.workingRam, &f.normalRam, &unused,
            &f.lackingRam, 1, m_builder.IsScriptProject() ? 1 : 0);
  // Only plain numbers were taken from the module, so it can go before the table is built.
  FreeLibrary(module);
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(m_builder.m_hOutputWnd);
  if (I_ChipObject* chip =
          loader.GetService() ? loader.GetService()->GetChip(m_builder.m_chipName.GetString()) : nullptr) {
    int bank = 0, offset = 0;
    chip->GetProgramStart(&bank, &offset);
    // ROM below the program start is not available to the program: size 131072 with bank 1 and
    // offset 256 leaves 131072 - 65792 = 65280. Widening the bank first keeps the product out of
    // int range limits.
    f.total = static_cast<long long>(chip->GetRomSize()) - (static_cast<long long>(bank) * 65536 + offset);
    chip->Release();
  }
  // With no count from this session the project file's last one is used and kept in the summary; a
  // missing key leaves 0.
  if (m_summary.usedMemory == 0 && !m_builder.m_projectFile.IsEmpty())
    m_summary.usedMemory = GetPrivateProfileInt("ProgramInfo", "UsedROM", 0, m_builder.m_projectFile.GetString());
  // The program share falls back to the remainder: 5000 used with 1200 resource words gives 3800,
  // and 0 if the resources reach or exceed the used words.
  f.used = m_summary.usedMemory;
  // Without a resource manager nothing split the used words: they are all program.
  f.program = m_summary.programWords
                  ? m_summary.programWords
                  : (f.used > static_cast<long long>(m_summary.resourceWords) ? f.used - m_summary.resourceWords : 0);
  f.resources = m_summary.resourceWords;
  f.estimate = m_summary.stale;
  m_memoryTable.resize(kMemoryTableSize);
  FillMemoryTable(m_memoryTable.data(), f);
  // The message carries the address of the member buffer, not of a local one. The next report
  // refills that same buffer.
  SendMessage(m_builder.m_hOutputWnd, kOutputRecordMessage, kMemoryTableNotice,
              reinterpret_cast<LPARAM>(m_memoryTable.data()));
}

// Records and resources are matched by name. Those without power figures, without a match, or not
// of the speech kind are passed over, and nothing happens unless a resource manager, an active
// file and the statistics are all there.
void C_K720Report::PassPowerFiguresToResourceManager() {
  if (!m_builder.m_pResourceMgr || m_builder.m_activeFile.IsEmpty() || !m_builder.m_pStatOwner) return;
  auto* collection = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
  I_PrjStatResInfoList* records = m_builder.m_pStatOwner->GetResInfoList();
  for (int i = 0; collection && records && i < records->GetCount(); ++i) {
    I_PrjStatResInfo* record = records->GetAt(i);
    tagPrjStatPowerInfo* power = record ? record->GetPowerInfo() : nullptr;
    I_Resource* item = power && record->GetName() ? collection->Find(record->GetName()) : nullptr;
    I_ResSettings* settings = item && item->GetKind() == kResSpeech ? item->GetSettings() : nullptr;
    if (!settings) continue;
    settings->SetLevel(3, power->powerRatio);
    settings->SetLevel(4, power->spcEfficiency);
    settings->SetLevel(5, power->spcThird);
  }
}

// Only warns and never stops the build. The limit itself counts: with a nonzero velLevel, an
// spcEfficiency of 100 warns and 99 does not.
void C_K720Report::CheckPowerSaving() {
  I_PrjStatResInfoList* records = m_builder.m_pStatOwner ? m_builder.m_pStatOwner->GetResInfoList() : nullptr;
  for (int i = 0; records && i < records->GetCount(); ++i) {
    I_PrjStatResInfo* record = records->GetAt(i);
    tagPrjStatPowerInfo* power = record ? record->GetPowerInfo() : nullptr;
    // The save-power level is on, yet the conversion saved nothing.
    if (!power || power->velLevel == 0 || power->spcEfficiency < 100) continue;
    m_builder.m_resources.Warn(FileNameAndExtOf(record->GetName()) +
                               " converting no efficient of SPC at saving power.");
  }
}
