// What the host sees of this module: the class, interface and library ids, the dual interface of
// the component, and the plain interface of the object CreateBPDlgCtrl3Instance makes.
#pragma once

#include "bpctrl/dbg_info_interfaces.h"
#include "platform/com/com.h"

// {3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A01}
inline constexpr CLSID CLSID_C_DBGInfoBPDlgCtrl2 = {0x3F6A1D20, 0x8B4C, 0x4E21, {0x9A, 0x7D, 0x5C, 0x0E, 0x2B, 0x9F, 0x1A, 0x01}};
// {3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A02}
inline constexpr IID IID_I_DBGInfoBPDlgCtrl = {0x3F6A1D20, 0x8B4C, 0x4E21, {0x9A, 0x7D, 0x5C, 0x0E, 0x2B, 0x9F, 0x1A, 0x02}};
// {3F6A1D20-8B4C-4E21-9A7D-5C0E2B9F1A03}
inline constexpr GUID LIBID_SENTRELLib = {0x3F6A1D20, 0x8B4C, 0x4E21, {0x9A, 0x7D, 0x5C, 0x0E, 0x2B, 0x9F, 0x1A, 0x03}};

constexpr char kSentrelProgId[] = "Sentrel.C_DBGInfoBPDlgCtrl2.1";
constexpr char kSentrelVersionIndependentProgId[] = "Sentrel.C_DBGInfoBPDlgCtrl2";

constexpr DISPID DISPID_INITIAL = 1;
constexpr DISPID DISPID_DOMODAL = 2;
constexpr DISPID DISPID_GETBREAKPOINTTABLE = 3;

// Object pointers travel as 32-bit values: handles of the process's pointer-handle table
// (platform/com/pointer_handles.h). The table is an I_DBGInfoBreakPointTable, the evaluator an
// I_DBGInfoEvaluator.
struct I_DBGInfoBPDlgCtrl : IDispatch {
  virtual HRESULT Initial(ULONG pBreakPointTable, ULONG pEvaluator) = 0;
  // S_OK after OK, S_FALSE after Cancel, E_FAIL when the dialog could not run.
  virtual HRESULT DoModal() = 0;
  virtual HRESULT GetBreakPointTable(ULONG* pTable) = 0;

 protected:
  ~I_DBGInfoBPDlgCtrl() = default;
};

// The same three operations without the component machinery; the module never frees the object.
struct I_DBGInfoBPDlgCtrl3 {
  virtual HRESULT Initial(I_DBGInfoBreakPointTable* table, I_DBGInfoEvaluator* evaluator) = 0;
  virtual HRESULT DoModal() = 0;
  virtual HRESULT GetBreakPointTable(I_DBGInfoBreakPointTable** table) = 0;

 protected:
  ~I_DBGInfoBPDlgCtrl3() = default;
};

// The exports (besides DllGetClassObject, DllCanUnloadNow, DllRegisterServer, DllUnregisterServer).
typedef int (*LPFNCREATEBPDLGCTRL3INSTANCE)(I_DBGInfoBPDlgCtrl3** out);
