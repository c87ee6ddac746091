// Every list operation of the list box and the combo box (closed and with its list open, each
// sorted and not) at n = 10^3, 10^4, 10^5 and 10^6 items, on a shown control, painted after
// the operation. Whole runs over the items are reported per item ("per_item"): Add n items
// (each before all the others when sorted), Insert(0) and Insert(middle) n items, Delete(0),
// Delete(middle) and Delete(last) down to one item, Clear, each item selected in turn, and Sorted
// set on items in reverse order (the time per item may grow as log n there). Single operations are
// reported as they are: IndexOf of the item added last (an unsorted list, filled in reverse order,
// compares every item; a sorted one, in order, searches by halves), End pressed from the first
// item. The check: per item (or per operation for the single ones, against n for IndexOf of an
// unsorted list, log n for a sorted one) the time at 10^6 within twice the time at 10^3.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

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

struct TKind {
  const char* Name;
  bool Combo;
  bool Sorted;
  bool Open;  // a combo box with its list dropped down
};

// A shown list box (300 x 300) or combo box (200 wide) of one kind.
class TList {
 public:
  explicit TList(const TKind& AKind) : Kind(AKind) {
    if (Kind.Combo) {
      Combo = std::make_unique<bench::TShown<TComboBox>>(200, 24, 340, 340);
      Combo->Control->SetSorted(Kind.Sorted);
    } else {
      Box = std::make_unique<bench::TShown<TListBox>>(300, 300, 340, 340);
      Box->Control->SetSorted(Kind.Sorted);
    }
  }
  TStringList& Items() { return Kind.Combo ? Combo->Control->Items() : Box->Control->Items(); }
  // The chosen item; in an open list also the item its selection is on.
  void SetItemIndex(Integer I) {
    Kind.Combo ? Combo->Control->SetItemIndex(I) : Box->Control->SetItemIndex(I);
    if (Kind.Open) Combo->Control->DropDownForm()->List().SetItemIndex(I);
  }
  void SetSorted(bool Value) {
    Kind.Combo ? Combo->Control->SetSorted(Value) : Box->Control->SetSorted(Value);
  }
  // N items (item N - 1 - i at place i with Reversed), the list dropped down for an open kind.
  void Fill(Integer N, bool Reversed = false) {
    if (Kind.Combo) Combo->Control->SetDroppedDown(false);
    Items().BeginUpdate();
    Items().Clear();
    for (Integer i = 0; i < N; ++i) Items().Add(ItemText(Reversed ? N - 1 - i : i));
    Items().EndUpdate();
    if (Kind.Open) Combo->Control->SetDroppedDown(true);
    Application().ProcessMessages();
  }

  TKind Kind;

 private:
  std::unique_ptr<bench::TShown<TListBox>> Box;
  std::unique_ptr<bench::TShown<TComboBox>> Combo;
};

struct TOp {
  const char* Name;
  bool PerItem;
  bool UnsortedOnly;
  // Untimed: the list made once, and prepared before each run; timed: the operation. For n
  // items.
  std::function<void(TList&, Integer)> Setup;
  std::function<void(TList&, Integer)> Prepare;
  std::function<void(TList&, Integer)> Run;
};

const TKind Kinds[] = {
    {"ListBox", false, false, false},     {"ListBox sorted", false, true, false},
    {"ComboBox", true, false, false},     {"ComboBox sorted", true, true, false},
    {"ComboBox open", true, false, true}, {"ComboBox sorted open", true, true, true}};

const TOp Ops[] = {
    {"Add", true, false, nullptr, [](TList& L, Integer) { L.Fill(1); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Add(ItemText(N - i));
     }},
    {"Insert(0)", true, true, nullptr, [](TList& L, Integer) { L.Fill(1); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Insert(0, ItemText(i));
     }},
    {"Insert(middle)", true, true, nullptr, [](TList& L, Integer) { L.Fill(1); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Insert(L.Items().Count() / 2, ItemText(i));
     }},
    {"Delete(0)", true, false, nullptr, [](TList& L, Integer N) { L.Fill(N); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Delete(0);
     }},
    {"Delete(last)", true, false, nullptr, [](TList& L, Integer N) { L.Fill(N); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Delete(L.Items().Count() - 1);
     }},
    {"Delete(middle)", true, false, nullptr, [](TList& L, Integer N) { L.Fill(N); },
     [](TList& L, Integer N) {
       for (Integer i = 1; i < N; ++i) L.Items().Delete(L.Items().Count() / 2);
     }},
    {"Clear", true, false, nullptr, [](TList& L, Integer N) { L.Fill(N); },
     [](TList& L, Integer) { L.Items().Clear(); }},
    {"select each", true, false, [](TList& L, Integer N) { L.Fill(N); }, nullptr,
     [](TList& L, Integer N) {
       for (Integer i = 0; i < N; ++i) L.SetItemIndex(i);
     }},
    {"Sorted set on reversed items", true, true, nullptr,
     [](TList& L, Integer N) {
       L.SetSorted(false);
       L.Fill(N, true);
     },
     [](TList& L, Integer) { L.SetSorted(true); }},
    {"IndexOf the last", false, false, [](TList& L, Integer N) { L.Fill(N, true); }, nullptr,
     [](TList& L, Integer N) {
       benchmark::DoNotOptimize(L.Items().IndexOf(ItemText(L.Kind.Sorted ? N - 1 : 0)));
     }},
    {"End from the first", false, false, [](TList& L, Integer N) { L.Fill(N); },
     [](TList& L, Integer) {
       L.SetItemIndex(0);
       Application().ProcessMessages();
     },
     [](TList&, Integer) { HeadlessBackend().PressKey(VK_END); }},
};

void Run(benchmark::State& state, const TKind& Kind, const TOp& Op) {
  const auto n = static_cast<Integer>(state.range(0));
  TList list(Kind);
  if (Op.Setup) Op.Setup(list, n);
  for (auto _ : state) {
    state.PauseTiming();
    if (Op.Prepare) Op.Prepare(list, n);
    state.ResumeTiming();
    Op.Run(list, n);
    Application().ProcessMessages();
  }
  HeadlessBackend().ClearPresentLog();
  if (Op.PerItem) {
    bench::PerItem(state);
  } else {
    state.SetComplexityN(state.range(0));
  }
}

const bool Registered = [] {
  for (const TKind& kind : Kinds) {
    for (const TOp& op : Ops) {
      if (op.UnsortedOnly && kind.Sorted) continue;
      benchmark::RegisterBenchmark((std::string(kind.Name) + " " + op.Name + "/ours").c_str(),
                                   [&kind, &op](benchmark::State& s) { Run(s, kind, op); })
          ->Apply(bench::ItemSizes);
    }
  }
  return true;
}();

}  // namespace
