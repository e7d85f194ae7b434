// The resource window's preview (Qualmor.dll, with LED-event files of SvLEDEventConvert.dll), the
// hand-over of files to the shell's viewer and editor, and the copy of a resource file together
// with its sound files.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "base/messages.h"
#include "interfaces/qualmor.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_wnd.h"

namespace {

typedef int (*PFN_Preview)(HWND, const char*, int);
typedef int (*PFN_PreviewMultiple)(tagPreviewMultipleRecord*, int);
typedef int (*PFN_DoPreview)(const tagPreviewRecord*);

std::string FileNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FileTitleOf(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int C_IDEResourceWndEx::PreviewFile(int mode, const char* path) {
  if (!m_preview || mode != 0 || !path) return 0;
  size_t n = std::strlen(path);
  if (n >= 4) {
    for (int i = 0; i < m_lcdExts.GetCount(); ++i) {
      const char* e = m_lcdExts.GetAt(i);
      if (e && strcasecmp(path + n - 4, e) == 0) return 0;  // images are not played
    }
  }
  auto preview = reinterpret_cast<PFN_Preview>(GetProcAddress(m_preview, "Preview"));
  return preview ? preview(m_hWnd, path, 0) : 0;
}

std::string C_IDEResourceWndEx::MakeLedEventFile(I_Resource* r) {
  if (!m_ledConverter || !m_ledParam || !r || r->GetKind() != kResSpeech || !r->GetFile()) return std::string();
  if (r->GetFile()->GetFormat() == 45) return std::string();
  const char* source = r->GetFile()->GetPath();
  if (!source || !*source) return std::string();
  auto* converter = static_cast<I_SvLEDEventConvert*>(m_ledConverter);
  converter->SetParam(m_ledParam);
  // A private file of a name nobody can guess, not "<title>_LEDEvent.wio" in the shared temp folder.
  std::string target;
  if (!pfs::MakePrivateTempFile(std::string(), FileTitleOf(source) + "_", "_LEDEvent.wio", target)) return std::string();
  if (!converter->Convert(source, target.c_str())) {
    ::DeleteFile(target.c_str());
    return std::string();
  }
  return target;
}

void C_IDEResourceWndEx::PreviewSelection() {
  if (!m_manager) return;
  I_ResList* resources = ResourceList();
  if (m_activeTab == kTabSounds) {
    if (!m_preview || !resources) return;
    std::vector<I_Resource*> selected = SelectedResources(&m_soundList);
    if (selected.empty()) return;
    I_Resource* first = selected.front();
    auto multiple = reinterpret_cast<PFN_PreviewMultiple>(GetProcAddress(m_preview, "PreviewMultiple"));
    if (m_ledConverter && m_ledParam && first->GetKind() == kResSpeech) {
      std::string target = MakeLedEventFile(first);
      if (!target.empty()) {
        if (multiple && pfs::FileExists(target)) {
          tagPreviewMultipleRecord record{};
          record.kind = kPreviewFile;
          record.id = -1;
          record.manager = m_manager;
          record.window = m_hWnd;
          std::snprintf(record.path, sizeof record.path, "%s", target.c_str());
          multiple(&record, 1);
          if (record.kind == kPreviewFile) ::DeleteFile(target.c_str());
          return;
        }
        ::DeleteFile(target.c_str());
      }
    }
    if (auto single = reinterpret_cast<PFN_DoPreview>(GetProcAddress(m_preview, "DoPreview"))) {
      tagPreviewRecord record{};
      record.kind = kPreviewResource;
      record.id = first->GetId();
      record.manager = m_manager;
      record.window = m_hWnd;
      record.volumeMax = m_volumeMax;
      single(&record);
    }
    return;
  }
  if (m_activeTab == kTabEquations) {
    if (!m_preview) return;
    std::vector<int> ids = SelectedEquationIds();
    if (ids.empty()) return;
    auto multiple = reinterpret_cast<PFN_PreviewMultiple>(GetProcAddress(m_preview, "PreviewMultiple"));
    if (m_ledConverter && m_ledParam && multiple) {
      I_EquList* equations = EquationListModel();
      I_Equation* e = equations ? equations->FindById(ids.front()) : nullptr;
      if (e) {
        int count = e->GetEntryCount();
        std::vector<tagPreviewMultipleRecord> records(count > 0 ? static_cast<size_t>(count) : 0u);
        for (int i = 0; i < count; ++i) {
          tagEquEntry entry{};
          if (!e->GetEntry(i, &entry)) continue;
          I_Resource* r = resources ? resources->FindById(entry.resourceId) : nullptr;
          if (!r) continue;  // a record of zeros
          tagPreviewMultipleRecord& out = records[static_cast<size_t>(i)];
          out.volume = entry.volume;
          out.repeat = entry.repeat;
          out.rate = entry.rate;
          out.manager = m_manager;
          out.window = m_hWnd;
          std::string target = r->GetKind() == kResSpeech ? MakeLedEventFile(r) : std::string();
          if (!target.empty()) {
            out.kind = kPreviewFile;
            out.id = -1;
            std::snprintf(out.path, sizeof out.path, "%s", target.c_str());
          } else {
            out.kind = kPreviewResource;
            out.id = r->GetId();
            out.volumeMax = m_volumeMax;
          }
        }
        multiple(records.data(), count);
        for (const tagPreviewMultipleRecord& r : records)
          if (r.kind == kPreviewFile && r.path[0]) ::DeleteFile(r.path);
        return;
      }
    }
    if (auto single = reinterpret_cast<PFN_DoPreview>(GetProcAddress(m_preview, "DoPreview"))) {
      tagPreviewRecord record{};
      record.kind = kPreviewEquation;
      record.id = ids.front();
      record.manager = m_manager;
      record.window = m_hWnd;
      record.volumeMax = m_volumeMax;
      single(&record);
    }
    return;
  }
  if (m_activeTab == kTabLcd) {
    std::vector<I_Resource*> selected = SelectedResources(&m_lcdList);
    if (selected.empty()) return;
    I_Resource* first = selected.front();
    if (first->GetKind() == kResLcdImage && first->GetFile() && first->GetFile()->GetFormat() == 130 &&
        first->GetFile()->GetPath())
      m_lastImagePath = first->GetFile()->GetPath();
    if (!m_lastImagePath.empty())
      if (HWND host = m_manager->GetHostWindow())
        ::PostMessage(host, WM_RES_OUTPUT, kResNoticeShowImage, reinterpret_cast<LPARAM>(m_lastImagePath.c_str()));
  }
}

void C_IDEResourceWndEx::EditSelection() {
  if (!m_manager || (m_activeTab != kTabSounds && m_activeTab != kTabLcd)) return;
  std::vector<I_Resource*> selected = SelectedResources(m_activeTab == kTabSounds ? &m_soundList : &m_lcdList);
  if (selected.empty()) return;
  I_Resource* first = selected.front();
  int kind = first->GetKind();
  if ((kind == kResSpeech || kind == kResMelody || kind == kResLcdImage) && first->GetFile() &&
      first->GetFile()->GetPath())
    m_lastEditPath = first->GetFile()->GetPath();
  if (!m_lastEditPath.empty())
    if (HWND host = m_manager->GetHostWindow())
      ::PostMessage(host, WM_RES_OUTPUT, kResNoticeEditFile, reinterpret_cast<LPARAM>(m_lastEditPath.c_str()));
}

std::vector<std::pair<int, std::string>> C_IDEResourceWndEx::CopyResourceFiles(const std::string& folder, FILE* info,
                                                                               int* failed) {
  std::vector<std::pair<int, std::string>> moved;
  I_ResList* resources = ResourceList();
  if (!resources) return moved;
  // Files of the same name from different folders would overwrite each other in one flat folder:
  // the first keeps the folder, each later one goes to the next free numbered subfolder.
  std::set<std::string> taken;
  resources->Reset();
  while (I_Resource* r = resources->Next()) {
    I_ResFile* file = r->GetFile();
    if (!file || !file->GetPath() || !*file->GetPath()) continue;
    std::string source = file->GetPath();
    std::string name = FileNameOf(source);
    std::string target = folder + name;
    if (!taken.insert(Lower(target)).second) {
      for (int n = 2;; ++n) {
        std::string sub = folder + std::to_string(n) + "/";
        if (taken.insert(Lower(sub + name)).second) {
          pfs::CreateFolderTree(sub);
          target = sub + name;
          moved.emplace_back(r->GetId(), target);
          break;
        }
      }
    }
    // A file that could not be copied is named in the output window; the copy goes on.
    if (!::CopyFile(source.c_str(), target.c_str(), FALSE)) {
      SendRecord(kOutputError, "Error: (" + source + ") Cannot copy the file to " + target + ".");
      if (failed) ++*failed;
    }
    if (!info) continue;
    std::string line = source + "\t";
    for (const S_FormatChoice& c : m_formatChoices)
      if (c.format == file->GetFormat()) {
        line += c.name + "\t";
        break;
      }
    line += std::to_string(r->GetEncodedSize()) + "\n";
    std::fputs(line.c_str(), info);
  }
  return moved;
}

std::string C_IDEResourceWndEx::ChooseExportPath(const char* extension, const char* filter, bool proposeTitle) {
  std::string current = m_manager->GetFileName() ? m_manager->GetFileName() : "";
  size_t dot = current.rfind('.');
  size_t cut = current.find_last_of("\\/");
  // The folder an export with resources makes beside the file.
  std::string folder = dot == std::string::npos || (cut != std::string::npos && dot < cut) ? current : current.substr(0, dot);
  std::string title = FileTitleOf(current);
  CFileDialog dialog(FALSE, extension, proposeTitle ? title.c_str() : nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter, this);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return std::string();
  std::string chosen = static_cast<const char*>(dialog.GetPathName());
  if (chosen == current) {
    ::MessageBox(m_hWnd, (current + " is currently in-used").c_str(), "Error", MB_OK | MB_ICONERROR);
    return std::string();
  }
  return chosen;
}

void C_IDEResourceWndEx::ReopenAfterExport(const std::string& current) {
  if (!current.empty()) m_manager->Open(current.c_str());
  RefreshSoundList();
  RefreshEquationList();
  RefreshLcdList();
  RefreshDirectoryList();
}

void C_IDEResourceWndEx::ExportUidFile() {
  if (!m_manager) return;
  std::string chosen = ChooseExportPath("uid", "(*.uid)|*.uid|All Files(*.*)|*.*||", true);
  if (chosen.empty()) return;
  int count = 0;
  m_manager->ExportUid(chosen.c_str(), &count);
  CWinApp* app = AfxGetApp();
  ::MessageBox(m_hWnd, chosen.c_str(), app && app->m_pszAppName ? app->m_pszAppName : "SVKResEditor", MB_OK);
}

void C_IDEResourceWndEx::ExportQresOnly() {
  if (!m_manager) return;
  std::string current = m_manager->GetFileName() ? m_manager->GetFileName() : "";
  std::string chosen = ChooseExportPath("qres", "SvRes (*.qres)|*.qres|All Files(*.*)|*.*||", false);
  if (chosen.empty()) return;
  if (!current.empty()) m_manager->Save(current.c_str());
  m_manager->SaveAs(chosen.c_str());
  m_manager->Close();
  ReopenAfterExport(current);
  CWinApp* app = AfxGetApp();
  ::MessageBox(m_hWnd, chosen.c_str(), app && app->m_pszAppName ? app->m_pszAppName : "SVKResEditor", MB_OK);
}

void C_IDEResourceWndEx::SaveWithSoundFiles(int command) {
  if (!m_manager) return;
  const bool withInfo = command == kCmdSaveWithSoundFiles;
  std::string current = m_manager->GetFileName() ? m_manager->GetFileName() : "";
  std::string chosen = ChooseExportPath("qres", "SvRes (*.qres)|*.qres|All Files(*.*)|*.*||", false);
  if (chosen.empty()) return;
  m_manager->SaveAs(chosen.c_str());
  size_t qres = chosen.find(".qres");
  if (qres == std::string::npos) {
    // The copy is written; the editor goes back to its own file so that later saves land there.
    m_manager->Close();
    ReopenAfterExport(current);
    ::MessageBox(m_hWnd, chosen.c_str(), "SVKResEditor", MB_OK);
    return;
  }
  std::string folder = chosen.substr(0, qres) + "/";
  if (!pfs::CreateFolderTree(folder) || !pfs::IsDirectory(folder)) {
    // A file in the folder's place: no resource can be copied, and the export has failed.
    const std::string text = "Cannot make the folder " + folder + " for the resources.";
    SendRecord(kOutputError, "Error: (" + folder + ") Cannot make the folder for the resources.");
    m_manager->Close();
    ReopenAfterExport(current);
    ::MessageBox(m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  FILE* info = nullptr;
  if (withInfo) {
    info = pfs::OpenFile(folder + "ResInfo.txt", "w");
    if (!info) {
      m_manager->Close();
      ReopenAfterExport(current);
      return;
    }
  }
  int failed = 0;
  std::vector<std::pair<int, std::string>> moved = CopyResourceFiles(folder, info, &failed);
  if (info) std::fclose(info);
  if (!current.empty()) m_manager->Save(current.c_str());
  m_manager->Close();
  if (m_manager->Open(chosen.c_str())) {
    while (m_manager->GetDirectoryCount() > 0 && m_manager->RemoveDirectory(0)) {
    }
    m_manager->InsertDirectory(0, folder.c_str());
    if (I_ResList* resources = ResourceList()) {
      resources->Reset();
      while (I_Resource* r = resources->Next()) r->SetFlag(1, 0);
      for (const auto& m : moved)
        if (I_Resource* r = resources->FindById(m.first))
          if (r->GetFile()) r->GetFile()->SetPath(m.second.c_str());
    }
    m_manager->Save(chosen.c_str());
    m_manager->Close();
  }
  ReopenAfterExport(current);
  if (failed > 0) {
    const std::string text =
        chosen + "\n" + std::to_string(failed) + " file(s) could not be copied; the output window names them.";
    ::MessageBox(m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ::MessageBox(m_hWnd, chosen.c_str(), "SVKResEditor", MB_OK);
}
