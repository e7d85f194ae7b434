// Tests of the K720 and Q720H word-stream formats: event code words, silence words, the Q20P event rule,
// the unexpected-method warning, reopening and reloading, and the 20M stream decoded as an RBF resource.
#include "audio/formats/k720_mpm_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/codecs/rbf_decoder.h"
#include "audio/tests/codecs/speech_signal.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

using format_test::SoundPtr;

// Joins the bytes low byte first, so 0x00, 0x01 becomes 0x0100. The condition i + 1 < size leaves
// out an odd last byte and keeps an empty vector from being read.
std::vector<WORD> Words(const std::vector<BYTE>& bytes) {
  std::vector<WORD> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(static_cast<WORD>(bytes[i] | (bytes[i + 1] << 8)));
  return w;
}

// The unsigned words widen without a sign, so samples stay centred on 2048 and can be mixed with
// the 2048 runs that the tests insert as silence.
std::vector<int> Ints(const std::vector<WORD>& w) { return std::vector<int>(w.begin(), w.end()); }

TEST(K720EventCodes, PairTableAndRanges) {
  struct Row {
    int a;
    bool q;
    bool ok;
    WORD code;
  };
  // The K720 rows show the high range counting down from 253 through the same pair table, with
  // 0x200 added: 253 - 218 = 35, whose code is 0x70, so 218 gives 0x270, and 253 gives 0x200 from
  // entry 0. 254 and 255 have codes of their own, and for 255 the two chips differ. In a refused
  // row the code column is only a filler and is not compared.
  for (const Row& r : {Row{0, false, true, 0x00}, Row{1, false, true, 0x01}, Row{2, false, true, 0x10},
                       Row{11, false, true, 0x13}, Row{35, false, true, 0x70}, Row{40, false, false, 0},
                       Row{40, true, false, 0}, Row{217, false, false, 0}, Row{218, false, true, 0x270},
                       Row{253, false, true, 0x200}, Row{254, false, true, 0x300}, Row{254, true, true, 0x300},
                       Row{255, false, true, 0x100}, Row{255, true, true, 0x000}, Row{5, true, true, 0x120}}) {
    // No row expects 0xFFFF, so an accepted index whose code was never written fails the
    // comparison below.
    WORD code = 0xFFFF;
    EXPECT_EQ(K720EventCode(r.a, r.q, &code), r.ok) << r.a;
    if (r.ok) {
      EXPECT_EQ(code, r.code) << r.a << (r.q ? " Q720H" : " K720");
    }
  }
}

TEST(K720Silence, RawSilenceWordsBeforeAnySound) {
  struct Row {
    const char* name;
    C_K720MpmFile* file;
    DWORD count;
    std::vector<WORD> words;
  };
  // One file object for each row, so that no case starts with words another case has already
  // written through the same object.
  C_K720PcmFile p1, p5;
  C_Q720HPcmFile q1, q5;
  C_K720PcrFile r5;
  // The counts add up to the samples asked for, but the two chips count repeats differently. In
  // 20P_5 the word 3 stands for four more samples, 1 + (3 + 1) = 5; in Q20P_5 the word 4 stands
  // for four, 1 + 4 = 5. A single sample takes two words in 20P and one in Q20P.
  std::vector<Row> rows = {{"20P_1", &p1, 1, {0x0100, 0x0100}},
                           {"20P_5", &p5, 5, {0x0100, 0x0201, 3, 0x0100}},
                           {"Q20P_1", &q1, 1, {0x0100}},
                           {"Q20P_5", &q5, 5, {0x0100, 0x0237, 4, 0x0100}},
                           {"20R_5", &r5, 5, {0x0100, 0x0201, 3, 0x0201, 0x0100}}};
  for (Row& r : rows) {
    C_MpmStream s;
    ASSERT_TRUE(r.file->WriteSilence(1, r.count, nullptr, &s, 0)) << r.name;
    EXPECT_EQ(Words(s.Data()), r.words) << r.name;
  }
}

TEST(K720Silence, TwentyMSilenceRepeatsZeroPairs) {
  C_K720MpmFile f;
  C_MpmStream s;
  // Here a repeat covers pairs, not samples: the count 3 means four pairs, so 2 + 4 * 2 = 10
  // samples.
  ASSERT_TRUE(f.WriteSilence(1, 10, nullptr, &s, 0));
  // Mode of row 0 and a zero pair first, then 8 samples as a repeated zero pair.
  EXPECT_EQ(Words(s.Data()), (std::vector<WORD>{0x0212, 0x0000, 0x0201, 3, 0x0000}));
}

class K720Formats : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so file names may recur between tests without one
  // test reading another's output.
  audio_test::ScratchDir dir;
};

TEST_F(K720Formats, Q20pWritesOnlyTheSecondTableEvent) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(3000))));
  s->GetEventMgr()->AddEventAtSample(3, 500, "", 1);
  s->GetEventMgr()->AddEventAtSample(4, 2000, "", 2);
  ASSERT_EQ(s->ExportAs(Q20P_TYPE_ID, dir.File("a.q20p").c_str()), 1);
  auto c = mpm_test::Parse(audio_test::ReadBytes(dir.File("a.q20p")));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.magic, "Q20P");
  EXPECT_EQ(c.codingWidth, 9);
  EXPECT_EQ(c.variant, 5);
  auto w = Words(c.stream);
  std::vector<size_t> at;
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] == Q720H_TABLE_EVENT) at.push_back(i);
  // Must stop the test on failure, because at[0] is indexed right after. The event at sample 500
  // leaves no table words in the stream.
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(w[at[0] + 1], 0x302);
  WORD code;
  K720EventCode(4, true, &code);
  EXPECT_EQ(w[at[0] + 2], code);
  EXPECT_EQ(w.back(), Q720H_END);
  // Both events stay in the event block.
  EXPECT_EQ(c.events.size(), 2u);
  // The raw words decode to the reconstruction: 9 bits of each 12-bit sample.
  ASSERT_GE(c.recon.size(), 3000u);
  // Dropping the low 3 of 12 bits leaves the 9 of codingWidth; a sample of 2053 would come back as
  // 256 * 8 = 2048.
  EXPECT_EQ(c.recon[100], (Ints(speech_test::Voiced(3000))[100] >> 3) << 3);
}

TEST_F(K720Formats, RefusedEventCodeFailsTheSave) {
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(1000))));
  // Main index 140 lies between 40 and 217, which the K720 rows above refuse. The export as a
  // whole then returns 0, instead of succeeding with the event left out.
  s->GetEventMgr()->AddEventAtSample(140, 300, "", 1);
  EXPECT_EQ(s->ExportAs(K20P_TYPE_ID, dir.File("r.20p").c_str()), 0);
}

TEST_F(K720Formats, EveryFormatReopensThroughTheFactory) {
  struct Row {
    DWORD type;
    const char* magic;
    WORD end;
  };
  for (const Row& r : {Row{K20M_TYPE_ID, "K20M", K720_END}, Row{K20P_TYPE_ID, "K20P", K720_END},
                       Row{K20R_TYPE_ID, "K20R", K720_END}, Row{Q20P_TYPE_ID, "Q20P", Q720H_END},
                       Row{Q20R_TYPE_ID, "Q20R", Q720H_END}}) {
    SCOPED_TRACE(r.magic);
    std::vector<int> v = Ints(speech_test::Voiced(4000));
    // The silence covers samples 1500 to 2199 and lengthens the sound to 4700. Event positions
    // refer to this longer sound, so 800 falls before the silence and 3300 after it.
    v.insert(v.begin() + 1500, 700, 2048);
    SoundPtr s(mpm_test::MakeSound12(v));
    s->GetEventMgr()->AddEventAtSample(2, 800, "", 1);
    s->GetEventMgr()->AddEventAtSample(6, 3300, "", 3);
    const std::string path = dir.File(std::string("f.") + r.magic);
    ASSERT_EQ(s->ExportAs(r.type, path.c_str()), 1);
    auto c = mpm_test::Parse(audio_test::ReadBytes(path));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.magic, r.magic);
    auto w = Words(c.stream);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), r.end);
    // The factory opens the K720 types; the Q720H types it only probes, so they are opened by their class.
    format_test::FilePtr f;
    if (r.type == Q20P_TYPE_ID || r.type == Q20R_TYPE_ID) {
      C_WavFileFormat factory;
      EXPECT_EQ(factory.ProbeType(path.c_str()), r.type);
      f.reset(r.type == Q20P_TYPE_ID ? MakeQ720HPcmFile() : MakeQ720HPcrFile());
      ASSERT_TRUE(f->Open(path.c_str(), true, nullptr));
      // Load argument 1 matches what OpenThroughFactory passes, so the checks below hold for both
      // branches.
      ASSERT_TRUE(f->Load(1));
    } else {
      f = format_test::OpenThroughFactory(path);
    }
    ASSERT_TRUE(f) << r.magic;
    EXPECT_EQ(f->GetTypeId(), r.type);
    EXPECT_EQ(f->GetData()->GetEventMgr()->GetEventList()->GetCount(), 2);
    EXPECT_EQ(f->GetData()->GetSilenceSegments()->GetCount(), 1);
    EXPECT_EQ(f->GetData()->GetWavInfo()->GetSampleCount(), 4700u);
    // The sound keeps its own silence list.
    EXPECT_EQ(s->GetSilenceSegments()->GetCount(), 0);
  }
}

// An unexpected conversion method is the K720 classes' own case: one warning, then every event as a table event.
TEST_F(K720Formats, UnexpectedMethodWarnsOnceAndWritesTableEvents) {
  uihost::ScopedScript script;
  uihost::answer_message_box(IDOK);
  SoundPtr s(mpm_test::MakeSound12(Ints(speech_test::Voiced(3000))));
  s->GetEventMgr()->AddEventAtSample(3, 500, "", 1);
  s->GetEventMgr()->AddEventAtSample(4, 2000, "", 2);
  s->GetWriteParam()->SetEventMethod(3);
  // Both exports use the same sound and method; the second must write the same table events
  // without adding another message box record.
  for (const char* name : {"a.20p", "b.20p"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(s->ExportAs(K20P_TYPE_ID, dir.File(name).c_str()), 1);
    auto c = mpm_test::Parse(audio_test::ReadBytes(dir.File(name)));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.events.size(), 2u);
    const auto w = Words(c.stream);
    std::vector<std::vector<WORD>> tables;
    // The bound keeps both operand words of a marker inside the stream.
    for (size_t i = 0; i + 2 < w.size(); ++i)
      if (w[i] == K720_TABLE_EVENT) tables.push_back({w[i + 1], w[i + 2]});
    WORD code3, code4;
    K720EventCode(3, false, &code3);
    K720EventCode(4, false, &code4);
    EXPECT_EQ(tables, (std::vector<std::vector<WORD>>{{1, code3}, {2, code4}}));
  }
  const auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Warning!");
  // rfind with position 0 is a prefix test: the text must begin this way, and what follows the
  // bracket is left open.
  EXPECT_EQ(shown[0].text.rfind("An unexpected convert format 3 found. Use normal way instead. (", 0), 0u);
}

// Where each table event of a raw K720 stream plays: the samples before it, as the chip counts them.
std::vector<DWORD> RawEventPositions(const std::vector<WORD>& w) {
  std::vector<DWORD> at;
  DWORD samples = 0;
  // The header has no increment because entries differ in length: a sample takes one word, a
  // repeat or table event three.
  for (size_t i = 0; i < w.size();) {
    if (w[i] < 0x200) {
      ++samples;
      ++i;
    } else if (w[i] == K720_REPEAT && i + 2 < w.size()) {
      // The count word holds one less than the samples played. After one sample word, a repeat
      // with count 3 brings the total to 1 + 4 = 5, so an event marked next is listed at 5.
      samples += w[i + 1] + 1u;
      i += 3;
    } else if (w[i] == K720_TABLE_EVENT && i + 2 < w.size()) {
      at.push_back(samples);
      i += 3;
    } else {
      // Any other word, the end word included, stops the walk, so events behind an unknown word
      // would be missing from the result and the caller's comparison would fail.
      break;
    }
  }
  return at;
}

// An event on a sound segment's first sample plays on that sample, at the sound's start and after a
// silence alike; a second event on the same sample follows one sample later.
TEST_F(K720Formats, RawEventsOnASegmentsFirstSamplePlayThere) {
  std::vector<int> v = Ints(speech_test::Voiced(3000));
  // Silence takes samples 1500 to 2199, which makes 2200 the first sample of the second sound
  // segment; 2600 lies inside that segment as the ordinary case.
  v.insert(v.begin() + 1500, 700, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  s->GetEventMgr()->AddEventAtSample(2, 0, "", 1);
  s->GetEventMgr()->AddEventAtSample(3, 0, "", 2);
  s->GetEventMgr()->AddEventAtSample(6, 2200, "", 3);
  s->GetEventMgr()->AddEventAtSample(4, 2600, "", 4);
  ASSERT_EQ(s->ExportAs(K20P_TYPE_ID, dir.File("a.20p").c_str()), 1);
  auto c = mpm_test::Parse(audio_test::ReadBytes(dir.File("a.20p")));
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.events.size(), 4u);
  EXPECT_EQ(RawEventPositions(Words(c.stream)), (std::vector<DWORD>{0, 1, 2200, 2600}));
}

// Loading the same file object again gives one copy of its events and silence, not two.
TEST_F(K720Formats, LoadingTwiceKeepsOneCopyOfEventsAndSilence) {
  std::vector<int> v = Ints(speech_test::Voiced(3000));
  v.insert(v.begin() + 1000, 600, 2048);
  SoundPtr s(mpm_test::MakeSound12(v));
  s->GetEventMgr()->AddEventAtSample(2, 400, "", 1);
  s->GetEventMgr()->AddEventAtSample(6, 2500, "", 3);
  const std::string path = dir.File("twice.20m");
  ASSERT_EQ(s->ExportAs(K20M_TYPE_ID, path.c_str()), 1);
  C_K720MpmFile f;
  ASSERT_TRUE(f.Open(path.c_str(), true, nullptr));
  // Repeats the same load argument first, then switches to the other, so both a plain reload and a
  // change of sample source must replace the lists rather than append to them.
  for (int load : {1, 1, 0}) {
    ASSERT_TRUE(f.Load(load));
    C_ActionEventMgr* events = f.GetData()->GetEventMgr();
    EXPECT_EQ(events->GetEventList()->GetCount(), 2) << load;
    EXPECT_EQ(events->GetRegionList()->GetCount(), 1) << load;
    EXPECT_EQ(f.GetData()->GetSilenceSegments()->GetCount(), 1) << load;
  }
}

// The 20M word stream wrapped as an RBF resource decodes to the writer's reconstruction.
TEST_F(K720Formats, TwentyMStreamDecodesAsRbfToTheReconstruction) {
  struct Row {
    const char* name;
    std::vector<int> samples;
    std::vector<std::pair<DWORD, int>> events;
  };
  std::vector<int> withSilence = Ints(speech_test::Voiced(6000));
  // The silence runs from 2500 to 3999, so the three events of the second row fall before, inside
  // and after it.
  withSilence.insert(withSilence.begin() + 2500, 1500, 2048);
  std::vector<Row> rows = {{"plain", Ints(speech_test::Voiced(7000)), {}},
                           {"silence_and_events", withSilence, {{1000, 3}, {3000, 5}, {6000, 1}}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SoundPtr s(mpm_test::MakeSound12(row.samples));
    // The pairs hold the position first, while AddEventAtSample takes the main index first.
    for (auto [pos, a] : row.events) s->GetEventMgr()->AddEventAtSample(a, pos, "", 2);
    const std::string path = dir.File("x.20m");
    ASSERT_EQ(s->ExportAs(K20M_TYPE_ID, path.c_str()), 1);
    auto c = mpm_test::Parse(audio_test::ReadBytes(path));
    ASSERT_TRUE(c.ok);
    // Magic and rate 8000, then the frame stream.
    std::vector<BYTE> rbf(6 + c.stream.size());
    // The rate is stored low byte first: 0x40, 0x1F is 0x1F40, or 8000.
    const BYTE head[6] = {'K', '2', '0', 'M', 0x40, 0x1F};
    std::copy(head, head + 6, rbf.begin());
    std::copy(c.stream.begin(), c.stream.end(), rbf.begin() + 6);
    ASSERT_TRUE(audio_test::WriteBytes(dir.File("x.rbf"), rbf));
    C_WavData decoded;
    ASSERT_TRUE(C_RBFDecoder::LoadFile(dir.File("x.rbf").c_str(), &decoded));
    const DWORD n = decoded.GetDataSize() / 2;
    const WORD* got = reinterpret_cast<const WORD*>(decoded.GetData());
    // Each event's "zero pair" and the closing zero pair play two more samples of the held value.
    ASSERT_GE(n, c.recon.size());
    // An upper bound only: with three events at most 2 + 2 * 3 = 8 extra samples may appear.
    EXPECT_LE(n, c.recon.size() + 2 + 2 * row.events.size());
    if (row.events.empty()) {
      ASSERT_EQ(n, c.recon.size() + 2);
      for (size_t i = 0; i < c.recon.size(); ++i) ASSERT_EQ(got[i], c.recon[i]) << i;
    } else {
      // The extra pair of each event moves the later samples back, so equality index by index
      // cannot be asked for throughout. More than a quarter must still agree in place.
      size_t same = 0;
      for (size_t i = 0; i < c.recon.size(); ++i) same += got[i] == c.recon[i];
      EXPECT_GT(same, c.recon.size() / 4);
    }
    auto* events = decoded.GetEventMgr()->GetEventList();
    ASSERT_EQ(events->GetCount(), static_cast<int>(row.events.size()));
    for (int i = 0; i < events->GetCount(); ++i) {
      EXPECT_EQ(events->Elements()[static_cast<size_t>(i)]->GetMainIndex(), row.events[static_cast<size_t>(i)].second);
      EXPECT_EQ(events->Elements()[static_cast<size_t>(i)]->GetSubIndex(), 2);
    }
    // Compares the writer's reconstruction with the input, not with the decoder's output;
    // otherwise a writer and decoder that agreed on poor samples would pass.
    EXPECT_GT(speech_test::SnrDb(std::vector<WORD>(row.samples.begin(), row.samples.end()), c.recon.data(),
                                 2400),
              10.0);
  }
}

}  // namespace
