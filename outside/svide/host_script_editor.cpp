// C_HostScriptEditor: answers the drop query and reads dropped state names from their mapping.
#include "outside/svide/host_script_editor.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/shm/file_mapping.h"
#include "platform/ui/window.h"

namespace {
// Runs a popup window that takes text drops through WM_EDITOR_DROP. The sender first asks with
// wParam 0, then drops with wParam 1 and an index in lParam; ReadDrop copies the text out of the
// named mapping, and the repaint shows everything gathered. The window finds its object through
// GWLP_USERDATA.
constexpr const char kClass[] = "SvIDEScriptEditor";
}

C_HostScriptEditor::C_HostScriptEditor(const RECT& rect) {
  // The static local registers the class once per process, however many editors are made.
  static bool registered = ui::register_class(kClass, &C_HostScriptEditor::Proc);
  (void)registered;
  m_hWnd = ui::create_window(kClass, "Script", WS_POPUP | WS_VISIBLE, rect, nullptr, 0);
  // Messages sent during creation arrive before this is stored, so Proc passes them to
  // DefWindowProc.
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

C_HostScriptEditor::~C_HostScriptEditor() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    // Cleared first, so the messages DestroyWindow sends no longer reach an object being
    // destroyed.
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
}

void C_HostScriptEditor::ReadDrop(LPARAM which) {
  std::string text;
  if (which >= 0 && which < static_cast<LPARAM>(std::size(kEditorDropMappingNames))) {
    if (HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, kEditorDropMappingNames[which])) {
      const SIZE_T size = sys::MappingSize(mapping);
      if (const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))) {
        // The search for the terminator stops at the mapping's size, so text that fills it without
        // a terminator is not read past its end.
        text.assign(view, strnlen(view, size));
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
    }
  }
  // Reached on failure too, so each call adds one entry to m_drops.
  m_drops.push_back(text);
  m_text += text;
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT C_HostScriptEditor::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<C_HostScriptEditor*>(GetWindowLongPtr(h, GWLP_USERDATA));
  if (self && m == WM_EDITOR_DROP) {
    if (w == 0) {
      ++self->m_queries;
      return self->m_accepts ? 1 : 0;
    }
    if (w == 1 && self->m_accepts) self->ReadDrop(l);
    return 0;
  }
  if (self && m == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    RECT r{};
    GetClientRect(h, &r);
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    std::string shown;
    // DrawText is called without DT_EXPANDTABS, so tabs become four spaces in a copy and m_text
    // keeps the real ones.
    for (char c : self->m_text) shown += c == '\t' ? std::string("    ") : std::string(1, c);
    r.left += 4;
    DrawText(dc, shown.c_str(), -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}
