// The list-like operations of the controls with many items that the list box, tree view, memo,
// report list and folder tree benchmarks leave out: the draw grid (rows and columns), the table
// editor (rows and columns of its table) and the thumbnail strip (slides), each shown on a form,
// at n = 10^3, 10^4, 10^5 and 10^6 items. Two kinds of rows:
// - One item changed on a control of n items (insert and remove again at the start, in the
//   middle or at the end, set a cell, select, scroll to the end and back): the time of one
//   such change, which must not grow with n.
// - The whole control changed (a count set to n and back, the table's lines sorted, mirrored,
//   searched by name, selected and copied, every slide counted): reported per item
//   ("per_item"), which must not grow with n either.
// Rows name the items they change; the time at 10^6 against the time at 10^3 is the check.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "bench/support/shown_control.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_ntabed.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"

namespace {

using namespace kyt;

using bench::PerItem;

// A control of 900 x 600 on a shown form, focused.
template <class T>
struct TShown : bench::TShown<T> {
  TShown() : bench::TShown<T>(900, 600, 920, 620) {}
};

// ---- the draw grid ---------------------------------------------------------------------------

// Rows (Across false) or columns (Across true) of the draw grid: n scrollable ones and the
// fixed one, 20 of the other kind, each cell drawn with its coordinates.
struct TGridAxisOps {
  bool Across;
  Integer Count(TCustomGrid& g) const { return Across ? g.ColCount() : g.RowCount(); }
  void SetCount(TCustomGrid& g, Integer n) const {
    if (Across)
      g.SetColCount(n);
    else
      g.SetRowCount(n);
  }
  void Move(TCustomGrid& g, Integer From, Integer To) const {
    if (Across)
      g.MoveColumn(From, To);
    else
      g.MoveRow(From, To);
  }
  void SetSize(TCustomGrid& g, Integer i, Integer v) const {
    if (Across)
      g.SetColWidths(i, v);
    else
      g.SetRowHeights(i, v);
  }
  void Select(TCustomGrid& g, Integer i) const {
    if (Across)
      g.SetCol(i);
    else
      g.SetRow(i);
  }
};

struct TGrid : TShown<TDrawGrid> {
  TGrid(const TGridAxisOps& A, Integer n) {
    A.SetCount(*Control, n + 1);
    if (A.Across)
      Control->SetRowCount(20);
    else
      Control->SetColCount(20);
    TDrawGrid* g = Control;
    g->OnDrawCell = [g](TObject*, Integer c, Integer r, const TRect& R, TGridDrawState) {
      g->Canvas().TextRect(R, R.Left + 2, R.Top + 2, IntToStr(c) + u":" + IntToStr(r));
    };
    Application().ProcessMessages();
  }
};

// Where an item is inserted or changed: the first scrollable one, the middle one, the last.
enum TWhere { wStart, wMiddle, wEnd };
Integer At(TWhere w, Integer First, Integer Last) {
  return w == wStart ? First : w == wMiddle ? (First + Last) / 2 : Last;
}

void BM_GridInsertDelete(benchmark::State& state, TGridAxisOps A, TWhere W) {
  TGrid grid(A, static_cast<Integer>(state.range(0)));
  TDrawGrid& g = *grid.Control;
  for (auto _ : state) {
    // A new last item moved to its place, then moved back and removed.
    const Integer n = A.Count(g);
    A.SetCount(g, n + 1);
    const Integer to = At(W, 1, n);
    A.Move(g, n, to);
    A.Move(g, to, n);
    A.SetCount(g, n);
  }
  Application().ProcessMessages();
}

void BM_GridSetSize(benchmark::State& state, TGridAxisOps A, TWhere W) {
  TGrid grid(A, static_cast<Integer>(state.range(0)));
  TDrawGrid& g = *grid.Control;
  const Integer i = At(W, 1, A.Count(g) - 1);
  Integer k = 0;
  for (auto _ : state) A.SetSize(g, i, 20 + (++k & 7));
  Application().ProcessMessages();
}

// The current cell moved to the item and back to the first, scrolling each into view, and the
// grid painted.
void BM_GridSelect(benchmark::State& state, TGridAxisOps A, TWhere W) {
  TGrid grid(A, static_cast<Integer>(state.range(0)));
  TDrawGrid& g = *grid.Control;
  const Integer i = At(W, 1, A.Count(g) - 1);
  for (auto _ : state) {
    A.Select(g, i);
    g.Update();
    A.Select(g, 1);
    g.Update();
  }
}

// Ctrl+End and Ctrl+Home: the last cell and the first, scrolled into view and painted.
void BM_GridCtrlEndHome(benchmark::State& state, TGridAxisOps A) {
  TGrid grid(A, static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    HeadlessBackend().PressKey(VK_END, {ssCtrl});
    HeadlessBackend().PressKey(VK_HOME, {ssCtrl});
  }
  if (grid.Control->Row() != 1 || grid.Control->Col() != 1) state.SkipWithError("not home");
}

// The selection spread over every item and back to one cell, painted.
void BM_GridSelectAll(benchmark::State& state, TGridAxisOps A) {
  TGrid grid(A, static_cast<Integer>(state.range(0)));
  TDrawGrid& g = *grid.Control;
  for (auto _ : state) {
    g.SetSelection({1, 1, g.ColCount() - 1, g.RowCount() - 1});
    g.Update();
    g.SetSelection({1, 1, 1, 1});
    g.Update();
  }
}

// The count set to n + 1 from 2 and back (every item made and removed).
void BM_GridCount(benchmark::State& state, TGridAxisOps A) {
  const auto n = static_cast<Integer>(state.range(0));
  TGrid grid(A, 1);
  TDrawGrid& g = *grid.Control;
  for (auto _ : state) {
    A.SetCount(g, n + 1);
    Application().ProcessMessages();
    A.SetCount(g, 2);
    Application().ProcessMessages();
  }
  PerItem(state);
}

// ---- the table editor ------------------------------------------------------------------------

// The table editor over n rows of 8 columns (Across false) or n columns of 8 rows.
struct TTable : TShown<TNTabEd> {
  bool Across;
  TTable(bool AAcross, Integer n) : Across(AAcross) {
    if (Across)
      Control->Redimension(n, 8);
    else
      Control->Redimension(8, n);
    Application().ProcessMessages();
  }
  Integer Count() const { return Across ? Control->NrOfColumns() : Control->NrOfRows(); }
  void Insert(Integer i) const {
    if (Across)
      Control->InsertColumn(i);
    else
      Control->InsertRow(i);
  }
  void Remove(Integer i) const {
    if (Across)
      Control->RemoveColumn(i);
    else
      Control->RemoveRow(i);
  }
};

void BM_TableInsertRemove(benchmark::State& state, bool Across, TWhere W) {
  TTable t(Across, static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    const Integer i = At(W, 1, t.Count() + 1);
    t.Insert(i);
    t.Remove(i);
  }
}

// The floor of a row inserted and removed again in cells stored column by column, as the table
// keeps them: the tail of each of the 8 columns moved one cell on and back by one memmove each
// (the cells only; the table also moves each column's cell states, and the row names and
// attributes).
void BM_ColumnsInsertRemoveRow(benchmark::State& state, TWhere W) {
  const auto n = static_cast<std::size_t>(state.range(0));
  constexpr std::size_t kCols = 8;
  const std::size_t stride = n + n / 2;  // room to grow, as the table's store keeps
  std::vector<Double> cells(kCols * stride, 1.0);
  for (auto _ : state) {
    const auto i = static_cast<std::size_t>(At(W, 1, static_cast<Integer>(n) + 1) - 1);
    for (std::size_t c = 0; c < kCols; ++c) {
      Double* col = cells.data() + c * stride;
      std::memmove(col + i + 1, col + i, (n - i) * sizeof(Double));
      col[i] = 0.0;
    }
    for (std::size_t c = 0; c < kCols; ++c) {
      Double* col = cells.data() + c * stride;
      std::memmove(col + i, col + i + 1, (n - i) * sizeof(Double));
    }
    benchmark::ClobberMemory();
  }
}

void BM_TableSetElem(benchmark::State& state, bool Across, TWhere W) {
  TTable t(Across, static_cast<Integer>(state.range(0)));
  const Integer i = At(W, 1, t.Count());
  Double v = 0;
  for (auto _ : state) {
    if (Across)
      t.Control->SetElem(i, 4, v += 1);
    else
      t.Control->SetElem(4, i, v += 1);
  }
  Application().ProcessMessages();
}

// The current cell moved to the item and back to the first (grid coordinates), painted.
void BM_TableSelect(benchmark::State& state, bool Across, TWhere W) {
  TTable t(Across, static_cast<Integer>(state.range(0)));
  TNTabEd& e = *t.Control;
  const Integer first = Across ? e.FixedCols() : e.FixedRows();
  const Integer i = At(W, first, (Across ? e.ColCount() : e.RowCount()) - 1);
  for (auto _ : state) {
    if (Across)
      e.SetCol(i);
    else
      e.SetRow(i);
    e.Update();
    if (Across)
      e.SetCol(first);
    else
      e.SetRow(first);
    e.Update();
  }
}

// The view moved to the last item and back (TopRow / LeftCol), painted.
void BM_TableScrollEnd(benchmark::State& state, bool Across) {
  TTable t(Across, static_cast<Integer>(state.range(0)));
  TNTabEd& e = *t.Control;
  const Integer n = t.Count();
  for (auto _ : state) {
    if (Across)
      e.SetLeftCol(n);
    else
      e.SetTopRow(n);
    e.Update();
    if (Across)
      e.SetLeftCol(1);
    else
      e.SetTopRow(1);
    e.Update();
  }
}

// NrOfRows (NrOfColumns) set to n from 1 and back.
void BM_TableCount(benchmark::State& state, bool Across) {
  const auto n = static_cast<Integer>(state.range(0));
  TTable t(Across, 1);
  TNTabEd& e = *t.Control;
  for (auto _ : state) {
    if (Across)
      e.SetNrOfColumns(n);
    else
      e.SetNrOfRows(n);
    Application().ProcessMessages();
    if (Across)
      e.SetNrOfColumns(1);
    else
      e.SetNrOfRows(1);
    Application().ProcessMessages();
  }
  PerItem(state);
}

// The table's lines and names in a fixed order of their own: line i gets 7919 i mod n, so that
// a sort has work to do.
void Scramble(TTable& t) {
  TNTabEd& e = *t.Control;
  const Integer n = t.Count();
  e.SetSuppressPaint(true);
  for (Integer i = 1; i <= n; ++i) {
    const Double v = static_cast<Double>(Int64{i} * 7919 % n);
    // Attributes from 97 values (many ties) and, for columns, decimal places of their own.
    const auto a = static_cast<Byte>(Int64{i} * 7919 % 97);
    if (t.Across) {
      e.SetElem(i, 1, v);
      e.SetColAttrib(i, a);
      e.SetPrecision(i, static_cast<ShortInt>(i % 12 - 1));
    } else {
      e.SetElem(1, i, v);
      e.SetRowAttrib(i, a);
    }
  }
  e.SetSuppressPaint(false);
}

// One whole-table command over n rows (columns), reported per item: the lines sorted by their
// values in line 1 (one ascending and one descending sort, so that each iteration sorts),
// mirrored twice, the last line's name found, and everything selected and copied.
// whSortSeen: the same sort with an application's handler on the table's OnSortExchange, which
// has the table report each exchange as it happens. whNameSort: the lines sorted by their names
// ("R-1" .. or "C-1" .., in the order of their texts) ascending and descending. whAttribSort:
// by their attributes (97 values), whHeadedSort: by their values in line 1 with their headers
// (columns carry their decimal places), both ways. whAttribSortSeen: the attribute sort with
// an application's handler on OnSortExchange (every exchange reported, the lines exchanged one by
// one, as the editor's heading sorts of columns did before they moved each line once).
enum TWhole {
  whSort,
  whSortSeen,
  whNameSort,
  whAttribSort,
  whAttribSortSeen,
  whHeadedSort,
  whMirror,
  whFind,
  whSelectAllCopy
};

void BM_TableWhole(benchmark::State& state, bool Across, TWhole What) {
  TTable t(Across, static_cast<Integer>(state.range(0)));
  TNTabEd& e = *t.Control;
  const Integer n = t.Count();
  Scramble(t);
  const TDTNameStr last = Across ? e.ColName(n) : e.RowName(n);
  Int64 seen = 0;
  const bool Seen = What == whSortSeen || What == whAttribSortSeen;
  if (Seen)
    e.Data->OnSortExchange = [relay = e.Data->OnSortExchange, &seen](
                                 TObject* Sender, Byte ExchgWhat, Integer index1, Integer index2,
                                 Integer first, Integer last) {
      ++seen;
      if (relay) relay(Sender, ExchgWhat, index1, index2, first, last);
    };
  for (auto _ : state) {
    switch (What) {
      case whSort:
      case whSortSeen:
        for (const bool ascending : {true, false}) {
          if (Across)
            e.SortCols(1, ascending, 1, 1, n, e.NrOfRows(), false);
          else
            e.SortRows(1, ascending, 1, 1, e.NrOfColumns(), n, false);
        }
        break;
      case whNameSort:
        for (const bool ascending : {true, false}) {
          if (Across)
            e.SortColNames(ascending, 1, 1, n, e.NrOfRows());
          else
            e.SortRowNames(ascending, 1, 1, e.NrOfColumns(), n);
        }
        break;
      case whAttribSort:
      case whAttribSortSeen:
        for (const bool ascending : {true, false}) {
          if (Across)
            e.SortColAttributes(ascending, 1, 1, n, e.NrOfRows());
          else
            e.SortRowAttributes(ascending, 1, 1, e.NrOfColumns(), n);
        }
        break;
      case whHeadedSort:
        for (const bool ascending : {true, false}) {
          if (Across)
            e.SortCols(1, ascending, 1, 1, n, e.NrOfRows(), true);
          else
            e.SortRows(1, ascending, 1, 1, e.NrOfColumns(), n, true);
        }
        break;
      case whMirror:
        for (int k = 0; k < 2; ++k)
          if (Across)
            e.MirrorColumns();
          else
            e.MirrorRows();
        break;
      case whFind:
        benchmark::DoNotOptimize(Across ? e.FindColIndex(last) : e.FindRowIndex(last));
        break;
      case whSelectAllCopy:
        e.PopupMenuClickSelAll(nullptr);
        e.PopupMenuClickCopy(nullptr);
        break;
    }
  }
  Application().ProcessMessages();
  if (Seen && seen == 0) state.SkipWithError("no exchange seen");
  PerItem(state);
}

// ---- the thumbnail strip ---------------------------------------------------------------------

struct TStrip : TShown<TThumbnails> {
  explicit TStrip(Integer n) {
    Control->SetSlideSelectMode(ssmMultiple);
    Control->SetMax(n);
    Application().ProcessMessages();
  }
};

// A slide selected and unselected (each change repaints the strip).
void BM_StripSelect(benchmark::State& state, TWhere W) {
  const auto n = static_cast<Integer>(state.range(0));
  TStrip s(n);
  const Integer i = At(W, 1, n);
  for (auto _ : state) {
    s.Control->SetSlideSelected(i, true);
    s.Control->SetSlideSelected(i, false);
  }
}

// The view moved to the last slide and back (each move repaints).
void BM_StripScrollEnd(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TStrip s(n);
  for (auto _ : state) {
    s.Control->SetFirstThumbIdx(n);
    s.Control->SetFirstThumbIdx(1);
  }
}

// End and Home: the highlight to the last slide and the first, scrolled into view.
void BM_StripEndHome(benchmark::State& state) {
  TStrip s(static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    HeadlessBackend().PressKey(VK_END);
    HeadlessBackend().PressKey(VK_HOME);
  }
  if (s.Control->FocusedSlide() != 1) state.SkipWithError("not home");
}

// Max set to n from 1 and back.
void BM_StripCount(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TStrip s(1);
  for (auto _ : state) {
    s.Control->SetMax(n);
    s.Control->SetMax(1);
  }
  PerItem(state);
}

// With the last slide selected: the count of selected slides, the first selected slide, and
// the selection reset (the last slide selected again).
void BM_StripWhole(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TStrip s(n);
  TThumbnails& t = *s.Control;
  t.SetSlideSelected(n, true);
  Integer sum = 0;
  for (auto _ : state) {
    sum += t.NumSlidesSelected() + t.FirstSelectedSlide();
    t.ResetAllSelections();
    t.SetSlideSelected(n, true);
  }
  if (sum != static_cast<Integer>(state.iterations()) * (n + 1)) state.SkipWithError("wrong sum");
  PerItem(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

const char* WhereName(TWhere w) {
  return w == wStart ? "start" : w == wMiddle ? "middle" : "end";
}

const bool kRegistered = [] {
  using benchmark::RegisterBenchmark;
  for (const bool across : {false, true}) {
    const TGridAxisOps a{across};
    const std::string item = across ? "column" : "row";
    const std::string grid = "DrawGrid ", table = "NTabEd ";
    for (const TWhere w : {wStart, wMiddle, wEnd}) {
      const std::string where = WhereName(w);
      RegisterBenchmark(
          (grid + "insert and delete a " + item + " at the " + where + "/ours").c_str(),
          BM_GridInsertDelete, a, w)
          ->Apply(Sizes);
      RegisterBenchmark((grid + "set the " + (across ? "width" : "height") + " of the " + where +
                         " " + item + "/ours")
                            .c_str(),
                        BM_GridSetSize, a, w)
          ->Apply(Sizes);
      // Selecting the first item and going back to it moves nothing.
      if (w != wStart)
        RegisterBenchmark(
            (grid + "select the " + where + " " + item + " and the first/ours").c_str(),
            BM_GridSelect, a, w)
            ->Apply(Sizes);
      RegisterBenchmark(
          (table + "insert and remove a " + item + " at the " + where + "/ours").c_str(),
          BM_TableInsertRemove, across, w)
          ->Apply(Sizes);
      if (!across)
        RegisterBenchmark(
            (table + "insert and remove a row at the " + where + "/peer:memmove").c_str(),
            BM_ColumnsInsertRemoveRow, w)
            ->Apply(Sizes);
      RegisterBenchmark((table + "set a cell of the " + where + " " + item + "/ours").c_str(),
                        BM_TableSetElem, across, w)
          ->Apply(Sizes);
      if (w != wStart)
        RegisterBenchmark(
            (table + "select the " + where + " " + item + " and the first/ours").c_str(),
            BM_TableSelect, across, w)
            ->Apply(Sizes);
    }
    RegisterBenchmark((grid + item + "s: Ctrl+End and Ctrl+Home/ours").c_str(), BM_GridCtrlEndHome,
                      a)
        ->Apply(Sizes);
    RegisterBenchmark((grid + item + "s: select all and one/ours").c_str(), BM_GridSelectAll, a)
        ->Apply(Sizes);
    RegisterBenchmark((grid + (across ? "ColCount" : "RowCount") + " := n and 2/ours").c_str(),
                      BM_GridCount, a)
        ->Apply(Sizes);
    RegisterBenchmark((table + item + "s: scroll to the last and the first/ours").c_str(),
                      BM_TableScrollEnd, across)
        ->Apply(Sizes);
    RegisterBenchmark((table + (across ? "NrOfColumns" : "NrOfRows") + " := n and 1/ours").c_str(),
                      BM_TableCount, across)
        ->Apply(Sizes);
    RegisterBenchmark(
        (table + item + "s sorted ascending and descending/peer:exchanges seen").c_str(),
        BM_TableWhole, across, whSortSeen)
        ->Apply(Sizes);
    RegisterBenchmark(
        (table + item + "s sorted by attribute both ways/peer:exchanges seen").c_str(),
        BM_TableWhole, across, whAttribSortSeen)
        ->Apply(Sizes);
    const std::pair<TWhole, const char*> wholes[] = {
        {whSort, "sorted ascending and descending"},
        {whNameSort, "sorted by name both ways"},
        {whAttribSort, "sorted by attribute both ways"},
        {whHeadedSort, "sorted with headers both ways"},
        {whMirror, "mirrored twice"},
        {whFind, ": the last one found by name"},
        {whSelectAllCopy, ": select all and copy"}};
    for (const auto& [what, name] : wholes)
      RegisterBenchmark((table + item + "s" + (*name == ':' ? "" : " ") + name + "/ours").c_str(),
                        BM_TableWhole, across, what)
          ->Apply(Sizes);
  }
  for (const TWhere w : {wStart, wMiddle, wEnd})
    RegisterBenchmark(
        (std::string("Thumbnails select and unselect the ") + WhereName(w) + " slide/ours").c_str(),
        BM_StripSelect, w)
        ->Apply(Sizes);
  RegisterBenchmark("Thumbnails scroll to the last slide and the first/ours", BM_StripScrollEnd)
      ->Apply(Sizes);
  RegisterBenchmark("Thumbnails End and Home/ours", BM_StripEndHome)->Apply(Sizes);
  RegisterBenchmark("Thumbnails Max := n and 1/ours", BM_StripCount)->Apply(Sizes);
  RegisterBenchmark("Thumbnails count, first selected and reset/ours", BM_StripWhole)->Apply(Sizes);
  return true;
}();

}  // namespace
