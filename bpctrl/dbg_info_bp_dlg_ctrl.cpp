// The control objects over the list dialog; dispatch by DISPID for late-bound callers.
#include "bpctrl/dbg_info_bp_dlg_ctrl.h"

#include "platform/com/dispatch.h"
#include "platform/com/pointer_handles.h"

namespace {

// Runs the breakpoint dialog for two kinds of caller: one passing numeric handles, directly or
// late-bound, and one passing plain interface pointers. A late-bound name becomes a DISPID through
// this table, and Invoke unpacks the arguments and calls the same methods a direct caller uses. In
// both controls Initial comes first to supply table and evaluator, DoModal runs the dialog, and
// GetBreakPointTable then gives the result. A run that does not end with OK leaves the previous
// answer in place.
const com::DispatchMember kMembers[] = {
    {"Initial", DISPID_INITIAL}, {"DoModal", DISPID_DOMODAL}, {"GetBreakPointTable", DISPID_GETBREAKPOINTTABLE}};

}  // namespace

// Cancel gives S_FALSE, which SUCCEEDED accepts, so a caller must compare with S_OK to know that
// the user confirmed.
HRESULT RunBreakPointDialog(C_DBGInfoBPDlg2& dialog) {
  INT_PTR result = dialog.Run();
  if (result == IDOK) return S_OK;
  if (result == IDCANCEL) return S_FALSE;
  MessageBox(nullptr, "Failed to DoModal", "Error", MB_OK);
  return E_FAIL;
}

// Releases only the handle made in DoModal; the one passed to Initial stays the caller's.
C_DBGInfoBPDlgCtrl2::~C_DBGInfoBPDlgCtrl2() {
  if (m_ownHandle) com::ReleasePointerHandle(m_ownHandle);
}

void* C_DBGInfoBPDlgCtrl2::InternalQueryInterface(REFIID riid) {
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDispatch) || IsEqualGUID(riid, IID_I_DBGInfoBPDlgCtrl))
    return static_cast<I_DBGInfoBPDlgCtrl*>(this);
  return nullptr;
}

HRESULT C_DBGInfoBPDlgCtrl2::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;  // callers bind through the name table
  return S_OK;
}

HRESULT C_DBGInfoBPDlgCtrl2::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return E_NOTIMPL;
}

HRESULT C_DBGInfoBPDlgCtrl2::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT cNames, LCID, DISPID* ids) {
  if (!IsEqualGUID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return com::DispatchIdsOfNames(kMembers, sizeof kMembers / sizeof kMembers[0], names, cNames, ids);
}

HRESULT C_DBGInfoBPDlgCtrl2::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                                    EXCEPINFO*, UINT* argErr) {
  if (!IsEqualGUID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  HRESULT hr;
  switch (id) {
    case DISPID_INITIAL: {
      ULONG table = 0, evaluator = 0;
      if (FAILED(hr = com::DispatchCheckCount(params, 2))) return hr;
      if (FAILED(hr = com::DispatchArgUInt(params, 0, &table))) {
        // COM stores arguments right to left, so the first of two is reported as index 1 and the
        // second as index 0.
        if (argErr) *argErr = 1;
        return hr;
      }
      if (FAILED(hr = com::DispatchArgUInt(params, 1, &evaluator))) {
        if (argErr) *argErr = 0;
        return hr;
      }
      return Initial(table, evaluator);
    }
    case DISPID_DOMODAL:
      if (FAILED(hr = com::DispatchCheckCount(params, 0))) return hr;
      return DoModal();
    case DISPID_GETBREAKPOINTTABLE: {
      ULONG* out = nullptr;
      if (FAILED(hr = com::DispatchCheckCount(params, 1))) return hr;
      if (FAILED(hr = com::DispatchArgUIntRef(params, 0, &out))) {
        if (argErr) *argErr = 0;
        return hr;
      }
      return GetBreakPointTable(out);
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT C_DBGInfoBPDlgCtrl2::Initial(ULONG pBreakPointTable, ULONG pEvaluator) {
  m_tableHandle = pBreakPointTable;
  m_dialog.SetHeld(com::PointerFromHandleAs<I_DBGInfoBreakPointTable>(pBreakPointTable),
                   com::PointerFromHandleAs<I_DBGInfoEvaluator>(pEvaluator));
  return S_OK;
}

HRESULT C_DBGInfoBPDlgCtrl2::DoModal() {
  HRESULT hr = RunBreakPointDialog(m_dialog);
  if (hr == S_OK) {
    // Made once and reused by later runs, since the working table is a member of the dialog and
    // keeps its address. The next line still runs each time, because another Initial may have
    // replaced m_tableHandle.
    if (!m_ownHandle) m_ownHandle = com::HandleFromPointer(m_dialog.HeldTable());
    m_tableHandle = m_ownHandle;
  }
  return hr;
}

HRESULT C_DBGInfoBPDlgCtrl2::GetBreakPointTable(ULONG* pTable) {
  if (!pTable) return E_POINTER;
  *pTable = m_tableHandle;
  return S_OK;
}

HRESULT C_DBGInfoBPDlgCtrl3::Initial(I_DBGInfoBreakPointTable* table, I_DBGInfoEvaluator* evaluator) {
  m_dialog.SetHeld(table, evaluator);
  return S_OK;
}

HRESULT C_DBGInfoBPDlgCtrl3::DoModal() { return RunBreakPointDialog(m_dialog); }

// After an OK this points into the dialog member, so it must not be used once this object is gone.
HRESULT C_DBGInfoBPDlgCtrl3::GetBreakPointTable(I_DBGInfoBreakPointTable** table) {
  if (!table) return E_POINTER;
  *table = m_dialog.HeldTable();
  return S_OK;
}
