// The file-change watcher: passes over the resource files on a worker thread, applied on the window's thread.
#pragma once

#include <memory>

#include "platform/fw/fw.h"

class C_IDEResourceWndEx;

class C_ResWndWatcher {
 public:
  explicit C_ResWndWatcher(C_IDEResourceWndEx& owner) : m_wnd(owner) {}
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

 private:
  C_IDEResourceWndEx& m_wnd;
};
