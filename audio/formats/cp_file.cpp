// The LPC frame formats CP1-CP3, MCP and MVC: their frame coders and their format classes.
#include "audio/formats/cp_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/formats/codec_module_call.h"
#include "audio/resource_type.h"
#include "audio/vocoder/vcd_decoder.h"
#include "audio/vocoder/vcd_encoder.h"
#include "base/module_helpers.h"
#include "platform/fs/fs.h"

I_WavFile* MakeClp1() { return new C_Clp1File(); }
I_WavFile* MakeClp2() { return new C_Clp2File(); }
I_WavFile* MakeClp3() { return new C_Clp3File(); }
I_WavFile* MakeMclp() { return new C_MclpFile(); }
I_WavFile* MakeMvclp() { return new C_MvclpFile(); }

namespace {

typedef int (*T_McpGetFrameSize)(int, int*, int*);
typedef int (*T_McpEncode)(const short*, int, int, const char*);
typedef int (*T_McpDecode)(const char*, int, short*, int);

using S_TempFile = codeccall::TempFile;
using C_ModuleCall = codeccall::Module;

bool AppendFile(const std::string& path, LeWriter* output) {
  std::string bytes;
  if (!pfs::ReadFileBytes(path, bytes)) return false;
  output->Bytes(bytes.data(), bytes.size());
  return true;
}

}  // namespace

C_ClpFrameCoder::C_ClpFrameCoder(DWORD typeId, const char* magic, int mode)
    : m_typeId(typeId), m_mode(mode >= 1 && mode <= 3 ? mode : 3) {
  if (magic) std::strncpy(m_magic, magic, 4);
}

void C_ClpFrameCoder::BuildHeaderFields(BYTE* header) const {
  if (!header) return;
  std::memcpy(header, m_magic, 4);
  LeWriter::U16To(header + mpm_header::kCodingWidth, static_cast<uint16_t>(m_mode));
  LeWriter::U16To(header + mpm_header::kReconBits, 16);
  LeWriter::U16To(header + mpm_header::kPreparedBits, 16);
  LeWriter::U16To(header + mpm_header::kVariant, 6);
}

bool C_ClpFrameCoder::EncodeRange(const short* samples, DWORD first, DWORD count, const S_FrameEvent* events,
                                  DWORD eventCount, LeWriter* output, LeWriter* scratch) {
  if (!output) return false;
  DWORD spf = GetFrameSize();
  m_segmentCount = count;
  if (count == 0) return true;
  if (!samples || spf == 0) return false;

  // Pad to whole frames with a ramp from the last sample down to 0.
  DWORD padded = (count + spf - 1) / spf * spf;
  std::vector<short> buffer(samples + first, samples + first + count);
  DWORD added = padded - count;
  double last = samples[first + count - 1];
  for (DWORD j = 1; j <= added; ++j) buffer.push_back(static_cast<short>(std::trunc(last - j * (last / added))));
  m_overhang = added;

  S_TempFile coded(CLP_CODED_PREFIX);
  S_TempFile frames(CLP_FRAME_PREFIX);
  if (!coded.Ok() || !frames.Ok()) return false;
  if (!EncodeToFile(buffer.data(), padded, m_mode, coded.path.c_str())) return false;
  std::vector<short> decoded(padded, 0);
  DWORD decodedCount = padded;
  if (!DecodeFile(coded.path.c_str(), m_mode, decoded.data(), &decodedCount)) return false;
  if (decodedCount > padded) decodedCount = padded;
  if (scratch)
    for (DWORD i = 0; i < decodedCount; ++i) scratch->I16(decoded[i]);
  if (!ConvertToFrames(coded.path.c_str(), frames.path.c_str(), m_mode, first, count, events, eventCount))
    return false;
  return AppendFile(frames.path, output);
}

bool C_ClpFrameCoder::WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output) {
  if (!output) return false;
  // Runs of more than 1024 samples: words of 1024 (count field 0), then the rest; the event goes with the last.
  while (count > 0) {
    DWORD run = count > CLP_LONGEST_SILENCE_WORD ? CLP_LONGEST_SILENCE_WORD : count;
    count -= run;
    bool last = count == 0;
    bool withEvent = last && kind == CLP_SILENCE_EVENT;
    output->U16(static_cast<uint16_t>(0x8000 | (withEvent ? 0x0400 : 0) | (run & 0x3FF)));
    if (withEvent)
      output->U16(static_cast<uint16_t>(EventWordFirst(eventWord) | ((EventWordSecond(eventWord) & 0x3F) << 8)));
  }
  return true;
}

bool C_ClpFrameCoder::WriteEnd(LeWriter*) { return true; }

bool C_ClpFrameCoder::EncodeToFile(const short* samples, DWORD count, int mode, const char* codedPath) {
  return VcdEncodeFile(samples, count, mode, codedPath);
}

bool C_ClpFrameCoder::DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count) {
  if (!count) return false;
  DWORD frames = *count / CLP_SAMPLES_PER_FRAME;
  if (!VcdDecodeFile(codedPath, mode, samples, *count)) return false;
  *count = frames * CLP_SAMPLES_PER_FRAME;
  return true;
}

bool C_ClpFrameCoder::ConvertToFrames(const char* codedPath, const char* framePath, int mode, DWORD start, DWORD,
                                      const S_FrameEvent* events, DWORD eventCount) {
  C_VcdToClpFrame converter;
  return converter.ConvertFile(codedPath, framePath, mode, start, events, static_cast<int>(eventCount));
}

C_MclpFrameCoder::C_MclpFrameCoder(DWORD typeId, const char* magic) : C_ClpFrameCoder(typeId, magic, 3) {}

DWORD C_MclpFrameCoder::GetFrameSize() {
  C_ModuleCall module(ModuleName(), Owner());
  auto get = module.Get<T_McpGetFrameSize>(std::string(FunctionPrefix()) + "GetFrameSize");
  if (!get) return 0;
  int value = 0, samplesPerFrame = 0;
  get(Option(), &value, &samplesPerFrame);
  return static_cast<DWORD>(samplesPerFrame) & 0xFFFF;
}

bool C_MclpFrameCoder::EncodeToFile(const short* samples, DWORD count, int, const char* codedPath) {
  C_ModuleCall module(ModuleName(), Owner());
  auto encode = module.Get<T_McpEncode>(std::string(FunctionPrefix()) + "Encode");
  if (!encode) return false;
  // The module gets the segment's own samples; it pads its last frame itself.
  DWORD n = m_segmentCount && m_segmentCount <= count ? m_segmentCount : count;
  return encode(samples, static_cast<int>(n), Option(), codedPath) != 0;
}

bool C_MclpFrameCoder::DecodeFile(const char* codedPath, int, short* samples, DWORD* count) {
  if (!count) return false;
  C_ModuleCall module(ModuleName(), Owner());
  auto decode = module.Get<T_McpDecode>(std::string(FunctionPrefix()) + "Decode");
  if (!decode) return false;
  if (decode(codedPath, Option(), samples, static_cast<int>(*count)) == 0) return false;
  *count = m_segmentCount;
  return true;
}

bool C_MclpFrameCoder::ConvertToFrames(const char* codedPath, const char* framePath, int mode, DWORD start, DWORD,
                                       const S_FrameEvent* events, DWORD eventCount) {
  // A pending silence run before the segment: the conversion starts that much earlier, so that the pending
  // event lands in the first frame.
  if (m_pendingRun > 0 && m_pendingRun < start) start -= m_pendingRun;
  ClearPending();
  C_VcdToMclpFrame converter;
  return converter.ConvertFile(codedPath, framePath, mode, start, events, static_cast<int>(eventCount));
}

bool C_MclpFrameCoder::WritePendingEvent(LeWriter* output) {
  if (!m_pending) return true;
  output->U8(0x13);
  output->U8(static_cast<uint8_t>(m_pendingRun - 1));
  output->U8(EventWordFirst(m_pendingWord));
  output->U8(static_cast<uint8_t>(EventWordSecond(m_pendingWord) & 0x3F));
  return true;
}

bool C_MclpFrameCoder::FlushPendingEvent(LeWriter* output) {
  if (!output) return false;
  const bool ok = WritePendingEvent(output);
  ClearPending();
  return ok;
}

bool C_MclpFrameCoder::WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output) {
  if (!output) return false;
  bool wasPending = m_pending;
  if (!WritePendingEvent(output)) return false;
  DWORD run = count + m_pendingRun;
  m_pending = false;
  m_pendingRun = 0;
  if (kind == CLP_SILENCE_EVENT) {
    m_pending = true;
    m_pendingWord = eventWord;
    m_pendingRun = 1;
    if (run > 0) --run;
  }
  if (run > LongestSilence()) {
    m_pendingRun += run - LongestSilence();
    run = LongestSilence();
  }
  if (wasPending || run > 0) output->U16(static_cast<uint16_t>((run << 4) | 1));
  return true;
}

bool C_MclpFrameCoder::WriteEnd(LeWriter* output) {
  if (!output) return false;
  output->U16(0xFFFF);
  return true;
}

C_ClpFrameCoder* CreateClpFrameCoder(DWORD typeId) {
  switch (typeId) {
    case CP1_TYPE_ID:
      return new C_ClpFrameCoder(CP1_TYPE_ID, "KCP1", 1);
    case CP2_TYPE_ID:
      return new C_ClpFrameCoder(CP2_TYPE_ID, "KCP2", 2);
    case CP3_TYPE_ID:
      return new C_ClpFrameCoder(CP3_TYPE_ID, "KCP3", 3);
    case MCP_TYPE_ID:
      return new C_MclpFrameCoder();
    case MVC_TYPE_ID:
      return new C_MvclpFrameCoder();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------------
// The format classes

C_ClpFile::C_ClpFile(C_ClpFrameCoder* coder)
    : C_Pc8File(coder->GetTypeId(), coder->GetMagic()), m_coder(coder) {
  m_classCodecKind = CLP_CODEC_KIND;
  m_alignment = CLP_SAMPLES_PER_FRAME;
  m_longestSilence = std::min<DWORD>(m_coder->GetLongestRun(), 65535);
  // The prepared samples are signed: a silence before the first segment reconstructs as 0.
  m_startValue = 0;
}

C_ClpFile::~C_ClpFile() = default;

bool C_ClpFile::Open(LPCSTR path, bool prepare, bool* outFlag) {
  if (!C_Pc8File::Open(path, prepare, outFlag)) return false;
  if (prepare) m_typeId = m_coder->GetTypeId();
  m_codecKind = CLP_CODEC_KIND;
  return true;
}

bool C_ClpFile::Save(LPCSTR path) {
  if (!path || !m_data) return false;
  C_WriteWavParam* params = m_data->GetWriteParam();
  m_coder->SetContext(GetContext());
  m_coder->SetCodecValue(params ? params->GetCodecMode() : 0);
  m_coder->SetSoundInfo(m_data->GetWavInfo()->GetSampleRate(), 1, path);
  m_coder->BeginSave();
  return C_Pc8File::Save(path);
}

bool C_ClpFile::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                            const std::vector<S_MpmCommand>& commands, C_MpmStream* file, C_MpmStream* scratch) {
  m_eventWritten.assign(events.size(), false);
  // Every sound range goes through the frame coder: a raw command would put MPM raw frames into a stream
  // the chip decodes as coder frames.
  std::vector<S_MpmCommand> ranges(commands);
  bool coding = false;
  for (S_MpmCommand& c : ranges) {
    if (c.kind == MPM_CMD_RAW) c.kind = MPM_CMD_CODE;
    if (c.kind == MPM_CMD_CODE && c.length) coding = true;
  }
  if (coding) {
    // Coded ranges are whole frames; the extension is taken from the following silence.
    const DWORD samplesPerFrame = m_coder->GetFrameSize();
    if (samplesPerFrame == 0) return false;
    m_alignment = samplesPerFrame;
  }
  return C_MpmFile::WriteFrames(samples, count, events, ranges, file, scratch);
}

void C_ClpFile::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  C_Pc8File::BuildHeader(header, frameBlock, rate, count, eventCount);
  m_coder->BuildHeaderFields(header);
}

bool C_ClpFile::EncodeRange(const WORD* samples, DWORD start, DWORD length, int previous, int* out,
                            const S_MpmEventRecord* events, DWORD eventCount, C_MpmStream* file,
                            C_MpmStream* scratch) {
  if (!file || !scratch || !out) return false;
  *out = previous;
  if (length == 0) return true;
  if (!samples) return false;
  const DWORD end = start + length - 1;
  // The range's events, and any earlier one the stream has not carried (an event on a sample that the
  // silence writer left out), which is placed on the range's first sample.
  std::vector<S_FrameEvent> frameEvents;
  for (DWORD i = 0; events && i < eventCount; ++i) {
    const S_MpmEventRecord& ev = events[i];
    if (ev.position > end || (i < m_eventWritten.size() && m_eventWritten[i])) continue;
    const uint32_t position = ev.position;  // a packed field: read it before std::max binds to it
    frameEvents.push_back({std::max<uint32_t>(position, start), ev.first, ev.second});
    if (i < m_eventWritten.size()) m_eventWritten[i] = true;
  }
  std::stable_sort(frameEvents.begin(), frameEvents.end(),
                   [](const S_FrameEvent& a, const S_FrameEvent& b) { return a.position < b.position; });
  const size_t fileBefore = file->Size(), scratchBefore = scratch->Size();
  if (!m_coder->FlushPendingEvent(file)) return false;
  if (!m_coder->EncodeRange(reinterpret_cast<const short*>(samples), start, length, frameEvents.data(),
                            static_cast<DWORD>(frameEvents.size()), file, scratch))
    return false;
  m_bytePosition += static_cast<DWORD>(file->Size() - fileBefore);
  if (scratch->Size() >= scratchBefore + 2) {
    const std::vector<uint8_t>& r = scratch->Data();
    *out = LeReader::I16At(r.data() + r.size() - 2);
  }
  return true;
}

bool C_ClpFile::WriteSilenceCommand(int kind, DWORD run, WORD eventWord, C_MpmStream* file) {
  return m_coder->WriteSilenceCommand(kind, run, eventWord, file);
}

bool C_ClpFile::WriteSilenceRun(bool* pending, DWORD position, DWORD run, const S_MpmEventRecord* events,
                                DWORD index, C_MpmStream* file) {
  if (pending && *pending && run > 0 && index < m_eventWritten.size()) m_eventWritten[index] = true;
  return C_MpmFile::WriteSilenceRun(pending, position, run, events, index, file);
}

bool C_ClpFile::WriteEnd(C_MpmStream* file) {
  if (!m_coder->WriteEnd(file)) return false;
  return C_MpmFile::WriteEnd(file);
}

C_Clp1File::C_Clp1File() : C_ClpFile(new C_ClpFrameCoder(CP1_TYPE_ID, "KCP1", 1)) {}
C_Clp2File::C_Clp2File() : C_ClpFile(new C_ClpFrameCoder(CP2_TYPE_ID, "KCP2", 2)) {}
C_Clp3File::C_Clp3File() : C_ClpFile(new C_ClpFrameCoder(CP3_TYPE_ID, "KCP3", 3)) {}

C_MclpFile::C_MclpFile() : C_ClpFile(new C_MclpFrameCoder()) {}
C_MclpFile::C_MclpFile(C_MclpFrameCoder* coder) : C_ClpFile(coder) {}

bool C_MclpFile::WriteEnd(C_MpmStream* file) { return m_coder->WriteEnd(file); }

C_MvclpFile::C_MvclpFile() : C_MclpFile(new C_MvclpFrameCoder()) {}
