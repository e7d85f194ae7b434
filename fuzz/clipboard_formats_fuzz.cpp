// The clipboard store's table of registered format names is a file any process of the user may have
// written: any bytes there give names and ids, or none, and registering a new name still works.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/shm/clipboard.h"

namespace {

const std::string& Store() {
  static const std::string folder = [] {
    const std::string f = FuzzFolder() + "/clipboard";
    setenv("TOOLSET_CLIPBOARD_DIR", f.c_str(), 1);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Store();
  if (sys::ClipboardFolder().empty()) return 0;
  if (!pfs::WriteFileAtomic(folder + "/formats", std::string(reinterpret_cast<const char*>(data), size),
                            pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  char name[64];
  for (UINT id : {0xC000u, 0xC001u, 0xC0FFu, 0xFFFFu}) GetClipboardFormatName(id, name, sizeof name);
  GetClipboardFormatName(0xC000, name, 1);
  // A name already in the table (compared without regard to case) answers its id; a new one is added.
  const UINT id = RegisterClipboardFormat("Fuzz Format");
  if (id != 0) GetClipboardFormatName(id, name, sizeof name);
  return 0;
}
