// For the benchmarks of controls: a control shown and focused on a form, and the per-item time
// of a run over n = state.range(0) items.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/controls/forms.h"

namespace kyt::bench {

// Reports the time per item ("per_item") and the items, for Google Benchmark's fit of the
// growth over the sizes.
inline void PerItem(benchmark::State& state) {
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Prefix and I written with Digits digits: a text of the same length at every size, so that
// painting it costs the same.
inline String NumberedText(const String& Prefix, Integer I, std::size_t Digits) {
  const String digits = IntToStr(I);
  return Prefix + String(Digits - std::min(Digits, digits.size()), u'0') + digits;
}

// The sizes n = 10^3, 10^4, 10^5 and 10^6, timed in milliseconds, the growth fitted as linear.
inline void ItemSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)
      ->Arg(10000)
      ->Arg(100000)
      ->Arg(1000000)
      ->Unit(benchmark::kMillisecond)
      ->Complexity(benchmark::oN);
}

// A control of Width x Height on a shown form of FormWidth x FormHeight, focused.
template <class T>
struct TShown {
  TForm Form;
  T* Control;
  TShown(Integer Width, Integer Height, Integer FormWidth, Integer FormHeight) {
    Form.SetBounds(0, 0, FormWidth, FormHeight);
    Control = new T(&Form);
    Control->SetBounds(0, 0, Width, Height);
    Control->SetParent(&Form);
    Form.Show();
    Control->SetFocus();
    Application().ProcessMessages();
  }
};

}  // namespace kyt::bench
