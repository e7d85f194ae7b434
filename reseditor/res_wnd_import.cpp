// Import of resource files (with the Import Options dialog), the spreadsheet import and export the
// shell asks for, and the spreadsheet export command; the manager reads and writes the files.
#include <strings.h>

#include <cstring>
#include <string>

#include "base/cu_string_list.h"
#include "base/messages.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "reseditor/dlg_export_xls.h"
#include "reseditor/dlg_import_param.h"
#include "reseditor/res_wnd.h"

// Collects the window's settings and the manager's capabilities into one parameter block and
// passes it with a path to the manager, which does the reading and writing. ImportResources is the
// route with dialogs: file, options, a reader chosen by extension, then a refresh of the lists.
// OnSpreadsheetRequest is the route without dialogs and leads to ImportSpreadsheetFor or
// ExportSpreadsheetFor, which post a notice to the output window at the end. The last export paths
// are shared between that route and the export command, whose dialog starts with them.
void C_IDEResourceWndEx::FillImportParameters(tagImportParams* block) {
  block->defaultSpeechFormat = GetDefaultSpeechFormat();
  block->melodyFormat = 9;
  block->defaultVolume = m_defaultVolume;
  block->volumeMin = m_volumeMin;
  block->volumeMax = m_volumeMax;
  block->channelCount = m_channelCount;
  // Without a manager or capabilities these fields keep what the caller put there, which is why
  // the callers pass a zeroed block.
  if (tagResMgrCapabilities* caps = m_manager ? m_manager->GetCapabilities() : nullptr) {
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
  // The block borrows this pointer from m_chipText, so the string must not change while the block
  // is in use.
  block->chip = m_chipText.c_str();
  block->options = m_project ? m_project->GetOptions() : nullptr;
}

void C_IDEResourceWndEx::ImportResources() {
  if (!m_manager) return;
  CWinApp* app = AfxGetApp();
  std::string start = app ? static_cast<const char*>(app->GetProfileString("Settings", "Import", "")) : std::string();
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     "Resource Files(*.uid,*.qres,*.prn,*.xls)|*.uid;*.qres;*.prn;*.xls||", nullptr);
  // The dialog reads the folder through this pointer, so start has to live until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  if (dialog.DoModal() != IDOK) return;
  std::string path = static_cast<const char*>(dialog.GetPathName());
  size_t cut = path.find_last_of("\\/");
  // The folder is stored before the options are asked, so it is remembered even when the second
  // dialog is cancelled. "C:\proj\a.qres" stores "C:\proj\".
  if (app) app->WriteProfileString("Settings", "Import", cut == std::string::npos ? "" : path.substr(0, cut + 1).c_str());
  tagImportParams block{};
  FillImportParameters(&block);
  C_DlgImportParam options(this);
  if (options.DoModal() != IDOK) return;
  block.importInternal = options.m_internal;
  block.importExternal = options.m_external;
  block.replace = options.m_replace;
  // Four characters are enough to tell ".prn" and ".xls" apart. A ".qres" path gives "qres" here
  // and so falls through to ImportFile, as does ".uid".
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  int answer = 0;
  if (strcasecmp(tail.c_str(), ".prn") == 0) {
    answer = m_manager->ImportText(path.c_str(), &block);
  } else if (strcasecmp(tail.c_str(), ".xls") == 0) {
    answer = m_manager->ImportSpreadsheet(path.c_str(), &block);
  } else {
    // The record lives on the stack, so it is sent and not posted: SendMessage returns after the
    // window has handled it. The path is cut to 190 characters in the text.
    if (HWND report = m_manager->GetReportWindow()) {
      tagOutputRecord record{};
      record.kind = kOutputInfo;
      std::snprintf(record.text, sizeof record.text,
                    "****************** Import resource from \"%.190s\".******************", path.c_str());
      ::SendMessage(report, WM_RES_OUTPUT, kResNoticeRecord, reinterpret_cast<LPARAM>(&record));
    }
    answer = m_manager->ImportFile(path.c_str(), &block);
  }
  // The change list is emptied and sent on before the result is looked at, so this happens after a
  // failed import too.
  m_changeList = C_CUStringList();
  SendChangeList();
  if (!answer)
    ::MessageBox(m_hWnd, "Fail to import completely. Please check error message from Output window", "SVKResEditor",
                 MB_OK);
  // An import that reports failure may still have taken in part of the file, so the lists are
  // rebuilt and the file marked as modified in both cases.
  RefreshEquationList();
  RefreshSoundList();
  RefreshDirectoryList();
  RefreshLcdList();
  MarkModified(1);
}

int C_IDEResourceWndEx::ImportSpreadsheetFor(const char* path) {
  if (!m_manager) return 0;
  tagImportParams block{};
  FillImportParameters(&block);
  // There is no options dialog on this route, so internal and external resources are both
  // requested, with replacement on.
  block.importInternal = block.importExternal = block.replace = 1;
  int answer = m_manager->ImportSpreadsheet(path, &block);
  // The notice is posted whatever the answer was; success or failure is told by the return value
  // alone.
  if (m_outputWnd) ::PostMessage(m_outputWnd, WM_RES_OUTPUT, kResNoticeImportDone, 0);
  return answer;
}

int C_IDEResourceWndEx::ExportSpreadsheetFor(const char* output, const char* reference) {
  if (!m_manager) return 0;
  // Null paths are stored as empty strings, and the stored copies are what the manager gets and
  // what the export dialog proposes next time.
  m_lastXlsOutput = output ? output : "";
  m_lastXlsReference = reference ? reference : "";
  tagImportParams block{};
  FillImportParameters(&block);
  int answer = m_manager->ExportSpreadsheet(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), &block);
  if (m_outputWnd) ::PostMessage(m_outputWnd, WM_RES_OUTPUT, kResNoticeExportDone, 0);
  return answer;
}

void C_IDEResourceWndEx::ExportSpreadsheetCommand() {
  if (!m_manager) return;
  CDlgExportXls dialog(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  m_lastXlsOutput = static_cast<const char*>(dialog.m_output);
  m_lastXlsReference = static_cast<const char*>(dialog.m_reference);
  // This block is filled with fewer values than FillImportParameters sets; the volume range,
  // channel count and the other capabilities stay zero.
  tagImportParams block{};
  block.defaultSpeechFormat = GetDefaultSpeechFormat();
  block.melodyFormat = 9;
  if (tagResMgrCapabilities* caps = m_manager->GetCapabilities()) block.externalAllowed = caps->externalAllowed;
  block.chip = m_chipText.c_str();
  block.options = m_project ? m_project->GetOptions() : nullptr;
  m_manager->ExportSpreadsheet(m_lastXlsOutput.c_str(), m_lastXlsReference.c_str(), &block);
}

// Message 5121 of the shell: wParam 1 imports the spreadsheet lParam names; wParam 0 exports to
// the first of the fields of lParam ("," ";" or "|" between them) with the second as reference.
LRESULT C_IDEResourceWndEx::OnSpreadsheetRequest(WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  if (wParam == 1) {
    ImportSpreadsheetFor(text ? text : "");
  } else if (wParam == 0) {
    std::vector<std::string> fields;
    std::string all = text ? text : "";
    size_t at = 0;
    // "out.xls ; ref.xls" gives two fields with the blanks trimmed, and a third would be ignored.
    // After a trailing separator, at equals the size, which substr still accepts; the empty field
    // it yields ends the loop.
    while (at <= all.size() && fields.size() < 2) {
      size_t end = all.find_first_of(",;|", at);
      std::string f = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t b = f.find_first_not_of(" \t\n\r"), e = f.find_last_not_of(" \t\n\r");
      f = b == std::string::npos ? std::string() : f.substr(b, e - b + 1);
      if (f.empty()) break;
      fields.push_back(f);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    ExportSpreadsheetFor(fields.size() > 0 ? fields[0].c_str() : "", fields.size() > 1 ? fields[1].c_str() : "");
  }
  return 0;
}
