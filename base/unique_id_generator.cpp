// C_UniqueIDGenerator: small positive IDs, released ones reused last-in first-out.
#include "base/unique_id_generator.h"

#include <algorithm>

// NewID draws on the released list before raising the counter, so ReleaseID must keep that list
// free of duplicates and of numbers not yet issued.
int C_UniqueIDGenerator::NewID() {
  if (!m_released.empty()) {
    int id = m_released.back();
    m_released.pop_back();
    return id;
  }
  return m_nextID++;
}

void C_UniqueIDGenerator::ReleaseID(int id) {
  // With m_nextID at 4, only 1 to 3 can be released.
  if (id < 1 || id >= m_nextID) return;
  if (std::find(m_released.begin(), m_released.end(), id) != m_released.end()) return;
  m_released.push_back(id);
}

void C_UniqueIDGenerator::Reset() {
  m_released.clear();
  m_nextID = 1;
}
