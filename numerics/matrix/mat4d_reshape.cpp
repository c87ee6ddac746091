// TMat4D: cutting, resampling, transposing and mirroring.
#include <algorithm>
#include <new>
#include <utility>

#include "numerics/KYT_matrix.h"
#include "numerics/matrix/mat4d_detail.h"
#include "platform/rtl/math.h"

namespace kyt {

void TMat4D::Cut(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
                 Integer HighLayer, Integer LowTimeslot, Integer HighTimeslot) {
  const detail::TMat4DBlock B = detail::MakeBlock(*this, LowCol, HighCol, LowRow, HighRow, LowLayer,
                                                  HighLayer, LowTimeslot, HighTimeslot);
  std::vector<Double> New(detail::Mat4DCellCount(B.Columns(), B.Rows(), B.Layers(), B.TSlots()));
  const TMat4DCells Dst{nullptr, B.Columns(), B.Rows(), B.Layers(), B.TSlots()};
  // A unit of progress is one (time slot, layer) of the block, counted while the block is
  // copied out and again for taking it over as the matrix.
  detail::TPercentSteps Progress(2 * static_cast<Int64>(B.Layers()) * B.TSlots());
  auto Unit = [&] {
    if (const auto p = Progress.Next()) PercDone(this, *p);
  };
  for (Integer t = B.LowTSlot; t <= B.HighTSlot; ++t)
    for (Integer z = B.LowLayer; z <= B.HighLayer; ++z) {
      for (Integer y = B.LowRow; y <= B.HighRow; ++y)
        std::copy_n(
            View().Row(y, z, t) + (B.LowCol - 1), B.Columns(),
            New.data() + Dst.Offset(y - B.LowRow + 1, z - B.LowLayer + 1, t - B.LowTSlot + 1));
      Unit();
    }
  for (Integer i = 0; i < B.Layers() * B.TSlots(); ++i) Unit();
  FCells = std::move(New);
  FNumX = B.Columns();
  FNumY = B.Rows();
  FNumZ = B.Layers();
  FNumT = B.TSlots();
  Changed();
  Resized();
}

void TMat4D::Resample(Integer XDiv, Integer XOffset, Integer YDiv, Integer YOffset, Integer ZDiv,
                      Integer ZOffset, Integer TDiv, Integer TOffset, Boolean Average) {
  const Int64 Div[4] = {XDiv, YDiv, ZDiv, TDiv};
  for (const Int64 d : Div)
    if (d == 0) throw EDivByZero(u"Division by zero");
  for (const Int64 d : Div)
    if (d < 0) throw EKYTMatrixError(u"Resample: negative divisor");
  // Positions are taken in 64 bits: an offset or a block may reach beyond the Integer range.
  const Int64 Size[4] = {FNumX, FNumY, FNumZ, FNumT};
  const Int64 Offset[4] = {XOffset % Div[0], YOffset % Div[1], ZOffset % Div[2], TOffset % Div[3]};
  Integer New[4];
  for (int d = 0; d < 4; ++d) New[d] = static_cast<Integer>((Size[d] - Offset[d] - 1) / Div[d] + 1);
  std::vector<Double> Cells(detail::Mat4DCellCount(New[0], New[1], New[2], New[3]));
  const Double BlockSize = static_cast<Double>(XDiv) * YDiv * ZDiv * TDiv;
  // The block of a result cell along dimension d starts after Origin (0-based); Lo .. Hi are
  // its 1-based steps that lie inside the matrix (empty when none does).
  Int64 Origin[4], Lo[4], Hi[4];
  auto Span = [&](int d, Integer i, Int64 Steps) {
    Origin[d] = (i - 1) * Div[d] + Offset[d];
    Lo[d] = std::max<Int64>(1, 1 - Origin[d]);
    Hi[d] = std::min<Int64>(Steps, Size[d] - Origin[d]);
  };
  auto Cell = [&](Int64 x, Int64 y, Int64 z, Int64 t) {
    return FCells[Index(static_cast<Integer>(x), static_cast<Integer>(y), static_cast<Integer>(z),
                        static_cast<Integer>(t))];
  };
  detail::TPercentSteps Progress(static_cast<Int64>(New[2]) * New[3]);
  std::size_t i = 0;  // the result cells are made in storage order
  for (Integer t = 1; t <= New[3]; ++t)
    for (Integer z = 1; z <= New[2]; ++z) {
      for (Integer y = 1; y <= New[1]; ++y)
        for (Integer x = 1; x <= New[0]; ++x) {
          const Integer Pos[4] = {x, y, z, t};
          for (int d = 0; d < 4; ++d) Span(d, Pos[d], Average ? Div[d] : 1);
          if (!Average) {
            const bool In = Lo[0] <= Hi[0] && Lo[1] <= Hi[1] && Lo[2] <= Hi[2] && Lo[3] <= Hi[3];
            Cells[i++] =
                In ? Cell(Origin[0] + 1, Origin[1] + 1, Origin[2] + 1, Origin[3] + 1) : 0.0;
            continue;
          }
          // The cells outside the matrix are left out of the sum; its order is that of the
          // block: time slots outermost, columns innermost.
          Double Sum = 0;
          for (Int64 dt = Lo[3]; dt <= Hi[3]; ++dt)
            for (Int64 dl = Lo[2]; dl <= Hi[2]; ++dl)
              for (Int64 dr = Lo[1]; dr <= Hi[1]; ++dr)
                for (Int64 dc = Lo[0]; dc <= Hi[0]; ++dc)
                  Sum += Cell(Origin[0] + dc, Origin[1] + dr, Origin[2] + dl, Origin[3] + dt);
          Cells[i++] = Sum / BlockSize;
        }
      if (const auto p = Progress.Next()) PercDone(this, *p);
    }
  FCells = std::move(Cells);
  FNumX = New[0];
  FNumY = New[1];
  FNumZ = New[2];
  FNumT = New[3];
  Changed();
  Resized();
}

Boolean TMat4D::Transpose() {
  try {
    // The transposed cells are built beside the matrix, column by column of the old shape (the
    // first pass), and taken over after a second pass over the columns, which counts the
    // writing back; AbortMathProc is tested before each column of both passes, and an abort
    // leaves the matrix as it was.
    std::vector<Double> New(FCells.size());
    const TMat4DCells Src = View();
    const TMat4DCells Dst{nullptr, FNumY, FNumX, FNumZ, FNumT};  // the new shape
    detail::TPercentSteps Progress(2 * static_cast<Int64>(FNumX) * FNumY);
    auto CountColumn = [&] {
      for (Integer y = 1; y <= FNumY; ++y)
        if (const auto p = Progress.Next()) PercDone(this, *p);
    };
    for (Integer x = 1; x <= FNumX; ++x) {
      if (AbortMathProc.load()) return false;
      // Column x of the old shape is row x of every new plane.
      for (Integer t = 1; t <= FNumT; ++t)
        for (Integer z = 1; z <= FNumZ; ++z) {
          Double* To = New.data() + Dst.Offset(x, z, t);
          for (Integer y = 1; y <= FNumY; ++y) To[y - 1] = Src.Row(y, z, t)[x - 1];
        }
      CountColumn();
    }
    for (Integer x = 1; x <= FNumX; ++x) {
      if (AbortMathProc.load()) return false;
      CountColumn();
    }
    FCells = std::move(New);
    std::swap(FNumX, FNumY);
    Changed();
    Resized();
  } catch (...) {
    RaiseHeapError();
  }
  return true;
}

namespace {

// Reverses Cells along one dimension of N entries whose index has the storage stride Stride
// (1 for the columns, NX for the rows ...): entry i exchanges with entry N + 1 - i in each of the
// Outer blocks of N * Stride cells. Progress: UnitsPerPair units per exchanged pair, a step
// (ProcStat + 1, MathFeedBackProc) at every Step-th unit.
void Mirror(std::vector<Double>& Cells, std::size_t Stride, Integer N, Int64 UnitsPerPair,
            Int64 Step) {
  const std::size_t Block = Stride * static_cast<std::size_t>(N);
  Int64 Count = 0;
  for (Integer i = 1; i < N + 1 - i; ++i) {
    const std::size_t a = static_cast<std::size_t>(i - 1) * Stride;
    const std::size_t b = static_cast<std::size_t>(N - i) * Stride;
    for (std::size_t o = 0; o < Cells.size(); o += Block)
      std::swap_ranges(Cells.begin() + static_cast<std::ptrdiff_t>(o + a),
                       Cells.begin() + static_cast<std::ptrdiff_t>(o + a + Stride),
                       Cells.begin() + static_cast<std::ptrdiff_t>(o + b));
    for (const Int64 Last = Count + UnitsPerPair; Count < Last;)
      if (++Count % Step == 0) StepProcStat();
  }
}

// The step of the mirrors: Trunc(a * 0.005 * b * c) + 1, the product taken in that order.
Int64 MirrorStep(Integer a, Integer b, Integer c) {
  return Trunc(a * 0.005 * b * c) + 1;
}

}  // namespace

// Units of progress: (column pair, row, layer), (row pair, column, layer), (layer pair, column,
// row) and (time-slot pair, column, row).
void TMat4D::MirrorColumns() {
  Mirror(FCells, 1, FNumX, static_cast<Int64>(FNumY) * FNumZ, MirrorStep(FNumX, FNumY, FNumZ));
  Changed();
}

void TMat4D::MirrorRows() {
  Mirror(FCells, static_cast<std::size_t>(FNumX), FNumY, static_cast<Int64>(FNumX) * FNumZ,
         MirrorStep(FNumX, FNumY, FNumZ));
  Changed();
}

void TMat4D::MirrorLayers() {
  Mirror(FCells, static_cast<std::size_t>(FNumX) * static_cast<std::size_t>(FNumY), FNumZ,
         static_cast<Int64>(FNumX) * FNumY, MirrorStep(FNumX, FNumY, FNumZ));
  Changed();
}

void TMat4D::MirrorTimeSlots() {
  Mirror(FCells, FCells.size() / static_cast<std::size_t>(FNumT), FNumT,
         static_cast<Int64>(FNumX) * FNumY, MirrorStep(FNumX, FNumY, FNumT));
  Changed();
}

}  // namespace kyt
