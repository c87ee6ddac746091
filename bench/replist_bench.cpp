// The report list on 10^5 rows of 10 columns of short words (the sorts and the copy also on 10^3
// to 10^6 rows): Sort by one and by two columns
// beside std::stable_sort of the same texts (keys with A-Z folded, as the list compares them),
// and the clipboard text of the whole table beside a plain concatenation of the same cells;
// the storage alone ("ours") and through the view ("ours:view"). The view also fits all its
// column widths (beside a loop that measures every cell with TextWidth) and repaints after a
// scroll (beside drawing the same visible cells directly on a bitmap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "bench/support/shown_control.h"
#include "controls/KYT_replist.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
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
  kyt::bench::PerItem(state);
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
  kyt::bench::PerItem(state);
}

void BM_Clipboard(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  auto d = List(cells);
  for (auto _ : state) d->CopyToClipBoard(1, 1, kCols, d->NrOfRows(), true, true);
  kyt::bench::PerItem(state);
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
  kyt::bench::PerItem(state);
}

// ---- the view ----------------------------------------------------------------------------------

constexpr kyt::Integer kViewWidth = 900, kViewHeight = 600;

// A shown form holding a 900 x 600 view of the cells.
struct TViewFixture {
  kyt::TForm Form;
  kyt::TReportListView* View;
  explicit TViewFixture(const std::vector<std::vector<kyt::String>>& Cells) {
    Form.SetBounds(0, 0, kViewWidth + 20, kViewHeight + 20);
    View = new kyt::TReportListView(&Form);  // owned by the form
    View->SetBounds(0, 0, kViewWidth, kViewHeight);
    View->SetParent(&Form);
    Form.Show();
    kyt::Application().ProcessMessages();
    View->SetSuppressPaint(true);
    View->SetNrCols(kCols);
    View->SetNrRows(static_cast<kyt::Integer>(Cells.size()));
    for (std::size_t r = 0; r < Cells.size(); ++r)
      for (kyt::Integer c = 1; c <= kCols; ++c)
        View->SetElem(c, static_cast<kyt::Integer>(r + 1),
                      Cells[r][static_cast<std::size_t>(c - 1)]);
    View->SetSuppressPaint(false);
    kyt::Application().ProcessMessages();
  }
};

void BM_ViewSort(benchmark::State& state, bool TwoColumns) {
  TViewFixture f(Cells(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    f.View->UnSort();
    state.ResumeTiming();
    f.View->Sort(1, TwoColumns ? 2 : -1, true);
  }
  kyt::bench::PerItem(state);
}

void BM_ViewClipboard(benchmark::State& state) {
  TViewFixture f(Cells(state.range(0)));
  for (auto _ : state) f.View->CopyToClipBoard(1, 1, kCols, f.View->NrOfRows(), true, true);
  kyt::bench::PerItem(state);
}

void BM_FitAllColWidths(benchmark::State& state) {
  TViewFixture f(Cells(state.range(0)));
  for (auto _ : state) f.View->FitAllColWidths(kCols, true, 0, 400, 0);
}

// The widths by hand: every cell measured once on a bitmap canvas in the view's font.
void BM_MeasureLoop(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  kyt::TBitmap b(1, 1);
  kyt::TForm probe;
  b.Canvas().Font().Assign(&probe.Font());
  std::vector<kyt::Integer> widths(kCols);
  for (auto _ : state) {
    std::fill(widths.begin(), widths.end(), 0);
    for (const auto& row : cells)
      for (std::size_t c = 0; c < static_cast<std::size_t>(kCols); ++c)
        widths[c] = std::max(widths[c], b.Canvas().TextWidth(row[c]));
    benchmark::DoNotOptimize(widths.data());
  }
}

void BM_ScrollRepaint(benchmark::State& state) {
  TViewFixture f(Cells(state.range(0)));
  const kyt::Integer rows = f.View->NrOfRows();
  kyt::Integer top = 1;
  for (auto _ : state) {
    top = top + 1 < rows - 30 ? top + 1 : 1;
    f.View->SetTopRow(top);
    f.View->Update();
    kyt::HeadlessBackend().ClearPresentLog();
  }
  state.SetItemsProcessed(state.iterations());
}

// The same visible cells drawn directly: band background, text clipped to the cell.
void BM_DirectRows(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  kyt::TBitmap b(kViewWidth - 4, kViewHeight - 4);
  kyt::TCanvas& c = b.Canvas();
  const auto rows = static_cast<kyt::Integer>(cells.size());
  kyt::Integer top = 1;
  for (auto _ : state) {
    top = top + 1 < rows - 30 ? top + 1 : 1;
    for (kyt::Integer y = 21, r = top; y < b.Height() && r <= rows; y += 25, ++r) {
      c.Brush().SetColor(r % 2 == 0 ? 0xFFFFFF : 0xF0EFE8);
      for (kyt::Integer x = 0, col = 0; x < b.Width() && col < kCols; x += 65, ++col) {
        const kyt::TRect cell{x, y, x + 65, y + 25};
        c.FillRect(cell);
        c.TextRect({x + 4, y + 2, x + 58, y + 24}, x + 4, y + 1,
                   cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col)]);
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// ---- removing many rows ----------------------------------------------------------------------
// RemoveSelectedRows with every second row selected and RemoveEmptyRows with every second row
// empty, on views of 10^3 to 10^6 rows (filled while paused), beside erasing the same rows
// from a vector of rows with std::erase_if. Reported per row of the list ("per_item", with the
// growth Google Benchmark fits over the sizes); the time per row must not grow with the
// rows (removing them one by one, each moving every row below it, took 35 s at 10^5).

// 10^3 to 10^6 rows; also the sweep of the sorts and the copy.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {1000, 10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void BM_RemoveRows(benchmark::State& state, bool Empty) {
  auto cells = Cells(state.range(0));
  if (Empty)
    for (std::size_t r = 0; r < cells.size(); r += 2)
      for (auto& w : cells[r]) w.clear();
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<TViewFixture>(cells);
    f->View->SetSuppressPaint(true);
    if (!Empty)
      for (kyt::Integer r = 1; r <= f->View->NrOfRows(); r += 2) f->View->SetRowSelected(r, true);
    f->View->SetSuppressPaint(false);
    kyt::Application().ProcessMessages();
    state.ResumeTiming();
    Empty ? f->View->RemoveEmptyRows() : f->View->RemoveSelectedRows();
    kyt::Application().ProcessMessages();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  kyt::bench::PerItem(state);
}

void BM_EraseIf(benchmark::State& state) {
  const auto cells = Cells(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = cells;
    std::vector<char> selected(rows.size());
    for (std::size_t r = 0; r < rows.size(); r += 2) selected[r] = 1;
    state.ResumeTiming();
    std::size_t i = 0;
    std::erase_if(rows, [&](const std::vector<kyt::String>&) { return selected[i++] != 0; });
    benchmark::DoNotOptimize(rows.data());
  }
  kyt::bench::PerItem(state);
}

// AddRow one by one on an empty view (shown, painting suspended meanwhile) and on the storage
// alone, 10^3, 10^4 and 10^5 rows, each filled with the row's first word, beside push_back into a
// vector of rows. The time per row must not grow with the rows (when every tenth row copied the
// whole table to a new allocation and every added row renumbered the order of all rows, adding
// them one by one was quadratic).
// The first words, side by side (short texts are held in place), so that reading them costs
// the same at every size.
std::vector<kyt::String> FirstWords(std::int64_t Rows) {
  std::vector<kyt::String> words;
  for (auto& row : Cells(Rows)) words.push_back(std::move(row[0]));
  return words;
}

// Rows of kCols cells holding only their first words.
std::vector<std::vector<kyt::String>> FirstWordRows(std::int64_t Rows) {
  const auto words = FirstWords(Rows);
  std::vector<std::vector<kyt::String>> cells(words.size());
  for (std::size_t r = 0; r < words.size(); ++r) {
    cells[r].resize(static_cast<std::size_t>(kCols));
    cells[r][0] = words[r];
  }
  return cells;
}

void BM_AddRows(benchmark::State& state, bool View) {
  const auto words = FirstWords(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TViewFixture> f;
    std::unique_ptr<kyt::TRLData> d;
    if (View) {
      f = std::make_unique<TViewFixture>(std::vector<std::vector<kyt::String>>{});
      f->View->SetSuppressPaint(true);
    } else {
      d = std::make_unique<kyt::TRLData>(nullptr);
      d->SetNrCols(kCols);
    }
    state.ResumeTiming();
    for (const auto& word : words) {
      if (View) {
        const kyt::Integer r = f->View->AddRow();
        f->View->SetElem(1, r, word);
      } else {
        d->SetNrRows(d->NrOfRows() + 1);
        d->SetElem(1, d->NrOfRows(), word);
      }
    }
    if (View) {
      f->View->SetSuppressPaint(false);
      kyt::Application().ProcessMessages();
    }
    state.PauseTiming();
    f.reset();
    d.reset();
    state.ResumeTiming();
  }
  kyt::bench::PerItem(state);
}

void BM_PushBack(benchmark::State& state) {
  const auto words = FirstWords(state.range(0));
  for (auto _ : state) {
    std::vector<std::vector<kyt::String>> rows;
    for (const auto& word : words) {
      rows.emplace_back(static_cast<std::size_t>(kCols));
      rows.back()[0] = word;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  kyt::bench::PerItem(state);
}

// InsertRow(1), RemoveRow(1) and RemoveRow of the last row, n times each on a shown view of n
// rows (of the first words; filled while paused), then painted, 10^3 to 10^6 rows. The time
// per row must not grow with the rows.
enum class TRowOp { InsertFirst, RemoveFirst, RemoveLast };

void BM_RowOneByOne(benchmark::State& state, TRowOp Op) {
  auto cells = FirstWordRows(state.range(0));
  // Twice the rows for removing n of them.
  if (Op != TRowOp::InsertFirst) {
    const auto copy = cells;
    cells.insert(cells.end(), copy.begin(), copy.end());
  }
  const auto n = static_cast<kyt::Integer>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<TViewFixture>(cells);
    state.ResumeTiming();
    for (kyt::Integer i = 0; i < n; ++i) {
      switch (Op) {
        case TRowOp::InsertFirst:
          f->View->InsertRow(1);
          break;
        case TRowOp::RemoveFirst:
          f->View->RemoveRow(1);
          break;
        case TRowOp::RemoveLast:
          f->View->RemoveRow(f->View->NrOfRows());
          break;
      }
    }
    kyt::Application().ProcessMessages();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  kyt::bench::PerItem(state);
}

// Clear on a shown view of n rows (of the first words; filled while paused), painted.
// Reported per row; the time per row must not grow with the rows.
void BM_Clear(benchmark::State& state) {
  auto cells = FirstWordRows(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<TViewFixture>(cells);
    state.ResumeTiming();
    f->View->Clear();
    kyt::Application().ProcessMessages();
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  kyt::bench::PerItem(state);
}

// Selection moves on a shown, focused view of n rows (RowSelectMode 1): Down and Up pressed
// (each selects the new current row alone and repaints), and SelectRow of the last row and the
// first. One move must cost the same at every n.
enum class TSelMove { DownUp, SelectRowEnds };

void MoveSizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t n : {1000, 10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

void BM_SelectionMove(benchmark::State& state, TSelMove Move) {
  auto cells = FirstWordRows(state.range(0));
  TViewFixture f(cells);
  f.View->SetRowSelectMode(1);
  f.View->SetFocus();
  kyt::Application().ProcessMessages();
  const kyt::Integer n = f.View->NrOfRows();
  for (auto _ : state) {
    if (Move == TSelMove::DownUp) {
      kyt::HeadlessBackend().PressKey(kyt::VK_DOWN);
      kyt::HeadlessBackend().PressKey(kyt::VK_UP);
    } else {
      f.View->SelectRow(n);
      f.View->SelectRow(1);
      f.View->Update();
    }
    kyt::HeadlessBackend().ClearPresentLog();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK_CAPTURE(BM_RowOneByOne, insert, TRowOp::InsertFirst)
    ->Name("InsertRow(1) one by one/ours:view")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RowOneByOne, remove, TRowOp::RemoveFirst)
    ->Name("RemoveRow(1) one by one/ours:view")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RowOneByOne, remove_last, TRowOp::RemoveLast)
    ->Name("RemoveRow of the last row one by one/ours:view")
    ->Apply(Sizes);

BENCHMARK(BM_Clear)->Name("Clear/ours:view")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_SelectionMove, downup, TSelMove::DownUp)
    ->Name("Selection moved by Down and Up/ours:view")
    ->Apply(MoveSizes);
BENCHMARK_CAPTURE(BM_SelectionMove, ends, TSelMove::SelectRowEnds)
    ->Name("SelectRow of the last row and the first/ours:view")
    ->Apply(MoveSizes);

BENCHMARK_CAPTURE(BM_RemoveRows, selected, false)
    ->Name("RemoveSelectedRows, every second/ours:view")
    ->Apply(Sizes);
BENCHMARK(BM_EraseIf)->Name("RemoveSelectedRows, every second/peer:std_erase_if")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RemoveRows, empty, true)
    ->Name("RemoveEmptyRows, every second/ours:view")
    ->Apply(Sizes);
BENCHMARK(BM_EraseIf)->Name("RemoveEmptyRows, every second/peer:std_erase_if")->Apply(Sizes);

BENCHMARK_CAPTURE(BM_AddRows, view, true)->Name("AddRow one by one/ours:view")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_AddRows, data, false)->Name("AddRow one by one/ours")->Apply(Sizes);
BENCHMARK(BM_PushBack)->Name("AddRow one by one/peer:vector_push_back")->Apply(Sizes);

BENCHMARK_CAPTURE(BM_Sort, one, false)->Name("Sort/one_column/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_StableSort, one, false)
    ->Name("Sort/one_column/peer:std_stable_sort")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Sort, two, true)->Name("Sort/two_columns/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_StableSort, two, true)
    ->Name("Sort/two_columns/peer:std_stable_sort")
    ->Apply(Sizes);
BENCHMARK(BM_Clipboard)->Name("CopyToClipBoard/ours")->Apply(Sizes);
BENCHMARK(BM_Concatenate)->Name("CopyToClipBoard/peer:concatenation")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ViewSort, one, false)->Name("Sort/one_column/ours:view")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_ViewSort, two, true)->Name("Sort/two_columns/ours:view")->Apply(Sizes);
BENCHMARK(BM_ViewClipboard)->Name("CopyToClipBoard/ours:view")->Apply(Sizes);
BENCHMARK(BM_FitAllColWidths)->Name("FitAllColWidths/ours")->Apply(Rows);
BENCHMARK(BM_MeasureLoop)->Name("FitAllColWidths/peer:TextWidth loop")->Apply(Rows);
BENCHMARK(BM_ScrollRepaint)
    ->Name("Scroll and repaint 900 x 600/ours")
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectRows)
    ->Name("Scroll and repaint 900 x 600/peer:FillRect and TextRect loop")
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
