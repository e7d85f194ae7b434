// C_HostScriptEditor: the shell stand-in's script editor window. It answers the drop query 2029/0
// (1 while it takes drops) and, on the drop 2029/1, reads the text from the mapping the drop names.
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"

class C_HostScriptEditor {
 public:
  // A top-level window at the given screen rectangle.
  explicit C_HostScriptEditor(const RECT& rect);
  ~C_HostScriptEditor();
  C_HostScriptEditor(const C_HostScriptEditor&) = delete;
  C_HostScriptEditor& operator=(const C_HostScriptEditor&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  void SetAcceptsDrops(bool accepts) { m_accepts = accepts; }
  int QueryCount() const { return m_queries; }
  // The texts read on each drop, as the mapping held them (without the terminator); a drop whose
  // mapping could not be read gives an empty text.
  const std::vector<std::string>& Drops() const { return m_drops; }
  // The editor's text: every dropped name inserted at the end.
  const std::string& Text() const { return m_text; }

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l);
  void ReadDrop(LPARAM which);
  HWND m_hWnd = nullptr;
  bool m_accepts = true;
  int m_queries = 0;
  std::vector<std::string> m_drops;
  std::string m_text;
};
