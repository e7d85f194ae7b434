// Tests of the sound in memory: sample access, conversion, channel operations, gain and edits.
#include "audio/wav_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "audio/resource_type.h"
#include "audio/tests/test_helpers.h"

namespace {

// A 16-bit signed sound (interleaved samples).
C_WavData* Sound16(const std::vector<int16_t>& samples, WORD channels = 1, DWORD rate = 8000) {
  // The sound is returned without a reference added, and a single Release deletes it. The size is
  // counted in bytes, two for each sample.
  auto* d = new C_WavData();
  DWORD size = static_cast<DWORD>(samples.size() * 2);
  d->SetData(samples.data(), size);
  d->SetFormat(rate, size, channels, 16, 16, 1);
  return d;
}

// Collects one channel over the frame count that the format gives, so a test can compare a whole
// channel at once.
std::vector<LONG> Channel(C_WavData* d, WORD ch) {
  std::vector<LONG> out;
  for (DWORD f = 0; f < d->GetWavInfo()->GetSampleCount(); ++f) out.push_back(d->GetBuffer()->GetSample(f, ch));
  return out;
}

// Gives up the sound with one Release when the test ends, also when an ASSERT leaves early. Keep
// one holder per sound: a copy would release the same object a second time.
struct Holder {
  C_WavData* p;
  explicit Holder(C_WavData* d) : p(d) {}
  ~Holder() {
    if (p) p->Release();
  }
  C_WavData* operator->() { return p; }
};

}  // namespace

// Unsigned samples are read relative to their mid value, so 0x00 in 8 bits is -128. A 12-bit
// signed sample uses just the low 12 bits of its container, extended from bit 11: both 0xF800 and
// 0x0800 give -2048, and 0x77FF gives 2047. A 24-bit container reads as 0.
TEST(WavDataBuffer, SignedAndUnsignedReads) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    WORD bits, container;
    BOOL isSigned;
    LONG expected;
  } cases[] = {
      {"8u mid", {0x80}, 8, 8, 0, 0},
      {"8u zero", {0x00}, 8, 8, 0, -128},
      {"8u top", {0xFF}, 8, 8, 0, 127},
      {"12s high bits set", {0x00, 0xF8}, 12, 16, 1, -2048},
      {"12s mid bit only", {0x00, 0x08}, 12, 16, 1, -2048},
      {"12s garbage above", {0xFF, 0x77}, 12, 16, 1, 2047},
      {"12u mid", {0x00, 0x08}, 12, 16, 0, 0},
      {"16s min", {0x00, 0x80}, 16, 16, 1, -32768},
      {"32s", {0xFE, 0xFF, 0xFF, 0xFF}, 32, 32, 1, -2},
      {"24 in 24 reads 0", {1, 2, 3}, 24, 24, 1, 0},
  };
  for (const Case& c : cases) {
    C_WavData d;
    d.SetData(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    d.SetFormat(8000, static_cast<DWORD>(c.bytes.size()), 1, c.bits, c.container, c.isSigned);
    EXPECT_EQ(c.expected, d.GetBuffer()->GetSample(0, 0)) << c.name;
  }
}

TEST(WavDataBuffer, AccessOutsideTheBlockIsHarmless) {
  Holder d(Sound16({1, 2}));
  // Two samples make frames 0 and 1, so frame 2 is the first one outside.
  EXPECT_EQ(0, d->GetBuffer()->GetSample(2, 0));
  d->GetBuffer()->SetSample(5, 99, 0);
  // A format that claims more data than the block holds is not believed.
  d->SetFormat(8000, 1000, 1, 16, 16, 1);
  // 1000 bytes would be 500 frames, so frame 100 is inside the claimed size but outside the four
  // bytes that exist.
  EXPECT_EQ(0, d->GetBuffer()->GetSample(100, 0));
  EXPECT_EQ(2, d->GetBuffer()->GetSample(1, 0));
}

// Both ends of the frame range and of the channel range are inclusive. A peak is a magnitude, so
// -1 can stand for a range that does not fit or a buffer without a sound.
TEST(WavDataBuffer, PeakIncludesTheLastFrameAndChecksTheRange) {
  Holder d(Sound16({1, -3, 2, -7}));
  EXPECT_EQ(7, d->GetBuffer()->GetPeak(0, 3, 0, 0));
  EXPECT_EQ(3, d->GetBuffer()->GetPeak(0, 2, 0, 0));
  EXPECT_EQ(-1, d->GetBuffer()->GetPeak(0, 4, 0, 0));
  EXPECT_EQ(-1, d->GetBuffer()->GetPeak(0, 3, 0, 1));
  C_WavDataBuffer unbound;
  EXPECT_EQ(-1, unbound.GetPeak(0, 0, 0, 0));
}

TEST(WavDataBuffer, IteratorWalksOneChannelAndClamps) {
  Holder d(Sound16({1, 10, 2, 20, 3, 30}, 2));
  // Starts at frame 0 of channel 1, so the values met are 10, 20 and 30.
  C_WavDataBufferIterator* it = d->GetBuffer()->CreateIterator(0, 1);
  EXPECT_EQ(10, it->Get());
  // The step answers 4, the bytes of one stereo 16-bit frame, rather than a frame number.
  EXPECT_EQ(4, it->Next());
  EXPECT_EQ(20, it->Get());
  // The return value is what was stored after clamping, not what was asked for.
  EXPECT_EQ(32767, it->Set(40000));
  EXPECT_EQ(32767, d->GetBuffer()->GetSample(1, 1));
  it->Prev();
  EXPECT_EQ(-32768, it->Set(-40000));
  // Seek takes a frame number, independent of the position reached by stepping.
  it->Seek(2);
  EXPECT_EQ(30, it->Get());
}

// The input is a value around zero, as GetSample returns it, while the expected result is the bit
// pattern in the target container, including the offset of unsigned formats.
struct ConvertCase {
  const char* name;
  WORD srcBits, srcContainer;
  BOOL srcSigned;
  LONG in;
  WORD bits, container;
  BOOL isSigned;
  uint32_t expectedRaw;
};

TEST(WavDataConvert, SampleTable) {
  // Going to fewer bits divides and truncates toward zero: -1 / 16 is 0, which is stored as 2048
  // in unsigned 12 bits, where an arithmetic shift would have given 2047. Going to more bits
  // multiplies: 127 * 256 is 32512 and 2047 * 16 is 32752, so full scale in the small format stays
  // slightly below full scale in the large one.
  const ConvertCase cases[] = {
      {"16s max to 12u", 16, 16, 1, 32767, 12, 16, 0, 4095},
      {"16s min to 12u", 16, 16, 1, -32768, 12, 16, 0, 0},
      {"16s -1 to 12u", 16, 16, 1, -1, 12, 16, 0, 2048},
      {"16s 16 to 12u", 16, 16, 1, 16, 12, 16, 0, 2049},
      {"16s -1 to 8s truncates toward zero", 16, 16, 1, -1, 8, 8, 1, 0},
      {"16s -256 to 8s", 16, 16, 1, -256, 8, 8, 1, 0xFF},
      {"8u top to 16s", 8, 8, 0, 127, 16, 16, 1, 32512},
      {"8u bottom to 16s", 8, 8, 0, -128, 16, 16, 1, 0x8000},
      {"12u to 16s", 12, 16, 0, 2047, 16, 16, 1, 32752},
      {"16s to 32s", 16, 16, 1, -2, 32, 32, 1, 0xFFFE0000u},
  };
  for (const ConvertCase& c : cases) {
    C_WavData d;
    d.SetSize(c.srcContainer / 8);
    d.SetFormat(8000, c.srcContainer / 8, 1, c.srcBits, c.srcContainer, c.srcSigned);
    // Written through the buffer, so the same value around zero works for signed and unsigned
    // sources.
    d.GetBuffer()->SetSample(0, c.in, 0);
    C_WavData* out = d.Convert(c.bits, c.container, c.isSigned, nullptr);
    ASSERT_NE(nullptr, out) << c.name;
    uint32_t raw = 0;
    // The raw read skips the conversion to a value around zero, so a wrong offset or sign bit in
    // the result cannot hide behind a matching error in GetSample.
    EXPECT_TRUE(out->GetBuffer()->ReadRaw(0, &raw)) << c.name;
    EXPECT_EQ(c.expectedRaw, raw) << c.name;
    EXPECT_EQ(c.bits, out->GetWavInfo()->GetBits());
    EXPECT_EQ(c.container, out->GetWavInfo()->GetContainerBits());
    // The converted sound is a separate object, and the caller has to release it.
    out->Release();
  }
}

// Refused are a 24-bit container, more bits than the container holds, zero bits and a source
// without channels.
TEST(WavDataConvert, RefusesContainersItCannotHold) {
  Holder d(Sound16({1, 2}));
  EXPECT_EQ(nullptr, d->Convert(24, 24, 1, nullptr));
  EXPECT_EQ(nullptr, d->Convert(16, 8, 1, nullptr));
  EXPECT_EQ(nullptr, d->Convert(0, 8, 1, nullptr));
  C_WavData noChannels;
  // The sound gets real data, so the zero channel count is the only reason left for the refusal.
  noChannels.SetSize(4);
  noChannels.SetFormat(8000, 4, 0, 16, 16, 1);
  EXPECT_EQ(nullptr, noChannels.Convert(8, 8, 0, nullptr));
}

TEST(WavDataConvert, StereoKeepsChannelsAndReportsProgress) {
  struct Sink : I_ProgressCallback {
    std::vector<int> got;
    void OnBegin() override {}
    void OnProgress(int p) override { got.push_back(p); }
    void OnEnd() override {}
  } sink;
  std::vector<int16_t> samples(2 * 3000);
  // Left samples rise and right ones fall, so swapped channels would show. Large values wrap when
  // cast to 16 bits but remain multiples of 16, and therefore lose nothing in 12 bits.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 2 ? -16 * i : 16 * i);
  Holder d(Sound16(samples, 2));
  C_WavData* out = d->Convert(12, 16, 0, &sink);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(3000u, out->GetWavInfo()->GetSampleCount());
  EXPECT_EQ(2, out->GetWavInfo()->GetChannels());
  // Frame 5 on the right is sample 11, which is -176, and -176 >> 4 is -11. The shift agrees with
  // the truncating division because the value is a multiple of 16.
  EXPECT_EQ(d->GetBuffer()->GetSample(5, 1) >> 4, out->GetBuffer()->GetSample(5, 1));
  // Has to stop the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(sink.got.empty());
  EXPECT_EQ(100, sink.got.back());
  for (size_t i = 1; i < sink.got.size(); ++i) EXPECT_LE(sink.got[i - 1], sink.got[i]);
  out->Release();
}

TEST(WavDataConvert, InPlaceToOwnFormatChangesNothing) {
  Holder d(Sound16({5, 6}));
  // Set to something other than the default 1, so it shows whether the write parameters were kept
  // or replaced.
  d->GetWriteParam()->SetEventMethod(2);
  EXPECT_TRUE(d->ConvertInPlace(16, 16, 1, nullptr));
  EXPECT_EQ(2u, d->GetWriteParam()->GetEventMethod());
  EXPECT_TRUE(d->ConvertInPlace(12, 16, 0, nullptr));
  EXPECT_EQ(12, d->GetWavInfo()->GetBits());
  EXPECT_FALSE(d->GetWavInfo()->IsSigned());
  EXPECT_EQ(1u, d->GetWriteParam()->GetEventMethod());  // the result's defaults
}

// The average truncates toward zero: -3 / 2 is -1, and -32768 + 32767 gives -1 / 2, which is 0.
// The two full-scale rows need a sum wider than 16 bits, which would otherwise wrap.
TEST(WavDataChannels, MixToMonoAverages) {
  struct Case {
    int16_t l, r, mono;
  } cases[] = {{-3, 0, -1}, {3, 0, 1}, {32767, 32767, 32767}, {-32768, -32768, -32768}, {-32768, 32767, 0}};
  for (const Case& c : cases) {
    Holder d(Sound16({c.l, c.r}, 2));
    d->MixToMono();
    EXPECT_EQ(1, d->GetWavInfo()->GetChannels());
    EXPECT_EQ(2u, d->GetDataSize());
    EXPECT_EQ(c.mono, d->GetBuffer()->GetSample(0, 0)) << c.l << "," << c.r;
  }
  // A sound that is already mono passes through unchanged.
  Holder mono(Sound16({7}));
  mono->MixToMono();
  EXPECT_EQ(7, mono->GetBuffer()->GetSample(0, 0));
}

TEST(WavDataChannels, ToStereoAndOneSide) {
  Holder d(Sound16({1, 2, 3}));
  // The answer is the resulting channel count, so a second call also gives 2. The size shows that
  // nothing was doubled again: 3 frames * 2 channels * 2 bytes is 12.
  EXPECT_EQ(2, d->ToStereo());
  EXPECT_EQ((std::vector<LONG>{1, 2, 3}), Channel(d.p, 0));
  EXPECT_EQ((std::vector<LONG>{1, 2, 3}), Channel(d.p, 1));
  EXPECT_EQ(2, d->ToStereo());  // already stereo
  EXPECT_EQ(12u, d->GetDataSize());

  Holder s(Sound16({1, 10, 2, 20}, 2));
  // With true the right channel keeps its sound and the left goes silent. A stereo source keeps
  // its own right channel; nothing is mixed into it.
  EXPECT_TRUE(s->ToStereoOneSide(true));
  EXPECT_EQ((std::vector<LONG>{0, 0}), Channel(s.p, 0));
  EXPECT_EQ((std::vector<LONG>{10, 20}), Channel(s.p, 1));

  C_WavData u;  // unsigned 8-bit: the silent side is the mid value
  uint8_t bytes[] = {0x90, 0x70};
  u.SetData(bytes, 2);
  u.SetFormat(8000, 2, 1, 8, 8, 0);
  u.ToStereoOneSide(false);
  EXPECT_EQ((std::vector<uint8_t>{0x90, 0x80, 0x70, 0x80}), std::vector<uint8_t>(u.GetData(), u.GetData() + 4));
}

TEST(WavDataChannels, ExtractAndReplace) {
  Holder s(Sound16({1, 10, 2, 20, 3, 30}, 2));
  C_WavData* right = s->ExtractChannel(1, 1, 2);
  ASSERT_NE(nullptr, right);
  EXPECT_EQ((std::vector<LONG>{20, 30}), Channel(right, 0));
  // Channels count from 0, so a stereo sound has no channel 2.
  EXPECT_EQ(nullptr, s->ExtractChannel(2, 0, 1));
  C_WavData* clipped = s->ExtractChannel(0, 2, 100);  // cut to the frames that exist
  ASSERT_NE(nullptr, clipped);
  EXPECT_EQ((std::vector<LONG>{3}), Channel(clipped, 0));
  clipped->Release();

  EXPECT_TRUE(s->ReplaceChannel(right, 0, 2));  // second sample falls beyond the end
  // Writing starts at frame 2, so 20 replaces the 3 there. The 30 has no frame to go to and is
  // dropped, the sound does not grow, and the call still succeeds.
  EXPECT_EQ((std::vector<LONG>{1, 2, 20}), Channel(s.p, 0));
  EXPECT_EQ((std::vector<LONG>{10, 20, 30}), Channel(s.p, 1));
  EXPECT_FALSE(s->ReplaceChannel(right, 2, 0));
  right->Release();

  Holder m(Sound16({1, 2, 3, 4}));
  C_WavData* mid = m->ExtractChannel(0, 1, 2);
  EXPECT_EQ((std::vector<LONG>{2, 3}), Channel(mid, 0));
  EXPECT_TRUE(m->ReplaceChannel(mid, 0, 3));
  // The same cut applies to mono: only the 2 fits, into the last frame.
  EXPECT_EQ((std::vector<LONG>{1, 2, 3, 2}), Channel(m.p, 0));
  mid->Release();
}

TEST(WavDataGain, RampAndNormalize) {
  Holder d(Sound16({100, 100, 100}));
  EXPECT_TRUE(d->Ramp(0.0, 1.0));
  // The gain runs evenly from the first frame to the last and reaches the end value on the last
  // one: 0, 0.5 and 1.
  EXPECT_EQ((std::vector<LONG>{0, 50, 100}), Channel(d.p, 0));
  // Frame 3 is one past the end, and the range is refused rather than cut.
  EXPECT_FALSE(d->RampRange(1, 1, 0, 3, 0, 0, nullptr));
  EXPECT_TRUE(d->RampRange(3.0, 0.0, 1, 1, 0, 0, nullptr));  // one frame uses the start gain
  // Frame 1 holds 50 after the first ramp, so 3.0 gives 150. A range of one frame has no distance
  // to spread the gain over.
  EXPECT_EQ(150, d->GetBuffer()->GetSample(1, 0));

  Holder silent(Sound16({0, 0}));
  // With a peak of 0 there is no gain that reaches full scale. This counts as success and leaves
  // the samples alone.
  EXPECT_TRUE(silent->Normalize());
  EXPECT_EQ((std::vector<LONG>{0, 0}), Channel(silent.p, 0));

  Holder half(Sound16({16384, -100, -16384}));
  EXPECT_TRUE(half->Normalize());
  // The peak of 16384 leads to a gain of 2. On the positive side 32768 does not fit and is clamped
  // to 32767, while -32768 fits exactly.
  EXPECT_EQ((std::vector<LONG>{32767, -200, -32768}), Channel(half.p, 0));
  EXPECT_FALSE(half->NormalizeRange(0, 3, 0, 0));
}

TEST(WavDataGain, DcOffset) {
  C_WavData empty;
  EXPECT_EQ(0, empty.GetDcOffset());
  Holder d(Sound16({1, 2, 3, -10}));
  // The offset is the mean: 1 + 2 + 3 - 10 is -4, over 4 samples -1. Removing it adds 1 to each
  // sample.
  EXPECT_EQ(-1, d->GetDcOffset());
  d->RemoveDcOffset();
  EXPECT_EQ((std::vector<LONG>{2, 3, 4, -9}), Channel(d.p, 0));
  Holder edge(Sound16({32767, 32767, 32767, -32768}));
  // The sum is 65533, beyond 16 bits, and 65533 / 4 truncates to 16383. Subtracting that from
  // -32768 gives -49151, which has to be clamped.
  EXPECT_EQ(16383, edge->GetDcOffset());
  edge->RemoveDcOffset();
  EXPECT_EQ(-32768, edge->GetBuffer()->GetSample(3, 0));  // clamped
}

// Inserting pulls an offset outside the sound to the nearest end, whereas deleting refuses it. A
// delete count that runs past the end is cut, as with 3 bytes from offset 3 of 4, but one larger
// than the whole sound is refused.
TEST(WavDataEdit, InsertAndDeleteBytes) {
  struct Case {
    const char* name;
    bool insert;
    LONG offset, count;
    bool ok;
    std::vector<uint8_t> result;
  } cases[] = {
      {"insert middle", true, 2, 2, true, {1, 2, 9, 9, 3, 4}},
      {"insert offset clamped", true, 99, 1, true, {1, 2, 3, 4, 9}},
      {"insert negative offset", true, -5, 1, true, {9, 1, 2, 3, 4}},
      {"insert negative count", true, 0, -1, false, {1, 2, 3, 4}},
      {"delete middle", false, 1, 2, true, {1, 4}},
      {"delete count limited", false, 3, 3, true, {1, 2, 3}},
      {"delete offset at end", false, 4, 1, false, {1, 2, 3, 4}},
      {"delete negative", false, -1, 1, false, {1, 2, 3, 4}},
      {"delete more than all", false, 0, 5, false, {1, 2, 3, 4}},
  };
  const uint8_t nines[] = {9, 9, 9};
  for (const Case& c : cases) {
    C_WavData d;
    uint8_t base[] = {1, 2, 3, 4};
    d.SetData(base, 4);
    d.SetFormat(8000, 4, 1, 8, 8, 0);
    bool ok = c.insert ? d.InsertBytes(nines, c.offset, c.count) : d.DeleteBytes(c.offset, c.count);
    EXPECT_EQ(c.ok, ok) << c.name;
    // Compared for refused calls as well, which must leave the bytes as they were.
    EXPECT_EQ(c.result, std::vector<uint8_t>(d.GetData(), d.GetData() + d.GetDataSize())) << c.name;
  }
  C_WavData d;
  EXPECT_FALSE(d.InsertBytes(nullptr, 0, 1));
}

TEST(WavDataCopy, CloneCopiesSamplesFormatAndWriteParameters) {
  Holder d(Sound16({4, 5, 6}, 1, 22050));
  d->GetWriteParam()->SetCodecMode(1);
  // Gives the source an event, so that the empty list in the clone means something.
  d->GetEventMgr()->AddEvent(1, 1, nullptr, 0);
  C_WavData* c = d->Clone();
  ASSERT_NE(nullptr, c);
  EXPECT_EQ((std::vector<LONG>{4, 5, 6}), Channel(c, 0));
  EXPECT_EQ(22050u, c->GetWavInfo()->GetSampleRate());
  // The event manager holds a sample rate of its own, which has to follow the format although the
  // events stay behind.
  EXPECT_EQ(22050u, c->GetEventMgr()->GetSampleRate());
  EXPECT_EQ(1u, c->GetWriteParam()->GetCodecMode());
  EXPECT_EQ(0, c->GetEventMgr()->GetEventList()->GetCount());  // events are not copied
  c->Release();
}

TEST(WavDataCopy, BorrowedBlocks) {
  uint8_t block[4] = {1, 0, 2, 0};
  C_WavData d;
  // The block is a local array, so the sound may use it but must not free or replace it. That is
  // why setting data, converting in place and copying into this sound are refused until it is
  // detached.
  d.AttachData(block, 4);
  d.SetFormat(8000, 4, 1, 16, 16, 1);
  EXPECT_EQ(2, d.GetBuffer()->GetSample(1, 0));
  EXPECT_EQ(nullptr, d.SetData(block, 2));
  EXPECT_FALSE(d.ConvertInPlace(8, 8, 0, nullptr));
  Holder other(Sound16({1}));
  EXPECT_FALSE(d.CopyFrom(other.p));
  // Detaching hands the pointer back and leaves the sound without data.
  EXPECT_EQ(block, d.DetachData());
  EXPECT_EQ(nullptr, d.GetData());
  EXPECT_EQ(nullptr, other->DetachData());  // an owned block stays
}

// Blocks from the heap and, from half a megabyte on, from the system in whole huge pages: every size
// comes zeroed and usable to its last byte, moves to another sound whole, and gives all its memory
// back when freed (a block freed short would leave the process a little larger each time).
TEST(WavDataCopy, NewBlocksOfEverySizeComeZeroedAndAreFreedWhole) {
  const DWORD kHalfMegabyte = 1u << 19, kHugePage = 2u << 20;
  const DWORD sizes[] = {1,      4096,      kHalfMegabyte - 2, kHalfMegabyte,
                         960000, kHugePage, kHugePage + 2,     5 * kHugePage + 6};
  // Reads the size of the process's mapped memory in kB from Linux. The 7 skips the label
  // "VmSize:", and stol skips the blanks after it. Without such a line the answer is 0.
  auto mappedKb = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    return 0L;
  };
  for (DWORD bytes : sizes) {
    C_WavData d;
    BYTE* block = d.SetSize(bytes);
    ASSERT_NE(nullptr, block) << bytes;
    EXPECT_EQ(bytes, d.GetDataSize()) << bytes;
    EXPECT_EQ(bytes, static_cast<DWORD>(std::count(block, block + bytes, 0))) << bytes << " bytes not all zero";
    // The first and last byte are written to show that the block is usable along its full length,
    // and the last one is looked for again after the move.
    block[0] = 1;
    block[bytes - 1] = 2;
    C_WavData taken;
    ASSERT_TRUE(taken.MoveFrom(&d)) << bytes;
    EXPECT_EQ(block, taken.GetData()) << bytes << ": moved, not copied";
    EXPECT_EQ(2, taken.GetData()[bytes - 1]) << bytes;
  }
  // Taken after the loop above, so memory the allocator keeps from the first uses is already
  // counted.
  const long before = mappedKb();
  for (int round = 0; round < 8; ++round) {
    C_WavData d;
    // Six bytes beyond five huge pages need a sixth. If only the requested size were freed, up to
    // 2 MB could stay behind in each round, about 16 MB after eight, far over the 1024 kB allowed.
    ASSERT_NE(nullptr, d.SetSize(5 * kHugePage + 6));
    ASSERT_NE(nullptr, d.SetSize(960000));  // the first block freed as the second comes
  }
  EXPECT_LE(mappedKb() - before, 1024) << "freed blocks left mapped memory behind";
}

// A new sound starts with a count of 0. The first Release undoes the AddRef and keeps the object;
// a Release at 0 deletes it. Both answer 0, so the return value does not tell whether the object
// still exists.
TEST(WavDataCopy, ReleaseDeletesAtZero) {
  auto* d = new C_WavData();
  EXPECT_EQ(1, d->AddRef());
  EXPECT_EQ(0, d->Release());
  EXPECT_EQ(0, d->Release());  // deleted here
}

TEST(WavDataInfo, KindsOfChunkInformation) {
  C_WavData d;
  void* p = &d;
  EXPECT_TRUE(d.GetInfo(WAV_INFO_CUE, &p));
  EXPECT_EQ(d.GetCueInfo(), p);
  EXPECT_TRUE(d.GetInfo(WAV_INFO_EXTRA, &p));
  EXPECT_EQ(d.GetExtraChunkInfo(), p);
  // An unknown kind clears the pointer instead of leaving the one from the previous call in it.
  EXPECT_FALSE(d.GetInfo(6, &p));
  EXPECT_EQ(nullptr, p);
}

TEST(WavDataExport, TypesWithoutWriterAnswerZeroAndWriteNothing) {
  audio_test::ScratchDir dir;
  Holder d(Sound16({1, 2}));
  std::string path = dir.File("x.mid");
  EXPECT_EQ(0, d->ExportAs(9, path.c_str()));
  // An empty result means that no bytes were left at the path.
  EXPECT_TRUE(audio_test::ReadBytes(path).empty());
  C_WavData empty;
  EXPECT_EQ(0, empty.ExportAs(2, path.c_str()));
}

TEST(WavDataExport, RegisteredWriterGetsTheSound) {
  // Static because a lambda without captures can reach only variables with static storage.
  static C_WavData* seen = nullptr;
  T_SoundWriter before = GetResourceTypeWriter(31);
  SetResourceTypeWriter(31, [](C_WavData* s, LPCSTR) -> int {
    seen = s;
    return 5;
  });
  Holder d(Sound16({1, 2}));
  EXPECT_EQ(5, d->ExportAs(31, "/nonexistent/x.mp3"));
  EXPECT_EQ(d.p, seen);
  // Puts the earlier writer back for other tests in the process. The checks above are EXPECTs,
  // which do not leave the test, so this line is reached when one fails.
  SetResourceTypeWriter(31, before);
}
