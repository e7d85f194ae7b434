// The work behind the exports of MaskOptionK720.
#include "options/maskoption/mask_option_module.h"

#include "options/maskoption/mask_option_dlg_q720.h"
#include "options/maskoption/mask_option_store.h"

namespace mask_option {
namespace {

// Does the work on an option buffer that the caller owns: its size, defaults, ini storage and
// editing. A modal run copies the bits back on OK, while the modeless dialog lives in g_modeless
// from CreateOption until it is replaced or destroyed, and SaveOption fetches its bits.
C_MaskOptionDlgQ720* g_modeless = nullptr;

}  // namespace

int GetOptionBufferSize(const char*, int* size) {
  if (size) *size = kBufferSize;
  return 1;
}

int InitOption(const char*, unsigned char* buffer) {
  if (buffer) Init(buffer);
  return 1;
}

int LoadOptionEx(I_CUIniFile* store, const char*, unsigned char* buffer) {
  if (buffer) Load(store, buffer);
  return 1;
}

int SaveOptionEx(I_CUIniFile* store, const char*, const unsigned char* buffer) {
  if (!buffer) return 0;
  return Save(store, buffer) ? 1 : 0;
}

int NeedSetMask(const void*) { return 1; }

int SetOption(HWND parent, const char* chip, unsigned char* buffer) {
  if (!buffer) return 1;
  CWnd* parentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
  C_MaskOptionDlgQ720 dlg(parentWnd, chip);
  if (GetInitialisedWord(buffer) == 0) dlg.DisableCancel();
  // Byte 8 carries the forced-floating ports, so the buffer must hold at least nine bytes.
  dlg.SetForcedFloatingMask(buffer[8]);
  dlg.SetChipName(chip);
  dlg.SetOptionBits(buffer);
  if (dlg.DoModal() == IDOK) dlg.GetOptionBits(buffer);
  return 1;
}

int CreateOption(HWND parent, const char* chip, unsigned char* buffer, HWND* dialogWindow) {
  // A second dialog replaces the first, which would otherwise be lost with its window.
  DestroyModelessDialog();
  CWnd* parentWnd = parent ? CWnd::FromHandle(parent) : nullptr;
  g_modeless = new C_MaskOptionDlgQ720(parentWnd, chip);
  if (buffer) {
    if (GetInitialisedWord(buffer) == 0) g_modeless->DisableCancel();
    g_modeless->SetOptionBits(buffer);
  }
  // When creation fails, *dialogWindow is left untouched and the object stays in g_modeless until
  // the next destroy.
  if (g_modeless->Create(IDD_MASK_OPTION, parentWnd) && dialogWindow) *dialogWindow = g_modeless->m_hWnd;
  return 1;
}

int SaveOption(const char*, unsigned char* buffer) {
  if (!buffer || !g_modeless) return 0;
  // Copies the word last set by CreateOption or by OK in the dialog.
  g_modeless->GetOptionBits(buffer);
  return 1;
}

void DestroyModelessDialog() {
  if (!g_modeless) return;
  // The window goes before its object. The check covers a dialog whose creation failed.
  if (g_modeless->m_hWnd) g_modeless->DestroyWindow();
  delete g_modeless;
  g_modeless = nullptr;
}

}  // namespace mask_option
