// The IDE configuration reader: plain and enciphered "QIDE.cfg", the ";" cut, lists, growth, repair,
// and no plain copy left behind.
#include <gtest/gtest.h>

#include "base/cipher_settings.h"
#include "base/encrypt_new_pc1.h"
#include "idewrap/sv_ini_file.h"
#include "idewrap/tests/wrap_test_support.h"
#include "idewrap/wrap_exports.h"
#include "outside/svide/host_shell_texts.h"
#include "platform/profile/profile.h"

namespace {

// Reads one small configuration through the wrapper's exported readers and through C_SvIniFile
// directly, both as plain text and enciphered. Each test writes its own file into a temporary
// folder, and Encipher replaces a plain file there with its enciphered form. The target numbers
// skip from 2 to 4 on purpose: a numbered list ends at the first gap, so "Never Reached" must not
// show up in any result.
const char kConfig[] =
    "[Body Group]\r\nDefaultBody = K720A100 ; the usual body\r\n"
    "[Project Target]\r\nTarget1 = K720 Assembly, 0, asm\r\nTarget2 = Kestrul Script, 2, ksf\r\n"
    "Target4 = Never Reached, 0, x\r\n";

// The plain file is removed only after the cipher answered 0. On failure the plain file stays and
// the result is empty, which callers can assert on. Removing it also lets a test count the files
// left in the folder.
std::string Encipher(const TempFolder& dir, const std::string& plainName, const std::string& encName) {
  std::string plain = dir.path + "/" + plainName, enc = dir.path + "/" + encName;
  C_EncryptNewPC1 cipher;
  if (cipher.EncryptFile(plain.c_str(), enc.c_str(), CU_IniPassPhrase().c_str(), nullptr) != 0) return "";
  std::remove(plain.c_str());
  return enc;
}

}  // namespace

TEST(WrapperConfig, PlainAndEncipheredConfigurationsGiveTheSameValues) {
  for (bool enciphered : {false, true}) {
    SCOPED_TRACE(enciphered ? "enciphered" : "plain");
    TempFolder dir;
    if (enciphered) {
      dir.Write("plain.cfg", kConfig);
      ASSERT_FALSE(Encipher(dir, "plain.cfg", "QIDE.cfg").empty());
      ASSERT_EQ(TempFolder::Read(dir.path + "/QIDE.cfg").find("DefaultBody"), std::string::npos);
    } else {
      dir.Write("QIDE.cfg", kConfig);
    }
    // A value other than the expected one, so a reader that answers 1 without storing anything is
    // noticed.
    CString body("unchanged");
    EXPECT_EQ(sv_wrap::ReadDefaultChipBody(dir.path + "/", &body), 1);
    EXPECT_STREQ(body, "K720A100");
    C_HostTextList targets;
    EXPECT_EQ(sv_wrap::ReadLanguageType(dir.path + "/", &targets), 1);
    EXPECT_EQ(targets.Texts(), (std::vector<std::string>{"K720 Assembly, 0, asm", "Kestrul Script, 2, ksf"}));
    // Neither a deciphered copy beside the file nor one left in the temporary folder.
    EXPECT_EQ(pfs::ListFolder(dir.path).size(), 1u);
  }
}

TEST(WrapperConfig, DecipheredCopyIsPrivateAndGoesWithTheReader) {
  TempFolder dir;
  dir.Write("plain.cfg", kConfig);
  std::string enc = Encipher(dir, "plain.cfg", "QIDE.cfg");
  std::string copy;
  {
    // The inner block ends the reader's life before the last check, because the deciphered copy
    // goes with the reader.
    SvSharedLib::C_SvIniFile ini(enc.c_str());
    ini.Open(enc.c_str(), 1);  // a kept copy is asked for: still none beside the file
    ASSERT_EQ(ini.IsDecipheredCopy(), 1);
    copy = ini.GetFilePath().str();
    EXPECT_NE(copy, enc);
    pfs::FileStatus st;
    ASSERT_TRUE(pfs::GetFileStatus(copy, st));
    struct stat info;
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    // The mask 077 covers the group and other bits: nobody but the owner may read, write or run
    // the copy.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_FALSE(pfs::FileExists(dir.path + "/QIDE_DEC.cfg"));
  }
  EXPECT_FALSE(pfs::FileExists(copy));
}

TEST(WrapperConfig, DefaultBodyValues) {
  // An absent key and an empty value both leave the caller's text alone. A value that holds only a
  // remark is different: the cut at ";" leaves an empty text, and that is stored.
  struct Case {
    const char* line;  // null: no key at all
    const char* expected;
  } cases[] = {
      {"DefaultBody = Q720H001 ; remark", "Q720H001"},
      {"DefaultBody = ;only a remark", ""},
      {"DefaultBody =", "as passed"},
      {nullptr, "as passed"},
      {"DefaultBody = K745", "K745"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(missing)");
    TempFolder dir;
    dir.Write("QIDE.cfg", std::string("[Body Group]\r\n") + (c.line ? c.line : "Other = 1") + "\r\n");
    CString body("as passed");
    EXPECT_EQ(sv_wrap::ReadDefaultChipBody(dir.path + "/", &body), 1);
    EXPECT_STREQ(body, c.expected);
  }
  // A folder without QIDE.cfg still answers 1, so the return value does not tell whether a value
  // was found.
  TempFolder none;
  CString body("kept");
  EXPECT_EQ(sv_wrap::ReadDefaultChipBody(none.path + "/", &body), 1);
  EXPECT_STREQ(body, "kept");
  C_HostTextList list;
  EXPECT_EQ(sv_wrap::ReadLanguageType(none.path + "/", &list), 1);
  EXPECT_TRUE(list.Texts().empty());
}

TEST(WrapperConfig, ReadStringCutsGrowsAndRepairs) {
  TempFolder dir;
  // 700 characters, so the value comes back whole only if the reader's buffer grows or starts out
  // large enough.
  std::string longValue(700, 'v');
  std::string path = dir.Write("a.ini", "[S]\r\nFix = \t\t;Added by AutoFix\r\nLong = " + longValue +
                                            "\r\nT1 = one\r\nT2 = ; only a remark\r\nT3 = three\r\n");
  SvSharedLib::C_SvIniFile ini(path.c_str());
  CString out("x");
  // The value is cut to nothing at the ";", so the answer is 0 but `out` is still overwritten with
  // an empty text. The missing key further down also answers 0 and leaves `out` as it was.
  EXPECT_EQ(ini.ReadString("S", "Fix", out, 0), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ini.ReadString("S", "Long", out, 0), 1);
  EXPECT_EQ(out.str(), longValue);
  std::vector<CString> list;
  EXPECT_EQ(ini.ReadList("S", "T", list), 1);
  // T2 is empty once its remark is cut, which ends the list, so T3 is not reached although it has
  // a value.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0], "one");
  // Repair writes the marker into a plain file for a missing key.
  out = "kept";
  EXPECT_EQ(ini.ReadString("S", "Missing", out, 1), 0);
  EXPECT_STREQ(out, "kept");
  profile::FlushCache();
  std::string value;
  ASSERT_TRUE(profile::ReadString(path, "S", "Missing", value));
  EXPECT_EQ(value, ";Added by AutoFix");
}
