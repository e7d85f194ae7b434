// The form view's resources: template 101, the letter images and the player buttons' bitmaps.
#pragma once

#include "platform/ui/dialog.h"

// Registers them with the program's resources (once).
void LMTRegisterViewResources();
// Registers every resource of the editor's windows and dialogs and the window classes their templates name:
// the program holds them all from its start, as its compiled resources.
void LMTRegisterWindowResources();
const ui::DialogTemplate& LMTViewFormTemplate();
