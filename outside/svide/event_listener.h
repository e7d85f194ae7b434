// I_EventListener: a listener the shell (or an option page's property) registers with an event
// sender; the sender holds one reference on it while it is listed.
#pragma once

#include <cstdint>

class I_EventListener {
 public:
  virtual void Release() = 0;                               // 0
  virtual void AddRef() = 0;                                // 1
  virtual void Notify(intptr_t first, intptr_t second) = 0;  // 2: the project's event passes a pointer
  virtual int IsAlive() = 0;                                // 3: nonzero while it wants notifications
 protected:
  virtual ~I_EventListener() = default;
};
