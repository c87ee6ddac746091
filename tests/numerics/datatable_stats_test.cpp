#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/KYT_univconst.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::MakeTable;
using test::SetStates;
using test::TTableRecorder;

// Column 1 interval, column 2 ratio, column 3 ordinal (never numeric). States leave the
// numeric cells 4, 1.5, 2, 7.5 (column 1) and 3, 0.5, 6, 1 (column 2); mark A on 7.5 and 6.
std::unique_ptr<TDataTable> Mixed() {
  auto t = MakeTable({{4.0, 1.5, 9.0, 2.0, 7.5}, {3.0, 8.0, 0.5, 6.0, 1.0}, {2, 3, 1, 2, 3}});
  t->SetMScaleType(2, stRatio);
  t->SetMScaleType(3, stOrdinal);
  SetStates(*t, {{0, 0, 2, 0, 64}, {0, 1, 0, 64, 0}, {0, 0, 0, 0, 0}});
  return t;
}

// Expected values over x = [4, 1.5, 2, 7.5, 3, 0.5, 6, 1] from NumPy / SciPy:
//   x.sum(), (x**2).sum(), x.mean(), x.var(ddof=1)  -> 25.5 124.75 3.1875 6.209821428571429
//   scipy.stats.gmean(x), scipy.stats.hmean(x)      -> 2.309726873488891 1.5841584158415842
//   np.quantile(x, [.25, .5, .75], method='weibull') -> 1.125 2.5 5.5  (positions (n + 1) p)
//   np.percentile(x, [0, 30, 50, 90, 100])          -> 0.5 1.55 2.5 6.45 7.5
TEST(DataTableStats, NumericCellsAgainstNumPy) {
  auto t = Mixed();
  TTableRecorder rec(*t);
  Integer n = 0;
  EXPECT_EQ(t->CountNumCells(0, 0, 0, 0), 8);
  EXPECT_DOUBLE_EQ(t->SumOfNumCells(0, 0, 0, 0, n), 25.5);
  EXPECT_EQ(n, 8);
  EXPECT_DOUBLE_EQ(t->SumOfSquaredNumCells(0, 0, 0, 0, n), 124.75);
  Double Mean = 0, Var = 0;
  EXPECT_EQ(t->MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), 8);
  EXPECT_DOUBLE_EQ(Mean, 3.1875);
  EXPECT_DOUBLE_EQ(Var, 6.209821428571429);
  EXPECT_DOUBLE_EQ(t->GeometricMeanOfNumCells(0, 0, 0, 0, n), 2.309726873488891);
  EXPECT_EQ(n, 8);
  EXPECT_DOUBLE_EQ(t->HarmonicMeanOfNumCells(0, 0, 0, 0, n), 1.5841584158415842);
  Double Lo = 0, Hi = 0;
  EXPECT_EQ(t->MinMaxOfNumCells(0, 0, 0, 0, Lo, Hi), 8);
  EXPECT_EQ(Lo, 0.5);
  EXPECT_EQ(Hi, 7.5);
  Double Q1 = 0, Q2 = 0, Q3 = 0;
  EXPECT_TRUE(t->QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, n));
  EXPECT_EQ(n, 8);
  EXPECT_DOUBLE_EQ(Q1, 1.125);
  EXPECT_DOUBLE_EQ(Q2, 2.5);
  EXPECT_DOUBLE_EQ(Q3, 5.5);
  const std::pair<Double, Double> Percentiles[] = {{0, 0.5},   {30, 1.55}, {50, 2.5}, {90, 6.45},
                                                   {100, 7.5}, {150, 7.5}, {-5, 0.5}};
  for (const auto& [p, Want] : Percentiles) {
    SCOPED_TRACE(p);
    EXPECT_DOUBLE_EQ(t->PercentileOfNumCells(p, 0, 0, 0, 0, n), Want);
  }
  EXPECT_TRUE(rec.Events().empty());  // statistics change nothing
}

TEST(DataTableStats, MarkedCells) {
  auto t = Mixed();
  Integer n = 0;
  // Marked numeric cells with mask 64: 7.5 and 6 (the ordinal column never takes part).
  t->SetCellState(3, 1, 64);
  EXPECT_DOUBLE_EQ(t->SumOfMarkedCells(0, 0, 0, 0, 64, n), 13.5);
  EXPECT_EQ(n, 2);
  EXPECT_DOUBLE_EQ(t->SumOfMarkedCells(0, 0, 0, 0, 192, n), 13.5);
  EXPECT_EQ(t->SumOfMarkedCells(0, 0, 0, 0, 128, n), 0.0);
  EXPECT_EQ(n, 0);
  EXPECT_DOUBLE_EQ(t->SumOfSquaredMarkedCells(0, 0, 0, 0, 64, n), 92.25);
  Double Mean = 0, Var = 0;
  EXPECT_EQ(t->MeanVarOfMarkedCells(0, 0, 0, 0, 64, Mean, Var), 2);
  EXPECT_EQ(Mean, 6.75);
  EXPECT_EQ(Var, 1.0);  // fewer than three values
  // MinMaxOfMarkedCells takes marked cells of every scale type: the ordinal 2 counts too.
  Double Lo = 0, Hi = 0;
  EXPECT_EQ(t->MinMaxOfMarkedCells(0, 0, 0, 0, 64, Lo, Hi), 3);
  EXPECT_EQ(Lo, 2.0);
  EXPECT_EQ(Hi, 7.5);
  Double Q1 = 0, Q2 = 0, Q3 = 0;
  t->QuartilesOfMarkedCells(0, 0, 0, 0, Q1, Q2, Q3, 64, n);
  EXPECT_EQ(n, 2);  // 6 and 7.5: positions 0.75, 1.5, 2.25 -> 6, 6.75, 7.5
  EXPECT_EQ(Q1, 6.0);
  EXPECT_EQ(Q2, 6.75);
  EXPECT_EQ(Q3, 7.5);
  EXPECT_EQ(t->PercentileOfMarkedCells(50, 0, 0, 0, 0, 64, n), 6.75);
}

TEST(DataTableStats, VarianceSpecialCasesAndLargeOffsets) {
  struct Case {
    std::vector<Double> x;
    Double Mean, Var;
  };
  // By hand: 1, 2 -> 1.0 (fewer than three); 1, 2, 3 -> 1.0; 1..4 -> 5/3; 1e9 + 1..4 -> 5/3
  // (np.var(1e9 + np.arange(1, 5.), ddof=1) -> 1.6666666666666667).
  const Case Cases[] = {{{1, 2}, 1.5, 1.0},
                        {{1, 2, 3}, 2.0, 1.0},
                        {{1, 2, 3, 4}, 2.5, 5.0 / 3.0},
                        {{1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}, 1e9 + 2.5, 5.0 / 3.0}};
  for (const Case& k : Cases) {
    SCOPED_TRACE(k.x.size());
    auto t = MakeTable({k.x});
    Double Mean = 0, Var = 0;
    EXPECT_EQ(t->MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), static_cast<Integer>(k.x.size()));
    EXPECT_DOUBLE_EQ(Mean, k.Mean);
    EXPECT_DOUBLE_EQ(Var, k.Var);
  }
}

// Denormal cells (multiples of 2^-1074, k 2^-1074 with k = 3 2^44 + ((r' 7919) mod 20011 -
// 10000) 2^30 + r' for the 0-based row r') in runs of 1, 2, 63, 64, 65, 300, 1 and 200 numeric
// cells, each after one cell of state 2; the numeric cells of rows r' mod 5 != 0 are marked 64.
// Exact means and sample deviations in units of 2^-1074 (Python fractions and mpmath):
//   numeric (696 cells): mean 52806487144213 + 1/348, deviation 6182922062198.1570005
//   marked (558 cells):  mean 52802177844433 + 13/18, deviation 6197125063841.1406871
// The mean is the nearest denormal (its sum is exact); the deviation about it is the exact
// one to within a unit (the corrected sums remove the rounding of the mean).
TEST(DataTableStats, DenormalCellsInRunsBetweenUnselectedCells) {
  const Integer Runs[] = {1, 2, 63, 64, 65, 300, 1, 200};
  std::vector<Double> x;
  std::vector<Byte> States;
  for (const Integer Run : Runs)
    for (Integer k = 0; k <= Run; ++k) {
      const auto r = static_cast<Int64>(x.size());
      x.push_back(
          std::ldexp(static_cast<Double>(3 * (Int64{1} << 44) +
                                         ((r * 7919) % 20011 - 10000) * (Int64{1} << 30) + r),
                     -1074));
      States.push_back(k == 0 ? 2 : (r % 5 != 0 ? 64 : 0));
    }
  auto t = MakeTable({x});
  SetStates(*t, {States});
  Double Mean = 0, Var = -1;
  EXPECT_EQ(t->MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), 696);
  EXPECT_EQ(Mean, std::ldexp(52806487144213.0, -1074));
  EXPECT_EQ(Var, 0.0);  // about 2^-2063: below the Doubles
  EXPECT_EQ(t->MeanVarOfMarkedCells(0, 0, 0, 0, 64, Mean, Var), 558);
  EXPECT_EQ(Mean, std::ldexp(52802177844434.0, -1074));
  TVector Means(nullptr), StdDevs(nullptr);
  Means.Resize(1);
  StdDevs.Resize(1);
  t->StandardizeNumCellColumns(&Means, &StdDevs);
  EXPECT_EQ(Means.Elem(1), std::ldexp(52806487144213.0, -1074));
  EXPECT_NEAR(std::ldexp(StdDevs.Elem(1), 1074), 6182922062198.1570005, 1.0);
  // A cell of state 2 keeps its value; a numeric one is standardized:
  // (k - mean) / deviation for row 2 (r' = 1), in mpmath -0.36623229662755393
  EXPECT_EQ(t->GetElem(1, 1), x[0]);
  EXPECT_NEAR(t->GetElem(1, 2), -0.36623229662755393, 1e-12);
}

// A lent matrix made smaller behind the table's back: the table's cells beyond it read 0. The
// first 300 of 600 cells hold (2^40 + r' 2^20) 2^-1074, r' = 0 .. 299; mean and sample deviation
// of the 600 in units of 2^-1074 (Python fractions and mpmath): 549834194944 exactly and
// 550292967399.5981069.
TEST(DataTableStats, DenormalCellsOfALentMatrixSmallerThanTheTable) {
  TMatrix m(nullptr);
  m.Resize(1, 600);
  TDataTable t(nullptr);
  t.AssignAnotherDataMatrix(&m);
  m.Resize(1, 300);
  for (Integer r = 1; r <= 300; ++r)
    m.SetVal(1, r, std::ldexp(std::ldexp(1.0, 40) + (r - 1) * std::ldexp(1.0, 20), -1074));
  ASSERT_EQ(t.NrOfRows(), 600);
  TVector Means(nullptr), StdDevs(nullptr);
  Means.Resize(1);
  StdDevs.Resize(1);
  t.StandardizeNumCellColumns(&Means, &StdDevs);
  EXPECT_EQ(Means.Elem(1), std::ldexp(549834194944.0, -1074));
  EXPECT_NEAR(std::ldexp(StdDevs.Elem(1), 1074), 550292967399.5981069, 1.0);
}

TEST(DataTableStats, BlockWithoutNumericCells) {
  auto t = MakeTable({{1, 2}, {3, 4}});
  t->SetMScaleType(1, stNominal);
  SetStates(*t, {{0, 0}, {1, 2}});
  Integer n = -1;
  EXPECT_EQ(t->CountNumCells(0, 0, 0, 0), 0);
  EXPECT_EQ(t->SumOfNumCells(0, 0, 0, 0, n), 0.0);
  EXPECT_EQ(n, 0);
  Double Mean = -1, Var = -1;
  EXPECT_EQ(t->MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), 0);
  EXPECT_EQ(Mean, 0.0);
  EXPECT_EQ(Var, 1.0);
  Double Lo = 0, Hi = 0;
  EXPECT_EQ(t->MinMaxOfNumCells(0, 0, 0, 0, Lo, Hi), 0);
  EXPECT_EQ(Lo, static_cast<Double>(uc_MaxReal));
  EXPECT_EQ(Hi, -static_cast<Double>(uc_MaxReal));
  Double Q1 = 1, Q2 = 1, Q3 = 1;
  EXPECT_TRUE(t->QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, n));
  EXPECT_EQ(Q1 + Q2 + Q3, 0.0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t->PercentileOfNumCells(50, 0, 0, 0, 0, n), 0.0);
  // No value counted: 0 rather than a division by zero.
  EXPECT_EQ(t->GeometricMeanOfNumCells(0, 0, 0, 0, n), 0.0);
  EXPECT_EQ(t->HarmonicMeanOfNumCells(0, 0, 0, 0, n), 0.0);
  EXPECT_EQ(n, 0);
}

TEST(DataTableStats, QuartilesByPosition) {
  struct Case {
    std::vector<Double> x;
    Double Q1, Q2, Q3;
  };
  // numpy.quantile(x, [0.25, 0.5, 0.75], method='weibull'): a position (n + 1) p at or beyond n
  // gives the largest value, so the upper quartile is never below the median (it once was, for
  // 2 and 3 values: 4 for {4, 8}, 2 for {3, 1, 2}).
  const Case Cases[] = {{{1, 2, 3, 4, 5, 6, 7, 8}, 2.25, 4.5, 6.75},
                        {{3, 1, 2}, 1, 2, 3},
                        {{4, 8}, 4, 6, 8},
                        {{5}, 5, 5, 5}};
  for (const Case& k : Cases) {
    SCOPED_TRACE(k.x.size());
    auto t = MakeTable({k.x});
    Double Q1 = 0, Q2 = 0, Q3 = 0;
    Integer n = 0;
    t->QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, n);
    EXPECT_EQ(Q1, k.Q1);
    EXPECT_EQ(Q2, k.Q2);
    EXPECT_EQ(Q3, k.Q3);
  }
  auto t = MakeTable({{1, 2, 3, 4}});
  Integer n = 0;
  EXPECT_EQ(t->PercentileOfNumCells(50, 0, 0, 0, 0, n), 2.5);
  EXPECT_EQ(t->PercentileOfNumCells(150, 0, 0, 0, 0, n), 4.0);
  EXPECT_EQ(t->PercentileOfNumCells(-5, 0, 0, 0, 0, n), 1.0);
  EXPECT_EQ(t->PercentileOfNumCells(std::nan(""), 0, 0, 0, 0, n), 1.0);
  // A NaN cell has no place in the order (numpy gives nan); it once gave values of the others.
  for (Integer Row = 1; Row <= 4; Row += 3) {
    SCOPED_TRACE(Row);
    auto u = MakeTable({{1, 5, 2, 8}});
    u->SetElem(1, Row, std::nan(""));
    Double Q1 = 0, Q2 = 0, Q3 = 0;
    EXPECT_TRUE(u->QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(std::isnan(Q1) && std::isnan(Q2) && std::isnan(Q3)) << Q1 << " " << Q2 << " " << Q3;
    EXPECT_TRUE(std::isnan(u->PercentileOfNumCells(30, 0, 0, 0, 0, n)));
  }
}

TEST(DataTableStats, GeometricAndHarmonicMeans) {
  Integer n = 0;
  auto t = MakeTable({{1, 4, 0}});
  EXPECT_EQ(t->GeometricMeanOfNumCells(0, 0, 0, 0, n), 0.0);
  EXPECT_EQ(n, 2);
  auto u = MakeTable({{2, 8}});
  EXPECT_DOUBLE_EQ(u->GeometricMeanOfNumCells(0, 0, 0, 0, n), 4.0);
  EXPECT_DOUBLE_EQ(u->HarmonicMeanOfNumCells(0, 0, 0, 0, n), 3.2);  // 2 / (1/2 + 1/8)
  t->SetName(u"Tab");
  KYT_EXPECT_RAISES(t->HarmonicMeanOfNumCells(0, 0, 0, 0, n), EKYTMatrixError,
                    "Component \"Tab\": negative or zero argument passed to HarmonicMean");
  t->SetElem(1, 1, -1);
  KYT_EXPECT_RAISES(t->GeometricMeanOfNumCells(0, 0, 0, 0, n), EKYTMatrixError,
                    "Component \"Tab\": negative argument passed to GeometricMean");
}

TEST(DataTableStats, ValidCellsRoundCategorialValues) {
  auto t = MakeTable({{2.5, 7.5}, {-1, 0.25}});
  t->SetMScaleType(1, stOrdinal);
  Double Lo = 0, Hi = 0;
  EXPECT_EQ(t->MinMaxOfValidCells(1, 0, 1, 0, Lo, Hi), 2);
  EXPECT_EQ(Lo, 2.0);
  EXPECT_EQ(Hi, 8.0);
  t->SetCellState(2, 1, 1);
  EXPECT_EQ(t->MinMaxOfValidCells(0, 0, 0, 0, Lo, Hi), 3);
  EXPECT_EQ(Lo, 0.25);
  EXPECT_EQ(Hi, 8.0);
}

TEST(DataTableStats, CopyCellsToVector) {
  auto t = MakeTable({{1, 2, 3}, {4, 5, 6}});
  t->SetCellState(1, 2, 2);
  t->SetCellState(2, 3, 64);
  TVector v(nullptr);
  EXPECT_EQ(t->CopyCellsToVector(0, 0, 0, 0, 255, &v), 5);
  ASSERT_EQ(v.NrOfElem(), 5);
  const Double Want[] = {1, 3, 4, 5, 6};
  for (Integer i = 1; i <= 5; ++i) EXPECT_EQ(v.GetVal(i), Want[i - 1]);
  EXPECT_EQ(t->CopyCellsToVector(0, 0, 0, 0, 64, &v), 1);
  EXPECT_EQ(v.NrOfElem(), 1);
  EXPECT_EQ(v.GetVal(1), 6.0);
  v.Resize(4);
  v.SetVal(1, 9.0);
  EXPECT_EQ(t->CopyCellsToVector(0, 0, 0, 0, 128, &v), 0);  // none taken: one 0 is left
  EXPECT_EQ(v.NrOfElem(), 1);
  EXPECT_EQ(v.GetVal(1), 0.0);
  EXPECT_EQ(t->CopyCellsToVector(0, 0, 0, 0, 255, nullptr), 0);
}

TEST(DataTableStats, ConstantAndDichotomousColumns) {
  auto t = MakeTable({{3, 3, 1, 3, 1}, {1, 2, 3, 4, 5}, {5, 5, 5, 5, 5}});
  Double v1 = -1, v2 = -1;
  EXPECT_TRUE(t->CheckDichotomousColumn(1, v1, v2));
  EXPECT_EQ(v1, 1.0);
  EXPECT_EQ(v2, 3.0);
  EXPECT_FALSE(t->CheckDichotomousColumn(2, v1, v2));
  EXPECT_FALSE(t->CheckDichotomousColumn(3, v1, v2));
  EXPECT_EQ(v1, 5.0);
  EXPECT_EQ(v2, 5.0);
  EXPECT_FALSE(t->CheckDichotomousColumn(4, v1, v2));
  EXPECT_TRUE(t->IsDichotomousColumn(1));
  auto one = MakeTable({{1}});
  EXPECT_FALSE(one->CheckDichotomousColumn(1, v1, v2));
  EXPECT_EQ(v1, 0.0);

  Double c = 0;
  EXPECT_TRUE(t->IsConstantColumn(3, c));
  EXPECT_EQ(c, 5.0);
  EXPECT_FALSE(t->IsConstantColumn(1));
  EXPECT_FALSE(t->IsConstantColumn(0));
  EXPECT_FALSE(t->IsConstantRow(1));
  auto u = MakeTable({{2, 1}, {2, 3}});
  EXPECT_TRUE(u->IsConstantRow(1, c));
  EXPECT_EQ(c, 2.0);
  EXPECT_FALSE(u->IsConstantRow(3));
}

TEST(DataTableStats, FindCells) {
  auto t = MakeTable({{1, 6, 3}, {7, 2, 9}});
  TInt2DArray List;
  EXPECT_EQ(t->FindCells(5, 0, cmGT, 0, 0, 0, 0, List), 3);
  EXPECT_EQ(List, (TInt2DArray{{1, 2, 2}, {2, 1, 3}}));
  EXPECT_EQ(t->FindCells(2, 6, cmInRange, 0, 0, 0, 0, List), 3);
  EXPECT_EQ(t->FindCells(6, 2, cmInRange, 0, 0, 0, 0, List), 0);
  EXPECT_EQ(t->FindCells(2, 6, cmOutOfRange, 2, 0, 2, 0, List), 2);
  EXPECT_EQ(t->FindCells(3, 0, cmLE, 0, 0, 0, 0, List), 3);
  EXPECT_EQ(t->FindCells(3, 0, cmLT, 0, 0, 0, 0, List), 2);
  EXPECT_EQ(t->FindCells(3, 0, cmGE, 0, 0, 0, 0, List), 4);
  EXPECT_EQ(t->FindCells(3, 0, cmEQ, 0, 0, 0, 0, List), 1);
  EXPECT_EQ(t->FindCells(3, 0, cmNE, 0, 0, 0, 0, List), 5);
  EXPECT_EQ(t->FindCells(3, 0, static_cast<TCompareMode>(8), 0, 0, 0, 0, List), -1);
  EXPECT_EQ(List, (TInt2DArray{{}, {}}));
  EXPECT_EQ(IDS_COMPAREMODE[cmOutOfRange], u"cmOutOfRange");

  TDataTable big(nullptr);
  big.Resize(1, 10001);
  big.NumericData()->Fill(6.0);
  EXPECT_EQ(big.FindCells(5, 0, cmGT, 0, 0, 0, 0, List), -2);
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[0].size(), 10000u);
  EXPECT_EQ(List[1].back(), 10000);
}

}  // namespace
}  // namespace kyt
