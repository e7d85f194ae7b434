// C_StLHashT: chained hash table of item pointers; the ELF hash.
#include "base/st_l_hash_t.h"

#include <algorithm>
#include <new>

namespace {
// Keeps item pointers in singly linked chains off a bucket array whose length is a power of two,
// so masking the hash picks the bucket. Inserting, finding and removing hash the key through the
// virtual HashItem and touch one chain; nodes come from blocks that live as long as the table and
// are recycled through a free list. An insert may first double the array, which relinks the nodes
// without moving them. GetFirst and GetNext share one cursor stored in the table, so two
// iterations cannot overlap.
constexpr size_t kMaxBuckets = size_t{1} << 24;  // no growth beyond 16,777,216 buckets
constexpr size_t kFirstBlock = 64;
constexpr size_t kLargestBlock = 65536;
}

C_StLHashT::Node* C_StLHashT::NewNode(void* item, uint32_t hash) {
  Node* node = m_freeNodes;
  if (node) {
    m_freeNodes = node->next;
  } else {
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
      // Blocks double in size up to a limit, so small tables stay small.
      const size_t size = m_blocks.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * m_blockSize);
      std::unique_ptr<Node[]> block(new (std::nothrow) Node[size]);
      if (!block) return nullptr;
      m_blocks.push_back(std::move(block));
      m_blockSize = size;
      m_blockUsed = 0;
    }
    node = &m_blocks.back()[m_blockUsed++];
  }
  node->item = item;
  node->next = nullptr;
  node->hash = hash;
  return node;
}

void C_StLHashT::FreeNode(Node* node) {
  // The null item marks the node as free: the destructor walks whole blocks and would otherwise
  // free an item that has already left the table.
  node->item = nullptr;
  node->next = m_freeNodes;
  m_freeNodes = node;
}

C_StLHashT::C_StLHashT(int requestedBuckets, double loadFactor, FreeItemProc freeItem) : m_freeItem(freeItem) {
  size_t n = 2;
  size_t want = requestedBuckets > 0 ? static_cast<size_t>(requestedBuckets) : 0;
  while (n < want && n < (size_t{1} << 30)) n <<= 1;
  m_buckets.assign(n, nullptr);
  m_threshold = static_cast<double>(n) * loadFactor;
}

C_StLHashT::~C_StLHashT() {
  if (!m_freeItem) return;
  // Every node in use lies in a block (free ones hold no item): walking the blocks in order frees the
  // items in the order they were made, instead of jumping from chain to chain through memory.
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    const size_t full = b >= 10 ? kLargestBlock : kFirstBlock << b;  // the sizes NewNode gives
    // Nodes past m_blockUsed in the last block were never filled in, so their item pointers must
    // not be read.
    const size_t used = b + 1 == m_blocks.size() ? m_blockUsed : full;
    for (size_t i = 0; i < used; ++i)
      if (m_blocks[b][i].item) m_freeItem(m_blocks[b][i].item);
  }
}

bool C_StLHashT::Grow() {
  size_t old = m_buckets.size();
  size_t n = old * 2;
  if (n > kMaxBuckets) return false;
  std::vector<Node*> grown;
  try {
    grown.assign(n, nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Split each chain by the new mask, keeping relative order.
  std::vector<Node*> tails(n, nullptr);
  for (size_t b = 0; b < old; ++b) {
    for (Node* p = m_buckets[b]; p;) {
      Node* next = p->next;
      p->next = nullptr;
      // Doubling brings one more hash bit into play: going from 4 to 8 buckets, hash 13 moves from
      // bucket 1 to 5 while hash 9 stays in 1.
      size_t nb = p->hash & (n - 1);
      if (tails[nb])
        tails[nb]->next = p;
      else
        grown[nb] = p;
      tails[nb] = p;
      p = next;
    }
  }
  m_buckets.swap(grown);
  m_threshold *= 2;
  // The chains have been relinked, so an old cursor could skip or repeat items; parked past the
  // last bucket, it makes GetNext return null until GetFirst is called.
  m_iterNode = nullptr;
  m_iterBucket = m_buckets.size();
  return true;
}

int C_StLHashT::InsertItem(void* item) {
  if (m_buckets.empty()) return 0;
  if (static_cast<double>(m_count) > m_threshold && !Grow()) return 0;
  const uint32_t hash = HashItem(item);
  Node* node = NewNode(item, hash);
  if (!node) return 0;
  // The bucket is picked after Grow has run, since the mask depends on the new size.
  size_t b = hash & (m_buckets.size() - 1);
  node->next = m_buckets[b];
  m_buckets[b] = node;
  ++m_count;
  return -1;
}

void* C_StLHashT::Find(const void* key) {
  if (m_buckets.empty()) return nullptr;
  const uint32_t hash = HashItem(key);
  for (Node* p = m_buckets[hash & (m_buckets.size() - 1)]; p; p = p->next)
    if ((p->hash == hash || !m_hashesDecide) && ItemsEqual(p->item, key)) return p->item;
  return nullptr;
}

void* C_StLHashT::RemoveItem(const void* key) {
  if (m_buckets.empty()) return nullptr;
  const uint32_t hash = HashItem(key);
  // pp points at the link leading to a node, so unlinking works alike for a bucket's head and for
  // a later node.
  for (Node** pp = &m_buckets[hash & (m_buckets.size() - 1)]; *pp; pp = &(*pp)->next) {
    if (((*pp)->hash == hash || !m_hashesDecide) && ItemsEqual((*pp)->item, key)) {
      Node* dead = *pp;
      void* item = dead->item;
      if (m_iterNode == dead) m_iterNode = dead->next;  // keep a running iteration valid
      *pp = dead->next;
      FreeNode(dead);
      --m_count;
      return item;
    }
  }
  return nullptr;
}

void* C_StLHashT::GetFirst() {
  m_iterBucket = 0;
  m_iterNode = nullptr;
  for (; m_iterBucket < m_buckets.size(); ++m_iterBucket) {
    if (m_buckets[m_iterBucket]) {
      m_iterNode = m_buckets[m_iterBucket];
      return m_iterNode->item;
    }
  }
  return nullptr;
}

// Call GetFirst before this: from the initial state the search would begin at bucket 1.
void* C_StLHashT::GetNext() {
  if (m_iterNode && m_iterNode->next) {
    m_iterNode = m_iterNode->next;
    return m_iterNode->item;
  }
  if (m_iterBucket >= m_buckets.size()) return nullptr;
  for (++m_iterBucket; m_iterBucket < m_buckets.size(); ++m_iterBucket) {
    if (m_buckets[m_iterBucket]) {
      m_iterNode = m_buckets[m_iterBucket];
      return m_iterNode->item;
    }
  }
  m_iterNode = nullptr;
  return nullptr;
}

uint32_t HashStringElf(const char* text) {
  uint32_t h = 0;
  if (!text) return 0;
  for (const char* p = text; *p; ++p) {
    // A byte above 0x7F is negative here: 0xE9 subtracts 23 instead of adding 233.
    h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    uint32_t g = h & 0xF0000000u;
    // The top four bits are folded into bits 4 to 7 and then cleared, so the result stays below
    // 2^28.
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}
