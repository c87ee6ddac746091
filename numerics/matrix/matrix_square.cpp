// TMatrix::Square: the cross products of the columns, serially or on worker threads.
//
// Square first copies the cells into panels of kPanel columns stored row by row (panel p holds
// columns p * kPanel + 1 .. + kPanel, row r of the panel their kPanel values of row r, padded
// with zeros after the last column). A column job c then takes the dot products of column c
// with every column j >= c panel by panel: the vector lanes hold neighbouring columns j, and
// each product sum runs over the rows in ascending order from 0.0, one rounding per product and
// one per addition, which is the plain loop's result to the last bit on every kernel variant
// and in every thread. The workers share the panels (read only) and never touch the source
// matrix, so the result may be the source itself.
#include <algorithm>
#include <new>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/worker_pool.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace detail {

constexpr std::size_t kPanel = 8;

// The packed cells: n columns of m rows in Panels panels of kPanel columns.
struct TSquareSource {
  std::size_t m = 0, n = 0, Panels = 0;
  kernels::TWorkspace<Double> Cells;  // Panels * m * kPanel values
  const Double* Panel(std::size_t p) const { return Cells.data() + p * m * kPanel; }
};

}  // namespace detail

namespace {

using detail::kPanel;
using detail::TSquareSource;
using TLanes = kernels::TVec<Double, static_cast<int>(kPanel)>;

// Out[q * kPanel + k] := sum over r of x[r] * (column k of panel q, row r), for the NP panels
// starting at P (Stride values apart).
template <int NP>
[[gnu::always_inline]] inline void DotPanels(const Double* x, std::size_t m, const Double* P,
                                             std::size_t Stride, Double* Out) {
  TLanes Acc[NP];
#pragma GCC unroll 8
  for (int q = 0; q < NP; ++q) Acc[q] = TLanes{};
  for (std::size_t r = 0; r < m; ++r) {
    const Double a = x[r];
#pragma GCC unroll 8
    for (int q = 0; q < NP; ++q)
      Acc[q] = Acc[q] + a * kernels::LoadVec<TLanes>(P + q * Stride + r * kPanel);
  }
#pragma GCC unroll 8
  for (int q = 0; q < NP; ++q) kernels::StoreVec(Out + q * kPanel, Acc[q]);
}

// The dot products of x with every column of the panels First .. Panels - 1, into Out
// (kPanel values per panel), four panels at a time while at least four are left.
[[gnu::always_inline]] inline void DotsBody(const TSquareSource& S, const Double* x,
                                            std::size_t First, Double* Out) {
  const std::size_t Stride = S.m * kPanel;
  std::size_t p = First;
  for (; p + 4 <= S.Panels; p += 4)
    DotPanels<4>(x, S.m, S.Panel(p), Stride, Out + (p - First) * kPanel);
  for (; p < S.Panels; ++p) DotPanels<1>(x, S.m, S.Panel(p), Stride, Out + (p - First) * kPanel);
}

void DotsBaseline(const TSquareSource& S, const Double* x, std::size_t First, Double* Out) {
  DotsBody(S, x, First, Out);
}
KYT_TARGET_AVX2 void DotsAvx2(const TSquareSource& S, const Double* x, std::size_t First,
                              Double* Out) {
  DotsBody(S, x, First, Out);
}
KYT_TARGET_AVX512 void DotsAvx512(const TSquareSource& S, const Double* x, std::size_t First,
                                  Double* Out) {
  DotsBody(S, x, First, Out);
}

constinit kernels::TKernel<void(const TSquareSource&, const Double*, std::size_t, Double*)> Dots{
    {kernels::cfAVX512, &DotsAvx512},
    {kernels::cfAVX2, &DotsAvx2},
    {kernels::cfNone, &DotsBaseline}};

// The column job: cells (c, j) and (j, c) for j = c .. n of Res (c 1-based).
void SquareColumn(const TSquareSource& S, Integer c, Double Norm, TDouble2DArray& Res) {
  const auto c0 = static_cast<std::size_t>(c - 1);
  const std::size_t First = c0 / kPanel;
  std::vector<Double> x(S.m), Out((S.Panels - First) * kPanel);
  const Double* Own = S.Panel(First) + c0 % kPanel;
  for (std::size_t r = 0; r < S.m; ++r) x[r] = Own[r * kPanel];
  Dots(S, x.data(), First, Out.data());
  for (std::size_t j = c0; j < S.n; ++j) {
    const Double v = Out[j - First * kPanel] / Norm;
    Res[c0][j] = v;
    Res[j][c0] = v;
  }
}

}  // namespace

void TMatSq1ColThread::Execute() {
  SquareColumn(*Source, Column, Norm, ResMat->Mat);
  ProcStat.fetch_add(1.0);
  Terminate();
}

Boolean TMatrix::Square(TMatrix* MatRes, Double Norm, Integer NThreads) const {
  if (MatRes == nullptr) return false;
  TSquareSource S;
  S.m = static_cast<std::size_t>(FNRow);
  S.n = static_cast<std::size_t>(FNCol);
  S.Panels = (S.n + kPanel - 1) / kPanel;
  try {
    S.Cells = kernels::TWorkspace<Double>(S.Panels * S.m * kPanel);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  for (std::size_t p = 0; p < S.Panels; ++p) {
    Double* To = S.Cells.data() + p * S.m * kPanel;
    for (std::size_t k = 0; k < kPanel; ++k) {
      const std::size_t c = p * kPanel + k;
      for (std::size_t r = 0; r < S.m; ++r) To[r * kPanel + k] = c < S.n ? Mat[c][r] : 0.0;
    }
  }
  MatRes->Resize(FNCol, FNCol);
  TDouble2DArray& Res = MatRes->Mat;

  if (std::max(NThreads, 1) == 1) {
    for (Integer c = 1; c <= FNCol; ++c) {
      if (AbortMathProc.load()) return false;
      StepProcStat();
      SquareColumn(S, c, Norm, Res);
    }
    return true;
  }

  const bool Done = detail::RunWorkerPool(
      1, FNCol, NThreads,
      [&](Integer Column) -> TThreadPtr<> {
        TThreadPtr<TMatSq1ColThread> w(new TMatSq1ColThread);
        w->Column = Column;
        w->Norm = Norm;
        w->SrcMat = this;
        w->ResMat = MatRes;
        w->Source = &S;
        return w;
      },
      [&] {
        if (const FeedBackProcType Proc = MathFeedBackProc.load()) Proc(ProcStat.load());
        return AbortMathProc.load();
      });
  if (!Done) return false;
  if (const FeedBackProcType Proc = MathFeedBackProc.load()) Proc(ProcStat.load());
  return true;
}

Boolean TMatrix::Square(TMatrix* MatRes, Double Norm) const {
  return Square(MatRes, Norm, std::max(CPUCount() - 1, 1));
}

}  // namespace kyt
