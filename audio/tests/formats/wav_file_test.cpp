// Tests of the RIFF WAVE file object: PCM read and write, cue events and silence, chunks, life cycle.
#include "audio/formats/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"
#include "audio/riff_file.h"
#include "audio/wav_data.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// A minimal RIFF WAVE file with the given fmt values and data bytes, plus extra chunks verbatim.
std::vector<BYTE> WaveBytes(WORD tag, WORD channels, DWORD rate, WORD bits, const std::vector<BYTE>& data,
                            const std::vector<BYTE>& extraChunks = {}) {
  // The RIFF size is not known until the chunks are written, so a zero holds its place and is
  // patched at the end.
  LeWriter w;
  w.Tag(FourCC('R', 'I', 'F', 'F'));
  w.U32(0);
  w.Tag(FourCC('W', 'A', 'V', 'E'));
  w.Tag(FourCC('f', 'm', 't', ' '));
  w.U32(16);
  // Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, and 16-bit stereo
  // gives an align of 4.
  const WORD align = static_cast<WORD>(channels * ((bits + 7) / 8));
  w.U16(tag);
  w.U16(channels);
  w.U32(rate);
  w.U32(rate * align);
  w.U16(align);
  w.U16(bits);
  // The extra chunks go between fmt and data, so a reader has to step over them to reach the
  // samples. The caller supplies their headers and pad bytes.
  w.Bytes(extraChunks.data(), extraChunks.size());
  w.Tag(FourCC('d', 'a', 't', 'a'));
  w.U32(static_cast<uint32_t>(data.size()));
  w.Bytes(data.data(), data.size());
  // RIFF chunks start on even offsets. The pad byte is not part of the chunk size: three data
  // bytes are stored as size 3 and take four bytes.
  if (data.size() & 1) w.U8(0);
  // The RIFF size leaves out the tag and the size field itself. With 12 data bytes the file has 12
  // + 24 + 8 + 12 = 56 bytes, and the field holds 48.
  w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
  return w.Data();
}

TEST(WavFile, StereoPcmFileOpensWithItsFormat) {
  ScratchDir dir;
  const std::vector<BYTE> data = Words({1, -1, 1000, -1000, 32767, -32768});
  ASSERT_TRUE(WriteBytes(dir.File("s.wav"), WaveBytes(1, 2, 22050, 16, data)));
  FilePtr f = OpenThroughFactory(dir.File("s.wav"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), 2u);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_PCM);
  C_WavInfo* info = f->GetWavInfo();
  EXPECT_EQ(info->GetSampleRate(), 22050u);
  EXPECT_EQ(info->GetDataSize(), 12u);
  EXPECT_EQ(info->GetChannels(), 2);
  EXPECT_EQ(info->GetBits(), 16);
  EXPECT_EQ(info->GetContainerBits(), 16);
  EXPECT_TRUE(info->IsSigned());
  EXPECT_EQ(std::vector<BYTE>(f->GetSampleBuffer(), f->GetSampleBuffer() + 12), data);
  // The file length covers headers and chunks too, unlike the data size above.
  EXPECT_EQ(f->GetFileLength(), static_cast<LONG>(ReadBytes(dir.File("s.wav")).size()));
}

// A PCM fmt chunk has no sign field; WAVE takes samples of up to 8 bits as unsigned, with silence
// at 0x80.
TEST(WavFile, EightBitFileIsUnsigned) {
  ScratchDir dir;
  ASSERT_TRUE(WriteBytes(dir.File("u8.wav"), WaveBytes(1, 1, 8000, 8, {0x80, 0x00, 0xFF})));
  FilePtr f = OpenThroughFactory(dir.File("u8.wav"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->GetWavInfo()->IsSigned());
  // The odd data size is followed by a pad byte in the file, which must not be counted as a
  // sample.
  EXPECT_EQ(f->GetWavInfo()->GetDataSize(), 3u);
}

TEST(WavFile, RejectedFiles) {
  ScratchDir dir;
  struct Row {
    const char* name;
    std::vector<BYTE> bytes;
  };
  std::vector<BYTE> truncated = WaveBytes(1, 1, 8000, 16, Words({1, 2, 3, 4, 5, 6}));
  // The data header still promises 12 bytes while only 8 are left.
  truncated.resize(truncated.size() - 4);
  std::vector<BYTE> notWave = WaveBytes(1, 1, 8000, 16, Words({1, 2}));
  // Bytes 8 to 11 hold the form type, which must be WAVE for this reader.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<BYTE> noChannels = WaveBytes(1, 0, 8000, 16, Words({1, 2}));
  const Row rows[] = {
      {"float samples (tag 3)", WaveBytes(3, 1, 8000, 32, {0, 0, 0, 0})},
      {"data chunk cut short", truncated},
      {"RIFF of another form", notWave},
      {"no channels", noChannels},
      {"too short for a header", {'R', 'I', 'F', 'F', 0, 0}},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(WriteBytes(dir.File("bad.wav"), r.bytes));
    C_WavFile file;
    // Either step may do the refusing: a header fault can stop Open, and missing samples may show
    // only in Load.
    EXPECT_FALSE(file.Open(dir.File("bad.wav").c_str(), true, nullptr) && file.Load(1)) << r.name;
    EXPECT_FALSE(OpenThroughFactory(dir.File("bad.wav"))) << r.name;
  }
}

// An event label is two numbers around a comma inside parentheses. Text outside them and blanks
// around the numbers are ignored, and a missing number counts as 0. Without both parentheses, or
// with the comma outside them as in "(1)2,3", the label is no event.
TEST(WavFile, EventLabelForms) {
  struct Row {
    const char* text;
    bool event;
    int first, second;
  } rows[] = {
      {"(3,250)", true, 3, 250},   {"x(1,2)y", true, 1, 2},      {"( -4 , 7 )", true, -4, 7},
      {"(,)", true, 0, 0},         {"3,250", false, 0, 0},       {"(1,2", false, 0, 0},
      {"(1)2,3", false, 0, 0},     {"", false, 0, 0},            {"SILENCE", false, 0, 0},
  };
  for (const Row& r : rows) {
    // Starting from -99 shows that the parser really writes the zeros expected for "(,)".
    int a = -99, b = -99;
    EXPECT_EQ(ParseEventLabel(r.text, &a, &b), r.event) << r.text;
    // For labels that are no event the numbers in the table mean nothing and are not compared.
    if (r.event) {
      EXPECT_EQ(a, r.first) << r.text;
      EXPECT_EQ(b, r.second) << r.text;
    }
  }
}

// Saving turns each event into a cue point with a "(main,sub)" label, and each silence region into
// a cue point labelled SILENCE with its length in a text entry. Loading rebuilds both from these
// chunks, so the test checks the stored form first and the rebuilt lists after it.
TEST(WavFile, EventsAndSilenceTravelAsCuePointsAndLabels) {
  ScratchDir dir;
  std::vector<int> samples(16000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(8000 * std::sin(i * 0.01));
  SoundPtr sound(MakeSound(16000, 1, 16, 16, TRUE, Words(samples)));
  sound->GetEventMgr()->AddEventAtSample(3, 8000, nullptr, 250);
  // Added second but earlier in the sound, so it must come out first with cue id 1.
  sound->GetEventMgr()->AddEventAtSample(5, 1200, "named", 7);
  sound->GetEventMgr()->AddRegion(4000, 1500);
  const std::string path = dir.File("events.wav");
  ASSERT_EQ(sound->ExportAs(2, path.c_str()), 1);

  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  C_WavData* d = f->GetData();
  C_WavDataCueInfo* cues = d->GetCueInfo();
  ASSERT_EQ(cues->GetCount(), 3);
  C_WavDataListInfo* list = d->GetListInfo();
  ASSERT_EQ(list->GetLabelCount(), 3);
  DWORD id = 0;
  // Events in the manager's order (by position), then the region.
  EXPECT_STREQ(list->GetLabelAt(0, &id), "(5,7)");
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(cues->FindById(1)->GetPosition(), 1200u);
  EXPECT_STREQ(list->GetLabelAt(1, &id), "(3,250)");
  EXPECT_EQ(id, 2u);
  EXPECT_STREQ(list->GetLabelAt(2, &id), "SILENCE");
  EXPECT_EQ(id, 3u);
  EXPECT_EQ(cues->FindById(3)->GetPosition(), 4000u);
  EXPECT_STREQ(cues->FindById(3)->GetChunkName(), "data");
  // The cue point can hold only the region's start, so the length of 1500 samples travels here.
  EXPECT_EQ(list->GetTextLength(3), 1500u);

  C_ActionEventList* events = d->GetEventMgr()->GetEventList();
  ASSERT_EQ(events->GetCount(), 2);
  EXPECT_EQ(events->GetAt(0)->GetMainIndex(), 5);
  EXPECT_EQ(events->GetAt(0)->GetSubIndex(), 7);
  EXPECT_EQ(events->GetAt(0)->GetPosition(), 1200u);
  EXPECT_STREQ(events->GetAt(0)->GetName(), "");  // names are not stored
  EXPECT_EQ(events->GetAt(1)->GetMainIndex(), 3);
  EXPECT_EQ(events->GetAt(1)->GetPosition(), 8000u);
  // Sample 8000 at 16000 Hz is 500 ms.
  EXPECT_EQ(events->GetAt(1)->GetTime(), 500u);
  C_ActionSilenceRegionList* regions = d->GetEventMgr()->GetRegionList();
  ASSERT_EQ(regions->GetCount(), 1);
  EXPECT_EQ(regions->GetAt(0)->GetStart(), 4000u);
  EXPECT_EQ(regions->GetAt(0)->GetLength(), 1500u);
  EXPECT_EQ(AsInt16(d->GetData(), d->GetDataSize()), AsInt16(sound->GetData(), sound->GetDataSize()));

  // An independent reader takes the file.
  const std::string sox = audio_test::FindTool("sox");
  // The skip stands after the round-trip checks, so those run even without sox.
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  std::string out;
  ASSERT_EQ(audio_test::RunTool({sox, "--i", "-r", path}, &out), 0) << out;
  // The conversion stops at the line end that sox prints after the number.
  EXPECT_EQ(std::stoi(out), 16000);
  ASSERT_EQ(audio_test::RunTool({sox, path, "-t", "raw", "-e", "signed", "-b", "16", dir.File("sox.raw")}, &out), 0)
      << out;
  std::vector<BYTE> raw = ReadBytes(dir.File("sox.raw"));
  EXPECT_EQ(AsInt16(raw.data(), static_cast<DWORD>(raw.size())), AsInt16(sound->GetData(), sound->GetDataSize()));
}

TEST(WavFile, SilenceLabelIsTrimmedAndCaseBlind) {
  ScratchDir dir;
  const std::string path = dir.File("labels.wav");
  // Chunks written by hand: labels that Save would never produce.
  SoundPtr sound(MakeSound(8000, 1, 16, 16, TRUE, Words(std::vector<int>(1000, 0))));
  C_WavDataCueInfo* cues = sound->GetCueInfo();
  C_WavDataListInfo* labels = sound->GetListInfo();
  cues->AddOrUpdate(1, 100, "data", 0, 0, 100);
  cues->AddOrUpdate(2, 200, "data", 0, 0, 200);
  labels->AddLabel(1, " silence\t\r\n");
  // The text length tied to cue point 1 becomes the region's length.
  labels->AddText(1, 33);
  labels->AddLabel(2, "3,250");   // neither an event nor silence
  labels->AddLabel(9, "(1,1)");   // no cue point 9: skipped
  C_RiffFile out;
  S_PcmFormatRecord rec{};
  sound->GetWavInfo()->GetPcmRecord(&rec);
  out.AddChunk(FourCC('f', 'm', 't', ' '), 16)->SetData(&rec);
  out.AddChunk(FourCC('d', 'a', 't', 'a'), sound->GetDataSize())->SetData(sound->GetData());
  // The chunk size depends on the entries, so the cue points and labels must be complete before
  // the chunks are added.
  ASSERT_TRUE(cues->Write(out.AddChunk(FourCC('c', 'u', 'e', ' '), cues->GetChunkSize())));
  ASSERT_TRUE(labels->Write(out.AddChunk(FourCC('L', 'I', 'S', 'T'), labels->GetChunkSize())));
  ASSERT_TRUE(out.Save(path.c_str(), FourCC('W', 'A', 'V', 'E')));

  FilePtr f = OpenThroughFactory(path);
  ASSERT_TRUE(f);
  C_ActionEventMgr* mgr = f->GetData()->GetEventMgr();
  // Neither "3,250", which lacks parentheses, nor the label for the absent cue point 9 may become
  // an event.
  EXPECT_EQ(mgr->GetEventList()->GetCount(), 0);
  ASSERT_EQ(mgr->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(mgr->GetRegionList()->GetAt(0)->GetStart(), 100u);
  EXPECT_EQ(mgr->GetRegionList()->GetAt(0)->GetLength(), 33u);
}

TEST(WavFile, TwelveBitSoundIsSavedAsSixteenBitUnlessAsked) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words({2048, 4095, 0})));
  ASSERT_EQ(sound->ExportAs(2, dir.File("a.wav").c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File("a.wav"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetBits(), 16);
  EXPECT_TRUE(f->GetWavInfo()->IsSigned());
  // Unsigned 12-bit values are centred on 2048 and scaled by 16: 2048 gives 0, 4095 gives 2047 *
  // 16 = 32752, and 0 gives -32768.
  EXPECT_EQ(AsInt16(f->GetSampleBuffer(), 6), (std::vector<int16_t>{0, 32752, -32768}));

  // The target format belongs to the sound's write parameters, so it governs the next export
  // without changing the samples in memory.
  sound->GetWriteParam()->SetTargetFormat(8, 8, FALSE);
  ASSERT_EQ(sound->ExportAs(2, dir.File("b.wav").c_str()), 1);
  FilePtr g = OpenThroughFactory(dir.File("b.wav"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetWavInfo()->GetBits(), 8);
  EXPECT_EQ(g->GetWavInfo()->GetDataSize(), 3u);
  // The midpoint 2048 becomes 2048 / 16 = 128, the unsigned 8-bit midpoint.
  EXPECT_EQ(g->GetSampleBuffer()[0], 0x80);
  // The sound itself is left as it was.
  EXPECT_EQ(sound->GetWavInfo()->GetBits(), 12);
}

TEST(WavFile, EditorChunksAreKeptAndOthersDropped) {
  ScratchDir dir;
  LeWriter extra;
  extra.Tag(FourCC('W', 'I', 'O', 'D'));
  // An odd size on purpose: a reader that forgets the pad byte would miss the next chunk header.
  extra.U32(5);
  extra.Bytes("hello", 5);
  extra.U8(0);  // pad
  extra.Tag(FourCC('J', 'U', 'N', 'K'));
  extra.U32(2);
  extra.Bytes("zz", 2);
  extra.Tag(FourCC('L', 'M', 'T', 'I'));
  extra.U32(0);
  ASSERT_TRUE(WriteBytes(dir.File("x.wav"), WaveBytes(1, 1, 8000, 16, Words({7, 8}), extra.Data())));
  FilePtr f = OpenThroughFactory(dir.File("x.wav"));
  ASSERT_TRUE(f);
  C_WavDataExtraChunkInfo* chunks = f->GetData()->GetExtraChunkInfo();
  // WIOD and the empty LMTI are both kept on loading; JUNK is not. The empty one is dropped only
  // when saving.
  ASSERT_EQ(chunks->GetCount(), 2);
  const BYTE* body = nullptr;
  ASSERT_EQ(chunks->Find(FourCC('W', 'I', 'O', 'D'))->GetData(&body), 5u);
  EXPECT_EQ(std::memcmp(body, "hello", 5), 0);
  ASSERT_TRUE(f->Save(dir.File("y.wav").c_str()));
  C_RiffFile riff;
  ASSERT_TRUE(riff.Open(dir.File("y.wav").c_str(), FourCC('W', 'A', 'V', 'E')));
  EXPECT_NE(riff.FindChunk(FourCC('W', 'I', 'O', 'D')), nullptr);
  EXPECT_EQ(riff.FindChunk(FourCC('J', 'U', 'N', 'K')), nullptr);
  EXPECT_EQ(riff.FindChunk(FourCC('L', 'M', 'T', 'I')), nullptr);  // empty: left out
  // The sound has no events or regions, so no cue chunk is written.
  EXPECT_EQ(riff.FindChunk(FourCC('c', 'u', 'e', ' ')), nullptr);
}

TEST(WavFile, OpenDefaultDescribesWithoutSamples) {
  ScratchDir dir;
  ASSERT_TRUE(WriteBytes(dir.File("d.wav"), WaveBytes(1, 1, 8000, 16, Words({1, 2, 3}))));
  C_WavFileFormat factory;
  FilePtr f(factory.OpenDefault(dir.File("d.wav").c_str()));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetWavInfo()->GetDataSize(), 6u);
  // Opening this way reads only the description. The size is known, but there is no buffer until
  // Load is called on the same object.
  EXPECT_EQ(f->GetSampleBuffer(), nullptr);
  ASSERT_TRUE(f->Load(1));
  EXPECT_NE(f->GetSampleBuffer(), nullptr);
}

TEST(WavFile, ReferenceCountAndDataOwnership) {
  C_WavFile* fresh = new C_WavFile();
  // The count starts at 0, and a Release at 0 deletes the object.
  EXPECT_EQ(fresh->Release(), 0);  // deleted at once
  C_WavFile* counted = new C_WavFile();
  EXPECT_EQ(counted->AddRef(), 1);
  // This 0 does not mean deletion: the count only went from 1 to 0 and the object still lives. It
  // takes one more Release to delete it, so the return value alone does not tell whether the
  // object is gone.
  EXPECT_EQ(counted->Release(), 0);
  counted->Release();  // deleted now

  C_WavFile owner;
  // With nothing attached, the object makes its own data when asked.
  C_WavData* created = owner.GetData();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(owner.DetachData(), nullptr);  // owned data is never handed out
  SoundPtr borrowed(MakeSound(8000, 1, 16, 16, TRUE, Words({1})));
  owner.AttachData(borrowed.get());
  EXPECT_EQ(owner.GetData(), borrowed.get());
  // Attached data stays the caller's, so it can be taken back; after that the file has no data and
  // no info.
  EXPECT_EQ(owner.DetachData(), borrowed.get());
  EXPECT_EQ(owner.GetWavInfo(), nullptr);
}

TEST(WavFile, OverlongPathIsRefused) {
  C_WavFile file;
  const std::string longPath(300, 'a');
  EXPECT_FALSE(file.Open(longPath.c_str(), true, nullptr));
}

}  // namespace

namespace {

using namespace format_test;

TEST(WavFileLevels, NveRunsOnlyWithItsModeAndReportsThroughTheWriteParameters) {
  SoundPtr sound(MakeSound(16000, 1, 16, 16, TRUE, Words(std::vector<int>(10, 0))));
  C_WavFile file;
  file.AttachData(sound.get());
  C_WriteWavParam* params = sound->GetWriteParam();
  // Any value other than 100 will do, so that the reset below can be seen.
  params->SetNveResult1(7);
  std::vector<short> samples(8000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(32000 * std::sin(i * 0.2));
  const std::vector<short> original = samples;
  // The write parameters come from the attached sound, but the samples processed are those in the
  // buffer passed in, so the sound may be much shorter.
  file.ApplyNve(samples.data(), 8000, 2);
  EXPECT_EQ(params->GetNveResult1(), 100);  // reset even when nothing runs
  EXPECT_EQ(samples, original);
  params->SetNveMode(3);
  file.ApplyNve(samples.data(), 8000, 2);
  EXPECT_NE(samples, original);
  EXPECT_LT(params->GetNveResult2(), 100);
  // The sound belongs to its SoundPtr, so the file lets go of it before both leave scope.
  file.DetachData();
}

TEST(WavFileLevels, NscRunsOnlyWhenSwitchedOn) {
  SoundPtr sound(MakeSound(8000, 1, 16, 16, TRUE, Words(std::vector<int>(3000, 0))));
  BYTE* block = sound->GetData();
  for (int i = 0; i < 3000; ++i) {
    const short v = static_cast<short>(4000 * std::sin(i * 0.1));
    // Copied as bytes, because a BYTE block need not be aligned for short.
    std::memcpy(block + 2 * i, &v, 2);
  }
  const std::vector<BYTE> original(block, block + 6000);
  C_WavFile file;
  file.AttachData(sound.get());
  // Works in place on the sound's own block, so the copy taken above is what shows whether
  // anything changed.
  file.ApplyNsc(block, sound->GetWavInfo());
  EXPECT_EQ(std::vector<BYTE>(block, block + 6000), original);
  sound->GetWriteParam()->SetNscSwitch(1);
  file.ApplyNsc(block, sound->GetWavInfo());
  EXPECT_NE(std::vector<BYTE>(block, block + 6000), original);
  // A null block must be accepted even with the switch on; the test only has to get past this
  // call.
  file.ApplyNsc(nullptr, sound->GetWavInfo());
  file.DetachData();
}

}  // namespace
