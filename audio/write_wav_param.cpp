// The write parameters of a sound.
#include "audio/write_wav_param.h"

// Stores the target format and the silence setting as groups, each with a flag that its setter
// raises. The getters skip null pointers and do not look at the flag, so before the setter is
// called they deliver the defaults.
void C_WriteWavParam::SetTargetFormat(WORD bits, WORD containerBits, BOOL isSigned) {
  m_targetBits = bits;
  m_targetContainerBits = containerBits;
  m_targetSigned = isSigned;
  m_targetFormatSet = 1;
}

void C_WriteWavParam::GetTargetFormat(WORD* bits, WORD* containerBits, BOOL* isSigned) const {
  if (bits) *bits = m_targetBits;
  if (containerBits) *containerBits = m_targetContainerBits;
  if (isSigned) *isSigned = m_targetSigned;
}

// The minimum length comes first here, while C_WavData::DetectSilence takes the threshold first.
void C_WriteWavParam::SetSilenceSetting(DWORD minimumLength, DWORD threshold) {
  m_silenceMinLength = minimumLength;
  m_silenceThreshold = threshold;
  m_silenceSet = 1;
}

void C_WriteWavParam::GetSilenceSetting(DWORD* minimumLength, DWORD* threshold) const {
  if (minimumLength) *minimumLength = m_silenceMinLength;
  if (threshold) *threshold = m_silenceThreshold;
}
