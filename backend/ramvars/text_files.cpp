// Reading and writing the generator's text files, and the pin-text parser.
#include "backend/ramvars/text_files.h"

#include <cstdio>
#include <memory>

#include "base/safe_file.h"

namespace ramvars {

// Brings text to LF line ends, writes a set of files in two stages and takes numbers out of pin
// and port names. ReadTextLines reads in binary and leaves the line ends to NormaliseLines, so
// text from a file and text in memory come out alike. "a\r\nb" becomes "a\nb\n", a lone CR is kept
// and an empty text stays empty.
std::string NormaliseLines(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out.push_back(bytes[i]);
  }
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

bool ReadTextLines(const std::string& path, std::string& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  out = NormaliseLines(bytes);
  return true;
}

bool WriteTextFiles(const std::vector<TextOutput>& outputs) {
  std::vector<std::unique_ptr<cu_file::C_AtomicOutput>> files;
  for (const TextOutput& o : outputs) {
    files.push_back(std::make_unique<cu_file::C_AtomicOutput>());
    cu_file::C_AtomicOutput& file = *files.back();
    if (!file.Open(o.path, "w", pfs::Durability::Regenerable)) return false;
    if (!o.text.empty() && std::fwrite(o.text.data(), 1, o.text.size(), file.File()) != o.text.size()) return false;
    if (std::fflush(file.File()) != 0) return false;
  }
  // Commits start only after every file was opened, written and flushed, so an error in the loop
  // above replaces no target.
  for (auto& file : files)
    if (!file->Commit()) return false;
  return true;
}

bool SplitPinText(const char* pin, std::string& port, int* bit) {
  if (!pin) return false;
  std::string text(pin);
  size_t dot = text.find_last_of('.');
  if (dot == std::string::npos || dot + 1 >= text.size()) return false;
  int value = 0;
  for (size_t i = dot + 1; i < text.size(); ++i) {
    // The limit is tested before the next digit is added, so value stays at or below 1000009 and
    // cannot overflow. "P1.3" gives port "P1" and bit 3.
    if (text[i] < '0' || text[i] > '9' || value > 100000) return false;
    value = value * 10 + (text[i] - '0');
  }
  port = text.substr(0, dot);
  if (bit) *bit = value;
  return true;
}

int TrailingNumber(const std::string& name) {
  size_t end = name.size(), start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9' && end - start < 6) --start;
  if (start == end) return -1;
  // The loop takes at most six digits, which keeps stoi in range: "X1234567" gives 234567.
  return std::stoi(name.substr(start, end - start));
}

}  // namespace ramvars
