// TMat4D: construction, size, notification, ranges, copying and addresses.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/container_support.h"
#include "numerics/matrix/mat4d_detail.h"

namespace kyt {

namespace detail {

// Keeps the storage and shape of a four-dimensional matrix of Doubles. The cells lie in one
// vector, FCells, and the extents FNumX, FNumY, FNumZ and FNumT must match its length at all
// times. Resize is the common way to a new shape: the four setters, ResizeAndClear and Clone go
// through it, while Assign takes over cells and extents itself. A failed allocation leaves as the
// matrix error that RaiseHeapError throws.
std::size_t Mat4DCellCount(Integer Nc, Integer Nr, Integer Nl, Integer Nt) {
  std::size_t n = 1;
  for (const Integer d : {Nc, Nr, Nl, Nt})
    if (__builtin_mul_overflow(n, static_cast<std::size_t>(d), &n)) throw std::bad_alloc();
  // Above max_size the vector's constructor would throw std::length_error, so the test keeps
  // std::bad_alloc as the single failure of this function.
  if (n > std::vector<Double>().max_size()) throw std::bad_alloc();
  return n;
}

}  // namespace detail

TMat4D::TMat4D(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FCells.assign(1, 0.0);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
}

void TMat4D::RaiseHeapError() const {
  throw EKYTMatrixError(detail::HeapMessage(*this));
}

// Keeps the cells common to both shapes and sets new ones to 0. False means that nothing was done,
// either because an extent is below 1 or because the shape is already the wanted one.
Boolean TMat4D::Resize(Integer Nc, Integer Nr, Integer Nl, Integer Nt) {
  if (Nc < 1 || Nr < 1 || Nl < 1 || Nt < 1) return false;
  if (Nc == FNumX && Nr == FNumY && Nl == FNumZ && Nt == FNumT) return false;
  try {
    // The new cells are built beside the old ones, so a failed allocation changes nothing.
    std::vector<Double> New(detail::Mat4DCellCount(Nc, Nr, Nl, Nt), 0.0);
    // Has no data of its own: it serves only to compute offsets in the new shape.
    const TMat4DCells Shape{nullptr, Nc, Nr, Nl, Nt};
    const auto Run = static_cast<std::size_t>(std::min(Nc, FNumX));
    for (Integer t = 1; t <= std::min(Nt, FNumT); ++t)
      for (Integer z = 1; z <= std::min(Nl, FNumZ); ++z)
        for (Integer y = 1; y <= std::min(Nr, FNumY); ++y)
          std::copy_n(View().Row(y, z, t), Run, New.data() + Shape.Offset(y, z, t));
    FCells = std::move(New);
    // The extents follow the cells at once, before Changed and Resized run, so whatever these
    // reach sees a consistent matrix.
    FNumX = Nc;
    FNumY = Nr;
    FNumZ = Nl;
    FNumT = Nt;
    Changed();
    Resized();
  } catch (...) {
    RaiseHeapError();
  }
  return true;
}

Boolean TMat4D::ResizeAndClear(Integer Nc, Integer Nr, Integer Nl, Integer Nt) {
  if (!Resize(Nc, Nr, Nl, Nt)) return false;
  Fill(0.0);
  return true;
}

// Values below 1 become 1, so 0 or -5 leaves one column, as in the other three setters.
void TMat4D::SetNCols(Integer value) {
  Resize(std::max(value, 1), FNumY, FNumZ, FNumT);
}

void TMat4D::SetNRows(Integer value) {
  Resize(FNumX, std::max(value, 1), FNumZ, FNumT);
}

void TMat4D::SetNLayers(Integer value) {
  Resize(FNumX, FNumY, std::max(value, 1), FNumT);
}

void TMat4D::SetNTSlots(Integer value) {
  Resize(FNumX, FNumY, FNumZ, std::max(value, 1));
}

Double TMat4D::MemoryConsumed() const {
  // Dividing first turns the product into Doubles, so large extents cannot overflow Integer. At 8
  // bytes a cell, 1024 x 1024 x 10 x 1 gives 80 MiB.
  return static_cast<Double>(FNumX) / 1048576.0 * FNumY * FNumZ * FNumT * 8;
}

void TMat4D::PercDone(TObject* /*Sender*/, Integer PercentDone) const {
  // The handler receives the matrix as it receives it from the other events.
  if (OnPercentDone) OnPercentDone(const_cast<TMat4D*>(this), PercentDone);
}

void TMat4D::ReadElement(TObject* /*Sender*/, Integer ix, Integer iy, Integer il, Integer it,
                         Double Value) {
  if (OnReadElement) OnReadElement(this, ix, iy, il, it, Value);
}

Integer TMat4D::MakeValidColRange(Integer& LowCol, Integer& HighCol) const {
  return detail::MakeValidRange(LowCol, HighCol, FNumX, false);
}

Integer TMat4D::MakeValidRowRange(Integer& LowRow, Integer& HighRow) const {
  return detail::MakeValidRange(LowRow, HighRow, FNumY, true);
}

Integer TMat4D::MakeValidLayerRange(Integer& LowLayer, Integer& HighLayer) const {
  return detail::MakeValidRange(LowLayer, HighLayer, FNumZ, false);
}

Integer TMat4D::MakeValidTSlotRange(Integer& LowTSlot, Integer& HighTSlot) const {
  return detail::MakeValidRange(LowTSlot, HighTSlot, FNumT, false);
}

void TMat4D::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TMat4D*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  // The copy goes into a local vector first: if it fails, this matrix still has its old cells and
  // extents.
  std::vector<Double> Cells;
  try {
    Cells = Src->FCells;
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  FCells = std::move(Cells);
  FNumX = Src->FNumX;
  FNumY = Src->FNumY;
  FNumZ = Src->FNumZ;
  FNumT = Src->FNumT;
  FDataID = Src->FDataID;
  OnChange = Src->OnChange;
  OnResize = Src->OnResize;
  OnPercentDone = Src->OnPercentDone;
  OnReadElement = Src->OnReadElement;
}

void TMat4D::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TMat4D, TComponent>(this, Dest);
}

void TMat4D::Clone(const TMat4D* MatSource) {
  if (MatSource == nullptr) return;
  // The product in 64 bits: a step taken from a wrapped 32-bit product could be 0 or negative.
  const Int64 Step =
      static_cast<Int64>(MatSource->FNumX) * static_cast<Int64>(MatSource->FNumY) / 100 + 1;
  // A false result for an equal shape does no harm, as the extents match the source either way.
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ, MatSource->FNumT);
  if (MatSource != this) {
    try {
      FCells = MatSource->FCells;  // same shape after Resize: no allocation
    } catch (const std::bad_alloc&) {
      RaiseHeapError();
    }
  }
  // One progress step for every Step-th pixel of the source.
  const Int64 Steps = static_cast<Int64>(FNumX) * FNumY / Step;
  // For 200 x 150 pixels Step is 301 and 30000 / 301 gives 99 steps, all taken after the copying.
  for (Int64 i = 0; i < Steps; ++i) StepProcStat();
  // The Changed call within Resize came before the source's values were copied.
  Changed();
}

// Numbers the cells of one time slot from 0 with the layer running fastest, then the column, then
// the row, unlike the storage order of FCells. With 4 columns and 3 layers, (2, 3, 1) gives ((3 -
// 1) * 4 + 1) * 3 + 0 = 27. The size test, made in Double to avoid overflow, comes first, so -2
// wins over -1.
Integer TMat4D::Lin3DAddr(Integer ix, Integer iy, Integer il) const {
  if (static_cast<Double>(FNumX) * FNumY * FNumZ > 2147483647.0) return -2;
  if (ix < 1 || ix > FNumX || iy < 1 || iy > FNumY || il < 1 || il > FNumZ) return -1;
  return ((iy - 1) * FNumX + ix - 1) * FNumZ + il - 1;
}

Boolean TMat4D::ConvertLinTo3DAddr(Integer LinAddr, Integer& ix, Integer& iy, Integer& il) const {
  if (LinAddr < 0 || static_cast<Int64>(LinAddr) >= static_cast<Int64>(FNumX) * FNumY * FNumZ)
    return false;
  // Undoes Lin3DAddr: 27 with 3 layers and 4 columns gives layer 1 and q = 9, hence column 2 and
  // row 3.
  il = LinAddr % FNumZ + 1;
  const Integer q = LinAddr / FNumZ;
  ix = q % FNumX + 1;
  iy = q / FNumX + 1;
  return true;
}

}  // namespace kyt
