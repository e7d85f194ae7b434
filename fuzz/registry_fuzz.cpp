// Any text as the emulated registry file gives keys and values to walk and a store that saves again.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"

namespace {

const std::string& StorePath() {
  // Built on the first call only, so the environment variable is set once per process and later
  // inputs reuse the same path.
  static const std::string path = [] {
    const std::string p = FuzzFolder() + "/registry.ini";
    setenv("SARVEK_REGISTRY_FILE", p.c_str(), 1);
    return p;
  }();
  return path;
}

// Reads each value as text, number and bytes whatever its stored type, ignoring the results, since
// a mismatch must merely be survived.
void Walk(HKEY root, const std::string& path, int depth) {
  for (const std::string& name : preg::ValueNames(root, path)) {
    std::string text;
    DWORD number = 0;
    std::vector<BYTE> bytes;
    preg::ReadString(root, path, name, text);
    preg::ReadDword(root, path, name, number);
    preg::ReadBinary(root, path, name, bytes);
  }
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // Eight bytes hold seven characters and the terminator, so longer names exercise the
    // buffer-too-small path.
    char name[8];
    DWORD length = sizeof name;
    RegEnumKeyEx(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    BYTE value[8];
    DWORD type = 0, valueLength = sizeof value;
    // RegEnumKeyEx may have overwritten the length, so it is restored to the buffer's real size.
    length = sizeof name;
    RegEnumValue(key, 0, name, &length, nullptr, &type, value, &valueLength);
    RegCloseKey(key);
  }
  // Bounds the recursion: keys at depth 6 still have their values read, but their subkeys are not
  // entered.
  if (depth >= 6) return;
  for (const std::string& sub : preg::SubKeyNames(root, path))
    Walk(root, path.empty() ? sub : path + "\\" + sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& store = StorePath();
  if (!pfs::WriteFileAtomic(store, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  Walk(HKEY_CURRENT_USER, "", 0);
  Walk(HKEY_LOCAL_MACHINE, "", 0);
  preg::WriteString(HKEY_CURRENT_USER, "Software\\Fuzz", "Name", "value");
  return 0;
}
