// TMatrix: construction, size, cell access, settings, notification, copying, fingerprint and
// ranges.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"

namespace kyt {

// Manages the cell store Mat together with its sizes FNCol and FNRow, which have to agree whenever
// other code runs. Size changes go through Resize, which stores the new sizes before it calls
// Changed and then Resized. Clone takes over size and cells but keeps this matrix's own handlers
// and settings, while Assign copies those as well and sends no notification. Failed allocations
// leave as EKYTMatrixError through RaiseHeapError.
TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner) {
  try {
    Mat = detail::TColumnStore(1, 1);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

void TMatrix::RaiseHeapError() const {
  throw EKYTMatrixError(detail::HeapMessage(*this));
}

void TMatrix::RaiseError(StringView Problem) const {
  throw EKYTMatrixError(detail::ComponentMessage(*this, Problem));
}

// False means either a size below 1 or a size already in place; in both cases cells stay as they
// are and nobody is notified.
Boolean TMatrix::Resize(Integer Nc, Integer Nr) {
  if (Nc < 1 || Nr < 1) return false;
  if (Nc == FNCol && Nr == FNRow) return false;
  // The reallocation, the new sizes and both notifications under one handler: any exception
  // there, one from an OnChange or OnResize handler included, is reported as out of memory.
  try {
    Mat.Resize(static_cast<std::size_t>(Nc), static_cast<std::size_t>(Nr));
    FNCol = Nc;
    FNRow = Nr;
    Changed();
    Resized();
  } catch (...) {
    RaiseHeapError();
  }
  return true;
}

Boolean TMatrix::ResizeAndClear(Integer Nc, Integer Nr) {
  if (!Resize(Nc, Nr)) return false;
  Fill(0.0);
  // Resize has already notified once, before the cells were cleared; this second round reports the
  // cleared state.
  Changed();
  Resized();
  return true;
}

void TMatrix::SetNrOfColumns(Integer value) {
  // A negative value becomes 0, which Resize refuses, so the matrix keeps its size.
  Resize(std::max(value, 0), FNRow);
}

void TMatrix::SetNrOfRows(Integer value) {
  Resize(FNCol, std::max(value, 0));
}

void TMatrix::SetPrecision(Integer ix, Integer value) {
  // The index counts from 1: 1 or less sets the first entry, 2 or more the second. A value of 30
  // is stored as 25.
  FPrecis[ix > 1 ? 1 : 0] = std::clamp(value, -1, 25);
}

void TMatrix::SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first,
                           Integer last) {
  if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

void TMatrix::PercDone(TObject* /*Sender*/, Integer PercentDone) {
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

void TMatrix::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TMatrix*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  detail::TColumnStore Cells;
  try {
    // Copied into a local first, so a failed allocation leaves this matrix unchanged.
    Cells = Src->Mat;
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  Mat = std::move(Cells);
  FNCol = Src->FNCol;
  FNRow = Src->FNRow;
  FDataID = Src->FDataID;
  FPrecis = Src->FPrecis;
  OnChange = Src->OnChange;
  OnResize = Src->OnResize;
  OnSortExchange = Src->OnSortExchange;
  OnCalcDistance = Src->OnCalcDistance;
  OnPercentDone = Src->OnPercentDone;
}

void TMatrix::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TMatrix, TComponent>(this, Dest);
}

// Cells must already match FNCol and FNRow, which Clone ensures by resizing first. With an
// OnChange handler attached, every cell goes through SetVal instead of the store being swapped in
// at once.
void TMatrix::StoreCells(detail::TColumnStore&& Cells) {
  if (!OnChange) {
    Mat = std::move(Cells);
    return;
  }
  for (Integer c = 1; c <= FNCol; ++c)
    for (Integer r = 1; r <= FNRow; ++r)
      SetVal(c, r, Cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
}

void TMatrix::Clone(const TMatrix* MatSource) {
  if (MatSource == nullptr) return;
  detail::TColumnStore Cells;
  try {
    Cells = MatSource->Mat;  // a copy: the source may be this matrix
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  Resize(MatSource->FNCol, MatSource->FNRow);
  StoreCells(std::move(Cells));
  Changed();
  Resized();
}

// Only cell values enter, column by column, not the sizes: a 2 x 3 and a 3 x 2 matrix holding the
// same sequence give the same text.
String TMatrix::CRCofData() const {
  if (Mat.empty()) return String();
  detail::TByteLaneCRC<Double> Crc;
  for (std::size_t c = 0; c < Mat.size(); ++c)
    for (const Double x : Mat[c]) Crc.Add(x);
  return Crc.Text();
}

TDouble2DArray TMatrix::CellArrays() const {
  try {
    return Mat.ToArrays();
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

Integer TMatrix::MakeValidColRange(Integer& LowCol, Integer& HighCol) const {
  // The last argument decides whether a reversed pair counts as a correction: (3, 1) within range
  // returns 0 here, but not for rows.
  return detail::MakeValidRange(LowCol, HighCol, FNCol, false);
}

Integer TMatrix::MakeValidRowRange(Integer& LowRow, Integer& HighRow) const {
  return detail::MakeValidRange(LowRow, HighRow, FNRow, true);
}

}  // namespace kyt
