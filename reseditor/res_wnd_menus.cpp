// The context menus of the three lists (134 sound, 135 equation, 153 LCD) prepared when they open,
// the popup menus of the columns (header clicks and double clicks) and the format popup.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interfaces/svresmgr.h"
#include "platform/shm/clipboard.h"
#include "platform/ui/menu.h"
#include "reseditor/res_wnd.h"

namespace {

// These ids select the window's menu in OnContextMenu and also key the templates handed to
// register_menu, so both uses have to stay in step.
constexpr UINT kMenuSounds = 134;
constexpr UINT kMenuEquations = 135;
constexpr UINT kMenuLcd = 153;

// Positions in the sound menu's "Action" popup.
constexpr int kPosChangeFormat = 9;
// Positions count from zero and include separators and nested popups: Change Format is the tenth
// entry, hence 9, and this one follows at 14 after three more entries and a separator. Adding or
// removing a template entry above one of these popups means adjusting the constants.
constexpr int kPosNsc = 14;
constexpr int kPosVolumeBoost = 16;
constexpr int kPosSpc = 18;

// The template's noise-shaping and power-saving levels; only the lower ones are offered.
constexpr int kNscLevels = 11;
constexpr int kSpcLevels = 6;
// PrepareSoundMenu's check tests and the loop in BuildLevelMenu write this limit as a literal 3,
// so a change here has to be repeated there.
constexpr int kLevelsOffered = 3;

// Builds count entries with consecutive ids starting at first, so Level 1 gets first itself and
// Level 4 gets first + 3. The count must not exceed the 11 names in the table, because the loop
// indexes it unchecked.
std::vector<ui::MenuItemDef> Levels(UINT first, int count) {
  std::vector<ui::MenuItemDef> out;
  static const char* const names[] = {"Level 1", "Level 2", "Level 3", "Level 4",  "Level 5", "Level 6",
                                      "Level 7", "Level 8", "Level 9", "Level 10", "Level 11"};
  for (int i = 0; i < count; ++i) out.push_back({first + static_cast<UINT>(i), names[i]});
  return out;
}

// The template is a function-local static: it is built on the first call and lives until the
// program ends, so the address passed on by RegisterResEditorMenus stays valid. PrepareSoundMenu
// reaches several popups by position, so the order of entries matters as well as their ids.
const ui::MenuTemplate& SoundMenu() {
  static const ui::MenuTemplate t{
      kMenuSounds,
      {{0, "Action", 0,
        {{kCmdAddFiles, "Add Resource ...\t(Insert)"},
         {kCmdRemoveResources, "Remove\t(Del)"},
         {0, ""},
         {kCmdMoveResourceUp, "Move Up\t(Ctrl+Up)"},
         {kCmdMoveResourceDown, "Move Down\t(Ctrl+Down)"},
         {0, ""},
         {kCmdPreview, "Preview"},
         {kCmdEditFile, "Edit ..."},
         {0, ""},
         {0, "Change Format", 0, {{kCmdChangeFormatFirst, "(none)"}}},
         {0, "Change Location", 0, {{kCmdInternal, "Internal"}, {kCmdExternal, "External"}}},
         {0, "Change State", 0, {{kCmdEnable, "Enable"}, {kCmdDisable, "Disable"}}},
         {kCmdModify, "Modify\t(Double Click)"},
         {0, ""},
         {0, "Noise Shaping Compensation ", 0,
          [] {
            // Off has an id of its own here, outside the level range, so level n has the id
            // kCmdNscLevelFirst + n - 1. The lambda is called on the spot because the list is put
            // together by a loop.
            std::vector<ui::MenuItemDef> v{{kCmdNscOff, "Off"}};
            for (auto& l : Levels(kCmdNscLevelFirst, kNscLevels)) v.push_back(l);
            return v;
          }()},
         {0, ""},
         {0, "Volume Boost(db)", 0, {{kCmdBoostLevelFirst, "0 db"}}},
         {0, ""},
         {0, "Save Power Consumption", 0,
          [] {
            // Unlike the list above, Off is the first id of the range, so level n is simply
            // kCmdSpcLevelFirst + n and Off counts as level 0.
            std::vector<ui::MenuItemDef> v{{kCmdSpcLevelFirst, "Off"}};
            for (auto& l : Levels(kCmdSpcLevelFirst + 1, kSpcLevels)) v.push_back(l);
            return v;
          }()},
         {0, ""},
         {kCmdImport, "Import ..."},
         {0, "Export", 0,
          {{kCmdExportQres, "Export as *.qres only"},
           {kCmdExportQresWithResources, "Export as *.qres (with resources)"},
           {kCmdExportUid, "Export as *.uid"},
           {kCmdExportSpreadsheet, "Export as *.xls"}}},
         {kCmdResInfoReport, "Resource Information ..."},
         {0, ""},
         {kCmdNameFindReplace, "Name Find && Replace..."},
         {kCmdSelectAll, "Select All\t(Ctrl+A)"}}}}};
  return t;
}

const ui::MenuTemplate& EquationMenu() {
  static const ui::MenuTemplate t{
      kMenuEquations,
      {{0, "Action", 0,
        {{kCmdAddEquations, "Add Equations ...\t(Insert)"},
         {kCmdAddAsOneEquation, "Add as One Equation ...\t(O+Insert)"},
         {0, ""},
         {kCmdModifyEquation, "Modify\t(Enter)"},
         {kCmdRename, "Rename"},
         {kCmdAutoRename, "Auto Rename"},
         {0, ""},
         {kCmdCut, "Cut\t(Ctrl+X)"},
         {kCmdCopy, "Copy\t(Ctrl+C)"},
         {kCmdPaste, "Paste\t(Ctrl+V)"},
         {kCmdRemoveEquations, "Remove\t(Del)"},
         {0, ""},
         {kCmdMoveUp, "Move Up\t(Ctrl+Up)"},
         {kCmdMoveDown, "Move Down\t(Ctrl+Down)"},
         {0, ""},
         {kCmdInternal, "Internal"},
         {kCmdExternal, "External"},
         {0, ""},
         {kCmdEnable, "Enable"},
         {kCmdDisable, "Disable"},
         {0, ""},
         {kCmdPreview, "Preview"},
         {kCmdSelectAll, "Select All\t(Ctrl+A)"},
         {0, ""},
         {kCmdResInfoReport, "Resource Information ..."}}}}};
  return t;
}

const ui::MenuTemplate& LcdMenu() {
  static const ui::MenuTemplate t{kMenuLcd,
                                  {{0, "Action", 0,
                                    {{kCmdAddFiles, "Add Image/Frame ...\t(Insert)"},
                                     {kCmdRemoveResources, "Remove\t(Del)"},
                                     {kCmdModify, "Modify\t(Double Click)"},
                                     {0, ""},
                                     {kCmdMoveResourceUp, "Move Up\t(Ctrl+Up)"},
                                     {kCmdMoveResourceDown, "Move Down\t(Ctrl+Down)"},
                                     {0, ""},
                                     {kCmdInternal, "Internal"},
                                     {kCmdExternal, "External"},
                                     {0, ""},
                                     {kCmdEnable, "Enable"},
                                     {kCmdDisable, "Disable"},
                                     {0, ""},
                                     {kCmdPreview, "Preview ..."},
                                     {kCmdEditFile, "Edit ..."},
                                     {0, ""},
                                     {kCmdNameFindReplace, "Name Find && Replace..."},
                                     {kCmdSelectAll, "Select All\t(Ctrl+A)"}}}}};
  return t;
}

// Entries are addressed by command id, not position. The sound menu relies on this reaching into
// nested popups: kCmdExternal sits under Change Location but is greyed through the outer menu.
void Enable(HMENU m, UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }
void Check(HMENU m, UINT id, bool on) { CheckMenuItem(m, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }
// Deleting position 0 repeatedly avoids index shifts, since the remaining entries move up after
// each deletion.
void Empty(HMENU m) {
  while (GetMenuItemCount(m) > 0) DeleteMenu(m, 0, MF_BYPOSITION);
}
void Add(HMENU m, UINT id, const char* text, bool enabled = true, bool checked = false) {
  AppendMenu(m, MF_STRING | (enabled ? 0 : MF_GRAYED) | (checked ? MF_CHECKED : 0), id, text);
}
void Separator(HMENU m) { AppendMenu(m, MF_SEPARATOR, 0, nullptr); }

// Checks of a location pair and an enable pair over the selection (every one, also none).
void CheckPair(HMENU m, UINT first, UINT second, int count, int firstCount) {
  // With nothing selected both counts are 0 and the first entry gets the check, because this test
  // comes first. For three selected items, a firstCount of 3 checks the first entry, 0 the second,
  // and 1 or 2 neither.
  if (firstCount == count) Check(m, first, true);
  else if (firstCount == 0) Check(m, second, true);
}

}  // namespace

// Has to run before a context menu is opened, since OnContextMenu loads these templates by id.
// Only addresses are passed, which the static templates allow.
void RegisterResEditorMenus(HMODULE module) {
  ui::register_menu(module, &SoundMenu());
  ui::register_menu(module, &EquationMenu());
  ui::register_menu(module, &LcdMenu());
}

// Returns the format a file already has by its extension, or 0 when there is no resource list, no
// resource, no extension or no known format. Callers read 0 as "not fixed to a format". The
// extension is passed on with its dot.
int C_ResWndMenus::NativeFormat(I_Resource* r) {
  I_ResList* resources = m_state.ResourceList();
  if (!resources || !r) return 0;
  const char* path = r->GetFile()->GetPath();
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  int format = dot ? resources->GetFormatOfExtension(dot) : 0;
  // Wave and source files are converted; any other known format is already the chip's own.
  return format == 1 || format == 2 || format == 38 ? 0 : format;
}

// Appends one entry per speech or melody choice to the given menu, without clearing it first.
// Speech and melody sounds are judged separately, so in a mixed selection each group enables and
// checks its own entries.
void C_ResWndMenus::BuildFormatMenu(HMENU menu) {
  std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(&m_state.m_soundList);
  std::vector<I_Resource*> speech, melody;
  for (I_Resource* r : selected) {
    if (r->GetKind() == kResSpeech) speech.push_back(r);
    else if (r->GetKind() == kResMelody) melody.push_back(r);
  }
  // Gives the native format shared by the whole group. The result 0 covers an empty group,
  // convertible files and differing formats alike, and places no restriction on the choices below.
  auto commonNative = [&](const std::vector<I_Resource*>& rs) {
    if (rs.empty()) return 0;
    int first = NativeFormat(rs.front());
    for (I_Resource* r : rs)
      if (NativeFormat(r) != first) return 0;
    return first;
  };
  // An empty group yields false, so no entry is checked merely because there was nothing to
  // compare.
  auto all = [](const std::vector<I_Resource*>& rs, int format) {
    if (rs.empty()) return false;
    for (I_Resource* r : rs)
      if (r->GetFile()->GetFormat() != format) return false;
    return true;
  };
  int nativeSpeech = commonNative(speech), nativeMelody = commonNative(melody);
  bool wio = false;
  for (I_Resource* r : speech) {
    std::string p = r->GetFile()->GetPath();
    // One speech file with this extension is enough, in upper or lower case. The length test comes
    // first so that the pointer to the last four characters cannot start before the string.
    wio = wio || (p.size() >= 4 && strcasecmp(p.c_str() + p.size() - 4, ".wio") == 0);
  }
  tagResMgrCapabilities* caps = m_state.m_manager ? m_state.m_manager->GetCapabilities() : nullptr;
  int lastKind = 0;
  // At most 16 choices are looked at. The limit applies to the index in the list, so choices of
  // other kinds that are skipped use up places too.
  for (size_t n = 0; n < m_state.m_formatChoices.size() && n < 16; ++n) {
    const S_FormatChoice& c = m_state.m_formatChoices[n];
    if (c.kind != kResSpeech && c.kind != kResMelody) continue;
    // A separator is placed where the kind changes from one shown choice to the next. Starting
    // lastKind at 0 keeps one from appearing at the top.
    if (lastKind && lastKind != c.kind) Separator(menu);
    lastKind = c.kind;
    std::string text = c.name + (c.kind == kResSpeech ? " \tSpeech" : " \tMelody");
    bool enabled, checked;
    if (c.kind == kResSpeech) {
      // If the common native format is 0, every speech choice stays open; if it is, say, 45, only
      // the choice with format 45 does.
      enabled = !speech.empty() && (!nativeSpeech || nativeSpeech == c.format);
      // This format needs more than the general rule: a .wio file among the selected speech sounds
      // and the manager's permission. Missing capabilities count as no permission.
      if (c.format == 45) enabled = enabled && wio && caps && caps->format45Allowed;
      checked = all(speech, c.format);
    } else {
      enabled = !melody.empty() && (!nativeMelody || nativeMelody == c.format);
      // For melodies the first selected one is enough to set the check, whereas speech sounds must
      // all agree.
      checked = all(melody, c.format) || (!melody.empty() && melody.front()->GetFile()->GetFormat() == c.format);
    }
    // The id carries the index in m_formatChoices, not the row in the menu, so skipped choices and
    // separators do not shift it: choice 3 always gets kCmdChangeFormatFirst + 3. A greyed entry
    // is never shown checked.
    Add(menu, static_cast<UINT>(kCmdChangeFormatFirst + static_cast<int>(n)), text.c_str(), enabled, enabled && checked);
  }
}

// Takes screen coordinates. No return-command flag is set, so the chosen entry reaches m_wnd as a
// WM_COMMAND message. The menu is not destroyed here; that is left to the caller.
void C_ResWndMenus::TrackMenu(HMENU menu, POINT screen) {
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, m_wnd.m_hWnd, nullptr);
}

// Takes ownership of the menu and destroys it once tracking has ended, so callers can pass a
// freshly built popup directly and must not use it afterwards. A null menu is ignored.
void C_ResWndMenus::ShowPopup(HMENU menu, POINT screen) {
  if (!menu) return;
  TrackMenu(menu, screen);
  DestroyMenu(menu);
}

// Picks the template by the window that was clicked, loads a new copy, adjusts it to the selection
// and shows it. Working on a new copy each time lets the Prepare methods delete entries without
// affecting the next opening. Without a manager the dialog's default handling runs instead, so the
// Prepare methods can use m_manager unchecked.
void C_ResWndMenus::OnContextMenu(CWnd* wnd, CPoint pos) {
  if (!m_state.m_manager) {
    m_wnd.CDialog::OnContextMenu(wnd, pos);
    return;
  }
  HWND h = wnd ? wnd->m_hWnd : nullptr;
  // The test for a non-null handle keeps a missing window from matching a list that has no window
  // yet, whose handle would be null as well.
  UINT id = h && h == m_state.m_equationList.m_hWnd ? kMenuEquations
            : h && h == m_state.m_soundList.m_hWnd  ? kMenuSounds
            : h && h == m_state.m_lcdList.m_hWnd    ? kMenuLcd
                                                    : 0;
  if (!id) return;
  HMENU bar = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  HMENU action = bar ? GetSubMenu(bar, 0) : nullptr;
  if (!action) return;
  if (id == kMenuEquations) PrepareEquationMenu(action);
  else if (id == kMenuSounds) PrepareSoundMenu(action);
  else PrepareLcdMenu(action);
  TrackMenu(action, POINT{pos.x, pos.y});
  // The popup belongs to the loaded menu and is destroyed along with it, which is why TrackMenu is
  // called above and not ShowPopup.
  DestroyMenu(bar);
}

// A null list stands for the equations; otherwise the argument must be one of the C_ListCtrlWnd
// resource lists, as the cast below is unchecked. Callers compare the partial counts with count to
// tell "all", "none" and "mixed" apart.
C_ResWndMenus::SelectionCounts C_ResWndMenus::CountSelection(CListCtrl* resources) {
  SelectionCounts n;
  if (!resources) {
    I_EquList* model = m_state.EquationListModel();
    // Equations are selected by id and looked up in the model. Ids it does not find are left out
    // of count, which can therefore be smaller than the number of selected rows.
    for (int id : m_wnd.EquationCommands().SelectedEquationIds())
      if (I_Equation* e = model ? model->FindById(id) : nullptr) {
        ++n.count;
        n.internal += e->IsExternal() ? 0 : 1;
        n.enabled += e->IsEnabled() ? 1 : 0;
      }
    return n;
  }
  for (I_Resource* r : m_wnd.ResourceCommands().SelectedResources(static_cast<C_ListCtrlWnd*>(resources))) {
    ++n.count;
    n.internal += r->GetLocation() == kResLocationInternal ? 1 : 0;
    n.enabled += r->IsEnabled() ? 1 : 0;
  }
  return n;
}

// Cut and Copy follow the number of selected rows, while Paste follows what the clipboard holds at
// the moment the menu opens.
void C_ResWndMenus::PrepareEquationMenu(HMENU m) {
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  const SelectionCounts n = CountSelection(nullptr);
  if (!caps || !caps->externalAllowed) Enable(m, kCmdExternal, false);
  CheckPair(m, kCmdInternal, kCmdExternal, n.count, n.internal);
  CheckPair(m, kCmdEnable, kCmdDisable, n.count, n.enabled);
  Enable(m, kCmdPaste, IsClipboardFormatAvailable(m_wnd.EquationCommands().m_clipboardFormat) != 0);
  Enable(m, kCmdCopy, m_state.m_equationList.GetSelectedCount() > 0);
  Enable(m, kCmdCut, m_state.m_equationList.GetSelectedCount() > 0);
  Enable(m, kCmdPreview, m_wnd.Previewer().m_preview != nullptr);
}

// Fills and trims the nested popups first, while they are still at their template positions, and
// only then deletes the unsupported ones. The last steps grey entries again, so they override what
// was enabled earlier.
void C_ResWndMenus::PrepareSoundMenu(HMENU m) {
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  bool nsc = caps && caps->nscAllowed, spc = caps && caps->velAllowed;
  std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(&m_state.m_soundList);
  const SelectionCounts n = CountSelection(&m_state.m_soundList);
  CheckPair(m, kCmdInternal, kCmdExternal, n.count, n.internal);
  CheckPair(m, kCmdEnable, kCmdDisable, n.count, n.enabled);
  if (HMENU formats = GetSubMenu(m, kPosChangeFormat)) {
    // The template's "(none)" entry only serves to make this a popup; it is replaced on each
    // opening by the choices that fit the selection.
    Empty(formats);
    BuildFormatMenu(formats);
  }
  if (!caps || !caps->externalAllowed) Enable(m, kCmdExternal, false);
  Enable(m, kCmdPreview, m_state.m_soundList.GetSelectedCount() == 1);
  // Speech values: the last selected speech sound read wins.
  bool anySpeech = false, allEncoded = true, anyNscOn = false;
  // These start values also apply when no speech sound is selected: allEncoded stays true, which
  // greys both level popups, and a boost of 0 checks the 0 db entry if there is one.
  int nscLevel = 0, spcLevel = 0;
  float boost = 0.0f;
  for (I_Resource* r : selected) {
    if (r->GetKind() != kResSpeech) continue;
    anySpeech = true;
    allEncoded = allEncoded && NativeFormat(r) != 0;
    I_ResSettings* s = r->GetSettings();
    // The level is taken only from sounds with the setting on, so a later sound that has it off
    // does not replace it. The two values after this block are overwritten by each speech sound.
    if (s->IsNscOn()) {
      anyNscOn = true;
      nscLevel = s->GetLevel(kResLevelNsc);
    }
    spcLevel = s->GetLevel(kResLevelSpc);
    boost = s->GetVolumeBoost();
  }
  if (HMENU levels = GetSubMenu(m, kPosNsc)) {
    // Removes levels 4 to 11 by id, that is kCmdNscLevelFirst + 3 up to + 10. Going by id means
    // the shrinking popup does not disturb the loop.
    for (int level = kLevelsOffered + 1; level <= kNscLevels; ++level)
      DeleteMenu(levels, static_cast<UINT>(kCmdNscLevelFirst + level - 1), MF_BYCOMMAND);
    // One selected speech sound without a native format is enough to open the levels; if all of
    // them are already encoded, the entries stay grey.
    bool on = anySpeech && nsc && !allEncoded;
    Enable(levels, kCmdNscOff, on);
    for (int level = 1; level <= kLevelsOffered; ++level)
      Enable(levels, static_cast<UINT>(kCmdNscLevelFirst + level - 1), on);
    // Off is checked only if no selected speech sound has the setting on. A stored level above 3
    // has no entry left, so nothing is checked then.
    if (!anyNscOn) Check(levels, kCmdNscOff, true);
    else if (nscLevel >= 1 && nscLevel <= 3) Check(levels, static_cast<UINT>(kCmdNscLevelFirst + nscLevel - 1), true);
  }
  if (HMENU levels = GetSubMenu(m, kPosVolumeBoost)) {
    Empty(levels);
    // Up to ten boost levels are offered, and the id carries the index. The label is rounded to
    // whole decibels, but the check compares the exact value, so a boost that is not in the list
    // leaves all entries unchecked.
    for (size_t i = 0; i < m_wnd.ResourceCommands().m_boostLevels.size() && i < 10; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%.f db", static_cast<double>(m_wnd.ResourceCommands().m_boostLevels[i]));
      Add(levels, static_cast<UINT>(kCmdBoostLevelFirst + static_cast<int>(i)), text, true,
          m_wnd.ResourceCommands().m_boostLevels[i] == boost);
    }
  }
  if (HMENU levels = GetSubMenu(m, kPosSpc)) {
    // Level 0 is Off here, so the ids run without the minus one used above: levels 4 to 6 are
    // kCmdSpcLevelFirst + 4 to + 6.
    for (int level = kLevelsOffered + 1; level <= kSpcLevels; ++level)
      DeleteMenu(levels, static_cast<UINT>(kCmdSpcLevelFirst + level), MF_BYCOMMAND);
    bool on = spc && !allEncoded;
    for (int level = 0; level <= kLevelsOffered; ++level)
      Enable(levels, static_cast<UINT>(kCmdSpcLevelFirst + level), on);
    if (spcLevel >= 0 && spcLevel <= 3) Check(levels, static_cast<UINT>(kCmdSpcLevelFirst + spcLevel), true);
  }
  // The higher positions go first so that the lower ones keep their places.
  if (!spc) {
    // Each popup goes together with the separator before it, here 18 and then 17. Had 14 and 13
    // been deleted first, this popup would have moved to 16 and position 18 would hit a different
    // entry.
    DeleteMenu(m, kPosSpc, MF_BYPOSITION);
    DeleteMenu(m, kPosSpc - 1, MF_BYPOSITION);
  }
  if (!nsc) {
    DeleteMenu(m, kPosNsc, MF_BYPOSITION);
    DeleteMenu(m, kPosNsc - 1, MF_BYPOSITION);
  }
  if (!m_wnd.Previewer().m_preview) Enable(m, kCmdPreview, false);
  // Runs last so that an empty selection greys these entries whatever the steps above decided.
  if (selected.empty())
    for (UINT id : {32772u, 32822u, 32825u, 32773u, 32774u, 32795u, 32796u, 32823u, 32824u, 32850u}) Enable(m, id, false);
}

// Preview and Edit need at least one selected resource of format 130; the others in the selection
// do not matter. An empty selection has none, so both are greyed then too.
void C_ResWndMenus::PrepareLcdMenu(HMENU m) {
  std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(&m_state.m_lcdList);
  bool bitmap = false;
  for (I_Resource* r : selected) bitmap = bitmap || r->GetFile()->GetFormat() == 130;
  const SelectionCounts n = CountSelection(&m_state.m_lcdList);
  CheckPair(m, kCmdInternal, kCmdExternal, n.count, n.internal);
  CheckPair(m, kCmdEnable, kCmdDisable, n.count, n.enabled);
  if (selected.empty())
    for (UINT id : {32772u, 32822u, 32773u, 32774u, 32795u, 32796u, 32823u, 32824u, 32850u}) Enable(m, id, false);
  if (!bitmap) {
    Enable(m, kCmdPreview, false);
    Enable(m, kCmdEditFile, false);
  }
}

// ---- column menus ----------------------------------------------------------------------------------

POINT C_ResWndMenus::HeaderMenuPoint(CListCtrl& list, int column) {
  CRect r;
  int top = list.GetTopIndex();
  POINT p{0, 0};
  // For column 0 the list control reports the bounds of the whole row, so column 1 supplies the
  // top edge and the left edge is set to 0.
  if (list.GetItemCount() > 0 && list.GetSubItemRect(top < 0 ? 0 : top, column == 0 ? 1 : column, LVIR_BOUNDS, r)) {
    p = POINT{column == 0 ? 0 : r.left, r.top};
  } else {
    int x = 0;
    // Without a row to measure, the left edge is the sum of the widths before the column: with
    // widths 40 and 120, column 2 starts at 160.
    for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
    p = POINT{x, 0};
  }
  list.ClientToScreen(&p);
  return p;
}

// Like HeaderMenuPoint, but uses the bottom of the cell so that the popup does not cover it. If
// the cell cannot be measured, the list's top left corner is used.
POINT C_ResWndMenus::CellMenuPoint(CListCtrl& list, int row, int column) {
  CRect r;
  POINT p{0, 0};
  if (list.GetSubItemRect(row, column, LVIR_BOUNDS, r)) p = POINT{column == 0 ? 0 : r.left, r.bottom};
  list.ClientToScreen(&p);
  return p;
}

// viewBase is the index of the list's "show internal" flag in m_viewFlags, with the "show
// external" flag right after it. Callers here pass 0 for sounds, 2 for equations and 4 for the LCD
// list. The caller owns the returned menu.
HMENU C_ResWndMenus::BuildLocationMenu(CListCtrl& list, int viewBase, bool equations, bool withModify) {
  HMENU m = CreatePopupMenu();
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  const SelectionCounts n = CountSelection(equations ? nullptr : &list);
  const int count = n.count, internal = n.internal;
  bool any = list.GetSelectedCount() > 0;
  bool lcd = &list == &m_state.m_lcdList;
  Add(m, kCmdInternal, lcd ? "Internal\t(Double Click)" : "Internal", any, any && count > 0 && internal == count);
  Add(m, kCmdExternal, lcd ? "External\t(Double Click)" : "External", any && caps && caps->externalAllowed,
      any && !(count > 0 && internal == count) && internal == 0);
  Separator(m);
  // The two Show entries reflect the view flags, not the selection, so they stay enabled even when
  // no row is selected.
  Add(m, kCmdShowInternal, "Show Internal", true, m_state.m_viewFlags[viewBase] != 0);
  Add(m, kCmdShowExternal, "Show External", true, m_state.m_viewFlags[viewBase + 1] != 0);
  if (withModify) {
    Separator(m);
    Add(m, kCmdModifyEquation, "Modify Equation", m_state.m_equationList.GetSelectedCount() == 1);
  }
  return m;
}

// Unlike CheckPair, this checks neither entry when nothing is selected. A mixed selection also
// leaves both unchecked.
HMENU C_ResWndMenus::BuildEnableMenu(CListCtrl& list, bool equations) {
  HMENU m = CreatePopupMenu();
  const SelectionCounts n = CountSelection(equations ? nullptr : &list);
  const int count = n.count, enabled = n.enabled;
  bool any = list.GetSelectedCount() > 0;
  bool lcd = !equations;
  Add(m, kCmdEnable, lcd ? "Enable\t(Double Click)" : "Enable", any, any && enabled == count);
  Add(m, kCmdDisable, lcd ? "Disable\t(Double Click)" : "Disable", any, any && enabled != count && enabled == 0);
  if (equations) {
    Separator(m);
    Add(m, kCmdModifyEquation, "Modify Equation", m_state.m_equationList.GetSelectedCount() == 1);
  }
  return m;
}

HMENU C_ResWndMenus::BuildEditMenu(CListCtrl& list) {
  HMENU m = CreatePopupMenu();
  bool one = list.GetSelectedCount() == 1;
  bool lcd = &list == &m_state.m_lcdList;
  Add(m, kCmdAddFiles, lcd ? "Add Image/Frame ...\t(Insert)" : "Add Resource ...\t(Insert)");
  Add(m, kCmdModify, "Modify\t(Double Click)", one);
  Add(m, kCmdRemoveResources, "Remove\t(Del)", one);
  Separator(m);
  Add(m, kCmdNameFindReplace, "Name Find && Replace...");
  return m;
}

// Builds the popup for either level column of the sound list. Only speech sounds influence the
// checks, and the entries are enabled if the manager supports the setting and at least one
// selected speech sound has unlocked levels.
HMENU C_ResWndMenus::BuildLevelMenu(bool nscMenu) {
  HMENU m = CreatePopupMenu();
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  bool supported = caps && (nscMenu ? caps->nscAllowed : caps->velAllowed);
  bool any = m_state.m_soundList.GetSelectedCount() > 0;
  bool anyOn = false, unlocked = false;
  int common = -1;  // over the selected speech rows, an off one counting as level 0; -2 different
  for (I_Resource* r : m_wnd.ResourceCommands().SelectedResources(&m_state.m_soundList)) {
    if (r->GetKind() != kResSpeech) continue;
    I_ResSettings* s = r->GetSettings();
    int level = s->GetLevel(nscMenu ? kResLevelNsc : kResLevelSpc);
    bool on = nscMenu ? s->IsNscOn() != 0 : level != 0;
    // A sound that is switched off may still hold a stored level; treating it as 0 keeps that
    // level from being checked.
    if (!on) level = 0;
    int locked = 0;
    // The call's return value decides, not the value written to locked: 0 counts as unlocked.
    if (r->GetFile()->QueryLevelsLocked(&locked) == 0) unlocked = true;
    anyOn = anyOn || on;
    // Levels 2 and 2 give 2, while 2 and 3 give -2. No level equals -2, so once reached it stays
    // and no level entry is checked.
    common = common == -1 ? level : common == level ? common : -2;
  }
  bool enabled = any && supported && unlocked;
  UINT offId = nscMenu ? kCmdNscOff : kCmdSpcLevelFirst;
  UINT firstId = nscMenu ? kCmdNscLevelFirst : kCmdSpcLevelFirst + 1;
  bool offChecked = any && !anyOn;
  Add(m, offId, nscMenu ? "Noise Shaping Compensation Off" : "Save Power Consumption Off", enabled, offChecked);
  for (int level = 1; level <= 3; ++level) {
    char text[16];
    std::snprintf(text, sizeof text, "Level %d", level);
    Add(m, firstId + static_cast<UINT>(level - 1), text, enabled, any && !offChecked && common == level);
  }
  return m;
}

HMENU C_ResWndMenus::BuildReservedSizeMenu() {
  HMENU m = CreatePopupMenu();
  tagResMgrCapabilities* caps = m_state.m_manager->GetCapabilities();
  Add(m, kCmdModifyReservedSize, "Modify Reserved Size",
      m_state.m_soundList.GetSelectedCount() == 1 && caps && caps->externalAllowed);
  return m;
}

// Fills a new menu with the same entries as the context menu's Change Format popup, so both follow
// the same rules.
HMENU C_ResWndMenus::BuildFormatPopup() {
  HMENU m = CreatePopupMenu();
  BuildFormatMenu(m);
  return m;
}

HMENU C_ResWndMenus::BuildEquationNameMenu() {
  HMENU m = CreatePopupMenu();
  bool one = m_state.m_equationList.GetSelectedCount() == 1;
  Add(m, kCmdRename, "Rename", one);
  Add(m, kCmdAutoRename, "Auto Rename");
  Separator(m);
  Add(m, kCmdModifyEquation, "Modify Equation", one);
  return m;
}

HMENU C_ResWndMenus::BuildEquationEditMenu() {
  HMENU m = CreatePopupMenu();
  bool any = m_state.m_equationList.GetSelectedCount() > 0, one = m_state.m_equationList.GetSelectedCount() == 1;
  Add(m, kCmdAddEquations, "Add Equations ...\t(Insert)");
  Add(m, kCmdAddAsOneEquation, "Add as One Equation ...\t(O+Insert)");
  Separator(m);
  Add(m, kCmdModifyEquation, "Modify\t(Double Click)", one);
  Separator(m);
  Add(m, kCmdCut, "Cut\t(Ctrl+X)", any);
  Add(m, kCmdCopy, "Copy\t(Ctrl+C)", any);
  Add(m, kCmdPaste, "Paste\t(Ctrl+V)", IsClipboardFormatAvailable(m_wnd.EquationCommands().m_clipboardFormat) != 0);
  Separator(m);
  Add(m, kCmdRemoveEquations, "Remove\t(Del)", one);
  return m;
}

// Serves the equation and LCD lists, whose column numbers are fixed. The sound list can hide
// columns and goes through OnSoundHeaderClick instead. The result is 0 in every case.
int C_ResWndMenus::ShowColumnMenu(CListCtrl& list, int column) {
  if (!m_state.m_manager) return 0;
  POINT at = HeaderMenuPoint(list, column);
  if (&list == &m_state.m_equationList) {
    switch (column) {
      case 0: ShowPopup(BuildEnableMenu(list, true), at); break;
      case 1: ShowPopup(BuildEquationNameMenu(), at); break;
      case 2: ShowPopup(BuildLocationMenu(list, 2, true, true), at); break;
      case 3: ShowPopup(BuildEquationEditMenu(), at); break;
      default: break;
    }
  } else if (&list == &m_state.m_lcdList) {
    switch (column) {
      case 0: ShowPopup(BuildEnableMenu(list, false), at); break;
      case 1: ShowPopup(BuildEditMenu(list), at); break;
      case 2: ShowPopup(BuildLocationMenu(list, 4, false, false), at); break;
      case 3: {
        CWinApp* app = AfxGetApp();
        // This column has no popup; a click toggles a stored setting, 0 becoming 1 and any other
        // value 0. The query is given the value from before the toggle, and the list is refreshed
        // only after that.
        int previous = app ? app->GetProfileInt("LCDList", "ColType", 0) : 0;
        if (app) app->WriteProfileInt("LCDList", "ColType", previous ? 0 : 1);
        int32_t record[6] = {1, 1, 0, 5, 0, previous};
        m_state.m_manager->Query(5, record, nullptr);
        m_wnd.RefreshLcdList();
        break;
      }
      default: break;
    }
  }
  return 0;
}

// Translates a column as displayed into its fixed record number, since hiding columns shifts the
// displayed ones. If record 5 is shown at index 4, passing 4 returns 5. An index without a visible
// record gives -1, which callers handle in their default branch.
int C_ResWndMenus::SoundColumnRecord(int subItem) const {
  for (int i = 0; i < C_IDEResourceWndEx::kColumnCount; ++i)
    if (!m_state.m_columns[i].hidden && m_state.m_columns[i].index == subItem) return i;
  return -1;
}

// The displayed column places the popup, while the record number decides which one opens; mixing
// them up would go wrong as soon as a column is hidden.
void C_ResWndMenus::OnSoundHeaderClick(int column) {
  if (!m_state.m_manager) return;
  POINT at = HeaderMenuPoint(m_state.m_soundList, column);
  switch (SoundColumnRecord(column)) {
    case 0:
    case 1: ShowPopup(BuildEditMenu(m_state.m_soundList), at); break;
    case 2: ShowPopup(BuildFormatPopup(), at); break;
    case 3: ShowPopup(BuildLocationMenu(m_state.m_soundList, 0, false, false), at); break;
    case 4: ShowPopup(BuildReservedSizeMenu(), at); break;
    case 5: ShowPopup(BuildLevelMenu(true), at); break;
    case 6: ShowPopup(BuildLevelMenu(false), at); break;
    case 7: {
      CWinApp* app = AfxGetApp();
      // Same toggle as in the LCD list, kept under its own profile section so that the two lists
      // switch independently.
      int previous = app ? app->GetProfileInt("ResList", "ColType", 0) : 0;
      if (app) app->WriteProfileInt("ResList", "ColType", previous ? 0 : 1);
      int32_t record[6] = {1, 0, 0, 0, 0, previous};
      m_state.m_manager->Query(5, record, nullptr);
      m_wnd.RefreshSoundList();
      break;
    }
    default: break;
  }
}

// LCD double clicks are passed on before the manager and row are tested, so OnLcdDoubleClick also
// receives negative rows. For the other lists a click outside the rows does nothing.
void C_ResWndMenus::OnListDoubleClick(int listId, int row, int column) {
  if (listId == IDC_LCD_LIST) {
    m_wnd.ResourceCommands().OnLcdDoubleClick(row, column);
    return;
  }
  if (!m_state.m_manager || row < 0) return;
  if (listId == IDC_EQUATION_LIST) {
    POINT at = CellMenuPoint(m_state.m_equationList, row, column);
    switch (column) {
      case 0: ShowPopup(BuildEnableMenu(m_state.m_equationList, true), at); break;
      // Sending the command runs the same handling as choosing the menu entry, and it has finished
      // by the time SendMessage returns.
      case 1: m_wnd.SendMessage(WM_COMMAND, kCmdRename, 0); break;
      case 2: ShowPopup(BuildLocationMenu(m_state.m_equationList, 2, true, true), at); break;
      default: m_wnd.SendMessage(WM_COMMAND, kCmdModifyEquation, 0); break;
    }
    return;
  }
  if (listId != IDC_SOUND_LIST) return;
  POINT at = CellMenuPoint(m_state.m_soundList, row, column);
  switch (SoundColumnRecord(column)) {
    case 2: ShowPopup(BuildFormatPopup(), at); break;
    case 3: ShowPopup(BuildLocationMenu(m_state.m_soundList, 0, false, false), at); break;
    case 4: m_wnd.SendMessage(WM_COMMAND, kCmdModifyReservedSize, 0); break;
    case 5: ShowPopup(BuildLevelMenu(true), at); break;
    case 6: ShowPopup(BuildLevelMenu(false), at); break;
    case 9: m_wnd.CellEdit().EditVolumeBoost(); break;
    case 10: m_wnd.CellEdit().EditResampleRate(); break;
    // Columns without a popup or cell editor of their own, including an unknown one reported as
    // -1, open the general Modify command.
    default: m_wnd.SendMessage(WM_COMMAND, kCmdModify, 0); break;
  }
}
