// PAM records: the single ADPCM code stream cut into block and pitch-period region records with decisions.
#include "audio/formats/pam_file.h"

#include <algorithm>

#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/codecs/pcm_pitch_shift.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"

namespace {
// Encodes the whole sound as one ADPCM stream, then cuts it into records that carry their own
// first sample value. WriteFrames decodes the stream back, mutes the silence and finds the pitch
// periods; accepted periods become region records, the gaps between them block records. m_stream,
// m_trace and m_decoded are indexed by the same sample numbers and must be filled before a record
// is written, while m_nextEvent hands out at most one event per record.
constexpr WORD kMid = 2048;
// The largest value of the 6-bit step field; in a region record it announces that neither the
// value's high byte nor any codes follow.
constexpr int kSilentRegionStep = 63;

// A decision in its 2-bit field: a period at which the shifted output was already ahead (a negative count,
// stored by the generator as 255, 254 ...) is written as 0, the value that marks that case.
BYTE DecisionBits(BYTE d) { return d > 3 ? 0 : d; }
}  // namespace

I_WavFile* MakePamFile() { return new C_PamFile(); }

C_PamFile::C_PamFile() : C_EamFile("KPAM", PAM_TYPE_ID, 12, 1, 1) { m_endBytes = 1; }

std::unique_ptr<C_ADPCMEncDec> C_PamFile::CreateCodec() { return std::make_unique<C_ADPCMEncDec>(12, 63); }

// Tests only the next event and only its upper bound, so the list must ascend by position. On
// false eventBytes stays unset, and the writers read it only behind the flag.
bool C_PamFile::TakeEvent(DWORD last, BYTE* eventBytes) {
  if (!m_curEvents || m_nextEvent >= m_curEvents->size()) return false;
  const S_EamEvent& e = (*m_curEvents)[m_nextEvent];
  if (e.position > last) return false;
  eventBytes[0] = e.second;
  eventBytes[1] = e.first;
  ++m_nextEvent;
  return true;
}

// The first sample needs no code because its record stores the value. For 10 to 13, codes 11 and
// 12 share a byte and 13 is padded with 0; a one-sample record writes nothing.
void C_PamFile::PutCodes(DWORD first, DWORD last) {
  // The codes of the second to the last sample, two per byte, the first in the high nibble.
  auto code = [&](DWORD i) { return (i & 1) ? (m_stream[i / 2] & 15) : (m_stream[i / 2] >> 4); };
  for (DWORD i = first + 1; i <= last; i += 2) {
    const BYTE hi = static_cast<BYTE>(code(i));
    const BYTE lo = i + 1 <= last ? static_cast<BYTE>(code(i + 1)) : 0;
    m_file->U8(static_cast<BYTE>((hi << 4) | lo));
  }
}

// Bit 2 marks a block, bit 0 an event. The 12-bit value is split: 0xABC without an event gives
// 0xC4, 0xAB. The length byte holds the count less one, hence the limit of 256.
bool C_PamFile::WriteBlock(DWORD first, DWORD last, bool eventFlag, const BYTE* eventBytes) {
  if (last < first || last - first + 1 > PAM_MAX_RECORD) return false;
  const WORD v = m_decoded[first];
  m_file->U8(static_cast<BYTE>((eventFlag ? 1 : 0) | 4 | ((v & 0x0F) << 4)));
  m_file->U8(static_cast<BYTE>(v >> 4));
  m_file->U8(m_trace[first]);
  if (eventFlag) {
    m_file->U8(eventBytes[0]);
    m_file->U8(eventBytes[1]);
  }
  m_file->U8(static_cast<BYTE>(last - first));
  PutCodes(first, last);
  return true;
}

// Bit 1 marks a region. Ten decisions fill 20 bits, and the value's low nibble completes the third
// decision byte. Silence is recognised by the mid level that WriteFrames muted it to.
bool C_PamFile::WriteRegion(DWORD first, DWORD last, const BYTE* d, bool eventFlag, const BYTE* eventBytes) {
  if (last < first || last - first + 1 > PAM_MAX_RECORD) return false;
  bool silent = true;
  for (DWORD i = first; i <= last && silent; ++i) silent = m_decoded[i] == kMid;
  const WORD v = m_decoded[first];
  const int step = silent ? kSilentRegionStep : m_trace[first];
  m_file->U8(static_cast<BYTE>((eventFlag ? 1 : 0) | 2 | ((step & 63) << 2)));
  m_file->U8(static_cast<BYTE>(DecisionBits(d[0]) | (DecisionBits(d[1]) << 2) | (DecisionBits(d[2]) << 4) |
                               (DecisionBits(d[3]) << 6)));
  m_file->U8(static_cast<BYTE>(DecisionBits(d[4]) | (DecisionBits(d[5]) << 2) | (DecisionBits(d[6]) << 4) |
                               (DecisionBits(d[7]) << 6)));
  m_file->U8(static_cast<BYTE>(DecisionBits(d[8]) | (DecisionBits(d[9]) << 2) | ((v & 0x0F) << 4)));
  if (!silent) m_file->U8(static_cast<BYTE>(v >> 4));
  if (eventFlag) {
    m_file->U8(eventBytes[0]);
    m_file->U8(eventBytes[1]);
  }
  m_file->U8(static_cast<BYTE>(last - first));
  if (!silent) PutCodes(first, last);
  return true;
}

bool C_PamFile::WriteBlocks(DWORD first, DWORD last) {
  // 600 samples from 0 give records 0-255, 256-511 and 512-599.
  for (DWORD b = first; b <= last; b += PAM_MAX_RECORD) {
    const DWORD e = std::min(last, b + PAM_MAX_RECORD - 1);
    BYTE ev[2];
    const bool has = TakeEvent(e, ev);
    if (!WriteBlock(b, e, has, ev)) return false;
    if (e == last) break;
  }
  return true;
}

bool C_PamFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_EamEvent>&,
                            const std::vector<S_EamSegment>&, C_MpmStream*, C_MpmStream*) {
  m_nextEvent = 0;
  m_codec = CreateCodec();
  if (!m_codec || count == 0) return false;
  const DWORD encSize = m_codec->GetEncodedSize(count, kAdpcmFlagPadOnly);
  m_stream.assign(encSize, 0);
  const DWORD bytes = m_codec->Encode(count, samples, m_stream.data(), encSize, kAdpcmFlagPadOnly, nullptr);
  if (bytes == 0) return false;
  const BYTE* trace = m_codec->GetStepIndexTrace();
  if (!trace || m_codec->GetTraceSize() < count) return false;
  m_trace.assign(trace, trace + count);
  const DWORD decSize = m_codec->GetDecodedSize(count, kAdpcmFlagPadOnly);
  std::vector<WORD> decoded(decSize / 2);
  if (m_codec->Decode(m_stream.data(), bytes, decoded.data(), decSize, nullptr) / 2 < count) return false;
  m_decoded.assign(decoded.begin(), decoded.begin() + count);

  // The decoded samples inside silence become the mid level, in the records and the reconstruction alike.
  C_WavData temp;
  temp.SetFormat(m_data->GetWavInfo()->GetSampleRate(), 0, 1, 12, 16, FALSE);
  temp.AttachData(reinterpret_cast<BYTE*>(m_decoded.data()), count * 2);
  C_SilenceSegmentList silence;
  for (const auto& [first, last] : m_curSilence) silence.Add(new C_SilenceSegment(first, last));
  temp.SetSilenceSegments(&silence);
  temp.MuteSilenceSegments();

  C_PCMPitchShift shift;
  shift.FindPeriods(temp.GetBuffer(), count, nullptr);
  for (int k = 0; k < kPitchShiftSlots; ++k) {
    C_PitchShiftPCMGenerator generator(&temp, PitchShiftSlotRatio(k));
    shift.MarkPeriods(&generator, count, k);
  }
  // The memory belongs to m_decoded, so temp has to let go before it is destroyed.
  temp.DetachData();

  DWORD p = 0;
  for (C_PitchShiftPeriod* period : shift.GetPeriods()->Elements()) {
    // A period starting before p overlaps written samples and is skipped; its remaining samples
    // fall into the next gap. With p = 0, a period 100-179 gives blocks for 0-99, one region, then
    // p = 180.
    const DWORD s = period->GetStart(), e = std::min(period->GetEnd(), count - 1);
    if (s > e || s < p) continue;
    if (s > p && !WriteBlocks(p, s - 1)) return false;
    BYTE d[kPitchShiftSlots];
    for (int k = 0; k < kPitchShiftSlots; ++k) d[k] = period->GetDecision(k);
    BYTE ev[2];
    const bool has = TakeEvent(e, ev);
    if (!WriteRegion(s, e, d, has, ev)) return false;
    p = e + 1;
  }
  if (p < count && !WriteBlocks(p, count - 1)) return false;
  PutReconstruction(m_decoded.data(), m_decoded.size());
  return WriteEnd();
}
