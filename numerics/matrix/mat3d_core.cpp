// TMat3D: construction, size, notification, ranges, copying, fills and the layer copies.
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// The number of values of a shape; std::bad_alloc when it cannot be held in memory.
std::size_t Mat3DCellCount(Integer Nc, Integer Nr, Integer Nl) {
  std::size_t n = 1;
  // The overflow test runs after each factor, so the product never wraps into a small, wrong
  // count: 100000 x 100000 x 1 is 10000000000 cells, too many for a 32-bit Integer but exact here.
  // A negative size would convert to a huge factor; Resize turns away sizes below 1 before
  // calling.
  for (const Integer d : {Nc, Nr, Nl})
    if (__builtin_mul_overflow(n, static_cast<std::size_t>(d), &n)) throw std::bad_alloc();
  if (n > std::vector<Double>().max_size()) throw std::bad_alloc();
  return n;
}

}  // namespace

TMat3D::TMat3D(TComponent* AOwner) : TComponent(AOwner) {
  try {
    // One cell exists from the start, so the vector is not empty when Resize first copies from it.
    FCells.assign(1, 0.0);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

void TMat3D::RaiseError(StringView Problem) const {
  throw EKYTMatrixError(detail::ComponentMessage(*this, Problem));
}

// Always throws. Catch blocks count on this: LoadBinary, for one, goes on to use its buffer right
// after the block that calls this.
void TMat3D::RaiseHeapError() const {
  throw EKYTMatrixError(detail::HeapMessage(*this));
}

// Layers count from 1. The layer copies call this before they index FCells directly, because the
// vector's operator[] does no bounds check of its own.
void TMat3D::CheckLayer(Integer Layer) const {
  if (Layer < 1 || Layer > FNumZ) RaiseError(u"specified layer beyond data range");
}

// False covers two cases, a size below 1 and an unchanged shape; neither touches the cells or
// raises an event.
Boolean TMat3D::Resize(Integer Nc, Integer Nr, Integer Nl) {
  if (Nc < 1 || Nr < 1 || Nl < 1) return false;
  if (Nc == FNumX && Nr == FNumY && Nl == FNumZ) return false;
  try {
    // The new values are built beside the old ones, so a failed allocation changes nothing.
    std::vector<Double> New(Mat3DCellCount(Nc, Nr, Nl), 0.0);
    // The layer varies fastest in storage, so the values shared by one (column, row) position form
    // a single run. Growing 2 x 3 x 4 to 2 x 3 x 5 gives Run = 4, and position (2, 1) moves from
    // offset 12 to offset 15.
    const auto Run = static_cast<std::size_t>(std::min(Nl, FNumZ));
    // Index still works with the old sizes here while the target offset uses Nr and Nl, so the
    // size fields must not change before this loop ends.
    for (Integer x = 1; x <= std::min(Nc, FNumX); ++x)
      for (Integer y = 1; y <= std::min(Nr, FNumY); ++y)
        std::copy_n(FCells.data() + Index(x, y, 1), Run,
                    New.data() + (static_cast<std::size_t>(x - 1) * static_cast<std::size_t>(Nr) +
                                  static_cast<std::size_t>(y - 1)) *
                                     static_cast<std::size_t>(Nl));
    // Cells and sizes are replaced together, before any handler runs, so that a handler reading
    // the array finds Index and storage in agreement.
    FCells = std::move(New);
    FNumX = Nc;
    FNumY = Nr;
    FNumZ = Nl;
    Changed();
    Resized();
  } catch (...) {
    // An exception from a handler of Changed or Resized also ends up here and leaves as the heap
    // error, with the new shape already in place.
    RaiseHeapError();
  }
  return true;
}

// An unchanged shape returns false before Fill, so the old values stay. After a real change
// Changed runs twice, once in Resize and once in Fill.
Boolean TMat3D::ResizeAndClear(Integer Nc, Integer Nr, Integer Nl) {
  if (!Resize(Nc, Nr, Nl)) return false;
  Fill(0.0);
  return true;
}

// Values below 1 are raised to 1, so a request for 0 columns leaves one column. The row and layer
// setters do the same.
void TMat3D::SetNCols(Integer value) {
  Resize(std::max(value, 1), FNumY, FNumZ);
}

void TMat3D::SetNRows(Integer value) {
  Resize(FNumX, std::max(value, 1), FNumZ);
}

void TMat3D::SetNLayers(Integer value) {
  Resize(FNumX, FNumY, std::max(value, 1));
}

void TMat3D::PercDone(TObject* /*Sender*/, Integer PercentDone) {
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

Integer TMat3D::MakeValidColRange(Integer& LowCol, Integer& HighCol) const {
  return detail::MakeValidRange(LowCol, HighCol, FNumX, false);
}

// Rows pass true as the last flag where columns and layers pass false; keep that difference when
// editing the three together.
Integer TMat3D::MakeValidRowRange(Integer& LowRow, Integer& HighRow) const {
  return detail::MakeValidRange(LowRow, HighRow, FNumY, true);
}

Integer TMat3D::MakeValidLayerRange(Integer& LowLayer, Integer& HighLayer) const {
  return detail::MakeValidRange(LowLayer, HighLayer, FNumZ, false);
}

// Takes over sizes and cells only; FDataID stays as it is.
void TMat3D::Clone(const TMat3D* MatSource) {
  if (MatSource == nullptr) return;
  // The result can be ignored: false means the shapes already match, and a failed allocation
  // throws. Afterwards the loops over this array's sizes cover the source exactly.
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ);
  for (Integer x = 1; x <= FNumX; ++x)
    for (Integer y = 1; y <= FNumY; ++y)
      for (Integer z = 1; z <= FNumZ; ++z) SetVal(x, y, z, MatSource->GetVal(x, y, z));
  Changed();
}

// ---- fills -------------------------------------------------------------------------------------

void TMat3D::Fill(Double value) {
  std::fill(FCells.begin(), FCells.end(), value);
  Changed();
}

void TMat3D::FillDiag(Double value) {
  // The diagonal ends at the smallest dimension: a 4 x 3 x 5 array gets (1, 1, 1), (2, 2, 2) and
  // (3, 3, 3).
  const Integer n = std::min({FNumX, FNumY, FNumZ});
  for (Integer i = 1; i <= n; ++i) FCells[Index(i, i, i)] = value;
  Changed();
}

void TMat3D::FillRandomUniform(Double RangeLow, Double RangeHigh) {
  // Draws are used up in storage order, layer fastest. With bounds 2 and 5, a draw of 0.5 stores
  // 3.5.
  for (Double& v : FCells) v = RangeLow + (RangeHigh - RangeLow) * Random();
  Changed();
}

void TMat3D::FillRandomGauss(Double Mean, Double StdDev) {
  for (Double& v : FCells) v = Mean + StdDev * GRandom();
  Changed();
}

// A running sum in storage order, without a call of Changed. For 2 x 2 x 2 with Offset 1 and Diff
// 0.5, cell (1, 1, 2) gets 1.5 and (1, 2, 1) gets 2.
void TMat3D::FillSerial(Double Offset, Double Diff) {
  Double v = Offset;
  for (Double& Cell : FCells) {
    Cell = v;
    v += Diff;
  }
}

// ---- layers and matrices -----------------------------------------------------------------------

void TMat3D::CopyLayerToMatrix(TMatrix& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer Layer) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Checked before DestMat is resized, so a wrong layer leaves DestMat as it was.
  CheckLayer(Layer);
  DestMat.Resize(HighCol - LowCol + 1, HighRow - LowRow + 1);
  for (Integer x = LowCol; x <= HighCol; ++x)
    for (Integer y = LowRow; y <= HighRow; ++y)
      DestMat.SetVal(x - LowCol + 1, y - LowRow + 1, FCells[Index(x, y, Layer)]);
}

void TMat3D::CopyMatrixToLayer(const TMatrix& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                               Integer SrcLowRow, Integer SrcHighRow, Integer Layer,
                               Integer LayLowCol, Integer LayLowRow) {
  CheckLayer(Layer);
  // Only the source positions whose target lies inside the array are visited (the others are
  // dropped anyway), so a source range of any width costs no more than the layer.
  auto Visited = [](Integer SrcLow, Integer SrcHigh, Integer DestLow, Integer N) {
    // 64 bits keep the shift exact for extreme bounds. Source 1 .. 10 with DestLow 0 and N 5 gives
    // Shift -1 and visits 2 .. 6, which land on 1 .. 5.
    const Int64 Shift = Int64{DestLow} - SrcLow;  // target = source + Shift
    return std::pair<Int64, Int64>{std::max<Int64>(SrcLow, 1 - Shift),
                                   std::min<Int64>(SrcHigh, N - Shift)};
  };
  const auto [c0, c1] = Visited(SrcLowCol, SrcHighCol, LayLowCol, FNumX);
  const auto [r0, r1] = Visited(SrcLowRow, SrcHighRow, LayLowRow, FNumY);
  // A reversed source range or a block wholly outside the layer gives c0 > c1 or r0 > r1, so
  // nothing is stored, yet Changed still runs.
  for (Int64 c = c0; c <= c1; ++c)
    for (Int64 r = r0; r <= r1; ++r)
      FCells[Index(static_cast<Integer>(c - SrcLowCol + LayLowCol),
                   static_cast<Integer>(r - SrcLowRow + LayLowRow), Layer)] =
          SrcMat.GetVal(static_cast<Integer>(c), static_cast<Integer>(r));
  Changed();
}

// ---- copies between arrays and matrices ------------------------------------------------------

namespace {

// True when Src holds every position [c][r][Layer] of the block (bounds in order).
bool HoldsLayerBlock(const TDouble3DArray& Src, Integer LowCol, Integer HighCol, Integer LowRow,
                     Integer HighRow, Integer Layer) {
  // Negative bounds must be refused first, since the casts to size_t below would turn them into
  // huge indexes.
  if (LowCol < 0 || LowCol > HighCol || LowRow < 0 || LowRow > HighRow || Layer < 0) return false;
  if (static_cast<std::size_t>(HighCol) >= Src.size()) return false;
  for (Integer c = LowCol; c <= HighCol; ++c) {
    const TDouble2DArray& Column = Src[static_cast<std::size_t>(c)];
    // The nested vectors may be ragged, so each column and each row of the block is measured
    // separately.
    if (static_cast<std::size_t>(HighRow) >= Column.size()) return false;
    for (Integer r = LowRow; r <= HighRow; ++r)
      if (static_cast<std::size_t>(Layer) >= Column[static_cast<std::size_t>(r)].size())
        return false;
  }
  return true;
}

// A Columns x Rows array of Value(c, r) (0-based); EOutOfMemory when it cannot be held.
template <class F>
TDouble2DArray BlockArray(Int64 Columns, Int64 Rows, F&& Value) {
  TDouble2DArray Result;
  try {
    // The wide catch also covers std::length_error, which the vector throws for a size above its
    // limit. Value runs outside the try, so its own errors pass unchanged.
    Result.assign(static_cast<std::size_t>(Columns), TDoubleArray(static_cast<std::size_t>(Rows)));
  } catch (const std::exception&) {
    throw EOutOfMemory(u"Out of memory");
  }
  for (Int64 c = 0; c < Columns; ++c)
    for (Int64 r = 0; r < Rows; ++r)
      Result[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = Value(c, r);
  return Result;
}

}  // namespace

void CopyArr3DLayerToMatrix(const TDouble3DArray& Src, TMatrix& Dest, Integer LowCol,
                            Integer HighCol, Integer LowRow, Integer HighRow, Integer Layer) {
  // A block that Src does not fully hold ends the call silently with Dest untouched.
  if (!HoldsLayerBlock(Src, LowCol, HighCol, LowRow, HighRow, Layer)) return;
  Dest.Resize(HighCol - LowCol + 1, HighRow - LowRow + 1);
  for (Integer c = LowCol; c <= HighCol; ++c)
    for (Integer r = LowRow; r <= HighRow; ++r)
      Dest.SetVal(c - LowCol + 1, r - LowRow + 1,
                  Src[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]
                     [static_cast<std::size_t>(Layer)]);
}

void CopyMatrixToArray(const TMatrix& Src, TDouble2DArray& Dest, Integer LowCol, Integer HighCol,
                       Integer LowRow, Integer HighRow) {
  if (LowCol > HighCol || LowRow > HighRow) return;
  // The array is complete before it is assigned, so an error while building it leaves Dest as it
  // was. The widths are formed in 64 bits because the bounds are not checked against Src.
  Dest =
      BlockArray(Int64{HighCol} - LowCol + 1, Int64{HighRow} - LowRow + 1, [&](Int64 c, Int64 r) {
        return Src.GetVal(static_cast<Integer>(LowCol + c), static_cast<Integer>(LowRow + r));
      });
}

void CopyArr3DLayerToArr2D(const TDouble3DArray& Src, TDouble2DArray& Dest, Integer LowCol,
                           Integer HighCol, Integer LowRow, Integer HighRow, Integer Layer) {
  if (!HoldsLayerBlock(Src, LowCol, HighCol, LowRow, HighRow, Layer)) return;
  // HoldsLayerBlock has verified every position, so the lambda can index without further tests.
  Dest = BlockArray(HighCol - LowCol + 1, HighRow - LowRow + 1, [&](Int64 c, Int64 r) {
    return Src[static_cast<std::size_t>(LowCol + c)][static_cast<std::size_t>(LowRow + r)]
              [static_cast<std::size_t>(Layer)];
  });
}

}  // namespace kyt
