// The RIFF walker reads every chunk (and LIST children) of any byte string without reading past what is there.
#include "audio/riff_file.h"
#include "fuzz/fuzz_file.h"

namespace {

void LoadAll(C_RiffChunkList& chunks, int depth) {
  for (int i = 0; i < chunks.GetCount(); ++i) {
    C_RiffChunk* chunk = chunks.GetAt(i);
    if (!chunk) continue;
    chunk->Load();
    if (depth < 4) LoadAll(chunk->GetChildren(), depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  C_RiffFile riff;
  if (riff.Open(file.path(), FourCC('W', 'A', 'V', 'E'))) LoadAll(riff.GetChunks(), 0);
  return 0;
}
