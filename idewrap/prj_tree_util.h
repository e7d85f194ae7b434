// Small helpers of the wrapper's tree nodes: owner and tree messages, message boxes, path parts.
#pragma once

#include <string>

#include "interfaces/harvel.h"
#include "interfaces/svide.h"
#include "platform/core/wintypes.h"

namespace prj_tree {

// Owner window messages of the project object and its trees.
enum : UINT {
  kMsgFileCommand = 13568,
  kMsgProjectCommand = 13569,
  kMsgTreeChanged = 13570,
  kMsgOpenResource = 13573,
  kMsgResourcesChanged = 13574,
  kMsgShowOptions = 13575,
  kMsgIncludeTreeChanged = 13580,
  kMsgOpenFile = 13824,
  kMsgFileRenamed = 13825,
  kMsgBuild = 14081,
  kMsgRebuild = 14082,
  kMsgCompile = 14083,
  kMsgMayRun = 14084,
  kMsgClear = 14085,
  kMsgFileAdded = 14088,
  kMsgFileRemoved = 14089,
};
// WM_COMMAND ids sent to the tree window.
enum : UINT { kTreeRefill = 37001, kTreeChanged = 13570 };
// The system's general failure code, as the shell answers 14084 to refuse a command.
constexpr LRESULT kAnswerFail = static_cast<LRESULT>(static_cast<int32_t>(0x80004005u));

LRESULT Send(HWND owner, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendPath(HWND owner, UINT message, const std::string& path, LPARAM lParam = 0);
void TreeCommand(HWND tree, UINT id);
void Show(const std::string& text);
std::string Format(const char* format, const std::string& a);
// ".asm" of "C:\x\main.asm"; "" without one.
std::string ExtensionOf(const std::string& path);
// "main.asm" of "C:\x\main.asm".
std::string FileNameOf(const std::string& path);
I_ProjectManager* ManagerOf(I_SvProject* project);

}  // namespace prj_tree
