// C_RBFFile: opening and loading through the chip-format decoders.
#include "audio/formats/rbf_file.h"

#include "audio/codecs/rbf_decoder.h"
#include "audio/wav_data.h"

// Opens and loads RBF sounds through C_RBFDecoder; Open stores the path that Load decodes later,
// so it has to come first.
I_WavFile* MakeRbfFile() { return new C_RBFFile(); }

bool C_RBFFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  if (outFlag) *outFlag = false;
  if (prepare) {
    m_dataOffset = 0;
    EnsureData();
    m_typeId = RBF_TYPE_ID;
  }
  m_codecKind = WAV_CODEC_MDPCM;
  // Without prepare the decoder gets no sound object to fill.
  return C_RBFDecoder::OpenFile(m_path, prepare, prepare ? m_data : nullptr);
}

bool C_RBFFile::Load(int) {
  if (!m_data) return false;
  return C_RBFDecoder::LoadFile(m_path, m_data);
}
