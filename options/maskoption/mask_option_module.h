// The work behind the exports of MaskOptionK720: buffer size, defaults, the ini section and the dialog runs.
#pragma once

#include "base/cu_ini_file.h"
#include "platform/core/wintypes.h"

namespace mask_option {

int GetOptionBufferSize(const char* chip, int* size);
int InitOption(const char* chip, unsigned char* buffer);
int LoadOptionEx(I_CUIniFile* store, const char* chip, unsigned char* buffer);
// 0 when the store refused a key (the buffer's options are then not all stored).
int SaveOptionEx(I_CUIniFile* store, const char* chip, const unsigned char* buffer);
int NeedSetMask(const void* request);
// Modal dialog; bytes 0-3 change only on OK; 1 either way.
int SetOption(HWND parent, const char* chip, unsigned char* buffer);
// The modeless dialog, kept until the module ends (a second call replaces the first).
int CreateOption(HWND parent, const char* chip, unsigned char* buffer, HWND* dialogWindow);
int SaveOption(const char* chip, unsigned char* buffer);
// Destroys the modeless dialog (the module's exit).
void DestroyModelessDialog();

}  // namespace mask_option
