// Any command line splits into arguments; each argument after the first quotes back to itself.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = sys::CommandLineToArgv(line.c_str());
  for (size_t i = 1; i < args.size(); ++i) {
    const std::vector<std::string> again = sys::CommandLineToArgv("x " + sys::QuoteArgument(args[i]));
    if (again.size() != 2 || again[1] != args[i]) std::abort();
  }
  int count = 0;
  if (LPSTR* argv = CommandLineToArgv(line.c_str(), &count)) LocalFree(reinterpret_cast<HLOCAL>(argv));
  return 0;
}
