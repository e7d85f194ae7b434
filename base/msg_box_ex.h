// C_MsgBoxEx: a message box with a free choice of buttons (Ok, Yes, Yes To All, No, No To All, Cancel).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

class C_MsgBoxEx {
 public:
  explicit C_MsgBoxEx(HWND parent);
  virtual ~C_MsgBoxEx();
  C_MsgBoxEx(const C_MsgBoxEx&) = delete;
  C_MsgBoxEx& operator=(const C_MsgBoxEx&) = delete;

  void AddButton(int id, bool isDefault, bool isCancel, const char* caption);
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Shows the box and returns the id of the button that ended it. The window is built and laid out;
  // the UI host's message-box step answers it (a step's act gets the window and may press its keys).
  int DoModal();
  // Builds the dialog from its template, laid out, centred and shown, without running it (DoModal does
  // this first); the caller destroys it. Null when the window layer refuses.
  HWND Create();

  const std::vector<std::pair<int, std::string>>& GetButtons() const { return m_buttons; }
  int GetDefaultID() const { return m_defaultID; }
  int GetCancelID() const { return m_cancelID; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetCaption() const { return m_caption; }
  // Set by the window when a button, a key or the close box ends the dialog; 0 while it runs.
  int GetEndID() const { return m_endID; }

  // Layout in dialog units.
  static constexpr int kMarginLeft = 10, kMarginRight = 10, kMarginTop = 10, kMarginBottom = 7;
  static constexpr int kTextToButtons = 7, kButtonPadX = 7, kButtonPadY = 4, kButtonGap = 7, kMinButtonWidth = 40;
  // Id of the text control.
  static constexpr int kTextControlID = 1000;

 private:
  // The answer an end request gives, or 0 when the dialog ignores it (Escape without Cancel).
  int Resolve(int request) const;
  // Dialog procedure work.
  void OnInitDialog(HWND dlg);
  void OnCommand(HWND dlg, int id, HWND control);
  void Layout(HWND dlg);

  HWND m_parent;
  std::vector<std::pair<int, std::string>> m_buttons;
  int m_defaultID = -1;
  int m_cancelID = -1;
  std::string m_text;
  std::string m_caption;
  HWND m_hText = nullptr;
  // Measured sizes in pixels.
  int m_textWidth = 0, m_textHeight = 0, m_buttonWidth = 0, m_buttonHeight = 0;
  double m_unitX = 1.5, m_unitY = 1.625;  // pixels per dialog unit
  int m_endID = 0;
};

// Caption of the module's message boxes: the application name (default: the program's file name).
void CU_SetApplicationName(const char* name);
std::string CU_GetApplicationName();
