// C_HostEventListener: the shell stand-in's listener; counts its references, keeps every
// notification, and reports itself alive until a test says otherwise.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "interfaces/svide.h"

class C_HostEventListener final : public I_EventListener {
 public:
  void Release() override { --m_refs; }
  void AddRef() override { ++m_refs; }
  void Notify(intptr_t first, intptr_t second) override { m_notes.emplace_back(first, second); }
  int IsAlive() override { return m_alive ? 1 : 0; }

  void SetAlive(bool alive) { m_alive = alive; }
  int References() const { return m_refs; }
  const std::vector<std::pair<intptr_t, intptr_t>>& Notes() const { return m_notes; }
  ~C_HostEventListener() override = default;

 private:
  int m_refs = 0;
  bool m_alive = true;
  std::vector<std::pair<intptr_t, intptr_t>> m_notes;
};
