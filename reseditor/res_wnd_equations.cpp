// Equation commands of the resource window: move, remove, cut, location and enable state.
#include <algorithm>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "reseditor/dlg_auto_naming.h"
#include "reseditor/res_wnd.h"

std::vector<int> C_IDEResourceWndEx::SelectedEquationIds() {
  std::vector<int> ids;
  if (!m_equationList.m_hWnd) return ids;
  POSITION pos = m_equationList.GetFirstSelectedItemPosition();
  while (pos) ids.push_back(static_cast<int>(m_equationList.GetItemData(m_equationList.GetNextSelectedItem(pos))));
  return ids;
}

void C_IDEResourceWndEx::SelectEquations(const std::vector<int>& ids) {
  for (int row = 0; row < m_equationList.GetItemCount(); ++row) {
    bool on = std::find(ids.begin(), ids.end(), static_cast<int>(m_equationList.GetItemData(row))) != ids.end();
    m_equationList.SetItemState(row, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  m_equationList.SetFocus();
}

void C_IDEResourceWndEx::SendChangeList() {
  if (m_outputWnd) ::SendMessage(m_outputWnd, WM_RES_OUTPUT, kResNoticeConvert, reinterpret_cast<LPARAM>(&m_changeList));
}

void C_IDEResourceWndEx::MoveEquations(int up) {
  I_EquList* equations = EquationListModel();
  if (!equations) return;
  std::vector<int> ids = SelectedEquationIds();
  if (ids.empty()) return;
  std::vector<int> order;
  equations->Reset();
  while (I_Equation* e = equations->Next()) order.push_back(e->GetId());
  std::vector<int> positions;
  for (int id : ids) {
    auto it = std::find(order.begin(), order.end(), id);
    if (it != order.end()) positions.push_back(static_cast<int>(it - order.begin()));
  }
  std::sort(positions.begin(), positions.end());
  bool moved = false;
  if (up) {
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
    for (auto it = take.rbegin(); it != take.rend(); ++it) {
      equations->MoveTo(order[static_cast<size_t>(*it)], *it + 1);
      std::swap(order[static_cast<size_t>(*it)], order[static_cast<size_t>(*it + 1)]);
      moved = true;
    }
  }
  if (!moved) return;
  MarkModified(1);
  RefreshEquationList();
  SelectEquations(ids);
}

void C_IDEResourceWndEx::RemoveEquations() {
  I_EquList* equations = EquationListModel();
  std::vector<int> ids = SelectedEquationIds();
  if (!equations || ids.empty()) return;
  if (::MessageBox(m_hWnd, "\nDo you want to remove selected equation(s)?", "Remove Equation(s)",
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
    for (int id : ids) equations->Remove(id);
  MarkModified(1);
  EnableSoundsOfEnabledEquations();
  RefreshEquationList();
  RefreshSoundList();
  m_changeList = C_CUStringList();
  SendChangeList();
}

void C_IDEResourceWndEx::SetEquationLocation(int external) {
  I_EquList* equations = EquationListModel();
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
  RefreshEquationList();
  SelectEquations(ids);
  MarkModified(1);
}

void C_IDEResourceWndEx::SetEquationsEnabled(int enabled) {
  I_EquList* equations = EquationListModel();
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
    EnableSoundsOfEnabledEquations();
    RefreshEquationList();
    SelectEquations(ids);
    RefreshSoundList();
    if (enabled) MarkModified(1);
    else m_manager->SetModified(1);  // disabling tells the project nothing
  }
  m_changeList = C_CUStringList();
  SendChangeList();
}

int C_IDEResourceWndEx::CommandOfListKey(int listId, UINT key) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (listId == IDC_EQUATION_LIST) {
    if (key == VK_INSERT && GetKeyState('O') < 0) return kCmdAddAsOneEquation;
    if (key == VK_INSERT && !ctrl && !shift) return kCmdAddEquations;
    if (key == VK_DELETE && !ctrl && !shift) return kCmdRemoveEquations;
    if (key == VK_RETURN) return kCmdModifyEquation;
    if (ctrl && !shift) {
      switch (key) {
        case VK_UP: return kCmdMoveUp;
        case VK_DOWN: return kCmdMoveDown;
        case 'A': return kCmdSelectAll;
        case 'C': return kCmdCopy;
        case 'V': return kCmdPaste;
        case 'X': return kCmdCut;
        default: break;
      }
    }
    return 0;
  }
  if (listId == IDC_SOUND_LIST || listId == IDC_LCD_LIST) {
    if (key == VK_INSERT) return kCmdAddFiles;
    if (key == VK_DELETE && !ctrl && !shift) return kCmdRemoveResources;
    if (ctrl && !shift) {
      if (key == VK_UP) return kCmdMoveResourceUp;
      if (key == VK_DOWN) return kCmdMoveResourceDown;
      if (key == 'A') return kCmdSelectAll;
    }
  }
  return 0;
}

void C_IDEResourceWndEx::OnOK() {
  // The list does not want Enter, so the dialog manager turns it into OK before any key-down notice.
  HWND focus = ::GetFocus();
  if (m_equationList.m_hWnd && focus == m_equationList.m_hWnd)
    SendMessage(WM_COMMAND, static_cast<WPARAM>(CommandOfListKey(IDC_EQUATION_LIST, VK_RETURN)), 0);
}

void C_IDEResourceWndEx::SelectAllOfActiveList() {
  if ((m_findReplace.m_hWnd && m_findReplace.IsWindowVisible()) || IsCellEditorVisible()) return;
  CListCtrl* list = m_activeTab == kTabEquations ? static_cast<CListCtrl*>(&m_equationList) : ActiveResourceList();
  if (!list || !list->m_hWnd) return;
  for (int r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}

BOOL C_IDEResourceWndEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  int from = hdr ? static_cast<int>(hdr->idFrom) : 0;
  bool ourList = from == IDC_EQUATION_LIST || from == IDC_SOUND_LIST || from == IDC_LCD_LIST;
  if (hdr && hdr->code == NM_DBLCLK && ourList) {
    auto* item = reinterpret_cast<NMITEMACTIVATE*>(lParam);
    OnListDoubleClick(from, item->iItem, item->iSubItem);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (hdr && hdr->code == LVN_COLUMNCLICK && ourList) {
    int column = reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem;
    if (from == IDC_SOUND_LIST) OnSoundHeaderClick(column);
    else ShowColumnMenu(from == IDC_EQUATION_LIST ? static_cast<CListCtrl&>(m_equationList) : m_lcdList, column);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (hdr && hdr->code == LVN_KEYDOWN) {
    int listId = static_cast<int>(hdr->idFrom);
    if (listId == IDC_EQUATION_LIST || listId == IDC_SOUND_LIST || listId == IDC_LCD_LIST) {
      int command = CommandOfListKey(listId, reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
      if (command) SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
      if (pResult) *pResult = 0;
      return command != 0;
    }
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

void C_IDEResourceWndEx::AutoRename() {
  I_EquList* equations = EquationListModel();
  if (!equations || !m_equationList.m_hWnd) return;
  C_DlgAutoNaming dialog(this);
  dialog.m_allItems = m_equationList.GetSelectedCount() == 0 ? 1 : 0;
  if (dialog.DoModal() != IDOK) return;
  dialog.m_counter = 0;
  if (dialog.m_allItems) {
    equations->Reset();
    while (I_Equation* e = equations->Next()) e->SetName(dialog.NextName().c_str());
  } else {
    for (int id : SelectedEquationIds())
      if (I_Equation* e = equations->FindById(id)) e->SetName(dialog.NextName().c_str());
  }
  MarkModified(1);
  RefreshEquationList();
}
