// C_CUMsgHandler: the per-process message sink with its four channels.
#include "base/cu_msg_handler.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/cu_string.h"
#include "base/messages.h"

// Sends a report to a message box, an output window or standard output, picked at run time by a
// channel number. Report formats the caller's text, ReportRes starts from string resource IDs, and
// MessageBoxRes goes straight to the box. The handler supplies only the window, so null is
// accepted and means no window. The shared handler is a function-local static, built on the first
// call.
C_CUMsgHandler* CU_GetMsgHandler() {
  static C_CUMsgHandler handler;
  return &handler;
}

static void WriteStdout(int style, const char* text) {
  char prefix[64];
  std::fputs(CU_KindPrefix(style, prefix, sizeof(prefix)), stdout);
  std::fputs(text, stdout);  // printed as it stands, never formatted again
  // Redirected output may be held in a buffer; flushing makes the report appear before the program
  // goes on.
  std::fflush(stdout);
}

// The result depends on the channel: 0 for none, 1 for standard output, otherwise what the called
// display function returns. Each case hands args to a single consumer, because a va_list that has
// been read can't be read again.
int C_CUMsgHandler::Report(C_CUMsgHandler* handler, int channel, const char* caption, const char* format, UINT style,
                           ...) {
  HWND window = handler ? handler->m_hWnd : nullptr;
  va_list args;
  va_start(args, style);
  int result = 0;
  switch (channel) {
    case kChannelNone:
      break;
    case kChannelMessageBox:
      result = ShowMessageV(window, caption, format, style, args);
      break;
    case kChannelOutputWindow: {
      char buf[kCUMessageBufferSize];
      CU_FormatMessage(buf, format, args);
      result = static_cast<int>(PostToMessageWindow(window, static_cast<int>(style), buf, nullptr, 0));
      break;
    }
    case kChannelStdout: {
      char buf[kCUMessageBufferSize];
      CU_FormatMessage(buf, format, args);
      WriteStdout(static_cast<int>(style), buf);
      result = 1;
      break;
    }
    default:
      // An unknown channel shows nothing and returns its distance from 3: 5 gives 2, -1 gives -4.
      result = channel - 3;
  }
  va_end(args);
  return result;
}

// Only the message box uses captionId; the other channels show the text alone.
int C_CUMsgHandler::ReportRes(C_CUMsgHandler* handler, int channel, UINT captionId, UINT textId, UINT style, ...) {
  HWND window = handler ? handler->m_hWnd : nullptr;
  va_list args;
  va_start(args, style);
  int result = 0;
  switch (channel) {
    case kChannelNone:
      break;
    case kChannelMessageBox:
      result = MessageBoxResV(window, captionId, textId, style, args);
      break;
    case kChannelOutputWindow:
      result = static_cast<int>(MessageWindowResV(window, static_cast<int>(style), textId, args));
      break;
    case kChannelStdout: {
      std::string format;
      CU_LoadResourceString(textId, format);
      char buf[kCUMessageBufferSize];
      CU_FormatMessage(buf, format.c_str(), args);
      WriteStdout(static_cast<int>(style), buf);
      result = 1;
      break;
    }
    default:
      result = channel - 3;
  }
  va_end(args);
  return result;
}

int C_CUMsgHandler::MessageBoxRes(C_CUMsgHandler* handler, UINT captionId, UINT textId, UINT style, ...) {
  va_list args;
  va_start(args, style);
  int r = MessageBoxResV(handler ? handler->m_hWnd : nullptr, captionId, textId, style, args);
  va_end(args);
  return r;
}
