// Common controls registered beside the basic ones.
#include "platform/ui/window_impl.h"

namespace ui {
// Hands registration on to one function per control kind, called in a fixed order;
// register_controls calls register_more_controls as its last step, once the basic classes have
// been registered.
void register_dialog_class();
void register_listview();
void register_treeview();
void register_tabctrl();
void register_trackbar();
void register_scrollbar();
void register_progress();
void register_tooltip();
void register_propgrid();
void register_rich_edit();
void register_more_controls() {
  register_dialog_class();
  register_listview();
  register_treeview();
  register_tabctrl();
  register_trackbar();
  register_scrollbar();
  register_progress();
  register_tooltip();
  register_propgrid();
  register_rich_edit();
}
}  // namespace ui
