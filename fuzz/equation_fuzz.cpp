// Sound equations from any text: parsed through the parser-module stand-ins for the three list families,
// resolved against an empty search path, and written back as complete texts.
#include <string>

#include "base/cu_err_handler.h"
#include "base/cu_string_list.h"
#include "resources/equation_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  C_CUErrHandler errors;
  C_EquationMgr mgr(nullptr);
  mgr.SetErrorHandler(&errors);
  C_CUStringList dirs;
  for (const char* chip : {"K722D", "K744A100", "K728A100"}) {
    if (I_EquationItemList* list = mgr.Parse(nullptr, chip, text.c_str())) {
      list->GetCompleteEquation();
      list->Release();
    }
    if (I_EquationItemList* list = mgr.ParseAndResolve(nullptr, chip, text.c_str(), &dirs)) {
      list->GetCompleteEquation();
      list->Release();
    }
  }
  return 0;
}
