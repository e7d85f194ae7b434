// A tiny module with exports, its own strings and a loader call made from inside it.
#include "platform/core/wintypes.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"

#include <cstring>

namespace {

const sys::StringEntry kStrings[] = {{40960, "Error: "}, {40961, "Warning: "}};
const char kDialog[] = "dialog 283";
const char kOtherDialog[] = "dialog 120";
const char kMenu[] = "menu 200";
const sys::ResourceEntry kResources[] = {{RT_DIALOG, 283, kDialog, sizeof kDialog},
                                         {RT_MENU, 200, kMenu, sizeof kMenu},
                                         {RT_DIALOG, 120, kOtherDialog, sizeof kOtherDialog}};
sys::ResourceRegistrar gRegistrar(kStrings, kResources);

}  // namespace

TOOLSET_EXPORT int GetFormat(int a, int b) { return a * 100 + b; }

// The module's own handle as its code sees it.
TOOLSET_EXPORT HMODULE FixtureSelf() { return sys::CurrentModule(); }

TOOLSET_EXPORT int FixtureLoadString(UINT id, char* buffer, int size) {
  return LoadString(sys::CurrentModule(), id, buffer, size);
}

TOOLSET_EXPORT size_t FixtureDialogSize(UINT id) {
  sys::ResourceBlob blob;
  return sys::FindResourceBlob(sys::CurrentModule(), RT_DIALOG, id, &blob) ? blob.size : 0;
}

// Loads a module by name from inside this module: its own folder is searched first.
TOOLSET_EXPORT HMODULE FixtureLoad(const char* name) { return LoadLibrary(name); }
