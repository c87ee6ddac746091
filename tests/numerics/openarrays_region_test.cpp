// Flood fill against a connected-component labelling done here, large regions, and random
// resampling of 2-D arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

const Double NaN = std::numeric_limits<Double>::quiet_NaN();

// A grid drawn as text, one string per row; Data[col][row] holds the digit.
TInt2DArray FromRows(const std::vector<std::string>& Rows) {
  TInt2DArray Data(Rows[0].size(), TIntArray(Rows.size()));
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c) Data[c][r] = Rows[r][c] - '0';
  return Data;
}

// The cells connected to (x, y) with the same value, found by a breadth-first labelling.
std::set<std::pair<int, int>> Component(const TInt2DArray& Data, int x, int y, bool Four) {
  const int nc = static_cast<int>(Data.size()), nr = static_cast<int>(Data[0].size());
  std::set<std::pair<int, int>> Seen{{x, y}};
  std::vector<std::pair<int, int>> Queue{{x, y}};
  for (std::size_t q = 0; q < Queue.size(); ++q) {
    const auto [cx, cy] = Queue[q];
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if ((dx == 0 && dy == 0) || (Four && dx != 0 && dy != 0)) continue;
        const int px = cx + dx, py = cy + dy;
        if (px < 0 || py < 0 || px >= nc || py >= nr || Data[px][py] != Data[x][y]) continue;
        if (Seen.insert({px, py}).second) Queue.push_back({px, py});
      }
  }
  return Seen;
}

TEST(FloodFillArray, AgainstConnectedComponents) {
  const std::vector<std::string> Grid = {
      "0010000100",  //
      "0110110100",  //
      "1000010010",  //
      "0011101000",  //
      "0100100111",  //
      "0101000100",  //
  };
  const TInt2DArray Source = FromRows(Grid);
  for (const bool Four : {true, false}) {
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE(testing::Message() << "seed " << x << "," << y << " four " << Four);
        const auto Expected = Component(Source, x, y, Four);
        TInt2DArray Data = Source;
        Integer MaxY = -7, MinY = -7, MinX = -7, MaxX = -7;
        EXPECT_EQ(FloodFillArray(x, y, 5, Four, Data, MaxY, MinY, MinX, MaxX),
                  static_cast<Integer>(Expected.size()));
        int x0 = 99, x1 = -1, y0 = 99, y1 = -1;
        for (const auto& [cx, cy] : Expected) {
          x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy),
          y1 = std::max(y1, cy);
        }
        EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{x0, x1, y0, y1}));
        for (int cx = 0; cx < 10; ++cx)
          for (int cy = 0; cy < 6; ++cy)
            EXPECT_EQ(Data[cx][cy], Expected.count({cx, cy}) ? 5 : Source[cx][cy]);
      }
  }
}

TEST(FloodFillArray, EdgeCases) {
  Integer MaxY = -7, MinY = -7, MinX = -7, MaxX = -7;
  TInt2DArray Zeros(3, TIntArray(3, 0));
  EXPECT_EQ(FloodFillArray(1, 1, 5, true, Zeros, MaxY, MinY, MinX, MaxX), 9);
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{0, 2, 0, 2}));
  EXPECT_EQ(Zeros, TInt2DArray(3, TIntArray(3, 5)));

  const TInt2DArray Diagonal = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  TInt2DArray D = Diagonal;
  EXPECT_EQ(FloodFillArray(0, 0, 7, true, D, MaxY, MinY, MinX, MaxX), 1);
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{0, 0, 0, 0}));
  D = Diagonal;
  EXPECT_EQ(FloodFillArray(0, 0, 7, false, D, MaxY, MinY, MinX, MaxX), 3);
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{0, 2, 0, 2}));

  // Failures change nothing, the box included.
  MaxY = MinY = MinX = MaxX = -7;
  D = Diagonal;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(FloodFillArray(x, y, 1, true, D, MaxY, MinY, MinX, MaxX), -1);
  }
  EXPECT_EQ(FloodFillArray(0, 0, 1, true, D, MaxY, MinY, MinX, MaxX), -2);
  TInt2DArray Empty;
  EXPECT_EQ(FloodFillArray(0, 0, 1, true, Empty, MaxY, MinY, MinX, MaxX), -1);
  EXPECT_EQ(D, Diagonal);
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{-7, -7, -7, -7}));
}

TEST(FloodFillArray, DoubleToleranceAndNaN) {
  Integer MaxY = -7, MinY = -7, MinX = -7, MaxX = -7;
  const TDouble2DArray Source = {{1.0, 0.5, 1.5, 1.6}, {9, 9, 9, 1.5}};
  TDouble2DArray D = Source;
  EXPECT_EQ(FloodFillArray(0, 0, 0.5, 3.0, true, D, MaxY, MinY, MinX, MaxX), 3);
  EXPECT_EQ(D, (TDouble2DArray{{3, 3, 3, 1.6}, {9, 9, 9, 1.5}}));
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{0, 0, 0, 2}));
  D = Source;
  EXPECT_EQ(FloodFillArray(0, 0, -0.5, 3.0, true, D, MaxY, MinY, MinX, MaxX), 3);  // |Tolerance|
  D = Source;
  EXPECT_EQ(FloodFillArray(0, 0, 0.5, 1.2, true, D, MaxY, MinY, MinX, MaxX), -2);
  EXPECT_EQ(D, Source);

  // A NaN seed matches nothing: 0 cells, data and box as they were.
  MaxY = MinY = MinX = MaxX = -7;
  TDouble2DArray N = {{NaN, NaN}, {1, NaN}};
  EXPECT_EQ(FloodFillArray(0, 0, 0.5, 3.0, false, N, MaxY, MinY, MinX, MaxX), 0);
  EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{-7, -7, -7, -7}));
  EXPECT_TRUE(std::isnan(N[0][0]) && std::isnan(N[0][1]) && std::isnan(N[1][1]));
  // So does a NaN tolerance.
  TDouble2DArray T = {{1, 1}};
  EXPECT_EQ(FloodFillArray(0, 0, NaN, 3.0, false, T, MaxY, MinY, MinX, MaxX), 0);
  EXPECT_EQ(T, (TDouble2DArray{{1, 1}}));
}

TEST(FloodFillArray, SerpentineRegionOfSixteenMillionCells) {
  // Corridors one cell wide run along one index; walls (1) stand in every odd line across the
  // other, with a gap alternately at the last and the first cell. The region is one path of
  // about 8 million cells; along the first index its spans down the second are single cells,
  // so a recursive fill would nest once per cell.
  const int n = 4000;
  for (const bool AlongFirst : {false, true}) {
    SCOPED_TRACE(AlongFirst ? "corridors along the first index" : "along the second index");
    TInt2DArray Data(n, TIntArray(n, 0));
    Int64 Walls = 0;
    for (int c = 1; c < n; c += 2) {
      const int Gap = (c / 2) % 2 == 0 ? n - 1 : 0;
      for (int r = 0; r < n; ++r)
        if (r != Gap) {
          (AlongFirst ? Data[r][c] : Data[c][r]) = 1;
          ++Walls;
        }
    }
    Integer MaxY, MinY, MinX, MaxX;
    const Integer Filled = FloodFillArray(0, 0, 2, true, Data, MaxY, MinY, MinX, MaxX);
    EXPECT_EQ(Filled, Int64{n} * n - Walls);  // 2000 corridors of 4000 cells and 2000 gaps
    EXPECT_EQ(Filled, 2000 * 4000 + 2000);
    EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), (TIntArray{0, n - 1, 0, n - 1}));
    EXPECT_EQ(AlongFirst ? Data[n - 1][n - 2] : Data[n - 2][n - 1], 2);
  }
}

// The plain flood fill the scan-line fill must agree with: a breadth-first queue of cells, each
// cell tested on its own. Match(v) is the form's test against the seed value; returns the
// number of cells filled and writes the box as {MinX, MaxX, MinY, MaxY}.
template <class T, class M>
Int64 QueueFill(std::vector<std::vector<T>>& Data, int x, int y, T Fill, bool Four, M Match,
                TIntArray& Box) {
  const int nc = static_cast<int>(Data.size()), nr = static_cast<int>(Data[0].size());
  if (!Match(Data[x][y])) return 0;
  Box = {x, x, y, y};
  Data[x][y] = Fill;
  std::vector<std::pair<int, int>> Queue{{x, y}};
  for (std::size_t q = 0; q < Queue.size(); ++q) {
    const auto [cx, cy] = Queue[q];
    Box = {std::min(Box[0], cx), std::max(Box[1], cx), std::min(Box[2], cy), std::max(Box[3], cy)};
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        if ((dx == 0 && dy == 0) || (Four && dx != 0 && dy != 0)) continue;
        const int px = cx + dx, py = cy + dy;
        if (px < 0 || py < 0 || px >= nc || py >= nr || !Match(Data[px][py])) continue;
        Data[px][py] = Fill;  // a filled cell no longer matches: each cell is queued once
        Queue.push_back({px, py});
      }
  }
  return static_cast<Int64>(Queue.size());
}

// Random arrays of many shapes (column lengths around and past the scan's 64-byte blocks, one
// row or one column), cells mostly of the seed's value with random walls, both
// connectivities; the scan-line fill must leave the same cells, count and box as the queue.
TEST(FloodFillArray, AgreesWithQueueFillOnRandomMasks) {
  std::mt19937 Gen(58);
  const int Shapes[][2] = {{1, 1},   {1, 40}, {40, 1},  {3, 17},   {17, 3},   {7, 16},
                           {16, 33}, {9, 64}, {33, 65}, {50, 100}, {120, 47}, {31, 300}};
  for (const auto& [nc, nr] : Shapes)
    for (const double Wall : {0.05, 0.3, 0.45})
      for (const bool Four : {true, false})
        for (int Trial = 0; Trial < 4; ++Trial) {
          SCOPED_TRACE(testing::Message() << nc << " x " << nr << " walls " << Wall << " four "
                                          << Four << " trial " << Trial);
          std::bernoulli_distribution IsWall(Wall);
          std::uniform_int_distribution<int> Other(2, 4);
          TInt2DArray Ints(nc, TIntArray(nr));
          TDouble2DArray Doubles(nc, TDoubleArray(nr));
          std::uniform_real_distribution<double> Near(0.5, 1.5), Far(1.6, 9.0);
          for (int c = 0; c < nc; ++c)
            for (int r = 0; r < nr; ++r) {
              const bool w = IsWall(Gen);
              Ints[c][r] = w ? Other(Gen) : 1;
              // Double cells: inside the band 0.5 .. 1.5 around the seed value 1.0, outside it,
              // or NaN (which lies in no band).
              Doubles[c][r] = !w ? Near(Gen) : (Other(Gen) == 4 ? NaN : Far(Gen));
            }
          const int x = std::uniform_int_distribution<int>(0, nc - 1)(Gen);
          const int y = std::uniform_int_distribution<int>(0, nr - 1)(Gen);
          Ints[x][y] = 1;
          Doubles[x][y] = 1.0;

          TInt2DArray ExpectInts = Ints;
          TIntArray Box(4, -7);
          const Int64 n = QueueFill(
              ExpectInts, x, y, 9, Four, [](Integer v) { return v == 1; }, Box);
          Integer MaxY = -7, MinY = -7, MinX = -7, MaxX = -7;
          EXPECT_EQ(FloodFillArray(x, y, 9, Four, Ints, MaxY, MinY, MinX, MaxX), n);
          EXPECT_EQ(Ints, ExpectInts);
          EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), Box);

          // The band of the seed value 1.0 with tolerance -0.5 (its sign ignored): 0.5 .. 1.5.
          TDouble2DArray ExpectDoubles = Doubles;
          Box.assign(4, -7);
          const Int64 m = QueueFill(
              ExpectDoubles, x, y, -3.0, Four, [](Double v) { return v >= 0.5 && v <= 1.5; }, Box);
          MaxY = MinY = MinX = MaxX = -7;
          EXPECT_EQ(FloodFillArray(x, y, -0.5, -3.0, Four, Doubles, MaxY, MinY, MinX, MaxX), m);
          EXPECT_EQ((TIntArray{MinX, MaxX, MinY, MaxY}), Box);
          for (int c = 0; c < nc; ++c)
            for (int r = 0; r < nr; ++r) {
              const Double a = Doubles[c][r], b = ExpectDoubles[c][r];
              EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << c << "," << r;
            }
        }
}

TEST(Resample2DArray, PicksAndCopies) {
  // 3 columns of 4 rows; cell value 10 * column + row.
  TDouble2DArray Data(3, TDoubleArray(4));
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) Data[c][r] = 10 * c + r;
  TDouble2DArray Out = {{0}};
  TIntArray Cols = {0}, Rows = {0};
  EXPECT_EQ(Resample2DArray(Data, Out, 100, 100, false, Cols, Rows), 0);
  EXPECT_EQ(Cols, (TIntArray{1, 2, 3}));
  TIntArray Sorted = Rows;
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(Sorted, (TIntArray{1, 2, 3, 4}));
  ASSERT_EQ(Out.size(), 3u);
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 4; ++m) EXPECT_EQ(Out[k][m], Data[Cols[k] - 1][Rows[m] - 1]);

  // 4 columns: 50 % gives 2 distinct ones, 37.5 % gives 1.5 rounded to 2.
  const TDouble2DArray Four(4, TDoubleArray(5, 1.0));
  for (const Double Pct : {50.0, 37.5}) {
    EXPECT_EQ(Resample2DArray(Four, Out, Pct, 100, true, Cols, Rows), 0);
    ASSERT_EQ(Cols.size(), 2u);
    EXPECT_NE(Cols[0], Cols[1]);
    for (const Integer c : Cols) EXPECT_TRUE(c >= 1 && c <= 4);
    ASSERT_EQ(Rows.size(), 5u);
    for (const Integer r : Rows) EXPECT_TRUE(r >= 1 && r <= 5);
  }
}

TEST(Resample2DArray, StatusesLeaveOutputsAlone) {
  const TDouble2DArray Four(4, TDoubleArray(5, 1.0));
  struct Case {
    const char* Name;
    TDouble2DArray Data;
    Double ColPct, RowPct;
    bool EmptyOut, EmptyCols, EmptyRows;
    Integer Result;
  };
  const Case Cases[] = {
      {"12.5 % of 4 columns", Four, 12.5, 100, false, false, false, -1},
      {"colpct 150", Four, 150, 100, false, false, false, -1},
      {"rowpct 0", Four, 100, 0, false, false, false, -2},
      {"both wrong", Four, 150, 0, false, false, false, -2},
      {"NaN colpct", Four, NaN, 100, false, false, false, -1},
      {"empty data", {}, 150, 0, true, true, true, -3},
      {"empty output", Four, 100, 100, true, false, false, -4},
      {"empty row index", Four, 100, 100, false, false, true, -5},
      {"empty column index", Four, 100, 100, false, true, false, -5},
      {"rows of length 0", TDouble2DArray(3), 100, 100, false, false, false, -2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDouble2DArray Out = c.EmptyOut ? TDouble2DArray{} : TDouble2DArray{{42}};
    TIntArray Cols = c.EmptyCols ? TIntArray{} : TIntArray{7};
    TIntArray Rows = c.EmptyRows ? TIntArray{} : TIntArray{8};
    const auto OutBefore = Out;
    const auto ColsBefore = Cols, RowsBefore = Rows;
    EXPECT_EQ(Resample2DArray(c.Data, Out, c.ColPct, c.RowPct, false, Cols, Rows), c.Result);
    EXPECT_EQ(Out, OutBefore);
    EXPECT_EQ(Cols, ColsBefore);
    EXPECT_EQ(Rows, RowsBefore);
  }
}

TEST(Resample2DArray, RefusedDrawFailsInsteadOfReadingOutside) {
  // More than 1000000 rows cannot be drawn without repeats: the draw is refused, and the call
  // fails with -6 and changes nothing.
  const TDouble2DArray Tall(1, TDoubleArray(1000001, 1.0));
  TDouble2DArray Out = {{42}};
  TIntArray Cols = {7}, Rows = {8};
  EXPECT_EQ(Resample2DArray(Tall, Out, 100, 0.001, false, Cols, Rows), -6);
  EXPECT_EQ(Out, (TDouble2DArray{{42}}));
  EXPECT_EQ(Cols, (TIntArray{7}));
  EXPECT_EQ(Rows, (TIntArray{8}));
  // With repeats allowed the same draw succeeds: Round(1000001 * 0.001 %) = 10 rows.
  EXPECT_EQ(Resample2DArray(Tall, Out, 100, 0.001, true, Cols, Rows), 0);
  EXPECT_EQ(Rows.size(), 10u);
}

}  // namespace
}  // namespace kyt
