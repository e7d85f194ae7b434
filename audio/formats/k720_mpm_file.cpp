// K720 / Q720H word streams: code pairs or raw words, mode and repeat commands, table and PWM events, end words.
#include "audio/formats/k720_mpm_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "audio/codecs/kq_mdpcm_enc_dec.h"
#include "audio/formats/eam_file.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/msg/msg.h"

namespace {

// Writes a sound as a stream of 16-bit words: the 20M variant packs two codes into a word, the raw
// variants write one shortened sample per word. Save prepares the silence list, resets the stream
// state and leaves the run through the sound to C_MpmFile, which reaches the overrides here for
// sound, silence and the end. Sound and silence both hand their events to WriteEvent, which picks
// the table or the PWM form. m_mode and m_heldWord carry over between ranges, so these must be
// written in sound order.
constexpr const char* kWarningSource = "K720MpmFile";
constexpr int kWarningLine = 1;

// The unexpected-method warning is shown once per program run for each family.
std::atomic<bool> s_warned[3];

// Pair table T[36]: for n = 0..7, k = 0..n, entry n(n+1)/2 + k = (k << 4) | (n - k).
BYTE PairTable(int i) {
  // The loop finds the row n that holds i. For i = 4 the row n = 2 starts at entry 3, so k is 1
  // and the result 0x11.
  int n = 0;
  while ((n + 1) * (n + 2) / 2 <= i) ++n;
  const int k = i - n * (n + 1) / 2;
  return static_cast<BYTE>((k << 4) | (n - k));
}

}  // namespace

// Values 0 to 35 read the pair table upwards and 218 to 253 read it backwards from 253. Values 36
// to 217 have no code: the result is false and *code stays as it was. Value 4 gives 0x011, or
// 0x111 for Q720H; 249 gives 0x211 in both.
bool K720EventCode(int a, bool q720h, WORD* code) {
  WORD w;
  if (a >= 0 && a <= 35)
    w = static_cast<WORD>((q720h ? 0x100 : 0) | PairTable(a));
  else if (a >= 218 && a <= 253)
    w = static_cast<WORD>(0x200 | PairTable(253 - a));
  else if (a == 254)
    w = 0x300;
  else if (a == 255)
    w = q720h ? 0x000 : 0x100;
  else
    return false;
  if (code) *code = w;
  return true;
}

I_WavFile* MakeK720MpmFile() { return new C_K720MpmFile(); }
I_WavFile* MakeK720PcmFile() { return new C_K720PcmFile(); }
I_WavFile* MakeK720PcrFile() { return new C_K720PcrFile(); }
I_WavFile* MakeQ720HPcmFile() { return new C_Q720HPcmFile(); }
I_WavFile* MakeQ720HPcrFile() { return new C_Q720HPcrFile(); }

C_K720MpmFile::C_K720MpmFile() : C_K720MpmFile("K20M", K20M_TYPE_ID, V_20M) {}

C_K720MpmFile::C_K720MpmFile(const char* magic, DWORD typeId, E_Variant variant)
    : C_MpmFile(magic, 1, typeId, WAV_CODEC_MDPCM),
      m_variant(variant),
      m_kqCodec(std::make_unique<C_KQMdpcmCodecFreeFrameSize>()),
      m_heldWord(variant == V_20M ? 0 : K720_RAW_MID),
      m_skipNextTableEvent(variant == V_Q20P || variant == V_Q20R) {
  m_startValue = 2048;
  // The limits bound the counts WriteSilence stores: 20M reaches (2048 - 1) >> 1 = 1023, the K720
  // raw variants 1024 - 1 = 1023, and Q720H, which stores the run itself, 511.
  m_longestSilence = variant == V_20M ? 2048 : (IsQ720H() ? 511 : 1024);
  m_alignment = variant == V_20M ? 2 : 1;
}

C_K720MpmFile::~C_K720MpmFile() = default;

bool C_K720MpmFile::Save(LPCSTR path) {
  if (!path || !m_data) return false;
  // The prepared silence list is written; the sound gets its own list back afterwards.
  std::vector<std::pair<DWORD, DWORD>> silence;
  PrepareSpeechSilence(m_data, silence);
  C_SilenceSegmentList original, prepared;
  m_data->CopySegments(m_data->GetSilenceSegments(), &original);
  for (const auto& [first, last] : silence) prepared.Add(new C_SilenceSegment(first, last));
  m_data->SetSilenceSegments(&prepared);
  C_WriteWavParam* params = m_data->GetWriteParam();
  m_methodTwo = params && params->GetEventMethod() == 2;
  // 255 means that no mode word has been sent yet, so the first codes or silence of each save
  // write one.
  m_mode = 255;
  m_heldWord = IsRaw() ? K720_RAW_MID : 0;
  m_soundStarted = m_silenceStarted = false;
  const bool ok = C_MpmFile::Save(path);
  m_data->SetSilenceSegments(&original);
  return ok;
}

// Methods 1 and 2, and a sound without write parameters, use the base class records. Other methods
// take the event list as it is, with both indices cut to eight bits.
bool C_K720MpmFile::MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out) {
  C_WriteWavParam* params = sound->GetWriteParam();
  const DWORD method = params ? params->GetEventMethod() : 1;
  if (method == 1 || method == 2) return C_MpmFile::MakeEventRecords(sound, out);
  out.clear();
  for (C_ActionEvent* ev : sound->GetEventMgr()->GetEventList()->Elements())
    out.push_back({ev->GetPosition(), static_cast<uint8_t>(ev->GetMainIndex()),
                   static_cast<uint8_t>(ev->GetSubIndex())});
  return true;
}

void C_K720MpmFile::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  C_MpmFile::BuildHeader(header, frameBlock, rate, count, eventCount);
  if (IsRaw()) {
    // Set after the base class has filled the header, since these replace its values. The raw
    // words are samples shifted down by three, nine bits of a 12-bit sample.
    LeWriter::U16To(header + mpm_header::kCodingWidth, 9);
    LeWriter::U16To(header + mpm_header::kVariant, 5);
  }
}

bool C_K720MpmFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                                const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  if (m_variant == V_20R) file->U16(K720_END);
  if (m_variant == V_Q20R) file->U16(Q720H_END);
  return C_MpmFile::WriteFrames(samples, count, events, commands, file, scratch);
}

// index is the event's place in the full record list, so callers must pass their loop index even
// after skipping events. The out pointers may be null, which lets TakesEvent use this as a plain
// test.
bool C_K720MpmFile::PwmEntry(DWORD index, int* kind, DWORD* x, DWORD* y) const {
  if (!m_methodTwo) return false;
  const auto& info = m_pwm.GetRecordInfo();
  auto it = info.find(static_cast<int>(index));
  if (it == info.end() || it->second.kind > 1) return false;
  if (kind) *kind = it->second.kind;
  if (x) *x = it->second.bothSet;
  if (y) *y = it->second.onlyB;
  return true;
}

bool C_K720MpmFile::TakesEvent(const S_MpmEventRecord& e, DWORD index) const {
  if (m_variant == V_20R) return e.first < 16 || e.first >= 128;
  return PwmEntry(index, nullptr, nullptr, nullptr) || e.first < 16 || e.first > 127;
}

bool C_K720MpmFile::EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                                const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                                C_MpmStream* scratch) {
  if (length == 0) return false;
  const bool ok = IsRaw() ? EncodeRaw(samples, start, length, events, eventCount, file, scratch)
                          : Encode20M(samples, start, length, events, eventCount, file, scratch);
  // 20M segments fade back to the mid level, so the held value stays; raw formats hold their last word.
  *out = IsRaw() ? (m_heldWord << 3) : previous;
  return ok;
}

bool C_K720MpmFile::WriteRawRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out, bool,
                                  DWORD, WORD, C_MpmStream* file, C_MpmStream* scratch) {
  if (length == 0) {
    *out = previous;
    return true;
  }
  return EncodeRange(samples, start, length, previous, out, nullptr, 0, file, scratch);
}

// Codes the whole range first, as byte pairs of row and code, then writes it in pieces between the
// events. A word holds two codes of one row, so event positions are shifted until each piece has
// an even length.
bool C_K720MpmFile::Encode20M(const WORD* samples, DWORD start, DWORD length, const S_MpmEventRecord* events,
                              DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch) {
  C_KQMdpcmCodecFreeFrameSize* codec = m_kqCodec.get();
  const DWORD size = C_MdpcmCodecFreeFrameSize::GetEncodedSize(length) + 4096;
  std::vector<BYTE> pairs(size);
  const int held = m_startValue;
  const DWORD bytes = codec->Encode(length, samples + start, pairs.data(), size, held, 1, nullptr);
  if (bytes == 0 || (bytes & 1)) return false;
  const DWORD n = bytes / 2;
  std::vector<WORD> decoded(n + 1);
  if (codec->Decode(pairs.data(), bytes, decoded.data(), n, held, nullptr) < n) return false;
  PutWords(scratch, decoded.data(), n);
  // Writes pairs [from, to) of the decoded stream (indices relative to the segment start).
  auto writePairs = [&](DWORD from, DWORD to) -> bool {
    // An empty piece still writes one zero word, so two consecutive events have a code word
    // between them.
    if (from >= to) {
      file->U16(0x0000);
      return true;
    }
    for (DWORD j = from; j < to; j += 2) {
      if (j + 1 >= n) return false;
      const BYTE row = pairs[2 * j];
      if (pairs[2 * (j + 1)] != row) return false;
      if (row != m_mode) {
        file->U16(static_cast<WORD>(K720_MODE | ((row + 2) & 15)));
        m_mode = row;
      }
      const int c0 = static_cast<int8_t>(pairs[2 * j + 1]), c1 = static_cast<int8_t>(pairs[2 * (j + 1) + 1]);
      // Each code keeps five bits in two's complement, the first one in the low bits: 3 and -1
      // give 0x3E3.
      file->U16(static_cast<WORD>((c0 & 31) | ((c1 & 31) << 5)));
    }
    return true;
  };
  const DWORD lastPair = start + length - 2;  // the last position a pair may start at
  DWORD i = start;
  for (DWORD e = 0; events && e < eventCount; ++e) {
    const S_MpmEventRecord& ev = events[e];
    if (ev.position < start) continue;
    if (!TakesEvent(ev, e)) continue;
    const DWORD g = ev.position;
    if (g > lastPair) break;
    if (i - start >= n) break;
    // Rounds up to a whole word counted from i: with i = 100 an event at 105 moves to 106. The
    // parity stays right even when g lies before i and the subtraction wraps.
    DWORD k = g + ((g - i) & 1);
    if (k <= i && k < lastPair) k = i + 2;
    while (k < lastPair && k - start < n && k > start && pairs[2 * (k - start)] != pairs[2 * (k - start - 1)]) k += 2;
    // The loop above has moved the event past places where the row changes, so it does not
    // separate a pair from the mode word that follows; the cap keeps k inside the coded data.
    k = std::min(k, start + n);
    if (!writePairs(i - start, k - start)) return false;
    if (!WriteEvent(ev.first, ev.second, file, e)) return false;
    i = k;
  }
  return writePairs(i - start, n);
}

// An empty run repeats the held word, so an event still gets a sample word beside it. Scratch
// receives the value as stored: 2047 becomes 255, then 2040.
void C_K720MpmFile::WriteRawSamples(const WORD* samples, DWORD first, DWORD end, C_MpmStream* file,
                                    C_MpmStream* scratch) {
  if (first >= end) {
    file->U16(m_heldWord);
    scratch->U16(static_cast<WORD>(m_heldWord << 3));
    return;
  }
  for (DWORD s = first; s < end; ++s) {
    const WORD w = static_cast<WORD>(samples[s] >> 3);
    file->U16(w);
    scratch->U16(static_cast<WORD>(w << 3));
    m_heldWord = w;
  }
}

bool C_K720MpmFile::EncodeRaw(const WORD* samples, DWORD start, DWORD length, const S_MpmEventRecord* events,
                              DWORD eventCount, C_MpmStream* file, C_MpmStream* scratch) {
  const DWORD last = start + length - 1;
  DWORD i = start;
  bool wroteEvent = false;
  for (DWORD e = 0; events && e < eventCount; ++e) {
    const S_MpmEventRecord& ev = events[e];
    if (ev.position < start) continue;
    if (!TakesEvent(ev, e)) continue;
    DWORD g = ev.position;
    if (g > last) break;
    // An event on the segment's first sample goes before it; one on (or before) the last event's
    // sample follows one sample later, as an empty run would write the held word anyway.
    const bool atSegmentStart = g == start && i == start && !wroteEvent;
    // After an event at 50, a second one at 50 moves to 51, so that sample 50 is written between
    // them.
    if (!atSegmentStart && g <= i && g < last) g = i + 1;
    if (i - start >= length) break;
    if (!atSegmentStart) WriteRawSamples(samples, i, g, file, scratch);
    if (!WriteEvent(ev.first, ev.second, file, e)) return false;
    wroteEvent = true;
    i = g;
  }
  if (i <= last) WriteRawSamples(samples, i, last + 1, file, scratch);
  // Later silence holds the last word and needs no opening mid word, except in Q20R, which goes by
  // m_silenceStarted.
  m_soundStarted = true;
  return true;
}

// Splits a run at m_longestSilence and gives the event to the first part only: a 20M run of 5000
// becomes 2048, 2048 and 904. A run of 0 writes nothing and leaves pending set.
bool C_K720MpmFile::WriteSilenceRun(bool* pending, DWORD, DWORD run, const S_MpmEventRecord* events, DWORD index,
                                    C_MpmStream* file) {
  while (run > 0) {
    const DWORD n = std::min(run, m_longestSilence);
    const bool withEvent = *pending && events;
    if (!WriteSilence(withEvent ? 2 : 1, n, withEvent ? &events[index] : nullptr, file, index)) return false;
    *pending = false;
    run -= n;
  }
  return true;
}

bool C_K720MpmFile::WriteSilence(int kind, DWORD count, const S_MpmEventRecord* event, C_MpmStream* file,
                                 DWORD eventIndex) {
  DWORD c = count;
  if (!IsRaw()) {
    // Silence ahead of any mode word selects row 0 itself. The zero word after it holds two codes,
    // so two samples come off the count.
    if (m_mode == 255) {
      file->U16(static_cast<WORD>(K720_MODE | 2));
      m_mode = 0;
      file->U16(0x0000);
      c = c < 3 ? 0 : c - 2;
    }
    if (kind == 2 && event) {
      c = c < 3 ? 0 : c - 2;
      if (!WriteEvent(event->first, event->second, file, eventIndex)) return false;
      file->U16(0x0000);
    }
    if (c > 0) {
      // The repeat count adds to the zero word that follows: c = 10 gives 4 repeats and the word,
      // five words of two samples. One or two samples need just the word.
      if (c > 2) {
        file->U16(K720_REPEAT);
        file->U16(static_cast<WORD>((c - 1) >> 1));
      }
      file->U16(0x0000);
    }
    return true;
  }
  // Q720H sets its flag here, so the mid word comes once. For K720 only EncodeRaw sets it, so each
  // silence part ahead of the first sound opens with a mid word.
  bool& started = m_variant == V_Q20R ? m_silenceStarted : m_soundStarted;
  if (!started) {
    file->U16(K720_RAW_MID);
    c = c < 2 ? 0 : c - 1;
    if (IsQ720H()) started = true;
  }
  if (kind == 2 && event) {
    if (!WriteEvent(event->first, event->second, file, eventIndex)) return false;
    file->U16(m_heldWord);
  }
  if (IsQ720H()) {
    if (c > 0) {
      file->U16(Q720H_REPEAT);
      file->U16(static_cast<WORD>(c));
      if (IsFramed()) file->U16(Q720H_REPEAT);
      file->U16(m_heldWord);
    }
  } else if (c > 1) {
    file->U16(K720_REPEAT);
    // One less than the run, because the held word after the command counts as a sample too: 10
    // samples store 9. The Q720H branch stores the count unreduced.
    file->U16(static_cast<WORD>(c - 1));
    if (IsFramed()) file->U16(K720_REPEAT);
    file->U16(m_heldWord);
  } else {
    file->U16(m_heldWord);
  }
  return true;
}

// Q20R uses the table form whatever the method is. Elsewhere method 2 with a PWM entry takes the
// PWM form, and the remaining cases end in the table form, even after the warning.
bool C_K720MpmFile::WriteEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex) {
  if (m_variant == V_Q20R) return WriteTableEvent(a, b, file);
  C_WriteWavParam* params = m_data ? m_data->GetWriteParam() : nullptr;
  const DWORD method = params ? params->GetEventMethod() : 1;
  if (method == 2 && PwmEntry(eventIndex, nullptr, nullptr, nullptr)) return WritePwmEvent(a, b, file, eventIndex);
  if (method != 1 && method != 2) {
    const int family = m_variant == V_20R ? 1 : (IsQ720H() ? 2 : 0);
    if (!s_warned[family].exchange(true)) {
      char text[200];
      std::snprintf(text, sizeof text, K720_METHOD_WARNING, static_cast<int>(method), kWarningSource, kWarningLine);
      MessageBox(nullptr, text, "Warning!", MB_ICONEXCLAMATION);
    }
  }
  return WriteTableEvent(a, b, file);
}

bool C_K720MpmFile::WriteTableEvent(BYTE a, BYTE b, C_MpmStream* file) {
  WORD code;
  // Looked up before anything is written, so a refused value leaves the file untouched. It also
  // fails a first Q20P event that would otherwise be left out.
  if (!K720EventCode(a, IsQ720H(), &code)) return false;
  if (IsQ720H()) {
    if (m_variant == V_Q20P && m_skipNextTableEvent) {
      // Q20P leaves out the first table event of each file object; it counts as written.
      m_skipNextTableEvent = false;
      return true;
    }
    file->U16(Q720H_TABLE_EVENT);
    file->U16(static_cast<WORD>(b | 0x300));
    file->U16(code);
    if (IsFramed()) file->U16(Q720H_TABLE_EVENT);
    return true;
  }
  file->U16(K720_TABLE_EVENT);
  file->U16(b);
  file->U16(code);
  if (IsFramed()) file->U16(K720_TABLE_EVENT);
  return true;
}

bool C_K720MpmFile::WritePwmEvent(BYTE a, BYTE b, C_MpmStream* file, DWORD eventIndex) {
  int kind = 2;
  DWORD x = 0, y = 0;
  PwmEntry(eventIndex, &kind, &x, &y);
  // The lowest bits of x and y go to bits 9 and 8, and an odd x also calls for the third word.
  // With kind 0, x = 3, y = 2 and b = 0x12, f is 0x200 and the second word 0x2ED.
  const WORD f = static_cast<WORD>(((x & 1) << 9) | ((y & 1) << 8));
  const bool third = (x & 1) != 0;
  WORD w1, w2, w3;
  if (kind == 0) {
    w1 = K720_TABLE_EVENT;
    w2 = static_cast<WORD>(f | (~b & 0xFF));
    w3 = static_cast<WORD>((~a & 0xFF) | (m_variant == V_20M || m_variant == V_20P ? 0 : 0x100));
  } else if (kind == 1) {
    w1 = K720_PWM_EVENT_1;
    w2 = static_cast<WORD>(f | b);
    w3 = a;
  } else {
    w1 = 0x0000;
    w2 = f;
    w3 = 0;
  }
  file->U16(w1);
  file->U16(w2);
  if (third) file->U16(w3);
  if (m_variant == V_20R) file->U16(w1);
  return true;
}

// The raw variants repeat the held word ahead of the end word, so the output stays on its last
// level; 20M writes a zero code word instead. The two R variants first send a table event of fixed
// words, closed by the same command word that opens it.
bool C_K720MpmFile::WriteEnd(C_MpmStream* file) {
  switch (m_variant) {
    case V_20M:
      file->U16(0x0000);
      file->U16(K720_END);
      break;
    case V_20P:
      file->U16(m_heldWord);
      file->U16(m_heldWord);
      file->U16(K720_END);
      break;
    case V_20R:
      for (WORD w : {K720_TABLE_EVENT, WORD{0x0000}, K720_RAW_MID, K720_TABLE_EVENT}) file->U16(w);
      for (int k = 0; k < 3; ++k) file->U16(m_heldWord);
      file->U16(K720_END);
      break;
    case V_Q20P:
      file->U16(m_heldWord);
      file->U16(m_heldWord);
      file->U16(Q720H_END);
      break;
    case V_Q20R:
      for (WORD w : {Q720H_TABLE_EVENT, WORD{0x0300}, WORD{0x0000}, Q720H_TABLE_EVENT}) file->U16(w);
      for (int k = 0; k < 3; ++k) file->U16(m_heldWord);
      file->U16(Q720H_END);
      break;
  }
  return true;
}
