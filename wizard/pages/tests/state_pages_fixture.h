// A private project folder with the code generators, the project information the pages read their
// counts from, the shell stand-in's symbol provider and script editor, and a host window for a page.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outside/svide/host_build_project.h"
#include "outside/svide/host_script_editor.h"
#include "outside/svide/host_sv_project.h"
#include "outside/svide/host_symbol_provider.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/sys/clock.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/controls/sv_cell_editors.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"
#include "wizard/pages/state_dlg_base.h"
#include "wizard/pages/tests/pages_test_support.h"

class StatePages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("statepages", m_dir));
    sys::SetTickSource([this] { return static_cast<ULONGLONG>(m_tick++); });
    m_wizard = new C_AppWizard720(nullptr, nullptr);
    m_wizard->SetProjectFolder(m_dir.c_str());
    m_wizard->SetHost(&m_code);
    void* part = nullptr;
    ASSERT_TRUE(m_info.QueryPart(kPartKestrulInfo, &part));
    auto* io = static_cast<I_KestrulInfoMgr2*>(part);
    io->SetKeyMatrixInputPinNum(2);
    io->SetKeyMatrixOutputPinNum(1);
    io->SetDirectTriggerNum(1);
    io->SetOutputPinNum(3);
    m_symbols.Set(3, 2, {"PlaySong", "StopSong"});
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Wizard", WS_POPUP | WS_VISIBLE, 0, 0, 560, 240, nullptr, nullptr));
  }
  void TearDown() override {
    m_host.DestroyWindow();
    m_wizard->Release();
    sys::SetTickSource({});
    pfs::RemoveTree(m_dir);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  static std::string Bytes(const std::string& path) {
    std::string b;
    pfs::ReadFileBytes(path, b);
    return b;
  }
  template <class Page>
  void Place(Page& page) {
    page.MoveWindow(0, 0, 560, 240, TRUE);
    page.ShowWindow(SW_SHOW);
    msg::pump_messages();
  }
  static std::vector<std::string> Column0(CSvListCtrl& list) {
    std::vector<std::string> out;
    for (int r = 0; r < list.GetItemCount(); ++r) out.push_back(static_cast<const char*>(list.GetItemText(r, 0)));
    return out;
  }
  // Types a name into a cell's text editor and ends the edit.
  static void TypeInto(CSvListCtrl& list, int row, const std::string& text) {
    ASSERT_TRUE(list.EditCell(row, 0));
    HWND edit = ::GetDlgItem(list.m_hWnd, kEditCellId);
    ASSERT_NE(edit, nullptr);
    ::SetWindowText(edit, "");
    ui::test::type(edit, text);
    ::SetFocus(list.m_hWnd);
    msg::pump_messages();
  }
  // Opens a cell's drop-down list and chooses an entry.
  static void Choose(CSvListCtrl& list, int row, int column, int index) {
    ASSERT_TRUE(list.EditCell(row, column));
    HWND combo = ::GetDlgItem(list.m_hWnd, kComboCellId);
    ASSERT_NE(combo, nullptr);
    ui::test::choose(combo, index);
    msg::pump_messages();
  }
  static std::vector<std::string> ChoicesOf(CSvListCtrl& list, int row, int column) {
    std::vector<std::string> out;
    if (!list.EditCell(row, column)) return out;
    HWND combo = ::GetDlgItem(list.m_hWnd, kComboCellId);
    if (!combo) return out;
    const int n = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64] = {};
      ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    ::SendMessage(combo, WM_CHAR, VK_ESCAPE, 0);
    msg::pump_messages();
    return out;
  }

  uihost::ScopedScript m_script;
  pagetest::ScopedRegistry m_registry;
  std::string m_dir;
  unsigned m_tick = 5000;
  C_HostProjectNode m_code{"Code"};
  C_AppWizard720* m_wizard = nullptr;
  C_ModuleStatInfoMgr m_info;
  C_HostSymbolProvider m_symbols;
  CWnd m_host;
};

// One state page over the fixture: made with its generator, the counts and the reserved words (or
// bare, to show what it does without them), and destroyed before the host window.
template <class Dlg>
class StatePage : public StatePages {
 protected:
  virtual void AttachGenerator(Dlg& dlg) = 0;
  void Open(bool withGenerator = true) {
    page = std::make_unique<Dlg>(&m_host);
    if (withGenerator) {
      AttachGenerator(*page);
      EXPECT_EQ(page->SetModuleStatInfo(&m_info), 1);
      page->SetReservedWordProvider(&m_symbols);
    }
    ASSERT_TRUE(page->CreateModeless(&m_host));
    Place(*page);
  }
  void TearDown() override {
    if (page && page->m_hWnd) page->DestroyWindow();
    page.reset();
    StatePages::TearDown();
  }
  CSvListCtrl& States() { return page->StateList(); }
  // The kind the page tells the wizard when its help button is pressed.
  int PressHelp() {
    static int kind;
    kind = 0;
    page->SetNotifyCallback([](HWND, int k) {
      kind = k;
      return 1;
    });
    ui::test::press(page->m_hWnd, IDC_STATE_HELP);
    return kind;
  }
  std::unique_ptr<Dlg> page;
};
