// MD4 and QM4 frame streams: MD4 codec blocks, raw frames and silence commands with the MPM kind values.
#include "audio/formats/md4_file.h"

#include "audio/codecs/md4_enc_dec.h"
#include "audio/formats/mdm_file.h"
#include "audio/resource_type.h"

// Adapts the MPM container to blocks with two leading bytes before their codes, overriding the
// codec, the block and frame sizes and the record writers; raw and silence records go through the
// shared mdm_frames helpers.
I_WavFile* MakeMd4() { return new C_Md4File(); }
I_WavFile* MakeQm4() { return new C_QM4File(); }

namespace {


}  // namespace

C_Md4File::C_Md4File(const char* magic) : C_MpmFile(magic, 0) {
  m_longLength = 65;
  m_shortLength = 17;
  m_eventOnFirstBlock = true;
  m_codecBits = 8;
}

std::unique_ptr<C_MDPCMEncDec> C_Md4File::CreateCodec() {
  return std::make_unique<C_MD4EncDec>(m_codecBits, MDM_END_BYTE);
}

// The two leading bytes come on top of the codes: 67 bytes for an odd header, 19 for an even one.
DWORD C_Md4File::CodecBlockBytes(BYTE header) const {
  return 2 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

int C_Md4File::GetFrameStartValue(const WORD* reconstruction, int index, int) { return reconstruction[index + 1]; }

// Frames count one sample more than the base class gives; a length of 0 stays 0.
int C_Md4File::GetFrameLength(int kind) {
  const int n = C_MpmFile::GetFrameLength(kind);
  return n ? n + 1 : 0;
}

bool C_Md4File::WriteCodedFrame(const BYTE* block, int, int tableIndex, int kind, int groups, bool withEvent,
                                WORD eventWord, C_MpmStream* file) {
  // The step index takes the high nibble, so index 3 adds 0x30 to the kind code.
  file->U8(static_cast<BYTE>(GetKindCode(kind) | (tableIndex << 4)));
  file->U8(block[0]);
  file->U8(block[1]);
  if (withEvent) file->U16(eventWord);
  const BYTE* codes = block + 2;
  // Each byte joins two codes, the earlier one high: 3 and 10 give 0x3A. A group is eight codes in
  // four bytes.
  for (int k = 0; k < 4 * groups; ++k)
    file->U8(static_cast<BYTE>(((codes[2 * k] & 15) << 4) | (codes[2 * k + 1] & 15)));
  return true;
}

bool C_Md4File::WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                              C_MpmStream* file, C_MpmStream* scratch) {
  // An empty run writes nothing and still succeeds.
  if (count == 0) return true;
  mdm_frames::WriteRaw(GetKindCode(kind), samples + index, count, kind == MPM_KIND_RAW_EVENT, eventWord, file,
                       scratch);
  return true;
}

bool C_Md4File::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  mdm_frames::WriteSilence(GetKindCode(kind), run, kind == MPM_KIND_SILENCE_EVENT, eventWord, file);
  return true;
}
