// Stand-in of the hot-key map program Glimmet: "Glimmet <key map ini>" prints the key map, section by section,
// as "key  command" lines on the standard output. Every run is appended to $GLIMMET_LOG.
// "--version" prints the version. Exit codes: 0 shown, 1 bad command line, 2 the file could not be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "outside/glimmet/key_map.h"

namespace {
void Log(const std::string& line) {
  const char* path = std::getenv("GLIMMET_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("Glimmet 1.0 (hot-key map stand-in of the Sarvek tool set)\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: Glimmet <hot-key map file>\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    Log(std::string("show ") + argv[1] + " failed");
    return 2;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  int entries = 0;
  std::fputs(glimmet::KeyMapText(bytes.str(), &entries).c_str(), stdout);
  Log(std::string("show ") + argv[1] + " entries=" + std::to_string(entries));
  return 0;
}
