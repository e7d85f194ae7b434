// Objects of outside modules the resource window calls by position: the LED-event converter of
// SvLEDEventConvert.dll and the shell's colour scheme (message 14848).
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

class I_ResColourScheme {
 public:
  virtual void Reserved0() = 0;
  virtual void Reserved1() = 0;
  virtual COLORREF GetColor(int index, COLORREF defaultColour) = 0;  // 2: 0 background, 1 text
  virtual void Reserved3() = 0;
  virtual void Attach() = 0;  // 4: once, when the scheme is set
  virtual void Reserved5() = 0;
  virtual void Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual void Reserved8() = 0;
  virtual void Reserved9() = 0;
  virtual void Reserved10() = 0;
  virtual void Reserved11() = 0;
  virtual void AdoptListView(HWND list) = 0;  // 12

 protected:
  virtual ~I_ResColourScheme() = default;
};
