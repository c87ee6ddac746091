// The memo given one line of n = 10^3, 10^4, 10^5 and 10^6 letters without a blank, word wrap on,
// in a shown memo 300 pixels wide (the line breaks into rows of the width, wherever it must):
// SetText lays the line out, puts the caret at its end in view and paints; then End, Home and a
// click in the middle of the text shown. Reported per character ("per_item", with the growth
// Google Benchmark fits over the sizes); the time per character must not grow with n (measuring
// the rest of the line again for every row took 100 s for 10^6 letters).
#include <benchmark/benchmark.h>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace {

using namespace kyt;

void BM_SetLongLine(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  String line(n, u'x');
  for (std::size_t i = 0; i < n; ++i) line[i] = static_cast<Char>(u'a' + i % 26);
  TForm form;
  form.SetBounds(0, 0, 340, 240);
  auto* memo = new TMemo(&form);
  memo->SetBounds(0, 0, 300, 200);
  memo->SetParent(&form);
  form.Show();
  memo->SetFocus();
  Application().ProcessMessages();
  for (auto _ : state) {
    state.PauseTiming();
    memo->Clear();
    Application().ProcessMessages();
    state.ResumeTiming();
    memo->SetText(line);
    Application().ProcessMessages();
    HeadlessBackend().PressKey(VK_END);
    HeadlessBackend().PressKey(VK_HOME);
    HeadlessBackend().Click(*memo, 150, 100);
    HeadlessBackend().AdvanceTime(1000);  // the next click is no double click
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(BM_SetLongLine)
    ->Name("Memo SetText of one long line, word wrap/ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
