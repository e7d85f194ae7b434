// The file-change watcher: passes over the resource files on a worker thread, applied on the window's thread.
#pragma once

#include <memory>

#include "base/cu_string_list.h"

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndWatcher {
 public:
  C_ResWndWatcher(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndWatcher(const C_ResWndWatcher&) = delete;
  C_ResWndWatcher& operator=(const C_ResWndWatcher&) = delete;

  // ---- watcher ----
  void WatcherTimerStep();
  bool WatcherPassEnded() const;
  struct WatchPass;
  struct WatchPassDeleter {
    void operator()(WatchPass* pass) const;
  };
  void WaitForWatcher(bool pumpMessages);
  void CollectWatcherPass();
  std::unique_ptr<WatchPass, WatchPassDeleter> m_pass;
  C_CUStringList m_pending;  // changed files for the shell's conversion request
  int m_recheckAll = 0;      // the next pass measures every speech file again
  int m_watcherStop = 0;     // suspended by the shell

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
