// MDM, MDR and MD6 frame streams: blocks from an absolute sample, the family's kind codes, reversible frames.
#include "audio/formats/mdm_file.h"

#include <algorithm>
#include <cstdlib>

#include "audio/codecs/kq_mdpcm_enc_dec.h"
#include "audio/resource_type.h"

// Turns codec blocks, raw samples and silence runs into the bytes of three related frame streams.
// The frame-writing base class picks the ranges and calls the overrides here; the constructors set
// the block lengths that steer it. C_MdmFile holds the common layout, and C_MdrFile calls its
// writers first and then appends closing bytes to each frame. C_Mdm6BitFile swaps the codec and
// packs its own coded frames, but inherits the raw and silence commands.
I_WavFile* MakeMdm() { return new C_MdmFile(); }
I_WavFile* MakeMdr() { return new C_MdrFile(); }
I_WavFile* MakeMd6() { return new C_Mdm6BitFile(); }

namespace {


// The 6-bit coder closed by the end byte 255, so that a header of index 0 is not taken for the end.
class C_Md6Codec : public C_MDPCMEncDec6Bit {
 public:
  C_Md6Codec() { m_endByte = MDM_END_BYTE; }
};

// The 16-bit first value of a KQ block as a 12-bit sample.
int FirstSample(const BYTE* block) { return LeReader::I16At(block) / 16 + 2048; }

// Packs eight signed codes into five bytes: a sign byte with bit i for code i, then four bytes of
// magnitudes, the even code in the low nibble. Codes 3 and -2 at the front set sign bit 1 and give
// the magnitude byte 0x23.
void WriteSignMagnitudeGroups(const BYTE* codes, int groups, C_MpmStream* file) {
  for (int g = 0; g < groups; ++g) {
    const int8_t* c = reinterpret_cast<const int8_t*>(codes + 8 * g);
    BYTE signs = 0;
    for (int i = 0; i < 8; ++i)
      if (c[i] < 0) signs = static_cast<BYTE>(signs | (1 << i));
    file->U8(signs);
    for (int k = 0; k < 4; ++k)
      file->U8(static_cast<BYTE>((std::abs(c[2 * k]) & 15) | ((std::abs(c[2 * k + 1]) & 15) << 4)));
  }
}

}  // namespace

// Needs at least one sample, as samples[0] is read at once, and at most 256, as count - 1 goes
// into one byte. The frame keeps the upper 8 of 12 bits, while the scratch receives the full
// words.
void mdm_frames::WriteRaw(BYTE kindByte, const WORD* samples, DWORD count, bool withEvent, WORD eventWord,
                          C_MpmStream* file, C_MpmStream* scratch) {
  file->U8(kindByte);
  file->U8(static_cast<BYTE>(samples[0] >> 4));
  if (withEvent) file->U16(eventWord);
  file->U8(static_cast<BYTE>(count - 1));
  for (DWORD i = 1; i < count; ++i) file->U8(static_cast<BYTE>(samples[i] >> 4));
  for (DWORD i = 0; i < count; ++i) scratch->U16(samples[i]);
}

void mdm_frames::WriteSilence(BYTE kindByte, DWORD run, bool withEvent, WORD eventWord, C_MpmStream* file) {
  file->U8(kindByte);
  if (withEvent) file->U16(eventWord);
  file->U16(static_cast<uint16_t>(run));
}

// ---------------------------------------------------------------------------------------------------------

C_MdmFile::C_MdmFile(const char* magic) : C_MpmFile(magic, 0) {
  // One first value plus 8 or 2 groups of eight codes: 1 + 64 = 65 and 1 + 16 = 17 samples.
  m_longLength = 65;
  m_shortLength = 17;
  m_eventOnFirstBlock = true;
  m_codecBits = 9;
}

std::unique_ptr<C_MDPCMEncDec> C_MdmFile::CreateCodec() {
  return std::make_unique<C_KQMDPCMEncDec>(m_codecBits, MDM_END_BYTE);
}

// The first value takes two bytes instead of one, so a long block has 1 header + 2 + 64 codes = 67
// bytes. The walk over the encoded stream depends on this size.
DWORD C_MdmFile::CodecBlockBytes(BYTE header) const {
  return 2 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

// The caller passes the index of the sample before the block, -1 for the first one; adding 1 gives
// the block's own first sample, so the default is not needed.
int C_MdmFile::GetFrameStartValue(const WORD* reconstruction, int index, int) { return reconstruction[index + 1]; }

BYTE C_MdmFile::GetKindCode(int kind) {
  static constexpr BYTE kCodes[9] = {255, 4, 5, 6, 7, 2, 3, 0, 1};
  return kind >= 0 && kind <= 8 ? kCodes[kind] : 255;
}

int C_MdmFile::GetFrameLength(int kind) {
  const int n = C_MpmFile::GetFrameLength(kind);
  return n && UsesKqCodec() ? n + 1 : n;
}

// Bit 7 holds bit 3 of the sample, which the following byte (sample >> 4) drops, so nine bits
// survive. Sample 2056, index 5 and code 4 give 128 + 40 + 4 = 172.
BYTE C_MdmFile::CodedFrameByte(int firstSample, int tableIndex, BYTE code) {
  return static_cast<BYTE>((((firstSample >> 3) & 1) << 7) | ((tableIndex & 15) << 3) | code);
}

// The start value is ignored because the block itself opens with its first value; the codes
// therefore begin at block + 2.
bool C_MdmFile::WriteCodedFrame(const BYTE* block, int, int tableIndex, int kind, int groups, bool withEvent,
                                WORD eventWord, C_MpmStream* file) {
  const int first = FirstSample(block);
  file->U8(CodedFrameByte(first, tableIndex, GetKindCode(kind)));
  file->U8(static_cast<BYTE>(first >> 4));
  if (withEvent) file->U16(eventWord);
  WriteSignMagnitudeGroups(block + 2, groups, file);
  return true;
}

bool C_MdmFile::WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                              C_MpmStream* file, C_MpmStream* scratch) {
  if (count == 0) return true;
  mdm_frames::WriteRaw(GetKindCode(kind), samples + index, count, kind == MPM_KIND_RAW_EVENT, eventWord, file,
                       scratch);
  return true;
}

bool C_MdmFile::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  mdm_frames::WriteSilence(GetKindCode(kind), run, kind == MPM_KIND_SILENCE_EVENT, eventWord, file);
  return true;
}

// ---------------------------------------------------------------------------------------------------------

C_MdrFile::C_MdrFile() : C_MdmFile("QMDR") {}

bool C_MdrFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                            const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  file->U8(MDM_END_BYTE);
  file->U8(MDM_END_BYTE);
  // Keeps the byte position in step with the two bytes just written, as the base only counts what
  // it writes itself.
  m_bytePosition += 2;
  return C_MdmFile::WriteFrames(samples, count, events, commands, file, scratch);
}

bool C_MdrFile::WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups,
                                bool withEvent, WORD eventWord, C_MpmStream* file) {
  if (!C_MdmFile::WriteCodedFrame(block, startValue, tableIndex, kind, groups, withEvent, eventWord, file))
    return false;
  // The block's last sample as the decoder reaches it.
  const int step = 8 * ((tableIndex & 15) + 1);
  // Replays the codes with the same clamp after each step, since clamping just the sum could end
  // elsewhere. Index 0 makes the step 8: from 2048, codes 3 and -1 lead to 2072 and then 2064.
  int value = FirstSample(block);
  for (int i = 0; i < 8 * groups; ++i)
    value = std::clamp(value + static_cast<int8_t>(block[2 + i]) * step, 0, 4095);
  // The closing pair is in reverse order, value before code byte, so a reader going backwards
  // meets the code byte first.
  file->U8(static_cast<BYTE>(value >> 4));
  file->U8(CodedFrameByte(value, tableIndex, GetKindCode(kind)));
  return true;
}

bool C_MdrFile::WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                              C_MpmStream* file, C_MpmStream* scratch) {
  // Tested here as well, because the base writes nothing for an empty frame and the closing bytes
  // would stand alone.
  if (count == 0) return true;
  C_MdmFile::WriteRawFrame(samples, index, count, kind, eventWord, file, scratch);
  file->U8(static_cast<BYTE>(count - 1));
  file->U8(GetKindCode(kind));
  return true;
}

bool C_MdrFile::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  C_MdmFile::WriteSilenceCommand(kind, run, eventWord, file);
  file->U8(GetKindCode(kind));
  return true;
}

// ---------------------------------------------------------------------------------------------------------

C_Mdm6BitFile::C_Mdm6BitFile() : C_MdmFile("KMD6") {
  m_longLength = 66;
  m_shortLength = 18;
  m_codecBits = 16;
}

std::unique_ptr<C_MDPCMEncDec> C_Mdm6BitFile::CreateCodec() { return std::make_unique<C_Md6Codec>(); }

DWORD C_Mdm6BitFile::CodecBlockBytes(BYTE header) const {
  return 1 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

// The code at block[0] is not stored: the start value is the first decoded sample, which already
// includes it. Ten bits of that value are kept, two of them sharing a byte with the second code.
bool C_Mdm6BitFile::WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups,
                                    bool withEvent, WORD eventWord, C_MpmStream* file) {
  auto code6 = [&](int i) -> BYTE {
    const int c = static_cast<int8_t>(block[i]);
    return static_cast<BYTE>(c < 0 ? (32 | (-c & 31)) : (c & 31));
  };
  file->U8(static_cast<BYTE>(GetKindCode(kind) | (tableIndex << 3)));
  file->U8(static_cast<BYTE>(startValue >> 4));
  file->U8(static_cast<BYTE>((((startValue >> 2) & 3) << 6) | code6(1)));
  if (withEvent) file->U16(eventWord);
  // Groups of four codes in three bytes: each byte a code in bits 7-2 and two bits of the fourth code.
  for (int g = 0; g < 2 * groups; ++g) {
    // Codes 1, 2, 3 and -1 become 1, 2, 3 and 33, and the bytes 6, 8 and 13: the fourth code is
    // spread from its top bits down.
    const int at = 2 + 4 * g;
    const BYTE fourth = code6(at + 3);
    for (int k = 0; k < 3; ++k) file->U8(static_cast<BYTE>((code6(at + k) << 2) | ((fourth >> (4 - 2 * k)) & 3)));
  }
  return true;
}
