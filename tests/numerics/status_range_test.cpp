// A statistic that cannot be represented is a reported failure: the routines of the numerics
// package that report through a status (an Integer or Boolean result) a mean, variance,
// standard deviation, sum of squares or moment report one of finite data that lies beyond the
// largest Double as a failure, never as a value with success. Routines without a status give
// the infinity of its sign. And the extremes routines find values of every magnitude, keeping
// their sentinels only where there is no number.
//
// Reference values: exact rational arithmetic (Python fractions) on the Doubles given, roots
// by mpmath at 300 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "datatable_test_util.h"
#include "header_scan.h"
#include "mat3d_test_util.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_fourier.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"

namespace kyt {
namespace {

constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

void ExpectRel(Double Actual, Double Expected, Double Tol = 1e-15) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

// Variance 2.3766666666666666E616 (beyond the range), standard deviation
// 1.5416441439796237E308, mean -4.999999999999998E306.
const TDoubleArray kWide = {1e308, -1e308, 1.5e308, -1.7e308};
// Standard deviation 1.7E308 sqrt 2 = 2.4041630560342615E308: beyond the range.
const TDoubleArray kPair = {1.7e308, -1.7e308};

TEST(StatusRange, VarianceBeyondTheRangeIsReported) {
  Double m = 1, v = 1;
  EXPECT_EQ(MeanVarArray(kWide, 0, 3, m, v), -3);
  ExpectRel(m, -4.999999999999998e306);
  EXPECT_EQ(v, kInf);
  EXPECT_EQ(MeanVarArray(TDouble2DArray{{1e308, -1e308}, {1.5e308, -1.7e308}}, 0, 0, 1, 1, m, v),
            -3);
  ExpectRel(m, -4.999999999999998e306);
  // The standard deviation of the same data lies within the range.
  Double sd = 0;
  ASSERT_EQ(StdDevArray(kWide, 0, 3, sd), 0);
  ExpectRel(sd, 1.5416441439796237e308);
  // Cells holding an infinity give their infinite result with status 0, as before.
  EXPECT_EQ(MeanVarArray(TDoubleArray{1.0, kInf, 2.0}, 0, 2, m, v), 0);
}

TEST(StatusRange, StandardDeviationBeyondTheRangeIsReported) {
  Double sd = 0;
  EXPECT_EQ(StdDevArray(kPair, 0, 1, sd), -3);
  EXPECT_EQ(sd, kInf);
  EXPECT_EQ(StdDevArray(TDouble2DArray{kPair}, 0, 0, 0, 1, sd), -3);
  EXPECT_EQ(StdDevArray(TDouble3DArray{{kPair}}, 0, 0, 0, 0, 0, 1, sd), -3);
  EXPECT_EQ(StdDevArray(TDouble4DArray{{{kPair}}}, 0, 0, 0, 0, 0, 0, 0, 1, sd), -3);
}

TEST(StatusRange, DeviationsThatOverflowKeepAFiniteStandardDeviation) {
  // 1.7E308 and nine times -1.7E308: the mean -1.36E308, the first deviation 3.06E308
  // overflows, the standard deviation 1.0751744044572489E308 does not. It was infinity.
  TDoubleArray x(10, -1.7e308);
  x[0] = 1.7e308;
  Double sd = 0;
  ASSERT_EQ(StdDevArray(x, 0, 9, sd), 0);
  ExpectRel(sd, 1.0751744044572489e308, 1e-14);
  // The containers without a status: the same value.
  TVector vec(nullptr);
  vec.Resize(10);
  for (Integer i = 1; i <= 10; ++i) vec.SetVal(i, x[static_cast<std::size_t>(i - 1)]);
  Double m = 0, v = 0;
  vec.MeanVar(1, 10, m, v);
  ExpectRel(m, -1.36e308, 1e-15);
  EXPECT_EQ(v, kInf);  // 1.1559999999999999E616: the infinity, there being no status
  auto t = test::MakeTable({x});
  t->MeanVarOfNumCells(1, 1, 1, 10, m, v);
  ExpectRel(m, -1.36e308, 1e-15);
  EXPECT_EQ(v, kInf);
  Double p1 = 0, p2 = 0;
  TDoubleArray z = x;
  ASSERT_EQ(RescaleArray(z, 0, 9, sctStandardize, p1, p2), 0);
  ExpectRel(p2, 1.0751744044572489e308, 1e-14);
}

TEST(StatusRange, MeansOfHugeCellsWithoutAStatusStayFinite) {
  // 1.7E308 three times: the plain sum overflows, the mean is 1.7E308 (to the rounding of the
  // sum in units) and the variance 0 (it was NaN or infinity).
  const TDoubleArray x = {1.7e308, 1.7e308, 1.7e308};
  Double m = 0, v = 1;
  auto t = test::MakeTable({x});
  t->MeanVarOfNumCells(1, 1, 1, 3, m, v);
  ExpectRel(m, 1.7e308);
  EXPECT_EQ(v, 0.0);
  auto m4 = test::MakeMat4D(1, 3, 1, 1, [](Integer, Integer, Integer, Integer) { return 1.7e308; });
  m4->MeanVar(1, 1, 1, 3, 1, 1, 1, 1, m, v);
  ExpectRel(m, 1.7e308);
  EXPECT_EQ(v, 0.0);
  Double sd = 1;
  ASSERT_EQ(StdDevArray(x, 0, 2, sd), 0);
  EXPECT_EQ(sd, 0.0);
}

TEST(StatusRange, RescaleReportsAConstantBeyondTheRange) {
  struct TCase {
    TRescaleMode Mode;
    TDoubleArray x;
  };
  // sd 2.4E308; range 3.4E308; sum 3.4E308; root of the squares 1.7E308 sqrt 2; distance of
  // the median 0 from the 0th percentile -1.7E308 ... is 1.7E308 (finite, no failure).
  const TCase Cases[] = {{sctStandardize, kPair},
                         {sctSquash, kPair},
                         {sctRange, kPair},
                         {sctConstSum, {1.7e308, 1.7e308}},
                         {sctConstSquaredSum, {1.7e308, 1.7e308}}};
  for (const TCase& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    TDoubleArray z = c.x;
    Double p1 = 7, p2 = 8;
    EXPECT_EQ(RescaleArray(z, 0, 1, c.Mode, p1, p2), -3);
    EXPECT_EQ(z, c.x);
    EXPECT_EQ(p1, 7);
    EXPECT_EQ(p2, 8);
    TDouble2DArray z2 = {c.x};
    EXPECT_EQ(RescaleArray(z2, 0, 0, 0, 1, c.Mode, p1, p2), -3);
  }
  // A sum whose plain form overflows but whose value does not: 1.7E308 + 1.7E308 - 1.7E308.
  TDoubleArray z = {1.7e308, 1.7e308, -1.7e308};
  Double p1 = 0, p2 = 0;
  ASSERT_EQ(RescaleArray(z, 0, 2, sctConstSum, p1, p2), 0);
  EXPECT_EQ(p2, 1.7e308);
  EXPECT_EQ(z, (TDoubleArray{1, 1, -1}));
}

TEST(StatusRange, EdgeVectorReportsAStatisticBeyondTheRange) {
  // Two columns, two rows: row 1 holds 1.7E308 twice, row 2 1.7E308 and -1.7E308.
  const TDouble2DArray d = {{1.7e308, 1.7e308}, {1.7e308, -1.7e308}};
  TDoubleArray r;
  // Means over the columns: 1.7E308 (the plain sum overflowed to infinity) and 0.
  ASSERT_EQ(EdgeVector(d, orVert, eopMean, r), 0);
  EXPECT_EQ(r, (TDoubleArray{1.7e308, 0}));
  // Sums: 3.4E308 beyond the range, 0.
  EXPECT_EQ(EdgeVector(d, orVert, eopSum, r), -3);
  EXPECT_EQ(r[0], kInf);
  EXPECT_EQ(r[1], 0);
  // The matrix: the mean over the rows of column 3 (1.7E308 four times) was the overflowed
  // sum divided by 4.
  TMatrix m(nullptr);
  m.Resize(1, 4);
  for (Integer i = 1; i <= 4; ++i) m.SetVal(1, i, 1.7e308);
  TVector v(nullptr);
  ASSERT_EQ(m.EdgeVector(orHoriz, eopMean, TIntArray{}, v), 0);
  EXPECT_EQ(v.GetVal(1), 1.7e308);
  EXPECT_EQ(m.EdgeVector(orHoriz, eopSum, TIntArray{}, v), -3);
  EXPECT_EQ(v.GetVal(1), kInf);
  // Standard deviation of 1.7E308, -1.7E308, -1.7E308 over three columns: 1.9629909152447275E308.
  const TDouble2DArray e = {{1.7e308}, {-1.7e308}, {-1.7e308}};
  EXPECT_EQ(EdgeVector(e, orVert, eopStdDev, r), -3);
  EXPECT_EQ(r[0], kInf);
}

TEST(StatusRange, CovarianceBeyondTheRangeIsReported) {
  // Column 1: 1E308, -1E308, 1.5E308, -1.7E308: its variance (the diagonal in mode 1) lies
  // beyond the range.
  TMatrix data(nullptr);
  data.Resize(1, 4);
  for (Integer r = 1; r <= 4; ++r) data.SetVal(1, r, kWide[static_cast<std::size_t>(r - 1)]);
  TMatrix c(nullptr);
  c.Resize(1, 1);
  EXPECT_FALSE(CalcCovar(&data, &c, 1, 1, 1, 4, 1));
  EXPECT_EQ(c.GetVal(1, 1), kInf);
  EXPECT_TRUE(CalcCovar(&data, &c, 1, 1, 1, 4, 2));  // the correlation 1
  auto t = test::MakeTable({kWide});
  EXPECT_FALSE(t->CalcCovar(&c, 1, 1, 1, 4, 1));
  EXPECT_EQ(c.GetVal(1, 1), kInf);
  // Class scatter: one class, the variance beyond the range.
  Integer k = 0;
  TIntArray cnt;
  TDouble2DArray means, vars, sb, sw;
  EXPECT_EQ(ClassScatterMatrices({kWide}, {1, 1, 1, 1}, k, cnt, means, vars, sb, sw), -4);
  ExpectRel(means[0][0], -4.999999999999998e306, 1e-14);
  EXPECT_EQ(vars[0][0], kInf);
}

// ---- the class check ----

// A run of a routine on finite data near the top of the Double range: whether it reported a
// failure, and the statistics it gave.
struct TRun {
  bool Failed;
  std::vector<Double> Outputs;
};
struct TRow {
  std::vector<std::string> Covers;
  std::function<std::vector<TRun>()> Run;
};

std::vector<Double> Flat(const TDouble2DArray& a) {
  std::vector<Double> r;
  for (const TDoubleArray& c : a) r.insert(r.end(), c.begin(), c.end());
  return r;
}

std::vector<TRow> Rows() {
  std::vector<TRow> t;
  const TDoubleArray Data[] = {kWide, kPair, {1.7e308, 1.7e308, 1.7e308}};
  const TIntArray Ints = {2147483647, -2147483647 - 1, 2147483647};
  t.push_back(
      {{"MeanVarArray", "MeanArray", "StdDevArray"}, [=] {
         std::vector<TRun> r;
         for (const TDoubleArray& x : Data) {
           const Integer h = static_cast<Integer>(x.size()) - 1;
           Double m = 0, v = 0, sd = 0;
           r.push_back({MeanVarArray(x, 0, h, m, v) != 0, {m, v}});
           r.push_back({MeanVarArray(TDouble2DArray{x}, 0, 0, 0, h, m, v) != 0, {m, v}});
           r.push_back({MeanArray(x, 0, h, m) != 0, {m}});
           r.push_back({MeanArray(TDouble2DArray{x}, 0, 0, 0, h, m) != 0, {m}});
           r.push_back({MeanArray(TDouble3DArray{{x}}, 0, 0, 0, 0, 0, h, m) != 0, {m}});
           r.push_back({MeanArray(TDouble4DArray{{{x}}}, 0, 0, 0, 0, 0, 0, 0, h, m) != 0, {m}});
           r.push_back({StdDevArray(x, 0, h, sd) != 0, {sd}});
           r.push_back({StdDevArray(TDouble2DArray{x}, 0, 0, 0, h, sd) != 0, {sd}});
           r.push_back({StdDevArray(TDouble3DArray{{x}}, 0, 0, 0, 0, 0, h, sd) != 0, {sd}});
           r.push_back({StdDevArray(TDouble4DArray{{{x}}}, 0, 0, 0, 0, 0, 0, 0, h, sd) != 0, {sd}});
         }
         Double m = 0, v = 0, sd = 0;
         r.push_back({MeanVarArray(Ints, 0, 2, m, v) != 0, {m, v}});
         r.push_back({MeanVarArray(TInt2DArray{Ints}, 0, 0, 0, 2, m, v) != 0, {m, v}});
         r.push_back({MeanArray(Ints, 0, 2, m) != 0, {m}});
         r.push_back({MeanArray(TInt2DArray{Ints}, 0, 0, 0, 2, m) != 0, {m}});
         r.push_back({MeanArray(TInt3DArray{{Ints}}, 0, 0, 0, 0, 0, 2, m) != 0, {m}});
         r.push_back({MeanArray(TInt4DArray{{{Ints}}}, 0, 0, 0, 0, 0, 0, 0, 2, m) != 0, {m}});
         r.push_back({StdDevArray(Ints, 0, 2, sd) != 0, {sd}});
         r.push_back({StdDevArray(TInt2DArray{Ints}, 0, 0, 0, 2, sd) != 0, {sd}});
         r.push_back({StdDevArray(TInt3DArray{{Ints}}, 0, 0, 0, 0, 0, 2, sd) != 0, {sd}});
         r.push_back({StdDevArray(TInt4DArray{{{Ints}}}, 0, 0, 0, 0, 0, 0, 0, 2, sd) != 0, {sd}});
         return r;
       }});
  t.push_back({{"RescaleArray"}, [=] {
                 std::vector<TRun> r;
                 for (const TDoubleArray& x : Data)
                   for (const TRescaleMode Mode :
                        {sctMeanCenter, sctStandardize, sctConstSum, sctConstSquaredSum, sctMaxAbs,
                         sctRange, sctQNormalize, sctSquash}) {
                     const Integer h = static_cast<Integer>(x.size()) - 1;
                     TDoubleArray z = x;
                     Double p1 = 0, p2 = 0;
                     TRun One{RescaleArray(z, 0, h, Mode, p1, p2) != 0, z};
                     One.Outputs.push_back(p1);
                     One.Outputs.push_back(p2);
                     r.push_back(One);
                     TDouble2DArray z2 = {x};
                     p1 = 0;
                     TRun Two{RescaleArray(z2, 0, 0, 0, h, Mode, p1, p2) != 0, Flat(z2)};
                     Two.Outputs.push_back(p1);
                     Two.Outputs.push_back(p2);
                     r.push_back(Two);
                   }
                 return r;
               }});
  t.push_back({{"EdgeVector"}, [=] {
                 std::vector<TRun> r;
                 const TDouble2DArray d = {kWide, kWide, {1.7e308, -1.7e308, 1.7e308, 1e308}};
                 const TInt2DArray di = {Ints, Ints};
                 for (const TOrientation o : {orVert, orHoriz})
                   for (const TEdgeOp Op : {eopMin, eopMax, eopSum, eopMean, eopStdDev}) {
                     TDoubleArray e;
                     r.push_back({EdgeVector(d, o, Op, e) != 0, e});
                     r.push_back({EdgeVector(d, o, Op, TIntArray{0, 2}, e) != 0, e});
                     r.push_back({EdgeVector(di, o, Op, e) != 0, e});
                     r.push_back({EdgeVector(di, o, Op, TIntArray{0, 1}, e) != 0, e});
                   }
                 return r;
               }});
  t.push_back({{"TMatrix::EdgeVector"}, [=] {
                 std::vector<TRun> r;
                 TMatrix m(nullptr);
                 m.Resize(3, 4);
                 for (Integer c = 1; c <= 3; ++c)
                   for (Integer i = 1; i <= 4; ++i)
                     m.SetVal(c, i, c == 3 ? 1.7e308 : kWide[static_cast<std::size_t>(i - 1)]);
                 for (const TOrientation o : {orVert, orHoriz})
                   for (const TEdgeOp Op : {eopMin, eopMax, eopSum, eopMean, eopStdDev}) {
                     TVector e(nullptr);
                     const auto Elements = [&e] {
                       std::vector<Double> v;
                       for (Integer i = 1; i <= e.NrOfElem(); ++i) v.push_back(e.GetVal(i));
                       return v;
                     };
                     const bool Failed = m.EdgeVector(o, Op, TIntArray{}, e) != 0;
                     r.push_back({Failed, Elements()});
                     r.push_back({m.EdgeVector(o, Op, TIntArray{1, 3}, e) != 0, Elements()});
                   }
                 return r;
               }});
  t.push_back({{"CalcCovar", "TDataTable::CalcCovar"}, [=] {
                 std::vector<TRun> r;
                 const TDoubleArray y = {1.7e308, -1.7e308, 1.7e308, -1e308};
                 TMatrix data(nullptr);
                 data.Resize(2, 4);
                 for (Integer i = 1; i <= 4; ++i) {
                   data.SetVal(1, i, kWide[static_cast<std::size_t>(i - 1)]);
                   data.SetVal(2, i, y[static_cast<std::size_t>(i - 1)]);
                 }
                 auto t = test::MakeTable({kWide, y});
                 for (Integer Mode = 0; Mode <= 4; ++Mode) {
                   TMatrix c(nullptr);
                   c.Resize(2, 2);
                   const auto Cells = [&c] {
                     return std::vector<Double>{c.GetVal(1, 1), c.GetVal(1, 2), c.GetVal(2, 1),
                                                c.GetVal(2, 2)};
                   };
                   r.push_back({!CalcCovar(&data, &c, 1, 2, 1, 4, Mode), Cells()});
                   r.push_back({!t->CalcCovar(&c, 1, 2, 1, 4, Mode), Cells()});
                 }
                 return r;
               }});
  t.push_back({{"ClassScatterMatrices"}, [=] {
                 std::vector<TRun> r;
                 for (const TIntArray& Classes : {TIntArray{1, 1, 1, 1}, TIntArray{1, 2, 1, 2}}) {
                   Integer k = 0;
                   TIntArray cnt;
                   TDouble2DArray means, vars, sb, sw;
                   TRun One{ClassScatterMatrices({kWide, {1e308, 1e308, -1e308, 0}}, Classes, k,
                                                 cnt, means, vars, sb, sw) != 0,
                            Flat(means)};
                   for (const TDouble2DArray* a : {&vars, &sb, &sw}) {
                     const std::vector<Double> f = Flat(*a);
                     One.Outputs.insert(One.Outputs.end(), f.begin(), f.end());
                   }
                   r.push_back(One);
                 }
                 return r;
               }});
  return t;
}

// The scope, from the code: every public routine with an Integer or Boolean result and an
// output named for a mean, variance, standard deviation, sum of squares, moment, covariance or
// scatter, or a mode that selects such a statistic (TEdgeOp, TRescaleMode).
bool InScope(const scan::TDecl& d) {
  static const std::regex Status(R"(^(static |virtual )?(Integer|Boolean|bool)$)");
  static const std::regex StatisticOut(
      R"(\b(Double|TDoubleArray|TDouble2DArray|TVector|TMatrix)\s*[&*]\s*)"
      R"((Mean\w*|Var\w*|StdDev\w*|SS[BWT]?|SB|SW|Moment\w*|Skew\w*|Kurt\w*|Sum\w*|)"
      R"(\w*Covar\w*|\w*Scatter\w*)\b)");
  static const std::regex StatisticMode(R"(\b(TEdgeOp|TRescaleMode)\b)");
  static const std::regex ConstParam(R"(const\s+[\w:<>, ]+?\s*[&*]\s*\w+)");
  const std::string Out = std::regex_replace(d.Params, ConstParam, "");
  return std::regex_search(d.Ret, Status) &&
         (std::regex_search(Out, StatisticOut) || std::regex_search(d.Params, StatisticMode));
}

struct TExclusion {
  const char* Pattern;
  const char* Reason;
};
const TExclusion kExclusions[] = {
    {R"(^KYT_datatable\.h:TDataTable::MeanVarOf(Num|Marked)Cells$)",
     "the result is the count of cells, not a status: a variance beyond the range is +infinity "
     "(documented); the mean of finite cells is always finite"},
    {R"(^KYT_openarrays\.h:SumArrayMasked$)",
     "a plain sum, not a moment, whose result is the count of cells: beyond the range it is the "
     "infinity of its sign"},
    {R"(^intmatrix\.h:)", "Integer containers: their statistics of 32-bit values cannot overflow"},
    {R"(^KYT_openarrays\.h:(AddArrays|AddScalarToArray)$)",
     "element-wise arithmetic (an output named Sum): one rounded operation per cell"},
    {R"(^KYT_math2\.h:SimPLS$)",
     "VarFracX and VarFracY are fractions of the explained sum of squares (0 .. 1), not moments; "
     "the scale check takes the fit at the edges of the range"},
};

TEST(StatusRange, EveryStatusStatisticIsCheckedOrExcused) {
  std::set<std::string> Scope;
  for (const std::string& h : scan::PublicHeaders())
    scan::ScanHeader(h, [&](const scan::TDecl& d) {
      if (InScope(d)) Scope.insert(d.Key());
    });
  ASSERT_GE(Scope.size(), 8u);  // the scan found the routines
  std::set<std::string> Covered;
  const std::vector<TRow> Table = Rows();
  for (const TRow& r : Table) Covered.insert(r.Covers.begin(), r.Covers.end());
  std::vector<int> Used(std::size(kExclusions), 0);
  std::set<std::string> Names;
  for (const std::string& Key : Scope) {
    const std::string Name = Key.substr(Key.find(':') + 1);
    Names.insert(Name);
    if (Covered.count(Name) != 0) continue;
    bool Excused = false;
    for (std::size_t i = 0; i < std::size(kExclusions); ++i)
      if (std::regex_search(Key, std::regex(kExclusions[i].Pattern))) {
        ++Used[i];
        Excused = true;
      }
    EXPECT_TRUE(Excused) << Key << " reports a statistic with a status: add it to a row of "
                         << "this check or to the exclusions with the reason";
  }
  for (std::size_t i = 0; i < std::size(kExclusions); ++i)
    EXPECT_GT(Used[i], 0) << "the exclusion " << kExclusions[i].Pattern << " matches nothing";
  for (const std::string& c : Covered)
    EXPECT_EQ(Names.count(c), 1u) << "a row covers " << c << ", which is not in the scope";
  // Each run: a failure reported, or every statistic finite.
  for (const TRow& r : Table) {
    SCOPED_TRACE(r.Covers.front());
    const std::vector<TRun> Runs = r.Run();
    for (std::size_t i = 0; i < Runs.size(); ++i) {
      if (Runs[i].Failed) continue;
      for (const Double v : Runs[i].Outputs)
        EXPECT_TRUE(std::isfinite(v)) << "run " << i << ": success reported with " << v;
    }
  }
}

// ---- extremes ----

TEST(StatusRange, ExtremesOfValuesAboveTheSentinel) {
  // Every value above 1.7E38 (the old start of the minimum) or 1.7E308: the true extremes.
  const Double Lo = 2e38, Hi = 1.75e308;
  Double mn = 0, mx = 0;
  auto m3 = test::MakeMat3D(2, 1, 1, [&](Integer x, Integer, Integer) { return x == 1 ? Lo : Hi; });
  m3->MinMax(1, 2, 1, 1, 1, 1, mn, mx);
  EXPECT_EQ(mn, Lo);
  EXPECT_EQ(mx, Hi);
  auto m4 = test::MakeMat4D(
      2, 1, 1, 1, [&](Integer x, Integer, Integer, Integer) { return x == 1 ? -Hi : -Lo; });
  m4->MinMax(1, 2, 1, 1, 1, 1, 1, 1, mn, mx);
  EXPECT_EQ(mn, -Hi);
  EXPECT_EQ(mx, -Lo);
  auto t = test::MakeTable({{Lo, Hi}});
  EXPECT_EQ(t->MinMaxOfNumCells(1, 1, 1, 2, mn, mx), 2);
  EXPECT_EQ(mn, Lo);
  EXPECT_EQ(mx, Hi);
  EXPECT_EQ(t->MinMaxOfValidCells(1, 1, 1, 2, mn, mx), 2);
  EXPECT_EQ(mn, Lo);
  // Window forms of MinMaxArray: cells above uc_MaxDouble (1.7E308), with their positions.
  Integer MinIx = -1, MaxIx = -1;
  ASSERT_EQ(MinMaxArray(TDoubleArray{1.72e308, Hi, 1.71e308}, 0, 2, mn, mx, MinIx, MaxIx), 0);
  EXPECT_EQ(mn, 1.71e308);
  EXPECT_EQ(MinIx, 2);
  EXPECT_EQ(mx, Hi);
  EXPECT_EQ(MaxIx, 1);
  Integer c1 = -1, r1 = -1, c2 = -1, r2 = -1;
  ASSERT_EQ(MinMaxArray(TDouble2DArray{{-1.72e308}, {-Hi}}, 0, 0, 1, 0, mn, mx, c1, r1, c2, r2), 0);
  EXPECT_EQ(mn, -Hi);
  EXPECT_EQ(c1, 1);
  EXPECT_EQ(mx, -1.72e308);
  EXPECT_EQ(c2, 0);
  // The spectrum's extremes: samples of 1.75E308.
  TFastFourier f(nullptr);
  f.SetSpectrumSize(4);
  for (Integer i = 1; i <= 4; ++i) {
    f.SetRealSpec(i, Hi);
    f.SetImagSpec(i, -Hi);
  }
  EXPECT_EQ(f.RealMin(), Hi);
  EXPECT_EQ(f.ImagMax(), -Hi);
  // The distance to a polygon beyond 1.7E308: from (-0.75E308, 0) to the segment at x = 1E308.
  ExpectRel(DistanceToPolygon({-0.75e308, 0}, {{1e308, -1}, {1e308, 1}}, false), 1.75e308);
}

TEST(StatusRange, ExtremesWithoutANumberKeepTheirSentinels) {
  Double mn = 0, mx = 0;
  auto m3 = test::MakeMat3D(1, 1, 1, [](Integer, Integer, Integer) { return kNaN; });
  m3->MinMax(1, 1, 1, 1, 1, 1, mn, mx);
  EXPECT_EQ(mn, static_cast<Double>(1.7e38L));
  EXPECT_EQ(mx, -static_cast<Double>(1.7e38L));
  auto m4 = test::MakeMat4D(1, 1, 1, 1, [](Integer, Integer, Integer, Integer) { return kNaN; });
  m4->MinMax(1, 1, 1, 1, 1, 1, 1, 1, mn, mx);
  EXPECT_EQ(mn, static_cast<Double>(1.7e38L));
  EXPECT_EQ(mx, -static_cast<Double>(1.7e38L));
  auto t = test::MakeTable({{1.0}});
  EXPECT_EQ(t->MinMaxOfMarkedCells(1, 1, 1, 1, 4, mn, mx), 0);  // no marked cell
  EXPECT_EQ(mn, static_cast<Double>(1.7e38L));
  EXPECT_EQ(mx, -static_cast<Double>(1.7e38L));
  Integer MinIx = -1, MaxIx = -1;
  ASSERT_EQ(MinMaxArray(TDoubleArray{kNaN, kNaN}, 0, 1, mn, mx, MinIx, MaxIx), 0);
  EXPECT_EQ(mn, static_cast<Double>(1.7e308L));
  EXPECT_EQ(mx, -static_cast<Double>(1.7e308L));
  EXPECT_EQ(MinIx, 0);
  EXPECT_EQ(MaxIx, 0);
  // NaN cells are passed over beside numbers.
  ASSERT_EQ(MinMaxArray(TDoubleArray{kNaN, 3, -2}, 0, 2, mn, mx, MinIx, MaxIx), 0);
  EXPECT_EQ(mn, -2);
  EXPECT_EQ(MinIx, 2);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(MaxIx, 1);
  EXPECT_EQ(DistanceToPolygon({0, 0}, {{1, 1}}, false), static_cast<Double>(1.7e308L));
}

}  // namespace
}  // namespace kyt
