// A shown list box and a shown combo box whose list is open, changed an item at a time as a
// program does (painted once at the end), reported per item ("per_item", with the growth
// Google Benchmark fits over the sizes). The time per item must not grow with the items:
// - ListBox Items().Delete(0): the n items deleted from the top, one by one.
// - ComboBox Items().Add while open: n items added one by one while the list shows.
// - ListBox sorted Items().Add: n items added one by one to a sorted list, each before all the
//   others (found by its neighbours and a binary search, not a look at the whole list).
// - ListBox multi-select Items().Add: n items added one by one to a multi-selecting list with
//   an item selected before each (every change unselects all).
// - ListBox Items().Insert(0): n items inserted one by one at the top.
// - ComboBox sorted Items().Add: as the list box's, in a closed combo box.
// - ListBox variable heights Items().Add and Delete(0): items of their own heights
//   (lbOwnerDrawVariable), each height asked once, when its item comes.
// - ComboBox sorted Items().Add first while open: each added item goes before all the others
//   in the open list.
#include <benchmark/benchmark.h>

#include "bench/support/shown_control.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace {

using namespace kyt;

// An item of the same length at every size.
String ItemText(Integer I) {
  return bench::NumberedText(u"item ", I, 7);
}

using bench::PerItem;

template <class T>
struct TShown : bench::TShown<T> {
  TShown(Integer Width, Integer Height) : bench::TShown<T>(Width, Height, 340, 340) {}
};

// Items of their own heights (lbOwnerDrawVariable): 14 to 18 pixels by the item's last digit.
void VariableHeights(TListBox* Box) {
  Box->SetStyle(lbOwnerDrawVariable);
  Box->OnMeasureItem = [Box](TWinControl*, Integer I, Integer& H) {
    H = 14 + Box->Items()[I].back() % 5;
  };
}

void BM_ListBoxDeleteFirst(benchmark::State& state, bool Variable) {
  const auto n = static_cast<Integer>(state.range(0));
  TShown<TListBox> shown(300, 300);
  TListBox* box = shown.Control;
  if (Variable) VariableHeights(box);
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

// An empty list box of 300 x 300, shown, its items made by Step(box, i) for i < n.
template <class S>
void AddEach(benchmark::State& state, S Step, bool Sorted, bool MultiSelect,
             bool Variable = false) {
  const auto n = static_cast<Integer>(state.range(0));
  TShown<TListBox> shown(300, 300);
  TListBox* box = shown.Control;
  if (Variable) VariableHeights(box);
  box->SetSorted(Sorted);
  box->SetMultiSelect(MultiSelect);
  for (auto _ : state) {
    state.PauseTiming();
    box->Items().Clear();
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) Step(box, i);
    Application().ProcessMessages();
  }
  PerItem(state);
}

void BM_ListBoxSortedAdd(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  AddEach(
      state, [n](TListBox* box, Integer i) { box->Items().Add(ItemText(n - i)); }, true, false);
}

void BM_ListBoxMultiSelectAdd(benchmark::State& state) {
  AddEach(
      state,
      [](TListBox* box, Integer i) {
        box->Items().Add(ItemText(i));
        box->SetSelected(i / 2, true);
      },
      false, true);
}

void BM_ListBoxInsertFirst(benchmark::State& state) {
  AddEach(
      state, [](TListBox* box, Integer i) { box->Items().Insert(0, ItemText(i)); }, false, false);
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

void BM_ListBoxVariableAdd(benchmark::State& state) {
  AddEach(
      state, [](TListBox* box, Integer i) { box->Items().Add(ItemText(i)); }, false, false, true);
}

// n items added one by one to a sorted combo box, each before all the others; with Open, the
// list is dropped down from the first item on.
void BM_ComboSortedAdd(benchmark::State& state, bool Open) {
  const auto n = static_cast<Integer>(state.range(0));
  TShown<TComboBox> shown(200, 24);
  TComboBox* combo = shown.Control;
  combo->SetSorted(true);
  for (auto _ : state) {
    state.PauseTiming();
    combo->SetDroppedDown(false);
    combo->Items().Clear();
    if (Open) {
      combo->Items().Add(ItemText(n));
      combo->SetDroppedDown(true);
    }
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = Open ? 1 : 0; i < n; ++i) combo->Items().Add(ItemText(n - i));
    Application().ProcessMessages();
  }
  PerItem(state);
}

BENCHMARK_CAPTURE(BM_ListBoxDeleteFirst, fixed, false)
    ->Name("ListBox Items().Delete(0) one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK_CAPTURE(BM_ListBoxDeleteFirst, variable, true)
    ->Name("ListBox variable heights Items().Delete(0) one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_ListBoxVariableAdd)
    ->Name("ListBox variable heights Items().Add one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK_CAPTURE(BM_ComboSortedAdd, open, true)
    ->Name("ComboBox sorted Items().Add first while open/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_ListBoxSortedAdd)
    ->Name("ListBox sorted Items().Add one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_ListBoxMultiSelectAdd)
    ->Name("ListBox multi-select Items().Add one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_ListBoxInsertFirst)
    ->Name("ListBox Items().Insert(0) one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK_CAPTURE(BM_ComboSortedAdd, closed, false)
    ->Name("ComboBox sorted Items().Add one by one/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_ComboAddWhileOpen)
    ->Name("ComboBox Items().Add while open/ours")
    ->Apply(bench::ItemSizes);

}  // namespace
