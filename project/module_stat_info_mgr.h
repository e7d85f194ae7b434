// C_ModuleStatInfoMgr: the hub that owns a project's information managers and build statistics.
#pragma once

#include "project/ext_storage_info_mgr.h"
#include "project/instrument_index_info.h"
#include "project/ir_protocol_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/module_stat_res_info_manipulator.h"
#include "project/res_info_repository.h"
#include "project/src_event_index_info.h"
#include "project/synth_lib_config_info_mgr.h"

// Owns a project's information managers by value and presents them through two interfaces and
// QueryPart. Most statistics calls are forwarded to lists that live inside the repository member,
// reached through fixed pointers set at construction. Code that builds the project can use the
// concrete accessors, while other code can ask for a part by number. The agent and parts 10 and 11
// are different: they are borrowed pointers that are set and taken back from outside. Member order
// matters, because several members are initialized from the address of another.
class C_ModuleStatInfoMgr final : public I_ModuleStatInfoMgr, public I_ModuleStatInfoMgr2 {
 public:
  C_ModuleStatInfoMgr();
  ~C_ModuleStatInfoMgr() override;
  // The list pointers aim into this object's own repository. A member-wise copy would leave the
  // new hub working on the lists of the old one.
  C_ModuleStatInfoMgr(const C_ModuleStatInfoMgr&) = delete;
  C_ModuleStatInfoMgr& operator=(const C_ModuleStatInfoMgr&) = delete;

  // I_ModuleStatInfoMgr
  I_PrjStatResInfo* AddResInfo(const char* name, const char* file, int line) override {
    return m_pResList->Add(name, file, line);
  }
  I_PrjStatAudioEquInfo* AddAudioEquInfo(const char* name, const char* file, int line) override {
    return m_pAudioEquList->Add(name, file, line);
  }
  void SetUserText1(const char* text) override { m_userText1.Assign(text); }
  // The pointer comes from the member string, so copy the text if it must survive a later
  // SetUserText1; the same goes for the second text.
  const char* GetUserText1() override { return m_userText1.GetString(); }
  void SetUserText2(const char* text) override { m_userText2.Assign(text); }
  const char* GetUserText2() override { return m_userText2.GetString(); }
  I_PrjStatResInfo* FindResInfo(const char* name) override { return m_pResList->Find(name); }
  I_PrjStatResInfoList* GetResInfoList() override { return m_pResList; }
  I_PrjStatAudioEquInfoList* GetAudioEquInfoList() override { return m_pAudioEquList; }
  void SetUserValue(int value) override { m_userValue = value; }
  int GetUserValue() override { return m_userValue; }
  int RemoveSrcFileInfo(const char* name) override;
  I_PrjStatSrcFileInfo* FindSrcFileInfo(const char* name) override { return m_pSrcFiles->FindFile(name); }
  I_CUList<I_PrjStatSrcFileInfo>* GetSrcFileInfoList() override { return m_pSrcFiles; }
  I_PrjStatAudioEquInfo* FindAudioEquInfo(const char* name) override { return m_pAudioEquList->Find(name); }
  I_PrjStatAudioEquInfo* FindAudioEquInfoByEquation(const char* text) override {
    return m_pAudioEquList->FindByEquation(text);
  }
  void ResetUserCmdIndex() override { m_userCmdIndex.Reset(); }
  void SetUserCmdIndex(const char* file, int line, int maxIndex) override { m_userCmdIndex.Set(file, line, maxIndex); }
  I_SrcEventIndexInfo* GetUserCmdIndex() override { return &m_userCmdIndex; }
  // Turns the bool of Save into the 1 or 0 used by this interface; a null store gives 0.
  int SaveUserCmdIndex(I_CUIniFile* store) override { return m_userCmdIndex.Save(store) ? 1 : 0; }
  I_PrjStatResInfo* FindResInfoByName(const char* title) override { return m_pResList->FindByTitle(title); }
  // Covers both kinds of entry that can be searched by replace name, so neither lookup can return
  // a match left from before the call.
  void ClearReplaceNames() override {
    m_pResList->ClearAllReplaceNames();
    m_pAudioEquList->ClearAllReplaceNames();
  }
  // Both interfaces declare this method with the same signature, so one override serves callers of
  // either.
  int QueryPart(int number, void** out) override;
  I_PrjStatResInfo* FindResInfoByReplaceName(const char* name) override { return m_pResList->FindByReplaceName(name); }
  I_PrjStatAudioEquInfo* FindAudioEquInfoByReplaceName(const char* name) override {
    return m_pAudioEquList->FindByReplaceName(name);
  }
  int CollectSrcFileNames(const char* file, C_CUStringList* list) override;
  int RemoveResInfo(const char* name) override { return m_pResList->Remove(name); }
  int RemoveResInfoSrcLine(const char* name, const char* file, int line) override {
    return m_pResList->RemoveSrcLine(name, file, line);
  }
  int RemoveAudioEquInfo(const char* name) override { return m_pAudioEquList->Remove(name); }
  int RemoveAudioEquInfoSrcLine(const char* name, const char* file, int line) override {
    return m_pAudioEquList->RemoveSrcLine(name, file, line);
  }
  // Position and index data have to go together; clearing one alone would leave instruments
  // without a source position, or a position for an empty index.
  void ResetInstrumentIndex() override {
    m_instrumentSrcIndex.Reset();
    m_instrumentIndex.Clear();
  }
  void SetInstrumentIndex(const char* file, int line, int maxIndex) override {
    // Records the position and highest index but does not touch m_instrumentIndex, which is filled
    // separately through InstrumentIndexInfo() or part 5.
    m_instrumentSrcIndex.Set(file, line, maxIndex);
  }
  // Returns the source position, not the instrument data, in spite of the similar name of the
  // accessor InstrumentIndexInfo().
  I_SrcEventIndexInfo* GetInstrumentIndex() override { return &m_instrumentSrcIndex; }
  int SaveInstrumentIndex(I_CUIniFile* store) override { return m_instrumentSrcIndex.Save(store) ? 1 : 0; }
  int GetSysClockFreq() override { return m_sysClockFreq; }
  void SetSysClockFreq(int hz) override { m_sysClockFreq = hz; }

  // I_ModuleStatInfoMgr2
  I_PrjStatAudioEquInfo* AddAudioEquInfoWithEquation(const char* name, const char* equation, const char* file,
                                                     int line) override {
    // The equation is handed over with the name, so entries can later be found or removed by the
    // pair instead of by name alone.
    return m_pAudioEquList->AddWithEquation(name, equation, file, line);
  }
  I_PrjStatAudioEquInfo* FindAudioEquInfoByNameAndEquation(const char* name, const char* equation) override {
    return m_pAudioEquList->FindByNameAndEquation(name, equation);
  }
  int RemoveAudioEquInfoByNameAndEquation(const char* name, const char* equation) override {
    return m_pAudioEquList->RemoveWithEquation(name, equation);
  }
  I_PrjStatLabelCallInfo* AddLabelCallInfo(const char* label, int kind, const char* file, int line) override {
    return m_pLabelCallList->AddCall(label, kind, file, line);
  }
  int RemoveLabelCallInfo(const char* label) override { return m_pLabelCallList->Remove(label); }
  int RemoveLabelCallInfoSrcLine(const char* label, const char* file, int line) override {
    return m_pLabelCallList->RemoveSrcLine(label, file, line);
  }
  I_PrjStatLabelCallInfo* FindLabelCallInfo(const char* label) override { return m_pLabelCallList->Find(label); }
  I_PrjStatLabelCallInfoList* GetLabelCallInfoList() override { return m_pLabelCallList; }
  I_PrjStatSectionInfo* AddSectionInfo(const char* name, const char* file, int line) override {
    return m_pSectionList->Add(name, file, line);
  }
  int RemoveSectionInfo(const char* name) override { return m_pSectionList->Remove(name); }
  int RemoveSectionInfoSrcLine(const char* name, const char* file, int line) override {
    return m_pSectionList->RemoveSrcLine(name, file, line);
  }
  I_PrjStatSectionInfo* FindSectionInfo(const char* name) override { return m_pSectionList->Find(name); }
  I_PrjStatSectionInfoList* GetSectionInfoList() override { return m_pSectionList; }
  I_PrjStatRamAllocateInfo* AddRamAllocateInfo(const char* name, int size, const char* file, int line) override {
    return m_pRamList->AddSized(name, size, file, line);
  }
  int RemoveRamAllocateInfo(const char* name) override { return m_pRamList->Remove(name); }
  int RemoveRamAllocateInfoSrcLine(const char* name, const char* file, int line) override {
    return m_pRamList->RemoveSrcLine(name, file, line);
  }
  I_PrjStatRamAllocateInfo* FindRamAllocateInfo(const char* name) override { return m_pRamList->Find(name); }
  I_PrjStatRamAllocateInfoList* GetRamAllocateInfoList() override { return m_pRamList; }
  // Replaces the pointer without deleting the previous agent. Take the old one back first if it
  // still has to be released.
  void SetExtendInfoAgent(I_ExtendInterface* agent) override { m_pAgent = agent; }
  I_ExtendInterface* TakeExtendInfoAgent() override { return Take(m_pAgent); }
  void SetAttachedPart10(void* object) override { m_pPart10 = object; }
  void* TakeAttachedPart10() override { return Take(m_pPart10); }
  void SetAttachedPart11(void* object) override { m_pPart11 = object; }
  void* TakeAttachedPart11() override { return Take(m_pPart11); }

  // The owned parts, for the code that builds and fills them.
  C_ResInfoRepository& Repository() { return m_repository; }
  // Like its neighbours, returns a reference to a member, which is valid only while the hub lives.
  C_InstrumentIndexInfo& InstrumentIndexInfo() { return m_instrumentIndex; }
  C_KestrulInfoMgr& KestrulInfo() { return m_kestrulInfo; }
  C_SynthLibConfigInfoMgr& SynthLibConfig() { return m_synthLib; }
  C_LumetraPinMapInfoMgr& PinMap() { return m_pinMap; }
  C_ExtStorageInfoMgr& ExtStorage() { return m_extStorage; }
  C_IRProtocolInfoMgr& IRProtocols() { return m_irProtocols; }

 private:
  // Serves the typed agent and the void* parts alike. The parameter is a reference to the pointer
  // so that the member itself is cleared, not a copy of it.
  template <class P>
  static P* Take(P*& p) {
    // The value has to be saved before the slot is cleared, or the caller would get null.
    P* r = p;
    p = nullptr;
    return r;
  }

  // Must stay ahead of the list pointers: members are built in order of declaration, and
  // m_pSrcFiles is obtained by calling a method on the finished repository.
  C_ResInfoRepository m_repository;
  // These six pointers refer to lists inside m_repository and must not be deleted. Being const,
  // they cannot be redirected, so they stay valid for the hub's whole life.
  C_PrjStatResInfoList* const m_pResList;
  C_PrjStatAudioEquInfoList* const m_pAudioEquList;
  C_PrjStatLabelCallInfoList* const m_pLabelCallList;
  C_PrjStatSectionInfoList* const m_pSectionList;
  C_PrjStatRamAllocateInfoList* const m_pRamList;
  C_PrjStatSrcFileInfoList* const m_pSrcFiles;
  C_SrcEventIndexInfo m_userCmdIndex;
  // Holds the source file, line and highest index under the key prefix "Instrument"; the
  // instruments' own data is in m_instrumentIndex below.
  C_SrcEventIndexInfo m_instrumentSrcIndex;
  C_InstrumentIndexInfo m_instrumentIndex;
  C_ModuleStatResInfoManipulator m_manipulator;
  // Keeps the address of m_synthLib, which is declared later and so is destroyed earlier. The
  // destructor of this member must therefore not use that address.
  C_KestrulInfoMgr m_kestrulInfo;
  C_SynthLibConfigInfoMgr m_synthLib;
  C_LumetraPinMapInfoMgr m_pinMap;
  // Receives the hub and the repository at construction. Declared after the repository, it is also
  // destroyed before it.
  C_ExtStorageInfoMgr m_extStorage;
  // Not owned: the hub's destructor leaves the agent and the two attached parts alone, so whoever
  // attached them must keep them alive while they are set and release them afterwards.
  I_ExtendInterface* m_pAgent = nullptr;
  // The type is lost here, so code that reads or takes the part must cast it to the pointer type
  // that was attached.
  void* m_pPart10 = nullptr;
  void* m_pPart11 = nullptr;
  C_IRProtocolInfoMgr m_irProtocols;
  C_CUString m_userText1, m_userText2;
  int m_userValue = 0;
  // In hertz, going by the setter's parameter; 0 until SetSysClockFreq is called, so check it
  // before dividing by it.
  int m_sysClockFreq = 0;
};
