// Message reporting: the output record, message 1124 and message boxes.
#include "base/messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/cu_string.h"
#include "base/msg_box_ex.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"

namespace {
// Turns literal texts or string resources with printf-style arguments into an output record sent
// to a window, a system message box, or a box with chosen buttons. The variadic functions just
// open a va_list and hand it to their V counterparts, which format it through CU_FormatMessage
// into a fixed stack buffer. For output records, PostToMessageWindow then puts the kind's prefix
// in front and cuts the result to the record's field.
void CopyCut(char (&dest)[256], const char* text) {
  std::strncpy(dest, text ? text : "", 255);
  // strncpy writes no terminator when the text has 255 or more characters.
  dest[255] = '\0';
}

std::string LoadText(UINT id) {
  std::string s;
  CU_LoadResourceString(id, s);
  return s;
}
}  // namespace

void CU_FormatMessage(char (&buffer)[kCUMessageBufferSize], const char* format, va_list args) {
  int n = std::vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
  // Negative means a formatting error, which leaves the buffer unreliable. Overlong text is no
  // error: 600 characters return 600 and keep the first 511.
  if (n < 0) buffer[0] = '\0';
}

const char* CU_KindPrefix(int kind, char* buffer, int size) {
  if (!buffer || size <= 0) return "";
  buffer[0] = '\0';
  if (kind == kOutputError || kind == kOutputWarning) {
    std::string s = LoadText(kind == kOutputError ? IDS_CU_ERROR_PREFIX : IDS_CU_WARNING_PREFIX);
    std::strncpy(buffer, s.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = '\0';
  }
  // The result points into the caller's buffer and lives no longer than it.
  return buffer;
}

LRESULT PostToMessageWindow(HWND window, int kind, const char* text, const char* source, int value) {
  tagOutputRecord rec;
  std::memset(&rec, 0, sizeof(rec));
  rec.kind = kind;
  CopyCut(rec.source, source);
  rec.value = value;
  char prefix[64];
  std::string full = CU_KindPrefix(kind, prefix, sizeof(prefix));
  full += text ? text : "";
  // The prefix uses up part of the 255 characters: after "Error: " (7), 248 remain for the text.
  CopyCut(rec.text, full.c_str());
  // SendMessage returns after the window has handled the message, so the record may live on this
  // stack. Posting it instead would leave the receiver a dangling pointer.
  return SendMessage(window, kOutputRecordMessage, 0, reinterpret_cast<LPARAM>(&rec));
}

LRESULT MessageWindowResV(HWND window, int kind, UINT textId, va_list args) {
  char buf[kCUMessageBufferSize] = "";
  // Id 0 sends a record holding just the kind's prefix, and the arguments stay unread.
  if (textId != 0) {
    std::string format = LoadText(textId);
    CU_FormatMessage(buf, format.c_str(), args);
  }
  return PostToMessageWindow(window, kind, buf, nullptr, 0);
}

LRESULT MessageWindowRes(HWND window, int kind, UINT textId, ...) {
  va_list args;
  va_start(args, textId);
  LRESULT r = MessageWindowResV(window, kind, textId, args);
  va_end(args);
  return r;
}

int ShowMessageV(HWND owner, const char* caption, const char* format, UINT style, va_list args) {
  char buf[kCUMessageBufferSize];
  CU_FormatMessage(buf, format, args);
  return MessageBox(owner, buf, caption, style);
}

int ShowMessage(HWND owner, const char* caption, const char* format, UINT style, ...) {
  va_list args;
  va_start(args, style);
  int r = ShowMessageV(owner, caption, format, style, args);
  va_end(args);
  return r;
}

int MessageBoxResV(HWND owner, UINT captionId, UINT textId, UINT style, va_list args) {
  char buf[kCUMessageBufferSize];
  std::string format = LoadText(textId);
  CU_FormatMessage(buf, format.c_str(), args);
  std::string caption;
  if (!CU_LoadResourceString(captionId, caption) || caption.empty()) caption = sys::ProgramPath();
  return MessageBox(owner, buf, caption.c_str(), style);
}

int MessageBoxRes(HWND owner, UINT captionId, UINT textId, UINT style, ...) {
  va_list args;
  va_start(args, style);
  int r = MessageBoxResV(owner, captionId, textId, style, args);
  va_end(args);
  return r;
}

int MsgBoxExV(HWND unused, UINT captionId, UINT textId, UINT flags, va_list args) {
  (void)unused;
  char buf[kCUMessageBufferSize];
  std::string format = LoadText(textId);
  CU_FormatMessage(buf, format.c_str(), args);
  std::string text = buf;
  // These two ids put a prefix before the text; the box's title comes from the application name.
  if (captionId == IDS_CU_ERROR_PREFIX || captionId == IDS_CU_WARNING_PREFIX) {
    std::string prefix;
    if (!CU_LoadResourceString(captionId, prefix)) prefix = "Error: ";
    text = prefix + text;
  }
  C_MsgBoxEx box(nullptr);
  struct Flag {
    UINT flag;
    const char* caption;
    int id;
  };
  static const Flag kButtons[] = {
      {MBX_OK, "Ok", IDOK},          {MBX_YES, "Yes", IDYES}, {MBX_YESTOALL, "Yes To All", IDYESTOALL},
      {MBX_NO, "No", IDNO},          {MBX_NOTOALL, "No To All", IDNOTOALL},
      {MBX_CANCEL, "Cancel", IDCANCEL},
  };
  // Buttons follow the table's order, not the bit values: 0x106 gives Yes, Yes To All, No.
  for (const Flag& f : kButtons)
    if (flags & f.flag) box.AddButton(f.id, false, f.id == IDCANCEL, f.caption);
  // The "%s" keeps percent signs in the finished text from being read as conversions. SetText cuts
  // at 511 again, so a 7-character prefix costs a full-length message its last 7 characters.
  box.SetText("%s", text.c_str());
  return box.DoModal();
}

int MsgBoxEx(HWND unused, UINT captionId, UINT textId, UINT flags, ...) {
  va_list args;
  va_start(args, flags);
  int r = MsgBoxExV(unused, captionId, textId, flags, args);
  va_end(args);
  return r;
}
