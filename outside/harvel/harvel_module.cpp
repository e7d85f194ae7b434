// Export of the project manager stand-in Harvel.dll.
#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_project_manager.h"

// Creates a manager that the caller must end with Release, and turns any exception into 0 at the
// module boundary.
TOOLSET_EXPORT int CreateProjectMgrInstance(HWND owner, I_ProjectManager** out) {
  try {
    if (!out) return 0;
    *out = new C_HarvelProjectManager(owner, "");
    harvel::Log("CreateProjectMgrInstance");
    return 1;
  } catch (...) {
    return 0;
  }
}
