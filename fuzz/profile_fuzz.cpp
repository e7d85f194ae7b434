// Any text read as a private-profile file gives values, names and sections within the buffers, and takes a write.
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/profile/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ini");
  if (!file.ok()) return 0;
  // Seven bytes force most answers to be cut short, while the large buffer lets longer lists
  // through.
  char small[7], big[4096];
  GetPrivateProfileSectionNames(small, sizeof small, file.path());
  GetPrivateProfileSectionNames(big, sizeof big, file.path());
  for (const std::string& section : profile::SectionNames(file.path())) {
    GetPrivateProfileSection(section.c_str(), small, sizeof small, file.path());
    // A null key name asks for the list of the section's key names instead of a value.
    GetPrivateProfileString(section.c_str(), nullptr, "", small, sizeof small, file.path());
    for (const std::string& key : profile::KeyNames(file.path(), section)) {
      GetPrivateProfileString(section.c_str(), key.c_str(), "d", small, sizeof small, file.path());
      GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file.path());
    }
  }
  WritePrivateProfileString("Fuzz", "Key", "value", file.path());
  // A null key name removes the whole section, so the two writes try both adding to the file and
  // deleting from it.
  WritePrivateProfileString("Fuzz", nullptr, nullptr, file.path());
  profile::FlushCache();
  return 0;
}
