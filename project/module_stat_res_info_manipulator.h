// C_ModuleStatResInfoManipulator: copies a resource's statistics into the builder's record and back.
#pragma once

#include "project/module_stat_info_interfaces.h"

class C_ModuleStatResInfoManipulator final : public I_ResInfoManipulator {
 public:
  explicit C_ModuleStatResInfoManipulator(I_ModuleStatInfoMgr* hub) : m_pHub(hub) {}
  int FillResInfo(const char* title, I_ResInfo* resInfo) override;
  int StoreResInfo(I_ResInfo* resInfo, const char* file, int line) override;

 private:
  I_ModuleStatInfoMgr* m_pHub;
};
