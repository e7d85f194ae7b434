// The PAM sound file (".PAM", "KPAM"): 4-bit ADPCM in block records and pitch-period region records that carry
// ten pitch-factor decisions each, in the MPM layout of the Enhanced ADPCM family.
#pragma once

#include "audio/formats/eam_file.h"

constexpr DWORD PAM_TYPE_ID = 24;
constexpr DWORD PAM_MAX_RECORD = 256;

class C_PamFile : public C_EamFile {
 public:
  C_PamFile();

  std::unique_ptr<C_ADPCMEncDec> CreateCodec() override;
  bool WriteFrames(const WORD* samples, DWORD count, const std::vector<S_EamEvent>& events,
                   const std::vector<S_EamSegment>& segments, C_MpmStream* file, C_MpmStream* scratch) override;
  bool WriteBlock(DWORD first, DWORD last, bool eventFlag, const BYTE* eventBytes);
  bool WriteRegion(DWORD first, DWORD last, const BYTE* decisions, bool eventFlag, const BYTE* eventBytes);

 private:
  // Block records of at most 256 samples over [first, last].
  bool WriteBlocks(DWORD first, DWORD last);
  // The next unwritten event when it lies at or before last (a second event of a record goes to the next one).
  bool TakeEvent(DWORD last, BYTE* eventBytes);
  void PutCodes(DWORD first, DWORD last);

  std::vector<BYTE> m_stream;
  std::vector<WORD> m_decoded;
  std::vector<BYTE> m_trace;
  size_t m_nextEvent = 0;
};

I_WavFile* MakePamFile();
