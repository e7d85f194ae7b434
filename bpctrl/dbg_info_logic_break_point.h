// A logic breakpoint: a source line or a code address, its enabled flag, its condition and the
// owner tag that tells whose it is.
#pragma once

#include <string>

#include "bpctrl/dbg_info_condition.h"

class C_DBGInfoLogicBreakPoint final : public I_DBGInfoLogicBreakPoint, public I_ErrorInformation {
 public:
  C_DBGInfoLogicBreakPoint() = default;
  C_DBGInfoLogicBreakPoint(const char* file, int line);
  C_DBGInfoLogicBreakPoint(int bank, int offset);
  // Everything a user defines and the run-time flags are read through the interface; the
  // condition's pass counter starts at 0.
  explicit C_DBGInfoLogicBreakPoint(I_DBGInfoLogicBreakPoint* source);
  C_DBGInfoLogicBreakPoint(const C_DBGInfoLogicBreakPoint&) = delete;
  C_DBGInfoLogicBreakPoint& operator=(const C_DBGInfoLogicBreakPoint&) = delete;
  virtual ~C_DBGInfoLogicBreakPoint() = default;

  // The pending entry of the list dialog: an empty source-line breakpoint; the owner tag stays.
  void Reset();
  // Only where a breakpoint is made: the text reader and the dialog's pending entry.
  void SetKind(int kind) { m_kind = kind; }
  C_DBGInfoCondition& Condition() { return m_condition; }
  const std::string& FileName() const { return m_fileName; }
  int Line() const { return m_line; }
  int Bank() const { return m_bank; }
  int Offset() const { return m_offset; }
  int Kind() const { return m_kind; }
  bool Enabled() const { return m_enabled != 0; }
  int OwnerTag() const { return m_ownerTag; }

  void Release() override { delete this; }
  bool GetInterface(int id, void** out) override;

  HRESULT GetFileName(char** out) override;
  HRESULT GetLine(int* out) override;
  HRESULT GetAddress(int* bank, int* offset) override;
  HRESULT SetSourceLocation(const char* file, int line) override;
  HRESULT SetAddress(int bank, int offset) override;
  HRESULT SetLocation(const char* file, int line, int bank, int offset) override;
  HRESULT GetCondition(I_DBGInfoCondition** out) override;
  HRESULT GetMark(char* out) override;
  HRESULT SetMark(char mark) override;
  HRESULT IsEnabled(char* out) override;
  HRESULT SetEnabled(char enabled) override;
  HRESULT GetKind(int* out) override;
  int ShouldBreak() override;
  HRESULT SetHostValue(int value) override;
  HRESULT GetHostValue(int* out) override;
  int HostValueDiffers(int ignored) override;
  int IsEmpty() override;
  HRESULT GetOwnerTag(int* out) override;
  HRESULT SetOwnerTag(int tag) override;

  HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) override;

 private:
  std::string m_fileName;
  int m_line = 1;
  int m_bank = -1;
  int m_offset = -1;
  C_DBGInfoCondition m_condition;
  char m_mark = 0;
  char m_enabled = 1;
  int m_hostValue = 0;
  int m_kind = DBGINFO_KIND_SOURCE;
  int m_ownerTag = -1;
};

// Whether the dialog lists a breakpoint of this owner tag (the caller's own: 0 or -1).
inline bool IsListedOwnerTag(int tag) { return tag == 0 || tag == -1; }
