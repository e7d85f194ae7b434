// Global memory blocks: fixed blocks are their own handle, moveable blocks are reached through
// GlobalLock. The clipboard moves its data in these blocks.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/sys/handles.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had. A block of 0 bytes is allowed.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Keeps the contents up to the smaller size; GMEM_ZEROINIT clears what grows. Null on failure
// (the old block stays valid).
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// The address of the block's bytes; null (ERROR_INVALID_HANDLE) for an unknown handle.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block is still locked; FALSE with NO_ERROR when the count reaches 0.
BOOL GlobalUnlock(HGLOBAL hMem);
// Size given at allocation; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// Null on success; the handle back (ERROR_INVALID_HANDLE) when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// The handle of a block from the address GlobalLock gave.
HGLOBAL GlobalHandle(LPCVOID pMem);
