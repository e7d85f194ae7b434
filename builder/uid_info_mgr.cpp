// C_UIDInfoMgrK720: loads the UID reader for a project and lists its UID files.
#include "builder/uid_info_mgr.h"

#include "base/cu_string_list.h"
#include "builder/build_util.h"
#include "interfaces/mabrel.h"
#include "interfaces/svide.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "resources/res_systematizer.h"

// Binds a reader exported by a library in the builder's folder, then serves a UID file list
// through it. ReadUidFiles refills the shared list and GetList hands it out, so reading comes
// first. Without a reader the object stays usable and simply reads 0 files.
C_UIDInfoMgrK720::C_UIDInfoMgrK720(I_ModuleStatInfoMgr* manager, svide::I_ProjectSettings* project, HWND window)
    : m_hOwner(window), m_pManager(manager), m_pProject(project) {
  const char* chip = project && project->GetChipName() ? project->GetChipName() : "";
  m_pSystematizer = std::make_unique<C_ResSystematizer>(window, chip, manager);
  m_modulePath = BuilderFolder() + "/Mabrel.Dll";
  m_hModule = LoadLibrary(m_modulePath.c_str());
  auto create = m_hModule ? reinterpret_cast<PFN_CreateUIDReaderInstance>(
                                GetProcAddress(m_hModule, "CreateUIDReaderInstance"))
                          : nullptr;
  if (create) create(&m_pReader, window);
  // Testing the reader itself lets a missing library, a missing export and a failed creation share
  // one branch.
  if (!m_pReader) {
    if (m_hModule) FreeLibrary(m_hModule);
    m_hModule = nullptr;
    MessageBox(window, "UID Assembler not found !! Please specify UID Reader location!", m_modulePath.c_str(),
               MB_OK | MB_ICONERROR);
  }
}

C_UIDInfoMgrK720::~C_UIDInfoMgrK720() {
  // Members are destroyed after this body, so without the reset the systematizer would outlive the
  // reader's library.
  m_pSystematizer.reset();
  if (m_pReader) {
    m_pReader->Release();
    if (m_hModule) FreeLibrary(m_hModule);
  }
}

int C_UIDInfoMgrK720::ReadUidFiles(const char* uidPath) {
  // Cleared before the checks, so a refused call leaves no earlier files behind.
  m_list.RemoveAll();
  if (!m_pReader || !uidPath || !*uidPath) return 0;
  int n = m_pReader->ListUidFiles(uidPath, &m_list);
  return n > 0 ? n : 0;
}

int C_UIDInfoMgrK720::GetList(I_CUStringList* out) {
  if (!out) return 0;
  for (int i = 0; i < m_list.GetCount(); ++i) out->Add(m_list.GetAt(i));
  return m_list.GetCount();
}
