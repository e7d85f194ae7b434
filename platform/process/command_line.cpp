// Windows command-line splitting and quoting.
#include "platform/process/command_line.h"

#include <cstring>

#include "platform/sys/errors.h"

namespace sys {

namespace {

// False for the terminating zero, so the loops that skip blanks stop at the end of the string.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> CommandLineToArgv(const std::string& commandLine) {
  std::vector<std::string> args;
  const char* p = commandLine.c_str();
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return args;

  // The program name: quotes toggle, no backslash rules.
  std::string first;
  // A quote may open or close anywhere in the name, and a backslash before it is kept as it is:
  // "C:\a b\"x gives C:\a b\x.
  bool quoted = false;
  for (; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsBlank(*p)) break;
    first += *p;
  }
  args.push_back(first);

  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') break;
    std::string arg;
    quoted = false;
    while (*p) {
      if (*p == '\\') {
        // Backslashes are special only when a quote follows the run. Three and a quote give one
        // backslash and a literal quote; two and a quote give one backslash, and the quote is left
        // to open or close quoting.
        size_t n = 0;
        while (*p == '\\') {
          ++n;
          ++p;
        }
        if (*p == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++p;
          }
        } else {
          // No quote follows, so C:\dir keeps its backslashes.
          arg.append(n, '\\');
        }
        continue;
      }
      if (*p == '"') {
        if (quoted && p[1] == '"') {  // "" inside quotes is a literal quote
          arg += '"';
          p += 2;
          continue;
        }
        quoted = !quoted;
        ++p;
        continue;
      }
      if (!quoted && IsBlank(*p)) break;
      arg += *p++;
    }
    // Added even when empty, so a bare pair of quotes yields an empty argument.
    args.push_back(arg);
  }
  return args;
}

std::string QuoteArgument(const std::string& argument) {
  // An empty argument needs quotes or it would vanish from the line. Backslashes alone need none:
  // C:\dir is returned unchanged.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  // Backslashes are held back and counted, because how many to write depends on the character
  // after them.
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // One backslash and a quote become three backslashes and a quote, which the splitter turns
      // back into the original pair.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');  // before the closing quote
  out += '"';
  return out;
}

std::string ArgvToCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) line += ' ';
    // The program name has no backslash rules: quote it whole when needed.
    if (i == 0)
      line += arguments[0].find_first_of(" \t") == std::string::npos && !arguments[0].empty()
                  ? arguments[0]
                  : "\"" + arguments[0] + "\"";
    else
      line += QuoteArgument(arguments[i]);
  }
  return line;
}

}  // namespace sys

LPSTR* CommandLineToArgv(LPCSTR lpCmdLine, int* pNumArgs) {
  if (lpCmdLine == nullptr || pNumArgs == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::string> args = sys::CommandLineToArgv(lpCmdLine);
  // One block holds the pointer table and then the strings, so it is released as a unit. The extra
  // slot is for the closing null pointer; a blank command line needs only that slot.
  size_t bytes = (args.size() + 1) * sizeof(LPSTR);
  // For a and bc this adds 2 + 3 bytes, terminators included.
  for (const auto& a : args) bytes += a.size() + 1;
  auto* block = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, bytes));
  // The count is not written on failure, so callers must check the result first.
  if (block == nullptr) return nullptr;
  auto* pointers = reinterpret_cast<LPSTR*>(block);
  char* text = block + (args.size() + 1) * sizeof(LPSTR);
  for (size_t i = 0; i < args.size(); ++i) {
    pointers[i] = text;
    std::memcpy(text, args[i].c_str(), args[i].size() + 1);
    text += args[i].size() + 1;
  }
  pointers[args.size()] = nullptr;
  *pNumArgs = static_cast<int>(args.size());
  return pointers;
}
