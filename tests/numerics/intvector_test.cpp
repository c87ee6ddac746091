#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeIntVector;
using test::TEventRecorder;

constexpr Integer kMin = std::numeric_limits<Integer>::min();
constexpr Integer kMax = std::numeric_limits<Integer>::max();

TEST(IntVector, NewVectorHoldsOneZero) {
  TIntVector v(nullptr);
  EXPECT_EQ(v.ClassName(), u"TIntVector");
  EXPECT_EQ(v.NrOfElem(), 1);
  EXPECT_EQ(v.GetVal(1), 0);
  EXPECT_EQ(v.GetVal(2), 0);
  EXPECT_TRUE(v.IsEmpty());
  v.SetIntVecSize(4);
  EXPECT_EQ(Elements(v), (std::vector<Integer>{0, 0, 0, 0}));
  v.SetIntVecSize(0);  // refused
  EXPECT_EQ(v.NrOfElem(), 4);
}

TEST(IntVector, AssignTakesOnlyIntegerVectors) {
  auto a = MakeIntVector({4, -5, 6});
  int Calls = 0;
  a->OnChange = [&Calls](TObject*) { ++Calls; };
  TIntVector b(nullptr);
  b.Assign(a.get());
  EXPECT_EQ(Elements(b), (std::vector<Integer>{4, -5, 6}));
  EXPECT_FALSE(b.IsEmpty());
  b.SetVal(1, 1);  // the handler came along
  EXPECT_EQ(Calls, 1);
  TVector d(nullptr);
  KYT_EXPECT_RAISES(b.Assign(&d), EConvertError, "Cannot assign a TVector to a TIntVector");
  KYT_EXPECT_RAISES(b.AssignTo(&d), EConvertError, "Cannot assign a TIntVector to a TVector");
}

// Each register is the standard CRC-32 of one byte lane of the little-endian elements:
//   /usr/bin/python3 -c "import zlib, struct; b = b''.join(struct.pack('<i', x)
//     for x in [1, 2, 3, -2]); print(''.join('%08X' % zlib.crc32(b[k::4]) for k in range(4)))"
TEST(IntVector, CRCofDataHasFourRegisters) {
  auto v = MakeIntVector({1, 2, 3, -2});
  EXPECT_EQ(v->CRCofData(), u"EB54E0CF0C4630910C4630910C463091");
}

TEST(IntVector, MinMaxFindsEveryInteger) {
  struct Case {
    const char* Name;
    std::vector<Integer> Values;
    Integer Min, Max, MinIx, MaxIx;
  };
  // The search starts from the first element, so the smallest Integer is a maximum too.
  const std::vector<Case> Cases = {
      {"only the smallest integer", {kMin}, kMin, kMin, 1, 1},
      {"extremes of the type", {0, kMax, kMin, kMax, kMin}, kMin, kMax, 3, 2},
      {"ties keep the first", {3, 1, 3, 1}, 1, 3, 2, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeIntVector(c.Values);
    Integer Min = 0, Max = 0, MinIx = -1, MaxIx = -1;
    v->MinMax(0, 0, Min, Max, MinIx, MaxIx);
    EXPECT_EQ(Min, c.Min);
    EXPECT_EQ(Max, c.Max);
    EXPECT_EQ(MinIx, c.MinIx);
    EXPECT_EQ(MaxIx, c.MaxIx);
  }
}

TEST(IntVector, StatisticsInDoubleWithoutOverflow) {
  auto v = MakeIntVector({50000, 50000, 50000});
  Double Mean = -1, Var = -1;
  v->MeanVar(0, 0, Mean, Var);
  EXPECT_EQ(Mean, 50000);  // 50000^2 overflows 32 bits: the squares are formed in Double
  EXPECT_EQ(Var, 0);
  // sqrt(3 * 50000^2) = 50000 sqrt(3)
  EXPECT_DOUBLE_EQ(v->Leng(), 50000 * std::sqrt(3.0));
  auto a = MakeIntVector({kMin, 0});
  auto b = MakeIntVector({kMax, 0});
  EXPECT_EQ(a->EuclideanDistance(b.get()), 4294967295.0);  // 2^32 - 1
  // Mean 2, sample variance ((-1)^2 + 0 + 1^2 + 0) / 3 of (1, 2, 3, 2).
  auto c = MakeIntVector({1, 2, 3, 2});
  c->SetName(u"IV");
  c->MeanVar(0, 0, Mean, Var);
  EXPECT_EQ(Mean, 2);
  EXPECT_DOUBLE_EQ(Var, 2.0 / 3);
  EXPECT_EQ(c->Sum(0, 0), 8);
  EXPECT_EQ(c->Mode(0, 0), 2);
  EXPECT_EQ(c->Percentile(50, 0, 0), 2);  // numpy.percentile([1, 2, 2, 3], 50) = 2.0
  EXPECT_DOUBLE_EQ(c->PearsonCorrCoeff(c.get()), 1);
  EXPECT_EQ(c->DotProduct(c.get()), 18);
  KYT_EXPECT_RAISES(c->DotProduct(a.get()), EKYTVectorError,
                    "Component \"IV\": vectors have different dimensions");
  auto n = MakeIntVector({4, -1});
  n->SetName(u"IV");
  KYT_EXPECT_RAISES(n->GeometricMean(0, 0), EKYTVectorError,
                    "Component \"IV\": negative argument passed to GeometricMean");
}

TEST(IntVector, SearchMeasuresDistancesWithoutOverflow) {
  auto v = MakeIntVector({kMin, 0, 7, 7});
  EXPECT_EQ(v->Find(0, 0, kMax), 3);  // |kMax - kMin| would overflow 32 bits
  EXPECT_EQ(v->Find(0, 0, kMin + 1), 1);
  EXPECT_EQ(v->FindExact(0, 0, 7), 3);
  EXPECT_EQ(v->FindExact(0, 0, 8), 0);
  auto s = MakeIntVector({-5, 0, 10, 20});
  EXPECT_EQ(s->FindInSortedVector(true, 10), 3);
  EXPECT_EQ(s->FindInSortedVector(true, 16), 4);
  EXPECT_EQ(s->FindInSortedVector(true, 14), 3);
}

TEST(IntVector, ArithmeticAndFills) {
  auto v = MakeIntVector({3, -4, 5});
  TEventRecorder Rec(*v);
  v->AbsVal();
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{3, 4, 5}));
  v->SMult(-2);
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{-6, -8, -10}));
  auto w = MakeIntVector({1, 1, 1});
  v->Add(w.get());
  v->Subtract(w.get());
  v->Subtract(w.get());
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{-7, -9, -11}));
  v->FillSerial(10, -3);
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{10, 7, 4}));
  v->SortElems(true, 0, 0);
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{4, 7, 10}));
  v->Clear();
  EXPECT_TRUE(v->IsEmpty());
  EXPECT_EQ(Elements(*v), (std::vector<Integer>{0, 0, 0}));
  EXPECT_EQ(Rec.Changes(), 8u);
}

TEST(IntVector, CorrelatePairsElementWithShiftedOther) {
  auto a = MakeIntVector({1, 2, 3});
  auto b = MakeIntVector({1, 1, 1});
  struct Case {
    Integer Shift, Result;
  };
  // Shift 1: 1*1 + 2*1 + 3*0; shift -1: 1*0 + 2*1 + 3*1; shift 0: 6; far shifts meet nothing.
  const std::vector<Case> Cases = {{1, 3}, {-1, 5}, {0, 6}, {2, 1}, {3, 0}, {kMax, 0}, {kMin, 0}};
  for (const Case& c : Cases) EXPECT_EQ(a->Correlate(b.get(), c.Shift), c.Result) << c.Shift;
  auto w = MakeIntVector({2, 3, 5, 7, 11});
  EXPECT_EQ(a->Correlate(w.get(), 2), 1 * 5 + 2 * 7 + 3 * 11);
  EXPECT_EQ(a->Correlate(nullptr, 0), 0);
}

TEST(IntVector, HistogramCountsIntegerBins) {
  struct Case {
    const char* Name;
    Integer FirstElem, LastElem, FirstBin, LastBin, Width;
    std::vector<Integer> Bins;
    Integer Under, Over, MaxCnt;
  };
  // Values -1, 0, 5, 10, 11, 3, 3.
  const std::vector<Case> Cases = {
      // Width 0 is taken as 1: 11 bins 0 .. 10.
      {"unit bins", 1, 7, 0, 10, 0, {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1}, 1, 1, 2},
      // 10 div 3 + 1 = 4 bins [0,3) [3,6) [6,9) [9,12); 11 < 10 + 3 is in the last bin.
      {"width 3", 1, 7, 0, 10, 3, {1, 3, 0, 2}, 1, 0, 3},
      // 4 div 3 + 1 = 2 bins [-1, 2) [2, 5), the end 3 + 3 = 6: 5 lies beyond the last bin and
      // counts in it; 10 and 11 are over.
      {"span not a multiple", 1, 7, -1, 3, 3, {2, 3}, 0, 2, 3},
      // Elements outside the vector count as 0.
      {"beyond the vector", 6, 9, 0, 3, 1, {2, 0, 0, 2}, 0, 0, 2},
      // A reversed bin pair: 10 div 5 + 1 = 3 bins, values below 10 are under, values from the
      // end 0 + 5 on over, so no bin can count.
      {"reversed bins", 1, 7, 10, 0, 5, {0, 0, 0}, 5, 2, 0},
  };
  auto v = MakeIntVector({-1, 0, 5, 10, 11, 3, 3});
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TIntArray Histo(2, 99);
    Integer Under = -1, Over = -1, MaxCnt = -1;
    EXPECT_TRUE(v->Histogram(c.FirstElem, c.LastElem, c.FirstBin, c.LastBin, c.Width, Histo, Under,
                             Over, MaxCnt));
    EXPECT_EQ(Histo, c.Bins);
    EXPECT_EQ(Under, c.Under);
    EXPECT_EQ(Over, c.Over);
    EXPECT_EQ(MaxCnt, c.MaxCnt);
  }
}

TEST(IntVector, HistogramRefusesTooManyBins) {
  auto v = MakeIntVector({1, 2});
  v->SetName(u"IV");
  TIntArray Histo{7};
  Integer Under = -1, Over = -1, MaxCnt = -1;
  // 1000 bins, and the widest span of two Integers (no overflow of the span).
  for (const auto& [First, Last] : {std::pair{0, 1000}, std::pair{kMin, kMax}}) {
    KYT_EXPECT_RAISES(v->Histogram(1, 2, First, Last, 1, Histo, Under, Over, MaxCnt),
                      EKYTVectorError, "Component \"IV.Histogram\": invalid number of bins");
  }
  EXPECT_EQ(Histo, TIntArray{7});
  EXPECT_EQ(Under, -1);
  // 499 div 1 + 1 = 500 bins are allowed; an extreme LastBin + width does not overflow.
  EXPECT_TRUE(v->Histogram(1, 2, 0, 499, 1, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo.size(), 500u);
  EXPECT_TRUE(v->Histogram(1, 2, kMax - 10, kMax, 100, Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Histo, TIntArray{0});
  EXPECT_EQ(Under, 2);
}

TEST(IntVector, HistogramIntoAnIntegerVector) {
  auto v = MakeIntVector({1, 2, 2, 4});
  TIntVector Histo(nullptr);
  TEventRecorder Rec(Histo);
  Integer Under = -1, Over = -1, MaxCnt = -1;
  EXPECT_TRUE(v->Histogram(1, 4, 1, 4, 1, &Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Elements(Histo), (std::vector<Integer>{1, 2, 0, 1}));
  // The resize (change, resize), one change per copied element, a final change.
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change", "change",
                                                    "change", "change", "change"}));
  EXPECT_TRUE(v->Histogram(1, 4, 1, 4, 1, nullptr, Under, Over, MaxCnt));
  EXPECT_EQ(MaxCnt, 2);

  // The vector of Doubles into an integer vector: bins [0, 0.5) [0.5, 1) [1, 1.5).
  TVector d(nullptr);
  d.Resize(3);
  d.SetVal(1, 0.25);
  d.SetVal(2, 1.25);
  d.SetVal(3, 1.0);
  EXPECT_TRUE(d.Histogram(1, 3, 0.0, 1.0, 0.5, &Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Elements(Histo), (std::vector<Integer>{1, 0, 2}));
  Rec.Clear();
  EXPECT_FALSE(d.Histogram(1, 3, 0.0, 1.0, 0.0, &Histo, Under, Over, MaxCnt));
  EXPECT_EQ(Elements(Histo), (std::vector<Integer>{1, 0, 2}));
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
