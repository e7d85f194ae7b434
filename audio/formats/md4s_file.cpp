// M4S and Q4S frame streams: MD4S codec output per coded stretch, companded raw records, silence markers.
#include "audio/formats/md4s_file.h"

#include <vector>

#include "audio/codecs/md4s_enc_dec.h"
#include "audio/formats/mdm_file.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"

namespace {

constexpr int kNveSigned16 = 2;  // the level processing's sample format: 16-bit signed
constexpr BYTE kCodecLimit = 255;

}  // namespace

I_WavFile* MakeMd4sFile() { return new C_MD4SFile(); }
I_WavFile* MakeQm4sFile() { return new C_QM4SFile(); }

C_MD4SFile::C_MD4SFile(const char* magic) : C_MpmFile(magic, 0) {
  m_longLength = kMd4sLongLength;
  m_shortLength = kMd4sShortLength;
  m_eventOnFirstBlock = true;
  m_codecBits = 8;
  m_nveFormat = kNveSigned16;
  m_startValue = 0;  // the mid level of 16-bit signed samples
}

bool C_MD4SFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  if (!C_MpmFile::Open(path, prepare, outFlag)) return false;
  // The prepared samples and the reconstruction are 16-bit signed.
  if (prepare) {
    C_WavInfo* f = m_data->GetWavInfo();
    m_data->SetFormat(f->GetSampleRate(), f->GetDataSize(), f->GetChannels(), 16, 16, TRUE);
  }
  return true;
}

std::unique_ptr<C_MDPCMEncDec> C_MD4SFile::CreateCodec() {
  auto codec = std::make_unique<C_MD4SEncDec>(m_codecBits);
  codec->SetLimit(kCodecLimit);
  return codec;
}

C_WavData* C_MD4SFile::PrepareSamples(C_WavData* sound) {
  return sound ? sound->Convert(16, 16, TRUE, nullptr) : nullptr;
}

void C_MD4SFile::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  C_MpmFile::BuildHeader(header, frameBlock, rate, count, eventCount);
  // The bit fields tell readers that both sample parts hold 16-bit samples.
  LeWriter::U16To(header + mpm_header::kReconBits, 16);
  LeWriter::U16To(header + mpm_header::kPreparedBits, 16);
}

int C_MD4SFile::GetFrameStartValue(const WORD* reconstruction, int index, int) { return reconstruction[index + 1]; }

BYTE C_MD4SFile::GetKindCode(int kind) {
  switch (kind) {
    case MPM_KIND_SILENCE:
    case MPM_KIND_LONG:
      return 0x40;
    case MPM_KIND_SILENCE_EVENT:
    case MPM_KIND_LONG_EVENT:
      return 0xC0;
    case MPM_KIND_RAW:
      return 0x20;
    case MPM_KIND_RAW_EVENT:
      return 0xA0;
    case MPM_KIND_SHORT_EVENT:
      return 0x80;
    default:
      return 0x00;
  }
}

DWORD C_MD4SFile::GetMaxRawRun() { return kMd4sMaxRawRun; }

int C_MD4SFile::GetFrameLength(int kind) {
  const int n = C_MpmFile::GetFrameLength(kind);
  return n ? n + 1 : 0;
}

bool C_MD4SFile::WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                               C_MpmStream* file, C_MpmStream* scratch) {
  if (count == 0) return true;
  const size_t before = file->Size();
  file->U8(GetKindCode(kind));
  file->U8(CompandSample(static_cast<int16_t>(samples[index])));
  if (kind == MPM_KIND_RAW_EVENT) file->U16(eventWord);
  file->U8(static_cast<BYTE>(count - 1));
  for (DWORD i = 1; i < count; ++i) file->U8(CompandSample(static_cast<int16_t>(samples[index + i])));
  // The reconstruction takes the samples after the record's first one.
  PutWords(scratch, samples + index + 1, count - 1);
  m_bytePosition += static_cast<DWORD>(file->Size() - before);
  return true;
}

bool C_MD4SFile::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  file->U8(GetKindCode(kind));
  if (kind == MPM_KIND_SILENCE_EVENT) file->U16(eventWord);
  file->U16(static_cast<uint16_t>(run));
  return true;
}

bool C_MD4SFile::WriteCodedFrames(const WORD* samples, DWORD start, DWORD count, int, int* out, WORD eventWord,
                                  int paddingMode, bool withEvent, C_MpmStream* file, C_MpmStream*) {
  if (count == 0) return false;
  auto* codec = dynamic_cast<C_MD4SEncDec*>(m_codec.get());
  if (!codec) {
    m_codec = CreateCodec();
    codec = dynamic_cast<C_MD4SEncDec*>(m_codec.get());
    if (!codec) return false;
  }
  const WORD* run = samples + start;
  const DWORD size = codec->GetEncodedSize(m_longLength, m_shortLength, count, run[count - 1], paddingMode);
  std::vector<BYTE> stream(size);
  codec->SetExtraValue(eventWord, withEvent);
  const DWORD n =
      codec->Encode(m_longLength, m_shortLength, count, run, stream.data(), size, paddingMode, 0, nullptr);
  if (n == 0) return false;
  if (withEvent && stream[0] == kMd4sRawTail) {
    // A stretch too short for a block is only the raw tail, which has no room for the event word: it goes out
    // as the companded record that carries one, so that the event stays in the stream.
    file->U8(GetKindCode(MPM_KIND_RAW_EVENT));
    file->U8(stream[1]);
    file->U16(eventWord);
    file->Bytes(stream.data() + 2, n - 2);
    m_bytePosition += n + 2;
  } else {
    file->Bytes(stream.data(), n);
    m_bytePosition += n;
  }
  *out = run[count - 1];
  return true;
}
