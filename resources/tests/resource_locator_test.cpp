// Resource locator: words per resource, top-down areas, equation table sizes, overflow and refusals;
// the customer version file; the hash table under the assembler.
#include <gtest/gtest.h>

#include <fstream>

#include "project/module_stat_info_mgr.h"
#include "resources/res_bin_assembler.h"
#include "resources/resource_locator.h"
#include "resources/sp_cust_ver.h"
#include "resources/tests/res_test_support.h"

namespace {

// Checks address placement, the hash table and the reader of the customer version file, each on
// data built in memory or in a scratch folder. The locator tests fill a manager with records of a
// given kind and byte size, run LocateResources and read the placed ranges back from the same
// records. Areas are counted in words and grow downwards from the given top address. A result of 1
// means success; after 0 the error code or text tells why.
I_PrjStatResUIDInfo* Common(I_PrjStatResInfo* r) {
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  return static_cast<I_PrjStatResUIDInfo*>(p);
}

// Value 3 carries the size of the binary in bytes, which the locator turns into words. The manager
// keeps the record, and callers use the returned pointer only while the manager lives.
I_PrjStatResInfo* AddResource(C_ModuleStatInfoMgr& mgr, const char* path, int kind, int size) {
  I_PrjStatResInfo* r = mgr.AddResInfo(path, "", 0);
  r->SetType(kind);
  Common(r)->SetValue3(size);
  Common(r)->SetValue5(1);
  return r;
}

struct Range {
  std::string name;
  int start, end;
};

// Start and end are both inclusive, so a range holds end - start + 1 words. The bank numbers are
// read but dropped.
std::vector<Range> RangesOf(I_PrjStatResUIDInfo* info) {
  std::vector<Range> out;
  I_CUList<I_PrjStatAddrRange>* list = info->GetAddrRangeList();
  for (int i = 0; i < list->GetCount(); ++i) {
    int b = 0, s = 0, e = 0;
    list->GetAt(i)->GetStart(&b, &s);
    list->GetAt(i)->GetEnd(&b, &e);
    out.push_back({list->GetAt(i)->GetName(), s, e});
  }
  return out;
}

}  // namespace

// The melody's 100 bytes are 50 words, 0xFFC6 to 0xFFF7. The sound has 106 bytes, but its 6-byte
// header is not placed, so it also takes 50 words and ends right below at 0xFFC5. A record of size
// 0 gets no range and is not an error.
TEST(ResourceLocator, PlacesFromTheTopDownwards) {
  C_ModuleStatInfoMgr mgr;
  I_PrjStatResInfo* melody = AddResource(mgr, "C:\\a\\atune.mid", 9, 100);
  I_PrjStatResInfo* sound = AddResource(mgr, "C:\\a\\hello.wav", 5, 106);
  I_PrjStatResInfo* empty = AddResource(mgr, "C:\\a\\none.wav", 5, 0);
  C_ResourceLocatorK720 loc(nullptr);
  ASSERT_EQ(loc.LocateResources(&mgr, 0xFFF7, 0x7000000, false, -1), 1) << loc.GetErrorText();
  auto m = RangesOf(Common(melody));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].name, "_atune.mid_RES_@1@_");
  EXPECT_EQ(m[0].start, 0xFFC6);
  EXPECT_EQ(m[0].end, 0xFFF7);
  auto s = RangesOf(Common(sound));
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].end, 0xFFC5);
  EXPECT_EQ(s[0].end - s[0].start + 1, 50);
  EXPECT_TRUE(RangesOf(Common(empty)).empty());
  int bank = -1, next = 0, lower = -1, top = 0;
  loc.GetMemoryState(&bank, &next, &lower, &top);
  // The next address is the lowest one already taken, so a following area would end one word below
  // it.
  EXPECT_EQ(next, s[0].start);
  EXPECT_EQ(top, 0xFFF7);
  EXPECT_STREQ(loc.GetErrorText(), "No error.");
}

// Addresses below 2048 are not available. With the top at 2057 there are 10 free words, but 24
// bytes need 12, so the placement fails and the next address stops at 2048.
TEST(ResourceLocator, OverflowAfterTheFreeWordsAreGone) {
  for (int kind : {9, 129}) {
    C_ModuleStatInfoMgr mgr;
    AddResource(mgr, "/a/big.bin", kind, 24);  // 12 words
    C_ResourceLocatorK720 loc(nullptr);
    EXPECT_EQ(loc.LocateResources(&mgr, 2048 + 9, 0, false, -1), 0) << kind;
    EXPECT_STREQ(loc.GetErrorText(), "Internal memory overflow!!") << kind;
    int next = 0;
    loc.GetMemoryState(nullptr, &next, nullptr, nullptr);
    EXPECT_EQ(next, 2048) << kind;
  }
}

// A sound loses 6 header bytes before its words are counted, so sizes 1 to 5 would give a negative
// length. They are refused before anything is placed: the next address stays at 0xFFF8, one above
// the top.
TEST(ResourceLocator, SoundBinaryShorterThanItsHeaderIsRefused) {
  for (int size = 1; size <= 5; ++size) {
    C_ModuleStatInfoMgr mgr;
    I_PrjStatResInfo* r = AddResource(mgr, "/a/tiny.wav", 5, size);
    C_ResourceLocatorK720 loc(nullptr);
    EXPECT_EQ(loc.LocateResources(&mgr, 0xFFF7, 0, false, -1), 0) << size;
    EXPECT_EQ(loc.GetErrorCode(), kLocTooShort) << size;
    EXPECT_TRUE(RangesOf(Common(r)).empty()) << size;
    int next = 0;
    loc.GetMemoryState(nullptr, &next, nullptr, nullptr);
    EXPECT_EQ(next, 0xFFF8) << size;
  }
}

// The size is checked before the free space, for sounds and for other kinds, so the user reads
// about the bad binary and not about full memory. The message shows the name without its leading
// underscore.
TEST(ResourceLocator, NegativeSizeIsABadSizeNotAnOverflow) {
  for (int kind : {5, 9, 129}) {
    C_ModuleStatInfoMgr mgr;
    I_PrjStatResInfo* r = AddResource(mgr, "/a/bad.bin", kind, -40);
    C_ResourceLocatorK720 loc(nullptr);
    EXPECT_EQ(loc.LocateResources(&mgr, 0xFFF7, 0, false, -1), 0) << kind;
    EXPECT_EQ(loc.GetErrorCode(), kLocBadSize) << kind;
    EXPECT_STREQ(loc.GetErrorText(), "Resource binary of 'bad.bin_RES' has a bad size (-40 bytes)!!") << kind;
    EXPECT_TRUE(RangesOf(Common(r)).empty()) << kind;
  }
}

TEST(ResourceLocator, FilterAndExcludedKind) {
  C_ModuleStatInfoMgr mgr;
  I_PrjStatResInfo* silence = AddResource(mgr, "/a/{10}.sil", 11, 8);
  I_PrjStatResInfo* ev = AddResource(mgr, "/a/e.20ev", 59, 8);
  I_PrjStatResInfo* snd = AddResource(mgr, "/a/s.wav", 5, 16);
  C_ResourceLocatorK720 loc(nullptr);
  // A plain kind number as the third argument places that kind alone, here the silence.
  ASSERT_EQ(loc.LocateResources(&mgr, 0x8000, 11, false, -1), 1);
  EXPECT_EQ(RangesOf(Common(silence)).size(), 1u);
  EXPECT_TRUE(RangesOf(Common(snd)).empty());
  // The last argument names one kind to leave out. Here it is 59, while the other tests pass -1,
  // which is no kind.
  ASSERT_EQ(loc.LocateResources(&mgr, 0x7000, 0x1000000, false, 59), 1);
  EXPECT_EQ(RangesOf(Common(snd)).size(), 1u);
  EXPECT_TRUE(RangesOf(Common(ev)).empty());
}

// The last two cases have equal entries and format and differ only in the blanks between the
// terms, yet take 22 and 19 words. The table size therefore depends on the equation text as well
// as on the entry count.
TEST(ResourceLocator, EquationTableSizes) {
  struct Case {
    const char* text;
    int entries;
    int format;  // speech format of the synthesis library; 0 none
    int words;
  } cases[] = {
      {"A+B+C", 3, 0, 16},
      {"A<FORMAT=MDR>                                    B<FORMAT=MDR>", 3, 48, 22},
      {"A<FORMAT=MDR>B<FORMAT=MDR>", 3, 48, 19},
  };
  for (const Case& c : cases) {
    C_ModuleStatInfoMgr mgr;
    // Format 0 leaves the synthesis library unconfigured, which is the plain case without speech
    // data.
    if (c.format) {
      mgr.SynthLibConfig().SetChannelNum(1);
      mgr.SynthLibConfig().AddSpeechFormat(0, static_cast<E_ResType>(c.format));
    }
    I_PrjStatAudioEquInfo* e = mgr.AddAudioEquInfo(c.text, "", 0);
    e->SetEquation("PLAY1");
    void* p = nullptr;
    e->QueryInfo(kStatInfo, &p);
    auto* common = static_cast<I_PrjStatResUIDInfo*>(p);
    // For an equation, value 3 is the number of entries, not a size in bytes as it is for a
    // resource.
    common->SetValue3(c.entries);
    common->SetValue5(1);
    C_ResourceLocatorK720 loc(nullptr);
    ASSERT_EQ(loc.LocateResources(&mgr, 0x8000, 0x7000000, true, -1), 1) << c.text;
    auto r = RangesOf(common);
    ASSERT_EQ(r.size(), 1u) << c.text;
    EXPECT_EQ(r[0].name, "_PLAY1_EQU_@1@_");
    EXPECT_EQ(r[0].end - r[0].start + 1, c.words) << c.text;
  }
}

// The first run must come before verify mode, since it records the ranges to compare with. The
// same top then agrees, while 0xFFF0 would move the area 7 words down and is reported as
// inconsistent.
TEST(ResourceLocator, VerifyModeComparesWithTheRecordedRanges) {
  C_ModuleStatInfoMgr mgr;
  AddResource(mgr, "/a/t.mid", 9, 100);
  C_ResourceLocatorK720 loc(nullptr);
  ASSERT_EQ(loc.LocateResources(&mgr, 0xFFF7, 0, false, -1), 1);
  loc.SetVerifyMode(true);
  EXPECT_EQ(loc.LocateResources(&mgr, 0xFFF7, 0, false, -1), 1);
  EXPECT_EQ(loc.LocateResources(&mgr, 0xFFF0, 0, false, -1), 0);
  EXPECT_STREQ(loc.GetErrorText(), "Inconsistent resource address location!!");
}

// No external agent was given to the locator, so the call ends with an error code instead of
// placing part of the resources. A null manager is refused in the same way.
TEST(ResourceLocator, TwoAgentsNeedAnExternalAgent) {
  C_ModuleStatInfoMgr mgr;
  C_ResourceLocatorK720 loc(nullptr);
  EXPECT_EQ(loc.LocateWithTwoAgents(&mgr, 0xFFF7, 0, 0, false), 0);
  EXPECT_EQ(loc.GetErrorCode(), kLocNoMemory);
  EXPECT_EQ(loc.LocateResources(nullptr, 0xFFF7, 0, false, -1), 0);
}

namespace {
struct Item {
  std::string key;
  int tag;
};
// Hash and comparison both use the key alone, so items with equal keys always share a bucket
// whatever their tags are. The table stores pointers, so the items must outlive it and must not
// move.
class ItemTable : public C_StLHashT {
 public:
  ItemTable(int request) : C_StLHashT(request, 2, nullptr) {}
  uint32_t HashItem(const void* item) override { return HashStringElf(static_cast<const Item*>(item)->key.c_str()); }
  bool ItemsEqual(const void* a, const void* b) override {
    return static_cast<const Item*>(a)->key == static_cast<const Item*>(b)->key;
  }
};
}  // namespace

TEST(ChainedHashTable, ElfHashValues) {
  EXPECT_EQ(HashStringElf(""), 0u);
  EXPECT_EQ(HashStringElf("A"), 0x41u);
  // Each step shifts by 4 bits and adds the character: 0x43, 0x47F, 0x4834, 0x48385.
  EXPECT_EQ(HashStringElf("CODE"), 0x48385u);
  EXPECT_EQ(HashStringElf("CODE") & 255, 0x85u);
  // The byte is taken as signed and becomes 0xFFFFFF80. Folding the top four bits back in gives
  // 0xFFFFFF70, and clearing them leaves 0x0FFFFF70.
  EXPECT_EQ(HashStringElf("\x80"), 0x0FFFFF70u);
}

// A request is rounded up to a power of two, 200 to 256, with 2 as the result for 0. Growth is
// checked before an insert and needs more than two items per bucket. The 513th insert finds 512
// items and changes nothing; the 514th finds 513 and doubles the table.
TEST(ChainedHashTable, GrowthTable) {
  ItemTable t(200);
  EXPECT_EQ(t.GetBucketCount(), 256u);
  std::vector<Item> items(514);
  for (size_t i = 0; i < items.size(); ++i) items[i] = {"k" + std::to_string(i), (int)i};
  for (size_t i = 0; i < 513; ++i) ASSERT_TRUE(t.InsertItem(&items[i]));
  EXPECT_EQ(t.GetBucketCount(), 256u);
  ASSERT_TRUE(t.InsertItem(&items[513]));
  EXPECT_EQ(t.GetBucketCount(), 512u);
  // Getting back the same pointers shows that growing moved the entries without losing or copying
  // an item.
  for (const Item& it : items) EXPECT_EQ(t.Find(&it), &it);
  EXPECT_EQ(ItemTable(0).GetBucketCount(), 2u);
  ItemTable empty(16);
  EXPECT_EQ(empty.GetFirst(), nullptr);
}

// Inserting does not look for an equal key. Both items stay and count, and the newer one hides the
// older in Find.
TEST(ChainedHashTable, EqualItemsStoredTwiceNewerFirst) {
  ItemTable t(8);
  Item a{"same", 1}, b{"same", 2};
  t.InsertItem(&a);
  t.InsertItem(&b);
  EXPECT_EQ(t.Find(&a), &b);
  EXPECT_EQ(t.GetItemCount(), 2u);
}

// With 131072 buckets the walk needs a bucket index wider than 16 bits, or items in the upper half
// would be missed. The table itself remembers the position between GetFirst and GetNext, so only
// one walk can run at a time.
TEST(ChainedHashTable, WalksTablesBeyond65536Buckets) {
  ItemTable t(1 << 17);
  ASSERT_EQ(t.GetBucketCount(), 131072u);
  std::vector<Item> items(200);
  for (size_t i = 0; i < items.size(); ++i) items[i] = {"walk" + std::to_string(i * 7919), (int)i};
  for (Item& it : items) t.InsertItem(&it);
  size_t seen = 0;
  for (void* p = t.GetFirst(); p; p = t.GetNext()) ++seen;
  EXPECT_EQ(seen, items.size());
}

TEST(SpCustVer, ReadsNameCodeTextAndValues) {
  res_test::TempDir dir;
  std::string bytes = "VER ";
  std::string name = "ACME SOUND";
  // The name field is always 24 bytes long. Its letters are stored encoded, but the padding is
  // plain zero bytes.
  for (size_t i = 0; i < 24; ++i)
    bytes += static_cast<char>(i < name.size() ? SpCustVerStoreByte(static_cast<uint8_t>(name[i])) : 0);
  std::string code = "C0DE1234";
  for (char c : code) bytes += static_cast<char>(SpCustVerStoreByte(static_cast<uint8_t>(c)));
  bytes += std::string("plain text here!", 16);
  // Three unsigned 16-bit values, low byte first: 01 00 is 1, 02 01 is 0x102 and FF FF is 0xFFFF.
  // They bring the file to 58 bytes.
  bytes += std::string("\x01\x00\x02\x01\xFF\xFF", 6);
  std::string path = dir.write("spcust.ver", bytes);
  int rc = -1;
  C_SpCustVer v = C_SpCustVer::Read(path.c_str(), &rc);
  EXPECT_EQ(rc, C_SpCustVer::kRead);
  EXPECT_STREQ(v.magic, "VER ");
  EXPECT_STREQ(v.name, "ACME SOUND");
  EXPECT_STREQ(v.code, "C0DE1234");
  EXPECT_STREQ(v.text, "plain text here!");
  EXPECT_EQ(v.value1, 1);
  EXPECT_EQ(v.value2, 0x102);
  EXPECT_EQ(v.value3, 0xFFFF);
}

TEST(SpCustVer, Failures) {
  res_test::TempDir dir;
  int rc = -1;
  C_SpCustVer::Read(dir.file("missing.ver").c_str(), &rc);
  EXPECT_EQ(rc, C_SpCustVer::kCannotOpen);
  // Four bytes plus 54 make the full 58, so the wrong magic is the only possible reason for the
  // failure.
  C_SpCustVer::Read(dir.write("a.ver", "VERX" + std::string(54, 'a')).c_str(), &rc);
  EXPECT_EQ(rc, C_SpCustVer::kBadMagic);
  // The magic is right but only three bytes follow, so the read is short and the name stays empty
  // instead of holding "abc".
  C_SpCustVer v = C_SpCustVer::Read(dir.write("b.ver", "VER abc").c_str(), &rc);
  EXPECT_EQ(rc, C_SpCustVer::kShort);
  EXPECT_STREQ(v.name, "");
}
