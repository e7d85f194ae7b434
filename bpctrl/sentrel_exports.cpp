// The exports of Sentrel.so.
#include "bpctrl/sentrel_module.h"

// Passes the component entry points and the plain-object factory on to the module's own functions,
// which hold the logic behind the exported names.
TOOLSET_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return SentrelGetClassObject(rclsid, riid, ppv);
}
TOOLSET_EXPORT HRESULT DllCanUnloadNow() { return SentrelCanUnloadNow(); }
TOOLSET_EXPORT HRESULT DllRegisterServer() { return SentrelRegisterServer(); }
TOOLSET_EXPORT HRESULT DllUnregisterServer() { return SentrelUnregisterServer(); }
TOOLSET_EXPORT int CreateBPDlgCtrl3Instance(I_DBGInfoBPDlgCtrl3** out) { return SentrelCreateBPDlgCtrl3Instance(out); }
