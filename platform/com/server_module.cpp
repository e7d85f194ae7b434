// The server module: cached class factories, lock counting and self-registration.
#include "platform/com/server_module.h"

#include <cstdio>

#include "platform/com/registrar.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

namespace com {

// A class object lives as long as the module's table; references to it lock the module.
struct ServerModule::Factory final : IClassFactory {
  // Both pointers are set by GetClassObject right after construction, and every method below
  // relies on them being non-null.
  ServerModule* module = nullptr;
  const ClassEntry* entry = nullptr;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      // A successful query counts as a reference, so it adds a module lock that the caller gives
      // back through Release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // References are counted on the module, not on the factory: the number returned is the module's
  // total lock count, and Release reaching zero deletes nothing. Term does the deleting.
  ULONG AddRef() override { return static_cast<ULONG>(module->Lock()); }
  ULONG Release() override { return static_cast<ULONG>(module->Unlock()); }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    // The outer object, riid and ppv go straight through, so aggregation rules and the out pointer
    // are the create function's business.
    return entry->create(module, outer, riid, ppv);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) module->Lock();
    else module->Unlock();
    return S_OK;
  }
};

// The entry table and type library are kept as pointers, not copied, so both must outlive the
// module. A null typeLib turns type library registration into a no-op that returns S_OK.
void ServerModule::Init(const ClassEntry* entries, size_t count, HINSTANCE instance, const TypeLibInfo* typeLib) {
  entries_ = entries;
  count_ = count;
  instance_ = instance;
  typeLib_ = typeLib;
  // One empty slot per class: factories_[i] belongs to entries_[i], and GetClassObject fills it on
  // first request.
  factories_.assign(count, nullptr);
}

// Deletes the class objects whatever the lock count is, so no caller may still hold one. Emptied
// slots let a later GetClassObject build a new factory.
void ServerModule::Term() {
  for (Factory*& f : factories_) {
    delete f;
    f = nullptr;
  }
}

LONG ServerModule::Lock() { return ++locks_; }
// The count stops at zero: a surplus Unlock returns 0 and does not go negative.
LONG ServerModule::Unlock() { return locks_ > 0 ? --locks_ : 0; }

std::string ServerModule::ModulePath() const {
  return sys::ModuleFileName(reinterpret_cast<HMODULE>(instance_));
}

HRESULT ServerModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (size_t i = 0; i < count_; ++i) {
    if (!IsEqualGUID(*entries_[i].clsid, rclsid)) continue;
    if (!factories_[i]) {
      factories_[i] = new Factory;
      factories_[i]->module = this;
      factories_[i]->entry = &entries_[i];
    }
    // The query takes the caller's first reference. When riid is refused, no lock is taken but the
    // new factory stays cached.
    return factories_[i]->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::RegisterServer(bool typeLib) {
  const Replacements map = {{"MODULE", ModulePath()}};
  for (size_t i = 0; i < count_; ++i) {
    if (!entries_[i].registryScript) continue;
    HRESULT hr = RunRegistrarScript(entries_[i].registryScript, map, true);
    // The first failing script ends the run: classes before it stay registered, and later ones and
    // the type library are not reached.
    if (FAILED(hr)) return hr;
  }
  return typeLib ? RegisterTypeLib() : S_OK;
}

HRESULT ServerModule::UnregisterServer(bool typeLib) {
  const Replacements map = {{"MODULE", ModulePath()}};
  for (size_t i = 0; i < count_; ++i) {
    if (!entries_[i].registryScript) continue;
    HRESULT hr = RunRegistrarScript(entries_[i].registryScript, map, false);
    if (FAILED(hr)) return hr;
  }
  return typeLib ? UnregisterTypeLib() : S_OK;
}

namespace {

// The proxy class the system uses for dual interfaces.
constexpr char kAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";

// Major 1 and minor 0 give "1.0". The longest text, "65535.65535", fits the buffer with room to
// spare.
std::string Version(const TypeLibInfo& t) {
  char v[24];
  std::snprintf(v, sizeof v, "%u.%u", static_cast<unsigned>(t.major), static_cast<unsigned>(t.minor));
  return v;
}

}  // namespace

HRESULT ServerModule::RegisterTypeLib() {
  if (!typeLib_) return S_OK;
  const TypeLibInfo& t = *typeLib_;
  const std::string lib = StringFromGUID(*t.libid);
  const std::string key = "TypeLib\\" + lib + "\\" + Version(t);
  char locale[16];
  // The locale key is the LCID in hex without a prefix: 0x409 becomes "409".
  std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(t.lcid));
  const std::string path = ModulePath();
  // For "/opt/app/Thing.so" the folder is "/opt/app"; a path without a slash gives an empty
  // folder.
  std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  bool ok = preg::WriteString(HKEY_CLASSES_ROOT, key, "", t.helpString) &&
            preg::WriteString(HKEY_CLASSES_ROOT, key + "\\" + locale + "\\win32", "", path) &&
            preg::WriteString(HKEY_CLASSES_ROOT, key + "\\FLAGS", "", "0") &&
            preg::WriteString(HKEY_CLASSES_ROOT, key + "\\HELPDIR", "", folder);
  for (const TypeLibInterface& i : t.interfaces) {
    const std::string ik = "Interface\\" + StringFromGUID(*i.iid);
    // Starting with ok means that after one failed write nothing more is written, though keys
    // already made remain.
    ok = ok && preg::WriteString(HKEY_CLASSES_ROOT, ik, "", i.name) &&
         preg::WriteString(HKEY_CLASSES_ROOT, ik + "\\ProxyStubClsid32", "", kAutomationProxy) &&
         preg::WriteString(HKEY_CLASSES_ROOT, ik + "\\TypeLib", "", lib) &&
         preg::WriteString(HKEY_CLASSES_ROOT, ik + "\\TypeLib", "Version", Version(t));
  }
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

HRESULT ServerModule::UnregisterTypeLib() {
  if (!typeLib_) return S_OK;
  const TypeLibInfo& t = *typeLib_;
  const std::string lib = "TypeLib\\" + StringFromGUID(*t.libid);
  preg::DeleteKey(HKEY_CLASSES_ROOT, lib + "\\" + Version(t));
  // The library key itself goes once no other version is registered below it.
  if (preg::SubKeyNames(HKEY_CLASSES_ROOT, lib).empty()) preg::DeleteKey(HKEY_CLASSES_ROOT, lib);
  for (const TypeLibInterface& i : t.interfaces)
    preg::DeleteKey(HKEY_CLASSES_ROOT, "Interface\\" + StringFromGUID(*i.iid));
  return S_OK;
}

}  // namespace com
