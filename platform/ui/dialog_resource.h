// A dialog template as an entry of its module's resource table.
#pragma once

#include "platform/module/resources.h"
#include "platform/ui/dialog.h"

namespace ui {

// A sys::ResourceRegistrar of the file that holds the template makes it the module's from its load on,
// as a module's compiled resources are: DialogBox(module, id) and the walk of the module's RT_DIALOG
// resources find it.
inline sys::ResourceEntry dialog_resource(const DialogTemplate& tmpl) {
  return sys::ResourceEntry{RT_DIALOG, tmpl.id, &tmpl, sizeof tmpl};
}

}  // namespace ui
