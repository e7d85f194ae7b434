// I_IDEResourceWndEx: the resource window as the shell sees it (22 operations, by position), and
// the export that makes it.
#pragma once

#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

// Describes a window through pure virtual operations only, so calling code needs neither its class
// nor its base. A function of type PFN_CreateResWndEx hands such an object out through its last
// parameter; the caller then works through that pointer and gives it up with Release.
class CWnd;
namespace svide {
class I_ResEditProject;
}

// Callers reach an operation by its place in the virtual table, so inserting, removing or
// reordering one breaks those already built.
class I_IDEResourceWndEx {
 public:
  virtual void Release() = 0;                                     // 0
  virtual CWnd* GetWnd() = 0;                                     // 1
  virtual void AddResourceFile(const char* path) = 0;             // 2
  virtual const char* GetSelectedResourceFile() = 0;              // 3: null when none
  virtual void SelectResourceFile(const char* path) = 0;          // 4
  virtual void ClearResourceFiles() = 0;                          // 5
  virtual void SaveResourceFile() = 0;                            // 6
  virtual void SetProject(svide::I_ResEditProject* project) = 0;  // 7: null detaches
  virtual void RefreshResourceFiles() = 0;                        // 8
  virtual int CheckResourceSettings() = 0;                        // 9
  virtual int Resume() = 0;                                       // 10
  virtual int CanCopy() = 0;                                      // 11
  virtual int CanCut() = 0;                                       // 12
  virtual int CanPaste() = 0;                                     // 13
  virtual void UpdateLists() = 0;                                 // 14
  virtual int IsEditorChild(HWND window) = 0;                     // 15
  virtual int PreviewFile(int mode, const char* path) = 0;        // 16
  // It has to stay even if unused, as it keeps the operations after it at their positions.
  virtual int Reserved17() = 0;                                   // 17
  virtual void PassNameList(I_CUStringList* receiver) = 0;        // 18
  virtual void SetOutputWnd(HWND window) = 0;                     // 19
  virtual int Suspend() = 0;                                      // 20
  virtual void SetLEDEventParam(int value) = 0;                   // 21

 protected:
  // Protected, so delete through this interface does not compile. Declared last, it leaves
  // positions 0 to 21 alone.
  virtual ~I_IDEResourceWndEx() = default;
};

typedef int (*PFN_CreateResWndEx)(HWND outputWindow, HWND parentWindow, I_IDEResourceWndEx** out);
