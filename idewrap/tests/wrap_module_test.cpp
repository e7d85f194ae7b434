// SvIDEWrap.so loaded by name from a module folder of its own, as the shell loads it: its four exports.
#include <gtest/gtest.h>

#include <cstdlib>

#include "idewrap/tests/wrap_test_support.h"
#include "interfaces/svide.h"
#include "outside/svide/host_ice_manager.h"
#include "outside/svide/host_shell_texts.h"
#include "platform/fw/string_class.h"
#include "platform/module/module.h"

namespace {
using ReadBodyFn = int (*)(CString*);
using ReadTypesFn = int (*)(I_SvTextList*);
using CreateFn = int (*)(HWND, CString, CString, CString, int);
using OpenFn = int (*)(const char*, HWND, I_IceManager*, I_SvProject**);
}  // namespace

// The steps build on each other: the folder is filled before the library is loaded, and the
// project opened at the end is the My.Demo.sprj that the create call wrote. In between, the
// configuration readers are checked against the QIDE.cfg written here.
TEST(WrapperModule, ExportsWorkFromTheModulesOwnFolder) {
  TempFolder dir;
  std::string folder = dir.ModuleFolder("shell");
  ASSERT_FALSE(folder.empty());
  // A copy, not a link: the module finds its folder from the file the loader mapped.
  ASSERT_TRUE(CopyFile((std::string(TOOLSET_BIN_DIR) + "/SvIDEWrap.so").c_str(), (folder + "SvIDEWrap.so").c_str(), FALSE));
  // The spaces around "=" are not part of a value, while the commas inside one are kept: Target1
  // comes back as the single text "A, 0, x".
  dir.Write("shell/QIDE.cfg", "[Body Group]\r\nDefaultBody = K720B200\r\n[Project Target]\r\nTarget1 = A, 0, x\r\n");
  dir.Write("shell/SvIDEWrap.xml", "<HelpDocument Path=\"h.pdf\"/>");
  std::string log = dir.path + "/harvel.log";
  setenv("HARVEL_LOG", log.c_str(), 1);

  // The name asked for ends in .dll although the file copied above ends in .so, so the load also
  // relies on LoadLibrary mapping one to the other.
  HMODULE module = LoadLibrary((folder + "SvIDEWrap.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto readBody = reinterpret_cast<ReadBodyFn>(GetProcAddress(module, "ReadDefaultChipBody"));
  auto readTypes = reinterpret_cast<ReadTypesFn>(GetProcAddress(module, "ReadLanguageType"));
  auto create = reinterpret_cast<CreateFn>(GetProcAddress(module, "CreateNewProj"));
  auto open = reinterpret_cast<OpenFn>(GetProcAddress(module, "OpenProject"));
  // Fatal on purpose, since the calls below go through these pointers and a null one would crash
  // the run.
  ASSERT_TRUE(readBody && readTypes && create && open);

  CString body;
  EXPECT_EQ(readBody(&body), 1);
  EXPECT_STREQ(body, "K720B200");
  C_HostTextList types;
  EXPECT_EQ(readTypes(&types), 1);
  EXPECT_EQ(types.Texts(), std::vector<std::string>{"A, 0, x"});

  // Everything before the last dot is the stem.
  pfs::CreateFolderTree(dir.path + "/new");
  EXPECT_EQ(create(nullptr, CString((dir.path + "/new").c_str()), CString("My.Demo.sprj"), CString("K720A050"), 2), 1);
  EXPECT_TRUE(pfs::FileExists(dir.path + "/new/My.Demo.sprj"));
  // A name without a dot is its own stem, and the file still gets the .sprj extension.
  EXPECT_EQ(create(nullptr, CString((dir.path + "/new").c_str()), CString("Plain"), CString("K720A050"), 2), 1);
  EXPECT_TRUE(pfs::FileExists(dir.path + "/new/Plain.sprj"));
  EXPECT_EQ(create(nullptr, CString((dir.path + "/missing").c_str()), CString("X.sprj"), CString("K720A050"), 2), 0);

  C_HostIceManager ice;
  I_SvProject* project = nullptr;
  EXPECT_EQ(open((dir.path + "/new/nothing.sprj").c_str(), nullptr, &ice, &project), 0);
  ASSERT_EQ(open((dir.path + "/new/My.Demo.sprj").c_str(), nullptr, &ice, &project), 1);
  ASSERT_NE(project, nullptr);
  EXPECT_STREQ(project->GetProjectName(), "My.Demo");
  EXPECT_STREQ(project->GetBodyName(), "K720A050");
  // The project's code lives in the loaded module, so it has to be released before FreeLibrary.
  project->Release(nullptr);
  FreeLibrary(module);
  unsetenv("HARVEL_LOG");
}
