// Framework roots: CObject with run-time classes, CCmdTarget with message maps and command routing, CCmdUI.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/ui/window.h"

// ---- run-time classes and dynamic creation ---------------------------------------------------
class CObject;

// Iteration positions of the framework's lists.
struct __POSITION;
// The struct has no definition here, so a position can be stored and compared but not looked into.
typedef __POSITION* POSITION;

// Describes one class at run time. IsDerivedFrom compares addresses, so a class must hand out the
// same object each time.
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  // Null for classes declared with DECLARE_DYNAMIC, which cannot be created this way.
  CObject* (*m_pfnCreateObject)();
  // A function and not a pointer to the object, so the base's static is built when first asked for
  // and start-up order does not matter.
  CRuntimeClass* (*m_pfnGetBaseClass)();
  // The caller owns the new object; null means the class does not support creation.
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

// Root of the framework classes: the virtual destructor allows deletion through a CObject pointer,
// and the run-time class answers what an object really is.
class CObject {
 public:
  virtual ~CObject() = default;
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Goes through the virtual GetRuntimeClass, so it tests the object's real class and not the
  // pointer's type.
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

 protected:
  CObject() = default;
};

// Calls the static function, so no object is needed.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())
// Leaves the access at public, so members declared after it need their own specifier.
#define DECLARE_DYNAMIC(class_name)           \
 public:                                      \
  static CRuntimeClass* GetThisClass();       \
  CRuntimeClass* GetRuntimeClass() const override;
// Adds the creation function to DECLARE_DYNAMIC; the class must then use IMPLEMENT_DYNCREATE.
#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();
// The static object is built on the first call and takes its name from the macro argument. The
// base is linked by the address of its GetThisClass.
#define IMPLEMENT_DYNAMIC(class_name, base_name)                                                \
  CRuntimeClass* class_name::GetThisClass() {                                                   \
    static CRuntimeClass rc{#class_name, static_cast<int>(sizeof(class_name)), nullptr,         \
                            &base_name::GetThisClass};                                          \
    return &rc;                                                                                 \
  }                                                                                             \
  CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }
// As IMPLEMENT_DYNAMIC, but with a creation function, so the class needs a default constructor.
#define IMPLEMENT_DYNCREATE(class_name, base_name)                                              \
  CObject* class_name::CreateObject() { return new class_name; }                                \
  CRuntimeClass* class_name::GetThisClass() {                                                   \
    static CRuntimeClass rc{#class_name, static_cast<int>(sizeof(class_name)),                  \
                            &class_name::CreateObject, &base_name::GetThisClass};               \
    return &rc;                                                                                 \
  }                                                                                             \
  CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }
// The schema number is dropped; the class just becomes creatable.
#define IMPLEMENT_SERIAL(class_name, base_name, schema) IMPLEMENT_DYNCREATE(class_name, base_name)

// ---- command codes and the standard command ids --------------------------------------------
constexpr int CN_COMMAND = 0;
// OnCmdMsg compares the code with this value to tell an update request from a command.
constexpr int CN_UPDATE_COMMAND_UI = -1;

// CCmdUI::DoUpdate returns at once for this id.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
// Sixteen consecutive ids, 0xE110 to 0xE11F, which one range entry can cover.
constexpr UINT ID_FILE_MRU_FILE16 = 0xE11F;
constexpr UINT ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
constexpr UINT ID_FILE_MRU_LAST = ID_FILE_MRU_FILE16;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_CLEAR_ALL = 0xE121;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
// The same number as ID_VIEW_TOOLBAR, as AFX_IDW_STATUS_BAR matches ID_VIEW_STATUS_BAR: the
// command id that shows a bar is also the bar's window id.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_MENUBAR = 0xE806;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// Framework-private window messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// These numbers lie below WM_USER (0x0400), so they do not meet messages that a program counts up
// from there.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;

class CCmdTarget;
class CMenu;
class CCmdUI;
class CWnd;

// Filled by OnCmdMsg when it is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO {
  // dispatch stores the object whose map matched here, in place of calling the handler.
  CCmdTarget* pTarget = nullptr;
};

namespace fw {

// What a message-map handler receives.
struct Call {
  // dispatch overwrites this with the matched id before the handler runs.
  UINT id = 0;
  int code = 0;
  // The two raw parameters are passed on to the handlers of Message entries.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  void* extra = nullptr;     // CCmdUI* for update-UI, NMHDR* for notifications
  // Must point to a real LRESULT for Message entries, whose wrapper writes through it. OnCmdMsg
  // leaves it null.
  LRESULT* result = nullptr;
};

// A lookup asks for a plain kind and matches takes the Ex form along with it. The difference lies
// in the answer: a plain entry ends the search, an Ex entry may pass the call on.
enum class EntryKind {
  End,
  Command,         // ON_COMMAND / ON_CONTROL / ON_BN_CLICKED ... (handled once called)
  CommandEx,       // ON_COMMAND_EX / ON_COMMAND_EX_RANGE (the handler's BOOL decides)
  UpdateUI,        // ON_UPDATE_COMMAND_UI(_RANGE)
  Notify,          // ON_NOTIFY(_RANGE)
  NotifyEx,        // ON_NOTIFY_EX(_RANGE)
  ReflectCommand,  // ON_CONTROL_REFLECT
  ReflectCommandEx,
  ReflectNotify,   // ON_NOTIFY_REFLECT
  ReflectNotifyEx,
  ReflectMessage,  // ON_WM_CTLCOLOR_REFLECT, ON_WM_HSCROLL_REFLECT, ...
  Message,         // ON_MESSAGE, ON_REGISTERED_MESSAGE
};

// One row of a message map. A default-built entry has kind End and serves as the terminator, so a
// table needs no length.
struct MapEntry {
  EntryKind kind = EntryKind::End;
  UINT message = 0;  // window message of Message / ReflectMessage entries
  // The number is known at run time while the table is built once, so the variable's address is
  // kept. When set, it replaces message in the comparison.
  const UINT* registered = nullptr;  // ON_REGISTERED_MESSAGE reads its number when dispatching
  // Compared for commands and notifications; UpdateUI lookups do not look at it.
  int code = 0;      // notification code
  // Both ends belong to the range, and a single id has first equal to last. Reflected entries
  // leave 0, 0, since ids are not compared there.
  UINT first = 0, last = 0;
  // Returns whether the entry handled the call (Ex entries: the handler's answer).
  std::function<BOOL(CCmdTarget*, Call&)> fn;
};

// Maps form a chain from the derived class to CCmdTarget, whose base is null. Entries are read up
// to the End row.
struct MessageMap {
  const MessageMap* (*base)();
  const MapEntry* entries;
};

// Entry builders used by the map macros.
template <class T>
MapEntry command(UINT first, UINT last, int code, void (T::*f)()) {
  // The values follow the field order of MapEntry: kind, message, registered, code, first, last,
  // fn. The cast to T holds because the table is reached through the target's own class chain.
  return MapEntry{EntryKind::Command, 0, nullptr, code, first, last, [f](CCmdTarget* t, Call&) {
                    (static_cast<T*>(t)->*f)();
                    // A void handler cannot decline, so the call counts as handled.
                    return TRUE;
                  }};
}
template <class T>
MapEntry command_range(UINT first, UINT last, int code, void (T::*f)(UINT)) {
  // Passes the arriving id along, so one handler can tell the members of a range apart.
  return MapEntry{EntryKind::Command, 0, nullptr, code, first, last, [f](CCmdTarget* t, Call& c) {
                    (static_cast<T*>(t)->*f)(c.id);
                    return TRUE;
                  }};
}
template <class T>
MapEntry command_ex(UINT first, UINT last, int code, BOOL (T::*f)(UINT)) {
  // The handler's BOOL is the answer: FALSE lets dispatch try later entries and then the base
  // maps.
  return MapEntry{EntryKind::CommandEx, 0, nullptr, code, first, last,
                  [f](CCmdTarget* t, Call& c) { return (static_cast<T*>(t)->*f)(c.id); }};
}
template <class T>
MapEntry update_ui(UINT first, UINT last, void (T::*f)(CCmdUI*)) {
  // The extra pointer must be a CCmdUI here. The TRUE below is not consulted, because dispatch
  // looks at m_bContinueRouting.
  return MapEntry{EntryKind::UpdateUI, 0, nullptr, CN_UPDATE_COMMAND_UI, first, last, [f](CCmdTarget* t, Call& c) {
                    (static_cast<T*>(t)->*f)(static_cast<CCmdUI*>(c.extra));
                    return TRUE;
                  }};
}
template <class T>
MapEntry notify(UINT first, UINT last, int code, void (T::*f)(NMHDR*, LRESULT*)) {
  // The handler writes its reply through the result pointer it is given.
  return MapEntry{EntryKind::Notify, 0, nullptr, code, first, last, [f](CCmdTarget* t, Call& c) {
                    (static_cast<T*>(t)->*f)(static_cast<NMHDR*>(c.extra), c.result);
                    return TRUE;
                  }};
}
template <class T>
MapEntry notify_range(UINT first, UINT last, int code, void (T::*f)(UINT, NMHDR*, LRESULT*)) {
  // Adds the id to the arguments; otherwise it behaves as notify.
  return MapEntry{EntryKind::Notify, 0, nullptr, code, first, last, [f](CCmdTarget* t, Call& c) {
                    (static_cast<T*>(t)->*f)(c.id, static_cast<NMHDR*>(c.extra), c.result);
                    return TRUE;
                  }};
}
template <class T>
MapEntry notify_ex(UINT first, UINT last, int code, BOOL (T::*f)(UINT, NMHDR*, LRESULT*)) {
  // Serves single ids and ranges alike, so both Ex macros use this one builder.
  return MapEntry{EntryKind::NotifyEx, 0, nullptr, code, first, last, [f](CCmdTarget* t, Call& c) {
                    return (static_cast<T*>(t)->*f)(c.id, static_cast<NMHDR*>(c.extra), c.result);
                  }};
}
template <class T>
MapEntry reflect_command(int code, void (T::*f)()) {
  // The control handles its own notification, so the code alone selects the entry.
  return MapEntry{EntryKind::ReflectCommand, 0, nullptr, code, 0, 0, [f](CCmdTarget* t, Call&) {
                    (static_cast<T*>(t)->*f)();
                    return TRUE;
                  }};
}
template <class T>
MapEntry reflect_command_ex(int code, BOOL (T::*f)()) {
  // Returning FALSE tells dispatch that the control did not take the notification.
  return MapEntry{EntryKind::ReflectCommandEx, 0, nullptr, code, 0, 0,
                  [f](CCmdTarget* t, Call&) { return (static_cast<T*>(t)->*f)(); }};
}
template <class T>
MapEntry reflect_notify(int code, void (T::*f)(NMHDR*, LRESULT*)) {
  return MapEntry{EntryKind::ReflectNotify, 0, nullptr, code, 0, 0, [f](CCmdTarget* t, Call& c) {
                    (static_cast<T*>(t)->*f)(static_cast<NMHDR*>(c.extra), c.result);
                    return TRUE;
                  }};
}
template <class T>
MapEntry reflect_notify_ex(int code, BOOL (T::*f)(NMHDR*, LRESULT*)) {
  // As notify_ex, but without an id, since the control is the target itself.
  return MapEntry{EntryKind::ReflectNotifyEx, 0, nullptr, code, 0, 0, [f](CCmdTarget* t, Call& c) {
                    return (static_cast<T*>(t)->*f)(static_cast<NMHDR*>(c.extra), c.result);
                  }};
}
template <class T>
MapEntry message(UINT msg, const UINT* registered, LRESULT (T::*f)(WPARAM, LPARAM)) {
  // Callers give either a fixed number or the address of a registered one. The handler's return
  // value becomes the message result.
  return MapEntry{EntryKind::Message, msg, registered, 0, 0, 0, [f](CCmdTarget* t, Call& c) {
                    *c.result = (static_cast<T*>(t)->*f)(c.wParam, c.lParam);
                    return TRUE;
                  }};
}
// Reflected window messages take the raw parameters and set the result themselves.
inline MapEntry reflect_message(UINT msg, std::function<BOOL(CCmdTarget*, Call&)> fn) {
  // The function gets the whole Call and must fill in the result itself; its BOOL tells whether it
  // took the message.
  return MapEntry{EntryKind::ReflectMessage, msg, nullptr, 0, 0, 0, std::move(fn)};
}

// Runs the first matching entry of the class chain; false when none took the call.
BOOL dispatch(CCmdTarget* target, const MessageMap* map, EntryKind kind, UINT id, int code, Call& call,
              AFX_CMDHANDLERINFO* query);
// The caller runs the entry's fn itself. The tables made by the map macros are static, so the
// pointer stays valid; null means no entry.
const MapEntry* find_message_entry(const MessageMap* map, UINT message);

}  // namespace fw

#define afx_msg

// Message maps. In the class: DECLARE_MESSAGE_MAP(). In the source file:
//   BEGIN_MESSAGE_MAP(CMyView, CFormView)
//     ON_COMMAND(ID_FILE_SAVE, OnFileSave)
//     ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
//   END_MESSAGE_MAP()
// Standard window messages reach virtual OnXxx handlers whether or not their ON_WM_XXX entry is
// listed; the ON_WM_XXX macros are accepted and expand to nothing.
#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const ::fw::MessageMap* GetThisMessageMap(); \
  const ::fw::MessageMap* GetMessageMap() const override;

// The two typedefs let the ON_ macros and END_MESSAGE_MAP name the class and its base without
// repeating them. The table sits inside a member function, so handlers may be protected or
// private. It is built once, on the first call.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                   \
  const ::fw::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
  const ::fw::MessageMap* theClass::GetThisMessageMap() {                                        \
    typedef theClass ThisClass;                                                                  \
    typedef baseClass TheBaseClass;                                                              \
    static const ::fw::MapEntry entries[] = {
// Adds the End row that stops the lookups, then links the base by its function. Leaving it out
// leaves the table and the function open.
#define END_MESSAGE_MAP()                                                                        \
  ::fw::MapEntry{}                                                                               \
  };                                                                                             \
  static_assert(sizeof(ThisClass) > 0);                                                          \
  static const ::fw::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};                  \
  return &map;                                                                                   \
  }

// The comma is part of each entry macro, so map lines are written without separators.
#define ON_COMMAND(id, fn) ::fw::command<ThisClass>(id, id, CN_COMMAND, &ThisClass::fn),
#define ON_COMMAND_RANGE(first, last, fn) ::fw::command_range<ThisClass>(first, last, CN_COMMAND, &ThisClass::fn),
#define ON_COMMAND_EX(id, fn) ::fw::command_ex<ThisClass>(id, id, CN_COMMAND, &ThisClass::fn),
#define ON_COMMAND_EX_RANGE(first, last, fn) ::fw::command_ex<ThisClass>(first, last, CN_COMMAND, &ThisClass::fn),
#define ON_UPDATE_COMMAND_UI(id, fn) ::fw::update_ui<ThisClass>(id, id, &ThisClass::fn),
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) ::fw::update_ui<ThisClass>(first, last, &ThisClass::fn),
// BN_CLICKED and CN_COMMAND are both 0, so a button click and a menu command with the same id
// reach the same entry.
#define ON_CONTROL(code, id, fn) ::fw::command<ThisClass>(id, id, static_cast<int>(code), &ThisClass::fn),
#define ON_CONTROL_RANGE(code, first, last, fn) \
  ::fw::command_range<ThisClass>(first, last, static_cast<int>(code), &ThisClass::fn),
// Common notification codes are negative numbers written as unsigned, so the cast is needed to
// match the int code in the entry.
#define ON_NOTIFY(code, id, fn) ::fw::notify<ThisClass>(id, id, static_cast<int>(code), &ThisClass::fn),
#define ON_NOTIFY_RANGE(code, first, last, fn) \
  ::fw::notify_range<ThisClass>(first, last, static_cast<int>(code), &ThisClass::fn),
#define ON_NOTIFY_EX(code, id, fn) ::fw::notify_ex<ThisClass>(id, id, static_cast<int>(code), &ThisClass::fn),
// The handler gets the id first and may return FALSE to pass the notification on.
#define ON_NOTIFY_EX_RANGE(code, first, last, fn) \
  ::fw::notify_ex<ThisClass>(first, last, static_cast<int>(code), &ThisClass::fn),
#define ON_CONTROL_REFLECT(code, fn) ::fw::reflect_command<ThisClass>(static_cast<int>(code), &ThisClass::fn),
#define ON_CONTROL_REFLECT_EX(code, fn) ::fw::reflect_command_ex<ThisClass>(static_cast<int>(code), &ThisClass::fn),
#define ON_NOTIFY_REFLECT(code, fn) ::fw::reflect_notify<ThisClass>(static_cast<int>(code), &ThisClass::fn),
#define ON_NOTIFY_REFLECT_EX(code, fn) ::fw::reflect_notify_ex<ThisClass>(static_cast<int>(code), &ThisClass::fn),
// The handler must take WPARAM and LPARAM and return LRESULT, or the member pointer does not
// convert.
#define ON_MESSAGE(msg, fn) ::fw::message<ThisClass>(msg, nullptr, &ThisClass::fn),
// Keeps the variable's address, so it must live as long as the map, as a global or static does.
#define ON_REGISTERED_MESSAGE(var, fn) ::fw::message<ThisClass>(0, &var, &ThisClass::fn),
// Stored as an ordinary Message entry, found by find_message_entry like a window message.
#define ON_THREAD_MESSAGE(msg, fn) ON_MESSAGE(msg, fn)

// Control notifications by kind.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
// This family just fixes the code for ON_CONTROL; the handlers take no arguments and end the
// search.
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
// List box and combo box codes overlap, LBN_SELCHANGE and CBN_SELCHANGE both being 1, so the
// control's id has to tell them apart.
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// Standard window messages: dispatched to the virtual handlers in any case.
#define ON_WM_CREATE()
// These expand without the comma of the entry macros, so they may stand anywhere in a map without
// adding a row.
#define ON_WM_DESTROY()
#define ON_WM_CLOSE()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_ACTIVATE()
#define ON_WM_TIMER()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_MOUSELEAVE()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_SETCURSOR()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_CTLCOLOR()
#define ON_WM_DRAWITEM()
#define ON_WM_MEASUREITEM()
#define ON_WM_CONTEXTMENU()
#define ON_WM_GETDLGCODE()
#define ON_WM_SHOWWINDOW()
#define ON_WM_CAPTURECHANGED()
#define ON_WM_INITMENUPOPUP()
#define ON_WM_NCDESTROY()
#define ON_WM_NCLBUTTONDOWN()
#define ON_WM_SYSCOMMAND()
#define ON_WM_WINDOWPOSCHANGED()

// Base of the objects that can receive commands. OnCmdMsg packs its arguments into a Call and
// searches the maps from the object's real class upwards. An override can offer the command to
// further objects.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Commands (nCode CN_COMMAND or a control notification) and update-UI (CN_UPDATE_COMMAND_UI,
  // pExtra the CCmdUI). With pHandlerInfo the call only asks whether a handler exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The three wait cursor calls do nothing, so code that brackets long work with them builds and
  // runs with the cursor unchanged.
  void BeginWaitCursor() {}
  void EndWaitCursor() {}
  void RestoreWaitCursor() {}

 protected:
  // The static form names one class's own map and serves as the base link of derived maps.
  static const ::fw::MessageMap* GetThisMessageMap();
  // The virtual form yields the map of the object's real class, where dispatch starts.
  virtual const ::fw::MessageMap* GetMessageMap() const;
};

// Update-UI of one command: a menu item (m_pMenu, m_nIndex), a bar button or a control (m_pOther).
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  // 0 means there is nothing to update.
  UINT m_nID = 0;
  // A position within m_pMenu, not a command id; the menu calls use MF_BYPOSITION.
  UINT m_nIndex = 0;
  // When set, the item is treated as a menu entry and m_pOther is not looked at.
  CMenu* m_pMenu = nullptr;
  // Set when the entry opens a popup; Enable, SetCheck and SetText then leave it alone.
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  UINT m_nIndexMax = 0;
  // Cleared by DoUpdate before the handler and set by Enable; if it is still clear, DoUpdate may
  // decide by looking for a command handler.
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  CMenu* m_pParentMenu = nullptr;

  // The setters are virtual, so a bar can override them for items that are neither menu entries
  // nor windows.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  // Shown as an ordinary check mark, through SetCheck.
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  // To be called inside an update handler: dispatch clears the flag just before the handler and
  // answers FALSE if it is set afterwards.
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target; without a handler the command is greyed when bDisableIfNoHndler is set.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
