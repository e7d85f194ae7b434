// C_UniqueIDGenerator: small positive IDs, released ones reused last-in first-out.
#pragma once

#include <vector>

class C_UniqueIDGenerator {
 public:
  C_UniqueIDGenerator() = default;
  virtual ~C_UniqueIDGenerator() = default;

  int NewID();
  void ReleaseID(int id);
  void Reset();

 private:
  int m_nextID = 1;
  std::vector<int> m_released;
};
