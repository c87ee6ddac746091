// The report list on 10^5 rows of 10 columns of short words: Sort by one and by two columns
// beside std::stable_sort of the same texts (keys with A-Z folded, as the list compares them),
// and the clipboard text of the whole table beside a plain concatenation of the same cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "controls/KYT_replist.h"
#include "platform/rtl/strings.h"

namespace {

constexpr kyt::Integer kCols = 10;

// Words of 3 to 10 letters drawn from 8 letters, so that equal primary keys occur.
std::vector<std::vector<kyt::String>> Cells(std::int64_t Rows) {
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<int> len(3, 10), letter(0, 7);
  std::vector<std::vector<kyt::String>> cells(static_cast<std::size_t>(Rows));
  for (auto& row : cells) {
    row.resize(kCols);
    for (auto& w : row) {
      w.resize(static_cast<std::size_t>(len(gen)));
      for (auto& ch : w) ch = static_cast<kyt::Char>(u'a' + letter(gen));
      if (letter(gen) == 0) w[0] = static_cast<kyt::Char>(w[0] - 32);  // some capitals
    }
    row[0].resize(2);  // a primary column with many ties
  }
  return cells;
}

std::unique_ptr<kyt::TRLData> List(const std::vector<std::vector<kyt::String>>& Cells) {
  auto d = std::make_unique<kyt::TRLData>(nullptr);
  d->SetNrCols(kCols);
  d->SetNrRows(static_cast<kyt::Integer>(Cells.size()));
  for (std::size_t r = 0; r < Cells.size(); ++r)
    for (kyt::Integer c = 1; c <= kCols; ++c)
      d->SetElem(c, static_cast<kyt::Integer>(r + 1), Cells[r][static_cast<std::size_t>(c - 1)]);
  return d;
}

void Rows(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Unit(benchmark::kMillisecond);
}

void BM_Sort(benchmark::State& state, bool TwoColumns) {
  const auto cells = Cells(state.range(0));
  auto d = List(cells);
  for (auto _ : state) {
    state.PauseTiming();
    d->UnSort();
    state.ResumeTiming();
    d->Sort(1, TwoColumns ? 2 : -1, true);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same ordering by std::stable_sort of row indices over the folded texts.
void BM_StableSort(benchmark::State& state, bool TwoColumns) {
  const auto cells = Cells(state.range(0));
  std::vector<kyt::String> k1, k2;
  for (const auto& row : cells) {
    k1.push_back(kyt::LowerCase(row[0]));
    k2.push_back(kyt::LowerCase(row[1]));
  }
  std::vector<kyt::Integer> ix(cells.size());
  for (auto _ : state) {
    std::iota(ix.begin(), ix.end(), 0);
    std::stable_sort(ix.begin(), ix.end(), [&](kyt::Integer a, kyt::Integer b) {
      const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
      if (k1[ua] != k1[ub] || !TwoColumns) return k1[ua] < k1[ub];
      return k2[ua] < k2[ub];
    });
    benchmark::DoNotOptimize(ix.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Clipboard(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  auto d = List(cells);
  for (auto _ : state) d->CopyToClipBoard(1, 1, kCols, d->NrOfRows(), true, true);
}

void BM_Concatenate(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  for (auto _ : state) {
    kyt::String s;
    for (const auto& row : cells) {
      for (kyt::Integer c = 0; c < kCols; ++c) {
        if (c > 0) s += u'\t';
        s += row[static_cast<std::size_t>(c)];
      }
      s += u'\n';
    }
    benchmark::DoNotOptimize(s.data());
  }
}

BENCHMARK_CAPTURE(BM_Sort, one, false)->Name("Sort/one_column/ours")->Apply(Rows);
BENCHMARK_CAPTURE(BM_StableSort, one, false)
    ->Name("Sort/one_column/peer:std_stable_sort")
    ->Apply(Rows);
BENCHMARK_CAPTURE(BM_Sort, two, true)->Name("Sort/two_columns/ours")->Apply(Rows);
BENCHMARK_CAPTURE(BM_StableSort, two, true)
    ->Name("Sort/two_columns/peer:std_stable_sort")
    ->Apply(Rows);
BENCHMARK(BM_Clipboard)->Name("CopyToClipBoard/ours")->Apply(Rows);
BENCHMARK(BM_Concatenate)->Name("CopyToClipBoard/peer:concatenation")->Apply(Rows);

}  // namespace
