// Run-time classes, message-map lookup, command routing of CCmdTarget and the update-UI of CCmdUI.
#include "platform/fw/cmd_target.h"

#include "platform/fw/wnd.h"

// ---- run-time classes ---------------------------------------------------------------------------
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // A class counts as derived from itself. Addresses are compared, not names, and CObject's null
  // base function ends the walk.
  for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CObject::GetThisClass() {
  // One static object per class; its address is the class's identity. The two nulls mean it cannot
  // be created by name and has no base.
  static CRuntimeClass rc{"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};
  return &rc;
}
CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// ---- message maps ---------------------------------------------------------------------------------
namespace fw {
namespace {

// Each plain kind also accepts its Ex partner, and id ranges include both ends. UpdateUI compares
// the id and not the code.
bool matches(const MapEntry& e, EntryKind kind, UINT id, int code) {
  switch (kind) {
    case EntryKind::Command:
      return (e.kind == EntryKind::Command || e.kind == EntryKind::CommandEx) && e.code == code && id >= e.first &&
             id <= e.last;
    case EntryKind::UpdateUI: return e.kind == EntryKind::UpdateUI && id >= e.first && id <= e.last;
    case EntryKind::Notify:
      return (e.kind == EntryKind::Notify || e.kind == EntryKind::NotifyEx) && e.code == code && id >= e.first &&
             id <= e.last;
    case EntryKind::ReflectCommand:
      // Reflected notifications go to the control that raised them, so there is no id to compare.
      return (e.kind == EntryKind::ReflectCommand || e.kind == EntryKind::ReflectCommandEx) && e.code == code;
    case EntryKind::ReflectNotify:
      return (e.kind == EntryKind::ReflectNotify || e.kind == EntryKind::ReflectNotifyEx) && e.code == code;
    // For reflected window messages the id argument carries the message number.
    case EntryKind::ReflectMessage: return e.kind == EntryKind::ReflectMessage && e.message == id;
    default: return false;
  }
}

}  // namespace

BOOL dispatch(CCmdTarget* target, const MessageMap* map, EntryKind kind, UINT id, int code, Call& call,
              AFX_CMDHANDLERINFO* query) {
  // The most derived map comes first, so its entries win over those of base classes.
  for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr) {
    for (const MapEntry* e = m->entries; e && e->kind != EntryKind::End; ++e) {
      if (!matches(*e, kind, id, code)) continue;
      // A query stops at the first match without running it, so an Ex entry counts as a handler
      // even if it would decline.
      if (query) {
        query->pTarget = target;
        return TRUE;
      }
      // Range handlers get the id that arrived, not the first of the range.
      call.id = id;
      if (kind == EntryKind::UpdateUI) {
        auto* ui = static_cast<CCmdUI*>(call.extra);
        // Reset before the handler, so just a ContinueRouting call made inside it counts. The
        // search of this target ends here in either case; FALSE lets the caller ask another
        // target.
        ui->m_bContinueRouting = FALSE;
        e->fn(target, call);
        return ui->m_bContinueRouting ? FALSE : TRUE;
      }
      if (e->fn(target, call)) return TRUE;
      // an _EX handler declined: later entries (and base classes) may still take it
    }
  }
  return FALSE;
}

// Returns the entry without running it. Registered numbers are read at lookup time, and message 0
// is refused because a variable not yet registered may still hold 0.
const MapEntry* find_message_entry(const MessageMap* map, UINT message) {
  for (const MessageMap* m = map; m; m = m->base ? m->base() : nullptr)
    for (const MapEntry* e = m->entries; e && e->kind != EntryKind::End; ++e)
      if (e->kind == EntryKind::Message && (e->registered ? *e->registered == message : e->message == message) &&
          message != 0)
        return e;
  return nullptr;
}

}  // namespace fw

const fw::MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root map holds just the terminator, and its null base ends every lookup that runs through
  // the chain.
  static const fw::MapEntry entries[] = {fw::MapEntry{}};
  static const fw::MessageMap map{nullptr, entries};
  return &map;
}

const fw::MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  fw::Call call;
  call.id = nID;
  call.code = nCode;
  call.extra = pExtra;
  // The code alone chooses the kind; control notifications are looked up as commands.
  fw::EntryKind kind = nCode == CN_UPDATE_COMMAND_UI ? fw::EntryKind::UpdateUI : fw::EntryKind::Command;
  return fw::dispatch(this, GetMessageMap(), kind, nID, nCode, call, pHandlerInfo);
}

// ---- update-UI -----------------------------------------------------------------------------------
void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    if (m_pSubMenu) return;  // popups keep their state
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control that loses the focus while being disabled hands it on, as a dialog would.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      HWND parent = ::GetParent(m_pOther->m_hWnd);
      if (parent) ::SendMessage(parent, WM_NEXTDLGCTL, 0, FALSE);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Tells DoUpdate that the handler has decided the state, whichever way it went.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
    // Reached by controls that report themselves as buttons; others ignore the check.
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
  }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    // ModifyMenu replaces the item's flags, so the grey and check marks are read first and passed
    // back in.
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText ? lpszText : "");
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // Id 0 belongs to separators, which have nothing to update.
  if (m_nID == 0 || !pTarget) return TRUE;
  m_bEnableChanged = FALSE;
  BOOL result = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // A handler that sets just the text leaves the flag clear. The command is then looked up as a
  // query: the item is enabled if a handler exists, and that handler is not run.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return result;
}
