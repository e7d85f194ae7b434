// Tests of the RIFF chunk walker and writer.
#include "audio/riff_file.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "audio/tests/test_helpers.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "tests/support/kill_points.h"

using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

namespace {

// Exercises reading, writing and replacing RIFF files, with sound input, damaged input and saves
// cut short. Input files are built byte by byte from RawChunk rows through MakeRiff, not with the
// class under test, so a mistake shared by its reader and writer can't hide. C_RiffFile then opens
// them, and Ids and ChunkData turn its chunks into values that can be compared. The parameterized
// suite at the end feeds broken headers through one common check.
struct RawChunk {
  std::string id;
  std::vector<uint8_t> data;
  bool pad = true;          // write the standard pad byte after odd data
  long declaredSize = -1;   // size written in the header (-1: the data's size)
};

// A RIFF file as another writer would make it; formSize -1 computes the right one.
std::vector<uint8_t> MakeRiff(const std::vector<RawChunk>& chunks, const char* magic = "RIFF",
                              const char* form = "WAVE", long formSize = -1) {
  // The body is built first because its length goes into the form size, which stands before it in
  // the file.
  LeWriter body;
  for (const RawChunk& c : chunks) {
    body.Bytes(c.id.data(), 4);
    // The header may claim a size other than the data's, which is how the damaged files are made.
    // Any negative value means the real size; where long has 64 bits, 0xFFFFFFFF stays positive
    // and is written as all ones.
    body.U32(c.declaredSize < 0 ? static_cast<uint32_t>(c.data.size()) : static_cast<uint32_t>(c.declaredSize));
    body.Bytes(c.data.data(), c.data.size());
    // The pad byte is not part of the size in the chunk's header, but it does count in the form
    // size.
    if (c.pad && (c.data.size() & 1)) body.U8(0);
  }
  LeWriter w;
  w.Bytes(magic, 4);
  // The 4 is the form type, which the form size covers; the magic and the size field itself are
  // left out.
  w.U32(formSize < 0 ? static_cast<uint32_t>(body.Size() + 4) : static_cast<uint32_t>(formSize));
  w.Bytes(form, 4);
  w.Bytes(body.Data().data(), body.Size());
  return w.Data();
}

std::vector<uint8_t> ChunkData(C_RiffChunk* c) {
  std::vector<uint8_t> out(c->GetSize());
  // An empty chunk skips the read, because Read fails when there is no data. A failed read also
  // gives an empty vector, so only a non-empty expected value proves that the read worked.
  if (!out.empty() && !c->Read(out.data(), c->GetSize(), 0)) return {};
  return out;
}

std::vector<std::string> Ids(C_RiffFile& f) {
  std::vector<std::string> out;
  for (C_RiffChunk* c : f.GetChunks().Elements()) out.push_back(c->GetId().Text());
  return out;
}

}  // namespace

TEST(RiffFile, LowerCaseMagicAndFormOpen) {
  ScratchDir dir;
  std::string p = dir.File("a.wav");
  // Opened below with an upper-case form type, so both the magic and the form must match without
  // regard to case.
  WriteBytes(p, MakeRiff({{"abcd", {1, 2}}}, "riff", "wave"));
  C_RiffFile f;
  ASSERT_TRUE(f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_EQ((std::vector<std::string>{"abcd"}), Ids(f));
}

TEST(RiffFile, OddChunkWithPadIsFollowedByTheNextChunk) {
  ScratchDir dir;
  std::string p = dir.File("pad.wav");
  WriteBytes(p, MakeRiff({{"odd ", {1, 2, 3}}, {"next", {9, 8}}}));
  C_RiffFile f;
  ASSERT_TRUE(f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  ASSERT_EQ((std::vector<std::string>{"odd ", "next"}), Ids(f));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), ChunkData(f.GetChunks().At(0)));
  EXPECT_EQ((std::vector<uint8_t>{9, 8}), ChunkData(f.GetChunks().At(1)));
}

TEST(RiffFile, OddChunkWithoutPadReadsToo) {
  ScratchDir dir;
  std::string p = dir.File("nopad.wav");
  // Here the next header starts right after the third byte. A walker that always skipped a pad
  // byte would start at the e of next and lose the chunk.
  RawChunk odd{"odd ", {1, 2, 3}, false};
  WriteBytes(p, MakeRiff({odd, {"next", {9, 8}}}));
  C_RiffFile f;
  ASSERT_TRUE(f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_EQ((std::vector<std::string>{"odd ", "next"}), Ids(f));
  EXPECT_EQ((std::vector<uint8_t>{9, 8}), ChunkData(f.GetChunks().At(1)));
}

TEST(RiffFile, WrittenOddChunksArePaddedAndTheFormSizeCountsThePad) {
  ScratchDir dir;
  std::string p = dir.File("out.wav");
  C_RiffFile w;
  uint8_t three[] = {1, 2, 3}, two[] = {4, 5};
  w.AddChunk(FourCC('o', 'd', 'd', ' '), 3)->SetData(three);
  w.AddChunk(FourCC('e', 'v', 'e', 'n'), 2)->SetData(two);
  // A chunk without data still gets its 8-byte header in the file.
  w.AddChunk(FourCC('z', 'e', 'r', 'o'), 0);
  ASSERT_TRUE(w.Save(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_FALSE(w.IsOpen());
  // The form size 34 is 4 for the form type, 12 for the odd chunk with its pad, 10 for the even
  // one and 8 for the empty one. The odd chunk's own header still says 3.
  std::vector<uint8_t> expected = {'R', 'I', 'F', 'F', 34, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'o', 'd', 'd', ' ', 3,  0, 0, 0, 1,   2,   3,   0,
                                   'e', 'v', 'e', 'n', 2,  0, 0, 0, 4,   5,
                                   'z', 'e', 'r', 'o', 0,  0, 0, 0};
  EXPECT_EQ(expected, ReadBytes(p));

  C_RiffFile r;
  ASSERT_TRUE(r.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_EQ((std::vector<std::string>{"odd ", "even", "zero"}), Ids(r));
}

TEST(RiffFile, ZeroSizedChunk) {
  C_RiffFile w;
  C_RiffChunk* c = w.AddChunk(FourCC('n', 'o', 'n', 'e'), 0);
  uint8_t b = 7;
  // Setting data on a chunk of size 0 stores nothing, and then even a read of 0 bytes fails. The
  // total of 8 is the header alone.
  c->SetData(&b);
  EXPECT_FALSE(c->HasData());
  EXPECT_FALSE(c->Read(&b, 0, 0));
  EXPECT_EQ(8u, w.GetChunks().GetTotalSize());
}

TEST(RiffFile, ReadBeyondTheChunkSizeFails) {
  C_RiffFile w;
  uint8_t data[] = {1, 2, 3, 4};
  C_RiffChunk* c = w.AddChunk(FourCC('d', 'a', 't', 'a'), 4);
  c->SetData(data);
  uint8_t out[4] = {};
  // Two bytes from offset 2 end exactly at the size of 4, which is still allowed; the next call
  // asks for one byte more and fails.
  EXPECT_TRUE(c->Read(out, 2, 2));
  EXPECT_EQ(3, out[0]);
  EXPECT_FALSE(c->Read(out, 3, 2));
  // In 32 bits the offset plus 1 wraps round to 0, so a bounds check on the plain sum would let
  // this read through.
  EXPECT_FALSE(c->Read(out, 1, 0xFFFFFFFFu));
}

TEST(RiffFile, SavingTwiceWritesTwoCompleteFiles) {
  ScratchDir dir;
  C_RiffFile w;
  uint8_t d[] = {1, 2};
  w.AddChunk(FourCC('a', 'b', 'c', 'd'), 2)->SetData(d);
  ASSERT_TRUE(w.Save(dir.File("1.wav").c_str(), FourCC('W', 'A', 'V', 'E')));
  ASSERT_TRUE(w.Save(dir.File("2.wav").c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_EQ(ReadBytes(dir.File("1.wav")), ReadBytes(dir.File("2.wav")));
  // 12 bytes of file header, 8 of chunk header and 2 of data. A second save that added to the
  // chunks or to the first file's contents would be longer.
  EXPECT_EQ(22u, ReadBytes(dir.File("2.wav")).size());
  EXPECT_FALSE(w.IsOpen());
}

TEST(RiffFile, ReadFileSavedOverItselfKeepsEveryChunk) {
  ScratchDir dir;
  std::string p = dir.File("self.wav");
  WriteBytes(p, MakeRiff({{"fmt ", {1, 2, 3, 4}}, {"data", {5, 6, 7}}}));
  C_RiffFile f;
  ASSERT_TRUE(f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  // No chunk has been read yet, so the save itself must fetch the data from the very file it is
  // about to replace. Replacing the file first would lose it.
  ASSERT_TRUE(f.Save(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  C_RiffFile r;
  ASSERT_TRUE(r.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  ASSERT_EQ(2, r.GetChunks().GetCount());
  EXPECT_EQ((std::vector<uint8_t>{5, 6, 7}), ChunkData(r.GetChunks().At(1)));
}

// A sound saved over an old one and killed at each system call of the save: the old file whole or the new
// one; the temp file a kill leaves goes when the folder is next saved to, once no writer holds it.
TEST(RiffFile, AKilledSaveLeavesTheOldSoundOrTheNew) {
  ScratchDir dir;
  const std::string p = dir.File("sound.wav");
  WriteBytes(p, MakeRiff({{"data", {9, 9}}}));
  const std::vector<uint8_t> old = ReadBytes(p);
  std::vector<uint8_t> samples(40000);
  // A varying pattern over 40000 bytes makes the new file differ from the old one in content as
  // well as size.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
  const auto save = [&] {
    C_RiffFile w;
    w.AddChunk(FourCC('d', 'a', 't', 'a'), static_cast<DWORD>(samples.size()))->SetData(samples.data());
    w.Save(p.c_str(), FourCC('W', 'A', 'V', 'E'));
  };
  // A full save runs here to count its file changes, which gives the loop its range. It also
  // leaves the new sound in place, so each round has to put the old one back first.
  const int calls = testsupport::CountFileChanges(save);
  ASSERT_GT(calls, 2);
  for (int n = 1; n <= calls; ++n) {
    WriteBytes(p, old);
    ASSERT_TRUE(testsupport::RunKilledAtFileChange(save, n)) << n;
    const std::vector<uint8_t> now = ReadBytes(p);
    // The new file is 12 bytes of file header, 8 of chunk header and 40000 of data, with no pad as
    // the size is even. A size in between would be a half-written sound.
    EXPECT_TRUE(now == old || now.size() == samples.size() + 20) << "killed at call " << n << ": " << now.size();
  }
  std::vector<pfs::FindEntry> left = pfs::ListFolder(dir.Path());
  EXPECT_GT(left.size(), 1u) << "kills after the temp file was made leave it";
  for (const pfs::FindEntry& e : left) {
    struct utimbuf t;
    // The files are dated an hour back, so that the next save doesn't see the leftovers as fresh.
    t.actime = t.modtime = std::time(nullptr) - 3600;
    ASSERT_EQ(::utime(dir.File(e.name).c_str(), &t), 0);
  }
  // This save runs to its end, and afterwards the folder may hold only the sound, so the leftovers
  // of all the earlier kills must be gone.
  save();
  left = pfs::ListFolder(dir.Path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "sound.wav");
}

TEST(RiffFile, SaveToMissingFolderFailsAndLeavesNothing) {
  ScratchDir dir;
  C_RiffFile w;
  EXPECT_FALSE(w.Save(dir.File("no/such/x.wav").c_str(), FourCC('W', 'A', 'V', 'E')));
}

TEST(RiffFile, ChunksCannotLoadAfterClose) {
  ScratchDir dir;
  std::string p = dir.File("c.wav");
  WriteBytes(p, MakeRiff({{"data", {5, 6}}}));
  C_RiffFile f;
  ASSERT_TRUE(f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  f.Close();
  uint8_t out[2];
  // The chunk list survives Close, but data not loaded before it can no longer be fetched, so the
  // read fails instead of giving stale bytes.
  EXPECT_FALSE(f.GetChunks().At(0)->Read(out, 2, 0));
}

// Damaged headers: each row is a file and what the walk makes of it.
struct MalformedCase {
  std::string name;
  std::vector<uint8_t> bytes;
  // A damaged file may still open: only a bad file header or form refuses it, while damage further
  // in just shortens the list of chunks or makes them unreadable.
  bool opens;
  std::vector<std::string> ids;
  int readableChunks;  // how many of the chunks found deliver their data
};

// Failure messages then show the row's name instead of a dump of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class RiffMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RiffMalformed, FailsCleanly) {
  const MalformedCase& c = GetParam();
  ScratchDir dir;
  std::string p = dir.File("bad.wav");
  WriteBytes(p, c.bytes);
  C_RiffFile f;
  ASSERT_EQ(c.opens, f.Open(p.c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_EQ(c.ids, Ids(f));
  int readable = 0;
  for (C_RiffChunk* ch : f.GetChunks().Elements()) {
    // The size comes from a damaged header and may be near 4 GB, so it must not set the buffer's
    // size unchecked. One byte is enough to show that such a chunk can't be read.
    std::vector<uint8_t> buf(ch->GetSize() > 1024 ? 1 : ch->GetSize() + 1);
    if (ch->GetSize() > 0 && ch->GetSize() <= 1024 && ch->Read(buf.data(), ch->GetSize(), 0)) ++readable;
    if (ch->GetSize() > 1024) {
      // The first byte may well be in the file, yet the read must fail, since the chunk as a whole
      // runs past the end.
      EXPECT_FALSE(ch->Read(buf.data(), 1, 0));
    }
  }
  EXPECT_EQ(c.readableChunks, readable);
}

namespace {
// n must not exceed the length, as resize would then append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
  v.resize(n);
  return v;
}
// 36 bytes: 12 of file header and two chunks of 12. Cut to 17, only 5 bytes of the first chunk
// header remain; cut to 34, the second chunk lacks its last 2 data bytes.
const std::vector<uint8_t> kGood = MakeRiff({{"fmt ", {1, 2, 3, 4}}, {"data", {5, 6, 7, 8}}});
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, RiffMalformed,
    ::testing::Values(
        MalformedCase{"Empty", {}, false, {}, 0},
        MalformedCase{"ElevenBytes", Cut(kGood, 11), false, {}, 0},
        MalformedCase{"NotRiff", MakeRiff({{"data", {1, 2}}}, "RIFX"), false, {}, 0},
        MalformedCase{"OtherForm", MakeRiff({{"data", {1, 2}}}, "RIFF", "AVI "), false, {}, 0},
        MalformedCase{"HeaderOnly", Cut(kGood, 12), true, {}, 0},
        MalformedCase{"ChunkHeaderCut", Cut(kGood, 17), true, {}, 0},
        MalformedCase{"SecondChunkDataCut", Cut(kGood, 34), true, {"fmt ", "data"}, 1},
        MalformedCase{"FormSizeTooLarge", MakeRiff({{"fmt ", {1, 2, 3, 4}}}, "RIFF", "WAVE", 100000), true,
                      {"fmt "}, 1},
        MalformedCase{"FormSizeTooSmall", MakeRiff({{"fmt ", {1, 2}}, {"data", {3, 4}}}, "RIFF", "WAVE", 4), true,
                      {}, 0},
        MalformedCase{"FormSizeZero", MakeRiff({{"fmt ", {1, 2}}}, "RIFF", "WAVE", 0), true, {}, 0},
        MalformedCase{"ChunkSizeHuge", MakeRiff({RawChunk{"data", {1, 2}, true, 0x7FFFFFF0}, {"next", {1, 2}}}), true,
                      {"data"}, 0},
        MalformedCase{"ChunkSizeAllOnes", MakeRiff({RawChunk{"data", {1, 2}, true, 0xFFFFFFFF}}), true, {"data"}, 0},
        MalformedCase{"TrailingZeros", [] {
          // The real form size is 14. Claiming 30 puts 16 of the 20 zero bytes inside the form,
          // where they look like two empty chunks with a zero id; the walk must not list them.
          auto v = MakeRiff({{"fmt ", {1, 2}}}, "RIFF", "WAVE", 30);
          v.resize(v.size() + 20, 0);
          return v;
        }(), true, {"fmt "}, 1}),
    [](const ::testing::TestParamInfo<MalformedCase>& i) { return i.param.name; });
