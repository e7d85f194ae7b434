// A WAVE file made with the RIFF writer and the chunk writers: it reads back through our own
// readers, and python3's wave module and sox read its format and samples.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/riff_file.h"
#include "audio/tests/test_helpers.h"
#include "audio/wav_data.h"

using audio_test::FindTool;
using audio_test::RunTool;
using audio_test::ScratchDir;

namespace {

// The form type, given both when saving and when opening, so a RIFF file of another kind is not
// taken for a sound.
constexpr FourCC kWave('W', 'A', 'V', 'E');

// The declared chunk size and the bytes come from the same vector, so header and body agree.
C_RiffChunk* AddBody(C_RiffFile& f, FourCC id, const std::vector<uint8_t>& body) {
  C_RiffChunk* c = f.AddChunk(id, static_cast<DWORD>(body.size()));
  c->SetData(body.data());
  return c;
}

// "fmt ", optional extra chunk before "data", "data", then cue, smpl, LIST and the extra chunks.
bool WriteWave(C_WavData& d, const std::string& path, bool oddChunkBeforeData) {
  C_RiffFile f;
  S_PcmFormatRecord rec{};
  d.GetWavInfo()->GetPcmRecord(&rec);
  std::vector<uint8_t> fmt(WAV_PCM_RECORD_SIZE);
  WritePcmFormatRecord(rec, fmt.data());
  AddBody(f, FourCC('f', 'm', 't', ' '), fmt);
  // Three bytes need a pad byte after them. A reader or writer that forgot it would look for
  // "data" one byte off.
  if (oddChunkBeforeData) AddBody(f, FourCC('n', 'o', 't', 'e'), {1, 2, 3});
  AddBody(f, FourCC('d', 'a', 't', 'a'), std::vector<uint8_t>(d.GetData(), d.GetData() + d.GetDataSize()));
  // Each optional chunk is added only if there is something to put in it, and at the size its
  // owner computes beforehand, because the chunk needs its size when it is created. A failed Write
  // returns before Save, so no file is produced.
  if (d.GetCueInfo()->HasPoints() &&
      !d.GetCueInfo()->Write(f.AddChunk(FourCC('c', 'u', 'e', ' '), d.GetCueInfo()->GetChunkSize())))
    return false;
  if (d.GetSamplerInfo()->HasLoops() &&
      !d.GetSamplerInfo()->Write(f.AddChunk(FourCC('s', 'm', 'p', 'l'), d.GetSamplerInfo()->GetChunkSize())))
    return false;
  if (d.GetListInfo()->GetLabelCount() &&
      !d.GetListInfo()->Write(f.AddChunk(FourCC('L', 'I', 'S', 'T'), d.GetListInfo()->GetChunkSize())))
    return false;
  for (C_WavDataExtraChunk* x : d.GetExtraChunkInfo()->Elements()) {
    const BYTE* p = nullptr;
    // GetData hands out the pointer through its argument and returns the length.
    DWORD n = x->GetData(&p);
    AddBody(f, x->GetChunkId(), std::vector<uint8_t>(p, p + n));
  }
  return f.Save(path.c_str(), kWave);
}

// Reads every chunk we know into a fresh sound.
bool ReadWave(const std::string& path, C_WavData& d) {
  C_RiffFile f;
  if (!f.Open(path.c_str(), kWave)) return false;
  C_RiffChunk* fmt = f.FindChunk(FourCC('f', 'm', 't', ' '));
  C_RiffChunk* data = f.FindChunk(FourCC('d', 'a', 't', 'a'));
  // Both chunks have to be present and loaded before their data pointers are used. A "data" chunk
  // that claims more than the file holds is turned away at this point or at Open.
  if (!fmt || !data || !fmt->Load() || !data->Load()) return false;
  S_PcmFormatRecord rec{};
  // The result of SetFormat is not looked at, so a short record, zero channels or zero bits must
  // be refused here.
  if (!ReadPcmFormatRecord(fmt->GetDataPtr(), fmt->GetSize(), &rec)) return false;
  d.SetData(data->GetDataPtr(), data->GetSize());
  WORD bits = rec.bitsPerSample;
  // The record carries only the significant bits, so the container is the next size this reader
  // uses: 12 bits go into 16 and 24 into 32. Up to 8 bits are taken as unsigned and more as
  // signed, as WAVE files store them.
  WORD container = bits <= 8 ? 8 : bits <= 16 ? 16 : 32;
  d.SetFormat(rec.samplesPerSec, data->GetSize(), rec.channels, bits, container, bits > 8);
  // Chunks with other ids are passed over. A known chunk that cannot be read fails the whole file.
  for (C_RiffChunk* c : f.GetChunks().Elements()) {
    if (c->IsId(FourCC('c', 'u', 'e', ' ')) && !d.GetCueInfo()->Read(c)) return false;
    if (c->IsId(FourCC('s', 'm', 'p', 'l')) && !d.GetSamplerInfo()->Read(c)) return false;
    if (c->IsId(FourCC('L', 'I', 'S', 'T')) && !d.GetListInfo()->Read(c)) return false;
    if (c->GetId() == FourCC('W', 'I', 'O', 'D') && !d.GetExtraChunkInfo()->AddFromChunk(c->GetId(), c)) return false;
  }
  return true;
}

// One second-long 16-bit stereo sound at 8 kHz with a cue point per event and region.
void MakeSound(C_WavData& d) {
  std::vector<int16_t> s(2 * 8000);
  // Values from -1000 to 999. The subtraction is done in size_t and wraps below zero, and the cast
  // to 16 bits brings back the negative value: index 0 gives -1000.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
  d.SetData(s.data(), static_cast<DWORD>(s.size() * 2));
  d.SetFormat(8000, static_cast<DWORD>(s.size() * 2), 2, 16, 16, 1);
  C_WavDataCueInfo* cue = d.GetCueInfo();
  cue->AddOrUpdate(1, 800, "data", 0, 0, 800);
  cue->AddOrUpdate(2, 1600, "data", 0, 0, 1600);
  cue->AddOrUpdate(3, 4000, "data", 0, 0, 4000);
  // The label ids are those of the cue points above; the text length of 1200 belongs to cue 3, the
  // region starting at frame 4000.
  d.GetListInfo()->AddLabel(1, "(3,4)");
  d.GetListInfo()->AddLabel(2, "(12,0)");
  d.GetListInfo()->AddLabel(3, "SILENCE");
  d.GetListInfo()->AddText(3, 1200);
  d.GetSamplerInfo()->SetUnityNote(60);
  // The period in nanoseconds of one sample at 8000 Hz: 1000000000 / 8000.
  d.GetSamplerInfo()->SetSamplePeriod(125000);
  d.GetSamplerInfo()->AddLoop(1, 0, 800, 1599, 0, 0);
  uint8_t wiod[] = {'W', 'I', 'O', 0, 1, 2, 3};  // odd-sized: written with its pad byte
  d.GetExtraChunkInfo()->AddFromMemory(FourCC('W', 'I', 'O', 'D'), wiod, sizeof(wiod));
}

// Answers what Python printed, or that output marked as failed. A crash of the tool then appears
// as a mismatch in the comparison with its message in the test log.
std::string PythonWaveReport(const std::string& python, const std::string& path) {
  std::string out;
  int rc = RunTool({python, "-c",
                    "import sys, wave\n"
                    "w = wave.open(sys.argv[1], 'rb')\n"
                    "f = w.readframes(w.getnframes())\n"
                    "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), len(f))\n",
                    path},
                   &out);
  return rc == 0 ? out : "failed: " + out;
}

}  // namespace

TEST(WaveChunksRoundTrip, OurReadersGetBackCueSamplerLabelsAndExtraChunks) {
  ScratchDir dir;
  std::string path = dir.File("chunks.wav");
  C_WavData d;
  MakeSound(d);
  ASSERT_TRUE(WriteWave(d, path, false));

  C_WavData back;
  ASSERT_TRUE(ReadWave(path, back));
  EXPECT_EQ(d.GetDataSize(), back.GetDataSize());
  // The last frame on the right is the final sample of the data, so a shifted or shortened block
  // would show here.
  EXPECT_EQ(d.GetBuffer()->GetSample(7999, 1), back.GetBuffer()->GetSample(7999, 1));
  ASSERT_EQ(3, back.GetCueInfo()->GetCount());
  EXPECT_EQ(4000u, back.GetCueInfo()->FindById(3)->GetPosition());
  EXPECT_STREQ("data", back.GetCueInfo()->FindById(3)->GetChunkName());
  ASSERT_EQ(3, back.GetListInfo()->GetLabelCount());
  // Labels are fetched by position from 0, so 1 is the second label.
  EXPECT_STREQ("(12,0)", back.GetListInfo()->GetLabelAt(1, nullptr));
  EXPECT_EQ(1200u, back.GetListInfo()->GetTextLength(3));
  EXPECT_EQ(60u, back.GetSamplerInfo()->GetUnityNote());
  ASSERT_EQ(1u, back.GetSamplerInfo()->GetLoopCount());
  EXPECT_EQ(1599u, back.GetSamplerInfo()->GetLoopAt(0)->GetEnd());
  // The loop end is a frame number; in bytes it is multiplied by the 4 bytes of a stereo 16-bit
  // frame.
  EXPECT_EQ(1599u * 4, back.GetSamplerInfo()->GetLoopAt(0)->GetEndBytes());
  C_WavDataExtraChunk* x = back.GetExtraChunkInfo()->Find(FourCC('W', 'I', 'O', 'D'));
  ASSERT_NE(nullptr, x);
  const BYTE* p = nullptr;
  // The pad byte after the odd-sized body must not be counted in the length.
  EXPECT_EQ(7u, x->GetData(&p));
  EXPECT_EQ(3, p[6]);
}

TEST(WaveChunksRoundTrip, PythonWaveReadsTheFile) {
  std::string python = FindTool("python3");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed";
  ScratchDir dir;
  C_WavData d;
  MakeSound(d);
  for (bool odd : {false, true}) {
    std::string path = dir.File(odd ? "odd.wav" : "plain.wav");
    ASSERT_TRUE(WriteWave(d, path, odd));
    // Channels, bytes per sample, rate, frames and bytes read: 8000 frames * 4 bytes is 32000.
    EXPECT_EQ("2 2 8000 8000 32000\n", PythonWaveReport(python, path)) << path;
  }
}

TEST(WaveChunksRoundTrip, SoxReadsTheFile) {
  std::string sox = FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  C_WavData d;
  MakeSound(d);
  for (bool odd : {false, true}) {
    std::string path = dir.File(odd ? "odd.wav" : "plain.wav");
    ASSERT_TRUE(WriteWave(d, path, odd));
    std::string info;
    ASSERT_EQ(0, RunTool({sox, "--i", path}, &info)) << info;
    // These texts match the layout of the sox report, including the blanks before the colons.
    EXPECT_NE(std::string::npos, info.find("Channels       : 2")) << info;
    EXPECT_NE(std::string::npos, info.find("Sample Rate    : 8000")) << info;
    EXPECT_NE(std::string::npos, info.find("= 8000 samples")) << info;
    EXPECT_NE(std::string::npos, info.find("16-bit Signed Integer PCM")) << info;
    // The samples sox decodes are ours, byte for byte.
    std::string raw = dir.File("raw.s16");
    std::string err;
    ASSERT_EQ(0, RunTool({sox, path, "-t", "raw", "-e", "signed-integer", "-b", "16", raw}, &err)) << err;
    EXPECT_EQ(std::vector<uint8_t>(d.GetData(), d.GetData() + d.GetDataSize()), audio_test::ReadBytes(raw));
  }
}

// Damaged WAVE headers: each row fails at the step named, never reads past what is there.
namespace {

// The name becomes part of the test name, so it must be unique in the table and use only letters,
// digits and underscores.
struct BadWave {
  std::string name;
  std::vector<uint8_t> bytes;
};

// GoogleTest finds this through the type's namespace and prints the name instead of dumping the
// bytes.
void PrintTo(const BadWave& c, std::ostream* os) { *os << c.name; }

// A negative declared size means the true one, and a cut of 0 means no cut. Other declared sizes
// go into the "data" header as given, so it can claim more than follows. 0xFFFF0FA0 stays positive
// only where long has 64 bits.
std::vector<uint8_t> Wave(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data, long dataDeclared = -1,
                          size_t cutTo = 0) {
  LeWriter w;
  w.Bytes("RIFF", 4);
  w.U32(0);
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(static_cast<uint32_t>(fmt.size()));
  w.Bytes(fmt.data(), fmt.size());
  if (fmt.size() & 1) w.U8(0);
  w.Bytes("data", 4);
  w.U32(dataDeclared < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(dataDeclared));
  w.Bytes(data.data(), data.size());
  // The RIFF size leaves out its own 8-byte header. It is filled in before the cut, so a cut file
  // still claims its full length.
  w.PatchU32(4, static_cast<uint32_t>(w.Size() - 8));
  std::vector<uint8_t> out = w.Data();
  if (cutTo) out.resize(cutTo);
  return out;
}

std::vector<uint8_t> Fmt(uint16_t channels, uint16_t bits, size_t size = 16) {
  S_PcmFormatRecord r{1, channels, 8000, 16000u * channels, static_cast<uint16_t>(2 * channels), bits};
  std::vector<uint8_t> out(WAV_PCM_RECORD_SIZE);
  WritePcmFormatRecord(r, out.data());
  // A size of 14 drops the last two bytes of the record, which hold the bits per sample.
  out.resize(size);
  return out;
}

// Four 16-bit samples, low byte first: 1, 2, 3 and 4.
const std::vector<uint8_t> kSamples = {1, 0, 2, 0, 3, 0, 4, 0};

}  // namespace

class WaveMalformed : public ::testing::TestWithParam<BadWave> {};

TEST_P(WaveMalformed, FailsCleanly) {
  ScratchDir dir;
  std::string path = dir.File("bad.wav");
  audio_test::WriteBytes(path, GetParam().bytes);
  C_WavData d;
  EXPECT_FALSE(ReadWave(path, d));
}

// The intact file has 12 bytes of header, 24 of "fmt ", 8 of "data" header and 8 of samples, 52 in
// all. Cutting at 48 leaves half the samples, at 30 ends inside the format record, and at 10 ends
// before the form type is complete.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveMalformed,
    ::testing::Values(BadWave{"ZeroChannels", Wave(Fmt(0, 16), kSamples)},
                      BadWave{"ZeroBits", Wave(Fmt(1, 0), kSamples)},
                      BadWave{"FmtTooShort", Wave(Fmt(1, 16, 14), kSamples)},
                      BadWave{"FmtEmpty", Wave({}, kSamples)},
                      BadWave{"DataLargerThanFile", Wave(Fmt(1, 16), kSamples, 0x7FFFFF00)},
                      // Refused before four gigabytes are taken for it.
                      BadWave{"DataOfFourGigabytes", Wave(Fmt(1, 16), kSamples, 0xFFFF0FA0)},
                      BadWave{"DataCut", Wave(Fmt(1, 16), kSamples, -1, 48)},
                      BadWave{"CutInFmt", Wave(Fmt(1, 16), kSamples, -1, 30)},
                      BadWave{"CutInHeader", Wave(Fmt(1, 16), kSamples, -1, 10)},
                      BadWave{"NoRiff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}}),
    [](const ::testing::TestParamInfo<BadWave>& i) { return i.param.name; });

// The control for the table: the same builders without damage give a file that reads, so the
// failures above come from the damage and not from the builders.
TEST(WaveMalformed, TheSameFileWithAGoodHeaderReads) {
  ScratchDir dir;
  std::string path = dir.File("good.wav");
  audio_test::WriteBytes(path, Wave(Fmt(1, 16), kSamples));
  C_WavData d;
  ASSERT_TRUE(ReadWave(path, d));
  EXPECT_EQ(4u, d.GetWavInfo()->GetSampleCount());
  EXPECT_EQ(4, d.GetBuffer()->GetSample(3, 0));
}
