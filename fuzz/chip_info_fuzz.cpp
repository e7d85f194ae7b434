// Any text as the chip-information module's "Partlore.cfg" or as "ChipProperty.cfg" gives chips, interfaces and
// item properties to walk, or none, never a crash.
#include <unistd.h>

#include <string>

#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/item_property.h"
#include "fuzz/doc_fuzz_support.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

// A folder holding the chip-information module (a link to the one beside this program) and the input.
const std::string& ChipFolder() {
  // The static initializer runs once per process, so later inputs reuse the folder and replace
  // only the configuration file in it.
  static const std::string folder = [] {
    const std::string f = fuzzdoc::Folder() + "/chips";
    pfs::CreateFolderTree(f);
    const std::string program = sys::ProgramPath();
    // Cuts the program's name off its path: "/out/fuzz" gives "/out/Partlore.so".
    const std::string module = program.substr(0, program.find_last_of('/')) + "/Partlore.so";
    symlink(module.c_str(), (f + "/Partlore.so").c_str());
    return f;
  }();
  return folder;
}

void WalkPorts(I_ChipPortList* list) {
  if (!list) return;
  // The cap bounds the work whatever count is reported: a list claiming 1000 ranges is read at
  // indexes 0 to 63.
  for (int i = 0; i < list->GetCount() && i < 64; ++i)
    if (I_ChipPortRange* r = list->GetAt(i)) {
      r->GetName();
      r->GetFirstPin();
      r->GetLastPin();
    }
}

// Needs a non-null chip, which stays the caller's to release. Each interface is tested separately,
// so a chip lacking one still has the others walked.
void WalkChip(I_ChipObject* chip) {
  chip->GetName();
  int bank = 0, offset = 0;
  chip->GetProgramStart(&bank, &offset);
  if (I_ChipPortInfo* ports = C_ChipInfoLoader::GetChipInterface3(chip)) {
    ports->GetPortPinCount0();
    for (int i = 0; i < ports->GetKeypadSizeCount() && i < 64; ++i) {
      int in = 0, out = 0;
      ports->GetKeypadSize(i, &in, &out);
    }
  }
  if (I_ChipFeatureInfo* f = C_ChipInfoLoader::GetChipInterface4(chip)) {
    f->GetRamSize();
    f->GetModePinText();
    // WalkPorts accepts null, so these three lists need no test here.
    WalkPorts(f->GetKeyMatrixPorts());
    WalkPorts(f->GetOutputPorts());
    WalkPorts(f->GetIoPortRanges());
    for (int i = 0; i < f->GetOptionalFunctionCount() && i < 64; ++i)
      if (I_ChipOptionalFunction* o = f->GetOptionalFunction(i)) o->GetName();
  }
  if (I_ChipEventInfo* e = C_ChipInfoLoader::GetChipInterface7(chip)) e->GetText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdoc::QuietUi();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& folder = ChipFolder();
  if (!pfs::WriteFileAtomic(folder + "/Partlore.cfg", text)) return 0;
  // Unbind is called on the class, not on one loader, so the binding outlasts a loader object and
  // is dropped before this input's file is loaded.
  C_ChipInfoLoader::Unbind();
  C_ChipInfoLoader loader;
  // A failed load, an absent service or an unknown chip name only skips the walk; the property
  // test below still runs.
  if (loader.Load(nullptr, folder.c_str()))
    if (I_ChipInfoService* service = loader.GetService())
      for (const char* name : {"K720A050", "Q720H001", "K745A020", "Fuzz"})
        if (I_ChipObject* chip = service->GetChip(name)) {
          WalkChip(chip);
          // Released while the module is still bound, before the Unbind below.
          chip->Release();
        }
  C_ChipInfoLoader::Unbind();

  // The same text as a chip-property file.
  FuzzFile props(data, size, ".cfg");
  if (!props.ok()) return 0;
  // Declared after props, so it is destroyed first, while the temporary file still exists.
  C_ChipPropLoader propLoader;
  for (const char* item : {"K720A050", "Fuzz"})
    if (I_ItemProperty* p = propLoader.LoadItemProperty(props.path(), item)) {
      int count = 0;
      p->Exists();
      p->GetString("Name");
      p->GetIntArray("Pins", &count);
      p->GetStringArray("List", &count);
    }
  return 0;
}
