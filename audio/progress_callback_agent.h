// The progress callback interface of long sound operations and the agent that reports through it.
#pragma once

#include "platform/core/wintypes.h"

class I_ProgressCallback {
 public:
  virtual void OnBegin() = 0;
  virtual void OnProgress(int percent) = 0;
  virtual void OnEnd() = 0;

 protected:
  virtual ~I_ProgressCallback() = default;
};

class C_ProgressCallbackAgent {
 public:
  explicit C_ProgressCallbackAgent(I_ProgressCallback* callback) : m_callback(callback) {}
  virtual ~C_ProgressCallbackAgent() = default;

  void Begin();
  void Advance(double step);
  void Finish();

  int GetLastReported() const { return m_lastReported; }

 private:
  I_ProgressCallback* m_callback;
  int m_lastReported = 0;
  double m_running = 0.0;
};
