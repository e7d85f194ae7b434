// The interface and ids of the small server the component-layer tests load by class id.
#pragma once

#include "platform/com/com.h"

// {6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B301}
inline constexpr CLSID CLSID_TestCounter = {0x6E1B0C2A, 0x4D3F, 0x4B7A, {0x9C, 0x11, 0x2A, 0x5E, 0x7F, 0x90, 0xB3, 0x01}};
// {6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B302}
inline constexpr IID IID_ITestCounter = {0x6E1B0C2A, 0x4D3F, 0x4B7A, {0x9C, 0x11, 0x2A, 0x5E, 0x7F, 0x90, 0xB3, 0x02}};
// {6E1B0C2A-4D3F-4B7A-9C11-2A5E7F90B303}
inline constexpr GUID LIBID_TestCounter = {0x6E1B0C2A, 0x4D3F, 0x4B7A, {0x9C, 0x11, 0x2A, 0x5E, 0x7F, 0x90, 0xB3, 0x03}};

struct ITestCounter : IUnknown {
  virtual ULONG Next() = 0;

 protected:
  ~ITestCounter() = default;
};

// Extra exports of the test server: the pointer a handle given out by the caller stands for
// (seen from the server's own copy of the table), and a handle of the server's own for a pointer.
typedef void* (*LPFNRESOLVEHANDLE)(uint32_t handle);
typedef uint32_t (*LPFNHANDLEOF)(void* pointer);
