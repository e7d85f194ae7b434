// Reports each new whole percentage of a long operation to the caller's callback.
#include "audio/progress_callback_agent.h"

void C_ProgressCallbackAgent::Begin() {
  if (!m_callback) return;
  m_lastReported = 0;
  m_running = 0.0;
  m_callback->OnBegin();
}

void C_ProgressCallbackAgent::Advance(double step) {
  if (!m_callback) return;
  m_running += step;
  int whole = static_cast<int>(m_running);
  if (whole > m_lastReported) {
    m_lastReported = whole;
    m_callback->OnProgress(whole);
  }
}

void C_ProgressCallbackAgent::Finish() {
  if (!m_callback) return;
  m_lastReported = 100;
  m_running = 100.0;
  m_callback->OnProgress(100);
  m_callback->OnEnd();
}
