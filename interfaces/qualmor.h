// Records the resource editor hands to the preview module Qualmor.dll (both sides include this).
// Field order as the editor lays them out; handles and objects are native pointers.
#pragma once

#include <cstdint>
#include "platform/core/wintypes.h"

enum : int32_t { kPreviewResource = 0, kPreviewEquation = 1, kPreviewFile = 2 };

// One resource or one equation of the manager, for DoPreview.
struct tagPreviewRecord {
  int32_t kind;
  int32_t id;
  void* manager;  // I_ResourceMgr
  HWND window;
  int32_t volumeMax;
  uint8_t reserved[52];
};

// One entry of PreviewMultiple: a resource (kind 0) or a file (kind 2, id -1); the module may
// change the kind during the call.
struct tagPreviewMultipleRecord {
  int32_t kind;
  int32_t id;
  int32_t volume;
  int32_t repeat;
  int32_t rate;  // the equation entry's play rate; 0 not set
  void* manager;
  HWND window;
  int32_t volumeMax;
  char path[520];
};
