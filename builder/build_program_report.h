// The memory-use table a program build sends to the output window, and the chip check list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Message 1124 with this wParam carries the table.
constexpr unsigned kMemoryTableNotice = 22;
constexpr size_t kMemoryTableSize = 7112;
constexpr size_t kMemoryCellSize = 220;
constexpr size_t kMemoryCellsOffset = 72;
constexpr int kMemoryCellCount = 26;

// The nearest whole number, halves away from zero.
double RoundHalfAway(double value);
// One text cell (kind 2) of a memory table; the group follows the row (ROM rows 1, RAM rows 2).
void FillTextCell(unsigned char* cell, int column, int row, const char* text, uint32_t colour);

// The figures the table is made of.
struct tagMemoryFigures {
  long long total = 0;  // program ROM words
  long long used = 0;
  long long program = 0;
  long long resources = 0;
  int estimate = 0;  // figures not from a finished build: per cents get a star
  int workingRam = 0;
  int normalRam = 0;
  int lackingRam = 0;
};
// Zeroes and fills a table of kMemoryTableSize bytes.
void FillMemoryTable(unsigned char* table, const tagMemoryFigures& f);

// The chip family's review document for a chip, under the given folder (the folder alone for other chips).
std::string CheckListPathFor(const std::string& folder, const char* chip);

class C_BuildK720;

class C_K720Report {
 public:
  explicit C_K720Report(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Report(const C_K720Report&) = delete;
  C_K720Report& operator=(const C_K720Report&) = delete;

  // Program projects: the memory-use table to the output window and the chip check list.
  void ReportMemoryUsage();
  std::string GetCheckListPath();
  void CopyCheckList(const char* linked);
  // After the resources are converted: their power figures to the resource manager, then the check.
  void PassPowerFiguresToResourceManager();
  void CheckPowerSaving();
  std::vector<unsigned char> m_memoryTable;  // sent by reference, kept for the builder's life
  struct {
    unsigned usedMemory = 0;
    unsigned resourceWords = 0;
    unsigned programWords = 0;
    int stale = 0;
  } m_summary;

 private:
  C_BuildK720& m_builder;
};
