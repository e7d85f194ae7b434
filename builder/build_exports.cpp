// The export of Build720 and its application object.
#include <exception>
#include <new>
#include <string>

#include "base/cu_ini_file.h"
#include "builder/build_k720.h"
#include "platform/fw/fw.h"
#include "platform/module/module.h"

namespace {

// Points the profile at the development system's registry key, named in "qide.cfg" beside the library.
class CBuild720App : public CWinApp {
 public:
  CBuild720App() { InitInstance(); }
  BOOL InitInstance() override {
    std::string cfg = BuilderFolder() + "/qide.cfg";
    C_CUIniFile ini(cfg.c_str());
    std::string key;
    if (ini.Load()) {
      C_CUString value;
      if (ini.GetValue("IDESystem", "OVXName", value, 0, 0)) key = value.str().substr(0, 199);
    }
    SetRegistryKey(key.c_str());
    m_pszProfileName = "Sarvek QIDE";
    return CWinApp::InitInstance();
  }
};

CBuild720App theApp;

}  // namespace

TOOLSET_EXPORT int CreateBuildInstance(svide::I_BuildProject* project, I_Build** out) {
  if (!out) return 1;
  try {
    *out = new (std::nothrow) C_BuildK720(project);
  } catch (...) {
    *out = nullptr;
  }
  return 1;
}
