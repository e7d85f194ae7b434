// Sentrel.so as the shell meets it: self-registration in the registry, creation by class id and by
// the plain factory export, the dual interface by vtable and by name, and the module's lock count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "bpctrl/sentrel_interfaces.h"
#include "outside/svide/host_debugger.h"
#include "platform/com/pointer_handles.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

namespace {

// Loads the built module and uses it from outside, through its exported functions and through the
// shell's debugger object. The registry is redirected to a file in a temporary folder, so every
// test starts without registrations, and one that creates the component by class id must register
// it first. The component is then called by vtable and by name, with pointers passed as 32-bit
// handles. DllCanUnloadNow shows the module's lock count at work: S_FALSE while a component lives,
// S_OK before and after.
const std::string kClsidKey = "CLSID\\{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01}";

class Component : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("sentrel-reg", dir_));
    // Set before the module is loaded, so that nothing it does can reach any other registry file.
    setenv("SARVEK_REGISTRY_FILE", (dir_ + "/registry.ini").c_str(), 1);
    module_ = LoadLibrary("Sentrel.dll");
    ASSERT_NE(module_, nullptr);
    getClassObject_ = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module_, "DllGetClassObject"));
    canUnload_ = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module_, "DllCanUnloadNow"));
    register_ = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module_, "DllUnregisterServer"));
    ASSERT_TRUE(getClassObject_ && canUnload_ && register_ && unregister_);
  }
  // The function pointers are dead once the module is freed, so this comes after the last call
  // through them. The registry file goes last, when nothing uses it any more.
  void TearDown() override {
    FreeLibrary(module_);
    unsetenv("SARVEK_REGISTRY_FILE");
    pfs::RemoveTree(dir_);
  }
  // An empty name reads the key's default value. The marker keeps a value that is not there apart
  // from one that is empty.
  std::string Text(const std::string& key, const std::string& name = "") {
    std::string v;
    return preg::ReadString(HKEY_CLASSES_ROOT, key, name, v) ? v : "<missing>";
  }

  std::string dir_;
  HMODULE module_ = nullptr;
  LPFNGETCLASSOBJECT getClassObject_ = nullptr;
  LPFNCANUNLOADNOW canUnload_ = nullptr;
  LPFNREGISTERSERVER register_ = nullptr;
  LPFNREGISTERSERVER unregister_ = nullptr;
};

TEST_F(Component, RegistrationWritesBothProgIdsTheClassAndTheTypeLibraryAndUnregisteringRemovesThem) {
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(Text("Sentrel.C_DBGInfoBPDlgCtrl2.1"), "C_DBGInfoBPDlgCtrl2 Class");
  EXPECT_EQ(Text("Sentrel.C_DBGInfoBPDlgCtrl2.1\\CLSID"), "{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01}");
  EXPECT_EQ(Text("Sentrel.C_DBGInfoBPDlgCtrl2"), "C_DBGInfoBPDlgCtrl2 Class");
  EXPECT_EQ(Text("Sentrel.C_DBGInfoBPDlgCtrl2\\CurVer"), "Sentrel.C_DBGInfoBPDlgCtrl2.1");
  EXPECT_EQ(Text(kClsidKey), "C_DBGInfoBPDlgCtrl2 Class");
  EXPECT_EQ(Text(kClsidKey + "\\ProgID"), "Sentrel.C_DBGInfoBPDlgCtrl2.1");
  EXPECT_EQ(Text(kClsidKey + "\\VersionIndependentProgID"), "Sentrel.C_DBGInfoBPDlgCtrl2");
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, kClsidKey + "\\Programmable"));
  // The path is that of the loaded module itself, put in for %MODULE% in the registry script;
  // creation by class id loads the module from here.
  EXPECT_EQ(Text(kClsidKey + "\\InprocServer32"), sys::ModuleFileName(module_));
  EXPECT_EQ(Text(kClsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Text(kClsidKey + "\\TypeLib"), "{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A03}");
  const std::string lib = "TypeLib\\{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A03}\\1.0";
  EXPECT_EQ(Text(lib), "Sentrel 1.0 Type Library");
  // 409 is the locale id of US English in hexadecimal, the language the type library is listed
  // under.
  EXPECT_EQ(Text(lib + "\\409\\win32"), sys::ModuleFileName(module_));
  EXPECT_EQ(Text("Interface\\{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A02}"), "I_DBGInfoBPDlgCtrl");

  ASSERT_EQ(unregister_(), S_OK);
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, kClsidKey));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "Sentrel.C_DBGInfoBPDlgCtrl2.1"));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "Sentrel.C_DBGInfoBPDlgCtrl2"));
  EXPECT_FALSE(preg::KeyExists(HKEY_CLASSES_ROOT, "TypeLib\\{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A03}"));
  // CLSID is shared by every registered class, so unregistering removes the class's own key and
  // must leave the parent.
  EXPECT_TRUE(preg::KeyExists(HKEY_CLASSES_ROOT, "CLSID"));

  // And registered again it is whole again.
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(Text(kClsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
}

TEST_F(Component, ClassObjectLookup) {
  EXPECT_EQ(getClassObject_(CLSID_C_DBGInfoBPDlgCtrl2, IID_IClassFactory, nullptr), E_POINTER);
  // Starts non-null to show that a failed lookup clears the output.
  void* p = reinterpret_cast<void*>(1);
  // An interface id stands in the place of the class id, so no class matches.
  EXPECT_EQ(getClassObject_(IID_I_DBGInfoBPDlgCtrl, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
}

TEST_F(Component, ShellCreatesTheComponentByClassIdAndTheModuleStaysWhileItLives) {
  ASSERT_EQ(register_(), S_OK);
  C_HostDebugger debugger;
  debugger.Table().Append(C_HostBreakPoint::Address(0, 0x1a));
  EXPECT_EQ(canUnload_(), S_OK);
  ASSERT_EQ(debugger.CreateByClassId(), S_OK);
  I_DBGInfoBPDlgCtrl* ctrl = debugger.Component();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(canUnload_(), S_FALSE);

  IDispatch* dispatch = nullptr;
  ASSERT_EQ(ctrl->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  // The class factory interface belongs to the class object and not to the component, so it is
  // refused, and the output is cleared.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(ctrl->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  // Initial and GetBreakPointTable through the name table, as a late-bound caller does.
  char initial[] = "Initial", get[] = "GetBreakPointTable", modal[] = "DoModal";
  LPOLESTR names[] = {initial, get, modal};
  DISPID ids[3] = {};
  // All three names are looked up as methods in one call. The ids do not follow the order of the
  // names: GetBreakPointTable is 3 and DoModal is 2.
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 3, 0x409, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 3);
  EXPECT_EQ(ids[2], 2);
  // Not a table, only an address to make a handle from. That is enough here, as the handle is just
  // stored and given back before any dialog opens.
  int tableMark = 0;
  const uint32_t handle = com::HandleFromPointer(&tableMark);
  VARIANTARG args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[1].vt = VT_UI4;  // first argument last
  args[1].ulVal = handle;
  args[0].vt = VT_UI4;
  args[0].ulVal = 0;
  DISPPARAMS params{args, nullptr, 2, 0};
  EXPECT_EQ(dispatch->Invoke(ids[0], IID_NULL, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  ULONG got = 0;
  VARIANTARG out;
  VariantInit(&out);
  // An output argument goes by reference: Invoke writes the handle into got through pulVal.
  out.vt = VT_UI4 | VT_BYREF;
  out.pulVal = &got;
  DISPPARAMS one{&out, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(ids[1], IID_NULL, 0x409, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(got, handle);
  // params still holds two arguments and the method takes one.
  EXPECT_EQ(dispatch->Invoke(ids[1], IID_NULL, 0x409, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  // The unknown id is reported although no parameters are given at all, so the id has to be
  // checked before they are touched.
  EXPECT_EQ(dispatch->Invoke(99, IID_NULL, 0x409, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  dispatch->Release();
  com::ReleasePointerHandle(handle);

  // The module's dialogs are its own; without a script there they are cancelled: S_FALSE, and the
  // table handed back is still the one handed in.
  EXPECT_EQ(debugger.EditBreakPoints(), S_FALSE);
  ULONG table = 0;
  EXPECT_EQ(ctrl->GetBreakPointTable(&table), S_OK);
  // EditBreakPoints has put the shell's own table in place of the handle released above.
  EXPECT_EQ(com::PointerFromHandle(table), static_cast<I_DBGInfoBreakPointTable*>(&debugger.Table()));
  EXPECT_EQ(ctrl->GetBreakPointTable(nullptr), E_POINTER);
  EXPECT_EQ(debugger.Table().Count(), 1);

  // Drops the last reference to the component, and the module may unload again.
  debugger.ReleaseEditor();
  EXPECT_EQ(canUnload_(), S_OK);
}

TEST_F(Component, ShellCreatesThePlainEditorThroughTheFactoryExport) {
  C_HostDebugger debugger;
  // This route needs no registry entries; nothing was registered in this test.
  ASSERT_TRUE(debugger.CreateByFactory());
  I_DBGInfoBPDlgCtrl3* plain = debugger.PlainEditor();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(canUnload_(), S_OK);  // plain objects hold no lock
  debugger.Table().Append(C_HostBreakPoint::Source("a.asm", 1));
  EXPECT_EQ(debugger.EditBreakPoints(), S_FALSE);
  I_DBGInfoBreakPointTable* held = nullptr;
  EXPECT_EQ(plain->GetBreakPointTable(&held), S_OK);
  EXPECT_EQ(held, static_cast<I_DBGInfoBreakPointTable*>(&debugger.Table()));
  // The result does not tell success from failure, as the null call below shows, so a caller has
  // to look at the pointer it gets.
  auto create = reinterpret_cast<LPFNCREATEBPDLGCTRL3INSTANCE>(GetProcAddress(module_, "CreateBPDlgCtrl3Instance"));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(nullptr), 1);  // 1 in every case
}

TEST_F(Component, WithoutRegistrationTheClassIsNotFound) {
  C_HostDebugger debugger;
  EXPECT_EQ(debugger.CreateByClassId(), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(debugger.Component(), nullptr);
  // With no editor created there is no dialog to run, and the shell says so instead of reporting a
  // cancel.
  EXPECT_EQ(debugger.EditBreakPoints(), E_UNEXPECTED);
}

}  // namespace
