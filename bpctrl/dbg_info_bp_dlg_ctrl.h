// The two ways in: the component C_DBGInfoBPDlgCtrl2 (dual interface) and the plain C_DBGInfoBPDlgCtrl3.
#pragma once

#include "bpctrl/dbg_info_bp_dlg2.h"
#include "bpctrl/sentrel_interfaces.h"

// Runs the list dialog: S_OK for OK, S_FALSE for Cancel; anything else shows "Failed to DoModal".
HRESULT RunBreakPointDialog(C_DBGInfoBPDlg2& dialog);

class C_DBGInfoBPDlgCtrl2 : public I_DBGInfoBPDlgCtrl {
 public:
  C_DBGInfoBPDlgCtrl2() = default;
  virtual ~C_DBGInfoBPDlgCtrl2();
  void* InternalQueryInterface(REFIID riid);

  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT cNames, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;

  HRESULT Initial(ULONG pBreakPointTable, ULONG pEvaluator) override;
  HRESULT DoModal() override;
  HRESULT GetBreakPointTable(ULONG* pTable) override;

  C_DBGInfoBPDlg2& Dialog() { return m_dialog; }

 private:
  C_DBGInfoBPDlg2 m_dialog;
  ULONG m_tableHandle = 0;  // what GetBreakPointTable gives
  ULONG m_ownHandle = 0;    // the handle made for the working table, released with the object
};

class C_DBGInfoBPDlgCtrl3 final : public I_DBGInfoBPDlgCtrl3 {
 public:
  C_DBGInfoBPDlgCtrl3() = default;
  virtual ~C_DBGInfoBPDlgCtrl3() = default;

  HRESULT Initial(I_DBGInfoBreakPointTable* table, I_DBGInfoEvaluator* evaluator) override;
  HRESULT DoModal() override;
  HRESULT GetBreakPointTable(I_DBGInfoBreakPointTable** table) override;

  C_DBGInfoBPDlg2& Dialog() { return m_dialog; }

 private:
  C_DBGInfoBPDlg2 m_dialog;
};
