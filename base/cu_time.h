// I_CUTime and C_CUTime: a system time and its display text "YYYY/MM/DD AM hh:mm".
#pragma once

#include "base/cu_string.h"
#include "platform/core/wintypes.h"

class I_CUTime {
 public:
  virtual WORD GetYear() = 0;
  virtual WORD GetMonth() = 0;
  virtual WORD GetDayOfWeek() = 0;
  virtual WORD GetDay() = 0;
  virtual WORD GetHour() = 0;
  virtual WORD GetMinute() = 0;
  virtual WORD GetSecond() = 0;
  virtual WORD GetMilliseconds() = 0;
  virtual const char* GetText() = 0;
  virtual ~I_CUTime() = default;
};

class C_CUTime : public I_CUTime {
 public:
  C_CUTime();
  ~C_CUTime() override = default;

  void SetTime(const SYSTEMTIME& time);
  // The file time as a system time, without conversion to local time.
  void SetFileTime(const FILETIME& time);
  void UpdateText();

  WORD GetYear() override { return m_time.wYear; }
  WORD GetMonth() override { return m_time.wMonth; }
  WORD GetDayOfWeek() override { return m_time.wDayOfWeek; }
  WORD GetDay() override { return m_time.wDay; }
  WORD GetHour() override { return m_time.wHour; }
  WORD GetMinute() override { return m_time.wMinute; }
  WORD GetSecond() override { return m_time.wSecond; }
  WORD GetMilliseconds() override { return m_time.wMilliseconds; }
  const char* GetText() override { return m_text.GetString(); }

 private:
  SYSTEMTIME m_time;
  C_CUString m_text;
};
