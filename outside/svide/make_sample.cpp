// Writes the bundled sample project of the shell's main job into a folder: a K720A050 script
// project ("Sample.sprj") with its main script, an assembly file and the include both read, and a
// resource file with two WAVE sounds, a MIDI melody, a silence, an effect file (.wio) of the effect
// editor and three play equations of them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "lumetra/app/lmt_samples.h"
#include "outside/svresmgr/res_model.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kRate = 8000;
// The K720 speech coding the converter writes a WAVE sound in.
constexpr int kChipSpeechFormat = 44;

void Put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put32Big(std::string& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
}

// 16-bit mono PCM: a tone with a short fade at both ends, so the sound starts and ends at rest.
std::string ToneWave(int samples, double hz) {
  std::string data;
  for (int i = 0; i < samples; ++i) {
    double fade = std::fmin(1.0, std::fmin(i, samples - 1 - i) / 200.0);
    double v = 12000.0 * fade * std::sin(2.0 * M_PI * hz * i / kRate);
    Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
  }
  std::string w = "RIFF";
  Put32(w, static_cast<uint32_t>(36 + data.size()));
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);
  Put16(w, 1);
  Put32(w, kRate);
  Put32(w, kRate * 2);
  Put16(w, 2);
  Put16(w, 16);
  w += "data";
  Put32(w, static_cast<uint32_t>(data.size()));
  return w + data;
}

// A format-0 MIDI file: one track, 120 beats a minute, four quarter notes on channel 1.
std::string Melody() {
  std::string track;
  track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);  // tempo 500000 us a beat
  track += std::string("\x00\xC0\x00", 3);                  // piano
  const unsigned char notes[] = {60, 64, 67, 72};
  for (unsigned char n : notes) {
    track += std::string("\x00\x90", 2) + static_cast<char>(n) + '\x64';
    track += std::string("\x83\x60\x80", 3) + static_cast<char>(n) + '\x40';  // 480 ticks later
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  std::string m = "MThd";
  Put32Big(m, 6);
  m += std::string("\x00\x00\x00\x01\x01\xE0", 6);  // format 0, one track, 480 ticks a beat
  m += "MTrk";
  Put32Big(m, static_cast<uint32_t>(track.size()));
  return m + track;
}

svresmgr::ResourceData Sound(int id, int kind, const char* file, int format, int rate, float seconds) {
  svresmgr::ResourceData r;
  r.id = id;
  r.kind = kind;
  r.format = format;
  r.sampleRate = rate;
  r.fileRate = rate;
  r.playLength = seconds;
  r.path = file;
  return r;
}

std::string Resources() {
  svresmgr::ModelData d;
  d.chip = "K720A050";
  // The speech sounds are coded in the chip's speech format on conversion.
  d.resources.push_back(Sound(1, kResSpeech, "hello.wav", kChipSpeechFormat, kRate, 0.25f));
  d.resources.push_back(Sound(2, kResSpeech, "world.wav", kChipSpeechFormat, kRate, 0.375f));
  d.resources.push_back(Sound(3, kResMelody, "tune.mid", svresmgr::FormatOfExtension(".mid"), 0, 2.0f));
  svresmgr::ResourceData pause;
  pause.id = 4;
  pause.kind = kResSilence;
  pause.silenceMs = 200;
  d.resources.push_back(pause);
  svresmgr::EquationData greeting;
  greeting.id = 1;
  greeting.name = "Greeting";
  // Volumes within the chip's range (0 to 15).
  greeting.entries = {{1, 1, 15, 0, 0}, {4, 1, 15, 0, 0}, {2, 1, 15, 0, 0}};
  svresmgr::EquationData twice;
  twice.id = 2;
  twice.name = "HelloTwice";
  twice.entries = {{1, 2, 12, 0, 0}};
  // The effect editor's file: the voice with light curves on three pins and user events.
  d.resources.push_back(Sound(5, kResSpeech, "voice.wio", kChipSpeechFormat, kRate, 0.5f));
  svresmgr::EquationData effect;
  effect.id = 3;
  effect.name = "Effect";
  effect.entries = {{5, 1, 15, 0, 0}};
  // The speech chip has no MIDI channel for an equation: the script plays the melody by its label.
  d.equations = {greeting, twice, effect};
  return svresmgr::WriteQres(d);
}

// The output folder is the build's configuration folder, relative to the project's folder (the
// shell's current folder while a project is open); the option dialog's OK needs one it can make.
constexpr const char kProject[] =
    "; The shell's sample project: a K720A050 script project.\n"
    "[Settings]\n"
    "OutputName = Sample\n"
    "OutputFolder = Code_Release\\\n"
    "BodyName = K720A050\n"
    "ProjectType = 2\n"
    "MaxErrors = 100\n"
    "MaxWarnings = 100\n"
    "MaskOptionSet = 1\n"
    "\n"
    "[Folder1]\n"
    "Name = Source Files\n"
    "Kind = 1\n"
    "Compile = 1\n"
    "Files = main.ksf,sound.asm\n"
    "Extensions = .ksf,.asm\n"
    "\n"
    "[Folder2]\n"
    "Name = Include Files\n"
    "Kind = 2\n"
    "Files = sample.inc\n"
    "Extensions = .inc\n"
    "\n"
    "[Folder3]\n"
    "Name = Resource Files\n"
    "Kind = 3\n"
    "Resource = 1\n"
    "Files = Sample.qres\n"
    "Extensions = .qres\n"
    "\n"
    "; The system clock the chip is fixed to (a new project gets it from its defaults); without it every\n"
    "; build resets the clock and warns.\n"
    "[BuildOption]\n"
    "SysClockFreq = 4096000\n"
    "\n"
    "[KestrulInfo]\n"
    "SystemClockFrequency = 4096000\n"
    "DirectTriggerNum = 1\n";

// The wizard's input actions: one state in which the direct trigger's falling edge starts the
// greeting again; a build applies them, so the wizard's generated files have content.
constexpr const char kUserSettings[] =
    "[InputAction_General]\n"
    "Flags=1\n"
    "[InputAction_State_0]\n"
    "Name=Waiting\n"
    "Key=1000\n"
    "Enabled=1\n"
    "Index=0\n"
    "[InputAction_0]\n"
    "StateIndex=0\n"
    "ItemIndex=0\n"
    "KeySet1LO=0\n"
    "KeySet1HI=0\n"
    "KeySet2LO=1\n"
    "KeySet2HI=0\n"
    "Falling=Main\n";

// The wizard's input-action include comes first and its label stubs last, as the wizard's label
// update leaves a script, so a build leaves the script as it is.
constexpr const char kMainScript[] =
    "#include \"InputActionDefine.inc\"\n"
    "; Main script: plays the greeting (hello, a pause, world), hello twice, then the tune, and waits.\n"
    "INCLUDE \"sample.inc\"\n"
    "\n"
    "Main:\n"
    "    PLAY Greeting       ; the play equations of the resource file\n"
    "    PLAY HelloTwice\n"
    "    PLAY Effect         ; the voice with its light effect\n"
    "    PLAY _TUNE.MID      ; the melody by its resource label\n"
    "    DW   LOOP_COUNT, .HIGH.Main, .LOW.Main   ; code lies above word 0x800: addresses take two words\n"
    "Idle: NOP\n"
    "    DW   .HIGH.Idle, .LOW.Idle\n"
    "\n"
    "; The wizard's stub for the trigger's rising edge, which no state uses.\n"
    "[Program]\n"
    "TG1R:\n"
    "\tEND\n";

constexpr const char kAssembly[] =
    "; Sound settings the script's player reads: volume, rate divider and the table's end.\n"
    "INCLUDE \"sample.inc\"\n"
    "\n"
    "SoundTable:\n"
    "    DW VOLUME, RATE_DIV\n"
    "    DW .HIGH.SoundTable, .LOW.SoundTable\n"
    "    DW .HIGH.TableEnd, .LOW.TableEnd\n"
    "TableEnd: NOP\n";

constexpr const char kInclude[] =
    "; Constants shared by the script and the assembly file.\n"
    "LOOP_COUNT EQU 3\n"
    "VOLUME     EQU 0x200\n"
    "RATE_DIV   EQU 12\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: svide_make_sample <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!pfs::CreateFolderTree(folder)) {
    std::fprintf(stderr, "svide_make_sample: cannot create %s\n", folder.c_str());
    return 1;
  }
  const std::pair<const char*, std::string> files[] = {
      {"Sample.sprj", kProject},
      {"main.ksf", kMainScript},
      {"sound.asm", kAssembly},
      {"sample.inc", kInclude},
      {"UserSettings.cfg", kUserSettings},
      {"Sample.qres", Resources()},
      {"hello.wav", ToneWave(kRate / 4, 440.0)},
      {"world.wav", ToneWave(kRate * 3 / 8, 660.0)},
      {"tune.mid", Melody()},
  };
  // The effect resource is the effect editor's batch import of the voice into its sample effect.
  const std::string effect = pfs::JoinPath(folder, "voice.wio");
  if (!LMTMakeSampleVoiceWio(effect)) {
    std::fprintf(stderr, "svide_make_sample: cannot write %s\n", effect.c_str());
    return 1;
  }
  for (const auto& f : files) {
    std::string path = pfs::JoinPath(folder, f.first);
    if (!pfs::WriteFileAtomic(path, f.second)) {
      std::fprintf(stderr, "svide_make_sample: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
