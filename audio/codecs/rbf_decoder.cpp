// RBF files: choose the coding by magic, measure it for the format, decode it into the sound with its events.
#include "audio/codecs/rbf_decoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/byte_order.h"
#include "audio/codecs/apm_decoder.h"
#include "audio/codecs/e2a_decoder.h"
#include "audio/codecs/k720_mpm_decoder.h"
#include "audio/codecs/md4_decoder.h"
#include "audio/codecs/mdm_decoder.h"
#include "audio/wav_data.h"
#include "platform/fs/fs.h"

namespace {

// Reads the whole file, but only once its first four bytes carry a magic one of the decoders knows,
// so that probing a large file of another format costs a 4-byte read.
bool ReadKnownFile(LPCSTR path, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (!path) return false;
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return false;
  BYTE magic[4];
  bool ok = std::fread(magic, 1, 4, f) == 4 && C_RBFDecoder::CreateDecoderFor(magic) != nullptr;
  if (ok) {
    ok = std::fseek(f, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(f) : -1;
    ok = ok && length >= 4 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
      bytes.resize(static_cast<size_t>(length));
      ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
  }
  std::fclose(f);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace

std::unique_ptr<C_RBFDecoderBase> C_RBFDecoder::CreateDecoderFor(const BYTE magic[4]) {
  const DWORD m = LeReader::U32At(magic);
  std::unique_ptr<C_RBFDecoderBase> candidates[] = {
      std::make_unique<C_MDMDecoder>(),     std::make_unique<C_APMDecoder>(), std::make_unique<C_E2ADecoder>(),
      std::make_unique<C_K720MPMDecoder>(), std::make_unique<C_MD4Decoder>(), std::make_unique<C_MDRDecoder>()};
  for (auto& c : candidates)
    if (c->GetMagic() == m) return std::move(c);
  return nullptr;
}

bool C_RBFDecoder::OpenFile(LPCSTR path, bool load, C_WavData* data) {
  std::vector<BYTE> file;
  if (!ReadKnownFile(path, file)) return false;
  std::unique_ptr<C_RBFDecoderBase> decoder = CreateDecoderFor(file.data());
  if (!decoder) return false;
  if (!load) return true;
  if (file.size() < kRbfHeaderSize + 1 || !data) return false;
  const WORD rate = LeReader::U16At(file.data() + kRbfRateOffset);
  DWORD bytes = 0, flag = 0;
  WORD channels = 0, bits = 0, container = 0;
  // Data that does not measure (damaged or cut short) is refused here, so the factory moves on.
  if (!decoder->Measure(file.data() + kRbfHeaderSize, static_cast<DWORD>(file.size() - kRbfHeaderSize), &bytes,
                        &channels, &bits, &container, &flag))
    return false;
  data->SetFormat(rate, bytes, channels, bits, container, static_cast<BOOL>(flag));
  return true;
}

bool C_RBFDecoder::DecodeBytes(const std::vector<BYTE>& file, std::vector<BYTE>& samples,
                               std::vector<S_RbfEvent>& events, WORD& rate, WORD& bits, DWORD& formatFlag) {
  samples.clear();
  events.clear();
  if (file.size() < kRbfHeaderSize + 1) return false;
  std::unique_ptr<C_RBFDecoderBase> decoder = CreateDecoderFor(file.data());
  if (!decoder) return false;
  rate = LeReader::U16At(file.data() + kRbfRateOffset);
  decoder->SetSampleRate(rate);
  // The decoded words go to a memory stream: no temporary file is needed.
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  if (!out) return false;
  const bool ok = decoder->Decode(file.data() + kRbfHeaderSize, static_cast<DWORD>(file.size() - kRbfHeaderSize), out);
  const bool closed = std::fclose(out) == 0;
  if (ok && closed && size > 0) samples.assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok || !closed || samples.empty()) return false;
  events = decoder->GetEvents();
  bits = decoder->GetBits();
  formatFlag = decoder->GetFormatFlag();
  return true;
}

bool C_RBFDecoder::LoadFile(LPCSTR path, C_WavData* data) {
  if (!data) return false;
  std::vector<BYTE> file, samples;
  std::vector<S_RbfEvent> events;
  if (!ReadKnownFile(path, file)) return false;
  WORD rate = 0, bits = 0;
  DWORD flag = 0;
  if (!DecodeBytes(file, samples, events, rate, bits, flag)) return false;
  const DWORD size = static_cast<DWORD>(samples.size());
  data->SetFormat(rate, size, 1, bits, 16, static_cast<BOOL>(flag));
  if (!data->SetData(samples.data(), size)) return false;
  C_ActionEventMgr* mgr = data->GetEventMgr();
  if (mgr)
    for (const S_RbfEvent& e : events)
      mgr->AddEventAtSample(static_cast<int>(e.a), e.position, nullptr, static_cast<int>(e.b));
  return true;
}
