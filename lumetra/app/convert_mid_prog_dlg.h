// C_ConvertMID_ProgDlg: "Generating wave form..." with a busy progress bar while the synthesis program runs.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/fw/fw.h"

constexpr UINT_PTR kMidiProgressTimer = 1111;

class C_ConvertMID_ProgDlg : public CDialog {
 public:
  explicit C_ConvertMID_ProgDlg(CWnd* parent = nullptr);
  // From the worker: waits until the dialog is up (or its modal run is over) and then closes it, so a
  // close can never arrive before the dialog exists.
  void CloseWhenShown();
  // The modal run is over (whatever ended it).
  void MarkFinished();
  int GetTicks() const { return m_ticks; }

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  HWND m_shown = nullptr;
  bool m_finished = false;
  int m_ticks = 0;
};
