// Tests of curve and group records: round trips of every kind, older short records, bad sizes and scaling.
#include "lumetra/model/curves/lmt_curve_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "lumetra/model/curves/lmt_color_envelop_ctrl_curve.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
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

// Checks that curves and colour groups survive being written to byte records and read back, and
// that short, damaged or out-of-range records give the expected result code. The fixture builds a
// 300-sample sound, an agent over it and the record context that carries the sample count, scale
// and target pin to the readers. Tests turn a curve into bytes with Record, or lay bytes out by
// hand with ShortRecord, pass them to Read, and compare the added curve's fields, bytes or Render
// output. Changes to m_ctx, such as the scale factor, stay in force until the end of the test that
// makes them.
class RecordTest : public ::testing::Test {
 protected:
  // The sound is filled before it is attached, and the agent attaches it before m_ctx takes the
  // sample pointer and group list from the agent. Keep this order when adding steps, because m_ctx
  // holds what the agent returned at that moment.
  void SetUp() override {
    std::vector<int16_t> x(300);
    // A sawtooth that climbs from -12000 to 16800 in steps of 800 and restarts after 37 samples,
    // so curves that follow the sound have a changing signal to work on.
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>((i % 37) * 800 - 12000);
    m_sound.SetFormat(8000, 0, 1, 16, 16, 1);
    m_sound.SetData(x.data(), static_cast<DWORD>(x.size() * 2));
    m_presentation.Attach(&m_sound);
    m_agent = std::make_unique<C_LMTCtrlCurveAgent>(&m_presentation);
    m_agent->AttachSound(false);
    m_ctx.sampleCount = 300;
    m_ctx.sampleRate = 8000;
    m_ctx.samples = m_agent->GetSoundSamples();
    m_ctx.groups = m_agent->GetGroupList();
  }

  // Besides returning the bytes, this checks that the size computed in advance equals the size
  // written, so each use of the helper also tests GetCurveRecordSize.
  std::vector<uint8_t> Record(const C_LMTUnitCtrlCurve& c) {
    LeWriter w;
    WriteCurveRecord(c, w);
    EXPECT_EQ(w.Size(), GetCurveRecordSize(c));
    return w.Data();
  }
  // Reads bytes into pin 1; the curve added, or null.
  C_LMTUnitCtrlCurve* Read(const std::vector<uint8_t>& bytes, int* code = nullptr, size_t* consumed = nullptr,
                           int pinNumber = 1) {
    C_LMTPwmPinCtrlCurve* pin = m_agent->GetPinCurve(pinNumber);
    // The count before the read tells an added curve from a skipped record: both can return
    // LMT_RECORD_OK, but only an added curve makes the pin's list longer.
    int before = pin->GetCount();
    size_t used = 0;
    // The context names the target pin separately from the pin object passed to the reader, so the
    // two must be set together.
    m_ctx.pin = pinNumber;
    int result = ReadCurveRecord(*pin, bytes.data(), bytes.size(), m_ctx, &used);
    if (code) *code = result;
    if (consumed) *consumed = used;
    return pin->GetCount() > before ? pin->At(pin->GetCount() - 1) : nullptr;
  }
  std::vector<uint16_t> Render(C_LMTUnitCtrlCurve* c) {
    // The filler 0xEEEE makes a sample that Generate leaves unwritten show up when the output is
    // compared with known levels.
    std::vector<uint16_t> out(c->GetLength(), 0xEEEE);
    c->Generate(out.data());
    return out;
  }

  // Members are destroyed in reverse order, so the agent goes before the presentation and the
  // sound it was built on. Keep the sound first.
  C_WavData m_sound;
  C_LMTWaveformPresentationData m_presentation;
  std::unique_ptr<C_LMTCtrlCurveAgent> m_agent;
  S_LMTRecordContext m_ctx;
};

TEST_F(RecordTest, EveryKindRoundTrips) {
  C_LMTPwmPinCtrlCurve* p = m_agent->GetPinCurve(0);
  const int16_t* s = m_ctx.samples;
  tagLMTCurveCtrlPoint pts[] = {{10, 0}, {40, 200}, {90, 30}};
  tagLMTGammaPoint gamma[] = {{0, 10}, {128, 100}, {255, 250}};
  tagLMTColorEntry colours[] = {{20, 0x0000FF, 1}, {60, 0x00FF00, 0}, {120, 0xFF0000, 0}};
  C_LMTUnitCtrlCurve *red = nullptr, *green = nullptr, *blue = nullptr;
  // The three curves go to pins 0, 2 and 3, which is why the loop below reads the red one back
  // into pin 0.
  m_agent->AddColorFlyerGroup(&red, &green, &blue, 0, 2, 3, 20, 120, 7, colours, 3, 1);
  C_LMTUnitCtrlCurve *er = nullptr, *eg = nullptr, *eb = nullptr;
  m_agent->AddColorEnvelopGroup(&er, &eg, &eb, 0, 2, 3, 0, 299, 0, colours, 3, 0);

  struct Row {
    std::string name;
    C_LMTUnitCtrlCurve* curve;
    uint32_t size;
  };
  std::vector<tagLMTCurveCtrlPoint> listPts = {{30, 4}, {35, 9}, {80, 1}};
  // The sizes are fixed numbers, not computed ones, so a change of layout fails here even if
  // writer and reader still agree. A spline or polyline record, for example, takes 19 bytes plus 5
  // for each point: 19 + 3 * 5 = 34.
  const std::vector<Row> rows = {
      {"level", p->AddLevel(5, 50, 77, 1), 14},
      {"ramp", p->AddRamp(5, 50, 0, 10, 240, 0), 19},
      {"flash", p->AddFlash(0, 299, 3, 8000, 258, 30, 250, 5, 25, 2, 1), 29},
      {"sine", p->AddSine(0, 299, 11, 8000, 200, 20, 3, 5, 1, 0), 24},
      {"triangle", p->AddTriangle(10, 200, 4, 60, 8000, 220, 10, 50, 0, 0, 1), 28},
      {"spline", p->AddSpline(10, 90, 0, pts, 3, 1), 34},
      {"polyline", p->AddPolyline(10, 90, 0, pts, 3, 0), 34},
      {"point list", p->AddPointList(30, 80, listPts.data(), 3), 48},
      {"envelope", p->AddEnvelop(0, 299, 0, 40, s, 1, 3, gamma), 38},
      {"energy", p->AddEnergy(20, 280, 15, 3, 240, 4000, 1, s), 20},
      {"colour flyer", red, 19},
      {"colour envelope", er, 19},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.curve, nullptr);
    std::vector<uint8_t> bytes = Record(*row.curve);
    EXPECT_EQ(bytes.size(), row.size);
    EXPECT_EQ(bytes[0], row.curve->GetKind());
    int code = -1;
    size_t used = 0;
    // Colour curves take their channel from the pin they are read into: read them back onto red's pin.
    bool colour = row.curve->GetKind() >= LMT_CURVE_COLOR_FLYER;
    C_LMTUnitCtrlCurve* back = Read(bytes, &code, &used, colour ? 0 : 1);
    EXPECT_EQ(code, LMT_RECORD_OK);
    EXPECT_EQ(used, row.size);
    ASSERT_NE(back, nullptr);
    // Equal bytes show that the stored fields survived; the equal render after it also covers
    // state that the record does not hold directly.
    EXPECT_EQ(Record(*back), bytes);
    EXPECT_EQ(Render(back), Render(row.curve));
  }
}

TEST_F(RecordTest, FlashStoresTheLowEightBitsOfItsFrequency) {
  // 258 is 256 + 2, so both frequency fields, the older one at byte 12 and the newer one at byte
  // 20, hold 2.
  C_LMTFlashCtrlCurve flash(0, 99, 0, 8000, 258, 50, 255, 0, 0, 0);
  std::vector<uint8_t> b = Record(flash);
  EXPECT_EQ(LeReader::U16At(&b[12]), 2);
  EXPECT_EQ(LeReader::U16At(&b[20]), 2);
  // The low eight bits of 256 are 0, so this curve has only its fraction, 7. The older fields then
  // read 1 with fraction 0, while the newer fraction at byte 22 keeps the 7.
  C_LMTFlashCtrlCurve zero(0, 99, 0, 8000, 256, 50, 255, 0, 7, 1);
  b = Record(zero);
  EXPECT_EQ(LeReader::U16At(&b[12]), 1);  // at least 1 in the old field
  EXPECT_EQ(LeReader::U16At(&b[17]), 0);
  EXPECT_EQ(LeReader::U16At(&b[22]), 7);
}

// Builds a record with the 12-byte header of the short kinds: kind, 16-bit size, start, end and
// one zero byte. The body therefore starts at byte 12. The result has exactly `size` bytes: a
// short body is padded with zeros, a long one is cut, and a size below 12 cuts into the header
// itself.
std::vector<uint8_t> ShortRecord(uint8_t kind, uint16_t size, uint32_t start, uint32_t end,
                                 std::vector<uint8_t> body) {
  LeWriter w;
  w.U8(kind);
  w.U16(size);
  w.U32(start);
  w.U32(end);
  w.U8(0);
  w.Bytes(body.data(), body.size());
  w.Data().resize(size, 0);
  return w.Data();
}

TEST_F(RecordTest, OlderShortRecordsRead) {
  struct Row {
    std::string name;
    std::vector<uint8_t> bytes;
    std::function<void(C_LMTUnitCtrlCurve*)> check;
  };
  // Each size stops just before a field that longer records have, and the check expects that
  // field's default. A level record keeps its level at byte 12 and its invert flag at byte 13, so
  // 13 bytes leave the flag out and it reads as 0.
  const std::vector<Row> rows = {
      {"level of 13 bytes has no invert", ShortRecord(1, 13, 0, 9, {44}),
       [](C_LMTUnitCtrlCurve* c) {
         EXPECT_EQ(c->GetInvert(), 0);
         EXPECT_EQ(static_cast<C_LMTLevelCtrlCurve*>(c)->GetLevel(), 44);
       }},
      {"ramp of 14 bytes", ShortRecord(3, 14, 0, 9, {0, 90}),
       [](C_LMTUnitCtrlCurve* c) { EXPECT_EQ(c->GetInvert(), 0); }},
      {"flash of 17 bytes: no fraction, no digits", ShortRecord(2, 17, 0, 99, {3, 0, 50, 255, 0}),
       [](C_LMTUnitCtrlCurve* c) {
         auto* f = static_cast<C_LMTFlashCtrlCurve*>(c);
         EXPECT_EQ(f->GetFrequencyInteger(), 3);
         EXPECT_EQ(f->GetFrequencyFraction(), 0);
         EXPECT_EQ(f->GetFractionDigits(), 0);
         EXPECT_EQ(f->GetInvert(), 0);
         EXPECT_EQ(f->GetPhase(), 0u);
       }},
      {"flash of 20 bytes reads the fraction", ShortRecord(2, 20, 0, 99, {3, 0, 50, 255, 0, 5, 0, 1}),
       [](C_LMTUnitCtrlCurve* c) {
         // The fraction sits at bytes 17 and 18 and the digit count at byte 19, so 20 bytes are
         // just enough for both.
         auto* f = static_cast<C_LMTFlashCtrlCurve*>(c);
         EXPECT_EQ(f->GetFrequencyFraction(), 5);
         EXPECT_EQ(f->GetFractionDigits(), 1);
       }},
      {"sine of 19 bytes", ShortRecord(9, 19, 0, 99, {200, 0, 2, 0, 0, 0, 0}),
       [](C_LMTUnitCtrlCurve* c) { EXPECT_EQ(c->GetInvert(), 0); }},
      {"envelope of 15 bytes has the default gamma line", ShortRecord(4, 15, 0, 99, {20, 0, 1}),
       [](C_LMTUnitCtrlCurve* c) {
         int n = 0;
         const tagLMTGammaPoint* g = static_cast<C_LMTEnvelopCtrlCurve*>(c)->GetGammaPoints(&n);
         ASSERT_EQ(n, 2);
         EXPECT_EQ(g[1].input, 255u);
         EXPECT_EQ(g[1].output, 255);
         EXPECT_EQ(c->GetInvert(), 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int code = -1;
    // The rows all add to pin 1 and their ranges overlap, so the returned curve is the newest on
    // the pin, not the only one.
    C_LMTUnitCtrlCurve* c = Read(row.bytes, &code);
    EXPECT_EQ(code, LMT_RECORD_OK);
    ASSERT_NE(c, nullptr);
    row.check(c);
  }
}

TEST_F(RecordTest, RangesAreClippedSkippedOrScaled) {
  int code = -1;
  size_t used = 0;
  // The sound's last sample is 299, so a start of 300 leaves nothing to add. The result is still
  // OK and 14 bytes are consumed, which lets a caller go on to the next record.
  EXPECT_EQ(Read(ShortRecord(1, 14, 300, 400, {1, 0}), &code, &used), nullptr);
  EXPECT_EQ(code, LMT_RECORD_OK);
  EXPECT_EQ(used, 14u);
  C_LMTUnitCtrlCurve* clipped = Read(ShortRecord(1, 14, 250, 900, {1, 0}));
  ASSERT_NE(clipped, nullptr);
  EXPECT_EQ(clipped->GetEnd(), 299u);

  m_ctx.scale = true;
  m_ctx.factor = 0.5;
  // Scaling works on the length: samples 0..9 are 10 samples, half of that is 5, so the end
  // becomes 4.
  C_LMTUnitCtrlCurve* half = Read(ShortRecord(1, 14, 0, 9, {1, 0}));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->GetStart(), 0u);
  EXPECT_EQ(half->GetEnd(), 4u);
  // The phase is the last field, at byte 25. It is a distance in samples, so it scales with the
  // range: 40 * 0.5 = 20.
  C_LMTUnitCtrlCurve* flash = Read(ShortRecord(2, 29, 0, 99, {2, 0, 50, 255, 0, 0, 0, 0, 2, 0, 0, 0, 0, 40, 0, 0, 0}));
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->GetPhase(), 20u);

  // A scaled spline point far past the end once made the render span it (seconds of work, gigabytes).
  m_ctx.factor = 2.5;
  LeWriter body;
  body.U16(4);
  // With factor 2.5 the range 0..99 becomes 0..249. Point 50 moves to 125, the huge position is
  // held at the end, 249, and the last point, 5, lies behind its predecessor and is dropped, which
  // leaves three points.
  for (uint32_t x : {0u, 50u, 0xF0000000u, 5u}) {
    body.U32(x);
    body.U8(100);
  }
  auto* spline = static_cast<C_LMTSplineCtrlCurve*>(Read(ShortRecord(5, 39, 0, 99, body.Data())));
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->GetEnd(), 249u);
  const std::vector<tagLMTCurveCtrlPoint> points = spline->GetPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].position, 125u);
  EXPECT_EQ(points[2].position, 249u);
  EXPECT_EQ(Render(spline), std::vector<uint16_t>(spline->GetLength(), 100));
}

TEST_F(RecordTest, BadSizesStopTheReader) {
  struct Row {
    std::string name;
    std::vector<uint8_t> bytes;
    int code;
  };
  std::vector<uint8_t> cut = ShortRecord(1, 14, 0, 9, {1, 0});
  // The record still declares 14 bytes but only 10 are left.
  cut.resize(10);
  std::vector<uint8_t> longCut(20, 0);
  longCut[0] = 11;
  // Kind 11 has the long header with a 32-bit size at byte 1. It declares 33 bytes while the
  // buffer has 20.
  LeWriter::U32To(&longCut[1], 33);
  // The codes tell three outcomes apart: TRUNCATED when the bytes cannot hold a whole record,
  // REFUSED when the record is complete but its curve is not accepted, and OK when the reader
  // steps over a record without adding a curve.
  const std::vector<Row> rows = {
      {"size beyond the bytes", cut, LMT_RECORD_TRUNCATED},
      {"size 0", ShortRecord(1, 0, 0, 9, {}), LMT_RECORD_TRUNCATED},
      {"size below the header", ShortRecord(1, 11, 0, 9, {}), LMT_RECORD_TRUNCATED},
      {"long header cut", longCut, LMT_RECORD_TRUNCATED},
      {"two bytes", {1, 14}, LMT_RECORD_TRUNCATED},
      {"unknown kind is skipped", ShortRecord(7, 30, 0, 9, {}), LMT_RECORD_OK},
      {"refused curve", ShortRecord(2, 29, 0, 9, {2, 0, 150}), LMT_RECORD_REFUSED},
      {"envelope with a gamma input past 255 is skipped",
       ShortRecord(4, 29, 0, 99, {20, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xDF, 0xDF, 0xDF, 0xDF, 200}), LMT_RECORD_OK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int code = -1;
    EXPECT_EQ(Read(row.bytes, &code), nullptr);
    EXPECT_EQ(code, row.code);
  }
  // A spline whose points do not reach the range is refused.
  std::vector<uint8_t> spline = ShortRecord(5, 29, 0, 50, {2, 0, 5, 0, 0, 0, 1, 40, 0, 0, 0, 9});
  int code = -1;
  EXPECT_EQ(Read(spline, &code), nullptr);
  EXPECT_EQ(code, LMT_RECORD_REFUSED);
}

TEST_F(RecordTest, StoredImageBecomesAPointList) {
  // A 32-byte header followed by one level byte for each stored sample.
  std::vector<uint8_t> bytes(32 + 6, 0);
  bytes[0] = 8;
  LeWriter::U32To(&bytes[1], 38);
  LeWriter::U32To(&bytes[5], 100);
  LeWriter::U32To(&bytes[9], 109);
  // The range 100..109 has ten samples but only six levels are stored. Each change of level starts
  // a point: 5 at 100, 9 at 102 and 1 at 105.
  const uint8_t levels[] = {5, 5, 9, 9, 9, 1};
  std::copy(std::begin(levels), std::end(levels), bytes.begin() + 32);
  C_LMTUnitCtrlCurve* c = Read(bytes);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetKind(), LMT_CURVE_NEW_IMAGE);
  auto* list = static_cast<C_LMTNewImageCtrlCurve*>(c);
  ASSERT_EQ(list->GetPointCount(), 3);
  EXPECT_EQ(list->GetPoint(1)->position, 102u);
  EXPECT_EQ(list->GetPoint(2)->level, 1);
  std::vector<uint16_t> out = Render(c);
  EXPECT_EQ(out[9], 1);  // the last stored level holds to the end
}

TEST_F(RecordTest, UnknownKindsHaveNoRecordSize) {
  struct Odd final : C_LMTUnitCtrlCurve {
    Odd() : C_LMTUnitCtrlCurve(0, 5, 0) {}
    // The reader skips kind 7, but asking for the record size of such a curve throws, since there
    // is no layout to measure.
    int GetKind() const override { return 7; }
    void Generate(uint16_t*) override {}
    void Clone(C_LMTUnitCtrlCurve** out) const override { *out = nullptr; }
  } odd;
  try {
    GetCurveRecordSize(odd);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    // The text is matched as spelled, up to the colon; what follows it is left open.
    EXPECT_NE(std::string(e.what()).find("Unknow Curve Type : 7(LMTCtrlCurveAgent:"), std::string::npos);
  }
}

TEST_F(RecordTest, GroupRecordsRoundTripAndRepairShortLists) {
  tagLMTColorEntry colours[] = {{20, 0x0000FF, 1}, {60, 0x00FF00, 0}, {120, 0xFF0000, 0}};
  C_LMTGroupPinCtrlCurve source;
  C_LMTGroupUnitCtrlCurve* g = source.AddColorGroup(LMT_GROUP_COLOR_ENVELOP, 4, 5, 6, 20, 120, colours, 3, 1);
  ASSERT_NE(g, nullptr);
  LeWriter w;
  WriteGroupRecord(*g, w);
  // A group record takes 18 bytes plus 8 for each colour entry, here 42.
  ASSERT_EQ(w.Size(), 8u * 3 + 18);
  C_LMTGroupPinCtrlCurve read;
  size_t used = 0;
  ASSERT_EQ(ReadGroupRecord(read, w.Data().data(), w.Size(), m_ctx, &used), 0);
  EXPECT_EQ(used, w.Size());
  ASSERT_EQ(read.GetCount(), 1);
  LeWriter again;
  WriteGroupRecord(*read.At(0), again);
  EXPECT_EQ(again.Data(), w.Data());

  // One entry gains a copy at the end.
  C_LMTGroupUnitCtrlCurve* single = source.AddColorGroup(LMT_GROUP_COLOR_FLYER, 1, 2, 3, 20, 120, colours, 1, 0);
  LeWriter one;
  WriteGroupRecord(*single, one);
  ASSERT_EQ(ReadGroupRecord(read, one.Data().data(), one.Size(), m_ctx, &used), 0);
  auto* two = static_cast<C_LMTGroupColorCtrlCurve*>(read.At(1));
  ASSERT_EQ(two->GetColorCount(), 2u);
  EXPECT_EQ(two->Colors()[1].position, 120u);

  // Past the sound: a placeholder keeps the index; an unknown kind is kept as a stand-in.
  C_LMTGroupUnitCtrlCurve* far = source.AddColorGroup(LMT_GROUP_COLOR_FLYER, 1, 2, 3, 500, 600, colours, 2, 0);
  LeWriter beyond;
  WriteGroupRecord(*far, beyond);
  ASSERT_EQ(ReadGroupRecord(read, beyond.Data().data(), beyond.Size(), m_ctx, &used), 0);
  EXPECT_EQ(read.At(2)->GetKind(), LMT_GROUP_COLOR_FLYER);
  EXPECT_EQ(read.At(2)->GetEnd(), 299u);
  std::vector<uint8_t> unknown(18, 0);
  unknown[0] = 9;
  LeWriter::U16To(&unknown[1], 18);
  ASSERT_EQ(ReadGroupRecord(read, unknown.data(), unknown.size(), m_ctx, &used), 0);
  EXPECT_EQ(read.At(3)->GetKind(), LMT_GROUP_UNKNOWN);
  // The size field still says 18, so ten bytes are reported as truncated.
  unknown.resize(10);
  EXPECT_EQ(ReadGroupRecord(read, unknown.data(), unknown.size(), m_ctx, &used), LMT_RECORD_TRUNCATED);
}

}  // namespace
