// SVKResEditor.so loaded by name: CreateResWndEx on a window of the suite and on a handle that is none.
#include <gtest/gtest.h>

#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/ui/window.h"
#include "reseditor/ide_resource_wnd.h"

// Loads the editor by module name, creates its window through the exported function and takes
// everything down again while the module's code is still loaded.
TEST(ResEditorModule, CreateResWndExAnswersOneForAWindowAndZeroOtherwise) {
  HMODULE m = LoadLibrary("SVKResEditor.dll");
  ASSERT_NE(m, nullptr);
  auto create = reinterpret_cast<PFN_CreateResWndEx>(GetProcAddress(m, "CreateResWndEx"));
  ASSERT_NE(create, nullptr);
  // Starts as a non-null value, so the check shows that a failed call resets the pointer.
  I_IDEResourceWndEx* face = reinterpret_cast<I_IDEResourceWndEx*>(1);
  EXPECT_EQ(create(nullptr, reinterpret_cast<HWND>(0x5151), &face), 0);
  EXPECT_EQ(face, nullptr);
  HWND output = ui::create_window("Static", "Output", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0);
  HWND parent = ui::create_window("Static", "Shell", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 400}, nullptr, 0);
  ASSERT_EQ(create(output, parent, &face), 1);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->Reserved17(), 0);
  EXPECT_EQ(face->Resume(), 0);  // no manager attached
  // The face is released and pending messages are pumped before FreeLibrary, since both may still
  // run code from the module.
  face->Release();
  DestroyWindow(parent);
  DestroyWindow(output);
  msg::pump_messages();
  FreeLibrary(m);
}
