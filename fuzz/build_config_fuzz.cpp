// Any text as the builder's "Build720.ini": group look-ups and the template and library lists read or
// answer false, for chips the file names and for others.
#include "builder/build_config.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size, ".ini");
  if (!file.ok()) return 0;
  C_BuildConfig config{std::string(file.path())};
  for (const char* chip : {"K720A050", "Q720H001", "K720", "", "Chip_Item_List"}) {
    C_CUString group, folder, path;
    C_CUStringList files, info, kernel, codeGen;
    config.FindGroup(chip, "Template", group);
    config.GetTemplateFiles(chip, folder, &files, &info, &codeGen);
    config.GetScriptTemplateFiles(chip, folder, &files, &info, &kernel, &codeGen);
    config.GetLibraryFile(chip, path);
    config.GetLibraryFilePath(chip, "Synth.lib", path);
  }
  return 0;
}
