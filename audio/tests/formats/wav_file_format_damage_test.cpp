// Damaged files through the factory: every opener must refuse or open them without reading past their data.
#include <gtest/gtest.h>

#include <random>

#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// Opens each variant; the result may be null or a file, but a file's sizes must be its own.
void OpenVariants(const ScratchDir& dir, const std::vector<BYTE>& original, unsigned seed) {
  // A fixed seed makes the same damage on each run, so a failing round can be repeated.
  std::mt19937 rng(seed);
  const std::string path = dir.File("damaged.bin");
  for (int round = 0; round < 120; ++round) {
    std::vector<BYTE> bytes = original;
    // The three kinds take turns, which gives 40 rounds of each.
    const int kind = round % 3;
    if (kind == 0) {
      // A few bytes changed near the start, where the headers are.
      for (int k = 0; k < 3; ++k) bytes[rng() % std::min<size_t>(bytes.size(), 96)] = static_cast<BYTE>(rng());
    } else if (kind == 1) {
      // The remainder is below the old size, so the file always gets shorter and may become empty.
      bytes.resize(rng() % bytes.size());  // cut short
    } else {
      for (int k = 0; k < 8; ++k) bytes[rng() % bytes.size()] = static_cast<BYTE>(rng());
    }
    ASSERT_TRUE(WriteBytes(path, bytes));
    FilePtr f = OpenThroughFactory(path);
    if (f && f->GetSampleBuffer()) {
      C_WavInfo* info = f->GetWavInfo();
      ASSERT_NE(info, nullptr);
      // Volatile keeps the compiler from dropping reads whose result is not used.
      volatile BYTE sink = 0;
      const BYTE* p = f->GetSampleBuffer();
      // Reads one byte in 97 across the reported size, enough to touch a buffer much smaller than
      // its info claims without reading it all. For 1200 bytes the last read is at 1164.
      for (DWORD i = 0; i < info->GetDataSize(); i += 97) sink = static_cast<BYTE>(sink + p[i]);
      (void)sink;
    }
    // The probe takes its own path through the openers, so it gets the same damaged file.
    C_WavFileFormat factory;
    factory.ProbeType(path.c_str());
  }
}

TEST(WavFileFormatDamage, DamagedFilesNeverCrashTheFactory) {
  ScratchDir dir;
  std::vector<int> samples(600);
  // The remainder keeps values in the unsigned 12-bit range 0 to 4095: sample 78 is 4134 - 4096 =
  // 38.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>((i * 53) % 4096);
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words(samples)));
  sound->GetEventMgr()->AddEventAtSample(1, 10, nullptr, 2);
  sound->GetEventMgr()->AddRegion(100, 20);
  for (DWORD type : {1u, 2u, 13u}) {
    const std::string path = dir.File("orig" + std::to_string(type));
    ASSERT_EQ(sound->ExportAs(type, path.c_str()), 1);
    OpenVariants(dir, ReadBytes(path), type);
  }
  const std::string sox = audio_test::FindTool("sox");
  if (sox.empty()) GTEST_SKIP() << "sox is not installed";
  std::string log;
  ASSERT_EQ(audio_test::RunTool({sox, "-n", "-r", "8000", "-c", "2", "-b", "16", dir.File("s.wav"), "synth", "0.3",
                                 "sine", "300"},
                                &log),
            0);
  for (const char* encoding : {"ima-adpcm", "ms-adpcm"}) {
    const std::string coded = dir.File(std::string(encoding) + ".wav");
    ASSERT_EQ(audio_test::RunTool({sox, dir.File("s.wav"), "-e", encoding, coded}, &log), 0);
    OpenVariants(dir, ReadBytes(coded), 7);
  }
  for (const char* magic : {"KMdM", "KADM", "KE2A", "K20M", "KMD4", "QMDR"}) {
    std::vector<BYTE> rbf(magic, magic + 4);
    rbf.insert(rbf.end(), {0x40, 0x1F});
    // Seeding from the magic keeps the bodies repeatable. Magics with the same second letter, such
    // as KMdM and KMD4, get the same 300 bytes.
    std::mt19937 rng(magic[1]);
    for (int i = 0; i < 300; ++i) rbf.push_back(static_cast<BYTE>(rng()));
    OpenVariants(dir, rbf, magic[2]);
  }
}

}  // namespace
