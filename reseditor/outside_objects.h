// The LED-event converter object of SvLEDEventConvert.dll, called by position.
#pragma once

#include "platform/core/wintypes.h"

class I_LedEventConverter {
 public:
  virtual void Release() = 0;                                     // 0
  virtual void SetParam(int value) = 0;                           // 1
  virtual int Convert(const char* source, const char* dest) = 0;  // 2: nonzero when written

 protected:
  virtual ~I_LedEventConverter() = default;
};
