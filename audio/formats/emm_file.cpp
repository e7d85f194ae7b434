// MD5 and SMM frame streams: enhanced MDPCM blocks, and stereo blocks and raw records of two MDPCM channels.
#include "audio/formats/emm_file.h"

#include <algorithm>
#include <cstdlib>

#include "audio/resource_type.h"
#include "audio/wav_data.h"

// Writes sound ranges as MDPCM frames, mono for one class and interleaved left and right for the
// other, on top of the frame writing of C_MdmFile. In the stereo class EncodeRange splits a range
// at its events, sending whole blocks to WriteStereoCoded and leftovers to WriteStereoRaw; both
// write records to file and the resulting samples to scratch. They share m_heldLeft and
// m_heldRight, the last output pair, which starts the next block and fills silence. Ranges must
// therefore be written in sound order, after WriteFrames has reset the pair.
I_WavFile* MakeEmm() { return new C_EmmFile(); }
I_WavFile* MakeSmm() { return new C_SmmFile(); }

namespace {

// The coders of these formats close their streams with 255 (the limit field), so index 0 is no end.
class C_EmmCodec : public C_EnhancedMDPCMCodec {
 public:
  C_EmmCodec(int guard, int bits) : C_EnhancedMDPCMCodec(guard, bits) { m_endByte = MDM_END_BYTE; }
};
class C_SmmCodec : public C_MDPCMEncDec {
 public:
  C_SmmCodec(int guard, int bits) : C_MDPCMEncDec(guard, bits) { m_endByte = MDM_END_BYTE; }
};

// Bit i is set when codes[i] is negative: 3, -2, 0, -1 and four zeros give 0x0A. Exactly eight
// codes are read.
BYTE Signs(const int8_t* codes) {
  BYTE s = 0;
  for (int i = 0; i < 8; ++i)
    if (codes[i] < 0) s = static_cast<BYTE>(s | (1 << i));
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

C_EmmFile::C_EmmFile() : C_MdmFile("KEMM") { m_codecBits = 8; }

std::unique_ptr<C_MDPCMEncDec> C_EmmFile::CreateCodec() { return std::make_unique<C_EmmCodec>(m_codecGuard, 8); }

DWORD C_EmmFile::CodecBlockBytes(BYTE header) const {
  return 1 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

// Packs each group of eight code bytes into five, a sign byte and four bytes of magnitudes. The
// block's own header byte is skipped, as kind and step index arrive as arguments.
bool C_EmmFile::WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups,
                                bool withEvent, WORD eventWord, C_MpmStream* file) {
  file->U8(static_cast<BYTE>(GetKindCode(kind) | (tableIndex << 3)));
  file->U8(static_cast<BYTE>(startValue >> 4));
  if (withEvent) file->U16(eventWord);
  // The block's first code is stood for by its first sample.
  for (int g = 0; g < groups; ++g) {
    const int8_t* c = reinterpret_cast<const int8_t*>(block + 1 + 8 * g);
    // The nibbles below hold magnitudes only, so the signs go first. The even code takes the low
    // nibble: 3 and -2 give 0x23.
    file->U8(Signs(c));
    for (int k = 0; k < 4; ++k)
      file->U8(static_cast<BYTE>((std::abs(c[2 * k]) & 15) | ((std::abs(c[2 * k + 1]) & 15) << 4)));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------

C_SmmFile::C_SmmFile() : C_MdmFile("KSMM") {
  m_channelsWritten = 2;
  // Stereo blocks keep 8 (2) groups of eight codes and start from the samples before them.
  m_longLength = 64;
  m_shortLength = 16;
  m_eventOnFirstBlock = false;
}

std::unique_ptr<C_MDPCMEncDec> C_SmmFile::CreateCodec() { return std::make_unique<C_SmmCodec>(m_codecGuard, 9); }

DWORD C_SmmFile::CodecBlockBytes(BYTE header) const {
  return 1 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

bool C_SmmFile::WriteScratchHeader(C_MpmStream* scratch, DWORD rate, DWORD count) {
  scratch->Bytes("KSPC", 4);
  scratch->U16(1);
  scratch->U16(MPM_SCRATCH_HEADER_SIZE);
  scratch->U16(2);
  scratch->U16(12);
  scratch->U16(SRC_FLAGS_PLAIN);
  scratch->U16(static_cast<uint16_t>(rate));
  // Halved as an integer before the scaling and truncated after it: a rate of 11025 gives 5512,
  // then 4685.
  scratch->U16(static_cast<uint16_t>(static_cast<DWORD>((rate / 2) * 0.85)));
  scratch->U32(count);
  return true;
}

bool C_SmmFile::MixDown(C_WavData* copy) {
  if (!copy) return false;
  if (copy->GetWavInfo()->GetChannels() > 2) copy->MixToMono();
  copy->ToStereo();
  return copy->GetWavInfo()->GetChannels() == 2;
}

// The value argument is ignored, since one value cannot hold a pair; the held pair is repeated
// instead, with length counting frames.
void C_SmmFile::PutSilence(C_MpmStream* scratch, int, DWORD length) {
  for (DWORD i = 0; i < length; ++i) {
    scratch->U16(static_cast<uint16_t>(m_heldLeft));
    scratch->U16(static_cast<uint16_t>(m_heldRight));
  }
}

bool C_SmmFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                            const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  // Without this reset a second save by the same object would start from the last pair of the
  // first.
  m_heldLeft = m_heldRight = MPM_START_VALUE;
  return C_MdmFile::WriteFrames(samples, count, events, commands, file, scratch);
}

std::vector<WORD> C_SmmFile::Frames(DWORD first, DWORD count) const {
  std::vector<WORD> v;
  v.reserve(2 * count);
  for (DWORD i = 0; i < count; ++i) {
    // Positions past the end repeat the last frame: with 100 frames in the sound, Frames(99, 2)
    // returns frame 99 twice.
    const DWORD f = std::min(first + i, m_curCount ? m_curCount - 1 : 0);
    v.push_back(m_curSamples[2 * f]);
    v.push_back(m_curSamples[2 * f + 1]);
  }
  return v;
}

// Codes each channel with its own fresh codec, then walks both block streams in step and merges
// them. The left header gives the length of each merged block, so both channels must be cut into
// the same blocks.
bool C_SmmFile::WriteStereoCoded(const std::vector<WORD>& frames, bool withEvent, WORD eventWord,
                                 C_MpmStream* file, C_MpmStream* scratch) {
  const DWORD n = static_cast<DWORD>(frames.size() / 2);
  std::vector<WORD> left(n), right(n);
  for (DWORD i = 0; i < n; ++i) {
    left[i] = frames[2 * i];
    right[i] = frames[2 * i + 1];
  }
  std::vector<BYTE> ls, rs;
  std::vector<WORD> ld, rd;
  m_codec = CreateCodec();
  if (!EncodeWithCodec(left.data(), n, m_heldLeft, 2, ls, ld)) return false;
  m_codec = CreateCodec();
  if (!EncodeWithCodec(right.data(), n, m_heldRight, 2, rs, rd)) return false;
  const DWORD blocks = m_codec->GetLongBlocks() + m_codec->GetShortBlocks();
  DWORD at = 0, sample = 0;
  for (DWORD b = 0; b < blocks; ++b) {
    if (at >= ls.size() || at >= rs.size()) return false;
    const BYTE lh = ls[at], rh = rs[at];
    const bool isLong = lh & 1;
    const DWORD length = static_cast<DWORD>(isLong ? m_longLength : m_shortLength);
    if (sample + length > ld.size() || sample + length > rd.size()) return false;
    const bool marked = withEvent && b + 1 == blocks;
    const int kind = isLong ? (marked ? MPM_KIND_LONG_EVENT : MPM_KIND_LONG)
                            : (marked ? MPM_KIND_SHORT_EVENT : MPM_KIND_SHORT);
    // A block starts from the decoded sample before it, not the source sample, so that a decoder
    // arrives at the same value; the first block takes the held pair.
    const int ls0 = sample ? ld[sample - 1] : m_heldLeft, rs0 = sample ? rd[sample - 1] : m_heldRight;
    file->U8(static_cast<BYTE>(GetKindCode(kind) | ((lh >> 1) << 3)));
    // Bit 3 of both start values rides above the right step index, so a start keeps nine bits:
    // 2047 is stored as 127 plus a set bit, which stands for 2040.
    file->U8(static_cast<BYTE>((((ls0 >> 3) & 1) << 7) | (((rs0 >> 3) & 1) << 6) | ((rh >> 1) & 0x3F)));
    file->U8(static_cast<BYTE>(ls0 >> 4));
    file->U8(static_cast<BYTE>(rs0 >> 4));
    if (marked) file->U16(eventWord);
    const int8_t* lc = reinterpret_cast<const int8_t*>(ls.data() + at + 1);
    const int8_t* rc = reinterpret_cast<const int8_t*>(rs.data() + at + 1);
    // A group takes ten bytes: two of signs, then eight with left in the high nibble and right in
    // the low one. A long block is thus 84 bytes, or 86 with an event.
    for (DWORD g = 0; g < length / 8; ++g) {
      file->U8(Signs(lc + 8 * g));
      file->U8(Signs(rc + 8 * g));
      for (int i = 0; i < 8; ++i)
        file->U8(static_cast<BYTE>(((std::abs(lc[8 * g + i]) & 15) << 4) | (std::abs(rc[8 * g + i]) & 15)));
    }
    for (DWORD i = 0; i < length; ++i) {
      scratch->U16(ld[sample + i]);
      scratch->U16(rd[sample + i]);
    }
    at += 1 + length;
    sample += length;
  }
  m_heldLeft = ld.back();
  m_heldRight = rd.back();
  return true;
}

bool C_SmmFile::WriteStereoRaw(std::vector<WORD> frames, bool atSoundStart, bool atSoundEnd, bool withEvent,
                               DWORD eventOffset, WORD eventWord, C_MpmStream* file, C_MpmStream* scratch) {
  if (frames.empty()) return true;
  if (withEvent) {
    // The segment's first frame is smoothed towards the held pair (replaced by it at the very start).
    frames[0] = static_cast<WORD>(atSoundStart ? m_heldLeft : (m_heldLeft + frames[0]) / 2);
    frames[1] = static_cast<WORD>(atSoundStart ? m_heldRight : (m_heldRight + frames[1]) / 2);
  }
  // The sound's end gets two extra frames, one halfway to the start value and one on it.
  if (atSoundEnd) {
    const WORD l = frames[frames.size() - 2], r = frames.back();
    frames.push_back(static_cast<WORD>((l + MPM_START_VALUE) / 2));
    frames.push_back(static_cast<WORD>((r + MPM_START_VALUE) / 2));
    frames.push_back(static_cast<WORD>(MPM_START_VALUE));
    frames.push_back(static_cast<WORD>(MPM_START_VALUE));
  }
  const DWORD total = static_cast<DWORD>(frames.size() / 2);
  // Writes one record and returns the frames it used, which is 2 when a single frame was doubled.
  // The insertion shifts all later frames, so pos must advance by the returned count.
  auto record = [&](DWORD first, DWORD count, bool event) {
    if (count == 1) {  // a record of one frame is written as two
      frames.insert(frames.begin() + 2 * (first + 1), {frames[2 * first], frames[2 * first + 1]});
      count = 2;
    }
    file->U8(GetKindCode(event ? MPM_KIND_RAW_EVENT : MPM_KIND_RAW));
    file->U8(static_cast<BYTE>(frames[2 * first] >> 4));
    file->U8(static_cast<BYTE>(frames[2 * first + 1] >> 4));
    if (event) file->U16(eventWord);
    file->U8(static_cast<BYTE>(count - 1));
    for (DWORD i = 1; i < count; ++i) {
      file->U8(static_cast<BYTE>(frames[2 * (first + i)] >> 4));
      file->U8(static_cast<BYTE>(frames[2 * (first + i) + 1] >> 4));
    }
    for (DWORD i = 0; i < count; ++i) {
      scratch->U16(frames[2 * (first + i)]);
      scratch->U16(frames[2 * (first + i) + 1]);
    }
    return count;
  };
  DWORD pos = 0, end = total;
  if (withEvent) {
    // The event record has to end on the event's frame. Offset 299 gives a head of 300 frames: a
    // plain record of 256, then the event record of 44.
    const DWORD head = std::min(eventOffset + 1, total);
    while (head - pos > 256) pos += record(pos, 256, false);
    const DWORD used = record(pos, head - pos, true);
    // A doubled event frame pushes the rest back by one; with the old end the segment's last frame
    // would be dropped.
    if (used > head - pos) ++end;
    pos += used;
  }
  while (pos < end) {
    const DWORD used = record(pos, std::min<DWORD>(256, end - pos), false);
    if (used > std::min<DWORD>(256, end - pos)) ++end;
    pos += used;
  }
  m_heldLeft = frames[frames.size() - 2];
  m_heldRight = frames.back();
  return true;
}

// The samples argument is not read, as Frames takes the data of the current save. previous goes
// back unchanged because the stereo state lives in the held pair.
bool C_SmmFile::WriteRawRange(const WORD*, DWORD start, DWORD length, int previous, int* out, bool withEvent,
                              DWORD eventOffset, WORD eventWord, C_MpmStream* file, C_MpmStream* scratch) {
  const bool ok = WriteStereoRaw(Frames(start, length), start == 0, start + length - 1 >= m_lastIndex, withEvent,
                                 eventOffset, eventWord, file, scratch);
  *out = previous;
  return ok;
}

bool C_SmmFile::EncodeRange(const WORD*, DWORD start, DWORD length, int previous, int* out,
                            const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                            C_MpmStream* scratch) {
  *out = previous;
  if (length == 0) return false;
  const DWORD end = start + length - 1;
  const bool lastRange = end >= m_lastIndex;
  const DWORD S = static_cast<DWORD>(m_shortLength);
  DWORD d = start;
  for (DWORD i = 0; i < eventCount && d <= end; ++i) {
    DWORD p = 0;
    WORD word = 0;
    bool inRange = false;
    if (!GetEvent(events, eventCount, i, start, end, &p, &word, &inRange)) return false;
    if (!inRange) continue;
    if (p < d) p = d;
    const DWORD n = p - d + 1;
    const DWORD h = WholeBlocks(n);
    if (h > 0) {
      // The event rides on the last whole block up to its frame, so it can come early: if 32 of 40
      // frames fill blocks, it lands eight frames ahead and those eight stay for the next step.
      if (!WriteStereoCoded(Frames(d, h), true, word, file, scratch)) return false;
      d += h;
    } else {
      // A raw record has at least two frames, so an event on frame d also takes frame d + 1.
      const DWORD len = std::max<DWORD>(n, 2);
      if (!WriteStereoRaw(Frames(d, len), d == 0, false, true, n - 1, word, file, scratch)) return false;
      d += len;
    }
  }
  if (d > end) {
    // The events used up the last range, so a short block of start values closes the sound.
    if (lastRange) return WriteStereoCoded(std::vector<WORD>(2 * S, MPM_START_VALUE), false, 0, file, scratch);
    return true;
  }
  const DWORD e = end - d + 1;
  const DWORD whole = WholeBlocks(e);
  const DWORD rem = e - whole;
  if (whole > 0) {
    if (!WriteStereoCoded(Frames(d, whole), false, 0, file, scratch)) return false;
    d += whole;
    if (rem > 0) {
      DWORD len = rem;
      // A single leftover borrows the first frame after the range, and m_carry counts it. In the
      // last range the two fade frames lengthen the record instead.
      if (rem == 1 && !lastRange) {
        len = 2;
        ++m_carry;
      }
      return WriteStereoRaw(Frames(d, len), false, lastRange, false, 0, 0, file, scratch);
    }
    return true;
  }
  if (!lastRange) {
    DWORD len = e;
    if (e == 1) {
      len = 2;
      ++m_carry;
    }
    return WriteStereoRaw(Frames(d, len), d == 0, false, false, 0, 0, file, scratch);
  }
  // The sound's tail is padded with start values: 5 frames get 11 more. The copy relies on
  // WholeBlocks returning 0 only for fewer than m_shortLength frames.
  std::vector<WORD> block(2 * S, MPM_START_VALUE);
  const std::vector<WORD> tail = Frames(d, e);
  std::copy(tail.begin(), tail.end(), block.begin());
  return WriteStereoCoded(block, false, 0, file, scratch);
}
