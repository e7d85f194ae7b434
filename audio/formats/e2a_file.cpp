// AD4 records: 16-bit first samples with the step index, two-byte frame headers, carried predictor state.
#include "audio/formats/e2a_file.h"

#include "audio/codecs/enhanced_adpcm_codec.h"
#include "audio/codecs/nve_mgr.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"

namespace {
// Supplies the 16-bit mono variant of the EAM writer, in which the predictor's last two samples
// and step index live in the file object and pass from segment to segment. The base class splits
// the sound and calls the overrides here, which write each record and its reconstruction and then
// advance that state through Carry. Before each encoding the state is loaded into the codec, and
// it is loaded again before the check decoding.
constexpr WORD kChipSilence = 0x8000;

void PackCodes(C_MpmStream* out, const BYTE* codes, int n) {
  for (int k = 0; k < n; k += 2) {
    const BYTE hi = codes[k] & 15;
    const BYTE lo = k + 1 < n ? (codes[k + 1] & 15) : 0;
    out->U8(static_cast<BYTE>((hi << 4) | lo));
  }
}
}  // namespace

I_WavFile* MakeE2aFile() { return new C_E2aFile(); }

C_E2aFile::C_E2aFile() : C_EamFile("KE2A", E2A_TYPE_ID, 16, 1, 2) {}

std::unique_ptr<C_ADPCMEncDec> C_E2aFile::CreateCodec() {
  return std::make_unique<C_EnhancedADPCM2Codec>(16, 1, 1, 1);
}

// Returns a new object the caller must release, or null. Sound that is already 16-bit unsigned
// mono is cloned; other sound is converted first and mixed down after.
C_WavData* C_E2aFile::PrepareSamples(C_WavData* sound) {
  if (!sound) return nullptr;
  C_WavInfo* f = sound->GetWavInfo();
  C_WavData* copy;
  if (f->GetBits() == 16 && f->GetContainerBits() == 16 && !f->IsSigned() && f->GetChannels() == 1) {
    copy = sound->Clone();
  } else {
    copy = sound->Convert(16, 16, FALSE, nullptr);
    if (copy) copy->MixToMono();
  }
  if (!copy) return nullptr;
  if (copy->GetWavInfo()->GetChannels() != 1) {
    copy->Release();
    return nullptr;
  }
  copy->RemoveDcOffset();
  return copy;
}

void C_E2aFile::ApplyLevelProcessing(WORD* samples, DWORD words) {
  // The level processing takes 16-bit signed samples: the unsigned offset is taken off and put back.
  for (DWORD i = 0; i < words; ++i) samples[i] ^= 0x8000;
  ApplyNve(reinterpret_cast<short*>(samples), static_cast<int>(words), kLevelFormat16BitSigned);
  for (DWORD i = 0; i < words; ++i) samples[i] ^= 0x8000;
}

bool C_E2aFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_EamEvent>& events,
                            const std::vector<S_EamSegment>& segments, C_MpmStream* file, C_MpmStream* scratch) {
  // Cleared before the base walks the segments, so that a second save with the same object does
  // not start from the state the first one left.
  m_lastValue = m_beforeLast = m_lastStep = 0;
  return C_EamFile::WriteFrames(samples, count, events, segments, file, scratch);
}

void C_E2aFile::BeforeEncode(C_ADPCMEncDec* codec) {
  if (auto* c = dynamic_cast<C_EnhancedADPCM2Codec*>(codec)) c->SetHistory(m_lastValue, m_beforeLast, m_lastStep);
}

// The same history is loaded again because EncodeSegment decodes next, and the decoder must start
// where the encoder started. The members are still unchanged here, since Carry runs later, when
// the records are written.
void C_E2aFile::AfterEncode(C_ADPCMEncDec* codec) { BeforeEncode(codec); }

// Keeps the last two samples as signed distances from 0x8000, so 0x8010 becomes 16. With n = 1 the
// former last value moves to m_beforeLast.
void C_E2aFile::Carry(const WORD* decoded, size_t n, BYTE lastStep) {
  for (size_t i = 0; i < n; ++i) {
    m_beforeLast = m_lastValue;
    m_lastValue = static_cast<int>(decoded[i]) - 0x8000;
  }
  m_lastStep = lastStep;
}

// Each block shrinks from 2 + 64 bytes to 2 + 32, so three blocks take 3 + 3 * 34 = 105 bytes.
bool C_E2aFile::WriteFullBlocks(const BYTE* record, int blocks, const WORD* decoded, const BYTE* steps) {
  const WORD first = decoded[0];
  m_file->U8(static_cast<BYTE>(((blocks - 1) << 2) | EAM_REC_FULL));
  // One word: the first sample's bits 15-6 over the block's starting step index.
  m_file->U16(static_cast<uint16_t>((first & 0xFFC0) | (steps[0] & 0x3F)));
  const BYTE* frame = record + 2;
  for (int b = 0; b < blocks; ++b, frame += 64 + 2) {
    m_file->U8(frame[0]);
    m_file->U8(frame[1]);
    PackCodes(m_file, frame + 2, 64);
  }
  const size_t n = 1 + 64 * static_cast<size_t>(blocks);
  PutReconstruction(decoded, n);
  Carry(decoded, n, steps[n - 1]);
  return true;
}

// The first byte holds the code count itself, not the count less one. Five codes take 3 + 2 + 3 =
// 8 bytes.
bool C_E2aFile::WritePartialBlock(const BYTE* record, int codes, const WORD* decoded, const BYTE* steps) {
  const WORD first = decoded[0];
  m_file->U8(static_cast<BYTE>((codes << 2) | EAM_REC_PARTIAL));
  // One word: the first sample's bits 15-6 over the block's starting step index.
  m_file->U16(static_cast<uint16_t>((first & 0xFFC0) | (steps[0] & 0x3F)));
  m_file->U8(record[2]);
  m_file->U8(record[3]);
  PackCodes(m_file, record + 4, codes);
  const size_t n = 1 + static_cast<size_t>(codes);
  PutReconstruction(decoded, n);
  Carry(decoded, n, steps[n - 1]);
  return true;
}

bool C_E2aFile::WriteEventMarker(const S_EamEvent& e, const WORD* frame) {
  if (!C_EamFile::WriteEventMarker(e, frame)) return false;
  // The marker stands for one sample, which therefore enters the history; the step index stays as
  // it was.
  Carry(frame, 1, static_cast<BYTE>(m_lastStep));
  return true;
}

bool C_E2aFile::WriteSilentEventMarker(const S_EamEvent& e) {
  if (!C_EamFile::WriteSilentEventMarker(e)) return false;
  const WORD silent = kChipSilence;
  Carry(&silent, 1, static_cast<BYTE>(m_lastStep));
  return true;
}

bool C_E2aFile::WriteSilenceRecords(DWORD count) {
  // The chip plays 0x8000 during a silence run and starts the next block from a cleared predictor.
  m_held[0] = kChipSilence;
  m_lastValue = m_beforeLast = m_lastStep = 0;
  // The base repeats m_held in the reconstruction, so the value has to be set before this call.
  return C_EamFile::WriteSilenceRecords(count);
}
