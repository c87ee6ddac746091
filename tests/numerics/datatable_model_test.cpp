// A long random sequence of structural operations on a table, checked after every call
// against a plain model made of standard containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"

namespace kyt {
namespace {

// The table as plain data: everything that belongs to a column or a row, 0-based.
struct TModel {
  // A column owns its cells, so erasing, swapping or sorting elements of Cols moves its header,
  // values and states together. A row is spread over RowNames, RowAttribs and two vectors in every
  // column, so each row operation has to touch all of them.
  struct Column {
    std::string Name;
    Integer Attrib = 0;
    TMScaleType Type = stInterval;
    std::vector<Double> Values;
    std::vector<Byte> States;
  };
  std::vector<Column> Cols;
  std::vector<std::string> RowNames;
  std::vector<Integer> RowAttribs;

  std::size_t NCols() const { return Cols.size(); }
  // The row count is taken from RowNames, so that vector has to be right before anything sizes new
  // cells by NRows().
  std::size_t NRows() const { return RowNames.size(); }

  // Starts as the 1 x 1 table that a new TDataTable is expected to be, default names included.
  TModel() {
    Cols.push_back(Column{"C-1", 0, stInterval, {0.0}, {0}});
    RowNames = {"R-1"};
    RowAttribs = {0};
  }

  // A size below 1 in either direction refuses the whole call: Resize(0, 5) leaves the rows alone
  // too. Otherwise old content stays, and new rows and columns get default names by position, so
  // growing from 2 to 4 rows adds R-3 and R-4.
  void Resize(Integer nc, Integer nr) {
    if (nc < 1 || nr < 1) return;
    for (Column& c : Cols) {
      c.Values.resize(static_cast<std::size_t>(nr), 0.0);
      c.States.resize(static_cast<std::size_t>(nr), 0);
    }
    for (std::size_t r = NRows(); r < static_cast<std::size_t>(nr); ++r) {
      RowNames.push_back("R-" + std::to_string(r + 1));
      RowAttribs.push_back(0);
    }
    RowNames.resize(static_cast<std::size_t>(nr));
    RowAttribs.resize(static_cast<std::size_t>(nr));
    // New columns take their length from NRows(), so the rows must already have their final number
    // here.
    for (std::size_t c = NCols(); c < static_cast<std::size_t>(nc); ++c)
      Cols.push_back(Column{"C-" + std::to_string(c + 1), 0, stInterval,
                            std::vector<Double>(NRows(), 0.0), std::vector<Byte>(NRows(), 0)});
    // Only shrinking is left to do at this point, since the loop above has done any growing.
    Cols.resize(static_cast<std::size_t>(nc));
  }
  // The index is 0-based and may equal NRows(), which appends. An inserted row has an empty name,
  // unlike the numbered names that Resize gives.
  void InsertRow(std::size_t at) {
    RowNames.insert(RowNames.begin() + at, "");
    RowAttribs.insert(RowAttribs.begin() + at, 0);
    for (Column& c : Cols) {
      c.Values.insert(c.Values.begin() + at, 0.0);
      c.States.insert(c.States.begin() + at, 0);
    }
  }
  // Nothing is checked here: the caller must keep first + count within NRows() and leave at least
  // one row.
  void EraseRows(std::size_t first, std::size_t count) {
    RowNames.erase(RowNames.begin() + first, RowNames.begin() + first + count);
    RowAttribs.erase(RowAttribs.begin() + first, RowAttribs.begin() + first + count);
    for (Column& c : Cols) {
      c.Values.erase(c.Values.begin() + first, c.Values.begin() + first + count);
      c.States.erase(c.States.begin() + first, c.States.begin() + first + count);
    }
  }
  void SwapRows(std::size_t a, std::size_t b) {
    std::swap(RowNames[a], RowNames[b]);
    std::swap(RowAttribs[a], RowAttribs[b]);
    for (Column& c : Cols) {
      std::swap(c.Values[a], c.Values[b]);
      std::swap(c.States[a], c.States[b]);
    }
  }
};

// The sizes are compared first because the loops index the model's vectors by the table's counts.
// A failed ASSERT leaves only this function, so the caller has to ask for HasFatalFailure itself.
void ExpectSame(const TDataTable& t, const TModel& m) {
  // Sizes of the table, its matrix and the model agree after every call.
  ASSERT_EQ(t.NrOfColumns(), t.NumericData()->NrOfColumns());
  ASSERT_EQ(t.NrOfRows(), t.NumericData()->NrOfRows());
  ASSERT_EQ(static_cast<std::size_t>(t.NrOfColumns()), m.NCols());
  ASSERT_EQ(static_cast<std::size_t>(t.NrOfRows()), m.NRows());
  for (Integer r = 1; r <= t.NrOfRows(); ++r) {
    ASSERT_EQ(t.RowName(r).Str(), m.RowNames[static_cast<std::size_t>(r - 1)]) << "row " << r;
    ASSERT_EQ(t.RowAttrib(r), m.RowAttribs[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
  for (Integer c = 1; c <= t.NrOfColumns(); ++c) {
    const TModel::Column& mc = m.Cols[static_cast<std::size_t>(c - 1)];
    ASSERT_EQ(t.ColName(c).Str(), mc.Name) << "column " << c;
    ASSERT_EQ(t.ColAttrib(c), mc.Attrib) << "column " << c;
    ASSERT_EQ(t.MScaleType(c), mc.Type) << "column " << c;
    for (Integer r = 1; r <= t.NrOfRows(); ++r) {
      ASSERT_EQ(t.Elem(c, r), mc.Values[static_cast<std::size_t>(r - 1)]) << c << ", " << r;
      ASSERT_EQ(t.CellState(c, r), mc.States[static_cast<std::size_t>(r - 1)]) << c << ", " << r;
    }
  }
}

// Each step applies one random operation with the same arguments to the table and the model, then
// compares them completely. The conditions in the cases spell out which arguments the table must
// accept; for others the model stays as it is, so a refused call that changes something is
// noticed.
TEST(DataTableModel, RandomStructuralOperationsKeepEverythingInStep) {
  std::mt19937 Rng(20261215);
  // Both ends are included, so Pick(0, nr + 1) also yields the nearest invalid row index on either
  // side.
  auto Pick = [&Rng](Integer lo, Integer hi) {
    return std::uniform_int_distribution<Integer>(lo, hi)(Rng);
  };
  TDataTable t(nullptr);
  TModel m;
  // Never reset, so every name written by case 1 is new and a misplaced row shows up by its name.
  Integer NameCounter = 0;
  for (int Step = 0; Step < 3000; ++Step) {
    // The sizes before the operation; the cases judge their arguments by these even after the
    // table has changed.
    const auto nc = static_cast<Integer>(m.NCols());
    const auto nr = static_cast<Integer>(m.NRows());
    const int Op = Pick(0, 15);
    std::string What = std::to_string(Step) + ": op " + std::to_string(Op);
    switch (Op) {
      case 0: {  // resize, sometimes to a refused size
        const Integer c = Pick(-1, 6), r = Pick(-1, 8);
        What += " resize " + std::to_string(c) + " " + std::to_string(r);
        t.Resize(c, r);
        m.Resize(c, r);
        break;
      }
      case 1: {  // write a cell (inside or outside), its state and the headers
        const Integer c = Pick(0, nc + 1), r = Pick(0, nr + 1);
        // Quarters from -12.5 to 12.5 are exact in binary, so ExpectSame can compare values with
        // ==.
        const Double v = Pick(-50, 50) / 4.0;
        // The full byte range sets the bits 64 and 128 that cases 13 and 14 search for.
        const auto s = static_cast<Byte>(Pick(0, 255));
        t.SetElem(c, r, v);
        t.SetCellState(c, r, s);
        // A cell needs both indices inside, but the headers need only their own: with c = 0 and r
        // = 1 the value and state are dropped while the row name still changes.
        if (c >= 1 && c <= nc && r >= 1 && r <= nr) {
          m.Cols[static_cast<std::size_t>(c - 1)].Values[static_cast<std::size_t>(r - 1)] = v;
          m.Cols[static_cast<std::size_t>(c - 1)].States[static_cast<std::size_t>(r - 1)] = s;
        }
        const std::string Name = "n" + std::to_string(++NameCounter);
        const Integer a = Pick(-1000, 1000);
        t.SetRowName(r, Name);
        t.SetColAttrib(c, a);
        if (r >= 1 && r <= nr) m.RowNames[static_cast<std::size_t>(r - 1)] = Name;
        if (c >= 1 && c <= nc) m.Cols[static_cast<std::size_t>(c - 1)].Attrib = a;
        const TMScaleType Type = Pick(0, 1) ? stRatio : stInterval;
        t.SetMScaleType(c, Type);
        if (c >= 1 && c <= nc) m.Cols[static_cast<std::size_t>(c - 1)].Type = Type;
        break;
      }
      case 2: {
        const Integer ix = Pick(0, nr + 2);
        t.InsertRow(ix);
        // Index nr + 1 is valid and appends; 0 and nr + 2 must change nothing.
        if (ix >= 1 && ix <= nr + 1) m.InsertRow(static_cast<std::size_t>(ix - 1));
        break;
      }
      case 3: {
        const Integer ix = Pick(0, nr + 1);
        t.RemoveRow(ix);
        // The last remaining row cannot be removed, so a table never becomes empty; case 5 holds
        // the same for columns.
        if (ix >= 1 && ix <= nr && nr >= 2) m.EraseRows(static_cast<std::size_t>(ix - 1), 1);
        break;
      }
      case 4: {
        const Integer ix = Pick(0, nc + 2);
        t.InsertColumn(ix);
        if (ix >= 1 && ix <= nc + 1) {
          TModel::Column New{"", 0, stInterval, std::vector<Double>(m.NRows(), 0.0),
                             std::vector<Byte>(m.NRows(), 0)};
          m.Cols.insert(m.Cols.begin() + (ix - 1), New);
        }
        break;
      }
      case 5: {
        const Integer ix = Pick(0, nc + 1);
        t.RemoveColumn(ix);
        if (ix >= 1 && ix <= nc && nc >= 2) m.Cols.erase(m.Cols.begin() + (ix - 1));
        break;
      }
      case 6: {  // a block of rows, often every row or a bad range
        Integer a = Pick(0, nr + 1), b = Pick(0, nr + 1);
        if (Pick(0, 4) == 0) a = b = 0;
        // The table gets the range as drawn; 0, 0 stands for all rows and is spelled out as 1 ..
        // nr only afterwards, for the model.
        const Integer Got = t.RemoveRows(a, b);
        if (a == 0 && b == 0) {
          a = 1;
          b = nr;
        }
        // At least one row must remain. With nr = 5, the range 2 .. 4 removes and returns 3, while
        // 1 .. 5 fails on 5 < 5 and returns -1.
        const bool Ok = a >= 1 && b <= nr && a <= b && b - a + 1 < nr;
        ASSERT_EQ(Got, Ok ? b - a + 1 : -1) << What;
        if (Ok) m.EraseRows(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
        break;
      }
      case 7: {
        const Integer a = Pick(0, nr + 1), b = Pick(0, nr + 1);
        t.ExchangeRows(a, b);
        if (a >= 1 && a <= nr && b >= 1 && b <= nr)
          m.SwapRows(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - 1));
        break;
      }
      case 8: {
        const Integer a = Pick(0, nc + 1), b = Pick(0, nc + 1);
        t.ExchangeColumns(a, b);
        if (a >= 1 && a <= nc && b >= 1 && b <= nc)
          std::swap(m.Cols[static_cast<std::size_t>(a - 1)],
                    m.Cols[static_cast<std::size_t>(b - 1)]);
        break;
      }
      case 9:
        t.MirrorRows();
        // Swapping half the rows is enough: with 5 rows, 0 and 4 then 1 and 3 change places and
        // row 2 stays. Running to nr would swap everything back.
        for (Integer i = 0; i < nr / 2; ++i)
          m.SwapRows(static_cast<std::size_t>(i), static_cast<std::size_t>(nr - 1 - i));
        break;
      case 10:
        t.MirrorColumns();
        std::reverse(m.Cols.begin(), m.Cols.end());
        break;
      case 11: {  // sort a block of rows by distinct attributes
        std::vector<Integer> Keys(static_cast<std::size_t>(nr));
        // Distinct keys leave no ties, so the expected order does not depend on how the sort
        // treats equal attributes. Four rows get -3, -2, -1 and 0 in shuffled order.
        std::iota(Keys.begin(), Keys.end(), -3);
        std::shuffle(Keys.begin(), Keys.end(), Rng);
        for (Integer r = 1; r <= nr; ++r) {
          t.SetRowAttrib(r, Keys[static_cast<std::size_t>(r - 1)]);
          m.RowAttribs[static_cast<std::size_t>(r - 1)] = Keys[static_cast<std::size_t>(r - 1)];
        }
        Integer lc = Pick(0, nc), hc = Pick(0, nc), lr = Pick(0, nr), hr = Pick(0, nr);
        const bool Asc = Pick(0, 1) == 1;
        t.SortRowAttributes(Asc, lc, lr, hc, hr);
        // The sort received the raw bounds, which may be 0 or reversed. The same variables are now
        // normalised by the table's own methods, and the code below relies on 1 <= lr <= hr <= nr.
        t.MakeValidColRange(lc, hc);
        t.MakeValidRowRange(lr, hr);
        // The rows lr .. hr in key order: headers move whole, values and states only in the
        // columns lc .. hc.
        std::vector<std::size_t> Order(static_cast<std::size_t>(hr - lr + 1));
        // Order holds 0-based indices into the whole model, not offsets within the block: lr = 2
        // and hr = 4 give 1, 2, 3. Once sorted, Order[k] is the row that belongs at lr - 1 + k.
        std::iota(Order.begin(), Order.end(), static_cast<std::size_t>(lr - 1));
        std::sort(Order.begin(), Order.end(), [&](std::size_t x, std::size_t y) {
          return Asc ? m.RowAttribs[x] < m.RowAttribs[y] : m.RowAttribs[x] > m.RowAttribs[y];
        });
        // Rows are overwritten in place, so the sources must come from a copy; otherwise a later
        // step could read a row already replaced.
        const TModel Before = m;
        for (std::size_t k = 0; k < Order.size(); ++k) {
          const std::size_t Dst = static_cast<std::size_t>(lr - 1) + k;
          m.RowNames[Dst] = Before.RowNames[Order[k]];
          m.RowAttribs[Dst] = Before.RowAttribs[Order[k]];
          for (Integer c = lc; c <= hc; ++c) {
            m.Cols[static_cast<std::size_t>(c - 1)].Values[Dst] =
                Before.Cols[static_cast<std::size_t>(c - 1)].Values[Order[k]];
            m.Cols[static_cast<std::size_t>(c - 1)].States[Dst] =
                Before.Cols[static_cast<std::size_t>(c - 1)].States[Order[k]];
          }
        }
        break;
      }
      case 12: {  // sort all columns by distinct names
        std::vector<Integer> Keys(static_cast<std::size_t>(nc));
        // Starting at 10 gives all names two digits for up to 90 columns, so text order and number
        // order agree; k9 would sort after k10.
        std::iota(Keys.begin(), Keys.end(), 10);
        std::shuffle(Keys.begin(), Keys.end(), Rng);
        for (Integer c = 1; c <= nc; ++c) {
          const std::string Name = "k" + std::to_string(Keys[static_cast<std::size_t>(c - 1)]);
          t.SetColName(c, Name);
          m.Cols[static_cast<std::size_t>(c - 1)].Name = Name;
        }
        t.SortColNames(true, 0, 0, 0, 0);
        // The four zeros select the whole table, so complete columns move, with attribute, type
        // and cells.
        std::sort(m.Cols.begin(), m.Cols.end(),
                  [](const TModel::Column& x, const TModel::Column& y) { return x.Name < y.Name; });
        break;
      }
      case 13: {  // remove the rows (columns) that carry mark A, never all of them
        const Byte Mask = 64;
        std::vector<std::size_t> Marked;
        for (std::size_t r = 0; r < m.NRows(); ++r)
          for (const TModel::Column& c : m.Cols)
            if (c.States[r] & Mask) {
              Marked.push_back(r);
              // One marked cell is enough; without leaving the loop a row would be listed, and
              // later erased, several times.
              break;
            }
        const Integer Got = t.RemoveMarkedRows(0, 0, Mask);
        const bool All = Marked.size() == m.NRows();
        ASSERT_EQ(Got, All ? -1 : static_cast<Integer>(Marked.size())) << What;
        // Erasing from the highest index down keeps the remaining ones valid: for rows 1 and 3,
        // erasing 1 first would shift row 3 to 2.
        if (!All)
          for (auto it = Marked.rbegin(); it != Marked.rend(); ++it) m.EraseRows(*it, 1);
        break;
      }
      case 14: {
        const Byte Mask = 128;
        std::vector<TModel::Column> Kept;
        for (const TModel::Column& c : m.Cols)
          if (std::none_of(c.States.begin(), c.States.end(), [](Byte s) { return s & 128; }))
            Kept.push_back(c);
        const Integer Got = t.RemoveMarkedColumns(0, 0, Mask);
        const auto Removed = static_cast<Integer>(m.NCols() - Kept.size());
        // If every column is marked, the call returns -1 and removes nothing; with 3 of 5 columns
        // kept it returns 2.
        ASSERT_EQ(Got, Kept.empty() ? -1 : Removed) << What;
        if (!Kept.empty()) m.Cols = Kept;
        break;
      }
      case 15: {
        const Integer c = Pick(-1, 7);
        t.SetNrCols(c);
        // Passing the current row count restricts the change to columns; values below 1 are
        // refused by Resize.
        m.Resize(c, static_cast<Integer>(m.NRows()));
        break;
      }
    }
    SCOPED_TRACE(What);
    ExpectSame(t, m);
    // Without this return the loop would go on with a table and model that already differ, and
    // later failures would hide the first one.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kyt
