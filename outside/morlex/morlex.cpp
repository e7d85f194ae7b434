// Stand-in of the MIDI synthesis program Morlex: "--m=<mid> --i=<idt> --o=<wio>" renders the notes of a MIDI
// file with the instrument of an IDT file into a 16-bit mono RIFF WAVE file (the sound of a .wio file).
// Every run is appended to the file named by $MORLEX_LOG. "--version" prints the version. Exit codes: 0 done, 1 bad
// command line, 2 unreadable MIDI file, 3 unreadable IDT file, 4 the output could not be written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "outside/bravik/smf_file.h"

namespace {

// Turns a MIDI file into sound in one pass: main parses the arguments, loads the MIDI file and the
// instrument, gathers the notes, adds them into one buffer and writes it out. CollectNotes pairs
// note starts and ends into Note records timed in milliseconds, which main converts to sample
// positions at the instrument's rate. Wave supplies the tone for each sample, and WriteWave stores
// the finished 16-bit samples. LoadInstrument must succeed first, because the mixing relies on the
// ranges it enforces.
struct Instrument {
  std::string name = "default";
  int sampleRate = 8000;
  std::string waveform = "square";
  int volume = 60;  // percent of full scale for a note at full velocity
};

// "key = value" lines; sections and ";" remarks are skipped.
bool LoadInstrument(const std::string& path, Instrument& out, std::string& error) {
  // Sections are ignored, so a key counts wherever it stands and the last duplicate wins. On
  // failure, out may already hold some of the values read.
  std::ifstream in(path);
  if (!in) return error = "cannot open " + path, false;
  std::string line;
  while (std::getline(in, line)) {
    line = cu_text::Trimmed(line.substr(0, line.find(';')));
    if (line.empty() || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = cu_text::Trimmed(line.substr(0, eq)), value = cu_text::Trimmed(line.substr(eq + 1));
    if (key == "Name") out.name = value;
    // Text that is not a number becomes 0, which the range check below rejects.
    if (key == "SampleRate") out.sampleRate = std::atoi(value.c_str());
    if (key == "Waveform") out.waveform = value;
    if (key == "Volume") out.volume = std::atoi(value.c_str());
  }
  if (out.sampleRate < 4000 || out.sampleRate > 48000) return error = "sample rate out of range", false;
  if (out.waveform != "sine" && out.waveform != "square" && out.waveform != "triangle")
    return error = "unknown waveform " + out.waveform, false;
  // Volume is clamped, not rejected: 150 becomes 100 and -5 becomes 0.
  out.volume = std::clamp(out.volume, 0, 100);
  return true;
}

struct Note {
  double startMs, endMs;
  int key, velocity;
};

std::vector<Note> CollectNotes(const smf::File& file) {
  std::vector<Note> notes;
  for (const auto& t : file.tracks) {
    // The map is made anew for each track, so a note can only be ended by an event of its own
    // track.
    std::map<int, std::pair<uint32_t, int>> open;  // channel*128+key -> start tick, velocity
    for (const auto& e : t.events) {
      if (e.bytes.size() != 3 || (e.bytes[0] & 0xF0) < 0x80 || (e.bytes[0] & 0xF0) > 0x90) continue;
      // Channels count from 1, so key 60 gives 60 on channel 1 and 188 on channel 2; id % 128 gets
      // the key back.
      const int id = (e.Channel() - 1) * 128 + e.bytes[1];
      auto it = open.find(id);
      // A second start of a key that is still sounding ends the first note at that tick, then
      // opens a new one below.
      if (it != open.end() && (e.IsNoteOff() || e.IsNoteOn())) {
        notes.push_back({smf::TickToMs(file, it->second.first), smf::TickToMs(file, e.tick), e.bytes[1] & 0x7F,
                         it->second.second});
        open.erase(it);
      }
      if (e.IsNoteOn()) open[id] = {e.tick, e.bytes[2]};
    }
    for (const auto& [id, start] : open)  // notes still sounding end with the track
      notes.push_back({smf::TickToMs(file, start.first), smf::TickToMs(file, t.endTick), id % 128, start.second});
  }
  return notes;
}

// Only the fraction of the phase counts. The triangle climbs from -1 at 0 to 1 at 0.5 and falls
// back, passing 0 at 0.25 and 0.75.
double Wave(const std::string& kind, double phase) {
  const double f = phase - std::floor(phase);
  if (kind == "sine") return std::sin(2 * M_PI * f);
  if (kind == "triangle") return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
  return f < 0.5 ? 1.0 : -1.0;
}

// Lowest byte first: 0x1234 in two bytes is written as 34 12.
void PutLe(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples, int rate) {
  std::string out = "RIFF";
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // header, then the samples. Two samples give 40.
  PutLe(out, 4 + 24 + 8 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, uint32_t(rate), 4);
  PutLe(out, uint32_t(rate) * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, dataBytes, 4);
  for (int16_t s : samples) PutLe(out, uint16_t(s), 2);
  // Writing beside the target and renaming at the end keeps a half-written file from appearing
  // under the final name.
  const std::string temp = path + ".part";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    o.write(out.data(), std::streamsize(out.size()));
    o.flush();
    if (!o) {
      o.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("Morlex 1.0 (MIDI synthesis stand-in of the Sarvek tool set)\n");
    return 0;
  }
  std::string midiPath, idtPath, outPath;
  // Unknown arguments are ignored, and a repeated option takes its last value.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--m=", 0) == 0)
      midiPath = a.substr(4);
    else if (a.rfind("--i=", 0) == 0)
      idtPath = a.substr(4);
    else if (a.rfind("--o=", 0) == 0)
      outPath = a.substr(4);
  }
  if (midiPath.empty() || idtPath.empty() || outPath.empty()) {
    std::fprintf(stderr, "usage: Morlex --m=<midi file> --i=<idt file> --o=<wio file>\n");
    return 1;
  }
  smf::File file;
  std::string error;
  if (!smf::Load(midiPath, file, error)) {
    std::fprintf(stderr, "Morlex: %s\n", error.c_str());
    smf::AppendLog("MORLEX_LOG", "render " + midiPath + " failed: " + error);
    return 2;
  }
  Instrument instrument;
  if (!LoadInstrument(idtPath, instrument, error)) {
    std::fprintf(stderr, "Morlex: %s: %s\n", idtPath.c_str(), error.c_str());
    smf::AppendLog("MORLEX_LOG", "render " + midiPath + " idt " + idtPath + " failed: " + error);
    return 3;
  }

  const auto notes = CollectNotes(file);
  const int rate = instrument.sampleRate;
  // The sound lasts to the end of the last track, plus a short tail.
  const double totalMs = smf::TickToMs(file, smf::LastTick(file)) + 50.0;
  const size_t count = std::max<size_t>(1, size_t(totalMs * rate / 1000.0));
  std::vector<double> mix(count, 0.0);
  // At 8000 samples per second this is 40 samples; a note shorter than twice that never reaches
  // full level.
  const double fade = 0.005 * rate;  // 5 ms attack and release against clicks
  for (const auto& n : notes) {
    // The end is cut to the buffer, and a note whose start is not below its end adds nothing.
    const size_t a = size_t(n.startMs * rate / 1000.0), b = std::min(count, size_t(n.endMs * rate / 1000.0));
    // Key 69 is 440 Hz and every 12 keys double it, so key 81 is 880 Hz.
    const double freq = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
    // Volume 60 at velocity 127 peaks at about 19660.
    const double amp = 32767.0 * instrument.volume / 100.0 * n.velocity / 127.0;
    for (size_t i = a; i < b; ++i) {
      const double env = std::min({1.0, (i - a) / fade, (b - i) / fade});
      mix[i] += amp * env * Wave(instrument.waveform, freq * double(i - a) / rate);
    }
  }
  std::vector<int16_t> samples(count);
  // Notes are summed as doubles, so overlapping ones may pass the 16-bit range and are limited
  // only here.
  for (size_t i = 0; i < count; ++i) samples[i] = int16_t(std::clamp(std::lround(mix[i]), -32768L, 32767L));

  if (!WriteWave(outPath, samples, rate)) {
    smf::AppendLog("MORLEX_LOG", "render " + midiPath + " cannot write " + outPath);
    return 4;
  }
  smf::AppendLog("MORLEX_LOG", "render " + midiPath + " idt=" + idtPath + " -> " + outPath +
                                   " notes=" + std::to_string(notes.size()) + " samples=" + std::to_string(count) +
                                   " rate=" + std::to_string(rate));
  return 0;
}
