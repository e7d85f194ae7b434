// Tests of the sound-file factory: the trial order, probes, and what it does with files nobody accepts.
#include "audio/formats/wav_file_format.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/formats/src_file.h"
#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"
#include "platform/fs/fs.h"

namespace {

using namespace format_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using audio_test::WriteBytes;

// Checks the factory that finds the opener for a sound file by trying a fixed table of classes in
// order. The tests pin the table's order and its 1-based row numbers, then use files exported as
// types 1, 2 and 13 to check that a probe gives back the same type number. Files that no opener
// accepts must give null or type 0 and leave the temporary folder as it was. The last test covers
// a factory made on the heap, which goes away through Release.
TEST(WavFileFormat, OpenerTableIsTheFixedTrialOrder) {
  const S_WavFileOpener* rows = GetWavFileOpeners();
  for (int i = 0; i < WAV_OPENER_COUNT; ++i) EXPECT_EQ(rows[i].order, i + 1);
  EXPECT_STREQ(rows[0].className, "C_SrcFile");
  EXPECT_STREQ(rows[1].className, "C_WavFile");
  EXPECT_EQ(rows[WAV_OPENER_ROW_OLD_APM - 1].typeId, 5u);
  EXPECT_STREQ(rows[WAV_OPENER_ROW_RBF - 1].className, "C_RBFFile");
  EXPECT_EQ(rows[WAV_OPENER_ROW_RBF - 1].typeId, 15u);
  std::set<std::string> classes;
  for (int i = 0; i < WAV_OPENER_COUNT; ++i) classes.insert(rows[i].className);
  EXPECT_EQ(classes.size(), static_cast<size_t>(WAV_OPENER_COUNT)) << "every class is tried once";
  // Rows whose format is built in have a maker; the RBF row has its own.
  EXPECT_NE(GetWavFileOpenerAt(1), nullptr);
  EXPECT_NE(GetWavFileOpenerAt(2), nullptr);
  EXPECT_NE(GetWavFileOpenerAt(WAV_OPENER_ROW_RBF), nullptr);
  EXPECT_EQ(GetWavFileOpenerAt(0), nullptr);
  EXPECT_EQ(GetWavFileOpenerAt(42), nullptr);
}

TEST(WavFileFormat, UnknownAndEmptyFilesGiveNullAndLeaveNoTemporaryFile) {
  ScratchDir dir;
  // Counted before the first open, so files already in the folder do not disturb the comparison at
  // the end.
  const auto before = pfs::ListFolder(pfs::TempFolder(), "xxx*").size();
  for (const std::vector<BYTE>& bytes :
       {std::vector<BYTE>{}, std::vector<BYTE>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
        std::vector<BYTE>(5000, 0x55), std::vector<BYTE>{'K', 'E', 'N', 'C', 1, 2, 3}}) {
    ASSERT_TRUE(WriteBytes(dir.File("u.bin"), bytes));
    EXPECT_FALSE(OpenThroughFactory(dir.File("u.bin")));
    EXPECT_FALSE(OpenThroughFactory(dir.File("u.bin"), 0));
    C_WavFileFormat factory;
    // Type 0 is the probe's answer for a file that no opener accepts.
    EXPECT_EQ(factory.ProbeType(dir.File("u.bin").c_str()), 0u);
  }
  EXPECT_FALSE(OpenThroughFactory(dir.File("missing.wav")));
  EXPECT_EQ(pfs::ListFolder(pfs::TempFolder(), "xxx*").size(), before);
}

TEST(WavFileFormat, ProbesNameTheTypeWithoutKeepingAnObject) {
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words({1, 2, 3, 4})));
  ASSERT_EQ(sound->ExportAs(1, dir.File("p.src").c_str()), 1);
  ASSERT_EQ(sound->ExportAs(13, dir.File("s.src").c_str()), 1);
  ASSERT_EQ(sound->ExportAs(2, dir.File("w.wav").c_str()), 1);
  C_WavFileFormat factory;
  EXPECT_EQ(factory.ProbeType(dir.File("p.src").c_str()), 1u);
  EXPECT_EQ(factory.ProbeType(dir.File("s.src").c_str()), 13u);
  EXPECT_EQ(factory.ProbeType(dir.File("w.wav").c_str()), 2u);
  EXPECT_TRUE(factory.ProbeAsType(1, dir.File("p.src").c_str()));
  // ProbeAsType asks one opener only, so a type 1 file is refused as type 13 although ProbeType
  // recognises it.
  EXPECT_FALSE(factory.ProbeAsType(13, dir.File("p.src").c_str()));
  EXPECT_TRUE(factory.ProbeAsType(13, dir.File("s.src").c_str()));
  EXPECT_FALSE(factory.ProbeAsType(2, dir.File("p.src").c_str()));
  EXPECT_FALSE(factory.ProbeAsType(11, dir.File("w.wav").c_str())) << "no row for the id";
  EXPECT_FALSE(factory.ProbeAsType(2, nullptr));
}

TEST(WavFileFormat, SourceOpenerComesFirst) {
  // A file that is a valid source file is a source file, even if a WAVE header were expected by name.
  ScratchDir dir;
  SoundPtr sound(MakeSound(8000, 1, 12, 16, FALSE, Words({5, 6})));
  // Exported as type 1 under a .wav name: the content must decide the type, not the extension.
  ASSERT_EQ(sound->ExportAs(1, dir.File("looks.wav").c_str()), 1);
  FilePtr f = OpenThroughFactory(dir.File("looks.wav"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), 1u);
}

TEST(WavFileFormat, FactoryOnHeapReleasesItself) {
  I_WavFileFormat* factory = new C_WavFileFormat();
  EXPECT_EQ(factory->ProbeType("/nonexistent/file"), 0u);
  // Without an AddRef the first Release deletes the factory, so it must not be used after this.
  // The factories on the stack in the other tests are never released.
  factory->Release();
}

}  // namespace
