// What the document model uses of the editor's view and the emulator loader; the windows implement it.
#pragma once

#include <cstdint>

#include "interfaces/mimerun.h"

class C_ItemProperty;

// The loader's state object: reset after a non-.wio sound was loaded; its pin count enables the first pins.
class I_EmulatorLoaderState {
 public:
  virtual void Reset() = 0;
  virtual int GetPinCount() = 0;

 protected:
  virtual ~I_EmulatorLoaderState() = default;
};

class I_PCMData;

// The firmware-library configuration of the chip.
class I_FWLibConfig {
 public:
  // Writes the chip family's defaults into the emulator's pin property setting again.
  virtual int Refresh() = 0;
  virtual void ApplyDefaults() = 0;
  virtual int GetTargetFormat() = 0;
  // 1 PWM, 2 DAC 3 mA, 3 DAC 5 mA (0 for the direct way).
  virtual int GetAudioOutput() = 0;
  virtual int GetSystemClock() = 0;
  virtual int GetDefaultPinCount() = 0;
  virtual int ShowSettingDialog() = 0;
  virtual int GetPCMData(I_PCMData** out) = 0;

 protected:
  virtual ~I_FWLibConfig() = default;
};

class I_EmulatorLoader {
 public:
  virtual void Destroy() = 0;
  virtual I_EmulatorMgr* GetEmulatorMgr() = 0;
  virtual I_EmulatorLoaderState* GetState() = 0;
  virtual void SetDocumentPath(const char* path) = 0;
  virtual I_FWLibConfig* GetLibConfig() = 0;
  virtual const char* GetChipItemName() = 0;

 protected:
  virtual ~I_EmulatorLoader() = default;
};

// Pin count without a loader.
#define LMT_DEFAULT_PIN_COUNT 8
#define LMT_BUSY_TEXT "Please waiting for Playing end"
#define LMT_BUSY_CAPTION "Busying..."

// The view services of the editor's form view (one per document).
class I_LumetraViewServices {
 public:
  // 1 while the player plays; with warn set and playing, the busy box is shown first.
  virtual int IsPlaying(bool warn) = 0;
  // 1 with first < last (ordered) when a selection exists; 0 with both -1 otherwise.
  virtual int GetSelection(int64_t* first, int64_t* last) = 0;
  // The open sound's rate, 8000 without a sound or for a rate that is not positive.
  virtual int GetSampleRate() = 0;
  // Pushes an undo snapshot and refreshes the title, when the view holds a sound.
  virtual void RecordUndoStep() = 0;
  virtual I_EmulatorLoader* GetEmulatorLoader() = 0;
  virtual I_EmulatorMgr* GetEmulatorMgr() = 0;
  // Marks each silent stretch of first..last as a user silence region.
  virtual void MarkSilenceRegions(int threshold, int minimumMs, int64_t first, int64_t last) = 0;
  virtual void StopPlaying() = 0;
  virtual void ArrangeControls() = 0;
  virtual bool HasSound() = 0;
  // Lengths shown in milliseconds (time-unit mode).
  virtual bool IsTimeUnitMs() = 0;
  virtual const char* GetChipItemName() = 0;
  virtual C_ItemProperty* GetChipItemProperties() = 0;

 protected:
  virtual ~I_LumetraViewServices() = default;
};
