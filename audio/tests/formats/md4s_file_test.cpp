// Tests of the MD4S formats (M4S, Q4S): kind bytes, the frame stream walked and played back, the partial
// reconstruction, event words on blocks, records and markers, reopening through the factory, and failures.
#include "audio/formats/md4s_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/codecs/md4s_enc_dec.h"
#include "audio/codecs/md4s_tables.h"
#include "audio/tests/codecs/speech_signal.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/fs/fs.h"

namespace {

using format_test::SoundPtr;

// Widens the unsigned words to int, so that later differences from the middle 2048 can go
// negative.
std::vector<int> Ints(const std::vector<WORD>& w) { return std::vector<int>(w.begin(), w.end()); }

// The two sines add up to at most 1800 around the middle 2048, so the values stay between 248 and
// 3848, inside the 12-bit range.
std::vector<int> Loud(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i)
    v.push_back(2048 + static_cast<int>(1500 * std::sin(i * 0.37) + 300 * std::sin(i * 1.9)));
  return v;
}

// The 16-bit signed value the writer prepares from a 12-bit unsigned sample.
int Prepared(int s12) { return (s12 - 2048) * 16; }

// One item of the stream. The size counts its header bytes, so at + size is where the next one
// starts, and samples is what the chip plays for it. The event word means something when event is
// set.
struct Record {
  enum Kind { kBlock, kCompanded, kSilence, kEnd } kind;
  size_t at = 0;
  size_t size = 0;
  size_t samples = 0;
  bool event = false;
  WORD eventWord = 0;
};

// Walks an M4S frame stream; played receives the samples the chip makes of it (silence as 0).
std::vector<Record> Walk(const std::vector<BYTE>& s, std::vector<int>* played, bool* ended) {
  // An unknown header, an item that runs past the end and a stream without an end byte all give an
  // empty list with ended false. Samples of the items before the fault may already be in played,
  // so callers check ended first.
  std::vector<Record> out;
  *ended = false;
  size_t at = 0;
  // This is the predictor's history. It lives outside the loop because a short block continues
  // from the block before it; companded records and silence leave it unchanged.
  int y1 = 0, y2 = 0;
  while (at < s.size()) {
    const BYTE h = s[at];
    Record r;
    r.at = at;
    // Tested first, since 0x00 also has its low five bits clear and would otherwise fall into the
    // branch for records and silence.
    if (h == 0x00) {
      r.kind = Record::kEnd;
      r.size = 1;
      out.push_back(r);
      *ended = at + 1 == s.size();
      return out;
    }
    // A coded block has a step number from 1 to 31 in its low five bits. Zero there marks a
    // companded record (0x20) or a silence (0x40), with bit 7 set when an event word is present.
    if ((h & 31) == 0) {
      r.event = (h & 0x80) != 0;
      // The layout is header, first sample, optional event word, count, remaining samples. The
      // first sample stands before the count, so a record of two without an event takes 2 + 2 = 4
      // bytes.
      const size_t head = r.event ? 4 : 2;
      if (h == 0x20 || h == 0xA0) {
        // The count byte itself must lie inside the stream before it is read; the check after it
        // covers the samples it announces.
        if (at + head + 1 > s.size()) return {};
        r.kind = Record::kCompanded;
        r.samples = s[at + head] + 1u;
        r.size = head + r.samples;
        if (at + r.size > s.size()) return {};
        played->push_back(ExpandSample(s[at + 1]));
        // Starts at 1 because the first sample was taken from behind the header. With i = 1 the
        // index lands just after the count byte.
        for (size_t i = 1; i < r.samples; ++i) played->push_back(ExpandSample(s[at + head + i]));
        if (r.event) r.eventWord = static_cast<WORD>(s[at + 2] | (s[at + 3] << 8));
      } else if (h == 0x40 || h == 0xC0) {
        r.kind = Record::kSilence;
        r.size = r.event ? 5 : 3;
        if (at + r.size > s.size()) return {};
        if (r.event) r.eventWord = static_cast<WORD>(s[at + 1] | (s[at + 2] << 8));
        // The length is the last two bytes of the item, low byte first, so one expression serves
        // with and without the event word.
        r.samples = s[at + r.size - 2] | (s[at + r.size - 1] << 8);
        played->insert(played->end(), r.samples, 0);
      } else {
        return {};
      }
    } else {
      r.kind = Record::kBlock;
      const bool isLong = h & 0x40;
      r.event = (h & 0x80) != 0;
      r.size = 3 + (r.event ? 2 : 0) + (isLong ? 32 : 8);
      // One stored sample plus two per code byte: 1 + 2 x 32 = 65, or 1 + 2 x 8 = 17.
      r.samples = isLong ? 65 : 17;
      if (at + r.size > s.size()) return {};
      if (r.event) r.eventWord = static_cast<WORD>(s[at + 3] | (s[at + 4] << 8));
      // Step numbers start at 1, as 0 marks the other items, so the table index is one less.
      const int step = md4s_tables::kMd4sSteps[static_cast<size_t>((h & 31) - 1)];
      // Both predictor weights share a byte as nibbles with an offset of 8, which gives the range
      // -8 to 7.
      const int c1 = (s[at + 1] & 15) - 8, c2 = (s[at + 1] >> 4) - 8;
      const int first = ExpandSample(s[at + 2]);
      // A long block starts fresh with both history values set to its first sample. A short one
      // keeps the last sample of the preceding block as the older value, so y2 must be set before
      // y1 is overwritten.
      y2 = isLong ? first : y1;
      y1 = first;
      played->push_back(first);
      const BYTE* codes = s.data() + at + 3 + (r.event ? 2 : 0);
      for (size_t m = 1; m < r.samples; ++m) {
        // The low nibble comes first: sample 1 uses the low half of the first code byte, sample 2
        // its high half.
        const int nibble = (m & 1) ? (codes[(m - 1) / 2] & 15) : (codes[(m - 1) / 2] >> 4);
        // Nibbles normally mean -8 to 7. With header bit 0x20 set, the nibble 0 stands for +8
        // instead of -8, which shifts the reach of the codes upwards.
        const int code = ((h & 0x20) && nibble == 0) ? 8 : nibble - 8;
        // The history is cut to its high byte before weighting, so the rounding has to be repeated
        // exactly to stay in step. A weight of 4 counts as one: 64 x 4 x (y1 >> 8) is y1 without
        // its low byte.
        const int y = 64 * (c1 * (y1 >> 8) + c2 * (y2 >> 8)) + code * step;
        played->push_back(y);
        y2 = y1;
        y1 = y;
      }
    }
    out.push_back(r);
    at += r.size;
  }
  return {};
}

std::vector<Record::Kind> KindsOf(const std::vector<Record>& records) {
  std::vector<Record::Kind> k;
  for (const Record& r : records) k.push_back(r.kind);
  return k;
}

// The scratch folder lives as long as the test, so a file written by Export can be reopened by
// name afterwards.
class Md4sFormats : public ::testing::Test {
 protected:
  mpm_test::Container Export(C_WavData* s, DWORD type, const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_EQ(s->ExportAs(type, path.c_str()), 1);
    return mpm_test::Parse(audio_test::ReadBytes(path));
  }
  audio_test::ScratchDir dir;
};

TEST(Md4sFile, KindBytesAndFrameLengths) {
  C_MD4SFile f;
  // 0x40 and 0xC0 stand in the list twice. In the stream the low five bits tell the two uses
  // apart, a step number for a long block and zero for silence. The variants with an event differ
  // by bit 7.
  const BYTE codes[9] = {0x00, 0x40, 0xC0, 0x20, 0xA0, 0x00, 0x80, 0x40, 0xC0};
  for (int kind = 0; kind <= 8; ++kind) EXPECT_EQ(f.GetKindCode(kind), codes[kind]) << kind;
  // One past the last kind must give 0 and not read beyond the table.
  EXPECT_EQ(f.GetKindCode(9), 0x00);
  EXPECT_EQ(f.GetFrameLength(MPM_KIND_SHORT), 18);
  EXPECT_EQ(f.GetFrameLength(MPM_KIND_SHORT_EVENT), 18);
  EXPECT_EQ(f.GetFrameLength(MPM_KIND_LONG), 66);
  EXPECT_EQ(f.GetFrameLength(MPM_KIND_LONG_EVENT), 66);
  EXPECT_EQ(f.GetFrameLength(MPM_KIND_RAW), 0);
  // The count byte of a record holds the number of samples less one, so 255 stands for the longest
  // run of 256.
  EXPECT_EQ(f.GetMaxRawRun(), 256u);
}

TEST_F(Md4sFormats, CodedBlocksThenACompandedRecordThenTheEndByte) {
  const std::vector<int> v = Loud(100);
  SoundPtr s(mpm_test::MakeSound12(v));
  auto c = Export(s.get(), MD4S_TYPE_ID, "a.m4s");
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, "MD4S");
  EXPECT_EQ(c.codingWidth, 5);
  EXPECT_EQ(c.reconBits, 16);
  EXPECT_EQ(c.preparedBits, 16);
  EXPECT_EQ(c.sampleCount, 100u);
  std::vector<int> played;
  bool ended;
  auto records = Walk(c.stream, &played, &ended);
  ASSERT_TRUE(ended);
  // 99 samples in whole blocks (65 + 17 + 17), the last sample as a record of two.
  EXPECT_EQ(KindsOf(records), (std::vector<Record::Kind>{Record::kBlock, Record::kBlock, Record::kBlock,
                                                         Record::kCompanded, Record::kEnd}));
  // 3 header bytes and 32 code bytes for a long block; the short one below has 3 and 8.
  EXPECT_EQ(records[0].size, 35u);
  EXPECT_EQ(records[1].size, 11u);
  EXPECT_EQ(records[3].samples, 2u);
  // Coded blocks leave no reconstruction; the record gives its samples after the first.
  EXPECT_EQ(c.recon, (std::vector<WORD>{static_cast<WORD>(Prepared(v[99]))}));
  // The prepared samples are kept in full although the stream is lossy; the loop compares them one
  // by one, hence the ASSERT on the size.
  ASSERT_EQ(c.prepared.size(), 100u);
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(static_cast<int16_t>(c.prepared[i]), Prepared(v[i])) << i;
}

TEST_F(Md4sFormats, StreamPlaysBackAndOnlySilenceFillsTheReconstruction) {
  std::vector<int> v = Ints(speech_test::Voiced(2600));
  // The value 2048 is the middle of the 12-bit range and is prepared as 0, so the inserted stretch
  // is true silence. It starts at 1300, which is 20 long blocks of 65.
  v.insert(v.begin() + 1300, 300, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  C_SilenceSegmentList segments;
  segments.Add(new C_SilenceSegment(1300, 1599));
  s->SetSilenceSegments(&segments);
  auto c = Export(s.get(), MD4S_TYPE_ID, "p.m4s");
  ASSERT_TRUE(c.ok);
  std::vector<int> played;
  bool ended;
  auto records = Walk(c.stream, &played, &ended);
  ASSERT_TRUE(ended);
  size_t silences = 0;
  for (const Record& r : records)
    if (r.kind == Record::kSilence) {
      ++silences;
      EXPECT_EQ(r.samples, 300u);
    }
  EXPECT_EQ(silences, 1u);
  // The stream may play a little more than the sound holds, but not less, or the loop below would
  // index past the end.
  ASSERT_GE(played.size(), v.size());
  double sig = 0, err = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double ref = Prepared(v[i]);
    sig += ref * ref;
    err += (ref - played[i]) * (ref - played[i]);
  }
  // 15 dB means that the squared error is below about 1/32 of the signal's power. It is measured
  // over the whole sound, so an item lost or doubled in the walk would shift the rest and fail
  // here.
  EXPECT_GT(10 * std::log10(sig / err), 15.0);
  // Both sound stretches are whole blocks: the reconstruction is the silence, holding the sample before it.
  ASSERT_EQ(c.recon.size(), 300u);
  for (WORD w : c.recon) EXPECT_EQ(static_cast<int16_t>(w), Prepared(v[1299]));
  ASSERT_EQ(c.silences.size(), 1u);
}

TEST_F(Md4sFormats, EventWordsGoOnBlocksRecordsAndSilenceMarkers) {
  std::vector<int> v = Loud(700);
  v.insert(v.begin() + 400, 200, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  C_SilenceSegmentList segments;
  segments.Add(new C_SilenceSegment(400, 599));
  s->SetSilenceSegments(&segments);
  // Two events close together: the stretch between them is too short for a block.
  s->GetEventMgr()->AddEventAtSample(3, 20, "", 1);
  s->GetEventMgr()->AddEventAtSample(4, 40, "", 2);
  s->GetEventMgr()->AddEventAtSample(5, 500, "", 3);  // inside the silence
  auto c = Export(s.get(), MD4S_TYPE_ID, "e.m4s");
  ASSERT_TRUE(c.ok);
  std::vector<int> played;
  bool ended;
  auto records = Walk(c.stream, &played, &ended);
  ASSERT_TRUE(ended);
  std::vector<std::pair<Record::Kind, WORD>> words;
  // Keeps the stream order, so the comparison checks both which item carries an event and that the
  // three come in the order of their positions.
  for (const Record& r : records)
    if (r.event) words.push_back({r.kind, r.eventWord});
  EXPECT_EQ(words, (std::vector<std::pair<Record::Kind, WORD>>{{Record::kCompanded, MpmEventWord(3, 1)},
                                                               {Record::kBlock, MpmEventWord(4, 2)},
                                                               {Record::kSilence, MpmEventWord(5, 3)}}));
  EXPECT_EQ(c.events.size(), 3u);
}

TEST_F(Md4sFormats, ReopensAsAnMpmSoundAndExportsAsMd4sAgain) {
  std::vector<int> v = Ints(speech_test::Voiced(1500));
  SoundPtr s(mpm_test::MakeSound12(v));
  s->GetEventMgr()->AddEventAtSample(2, 700, "", 1);
  C_SilenceSegmentList segments;
  segments.Add(new C_SilenceSegment(1000, 1199));
  s->SetSilenceSegments(&segments);
  const std::string path = dir.File("r.m4s");
  ASSERT_EQ(s->ExportAs(MD4S_TYPE_ID, path.c_str()), 1);
  auto f = format_test::OpenThroughFactory(path);
  ASSERT_TRUE(f);
  // The reopened file reports the common MPM type, not MD4S, so a caller has to name the format
  // again when it exports.
  EXPECT_EQ(f->GetTypeId(), MPM_TYPE_ID);
  C_WavData* d = f->GetData();
  C_WavInfo* info = d->GetWavInfo();
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  ASSERT_EQ(info->GetSampleCount(), v.size());
  const WORD* got = reinterpret_cast<const WORD*>(d->GetData());
  // Reopening gives the prepared samples and not the decoded stream, hence equality without a
  // tolerance.
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(static_cast<int16_t>(got[i]), Prepared(v[i])) << i;
  EXPECT_EQ(d->GetEventMgr()->GetEventList()->GetCount(), 1);
  EXPECT_EQ(d->GetSilenceSegments()->GetCount(), 1);
  const std::string again = dir.File("again.m4s");
  ASSERT_EQ(d->ExportAs(MD4S_TYPE_ID, again.c_str()), 1);
  auto c = mpm_test::Parse(audio_test::ReadBytes(again));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, "MD4S");
  // Exact samples, events and silence lead the coder to the same decisions, so the second file
  // must equal the first byte for byte. A loss anywhere in reading or writing would show here.
  EXPECT_EQ(c.bytes, audio_test::ReadBytes(path));
}

TEST_F(Md4sFormats, AQ4sFileDiffersOnlyInItsMagic) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(2000))));
  s->GetEventMgr()->AddEventAtSample(7, 900, "", 1);
  auto m = Export(s.get(), MD4S_TYPE_ID, "x.m4s");
  auto q = Export(s.get(), QM4S_TYPE_ID, "x.q4s");
  ASSERT_TRUE(m.ok && q.ok);
  EXPECT_EQ(q.magic, "QM4S");
  // Has to stop the test on a mismatch, because the three-iterator std::equal below trusts the
  // second range to be as long as the first.
  ASSERT_EQ(m.bytes.size(), q.bytes.size());
  EXPECT_TRUE(std::equal(m.bytes.begin() + 4, m.bytes.end(), q.bytes.begin() + 4));
  // Each class opens only its own magic.
  C_MD4SFile md4s;
  C_QM4SFile qm4s;
  // The opening by class must be strict, as the files are alike after the magic and nothing else
  // would tell them apart.
  EXPECT_FALSE(md4s.Open(dir.File("x.q4s").c_str(), false, nullptr));
  EXPECT_FALSE(qm4s.Open(dir.File("x.m4s").c_str(), false, nullptr));
  EXPECT_TRUE(qm4s.Open(dir.File("x.q4s").c_str(), false, nullptr));
  auto f = format_test::OpenThroughFactory(dir.File("x.q4s"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), MPM_TYPE_ID);
  EXPECT_EQ(f->GetData()->GetEventMgr()->GetEventList()->GetCount(), 1);
}

// Cut files of both word and byte stream formats are refused or load without reading past their end.
TEST_F(Md4sFormats, TruncatedFilesAreRefused) {
  struct Row {
    DWORD type;
    const char* name;
  };
  std::vector<int> v = Ints(speech_test::Voiced(1200));
  v.insert(v.begin() + 600, 300, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  s->GetEventMgr()->AddEventAtSample(3, 200, "", 1);
  for (const Row& r : {Row{MD4S_TYPE_ID, "t.m4s"}, Row{53, "t.20d"}}) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.File(r.name);
    ASSERT_EQ(s->ExportAs(r.type, path.c_str()), 1);
    const auto bytes = audio_test::ReadBytes(path);
    // The cuts run from an empty file through the first hundred bytes to the middle and the last
    // bytes, so the header, the stream and the trailing blocks are each hit in turn.
    for (size_t keep : {size_t{0}, size_t{30}, size_t{62}, size_t{100}, bytes.size() / 2, bytes.size() - 20,
                        bytes.size() - 1}) {
      const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
      ASSERT_TRUE(audio_test::WriteBytes(dir.File("cut"), cut));
      auto f = format_test::OpenThroughFactory(dir.File("cut"));
      if (f) {
        // Whatever opened it holds no more samples than the file has room for.
        EXPECT_LE(f->GetData()->GetDataSize(), keep) << keep;
      }
    }
  }
}

// A writer whose codec reaches its call limit on anything longer than a few blocks.
class C_LimitedCodec : public C_MD4SEncDec {
 public:
  // Four calls are too few for the 3000 voiced samples of the test, so the codec gives up partway
  // through.
  C_LimitedCodec() { m_callLimit = 4; }
};
class C_LimitedMd4sFile : public C_MD4SFile {
 public:
  // The writer gets its codec from this method, so overriding it is enough to put the limited one
  // into an otherwise ordinary save.
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override { return std::make_unique<C_LimitedCodec>(); }
};

// The writer is driven directly, because ExportAs would create the regular class with its
// unlimited codec. A failed save must return false and leave no half-written file behind.
TEST_F(Md4sFormats, ACodecThatCannotCodeThePieceFailsTheSave) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(3000))));
  const std::string path = dir.File("l.m4s");
  C_LimitedMd4sFile file;
  file.AttachData(s.get());
  EXPECT_FALSE(file.Save(path.c_str()));
  file.DetachData();
  EXPECT_FALSE(pfs::FileExists(path));
}

}  // namespace
