// I_LumetraUtilService: what the builder asks of the light/IO utility module "LumetraUtil.dll"
// (its "CreateServiceInstance" with kind 1 gives one).
#pragma once

#include "platform/core/wintypes.h"

class I_LumetraUtilService {
 public:
  virtual void Release() = 0;                                  // 0
  virtual int AcceptChip(HWND owner, const char* chip) = 0;    // 1: nonzero when the chip is served
  // 2: refreshes the light/IO data of the project (1 when refreshed); statOwner is the project's
  // I_ModuleStatInfoMgr, whose light/IO pin map it edits.
  virtual int RefreshLightIO(int projectType, void* statOwner, int a, int option, int b, int c, int d) = 0;
  // 3: writes the light/IO source at the path (nonzero when written).
  virtual int WriteLightIOSource(int projectType, void* statOwner, unsigned clock, const char* path) = 0;

 protected:
  ~I_LumetraUtilService() = default;
};
