// Name keys of the statistics model: folded forms and hashes agree with the case-blind comparison,
// and source references live in a block pool that any thread may free into.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/sys/text.h"
#include "project/src_file_line.h"
#include "project/stat_names.h"

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Byte order of the folded forms, the order the batch sort of the lists relies on.
int FoldedOrder(const char* a, const char* b) {
  std::string fa = prj_stat::FoldName(a), fb = prj_stat::FoldName(b);
  return Sign(fa.compare(fb));
}

class StatNames : public ::testing::TestWithParam<UINT> {
 protected:
  void SetUp() override { sys::SetCodePage(GetParam()); }
  void TearDown() override { sys::SetCodePage(0); }
};

TEST_P(StatNames, FoldedFormsSortAndHashAsTheComparisonDoes) {
  // Letters either side of the case gap, double-byte characters whose trail byte is a letter, a
  // lead byte at the very end, and bytes above 0x80 that lead nothing.
  const char* names[] = {"",          "a",          "A",          "_",          "Z",        "z",
                         "ab",        "aB",         "a_",         "\x82" "a",   "\x82" "A", "\x82",
                         "\x82\x82",  "x\x82",      "x\x82" "a",  "\xA0" "a",   "\xA0" "A", "\xE0" "b",
                         "snd\\v.wav", "SND\\V.WAV", "snd/v.wav",  "\xFF",       "\x81\x40"};
  for (const char* a : names)
    for (const char* b : names) {
      SCOPED_TRACE(std::string("'") + a + "' '" + b + "'");
      EXPECT_EQ(Sign(prj_stat::CompareNames(a, b)), FoldedOrder(a, b));
      EXPECT_EQ(prj_stat::NamesEqual(a, b), prj_stat::CompareNames(a, b) == 0);
      if (prj_stat::NamesEqual(a, b)) { EXPECT_EQ(prj_stat::FoldedHash64(a), prj_stat::FoldedHash64(b)); }
    }
  // Random bytes, many of them high ones.
  unsigned x = 99;
  auto next = [&] {
    x = x * 1103515245u + 12345u;
    return x >> 16;
  };
  const char alphabet[] = "aAbB_zZ\x81\x82\x9F\xA0\xE0\xFC\xFD@~";
  for (int i = 0; i < 3000; ++i) {
    std::string a, b;
    for (unsigned n = next() % 6; n > 0; --n) a += alphabet[next() % (sizeof alphabet - 1)];
    b = next() % 2 ? a : std::string();
    for (unsigned n = next() % 4; n > 0; --n) b += alphabet[next() % (sizeof alphabet - 1)];
    if (next() % 3 == 0)
      for (char& c : b) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    ASSERT_EQ(Sign(prj_stat::CompareNames(a.c_str(), b.c_str())), FoldedOrder(a.c_str(), b.c_str()))
        << i << " '" << a << "' '" << b << "'";
    if (prj_stat::NamesEqual(a.c_str(), b.c_str())) {
      ASSERT_EQ(prj_stat::FoldedHash64(a.c_str()), prj_stat::FoldedHash64(b.c_str())) << i;
    }
  }
}

TEST_P(StatNames, LongNamesHashAsTheComparisonDoes) {
  // Hashes take eight ASCII bytes at a time and go byte by byte from the first high byte on:
  // long names with case changes, double-byte characters (trail bytes that are letters) after
  // whole words, and names that differ in one byte anywhere.
  unsigned x = 7;
  auto next = [&] {
    x = x * 1103515245u + 12345u;
    return x >> 16;
  };
  const char ascii[] = "abcxyzABCXYZ_\\.0189@~";
  const char high[] = "\x81\x82\x9F\xA0\xE0\xFC";
  std::vector<std::string> distinct;
  for (int i = 0; i < 2000; ++i) {
    std::string a;
    size_t length = 8 + next() % 40;
    while (a.size() < length) {
      if (next() % 9 == 0) {
        a += high[next() % (sizeof high - 1)];
        a += next() % 2 ? 'a' : 'A';  // a trail byte (or a letter after a lone high byte)
      } else {
        a += ascii[next() % (sizeof ascii - 1)];
      }
    }
    std::string b = a;
    for (char& c : b)
      if (next() % 3 == 0) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    if (prj_stat::NamesEqual(a.c_str(), b.c_str())) {
      ASSERT_EQ(prj_stat::FoldedHash64(a.c_str()), prj_stat::FoldedHash64(b.c_str()))
          << i << " '" << a << "' '" << b << "'";
    }
    ASSERT_EQ(Sign(prj_stat::CompareNames(a.c_str(), b.c_str())), FoldedOrder(a.c_str(), b.c_str())) << i;
    distinct.push_back(a);
  }
  // One byte changed anywhere (not to a case twin) gives another hash.
  for (size_t i = 0; i < distinct.size(); i += 7) {
    const std::string& a = distinct[i];
    for (size_t at = 0; at < a.size(); ++at) {
      std::string b = a;
      b[at] = b[at] == '#' ? '$' : '#';
      if (prj_stat::NamesEqual(a.c_str(), b.c_str())) continue;
      ASSERT_NE(prj_stat::FoldedHash64(a.c_str()), prj_stat::FoldedHash64(b.c_str())) << "'" << a << "' at " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, StatNames, ::testing::Values(1252u, 932u));

TEST(SrcFileLinePool, BlocksFreedOnOtherThreadsAndByEndedThreadsAreReused) {
  std::vector<C_SrcFileLine*> made;
  std::thread maker([&] {
    for (int i = 0; i < 3000; ++i) made.push_back(new C_SrcFileLine("a.asm", i));
  });
  maker.join();  // the maker's unused blocks go back to the pool when it ends
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(made[i]->GetLineNo(), static_cast<int>(i));
    ASSERT_STREQ(made[i]->GetFileName(), "a.asm");
  }
  for (C_SrcFileLine* l : made) delete l;
  // Live blocks never overlap: fresh ones keep their own contents.
  std::vector<C_SrcFileLine*> again;
  for (int i = 0; i < 5000; ++i) again.push_back(new C_SrcFileLine(std::to_string(i).c_str(), i));
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(again[static_cast<size_t>(i)]->GetLineNo(), i);
    ASSERT_EQ(std::string(again[static_cast<size_t>(i)]->GetFileName()), std::to_string(i));
  }
  for (C_SrcFileLine* l : again) delete l;
}

}  // namespace
