// The preview state of T745x: one MIDI file playing through the MCI sequencer, progress by message 2407.
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT kPreviewProgressMessage = 2407;

namespace melody_preview {

int Preview(HWND window, const char* path, const unsigned* startPercent);
int StopPreview();
int IsPreviewing();
int GetResourceInfo(const char* path, int** out);
// Library end: a running timer is killed and an open device closed.
void Shutdown();

}  // namespace melody_preview
