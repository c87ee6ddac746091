// The worker of TMatrix::Square (included by numerics/KYT_matrix.h; include that header).
#pragma once

#include "numerics/KYT_matrix.h"
#include "platform/sys/threads.h"

namespace kyt {

namespace detail {
struct TSquareSource;
}

// Computes one column of the result of TMatrix::Square: for j = Column .. n the cells
// (Column, j) and (j, Column) of ResMat := (sum over the rows r of SrcMat, ascending, of
// Elem(Column, r) * Elem(j, r)) / Norm, written into ResMat's storage without notification;
// then adds 1 to ProcStat (atomically) and marks itself done (Terminate). SrcMat and ResMat
// are borrowed; Source is the packed copy of SrcMat's cells that Square makes for its workers
// (read only). Square creates, starts, waits for and frees the workers.
class TMatSq1ColThread : public TThread {
 public:
  Integer Column = 0;
  Double Norm = 1;
  const TMatrix* SrcMat = nullptr;
  TMatrix* ResMat = nullptr;
  const detail::TSquareSource* Source = nullptr;

 protected:
  void Execute() override;
};

}  // namespace kyt
