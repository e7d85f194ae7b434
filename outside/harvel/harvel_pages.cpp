// The project manager stand-in's option pages.
#include "outside/harvel/harvel_pages.h"

#include <string>

#include "outside/harvel/harvel_log.h"
#include "platform/ui/window.h"

namespace harvel {
namespace {

constexpr UINT kPageMessage = 0x0400 + 102;
constexpr const char kPageClass[] = "HarvelOptionPage";

LRESULT PageProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kPageMessage) {
    int answer = static_cast<int>(GetWindowLongPtr(h, GWLP_USERDATA));
    if (w == 0) {
      Log("page " + std::to_string(GetDlgCtrlID(h)) + " apply -> " + std::to_string(answer));
      return answer;
    }
    if (w == 1) return 1;
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

}  // namespace

HWND CreateOptionPage(HWND dialog, int id, int applyAnswer) {
  static bool registered = ui::register_class(kPageClass, PageProc);
  (void)registered;
  // A host of another module's window layer is no window here: the page stands alone then.
  const bool child = dialog && IsWindow(dialog);
  HWND page = ui::create_window(kPageClass, "", child ? WS_CHILD : WS_POPUP, RECT{0, 0, 10, 10}, child ? dialog : nullptr,
                                child ? id : 0);
  if (page) SetWindowLongPtr(page, GWLP_USERDATA, applyAnswer);
  return page;
}

}  // namespace harvel
