// C_CUMsgHandler: the per-process message sink that routes a report to one of four channels
// (0 none, 1 message box, 2 output window, 3 standard output).
#pragma once

#include "platform/core/wintypes.h"

enum : int { kChannelNone = 0, kChannelMessageBox = 1, kChannelOutputWindow = 2, kChannelStdout = 3 };

class C_CUMsgHandler {
 public:
  C_CUMsgHandler() = default;
  virtual ~C_CUMsgHandler() = default;

  static int Report(C_CUMsgHandler* handler, int channel, const char* caption, const char* format, UINT style, ...)
      __attribute__((format(printf, 4, 6)));
  static int ReportRes(C_CUMsgHandler* handler, int channel, UINT captionId, UINT textId, UINT style, ...);
  static int MessageBoxRes(C_CUMsgHandler* handler, UINT captionId, UINT textId, UINT style, ...);

  // Owner of its boxes and target of channel 2; no component sets it.
  HWND m_hWnd = nullptr;
};

// The handler of this module.
C_CUMsgHandler* CU_GetMsgHandler();
