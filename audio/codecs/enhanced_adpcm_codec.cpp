// Enhanced ADPCM (EAM) and Enhanced ADPCM2 (E2A): frame layout, per-frame limit and table trials, 2nd-order predictor.
#include "audio/codecs/enhanced_adpcm_codec.h"

#include <algorithm>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Without this macro the vector code is left out, LanesApply returns false and FastTrial does the
// search.
#define E2A_LANES 1
#endif

#include "audio/progress_callback_agent.h"

// The row is the two-bit selector of the frame header, the column the magnitude of the code. The
// E2A decoder holds the same rows in kAdjustTables, so a change here must be made there too.
const int16_t kEnhancedIndexAdjust[4][8] = {{-1, -1, -1, -1, 2, 4, 6, 8},
                                            {-2, -2, -2, -2, 5, 7, 9, 11},
                                            {-1, -1, -1, -1, 4, 6, 8, 10},
                                            {-2, -2, -2, -2, 2, 4, 8, 10}};

namespace {
// Starting value of the E2A searches. An error below 2^16 has a square below 2^32, so a frame
// would need about 2^24 samples to reach this bound. It also leaves room for best + 1 in the
// signed 64-bit comparisons of the lanes.
constexpr uint64_t kE2aScoreBound = (uint64_t{1} << 56) - 1;

#ifdef E2A_LANES
// The attribute allows AVX2 in these helpers while the rest of the file keeps the build's own
// target. They may therefore run only on a processor that E2aLanesSupported has accepted.
#define E2A_AVX2 __attribute__((target("avx2"), always_inline)) inline
// All ones if the bit is set, else zero, so a later AND keeps or drops a term without a branch.
E2A_AVX2 __m256i BitMask(int value, int bit) { return _mm256_set1_epi32(-((value >> bit) & 1)); }
// This is an aligned load: the array must lie on a 32-byte boundary, as the alignas(32) arrays
// below do.
E2A_AVX2 __m256i Load8(const int* v) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(v)); }
// All ones in the lanes where code has the bit.
E2A_AVX2 __m256i BitSet(__m256i code, __m256i bit) { return _mm256_cmpeq_epi32(_mm256_and_si256(code, bit), bit); }
// (y & m16) + (y >> 1 & m8) + (y >> 2 & m4) + (y >> 3 & m2) + (y >> 4 & m1).
E2A_AVX2 __m256i ShiftAdd(__m256i y, __m256i m16, __m256i m8, __m256i m4, __m256i m2, __m256i m1) {
  // Each shift is arithmetic and rounds on its own before the sum, exactly as in Term. Adding
  // first and shifting once would give other predictions than the decoder's.
  return _mm256_add_epi32(_mm256_add_epi32(_mm256_and_si256(y, m16), _mm256_and_si256(_mm256_srai_epi32(y, 1), m8)),
                          _mm256_add_epi32(_mm256_and_si256(_mm256_srai_epi32(y, 2), m4),
                                           _mm256_add_epi32(_mm256_and_si256(_mm256_srai_epi32(y, 3), m2),
                                                            _mm256_and_si256(_mm256_srai_epi32(y, 4), m1))));
}
E2A_AVX2 __m256i Clamp(__m256i v, __m256i low, __m256i high) {
  return _mm256_min_epi32(_mm256_max_epi32(v, low), high);
}

// The eight second coefficients of one first coefficient and table as lanes of one trial: the same sums as
// FastTrial's, lane i2 = 0..7. The loop ends early once every lane's sum has reached its stopAt (the lane can
// no longer win), so a sum below its stopAt is always complete.
__attribute__((target("avx2"))) void E2aLaneSums(const C_EnhancedADPCM2Codec::S_LaneSetup& p,
                                                 const int16_t* indexAdjust, int i1, const int64_t* stopAt,
                                                 int64_t* sums) {
  const __m256i zero = _mm256_setzero_si256();
  // The first coefficient is common to the eight lanes and runs from 8 to 22 sixteenths, so one
  // set of masks serves them all and no negation is needed.
  const int a1 = 8 + 2 * (i1 & 7);  // positive
  const __m256i t1m16 = BitMask(a1, 4), t1m8 = BitMask(a1, 3), t1m4 = BitMask(a1, 2), t1m2 = BitMask(a1, 1),
                t1m1 = BitMask(a1, 0);
  alignas(32) int m16[8], m8[8], m4[8], m2[8], m1[8], neg[8], adjust[8];
  for (int lane = 0; lane < 8; ++lane) {
    // Lane 0 stands for -8 sixteenths and lane 7 for 6. The bits are taken from the magnitude and
    // the sign is kept apart, because Term rounds the positive sum first and negates it
    // afterwards.
    const int a2s = -8 + 2 * lane;
    const int a2 = a2s < 0 ? -a2s : a2s;
    m16[lane] = -((a2 >> 4) & 1);
    m8[lane] = -((a2 >> 3) & 1);
    m4[lane] = -((a2 >> 2) & 1);
    m2[lane] = -((a2 >> 1) & 1);
    m1[lane] = -(a2 & 1);
    neg[lane] = a2s < 0 ? -1 : 0;
    adjust[lane] = indexAdjust[lane];
  }
  const __m256i t2m16 = Load8(m16), t2m8 = Load8(m8), t2m4 = Load8(m4), t2m2 = Load8(m2), t2m1 = Load8(m1),
                t2neg = Load8(neg), adjustTable = Load8(adjust);
  const __m256i mid = _mm256_set1_epi32(p.mid), lowest = _mm256_set1_epi32(p.lowest),
                highest = _mm256_set1_epi32(p.highest), limit = _mm256_set1_epi32(p.limit),
                stepTop = _mm256_set1_epi32(63), predLow = _mm256_set1_epi32(-32768),
                predHigh = _mm256_set1_epi32(32767), stepShift = _mm256_set1_epi32(p.stepShift);
  const __m256i c1 = _mm256_set1_epi32(1), c2 = _mm256_set1_epi32(2), c3 = _mm256_set1_epi32(3),
                c4 = _mm256_set1_epi32(4), c7 = _mm256_set1_epi32(7), c8 = _mm256_set1_epi32(8),
                c15 = _mm256_set1_epi32(15);
  // The lanes start from the same history, step index and marker run and drift apart as their
  // second coefficients lead to different codes.
  __m256i y1 = _mm256_set1_epi32(p.y1), y2 = _mm256_set1_epi32(p.y2);
  __m256i stepIndex = _mm256_set1_epi32(p.stepIndex), markerRun = _mm256_set1_epi32(p.markerRun);
  __m256i sumEven = zero, sumOdd = zero;  // 64-bit sums of lanes 0, 2, 4, 6 and 1, 3, 5, 7
  // The sums are kept as even and odd lanes because the 32-bit multiplication below reads only the
  // even positions and yields 64-bit products. The stop values must be in the same arrangement.
  const __m256i stopEven = _mm256_setr_epi64x(stopAt[0], stopAt[2], stopAt[4], stopAt[6]);
  const __m256i stopOdd = _mm256_setr_epi64x(stopAt[1], stopAt[3], stopAt[5], stopAt[7]);
  int firstCode = p.firstCode;
  for (int k = 0; k < p.count; ++k) {
    // The prediction: shift-and-add terms, the second one negated where its coefficient is.
    const __m256i t1 = ShiftAdd(y1, t1m16, t1m8, t1m4, t1m2, t1m1);
    __m256i t2 = ShiftAdd(y2, t2m16, t2m8, t2m4, t2m2, t2m1);
    // Where the mask is -1, the XOR and the subtraction negate the value; where it is 0, they
    // leave it unchanged.
    t2 = _mm256_sub_epi32(_mm256_xor_si256(t2, t2neg), t2neg);
    const __m256i prediction = Clamp(_mm256_add_epi32(t1, t2), predLow, predHigh);
    const __m256i sample = _mm256_set1_epi32(p.frame[k]);
    // Quantize against the step of the clamped index: (8 + i % 8) << (i / 8 + bits - 12).
    const __m256i index = Clamp(stepIndex, zero, stepTop);
    // The step is computed rather than looked up. At 12 bits index 9 gives (8 + 1) << 1 = 18, at
    // 16 bits 18 << 4 = 288. It must equal m_steps for the same index, or the lane sums would not
    // match FastTrial.
    const __m256i step = _mm256_sllv_epi32(_mm256_add_epi32(c8, _mm256_and_si256(index, c7)),
                                           _mm256_add_epi32(_mm256_srai_epi32(index, 3), stepShift));
    __m256i difference = _mm256_sub_epi32(_mm256_sub_epi32(sample, mid), prediction);
    // The sign goes into bit 3 before the absolute value is taken; a difference of zero counts as
    // positive.
    __m256i code = _mm256_and_si256(_mm256_cmpgt_epi32(zero, difference), c8);
    difference = _mm256_abs_epi32(difference);
    __m256i s = step;
    for (int bit = 4; bit; bit >>= 1) {
      // Strictly greater, as in the scalar quantizer: a remainder equal to the step does not set
      // the bit. A different comparison here would make the lanes pick other codes than the rerun
      // of the winner.
      const __m256i over = _mm256_cmpgt_epi32(difference, s);
      difference = _mm256_sub_epi32(difference, _mm256_and_si256(s, over));
      code = _mm256_or_si256(code, _mm256_and_si256(_mm256_set1_epi32(bit), over));
      s = _mm256_srli_epi32(s, 1);
    }
    // After two marker codes a zero code would make a third: it goes out as 8.
    const __m256i blocked = _mm256_and_si256(_mm256_cmpeq_epi32(markerRun, c3), _mm256_cmpeq_epi32(code, zero));
    // One correction is enough here: the reconstruction is clamped into range below, so the
    // blocked zero is the one case in which FastTrial would have to try another code.
    code = _mm256_or_si256(code, _mm256_and_si256(blocked, c8));
    // Dequantize.
    __m256i diff =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_srai_epi32(step, 3), _mm256_and_si256(step, BitSet(code, c4))),
                         _mm256_add_epi32(_mm256_and_si256(_mm256_srai_epi32(step, 1), BitSet(code, c2)),
                                          _mm256_and_si256(_mm256_srai_epi32(step, 2), BitSet(code, c1))));
    const __m256i negative = BitSet(code, c8);
    diff = _mm256_sub_epi32(_mm256_xor_si256(diff, negative), negative);
    // The permutation works as a table lookup per lane, with the three magnitude bits as the
    // position in the index-change row.
    __m256i next = _mm256_add_epi32(stepIndex, _mm256_permutevar8x32_epi32(adjustTable, _mm256_and_si256(code, c7)));
    next = _mm256_srai_epi32(_mm256_slli_epi32(next, 16), 16);  // the index is 16 bits wide
    next = Clamp(next, zero, stepTop);
    __m256i r = Clamp(_mm256_add_epi32(prediction, diff), lowest, highest);
    // Only the first code of a unit is rounded to the precision of the block header. The bias
    // makes the arithmetic shift truncate as C division does: with qShift 2, -7 becomes (-7 + 3)
    // >> 2 = -1, then -4.
    if (firstCode) {
      // (r / q) * q, truncating toward zero.
      const __m256i bias = _mm256_and_si256(_mm256_srai_epi32(r, 31), _mm256_set1_epi32((1 << p.qShift) - 1));
      const __m128i shift = _mm_cvtsi32_si128(p.qShift);
      r = _mm256_sll_epi32(_mm256_sra_epi32(_mm256_add_epi32(r, bias), shift), shift);
      firstCode = 0;
    }
    // The frame's limit comes after the clamp to the table and caps the index used for the next
    // sample, as in the scalar Dequantize.
    next = _mm256_min_epi32(next, limit);
    // The marker rule.
    const __m256i rises =
        _mm256_and_si256(_mm256_cmpeq_epi32(code, c15),
                         _mm256_or_si256(_mm256_cmpeq_epi32(markerRun, zero), _mm256_cmpeq_epi32(markerRun, c2)));
    const __m256i holds = _mm256_and_si256(_mm256_cmpeq_epi32(code, zero), _mm256_cmpeq_epi32(markerRun, c1));
    // Code 15 takes the run from 0 to 1 or from 2 to 3, code 0 takes it from 1 to 2, and anything
    // else clears it.
    markerRun = _mm256_or_si256(_mm256_and_si256(rises, _mm256_add_epi32(markerRun, c1)), _mm256_and_si256(holds, c2));
    y2 = y1;
    y1 = r;
    stepIndex = next;
    const __m256i error = _mm256_abs_epi32(_mm256_sub_epi32(sample, _mm256_add_epi32(mid, r)));
    sumEven = _mm256_add_epi64(sumEven, _mm256_mul_epu32(error, error));
    // Moves the odd lanes into the even positions for the second multiplication. The errors are
    // absolute values, so the unsigned product is right.
    const __m256i high = _mm256_srli_epi64(error, 32);
    sumOdd = _mm256_add_epi64(sumOdd, _mm256_mul_epu32(high, high));
    // Testing every fourth sample keeps the cost of the check low. Lanes that are already beaten
    // keep adding while another is alive; since sums never fall, they stay at or above their stop
    // value.
    if ((k & 3) == 3) {
      const __m256i alive = _mm256_or_si256(_mm256_cmpgt_epi64(stopEven, sumEven), _mm256_cmpgt_epi64(stopOdd, sumOdd));
      if (_mm256_testz_si256(alive, alive)) break;
    }
  }
  alignas(32) int64_t even[4], odd[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(even), sumEven);
  _mm256_store_si256(reinterpret_cast<__m256i*>(odd), sumOdd);
  for (int k = 0; k < 4; ++k) {
    // Puts the two halves back in the order of the second coefficient, the order in which
    // ChooseByLanes reads them.
    sums[2 * k] = even[k];
    sums[2 * k + 1] = odd[k];
  }
}

bool E2aLanesSupported() {
  // Initialised here as well: a coder may run from a static constructor before the runtime's own set-up.
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return supported;
}
#endif
}  // namespace

C_EnhancedADPCMCodec::C_EnhancedADPCMCodec(BYTE sampleBits, int adaptiveLimit, int tableSearch)
    : C_EnhancedADPCMCodec(sampleBits, adaptiveLimit, tableSearch, 1) {}

// The two extra bytes of a block are its type byte and its opening code, which stands before the
// first frame header. The derived E2A class passes 2 for the frame header, the public constructor
// above 1.
C_EnhancedADPCMCodec::C_EnhancedADPCMCodec(BYTE sampleBits, int adaptiveLimit, int tableSearch, int frameHeaderBytes)
    : C_ADPCMEncDec(sampleBits, 64),
      m_adaptiveLimit(adaptiveLimit),
      m_tableSearch(tableSearch),
      m_frameBytes(static_cast<int16_t>(kEnhancedFrameCodes + frameHeaderBytes)),
      m_frameHeaderBytes(static_cast<int16_t>(frameHeaderBytes)),
      m_blockBytes(static_cast<DWORD>(kEnhancedFramesPerBlock * (kEnhancedFrameCodes + frameHeaderBytes) + 2)) {
  m_indexAdjust = kEnhancedIndexAdjust[0];
}

C_EnhancedADPCMCodec::~C_EnhancedADPCMCodec() = default;

// Splits the codes into full blocks, a last block of fewer whole frames and a tail. With 64 codes
// per frame and one header byte, 100 codes left after the full blocks make one frame (2 + 65
// bytes) and a tail of 35 codes (1 + 35 + 1 bytes), together 104 bytes.
void C_EnhancedADPCMCodec::ComputeLayout(DWORD totalCodes) {
  m_totalCodes = totalCodes;
  m_blocks = totalCodes / m_blockCodes;
  const DWORD r = totalCodes % m_blockCodes;
  m_framesInLastBlock = 0;
  m_tailCodes = 0;
  m_totalBytes = m_blocks * m_blockBytes;
  if (r > 0) {
    // One code opens the unit and belongs to no frame, hence r - 1. With 64-code frames, 65 codes
    // fill one frame exactly and leave no tail, while 64 codes go entirely into a tail.
    const DWORD f = (r - 1) / static_cast<DWORD>(m_frameCodes);
    if (f > 0) {
      m_framesInLastBlock = f;
      m_totalBytes += 2 + f * static_cast<DWORD>(m_frameBytes);
      m_tailCodes = r - 1 - static_cast<DWORD>(m_frameCodes) * f;
    } else {
      m_tailCodes = r;
    }
    if (m_tailCodes > 0) m_totalBytes += static_cast<DWORD>(m_frameHeaderBytes) + m_tailCodes + 1;
  }
}

void C_EnhancedADPCMCodec::ResetEncoder(DWORD sampleCount, DWORD flags) {
  C_ADPCMEncDec::ResetEncoder(sampleCount, flags);
  // This must follow the base reset because it reads the header flag. The preamble counts as six
  // codes, so it shifts the frame boundaries of the sound behind it.
  ComputeLayout(sampleCount + (m_headerFlag ? 6 : 0));
  m_stepLimit = 63;
  m_tableSelector = 0;
  m_indexAdjust = kEnhancedIndexAdjust[0];
  m_frameCounter = 0;
  m_remainingCodes = m_totalCodes;
  m_analysedCodes = 0;
  m_firstCodeFlag = 0;
}

// This reset does not compute a layout: m_totalCodes and the block counts stay as ComputeLayout
// left them, and Place locates codes by them.
void C_EnhancedADPCMCodec::ResetDecoder() {
  C_ADPCMEncDec::ResetDecoder();
  m_blockCodes = kEnhancedBlockCodes;
  m_blockBytes = static_cast<DWORD>(m_framesPerBlock * m_frameBytes + 2);
  m_stepLimit = 63;
  m_tableSelector = 0;
  m_indexAdjust = kEnhancedIndexAdjust[0];
  m_firstCodeFlag = 0;
}

DWORD C_EnhancedADPCMCodec::GetEncodedSize(DWORD sampleCount, DWORD flags) {
  ResetEncoder(sampleCount, flags);
  return m_totalBytes;
}

DWORD C_EnhancedADPCMCodec::GetDecodedSize(DWORD sampleCount, DWORD flags) {
  ResetEncoder(sampleCount, flags);
  // Two bytes for each code, with the preamble's six codes included if the header flag is set.
  return 2 * m_totalCodes;
}

// Maps a code number to its byte and tells whether a block or frame header belongs to it. PutCode
// and GetCode both go through here, so writing and reading share one layout.
bool C_EnhancedADPCMCodec::Place(DWORD codeIndex, S_CodePlace& p) const {
  // Numbers beyond the computed layout are refused, so ComputeLayout must have run for this
  // stream.
  if (codeIndex >= m_totalCodes) return false;
  DWORD j;
  p.isTail = false;
  p.unitFrames = 0;
  const DWORD block = codeIndex / m_blockCodes;
  if (block < m_blocks) {
    p.unitStart = block * m_blockBytes;
    j = codeIndex - block * m_blockCodes;
    p.unitFrames = static_cast<DWORD>(m_framesPerBlock);
  } else {
    const DWORD rest = codeIndex - m_blocks * m_blockCodes;
    const DWORD lastBlockCodes =
        m_framesInLastBlock ? 1 + m_framesInLastBlock * static_cast<DWORD>(m_frameCodes) : 0;
    if (rest < lastBlockCodes) {
      p.unitStart = m_blocks * m_blockBytes;
      j = rest;
      p.unitFrames = m_framesInLastBlock;
    } else {
      // The tail starts behind the partial last block, if there is one; otherwise it follows the
      // full blocks directly.
      p.unitStart = m_blocks * m_blockBytes +
                    (m_framesInLastBlock ? 2 + m_framesInLastBlock * static_cast<DWORD>(m_frameBytes) : 0);
      j = rest - lastBlockCodes;
      p.isTail = true;
    }
  }
  p.opensUnit = j == 0;
  p.opensFrame = false;
  p.frameStart = p.unitStart + 2;
  // The opening code stands at offset 1, ahead of the frame header at offset 2. With a one-byte
  // frame header the next code is therefore at offset 3.
  if (j == 0) {
    p.byte = p.unitStart + 1;
  } else if (p.isTail) {
    p.byte = p.unitStart + 2 + static_cast<DWORD>(m_frameHeaderBytes) + (j - 1);
  } else {
    const DWORD f = (j - 1) / static_cast<DWORD>(m_frameCodes);
    const DWORD k = (j - 1) % static_cast<DWORD>(m_frameCodes);
    p.frameStart = p.unitStart + 2 + f * static_cast<DWORD>(m_frameBytes);
    p.byte = p.frameStart + static_cast<DWORD>(m_frameHeaderBytes) + k;
    // The first frame is left out because its header is written together with the unit's opening
    // code.
    p.opensFrame = k == 0 && f > 0;
  }
  return true;
}

std::vector<C_EnhancedADPCMCodec::S_Frame> C_EnhancedADPCMCodec::Frames() const {
  std::vector<S_Frame> frames;
  frames.reserve(m_totalCodes / static_cast<DWORD>(m_frameCodes) + 2);
  DWORD index = 0;
  auto addUnit = [&](DWORD unitFrames) {
    // The first frame of a unit also takes the opening code, which makes it one longer than the
    // others. This is why the code and step arrays of the encoder have kEnhancedFrameCodes + 1
    // entries.
    frames.push_back({index, m_frameCodes + 1, true});
    index += static_cast<DWORD>(m_frameCodes) + 1;
    for (DWORD f = 1; f < unitFrames; ++f) {
      frames.push_back({index, m_frameCodes, false});
      index += static_cast<DWORD>(m_frameCodes);
    }
  };
  for (DWORD b = 0; b < m_blocks; ++b) addUnit(static_cast<DWORD>(m_framesPerBlock));
  if (m_framesInLastBlock) addUnit(m_framesInLastBlock);
  // A tail never exceeds m_frameCodes codes, so it fits the same arrays. It is a unit of its own
  // and starts with an opening code.
  if (m_tailCodes) frames.push_back({index, static_cast<int>(m_tailCodes), true});
  return frames;
}

// The header goes out with the first code of its frame and takes the current limit, table and
// coefficients. These must be chosen before that code is put, and later changes do not reach the
// written header.
bool C_EnhancedADPCMCodec::PutCode(BYTE* output, DWORD outputSize, DWORD codeIndex, int code) {
  S_CodePlace p;
  if (!output || !Place(codeIndex, p)) return false;
  m_bytePos = p.byte;
  if (p.byte >= outputSize) return false;
  if (p.opensUnit || p.opensFrame) {
    if (p.frameStart + static_cast<DWORD>(m_frameHeaderBytes) > outputSize) return false;
  }
  if (p.opensUnit) {
    // The low two bits are the block type, 1 for a tail and 3 for whole frames; above them stands
    // the number of codes after the opening one, or of frames, less one. A tail of 35 codes gives
    // 34 * 4 + 1 = 137.
    BYTE header;
    if (p.isTail)
      header = static_cast<BYTE>(((m_tailCodes - 1) << 2) | 1);
    else
      header = static_cast<BYTE>(((p.unitFrames - 1) << 2) | 3);
    output[p.unitStart] = header;
    PutFrameHeader(output + p.frameStart);
  } else if (p.opensFrame) {
    PutFrameHeader(output + p.frameStart);
  }
  output[p.byte] = static_cast<BYTE>(code & 15);
  return true;
}

// Codes must be fetched in ascending order. A header is read only at the first code of its frame,
// so starting in the middle would use the limit and table of an earlier frame.
bool C_EnhancedADPCMCodec::GetCode(const BYTE* input, DWORD inputSize, DWORD codeIndex, int& code) {
  S_CodePlace p;
  if (!input || !Place(codeIndex, p)) return false;
  m_bytePos = p.byte;
  if (p.byte >= inputSize) return false;
  if (p.opensUnit || p.opensFrame) {
    if (p.frameStart + static_cast<DWORD>(m_frameHeaderBytes) > inputSize) return false;
  }
  if (p.opensUnit) {
    // Raised for the opening code alone, so that Dequantize rounds it; the next code clears it
    // again.
    m_firstCodeFlag = 1;
    ReadFirstFrameHeader(input + p.frameStart);
  } else {
    m_firstCodeFlag = 0;
    if (p.opensFrame) ReadFrameHeader(input + p.frameStart);
  }
  code = input[p.byte] & 15;
  return true;
}

int C_EnhancedADPCMCodec::Dequantize(int prediction, int code, int16_t& stepIndex) {
  int r = C_ADPCMEncDec::Dequantize(prediction, code, stepIndex);
  if (m_firstCodeFlag) {
    // Leaves ten significant bits: q is 4 for 12-bit and 64 for 16-bit samples. The division
    // truncates toward zero, so at 16 bits -100 becomes -64.
    const int q = 1 << (m_sampleBits > 10 ? m_sampleBits - 10 : 0);
    r = (r / q) * q;
  }
  // Encoder and decoder both cap the index here, which keeps their step sizes equal from code to
  // code.
  if (stepIndex > m_stepLimit) stepIndex = m_stepLimit;
  return r;
}

int C_EnhancedADPCMCodec::PutFrameHeader(BYTE* at) {
  // Limit 63 with table 2 gives 63 * 4 + 2 = 254. ReadFrameHeader undoes the same packing.
  at[0] = static_cast<BYTE>(((m_stepLimit & 63) << 2) | (m_tableSelector & 3));
  return 1;
}

int C_EnhancedADPCMCodec::ReadFrameHeader(const BYTE* at) {
  m_stepLimit = static_cast<int16_t>(at[0] >> 2);
  SetTableSelector(at[0] & 3);
  return 1;
}

int C_EnhancedADPCMCodec::ReadFirstFrameHeader(const BYTE* at) { return ReadFrameHeader(at); }

// Derives the largest step index of the frame from its greatest jump between neighbouring samples.
// The sample before the frame is included, so a jump at the boundary counts as well.
void C_EnhancedADPCMCodec::ChooseStepLimit(const WORD* frame, int count, int previous) {
  if (!m_adaptiveLimit) {
    m_stepLimit = 63;
    return;
  }
  int c = 0;
  int before = previous;
  for (int k = 0; k < count; ++k) {
    c = std::max(c, std::abs(static_cast<int>(frame[k]) - before));
    before = frame[k];
  }
  int limit = 1;
  // Finds the highest index whose doubled step is still below the jump and allows two more. With
  // 12-bit steps a jump of 40 stops at index 9 (2 * 18 = 36), so the limit is 11. Starting at 61
  // at most keeps the result within the six bits of the header; small jumps leave 1.
  for (int n = std::min(61, m_stepCount - 1); n >= 0; --n) {
    if (2 * static_cast<int>(m_steps[static_cast<size_t>(n)]) < c) {
      limit = n + 2;
      break;
    }
  }
  m_stepLimit = static_cast<int16_t>(limit);
}

C_EnhancedADPCMCodec::S_TrialState C_EnhancedADPCMCodec::SaveState() const {
  // The two zeros are the places of the sample history, which the E2A class fills in its override.
  return {m_stepIndex, m_prediction, m_markerRun, m_firstCodeFlag, 0, 0};
}

void C_EnhancedADPCMCodec::RestoreState(const S_TrialState& s) {
  m_stepIndex = s.stepIndex;
  m_prediction = s.prediction;
  m_markerRun = s.markerRun;
  m_firstCodeFlag = s.firstCodeFlag;
}

// Encodes the frame with the real member state, so the caller must save that state before and
// restore it afterwards. A false result has two meanings, told apart by failed: a sample could not
// be coded, or the trial was beaten.
bool C_EnhancedADPCMCodec::TrialEncode(const WORD* frame, int count, int* codes, BYTE* stepIndices, uint64_t stopAt,
                                       uint64_t& sum, bool& failed) {
  sum = 0;
  failed = false;
  for (int k = 0; k < count; ++k) {
    // The prediction must be ready before the sample is coded, and the history may move only after
    // it has been accepted; the E2A class does its work in these two calls.
    PrepareSample();
    int code;
    if (!EncodeSample(frame[k], code)) {
      failed = true;
      return false;
    }
    CommitSample();
    m_firstCodeFlag = 0;
    codes[k] = code;
    stepIndices[k] = static_cast<BYTE>(m_stepIndex);
    // After the call m_prediction holds the reconstructed value, so this is the error a listener
    // would get, not the error of the prediction.
    const int64_t e = static_cast<int64_t>(frame[k]) - (m_midLevel + m_prediction);
    sum += static_cast<uint64_t>(e * e);
    // A trial that has reached the best sum can no longer win (the first strictly smaller one does).
    if (sum >= stopAt) return false;
  }
  return true;
}

// Tries the tables from the same starting state and keeps the one with the smallest squared error;
// among equal sums the lowest table number wins.
bool C_EnhancedADPCMCodec::ChooseTable(const WORD* frame, int* codes, BYTE* stepIndices, int count) {
  const S_TrialState start = SaveState();
  int trialCodes[kEnhancedFrameCodes + 1];
  BYTE trialSteps[kEnhancedFrameCodes + 1];
  uint64_t best = UINT64_MAX;
  int bestTable = -1;
  S_TrialState end{};
  const int tables = m_tableSearch ? 4 : 1;
  for (int t = 0; t < tables; ++t) {
    RestoreState(start);
    SetTableSelector(t);
    uint64_t sum;
    bool failed;
    if (TrialEncode(frame, count, trialCodes, trialSteps, best, sum, failed)) {
      best = sum;
      bestTable = t;
      // Copied only after a complete trial, so the caller's arrays hold the best one even if later
      // trials stop halfway.
      std::copy(trialCodes, trialCodes + count, codes);
      std::copy(trialSteps, trialSteps + count, stepIndices);
      end = SaveState();
    } else if (failed) {
      return false;
    }
  }
  if (bestTable < 0) return false;
  // The selector must be the winner's before PutCode writes the header, and the next frame must
  // continue from the winner's end state instead of that of the last trial.
  SetTableSelector(bestTable);
  RestoreState(end);
  return true;
}

DWORD C_EnhancedADPCMCodec::EncodeFrames(const WORD* samples, DWORD, DWORD, DWORD count, BYTE* output,
                                         DWORD outputSize, DWORD flags, I_ProgressCallback* progress) {
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  ResetEncoder(count, flags);
  // Sized after the reset, which has just computed the total; the preamble codes have entries too.
  m_trace.assign(m_totalCodes, 0);
  auto fail = [&]() {
    agent.Finish();
    return DWORD{0};
  };
  // The whole stream must fit before anything is written. No samples are accepted only together
  // with a count of zero.
  if ((count && !samples) || !output || outputSize < m_totalBytes) return fail();
  // The coded sequence: the preamble's six top-level samples, then the sound.
  std::vector<WORD> sequence;
  const WORD* seq = samples;
  if (m_headerFlag) {
    sequence.assign(6, static_cast<WORD>(m_topLevel));
    sequence.insert(sequence.end(), samples, samples + count);
    seq = sequence.data();
  }
  const double step = count ? 100.0 / count : 0.0;
  int codes[kEnhancedFrameCodes + 1];
  BYTE steps[kEnhancedFrameCodes + 1];
  for (const S_Frame& frame : Frames()) {
    const WORD* at = seq + frame.first;
    // The jump into a frame is measured from the original sample before it; the very first frame
    // starts from the middle level.
    const int previous = frame.first == 0 ? m_midLevel : seq[frame.first - 1];
    // Set before the table search because the saved state includes the flag, so each trial begins
    // with it again.
    m_firstCodeFlag = frame.opensUnit ? 1 : 0;
    // The limit comes before the table search, since the trials already cap their step indices
    // with it.
    ChooseStepLimit(at, frame.count, previous);
    if (!ChooseTable(at, codes, steps, frame.count)) return fail();
    // Codes are put only after the search has settled the whole frame, so its header can carry the
    // final choice.
    for (int k = 0; k < frame.count; ++k) {
      if (!PutCode(output, outputSize, frame.first + static_cast<DWORD>(k), codes[k])) return fail();
      SetTrace(frame.first + static_cast<DWORD>(k), steps[k]);
      agent.Advance(step);
    }
    m_analysedCodes += static_cast<DWORD>(frame.count);
    m_remainingCodes -= static_cast<DWORD>(frame.count);
    m_frameCounter = (m_frameCounter + 1) % static_cast<DWORD>(m_framesPerBlock);
  }
  agent.Finish();
  return m_totalBytes;
}

DWORD C_EnhancedADPCMCodec::Encode(DWORD count, const WORD* samples, BYTE* output, DWORD outputSize, DWORD flags,
                                   I_ProgressCallback* progress) {
  return EncodeFrames(samples, 0, 0, count, output, outputSize, flags, progress);
}

DWORD C_EnhancedADPCMCodec::EncodeFrom(const WORD* samples, DWORD, DWORD first, DWORD count, BYTE* output,
                                       DWORD outputSize, DWORD flags, I_ProgressCallback* progress) {
  // A null pointer is passed on without the offset, so that the check in EncodeFrames still
  // recognises it.
  return EncodeFrames(samples ? samples + first : nullptr, 0, 0, count, output, outputSize, flags, progress);
}

// ---- E2A ----

C_EnhancedADPCM2Codec::C_EnhancedADPCM2Codec(BYTE sampleBits, int adaptiveLimit, int tableSearch, int keepHistory)
    : C_EnhancedADPCMCodec(sampleBits, adaptiveLimit, tableSearch, 2), m_keepHistory(keepHistory) {}

// Must agree bit for bit with the Term of the E2A decoder. Term(132, 100) has the sign bit and 4
// sixteenths, giving -(100 >> 2) = -25.
int C_EnhancedADPCM2Codec::Term(int sixteenths, int operand) {
  int t = 0;
  if (sixteenths & 16) t += operand;
  if (sixteenths & 8) t += operand >> 1;
  if (sixteenths & 4) t += operand >> 2;
  if (sixteenths & 2) t += operand >> 3;
  if (sixteenths & 1) t += operand >> 4;
  return (sixteenths & 0x80) ? -t : t;
}

// With i1 = 4 and i2 = 0 the coefficients are 16 and -8 sixteenths, so y1 = 100 and y2 = 60
// predict 100 - 30 = 70. The ranges match the decoder's coefficient tables entry by entry.
int C_EnhancedADPCM2Codec::Predict(int i1, int i2, int y1, int y2) {
  const int a1 = 8 + 2 * (i1 & 7);  // 0.5 ... 1.375 in sixteenths
  const int a2s = -8 + 2 * (i2 & 7);  // -0.5 ... 0.375
  const int a2 = a2s < 0 ? (0x80 | -a2s) : a2s;
  return std::clamp(Term(a1, y1) + Term(a2, y2), -32768, 32767);
}

void C_EnhancedADPCM2Codec::ResetEncoder(DWORD sampleCount, DWORD flags) {
  // Saved ahead of the base reset so that a codec that keeps its history can go on with the old
  // step index; its two past samples are then simply not cleared.
  const int16_t stepIndex = m_stepIndex;
  C_EnhancedADPCMCodec::ResetEncoder(sampleCount, flags);
  if (m_keepHistory) {
    m_stepIndex = stepIndex;
  } else {
    m_y1 = m_y2 = 0;
  }
}

void C_EnhancedADPCM2Codec::ResetDecoder() {
  const int16_t stepIndex = m_stepIndex;
  C_EnhancedADPCMCodec::ResetDecoder();
  if (m_keepHistory) {
    m_stepIndex = stepIndex;
  } else {
    m_y1 = m_y2 = 0;
  }
}

DWORD C_EnhancedADPCM2Codec::Decode(const BYTE* input, DWORD inputSize, WORD* output, DWORD outputBytes,
                                    I_ProgressCallback* progress) {
  // Switches Dequantize to predicting from the history. It is cleared again afterwards, or a later
  // encoding would move the history inside Dequantize as well as in CommitSample.
  m_decoding = true;
  const DWORD done = C_EnhancedADPCMCodec::Decode(input, inputSize, output, outputBytes, progress);
  m_decoding = false;
  return done;
}

int C_EnhancedADPCM2Codec::Dequantize(int prediction, int code, int16_t& stepIndex) {
  // While decoding the prediction comes from the history; while encoding PrepareSample has set it.
  const int p = m_decoding ? Predict(m_i1, m_i2, m_y1, m_y2) : prediction;
  const int r = C_EnhancedADPCMCodec::Dequantize(p, code, stepIndex);
  // The history moves here only while decoding, with one call per code. The encoder may dequantize
  // several candidate codes for one sample, so there CommitSample moves it once.
  if (m_decoding) {
    m_y2 = m_y1;
    m_y1 = static_cast<int16_t>(r);
  }
  return r;
}

void C_EnhancedADPCM2Codec::PrepareSample() { m_prediction = Predict(m_i1, m_i2, m_y1, m_y2); }

void C_EnhancedADPCM2Codec::CommitSample() {
  // The older value first; in the other order both would hold the newest sample.
  m_y2 = m_y1;
  m_y1 = static_cast<int16_t>(m_prediction);
}

C_EnhancedADPCMCodec::S_TrialState C_EnhancedADPCM2Codec::SaveState() const {
  S_TrialState s = C_EnhancedADPCMCodec::SaveState();
  s.y1 = m_y1;
  s.y2 = m_y2;
  return s;
}

void C_EnhancedADPCM2Codec::RestoreState(const S_TrialState& s) {
  C_EnhancedADPCMCodec::RestoreState(s);
  m_y1 = s.y1;
  m_y2 = s.y2;
}

bool C_EnhancedADPCM2Codec::ChooseTable(const WORD* frame, int* codes, BYTE* stepIndices, int count) {
  if (!m_referenceTrials && m_codeMask == 15 && count > 0 && LanesApply())
    return ChooseByLanes(frame, codes, stepIndices, count);
  const S_TrialState start = SaveState();
  int trialCodes[kEnhancedFrameCodes + 1];
  BYTE trialSteps[kEnhancedFrameCodes + 1];
  // A trial wins only with a strictly smaller sum, so the first in (i1, i2, table) order is kept
  // among equals. With the table search on there are 8 * 8 * 4 = 256 trials per frame.
  uint64_t best = kE2aScoreBound;
  int bestTable = -1, bestI1 = 0, bestI2 = 0;
  S_TrialState end{};
  const int tables = m_tableSearch ? 4 : 1;
  for (int i1 = 0; i1 < 8; ++i1) {
    for (int i2 = 0; i2 < 8; ++i2) {
      for (int t = 0; t < tables; ++t) {
        uint64_t sum;
        bool failed;
        S_TrialState trialEnd;
        bool complete;
        // Reference trials run through the member functions and change the object, hence the
        // restore before each one. FastTrial leaves the object alone and hands back its end state,
        // and both must reach the same sums.
        if (m_referenceTrials) {
          RestoreState(start);
          SetCoefficients(i1, i2);
          SetTableSelector(t);
          complete = TrialEncode(frame, count, trialCodes, trialSteps, best, sum, failed);
          trialEnd = SaveState();
        } else {
          complete = FastTrial(frame, count, kEnhancedIndexAdjust[t], i1, i2, trialCodes, trialSteps, best, sum,
                               failed, trialEnd);
        }
        if (complete) {
          best = sum;
          bestTable = t;
          bestI1 = i1;
          bestI2 = i2;
          std::copy(trialCodes, trialCodes + count, codes);
          std::copy(trialSteps, trialSteps + count, stepIndices);
          end = trialEnd;
        } else if (failed) {
          return false;
        }
      }
    }
  }
  if (bestTable < 0) {
    // Without a winner the frame's starting state is put back, since reference trials may have
    // changed it.
    RestoreState(start);
    return false;
  }
  SetCoefficients(bestI1, bestI2);
  SetTableSelector(bestTable);
  RestoreState(end);
  return true;
}

bool C_EnhancedADPCM2Codec::LanesApply() const {
#ifdef E2A_LANES
  // The lanes compute the step of an index and take a sample of 4-bit codes as always codable (the
  // reconstruction is clamped, a blocked zero code goes out as 8): true for the 64-step tables of 12 to 16 bits.
  return !m_lanesOff && m_stepCount == 64 && m_sampleBits >= 12 && m_sampleBits <= 16 && E2aLanesSupported();
#else
  return false;
#endif
}

bool C_EnhancedADPCM2Codec::ChooseByLanes(const WORD* frame, int* codes, BYTE* stepIndices, int count) {
#ifdef E2A_LANES
  // The values are positional and must follow the field order of S_LaneSetup. The last two are the
  // shifts for the step size and for rounding the opening code.
  const S_LaneSetup setup{
      frame,       count,           m_midLevel, m_smallestDiff, m_largestDiff,     m_stepLimit,      m_stepIndex,
      m_markerRun, m_firstCodeFlag, m_y1,       m_y2,           m_sampleBits - 12, m_sampleBits - 10};
  // The winner is the trial of the smallest sum, the first in (i1, i2, table) order among equal sums: the order
  // in which the plain search meets them.
  const int tables = m_tableSearch ? 4 : 1;
  int64_t best = static_cast<int64_t>(kE2aScoreBound);
  int bestIndex = -1;
  for (int i1 = 0; i1 < 8; ++i1) {
    // The second coefficient is spread over the lanes, so trials are not met in the order of the
    // plain search; the index computed below restores that order for ties.
    for (int t = 0; t < tables; ++t) {
      int64_t stopAt[8], sums[8];
      for (int i2 = 0; i2 < 8; ++i2) {
        const int index = (i1 * 8 + i2) * tables + t;
        // A trial that comes earlier in the plain order may still win with an equal sum. Its stop
        // value is one higher, so that a sum equal to best counts as complete; later trials can
        // stop at best itself.
        stopAt[i2] = index < bestIndex ? best + 1 : best;
      }
      E2aLaneSums(setup, kEnhancedIndexAdjust[t], i1, stopAt, sums);
      for (int i2 = 0; i2 < 8; ++i2) {
        const int index = (i1 * 8 + i2) * tables + t;
        if (sums[i2] < best || (sums[i2] == best && index < bestIndex)) {
          best = sums[i2];
          bestIndex = index;
        }
      }
    }
  }
  if (bestIndex < 0) return false;
  // Undoes the index: with four tables, 43 gives 43 / 4 = 10, hence i1 = 1, i2 = 2 and table 3.
  const int i1 = bestIndex / tables / 8, i2 = bestIndex / tables % 8, t = bestIndex % tables;
  // The winner once more, for its codes, step indices and end state.
  uint64_t sum;
  bool failed;
  S_TrialState end;
  // The unlimited stop value keeps this run from ending early, and the codes go straight into the
  // caller's arrays.
  if (!FastTrial(frame, count, kEnhancedIndexAdjust[t], i1, i2, codes, stepIndices, UINT64_MAX, sum, failed, end))
    return false;
  SetCoefficients(i1, i2);
  SetTableSelector(t);
  RestoreState(end);
  return true;
#else
  (void)frame;
  (void)codes;
  (void)stepIndices;
  (void)count;
  return false;
#endif
}

// Works on local copies and is const, so trials need no save and restore. Only a complete trial
// fills end; the codes of a stopped one are a useless beginning.
bool C_EnhancedADPCM2Codec::FastTrial(const WORD* frame, int count, const int16_t* indexAdjust, int i1, int i2,
                                      int* codes, BYTE* stepIndices, uint64_t stopAt, uint64_t& sum, bool& failed,
                                      S_TrialState& end) const {
  // The encoding path of EncodeSample with this class's Quantize / Dequantize / PrepareSample / CommitSample
  // (the class is final, so no other override can take part).
  const int stepTop = m_stepCount - 1;
  const int16_t* steps = m_steps.data();
  const int lowest = m_smallestDiff, highest = m_largestDiff, mid = m_midLevel;
  const int q = 1 << (m_sampleBits > 10 ? m_sampleBits - 10 : 0);
  const int16_t limit = m_stepLimit;
  const int magnitudeMask = m_codeMask >> 1;
  const int codeMask = m_codeMask;
  const int codeBits = m_codeBits;
  int16_t stepIndex = m_stepIndex;
  int16_t markerRun = m_markerRun;
  int firstCode = m_firstCodeFlag;
  int16_t y1 = m_y1, y2 = m_y2;
  int prediction = m_prediction;
  // Reads prediction and firstCode from the loop below, so both must be current when it is called.
  // The index argument is overwritten with the next step index.
  auto dequantize = [&](int code, int16_t& index) {
    const int step = steps[std::clamp<int>(index, 0, stepTop)];
    // Masks instead of branches: the code bits are data, not a pattern the predictor can learn.
    int diff = (step >> 3) + (step & -((code >> 2) & 1)) + ((step >> 1) & -((code >> 1) & 1)) +
               ((step >> 2) & -(code & 1));
    const int negative = -((code >> 3) & 1);
    diff = (diff ^ negative) - negative;
    int16_t i = static_cast<int16_t>(index + indexAdjust[code & magnitudeMask]);
    if (i < 0) i = 0;
    if (i > stepTop) i = static_cast<int16_t>(stepTop);
    index = i;
    int r = std::clamp(static_cast<int16_t>(prediction) + diff, lowest, highest);
    if (firstCode) r = (r / q) * q;
    if (index > limit) index = limit;
    return r;
  };
  auto quantize = [&](int difference) {
    int step = steps[std::clamp<int>(stepIndex, 0, stepTop)];
    int code = 0;
    if (difference < 0) {
      code = 8;
      difference = -difference;
    }
    for (int bit = 4; bit; bit >>= 1) {
      // The comparison becomes -1 or 0, which subtracts the step and sets the bit, or does
      // neither.
      const int over = -static_cast<int>(difference > step);
      difference -= step & over;
      code |= bit & over;
      step >>= 1;
    }
    return code;
  };
  // Predict(i1, i2, y1, y2) with each term's shift-and-add bits as masks fixed for the trial.
  struct S_Term {
    int m16, m8, m4, m2, m1, negative;
    explicit S_Term(int sixteenths)
        : m16(-((sixteenths >> 4) & 1)),
          m8(-((sixteenths >> 3) & 1)),
          m4(-((sixteenths >> 2) & 1)),
          m2(-((sixteenths >> 1) & 1)),
          m1(-(sixteenths & 1)),
          negative((sixteenths & 0x80) ? -1 : 0) {}
    int operator()(int y) const {
      const int t = (y & m16) + ((y >> 1) & m8) + ((y >> 2) & m4) + ((y >> 3) & m2) + ((y >> 4) & m1);
      return (t ^ negative) - negative;
    }
  };
  const int a1 = 8 + 2 * (i1 & 7);
  const int a2s = -8 + 2 * (i2 & 7);
  const S_Term term1(a1), term2(a2s < 0 ? (0x80 | -a2s) : a2s);
  // A run of 3 means that 15, 0, 15 have just gone out; another zero would complete 15, 0, 15, 0,
  // so it is refused.
  auto accepted = [&](int c, int value) {
    const bool blocked = markerRun == 3 && (c & codeMask) == 0;
    return value >= lowest && value <= highest && !blocked;
  };
  sum = 0;
  failed = false;
  for (int k = 0; k < count; ++k) {
    prediction = std::clamp(term1(y1) + term2(y2), -32768, 32767);
    const int sample = frame[k];
    int code = quantize(sample - mid - prediction);
    int16_t index = stepIndex;
    int r = dequantize(code, index);
    // Steps the magnitude down by one until the code is accepted. A magnitude of zero flips the
    // sign instead, which turns a blocked 0 into 8, and that is the last attempt.
    while (!accepted(code, r)) {
      int magnitude = code & magnitudeMask;
      bool last = false;
      if (magnitude == 0) {
        code ^= 8;
        last = true;
      } else {
        --magnitude;
        code = (code & 8) | magnitude;
        if (magnitude < codeBits / 2) last = true;
      }
      // Each attempt must start from the index before the sample, because dequantize has already
      // changed the previous copy.
      index = stepIndex;
      r = dequantize(code, index);
      if (last) break;
    }
    if (!accepted(code, r)) {
      failed = true;
      return false;
    }
    if (code == 15 && (markerRun == 0 || markerRun == 2))
      ++markerRun;
    else if (code == 0 && markerRun == 1)
      markerRun = 2;
    else
      markerRun = 0;
    // From here on prediction holds the reconstruction, which the history, the error and the end
    // state all use.
    prediction = r;
    stepIndex = index;
    y2 = y1;
    y1 = static_cast<int16_t>(prediction);
    firstCode = 0;
    codes[k] = code;
    stepIndices[k] = static_cast<BYTE>(stepIndex);
    const int64_t e = static_cast<int64_t>(sample) - (mid + prediction);
    sum += static_cast<uint64_t>(e * e);
    // Equal sums stop too, so an earlier trial with the same error stays the winner.
    if (sum >= stopAt) return false;
  }
  end = {stepIndex, prediction, markerRun, firstCode, y1, y2};
  return true;
}

int C_EnhancedADPCM2Codec::PutFrameHeader(BYTE* at) {
  C_EnhancedADPCMCodec::PutFrameHeader(at);
  // The first coefficient number is in bits 0-2, the second in bits 3-5: i1 = 2 and i2 = 5 give
  // 42, which the decoder's ReadGroup turns into 12 and 2 sixteenths.
  at[1] = static_cast<BYTE>(((m_i2 & 7) << 3) | (m_i1 & 7));
  return 2;
}

int C_EnhancedADPCM2Codec::ReadFrameHeader(const BYTE* at) {
  C_EnhancedADPCMCodec::ReadFrameHeader(at);
  // The coefficients take effect from the first code of the frame, since Dequantize predicts with
  // them while decoding.
  SetCoefficients(at[1] & 7, (at[1] >> 3) & 7);
  return 2;
}

int C_EnhancedADPCM2Codec::ReadFirstFrameHeader(const BYTE* at) { return ReadFrameHeader(at); }
