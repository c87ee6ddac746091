// For the benchmarks of controls: a control shown and focused on a form, and the per-item time
// of a run over n = state.range(0) items.
#pragma once

#include <benchmark/benchmark.h>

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
