// C_HostMainWindow: a top-level window that records the plug-ins' messages.
#include "outside/svide/host_main_window.h"

#include <cstring>

#include "platform/ui/window.h"

namespace {
// Receives plug-in messages in Proc, which finds its object through the window's user data, stores
// each message it handles and runs any matching callback before it returns. A message that arrives
// before the constructor stores the pointer, or after the destructor clears it, gets the default
// handling.
constexpr const char kClass[] = "SvIDEHostMainWindow";
}

C_HostMainWindow::C_HostMainWindow() {
  static bool registered = ui::register_class(kClass, &C_HostMainWindow::Proc);
  (void)registered;
  m_hWnd = ui::create_window(kClass, "SvIDE", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}, nullptr, 0);
  SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

C_HostMainWindow::~C_HostMainWindow() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
}

LRESULT C_HostMainWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<C_HostMainWindow*>(GetWindowLongPtr(h, GWLP_USERDATA));
  if (self && (m == kHelpMessage || m == kOutputRecordMessage || m == kNoticeMessage)) {
    Message msg{m, w, l, {}};
    // The sender's record is copied now, because lParam is only an address and may not be valid
    // after the send.
    if (m == kOutputRecordMessage && w == 0 && l) std::memcpy(&msg.record, reinterpret_cast<const void*>(l), sizeof(msg.record));
    self->m_messages.push_back(msg);
    if (m == kOutputRecordMessage && w == 0 && l) {
      tagOutputRecord record = msg.record;
      if (self->onRecord) self->onRecord(record);
      bool counted = record.kind == kOutputWarning || record.kind == kOutputError;
      if (counted && record.source[0] && self->messageCounter) {
        // The counter gets the address of a local copy, so it cannot alter the kind in the stored
        // record.
        int kind = record.kind;
        self->messageCounter(&kind);
      }
    }
    if (m == kOutputRecordMessage && w != 0 && self->onNotice) self->onNotice(w, l);
    return m == kOutputRecordMessage ? 1 : 0;
  }
  if (self && m >= WM_USER && self->onMessage) {
    // Kept for a test to read, like the plug-ins' other messages.
    self->m_messages.push_back(Message{m, w, l, {}});
    // An unanswered message stays in the log and still gets the default handling.
    if (self->onMessage(m, w, l)) return 0;
  }
  return DefWindowProc(h, m, w, l);
}

std::vector<std::string> C_HostMainWindow::OutputLines() const {
  std::vector<std::string> out;
  for (const Message& m : m_messages) {
    if (m.message != kOutputRecordMessage || m.wParam != 0) continue;
    // strnlen stops at the array's end, so a record filled without a terminator is read no
    // further.
    std::string source(m.record.source, strnlen(m.record.source, sizeof(m.record.source)));
    std::string text(m.record.text, strnlen(m.record.text, sizeof(m.record.text)));
    out.push_back(std::to_string(m.record.kind) + " " + source + ": " + text);
  }
  return out;
}
