// C_MsgBoxEx: a message box with a free choice of buttons, shown through the UI host.
#include "base/msg_box_ex.h"

#include <cstdarg>
#include <cstdio>

#include "base/messages.h"
#include "base/safe_file.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/ui/window.h"

namespace {
std::string& AppName() {
  static std::string name;
  return name;
}
}  // namespace

void CU_SetApplicationName(const char* name) { AppName() = name ? name : ""; }

std::string CU_GetApplicationName() {
  if (!AppName().empty()) return AppName();
  return cu_file::BaseNameOf(sys::ProgramPath());
}

C_MsgBoxEx::C_MsgBoxEx(HWND parent) : m_parent(parent), m_caption(CU_GetApplicationName()) {}

C_MsgBoxEx::~C_MsgBoxEx() = default;

void C_MsgBoxEx::AddButton(int id, bool isDefault, bool isCancel, const char* caption) {
  m_buttons.emplace_back(id, caption ? caption : "");
  if (isDefault) m_defaultID = id;
  if (isCancel) m_cancelID = id;
}

void C_MsgBoxEx::SetText(const char* format, ...) {
  char buf[kCUMessageBufferSize];
  va_list args;
  va_start(args, format);
  CU_FormatMessage(buf, format, args);
  va_end(args);
  m_text = buf;
}

int C_MsgBoxEx::Resolve(int request) const {
  for (const auto& b : m_buttons)
    if (b.first == request) return request;
  if (request == IDCANCEL) return m_cancelID > 0 ? m_cancelID : 0;  // Escape and the close box
  return 0;
}

int C_MsgBoxEx::DoModal() {
  MessageBeep(MB_ICONHAND);
  m_endID = 0;
  HWND dlg = Create();
  uihost::Record rec;
  rec.kind = uihost::Kind::MessageBox;
  rec.owner = m_parent;
  rec.caption = m_caption;
  rec.text = m_text;
  rec.style = m_cancelID > 0 ? 0u : 0x80000000u;  // high bit: no system menu, no close box
  for (const auto& b : m_buttons) {
    rec.buttons.push_back(b.second);
    rec.button_ids.push_back(b.first);
  }
  // Enter on the focused button: the default one, else the first.
  int fallback = m_defaultID > 0 ? m_defaultID : (m_buttons.empty() ? m_cancelID : m_buttons.front().first);
  rec.default_answer = fallback;
  int answer = 0;
  if (uihost::installed()) {
    // Requests the box ignores (Escape without a Cancel button) leave it up for the next step.
    while (answer == 0) {
      std::optional<uihost::Step> step = uihost::take(uihost::Kind::MessageBox, rec);
      if (!step) break;
      if (step->act && dlg) {
        // The step works the window (keys, clicks); what it returns, if anything, is one more request.
        const int request = step->act(dlg);
        answer = m_endID != 0 ? m_endID : Resolve(request);
      } else {
        answer = Resolve(step->answer);
      }
      rec.scripted = true;
    }
  }
  if (answer == 0) {
    answer = fallback;
    if (!uihost::installed()) std::fprintf(stderr, "[%s] %s\n", m_caption.c_str(), m_text.c_str());
  }
  if (dlg) DestroyWindow(dlg);
  m_hText = nullptr;
  rec.answer = answer;
  uihost::record(rec);
  return answer;
}
