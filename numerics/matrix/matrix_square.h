// The worker of TMatrix::Square (included by numerics/KYT_matrix.h; include that header).
#pragma once

#include "numerics/KYT_matrix.h"
#include "platform/sys/threads.h"

namespace kyt {

namespace detail {
struct TSquareSource;
}

// Computes the columns Column .. LastColumn of the result of TMatrix::Square: for each of them,
// c, and for j = c .. n the cells (c, j) and (j, c) of ResMat := (sum over the rows r of
// SrcMat, ascending, of Elem(c, r) * Elem(j, r)) / Norm, written into ResMat's storage without
// notification; then adds the number of its columns to ProcStat (atomically) and marks itself
// done (Terminate). SrcMat and ResMat are borrowed; Source describes the cells of SrcMat (or
// of the copy that Square takes when the result is the matrix itself) for the product kernel
// (read only). Square creates, starts, waits for and frees the workers.
class TMatSq1ColThread : public TThread {
 public:
  Integer Column = 0;
  Double Norm = 1;
  const TMatrix* SrcMat = nullptr;
  TMatrix* ResMat = nullptr;
  Integer LastColumn = 0;
  const detail::TSquareSource* Source = nullptr;

 protected:
  void Execute() override;
};

}  // namespace kyt
