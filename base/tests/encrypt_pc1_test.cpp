// Tests of the PC1 cipher and the enciphered file layouts.
#include "base/encrypt_new_pc1.h"
#include "tests/support/temp_folder.h"
#include "platform/fs/fs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Checks the cipher on bare buffers first, then on whole files in a temporary folder, with damaged
// copies, name lists and the older layout among them. A file test usually writes a plain source,
// enciphers it, changes the result or its names, and then compares return codes and deciphered
// bytes. Recorder turns progress calls into a list of numbers, Forger changes the stored file name
// through the virtual WriteHeader, and Names reads the name list back. Each file test has its own
// folder, so the tests do not depend on each other's files.
class Recorder : public I_CUProgress {
 public:
  // Begin is stored as -1 and End as -2, values that cannot be mistaken for a percentage, so one
  // vector shows the order of all calls.
  void Begin() override { calls.push_back(-1); }
  void Progress(int p) override { calls.push_back(p); }
  int End() override {
    calls.push_back(-2);
    return 0;
  }
  std::vector<int> calls;
};

// Writes ".." as the stored file name, as a hostile file could.
class Forger : public C_EncryptNewPC1 {
 public:
  // EncryptFile reaches this override through the virtual call. The name is replaced just before
  // the base class writes it, so the one taken from the source path no longer counts.
  bool WriteHeader(FILE* file) override {
    m_sourceName = "..";
    return C_EncryptNewPC1::WriteHeader(file);
  }
};

// Returns the raw list with its NULs, so that tests compare the exact layout, or "<plain>" when
// the file is not recognized. The size reported by IsEncryptedFile sets the buffer for GetNames.
std::string Names(C_EncryptNewPC1& c, const std::string& path) {
  WORD count = 0;
  int size = 0;
  if (!c.IsEncryptedFile(path.c_str(), &count, &size)) return "<plain>";
  // The filler is not zero, so a terminator that GetNames failed to write would not go unnoticed.
  std::string buf(static_cast<size_t>(size), '\x7f');
  EXPECT_EQ(c.GetNames(path.c_str(), buf.data()), kEncOk);
  // names, each with its NUL, then one more NUL (two for no names)
  size_t used = 0;
  while (buf[used] != '\0') used += std::strlen(buf.data() + used) + 1;
  // For "First" and "Second" used ends at 6 + 7 = 13, and 14 bytes are returned with the closing
  // NUL. Without names used stays 0, so the two NULs are asked for explicitly.
  return buf.substr(0, count == 0 ? 2 : used + 1);
}
}  // namespace

TEST(PC1Buffer, RoundTripAndFreshStatePerCall) {
  C_EncryptPC1 c;
  const std::string plain = "The quick brown fox \x80\xff\x00 jumps";
  std::vector<BYTE> enc(plain.size()), enc2(plain.size()), dec(plain.size());
  c.EncryptBuffer(reinterpret_cast<const BYTE*>(plain.data()), enc.data(), static_cast<int>(plain.size()));
  c.EncryptBuffer(reinterpret_cast<const BYTE*>(plain.data()), enc2.data(), static_cast<int>(plain.size()));
  // Equal results show that the cipher state starts anew on each call. If it ran on, the second
  // text would differ and the DecryptBuffer call below would start from the wrong state.
  EXPECT_EQ(enc, enc2);
  EXPECT_NE(std::memcmp(enc.data(), plain.data(), plain.size()), 0);
  c.DecryptBuffer(enc.data(), dec.data(), static_cast<int>(dec.size()));
  EXPECT_EQ(std::string(dec.begin(), dec.end()), plain);

  // another key text gives another cipher text
  C_EncryptPC1 other;
  // The key is a public text buffer in the object, and a change to it takes effect at the next
  // call.
  std::strcpy(other.m_szKey, "another key");
  std::vector<BYTE> enc3(plain.size());
  other.EncryptBuffer(reinterpret_cast<const BYTE*>(plain.data()), enc3.data(), static_cast<int>(plain.size()));
  EXPECT_NE(enc, enc3);
  // A newly built object has the default key again, whatever was done to another object.
  EXPECT_STREQ(C_EncryptPC1().m_szKey, "KoRtElMaVuPiX");
}

TEST(PC1Buffer, StreamChangesFromTheAlteredByteOn) {
  C_EncryptPC1 c;
  const BYTE plain[8] = {0, 1, 2, 3, 0x80, 0xFF, 'a', 'b'};
  BYTE enc[8];
  c.EncryptBuffer(plain, enc, 8);
  BYTE again[8];
  // A second object with the same key can decipher, so nothing from the enciphering object is
  // needed.
  C_EncryptPC1 d;
  d.DecryptBuffer(enc, again, 8);
  EXPECT_EQ(std::memcmp(plain, again, 8), 0);
  // single-byte change changes only that byte and what follows (stream cipher)
  BYTE plain2[8];
  std::memcpy(plain2, plain, 8);
  plain2[5] ^= 1;
  BYTE enc2[8];
  c.EncryptBuffer(plain2, enc2, 8);
  // Bytes 0 to 4 are enciphered before the changed byte at index 5 is reached, so they have to
  // match.
  EXPECT_EQ(std::memcmp(enc, enc2, 5), 0);
  EXPECT_NE(enc[5], enc2[5]);
}

TEST(PC1File, NamedFileOpensOnlyWithItsName) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("plain.ini", "[A]\r\nx=1\r\n");
  std::string enc = dir.Path("plain.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), "Secret", nullptr), kEncOk);
  EXPECT_EQ(testsupport::ReadFile(enc).substr(0, 4), "KENC");
  // The length 8 is given because the literal contains NULs: six letters, the NUL of the name and
  // the closing one.
  EXPECT_EQ(Names(c, enc), std::string("Secret\0\0", 8));

  struct Row {
    const char* name;
    const char* pass;
    int want;
  };
  // Names are compared exactly, including case, and a null name does not open a file that lists
  // one.
  const Row rows[] = {{"listed", "Secret", kEncOk},
                      {"other", "Other", kEncNameRefused},
                      {"one letter", "Secreu", kEncNameRefused},
                      {"case", "secret", kEncNameRefused},
                      {"null", nullptr, kEncNameRefused}};
  for (const Row& r : rows) {
    char out[MAX_PATH];
    // DecryptFile can write the final path back into this buffer, so it has MAX_PATH room and is
    // filled again for each row.
    std::snprintf(out, sizeof(out), "%s", dir.Path("out.ini").c_str());
    // A new object per row keeps a name accepted earlier from influencing the next result.
    C_EncryptNewPC1 d;
    EXPECT_EQ(d.DecryptFile(enc.c_str(), out, r.pass, nullptr), r.want) << r.name;
    if (r.want == kEncOk) {
      EXPECT_EQ(testsupport::ReadFile(out), testsupport::ReadFile(src)) << r.name;
    }
  }
}

TEST(PC1File, NamelessFileOpensWithAnyName) {
  testsupport::TempFolder dir;
  // The explicit length 14 keeps the two inner NULs, which a plain literal would end at.
  std::string src = dir.Write("a.txt", std::string("bytes\0with\0nul", 14));
  std::string enc = dir.Path("a.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), nullptr, nullptr), kEncOk);
  EXPECT_EQ(Names(c, enc), std::string("\0\0", 2));
  // The cast is needed for the list to have one element type; a bare nullptr would not fit the
  // deduction with the literals.
  for (const char* pass : {"whatever", "QPL40723", static_cast<const char*>(nullptr)}) {
    std::string plain;
    C_EncryptNewPC1 d;
    ASSERT_EQ(d.DecryptToMemory(enc.c_str(), pass, plain), kEncOk);
    EXPECT_EQ(plain, testsupport::ReadFile(src));  // deciphered with the key it was written with
  }
}

TEST(PC1File, DataCutOrPaddedIsRefused) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("a.txt", "line one\nline two\n");
  std::string enc = dir.Path("a.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), "N", nullptr), kEncOk);
  const std::string bytes = testsupport::ReadFile(enc);
  // One copy lacks its last byte and the other has one too many; both lengths disagree with what
  // was written, and both must fail.
  for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + "x"}) {
    std::string bad = dir.Write("bad.enc", damaged);
    // Starts with old text, so that the check below proves a failed call clears it.
    std::string plain = "old";
    C_EncryptNewPC1 d;
    EXPECT_EQ(d.DecryptToMemory(bad.c_str(), "N", plain), kEncCannotOpen);
    EXPECT_TRUE(plain.empty()) << "no partial text";
    char out[MAX_PATH];
    std::snprintf(out, sizeof(out), "%s", dir.Path("o.txt").c_str());
    EXPECT_EQ(d.DecryptFile(bad.c_str(), out, "N", nullptr), kEncCannotOpen);
    // The refused call must not leave an output file behind either.
    EXPECT_FALSE(pfs::FileExists(dir.Path("o.txt")));
  }
  std::string plain;
  EXPECT_EQ(c.DecryptToMemory(enc.c_str(), "N", plain), kEncOk);
  EXPECT_EQ(plain, "line one\nline two\n");
}

TEST(PC1File, CorruptHeaderIsNotEnciphered) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("a.txt", "hello");
  std::string enc = dir.Path("a.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), "N", nullptr), kEncOk);
  std::string bytes = testsupport::ReadFile(enc);
  // Offset 6 is the third byte after the four-byte tag. The flipped bit makes the header invalid,
  // so the file counts as not enciphered at all, which is a different code from damaged data.
  bytes[4 + 2] ^= 0x04;  // one bit of the first record header
  std::string bad = dir.Write("bad.enc", bytes);
  char out[MAX_PATH];
  std::snprintf(out, sizeof(out), "%s", dir.Path("o.txt").c_str());
  EXPECT_FALSE(c.IsEncryptedFile(bad.c_str(), nullptr, nullptr));
  EXPECT_EQ(c.DecryptFile(bad.c_str(), out, "N", nullptr), kEncNotEnciphered);
  // truncated inside the header
  std::string cut = dir.Write("cut.enc", bytes.substr(0, 9));
  EXPECT_FALSE(c.IsEncryptedFile(cut.c_str(), nullptr, nullptr));
}

TEST(PC1File, IsEncryptedFileCases) {
  testsupport::TempFolder dir;
  C_EncryptNewPC1 c;
  std::string plain = dir.Write("p.txt", "plain text");
  std::string kif = dir.Write("x.kif", "plain text");
  EXPECT_FALSE(c.IsEncryptedFile(nullptr, nullptr, nullptr));
  EXPECT_FALSE(c.IsEncryptedFile(dir.Path("missing").c_str(), nullptr, nullptr));
  EXPECT_FALSE(c.IsEncryptedFile(plain.c_str(), nullptr, nullptr));
  EXPECT_TRUE(c.IsEncryptedFile(kif.c_str(), nullptr, nullptr));  // the untagged layout has no mark
  // The extension is compared with its case, so the same content under ".KIF" is taken as plain.
  std::string upper = dir.Write("x.KIF", "plain text");
  EXPECT_FALSE(c.IsEncryptedFile(upper.c_str(), nullptr, nullptr));
}

TEST(PC1File, OlderLayoutRoundTripsThroughKif) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("song.txt", "older layout data");
  std::string kif = dir.Path("song.kif");
  // The base class writes the older layout, and the newer class recognizes and reads it by the
  // file extension.
  C_EncryptPC1 old;
  ASSERT_EQ(old.EncryptFile(src.c_str(), kif.c_str(), "Owner", nullptr), kEncOk);
  C_EncryptNewPC1 c;
  WORD count = 0;
  ASSERT_TRUE(c.IsEncryptedFile(kif.c_str(), &count, nullptr));
  EXPECT_EQ(count, 1);
  // An empty output buffer asks DecryptFile to build the path itself: it takes the source path,
  // changes .kif to .kmd and writes the result back here.
  char out[MAX_PATH] = "";
  ASSERT_EQ(c.DecryptFile(kif.c_str(), out, "Owner", nullptr), kEncOk);
  EXPECT_EQ(std::string(out), dir.Path("song.kmd"));
  EXPECT_EQ(testsupport::ReadFile(out), "older layout data");
}

TEST(PC1File, OutputNameUsesStoredNameOnlyAsBaseName) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("report.ini", "data");
  std::string enc = dir.Path("r.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), nullptr, nullptr), kEncOk);
  // The slash at the end marks a folder, so DecryptFile adds the stored name "report.ini" to it.
  // The folder must exist beforehand, hence the mkdir.
  std::string target = dir.Path() + "/sub/";
  ASSERT_EQ(std::system(("mkdir -p '" + target + "'").c_str()), 0);

  char out[MAX_PATH];
  std::snprintf(out, sizeof(out), "%s", target.c_str());
  ASSERT_EQ(c.DecryptFile(enc.c_str(), out, nullptr, nullptr), kEncOk);
  EXPECT_EQ(std::string(out), target + "report.ini");

  // An output name without an extension receives the stored one, so "renamed" becomes
  // "renamed.ini".
  std::snprintf(out, sizeof(out), "%s", (target + "renamed").c_str());
  ASSERT_EQ(c.DecryptFile(enc.c_str(), out, nullptr, nullptr), kEncOk);
  EXPECT_EQ(std::string(out), target + "renamed.ini");

  // a stored name that would leave the target folder is refused
  Forger f;
  std::string enc2 = dir.Path("s.enc");
  ASSERT_EQ(f.EncryptFile(src.c_str(), enc2.c_str(), nullptr, nullptr), kEncOk);
  std::snprintf(out, sizeof(out), "%s", target.c_str());
  EXPECT_EQ(c.DecryptFile(enc2.c_str(), out, nullptr, nullptr), kEncCannotCreate);
  // With a complete output name the stored name is not needed for the path, so the same file can
  // be deciphered.
  std::snprintf(out, sizeof(out), "%s", (target + "named.txt").c_str());
  EXPECT_EQ(c.DecryptFile(enc2.c_str(), out, nullptr, nullptr), kEncOk);
}

TEST(PC1File, AddAndRemoveNames) {
  testsupport::TempFolder dir;
  std::string src = dir.Write("a.txt", "payload");
  std::string enc = dir.Path("a.enc");
  C_EncryptNewPC1 c;
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc.c_str(), "First", nullptr), kEncOk);
  // The second argument must be a name that already opens the file; "Second" is not listed yet, so
  // nothing is added.
  EXPECT_EQ(c.AddName(enc.c_str(), "Second", "X"), kEncNameRefused);
  EXPECT_EQ(c.AddName(enc.c_str(), "First", "Second"), kEncOk);
  EXPECT_EQ(c.AddName(enc.c_str(), "First", "Second"), kEncCannotOpen);  // already listed
  EXPECT_EQ(Names(c, enc), std::string("First\0Second\0\0", 14));
  std::string plain;
  ASSERT_EQ(c.DecryptToMemory(enc.c_str(), "Second", plain), kEncOk);
  EXPECT_EQ(plain, "payload");
  // The first name cannot be removed, even by itself, and is reported as not listed.
  EXPECT_EQ(c.RemoveName(enc.c_str(), "First", "First"), kEncNameNotListed);
  // "Second" opens the data but may not remove names; the same removal succeeds below when "First"
  // asks for it.
  EXPECT_EQ(c.RemoveName(enc.c_str(), "Second", "Second"), kEncNameRefused);
  EXPECT_EQ(c.RemoveName(enc.c_str(), "First", "Second"), kEncOk);
  EXPECT_EQ(c.DecryptToMemory(enc.c_str(), "Second", plain), kEncNameRefused);
  ASSERT_EQ(c.DecryptToMemory(enc.c_str(), "First", plain), kEncOk);
  EXPECT_EQ(plain, "payload");

  // a nameless file takes its first name by being enciphered again
  std::string enc2 = dir.Path("b.enc");
  ASSERT_EQ(c.EncryptFile(src.c_str(), enc2.c_str(), nullptr, nullptr), kEncOk);
  // A nameless file has nothing to remove, and the call still reports success for arbitrary names.
  EXPECT_EQ(c.RemoveName(enc2.c_str(), "x", "y"), kEncOk);
  // No existing name is required here. Afterwards the file is a named one, and "Other" no longer
  // opens it.
  EXPECT_EQ(c.AddName(enc2.c_str(), nullptr, "Owner"), kEncOk);
  EXPECT_EQ(c.DecryptToMemory(enc2.c_str(), "Other", plain), kEncNameRefused);
  ASSERT_EQ(c.DecryptToMemory(enc2.c_str(), "Owner", plain), kEncOk);
  EXPECT_EQ(plain, "payload");
  EXPECT_EQ(c.AddName(dir.Path("missing").c_str(), "a", "b"), kEncCannotOpen);
  EXPECT_EQ(c.AddName(src.c_str(), "a", "b"), kEncNotEnciphered);
}

TEST(PC1File, ErrorsAndProgress) {
  testsupport::TempFolder dir;
  C_EncryptNewPC1 c;
  std::string src = dir.Write("big.bin", std::string(1000, 'z'));
  EXPECT_EQ(c.EncryptFile(dir.Path("none").c_str(), dir.Path("o").c_str(), nullptr, nullptr), kEncCannotOpen);
  EXPECT_EQ(c.EncryptFile(src.c_str(), (dir.Path() + "/no/such/dir/o").c_str(), nullptr, nullptr), kEncCannotCreate);
  // A name of 33 characters is over the accepted length and is refused as a name, not as a file
  // error.
  EXPECT_EQ(c.EncryptFile(src.c_str(), dir.Path("o").c_str(), std::string(33, 'n').c_str(), nullptr), kEncNameRefused);
  Recorder rec;
  ASSERT_EQ(c.EncryptFile(src.c_str(), dir.Path("o").c_str(), nullptr, &rec), kEncOk);
  ASSERT_GE(rec.calls.size(), 4u);
  EXPECT_EQ(rec.calls.front(), -1);
  EXPECT_EQ(rec.calls.back(), -2);
  EXPECT_EQ(rec.calls[rec.calls.size() - 2], 100);
  // Index 1 holds the first percentage, so comparing starts at 2. The loop ends before the final
  // 100 and the End mark; within that range each value must be greater than the one before.
  for (size_t i = 2; i + 2 < rec.calls.size(); ++i) EXPECT_GT(rec.calls[i], rec.calls[i - 1]);

  std::string empty = dir.Write("empty", "");
  Recorder rec2;
  ASSERT_EQ(c.EncryptFile(empty.c_str(), dir.Path("e.enc").c_str(), nullptr, &rec2), kEncOk);
  // An empty source still reports 100 once between Begin and End, so a progress display can
  // finish.
  EXPECT_EQ(rec2.calls, (std::vector<int>{-1, 100, -2}));
  std::string plain = "x";
  ASSERT_EQ(c.DecryptToMemory(dir.Path("e.enc").c_str(), nullptr, plain), kEncOk);
  EXPECT_EQ(plain, "");
}
