// The text form of a breakpoint table: a count line, then one record line per entry.
//
//   2
//   < 1, 1, 12, "main.asm", "a==1", 2, -1> 
//   < 2, 0, 0, 26, "", 0, 5> 
//
// Unsigned fields are written as 32-bit unsigned numbers (-1 as 4294967295) and read back into
// the same bits; the owner tag is signed. A double quote inside a file name or an expression is
// written twice, so every name survives a save and a load (older files never hold one).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bpctrl/dbg_info_logic_break_point.h"

// One record without its line end.
std::string FormatBreakPointRecord(I_DBGInfoLogicBreakPoint* breakPoint);
// The count line and every record of the table, "\n" after each line.
std::string FormatBreakPointTable(I_DBGInfoBreakPointTable* table);

// All records or nothing: false (with a reason) when the text is damaged anywhere: a count that
// is not a number, fewer or more records than it says, a record cut short or with a field that
// cannot be read, or anything but blanks after a record on its line. An empty text is an empty table.
bool ParseBreakPointTable(const std::string& text, std::vector<std::unique_ptr<C_DBGInfoLogicBreakPoint>>* out,
                          std::string* error = nullptr);
