// Resource commands on the sound and LCD lists: location, enable state and the sound format.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "interfaces/svresmgr.h"
#include "reseditor/res_wnd.h"

// Carries out the commands on the sound and LCD lists, and the view filter of the equation list
// too. A command takes its target list from the active tab, turns the selected rows into resources
// through the ids kept as item data, and changes the resource model. Where something changed, it
// then marks the window modified and refills the list from the model. The change list in the
// shared state is emptied before it is used again: most commands send it empty, while the format
// and volume boost commands fill it through HandOverChangedFiles. SetVolumeBoostLevel needs
// BuildVolumeBoostLevels to have run first.
C_ListCtrlWnd* C_ResWndResourceCommands::ActiveResourceList() {
  if (m_state.m_activeTab == kTabSounds) return &m_state.m_soundList;
  if (m_state.m_activeTab == kTabLcd) return &m_state.m_lcdList;
  return nullptr;
}

// Maps rows to resources by the id in each row's item data. An id the manager no longer knows is
// skipped, so the answer can be shorter than the selection. A null list is accepted, which lets
// callers pass ActiveResourceList() straight in on tabs without a resource list; the answer is
// then empty.
std::vector<I_Resource*> C_ResWndResourceCommands::SelectedResources(C_ListCtrlWnd* list) {
  std::vector<I_Resource*> out;
  I_ResList* resources = m_state.ResourceList();
  if (!resources || !list || !list->m_hWnd) return out;
  POSITION pos = list->GetFirstSelectedItemPosition();
  while (pos)
    if (I_Resource* r = resources->FindById(static_cast<int>(list->GetItemData(list->GetNextSelectedItem(pos)))))
      out.push_back(r);
  return out;
}

void C_ResWndResourceCommands::RefreshActiveList() {
  if (m_state.m_activeTab == kTabSounds)
    m_wnd.RefreshSoundList();
  else if (m_state.m_activeTab == kTabLcd)
    m_wnd.RefreshLcdList();
}

void C_ResWndResourceCommands::SetResourceLocation(int external) {
  bool changed = false;
  // Resources already at the wanted location are passed over, so repeating the command neither
  // clears their flag 2 nor marks the window modified.
  for (I_Resource* r : SelectedResources(ActiveResourceList()))
    if (r->GetLocation() != external) {
      r->SetLocation(external);
      r->SetFlag(2, 0);
      changed = true;
    }
  if (changed) {
    RefreshActiveList();
    m_wnd.MarkModified(1);
  }
  // Sent even when nothing changed, and always emptied first, so paths left from an earlier
  // command do not go out again.
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
}

void C_ResWndResourceCommands::SetResourcesEnabled(int enabled) {
  bool changed = false;
  for (I_Resource* r : SelectedResources(ActiveResourceList()))
    if (r->IsEnabled() != enabled) {
      r->SetEnabled(enabled);
      changed = true;
    }
  if (changed) {
    RefreshActiveList();
    m_wnd.MarkModified(1);
  }
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
}

void C_ResWndResourceCommands::ChangeFormat(int choice) {
  std::vector<I_Resource*> selected = SelectedResources(&m_state.m_soundList);
  if (!selected.empty() && choice >= 0 && static_cast<size_t>(choice) < m_state.m_formatChoices.size()) {
    const S_FormatChoice& c = m_state.m_formatChoices[static_cast<size_t>(choice)];
    // A selection may mix speech and melody, but a format choice belongs to one kind. Choosing a
    // speech format therefore leaves the selected melodies as they are.
    for (I_Resource* r : selected)
      if (r->GetKind() == c.kind && (c.kind == kResSpeech || c.kind == kResMelody)) {
        r->GetFile()->SetFormat(c.format);
        r->SetFlag(2, 0);
      }
    m_wnd.MarkModified(1);
    m_wnd.RefreshSoundList();
  }
  HandOverChangedFiles();
}

// Moves the selection one row by swapping neighbours in the model, then refills the list and
// selects the rows where the moved resources landed.
void C_ResWndResourceCommands::MoveResources(int up) {
  C_ListCtrlWnd* list = ActiveResourceList();
  I_ResList* resources = m_state.ResourceList();
  if (!list || !list->m_hWnd || !resources) return;
  std::vector<int> rows;
  POSITION pos = list->GetFirstSelectedItemPosition();
  while (pos) rows.push_back(list->GetNextSelectedItem(pos));
  // Both directions rely on ascending order: up tests only the front row against the top, and down
  // stops at the first row that has no room below.
  std::sort(rows.begin(), rows.end());
  if (rows.empty()) return;
  std::vector<int> moved;
  auto idAt = [&](int row) { return static_cast<int>(list->GetItemData(row)); };
  if (up) {
    if (rows.front() == 0) return;
    // Top to bottom, so that a block stays together. With A B C D and rows 2 and 3 selected,
    // swapping 2 with 1 gives A C B D, then 3 with 2 gives A C D B.
    for (int row : rows) {
      resources->Swap(idAt(row), idAt(row - 1));
      // The rows show the new order only after the refill; swap their ids here as well.
      DWORD_PTR a = list->GetItemData(row), b = list->GetItemData(row - 1);
      list->SetItemData(row, b);
      list->SetItemData(row - 1, a);
      moved.push_back(row - 1);
    }
  } else {
    int last = list->GetItemCount() - 1;
    std::vector<int> take;
    for (int row : rows) {
      if (row >= last) break;
      take.push_back(row);
    }
    // Bottom to top, the mirror of moving up. With A B C D and rows 1 and 2 selected, 2 swaps with
    // 3 to give A B D C, then 1 with 2 to give A D B C. The other order would carry the same
    // resource down twice.
    for (auto it = take.rbegin(); it != take.rend(); ++it) {
      resources->Swap(idAt(*it), idAt(*it + 1));
      DWORD_PTR a = list->GetItemData(*it), b = list->GetItemData(*it + 1);
      list->SetItemData(*it, b);
      list->SetItemData(*it + 1, a);
      moved.push_back(*it + 1);
    }
  }
  if (moved.empty()) return;
  m_wnd.MarkModified(1);
  RefreshActiveList();
  for (int r = 0; r < list->GetItemCount(); ++r)
    list->SetItemState(r, std::find(moved.begin(), moved.end(), r) != moved.end() ? LVIS_SELECTED : 0, LVIS_SELECTED);
  list->SetFocus();
}

// Removes what no equation needs and keeps the rest, with one message at the end however many
// resources stayed.
void C_ResWndResourceCommands::RemoveResources() {
  I_ResList* resources = m_state.ResourceList();
  I_EquList* equations = m_state.EquationListModel();
  C_ListCtrlWnd* list = m_state.m_activeTab == kTabLcd ? &m_state.m_lcdList : &m_state.m_soundList;
  if (!resources || !equations || !list->m_hWnd || list->GetSelectedCount() == 0) return;
  // The ids are gathered before the first removal, so the loop below depends on neither the list
  // control nor resource pointers.
  std::vector<int> ids;
  POSITION pos = list->GetFirstSelectedItemPosition();
  while (pos) ids.push_back(static_cast<int>(list->GetItemData(list->GetNextSelectedItem(pos))));
  bool stayed = false, equationRemoved = false;
  for (int id : ids) {
    int users = equations->CountUsers(id);
    if (users == 0) {
      resources->Remove(id);
      m_wnd.MarkModified(1);
      continue;
    }
    // The sole user is looked up only when the setting is 1 and the count is exactly one;
    // otherwise the pointer stays null and the resource is kept.
    I_Equation* only =
        m_state.m_settings.deleteSingleContainedEquation == 1 && users == 1 ? equations->FindUser(id) : nullptr;
    // A sound used once in an equation of three entries stays, because removing it would alter an
    // equation that still holds other entries. With a single entry the equation goes first, so it
    // never refers to a removed resource.
    if (only && only->GetEntryCount() == 1) {
      equations->Remove(only->GetId());
      resources->Remove(id);
      m_wnd.MarkModified(1);
      equationRemoved = true;
    } else {
      stayed = true;
    }
  }
  if (equationRemoved) m_wnd.RefreshEquationList();
  if (m_state.m_activeTab == kTabLcd)
    m_wnd.RefreshLcdList();
  else
    m_wnd.RefreshSoundList();
  if (stayed)
    ::MessageBox(m_wnd.m_hWnd, "Some resource used in equation.\nCannot remove it!", "SVKResEditor",
                 MB_OK | MB_ICONEXCLAMATION);
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
}

// Inverts one of six view flags, stored as internal/external pairs per tab. External on the LCD
// tab is 4 + 1, flag 5. Only the display changes, so the window is not marked modified.
void C_ResWndResourceCommands::ToggleShowFilter(int external) {
  // View flags: sound internal/external, equation internal/external, LCD internal/external.
  int base = m_state.m_activeTab == kTabSounds      ? 0
             : m_state.m_activeTab == kTabEquations ? 2
             : m_state.m_activeTab == kTabLcd       ? 4
                                                    : -1;
  if (base < 0) return;
  int& flag = m_state.m_viewFlags[base + (external ? 1 : 0)];
  flag = flag ? 0 : 1;
  if (m_state.m_activeTab == kTabSounds)
    m_wnd.RefreshSoundList();
  else if (m_state.m_activeTab == kTabEquations)
    m_wnd.RefreshEquationList();
  else
    m_wnd.RefreshLcdList();
}

// Applies to selected speech only. Level 0 switches NSC off and resets its level. Any other level
// also switches NSC on, unless the levels are locked: then the stored level is forced to 0 and the
// switch is left alone.
void C_ResWndResourceCommands::SetNscLevel(int level) {
  if (m_state.m_activeTab != kTabSounds) return;
  bool changed = false;
  for (I_Resource* r : SelectedResources(&m_state.m_soundList)) {
    if (r->GetKind() != kResSpeech) continue;
    I_ResSettings* s = r->GetSettings();
    int locked = 0;
    bool isLocked = r->GetFile()->QueryLevelsLocked(&locked) != 0;
    if (level == 0) {  // NSC off
      if (!s->IsNscOn()) continue;
      s->SetNscOn(0);
      s->SetLevel(kResLevelNsc, 0);
    } else {
      // For level 5, an unlocked speech with NSC off and level 0 is switched on and set to 5. A
      // locked one with a stored level of 3 drops to 0.
      int apply = isLocked ? 0 : level;
      bool touched = false;
      if (!s->IsNscOn() && !isLocked) {
        s->SetNscOn(1);
        touched = true;
      }
      if (s->GetLevel(kResLevelNsc) != apply) {
        s->SetLevel(kResLevelNsc, apply);
        touched = true;
      }
      // Already in the wanted state: its flags are kept, and it does not cause a refresh or a
      // modified mark.
      if (!touched) continue;
    }
    r->SetFlag(1, 0);
    r->SetFlag(2, 0);
    changed = true;
  }
  if (!changed) return;
  m_wnd.RefreshSoundList();
  m_wnd.MarkModified(1);
}

void C_ResWndResourceCommands::SetSpcLevel(int level) {
  if (m_state.m_activeTab != kTabSounds || !m_state.m_manager) return;
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  bool changed = false;
  for (I_Resource* r : SelectedResources(&m_state.m_soundList)) {
    if (r->GetKind() != kResSpeech) continue;
    int locked = 0;
    // There is no separate on/off switch as with NSC. Without a capability record, with velAllowed
    // at 0 or with locked levels the request becomes 0, so asking for level 4 then clears a level
    // set earlier.
    int apply = !caps || !caps->velAllowed || r->GetFile()->QueryLevelsLocked(&locked) ? 0 : level;
    if (r->GetSettings()->GetLevel(kResLevelSpc) == apply) continue;
    r->GetSettings()->SetLevel(kResLevelSpc, apply);
    r->SetFlag(1, 0);
    r->SetFlag(2, 0);
    changed = true;
  }
  if (!changed) return;
  m_wnd.RefreshSoundList();
  m_wnd.MarkModified(1);
}

// Splits the comma-separated text into numbers and skips empty fields: "1.5,3,,6" gives 1.5, 3 and
// 6. Without a manager, or when volumeBoost is not 1, the levels already held are kept.
void C_ResWndResourceCommands::BuildVolumeBoostLevels() {
  tagResMgrCapabilities* caps = m_state.m_manager ? m_state.m_manager->GetCapabilities() : nullptr;
  if (!caps || caps->volumeBoost != 1) return;
  m_boostLevels.clear();
  std::string text = caps->boostLevels ? caps->boostLevels : "";
  size_t start = 0;
  // The test includes the end of the text, because a trailing comma puts start exactly there;
  // substr then gives an empty field and the loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!field.empty()) m_boostLevels.push_back(static_cast<float>(std::atof(field.c_str())));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// Answers 1 when the value is not one of the levels, even if it was corrected. With levels 1.5 and
// 3, a value of 2 gives 1 and, when fix is 1, becomes 1.5. The comparison is exact. A null pointer
// answers 0.
int C_ResWndResourceCommands::IsOtherThanLevels(float* value, int fix) {
  if (!value) return 0;
  for (float level : m_boostLevels)
    if (level == *value) return 0;
  if (fix == 1 && !m_boostLevels.empty()) *value = m_boostLevels.front();
  return 1;
}

void C_ResWndResourceCommands::SetVolumeBoostLevel(int index) {
  if (m_state.m_activeTab != kTabSounds || !m_state.m_manager) return;
  if (index < 0 || static_cast<size_t>(index) >= m_boostLevels.size()) return;
  std::vector<I_Resource*> selected = SelectedResources(&m_state.m_soundList);
  if (selected.empty()) return;
  for (I_Resource* r : selected)
    if (r->GetKind() == kResSpeech) r->GetSettings()->SetVolumeBoost(m_boostLevels[static_cast<size_t>(index)]);
  m_wnd.MarkModified(1);
  m_wnd.RefreshSoundList();
  HandOverChangedFiles();
}

// Collects the paths of all selected sounds, whatever their kind. When autoConvert is not 1 the
// list still goes out, but empty. On another tab, or with nothing selected, it is emptied and not
// sent.
void C_ResWndResourceCommands::HandOverChangedFiles() {
  m_state.m_changeList = C_CUStringList();
  if (m_state.m_activeTab != kTabSounds || !m_state.m_manager) return;
  std::vector<I_Resource*> selected = SelectedResources(&m_state.m_soundList);
  if (selected.empty()) return;
  if (m_state.m_settings.autoConvert == 1)
    for (I_Resource* r : selected) m_state.m_changeList.Add(r->GetFile()->GetPath());
  m_wnd.SendChangeList();
}

void C_ResWndResourceCommands::OnLcdDoubleClick(int row, int column) {
  I_ResList* resources = m_state.ResourceList();
  if (!resources || row < 0 || row >= m_state.m_lcdList.GetItemCount()) return;
  I_Resource* r = resources->FindById(static_cast<int>(m_state.m_lcdList.GetItemData(row)));
  if (!r) return;
  if (column == 0) {
    r->SetEnabled(r->IsEnabled() ? 0 : 1);
  } else if (column == 2) {
    tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
    // An external image always goes back to internal; an internal one becomes external only if the
    // capabilities allow it. Otherwise the wanted location equals the present one, and the return
    // below avoids a needless modified mark.
    int want = caps && caps->externalAllowed && r->GetLocation() == kResLocationInternal ? kResLocationExternal
                                                                                        : kResLocationInternal;
    if (want == r->GetLocation()) return;
    r->SetLocation(want);
  } else {
    m_wnd.ModifyCommands().ReplaceImageFile();
    return;
  }
  m_wnd.MarkModified(1);
  m_wnd.RefreshLcdList();
}
