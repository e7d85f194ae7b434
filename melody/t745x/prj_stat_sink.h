// The caller's statistics record (an I_PrjStatResInfo, or null) seen as the melody event collector's sink.
#pragma once

#include "melody/t745x/midi_event_info.h"

// Null for a null record; the sink does not own the record.
I_MelodyStatSink* MakePrjStatSink(void* statRecord);
