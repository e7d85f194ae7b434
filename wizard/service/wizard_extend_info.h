// The wizard library's extended script-project information: sixteen envelope files, the middle-C
// octave and note range, the option record with its project value, and a stored part 257. It is
// the extension agent of the wizard's project-information copy (parts 256 and 257).
#pragma once

#include <array>
#include <cstdint>

#include "base/cu_string.h"
#include "project/extend_interface.h"
#include "project/kestrul_extend_info_mgr.h"

namespace tfwizard {

// The wizard keeps its own class of this name beside the project model's fuller one.
class C_KestrulExtendInfoMgr final : public I_ExtendInterface, public I_KestrulExtendInfoMgr {
 public:
  C_KestrulExtendInfoMgr() = default;
  ~C_KestrulExtendInfoMgr() override = default;

  int QueryExtend(int id, void** out) override;
  int Save(I_CUIniFile* store) override;
  int Load(I_CUIniFile* store) override;

  const char* GetEvpFile(unsigned index) override;
  void SetEvpFile(unsigned index, const char* name) override;
  void SetProjectValueAndOptions(int value, const unsigned char* record);
  // K720 items keep only their option bits (the reserved ones cleared); Q720 items all 9 bytes.
  void SetOptionRecord(const unsigned char* record);
  unsigned char* GetOptionRecord() { return m_optionRecord.data(); }
  int GetProjectValue() const { return m_projectValue; }
  void SetMiddleCOctave(int value) override { m_middleCOctave = value; }
  int GetMiddleCOctave() override { return m_middleCOctave; }
  void SetMinNote(int value) override { m_minNote = value; }
  int GetMinNote() override { return m_minNote; }
  void SetMaxNote(int value) override { m_maxNote = value; }
  int GetMaxNote() override { return m_maxNote; }
  void SetChipName(const char* name) override { m_chipName.Assign(name); }

  // The same operations under the names other modules call them by (the shared interface).
  void SetMaskOption(uint32_t value, const unsigned char* record) override {
    SetProjectValueAndOptions(static_cast<int>(value), record);
  }
  void SetOptionBytes(const unsigned char* record) override { SetOptionRecord(record); }
  unsigned char* GetOptionBytes() override { return GetOptionRecord(); }
  uint32_t GetMaskOptionStore() override { return static_cast<uint32_t>(m_projectValue); }

  // The external storage's settings object, answered as number 257.
  void SetStorageSettings(void* object) { m_pStorageSettings = object; }
  void ClearOptionRecord() { m_optionRecord.fill(0); }

 private:
  std::array<C_CUString, 16> m_evpFiles;
  int m_projectValue = 0;
  std::array<unsigned char, 9> m_optionRecord{};
  int m_middleCOctave = 0;
  int m_minNote = -1;
  int m_maxNote = -1;
  void* m_pStorageSettings = nullptr;
  C_CUString m_chipName;
};

}  // namespace tfwizard
