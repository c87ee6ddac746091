#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_vector.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeVector;
using test::Seq;
using test::TEventRecorder;

TEST(VectorCompute, Integrate) {
  // Expected areas by hand: a rule applied to samples of a polynomial it integrates exactly
  // gives the integral of the polynomial (positions 1 .. N stand for x = 0 .. N - 1).
  struct Case {
    const char* Name;
    std::vector<Double> y;
    Double a, b;
    TIntegMethod Method;
    Double Area;
  };
  const std::vector<Case> Cases = {
      {"trapezoids of 0, 1, 2", {0, 1, 2}, 1, 3, imTrapezoidal, 2},
      {"Simpson of x^2 on 0..2", {0, 1, 4}, 1, 3, imSimpson, 8.0 / 3.0},
      {"simple: mean times width", {1, 2, 3}, 1, 3, imSimple, 4},
      // Inside one interval, over [2.25, 2.75] of the line through (2, 4) and (3, 8).
      {"inside an interval, trapezoid", {0, 4, 8}, 2.25, 2.75, imTrapezoidal, 3},
      {"inside an interval, Simpson", {0, 4, 8}, 2.25, 2.75, imSimpson, 3},
      {"inside an interval, simple", {0, 4, 8}, 2.25, 2.75, imSimple, 3},
      {"bounds clamped", {0, 1, 4}, -5, 100, imSimpson, 8.0 / 3.0},
      {"bounds swapped", {0, 1, 4}, 3, 1, imSimpson, 8.0 / 3.0},
      {"two samples, Simpson", {1, 3}, 1, 2, imSimpson, 2},
      // Three-eighths rule on x^3 at 0..3: 81 / 4; Boole's rule on x^4 at 0..4: 4^5 / 5.
      {"three-eighths, x^3", {0, 1, 8, 27}, 1, 4, imSimpson, 20.25},
      {"Boole, x^4", {0, 1, 16, 81, 256}, 1, 5, imSimpson, 204.8},
      // The extended rule integrates cubics exactly: x^2 on 0..5 gives 125 / 3, x^3 on 0..6
      // gives 6^4 / 4.
      {"extended, x^2 on 6 samples", {0, 1, 4, 9, 16, 25}, 1, 6, imSimpson, 125.0 / 3.0},
      {"extended, x^3 on 7 samples", {0, 1, 8, 27, 64, 125, 216}, 1, 7, imSimpson, 324},
      // y = t at t = 1 .. 8 over [1.5, 7.25]: (7.25^2 - 1.5^2) / 2 with fractional end pieces.
      {"fractional ends, trapezoid", {1, 2, 3, 4, 5, 6, 7, 8}, 1.5, 7.25, imTrapezoidal, 25.15625},
      {"fractional ends, Simpson", {1, 2, 3, 4, 5, 6, 7, 8}, 1.5, 7.25, imSimpson, 25.15625},
      // Mean of the samples 2 .. 7 (4.5) times the width 5.75.
      {"fractional ends, simple", {1, 2, 3, 4, 5, 6, 7, 8}, 1.5, 7.25, imSimple, 25.875},
      // Bounds on the first and the last sample read nothing outside the vector.
      {"one sample", {5}, 1, 1, imSimpson, 0},
      {"zero width", {1, 2, 3}, 2, 2, imTrapezoidal, 0},
      {"unknown method", {1, 2, 3}, 1, 3, static_cast<TIntegMethod>(7), 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_NEAR(MakeVector(c.y)->Integrate(c.a, c.b, c.Method), c.Area, 1e-12 * c.Area);
  }
  EXPECT_TRUE(std::isnan(MakeVector({1, 2})->Integrate(std::nan(""), 2, imSimpson)));
}

TEST(VectorCompute, PearsonCorrCoeff) {
  // numpy.corrcoef(x, y)[0, 1] (python3).
  const std::vector<Double> x = {2.5, -1.0, 4.0, 7.5, 3.0, 3.0, 10.25, -6.5};
  struct Case {
    const char* Name;
    std::vector<Double> a, b;
    Double r;
  };
  const std::vector<Case> Cases = {
      {"sample", x, {1.0, 2.0, 4.0, 3.0, 7.0, 5.5, 6.0, 9.0}, -0.28466298024410847},
      {"linear", {1, 2, 5}, {3, 5, 11}, 1.0},
      {"large offset", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}, {1, 2, 4, 3}, 0.848528137423857},
      {"constant", {2, 2, 2}, {1, 5, 3}, 0.0},
      {"zero vector", {0, 0, 0}, {1, 5, 3}, 0.0},
      {"sizes differ", {1, 2, 3}, {1, 2}, 0.0},
      {"one element", {1}, {2}, 0.0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto a = MakeVector(c.a);
    auto b = MakeVector(c.b);
    EXPECT_NEAR(a->PearsonCorrCoeff(b.get()), c.r, 1e-14);
  }
  EXPECT_EQ(MakeVector({1, 2})->PearsonCorrCoeff(nullptr), 0.0);
}

TEST(VectorCompute, CorrelateSumsTheOverlapAtAShift) {
  auto a = MakeVector({1, 2, 3});
  auto b = MakeVector({4, 5, 6});
  struct Case {
    Integer Shift;
    Double Sum;
  };
  // Shift s pairs element i of a with element i - s of b.
  const std::vector<Case> Cases = {{0, 32}, {1, 2 * 4 + 3 * 5}, {-1, 1 * 5 + 2 * 6}, {2, 0},
                                   {-2, 0}, {2147483647, 0},    {-2147483647 - 1, 0}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Shift);
    EXPECT_EQ(a->Correlate(b.get(), c.Shift), c.Sum);
  }
  EXPECT_EQ(a->Correlate(nullptr, 0), 0.0);
}

TEST(VectorCompute, DotProductAndDistance) {
  auto a = MakeVector({0, 0, 0});
  auto b = MakeVector({1, 2, 2});
  auto c = MakeVector({1, 2});
  c->SetName(u"C");
  EXPECT_EQ(a->EuclideanDistance(b.get()), 3.0);
  EXPECT_EQ(b->DotProduct(b.get()), 9.0);
  EXPECT_EQ(b->DotProduct(nullptr), 0.0);
  EXPECT_EQ(b->Leng(), 3.0);
  KYT_EXPECT_RAISES(c->DotProduct(b.get()), EKYTVectorError,
                    "Component \"C\": vectors have different dimensions");
  KYT_EXPECT_RAISES(c->EuclideanDistance(b.get()), EKYTVectorError,
                    "EuclideanDistance: dimensions of vectors do not match");
}

TEST(VectorCompute, ElementWiseArithmeticNotifiesOnce) {
  auto a = MakeVector({1, -2, 3});
  auto b = MakeVector({10, 20, 30});
  TEventRecorder Rec(*a);
  a->Add(b.get());
  EXPECT_EQ(Elements(*a), (std::vector<Double>{11, 18, 33}));
  a->Subtract(b.get());
  a->SMult(-2);
  EXPECT_EQ(Elements(*a), (std::vector<Double>{-2, 4, -6}));
  a->AbsVal();
  EXPECT_EQ(Elements(*a), (std::vector<Double>{2, 4, 6}));
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 4));
  Rec.Clear();
  a->Add(nullptr);
  auto Short = MakeVector({1});
  a->SetName(u"A");
  KYT_EXPECT_RAISES(a->Subtract(Short.get()), EKYTVectorError,
                    "Component \"A\": vectors have different dimensions");
  EXPECT_EQ(Elements(*a), (std::vector<Double>{2, 4, 6}));
  EXPECT_TRUE(Rec.Events().empty());
  // SMult(0) of a negative element gives -0.0; AbsVal makes it +0.0.
  auto z = MakeVector({-1});
  z->SMult(0);
  EXPECT_TRUE(std::signbit(z->GetVal(1)));
  z->AbsVal();
  EXPECT_FALSE(std::signbit(z->GetVal(1)));
}

TEST(VectorCompute, SetVecLeng) {
  auto v = MakeVector({3, 4});
  TEventRecorder Rec(*v);
  v->SetVecLeng(5);
  EXPECT_EQ(Elements(*v), (std::vector<Double>{3, 4}));
  v->SetLeng(10);
  EXPECT_EQ(Elements(*v), (std::vector<Double>{6, 8}));
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 2));
  auto Zero = MakeVector({0, 0});
  TEventRecorder RecZero(*Zero);
  Zero->SetVecLeng(5);
  EXPECT_EQ(Elements(*Zero), (std::vector<Double>{0, 0}));
  EXPECT_TRUE(RecZero.Events().empty());
}

TEST(VectorCompute, SetVecLengOfNonFiniteAndHugeElements) {
  // An element NaN or infinite gives no direction: the vector stays as it was, as a zero
  // vector does (the infinity once left NaN beside zeros).
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  for (const Double Bad : {NaN, Inf, -Inf}) {
    auto v = MakeVector({1, Bad, 3});
    v->SetVecLeng(2);
    const auto e = Elements(*v);
    EXPECT_EQ(e[0], 1);
    EXPECT_TRUE(std::isnan(Bad) ? std::isnan(e[1]) : e[1] == Bad);
    EXPECT_EQ(e[2], 3);
  }
  // Three elements 1.5E308 (length 2.6E308, beyond the Doubles) scaled to length 3: each
  // becomes 3 / sqrt(3) = sqrt(3) = 1.7320508075688772 (they were 0).
  auto h = MakeVector({1.5e308, 1.5e308, 1.5e308});
  h->SetVecLeng(3);
  for (const Double x : Elements(*h)) EXPECT_NEAR(x, 1.7320508075688772, 1e-15);
  auto g = MakeVector({1.5e308, 1e308, 1e308});
  g->SetVecLeng(13);
  // 13 (1.5, 1, 1) / sqrt(4.25) by mpmath: 9.4588893764169860, 6.3059262509446573.
  EXPECT_NEAR(Elements(*g)[0], 9.4588893764169860, 1e-14);
  EXPECT_NEAR(Elements(*g)[1], 6.3059262509446573, 1e-14);
}

TEST(VectorCompute, FillsSetTheEmptyFlagAndNotifyOnce) {
  TVector v(nullptr);
  v.Resize(4);
  TEventRecorder Rec(v);
  ASSERT_TRUE(v.IsEmpty());
  v.Fill(2.5);
  EXPECT_EQ(Elements(v), (std::vector<Double>{2.5, 2.5, 2.5, 2.5}));
  EXPECT_FALSE(v.IsEmpty());
  v.Clear();
  EXPECT_EQ(Elements(v), (std::vector<Double>{0, 0, 0, 0}));
  EXPECT_TRUE(v.IsEmpty());
  // A running sum: 0.1 added three times is not 0.3.
  v.FillSerial(0.0, 0.1);
  EXPECT_EQ(Elements(v), (std::vector<Double>{0.0, 0.1, 0.1 + 0.1, 0.1 + 0.1 + 0.1}));
  EXPECT_FALSE(v.IsEmpty());
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 3));
}

TEST(VectorCompute, RandomFillsDrawFromTheSharedGenerators) {
  test::ScopedValue<Integer> Seed(RandSeed, 12345);
  TVector v(nullptr);
  v.Resize(3);
  TEventRecorder Rec(v);
  v.FillRandomUniform(-2.0, 6.0);
  RandSeed = 12345;
  for (Integer i = 1; i <= 3; ++i) EXPECT_EQ(v.GetVal(i), -2.0 + 8.0 * Random());
  EXPECT_FALSE(v.IsEmpty());
  TVector g(nullptr);
  g.Resize(20000);
  g.FillRandomGauss(10.0, 2.0);
  Double Mean = 0, Variance = 0;
  g.MeanVar(0, 0, Mean, Variance);
  // 20000 normal deviates: the mean lies within 5 standard errors (0.014) of 10.
  EXPECT_NEAR(Mean, 10.0, 0.07);
  EXPECT_NEAR(std::sqrt(Variance), 2.0, 0.05);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(VectorCompute, CopyFromVector) {
  struct Case {
    const char* Name;
    Integer Lo, Hi, Dest;
    Integer Status;
    std::vector<Double> After;
    std::size_t Writes;  // element writes, each with its OnChange
  };
  // Source 1 .. 5 into 10, 20, 30, 40, 50.
  const std::vector<Case> Cases = {
      {"range to the end, third value dropped", 2, 4, 4, 0, {10, 20, 30, 2, 3}, 2},
      {"reversed pair", 4, 2, 1, 0, {2, 3, 4, 40, 50}, 3},
      {"whole, DestElem untested", 0, 0, 3, 0, {10, 20, 1, 2, 3}, 3},
      {"whole from before the start", 0, 0, -1, 0, {3, 4, 5, 40, 50}, 3},
      {"source outside", 0, 6, 1, -2, {10, 20, 30, 40, 50}, 0},
      {"destination outside", 1, 2, 6, -3, {10, 20, 30, 40, 50}, 0},
      {"both outside: -3", 7, 2, 0, -3, {10, 20, 30, 40, 50}, 0},
  };
  auto Src = MakeVector({1, 2, 3, 4, 5});
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector({10, 20, 30, 40, 50});
    TEventRecorder Rec(*v);
    EXPECT_EQ(v->CopyFrom(Src.get(), c.Lo, c.Hi, c.Dest), c.Status);
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(Rec.Events().size(), c.Status == 0 ? c.Writes + 1 : 0);
  }
  auto v = MakeVector({1, 2});
  EXPECT_EQ(v->CopyFrom(static_cast<const TVector*>(nullptr), 0, 0, 1), -1);
  // Within one vector the source values are read before anything is written.
  auto w = MakeVector({1, 2, 3, 4});
  EXPECT_EQ(w->CopyFrom(w.get(), 1, 3, 2), 0);
  EXPECT_EQ(Elements(*w), (std::vector<Double>{1, 1, 2, 3}));
}

TEST(VectorCompute, CopyFromArray) {
  const TDoubleArray Src = {1, 2, 3};
  struct Case {
    Integer Lo, Hi, Dest, Status;
    std::vector<Double> After;
  };
  const std::vector<Case> Cases = {
      {0, 0, 2, 0, {0, 1, 2, 3}},  {1, 2, 1, 0, {2, 3, 0, 0}},   {2, 1, 4, 0, {0, 0, 0, 2}},
      {0, 3, 1, -2, {0, 0, 0, 0}}, {-1, 1, 1, -2, {0, 0, 0, 0}}, {0, 1, 5, -3, {0, 0, 0, 0}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Lo << ".." << c.Hi << " to " << c.Dest);
    auto v = MakeVector({0, 0, 0, 0});
    EXPECT_EQ(v->CopyFrom(Src, c.Lo, c.Hi, c.Dest), c.Status);
    EXPECT_EQ(Elements(*v), c.After);
  }
  EXPECT_EQ(MakeVector({0})->CopyFrom(TDoubleArray(), 0, 0, 1), -1);
}

TEST(VectorCompute, CopyFrom2DArrayColumnAndRow) {
  // Column c holds 10 c + r (0-based).
  const TDouble2DArray A = {{0, 1, 2}, {10, 11, 12}};
  auto v = MakeVector({0, 0, 0, 0});
  TEventRecorder Rec(*v);
  v->CopyFrom2DArrayColumn(A, 1, 2, 0, 2);  // rows exchanged into 0 .. 2
  EXPECT_EQ(Elements(*v), (std::vector<Double>{0, 10, 11, 12}));
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 4));
  v->CopyFrom2DArrayColumn(A, 9, -4, 1, 0);  // column 1, rows 0 .. 1; row 0 falls before 1
  EXPECT_EQ(Elements(*v), (std::vector<Double>{11, 10, 11, 12}));
  v->CopyFrom2DArrayRow(A, 7, 0, 1, 4);  // row 2 of columns 0 .. 1; the second is dropped
  EXPECT_EQ(Elements(*v), (std::vector<Double>{11, 10, 11, 2}));
  Rec.Clear();
  // No target at or after element 1, a DestElem beyond the vector, an empty or ragged array.
  v->CopyFrom2DArrayColumn(A, 0, 0, 2, -2);
  v->CopyFrom2DArrayRow(A, 0, 0, 1, 5);
  v->CopyFrom2DArrayColumn(TDouble2DArray(), 0, 0, 0, 1);
  v->CopyFrom2DArrayRow(TDouble2DArray{{1, 2}, {3}}, 1, 0, 1, 1);
  EXPECT_EQ(Elements(*v), (std::vector<Double>{11, 10, 11, 2}));
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(VectorCompute, CopyToArrays) {
  auto v = MakeVector({1, 2, 3});
  TEventRecorder Rec(*v);
  TDoubleArray a = {9, 9, 9, 9, 9, 9};
  v->CopyToArray(a, 2, 3, 1);  // entries below DestElem stay; the array is cut to length 3
  EXPECT_EQ(a, (TDoubleArray{9, 2, 3}));
  TDoubleArray b;
  v->CopyToArray(b, 0, 0, -5);
  EXPECT_EQ(b, (TDoubleArray{1, 2, 3}));
  v->CopyToArray(b, 3, 3, 2);
  EXPECT_EQ(b, (TDoubleArray{1, 2, 3}));
  // 3 columns of 2 rows: as a column from row 1 only one element fits.
  TDouble2DArray m(3, TDoubleArray(2, 0.0));
  v->CopyToArray(m, 0, 0, 0, 1, true);
  EXPECT_EQ(m, (TDouble2DArray{{0, 1}, {0, 0}, {0, 0}}));
  v->CopyToArray(m, 0, 0, 1, 0, false);
  EXPECT_EQ(m, (TDouble2DArray{{0, 1}, {1, 0}, {2, 0}}));
  v->CopyToArray(m, 0, 0, -3, 9, false);  // pulled to column 0, row 1
  EXPECT_EQ(m, (TDouble2DArray{{0, 1}, {1, 2}, {2, 3}}));
  TDouble2DArray Empty;
  v->CopyToArray(Empty, 0, 0, 0, 0, true);
  EXPECT_TRUE(Empty.empty());
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
