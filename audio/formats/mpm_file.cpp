// The MPM container: reading of the family's files and the frame-writing framework of the MPM sound file.
#include "audio/formats/mpm_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

namespace {

// Reads sound files made of a header, a frame stream, two sample copies, events and silence
// segments, and builds such files in memory. Open checks the header and sets up the data object,
// which Load then fills with samples, events and segments. For saving, BuildFile turns the sound
// into commands, and WriteFrames sends each to the coded, raw or silence writer. Those append
// frames to one stream and the reconstructed samples to a scratch stream, which is copied behind
// the frames. Samples borrowed from the next command are counted in m_carry, and the m_cur members
// are valid just while frames are written.
constexpr int kRawPadding = 2;  // the codec's "unchanged" padding mode: whole blocks need none
constexpr const char* kMethodSource = "MpmFile";
constexpr int kMethodLine = 1615;

// Shared by every object in the process, and atomic so that two saves at once cannot both show the
// box.
std::atomic<bool> s_methodBoxShown{false};


// Succeeds whatever the size of the file, so callers compare the result with MPM_HEADER_SIZE
// before reading header fields. On failure the output keeps its old contents.
bool ReadWholeFile(const char* path, std::vector<BYTE>& out) {
  std::string bytes;
  if (!pfs::ReadFileBytes(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

I_WavFile* MakeMpmFile() { return new C_MpmFile(); }

// ---------------------------------------------------------------------------------------------------------
// Reading

template <class Base>
T_MpmFormatBase<Base>::T_MpmFormatBase(const char* magic, DWORD typeId, DWORD codecKind)
    : m_classTypeId(typeId), m_classCodecKind(codecKind) {
  // Four bytes without a terminator, so the magic is compared with memcmp and the argument must
  // supply at least four characters.
  std::memcpy(m_magic, magic, 4);
}

// The header, event block and sizes are checked before the object changes, so a file refused by
// them leaves the previous state alone. Without prepare, just the path, header, length and codec
// kind are stored, and the data object and type id stay as they were.
template <class Base>
bool T_MpmFormatBase<Base>::Open(LPCSTR path, bool prepare, bool* outFlag) {
  BYTE header[MPM_HEADER_SIZE];
  LONG length = -1;
  if (!C_WavFile::ReadHeader(path, header, MPM_HEADER_SIZE, &length, nullptr)) return false;
  if (std::memcmp(header, m_magic, 4) != 0) return false;
  const DWORD eventOffset = LeReader::U32At(header + mpm_header::kEventOffset);
  // The negative length is tested first, since its cast to unsigned would look huge. The sum is
  // taken in 64 bits, as an offset near the 32-bit limit would wrap to a small number and pass.
  if (length < 0 || static_cast<uint64_t>(eventOffset) + MPM_EVENT_BLOCK_SIZE > static_cast<uint64_t>(length))
    return false;
  {
    FILE* f = pfs::OpenFile(path, "rb");
    if (!f) return false;
    BYTE block[MPM_EVENT_BLOCK_SIZE];
    const bool ok = std::fseek(f, static_cast<long>(eventOffset), SEEK_SET) == 0 &&
                    std::fread(block, 1, sizeof block, f) == sizeof block;
    // Closed before the result is judged, so a short read or a wrong tag does not leak the handle.
    std::fclose(f);
    if (!ok || std::memcmp(block, "MCMD", 4) != 0) return false;
  }
  const WORD headerChannels = LeReader::U16At(header + mpm_header::kChannels);
  if (headerChannels == 0) return false;
  // The prepared samples must lie inside the file: the size fields are not trusted.
  const WORD channels = PreparedChannels(headerChannels);
  const DWORD count = LeReader::U32At(header + mpm_header::kSampleCount);
  // Computed in 64 bits: 0x80000000 mono samples need 2^32 bytes, which would become 0 in 32 bits
  // and pass the check below. Once the check has passed, the value fits the DWORD casts further
  // down.
  const uint64_t bytes = 2ull * count * channels;
  const DWORD preparedOffset = LeReader::U32At(header + mpm_header::kPreparedOffset);
  if (preparedOffset + bytes > static_cast<uint64_t>(length)) return false;
  // The caller's flag is cleared after the checks, so a file they refuse leaves it untouched.
  if (outFlag) *outFlag = false;
  this->DropTempCopy();
  if (!C_WavFile::CopyPath(this->m_path, path)) return false;
  std::memcpy(m_header, header, MPM_HEADER_SIZE);
  m_openedLength = length;
  this->m_codecKind = m_classCodecKind;
  if (!prepare) return true;
  this->m_dataOffset = preparedOffset;
  this->EnsureData();
  this->m_data->SetFormat(LeReader::U16At(header + mpm_header::kRate), static_cast<DWORD>(bytes), channels,
                          LeReader::U16At(header + mpm_header::kPreparedBits), 16, FALSE);
  this->m_typeId = m_classTypeId;
  return true;
}

// Needs the data object that Open creates with prepare set. Argument 0 loads the reconstruction,
// other values go through the base class; the events and silence segments follow in both cases.
template <class Base>
bool T_MpmFormatBase<Base>::Load(int loadArgument) {
  if (!this->m_data) return false;
  if (loadArgument != 0) {
    if (!Base::Load(loadArgument)) return false;
  } else if (!LoadReconstruction()) {
    return false;
  }
  return LoadEventsAndSilence();
}

// Replaces the samples with the decoded version stored in the file. The header supplies the sample
// count and width, while rate, channel count and sign are carried over from the format set by
// Open.
template <class Base>
bool T_MpmFormatBase<Base>::LoadReconstruction() {
  if (!this->m_data) return false;
  std::vector<BYTE> file;
  if (!ReadWholeFile(this->m_path, file) || file.size() < MPM_HEADER_SIZE) return false;
  const DWORD offset = LeReader::U32At(file.data() + mpm_header::kReconOffset);
  const DWORD count = LeReader::U32At(file.data() + mpm_header::kReconCount);
  const uint64_t bytes = 2ull * count;
  // The offset is compared first, so the subtraction cannot wrap below zero; comparing the size
  // with the remainder also avoids adding two values from the file.
  if (offset > file.size() || bytes > file.size() - offset) return false;
  C_WavInfo* format = this->m_data->GetWavInfo();
  const DWORD rate = format->GetSampleRate();
  const WORD channels = format->GetChannels() ? format->GetChannels() : 1;
  const WORD bits = LeReader::U16At(file.data() + mpm_header::kReconBits);
  const BOOL isSigned = format->IsSigned();
  BYTE* block = this->m_data->SetSize(static_cast<DWORD>(bytes));
  // A null block is accepted when there is nothing to store, so an empty reconstruction loads as
  // an empty sound.
  if (!block && bytes) return false;
  if (bytes) std::memcpy(block, file.data() + offset, static_cast<size_t>(bytes));
  // A width of 0 in the header keeps the width the format already has.
  this->m_data->SetFormat(rate, static_cast<DWORD>(bytes), channels, bits ? bits : format->GetBits(), 16, isSigned);
  return true;
}

// Reads the whole file again and walks it with a bounds-checked reader. A truncated event list
// fails the load, but events read up to that point stay in the manager.
template <class Base>
bool T_MpmFormatBase<Base>::LoadEventsAndSilence() {
  std::vector<BYTE> file;
  if (!ReadWholeFile(this->m_path, file) || file.size() < MPM_HEADER_SIZE) return false;
  C_WavData* data = this->m_data;
  C_ActionEventMgr* events = data->GetEventMgr();
  // A second load of the same object replaces what the first one read.
  events->ClearEvents();
  events->ClearRegions();
  events->SetSampleRate(data->GetWavInfo()->GetSampleRate());
  const DWORD eventOffset = LeReader::U32At(file.data() + mpm_header::kEventOffset);
  LeReader r(file.data(), file.size());
  uint32_t firstRecord = 0, count = 0;
  // The six bytes passed over are the tag, which Open has compared, and a two-byte field that is
  // not used here.
  if (!r.Seek(eventOffset) || !r.Skip(6) || !r.U32(firstRecord) || !r.U32(count)) return false;
  if (!r.Seek(firstRecord)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t position = 0;
    uint8_t first = 0, second = 0;
    if (!r.U32(position) || !r.U8(first) || !r.U8(second)) return false;
    events->AddEventAtSample(first, position, "", second);
  }
  BYTE block[MPM_SILENCE_BLOCK_SIZE];
  // The silence block is expected where the reader stands after the last event record, the place
  // BuildFile computes for it. If the tag is not found there, the file counts as having no
  // segments and the load still succeeds.
  if (!r.Bytes(block, sizeof block) || std::memcmp(block, "KSIL", 4) != 0) return true;
  const DWORD silenceRecords = LeReader::U32At(block + mpm_silence_block::kFirstRecord);
  const DWORD silenceCount = LeReader::U32At(block + mpm_silence_block::kCount);
  if (!r.Seek(silenceRecords)) return false;
  C_SilenceSegmentList segments;
  bool ok = true;
  for (DWORD i = 0; i < silenceCount; ++i) {
    uint32_t first = 0, last = 0;
    // A list that breaks off fails the load, yet the loop is left with break so that the segments
    // read so far still reach the data object.
    if (!r.U32(first) || !r.U32(last)) {
      ok = false;
      break;
    }
    // Both ends are inclusive, so 10 to 19 is a region of 10 samples. A pair with its end before
    // its start is skipped, as the length would wrap.
    if (last < first) continue;
    events->AddRegion(first, last - first + 1);
    segments.Add(new C_SilenceSegment(first, last));
  }
  data->SetSilenceSegments(&segments);
  return ok;
}

// The template's bodies are in this source file, so this instantiation provides them to other
// units that link against it.
template class T_MpmFormatBase<C_SrcFile>;

// ---------------------------------------------------------------------------------------------------------
// Writing

C_MpmFile::C_MpmFile(const char* magic, int codecGuard)
    : T_MpmFormatBase<C_SrcFile>(magic, MPM_TYPE_ID, WAV_CODEC_MDPCM), m_codecGuard(codecGuard) {}

// For derived formats that need their own type id and codec kind; the other constructor fills in
// those of MPM.
C_MpmFile::C_MpmFile(const char* magic, int codecGuard, DWORD typeId, DWORD codecKind)
    : T_MpmFormatBase<C_SrcFile>(magic, typeId, codecKind), m_codecGuard(codecGuard) {}

C_MpmFile::~C_MpmFile() = default;

// Returns a new codec owned by the caller. Derived formats override this to choose another coder,
// and EncodeRange calls it once per range.
std::unique_ptr<C_MDPCMEncDec> C_MpmFile::CreateCodec() {
  return std::make_unique<C_MDPCMEncDec>(m_codecGuard, m_codecBits);
}

// Starts the scratch stream as a mono source sound. BuildFile notes the size of this head and
// later copies just the samples behind it into the file.
bool C_MpmFile::WriteScratchHeader(C_MpmStream* scratch, DWORD rate, DWORD count) {
  static_assert(MPM_SCRATCH_HEADER_SIZE == SRC_HEADER_SIZE, "the scratch file is a source sound");
  WriteSrcHeader(*scratch, MakeSrcHeader(1, SRC_FLAGS_PLAIN, rate, count));
  return true;
}

// Produces the working copy: unsigned 12-bit samples in 16-bit words. BuildFile releases it, so an
// override has to return an object whose reference may be given up.
C_WavData* C_MpmFile::PrepareSamples(C_WavData* sound) { return sound ? sound->Convert(12, 16, FALSE, nullptr) : nullptr; }

// The channel count after the mix decides on success, since MixToMono's own outcome is not looked
// at.
bool C_MpmFile::MixDown(C_WavData* copy) {
  if (!copy) return false;
  copy->MixToMono();
  return copy->GetWavInfo()->GetChannels() == 1;
}

// Fills in what is known before encoding. The offsets and lengths that depend on the frame stream
// stay 0 here, or provisional like kFramePartSize, until BuildFile patches them.
void C_MpmFile::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  C_WriteWavParam* params = m_data ? m_data->GetWriteParam() : nullptr;
  std::memset(header, 0, MPM_HEADER_SIZE);
  std::memcpy(header, m_magic, 4);
  LeWriter::U16To(header + mpm_header::kVersion, MPM_FORMAT_VERSION);
  LeWriter::U16To(header + mpm_header::kHeaderSize, MPM_HEADER_SIZE);
  LeWriter::U16To(header + mpm_header::kChannels, m_channelsWritten);
  LeWriter::U16To(header + mpm_header::kCodingWidth, m_codingWidth);
  LeWriter::U16To(header + mpm_header::kRate, static_cast<uint16_t>(rate));
  // 85 percent of half the rate, rounded down: 22050 gives 11025 * 0.85 = 9371.
  LeWriter::U16To(header + mpm_header::kCutOff, static_cast<uint16_t>(static_cast<DWORD>((rate / 2) * 0.85)));
  LeWriter::U32To(header + mpm_header::kEventPartSize, MPM_EVENT_BLOCK_SIZE + MPM_EVENT_RECORD_SIZE * eventCount);
  LeWriter::U32To(header + mpm_header::kFrameOffset, MPM_HEADER_SIZE);
  LeWriter::U32To(header + mpm_header::kFramePartSize, MPM_FRAME_BLOCK_SIZE);
  LeWriter::U16To(header + mpm_header::kReconBits, 12);
  LeWriter::U32To(header + mpm_header::kSampleCount, count);
  LeWriter::U16To(header + mpm_header::kPreparedBits, 12);
  WORD threshold = 0, silenceLength = 0;
  if (params && params->HasSilenceSetting()) {
    DWORD minimum = 0, level = 0;
    params->GetSilenceSetting(&minimum, &level);
    threshold = static_cast<WORD>(level);
    // The minimum is in milliseconds and is stored in samples: 100 at a rate of 22050 gives 2205.
    // The product is formed in 64 bits, so a long minimum does not overflow before the division.
    silenceLength = static_cast<WORD>(static_cast<uint64_t>(minimum) * rate / 1000);
  }
  LeWriter::U16To(header + mpm_header::kSilenceThreshold, threshold);
  LeWriter::U16To(header + mpm_header::kSilenceLength, silenceLength);
  // The same flag value makes BuildFile choose raw commands instead of coded ones, so the variant
  // and the stream agree.
  LeWriter::U16To(header + mpm_header::kVariant, (params && params->GetAdpcmFlags() == 1) ? 5 : 4);

  std::memset(frameBlock, 0, MPM_FRAME_BLOCK_SIZE);
  std::memcpy(frameBlock, "MFRM", 4);
  LeWriter::U16To(frameBlock + mpm_frame_block::kSize, MPM_FRAME_BLOCK_SIZE);
  LeWriter::U32To(frameBlock + mpm_frame_block::kStreamOffset, MPM_FRAME_STREAM_OFFSET);
}

// Method 1 copies the events, with both indexes cut to a byte; method 2 lets the PWM converter
// build the records. That conversion may throw C_MFPwmError, which BuildFile catches.
bool C_MpmFile::MakeEventRecords(C_WavData* sound, std::vector<S_MpmEventRecord>& out) {
  out.clear();
  C_WriteWavParam* params = sound->GetWriteParam();
  const DWORD method = params ? params->GetEventMethod() : 1;
  C_ActionEventList* list = sound->GetEventMgr()->GetEventList();
  if (method == 1) {
    for (C_ActionEvent* ev : list->Elements())
      out.push_back({ev->GetPosition(), static_cast<uint8_t>(ev->GetMainIndex()),
                     static_cast<uint8_t>(ev->GetSubIndex())});
    return true;
  }
  if (method == 2) {
    for (const S_PwmRecord& r : m_pwm.ConvertToRecords(list)) out.push_back({r.position, r.byte4, r.byte5});
    return true;
  }
  // An unknown method fails every save, so that no save quietly loses the events; the box shows once.
  if (!s_methodBoxShown.exchange(true)) {
    char text[160];
    std::snprintf(text, sizeof text, MPM_METHOD_ERROR_TEXT, static_cast<int>(method), kMethodSource, kMethodLine);
    MessageBox(nullptr, text, "Error", MB_ICONERROR);
  }
  return false;
}

// Splits the sound into commands in rising order. With 100 samples and a segment 20 to 39 the
// result is code 0 + 20, silence 20 + 20 and code 40 + 60, written as start + length. The segments
// should come sorted, as one that lies wholly before the current position is passed over.
std::vector<S_MpmCommand> C_MpmFile::BuildCommands(DWORD count,
                                                   const std::vector<std::pair<DWORD, DWORD>>& segments,
                                                   bool rawFrames) {
  std::vector<S_MpmCommand> commands;
  const uint8_t codeKind = rawFrames ? MPM_CMD_RAW : MPM_CMD_CODE;
  DWORD pos = 0;
  for (const auto& [first, segmentLast] : segments) {
    if (count == 0 || segmentLast < first || first >= count) continue;
    const DWORD last = std::min(segmentLast, count - 1);
    // An overlap with the previous segment is cut off at the front: after 10 to 19, a segment 15
    // to 24 gives silence from 20 with length 5.
    const DWORD s = std::max(first, pos);
    if (s > last) continue;
    // A gap turns into a command from two samples up; a single sample between two segments gets
    // none.
    if (s >= pos + 2) commands.push_back({codeKind, pos, s - pos});
    commands.push_back({MPM_CMD_SILENCE, s, last - s + 1});
    pos = last + 1;
  }
  if (pos < count) commands.push_back({codeKind, pos, count - pos});
  return commands;
}

// Builds the complete file image in memory. The result is touched by the final swap alone, so a
// failure leaves the caller's vector as it was.
bool C_MpmFile::BuildFile(std::vector<BYTE>& result) {
  if (!m_data || !m_data->GetWriteParam()) return false;
  try {
    C_WavData* copy = PrepareSamples(m_data);
    if (!copy) return false;
    // Gives up the working copy on every way out, early returns and exceptions included.
    struct Releaser {
      C_WavData* d;
      ~Releaser() { d->Release(); }
    } hold{copy};
    if (!MixDown(copy)) return false;
    C_WavInfo* format = copy->GetWavInfo();
    const DWORD rate = format->GetSampleRate();
    const DWORD count = format->GetSampleCount();
    const WORD channels = format->GetChannels() ? format->GetChannels() : 1;
    // Takes the smaller of the buffer's size and the format's sample count, so that a format
    // claiming more than the data holds does not cause a read past the end.
    const DWORD words = std::min<DWORD>(copy->GetDataSize() / 2, count * channels);
    WORD* samples = reinterpret_cast<WORD*>(copy->GetData());
    if (words && !samples) return false;
    ApplyNve(reinterpret_cast<short*>(samples), static_cast<int>(words), m_nveFormat);

    std::vector<S_MpmEventRecord> events;
    if (!MakeEventRecords(m_data, events)) return false;

    // The silence segments as written; the sound's own list is left as it is.
    std::vector<std::pair<DWORD, DWORD>> segments;
    for (C_SilenceSegment* seg : m_data->GetSilenceSegments()->Elements()) {
      DWORD first = seg->GetStart(), last = seg->GetEnd();
      // An event on the segment's last sample shortens the segment by one, which leaves that
      // sample to the following range. A segment 100 to 199 with an event at 199 becomes 100 to
      // 198.
      for (const S_MpmEventRecord& ev : events)
        if (ev.position == last) {
          --last;
          break;
        }
      segments.push_back({first, last});
    }
    const bool rawFrames = m_data->GetWriteParam()->GetAdpcmFlags() == 1;
    const std::vector<S_MpmCommand> commands = BuildCommands(count, segments, rawFrames);

    C_MpmStream file, scratch;
    if (!WriteScratchHeader(&scratch, rate, count)) return false;
    const size_t scratchHead = scratch.Size();
    m_scratchHead = scratchHead;
    BYTE header[MPM_HEADER_SIZE], frameBlock[MPM_FRAME_BLOCK_SIZE];
    BuildHeader(header, frameBlock, rate, count, static_cast<DWORD>(events.size()));
    file.Bytes(header, MPM_HEADER_SIZE);
    file.Bytes(frameBlock, MPM_FRAME_BLOCK_SIZE);
    // The frame writers read these members, so they have to be set before WriteFrames. The sample
    // pointer refers to the working copy and the event pointer to a local vector, which is why
    // both are cleared as soon as the frames are done.
    m_samplePosition = 0;
    m_lastIndex = count ? count - 1 : 0;
    m_bytePosition = MPM_FRAME_STREAM_OFFSET;
    m_carry = 0;
    m_curSamples = samples;
    m_curCount = count;
    m_curEvents = &events;
    const bool framesOk = WriteFrames(samples, count, events, commands, &file, &scratch);
    m_curSamples = nullptr;
    m_curEvents = nullptr;
    m_codec.reset();
    if (!framesOk) return false;

    // The parts follow one another: frames, reconstruction, prepared samples, events, silence.
    // Their offsets can be computed now that the frame length is known, and the appends below must
    // keep exactly this order and size.
    const DWORD streamLength = static_cast<DWORD>(file.Size() - MPM_FRAME_STREAM_OFFSET);
    const DWORD reconCount = static_cast<DWORD>((scratch.Size() - scratchHead) / 2);
    const DWORD reconOffset = static_cast<DWORD>(file.Size());
    const DWORD preparedOffset = reconOffset + 2 * reconCount;
    const DWORD eventOffset = preparedOffset + 2 * words;
    const DWORD silenceOffset =
        eventOffset + MPM_EVENT_BLOCK_SIZE + MPM_EVENT_RECORD_SIZE * static_cast<DWORD>(events.size());
    std::vector<BYTE>& bytes = file.Data();
    LeWriter::U32To(bytes.data() + mpm_header::kSilenceOffset, silenceOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kEventOffset, eventOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kFramePartSize, MPM_FRAME_BLOCK_SIZE + streamLength);
    LeWriter::U32To(bytes.data() + mpm_header::kPreparedOffset, preparedOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kReconOffset, reconOffset);
    LeWriter::U32To(bytes.data() + mpm_header::kReconCount, reconCount);
    LeWriter::U32To(bytes.data() + MPM_HEADER_SIZE + mpm_frame_block::kStreamLength, streamLength);

    // Skips the scratch header, so the reconstruction in the file is bare 16-bit samples.
    file.Bytes(scratch.Data().data() + scratchHead, 2ull * reconCount);
    for (DWORD i = 0; i < words; ++i) file.U16(samples[i]);
    WriteMpmTrailer(file, eventOffset, events, silenceOffset, segments);
    result.swap(bytes);
    return true;
  } catch (const C_MFPwmError&) {
    // A reserved PWM code: the write fails, nothing is written.
  } catch (const std::bad_alloc&) {
  }
  // Reached after an exception. The working copy and the event vector are gone by then, and the
  // members would otherwise point into freed memory.
  m_curSamples = nullptr;
  m_curEvents = nullptr;
  m_codec.reset();
  return false;
}

// The target is first touched when the whole image exists, so an encoding error leaves an existing
// file alone.
bool C_MpmFile::Save(LPCSTR path) {
  if (!path || !m_data) return false;
  std::vector<BYTE> bytes;
  if (!BuildFile(bytes)) return false;
  // Written beside the target and renamed over it: a failed save leaves no half-written file.
  return pfs::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end()), pfs::NameRule::AsWritten);
}

// An index past the end repeats the last sample. Outside a running write, or for an empty sound,
// the start value is returned.
WORD C_MpmFile::SampleAt(DWORD index) const {
  if (!m_curSamples || m_curCount == 0) return static_cast<WORD>(m_startValue);
  return m_curSamples[std::min(index, m_curCount - 1)];
}

void C_MpmFile::PutWords(C_MpmStream* scratch, const WORD* words, size_t n) {
  for (size_t i = 0; i < n; ++i) scratch->U16(words[i]);
}

void C_MpmFile::PutWordRun(C_MpmStream* scratch, WORD value, size_t n) {
  for (size_t i = 0; i < n; ++i) scratch->U16(value);
}

// The part of n that fills long blocks and then short ones without padding. With lengths 65 and
// 17, 100 gives 65 + 2 * 17 = 99 and one sample is left over.
DWORD C_MpmFile::WholeBlocks(DWORD n) const {
  const DWORD L = static_cast<DWORD>(m_longLength), S = static_cast<DWORD>(m_shortLength);
  return L * (n / L) + S * ((n % L) / S);
}

// Runs the commands in order and hands the last reconstructed value of one to the next as its
// predictor, so encoder and decoder stay in step across commands. A command may take samples from
// its successor; m_carry counts them and the successor starts that much later.
bool C_MpmFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                            const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  int previous = m_startValue, output = m_startValue;
  m_carry = 0;
  for (const S_MpmCommand& command : commands) {
    DWORD start = command.start, length = command.length;
    // The earlier command has taken more than this whole command, so it is dropped and the rest of
    // the carry goes to the next one.
    if (length < m_carry) {
      m_carry -= length;
      continue;
    }
    start += m_carry;
    length -= m_carry;
    m_carry = 0;
    bool ok = true;
    switch (command.kind) {
      case MPM_CMD_CODE:
        if (m_alignment > 1 && length % m_alignment) {
          // Rounds the range up to the alignment, but not beyond the sound's end. With alignment
          // 4, length 10 becomes 12 and two samples are carried; with 11 samples left it becomes
          // 11 and one is carried.
          const DWORD extended = std::min<DWORD>(length + (m_alignment - length % m_alignment), count - start);
          m_carry = extended - length;
          length = extended;
        }
        // EncodeRange reports failure for an empty range, which can arise here when the carry used
        // up the command exactly.
        if (length) ok = EncodeRange(samples, start, length, previous, &output, events.data(),
                                     static_cast<DWORD>(events.size()), file, scratch);
        break;
      case MPM_CMD_RAW:
        if (length == 1 && start == m_lastIndex) {
          length = 0;
          break;
        }
        // Raw frames hold at least two samples, so a lone one borrows its neighbour. A lone last
        // sample has no neighbour and was dealt with above.
        if (length == 1) {
          length = 2;
          m_carry = 1;
        }
        // Allows the fade-out and the borrowing in WriteRawRange. It must be off for the calls
        // from EncodeRange, whose indexes count within a small chunk and could match m_lastIndex
        // by accident.
        m_rawCommand = true;
        ok = WriteRawRange(samples, start, length, previous, &output, false, 0, 0, file, scratch);
        m_rawCommand = false;
        break;
      case MPM_CMD_SILENCE:
        // Silence runs are kept even: an odd one takes a sample from what follows, unless it
        // reaches the end of the sound.
        if ((length & 1) && start + length < count) {
          ++length;
          m_carry = 1;
        }
        ok = WriteSilenceRange(start, length, previous, file, scratch);
        // Silence holds the preceding value, so the predictor is unchanged for the next command.
        output = previous;
        break;
      default:
        break;
    }
    if (!ok) return false;
    m_samplePosition += length;
    previous = output;
  }
  if (!WriteEnd(file)) return false;
  m_bytePosition += 1;
  return true;
}

// Returns false just for a missing event; one outside the range still succeeds with its flag
// cleared. Both range ends are inclusive, and the output pointers may be null.
bool C_MpmFile::GetEvent(const S_MpmEventRecord* events, DWORD count, DWORD index, DWORD rangeStart,
                         DWORD rangeEnd, DWORD* position, WORD* word, bool* flag) {
  if (!events || index >= count) return false;
  const S_MpmEventRecord& ev = events[index];
  if (position) *position = ev.position;
  if (word) *word = MpmEventWord(ev.first, ev.second);
  if (flag) *flag = ev.position >= rangeStart && ev.position <= rangeEnd;
  return true;
}

// Encodes one range, cutting it at events because a frame can carry a single event word. Stretches
// long enough for whole blocks are coded, shorter ones go out raw. The position d moves past what
// has been written, and prev follows the reconstruction from piece to piece.
bool C_MpmFile::EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                            const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                            C_MpmStream* scratch) {
  // A new codec for each range; WriteCodedFrames then uses it for all pieces of the range.
  m_codec = CreateCodec();
  if (!m_codec || length == 0) return false;
  const DWORD end = start + length - 1;
  const bool lastRange = end >= m_lastIndex;
  const DWORD S = static_cast<DWORD>(m_shortLength);
  DWORD d = start;
  int prev = previous;
  bool pending = false;  // the event word waiting for the next chunk (event on the first block)
  WORD pendingWord = 0;

  // A raw chunk of n samples from d; a second sample beyond the range end repeats the first.
  auto rawChunk = [&](DWORD n, bool withEvent, WORD word) -> bool {
    std::vector<WORD> chunk;
    for (DWORD i = 0; i < n; ++i) chunk.push_back(d + i <= end ? samples[d + i] : chunk.back());
    if (n == 1) chunk.push_back(d + 1 <= end ? samples[d + 1] : chunk.back());
    const DWORD len = static_cast<DWORD>(chunk.size());
    // The chunk is passed with start 0, and len - 1 as event offset puts all its samples into the
    // frame with the event word, up to the raw run limit.
    if (!WriteRawRange(chunk.data(), 0, len, prev, &prev, withEvent, len - 1, word, file, scratch)) return false;
    d += len;
    return true;
  };

  for (DWORD i = 0; i < eventCount && d <= end; ++i) {
    DWORD p = 0;
    WORD word = 0;
    bool inRange = false;
    if (!GetEvent(events, eventCount, i, start, end, &p, &word, &inRange)) return false;
    if (!inRange) continue;
    // An earlier piece may already have passed this event, for example with two events on one
    // sample. It then moves to the first sample not yet written.
    if (p < d) p = d;
    // The event's own sample is included. What does not fill a block is left for the next piece,
    // so the cut can lie slightly before the event: with blocks of 65 and 17, n = 100 ends one
    // sample early.
    const DWORD n = p - d + 1;
    const DWORD h = WholeBlocks(n);
    if (m_eventOnFirstBlock) {
      // The chunk up to the cut carries the word of the event that began it.
      if (h > 0) {
        if (!WriteCodedFrames(samples, d, h, prev, &prev, pendingWord, kRawPadding, pending, file, scratch))
          return false;
        d += h;
      } else if (pending) {
        // A waiting word must go out before the new one takes its place, so a stretch too short
        // for a block becomes a raw frame. With no word waiting nothing is written, and the
        // samples join the next piece.
        if (!rawChunk(n, true, pendingWord)) return false;
      }
      pending = true;
      pendingWord = word;
    } else if (h > 0) {
      if (!WriteCodedFrames(samples, d, h, prev, &prev, word, kRawPadding, true, file, scratch)) return false;
      d += h;
    } else if (!rawChunk(n, true, word)) {
      return false;
    }
  }

  if (d > end) {
    if (lastRange) {
      // The events used up the range exactly. At the end of the sound one more short block of
      // start values follows, and it also carries a word that is still waiting.
      const std::vector<WORD> pad(S, static_cast<WORD>(MPM_START_VALUE));
      if (!WriteCodedFrames(pad.data(), 0, S, prev, &prev, pendingWord, kMdpcmPadToMid, pending, file, scratch))
        return false;
    }
    *out = prev;
    return true;
  }
  const DWORD e = end - d + 1;
  const DWORD whole = WholeBlocks(e);
  const DWORD rem = e - whole;
  if (whole > 0) {
    if (!WriteCodedFrames(samples, d, whole, prev, &prev, pendingWord, kRawPadding, pending, file, scratch))
      return false;
    pending = false;
    d += whole;
    if (rem > 0) {
      // Less than a short block is left, so it goes out as raw samples rather than a padded block.
      std::vector<WORD> chunk(samples + d, samples + d + rem);
      if (rem == 1) {
        if (lastRange) {
          chunk.push_back(chunk.back());
        } else {
          // Borrows the first sample of the next command, which exists because this range is not
          // the last, and reports it through m_carry.
          chunk.push_back(samples[d + 1]);
          ++m_carry;
        }
      }
      if (!WriteRawRange(chunk.data(), 0, static_cast<DWORD>(chunk.size()), prev, &prev, false, 0, 0, file,
                         scratch))
        return false;
    }
  } else if (!lastRange) {
    // Too short for a block and not the end of the sound: a raw frame that also takes the waiting
    // event word. A single sample borrows its successor as above.
    std::vector<WORD> chunk(samples + d, samples + d + e);
    if (e == 1) {
      chunk.push_back(samples[d + 1]);
      ++m_carry;
    }
    const DWORD len = static_cast<DWORD>(chunk.size());
    if (!WriteRawRange(chunk.data(), 0, len, prev, &prev, pending, len - 1, pendingWord, file, scratch))
      return false;
  } else {
    // The sound's tail: one short block of the remaining samples filled up with the start value.
    std::vector<WORD> block(S, static_cast<WORD>(MPM_START_VALUE));
    std::copy(samples + d, samples + d + e, block.begin());
    if (!WriteCodedFrames(block.data(), 0, S, prev, &prev, pendingWord, kMdpcmPadToMid, pending, file, scratch))
      return false;
  }
  *out = prev;
  return true;
}

// One header byte and one byte per sample; bit 0 of the header marks a long block. A codec with
// another block layout needs an override, or the walk in WriteCodedFrames loses its place.
DWORD C_MpmFile::CodecBlockBytes(BYTE header) const {
  return 1 + static_cast<DWORD>((header & 1) ? m_longLength : m_shortLength);
}

// Encodes the samples and decodes the result at once, so the reconstruction contains what a
// decoder will produce, not the input. Both passes start from the same previous value. With
// padding, the decoded count can exceed the count passed in.
bool C_MpmFile::EncodeWithCodec(const WORD* samples, DWORD count, int previous, int paddingMode,
                                std::vector<BYTE>& stream, std::vector<WORD>& decoded) {
  if (!m_codec) m_codec = CreateCodec();
  if (!m_codec || count == 0) return false;
  const WORD last = samples[count - 1];
  const DWORD size = m_codec->GetEncodedSize(m_longLength, m_shortLength, count, last, paddingMode);
  stream.assign(size, 0);
  const DWORD written = m_codec->Encode(m_longLength, m_shortLength, count, samples, stream.data(), size,
                                        paddingMode, previous, nullptr);
  if (written == 0) return false;
  stream.resize(written);
  const DWORD total = m_codec->CountSamples(m_longLength, m_shortLength, stream.data(), written);
  decoded.assign(total, 0);
  const DWORD got = m_codec->Decode(m_longLength, m_shortLength, stream.data(), written, decoded.data(), total,
                                    previous, nullptr);
  // A decode that stops short means that the stream and its sample count disagree, which fails the
  // save.
  return got == total && total > 0;
}

// Encodes the samples in one go, then splits the codec's stream into blocks and rewrites each as a
// frame of the format. The decoded samples go to the scratch stream block by block, and out
// receives the last of them as the next predictor.
bool C_MpmFile::WriteCodedFrames(const WORD* samples, DWORD start, DWORD count, int previous, int* out,
                                 WORD eventWord, int paddingMode, bool withEvent, C_MpmStream* file,
                                 C_MpmStream* scratch) {
  std::vector<BYTE> stream;
  std::vector<WORD> decoded;
  if (!EncodeWithCodec(samples + start, count, previous, paddingMode, stream, decoded)) return false;
  // The blocks of the stream, in order.
  std::vector<DWORD> offsets;
  const DWORD blocks = m_codec->GetLongBlocks() + m_codec->GetShortBlocks();
  for (DWORD at = 0, b = 0; b < blocks && at < stream.size(); ++b) {
    // The header byte decides how far the next block is. With the 65 and 17 sample blocks of the
    // KQ coder, a long block at 0 puts the next one at 67.
    offsets.push_back(at);
    at += CodecBlockBytes(stream[at]);
  }
  DWORD sampleIndex = 0;
  for (size_t b = 0; b < offsets.size(); ++b) {
    const BYTE header = stream[offsets[b]];
    const bool isLong = header & 1;
    const DWORD length = static_cast<DWORD>(isLong ? m_longLength : m_shortLength);
    // One block of the piece carries the word: the first when the event began the piece, the last
    // when the event ends it.
    const bool marked = withEvent && (m_eventOnFirstBlock ? b == 0 : b + 1 == offsets.size());
    const int kind = isLong ? (marked ? MPM_KIND_LONG_EVENT : MPM_KIND_LONG)
                            : (marked ? MPM_KIND_SHORT_EVENT : MPM_KIND_SHORT);
    // The index points at the sample before the block and is -1 for the first block, where the
    // base class falls back to the previous value.
    const int startValue = GetFrameStartValue(decoded.data(), static_cast<int>(sampleIndex) - 1, previous);
    const size_t before = file->Size();
    // The block is passed without its header byte, whose upper seven bits are the table index.
    // Long blocks have 8 groups of eight codes and short ones 2.
    if (!WriteCodedFrame(stream.data() + offsets[b] + 1, startValue, header >> 1, kind, isLong ? 8 : 2, marked,
                         eventWord, file))
      return false;
    // Measured instead of computed, because the frame size depends on the derived format.
    m_bytePosition += static_cast<DWORD>(file->Size() - before);
    // Guards the copy below against a block that claims more samples than were decoded.
    if (sampleIndex + length > decoded.size()) return false;
    PutWords(scratch, decoded.data() + sampleIndex, length);
    sampleIndex += length;
  }
  if (offsets.empty() || decoded.empty()) return false;
  *out = decoded.back();
  return true;
}

int C_MpmFile::GetFrameStartValue(const WORD* reconstruction, int index, int defaultValue) {
  return index < 0 ? defaultValue : reconstruction[index];
}

BYTE C_MpmFile::GetKindCode(int kind) { return static_cast<BYTE>(kind); }

// The largest run whose count - 1 fits the 16-bit field of a raw frame; formats with a smaller
// field return less.
DWORD C_MpmFile::GetMaxRawRun() { return 65536; }

int C_MpmFile::GetFrameLength(int kind) {
  switch (kind) {
    case MPM_KIND_SHORT:
    case MPM_KIND_SHORT_EVENT:
      return m_shortLength;
    case MPM_KIND_LONG:
    case MPM_KIND_LONG_EVENT:
      return m_longLength;
    default:
      return 0;
  }
}

// The kind code sits in the low nibble and the table index in the high one, followed by the upper
// 8 bits of the start value. Every eight codes become a sign byte and four bytes of magnitudes,
// and the event word comes last.
bool C_MpmFile::WriteCodedFrame(const BYTE* block, int startValue, int tableIndex, int kind, int groups,
                                bool withEvent, WORD eventWord, C_MpmStream* file) {
  file->U8(static_cast<uint8_t>((tableIndex << 4) | GetKindCode(kind)));
  file->U8(static_cast<uint8_t>(startValue >> 4));
  for (int g = 0; g < groups; ++g) {
    const int8_t* codes = reinterpret_cast<const int8_t*>(block + 8 * g);
    BYTE signs = 0;
    for (int i = 0; i < 8; ++i)
      if (codes[i] < 0) signs = static_cast<BYTE>(signs | (1 << i));
    file->U8(signs);
    for (int k = 0; k < 4; ++k) {
      const int lo = std::abs(codes[2 * k]) & 15, hi = std::abs(codes[2 * k + 1]) & 15;
      file->U8(static_cast<uint8_t>(lo | (hi << 4)));
    }
  }
  if (withEvent) file->U16(eventWord);
  return true;
}

// The first sample stands before the count, so the loop starts at 1. The frame keeps the upper 8
// bits, while the scratch gets the full words.
bool C_MpmFile::WriteRawFrame(const WORD* samples, DWORD index, DWORD count, int kind, WORD eventWord,
                              C_MpmStream* file, C_MpmStream* scratch) {
  if (count == 0) return true;
  file->U8(GetKindCode(kind));
  file->U8(static_cast<uint8_t>(samples[index] >> 4));
  file->U16(static_cast<uint16_t>(count - 1));
  for (DWORD i = 1; i < count; ++i) file->U8(static_cast<uint8_t>(samples[index + i] >> 4));
  if (kind == MPM_KIND_RAW_EVENT) file->U16(eventWord);
  PutWords(scratch, samples + index, count);
  return true;
}

// Splits a range into raw frames the format can hold. With an event, eventOffset counts from the
// start of the range, and the frame holding that sample carries the word. The work is done on a
// copy, since samples may be appended to it.
bool C_MpmFile::WriteRawRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                              bool withEvent, DWORD eventOffset, WORD eventWord, C_MpmStream* file,
                              C_MpmStream* scratch) {
  std::vector<WORD> v(samples + start, samples + start + length);
  if (v.empty()) {
    *out = previous;
    return true;
  }
  // A raw command that ends the sound fades out over two more samples.
  if (m_rawCommand && start + length - 1 == m_lastIndex) {
    v.push_back(static_cast<WORD>((v.back() + MPM_START_VALUE) / 2));
    v.push_back(static_cast<WORD>(MPM_START_VALUE));
  }
  // At least 2, so that a widened frame still fits the limit.
  const DWORD maxRun = std::max<DWORD>(GetMaxRawRun(), 2);
  const DWORD following = start + length;  // the sample after the range in the caller's array
  // A frame of one sample takes the following sample too.
  auto widen = [&](DWORD pos, DWORD n) -> DWORD {
    if (n != 1) return n;
    if (pos + 1 < v.size()) return 2;
    if (m_rawCommand && following < m_curCount) {
      v.push_back(samples[following]);
      ++m_carry;
    } else {
      v.push_back(v.back());
    }
    return 2;
  };
  DWORD pos = 0;
  if (withEvent) {
    const DWORD head = std::min<DWORD>(eventOffset + 1, static_cast<DWORD>(v.size()));
    // Plain frames run up to the one with the event. With a limit of 256 and the event at offset
    // 299, a frame of 256 comes first and the event frame has 44 samples.
    while (head - pos > maxRun) {
      if (!WriteRawFrame(v.data(), pos, maxRun, MPM_KIND_RAW, 0, file, scratch)) return false;
      pos += maxRun;
    }
    const DWORD n = widen(pos, head - pos);
    if (!WriteRawFrame(v.data(), pos, n, MPM_KIND_RAW_EVENT, eventWord, file, scratch)) return false;
    pos += n;
  }
  // What follows the event, or the whole range without one. With a limit of 256, 257 samples give
  // one full frame and a rest of 1, which is widened to 2.
  while (pos < v.size()) {
    const DWORD n = widen(pos, std::min<DWORD>(maxRun, static_cast<DWORD>(v.size()) - pos));
    if (!WriteRawFrame(v.data(), pos, n, MPM_KIND_RAW, 0, file, scratch)) return false;
    pos += n;
  }
  *out = v[pos - 1];
  return true;
}

bool C_MpmFile::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  file->U8(GetKindCode(kind));
  file->U16(static_cast<uint16_t>(run));
  if (kind == MPM_KIND_SILENCE_EVENT) file->U16(eventWord);
  return true;
}

bool C_MpmFile::WriteEnd(C_MpmStream* file) {
  file->U8(GetKindCode(MPM_KIND_END));
  return true;
}

// Splits a run at m_longestSilence, which must be above 0 for the loop to end. The event word goes
// with the first command alone, as pending is cleared once that is written.
bool C_MpmFile::WriteSilenceRun(bool* pending, DWORD, DWORD run, const S_MpmEventRecord* events, DWORD index,
                                C_MpmStream* file) {
  const WORD word = (*pending && events) ? MpmEventWord(events[index].first, events[index].second) : 0;
  while (run > 0) {
    const DWORD n = std::min(run, m_longestSilence);
    const size_t before = file->Size();
    if (!WriteSilenceCommand(*pending ? MPM_KIND_SILENCE_EVENT : MPM_KIND_SILENCE, n, word, file)) return false;
    m_bytePosition += static_cast<DWORD>(file->Size() - before);
    *pending = false;
    run -= n;
  }
  return true;
}

// Writes silence commands cut at the events inside the range, so that an event's word starts its
// own command. The events must be sorted by position, as the scan stops at the first one past the
// end.
bool C_MpmFile::WriteSilenceRange(DWORD start, DWORD length, int value, C_MpmStream* file, C_MpmStream* scratch) {
  const std::vector<S_MpmEventRecord> none;
  const std::vector<S_MpmEventRecord>& events = m_curEvents ? *m_curEvents : none;
  // Signed 64-bit, because the differences below can become negative once a carry is taken off.
  const int64_t end = static_cast<int64_t>(start) + length;
  int64_t b = start, carry = 0;
  int preceding = -1;  // the list index of the event before the next cut
  // A chunk from the last cut b; it carries the preceding event's word when it starts at that event.
  auto chunk = [&](int64_t len) -> bool {
    bool pending = preceding >= 0 && static_cast<int64_t>(events[preceding].position) == b;
    return WriteSilenceRun(&pending, static_cast<DWORD>(b), static_cast<DWORD>(len), events.data(),
                           preceding >= 0 ? static_cast<DWORD>(preceding) : 0, file);
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const int64_t p = events[i].position;
    if (p < static_cast<int64_t>(start)) {
      preceding = static_cast<int>(i);
      continue;
    }
    if (p >= end) break;
    if (p == static_cast<int64_t>(start) && i == 0) {
      preceding = 0;
      continue;
    }
    // Chunks are rounded up to an even length of at least 2, and the excess comes off the next
    // one. With start 100 and the first event at 105, 5 becomes 6 with a carry of 1; an event at
    // 112 then leaves 112 - 105 - 1 = 6.
    const int64_t raw = p - b - carry;
    int64_t len = raw;
    if (len <= 1)
      len = 2;
    else if (len & 1)
      ++len;
    if (!chunk(len)) return false;
    carry = len - raw;
    b = p;
    preceding = static_cast<int>(i);
  }
  // The carry may reach past the end. A negative rest still gives a command of 2, while a rest of
  // 0 gives none.
  int64_t len = end - b - carry;
  if (len < 0)
    len = 2;
  else if (len & 1)
    ++len;
  if (len > 0 && !chunk(len)) return false;
  // The reconstruction gets exactly the requested length, whatever the rounding of the commands
  // added.
  PutSilence(scratch, value, length);
  return true;
}

void C_MpmFile::PutSilence(C_MpmStream* scratch, int value, DWORD length) {
  PutWordRun(scratch, static_cast<WORD>(value), length);
}
