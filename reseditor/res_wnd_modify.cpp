// Modify (32822): a sound's file replaced by another of the same or the other kind, and an LCD
// image's file replaced; Modify Equation (32790) through the equation editor dialog.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "interfaces/svresmgr.h"
#include "reseditor/dlg_equ_modify.h"
#include "reseditor/res_wnd.h"

namespace {

// Replaces the file behind the selected sound or LCD image and rewrites an equation from its edit
// dialog. Each command turns the selection into a model object by its id, lets the user choose,
// and returns before any change when the user cancels. For a file, CheckReplacement and an
// extension test stand between the choice and the change. Only then is the model altered, the
// window marked modified and the lists refreshed, in that order, because the lists are rebuilt
// from the model.
std::string ExtensionOf(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t cut = path.find_last_of("\\/");
  // A dot before the last separator belongs to a folder: in "C:\v1.2\tone" the dot is at 5 and the
  // separator at 7, so there is no extension.
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return std::string();
  // The dot stays in the result, "tone.wav" giving ".wav", so the extension lists must hold their
  // entries with it.
  return path.substr(dot);
}

// The whole extension must match, ignoring case; null entries are skipped.
bool HasExtension(C_CUStringList& list, const std::string& ext) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (const char* e = list.GetAt(i))
      if (strcasecmp(e, ext.c_str()) == 0) return true;
  return false;
}

}  // namespace

std::string C_ResWndModifyCommands::ChooseOneFile(const std::string& filter, const char* current) {
  CWinApp* app = AfxGetApp();
  std::string start = app ? static_cast<const char*>(app->GetProfileString("Settings", "ResDir", "")) : std::string();
  CFileDialog dialog(TRUE, nullptr, current, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str(), &m_wnd);
  // m_ofn keeps only the pointer, so start has to live until DoModal returns.
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  if (dialog.DoModal() != IDOK) return std::string();
  return static_cast<const char*>(dialog.GetPathName());
}

// Both callers run this before touching the resource and have already made sure that a resource
// list exists, which it uses unchecked. Each refusal is reported to the user here, so callers just
// return on false.
bool C_ResWndModifyCommands::CheckReplacement(const std::string& path, I_Resource* r) {
  if (!IsValidResourceName(path.c_str(), 1)) {
    m_wnd.AddCommands().ReportRefusedFiles({path});
    return false;
  }
  // Finding r itself is no conflict: choosing the resource's present file again passes.
  I_Resource* owner = m_state.ResourceList()->Find(path.c_str());
  // Find also matches the file name alone; only the same full path belongs to another resource.
  if (owner && owner != r && strcasecmp(owner->GetFile()->GetPath(), path.c_str()) == 0) {
    std::string text = "This files " + path + " conflict with existed resource.\nCannot replaced with it.";
    ::MessageBox(m_wnd.m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Reached only by a path that passed both checks; ChooseOneFile opens in this folder next time.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Settings", "ResDir", cu_path::FolderOrEmptyOf(path).c_str());
  return true;
}

void C_ResWndModifyCommands::ModifySelection() {
  if (m_state.m_activeTab == kTabLcd)
    ReplaceImageFile();
  else if (m_state.m_activeTab == kTabSounds)
    ModifySound();
}

void C_ResWndModifyCommands::ModifySound() {
  I_ResList* resources = m_state.ResourceList();
  if (!resources || !m_state.m_soundList.m_hWnd) return;
  POSITION pos = m_state.m_soundList.GetFirstSelectedItemPosition();
  if (!pos) return;
  // The list's item data is the resource id, not an index. Only the first selected row is used,
  // however many are selected.
  I_Resource* r = resources->FindById(
      static_cast<int>(m_state.m_soundList.GetItemData(m_state.m_soundList.GetNextSelectedItem(pos))));
  if (!r || (r->GetKind() != kResSpeech && r->GetKind() != kResMelody)) return;
  std::string path = ChooseOneFile(BuildSoundFileFilter(), r->GetFile()->GetPath());
  if (path.empty() || !CheckReplacement(path, r)) return;
  std::string ext = ExtensionOf(path);
  // The speech list is asked first, so an extension found in both lists counts as speech. One
  // found in neither gives 0 and ends the command with the resource unchanged.
  int kind = HasExtension(m_state.m_soundExts, ext)    ? kResSpeech
             : HasExtension(m_state.m_melodyExts, ext) ? kResMelody
                                                       : 0;
  if (!kind) return;
  // With the same kind the resource object stays, and with it its id, its place and the equation
  // entries that use it.
  if (kind == r->GetKind()) {
    r->GetFile()->SetPath(path.c_str());
    int format = resources->GetFormatOfExtension(ext.c_str());
    // For 0, 1, 2 and 38 the extension does not settle the format and the resource keeps its
    // present one; any other value, 45 for instance, is set.
    if (format != 0 && format != 1 && format != 2 && format != 38) r->GetFile()->SetFormat(format);
    r->SetFlag(1, 0);
    r->SetFlag(2, 0);
  } else {
    // The resource keeps its id (equations name it) and its place in the list.
    std::vector<int> existing = m_wnd.AddCommands().ExistingResourceIds();
    // Read before Remove, after which r is not used again.
    int id = r->GetId(), enabled = r->IsEnabled();
    // The index to return to. With ids 4, 7, 9 and id 7 replaced, place is 1 and existing becomes
    // 4, 9. The new 7 is added last, and the loop below runs once, for k = 2, swapping 7 with 9 to
    // give 4, 7, 9 again.
    size_t place = std::find(existing.begin(), existing.end(), id) - existing.begin();
    resources->Remove(id);
    // Keeps existing in step with the list after Remove; the swaps below count on its order.
    existing.erase(existing.begin() + static_cast<long>(place));
    tagResAddParams params{kind, 0};
    I_Resource* added = resources->AddWithId(id, &params, path.c_str());
    if (!added) return;
    added->SetEnabled(enabled);
    added->SetFlag(1, 0);
    added->SetFlag(2, 0);
    m_wnd.AddCommands().ApplyDefaultFormat(added, existing);
    // Added at the end: walked back to where the old one stood.
    for (size_t k = existing.size(); k > place; --k) resources->Swap(id, existing[k - 1]);
    if (I_EquList* equations = m_state.EquationListModel()) {
      // Next walks from a position held by the list itself, so Reset must come first.
      equations->Reset();
      while (I_Equation* e = equations->Next())
        for (int i = 0; i < e->GetEntryCount(); ++i) {
          // A local copy: the zeroed channel and rate reach the equation only through SetEntry.
          // Repeat and volume are kept.
          tagEquEntry entry{};
          if (!e->GetEntry(i, &entry) || entry.resourceId != id) continue;
          entry.channel = 0;
          entry.rate = 0;
          e->SetEntry(i, &entry);
        }
    }
  }
  m_wnd.AddResourceDirectory(path.c_str());
  m_wnd.MarkModified(1);
  m_wnd.RefreshSoundList();
  m_wnd.RefreshEquationList();
  m_wnd.RefreshDirectoryList();
}

void C_ResWndModifyCommands::ReplaceImageFile() {
  I_ResList* resources = m_state.ResourceList();
  if (!resources || !m_state.m_lcdList.m_hWnd) return;
  POSITION pos = m_state.m_lcdList.GetFirstSelectedItemPosition();
  if (!pos) return;
  I_Resource* r =
      resources->FindById(static_cast<int>(m_state.m_lcdList.GetItemData(m_state.m_lcdList.GetNextSelectedItem(pos))));
  if (!r) return;
  std::string path = ChooseOneFile(BuildTabFileFilter(kTabLcd), nullptr);
  if (path.empty() || !CheckReplacement(path, r)) return;
  // The dialog's filter does not bind the user, who can type another name, so the extension is
  // tested again.
  if (!HasExtension(m_state.m_lcdExts, ExtensionOf(path))) return;
  r->GetFile()->SetPath(path.c_str());
  // PreviewSelection shows an LCD image only when its file has this format.
  r->GetFile()->SetFormat(130);
  r->SetFlag(1, 0);
  r->SetFlag(2, 0);
  m_wnd.AddResourceDirectory(path.c_str());
  m_wnd.MarkModified(1);
  m_wnd.RefreshDirectoryList();
  m_wnd.RefreshLcdList();
}

void C_ResWndModifyCommands::ModifyEquation() {
  I_EquList* equations = m_state.EquationListModel();
  I_ResList* resources = m_state.ResourceList();
  if (!equations || !resources || m_state.m_equationList.GetSelectedCount() != 1) return;
  // Kept until the end, where the same equation is selected again after the list refresh.
  std::vector<int> ids = m_wnd.EquationCommands().SelectedEquationIds();
  I_Equation* e = ids.empty() ? nullptr : equations->FindById(ids.front());
  if (!e) return;
  C_DlgEquModify dialog(&m_wnd);
  dialog.m_colourScheme = m_state.m_colourScheme;
  dialog.m_filter = BuildTabFileFilter(kTabEquations);
  for (int i = 0; i < e->GetEntryCount(); ++i) {
    tagEquEntry entry{};
    // Entries that cannot be read or whose resource is gone get no row, so they are not written
    // back after OK.
    if (!e->GetEntry(i, &entry)) continue;
    I_Resource* r = resources->FindById(entry.resourceId);
    if (!r) continue;
    S_EquModifyEntry row;
    row.type = r->GetKind();
    row.repeat = entry.repeat;
    row.rate = entry.rate;
    row.volume = entry.volume;
    row.channel = entry.channel;
    if (row.type == kResSilence) {
      char text[32];
      // The row's name carries the length, 500 becoming "[500 MSEC]"; SilenceLength takes it from
      // the name again after OK.
      std::snprintf(text, sizeof text, "[%d MSEC]", r->GetSilence() ? r->GetSilence()->GetLength() : 0);
      row.name = text;
    } else {
      row.name = r->GetFile()->GetPath();
    }
    dialog.m_entries.push_back(row);
  }
  m_wnd.AddCommands().GetDefaultSpeechFormat();  // brings the channel count up to date
  dialog.m_channelCount = m_state.m_channelCount;
  dialog.m_addVolume = m_state.m_defaultVolume;
  dialog.m_volumeMin = m_state.m_volumeMin;
  dialog.m_volumeMax = m_state.m_volumeMax;
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  // Without a limit from the manager the largest int stands for "no limit".
  dialog.m_repeatLimit = caps && caps->repeatLimited ? caps->repeatMax : 2147483647;
  if (dialog.DoModal() != IDOK) return;
  std::vector<int> existing = m_wnd.AddCommands().ExistingResourceIds();
  // Nothing in the equation changes before this point, so Cancel leaves it whole. From here its
  // entries are rebuilt in the order of the dialog's rows.
  e->ClearEntries();
  m_state.m_changeList = C_CUStringList();
  for (const S_EquModifyEntry& row : dialog.m_entries) {
    // The id 0 is a placeholder; both branches below set the real one before AddEntry.
    tagEquEntry entry{0, row.repeat, row.volume, row.channel, row.rate};
    if (row.type == kResSilence) {
      tagResAddParams params{kResSilence, 0};
      I_Resource* silence = resources->Add(&params, row.name.c_str());
      if (!silence) continue;
      if (silence->GetSilence()) silence->GetSilence()->SetLength(SilenceLength(row.name));
      // A silence keeps only its repeat count; volume, channel and rate are zeroed.
      entry = tagEquEntry{silence->GetId(), row.repeat, 0, 0, 0};
    } else {
      I_Resource* r = m_wnd.AddCommands().FindOrAddFile(row.name, existing);
      if (!r) continue;  // what could not be found or added stays out
      entry.resourceId = r->GetId();
    }
    e->AddEntry(&entry);
  }
  m_wnd.MarkModified(1);
  m_wnd.EnableSoundsOfEnabledEquations();
  m_wnd.RefreshEquationList();
  m_wnd.EquationCommands().SelectEquations(ids);
  m_wnd.RefreshSoundList();
  m_wnd.RefreshDirectoryList();
  m_wnd.SendChangeList();
}
