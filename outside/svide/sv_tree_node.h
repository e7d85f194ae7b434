// I_SvTreeNode: a node of the project or include tree the shell shows (label, image, children,
// context menu and its commands), made by the project wrapper.
#pragma once

#include "platform/core/wintypes.h"

class I_SvProject;

class I_SvTreeNode {
 public:
  virtual ~I_SvTreeNode() = default;                       // 0
  virtual I_SvTreeNode* GetChild(int index) = 0;            // 1: null outside 0..count-1
  virtual const char* GetLabel() = 0;                       // 2
  virtual const char* GetPath() = 0;                        // 3
  virtual const char* GetFilePath() = 0;                    // 4: null for nodes without a file
  virtual int GetImageIndex() = 0;                          // 5
  virtual int Reserved6() = 0;                              // 6
  virtual int Reserved7() = 0;                              // 7
  virtual int GetChildCount() = 0;                          // 8
  virtual int BuildMenu(HMENU menu) = 0;                    // 9: 1 when the node has a menu
  virtual int OnCommand(UINT id, HWND tree) = 0;            // 10
  virtual int Open(int how) = 0;                            // 11
  virtual int Reserved12(int) = 0;                          // 12
  virtual int Reserved13(int) = 0;                          // 13
  virtual int GetState() = 0;                               // 14
  virtual int IsInFolder() = 0;                             // 15
  virtual int Reserved16() = 0;                             // 16
  virtual int CanAccept(I_SvTreeNode* node) = 0;            // 17
  virtual int Rename(const char* newName) = 0;              // 18
  virtual int Reserved19() = 0;                             // 19
  virtual I_SvProject* GetProject() = 0;                    // 20
};
