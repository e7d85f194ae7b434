// An in-process server's module: its class table, lock count, cached class objects, and the
// registration of its classes (registry scripts) and type library in the emulated registry.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/com/com.h"

namespace com {

class ServerModule;

struct ClassEntry {
  const CLSID* clsid;
  // Makes an instance (aggregated when outer is given) and queries riid on it.
  HRESULT (*create)(ServerModule* module, IUnknown* outer, REFIID riid, void** ppv);
  const char* registryScript;  // the class's "REGISTRY" resource text
};

// What the type library registers: the library key and each dual interface's key.
struct TypeLibInterface {
  const IID* iid;
  const char* name;
};
struct TypeLibInfo {
  const GUID* libid;
  const char* name;
  WORD major;
  WORD minor;
  LCID lcid;
  const char* helpString;
  std::vector<TypeLibInterface> interfaces;
};

class ServerModule {
 public:
  void Init(const ClassEntry* entries, size_t count, HINSTANCE instance, const TypeLibInfo* typeLib);
  void Term();

  LONG Lock();
  LONG Unlock();
  LONG GetLockCount() const { return locks_; }
  HINSTANCE Instance() const { return instance_; }
  std::string ModulePath() const;

  // Class objects are made once per class and kept until Term. E_POINTER for a null out pointer,
  // CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
  HRESULT CanUnloadNow() const { return locks_ == 0 ? S_OK : S_FALSE; }
  // Runs every class's script with %MODULE% set to the module's path, then (when asked) the type library.
  HRESULT RegisterServer(bool typeLib);
  HRESULT UnregisterServer(bool typeLib);

  // The type library's keys: TypeLib\{libid}\<major>.<minor> (help text, the locale's win32 path,
  // FLAGS, HELPDIR) and Interface\{iid} (name, ProxyStubClsid32, TypeLib with its Version).
  HRESULT RegisterTypeLib();
  HRESULT UnregisterTypeLib();

 private:
  struct Factory;
  const ClassEntry* entries_ = nullptr;
  size_t count_ = 0;
  HINSTANCE instance_ = nullptr;
  const TypeLibInfo* typeLib_ = nullptr;
  LONG locks_ = 0;
  std::vector<Factory*> factories_;
};

}  // namespace com
