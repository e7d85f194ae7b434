// Tests of the resource type table and its lookups.
#include "audio/resource_type.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "base/mb_text.h"

// Guards the resource type table, the lookups built on it and the opener and writer slots that
// start from its rows. The first tests check the table's own rules by walking all rows, and the
// later ones check lookups by extension, id and leading bytes against fixed answers. The last
// tests tie the rows to the slots and to the factory's probe order. Slots are shared by the tests
// in the process, so a test that changes one has to restore it.
TEST(ResourceTypeTable, IdsAscendAndAreTheIdsInUse) {
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  std::set<DWORD> expected;
  // Ids 11, 54 and 55 are gaps. That leaves 56 ids up to 59, and the three larger ones below make
  // 59 rows in all.
  for (DWORD id = 1; id <= 59; ++id)
    if (id != 11 && id != 54 && id != 55) expected.insert(id);
  expected.insert({129, 130, 161});
  std::set<DWORD> got;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      // Strictly less, so this rules out duplicate ids as well as disorder. The set comparison at
      // the end could not see a duplicate, since a set keeps one of each.
      EXPECT_LT(t[i - 1].id, t[i].id) << "row " << i;
    }
    got.insert(t[i].id);
    EXPECT_NE(nullptr, t[i].name) << t[i].id;
    EXPECT_NE(nullptr, t[i].extensions[0]) << t[i].id;
    EXPECT_NE(0u, t[i].category) << t[i].id;
  }
  EXPECT_EQ(expected, got);
}

TEST(ResourceTypeTable, MagicsAreFourCharactersAndUniqueWithoutCase) {
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  std::set<std::string> seen;
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    // A magic is optional; rows without one cannot be found by their leading bytes and are left
    // out of the count.
    if (!t[i].magic) continue;
    ++count;
    std::string m = t[i].magic;
    EXPECT_EQ(4u, m.size()) << t[i].id;
    // The lookup by magic ignores case, so two magics that differ only in case would make its
    // answer ambiguous.
    cu_mb::MakeUpper(m);
    EXPECT_TRUE(seen.insert(m).second) << "duplicate magic " << m;
  }
  EXPECT_EQ(38, count);
}

TEST(ResourceTypeTable, EveryExtensionAnswersTheLowestIdCarryingIt) {
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  for (size_t i = 0; i < n; ++i)
    for (const char* e : t[i].extensions) {
      if (!e) continue;
      DWORD answer = GetResourceTypeByExt(e);
      // This bound holds for each row carrying the extension, and the check below shows that the
      // answering row carries it too. Together they prove that the answer is the lowest such id.
      // For example .KAX belongs to type 38 but answers 2.
      EXPECT_LE(answer, t[i].id) << e;
      const S_ResourceType* row = FindResourceType(answer);
      // Fatal because row is used next. It also catches an answer of 0, which would pass the bound
      // above although no row has that id.
      ASSERT_NE(nullptr, row) << e;
      bool carries = false;
      for (const char* x : row->extensions) carries = carries || (x && std::string(x) == e);
      EXPECT_TRUE(carries) << e;
    }
}

TEST(ResourceTypeTable, ProbeOrderNamesKnownTypes) {
  const auto& order = GetResourceProbeOrder();
  EXPECT_EQ(1u, order.front());
  EXPECT_EQ(58u, order.back());
  int fives = 0;
  for (DWORD id : order) {
    EXPECT_NE(nullptr, FindResourceType(id)) << id;
    if (id == 5) ++fives;
  }
  // Type 5 is tried twice, so the order may hold repeats and must not be treated as a set.
  EXPECT_EQ(2, fives);
}

struct ExtCase {
  const char* ext;
  DWORD id;
  DWORD category;
  DWORD family;
};

TEST(ResourceTypeLookup, ByExtension) {
  // The leading dot is part of the extension, so WAV without it is unknown, while case is ignored.
  // Unknown text gives 0 from all three lookups, but a family of 0 alone doesn't mean unknown:
  // .kar is a known melody type without a codec family.
  const ExtCase cases[] = {
      {".wav", 2, RES_CAT_SOUND, RES_FAMILY_PCM}, {".WaV", 2, RES_CAT_SOUND, RES_FAMILY_PCM},
      {".WIO", 2, RES_CAT_SOUND, RES_FAMILY_PCM}, {".KAX", 2, RES_CAT_SOUND, RES_FAMILY_PCM},
      {".SRC", 1, RES_CAT_SOUND, RES_FAMILY_PCM}, {"WAV", 0, 0, 0},
      {".kar", 9, RES_CAT_MELODY, 0},             {".p10", 12, RES_CAT_SOUND, RES_FAMILY_PCM10},
      {".Q20R", 58, RES_CAT_SOUND, RES_FAMILY_MDPCM}, {".BIN", 161, RES_CAT_BINARY, 0},
      {".xyz", 0, 0, 0},                           {"", 0, 0, 0},
  };
  for (const ExtCase& c : cases) {
    EXPECT_EQ(c.id, GetResourceTypeByExt(c.ext)) << c.ext;
    EXPECT_EQ(c.category, GetResourceCategoryByExt(c.ext)) << c.ext;
    EXPECT_EQ(c.family, GetCodecFamilyByExt(c.ext)) << c.ext;
  }
  EXPECT_EQ(0u, GetResourceTypeByExt(nullptr));
}

TEST(ResourceTypeLookup, ByIdAndPredicates) {
  EXPECT_EQ(RES_CAT_INSTRUMENT, GetResourceCategory(38));
  // The text is preset so that the calls below can be seen to replace it, and the one for the
  // unknown id 11 to leave it alone.
  C_CUString ext("keep");
  GetExtOfType(38, ext);
  EXPECT_STREQ(".KAX", ext.GetString());
  GetExtOfType(45, ext);
  EXPECT_STREQ(".WIO", ext.GetString());
  GetExtOfType(11, ext);
  EXPECT_STREQ(".WIO", ext.GetString());  // unknown id leaves the text
  EXPECT_EQ(0u, GetResourceCategory(11));
  EXPECT_TRUE(IsPlainPcmType(2));
  // Type 12 is a sound type as well, but its family is PCM10, so it must not pass as plain PCM.
  EXPECT_FALSE(IsPlainPcmType(12));
  EXPECT_TRUE(IsSoundExt(".kam"));
  EXPECT_FALSE(IsSoundExt(".MID"));
  EXPECT_TRUE(IsMelodyExt(".MID"));
  EXPECT_TRUE(IsMelodyType(36));
  EXPECT_TRUE(IsInstrumentType(25));
  EXPECT_FALSE(IsInstrumentType(2));
}

TEST(ResourceTypeLookup, FormatNames) {
  const std::pair<DWORD, const char*> cases[] = {{51, "MD4S"}, {52, "QM4S"}, {53, "MPM"}, {45, "WAV"},
                                                 {57, "PCM"},  {58, "PCR"},  {59, "EVO"}, {13, "SRC"}};
  for (auto& c : cases) {
    C_CUString name;
    EXPECT_TRUE(GetFormatNameOfType(c.first, name)) << c.first;
    EXPECT_STREQ(c.second, name.GetString());
  }
  // A failed lookup keeps the caller's text, so a caller can preset a default and ignore the
  // result.
  C_CUString unknown("Unknown");
  EXPECT_FALSE(GetFormatNameOfType(0, unknown));
  EXPECT_STREQ("Unknown", unknown.GetString());
}

TEST(ResourceTypeLookup, ByMagic) {
  audio_test::ScratchDir dir;
  struct Case {
    std::string bytes;
    DWORD id;
  } cases[] = {{"kpc8....", 8}, {"KMDM", 15}, {"KMdM", 15}, {"KMD", 0}, {"", 0}, {"RIFF....", 0}, {"20EVxx", 59}};
  int i = 0;
  for (const Case& c : cases) {
    std::string path = dir.File("m" + std::to_string(i++));
    audio_test::WriteBytes(path, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(c.id, GetResourceTypeByMagic(path.c_str())) << c.bytes;
  }
  EXPECT_EQ(0u, GetResourceTypeByMagic(dir.File("missing").c_str()));
  EXPECT_EQ(0u, GetResourceTypeByMagic(nullptr));
}

TEST(ResourceTypeSlots, OpenerAndWriterSlotsTakeKnownIdsOnly) {
  auto writer = [](C_WavData*, LPCSTR) -> int { return 7; };
  EXPECT_FALSE(SetResourceTypeWriter(11, writer));
  // The old writer is kept and put back below, because another test compares every slot with its
  // table row and would fail on the stub.
  T_SoundWriter before = GetResourceTypeWriter(31);
  EXPECT_TRUE(SetResourceTypeWriter(31, writer));
  // Null arguments are fine here, since the stub ignores them; the 7 proves that the slot returns
  // the function just stored.
  EXPECT_EQ(7, GetResourceTypeWriter(31)(nullptr, nullptr));
  SetResourceTypeWriter(31, before);
  EXPECT_EQ(nullptr, GetResourceTypeOpener(11));
}

TEST(VersionStamp, ParseHexWord) {
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  } cases[] = {{"1", true, 0xFFFFFFF1u}, {"", true, 0xFFFFFFFFu}, {"FE", true, 0xFFFFFFFEu},
               {"12345678", true, 0x12345678u}, {"fe", false, 0}, {"1G", false, 0}};
  for (const Case& c : cases) {
    DWORD v = 0;
    EXPECT_EQ(c.ok, ParseHexWord(c.text, &v)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
}

// A format is one row: a row the factory probes must come with both its opener and its writer,
// and the slots start as the row's.
TEST(ResourceTypeRows, ProbedRowsHaveOpenerAndWriter) {
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  for (size_t i = 0; i < n; ++i) {
    // The first rank decides whether a row is probed, so a row with any rank must fill the first
    // place.
    const bool probed = t[i].probeRanks[0] != 0;
    EXPECT_EQ(probed, t[i].opener != nullptr) << t[i].id;
    EXPECT_EQ(probed, t[i].writer != nullptr) << t[i].id;
    EXPECT_EQ(t[i].opener, GetResourceTypeOpener(t[i].id)) << t[i].id;
    EXPECT_EQ(t[i].writer, GetResourceTypeWriter(t[i].id)) << t[i].id;
    if (probed) {
      EXPECT_EQ(RES_CAT_SOUND, t[i].category) << t[i].id;
    }
  }
}

TEST(ResourceTypeRows, ProbeOrderFollowsTheRanks) {
  const auto order = GetResourceProbeOrder();
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  for (size_t i = 0; i < n; ++i)
    for (BYTE r : t[i].probeRanks)
      if (r) {
        // Ranks count from 1 and 0 marks an unused place, so rank r sits at index r - 1. Type 5
        // fills places 7 and 8, which are indexes 6 and 7. The bound is fatal because the next
        // line indexes with it.
        ASSERT_LE(r, order.size()) << t[i].id;
        EXPECT_EQ(t[i].id, order[r - 1u]) << t[i].id;
      }
  // The fixed order of the factory's trials.
  const std::vector<DWORD> expected = {1,  13, 2,  3,  4,  7,  5,  5,  6,  8,  21, 12, 14, 15, 47,
                                       17, 22, 23, 16, 18, 19, 20, 24, 27, 28, 29, 30, 37, 39, 40,
                                       41, 42, 43, 44, 46, 48, 49, 50, 51, 52, 53, 56, 57, 58};
  EXPECT_EQ(expected, std::vector<DWORD>(order.begin(), order.end()));
}
