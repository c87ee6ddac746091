#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {
namespace {

using test::Cells;
using test::Elements;
using test::MakeMatrix;
using test::MakeVector;
using test::TEventRecorder;

TEST(MatrixRescale, StandardizeColumns) {
  // Columns: 1 2 3 (mean 2, standard deviation 1); a constant column (deviation 0: left as it
  // is); a large offset (the deviations about the exact mean 1000000002 are -1, 0, 1).
  auto m = MakeMatrix({{1, 2, 3}, {5, 5, 5}, {1e9 + 1, 1e9 + 2, 1e9 + 3}});
  TEventRecorder Rec(*m);
  TVector Means(nullptr), Devs(nullptr);
  m->StandardizeColumns(&Means, &Devs);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{-1, 0, 1}, {5, 5, 5}, {-1, 0, 1}}));
  EXPECT_EQ(Elements(Means), (std::vector<Double>{2, 5, 1e9 + 2}));
  EXPECT_EQ(Elements(Devs), (std::vector<Double>{1, 0, 1}));
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change"}));

  // Eight cells: numpy gives, for x = [2, 4, 4, 4, 5, 5, 7, 9],
  //   s = np.std(x, ddof=1) = 2.138089935299395 and (x - x.mean()) / s below.
  auto e = MakeMatrix({{2, 4, 4, 4, 5, 5, 7, 9}});
  e->StandardizeColumns(nullptr, &Devs);
  EXPECT_DOUBLE_EQ(Devs.GetVal(1), 2.138089935299395);
  const std::vector<Double> Expected = {-1.403121520040228,
                                        -0.46770717334674267,
                                        -0.46770717334674267,
                                        -0.46770717334674267,
                                        0.0,
                                        0.0,
                                        0.9354143466934853,
                                        1.8708286933869707};
  for (Integer r = 1; r <= 8; ++r) EXPECT_DOUBLE_EQ(e->GetVal(1, r), Expected[r - 1]) << r;

  // One or two cells per line: the variance is 1.0 by rule, so the line is only centred.
  auto two = MakeMatrix({{1, 3}});
  two->StandardizeColumns(&Means, &Devs);
  EXPECT_EQ(Cells(*two), (TDouble2DArray{{-1, 1}}));
  EXPECT_EQ(Elements(Devs), (std::vector<Double>{1}));
}

TEST(MatrixRescale, StandardizeRows) {
  // Rows (1, 2, 3) and (10, 10, 10): the second has deviation 0 and stays.
  auto m = MakeMatrix({{1, 10}, {2, 10}, {3, 10}});
  TVector Means(nullptr), Devs(nullptr);
  m->StandardizeRows(&Means, &Devs);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{-1, 10}, {0, 10}, {1, 10}}));
  EXPECT_EQ(Elements(Means), (std::vector<Double>{2, 10}));
  EXPECT_EQ(Elements(Devs), (std::vector<Double>{1, 0}));
}

TEST(MatrixRescale, StandardizeHugeCellsWhoseDifferenceFromTheMeanOverflows) {
  // Values 15, -15, -15, -15 times u = 2^1020: mean -7.5 u, deviations 22.5 u (beyond the
  // Doubles) and -7.5 u, sample variance (22.5^2 + 3 * 7.5^2) / 3 = 225 u^2, deviation 15 u;
  // standardized 1.5, -0.5, -0.5, -0.5.
  const Double u = 0x1p1020;
  const std::vector<Double> Values{15 * u, -15 * u, -15 * u, -15 * u};
  const std::vector<Double> Want{1.5, -0.5, -0.5, -0.5};
  TVector Means(nullptr), Devs(nullptr);
  auto Column = MakeMatrix({Values});
  Column->StandardizeColumns(&Means, &Devs);
  EXPECT_EQ(Cells(*Column), (TDouble2DArray{Want}));
  EXPECT_EQ(Elements(Devs), (std::vector<Double>{15 * u}));
  auto Row = MakeMatrix({{Values[0]}, {Values[1]}, {Values[2]}, {Values[3]}});
  Row->StandardizeRows(&Means, &Devs);
  EXPECT_EQ(Cells(*Row), (TDouble2DArray{{1.5}, {-0.5}, {-0.5}, {-0.5}}));
  auto v = MakeVector(Values);
  Double Mean = 0, Dev = 0;
  v->Standardize(Mean, Dev);
  EXPECT_EQ(Elements(*v), Want);
  EXPECT_EQ(Mean, -7.5 * u);
  EXPECT_EQ(Dev, 15 * u);
}

TEST(MatrixRescale, MeanCenter) {
  // Columns 1 2 3 and 4 6 11 (means 2 and 7); rows (1, 4), (2, 6), (3, 11) (means 2.5, 4, 7).
  const TDouble2DArray Start = {{1, 2, 3}, {4, 6, 11}};
  auto m = MakeMatrix(Start);
  TEventRecorder Rec(*m);
  auto Means = MakeVector({9});
  TEventRecorder VecRec(*Means);
  m->MeanCenterColumns(Means.get());
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{-1, 0, 1}, {-3, -1, 4}}));
  EXPECT_EQ(Elements(*Means), (std::vector<Double>{2, 7}));
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change"}));
  // The vector is sized with its size setter and written with SetVal.
  EXPECT_EQ(VecRec.Events(), (std::vector<std::string>{"change", "resize", "change", "change"}));

  auto r = MakeMatrix(Start);
  r->MeanCenterRows(nullptr);  // no vector: the rows are still centred
  EXPECT_EQ(Cells(*r), (TDouble2DArray{{-1.5, -2, -4}, {1.5, 2, 4}}));
  r = MakeMatrix(Start);
  r->MeanCenterRows(Means.get());
  EXPECT_EQ(Elements(*Means), (std::vector<Double>{2.5, 4, 7}));
}

TEST(MatrixRescale, QNormalize) {
  // A column 1 2 3 4 with RefQuant 25: the median 3 (rank 4 div 2 = 2, the upper middle
  // value; Python's statistics.median_high gives 3), the 25 % percentile 2 (rank
  // Round(25 * 4 / 100) = 1), d = 1.
  auto m = MakeMatrix({{1, 2, 3, 4}, {7, 7, 7, 7}});
  TVector Medians(nullptr), Diffs(nullptr);
  m->QNormalizeColumns(25, &Medians, &Diffs);
  // The constant column has d = 0 and stays.
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{-2, -1, 0, 1}, {7, 7, 7, 7}}));
  EXPECT_EQ(Elements(Medians), (std::vector<Double>{3, 7}));
  EXPECT_EQ(Elements(Diffs), (std::vector<Double>{1, 0}));

  // Rows (1, 2, 3, 4) and (8, 6, 4, 2): the vectors have NrOfRows elements although the
  // matrix has more columns. Row 2 sorted is 2 4 6 8: median 6 (rank 2), 25 % rank 1 is 4.
  auto r = MakeMatrix({{1, 8}, {2, 6}, {3, 4}, {4, 2}});
  r->QNormalizeRows(25, &Medians, &Diffs);
  EXPECT_EQ(Cells(*r), (TDouble2DArray{{-2, 1}, {-1, 0}, {0, -1}, {1, -2}}));
  EXPECT_EQ(Elements(Medians), (std::vector<Double>{3, 6}));
  EXPECT_EQ(Elements(Diffs), (std::vector<Double>{1, 2}));
}

TEST(MatrixRescale, QNormalizeCentresOnTheMiddleOfAnOddCount) {
  // A column 3 1 2: the median is 2 (statistics.median_high([3, 1, 2]) = 2), not the largest
  // value 3 that the percentile of rank Round(3 / 2) = 2 would give. RefQuant 0 selects 1.
  auto m = MakeMatrix({{3, 1, 2}});
  TVector Medians(nullptr), Diffs(nullptr);
  m->QNormalizeColumns(0, &Medians, &Diffs);
  EXPECT_EQ(Cells(*m), (TDouble2DArray{{1, -1, 0}}));
  EXPECT_EQ(Elements(Medians), (std::vector<Double>{2}));
  EXPECT_EQ(Elements(Diffs), (std::vector<Double>{1}));
}

TEST(MatrixRescale, MeanVec) {
  auto m = MakeMatrix({{1, 2, 3}, {4, 6, 11}});
  TEventRecorder Rec(*m);
  TVector Means(nullptr);
  m->MeanVec(dimX, Means);
  EXPECT_EQ(Elements(Means), (std::vector<Double>{2, 7}));
  m->MeanVec(dimY, Means);
  EXPECT_EQ(Elements(Means), (std::vector<Double>{2.5, 4, 7}));
  for (const TDims d : {dimL, dimT}) {
    m->MeanVec(d, Means);
    EXPECT_EQ(Elements(Means), (std::vector<Double>{2.5, 4, 7}));
  }
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
