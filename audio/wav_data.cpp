// A sound in memory: format, conversions, channel operations, gain, edits and the writer switch.
#include "audio/wav_data.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/byte_order.h"
#include "audio/resource_type.h"

namespace {
// Holds one sound as a format and a sample buffer that reads its layout from that format, and
// edits or converts it. Operations that change the layout build a separate block or object, then
// bring it in through SetData and SetFormatFrom, so a failed step leaves the old sound standing.
// Gain and offset changes work on the samples in place. A buffer attached from outside counts as
// borrowed: it can be edited in place, but the methods that would replace its block refuse.
constexpr DWORD kProgressBlock = 1024;

bool IsContainer(WORD bits) { return bits == 8 || bits == 16 || bits == 32; }
}  // namespace

// The cue and sampler parts are given the address of this object's own format, as is the buffer
// through Rebind.
C_WavData::C_WavData() : m_cueInfo(&m_format), m_samplerInfo(&m_format) { Rebind(); }

C_WavData::~C_WavData() {
  m_silenceSegments.DeleteAll();
  m_regionSegments.DeleteAll();
}

int C_WavData::AddRef() { return ++m_refCount; }

// The count covers references beyond the creator's own. With a count of 1, the first Release
// returns 0 and keeps the object, and the next one deletes it, so a result of 0 does not prove
// that the object is gone.
int C_WavData::Release() {
  if (m_refCount <= 0) {
    delete this;
    return 0;
  }
  return --m_refCount;
}

// Hands the format to the buffer again; the methods here call it after each change to m_format.
void C_WavData::Rebind() { m_buffer.SetFormat(&m_format); }

// Also passes the sample rate to the event manager, so a change of rate should come through here.
// A null format is ignored.
void C_WavData::SetFormatFrom(const C_WavInfo* format) {
  if (!format) return;
  m_format.CopyFrom(*format);
  Rebind();
  m_eventMgr.SetSampleRate(m_format.GetSampleRate());
}

void C_WavData::SetFormat(DWORD rate, DWORD dataSize, WORD channels, WORD bits, WORD containerBits, BOOL isSigned) {
  C_WavInfo f;
  f.Set(rate, dataSize, channels, bits, containerBits, isSigned);
  SetFormatFrom(&f);
}

// Copies samples, format and write parameters; cue, text, sampler and list data stay as they are.
// The size is cut to the block that the source really has, in case its format claims more.
bool C_WavData::CopyFrom(C_WavData* other) {
  if (!other || m_buffer.IsBorrowed()) return false;
  if (other == this) return true;
  DWORD size = other->GetDataSize();
  if (other->m_buffer.GetBlockSize() < size) size = other->m_buffer.GetBlockSize();
  if (!SetData(other->GetData(), size)) return false;
  C_WavInfo f;
  f.CopyFrom(other->m_format);
  f.SetDataSize(size);
  // Comes after SetData, which touches only the data size: if the copy fails, the old format still
  // matches the old samples.
  SetFormatFrom(&f);
  CopyWriteParamFrom(other);
  return true;
}

// Takes over the other sound's block instead of copying it, and falls back to CopyFrom when either
// buffer is borrowed, the source has no data or the block cannot be taken. After a real move the
// source keeps its format with a data size of 0.
bool C_WavData::MoveFrom(C_WavData* other) {
  if (!other || other == this) return CopyFrom(other);
  if (m_buffer.IsBorrowed() || other->m_buffer.IsBorrowed() || !other->GetData()) return CopyFrom(other);
  DWORD size = other->GetDataSize();
  if (other->m_buffer.GetBlockSize() < size) size = other->m_buffer.GetBlockSize();
  C_WavInfo f;
  f.CopyFrom(other->m_format);
  f.SetDataSize(size);
  if (!m_buffer.TakeBlock(other->m_buffer)) return CopyFrom(other);
  SetFormatFrom(&f);
  CopyWriteParamFrom(other);
  other->m_format.SetDataSize(0);
  other->Rebind();
  return true;
}

// Sets only the data size and not the rest of the format; a failed allocation leaves the size at
// 0.
BYTE* C_WavData::SetSize(DWORD bytes) {
  BYTE* block = m_buffer.Allocate(bytes);
  m_format.SetDataSize(block ? bytes : 0);
  Rebind();
  return block;
}

BYTE* C_WavData::SetData(const void* source, DWORD bytes) {
  if (m_buffer.IsBorrowed()) return nullptr;
  BYTE* block = m_buffer.CopyIn(source, bytes);
  if (!block) return nullptr;
  m_format.SetDataSize(bytes);
  Rebind();
  return block;
}

// Returns at once when the format already matches, without a call to progress. Otherwise Convert
// makes a temporary sound, whose content is copied back before it is released.
bool C_WavData::ConvertInPlace(WORD bits, WORD containerBits, BOOL isSigned, I_ProgressCallback* progress) {
  if (m_buffer.IsBorrowed()) return false;
  if (m_format.GetBits() == bits && m_format.GetContainerBits() == containerBits &&
      (m_format.IsSigned() != 0) == (isSigned != 0))
    return true;
  C_WavData* result = Convert(bits, containerBits, isSigned, progress);
  if (!result) return false;
  bool ok = CopyFrom(result);
  result->Release();
  return ok;
}

// Goes through CopyFrom and so carries over the same parts; the caller owns the result.
C_WavData* C_WavData::Clone() {
  C_WavData* copy = new C_WavData();
  if (!copy->CopyFrom(this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

LONG C_WavData::MinValue() const {
  // Bits are limited to 1 to 32 and the shift is done in 64 bits, so 32-bit samples give
  // -2147483648 without overflow; 16 bits give -32768.
  int bits = std::clamp<int>(m_format.GetBits(), 1, 32);
  return static_cast<LONG>(-(int64_t{1} << (bits - 1)));
}

LONG C_WavData::MaxValue() const {
  int bits = std::clamp<int>(m_format.GetBits(), 1, 32);
  return static_cast<LONG>((int64_t{1} << (bits - 1)) - 1);
}

LONG C_WavData::Clamp(int64_t v) const {
  if (v < MinValue()) return MinValue();
  if (v > MaxValue()) return MaxValue();
  return static_cast<LONG>(v);
}

// Builds a new sound with another sample width and leaves this one unchanged. Returns null when a
// width does not fit its container, there are no channels, or the result would pass the 32-bit
// size limit. The caller owns the result.
C_WavData* C_WavData::Convert(WORD bits, WORD containerBits, BOOL isSigned, I_ProgressCallback* progress) {
  WORD srcBits = m_format.GetBits(), srcContainer = m_format.GetContainerBits();
  WORD channels = m_format.GetChannels();
  if (!IsContainer(containerBits) || containerBits < bits || bits == 0) return nullptr;
  if (!IsContainer(srcContainer) || srcContainer < srcBits || srcBits == 0) return nullptr;
  if (channels == 0) return nullptr;

  DWORD srcFrames = m_format.GetSampleCount();
  uint64_t size64 = (static_cast<uint64_t>(srcFrames) * containerBits * channels + 1) / 8;
  if (size64 > 0xFFFFFFFFull) return nullptr;
  DWORD size = static_cast<DWORD>(size64);

  C_WavData* out = new C_WavData();
  if (!out->SetSize(size)) {
    delete out;
    return nullptr;
  }
  // The format has to be in place before the first SetSample, since the buffer takes container and
  // channel layout from it.
  out->SetFormat(m_format.GetSampleRate(), size, channels, bits, containerBits, isSigned);
  C_WavDataBuffer& dst = out->m_buffer;

  DWORD capacity = static_cast<DWORD>(static_cast<uint64_t>(size) * 8 / containerBits / channels);
  DWORD frames = std::min(capacity, srcFrames);
  int64_t lo = -(int64_t{1} << (bits - 1)), hi = (int64_t{1} << (bits - 1)) - 1;

  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  for (WORD ch = 0; ch < channels; ++ch) {
    for (DWORD start = 0; start < frames; start += kProgressBlock) {
      DWORD end = std::min<DWORD>(frames, start + kProgressBlock);
      for (DWORD f = start; f < end; ++f) {
        int64_t v = m_buffer.GetSample(f, ch);
        int64_t mag = v < 0 ? -v : v;
        // Shifting the magnitude rounds toward zero on both sides: from 16 to 8 bits, -300 becomes
        // -1, like 300 becomes 1, where a direct shift of the negative value would give -2.
        mag = bits <= srcBits ? (mag >> (srcBits - bits)) : (mag << (bits - srcBits));
        v = v < 0 ? -mag : mag;
        v = std::clamp(v, lo, hi);
        dst.SetSample(f, static_cast<LONG>(v), ch);
      }
      agent.Advance(static_cast<double>(end - start) * 100.0 / frames / channels);
    }
  }
  agent.Finish();
  return out;
}

// Returns one channel of a frame range as a new mono sound owned by the caller. A range starting
// past the end gives a sound without frames, not an error.
C_WavData* C_WavData::ExtractChannel(WORD channel, DWORD firstFrame, DWORD frameCount) {
  WORD channels = m_format.GetChannels();
  if (channel >= channels) return nullptr;
  WORD d = m_format.GetContainerBits();
  // A range reaching outside the sound is cut to the frames that are there.
  DWORD total = m_format.GetSampleCount();
  if (firstFrame > total) firstFrame = total;
  // Compared by subtraction, because firstFrame + frameCount could wrap in 32 bits.
  if (frameCount > total - firstFrame) frameCount = total - firstFrame;
  uint64_t size64 = static_cast<uint64_t>(d) * (static_cast<uint64_t>(firstFrame) + frameCount) / 8 -
                    static_cast<uint64_t>(d) * firstFrame / 8;
  DWORD size = static_cast<DWORD>(size64);

  C_WavData* out = new C_WavData();
  if (!out->SetSize(size)) {
    delete out;
    return nullptr;
  }
  out->SetFormat(m_format.GetSampleRate(), size, 1, m_format.GetBits(), d, m_format.IsSigned());
  // A mono source is already contiguous and is copied in one piece; otherwise raw containers are
  // picked from position frame x channels + channel, with no conversion of values.
  if (channels == 1) {
    uint64_t from = static_cast<uint64_t>(d) * firstFrame / 8;
    if (size && m_buffer.GetBlock() && from + size <= m_buffer.GetBlockSize())
      std::memcpy(out->GetData(), m_buffer.GetBlock() + from, size);
  } else {
    for (DWORD i = 0; i < frameCount; ++i) {
      uint32_t raw = 0;
      if (m_buffer.ReadRaw(static_cast<int64_t>(firstFrame + i) * channels + channel, &raw))
        out->m_buffer.WriteRaw(i, raw);
    }
  }
  return out;
}

// Overwrites one channel from firstFrame on, and drops what runs past the end. The source bytes
// are read one after another at this sound's container width, so the source should be mono with
// the same container. An empty source changes nothing and counts as success.
bool C_WavData::ReplaceChannel(C_WavData* source, WORD channel, DWORD firstFrame) {
  WORD channels = m_format.GetChannels();
  if (!source || channel >= channels) return false;
  WORD d = m_format.GetContainerBits();
  const BYTE* src = source->GetData();
  DWORD srcSize = std::min(source->GetDataSize(), source->m_buffer.GetBlockSize());
  if (!src || srcSize == 0) return true;
  if (channels == 1) {
    uint64_t at = static_cast<uint64_t>(firstFrame) * d / 8;
    DWORD size = std::min(GetDataSize(), m_buffer.GetBlockSize());
    if (at >= size) return true;
    uint64_t n = std::min<uint64_t>(srcSize, size - at);
    std::memcpy(m_buffer.GetBlock() + at, src, static_cast<size_t>(n));
    return true;
  }
  // The source's samples, container by container, into the chosen side of each frame.
  if (!IsContainer(d)) return false;
  int bytes = d / 8;
  DWORD frames = m_format.GetSampleCount();
  DWORD count = srcSize / static_cast<DWORD>(bytes);
  for (DWORD i = 0; i < count; ++i) {
    // Widened to 64 bits so that a large firstFrame cannot wrap round to the start of the sound.
    uint64_t f = static_cast<uint64_t>(firstFrame) + i;
    if (f >= frames) break;
    const BYTE* at = src + static_cast<size_t>(i) * bytes;
    uint32_t raw = bytes == 1 ? at[0] : bytes == 2 ? LeReader::U16At(at) : LeReader::U32At(at);
    m_buffer.WriteRaw(static_cast<int64_t>(f) * channels + channel, raw);
  }
  return true;
}

// Averages the channels of each frame into a scratch block, which then replaces the data. On a
// borrowed buffer SetData refuses and the sound stays as it was.
void C_WavData::MixToMono() {
  WORD channels = m_format.GetChannels();
  if (channels <= 1) return;
  DWORD bps = m_format.GetBytesPerSample();
  if (bps == 0) bps = 1;
  DWORD frames = (GetDataSize() / bps) / channels;
  DWORD newSize = bps * frames;
  // Kept at one byte or more, so that data() is a valid pointer for a sound without frames too.
  std::vector<BYTE> block(newSize ? newSize : 1, 0);

  C_WavInfo monoFormat;
  monoFormat.Set(m_format.GetSampleRate(), newSize, 1, m_format.GetBits(), m_format.GetContainerBits(),
                 m_format.IsSigned());
  C_WavDataBuffer mono;
  mono.Attach(block.data(), newSize);
  mono.SetFormat(&monoFormat);
  for (DWORD f = 0; f < frames; ++f) {
    int64_t sum = 0;
    for (WORD c = 0; c < channels; ++c) sum += m_buffer.GetSample(f, c);
    // The division truncates toward zero: -3 and 0 average to -1.
    mono.SetSample(f, Clamp(sum / channels), 0);
  }
  // The vector owns this memory, so the buffer has to let go of it before both are destroyed.
  mono.Detach();
  if (!SetData(block.data(), newSize)) return;
  monoFormat.SetDataSize(newSize);
  SetFormatFrom(&monoFormat);
}

// Doubles a mono sound onto both sides and keeps the first two channels of a wider one. The result
// is 2 on each path, so it does not tell whether anything changed.
int C_WavData::ToStereo() {
  WORD channels = m_format.GetChannels();
  if (channels == 2 || channels == 0) return 2;
  // Rounds the bytes per channel up, so an incomplete last frame still has room.
  DWORD newSize = ((GetDataSize() + channels - 1) / channels) * 2;
  std::vector<BYTE> block(newSize ? newSize : 1, 0);
  C_WavInfo stereoFormat;
  stereoFormat.Set(m_format.GetSampleRate(), newSize, 2, m_format.GetBits(), m_format.GetContainerBits(),
                   m_format.IsSigned());
  C_WavDataBuffer stereo;
  stereo.Attach(block.data(), newSize);
  stereo.SetFormat(&stereoFormat);
  DWORD frames = m_format.GetSampleCount();
  for (DWORD f = 0; f < frames; ++f) {
    uint32_t l = 0, r = 0;
    m_buffer.ReadRaw(static_cast<int64_t>(f) * channels, &l);
    if (channels == 1)
      r = l;
    else
      m_buffer.ReadRaw(static_cast<int64_t>(f) * channels + 1, &r);
    stereo.WriteRaw(static_cast<int64_t>(f) * 2, l);
    stereo.WriteRaw(static_cast<int64_t>(f) * 2 + 1, r);
  }
  stereo.Detach();
  if (SetData(block.data(), newSize)) {
    stereoFormat.SetDataSize(newSize);
    SetFormatFrom(&stereoFormat);
  }
  return 2;
}

// Unlike ToStereo this also works on a sound that is already stereo, where it silences the other
// side. It goes through sample values instead of raw containers, as silence is not a zero byte in
// unsigned formats.
bool C_WavData::ToStereoOneSide(bool right) {
  WORD channels = m_format.GetChannels();
  if (channels == 0) return true;
  DWORD newSize = ((GetDataSize() + channels - 1) / channels) * 2;
  std::vector<BYTE> block(newSize ? newSize : 1, 0);
  C_WavInfo stereoFormat;
  stereoFormat.Set(m_format.GetSampleRate(), newSize, 2, m_format.GetBits(), m_format.GetContainerBits(),
                   m_format.IsSigned());
  C_WavDataBuffer stereo;
  stereo.Attach(block.data(), newSize);
  stereo.SetFormat(&stereoFormat);
  DWORD frames = m_format.GetSampleCount();
  for (DWORD f = 0; f < frames; ++f) {
    LONG l = m_buffer.GetSample(f, 0);
    LONG r = channels >= 2 ? m_buffer.GetSample(f, 1) : l;
    // The silent side is 0 as a signed value (the mid value for unsigned samples).
    stereo.SetSample(f, right ? 0 : l, 0);
    stereo.SetSample(f, right ? r : 0, 1);
  }
  stereo.Detach();
  if (SetData(block.data(), newSize)) {
    stereoFormat.SetDataSize(newSize);
    SetFormatFrom(&stereoFormat);
  }
  return true;
}

// Looks up the writer registered for the type; returns 0 when there is no data, path or writer,
// and otherwise the writer's own result.
int C_WavData::ExportAs(DWORD typeId, LPCSTR path) {
  if (!GetData() || GetDataSize() == 0 || !path) return 0;
  T_SoundWriter writer = GetResourceTypeWriter(typeId);
  if (!writer) return 0;
  return writer(this, path);
}

// Only the data size follows the block; rate, channels and widths must be set to suit it. Until
// DetachData, in-place edits write straight into the caller's memory.
void C_WavData::AttachData(BYTE* block, DWORD bytes) {
  m_buffer.Attach(block, bytes);
  m_format.SetDataSize(block ? bytes : 0);
  Rebind();
}

// Gives back an attached block only; for a block of its own it returns null and changes nothing.
BYTE* C_WavData::DetachData() {
  if (!m_buffer.IsBorrowed()) return nullptr;
  BYTE* b = m_buffer.Detach();
  m_format.SetDataSize(0);
  Rebind();
  return b;
}

// The check for zero comes first because frames - 1 and channels - 1 would wrap.
bool C_WavData::Ramp(double startGain, double endGain) {
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  if (frames == 0 || channels == 0) return false;
  return RampRange(startGain, endGain, 0, frames - 1, 0, static_cast<WORD>(channels - 1), nullptr);
}

// Applies a linear gain from startGain to endGain; first and last frame and channel are all
// inclusive. Each channel gets the same curve.
bool C_WavData::RampRange(double startGain, double endGain, DWORD firstFrame, DWORD lastFrame, WORD firstChannel,
                          WORD lastChannel, I_ProgressCallback* progress) {
  if (lastFrame >= m_format.GetSampleCount() || lastChannel >= m_format.GetChannels()) return false;
  if (firstFrame > lastFrame || firstChannel > lastChannel) return false;
  DWORD n = lastFrame - firstFrame + 1;
  // Divided by n - 1 so that the last frame reaches endGain: from 0 to 1 over five frames the step
  // is 0.25. A single frame takes startGain.
  double step = n > 1 ? (endGain - startGain) / (n - 1) : 0.0;
  int rangeChannels = lastChannel - firstChannel + 1;
  C_ProgressCallbackAgent agent(progress);
  agent.Begin();
  for (WORD c = firstChannel; c <= lastChannel; ++c) {
    for (DWORD start = 0; start < n; start += kProgressBlock) {
      DWORD end = std::min<DWORD>(n, start + kProgressBlock);
      for (DWORD i = start; i < end; ++i) {
        // The last frame takes endGain directly, free of the rounding in step * i.
        double gain = (n > 1 && i == n - 1) ? endGain : startGain + step * i;
        DWORD f = firstFrame + i;
        double v = static_cast<double>(m_buffer.GetSample(f, c)) * gain;
        // Converting a double outside the 64-bit range is undefined in C++, so extreme products
        // are caught before the cast; Clamp then brings them into the sample range.
        int64_t t = v >= 9.2e18 ? INT64_MAX : v <= -9.2e18 ? INT64_MIN : static_cast<int64_t>(v);
        m_buffer.SetSample(f, Clamp(t), c);
      }
      agent.Advance(static_cast<double>(end - start) * 100.0 / n / rangeChannels);
    }
    if (c == lastChannel) break;
  }
  agent.Finish();
  return true;
}

bool C_WavData::Normalize() {
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  if (frames == 0 || channels == 0) return false;
  return NormalizeRange(0, frames - 1, 0, static_cast<WORD>(channels - 1));
}

// Uses one peak for the whole range, so the balance between its channels is kept. Silence succeeds
// unchanged, which also avoids dividing by zero.
bool C_WavData::NormalizeRange(DWORD firstFrame, DWORD lastFrame, WORD firstChannel, WORD lastChannel) {
  LONG peak = m_buffer.GetPeak(firstFrame, lastFrame, firstChannel, lastChannel);
  if (peak < 0) return false;
  if (peak == 0) return true;
  int bits = std::clamp<int>(m_format.GetBits(), 1, 32);
  // Scales the peak to the negative full scale: a 16-bit peak of 16384 gives gain 2. A positive
  // peak then lands on 32768 and is clamped to 32767.
  double gain = static_cast<double>(int64_t{1} << (bits - 1)) / peak;
  return RampRange(gain, gain, firstFrame, lastFrame, firstChannel, lastChannel, nullptr);
}

// Hands out a pointer to a member, which stays owned by this object and lives only as long as it
// does. An unknown kind stores null and returns false.
bool C_WavData::GetInfo(int kind, void** out) {
  void* p = nullptr;
  switch (kind) {
    case WAV_INFO_CUE: p = &m_cueInfo; break;
    case WAV_INFO_TEXT: p = &m_textInfo; break;
    case WAV_INFO_SAMPLER: p = &m_samplerInfo; break;
    case WAV_INFO_LIST: p = &m_listInfo; break;
    case WAV_INFO_EXTRA: p = &m_extraChunks; break;
    default: break;
  }
  if (out) *out = p;
  return p != nullptr;
}

// Mean of channel 0 alone, truncated toward zero; 0 for a sound without frames.
LONG C_WavData::GetDcOffset() {
  DWORD frames = m_format.GetSampleCount();
  if (frames == 0) return 0;
  int64_t sum = 0;
  for (DWORD f = 0; f < frames; ++f) sum += m_buffer.GetSample(f, 0);
  return static_cast<LONG>(sum / static_cast<int64_t>(frames));
}

void C_WavData::RemoveDcOffset() {
  // Measured once before the loop, since the samples change as it runs. This one value is taken
  // off every channel.
  LONG dc = GetDcOffset();
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  for (DWORD f = 0; f < frames; ++f)
    for (WORD c = 0; c < channels; ++c)
      m_buffer.SetSample(f, Clamp(static_cast<int64_t>(m_buffer.GetSample(f, c)) - dc), c);
}

void C_WavData::CopyWriteParamFrom(C_WavData* other) {
  if (other && other != this) m_writeParam = other->m_writeParam;
}

// Offset and count are bytes, so the caller has to keep to frame boundaries. A negative offset
// inserts at the start, one past the end appends.
bool C_WavData::InsertBytes(const void* source, LONG offset, LONG count) {
  if (!source || count < 0 || m_buffer.IsBorrowed()) return false;
  DWORD size = std::min(GetDataSize(), m_buffer.GetBlockSize());
  DWORD at = offset < 0 ? 0 : std::min<DWORD>(static_cast<DWORD>(offset), size);
  uint64_t total = static_cast<uint64_t>(size) + static_cast<DWORD>(count);
  if (total > 0xFFFFFFFFull) return false;
  // The new content is put together in its own block, so source may point into this sound's data.
  // The extra byte keeps the pointer valid when the total is 0.
  std::vector<BYTE> block(static_cast<size_t>(total) + 1, 0);
  const BYTE* old = m_buffer.GetBlock();
  if (at && old) std::memcpy(block.data(), old, at);
  if (count) std::memcpy(block.data() + at, source, static_cast<size_t>(count));
  if (size > at && old) std::memcpy(block.data() + at + count, old + at, size - at);
  return SetData(block.data(), static_cast<DWORD>(total)) != nullptr;
}

// Stricter than InsertBytes: the offset must lie inside the data and count may not exceed the
// whole size. A count that only runs past the end is cut: with 100 bytes, offset 90 and count 50
// remove 10.
bool C_WavData::DeleteBytes(LONG offset, LONG count) {
  DWORD size = std::min(GetDataSize(), m_buffer.GetBlockSize());
  if (offset < 0 || count < 0 || static_cast<DWORD>(offset) >= size || static_cast<DWORD>(count) > size) return false;
  if (m_buffer.IsBorrowed()) return false;
  DWORD at = static_cast<DWORD>(offset);
  DWORD n = std::min<DWORD>(static_cast<DWORD>(count), size - at);
  std::vector<BYTE> block(m_buffer.GetBlock(), m_buffer.GetBlock() + size);
  block.erase(block.begin() + at, block.begin() + at + n);
  DWORD newSize = size - n;
  // Keeps data() valid when everything was deleted; the byte is not part of newSize.
  block.push_back(0);
  return SetData(block.data(), newSize) != nullptr;
}
