// TMat3D: search, extremes, mean and variance, percentiles and the fingerprint. Everything here
// reads the array only and raises no event.
#include <cmath>
#include <new>
#include <vector>

#include "core/KYT_kytbase.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/extremes.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

constexpr Double kMaxReal = static_cast<Double>(uc_MaxReal);
// The starting distance in Find, whereas kMaxReal is the limit MinMax reports for a block without
// values.
constexpr Double kMaxDouble = static_cast<Double>(uc_MaxDouble);

// Progress of MinMax and MeanVar: Next() takes a step (ProcStat + 1, MathFeedBackProc) at every
// Step-th (column, row) position, Step = positions div 100 + 1.
class TPositionSteps {
 public:
  // A 50 x 40 block gives 2000 / 100 + 1 = 21 and so 95 steps. The + 1 keeps the divisor above
  // zero for small blocks: 5 x 5 gives 1, a step at each position. The cast makes the product
  // 64-bit.
  TPositionSteps(Integer Columns, Integer Rows)
      : FStep(static_cast<Int64>(Columns) * Rows / 100 + 1) {}
  void Next() {
    if (++FCount % FStep == 0) StepProcStat();
  }

 private:
  Int64 FStep;
  Int64 FCount = 0;
};

// The normalized block sizes (columns, rows) of a block, for the progress step.
template <class M>
std::pair<Integer, Integer> BlockPositions(const M& Mat, Integer LowCol, Integer HighCol,
                                           Integer LowRow, Integer HighRow) {
  // The bounds are by-value copies, so the caller's own pair stays as passed.
  Mat.MakeValidColRange(LowCol, HighCol);
  Mat.MakeValidRowRange(LowRow, HighRow);
  return {HighCol - LowCol + 1, HighRow - LowRow + 1};
}

}  // namespace

void TMat3D::Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                  Integer LowLayer, Integer HighLayer, Double Value, Integer& ColIx, Integer& RowIx,
                  Integer& LayerIx) const {
  ColIx = 0;
  RowIx = 0;
  LayerIx = 0;
  // Only a distance below this start counts, so the three indexes stay 0 when no cell is nearer.
  Double Best = kMaxDouble;
  VisitBlock(
      LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, [] {},
      [&](Double v, Integer x, Integer y, Integer z) {
        const Double d = std::fabs(v - Value);
        // The strict comparison keeps the first of equally near cells: for Value 5, whichever of 4
        // and 6 is visited first wins. A NaN distance compares false and is skipped.
        if (d < Best) {
          Best = d;
          ColIx = x;
          RowIx = y;
          LayerIx = z;
        }
      });
}

void TMat3D::MinMax(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Double& Minimum, Double& Maximum) const {
  // Kept in locals while the values pass (the outputs may alias anything).
  detail::TValueExtremes e;
  // The step size needs the normalized block, as the raw bounds may not describe its real width.
  const auto [nc, nr] = BlockPositions(*this, LowCol, HighCol, LowRow, HighRow);
  TPositionSteps Steps(nc, nr);
  VisitBlock(
      LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, [&] { Steps.Next(); },
      [&](Double v, Integer, Integer, Integer) { e.Take(v); });
  // The arguments are the results for a block that gave no value, leaving Minimum above Maximum as
  // a sign to the caller.
  Minimum = e.Min(kMaxReal);
  Maximum = e.Max(-kMaxReal);
}

void TMat3D::MeanVar(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                     Integer LowLayer, Integer HighLayer, Double& Mean, Double& Variance) const {
  Mean = 0;
  Variance = 0;
  const auto [nc, nr] = BlockPositions(*this, LowCol, HighCol, LowRow, HighRow);
  TPositionSteps Steps(nc, nr);
  // The shared form walks the values twice (the mean, then the deviations about it); the
  // progress steps belong to the first walk only.
  bool FirstWalk = true;
  detail::MeanVarOf(
      [&](auto&& Fn) {
        VisitBlock(
            LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
            [&] {
              // Without the flag a 10 x 10 block, with a step size of 2, would report 100 steps
              // instead of 50.
              if (FirstWalk) Steps.Next();
            },
            [&](Double v, Integer, Integer, Integer) { Fn(v); });
        FirstWalk = false;
      },
      Mean, Variance);
}

Double TMat3D::Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow,
                          Integer HighRow, Integer LowLayer, Integer HighLayer) const {
  std::vector<Double> Work;
  try {
    MakeValidColRange(LowCol, HighCol);
    MakeValidRowRange(LowRow, HighRow);
    MakeValidLayerRange(LowLayer, HighLayer);
    // Reserving the whole block inside the try means the push_back calls below never reallocate,
    // so running out of memory is met here and becomes the heap error.
    Work.reserve(static_cast<std::size_t>(HighCol - LowCol + 1) *
                 static_cast<std::size_t>(HighRow - LowRow + 1) *
                 static_cast<std::size_t>(HighLayer - LowLayer + 1));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  VisitBlock(
      LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, [] {},
      [&Work](Double v, Integer, Integer, Integer) { Work.push_back(v); });
  // Selection gets the working copy, so the array's own cells keep their places.
  return detail::SelectPercentile(Work, prob);
}

Double TMat3D::Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow,
                          Integer HighRow, Integer LowLayer, Integer HighLayer,
                          Integer SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  const Integer nc = HighCol - LowCol + 1;
  const Integer nr = HighRow - LowRow + 1;
  const Integer nl = HighLayer - LowLayer + 1;
  // The product is formed in 64 bits. For a 10 x 10 x 10 block, SampleSize 1000 takes the exact
  // form and 999 draws a sample.
  if (SampleSize <= 0 || SampleSize >= static_cast<Int64>(nc) * nr * nl)
    return Percentile(prob, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer);
  std::vector<Double> Draws;
  try {
    Draws.resize(static_cast<std::size_t>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  // Reseeds the shared generator, so a sequence the caller had set up does not continue, and
  // repeated calls can give different results.
  Randomize();
  for (Double& v : Draws) {
    // Random(nc) yields 0 .. nc - 1, so x stays within LowCol .. HighCol. Draws are independent,
    // and the same cell may be taken more than once.
    const Integer x = LowCol + Random(nc);
    const Integer y = LowRow + Random(nr);
    const Integer z = LowLayer + Random(nl);
    v = FCells[Index(x, y, z)];
  }
  return detail::SelectPercentile(Draws, prob);
}

// Cells are fed in storage order and the sizes are not, so a 2 x 3 x 1 and a 3 x 2 x 1 array with
// the same stored sequence give the same text.
String TMat3D::CRCofData() const {
  detail::TByteLaneCRC<Double> Crc;
  for (const Double v : FCells) Crc.Add(v);
  return Crc.Text();
}

}  // namespace kyt
