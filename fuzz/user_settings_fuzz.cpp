// Any text read as a project's "UserSettings.cfg" loads into both code generators, which then check,
// generate and save without harm.
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = FuzzFolder() + "/settings";
  pfs::CreateFolderTree(folder);
  const std::string cfg = folder + "/UserSettings.cfg";
  if (!pfs::WriteFileAtomic(cfg, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  profile::FlushCache();
  C_AppWizard720 wizard(folder.c_str(), nullptr);
  C_InputAction720& in = *wizard.GetInputAction();
  C_OutputState720& out = *wizard.GetOutputState();
  in.LoadSettings();
  in.LoadGenerateEnabled();
  in.SetKeyCounts(40, 24);
  out.LoadSettings();
  out.SetOutputCount(60, 4);
  std::string text;
  in.CodeGenMain(text);
  out.CodeGenMain(text);
  in.SaveSettings();
  out.SaveSettings();
  return 0;
}
