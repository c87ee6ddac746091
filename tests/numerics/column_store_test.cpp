// The cell storage of TMatrix (one block, column by column): its values against an array of
// columns taken through the same steps, the room it keeps while it grows a line at a time, and
// a failed allocation.
#include "numerics/detail/column_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using detail::TColumnStore;
using TModel = std::vector<std::vector<Double>>;

TModel Of(const TColumnStore& s) {
  TModel m(s.size());
  for (std::size_t c = 0; c < s.size(); ++c) m[c].assign(s[c].begin(), s[c].end());
  return m;
}

void ResizeModel(TModel& m, std::size_t nc, std::size_t nr) {
  m.resize(nc);
  for (auto& Column : m) Column.resize(nr, 0.0);
}

// Every cell of both := a value unique to the cell and the step.
void Number(TColumnStore& s, TModel& m, int Step) {
  for (std::size_t c = 0; c < s.size(); ++c)
    for (std::size_t r = 0; r < s.Rows(); ++r)
      s[c][r] = m[c][r] = 1000.0 * Step + 10.0 * static_cast<Double>(c) + static_cast<Double>(r);
}

TEST(ColumnStore, ResizeKeepsTheOverlapAndZeroesEveryNewCell) {
  // Shrinking within the room and growing again must not bring the old cells back.
  const std::vector<std::pair<std::size_t, std::size_t>> Steps = {
      {3, 4}, {5, 4}, {5, 7}, {4, 5}, {5, 7}, {1, 1}, {6, 2}, {6, 12}, {2, 12}, {3, 13}, {3, 3}};
  TColumnStore s(1, 1);
  TModel m{{0.0}};
  int Step = 0;
  for (const auto& [nc, nr] : Steps) {
    SCOPED_TRACE(testing::Message() << nc << " x " << nr);
    Number(s, m, ++Step);
    s.Resize(nc, nr);
    ResizeModel(m, nc, nr);
    EXPECT_EQ(s.size(), nc);
    EXPECT_EQ(s.Rows(), nr);
    EXPECT_EQ(Of(s), m);
  }
}

TEST(ColumnStore, LineMovesAgreeWithAnArrayOfColumns) {
  struct TCase {
    const char* Name;
    void (*Store)(TColumnStore&);
    void (*Model)(TModel&);
  };
  const TCase Cases[] = {
      {"rotate columns 1 .. 4 to start at 3", [](TColumnStore& s) { s.RotateColumns(1, 3, 5); },
       [](TModel& m) { std::rotate(m.begin() + 1, m.begin() + 3, m.begin() + 5); }},
      {"swap columns 0 and 4", [](TColumnStore& s) { s.SwapColumns(0, 4); },
       [](TModel& m) { std::swap(m[0], m[4]); }},
      {"erase column 1", [](TColumnStore& s) { s.EraseColumn(1); },
       [](TModel& m) { m.erase(m.begin() + 1); }},
      {"erase column 0, then grow to 6 columns",
       [](TColumnStore& s) {
         s.EraseColumn(0);
         s.Resize(6, 4);
       },
       [](TModel& m) {
         m.erase(m.begin());
         ResizeModel(m, 6, 4);
       }},
      {"erase column 3", [](TColumnStore& s) { s.EraseColumn(3); },
       [](TModel& m) { m.erase(m.begin() + 3); }},
      {"erase the last column", [](TColumnStore& s) { s.EraseColumn(4); },
       [](TModel& m) { m.pop_back(); }},
      {"erase row 2", [](TColumnStore& s) { s.EraseRow(2); },
       [](TModel& m) {
         for (auto& Column : m) Column.erase(Column.begin() + 2);
       }},
      {"transpose", [](TColumnStore& s) { s.Transpose(); },
       [](TModel& m) {
         TModel t(m[0].size(), std::vector<Double>(m.size()));
         for (std::size_t c = 0; c < m.size(); ++c)
           for (std::size_t r = 0; r < m[c].size(); ++r) t[r][c] = m[c][r];
         m = t;
       }},
  };
  for (const TCase& Case : Cases) {
    for (bool WithRoom : {false, true}) {
      SCOPED_TRACE(testing::Message() << Case.Name << (WithRoom ? ", grown a line at a time" : ""));
      // Grown a line at a time, the store has more room than cells in both directions.
      TColumnStore s(1, 1);
      if (WithRoom) {
        for (std::size_t r = 2; r <= 5; ++r) s.Resize(1, r);  // room for 6 rows
        for (std::size_t c = 2; c <= 5; ++c) s.Resize(c, 4);  // room for 6 columns
      } else {
        s.Resize(5, 4);
      }
      ASSERT_EQ(s.Stride() > 4 && s.ColumnRoom() > 5, WithRoom);
      TModel m(5, std::vector<Double>(4));
      Number(s, m, 1);
      Case.Store(s);
      Case.Model(m);
      EXPECT_EQ(Of(s), m);
      EXPECT_EQ(Of(TColumnStore(s)), m);  // a copy holds the same cells
    }
  }
}

TEST(ColumnStore, GrowingALineAtATimeKeepsAtMostHalfAgainAsMuchRoom) {
  // Rows (Stride) and columns (ColumnRoom) alike: each growth past the room reallocates with
  // room for half as much again, so growing to n lines reallocates about log(n) / log(1.5)
  // times (17 times for 1000: 1, 2, 3, 4, 6, 9, 13, ..., 711, 1066) and never keeps more than
  // 1.5 n.
  for (bool Rows : {true, false}) {
    SCOPED_TRACE(Rows ? "rows" : "columns");
    TColumnStore s(1, 1);
    const Double* Block = s[0].data();
    int Moves = 0;
    const auto Room = [&] { return Rows ? s.Stride() : s.ColumnRoom(); };
    for (std::size_t n = 2; n <= 1000; ++n) {
      Rows ? s.Resize(1, n) : s.Resize(n, 1);
      if (s[0].data() != Block) ++Moves;
      Block = s[0].data();
      ASSERT_GE(Room(), n);
      ASSERT_LE(2 * Room(), 3 * n);
    }
    EXPECT_EQ(Room(), 1066u);
    EXPECT_EQ(Moves, 17);
    // The room is given back when less than half of it is used.
    const std::size_t Full = Room();
    Rows ? s.Resize(1, Full / 2 + 1) : s.Resize(Full / 2 + 1, 1);
    EXPECT_EQ(Room(), Full);
    Rows ? s.Resize(1, Full / 2 - 1) : s.Resize(Full / 2 - 1, 1);
    EXPECT_EQ(Room(), Full / 2 - 1);
  }
}

TEST(ColumnStore, AFailedAllocationLeavesTheMatrixAsItWas) {
  TMatrix m(nullptr);
  m.SetName(u"Grid");
  m.Resize(3, 4);
  m.FillSerial(1, 1);
  // 2^31 - 1 columns of as many rows are more bytes than an address can count.
  KYT_EXPECT_RAISES(m.Resize(INT_MAX, INT_MAX), EKYTMatrixError,
                    "Component \"Grid\": not enough memory on heap");
  EXPECT_EQ(m.NrOfColumns(), 3);
  EXPECT_EQ(m.NrOfRows(), 4);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 4; ++r) EXPECT_EQ(m.Elem(c, r), 4.0 * (c - 1) + r);
}

}  // namespace
}  // namespace kyt
