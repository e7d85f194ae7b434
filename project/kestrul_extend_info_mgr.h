// C_KestrulExtendInfoMgr: the parts of a script project's information kept beside the script
// information: sixteen envelope files, the note range, a copy of the mask-option bytes, the chip
// name and the IR items that other modules read through the agent interface.
#pragma once

#include <array>
#include <cstdint>

#include "base/cu_ini_file.h"
#include "base/cu_string.h"
#include "project/extend_interface.h"

// Holds the script-project state kept beside the main script information and offers it through
// separate interfaces on one object. QueryExtend hands out either the information interface or the
// agent interface by part number, and both work on the same fields. The order of calls matters:
// the chip name steers how option bytes are copied, and the option bytes in turn steer the IR
// transmitter state that Load works out. Save writes the envelope files and the note values, but
// not the option bytes, the chip name or the IR items.
class I_KestrulExtendInfoMgr {
 public:
  virtual const char* GetEvpFile(unsigned index) = 0;
  virtual void SetEvpFile(unsigned index, const char* name) = 0;
  virtual void SetMaskOption(uint32_t store, const unsigned char* bytes) = 0;
  virtual void SetOptionBytes(const unsigned char* bytes) = 0;
  virtual unsigned char* GetOptionBytes() = 0;
  virtual uint32_t GetMaskOptionStore() = 0;
  virtual void SetMiddleCOctave(int value) = 0;
  virtual int GetMiddleCOctave() = 0;
  virtual void SetMinNote(int value) = 0;
  virtual int GetMinNote() = 0;
  virtual void SetMaxNote(int value) = 0;
  virtual int GetMaxNote() = 0;
  virtual void SetChipName(const char* name) = 0;

 protected:
  // Protected, so a holder of this interface cannot delete the object through it.
  virtual ~I_KestrulExtendInfoMgr() = default;
};

// Agent items: 1 IR data length, 2 IR transmitter on, 3 IR receiver on, 4 IR receiver pin.
class I_SvExtendInfoAgent {
 public:
  // Returns 1 when the item is handled and 0 when it is not; the value itself comes back through
  // out.
  virtual int GetValue(int item, int* out, int unused1, int unused2) = 0;
  virtual int SetValue(int item, int value, int unused) = 0;

 protected:
  virtual ~I_SvExtendInfoAgent() = default;
};

// Part numbers for QueryExtend: 256 yields I_KestrulExtendInfoMgr and 257 yields
// I_SvExtendInfoAgent.
enum : int { kExtendPartInfo = 256, kExtendPartAgent = 257 };
enum : int { kAgentIrDataLength = 1, kAgentIrTransmitter = 2, kAgentIrReceiver = 3, kAgentIrReceiverPin = 4 };
constexpr unsigned kEvpFileCount = 16;
constexpr size_t kOptionByteCount = 9;

class C_KestrulExtendInfoMgr final : public I_ExtendInterface, public I_KestrulExtendInfoMgr, public I_SvExtendInfoAgent {
 public:
  C_KestrulExtendInfoMgr();
  ~C_KestrulExtendInfoMgr() override = default;

  int QueryExtend(int id, void** out) override;
  // Section "KestrulInfo" of the project's option store.
  int Save(I_CUIniFile* store) override;
  int Load(I_CUIniFile* store) override;

  const char* GetEvpFile(unsigned index) override;
  void SetEvpFile(unsigned index, const char* name) override;
  void SetMaskOption(uint32_t store, const unsigned char* bytes) override;
  void SetOptionBytes(const unsigned char* bytes) override;
  // Hands out the live array of kOptionByteCount bytes, not a copy. Writing through it bypasses
  // the masks of SetOptionBytes.
  unsigned char* GetOptionBytes() override { return m_optionBytes.data(); }
  uint32_t GetMaskOptionStore() override { return m_maskOptionStore; }
  void SetMiddleCOctave(int value) override { m_nMiddleCOctave = value; }
  int GetMiddleCOctave() override { return m_nMiddleCOctave; }
  void SetMinNote(int value) override { m_nMinNote = value; }
  int GetMinNote() override { return m_nMinNote; }
  void SetMaxNote(int value) override { m_nMaxNote = value; }
  int GetMaxNote() override { return m_nMaxNote; }
  // Affects later SetOptionBytes calls only; bytes already stored are not masked again.
  void SetChipName(const char* name) override { m_chipName.Assign(name); }

  int GetValue(int item, int* out, int unused1, int unused2) override;
  int SetValue(int item, int value, int unused) override;

  void CopyExtendInfoItems(const C_KestrulExtendInfoMgr& other);

 private:
  std::array<C_CUString, kEvpFileCount> m_evpFiles;
  uint32_t m_maskOptionStore = 0;
  std::array<unsigned char, kOptionByteCount> m_optionBytes{};
  int m_nMiddleCOctave = 0;
  // The note limits start at -1, the same value Load gives them when their keys are absent.
  int m_nMinNote = -1;
  int m_nMaxNote = -1;
  int m_bIrTransmitter = 0;
  int m_bIrReceiver = 0;
  int m_nIrReceiverPin = 0;
  C_CUString m_chipName;
};
