// Any text as a spreadsheet of the resource-manager stand-in, with commas and with tabs: a table it
// reads merges into a model, which writes out and reads back to the same resources and equations.
#include <cstdlib>
#include <string>

#include "outside/svresmgr/res_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char delimiter : {',', '\t'}) {
    svresmgr::ModelData incoming;
    if (!svresmgr::ReadTable(text, delimiter, &incoming)) continue;
    svresmgr::ModelData model;
    svresmgr::MergeModel(incoming, svresmgr::ImportChoices(), &model);
    std::string written = svresmgr::WriteTable(model, svresmgr::TableColumns(), delimiter);
    svresmgr::ModelData again;
    if (!svresmgr::ReadTable(written, delimiter, &again)) std::abort();
    if (again.resources.size() != model.resources.size() || again.equations.size() != model.equations.size())
      std::abort();
  }
  return 0;
}
