// SAM blocks: both channels coded apart and interleaved a code pair per byte behind a 5-byte block head.
#include "audio/formats/sam_file.h"

#include <algorithm>

#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"

namespace {

// One channel coded and decoded again: the decoded values and step indices of its first n codes.
bool CodeChannel(C_ADPCMEncDec* codec, const std::vector<WORD>& samples, DWORD flags, std::vector<int>& codes,
                 std::vector<WORD>& decoded, std::vector<BYTE>& steps) {
  const DWORD n = static_cast<DWORD>(samples.size());
  // EncodeSegment looks up the step index at each block start, so the trace must cover all n
  // samples.
  const DWORD encSize = codec->GetEncodedSize(n, flags);
  std::vector<BYTE> stream(encSize);
  const DWORD bytes = codec->Encode(n, samples.data(), stream.data(), encSize, flags, nullptr);
  if (bytes == 0) return false;
  const BYTE* trace = codec->GetStepIndexTrace();
  if (!trace || codec->GetTraceSize() < n) return false;
  steps.assign(trace, trace + n);
  const DWORD decSize = codec->GetDecodedSize(n, flags);
  std::vector<WORD> all(decSize / 2);
  // Decode counts in bytes, hence the halving; samples beyond n are dropped below and a shortfall
  // fails.
  const DWORD got = codec->Decode(stream.data(), bytes, all.data(), decSize, nullptr) / 2;
  if (got < n) return false;
  decoded.assign(all.begin(), all.begin() + n);
  codes.resize(n);
  // The upper half of a byte holds the earlier code: codes 0 and 1 come from byte 0, code 2 from
  // the top of byte 1.
  for (DWORD i = 0; i < n; ++i) codes[i] = (i & 1) ? (stream[i / 2] & 15) : (stream[i / 2] >> 4);
  return true;
}
}  // namespace

I_WavFile* MakeSamFile() { return new C_SamFile(); }

C_SamFile::C_SamFile() : C_EamFile("KSAM", SAM_TYPE_ID, 12, 2, 1) {}

std::unique_ptr<C_ADPCMEncDec> C_SamFile::CreateCodec() { return std::make_unique<C_ADPCMEncDec>(12, 64); }

C_WavData* C_SamFile::PrepareSamples(C_WavData* sound) {
  if (!sound) return nullptr;
  C_WavInfo* f = sound->GetWavInfo();
  // A sound already in the coder's format is returned itself with one more reference, so the
  // caller owes one Release either way.
  if (f->GetBits() == 12 && f->GetContainerBits() == 16 && !f->IsSigned() && f->GetChannels() == 2) {
    sound->AddRef();
    return sound;
  }
  C_WavData* copy = sound->Convert(12, 16, FALSE, nullptr);
  if (!copy) return nullptr;
  if (copy->ToStereo() != 2 || copy->GetWavInfo()->GetChannels() != 2) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

bool C_SamFile::EncodeSegment(DWORD first, DWORD count, const S_EamEvent* event, DWORD flags) {
  // An event takes the segment's last frame for its marker, so count must then be at least 1; a
  // count of 1 leaves no frames to code.
  const DWORD frames = event ? count - 1 : count;
  if (frames > 0) {
    std::vector<WORD> channel[2];
    for (int c = 0; c < 2; ++c) {
      channel[c].resize(frames);
      for (DWORD i = 0; i < frames; ++i) channel[c][i] = m_curSamples[2 * static_cast<size_t>(first + i) + c];
    }
    std::vector<int> codes[2];
    std::vector<WORD> decoded[2];
    std::vector<BYTE> steps[2];
    for (int c = 0; c < 2; ++c) {
      // A new codec for each channel keeps the left channel's state out of the right. Both are
      // coded before the segment's first byte is written.
      m_codec = CreateCodec();
      if (!m_codec || !CodeChannel(m_codec.get(), channel[c], flags, codes[c], decoded[c], steps[c])) return false;
    }
    for (DWORD b = 0; b < frames; b += SAM_BLOCK_FRAMES) {
      const DWORD f = std::min(SAM_BLOCK_FRAMES, frames - b);
      // The head stores the decoded first pair, not the input pair, so the codes after it continue
      // from the value the decoder had reached.
      const WORD l = decoded[0][b], r = decoded[1][b];
      if (f == SAM_BLOCK_FRAMES) {
        m_file->U8(static_cast<BYTE>((steps[0][b] << 2) | EAM_REC_FULL));
        m_file->U8(static_cast<BYTE>(steps[1][b] << 2));
      } else {
        m_file->U8(static_cast<BYTE>((steps[0][b] << 2) | EAM_REC_PARTIAL));
        // The frame count less one takes ten bits: for 476 frames, 475 is 0x1DB, so 1 goes into
        // the low bits here and 0xDB into the next byte.
        m_file->U8(static_cast<BYTE>((steps[1][b] << 2) | (((f - 1) >> 8) & 3)));
        m_file->U8(static_cast<BYTE>((f - 1) & 0xFF));
      }
      // Two 12-bit values fill three bytes: left 0xABC and right 0x123 become 0xC3, 0xAB, 0x12.
      m_file->U8(static_cast<BYTE>(((l & 0x0F) << 4) | (r & 0x0F)));
      m_file->U8(static_cast<BYTE>(l >> 4));
      m_file->U8(static_cast<BYTE>(r >> 4));
      for (DWORD i = 1; i < f; ++i)
        m_file->U8(static_cast<BYTE>(((codes[0][b + i] & 15) << 4) | (codes[1][b + i] & 15)));
      for (DWORD i = 0; i < f; ++i) {
        m_scratch->U16(decoded[0][b + i]);
        m_scratch->U16(decoded[1][b + i]);
      }
    }
    m_held[0] = decoded[0][frames - 1];
    m_held[1] = decoded[1][frames - 1];
  }
  if (event) {
    const DWORD at = first + count - 1;
    if (!WriteEventMarker(*event, m_curSamples + 2 * static_cast<size_t>(at))) return false;
  }
  return true;
}

// The event's frame is stored as raw 12-bit values, so the scratch stream gets the input pair
// itself. The second number keeps its low six bits, above the record kind.
bool C_SamFile::WriteEventMarker(const S_EamEvent& e, const WORD* frame) {
  const WORD l = frame[0], r = frame[1];
  m_file->U8(static_cast<BYTE>(((e.second & 0x3F) << 2) | EAM_REC_EVENT));
  m_file->U8(e.first);
  m_file->U8(static_cast<BYTE>(((l & 0x0F) << 4) | (r & 0x0F)));
  m_file->U8(static_cast<BYTE>(l >> 4));
  m_file->U8(static_cast<BYTE>(r >> 4));
  m_scratch->U16(l);
  m_scratch->U16(r);
  return true;
}
