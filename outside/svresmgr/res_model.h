// The resource model of the SvResMgrDll stand-in: resources and equations with every field the
// builder and the resource editor read, and the .qres text file that holds them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interfaces/svresmgr.h"

namespace svresmgr {

struct ResourceData {
  int id = 0;
  int kind = kResSpeech;
  int format = 0;
  int location = kResLocationInternal;
  int enabled = 1;
  int reservedSize = 0;
  int flags = 0;  // bit k: state flag k
  uint32_t fileTime = 0;
  int encodedSize = 0;
  int nscOn = 0;
  int nscLevel = 0;
  int spcLevel = 0;
  int resampleRate = 0;
  float volumeBoost = 0.0f;
  int sampleRate = 0;
  int fileRate = 0;
  float playLength = 0.0f;
  int silenceMs = 0;
  int levelsLocked = 0;
  std::string path;
};

struct EquationData {
  int id = 0;
  int external = 0;
  int enabled = 1;
  std::string name;
  std::vector<tagEquEntry> entries;
};

struct ModelData {
  std::string chip;
  std::vector<std::string> folders;
  int totalSize = 0, usedSize = 0, addedSize = 0, usedPercent = 0;
  std::vector<ResourceData> resources;
  std::vector<EquationData> equations;
};

// Reads the .qres text; false (and *error) on any line it does not understand, leaving *out as it was.
bool ParseQres(const std::string& text, ModelData* out, std::string* error = nullptr);
std::string WriteQres(const ModelData& data);

// Format ids and names the stand-in knows, and the format an extension (with its dot) maps to.
const char* FormatName(int format);
int FormatOfExtension(const char* extension);

class ResModel;

// The live lists over a ModelData; every change raises the change mark that PollChange reads.
class ResModel {
 public:
  ResModel();
  ~ResModel();
  ResModel(const ResModel&) = delete;
  ResModel& operator=(const ResModel&) = delete;

  void Load(ModelData data);
  ModelData Snapshot() const;
  void Clear();
  I_ResList* Resources();
  I_EquList* Equations();
  // Nonzero once after every change.
  int PollChange();
  void MarkChanged() { m_changed = 1; }
  ModelData& Data() { return m_data; }

 private:
  struct Impl;
  friend struct Impl;
  ModelData m_data;
  int m_changed = 0;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace svresmgr
