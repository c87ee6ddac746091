// Pieces shared by the sources of TMat4D: the cell count of a shape, validated blocks, the
// block walk in block order and the two progress counters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/math.h"

namespace kyt::detail {

// The number of cells of a shape; std::bad_alloc when it cannot be held in memory.
std::size_t Mat4DCellCount(Integer Nc, Integer Nr, Integer Nl, Integer Nt);

// A block of a matrix after the range rule: 1-based, inclusive, inside the matrix.
struct TMat4DBlock {
  Integer LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTSlot, HighTSlot;
  Integer Columns() const { return HighCol - LowCol + 1; }
  Integer Rows() const { return HighRow - LowRow + 1; }
  Integer Layers() const { return HighLayer - LowLayer + 1; }
  Integer TSlots() const { return HighTSlot - LowTSlot + 1; }
  Int64 Pixels() const { return static_cast<Int64>(Columns()) * Rows(); }
  Int64 Cells() const { return Pixels() * Layers() * TSlots(); }
};

// The block after the four range validators of M.
inline TMat4DBlock MakeBlock(const TMat4D& M, Integer LowCol, Integer HighCol, Integer LowRow,
                             Integer HighRow, Integer LowLayer, Integer HighLayer, Integer LowTSlot,
                             Integer HighTSlot) {
  M.MakeValidColRange(LowCol, HighCol);
  M.MakeValidRowRange(LowRow, HighRow);
  M.MakeValidLayerRange(LowLayer, HighLayer);
  M.MakeValidTSlotRange(LowTSlot, HighTSlot);
  return {LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTSlot, HighTSlot};
}

// Walks the cells of B in block order: columns outermost, then rows, layers, and time slots
// innermost, calling Fn(value, x, y, z, t) for each cell and OnPixel() after each pixel.
template <class FnCell, class FnPixel>
void VisitBlock(const TMat4DCells& M, const TMat4DBlock& B, FnCell&& Fn, FnPixel&& OnPixel) {
  for (Integer x = B.LowCol; x <= B.HighCol; ++x)
    for (Integer y = B.LowRow; y <= B.HighRow; ++y) {
      for (Integer z = B.LowLayer; z <= B.HighLayer; ++z)
        for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t) Fn(M.Row(y, z, t)[x - 1], x, y, z, t);
      OnPixel();
    }
}

// Progress steps of the loops that count pixels: Next() takes a step (ProcStat + 1 and
// MathFeedBackProc) at every Step-th call, Step = Pixels div 100 + 1.
class TPixelSteps {
 public:
  explicit TPixelSteps(Int64 Pixels) : FStep(Pixels / 100 + 1) {}
  void Next() {
    if (++FCount % FStep == 0) StepProcStat();
  }

 private:
  Int64 FStep;
  Int64 FCount = 0;
};

// Percentages of the operations that report through OnPercentDone: Next() gives
// Round(count * 100 / Total) at every multiple of max(1, Total div 100), else nothing.
class TPercentSteps {
 public:
  explicit TPercentSteps(Int64 Total) : FTotal(Total), FStep(std::max<Int64>(1, Total / 100)) {}
  std::optional<Integer> Next() {
    if (++FCount % FStep != 0) return std::nullopt;
    return static_cast<Integer>(Round(static_cast<Double>(FCount) * 100 / FTotal));
  }

 private:
  Int64 FTotal, FStep;
  Int64 FCount = 0;
};

}  // namespace kyt::detail
