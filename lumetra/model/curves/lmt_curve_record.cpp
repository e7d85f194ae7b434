// Curve and colour-group records: little-endian, unaligned, sized by kind; readers bounded by the record size.
#include "lumetra/model/curves/lmt_curve_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_color_flyer_ctrl_curve.h"
#include "lumetra/model/curves/lmt_energy_ctrl_curve.h"
#include "lumetra/model/curves/lmt_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_flash_ctrl_curve.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/curves/lmt_new_image_ctrl_curve.h"
#include "lumetra/model/curves/lmt_polyline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ramp_ctrl_curve.h"
#include "lumetra/model/curves/lmt_sine_ctrl_curve.h"
#include "lumetra/model/curves/lmt_spline_ctrl_curve.h"
#include "lumetra/model/curves/lmt_triangle_ctrl_curve.h"

namespace {

// Fields of one record; a field that does not lie wholly inside the record reads as its default.
struct RecordView {
  // `size` is the record's own declared size, not the bytes left in the payload. A short record
  // therefore gets defaults and never picks up bytes of the record behind it.
  const uint8_t* p;
  size_t size;
  // The whole field has to fit: in a 14-byte record Has(13, 1) is true and Has(13, 2) is false.
  bool Has(size_t offset, size_t width) const { return offset + width <= size; }
  uint8_t U8(size_t offset, uint8_t def = 0) const { return Has(offset, 1) ? p[offset] : def; }
  uint16_t U16(size_t offset, uint16_t def = 0) const { return Has(offset, 2) ? LeReader::U16At(p + offset) : def; }
  uint32_t U32(size_t offset, uint32_t def = 0) const { return Has(offset, 4) ? LeReader::U32At(p + offset) : def; }
};

// Twelve bytes: kind, 16-bit size, start, end and a zero. The fields of each short-header kind
// therefore begin at offset 12, which the reader's offsets rely on.
void ShortHeader(LeWriter& out, const C_LMTUnitCtrlCurve& c, uint32_t size) {
  out.U8(static_cast<uint8_t>(c.GetKind()));
  out.U16(static_cast<uint16_t>(size));
  out.U32(c.GetStart());
  out.U32(c.GetEnd());
  out.U8(0);
}

// Thirty-two bytes: the size takes 32 bits, which moves start to offset 5 and end to 9, and the
// element count sits at 14. The point data begins at 32.
void LongHeader(LeWriter& out, const C_LMTUnitCtrlCurve& c, uint32_t size, uint32_t count) {
  out.U8(static_cast<uint8_t>(c.GetKind()));
  out.U32(size);
  out.U32(c.GetStart());
  out.U32(c.GetEnd());
  out.U8(0);
  out.U32(count);
  out.Zeros(14);
}

uint32_t ScalePhase(uint32_t phase, const S_LMTRecordContext& ctx) {
  if (!ctx.scale) return phase;
  // Rounds toward zero, so phase 5 with factor 0.5 becomes 2. The clamp on the next line matters
  // because converting a floating value outside the 32-bit range to uint32_t is undefined.
  long double v = std::trunc(static_cast<long double>(phase) * ctx.factor);
  return v <= 0 ? 0 : v >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

uint32_t ScaleTrunc(uint32_t v, const S_LMTRecordContext& ctx) { return ScalePhase(v, ctx); }

// Start and end of a record: scaled without clipping, or skipped past the sound and clipped to it.
bool RecordRange(const RecordView& r, size_t startOffset, const S_LMTRecordContext& ctx, uint32_t* start,
                 uint32_t* end) {
  // The end always follows the start directly, so one offset (3 for short headers, 5 for long
  // ones) finds both.
  uint32_t s = r.U32(startOffset), e = r.U32(startOffset + 4);
  // Start and end go through different scaling functions, so a very short curve could come out
  // with its end before its start; the max prevents that. A range stored in reverse gets no such
  // correction.
  if (ctx.scale) {
    *start = ScaleStartIndex(s, ctx.factor);
    *end = e < s ? ScaleSampleIndex(e, ctx.factor) : std::max(*start, ScaleSampleIndex(e, ctx.factor));
    return true;
  }
  // The zero test comes first because sampleCount - 1 would wrap to the largest value. With 1000
  // samples a start of 999 is kept and 1000 is skipped, and an end of 1500 becomes 999.
  if (ctx.sampleCount == 0 || s > ctx.sampleCount - 1) return false;
  *start = s;
  *end = std::min(e, ctx.sampleCount - 1);
  return true;
}

// Being noreturn lets GetCurveRecordSize end in this call without a return value. The exception
// derives from std::exception, which ComputeLayout and Serialize catch.
[[noreturn]] void UnknownKind(int kind, int line) {
  char text[128];
  snprintf(text, sizeof text, "Unknow Curve Type : %d(%s:%d)", kind, "LMTCtrlCurveAgent", line);
  throw std::logic_error(text);
}

// Takes a void pointer so that it serves every Add method of the pin, whatever curve type it
// returns; null counts as a refusal.
int Added(const void* curve) { return curve ? LMT_RECORD_OK : LMT_RECORD_REFUSED; }

}  // namespace

// Has to agree byte for byte with WriteCurveRecord. A field added there needs its width added
// here, or Serialize finds a wrong total and gives up. LMT_CURVE_IMAGE has no case because it is
// only read, and becomes a new-image curve then.
uint32_t GetCurveRecordSize(const C_LMTUnitCtrlCurve& c) {
  switch (c.GetKind()) {
    case LMT_CURVE_LEVEL:
      return 14;
    case LMT_CURVE_FLASH:
      return 29;
    case LMT_CURVE_RAMP:
      return 19;
    case LMT_CURVE_ENVELOP: {
      int n = 0;
      static_cast<const C_LMTEnvelopCtrlCurve&>(c).GetGammaPoints(&n);
      // Without gamma points the record stops after group size and invert. With them come a 4-byte
      // count, 5 bytes per point and the phase: two points give 33 bytes.
      return n == 0 ? 15 : 5 * static_cast<uint32_t>(n) + 23;
    }
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE:
      // Header 12, count 2, five bytes per point, invert 1 and phase 4, so three points take 34
      // bytes. Polylines go through the same cast and so have to be usable as
      // C_LMTSplineCtrlCurve.
      return 5 * static_cast<uint32_t>(static_cast<const C_LMTSplineCtrlCurve&>(c).GetCount()) + 19;
    case LMT_CURVE_SINE:
      return 24;
    case LMT_CURVE_TRIANGLE:
      return 28;
    case LMT_CURVE_NEW_IMAGE:
      // The count is part of the long header, so only the points and the invert byte add to its 32
      // bytes.
      return 5 * static_cast<uint32_t>(static_cast<const C_LMTNewImageCtrlCurve&>(c).GetPointCount()) + 33;
    case LMT_CURVE_ENERGY:
      return 20;
    case LMT_CURVE_COLOR_FLYER:
    case LMT_CURVE_COLOR_ENVELOP:
      return 19;
    default:
      UnknownKind(c.GetKind(), __LINE__);
  }
}

// The periodic fields that sine and triangle records share, in stored order.
template <class Curve>
void WritePeriodicFields(LeWriter& out, const Curve& k) {
  // These twelve bytes start at offset 12 in a sine record and at 16 in a triangle record, where
  // the peak comes first. The reader uses fixed offsets for both, so the order matters.
  out.U8(k.GetHighLevel());
  out.U8(k.GetLowLevel());
  out.U16(k.GetFrequencyInteger());
  out.U16(k.GetFrequencyFraction());
  out.U8(k.GetFractionDigits());
  out.U8(k.GetInvert());
  out.U32(k.GetPhase());
}

// The size goes into the header before the fields are written, and nothing corrects it afterwards.
void WriteCurveRecord(const C_LMTUnitCtrlCurve& c, LeWriter& out) {
  const uint32_t size = GetCurveRecordSize(c);
  switch (c.GetKind()) {
    case LMT_CURVE_LEVEL: {
      auto& k = static_cast<const C_LMTLevelCtrlCurve&>(c);
      ShortHeader(out, c, size);
      out.U8(k.GetLevel());
      out.U8(k.GetInvert());
      break;
    }
    case LMT_CURVE_RAMP: {
      auto& k = static_cast<const C_LMTRampCtrlCurve&>(c);
      ShortHeader(out, c, size);
      out.U8(k.GetInitialLevel());
      out.U8(k.GetFinalLevel());
      out.U8(k.GetInvert());
      out.U32(k.GetPhase());
      break;
    }
    case LMT_CURVE_FLASH: {
      auto& k = static_cast<const C_LMTFlashCtrlCurve&>(c);
      uint16_t integer = k.GetFrequencyInteger();
      ShortHeader(out, c, size);
      // The frequency is stored twice. This first pair never has a whole part below 1; the second
      // pair, at offsets 20 and 22, holds the exact values. Whole part 0 with fraction 5 is
      // written as 1 and 0 here, then as 0 and 5 there, and the reader prefers the second pair
      // when the record has it.
      out.U16(std::max<uint16_t>(1, integer));
      out.U8(k.GetDutyPercent());
      out.U8(k.GetHighLevel());
      out.U8(k.GetLowLevel());
      out.U16(integer >= 1 ? k.GetFrequencyFraction() : 0);
      out.U8(k.GetFractionDigits());
      out.U16(integer);
      out.U16(k.GetFrequencyFraction());
      out.U8(k.GetInvert());
      out.U32(k.GetPhase());
      break;
    }
    case LMT_CURVE_SINE: {
      auto& k = static_cast<const C_LMTSineCtrlCurve&>(c);
      ShortHeader(out, c, size);
      WritePeriodicFields(out, k);
      break;
    }
    case LMT_CURVE_TRIANGLE: {
      auto& k = static_cast<const C_LMTTriangleCtrlCurve&>(c);
      ShortHeader(out, c, size);
      // The peak comes ahead of the shared fields and shifts them by four bytes against the sine
      // record.
      out.U32(k.GetPeakPosition());
      WritePeriodicFields(out, k);
      break;
    }
    case LMT_CURVE_ENERGY: {
      auto& k = static_cast<const C_LMTEnergyCtrlCurve&>(c);
      ShortHeader(out, c, size);
      out.U16(k.GetWindowSize());
      out.U16(k.GetThreshold());
      // Low before high, the reverse of the flash, sine and triangle records.
      out.U8(k.GetLowLevel());
      out.U8(k.GetHighLevel());
      out.U8(k.GetInvert());
      out.U8(0);
      break;
    }
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE: {
      auto& k = static_cast<const C_LMTSplineCtrlCurve&>(c);
      ShortHeader(out, c, size);
      out.U16(static_cast<uint16_t>(k.GetCount()));
      for (const tagLMTCurveCtrlPoint& p : k.GetPoints()) {
        out.U32(p.position);
        out.U8(p.level);
      }
      // Invert and phase follow the points, so their offsets depend on the stored count: 14 + 5n
      // and 15 + 5n.
      out.U8(k.GetInvert());
      out.U32(k.GetPhase());
      break;
    }
    case LMT_CURVE_NEW_IMAGE: {
      auto& k = static_cast<const C_LMTNewImageCtrlCurve&>(c);
      LongHeader(out, c, size, static_cast<uint32_t>(k.GetPointCount()));
      for (const tagLMTCurveCtrlPoint& p : k.GetPoints()) {
        out.U32(p.position);
        out.U8(p.level);
      }
      out.U8(k.GetInvert());
      break;
    }
    case LMT_CURVE_ENVELOP: {
      auto& k = static_cast<const C_LMTEnvelopCtrlCurve&>(c);
      int n = 0;
      const tagLMTGammaPoint* g = k.GetGammaPoints(&n);
      ShortHeader(out, c, size);
      out.U16(k.GetGroupSize());
      out.U8(k.GetInvert());
      // The record ends here at 15 bytes, matching the size function; the reader then passes phase
      // 0.
      if (n == 0) break;
      out.U32(static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) {
        out.U32(g[i].input);
        out.U8(g[i].output);
      }
      out.U32(k.GetPhase());
      break;
    }
    case LMT_CURVE_COLOR_FLYER:
    case LMT_CURVE_COLOR_ENVELOP: {
      auto& k = static_cast<const C_LMTColorCtrlCurve&>(c);
      ShortHeader(out, c, size);
      out.U16(static_cast<uint16_t>(k.GetGroupIndex()));
      // Filler that keeps the phase at offset 15, where the reader expects it.
      out.U8(0);
      out.U32(k.GetPhase());
      break;
    }
    default:
      UnknownKind(c.GetKind(), __LINE__);
  }
}

// Sets `consumed` to the record's size as soon as that size proves usable, so the caller can step
// over a skipped or refused record. It stays 0 only for a truncated one. Fields missing from a
// shorter record take defaults, which is why most cases test the size before reading their last
// fields.
int ReadCurveRecord(C_LMTPwmPinCtrlCurve& pin, const uint8_t* record, size_t available,
                    const S_LMTRecordContext& ctx, size_t* consumed) {
  if (consumed) *consumed = 0;
  // Three bytes hold the kind and a 16-bit size, the least needed to go on.
  if (!record || available < 3) return LMT_RECORD_TRUNCATED;
  const int kind = record[0];
  const bool longHeader = kind == LMT_CURVE_IMAGE || kind == LMT_CURVE_NEW_IMAGE;
  // With fewer than five bytes left a long header's size cannot be read; 0 then fails the minimum
  // test and the record counts as truncated.
  size_t size = longHeader ? (available >= 5 ? LeReader::U32At(record + 1) : 0) : LeReader::U16At(record + 1);
  size_t minimum = longHeader ? LMT_LONG_HEADER_SIZE : LMT_SHORT_HEADER_SIZE;
  // The minimum also rules out size 0, which would leave the caller on the same record.
  if (size < minimum || size > available) return LMT_RECORD_TRUNCATED;
  if (consumed) *consumed = size;
  const RecordView r{record, size};
  const size_t startAt = longHeader ? 5 : 3;

  uint32_t start = 0, end = 0;
  if (!RecordRange(r, startAt, ctx, &start, &end)) return LMT_RECORD_OK;  // past the sound: skipped

  switch (kind) {
    case LMT_CURVE_LEVEL:
      return Added(pin.AddLevel(start, end, r.U8(12), size > 13 ? r.U8(13) : 0));
    case LMT_CURVE_RAMP: {
      uint8_t invert = size >= 15 ? r.U8(14) : 0;
      // The writer fills this field from GetPhase, and it is handed on as the minimum length. It
      // scales by the plain factor, as a phase does, and not as a position.
      uint32_t minimumLength = size >= 19 ? ScalePhase(r.U32(15), ctx) : 0;
      return Added(pin.AddRamp(start, end, minimumLength, r.U8(12), r.U8(13), invert));
    }
    case LMT_CURVE_FLASH: {
      uint16_t integer = r.U16(12), fraction = 0;
      uint8_t digits = 0;
      // Up to 17 bytes the record gives only a whole frequency. Longer ones add a fraction and its
      // digits, and past 20 bytes the exact pair replaces both parts while the digits from offset
      // 19 stay in use.
      if (size > 17) {
        fraction = r.U16(17);
        digits = r.U8(19);
      }
      if (size > 20) {
        integer = r.U16(20);
        fraction = r.U16(22);
      }
      uint8_t invert = size > 24 ? r.U8(24) : 0;
      uint32_t phase = size >= 29 ? ScalePhase(r.U32(25), ctx) : 0;
      return Added(pin.AddFlash(start, end, phase, ctx.sampleRate, integer, r.U8(14), r.U8(15), r.U8(16), fraction,
                                digits, invert));
    }
    case LMT_CURVE_SINE: {
      uint8_t invert = size > 19 ? r.U8(19) : 0;
      uint32_t phase = size >= 24 ? ScalePhase(r.U32(20), ctx) : 0;
      return Added(pin.AddSine(start, end, phase, ctx.sampleRate, r.U8(12), r.U8(13), r.U16(14), r.U16(16), r.U8(18),
                               invert));
    }
    case LMT_CURVE_TRIANGLE: {
      uint32_t peak = r.U32(12);
      // Scaled by the plain factor without regard to the curve's start, unlike the points of
      // splines and polylines.
      if (ctx.scale) peak = ScaleTrunc(peak, ctx);
      uint8_t invert = size > 23 ? r.U8(23) : 0;
      uint32_t phase = size >= 28 ? ScalePhase(r.U32(24), ctx) : 0;
      return Added(pin.AddTriangle(start, end, phase, peak, ctx.sampleRate, r.U8(16), r.U8(17), r.U16(18), r.U16(20),
                                   r.U8(22), invert));
    }
    case LMT_CURVE_ENERGY:
      // Arguments are not in stored order: both levels, at 16 and 17, go in ahead of the threshold
      // at 14.
      return Added(pin.AddEnergy(start, end, r.U16(12), r.U8(16), r.U8(17), r.U16(14), r.U8(18), ctx.samples));
    case LMT_CURVE_SPLINE:
    case LMT_CURVE_POLYLINE: {
      const size_t n = r.U16(12);
      std::vector<tagLMTCurveCtrlPoint> points;
      // The bounds test ends the loop when the stored count promises more points than the record
      // holds.
      for (size_t i = 0; i < n && r.Has(14 + 5 * i, 5); ++i) {
        uint32_t x = r.U32(14 + 5 * i);
        uint8_t level = r.U8(18 + 5 * i);
        // Passes the start and end as stored, not the scaled ones, because x is still in the old
        // scale at this point.
        if (ctx.scale) x = ScalePointIndex(x, r.U32(startAt), r.U32(startAt + 4), ctx.factor);
        // Scaled or not, a spline point past the end is moved to it: the render spans the points, and one
        // far past the sound once made it take seconds.
        if (kind == LMT_CURVE_SPLINE && x > end) {
          // With end 100, points at 10, 50, 200 and 300 become 10, 50 and 100; the rest are
          // dropped, so no two points pile up on the end.
          points.push_back(tagLMTCurveCtrlPoint{end, level});
          break;
        }
        points.push_back(tagLMTCurveCtrlPoint{x, level});
      }
      // Uses the stored count n, not points.size(), because the bytes follow all n points even
      // when the loop stopped early. If n is larger than the record allows, the size tests fail
      // and both values are 0.
      uint8_t invert = size > 5 * n + 14 ? r.U8(14 + 5 * n) : 0;
      uint32_t phase = size >= 5 * n + 19 ? ScalePhase(r.U32(15 + 5 * n), ctx) : 0;
      int count = static_cast<int>(points.size());
      if (kind == LMT_CURVE_SPLINE) return Added(pin.AddSpline(start, end, phase, points.data(), count, invert));
      return Added(pin.AddPolyline(start, end, phase, points.data(), count, invert));
    }
    case LMT_CURVE_NEW_IMAGE: {
      // A range of one sample or less is skipped, not refused, so reading goes on with the next
      // record.
      if (end <= start) return LMT_RECORD_OK;
      const size_t n = r.U32(14);
      // The nothrow form turns a failed allocation into a refusal. Until AddCurve is called the
      // list belongs to this function, so a failing AddPoint has to delete it.
      auto* list = new (std::nothrow) C_LMTNewImageCtrlCurve(start, end);
      if (!list) return LMT_RECORD_REFUSED;
      for (size_t i = 0; i < n && r.Has(32 + 5 * i, 5); ++i) {
        uint32_t x = r.U32(32 + 5 * i);
        if (ctx.scale) x = ScalePointIndex(x, r.U32(startAt), r.U32(startAt + 4), ctx.factor);
        if (!list->AddPoint(x, r.U8(36 + 5 * i))) {
          delete list;
          return LMT_RECORD_REFUSED;
        }
      }
      if (size > 5 * n + 32) list->SetInvert(r.U8(32 + 5 * n));
      return pin.AddCurve(list) == 0 ? LMT_RECORD_OK : LMT_RECORD_REFUSED;
    }
    // Stores one level byte per sample and is turned into a point list that keeps a point only
    // where the level changes. Levels 10, 10, 20, 20 from sample 100 become points at 100 with
    // level 10 and at 102 with level 20.
    case LMT_CURVE_IMAGE: {
      if (end <= start) return LMT_RECORD_OK;
      auto* list = new (std::nothrow) C_LMTNewImageCtrlCurve(start, end);
      if (!list) return LMT_RECORD_REFUSED;
      const size_t stored = size - LMT_LONG_HEADER_SIZE;
      const size_t length = static_cast<size_t>(end) - start + 1;
      // The end may have been clipped to the sound, leaving more stored bytes than samples; a
      // short record may leave fewer.
      const size_t n = std::min(stored, length);
      for (size_t i = 0; i < n; ++i) {
        uint8_t level = record[LMT_LONG_HEADER_SIZE + i];
        // Testing i first keeps the look-back from comparing the first level with a header byte.
        if (i == 0 || level != record[LMT_LONG_HEADER_SIZE + i - 1])
          if (!list->AddPoint(static_cast<uint32_t>(start + i), level)) {
            delete list;
            return LMT_RECORD_REFUSED;
          }
      }
      return pin.AddCurve(list) == 0 ? LMT_RECORD_OK : LMT_RECORD_REFUSED;
    }
    case LMT_CURVE_ENVELOP: {
      uint8_t invert = size > 14 ? r.U8(14) : 0;
      std::vector<tagLMTGammaPoint> gamma;
      uint32_t phase = 0;
      // A record of 16 to 18 bytes passes this test, but its count does not fit and reads as 0, so
      // it loads without gamma points.
      if (size >= 16) {
        const size_t n = r.U32(15);
        for (size_t i = 0; i < n && r.Has(19 + 5 * i, 5); ++i) {
          // Gamma inputs are levels (0..255): a larger one is out of range, so the record is skipped
          // (it would also make the gamma table as long as that input).
          const uint32_t input = r.U32(19 + 5 * i);
          if (input > 255) return LMT_RECORD_OK;
          gamma.push_back(tagLMTGammaPoint{input, r.U8(23 + 5 * i)});
        }
        // The phase sits behind all n stored points and is read only when the record is long
        // enough for both.
        if (size >= 5 * n + 23) phase = ScalePhase(r.U32(19 + 5 * n), ctx);
      }
      // data() of an empty vector need not be null, so null is passed explicitly when there are no
      // gamma points.
      return Added(pin.AddEnvelop(start, end, phase, r.U16(12), ctx.samples, invert, static_cast<int>(gamma.size()),
                                  gamma.empty() ? nullptr : gamma.data()));
    }
    case LMT_CURVE_COLOR_FLYER:
    case LMT_CURVE_COLOR_ENVELOP: {
      uint32_t phase = size >= 19 ? ScalePhase(r.U32(15), ctx) : 0;
      // An index into ctx.groups, used as stored. This is why Deserialize loads groups before
      // curves and why ReadGroupRecord adds a placeholder for a group it cannot use.
      int32_t group = r.U16(12);
      uint8_t carrier = static_cast<uint8_t>(ctx.pin);
      if (kind == LMT_CURVE_COLOR_FLYER) return Added(pin.AddColorFlyer(start, end, phase, carrier, group, ctx.groups));
      return Added(pin.AddColorEnvelop(start, end, phase, carrier, group, ctx.groups, ctx.samples));
    }
    default:
      return LMT_RECORD_OK;  // unknown kind: skipped by its size
  }
}

// ---------------------------------------------------------------------------------------------

uint32_t GetGroupRecordSize(const C_LMTGroupUnitCtrlCurve& group) {
  // A group that is not a colour group gives null here and counts as having no colours: 18 bytes.
  // Two colours make 34.
  auto* colours = dynamic_cast<const C_LMTGroupColorCtrlCurve*>(&group);
  return 8 * (colours ? colours->GetColorCount() : 0) + 18;
}

// The pins are at offsets 11 to 13, the colour count at 15 and the entries from 17, eight bytes
// each. The invert byte comes last, at 17 + 8n.
void WriteGroupRecord(const C_LMTGroupUnitCtrlCurve& group, LeWriter& out) {
  auto* colours = dynamic_cast<const C_LMTGroupColorCtrlCurve*>(&group);
  uint32_t n = colours ? colours->GetColorCount() : 0;
  out.U8(static_cast<uint8_t>(group.GetKind()));
  out.U16(static_cast<uint16_t>(GetGroupRecordSize(group)));
  out.U32(group.GetStart());
  out.U32(group.GetEnd());
  out.U8(group.GetPin(0));
  out.U8(group.GetPin(1));
  out.U8(group.GetPin(2));
  out.U8(0);
  out.U16(static_cast<uint16_t>(n));
  if (colours)
    for (const tagLMTColorEntry& e : colours->Colors()) {
      out.U32(e.position);
      // Three channel bytes in rising order; the reader puts them back into bits 0 to 7, 8 to 15
      // and 16 to 23.
      out.U8(static_cast<uint8_t>(ColorChannel(e.color, 0)));
      out.U8(static_cast<uint8_t>(ColorChannel(e.color, 1)));
      out.U8(static_cast<uint8_t>(ColorChannel(e.color, 2)));
      out.U8(e.ramp ? 1 : 0);
    }
  out.U8(group.GetInvert());
}

// Every record that is read successfully adds one group, even when its kind is unknown or its
// range lies past the sound. Skipping one, as ReadCurveRecord does with curves, would make later
// colour curves point at the wrong group.
int ReadGroupRecord(C_LMTGroupPinCtrlCurve& groups, const uint8_t* record, size_t available,
                    const S_LMTRecordContext& ctx, size_t* consumed) {
  if (consumed) *consumed = 0;
  if (!record || available < 3) return LMT_RECORD_TRUNCATED;
  size_t size = LeReader::U16At(record + 1);
  // Eleven bytes cover kind, size, start and end; later fields may be missing and then read as 0.
  if (size < 11 || size > available) return LMT_RECORD_TRUNCATED;
  if (consumed) *consumed = size;
  const RecordView r{record, size};
  const int kind = record[0];
  uint32_t start = 0, end = 0;
  bool inRange = RecordRange(r, 3, ctx, &start, &end);

  if (kind != LMT_GROUP_COLOR_FLYER && kind != LMT_GROUP_COLOR_ENVELOP) {
    if (!inRange) {
      // RecordRange leaves both values at 0 when it fails, so the stored range is used for the
      // unknown group.
      start = r.U32(3);
      end = r.U32(7);
    }
    return groups.AddUnknownGroup(start, end) == 0 ? LMT_RECORD_OK : LMT_RECORD_REFUSED;
  }
  if (!inRange) {
    // A placeholder keeps the indices of the later groups.
    uint32_t last = ctx.sampleCount ? ctx.sampleCount - 1 : 0;
    // Two entries of colour 0 that span the whole sound. With no sound both sit at position 0.
    tagLMTColorEntry two[2] = {{0, 0, 0}, {last, 0, 0}};
    return groups.AddColorGroup(LMT_GROUP_COLOR_FLYER, 0, 1, 1, 0, last, two, 2, 0) ? LMT_RECORD_OK
                                                                                     : LMT_RECORD_REFUSED;
  }
  const size_t n = r.U16(15);
  std::vector<tagLMTColorEntry> entries;
  for (size_t i = 0; i < n && r.Has(17 + 8 * i, 8); ++i) {
    size_t at = 17 + 8 * i;
    uint32_t x = r.U32(at);
    // As with curve points, the stored range is passed because x has not been scaled yet.
    if (ctx.scale) x = ScalePointIndex(x, r.U32(3), r.U32(7), ctx.factor);
    uint32_t color = static_cast<uint32_t>(r.U8(at + 4)) | (static_cast<uint32_t>(r.U8(at + 5)) << 8) |
                     (static_cast<uint32_t>(r.U8(at + 6)) << 16);
    int32_t ramp = r.U8(at + 7) ? 1 : 0;
    // The first entry past the end is moved onto it and the later ones are dropped: with end 100,
    // entries at 0, 60, 140 and 180 become 0, 60 and 100.
    if (x > end) {
      entries.push_back(tagLMTColorEntry{end, color, ramp});
      break;
    }
    entries.push_back(tagLMTColorEntry{x, color, ramp});
  }
  uint8_t invert = size > 8 * n + 17 ? r.U8(17 + 8 * n) : 0;
  // A lone entry is doubled with the same colour and ramp, so the group gets two. In a range of
  // 100 to 500, an entry at 100 gains a copy at 500, while one at 300 gains a copy at 100, placed
  // in front to keep the positions rising.
  if (entries.size() == 1) {
    tagLMTColorEntry copy = entries.front();
    if (copy.position == start) {
      copy.position = end;
      entries.push_back(copy);
    } else {
      copy.position = start;
      entries.insert(entries.begin(), copy);
    }
  }
  return groups.AddColorGroup(kind, r.U8(11), r.U8(12), r.U8(13), start, end, entries.data(),
                              static_cast<int>(entries.size()), invert)
             ? LMT_RECORD_OK
             : LMT_RECORD_REFUSED;
}
