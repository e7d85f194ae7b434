// C_MsgBoxEx: a message box with a free choice of buttons (Ok, Yes, Yes To All, No, No To All, Cancel).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

class C_MsgBoxEx {
 public:
  explicit C_MsgBoxEx(HWND parent);
  virtual ~C_MsgBoxEx() = default;

  void AddButton(int id, bool isDefault, bool isCancel, const char* caption);
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Shows the box and returns the id of the button that ended it.
  int DoModal();

  const std::vector<std::pair<int, std::string>>& GetButtons() const { return m_buttons; }
  int GetDefaultID() const { return m_defaultID; }
  int GetCancelID() const { return m_cancelID; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetCaption() const { return m_caption; }

  // Layout in dialog units.
  static constexpr int kMarginLeft = 10, kMarginRight = 10, kMarginTop = 10, kMarginBottom = 7;
  static constexpr int kTextToButtons = 7, kButtonPadX = 7, kButtonPadY = 4, kButtonGap = 7, kMinButtonWidth = 40;

 private:
  // The answer an end request gives, or 0 when the dialog ignores it (Escape without Cancel).
  int Resolve(int request) const;

  HWND m_parent;
  std::vector<std::pair<int, std::string>> m_buttons;
  int m_defaultID = -1;
  int m_cancelID = -1;
  std::string m_text;
  std::string m_caption;
};

// Caption of the module's message boxes: the application name (default: the program's file name).
void CU_SetApplicationName(const char* name);
std::string CU_GetApplicationName();
