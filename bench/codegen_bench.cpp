// The script code generators at their limits: 255 states over 64 keys and triggers with combinations, the
// label update of a 50,000-line script, and the readers of the register map and the settings file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/register_map_file.h"
#include "wizard/model/user_settings.h"

// Each benchmark builds its large input before the timed loop, so that the loop measures little
// beyond the call under test. The first two work on text and objects in memory. The two readers
// instead write a temporary file whose entry count comes from the benchmark argument, read it
// again in every pass and delete it after the loop. Their two sizes are a factor of four apart,
// which shows how the time grows with the input.
static void BM_InputActions255States64Keys(benchmark::State& state) {
  C_AppWizard720 wizard(nullptr, nullptr);
  C_InputAction720& g = *wizard.GetInputAction();
  // The two counts add up to the 64 entries filled per state below.
  g.SetKeyCounts(48, 16);
  for (int s = 0; s < 255; ++s) {
    g.SetState(s, ("State" + std::to_string(s)).c_str(), true);
    for (int k = 0; k < 64; ++k) {
      // Entry 7 gets 3 << 6, bits 6 and 7; entry 8 gets bit 8 alone. The ull suffix is needed
      // because shifts go up to 62.
      const uint64_t mask = (k % 8 == 7) ? (3ull << (k - 1)) : (1ull << k);  // every eighth entry a combination
      // The 64-bit mask is passed as its low and high halves: entry 40 gives 0 and 256.
      g.SetKeyAction(s, k, static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32),
                     ("Down" + std::to_string(k)).c_str(), ("Up" + std::to_string(k)).c_str());
    }
  }
  std::string text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.CodeGenMain(text));
  }
  // Size of the text as the last pass left it, not a sum over the passes.
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_InputActions255States64Keys)->Unit(benchmark::kMillisecond);

static void BM_ScriptUpdate50kLines(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 50000; ++i) {
    // Remainders 3 and 4 both reach the default, so two lines in five are jumps.
    switch (i % 5) {
      case 0: script += "DEFINE Name" + std::to_string(i) + " KEY" + std::to_string(i % 48 + 1) + "R\n"; break;
      case 1: script += "KEY" + std::to_string(i % 48 + 1) + "F:\n"; break;
      case 2: script += "\tLD A, " + std::to_string(i) + " ; a comment: with a colon\n"; break;
      default: script += "\tJP Somewhere" + std::to_string(i) + "\n"; break;
    }
  }
  std::string out;
  for (auto _ : state) {
    // Made anew in each pass, so every pass starts from the same flags whatever the call does to
    // them; this small cost is timed too.
    std::vector<unsigned char> keys(48, 1), triggers(16, 0);
    bool rewrite = false;
    benchmark::DoNotOptimize(
        C_InputAction720::UpdateScriptText(script, out, rewrite, keys, triggers, 16, 48, true, true));
  }
}
BENCHMARK(BM_ScriptUpdate50kLines)->Unit(benchmark::kMillisecond);

// The register map of a chip with 5,000 and 20,000 ports: one pass over the port list.
static void BM_RegisterMapPorts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench_IOMap.ini";
  {
    // The inner scope frees the text before the timing starts.
    std::string text = "[Register Mapping]\nIOPort = ";
    for (int i = 0; i < count; ++i) text += (i ? ", BP" : "BP") + std::to_string(i);
    text += "\n";
    // Every port named in the list gets its own line, with values four apart: BP0 is 16, BP3 is
    // 28.
    for (int i = 0; i < count; ++i) text += "BP" + std::to_string(i) + " = " + std::to_string(16 + 4 * i) + "\n";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return state.SkipWithError("cannot write the register map");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  std::map<std::string, int> map;
  for (auto _ : state) {
    int first = 0;
    ReadRegisterMapFile(path.c_str(), map, first);
    benchmark::DoNotOptimize(map.size());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_RegisterMapPorts)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// "UserSettings.cfg" with 5,000 and 20,000 states: each state section read once, so four times the
// states take four times as long.
static void BM_UserSettingsStates(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench_UserSettings.cfg";
  {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "[InputAction_State_" + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\nIndex=" +
              std::to_string(i) + "\r\nEnabled=1\r\nName=State" + std::to_string(i) + "\r\n";
    // Binary mode writes the CR LF pairs exactly as built.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return state.SkipWithError("cannot write the settings");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  std::vector<StateInfo> states;
  for (auto _ : state) {
    benchmark::DoNotOptimize(user_settings::LoadStates(path, "InputAction", states));
  }
  state.counters["states"] = static_cast<double>(states.size());
  std::remove(path.c_str());
}
BENCHMARK(BM_UserSettingsStates)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
