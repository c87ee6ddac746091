// Two-class classifier evaluation: confusion matrix, scores, ROC area and best thresholds;
// per-class counts of multi-class confusion matrices. Expected values worked by hand in the
// comments, or from scipy (command beside them).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_statis.h"

namespace kyt {
namespace {

void Load(TCFEvaluator& ev, const std::vector<Double>& truth, const std::vector<Double>& est) {
  ev.SetNData(Integer(truth.size()));
  for (std::size_t i = 0; i < truth.size(); ++i) {
    ev.SetTrueData(Integer(i + 1), truth[i]);
    ev.SetEstimData(Integer(i + 1), est[i]);
  }
}

TEST(CFEvaluator, NewEvaluatorReportsNotDichotomous) {
  TCFEvaluator ev;
  EXPECT_EQ(ev.NData(), 1);
  EXPECT_EQ(ev.TrueData(1), 0.0);
  EXPECT_EQ(ev.TrueData(2), 0.0);
  for (const Double s :
       {ev.TpRate(), ev.FnRate(), ev.TnRate(), ev.FpRate(), ev.Precision(), ev.NegPredVal(),
        ev.ThreatScore(), ev.F1Score(), ev.Accuracy(), ev.MatthewsCorr(), ev.UncertCoeff()})
    EXPECT_EQ(s, -2.0);
  EXPECT_EQ(ev.Informedness(), -3.0);
  EXPECT_EQ(ev.CalcConfusionMatrix(0.5), -2);
}

TEST(CFEvaluator, ClassValuesFollowEveryTrueValueSet) {
  // The class values are formed when read, from the true values set so far (filling n values
  // once cost n passes over them); the zeros that a later SetNData adds do not count.
  TCFEvaluator ev;
  ev.SetNData(3);
  ev.SetTrueData(1, 2);
  ev.SetTrueData(2, 5);
  ev.SetTrueData(3, 2);
  EXPECT_EQ(ev.DichoV1(), 2.0);
  EXPECT_EQ(ev.DichoV2(), 5.0);
  ev.SetTrueData(2, 7);  // two values again: 2 and 7
  EXPECT_EQ(ev.DichoV2(), 7.0);
  EXPECT_EQ(ev.CalcConfusionMatrix(0), 0);
  ev.SetTrueData(3, 9);  // three values
  EXPECT_EQ(ev.CalcConfusionMatrix(0), -2);
  EXPECT_EQ(ev.Accuracy(), -2.0);
  ev.SetTrueData(3, 2);
  ev.SetNData(5);  // the new zeros do not count until true values are set again
  EXPECT_EQ(ev.CalcConfusionMatrix(0), 0);
  EXPECT_EQ(ev.DichoV1(), 2.0);
  EXPECT_EQ(ev.DichoV2(), 7.0);
  ev.SetTrueData(4, 2);
  EXPECT_EQ(ev.CalcConfusionMatrix(0), -2);  // 2, 7, 2, 2, 0
}

// true 1 1 1 1 0 0 0 0, estimates 0.9 0.8 0.7 0.2 | 0.6 0.3 0.1 0.4; at 0.5: tp 3 (0.9, 0.8,
// 0.7), fn 1 (0.2), fp 1 (0.6), tn 3.
TEST(CFEvaluator, ScoresOfConfusionMatrix) {
  TCFEvaluator ev;
  Load(ev, {1, 1, 1, 1, 0, 0, 0, 0}, {0.9, 0.8, 0.7, 0.2, 0.6, 0.3, 0.1, 0.4});
  EXPECT_EQ(ev.DichoV1(), 0.0);
  EXPECT_EQ(ev.DichoV2(), 1.0);
  ASSERT_EQ(ev.CalcConfusionMatrix(0.5), 0);
  Integer tp = 0, fp = 0, tn = 0, fn = 0;
  Double th = 0;
  ASSERT_EQ(ev.GetConfMatValues(tp, fp, tn, fn, th), 0);
  EXPECT_EQ(tp, 3);
  EXPECT_EQ(fp, 1);
  EXPECT_EQ(tn, 3);
  EXPECT_EQ(fn, 1);
  EXPECT_EQ(th, 0.5);
  EXPECT_EQ(ev.Threshold(), 0.5);
  EXPECT_DOUBLE_EQ(ev.TpRate(), 0.75);
  EXPECT_DOUBLE_EQ(ev.FnRate(), 0.25);
  EXPECT_DOUBLE_EQ(ev.TnRate(), 0.75);
  EXPECT_DOUBLE_EQ(ev.FpRate(), 0.25);
  EXPECT_DOUBLE_EQ(ev.Precision(), 0.75);
  EXPECT_DOUBLE_EQ(ev.NegPredVal(), 0.75);
  EXPECT_DOUBLE_EQ(ev.ThreatScore(), 0.6);  // 3 / 5
  EXPECT_DOUBLE_EQ(ev.F1Score(), 0.75);     // 6 / 8
  EXPECT_DOUBLE_EQ(ev.Accuracy(), 0.75);
  EXPECT_DOUBLE_EQ(ev.Informedness(), 0.5);  // 0.75 + 0.75 - 1
  EXPECT_DOUBLE_EQ(ev.MatthewsCorr(), 0.5);  // (9 - 1) / sqrt(4^4)
  // /usr/bin/python3 -c "from scipy.stats import entropy; import numpy as np;
  //   hx = hy = entropy([.5, .5]); hxy = entropy(np.array([3, 1, 1, 3]) / 8);
  //   print(2 * (hx + hy - hxy) / (hx + hy + 1e-15))"  -> 0.1887218755408672
  EXPECT_NEAR(ev.UncertCoeff(), 0.1887218755408672, 1e-14);

  // A changed estimate invalidates the counts.
  ev.SetEstimData(1, 0.95);
  EXPECT_EQ(ev.TpRate(), -1.0);
  EXPECT_EQ(ev.Informedness(), -2.0);
  EXPECT_EQ(ev.MatthewsCorr(), -3.0);
  EXPECT_EQ(ev.GetConfMatValues(tp, fp, tn, fn, th), -1);
}

TEST(CFEvaluator, SortKeepsPairsTogetherHighestFirst) {
  TCFEvaluator ev;
  Load(ev, {1, 0, 1, 0, 0}, {0.2, 0.7, 0.9, 0.1, 0.5});
  ASSERT_EQ(ev.SortEstimated(), 0);
  const Double est[] = {0.9, 0.7, 0.5, 0.2, 0.1};
  const Double truth[] = {1, 0, 0, 1, 0};
  for (Integer i = 1; i <= 5; ++i) {
    EXPECT_EQ(ev.EstimData(i), est[i - 1]);
    EXPECT_EQ(ev.TrueData(i), truth[i - 1]);
  }
}

TEST(CFEvaluator, LengthsThatDifferAreRefused) {
  TCFEvaluator ev;
  Load(ev, {0, 1}, {0.1, 0.9});
  TMatrix m;
  m.Resize(1, 3);
  EXPECT_EQ(ev.CopyEstFromMatrix(1, m), 0);
  EXPECT_EQ(ev.CopyEstFromMatrix(2, m), -1);
  EXPECT_EQ(ev.NData(), -1);
  EXPECT_EQ(ev.SortEstimated(), -1);
  EXPECT_EQ(ev.CalcConfusionMatrix(0.5), -1);
  TDouble2DArray roc;
  Integer best = 0;
  Double auc = 0, t1 = 0, t2 = 0, t3 = 0;
  EXPECT_EQ(ev.OptimizeThresholds(roc, best, auc, t1, t2, t3), -3);
}

TEST(CFEvaluator, CopyFromMatrixChecksDichotomy) {
  TMatrix m;
  m.Resize(2, 4);
  const Double cells[2][4] = {{0, 2, 2, 0}, {0.3, 0.8, 0.6, 0.1}};
  for (Integer c = 1; c <= 2; ++c)
    for (Integer r = 1; r <= 4; ++r) m.SetElem(c, r, cells[c - 1][r - 1]);
  TCFEvaluator ev;
  EXPECT_EQ(ev.CopyTrueFromMatrix(3, m), -1);
  EXPECT_EQ(ev.CopyTrueFromMatrix(1, m), 0);
  EXPECT_EQ(ev.CopyEstFromMatrix(2, m), 0);
  Double v1 = -1, v2 = -1;
  EXPECT_TRUE(ev.GetActualDichoValues(v1, v2));
  EXPECT_EQ(v1, 0.0);
  EXPECT_EQ(v2, 2.0);
  ASSERT_EQ(ev.CalcConfusionMatrix(0.5), 0);
  EXPECT_EQ(ev.MatthewsCorr(), 1.0);

  m.SetElem(1, 3, 5);  // a third value
  EXPECT_EQ(ev.CopyTrueFromMatrix(1, m), -2);
  EXPECT_FALSE(ev.GetActualDichoValues(v1, v2));
  EXPECT_EQ(ev.TpRate(), -2.0);
  EXPECT_EQ(ev.MatthewsCorr(), -2.0);
  EXPECT_EQ(ev.Informedness(), -3.0);
}

// true 0 1 1 0, estimates 0.1 0.9 0.75 0.33. Sorted: 0.9 (+), 0.75 (+), 0.33 (-), 0.1 (-);
// ROC points (0, .5), (0, 1), (.5, 1), (1, 1) and the closing (1, 1); the farthest from the
// diagonal is (0, 1), point 1. Scan: step 0.008, t_i = 0.06 + 0.008 i for i = 0 .. 109 (t <
// 0.94). Every score is perfect (1) for 0.33 < t <= 0.75, that is i = 34 .. 86, whose mean
// threshold is 0.06 + 0.008 * 60 = 0.54. The last step (i = 109, t = 0.932) predicts all
// negative: tp 0, fp 0, tn 2, fn 2.
TEST(CFEvaluator, OptimizeThresholdsHandMadeCase) {
  TCFEvaluator ev;
  Load(ev, {0, 1, 1, 0}, {0.1, 0.9, 0.75, 0.33});
  TDouble2DArray roc;
  Integer best = -1;
  Double auc = -1, tMcc = -1, tAcc = -1, tInf = -1;
  ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, tMcc, tAcc, tInf), 0);
  EXPECT_EQ(auc, 1.0);
  EXPECT_EQ(best, 1);
  ASSERT_EQ(roc.size(), 3u);
  const Double fpr[] = {0, 0, 0.5, 1, 1}, tpr[] = {0.5, 1, 1, 1, 1};
  const Double thr[] = {0.9, 0.75, 0.33, 0.1, 0.1};
  ASSERT_EQ(roc[0].size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(roc[0][k], fpr[k]);
    EXPECT_EQ(roc[1][k], tpr[k]);
    EXPECT_EQ(roc[2][k], thr[k]);
  }
  EXPECT_NEAR(tMcc, 0.54, 1e-12);
  EXPECT_NEAR(tAcc, 0.54, 1e-12);
  EXPECT_NEAR(tInf, 0.54, 1e-12);
  Integer tp = -1, fp = -1, tn = -1, fn = -1;
  Double th = 0;
  ASSERT_EQ(ev.GetConfMatValues(tp, fp, tn, fn, th), 0);
  EXPECT_NEAR(th, 0.932, 1e-12);
  EXPECT_EQ(tp, 0);
  EXPECT_EQ(fp, 0);
  EXPECT_EQ(tn, 2);
  EXPECT_EQ(fn, 2);
}

// The ROC area equals the Mann-Whitney U of positives over negatives divided by n1 n2, ties
// counting one half, whatever order equal estimates end up in.
TEST(CFEvaluator, RocAreaIsMannWhitneyU) {
  const struct {
    std::vector<Double> truth, est;
    Double auc;
  } cases[] = {
      // /usr/bin/python3 -c "from scipy.stats import mannwhitneyu;
      //   print(mannwhitneyu([.9, .8, .7, .2], [.6, .3, .1, .4]).statistic / 16)"  -> 0.8125
      {{1, 1, 1, 1, 0, 0, 0, 0}, {0.9, 0.8, 0.7, 0.2, 0.6, 0.3, 0.1, 0.4}, 0.8125},
      // /usr/bin/python3 -c "from scipy.stats import mannwhitneyu;
      //   print(mannwhitneyu([.5, .9], [.5, .1]).statistic / 4)"  -> 0.875
      {{1, 1, 0, 0}, {0.5, 0.9, 0.5, 0.1}, 0.875},
      {{0, 1, 0, 1}, {0.5, 0.5, 0.1, 0.9}, 0.875},
      {{1, 0, 1, 0}, {0.5, 0.5, 0.9, 0.1}, 0.875},
      // all estimates equal: 0.5
      {{1, 0, 1, 0, 0}, {0.3, 0.3, 0.3, 0.3, 0.3}, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.auc);
    TCFEvaluator ev;
    Load(ev, c.truth, c.est);
    TDouble2DArray roc;
    Integer best = 0;
    Double auc = 0, t1 = 0, t2 = 0, t3 = 0;
    ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, t1, t2, t3), 0);
    EXPECT_DOUBLE_EQ(auc, c.auc);
  }
}

// Class values at the ends of the range: their mean rounds to the higher one when subnormal
// (5E-324 and 1E-323: 7.5E-324 is no Double) and overflows near the largest Double, which made
// every pair negative. By hand, as in OptimizeThresholdsHandMadeCase: at 0.5 two true positives
// and two true negatives, ROC area 1.
TEST(CFEvaluator, ClassValuesAtTheEndsOfTheRange) {
  const struct {
    const char* What;
    Double Neg, Pos;
  } cases[] = {{"ordinary", 0, 1}, {"subnormal", 5e-324, 1e-323}, {"top", 1.5e308, 1.7e308}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TCFEvaluator ev;
    Load(ev, {c.Neg, c.Pos, c.Pos, c.Neg}, {0.1, 0.9, 0.75, 0.33});
    ASSERT_EQ(ev.CalcConfusionMatrix(0.5), 0);
    Integer tp = -1, fp = -1, tn = -1, fn = -1;
    Double th = 0;
    ASSERT_EQ(ev.GetConfMatValues(tp, fp, tn, fn, th), 0);
    EXPECT_EQ(tp, 2);
    EXPECT_EQ(fp, 0);
    EXPECT_EQ(tn, 2);
    EXPECT_EQ(fn, 0);
    TDouble2DArray roc;
    Integer best = 0;
    Double auc = 0, t1 = 0, t2 = 0, t3 = 0;
    ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, t1, t2, t3), 0);
    EXPECT_EQ(auc, 1.0);
  }
}

// Estimates of both signs near the largest Double: their range overflows. Every threshold in
// (-1E308, 1.2E308] separates the classes (MCC 1, accuracy 1, informedness 1); the scan's best
// thresholds lie there (they were -infinity).
TEST(CFEvaluator, ThresholdScanOfEstimatesNearTheLargestDouble) {
  TCFEvaluator ev;
  Load(ev, {0, 1, 1, 0}, {-1.6e308, 1.6e308, 1.2e308, -1.0e308});
  TDouble2DArray roc;
  Integer best = 0;
  Double auc = 0, tMcc = 0, tAcc = 0, tInf = 0;
  ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, tMcc, tAcc, tInf), 0);
  EXPECT_EQ(auc, 1.0);
  for (const Double t : {tMcc, tAcc, tInf}) {
    EXPECT_GT(t, -1.0e308);
    EXPECT_LE(t, 1.2e308);
  }
}

// A NaN estimate propagates: the scores and the ROC area are NaN, no threshold step scores
// (they were finite, the pair counted as predicted negative and sorted somewhere); an
// infinite estimate ranks as the extreme it is (by hand: the positives 0.9 and +inf above both
// negatives, area 1).
TEST(CFEvaluator, NaNEstimatePropagates) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  TCFEvaluator ev;
  Load(ev, {0, 1, 1, 0}, {0.1, NaN, 0.75, 0.33});
  ASSERT_EQ(ev.CalcConfusionMatrix(0.5), 0);
  for (const Double s : {ev.TpRate(), ev.Precision(), ev.F1Score(), ev.Accuracy(),
                         ev.Informedness(), ev.MatthewsCorr(), ev.UncertCoeff()})
    EXPECT_TRUE(std::isnan(s)) << s;
  TDouble2DArray roc;
  Integer best = 0;
  Double auc = 0, tMcc = -7, tAcc = -7, tInf = -7;
  ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, tMcc, tAcc, tInf), 0);
  EXPECT_TRUE(std::isnan(auc));
  EXPECT_EQ(tMcc, -7.0);
  EXPECT_EQ(tAcc, -7.0);
  EXPECT_EQ(tInf, -7.0);

  TCFEvaluator inf;
  Load(inf, {0, 1, 1, 0}, {0.1, std::numeric_limits<Double>::infinity(), 0.9, 0.33});
  ASSERT_EQ(inf.OptimizeThresholds(roc, best, auc, tMcc, tAcc, tInf), 0);
  EXPECT_EQ(auc, 1.0);
}

TEST(CFEvaluator, OptimizeThresholdsNeedsBothClasses) {
  TCFEvaluator ev;
  Load(ev, {0, 1, 1}, {0.1, 0.9, 0.8});
  ev.SetTrueData(1, 1);  // one value only: not dichotomous
  TDouble2DArray roc;
  Integer best = 0;
  Double auc = 0, t1 = 0, t2 = 0, t3 = 0;
  EXPECT_EQ(ev.OptimizeThresholds(roc, best, auc, t1, t2, t3), -1);
}

// Estimates 1E16 and 1E16 + 2: the step 0.02 is below the spacing of Doubles there (2), so t
// never moves; the scan must still end. At t = 1E16 both are predicted positive (tp 1, fp 1):
// MCC 0, accuracy 0.5, informedness 0, each reached at every step.
TEST(CFEvaluator, ThresholdScanEndsWhenStepCannotMoveThreshold) {
  TCFEvaluator ev;
  Load(ev, {0, 1}, {1e16, 1e16 + 2});
  TDouble2DArray roc;
  Integer best = 0;
  Double auc = 0, tMcc = -1, tAcc = -1, tInf = -1;
  ASSERT_EQ(ev.OptimizeThresholds(roc, best, auc, tMcc, tAcc, tInf), 0);
  EXPECT_EQ(auc, 1.0);
  EXPECT_EQ(tMcc, 1e16);
  EXPECT_EQ(tAcc, 1e16);
  EXPECT_EQ(tInf, 1e16);
}

TEST(CFEvaluator, UnitLevelScores) {
  EXPECT_EQ(CFMatthewsCorr(0, 0, 0, 0), 0.0);
  EXPECT_EQ(CFInformedness(0, 0, 0, 0), -1.0);
  EXPECT_EQ(CFAccuracy(0, 0, 0, 0), 0.0);
  EXPECT_EQ(CFF1Score(0, 0, 0, 0), 0.0);
  // tp 3, fp 1, tn 3, fn 1 (the case above)
  EXPECT_DOUBLE_EQ(CFAccuracy(3, 1, 3, 1), 0.75);
  EXPECT_DOUBLE_EQ(CFF1Score(3, 1, 3, 1), 0.75);
  EXPECT_DOUBLE_EQ(CFMatthewsCorr(3, 1, 3, 1), 0.5);
  EXPECT_DOUBLE_EQ(CFInformedness(3, 1, 3, 1), 0.5);
  // Large counts: products in floating point. tp = tn = 50000, fp = fn = 0 -> 1.
  EXPECT_DOUBLE_EQ(CFMatthewsCorr(50000, 0, 50000, 0), 1.0);
}

TEST(CFEvaluator, ExtractClassifPerformanceFromMatrix) {
  TIntMatrix m;
  m.Resize(3, 3);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) m.SetElem(c, r, 1);
  Integer c1 = -9, c2 = -9, c3 = -9, c4 = -9;
  ASSERT_EQ(ExtractClassifPerformance(2, m, c1, c2, c3, c4), 0);
  EXPECT_EQ(c1, 1);
  EXPECT_EQ(c2, 2);
  EXPECT_EQ(c3, 4);
  EXPECT_EQ(c4, 2);
  // Entries M(c, r) = 10 c + r; class 1: diagonal 11, column 1 without it 12 + 13 = 25, row 1
  // without it 21 + 31 = 52, total 198 minus those: 110.
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) m.SetElem(c, r, 10 * c + r);
  ASSERT_EQ(ExtractClassifPerformance(1, m, c1, c2, c3, c4), 0);
  EXPECT_EQ(c1, 11);
  EXPECT_EQ(c2, 25);
  EXPECT_EQ(c3, 110);
  EXPECT_EQ(c4, 52);
  c1 = c2 = c3 = c4 = -9;
  EXPECT_EQ(ExtractClassifPerformance(4, m, c1, c2, c3, c4), -2);
  m.Resize(3, 2);
  EXPECT_EQ(ExtractClassifPerformance(2, m, c1, c2, c3, c4), -1);
  EXPECT_EQ(ExtractClassifPerformance(0, m, c1, c2, c3, c4), -2);  // wins over -1
  EXPECT_EQ(c1, -9);
}

TEST(CFEvaluator, ExtractClassifPerformanceFromArray) {
  Integer c1 = -9, c2 = -9, c3 = -9, c4 = -9;
  const TInt2DArray square = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  ASSERT_EQ(ExtractClassifPerformance(1, square, c1, c2, c3, c4), 0);
  EXPECT_EQ(c1, 1);
  EXPECT_EQ(c2, 2);
  EXPECT_EQ(c3, 4);
  EXPECT_EQ(c4, 2);
  // A margin row (index 2) is counted too: column 0 = {5, 1, 6}, column 1 = {2, 7, 9}.
  // Class 0: c1 5, c2 1 + 6 = 7, c4 2, c3 = 30 - 5 - 7 - 2 = 16.
  const TInt2DArray margin = {{5, 1, 6}, {2, 7, 9}};
  ASSERT_EQ(ExtractClassifPerformance(0, margin, c1, c2, c3, c4), -3);
  EXPECT_EQ(c1, 5);
  EXPECT_EQ(c2, 7);
  EXPECT_EQ(c3, 16);
  EXPECT_EQ(c4, 2);
  c1 = c2 = c3 = c4 = -9;
  EXPECT_EQ(ExtractClassifPerformance(2, margin, c1, c2, c3, c4), -2);
  EXPECT_EQ(ExtractClassifPerformance(0, TInt2DArray{{1, 2}, {3}}, c1, c2, c3, c4), -1);
  EXPECT_EQ(ExtractClassifPerformance(0, TInt2DArray{{1}, {3}}, c1, c2, c3, c4), -1);
  EXPECT_EQ(ExtractClassifPerformance(0, TInt2DArray{}, c1, c2, c3, c4), -2);
  EXPECT_EQ(c1, -9);
}

}  // namespace
}  // namespace kyt
