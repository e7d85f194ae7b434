// Tests of the APM and AP6 sound files: header and body layout, the silence and event trailer, the layouts
// the factory tries, loading either stream, speech quality and damaged files.
#include "audio/formats/apm_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/byte_order.h"
#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// A busy 12-bit signal (never quiet for 64 samples) with an optional silent stretch.
std::vector<int> Busy12(int n, int silentFrom = -1, int silentLength = 0) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The stretch is half-open: silentFrom 1000 with length 300 makes samples 1000 to 1299 silent.
    // The default silentFrom of -1 fails the first test, so no sample is silent.
    const bool silent = silentFrom >= 0 && i >= silentFrom && i < silentFrom + silentLength;
    // Sample 0 is 2048 - 600 - 7 = 1441 and sample 1 is 2048 + 97 - 600 + 7 = 1552. The values
    // stay between 1441 and 2654, inside the 12-bit range, so nothing is clipped and prepared
    // samples can be compared exactly.
    v[static_cast<size_t>(i)] = silent ? 2048 : 2048 + ((i * 97) % 1200) - 600 + (i % 2 ? 7 : -7);
  }
  return v;
}

std::vector<BYTE> File(const std::string& path) { return ReadBytes(path); }
// Reads four bytes from a fixed offset without looking at the buffer's size, so a test has to know
// that the field lies inside the file before it asks for it.
DWORD U32(const std::vector<BYTE>& b, size_t at) { return LeReader::U32At(&b[at]); }
WORD U16(const std::vector<BYTE>& b, size_t at) { return LeReader::U16At(&b[at]); }

// A plain copy of the event fields a file must keep. Comparing rows instead of C_ActionEvent
// pointers lets the events of two different sounds be equal by value.
struct EventRow {
  DWORD position;
  int mainIndex, subIndex;
};

// The rows keep the list's own order, so comparing two results also checks that the events come
// back in the same sequence.
std::vector<EventRow> EventsOf(C_WavData* sound) {
  std::vector<EventRow> out;
  for (C_ActionEvent* e : sound->GetEventMgr()->GetEventList()->Elements())
    out.push_back({e->GetPosition(), e->GetMainIndex(), e->GetSubIndex()});
  return out;
}

// std::vector's own comparison finds this through the namespace of EventRow, which is what makes
// EXPECT_EQ on two event lists compile.
bool operator==(const EventRow& a, const EventRow& b) {
  return a.position == b.position && a.mainIndex == b.mainIndex && a.subIndex == b.subIndex;
}

TEST(ApmFile, HeaderBodyAndTrailerFollowTheLayout) {
  ScratchDir dir;
  std::vector<int> frames;
  // Each sample goes into both channels, centred on zero and scaled from 12 to 16 bits: 1441
  // becomes (1441 - 2048) * 16 = -9712. The writer has to bring this back to one prepared 12-bit
  // sample a frame, hence M = 3000 below.
  for (int v : Busy12(3000)) {
    frames.push_back((v - 2048) * 16);
    frames.push_back((v - 2048) * 16);
  }
  SoundPtr sound(MakeSound(8000, 2, 16, 16, TRUE, Words(frames)));
  // The first argument is the main index, the second the sample position and the last the sub
  // index. The record checks at the end of the test rely on this: position 100, then 3, then 7.
  sound->GetEventMgr()->AddEventAtSample(3, 100, nullptr, 7);
  sound->GetEventMgr()->AddEventAtSample(12, 2500, nullptr, 1);
  const std::string path = dir.File("a.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1);
  const std::vector<BYTE> b = File(path);
  // The fixed header is 76 bytes long and the checks below read up to its last byte, so a shorter
  // file has to stop the test here.
  ASSERT_GE(b.size(), 76u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "KAPM");
  EXPECT_EQ(U16(b, 4), 0x110);
  EXPECT_EQ(U16(b, 6), 76);
  EXPECT_EQ(U16(b, 8), 1);
  EXPECT_EQ(b[10], 4);
  EXPECT_EQ(b[11], 0);
  EXPECT_EQ(U16(b, 12), 8000);
  EXPECT_EQ(U16(b, 14), 3400);
  EXPECT_EQ(U32(b, 16), b.size());
  EXPECT_EQ(U16(b, 22), 2048);
  EXPECT_EQ(U16(b, 24), 4);
  EXPECT_EQ(U32(b, 26), 76u);
  // N counts the codes and M the prepared samples. They are separate because the coder may add
  // codes of its own, so the offsets below are worked out from the stored N and not from 3000.
  const DWORD N = U32(b, 30), M = U32(b, 60);
  EXPECT_EQ(M, 3000u);
  EXPECT_EQ(U16(b, 34), 12);
  EXPECT_EQ(U32(b, 40), N);
  EXPECT_EQ(U16(b, 44), 6);
  EXPECT_EQ(U32(b, 50), N);
  EXPECT_EQ(U16(b, 54), 12);
  // Two 4-bit codes share a byte. If N were 3000, the codes would take 1500 bytes after the
  // header, the decoded words would start at 1576, the next section at 7576, the prepared samples
  // at 10576 and the trailer at 16576.
  const DWORD codeBytes = N / 2;
  EXPECT_EQ(U32(b, 36), 76 + codeBytes);
  EXPECT_EQ(U32(b, 46), 76 + codeBytes + 2 * N);
  EXPECT_EQ(U32(b, 56), 76 + codeBytes + 3 * N);
  EXPECT_EQ(U16(b, 64), 1);
  const DWORD trailer = U32(b, 66);
  EXPECT_EQ(trailer, 76 + codeBytes + 3 * N + 2 * M);
  EXPECT_EQ(U16(b, 70), 1);
  EXPECT_EQ(U16(b, 72), 64);
  EXPECT_EQ(U16(b, 74), 3);
  // The stored decoded stream is the 4-bit decoder's reading of the stored codes.
  C_ADPCMEncDec plain(12, 64);
  std::vector<WORD> decoded(N);
  // A fresh decoder is used so that its state starts where a reader's would. Each code gives one
  // 16-bit word, hence 2 * N bytes of output.
  plain.Decode(&b[76], codeBytes, decoded.data(), 2 * N, nullptr);
  EXPECT_EQ(std::memcmp(decoded.data(), &b[U32(b, 36)], 2 * N), 0);
  // Command block, an empty silence block, the event block and its two records.
  EXPECT_EQ(std::string(b.begin() + trailer, b.begin() + trailer + 4), "KCMD");
  EXPECT_EQ(U16(b, trailer + 4), 0x100);
  EXPECT_EQ(U16(b, trailer + 6), 24);
  EXPECT_EQ(U16(b, trailer + 8), 2070);
  // The command block holds absolute file offsets of the silence and event blocks, so both are
  // followed from the start of the file and not from the trailer.
  const DWORD silence = U32(b, trailer + 12), events = U32(b, trailer + 18);
  EXPECT_EQ(silence, trailer + 24);
  EXPECT_EQ(std::string(b.begin() + silence, b.begin() + silence + 4), "KSIL");
  EXPECT_EQ(U16(b, silence + 4), 16);
  EXPECT_EQ(U16(b, silence + 6), 8);
  EXPECT_EQ(U32(b, silence + 8), silence + 16);
  EXPECT_EQ(U32(b, silence + 12), 0u);
  // With a silence count of zero, the event block follows the 16-byte silence header directly.
  EXPECT_EQ(events, silence + 16);
  EXPECT_EQ(U16(b, events + 16), 28);
  EXPECT_EQ(U32(b, events + 20), events + 28);
  EXPECT_EQ(U32(b, events + 24), 2u);
  EXPECT_EQ(U32(b, events + 28), 100u);
  EXPECT_EQ(U16(b, events + 32), 3);
  EXPECT_EQ(U16(b, events + 34), 7);
  // The 28-byte event header and two records of 8 bytes must end exactly at the end of the file,
  // so nothing may be written after the events.
  EXPECT_EQ(events + 28 + 16, b.size());
}

TEST(ApmFile, ReopensWithItsEventsSilenceAndBothStreams) {
  ScratchDir dir;
  // The sound gets no silence segment of its own here. The one expected after reopening must
  // therefore come from the writer's detection of samples 1000 to 1299.
  const std::vector<int> samples = Busy12(4000, 1000, 300);
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(samples)));
  sound->GetEventMgr()->AddEventAtSample(5, 50, nullptr, 2);
  sound->GetEventMgr()->AddEventAtSample(6, 3900, nullptr, 0);
  const std::string path = dir.File("r.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1);
  // Writing leaves the sound's own silence list as it was.
  EXPECT_EQ(sound->GetSilenceSegments()->GetCount(), 0);

  C_WavFileFormat factory;
  EXPECT_EQ(factory.ProbeType(path.c_str()), APM_TYPE_ID);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), APM_TYPE_ID);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_ADPCM);
  C_WavData* data = f->GetData();
  // Argument 1 (the factory's): the prepared samples.
  EXPECT_EQ(AsInt16(data->GetData(), data->GetDataSize()), AsInt16(Words(samples).data(), 8000));
  EXPECT_EQ(EventsOf(data), EventsOf(sound.get()));
  ASSERT_EQ(data->GetSilenceSegments()->GetCount(), 1);
  EXPECT_EQ(data->GetSilenceSegments()->At(0)->GetStart(), 1000u);
  EXPECT_EQ(data->GetSilenceSegments()->At(0)->GetEnd(), 1299u);
  // The reader also enters the silence as a region of the event manager. The segment stores an
  // inclusive end and the region a length: 1299 - 1000 + 1 = 300.
  ASSERT_EQ(data->GetEventMgr()->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(data->GetEventMgr()->GetRegionList()->At(0)->GetStart(), 1000u);
  EXPECT_EQ(data->GetEventMgr()->GetRegionList()->At(0)->GetLength(), 300u);

  // Argument 0: the decoded stream, closing codes included.
  C_NewApmFile file;
  ASSERT_TRUE(file.OpenAndLoad(path.c_str(), 0));
  const std::vector<BYTE> b = File(path);
  const DWORD N = U32(b, 30);
  // The decoded stream is measured by N, not by the 4000 input samples, because the closing codes
  // are decoded too.
  ASSERT_EQ(file.GetWavInfo()->GetDataSize(), 2 * N);
  EXPECT_EQ(std::memcmp(file.GetSampleBuffer(), &b[U32(b, 36)], 2 * N), 0);
  EXPECT_EQ(EventsOf(file.GetData()), EventsOf(sound.get()));
}

TEST(ApmFile, TheSoundsOwnSegmentsAreMergedWithAFineDetection) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(4000, 2000, 200))));
  // Samples 100 to 149 are busy, so detection alone would not report them. They show up in the
  // file only if the writer merges the sound's own list with what it finds at 2000 to 2199.
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(100, 149));
  const std::string path = dir.File("m.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1);
  // The merged list is for the file only: the exported sound must still hold just the segment
  // added above.
  EXPECT_EQ(sound->GetSilenceSegments()->GetCount(), 1);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  C_SilenceSegmentList* got = f->GetData()->GetSilenceSegments();
  ASSERT_EQ(got->GetCount(), 2);
  EXPECT_EQ(got->At(0)->GetStart(), 100u);
  EXPECT_EQ(got->At(0)->GetEnd(), 149u);
  EXPECT_EQ(got->At(1)->GetStart(), 2000u);
  EXPECT_EQ(got->At(1)->GetEnd(), 2199u);
}

TEST(ApmFile, WithoutEventsOrSilenceThereIsNoTrailer) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(1000))));
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, dir.File("n.apm").c_str()), 1);
  const std::vector<BYTE> b = File(dir.File("n.apm"));
  EXPECT_EQ(U16(b, 64), 0);
  // Without a trailer the flag at 64 is zero, yet the offset at 66 is still filled in and equals
  // the file size.
  EXPECT_EQ(U32(b, 66), b.size());
  EXPECT_EQ(U32(b, 16), b.size());
  FilePtr f = OpenThroughFactory(dir.File("n.apm"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetData()->GetEventMgr()->GetEventList()->GetCount(), 0);
}

TEST(ApmFile, StartLevelFollowsTheAdpcmFlags) {
  ScratchDir dir;
  for (DWORD flags : {0u, 1u, 2u, 3u}) {
    SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(500))));
    sound->GetWriteParam()->SetAdpcmFlags(flags);
    const std::string path = dir.File("l.apm");
    ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1) << flags;
    const std::vector<BYTE> b = File(path);
    // The lowest flag bit alone decides the start level: flags 1 and 3 start at 0, while 0 and 2
    // start at the 12-bit middle, 2048.
    EXPECT_EQ(U16(b, 22), (flags == 1 || flags == 3) ? 0 : 2048) << flags;
    // The 500 samples plus six preamble codes make 506 the least possible count. Closing codes may
    // raise it, so the check is a lower bound.
    if (flags & 1) {
      EXPECT_GE(U32(b, 30), 506u) << "six preamble codes come first";
    }
    ASSERT_TRUE(OpenThroughFactory(path)) << flags;
  }
}

TEST(ApmFile, OlderMagicOpensAsNewApmAndIsSavedAsKapm) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(800))));
  const std::string path = dir.File("k.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1);
  std::vector<BYTE> b = File(path);
  // Only the four magic bytes change and the rest of the layout stays valid, so the different
  // answers of the two classes below can come only from the magic.
  std::memcpy(b.data(), "KNAP", 4);
  ASSERT_TRUE(WriteBytes(path, b));
  C_ApmFile older;
  EXPECT_FALSE(older.Open(path.c_str(), false, nullptr));
  C_NewApmFile newer;
  EXPECT_TRUE(newer.Open(path.c_str(), false, nullptr));
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), APM_TYPE_ID);
  ASSERT_TRUE(f->Save(dir.File("again.apm").c_str()));
  const std::vector<BYTE> again = File(dir.File("again.apm"));
  ASSERT_GT(again.size(), 4u);
  EXPECT_EQ(std::string(again.begin(), again.begin() + 4), "KAPM");
}

TEST(ApmFile, OlderLayoutRowDecodesWithThe4BitCodec) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(900))));
  const std::string path = dir.File("o.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, path.c_str()), 1);
  T_WavFileMaker maker = GetWavFileOpenerAt(WAV_OPENER_ROW_OLD_APM);
  ASSERT_NE(maker, nullptr);
  I_WavFile* made = maker();
  C_ApmFile* older = dynamic_cast<C_ApmFile*>(made);
  ASSERT_NE(older, nullptr);
  // The two casts together pin down the class in this row: a C_ApmFile that is not a C_NewApmFile.
  EXPECT_EQ(dynamic_cast<C_NewApmFile*>(made), nullptr);
  ASSERT_TRUE(older->OpenAndLoad(path.c_str(), 0));
  const std::vector<BYTE> b = File(path);
  const DWORD N = U32(b, 30);
  ASSERT_EQ(older->GetWavInfo()->GetDataSize(), 2 * N);
  // The file was written through the APM export, so this equality shows that the older class
  // decodes the same codes to the same words.
  EXPECT_EQ(std::memcmp(older->GetSampleBuffer(), &b[U32(b, 36)], 2 * N), 0);
  // The older class writes with its own codec.
  ASSERT_TRUE(older->Save(dir.File("old.apm").c_str()));
  EXPECT_TRUE(OpenThroughFactory(dir.File("old.apm")));
  // The maker returns a raw pointer that the test releases itself. older points to the same
  // object, so this must stay after its last use.
  made->Release();
}

TEST(Apm6BitFile, StoresOneByteACodeAndReopensAsType14) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(1000))));
  sound->GetEventMgr()->AddEventAtSample(1, 10, nullptr, 1);
  const std::string path = dir.File("s.ap6");
  ASSERT_EQ(sound->ExportAs(AP6_TYPE_ID, path.c_str()), 1);
  const std::vector<BYTE> b = File(path);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "KAP6");
  EXPECT_EQ(b[10], 6);
  EXPECT_EQ(U16(b, 24), 6);
  const DWORD N = U32(b, 30);
  EXPECT_EQ(U32(b, 36), 76 + N);  // the code bytes equal N
  // A 6-bit code is below 64, so a larger byte would mean that codes were packed together or that
  // the code section is misplaced.
  for (DWORD i = 0; i < N; ++i) ASSERT_LT(b[76 + i], 64);
  EXPECT_EQ(U32(b, 16), b.size());
  C_WavFileFormat factory;
  EXPECT_EQ(factory.ProbeType(path.c_str()), AP6_TYPE_ID);
  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), AP6_TYPE_ID);
  EXPECT_EQ(EventsOf(f->GetData()), EventsOf(sound.get()));
}

struct SpeechRow {
  const char* name;
  DWORD typeId;
  double minSnrDb;
};

class ApmSpeech : public ::testing::TestWithParam<SpeechRow> {};

TEST_P(ApmSpeech, DecodedStreamFollowsThePreparedSpeech) {
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.empty()) GTEST_SKIP() << "espeak-ng or sox not available";
  const SpeechRow& row = GetParam();
  ScratchDir dir;
  std::vector<BYTE> raw(speech.size() * 2);
  std::memcpy(raw.data(), speech.data(), raw.size());
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, raw));
  // The same neutral file name serves both formats, so the type found on reopening has to come
  // from the file's contents.
  const std::string path = dir.File("sp.bin");
  ASSERT_EQ(sound->ExportAs(row.typeId, path.c_str()), 1);
  C_WavFileFormat factory;
  // The 0 asks for the decoded stream. The prepared samples would match the speech and say nothing
  // about the codec's quality.
  FilePtr decoded(factory.Open(path.c_str(), 1, 0));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetTypeId(), row.typeId);
  const DWORD n = decoded->GetWavInfo()->GetSampleCount();
  ASSERT_GE(n, speech.size());
  EXPECT_GE(speech_sample::SnrDb(speech, reinterpret_cast<const WORD*>(decoded->GetSampleBuffer()), n), row.minSnrDb);
}

// Bounds: the new ADPCM of APM shapes its noise and measures about 15 dB (bound 13 dB, see its codec
// test); the 6-bit ADPCM of AP6 measures about 25.6 dB (bound 24 dB).
INSTANTIATE_TEST_SUITE_P(Formats, ApmSpeech,
                         ::testing::Values(SpeechRow{"apm", APM_TYPE_ID, 13.0}, SpeechRow{"ap6", AP6_TYPE_ID, 24.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApmFile, DamagedFilesAreRefused) {
  ScratchDir dir;
  // The silent stretch and the two events give each trailer block at least one record, so the
  // damaged counts and offsets below refer to real data.
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(2000, 500, 100))));
  sound->GetEventMgr()->AddEventAtSample(2, 20, nullptr, 3);
  sound->GetEventMgr()->AddEventAtSample(2, 1800, nullptr, 4);
  const std::string good = dir.File("g.apm");
  ASSERT_EQ(sound->ExportAs(APM_TYPE_ID, good.c_str()), 1);
  const std::vector<BYTE> b = File(good);
  const DWORD trailer = U32(b, 66), silence = U32(b, trailer + 12), events = U32(b, trailer + 18);
  struct Row {
    const char* name;
    size_t at;  // a 32-bit field to overwrite, or 0 to cut the file
    DWORD value;
  };
  // Some values test arithmetic as well as range. Event records at 0xFFFFFFF0 with two 8-byte
  // records end at 0 in 32-bit sums, which would look like a position inside the file. An event
  // count of 3 needs just one record more than the file holds.
  const Row rows[] = {
      {"cut in the trailer", 0, static_cast<DWORD>(b.size() - 5)},
      {"cut in the body", 0, 600},
      {"cut in the header", 0, 40},
      {"trailer offset past the end", 66, static_cast<DWORD>(b.size() + 10)},
      {"silence block past the end", trailer + 12, 0xFFFFFF00u},
      {"silence count past the end", silence + 12, 0x10000000u},
      {"silence records past the end", silence + 8, static_cast<DWORD>(b.size() - 4)},
      {"event block past the end", trailer + 18, static_cast<DWORD>(b.size())},
      {"event count past the end", events + 24, 3},
      {"event records past the end", events + 20, 0xFFFFFFF0u},
      {"prepared count past the end", 60, 0x7FFFFFFFu},
      {"prepared offset past the end", 56, static_cast<DWORD>(b.size())},
      {"code count past the end", 30, 0xFFFFFFFEu},
  };
  for (const Row& r : rows) {
    // Each row starts from the intact bytes, so one damage can't hide behind an earlier one.
    std::vector<BYTE> bad = b;
    if (r.at == 0)
      bad.resize(r.value);
    else
      LeWriter::U32To(&bad[r.at], r.value);
    const std::string path = dir.File("x.apm");
    ASSERT_TRUE(WriteBytes(path, bad));
    FilePtr f = OpenThroughFactory(path);
    // The factory may still hand the bytes to another layout. The rule is only that they never
    // open as APM.
    EXPECT_TRUE(!f || f->GetTypeId() != APM_TYPE_ID) << r.name;
    C_NewApmFile file;
    // Either load may be the one that notices: a bad prepared count concerns stream 1, for
    // example, and a bad code count stream 0. Load(0) runs only when the first load succeeded.
    EXPECT_FALSE(file.OpenAndLoad(path.c_str(), 1) && file.Load(0)) << r.name;
  }
}

TEST(ApmFile, FailedWritesLeaveNoFile) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(Busy12(100))));
  // The folder "missing" was never created, so the output file can't be opened and the export has
  // to report 0.
  EXPECT_EQ(sound->ExportAs(APM_TYPE_ID, dir.File("missing/x.apm").c_str()), 0);
  C_NewApmFile file;
  EXPECT_FALSE(file.Save(dir.File("y.apm").c_str()));  // no sound attached
  EXPECT_TRUE(File(dir.File("y.apm")).empty());
}

}  // namespace
