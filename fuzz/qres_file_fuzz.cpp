// Any text as a .qres resource file of the resource-manager stand-in: a file it accepts is written
// again and reads back to the same text, and its lists can be walked.
#include <cstdlib>
#include <string>

#include "outside/svresmgr/res_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  svresmgr::ModelData model;
  if (!svresmgr::ParseQres(text, &model)) return 0;
  std::string written = svresmgr::WriteQres(model);
  svresmgr::ModelData again;
  if (!svresmgr::ParseQres(written, &again) || svresmgr::WriteQres(again) != written) std::abort();
  svresmgr::ResModel live;
  live.Load(std::move(model));
  I_ResList* resources = live.Resources();
  resources->Reset();
  while (I_Resource* r = resources->Next()) r->GetFile()->GetPath();
  I_EquList* equations = live.Equations();
  equations->Reset();
  while (I_Equation* e = equations->Next()) {
    tagEquEntry entry{};
    for (int i = 0; e->GetEntry(i, &entry); ++i) resources->FindById(entry.resourceId);
  }
  return 0;
}
