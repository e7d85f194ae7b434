// The option buffer through the ini store: defaults, the 19 keys, lowest-bit reads, reserved bits, refused writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "options/maskoption/mask_option_module.h"
#include "options/maskoption/mask_option_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace mo = mask_option;

// Checks the buffer functions against an in-memory ini store, a file on disk and a store that
// refuses one key, without opening a dialog. Buffers are filled with a chosen byte first, so that
// a test can tell what a call wrote from what was there before. Expected words are mostly spelled
// out as numbers, so a wrong bit constant or key default shows up.
struct Buffer {
  unsigned char b[9];
  explicit Buffer(unsigned char fill = 0) { std::memset(b, fill, sizeof(b)); }
};

// A store that refuses to write one key.
class RefusingStore : public C_CUIniFile {
 public:
  explicit RefusingStore(const char* key) : m_key(key) {}
  bool SetInt(const char* section, const char* key, int value, int create) override {
    // Counted before the refusal, so refused calls are included in the total.
    ++writes;
    if (m_key == key) return false;
    return C_CUIniFile::SetInt(section, key, value, create);
  }
  int writes = 0;

 private:
  std::string m_key;
};

}  // namespace

TEST(MaskOptionStore, BufferSizeIsNine) {
  int size = 0;
  EXPECT_EQ(mo::GetOptionBufferSize("K720A050", &size), 1);
  EXPECT_EQ(size, 9);
}

TEST(MaskOptionStore, InitOptionWritesTheDefaultsIntoAllNineBytes) {
  // The filler occurs nowhere in the defaults, so any byte left unwritten fails the comparison.
  Buffer buf(0x5A);
  EXPECT_EQ(mo::InitOption("K720A050", buf.b), 1);
  const unsigned char expected[9] = {0xBB, 0x7F, 0x80, 0x40, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buf.b, expected, 9), 0);
  EXPECT_EQ(mo::GetBits(buf.b), 0x40807FBBu);
}

TEST(MaskOptionStore, SavedDefaultsWriteTheNineteenKeys) {
  Buffer buf;
  mo::InitOption("K720A050", buf.b);
  C_CUIniFile store;
  ASSERT_EQ(mo::SaveOptionEx(&store, "K720A050", buf.b), 1);
  EXPECT_EQ(store.GetKeyCount(mo::kSection), 19);
  int count = 0;
  const mo::KeyBit* keys = mo::Keys(&count);
  ASSERT_EQ(count, 19);
  // Written out here rather than taken from the table, so a renamed or reordered key is noticed.
  const char* order[] = {"WTON",     "LVR",       "LVRLvl", "PIRO",     "IR38",      "PWMCK", "IRHL",
                         "BP0InType", "BP0UL",    "BP0UL_WS", "BP1InType", "BP1UL", "BP1UL_WS", "BP2InType",
                         "BP2UL",    "BP2UL_WS", "BP3InType", "BP3UL",    "BP3UL_WS"};
  for (int i = 0; i < count; ++i) {
    EXPECT_STREQ(keys[i].key, order[i]);
    bool weak = std::string(order[i]).find("_WS") != std::string::npos;
    // The fallback of -1 tells a missing key from a stored 0; only the four strength keys default
    // to 0.
    EXPECT_EQ(store.GetInt(mo::kSection, order[i], -1), weak ? 0 : 1) << order[i];
  }
}

TEST(MaskOptionStore, LoadWithoutTheSectionGivesTheDefaultsAndKeepsByteEight) {
  // All option bits start at 0, so the defaults must come from the load itself.
  Buffer buf(0x00);
  buf.b[8] = 0x0C;
  C_CUIniFile store;
  EXPECT_EQ(mo::LoadOptionEx(&store, "K720A050", buf.b), 1);
  EXPECT_EQ(mo::GetBits(buf.b), 0x40807FBBu);
  EXPECT_EQ(mo::GetInitialisedWord(buf.b), 1);
  EXPECT_EQ(buf.b[8], 0x0C);
}

TEST(MaskOptionStore, OnlyTheLowestBitOfAStoredValueCounts) {
  struct Case {
    const char* name;
    const char* key;
    int stored;
    uint32_t bit;
    bool set;
  } cases[] = {
      {"two reads as zero", "WTON", 2, mo::kWTON, false},
      {"three reads as one", "WTON", 3, mo::kWTON, true},
      {"strength one", "BP2UL_WS", 1, mo::kBP2UL_WS, true},
      {"IR output enabled", "PIRO", 0, mo::kPIRO, false},
      {"reset voltage 1.7", "LVRLvl", 4, mo::kLVRLvl, false},
  };
  for (const Case& c : cases) {
    C_CUIniFile store;
    // Only one key is stored; the other 18 fall back to their defaults, which the second check
    // below relies on.
    store.SetInt(mo::kSection, c.key, c.stored, 1);
    Buffer buf;
    mo::LoadOptionEx(&store, "K720A050", buf.b);
    // The value 4 is binary 100, so its lowest bit is 0 and the option reads as cleared although
    // the number is not zero.
    EXPECT_EQ((mo::GetBits(buf.b) & c.bit) != 0, c.set) << c.name;
    EXPECT_EQ(mo::GetBits(buf.b) & ~c.bit, 0x40807FBBu & ~c.bit) << c.name << ": the other bits are the defaults";
  }
}

TEST(MaskOptionStore, ReservedGarbageNeverReachesTheStoreAndLoadClearsIt) {
  Buffer buf;
  // Every reserved bit is set as well; having no key, they must not add entries to the 19.
  mo::SetBits(buf.b, 0xFFFFFFFFu);
  mo::SetInitialisedWord(buf.b, 77);
  buf.b[8] = 0xFF;
  C_CUIniFile store;
  ASSERT_EQ(mo::SaveOptionEx(&store, "K720A050", buf.b), 1);
  EXPECT_EQ(store.GetKeyCount(mo::kSection), 19);
  // Filled with ones so that the reserved bits are set before loading and must be actively
  // cleared.
  Buffer back(0xFF);
  mo::LoadOptionEx(&store, "K720A050", back.b);
  EXPECT_EQ(mo::GetBits(back.b), mo::kUsedBits);
  EXPECT_EQ(back.b[0], 0xBB);
  EXPECT_EQ(back.b[1], 0x7F);
  EXPECT_EQ(back.b[2], 0x80);
  // Bits 26 to 30 are the four strength bits and PWMCK, which makes 0x7C in byte 3.
  EXPECT_EQ(back.b[3], 0x7C);
  EXPECT_EQ(mo::GetInitialisedWord(back.b), 1);
}

TEST(MaskOptionStore, SaveLoadRoundTripThroughAFile) {
  testsupport::TempFolder dir("maskopt");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("Project.opt");
  Buffer buf;
  // Many options that default to 1 are off here and one strength bit is on, so a key lost on the
  // way would come back as its default and differ.
  mo::SetBits(buf.b, mo::kWTON | mo::kBP1InType | mo::kBP1UL_WS | mo::kLVRLvl | mo::kPWMCK);
  {
    C_CUIniFile store(path.c_str());
    ASSERT_EQ(mo::SaveOptionEx(&store, "K720A050", buf.b), 1);
    ASSERT_TRUE(store.Save());
  }
  // A second store object reads the file, so the values cannot come from the first one's memory.
  C_CUIniFile again(path.c_str());
  ASSERT_TRUE(again.Load());
  Buffer back;
  mo::LoadOptionEx(&again, "K720A050", back.b);
  EXPECT_EQ(mo::GetBits(back.b), mo::GetBits(buf.b));
}

TEST(MaskOptionStore, ARefusedWriteIsReported) {
  Buffer buf;
  mo::InitOption("K720A050", buf.b);
  RefusingStore store("BP1UL");
  EXPECT_EQ(mo::SaveOptionEx(&store, "K720A050", buf.b), 0);
  EXPECT_EQ(store.writes, 19) << "the keys after the refused one are still written";
  // BP3UL comes after the refused BP1UL in the table, so finding it shows that saving went on.
  EXPECT_EQ(store.GetInt(mo::kSection, "BP3UL", -1), 1);
  EXPECT_EQ(mo::SaveOptionEx(nullptr, "K720A050", buf.b), 0) << "no store";
}
