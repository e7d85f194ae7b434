// I_SvPageNode: a node of the project options tree the shell shows beside a page area, made by the
// project wrapper (a branch, a page window of someone else, or one of the wrapper's page dialogs).
#pragma once

#include "platform/core/wintypes.h"

class CWnd;

class I_SvPageNode {
 public:
  virtual ~I_SvPageNode() = default;                    // 1: deletes the whole subtree
  virtual int AttachToHost(HWND host) = 0;              // 2
  virtual CWnd* ShowPage(CWnd* parent) = 0;             // 3
  virtual int HidePage() = 0;                           // 4
  virtual int GetChildCount() = 0;                      // 5
  virtual I_SvPageNode* GetChild(unsigned index) = 0;   // 6
  virtual const char* GetName() = 0;                    // 7
  virtual int Reserved7() = 0;                          // 8
  virtual void Reserved8() = 0;                         // 9
  virtual int AddChild(I_SvPageNode* child) = 0;        // 10
  virtual int SetParentNode(I_SvPageNode* parent) = 0;  // 11
  virtual I_SvPageNode* GetParentNode() = 0;            // 12
};
