// The LED-event converter object of SvLEDEventConvert.dll, called by position.
#pragma once

#include "platform/core/wintypes.h"

// Declared as the module declares it, so both sides name one type.
class I_SvLEDEventConvert {
 public:
  virtual void Release() = 0;                                     // 0
  virtual void SetParam(int value) = 0;                           // 1
  virtual int Convert(const char* source, const char* dest) = 0;  // 2: nonzero when written

 protected:
  virtual ~I_SvLEDEventConvert() = default;
};
