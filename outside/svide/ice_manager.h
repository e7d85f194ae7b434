// I_IceManager: the shell's ICE (in-circuit emulator) manager, handed to the project wrapper's
// OpenProject and reached by the plug-ins through I_SvProject::GetIceManager.
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_string.h"
#include "platform/core/wintypes.h"

class I_IceManager {
 public:
  virtual int Attach(HMODULE projectManagerModule) = 0;                     // 0: nonzero when ready
  virtual void ProjectOpened(const char* projectPath, const char* body) = 0;  // 1
  virtual int IsBusy() = 0;                                                 // 2: nonzero while the ICE runs
  virtual void ProjectClosed(const char* projectPath) = 0;                  // 3
  virtual int GetBuildValue(int kind) = 0;                                  // 4
  virtual int MatchesTarget(const char* body, const char* outputText) = 0;  // 5
  virtual int QueryBuildValue(int* value) = 0;                              // 6
  virtual void Delete(int flag) = 0;                                        // 7
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  // 51: an extra text for the chip body's module list (may stay empty).
  virtual int GetModuleText(const char* body, C_CUString* text) = 0;

 protected:
  virtual ~I_IceManager() = default;
};
