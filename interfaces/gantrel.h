// Interface of the outside help module Gantrel.dll as the project wrapper calls it: the help-info
// manager, opaque to the wrapper but for its release.
#pragma once

class I_HelpInfoManager {
 public:
  virtual void Release() = 0;                // 0
  virtual const char* GetModuleFolder() = 0;  // 1: the folder it was made for
  virtual int GetChipKind() = 0;              // 2: -1 when made without one
 protected:
  virtual ~I_HelpInfoManager() = default;
};

typedef int (*PFN_CreateHelpInfoManagerEx)(const char* moduleFolder, int chipKind, I_HelpInfoManager** out);
typedef int (*PFN_CreateHelpInfoManager)(const char* moduleFolder, I_HelpInfoManager** out);
