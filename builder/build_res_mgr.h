// C_BuildResMgr: the resource conversion of a build: resource binaries (".rbf"), their placement in the
// chip's memory banks, the resource objects (".oc") and the sentence-list and EVP objects.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"

class I_ModuleStatInfoMgr;

// One placement pass: where its top address comes from, the category mask, the equation flag and the
// excluded type.
struct tagPlacementPass {
  enum Top { kRomTop, kBelowNext, kBelowNextInFirstBank } top;
  unsigned long mask;
  bool equations;
  int excluded;
};
// The passes for a top address (ROM size - 9): two within 64K words, three above.
std::vector<tagPlacementPass> PlacementPasses(int top);

class C_BuildResMgr {
 public:
  C_BuildResMgr() = default;
  virtual ~C_BuildResMgr() = default;

  // 1 when every step succeeded; the first failing step ends it.
  int ConvertResources(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int option, const char* folder,
                       const char* sentenceList, const char* evpTable, int addEvpFiles, int skipSentenceLists);

  int AddEvpResources(I_ModuleStatInfoMgr* mgr);
  int ConvertToBinary(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int option, const char* folder);
  int PlaceResources(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr);
  int ConvertBinaryToObject(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, const char* folder);
  int GenerateSentenceLists(const char* chip, HWND window, I_ModuleStatInfoMgr* mgr, int clock, const char* folder,
                            const char* sentenceList, const char* evpTable);
};
