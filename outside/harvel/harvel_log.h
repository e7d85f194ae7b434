// The call log of the project manager stand-in: kept in memory and appended to $HARVEL_LOG when set.
#pragma once

#include <string>
#include <vector>

namespace harvel {

void Log(const std::string& line);
std::vector<std::string> CallLog();
void ClearCallLog();

}  // namespace harvel
