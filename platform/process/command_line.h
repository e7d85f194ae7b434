// Splitting a command line into arguments by the Windows rules, and joining arguments back.
//
// Rules: arguments are separated by blanks and tabs outside quotes. 2n backslashes before a quote
// give n backslashes and the quote opens or closes quoting; 2n+1 backslashes before a quote give n
// backslashes and a literal quote; backslashes not before a quote are literal; inside quotes ""
// gives a literal quote. The first argument (the program) ends at the first blank outside quotes
// and takes quotes without backslash rules, as the system's program-name scan does.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/sys/errors.h"

namespace sys {

// An empty or all-blank line gives no arguments.
std::vector<std::string> CommandLineToArgv(const std::string& commandLine);
// Quotes an argument so that CommandLineToArgv gives it back unchanged.
std::string QuoteArgument(const std::string& argument);
std::string ArgvToCommandLine(const std::vector<std::string>& arguments);

}  // namespace sys

// The narrow form of the system call: one LocalAlloc block (free with LocalFree) holding the
// pointer array and the texts; null with ERROR_INVALID_PARAMETER for a null line.
LPSTR* CommandLineToArgv(LPCSTR lpCmdLine, int* pNumArgs);
