// Message reporting: the 520-byte output record and message 1124, message boxes from texts and
// string resources, and the extended message box with its button flags.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/core/wintypes.h"

// Message 1124 (first user message + 100): wParam 0, lParam the address of a tagOutputRecord.
constexpr UINT kOutputRecordMessage = 0x0400 + 100;

// String resources of the reporting functions.
constexpr UINT IDS_CU_ERROR_PREFIX = 40960;    // "Error: "
constexpr UINT IDS_CU_WARNING_PREFIX = 40961;  // "Warning: "
constexpr UINT IDS_CU_DIR_NOT_EXIST = 41217;   // "Directory [%s] does not exist."
constexpr UINT IDS_CU_FILE_NOT_EXIST = 41218;  // "File [%s] does not exist."
constexpr UINT IDS_CU_MAKE_DIR_FAILED = 41220;  // "Fail to make directory [%s]."

// Output record kinds.
enum : int { kOutputPlain = 0, kOutputInfo = 1, kOutputWarning = 2, kOutputError = 3 };

#pragma pack(push, 1)
struct tagOutputRecord {
  int32_t kind;
  char source[256];
  int32_t value;
  char text[256];
};
#pragma pack(pop)
static_assert(sizeof(tagOutputRecord) == 520, "output record is a 520-byte wire format");

// Every formatted message goes through a buffer of this size.
constexpr size_t kCUMessageBufferSize = 512;

LRESULT PostToMessageWindow(HWND window, int kind, const char* text, const char* source, int value);
LRESULT MessageWindowResV(HWND window, int kind, UINT textId, va_list args);
LRESULT MessageWindowRes(HWND window, int kind, UINT textId, ...);
int ShowMessageV(HWND owner, const char* caption, const char* format, UINT style, va_list args);
int ShowMessage(HWND owner, const char* caption, const char* format, UINT style, ...);
int MessageBoxResV(HWND owner, UINT captionId, UINT textId, UINT style, va_list args);
int MessageBoxRes(HWND owner, UINT captionId, UINT textId, UINT style, ...);

// Button flags of MsgBoxEx and the ids they answer with.
enum : UINT {
  MBX_OK = 0x1,
  MBX_YES = 0x2,
  MBX_NO = 0x4,
  MBX_CANCEL = 0x8,
  MBX_YESTOALL = 0x100,
  MBX_NOTOALL = 0x200,
};
constexpr int IDYESTOALL = 256;
constexpr int IDNOTOALL = 512;

int MsgBoxExV(HWND unused, UINT captionId, UINT textId, UINT flags, va_list args);
int MsgBoxEx(HWND unused, UINT captionId, UINT textId, UINT flags, ...);

// The prefix of an output record or report for a kind: "Error: " (3), "Warning: " (2), else "".
const char* CU_KindPrefix(int kind, char* buffer, int size);
// Formats into a kCUMessageBufferSize buffer (cut at 511 characters).
void CU_FormatMessage(char (&buffer)[kCUMessageBufferSize], const char* format, va_list args);
