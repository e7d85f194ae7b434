// Path and text helpers with one meaning each: the folder of a path in each form its callers store or
// open ("\" and "/" are both separators), a backslash join, the trimmed text, case-blind comparisons.
#pragma once

#include <string>

namespace cu_path {

// With its final separator, "" for a bare name: ready to have a file name appended.
std::string FolderWithSeparatorOf(const std::string& path);
// Without the final separator, "." for a bare name, the root kept ("/a" gives "/"): a folder to open.
std::string FolderOf(const std::string& path);
// Without the final separator, "" for a bare name, the root and a bare drive ("C:a" gives "C:") kept.
std::string FolderOrEmptyOf(const std::string& path);
// The drive and folder in the form the wrapper hands its plug-ins: "\\" separators, ending in one,
// "." and ".." steps resolved; "" when a part is too long for the system's buffers.
std::string BackslashFolderOf(const std::string& path);

// first and each further part up to a null one, joined with "\\" where neither side has a separator;
// leading separators of a part and empty parts dropped. Empty when the result would not fit 260 characters.
std::string JoinBackslashPath(const char* first, ...);

}  // namespace cu_path

namespace cu_text {

// The text without " ", tab, CR and LF at either end; a null text gives "".
std::string Trimmed(const std::string& text);
std::string Trimmed(const char* text);

// Without regard to the case of ASCII letters, as cu_mb::CompareNoCase orders (double-byte characters
// compare whole); a null text is taken as "".
bool EqualNoCase(const char* a, const char* b);
bool StartsWithNoCase(const char* text, const char* prefix);
bool EndsWithNoCase(const char* text, const char* suffix);
inline bool EqualNoCase(const std::string& a, const std::string& b) { return EqualNoCase(a.c_str(), b.c_str()); }
inline bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return StartsWithNoCase(text.c_str(), prefix);
}

}  // namespace cu_text
