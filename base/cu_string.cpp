// C_CUString: the library's narrow text object.
#include "base/cu_string.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/mb_text.h"

// Edits, formats, loads and slices the text held in one std::string. The trims, Format, MakeUpper
// and LoadString change the object in place, while Left, Right, Mid and the operators return new
// ones. Format only gathers its arguments and leaves the work to FormatV. Lengths and positions
// count bytes, so a slice can split a double-byte character.
void C_CUString::TrimLeft(const char* set) {
  if (!set) set = "";
  size_t pos = m_str.find_first_not_of(set);
  if (pos == std::string::npos)
    m_str.clear();
  else
    m_str.erase(0, pos);
}

void C_CUString::TrimRight(const char* set) {
  if (!set) set = "";
  size_t pos = m_str.find_last_not_of(set);
  if (pos == std::string::npos)
    m_str.clear();
  else
    m_str.erase(pos + 1);
}

void C_CUString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void C_CUString::FormatV(const char* format, va_list args) {
  // One work area per thread keeps concurrent calls apart.
  thread_local char work[kCUFormatBufferSize];
  // Written to the work area first, so an argument may point into this object's own text, which is
  // replaced only afterwards.
  int n = std::vsnprintf(work, sizeof(work), format ? format : "", args);
  // A negative result means formatting failed; the text then becomes empty.
  if (n < 0) work[0] = '\0';
  m_str.assign(work);
}

void C_CUString::MakeUpper() { cu_mb::MakeUpper(m_str); }

bool C_CUString::LoadString(UINT id) {
  // Without a recorded module the old text stays; a missing string, by contrast, clears it.
  if (!CU_GetResourceInstance()) return false;
  std::string text;
  if (CU_LoadResourceString(id, text)) {
    m_str = text;
    return true;
  }
  m_str.clear();
  return false;
}

C_CUString C_CUString::Left(int count) const {
  if (count <= 0) return C_CUString();
  return C_CUString(m_str.substr(0, static_cast<size_t>(count)));
}

C_CUString C_CUString::Right(int count) const {
  if (count <= 0) return C_CUString();
  size_t n = static_cast<size_t>(count);
  if (n >= m_str.size()) return *this;
  return C_CUString(m_str.substr(m_str.size() - n));
}

C_CUString C_CUString::Mid(size_t start) const {
  // A start equal to the length is allowed: on "abc", Mid(3) is empty and Mid(4) throws.
  if (start > m_str.size()) throw std::out_of_range("invalid string position");
  return C_CUString(m_str.substr(start));
}

C_CUString C_CUString::Mid(size_t start, size_t count) const {
  if (start > m_str.size()) throw std::out_of_range("invalid string position");
  return C_CUString(m_str.substr(start, count));
}

int C_CUString::CompareNoCase(const char* text) const { return cu_mb::CompareNoCase(m_str.c_str(), text); }

C_CUString operator+(const C_CUString& a, const C_CUString& b) { return C_CUString(a.str() + b.str()); }

C_CUString operator+(const C_CUString& a, const char* b) {
  if (!b) return a;
  return C_CUString(a.str() + b);
}

C_CUString operator+(const char* a, const C_CUString& b) { return C_CUString(std::string(a) + b.str()); }
