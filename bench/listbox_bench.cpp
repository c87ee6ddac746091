// A shown list box and a shown combo box whose list is open, changed an item at a time as a
// program does (painted once at the end), reported per item ("per_item", with the growth
// Google Benchmark fits over the sizes). The time per item must not grow with the items:
// - ListBox Items().Delete(0): the n items deleted from the top, one by one.
// - ComboBox Items().Add while open: n items added one by one while the list shows.
#include <benchmark/benchmark.h>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace {

using namespace kyt;

// An item of the same length at every size.
String ItemText(Integer I) {
  String digits = IntToStr(I);
  return u"item " + String(7 - digits.size(), u'0') + digits;
}

void PerItem(benchmark::State& state) {
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A control of Width x Height on a shown form, focused.
template <class T>
struct TShown {
  TForm Form;
  T* Control;
  TShown(Integer Width, Integer Height) {
    Form.SetBounds(0, 0, 340, 340);
    Control = new T(&Form);
    Control->SetBounds(0, 0, Width, Height);
    Control->SetParent(&Form);
    Form.Show();
    Control->SetFocus();
    Application().ProcessMessages();
  }
};

void BM_ListBoxDeleteFirst(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TShown<TListBox> shown(300, 300);
  TListBox* box = shown.Control;
  for (auto _ : state) {
    state.PauseTiming();
    box->Items().BeginUpdate();
    for (Integer i = 0; i < n; ++i) box->Items().Add(ItemText(i));
    box->Items().EndUpdate();
    box->SetItemIndex(0);
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) box->Items().Delete(0);
    Application().ProcessMessages();
  }
  PerItem(state);
}

void BM_ComboAddWhileOpen(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TShown<TComboBox> shown(200, 24);
  TComboBox* combo = shown.Control;
  for (auto _ : state) {
    state.PauseTiming();
    combo->SetDroppedDown(false);
    combo->Items().Clear();
    combo->Items().Add(ItemText(0));
    combo->SetDroppedDown(true);
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 1; i < n; ++i) combo->Items().Add(ItemText(i));
    Application().ProcessMessages();
  }
  PerItem(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_ListBoxDeleteFirst)->Name("ListBox Items().Delete(0) one by one/ours")->Apply(Sizes);
BENCHMARK(BM_ComboAddWhileOpen)->Name("ComboBox Items().Add while open/ours")->Apply(Sizes);

}  // namespace
