// C_CUErrHandler: collect coded errors and report them as output records.
#include "base/cu_err_handler.h"

#include <cstdio>
#include <string>

#include "base/messages.h"

// Collects error codes with their formatted texts and later posts them to an output window. The
// adding methods all end in AddV, which puts one code and one text into two lists, so an index
// means the same error in both. SetOutput and SetSource decide how Flush reports. Flush keeps the
// entries, so call Clear afterwards or the next Flush posts them again.
bool C_CUErrHandler::GetCode(int index, unsigned long* code) {
  // The local takes the value, so a caller may pass a null code just to learn whether the index
  // exists.
  unsigned long v = 0;
  if (!m_codes.GetAt(index, &v)) return false;
  if (code) *code = v;
  return true;
}

void C_CUErrHandler::SetOutput(int mode, int severity, HWND window) {
  m_nMode = mode;
  m_nSeverity = severity;
  m_hOutput = window;
}

void C_CUErrHandler::SetSource(const char* source, int value) {
  m_source.Assign(source);
  m_nSourceValue = value;
  m_bSourceSet = 1;
}

// One mode posts a record for each text, with the set severity and source. The joined mode posts a
// single record as kOutputInfo without a source: "a" and "b" become "a\nb\n".
void C_CUErrHandler::Flush() {
  if (m_nMode == kErrOutputOff) return;
  std::string joined;
  for (int i = 0; i < m_texts.GetCount(); ++i) {
    const char* t = m_texts.GetAt(i);
    if (m_nMode == kErrOutputEach) {
      PostToMessageWindow(m_hOutput, m_nSeverity, t, m_bSourceSet ? m_source.GetString() : nullptr,
                          m_bSourceSet ? m_nSourceValue : 0);
    } else if (m_nMode == kErrOutputJoined) {
      joined += t;
      joined += "\n";
    }
  }
  if (m_nMode == kErrOutputJoined) PostToMessageWindow(m_hOutput, kOutputInfo, joined.c_str(), nullptr, 0);
}

// The output and source settings stay in force for the errors added next.
void C_CUErrHandler::Clear() {
  m_codes.RemoveAll();
  m_texts.RemoveAll();
}

// The first entry with the code wins, and an unknown code stores nothing. args is used by one AddV
// call at most, as the loop ends there.
bool C_CUErrHandler::AddFromTableV(const tagErrorTableEntry* table, int count, int code, va_list args) {
  if (!table) return false;
  for (int i = 0; i < count; ++i)
    if (table[i].code == code) return AddV(static_cast<unsigned long>(code), table[i].format, args);
  return false;
}

bool C_CUErrHandler::AddFromTable(const tagErrorTableEntry* table, int count, int code, ...) {
  va_list args;
  va_start(args, code);
  bool r = AddFromTableV(table, count, code, args);
  va_end(args);
  return r;
}

bool C_CUErrHandler::AddV(unsigned long code, const char* format, va_list args) {
  char buf[2048];
  int n = std::vsnprintf(buf, sizeof(buf), format ? format : "", args);
  // After a format error the code is still stored with an empty text, which keeps the two lists in
  // step. A text over 2047 characters is cut.
  if (n < 0) buf[0] = '\0';
  m_codes.Add(code);
  m_texts.Add(buf);
  return true;
}

bool C_CUErrHandler::Add(unsigned long code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool r = AddV(code, format, args);
  va_end(args);
  return r;
}
