// SvIDEWrap's application object (it remembers the folder of the library file) and its four exports.
#include "base/cu_path.h"
#include "base/path_text.h"
#include "idewrap/wrap_exports.h"
#include "platform/fw/fw.h"
#include "platform/module/module.h"

namespace {

// Remembers the path of the library file and gives its folder to the four exports, each of which
// passes it on to the sv_wrap function of the same name. The one static object finds the path in
// its constructor, so the folder is known before an export uses it. C++ exceptions stop at the
// exports and become a return number: 1 from the two Read functions, 0 from the other two.
class CSvIDEWrapApp : public CWinApp {
 public:
  // The virtual call reaches this class's own version, and m_modulePath is already constructed
  // when the body runs.
  CSvIDEWrapApp() { InitInstance(); }
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    m_modulePath = sys::ModuleFileName(sys::CurrentModule());
    if (m_modulePath.size() >= 520) m_modulePath.resize(519);
    return TRUE;
  }
  std::string ModuleFolder() const { return cu_path::BackslashFolderOf(m_modulePath); }

 private:
  std::string m_modulePath;
};

CSvIDEWrapApp theApp;

}  // namespace

TOOLSET_EXPORT int ReadDefaultChipBody(CString* out) {
  try {
    return sv_wrap::ReadDefaultChipBody(theApp.ModuleFolder(), out);
  } catch (...) {
    return 1;
  }
}

TOOLSET_EXPORT int ReadLanguageType(I_SvTextList* list) {
  try {
    return sv_wrap::ReadLanguageType(theApp.ModuleFolder(), list);
  } catch (...) {
    return 1;
  }
}

TOOLSET_EXPORT int CreateNewProj(HWND owner, CString first, CString fileName, CString third, int number) {
  try {
    return sv_wrap::CreateNewProj(theApp.ModuleFolder(), owner, first, fileName, third, number);
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT int OpenProject(const char* path, HWND owner, I_IceManager* ice, I_SvProject** out) {
  try {
    return sv_wrap::OpenProject(theApp.ModuleFolder(), path, owner, ice, out);
  } catch (...) {
    return 0;
  }
}
