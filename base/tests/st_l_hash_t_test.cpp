// Tests of the chained hash table and the ELF hash.
#include "base/st_l_hash_t.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
int g_freed = 0;
void FreeString(void* p) {
  ++g_freed;
  delete static_cast<std::string*>(p);
}

// Hash by the first character only, so chains form on purpose.
class FirstCharTable : public C_StLHashT {
 public:
  explicit FirstCharTable(int buckets) : C_StLHashT(buckets, 2, FreeString) {}
  uint32_t HashItem(const void* item) override {
    return static_cast<unsigned char>((*static_cast<const std::string*>(item))[0]);
  }
  bool ItemsEqual(const void* a, const void* b) override {
    return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
  }
};
}  // namespace

TEST(StLHashT, BucketCountRoundsUpToPowerOfTwo) {
  EXPECT_EQ(FirstCharTable(1000).GetBucketCount(), 1024u);
  EXPECT_EQ(FirstCharTable(0).GetBucketCount(), 2u);
  EXPECT_EQ(FirstCharTable(1024).GetBucketCount(), 1024u);
}

TEST(StLHashT, ChainsIterateNewestFirstAndFind) {
  g_freed = 0;
  {
    FirstCharTable t(16);
    EXPECT_EQ(t.InsertItem(new std::string("a1")) & 0xFFFF, 0xFFFF);
    t.InsertItem(new std::string("b1"));
    t.InsertItem(new std::string("a2"));
    std::vector<std::string> order;
    for (void* p = t.GetFirst(); p; p = t.GetNext()) order.push_back(*static_cast<std::string*>(p));
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "a1", "b1"}));
    std::string key("a1");
    ASSERT_NE(t.Find(&key), nullptr);
    std::string missing("c");
    EXPECT_EQ(t.Find(&missing), nullptr);
    void* removed = t.RemoveItem(&key);
    ASSERT_NE(removed, nullptr);
    FreeString(removed);
    EXPECT_EQ(t.Find(&key), nullptr);
    EXPECT_EQ(t.GetItemCount(), 2u);
  }
  EXPECT_EQ(g_freed, 3);  // one by hand, two by the destructor
}

// Nodes are taken from blocks and reused after a removal: items across several blocks, removed and
// added again in turns, are all found, and each is freed once.
TEST(StLHashT, RemovedAndAddedItemsAcrossNodeBlocksStayFindable) {
  g_freed = 0;
  {
    FirstCharTable t(8);
    std::set<std::string> live;
    for (int i = 0; i < 300; ++i) {
      std::string s = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i);
      t.InsertItem(new std::string(s));
      live.insert(s);
      if (i % 3 == 2) {  // take out an earlier one, so its node is free for the next insert
        std::string key = std::string(1, static_cast<char>('A' + (i - 2) % 26)) + std::to_string(i - 2);
        void* removed = t.RemoveItem(&key);
        ASSERT_NE(removed, nullptr) << key;
        FreeString(removed);
        live.erase(key);
      }
    }
    EXPECT_EQ(t.GetItemCount(), live.size());
    for (const std::string& s : live) EXPECT_NE(t.Find(&s), nullptr) << s;
    std::set<std::string> walked;
    for (void* p = t.GetFirst(); p; p = t.GetNext()) walked.insert(*static_cast<std::string*>(p));
    EXPECT_EQ(walked, live);
  }
  EXPECT_EQ(g_freed, 300);
}

TEST(StLHashT, GrowsPastThresholdKeepingEveryItem) {
  FirstCharTable t(2);  // threshold 4
  std::set<std::string> in;
  for (int i = 0; i < 40; ++i) {
    std::string s(1, static_cast<char>('A' + i));
    in.insert(s);
    t.InsertItem(new std::string(s));
  }
  EXPECT_GT(t.GetBucketCount(), 2u);
  std::set<std::string> out;
  for (void* p = t.GetFirst(); p; p = t.GetNext()) out.insert(*static_cast<std::string*>(p));
  EXPECT_EQ(in, out);
  for (const std::string& s : in) EXPECT_NE(t.Find(&s), nullptr) << s;
}

TEST(HashStringElf, KnownValues) {
  EXPECT_EQ(HashStringElf(""), 0u);
  EXPECT_EQ(HashStringElf("a"), 0x61u);
  EXPECT_EQ(HashStringElf("ab"), 0x672u);
  // long texts fold the top nibble back and stay below 2^28
  EXPECT_LT(HashStringElf("abcdefghijklmnopqrstuvwxyz"), 1u << 28);
  // bytes are taken as signed
  EXPECT_EQ(HashStringElf("\xff"), 0x0FFFFF0Fu);
}
