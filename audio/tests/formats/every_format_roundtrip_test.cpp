// Every row of the type table that the factory probes: a short speech sample exported, probed and
// reopened through the factory keeps its type, events and silence, and sounds like the sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "audio/resource_type.h"
#include "audio/tests/codecs/speech_sample.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using format_test::FilePtr;
using format_test::SoundPtr;

// What each probed format keeps: the signal-to-noise its coder's reconstruction reaches at least
// (dB, compared `delay` samples later; NAN where the reconstruction does not line up with the input
// sample for sample, see below), and whether events and silence regions are stored.
//  - CP1, CP2, CP3: the reconstruction is the LPC vocoder's synthesis, 30 samples late; it matches the
//    waveform only loosely (as the vocoder's own quality test expects), and at lag 0 not at all.
//  - MPM (K720, 43): the coder fades the last frame of each stretch and closes it with extra pairs, so
//    every stretch plays a few samples longer and the rest of the sound comes later (raw 20P does not).
//  - MD4S, QM4S: coded blocks leave no reconstruction, only companded records and silence do.
//  - MPM (Q720 MD4, 53) and QM4 (56): the frame writer leaves no reconstruction at all.
//  - 56, 57, 58 have probes but no factory opener (see Reopen); 57 and 58 are the raw 20P samples.
// Whatever the reconstruction, the samples a user gets back (load argument 1) are the exported ones,
// except where the file holds nothing but the coded samples (KAM, KMD and K784 KMD: `lossy`).
struct S_FormatBound {
  double snrDb;
  bool events;
  bool silence;
  int delay = 0;
  bool lossy = false;
};
constexpr double kNone = NAN;
constexpr int kVocoderDelay = 30;
const std::map<DWORD, S_FormatBound> kBounds = {
    {1, {60, false, false}},  {13, {60, false, false}}, {2, {60, true, false}},
    {3, {19, false, false, 0, true}}, {4, {25, false, false, 0, true}}, {7, {24, false, false, 0, true}},
    {5, {13, true, true}},     {6, {18, true, true}},
    {8, {29, true, true}},    {21, {37, true, true}},   {12, {42, true, true}},    {14, {27, true, true}},
    {15, {17, true, true}},   {47, {15, true, true}},   {17, {18, true, true}},
    {22, {3, true, true, kVocoderDelay}}, {23, {5, true, true, kVocoderDelay}}, {16, {6, true, true, kVocoderDelay}},
    {18, {19, true, true}},   {19, {18, true, true}},
    {20, {24, true, true}},   {24, {19, true, true}},   {27, {37, true, true}},    {28, {3, true, true}},
    {29, {37, true, true}},   {30, {60, true, true}},   {37, {4, true, true}},     {39, {29, true, true}},
    {40, {60, true, true}},   {41, {17, true, true}},   {42, {18, true, true}},    {43, {kNone, true, true}},
    {44, {18, true, true}},   {46, {37, true, true}},   {48, {17, true, true}},    {49, {18, true, true}},
    {50, {15, true, true}},   {51, {kNone, true, true}}, {52, {kNone, true, true}}, {53, {kNone, true, true}},
    {56, {kNone, true, true}}, {57, {18, true, true}},  {58, {18, true, true}},
};

constexpr size_t kLength = 4000, kSilenceStart = 1500, kSilenceEnd = 2299;

// Channel 0 of a loaded sound as plain numbers.
std::vector<double> FirstChannel(C_WavData* sound) {
  C_WavInfo* info = sound->GetWavInfo();
  const WORD step = info->GetBlockAlign();
  const DWORD count = info->GetSampleCount();
  const BYTE* data = sound->GetData();
  std::vector<double> out;
  for (DWORD i = 0; data && step && i < count && (i + 1) * step <= sound->GetDataSize(); ++i) {
    const BYTE* p = data + size_t{i} * step;
    if (info->GetBytesPerSample() == 1) {
      out.push_back(info->IsSigned() ? static_cast<int8_t>(p[0]) : p[0]);
    } else {
      const WORD w = static_cast<WORD>(p[0] | (p[1] << 8));
      out.push_back(info->IsSigned() ? static_cast<int16_t>(w) : w);
    }
  }
  return out;
}

// 10 log10(signal / error) after the best gain and offset, which the formats' sample scales differ by.
double FittedSnrDb(const std::vector<double>& ref, const std::vector<double>& got) {
  const size_t n = std::min(ref.size(), got.size());
  if (n == 0) return -200.0;
  double mr = 0, mg = 0;
  for (size_t i = 0; i < n; ++i) mr += ref[i], mg += got[i];
  mr /= n, mg /= n;
  double rg = 0, gg = 0, rr = 0;
  for (size_t i = 0; i < n; ++i) {
    rg += (ref[i] - mr) * (got[i] - mg);
    gg += (got[i] - mg) * (got[i] - mg);
    rr += (ref[i] - mr) * (ref[i] - mr);
  }
  if (gg <= 0 || rg <= 0) return -200.0;
  const double gain = rg / gg;
  double err = 0;
  for (size_t i = 0; i < n; ++i) {
    const double e = (ref[i] - mr) - gain * (got[i] - mg);
    err += e * e;
  }
  return err <= 0 ? 200.0 : 10.0 * std::log10(rr / err);
}

std::vector<const S_ResourceType*> ProbedRows() {
  std::vector<const S_ResourceType*> rows;
  size_t n = 0;
  const S_ResourceType* t = GetResourceTypeTable(&n);
  for (size_t i = 0; i < n; ++i)
    if (t[i].probeRanks[0]) rows.push_back(&t[i]);
  return rows;
}

bool FactoryListsType(DWORD id) {
  const S_WavFileOpener* rows = GetWavFileOpeners();
  for (int i = 0; i < WAV_OPENER_COUNT; ++i)
    if (rows[i].typeId == id) return true;
  return false;
}

// Through the factory; the types its fixed opener list leaves out (56, 57, 58) through their own opener.
FilePtr Reopen(const std::string& path, DWORD id, int loadArgument) {
  if (FactoryListsType(id)) return FilePtr(C_WavFileFormat().Open(path.c_str(), 1, loadArgument));
  FilePtr f(GetResourceTypeOpener(id)());
  C_WavFile* w = dynamic_cast<C_WavFile*>(f.get());
  const bool ok = w ? w->OpenAndLoad(path.c_str(), loadArgument)
                    : f->Open(path.c_str(), true, nullptr) && f->Load(loadArgument);
  return ok ? std::move(f) : FilePtr();
}

class EveryFormatRoundTrip : public ::testing::TestWithParam<const S_ResourceType*> {};

TEST_P(EveryFormatRoundTrip, SpeechSurvivesExportAndReopen) {
  const S_ResourceType& row = *GetParam();
  ASSERT_NE(row.opener, nullptr) << "a probed row has its opener";
  ASSERT_NE(row.writer, nullptr) << "a probed row has its writer";
  auto bound = kBounds.find(row.id);
  ASSERT_NE(bound, kBounds.end()) << "a probed row has its bound here";
  const std::vector<WORD>& speech = speech_sample::Speech8k();
  if (speech.size() < 4000 + kLength) GTEST_SKIP() << "espeak-ng or sox missing";

  std::vector<int> s(kLength);
  for (size_t i = 0; i < kLength; ++i) s[i] = (static_cast<int>(speech[4000 + i]) - 2048) * 16;
  std::fill(s.begin() + kSilenceStart, s.begin() + kSilenceEnd + 1, 0);
  SoundPtr sound(format_test::MakeSound(8000, 1, 16, 16, TRUE, format_test::Words(s)));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(kSilenceStart, kSilenceEnd));
  const DWORD positions[] = {300, 1800, 3500};
  for (int i = 0; i < 3; ++i) sound->GetEventMgr()->AddEventAtSample(3 + 2 * i, positions[i], "", 4 + 2 * i);

  audio_test::ScratchDir dir;
  const std::string path = dir.File(std::string("a") + row.extensions[0]);
  ASSERT_EQ(sound->ExportAs(row.id, path.c_str()), 1);
  EXPECT_EQ(C_WavFileFormat().ProbeType(path.c_str()), row.id);

  // The prepared samples (load argument 1) with the stored events and silence.
  FilePtr f = Reopen(path, row.id, 1);
  ASSERT_TRUE(f);
  C_WavData* back = f->GetData();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetWavInfo()->GetSampleRate(), 8000u);
  const std::vector<double> ref(s.begin(), s.end());
  const std::vector<double> prepared = FirstChannel(back);
  EXPECT_GE(prepared.size(), kLength);
  if (!bound->second.lossy) { EXPECT_GE(FittedSnrDb(ref, prepared), 100.0) << "the exported samples come back"; }
  C_ActionEventList* events = back->GetEventMgr()->GetEventList();
  if (bound->second.events) {
    ASSERT_EQ(events->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(events->At(i)->GetPosition(), positions[i]);
      EXPECT_EQ(events->At(i)->GetMainIndex(), 3 + 2 * i);
      EXPECT_EQ(events->At(i)->GetSubIndex(), 4 + 2 * i);
    }
  } else {
    EXPECT_EQ(events->GetCount(), 0);
  }
  // The coders may find more silence of their own; the given region stays as it was.
  bool kept = false;
  for (C_SilenceSegment* x : back->GetSilenceSegments()->Elements())
    kept = kept || (x->GetStart() == kSilenceStart && x->GetEnd() == kSilenceEnd);
  EXPECT_EQ(kept, bound->second.silence);

  // The coder's reconstruction (load argument 0).
  if (!std::isnan(bound->second.snrDb)) {
    FilePtr coded = Reopen(path, row.id, 0);
    ASSERT_TRUE(coded);
    const std::vector<double> got = FirstChannel(coded->GetData());
    const size_t delay = static_cast<size_t>(bound->second.delay);
    ASSERT_GE(got.size(), kLength);
    // A late reconstruction may end before the input does; the samples both have are compared.
    const size_t n = std::min(kLength, got.size() - delay);
    EXPECT_GE(FittedSnrDb(std::vector<double>(ref.begin(), ref.begin() + n),
                          std::vector<double>(got.begin() + delay, got.begin() + delay + n)),
              bound->second.snrDb);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryFormatRoundTrip, ::testing::ValuesIn(ProbedRows()),
                         [](const ::testing::TestParamInfo<const S_ResourceType*>& info) {
                           return "Type" + std::to_string(info.param->id);
                         });

}  // namespace
