// TMat4D: fills, layer fills and accumulation, per-pixel factors.
#include <algorithm>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/mat4d_detail.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// True when Data has exactly Columns entries of Rows values each. Every column is checked, not
// only the first: a shorter one would be read beyond its end.
bool IsPixelArray(const TDouble2DArray& Data, Integer Columns, Integer Rows) {
  // The outer index is the column: Data[x - 1][y - 1] belongs to pixel (x, y).
  if (Data.size() != static_cast<std::size_t>(Columns)) return false;
  return std::all_of(Data.begin(), Data.end(), [Rows](const TDoubleArray& Column) {
    return Column.size() == static_cast<std::size_t>(Rows);
  });
}

}  // namespace

void TMat4D::Fill(Double value) {
  std::fill(FCells.begin(), FCells.end(), value);
  Changed();
}

// Sets the cells whose four indices are equal, up to the smallest extent, and leaves the others
// alone. A 5 x 4 x 3 x 2 matrix has two: (1, 1, 1, 1) and (2, 2, 2, 2).
void TMat4D::FillDiag(Double value) {
  const Integer n = std::min({FNumX, FNumY, FNumZ, FNumT});
  for (Integer i = 1; i <= n; ++i) FCells[Index(i, i, i, i)] = value;
  Changed();
}

// Follows the storage order, columns fastest. With 2 columns, Offset 10 and Diff 0.5 the first row
// gets 10 and 10.5, and the next starts at 11. Each value is the one before plus Diff, so rounding
// errors add up along the matrix.
void TMat4D::FillSerial(Double Offset, Double Diff) {
  Double v = Offset;
  for (Double& Cell : FCells) {
    Cell = v;
    v += Diff;
  }
}

// Draws one number per cell in block order, time slots innermost. Walking in storage order instead
// would give the same random sequence to different cells.
void TMat4D::FillRandomUniform(Double RangeLow, Double RangeHigh) {
  const detail::TMat4DBlock B = detail::MakeBlock(*this, 0, 0, 0, 0, 0, 0, 0, 0);
  detail::VisitBlock(
      View(), B,
      [&](Double, Integer x, Integer y, Integer z, Integer t) {
        // The visitor receives only a copy of the value, so the store goes through Index. A draw
        // of 0.25 between 2 and 6 gives 2 + 4 * 0.25 = 3.
        FCells[Index(x, y, z, t)] = RangeLow + (RangeHigh - RangeLow) * Random();
      },
      [] {});
  Changed();
}

void TMat4D::FillRandomGauss(Double Mean, Double StdDev) {
  const detail::TMat4DBlock B = detail::MakeBlock(*this, 0, 0, 0, 0, 0, 0, 0, 0);
  detail::VisitBlock(
      View(), B,
      [&](Double, Integer x, Integer y, Integer z, Integer t) {
        FCells[Index(x, y, z, t)] = Mean + StdDev * GRandom();
      },
      [] {});
  Changed();
}

// Fills the layer in every time slot; a layer outside the matrix is ignored without notification.
void TMat4D::FillLayer(Integer Layer, Double value) {
  if (Layer < 1 || Layer > FNumZ) return;
  const auto Plane = static_cast<std::ptrdiff_t>(FNumX) * FNumY;
  for (Integer t = 1; t <= FNumT; ++t) {
    const auto First = FCells.begin() + static_cast<std::ptrdiff_t>(Index(1, 1, Layer, t));
    // The rows of a layer follow one another in storage, so one fill covers the whole plane of a
    // time slot.
    std::fill(First, First + Plane, value);
  }
  Changed();
}

// Fills one layer of one time slot: Mode 0 stores par1, Mode 1 draws uniformly between par1 and
// par2, Mode 2 draws around the mean par1 with the standard deviation par2. Each failed test
// overwrites the code before it, so a wrong layer together with a wrong mode returns -3. On an
// error no cell is touched.
Integer TMat4D::FillLayer(Integer Layer, Integer TimeSlot, Integer Mode, Double par1, Double par2) {
  Integer Result = 0;
  if (Layer < 1 || Layer > FNumZ) Result = -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) Result = -2;
  if (Mode < 0 || Mode > 2) Result = -3;
  if (Result != 0) return Result;
  // Columns are outermost, which fixes the cell that each random draw goes to.
  for (Integer x = 1; x <= FNumX; ++x)
    for (Integer y = 1; y <= FNumY; ++y) {
      Double& Cell = FCells[Index(x, y, Layer, TimeSlot)];
      if (Mode == 0)
        Cell = par1;
      else if (Mode == 1)
        Cell = par1 + (par2 - par1) * Random();
      else
        Cell = par1 + par2 * GRandom();
    }
  Changed();
  return 0;
}

// Adds Src to the cells of one layer and time slot. As in FillLayer the last failed test decides
// the code, and all tests come before the first addition.
Integer TMat4D::AccumulateLayer(Integer Layer, Integer TimeSlot, const TDouble2DArray& Src) {
  Integer Result = 0;
  if (!IsPixelArray(Src, FNumX, FNumY)) Result = -1;
  if (Layer < 1 || Layer > FNumZ) Result = -2;
  if (TimeSlot < 1 || TimeSlot > FNumT) Result = -3;
  if (Result != 0) return Result;
  for (Integer y = 1; y <= FNumY; ++y) {
    // Walks along the contiguous row of the matrix, although Src is indexed by column first.
    Double* Row = &FCells[Index(1, y, Layer, TimeSlot)];
    for (Integer x = 1; x <= FNumX; ++x)
      Row[x - 1] += Src[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(y - 1)];
  }
  Changed();
  return 0;
}

// FactorArray must cover all columns and rows of the matrix even for a smaller block, since it is
// indexed by the matrix's own x and y.
Integer TMat4D::MultiplyLayersByArray(const TDouble2DArray& FactorArray, Integer LowCol,
                                      Integer HighCol, Integer LowRow, Integer HighRow,
                                      Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                                      Integer HighTimeSlot) {
  Integer Result = 0;
  if (!IsPixelArray(FactorArray, FNumX, FNumY)) Result = -1;
  // (0, 0) is the whole dimension; any other pair must lie inside it, and is then put in order.
  auto Range = [&Result](Integer& Lo, Integer& Hi, Integer N, Integer Code) {
    if (Lo == 0 && Hi == 0) {
      Lo = 1;
      Hi = N;
    } else if (Lo < 1 || Lo > N || Hi < 1 || Hi > N) {
      // Later ranges overwrite the code: bad columns and bad layers together return -4.
      Result = Code;
    }
  };
  Range(LowCol, HighCol, FNumX, -2);
  Range(LowRow, HighRow, FNumY, -3);
  Range(LowLayer, HighLayer, FNumZ, -4);
  Range(LowTimeSlot, HighTimeSlot, FNumT, -5);
  if (Result != 0) return Result;
  // The bounds are known to be inside the matrix here, so MakeBlock has only reversed pairs left
  // to order.
  const detail::TMat4DBlock B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer,
                                                  HighLayer, LowTimeSlot, HighTimeSlot);
  for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t)
    for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
      for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
        Double* Row = &FCells[Index(1, y, z, t)];
        for (Integer x = B.LowCol; x <= B.HighCol; ++x)
          Row[x - 1] *=
              FactorArray[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(y - 1)];
      }
  return 0;
}

}  // namespace kyt
