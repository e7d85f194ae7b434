// Dialogs: creation from C++ templates, the dialog procedure, dialog keys, the modal loop under the UI host.
#include "platform/ui/dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/module/resources.h"
#include "platform/ui/paint_util.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/work_area.h"

namespace ui {
namespace {

// The state every WC_DIALOG window carries, shared by creation, the window procedure, the keys and
// the modal loop. create_dialog fills it, dialog_wndproc calls its proc, EndDialog sets ended and
// result, and pump_for and run_modal watch these two to leave and to return the answer. Code that
// gets a window from outside checks the class name first, since state_of casts to this type.
struct DialogState : ControlState {
  // Stays empty until create_dialog has made all the controls; until then messages go straight to
  // DefDlgProc.
  DialogProc proc;
  const DialogTemplate* tmpl = nullptr;
  DialogTemplate own;  // copy when made from a template not kept by the caller
  SIZE units{6, 13};  // the base units of the template's font
  bool ended = false;
  INT_PTR result = 0;
  // The button Enter presses when the focus is not on a push button; create_dialog and DM_SETDEFID
  // change it.
  int def_id = IDOK;
  HWND last_focus = nullptr;
};

std::vector<HWND>& modal_stack() {
  static std::vector<HWND>* s = new std::vector<HWND>;
  return *s;
}

// For these messages the handler's return value is the answer itself. For the others a nonzero
// return only means "handled", and the answer is what the handler stored in DWLP_MSGRESULT.
bool returns_value_directly(UINT m) {
  return m == WM_CTLCOLORMSGBOX || m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX || m == WM_CTLCOLORBTN ||
         m == WM_CTLCOLORDLG || m == WM_CTLCOLORSCROLLBAR || m == WM_CTLCOLORSTATIC || m == WM_INITDIALOG ||
         m == WM_VKEYTOITEM || m == WM_CHARTOITEM;
}

LRESULT dialog_wndproc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The handler is copied under the tree lock and called after this block has released it. The
  // copy stays callable even if the handler destroys the window and the state that held the
  // original.
  DialogProc proc;
  {
    std::lock_guard<std::recursive_mutex> lock(tree_mutex());
    Wnd* wr = wnd(h);
    if (wr && wr->state) proc = static_cast<DialogState*>(wr->state.get())->proc;
  }
  if (proc) {
    // Cleared first, so that a handler which stores nothing answers 0 and not the value of an
    // earlier message. A message sent to the same dialog from inside the handler clears it too, so
    // a handler should store its result last.
    SetWindowLongPtr(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, m, w, l);
    if (r) return returns_value_directly(m) ? r : GetWindowLongPtr(h, DWLP_MSGRESULT);
    if (m == WM_INITDIALOG) return 0;
  }
  return DefDlgProc(h, m, w, l);
}

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

// Tests the control's own WS_VISIBLE bit, not whether it can be seen on screen: create_dialog
// looks for tab stops while the dialog itself is still hidden.
bool is_tab_stop(HWND c) {
  DWORD st = style_of(c);
  return (st & WS_TABSTOP) && (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

// A snapshot of the direct children in sibling order, which is also the order Tab and the arrow
// keys follow. Windows nested inside a control are not listed.
std::vector<HWND> controls_of(HWND dlg) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

HWND first_tab_stop(HWND dlg) {
  for (HWND c : controls_of(dlg))
    if (is_tab_stop(c)) return c;
  return nullptr;
}

void set_dialog_focus(HWND ctl) {
  if (!ctl) return;
  SetFocus(ctl);
  // Controls that report DLGC_HASSETSEL get all their text selected (0 to -1), so typing replaces
  // it.
  if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
}

// The dialog control a focused window belongs to (a combo's own edit belongs to the combo).
HWND control_of(HWND dlg, HWND h) {
  while (h && GetParent(h) != dlg) h = GetParent(h);
  // Null when h is the dialog itself or lies outside it, as the walk then runs out of parents.
  return h;
}

// Clicks a button the way the dialog keys do: disabled or missing buttons refuse.
void command_from_key(HWND dlg, int id) {
  // A button that does not exist still gives the WM_COMMAND, with a null lParam, so Escape reaches
  // the handler of a dialog without a Cancel button. Only a disabled button ends in the beep.
  HWND b = GetDlgItem(dlg, id);
  if (b && !IsWindowEnabled(b)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

// Handles what is queued and returns once the queue is empty, the dialog has ended or its window
// is gone; it does not wait for input. IsWindow is tested before s is read, because the state
// belongs to the window.
void pump_for(HWND dlg, DialogState* s) {
  MSG m;
  while (IsWindow(dlg) && !s->ended && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Posted again so that the loop outside the dialog also sees the quit.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // The filters come first, then the dialog keys; what is left, such as messages for windows
    // outside the dialog, is dispatched as usual.
    if (run_message_filters(m)) continue;
    if (IsDialogMessage(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// A scripted answer presses its button as a person's click does: the mouse goes down and up over
// it through the dialog's loop, so the field that had the focus loses it first. False when the
// button is missing, disabled or hidden.
bool click_button(HWND dlg, DialogState* s, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (!b || !IsWindowEnabled(b) || !IsWindowVisible(b)) return false;
  RECT r{};
  GetClientRect(b, &r);
  POINT centre{r.right / 2, r.bottom / 2}, screen = centre;
  ClientToScreen(b, &screen);
  set_cursor_pos(screen);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y));
  PostMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, at);
  pump_for(dlg, s);
  // Handling the press may already have destroyed the button.
  if (IsWindow(b)) PostMessage(b, WM_LBUTTONUP, 0, at);
  pump_for(dlg, s);
  // True means the click was delivered, not that the dialog closed.
  return true;
}

struct DialogRegistry {
  std::mutex m;
};

}  // namespace

// As the system computes them: the average width of the letters of the dialog's font (rounded to
// whole pixels) and the font's height; the values of the original sans face where no font is found.
SIZE base_units(const char* face, WORD pt) {
  static std::mutex m;
  static std::map<std::pair<std::string, WORD>, SIZE> known;
  const std::string name = face && *face ? face : "MS Shell Dlg";
  std::lock_guard<std::mutex> lock(m);
  if (auto it = known.find({name, pt}); it != known.end()) return it->second;
  // The values used when the font cannot be measured, scaled from 6 by 13 at 8 points and rounded:
  // 8 points give (48 + 4) / 8 = 6 and (104 + 4) / 8 = 13.
  SIZE out{std::max<LONG>(1, (pt * 6 + 4) / 8), std::max<LONG>(1, (pt * 13 + 4) / 8)};
  if (HDC dc = GetDC(nullptr)) {
    HFONT font = CreateFont(-((pt * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, name.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{};
    TEXTMETRIC tm{};
    if (GetTextExtentPoint32(dc, kLetters, 52, &letters) && letters.cx > 0 && GetTextMetrics(dc, &tm) &&
        tm.tmHeight > 0)
      out = SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight};
    // The font has to be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
  }
  // Kept for the life of the process, the fallback values too, so a face and size keep the same
  // units from one dialog to the next.
  known[{name, pt}] = out;
  return out;
}

SIZE base_units(WORD pt) { return base_units(nullptr, pt); }

// The font of a template's face and size, made once for the process: every dialog of that font
// shares it, as its controls measure and paint with it.
HFONT dialog_font(const char* face, WORD pt) {
  static std::mutex m;
  static std::map<std::pair<std::string, WORD>, HFONT> made;
  std::lock_guard<std::mutex> lock(m);
  const std::string name = face && *face ? face : "MS Shell Dlg";
  // The handle is shared, so no dialog may delete it. A failed creation leaves null in the map and
  // the next call tries again.
  HFONT& f = made[{name, pt}];
  if (!f) f = CreateFont(-((pt * 96 + 36) / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, name.c_str());
  return f;
}

namespace {

// Converts edges, not sizes, and truncates, so a height can vary by a pixel with its position.
// With units 6 by 13, a control 14 units high is 182 / 8 = 22 pixels at y 0, but at y 7 it runs
// from 91 / 8 = 11 to 273 / 8 = 34, which is 23.
RECT to_pixels(const RECT& r, SIZE b) {
  return RECT{r.left * b.cx / 4, r.top * b.cy / 8, r.right * b.cx / 4, r.bottom * b.cy / 8};
}

}  // namespace

RECT dialog_units_to_pixels(const RECT& r, const char* face, WORD pt) { return to_pixels(r, base_units(face, pt)); }

RECT dialog_units_to_pixels(const RECT& r, WORD pt) { return to_pixels(r, base_units(pt)); }

RECT dialog_units_to_pixels(const RECT& r, const DialogTemplate& tmpl) {
  return to_pixels(r, base_units(tmpl.font, tmpl.point_size));
}

// Builds the window hidden, then its controls, then attaches the handler and sends WM_INITDIALOG.
// Returns null when a window cannot be made or when the handler destroys the dialog during
// WM_INITDIALOG. The template must outlive the dialog, as the state keeps its address.
HWND create_dialog(const DialogTemplate& tmpl, HWND parent, DialogProc proc, LPARAM param) {
  // The template's font gives the dialog units, as it gives the texts.
  RECT client = dialog_units_to_pixels(RECT{0, 0, tmpl.cx, tmpl.cy}, tmpl);
  RECT pos = dialog_units_to_pixels(RECT{tmpl.x, tmpl.y, tmpl.x, tmpl.y}, tmpl);
  // Held back so that nothing shows before WM_INITDIALOG has run; the template's own wish is
  // honoured at the end.
  DWORD style = tmpl.style & ~WS_VISIBLE;
  RECT outer = client;
  AdjustWindowRectEx(&outer, style, FALSE, tmpl.ex_style);
  int cx = outer.right - outer.left, cy = outer.bottom - outer.top;
  int x = pos.left, y = pos.top;
  // A child dialog keeps its position relative to the parent. Others need screen coordinates:
  // centred on the parent's window, or offset from its client origin. Without a parent the
  // centring uses the fixed rectangle, so a width of 400 gives x = (1280 - 400) / 2 = 440.
  if (!(style & WS_CHILD)) {
    RECT anchor{0, 0, 1280, 1024};
    if (parent) GetWindowRect(parent, &anchor);
    if (tmpl.style & DS_CENTER) {
      x = anchor.left + ((anchor.right - anchor.left) - cx) / 2;
      y = anchor.top + ((anchor.bottom - anchor.top) - cy) / 2;
    } else if (parent) {
      POINT o{x, y};
      ClientToScreen(parent, &o);
      x = o.x;
      y = o.y;
    }
    // The dialog manager keeps a dialog inside the work area, its buttons in reach.
    fit_in_work_area(&x, &y, cx, cy);
  }
  HWND dlg = CreateWindowEx(tmpl.ex_style, WC_DIALOG, tmpl.caption, style, x, y, cx, cy, parent, nullptr, nullptr,
                            nullptr);
  if (!dlg) return nullptr;
  auto* s = state_of<DialogState>(dlg);
  s->tmpl = &tmpl;
  s->units = base_units(tmpl.font, tmpl.point_size);
  // The template's font is the dialog's and every control's, the one its dialog units come from.
  HFONT font = dialog_font(tmpl.font, tmpl.point_size);
  SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const auto& it : tmpl.items) {
    RECT r = dialog_units_to_pixels(RECT{it.x, it.y, it.x + it.cx, it.y + it.cy}, tmpl);
    DWORD cs = it.style | WS_CHILD | (it.hidden ? 0 : WS_VISIBLE);
    HWND c = create_window(it.kind, it.text ? it.text : "", cs, r, dlg, it.id, it.ex_style);
    // One missing control fails the whole dialog, since the handler would otherwise run against an
    // incomplete set.
    if (!c) {
      std::fprintf(stderr, "dialog %u: control %d of class \"%s\" could not be created\n", tmpl.id, it.id,
                   it.kind ? it.kind : "");
      DestroyWindow(dlg);
      return nullptr;
    }
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (std::strcmp(it.kind ? it.kind : "", WC_BUTTON) == 0 && (it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      s->def_id = it.id;
  }
  // Attached only now, so WM_INITDIALOG is the first message the handler sees and all controls
  // exist by then. Notifications sent while they were being made do not reach it.
  s->proc = std::move(proc);
  HWND first = first_tab_stop(dlg);
  LRESULT focus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  // A nonzero answer asks for the default focus; zero means the handler has placed it. The tab
  // stop is looked up again because the handler may have disabled or hidden the first one.
  if (focus && first_tab_stop(dlg)) set_dialog_focus(first_tab_stop(dlg));
  if (tmpl.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
  return dlg;
}

const std::vector<HWND>& modal_dialogs() { return modal_stack(); }

// A dead window, or one of another class, counts as ended; the class is checked before the state
// is cast.
bool dialog_ended(HWND dlg) { return !IsWindow(dlg) || class_of(dlg) != WC_DIALOG || state_of<DialogState>(dlg)->ended; }

// Shows the dialog and drives it to an end in stages: queued messages, the scripted step, the
// Cancel command, and last EndDialog by force. No stage waits for input, so a dialog nobody
// answers is cancelled. Returns -1 when it could not be created, before the owner has been
// disabled.
INT_PTR run_modal(const DialogTemplate& tmpl, HWND owner, DialogProc proc, LPARAM param) {
  HWND root_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Remembered so that a dialog opened over an already disabled owner, as in nested dialogs, does
  // not enable it on closing.
  bool owner_was_enabled = root_owner && IsWindowEnabled(root_owner);
  // The control that opened the dialog (a button pressed) has the focus back when it closes.
  HWND focus_before = GetFocus();
  HWND dlg = create_dialog(tmpl, owner, std::move(proc), param);
  if (!dlg) return -1;
  if (root_owner && owner_was_enabled) EnableWindow(root_owner, FALSE);
  ShowWindow(dlg, SW_SHOW);
  auto* s = state_of<DialogState>(dlg);
  // EndDialog looks here to tell modal from modeless: a listed dialog is left for this function to
  // destroy.
  modal_stack().push_back(dlg);

  uihost::Record rec;
  rec.kind = uihost::Kind::Dialog;
  rec.owner = owner;
  rec.caption = text_of(dlg);
  rec.style = tmpl.id;
  rec.default_answer = IDCANCEL;
  auto step = uihost::take(uihost::Kind::Dialog, rec);
  rec.scripted = step.has_value();
  pump_for(dlg, s);
  if (step) {
    // A step either acts on the dialog and returns the button to press, or just names the button.
    // Zero presses nothing.
    int id = step->act ? step->act(dlg) : step->answer;
    pump_for(dlg, s);
    if (!s->ended && id && IsWindow(dlg)) {
      // When the button cannot be clicked, the command is sent without it, so the handler still
      // gets the id.
      if (!click_button(dlg, s, id)) SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      pump_for(dlg, s);
    }
  } else if (!uihost::installed()) {
    std::fprintf(stderr, "[dialog] %s -> Cancel\n", rec.caption.c_str());
    std::fflush(stderr);
  }
  if (!s->ended && IsWindow(dlg)) {
    // Nobody ended it: the script's buttons were refused, or there was no script. Cancel.
    if (step) uihost::note_error("dialog \"" + rec.caption + "\" was still open after its scripted step");
    command_from_key(dlg, IDCANCEL);
    pump_for(dlg, s);
  }
  if (!s->ended && IsWindow(dlg)) {
    uihost::note_error("dialog \"" + rec.caption + "\" refused to close; ended with IDCANCEL");
    EndDialog(dlg, IDCANCEL);
  }
  INT_PTR result = IsWindow(dlg) ? s->result : (s->ended ? s->result : IDCANCEL);
  modal_stack().erase(std::remove(modal_stack().begin(), modal_stack().end(), dlg), modal_stack().end());
  // Enabled before the dialog is destroyed, so that the activation has a window able to take it.
  if (root_owner && owner_was_enabled) EnableWindow(root_owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (root_owner && IsWindow(root_owner)) SetActiveWindow(root_owner);
  if (focus_before && IsWindow(focus_before) && root_owner && (focus_before == root_owner || IsChild(root_owner, focus_before)))
    SetFocus(focus_before);
  rec.answer = static_cast<int>(result);
  uihost::record(rec);
  return result;
}

void register_dialog(HMODULE module, const DialogTemplate* tmpl) {
  if (!tmpl) return;
  sys::RegisterResource(module, RT_DIALOG, tmpl->id, tmpl, sizeof(DialogTemplate));
}

const DialogTemplate* find_dialog(HMODULE module, UINT id) {
  sys::ResourceBlob blob;
  // The size must match exactly before the bytes are taken as a DialogTemplate.
  if (!sys::FindResourceBlob(module, RT_DIALOG, id, &blob) || blob.size != sizeof(DialogTemplate)) return nullptr;
  return static_cast<const DialogTemplate*>(blob.data);
}

const DialogTemplate* template_of(HWND dlg) {
  if (class_of(dlg) != WC_DIALOG) return nullptr;
  return state_of<DialogState>(dlg)->tmpl;
}

}  // namespace ui

using namespace ui;

namespace {
const DialogTemplate* lookup(HINSTANCE hInstance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;  // templates are found by number
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  const DialogTemplate* t = find_dialog(hInstance, id);
  // A template not found under the given module is looked for once more under the null module.
  if (!t && hInstance) t = find_dialog(nullptr, id);
  return t;
}

DialogProc wrap(DLGPROC p) {
  // Gives an empty DialogProc, which dialog_wndproc skips. Wrapping the null pointer would look
  // like a handler and be called.
  if (!p) return nullptr;
  return [p](HWND h, UINT m, WPARAM w, LPARAM l) { return p(h, m, w, l); };
}
}  // namespace

INT_PTR DialogBoxParam(HINSTANCE hInstance, LPCSTR name, HWND parent, DLGPROC fn, LPARAM param) {
  const DialogTemplate* t = lookup(hInstance, name);
  if (!t) return -1;
  return run_modal(*t, parent, wrap(fn), param);
}

// Only marks the end and stores the result. A modal dialog is destroyed by run_modal once its loop
// sees the mark; any other is hidden and stays alive until its creator destroys it.
BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  if (class_of(hDlg) != WC_DIALOG) return FALSE;
  auto* s = state_of<DialogState>(hDlg);
  s->ended = true;
  s->result = nResult;
  if (std::find(modal_stack().begin(), modal_stack().end(), hDlg) == modal_stack().end()) ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* s = state_of<DialogState>(h);
  switch (m) {
    case WM_CLOSE: command_from_key(h, IDCANCEL); return 0;
    case DM_GETDEFID: return MAKELONG(static_cast<WORD>(s->def_id), DC_HASDEFID);
    case DM_SETDEFID: {
      // The old default button loses its look, the new one gets it.
      HWND old = GetDlgItem(h, s->def_id);
      // Only plain and default push buttons change their look, here and below; check boxes, radio
      // buttons and other types keep their style.
      if (old && (style_of(old) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      s->def_id = static_cast<int>(w);
      HWND now = GetDlgItem(h, s->def_id);
      if (now && (style_of(now) & BS_TYPEMASK) == BS_PUSHBUTTON) SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // With a nonzero low word of l, w is the control to focus; otherwise w gives the direction,
      // nonzero for backwards.
      HWND target = LOWORD(l) ? reinterpret_cast<HWND>(w) : GetNextDlgTabItem(h, GetFocus(), w ? TRUE : FALSE);
      set_dialog_focus(target);
      return 0;
    }
    case WM_SETFOCUS: {
      // The dialog does not keep the focus itself: it passes it to the remembered control if that
      // is still alive inside it, else to the first tab stop.
      HWND f = s->last_focus && IsWindow(s->last_focus) && IsChild(h, s->last_focus) ? s->last_focus : first_tab_stop(h);
      if (f) SetFocus(f);
      return 0;
    }
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(w);
      // w is the window gaining the focus. One outside the dialog is not stored, so the remembered
      // control survives a switch to another window.
      if (to && IsChild(h, to)) s->last_focus = to;
      return 0;
    }
    case WM_PAINT: {
      // Painting erases the background: a control hidden or moved leaves nothing behind.
      PAINTSTRUCT ps;
      paint::begin(h, &ps);
      paint::end(h, &ps);
      ValidateRect(h, nullptr);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT c{};
      GetClientRect(h, &c);
      paint::fill(reinterpret_cast<HDC>(w), c, paint::sys_colour(15, RGB(240, 240, 240)));
      // Nonzero reports the background as erased, so the paint record's fErase stays FALSE.
      return 1;
    }
    case WM_GETDLGCODE: return 0;
    // A command the handler did not take ends here: without a handler, OK and Cancel close nothing
    // by themselves.
    case WM_COMMAND: return 0;
    default: return DefWindowProc(h, m, w, l);
  }
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL prev) {
  auto all = controls_of(dlg);
  if (all.empty()) return nullptr;
  HWND c = control_of(dlg, ctl);
  auto it = std::find(all.begin(), all.end(), c);
  size_t n = all.size();
  // When ctl is not in the dialog, the start is chosen so that the first step lands on the last
  // control going backwards and on the first going forwards.
  size_t start = it == all.end() ? (prev ? 0 : n - 1) : static_cast<size_t>(it - all.begin());
  for (size_t k = 1; k <= n; ++k) {
    // Adding n keeps the unsigned sum from going below zero: with 5 controls, going back from 0
    // gives (0 + 5 - 1) % 5 = 4. At k = n the search is back at the start, so a lone tab stop
    // finds itself.
    size_t i = prev ? (start + n - k) % n : (start + k) % n;
    if (is_tab_stop(all[i])) return all[i];
  }
  return c;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL prev) {
  auto all = controls_of(dlg);
  HWND c = control_of(dlg, ctl);
  auto it = std::find(all.begin(), all.end(), c);
  if (it == all.end()) return nullptr;
  size_t i = static_cast<size_t>(it - all.begin());
  // A group runs from a control with WS_GROUP up to the next one that has it. The first and last
  // controls close it where no such style does.
  size_t start = i;
  while (start > 0 && !(style_of(all[start]) & WS_GROUP)) --start;
  size_t end = i + 1;
  while (end < all.size() && !(style_of(all[end]) & WS_GROUP)) ++end;
  size_t len = end - start;
  for (size_t k = 1; k < len; ++k) {
    // Wraps inside the group: with a group at 2 to 4, going back from 2 gives 2 + (0 + 3 - 1) % 3
    // = 4.
    size_t j = prev ? start + (i - start + len - k) % len : start + (i - start + k) % len;
    DWORD st = style_of(all[j]);
    if ((st & WS_VISIBLE) && !(st & WS_DISABLED)) return all[j];
  }
  return c;
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again. FALSE leaves messages for windows outside the dialog to the caller.
BOOL IsDialogMessage(HWND hDlg, LPMSG m) {
  if (!m || !IsWindow(hDlg)) return FALSE;
  if (m->hwnd != hDlg && !IsChild(hDlg, m->hwnd)) return FALSE;
  if (m->message == WM_KEYDOWN) {
    // The window with the key is asked first; one that wants all keys, or Tab or the arrows in
    // particular, gets them through the normal dispatch below.
    LRESULT code = SendMessage(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
    UINT vk = static_cast<UINT>(m->wParam);
    bool wants = (code & DLGC_WANTALLKEYS) != 0;
    if (vk == VK_TAB && !(code & DLGC_WANTTAB) && !wants) {
      HWND next = GetNextDlgTabItem(hDlg, GetFocus(), GetKeyState(VK_SHIFT) < 0);
      set_dialog_focus(next);
      return TRUE;
    }
    if (vk == VK_RETURN && !wants) {
      HWND f = control_of(hDlg, GetFocus());
      LRESULT fc = f ? SendMessage(f, WM_GETDLGCODE, 0, 0) : 0;
      // Enter presses the focused push button if there is one, else the dialog's default button;
      // an id of 0 becomes IDOK.
      int id = (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? GetDlgCtrlID(f)
                                                                  : LOWORD(SendMessage(hDlg, DM_GETDEFID, 0, 0));
      command_from_key(hDlg, id ? id : IDOK);
      return TRUE;
    }
    if (vk == VK_ESCAPE && !wants) {
      command_from_key(hDlg, IDCANCEL);
      return TRUE;
    }
    if ((vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT) && !(code & DLGC_WANTARROWS) && !wants) {
      HWND f = control_of(hDlg, GetFocus());
      HWND next = GetNextDlgGroupItem(hDlg, f, vk == VK_UP || vk == VK_LEFT);
      if (next && next != f) {
        set_dialog_focus(next);
        // Radio buttons are clicked as well, so the choice moves with the arrow keys.
        if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      }
      return TRUE;
    }
  }
  TranslateMessage(m);
  DispatchMessage(m);
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT r) {
  if (!r || class_of(hDlg) != WC_DIALOG) return FALSE;
  *r = to_pixels(*r, state_of<DialogState>(hDlg)->units);
  return TRUE;
}

// Returns 0 for a missing control, which cannot be told from a control that answers 0.
LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT Msg, WPARAM w, LPARAM l) {
  HWND c = GetDlgItem(hDlg, id);
  return c ? SendMessage(c, Msg, w, l) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR s) { return SetWindowText(GetDlgItem(hDlg, id), s); }

UINT GetDlgItemText(HWND hDlg, int id, LPSTR buf, int cch) {
  // Emptied first, so a missing control leaves an empty string and not the buffer's old content.
  if (buf && cch > 0) buf[0] = 0;
  HWND c = GetDlgItem(hDlg, id);
  return c ? static_cast<UINT>(GetWindowText(c, buf, cch)) : 0;
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT v, BOOL bSigned) {
  // The flag decides how the same bits read: 0xFFFFFFFF is written as "-1" when signed and as
  // "4294967295" when not.
  std::string t = bSigned ? std::to_string(static_cast<int>(v)) : std::to_string(v);
  return SetDlgItemText(hDlg, id, t.c_str());
}

// Returns 0 for every failure, so only ok tells a field holding 0 from an empty, malformed or out
// of range one. Blanks around the number are allowed.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* ok, BOOL bSigned) {
  if (ok) *ok = FALSE;
  HWND c = GetDlgItem(hDlg, id);
  if (!c) return 0;
  std::string t = text_of(c);
  size_t a = t.find_first_not_of(" \t");
  if (a == std::string::npos) return 0;
  t = t.substr(a);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  char* end = nullptr;
  errno = 0;
  long long v = bSigned ? std::strtoll(t.c_str(), &end, 10) : static_cast<long long>(std::strtoull(t.c_str(), &end, 10));
  // The whole text must be a number: "12x" stops at the x and fails, and errno catches values too
  // large for the conversion.
  if (!end || *end || errno || t.empty()) return 0;
  // The minus sign is checked in the text because strtoull accepts "-1" and wraps it round instead
  // of failing.
  if (!bSigned && (t[0] == '-' || v > 0xFFFFFFFFLL)) return 0;
  if (bSigned && (v < INT32_MIN || v > INT32_MAX)) return 0;
  if (ok) *ok = TRUE;
  return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check) {
  HWND c = GetDlgItem(hDlg, id);
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id) {
  return static_cast<UINT>(SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0));
}

// Missing ids in the range are skipped, and the result is FALSE only when none exists. A check
// outside the range clears them all.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check) {
  bool any = false;
  for (int id = first; id <= last; ++id) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) continue;
    any = true;
    SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return any ? TRUE : FALSE;
}

namespace ui {
// Has to run before the first create_dialog, which makes its window from this class.
void register_dialog_class() { register_class(WC_DIALOG, &dialog_wndproc, CS_SAVEBITS | CS_DBLCLKS); }
}  // namespace ui
