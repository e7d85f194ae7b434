// C_ExtStorageInfoMgr: the view on the repository's external-storage resource and equation lists.
#pragma once

#include "project/module_stat_info_interfaces.h"
#include "project/res_info_repository.h"

// Forwards the resource and equation calls to two lists that live inside the repository, so an add
// or remove made here changes the repository's own data and not a copy. Part queries go to the hub
// instead. The flag is the only value this class holds for itself.
class C_ExtStorageInfoMgr final : public I_ExtStorageInfoMgr {
 public:
  // The list addresses point into the repository, so it must not be null and must outlive this
  // object. The hub may be null.
  C_ExtStorageInfoMgr(I_ModuleStatInfoMgr* hub, C_ResInfoRepository* repository)
      : m_pHub(hub),
        m_pResList(&repository->m_extResList),
        m_pAudioEquList(&repository->m_extAudioEquList),
        m_pSrcFiles(repository->SrcFiles()) {}

  // Without a hub the query answers 0 and leaves *out untouched.
  int QueryPart(int id, void** out) override { return m_pHub ? m_pHub->QueryPart(id, out) : 0; }
  I_PrjStatResInfo* AddResource(const char* name, const char* file, int line) override {
    return m_pResList->Add(name, file, line);
  }
  I_PrjStatAudioEquInfo* AddAudioEqu(const char* name, const char* equation, const char* file, int line) override {
    return m_pAudioEquList->AddWithEquation(name, equation, file, line);
  }
  I_PrjStatResInfo* FindResource(const char* name) override { return m_pResList->Find(name); }
  I_PrjStatResInfo* FindResourceByTitle(const char* text) override { return m_pResList->FindByTitle(text); }
  // Hands out the live list, so changes made through it bypass this class but still reach the
  // repository.
  I_PrjStatResInfoList* GetResourceList() override { return m_pResList; }
  I_PrjStatAudioEquInfoList* GetAudioEquList() override { return m_pAudioEquList; }
  I_PrjStatAudioEquInfo* FindAudioEqu(const char* name) override { return m_pAudioEquList->Find(name); }
  I_PrjStatAudioEquInfo* FindAudioEquByEquation(const char* equation) override {
    return m_pAudioEquList->FindByEquation(equation);
  }
  I_PrjStatAudioEquInfo* FindAudioEquByNameAndEquation(const char* name, const char* equation) override {
    return m_pAudioEquList->FindByNameAndEquation(name, equation);
  }
  int RemoveResource(const char* name) override { return m_pResList->Remove(name); }
  int RemoveResourceSrcLine(const char* name, const char* file, int line) override {
    return m_pResList->RemoveSrcLine(name, file, line);
  }
  int RemoveAudioEqu(const char* name) override { return m_pAudioEquList->Remove(name); }
  // Name and equation together pick the entry, where RemoveAudioEqu passes the name alone.
  int RemoveAudioEquWithEquation(const char* name, const char* equation) override {
    return m_pAudioEquList->RemoveWithEquation(name, equation);
  }
  int RemoveAudioEquSrcLine(const char* name, const char* file, int line) override {
    return m_pAudioEquList->RemoveSrcLine(name, file, line);
  }
  // Kept only for GetFlag; no list call in this class looks at it.
  void SetFlag(int flag) override { m_nFlag = flag; }
  int GetFlag() override { return m_nFlag; }

 private:
  I_ModuleStatInfoMgr* m_pHub;
  C_PrjStatResInfoList* m_pResList;
  C_PrjStatAudioEquInfoList* m_pAudioEquList;
  C_PrjStatSrcFileInfoList* m_pSrcFiles;
  int m_nFlag = 0;
};
