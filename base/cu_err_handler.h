// I_CUErrHandler and C_CUErrHandler: collect coded errors and report them as output records.
#pragma once

#include <cstdarg>

#include "base/cu_element_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

// Errors are kept as a numeric code and a text in two separate lists read by the same index, next
// to the output and source settings. Callers work through the abstract interface; errors come in
// with a format given directly or with a table of codes and formats, each in a variadic and a
// va_list form.
struct tagErrorTableEntry {
  int code;
  const char* format;
};

// Flush modes.
enum : int { kErrOutputOff = 0, kErrOutputJoined = 1, kErrOutputEach = 2 };

class I_CUErrHandler {
 public:
  virtual int GetCount() = 0;
  virtual bool GetCode(int index, unsigned long* code) = 0;
  virtual const char* GetText(int index) = 0;
  virtual void SetOutput(int mode, int severity, HWND window) = 0;
  virtual void SetSource(const char* source, int value) = 0;
  virtual void Flush() = 0;
  virtual void Clear() = 0;
  // A va_list is indeterminate once the callee has read from it, so a caller needing the arguments
  // again must va_copy first.
  virtual bool AddFromTableV(const tagErrorTableEntry* table, int count, int code, va_list args) = 0;
  virtual bool AddFromTable(const tagErrorTableEntry* table, int count, int code, ...) = 0;
  virtual bool AddV(unsigned long code, const char* format, va_list args) = 0;
  virtual bool Add(unsigned long code, const char* format, ...) = 0;
  // Virtual, so deleting through an interface pointer also destroys the lists of the derived
  // class.
  virtual ~I_CUErrHandler() = default;
};

class C_CUErrHandler : public I_CUErrHandler {
 public:
  C_CUErrHandler() = default;
  // Destruction does not call Flush: errors not yet flushed go unreported.
  ~C_CUErrHandler() override = default;

  // Counts codes, not texts, so it bounds GetText only while both lists have equal length.
  int GetCount() override { return m_codes.GetCount(); }
  bool GetCode(int index, unsigned long* code) override;
  const char* GetText(int index) override { return m_texts.GetAt(index); }
  void SetOutput(int mode, int severity, HWND window) override;
  void SetSource(const char* source, int value) override;
  void Flush() override;
  void Clear() override;
  bool AddFromTableV(const tagErrorTableEntry* table, int count, int code, va_list args) override;
  bool AddFromTable(const tagErrorTableEntry* table, int count, int code, ...) override;
  bool AddV(unsigned long code, const char* format, va_list args) override;
  bool Add(unsigned long code, const char* format, ...) override;

 private:
  // Entry i here belongs with entry i of m_texts; adding or clearing must change both.
  C_CUElementList<unsigned long> m_codes;
  C_CUStringList m_texts;
  // A plain handle: destroying this object leaves the window open.
  HWND m_hOutput = nullptr;
  int m_nMode = kErrOutputOff;
  int m_nSeverity = 0;
  int m_bSourceSet = 0;
  C_CUString m_source;
  int m_nSourceValue = -1;
};
