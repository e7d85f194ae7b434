// Module statistics hub: part numbers, source-file removal with purge, and shared-file collection.
#include "project/module_stat_info_mgr.h"

#include "project/stat_names.h"

// Writes a recorded source position to the build options, wires the hub's members together,
// answers part queries and keeps the statistics in step when a source file goes away. QueryPart
// tries the hub's own parts first and turns to the attached agent for other numbers. Removing a
// file drops its entry before the lists are purged. Collecting names goes from a file to its
// resources and audio equations, and from those to the source lines that refer to them.
bool C_SrcEventIndexInfo::Save(I_CUIniFile* store) {
  if (!store) return false;
  C_CUString key;
  // The object's name is the key prefix, so "UserCmd" gives UserCmdSrcFile, UserCmdSrcLineNo and
  // UserCmdMaxIndexNo, and two index objects can share the section.
  key.Format("%sSrcFile", m_name.GetString());
  // Saving stops at the first failed write; keys set before it stay in the store.
  if (!store->SetString("BuildOption", key.GetString(), m_srcFile.GetString(), 1, 1)) return false;
  key.Format("%sSrcLineNo", m_name.GetString());
  if (!store->SetInt("BuildOption", key.GetString(), m_lineNo, 1)) return false;
  key.Format("%sMaxIndexNo", m_name.GetString());
  return store->SetInt("BuildOption", key.GetString(), m_maxIndex, 1);
}

// The script-project information is built with the library configuration declared after it,
// so it only keeps the address until it is used.
C_ModuleStatInfoMgr::C_ModuleStatInfoMgr()
    : m_pResList(&m_repository.m_resList),
      m_pAudioEquList(&m_repository.m_audioEquList),
      m_pLabelCallList(&m_repository.m_labelCallList),
      m_pSectionList(&m_repository.m_sectionList),
      m_pRamList(&m_repository.m_ramAllocateList),
      m_pSrcFiles(m_repository.SrcFiles()),
      m_userCmdIndex("UserCmd"),
      m_instrumentSrcIndex("Instrument"),
      m_manipulator(this),
      m_kestrulInfo(&m_synthLib),
      m_extStorage(this, &m_repository) {}

C_ModuleStatInfoMgr::~C_ModuleStatInfoMgr() = default;

int C_ModuleStatInfoMgr::QueryPart(int number, void** out) {
  if (!out) return 0;
  switch (number) {
    // Each case casts to the interface before the pointer becomes void*, because the receiver
    // casts back to that same type and the base subobjects have different addresses.
    case kPartHub: *out = static_cast<I_ModuleStatInfoMgr*>(this); return 1;
    case kPartResInfoManipulator: *out = static_cast<I_ResInfoManipulator*>(&m_manipulator); return 1;
    case kPartKestrulInfo:
    case kPartKestrulInfo2: *out = static_cast<I_KestrulInfoMgr2*>(&m_kestrulInfo); return 1;
    case kPartHub2: *out = static_cast<I_ModuleStatInfoMgr2*>(this); return 1;
    case kPartInstrumentIndex: *out = static_cast<I_InstrumentIndexInfo*>(&m_instrumentIndex); return 1;
    case kPartSynthLibConfig: *out = static_cast<I_SynthLibConfigInfoMgr*>(&m_synthLib); return 1;
    case kPartLumetraPinMap: *out = static_cast<I_LumetraPinMapInfoMgr*>(&m_pinMap); return 1;
    case kPartExtStorage: *out = static_cast<I_ExtStorageInfoMgr*>(&m_extStorage); return 1;
    case kPartAttached10: *out = m_pPart10; return 1;
    case kPartAttached11: *out = m_pPart11; return 1;
    case kPartIRProtocols: *out = static_cast<I_IRProtocolInfoMgr*>(&m_irProtocols); return 1;
    default: break;
  }
  // The agent's own result is returned, and it cannot replace a part handled above.
  if (m_pAgent) return m_pAgent->QueryExtend(number, out);
  *out = nullptr;
  return 0;
}

int C_ModuleStatInfoMgr::RemoveSrcFileInfo(const char* name) {
  // When nothing was removed, the lists are left unpurged.
  if (!m_pSrcFiles->RemoveFile(name)) return 0;
  m_pResList->Purge();
  m_pAudioEquList->Purge();
  m_pLabelCallList->Purge();
  m_pSectionList->Purge();
  return 1;
}

int C_ModuleStatInfoMgr::CollectSrcFileNames(const char* file, C_CUStringList* list) {
  C_PrjStatSrcFileInfo* entry = m_pSrcFiles->FindFile(file);
  // An unknown file or a null list gives 0 and adds nothing.
  if (!entry || !list) return 0;
  auto addFrom = [&](C_SrcFileLineList* lines) {
    for (C_SrcFileLine* l : lines->Elements()) {
      bool present = false;
      // Names already in the caller's list count as present. For lines in a, b and a again, a and
      // b are added once each; the queried file itself is not filtered out.
      for (int i = 0; i < list->GetCount() && !present; ++i)
        present = prj_stat::NamesEqual(list->GetAt(i), l->GetFileName());
      if (!present) list->Add(l->GetFileName());
    }
  };
  I_CUElementList<I_PrjStatResInfo*>* res = entry->GetResInfoList();
  for (int i = 0; i < res->GetCount(); ++i) {
    I_PrjStatResInfo* r = nullptr;
    if (res->GetAt(i, &r) && r) addFrom(r->GetSrcLineList());
  }
  I_CUElementList<I_PrjStatAudioEquInfo*>* equ = entry->GetAudioEquInfoList();
  for (int i = 0; i < equ->GetCount(); ++i) {
    I_PrjStatAudioEquInfo* r = nullptr;
    if (equ->GetAt(i, &r) && r) addFrom(r->GetSrcLineList());
  }
  // Success means the file was found, even if no name was added.
  return 1;
}
