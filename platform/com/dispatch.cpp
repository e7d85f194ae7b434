// Dispatch member lookup and argument reading.
#include "platform/com/dispatch.h"

#include <strings.h>

namespace com {
namespace {

// Maps member names to ids for late-bound calls and reads integer arguments from the array an
// Invoke call receives. Both readers go through Arg, which turns a call-order index into an array
// position, and they check the type before writing to the caller's pointer.
bool IsInteger(VARTYPE vt) { return vt == VT_UI4 || vt == VT_I4 || vt == VT_UINT || vt == VT_INT; }

const VARIANTARG* Arg(const DISPPARAMS* p, UINT index) {
  if (!p || !p->rgvarg || index >= p->cArgs) return nullptr;
  // With three arguments, index 0 reads rgvarg[2] and index 2 reads rgvarg[0].
  return &p->rgvarg[p->cArgs - 1 - index];
}

}  // namespace

HRESULT DispatchIdsOfNames(const DispatchMember* members, size_t count, LPOLESTR* names, UINT cNames, DISPID* ids) {
  if (!names || !ids) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT n = 0; n < cNames; ++n) {
    ids[n] = DISPID_UNKNOWN;
    // A null name skips the search and keeps DISPID_UNKNOWN; if the table repeats a name, its last
    // entry wins.
    for (size_t i = 0; names[n] && i < count; ++i)
      if (strcasecmp(members[i].name, names[n]) == 0) ids[n] = members[i].id;
    if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchCheckCount(const DISPPARAMS* params, UINT expected) {
  UINT given = params ? params->cArgs : 0;
  return given == expected ? S_OK : DISP_E_BADPARAMCOUNT;
}

HRESULT DispatchArgUInt(const DISPPARAMS* params, UINT index, ULONG* out) {
  const VARIANTARG* a = Arg(params, index);
  if (!a) return DISP_E_PARAMNOTFOUND;
  if (!IsInteger(a->vt)) return DISP_E_TYPEMISMATCH;
  *out = a->ulVal;
  return S_OK;
}

HRESULT DispatchArgUIntRef(const DISPPARAMS* params, UINT index, ULONG** out) {
  const VARIANTARG* a = Arg(params, index);
  if (!a) return DISP_E_PARAMNOTFOUND;
  // The flag is stripped before the type test, so VT_BYREF | VT_UI4 (0x4013) is checked as VT_UI4.
  if (!(a->vt & VT_BYREF) || !IsInteger(static_cast<VARTYPE>(a->vt & ~VT_BYREF)) || !a->pulVal)
    return DISP_E_TYPEMISMATCH;
  *out = a->pulVal;
  return S_OK;
}

}  // namespace com
