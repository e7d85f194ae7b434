// The shell's frame window: a popup headless, a captioned window for a person, with a loop that
// runs while it is shown.
#include "outside/svide/svide_frame.h"

#include <chrono>
#include <thread>

#include "outside/svide/svide_shell.h"
#include "platform/display/display.h"
#include "platform/display/person.h"
#include "platform/display/ui_script.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "platform/ui/dc.h"
#include "platform/ui/window.h"

namespace svide_shell {

namespace {
constexpr const char kClass[] = "SvIDEHostFrame";
constexpr DWORD kPersonStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}  // namespace

LRESULT HostFrame::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<HostFrame*>(GetWindowLongPtr(h, GWLP_USERDATA));
  // Closing only hides it: the plug-in's windows inside are taken down by their own calls.
  if (m == WM_CLOSE || (m == WM_COMMAND && LOWORD(w) == kCommandExit)) {
    ShowWindow(h, SW_HIDE);
    return 0;
  }
  if (m == WM_COMMAND && self && self->onCommand) {
    self->onCommand(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
    return 0;
  }
  if (m == WM_NOTIFY && self && self->onNotify && l) return self->onNotify(reinterpret_cast<NMHDR*>(l));
  // The plug-in's windows follow the frame as the person sizes it (a page larger than that scrolls).
  if (m == WM_SIZE && w != SIZE_MINIMIZED && self) {
    if (self->onSize) {
      self->onSize(LOWORD(l), HIWORD(l));
    } else {
      for (HWND child : ui::children_bottom_up(h))
        if (GetParent(child) == h) MoveWindow(child, 0, 0, LOWORD(l), HIWORD(l), TRUE);
    }
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HostFrame::HostFrame(const std::string& title, int width, int height, DWORD extra) {
  static const bool registered = ui::register_class(kClass, &HostFrame::Proc);
  (void)registered;
  if (!PersonAnswers()) {
    m_frame =
        ui::create_window(kClass, title.c_str(), WS_POPUP | WS_VISIBLE | extra, RECT{0, 0, width, height}, nullptr, 0);
  } else {
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, kPersonStyle | extra, FALSE);
    m_frame = ui::create_window(kClass, title.c_str(), kPersonStyle | extra,
                                RECT{40, 40, 40 + r.right - r.left, 40 + r.bottom - r.top}, nullptr, 0);
  }
  SetWindowLongPtr(m_frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HostFrame::~HostFrame() {
  if (IsWindow(m_frame)) {
    SetWindowLongPtr(m_frame, GWLP_USERDATA, 0);
    DestroyWindow(m_frame);
  }
}

void HostFrame::Resize(int width, int height) {
  RECT r{0, 0, width, height};
  if (PersonAnswers()) AdjustWindowRect(&r, static_cast<DWORD>(GetWindowLongPtr(m_frame, GWL_STYLE)), FALSE);
  SetWindowPos(m_frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

void HostFrame::Show() const {
  if (!IsWindow(m_frame)) return;
  if (!IsWindowVisible(m_frame)) ShowWindow(m_frame, SW_SHOW);
  // The script's commands go to the active window.
  SetActiveWindow(m_frame);
}

void HostFrame::Run() {
  Show();
  if (PersonAnswers()) {
    display::RunWhileShown(m_frame);
    return;
  }
  if (!uihost::installed()) return;
  // Under a script: its commands and keys as they fall due; once none is left and nothing waits
  // in the queue, the frame closes as a person would close it.
  while (IsWindow(m_frame) && IsWindowVisible(m_frame)) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    if (display::Shown()) {
      display::RunWhileShown(m_frame);
      break;
    }
    if (!display::HasScriptedInput()) break;
    if (GetActiveWindow() == nullptr) SetActiveWindow(m_frame);
    if (!display::GiveScriptedInput()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace svide_shell
