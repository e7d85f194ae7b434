// Reading and writing of APM and AP6 sound files, their body and their silence and event trailer.
#include "audio/formats/apm_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "audio/byte_order.h"
#include "audio/codecs/adpcm_enc_dec.h"
#include "audio/codecs/adpcm_enc_dec_6bit.h"
#include "audio/codecs/new_adpcm_enc_dec.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/formats/wav_file_format.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

I_WavFile* MakeApmFile() { return new C_ApmFile(); }
I_WavFile* MakeNewApmFile() { return new C_NewApmFile(); }
I_WavFile* MakeApm6BitFile() { return new C_Apm6BitFile(); }

namespace {

constexpr WORD kTrailerVersion = 0x100;
constexpr WORD kCommandWord = 2070;
constexpr WORD kStartLevelMid = 2048;

S_ApmHeader ParseHeader(const BYTE* raw) {
  S_ApmHeader h{};
  LeReader r(raw, APM_HEADER_SIZE);
  r.Bytes(h.magic, 4);
  h.version = r.NextU16();
  h.headerSize = r.NextU16();
  h.channels = r.NextU16();
  r.U8(h.bitsPerCode);
  r.U8(h.zero1);
  h.sampleRate = r.NextU16();
  h.cutOff = r.NextU16();
  h.fileSize = r.NextU32();
  h.zero2 = r.NextU16();
  h.startLevel = r.NextU16();
  h.bitsPerCode2 = r.NextU16();
  h.codesOffset = r.NextU32();
  h.decodedCount = r.NextU32();
  h.decodedBits = r.NextU16();
  h.decodedOffset = r.NextU32();
  h.decodedCount2 = r.NextU32();
  h.traceBits = r.NextU16();
  h.traceOffset = r.NextU32();
  h.traceCount = r.NextU32();
  h.preparedBits = r.NextU16();
  h.preparedOffset = r.NextU32();
  h.preparedCount = r.NextU32();
  h.trailerPresent = r.NextU16();
  h.trailerOffset = r.NextU32();
  h.silenceThreshold = r.NextU16();
  h.silenceMinLength = r.NextU16();
  h.constant3 = r.NextU16();
  return h;
}

void WriteHeader(LeWriter& w, const S_ApmHeader& h) {
  w.Bytes(h.magic, 4);
  w.U16(h.version);
  w.U16(h.headerSize);
  w.U16(h.channels);
  w.U8(h.bitsPerCode);
  w.U8(h.zero1);
  w.U16(h.sampleRate);
  w.U16(h.cutOff);
  w.U32(h.fileSize);
  w.U16(h.zero2);
  w.U16(h.startLevel);
  w.U16(h.bitsPerCode2);
  w.U32(h.codesOffset);
  w.U32(h.decodedCount);
  w.U16(h.decodedBits);
  w.U32(h.decodedOffset);
  w.U32(h.decodedCount2);
  w.U16(h.traceBits);
  w.U32(h.traceOffset);
  w.U32(h.traceCount);
  w.U16(h.preparedBits);
  w.U32(h.preparedOffset);
  w.U32(h.preparedCount);
  w.U16(h.trailerPresent);
  w.U32(h.trailerOffset);
  w.U16(h.silenceThreshold);
  w.U16(h.silenceMinLength);
  w.U16(h.constant3);
}

typedef std::vector<std::pair<DWORD, DWORD>> T_Segments;

void AppendSegments(C_SilenceSegmentList* list, T_Segments& out) {
  if (!list) return;
  for (C_SilenceSegment* s : list->Elements()) out.emplace_back(s->GetStart(), s->GetEnd());
}

void ToList(const T_Segments& segments, C_SilenceSegmentList& list) {
  list.DeleteAll();
  for (const auto& s : segments) list.Add(new C_SilenceSegment(s.first, s.second));
}

}  // namespace

C_ApmFile::C_ApmFile() : C_ApmFile(APM_MAGIC, APM_TYPE_ID, 4) {}

C_ApmFile::C_ApmFile(const char* magic, DWORD typeId, int bitsPerCode)
    : m_magic(magic), m_classTypeId(typeId), m_bitsPerCode(bitsPerCode) {}

C_ApmFile::~C_ApmFile() = default;

bool C_ApmFile::AcceptsMagic(const BYTE* magic) const { return std::memcmp(magic, m_magic.data(), 4) == 0; }

std::unique_ptr<C_ADPCMEncDec> C_ApmFile::CreateCodec() { return std::make_unique<C_ADPCMEncDec>(12, 64); }

C_WavData* C_ApmFile::PrepareSamples(C_WavData* sound) { return chip_sound::ChipReady(sound); }

bool C_ApmFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  BYTE raw[APM_HEADER_SIZE];
  LONG length = -1;
  if (!ReadHeader(path, raw, APM_HEADER_SIZE, &length, nullptr)) return false;
  if (!AcceptsMagic(raw) || length < 0) return false;
  const S_ApmHeader h = ParseHeader(raw);
  // The regions the loader reads must lie inside the file.
  const uint64_t size = static_cast<uint64_t>(length);
  const uint64_t codesEnd = uint64_t{h.codesOffset} + GetCodeBytes(h.decodedCount);
  const uint64_t preparedEnd = uint64_t{h.preparedOffset} + 2ull * h.preparedCount;
  if (h.channels == 0 || codesEnd > size || preparedEnd > size || 2ull * h.preparedCount > 0xFFFFFFFFull)
    return false;
  if (h.trailerPresent && uint64_t{h.trailerOffset} + APM_COMMAND_BLOCK_SIZE > size) return false;
  if (outFlag) *outFlag = false;
  DropTempCopy();
  if (!CopyPath(m_path, path)) return false;
  m_header = h;
  m_codecKind = WAV_CODEC_ADPCM;
  if (!prepare) return true;
  m_dataOffset = h.preparedOffset;
  EnsureData();
  m_data->SetFormat(h.sampleRate, 2 * h.preparedCount, h.channels, static_cast<WORD>(m_preparedBits), 16, FALSE);
  m_typeId = m_classTypeId;
  return true;
}

bool C_ApmFile::DecodeCodes() {
  if (!m_data) return false;
  const DWORD bytes = GetCodeBytes(m_header.decodedCount);
  std::vector<BYTE> codes(bytes);
  FILE* f = pfs::OpenFile(m_path, "rb");
  if (!f) return false;
  const bool read = std::fseek(f, static_cast<long>(m_header.codesOffset), SEEK_SET) == 0 &&
                    std::fread(codes.data(), 1, bytes, f) == bytes;
  std::fclose(f);
  if (!read) return false;
  // Room for every code the bytes hold: two per byte for 4-bit codes, one for 6-bit codes.
  const uint64_t capacity = (m_bitsPerCode == 6 ? 2ull : 4ull) * bytes;
  if (capacity > 0xFFFFFFFFull) return false;
  std::vector<WORD> decoded(static_cast<size_t>(capacity / 2));
  std::unique_ptr<C_ADPCMEncDec> codec = CreateCodec();
  const DWORD got = codec->Decode(codes.data(), bytes, decoded.data(), static_cast<DWORD>(capacity), nullptr);
  if (got == 0) {
    m_data->SetSize(0);
    return bytes == 0;
  }
  return m_data->SetData(decoded.data(), got) != nullptr;
}

bool C_ApmFile::ReadTrailer(const std::vector<BYTE>& file) {
  LeReader r(file.data(), file.size());
  FourCC tag;
  uint16_t version = 0, blockSize = 0, command = 0, zero = 0, one = 0, one2 = 0;
  uint32_t silenceOffset = 0, eventOffset = 0;
  if (!r.Seek(m_header.trailerOffset) || !r.Tag(tag) || !r.U16(version) || !r.U16(blockSize) || !r.U16(command) ||
      !r.U16(zero) || !r.U32(silenceOffset) || !r.U16(one) || !r.U32(eventOffset) || !r.U16(one2))
    return false;

  uint16_t recordSize = 0;
  uint32_t first = 0, count = 0;
  if (!r.Seek(silenceOffset) || !r.Tag(tag) || !r.U16(blockSize) || !r.U16(recordSize) || !r.U32(first) ||
      !r.U32(count))
    return false;
  // Counts are checked against the bytes that are there before anything is taken.
  if (!r.Seek(first) || uint64_t{count} * APM_RECORD_SIZE > r.Remaining()) return false;
  C_ActionEventMgr* events = m_data->GetEventMgr();
  C_SilenceSegmentList segments;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t a = 0, b = 0;
    if (!r.U32(a) || !r.U32(b)) return false;
    segments.Add(new C_SilenceSegment(a, b));
    if (b >= a) events->AddRegion(a, b - a + 1);
  }
  m_data->SetSilenceSegments(&segments);

  if (!r.Seek(eventOffset) || !r.Skip(16) || !r.U16(blockSize) || !r.U16(recordSize) || !r.U32(first) ||
      !r.U32(count))
    return false;
  if (!r.Seek(first) || uint64_t{count} * APM_RECORD_SIZE > r.Remaining()) return false;
  events->SetSampleRate(m_data->GetWavInfo()->GetSampleRate());
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t position = 0;
    uint16_t mainIndex = 0, subIndex = 0;
    if (!r.U32(position) || !r.U16(mainIndex) || !r.U16(subIndex)) return false;
    if (!events->AddEventAtSample(mainIndex, position, nullptr, subIndex)) return false;
  }
  return true;
}

bool C_ApmFile::Load(int loadArgument) {
  if (!m_data) return false;
  if (loadArgument != 0) {
    if (!C_SrcFile::Load(loadArgument)) return false;
  } else if (!DecodeCodes()) {
    return false;
  }
  if (!m_header.trailerPresent) return true;
  std::string bytes;
  if (!pfs::ReadFileBytes(m_path, bytes)) return false;
  // A second load starts the trailer's lists afresh rather than doubling them.
  m_data->GetEventMgr()->ClearEvents();
  m_data->GetEventMgr()->ClearRegions();
  return ReadTrailer(std::vector<BYTE>(bytes.begin(), bytes.end()));
}

bool C_ApmFile::Save(LPCSTR path) {
  if (!m_data || !path) return false;
  C_WriteWavParam* params = m_data->GetWriteParam();
  const DWORD flags = params->GetAdpcmFlags();
  chip_sound::SoundRef prepared(PrepareSamples(m_data));
  if (!prepared) return false;
  // The level processing writes into the samples: never into the caller's own sound.
  if (prepared.sound == m_data && params->GetNveMode() != 0) {
    C_WavData* copy = m_data->Clone();
    if (!copy) return false;
    m_data->Release();
    prepared.sound = copy;
  }
  C_WavInfo* format = prepared->GetWavInfo();
  const DWORD M = format->GetSampleCount();
  WORD* samples = reinterpret_cast<WORD*>(prepared->GetData());
  if (M && !samples) return false;
  std::unique_ptr<C_ADPCMEncDec> codec = CreateCodec();
  ApplyNve(reinterpret_cast<short*>(samples), static_cast<int>(M), 1);

  const DWORD size = codec->GetEncodedSize(M, flags);
  std::vector<BYTE> codes(size);
  const DWORD codeBytes = codec->Encode(M, samples, codes.data(), size, flags, nullptr);
  if (codeBytes == 0) return false;
  const uint64_t capacity = std::max<uint64_t>(codec->GetDecodedSize(M, flags), 4ull * codeBytes);
  if (capacity > 0xFFFFFFFFull) return false;
  std::vector<WORD> decoded(static_cast<size_t>(capacity / 2));
  const DWORD N = codec->Decode(codes.data(), codeBytes, decoded.data(), static_cast<DWORD>(capacity), nullptr) / 2;
  // Decode runs after Encode and leaves the encoder's trace alone.
  const BYTE* trace = codec->GetStepIndexTrace();
  const DWORD traceSize = trace ? codec->GetTraceSize() : 0;

  // Silence: the sound's own segments or a detection, merged with a fine detection unless the detection
  // already was at least that fine. The sound's own list is left as it was.
  DWORD threshold = APM_DEFAULT_SILENCE_THRESHOLD, minimumLength = APM_DEFAULT_SILENCE_MIN_LENGTH;
  if (params->HasSilenceSetting()) params->GetSilenceSetting(&minimumLength, &threshold);
  chip_sound::SoundRef scratch(prepared.sound == m_data ? m_data->Clone() : (prepared->AddRef(), prepared.sound));
  if (!scratch) return false;
  const bool had = m_data->GetSilenceSegments()->GetCount() > 0;
  T_Segments segments;
  if (had)
    AppendSegments(m_data->GetSilenceSegments(), segments);
  else
    AppendSegments(scratch->DetectSilence(threshold, minimumLength), segments);
  if (!(!had && threshold >= APM_DEFAULT_SILENCE_THRESHOLD && minimumLength <= APM_DEFAULT_SILENCE_MIN_LENGTH)) {
    T_Segments fine;
    AppendSegments(scratch->DetectSilence(APM_DEFAULT_SILENCE_THRESHOLD, APM_DEFAULT_SILENCE_MIN_LENGTH), fine);
    C_SilenceSegmentList a, b, merged;
    ToList(segments, a);
    ToList(fine, b);
    scratch->MergeSegmentLists(&a, &b, &merged);
    segments.clear();
    AppendSegments(&merged, segments);
  }
  C_ActionEventList* events = m_data->GetEventMgr()->GetEventList();
  const DWORD E = static_cast<DWORD>(segments.size());
  const DWORD F = static_cast<DWORD>(events->GetCount());
  const bool trailer = E > 0 || F > 0;

  S_ApmHeader h{};
  std::memcpy(h.magic, m_magic.data(), 4);
  h.version = APM_VERSION;
  h.headerSize = APM_HEADER_SIZE;
  h.channels = format->GetChannels();
  h.bitsPerCode = static_cast<uint8_t>(m_bitsPerCode);
  h.sampleRate = static_cast<uint16_t>(format->GetSampleRate());
  h.cutOff = chip_sound::CutOff(format->GetSampleRate());
  h.startLevel = (flags == 1 || flags == 3) ? 0 : kStartLevelMid;
  h.bitsPerCode2 = static_cast<uint16_t>(m_bitsPerCode);
  h.codesOffset = APM_HEADER_SIZE;
  h.decodedCount = h.decodedCount2 = h.traceCount = N;
  h.decodedBits = 12;
  h.traceBits = 6;
  h.preparedBits = 12;
  h.preparedCount = M;
  h.trailerPresent = trailer ? 1 : 0;
  h.silenceThreshold = static_cast<uint16_t>(threshold);
  h.silenceMinLength = static_cast<uint16_t>(minimumLength);
  h.constant3 = 3;
  const uint64_t decodedOffset = uint64_t{APM_HEADER_SIZE} + codeBytes;
  const uint64_t traceOffset = decodedOffset + 2ull * N;
  const uint64_t preparedOffset = traceOffset + N;
  const uint64_t trailerOffset = preparedOffset + 2ull * M;
  const uint64_t silenceBlock = trailerOffset + APM_COMMAND_BLOCK_SIZE;
  const uint64_t eventBlock = silenceBlock + APM_SILENCE_BLOCK_SIZE + uint64_t{APM_RECORD_SIZE} * E;
  const uint64_t end = trailer ? eventBlock + APM_EVENT_BLOCK_SIZE + uint64_t{APM_RECORD_SIZE} * F : trailerOffset;
  if (end > 0xFFFFFFFFull) return false;
  h.decodedOffset = static_cast<uint32_t>(decodedOffset);
  h.traceOffset = static_cast<uint32_t>(traceOffset);
  h.preparedOffset = static_cast<uint32_t>(preparedOffset);
  h.trailerOffset = static_cast<uint32_t>(trailerOffset);
  h.fileSize = static_cast<uint32_t>(end);

  LeWriter out(static_cast<size_t>(end));
  WriteHeader(out, h);
  out.Bytes(codes.data(), codeBytes);
  for (DWORD i = 0; i < N; ++i) out.U16(decoded[i]);
  const DWORD traced = std::min(traceSize, N);
  out.Bytes(trace, traced);
  out.Zeros(N - traced);
  for (DWORD i = 0; i < M; ++i) out.U16(samples[i]);
  if (trailer) {
    out.Tag(FourCC('K', 'C', 'M', 'D'));
    out.U16(kTrailerVersion);
    out.U16(APM_COMMAND_BLOCK_SIZE);
    out.U16(kCommandWord);
    out.U16(0);
    out.U32(static_cast<uint32_t>(silenceBlock));
    out.U16(1);
    out.U32(static_cast<uint32_t>(eventBlock));
    out.U16(1);
    out.Tag(FourCC('K', 'S', 'I', 'L'));
    out.U16(APM_SILENCE_BLOCK_SIZE);
    out.U16(APM_RECORD_SIZE);
    out.U32(static_cast<uint32_t>(silenceBlock + APM_SILENCE_BLOCK_SIZE));
    out.U32(E);
    for (const auto& s : segments) {
      out.U32(s.first);
      out.U32(s.second);
    }
    out.Zeros(16);
    out.U16(APM_EVENT_BLOCK_SIZE);
    out.U16(APM_RECORD_SIZE);
    out.U32(static_cast<uint32_t>(eventBlock + APM_EVENT_BLOCK_SIZE));
    out.U32(F);
    for (C_ActionEvent* e : events->Elements()) {
      out.U32(e->GetPosition());
      out.U16(static_cast<uint16_t>(e->GetMainIndex()));
      out.U16(static_cast<uint16_t>(e->GetSubIndex()));
    }
  }
  if (out.Size() != end) return false;
  const std::vector<uint8_t>& data = out.Data();
  return pfs::WriteFileAtomic(path, std::string(data.begin(), data.end()), pfs::NameRule::AsWritten);
}

C_NewApmFile::C_NewApmFile() : C_ApmFile(APM_MAGIC, APM_TYPE_ID, 4) {}

bool C_NewApmFile::AcceptsMagic(const BYTE* magic) const {
  return std::memcmp(magic, APM_MAGIC, 4) == 0 || std::memcmp(magic, APM_MAGIC_NEW_OLD, 4) == 0;
}

std::unique_ptr<C_ADPCMEncDec> C_NewApmFile::CreateCodec() { return std::make_unique<C_NewADPCMEncDec>(); }

C_WavData* C_NewApmFile::PrepareSamples(C_WavData* sound) { return chip_sound::MakeChipCopy(sound); }

C_Apm6BitFile::C_Apm6BitFile() : C_ApmFile(AP6_MAGIC, AP6_TYPE_ID, 6) {}

std::unique_ptr<C_ADPCMEncDec> C_Apm6BitFile::CreateCodec() { return std::make_unique<C_ADPCMEncDec6Bit>(); }
