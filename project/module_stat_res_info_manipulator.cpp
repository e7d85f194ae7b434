// Resource manipulator: the value mapping between statistics records and resource-information records.
#include "project/module_stat_res_info_manipulator.h"

// Copies values between a resource's statistics record and a resource-information record, one
// method for each direction. Both get the statistics record from the hub, ask it for its kStatInfo
// view and then transfer field by field. A missing hub, record or view gives 0, a finished copy 1.
int C_ModuleStatResInfoManipulator::FillResInfo(const char* title, I_ResInfo* resInfo) {
  if (!resInfo || !m_pHub) return 0;
  I_PrjStatResInfo* r = m_pHub->FindResInfoByName(title);
  if (!r) return 0;
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
  if (!info) return 0;
  resInfo->SetValue1(info->GetValue1());
  resInfo->SetValue2(info->GetValue2());
  resInfo->SetName(title);
  // The numbering crosses here: value 5 of the statistics goes to value 4, because value 5 of the
  // target carries the type.
  resInfo->SetValue4(info->GetValue5());
  resInfo->SetValue5(r->GetType());
  resInfo->SetSecondName(r->GetName());
  resInfo->SetValue3(info->GetValue3());
  return 1;
}

int C_ModuleStatResInfoManipulator::StoreResInfo(I_ResInfo* resInfo, const char* file, int line) {
  if (!resInfo || !m_pHub) return 0;
  // The key is the second name, which FillResInfo took from the record itself, not the title.
  I_PrjStatResInfo* r = m_pHub->AddResInfo(resInfo->GetSecondName(), file, line);
  if (!r) return 0;
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
  if (!info) return 0;
  info->SetValue1(resInfo->GetValue1());
  info->SetValue2(resInfo->GetValue2());
  r->SetType(resInfo->GetValue5());
  info->SetValue5(resInfo->GetValue4());
  info->SetValue3(resInfo->GetValue3());
  return 1;
}
