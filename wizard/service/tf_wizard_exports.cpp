// Export of TFWizard720 and its application object.
#include <new>

#include "platform/fw/fw.h"
#include "platform/module/module.h"
#include "wizard/service/tessform_wizard_720.h"

namespace {

// The library's module handle, which the folder lookups of the wizard's files start from.
HINSTANCE g_wizardInstance = nullptr;

class CTFWizard720App : public CWinApp {
 public:
  CTFWizard720App() {
    g_wizardInstance = m_hInstance;
    InitInstance();
  }
  BOOL InitInstance() override {
    g_wizardInstance = m_hInstance;
    return CWinApp::InitInstance();
  }
};

CTFWizard720App theApp;

}  // namespace

TOOLSET_EXPORT int CreateServiceInstance(int kind, I_TessformWizard** out) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (kind != 1 || !out) return 0;
  // Nothing thrown inside the library crosses the export.
  try {
    *out = new (std::nothrow) C_TessformWizard720();
  } catch (...) {
    *out = nullptr;
  }
  return 1;
}
