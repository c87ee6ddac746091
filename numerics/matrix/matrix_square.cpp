// TMatrix::Square: the cross products of the columns, serially or on worker threads.
//
// The product A^T A is computed as a matrix product blocked for the caches, on the register
// tile of the shared product kernel (numerics/detail/gemm_tile.h), for the upper triangle only.
// A job takes a block of result rows c0 .. c1-1 (that is, of source columns) and computes the
// cells (i, j) with i in the block and j >= i: the block's columns, KC rows deep, are packed
// once into panels of MR columns (the lanes of the tile), and for every panel of NR columns
// j >= c0, packed just before use, the tiles on or above the diagonal run over those KC rows.
// Each cell starts from 0.0 and takes its products in ascending row order, one rounding per
// product and one per addition (partial sums are stored in the result between depth blocks
// and loaded again), which is the plain loop's result to the last bit on every kernel variant,
// for every block size and in every thread. Then each cell is divided by Norm and mirrored into
// the lower triangle. The jobs write disjoint cells: a job owns the rows c0 .. c1-1 of the
// columns j >= c0 and the columns c0 .. c1-1 of the rows j >= c0 (its mirror).
//
// Threads: the blocks of the worker path hold about equal numbers of cells (three per worker).
// The work takes no more workers than the process has processors to run them on, and a product
// too small for a worker's hand-over to pay takes fewer, one per kWorkPerThread multiply-adds;
// below two it runs as with one thread (serially, one progress report per column).
#include "numerics/matrix/matrix_square.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/detail/gemm_tile.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/matrix/worker_pool.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace detail {

// The cells a job reads, n columns of m rows, and the n columns of the result it writes.
struct TSquareSource {
  std::size_t m = 0, n = 0;
  std::vector<const Double*> Cols;
  std::vector<Double*> Res;
};

}  // namespace detail

namespace {

using detail::TSquareSource;

constexpr std::size_t KC = 256;  // rows (depths) per packed block
// Result rows per job of the serial path; a multiple of every variant's MR (4, 8, 24).
constexpr std::size_t kSerialBlock = 240;
constexpr std::size_t kBlockUnit = 24;

// The job for the result rows c0 .. c1-1 into the result columns Res (0-based).
template <int W, int MV, int NR>
[[gnu::always_inline]] inline void SquareRowsBody(const TSquareSource& S, std::size_t c0,
                                                  std::size_t c1, Double Norm, Double* const* Res) {
  constexpr std::size_t MR = static_cast<std::size_t>(MV * W);
  const std::size_t mc = c1 - c0, n = S.n, m = S.m;
  for (std::size_t j = c0; j < n; ++j) std::fill(Res[j] + c0, Res[j] + c1, 0.0);
  if (m > 0) {
    const std::size_t kcMax = std::min(KC, m);
    const kernels::TWorkspace<Double> Apack((mc + MR - 1) / MR * MR * kcMax);
    const kernels::TWorkspace<Double> Bpack(static_cast<std::size_t>(NR) * kcMax);
    for (std::size_t pc = 0; pc < m; pc += KC) {
      const std::size_t kc = std::min(KC, m - pc);
      detail::PackColumnPanels(S.Cols.data(), c0, mc, pc, kc, MR, Apack.data());
      for (std::size_t jr = c0; jr < n; jr += NR) {
        const std::size_t nb = std::min<std::size_t>(NR, n - jr);
        detail::PackColumnPanels(S.Cols.data(), jr, nb, pc, kc, NR, Bpack.data());
        // Tiles whose first row lies below their last column; the rest of the block lies
        // below the diagonal.
        for (std::size_t ir = 0; ir < mc && c0 + ir < jr + nb; ir += MR) {
          const std::size_t r = c0 + ir;
          detail::GemmTileAt<Double, W, MV, NR, false>(
              kc, Apack.data() + ir * kc, Bpack.data(), std::min(MR, mc - ir), nb,
              [&](std::size_t j) { return Res[jr + j] + r; });
        }
      }
    }
  }
  // Divide and mirror; the column loop outside, so that the reads run down a column and the
  // writes go to the same row of the block's few columns.
  for (std::size_t j = c0; j < n; ++j)
    for (std::size_t i = c0; i < std::min(c1, j + 1); ++i) {
      const Double v = Res[j][i] / Norm;
      Res[j][i] = v;
      Res[i][j] = v;
    }
}

// One variant per instruction set, with the product kernel's tiles (SSE2 4 x 4, AVX2 8 x 6,
// AVX-512 24 x 8).
void SquareRowsBaseline(const TSquareSource& S, std::size_t c0, std::size_t c1, Double Norm,
                        Double* const* Res) {
  SquareRowsBody<2, 2, 4>(S, c0, c1, Norm, Res);
}
KYT_TARGET_AVX2 void SquareRowsAvx2(const TSquareSource& S, std::size_t c0, std::size_t c1,
                                    Double Norm, Double* const* Res) {
  SquareRowsBody<4, 2, 6>(S, c0, c1, Norm, Res);
}
KYT_TARGET_AVX512 void SquareRowsAvx512(const TSquareSource& S, std::size_t c0, std::size_t c1,
                                        Double Norm, Double* const* Res) {
  SquareRowsBody<8, 3, 8>(S, c0, c1, Norm, Res);
}

constinit kernels::TKernel<void(const TSquareSource&, std::size_t, std::size_t, Double,
                                Double* const*)>
    SquareRows{{kernels::cfAVX512, &SquareRowsAvx512},
               {kernels::cfAVX2, &SquareRowsAvx2},
               {kernels::cfNone, &SquareRowsBaseline}};

// The result columns c .. Last (1-based).
void SquareColumns(const TSquareSource& S, Integer c, Integer Last, Double Norm) {
  SquareRows(S, static_cast<std::size_t>(c - 1), static_cast<std::size_t>(Last), Norm,
             S.Res.data());
}

// The multiply-adds a worker must have for its hand-over and its share of the packing to pay:
// below this many per thread the work takes fewer threads, and with one it runs serially on the
// calling thread (one core does this many in about 40 us).
constexpr double kWorkPerThread = double(1 << 21);

// The threads worth using for m rows and n columns: at most NThreads, at most one per
// kWorkPerThread multiply-adds of the triangle, at least 1.
Integer UsefulThreads(std::size_t m, std::size_t n, Integer NThreads) {
  const double Work =
      static_cast<double>(m) * static_cast<double>(n) * (static_cast<double>(n) + 1) / 2;
  const double Most = std::floor(Work / kWorkPerThread);
  return Most < static_cast<double>(NThreads) ? std::max(1, static_cast<Integer>(Most))
                                              : std::max(1, NThreads);
}

// The first result columns (0-based) of the jobs of the worker path, and n at the end. Row i of
// the triangle holds n - i cells, so the blocks grow down the triangle: each holds about an
// equal share of the cells, for three jobs per thread (the later jobs fill the gaps of threads
// that fell behind). A block is a multiple of kBlockUnit rows (every tile height) but the last,
// and at most kSerialBlock rows, so that its packed panels stay in the cache.
std::vector<Integer> WorkerBlocks(std::size_t n, Integer NThreads) {
  const double Total = static_cast<double>(n) * (static_cast<double>(n) + 1) / 2;
  const double Share = Total / (3.0 * NThreads);
  std::vector<Integer> Starts;
  std::size_t c = 0;
  while (c < n) {
    Starts.push_back(static_cast<Integer>(c));
    double Cells = 0;
    std::size_t Rows = 0;
    while (c + Rows < n && Rows < kSerialBlock && (Cells < Share || Rows % kBlockUnit != 0)) {
      Cells += static_cast<double>(n - c - Rows);
      ++Rows;
    }
    c += Rows;
  }
  Starts.push_back(static_cast<Integer>(n));
  return Starts;
}

}  // namespace

void TMatSq1ColThread::Execute() {
  SquareColumns(*Source, Column, LastColumn, Norm);
  ProcStat.fetch_add(static_cast<Double>(LastColumn - Column + 1));
  Terminate();
}

Boolean TMatrix::Square(TMatrix* MatRes, Double Norm, Integer NThreads) const {
  if (MatRes == nullptr) return false;
  TSquareSource S;
  S.m = static_cast<std::size_t>(FNRow);
  S.n = static_cast<std::size_t>(FNCol);
  // The result may be the matrix itself: then the jobs read a copy of the cells.
  detail::TColumnStore Copy;
  try {
    if (MatRes == this) Copy = Mat;
    S.Cols.resize(S.n);
    S.Res.resize(S.n);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  for (std::size_t c = 0; c < S.n; ++c) S.Cols[c] = (MatRes == this ? Copy : Mat)[c].data();
  MatRes->Resize(FNCol, FNCol);
  for (std::size_t c = 0; c < S.n; ++c) S.Res[c] = MatRes->Mat[c].data();

  // Cells whose products overflowed with both signs (columns beyond about 1E154) came out NaN:
  // they are formed again with each column in units of a power of two near its largest
  // magnitude, so that a cell beyond the Double range is an infinity of its sign.
  const auto Rescue = [&] {
    for (std::size_t i = 0; i < S.n; ++i)
      for (std::size_t j = 0; j < S.n; ++j) {
        Double& Cell = S.Res[j][i];
        if (std::isfinite(Cell)) continue;
        Double Bi = 0, Bj = 0;
        for (std::size_t r = 0; r < S.m; ++r) {
          Bi = std::max(Bi, std::fabs(S.Cols[i][r]));
          Bj = std::max(Bj, std::fabs(S.Cols[j][r]));
        }
        if (!std::isfinite(Bi) || !std::isfinite(Bj)) continue;
        const Double Ui = detail::PowerOfTwoScale(Bi), Uj = detail::PowerOfTwoScale(Bj);
        Double Sum = 0;
        for (std::size_t r = 0; r < S.m; ++r) Sum += (S.Cols[i][r] / Ui) * (S.Cols[j][r] / Uj);
        Cell = Ui * (Uj * (Sum / Norm));
      }
  };
  NThreads = UsefulThreads(S.m, S.n, detail::RunnableWorkers(NThreads));
  if (NThreads == 1) {
    for (Integer c0 = 1; c0 <= FNCol; c0 += static_cast<Integer>(kSerialBlock)) {
      const Integer c1 = std::min(FNCol, c0 + static_cast<Integer>(kSerialBlock) - 1);
      // Each column is counted (and reported) before the block is computed; an abort leaves
      // out the columns not counted yet.
      Integer Last = c0 - 1;
      while (Last < c1 && !AbortMathProc.load()) {
        StepProcStat();
        ++Last;
      }
      if (Last >= c0) SquareColumns(S, c0, Last, Norm);
      if (Last < c1) return false;
    }
    Rescue();
    return true;
  }

  std::vector<Integer> Blocks;
  try {
    Blocks = WorkerBlocks(S.n, NThreads);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  const bool Done = detail::RunWorkerPool(
      0, static_cast<Integer>(Blocks.size()) - 2, NThreads,
      [&](Integer Job) -> TThreadPtr<> {
        TThreadPtr<TMatSq1ColThread> w(new TMatSq1ColThread);
        w->Column = Blocks[static_cast<std::size_t>(Job)] + 1;
        w->LastColumn = Blocks[static_cast<std::size_t>(Job) + 1];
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
  Rescue();
  if (const FeedBackProcType Proc = MathFeedBackProc.load()) Proc(ProcStat.load());
  return true;
}

Boolean TMatrix::Square(TMatrix* MatRes, Double Norm) const {
  return Square(MatRes, Norm, std::max(CPUCount() - 1, 1));
}

}  // namespace kyt
