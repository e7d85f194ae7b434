// Accelerator tables: keys with Shift, Ctrl and Alt turned into WM_COMMAND by TranslateAccelerator.
#pragma once

#include <cstddef>

#include "platform/ui/window.h"

struct HACCEL__;
typedef HACCEL__* HACCEL;

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;  // a virtual key with FVIRTKEY, otherwise a character
  WORD cmd;
};
typedef ACCEL* LPACCEL;

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// For WM_KEYDOWN / WM_SYSKEYDOWN (virtual-key entries, modifiers from the key state; Alt also
// from WM_SYSKEYDOWN) and WM_CHAR / WM_SYSCHAR (character entries): sends WM_COMMAND
// (MAKEWPARAM(cmd, 1), 0) to hWnd and returns TRUE. A command whose item in the window's menu
// is grey or disabled is swallowed without a WM_COMMAND; a disabled window translates nothing.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

namespace ui {
// Registers a table under a module's resources (RT_ACCELERATOR) so LoadAccelerators finds it.
void register_accelerators(HMODULE module, UINT id, const ACCEL* table, size_t count);
}  // namespace ui
