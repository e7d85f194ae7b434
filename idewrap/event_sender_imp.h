// I_EventSender and C_EventSenderImp: listeners kept per event number and notified in order; the
// sender holds one reference on every listener it lists.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "interfaces/svide.h"

class I_EventSender {
 public:
  virtual ~I_EventSender() = default;
  // -1 for a null listener, else 0.
  virtual int AddListener(int event, I_EventListener* listener) = 0;
  virtual int RemoveListeners(int event) = 0;
  virtual int Fire(int event, intptr_t first, intptr_t second) = 0;
};

class C_EventSenderImp : public I_EventSender {
 public:
  C_EventSenderImp() = default;
  ~C_EventSenderImp() override;
  C_EventSenderImp(const C_EventSenderImp&) = delete;
  C_EventSenderImp& operator=(const C_EventSenderImp&) = delete;

  int AddListener(int event, I_EventListener* listener) override;
  int RemoveListeners(int event) override;
  // Notifies every live listener, then drops (and releases) the ones that are no longer alive.
  int Fire(int event, intptr_t first, intptr_t second) override;

  // Listeners listed for the event (0 when it has no list).
  int ListenerCount(int event) const;

 private:
  std::map<int, std::list<I_EventListener*>> m_listeners;
};
