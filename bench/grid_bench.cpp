// The draw grid's painting after a scroll, beside drawing the same cells directly.
// - BM_GridScrollPaint: a 900 x 600 draw grid of 20 columns (64 pixels) and 10^3 .. 10^5 rows
//   (24 pixels) whose OnDrawCell writes each cell's coordinates; every iteration scrolls one
//   row down (wrapping) and repaints. The visible cells are the same for every row count, so
//   the time must not grow with the rows.
// - BM_DirectCells: the same visible cells (the fixed row and column included) drawn by one
//   loop of FillRect and TextOut on a bitmap of the grid's size, lines as 1-pixel FillRects.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"

namespace {

using namespace kyt;

constexpr Integer kWidth = 900, kHeight = 600, kCols = 20;

String CellText(Integer C, Integer R) {
  return IntToStr(C) + u":" + IntToStr(R);
}

void BM_GridScrollPaint(benchmark::State& state) {
  const Integer rows = static_cast<Integer>(state.range(0));
  TForm form;
  form.SetBounds(0, 0, kWidth + 20, kHeight + 20);
  auto* g = new TDrawGrid(&form);
  g->SetBounds(0, 0, kWidth, kHeight);
  g->SetColCount(kCols);
  g->SetRowCount(rows);
  g->SetParent(&form);
  g->OnDrawCell = [g](TObject*, Integer c, Integer r, const TRect& R, TGridDrawState) {
    g->Canvas().TextRect(R, R.Left + 2, R.Top + 2, CellText(c, r));
  };
  form.Show();
  Application().ProcessMessages();
  Integer top = 1;
  for (auto _ : state) {
    top = top + 1 < rows - 30 ? top + 1 : 1;
    g->SetTopRow(top);
    g->Update();
    HeadlessBackend().ClearPresentLog();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridScrollPaint)
    ->Name("Grid scroll and paint 900 x 600/ours")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

void BM_DirectCells(benchmark::State& state) {
  TBitmap b(kWidth - 4, kHeight - 4);
  TCanvas& c = b.Canvas();
  c.Font().SetName(u"Tahoma");
  Integer top = 1;
  const Integer rows = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    top = top + 1 < rows - 30 ? top + 1 : 1;
    c.Brush().SetColor(clWindow);
    c.FillRect({0, 0, b.Width(), b.Height()});
    for (Integer y = 0, r = 0; y < b.Height(); y += 25, r = r == 0 ? top : r + 1) {
      for (Integer x = 0, col = 0; x < b.Width() && col < kCols; x += 65, ++col) {
        const TRect cell{x, y, x + 64, y + 24};
        c.Brush().SetColor(r == 0 || col == 0 ? clBtnFace : clWindow);
        c.FillRect(cell);
        c.TextRect(cell, x + 2, y + 2, CellText(col, r));
        c.Brush().SetColor(clBtnShadow);
        c.FillRect({x + 64, y, x + 65, y + 25});
        c.FillRect({x, y + 24, x + 65, y + 25});
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectCells)
    ->Name("Grid scroll and paint 900 x 600/peer:FillRect and TextRect loop")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
