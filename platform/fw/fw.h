// The whole application framework in one include.
#pragma once

#include "platform/fw/bitmap_button.h"
#include "platform/fw/cmd_target.h"
#include "platform/fw/common_ctrls.h"
#include "platform/fw/common_dialogs.h"
#include "platform/fw/control_wrappers.h"
#include "platform/fw/data_exchange.h"
#include "platform/fw/dialog.h"
#include "platform/fw/document.h"
#include "platform/fw/file_dialog.h"
#include "platform/fw/frame_wnd.h"
#include "platform/fw/geometry.h"
#include "platform/fw/prop_grid.h"
#include "platform/fw/string_class.h"
#include "platform/fw/view.h"
#include "platform/fw/win_app.h"
#include "platform/fw/wnd.h"
