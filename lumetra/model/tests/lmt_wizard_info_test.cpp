// Tests of the wizard information ("LMTI"): default size, record round trip, normalization and damaged records.
#include "lumetra/model/lmt_wizard_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/byte_order.h"

namespace {

std::vector<uint8_t> Written(C_LMTWizardInfo& info) {
  // The buffer starts as 0xEE, so a byte that Write leaves out does not pass for a written zero.
  std::vector<uint8_t> b(info.GetSize(), 0xEE);
  EXPECT_EQ(info.Write(b.data(), static_cast<uint32_t>(b.size())), 0);
  return b;
}

// A record is a 38-byte header and a body: the tag at 0, the type at 10, the body length at 14 and
// the body at 38. The tests below count their offsets from this layout.
void AppendRecord(std::vector<uint8_t>& out, uint32_t type, const std::vector<uint8_t>& body) {
  LeWriter w;
  w.Bytes("WIZTYPE", 7);
  w.Zeros(3);
  w.U32(type);
  w.U32(static_cast<uint32_t>(body.size()));
  w.Zeros(20);
  w.Bytes(body.data(), body.size());
  out.insert(out.end(), w.Data().begin(), w.Data().end());
}

std::vector<uint8_t> Head() {
  LeWriter w;
  w.Bytes("WIZINFO", 7);
  w.Zeros(3);
  w.U32(38);
  // Write puts the total size in this field. It is 0 here, and Parse is still expected to accept
  // the content.
  w.U32(0);
  w.Zeros(20);
  return w.Data();
}

// A 36-byte description with the flag at byte 6, the key at 10 and the count at 17. The fields are
// not aligned, so they are written bytewise.
std::vector<uint8_t> Led(uint32_t key, uint32_t flag, uint32_t count) {
  std::vector<uint8_t> b(36, 0);
  std::memcpy(b.data(), "LEDA", 4);
  LeWriter::U32To(&b[6], flag);
  LeWriter::U32To(&b[10], key);
  LeWriter::U32To(&b[17], count);
  return b;
}

TEST(WizardInfoTest, DefaultsWriteTheDocumentedSize) {
  C_LMTWizardInfo info;
  const uint32_t expected = 38 + 32 * 43 + 32 * 51 + 32 * 43 + 256 * 66;
  EXPECT_EQ(info.GetSize(), expected);
  std::vector<uint8_t> b = Written(info);
  EXPECT_EQ(std::memcmp(b.data(), "WIZINFO", 7), 0);
  EXPECT_EQ(LeReader::U32At(&b[10]), 38u);
  EXPECT_EQ(LeReader::U32At(&b[14]), expected);
  EXPECT_EQ(std::memcmp(&b[38], "WIZTYPE", 7), 0);
  EXPECT_EQ(LeReader::U32At(&b[38 + 10]), 0u);  // first record: pin list A
  // Past the head, the record header and the pin number byte, this is the default value of the
  // first entry in list A.
  EXPECT_EQ(LeReader::U32At(&b[38 + 38 + 1]), 0xFFFFFFu);
}

TEST(WizardInfoTest, WrittenContentParsesBack) {
  C_LMTWizardInfo info;
  info.SetPinListC(4, 77);
  const uint32_t triple[3] = {1, 2, 3};
  info.SetPinListB(9, triple);
  info.SetLedDescription(Led(5, 1, 12).data());
  info.m_palettes[3] = {10, 20, 30};
  std::vector<uint8_t> b = Written(info);
  C_LMTWizardInfo back;
  // Starts from a reset object so that the values checked below come from the parsed bytes.
  back.Reset();
  ASSERT_EQ(back.Parse(b.data(), static_cast<uint32_t>(b.size())), 0);
  uint8_t pin = 0;
  uint32_t value = 0;
  ASSERT_EQ(back.GetPinListC(4, &pin, &value), 0);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(back.m_listB[9].values[2], 3u);
  ASSERT_EQ(back.m_leds.size(), 1u);
  EXPECT_EQ(back.m_ledFlagRead, 1);
  EXPECT_EQ(back.m_palettes[3], (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(back.m_paletteRead, 1);
  EXPECT_EQ(back.m_listARead, 1);
  // Writing the parsed copy again must give the same bytes, which also covers the fields not
  // checked one by one above.
  EXPECT_EQ(Written(back), b);
}

TEST(WizardInfoTest, TableGetsOneLedItemPerLedOnRowsOfTen) {
  C_LMTWizardInfo info;
  info.SetLedDescription(Led(7, 0, 105).data());
  C_LMTWizardInfo::Table t;
  // The same key as the LED description, which is how Normalize finds the LED count for this
  // table.
  t.key = 7;
  C_LMTWizardInfo::TableItem kept;
  kept.first = 4;
  // Ten LEDs to a row: index 104 is 10 * 10 + 4, so row 10 and column 4.
  kept.second = 10;  // LED 105: column 4, row 10
  kept.a = 99;
  t.leds.push_back(kept);
  info.m_tables.push_back(t);
  info.Normalize();
  const auto& leds = info.m_tables[0].leds;
  ASSERT_EQ(leds.size(), 105u);
  EXPECT_EQ(leds[0].first, 0);
  EXPECT_EQ(leds[0].second, 0);
  EXPECT_EQ(leds[104].first, 4);
  EXPECT_EQ(leds[104].second, 10);
  // The item that was there before is kept with its own value and moved to its place; the other
  // 104 are filled in around it.
  EXPECT_EQ(leds[104].a, 99u);
  EXPECT_EQ(leds[10].second, 1);
}

TEST(WizardInfoTest, PaletteRecordsAreCheckedBeforeUse) {
  std::vector<uint8_t> c = Head();
  auto palette = [](uint32_t index, uint32_t n, uint32_t actual) {
    // The header states n colours and 4 * n bytes, while actual sets how many really follow, so
    // the two can be made to disagree.
    LeWriter w;
    w.Bytes("PALETTEI", 8);
    w.U32(index);
    w.U32(n);
    w.U32(4 * n);
    w.U32(0);
    w.U32(0);
    for (uint32_t i = 0; i < actual; ++i) w.U32(i + 1);
    return w.Data();
  };
  AppendRecord(c, 7, palette(300, 2, 2));  // index past 255: ignored
  AppendRecord(c, 7, palette(5, 3, 2));    // count does not match the length: ignored, flag set
  C_LMTWizardInfo info;
  ASSERT_EQ(info.Parse(c.data(), static_cast<uint32_t>(c.size())), 0);
  EXPECT_EQ(info.m_paletteRead, 1);
  for (const auto& p : info.m_palettes) EXPECT_TRUE(p.empty());
}

TEST(WizardInfoTest, DamagedContentStopsQuietlyOrFailsWithTheTagCode) {
  C_LMTWizardInfo info;
  std::vector<uint8_t> bad(40, 0);
  // A record tag where the head's WIZINFO tag is expected.
  std::memcpy(bad.data(), "WIZTYPE", 7);
  EXPECT_EQ(info.Parse(bad.data(), 40), 13);
  EXPECT_EQ(info.Parse(bad.data(), 37), 0);  // shorter than one header: ignored

  // A table whose counts overflow 32 bits must not pass the length check.
  std::vector<uint8_t> c = Head();
  std::vector<uint8_t> table(44, 0);
  std::memcpy(table.data(), "CPHI", 4);
  // The two counts add up to 2^32, which is 0 in 32-bit arithmetic, while the body has only 44
  // bytes.
  LeWriter::U32To(&table[16], 0x10000000u);
  LeWriter::U32To(&table[24], 0xF0000000u);
  AppendRecord(c, 6, table);
  // Pin 3 with the value 9. It follows the refused table, so finding it shows that Parse skips
  // that record and goes on.
  std::vector<uint8_t> pinC = {3, 9, 0, 0, 0};
  AppendRecord(c, 2, pinC);
  // The last record claims more body than there is.
  AppendRecord(c, 2, {4, 1, 0, 0, 0});
  // Counts back over the 5 body bytes and 24 header bytes to the length field at byte 14 of the
  // last record.
  LeWriter::U32To(&c[c.size() - 5 - 24], 5000);
  ASSERT_EQ(info.Parse(c.data(), static_cast<uint32_t>(c.size())), 0);
  EXPECT_TRUE(info.m_tables.empty());
  uint8_t pin = 0;
  uint32_t value = 0;
  ASSERT_EQ(info.GetPinListC(3, &pin, &value), 0);
  EXPECT_EQ(value, 9u);
  ASSERT_EQ(info.GetPinListC(4, &pin, &value), 0);
  // The cut record for pin 4 carried the value 1; 0 shows that it was not applied.
  EXPECT_EQ(value, 0u);
  // Pin numbers end at 31, so 40 is refused with a code and not looked up.
  EXPECT_EQ(info.GetPinListC(40, &pin, &value), 13);
}

}  // namespace
