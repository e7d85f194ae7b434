// Raw PCM frame streams in the MPM container: 8-bit, companded 8-bit, packed 10-bit and 16-bit samples.
#include "audio/formats/pc8_file.h"

#include <cstdlib>

#include "audio/resource_type.h"
#include "audio/wav_data.h"

// Writes signed 16-bit samples as plain sample streams closed by a three-byte marker. C_Pc8File
// supplies the conversion, the channel handling, the header fields and the marker; the other
// formats replace WriteFrames or only change settings such as m_stereo. Each WriteFrames sends the
// coded bytes to file and 16-bit values at the format's precision to scratch, and keeps
// m_samplePosition and m_bytePosition in step with what it wrote.
I_WavFile* MakePc8() { return new C_Pc8File(); }
I_WavFile* MakeS08() { return new C_S08File(); }
I_WavFile* MakeLp8() { return new C_Lp8File(); }
I_WavFile* MakeP10() { return new C_P10File(); }
I_WavFile* MakeP16() { return new C_P16File(); }
I_WavFile* MakeS16() { return new C_S16File(); }

namespace {


// The 8-bit codes and the first byte of a 10-bit group avoid 0x80, so it can introduce a marker
// there. The second byte separates the end (0x00) from an event, whose second byte has bit 7 set.
constexpr BYTE kEndMarker[3] = {0x80, 0x00, 0x00};

int16_t AsSigned(WORD w) { return static_cast<int16_t>(w); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------

C_Pc8File::C_Pc8File(DWORD typeId, const char* magic) : C_MpmFile(magic, 1, typeId, WAV_CODEC_PCM) {
  m_codingWidth = 8;
  m_nveFormat = 2;
}

bool C_Pc8File::Open(LPCSTR path, bool prepare, bool* outFlag) {
  if (!C_MpmFile::Open(path, prepare, outFlag)) return false;
  if (prepare) {
    C_WavInfo* f = m_data->GetWavInfo();
    m_data->SetFormat(f->GetSampleRate(), f->GetDataSize(), f->GetChannels(), 16, 16, TRUE);
  }
  return true;
}

// WriteFrames therefore receives signed values in WORDs, which AsSigned turns back.
C_WavData* C_Pc8File::PrepareSamples(C_WavData* sound) {
  return sound ? sound->Convert(16, 16, TRUE, nullptr) : nullptr;
}

bool C_Pc8File::MixDown(C_WavData* copy) {
  if (!copy) return false;
  // More than two channels are folded to mono first, so ToStereo starts from one or two.
  if (!m_stereo) return C_MpmFile::MixDown(copy);
  if (copy->GetWavInfo()->GetChannels() > 2) copy->MixToMono();
  copy->ToStereo();
  return copy->GetWavInfo()->GetChannels() == 2;
}

void C_Pc8File::BuildHeader(BYTE* header, BYTE* frameBlock, DWORD rate, DWORD count, DWORD eventCount) {
  // The base fills the header first and the fields below replace its values; both bit depths are
  // 16 whatever the stored width.
  C_MpmFile::BuildHeader(header, frameBlock, rate, count, eventCount);
  LeWriter::U16To(header + mpm_header::kCodingWidth, m_codingWidth);
  LeWriter::U16To(header + mpm_header::kReconBits, 16);
  LeWriter::U16To(header + mpm_header::kPreparedBits, 16);
  LeWriter::U16To(header + mpm_header::kVariant, 5);
}

// Keeps 0x80 free for markers: -32768 gives -128, which becomes -127. Values from -255 to 255 all
// give 0.
BYTE C_Pc8File::Pc8Byte(int16_t sample) {
  const int b = sample / 256;  // truncation towards zero
  return static_cast<BYTE>(b == -128 ? -127 : b);
}

bool C_Pc8File::WriteEndMarker(C_MpmStream* file) {
  file->Bytes(kEndMarker, 3);
  m_bytePosition += 3;
  return true;
}

bool C_Pc8File::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>&,
                            const std::vector<S_MpmCommand>&, C_MpmStream* file, C_MpmStream* scratch) {
  const DWORD values = m_stereo ? 2 * count : count;
  // Positions count single values, two per stereo frame. A sample of 1000 is stored as 3 and
  // reconstructed as 768.
  for (DWORD i = m_samplePosition; i < values; ++i) {
    const BYTE b = Pc8Byte(AsSigned(samples[i]));
    file->U8(b);
    scratch->I16(static_cast<int16_t>(static_cast<int8_t>(b) * 256));
  }
  m_bytePosition += values - m_samplePosition;
  m_samplePosition = values;
  return WriteEndMarker(file);
}

C_S08File::C_S08File() : C_Pc8File(S08_TYPE_ID, "KS08") { m_stereo = true; }

// ---------------------------------------------------------------------------------------------------------

C_Lp8File::C_Lp8File() : C_Pc8File(LP8_TYPE_ID, "KLP8") {}

// Rounds the magnitude to units of 16, then uses steps of 4, 8, 16 and 32 units as it grows. 5000
// gives i = 313 and code 51, which Expand turns into 4928. Codes stay within -127 to 127, so 0x80
// does not occur.
int8_t C_Lp8File::Compand(int16_t sample) {
  const int m = sample == -32768 ? 32767 : std::abs(static_cast<int>(sample));
  const int i = (m + 8) / 16;
  int b;
  if (i >= 2011)
    b = 127;
  else if (i >= 1020)
    b = (i - 1019) / 32 + 96;
  else if (i >= 253)
    b = (i - 252) / 16 + 48;
  else if (i >= 126)
    b = (i - 125) / 8 + 32;
  else
    b = (i + 2) / 4;
  return static_cast<int8_t>(sample < 0 ? -b : b);
}

// Its thresholds 32, 48 and 96 are the first codes of Compand's segments and must change together
// with them.
int16_t C_Lp8File::Expand(int8_t code) {
  const int b = std::abs(static_cast<int>(code));
  int c;
  if (b >= 96)
    c = 8 * b - 509;
  else if (b >= 48)
    c = 4 * b - 127;
  else if (b >= 32)
    c = 2 * b - 32;
  else
    c = b;
  return static_cast<int16_t>(code < 0 ? -c * 64 : c * 64);
}

bool C_Lp8File::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>&,
                            const std::vector<S_MpmCommand>&, C_MpmStream* file, C_MpmStream* scratch) {
  for (DWORD i = m_samplePosition; i < count; ++i) {
    const int8_t b = Compand(AsSigned(samples[i]));
    file->U8(static_cast<BYTE>(b));
    scratch->I16(Expand(b));
  }
  m_bytePosition += count - m_samplePosition;
  m_samplePosition = count;
  file->Bytes(kEndMarker, 3);
  m_bytePosition += 3;
  return true;
}

// ---------------------------------------------------------------------------------------------------------

C_P10File::C_P10File() : C_Pc8File(P10_TYPE_ID, "KP10") {}

// Four 10-bit values take five bytes: their low two bits together, then the four high parts. 1000,
// -1000, 0, 64 become 15, -15, 0, 1 and are written as D1 03 FC 00 00.
bool C_P10File::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>& events,
                            const std::vector<S_MpmCommand>&, C_MpmStream* file, C_MpmStream* scratch) {
  int64_t cur = 0;
  int previous = 0;
  // Groups of four from the current index while it is not beyond the target.
  auto writeGroups = [&](int64_t target) {
    while (cur <= target && cur < static_cast<int64_t>(count)) {
      int v[4];
      for (int k = 0; k < 4; ++k) {
        const int64_t at = cur + k;
        // Past the end the last value repeats to fill the group, so five samples take two groups.
        if (at < static_cast<int64_t>(count)) previous = AsSigned(samples[at]) / 64;
        v[k] = previous;
      }
      BYTE low = static_cast<BYTE>(((v[0] & 3) << 6) | ((v[1] & 3) << 4) | ((v[2] & 3) << 2) | (v[3] & 3));
      // Raises the first value's low bits from 2 to 3 to keep the marker byte free.
      if (low == 0x80) low = 0xC0;
      file->U8(low);
      for (int k = 0; k < 4; ++k) {
        file->U8(static_cast<BYTE>(v[k] >> 2));
        scratch->I16(static_cast<int16_t>(v[k] * 64));
      }
      m_bytePosition += 5;
      cur += 4;
    }
  };
  const int64_t lastIndex = count ? static_cast<int64_t>(count) - 1 : -1;
  for (const S_MpmEventRecord& ev : events) {
    const int64_t offset = static_cast<int64_t>(ev.position) - cur;
    int64_t target = ev.position;
    // writeGroups includes the group starting at target. From cur = 0, position 9 gives target 8
    // and a marker after sample 11; position 10 gives 12 and a marker after sample 15. An event
    // behind cur writes no group, so its marker follows at once.
    if (offset >= 0) target = cur + 4 * (offset / 4) + ((offset % 4) >= 2 ? 4 : 0);
    // A target past the sound still gets its marker after the last group: no sample or event is dropped.
    writeGroups(std::min(target, lastIndex));
    file->U8(0x80);
    file->U8(static_cast<BYTE>((ev.second & 0x3F) | 0x80));
    file->U8(static_cast<BYTE>(ev.first & 0x7F));
    m_bytePosition += 3;
  }
  writeGroups(lastIndex);
  m_samplePosition = count;
  return WriteEndMarker(file);
}

// ---------------------------------------------------------------------------------------------------------

C_P16File::C_P16File(DWORD typeId, const char* magic) : C_Pc8File(typeId, magic) { m_codingWidth = 16; }

// Values pass unchanged: 100 stereo frames are 200 values and 400 bytes before the marker.
bool C_P16File::WriteFrames(const WORD* samples, DWORD count, const std::vector<S_MpmEventRecord>&,
                            const std::vector<S_MpmCommand>&, C_MpmStream* file, C_MpmStream* scratch) {
  const DWORD values = m_stereo ? 2 * count : count;
  for (DWORD i = 0; i < values; ++i) {
    file->U16(samples[i]);
    scratch->U16(samples[i]);
  }
  m_samplePosition += values;
  m_bytePosition += 2 * values;
  return WriteEndMarker(file);
}

C_S16File::C_S16File() : C_P16File(S16_TYPE_ID, "KS16") { m_stereo = true; }
