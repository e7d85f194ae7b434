// The sound-file factory: opens any supported sound file by trying the format classes in a fixed order.
#pragma once

#include "audio/resource_type.h"
#include "audio/formats/wav_file.h"

constexpr int WAV_OPENER_COUNT = 41;
// Rows of the trial order whose class differs from the one the type table makes for the type id.
constexpr int WAV_OPENER_ROW_OLD_APM = 7;  // C_ApmFile, the older APM layout (type 5)
constexpr int WAV_OPENER_ROW_RBF = 35;     // C_RBFFile (reports type 15)

struct S_WavFileOpener {
  int order;              // 1..41
  DWORD typeId;           // the type id of the row
  const char* className;  // the format class tried at this row
};

// The trial order of C_WavFileFormat::Open.
const S_WavFileOpener* GetWavFileOpeners();
// Sets the class of a row whose class is not the type table's opener of its type id (rows 7 and 35).
bool SetWavFileOpenerAt(int order, T_WavFileMaker maker);
// The maker tried at a row: the row's own, else the type table's opener of the row's type id; null when
// that format is not built in.
T_WavFileMaker GetWavFileOpenerAt(int order);

class I_WavFileFormat {
 public:
  virtual void Release() = 0;
  virtual DWORD ProbeType(LPCSTR path) = 0;
  virtual bool ProbeAsType(DWORD typeId, LPCSTR path) = 0;
  virtual I_WavFile* Open(LPCSTR path, int loadFlag, int loadArgument) = 0;
  virtual I_WavFile* OpenDefault(LPCSTR path) = 0;
  virtual ~I_WavFileFormat() = default;
};

class C_WavFileFormat final : public I_WavFileFormat {
 public:
  C_WavFileFormat() = default;
  ~C_WavFileFormat() override = default;

  void Release() override { delete this; }
  // The type id of the first probe that accepts the file; 0 when none does.
  DWORD ProbeType(LPCSTR path) override;
  bool ProbeAsType(DWORD typeId, LPCSTR path) override;
  // The file object of the first format that opens (and, with the load flag, loads) the file; null when none.
  I_WavFile* Open(LPCSTR path, int loadFlag, int loadArgument) override;
  I_WavFile* OpenDefault(LPCSTR path) override { return Open(path, 0, 1); }

 private:
  // Runs the probe of one row of the probe order.
  static bool RunProbe(size_t row, LPCSTR path);
};
