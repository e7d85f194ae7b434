// A small in-process server: one counting class with a registry script and a type library.
#include "platform/com/com_object.h"
#include "platform/com/pointer_handles.h"
#include "platform/com/server_module.h"
#include "platform/com/tests/test_server.h"
#include "platform/module/module.h"

namespace {

// Implements a loadable server around one class that counts up from 1. The exported functions
// forward to a single ServerModule, which is built on first use from the class table, registry
// script and type library description below. The counter class supplies just its own method and an
// interface lookup; com::CreateInstance adds the reference counting and aggregation.
class C_TestCounter : public ITestCounter {
 public:
  virtual ~C_TestCounter() = default;
  ULONG Next() override { return ++value_; }
  // Returns a bare pointer without adding a reference, or null for an unknown interface.
  void* InternalQueryInterface(REFIID riid) {
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ITestCounter)) return static_cast<ITestCounter*>(this);
    return nullptr;
  }

 private:
  ULONG value_ = 0;
};

const char kScript[] = R"(HKCR
{
	TestServer.Counter.1 = s 'Counter Class'
	{
		CLSID = s '{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B301}'
	}
	NoRemove CLSID
	{
		ForceRemove {6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B301} = s 'Counter Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// The count passed to Init must match the number of entries here.
const com::ClassEntry kClasses[] = {{&CLSID_TestCounter, &com::CreateInstance<C_TestCounter>, kScript}};
const com::TypeLibInfo kTypeLib = {&LIBID_TestCounter, "TESTLib", 1, 0, 0x409, "Test 1.0 Type Library",
                                   {{&IID_ITestCounter, "ITestCounter"}}};

com::ServerModule& Module() {
  // Built once, on the first exported call, and never deleted, so it stays valid until the process
  // ends.
  static com::ServerModule* m = [] {
    auto* module = new com::ServerModule;
    module->Init(kClasses, 1, reinterpret_cast<HINSTANCE>(sys::CurrentModule()), &kTypeLib);
    return module;
  }();
  return *m;
}

}  // namespace

TOOLSET_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return Module().GetClassObject(rclsid, riid, ppv);
}
TOOLSET_EXPORT HRESULT DllCanUnloadNow() { return Module().CanUnloadNow(); }
// Passing true includes the type library after the class script.
TOOLSET_EXPORT HRESULT DllRegisterServer() { return Module().RegisterServer(true); }
TOOLSET_EXPORT HRESULT DllUnregisterServer() { return Module().UnregisterServer(true); }
TOOLSET_EXPORT void* ResolveHandle(uint32_t handle) { return com::PointerFromHandle(handle); }
TOOLSET_EXPORT uint32_t HandleOf(void* pointer) { return com::HandleFromPointer(pointer); }
