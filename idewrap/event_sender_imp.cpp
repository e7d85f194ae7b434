// C_EventSenderImp: add, remove, fire with pruning of dead listeners.
#include "idewrap/event_sender_imp.h"

// Keeps one list of listeners per event number and holds a reference for each entry: AddListener
// takes it, and RemoveListeners, the pruning in Fire or this destructor gives it back. A listener
// added twice is listed, notified and released twice.
C_EventSenderImp::~C_EventSenderImp() {
  for (auto& [event, list] : m_listeners)
    for (I_EventListener* l : list)
      if (l) l->Release();
  m_listeners.clear();
}

int C_EventSenderImp::AddListener(int event, I_EventListener* listener) {
  if (!listener) return -1;
  listener->AddRef();
  m_listeners[event].push_back(listener);
  return 0;
}

int C_EventSenderImp::RemoveListeners(int event) {
  auto it = m_listeners.find(event);
  if (it == m_listeners.end()) return 0;
  std::list<I_EventListener*> taken;
  // The stored list is emptied before the first Release, so a listener that calls back into the
  // sender finds a consistent list.
  taken.swap(it->second);
  for (I_EventListener* l : taken)
    if (l) l->Release();
  return 0;
}

int C_EventSenderImp::Fire(int event, intptr_t first, intptr_t second) {
  auto it = m_listeners.find(event);
  if (it == m_listeners.end()) return 0;
  bool anyDead = false;
  // A listener may add listeners while it is notified; walk a copy of the list as it stood.
  std::list<I_EventListener*> current = it->second;
  for (I_EventListener* l : current) {
    if (l && l->IsAlive())
      l->Notify(first, second);
    else
      anyDead = true;
  }
  if (!anyDead) return 0;
  auto& list = m_listeners[event];
  for (auto at = list.begin(); at != list.end();) {
    I_EventListener* l = *at;
    if (!l || !l->IsAlive()) {
      // The entry leaves the list before its Release, so the list does not keep a pointer that the
      // Release may have ended.
      at = list.erase(at);
      if (l) l->Release();
    } else {
      ++at;
    }
  }
  return 0;
}

int C_EventSenderImp::ListenerCount(int event) const {
  auto it = m_listeners.find(event);
  return it == m_listeners.end() ? 0 : static_cast<int>(it->second.size());
}
