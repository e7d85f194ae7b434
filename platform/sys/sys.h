// The system services of the platform layer in one include.
#pragma once

#include "platform/sys/clock.h"
#include "platform/sys/console.h"
#include "platform/sys/environment.h"
#include "platform/sys/errors.h"
#include "platform/sys/handles.h"
#include "platform/sys/singleton.h"
#include "platform/sys/text.h"
