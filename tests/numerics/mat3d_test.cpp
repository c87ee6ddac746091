// The three-dimensional matrix TMat3D: size, access, events, fills, layer copies, statistics.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "core/KYT_kytbase.h"
#include "mat3d_test_util.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Cells;
using test::Sizes3D;
using test::TEventRecorder;
using test::Values3D;

// A code that tells every value of an array of up to 9 in each dimension apart.
Double Code(Integer x, Integer y, Integer z) {
  return 100.0 * x + 10.0 * y + z;
}

// An array of the given sizes holding Code(x, y, z), without handlers.
std::unique_ptr<TMat3D> MakeCoded(Integer Nc, Integer Nr, Integer Nl) {
  return test::MakeMat3D(Nc, Nr, Nl, Code);
}

// Counts the progress steps (ProcStat increments, MathFeedBackProc calls) of its lifetime.
class TProgressCount {
 public:
  TProgressCount() : FStart(ProcStat.load()), FHook(MathFeedBackProc, &Count) { Calls = 0; }
  Double Steps() const { return ProcStat.load() - FStart; }
  static inline int Calls = 0;

 private:
  static void Count(Double) { ++Calls; }
  Double FStart;
  test::ScopedValue<std::atomic<FeedBackProcType>> FHook;
};

// ---- construction, size, access ----------------------------------------------------------------

TEST(Mat3DCore, NewArrayIsOneValueOfZero) {
  TMat3D m(nullptr);
  EXPECT_EQ(Sizes3D(m), (std::vector<Integer>{1, 1, 1}));
  EXPECT_EQ(m.GetVal(1, 1, 1), 0.0);
  EXPECT_TRUE(m.DataID().empty());
  EXPECT_EQ(m.ClassName(), u"TMat3D");
  EXPECT_FALSE(m.OnChange || m.OnResize || m.OnPercentDone);
  // CRC-32 of one zero byte is D202EF8D; every byte of 0.0 is zero.
  EXPECT_EQ(m.CRCofData(), u"D202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8D");
}

TEST(Mat3DCore, AccessOutsideReadsZeroAndWritesNothing) {
  auto m = MakeCoded(3, 2, 4);
  TEventRecorder Rec(*m);
  const std::vector<Double> Before = Values3D(*m);
  struct Case {
    Integer x, y, z;
  };
  for (const Case& c : std::vector<Case>{
           {0, 1, 1}, {4, 1, 1}, {1, 0, 1}, {1, 3, 1}, {1, 1, 0}, {1, 1, 5}, {-1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_EQ(m->GetVal(c.x, c.y, c.z), 0.0);
    m->SetVal(c.x, c.y, c.z, 99.0);
  }
  EXPECT_EQ(Values3D(*m), Before);
  EXPECT_TRUE(Rec.Events().empty());
  m->SetElem(3, 2, 4, -5.5);
  EXPECT_EQ(m->Elem(3, 2, 4), -5.5);
  EXPECT_EQ(m->Elem(2, 1, 3), Code(2, 1, 3));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(Mat3DCore, ResizeKeepsTheCommonValues) {
  struct Case {
    const char* Name;
    Integer Nc, Nr, Nl;
    bool Result;
  };
  for (const Case& c : std::vector<Case>{{"grow all", 4, 3, 5, true},
                                         {"shrink all", 2, 1, 2, true},
                                         {"mixed", 1, 4, 3, true},
                                         {"same", 3, 2, 4, false},
                                         {"zero layers", 3, 2, 0, false},
                                         {"negative columns", -1, 2, 4, false}}) {
    SCOPED_TRACE(c.Name);
    auto m = MakeCoded(3, 2, 4);
    TEventRecorder Rec(*m);
    EXPECT_EQ(m->Resize(c.Nc, c.Nr, c.Nl), c.Result);
    const auto Expected =
        c.Result ? std::vector<Integer>{c.Nc, c.Nr, c.Nl} : std::vector<Integer>{3, 2, 4};
    EXPECT_EQ(Sizes3D(*m), Expected);
    for (Integer x = 1; x <= Expected[0]; ++x)
      for (Integer y = 1; y <= Expected[1]; ++y)
        for (Integer z = 1; z <= Expected[2]; ++z)
          EXPECT_EQ(m->GetVal(x, y, z), x <= 3 && y <= 2 && z <= 4 ? Code(x, y, z) : 0.0)
              << x << " " << y << " " << z;
    const std::vector<std::string> Events =
        c.Result ? std::vector<std::string>{"change", "resize"} : std::vector<std::string>{};
    EXPECT_EQ(Rec.Events(), Events);
  }
}

TEST(Mat3DCore, SizeSettersAndResizeAndClear) {
  TMat3D m(nullptr);
  TEventRecorder Rec(m);
  // A layer count below 1 means one layer: no change while there is exactly one.
  m.SetNLayers(0);
  m.SetNrOfLayers(-3);
  EXPECT_TRUE(Rec.Events().empty());
  m.SetNCols(3);
  m.SetNRows(2);
  m.SetNLayers(2);
  EXPECT_EQ(Sizes3D(m), (std::vector<Integer>{3, 2, 2}));
  m.SetNrOfLayers(0);
  EXPECT_EQ(m.NrOfLayers(), 1);
  EXPECT_EQ(Rec.Events().size(), 8u);
  Rec.Clear();

  m.Fill(4.0);
  Rec.Clear();
  EXPECT_FALSE(m.ResizeAndClear(3, 2, 1));
  EXPECT_EQ(m.GetVal(1, 1, 1), 4.0);  // no resize, so no clearing
  EXPECT_TRUE(Rec.Events().empty());
  EXPECT_TRUE(m.ResizeAndClear(3, 2, 2));
  EXPECT_EQ(Values3D(m), std::vector<Double>(12, 0.0));
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change"}));
}

TEST(Mat3DCore, RangesFollowTheContainerRule) {
  auto m = MakeCoded(5, 4, 3);
  struct Case {
    int Which;  // 0 columns, 1 rows, 2 layers
    Integer Lo, Hi, ExpLo, ExpHi, Result;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0, 1, 5, 0},
                                         {0, 0, 9, 1, 5, -1},
                                         {0, 4, 2, 2, 4, 0},  // reversed columns: 0
                                         {1, 0, 0, 1, 4, 0},
                                         {1, 3, 2, 2, 3, -1},  // reversed rows: -1
                                         {1, -2, 2, 1, 2, -1},
                                         {2, 3, 1, 1, 3, 0},
                                         {2, 2, 7, 2, 3, -1}}) {
    SCOPED_TRACE(testing::Message() << c.Which << ": " << c.Lo << ", " << c.Hi);
    Integer Lo = c.Lo, Hi = c.Hi;
    const Integer r = c.Which == 0   ? m->MakeValidColRange(Lo, Hi)
                      : c.Which == 1 ? m->MakeValidRowRange(Lo, Hi)
                                     : m->MakeValidLayerRange(Lo, Hi);
    EXPECT_EQ(r, c.Result);
    EXPECT_EQ(Lo, c.ExpLo);
    EXPECT_EQ(Hi, c.ExpHi);
  }
}

TEST(Mat3DCore, CloneCopiesValuesThroughSetVal) {
  auto Src = MakeCoded(2, 3, 2);
  Src->SetDataID(u"source");
  TMat3D Dst(nullptr);
  Dst.SetDataID(u"mine");
  TEventRecorder Rec(Dst);
  Dst.Clone(Src.get());
  EXPECT_EQ(Values3D(Dst), Values3D(*Src));
  EXPECT_EQ(Dst.DataID(), u"mine");
  EXPECT_EQ(Rec.Events(),
            test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 12), {"change"}}));
  Rec.Clear();
  Dst.Clone(nullptr);
  EXPECT_TRUE(Rec.Events().empty());
  // Copying is done by Clone only; Assign is the framework's.
  KYT_EXPECT_RAISES(Dst.Assign(Src.get()), EConvertError, "Cannot assign a TMat3D to a TMat3D");
}

// ---- fills -------------------------------------------------------------------------------------

TEST(Mat3DFill, FillsAndTheirEvents) {
  auto m = MakeCoded(2, 3, 4);
  TEventRecorder Rec(*m);
  m->Fill(0.0);
  EXPECT_EQ(Values3D(*m), std::vector<Double>(24, 0.0));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  Rec.Clear();
  m->FillDiag(7.0);
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 3; ++y)
      for (Integer z = 1; z <= 4; ++z) EXPECT_EQ(m->GetVal(x, y, z), x == y && y == z ? 7.0 : 0.0);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  Rec.Clear();

  // The running series in walking order, layer innermost; no event.
  auto s = std::make_unique<TMat3D>(nullptr);
  s->Resize(2, 2, 2);
  TEventRecorder SRec(*s);
  s->FillSerial(10, 1);
  EXPECT_EQ(s->GetVal(1, 1, 1), 10.0);
  EXPECT_EQ(s->GetVal(1, 1, 2), 11.0);
  EXPECT_EQ(s->GetVal(1, 2, 1), 12.0);
  EXPECT_EQ(s->GetVal(2, 1, 1), 14.0);
  EXPECT_EQ(s->GetVal(2, 2, 2), 17.0);
  EXPECT_TRUE(SRec.Events().empty());
  // The byte-lane CRC of 10 .. 17 (python: for k in range(8): zlib.crc32(bytes(
  // struct.pack('<d', v)[k] for v in range(10, 18))), upper-case hex).
  EXPECT_EQ(s->CRCofData(), u"6522DF696522DF696522DF696522DF696522DF696522DF69825242383234E1B0");
}

TEST(Mat3DFill, RandomFillsDrawInWalkingOrder) {
  test::ScopedValue<Integer> Seed(RandSeed, 12345);
  auto m = MakeCoded(2, 2, 3);
  TEventRecorder Rec(*m);
  RandSeed = 12345;
  m->FillRandomUniform(-1.0, 3.0);
  // The shared generator: seed := seed * 134775813 + 1 (mod 2^32), u = seed / 2^32.
  std::uint32_t s = 12345;
  std::vector<Double> Expected;
  for (int i = 0; i < 12; ++i) {
    s = s * 134775813u + 1u;
    Expected.push_back(-1.0 + 4.0 * (static_cast<Double>(s) / 4294967296.0));
  }
  EXPECT_EQ(Values3D(*m), Expected);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});

  // The Gaussian fill takes GRandom's deviates in the same order.
  RandSeed = 777;
  std::vector<Double> g;
  for (int i = 0; i < 12; ++i) g.push_back(5.0 + 2.0 * GRandom());
  RandSeed = 777;
  m->FillRandomGauss(5.0, 2.0);
  EXPECT_EQ(Values3D(*m), g);
}

// ---- layers and matrices -----------------------------------------------------------------------

TEST(Mat3DLayers, CopyLayerToMatrix) {
  auto m = MakeCoded(4, 3, 2);
  m->SetName(u"Cube");
  TEventRecorder Rec(*m);
  TMatrix d(nullptr);
  KYT_EXPECT_RAISES(m->CopyLayerToMatrix(d, 0, 0, 0, 0, 0), EKYTMatrixError,
                    "Component \"Cube\": specified layer beyond data range");
  KYT_EXPECT_RAISES(m->CopyLayerToMatrix(d, 0, 0, 0, 0, 3), EKYTMatrixError,
                    "Component \"Cube\": specified layer beyond data range");
  EXPECT_EQ(d.NrOfColumns(), 1);  // nothing happened
  m->CopyLayerToMatrix(d, 0, 0, 0, 0, 1);
  ASSERT_EQ(d.NrOfColumns(), 4);
  ASSERT_EQ(d.NrOfRows(), 3);
  for (Integer x = 1; x <= 4; ++x)
    for (Integer y = 1; y <= 3; ++y) EXPECT_EQ(d.GetVal(x, y), Code(x, y, 1));
  // A block (ranges normalized: reversed columns exchanged, rows pulled in).
  TEventRecorder DRec(d);
  m->CopyLayerToMatrix(d, 3, 2, 2, 9, 2);
  EXPECT_EQ(Cells(d),
            (TDouble2DArray{{Code(2, 2, 2), Code(2, 3, 2)}, {Code(3, 2, 2), Code(3, 3, 2)}}));
  EXPECT_EQ(DRec.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 4)}));
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(Mat3DLayers, CopyMatrixToLayer) {
  TMatrix Src(nullptr);
  Src.Resize(3, 3);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) Src.SetVal(c, r, 10.0 * c + r);
  auto m = MakeCoded(4, 3, 2);
  TEventRecorder Rec(*m);
  KYT_EXPECT_RAISES(m->CopyMatrixToLayer(Src, 1, 3, 1, 3, 3, 1, 1), EKYTMatrixError,
                    "Component \"\": specified layer beyond data range");
  EXPECT_TRUE(Rec.Events().empty());

  // LayLowCol = NrOfColumns: only the first source column lands; the rest is dropped.
  m->CopyMatrixToLayer(Src, 1, 3, 1, 3, 2, 4, 1);
  for (Integer y = 1; y <= 3; ++y) EXPECT_EQ(m->GetVal(4, y, 2), 10.0 + y);
  EXPECT_EQ(m->GetVal(3, 1, 2), Code(3, 1, 2));
  EXPECT_EQ(m->GetVal(4, 1, 1), Code(4, 1, 1));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  Rec.Clear();

  // The source range is not normalized: cells outside the source read 0.0 and are written.
  m->CopyMatrixToLayer(Src, 0, 1, 3, 4, 1, 1, 1);
  EXPECT_EQ(m->GetVal(1, 1, 1), 0.0);   // source (0, 3)
  EXPECT_EQ(m->GetVal(2, 1, 1), 13.0);  // source (1, 3)
  EXPECT_EQ(m->GetVal(2, 2, 1), 0.0);   // source (1, 4)
  EXPECT_EQ(m->GetVal(3, 1, 1), Code(3, 1, 1));

  // A reversed range copies nothing but still notifies; a range as wide as the Integers ends
  // at once (only the targets inside the array are visited).
  Rec.Clear();
  const std::vector<Double> Before = Values3D(*m);
  m->CopyMatrixToLayer(Src, 3, 1, 1, 3, 1, 1, 1);
  EXPECT_EQ(Values3D(*m), Before);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  const auto Start = std::chrono::steady_clock::now();
  m->CopyMatrixToLayer(Src, -2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647, 1, 1, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
  EXPECT_EQ(m->GetVal(1, 1, 1), 0.0);  // source (-2^31, -2^31)
}

TEST(Mat3DLayers, MatrixCopiesALayerBlock) {
  auto m = MakeCoded(4, 3, 2);
  TMatrix d(nullptr);
  d.Resize(3, 3);
  TEventRecorder Rec(d);
  // Source block clamped (columns 0 .. 9 -> 1 .. 4), layer pulled to 2, target from (2, 2):
  // only the cells landing inside d are written.
  d.CopyFrom(m.get(), 0, 2, 9, 3, 7, 2, 2);
  EXPECT_EQ(Cells(d),
            (TDouble2DArray{
                {0, 0, 0}, {0, Code(1, 2, 2), Code(1, 3, 2)}, {0, Code(2, 2, 2), Code(2, 3, 2)}}));
  EXPECT_EQ(Rec.Events(), test::Seq({TEventRecorder::Repeat("change", 4), {"change"}}));
  Rec.Clear();
  d.CopyFrom(static_cast<const TMat3D*>(nullptr), 1, 1, 1, 1, 1, 1, 1);
  EXPECT_TRUE(Rec.Events().empty());
  // Layer below 1 becomes 1; a reversed pair is exchanged.
  d.CopyFrom(m.get(), 2, 1, 1, 1, -5, 1, 1);
  EXPECT_EQ(d.GetVal(1, 1), Code(1, 1, 1));
  EXPECT_EQ(d.GetVal(2, 1), Code(2, 1, 1));
}

// ---- statistics and search ---------------------------------------------------------------------

TEST(Mat3DStats, FindTakesTheFirstNearestValue) {
  auto m = MakeCoded(3, 2, 4);
  m->SetVal(3, 1, 2, 212.0);  // the same value as (2, 1, 2), later in walking order
  Integer x = -1, y = -1, z = -1;
  m->Find(0, 0, 0, 0, 0, 0, 212.4, x, y, z);
  EXPECT_EQ((std::vector<Integer>{x, y, z}), (std::vector<Integer>{2, 1, 2}));
  m->Find(3, 3, 0, 0, 0, 0, 212.4, x, y, z);
  EXPECT_EQ((std::vector<Integer>{x, y, z}), (std::vector<Integer>{3, 1, 2}));
  m->Find(0, 0, 0, 0, 3, 4, -1e9, x, y, z);
  EXPECT_EQ((std::vector<Integer>{x, y, z}), (std::vector<Integer>{1, 1, 3}));
  // No value is nearer than 1.7E308.
  m->Find(0, 0, 0, 0, 0, 0, std::numeric_limits<Double>::infinity(), x, y, z);
  EXPECT_EQ((std::vector<Integer>{x, y, z}), (std::vector<Integer>{0, 0, 0}));
}

TEST(Mat3DStats, MinMaxFindsValuesOfEveryMagnitude) {
  auto m = MakeCoded(3, 2, 4);
  Double Lo = 0, Hi = 0;
  m->MinMax(0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, 111.0);
  EXPECT_EQ(Hi, 324.0);
  m->MinMax(2, 3, 2, 2, 2, 3, Lo, Hi);
  EXPECT_EQ(Lo, 222.0);
  EXPECT_EQ(Hi, 323.0);
  // Values beyond 1.7E38 (the start values, which stay only for a block without a number).
  m->Fill(1e39);
  m->MinMax(0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, 1e39);
  EXPECT_EQ(Hi, 1e39);
}

TEST(Mat3DStats, ProgressOfMinMaxAndMeanVar) {
  auto m = std::make_unique<TMat3D>(nullptr);
  m->Resize(12, 11, 3);
  struct Case {
    Integer Cols, Rows;
    Double Steps;  // step = trunc(nc * nr / 100) + 1; one per step-th position
  };
  // 10 x 10: step 2, 50 steps; 3 x 4: step 1, 12 steps; 12 x 11: step 2, 66 steps.
  for (const Case& c : std::vector<Case>{{10, 10, 50}, {3, 4, 12}, {12, 11, 66}}) {
    SCOPED_TRACE(testing::Message() << c.Cols << " x " << c.Rows);
    for (int Which = 0; Which < 2; ++Which) {
      TProgressCount Progress;
      Double a = 0, b = 0;
      if (Which == 0)
        m->MinMax(1, c.Cols, 1, c.Rows, 0, 0, a, b);
      else
        m->MeanVar(1, c.Cols, 1, c.Rows, 0, 0, a, b);
      EXPECT_EQ(Progress.Steps(), c.Steps);
      EXPECT_EQ(TProgressCount::Calls, c.Steps);
    }
  }
}

TEST(Mat3DStats, MeanVarAboutTheMean) {
  auto m = MakeCoded(3, 2, 4);
  Double Mean = -1, Var = -1;
  // numpy: a = [100x + 10y + z ...]; a.mean(), a.var(ddof=1)
  m->MeanVar(0, 0, 0, 0, 0, 0, Mean, Var);
  EXPECT_DOUBLE_EQ(Mean, 217.5);
  EXPECT_NEAR(Var, 6983.913043478261, 1e-9);
  m->MeanVar(2, 3, 1, 1, 2, 4, Mean, Var);
  EXPECT_DOUBLE_EQ(Mean, 263.0);
  EXPECT_NEAR(Var, 3000.8, 1e-9);
  // Two values: variance 1.0; three equal values: 0.
  m->MeanVar(1, 1, 1, 1, 1, 2, Mean, Var);
  EXPECT_EQ(Mean, 111.5);
  EXPECT_EQ(Var, 1.0);
  auto e = std::make_unique<TMat3D>(nullptr);
  e->Resize(1, 1, 3);
  e->Fill(2.5);
  e->MeanVar(0, 0, 0, 0, 0, 0, Mean, Var);
  EXPECT_EQ(Mean, 2.5);
  EXPECT_EQ(Var, 0.0);
  // Data with a large offset keep their precision (numpy: np.array([1e9 + 0.1 * i for i in
  // range(1, 9)]).var(ddof=1) = 0.05999999625342615, mean 1000000000.45).
  auto o = std::make_unique<TMat3D>(nullptr);
  o->Resize(2, 2, 2);
  for (Integer i = 1; i <= 8; ++i)
    o->SetVal((i - 1) / 4 + 1, (i - 1) / 2 % 2 + 1, (i - 1) % 2 + 1, 1e9 + 0.1 * i);
  o->MeanVar(0, 0, 0, 0, 0, 0, Mean, Var);
  EXPECT_NEAR(Mean, 1000000000.45, 1e-6);
  EXPECT_NEAR(Var, 0.05999999625342615, 1e-9);
}

TEST(Mat3DStats, PercentileSelectsByRank) {
  auto m = MakeCoded(3, 2, 4);
  // The 24 codes sorted: 111..114, 121..124, 211..214, 221..224, 311..314, 321..324; the
  // rank is Round(prob * 24 / 100) with halves to even, at most 23.
  struct Case {
    Double prob, Expected;
  };
  for (const Case& c : std::vector<Case>{{0, 111},
                                         {-5, 111},
                                         {50, 221},
                                         {100, 324},
                                         {250, 324},
                                         {10, 113},        // 2.4 -> 2
                                         {6.25, 113},      // 1.5 -> 2
                                         {18.75, 121}}) {  // 4.5 -> 4
    SCOPED_TRACE(c.prob);
    EXPECT_EQ(m->Percentile(c.prob, 0, 0, 0, 0, 0, 0), c.Expected);
    // A sample at least as large as the block gives the exact percentile.
    EXPECT_EQ(m->Percentile(c.prob, 0, 0, 0, 0, 0, 0, 24), c.Expected);
    EXPECT_EQ(m->Percentile(c.prob, 0, 0, 0, 0, 0, 0, 0), c.Expected);
    EXPECT_EQ(m->Percentile(c.prob, 0, 0, 0, 0, 0, 0, -3), c.Expected);
  }
  // Within a block: columns 2 .. 3, row 2, layer 4: 224, 324.
  EXPECT_EQ(m->Percentile(100, 2, 3, 2, 2, 4, 4), 324.0);
  EXPECT_EQ(m->Percentile(0, 2, 3, 2, 2, 4, 4), 224.0);
  // The array is not changed by the selection.
  EXPECT_EQ(m->GetVal(1, 1, 1), 111.0);
  EXPECT_EQ(m->Percentile(std::nan(""), 0, 0, 0, 0, 0, 0), 0.0);
}

TEST(Mat3DStats, SampledPercentileDrawsFromTheBlock) {
  test::ScopedValue<Integer> Seed(RandSeed, RandSeed);
  auto m = MakeCoded(4, 4, 4);
  // Columns 2 .. 3, rows 1 .. 2, layers 3 .. 4 hold 8 values; with all of them equal to 5 any
  // sample gives 5, while every value outside the block is larger.
  for (Integer x = 2; x <= 3; ++x)
    for (Integer y = 1; y <= 2; ++y)
      for (Integer z = 3; z <= 4; ++z) m->SetVal(x, y, z, 5.0);
  for (const Double prob : {0.0, 50.0, 100.0})
    EXPECT_EQ(m->Percentile(prob, 2, 3, 1, 2, 3, 4, 3), 5.0);
  // A sample of the whole array lies within its values.
  const Double p = m->Percentile(50, 0, 0, 0, 0, 0, 0, 10);
  EXPECT_GE(p, 5.0);
  EXPECT_LE(p, 444.0);
}

}  // namespace
}  // namespace kyt
