// Find and replace of resource names in the sound and LCD lists, driven by the Find & Replace
// dialog's requests (message 1026).
#include <cctype>
#include <string>
#include <vector>

#include "interfaces/svresmgr.h"
#include "reseditor/res_path_rules.h"
#include "reseditor/res_wnd.h"

namespace {

// Searches the name column of the sound or LCD list and writes accepted replacements back to the
// resources' file paths. OnFindReplace picks the list and column for the active tab, then hands
// rows one by one to MatchAndReplaceCell, which computes the new text without changing anything.
// The rename step inside OnFindReplace decides whether that text may be used, and the names it
// turns down are collected for ReportRefusedNames to show in one box. A row is tied to its
// resource by the id in its item data, so rows must keep that data for a rename to reach the right
// file.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// With find "beep", replace "tone" and case ignored, the cell "Beep1.wav" matches at offset 0 and
// result becomes "tone1.wav". With whole word on it is passed over, because the "1" after the
// match is a word character.
int C_ResWndFind::MatchAndReplaceCell(CListCtrl& list, int row, int& firstColumn, int lastColumn, std::string& result) {
  std::string find = static_cast<const char*>(m_findReplace.m_find);
  std::string replace = static_cast<const char*>(m_findReplace.m_replace);
  // An empty search text would be found at offset 0 of whatever cell is tested, so it counts as no
  // match.
  if (find.empty()) return 0;
  if (!m_findReplace.m_matchCase) find = Lower(find);
  for (int c = firstColumn; c <= lastColumn; ++c) {
    std::string text = static_cast<const char*>(list.GetItemText(row, c));
    // The search runs on this copy but the replacement is cut into the untouched text at the same
    // offset, so Lower has to keep the length of the string.
    std::string seen = m_findReplace.m_matchCase ? text : Lower(text);
    size_t b = seen.find(find);
    if (b == std::string::npos) continue;
    if (m_findReplace.m_wholeWord) {
      if (b > 0 && WordChar(seen[b - 1])) continue;
      size_t end = b + find.size();
      if (end < seen.size() && WordChar(seen[end])) continue;
    }
    result = text;
    result.replace(b, find.size(), replace);
    firstColumn = c;
    return 1;
  }
  return 0;
}

void C_ResWndFind::ReportRefusedNames(const std::vector<std::string>& refused) {
  if (refused.empty()) return;
  std::string joined;
  for (const std::string& n : refused) joined += (joined.empty() ? "" : ";") + n;
  std::string text = "Following names cannot be used since filenames are unsupported.\n" + joined;
  ::MessageBox(m_wnd.m_hWnd, text.c_str(), "SVKResEditor", MB_OK | MB_ICONEXCLAMATION);
}

void C_ResWndFind::OnFindReplace(int mode) {
  if (!m_state.m_manager) return;
  C_ListCtrlWnd* list = nullptr;
  int column = -1;
  if (m_state.m_activeTab == kTabSounds) {
    list = &m_state.m_soundList;
    if (!m_state.m_columns[1].hidden) column = m_state.m_columns[1].index;  // the Name column must be shown
  } else if (m_state.m_activeTab == kTabLcd) {
    list = &m_state.m_lcdList;
    column = 1;
  }
  // The column is still -1 when the Name column is hidden or another tab is active, and the
  // request then ends without a message.
  if (!list || !list->m_hWnd || column < 0) return;
  I_ResList* resources = m_state.ResourceList();
  if (!resources) return;
  const int count = list->GetItemCount();
  auto kindFits = [&](I_Resource* r) {
    if (!r || !r->GetFile()) return false;
    int kind = r->GetKind();
    return m_state.m_activeTab == kTabSounds ? (kind == kResSpeech || kind == kResMelody) : kind == kResLcdImage;
  };
  std::vector<std::string> refused;
  // Answers true when both the resource and the cell were changed. A name that breaks the rules
  // goes to refused, while a row without a fitting resource is passed over silently.
  auto rename = [&](int row, const std::string& name) {
    I_Resource* r = resources->FindById(static_cast<int>(list->GetItemData(row)));
    if (!kindFits(r)) return false;
    std::string path = r->GetFile()->GetPath() ? r->GetFile()->GetPath() : "";
    // The new name obeys the rules of adding a file: a valid title, no folder, the same kind of file.
    if (name.find_first_of("\\/") != std::string::npos || !IsValidResourceName(name.c_str(), 1) ||
        GetFileKind(name.c_str()) != GetFileKind(path.c_str())) {
      refused.push_back(name);
      return false;
    }
    size_t cut = path.find_last_of("\\/");
    // The folder is kept together with its separator: "C:\snd\a.wav" renamed to "b.wav" becomes
    // "C:\snd\b.wav".
    r->GetFile()->SetPath(((cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + name).c_str());
    list->SetItemText(row, column, name.c_str());
    return true;
  };
  auto selectOnly = [&](const std::vector<int>& rows) {
    for (int r = 0; r < count; ++r) list->SetItemState(r, 0, LVIS_SELECTED);
    for (int r : rows) list->SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  };
  int first = list->GetNextItem(-1, LVNI_SELECTED);
  std::string result;
  if (mode == 0) {
    // After the first selected item, then from the top up to and including it.
    for (int step = 0; step < count; ++step) {
      // With 5 rows and row 2 selected the order is 3, 4, 0, 1, 2; with no selection it is 0 to 4.
      int row = first < 0 ? step : (first + 1 + step) % count;
      int c = column;
      if (MatchAndReplaceCell(*list, row, c, column, result)) {
        selectOnly({row});
        list->EnsureVisible(row, FALSE);
        list->SetFocus();
        return;
      }
    }
    ::MessageBox(m_wnd.m_hWnd, "Search string complete!", "SVKResEditor", MB_OK);
    return;
  }
  if (mode == 1) {
    int c = column;
    // The order of the conditions matters: result holds the new name only after a match, and
    // rename must not run without one.
    if (first >= 0 && MatchAndReplaceCell(*list, first, c, column, result) && rename(first, result)) {
      selectOnly({first});
      if (m_state.m_activeTab == kTabSounds) m_wnd.RefreshEquationList();
    }
    ReportRefusedNames(refused);
    ::PostMessage(m_wnd.m_hWnd, WM_RES_FIND_REPLACE, 0, 0);
    return;
  }
  if (mode == 2) {
    std::vector<int> replaced;
    for (int row = 0; row < count; ++row) {
      int c = column;
      // Renaming changes cell text but neither adds nor removes rows, so the row numbers gathered
      // here are still right when they are selected below.
      if (MatchAndReplaceCell(*list, row, c, column, result) && rename(row, result)) replaced.push_back(row);
    }
    ReportRefusedNames(refused);
    if (replaced.empty()) {
      ::MessageBox(m_wnd.m_hWnd, "No item replaced!", "SVKResEditor", MB_OK);
      return;
    }
    selectOnly(replaced);
    // The equation texts are built from the titles of the sound files, so they would go on showing
    // the old names without this.
    if (m_state.m_activeTab == kTabSounds) m_wnd.RefreshEquationList();
  }
}
