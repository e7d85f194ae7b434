// The generated sources of a build (kernel, key scan, light/IO) and their assembly, with the include checks.
#include "builder/build_k720_sources.h"

#include <cstring>
#include <string>

#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

// Names the assembler sources a build generates, copies the kernel source from its template,
// assembles such sources on demand and warns about system include files that another file of the
// same name hides. The Get...Path methods fill a path in the project or output folder.
// AssembleGenerated takes such a source path, derives the object path from it and hands both to
// the builder. All state, such as folders, options and the output window, is read from the owning
// builder, so its project folder and chip name must be set before any call.
void C_K720Sources::GetKernelSourcePath(C_CUString& out) {
  out.Clear();
  C_CUString folder;
  C_CUStringList files, infos, kernels, codeGens;
  if (!m_builder.m_config.GetScriptTemplateFiles(m_builder.m_chipName.GetString(), folder, &files, &infos, &kernels,
                                                 &codeGens) ||
      kernels.GetCount() == 0)
    return;
  std::string templ = folder.str();
  if (!templ.empty() && templ.back() != '/' && templ.back() != '\\') templ += "/";
  templ += kernels.GetAt(0);
  // The target is named before the template name may gain "_un", so both template variants land in
  // the same project file: "Kern.asm" and "Kern_un.asm" both give "Kern.asm". It also stays set
  // when the template is missing and the method returns early.
  out = m_builder.m_projectFolder.str() + FileTitleOf(templ.c_str()) + ".asm";
  if (m_builder.m_buildOptions.m_bBuildWithKSFKernelDisclosure == 1)
    templ = ReplaceExtension(templ.c_str(), "") + "_un.asm";
  if (!pfs::IsRegularFile(templ)) return;
  // An existing project copy is kept unless reloading is switched on, and then any difference in
  // the file times replaces it, whether the template is newer or older.
  bool copy = !pfs::IsRegularFile(out.str());
  if (!copy && m_builder.m_buildOptions.m_bReloadKSFKernelFromTemplate == 1) {
    FILETIME a{}, b{};
    pfs::GetFileTimes(templ, nullptr, nullptr, &a);
    pfs::GetFileTimes(out.str(), nullptr, nullptr, &b);
    copy = a.dwLowDateTime != b.dwLowDateTime || a.dwHighDateTime != b.dwHighDateTime;
  }
  if (copy && CopyFile(templ.c_str(), out.GetString(), FALSE)) pfs::SetReadOnly(out.str(), false);
}

void C_K720Sources::GetKeyScanSourcePath(C_CUString& out) { out = m_builder.m_projectFolder.str() + "KeyScan.asm"; }

void C_K720Sources::GetLightIOSourcePath(C_CUString& out) {
  m_builder.m_lmtAgent.GetSourcePath(m_builder.m_projectFolder.GetString(), out);
}

// The folder text is joined to the title as it is, so it must already end in a separator. Without
// a host it stays empty and the result is a bare file name.
void C_K720Sources::GetGeneratedObjectPath(const char* source, C_CUString& out) {
  char folder[MAX_PATH + 1] = {};
  if (m_builder.m_pHost) m_builder.m_pHost->GetOutputFolder(folder, 0);
  out = std::string(folder) + FileTitleOf(source) +
        (m_builder.m_pNode0 ? m_builder.m_pNode0->GetOutputExtension() : ".obj");
}

void C_K720Sources::GetPlayIndexFileName(C_CUString& out, int kind) {
  std::string text =
      m_builder.m_pSettings && m_builder.m_pSettings->GetFolderText() ? m_builder.m_pSettings->GetFolderText() : "";
  text += "SV_PlayIndex";
  // Kind 1 keeps the source extension and appends to it, as in "SV_PlayIndex.asm.app"; other kinds
  // take the node's output extension.
  if (m_builder.m_pNode0)
    text += kind == 1 ? OneSourceExtension(m_builder.m_pNode0->GetSourceExtension()) + ".app"
                      : m_builder.m_pNode0->GetOutputExtension();
  out = text;
}

// An empty path or a missing source counts as success, because a project need not have each
// generated source. An object that is up to date is skipped unless rebuildAll is set.
bool C_K720Sources::AssembleGenerated(const C_CUString& source, int rebuildAll) {
  if (source.IsEmpty() || !pfs::IsRegularFile(source.str())) return true;
  C_CUString object;
  GetGeneratedObjectPath(source.GetString(), object);
  if (!rebuildAll && !IsFileNewer(source.GetString(), object.GetString())) return true;
  tagToolParam record;
  return m_builder.AssembleFile(m_builder.m_pNode0, &record, source.GetString(), object.GetString(), 0) != 0;
}

int C_K720Sources::CheckIncludeFileShadowed(const char* systemFile) {
  std::string name = FileNameAndExtOf(systemFile);
  std::string candidate = m_builder.m_projectFolder.str() + name;
  auto warn = [&](const std::string& c) {
    std::string text = "Duplicated Filename " + c + " conflict with " + systemFile;
    PostToMessageWindow(m_builder.m_hOutputWnd, kOutputWarning, text.c_str(), "", 0);
    return 1;
  };
  // A file of that name in the project folder settles the answer, and the include folders are then
  // not searched.
  if (pfs::IsRegularFile(candidate)) return pfs::SamePathNoCase(candidate, systemFile) ? 0 : warn(candidate);
  C_CUStringList folders;
  if (m_builder.m_pSettings) {
    m_builder.m_pSettings->AddIncludeFolders(&folders);
    m_builder.m_pSettings->AddIncludeFolders2(&folders);
  }
  for (int i = 0; i < folders.GetCount(); ++i) {
    std::string folder = folders.GetAt(i);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
    std::string c = folder + name;
    // The system file itself may be reached through one of these folders, which is no conflict.
    if (pfs::IsRegularFile(c) && !pfs::SamePathNoCase(c, systemFile)) return warn(c);
  }
  return 0;
}

int C_K720Sources::CheckSystemIncludeConflicts() {
  C_CUStringList folders;
  if (m_builder.m_pToolSettings) MultiStringToList(m_builder.m_pToolSettings->GetIncludeFolders(), folders);
  int shadowed = 0;
  for (int i = 0; i < folders.GetCount(); ++i) {
    std::string folder = folders.GetAt(i);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
    for (const pfs::FindEntry& e : pfs::ListFolder(folder, "*.*")) {
      std::string path = folder + e.name;
      if (e.isDirectory || !pfs::IsRegularFile(path)) continue;
      // The scan goes on after a hit so that each conflicting file gets its own warning.
      if (CheckIncludeFileShadowed(path.c_str())) shadowed = 1;
    }
  }
  return shadowed;
}

void C_K720Sources::MoveSymbolAliases(const std::string& outputFolder) {
  std::string source = m_builder.ProjectFolder() + "symalias.ini";
  std::string target = outputFolder + "symalias.ini";
  // With equal paths the steps below would delete the only copy as the old target.
  if (pfs::SamePathNoCase(source, target) || !pfs::IsRegularFile(source)) return;
  if (pfs::IsRegularFile(target)) {
    pfs::SetReadOnly(target, false);
    DeleteFile(target.c_str());
  }
  // The source goes only once its copy is in place.
  if (CopyFile(source.c_str(), target.c_str(), FALSE)) DeleteFile(source.c_str());
}
