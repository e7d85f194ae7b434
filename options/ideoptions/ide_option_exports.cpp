// Export of SvIDEOptionDlg and its application object.
#include "options/ideoptions/ide_option_module.h"
#include "platform/fw/fw.h"

namespace {

// Makes the dialog callable from outside the module. theApp, constructed at load, points resource
// lookup at this module before ShowOptionDlg can be called.
class CSvIDEOptionDlgApp : public CWinApp {
 public:
  CSvIDEOptionDlgApp() { InitInstance(); }
  BOOL InitInstance() override {
    AfxSetResourceHandle(m_hInstance);
    return CWinApp::InitInstance();
  }
};

CSvIDEOptionDlgApp theApp;

}  // namespace

TOOLSET_EXPORT int ShowOptionDlg(I_SvProject* project, HWND parent) {
  // An exception must not cross the export boundary; the caller gets 0 instead.
  try {
    return ide_options::ShowOptionDlg(project, parent);
  } catch (...) {
    return 0;
  }
}
