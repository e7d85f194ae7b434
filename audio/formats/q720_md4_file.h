// The Q720 MD4 speech formats: 20D (".20D", "K20D") and 20N (".20N", "K20N"), Q720 MD4 word groups in the MPM
// container with the Q720H command words (repeat 0x0237, table event 0x0227, end 0x023F).
#pragma once

#include <memory>
#include <vector>

#include "audio/formats/mpm_file.h"

class C_Q720MD4EncDec;

constexpr DWORD Q720_MD4_TYPE_ID = 53;
constexpr DWORD Q720_QM4_TYPE_ID = 56;

constexpr WORD Q720_FIRST_SILENCE[3] = {0x0201, 0x0001, 0x0000};
constexpr WORD Q720_PWM_EVENT_0 = 0x0222;
constexpr WORD Q720_PWM_EVENT_1 = 0x0224;
constexpr DWORD Q720_GROUP_SAMPLES = 5;
constexpr DWORD Q720_LONGEST_SILENCE = 1275;

class C_Q720Md4File : public C_MpmFile {
 public:
  C_Q720Md4File();
  ~C_Q720Md4File() override;

  bool Save(LPCSTR path) override;
  // The Q720 codec of the class (8 bits), as the MDPCM codec slot holds it.
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
  // Mixes down, then fills the samples up to whole groups of five with the mid level.
  bool MixDown(C_WavData* copy) override;
  // Methods 1 and 2 as in the container; any other method fails the save, with an error box the first time.
  bool MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out) override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                   const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) override;
  bool EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                   const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteSilenceRun(bool* pending, DWORD position, DWORD run, const S_MpmEventRecord* events, DWORD index,
                       C_MpmStream* file) override;
  bool WriteEnd(C_MpmStream* file) override;

  bool WriteSilenceRange(DWORD first, DWORD count, const S_MpmEventRecord* events, DWORD eventCount,
                         C_MpmStream* file);
  // kind 1 plain, 2 with the event (index in the event array): the event, two zero words, then the repeat.
  virtual bool WriteSilence(int kind, DWORD count, const S_MpmEventRecord* event, DWORD eventIndex,
                            C_MpmStream* file);
  virtual bool WriteEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex);
  bool WriteTableEvent(BYTE a, BYTE b, C_MpmStream* file);
  bool WritePwmEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex);

  bool IsGroupWritten() const { return m_groupWritten; }

 protected:
  C_Q720Md4File(const char* magic, DWORD typeId);
  bool PwmEntry(DWORD index, int* kind, DWORD* x, DWORD* y) const;

  int m_longBlock = 65;
  int m_shortBlock = 15;
  DWORD m_eventIndex = 0;
  bool m_groupWritten = false;
  std::vector<WORD> m_work;  // the samples being written, with the group rounding applied
};

class C_Q720QM4File : public C_Q720Md4File {
 public:
  C_Q720QM4File();
  std::unique_ptr<C_MDPCMEncDec> CreateCodec() override;
};

I_WavFile* MakeQ720Md4File();
I_WavFile* MakeQ720QM4File();
