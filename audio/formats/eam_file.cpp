// EAM container writer shared by the Enhanced ADPCM family: segment table, codec record parsing, reconstruction.
#include "audio/formats/eam_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "audio/codecs/enhanced_adpcm_codec.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

namespace {

// Builds a complete EAM file image in memory and writes it out in one go. BuildFile takes a
// prepared private copy of the samples, cuts the sound into sound and silence segments, and has
// WriteFrames code them. While that runs, the members m_file, m_scratch, m_curSamples and
// m_curEvents point at BuildFile's locals; records go to the file stream and, in step with them,
// the samples a decoder would produce go to the scratch stream. The reconstruction, prepared
// samples, events and silence list are then appended and the header's offsets filled in. Derived
// formats replace the codec, the sample preparation and the record writers.
std::vector<std::pair<DWORD, DWORD>> ListOf(C_SilenceSegmentList* list) {
  std::vector<std::pair<DWORD, DWORD>> out;
  if (list)
    for (C_SilenceSegment* s : list->Elements()) out.push_back({s->GetStart(), s->GetEnd()});
  return out;
}
}  // namespace

I_WavFile* MakeEamFile() { return new C_EamFile(); }

// Fills out with the silence ranges, start and end as the sound's list holds them; a null sound
// gives an empty list. A list the sound already has is used in place of a first detection.
void PrepareSpeechSilence(C_WavData* sound, std::vector<std::pair<DWORD, DWORD>>& out) {
  out.clear();
  if (!sound) return;
  DWORD threshold = EAM_SILENCE_THRESHOLD, minimum = EAM_SILENCE_MIN_LENGTH;
  C_WriteWavParam* params = sound->GetWriteParam();
  if (params && params->HasSilenceSetting()) params->GetSilenceSetting(&minimum, &threshold);
  // Detection works on the sound's own list; it is put back afterwards so that a save leaves the sound as it was.
  C_SilenceSegmentList original;
  sound->CopySegments(sound->GetSilenceSegments(), &original);
  const bool had = original.GetCount() > 0;
  if (!had) sound->DetectSilence(threshold, minimum);
  C_SilenceSegmentList current;
  sound->CopySegments(sound->GetSilenceSegments(), &current);
  // A second, finer detection is merged in when the first list came with the sound, had a
  // threshold of 0 or asked for runs longer than 64. With a minimum of 200, for example, shorter
  // runs from the finer pass are added as well.
  if (had || threshold == 0 || minimum > 64) {
    sound->DetectSilence(1, 64);
    C_SilenceSegmentList fresh, merged;
    sound->CopySegments(sound->GetSilenceSegments(), &fresh);
    sound->MergeSegmentLists(&current, &fresh, &merged);
    out = ListOf(&merged);
  } else {
    out = ListOf(&current);
  }
  sound->SetSilenceSegments(&original);
}

// Turns silence ranges with inclusive ends into a table that covers samples 0 to count - 1 once
// each, in ascending order. With count 100 and silences 10-19 and 15-29 it gives sound 0 (10
// samples), silence 10 (10), silence 20 (10) and sound 30 (70). The overlap is cut off by starting
// no earlier than pos.
std::vector<S_EamSegment> BuildSpeechSegments(DWORD count, const std::vector<std::pair<DWORD, DWORD>>& silence) {
  std::vector<S_EamSegment> table;
  DWORD pos = 0;
  for (const auto& [first, segLast] : silence) {
    // The test for a count of 0 must come before count - 1 below, which would wrap around.
    if (count == 0 || first >= count || segLast < first) continue;
    const DWORD last = std::min(segLast, count - 1);
    const DWORD start = std::max(first, pos);
    // True when earlier ranges have already covered this one entirely.
    if (start > last) continue;
    // A gap of a single sample is written too, so that every sample keeps its place in the stream.
    if (start > pos) table.push_back({EAM_SEG_SOUND, pos, start - pos});
    table.push_back({EAM_SEG_SILENCE, start, last - start + 1});
    pos = last + 1;
  }
  if (pos < count) table.push_back({EAM_SEG_SOUND, pos, count - pos});
  return table;
}

C_EamFile::C_EamFile() : C_EamFile("KEAM", EAM_TYPE_ID, 12, 1, 1) {}

// blockHeaderBytes must match the codec that CreateCodec returns, because EncodeSegment steps
// through the codec's records by 64 plus this number. sampleBits also sets how far event markers
// scale their sample.
C_EamFile::C_EamFile(const char* magic, DWORD typeId, int sampleBits, WORD channels, int blockHeaderBytes)
    : T_MpmFormatBase<C_SrcFile>(magic, typeId, WAV_CODEC_ADPCM),
      m_sampleBits(sampleBits),
      m_channels(channels),
      m_blockHeaderBytes(blockHeaderBytes) {}

C_EamFile::~C_EamFile() = default;

std::unique_ptr<C_ADPCMEncDec> C_EamFile::CreateCodec() { return std::make_unique<C_EnhancedADPCMCodec>(12, 1, 1); }

C_WavData* C_EamFile::PrepareSamples(C_WavData* sound) { return chip_sound::ChipReady(sound); }

void C_EamFile::ApplyLevelProcessing(WORD* samples, DWORD words) {
  ApplyNve(reinterpret_cast<short*>(samples), static_cast<int>(words), 1);
}

// Hooks around the encoding in EncodeSegment, for formats that carry predictor state between
// segments; here nothing is carried.
void C_EamFile::BeforeEncode(C_ADPCMEncDec*) {}
void C_EamFile::AfterEncode(C_ADPCMEncDec*) {}

// Fills both blocks as far as they are known before coding. The offsets, the stream length and the
// reconstruction count stay 0 until BuildFile patches them, and the frame part size counts just
// the block itself until then.
void C_EamFile::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  C_WriteWavParam* params = m_data ? m_data->GetWriteParam() : nullptr;
  std::memset(header, 0, MPM_HEADER_SIZE);
  std::memcpy(header, m_magic, 4);
  LeWriter::U16To(header + mpm_header::kVersion, MPM_FORMAT_VERSION);
  LeWriter::U16To(header + mpm_header::kHeaderSize, MPM_HEADER_SIZE);
  LeWriter::U16To(header + mpm_header::kChannels, m_channels);
  LeWriter::U16To(header + mpm_header::kCodingWidth, m_codingWidth);
  LeWriter::U16To(header + mpm_header::kRate, static_cast<uint16_t>(rate));
  LeWriter::U16To(header + mpm_header::kCutOff, chip_sound::CutOff(rate));
  LeWriter::U32To(header + mpm_header::kEventPartSize, MPM_EVENT_BLOCK_SIZE + MPM_EVENT_RECORD_SIZE * eventCount);
  LeWriter::U32To(header + mpm_header::kFrameOffset, MPM_HEADER_SIZE);
  LeWriter::U32To(header + mpm_header::kFramePartSize, MPM_FRAME_BLOCK_SIZE);
  LeWriter::U16To(header + mpm_header::kReconBits, static_cast<uint16_t>(m_sampleBits));
  LeWriter::U32To(header + mpm_header::kSampleCount, count);
  LeWriter::U16To(header + mpm_header::kPreparedBits, static_cast<uint16_t>(m_sampleBits));
  WORD threshold = 0, silenceLength = 0;
  if (params && params->HasSilenceSetting()) {
    DWORD minimum = 0, level = 0;
    params->GetSilenceSetting(&minimum, &level);
    threshold = static_cast<WORD>(level);
    // Milliseconds to samples: 200 at a rate of 8000 gives 1600. The product is formed in 64 bits
    // so that it cannot overflow before the division.
    silenceLength = static_cast<WORD>(static_cast<uint64_t>(minimum) * rate / 1000);
  }
  LeWriter::U16To(header + mpm_header::kSilenceThreshold, threshold);
  LeWriter::U16To(header + mpm_header::kSilenceLength, silenceLength);
  LeWriter::U16To(header + mpm_header::kVariant, EAM_CODING_VARIANT);
  std::memset(frameBlock, 0, MPM_FRAME_BLOCK_SIZE);
  std::memcpy(frameBlock, "MFRM", 4);
  LeWriter::U16To(frameBlock + mpm_frame_block::kSize, MPM_FRAME_BLOCK_SIZE);
  LeWriter::U32To(frameBlock + mpm_frame_block::kStreamOffset, MPM_FRAME_STREAM_OFFSET);
}

void C_EamFile::PutReconstruction(const WORD* values, size_t n) {
  for (size_t i = 0; i < n; ++i) m_scratch->U16(values[i]);
}

// Writes count sample frames, each with one held value per channel.
void C_EamFile::PutHeld(DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    for (WORD c = 0; c < m_channels; ++c) m_scratch->U16(m_held[c]);
}

// Works only while BuildFile has m_curEvents set; otherwise, or past the last event, it returns
// false and leaves position and marker untouched. The marker word has first in the high byte and
// the low six bits of second above two zero bits: 0x41 and 3 give 0x410C. Each output pointer may
// be null.
bool C_EamFile::GetEvent(size_t index, DWORD* position, WORD* marker, bool* present) {
  if (!m_curEvents || index >= m_curEvents->size()) {
    if (present) *present = false;
    return false;
  }
  const S_EamEvent& e = (*m_curEvents)[index];
  if (position) *position = e.position;
  if (marker) *marker = static_cast<WORD>((e.first << 8) | ((e.second & 0x3F) << 2));
  if (present) *present = true;
  return true;
}

// The arguments other than the segments are unused here; the writers below work through the
// members BuildFile has set, so those must be in place before the call.
bool C_EamFile::WriteFrames(const WORD*, DWORD, const std::vector<S_EamEvent>&, const std::vector<S_EamSegment>& segments,
                            C_MpmStream*, C_MpmStream*) {
  // Silence before the first sound repeats this value in the reconstruction; it lies at the middle
  // of the 12-bit range.
  m_held[0] = m_held[1] = 2047;
  for (const S_EamSegment& s : segments) {
    if (s.kind == EAM_SEG_SOUND) {
      if (s.length && !WriteSoundSegment(s.start, s.length)) return false;
    } else if (s.kind == EAM_SEG_SILENCE) {
      if (!WriteSilenceSegment(s.start, s.length)) return false;
    }
  }
  return WriteEnd();
}

// Cuts the segment after each event's sample, because that sample travels in the marker. For
// samples 100-299 with an event at 150, the first call covers 51 samples (50 coded and the marker)
// and the second the remaining 149. Events are taken in list order, so they must ascend; one at a
// position already passed gets no marker.
bool C_EamFile::WriteSoundSegment(DWORD first, DWORD count) {
  // One new codec serves all pieces of this segment.
  m_codec = CreateCodec();
  if (!m_codec) return false;
  const DWORD end = first + count - 1;
  DWORD current = first;
  for (size_t i = 0; m_curEvents && i < m_curEvents->size(); ++i) {
    const S_EamEvent& e = (*m_curEvents)[i];
    if (e.position < current || e.position > end) continue;
    if (!EncodeSegment(current, e.position - current + 1, &e, kAdpcmFlagPadOnly)) return false;
    current = e.position + 1;
  }
  if (current <= end) {
    // A piece without an event that ends on the sound's last sample is coded with flags 0; the
    // others keep the pad-only flag.
    const DWORD flags = end == m_lastIndex ? 0 : kAdpcmFlagPadOnly;
    if (!EncodeSegment(current, end - current + 1, nullptr, flags)) return false;
  }
  return true;
}

// Codes one piece, decodes it again for the reconstruction and rewrites the codec's records in the
// file's layout. With an event, the last of the count samples is left to the marker, so a count of
// 1 writes the marker alone. A false return fails the whole save.
bool C_EamFile::EncodeSegment(DWORD first, DWORD count, const S_EamEvent* event, DWORD flags) {
  const DWORD coded = event ? count - 1 : count;
  if (coded > 0) {
    C_ADPCMEncDec* codec = m_codec.get();
    const DWORD encSize = codec->GetEncodedSize(coded, flags);
    const DWORD decSize = codec->GetDecodedSize(coded, flags);
    std::vector<BYTE> stream(encSize);
    // decSize is in bytes; the extra word covers an odd size and keeps the buffer from being
    // empty.
    std::vector<WORD> decoded(decSize / 2 + 1);
    BeforeEncode(codec);
    const DWORD bytes = codec->EncodeFrom(m_curSamples, 0, first, coded, stream.data(), encSize, flags, nullptr);
    if (bytes == 0) return false;
    const BYTE* traceStart = codec->GetStepIndexTrace();
    const DWORD totalCodes = decSize / 2;
    // Copied before the codec is used again, as the pointer leads into the codec's own trace.
    // Entries the trace does not reach stay 0, so the record writers can index one step per
    // decoded sample.
    std::vector<BYTE> trace(totalCodes, 0);
    if (traceStart) std::copy(traceStart, traceStart + std::min(totalCodes, codec->GetTraceSize()), trace.begin());
    AfterEncode(codec);
    const DWORD got = codec->Decode(stream.data(), bytes, decoded.data(), decSize, nullptr) / 2;
    // Too few decoded samples would leave the writers reading values that were never decoded.
    if (got < totalCodes) return false;
    // The codec's records: runs of full blocks and partial blocks.
    DWORD p = 0, ci = 0;
    const DWORD hb = static_cast<DWORD>(m_blockHeaderBytes);
    while (p < bytes && ci < totalCodes) {
      const BYTE v = stream[p];
      // Low bits 3 mark a run of full blocks, with the block count less one above them. A byte of
      // 11 means 3 blocks: with one header byte each that is 2 + 3 * 65 = 197 bytes and 1 + 192 =
      // 193 samples, the extra one being the first sample stored in the record.
      if ((v & 3) == 3) {
        const DWORD blocks = v / 4 + 1u;
        const DWORD length = 2 + blocks * (64 + hb);
        // Both limits are checked before the call because the writers read the record, samples and
        // steps without checks of their own.
        if (p + length > bytes || ci + 1 + 64 * blocks > totalCodes) return false;
        if (!WriteFullBlocks(stream.data() + p, static_cast<int>(blocks), decoded.data() + ci, trace.data() + ci))
          return false;
        p += length;
        ci += 1 + 64 * blocks;
      } else {
        // Here the upper bits are the code count itself: 20 codes with one header byte take 23
        // bytes and yield 21 samples.
        const DWORD m = v / 4u;
        const DWORD length = m + 2 + hb;
        if (p + length > bytes || ci + 1 + m > totalCodes) return false;
        if (!WritePartialBlock(stream.data() + p, static_cast<int>(m), decoded.data() + ci, trace.data() + ci))
          return false;
        p += length;
        ci += 1 + m;
      }
    }
    // The records must account for every decoded sample, or the stream and the reconstruction
    // would drift apart.
    if (ci != totalCodes) return false;
    // A silence that follows repeats this last decoded sample in the reconstruction.
    m_held[0] = decoded[totalCodes - 1];
  }
  if (event) {
    const DWORD at = first + count - 1;
    if (!WriteEventMarker(*event, m_curSamples + static_cast<size_t>(at) * m_channels)) return false;
  }
  return true;
}

namespace {
// Packs two 4-bit codes per byte, the earlier one in the high half. An odd count leaves the last
// low half 0, so 5 codes take 3 bytes.
void PackCodes(C_MpmStream* out, const BYTE* codes, int n) {
  for (int k = 0; k < n; k += 2) {
    const BYTE hi = codes[k] & 15;
    const BYTE lo = k + 1 < n ? (codes[k + 1] & 15) : 0;
    out->U8(static_cast<BYTE>((hi << 4) | lo));
  }
}
}  // namespace

// The three leading bytes hold the starting step index, then bits 3-2 of the first sample over the
// block count less one, then the sample's bits 11-4. A first sample of 0xABC with 3 blocks gives
// 0xC2 and 0xAB; its two lowest bits are not stored.
bool C_EamFile::WriteFullBlocks(const BYTE* record, int blocks, const WORD* decoded, const BYTE* steps) {
  const WORD first = decoded[0];
  m_file->U8(static_cast<BYTE>((steps[0] << 2) | EAM_REC_FULL));
  m_file->U8(static_cast<BYTE>(((first << 4) & 0xC0) | ((blocks - 1) & 0x3F)));
  m_file->U8(static_cast<BYTE>(first >> 4));
  const BYTE* frame = record + 2;
  for (int b = 0; b < blocks; ++b, frame += 64 + m_blockHeaderBytes) {
    // One header byte per block is written, whatever m_blockHeaderBytes says, so a format with
    // longer block headers has to override this method and the partial one.
    m_file->U8(frame[0]);
    PackCodes(m_file, frame + m_blockHeaderBytes, 64);
  }
  PutReconstruction(decoded, 1 + 64 * static_cast<size_t>(blocks));
  return true;
}

// Laid out like a full record, except that the second byte carries the code count directly. The
// count comes from a byte divided by 4, so it is at most 63 and fits the six bits.
bool C_EamFile::WritePartialBlock(const BYTE* record, int codes, const WORD* decoded, const BYTE* steps) {
  const WORD first = decoded[0];
  m_file->U8(static_cast<BYTE>((steps[0] << 2) | EAM_REC_PARTIAL));
  m_file->U8(static_cast<BYTE>(((first << 4) & 0xC0) | (codes & 0x3F)));
  m_file->U8(static_cast<BYTE>(first >> 4));
  m_file->U8(record[2]);
  PackCodes(m_file, record + 2 + m_blockHeaderBytes, codes);
  PutReconstruction(decoded, 1 + static_cast<size_t>(codes));
  return true;
}

// Four bytes that take the place of one sample: the low six bits of second with the record tag,
// then first, then the sample moved up to 16 bits. At 12 bits 0xABC becomes 0xABC0; at 16 bits the
// shift is 0.
bool C_EamFile::WriteEventMarker(const S_EamEvent& e, const WORD* frame) {
  const WORD scaled = static_cast<WORD>(frame[0] << (16 - m_sampleBits));
  m_file->U8(static_cast<BYTE>(((e.second & 0x3F) << 2) | EAM_REC_EVENT));
  m_file->U8(e.first);
  m_file->U16(scaled);
  // The reconstruction keeps the sample at the format's width (the marker carries it scaled to 16 bits).
  m_scratch->U16(frame[0]);
  return true;
}

// The marker inside a silence. Silence records written after it repeat the new held value instead
// of the last decoded sample.
bool C_EamFile::WriteSilentEventMarker(const S_EamEvent& e) {
  m_file->U8(static_cast<BYTE>(((e.second & 0x3F) << 2) | EAM_REC_EVENT));
  m_file->U8(e.first);
  m_file->U16(0x8000);
  // 0x8000 is the chip's silence at 16 bits: the held value becomes the mid level of the format's width.
  for (WORD c = 0; c < m_channels; ++c) m_held[c] = SilentMarkerValue();
  PutHeld(1);
  return true;
}

// Splits a long run into two-byte records, each byte with six bits of the length above two zero
// bits, low part first. A run of 1000 is 40 + 15 * 64 and gives 0xA0 and 0x3C. EAM_MAX_SILENCE_RUN
// must therefore fit in 12 bits. A count of 0 writes nothing.
bool C_EamFile::WriteSilenceRecords(DWORD count) {
  while (count > 0) {
    const DWORD run = std::min(count, EAM_MAX_SILENCE_RUN);
    m_file->U8(static_cast<BYTE>((run & 0x3F) << 2));
    m_file->U8(static_cast<BYTE>(((run >> 6) & 0x3F) << 2));
    PutHeld(run);
    count -= run;
  }
  return true;
}

// Each event takes one sample out of the silence. For 50 samples from 100 with an event at 120,
// this writes a run of 20, the marker and a run of 29. As in WriteSoundSegment, the events must
// ascend.
bool C_EamFile::WriteSilenceSegment(DWORD first, DWORD count) {
  const DWORD end = first + count;  // exclusive
  DWORD current = first;
  for (size_t i = 0; m_curEvents && i < m_curEvents->size(); ++i) {
    const S_EamEvent& e = (*m_curEvents)[i];
    if (e.position < current || e.position >= end) continue;
    if (e.position > current && !WriteSilenceRecords(e.position - current)) return false;
    if (!WriteSilentEventMarker(e)) return false;
    current = e.position + 1;
  }
  if (current < end) return WriteSilenceRecords(end - current);
  return true;
}

// The stream closes with m_endBytes zero bytes.
bool C_EamFile::WriteEnd() {
  for (DWORD i = 0; i < m_endBytes; ++i) m_file->U8(0);
  return true;
}

// Leaves result untouched unless the whole image was built. Fails without a sound, for an empty
// sound, when preparation or coding fails, and when memory runs out.
bool C_EamFile::BuildFile(std::vector<BYTE>& result) {
  if (!m_data) return false;
  try {
    C_WavData* copy = PrepareSamples(m_data);
    if (!copy) return false;
    // Releases the prepared copy on every way out, exceptions included.
    chip_sound::SoundRef hold(copy);
    C_WavInfo* format = copy->GetWavInfo();
    const DWORD rate = format->GetSampleRate();
    const DWORD count = format->GetSampleCount();
    const DWORD words = std::min<DWORD>(copy->GetDataSize() / 2, count * m_channels);
    // The level processing and the writer work on a private array: the sound itself is never changed.
    std::vector<WORD> samples(reinterpret_cast<const WORD*>(copy->GetData()),
                              reinterpret_cast<const WORD*>(copy->GetData()) + (copy->GetData() ? words : 0));
    // Missing sample data leaves the array empty, which is caught here as a size mismatch.
    if (samples.size() != words) return false;
    ApplyLevelProcessing(samples.data(), words);

    PrepareSpeechSilence(m_data, m_curSilence);
    const std::vector<S_EamSegment> segments = BuildSpeechSegments(count, m_curSilence);
    std::vector<S_EamEvent> events;
    for (C_ActionEvent* ev : m_data->GetEventMgr()->GetEventList()->Elements())
      events.push_back({ev->GetPosition(), static_cast<uint8_t>(ev->GetMainIndex()),
                        static_cast<uint8_t>(ev->GetSubIndex())});

    C_MpmStream file, scratch;
    BYTE header[MPM_HEADER_SIZE], frameBlock[MPM_FRAME_BLOCK_SIZE];
    BuildHeader(header, frameBlock, rate, count, static_cast<DWORD>(events.size()));
    file.Bytes(header, MPM_HEADER_SIZE);
    file.Bytes(frameBlock, MPM_FRAME_BLOCK_SIZE);
    // From here to the reset below, the members point at locals of this block, and the record
    // writers depend on them.
    m_curSamples = samples.data();
    m_curCount = count;
    m_lastIndex = count ? count - 1 : 0;
    m_curEvents = &events;
    m_file = &file;
    m_scratch = &scratch;
    const bool ok = count > 0 && WriteFrames(samples.data(), count, events, segments, &file, &scratch);
    // Reset on success and failure alike, so that no member outlives the locals it points to.
    m_curSamples = nullptr;
    m_curEvents = nullptr;
    m_file = m_scratch = nullptr;
    m_codec.reset();
    if (!ok) return false;

    // The parts follow one another without gaps. If the file holds 5000 bytes after coding, with
    // 2000 reconstructed and 2000 prepared samples, the reconstruction starts at 5000, the
    // prepared samples at 9000 and the events at 13000.
    const DWORD streamLength = static_cast<DWORD>(file.Size() - MPM_FRAME_STREAM_OFFSET);
    const DWORD reconCount = static_cast<DWORD>(scratch.Size() / 2);
    const DWORD reconOffset = static_cast<DWORD>(file.Size());
    const DWORD preparedOffset = reconOffset + 2 * reconCount;
    const DWORD eventOffset = preparedOffset + 2 * words;
    const DWORD silenceOffset = eventOffset + MPM_EVENT_BLOCK_SIZE + MPM_EVENT_RECORD_SIZE * static_cast<DWORD>(events.size());
    std::vector<BYTE>& bytes = file.Data();
    LeWriter::U32To(bytes.data() + mpm_header::kSilenceOffset, silenceOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kEventOffset, eventOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kFramePartSize, MPM_FRAME_BLOCK_SIZE + streamLength);
    LeWriter::U32To(bytes.data() + mpm_header::kPreparedOffset, preparedOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kReconOffset, reconOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kReconCount, reconCount);
    LeWriter::U32To(bytes.data() + MPM_HEADER_SIZE + mpm_frame_block::kStreamLength, streamLength);
    // The order of these appends must match the offsets computed above.
    file.Bytes(scratch.Data().data(), scratch.Size());
    for (DWORD i = 0; i < words; ++i) file.U16(samples[i]);
    WriteMpmTrailer(file, eventOffset, events, silenceOffset, m_curSilence);
    result.swap(bytes);
    return true;
  } catch (const std::bad_alloc&) {
  }
  // Reached after a failed allocation, when the block's locals are already gone; the pointers to
  // them are cleared as on the normal way out.
  m_curSamples = nullptr;
  m_curEvents = nullptr;
  m_file = m_scratch = nullptr;
  m_codec.reset();
  return false;
}

// Nothing is written to disk until the complete image exists, so a failure in BuildFile leaves the
// target as it was.
bool C_EamFile::Save(LPCSTR path) {
  if (!path || !m_data) return false;
  std::vector<BYTE> bytes;
  if (!BuildFile(bytes)) return false;
  // Written beside the target and renamed over it: a failed save leaves no half-written file.
  return pfs::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()), pfs::NameRule::AsWritten);
}
