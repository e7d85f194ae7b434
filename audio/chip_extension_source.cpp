// The chip-information path of the extension lists: the bound service's chip object and its
// interface 4 (the chip's own lists, or its per-item view of the caller's item information).
#include "audio/resource_type.h"
#include "base/chip_info_loader.h"
#include "interfaces/partlore.h"

namespace {

// Fetches a chip's sound, melody and picture extension lists, either from the chip's own features
// or from a view built on the caller's item information. The chip and the optional view stay
// referenced in a heap context passed out with the lists, and the caller ends their use by calling
// the release function with that context. A failure returns false and leaves the output untouched.
struct S_ChipListsContext {
  I_ChipObject* chip = nullptr;
  I_ChipItemView* view = nullptr;
};

// The view is released before the chip it was obtained through; it is null when no item
// information was given.
void ReleaseChipLists(void* context) {
  auto* held = static_cast<S_ChipListsContext*>(context);
  if (held->view) held->view->Release();
  if (held->chip) held->chip->Release();
  delete held;
}

}  // namespace

bool ChipInfoExtensionSource(LPCSTR chipName, const void* itemInfo, S_ChipExtensionLists* out) {
  C_ChipInfoLoader loader;
  if (!loader.LoadFromModuleDirectory(nullptr)) return false;
  I_ChipInfoService* service = loader.GetService();
  if (!service) return false;
  I_ChipObject* chip = service->GetChip(chipName);
  if (!chip) return false;
  auto* held = new S_ChipListsContext;
  // From here on the context holds the chip, so each failing exit must go through
  // ReleaseChipLists.
  held->chip = chip;
  I_ChipFeatureInfo* features = C_ChipInfoLoader::GetChipInterface4(chip);
  if (!features) {
    ReleaseChipLists(held);
    return false;
  }
  if (itemInfo) {
    held->view = features->GetItemView(const_cast<void*>(itemInfo));
    if (!held->view) {
      ReleaseChipLists(held);
      return false;
    }
    out->sound = held->view->GetSoundExtensions();
    out->melody = held->view->GetMelodyExtensions();
    out->picture = held->view->GetPictureExtensions();
  } else {
    out->sound = features->GetSoundExtensions();
    out->melody = features->GetMelodyExtensions();
    out->picture = features->GetPictureExtensions();
  }
  out->release = &ReleaseChipLists;
  out->context = held;
  return true;
}
