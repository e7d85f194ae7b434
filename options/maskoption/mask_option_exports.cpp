// Exports of MaskOptionK720 and its application object.
#include "options/maskoption/mask_option_module.h"
#include "platform/fw/fw.h"

namespace {

// Forms the module's exported surface: every export passes its arguments unchanged to the
// mask_option function of the same name, inside Guarded. The static application object ties setup
// and cleanup to its own lifetime, so a modeless dialog still open is destroyed along with it.
class CMaskOptionQ720HApp : public CWinApp {
 public:
  // A virtual call from a constructor resolves to this class's own InitInstance; the destructor
  // relies on the same rule.
  CMaskOptionQ720HApp() { InitInstance(); }
  ~CMaskOptionQ720HApp() override { ExitInstance(); }
  BOOL InitInstance() override {
    // Makes resource lookups use this module's handle.
    AfxSetResourceHandle(m_hInstance);
    return CWinApp::InitInstance();
  }
  int ExitInstance() override {
    mask_option::DestroyModelessDialog();
    return CWinApp::ExitInstance();
  }
};

CMaskOptionQ720HApp theApp;

// An exception becomes 0. For exports whose work otherwise returns 1, such as InitOption, 0
// therefore means that something was thrown; SaveOptionEx and SaveOption also return 0 for
// ordinary failures.
template <typename F>
int Guarded(F f) {
  // Nothing thrown inside the module crosses an export.
  try {
    return f();
  } catch (...) {
    return 0;
  }
}

}  // namespace

TOOLSET_EXPORT int GetOptionBufferSize(const char* chip, int* size) {
  return Guarded([&] { return mask_option::GetOptionBufferSize(chip, size); });
}
TOOLSET_EXPORT int InitOption(const char* chip, unsigned char* buffer) {
  return Guarded([&] { return mask_option::InitOption(chip, buffer); });
}
TOOLSET_EXPORT int LoadOptionEx(I_CUIniFile* store, const char* chip, unsigned char* buffer) {
  return Guarded([&] { return mask_option::LoadOptionEx(store, chip, buffer); });
}
TOOLSET_EXPORT int SaveOptionEx(I_CUIniFile* store, const char* chip, const unsigned char* buffer) {
  return Guarded([&] { return mask_option::SaveOptionEx(store, chip, buffer); });
}
TOOLSET_EXPORT int NeedSetMask(const void* request) {
  return Guarded([&] { return mask_option::NeedSetMask(request); });
}
TOOLSET_EXPORT int SetOption(HWND parent, const char* chip, unsigned char* buffer) {
  return Guarded([&] { return mask_option::SetOption(parent, chip, buffer); });
}
TOOLSET_EXPORT int CreateOption(HWND parent, const char* chip, unsigned char* buffer, HWND* dialogWindow) {
  return Guarded([&] { return mask_option::CreateOption(parent, chip, buffer, dialogWindow); });
}
TOOLSET_EXPORT int SaveOption(const char* chip, unsigned char* buffer) {
  return Guarded([&] { return mask_option::SaveOption(chip, buffer); });
}
