// The script code generators at their limits: 255 states over 64 keys and triggers with combinations, and the
// label update of a 50,000-line script.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"

static void BM_InputActions255States64Keys(benchmark::State& state) {
  C_AppWizard720 wizard(nullptr, nullptr);
  C_InputAction720& g = *wizard.GetInputAction();
  g.SetKeyCounts(48, 16);
  for (int s = 0; s < 255; ++s) {
    g.SetState(s, ("State" + std::to_string(s)).c_str(), true);
    for (int k = 0; k < 64; ++k) {
      const uint64_t mask = (k % 8 == 7) ? (3ull << (k - 1)) : (1ull << k);  // every eighth entry a combination
      g.SetKeyAction(s, k, static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32),
                     ("Down" + std::to_string(k)).c_str(), ("Up" + std::to_string(k)).c_str());
    }
  }
  std::string text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.CodeGenMain(text));
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_InputActions255States64Keys)->Unit(benchmark::kMillisecond);

static void BM_ScriptUpdate50kLines(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < 50000; ++i) {
    switch (i % 5) {
      case 0: script += "DEFINE Name" + std::to_string(i) + " KEY" + std::to_string(i % 48 + 1) + "R\n"; break;
      case 1: script += "KEY" + std::to_string(i % 48 + 1) + "F:\n"; break;
      case 2: script += "\tLD A, " + std::to_string(i) + " ; a comment: with a colon\n"; break;
      default: script += "\tJP Somewhere" + std::to_string(i) + "\n"; break;
    }
  }
  std::string out;
  for (auto _ : state) {
    std::vector<unsigned char> keys(48, 1), triggers(16, 0);
    bool rewrite = false;
    benchmark::DoNotOptimize(
        C_InputAction720::UpdateScriptText(script, out, rewrite, keys, triggers, 16, 48, true, true));
  }
}
BENCHMARK(BM_ScriptUpdate50kLines)->Unit(benchmark::kMillisecond);
