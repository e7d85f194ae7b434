// C_AudioServiceLoader: the process-wide binding of the audio service module Sonwick.dll.
#pragma once

#include "interfaces/sonwick.h"
#include "platform/core/wintypes.h"

class C_AudioServiceLoader {
 public:
  C_AudioServiceLoader();
  ~C_AudioServiceLoader();
  C_AudioServiceLoader(const C_AudioServiceLoader&) = delete;
  C_AudioServiceLoader& operator=(const C_AudioServiceLoader&) = delete;

  // Frees a module loaded before and loads it again; true when loaded.
  bool Load();
  I_AudioService* CreateAudioService();
  // The caller releases the file.
  I_AudioFile* OpenAudioFile(const char* path);
  // The file's format object; the file (null on failure) goes to *file for the caller to release.
  I_AudioFormatInfo* OpenFileInfo(const char* path, I_AudioFile** file);

 private:
  HMODULE m_module = nullptr;
};

// The process-wide loader; the first call makes it and loads the module.
C_AudioServiceLoader* GetAudioServiceLoader();
void DestroyAudioServiceLoader();

// Users of the process-wide loader: it lives while one is alive (checkers nest).
class C_AudioServiceUse {
 public:
  C_AudioServiceUse();
  ~C_AudioServiceUse();
  C_AudioServiceUse(const C_AudioServiceUse&) = delete;
  C_AudioServiceUse& operator=(const C_AudioServiceUse&) = delete;
  C_AudioServiceLoader* Loader() { return m_loader; }

 private:
  C_AudioServiceLoader* m_loader;
};
