// Enciphered WAVE files open like plain ones and leave no deciphered copy behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "audio/tests/formats/format_test_util.h"
#include "audio/tests/test_helpers.h"
#include "base/cipher_settings.h"
#include "base/encrypt_new_pc1.h"
#include "platform/fs/fs.h"

namespace {

using namespace format_test;
using audio_test::ScratchDir;

// Builds a small WAVE file with one event, enciphers it under a given name, and checks how the
// WAVE object opens it through a deciphered copy on disk. The tests follow that copy through its
// life: it exists while the object does, is replaced on reopening, and is gone after a failed open
// or a release. Each test notes the copy's path while the object is alive, since the path cannot
// be asked for afterwards.
std::string MakeEncipheredWave(const ScratchDir& dir, const char* name, C_WavData** soundOut = nullptr) {
  SoundPtr sound(MakeSound(8000, 1, 16, 16, TRUE, Words({10, -20, 30, -40, 50})));
  sound->GetEventMgr()->AddEventAtSample(2, 3, nullptr, 4);
  const std::string plain = dir.File("plain.wav"), enc = dir.File("enc.wav");
  EXPECT_EQ(sound->ExportAs(2, plain.c_str()), 1);
  C_EncryptNewPC1 cipher;
  EXPECT_EQ(cipher.EncryptFile(plain.c_str(), enc.c_str(), name, nullptr), 0);
  // With soundOut the caller takes ownership of the sound; otherwise it is freed on return.
  if (soundOut) *soundOut = sound.release();
  return enc;
}

TEST(WavFileCipher, OpensLikeThePlainFileAndRemovesItsCopy) {
  ScratchDir dir;
  const std::string enc = MakeEncipheredWave(dir, CU_IniPassPhrase().c_str());
  std::string copy;
  {
    FilePtr f = OpenThroughFactory(enc);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetTypeId(), 2u);
    EXPECT_EQ(AsInt16(f->GetSampleBuffer(), 10), (std::vector<int16_t>{10, -20, 30, -40, 50}));
    ASSERT_EQ(f->GetData()->GetEventMgr()->GetEventList()->GetCount(), 1);
    copy = f->GetPath();
    EXPECT_NE(copy, enc);  // the object works on its deciphered copy
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the plain copy is private";
  }
  EXPECT_FALSE(pfs::FileExists(copy)) << "the copy disappears with the object";
}

TEST(WavFileCipher, ReopeningDropsTheEarlierCopy) {
  ScratchDir dir;
  const std::string enc = MakeEncipheredWave(dir, nullptr);
  C_WavFile file;
  ASSERT_TRUE(file.OpenAndLoad(enc.c_str(), 1));
  const std::string first = file.GetPath();
  // Proves that the first copy existed, so its absence after the second load means it was removed.
  ASSERT_TRUE(pfs::FileExists(first));
  ASSERT_TRUE(file.OpenAndLoad(enc.c_str(), 1));
  EXPECT_FALSE(pfs::FileExists(first));
  EXPECT_TRUE(pfs::FileExists(file.GetPath()));
}

TEST(WavFileCipher, WrongNameFailsAndLeavesNothing) {
  ScratchDir dir;
  // Enciphered under a name the opener does not use, so deciphering cannot give a WAVE file.
  const std::string enc = MakeEncipheredWave(dir, "SomeoneElse");
  C_WavFile* file = new C_WavFile();
  EXPECT_FALSE(file->Open(enc.c_str(), true, nullptr));
  const std::string copy = file->GetTempPath();
  // The object was never AddRef'd, so this Release deletes it; the path had to be copied before.
  file->Release();
  // An empty path means that no copy was made, so there is nothing to look for.
  if (!copy.empty()) {
    EXPECT_FALSE(pfs::FileExists(copy));
  }
  EXPECT_FALSE(OpenThroughFactory(enc));
}

}  // namespace
