// CMainFrame: the editor's main window with tool bar, menu bar and a status bar whose two panes show the
// sample rate and the length; close prompts, reload on activation, and the emulator side's message.
#pragma once

#include <memory>

#include "platform/fw/fw.h"

#ifndef WA_INACTIVE
#define WA_INACTIVE 0
#endif

// Posted by the emulator side: wParam 1, lParam a notice whose second field leads to a record whose
// byte at offset 10 tells whether the firmware-library configuration must be read again.
constexpr UINT WM_LMT_EMULATOR_NOTICE = 0x0630;
constexpr BYTE kLMTLibConfigFlags = 0x11;
constexpr int kLMTLibConfigFlagOffset = 10;
struct S_LMTEmulatorNotice {
  DWORD kind;
  const BYTE* const* record;  // a pointer to the record's pointer
};

#define LMT_CLOSE_WITHOUT_SAVE_TEXT "Do you want to close program without save?"
#define LMT_HOTKEY_FILE "LMTHotKey.ini"
#define LMT_HOTKEY_PROGRAM "Glimmet.exe"

class CLumetraDoc;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;
  ~CMainFrame() override;

  void SetStatusPanes(int sampleRate, int length);
  static CLumetraDoc* GetLumetraDoc();
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CToolBar& GetToolBar() { return m_wndToolBar; }
  CStatic& GetRatePane() { return m_wndRate; }
  CStatic& GetLengthPane() { return m_wndLength; }
  CMenuBar* GetMenuBar() { return m_pMenuBar.get(); }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;

 private:
  void PlacePaneWindows();

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  CStatic m_wndRate;
  CStatic m_wndLength;
  std::unique_ptr<CMenuBar> m_pMenuBar;
};
