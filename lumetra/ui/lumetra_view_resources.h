// The form view's resources: template 101, the letter images and the player buttons' bitmaps.
#pragma once

#include "platform/ui/dialog.h"

// Registers them with the program's resources (once).
void LMTRegisterViewResources();
const ui::DialogTemplate& LMTViewFormTemplate();
