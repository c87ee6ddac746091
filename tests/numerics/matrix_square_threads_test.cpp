// TMatrix::Square, serial and on worker threads (also run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "platform/sys/threads.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A matrix of the given columns.
void Load(TMatrix& m, const std::vector<std::vector<Double>>& Columns) {
  m.Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      m.SetVal(static_cast<Integer>(c + 1), static_cast<Integer>(r + 1), Columns[c][r]);
}

// Nc columns of Nr rows of values of mixed magnitude, from a fixed scramble.
void LoadScrambled(TMatrix& m, Integer Nc, Integer Nr) {
  m.Resize(Nc, Nr);
  for (Integer c = 1; c <= Nc; ++c)
    for (Integer r = 1; r <= Nr; ++r) {
      const auto h =
          static_cast<std::uint32_t>(c) * 73856093u ^ static_cast<std::uint32_t>(r) * 19349663u;
      m.SetVal(c, r, std::sin(h * 1e-3) * ((h % 5) == 0 ? 1e6 : 1.0) + 0.1 * c);
    }
}

std::vector<Double> Cells(const TMatrix& m) {
  std::vector<Double> v;
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r) v.push_back(m.GetVal(c, r));
  return v;
}

void ExpectSameBits(const TMatrix& a, const TMatrix& b) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  const auto x = Cells(a), y = Cells(b);
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_TRUE(test::SameDouble(x[i], y[i])) << "cell " << i << ": " << x[i] << " " << y[i];
}

// The calling thread's feedback: records the counts and the workers alive, and sets the abort
// switch at the AbortAt-th call (0: never).
struct TFeedback {
  std::vector<Double> Counts;
  std::vector<Integer> Alive;
  Integer AliveBefore = 0;
  std::size_t AbortAt = 0;
};
TFeedback* g_Feedback = nullptr;
void Feedback(Double Count) {
  g_Feedback->Counts.push_back(Count);
  g_Feedback->Alive.push_back(TThread::ActiveCount() - g_Feedback->AliveBefore);
  if (g_Feedback->Counts.size() == g_Feedback->AbortAt) AbortMathProc = true;
}

// Installs Feedback with a fresh record, a zero ProcStat and a clear abort switch.
struct TFeedbackScope {
  TFeedback Log;
  test::ScopedValue<std::atomic<Double>> Count{ProcStat, 0.0};
  test::ScopedValue<std::atomic<bool>> Abort{AbortMathProc, false};
  test::ScopedValue<std::atomic<FeedBackProcType>> Proc{MathFeedBackProc, &Feedback};
  TFeedbackScope() {
    Log.AliveBefore = TThread::ActiveCount();
    g_Feedback = &Log;
  }
  ~TFeedbackScope() { g_Feedback = nullptr; }
};

// Eight processors for the workers, whatever the machine has: the work takes no more workers
// than CPUCount.
struct TEightProcessors {
  test::ScopedValue<std::atomic<Integer>> Pin{CPUCountOverride, 8};
};

TEST(MatrixSquare, CrossProductsAgainstNumpy) {
  TMatrix a(nullptr);
  Load(a, {{1, 2, 3, 4}, {-1, 0, 2, 5}, {3, 3, -2, 1}});
  // numpy: A = numpy.array([[1,2,3,4],[-1,0,2,5],[3,3,-2,1]], dtype=float).T; (A.T @ A) / 3
  const Double Want[3][3] = {{10.0, 8.333333333333334, 2.3333333333333335},
                             {8.333333333333334, 10.0, -0.6666666666666666},
                             {2.3333333333333335, -0.6666666666666666, 7.666666666666667}};
  for (const Integer NThreads : {1, 2, 3, 8}) {
    SCOPED_TRACE(NThreads);
    TMatrix r(nullptr);
    EXPECT_TRUE(a.Square(&r, 3, NThreads));
    ASSERT_EQ(r.NrOfColumns(), 3);
    ASSERT_EQ(r.NrOfRows(), 3);
    for (Integer i = 0; i < 3; ++i)
      for (Integer j = 0; j < 3; ++j) EXPECT_EQ(r.GetVal(i + 1, j + 1), Want[i][j]);
  }
}

TEST(MatrixSquare, OneColumnGivesTheSumOfSquares) {
  TMatrix a(nullptr);
  Load(a, {{1, 2, 3, -4}});
  for (const Integer NThreads : {1, 2, 16}) {
    TMatrix r(nullptr);
    EXPECT_TRUE(a.Square(&r, 2, NThreads));
    EXPECT_EQ(r.NrOfColumns(), 1);
    EXPECT_EQ(r.NrOfRows(), 1);
    EXPECT_EQ(r.GetVal(1, 1), 15.0);  // (1 + 4 + 9 + 16) / 2
  }
}

TEST(MatrixSquare, SerialWorkersAndKernelVariantsGiveTheSameBits) {
  struct Case {
    const char* Name;
    Integer Columns, Rows;
  };
  const std::vector<Case> Cases = {
      // Columns: tiles of 4, 8 and 24 rows by 4, 6 and 8 columns with remainders.
      {"one job", 21, 37},
      // Several jobs of the workers and two serial blocks; rows: two depth blocks of 256.
      {"several blocks and depth blocks", 251, 300},
      {"one row", 30, 1},
  };
  const TEightProcessors Pin;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix a(nullptr);
    LoadScrambled(a, c.Columns, c.Rows);
    TMatrix Base(nullptr);
    {
      kernels::TKernelFeatureLimit Limit(kernels::cfNone);
      ASSERT_TRUE(a.Square(&Base, 36, 1));
    }
    // Against the plain loop, summed in ascending rows from 0.0.
    for (Integer i = 1; i <= c.Columns; ++i)
      for (Integer j = 1; j <= c.Columns; ++j) {
        Double s = 0;
        for (Integer r = 1; r <= c.Rows; ++r) s += a.GetVal(i, r) * a.GetVal(j, r);
        ASSERT_TRUE(test::SameDouble(Base.GetVal(i, j), s / 36)) << i << " " << j;
      }
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      for (const Integer NThreads : {1, 2, 5, 40}) {
        SCOPED_TRACE(NThreads);
        TMatrix r(nullptr);
        EXPECT_TRUE(a.Square(&r, 36, NThreads));
        ExpectSameBits(r, Base);
      }
    });
    // The result may be the matrix itself.
    for (const Integer NThreads : {1, 3}) {
      TMatrix Self(nullptr);
      LoadScrambled(Self, c.Columns, c.Rows);
      EXPECT_TRUE(Self.Square(&Self, 36, NThreads));
      ExpectSameBits(Self, Base);
    }
  }
}

TEST(MatrixSquare, ResultRaisesOnlyTheEventsOfItsResize) {
  TMatrix a(nullptr);
  LoadScrambled(a, 4, 6);
  for (const Integer NThreads : {1, 3}) {
    TMatrix r(nullptr);
    std::vector<std::string> Events, SourceEvents;
    r.OnChange = [&](TObject*) { Events.push_back("change"); };
    r.OnResize = [&](TObject*) { Events.push_back("resize"); };
    a.OnChange = [&](TObject*) { SourceEvents.push_back("change"); };
    EXPECT_TRUE(a.Square(&r, 1, NThreads));
    EXPECT_EQ(Events, (std::vector<std::string>{"change", "resize"}));
    Events.clear();
    EXPECT_TRUE(a.Square(&r, 1, NThreads));  // the size stays: no event at all
    EXPECT_TRUE(Events.empty());
    EXPECT_TRUE(SourceEvents.empty());
  }
}

TEST(MatrixSquare, NullResultStartsNothing) {
  TMatrix a(nullptr);
  LoadScrambled(a, 5, 5);
  TFeedbackScope Scope;
  EXPECT_FALSE(a.Square(nullptr, 1, 4));
  EXPECT_FALSE(a.Square(nullptr, 1));
  EXPECT_TRUE(Scope.Log.Counts.empty());
  EXPECT_EQ(ProcStat.load(), 0.0);
}

TEST(MatrixSquare, WorkersStartedAndProgress) {
  // 200 columns: the workers take blocks of neighbouring columns, nine blocks or more. 800
  // rows: 200 * 201 / 2 * 800 = 16,080,000 multiply-adds, work enough for seven workers of
  // 2^21 each.
  TMatrix a(nullptr);
  LoadScrambled(a, 200, 800);
  struct Case {
    const char* Name;
    Integer Processors, NThreads;  // NThreads 0: the short form
    Integer FirstAlive;            // workers alive at the first report
  };
  const std::vector<Case> Cases = {
      {"serial", 8, 1, 0},
      {"thread count below 1 runs serially", 8, -2, 0},
      {"four threads", 8, 4, 4},
      {"short form on 8 processors: 7 workers", 8, 0, 7},
      {"short form on one processor: serial", 1, 0, 0},
      // No more workers than processors: the work is cut for those that can run at once.
      {"eight threads on one processor: serial", 1, 8, 0},
      {"eight threads on two processors: two workers", 2, 8, 2},
      {"four threads on three processors: three workers", 3, 4, 3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const test::ScopedValue<std::atomic<Integer>> Pin(CPUCountOverride, c.Processors);
    TFeedbackScope Scope;
    TMatrix r(nullptr);
    EXPECT_TRUE(c.NThreads == 0 ? a.Square(&r, 1) : a.Square(&r, 1, c.NThreads));
    EXPECT_EQ(ProcStat.load(), 200.0);  // one per column
    ASSERT_FALSE(Scope.Log.Counts.empty());
    EXPECT_EQ(Scope.Log.Alive.front(), c.FirstAlive);
    for (const Integer Alive : Scope.Log.Alive) EXPECT_LE(Alive, std::max(c.FirstAlive, 0));
    EXPECT_EQ(Scope.Log.Counts.back(), 200.0);
    EXPECT_EQ(TThread::ActiveCount(), Scope.Log.AliveBefore);
    if (c.FirstAlive == 0) {
      // Serially: one report per column, after its count.
      EXPECT_EQ(Scope.Log.Counts.size(), 200u);
      EXPECT_EQ(Scope.Log.Counts.front(), 1.0);
    }
  }
}

TEST(MatrixSquare, SmallWorkRunsOnFewerWorkersOrSerially) {
  // One worker per 2^21 = 2,097,152 multiply-adds (rows * n (n + 1) / 2), at most NThreads;
  // below two workers the call runs serially (one report per column).
  struct Case {
    const char* Name;
    Integer Columns, Rows, NThreads;
    Integer FirstAlive;
  };
  const std::vector<Case> Cases = {
      // 200 * 201 / 2 * 9 = 180,900: serial on any thread count.
      {"far below one worker's share", 200, 9, 8, 0},
      // 100 * 101 / 2 * 415 = 2,095,750, just below 2^21: serial.
      {"just below one share", 100, 415, 4, 0},
      // 100 * 101 / 2 * 831 = 4,196,475: two shares, two workers of the four asked for.
      {"two shares", 100, 831, 4, 2},
      // 100 * 101 / 2 * 1300 = 6,565,000: three shares, all three asked for.
      {"as many as asked", 100, 1300, 3, 3},
  };
  const TEightProcessors Pin;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMatrix a(nullptr);
    LoadScrambled(a, c.Columns, c.Rows);
    TMatrix Serial(nullptr);
    ASSERT_TRUE(a.Square(&Serial, 1, 1));
    TFeedbackScope Scope;
    TMatrix r(nullptr);
    EXPECT_TRUE(a.Square(&r, 1, c.NThreads));
    ExpectSameBits(r, Serial);
    ASSERT_FALSE(Scope.Log.Counts.empty());
    EXPECT_EQ(Scope.Log.Alive.front(), c.FirstAlive);
    if (c.FirstAlive == 0) {
      EXPECT_EQ(Scope.Log.Counts.size(), static_cast<std::size_t>(c.Columns));
    }
  }
}

TEST(MatrixSquare, MoreThreadsThanColumnsStartOneWorkerPerBlock) {
  // 24 columns, one block; 24 * 25 / 2 * 14000 = 4,200,000 multiply-adds, work for two workers.
  TMatrix a(nullptr);
  LoadScrambled(a, 24, 14000);
  const TEightProcessors Pin;
  TFeedbackScope Scope;
  TMatrix r(nullptr);
  EXPECT_TRUE(a.Square(&r, 1, 40));
  EXPECT_EQ(Scope.Log.Alive.front(), 1);
  EXPECT_EQ(ProcStat.load(), 24.0);
}

TEST(MatrixSquare, AbortStopsHandingOutColumns) {
  // 200 * 201 / 2 * 450 = 9,045,000 multiply-adds: work for four workers.
  TMatrix a(nullptr);
  LoadScrambled(a, 200, 450);
  TMatrix Full(nullptr);
  ASSERT_TRUE(a.Square(&Full, 1, 1));
  const TEightProcessors Pin;
  struct Case {
    const char* Name;
    Integer NThreads;
    std::size_t AbortAt;  // 0: set before the call
  };
  const std::vector<Case> Cases = {
      // Serially the report of column 3 sets it: column 3 runs, column 4 does not.
      {"serial, set before", 1, 0},
      {"serial, set at the third column", 1, 3},
      // On workers the started workers all finish their blocks, and no other block starts.
      {"workers, set before", 4, 0},
      // Set at the first report, while the four first blocks run: they complete.
      {"workers, set while they run", 4, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TFeedbackScope Scope;
    Scope.Log.AbortAt = c.AbortAt;
    if (c.AbortAt == 0) AbortMathProc = true;
    TMatrix r(nullptr);
    EXPECT_FALSE(a.Square(&r, 1, c.NThreads));
    EXPECT_TRUE(AbortMathProc.load());
    EXPECT_EQ(TThread::ActiveCount(), Scope.Log.AliveBefore);
    EXPECT_EQ(r.NrOfColumns(), 200);
    // The columns counted hold their results from the diagonal on; the next one is untouched.
    const auto Done = static_cast<Integer>(ProcStat.load());
    if (c.NThreads == 1) {
      EXPECT_EQ(Done, static_cast<Integer>(c.AbortAt));
    } else {
      EXPECT_GE(Done, 4);  // four workers, a block of one column at least each
      EXPECT_LT(Done, 200);
    }
    for (Integer i = 1; i <= Done; ++i)
      for (Integer j = i; j <= 200; ++j) ASSERT_EQ(r.GetVal(i, j), Full.GetVal(i, j));
    EXPECT_EQ(r.GetVal(Done + 1, Done + 1), 0.0);
  }
}

TEST(MatrixSquare, CalledFromTwoThreadsAtOnce) {
  // Two threads square different matrices on workers of the same pool at the same time; each
  // result has the bits of its serial product. 120 * 121 / 2 * 1500 = 10,890,000
  // multiply-adds: work for the four workers asked for.
  TMatrix a(nullptr), b(nullptr);
  LoadScrambled(a, 120, 1500);
  LoadScrambled(b, 121, 1500);
  TMatrix SerialA(nullptr), SerialB(nullptr);
  ASSERT_TRUE(a.Square(&SerialA, 7, 1));
  ASSERT_TRUE(b.Square(&SerialB, 7, 1));
  const TEightProcessors Pin;
  const test::ScopedValue<std::atomic<Double>> Count(ProcStat, 0.0);
  TMatrix ra(nullptr), rb(nullptr);
  std::atomic<bool> OkA{false}, OkB{false};
  std::thread First([&] { OkA = a.Square(&ra, 7, 4); });
  std::thread Second([&] { OkB = b.Square(&rb, 7, 4); });
  First.join();
  Second.join();
  EXPECT_TRUE(OkA.load());
  EXPECT_TRUE(OkB.load());
  ExpectSameBits(ra, SerialA);
  ExpectSameBits(rb, SerialB);
  EXPECT_EQ(ProcStat.load(), 241.0);  // every column of both, counted once
}

}  // namespace
}  // namespace kyt
