// Tests of the .wio file: save and reopen, the enciphered chunks against the emulator stand-in,
// outside readers of the sound, and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "base/encrypt_pc1.h"
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/lmt_info_file.h"
#include "lumetra/model/lmt_wizard_file.h"
#include "lumetra/model/tests/doc_test_support.h"
#include "platform/msg/uihost.h"

namespace {

using doctest::Emulator;
using doctest::TempFolder;

// The chunks of a RIFF file as (id, bytes), read independently of our RIFF reader.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Chunks(const std::string& path) {
  std::string all;
  EXPECT_TRUE(pfs::ReadFileBytes(path, all));
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  // The first chunk starts after 12 bytes of RIFF header: the tag, the size and the form type.
  size_t at = 12;
  while (at + 8 <= all.size()) {
    std::string id = all.substr(at, 4);
    uint32_t size = LeReader::U32At(all.data() + at + 4);
    // A chunk that claims more bytes than the file holds ends the walk and is left out, so the
    // list has only chunks that are present in full.
    if (at + 8 + size > all.size()) break;
    out.emplace_back(id, std::vector<uint8_t>(all.begin() + at + 8, all.begin() + at + 8 + size));
    at += 8 + size + (size & 1);  // odd chunks are padded
  }
  return out;
}

// The first chunk with the id wins. A missing chunk gives an empty vector, so callers check the
// size before they look at the bytes.
std::vector<uint8_t> Chunk(const std::string& path, const std::string& id) {
  for (auto& c : Chunks(path))
    if (c.first == id) return c.second;
  return {};
}

// Rewrites the bytes of one chunk in place (the file keeps its size) or cuts the file.
void PatchFile(const std::string& path, const std::function<void(std::string&)>& change) {
  // A failed ASSERT returns from this helper only, not from the calling test; the test goes on and
  // fails in its later checks.
  std::string all;
  ASSERT_TRUE(pfs::ReadFileBytes(path, all));
  change(all);
  ASSERT_TRUE(pfs::WriteFileAtomic(path, all));
}

// Gives the offset of the chunk's id, not of its payload: the size field is at +4 and the payload
// at +8. Returns npos when the id is not found.
size_t ChunkOffset(const std::string& all, const char* id) {
  size_t at = 12;
  while (at + 8 <= all.size()) {
    if (all.compare(at, 4, id) == 0) return at;
    const uint32_t size = LeReader::U32At(all.data() + at + 4);
    at += 8 + size + (size & 1);
  }
  return std::string::npos;
}


// Keeps the first `keep` bytes of a chunk (pad byte and RIFF size adjusted).
void CutChunk(std::string& all, const char* id, uint32_t keep) {
  // The offset is looked up anew on each call, so several cuts in one string may come in any order
  // even though each can shift the later chunks.
  size_t at = ChunkOffset(all, id);
  ASSERT_NE(at, std::string::npos) << id;
  const uint32_t size = LeReader::U32At(all.data() + at + 4);
  // Takes out the tail together with the old pad byte; keep must not exceed the chunk's size. With
  // size 704 and keep 100, 604 bytes go, starting 108 bytes after the id.
  all.erase(at + 8 + keep, size + (size & 1) - keep);
  // An odd payload needs a new pad byte or the next chunk would be sought one byte too early.
  // Cutting 256 to 255 removes one byte and inserts one, so the file keeps its length.
  if (keep & 1) all.insert(at + 8 + keep, 1, '\0');
  LeWriter::U32To(&all[at + 4], keep);
  // The RIFF size counts what follows the tag and the size field, hence 8 less than the file.
  // Keeping it right means a reader meets the short chunk itself and not a broken container.
  LeWriter::U32To(&all[4], static_cast<uint32_t>(all.size() - 8));
}

// Each test starts with a manager that has a plain wave open: 4000 samples at 8000 Hz, 16-bit
// mono, so 8000 bytes of sound and a last sample index of 3999. The tests' curve ends, event
// positions and byte counts rest on these numbers.
class WioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doctest::UsePrivateClipboard(m_dir.Folder());
    m_wav = m_dir.Path("in.wav");
    ASSERT_TRUE(doctest::WriteWave(m_wav, 8000, 4000));
    m_mgr = std::make_unique<C_LMTContentMgr>();
    ASSERT_EQ(m_mgr->Open(m_wav.c_str(), {}, nullptr), 0);
  }
  // A document with curves on two pins, a colourless edit, events and regions, and wizard values.
  void Decorate(C_LMTContentMgr& m) {
    // With the base curve each pin already has, pin 2 ends up with three curves and pin 9 with
    // two. The reopening tests count on exactly that, so a curve added here changes their expected
    // numbers.
    C_LMTCtrlCurveAgent* a = m.GetAgent();
    ASSERT_NE(a->AddLevelCurve(2, 100, 999, 180, 0), nullptr);
    ASSERT_NE(a->AddRampCurve(2, 1000, 2999, 0, 0, 255, 1), nullptr);
    ASSERT_NE(a->AddFlashCurve(9, 0, 3999, 5, 4, 30, 200, 10, 0, 0, 0), nullptr);
    a->SetPinEnabled(2, 1);
    a->SetPinWizardValue(9, 1234);
    C_ActionEventMgr* ev = m.GetWavData()->GetEventMgr();
    ev->AddEventAtSample(3, 100, nullptr, 7);
    // 3999 is the last sample of the sound, so this event also covers the upper end of the
    // position range.
    ev->AddEventAtSample(207, 3999, nullptr, 63);
    ev->AddRegion(500, 250);
    m.GetWizardInfo()->m_palettes[1] = {0xFF0000, 0x00FF00};
  }

  // Members are destroyed in reverse order, so the manager goes before the folder that holds its
  // files. Keep the folder declared first.
  TempFolder m_dir;
  std::string m_wav;
  std::unique_ptr<C_LMTContentMgr> m_mgr;
  uihost::ScopedScript m_script;
};

TEST_F(WioTest, PlainWaveOpensWithBaseCurvesAndDefaultWizardInformation) {
  C_LMTCtrlCurveAgent* a = m_mgr->GetAgent();
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
    ASSERT_EQ(a->GetPinCurve(pin)->GetCount(), 1);
    EXPECT_EQ(a->GetPinCurve(pin)->At(0)->GetEnd(), 3999u);
  }
  // A 38-byte head, then records that each have a 38-byte header of their own: 32 with 5 bytes of
  // body, 32 with 13, 32 with 5, and 256 palettes with 28. That makes 21318 bytes.
  EXPECT_EQ(m_mgr->GetWizardInfo()->GetSize(), 38u + 32 * 43 + 32 * 51 + 32 * 43 + 256 * 66);
}

TEST_F(WioTest, SavedDocumentReopensWithEverything) {
  Decorate(*m_mgr);
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), nullptr, {}), 0);

  // A second manager is used so that nothing found below can be left over from the document that
  // was saved.
  C_LMTContentMgr back;
  ASSERT_EQ(back.Open(wio.c_str(), {}, nullptr), 0);
  C_LMTCtrlCurveAgent* a = back.GetAgent();
  // The saved curves, the saved base curve first (it stands for the one the open adds).
  ASSERT_EQ(a->GetPinCurve(2)->GetCount(), 3);
  EXPECT_EQ(a->GetPinCurve(2)->At(1)->GetKind(), LMT_CURVE_LEVEL);
  EXPECT_EQ(a->GetPinCurve(2)->At(2)->GetKind(), LMT_CURVE_RAMP);
  EXPECT_EQ(a->GetPinCurve(2)->At(2)->GetInvert(), 1);
  EXPECT_EQ(a->IsPinEnabled(2), 1);
  EXPECT_EQ(a->IsPinEnabled(3), 0);
  ASSERT_EQ(a->GetPinCurve(9)->GetCount(), 2);
  EXPECT_EQ(a->GetPinWizardValue(9), 1234);
  // One sample before the level curve (50), one inside it (500) and two on the inverted ramp
  // (1500, 2500), so each of pin 2's three curves is compared by its rendered output.
  for (uint32_t s : {50u, 500u, 1500u, 2500u}) {
    uint16_t x = 0, y = 0;
    // Only the source document is rendered again. The reopened one is read as Open left it, which
    // also checks that Open renders the curves it loads.
    m_mgr->GetAgent()->RerenderPin(2);
    m_mgr->GetAgent()->GetPinValue(2, s, &x);
    a->GetPinValue(2, s, &y);
    EXPECT_EQ(x, y) << s;
  }
  C_ActionEventList* ev = back.GetWavData()->GetEventMgr()->GetEventList();
  ASSERT_EQ(ev->GetCount(), 2);
  EXPECT_EQ(ev->At(0)->GetPosition(), 100u);
  EXPECT_EQ(ev->At(0)->GetMainIndex(), 3);
  EXPECT_EQ(ev->At(0)->GetSubIndex(), 7);
  EXPECT_EQ(ev->At(1)->GetMainIndex(), 207);
  C_ActionSilenceRegionList* rg = back.GetWavData()->GetEventMgr()->GetRegionList();
  ASSERT_EQ(rg->GetCount(), 1);
  EXPECT_EQ(rg->At(0)->GetStart(), 500u);
  EXPECT_EQ(rg->At(0)->GetLength(), 250u);
  EXPECT_EQ(back.GetWizardInfo()->m_palettes[1], (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
  // Samples unchanged.
  ASSERT_EQ(back.GetWavData()->GetDataSize(), m_mgr->GetWavData()->GetDataSize());
  EXPECT_EQ(std::memcmp(back.GetWavData()->GetData(), m_mgr->GetWavData()->GetData(), 8000), 0);
}

// Opening a saved document and saving it again, as the batch run and the editor do, with the
// same sound or a longer one: one base curve per pin, and an unchanged document saves to the same bytes.
TEST_F(WioTest, ReopenedDocumentKeepsOneBaseCurvePerPinAndSavesTheSameBytes) {
  Decorate(*m_mgr);
  const std::string first = m_dir.Path("first.wio");
  ASSERT_EQ(m_mgr->SaveWio(first.c_str(), nullptr, {}), 0);
  std::string before;
  ASSERT_TRUE(pfs::ReadFileBytes(first, before));

  // Each round opens what the round before it saved, so a curve added or a byte changed on every
  // open would pile up and show.
  std::string previous = first;
  for (int round = 1; round <= 3; ++round) {
    C_LMTContentMgr m;
    ASSERT_EQ(m.Open(previous.c_str(), {}, nullptr), 0) << round;
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
      C_LMTPwmPinCtrlCurve* p = m.GetAgent()->GetPinCurve(pin);
      // Pin 2 has its base, level and ramp curves, pin 9 its base and flash curves, and the other
      // pins the base curve alone.
      const int expected = pin == 2 ? 3 : pin == 9 ? 2 : 1;
      ASSERT_EQ(p->GetCount(), expected) << "round " << round << " pin " << pin;
      EXPECT_EQ(p->At(0)->GetKind(), LMT_CURVE_LEVEL);
      EXPECT_EQ(p->At(0)->GetStart(), 0u);
      EXPECT_EQ(p->At(0)->GetEnd(), 3999u);
    }
    const std::string next = m_dir.Path("round" + std::to_string(round) + ".wio");
    ASSERT_EQ(m.SaveWio(next.c_str(), nullptr, {}), 0);
    std::string after;
    ASSERT_TRUE(pfs::ReadFileBytes(next, after));
    // Compared as a plain condition so that a failure prints the two sizes and not the whole
    // contents of both files.
    EXPECT_TRUE(after == before) << "round " << round << ": " << after.size() << " bytes, " << before.size()
                                 << " before";
    previous = next;
  }

  // A longer sound imported into the document (the batch run's NORMAL mode), three times over:
  // the curves keep their places and the file does not grow.
  const std::string longer = m_dir.Path("longer.wav");
  // 6000 samples against the document's 4000, so the import has to cope with curves that end
  // before the new sound does.
  ASSERT_TRUE(doctest::WriteWave(longer, 8000, 6000));
  std::vector<size_t> sizes;
  for (int round = 0; round < 3; ++round) {
    C_LMTContentMgr m;
    ASSERT_EQ(m.Open(previous.c_str(), {}, nullptr), 0);
    ASSERT_EQ(m.Import(longer.c_str(), {.importWaveform = true}), 0);
    EXPECT_EQ(m.GetAgent()->GetPinCurve(2)->GetCount(), 3);
    // Saved over the file that was opened, so the next round imports into a document that already
    // has the longer sound.
    ASSERT_EQ(m.SaveWio(previous.c_str(), nullptr, {}), 0);
    std::string bytes;
    ASSERT_TRUE(pfs::ReadFileBytes(previous, bytes));
    sizes.push_back(bytes.size());
  }
  // The first import may change the size because the sound is longer, so the later rounds are
  // measured against its result and not against the file from before the import.
  EXPECT_EQ(sizes[1], sizes[0]);
  EXPECT_EQ(sizes[2], sizes[0]);
}

TEST_F(WioTest, OutsideReadersReadTheSound) {
  Decorate(*m_mgr);
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), nullptr, {}), 0);
  const std::string py = m_dir.Path("check.py");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // python3 reads the script. A failed assert in the script gives a non-zero exit code.
  std::ofstream(py) << "import sys, wave\n"
                       "w = wave.open(sys.argv[1])\n"
                       "assert w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == 8000\n"
                       "assert w.getnframes() == 4000, w.getnframes()\n";
  const std::string out = m_dir.Path("out.txt");
  EXPECT_EQ(doctest::RunProgram({"python3", py, wio}, out), 0);
  // This sox call prints the sample count, and its output replaces that of the python run in the
  // same file.
  ASSERT_EQ(doctest::RunProgram({"sox", "--i", "-s", wio}, out), 0);
  std::string text;
  ASSERT_TRUE(pfs::ReadTextFile(out, text));
  EXPECT_EQ(std::stoi(text), 4000);
  const std::string raw = m_dir.Path("raw.s16");
  // Converted to headerless signed 16-bit samples, the same form the manager holds in memory, so
  // the two can be compared byte for byte.
  ASSERT_EQ(doctest::RunProgram({"sox", wio, "-t", "raw", "-e", "signed", "-b", "16", raw}, out), 0);
  std::string samples;
  ASSERT_TRUE(pfs::ReadFileBytes(raw, samples));
  ASSERT_EQ(samples.size(), 8000u);
  EXPECT_EQ(std::memcmp(samples.data(), m_mgr->GetWavData()->GetData(), 8000), 0);
}

TEST_F(WioTest, ChunksAreInOrderAndLmtiIsPlain) {
  const std::string wio = m_dir.Path("doc.wio");
  Emulator emu;
  ASSERT_NE(emu.Setting(), nullptr);
  // Saved with an emulator because the LMTW and MIOW chunks are filled from its settings.
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), emu.Setting(), {}), 0);
  std::vector<std::string> ids;
  for (auto& c : Chunks(wio)) ids.push_back(c.first);
  // A missing id gives ids.size(). A missing LMTW or MIOW therefore breaks one of the strict
  // comparisons below, and a missing LMTI shows up in the size check.
  auto at = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  ASSERT_LT(at("WIOD"), static_cast<long>(ids.size()));
  EXPECT_LT(at("WIOD"), at("LMTW"));
  EXPECT_LT(at("LMTW"), at("MIOW"));
  EXPECT_LT(at("MIOW"), at("LMTI"));
  std::vector<uint8_t> lmti = Chunk(wio, "LMTI");
  EXPECT_EQ(lmti.size(), 38u + 32 * 43 + 32 * 51 + 32 * 43 + 256 * 66);
  EXPECT_EQ(std::memcmp(lmti.data(), "WIZINFO", 7), 0);
  std::vector<uint8_t> wiod = Chunk(wio, "WIOD");
  // This is the size for an undecorated document with nothing but base curves; curves, events or
  // regions would make it differ.
  ASSERT_EQ(wiod.size(), 704u);
  EXPECT_NE(std::memcmp(wiod.data(), "WIO", 3), 0);  // enciphered
  std::vector<uint8_t> plain(wiod.size());
  // Deciphering keeps the length, so the output buffer is as large as the chunk.
  LMT_DecipherChunk(wiod.data(), plain.data(), static_cast<uint32_t>(wiod.size()));
  EXPECT_TRUE(LMT_IsVersion1(plain.data(), static_cast<uint32_t>(plain.size()), "WIO"));
}

TEST_F(WioTest, WizardChunksDecipherToTheEmulatorSettings) {
  const std::string wio = m_dir.Path("doc.wio");
  Emulator emu;
  I_PinSettingAccessor* a = emu.Accessor();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), emu.Setting(), {}), 0);

  std::vector<uint8_t> lmtw = Chunk(wio, "LMTW");
  std::vector<uint8_t> plain(lmtw.size());
  LMT_DecipherChunk(lmtw.data(), plain.data(), static_cast<uint32_t>(lmtw.size()));
  C_LMTWizardFileDataV1_00 layout;
  S_LMTWizardSettings stored;
  ASSERT_EQ(layout.Read(plain.data(), static_cast<uint32_t>(plain.size()), &stored), 0);
  EXPECT_EQ(stored.timerCode, 4u);  // "TMG1"
  DWORD g32 = 0;
  WORD ga = 0, gb = 0;
  a->GetGlobalSetting(&g32, &ga, &gb);
  EXPECT_EQ(stored.global32, g32);
  EXPECT_EQ(stored.globalA, ga);
  EXPECT_EQ(stored.globalB, gb);
  size_t items = 0;
  int wizardPins = 0;
  // Walks the emulator's 32 pins and matches them with the stored list, which has entries only for
  // pins in mode 1.
  for (int pin = 0; pin < 32; ++pin) {
    WORD v = 0;
    BYTE b[5];
    const S_PinSettingRecord* r = a->GetPinSettingItems(pin, &v, &b[0], &b[1], &b[2], &b[3], &b[4]);
    if (r->mode != 1) continue;
    // The stored pins are packed in ascending pin order, so they have a running index of their
    // own. If pins 0 and 3 were the first in mode 1, pin 3 would be entry 1.
    const S_LMTWizardSettings::Pin& p = stored.pins[static_cast<size_t>(wizardPins++)];
    EXPECT_EQ(p.pin, pin);
    EXPECT_EQ(p.value, v);
    EXPECT_EQ(std::memcmp(p.bytes, b, 5), 0);
    EXPECT_EQ(p.steps, r->steps);
    EXPECT_EQ(p.pinByte, a->GetPinByte(pin));
    // Has to hold before the items are compared, since the loop indexes both arrays by the stored
    // count.
    ASSERT_EQ(p.items.size(), r->itemCount);
    for (size_t i = 0; i < p.items.size(); ++i) {
      // Packed items: copy the fields before comparing.
      const DWORD stored = p.items[i].value, original = r->items[i].value;
      const BYTE storedLevel = p.items[i].level, originalLevel = r->items[i].level;
      // The file keeps 16 bits of an item's value, so only the low half of the emulator's value
      // can come back.
      EXPECT_EQ(stored, original & 0xFFFF);
      EXPECT_EQ(storedLevel, originalLevel);
    }
    items += p.items.size();
  }
  EXPECT_EQ(wizardPins, 8);
  // A 32-byte header, a 16-byte block, 19 bytes for each of the 8 wizard pins, 8 for each item and
  // 13 at the end. The damage cases take their LMTW offsets from the same layout.
  EXPECT_EQ(lmtw.size(), 32u + 16 + 19 * 8 + 8 * items + 13);
  EXPECT_EQ(stored.trailer32, 0xCAFEBABEu);

  std::vector<uint8_t> miow = Chunk(wio, "MIOW");
  // 32 pins with two 32-bit words each. For pin 5 the low word is at byte 40 and the high word at
  // 44.
  ASSERT_EQ(miow.size(), 256u);
  uint8_t map[256];
  LMT_DecipherChunk(miow.data(), map, 256);
  for (int pin = 0; pin < 32; ++pin) {
    DWORD low = 0, high = 0;
    a->GetPinSetting(pin, nullptr, nullptr, nullptr, nullptr, nullptr, &low, &high);
    EXPECT_EQ(LeReader::U32At(map + 8 * pin), low);
    EXPECT_EQ(LeReader::U32At(map + 8 * pin + 4), high);
  }
}

TEST_F(WioTest, WizardSettingsComeBackIntoAResetEmulator) {
  const std::string wio = m_dir.Path("doc.wio");
  Emulator emu;
  I_PinSettingAccessor* a = emu.Accessor();
  // Change the settings away from the stand-in's defaults, save, reset, reopen.
  a->SetTimerName("  tm1 ");
  a->SetGlobalSetting(7, 8, 9);
  const S_PinSettingRecord* r3 = a->GetPinSettingRecords() + 3;
  // Works on a copy so that the emulator's own record changes only through the setter. The copy
  // points at the local item array, which lives until the end of the test.
  S_PinSettingRecord changed = *r3;
  // The value needs 17 bits on purpose: 0x1ABCD is cut to 0xABCD by the save.
  S_PinSettingItem one[1] = {{0x1ABCD, 77}};
  changed.items = one;
  changed.itemCount = 1;
  a->SetPinSettingItems(3, 42, 1, 2, 1, 3, 4, &changed);
  a->SetPinByte(3, 0x5A);
  DWORD low = 0, high = 0;
  a->GetPinSetting(5, nullptr, nullptr, nullptr, nullptr, nullptr, &low, &high);
  S_PinSettingRecord r5 = a->GetPinSettingRecords()[5];
  a->SetPinSetting(5, 500 + 5, 5, 2, 1, 45, 0xAAAA, 0xBBBB, &r5);
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), emu.Setting(), {}), 0);

  // Clears the settings made above, so that the values checked below have to come out of the file.
  a->ResetSettings();
  C_LMTContentMgr back;
  ASSERT_EQ(back.Open(wio.c_str(), {}, emu.Setting()), 0);
  // Set as "  tm1 " and read back without the blanks and in capitals.
  EXPECT_STREQ(a->GetTimerName(), "TM1");
  DWORD g32 = 0;
  WORD ga = 0, gb = 0;
  a->GetGlobalSetting(&g32, &ga, &gb);
  EXPECT_EQ(g32, 7u);
  EXPECT_EQ(ga, 8);
  EXPECT_EQ(gb, 9);
  WORD v = 0;
  BYTE b[5];
  const S_PinSettingRecord* r = a->GetPinSettingItems(3, &v, &b[0], &b[1], &b[2], &b[3], &b[4]);
  EXPECT_EQ(v, 42);
  // The last of the five bytes passed to SetPinSettingItems, which shows that they come back in
  // the same order.
  EXPECT_EQ(b[4], 4);
  ASSERT_EQ(r->itemCount, 1u);
  // The item is copied out first because its fields are packed and the EXPECT macros bind
  // references to their arguments.
  const S_PinSettingItem item = r->items[0];
  const DWORD itemValue = item.value;
  const BYTE itemLevel = item.level;
  EXPECT_EQ(itemValue, 0xABCDu);  // stored in 16 bits
  EXPECT_EQ(itemLevel, 77);
  EXPECT_EQ(a->GetPinByte(3), 0x5A);
  a->GetPinSetting(5, nullptr, nullptr, nullptr, nullptr, nullptr, &low, &high);
  EXPECT_EQ(low, 0xAAAAu);
  EXPECT_EQ(high, 0xBBBBu);
}

TEST_F(WioTest, SavingWithoutEmulatorKeepsTheChunksThatCameWithTheFile) {
  const std::string first = m_dir.Path("a.wio"), second = m_dir.Path("b.wio");
  Emulator emu;
  ASSERT_EQ(m_mgr->SaveWio(first.c_str(), emu.Setting(), {}), 0);
  C_LMTContentMgr m;
  // Opened and saved with no emulator at all, so the second file's chunks can only be those read
  // from the first.
  ASSERT_EQ(m.Open(first.c_str(), {}, nullptr), 0);
  ASSERT_EQ(m.SaveWio(second.c_str(), nullptr, {}), 0);
  // The bytes are compared as they stand in the file, still enciphered.
  EXPECT_EQ(Chunk(second, "LMTW"), Chunk(first, "LMTW"));
  EXPECT_EQ(Chunk(second, "MIOW"), Chunk(first, "MIOW"));
}

TEST_F(WioTest, ChunkUnderAnotherKeyIsRejected) {
  const std::string wio = m_dir.Path("doc.wio");
  Decorate(*m_mgr);
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), nullptr, {}), 0);
  // Re-encipher the payload under another key, as another editor's file would be.
  PatchFile(wio, [](std::string& all) {
    size_t at = ChunkOffset(all, "WIOD");
    uint32_t size = LeReader::U32At(all.data() + at + 4);
    std::vector<uint8_t> plain(size);
    // Deciphered under the usual key first, so the content itself is valid and only the key
    // differs. The length stays the same, so the new payload fits in place.
    LMT_DecipherChunk(reinterpret_cast<const uint8_t*>(all.data() + at + 8), plain.data(), size);
    C_EncryptPC1 other;
    std::strcpy(other.m_szKey, "another key");
    other.EncryptBuffer(plain.data(), reinterpret_cast<BYTE*>(&all[at + 8]), static_cast<int>(size));
  });
  C_LMTContentMgr m;
  // The same code that a damaged WIOD chunk gives.
  EXPECT_EQ(m.Open(wio.c_str(), {}, nullptr), 6);
}

TEST_F(WioTest, SaveToAFolderThatDoesNotExistFailsWith5) {
  EXPECT_EQ(m_mgr->SaveWio(m_dir.Path("missing/doc.wio").c_str(), nullptr, {}), 5);
}

TEST_F(WioTest, FailedSaveLeavesTheOldFileWhole) {
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), nullptr, {}), 0);
  std::string before;
  ASSERT_TRUE(pfs::ReadFileBytes(wio, before));
  // A writer code ends the save before the file is touched: an emulator without an accessor.
  struct NoAccessor : I_PinPropertySetting {
    // Reports success but hands back no accessor, so the save has to look at the pointer as well
    // as the return code.
    int QueryPinSettings(int, void** out) override {
      *out = nullptr;
      return 0;
    }
  } none;
  // The document is changed after the first save; without that, a file wrongly rewritten by the
  // failed save would have the same bytes as before and go unnoticed.
  Decorate(*m_mgr);
  EXPECT_EQ(m_mgr->SaveWio(wio.c_str(), &none, {}), 4);
  std::string after;
  ASSERT_TRUE(pfs::ReadFileBytes(wio, after));
  EXPECT_EQ(after, before);
}

// Damaged files: each opens with a failure code, leaves the open document as it was and does not crash.
TEST_F(WioTest, DamagedFilesFailAndKeepTheOpenDocument) {
  // The emulator lets the good file carry LMTW and MIOW chunks, and the decorated document gives
  // WIOD curves and events to damage.
  Emulator emu;
  Decorate(*m_mgr);
  const std::string good = m_dir.Path("good.wio");
  ASSERT_EQ(m_mgr->SaveWio(good.c_str(), emu.Setting(), {}), 0);
  std::string original;
  ASSERT_TRUE(pfs::ReadFileBytes(good, original));

  auto cutChunk = [](const char* id, uint32_t keep) {
    return [id, keep](std::string& all) { CutChunk(all, id, keep); };
  };
  // Damages the content under the cipher: deciphers the chunk, changes it at an offset in the
  // plain bytes and enciphers it again. The chunk keeps its size, so the reader gets past the
  // container and the cipher and meets the bad field itself.
  auto plainPatch = [](const char* id, size_t offset, std::function<void(uint8_t*)> change) {
    return [id, offset, change](std::string& all) {
      size_t at = ChunkOffset(all, id);
      uint32_t size = LeReader::U32At(all.data() + at + 4);
      std::vector<uint8_t> plain(size);
      LMT_DecipherChunk(reinterpret_cast<const uint8_t*>(all.data() + at + 8), plain.data(), size);
      change(plain.data() + offset);
      LMT_EncipherChunk(plain.data(), reinterpret_cast<uint8_t*>(&all[at + 8]), size);
    };
  };
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    int code;
  };
  // Code 4 stands for a file cut short, 6 for a WIOD or LMTW chunk that is refused and 13 for a
  // wrong LMTI tag. LMTI is not enciphered, so its case changes the byte directly. In LMTW, 32 +
  // 14 is the pin count at the end of the 16-byte block, and 48 + 15 is the item count in the
  // first pin record.
  const std::vector<Case> cases = {
      {"file cut inside the data", [](std::string& all) { all.resize(200); }, 4},
      {"file cut to its header", [](std::string& all) { all.resize(12); }, 4},
      {"WIOD cut inside the header", cutChunk("WIOD", 20), 6},
      {"WIOD cut inside the pin table", cutChunk("WIOD", 100), 6},
      {"WIOD cut inside a record", cutChunk("WIOD", 700), 6},
      {"WIOD group count too large", plainPatch("WIOD", 18, [](uint8_t* p) { LeWriter::U16To(p, 0xFFFF); }), 6},
      {"WIOD record count too large", plainPatch("WIOD", 161, [](uint8_t* p) { LeWriter::U16To(p, 9999); }), 6},
      {"WIOD wrong version", plainPatch("WIOD", 5, [](uint8_t* p) { p[0] = 2; }), 6},
      {"LMTW cut inside the header", cutChunk("LMTW", 10), 6},
      {"LMTW cut inside the pin records", cutChunk("LMTW", 60), 6},
      {"LMTW pin count too large", plainPatch("LMTW", 32 + 14, [](uint8_t* p) { LeWriter::U16To(p, 5000); }), 6},
      {"LMTW item count too large", plainPatch("LMTW", 48 + 15, [](uint8_t* p) { LeWriter::U16To(p, 60000); }), 6},
      {"LMTI first record not WIZINFO", [](std::string& all) { all[ChunkOffset(all, "LMTI") + 8] = 'X'; }, 13},
  };
  for (const Case& c : cases) {
    // Each case starts from the undamaged bytes, so the damage does not add up.
    std::string bytes = original;
    c.damage(bytes);
    const std::string path = m_dir.Path("bad.wio");
    ASSERT_TRUE(pfs::WriteFileAtomic(path, bytes));
    C_LMTContentMgr m;
    // Sets up a document that differs from the damaged file: one event against two, and two curves
    // on pin 1 against one. A load that was partly taken over would show in the counts.
    ASSERT_EQ(m.Open(m_wav.c_str(), {}, nullptr), 0);
    m.GetWavData()->GetEventMgr()->AddEventAtSample(5, 10, nullptr, 1);
    // The new curve is rendered at once, because the level at sample 20 is read back after the
    // failed open.
    m.GetAgent()->RenderCurve(1, m.GetAgent()->AddLevelCurve(1, 5, 50, 9, 0));
    // The good file was saved with another timer, so a wizard chunk applied before a later chunk
    // fails would replace this name. The LMTI case tests just that, as its WIOD and LMTW are
    // intact.
    emu.Accessor()->SetTimerName("TM0");
    EXPECT_EQ(m.Open(path.c_str(), {}, emu.Setting()), c.code) << c.name;
    EXPECT_EQ(m.GetSampleCount(), 4000) << c.name;
    EXPECT_EQ(m.GetWavData()->GetEventMgr()->GetEventList()->GetCount(), 1) << c.name;
    EXPECT_EQ(m.GetAgent()->GetPinCurve(1)->GetCount(), 2) << c.name;
    uint16_t level = 0;
    EXPECT_EQ(m.GetAgent()->GetPinValue(1, 20, &level), 0) << c.name;
    EXPECT_EQ(level, 9) << c.name;
    EXPECT_STREQ(emu.Accessor()->GetTimerName(), "TM0") << c.name;
  }
}

TEST_F(WioTest, DamagedFileWithoutAnOpenSoundLeavesNoSound) {
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), nullptr, {}), 0);
  // An undecorated WIOD has 704 bytes, so 604 of them are removed.
  PatchFile(wio, [](std::string& all) { CutChunk(all, "WIOD", 100); });
  C_LMTContentMgr m;
  EXPECT_EQ(m.Open(wio.c_str(), {}, nullptr), 6);
  // The sound chunk of this file is intact, yet it must not be kept when WIOD is refused.
  EXPECT_EQ(m.GetWavData(), nullptr);
  EXPECT_EQ(m.GetSampleCount(), 0);
  EXPECT_EQ(m.SaveWio(m_dir.Path("x.wio").c_str(), nullptr, {}), 5);
  // With no sound open there is nothing to record, so the undo list stays empty.
  m.PushUndoSnapshot();
  EXPECT_EQ(m.GetUndoList()->GetCount(), 0);
  // The failed open must leave the manager usable for the next one.
  EXPECT_EQ(m.Open(m_wav.c_str(), {}, nullptr), 0);
  EXPECT_EQ(m.GetSampleCount(), 4000);
}

// Damaged chunks whose reading is defined to stop quietly: the file still opens.
TEST_F(WioTest, ShortPinMapAndShortWizardInformationAreIgnored) {
  Emulator emu;
  const std::string wio = m_dir.Path("doc.wio");
  ASSERT_EQ(m_mgr->SaveWio(wio.c_str(), emu.Setting(), {}), 0);
  PatchFile(wio, [](std::string& all) {
    // One byte short of the full map of 32 pins with 8 bytes each.
    CutChunk(all, "MIOW", 255);
    // Keeps the head, the header of the first record and 2 of its 5 body bytes, so the cut falls
    // inside a record.
    CutChunk(all, "LMTI", 38 + 38 + 2);
  });
  C_LMTContentMgr m;
  EXPECT_EQ(m.Open(wio.c_str(), {}, emu.Setting()), 0);
  // The list still has an entry for each of the 32 pins although the file did not hold one
  // complete record.
  EXPECT_EQ(m.GetWizardInfo()->m_listA.size(), 32u);
}

}  // namespace
