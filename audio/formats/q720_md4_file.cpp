// 20D and 20N word streams: Q720 MD4 groups of five samples, silence repeats of at most 1275 samples,
// Q720H table and PWM events, the end word.
#include "audio/formats/q720_md4_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "audio/codecs/q720_md4_enc_dec.h"
#include "audio/formats/eam_file.h"
#include "audio/formats/k720_mpm_file.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/msg/msg.h"

namespace {

// Turns prepared 12-bit samples into a stream of block heads, sample groups, silence repeats and
// event commands. WriteFrames walks the sound and silence commands in order and hands each range
// to EncodeRange or WriteSilenceRange. Both take events from the same array through m_eventIndex,
// so events keep their order whichever kind of range they fall in. They also share m_groupWritten,
// which tells whether the stream already has its opening words. The two formats differ in magic,
// type id and the codec that CreateCodec makes.
constexpr const char* kWarningSource = "Q720Md4File";
constexpr int kWarningLine = 1;
constexpr int kMethodLine = 2;
constexpr int kCodecBits = 8;
constexpr WORD kMid = 2048;

// Both flags belong to the process, not to a file object. exchange(true) returns the old value, so
// only one caller gets to show each box.
std::atomic<bool> s_warned{false};
std::atomic<bool> s_methodBoxShown{false};

// Bits 5 to 9 decide; the five bits below and the six above are ignored.
inline bool IsBlockHead(WORD w) { return ((w >> 5) & 31) == (kQ720BlockHead >> 5); }

// The 12-bit prepared samples in the coder's 16-bit domain.
inline WORD ToDomain(WORD s) {
  // Centres the sample on zero and scales it by 16: 2048 gives 0, 0 gives -32768 and 4095 gives
  // 32752, so the result fits int16_t.
  return static_cast<WORD>(static_cast<int16_t>((static_cast<int>(s & 0xFFF) - 2048) * 16));
}

}  // namespace

I_WavFile* MakeQ720Md4File() { return new C_Q720Md4File(); }
I_WavFile* MakeQ720QM4File() { return new C_Q720QM4File(); }

C_Q720Md4File::C_Q720Md4File() : C_Q720Md4File("K20D", Q720_MD4_TYPE_ID) {}

C_Q720Md4File::C_Q720Md4File(const char* magic, DWORD typeId)
    : C_MpmFile(magic, 0, typeId, WAV_CODEC_MDPCM) {
  // WriteFrames uses this as the previous sample until a sound range has been coded.
  m_startValue = kMid;
  m_alignment = Q720_GROUP_SAMPLES;
  // 1275 is 255 groups of five, so a run cut at this limit still ends on a group boundary.
  m_longestSilence = Q720_LONGEST_SILENCE;
  m_codecBits = kCodecBits;
}

C_Q720Md4File::~C_Q720Md4File() = default;

C_Q720QM4File::C_Q720QM4File() : C_Q720Md4File("K20N", Q720_QM4_TYPE_ID) {}

std::unique_ptr<C_MDPCMEncDec> C_Q720Md4File::CreateCodec() {
  return std::make_unique<C_Q720MD4EncDec>(m_codecBits);
}

std::unique_ptr<C_MDPCMEncDec> C_Q720QM4File::CreateCodec() {
  // EncodeRange casts the codec to C_Q720MD4EncDec, so whatever is made here must derive from that
  // class or the encoding fails.
  return std::make_unique<C_Q720QM4EncDec>(m_codecBits);
}

bool C_Q720Md4File::Save(LPCSTR path) {
  if (!path || !m_data || !m_data->GetData() || m_data->GetDataSize() == 0) return false;
  // The prepared silence list is written; the sound gets its own list back afterwards.
  std::vector<std::pair<DWORD, DWORD>> silence;
  PrepareSpeechSilence(m_data, silence);
  C_SilenceSegmentList original, prepared;
  m_data->CopySegments(m_data->GetSilenceSegments(), &original);
  for (const auto& [first, last] : silence) prepared.Add(new C_SilenceSegment(first, last));
  m_data->SetSilenceSegments(&prepared);
  const bool ok = C_MpmFile::Save(path);
  // Done before the result is returned, so a failed save restores the list too.
  m_data->SetSilenceSegments(&original);
  return ok;
}

bool C_Q720Md4File::MixDown(C_WavData* copy) {
  if (!C_MpmFile::MixDown(copy)) return false;
  const DWORD count = copy->GetWavInfo()->GetSampleCount();
  // Without this test a count that is already whole would gain five extra samples.
  if (count % Q720_GROUP_SAMPLES == 0) return true;
  // Whole groups only: the added samples are the mid level, what zero bytes of a signed sound become.
  const WORD* data = reinterpret_cast<const WORD*>(copy->GetData());
  std::vector<WORD> padded(data, data + count);
  // For 12 samples 12 % 5 is 2, so the size becomes 12 + 5 - 2 = 15 and three samples are added.
  padded.resize(count + Q720_GROUP_SAMPLES - count % Q720_GROUP_SAMPLES, kMid);
  return copy->SetData(padded.data(), static_cast<DWORD>(2 * padded.size())) != nullptr;
}

bool C_Q720Md4File::MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out) {
  C_WriteWavParam* params = sound->GetWriteParam();
  // A sound without write parameters counts as method 1.
  const DWORD method = params ? params->GetEventMethod() : 1;
  if (method == 1 || method == 2) return C_MpmFile::MakeEventRecords(sound, out);
  // Every such save fails, so that none quietly loses the events; the box shows once.
  out.clear();
  if (!s_methodBoxShown.exchange(true)) {
    char text[160];
    std::snprintf(text, sizeof text, MPM_METHOD_ERROR_TEXT, static_cast<int>(method), kWarningSource, kMethodLine);
    MessageBox(nullptr, text, "Error", MB_ICONERROR);
  }
  return false;
}

bool C_Q720Md4File::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                                const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  // A copy, because rounding the ranges to groups rewrites some samples.
  m_work.assign(samples, samples + count);
  // Both start afresh for each stream; a leftover true in m_groupWritten would drop the opening
  // words of a leading silence.
  m_eventIndex = 0;
  m_groupWritten = false;
  const DWORD eventCount = static_cast<DWORD>(events.size());
  int held = m_startValue;
  // The first sample not yet written. Rounding moves range ends, so each command continues from
  // here and not from its own start.
  DWORD c = 0;
  for (const S_MpmCommand& command : commands) {
    DWORD e = std::min<DWORD>(command.start + command.length, count);
    if (command.kind == MPM_CMD_SILENCE) {
      // A silence ends on a group boundary; the samples it gives up take the value before them.
      if (e % Q720_GROUP_SAMPLES) {
        // An end at 23 goes down to 20, and samples 20 to 22 take the value of sample 19.
        const DWORD down = e - e % Q720_GROUP_SAMPLES;
        const WORD before = down > 0 ? m_work[down - 1] : static_cast<WORD>(held);
        std::fill(m_work.begin() + down, m_work.begin() + e, before);
        e = down;
      }
      // A short silence can vanish: from 25 to 27 it rounds down to 25, and its samples are left
      // for the next command.
      if (e <= c) continue;
      if (!WriteSilenceRange(c, e - c, events.data(), eventCount, file)) return false;
    } else {
      // A sound ends on a group boundary too, holding its last sample.
      if (e % Q720_GROUP_SAMPLES && e > 0) {
        // An end at 23 goes up to 25, and samples 23 and 24 take the value of sample 22.
        const DWORD up = std::min<DWORD>(e + Q720_GROUP_SAMPLES - e % Q720_GROUP_SAMPLES, count);
        std::fill(m_work.begin() + e, m_work.begin() + up, m_work[e - 1]);
        e = up;
      }
      if (e <= c) continue;
      if (!EncodeRange(m_work.data(), c, e - c, held, &held, events.data(), eventCount, file, scratch))
        return false;
    }
    m_samplePosition = e;
    c = e;
  }
  // Events the groups could not take (the last group of the sound) are written before the end word, so that
  // the chip still sees them.
  for (; m_eventIndex < eventCount; ++m_eventIndex)
    if (!WriteEvent(events[m_eventIndex].first, events[m_eventIndex].second, file, m_eventIndex)) return false;
  return WriteEnd(file);
}

bool C_Q720Md4File::EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                                const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                                C_MpmStream*) {
  if (length == 0) return false;
  // Each sound range gets its own codec object; the last sample of the range before reaches it
  // through previous.
  m_codec = CreateCodec();
  auto* codec = dynamic_cast<C_Q720MD4EncDec*>(m_codec.get());
  if (!codec) return false;
  std::vector<WORD> domain(length);
  for (DWORD i = 0; i < length; ++i) domain[i] = ToDomain(samples[start + i]);
  const DWORD size = codec->GetEncodedSize(m_longBlock, m_shortBlock, length, domain.back(), 2);
  std::vector<WORD> words(size);
  const DWORD n = codec->EncodeQ720(m_longBlock, m_shortBlock, length, domain.data(), words.data(), size, 2,
                                    previous, nullptr);
  if (n == 0) return false;
  DWORD p = start;
  // Each item in the coder's output, a four-word head or a two-word group, moves p on by five
  // samples, so p can be compared with the event positions.
  for (DWORD i = 0; i < n; p += Q720_GROUP_SAMPLES) {
    if (IsBlockHead(words[i])) {
      if (n - i < 4) return false;
      for (int k = 0; k < 4; ++k) file->U16(words[i + k]);
      i += 4;
      m_groupWritten = true;
      continue;
    }
    if (n - i < 2) return false;
    // At most one event goes before a group and none before a block head. Further events that are
    // due wait for the next group, a later silence or the end of WriteFrames.
    if (m_eventIndex < eventCount && events[m_eventIndex].position <= p) {
      if (!WriteEvent(events[m_eventIndex].first, events[m_eventIndex].second, file, m_eventIndex)) return false;
      ++m_eventIndex;
    }
    file->U16(words[i]);
    file->U16(words[i + 1]);
    i += 2;
  }
  *out = samples[start + length - 1];
  return true;
}

// Splits a silence at its events. With a silence from 100 to 1500 and events at 100 and 112, the
// first event goes with a run of 15, since 12 is rounded up, and the second with a run of 1275
// from 115, followed by a plain run of 110.
bool C_Q720Md4File::WriteSilenceRange(DWORD first, DWORD count, const S_MpmEventRecord* events, DWORD eventCount,
                                      C_MpmStream* file) {
  if (!m_groupWritten) {
    for (WORD w : Q720_FIRST_SILENCE) file->U16(w);
    m_groupWritten = true;
  }
  const DWORD end = first + count;
  bool pending = false;
  DWORD pendingIndex = 0;
  if (m_eventIndex < eventCount && events[m_eventIndex].position <= first) {
    pending = true;
    pendingIndex = m_eventIndex++;
  }
  // A part from the written position w up to length samples, in runs of at most 1275; the pending event goes with the first.
  DWORD w = first;
  auto part = [&](DWORD length) -> bool {
    DWORD left = length;
    // The body runs once even for length 0, which writes a pending event that has no samples of
    // its own.
    do {
      const DWORD run = std::min(left, m_longestSilence);
      if (!WriteSilenceRun(&pending, w, run, events, pendingIndex, file)) return false;
      w += run;
      left -= run;
    } while (left > 0);
    return true;
  };
  // Each later event inside the silence ends a part, rounded up to whole groups, and is pending for the next.
  while (m_eventIndex < eventCount && events[m_eventIndex].position < end) {
    const DWORD position = events[m_eventIndex].position;  // a packed field: read before std::max binds to it
    // Rounding may already have carried w past this event; the maximum keeps the unsigned cut - w
    // from wrapping.
    const DWORD cut = std::max<DWORD>(position, w);
    DWORD length = cut - w;
    if (length % Q720_GROUP_SAMPLES) length += Q720_GROUP_SAMPLES - length % Q720_GROUP_SAMPLES;
    length = std::min(length, end - w);
    if ((length > 0 || pending) && !part(length)) return false;
    pending = true;
    pendingIndex = m_eventIndex++;
  }
  // A pending event is written even when no silence is left to cover.
  if (end > w || pending) return part(end - w);
  return true;
}

bool C_Q720Md4File::WriteSilenceRun(bool* pending, DWORD, DWORD run, const S_MpmEventRecord* events, DWORD index,
                                    C_MpmStream* file) {
  // Read before the flag is cleared, so only the first run carries the event.
  const bool withEvent = *pending && events;
  *pending = false;
  return WriteSilence(withEvent ? 2 : 1, run, withEvent ? &events[index] : nullptr, index, file);
}

bool C_Q720Md4File::WriteSilence(int kind, DWORD count, const S_MpmEventRecord* event, DWORD eventIndex,
                                 C_MpmStream* file) {
  if (kind == 2 && event) {
    if (!WriteEvent(event->first, event->second, file, eventIndex)) return false;
    file->U16(0x0000);
    file->U16(0x0000);
  }
  // One or two samples would give a repeat of zero words, as 4 * 2 / 10 is 0, so no repeat is
  // written.
  if (count > 2) {
    // The zero word stands for 2 x count / 5 words, two words per group of five samples.
    file->U16(Q720H_REPEAT);
    // 15 samples give 60 / 10 = 6 words, and the longest run of 1275 gives 510.
    file->U16(static_cast<WORD>((4 * count) / 10));
    file->U16(0x0000);
  }
  return true;
}

bool C_Q720Md4File::PwmEntry(DWORD index, int* kind, DWORD* x, DWORD* y) const {
  C_WriteWavParam* params = m_data ? m_data->GetWriteParam() : nullptr;
  if (!params || params->GetEventMethod() != 2) return false;
  const auto& info = m_pwm.GetRecordInfo();
  auto it = info.find(static_cast<int>(index));
  // A missing record or a kind above 1 counts as no entry, and WriteEvent then falls back to the
  // table event.
  if (it == info.end() || it->second.kind > 1) return false;
  if (kind) *kind = it->second.kind;
  if (x) *x = it->second.bothSet;
  if (y) *y = it->second.onlyB;
  return true;
}

bool C_Q720Md4File::WriteEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex) {
  C_WriteWavParam* params = m_data ? m_data->GetWriteParam() : nullptr;
  const DWORD method = params ? params->GetEventMethod() : 1;
  if (method == 2 && PwmEntry(eventIndex, nullptr, nullptr, nullptr)) return WritePwmEvent(a, b, file, eventIndex);
  if (method != 1 && method != 2 && !s_warned.exchange(true)) {
    char text[200];
    std::snprintf(text, sizeof text, K720_METHOD_WARNING, static_cast<int>(method), kWarningSource, kWarningLine);
    MessageBox(nullptr, text, "Warning!", MB_ICONEXCLAMATION);
  }
  return WriteTableEvent(a, b, file);
}

bool C_Q720Md4File::WriteTableEvent(BYTE a, BYTE b, C_MpmStream* file) {
  WORD code;
  // Looked up before any word is written, so an event without a code leaves no partial command in
  // the stream.
  if (!K720EventCode(a, true, &code)) return false;
  file->U16(Q720H_TABLE_EVENT);
  // The value b keeps the low eight bits and bits 8 and 9 are set: 0x12 becomes 0x312.
  file->U16(static_cast<WORD>(b | 0x300));
  file->U16(code);
  return true;
}

bool C_Q720Md4File::WritePwmEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex) {
  // Stays 2 when there is no entry; x and y are then 0 and two zero words go out.
  int kind = 2;
  DWORD x = 0, y = 0;
  PwmEntry(eventIndex, &kind, &x, &y);
  const WORD f = static_cast<WORD>(((x & 1) << 9) | ((y & 1) << 8));
  WORD w1, w2, w3;
  if (kind == 0) {
    w1 = Q720_PWM_EVENT_0;
    // The operator ~ works on int, so the mask is needed: 0x0F gives 0xF0 without the high bits
    // spilling over f.
    w2 = static_cast<WORD>(f | (~b & 0xFF));
    w3 = static_cast<WORD>(~a & 0xFF);
  } else if (kind == 1) {
    w1 = Q720_PWM_EVENT_1;
    w2 = static_cast<WORD>(f | b);
    w3 = a;
  } else {
    w1 = 0x0000;
    w2 = f;
    w3 = 0;
  }
  file->U16(w1);
  file->U16(w2);
  // The third word is present exactly when bit 9 of the second is set.
  if (x & 1) file->U16(w3);
  return true;
}

bool C_Q720Md4File::WriteEnd(C_MpmStream* file) {
  file->U16(Q720H_END);
  return true;
}
