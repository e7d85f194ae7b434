// Registry scripts run against a private registry file: what registering makes and unregistering leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/com/com.h"
#include "platform/com/registrar.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

namespace {

// Runs one sample script through register and unregister and reads the results back with the
// registry functions. The script covers a plain key, a NoRemove parent, a ForceRemove class key,
// string and number values, a replacement and a doubled quote. Each test gets its own registry
// file from the fixture, so what one test writes does not reach the next. The last test feeds in
// malformed scripts and checks that they leave no key behind.
const char kScript[] = R"(HKCR
{
	App.Thing.1 = s 'Thing Class'
	{
		CLSID = s '{11111111-2222-3333-4444-555555555555}'
	}
	NoRemove CLSID
	{
		ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
		{
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
				val Count = d '0x10'
			}
			'TypeLib' = s 'it''s'
		}
	}
}
)";

class Registrar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("com-registrar", dir_));
    // This must come before any registry call of the test, so that its reads and writes go to the
    // temporary file.
    setenv("SARVEK_REGISTRY_FILE", (dir_ + "/registry.ini").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SARVEK_REGISTRY_FILE");
    pfs::RemoveTree(dir_);
  }
  // Reads a string value, by default the key's unnamed one. A failed read gives "<missing>", so a
  // comparison shows absence and does not pass for empty text.
  std::string Text(const std::string& path, const std::string& name = "") {
    std::string v;
    return preg::ReadString(HKEY_CLASSES_ROOT, path, name, v) ? v : "<missing>";
  }
  std::string dir_;
  const com::Replacements map_ = {{"MODULE", "/opt/app/Thing.so"}};
  const std::string clsid_ = "CLSID\\{11111111-2222-3333-4444-555555555555}";
};

TEST_F(Registrar, RegisterMakesKeysAndValuesWithReplacements) {
  std::string error;
  ASSERT_EQ(com::RunRegistrarScript(kScript, map_, true, &error), S_OK) << error;
  EXPECT_EQ(Text("App.Thing.1"), "Thing Class");
  EXPECT_EQ(Text("App.Thing.1\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(Text(clsid_), "Thing Class");
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, clsid_ + "\\Programmable"));
  EXPECT_EQ(Text(clsid_ + "\\InprocServer32"), "/opt/app/Thing.so");
  EXPECT_EQ(Text(clsid_ + "\\InprocServer32", "ThreadingModel"), "Apartment");
  DWORD count = 0;
  EXPECT_TRUE(preg::ReadDword(HKEY_CLASSES_ROOT, clsid_ + "\\InprocServer32", "Count", count));
  // The script's '0x10' is read as hex, giving 16.
  EXPECT_EQ(count, 16u);
  // Two quotes inside a quoted text stand for one.
  EXPECT_EQ(Text(clsid_ + "\\TypeLib"), "it's");
}

TEST_F(Registrar, ForceRemoveClearsWhatAnEarlierRegistrationLeft) {
  // The stale sub-key sits below the ForceRemove key before registration and is not named in the
  // script, so removing the whole tree first is what makes it vanish.
  ASSERT_TRUE(preg::WriteString(HKEY_CLASSES_ROOT, clsid_ + "\\Stale", "", "old"));
  ASSERT_EQ(com::RunRegistrarScript(kScript, map_, true), S_OK);
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, clsid_ + "\\Stale"));
}

TEST_F(Registrar, UnregisterRemovesTheClassButKeepsNoRemoveKeysAndOtherClasses) {
  // A second class under CLSID shows that unregistering takes away the script's own class key and
  // leaves its neighbours.
  ASSERT_TRUE(preg::WriteString(HKEY_CLASSES_ROOT, "CLSID\\{99999999-0000-0000-0000-000000000000}", "", "Other"));
  ASSERT_EQ(com::RunRegistrarScript(kScript, map_, true), S_OK);
  ASSERT_EQ(com::RunRegistrarScript(kScript, map_, false), S_OK);
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "App.Thing.1"));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, clsid_));
  // CLSID is marked NoRemove, so it stays while the script's key below it goes.
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_EQ(Text("CLSID\\{99999999-0000-0000-0000-000000000000}"), "Other");
  // Unregistering what is not there is no failure.
  EXPECT_EQ(com::RunRegistrarScript(kScript, map_, false), S_OK);
}

TEST_F(Registrar, BrokenScriptsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"unknown root", "HKXX { A = s 'x' }"},
      {"unclosed brace", "HKCR { A = s 'x' "},
      {"unclosed quote", "HKCR { A = s 'x }"},
      {"bad value type", "HKCR { A = q 'x' }"},
      {"bad number", "HKCR { A = d 'twelve' }"},
      {"unknown replacement", "HKCR { A = s '%NOPE%' }"},
      {"val outside a key", "HKCR { val A = s 'x' }"},
  };
  // Each script names A, which would exist had any part been carried out. In the unclosed brace
  // case A is complete before the error, so its absence shows that parsing finishes before the
  // first write.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(com::RunRegistrarScript(c.script, map_, true, &error), SELFREG_E_CLASS) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "A")) << c.name;
  }
}

}  // namespace
