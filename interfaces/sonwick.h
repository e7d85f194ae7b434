// The outside audio service module Sonwick.dll ("CreateAudioServiceInstance"), by operation number.
#pragma once

#include <cstdint>

class I_AudioFormatInfo {
 public:
  virtual int Reserved0() { return 0; }
  virtual int Reserved1() { return 0; }
  virtual uint16_t GetSampleRate() = 0;  // 2

 protected:
  virtual ~I_AudioFormatInfo() = default;
};

class I_AudioFile {
 public:
  virtual int Reserved0() { return 0; }
  virtual void Release() = 0;  // 1
  virtual int Reserved2() { return 0; }
  virtual int Reserved3() { return 0; }
  virtual int Reserved4() { return 0; }
  virtual uint32_t GetLength() = 0;  // 5: non-zero when the file holds sound
  virtual int Reserved6() { return 0; }
  virtual I_AudioFormatInfo* GetFormat() = 0;  // 7: owned by the file

 protected:
  virtual ~I_AudioFile() = default;
};

class I_AudioService {
 public:
  virtual void Release() = 0;  // 0
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  virtual I_AudioFile* Open(const char* path, int a, int b) = 0;  // 3: the caller releases the file

 protected:
  virtual ~I_AudioService() = default;
};

typedef int (*T_CreateAudioService)(int a, int b, I_AudioService** out);
