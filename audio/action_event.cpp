// Action events and silence regions.
#include "audio/action_event.h"

C_ActionEvent::C_ActionEvent(const C_ActionEvent& other)
    : I_ActionEvent(),
      C_CUItem(),
      m_mainIndex(other.m_mainIndex),
      m_time(other.m_time),
      m_position(other.m_position),
      m_name(other.m_name),
      m_subIndex(other.m_subIndex),
      m_rate(other.m_rate),
      m_tag(other.m_tag),
      m_unit(other.m_unit) {}

// With no sample rate there is nothing to derive from: the derived unit reads 0.
DWORD C_ActionEvent::GetTime() const {
  if (m_unit == ACTION_UNIT_TIME) return m_time;
  if (m_rate == 0) return 0;
  return static_cast<DWORD>(static_cast<double>(m_position) * 1000.0 / m_rate);
}

void C_ActionEvent::SetTime(DWORD ms) {
  m_time = ms;
  m_unit = ACTION_UNIT_TIME;
}

DWORD C_ActionEvent::GetPosition() const {
  if (m_unit == ACTION_UNIT_SAMPLES) return m_position;
  return static_cast<DWORD>(static_cast<double>(m_rate) * m_time / 1000.0);
}

void C_ActionEvent::SetPosition(DWORD position) {
  m_position = position;
  m_unit = ACTION_UNIT_SAMPLES;
}
