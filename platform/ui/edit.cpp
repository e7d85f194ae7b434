// The edit control: single and multi-line text, selection, limit, undo and EN_ notifications.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_paint.h"
#include "platform/ui/control_util.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/window_impl.h"

namespace ui::ctl {
namespace {

// Runs the edit control's messages over the text kept in the window's Wnd and a per-window
// EditState. Typing, deleting, WM_CLEAR and EM_REPLACESEL pass through edit_replace, which
// rewrites the text and updates the bars; the message handler then sends EN_UPDATE and EN_CHANGE.
// Text is touched only under tree_mutex, and the lock is dropped before the parent is notified, as
// its handler may call back in. sel_end is the moving caret and sel_start the anchor, so either
// may be the larger.
struct EditState : ControlState {
  size_t sel_start = 0, sel_end = 0;
  size_t limit = 30000;
  bool modified = false;
  std::string undo;
  int top = 0;  // the first line shown (multi-line)
};

// A multi-line edit's lines are this many pixels apart (as it paints them).
constexpr int kLineHeight = 16;

// Answers a reference into the window's own string, not a copy, so callers hold tree_mutex for as
// long as they use it.
std::string& edit_text(HWND h) {
  static std::string none;
  Wnd* w = wnd(h);
  return w ? w->text : none;
}

void edit_changed(HWND h) {
  notify_parent_command(h, EN_UPDATE);
  notify_parent_command(h, EN_CHANGE);
}

int line_count(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(tree_mutex());
  const std::string& t = edit_text(h);
  // Lines are newlines plus one: empty text is one line, and a text ending in a newline has an
  // empty last line.
  return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
}

// Whole lines that fit in the client area (at least one).
int rows_fit(HWND h) {
  RECT c{};
  GetClientRect(h, &c);
  // A client area 100 pixels high gives 99 / 16 = 6 rows.
  return std::max(1, (static_cast<int>(c.bottom) - 1) / kLineHeight);
}

// A multi-line edit's own bars stay (as the system's do) and say what there is to move: the
// vertical one its lines against those shown, with a thumb only when some are hidden; the
// horizontal one nothing, as long lines are cut at the edge.
void sync_bars(HWND h) {
  DWORD st = style_of(h);
  auto* s = state_of<EditState>(h);
  if (!(st & ES_MULTILINE) || !s) return;
  if (st & WS_VSCROLL) {
    int lines = line_count(h), rows = rows_fit(h);
    // The last useful top leaves the final page full: 10 lines in 4 rows allow 0 to 6. The page
    // given below makes the bar's own range end at the same place.
    s->top = std::clamp(s->top, 0, std::max(0, lines - rows));
    SCROLLINFO si{
        sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, lines - 1, static_cast<UINT>(rows), s->top,
        0};
    SetScrollInfo(h, SB_VERT, &si, FALSE);
    EnableScrollBar(h, SB_VERT, lines > rows ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  }
  if (st & WS_HSCROLL) {
    // A range of 0..0 with a page of 1 leaves no position to move to; SIF_DISABLENOSCROLL keeps
    // the bar in view instead of hiding it.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 1, 0, 0};
    SetScrollInfo(h, SB_HORZ, &si, FALSE);
    EnableScrollBar(h, SB_HORZ, ESB_DISABLE_BOTH);
  }
}

// Callers may pass a top outside the text: with WS_VSCROLL, sync_bars clamps it. The comparison
// therefore comes after that call, and a scroll that ends where it began does not repaint.
void scroll_to(HWND h, int top) {
  auto* s = state_of<EditState>(h);
  int before = s->top;
  s->top = top;
  sync_bars(h);
  if (s->top != before) InvalidateRect(h, nullptr, TRUE);
}

// Typing and the caret keys bring the caret's line into view.
void show_caret_line(HWND h) {
  if (!(style_of(h) & ES_MULTILINE)) return;
  auto* s = state_of<EditState>(h);
  int line = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    const std::string& t = edit_text(h);
    // The caret's line is the number of newlines before it. The min keeps the count inside the
    // text when the selection reaches past its end.
    line = static_cast<int>(std::count(t.begin(), t.begin() + static_cast<long>(std::min(s->sel_end, t.size())), '\n'));
  }
  int rows = rows_fit(h);
  if (line < s->top)
    scroll_to(h, line);
  else if (line >= s->top + rows)
    scroll_to(h, line - rows + 1);
}

// Replaces the selection with text, honouring the limit; false when nothing could be put in.
bool edit_replace(HWND h, const std::string& in, bool user) {
  // ES_READONLY is not looked at here: WM_CHAR, the Delete key and WM_CLEAR test it before they
  // call, while EM_REPLACESEL works on a read-only edit too.
  auto* s = state_of<EditState>(h);
  DWORD st = style_of(h);
  std::string text = in;
  if (st & ES_UPPERCASE)
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (st & ES_LOWERCASE)
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string cur;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    cur = edit_text(h);
  }
  size_t a = std::min(s->sel_start, s->sel_end), b = std::max(s->sel_start, s->sel_end);
  a = std::min(a, cur.size());
  b = std::min(b, cur.size());
  // Room counts the selection as already gone: limit 10, 8 characters, 3 of them selected leaves
  // 5. Comparing first keeps the unsigned subtraction from wrapping when the text is already over
  // the limit, which WM_SETTEXT can cause.
  size_t room = s->limit > cur.size() - (b - a) ? s->limit - (cur.size() - (b - a)) : 0;
  if (text.size() > room) {
    text.resize(room);
    if (user) notify_parent_command(h, EN_MAXTEXT);
    // With a selection the replacement still goes ahead when nothing fits, and just deletes the
    // selected text.
    if (text.empty() && a == b) return false;
  }
  // Undo is a single copy of the whole text before this change; each edit overwrites the last one.
  s->undo = cur;
  cur.replace(a, b - a, text);
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    edit_text(h) = cur;
  }
  s->sel_start = s->sel_end = a + text.size();
  s->modified = true;
  InvalidateRect(h, nullptr, TRUE);
  sync_bars(h);
  return true;
}

}  // namespace

LRESULT edit_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE: {
      LRESULT r = DefWindowProc(h, m, w, l);
      auto* s = state_of<EditState>(h);
      s->sel_start = s->sel_end = 0;
      return r;
    }
    case WM_CREATE:
    case WM_SIZE: sync_bars(h); return 0;
    case WM_VSCROLL: {
      if (!(style_of(h) & ES_MULTILINE)) return 0;
      int top = state_of<EditState>(h)->top, rows = rows_fit(h);
      switch (LOWORD(w)) {
        case SB_LINEUP: scroll_to(h, top - 1); break;
        case SB_LINEDOWN: scroll_to(h, top + 1); break;
        case SB_PAGEUP: scroll_to(h, top - rows); break;
        case SB_PAGEDOWN: scroll_to(h, top + rows); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: scroll_to(h, HIWORD(w)); break;
        case SB_TOP: scroll_to(h, 0); break;
        // The line count is beyond the last possible top and relies on the clamp in sync_bars to
        // become the final page.
        case SB_BOTTOM: scroll_to(h, line_count(h)); break;
        default: break;
      }
      return 0;
    }
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        // Setting the text goes around edit_replace, so neither the limit nor the case styles
        // apply and the undo copy stays as it was.
        edit_text(h) = l ? reinterpret_cast<LPCSTR>(l) : "";
      }
      auto* s = state_of<EditState>(h);
      s->sel_start = s->sel_end = 0;
      s->modified = false;
      s->top = 0;
      InvalidateRect(h, nullptr, TRUE);
      sync_bars(h);
      // A single-line edit tells its parent about programmatic text too (multi-line ones do not).
      if (!(style_of(h) & ES_MULTILINE)) edit_changed(h);
      return TRUE;
    }
    case WM_CHAR: {
      DWORD st = style_of(h);
      char c = static_cast<char>(w);
      if (c == '\t' || c == 27) return 0;
      // Return becomes text only in a multi-line edit that also has ES_WANTRETURN; it is then
      // stored as a CR LF pair.
      if (c == '\r' && !((st & ES_MULTILINE) && (st & ES_WANTRETURN))) return 0;
      if (st & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      auto* s = state_of<EditState>(h);
      if (c == 8) {
        // Without a selection, Backspace selects the character before the caret and lets
        // edit_replace remove it. At position 0 there is still nothing selected, so no
        // notification is sent.
        if (s->sel_start == s->sel_end && s->sel_start > 0) s->sel_start--;
        if (s->sel_start == s->sel_end) return 0;
        edit_replace(h, "", true);
        edit_changed(h);
        show_caret_line(h);
        return 0;
      }
      // Only typed characters are held to digits; WM_SETTEXT and EM_REPLACESEL may put in other
      // text.
      if ((st & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) {
        MessageBeep(0);
        return 0;
      }
      std::string in = c == '\r' ? std::string("\r\n") : std::string(1, c);
      if (edit_replace(h, in, true)) edit_changed(h);
      show_caret_line(h);
      return 0;
    }
    case WM_KEYDOWN: {
      auto* s = state_of<EditState>(h);
      size_t len = 0;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        len = edit_text(h).size();
      }
      bool shift = GetKeyState(VK_SHIFT) < 0;
      size_t caret = s->sel_end;
      switch (w) {
        case VK_LEFT: caret = caret ? caret - 1 : 0; break;
        case VK_RIGHT: caret = std::min(caret + 1, len); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = len; break;
        case VK_DELETE:
          if (style_of(h) & ES_READONLY) return 0;
          // Delete selects the character after the caret in the same way; at the end of the text
          // it does nothing.
          if (s->sel_start == s->sel_end && s->sel_end < len) s->sel_end++;
          if (s->sel_start != s->sel_end) {
            edit_replace(h, "", true);
            edit_changed(h);
          }
          return 0;
        default: return 0;
      }
      s->sel_end = caret;
      // Without Shift the anchor follows the caret and the selection closes. With Shift it stays:
      // anchor 2 and caret 5, then Left, selects 2 to 4.
      if (!shift) s->sel_start = caret;
      show_caret_line(h);
      return 0;
    }
    case EM_GETSEL: {
      auto* s = state_of<EditState>(h);
      DWORD a = static_cast<DWORD>(std::min(s->sel_start, s->sel_end));
      DWORD b = static_cast<DWORD>(std::max(s->sel_start, s->sel_end));
      if (w) *reinterpret_cast<DWORD*>(w) = a;
      if (l) *reinterpret_cast<DWORD*>(l) = b;
      // The packed result has 16 bits for each end and stops at 65535; the two DWORD outputs carry
      // the full positions.
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      auto* s = state_of<EditState>(h);
      size_t len = 0;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        len = edit_text(h).size();
      }
      // Going through int makes a 32-bit -1 negative even when the parameter is 64 bits wide.
      long a = static_cast<long>(static_cast<int>(w)), b = static_cast<long>(static_cast<int>(l));
      if (a < 0) {  // -1 removes the selection
        s->sel_start = s->sel_end;
        return 0;
      }
      // A negative end means the end of the text, so 0 and -1 select everything.
      if (b < 0 || static_cast<size_t>(b) > len) b = static_cast<long>(len);
      if (static_cast<size_t>(a) > len) a = static_cast<long>(len);
      s->sel_start = static_cast<size_t>(a);
      s->sel_end = static_cast<size_t>(b);
      return 0;
    }
    case EM_REPLACESEL:
      // Passing false for user means text cut at the limit sends no EN_MAXTEXT.
      if (edit_replace(h, l ? reinterpret_cast<LPCSTR>(l) : "", false)) edit_changed(h);
      return 0;
    // Zero lifts the limit to 0x7FFFFFFE. Text already longer than a new limit is not cut; only
    // later insertions are.
    case EM_LIMITTEXT: state_of<EditState>(h)->limit = w ? w : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state_of<EditState>(h)->limit);
    case EM_GETMODIFY: return state_of<EditState>(h)->modified ? TRUE : FALSE;
    case EM_SETMODIFY: state_of<EditState>(h)->modified = w != 0; return 0;
    case EM_SETREADONLY: {
      DWORD st = style_of(h);
      SetWindowLongPtr(h, GWL_STYLE, w ? (st | ES_READONLY) : (st & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_CANUNDO: return TRUE;
    case EM_UNDO: {
      auto* s = state_of<EditState>(h);
      std::string u = s->undo;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        // Undo swaps the text with the saved copy, so a second EM_UNDO brings the undone change
        // back.
        s->undo = edit_text(h);
        edit_text(h) = u;
      }
      InvalidateRect(h, nullptr, TRUE);
      sync_bars(h);
      edit_changed(h);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: state_of<EditState>(h)->undo.clear(); return 0;
    case EM_GETLINECOUNT: {
      std::lock_guard<std::recursive_mutex> lock(tree_mutex());
      const std::string& t = edit_text(h);
      return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), '\n'));
    }
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINE: {
      std::string t;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        t = edit_text(h);
      }
      std::vector<std::pair<size_t, size_t>> lines;  // start, length
      size_t start = 0;
      // The loop runs one step past the end to close the last line. "ab\r\ncd" gives (0, 2) and
      // (4, 2): the CR is left out of the length, but the next start counts both characters.
      for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '\n') {
          size_t end = i;
          if (end > start && t[end - 1] == '\r') --end;
          lines.push_back({start, end - start});
          start = i + 1;
        }
      }
      if (m == EM_LINEINDEX) {
        long line = static_cast<long>(static_cast<int>(w));
        if (line < 0) line = 0;
        return static_cast<size_t>(line) < lines.size() ? static_cast<LRESULT>(lines[line].first) : -1;
      }
      if (m == EM_LINELENGTH) {
        // For EM_LINELENGTH the parameter is a character position, not a line number: the first
        // line that ends at or after it answers.
        long idx = static_cast<long>(static_cast<int>(w));
        for (auto& [s0, n] : lines)
          if (idx >= 0 && static_cast<size_t>(idx) <= s0 + n) return static_cast<LRESULT>(n);
        return 0;
      }
      if (w >= lines.size() || !l) return 0;
      auto* buf = reinterpret_cast<char*>(l);
      // The size must be read before the copy overwrites it. No NUL is added, so the caller has to
      // use the returned count.
      WORD cap = *reinterpret_cast<WORD*>(buf);  // the first word of the buffer holds its size
      size_t n = std::min<size_t>(cap, lines[w].second);
      std::memcpy(buf, t.data() + lines[w].first, n);
      return static_cast<LRESULT>(n);
    }
    case WM_CLEAR:
      if (!(style_of(h) & ES_READONLY) && edit_replace(h, "", true)) edit_changed(h);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Asking for all keys keeps IsDialogMessage from taking Enter for the default button while a
      // multi-line edit has the focus.
      if (style_of(h) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_PAINT: {
      std::string text;
      {
        std::lock_guard<std::recursive_mutex> lock(tree_mutex());
        text = edit_text(h);
      }
      control_paint::paint_edit(h, text, state_of<EditState>(h)->top);
      // An area left invalid would bring WM_PAINT again and again.
      ValidateRect(h, nullptr);
      return 0;
    }
    case WM_SETFOCUS: notify_parent_command(h, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: notify_parent_command(h, EN_KILLFOCUS); return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

}  // namespace ui::ctl
