// Any bytes as the IDE configuration "QIDE.cfg" (plain or enciphered): the wrapper's readers take what
// values there are and leave no deciphered copy behind.
#include <vector>

#include "fuzz/fuzz_file.h"
#include "idewrap/sv_ini_file.h"
#include "platform/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".cfg");
  if (!file.ok()) return 0;
  {
    SvSharedLib::C_SvIniFile ini(file.path());
    CString body("kept");
    ini.ReadString("Body Group", "DefaultBody", body, 0);
    std::vector<CString> targets;
    ini.ReadList("Project Target", "Target", targets);
    for (const CString& t : targets) (void)t.Find(", ");
  }
  profile::FlushCache();
  return 0;
}
