// Built into the Lumetra program: its document template uses the form view (template 101, Tahoma 9), and
// every dialog of its windows is among its resources from the start.
#include "lumetra/app/lumetra_app.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_resources.h"

namespace {

const bool g_formViewChosen = [] {
  LMTViewClass() = S_LMTViewClass{LMTFormViewClass(), 9, &LMTRegisterWindowResources};
  return true;
}();

}  // namespace
