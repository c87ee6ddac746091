// The cost of the control framework around input and drawing.
// - BM_InjectedMouseMoves: 10^6 pointer moves injected into a 1000 x 800 form holding 100
//   graphic controls (a 10 x 10 grid), each move landing on another control: queueing, hit
//   testing, leave and enter, and the mouse-move handler.
// - BM_RepaintForm: Repaint of that form, whose 100 controls fill their rectangles, beside
//   BM_FillRectPeer, one FillRect of the same 1000 x 800 area on one bitmap. The repaint fills
//   the background and then the controls (1.43 million pixels against the peer's 0.8 million),
//   so a ratio near 1.8 means the framework around the drawing costs next to nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"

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

void BM_FillRectPeer(benchmark::State& state) {
  TBitmap b(1000, 800);
  TCanvas& c = b.Canvas();
  Integer k = 0;
  for (auto _ : state) {
    c.Brush().SetColor(RGB(k & 0xFF, 0, 0));
    c.FillRect({0, 0, 1000, 800});
    ++k;
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_FillRectPeer)
    ->Name("Repaint 1000 x 800/form with 100 graphic controls/peer:FillRect on one bitmap")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
