// C_BuildLMTAgent and the builder's light/IO utility loader.
#include "builder/build_program_lmt.h"

#include <strings.h>

#include <string>

#include "base/chip_prop_loader.h"
#include "base/cu_string.h"
#include "base/module_helpers.h"
#include "interfaces/lumetrautil.h"
#include "interfaces/svide.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"

namespace {

// Writes a project's light/IO source through a utility module and "RamVar.ini" through a generator
// module chosen by chip family. Bind must come first, since it supplies the window, settings and
// code node that the other methods use. The utility module is loaded on first need and its handle
// kept in C_BuildUtil. Each user of the service releases it and then frees the module, in that
// order, because the service's code lives in the module.
typedef int (*PFN_CreateServiceInstance)(int kind, void** out);
typedef int (*PFN_GenerateRamVarFile)(void* statOwner, const char* chip, const char* path, int script);

constexpr const char* kLmtCaption = "K720 Builder";

std::string WithSlash(const char* folder) {
  std::string out = folder ? folder : "";
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += "/";
  return out;
}

}  // namespace

std::string OneSourceExtension(const char* list) {
  std::string first, item;
  std::string text = list ? list : "";
  // The added ";" closes the last item, so it is handled like the others. For ".ksf;.asm" the
  // first item is remembered as ".ksf", then ".asm" matches and is returned. Repeated separators
  // give empty items, which cannot become the first choice.
  for (char c : text + ";") {
    if (c != ';' && c != ',' && c != ' ' && c != '\t') {
      item += c;
      continue;
    }
    if (strcasecmp(item.c_str(), ".asm") == 0) return item;
    if (first.empty()) first = item;
    item.clear();
  }
  return first.empty() ? ".asm" : first;
}

// Returns null without a message when neither form of the module is installed; a failed load goes
// through the helper that is given the caption and owner window. A handle already held is reused.
void* C_BuildUtil::CreateLumetraUtilService(const char* caption) {
  if (!m_hLumetraUtil) {
    std::string path = BuilderFolder() + "/LumetraUtil.dll";
    if (!pfs::FileExists(BuilderFolder() + "/LumetraUtil.so") && !pfs::FileExists(path)) return nullptr;
    m_hLumetraUtil = LoadLibraryWithMessage(path.c_str(), caption, m_hOwner, 1);
    if (!m_hLumetraUtil) return nullptr;
  }
  auto create = reinterpret_cast<PFN_CreateServiceInstance>(GetProcAddress(m_hLumetraUtil, "CreateServiceInstance"));
  void* service = nullptr;
  if (!create || !create(1, &service)) return nullptr;
  return service;
}

void C_BuildUtil::FreeLumetraUtil() {
  if (m_hLumetraUtil) FreeLibrary(m_hLumetraUtil);
  m_hLumetraUtil = nullptr;
}

// A null host leaves the earlier window and settings in place, while the code node is replaced in
// any case. The owner is set last so that the utility gets the current window.
void C_BuildLMTAgent::Bind(svide::I_IDEHost* host, svide::I_ProjectNode* codeNode) {
  if (host) {
    m_hOutputWnd = host->GetOutputWindow();
    m_pStatOwner = host->GetModuleStatOwner();
    m_pSettings = host->GetProjectSettings();
    m_pView = host->GetWorkspaceView();
  }
  m_pCodeNode = codeNode;
  m_util.SetOwner(m_hOutputWnd);
}

// Project type 2 gives "LMT_SR.ksx"; for other types a code folder list of ".ksf;.asm" gives
// "LMT_SR.asm".
void C_BuildLMTAgent::GetSourcePath(const char* projectFolder, C_CUString& out) {
  bool script = m_pSettings && m_pSettings->GetProjectType() == 2;
  std::string extension = OneSourceExtension(m_pCodeNode ? m_pCodeNode->GetSourceExtension() : nullptr);
  out = WithSlash(projectFolder) + "LMT_SR" + (script ? ".ksx" : extension);
}

int C_BuildLMTAgent::EnsureSource(const char* projectFolder, unsigned clock) {
  C_CUString source;
  GetSourcePath(projectFolder, source);
  // An existing source is never overwritten here; GenerateRamVarIni is the method that rewrites
  // it.
  if (pfs::FileExists(source.str())) return 1;
  auto* service = static_cast<I_LumetraUtilService*>(m_util.CreateLumetraUtilService(kLmtCaption));
  if (!service) return 0;
  const char* chip = m_pSettings ? m_pSettings->GetChipName() : nullptr;
  int type = m_pSettings ? m_pSettings->GetProjectType() : 0;
  int result = 0;
  if (service->AcceptChip(m_hOutputWnd, chip))
    result = service->WriteLightIOSource(type, m_pStatOwner, clock, source.GetString()) ? 1 : 0;
  service->Release();
  m_util.FreeLumetraUtil();
  return result;
}

int C_BuildLMTAgent::GenerateRamVarIni(const char* projectFolder, unsigned clock, int refresh, int refreshOption) {
  auto* service = static_cast<I_LumetraUtilService*>(m_util.CreateLumetraUtilService(kLmtCaption));
  if (!service) return 0;
  const char* chip = m_pSettings ? m_pSettings->GetChipName() : nullptr;
  int type = m_pSettings ? m_pSettings->GetProjectType() : 0;
  // State 1 means the source is to be written and, at the end, that it was. It starts at 2, so a
  // refused chip counts as not written.
  int state = 2;
  if (service->AcceptChip(m_hOutputWnd, chip)) {
    // Without refresh the source is written unconditionally; with it, only an answer of 1 from the
    // service leads to a write.
    state = refresh ? service->RefreshLightIO(type, m_pStatOwner, 1, refreshOption, 1, 0, 0) : 1;
    if (state == 1) {
      C_CUString source;
      GetSourcePath(projectFolder, source);
      if (!service->WriteLightIOSource(type, m_pStatOwner, clock, source.GetString())) {
        state = 2;
      } else {
        if (m_pView) m_pView->MarkWorkspace(1);
        SendMessage(m_hOutputWnd, WM_ACTIVATE, 1, 0);
      }
    }
  }
  // The utility is finished with before the generator is loaded, and the generator runs even when
  // the source was not written.
  service->Release();
  m_util.FreeLumetraUtil();
  // The Q720 test comes first: a Q720 item may also inherit the K720 properties.
  std::string name;
  if (I_ItemProperty* item = GetChipItemProperty(chip)) {
    if (item->IsA("Q720"))
      name = "GenRamVarQ720H.dll";
    else if (item->IsA("K720"))
      name = "GenRamVar720.dll";
  }
  std::string modulePath = BuilderFolder() + "/" + name;
  HMODULE module = name.empty() ? nullptr : LoadLibrary(modulePath.c_str());
  if (!module) {
    std::string text = "Load " + modulePath + " fail";
    MessageBox(m_hOutputWnd, text.c_str(), name.c_str(), MB_OK);
    return 0;
  }
  auto generate = reinterpret_cast<PFN_GenerateRamVarFile>(GetProcAddress(module, "GenerateFile"));
  if (!generate) {
    MessageBox(m_hOutputWnd, "get procedure fail", name.c_str(), MB_OK);
    FreeLibrary(module);
    return 0;
  }
  std::string ini = WithSlash(projectFolder) + "RamVar.ini";
  // A failure here is reported but does not change the result, which depends on the light/IO
  // source alone.
  if (!generate(m_pStatOwner, chip, ini.c_str(), type == 2 ? 1 : 0)) {
    // A half-written file never stays behind.
    DeleteFile(ini.c_str());
    MessageBox(m_hOutputWnd, "write fail", name.c_str(), MB_OK);
  }
  FreeLibrary(module);
  return state == 1 ? 1 : 0;
}
