// C_CUTime: a system time and its display text.
#include "base/cu_time.h"

#include <cstring>

#include "platform/sys/clock.h"

C_CUTime::C_CUTime() {
  std::memset(&m_time, 0, sizeof(m_time));
  UpdateText();
}

void C_CUTime::SetTime(const SYSTEMTIME& time) {
  m_time = time;
  UpdateText();
}

void C_CUTime::SetFileTime(const FILETIME& time) {
  SYSTEMTIME st{};
  if (FileTimeToSystemTime(&time, &st)) m_time = st;
  UpdateText();
}

void C_CUTime::UpdateText() {
  int hour = m_time.wHour;
  const char* half = hour > 11 ? "PM" : "AM";
  if (hour > 12) hour -= 12;  // 0 and 12 stay as they are
  m_text.Format("%04d/%02d/%02d %s %02d:%02d", m_time.wYear, m_time.wMonth, m_time.wDay, half, hour, m_time.wMinute);
}
