// Import of resource files (with the Import Options dialog), the spreadsheet import and export the
// shell asks for, and the spreadsheet export command; the manager reads and writes the files.
#include <strings.h>

#include <cstring>
#include <string>

#include <algorithm>
#include <cstdio>
#include <set>
#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "interfaces/partlore.h"
#include "interfaces/qualmor.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"
#include "reseditor/auto_naming.h"
#include "reseditor/dlg_export_xls.h"
#include "reseditor/dlg_import_param.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/output_relay.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_info_report.h"
#include "reseditor/res_path_rules.h"
#include "reseditor/res_wnd.h"

// Brings resource files and spreadsheets in, and writes the resources out as a spreadsheet, a uid
// or qres file, a copy with its sound files, or a text report. The commands ask for a path and
// leave the reading and writing of resource data to the manager, passing the chip's limits in a
// parameter block for imports and spreadsheets. The qres exports make the manager work on the new
// file for a while. They therefore close it and go through ReopenAfterExport, which opens the
// user's own file again so that later saves go there.
void C_ResWndFiles::FillImportParameters(tagImportParams* block) {
  block->defaultSpeechFormat = m_wnd.AddCommands().GetDefaultSpeechFormat();
  block->melodyFormat = 9;
  block->defaultVolume = m_state.m_defaultVolume;
  block->volumeMin = m_state.m_volumeMin;
  block->volumeMax = m_state.m_volumeMax;
  block->channelCount = m_state.m_channelCount;
  // Without a manager or capabilities these fields keep the caller's values, so the caller must
  // pass a zeroed block.
  if (tagResMgrCapabilities* caps = m_state.m_manager ? m_state.m_manager->GetCapabilities() : nullptr) {
    block->externalAllowed = caps->externalAllowed;
    block->nscAllowed = caps->nscAllowed;
    block->format45Allowed = caps->format45Allowed;
    block->repeatLimited = caps->repeatLimited;
    block->repeatMax = caps->repeatMax;
    block->velAllowed = caps->velAllowed;
    block->resampling = caps->resampling;
    block->volumeBoost = caps->volumeBoost;
    block->boostLevels = caps->boostLevels;
  }
  // The block only borrows this pointer, so it must not be used after the chip text has changed.
  block->chip = m_state.m_chipText.c_str();
  block->options = m_state.m_project ? m_state.m_project->GetOptions() : nullptr;
}

void C_ResWndFiles::ImportResources() {
  if (!m_state.m_manager) return;
  CWinApp* app = AfxGetApp();
  std::string start = app ? static_cast<const char*>(app->GetProfileString("Settings", "Import", "")) : std::string();
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     "Resource Files(*.uid,*.qres,*.prn,*.xls)|*.uid;*.qres;*.prn;*.xls||", nullptr);
  // The dialog keeps only the pointer, so the string must live until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  if (dialog.DoModal() != IDOK) return;
  std::string path = static_cast<const char*>(dialog.GetPathName());
  // The folder is stored with its trailing separator: "/proj/a.xls" gives "/proj/". This happens
  // before the options dialog, so the folder is remembered even if the import is cancelled there.
  size_t cut = path.find_last_of("\\/");
  if (app)
    app->WriteProfileString("Settings", "Import", cut == std::string::npos ? "" : path.substr(0, cut + 1).c_str());
  tagImportParams block{};
  FillImportParameters(&block);
  C_DlgImportParam options(&m_wnd);
  if (options.DoModal() != IDOK) return;
  block.importInternal = options.m_internal;
  block.importExternal = options.m_external;
  block.replace = options.m_replace;
  // The last four characters decide the reader, ignoring case, so "A.XLS" is a spreadsheet. Names
  // ending in neither ".prn" nor ".xls", such as uid and qres files, go to ImportFile.
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  int answer = 0;
  if (strcasecmp(tail.c_str(), ".prn") == 0) {
    answer = m_state.m_manager->ImportText(path.c_str(), &block);
  } else if (strcasecmp(tail.c_str(), ".xls") == 0) {
    answer = m_state.m_manager->ImportSpreadsheet(path.c_str(), &block);
  } else {
    if (HWND report = m_state.m_manager->GetReportWindow()) {
      // The record lives on the stack, which works because SendMessage returns only after the
      // window has handled it; a posted message would find it gone.
      tagOutputRecord record{};
      record.kind = kOutputInfo;
      std::snprintf(record.text, sizeof record.text,
                    "****************** Import resource from \"%.190s\".******************", path.c_str());
      ::SendMessage(report, WM_RES_OUTPUT, kResNoticeRecord, reinterpret_cast<LPARAM>(&record));
    }
    answer = m_state.m_manager->ImportFile(path.c_str(), &block);
  }
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
  if (!answer)
    ::MessageBox(m_wnd.m_hWnd, "Fail to import completely. Please check error message from Output window",
                 "SVKResEditor", MB_OK);
  // These refreshes and the modified mark follow a failed import too, since part of the file may
  // already have been taken in.
  m_wnd.RefreshEquationList();
  m_wnd.RefreshSoundList();
  m_wnd.RefreshDirectoryList();
  m_wnd.RefreshLcdList();
  m_wnd.MarkModified(1);
}

// Import without dialogs for a request from outside: the three choices the options dialog would
// offer are switched on.
int C_ResWndFiles::ImportSpreadsheetFor(const char* path) {
  if (!m_state.m_manager) return 0;
  tagImportParams block{};
  FillImportParameters(&block);
  block.importInternal = block.importExternal = block.replace = 1;
  int answer = m_state.m_manager->ImportSpreadsheet(path, &block);
  // The notice is posted and not sent, so this method does not wait for the output window to
  // handle it.
  if (m_state.m_outputWnd) ::PostMessage(m_state.m_outputWnd, WM_RES_OUTPUT, kResNoticeImportDone, 0);
  return answer;
}

int C_ResWndFiles::ExportSpreadsheetFor(const char* output, const char* reference) {
  if (!m_state.m_manager) return 0;
  // The paths are kept, with null as empty text, so that ExportSpreadsheetCommand can propose them
  // the next time.
  m_lastXlsOutput = output ? output : "";
  m_lastXlsReference = reference ? reference : "";
  tagImportParams block{};
  FillImportParameters(&block);
  int answer = m_state.m_manager->ExportSpreadsheet(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), &block);
  if (m_state.m_outputWnd) ::PostMessage(m_state.m_outputWnd, WM_RES_OUTPUT, kResNoticeExportDone, 0);
  return answer;
}

void C_ResWndFiles::ExportSpreadsheetCommand() {
  if (!m_state.m_manager) return;
  CDlgExportXls dialog(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), &m_wnd);
  if (dialog.DoModal() != IDOK) return;
  m_lastXlsOutput = static_cast<const char*>(dialog.m_output);
  m_lastXlsReference = static_cast<const char*>(dialog.m_reference);
  tagImportParams block{};
  block.defaultSpeechFormat = m_wnd.AddCommands().GetDefaultSpeechFormat();
  block.melodyFormat = 9;
  if (tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities()) block.externalAllowed = caps->externalAllowed;
  block.chip = m_state.m_chipText.c_str();
  block.options = m_state.m_project ? m_state.m_project->GetOptions() : nullptr;
  m_state.m_manager->ExportSpreadsheet(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), &block);
}

// Message 5121 of the shell: wParam 1 imports the spreadsheet lParam names; wParam 0 exports to
// the first of the fields of lParam ("," ";" or "|" between them) with the second as reference.
LRESULT C_ResWndFiles::OnSpreadsheetRequest(WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  if (wParam == 1) {
    ImportSpreadsheetFor(text ? text : "");
  } else if (wParam == 0) {
    std::vector<std::string> fields;
    std::string all = text ? text : "";
    size_t at = 0;
    // Reads at most two fields: "a.xls; ref.xls, x" gives "a.xls" and "ref.xls", and the rest is
    // ignored. An empty field ends the loop, so a missing output name also drops the reference
    // after it.
    while (at <= all.size() && fields.size() < 2) {
      size_t end = all.find_first_of(",;|", at);
      std::string f = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
      f = cu_text::Trimmed(f);
      if (f.empty()) break;
      fields.push_back(f);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    ExportSpreadsheetFor(fields.size() > 0 ? fields[0].c_str() : "", fields.size() > 1 ? fields[1].c_str() : "");
  }
  return 0;
}

// Copies each sound file into the folder and returns the id and new path of those placed in a
// numbered subfolder, whose paths the caller must then change. The folder must end with a
// separator, because names are appended to it directly.
std::vector<std::pair<int, std::string>> C_ResWndFiles::CopyResourceFiles(const std::string& folder, FILE* info,
                                                                          int* failed) {
  std::vector<std::pair<int, std::string>> moved;
  I_ResList* resources = m_state.ResourceList();
  if (!resources) return moved;
  // Files of the same name from different folders would overwrite each other in one flat folder:
  // the first keeps the folder, each later one goes to the next free numbered subfolder.
  std::set<std::string> taken;
  resources->Reset();
  while (I_Resource* r = resources->Next()) {
    I_ResFile* file = r->GetFile();
    // Resources without a file path, such as silence, have nothing to copy.
    if (!file || !file->GetPath() || !*file->GetPath()) continue;
    std::string source = file->GetPath();
    std::string name = FileNameOf(source);
    std::string target = folder + name;
    // The lower-case key makes names that differ only in case collide, as they would on a file
    // system that ignores case.
    if (!taken.insert(Lower(target)).second) {
      // The second "a.wav" goes to "2/a.wav" and the third to "3/a.wav". The search ends because
      // each round tries a new folder name.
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
      m_state.SendRecord(kOutputError, "Error: (" + source + ") Cannot copy the file to " + target + ".");
      // The counter is optional; the caller passes it to choose its closing message.
      if (failed) ++*failed;
    }
    if (!info) continue;
    std::string line = source + "\t";
    for (const S_FormatChoice& c : m_state.m_formatChoices)
      if (c.format == file->GetFormat()) {
        line += c.name + "\t";
        break;
      }
    // Finishes a line of tab-separated text that begins with the source path and ends with the
    // encoded size.
    line += std::to_string(r->GetEncodedSize()) + "\n";
    std::fputs(line.c_str(), info);
  }
  return moved;
}

// Returns an empty string when the dialog is cancelled or the choice is refused. The manager is
// used without a test, so callers must have checked it.
std::string C_ResWndFiles::ChooseExportPath(const char* extension, const char* filter, bool proposeTitle) {
  std::string current = m_state.m_manager->GetFileName() ? m_state.m_manager->GetFileName() : "";
  // The last dot counts as an extension only if it stands behind the last separator.
  // "/p/demo.qres" gives the folder "/p/demo", while "/v1.2/demo" is kept whole.
  size_t dot = current.rfind('.');
  size_t cut = current.find_last_of("\\/");
  // The folder an export with resources makes beside the file.
  std::string folder =
      dot == std::string::npos || (cut != std::string::npos && dot < cut) ? current : current.substr(0, dot);
  std::string title = FileTitleOf(current);
  CFileDialog dialog(FALSE, extension, proposeTitle ? title.c_str() : nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter, &m_wnd);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return std::string();
  std::string chosen = static_cast<const char*>(dialog.GetPathName());
  // The file being edited cannot be its own export target, so the choice is refused and the caller
  // stops.
  if (chosen == current) {
    ::MessageBox(m_wnd.m_hWnd, (current + " is currently in-used").c_str(), "Error", MB_OK | MB_ICONERROR);
    return std::string();
  }
  return chosen;
}

// For use after the manager was closed. With an empty name no file is opened, but the lists are
// still refreshed, so they do not go on showing the rows of the closed file.
void C_ResWndFiles::ReopenAfterExport(const std::string& current) {
  if (!current.empty()) m_state.m_manager->Open(current.c_str());
  m_wnd.RefreshSoundList();
  m_wnd.RefreshEquationList();
  m_wnd.RefreshLcdList();
  m_wnd.RefreshDirectoryList();
}

void C_ResWndFiles::ExportUidFile() {
  if (!m_state.m_manager) return;
  std::string chosen = ChooseExportPath("uid", "(*.uid)|*.uid|All Files(*.*)|*.*||", true);
  if (chosen.empty()) return;
  int count = 0;
  m_state.m_manager->ExportUid(chosen.c_str(), &count);
  CWinApp* app = AfxGetApp();
  ::MessageBox(m_wnd.m_hWnd, chosen.c_str(), app && app->m_pszAppName ? app->m_pszAppName : "SVKResEditor", MB_OK);
}

void C_ResWndFiles::ExportQresOnly() {
  if (!m_state.m_manager) return;
  // The name is copied before SaveAs and Close, since it is needed afterwards to return to this
  // file.
  std::string current = m_state.m_manager->GetFileName() ? m_state.m_manager->GetFileName() : "";
  std::string chosen = ChooseExportPath("qres", "SvRes (*.qres)|*.qres|All Files(*.*)|*.*||", false);
  if (chosen.empty()) return;
  // Unsaved edits must reach the user's own file first, because it is closed and read again from
  // disk below.
  if (!current.empty()) m_state.m_manager->Save(current.c_str());
  m_state.m_manager->SaveAs(chosen.c_str());
  m_state.m_manager->Close();
  ReopenAfterExport(current);
  CWinApp* app = AfxGetApp();
  ::MessageBox(m_wnd.m_hWnd, chosen.c_str(), app && app->m_pszAppName ? app->m_pszAppName : "SVKResEditor", MB_OK);
}

// Writes a copy of the resource file, copies the sounds into a folder named after it, then opens
// the copy and points it at that folder. The error exits also close the manager and reopen the
// user's file. Only kCmdSaveWithSoundFiles adds the ResInfo.txt list.
void C_ResWndFiles::SaveWithSoundFiles(int command) {
  if (!m_state.m_manager) return;
  const bool withInfo = command == kCmdSaveWithSoundFiles;
  std::string current = m_state.m_manager->GetFileName() ? m_state.m_manager->GetFileName() : "";
  std::string chosen = ChooseExportPath("qres", "SvRes (*.qres)|*.qres|All Files(*.*)|*.*||", false);
  if (chosen.empty()) return;
  m_state.m_manager->SaveAs(chosen.c_str());
  size_t qres = chosen.find(".qres");
  if (qres == std::string::npos) {
    // The copy is written; the editor goes back to its own file so that later saves land there.
    m_state.m_manager->Close();
    ReopenAfterExport(current);
    ::MessageBox(m_wnd.m_hWnd, chosen.c_str(), "SVKResEditor", MB_OK);
    return;
  }
  // "/out/demo.qres" gives "/out/demo/"; the trailing separator is what CopyResourceFiles relies
  // on.
  std::string folder = chosen.substr(0, qres) + "/";
  if (!pfs::CreateFolderTree(folder) || !pfs::IsDirectory(folder)) {
    // A file in the folder's place: no resource can be copied, and the export has failed.
    const std::string text = "Cannot make the folder " + folder + " for the resources.";
    m_state.SendRecord(kOutputError, "Error: (" + folder + ") Cannot make the folder for the resources.");
    m_state.m_manager->Close();
    ReopenAfterExport(current);
    ::MessageBox(m_wnd.m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  FILE* info = nullptr;
  if (withInfo) {
    info = pfs::OpenFile(folder + "ResInfo.txt", "w");
    if (!info) {
      m_state.m_manager->Close();
      ReopenAfterExport(current);
      return;
    }
  }
  int failed = 0;
  // The copying needs the resource list with its old paths, so it must finish before the manager
  // is closed.
  std::vector<std::pair<int, std::string>> moved = CopyResourceFiles(folder, info, &failed);
  if (info) std::fclose(info);
  // Saves the user's edits to their own file before the manager leaves it; ReopenAfterExport would
  // otherwise load the older state from disk.
  if (!current.empty()) m_state.m_manager->Save(current.c_str());
  m_state.m_manager->Close();
  if (m_state.m_manager->Open(chosen.c_str())) {
    // Index 0 is removed again and again because the remaining directories move up. A failed
    // removal ends the loop, which would otherwise never finish.
    while (m_state.m_manager->GetDirectoryCount() > 0 && m_state.m_manager->RemoveDirectory(0)) {
    }
    m_state.m_manager->InsertDirectory(0, folder.c_str());
    if (I_ResList* resources = m_state.ResourceList()) {
      resources->Reset();
      while (I_Resource* r = resources->Next()) r->SetFlag(1, 0);
      // Only files that went to a numbered subfolder get an explicit path here; those directly in
      // the folder keep the path they had.
      for (const auto& m : moved)
        if (I_Resource* r = resources->FindById(m.first))
          if (r->GetFile()) r->GetFile()->SetPath(m.second.c_str());
    }
    // The new directory and paths exist only in memory until this second save of the copy.
    m_state.m_manager->Save(chosen.c_str());
    m_state.m_manager->Close();
  }
  ReopenAfterExport(current);
  // The export is complete apart from the files that failed, so the message gives their number and
  // points to the output window for the names.
  if (failed > 0) {
    const std::string text =
        chosen + "\n" + std::to_string(failed) + " file(s) could not be copied; the output window names them.";
    ::MessageBox(m_wnd.m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ::MessageBox(m_wnd.m_hWnd, chosen.c_str(), "SVKResEditor", MB_OK);
}

void C_ResWndFiles::ExportResInfoReport() {
  if (!m_state.m_manager) return;
  std::string file = m_state.m_manager->GetFileName() ? m_state.m_manager->GetFileName() : "";
  size_t cut = file.find_last_of("\\/");
  std::string name = cut == std::string::npos ? file : file.substr(cut + 1);
  // "/p/demo.qres" gives the title "demo", the start folder "/p/demo" and the proposed name
  // "demo_ResInfo". A name without a dot is used as it is.
  size_t dot = name.rfind('.');
  std::string title = dot == std::string::npos ? name : name.substr(0, dot);
  // The folder an export with resources makes: named like the resource file, beside it.
  std::string folder = cut == std::string::npos ? title : file.substr(0, cut + 1) + title;
  std::string defaultName = title + "_ResInfo";
  CFileDialog dialog(FALSE, "txt", defaultName.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "(*.txt)|*.txt|All Files(*.*)|*.*||", &m_wnd);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return;
  std::string path = static_cast<const char*>(dialog.GetPathName());
  FILE* out = pfs::OpenFile(path, "w");
  // If the file cannot be opened the command ends without a message, so the closing message
  // appears only after the report was written out.
  if (!out) return;
  std::string text = BuildResInfoReport(m_state.m_manager);
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  CWinApp* app = AfxGetApp();
  ::MessageBox(m_wnd.m_hWnd, path.c_str(), app && app->m_pszAppName ? app->m_pszAppName : "SVKResEditor", MB_OK);
}
