// SVKResEditor's application object and its export CreateResWndEx.
#include "platform/fw/fw.h"
#include "reseditor/res_wnd.h"

namespace {

class CSVKResEditorApp : public CWinApp {
 public:
  CSVKResEditorApp() { InitInstance(); }
  BOOL InitInstance() override {
    AfxSetResourceHandle(m_hInstance);
    SetRegistryKey("SVKResEditor");
    return CWinApp::InitInstance();
  }
};

CSVKResEditorApp theApp;

}  // namespace

TOOLSET_EXPORT int CreateResWndEx(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out) {
  // Nothing thrown inside the module crosses the export.
  try {
    return CreateResourceWindow(outputWindow, parentWindow, out);
  } catch (...) {
    if (out) *out = nullptr;
    return 0;
  }
}
