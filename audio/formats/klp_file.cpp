// The KLP, SBD and ESB formats: their frame coders and their format classes.
#include "audio/formats/klp_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/formats/codec_module_call.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"
#include "audio/wav_info.h"
#include "base/module_helpers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

// Builds frame streams in which event blocks and silence words stand between coded frames. A
// segment travels through a file on disk: EncodeToFile has a codec module write it, then
// ConvertToFrames opens it and CopyFrames copies its frames, with an event block ahead of a frame
// that has events. WriteSilenceCommand handles the silences and shares the held event and the
// padding carry with neighbouring segments. The SBD coder derives from the KLP coder and the ESB
// coder from the SBD one, replacing steps such as table reading and byte order. BeginSave has to
// precede an SBD save, since it arms the stream header.
I_WavFile* MakeKlpc() { return new C_KlpcFile(); }
I_WavFile* MakeSbd() { return new C_SbdFile(); }
I_WavFile* MakeEsb() { return new C_EsbFile(); }

namespace {

// These signatures must match the module's exports, which are looked up by name alone. Results
// differ too: the KLP encode and decode calls report failure with 0, the SBD, ESB and wave decode
// calls with a negative number.
typedef int (*T_KlpGetFrameSize)(int, int*, int*, int*);
typedef int (*T_KlpEncode)(const short*, int, int, const char*, int);
typedef int (*T_KlpDecode)(const char*, int, short*, int);
typedef int (*T_SbdEncode)(const char*, const char*, int, int, int);
typedef int (*T_EsbEncode)(const char*, const char*, const char*, int, float, float);
typedef int (*T_WaveDecode)(const char*, const char*, int);

constexpr const char* KLP_MODULE = "CorminthCodecDll.dll";

using S_Module = codeccall::Module;
using S_TempFile = codeccall::TempFile;

bool PutFile(FILE* out, const LeWriter& bytes) {
  // An empty writer's storage may be null, which fwrite must never be given.
  return bytes.Size() == 0 || std::fwrite(bytes.Data().data(), 1, bytes.Size(), out) == bytes.Size();
}

// 1 whole record, 0 end of file (also inside the record), -1 read error.
int ReadRecord(FILE* in, uint8_t* buffer, size_t size) {
  // A size of 0 counts as a whole record and leaves the file untouched.
  size_t got = size ? std::fread(buffer, 1, size, in) : 0;
  if (got == size) return 1;
  return std::ferror(in) ? -1 : 0;
}

// The events that fall into [start, end]: skips those before start, consumes those inside.
int TakeEvents(const S_FrameEvent* events, DWORD count, DWORD* index, uint64_t start, uint64_t end) {
  while (*index < count && events[*index].position < start) ++*index;
  // Taken after the skipping loop, so the result counts just the events inside the range, while
  // *index has also moved past the earlier ones. Callers find the first event inside as the new
  // index minus the result.
  DWORD first = *index;
  while (*index < count && events[*index].position <= end) ++*index;
  return static_cast<int>(*index - first);
}

// The 16-bit samples of a WAVE file made by a codec module.
bool ReadWaveSamples(const std::string& path, std::vector<short>& out) {
  C_WavFile file;
  if (!file.OpenAndLoad(path.c_str(), 1)) return false;
  C_WavData* data = file.GetData();
  if (!data || !data->GetData()) return false;
  C_WavInfo* info = data->GetWavInfo();
  if (info->GetContainerBits() != 16) return false;
  // Samples per channel: 8000 bytes of stereo give 2000. The loop below then steps 4 bytes at a
  // time and so keeps the first channel. Taking at least one channel avoids a division by zero.
  size_t n = data->GetDataSize() / 2 / std::max<WORD>(1, info->GetChannels());
  out.resize(n);
  const BYTE* p = data->GetData();
  size_t step = 2u * std::max<WORD>(1, info->GetChannels());
  for (size_t i = 0; i < n; ++i) out[i] = LeReader::I16At(p + i * step);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------- KLP

C_KlpcFrameCoder::C_KlpcFrameCoder() : C_MclpFrameCoder(KLP_TYPE_ID, "KLPC") {
  S_Module module(KLP_MODULE, nullptr, false);
  auto get = module.Get<T_KlpGetFrameSize>("GetFrameSize", false);
  // If the module lacks the function, m_samplesPerFrame stays as the base class left it.
  if (get) {
    int full = 0, shortFrame = 0, samplesPerFrame = 0;
    get(0, &full, &shortFrame, &samplesPerFrame);
    m_samplesPerFrame = static_cast<DWORD>(samplesPerFrame) & 0xFFFF;
  }
}

C_KlpcFrameCoder::C_KlpcFrameCoder(DWORD typeId, const char* magic, DWORD samplesPerFrame)
    : C_MclpFrameCoder(typeId, magic) {
  m_samplesPerFrame = samplesPerFrame;
}

bool C_KlpcFrameCoder::EncodeRange(const short* samples, DWORD first, DWORD count, const S_FrameEvent* events,
                                   DWORD eventCount, LeWriter* output, LeWriter* scratch) {
  if (!C_ClpFrameCoder::EncodeRange(samples, first, count, events, eventCount, output, scratch)) return false;
  // Remembers how far the coded segment runs past its samples, so that WriteSilenceCommand can
  // shorten the next silence by that amount. An empty range leaves the carry alone.
  if (count) m_carry = m_overhang;
  return true;
}

bool C_KlpcFrameCoder::EncodeToFile(const short* samples, DWORD count, int, const char* codedPath) {
  S_Module module(KLP_MODULE, Owner(), true);
  auto encode = module.Get<T_KlpEncode>("Encode");
  if (!encode) return false;
  return encode(samples, static_cast<int>(count), 3, codedPath, static_cast<int>(m_codecValue & 0xFF)) != 0;
}

bool C_KlpcFrameCoder::DecodeFile(const char* codedPath, int mode, short* samples, DWORD* count) {
  if (!count) return false;
  S_Module module(KLP_MODULE, Owner(), true);
  auto decode = module.Get<T_KlpDecode>("Decode");
  if (!decode) return false;
  return decode(codedPath, mode, samples, static_cast<int>(*count)) != 0;
}

bool C_KlpcFrameCoder::ConvertToFrames(const char* codedPath, const char* framePath, int, DWORD start, DWORD count,
                                       const S_FrameEvent* events, DWORD eventCount) {
  ClearPending();
  if (!codedPath || !framePath) return false;
  FILE* frames = pfs::OpenFile(framePath, "wb");
  if (!frames) return false;
  // Must be set before CopyFrames runs, because the SBD version derives the path of its frame
  // table from it.
  m_codedPath = codedPath;
  FILE* coded = pfs::OpenFile(codedPath, "rb");
  bool ok = coded && CopyFrames(coded, frames, start, count, events ? events : nullptr, events ? eventCount : 0);
  if (coded) std::fclose(coded);
  // Buffered data may reach the disk only at the close, so a failed close counts as a failed
  // write.
  if (std::fclose(frames) != 0) ok = false;
  return ok;
}

bool C_KlpcFrameCoder::WriteEventBlock(const S_FrameEvent* events, int n, DWORD frameStart, DWORD samplesPerFrame,
                                       FILE* out) {
  // Scales a position within the frame to one byte: up to 256 samples per frame the step is 1;
  // with 320 it is 2, and an event at offset 300 is stored as 150.
  DWORD step = ((samplesPerFrame - 1) >> 8) + 1;
  LeWriter block;
  // The upper four bits hold the number of events less one, so n must be at least 1: three events
  // give 0x23.
  block.U8(static_cast<uint8_t>(((n - 1) << 4) | 3));
  for (int i = 0; i < n; ++i) {
    block.U8(static_cast<uint8_t>((events[i].position - frameStart) / step));
    block.U8(events[i].byte0);
    block.U8(events[i].byte1);
  }
  return PutFile(out, block);
}

bool C_KlpcFrameCoder::CopyFrames(FILE* coded, FILE* frames, DWORD start, DWORD, const S_FrameEvent* events,
                                  DWORD eventCount) {
  uint8_t head[7];
  if (ReadRecord(coded, head, 7) != 1) return false;
  // F is the byte size of a full frame, G that of a short one and S the number of samples a frame
  // stands for.
  const DWORD F = LeReader::U16At(head + 1), G = LeReader::U16At(head + 3), S = LeReader::U16At(head + 5);
  // A short frame holds at least the flag byte 4; a full frame is not shorter than a short one.
  if (G < 5 || F < G || S == 0) return false;
  std::vector<uint8_t> frame(F);
  DWORD index = 0;
  uint64_t p = start;
  for (;;) {
    // The size of a frame is known only from its flag byte, so the short size is read first. With
    // F = 40 and G = 10, a clear flag bit makes the code fetch 30 more bytes. A file ending within
    // the first part ends the copy normally; ending within the second part is a failure.
    int state = ReadRecord(coded, frame.data(), G);
    if (state <= 0) return state == 0;
    DWORD size = (frame[4] & 0x08) ? G : F;
    if (size > G && ReadRecord(coded, frame.data() + G, size - G) != 1) return false;
    // The frame is read before its event block, so that no block is left without its frame at the end.
    DWORD first = index;
    // p is the sample position of this frame in the whole sound, the same scale as the event
    // positions. The range is inclusive, hence the - 1.
    int n = TakeEvents(events, eventCount, &index, p, p + S - 1);
    if (n > 0 && !WriteEventBlock(events + first + (index - first - n), std::min(n, MAX_EVENTS_PER_TABLE_BLOCK),
                                  static_cast<DWORD>(p), S, frames))
      return false;
    if (std::fwrite(frame.data(), 1, size, frames) != size) return false;
    p += S;
  }
}

bool C_KlpcFrameCoder::WritePendingEvent(LeWriter* output) {
  if (!m_pending) return true;
  // The same layout as WriteEventBlock with one event, where 0x03 is the lead byte for n = 1. The
  // pending state is left set; WriteSilenceCommand clears it afterwards.
  output->U8(0x03);
  output->U8(static_cast<uint8_t>(m_pendingRun - 1));
  output->U8(EventWordFirst(m_pendingWord));
  output->U8(static_cast<uint8_t>(EventWordSecond(m_pendingWord) & 0x3F));
  return true;
}

void C_KlpcFrameCoder::WriteSilenceWord(DWORD run, LeWriter* output) {
  // The run is stored in units of four samples, rounded to the nearest: 1001 samples give 1003 >>
  // 2 = 250, and the word becomes 0x0FA1.
  output->U16(static_cast<uint16_t>((((run + 2) >> 2) << 4) | 1));
}

// Writes a silence but holds back its event, which goes out at the start of the next call. With
// nothing held and no carry, an event silence of 500 writes 499 and keeps 1; a plain silence of
// 200 after it writes the event block and then a run of 201, so the total stays 700.
bool C_KlpcFrameCoder::WriteSilenceCommand(int kind, DWORD count, WORD eventWord, LeWriter* output) {
  if (!output) return false;
  if (!BeforeRecord(output)) return false;
  // Saved because the flag is cleared below: an event block that was just written has to be
  // followed by a silence word even if its run comes out as 0.
  bool wasPending = m_pending;
  if (!WritePendingEvent(output)) return false;
  DWORD run = count + m_pendingRun;
  m_pending = false;
  m_pendingRun = 0;
  if (kind == CLP_SILENCE_EVENT) {
    m_pending = true;
    m_pendingWord = eventWord;
    m_pendingRun = 1;
    // One sample moves into m_pendingRun together with the held event, so it must not be counted
    // here as well.
    if (run > 0) --run;
  }
  // The coded segment before already played its padding: that much of the silence is gone.
  if (run > m_carry) {
    // With a carry of 100, a run of 300 shrinks to 200 and uses the carry up. A run of 60 vanishes
    // and leaves 40 for the next silence.
    run -= m_carry;
    m_carry = 0;
  } else {
    m_carry -= run;
    run = 0;
  }
  if (run > LongestSilence()) {
    // What exceeds one silence word is kept in m_pendingRun, which the next call adds to its own
    // count.
    m_pendingRun += run - LongestSilence();
    run = LongestSilence();
  }
  if (wasPending || run > 0) WriteSilenceWord(run, output);
  return true;
}

// ---------------------------------------------------------------------------- SBD

C_SbdFrameCoder::C_SbdFrameCoder() : C_KlpcFrameCoder(SBD_TYPE_ID, "KSBD", SBD_SAMPLES_PER_FRAME) {}

C_SbdFrameCoder::C_SbdFrameCoder(DWORD typeId, const char* magic, DWORD samplesPerFrame)
    : C_KlpcFrameCoder(typeId, magic, samplesPerFrame) {}

// Resets what a save accumulates: the byte and sample totals that WriteEnd compares, the padding
// carry and any held event. It also arms the stream header, which goes out ahead of the first
// record.
void C_SbdFrameCoder::BeginSave() {
  m_headerPending = true;
  m_frameBytes = 0;
  m_coveredSamples = 0;
  m_carry = 0;
  ClearPending();
}

bool C_SbdFrameCoder::WriteStreamHeader(LeWriter* output) {
  // The same three values that CallEncoder hands to the SBD encoder, so header and coded frames
  // describe the same settings.
  output->U16(static_cast<uint16_t>(SbdBitRate()));
  output->U16(13);
  output->U16(static_cast<uint16_t>((m_codecValue >> 16) & 1));
  return true;
}

void C_SbdFrameCoder::WriteBytes(const uint8_t* bytes, size_t n, LeWriter* output) { output->Bytes(bytes, n); }

// The stream may begin with a silence or with coded frames, so both this method and CopyFrames
// test the flag. Whichever comes first writes the header and clears it.
bool C_SbdFrameCoder::BeforeRecord(LeWriter* output) {
  if (!m_headerPending) return true;
  m_headerPending = false;
  return WriteStreamHeader(output);
}

bool C_SbdFrameCoder::WritePendingEvent(LeWriter* output) {
  if (!m_pending) return true;
  const uint8_t block[4] = {0x90, static_cast<uint8_t>(m_pendingRun - 1), EventWordFirst(m_pendingWord),
                            static_cast<uint8_t>(EventWordSecond(m_pendingWord) & 0x3F)};
  WriteBytes(block, 4, output);
  return true;
}

void C_SbdFrameCoder::WriteSilenceWord(DWORD run, LeWriter* output) {
  // A 14-bit count of four-sample units, high part first, with the top bit marking silence. A run
  // of 2000 gives 2002 >> 2 = 500, stored as 0x81 0xF4.
  const uint8_t word[2] = {static_cast<uint8_t>(0x80 | (((run + 2) >> 10) & 0x3F)),
                           static_cast<uint8_t>(((run + 2) >> 2) & 0xFF)};
  WriteBytes(word, 2, output);
}

bool C_SbdFrameCoder::WriteEventBlock(const S_FrameEvent* events, int n, DWORD frameStart, FILE* out) {
  DWORD step = ((m_samplesPerFrame - 1) >> 8) + 1;
  std::vector<uint8_t> raw = {static_cast<uint8_t>(0x90 | (n - 1))};
  for (int i = 0; i < n; ++i) {
    raw.push_back(static_cast<uint8_t>((events[i].position - frameStart) / step));
    raw.push_back(events[i].byte0);
    raw.push_back(events[i].byte1);
  }
  // Keeps the block a whole number of 16-bit words, which the pairwise swap in the ESB WriteBytes
  // depends on. Two events take 1 + 6 = 7 bytes and get one byte of padding.
  if (n % 2 == 0) raw.push_back(0);
  LeWriter block;
  WriteBytes(raw.data(), raw.size(), &block);
  return PutFile(out, block);
}

bool C_SbdFrameCoder::ReadTableEntry(FILE* table, DWORD* words) {
  uint8_t b[2];
  if (ReadRecord(table, b, 2) != 1) return false;
  *words = LeReader::U16At(b);
  return true;
}

int C_SbdFrameCoder::CallEncoder(void* function, const char* wavePath, const char* codedPath) {
  auto encode = reinterpret_cast<T_SbdEncode>(function);
  return encode(wavePath, codedPath, static_cast<int>(SbdBitRate()), 13, static_cast<int>((m_codecValue >> 16) & 1));
}

bool C_SbdFrameCoder::EncodeToFile(const short* samples, DWORD count, int, const char* codedPath) {
  if (!samples || !codedPath) return false;
  // A segment count of 0 means no limit; otherwise no more than the segment is encoded, and never
  // more than the caller supplied.
  DWORD n = std::min(m_segmentCount ? m_segmentCount : count, count);
  S_TempFile wave(SBD_RAW_PREFIX);
  if (!wave.Ok()) return false;
  C_WavData sound;
  sound.SetFormat(m_rate, n * 2, 1, 16, 16, TRUE);
  if (!sound.SetData(samples, n * 2)) return false;
  C_WavFile writer;
  writer.AttachData(&sound);
  bool written = writer.Save(wave.path.c_str());
  // The sound is a local object that was merely lent to the writer, so it is detached whether or
  // not the save worked.
  writer.DetachData();
  if (!written) return false;
  S_Module module(GetModuleName(), Owner(), true);
  void* encode = module.Get<void*>(GetEncodeName());
  if (!encode) return false;
  return CallEncoder(encode, wave.path.c_str(), codedPath) >= 0;
}

bool C_SbdFrameCoder::DecodeFile(const char* codedPath, int, short* samples, DWORD* count) {
  if (!count || !samples) return false;
  S_TempFile wave(SBD_RAW_PREFIX);
  if (!wave.Ok()) return false;
  {
    // The inner block ends the module's lifetime before the wave file it produced is read back.
    S_Module module(GetModuleName(), Owner(), true);
    auto decode = module.Get<T_WaveDecode>(GetDecodeName());
    if (!decode || decode(codedPath, wave.path.c_str(), 0) < 0) return false;
  }
  std::vector<short> decoded;
  if (!ReadWaveSamples(wave.path, decoded)) return false;
  DWORD n = std::min(m_segmentCount, *count);
  // A decoder that gives back fewer samples than the segment has failed.
  if (decoded.size() < n) return false;
  std::copy(decoded.begin(), decoded.begin() + n, samples);
  *count = n;
  return true;
}

bool C_SbdFrameCoder::CopyFrames(FILE* coded, FILE* frames, DWORD start, DWORD count, const S_FrameEvent* events,
                                 DWORD eventCount) {
  std::string tablePath = m_codedPath + FRAME_TABLE_SUFFIX;
  FILE* table = pfs::OpenFile(tablePath, "rb");
  if (!table) return false;
  // Closes and then deletes the frame table on each way out, including the early failures. The
  // close comes first because an open file may refuse deletion.
  struct S_Closer {
    FILE* f;
    std::string path;
    ~S_Closer() {
      std::fclose(f);
      DeleteFile(path.c_str());
    }
  } closer{table, tablePath};

  if (std::fseek(coded, 0, SEEK_END) != 0) return false;
  long size = std::ftell(coded);
  if (size < 0 || std::fseek(coded, static_cast<long>(GetCodedHeaderSize()), SEEK_SET) != 0) return false;
  if (!SkipTableHeader(table)) return false;
  if (m_headerPending) {
    LeWriter header;
    m_headerPending = false;
    if (!WriteStreamHeader(&header) || !PutFile(frames, header)) return false;
  }
  long position = static_cast<long>(GetCodedHeaderSize());
  uint64_t p = start;
  uint64_t c = count;
  DWORD index = 0;
  std::vector<uint8_t> buffer;
  // Stops when the requested samples are covered or the coded data runs out, whichever happens
  // first, so surplus frames from the encoder are not copied.
  while (c > 0 && position < size) {
    DWORD first = index;
    int n = TakeEvents(events, eventCount, &index, p, p + m_samplesPerFrame - 1);
    if (n > 0 && !WriteEventBlock(events + first + (index - first - n), std::min(n, MAX_EVENTS_PER_TABLE_BLOCK),
                                  static_cast<DWORD>(p), frames))
      return false;
    DWORD words = 0;
    if (!ReadTableEntry(table, &words)) return false;
    // Table entries count 16-bit words: 40 means 80 bytes. An entry of 0 stands for the rest of
    // the coded file, and the loop ends once that has been copied.
    size_t bytes = words ? 2u * words : static_cast<size_t>(size - position);
    if (bytes > static_cast<size_t>(size - position)) return false;
    buffer.resize(bytes);
    if (bytes && ReadRecord(coded, buffer.data(), bytes) != 1) return false;
    if (bytes && std::fwrite(buffer.data(), 1, bytes, frames) != bytes) return false;
    m_frameBytes += static_cast<DWORD>(bytes);
    position += static_cast<long>(bytes);
    p += m_samplesPerFrame;
    c = c > m_samplesPerFrame ? c - m_samplesPerFrame : 0;
    if (words == 0) break;
  }
  // Grows by the segment length, not by the samples of the copied frames, and serves as the
  // divisor for m_frameBytes in WriteEnd.
  m_coveredSamples += m_segmentCount;
  return true;
}

double C_SbdFrameCoder::RequestedBitRate() const { return SbdBitRate(); }

bool C_SbdFrameCoder::WriteEnd(LeWriter* output) {
  if (!output) return false;
  if (m_context && m_coveredSamples > 0) {
    // Starting with a double keeps the product from overflowing 32 bits. For example, 8000 frame
    // bytes over 64000 mono samples at 16000 Hz come to 16000 bits per second.
    double achieved = double(m_rate) * m_frameBytes * 8 / m_coveredSamples / m_channels;
    double requested = RequestedBitRate();
    if (std::fabs(achieved - requested) > 0.5) {
      char text[1024];
      std::snprintf(text, sizeof(text), BIT_RATE_WARNING, requested / 1000.0, m_outputPath.c_str(), achieved / 1000.0);
      // The difference is merely reported; the end word is still written and the save goes on.
      MessageBox(Owner(), text, "Warning", MB_OK | MB_ICONWARNING);
    }
  }
  output->U16(0xFFFF);
  return true;
}

// ---------------------------------------------------------------------------- ESB

C_EsbFrameCoder::C_EsbFrameCoder() : C_SbdFrameCoder(ESB_TYPE_ID, "KESB", ESB_SAMPLES_PER_FRAME) {}

// The ESB table has one leading byte and then one-byte entries, where the SBD reader takes two
// bytes per entry.
bool C_EsbFrameCoder::SkipTableHeader(FILE* table) { return std::fseek(table, 1, SEEK_SET) == 0; }

bool C_EsbFrameCoder::ReadTableEntry(FILE* table, DWORD* words) {
  uint8_t b;
  if (ReadRecord(table, &b, 1) != 1) return false;
  *words = b;
  return true;
}

// Swaps the bytes within each 16-bit word, so a silence word built as 0x81 0xF4 is stored as 0xF4
// 0x81. An odd last byte has no partner and is written as it is.
void C_EsbFrameCoder::WriteBytes(const uint8_t* bytes, size_t n, LeWriter* output) {
  for (size_t i = 0; i + 1 < n; i += 2) {
    output->U8(bytes[i + 1]);
    output->U8(bytes[i]);
  }
  if (n & 1) output->U8(bytes[n - 1]);
}

double C_EsbFrameCoder::RequestedBitRate() const {
  // The low 16 bits give the rate in steps of 100 bits per second: 160 means 16000. Zero selects
  // the default rate.
  DWORD units = m_codecValue & 0xFFFF;
  return units ? units * 100.0 : double(SBD_DEFAULT_BIT_RATE);
}

int C_EsbFrameCoder::CallEncoder(void* function, const char* wavePath, const char* codedPath) {
  auto encode = reinterpret_cast<T_EsbEncode>(function);
  // This encoder is told where to put its frame table. The name has to be formed as in CopyFrames,
  // which opens the table and deletes it.
  std::string table = std::string(codedPath) + FRAME_TABLE_SUFFIX;
  // Bits 16 to 30 of the codec value travel as a number and bit 31 as a separate 0 or 1, both
  // converted to float for the module's signature.
  float parameter = static_cast<float>((m_codecValue >> 16) & 0x7FFF);
  float flag = (m_codecValue & 0x80000000u) ? 1.0f : 0.0f;
  return encode(wavePath, codedPath, table.c_str(), static_cast<int>(RequestedBitRate()), parameter, flag);
}

// The caller owns the new coder and has to handle null, the answer for a type id not listed here.
C_ClpFrameCoder* CreateTableFrameCoder(DWORD typeId) {
  switch (typeId) {
    case KLP_TYPE_ID:
      return new C_KlpcFrameCoder();
    case SBD_TYPE_ID:
      return new C_SbdFrameCoder();
    case ESB_TYPE_ID:
      return new C_EsbFrameCoder();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------- format classes

C_KlpcFile::C_KlpcFile() : C_MclpFile(new C_KlpcFrameCoder()) {}
// Lets a derived format put its own coder into the chain of constructors, so that the base file
// class works with that coder from the start.
C_KlpcFile::C_KlpcFile(C_KlpcFrameCoder* coder) : C_MclpFile(coder) {}

C_SbdFile::C_SbdFile() : C_KlpcFile(new C_SbdFrameCoder()) {}
C_SbdFile::C_SbdFile(C_SbdFrameCoder* coder) : C_KlpcFile(coder) {}

C_EsbFile::C_EsbFile() : C_SbdFile(new C_EsbFrameCoder()) {}
