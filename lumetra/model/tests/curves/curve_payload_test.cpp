// Tests of the curve payload: layout sizes, both forms, pin flags, and reading damaged payloads safely.
#include "lumetra/model/curves/lmt_curve_payload.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/byte_order.h"
#include "audio/wav_data.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "platform/msg/uihost.h"

namespace {

// Writes an agent's curves into a byte payload, checks the layout at fixed offsets, then reads
// payloads, whole or damaged, into a second agent. Write asks ComputeLayout for the size and gives
// Serialize a buffer of exactly that many bytes. Fresh supplies a reader with no curves, so what
// it holds afterwards came from Deserialize. The sound, the presentation and the agent are
// declared in that order because each is handed to the next, and they are destroyed in reverse.
class PayloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<int16_t> x(1000, 500);
    m_sound.SetFormat(8000, 0, 1, 16, 16, 1);
    m_sound.SetData(x.data(), static_cast<DWORD>(x.size() * 2));
    ASSERT_EQ(m_presentation.Attach(&m_sound), 0);
    ASSERT_EQ(m_agent.AttachSound(true), 0);
  }
  std::vector<uint8_t> Write(const S_LMTPayloadFilter& filter) {
    uint32_t size = ComputeLayout(m_agent, filter);
    std::vector<uint8_t> bytes(size, 0);
    if (size) {
      // EXPECT is used because ASSERT returns without a value, which does not compile in a
      // function that returns a vector.
      EXPECT_EQ(Serialize(m_agent, bytes.data(), size, filter), 0);
    }
    return bytes;
  }
  // A second agent over the same sound, without base curves.
  std::unique_ptr<C_LMTCtrlCurveAgent> Fresh() {
    auto a = std::make_unique<C_LMTCtrlCurveAgent>(&m_presentation);
    EXPECT_EQ(a->AttachSound(false), 0);
    return a;
  }

  C_WavData m_sound;
  C_LMTWaveformPresentationData m_presentation;
  C_LMTCtrlCurveAgent m_agent{&m_presentation};
  uihost::ScopedScript m_script;
};

TEST_F(PayloadTest, DocumentOfBaseCurvesIs704Bytes) {
  std::vector<uint8_t> p = Write(S_LMTPayloadFilter::Document());
  // A 32-byte header, 32 four-byte table entries and 32 groups of 17 bytes, one for each pin: 32 +
  // 128 + 544 = 704.
  ASSERT_EQ(p.size(), 32u + 128u + 32u * 17u);
  EXPECT_EQ(std::string(p.begin(), p.begin() + 3), "WIO");
  EXPECT_EQ(LeReader::U16At(&p[3]), 32);
  EXPECT_EQ(LeReader::U16At(&p[5]), 1);
  EXPECT_EQ(p[8], 32);
  EXPECT_EQ(LeReader::U32At(&p[9]), 32u);
  EXPECT_EQ(LeReader::U32At(&p[14]), 160u);
  EXPECT_EQ(LeReader::U16At(&p[18]), 0);
  EXPECT_EQ(LeReader::U32At(&p[20]), p.size());
  EXPECT_EQ(p[30], 4);
  EXPECT_EQ(p[31], 1);
  // Table entries are offsets from the start of the payload, so the group of pin 2 is at 160 + 34
  // = 194.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(LeReader::U32At(&p[32 + 4 * i]), 160u + 17u * i) << i;
}

TEST_F(PayloadTest, ClipboardOfOnePinWithOneLevelCurveIs53Bytes) {
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) m_agent.GetPinCurve(pin)->DeleteAll();
  ASSERT_NE(m_agent.AddLevelCurve(5, 10, 99, 200, 0), nullptr);
  m_agent.GetPinCurve(5)->pinSelected = 1;
  S_LMTPayloadFilter f;
  f.selectedPinsOnly = true;
  std::vector<uint8_t> p = Write(f);
  // One pin needs one table entry, so its group starts at 32 + 4 = 36 and ends at 36 + 17 = 53.
  ASSERT_EQ(p.size(), 53u);
  EXPECT_EQ(p[8], 1);
  EXPECT_EQ(LeReader::U32At(&p[14]), 36u);
  EXPECT_EQ(LeReader::U32At(&p[32]), 36u);
  // Bit 7 holds the not-enabled flag and is masked off before the pin number is compared.
  EXPECT_EQ(p[36] & 0x7F, 5);
  EXPECT_EQ(LeReader::U16At(&p[37]), 1);
}

TEST_F(PayloadTest, NothingToWriteGivesZero) {
  S_LMTPayloadFilter f;
  f.selectedPinsOnly = true;  // no pin is selected
  EXPECT_EQ(ComputeLayout(m_agent, f), 0u);
}

TEST_F(PayloadTest, RoundTripKeepsCurvesAndEnabledFlags) {
  ASSERT_NE(m_agent.AddRampCurve(3, 100, 400, 0, 0, 255, 0), nullptr);
  ASSERT_NE(m_agent.AddFlashCurve(3, 500, 900, 0, 20, 50, 255, 0, 0, 0, 1), nullptr);
  m_agent.SetPinEnabled(3, 1);
  m_agent.SetPinEnabled(4, 0);
  std::vector<uint8_t> p = Write(S_LMTPayloadFilter::Document());
  EXPECT_EQ(p[LeReader::U32At(&p[32 + 4 * 3])], 3);           // enabled: bit 7 clear
  EXPECT_EQ(p[LeReader::U32At(&p[32 + 4 * 4])], 4 | 0x80);    // not enabled
  auto b = Fresh();
  // Starts as true, so the check below shows that Deserialize clears it.
  bool abnormal = true;
  ASSERT_EQ(Deserialize(*b, p.data(), false, false, 1.0, static_cast<uint32_t>(p.size()), &abnormal), 0);
  EXPECT_FALSE(abnormal);
  ASSERT_EQ(b->GetPinCurve(3)->GetCount(), 3);
  EXPECT_EQ(b->GetPinCurve(3)->At(1)->GetKind(), LMT_CURVE_RAMP);
  EXPECT_EQ(b->GetPinCurve(3)->At(2)->GetKind(), LMT_CURVE_FLASH);
  EXPECT_EQ(b->GetPinCurve(3)->At(2)->GetInvert(), 1);
  EXPECT_EQ(b->IsPinEnabled(3), 1);
  EXPECT_EQ(b->IsPinEnabled(4), 0);
  uint16_t v1 = 0, v2 = 0;
  // The pin is rendered again after its edits before values are compared. The reader gets no such
  // call, so Deserialize must leave its values ready. Samples 150 and 300 lie on the ramp, 600 and
  // 700 on the flash.
  m_agent.RerenderPin(3);
  for (uint32_t s : {150u, 300u, 600u, 700u}) {
    m_agent.GetPinValue(3, s, &v1);
    b->GetPinValue(3, s, &v2);
    EXPECT_EQ(v1, v2) << s;
  }
}

TEST_F(PayloadTest, ScaledReadingHalvesPositions) {
  ASSERT_NE(m_agent.AddLevelCurve(0, 200, 599, 9, 0), nullptr);
  std::vector<uint8_t> p = Write(S_LMTPayloadFilter::Document());
  auto b = Fresh();
  // The 400 samples from 200 to 599 become 200: the start is halved to 100, and the end is 600 x
  // 0.5 - 1 = 299.
  ASSERT_EQ(Deserialize(*b, p.data(), true, true, 0.5, static_cast<uint32_t>(p.size())), 0);
  C_LMTUnitCtrlCurve* c = b->GetPinCurve(0)->At(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetStart(), 100u);
  EXPECT_EQ(c->GetEnd(), 299u);
  EXPECT_EQ(b->GetPinCurve(0)->pinSelected, 1);
}

TEST_F(PayloadTest, TableEntryOfZeroReadsTheHeaderAsPin87AndStops) {
  std::vector<uint8_t> p = Write(S_LMTPayloadFilter::Document());
  // Offset 0 leads to the header, whose first byte 'W' is 87. That is no pin among the 32, so
  // reading ends before a pin gets a curve, yet it does not count as abnormal.
  LeWriter::U32To(&p[32], 0);
  auto b = Fresh();
  bool abnormal = true;
  EXPECT_EQ(Deserialize(*b, p.data(), false, false, 1.0, static_cast<uint32_t>(p.size()), &abnormal), 0);
  EXPECT_FALSE(abnormal);
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) EXPECT_EQ(b->GetPinCurve(pin)->GetCount(), 0);
}

// Damaged payloads: nothing is read past the length, no crash, the abnormal box once.
TEST_F(PayloadTest, DamagedPayloadsStopReadingSafely) {
  ASSERT_NE(m_agent.AddSineCurve(7, 10, 900, 0, 255, 0, 10, 0, 0, 0), nullptr);
  const std::vector<uint8_t> good = Write(S_LMTPayloadFilter::Document());
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    int code;
    bool abnormal;
  };
  // Damage behind a whole header returns 0 with abnormal set; a length below 32 bytes gives code 6
  // and no box. Offset 40 is the table entry of pin 2, and a group's record count follows its pin
  // byte.
  const std::vector<Case> cases = {
      {"cut inside the pin table", [](std::vector<uint8_t>& p) { p.resize(60); }, 0, true},
      {"cut inside a record", [](std::vector<uint8_t>& p) { p.resize(p.size() - 5); }, 0, true},
      {"table entry past the end", [](std::vector<uint8_t>& p) { LeWriter::U32To(&p[40], 0x7FFFFFF0u); }, 0, true},
      {"record count too large", [&](std::vector<uint8_t>& p) { LeWriter::U16To(&p[LeReader::U32At(&p[32]) + 1], 60000); }, 0, true},
      {"group count too large", [](std::vector<uint8_t>& p) { LeWriter::U16To(&p[18], 500); }, 0, true},
      {"header only", [](std::vector<uint8_t>& p) { p.resize(32); }, 0, true},
      {"shorter than the header", [](std::vector<uint8_t>& p) { p.resize(20); }, 6, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> p = good;
    c.damage(p);
    // The damaged bytes sit at the end of their own allocation, so a read past it is caught by sanitizers.
    std::vector<uint8_t> exact(p);
    auto b = Fresh();
    // Clears the boxes recorded for the previous case, so the count of one below belongs to this
    // case alone.
    uihost::reset();
    bool abnormal = false;
    EXPECT_EQ(Deserialize(*b, exact.data(), false, false, 1.0, static_cast<uint32_t>(exact.size()), &abnormal), c.code)
        << c.name;
    EXPECT_EQ(abnormal, c.abnormal) << c.name;
    if (c.abnormal) {
      auto shown = uihost::records();
      ASSERT_EQ(shown.size(), 1u) << c.name;
      EXPECT_EQ(shown[0].text, LMT_PAYLOAD_ABNORMAL_TEXT);
    }
  }
}

}  // namespace
