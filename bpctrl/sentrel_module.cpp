// The module object of Sentrel: class table, registry script, type library, string table and dialogs.
#include "bpctrl/sentrel_module.h"

#include "bpctrl/bp_dialog_templates.h"
#include "bpctrl/dbg_info_bp_dlg_ctrl.h"
#include "bpctrl/sentrel_resources.h"
#include "platform/com/com_object.h"
#include "platform/com/pointer_handles.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"

namespace {

// The ids and program names here repeat the constants in sentrel_interfaces.h as text, so a change
// in one place needs the same change in the other. NoRemove keeps the shared CLSID key when the
// module unregisters, while ForceRemove clears the class's own key before it is written.
const char kRegistryScript[] = R"(HKCR
{
	Sentrel.C_DBGInfoBPDlgCtrl2.1 = s 'C_DBGInfoBPDlgCtrl2 Class'
	{
		CLSID = s '{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01}'
	}
	Sentrel.C_DBGInfoBPDlgCtrl2 = s 'C_DBGInfoBPDlgCtrl2 Class'
	{
		CLSID = s '{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01}'
		CurVer = s 'Sentrel.C_DBGInfoBPDlgCtrl2.1'
	}
	NoRemove CLSID
	{
		ForceRemove {3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01} = s 'C_DBGInfoBPDlgCtrl2 Class'
		{
			ProgID = s 'Sentrel.C_DBGInfoBPDlgCtrl2.1'
			VersionIndependentProgID = s 'Sentrel.C_DBGInfoBPDlgCtrl2'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A03}'
		}
	}
}
)";

const sys::StringEntry kStrings[] = {
    {IDS_BREAKPOINT_AGENT, "Breakpoint Agent"},
    {IDS_CONDITION, "Condition"},
    {IDS_LOGIC_BREAKPOINT, "Logic Breakpoint"},
    {IDS_LOGIC_BREAKPOINT_TABLE, "Logic Breakpoint Table"},
    {IDS_PHYSIC_BREAKPOINT, "Physic Breakpoint"},
    {IDS_PHYSIC_BREAKPOINT_TABLE, "Physic Breakpoint Table"},
    {IDS_BREAK_SERVICE, "Break Service"},
    {IDS_TEMPLATE_TABLE, "Template Table"},
    {IDS_OUT_OF_RANGE, "out of range"},
    {IDS_PROJNAME, "Sentrel"},
    {IDS_LOCATION, "Location"},
};
// The script is an array, not a pointer, so sizeof yields its length; the subtraction leaves out
// the terminating null.
const sys::ResourceEntry kResources[] = {
    {RT_RCDATA, IDR_DBGINFOBPDLGCTRL2, kRegistryScript, sizeof kRegistryScript - 1},
};
sys::ResourceRegistrar g_resources(kStrings, kResources);

// The class entry ties the class id to its creator function and to the same script text that the
// resource table carries.
const com::ClassEntry kClasses[] = {
    {&CLSID_C_DBGInfoBPDlgCtrl2, &com::CreateInstance<C_DBGInfoBPDlgCtrl2>, kRegistryScript}};

const com::TypeLibInfo kTypeLib = {&LIBID_SENTRELLib, "SENTRELLib", 1, 0, 0x409, "Sentrel 1.0 Type Library",
                                   {{&IID_I_DBGInfoBPDlgCtrl, "I_DBGInfoBPDlgCtrl"}}};

// Made when the module is loaded (process attach) and shut down when it goes.
struct ModuleState {
  com::ServerModule module;
  ModuleState() {
    HMODULE self = sys::CurrentModule();
    // The instance handle given here is the one SentrelModuleHandle later reads back through
    // Instance, and the dialog templates are registered under the same module.
    module.Init(kClasses, sizeof kClasses / sizeof kClasses[0], reinterpret_cast<HINSTANCE>(self), &kTypeLib);
    RegisterBreakPointTemplates(self);
  }
  ~ModuleState() { module.Term(); }
};

// The local static is built on the first call, whoever makes it, and later calls return the same
// object. g_attached below forces that call at load, so the class table is set up before an export
// runs.
ModuleState& State() {
  static ModuleState state;
  return state;
}

// Process attach runs at load, before the first export is called.
[[maybe_unused]] const bool g_attached = (State(), true);

}  // namespace

com::ServerModule& SentrelModule() { return State().module; }
const char* SentrelRegistryScript() { return kRegistryScript; }

// The error record has only a 32-bit word for the module, too small for a 64-bit pointer, so the
// instance goes out as a pointer handle.
uint32_t SentrelModuleHandle() {
  return com::HandleFromPointer(reinterpret_cast<void*>(State().module.Instance()));
}

HRESULT SentrelGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return SentrelModule().GetClassObject(rclsid, riid, ppv);
}
HRESULT SentrelCanUnloadNow() { return SentrelModule().CanUnloadNow(); }
HRESULT SentrelRegisterServer() { return SentrelModule().RegisterServer(true); }
HRESULT SentrelUnregisterServer() { return SentrelModule().UnregisterServer(true); }

// The object is created with new and handed to the caller; each call with a non-null out makes a
// separate one.
int SentrelCreateBPDlgCtrl3Instance(I_DBGInfoBPDlgCtrl3** out) {
  // Without a place to put it the object would be lost: none is made (the answer is 1 all the same).
  if (out) *out = new C_DBGInfoBPDlgCtrl3;
  return 1;
}
