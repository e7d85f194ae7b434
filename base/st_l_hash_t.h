// C_StLHashT: chained hash table of item pointers with virtual hash and equality; the ELF hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

 protected:
  // For a table whose equal items may hash apart: every item of a chain is compared.
  void CompareWholeChains() { m_hashesDecide = false; }

 private:
  // The item's hash is kept beside it: a chain is walked comparing numbers, the items themselves are
  // compared only when the hashes agree, and growing never hashes an item again.
  struct Node {
    void* item;
    Node* next;
    uint32_t hash;
  };
  bool Grow();
  // Nodes come from blocks the table owns, and go back to a free list: a table of a million
  // items then takes a few hundred allocations for its nodes instead of a million.
  Node* NewNode(void* item, uint32_t hash);
  void FreeNode(Node* node);

  std::vector<Node*> m_buckets;
  std::vector<std::unique_ptr<Node[]>> m_blocks;
  size_t m_blockSize = 0;  // nodes in the last block
  size_t m_blockUsed = 0;  // of them handed out
  Node* m_freeNodes = nullptr;
  size_t m_count = 0;
  double m_threshold = 0;
  FreeItemProc m_freeItem;
  bool m_hashesDecide = true;
  // iteration position
  size_t m_iterBucket = 0;
  Node* m_iterNode = nullptr;
};

// ELF (PJW) string hash; bytes taken as signed.
uint32_t HashStringElf(const char* text);
