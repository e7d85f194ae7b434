// The editor's program settings file (Lumetra.ini): its version line for the about box and --version,
// and its [Main] section as the editor's view reads it. Any bytes give a short version text and values.
#include <cstdlib>
#include <string>

#include "base/item_property.h"
#include "fuzz/fuzz_file.h"
#include "lumetra/app/lumetra_options.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/Lumetra.ini";
  if (!pfs::WriteFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size), pfs::NameRule::CaseBlind,
                            pfs::Durability::Regenerable))
    return 0;
  // The value is read into 32 characters.
  if (LumetraVersionTextOf(path).size() > std::string("Lumetra Version \n").size() + 31) std::abort();
  C_ItemProperty* main = new C_ItemProperty(path.c_str(), "Main");
  main->GetString("Version");
  main->GetInt("SupportSegmentEvent");
  int count = 0;
  main->GetStringArray("Recent", &count);
  main->GetItem("Window");
  main->Release();
  return 0;
}
