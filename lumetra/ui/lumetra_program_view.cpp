// Built into the Lumetra program: its document template uses the form view (template 101, Tahoma 9).
#include "lumetra/app/lumetra_app.h"
#include "lumetra/ui/lumetra_view.h"

namespace {

const bool g_formViewChosen = [] {
  LMTViewClass() = S_LMTViewClass{LMTFormViewClass(), 9};
  return true;
}();

}  // namespace
