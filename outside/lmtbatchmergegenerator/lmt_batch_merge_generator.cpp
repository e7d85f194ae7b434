// LMTBatchMergeGenerator stand-in: the wizard's run reads the list file named by $LMTBATCHMERGE_LIST
// (first line the output wave, then one sound file a line), mixes each sound to one 16-bit channel and
// writes them one after another into the output. Sounds of another rate than the first are refused.
// Every call is appended to $LMTBATCHMERGE_LOG.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/formats/wav_file_format.h"
#include "audio/wav_data.h"
#include "audio/wav_info.h"
#include "lumetra/model/batch_merge_wizard.h"
#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"

namespace {

void Log(const char* format, ...) {
  const char* path = std::getenv("LMTBATCHMERGE_LOG");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

bool Append(const std::string& path, DWORD& rate, std::vector<int16_t>& out) {
  C_WavFileFormat factory;
  I_WavFile* file = factory.Open(path.c_str(), 1, 1);
  if (!file) return false;
  bool ok = false;
  if (C_WavData* data = file->GetData()) {
    data->MixToMono();
    if (data->ConvertInPlace(16, 16, TRUE, nullptr) && data->GetWavInfo() && data->GetData()) {
      const DWORD r = data->GetWavInfo()->GetSampleRate();
      if (rate == 0) rate = r;
      if (r == rate) {
        const auto* s = reinterpret_cast<const int16_t*>(data->GetData());
        out.insert(out.end(), s, s + data->GetWavInfo()->GetSampleCount());
        ok = true;
      }
    }
  }
  file->Release();
  return ok;
}

template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The merged sound replaces the output whole (a temp file renamed over it), never half written.
bool WriteWave(const std::string& path, DWORD rate, const std::vector<int16_t>& samples) {
  if (samples.size() > 0x3FFFFFF0u) return false;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::string wave = "RIFF";
  Put<uint32_t>(wave, 36 + data);
  wave += "WAVEfmt ";
  Put<uint32_t>(wave, 16);
  Put<uint16_t>(wave, 1);
  Put<uint16_t>(wave, 1);
  Put<uint32_t>(wave, rate);
  Put<uint32_t>(wave, rate * 2);
  Put<uint16_t>(wave, 2);
  Put<uint16_t>(wave, 16);
  wave += "data";
  Put<uint32_t>(wave, data);
  wave.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  return pfs::WriteFileAtomic(path, wave);
}

class Wizard final : public I_LMTBatchMergeWizard {
 public:
  void Run() override {
    Log("Run");
    const char* list = std::getenv("LMTBATCHMERGE_LIST");
    if (!list || !*list) return;
    std::ifstream in(list);
    std::string output, line;
    if (!std::getline(in, output)) return;
    DWORD rate = 0;
    std::vector<int16_t> samples;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      const bool ok = Append(line, rate, samples);
      Log("%s %s", ok ? "merged" : "refused", line.c_str());
    }
    if (!output.empty() && output.back() == '\r') output.pop_back();
    if (rate && !samples.empty()) Log("%s %s", WriteWave(output, rate, samples) ? "wrote" : "failed", output.c_str());
  }
  ~Wizard() override = default;
};

Wizard g_wizard;

}  // namespace

TOOLSET_EXPORT int CreateLMTBatchMergeWizard(void** out) {
  Log("CreateLMTBatchMergeWizard");
  if (!out) return 0;
  *out = static_cast<I_LMTBatchMergeWizard*>(&g_wizard);
  return 1;
}
