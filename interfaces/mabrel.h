// I_UIDReader: the UID reader of the outside module Mabrel.Dll. The builder's UID information
// manager makes one per project ("CreateUIDReaderInstance") and asks it which UID files a
// resource-information file brings into the build.
#pragma once

#include "platform/core/wintypes.h"

class I_CUStringList;

class I_UIDReader {
 public:
  virtual void Release() = 0;  // 0
  // 1: the UID file itself and, in order, every UID file it includes (a line `INCLUDE "name.uid"`,
  // the name taken from the including file's folder when it has none), each once, all existing.
  // Returns the number added, or -1 when the file cannot be read.
  virtual int ListUidFiles(const char* path, I_CUStringList* out) = 0;
  virtual ~I_UIDReader() = default;
};

typedef int (*PFN_CreateUIDReaderInstance)(I_UIDReader** out, HWND owner);
