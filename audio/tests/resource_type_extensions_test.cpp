// Tests of the per-chip extension lists and the version stamp reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/resource_type.h"
#include "audio/tests/test_helpers.h"
#include "base/cu_string_list.h"

namespace {

// Pins down which file extensions each chip offers for a given filter, and how a version stamp is
// read from a profile file. The tests run tables of cases through the lookups, collect the
// resulting list in order with Texts and compare it exactly, so order, duplicates and letter case
// all count. A chip's list can come from fixed data, from an installable source or from an item's
// type ids. The source set with SetChipExtensionSource outlives a call, so the test that installs
// one also takes it out again.
std::vector<std::string> Texts(C_CUStringList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.GetAt(i));
  return out;
}

typedef std::vector<std::string> Exts;

// One call and its outcome. The flag and the list are checked separately because they are
// independent: K712X with filter 4 succeeds with no extensions, while filter 0x400 fails with
// none.
struct ListCase {
  const char* chip;
  DWORD filter;
  bool ok;
  Exts expected;
};

}  // namespace

TEST(ChipExtensions, FixedListsByChipAndFilter) {
  // Chip names match in either case and with a suffix, as k719a and K712X show. Filter bits add
  // up: 0x1200 on K744 joins two lists, so .WAV and .SRC appear twice and must not be merged. Both
  // .p10 and .P10 are expected, depending on the filter.
  const ListCase cases[] = {
      {"k719a", 0x200, true, {".KAM"}},
      {"k719a", 2, true, {".WAV"}},
      {"K719", 0x1000000, true, {".KAM", ".SRC", ".WAV"}},
      {"K712X", 0, true, {".KAM", ".SRC", ".WAV"}},
      {"K712X", 4, true, {}},
      {"K712X", 0x300, true, {".SRC", ".WAV", ".KAM"}},
      {"K712X", 0x400, false, {}},
      {"K712X", 0x2000000, false, {}},
      {"K712X", 0x80000000, false, {}},
      {"K718B", 0x400, true, {".KMD"}},
      {"K728", 0, true, {".KMD", ".SRC", ".WAV"}},
      {"K744", 0, true, {".APM", ".MPM", ".PC8", ".p10", ".MID", ".WAV", ".SRC"}},
      {"K744", 0x1000000, true, {".APM", ".MPM", ".PC8", ".p10", ".WAV", ".SRC"}},
      {"K744", 0x2000000, true, {".MID"}},
      {"K744", 12, true, {".P10"}},
      {"K744", 3, true, {}},
      {"K744", 0x1200, true, {".P10", ".WAV", ".SRC", ".APM", ".WAV", ".SRC"}},
  };
  for (const ListCase& c : cases) {
    C_CUStringList list;
    EXPECT_EQ(c.ok, GetSupportedExtensions(c.chip, c.filter, &list, nullptr)) << c.chip << " " << c.filter;
    EXPECT_EQ(c.expected, Texts(list)) << c.chip << " " << std::hex << c.filter;
  }
}

TEST(ChipExtensions, ListsAreAppendedToNotEmptied) {
  C_CUStringList list;
  list.Add(".OLD");
  // The same filter fails for K712X above, where the list starts empty. Here the entry already
  // present makes the result true, so the return value speaks of the whole list, not of what this
  // call added.
  EXPECT_TRUE(GetSupportedExtensions("K712", 0x400, &list, nullptr));  // nothing added, but not empty
  EXPECT_EQ((Exts{".OLD"}), Texts(list));
}

TEST(ChipExtensions, K728CUsesTheChipInformation) {
  // With no source installed, a K728C chip has nothing to answer from, so the call fails and
  // leaves the list empty.
  SetChipExtensionSource(nullptr);
  C_CUStringList list;
  EXPECT_FALSE(GetSupportedExtensions("K728C1", 0, &list, nullptr));
  EXPECT_EQ(0, list.GetCount());

  // Static storage lets the captureless lambdas below use these objects, and keeps the pointers
  // they hand out valid after the lambda returns.
  static C_CUStringList sound, melody, picture;
  static int released = 0;
  sound.RemoveAll();
  melody.RemoveAll();
  picture.RemoveAll();
  sound.Add(".APM");
  sound.Add(".WAV");
  sound.Add(".MD4");
  melody.Add(".MID");
  picture.Add(".BMP");
  SetChipExtensionSource([](LPCSTR chip, const void*, S_ChipExtensionLists* out) -> bool {
    // The source sees every chip it is asked about and must refuse those it doesn't know; the
    // Q720X row relies on this refusal.
    if (std::string(chip) != "K728C1") return false;
    out->sound = &sound;
    out->melody = &melody;
    out->picture = &picture;
    out->release = [](void*) { ++released; };
    return true;
  });
  const ListCase cases[] = {
      {"K728C1", 0, true, {".APM", ".WAV", ".MD4", ".MID", ".BMP"}},
      {"K728C1", 0x2000000, true, {".MID"}},
      {"K728C1", 0x10000000 | 2, true, {".BMP", ".WAV"}},
      {"K728C1", 0x400, true, {".MD4"}},
      {"K728C1", 0x100, true, {".WAV"}},
      {"Q720X", 0, false, {}},
  };
  for (const ListCase& c : cases) {
    C_CUStringList got;
    EXPECT_EQ(c.ok, GetSupportedExtensions(c.chip, c.filter, &got, nullptr)) << c.chip << " " << c.filter;
    EXPECT_EQ(c.expected, Texts(got)) << std::hex << c.filter;
  }
  // Five of the six rows name K728C1 and get lists that must be released once each. The Q720X row
  // gets none, so it adds no release.
  EXPECT_EQ(5, released);
  SetChipExtensionSource(nullptr);
}

TEST(ChipExtensions, ItemListsComeFromTheItemTypeIds) {
  struct Item : I_SoundItemInfo {
    C_CUStringList general, melody, picture;
    bool GetItemTypeIds(int index, DWORD* ids, int* count) override {
      // Only index 1 has type ids. Index 0 makes the lookup fall back to the item's general list,
      // and index -1 gives .MID for filter 0 but nothing for 0x1000000.
      if (index != 1) return false;
      ids[0] = 2;
      ids[1] = 15;
      *count = 2;
      return true;
    }
    I_CUStringList* GetSoundExtensions() override { return &general; }
    I_CUStringList* GetMelodyExtensions() override { return &melody; }
    I_CUStringList* GetPictureExtensions() override { return &picture; }
  } item;
  item.general.Add(".APM");
  item.melody.Add(".MID");
  struct Case {
    int index;
    DWORD filter;
    Exts expected;
  } cases[] = {
      {1, 0x1000000, {".WIO", ".KAX", ".WAV", ".MDM"}},
      {0, 0x1000000, {".APM"}},
      {-1, 0x1000000, {}},
      {-1, 0, {".MID"}},
      {1, 0x400, {".MDM"}},
  };
  for (auto& c : cases) {
    C_CUStringList got;
    GetSupportedExtensionsForItem("Q720A", c.filter, &got, &item, c.index);
    EXPECT_EQ(c.expected, Texts(got)) << c.index << " " << c.filter;
  }
  C_CUStringList kam;
  // K719 has a fixed list, so the same item and index that gave .WIO and the rest for Q720A have
  // no effect here.
  EXPECT_TRUE(GetSupportedExtensionsForItem("K719", 0, &kam, &item, 1));
  EXPECT_EQ((Exts{".KAM", ".SRC", ".WAV"}), Texts(kam));
}

TEST(VersionStamp, ReadsComplementedFields) {
  audio_test::ScratchDir dir;
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {
      {"FE,FD,FC,09", true},
      {"fe ; fd , fc , 09", true},
      {"FE,FD,FC,9", false},
      {"FE,FD,FC", false},
      {"FE,,FC,09", false},
      {"FE,FD,FC,0G", false},
      {"", false},
  };
  int i = 0;
  for (auto& c : cases) {
    // Each row gets a file of its own, so no row can read a stamp left by the one before.
    std::string path = dir.File("Qide" + std::to_string(i++) + ".cfg");
    std::string text = std::string("[IDESystem]\r\nOVXVersion=") + c.value + "\r\n";
    audio_test::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    DWORD a = 0, b = 0, d = 0;
    EXPECT_EQ(c.ok, ReadVersionStamp(path.c_str(), "IDESystem", "OVXVersion", &a, &b, &d)) << c.value;
    if (c.ok) {
      EXPECT_EQ(1u, a);
      EXPECT_EQ(2u, b);
      EXPECT_EQ(3u, d);
    }
  }
  DWORD a = 0, b = 0, d = 0;
  EXPECT_FALSE(ReadVersionStamp(dir.File("missing.cfg").c_str(), "IDESystem", "OVXVersion", &a, &b, &d));
}
