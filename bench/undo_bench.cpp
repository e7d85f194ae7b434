// Undo snapshot cost on a 10-minute document (8 kHz, curves on every pin): push latency, undo/redo
// restore (goal: under 50 ms a step once the pins are drawn), and the .wio save of the same document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/fs/fs.h"

namespace {

const uint32_t kRate = 8000;
const uint32_t kSamples = kRate * 600;

struct Document {
  std::string folder;
  std::unique_ptr<C_LMTContentMgr> mgr;

  Document() {
    pfs::MakePrivateTempFolder("undobench", folder);
    setenv("TOOLSET_CLIPBOARD_DIR", folder.c_str(), 1);
    const std::string wav = folder + "/ten_minutes.wav";
    std::vector<int16_t> x(kSamples);
    for (uint32_t i = 0; i < kSamples; ++i) x[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    C_WavData d;
    d.SetFormat(kRate, 0, 1, 16, 16, TRUE);
    d.SetData(x.data(), kSamples * 2);
    for (uint32_t p = 0; p < kSamples; p += kRate) d.GetEventMgr()->AddEventAtSample(1, p, nullptr, 1);
    d.ExportAs(WAV_TYPE_WAVE, wav.c_str());
    mgr = std::make_unique<C_LMTContentMgr>();
    mgr->Open(wav.c_str(), {}, nullptr);
    C_LMTCtrlCurveAgent* a = mgr->GetAgent();
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin)
      for (uint32_t s = 0; s + kRate < kSamples; s += 10 * kRate)
        a->AddLevelCurve(pin, s, s + kRate - 1, static_cast<uint8_t>(pin * 7), 0);
    mgr->ResetUndo();
  }
  ~Document() { pfs::RemoveTree(folder); }
};

Document& Doc() {
  static Document doc;
  return doc;
}

void BM_PushUndoSnapshot(benchmark::State& state) {
  C_LMTContentMgr* m = Doc().mgr.get();
  for (auto _ : state) benchmark::DoNotOptimize(m->PushUndoSnapshot());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSamples) * 2);
}
BENCHMARK(BM_PushUndoSnapshot)->Unit(benchmark::kMillisecond);

void BM_UndoRedo(benchmark::State& state) {
  C_LMTContentMgr* m = Doc().mgr.get();
  m->PushUndoSnapshot();
  m->PushUndoSnapshot();
  for (auto _ : state) {
    m->Undo();
    m->Redo();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

// The pins drawn as a window draws them, so that their values exist and a restore has to keep or redo them.
void Paint(C_LMTContentMgr* m) {
  m->SetViewWidth(1920);
  m->ZoomFull();
  m->GetPresentation()->GetVisibleColumns(0);
  for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) m->GetPinColumns(pin, 0);
}

// One curve added to one pin between the two snapshots: a step restores the other 31 pins untouched.
void BM_UndoRedoCurveEdit(benchmark::State& state) {
  C_LMTContentMgr* m = Doc().mgr.get();
  Paint(m);
  m->PushUndoSnapshot();
  C_LMTCtrlCurveAgent* a = m->GetAgent();
  a->RenderCurve(5, a->AddLevelCurve(5, 1000, kSamples - 1000, 200, 0));
  m->PushUndoSnapshot();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    m->Undo();
    Paint(m);
    m->Redo();
    Paint(m);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  // A step is the restore and the repaint that follows it.
  state.counters["ms_per_step"] = 1000.0 * seconds / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UndoRedoCurveEdit)->Unit(benchmark::kMillisecond);

// Silence inserted between the two snapshots: a step copies the sound back and renders every pin again.
void BM_UndoRedoSoundEdit(benchmark::State& state) {
  C_LMTContentMgr* m = Doc().mgr.get();
  Paint(m);
  m->PushUndoSnapshot();
  m->InsertOrDeleteWaveform(0, 0, kRate - 1);
  m->PushUndoSnapshot();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    m->Undo();
    Paint(m);
    m->Redo();
    Paint(m);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.SetItemsProcessed(state.iterations() * 2);
  // A step is the restore and the repaint that follows it.
  state.counters["ms_per_step"] = 1000.0 * seconds / (2.0 * static_cast<double>(state.iterations()));
  m->Undo();
}
BENCHMARK(BM_UndoRedoSoundEdit)->Unit(benchmark::kMillisecond);

void BM_SaveWio(benchmark::State& state) {
  Document& d = Doc();
  const std::string path = d.folder + "/saved.wio";
  for (auto _ : state) benchmark::DoNotOptimize(d.mgr->SaveWio(path.c_str(), nullptr, {}));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSamples) * 2);
}
BENCHMARK(BM_SaveWio)->Unit(benchmark::kMillisecond);

}  // namespace
