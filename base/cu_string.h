// C_CUString: the library's narrow text object, never holding a null text.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/core/wintypes.h"

// Size of the formatting work area of C_CUString::Format (result at most one less).
constexpr size_t kCUFormatBufferSize = 10240;
// Buffer used by C_CUString::LoadString.
constexpr int kCULoadStringBufferSize = 2080;

class C_CUString {
 public:
  C_CUString() = default;
  C_CUString(const char* text) : m_str(text ? text : "") {}  // NOLINT: implicit like the original
  C_CUString(const C_CUString& other) = default;
  C_CUString(const std::string& text) : m_str(text) {}  // NOLINT
  C_CUString& operator=(const C_CUString& other) = default;
  C_CUString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  virtual ~C_CUString() = default;

  const char* GetString() const { return m_str.c_str(); }
  void Assign(const char* text) { m_str.assign(text ? text : ""); }
  void Clear() { m_str.clear(); }
  size_t GetLength() const { return m_str.size(); }
  bool IsEmpty() const { return m_str.empty(); }

  void TrimLeft(const char* set);
  void TrimRight(const char* set);
  void TrimLeft() { TrimLeft(" \t\n"); }
  void TrimRight() { TrimRight(" \t\n"); }

  // printf-style; the result is cut to kCUFormatBufferSize - 1 characters.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  void MakeUpper();
  bool LoadString(UINT id);

  C_CUString Left(int count) const;
  C_CUString Right(int count) const;
  // Throws std::out_of_range("invalid string position") for a start beyond the end.
  C_CUString Mid(size_t start) const;
  C_CUString Mid(size_t start, size_t count) const;

  // Multi-byte aware comparison without regard to case: <0, 0, >0.
  int CompareNoCase(const char* text) const;
  // Position of the text, or std::string::npos.
  size_t Find(const char* text) const { return m_str.find(text ? text : ""); }

  const std::string& str() const { return m_str; }
  std::string& str() { return m_str; }

 private:
  std::string m_str;
};

C_CUString operator+(const C_CUString& a, const C_CUString& b);
C_CUString operator+(const C_CUString& a, const char* b);
C_CUString operator+(const char* a, const C_CUString& b);

// The module instance whose string table C_CUString::LoadString reads. Each module that
// links the library records its own handle when its application object starts.
void CU_SetResourceInstance(HINSTANCE instance);
HINSTANCE CU_GetResourceInstance();
// Loads a string of the recorded module; false (and empty text) when missing or no module.
bool CU_LoadResourceString(UINT id, std::string& out);
