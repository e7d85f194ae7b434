// Text files of the generator: read back as the text stream reads them, written whole or not at all.
#pragma once

#include <string>
#include <vector>

namespace ramvars {

// The file's lines, each ended by "\n" (CR LF and LF alike); false when it cannot be opened.
bool ReadTextLines(const std::string& path, std::string& out);
// The same normalisation for text already in memory.
std::string NormaliseLines(const std::string& bytes);

struct TextOutput {
  std::string path;
  std::string text;
};
// Writes every text to a temporary file beside its target and renames them only when all were written
// (a target is never left half written or emptied); true when every target holds its new text.
bool WriteTextFiles(const std::vector<TextOutput>& outputs);

// "port.bit" split at the last '.': the port text and the decimal bit; false without a '.' or digits.
bool SplitPinText(const char* pin, std::string& port, int* bit);
// The number at the end of a port name ("BP12" gives 12); -1 when it does not end in a digit.
int TrailingNumber(const std::string& name);

}  // namespace ramvars
