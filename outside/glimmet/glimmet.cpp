// Stand-in of the hot-key map program Glimmet: "Glimmet <key map ini>" prints the key map, section by section,
// as "key  command" lines on the standard output. Every run is appended to $GLIMMET_LOG.
// Exit codes: 0 shown, 1 bad command line, 2 the file could not be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
void Log(const std::string& line) {
  const char* path = std::getenv("GLIMMET_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: Glimmet <hot-key map file>\n");
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    Log(std::string("show ") + argv[1] + " failed");
    return 2;
  }
  int entries = 0;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      std::printf("%s\n", line.substr(1, line.size() - 2).c_str());
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::printf("  %-20s %s\n", Trim(line.substr(0, eq)).c_str(), Trim(line.substr(eq + 1)).c_str());
    ++entries;
  }
  Log(std::string("show ") + argv[1] + " entries=" + std::to_string(entries));
  return 0;
}
