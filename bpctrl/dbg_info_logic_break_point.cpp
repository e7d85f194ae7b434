// Logic breakpoints: construction, copying through the interface, emptiness and breaking.
#include "bpctrl/dbg_info_logic_break_point.h"

// Keeps one breakpoint as a file and line or as a bank and offset, with m_kind deciding which pair
// counts. The getters skip a null output pointer, and the copying constructor reads its source
// through those same interface calls. ShouldBreak looks at the enabled flag before it asks the
// embedded condition. The location setters store their arguments unchecked and leave the kind as
// it was.
C_DBGInfoLogicBreakPoint::C_DBGInfoLogicBreakPoint(const char* file, int line)
    : m_fileName(file ? file : ""), m_line(line) {}

C_DBGInfoLogicBreakPoint::C_DBGInfoLogicBreakPoint(int bank, int offset)
    : m_bank(bank), m_offset(offset), m_kind(DBGINFO_KIND_ADDRESS) {}

// A null source leaves the member defaults, which form an empty source-line breakpoint. The file
// text and the condition still belong to the source, so their contents are taken over into this
// object's own members.
C_DBGInfoLogicBreakPoint::C_DBGInfoLogicBreakPoint(I_DBGInfoLogicBreakPoint* source) {
  if (!source) return;
  char* file = nullptr;
  if (source->GetFileName(&file) >= 0 && file) m_fileName = file;
  source->GetLine(&m_line);
  source->GetAddress(&m_bank, &m_offset);
  I_DBGInfoCondition* condition = nullptr;
  if (source->GetCondition(&condition) >= 0 && condition) m_condition.Assign(condition);
  source->GetMark(&m_mark);
  source->IsEnabled(&m_enabled);
  source->GetHostValue(&m_hostValue);
  source->GetKind(&m_kind);
  source->GetOwnerTag(&m_ownerTag);
}

// The line becomes 1, yet IsEmpty still answers 1 because the file name is clear; if the kind is
// then set to address, the offset of -1 has the same effect.
void C_DBGInfoLogicBreakPoint::Reset() {
  m_fileName.clear();
  m_line = 1;
  m_bank = 0;
  m_offset = -1;
  m_mark = 0;
  m_enabled = 1;
  m_hostValue = 0;
  m_kind = DBGINFO_KIND_SOURCE;
  m_condition.Reset();
}

bool C_DBGInfoLogicBreakPoint::GetInterface(int id, void** out) {
  if (!out) return false;
  if (id == DBGINFO_ID_LOGIC_BREAK_POINT) {
    *out = static_cast<I_DBGInfoLogicBreakPoint*>(this);
    return true;
  }
  if (id == DBGINFO_ID_ERROR_INFORMATION) {
    *out = static_cast<I_ErrorInformation*>(this);
    return true;
  }
  *out = nullptr;
  return false;
}

// The pointer leads into this object's own string: it holds until the name changes or the
// breakpoint is released, and the caller must not free it.
HRESULT C_DBGInfoLogicBreakPoint::GetFileName(char** out) {
  if (out) *out = m_fileName.data();
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetLine(int* out) {
  if (out) *out = m_line;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetAddress(int* bank, int* offset) {
  if (bank) *bank = m_bank;
  if (offset) *offset = m_offset;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetSourceLocation(const char* file, int line) {
  m_fileName = file ? file : "";
  m_line = line;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetAddress(int bank, int offset) {
  m_bank = bank;
  m_offset = offset;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetLocation(const char* file, int line, int bank, int offset) {
  SetSourceLocation(file, line);
  return SetAddress(bank, offset);
}

HRESULT C_DBGInfoLogicBreakPoint::GetCondition(I_DBGInfoCondition** out) {
  if (out) *out = &m_condition;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetMark(char* out) {
  if (out) *out = m_mark;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetMark(char mark) {
  m_mark = mark;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::IsEnabled(char* out) {
  if (out) *out = m_enabled;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetEnabled(char enabled) {
  m_enabled = enabled;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetKind(int* out) {
  if (out) *out = m_kind;
  return 0;
}

int C_DBGInfoLogicBreakPoint::ShouldBreak() {
  // A disabled breakpoint leaves its condition's pass counter alone.
  if (!m_enabled) return 0;
  return m_condition.ShouldBreak() ? 1 : 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetHostValue(int value) {
  m_hostValue = value;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetHostValue(int* out) {
  if (out) *out = m_hostValue;
  return 0;
}

int C_DBGInfoLogicBreakPoint::HostValueDiffers(int) { return m_hostValue != m_offset ? 1 : 0; }

int C_DBGInfoLogicBreakPoint::IsEmpty() {
  if (m_kind == DBGINFO_KIND_SOURCE) return m_line == -1 || m_fileName.empty() ? 1 : 0;
  if (m_kind == DBGINFO_KIND_ADDRESS) return m_bank == -1 || m_offset == -1 ? 1 : 0;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::GetOwnerTag(int* out) {
  if (out) *out = m_ownerTag;
  return 0;
}

HRESULT C_DBGInfoLogicBreakPoint::SetOwnerTag(int tag) {
  m_ownerTag = tag;
  return 0;
}

// Fails for every record and writes nothing to it.
HRESULT C_DBGInfoLogicBreakPoint::FillErrorInfo(tagDBGInfoErrorRecord**) { return DBGINFO_E_FAIL; }
