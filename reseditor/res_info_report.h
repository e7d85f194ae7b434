// The resource information report ("_ResInfo"): folders, sounds and equations of the open
// resource file, tab-separated, one line per item.
#pragma once

#include <string>

class I_ResourceMgr;

// The report text with "\n" line ends (written in text mode). The first column is "V" for an
// enabled item and "X" for a disabled one, as its heading "Disable(X)" says.
std::string BuildResInfoReport(I_ResourceMgr* manager);
