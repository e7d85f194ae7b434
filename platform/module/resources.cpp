// Per-module string tables and resource blobs, and LoadString.
#include "platform/module/resources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/module/module.h"

namespace {

struct ModuleResources {
  std::map<UINT, const char*> strings;
  std::map<std::pair<UINT, UINT>, sys::ResourceBlob> blobs;
};

// What one registrar put in, so that its end takes out only that: a host program that shares this
// layer with its plug-ins keeps one module entry for all of them.
struct Registration {
  HMODULE module = nullptr;
  unsigned long long order = 0;  // later registrations win while they live
  std::vector<std::pair<UINT, const char*>> strings;
  std::vector<std::pair<std::pair<UINT, UINT>, sys::ResourceBlob>> blobs;
};

struct Registry {
  std::mutex lock;
  std::map<HMODULE, ModuleResources> modules;
  std::map<const void*, Registration> owners;
  unsigned long long nextOrder = 1;
};

// The newest other live registration of the module that holds the key, or null.
template <class Key, class Get>
const Registration* NewestOtherHolder(const Registry& r, const void* self, HMODULE module, const Key& key, Get entries) {
  const Registration* best = nullptr;
  for (const auto& [owner, reg] : r.owners) {
    if (owner == self || reg.module != module) continue;
    for (const auto& e : entries(reg))
      if (e.first == key && (!best || reg.order > best->order)) best = &reg;
  }
  return best;
}

Registry& TheRegistry() {
  // Never destroyed: static destructors elsewhere may still call in at exit.
  static Registry* registry = new Registry;
  return *registry;
}

HMODULE OrProgram(HMODULE module) { return module ? module : GetModuleHandle(nullptr); }

}  // namespace

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || cchBufferMax <= 0) return 0;
  std::string text;
  if (!sys::FindString(hInstance, uID, &text)) {
    lpBuffer[0] = '\0';
    return 0;
  }
  size_t n = std::min(text.size(), static_cast<size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, text.data(), n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}

namespace sys {

void RegisterStrings(HMODULE module, const StringEntry* entries, size_t count) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  ModuleResources& m = r.modules[OrProgram(module)];
  for (size_t i = 0; i < count; ++i) m.strings[entries[i].id] = entries[i].text ? entries[i].text : "";
}

void RegisterResource(HMODULE module, UINT type, UINT id, const void* data, size_t size) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.modules[OrProgram(module)].blobs[{type, id}] = ResourceBlob{data, size};
}

bool FindString(HMODULE module, UINT id, std::string* text) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto m = r.modules.find(OrProgram(module));
  if (m == r.modules.end()) return false;
  auto s = m->second.strings.find(id);
  if (s == m->second.strings.end()) return false;
  if (text) *text = s->second;
  return true;
}

std::string LoadStringText(HMODULE module, UINT id) {
  std::string text;
  FindString(module, id, &text);
  return text;
}

bool FindResourceBlob(HMODULE module, UINT type, UINT id, ResourceBlob* out) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto m = r.modules.find(OrProgram(module));
  if (m == r.modules.end()) return false;
  auto b = m->second.blobs.find({type, id});
  if (b == m->second.blobs.end()) return false;
  if (out) *out = b->second;
  return true;
}

std::vector<UINT> ResourceIds(HMODULE module, UINT type) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<UINT> ids;
  auto m = r.modules.find(OrProgram(module));
  if (m == r.modules.end()) return ids;
  // The blobs are ordered by type, then id: one type's ids are one run.
  for (auto b = m->second.blobs.lower_bound({type, 0}); b != m->second.blobs.end() && b->first.first == type; ++b)
    ids.push_back(b->first.second);
  return ids;
}

ResourceRegistrar::ResourceRegistrar(const StringEntry* strings, size_t stringCount, const ResourceEntry* resources,
                                     size_t resourceCount)
    : module_(ModuleFromAddress(__builtin_return_address(0))) {
  if (strings && stringCount) RegisterStrings(module_, strings, stringCount);
  for (size_t i = 0; resources && i < resourceCount; ++i)
    RegisterResource(module_, resources[i].type, resources[i].id, resources[i].data, resources[i].size);
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  Registration& own = r.owners[this];
  own.module = OrProgram(module_);
  own.order = r.nextOrder++;
  for (size_t i = 0; strings && i < stringCount; ++i)
    own.strings.emplace_back(strings[i].id, strings[i].text ? strings[i].text : "");
  for (size_t i = 0; resources && i < resourceCount; ++i)
    own.blobs.emplace_back(std::make_pair(resources[i].type, resources[i].id),
                           sys::ResourceBlob{resources[i].data, resources[i].size});
}

ResourceRegistrar::~ResourceRegistrar() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto own = r.owners.find(this);
  auto m = own == r.owners.end() ? r.modules.end() : r.modules.find(own->second.module);
  if (m != r.modules.end()) {
    // Entries another registrar has replaced since stay; an entry this one had replaced comes back
    // from the newest registrar still holding it (a plug-in that shares its host's table ends, the
    // host's own texts remain).
    const HMODULE module = own->second.module;
    auto stringsOf = [](const Registration& g) -> const auto& { return g.strings; };
    auto blobsOf = [](const Registration& g) -> const auto& { return g.blobs; };
    for (const auto& e : own->second.strings) {
      auto s = m->second.strings.find(e.first);
      if (s == m->second.strings.end() || s->second != e.second) continue;
      if (const Registration* other = NewestOtherHolder(r, this, module, e.first, stringsOf)) {
        for (const auto& o : other->strings)
          if (o.first == e.first) s->second = o.second;
      } else {
        m->second.strings.erase(s);
      }
    }
    for (const auto& e : own->second.blobs) {
      auto b = m->second.blobs.find(e.first);
      if (b == m->second.blobs.end() || b->second.data != e.second.data) continue;
      if (const Registration* other = NewestOtherHolder(r, this, module, e.first, blobsOf)) {
        for (const auto& o : other->blobs)
          if (o.first == e.first) b->second = o.second;
      } else {
        m->second.blobs.erase(b);
      }
    }
    if (m->second.strings.empty() && m->second.blobs.empty()) r.modules.erase(m);
  }
  if (own != r.owners.end()) r.owners.erase(own);
}

}  // namespace sys
