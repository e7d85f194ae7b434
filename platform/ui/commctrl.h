// The common controls and dialogs in one include, for code written against the system's common-control headers.
#pragma once

#include "platform/ui/accel.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/listview.h"
#include "platform/ui/progress.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/trackbar.h"
#include "platform/ui/treeview.h"
