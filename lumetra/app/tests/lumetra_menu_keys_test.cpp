// The keys the editor's menus name after a tab ("Ctrl+O", "Shift+H", "Alt+Del") are keys of its
// accelerator table for the same command, so what the menu promises works.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lumetra/app/lumetra_resource.h"
#include "platform/fw/win_app.h"
#include "platform/ui/accel.h"
#include "platform/ui/menu.h"

namespace {

struct Shown {
  std::string path;  // "File > Open..." for the failure message
  UINT command = 0;
  std::string key;  // the text after the tab
};

void Collect(HMENU menu, const std::string& path, std::vector<Shown>* out) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    std::string t = text;
    std::string name = t.substr(0, t.find('\t'));
    if (HMENU sub = GetSubMenu(menu, i)) {
      Collect(sub, path + name + " > ", out);
      continue;
    }
    size_t tab = t.find('\t');
    if (tab != std::string::npos) out->push_back({path + name, GetMenuItemID(menu, i), t.substr(tab + 1)});
  }
}

// "Ctrl+Shift+O" as an accelerator entry; false when the text is no key.
bool Parse(const std::string& text, ACCEL* out) {
  static const std::map<std::string, WORD> kNamed = {{"Del", VK_DELETE},  {"Ins", VK_INSERT}, {"Backspace", VK_BACK},
                                                     {"Space", VK_SPACE}, {"Home", VK_HOME},  {"End", VK_END},
                                                     {"Enter", VK_RETURN}};
  ACCEL a{FVIRTKEY, 0, 0};
  std::string rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (mod == "Ctrl")
      a.fVirt |= FCONTROL;
    else if (mod == "Shift")
      a.fVirt |= FSHIFT;
    else if (mod == "Alt")
      a.fVirt |= FALT;
    else
      return false;
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1 && ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= '0' && rest[0] <= '9'))) {
    a.key = static_cast<WORD>(rest[0]);
  } else if (rest.size() >= 2 && rest[0] == 'F' && rest.find_first_not_of("0123456789", 1) == std::string::npos) {
    a.key = static_cast<WORD>(VK_F1 + std::stoi(rest.substr(1)) - 1);
  } else if (auto it = kNamed.find(rest); it != kNamed.end()) {
    a.key = it->second;
  } else {
    return false;
  }
  *out = a;
  return true;
}

TEST(MenuKeys, EveryKeyTheMenusNameIsAnAcceleratorOfItsCommand) {
  LMTRegisterResources();
  HMENU menu = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_NE(menu, nullptr);
  HACCEL table = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_NE(table, nullptr);
  std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTable(table, nullptr, 0)));
  CopyAcceleratorTable(table, keys.data(), static_cast<int>(keys.size()));
  std::vector<Shown> shown;
  Collect(menu, "", &shown);
  // The file menu's new, open and save and the edit menu's keys at least.
  ASSERT_GE(shown.size(), 10u);
  for (const Shown& s : shown) {
    ACCEL want{};
    ASSERT_TRUE(Parse(s.key, &want)) << s.path << ": \"" << s.key << "\" is no key";
    bool found = false;
    for (const ACCEL& a : keys)
      found = found || ((a.fVirt & ~FNOINVERT) == want.fVirt && a.key == want.key && a.cmd == s.command);
    EXPECT_TRUE(found) << s.path << " shows " << s.key << " but no such key gives command " << s.command;
  }
  DestroyMenu(menu);
}

// Ctrl+O and Ctrl+N reach the window as the framework's open and new commands, as Ctrl+S saves.
TEST(MenuKeys, CtrlOOpensAndCtrlNMakesANewSilence) {
  LMTRegisterResources();
  HACCEL table = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  ASSERT_NE(table, nullptr);
  static std::vector<UINT> commands;
  ui::register_class("MenuKeysTarget", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return DefWindowProc(h, m, w, l);
  });
  HWND target = ui::create_window("MenuKeysTarget", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
  struct Case {
    WPARAM key;
    UINT command;
  };
  for (const Case& c : {Case{'O', ID_FILE_OPEN}, Case{'N', ID_FILE_NEW}, Case{'S', ID_FILE_SAVE}}) {
    commands.clear();
    MSG m{target, WM_KEYDOWN, c.key, 1, 0, {}};
    ui::set_key_state(VK_CONTROL, true);
    EXPECT_TRUE(TranslateAccelerator(target, table, &m)) << static_cast<char>(c.key);
    ui::set_key_state(VK_CONTROL, false);
    EXPECT_EQ(commands, std::vector<UINT>{c.command}) << static_cast<char>(c.key);
    // Without Ctrl the letter stays a letter.
    EXPECT_FALSE(TranslateAccelerator(target, table, &m)) << static_cast<char>(c.key);
  }
  DestroyWindow(target);
}

}  // namespace
