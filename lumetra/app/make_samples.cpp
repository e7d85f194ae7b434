// Writes the bundled sample data into a folder: "effect.wio" (curves, events and a silence region over
// 0.25 s of tone) and "voice.wav" (0.5 s of another tone, twice as long).
#include <cstdio>
#include <string>

#include "lumetra/app/lmt_samples.h"
#include "platform/fs/fs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lmt_make_samples <folder>\n");
    return 1;
  }
  const std::string folder = argv[1];
  if (!pfs::CreateFolderTree(folder)) return 2;
  const std::string wio = pfs::JoinPath(folder, "effect.wio"), wav = pfs::JoinPath(folder, "voice.wav");
  if (!LMTMakeSampleWio(wio) ||
      !LMTMakeToneWave(wav, S_LMTSampleLayout::kVoiceSamples, S_LMTSampleLayout::kRate, S_LMTSampleLayout::kVoiceHz)) {
    std::fprintf(stderr, "lmt_make_samples: cannot write the samples into %s\n", folder.c_str());
    return 3;
  }
  std::printf("%s\n%s\n", wio.c_str(), wav.c_str());
  return 0;
}
