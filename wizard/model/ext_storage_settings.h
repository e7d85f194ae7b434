// The external-storage settings object that the project's external-storage information hands out
// for id 257: numbered settings read and written as numbers.
#pragma once

class I_ExtStorageSettings {
 public:
  // Setting 2, 3 or 4 into value; non-zero when the setting exists.
  virtual int GetSetting(int number, int* value, int reserved1, int reserved2) = 0;  // 0
  virtual int SetSetting(int number, int value, int reserved) = 0;                   // 1

 protected:
  virtual ~I_ExtStorageSettings() = default;
};

// Settings numbers the pin model and the pin-selection checker read.
enum : int { kExtStorageKind = 2, kExtStorageEnabled = 3, kExtStoragePin = 4, kExtStorageSettingsId = 257 };
