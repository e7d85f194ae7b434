// Interface of the outside external-tools module Forvin.dll as the project wrapper calls it.
#pragma once

class I_ExternalToolsInfo {
 public:
  virtual void Release() = 0;                // 0
  virtual const char* GetModuleFolder() = 0;  // 1
  virtual const char* GetToolText() = 0;      // 2: the project manager's tool text it was made from
 protected:
  virtual ~I_ExternalToolsInfo() = default;
};

// Nonzero with *out filled; on zero the caller deletes whatever *out holds.
typedef int (*PFN_CreateExternalToolsInfo)(const char* moduleFolder, const char* toolText, I_ExternalToolsInfo** out);
