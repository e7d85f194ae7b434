// A window of the platform's window layer that keeps what it is sent: output records and progress posts.
#pragma once

#include <string>
#include <vector>

#include "base/messages.h"
#include "platform/msg/msg.h"

namespace melody_test {

struct Recorded {
  int kind;
  std::string source;
  std::string text;
};

class RecordWindow {
 public:
  RecordWindow() {
    hwnd = msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kOutputRecordMessage) {
        auto* r = reinterpret_cast<const tagOutputRecord*>(l);
        records.push_back({r->kind, r->source, r->text});
      } else if (m == 2407 && w == 1) {
        progress.push_back(static_cast<int>(l));
      }
      return 0;
    });
  }
  ~RecordWindow() { DestroyWindow(hwnd); }
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;

  bool HasText(const std::string& text) const {
    for (const auto& r : records)
      if (r.text == text) return true;
    return false;
  }

  HWND hwnd;
  std::vector<Recorded> records;
  std::vector<int> progress;
};

}  // namespace melody_test
