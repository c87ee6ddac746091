// The cost of the control framework around input and drawing.
// - BM_InjectedMouseMoves: 10^6 pointer moves injected into a 1000 x 800 form holding 100
//   graphic controls (a 10 x 10 grid), each move landing on another control: queueing, hit
//   testing, leave and enter, and the mouse-move handler.
// - BM_RepaintForm: Repaint of that form, whose 100 controls fill their rectangles, beside
//   BM_FillPeer, a plain fill of the same pixels in a 32-bit buffer: the background (1000 x 800)
//   and then the 100 rectangles of 90 x 70, 1.43 million pixels. The ratio is what the
//   framework and the canvas add to writing the pixels.
// - BM_LargeControl: each control of the package and the framework's memo and list box,
//   200 x 100 on a shown 640 x 480 form, resized to 8000 x 8000 and repainted, then back to
//   200 x 100, beside a plain fill of the form's 640 x 480 pixels twice: a control larger than
//   its form should cost what its visible part costs (a window's surface holds its visible
//   part only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_Meter.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_RasterLab.h"
#include "controls/KYT_RotLab.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_gradfl.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "controls/KYT_repsbut.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/large_controls.h"

namespace {

using namespace kyt;

class TFilled : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  Integer Moves = 0;

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
  }
  void MouseMove(TShiftState, Integer, Integer) override { ++Moves; }
};

// A shown 1000 x 800 form with 100 controls of 90 x 70 on a grid of 100 x 80 cells.
struct GridForm {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>();
  std::vector<TFilled*> Cells;
  GridForm() {
    Form->SetBounds(0, 0, 1000, 800);
    for (Integer j = 0; j < 10; ++j) {
      for (Integer i = 0; i < 10; ++i) {
        auto* c = new TFilled(Form.get());
        c->SetBounds(100 * i + 5, 80 * j + 5, 90, 70);
        c->SetColor(RGB(20 * i, 20 * j, 128));
        c->SetParent(Form.get());
        Cells.push_back(c);
      }
    }
    Form->Show();
    Application().ProcessMessages();
  }
};

void BM_InjectedMouseMoves(benchmark::State& state) {
  GridForm g;
  THeadlessBackend& desk = HeadlessBackend();
  const Integer moves = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    for (Integer k = 0; k < moves; ++k) {
      // Cells in a scattered order (7 and 100 are coprime), a pixel further each round.
      const Integer cell = (k * 7) % 100, shift = (k / 100) % 50;
      desk.MouseMove(TPoint{100 * (cell % 10) + 10 + shift, 80 * (cell / 10) + 10 + shift % 40});
    }
  }
  Integer handled = 0;
  for (TFilled* c : g.Cells) handled += c->Moves;
  if (handled != moves * static_cast<Integer>(state.iterations()))
    state.SkipWithError("moves lost");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InjectedMouseMoves)
    ->Name("InjectedMouseMoves/form of 100 controls/ours")
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RepaintForm(benchmark::State& state) {
  GridForm g;
  for (auto _ : state) {
    g.Form->Repaint();
    HeadlessBackend().ClearPresentLog();
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_RepaintForm)
    ->Name("Repaint 1000 x 800/form with 100 graphic controls/ours")
    ->Unit(benchmark::kMicrosecond);

void BM_FillPeer(benchmark::State& state) {
  std::vector<std::uint32_t> px(1000 * 800);
  std::uint32_t k = 0;
  for (auto _ : state) {
    std::fill(px.begin(), px.end(), 0xF0F0F0 + (k & 1));
    for (Integer j = 0; j < 10; ++j)
      for (Integer i = 0; i < 10; ++i)
        for (Integer y = 80 * j + 5; y < 80 * j + 75; ++y)
          std::fill_n(px.begin() + y * 1000 + 100 * i + 5, 90, 0x800000 + 20 * j * 256 + 20 * i);
    ++k;
    benchmark::DoNotOptimize(px.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_FillPeer)
    ->Name("Repaint 1000 x 800/form with 100 graphic controls/peer:plain fill of the same pixels")
    ->Unit(benchmark::kMicrosecond);

using TMake = test::TMakeControl;

void BM_LargeControl(benchmark::State& state, const TMake& Make) {
  auto form = std::make_unique<TForm>();
  form->SetBounds(0, 0, 640, 480);
  TControl* c = Make(*form);
  c->SetParent(form.get());
  c->SetBounds(0, 0, 200, 100);
  form->Show();
  Application().ProcessMessages();
  for (auto _ : state) {
    c->SetBounds(0, 0, 8000, 8000);
    c->Invalidate();
    Application().ProcessMessages();
    c->SetBounds(0, 0, 200, 100);
    Application().ProcessMessages();
    HeadlessBackend().ClearPresentLog();
  }
}

void BM_LargeControlPeer(benchmark::State& state) {
  std::vector<std::uint32_t> px(640 * 480);
  std::uint32_t k = 0;
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) std::fill(px.begin(), px.end(), 0xF0F0F0 + (k++ & 1));
    benchmark::DoNotOptimize(px.data());
  }
}

const bool kLargeControls = [] {
  std::vector<std::pair<const char*, TMake>> cases = test::PackageLargeControls();
  cases.emplace_back("TListBox", test::MakeControlOf<TListBox>());
  cases.emplace_back("TMemo", test::MakeControlOf<TMemo>());
  std::sort(cases.begin(), cases.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
  for (const auto& [name, make] : cases) {
    const std::string op = std::string("Resize to 8000 x 8000 on 640 x 480 and back/") + name;
    benchmark::RegisterBenchmark((op + "/ours").c_str(), BM_LargeControl, make)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((op + "/peer:fill of the form twice").c_str(), BM_LargeControlPeer)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
