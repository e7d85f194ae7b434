// Adding sound files as equations (Add Equations, 32782) and the rules new resources share:
// the default format, the change list and the message about refused file names.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "reseditor/auto_naming.h"
#include "reseditor/res_type_names.h"
#include "reseditor/res_wnd.h"

// Besides returning a format, this refreshes the shared m_channelCount, so a call matters even
// when its result is not used. Without a project, options or record it returns 0 and leaves the
// count as it was. The format stays 0 when AskFormatSource yields nothing, unless the named
// setting below replaces it.
int C_ResWndAddCommands::GetDefaultSpeechFormat() {
  if (!m_state.m_project) return 0;
  svide::I_ResProjectOptions* options = m_state.m_project->GetOptions();
  svide::I_ResChannelRecord* record7 = options ? options->GetRecord7() : nullptr;
  if (!record7) return 0;
  // Only the low 16 bits count, so 0x10002 is taken as 2 channels.
  m_state.m_channelCount = record7->GetChannelCount() & 0xFFFF;
  int format = 0;
  record7->PrepareFormatSource();
  int value = 0;
  if (record7->AskFormatSource(&value, 0)) format = record7->GetFormatSource(0);
  int named = LookUpResourceType(m_state.m_settings.defaultSpeechFormat.c_str());
  // The named format from the settings wins only while the record reports zero channels, so this
  // test has to come before the count is raised to the minimum. With count 0, minimum 2 and a
  // recognised name, the named format is returned and the count ends as 2; raised first, the count
  // would be 2 here and the name would be ignored.
  if (m_state.m_channelCount == 0 && named != 0) format = named;
  m_state.m_channelCount = std::max(m_state.m_channelCount, record7->GetMinimumChannelCount());
  return format;
}

// The adding methods take this snapshot before their loop, because afterwards new resources can't
// be told from old ones. Without a resource list it is empty.
std::vector<int> C_ResWndAddCommands::ExistingResourceIds() {
  std::vector<int> ids;
  if (I_ResList* list = m_state.ResourceList()) {
    // The list keeps its own read position, so it is rewound before walking to the null that ends
    // it.
    list->Reset();
    while (I_Resource* r = list->Next()) ids.push_back(r->GetId());
  }
  return ids;
}

// A resource whose id is in the snapshot keeps the format it has. New speech gets the default
// speech format, new melody gets 9, and other kinds are left alone.
void C_ResWndAddCommands::ApplyDefaultFormat(I_Resource* r, const std::vector<int>& existing) {
  if (!r || std::find(existing.begin(), existing.end(), r->GetId()) != existing.end()) return;
  if (r->GetKind() == kResSpeech) r->GetFile()->SetFormat(GetDefaultSpeechFormat());
  else if (r->GetKind() == kResMelody) r->GetFile()->SetFormat(9);
}

// Looks the path up before adding, so a file already listed yields its existing resource. The
// steps after the lookup run for found and new resources alike; only the default format depends on
// the snapshot. Null means there is no list or the add failed, and callers skip that file.
I_Resource* C_ResWndAddCommands::FindOrAddFile(const std::string& path, const std::vector<int>& existing) {
  I_ResList* list = m_state.ResourceList();
  if (!list) return nullptr;
  I_Resource* r = list->Find(path.c_str());
  if (!r) {
    int kind = GetFileKind(path.c_str());
    // Kinds other than melody and LCD image are added as speech.
    tagResAddParams params{kind == kResMelody || kind == kResLcdImage ? kind : kResSpeech, 0};
    r = list->Add(&params, path.c_str());
  }
  if (!r) return nullptr;
  // Callers empty the change list before their loop and send it afterwards, so it holds the paths
  // of one batch.
  if (m_state.m_settings.autoConvert == 1) m_state.m_changeList.Add(path.c_str());
  pfs::FileStatus st;
  if (pfs::GetFileStatus(path, st)) r->SetFileTime(static_cast<uint32_t>(st.lastWriteUnix));
  ApplyDefaultFormat(r, existing);
  m_wnd.AddResourceDirectory(path.c_str());
  return r;
}

void C_ResWndAddCommands::ReportRefusedFiles(const std::vector<std::string>& refused) {
  if (refused.empty()) return;
  std::string joined;
  // The separator goes before each name but the first: a.wav and b.wav give "a.wav;b.wav".
  for (const std::string& p : refused) joined += (joined.empty() ? "" : ";") + p;
  std::string text = "Following files cannot be added since filenames are unsupported.\n" + joined;
  ::MessageBox(m_wnd.m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
}

// An empty result means the dialog did not end with OK or gave no path.
std::vector<std::string> C_ResWndAddCommands::ChooseFiles(const std::string& filter) {
  std::vector<std::string> paths;
  CWinApp* app = AfxGetApp();
  std::string start = app ? static_cast<const char*>(app->GetProfileString("Settings", "ResDir", "")) : std::string();
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     filter.c_str(), &m_wnd);
  // A multiple selection comes back in this one buffer, which must outlive the GetNextPathName
  // loop. The zero fill makes the dialog open with no file name preset.
  std::vector<char> buffer(5120, 0);
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  if (dialog.DoModal() != IDOK) return paths;
  POSITION pos = dialog.GetStartPosition();
  while (pos) paths.push_back(static_cast<const char*>(dialog.GetNextPathName(pos)));
  if (!paths.empty() && app) {
    // Either slash ends the folder part, so C:\snd\a.wav stores C:\snd as the next starting
    // folder.
    size_t cut = paths.front().find_last_of("\\/");
    app->WriteProfileString("Settings", "ResDir", cut == std::string::npos ? "" : paths.front().substr(0, cut).c_str());
  }
  return paths;
}

void C_ResWndAddCommands::AddEquationsFromFiles(const std::vector<std::string>& paths) {
  I_EquList* equations = m_state.EquationListModel();
  if (!equations || !m_state.ResourceList()) return;
  std::vector<int> existing = ExistingResourceIds();
  m_state.m_changeList = C_CUStringList();
  m_wnd.RecheckAllSpeechFiles();
  S_AutoNaming rule = ReadAutoNaming();
  // Declared outside the loop, so the position NextFreeAutoName leaves here carries over to the
  // next file.
  int index = rule.startIndex;
  std::vector<std::string> refused;
  for (const std::string& path : paths) {
    if (!IsValidResourceName(path.c_str(), 1)) {
      refused.push_back(path);
      continue;
    }
    I_Resource* r = FindOrAddFile(path, existing);
    if (!r) continue;
    const std::string name =
        NextFreeAutoName(rule, &index, [&](const std::string& n) { return equations->FindByName(n.c_str()) != nullptr; });
    I_Equation* e = equations->Add(name.c_str());
    // The resource added above stays in the list even if its equation could not be made.
    if (!e) continue;
    e->SetExternal(0);
    tagEquEntry entry{r->GetId(), 1, m_state.m_defaultVolume, 0, 0};
    e->AddEntry(&entry);
  }
  if (!paths.empty()) {
    m_wnd.MarkModified(1);
    m_wnd.EnableSoundsOfEnabledEquations();
    m_wnd.RefreshEquationList();
    m_wnd.RefreshSoundList();
    m_wnd.RefreshDirectoryList();
    m_wnd.SendChangeList();
  }
  ReportRefusedFiles(refused);
}

void C_ResWndAddCommands::AddEquations() {
  if (!m_state.m_manager) return;
  AddEquationsFromFiles(ChooseFiles(BuildTabFileFilter(kTabEquations)));
}

void C_ResWndAddCommands::AddResourceFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !m_state.ResourceList()) return;
  m_wnd.RecheckAllSpeechFiles();
  std::vector<int> existing = ExistingResourceIds();
  m_state.m_changeList = C_CUStringList();
  std::vector<std::string> refused;
  bool any = false;
  for (const std::string& path : paths) {
    if (!IsValidResourceName(path.c_str(), 1)) {
      refused.push_back(path);
      continue;
    }
    if (FindOrAddFile(path, existing)) any = true;
  }
  // Set by files already listed as well as new ones; a batch with only refused names skips the
  // modified mark and the refreshes.
  if (any) {
    m_wnd.MarkModified(1);
    m_wnd.EnableSoundsOfEnabledEquations();
    m_wnd.RefreshSoundList();
    m_wnd.RefreshDirectoryList();
    m_wnd.RefreshLcdList();
    m_wnd.SendChangeList();
  }
  ReportRefusedFiles(refused);
}

void C_ResWndAddCommands::AddFiles() {
  if (!m_state.m_manager) return;
  AddResourceFiles(ChooseFiles(BuildSoundFileFilter()));
}

void C_ResWndAddCommands::AddAsOneEquationFromFiles(const std::vector<std::string>& paths) {
  I_EquList* equations = m_state.EquationListModel();
  if (!equations || !m_state.ResourceList()) return;
  std::vector<int> existing = ExistingResourceIds();
  S_AutoNaming rule = ReadAutoNaming();
  int index = rule.startIndex;
  const std::string name =
      NextFreeAutoName(rule, &index, [&](const std::string& n) { return equations->FindByName(n.c_str()) != nullptr; });
  // The equation is created before the files are looked at, since each entry is added straight to
  // it.
  I_Equation* e = equations->Add(name.c_str());
  if (!e) return;
  e->SetExternal(0);
  m_state.m_changeList = C_CUStringList();
  std::vector<std::string> refused;
  for (const std::string& path : paths) {
    if (!IsValidResourceName(path.c_str(), 1)) {
      refused.push_back(path);
      continue;
    }
    if (I_Resource* r = FindOrAddFile(path, existing)) {
      tagEquEntry entry{r->GetId(), 1, m_state.m_defaultVolume, 0, 0};
      e->AddEntry(&entry);
    }
  }
  // Refused or failed files simply give no entry: three paths with one refused make an equation of
  // two entries. With no entry at all, the equation is taken out again.
  if (e->GetEntryCount() > 0) {
    m_wnd.EnableSoundsOfEnabledEquations();
    m_wnd.RefreshSoundList();
    m_wnd.RefreshEquationList();
    m_wnd.RefreshDirectoryList();
    m_wnd.SendChangeList();
  } else {
    equations->Remove(e->GetId());
  }
  m_wnd.MarkModified(1);
  ReportRefusedFiles(refused);
}

void C_ResWndAddCommands::AddAsOneEquation() {
  if (!m_state.m_manager) return;
  std::vector<std::string> paths = ChooseFiles(BuildTabFileFilter(kTabEquations));
  // Stops a cancelled dialog here, because the method below would still create and remove an
  // equation and mark the file modified for an empty list.
  if (paths.empty()) return;
  AddAsOneEquationFromFiles(paths);
}
