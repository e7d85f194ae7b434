// Tests of the MDM, MDR, MD6, MD4 and QM4 containers: chip decoding of their streams, frame layouts, opening.
#include <gtest/gtest.h>

#include "audio/codecs/rbf_decoder.h"
#include "audio/formats/md4_file.h"
#include "audio/formats/mdm_file.h"
#include "audio/tests/formats/mpm_test_util.h"
#include "audio/tests/test_helpers.h"

namespace {

using namespace mpm_test;
using audio_test::ReadBytes;
using audio_test::ScratchDir;
using format_test::FilePtr;
using format_test::OpenThroughFactory;
using format_test::SoundPtr;

// Checks the parse itself, unlike a plain export, but still returns the container when a check
// fails, because ASSERT is not allowed in a function with a result.
Container Save(C_WavData* sound, DWORD type, const ScratchDir& dir, const std::string& name) {
  const std::string path = dir.File(name);
  EXPECT_EQ(sound->ExportAs(type, path.c_str()), 1);
  Container c = Parse(ReadBytes(path));
  EXPECT_TRUE(c.ok);
  return c;
}

// Speech on the grid of the raw frames (multiples of 16), so that raw frames decode exactly too.
std::vector<int> OnRawGrid(int n, int seed = 3) {
  std::vector<int> s = Speechy(n, seed);
  // Clears the low four bits, so 2057 becomes 2048. A raw frame stores a sample as value >> 4, and
  // nothing is lost in that shift.
  for (int& v : s) v &= ~15;
  return s;
}

// The samples and events mean something when ok is true; a failed decoding may leave them empty or
// partial.
struct Decoded {
  bool ok = false;
  std::vector<WORD> samples;
  std::vector<S_RbfEvent> events;
};

// Wraps a bare frame stream in the small header the chip decoder expects: four magic bytes and the
// rate, low byte first. The decoded bytes are then paired into words for comparison with the
// reconstruction.
Decoded DecodeAsRbf(const char* magic, WORD rate, const std::vector<BYTE>& stream) {
  std::vector<BYTE> file(magic, magic + 4);
  file.push_back(static_cast<BYTE>(rate));
  file.push_back(static_cast<BYTE>(rate >> 8));
  file.insert(file.end(), stream.begin(), stream.end());
  std::vector<BYTE> bytes;
  Decoded d;
  WORD r = 0, bits = 0;
  DWORD flag = 0;
  d.ok = C_RBFDecoder::DecodeBytes(file, bytes, d.events, r, bits, flag);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) d.samples.push_back(LeReader::U16At(&bytes[i]));
  return d;
}

// One frame of an MDM-family stream: its code (low 3 bits) and size.
struct MdmFrame {
  int code;
  size_t offset;
  size_t size;
};

// mirrored: the MDR frames, which end with a mirror of their first bytes.
std::vector<MdmFrame> WalkMdm(const std::vector<BYTE>& s, size_t at, bool mirrored, bool* ended) {
  // The list comes back empty, with ended false, when a frame runs past the end or the end byte is
  // missing.
  std::vector<MdmFrame> frames;
  *ended = false;
  while (at < s.size()) {
    // Must come before the code is taken: 255 & 7 is 7, which would otherwise read as a raw frame
    // with an event.
    if (s[at] == 255) {
      *ended = at + 1 == s.size();
      return frames;
    }
    const int code = s[at] & 7;
    const bool event = code & 1;
    size_t size;
    // Codes 0 to 3 are coded blocks, where bit 1 means short and bit 0 an event. 64 codes of 5
    // bits take 40 bytes and 16 take 10, so a plain long block has 42 bytes. Codes 4 and 5 are
    // silence. Above them are raw frames, whose count byte is the number of samples less one.
    if (code <= 3)
      size = 2 + (event ? 2 : 0) + 5 * ((code & 2) ? 2 : 8);
    else if (code <= 5)
      size = event ? 5 : 3;
    else
      size = s[at + (event ? 4 : 2)] + (event ? 5u : 3u);
    // The mirror repeats one byte for a silence and two for the other frames. It lets a reader at
    // the end of a frame find its kind.
    if (mirrored) size += (code == 4 || code == 5) ? 1 : 2;
    if (at + size > s.size()) return {};
    frames.push_back({code, at, size});
    at += size;
  }
  return {};
}

TEST(MdmFile, StreamDecodesThroughTheChipDecoderToTheReconstruction) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(2000)));
  sound->GetEventMgr()->AddEventAtSample(0x21, 300, "", 0x05);
  sound->GetEventMgr()->AddEventAtSample(0x22, 1003, "", 0x3C);
  const Container c = Save(sound.get(), MDM_TYPE_ID, dir, "a.mdm");
  EXPECT_EQ(c.magic, "KMDM");
  EXPECT_EQ(c.codingWidth, 5);
  EXPECT_EQ(c.stream.back(), 255);
  const Decoded d = DecodeAsRbf("KMdM", 8000, c.stream);
  ASSERT_TRUE(d.ok);
  // An exact match is possible because the reconstruction is what the decoder will produce, and
  // the input grid removes the loss in raw frames.
  EXPECT_EQ(d.samples, c.recon);
  ASSERT_EQ(d.events.size(), 2u);
  EXPECT_EQ(d.events[0].a, 0x21u);
  EXPECT_EQ(d.events[0].b, 0x05u);
  EXPECT_EQ(d.events[1].a, 0x22u);
  EXPECT_EQ(d.events[1].b, 0x3Cu);
  // The event goes on the first block of the part that follows it, within a block of its position.
  EXPECT_NEAR(static_cast<double>(d.events[0].position), 300.0, 65.0);
  EXPECT_NEAR(static_cast<double>(d.events[1].position), 1003.0, 65.0);
}

// The second byte of a frame holds the sample >> 4, which drops bit 3, so that bit travels in bit
// 7 of the frame byte. For 2056 this gives 128 + 40 + 2; for 2048 the bit is clear and 120
// remains.
TEST(MdmFile, CodedFrameByteKeepsBitThreeOfTheFirstSample) {
  EXPECT_EQ(C_MdmFile::CodedFrameByte(2056, 5, 2), (1 << 7) | (5 << 3) | 2);
  EXPECT_EQ(2056 >> 4, 128);
  EXPECT_EQ(C_MdmFile::CodedFrameByte(2048, 15, 0), 15 << 3);
}

TEST(MdmFile, UncompressedFramesAreSplitIntoRawFramesOf256) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(600)));
  sound->GetWriteParam()->SetAdpcmFlags(1);
  const Container c = Save(sound.get(), MDM_TYPE_ID, dir, "raw.mdm");
  bool ended = false;
  const std::vector<MdmFrame> frames = WalkMdm(c.stream, 0, false, &ended);
  ASSERT_TRUE(ended);
  ASSERT_EQ(frames.size(), 3u);
  for (const MdmFrame& f : frames) EXPECT_EQ(f.code, 6);
  EXPECT_EQ(c.stream[frames[0].offset + 2], 255);
  EXPECT_EQ(c.stream[frames[1].offset + 2], 255);
  // 602 samples split into 256 + 256 + 90, so the last count byte is 89.
  EXPECT_EQ(c.stream[frames[2].offset + 2], 600 + 2 - 512 - 1);  // the tail with the two fading samples
  const Decoded d = DecodeAsRbf("KMdM", 8000, c.stream);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.samples.size(), 602u);
}

TEST(MdmFile, SilenceAndEventsUseTheFamilyCodes) {
  ScratchDir dir;
  std::vector<int> s = OnRawGrid(400);
  SoundPtr sound(MakeSound12(s));
  // The silence of 130 samples is cut at the event into 70 and 60, which gives the codes 4 and 5
  // in the expected list.
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(130, 259));
  sound->GetEventMgr()->AddEventAtSample(4, 200, "", 4);
  const Container c = Save(sound.get(), MDM_TYPE_ID, dir, "s.mdm");
  bool ended = false;
  const std::vector<MdmFrame> frames = WalkMdm(c.stream, 0, false, &ended);
  ASSERT_TRUE(ended);
  std::vector<int> codes;
  for (const MdmFrame& f : frames) codes.push_back(f.code);
  // 130 samples: two long blocks; the silence cut at the event (code 5 carries it); 140 samples: two long
  // blocks and a raw frame of the last ten.
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 4, 5, 0, 0, 6}));
  const Decoded d = DecodeAsRbf("KMdM", 8000, c.stream);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.samples.size(), c.recon.size());
  // In the silence the decoder gives the middle value 2048, whatever the reconstruction holds
  // there, so that range is compared with the constant.
  for (size_t i = 0; i < d.samples.size(); ++i)
    EXPECT_EQ(d.samples[i], (i < 130 || i > 259) ? c.recon[i] : 2048) << i;
  ASSERT_EQ(d.events.size(), 1u);
  // Exact here, with no tolerance: 130 coded samples and 70 silent ones lead right up to the
  // event.
  EXPECT_EQ(d.events[0].position, 200u);
}

TEST(MdmFile, OpensAsTheMpmTypeAndExportsAsMdmAgain) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(500)));
  const Container c = Save(sound.get(), MDM_TYPE_ID, dir, "a.mdm");
  FilePtr f = OpenThroughFactory(dir.File("a.mdm"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), MPM_TYPE_ID);
  EXPECT_EQ(f->GetCodecKind(), WAV_CODEC_MDPCM);
  const std::string again = dir.File("b.mdm");
  ASSERT_EQ(f->ExportAs(MDM_TYPE_ID, again.c_str()), 1);
  // The reopened sound has to produce the same file byte for byte, which shows that loading lost
  // nothing the writer depends on.
  EXPECT_EQ(ReadBytes(again), c.bytes);
}

TEST(MdrFile, StreamIsWalkableBothWaysAndDecodesForwards) {
  ScratchDir dir;
  std::vector<int> s = OnRawGrid(700);
  SoundPtr sound(MakeSound12(s));
  sound->GetSilenceSegments()->Add(new C_SilenceSegment(300, 399));
  sound->GetEventMgr()->AddEventAtSample(9, 120, "", 9);
  const Container c = Save(sound.get(), MDR_TYPE_ID, dir, "a.mdr");
  EXPECT_EQ(c.magic, "QMDR");
  ASSERT_GE(c.stream.size(), 3u);
  EXPECT_EQ(c.stream[0], 255);
  EXPECT_EQ(c.stream[1], 255);
  bool ended = false;
  // Starts at 2 to step over the two 255 bytes in front, which the walk would take for the end.
  const std::vector<MdmFrame> frames = WalkMdm(c.stream, 2, true, &ended);
  ASSERT_TRUE(ended);
  std::vector<BYTE> forward;
  for (const MdmFrame& f : frames) {
    const BYTE last = c.stream[f.offset + f.size - 1];
    EXPECT_EQ(last & 7, f.code);  // every frame ends with its own code byte
    if (f.code > 3) {
      // Silence and raw frames: the mirror ends with the code byte itself.
      EXPECT_EQ(last, c.stream[f.offset]);
    }
    const size_t mirror = f.code <= 3 ? 2 : (f.code >= 6 ? 2 : 1);
    // Copies each frame without its mirror, which turns the stream into one the forward decoder
    // can follow. The lengths removed must agree with those added in WalkMdm.
    forward.insert(forward.end(), c.stream.begin() + static_cast<long>(f.offset),
                   c.stream.begin() + static_cast<long>(f.offset + f.size - mirror));
  }
  // The loop copies frames alone, so the end byte has to be put back.
  forward.push_back(255);
  const Decoded d = DecodeAsRbf("QMDR", 8000, forward);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.samples.size(), c.recon.size());
  for (size_t i = 0; i < d.samples.size(); ++i)
    if (i < 300 || i > 399) {
      EXPECT_EQ(d.samples[i], c.recon[i]) << i;
    }
  // A coded frame's mirror holds its last sample.
  const MdmFrame& first = frames.front();
  ASSERT_LE(first.code, 3);
  const size_t blockEnd = (first.code & 2) ? 17 : 65;
  // The byte before the last one holds sample 64 of a long block, or sample 16 of a short one,
  // shifted right by four. A backward player can start from it.
  EXPECT_EQ(c.stream[first.offset + first.size - 2], c.recon[blockEnd - 1] >> 4);
}

TEST(Mdm6BitFile, LongBlocksAreFiftyOneBytes) {
  ScratchDir dir;
  // Four times 66 samples fill four long blocks exactly, so no short block or raw frame disturbs
  // the fixed distance of 51 bytes.
  SoundPtr sound(MakeSound12(OnRawGrid(66 * 4)));
  const Container c = Save(sound.get(), MD6_TYPE_ID, dir, "a.md6");
  EXPECT_EQ(c.magic, "KMD6");
  // Four long blocks of 3 + 64 x 6 / 8 bytes and the end byte.
  ASSERT_EQ(c.stream.size(), 4u * 51u + 1u);
  for (int b = 0; b < 4; ++b) {
    const BYTE* f = &c.stream[static_cast<size_t>(51 * b)];
    EXPECT_EQ(f[0] & 7, 0);
    const int first = c.recon[static_cast<size_t>(66 * b)];
    EXPECT_EQ(f[1], first >> 4);
    // The first sample keeps ten of its twelve bits: the upper eight in byte 1, the next two at
    // the top of byte 2. For 2056 these are 128 and 2.
    EXPECT_EQ(f[2] >> 6, (first >> 2) & 3);
  }
  EXPECT_EQ(c.stream.back(), 255);
  EXPECT_EQ(c.reconCount, 66u * 4u);
}

TEST(Md4File, StreamDecodesThroughTheChipDecoderToTheReconstruction) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(3000)));
  sound->GetEventMgr()->AddEventAtSample(0x31, 700, "", 0x11);
  const Container c = Save(sound.get(), MD4_TYPE_ID, dir, "a.md4");
  EXPECT_EQ(c.magic, "KMD4");
  // This family ends its stream with 0, where the MDM streams end with 255.
  EXPECT_EQ(c.stream.back(), 0);
  const Decoded d = DecodeAsRbf("KMD4", 8000, c.stream);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.samples, c.recon);
  ASSERT_EQ(d.events.size(), 1u);
  EXPECT_EQ(d.events[0].a, 0x31u);
  EXPECT_EQ(d.events[0].b, 0x11u);
}

TEST(Md4File, LongFramesAreThirtyFiveBytesAndThirtySevenWithAnEvent) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(65 * 3)));
  // Sample 64 is the last one of the first block, yet the event goes on the second, since a block
  // carries an event at its start.
  sound->GetEventMgr()->AddEventAtSample(1, 64, "", 1);
  const Container c = Save(sound.get(), MD4_TYPE_ID, dir, "b.md4");
  ASSERT_GE(c.stream.size(), 35u + 37u);
  EXPECT_EQ(c.stream[0] & 15, 7);
  // The low four bits give the kind, 7 for a long block and 8 for one with an event, whose two
  // extra bytes move the third block to byte 72.
  EXPECT_EQ(c.stream[35] & 15, 8);
  EXPECT_EQ(c.stream[35 + 37] & 15, 7);
  EXPECT_EQ(c.stream.size(), 35u + 37u + 35u + 1u);  // three long blocks and the end byte
}

// Each class must accept its own magic and refuse the other's, while the factory opens a QM4 file
// under the common MPM type.
TEST(Md4File, MagicsKeepMd4AndQm4Apart) {
  ScratchDir dir;
  SoundPtr sound(MakeSound12(OnRawGrid(300)));
  Save(sound.get(), MD4_TYPE_ID, dir, "a.md4");
  const Container q = Save(sound.get(), QM4_TYPE_ID, dir, "a.qm4");
  EXPECT_EQ(q.magic, "KQM4");
  C_Md4File md4;
  C_QM4File qm4;
  EXPECT_TRUE(md4.Probe(dir.File("a.md4").c_str(), nullptr));
  EXPECT_FALSE(md4.Probe(dir.File("a.qm4").c_str(), nullptr));
  EXPECT_TRUE(qm4.Probe(dir.File("a.qm4").c_str(), nullptr));
  EXPECT_FALSE(qm4.Probe(dir.File("a.md4").c_str(), nullptr));
  FilePtr f = OpenThroughFactory(dir.File("a.qm4"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTypeId(), MPM_TYPE_ID);
}

}  // namespace
