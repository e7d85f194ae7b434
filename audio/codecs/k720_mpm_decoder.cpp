// K720 word stream: data words of two deltas, step words, silence repeats, events and the end word 520.
#include "audio/codecs/k720_mpm_decoder.h"

#include <array>

#include "audio/byte_order.h"

namespace {

// Turns a stream of little-endian 16-bit words into 12-bit samples for the base class output.
// Decode keeps a running value, a step and a word index: data words move the value twice, command
// words change the step, repeat the value or record an event, and the end word flushes the output.
// Measure walks the words without producing samples, and FindEnd looks for the end word alone.
constexpr WORD kEndWord = 520;
constexpr WORD kSilenceWord = 513;
constexpr WORD kEventWord = 514;

inline WORD WordAt(const BYTE* data, DWORD index) { return LeReader::U16At(data + 2 * index); }
// Matches low ten bits of 512 to 543, where the upper delta field is 16, so a data word cannot
// carry an upper delta of -16. Bits 10 to 15 are ignored.
inline bool IsCommandShaped(WORD w) { return (w & 0x3E0) == 0x200; }
inline int Delta5(int bits) { return (bits & 16) ? bits - 32 : bits; }

// Event code byte -> event number: the pair table of the K720 writers, entries 0..15
// (code (k << 4) | (n - k) for pair n(n+1)/2 + k).
constexpr std::array<BYTE, 256> MakeEventMap() {
  std::array<BYTE, 256> map{};
  constexpr BYTE kCodes[16] = {0, 1, 16, 2, 17, 32, 3, 18, 33, 48, 4, 19, 34, 49, 64, 5};
  for (int i = 0; i < 16; ++i) map[kCodes[i]] = static_cast<BYTE>(i);
  return map;
}
constexpr std::array<BYTE, 256> kEventMap = MakeEventMap();

}  // namespace

DWORD C_K720MPMDecoder::EventOfCode(BYTE code) { return kEventMap[code]; }

bool C_K720MPMDecoder::Measure(const BYTE* data, DWORD size, DWORD* outBytes, WORD* channels, WORD* bits,
                               WORD* containerBits, DWORD* formatFlag) {
  Reset();
  if (!data) return false;
  const DWORD words = size / 2;
  DWORD bytes = 0;
  for (DWORD i = 0; i < words; ++i) {
    const WORD w = WordAt(data, i);
    if (w == kEndWord) {
      m_measuredBytes = bytes;
      ReportFormat(bytes, 0, outBytes, channels, bits, containerBits, formatFlag);
      return true;
    }
    // Silence counts and event arguments are not skipped, so a count word of 100 adds 4 bytes
    // although its run is 200 samples.
    if (!IsCommandShaped(w)) bytes += 4;
  }
  return false;
}

bool C_K720MPMDecoder::Decode(const BYTE* data, DWORD size, FILE* output) {
  Reset();
  if (!data || !output) return false;
  BeginOutput(output);
  const DWORD words = size / 2;
  int value = 2048;
  int step = 0;
  DWORD i = 0;
  while (true) {
    if (i >= words) return false;
    const WORD w = WordAt(data, i);
    if (w == kEndWord) return Flush();
    if (w == kSilenceWord) {
      if (i + 1 >= words) return false;
      const DWORD count = (WordAt(data, i + 1) & 1023) * 2u;
      if (!PutRun(static_cast<WORD>(value), count)) return false;
      m_position += count;
      i += 2;
    } else if (IsCommandShaped(w)) {
      if (w == kEventWord) {
        if (i + 2 >= words) return false;
        const WORD w1 = WordAt(data, i + 1);
        const WORD w2 = WordAt(data, i + 2);
        AddEvent(m_position, EventOfCode(static_cast<BYTE>(w2 & 255)), w1 & 255);
        i += 3;
      } else {
        if (w & 0x10) {
          const int index = w & 15;
          // Words 528 and 529 select 16 and 32; 530 to 543 give the steps 2 to 15 directly.
          step = index == 0 ? 16 : (index == 1 ? 32 : index);
        }
        ++i;
      }
    } else {
      // The value wraps at 12 bits instead of being clamped, and the low field comes first: a
      // field of 31 is -1, so at step 2 the value 2048 becomes 2032.
      value = (value + Delta5(w & 31) * step * 8) & 4095;
      if (!Put(static_cast<WORD>(value))) return false;
      value = (value + Delta5((w >> 5) & 31) * step * 8) & 4095;
      if (!Put(static_cast<WORD>(value))) return false;
      m_position += 2;
      ++i;
    }
    ++m_blockCount;
  }
}

DWORD C_K720MPMDecoder::FindEnd(const BYTE* data, DWORD size, DWORD limit) {
  if (!data) return 0;
  const DWORD words = size / 2;
  for (DWORD i = 0; i < words && 2 * i <= limit; ++i)
    if (WordAt(data, i) == kEndWord) return 2 * i;
  return 0;
}

bool C_K720MPMDecoder::WriteEnd(FILE* file) {
  BYTE end[2];
  LeWriter::U16To(end, kEndWord);
  return WriteBytes(file, end, 2);
}
