// The MIPS-First PWM handler: turns a sound's action events into the 6-byte event records of the PWM form.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/action_event.h"
#include "platform/core/wintypes.h"

constexpr int kMpmEventRecordSize = 6;

// Raised for the reserved event codes 248, 249, 252 and 253; the text is the message shown to the user.
class C_MFPwmError : public std::runtime_error {
 public:
  C_MFPwmError(const std::string& text, int code) : std::runtime_error(text), m_code(code) {}
  int GetCode() const { return m_code; }

 private:
  int m_code;
};

// One 6-byte record: 32-bit position, then byte 4 and byte 5.
struct S_PwmRecord {
  DWORD position = 0;
  BYTE byte4 = 0;
  BYTE byte5 = 0;
};

// What the handler knows of each record it made.
struct S_PwmRecordInfo {
  int kind = 0;  // 0 for record 0, 1 for record 1 and the position records, 2 for pass-through records
  DWORD aSet = 0;
  DWORD bSet = 0;
  BYTE a = 0;
  BYTE b = 0;
  DWORD bothSet = 0;
  DWORD onlyB = 0;
  S_PwmRecord record;
};

class C_MFPwmHandler {
 public:
  // Level codes.
  static constexpr int kRecord0A = 255, kRecord0B = 254, kRecord1A = 251, kRecord1B = 250;
  static constexpr int kToggleA = 247, kToggleB = 246;

  // A new array of count 6-byte records that the caller frees with delete[], or null with count 0 for an
  // empty list. Throws C_MFPwmError for a reserved code and std::bad_alloc when memory runs out.
  BYTE* ConvertEvents(I_CUList<I_ActionEvent>* events, DWORD* count);
  // The same records as values.
  std::vector<S_PwmRecord> ConvertToRecords(I_CUList<I_ActionEvent>* events);

  const std::map<int, S_PwmRecordInfo>& GetRecordInfo() const { return m_info; }

 private:
  static void RewriteBytes(S_PwmRecordInfo& info);
  std::map<int, S_PwmRecordInfo> m_info;
};
