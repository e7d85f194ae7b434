// The project-information snapshot the wizard's pages edit, and its exchange with the project.
#pragma once

#include <string>

#include "builder/build_base.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

class C_BuildK720;

class C_K720Snapshot {
 public:
  explicit C_K720Snapshot(C_BuildK720& owner) : m_builder(owner) {}
  C_K720Snapshot(const C_K720Snapshot&) = delete;
  C_K720Snapshot& operator=(const C_K720Snapshot&) = delete;

  int ApplyNewProjectLibrary();
  int m_fullMode = 0;  // the argument of the last RefreshScriptInfo

  // The project-information snapshot (the builder's own statistics manager) the wizard's pages edit.
  int RefreshScriptInfo(intptr_t fullMode);
  int PrepareScriptProject();
  struct LiveParts {
    I_SynthLibConfigInfoMgr* synth = nullptr;
    I_KestrulInfoMgr2* info3 = nullptr;
    I_KestrulInfoMgr2* info6 = nullptr;
    I_LumetraPinMapInfoMgr* pins = nullptr;
    I_KestrulExtendInfoMgr* extend = nullptr;
  };
  LiveParts QueryLiveParts();
  void SyncLiveParts(const LiveParts& live);
  void UpdateResourceManagerFolders();
  void CopyLiveToSnapshot(const LiveParts& live);
  void CopySnapshotToLive(const LiveParts& live);
  void GenerateSnapshotTemplates(bool withMainScript);
  void RegenerateFromSnapshot(bool announce);
  // The chip's library from the configuration into the build options, the script information and
  // (when its name changed) the synthesis configuration.
  void UpdateSynthLibrary(bool markChanged);
  // The library the link uses: the configured library's path without extension, "_PCR" with the
  // play-backwards function on, "_MFP" with the light/IO conversion method 2, then ".lic".
  int ReadSynthLibInfo(const char* chip, C_CUString& out);
  C_ModuleStatInfoMgr m_ownStats;
  C_KestrulExtendInfoMgr m_extendInfo2;

 private:
  C_BuildK720& m_builder;
};
