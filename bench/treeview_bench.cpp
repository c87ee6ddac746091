// The tree view with n = 10^3, 10^4, 10^5 and 10^6 children under one expanded node of a shown tree
// (300 x 400 pixels), each operation timed whole and reported per child ("per_item", with the
// growth Google Benchmark fits over the sizes):
// - AddChild: the n children added one by one under the expanded node, then the tree painted.
// - Down: the selection walked from the first child to the last with the Down key, each key
//   handled and painted as a person's key is.
// - End and Home: the pair of keys, timed whole (not per child).
// - Collapse and expand: the node collapsed and expanded again (its n rows hidden and shown).
// - Item by absolute index: every node fetched by Items().Item(i), i = 0 .. n; beside it the
//   same nodes walked by GetNext, which reads them in memory and nothing else.
// - DeleteChildren: the n children deleted.
// - AddChildFirst, deleting the first child n times, and deleting every other child.
// - AddChild then SetSelected, AddChild then AbsoluteIndex: each child selected, or asked for its
//   absolute index, as soon as it is added (as a program that fills a tree and follows it does).
// - Select then delete: the last child selected and deleted, n times.
// - Clear: the n children and the root cleared.
// - A chain of n nested nodes (each the only child of the one before): built between
//   BeginUpdate and EndUpdate, expanded all, End pressed, collapsed all and cleared; and built
//   one node at a time without BeginUpdate, painted and cleared.
// The time per child must not grow with n: when each change and each key walked all shown rows,
// and each of them looked for its own place among its siblings, 10 AddChild took 455 ms at
// 16,000 children and one took 1.7 s at 100,000.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/shown_control.h"
#include "platform/controls/backend.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"

namespace {

using namespace kyt;

// The text of child I: of the same length for every size, so that painting costs the same.
String ChildText(Integer I) {
  return bench::NumberedText(u"child ", I, 6);
}

struct TTree {
  TForm Form;
  TTreeView* View;
  TTreeNode* Root = nullptr;
  TTree() {
    Form.SetBounds(0, 0, 320, 420);
    View = new TTreeView(&Form);
    View->SetBounds(0, 0, 300, 400);
    View->SetParent(&Form);
    Form.Show();
    Application().ProcessMessages();
  }
  // The root, expanded, with N children.
  void Fill(Integer N) {
    View->Items().Clear();
    Root = View->Items().Add(nullptr, u"root");
    Root->SetHasChildren(true);
    Root->Expand(false);
    for (Integer i = 0; i < N; ++i) View->Items().AddChild(Root, ChildText(i));
    Application().ProcessMessages();
  }
};

void PerChild(benchmark::State& state) {
  const auto n = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["per_item"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The n children added one by one under the expanded root by Add(view, root, i), then the tree
// painted.
template <class A>
void AddEach(benchmark::State& state, A Add) {
  const auto n = static_cast<Integer>(state.range(0));
  TTree t;
  for (auto _ : state) {
    state.PauseTiming();
    t.Fill(0);
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) Add(*t.View, t.Root, i);
    Application().ProcessMessages();
  }
  PerChild(state);
}

// The children added last, or first with First.
void BM_AddChild(benchmark::State& state, bool First) {
  AddEach(state, [First](TTreeView& View, TTreeNode* Root, Integer i) {
    First ? View.Items().AddChildFirst(Root, ChildText(i))
          : View.Items().AddChild(Root, ChildText(i));
  });
}

void BM_Down(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TTree t;
  t.Fill(n);
  t.View->SetFocus();
  for (auto _ : state) {
    t.View->SetSelected(t.Root);
    Application().ProcessMessages();
    for (Integer i = 0; i < n; ++i) HeadlessBackend().PressKey(VK_DOWN);
    HeadlessBackend().ClearPresentLog();
  }
  PerChild(state);
}

// End and Home, each handled and painted as a person's key is: the time of the pair must not
// grow with n (when each key walked every shown row, End took 172 ms at 16,000 children and Home
// and End 18 s at 100,000).
void BM_HomeEnd(benchmark::State& state) {
  TTree t;
  t.Fill(static_cast<Integer>(state.range(0)));
  t.View->SetFocus();
  for (auto _ : state) {
    HeadlessBackend().PressKey(VK_END);
    HeadlessBackend().PressKey(VK_HOME);
    HeadlessBackend().ClearPresentLog();
  }
  state.SetComplexityN(state.range(0));
}

void BM_CollapseExpand(benchmark::State& state) {
  TTree t;
  t.Fill(static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    t.Root->Collapse(false);
    t.Root->Expand(false);
    Application().ProcessMessages();
  }
  PerChild(state);
}

// Times Op on a tree freshly filled with the n children for each run (the filling untimed).
template <class F>
void OnFreshTree(benchmark::State& state, F Op) {
  const auto n = static_cast<Integer>(state.range(0));
  TTree t;
  for (auto _ : state) {
    state.PauseTiming();
    t.Fill(n);
    state.ResumeTiming();
    Op(t, n);
  }
  PerChild(state);
}

void BM_Item(benchmark::State& state) {
  // A fresh tree: nothing walked yet.
  OnFreshTree(state, [](TTree& t, Integer n) {
    for (Integer i = 0; i <= n; ++i) benchmark::DoNotOptimize(t.View->Items().Item(i));
  });
}

// The same nodes reached by a plain walk in tree order (GetNext from the first), for the cost of
// reaching the nodes in memory alone.
void BM_WalkGetNext(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer) {
    for (TTreeNode* n = t.View->Items().GetFirstNode(); n != nullptr; n = n->GetNext())
      benchmark::DoNotOptimize(n);
  });
}

void BM_DeleteChildren(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer) {
    t.Root->DeleteChildren();
    Application().ProcessMessages();
  });
}

// The first child deleted n times, then the tree painted.
void BM_DeleteFirst(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer n) {
    for (Integer i = 0; i < n; ++i) t.View->Items().Delete(t.Root->GetFirstChild());
    Application().ProcessMessages();
  });
}

// Every other child deleted, walking the children from the first by GetNextSibling.
void BM_DeleteEveryOther(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer) {
    for (TTreeNode* c = t.Root->GetFirstChild(); c != nullptr;) {
      TTreeNode* next = c->GetNextSibling();
      t.View->Items().Delete(c);
      c = next != nullptr ? next->GetNextSibling() : nullptr;
    }
    Application().ProcessMessages();
  });
}

// Each child added last, then Then(view, child).
template <class F>
void AddChildThen(benchmark::State& state, F Then) {
  AddEach(state, [&Then](TTreeView& View, TTreeNode* Root, Integer i) {
    Then(View, View.Items().AddChild(Root, ChildText(i)));
  });
}

void BM_AddChildSelect(benchmark::State& state) {
  AddChildThen(state, [](TTreeView& View, TTreeNode* Child) { View.SetSelected(Child); });
}

void BM_AddChildAbsoluteIndex(benchmark::State& state) {
  AddChildThen(state, [](TTreeView&, TTreeNode* Child) {
    benchmark::DoNotOptimize(Child->AbsoluteIndex());
  });
}

// The last child selected, then deleted, n times; then the tree painted.
void BM_SelectDeleteLast(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer n) {
    for (Integer i = 0; i < n; ++i) {
      TTreeNode* last = t.Root->GetLastChild();
      t.View->SetSelected(last);
      t.View->Items().Delete(last);
    }
    Application().ProcessMessages();
  });
}

void BM_Clear(benchmark::State& state) {
  OnFreshTree(state, [](TTree& t, Integer) {
    t.View->Items().Clear();
    Application().ProcessMessages();
  });
}

void BM_Chain(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TTree t;
  t.View->SetFocus();
  for (auto _ : state) {
    t.View->Items().BeginUpdate();
    TTreeNode* last = nullptr;
    for (Integer i = 0; i < n; ++i) last = t.View->Items().AddChild(last, ChildText(i));
    t.View->Items().EndUpdate();
    t.View->FullExpand();
    HeadlessBackend().PressKey(VK_END);
    t.View->FullCollapse();
    t.View->Items().Clear();
    Application().ProcessMessages();
    HeadlessBackend().ClearPresentLog();
  }
  PerChild(state);
}

// A chain of n nested nodes built one by one outside BeginUpdate and EndUpdate (as a program
// that adds each node under the last one it added), then the tree painted and cleared.
void BM_ChainOneByOne(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TTree t;
  for (auto _ : state) {
    TTreeNode* last = nullptr;
    for (Integer i = 0; i < n; ++i) last = t.View->Items().AddChild(last, ChildText(i));
    Application().ProcessMessages();
    t.View->Items().Clear();
    Application().ProcessMessages();
  }
  PerChild(state);
}

BENCHMARK_CAPTURE(BM_AddChild, last, false)
    ->Name("TreeView AddChild/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_Down)->Name("TreeView Down through every row/ours")->Apply(bench::ItemSizes);
BENCHMARK(BM_HomeEnd)
    ->Name("TreeView End and Home/ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);
BENCHMARK(BM_CollapseExpand)->Name("TreeView collapse and expand/ours")->Apply(bench::ItemSizes);
BENCHMARK(BM_Item)->Name("TreeView Item by absolute index/ours")->Apply(bench::ItemSizes);
BENCHMARK(BM_WalkGetNext)
    ->Name("TreeView Item by absolute index/peer:GetNext")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_DeleteChildren)->Name("TreeView DeleteChildren/ours")->Apply(bench::ItemSizes);
BENCHMARK_CAPTURE(BM_AddChild, first, true)
    ->Name("TreeView AddChildFirst/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_DeleteFirst)->Name("TreeView delete the first child/ours")->Apply(bench::ItemSizes);
BENCHMARK(BM_AddChildSelect)
    ->Name("TreeView AddChild then SetSelected/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_AddChildAbsoluteIndex)
    ->Name("TreeView AddChild then AbsoluteIndex/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_SelectDeleteLast)
    ->Name("TreeView select then delete the last/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_DeleteEveryOther)
    ->Name("TreeView delete every other child/ours")
    ->Apply(bench::ItemSizes);
BENCHMARK(BM_Clear)->Name("TreeView Clear/ours")->Apply(bench::ItemSizes);
BENCHMARK(BM_Chain)
    ->Name("TreeView chain of nested nodes built, expanded, collapsed, cleared/ours")
    ->Apply(bench::ItemSizes);

BENCHMARK(BM_ChainOneByOne)
    ->Name("TreeView chain of nested nodes added one by one, painted, cleared/ours")
    ->Apply(bench::ItemSizes);

}  // namespace
