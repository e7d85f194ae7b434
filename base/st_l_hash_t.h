// C_StLHashT: chained hash table of item pointers with virtual hash and equality; the ELF hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class C_StLHashT {
 public:
  typedef void (*FreeItemProc)(void* item);

  C_StLHashT(int requestedBuckets, double loadFactor, FreeItemProc freeItem);
  virtual uint32_t HashItem(const void* item) = 0;
  virtual bool ItemsEqual(const void* a, const void* b) = 0;
  virtual ~C_StLHashT();

  C_StLHashT(const C_StLHashT&) = delete;
  C_StLHashT& operator=(const C_StLHashT&) = delete;

  // Adds the item at the head of its chain; 0 when the table could not grow, else low 16 bits set.
  int InsertItem(void* item);
  void* Find(const void* key);
  // Takes the first item equal to the key out of the table (not freed); null when none.
  void* RemoveItem(const void* key);
  void* GetFirst();
  void* GetNext();

  size_t GetBucketCount() const { return m_buckets.size(); }
  size_t GetItemCount() const { return m_count; }

 private:
  struct Node {
    void* item;
    Node* next;
  };
  bool Grow();

  std::vector<Node*> m_buckets;
  size_t m_count = 0;
  double m_threshold = 0;
  FreeItemProc m_freeItem;
  // iteration position
  size_t m_iterBucket = 0;
  Node* m_iterNode = nullptr;
};

// ELF (PJW) string hash; bytes taken as signed.
uint32_t HashStringElf(const char* text);
