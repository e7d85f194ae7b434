// C_SvOptionMgr: the interface to the shell, notifications, the adjustment report and the
// IR options' view of the manager.
#include "project/sv_option_mgr.h"

#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "base/mb_text.h"
#include "platform/msg/msg.h"
#include "project/kestrul_extend_info_mgr.h"

// The IR options reach the manager through this adapter, so the manager keeps one interface.
class C_SvOptionMgr::IrOwner final : public I_SvIROptionsOwner {
 public:
  explicit IrOwner(C_SvOptionMgr* mgr) : m(mgr) {}
  int GetProjectType() override { return m->GetProjectType(); }
  int IsIrForScriptActive(I_OptionalFuncFlags* source) override { return m->IsIrForScriptActive(source); }
  int IsIrOutputActive() override { return m->IsIrOutputActive(); }
  void SyncIrOutputBit(bool on, bool report) override { m->SyncIrOutputBit(on, report); }
  void AutoAdjustClockForIr() override { m->AutoAdjustClockForIr(); }
  void ReportAutoAdjust(const char* name, const char* from, const char* to, int heading, int sendNow) override {
    m->ReportAutoAdjust(name, from, to, heading, sendNow);
  }
  bool HasPendingHeading() override { return m->HasPendingHeading(); }
  void NotifyHost(int page) override { m->NotifyHost(page); }
  int PortBitToPinName(C_CUString& out, int port, int bit) override { return m->PortBitToPinName(out, port, bit); }
  void PinNameToPortBit(const char* name, int& port, int& bit) override { m->PinNameToPortBit(name, port, bit); }
  int GetFreePins(bool inputSide, I_CUStringList* out, int exceptPort, int exceptBit) override {
    return m->GetFreePins(inputSide, out, exceptPort, exceptBit);
  }

 private:
  // Not owned. The manager owns this adapter through m_pIrOwner, so the pointer stays valid for
  // the adapter's whole life.
  C_SvOptionMgr* m;
};

// Members are initialised in their declaration order, so m_pProject must be declared before
// m_pBuilder and m_pIrOwner before m_pIROptions, as each feeds the next. A null host leaves
// m_pBuilder null, which is why many methods test it.
C_SvOptionMgr::C_SvOptionMgr(I_BuildHost* builder)
    : m_pProject(builder ? std::make_unique<C_SvOptionProject>(builder) : nullptr),
      m_pBuilder(m_pProject.get()),
      m_pIrOwner(std::make_unique<IrOwner>(this)),
      m_pIROptions(std::make_unique<C_SvIROptions>(m_pIrOwner.get())) {}

C_SvOptionMgr::~C_SvOptionMgr() {
  m_pTable.reset();
  // The IR options hold a plain pointer to the adapter, so they are destroyed here while
  // m_pIrOwner still exists.
  m_pIROptions.reset();
}

C_CUString C_SvOptionMgr::ChipName() {
  C_CUString name;
  if (m_pBuilder) m_pBuilder->GetChipItemName(name);
  return name;
}

// Ignores case. A chip name shorter than the prefix gives a shorter head and so false.
bool C_SvOptionMgr::ChipBegins(const char* prefix) {
  C_CUString chip = ChipName();
  C_CUString head = chip.Left(static_cast<int>(std::strlen(prefix)));
  return head.GetLength() == std::strlen(prefix) && head.CompareNoCase(prefix) == 0;
}

// Without mask bytes each bit reads as clear. The index is not checked, so callers must pass a
// byte inside the mask array and a bit from 0 to 7.
bool C_SvOptionMgr::MaskBit(int byte, int bit) {
  unsigned char* mask = m_pBuilder ? m_pBuilder->GetMaskOptionBytes() : nullptr;
  return mask && (mask[byte] & (1u << bit));
}

// Returns whether the byte really changed, not whether the bit is set. Switching bit 4 on in 0x01
// gives 0x11 and true; doing it again gives false.
bool C_SvOptionMgr::SetMaskBit(int byte, int bit, bool on) {
  unsigned char* mask = m_pBuilder ? m_pBuilder->GetMaskOptionBytes() : nullptr;
  if (!mask) return false;
  unsigned char before = mask[byte];
  if (on) {
    mask[byte] = static_cast<unsigned char>(before | (1u << bit));
  } else {
    mask[byte] = static_cast<unsigned char>(before & ~(1u << bit));
  }
  return mask[byte] != before;
}

// A separately set notify window takes precedence over the host window. Page refreshes and
// forwarded commands use this choice, while report lines and the options-changed message go to the
// host window itself.
HWND C_SvOptionMgr::GetNotifyWindow() {
  if (m_hNotifyWindow) return m_hNotifyWindow;
  return m_pBuilder ? m_pBuilder->GetHostWindow() : nullptr;
}

int C_SvOptionMgr::GetProjectType() { return m_pBuilder ? m_pBuilder->GetProjectType() : 0; }

// All conditions must hold together: the source carries flag 0x1000, the chip is not the K720C,
// the project type is 2 and IR is switched on. A null source counts as inactive.
int C_SvOptionMgr::IsIrForScriptActive(I_OptionalFuncFlags* source) {
  if (!source || !(source->GetOptionalFunctionFlags() & 0x1000)) return 0;
  if (IsChipK720C() || GetProjectType() != 2) return 0;
  return m_pIROptions->IsIrOn() ? 1 : 0;
}

int C_SvOptionMgr::IsIrOutputActive() {
  if (IsChipK720C()) return 0;
  // Bit 4 of option byte 0 set means the IR output on BP03 is off.
  bool outputOn = !MaskBit(0, 4);
  // Project type 2 needs flag 0x1000 as well as the mask bit; for other types the mask bit alone
  // decides.
  if (GetProjectType() == 2) {
    return outputOn && m_pBuilder && (m_pBuilder->GetOptionalFunctionFlag() & 0x1000) ? 1 : 0;
  }
  return outputOn ? 1 : 0;
}

// Stops at the first failure, so the IR options are not written when UsedROM could not be stored.
bool C_SvOptionMgr::SaveToIni(I_CUIniFile* store) {
  if (!store) return false;
  if (!store->SetInt("ProgramInfo", "UsedROM", m_nUsedRom, 1)) return false;
  return m_pIROptions->Save(store);
}

bool C_SvOptionMgr::LoadFromIni(I_CUIniFile* store) { return m_pIROptions->Load(store); }

// With no host window the line is dropped, and the caller is not told.
void C_SvOptionMgr::SendRecord(int kind, const char* text) {
  HWND host = m_pBuilder ? m_pBuilder->GetHostWindow() : nullptr;
  if (host) PostToMessageWindow(host, kind, text, nullptr, 0);
}

// Null texts are printed as empty. The name "Key Matrix Input Pin Count" with "0" and "1" gives
// "Modify 'Key Matrix Input Pin Count' from '0' to '1'" as a heading, or the same change after " -
// Auto adjust" as a detail.
void C_SvOptionMgr::ReportAutoAdjust(const char* name, const char* from, const char* to, int heading, int sendNow) {
  C_CUString line;
  if (heading)
    line.Format("Modify '%s' from '%s' to '%s'", name ? name : "", from ? from : "", to ? to : "");
  else
    line.Format(" - Auto adjust '%s' from '%s' to '%s'", name ? name : "", from ? from : "", to ? to : "");
  ReportAdjustmentLine(line.GetString(), heading, sendNow);
}

void C_SvOptionMgr::ReportAutoAdjustText(const char* text, int heading, int sendNow) {
  C_CUString line;
  if (heading)
    line.Assign(text);
  else
    line.Format(" - %s", text ? text : "");
  ReportAdjustmentLine(line.GetString(), heading, sendNow);
}

// A heading is held back until its first detail arrives or sendNow asks for it, so callers must
// report the heading before its details. A new heading replaces one that is still waiting.
void C_SvOptionMgr::ReportAdjustmentLine(const char* line, int heading, int sendNow) {
  if (heading) {
    m_pendingHeading.Assign(line);
    if (sendNow) SendPendingHeading();
    return;
  }
  if (!m_pendingHeading.IsEmpty()) SendPendingHeading();
  SendRecord(m_nGroupKind, line);
}

// Each group of a heading and its details goes out under the other of the two kinds.
void C_SvOptionMgr::SendPendingHeading() {
  // The kind is switched before sending because the details that follow reuse m_nGroupKind.
  // Clearing the heading afterwards keeps the next detail from sending it again.
  m_nGroupKind = m_nGroupKind == kReportGroupA ? kReportGroupB : kReportGroupA;
  SendRecord(m_nGroupKind, m_pendingHeading.GetString());
  m_pendingHeading.Clear();
}

void C_SvOptionMgr::NotifyHost(int page) {
  HWND w = GetNotifyWindow();
  // Posted, so the call returns without waiting for the window to handle the refresh.
  if (w) PostMessage(w, kOptionHostMessage, kNotifyRefreshPage, page);
}

// The project is marked as modified even when there is no host window to tell.
void C_SvOptionMgr::NotifyOptionsChanged() {
  HWND host = m_pBuilder ? m_pBuilder->GetHostWindow() : nullptr;
  if (host) PostMessage(host, kOptionHostMessage, kNotifyOptionsChanged, 0);
  if (m_pBuilder) m_pBuilder->MarkProjectModified();
  ShowMemoryUsage(0, 0);
}

// The page must be 1 to 10, since it indexes the arrays directly; GetPageItems checks this first.
// Items keep the order in which they are added, and some lists are deliberately not ascending,
// such as 305 before 304.
void C_SvOptionMgr::FillPageItems(int page) {
  C_CUElementList<int>& list = m_pageItems[page - 1];
  auto range = [&list](int first, int last) {
    for (int i = first; i <= last; ++i) list.Add(i);
  };
  list.RemoveAll();
  switch (page) {
    case 1:
      range(0, 9);
      break;
    case 2:
      for (int i : {200, 201, 250, 251, 252, 254, 255, 300, 302, 303, 305, 304}) list.Add(i);
      break;
    case 3:
      range(400, 414);
      for (int i : {416, 417, 415}) list.Add(i);
      break;
    case 4:
      range(700, 713);
      for (int i : {717, 718, 720, 721, 722, 723}) list.Add(i);
      if (m_pBuilder && m_pBuilder->IsMidiSupported()) range(734, 750);
      break;
    case 5:
      for (int i : {600, 603, 602, 612, 614, 615, 616, 618, 619, 624}) list.Add(i);
      range(629, 643);
      break;
    case 6:
      range(800, 808);
      break;
    case 7:
      // Two fixed rows and eight outputs, 902 to 909, which matches the limit of 8 that
      // ChoicesPage7 puts on its counts.
      range(900, 909);
      break;
    case 8:
      range(1000, 1008);
      break;
    case 9: {
      int pins = GetTotalPinCount();
      int keys = m_pBuilder ? m_pBuilder->GetKeyMatrixInputPinNum() * m_pBuilder->GetKeyMatrixOutputPinNum() : 0;
      // Both ends are included, so each block holds one item more than its count: 32 pins give
      // 1400 to 1432, and a 3 x 2 matrix gives 1600 to 1606. The pin blocks stay apart only while
      // there are fewer than 100 pins.
      range(1400, 1400 + pins);
      range(1500, 1500 + pins);
      range(1600, 1600 + keys);
      break;
    }
    case 10:
      range(1200, 1215);
      break;
    default:
      break;
  }
  m_pageFilled[page - 1] = true;
}

int C_SvOptionMgr::GetPageItems(int page, I_CUElementList<int>** out) {
  if (page < 1 || page > 10) return 0;
  // Pages 4 and 9 are rebuilt on each call because their items depend on MIDI support and on the
  // pin and matrix counts, which can change. The other lists are constant and are filled once.
  if (!m_pageFilled[page - 1] || page == 4 || page == 9) FillPageItems(page);
  // The caller gets a pointer to the manager's own list, and a later refill changes that list in
  // place.
  if (out) *out = &m_pageItems[page - 1];
  return 1;
}

// The buffers belong to the caller and must hold kItemValueBufferSize bytes; longer text is cut
// and null buffers are skipped. Error and note are copied only when their flag is 1, so otherwise
// those buffers keep their old content.
void C_SvOptionMgr::CopyTexts(tagOptionItemInfo* rec, const C_CUString& value, const C_CUString& error,
                              const C_CUString& note) {
  auto copy = [](char* buffer, const C_CUString& text) {
    if (!buffer) return;
    std::snprintf(buffer, kItemValueBufferSize, "%s", text.GetString());
  };
  copy(rec->value, value);
  if (rec->errorFlag == 1) copy(rec->error, error);
  if (rec->noteFlag == 1) copy(rec->note, note);
}

// The caller fills in the text buffers and, for pages 7 and 9, the column. The result fields are
// reset first because the page methods set only what differs from a plain read-only cell. A page
// without a case returns 0 before any text is copied.
int C_SvOptionMgr::GetItemInfo(int page, int item, tagOptionItemInfo* rec) {
  if (!rec) return 0;
  rec->page = page;
  rec->item = item;
  rec->style = kStyleReadOnly;
  rec->label[0] = '\0';
  rec->errorFlag = 0;
  rec->noteFlag = 0;
  rec->colourFlag = 0;
  C_CUString value, error, note;
  int active = 0;
  switch (page) {
    case 1:
      active = GetInfoPage1(item, rec, value, error);
      break;
    case 2:
      active = GetInfoPage2(item, rec, value);
      break;
    case 3:
      active = GetInfoPage3(item, rec, value);
      break;
    case 4:
      active = GetInfoPage4(item, rec, value, note);
      break;
    case 5:
      active = GetInfoPage5(item, rec, value, error, note);
      break;
    case 7:
      active = GetInfoPage7(item, rec->column, rec, value, error);
      break;
    case 9:
      active = GetInfoPage9(item, rec->column, rec, value, error, note);
      break;
    default:
      return 0;
  }
  CopyTexts(rec, value, error, note);
  return active;
}

int C_SvOptionMgr::GetItemChoices(tagOptionItemInfo* key, I_CUStringList** out) {
  // One list serves all calls, so the choices from an earlier call are gone once this runs. The
  // pointer is handed out even when the result is 0, and the list may then be empty.
  m_choices.RemoveAll();
  if (out) *out = &m_choices;
  if (!key) return 0;
  switch (key->page) {
    case 1:
      return ChoicesPage1(key);
    case 2:
      return ChoicesPage2(key->item);
    case 3:
      return ChoicesPage3(key->item);
    case 4:
      return ChoicesPage4(key->item);
    case 5:
      if (key->item >= 629 && key->item <= 643) return m_pIROptions->GetItemChoices(key->item, &m_choices);
      return 0;
    case 7:
      return ChoicesPage7(key->item, key->column);
    case 9:
      return ChoicesPage9(key->item, key->column);
    default:
      return 0;
  }
}

// Only items 251 and 252 on page 2 have a range, 1 to 1000. Each output pointer may be null.
int C_SvOptionMgr::GetItemRange(tagOptionItemInfo* key, int* minimum, int* maximum, int* value) {
  if (!key || key->page != 2 || (key->item != 251 && key->item != 252) || !m_pBuilder) return 0;
  if (minimum) *minimum = 1;
  if (maximum) *maximum = 1000;
  if (value) *value = key->item == 251 ? m_pBuilder->GetMaxErrorCount() : m_pBuilder->GetMaxWarningCount();
  return 1;
}

// The page setters return nonzero only for a change that took effect, and without one nothing is
// regenerated or announced. Generation runs before NotifyOptionsChanged, so the host is told after
// the files have been handled.
int C_SvOptionMgr::SetItemValue(tagOptionItemInfo* key, const char* text) {
  if (!key || !m_pBuilder) return 0;
  if (!text) text = "";
  int changed = 0;
  switch (key->page) {
    case 1:
      changed = SetPage1(key->item, text);
      break;
    case 2:
      changed = SetPage2(key->item, text);
      break;
    case 3:
      changed = SetPage3(key->item, text);
      break;
    case 4:
      changed = SetPage4(key->item, text);
      break;
    case 5:
      changed = SetPage5(key->item, text);
      break;
    case 7:
      changed = SetPage7(key->item, key->column, text);
      break;
    case 9:
      changed = SetPage9(key->item, key->column, text);
      break;
    default:
      return 0;
  }
  if (!changed) return 0;
  switch (key->page) {
    case 3:
    case 4:
    case 5:
      // While a notify window is set, generation is left out here and only the notifications go
      // out.
      if (!m_hNotifyWindow) m_pBuilder->RunWizardGeneration();
      break;
    case 7:
    case 9:
      if (!m_hNotifyWindow) {
        // Matrix and pin edits also need the word colour file, which the edits on pages 3 to 5 do
        // not regenerate.
        m_pBuilder->RunWizardGeneration();
        m_pBuilder->GenerateWordColorFile();
      }
      break;
    default:
      break;
  }
  NotifyOptionsChanged();
  return 1;
}

int C_SvOptionMgr::IsPageAvailable(int page) {
  if (page >= 1 && page <= 8) return 1;
  if (page == 10) return m_pBuilder && m_pBuilder->IsMidiSupported() ? 1 : 0;
  return 0;
}

int C_SvOptionMgr::ExecuteCommand(int command, int parameter, tagOptionItemInfo* key) {
  if (!m_pBuilder) return 0;
  HWND host = m_pBuilder->GetHostWindow();
  switch (command) {
    case 0: {
      int result = m_pBuilder->RegenerateFiles(4);
      if (result) NotifyOptionsChanged();
      return result;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      // The command number is passed straight on, so the cases here must match those in
      // ResizeKeyMatrix. The follow-up repeats what SetItemValue does for page 7.
      int resized = ResizeKeyMatrix(command);
      if (resized && !m_hNotifyWindow) {
        m_pBuilder->RunWizardGeneration();
        m_pBuilder->GenerateWordColorFile();
      }
      if (resized) NotifyOptionsChanged();
      return resized;
    }
    case 7:
      // SendMessage returns only after the host has handled the message, so the confirmation is
      // read afterwards. A posted message would let the query run too early.
      if (host) SendMessage(host, kOptionSettingMessage, 5, 0);
      return m_pBuilder->WasOptionDialogConfirmed();
    case 8:
      if (host) SendMessage(host, WM_COMMAND, kOptionShellCommand, 0);
      return 0;
    case 9: {
      HWND w = GetNotifyWindow();
      if (w) PostMessage(w, kOptionHostMessage, kNotifyForwardCommand, parameter);
      return 0;
    }
    case 10: {
      int deleted = DeleteRow(key);
      if (deleted) {
        // The refresh is put off: the page is remembered here, and command 11 later posts it if
        // its parameter is nonzero. Command 11 with 0 drops the request. In both cases the page is
        // cleared, so one deletion causes at most one refresh.
        m_nRefreshPage = key->page;
        NotifyOptionsChanged();
      }
      return deleted;
    }
    case 11:
      if (parameter != 0 && m_nRefreshPage != 0) NotifyHost(m_nRefreshPage);
      m_nRefreshPage = 0;
      return 0;
    case 12:
      return IsRowFilled(key);
    case 13:
      return MayMoveRow(key, parameter);
    case 14: {
      // Command 13 asks whether the move is allowed, while this one carries it out and announces
      // only a move that succeeded.
      int moved = MoveRow(key, parameter);
      if (moved) NotifyOptionsChanged();
      return moved;
    }
    case 20:
      ShowMemoryUsage(1, parameter);
      return 1;
    default:
      return 0;
  }
}
