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

constexpr FourCC kWave('W', 'A', 'V', 'E');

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
  LeWriter fmt;
  fmt.U16(rec.formatTag);
  fmt.U16(rec.channels);
  fmt.U32(rec.samplesPerSec);
  fmt.U32(rec.avgBytesPerSec);
  fmt.U16(rec.blockAlign);
  fmt.U16(rec.bitsPerSample);
  AddBody(f, FourCC('f', 'm', 't', ' '), fmt.Data());
  if (oddChunkBeforeData) AddBody(f, FourCC('n', 'o', 't', 'e'), {1, 2, 3});
  AddBody(f, FourCC('d', 'a', 't', 'a'), std::vector<uint8_t>(d.GetData(), d.GetData() + d.GetDataSize()));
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
  if (!fmt || !data || fmt->GetSize() < 16) return false;
  uint8_t rec[16];
  if (!fmt->Read(rec, 16, 0)) return false;
  std::vector<uint8_t> samples(data->GetSize());
  if (!samples.empty() && !data->Read(samples.data(), data->GetSize(), 0)) return false;
  d.SetData(samples.data(), data->GetSize());
  WORD bits = LeReader::U16At(rec + 14);
  d.SetFormat(LeReader::U32At(rec + 4), data->GetSize(), LeReader::U16At(rec + 2), bits, bits, bits > 8);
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
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
  d.SetData(s.data(), static_cast<DWORD>(s.size() * 2));
  d.SetFormat(8000, static_cast<DWORD>(s.size() * 2), 2, 16, 16, 1);
  C_WavDataCueInfo* cue = d.GetCueInfo();
  cue->AddOrUpdate(1, 800, "data", 0, 0, 800);
  cue->AddOrUpdate(2, 1600, "data", 0, 0, 1600);
  cue->AddOrUpdate(3, 4000, "data", 0, 0, 4000);
  d.GetListInfo()->AddLabel(1, "(3,4)");
  d.GetListInfo()->AddLabel(2, "(12,0)");
  d.GetListInfo()->AddLabel(3, "SILENCE");
  d.GetListInfo()->AddText(3, 1200);
  d.GetSamplerInfo()->SetUnityNote(60);
  d.GetSamplerInfo()->SetSamplePeriod(125000);
  d.GetSamplerInfo()->AddLoop(1, 0, 800, 1599, 0, 0);
  uint8_t wiod[] = {'W', 'I', 'O', 0, 1, 2, 3};  // odd-sized: written with its pad byte
  d.GetExtraChunkInfo()->AddFromMemory(FourCC('W', 'I', 'O', 'D'), wiod, sizeof(wiod));
}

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
  EXPECT_EQ(d.GetBuffer()->GetSample(7999, 1), back.GetBuffer()->GetSample(7999, 1));
  ASSERT_EQ(3, back.GetCueInfo()->GetCount());
  EXPECT_EQ(4000u, back.GetCueInfo()->FindById(3)->GetPosition());
  EXPECT_STREQ("data", back.GetCueInfo()->FindById(3)->GetChunkName());
  ASSERT_EQ(3, back.GetListInfo()->GetLabelCount());
  EXPECT_STREQ("(12,0)", back.GetListInfo()->GetLabelAt(1, nullptr));
  EXPECT_EQ(1200u, back.GetListInfo()->GetTextLength(3));
  EXPECT_EQ(60u, back.GetSamplerInfo()->GetUnityNote());
  ASSERT_EQ(1u, back.GetSamplerInfo()->GetLoopCount());
  EXPECT_EQ(1599u, back.GetSamplerInfo()->GetLoopAt(0)->GetEnd());
  EXPECT_EQ(1599u * 4, back.GetSamplerInfo()->GetLoopAt(0)->GetEndBytes());
  C_WavDataExtraChunk* x = back.GetExtraChunkInfo()->Find(FourCC('W', 'I', 'O', 'D'));
  ASSERT_NE(nullptr, x);
  const BYTE* p = nullptr;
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
