// Menus: item state, tables, and popups answered by the script with their contents recorded.
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "tests/support/uitest.h"

namespace {

// Menus are built from a table or by AppendMenu, queried by command and by position, and shown as
// popups whose choice comes from a script instead of a user. The table below is a bar with one
// five-entry popup, shared by the lookup test and the LoadMenu test. The popup test queues an
// answer first, then calls TrackPopupMenu, pumps messages so that the command arrives, and finally
// reads what was recorded.
const ui::MenuTemplate kEditMenu{285,
                                 {{0, "&Edit", 0,
                                   {{57643, "&Undo"}, {57644, "&Redo", MF_GRAYED}, {0, ""}, {57635, "Cu&t"},
                                    {57634, "&Copy", MF_CHECKED}}}}};

}  // namespace

// Positions count the separator: Undo 0, Redo 1, separator 2, Cut 3, Copy 4. Lookups by command
// also descend from the bar into its popup, so bar and edit reach the same items.
TEST(Menus, StatesAndLookupsByCommandAndPosition) {
  HMENU bar = ui::menu_from_template(kEditMenu);
  HMENU edit = GetSubMenu(bar, 0);
  ASSERT_TRUE(IsMenu(edit));
  EXPECT_EQ(GetMenuItemCount(edit), 5);
  EXPECT_EQ(GetMenuItemID(edit, 3), 57635u);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetMenuState(bar, 57644, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);  // found through the popup
  // Enabling and checking return the state before the call, so MF_GRAYED here means the item was
  // grey until now.
  EXPECT_EQ(EnableMenuItem(bar, 57644, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(edit, 57644, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(CheckMenuItem(edit, 57634, MF_UNCHECKED), MF_CHECKED);
  // Without MF_BYPOSITION the 1 is a command id. No item has it, so the call fails with -1
  // although position 1 exists.
  EXPECT_EQ(EnableMenuItem(edit, 1, MF_GRAYED), static_cast<UINT>(-1));
  char buf[16];
  // The ampersand counts as a character, which makes "Cu&t" four long.
  EXPECT_EQ(GetMenuString(edit, 3, buf, sizeof buf, MF_BYPOSITION), 4);
  EXPECT_STREQ(buf, "Cu&t");
  EXPECT_TRUE(DeleteMenu(edit, 2, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(edit), 4);
  // Destroying the bar destroys its popups too, so edit is dead afterwards and must not be
  // destroyed again.
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(edit));
}

TEST(Menus, PopupChoiceComesFromTheScriptAndContentsAreRecorded) {
  uihost::ScopedScript script;
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 32880, "Add event");
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenu(popup, MF_STRING | MF_GRAYED, 32807, "Delete");
  std::vector<UINT> commands;
  // The procedure holds commands by reference, so the window and the class must both be gone
  // before the vector leaves scope.
  ui::register_class("MenuOwner", [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    if (m == WM_INITMENUPOPUP) commands.push_back(0);  // update pass before showing
    return DefWindowProc(h, m, w, l);
  });
  HWND owner = ui::create_window("MenuOwner", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);

  uihost::answer_popup_menu(32880);
  // Without TPM_RETURNCMD the choice reaches the owner as WM_COMMAND, which is why the messages
  // are pumped before commands is checked. The leading 0 comes from WM_INITMENUPOPUP.
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 100, 200, 0, owner, nullptr));
  msg::pump_messages();
  EXPECT_EQ(commands, (std::vector<UINT>{0, 32880}));

  uihost::answer_popup_menu(32807);  // grey: nothing chosen
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  // Answering with a grey item counts as a script error, while the popup itself is still recorded,
  // making two records in all.
  EXPECT_EQ(uihost::errors().size(), 1u);

  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, uihost::Kind::PopupMenu);
  // One line per item: text, tab, command id, then a tab and "grey" if disabled; a separator is a
  // lone dash.
  EXPECT_EQ(shown[0].text, "Add event\t32880\n-\nDelete\t32807\tgrey");
  EXPECT_EQ(shown[0].answer_text, "100,200");
  EXPECT_EQ(shown[0].answer, 32880);
  DestroyWindow(owner);
  DestroyMenu(popup);
  UnregisterClass("MenuOwner", nullptr);
}

TEST(Menus, WithoutAScriptNothingIsChosen) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, "One");
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
  uihost::reset();
  DestroyMenu(popup);
}

TEST(Menus, LoadMenuFindsRegisteredTables) {
  // The registration is given the table's address; kEditMenu has static lifetime, so the pointer
  // stays valid.
  ui::register_menu(nullptr, &kEditMenu);
  HMENU m = LoadMenu(nullptr, MAKEINTRESOURCE(285));
  ASSERT_TRUE(IsMenu(m));
  EXPECT_EQ(GetMenuItemID(GetSubMenu(m, 0), 0), 57643u);
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(286)), nullptr);
  DestroyMenu(m);
}
