// TIntMatrix: construction, both storage modes, cell access, sizing, conversion between the
// modes, the whole-matrix fill, cloning, fingerprint and ranges.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "numerics/matrix/intmatrix_impl.h"

namespace kyt {

namespace {

// The empty rectangle: every position lies outside it.
constexpr Integer EmptyLow = 2147483647;
// The high corner is 1 and not 0: std::max with the first stored position, which is at least 1,
// still gives that position, and SparseToArray gets a 1 x 1 matrix out of an empty list.
constexpr Integer EmptyHigh = 1;

// Order of the sparse list: by column, then by row within a column, so (2, 9) comes before (3, 1).
// The binary search, the merge and ForCells depend on it.
bool Less(const TSpMatElemInt& e, Integer c, Integer r) {
  return e.colidx < c || (e.colidx == c && e.rowidx < r);
}

// Runs Fn, turning a failed allocation into the component's out-of-memory error.
template <class F>
void WithHeapCheck(const TIntMatrix& M, F&& Fn) {
  try {
    Fn();
  } catch (const std::bad_alloc&) {
    throw EKYTMatrixError(detail::HeapMessage(M));
  } catch (const std::length_error&) {
    throw EKYTMatrixError(detail::HeapMessage(M));
  }
}

}  // namespace

TIntMatrix::TIntMatrix(TComponent* AOwner) : TComponent(AOwner) {
  WithHeapCheck(*this, [&] { Mat = detail::TIntColumnStore(1, 1); });
}

TIntMatrix::TIntMatrix(TComponent* AOwner, CreateSparse Mode) : TComponent(AOwner) {
  FIsSparse = true;
  // A step of at least 1 keeps the growth in SetVal from adding nothing and the divisions by the
  // step from dividing by zero.
  FAllocBy = std::max(Mode.AllocBy, 1);
  // SpMat.size() equals FNumAllocated; the first FSparseNumElem slots hold elements, the rest are
  // spare.
  WithHeapCheck(*this, [&] { SpMat.resize(static_cast<std::size_t>(FAllocBy)); });
  FNumAllocated = FAllocBy;
  FSparseNumElem = 0;
  FSparseLowCol = FSparseLowRow = EmptyLow;
  FSparseHighCol = FSparseHighRow = EmptyHigh;
  FNCol = FNRow = 0;
}

void TIntMatrix::RaiseHeapError() const {
  throw EKYTMatrixError(detail::HeapMessage(*this));
}

String TIntMatrix::ComponentError(StringView Problem) const {
  return detail::ComponentMessage(*this, Problem);
}

// ---- sparse list ---------------------------------------------------------------------------

std::size_t TIntMatrix::SparseLowerBound(Integer c, Integer r) const {
  // Binary search over the used slots for the first element not before (c, r). With (1, 1), (2,
  // 3), (4, 1) in the list, (2, 5) gives 2, which is also where it would be inserted; past the
  // last element the result is FSparseNumElem.
  const TSpMatElemInt* p =
      std::lower_bound(SparseBegin(), SparseEnd(), std::pair{c, r},
                       [](const TSpMatElemInt& e, const std::pair<Integer, Integer>& k) {
                         return Less(e, k.first, k.second);
                       });
  return static_cast<std::size_t>(p - SparseBegin());
}

Integer TIntMatrix::SparseGetVal(Integer Nc, Integer Nr) const {
  // The rectangle bounds all stored positions, so a position outside it is zero without a search.
  // With the empty rectangle this test rejects everything.
  if (Nc < FSparseLowCol || Nc > FSparseHighCol || Nr < FSparseLowRow || Nr > FSparseHighRow)
    return 0;
  const std::size_t i = SparseLowerBound(Nc, Nr);
  if (i < static_cast<std::size_t>(FSparseNumElem) && SpMat[i].colidx == Nc &&
      SpMat[i].rowidx == Nr)
    return SpMat[i].value;
  return 0;
}

void TIntMatrix::SetVal(Integer Nc, Integer Nr, Integer Value) {
  if (!FIsSparse) {
    if (!InsideDense(Nc, Nr)) return;
    Mat[static_cast<std::size_t>(Nc - 1)][static_cast<std::size_t>(Nr - 1)] = Value;
    Changed();
    return;
  }
  if (Nc < 1 || Nr < 1) return;
  const std::size_t i = SparseLowerBound(Nc, Nr);
  const auto n = static_cast<std::size_t>(FSparseNumElem);
  if (i < n && SpMat[i].colidx == Nc && SpMat[i].rowidx == Nr) {
    // Writing 0 keeps the element with value 0; the list does not shrink here.
    SpMat[i].value = Value;
    Changed();
    return;
  }
  if (FSparseNumElem + 1 > FNumAllocated) {
    // One more step of FAllocBy slots; the vector's own capacity grows geometrically, so a
    // long run of insertions does not copy the list again at every step.
    WithHeapCheck(*this, [&] {
      SpMat.resize(static_cast<std::size_t>(FNumAllocated) + static_cast<std::size_t>(FAllocBy));
    });
    FNumAllocated += FAllocBy;
  }
  // Opens slot i by moving elements i to n - 1 up by one. Source and target overlap, so the copy
  // has to start at the end.
  std::copy_backward(SpMat.begin() + static_cast<std::ptrdiff_t>(i),
                     SpMat.begin() + static_cast<std::ptrdiff_t>(n),
                     SpMat.begin() + static_cast<std::ptrdiff_t>(n + 1));
  SpMat[i] = {Nc, Nr, Value};
  ++FSparseNumElem;
  FSparseLowCol = std::min(FSparseLowCol, Nc);
  FSparseLowRow = std::min(FSparseLowRow, Nr);
  FSparseHighCol = std::max(FSparseHighCol, Nc);
  FSparseHighRow = std::max(FSparseHighRow, Nr);
  // An insert sets the sizes to the high corner, also after Resize has made them larger: with
  // elements up to (3, 4) and sizes 10 x 10, storing at (5, 2) leaves 5 x 4.
  FNCol = FSparseHighCol;
  FNRow = FSparseHighRow;
  Changed();
}

void detail::SetValsInOrder(TIntMatrix& Mat, const TIntCellSource& Cells) {
  if (Mat.FIsSparse)
    Mat.SparseSetValsInOrder(Cells);
  else
    Cells([&Mat](Integer c, Integer r, Integer v) { Mat.SetVal(c, r, v); });
}

// The outcome of SetVal cell after cell, reached in one pass: the cells that SetVal stores are
// sorted by position (stably, so that the last write of a position wins), merged with the list,
// and the rectangle, sizes and slots become what the inserts one by one would leave.
void TIntMatrix::SparseSetValsInOrder(const detail::TIntCellSource& Cells) {
  std::vector<TSpMatElemInt> New;
  WithHeapCheck(*this, [&] {
    Cells([&](Integer c, Integer r, Integer v) {
      if (c >= 1 && r >= 1) New.push_back({c, r, v});
    });
  });
  // Counted before duplicates are removed, since SetVal would notify for each write.
  const std::size_t Stored = New.size();
  const auto Before = [](const TSpMatElemInt& a, const TSpMatElemInt& b) {
    return Less(a, b.colidx, b.rowidx);
  };
  std::stable_sort(New.begin(), New.end(), Before);
  std::size_t k = 0;
  // Equal positions are neighbours after the sort, the later write behind the earlier one. Writes
  // of 5 and then 7 to the same cell leave a single entry with 7.
  for (const TSpMatElemInt& e : New) {
    if (k > 0 && !Before(New[k - 1], e))
      New[k - 1] = e;
    else
      New[k++] = e;
  }
  New.resize(k);

  std::vector<TSpMatElemInt> Merged;
  const TSpMatElemInt* Old = SparseBegin();
  const TSpMatElemInt* OldEnd = SparseEnd();
  Integer LowC = FSparseLowCol, LowR = FSparseLowRow;
  Integer HighC = FSparseHighCol, HighR = FSparseHighRow;
  bool Inserted = false;
  std::size_t InUse = 0;
  WithHeapCheck(*this, [&] {
    Merged.reserve(static_cast<std::size_t>(OldEnd - Old) + New.size());
    for (const TSpMatElemInt& e : New) {
      while (Old != OldEnd && Before(*Old, e)) Merged.push_back(*Old++);
      // The loop above has passed the old elements before e, so if e is not before *Old either,
      // the two positions are equal.
      if (Old != OldEnd && !Before(e, *Old)) {
        ++Old;  // the same position: the new value replaces the old one
      } else {
        Inserted = true;
        LowC = std::min(LowC, e.colidx);
        LowR = std::min(LowR, e.rowidx);
        HighC = std::max(HighC, e.colidx);
        HighR = std::max(HighR, e.rowidx);
      }
      Merged.push_back(e);
    }
    Merged.insert(Merged.end(), Old, OldEnd);
    InUse = Merged.size();
    // The slots grow by whole steps of FAllocBy from their present number, as they do when
    // the list fills up insert by insert.
    auto Slots = static_cast<std::size_t>(FNumAllocated);
    const auto Step = static_cast<std::size_t>(FAllocBy);
    // The shortfall is rounded up to whole steps: 9 elements with 4 slots and a step of 4 lack 5,
    // which becomes 8, giving 12 slots.
    if (Merged.size() > Slots) Slots += (Merged.size() - Slots + Step - 1) / Step * Step;
    Merged.resize(Slots);
  });
  // The members are touched after the last allocation, so a failed one leaves the matrix
  // unchanged.
  FSparseNumElem = static_cast<Integer>(InUse);
  FNumAllocated = static_cast<Integer>(Merged.size());
  SpMat = std::move(Merged);
  if (Inserted) {
    FSparseLowCol = LowC;
    FSparseLowRow = LowR;
    FSparseHighCol = HighC;
    FSparseHighRow = HighR;
    FNCol = HighC;
    FNRow = HighR;
  }
  for (std::size_t i = 0; i < Stored; ++i) Changed();
}

// Replaces the list by Elems, which must be sorted by column and row with each position once. The
// rectangle is computed anew, but FNCol and FNRow stay, so the caller sets them where they change,
// and it also notifies.
void TIntMatrix::SparseTakeElements(std::vector<TSpMatElemInt>&& Elems) {
  const std::size_t n = Elems.size();
  const auto Step = static_cast<std::size_t>(FAllocBy);
  // Whole steps, and at least one: with a step of 4, no elements give 4 slots and 9 give 12.
  const std::size_t Slots = std::max<std::size_t>(1, (n + Step - 1) / Step) * Step;
  WithHeapCheck(*this, [&] { Elems.resize(Slots); });
  Integer LowC = EmptyLow, LowR = EmptyLow, HighC = EmptyHigh, HighR = EmptyHigh;
  for (std::size_t i = 0; i < n; ++i) {
    LowC = std::min(LowC, Elems[i].colidx);
    LowR = std::min(LowR, Elems[i].rowidx);
    HighC = std::max(HighC, Elems[i].colidx);
    HighR = std::max(HighR, Elems[i].rowidx);
  }
  SpMat = std::move(Elems);
  FNumAllocated = static_cast<Integer>(Slots);
  FSparseNumElem = static_cast<Integer>(n);
  FSparseLowCol = LowC;
  FSparseLowRow = LowR;
  FSparseHighCol = HighC;
  FSparseHighRow = HighR;
}

// ---- sizing --------------------------------------------------------------------------------

Boolean TIntMatrix::Resize(Integer Nc, Integer Nr) {
  // Returns true only if the sizes changed: sizes below 1 and the present sizes give false.
  if (Nc < 1 || Nr < 1) return false;
  if (Nc == FNCol && Nr == FNRow) return false;
  if (FIsSparse) {
    FNCol = Nc;
    FNRow = Nr;
    FSparseHighCol = std::min(FSparseHighCol, Nc);
    FSparseHighRow = std::min(FSparseHighRow, Nr);
    // Low must not end up above the clipped high: columns 5 to 8 cut to 3 columns become 3 to 3.
    FSparseLowCol = std::min(FSparseLowCol, FSparseHighCol);
    FSparseLowRow = std::min(FSparseLowRow, FSparseHighRow);
    // remove_if keeps the order of the remaining elements, so the list stays sorted. The slots set
    // free stay allocated as spares.
    const auto Kept =
        std::remove_if(SpMat.begin(), SpMat.begin() + FSparseNumElem,
                       [&](const TSpMatElemInt& e) { return e.colidx > Nc || e.rowidx > Nr; });
    FSparseNumElem = static_cast<Integer>(Kept - SpMat.begin());
    return true;
  }
  WithHeapCheck(*this,
                [&] { Mat.Resize(static_cast<std::size_t>(Nc), static_cast<std::size_t>(Nr)); });
  FNCol = Nc;
  FNRow = Nr;
  Resized();
  Changed();
  return true;
}

Boolean TIntMatrix::ResizeAndClear(Integer Nc, Integer Nr) {
  // When Resize returns false, for equal sizes too, the cells keep their values. In a sparse
  // matrix Fill(0) empties the list but leaves the new sizes.
  if (!Resize(Nc, Nr)) return false;
  Fill(0);
  Changed();
  Resized();
  return true;
}

void TIntMatrix::SetNrOfColumns(Integer value) {
  Resize(std::max(value, 0), FNRow);
}

void TIntMatrix::SetNrOfRows(Integer value) {
  Resize(FNCol, std::max(value, 0));
}

// ---- modes ---------------------------------------------------------------------------------

void TIntMatrix::SparseToArray() {
  if (!FIsSparse) return;
  // A list that never held an element has the empty rectangle, whose high corner is (1, 1).
  const Integer Nc = std::max(FSparseHighCol, 1);
  const Integer Nr = std::max(FSparseHighRow, 1);
  detail::TIntColumnStore Cells;
  WithHeapCheck(*this, [&] {
    Cells = detail::TIntColumnStore(static_cast<std::size_t>(Nc), static_cast<std::size_t>(Nr));
  });
  for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
    Cells[static_cast<std::size_t>(e->colidx - 1)][static_cast<std::size_t>(e->rowidx - 1)] =
        e->value;
  Mat = std::move(Cells);
  SpMat = {};
  FNumAllocated = 0;
  FSparseNumElem = 0;
  FIsSparse = false;
  // These may be smaller than the sparse sizes were: empty columns and rows beyond the high corner
  // are dropped.
  FNCol = Nc;
  FNRow = Nr;
  Resized();
}

void TIntMatrix::ArrayToSparse(Integer AllocBy) {
  if (FIsSparse) return;
  std::vector<TSpMatElemInt> Elems;
  WithHeapCheck(*this, [&] {
    // ForCells runs column by column with rows ascending, which is the order SparseTakeElements
    // needs; no sort follows.
    ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
      if (v != 0) Elems.push_back({c, r, v});
    });
  });
  // Set first, as SparseTakeElements rounds the slots to this step. FNCol and FNRow stay as they
  // are.
  FAllocBy = std::max(AllocBy, 1);
  SparseTakeElements(std::move(Elems));
  Mat = {};
  FIsSparse = true;
  Resized();
}

// ---- fill, clone, fingerprint, ranges --------------------------------------------------------

void TIntMatrix::Fill(Integer value) {
  if (!FIsSparse) {
    for (std::size_t c = 0; c < Mat.size(); ++c) std::ranges::fill(Mat[c], value);
  } else if (value != 0) {
    // Cells without an element stay 0: this fill reaches the stored positions, not the whole
    // matrix.
    for (Integer i = 0; i < FSparseNumElem; ++i) SpMat[static_cast<std::size_t>(i)].value = value;
  } else {
    // Filling with 0 empties the list and cuts it back to one step of slots; the sizes remain.
    SpMat.resize(static_cast<std::size_t>(FAllocBy));
    SpMat.shrink_to_fit();
    FNumAllocated = FAllocBy;
    FSparseNumElem = 0;
    FSparseLowCol = FSparseLowRow = EmptyLow;
    FSparseHighCol = FSparseHighRow = EmptyHigh;
  }
  Changed();
}

void TIntMatrix::Clone(const TIntMatrix* MatSource) {
  // Both matrices must be in the same mode; otherwise nothing is copied and nobody is notified.
  if (MatSource == nullptr || MatSource->FIsSparse != FIsSparse) return;
  if (FIsSparse) {
    // The copy and both notifications under the out-of-memory handler: any exception there,
    // one from an OnChange or OnResize handler included, is reported so.
    try {
      std::vector<TSpMatElemInt> Elems(MatSource->SparseBegin(), MatSource->SparseEnd());
      Elems.resize(static_cast<std::size_t>(MatSource->FNumAllocated));
      SpMat = std::move(Elems);
      FNumAllocated = MatSource->FNumAllocated;
      FAllocBy = MatSource->FAllocBy;
      FSparseNumElem = MatSource->FSparseNumElem;
      FSparseLowCol = MatSource->FSparseLowCol;
      FSparseHighCol = MatSource->FSparseHighCol;
      FSparseLowRow = MatSource->FSparseLowRow;
      FSparseHighRow = MatSource->FSparseHighRow;
      FNCol = MatSource->FNCol;
      FNRow = MatSource->FNRow;
      Changed();
      Resized();
    } catch (...) {
      RaiseHeapError();
    }
    return;
  }
  detail::TIntColumnStore Cells;
  WithHeapCheck(*this, [&] { Cells = MatSource->Mat; });  // a copy: the source may be this
  Resize(MatSource->FNCol, MatSource->FNRow);
  for (Integer c = 1; c <= FNCol; ++c)
    for (Integer r = 1; r <= FNRow; ++r)
      SetVal(c, r, Cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
  Changed();
}

String TIntMatrix::CRCofData() const {
  detail::TByteLaneCRC<Integer> Crc;
  // Runs over all cells, zeros included, so a dense and a sparse matrix with the same sizes and
  // values give the same text.
  ForCells(1, FNCol, 1, FNRow, [&](Integer, Integer, Integer v) { Crc.Add(v); });
  return Crc.Text();
}

Integer TIntMatrix::MakeValidColRange(Integer& LowCol, Integer& HighCol) const {
  return detail::MakeValidRange(LowCol, HighCol, FNCol, false);
}

Integer TIntMatrix::MakeValidRowRange(Integer& LowRow, Integer& HighRow) const {
  return detail::MakeValidRange(LowRow, HighRow, FNRow, true);
}

void TIntMatrix::SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first,
                              Integer last) {
  if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

void TIntMatrix::PercDone(TObject* /*Sender*/, Integer PercentDone) {
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

}  // namespace kyt
