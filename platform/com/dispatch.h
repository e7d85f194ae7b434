// Late binding by name: a class's table of dispatch members and the argument readers of Invoke.
#pragma once

#include <cstddef>

#include "platform/com/com.h"

namespace com {

struct DispatchMember {
  const char* name;
  DISPID id;
};

// Names compare without regard to case. Every name is looked up; DISP_E_UNKNOWNNAME when one is
// missing (its id is DISPID_UNKNOWN), E_INVALIDARG for null arrays.
HRESULT DispatchIdsOfNames(const DispatchMember* members, size_t count, LPOLESTR* names, UINT cNames,
                           DISPID* ids);

// Argument `index` in call order (the array holds them last first). DISP_E_BADPARAMCOUNT when the
// call has not exactly `expected` arguments, DISP_E_TYPEMISMATCH for another type.
HRESULT DispatchCheckCount(const DISPPARAMS* params, UINT expected);
HRESULT DispatchArgUInt(const DISPPARAMS* params, UINT index, ULONG* out);      // VT_UI4, VT_I4, VT_UINT, VT_INT
HRESULT DispatchArgUIntRef(const DISPPARAMS* params, UINT index, ULONG** out);  // the same with VT_BYREF

}  // namespace com
