// Repaint cost of the editor's time-line windows (wave, curve edit with a highlighted curve, curve
// view, user events and the three rulers) in a view 1,920 columns wide over a 10-minute sound
// (goal: under 16 ms for all of them), with the whole sound in view and zoomed in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lumetra/app/lmt_samples.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/curve_points_file.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/tests/view_inside.h"
#include "platform/fs/fs.h"
#include "platform/gdi/system_tables.h"
#include "platform/msg/uihost.h"

namespace {

constexpr int kRate = 8000;
constexpr int kSamples = 10 * 60 * kRate;
constexpr int kWaveWidth = 1920;

struct Editor {
  std::string dir;
  std::unique_ptr<CLumetraApp> app;
  CLumetraView* view = nullptr;
};

Editor& TheEditor() {
  static Editor* editor = [] {
    auto* e = new Editor;
    uihost::install();
    gdi::SetScreenSize(2560, 1600);  // the back buffers hold the wide windows
    pfs::MakePrivateTempFolder("lmtbench", e->dir);
    const std::string wav = e->dir + "/long.wav";
    LMTMakeToneWave(wav, kSamples, kRate, 440.0);
    LMTViewClass() = S_LMTViewClass{LMTFormViewClass(), 9};
    std::vector<std::string> args{"Lumetra", wav};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    e->app = std::make_unique<CLumetraApp>();
    e->app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
    e->app->InitInstance();
    auto* frame = dynamic_cast<CMainFrame*>(e->app->m_pMainWnd);
    e->view = frame ? dynamic_cast<CLumetraView*>(frame->GetActiveView()) : nullptr;
    if (!e->view) return e;
    CLumetraView* v = e->view;
    // Wide enough for 1,920 wave columns: the view grows by what its wave area lacks, so whatever the
    // rulers, letter images and borders beside it take stays the layout's own.
    RECT viewRect;
    v->GetWindowRect(&viewRect);
    const int margin = (viewRect.right - viewRect.left) - v->GetWaveWidth();
    v->MoveWindow(0, 0, kWaveWidth + margin, 700, FALSE);
    v->ArrangeControls();
    C_LMTCtrlCurveAgent* agent = lmtui::Inside(v).m_pCurveAgent;
    for (int pin = 0; pin < 8; ++pin) {
      agent->SetPinEnabled(pin, 1);
      C_LMTUnitCtrlCurve* c = agent->AddRampCurve(pin, kSamples / 10 * pin, kSamples / 10 * pin + kSamples / 4, 1, 0, 255, 0);
      if (c) agent->RenderCurve(pin, c);
    }
    v->EnableOptionalPins(0xFF);
    lmtui::Inside(v).m_nEditPins = 0x0F;
    lmtui::Inside(v).m_nViewPins = 0xF0;
    v->ApplyPinSelection();
    agent->GetPinCurve(1)->GetAt(1)->SetSelected(1);
    v->ApplySampleEdits(kSamples / 3, kSamples / 2);
    return e;
  }();
  return *editor;
}

void PaintAll(CLumetraView* v) {
  CWnd* windows[] = {&lmtui::Inside(v).m_wndWaveForm,  &lmtui::Inside(v).m_wndCurveEdit,
                     &lmtui::Inside(v).m_wndCurveView, &lmtui::Inside(v).m_wndUserEvent,
                     &lmtui::Inside(v).m_wndRuler[0],  &lmtui::Inside(v).m_wndRuler[1],
                     &lmtui::Inside(v).m_wndRuler[2]};
  for (CWnd* w : windows) w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void Run(benchmark::State& state, int zoomSteps) {
  CLumetraView* v = TheEditor().view;
  if (!v || v->GetWaveWidth() != kWaveWidth) {
    state.SkipWithError("the editor's view did not open at the wanted width");
    return;
  }
  v->OnZoomFull();
  for (int i = 0; i < zoomSteps; ++i) v->OnZoomIn();
  PaintAll(v);
  for (auto _ : state) PaintAll(v);
  state.counters["columns"] = lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount();
}

void BM_PaintTimeLineWholeSound(benchmark::State& state) { Run(state, 0); }
void BM_PaintTimeLineZoomedIn(benchmark::State& state) { Run(state, 8); }
BENCHMARK(BM_PaintTimeLineWholeSound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTimeLineZoomedIn)->Unit(benchmark::kMillisecond);

// One window at a time (0 wave, 1 curve edit, 2 curve view, 3 user events, 4 a ruler), whole sound.
void BM_PaintOneWindow(benchmark::State& state) {
  CLumetraView* v = TheEditor().view;
  if (!v) return;
  v->OnZoomFull();
  CWnd* windows[] = {&lmtui::Inside(v).m_wndWaveForm, &lmtui::Inside(v).m_wndCurveEdit,
                     &lmtui::Inside(v).m_wndCurveView, &lmtui::Inside(v).m_wndUserEvent,
                     &lmtui::Inside(v).m_wndRuler[0]};
  CWnd* w = windows[state.range(0)];
  for (auto _ : state) w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}
BENCHMARK(BM_PaintOneWindow)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One zoom step at a depth (zoomed in d times from the whole sound), the step alone and with the
// repaint of every time-line window that follows it: in, then out again, timed as one step each.
void ZoomSteps(benchmark::State& state, bool paint) {
  CLumetraView* v = TheEditor().view;
  if (!v || v->GetWaveWidth() != kWaveWidth) {
    state.SkipWithError("the editor's view did not open at the wanted width");
    return;
  }
  v->OnZoomFull();
  for (int i = 0; i < state.range(0); ++i) v->OnZoomIn();
  if (paint) PaintAll(v);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    v->OnZoomIn();
    if (paint) PaintAll(v);
    v->OnZoomOut();
    if (paint) PaintAll(v);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_step"] =
      state.iterations() ? seconds * 1000.0 / (2.0 * static_cast<double>(state.iterations())) : 0;
  state.counters["columns"] = lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount();
}
void BM_ZoomStep(benchmark::State& state) { ZoomSteps(state, false); }
void BM_ZoomStepAndPaint(benchmark::State& state) { ZoomSteps(state, true); }
BENCHMARK(BM_ZoomStep)->DenseRange(0, 12, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomStepAndPaint)->DenseRange(0, 12, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The curve-points reader on 300,000 rows whose times come unsorted and each twice (goal: linear
// in the rows, well under a second).
void BM_ReadCurvePointsUnsorted(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::string text = "UNIT,Sample,Sample\nMODE,POLYLINE,LEVEL\n";
  uint32_t x = 12345;
  for (int i = 0; i < rows; ++i) {
    x = x * 1103515245u + 12345u;
    const int at = static_cast<int>((x >> 8) % static_cast<uint32_t>(kSamples / 2)) * 2;
    text += std::to_string(at) + "," + std::to_string(i % 256) + "," + std::to_string((i * 7) % 256) + "\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(LMTParseCurvePoints(text, kRate, kSamples));
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ReadCurvePointsUnsorted)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
