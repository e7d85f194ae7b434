// Tests of the Enhanced ADPCM container formats (EAM, AD4, SAM) and PAM: records, reconstruction, events,
// silence, reopening through the factory, and the AD4 stream decoded as an RBF resource.
#include "audio/formats/eam_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/codecs/enhanced_adpcm_codec.h"
#include "audio/codecs/rbf_decoder.h"
#include "audio/formats/e2a_file.h"
#include "audio/formats/pam_file.h"
#include "audio/formats/sam_file.h"
#include "audio/tests/codecs/speech_signal.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "audio/tests/codecs/adpcm_inside.h"

namespace {

using format_test::SoundPtr;

std::vector<int> Ints(const std::vector<WORD>& w) { return std::vector<int>(w.begin(), w.end()); }

// Voiced sound, then silence, then voiced sound again (12-bit).
std::vector<int> WithSilence(int before, int silent, int after) {
  // The voiced part is made in one piece and then cut open, so the signal after the gap goes on
  // where it stopped. The total length is before + silent + after.
  std::vector<int> v = Ints(speech_test::Voiced(before + after));
  v.insert(v.begin() + before, silent, 2048);
  return v;
}

SoundPtr Sound12(const std::vector<int>& v) { return SoundPtr(mpm_test::MakeSound12(v)); }

mpm_test::Container Export(C_WavData* sound, DWORD type, const std::string& path) {
  // A failed export is reported but does not stop the helper. The callers therefore check ok on
  // the parsed container before they use its fields.
  EXPECT_EQ(sound->ExportAs(type, path.c_str()), 1) << type;
  return mpm_test::Parse(audio_test::ReadBytes(path));
}

// One record of an EAM-family stream.
struct Record {
  // The low two bits of the first byte: 0 is a silent run, 1 a short block, 2 an event marker and
  // 3 a group of full blocks.
  int kind;
  size_t offset;
  size_t size;
  DWORD samples;
};

// Walks the stream by the record sizes of the format (sam: 1028-byte blocks; bytesPerBlock 33 or 34).
std::vector<Record> Walk(const std::vector<BYTE>& s, int blockHeader, bool sam, bool* ended) {
  std::vector<Record> out;
  size_t at = 0;
  *ended = false;
  while (at + 1 < s.size()) {
    // Two zero bytes end the stream only when they are the last two. Anywhere else they would read
    // as a silent run of no samples.
    if (s[at] == 0 && s[at + 1] == 0 && at + 2 == s.size()) {
      *ended = true;
      return out;
    }
    Record r{s[at] & 3, at, 0, 0};
    const BYTE b0 = s[at], b1 = s[at + 1];
    switch (r.kind) {
      case 0:
        r.size = 2;
        // The run has twelve bits, six in each byte above the two lowest. A run of 1810 is 28 * 64
        // + 18, so the bytes are 18 << 2 = 0x48 and 28 << 2 = 0x70.
        r.samples = (b0 >> 2) | ((b1 >> 2) << 6);
        break;
      case 2:
        r.size = sam ? 5 : 4;
        // A marker carries a sample of its own, so it counts as one in the total length.
        r.samples = 1;
        break;
      case 3: {
        if (sam) {
          r.size = 1028;
          r.samples = 1024;
        } else {
          // With a one-byte block header the block count sits in the second byte, otherwise in the
          // top six bits of the first. It is stored less one, so a record has 1 to 64 blocks.
          const DWORD n = blockHeader == 1 ? (b1 & 0x3F) + 1u : (b0 >> 2) + 1u;
          r.size = 3 + n * (32 + blockHeader);
          // The first sample stands in the record head and each block adds 64 codes. Two blocks
          // with one-byte headers take 3 + 2 * 33 = 69 bytes and give 129 samples.
          r.samples = 1 + 64 * n;
        }
        break;
      }
      default: {
        if (sam) {
          const DWORD f = ((b1 & 3) << 8 | s[at + 2]) + 1u;
          r.size = f + 5;
          r.samples = f;
        } else {
          const DWORD m = blockHeader == 1 ? (b1 & 0x3F) : (b0 >> 2);
          // Half a byte is rounded up for an odd number of codes. With a one-byte header, five
          // codes take 3 + 1 + 3 = 7 bytes and give six samples.
          r.size = 3 + blockHeader + (m + 1) / 2;
          r.samples = 1 + m;
        }
      }
    }
    // A record that would run past the end makes the whole walk fail: the list comes back empty
    // and ended stays false.
    if (at + r.size > s.size()) return {};
    out.push_back(r);
    at += r.size;
  }
  return {};
}

DWORD Described(const std::vector<Record>& records) {
  DWORD n = 0;
  for (const Record& r : records) n += r.samples;
  return n;
}

// Plays an EAM stream as the chip does: first samples as given, codes through the per-frame limit and table.
std::vector<WORD> PlayEam(const std::vector<BYTE>& s, const std::vector<Record>& records) {
  // Only the step table of this codec is used. The decoding itself is written out below, so it
  // checks the writer independently.
  C_ADPCMEncDec steps(12, 64);
  std::vector<WORD> out;
  // Silent runs repeat this level. It is the last sample played, or 2047 when the stream starts
  // with silence.
  WORD held = 2047;
  for (const Record& r : records) {
    const BYTE* p = s.data() + r.offset;
    if (r.kind == 0) {
      out.insert(out.end(), r.samples, held);
      continue;
    }
    if (r.kind == 2) {
      held = static_cast<WORD>((p[2] | (p[3] << 8)) >> 4);
      if ((p[2] | (p[3] << 8)) == 0x8000) held = 2048;
      out.push_back(held);
      continue;
    }
    int index = p[0] >> 2;
    // The head stores only the top ten of the twelve bits: eight in p[2] and two in p[1]. The
    // first sample is therefore a multiple of 4; a head of 0x7F and 0xC0 gives 2044.
    int value = ((p[2] << 4) | ((p[1] & 0xC0) >> 4));
    out.push_back(static_cast<WORD>(value));
    auto play = [&](const BYTE* header, const BYTE* codes, int n) {
      // The upper six bits of the header cap the step index for this block, and the lower two
      // choose the row of the adjustment table.
      const int limit = header[0] >> 2;
      const int16_t* adj = kEnhancedIndexAdjust[header[0] & 3];
      for (int k = 0; k < n; ++k) {
        // The high half of a byte is played before the low half.
        const int c = (k & 1) ? (codes[k / 2] & 15) : (codes[k / 2] >> 4);
        const int step = AdpcmInside::Step(steps, index);
        // Each part is shifted separately so that the rounding matches integer hardware
        // arithmetic. With a step of 16, code 5 gives 2 + 16 + 4 = 22, and bit 8 makes it
        // negative.
        int d = (step >> 3) + ((c & 4) ? step : 0) + ((c & 2) ? step >> 1 : 0) + ((c & 1) ? step >> 2 : 0);
        if (c & 8) d = -d;
        // The index moves only after its step has been used, so a code affects the step of the
        // next one. The table range is applied first and the block's cap after it.
        index = std::min(std::clamp(index + adj[c & 7], 0, 63), limit);
        value = std::clamp(value - 2048 + d, -2048, 2047) + 2048;
        out.push_back(static_cast<WORD>(value));
      }
    };
    if (r.kind == 3) {
      const int blocks = (p[1] & 0x3F) + 1;
      // The step index and the sample value run on from block to block. Only the cap and the table
      // row are read anew from each header.
      for (int b = 0; b < blocks; ++b) play(p + 3 + 33 * b, p + 4 + 33 * b, 64);
    } else {
      play(p + 3, p + 4, p[1] & 0x3F);
    }
    // A silent run after this record continues at its last decoded sample.
    held = out.back();
  }
  return out;
}

// Plays an AD4 stream as the chip does (the E2A coding), the step index of a block taken from its head.
std::vector<WORD> PlayE2a(const std::vector<BYTE>& s, const std::vector<Record>& records) {
  C_ADPCMEncDec steps(16, 64);
  std::vector<WORD> out;
  // The prediction needs the last two outputs. They are kept as unsigned 16-bit values whose
  // middle is 0x8000.
  int last = 0x8000, before = 0x8000;
  auto put = [&](int v) {
    before = last;
    last = v;
    out.push_back(static_cast<WORD>(v));
  };
  for (const Record& r : records) {
    const BYTE* p = s.data() + r.offset;
    if (r.kind == 0) {
      out.insert(out.end(), r.samples, 0x8000);
      // Silence here goes to the middle level and clears the history, unlike the EAM player, which
      // holds its last sample.
      last = before = 0x8000;
      continue;
    }
    if (r.kind == 2) {
      // The marker's sample goes through put as well, so the next prediction takes it into
      // account.
      put(p[2] | (p[3] << 8));
      continue;
    }
    int index = p[1] & 0x3F;
    // The head gives ten bits of the first sample: the high byte and the two bits below it. The
    // step index shares p[1] in the lower six bits.
    put((p[2] << 8) | (p[1] & 0xC0));
    auto play = [&](const BYTE* header, const BYTE* codes, int n) {
      const int limit = header[0] >> 2;
      const int16_t* adj = kEnhancedIndexAdjust[header[0] & 3];
      // The second header byte holds two 3-bit selectors for the predictor. This extra byte makes
      // a block 34 bytes long instead of 33.
      const int i1 = header[1] & 7, i2 = (header[1] >> 3) & 7;
      for (int k = 0; k < n; ++k) {
        const int c = (k & 1) ? (codes[k / 2] & 15) : (codes[k / 2] >> 4);
        // The predictor works on values around zero, so the middle is taken off here and added
        // again when the sample is stored.
        const int pred = C_EnhancedADPCM2Codec::Predict(i1, i2, last - 0x8000, before - 0x8000);
        const int step = AdpcmInside::Step(steps, index);
        int d = (step >> 3) + ((c & 4) ? step : 0) + ((c & 2) ? step >> 1 : 0) + ((c & 1) ? step >> 2 : 0);
        if (c & 8) d = -d;
        index = std::min(std::clamp(index + adj[c & 7], 0, 63), limit);
        put(std::clamp(pred + d, -32768, 32767) + 0x8000);
      }
    };
    if (r.kind == 3) {
      const int blocks = (p[0] >> 2) + 1;
      for (int b = 0; b < blocks; ++b) play(p + 3 + 34 * b, p + 5 + 34 * b, 64);
    } else {
      play(p + 3, p + 5, p[0] >> 2);
    }
  }
  return out;
}

class SpeechFormats : public ::testing::Test {
 protected:
  // Each test gets its own fixture object and so its own folder, which lets tests reuse short file
  // names.
  audio_test::ScratchDir dir;
};

TEST_F(SpeechFormats, EamWithoutEventsOrSilenceIsOneTerminatedSegment) {
  const auto v = Ints(speech_test::Voiced(5000));
  SoundPtr s = Sound12(v);
  auto c = Export(s.get(), EAM_TYPE_ID, dir.File("a.eam"));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, "KEAM");
  EXPECT_EQ(c.variant, 3);
  EXPECT_EQ(c.codingWidth, 5);
  EXPECT_EQ(c.reconBits, 12);
  EXPECT_EQ(c.sampleCount, 5000u);
  EXPECT_TRUE(c.silences.empty());
  bool ended;
  auto records = Walk(c.stream, 1, false, &ended);
  ASSERT_TRUE(ended);
  EXPECT_EQ(records.front().kind, 3);
  // One record can describe at most 1 + 64 * 64 = 4097 samples, so the 5000 samples need more than
  // one. The sum shows that none is lost or repeated where records meet.
  EXPECT_EQ(Described(records), 5000u);
  ASSERT_EQ(c.recon.size(), 5000u);
  // The records replay to the stored reconstruction.
  EXPECT_EQ(PlayEam(c.stream, records), c.recon);
  EXPECT_GT(speech_test::SnrDb(speech_test::Voiced(5000), c.recon.data(), 5000), 12.0);
  EXPECT_EQ(c.prepared, std::vector<WORD>(v.begin(), v.end()));
}

TEST_F(SpeechFormats, LongSilenceIsWrittenInRunsOf4095) {
  SoundPtr s = Sound12(WithSilence(700, 10000, 700));
  auto c = Export(s.get(), EAM_TYPE_ID, dir.File("b.eam"));
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.silences.size(), 1u);
  bool ended;
  auto records = Walk(c.stream, 1, false, &ended);
  ASSERT_TRUE(ended);
  std::vector<DWORD> runs;
  for (const Record& r : records)
    if (r.kind == 0) {
      runs.push_back(r.samples);
      if (r.samples == 4095) {
        EXPECT_EQ(c.stream[r.offset], 0xFC);
        EXPECT_EQ(c.stream[r.offset + 1], 0xFC);
      }
    }
  // Both ends of a silence are inclusive, hence the + 1. The detected stretch may be a little
  // longer than the 10000 samples put in, so the last run is worked out from it: silent - 2 *
  // 4095.
  const DWORD silent = c.silences[0].second - c.silences[0].first + 1;
  ASSERT_GE(silent, 10000u);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], 4095u);
  EXPECT_EQ(runs[1], 4095u);
  EXPECT_EQ(runs[2], silent - 8190);
  EXPECT_EQ(Described(records), 11400u);
  EXPECT_EQ(c.recon.size(), 11400u);
  EXPECT_EQ(PlayEam(c.stream, records), c.recon);
  // The sound keeps its own (empty) silence list.
  EXPECT_EQ(s->GetSilenceSegments()->GetCount(), 0);
}

TEST_F(SpeechFormats, EventInsideSilenceSplitsItAroundAMarker) {
  SoundPtr s = Sound12(WithSilence(600, 1000, 600));
  // The silence covers samples 600 to 1599, so the event at 1000 falls inside it and must cut the
  // run in two.
  s->GetEventMgr()->AddEventAtSample(7, 1000, "", 3);
  auto c = Export(s.get(), EAM_TYPE_ID, dir.File("c.eam"));
  ASSERT_TRUE(c.ok);
  bool ended;
  auto records = Walk(c.stream, 1, false, &ended);
  ASSERT_TRUE(ended);
  auto marker = std::find_if(records.begin(), records.end(), [](const Record& r) { return r.kind == 2; });
  ASSERT_NE(marker, records.end());
  const BYTE* m = c.stream.data() + marker->offset;
  // The sub index 3 sits above the kind bits and the main index 7 fills the second byte. The next
  // two bytes hold the sample in 16 bits, here the middle level 2048 << 4 = 0x8000.
  EXPECT_EQ(m[0], (3 << 2) | 2);
  EXPECT_EQ(m[1], 7);
  EXPECT_EQ(m[2], 0x00);
  EXPECT_EQ(m[3], 0x80);
  // There must be a record in front of the marker before the next line looks at it.
  ASSERT_NE(marker, records.begin());
  EXPECT_EQ((marker - 1)->kind, 0);
  EXPECT_EQ((marker + 1)->kind, 0);
  EXPECT_EQ(Described(records), 2200u);
  EXPECT_EQ(c.recon[1000], 2048);
  EXPECT_EQ(c.recon[1500], 2048);
  ASSERT_EQ(c.events.size(), 1u);
  EXPECT_EQ(c.events[0].position, 1000u);
}

TEST_F(SpeechFormats, EventAtTheLastSampleOfASegmentEndsItWithAMarker) {
  const auto v = Ints(speech_test::Voiced(300));
  SoundPtr s = Sound12(v);
  s->GetEventMgr()->AddEventAtSample(2, 299, "", 1);
  auto c = Export(s.get(), EAM_TYPE_ID, dir.File("d.eam"));
  ASSERT_TRUE(c.ok);
  bool ended;
  auto records = Walk(c.stream, 1, false, &ended);
  ASSERT_TRUE(ended);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records.back().kind, 2);
  const BYTE* m = c.stream.data() + records.back().offset;
  EXPECT_EQ(m[2] | (m[3] << 8), v[299] << 4);  // the marker carries the sample scaled to 16 bits
  EXPECT_EQ(Described(records), 300u);
  // The marker keeps the sample uncoded, so here the reconstruction equals the input exactly and
  // not just closely.
  EXPECT_EQ(c.recon[299], v[299]);
}

TEST_F(SpeechFormats, EveryFormatReopensThroughTheFactoryWithItsEvents) {
  struct Row {
    DWORD type;
    const char* magic;
    const char* file;
  };
  for (const Row& row : {Row{EAM_TYPE_ID, "KEAM", "r.eam"}, Row{E2A_TYPE_ID, "KE2A", "r.ad4"},
                         Row{SAM_TYPE_ID, "KSAM", "r.sam"}, Row{PAM_TYPE_ID, "KPAM", "r.pam"}}) {
    SCOPED_TRACE(row.magic);
    SoundPtr s = Sound12(WithSilence(900, 400, 1200));
    s->GetEventMgr()->AddEventAtSample(5, 100, "", 2);
    // The silence covers 900 to 1299, so both events lie in voiced parts, one on each side of it.
    s->GetEventMgr()->AddEventAtSample(200, 1400, "", 9);
    const std::string path = dir.File(row.file);
    auto c = Export(s.get(), row.type, path);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.magic, row.magic);
    auto f = format_test::OpenThroughFactory(path);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTypeId(), row.type);
    EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_ADPCM);
    C_WavData* d = f->GetData();
    ASSERT_TRUE(d);
    auto* events = d->GetEventMgr()->GetEventList();
    ASSERT_EQ(events->GetCount(), 2);
    EXPECT_EQ(events->Elements()[0]->GetPosition(), 100u);
    EXPECT_EQ(events->Elements()[0]->GetMainIndex(), 5);
    EXPECT_EQ(events->Elements()[1]->GetSubIndex(), 9);
    EXPECT_EQ(d->GetSilenceSegments()->GetCount(), 1);
    // SAM comes back with two channels although the source is mono. The sample count below counts
    // frames, so it is 2500 for all four formats.
    const WORD channels = row.type == SAM_TYPE_ID ? 2 : 1;
    EXPECT_EQ(d->GetWavInfo()->GetChannels(), channels);
    EXPECT_EQ(d->GetWavInfo()->GetSampleCount(), 2500u);
    // Loading with 0 gives the reconstruction.
    C_WavFile* w = dynamic_cast<C_WavFile*>(f.get());
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->Load(0));
    // d still points to the same sound, which Load(0) has filled again. For SAM the reconstruction
    // holds both channels, so 2500 frames are 5000 words or 10000 bytes.
    EXPECT_EQ(d->GetDataSize(), 2 * c.recon.size());
  }
}

TEST_F(SpeechFormats, TruncatedContainerIsRefused) {
  SoundPtr s = Sound12(Ints(speech_test::Voiced(1000)));
  const std::string path = dir.File("t.eam");
  ASSERT_TRUE(Export(s.get(), EAM_TYPE_ID, path).ok);
  auto bytes = audio_test::ReadBytes(path);
  // The cuts fall at 10 and 70 bytes, in the middle, and 31 bytes before the end, so both early
  // and late parts of the container go missing.
  for (size_t keep : {size_t{10}, size_t{70}, bytes.size() / 2, bytes.size() - 31}) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + keep);
    audio_test::WriteBytes(dir.File("cut.eam"), cut);
    C_EamFile f;
    // Open may still succeed on a cut file, so the rule is that loading the samples must fail in
    // that case.
    if (f.Open(dir.File("cut.eam").c_str(), true, nullptr)) {
      EXPECT_FALSE(f.Load(1)) << keep;
    }
  }
}

// The AD4 frame stream wrapped as an RBF resource decodes to the writer's reconstruction.
TEST_F(SpeechFormats, Ad4StreamDecodesAsRbfToTheReconstruction) {
  struct Row {
    const char* name;
    std::vector<int> samples;
    std::vector<std::pair<DWORD, int>> events;
  };
  std::vector<Row> rows = {{"plain", Ints(speech_test::Voiced(9000)), {}},
                           {"events_and_silence", WithSilence(3000, 2000, 4100), {{500, 3}, {3600, 4}, {8000, 12}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SoundPtr s = Sound12(row.samples);
    // Each pair is a position and a main index, while AddEventAtSample takes the index first.
    for (auto [pos, a] : row.events) s->GetEventMgr()->AddEventAtSample(a, pos, "", 1);
    auto c = Export(s.get(), E2A_TYPE_ID, dir.File("x.ad4"));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.reconBits, 16);
    bool ended;
    // AD4 has two header bytes in each block, hence 2 here where the EAM tests pass 1.
    auto records = Walk(c.stream, 2, false, &ended);
    ASSERT_TRUE(ended);
    EXPECT_EQ(Described(records), row.samples.size());
    EXPECT_EQ(PlayE2a(c.stream, records), c.recon);
    // Magic and rate 8000, then the frame stream.
    std::vector<BYTE> rbf(6 + c.stream.size());
    // The last two bytes are the rate with its low byte first: 0x1F40 = 8000.
    const BYTE head[6] = {'K', 'E', '2', 'A', 0x40, 0x1F};
    std::copy(head, head + 6, rbf.begin());
    std::copy(c.stream.begin(), c.stream.end(), rbf.begin() + 6);
    const std::string path = dir.File("x.rbf");
    ASSERT_TRUE(audio_test::WriteBytes(path, rbf));
    C_WavData decoded;
    ASSERT_TRUE(C_RBFDecoder::LoadFile(path.c_str(), &decoded));
    ASSERT_EQ(decoded.GetDataSize(), 2 * c.recon.size());
    const WORD* got = reinterpret_cast<const WORD*>(decoded.GetData());
    // The chip's decoder gives exactly the writer's reconstruction.
    for (size_t i = 0; i < c.recon.size(); ++i) ASSERT_EQ(got[i], c.recon[i]) << i;
    EXPECT_EQ(decoded.GetEventMgr()->GetEventList()->GetCount(), static_cast<int>(row.events.size()));
  }
}

TEST_F(SpeechFormats, SamBlocksHold1024Frames) {
  std::vector<int> stereo;
  // The channels get different signals, so swapped or mixed channels would show up in the checks
  // below.
  const auto l = speech_test::Voiced(2500), r = speech_test::Voiced(2500, 12, 8000, 180);
  for (size_t i = 0; i < 2500; ++i) {
    stereo.push_back(l[i]);
    stereo.push_back(r[i]);
  }
  SoundPtr s(format_test::MakeSound(8000, 2, 12, 16, FALSE, format_test::Words(stereo)));
  auto c = Export(s.get(), SAM_TYPE_ID, dir.File("s.sam"));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.channels, 2);
  EXPECT_EQ(c.sampleCount, 2500u);
  bool ended;
  auto records = Walk(c.stream, 1, true, &ended);
  ASSERT_TRUE(ended);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].size, 1028u);
  EXPECT_EQ(records[1].size, 1028u);
  // The 2500 frames split into 1024 + 1024 + 452. A short SAM record takes five bytes more than
  // its frames, so the last one has 457.
  EXPECT_EQ(records[2].size, 457u);
  EXPECT_EQ(records[2].samples, 452u);
  // Every prepared stereo word is kept, and the reconstruction holds both channels.
  EXPECT_EQ(c.prepared.size(), 5000u);
  ASSERT_EQ(c.recon.size(), 5000u);
  // Block heads carry the first frame of each block.
  const BYTE* b = c.stream.data() + records[1].offset;
  // Each channel's first sample is kept in all twelve bits. Its upper eight have a byte of their
  // own, and the lower four share b[2], left in the high half and right in the low half. Record 1
  // starts at frame 1024, so the words are 2048 and 2049.
  EXPECT_EQ((b[3] << 4) | (b[2] >> 4), c.recon[2 * 1024]);
  EXPECT_EQ((b[4] << 4) | (b[2] & 15), c.recon[2 * 1024 + 1]);
  std::vector<WORD> left;
  for (size_t i = 0; i < 2500; ++i) left.push_back(c.recon[2 * i]);
  EXPECT_GT(speech_test::SnrDb(l, left.data(), 2500), 10.0);
}

TEST_F(SpeechFormats, MonoSoundGoesToBothSamChannels) {
  SoundPtr s = Sound12(Ints(speech_test::Voiced(800)));
  auto c = Export(s.get(), SAM_TYPE_ID, dir.File("m.sam"));
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.recon.size(), 1600u);
  // Both channels must match after decoding too, so the coder has to treat the two copies alike.
  for (size_t i = 0; i < 800; ++i) ASSERT_EQ(c.recon[2 * i], c.recon[2 * i + 1]);
}

// PAM stream records: block records (bit 2) and region records (bit 1), one end byte.
struct PamRecord {
  bool region;
  bool event;
  bool silent;
  size_t offset;
  DWORD samples;
};

std::vector<PamRecord> WalkPam(const std::vector<BYTE>& s, bool* ended) {
  std::vector<PamRecord> out;
  size_t at = 0;
  *ended = false;
  while (at < s.size()) {
    const BYTE b0 = s[at];
    // A single zero byte ends this stream, not two as in the EAM family. Bytes left after it make
    // ended false.
    if (b0 == 0) {
      *ended = at + 1 == s.size();
      return out;
    }
    PamRecord r{(b0 & 2) != 0, (b0 & 1) != 0, false, at, 0};
    size_t p = at;
    if (r.region) {
      // A region whose upper six bits are all set is silent. It has a shorter head and no codes.
      r.silent = (b0 >> 2) == 63;
      p += r.silent ? 4 : 5;
    } else {
      p += 3;
    }
    if (r.event) p += 2;
    if (p >= s.size()) return {};
    // The length is stored less one, so a single byte covers 1 to 256 samples. It comes after the
    // two event bytes when these are present.
    r.samples = s[p] + 1u;
    p += 1;
    // The first sample is in the head, so n samples need n - 1 codes, packed two to a byte. 256
    // samples have 255 codes in 128 bytes, and 88 samples have 87 codes in 44.
    if (!r.silent) p += r.samples / 2;
    out.push_back(r);
    at = p;
  }
  return {};
}

TEST_F(SpeechFormats, PamWithoutPeriodsIsCutInto256SampleBlocks) {
  std::vector<int> noise = Ints(speech_test::Noise(600));
  SoundPtr s = Sound12(noise);
  auto c = Export(s.get(), PAM_TYPE_ID, dir.File("n.pam"));
  ASSERT_TRUE(c.ok);
  bool ended;
  auto records = WalkPam(c.stream, &ended);
  ASSERT_TRUE(ended);
  // 600 samples make 256 + 256 + 88. Noise has no repeating period, so no record may be a region.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].samples, 256u);
  EXPECT_EQ(records[1].samples, 256u);
  EXPECT_EQ(records[2].samples, 88u);
  for (const auto& r : records) EXPECT_FALSE(r.region);
  EXPECT_EQ(c.recon.size(), 600u);
  // Block heads: first decoded sample and the step index at it.
  const BYTE* b = c.stream.data() + records[1].offset;
  // The head holds the full 12-bit sample. The second block starts at sample 256, so its head must
  // equal the reconstruction at that place.
  EXPECT_EQ((b[1] << 4) | (b[0] >> 4), c.recon[256]);
}

TEST_F(SpeechFormats, PamMarksVoicedPeriodsAsRegionsWithDecisions) {
  SoundPtr s = Sound12(WithSilence(3000, 800, 3000));
  s->GetEventMgr()->AddEventAtSample(9, 1234, "", 2);
  auto c = Export(s.get(), PAM_TYPE_ID, dir.File("v.pam"));
  ASSERT_TRUE(c.ok);
  bool ended;
  auto records = WalkPam(c.stream, &ended);
  ASSERT_TRUE(ended);
  DWORD total = 0, regions = 0, silentRegions = 0, withEvent = 0;
  DWORD eventAt = 0;
  for (const auto& r : records) {
    if (r.event) {
      ++withEvent;
      eventAt = total;
      // The event bytes start after a head of 4, 5 or 3 bytes, as in WalkPam. The sub index comes
      // first and the main index second.
      const BYTE* p = c.stream.data() + r.offset + (r.region ? (r.silent ? 4 : 5) : 3);
      EXPECT_EQ(p[0], 2);
      EXPECT_EQ(p[1], 9);
      EXPECT_LE(total, 1234u);
      // The event has no position of its own in the record, so the test checks that sample 1234
      // lies inside the samples the record covers.
      EXPECT_GT(total + r.samples, 1234u);
    }
    regions += r.region;
    silentRegions += r.silent;
    total += r.samples;
  }
  (void)eventAt;
  EXPECT_EQ(total, 6800u);
  EXPECT_EQ(withEvent, 1u);
  EXPECT_GT(regions, 20u);
  EXPECT_GT(silentRegions, 0u);  // the muted silence segment gives silent regions
  // Decoded samples inside silence are the mid level.
  ASSERT_EQ(c.recon.size(), 6800u);
  ASSERT_EQ(c.silences.size(), 1u);
  // The end is inclusive. A silent record has no codes, so each sample in this range must be
  // exactly the middle level.
  for (DWORD i = c.silences[0].first; i <= c.silences[0].second; ++i) ASSERT_EQ(c.recon[i], 2048) << i;
}

TEST_F(SpeechFormats, SaveWithoutSoundFails) {
  C_EamFile f;
  EXPECT_FALSE(f.Save(dir.File("none.eam").c_str()));
  SoundPtr empty(new C_WavData());
  // The format is valid but there are no samples, so it is the missing sound data that must make
  // the export fail.
  empty->SetFormat(8000, 0, 1, 12, 16, FALSE);
  EXPECT_EQ(empty->ExportAs(EAM_TYPE_ID, dir.File("e.eam").c_str()), 0);
  // A failed export must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("e.eam")));
}

}  // namespace
