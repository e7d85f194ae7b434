// The IO page's inner state for the tests that check what an operation left there:
// Inside(page).TriggerList().
#pragma once

#include <string>

#include "wizard/pages/io_setting_dlg.h"

// Forwards to the inner members of a page, so a test can read its flags and reach its lists in one
// expression. The wrapper owns nothing: the page must be non-null and outlive it. The lists,
// aliases and extend information come back as references to the page's own objects, so writing
// through them changes the page despite the const methods.
struct IoPageInside {
  explicit IoPageInside(C_TFWIOSetting720* p) : page(p) {}
  int GetConflictFlag() const { return page->m_conflict; }
  const std::string& GetCheckMessage() const { return page->m_checkMessage; }
  bool IsDirty() const { return page->m_dirty != 0; }
  bool NeedsRefresh() const { return page->m_refresh != 0; }
  int LastRamValue() const { return page->m_lastRam; }
  int SpeakerSwitch() const { return page->m_speakerSwitch; }
  C_KestrulExtendInfoMgr& ExtendInfo() const { return page->m_extend; }
  CSvListCtrl& KeyNameList() const { return page->m_keyNames; }
  CSvListCtrl& TriggerList() const { return page->m_triggers; }
  CSvListCtrl& OutputList() const { return page->m_outputs; }
  CSvListCtrl& DebounceList() const { return page->m_debounceList; }
  CPinMappingListCtrl& MappingGrid() const { return page->m_grid; }
  iopage::C_PinAliases& Aliases() const { return page->m_aliases; }
  C_TFWIOSetting720* page;
};

inline IoPageInside Inside(C_TFWIOSetting720* page) { return IoPageInside(page); }
