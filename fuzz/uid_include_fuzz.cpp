// The UID reader stand-in's include walk: the input is a resource-information file and, beside it, the
// file its `INCLUDE "inc.uid"` lines may name (which may name itself or the first again). Any text is
// listed without a crash or a loop, each file once.
#include <cstdlib>
#include <set>
#include <string>

#include "base/cu_string_list.h"
#include "fuzz/fuzz_file.h"
#include "interfaces/mabrel.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

PFN_CreateUIDReaderInstance Create() {
  static const PFN_CreateUIDReaderInstance create = [] {
    HMODULE m = LoadLibrary("Mabrel.dll");
    return m ? reinterpret_cast<PFN_CreateUIDReaderInstance>(GetProcAddress(m, "CreateUIDReaderInstance")) : nullptr;
  }();
  return create;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PFN_CreateUIDReaderInstance create = Create();
  if (!create) return 0;
  const std::string folder = FuzzFolder() + "/";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!pfs::WriteFileAtomic(folder + "main.uid", bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable) ||
      !pfs::WriteFileAtomic(folder + "inc.uid", bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  I_UIDReader* reader = nullptr;
  if (!create(&reader, nullptr) || !reader) return 0;
  C_CUStringList listed;
  const int n = reader->ListUidFiles((folder + "main.uid").c_str(), &listed);
  // Each file once, compared without regard to case.
  std::set<std::string> seen;
  for (int i = 0; i < listed.GetCount(); ++i) {
    std::string key = listed.GetAt(i);
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!seen.insert(key).second) std::abort();
  }
  if (n >= 0 && n != listed.GetCount()) std::abort();
  reader->Release();
  return 0;
}
