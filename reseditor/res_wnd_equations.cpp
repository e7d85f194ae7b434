// Equation commands of the resource window: move, remove, cut, location and enable state.
#include <algorithm>
#include <vector>

#include <strings.h>
#include <cstdio>
#include <cstring>
#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "base/messages.h"
#include "interfaces/partlore.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"
#include "reseditor/auto_naming.h"
#include "reseditor/dlg_auto_naming.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/output_relay.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_info_report.h"
#include "reseditor/res_wnd.h"

// Carries out the equation list's commands: reordering, removal, location, enable state, renaming
// and the clipboard. Commands turn the selected rows into equation ids first, because an id still
// names the same equation after the order changes. They change the model through these ids, then
// mark the file modified and refresh the lists; moving, location and enable state also select the
// same equations again. Copying writes equations together with the data of their sounds, so that
// pasting can recreate sounds the target does not have.
std::vector<int> C_ResWndEquationCommands::SelectedEquationIds() {
  std::vector<int> ids;
  if (!m_state.m_equationList.m_hWnd) return ids;
  POSITION pos = m_state.m_equationList.GetFirstSelectedItemPosition();
  while (pos)
    ids.push_back(
        static_cast<int>(m_state.m_equationList.GetItemData(m_state.m_equationList.GetNextSelectedItem(pos))));
  return ids;
}

// Sets the selection state of each row, on or off, so an earlier selection is cleared as well. Ids
// that are no longer in the list have no effect.
void C_ResWndEquationCommands::SelectEquations(const std::vector<int>& ids) {
  for (int row = 0; row < m_state.m_equationList.GetItemCount(); ++row) {
    bool on = std::find(ids.begin(), ids.end(), static_cast<int>(m_state.m_equationList.GetItemData(row))) != ids.end();
    m_state.m_equationList.SetItemState(row, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  m_state.m_equationList.SetFocus();
}

void C_ResWndEquationCommands::MoveEquations(int up) {
  I_EquList* equations = m_state.EquationListModel();
  if (!equations) return;
  std::vector<int> ids = SelectedEquationIds();
  if (ids.empty()) return;
  // A local copy of the model's order. It is swapped along with each MoveTo, so that a later
  // position still leads to the right id.
  std::vector<int> order;
  equations->Reset();
  while (I_Equation* e = equations->Next()) order.push_back(e->GetId());
  std::vector<int> positions;
  for (int id : ids) {
    auto it = std::find(order.begin(), order.end(), id);
    if (it != order.end()) positions.push_back(static_cast<int>(it - order.begin()));
  }
  // Both directions rely on ascending positions: upward moves run from the front, downward moves
  // from the back.
  std::sort(positions.begin(), positions.end());
  bool moved = false;
  if (up) {
    // If the topmost selected equation is already first, none of the selection moves up.
    // Otherwise, with A B C D and B and C selected, B goes to 0 and then C to 1, giving B C A D.
    if (!positions.empty() && positions.front() > 0)
      for (int p : positions) {
        equations->MoveTo(order[static_cast<size_t>(p)], p - 1);
        std::swap(order[static_cast<size_t>(p)], order[static_cast<size_t>(p - 1)]);
        moved = true;
      }
  } else {
    int last = static_cast<int>(order.size()) - 1;
    std::vector<int> take;
    for (int p : positions) {
      if (p >= last) break;
      take.push_back(p);
    }
    // Going backwards lets the lower equation clear the place the upper one moves into. With A B C
    // D and A and B selected, B goes to 2 and then A to 1, giving C A B D.
    for (auto it = take.rbegin(); it != take.rend(); ++it) {
      equations->MoveTo(order[static_cast<size_t>(*it)], *it + 1);
      std::swap(order[static_cast<size_t>(*it)], order[static_cast<size_t>(*it + 1)]);
      moved = true;
    }
  }
  // Without a real move the file is not marked as modified.
  if (!moved) return;
  m_wnd.MarkModified(1);
  m_wnd.RefreshEquationList();
  SelectEquations(ids);
}

void C_ResWndEquationCommands::RemoveEquations() {
  I_EquList* equations = m_state.EquationListModel();
  std::vector<int> ids = SelectedEquationIds();
  if (!equations || ids.empty()) return;
  if (::MessageBox(m_wnd.m_hWnd, "\nDo you want to remove selected equation(s)?", "Remove Equation(s)",
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
    for (int id : ids) equations->Remove(id);
  m_wnd.MarkModified(1);
  m_wnd.EnableSoundsOfEnabledEquations();
  m_wnd.RefreshEquationList();
  m_wnd.RefreshSoundList();
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
}

// The argument is compared directly with the stored state, so it is expected as 0 or 1. Equations
// already in that state are left alone, and if none differs nothing is refreshed or marked.
void C_ResWndEquationCommands::SetEquationLocation(int external) {
  I_EquList* equations = m_state.EquationListModel();
  std::vector<int> ids = SelectedEquationIds();
  if (!equations) return;
  bool changed = false;
  for (int id : ids)
    if (I_Equation* e = equations->FindById(id))
      if (e->IsExternal() != external) {
        e->SetExternal(external);
        changed = true;
      }
  if (!changed) return;
  m_wnd.RefreshEquationList();
  SelectEquations(ids);
  m_wnd.MarkModified(1);
}

void C_ResWndEquationCommands::SetEquationsEnabled(int enabled) {
  I_EquList* equations = m_state.EquationListModel();
  std::vector<int> ids = SelectedEquationIds();
  if (!equations) return;
  bool changed = false;
  for (int id : ids)
    if (I_Equation* e = equations->FindById(id))
      if (e->IsEnabled() != enabled) {
        e->SetEnabled(enabled);
        changed = true;
      }
  if (changed) {
    // Runs before the sound list is refreshed, so that the list shows its result.
    m_wnd.EnableSoundsOfEnabledEquations();
    m_wnd.RefreshEquationList();
    SelectEquations(ids);
    m_wnd.RefreshSoundList();
    if (enabled)
      m_wnd.MarkModified(1);
    else
      m_state.m_manager->SetModified(1);  // disabling tells the project nothing
  }
  m_state.m_changeList = C_CUStringList();
  m_wnd.SendChangeList();
}

void C_ResWndEquationCommands::AutoRename() {
  I_EquList* equations = m_state.EquationListModel();
  if (!equations || !m_state.m_equationList.m_hWnd) return;
  C_DlgAutoNaming dialog(&m_wnd);
  // With nothing selected the dialog starts out set to rename the whole list. The field is read
  // again after the dialog, so the user's choice there decides.
  dialog.m_allItems = m_state.m_equationList.GetSelectedCount() == 0 ? 1 : 0;
  if (dialog.DoModal() != IDOK) return;
  // The counter is set back after the dialog has closed, so the names start from the beginning
  // whatever the dialog did with it.
  dialog.m_counter = 0;
  if (dialog.m_allItems) {
    equations->Reset();
    while (I_Equation* e = equations->Next()) e->SetName(dialog.NextName().c_str());
  } else {
    for (int id : SelectedEquationIds())
      if (I_Equation* e = equations->FindById(id)) e->SetName(dialog.NextName().c_str());
  }
  m_wnd.MarkModified(1);
  m_wnd.RefreshEquationList();
}

// Flattens the selected equations into plain records, with each entry carrying its sound's path,
// format and location instead of the resource id, because an id has no meaning in another resource
// file.
void C_ResWndEquationCommands::CopyEquations() {
  I_EquList* equations = m_state.EquationListModel();
  I_ResList* resources = m_state.ResourceList();
  if (!equations || !resources || !m_state.m_equationList.m_hWnd || m_state.m_equationList.GetSelectedCount() == 0)
    return;
  if (!OpenClipboard(m_wnd.m_hWnd)) return;
  // Emptying also makes this window the clipboard's owner, which SetClipboardData requires.
  EmptyClipboard();
  std::vector<S_EquClipEquation> block;
  POSITION pos = m_state.m_equationList.GetFirstSelectedItemPosition();
  while (pos) {
    int row = m_state.m_equationList.GetNextSelectedItem(pos);
    I_Equation* e = equations->FindById(static_cast<int>(m_state.m_equationList.GetItemData(row)));
    if (!e) continue;
    S_EquClipEquation out;
    out.location = e->IsExternal() ? 1 : 0;
    tagEquEntry entry{};
    for (int i = 0; e->GetEntry(i, &entry); ++i) {
      S_EquClipEntry en;
      I_Resource* r = resources->FindById(entry.resourceId);
      int kind = r ? r->GetKind() : 0;
      // Type 1 marks silence, which has a length and no file; PasteEquations branches on the same
      // value.
      if (kind == kResSilence) {
        en.type = 1;
        en.silenceMs = r->GetSilence()->GetLength();
      }
      en.repeat = entry.repeat;
      en.volume = entry.volume;
      en.channel = entry.channel;
      en.rate = entry.rate;
      if (r) {
        en.location = r->GetLocation();
        en.reservedSize = r->GetReservedSize();
      }
      if (kind == kResSpeech || kind == kResMelody) {
        en.format = r->GetFile()->GetFormat();
        en.path = r->GetFile()->GetPath();
      }
      if (kind == kResSpeech) {
        en.nscOn = r->GetSettings()->IsNscOn();
        en.nscLevel = r->GetSettings()->GetLevel(kResLevelNsc);
      }
      out.entries.push_back(std::move(en));
    }
    block.push_back(std::move(out));
  }
  std::vector<uint8_t> bytes = EncodeEquationBlock(block);
  // The clipboard takes only movable memory, so the encoded bytes are copied into such a block.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (memory) {
    if (void* p = GlobalLock(memory)) {
      std::memcpy(p, bytes.data(), bytes.size());
      GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory and it must not be freed here;
      // only on failure does it still belong to this method.
      if (!SetClipboardData(m_clipboardFormat, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

// Decodes the block, finds the insert position, then adds each equation under a free automatic
// name and rebuilds its entries. Sounds already present are reused by path, and only sounds new to
// this file take their settings from the block.
void C_ResWndEquationCommands::PasteEquations() {
  I_EquList* equations = m_state.EquationListModel();
  I_ResList* resources = m_state.ResourceList();
  if (!equations || !resources || !m_state.m_equationList.m_hWnd) return;
  std::vector<S_EquClipEquation> block;
  // A block that does not read as a whole pastes nothing.
  if (!ReadEquationClipboard(&block)) return;
  // -1 leaves the new equations where Add puts them. Otherwise this is the model index of the
  // first selected equation, found through its id because MoveTo counts in model order.
  int insertAt = -1;
  POSITION pos = m_state.m_equationList.GetFirstSelectedItemPosition();
  if (pos) {
    int firstId = static_cast<int>(m_state.m_equationList.GetItemData(m_state.m_equationList.GetNextSelectedItem(pos)));
    int index = 0;
    equations->Reset();
    while (I_Equation* e = equations->Next()) {
      if (e->GetId() == firstId) {
        insertAt = index;
        break;
      }
      ++index;
    }
  }
  // The ids present before the paste. A sound found among them keeps its own location, size,
  // format and levels; without this list a paste would overwrite the settings of sounds already in
  // use.
  std::vector<int> existing;
  resources->Reset();
  while (I_Resource* r = resources->Next()) existing.push_back(r->GetId());
  S_AutoNaming rule = ReadAutoNaming();
  // The running index is shared by the whole block. Names given in earlier rounds are already in
  // the model, so the test below finds them taken too.
  int index = rule.startIndex;
  int pasted = 0;
  for (const S_EquClipEquation& record : block) {
    const std::string name =
        NextFreeAutoName(rule, &index, [&](const std::string& n) { return equations->FindByName(n.c_str()) != nullptr; });
    I_Equation* e = equations->Add(name.c_str());
    if (!e) continue;
    e->SetExternal(record.location);
    // Adding the count keeps the copied order: with insertAt 2, three equations land at 2, 3 and
    // 4. A failed Add is not counted and so leaves no gap.
    if (insertAt >= 0) equations->MoveTo(e->GetId(), insertAt + pasted);
    ++pasted;
    for (const S_EquClipEntry& en : record.entries) {
      I_Resource* r = nullptr;
      if (en.type == 1) {
        // Silence has no path to be found by, so each silent entry gets a resource of its own.
        tagResAddParams params{kResSilence, 0};
        r = resources->Add(&params, "");
        if (r) r->GetSilence()->SetLength(en.silenceMs);
      } else {
        r = resources->Find(en.path.c_str());
        if (!r) {
          // The kind is taken from the file name: what is not recognised as a melody is added as
          // speech.
          tagResAddParams params{GetFileKind(en.path.c_str()) == kResMelody ? kResMelody : kResSpeech, en.format};
          r = resources->Add(&params, en.path.c_str());
        }
        if (r && std::find(existing.begin(), existing.end(), r->GetId()) == existing.end()) {
          r->SetLocation(en.location);
          r->SetReservedSize(en.reservedSize);
          if (r->GetKind() == kResSpeech || r->GetKind() == kResMelody) r->GetFile()->SetFormat(en.format);
          if (r->GetKind() == kResSpeech) {
            r->GetSettings()->SetNscOn(en.nscOn);
            r->GetSettings()->SetLevel(kResLevelNsc, en.nscLevel);
          }
          m_wnd.AddResourceDirectory(en.path.c_str());
        }
      }
      // An entry whose resource could not be made is left out, while the equation keeps its other
      // entries.
      if (!r) continue;
      tagEquEntry entry{r->GetId(), en.repeat, en.volume, en.channel, en.rate};
      e->AddEntry(&entry);
    }
  }
  // A block that decodes to no equations changes nothing, so the file stays unmarked.
  if (block.empty()) return;
  m_wnd.MarkModified(1);
  m_wnd.EnableSoundsOfEnabledEquations();
  m_wnd.RefreshDirectoryList();
  m_wnd.RefreshEquationList();
  m_wnd.RefreshSoundList();
}

// Returns true only if the block was found, locked and decoded. The format is tested before the
// clipboard is opened, and once opened it is closed on each path.
bool C_ResWndEquationCommands::ReadEquationClipboard(std::vector<S_EquClipEquation>* out) {
  if (!out || !IsClipboardFormatAvailable(m_clipboardFormat) || !OpenClipboard(m_wnd.m_hWnd)) return false;
  bool ok = false;
  if (HANDLE memory = GetClipboardData(m_clipboardFormat)) {
    HGLOBAL g = static_cast<HGLOBAL>(memory);
    if (const void* p = GlobalLock(g)) {
      // GlobalSize may report more than CopyEquations asked for, so the decoder can see extra
      // bytes behind the block. The memory belongs to the clipboard and is only unlocked here, not
      // freed.
      ok = DecodeEquationBlock(static_cast<const uint8_t*>(p), GlobalSize(g), out);
      GlobalUnlock(g);
    }
  }
  CloseClipboard();
  return ok;
}
