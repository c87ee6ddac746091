// A shown memo (300 x 200 pixels) edited a line or a key at a time, each change handled as a
// program or a person makes it (messages processed after each), reported per line or per key
// ("per_item", with the growth Google Benchmark fits over the sizes). The time per item must
// not grow with the number of lines or the length of the line:
// - Lines().Add: n lines added one by one to an empty memo.
// - Lines().Delete(0): the n lines deleted from the top, one by one.
// - Typing: 100 keys typed in the middle of one line of n letters and blanks.
// - Lines().SetStrings: each of the n lines replaced one by one (from the first to the last).
// - Lines().Insert in the middle: n lines inserted one by one, each in the middle of those
//   there.
#include <benchmark/benchmark.h>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace {

using namespace kyt;

struct TShownMemo {
  TForm Form;
  TMemo* Memo;
  TShownMemo() {
    Form.SetBounds(0, 0, 340, 240);
    Memo = new TMemo(&Form);
    Memo->SetBounds(0, 0, 300, 200);
    Memo->SetParent(&Form);
    Form.Show();
    Memo->SetFocus();
    Application().ProcessMessages();
  }
};

// A line of the same length at every size.
String LineText(Integer I) {
  String digits = IntToStr(I);
  return u"line " + String(7 - digits.size(), u'0') + digits;
}

void PerItem(benchmark::State& state, std::int64_t Items) {
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * Items);
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(Items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_AddLines(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->Clear();
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) {
      m.Memo->Lines().Add(LineText(i));
      Application().ProcessMessages();
    }
  }
  PerItem(state, state.range(0));
}

// The memo filled with n lines (untimed), then Change(memo, i) for i < n, each handled.
template <class C>
void ChangeEachLine(benchmark::State& state, C Change) {
  const auto n = static_cast<Integer>(state.range(0));
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->Lines().BeginUpdate();
    m.Memo->Lines().Clear();
    for (Integer i = 0; i < n; ++i) m.Memo->Lines().Add(LineText(i));
    m.Memo->Lines().EndUpdate();
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) {
      Change(*m.Memo, i);
      Application().ProcessMessages();
    }
  }
  PerItem(state, state.range(0));
}

void BM_DeleteFirstLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer) { Memo.Lines().Delete(0); });
}

void BM_ReplaceLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer i) { Memo.Lines().SetStrings(i, LineText(-i)); });
}

void BM_InsertMiddleLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer i) {
    Memo.Lines().Insert(Memo.Lines().Count() / 2, LineText(i));
  });
}

void BM_TypeInLongLine(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  constexpr Integer kKeys = 100;
  // Words of 1 to 9 letters between blanks (a line without any blank wraps at every row's
  // last character, so that one key moves every later row of it).
  String line(n, u'x');
  for (std::size_t i = 0; i < n; ++i)
    line[i] = i % 10 == 9 ? u' ' : static_cast<Char>(u'a' + i % 26);
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->SetText(line);
    m.Memo->SetSelStart(static_cast<Integer>(n / 2));
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < kKeys; ++i) HeadlessBackend().TypeText(u"k");
    Application().ProcessMessages();
  }
  PerItem(state, kKeys);
}

void Lines(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_AddLines)->Name("Memo Lines().Add one by one/ours")->Apply(Lines);
BENCHMARK(BM_DeleteFirstLines)->Name("Memo Lines().Delete(0) one by one/ours")->Apply(Lines);
BENCHMARK(BM_ReplaceLines)->Name("Memo Lines().SetStrings one by one/ours")->Apply(Lines);
BENCHMARK(BM_InsertMiddleLines)
    ->Name("Memo Lines().Insert in the middle one by one/ours")
    ->Apply(Lines);
BENCHMARK(BM_TypeInLongLine)
    ->Name("Memo typing into one long line/ours")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

}  // namespace
