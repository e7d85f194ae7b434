// The memory-use table a program build sends to the output window, and the chip check list.
#pragma once

#include <cstdint>
#include <string>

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
  long long total = 0;       // program ROM words
  long long used = 0;
  long long program = 0;
  long long resources = 0;
  int estimate = 0;          // figures not from a finished build: per cents get a star
  int workingRam = 0;
  int normalRam = 0;
  int lackingRam = 0;
};
// Zeroes and fills a table of kMemoryTableSize bytes.
void FillMemoryTable(unsigned char* table, const tagMemoryFigures& f);

// The chip family's review document for a chip, under the given folder (the folder alone for other chips).
std::string CheckListPathFor(const std::string& folder, const char* chip);
