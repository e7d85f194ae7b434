// Speech fixtures through espeak-ng and sox, run with posix_spawn.
#include "tests/support/sound_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

// Makes sound data for tests in two ways: speech from espeak-ng converted by sox, and samples or
// WAVE bytes computed in memory. Speak is the step shared by Speech and WriteSpeechWave; its
// intermediate file lives in the caller's TempFolder, which must outlive the call. A missing
// program or a failed run ends as an empty vector or false.
extern char** environ;

namespace testsupport {

std::string FindProgram(const std::string& name) {
  const char* path = getenv("PATH");
  const std::string all = path ? path : "";
  // The <= gives the last entry its turn and also ends the loop: "/bin:/usr/bin" (13 characters)
  // is read from 0 and from 5, then start becomes 14. An unset PATH gives one empty entry, which
  // is skipped.
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string dir = all.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    start = end + 1;
  }
  return "";
}

namespace {

// Speaks the text into a WAVE file of espeak-ng's own rate, then has sox write `to` (a raw or WAVE
// file, by its name) as 16-bit mono at the wanted rate.
bool Speak(const std::string& text, const SpeechOptions& options, const TempFolder& folder, const std::string& to) {
  const std::string espeak = FindProgram("espeak-ng"), sox = FindProgram("sox");
  if (espeak.empty() || sox.empty() || folder.Path().empty()) return false;
  const std::string spoken = folder.Path("spoken.wav");
  std::vector<std::string> say{espeak};
  if (!options.voice.empty()) say.insert(say.end(), {"-v", options.voice});
  say.insert(say.end(), {"-w", spoken, text});
  std::string log;
  if (RunProgram(say, &log) != 0) return false;
  std::vector<std::string> convert{sox};
  if (!options.dither) convert.push_back("-D");
  // sox applies options to the file name that follows them, so these describe the output and must
  // stand after the input name.
  convert.insert(convert.end(),
                 {spoken, "-r", std::to_string(options.rate), "-c", "1", "-b", "16", "-e", "signed-integer"});
  if (to.size() > 4 && to.compare(to.size() - 4, 4, ".raw") == 0) convert.insert(convert.end(), {"-t", "raw"});
  convert.push_back(to);
  return RunProgram(convert, &log) == 0;
}

}  // namespace

std::vector<int16_t> Speech(const std::string& text, const SpeechOptions& options) {
  TempFolder folder("speech");
  const std::string raw = folder.Path("speech.raw");
  if (!Speak(text, options, folder, raw)) return {};
  const std::string bytes = ReadFile(raw);
  std::vector<int16_t> samples(bytes.size() / 2);
  // The samples are read low byte first: 0x34, 0x12 becomes 0x1234. Going through uint8_t stops a
  // low byte above 0x7F from sign-extending over the high one.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  return samples;
}

bool WriteSpeechWave(const std::string& path, const std::string& text, const SpeechOptions& options) {
  TempFolder folder("speech");
  return Speak(text, options, folder, path);
}

std::string PcmWave(int rate, const std::vector<int16_t>& samples, int channels) {
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
  std::string w = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so two samples give
  // 40.
  put(w, 36 + dataBytes, 4);
  w += "WAVEfmt ";
  put(w, 16, 4);
  put(w, 1, 2);  // PCM
  put(w, static_cast<uint32_t>(channels), 2);
  put(w, static_cast<uint32_t>(rate), 4);
  put(w, static_cast<uint32_t>(rate) * blockAlign, 4);
  put(w, blockAlign, 2);
  put(w, 16, 2);
  w += "data";
  put(w, dataBytes, 4);
  for (const int16_t v : samples) put(w, static_cast<uint16_t>(v), 2);
  return w;
}

std::vector<int16_t> Ramp(int count, int step) {
  std::vector<int16_t> out(static_cast<size_t>(count > 0 ? count : 0));
  // The mask wraps the saw before it turns negative: with step 20000, sample 3 is 60000 - 32768 =
  // 27232.
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = static_cast<int16_t>((i * step) & 0x7FFF);
  return out;
}

}  // namespace testsupport
