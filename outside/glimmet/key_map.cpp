/*
 * Turns the bytes of a key map into display text in one pass, dropping comments, blank lines and
 * lines without '=', and counting just the key lines.
 */
#include "outside/glimmet/key_map.h"
#include "base/path_text.h"

#include <cstdio>
#include <sstream>

namespace glimmet {

namespace {

}  // namespace

std::string KeyMapText(const std::string& bytes, int* entries) {
  std::istringstream in(bytes);
  std::string text, line;
  int count = 0;
  while (std::getline(in, line)) {
    line = cu_text::Trimmed(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      text += line.substr(1, line.size() - 2) + "\n";
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = cu_text::Trimmed(line.substr(0, eq));
    // Pads keys to 20 columns; a longer key is kept whole and followed by one space.
    text += "  " + key + std::string(key.size() < 20 ? 20 - key.size() : 0, ' ') + " " +
            cu_text::Trimmed(line.substr(eq + 1)) + "\n";
    ++count;
  }
  if (entries) *entries = count;
  return text;
}

}  // namespace glimmet
