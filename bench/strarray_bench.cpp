// TStringArray on ordinary, dense tables: reading and writing cells, sorting, inserting and
// removing rows in the middle and at the front, and adding rows one by one. Every cell of the
// table holds a text, so that these show what the cell storage costs where nothing is empty.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/KYT_dstruct.h"

namespace {

using kyt::Integer;

// Column 0 is filled and read besides columns 1 to 8, so a row counts as kCols + 1 = 9 cells here.
constexpr Integer kCols = 8;

std::unique_ptr<kyt::TStringArray> DenseTable(Integer Rows) {
  auto t = std::make_unique<kyt::TStringArray>(nullptr);
  t->Resize(kCols, Rows);
  for (Integer r = 1; r <= Rows; ++r)
    for (Integer c = 0; c <= kCols; ++c)
      t->SetString(c, r, std::to_string((r * 7919 + c * 104729) % 100003));
  return t;
}

void Get(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  const auto t = DenseTable(rows);
  std::size_t total = 0;
  for (auto _ : state)
    for (Integer r = 1; r <= rows; ++r)
      for (Integer c = 0; c <= kCols; ++c) total += t->CellView(c, r).size();
  // Using the summed lengths keeps the compiler from dropping the reads.
  benchmark::DoNotOptimize(total);
  // With 1000 rows one iteration counts 9000 items, so rates compare per cell across table sizes.
  state.SetItemsProcessed(state.iterations() * rows * (kCols + 1));
}

void Set(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  const auto t = DenseTable(rows);
  // Built once outside the timed loop, so that only storing it is measured.
  const kyt::TStrArrayText text("xyz");
  for (auto _ : state)
    for (Integer r = 1; r <= rows; ++r)
      for (Integer c = 0; c <= kCols; ++c) t->SetString(c, r, text);
  state.SetItemsProcessed(state.iterations() * rows * (kCols + 1));
}

void Sort(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  const auto t = DenseTable(rows);
  bool ascending = true;
  for (auto _ : state) {
    t->Sort(1, 2, ascending);
    // Turning the direction round keeps a pass from meeting a table already in the order it asks
    // for.
    ascending = !ascending;
  }
}

void InsertRemoveMiddle(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  const auto t = DenseTable(rows);
  for (auto _ : state) {
    // One row in and one out per iteration: the row count stays the same however many iterations
    // run.
    t->InsertRow(rows / 2);
    t->RemoveRow(rows / 3);
  }
}

void InsertRemoveFront(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  const auto t = DenseTable(rows);
  for (auto _ : state) {
    t->InsertRow(1);
    t->SetString(1, 1, "new");
    t->RemoveRow(2);
  }
}

void AddRows(benchmark::State& state) {
  const auto rows = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    // A fresh table each time, so its construction and destruction are timed too. It starts with
    // one row, hence rows - 1 additions.
    kyt::TStringArray t(nullptr);
    t.Resize(kCols, 1);
    for (Integer r = 1; r < rows; ++r) t.SetString(1, t.AddRow(), "row");
    benchmark::DoNotOptimize(t.NrOfRows());
  }
}

BENCHMARK(Get)->Name("StringArrayGet/ours")->Arg(1000)->Arg(100000);
BENCHMARK(Set)->Name("StringArraySet/ours")->Arg(1000)->Arg(100000);
BENCHMARK(Sort)->Name("StringArraySort/ours")->Arg(10000);
BENCHMARK(InsertRemoveMiddle)->Name("StringArrayInsertRemoveMiddle/ours")->Arg(100000);
BENCHMARK(InsertRemoveFront)->Name("StringArrayInsertRemoveFront/ours")->Arg(100000);
BENCHMARK(AddRows)->Name("StringArrayAddRows/ours")->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
