// The resource window's tabs, layout, enabling and the fills of its four lists from the manager.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "interfaces/svresmgr.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_wnd.h"

namespace {

// Shows the manager's data in the window: which tab is visible, where the controls sit, whether
// they are enabled, and what the lists, memory bar and info tips contain. The refresh methods walk
// the model and overwrite list rows in place, storing the model's id as item data so that later
// lookups can find the object again. Filters in m_viewFlags and the column records in m_state
// decide what appears. The PWM methods supply the state that IsMarked needs for the marked icons,
// and the colour scheme methods share one pair of colours between the lists and the dialog
// background.
std::string FileName(const char* path) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of('\\');
  if (cut == std::string::npos) cut = p.find_last_of('/');
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The text before the last dot: "a.b.wav" gives "a.b", and a name without a dot is returned whole.
std::string Title(const char* path) {
  std::string n = FileName(path);
  size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

std::string Fmt(const char* format, int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// flags points at a pair, internal first and external second. The callers pass m_viewFlags at
// offset 0 for sounds, 2 for equations and 4 for LCD images.
bool Listed(int location, const int* flags) {
  return location == kResLocationExternal ? flags[1] == 1 : flags[0] == 1;
}

void SetRow(CListCtrl& list, int row, int image, LPARAM data) {
  LVITEM it{};
  it.mask = LVIF_IMAGE | LVIF_PARAM;
  it.iItem = row;
  it.iImage = image;
  it.lParam = data;
  list.SetItem(&it);
}

// Reuses an existing row where there is one, so a refresh need not empty the list first. r may be
// at most the current row count, which holds because the callers raise it by one per row.
void EnsureRow(CListCtrl& list, int r, const std::string& indexText) {
  if (r >= list.GetItemCount()) list.InsertItem(r, indexText.c_str());
  list.SetItemText(r, 0, indexText.c_str());
}

// Removes the rows left over from a longer earlier fill. Going from the end keeps the indices
// still to be deleted valid.
void DeleteFrom(CListCtrl& list, int r) {
  for (int i = list.GetItemCount() - 1; i >= r; --i) list.DeleteItem(i);
}

}  // namespace

// The checks run in sequence and a later one overrides an earlier one; with no button selected the
// equations tab is taken. m_activeTab is set here, and find and select-all choose their list by
// it.
void C_IDEResourceWndEx::ShowActiveTab() {
  int tab = kTabEquations;
  if (m_tabDirectory.IsSelected()) tab = kTabDirectories;
  if (m_tabSound.IsSelected()) tab = kTabSounds;
  if (m_tabEquation.IsSelected()) tab = kTabEquations;
  if (m_tabLcd.IsSelected()) tab = kTabLcd;
  m_state.m_activeTab = tab;
  CWnd* tool = m_dirEditor.GetToolWindow();
  auto show = [](CWnd* w, bool on) {
    if (w && w->m_hWnd) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  CWnd* box = GetDlgItem(IDC_DIRECTORY_LIST);
  switch (tab) {
    case kTabDirectories:
      show(box, true), show(tool, true);
      show(&m_state.m_equationList, false), show(&m_state.m_soundList, false), show(&m_state.m_lcdList, false);
      break;
    case kTabEquations:
      // This tab is also the fallback, so its button may not be selected yet and is brought into
      // line with the list shown.
      if (m_state.m_equationList.m_hWnd && !m_tabEquation.IsSelected()) m_tabEquation.SetSelected(1);
      show(box, false), show(tool, false);
      show(&m_state.m_equationList, true), show(&m_state.m_soundList, false), show(&m_state.m_lcdList, false);
      break;
    case kTabSounds:
      show(box, false), show(tool, false);
      show(&m_state.m_soundList, true), show(&m_state.m_equationList, false), show(&m_state.m_lcdList, false);
      break;
    default:
      if (m_state.m_lcdList.m_hWnd && !m_tabLcd.IsSelected()) m_tabLcd.SetSelected(1);
      show(box, false), show(tool, false);
      show(&m_state.m_lcdList, true), show(&m_state.m_equationList, false), show(&m_state.m_soundList, false);
      break;
  }
  for (C_TabButton* b : {&m_tabDirectory, &m_tabSound, &m_tabEquation, &m_tabLcd})
    if (b->m_hWnd) b->Invalidate(FALSE);
}

int C_IDEResourceWndEx::FindFreeControlId() {
  for (int id = 32767; id > 1; --id)
    if (!::GetDlgItem(m_hWnd, id)) return id;
  return 1;
}

// One band moves down the window and places the controls in turn. With the client top at 0, the
// directory tab covers 21 to 55, sounds 55 to 85, LCD 85 to 115 and equations 115 to 145, so the
// lists start at 146. Without the LCD and equation tabs they start at 86.
void C_IDEResourceWndEx::RecalcLayout() {
  if (!m_hWnd) return;
  CRect c;
  GetClientRect(&c);
  // The height of 250 is for the combo box, where it includes the dropped list; the band gets its
  // real height of 30 after the combo is placed.
  CRect band(c.left, c.top, c.right, c.top + 250);
  if (CWnd* combo = GetDlgItem(IDC_RESOURCE_FILE_COMBO)) combo->MoveWindow(&band);
  band.OffsetRect(0, 25);
  band.bottom = band.top + 30;
  if (m_tabDirectory.m_hWnd) m_tabDirectory.MoveWindow(band.left, band.top - 4, band.Width(), 34);
  band.OffsetRect(0, 30);
  if (m_tabSound.m_hWnd) m_tabSound.MoveWindow(&band);
  if (m_lcdPresent) {
    band.OffsetRect(0, 30);
    if (m_tabLcd.m_hWnd) m_tabLcd.MoveWindow(&band);
  }
  if (m_state.m_settings.hideEquationList == 0) {
    band.OffsetRect(0, 30);
    if (m_tabEquation.m_hWnd) m_tabEquation.MoveWindow(&band);
  }
  int h = 0;
  if (m_state.m_settings.hideMemoryWnd != 1) {
    h = 30;
    CDC* dc = GetDC();
    if (dc) {
      CFont font;
      font.CreatePointFont(80, "MS Shell Dlg 2", dc);
      CFont* old = dc->SelectObject(&font);
      SIZE s = dc->GetTextExtent("MemoryInformation", 17);
      // The old font must go back into the device context before the local font is destroyed at
      // the end of this block.
      dc->SelectObject(old);
      ReleaseDC(dc);
      // Two lines of text and the bar's frame: the layer's fonts fill their whole cell, so the bar
      // keeps two pixels more than the text's two lines and margins, or the second line's tails touch
      // the frame.
      h = std::max(h, static_cast<int>(s.cy) * 2 + 6);
    }
  }
  int top = band.bottom + 1, bottom = c.bottom - h;
  CWnd* box = GetDlgItem(IDC_DIRECTORY_LIST);
  CWnd* tool = m_dirEditor.GetToolWindow();
  if (box && tool && tool->m_hWnd) {
    // Its caption keeps a small margin to the window's left edge; its buttons stay on the right.
    constexpr int kCaptionMargin = 4;
    tool->MoveWindow(c.left + kCaptionMargin, top + 1, c.Width() - kCaptionMargin, m_editorHeight);
    // The list box begins 24 pixels below the top to leave room for the tool window's caption row.
    // The max keeps the height from going negative in a very small window.
    box->MoveWindow(c.left, top + 24, c.Width(), std::max(0, bottom - (top + 24)));
  }
  for (CWnd* l : {static_cast<CWnd*>(&m_state.m_equationList), static_cast<CWnd*>(&m_state.m_soundList),
                  static_cast<CWnd*>(&m_state.m_lcdList)})
    if (l->m_hWnd) l->MoveWindow(c.left, top, c.Width(), std::max(0, bottom - top));
  if (m_memBar.m_hWnd) {
    if (m_state.m_settings.hideMemoryWnd == 1) {
      m_memBar.ShowWindow(SW_HIDE);
    } else {
      m_memBar.MoveWindow(c.left, bottom + 1, c.Width(), std::max(0, static_cast<int>(c.bottom) - (bottom + 1)));
      m_memBar.Invalidate(TRUE);
    }
  }
  // Runs after the lists were placed, so an equation list that is switched off ends up hidden
  // here.
  if (m_state.m_settings.hideEquationList == 1) {
    if (m_state.m_equationList.m_hWnd) m_state.m_equationList.ShowWindow(SW_HIDE);
    if (m_tabEquation.m_hWnd) m_tabEquation.ShowWindow(SW_HIDE);
  }
  if (m_tabLcd.m_hWnd) m_tabLcd.ShowWindow(m_lcdPresent ? SW_SHOW : SW_HIDE);
  if (!m_lcdPresent && m_state.m_lcdList.m_hWnd) m_state.m_lcdList.ShowWindow(SW_HIDE);
}

void C_IDEResourceWndEx::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  RecalcLayout();
}

// Called whenever the combo is refilled. The controls are usable when a file is selected and the
// watcher is not stopped; the focus is then given to the list of the selected tab.
void C_IDEResourceWndEx::EnableControls() {
  BOOL on = m_fileSelected && !m_watcher.m_watcherStop;
  CWnd* box = GetDlgItem(IDC_DIRECTORY_LIST);
  for (CWnd* w :
       {static_cast<CWnd*>(&m_memBar), static_cast<CWnd*>(&m_state.m_equationList),
        static_cast<CWnd*>(&m_state.m_soundList), static_cast<CWnd*>(&m_state.m_lcdList), m_dirEditor.GetToolWindow(),
        box, static_cast<CWnd*>(&m_tabDirectory), static_cast<CWnd*>(&m_tabSound), static_cast<CWnd*>(&m_tabEquation),
        static_cast<CWnd*>(&m_tabLcd), GetDlgItem(IDC_RESOURCE_FILE_COMBO)})
    if (w && w->m_hWnd) w->EnableWindow(on);
  // A disabled window cannot take the keyboard focus, so there is nothing to focus in this case.
  if (!on) return;
  if (m_tabDirectory.IsSelected() && box) {
    box->SetFocus();
    m_dirEditor.GetToolWindow()->Invalidate(TRUE);
  } else if (m_tabSound.IsSelected()) {
    m_state.m_soundList.SetFocus();
  } else if (m_tabEquation.IsSelected()) {
    m_state.m_equationList.SetFocus();
  } else if (m_tabLcd.IsSelected()) {
    m_state.m_lcdList.SetFocus();
  }
}

void C_IDEResourceWndEx::FillResourceFileCombo() {
  CComboBox* combo = Combo();
  if (!combo) return;
  // The selection must be read before ResetContent, which clears it. It is kept by position, not
  // by name, and falls back to the first entry when the position no longer exists.
  int sel = combo->GetCurSel();
  combo->ResetContent();
  for (int i = 0; i < m_resourceFiles.GetCount(); ++i) combo->AddString(Title(m_resourceFiles.GetAt(i)).c_str());
  m_fileSelected = 0;
  if (combo->GetCount() > 0) {
    combo->SetCurSel(sel >= 0 && sel < combo->GetCount() ? sel : 0);
    m_fileSelected = 1;
  }
  EnableControls();
}

// True for speech whose sample rate is not in m_sampleRates while the output is PWM. Formats 50
// and 52 are exempt, and both the current output setting and the stored m_pwmMode must agree.
bool C_IDEResourceWndEx::IsMarked(I_Resource* r) {
  if (r->GetKind() != kResSpeech) return false;
  int format = r->GetFile()->GetFormat();
  if (format == 50 || format == 52) return false;
  unsigned rate = static_cast<unsigned>(r->GetSettings()->GetSampleRate());
  for (unsigned s : m_sampleRates)
    if (s == rate) return false;
  return IsPwmOutput() == 1 && m_pwmMode == 1;
}

void C_IDEResourceWndEx::RefreshSoundList() {
  if (!m_state.m_soundList.m_hWnd) return;
  I_ResList* list = m_state.ResourceList();
  if (!list) {
    m_state.m_soundList.DeleteAllItems();
    return;
  }
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  int reservedSupport = caps ? caps->externalAllowed : 0;
  int spcSupport = caps ? caps->velAllowed : 0;
  int r = 0;
  // Next continues from a position that the list itself keeps, so the walk has to start with
  // Reset.
  list->Reset();
  while (I_Resource* res = list->Next()) {
    int kind = res->GetKind();
    if (kind != kResSpeech && kind != kResMelody) continue;
    if (!Listed(res->GetLocation(), &m_state.m_viewFlags[0])) continue;
    I_ResFile* file = res->GetFile();
    I_ResSettings* set = res->GetSettings();
    // The cells are indexed by column record, not by position on screen; the record's index gives
    // the position when they are written below.
    std::string cells[kColumnCount];
    cells[1] = FileName(file->GetPath());
    cells[7] = kind == kResSpeech ? "Speech" : "Melody";
    cells[3] = res->GetLocation() == kResLocationExternal ? "V" : "X";
    const char* formatName = list->GetFormatName(file->GetFormat());
    cells[2] = formatName ? formatName : "";
    cells[11] = Fmt("%d", std::max(0, res->GetEncodedSize()));
    int locked = 0;
    if (kind == kResSpeech) {
      int reserved = res->GetReservedSize();
      // Both 0 and -1 stand for no reserved size, and the number is also withheld when the
      // capabilities do not allow it.
      cells[4] = reserved != 0 && reserved != -1 && reservedSupport ? Fmt("%d", reserved) : "-";
      // The return value of QueryLevelsLocked decides; the number it may put into locked is not
      // read here.
      if (!set->IsNscOn() || file->QueryLevelsLocked(&locked)) {
        cells[5] = "Off";
      } else {
        int level = set->GetLevel(kResLevelNsc) & 0xFFFF;
        // Filling the list can change the model: a level of 0 with NSC on is written back as 1, so
        // the cell and the stored setting both say L1.
        if (level == 0) {
          level = 1;
          set->SetLevel(kResLevelNsc, 1);
        }
        cells[5] = Fmt("L%d", level);
      }
      if (!spcSupport || file->QueryLevelsLocked(&locked)) {
        cells[6] = "-";
      } else {
        int spc = set->GetLevel(kResLevelSpc);
        // Unlike the NSC level above, 0 is a proper value here and is shown as "Off" without
        // touching the settings.
        cells[6] = spc == 0 ? "Off" : Fmt("L%d", spc);
      }
      int resample = set->GetResampleRate();
      cells[10] = resample != 0 && resample != -1 ? Fmt("%d", resample) : "-";
      float boost = set->GetVolumeBoost();
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.f", static_cast<double>(boost));
      cells[9] = boost != 0.0f ? buf : "-";
    } else {
      int reserved = res->GetReservedSize();
      cells[4] = reserved != 0 ? Fmt("%d", reserved) : " - ";
      cells[5] = cells[6] = "-";
      cells[10] = cells[9] = "x";
    }
    EnsureRow(m_state.m_soundList, r, Fmt("%d", r));
    // Hidden columns and those without a position are left out, since their index does not name a
    // column of the control.
    for (int rec : {1, 7, 3, 2, 4, 5, 6, 11, 10, 9})
      if (!m_state.m_columns[rec].hidden && m_state.m_columns[rec].index >= 0)
        m_state.m_soundList.SetItemText(r, m_state.m_columns[rec].index, cells[rec].c_str());
    int image;
    // Flag 1 takes priority with image 8. Otherwise the images are 0 and 2 for a present file,
    // enabled and disabled, and 1 and 3 for a missing one.
    if (res->GetFlag(1)) image = 8;
    else if (res->FileExists()) image = res->IsEnabled() ? 0 : 2;
    else image = res->IsEnabled() ? 1 : 3;
    // The marked images follow the nine plain ones in the same order: an enabled resource with a
    // missing file goes from 1 to 10.
    if (IsMarked(res)) image += 9;
    SetRow(m_state.m_soundList, r, image, res->GetId());
    ++r;
  }
  DeleteFrom(m_state.m_soundList, r);
  // The full update repaints the bar even if the percentage is the same, because the sizes can
  // differ at an equal percentage.
  UpdateMemoryBar(true);
}

void C_IDEResourceWndEx::UpdateMemoryBar(bool fullUpdate) {
  if (!m_state.m_manager) return;
  int used = std::max(0, m_state.m_manager->GetUsedPercent());
  // Has to be compared before the new value is stored in the next line. The values are stored even
  // while the bar has no window yet.
  bool changed = used != m_memBar.m_usedPercent;
  m_memBar.m_usedPercent = used;
  m_memBar.m_totalSize = m_state.m_manager->GetTotalSize();
  m_memBar.m_usedSize = m_state.m_manager->GetUsedSize();
  m_memBar.m_addedSize = m_state.m_manager->GetAddedSize();
  m_memBar.m_showUsed = m_state.m_settings.showUsedResourceSize;
  if (!m_memBar.m_hWnd) return;
  if (fullUpdate) m_memBar.Invalidate(TRUE);
  else if (changed) m_memBar.Invalidate(FALSE);
}

// Builds a readable formula from the entries of an equation: a sound "beep.wav" played twice and
// then a pause of 100 ms gives "2*beep + [100 MSEC]". A repeat count of 1 is not written.
void C_IDEResourceWndEx::RefreshEquationList() {
  if (!m_state.m_equationList.m_hWnd) return;
  I_EquList* equations = m_state.EquationListModel();
  I_ResList* resources = m_state.ResourceList();
  if (!equations || !resources) {
    m_state.m_equationList.DeleteAllItems();
    return;
  }
  int r = 0;
  equations->Reset();
  while (I_Equation* e = equations->Next()) {
    std::string text;
    bool complete = true;
    tagEquEntry entry{};
    for (int i = 0; e->GetEntry(i, &entry); ++i) {
      I_Resource* res = resources->FindById(entry.resourceId);
      if (!res) continue;
      std::string part;
      int kind = res->GetKind();
      if (kind == kResSpeech || kind == kResMelody) {
        part = Title(res->GetFile()->GetPath());
        if (entry.repeat != 1) part = Fmt("%d*", entry.repeat) + part;
      } else if (kind == kResSilence) {
        char buf[64];
        int ms = res->GetSilence()->GetLength();
        if (entry.repeat != 1) std::snprintf(buf, sizeof buf, "%d*[%d MSEC]", entry.repeat, ms);
        else std::snprintf(buf, sizeof buf, "[%d MSEC]", ms);
        part = buf;
      }
      if (!res->FileExists()) complete = false;
      // A resource of another kind adds no text, but its missing file has already counted against
      // complete.
      if (part.empty()) continue;
      if (!text.empty()) text += " + ";
      text += part;
    }
    // A filtered equation leaves r as it is, so the row numbers shown have no gaps and differ from
    // the positions in the model.
    if (!Listed(e->IsExternal() ? kResLocationExternal : kResLocationInternal, &m_state.m_viewFlags[2])) continue;
    EnsureRow(m_state.m_equationList, r, Fmt("%d", r));
    m_state.m_equationList.SetItemText(r, 1, e->GetName());
    m_state.m_equationList.SetItemText(r, 2, e->IsExternal() ? "V" : "X");
    m_state.m_equationList.SetItemText(r, 3, text.c_str());
    // Images 4 and 5 are for an enabled equation, complete and with a missing file; 6 and 7 are
    // the same pair for a disabled one.
    int image = e->IsEnabled() ? (complete ? 4 : 5) : (complete ? 6 : 7);
    SetRow(m_state.m_equationList, r, image, e->GetId());
    ++r;
  }
  DeleteFrom(m_state.m_equationList, r);
}

// Filled in the same way as the sound list, with the icons 0 to 3 and 8 but without the marked
// set.
void C_IDEResourceWndEx::RefreshLcdList() {
  if (!m_state.m_lcdList.m_hWnd) return;
  I_ResList* list = m_state.ResourceList();
  if (!list) {
    m_state.m_lcdList.DeleteAllItems();
    return;
  }
  int r = 0;
  list->Reset();
  while (I_Resource* res = list->Next()) {
    if (res->GetKind() != kResLcdImage || !Listed(res->GetLocation(), &m_state.m_viewFlags[4])) continue;
    EnsureRow(m_state.m_lcdList, r, Fmt("%d", r));
    m_state.m_lcdList.SetItemText(r, 1, FileName(res->GetFile()->GetPath()).c_str());
    m_state.m_lcdList.SetItemText(r, 2, res->GetLocation() == kResLocationExternal ? "V" : "X");
    m_state.m_lcdList.SetItemText(r, 3, res->GetFile()->GetFormat() == 130 ? "Image" : "Frame");
    int image;
    if (res->GetFlag(1)) image = 8;
    else if (res->FileExists()) image = res->IsEnabled() ? 0 : 2;
    else image = res->IsEnabled() ? 1 : 3;
    SetRow(m_state.m_lcdList, r, image, res->GetId());
    ++r;
  }
  DeleteFrom(m_state.m_lcdList, r);
}

void C_IDEResourceWndEx::RefreshDirectoryList() {
  CListBox* box = m_dirEditor.GetListBox();
  if (!box || !box->m_hWnd) return;
  box->ResetContent();
  if (m_state.m_manager)
    for (int i = 0; i < m_state.m_manager->GetDirectoryCount(); ++i)
      if (const char* d = m_state.m_manager->GetDirectory(i)) box->AddString(d);
  // The empty last row is part of the contract with ApplyDirectoryList, which leaves the last row
  // out when it reads the box back.
  box->AddString("");
}

// Replaces the manager's folders with those of the list box: the old ones are removed first, then
// the rows are inserted in their order. The sound, equation and LCD lists are refilled when the
// manager reports a change.
void C_IDEResourceWndEx::ApplyDirectoryList() {
  if (!m_state.m_manager) return;
  while (m_state.m_manager->GetDirectoryCount() > 0) m_state.m_manager->RemoveDirectory(0);
  CListBox* box = m_dirEditor.GetListBox();
  int rows = box && box->m_hWnd ? box->GetCount() : 0;
  // Stops one short of the end because the last row is the empty one that RefreshDirectoryList
  // adds.
  for (int i = 0; i + 1 < rows; ++i) {
    CString raw;
    box->GetText(i, raw);
    C_CUString text(static_cast<const char*>(raw));
    text.TrimLeft(" ");
    text.TrimRight(" ");
    if (text.IsEmpty()) continue;
    std::string folder = text.GetString();
    if (folder.back() != '\\') folder += '\\';
    // Blank rows are skipped, so the row number can run ahead of the folder count. With the rows
    // "A", blank, "B", the last has i = 2 while one folder exists, and goes in at 1.
    m_state.m_manager->InsertDirectory(std::min(i, m_state.m_manager->GetDirectoryCount()), folder.c_str());
  }
  if (m_state.m_manager->PollChange()) {
    RefreshSoundList();
    RefreshEquationList();
    RefreshLcdList();
  }
  m_state.m_manager->SetModified(1);
}

// Takes the path of a file and makes its folder known to the manager, unless it is there already.
// "C:\snd\a.wav" gives the folder "C:\snd\".
void C_IDEResourceWndEx::AddResourceDirectory(const char* path) {
  if (!m_state.m_manager || !path) return;
  std::string p = path;
  size_t cut = p.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
  // The folder cut from the path ends in a separator, so a stored folder without one has to get it
  // before the two can be compared.
  auto withSlash = [](std::string s) {
    if (!s.empty() && s.back() != '\\' && s.back() != '/') s += '\\';
    return s;
  };
  for (int i = 0; i < m_state.m_manager->GetDirectoryCount(); ++i) {
    const char* d = m_state.m_manager->GetDirectory(i);
    if (d && strcasecmp(withSlash(d).c_str(), folder.c_str()) == 0) return;
  }
  // The manager can also answer with a further list of folders; one found there is not added a
  // second time.
  C_CUStringList further;
  if (m_state.m_manager->Query(3, nullptr, &further))
    for (int i = 0; i < further.GetCount(); ++i)
      if (strcasecmp(withSlash(further.GetAt(i)).c_str(), folder.c_str()) == 0) return;
  // Position 0 puts the new folder ahead of the existing ones.
  m_state.m_manager->InsertDirectory(0, folder.c_str());
}

void C_IDEResourceWndEx::SyncSoundColumns() {
  if (!m_state.m_manager) return;
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  if (!caps) return;
  // The four values belong to column records 3 to 6: the first two follow externalAllowed, then
  // nscAllowed and velAllowed. A 1 means hidden.
  int want[4] = {caps->externalAllowed ? 0 : 1, caps->externalAllowed ? 0 : 1, caps->nscAllowed ? 0 : 1,
                 caps->velAllowed ? 0 : 1};
  bool changed = false;
  for (int k = 0; k < 4; ++k)
    if (m_state.m_columns[3 + k].hidden != want[k]) {
      m_state.m_columns[3 + k].hidden = want[k];
      changed = true;
    }
  if (!changed || !m_state.m_soundList.m_hWnd) return;
  // Deletes the first column until the control reports that none is left. The texts go with the
  // columns, which is why the list is refilled afterwards.
  while (m_state.m_soundList.DeleteColumn(0)) {
  }
  InsertSoundColumns();
  RefreshSoundList();
}

void C_IDEResourceWndEx::SetColourScheme(void* scheme) {
  if (!scheme) return;
  auto* s = static_cast<svide::I_ColourScheme*>(scheme);
  s->Attach();
  m_state.m_colourScheme = scheme;
  // Entry 0 is the background and entry 1 the text; the grey is passed along as the default.
  COLORREF back = s->GetColor(0, RGB(128, 128, 128)), text = s->GetColor(1, RGB(128, 128, 128));
  for (C_ListCtrlWnd* l :
       {static_cast<C_ListCtrlWnd*>(&m_state.m_equationList), static_cast<C_ListCtrlWnd*>(&m_state.m_soundList)}) {
    s->AdoptListView(l->m_hWnd);
    l->SetColours(back, text);
    l->Invalidate(TRUE);
  }
  m_dirEditor.SetColours(back, text);
  if (m_dirEditor.GetListBox()->m_hWnd) m_dirEditor.GetListBox()->Invalidate(TRUE);
  Invalidate(TRUE);
}

HBRUSH C_IDEResourceWndEx::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The file combo box keeps the dialog's standard colours, as do the other controls while no
  // scheme is set.
  if (!m_state.m_colourScheme || (wnd && wnd->GetDlgCtrlID() == IDC_RESOURCE_FILE_COMBO))
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
  auto* s = static_cast<svide::I_ColourScheme*>(m_state.m_colourScheme);
  COLORREF back = s->GetColor(0, RGB(128, 128, 128)), text = s->GetColor(1, RGB(128, 128, 128));
  dc->SetBkColor(back);
  dc->SetTextColor(text);
  // The brush is used by the system after this method returns, so it cannot be a local object. One
  // is kept per background colour; creating one per message would use up GDI handles.
  for (auto& b : m_brushes)
    if (b.first == back) return b.second;
  m_brushes.emplace_back(back, CreateSolidBrush(back));
  return m_brushes.back().second;
}

BOOL C_IDEResourceWndEx::OnEraseBkgnd(CDC* dc) {
  if (!m_state.m_colourScheme) return CDialog::OnEraseBkgnd(dc);
  RECT clip{};
  dc->GetClipBox(&clip);
  // Fills just the area that needs repainting, and the TRUE returned tells Windows that the
  // background is done.
  dc->FillSolidRect(&clip,
                    static_cast<svide::I_ColourScheme*>(m_state.m_colourScheme)->GetColor(0, RGB(128, 128, 128)));
  return TRUE;
}

// The source depends on the body name: one containing "K720" or "Q720" reads record 6 for that
// family, others read record 7. A missing project, options or record gives 0.
int C_IDEResourceWndEx::GetOutputSetting() {
  if (!m_state.m_project) return 0;
  svide::I_ResProjectOptions* options = m_state.m_project->GetOptions();
  if (!options) return 0;
  const char* body = m_state.m_project->GetBodyName();
  body = body ? body : "";
  const char* family = std::strstr(body, "K720") ? "K720" : std::strstr(body, "Q720") ? "Q720" : nullptr;
  if (family) {
    svide::I_ResOutputRecord* r6 = options->GetRecord6();
    return r6 ? r6->GetOutputSetting(family) : 0;
  }
  svide::I_ResChannelRecord* r7 = options->GetRecord7();
  return r7 ? r7->GetOutputSetting() : 0;
}

int C_IDEResourceWndEx::IsPwmOutput() {
  const char* body = m_state.m_project ? m_state.m_project->GetBodyName() : nullptr;
  if (!body || (!std::strstr(body, "K720") && !std::strstr(body, "Q720"))) return 0;
  return GetOutputSetting() == m_pwmValue ? 1 : 0;
}

// Mode is 1 when record 7 reports output mode 1 or the output setting equals m_pwmValue. The
// answer is whether the mode changed, not the mode itself; IsMarked reads the stored value.
int C_IDEResourceWndEx::UpdatePwmMode() {
  if (!m_state.m_project) return 0;
  svide::I_ResProjectOptions* options = m_state.m_project->GetOptions();
  svide::I_ResChannelRecord* r7 = options ? options->GetRecord7() : nullptr;
  int mode = (r7 && r7->IsOutputMode() == 1) || GetOutputSetting() == m_pwmValue ? 1 : 0;
  int changed = mode != m_pwmMode ? 1 : 0;
  m_pwmMode = mode;
  return changed;
}

// Gives an empty string for a row outside the list or an id that the manager no longer knows.
std::string C_IDEResourceWndEx::GetRowFilePath(int row) {
  I_ResList* list = m_state.ResourceList();
  if (!list || !m_state.m_soundList.m_hWnd || row < 0 || row >= m_state.m_soundList.GetItemCount())
    return std::string();
  I_Resource* r = list->FindById(static_cast<int>(m_state.m_soundList.GetItemData(row)));
  return r ? std::string(r->GetFile()->GetPath()) : std::string();
}

int C_IDEResourceWndEx::GetResourceFormat(int resourceId) {
  I_ResList* list = m_state.ResourceList();
  I_Resource* r = list ? list->FindById(resourceId) : nullptr;
  if (!r) return 0;
  int kind = r->GetKind();
  return kind == kResSpeech || kind == kResMelody || kind == kResLcdImage ? r->GetFile()->GetFormat() : 0;
}

// Starts with the file path and adds the local modification time; speech also gets its sampling
// rate and length. When the row has no resource, the result is what GetRowFilePath gave.
std::string C_IDEResourceWndEx::BuildInfoTip(int row) {
  std::string text = GetRowFilePath(row);
  I_ResList* list = m_state.ResourceList();
  I_Resource* r = list && row >= 0 && row < m_state.m_soundList.GetItemCount()
                      ? list->FindById(static_cast<int>(m_state.m_soundList.GetItemData(row)))
                      : nullptr;
  if (!r) return text;
  time_t t = static_cast<time_t>(r->GetFileTime());
  struct tm local {};
  localtime_r(&t, &local);
  char when[64];
  std::strftime(when, sizeof when, "%Y/%m/%d, %I:%M %p", &local);
  char buf[256];
  std::snprintf(buf, sizeof buf, "\n\nModified:\t%s\n", when);
  text += buf;
  if (r->GetKind() == kResSpeech) {
    std::snprintf(buf, sizeof buf, "Sampling rate:\t%d Hz\nPlay length:\t%0.2f sec\n", r->GetSettings()->GetSampleRate(),
                  static_cast<double>(r->GetSettings()->GetPlayLength()));
    text += buf;
  }
  return text;
}

// Translates a key press in a list to a command id, with 0 for keys that have none there.
// GetKeyState is negative while a key is held down.
int C_IDEResourceWndEx::CommandOfListKey(int listId, UINT key) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (listId == IDC_EQUATION_LIST) {
    // Must come before the plain Insert test, which would otherwise take the key while O is held.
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

void C_IDEResourceWndEx::SelectAllOfActiveList() {
  // While the find dialog or the cell editor is visible, select-all leaves the list selection
  // alone.
  if ((m_find.m_findReplace.m_hWnd && m_find.m_findReplace.IsWindowVisible()) || m_cellEdit.IsCellEditorVisible())
    return;
  CListCtrl* list = m_state.m_activeTab == kTabEquations ? static_cast<CListCtrl*>(&m_state.m_equationList)
                                                         : m_resourceCommands.ActiveResourceList();
  if (!list || !list->m_hWnd) return;
  for (int r = 0; r < list->GetItemCount(); ++r) list->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}
