// A server loaded by class id through the registry: factories, lock count, aggregation, registration, shared handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/com/com.h"
#include "platform/com/pointer_handles.h"
#include "platform/com/tests/test_server.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

namespace {

// Loads the test server as a shared library and drives it both through its exported functions and
// through CoCreateInstance, which finds it by the path its registration wrote. The fixture points
// the registry at a temporary file, loads the library and fetches the four standard exports. The
// tests watch DllCanUnloadNow to see whether references are balanced, so each one has to release
// what it acquires. They also cover aggregation, the type library's keys and the handle table
// shared across modules.
const std::string kServerPath = std::string(TOOLSET_BIN_DIR) + "/TestComServer.so";
// The text form of CLSID_TestCounter; the two must stay the same.
const std::string kClsidKey = "CLSID\\{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B301}";

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("com-server", dir_));
    // The registry file is set before the server is loaded, so registration by the server lands in
    // the temporary folder.
    setenv("SARVEK_REGISTRY_FILE", (dir_ + "/registry.ini").c_str(), 1);
    module_ = LoadLibrary(kServerPath.c_str());
    ASSERT_NE(module_, nullptr);
    getClassObject_ = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module_, "DllGetClassObject"));
    canUnload_ = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module_, "DllCanUnloadNow"));
    registerServer_ = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module_, "DllRegisterServer"));
    unregisterServer_ = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module_, "DllUnregisterServer"));
    // Every test calls these pointers without checking them again, so a missing export has to stop
    // the test here.
    ASSERT_TRUE(getClassObject_ && canUnload_ && registerServer_ && unregisterServer_);
  }
  void TearDown() override {
    FreeLibrary(module_);
    unsetenv("SARVEK_REGISTRY_FILE");
    pfs::RemoveTree(dir_);
  }
  std::string dir_;
  HMODULE module_ = nullptr;
  LPFNGETCLASSOBJECT getClassObject_ = nullptr;
  LPFNCANUNLOADNOW canUnload_ = nullptr;
  LPFNREGISTERSERVER registerServer_ = nullptr;
  LPFNREGISTERSERVER unregisterServer_ = nullptr;
};

TEST_F(Server, NotRegisteredGivesClassNotRegistered) {
  // A non-null start value proves that the failed call clears the out pointer.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, nullptr), E_POINTER);
}

TEST_F(Server, RegisteredClassIsCreatedByIdAndLocksTheModuleWhileAlive) {
  ASSERT_EQ(registerServer_(), S_OK);
  std::string path;
  ASSERT_TRUE(preg::ReadString(HKEY_CLASSES_ROOT, kClsidKey + "\\InprocServer32", "", path));
  // The script's %MODULE% was replaced by the path of the library loaded here, so creating by id
  // leads back to this same module.
  EXPECT_EQ(path, sys::ModuleFileName(module_));
  CLSID byProgId{};
  EXPECT_EQ(CLSIDFromProgID("TestServer.Counter.1", &byProgId), S_OK);
  EXPECT_TRUE(IsEqualGUID(byProgId, CLSID_TestCounter));

  // Registration leaves no lock behind, which gives the later checks a zero baseline.
  EXPECT_EQ(canUnload_(), S_OK);
  ITestCounter* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&counter)),
            S_OK);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Next(), 1u);
  EXPECT_EQ(counter->Next(), 2u);
  // The living instance holds the module, with no class object reference left in the test's hands.
  EXPECT_EQ(canUnload_(), S_FALSE);

  IUnknown* unknown = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // An unsupported interface must clear the pointer as well as return E_NOINTERFACE.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The query raised the count from 1 to 2, so this release leaves the one reference held through
  // counter.
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(canUnload_(), S_FALSE);
  // The last reference destroys the instance and with it the lock on the module.
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(Server, ClassObjectIsKeptAndLockServerCounts) {
  IClassFactory* a = nullptr;
  IClassFactory* b = nullptr;
  ASSERT_EQ(getClassObject_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(getClassObject_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&b)), S_OK);
  // Both requests return the one cached factory, yet each adds a lock, so both releases are needed
  // before the module can go.
  EXPECT_EQ(a, b);
  EXPECT_EQ(canUnload_(), S_FALSE);  // a held class object keeps the module
  a->Release();
  b->Release();
  EXPECT_EQ(canUnload_(), S_OK);
  ASSERT_EQ(getClassObject_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&a)), S_OK);
  a->LockServer(TRUE);
  // The reference and LockServer made two locks; this release leaves one. The pointer a stays
  // usable afterwards because the module keeps its class objects until Term.
  a->Release();
  EXPECT_EQ(canUnload_(), S_FALSE);
  a->LockServer(FALSE);
  EXPECT_EQ(canUnload_(), S_OK);

  void* p = reinterpret_cast<void*>(1);
  // An interface id serves here as a class id that is not in the server's table.
  EXPECT_EQ(getClassObject_(IID_IDispatch, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(getClassObject_(CLSID_TestCounter, IID_IClassFactory, nullptr), E_POINTER);
}

// An outer object that hands everything but its own identity to the inner one.
struct Outer final : IUnknown {
  IUnknown* inner = nullptr;
  // Starts with the test's own reference. The object lives on the stack, so Release counts down
  // without deleting.
  ULONG refs = 1;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualGUID(riid, IID_IUnknown)) {
      *ppv = this;
      ++refs;
      return S_OK;
    }
    // The inner object answers for its interfaces, and the reference it hands out is counted on
    // this outer object.
    return inner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
};

TEST_F(Server, AggregatedInstanceCountsOnTheOuterObject) {
  IClassFactory* f = nullptr;
  ASSERT_EQ(getClassObject_(CLSID_TestCounter, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
  Outer outer;
  void* p = reinterpret_cast<void*>(1);
  // An aggregated instance may be asked for nothing but IUnknown at creation, since the outer
  // object needs the inner one's own identity to control it.
  EXPECT_EQ(f->CreateInstance(&outer, IID_ITestCounter, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(f->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  // With the class object released, the lock seen further down comes from the aggregated instance
  // alone.
  f->Release();
  ITestCounter* counter = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_ITestCounter, reinterpret_cast<void**>(&counter)), S_OK);
  // The count went from 1 to 2: the reference to ITestCounter landed on the outer object, not on
  // the inner one.
  EXPECT_EQ(outer.refs, 2u);
  EXPECT_EQ(counter->Next(), 1u);
  IUnknown* identity = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // Asking the inner interface for IUnknown leads to the outer object, so the aggregate shows one
  // identity.
  EXPECT_EQ(identity, &outer);
  identity->Release();
  counter->Release();
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(canUnload_(), S_FALSE);
  // The inner IUnknown has a count of its own, untouched by the outer one. Releasing its single
  // reference destroys the instance and frees the module.
  EXPECT_EQ(outer.inner->Release(), 0u);
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(Server, RegistrationRoundTripsWithTheTypeLibrary) {
  ASSERT_EQ(registerServer_(), S_OK);
  const std::string lib = "TypeLib\\{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B303}\\1.0";
  std::string text;
  EXPECT_TRUE(preg::ReadString(HKEY_CLASSES_ROOT, lib, "", text));
  EXPECT_EQ(text, "Test 1.0 Type Library");
  // The locale key 409 is the library's LCID 0x409 written in hex.
  EXPECT_TRUE(preg::ReadString(HKEY_CLASSES_ROOT, lib + "\\409\\win32", "", text));
  EXPECT_EQ(text, sys::ModuleFileName(module_));
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, "Interface\\{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B302}\\TypeLib"));
  ASSERT_EQ(unregisterServer_(), S_OK);
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, kClsidKey));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "TestServer.Counter.1"));
  // The key above the version goes too, because 1.0 was the sole version below it.
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "TypeLib\\{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B303}"));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "Interface\\{6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B302}"));
  // Registering again after a removal checks that unregistering left nothing in the way.
  ASSERT_EQ(registerServer_(), S_OK);
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, kClsidKey + "\\InprocServer32"));
}

TEST_F(Server, HandlesAreSharedWithTheModulesOfTheProcess) {
  auto resolve = reinterpret_cast<LPFNRESOLVEHANDLE>(GetProcAddress(module_, "ResolveHandle"));
  auto handleOf = reinterpret_cast<LPFNHANDLEOF>(GetProcAddress(module_, "HandleOf"));
  ASSERT_TRUE(resolve && handleOf);
  int mine = 0, theirs = 0;
  uint32_t h = com::HandleFromPointer(&mine);
  EXPECT_EQ(resolve(h), &mine);
  uint32_t t = handleOf(&theirs);
  EXPECT_EQ(com::PointerFromHandle(t), &theirs);
  // The server finds the entry made by the test, so both sides use one table and agree on the
  // handle.
  EXPECT_EQ(handleOf(&mine), h);
  com::ReleasePointerHandle(h);
  // A release on the test's side takes effect in the server at once.
  EXPECT_EQ(resolve(h), nullptr);
  com::ReleasePointerHandle(t);
}

}  // namespace
