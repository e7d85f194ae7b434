// Resources per module: each module registers its own string tables and opaque resource blobs
// (dialog templates, menus, bitmaps, ...) under the HMODULE of the module holding the code.
//
//   static const sys::StringEntry kStrings[] = {{40960, "Error: "}, {40961, "Warning: "}};
//   static sys::ResourceRegistrar gRegistrar(kStrings);
//
// The registrar records the module whose code constructs it, so the same line works in the program
// and in every plug-in. The table and blobs must outlive the module (static data). Put the
// registrar in a source file the module uses anyway: the linker leaves out unreferenced object
// files of a static library, registrar and all.
//
// The tables are one per process, kept by module: a module finds its own resources under its
// handle; another module asking with its own handle does not see them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Resource type numbers.
#define RT_CURSOR 1
#define RT_BITMAP 2
#define RT_ICON 3
#define RT_MENU 4
#define RT_DIALOG 5
#define RT_STRING 6
#define RT_ACCELERATOR 9
#define RT_RCDATA 10
#define RT_GROUP_CURSOR 12
#define RT_GROUP_ICON 14
#define RT_TOOLBAR 241

// Copies the string into the buffer (cut to cchBufferMax-1 characters) and returns its length;
// a missing id (or a non-positive size) gives 0 and, when there is room, an empty text.
// A null hInstance means the program.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

namespace sys {

struct StringEntry {
  UINT id;
  const char* text;
};

struct ResourceBlob {
  const void* data = nullptr;
  size_t size = 0;
};

struct ResourceEntry {
  UINT type;  // RT_DIALOG, RT_MENU, RT_BITMAP, ...
  UINT id;
  const void* data;
  size_t size;
};

// Later registrations of an id replace earlier ones.
void RegisterStrings(HMODULE module, const StringEntry* entries, size_t count);
void RegisterResource(HMODULE module, UINT type, UINT id, const void* data, size_t size);

// Null module means the program.
bool FindString(HMODULE module, UINT id, std::string* text);
std::string LoadStringText(HMODULE module, UINT id);
bool FindResourceBlob(HMODULE module, UINT type, UINT id, ResourceBlob* out);
// The ids of every resource of the type the module holds now, in ascending order (the module's own
// walk of its resources, as EnumResourceNames gives them). Null module means the program.
std::vector<UINT> ResourceIds(HMODULE module, UINT type);

class ResourceRegistrar {
 public:
  template <size_t N>
  explicit ResourceRegistrar(const StringEntry (&strings)[N]) : ResourceRegistrar(strings, N, nullptr, 0) {}
  template <size_t M>
  explicit ResourceRegistrar(const ResourceEntry (&resources)[M]) : ResourceRegistrar(nullptr, 0, resources, M) {}
  template <size_t N, size_t M>
  ResourceRegistrar(const StringEntry (&strings)[N], const ResourceEntry (&resources)[M])
      : ResourceRegistrar(strings, N, resources, M) {}
  // Not inlined: the return address must lie in the constructing module.
  __attribute__((noinline)) ResourceRegistrar(const StringEntry* strings, size_t stringCount,
                                              const ResourceEntry* resources, size_t resourceCount);
  ~ResourceRegistrar();
  ResourceRegistrar(const ResourceRegistrar&) = delete;
  ResourceRegistrar& operator=(const ResourceRegistrar&) = delete;

  HMODULE module() const { return module_; }

 private:
  HMODULE module_;
};

}  // namespace sys
