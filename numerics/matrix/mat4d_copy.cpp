// TMat4D: copies to and from other four-dimensional matrices, the lower-dimensional containers
// and the dynamic arrays.
#include <algorithm>
#include <new>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "numerics/matrix/mat4d_detail.h"

namespace kyt {

namespace {

// True when 1 <= i <= n, with i given in 64 bits.
bool Within(Int64 i, Integer n) {
  // The callers pass an index plus an offset worked out in 64 bits, so a target beyond the 32-bit
  // range arrives here as its true value and is refused instead of wrapping round to a cell that
  // exists.
  return i >= 1 && i <= n;
}

// A zero-based bound pair of a dimension of length Len after the rule of the array copies:
// (0, 0) is the whole dimension; the pair is not reordered. True when both bounds lie in
// 0 .. Len - 1.
bool ArrayRange(Integer& Lo, Integer& Hi, Int64 Len) {
  // With Len 5 the pair (0, 0) becomes (0, 4). With Len 0 it becomes (0, -1) and fails the test
  // below, so an empty dimension has no valid range. Entry 0 alone cannot be asked for unless the
  // length is 1. A reversed pair such as (3, 1) passes, and the loops over it then run zero times.
  if (Lo == 0 && Hi == 0) Hi = static_cast<Integer>(std::min<Int64>(Len - 1, 2147483647));
  return Lo >= 0 && Hi >= 0 && Lo < Len && Hi < Len;
}

// True when every entry of A is as long as the first.
bool Rectangular(const TDouble2DArray& A) {
  // A[0] is read only inside the test of an entry, so an empty A gives true without touching it.
  return std::all_of(A.begin(), A.end(),
                     [&A](const TDoubleArray& Entry) { return Entry.size() == A[0].size(); });
}

}  // namespace

// The copies that return nothing report a bad layer through this exception. Those that return an
// Integer test the layer themselves and answer with a negative code.
void TMat4D::CheckLayer(Integer Layer) const {
  if (Layer < 1 || Layer > FNumZ)
    throw EKYTMatrixError(detail::ComponentMessage(*this, u"specified layer beyond data range"));
}

void TMat4D::CheckTimeSlot(Integer TimeSlot) const {
  if (TimeSlot < 1 || TimeSlot > FNumT)
    throw EKYTMatrixError(
        detail::ComponentMessage(*this, u"specified time slot beyond data range"));
}

// Copies a block so that its low corner lands on (DestCol, DestRow, DestLayer, DestTSlot). Cells
// that would land outside this matrix are dropped one by one, so a block may overhang on either
// side. The matrix is not resized to make room.
void TMat4D::CopyFrom(const TMat4D* MatSource, Integer SrcLowCol, Integer SrcHighCol,
                      Integer SrcLowRow, Integer SrcHighRow, Integer SrcLowLayer,
                      Integer SrcHighLayer, Integer SrcLowTSlot, Integer SrcHighTSlot,
                      Integer DestCol, Integer DestRow, Integer DestLayer, Integer DestTSlot) {
  // Without a source the call ends before Changed(), so nothing is stored or reported.
  if (MatSource == nullptr) return;
  const detail::TMat4DBlock B =
      detail::MakeBlock(*MatSource, SrcLowCol, SrcHighCol, SrcLowRow, SrcHighRow, SrcLowLayer,
                        SrcHighLayer, SrcLowTSlot, SrcHighTSlot);
  // From this matrix itself the block is read first, so that overlapping blocks copy as if
  // through a temporary: no cell is read after it was overwritten.
  std::vector<Double> Copy;
  if (MatSource == this) {
    // The whole room is reserved before the first SetVal, so running out of memory here leaves the
    // cells as they were.
    try {
      Copy.reserve(static_cast<std::size_t>(B.Cells()));
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
    detail::VisitBlock(
        View(), B, [&Copy](Double v, Integer, Integer, Integer, Integer) { Copy.push_back(v); },
        [] {});
  }
  // Offsets from source to target, in 64 bits because the difference or a later sum may leave the
  // Integer range. Copying columns 3 .. 5 to DestCol 1 gives dx = -2, so column 3 goes to 1 and
  // column 5 to 3.
  const Int64 dx = Int64{DestCol} - B.LowCol, dy = Int64{DestRow} - B.LowRow,
              dz = Int64{DestLayer} - B.LowLayer, dt = Int64{DestTSlot} - B.LowTSlot;
  detail::TPixelSteps Steps(B.Pixels());
  std::size_t i = 0;
  // The cells are read with GetVal, which stays safe should a change handler reshape either
  // matrix on the way.
  for (Integer x = B.LowCol; x <= B.HighCol; ++x)
    for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
      for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
        for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t) {
          // An empty Copy means that the source is another matrix. Otherwise the values are taken
          // by a running count, so these loops must keep the order in which VisitBlock filled
          // Copy. The count also advances for cells that are dropped below, or every later value
          // would shift.
          const Double v = Copy.empty() ? MatSource->GetVal(x, y, z, t) : Copy[i++];
          const Int64 tx = x + dx, ty = y + dy, tz = z + dz, tt = t + dt;
          // The sizes are read again for each cell, so the test holds for the shape the matrix has
          // at that moment.
          if (Within(tx, FNumX) && Within(ty, FNumY) && Within(tz, FNumZ) && Within(tt, FNumT))
            SetVal(static_cast<Integer>(tx), static_cast<Integer>(ty), static_cast<Integer>(tz),
                   static_cast<Integer>(tt), v);
        }
      // One step for each column and row pair, after all its layers and time slots, to match the
      // B.Pixels() given to Steps.
      Steps.Next();
    }
  Changed();
}

Integer TMat4D::CopyTimeSlotToArray(TDouble3DArray& DestMat, Integer LowCol, Integer HighCol,
                                    Integer LowRow, Integer HighRow, Integer LowLay,
                                    Integer HighLay, Integer TimeSlot) const {
  if (TimeSlot < 1 || TimeSlot > FNumT) return -1;
  // Only the column, row and layer bounds of B are used. The full time range is a filler, since
  // TimeSlot picks the slot.
  const auto B =
      detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLay, HighLay, 1, FNumT);
  // Filled apart from DestMat and moved in at the end, so an error on the way leaves the caller's
  // array as it was.
  TDouble3DArray Result;
  try {
    Result.assign(static_cast<std::size_t>(B.Columns()),
                  TDouble2DArray(static_cast<std::size_t>(B.Rows()),
                                 TDoubleArray(static_cast<std::size_t>(B.Layers()))));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  for (Integer x = B.LowCol; x <= B.HighCol; ++x)
    for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
      // The array counts from 0 and from the low corner of the block: with LowCol 4, column 6 goes
      // to entry 2.
      TDoubleArray& Pixel =
          Result[static_cast<std::size_t>(x - B.LowCol)][static_cast<std::size_t>(y - B.LowRow)];
      for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
        Pixel[static_cast<std::size_t>(z - B.LowLayer)] = FCells[Index(x, y, z, TimeSlot)];
    }
  DestMat = std::move(Result);
  return 0;
}

void TMat4D::CopyTimeSlotToMat3D(TMat3D& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                                 Integer HighRow, Integer LowLay, Integer HighLay,
                                 Integer TimeSlot) const {
  // Checked before the resize, so a bad time slot raises while DestMat still has its old shape and
  // values.
  CheckTimeSlot(TimeSlot);
  const auto B =
      detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLay, HighLay, 1, FNumT);
  // The target takes exactly the size of the block. Its indices start at 1, hence the + 1 in each
  // coordinate below: with LowCol 4, column 6 goes to column 3.
  DestMat.Resize(B.Columns(), B.Rows(), B.Layers());
  for (Integer x = B.LowCol; x <= B.HighCol; ++x)
    for (Integer y = B.LowRow; y <= B.HighRow; ++y)
      for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
        DestMat.SetVal(x - B.LowCol + 1, y - B.LowRow + 1, z - B.LowLayer + 1,
                       GetVal(x, y, z, TimeSlot));
}

void TMat4D::CopyLayerToMatrix(TMatrix& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer Layer, Integer TimeSlot) const {
  // Both checks stand before DestMat is resized. When layer and time slot are both out of range,
  // the exception names the layer.
  CheckLayer(Layer);
  CheckTimeSlot(TimeSlot);
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  DestMat.Resize(HighCol - LowCol + 1, HighRow - LowRow + 1);
  for (Integer x = LowCol; x <= HighCol; ++x)
    for (Integer y = LowRow; y <= HighRow; ++y)
      DestMat.SetVal(x - LowCol + 1, y - LowRow + 1, GetVal(x, y, Layer, TimeSlot));
}

Integer TMat4D::CopyLayerToArray(TDouble2DArray& DestArray, Integer LowCol, Integer HighCol,
                                 Integer LowRow, Integer HighRow, Integer Layer,
                                 Integer TimeSlot) const {
  // A later test overwrites an earlier one, so -2 is returned when layer and time slot are both
  // wrong. DestArray is untouched on either code.
  Integer Result = 0;
  if (Layer < 1 || Layer > FNumZ) Result = -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) Result = -2;
  if (Result != 0) return Result;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  TDouble2DArray Cells;
  try {
    Cells.assign(static_cast<std::size_t>(HighCol - LowCol + 1),
                 TDoubleArray(static_cast<std::size_t>(HighRow - LowRow + 1)));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  for (Integer x = LowCol; x <= HighCol; ++x)
    for (Integer y = LowRow; y <= HighRow; ++y)
      Cells[static_cast<std::size_t>(x - LowCol)][static_cast<std::size_t>(y - LowRow)] =
          FCells[Index(x, y, Layer, TimeSlot)];
  DestArray = std::move(Cells);
  return 0;
}

// Places the array with its entry [0][0] at (Col, Row), which may itself lie outside the layer.
// With Col 0, entry 0 is dropped and entry 1 goes to column 1.
Integer TMat4D::CopyArrayToLayer(const TDouble2DArray& SrcArray, Integer Col, Integer Row,
                                 Integer Layer, Integer TimeSlot) {
  Integer Result = 0;
  if (Layer < 1 || Layer > FNumZ) Result = -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) Result = -2;
  // An empty array passes, stores nothing and gives 0, provided layer and time slot are valid. A
  // ragged one is refused before any cell is stored, and -3 hides the other two codes.
  if (!SrcArray.empty() && !Rectangular(SrcArray)) Result = -3;
  if (Result != 0) return Result;
  for (std::size_t i = 0; i < SrcArray.size(); ++i) {
    const Int64 x = Int64{Col} + static_cast<Int64>(i);
    for (std::size_t j = 0; j < SrcArray[i].size(); ++j) {
      const Int64 y = Int64{Row} + static_cast<Int64>(j);
      if (Within(x, FNumX) && Within(y, FNumY))
        SetVal(static_cast<Integer>(x), static_cast<Integer>(y), Layer, TimeSlot, SrcArray[i][j]);
    }
  }
  return 0;
}

void TMat4D::CopyMatrixToLayer(const TMatrix& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                               Integer SrcLowRow, Integer SrcHighRow, Integer Layer,
                               Integer TimeSlot, Integer LayLowCol, Integer LayLowRow) {
  // The layer and time slot go unchanged into Index below, so they must be in range before the
  // loops. Columns and rows are tested one by one instead.
  CheckLayer(Layer);
  CheckTimeSlot(TimeSlot);
  SrcMat.MakeValidColRange(SrcLowCol, SrcHighCol);
  SrcMat.MakeValidRowRange(SrcLowRow, SrcHighRow);
  for (Integer c = SrcLowCol; c <= SrcHighCol; ++c) {
    // With SrcLowCol 2 and LayLowCol 5, source column 2 goes to column 5 and column 3 to 6. A
    // column that misses the layer is skipped with all its rows.
    const Int64 x = Int64{c} - SrcLowCol + LayLowCol;
    if (!Within(x, FNumX)) continue;
    for (Integer r = SrcLowRow; r <= SrcHighRow; ++r) {
      const Int64 y = Int64{r} - SrcLowRow + LayLowRow;
      if (Within(y, FNumY))
        FCells[Index(static_cast<Integer>(x), static_cast<Integer>(y), Layer, TimeSlot)] =
            SrcMat.GetVal(c, r);
    }
  }
}

void TMat4D::CopyMat3DToTimeSlot(const TMat3D& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                                 Integer SrcLowRow, Integer SrcHighRow, Integer SrcLowLay,
                                 Integer SrcHighLay, Integer TimeSlot, Integer DestCol,
                                 Integer DestRow, Integer DestLayer) {
  CheckTimeSlot(TimeSlot);
  SrcMat.MakeValidColRange(SrcLowCol, SrcHighCol);
  SrcMat.MakeValidRowRange(SrcLowRow, SrcHighRow);
  SrcMat.MakeValidLayerRange(SrcLowLay, SrcHighLay);
  // Each level is tested as soon as its target index is known, so that Index gets only coordinates
  // inside the matrix. The part of the block that overhangs is left out without an error.
  for (Integer c = SrcLowCol; c <= SrcHighCol; ++c) {
    const Int64 x = Int64{c} - SrcLowCol + DestCol;
    if (!Within(x, FNumX)) continue;
    for (Integer r = SrcLowRow; r <= SrcHighRow; ++r) {
      const Int64 y = Int64{r} - SrcLowRow + DestRow;
      if (!Within(y, FNumY)) continue;
      for (Integer l = SrcLowLay; l <= SrcHighLay; ++l) {
        const Int64 z = Int64{l} - SrcLowLay + DestLayer;
        if (Within(z, FNumZ))
          FCells[Index(static_cast<Integer>(x), static_cast<Integer>(y), static_cast<Integer>(z),
                       TimeSlot)] = SrcMat.GetVal(c, r, l);
      }
    }
  }
}

// Source bounds count from 0, target positions from 1. All tests come before the first store, so a
// negative code means that no cell was changed.
Integer TMat4D::CopyArrayToTimeSlot(const TDouble3DArray& SrcMat, Integer SrcLowCol,
                                    Integer SrcHighCol, Integer SrcLowRow, Integer SrcHighRow,
                                    Integer SrcLowLay, Integer SrcHighLay, Integer TimeSlot,
                                    Integer DestCol, Integer DestRow, Integer DestLayer) {
  // The lengths of the levels read: every column of the copied range must hold the row
  // range, every such row the layer range (a ragged array is not read beyond an end).
  const bool ColsOk = ArrayRange(SrcLowCol, SrcHighCol, static_cast<Int64>(SrcMat.size()));
  // The first column and its first row supply the lengths that a (0, 0) pair stands for. Where
  // either is missing the length counts as 0, which makes the range invalid, so an empty SrcMat
  // fails at all three levels.
  const TDouble2DArray* First = SrcMat.empty() ? nullptr : &SrcMat[0];
  bool RowsOk = ArrayRange(SrcLowRow, SrcHighRow, First ? static_cast<Int64>(First->size()) : 0);
  const TDoubleArray* FirstRow = First && !First->empty() ? &(*First)[0] : nullptr;
  bool LayersOk =
      ArrayRange(SrcLowLay, SrcHighLay, FirstRow ? static_cast<Int64>(FirstRow->size()) : 0);
  if (ColsOk) {
    // Looks for entries shorter than the first. If the first column has 4 rows, (0, 0) became 0 ..
    // 3, and a later column of 3 rows fails because 3 >= 3. Both bounds are compared because the
    // pair may be reversed.
    for (Integer c = SrcLowCol; c <= SrcHighCol; ++c) {
      const TDouble2DArray& Column = SrcMat[static_cast<std::size_t>(c)];
      if (SrcHighRow >= static_cast<Int64>(Column.size()) ||
          SrcLowRow >= static_cast<Int64>(Column.size()))
        RowsOk = false;
      // Once a row range has failed, no row is indexed any more, since Column[r] could lie beyond
      // its end.
      if (!RowsOk) continue;
      for (Integer r = SrcLowRow; r <= SrcHighRow; ++r) {
        const TDoubleArray& Pixel = Column[static_cast<std::size_t>(r)];
        if (SrcHighLay >= static_cast<Int64>(Pixel.size()) ||
            SrcLowLay >= static_cast<Int64>(Pixel.size()))
          LayersOk = false;
      }
    }
  }
  // The last failing test decides the code, so a bad target position hides a bad source range: a
  // wrong DestLayer gives -7 whatever else is wrong.
  Integer Result = 0;
  if (!ColsOk) Result = -1;
  if (!RowsOk) Result = -2;
  if (!LayersOk) Result = -3;
  if (TimeSlot < 1 || TimeSlot > FNumT) Result = -4;
  if (DestCol < 1 || DestCol > FNumX) Result = -5;
  if (DestRow < 1 || DestRow > FNumY) Result = -6;
  if (DestLayer < 1 || DestLayer > FNumZ) Result = -7;
  if (Result != 0) return Result;
  for (Integer c = SrcLowCol; c <= SrcHighCol; ++c) {
    // DestCol is at least 1 here, so only the far side can overhang. With FNumX 10, DestCol 9 and
    // four source columns, the first two are stored and the others skipped.
    const Int64 x = Int64{c} - SrcLowCol + DestCol;
    if (!Within(x, FNumX)) continue;
    for (Integer r = SrcLowRow; r <= SrcHighRow; ++r) {
      const Int64 y = Int64{r} - SrcLowRow + DestRow;
      if (!Within(y, FNumY)) continue;
      const TDoubleArray& Pixel = SrcMat[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      for (Integer l = SrcLowLay; l <= SrcHighLay; ++l) {
        const Int64 z = Int64{l} - SrcLowLay + DestLayer;
        if (Within(z, FNumZ))
          FCells[Index(static_cast<Integer>(x), static_cast<Integer>(y), static_cast<Integer>(z),
                       TimeSlot)] = Pixel[static_cast<std::size_t>(l)];
      }
    }
  }
  return 0;
}

namespace {

// The status of the pixel copies into the matrix: the first failing test of TimeSlot (-4),
// FirstLayer (-3), Row (-2), Col (-1).
Integer PixelInStatus(const TMat4D& M, Integer Col, Integer Row, Integer FirstLayer,
                      Integer TimeSlot) {
  // The first failure returns at once, so a bad time slot together with a bad column gives -4,
  // unlike the array copies above, where the last failure wins.
  if (TimeSlot < 1 || TimeSlot > M.NrOfTimeSlots()) return -4;
  if (FirstLayer < 1 || FirstLayer > M.NrOfLayers()) return -3;
  if (Row < 1 || Row > M.NrOfRows()) return -2;
  if (Col < 1 || Col > M.NrOfColumns()) return -1;
  return 0;
}

// The status of the pixel copies out of the matrix: TimeSlot (-3), Row (-2), Col (-1).
Integer PixelOutStatus(const TMat4D& M, Integer Col, Integer Row, Integer TimeSlot) {
  // The codes are not those of PixelInStatus: -3 means the time slot here and the first layer
  // there.
  if (TimeSlot < 1 || TimeSlot > M.NrOfTimeSlots()) return -3;
  if (Row < 1 || Row > M.NrOfRows()) return -2;
  if (Col < 1 || Col > M.NrOfColumns()) return -1;
  return 0;
}

}  // namespace

Integer TMat4D::CopyVectorToPixel(const TVector& Src, Integer Col, Integer Row, Integer FirstLayer,
                                  Integer TimeSlot) {
  const Integer Status = PixelInStatus(*this, Col, Row, FirstLayer, TimeSlot);
  if (Status != 0) return Status;
  // The layers left from FirstLayer on limit the copy. With FNumZ 10 and FirstLayer 8 there is
  // room for 3, so a vector of 5 loses its last 2 values. A shorter vector leaves the remaining
  // layers as they were.
  const Integer m = std::min(Src.NrOfElem(), FNumZ - FirstLayer + 1);
  for (Integer k = 1; k <= m; ++k)
    FCells[Index(Col, Row, FirstLayer + k - 1, TimeSlot)] = Src.GetVal(k);
  return 0;
}

Integer TMat4D::Copy1DArrayToPixel(const TDoubleArray& Src, Integer Col, Integer Row,
                                   Integer FirstLayer, Integer TimeSlot) {
  const Integer Status = PixelInStatus(*this, Col, Row, FirstLayer, TimeSlot);
  if (Status != 0) return Status;
  // The minimum is taken in 64 bits, as the array may be longer than an Integer can count. Since k
  // stays below the room left, the cast back to Integer in the loop cannot overflow.
  const auto m = std::min<Int64>(static_cast<Int64>(Src.size()), FNumZ - FirstLayer + 1);
  for (Int64 k = 0; k < m; ++k)
    FCells[Index(Col, Row, FirstLayer + static_cast<Integer>(k), TimeSlot)] =
        Src[static_cast<std::size_t>(k)];
  return 0;
}

Integer TMat4D::CopyPixelTo1DArray(TDoubleArray& Dest, Integer Col, Integer Row,
                                   Integer TimeSlot) const {
  const Integer Status = PixelOutStatus(*this, Col, Row, TimeSlot);
  if (Status != 0) return Status;
  // Layer z goes to entry z - 1. Dest is replaced only after all layers are read, whatever its
  // length was before.
  TDoubleArray Values(static_cast<std::size_t>(FNumZ));
  for (Integer z = 1; z <= FNumZ; ++z)
    Values[static_cast<std::size_t>(z - 1)] = FCells[Index(Col, Row, z, TimeSlot)];
  Dest = std::move(Values);
  return 0;
}

Integer TMat4D::CopyPixelToVector(TVector& Dest, Integer Col, Integer Row, Integer TimeSlot) const {
  const Integer Status = PixelOutStatus(*this, Col, Row, TimeSlot);
  if (Status != 0) return Status;
  // Dest is sized to one element for each layer before the loop, which sets elements 1 .. nz. A
  // bad position has already returned, leaving Dest alone.
  Dest.SetNrOfElem(FNumZ);
  const Integer nz = FNumZ;
  for (Integer z = 1; z <= nz; ++z) Dest.SetVal(z, GetVal(Col, Row, z, TimeSlot));
  return 0;
}

}  // namespace kyt
