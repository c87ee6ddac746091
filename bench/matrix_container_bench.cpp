// The matrix and vector containers beside plain std::vector code and OpenBLAS, for n = 100 ..
// 2000: cell access through SetVal / GetVal, the fills, and the three matrix products against
// dgemm on one thread (the products keep each cell's order of operations, so the ratio shows
// the price of that). Reshaping: Transpose, growing by one row or column 10^4 times, removing
// the first column, and TDataTable.InsertRow at the start; TIntMatrix growing by one column;
// a column inserted into (TDataTable) and removed from (TMatrix) the middle of 2000 x 2000.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cstdint>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace {

using kyt::Integer;
using kyt::TMatrix;
using kyt::TVector;

// Ours and peers are registered through this one list, so their rows match size by size. No unit
// is set, which leaves the library's default of nanoseconds.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {100, 250, 500, 1000, 2000}) b->Arg(n);
}

// Values in -1 .. 1 from a fixed generator, column by column.
std::vector<double> TestValues(std::size_t Count, std::uint64_t Seed) {
  // The same Count and Seed give the same values, which is how a benchmark and its peer get equal
  // operands without sharing data.
  std::vector<double> v(Count);
  for (double& x : v) {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on. The shift keeps 53
    // bits, which a double holds exactly; dividing by 2^52 gives 0 up to but not including 2, and
    // subtracting 1 centres the range on zero.
    Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
    x = static_cast<double>(Seed >> 11) / 4503599627370496.0 - 1.0;
  }
  return v;
}

// An n x n matrix holding TestValues (column-major, as the peers take it).
void Load(TMatrix& m, const std::vector<double>& v, Integer n) {
  // Resize takes columns first, then rows. Cell (c, r) comes from index (c - 1) * n + r - 1: for n
  // = 100, column 2, row 3 reads v[102].
  m.Resize(n, n);
  for (Integer c = 1; c <= n; ++c)
    for (Integer r = 1; r <= n; ++r)
      m.SetVal(c, r, v[static_cast<std::size_t>((c - 1) * n + r - 1)]);
}

// A product of two n x n matrices takes about n^3 multiplications and n^3 additions. The counter
// multiplies this by the iterations and divides by the time, so n = 1000 at 0.1 s a product shows
// 20 G/s. Taking n as double matters for size: 2 * 2000^3 is 1.6e10, beyond a 32-bit integer.
void FlopRate(benchmark::State& State, double n) {
  State.counters["GFlop/s"] = benchmark::Counter(
      2.0 * n * n * n, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}

// ---- cell access --------------------------------------------------------------------------

void BM_MatrixSetVal(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  m.Resize(n, n);
  for (auto _ : State) {
    // Rows run in the inner loop, as in the peer, so both sides visit the cells in the same order.
    for (Integer c = 1; c <= n; ++c)
      for (Integer r = 1; r <= n; ++r) m.SetVal(c, r, c + r);
    // The compiler must assume that the written memory is read here, which keeps it from dropping
    // stores whose values are not used otherwise.
    benchmark::ClobberMemory();
  }
}

void BM_VectorsSetCell(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::vector<std::vector<double>> m(n, std::vector<double>(n));
  for (auto _ : State) {
    // The + 2 below makes up for indices that start at 0, so the cells get the same values as in
    // BM_MatrixSetVal: the first is 2, the last 2n.
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) m[c][r] = static_cast<double>(c + r + 2);
    benchmark::ClobberMemory();
  }
}

void BM_MatrixGetVal(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  // Loading happens before the timed loop, so only the reads are measured.
  Load(m, TestValues(static_cast<std::size_t>(n) * n, 1), n);
  for (auto _ : State) {
    // The sum makes every read count; without handing it to DoNotOptimize the whole loop could be
    // removed as unused.
    double s = 0.0;
    for (Integer c = 1; c <= n; ++c)
      for (Integer r = 1; r <= n; ++r) s += m.Elem(c, r);
    benchmark::DoNotOptimize(s);
  }
}

void BM_VectorsGetCell(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const std::vector<double> v = TestValues(n * n, 1);
  std::vector<std::vector<double>> m(n);
  // Each inner vector takes one column, v[c * n] up to but not including v[(c + 1) * n], so the
  // peer sums the same values in the same order.
  for (std::size_t c = 0; c < n; ++c) m[c].assign(v.begin() + c * n, v.begin() + (c + 1) * n);
  for (auto _ : State) {
    double s = 0.0;
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) s += m[c][r];
    benchmark::DoNotOptimize(s);
  }
}

// n x n elements of a TVector against a std::vector of the same length.
void BM_TVectorSetGet(benchmark::State& State) {
  // The argument is the side of a square, so 2000 means 4,000,000 elements. The product is formed
  // in the 64-bit type of range() before the cast.
  const auto n = static_cast<Integer>(State.range(0) * State.range(0));
  TVector v(nullptr);
  v.Resize(n);
  for (auto _ : State) {
    // One pass writes the whole vector and then reads it back, so the reported time covers both
    // loops.
    for (Integer i = 1; i <= n; ++i) v.SetVal(i, i);
    double s = 0.0;
    for (Integer i = 1; i <= n; ++i) s += v.Elem(i);
    benchmark::DoNotOptimize(s);
  }
}

void BM_StdVectorSetGet(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0) * State.range(0));
  std::vector<double> v(n);
  for (auto _ : State) {
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i + 1);
    // This separates the two loops: the compiler has to treat memory as changed between writing
    // and summing.
    benchmark::ClobberMemory();
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += v[i];
    benchmark::DoNotOptimize(s);
  }
}

// ---- fills --------------------------------------------------------------------------------

void BM_MatrixFill(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  m.Resize(n, n);
  // Sizing is done beforehand, so each pass only overwrites cells that already exist.
  for (auto _ : State) {
    m.Fill(1.5);
    benchmark::ClobberMemory();
  }
}

void BM_VectorsFill(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::vector<std::vector<double>> m(n, std::vector<double>(n));
  // The inner vectors are separate allocations, so the peer fills n blocks of n values rather than
  // one block.
  for (auto _ : State) {
    for (auto& Column : m)
      for (double& x : Column) x = 1.5;
    benchmark::ClobberMemory();
  }
}

void BM_MatrixFillSerial(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  m.Resize(n, n);
  for (auto _ : State) {
    // Start value 0 and step 0.5, the same as the running value of the peer below.
    m.FillSerial(0.0, 0.5);
    benchmark::ClobberMemory();
  }
}

void BM_VectorsFillSerial(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::vector<std::vector<double>> m(n, std::vector<double>(n));
  for (auto _ : State) {
    // The value restarts in each pass but runs on from column to column: for n = 100 the first
    // column ends at 49.5 and the second begins at 50. Steps of 0.5 are exact in binary at these
    // sizes, so the repeated addition gathers no rounding error.
    double v = 0.0;
    for (auto& Column : m)
      for (double& x : Column) {
        x = v;
        v += 0.5;
      }
    benchmark::ClobberMemory();
  }
}

// ---- products -----------------------------------------------------------------------------

enum TProduct { pAB, pABt, pAtB };

// One body serves the three products: A * B, A * transposed B, and transposed A * B. Seeds 1 and 2
// give the operands that BM_Dgemm uses too. The result matrix lives outside the loop and is handed
// to every pass again.
void BM_MatrixProduct(benchmark::State& State, TProduct Kind) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix a(nullptr), b(nullptr), r(nullptr);
  Load(a, TestValues(static_cast<std::size_t>(n) * n, 1), n);
  Load(b, TestValues(static_cast<std::size_t>(n) * n, 2), n);
  for (auto _ : State) {
    // The choice is made once per product, which costs nothing noticeable beside n^3 work even at
    // n = 100.
    switch (Kind) {
      case pAB:
        benchmark::DoNotOptimize(a.Multiply(&b, &r));
        break;
      case pABt:
        benchmark::DoNotOptimize(a.MultiplyTransposed(&b, &r));
        break;
      case pAtB:
        benchmark::DoNotOptimize(a.TransposeAndMultiply(&b, &r));
        break;
    }
    benchmark::ClobberMemory();
  }
  FlopRate(State, n);
}

void BM_Dgemm(benchmark::State& State, TProduct Kind) {
  // The setting holds for the whole process, not just this benchmark. It is made before the timed
  // loop so that the peer runs on one thread.
  openblas_set_num_threads(1);
  const auto n = static_cast<int>(State.range(0));
  const std::vector<double> A = TestValues(static_cast<std::size_t>(n) * n, 1);
  const std::vector<double> B = TestValues(static_cast<std::size_t>(n) * n, 2);
  std::vector<double> C(A.size());
  // At most one operand is transposed. As all matrices are square, the dimensions and leading
  // dimensions are n in all three cases.
  const CBLAS_TRANSPOSE TransA = Kind == pAtB ? CblasTrans : CblasNoTrans;
  const CBLAS_TRANSPOSE TransB = Kind == pABt ? CblasTrans : CblasNoTrans;
  for (auto _ : State) {
    // The factor 0.0 for C makes dgemm overwrite the result; with 1.0 the passes would add up.
    cblas_dgemm(CblasColMajor, TransA, TransB, n, n, n, 1.0, A.data(), n, B.data(), n, 0.0,
                C.data(), n);
    benchmark::ClobberMemory();
  }
  FlopRate(State, n);
}

// Transposed selects y = transposed A * x instead of y = A * x. Only times are reported here,
// without the flop counter of the matrix products.
void BM_MatrixVector(benchmark::State& State, bool Transposed) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix a(nullptr);
  Load(a, TestValues(static_cast<std::size_t>(n) * n, 1), n);
  TVector x(nullptr), y(nullptr);
  x.Resize(n);
  // The range is that of the peer's vector, but the numbers differ, so the two results are not
  // comparable value by value.
  x.FillRandomUniform(-1.0, 1.0);
  for (auto _ : State) {
    benchmark::DoNotOptimize(Transposed ? a.TransposeAndMultiply(&x, &y) : a.Multiply(&x, &y));
    benchmark::ClobberMemory();
  }
}

void BM_Dgemv(benchmark::State& State, bool Transposed) {
  openblas_set_num_threads(1);
  const auto n = static_cast<int>(State.range(0));
  const std::vector<double> A = TestValues(static_cast<std::size_t>(n) * n, 1);
  const std::vector<double> x = TestValues(static_cast<std::size_t>(n), 3);
  std::vector<double> y(static_cast<std::size_t>(n));
  for (auto _ : State) {
    // The two single 1 arguments are the strides of x and y, meaning contiguous vectors; 0.0 makes
    // y be overwritten, as in BM_Dgemm.
    cblas_dgemv(CblasColMajor, Transposed ? CblasTrans : CblasNoTrans, n, n, 1.0, A.data(), n,
                x.data(), 1, 0.0, y.data(), 1);
    benchmark::ClobberMemory();
  }
}

// ---- reshaping ----------------------------------------------------------------------------

void BM_MatrixTranspose(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  Load(m, TestValues(static_cast<std::size_t>(n) * n, 1), n);
  m.Resize(n, n + 1);  // not square: the cells move to a new shape
  // Passes alternate between the two shapes: n columns by n + 1 rows becomes n + 1 by n, and the
  // next pass turns it back. No reset is needed between them.
  for (auto _ : State) {
    m.Transpose();
    benchmark::ClobberMemory();
  }
}

// 10^4 steps of one row (ByRows) or one column from a matrix of n x n.
template <class M>
void BM_MatrixGrowByOne(benchmark::State& State, bool ByRows) {
  const auto n = static_cast<Integer>(State.range(0));
  for (auto _ : State) {
    // The matrix is built inside the timed loop because growth has to start from n x n each time.
    // Construction and the first Resize are therefore part of the measured time.
    M m(nullptr);
    m.Resize(n, n);
    // Each step asks for one more than the last, so from n = 10 the calls request 11, 12 .. 10010.
    // The conditional only selects which dimension grows; the other stays at n.
    for (Integer k = 1; k <= 10000; ++k) ByRows ? m.SetNrOfRows(n + k) : m.SetNrOfColumns(n + k);
    benchmark::DoNotOptimize(m.NrOfRows());
  }
}

// Fixes the cell type and gives BENCHMARK_CAPTURE a plain function name to work with instead of a
// template instance.
void BM_RealGrowByOne(benchmark::State& State, bool ByRows) {
  BM_MatrixGrowByOne<TMatrix>(State, ByRows);
}

// The integer counterpart, registered below for columns only.
void BM_IntGrowByOne(benchmark::State& State, bool ByRows) {
  BM_MatrixGrowByOne<kyt::TIntMatrix>(State, ByRows);
}

// The first column (or the middle one) of an (n+1) x n matrix removed.
void BM_MatrixRemoveColumn(benchmark::State& State, bool Middle) {
  const auto n = static_cast<Integer>(State.range(0));
  TMatrix m(nullptr);
  // One column more than n, so that a removal leaves an n x n matrix.
  m.Resize(n + 1, n);
  for (auto _ : State) {
    // For n = 2000 the middle is column 1000, with about half of the columns behind it; column 1
    // has all the others behind it.
    m.RemoveColumn(Middle ? n / 2 : 1);
    // The removed column is put back with the clock stopped. Without this the matrix would lose a
    // column in every pass and the later passes would measure a smaller one.
    State.PauseTiming();
    m.Resize(n + 1, n);
    State.ResumeTiming();
  }
}

// A column inserted in the middle of an n x n table and removed again.
void BM_TableInsertColumnMiddle(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  kyt::TDataTable t(nullptr);
  t.Resize(n, n);
  t.InsertColumn(n / 2);  // the room for one more column, as in every timed step
  t.RemoveColumn(n / 2);
  for (auto _ : State) {
    t.InsertColumn(n / 2);
    // Taking the column out again is not timed, and it returns the table to n columns for the next
    // insertion at the same place.
    State.PauseTiming();
    t.RemoveColumn(n / 2);
    State.ResumeTiming();
  }
}

void BM_TableInsertRow(benchmark::State& State) {
  const auto n = static_cast<Integer>(State.range(0));
  kyt::TDataTable t(nullptr);
  // The width is fixed at 20 columns; the argument sets the number of rows.
  t.Resize(20, n);
  for (auto _ : State) {
    // Position 1 is the start of the table, so all n existing rows come after the new one.
    t.InsertRow(1);
    State.PauseTiming();
    // Removing the row untimed keeps the table at n rows; otherwise it would grow with the number
    // of iterations.
    t.RemoveRow(1);
    State.ResumeTiming();
  }
}

}  // namespace

// Names ending in /ours are the containers and those with /peer: the comparison code; what stands
// before the slash ties a pair together. The reshaping rows down to InsertRow have no peer.
BENCHMARK(BM_MatrixTranspose)->Name("TMatrix.Transpose n x (n+1)/ours")->Apply(Sizes);
// The word after the function labels the case and the rest are its arguments, here ByRows = true.
// Name replaces the generated name in the report.
BENCHMARK_CAPTURE(BM_RealGrowByOne, rows, true)
    ->Name("TMatrix.SetNrOfRows +1 10^4 times/ours")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealGrowByOne, columns, false)
    ->Name("TMatrix.SetNrOfColumns +1 10^4 times/ours")
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
// The start size is also the fixed number of rows: 1 grows a single row to 10001 columns, 100
// grows a hundred rows to 10100 columns.
BENCHMARK_CAPTURE(BM_IntGrowByOne, columns, false)
    ->Name("TIntMatrix.SetNrOfColumns +1 10^4 times/ours")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableInsertColumnMiddle)
    ->Name("TDataTable.InsertColumn(n/2) n x n/ours")
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MatrixRemoveColumn, middle, true)
    ->Name("TMatrix.RemoveColumn(n/2) (n+1) x n/ours")
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
// Removal of the first column runs over all the common sizes, while the middle one above is
// measured at 2000 only.
BENCHMARK_CAPTURE(BM_MatrixRemoveColumn, first, false)
    ->Name("TMatrix.RemoveColumn(1)/ours")
    ->Apply(Sizes);
// The argument is a row count here, so the table holds 100000 * 20 cells.
BENCHMARK(BM_TableInsertRow)->Name("TDataTable.InsertRow(1) 20 columns/ours")->Arg(100000);
BENCHMARK(BM_MatrixSetVal)->Name("TMatrix.SetVal/ours")->Apply(Sizes);
BENCHMARK(BM_VectorsSetCell)->Name("TMatrix.SetVal/peer:std::vector")->Apply(Sizes);
BENCHMARK(BM_MatrixGetVal)->Name("TMatrix.Elem/ours")->Apply(Sizes);
BENCHMARK(BM_VectorsGetCell)->Name("TMatrix.Elem/peer:std::vector")->Apply(Sizes);
BENCHMARK(BM_TVectorSetGet)->Name("TVector.SetVal+Elem n^2/ours")->Apply(Sizes);
BENCHMARK(BM_StdVectorSetGet)->Name("TVector.SetVal+Elem n^2/peer:std::vector")->Apply(Sizes);
BENCHMARK(BM_MatrixFill)->Name("TMatrix.Fill/ours")->Apply(Sizes);
BENCHMARK(BM_VectorsFill)->Name("TMatrix.Fill/peer:std::vector")->Apply(Sizes);
BENCHMARK(BM_MatrixFillSerial)->Name("TMatrix.FillSerial/ours")->Apply(Sizes);
BENCHMARK(BM_VectorsFillSerial)->Name("TMatrix.FillSerial/peer:std::vector")->Apply(Sizes);
// Both sides receive the same TProduct value, so each row of ours is set against dgemm with the
// matching transpose flags.
BENCHMARK_CAPTURE(BM_MatrixProduct, AB, pAB)->Name("TMatrix.Multiply/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Dgemm, AB, pAB)->Name("TMatrix.Multiply/peer:OpenBLAS dgemm")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MatrixProduct, ABt, pABt)
    ->Name("TMatrix.MultiplyTransposed/ours")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Dgemm, ABt, pABt)
    ->Name("TMatrix.MultiplyTransposed/peer:OpenBLAS dgemm")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MatrixProduct, AtB, pAtB)
    ->Name("TMatrix.TransposeAndMultiply/ours")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Dgemm, AtB, pAtB)
    ->Name("TMatrix.TransposeAndMultiply/peer:OpenBLAS dgemm")
    ->Apply(Sizes);
// The flag false means the matrix as it stands, true its transpose; both must agree between ours
// and dgemv for the pair to compare the same operation.
BENCHMARK_CAPTURE(BM_MatrixVector, Ab, false)->Name("TMatrix.MultiplyVector/ours")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Dgemv, Ab, false)
    ->Name("TMatrix.MultiplyVector/peer:OpenBLAS dgemv")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_MatrixVector, Atb, true)
    ->Name("TMatrix.TransposeAndMultiplyVector/ours")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Dgemv, Atb, true)
    ->Name("TMatrix.TransposeAndMultiplyVector/peer:OpenBLAS dgemv")
    ->Apply(Sizes);
