// Tests of the curve and event clipboard: block layout, rate scaling between documents and between
// two editor processes, and blocks from another program that must be checked before use.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/tests/doc_test_support.h"
#include "platform/msg/uihost.h"
#include "platform/process/process.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"
#include "platform/sys/handles.h"

namespace {

using doctest::TempFolder;

// Tests copying and pasting curves and events through the clipboard, between two open documents
// and between this process and a peer program. The fixture opens one document at 16 kHz and one at
// 8 kHz, so a paste from one into the other has to scale positions. ClipboardBlock fetches the raw
// bytes a copy left behind so that their layout can be checked. In the other direction, Header and
// AddEvents build blocks by hand and PutBlock places them on the clipboard for the paste calls to
// read. A paste needs its target pins selected first.
std::vector<uint8_t> ClipboardBlock(UINT format) {
  std::vector<uint8_t> out;
  if (!OpenClipboard(nullptr)) return out;
  HANDLE h = GetClipboardData(format);
  if (h) {
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    // The memory belongs to the clipboard, so the bytes are copied out before it is unlocked and
    // the clipboard closed.
    if (p) out.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// Returns void because the ASSERT macros need that. The clipboard has to be open and emptied
// before data is set, and once SetClipboardData succeeds the system owns the memory, so it is not
// freed here.
void PutBlock(UINT format, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  ASSERT_NE(SetClipboardData(format, h), nullptr);
  CloseClipboard();
}

// Builds the 24-byte block header of six little-endian 32-bit values: sample count, sample rate,
// first and last position, then the offsets of the curve and event parts. Offsets count from the
// start of the block, and 0 means the part is absent.
std::vector<uint8_t> Header(int32_t count, int32_t rate, int32_t start, int32_t end, uint32_t curves, uint32_t events) {
  LeWriter w;
  for (uint32_t v : {static_cast<uint32_t>(count), static_cast<uint32_t>(rate), static_cast<uint32_t>(start),
                     static_cast<uint32_t>(end), curves, events})
    w.U32(v);
  return w.Data();
}

// Appends a 32-bit count and 12 bytes for each event. INT32_MIN stands for "use the real count",
// so a test can declare any other number, even a negative one, that does not match the events
// present.
void AddEvents(std::vector<uint8_t>& block, std::vector<std::array<int32_t, 3>> events, int32_t declared = INT32_MIN) {
  LeWriter w;
  w.U32(static_cast<uint32_t>(declared != INT32_MIN ? declared : static_cast<int32_t>(events.size())));
  for (auto& e : events)
    for (int32_t v : e) w.I32(v);
  block.insert(block.end(), w.Data().begin(), w.Data().end());
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before any clipboard use and before Peer runs, since the cross-process tests
    // need both programs to use the same store.
    doctest::UsePrivateClipboard(m_dir.Folder());
    m_wav16 = m_dir.Path("a16.wav");
    m_wav8 = m_dir.Path("a8.wav");
    // Both files have 8000 frames, so they differ in duration but not in sample count.
    ASSERT_TRUE(doctest::WriteWave(m_wav16, 16000, 8000));
    ASSERT_TRUE(doctest::WriteWave(m_wav8, 8000, 8000));
    ASSERT_EQ(m_src.Open(m_wav16.c_str(), {}, nullptr), 0);
    ASSERT_EQ(m_dst.Open(m_wav8.c_str(), {}, nullptr), 0);
  }
  std::vector<DWORD> Positions(C_LMTContentMgr& m) {
    std::vector<DWORD> v;
    C_ActionEventList* l = m.GetWavData()->GetEventMgr()->GetEventList();
    for (int i = 0; i < l->GetCount(); ++i) v.push_back(l->At(i)->GetPosition());
    return v;
  }
  // Runs the peer program with an argument vector; its standard output lands in a file.
  std::string Peer(const std::vector<std::string>& args) {
    const std::string out = m_dir.Path("peer.txt");
    std::vector<std::string> argv;
    argv.push_back(pfs::JoinPath(sys::ProgramFolder(), "lumetra_clipboard_peer"));
    for (const std::string& a : args) argv.push_back(a);
    // A failed peer is recorded but does not end the test; its output is still returned, and the
    // caller's checks then show what it printed.
    EXPECT_EQ(doctest::RunProgram(argv, out), 0);
    std::string text;
    pfs::ReadFileBytes(out, text);
    return text;
  }

  // Declared first so that it is destroyed last, after the documents that opened files in the
  // folder.
  TempFolder m_dir;
  std::string m_wav16, m_wav8;
  uihost::ScopedScript m_script;
  C_LMTContentMgr m_src, m_dst;
};

TEST_F(ClipboardTest, PasteFrom16kHzInto8kHzHalvesPositionsAcrossProcesses) {
  Peer({"copy", m_wav16});
  ASSERT_TRUE(m_dst.HasClipboardData());
  m_dst.GetAgent()->GetPinCurve(10)->pinSelected = 1;
  ASSERT_EQ(m_dst.PasteCurves(100, nullptr), 1);
  m_dst.PasteClipboardEvents(100);
  C_LMTPwmPinCtrlCurve* pin = m_dst.GetAgent()->GetPinCurve(10);
  // An unused pin already holds one curve, so the pasted one is the second, at index 1.
  ASSERT_EQ(pin->GetCount(), 2);
  EXPECT_EQ(pin->At(1)->GetStart(), 100u);
  EXPECT_EQ(pin->At(1)->GetEnd(), 1099u);  // 2000 samples at 16 kHz are 1000 at 8 kHz
  uint16_t v = 0;
  m_dst.GetAgent()->GetPinValue(10, 500, &v);
  EXPECT_EQ(v, 200);
  // The events end up 1500 samples apart, which is 3000 at the source rate.
  EXPECT_EQ(Positions(m_dst), (std::vector<DWORD>{100, 1600}));
}

TEST_F(ClipboardTest, PasteFrom8kHzInto16kHzInAnotherProcessDoublesPositions) {
  C_LMTCtrlCurveAgent* a = m_dst.GetAgent();
  C_LMTUnitCtrlCurve* c = a->AddLevelCurve(2, 400, 899, 77, 0);
  ASSERT_NE(c, nullptr);
  // A copy of selected items needs marks at each level: the curve, its pin and, through the tag,
  // the events.
  c->SetSelected(1);
  a->GetPinCurve(2)->pinSelected = 1;
  m_dst.GetWavData()->GetEventMgr()->AddEventAtSample(4, 400, nullptr, 1)->SetTag(1);
  m_dst.GetWavData()->GetEventMgr()->AddEventAtSample(4, 600, nullptr, 2)->SetTag(1);
  m_dst.CopyToClipboard(1, 1, 1, 1);
  const std::string out = Peer({"paste", m_wav16, "10"});
  // Samples 400..899 at 8 kHz cover 800..1799 at 16 kHz; pasted at the origin.
  EXPECT_NE(out.find("curve 10 10 1009\n"), std::string::npos) << out;
  // Events move with the same origin as the curve: 400 lands on 10, and 600, which is 200 samples
  // later, lands 400 later at 410.
  EXPECT_NE(out.find("event 10 4 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("event 410 4 2\n"), std::string::npos) << out;
}

TEST_F(ClipboardTest, BlockLayoutOfEventsOnly) {
  C_ActionEventMgr* ev = m_src.GetWavData()->GetEventMgr();
  ev->AddEventAtSample(3, 700, nullptr, 4)->SetTag(1);
  ev->AddEventAtSample(5, 900, nullptr, 6);  // not selected
  ev->AddEventAtSample(7, 1200, nullptr, 8)->SetTag(1);
  m_src.CopyToClipboard(0, 0, 0, 1);
  std::vector<uint8_t> b = ClipboardBlock(m_src.GetClipboardFormat());
  // The header, the event count and two events of 12 bytes, 52 bytes together. The untagged event
  // at 900 is left out although it lies between the other two.
  ASSERT_EQ(b.size(), 24u + 4 + 24);
  EXPECT_EQ(LeReader::U32At(&b[0]), 8000u);
  EXPECT_EQ(LeReader::U32At(&b[4]), 16000u);
  EXPECT_EQ(LeReader::U32At(&b[8]), 700u);
  EXPECT_EQ(LeReader::U32At(&b[12]), 1200u);
  EXPECT_EQ(LeReader::U32At(&b[16]), 0u);
  EXPECT_EQ(LeReader::U32At(&b[20]), 24u);
  EXPECT_EQ(LeReader::U32At(&b[24]), 2u);
  EXPECT_EQ(LeReader::U32At(&b[28]), 700u);
  EXPECT_EQ(LeReader::U32At(&b[32]), 3u);
  EXPECT_EQ(LeReader::U32At(&b[36]), 4u);
}

TEST_F(ClipboardTest, NothingSelectedLeavesAHeaderWithoutData) {
  m_src.CopyToClipboard(0, 0, 0, 1);
  std::vector<uint8_t> b = ClipboardBlock(m_src.GetClipboardFormat());
  ASSERT_EQ(b.size(), 24u);
  EXPECT_EQ(LeReader::U32At(&b[16]), 0u);
  EXPECT_EQ(LeReader::U32At(&b[20]), 0u);
  // A block is on the clipboard, but with both offsets 0 it does not count as data to paste.
  EXPECT_FALSE(m_dst.HasClipboardData());
}

TEST_F(ClipboardTest, RangeCopyFlattensEachPinToOnePointList) {
  C_LMTCtrlCurveAgent* a = m_src.GetAgent();
  ASSERT_NE(a->AddLevelCurve(1, 100, 199, 40, 0), nullptr);
  // The range copy works from rendered levels, so the pin is rendered again after the curve is
  // added.
  a->RerenderPin(1);
  m_src.GetWavData()->GetEventMgr()->AddEventAtSample(1, 150, nullptr, 0);
  m_src.GetWavData()->GetEventMgr()->AddEventAtSample(1, 500, nullptr, 0);
  // Nothing is selected in this test: a range copy goes by position alone.
  m_src.CopyRangeToClipboard(50, 249, 1, 0, 1);
  std::vector<uint8_t> b = ClipboardBlock(m_src.GetClipboardFormat());
  ASSERT_GE(b.size(), 24u + 32);
  EXPECT_EQ(LeReader::U32At(&b[8]), 50u);
  EXPECT_EQ(LeReader::U32At(&b[12]), 249u);
  const uint8_t* payload = &b[24];
  EXPECT_EQ(payload[8], 32);  // every pin has rendered levels
  // A table of 32-bit offsets, one for each pin, starts at byte 32 of the payload, so pin 1 has
  // the second entry. These offsets count from the payload, while the event offset in the header
  // counts from the start of the block.
  const uint32_t pin1 = LeReader::U32At(payload + 32 + 4);
  // A pin block starts with the pin number in the low seven bits, then a 16-bit curve count, then
  // the first curve record.
  EXPECT_EQ(payload[pin1] & 0x7F, 1);
  EXPECT_EQ(LeReader::U16At(payload + pin1 + 1), 1);
  EXPECT_EQ(payload[pin1 + 3], LMT_CURVE_NEW_IMAGE);
  const uint32_t events = LeReader::U32At(&b[20]);
  ASSERT_LT(events, b.size());
  EXPECT_EQ(LeReader::U32At(&b[events]), 1u);  // only the event inside the range
}

TEST_F(ClipboardTest, OnePinDataLandsOnEverySelectedPin) {
  C_LMTCtrlCurveAgent* a = m_dst.GetAgent();
  C_LMTUnitCtrlCurve* c = a->AddLevelCurve(0, 10, 59, 90, 0);
  ASSERT_NE(c, nullptr);
  c->SetSelected(1);
  a->GetPinCurve(0)->pinSelected = 1;
  m_dst.CopyToClipboard(1, 1, 1, 0);
  // The source pin is deselected, or it would count among the targets.
  a->GetPinCurve(0)->pinSelected = 0;
  for (int pin : {4, 6, 9}) a->GetPinCurve(pin)->pinSelected = 1;
  ASSERT_EQ(m_dst.PasteCurves(1000, nullptr), 1);
  for (int pin : {4, 6, 9}) {
    ASSERT_EQ(a->GetPinCurve(pin)->GetCount(), 2) << pin;
    EXPECT_EQ(a->GetPinCurve(pin)->At(1)->GetStart(), 1000u) << pin;
    EXPECT_EQ(a->GetPinCurve(pin)->At(1)->GetEnd(), 1049u) << pin;
  }
  EXPECT_EQ(a->GetPinCurve(5)->GetCount(), 1);
}

TEST_F(ClipboardTest, MultiPinDataNeedsTheSameNumberOfSelectedPins) {
  C_LMTCtrlCurveAgent* a = m_dst.GetAgent();
  for (int pin : {1, 2}) a->GetPinCurve(pin)->pinSelected = 1;
  m_dst.CopyToClipboard(1, 0, 1, 0);
  a->GetPinCurve(2)->pinSelected = 0;
  // The return value is 1 although nothing is pasted, so it does not tell that curves were added;
  // the message and the unchanged pin do.
  ASSERT_EQ(m_dst.PasteCurves(0, nullptr), 1);
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Please Selected 2 I/O Pins for Clipboard has 2 Pins Curve Data");
  EXPECT_EQ(shown[0].caption, "Paste Multi Pins fail");
  EXPECT_EQ(a->GetPinCurve(1)->GetCount(), 1);
}

TEST_F(ClipboardTest, EventsPastedPastTheEndAreDroppedAndRateZeroMeansOne) {
  // With rate 0 the positions are not scaled, only shifted by 7850 - 100 = 7750. The events go to
  // 7850, 7950 and 8050, and the last is past the 8000 samples.
  std::vector<uint8_t> b = Header(8000, 0, 100, 300, 0, 24);
  AddEvents(b, {{{100, 1, 1}}, {{200, 2, 2}}, {{300, 3, 3}}});
  PutBlock(m_dst.GetClipboardFormat(), b);
  EXPECT_EQ(m_dst.PasteClipboardEvents(7850), 1);
  EXPECT_EQ(Positions(m_dst), (std::vector<DWORD>{7850, 7950}));
}

// Blocks another program wrote under the same name: nothing is read past them.
TEST_F(ClipboardTest, DamagedBlocksAreCheckedBeforeUse) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> b = Header(8000, 8000, 0, 10, 0, 24);
    AddEvents(b, {{{5, 1, 1}}}, 1000000);  // count far past the block
    cases.push_back({"event count too large", b});
  }
  {
    std::vector<uint8_t> b = Header(8000, 8000, 0, 10, 0, 24);
    AddEvents(b, {{{5, 1, 1}}}, -3);
    cases.push_back({"negative event count", b});
  }
  // 0x7FFFFFF0 is 16 below the limit of a signed 32-bit number, so adding even a header's size to
  // it would overflow there; a bounds check has to allow for that.
  cases.push_back({"event offset past the block", Header(8000, 8000, 0, 10, 0, 0x7FFFFFF0u)});
  cases.push_back({"curve offset past the block", Header(8000, 8000, 0, 10, 0x7FFFFFF0u, 0)});
  {
    std::vector<uint8_t> b = Header(8000, 8000, 0, 10, 24, 0);
    std::vector<uint8_t> payload(40, 0);
    std::memcpy(payload.data(), "WIO", 3);
    // A table for 200 pins would need 32 + 4 * 200 = 832 bytes, and the payload has 40.
    payload[8] = 200;  // pin blocks far past the data
    LeWriter::U32To(&payload[9], 32);
    b.insert(b.end(), payload.begin(), payload.end());
    cases.push_back({"pin count too large", b});
  }
  cases.push_back({"shorter than the header", std::vector<uint8_t>(10, 0)});
  for (const Case& c : cases) {
    m_dst.GetWavData()->GetEventMgr()->ClearEvents();
    PutBlock(m_dst.GetClipboardFormat(), c.block);
    // Without a selected pin the curve paste would have no target, and the unchanged count below
    // would prove nothing.
    m_dst.GetAgent()->GetPinCurve(0)->pinSelected = 1;
    m_dst.PasteCurves(0, nullptr);
    m_dst.PasteClipboardEvents(0);
    // Even where the first event is intact, a wrong count rejects the whole list.
    EXPECT_TRUE(Positions(m_dst).empty()) << c.name;
    EXPECT_EQ(m_dst.GetAgent()->GetPinCurve(0)->GetCount(), 1) << c.name;
  }
}

TEST_F(ClipboardTest, PasteWithoutClipboardDataReportsNothingRead) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(m_dst.PasteCurves(0, nullptr), 0);
  // The event paste returns 1 on an empty clipboard as well, unlike PasteCurves, which returns 0.
  EXPECT_EQ(m_dst.PasteClipboardEvents(0), 1);
  EXPECT_FALSE(m_dst.HasClipboardData());
}

}  // namespace
