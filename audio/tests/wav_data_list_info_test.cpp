// Tests of the associated-data list and the extra chunks.
#include "audio/wav_data_list_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "audio/riff_file.h"
#include "audio/wav_data_extra_chunk_info.h"

namespace {

// Checks the associated-data list and the extra chunks against in-memory RIFF chunks. Lists built
// through the API go through Written to get their exact bytes, and ReadBody feeds those bytes into
// a second list to compare the contents. Sub and Label lay out bodies by hand for input that the
// list's own writer does not produce, such as unpadded sizes or cut headers. The extra-chunk tests
// cover adding from memory or from a chunk, lookup and removal.
std::vector<uint8_t> Written(C_WavDataListInfo& list) {
  C_RiffFile f;
  C_RiffChunk* c = f.AddChunk(FourCC('L', 'I', 'S', 'T'), list.GetChunkSize());
  if (!list.Write(c)) return {};
  std::vector<uint8_t> out(c->GetSize());
  c->Read(out.data(), c->GetSize(), 0);
  return out;
}

// The RIFF file ends with this call while callers go on using the list, so the list must not
// depend on the chunk after Read returns.
bool ReadBody(C_WavDataListInfo& list, const std::vector<uint8_t>& body) {
  C_RiffFile f;
  C_RiffChunk* c = f.AddChunk(FourCC('L', 'I', 'S', 'T'), static_cast<DWORD>(body.size()));
  c->SetData(body.data());
  return list.Read(c);
}

// A sub-chunk as another writer lays it out.
void Sub(LeWriter& w, const char* id, const std::vector<uint8_t>& data, long declared = -1) {
  w.Bytes(id, 4);
  // A negative value means the true data size; any other value is written as given, so that a
  // header can claim more than is there.
  w.U32(declared < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declared));
  w.Bytes(data.data(), data.size());
  // Odd data is followed by a pad byte that the size field leaves out. Label(1, "ab") is 7 bytes:
  // the header says 7 and 8 are written.
  if (data.size() & 1) w.U8(0);
}

// The text is stored after the 4-byte id and closed with a zero byte, which counts towards the
// size.
std::vector<uint8_t> Label(uint32_t id, const std::string& text) {
  LeWriter w;
  w.U32(id);
  w.Bytes(text.data(), text.size());
  w.U8(0);
  return w.Data();
}

}  // namespace

TEST(ListInfo, LabelSizesCountThePadByte) {
  // The expected size is id, text and closing zero, rounded up to even: "ab" gives 4 + 2 + 1 = 7,
  // so 8, while "abc" gives 8 as it is. An empty text still takes 5, so 6.
  struct Case {
    std::string text;
    uint32_t size;
  } cases[] = {{"ab", 8}, {"abc", 8}, {"", 6}, {"(1,2)", 10}, {"SILENCE", 12}};
  for (auto& c : cases) {
    C_WavDataListInfo list;
    list.AddLabel(3, c.text.c_str());
    std::vector<uint8_t> body = Written(list);
    // The list type takes 4 bytes and the sub-chunk header 8, ahead of the label data.
    ASSERT_EQ(4u + 8u + c.size, body.size()) << c.text;
    EXPECT_EQ(FourCC('a', 'd', 't', 'l'), FourCC::FromBytes(body.data()));
    EXPECT_EQ(FourCC('l', 'a', 'b', 'l'), FourCC::FromBytes(body.data() + 4));
    EXPECT_EQ(c.size, LeReader::U32At(body.data() + 8)) << c.text;
    C_WavDataListInfo back;
    ASSERT_TRUE(ReadBody(back, body));
    DWORD id = 0;
    ASSERT_EQ(1, back.GetLabelCount());
    EXPECT_EQ(c.text, back.GetLabelAt(0, &id));
    EXPECT_EQ(3u, id);
  }
}

TEST(ListInfo, LabelsThenTextsRoundTrip) {
  C_WavDataListInfo list;
  list.AddLabel(1, "(3,4)");
  list.AddText(2, 800);
  list.AddLabel(2, "SILENCE");
  // The type takes 4 bytes, "(3,4)" 8 + 10 = 18, "SILENCE" 8 + 12 = 20 and the labelled text 28,
  // which makes 70.
  EXPECT_EQ(4u + 14u + 4u + 14u + 6u + 28u, list.GetChunkSize());
  std::vector<uint8_t> body = Written(list);
  EXPECT_EQ(list.GetChunkSize(), body.size());
  // Labels come first: the labelled text is the last sub-chunk.
  EXPECT_EQ(FourCC('l', 't', 'x', 't'), FourCC::FromBytes(body.data() + body.size() - 28));
  C_WavDataListInfo back;
  ASSERT_TRUE(ReadBody(back, body));
  EXPECT_EQ(2, back.GetLabelCount());
  EXPECT_EQ(1, back.GetTextCount());
  EXPECT_EQ(800u, back.GetTextLength(2));
  // Id 1 has a label but no text entry, and the lookup answers 0 for it.
  EXPECT_EQ(0u, back.GetTextLength(1));
  EXPECT_STREQ("SILENCE", back.GetLabelAt(1, nullptr));
  // An index past the end gives null, and the id pointer may be null when the id is not wanted.
  EXPECT_EQ(nullptr, back.GetLabelAt(2, nullptr));
}

TEST(ListInfo, LongLabelKeepsSixtyThreeCharacters) {
  C_WavDataListInfo list;
  std::string text(70, 'x');
  list.AddLabel(1, text.c_str());
  EXPECT_EQ(std::string(63, 'x'), list.GetLabelAt(0, nullptr));
  LeWriter w;
  w.Bytes("adtl", 4);
  // The limit is tested on reading too, since a label in a file can be longer than one that
  // AddLabel would keep.
  Sub(w, "labl", Label(5, text));
  C_WavDataListInfo back;
  ASSERT_TRUE(ReadBody(back, w.Data()));
  EXPECT_EQ(std::string(63, 'x'), back.GetLabelAt(0, nullptr));
}

TEST(ListInfo, ReadTable) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    bool ok;
    int labels;
    int texts;
  };
  std::vector<Case> cases;
  {
    LeWriter w;  // another writer: the label size leaves the pad byte out
    w.Bytes("adtl", 4);
    // The 7-byte label and the 3-byte note each have a pad byte outside their size. A reader that
    // did not skip it would miss the next header.
    Sub(w, "labl", Label(1, "ab"));
    Sub(w, "note", {1, 2, 3});
    Sub(w, "labl", Label(2, "abcd"));
    cases.push_back({"unpadded sizes and unknown sub-chunk", w.Data(), true, 2, 0});
  }
  {
    LeWriter w;
    w.Bytes("INFO", 4);
    // A list of another type counts as success and leaves the nine old labels alone.
    Sub(w, "INAM", {'x', 0});
    cases.push_back({"other list type ignored", w.Data(), true, 9, 0});
  }
  {
    LeWriter w;
    w.Bytes("adtl", 4);
    Sub(w, "labl", Label(1, "ab"), 500);
    cases.push_back({"sub-chunk past its parent", w.Data(), false, 0, 0});
  }
  {
    LeWriter w;
    w.Bytes("adtl", 4);
    Sub(w, "labl", {1, 2});
    cases.push_back({"label shorter than its id", w.Data(), false, 0, 0});
  }
  {
    LeWriter w;
    w.Bytes("adtl", 4);
    // The labelled text has 20 bytes of fixed fields, and this one stops after the id.
    Sub(w, "ltxt", {1, 0, 0, 0});
    cases.push_back({"text shorter than its fields", w.Data(), false, 0, 0});
  }
  {
    LeWriter w;
    w.Bytes("adtl", 4);
    Sub(w, "labl", Label(1, "a"));
    w.Bytes("lab", 3);  // a header cut short
    cases.push_back({"trailing bytes", w.Data(), true, 1, 0});
  }
  cases.push_back({"type cut", {'a', 'd'}, false, 9, 0});
  for (auto& c : cases) {
    C_WavDataListInfo list;
    // Nine entries share one id, so AddLabel appends instead of replacing. A successful read of an
    // "adtl" list must discard them: the first case expects 2 labels, not 11.
    for (int i = 0; i < 9; ++i) list.AddLabel(100, "old");
    EXPECT_EQ(c.ok, ReadBody(list, c.body)) << c.name;
    // After a failed read the contents are not checked, so the label and text counts in those rows
    // have no effect.
    if (c.ok) {
      EXPECT_EQ(c.labels, list.GetLabelCount()) << c.name;
      EXPECT_EQ(c.texts, list.GetTextCount()) << c.name;
    }
  }
}

TEST(ExtraChunks, AddFindRemove) {
  C_WavDataExtraChunkInfo extra;
  uint8_t bytes[] = {1, 2, 3};
  EXPECT_TRUE(extra.AddFromMemory(FourCC('W', 'I', 'O', 'D'), bytes, 3));
  EXPECT_TRUE(extra.AddFromMemory(FourCC('L', 'M', 'T', 'I'), nullptr, 0));
  // Null data is accepted with length 0 but refused with length 4, and the refused call adds no
  // entry, as the final count of 1 confirms.
  EXPECT_FALSE(extra.AddFromMemory(FourCC('L', 'M', 'T', 'I'), nullptr, 4));
  ASSERT_NE(nullptr, extra.Find(FourCC('W', 'I', 'O', 'D')));
  EXPECT_EQ(nullptr, extra.Find(FourCC('w', 'i', 'o', 'd')));  // ids compare exactly
  const BYTE* p = nullptr;
  EXPECT_EQ(3u, extra.Find(FourCC('W', 'I', 'O', 'D'))->GetData(&p));
  EXPECT_EQ(2, p[1]);
  EXPECT_EQ(0u, extra.Find(FourCC('L', 'M', 'T', 'I'))->GetData(&p));
  // p still pointed at the earlier data, so this shows that an empty chunk resets it to null.
  EXPECT_EQ(nullptr, p);
  EXPECT_TRUE(extra.RemoveById(FourCC('W', 'I', 'O', 'D')));
  EXPECT_FALSE(extra.RemoveById(FourCC('W', 'I', 'O', 'D')));
  EXPECT_EQ(1, extra.GetCount());
}

TEST(ExtraChunks, FromChunkCopiesTheBodyOrNothing) {
  C_RiffFile f;
  uint8_t bytes[] = {9, 8, 7, 6, 5};
  C_RiffChunk* c = f.AddChunk(FourCC('M', 'I', 'O', 'W'), 5);
  c->SetData(bytes);
  C_RiffChunk* empty = f.AddChunk(FourCC('M', 'I', 'O', 'W'), 4);  // never given its data
  C_WavDataExtraChunkInfo extra;
  EXPECT_TRUE(extra.AddFromChunk(c->GetId(), c));
  // The chunk has a size but no data to copy, so the call fails and must not leave a half-made
  // entry behind.
  EXPECT_FALSE(extra.AddFromChunk(empty->GetId(), empty));
  EXPECT_EQ(1, extra.GetCount());
  const BYTE* p = nullptr;
  EXPECT_EQ(5u, extra.At(0)->GetData(&p));
  EXPECT_EQ(5, p[4]);
}
