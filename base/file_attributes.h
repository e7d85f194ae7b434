// C_FileAttributes: file times and lengths through the outside module Stamvel.dll when present.
#pragma once

#include "platform/core/wintypes.h"

class C_FileAttributes {
 public:
  C_FileAttributes();
  ~C_FileAttributes();
  C_FileAttributes(const C_FileAttributes&) = delete;
  C_FileAttributes& operator=(const C_FileAttributes&) = delete;

  bool GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
  int GetFileLength(const char* path);
  HMODULE GetModule() const { return m_hModule; }

 private:
  HMODULE m_hModule = nullptr;
};

// The instance of this module, made on first use.
C_FileAttributes& CU_GetFileAttributes();
