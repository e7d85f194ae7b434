// Page-file backed mappings as POSIX shared memory: named objects are shared between processes
// of the user, an existing name keeps its first size, and the object goes away with its last handle.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "platform/sys/errors.h"
#include "platform/sys/handles.h"

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define SEC_COMMIT 0x08000000
#define SEC_RESERVE 0x04000000
#define SEC_NOCACHE 0x10000000

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// Only page-file mappings (hFile INVALID_HANDLE_VALUE); any other file gives null with
// ERROR_INVALID_HANDLE. A zero size gives ERROR_INVALID_PARAMETER. When the name exists already
// its object is opened, its size kept, and the last error is ERROR_ALREADY_EXISTS (else 0).
// Names are compared with regard to case; a "Global\" or "Local\" prefix is dropped.
HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes, DWORD flProtect,
                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
// Null with ERROR_FILE_NOT_FOUND when no object has the name.
HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// dwNumberOfBytesToMap 0 maps to the end. The offset must be a multiple of 65536. A view beyond
// the object's size gives null with ERROR_ACCESS_DENIED.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
// Only the address MapViewOfFile gave; other addresses give FALSE with ERROR_INVALID_ADDRESS.
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

namespace sys {

// The POSIX shared-memory name used for a mapping name (per user; unsafe characters encoded).
std::string SharedMemoryName(const std::string& mappingName);
// Size of the object behind a mapping handle (0 when the handle is not a mapping).
SIZE_T MappingSize(HANDLE mapping);

}  // namespace sys
