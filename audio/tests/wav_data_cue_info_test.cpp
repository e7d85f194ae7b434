// Tests of the cue and sampler chunk information.
#include "audio/wav_data_cue_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/riff_file.h"
#include "audio/wav_data_sampler_info.h"

namespace {

// A chunk holding the given body, as if read from a file.
C_RiffChunk* Body(C_RiffFile& f, const char* id, const std::vector<uint8_t>& bytes) {
  // SetData is given no length, so the size passed to AddChunk has to match the vector.
  C_RiffChunk* c = f.AddChunk(FourCC::FromText(id), static_cast<DWORD>(bytes.size()));
  c->SetData(bytes.data());
  return c;
}

// The stated count and the number of records are separate arguments, so a test can make the count
// disagree with the data. Each record takes 24 bytes: CueBody(3, 2) is 52 bytes long but claims
// 76.
std::vector<uint8_t> CueBody(uint32_t count, int records) {
  LeWriter w;
  w.U32(count);
  for (int i = 0; i < records; ++i) {
    w.U32(static_cast<uint32_t>(i + 1));
    w.U32(static_cast<uint32_t>(100 * i));
    w.Tag(FourCC('d', 'a', 't', 'a'));
    w.U32(0);
    w.U32(0);
    w.U32(static_cast<uint32_t>(100 * i));
  }
  return w.Data();
}

}  // namespace

TEST(CueInfo, AddUpdateFindRemove) {
  C_WavDataCueInfo cue;
  EXPECT_FALSE(cue.HasPoints());
  // An empty table still takes 4 bytes, for its count.
  EXPECT_EQ(4u, cue.GetChunkSize());
  cue.AddOrUpdate(7, 10, "da", 1, 2, 3);
  cue.AddOrUpdate(8, 20, "data", 0, 0, 20);
  // Id 7 exists already, so its point is overwritten in place and the count stays at 2.
  cue.AddOrUpdate(7, 30, "dataXYZ", 4, 5, 6);  // update; the name is cut to 4 characters
  ASSERT_EQ(2, cue.GetCount());
  C_WavDataCueInfo::C_CuePoint* p = cue.FindById(7);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(30u, p->GetPosition());
  EXPECT_STREQ("data", p->GetChunkName());
  // The count field plus two records: 4 + 2 * 24 = 52.
  EXPECT_EQ(52u, cue.GetChunkSize());
  cue.AddOrUpdate(9, 1, "da", 0, 0, 0);
  // A short name is filled up with zero bytes, not with spaces.
  EXPECT_EQ(FourCC('d', 'a', 0, 0), cue.FindById(9)->GetChunkId());
  EXPECT_TRUE(cue.RemoveById(8));
  EXPECT_FALSE(cue.RemoveById(8));
  // With 8 gone the list holds 7 and 9, so removing index 0 takes 7 and leaves 9 in front.
  EXPECT_TRUE(cue.RemoveAt(0));
  EXPECT_FALSE(cue.RemoveAt(5));
  EXPECT_EQ(9u, cue.GetAt(0)->GetId());
}

TEST(CueInfo, WriteThenReadRoundTrips) {
  C_WavDataCueInfo cue;
  cue.AddOrUpdate(1, 4410, "data", 0, 0, 4410);
  cue.AddOrUpdate(2, 8820, "data", 0, 0, 8820);
  C_RiffFile f;
  // The chunk is sized from GetChunkSize before Write runs. Write does not accept a chunk that is
  // too small, as the 8-byte one below shows against the 52 bytes needed.
  C_RiffChunk* c = f.AddChunk(FourCC('c', 'u', 'e', ' '), cue.GetChunkSize());
  ASSERT_TRUE(cue.Write(c));
  C_WavDataCueInfo back;
  ASSERT_TRUE(back.Read(c));
  ASSERT_EQ(2, back.GetCount());
  EXPECT_EQ(8820u, back.GetAt(1)->GetPosition());
  EXPECT_EQ(8820u, back.GetAt(1)->GetSampleOffset());
  EXPECT_STREQ("data", back.GetAt(1)->GetChunkName());
  C_RiffChunk* wrong = f.AddChunk(FourCC('c', 'u', 'e', ' '), 8);
  EXPECT_FALSE(cue.Write(wrong));
}

TEST(CueInfo, ReadTable) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    bool ok;
    int points;
  } cases[] = {
      {"count 0", CueBody(0, 0), true, 0},
      {"two points", CueBody(2, 2), true, 2},
      {"count larger than chunk", CueBody(3, 2), false, 0},
      {"count huge", CueBody(0xFFFFFFFFu, 1), false, 0},
      {"count cut keeps the old points", {1, 0}, false, 1},
      {"extra bytes after records", [] {
         // Five bytes are less than one record; they are passed over and the read still succeeds.
         auto b = CueBody(1, 1);
         b.resize(b.size() + 5);
         return b;
       }(), true, 1},
  };
  for (auto& c : cases) {
    C_RiffFile f;
    C_WavDataCueInfo cue;
    // The point with id 99 shows what a failed read does to earlier contents. A body too short for
    // the count field leaves it in place, whereas a count that does not fit the chunk leaves the
    // list empty.
    cue.AddOrUpdate(99, 0, "data", 0, 0, 0);
    EXPECT_EQ(c.ok, cue.Read(Body(f, "cue ", c.body))) << c.name;
    EXPECT_EQ(c.points, cue.GetCount()) << c.name;
  }
  C_RiffFile f;
  C_WavDataCueInfo cue;
  // An empty chunk and a null pointer are both refused by the return value.
  EXPECT_FALSE(cue.Read(f.AddChunk(FourCC('c', 'u', 'e', ' '), 0)));
  EXPECT_FALSE(cue.Read(nullptr));
}

TEST(SamplerInfo, LoopsHeaderAndSize) {
  C_WavInfo format;
  format.Set(8000, 100, 2, 16, 16, 1);
  C_WavDataSamplerInfo smpl(&format);
  smpl.SetManufacturer(0x41);
  smpl.SetUnityNote(60);
  EXPECT_EQ(1u, smpl.AddLoop(1, 0, 10, 20, 0, 0));
  EXPECT_EQ(2u, smpl.AddLoop(2, 1, 30, 40, 0, 3));
  // Loop start 10 is reported as byte 40, so with this format one sample position counts as 4
  // bytes.
  EXPECT_EQ(40u, smpl.GetLoopAt(0)->GetStartBytes());
  // This leaves the loop of cue point 2 at index 0, which is the one the checks after reading back
  // expect.
  EXPECT_TRUE(smpl.RemoveLoopAt(0));
  EXPECT_FALSE(smpl.RemoveLoopAt(3));
  smpl.SetSamplerDataSize(4);
  // The fixed header, one remaining loop and the sampler data: 36 + 24 + 4 = 64.
  EXPECT_EQ(36u + 24u + 4u, smpl.GetChunkSize());

  C_RiffFile f;
  C_RiffChunk* c = f.AddChunk(FourCC('s', 'm', 'p', 'l'), smpl.GetChunkSize());
  ASSERT_TRUE(smpl.Write(c));
  uint8_t header[36];
  ASSERT_TRUE(c->Read(header, 36, 0));
  // The header keeps the loop count at offset 28 and the sampler data size at offset 32.
  EXPECT_EQ(1u, LeReader::U32At(header + 28));  // one loop written
  EXPECT_EQ(4u, LeReader::U32At(header + 32));

  C_WavDataSamplerInfo back(&format);
  ASSERT_TRUE(back.Read(c));
  EXPECT_EQ(1u, back.GetLoopCount());
  EXPECT_EQ(0x41u, back.GetManufacturer());
  EXPECT_EQ(60u, back.GetUnityNote());
  EXPECT_EQ(2u, back.GetLoopAt(0)->GetCuePointId());
  EXPECT_EQ(3u, back.GetLoopAt(0)->GetPlayCount());
  EXPECT_EQ(40u, back.GetLoopAt(0)->GetEnd());
  // Reset must clear the header fields as well as the loops.
  back.Reset();
  EXPECT_FALSE(back.HasLoops());
  EXPECT_EQ(0u, back.GetManufacturer());
}

TEST(SamplerInfo, ReadRefusesCountsThatDoNotFit) {
  struct Case {
    const char* name;
    uint32_t loops;
    uint32_t dataSize;
    size_t bodySize;
    bool ok;
    DWORD keptDataSize;
  } cases[] = {
      {"header cut", 0, 0, 20, false, 0},
      {"one loop present", 1, 0, 60, true, 0},
      {"loop count beyond chunk", 2, 0, 60, false, 0},
      {"loop count huge", 0xFFFFFFFFu, 0, 60, false, 0},
      {"data size beyond chunk", 0, 0xFFFFFFF0u, 40, true, 4},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> body(c.bodySize, 0);
    // The 20-byte case has no room for the counts at offsets 28 and 32, so writing them would run
    // past the vector.
    if (body.size() >= 36) {
      LeWriter::U32To(body.data() + 28, c.loops);
      LeWriter::U32To(body.data() + 32, c.dataSize);
    }
    C_RiffFile f;
    C_RiffChunk* chunk = f.AddChunk(FourCC('s', 'm', 'p', 'l'), static_cast<DWORD>(body.size()));
    chunk->SetData(body.data());
    C_WavDataSamplerInfo smpl;
    EXPECT_EQ(c.ok, smpl.Read(chunk)) << c.name;
    if (c.ok) {
      // A data size that is too large is cut to what the chunk holds, 40 - 36 = 4, while a loop
      // count that is too large makes the read fail: two loops would need 36 + 48 = 84 bytes and
      // the chunk has 60.
      EXPECT_EQ(c.keptDataSize, smpl.GetSamplerDataSize()) << c.name;
    }
  }
}
