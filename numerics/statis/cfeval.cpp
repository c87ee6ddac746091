// Evaluation of two-class classifiers: confusion matrix, rates and scores, ROC curve and the
// thresholds that maximize the scores.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/container_support.h"

namespace kyt {
namespace {

// a / b, 0 when b is below 1 (the counts are whole numbers).
Double Fraction(Double a, Double b) {
  return b < 1 ? 0.0 : a / b;
}

Double MatthewsOfCounts(Double tp, Double fp, Double tn, Double fn) {
  const Double root = std::sqrt((tp + fp) * (tp + fn) * (tn + fp) * (tn + fn));
  return root > 0 ? (tp * tn - fp * fn) / root : 0.0;
}

Double InformednessOfCounts(Double tp, Double fp, Double tn, Double fn) {
  return Fraction(tp, tp + fn) + Fraction(tn, tn + fp) - 1;
}

// -x ln x of a probability, 0 for 0.
Double Entropy(Double x) {
  return x > 0 ? -x * std::log(x) : 0.0;
}

}  // namespace

// ---- unit-level scores ----

Double CFAccuracy(Integer tp, Integer fp, Integer tn, Integer fn) {
  return Fraction(Double(tp) + tn, Double(tp) + fp + tn + fn);
}

Double CFF1Score(Integer tp, Integer fp, Integer tn, Integer fn) {
  static_cast<void>(tn);
  return Fraction(2.0 * tp, 2.0 * tp + fn + fp);
}

Double CFMatthewsCorr(Integer tp, Integer fp, Integer tn, Integer fn) {
  return MatthewsOfCounts(tp, fp, tn, fn);
}

Double CFInformedness(Integer tp, Integer fp, Integer tn, Integer fn) {
  return InformednessOfCounts(tp, fp, tn, fn);
}

// ---- per-class counts of a multi-class confusion matrix ----

namespace {

// c1 = Cell(k, k); c2 = the rest of column k; c4 = the rest of row k; c3 = the rest. Cell(c, r)
// reads the entry of column c, row r for c < nCol, r < nRow (zero-based).
template <class Cell>
void ClassCounts(Integer k, Integer nCol, Integer nRow, Cell cell, Integer& c1, Integer& c2,
                 Integer& c3, Integer& c4) {
  Int64 total = 0;
  Int64 col = 0;
  Int64 row = 0;
  for (Integer c = 0; c < nCol; ++c) {
    for (Integer r = 0; r < nRow; ++r) {
      const Int64 v = cell(c, r);
      total += v;
      if (c == k) col += v;
      if (r == k) row += v;
    }
  }
  const Int64 diag = cell(k, k);
  c1 = static_cast<Integer>(diag);
  c2 = static_cast<Integer>(col - diag);
  c4 = static_cast<Integer>(row - diag);
  c3 = static_cast<Integer>(total - diag - (col - diag) - (row - diag));
}

}  // namespace

Integer ExtractClassifPerformance(Integer ClassIx, const TIntMatrix& ConfMat, Integer& c1,
                                  Integer& c2, Integer& c3, Integer& c4) {
  if (ClassIx < 1 || ClassIx > ConfMat.NrOfColumns()) return -2;
  if (ConfMat.NrOfColumns() != ConfMat.NrOfRows()) return -1;
  ClassCounts(
      ClassIx - 1, ConfMat.NrOfColumns(), ConfMat.NrOfRows(),
      [&ConfMat](Integer c, Integer r) { return ConfMat.Elem(c + 1, r + 1); }, c1, c2, c3, c4);
  return 0;
}

Integer ExtractClassifPerformance(Integer ClassIx, const TInt2DArray& ConfMat, Integer& c1,
                                  Integer& c2, Integer& c3, Integer& c4) {
  const Integer nCol = static_cast<Integer>(ConfMat.size());
  if (ClassIx < 0 || ClassIx >= nCol) return -2;
  const std::size_t nRow = ConfMat[0].size();
  for (const TIntArray& column : ConfMat)
    if (column.size() != nRow) return -1;
  Integer status = 0;
  if (nRow == ConfMat.size() + 1)
    status = -3;
  else if (nRow != ConfMat.size())
    return -1;
  ClassCounts(
      ClassIx, nCol, static_cast<Integer>(nRow),
      [&ConfMat](Integer c, Integer r) {
        return ConfMat[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
      },
      c1, c2, c3, c4);
  return status;
}

// ---- the evaluator ----

TCFEvaluator::TCFEvaluator(TComponent* AOwner)
    : TComponent(AOwner), FTrueVec(1, 0.0), FEstVec(1, 0.0) {}

TCFEvaluator::~TCFEvaluator() = default;

Double TCFEvaluator::TrueData(Integer ix) const {
  return ix >= 1 && ix <= Integer(FTrueVec.size()) ? FTrueVec[std::size_t(ix - 1)] : 0.0;
}

Double TCFEvaluator::EstimData(Integer ix) const {
  return ix >= 1 && ix <= Integer(FEstVec.size()) ? FEstVec[std::size_t(ix - 1)] : 0.0;
}

void TCFEvaluator::UpdateDicho() const {
  FIsDicho = IsDichotomous(FTrueVec, FDichoV1, FDichoV2);
  FDichoStale = false;
}

void TCFEvaluator::SetTrueData(Integer ix, Double Value) {
  if (ix < 1 || ix > Integer(FTrueVec.size())) return;
  FTrueVec[std::size_t(ix - 1)] = Value;
  FDichoStale = true;
}

void TCFEvaluator::SetEstimData(Integer ix, Double Value) {
  if (ix < 1 || ix > Integer(FEstVec.size())) return;
  FEstVec[std::size_t(ix - 1)] = Value;
  FIsSorted = false;
}

Integer TCFEvaluator::NData() const {
  return FTrueVec.size() == FEstVec.size() ? Integer(FTrueVec.size()) : -1;
}

void TCFEvaluator::SetNData(Integer n) {
  if (n <= 0) return;
  // The class values stay those of the values set so far: the zeros added do not count.
  RefreshDicho();
  FTrueVec.resize(std::size_t(n), 0.0);
  FEstVec.resize(std::size_t(n), 0.0);
}

namespace {

// Column Col of SrcMat into Dest; false for a column outside 1 .. NrOfColumns.
Boolean CopyColumn(Integer Col, const TMatrix& SrcMat, TDoubleArray& Dest) {
  if (Col < 1 || Col > SrcMat.NrOfColumns()) return false;
  Dest.resize(std::size_t(SrcMat.NrOfRows()));
  for (Integer r = 1; r <= SrcMat.NrOfRows(); ++r) Dest[std::size_t(r - 1)] = SrcMat.Elem(Col, r);
  return true;
}

}  // namespace

Integer TCFEvaluator::CopyTrueFromMatrix(Integer Col, const TMatrix& SrcMat) {
  if (!CopyColumn(Col, SrcMat, FTrueVec)) return -1;
  FIsSorted = false;
  UpdateDicho();
  return FIsDicho ? 0 : -2;
}

Integer TCFEvaluator::CopyEstFromMatrix(Integer Col, const TMatrix& SrcMat) {
  if (!CopyColumn(Col, SrcMat, FEstVec)) return -1;
  FIsSorted = false;
  return 0;
}

Boolean TCFEvaluator::GetActualDichoValues(Double& v1, Double& v2) const {
  return IsDichotomous(FTrueVec, v1, v2);
}

Integer TCFEvaluator::SortEstimated() {
  if (FTrueVec.size() != FEstVec.size()) return -1;
  if (!FIsSorted && FEstVec.size() >= 2) {
    detail::CombSort(
        0, Integer(FEstVec.size()) - 1, false,
        [this](Integer i) { return FEstVec[std::size_t(i)]; },
        [this](Integer i, Integer j) {
          std::swap(FEstVec[std::size_t(i)], FEstVec[std::size_t(j)]);
          std::swap(FTrueVec[std::size_t(i)], FTrueVec[std::size_t(j)]);
        });
  }
  FIsSorted = true;
  return 0;
}

Integer TCFEvaluator::CalcConfusionMatrix(Double CFThresh) {
  RefreshDicho();
  if (!FIsDicho) return -2;
  if (FTrueVec.size() != FEstVec.size()) return -1;
  Ftp = Ffp = Ftn = Ffn = 0;
  FCFThresh = CFThresh;
  FNaNEstimate = false;
  SortEstimated();
  for (std::size_t i = 0; i < FEstVec.size(); ++i) {
    const bool predicted = FEstVec[i] - CFThresh >= 0;
    FNaNEstimate = FNaNEstimate || std::isnan(FEstVec[i]);
    if (IsPositive(i))
      ++(predicted ? Ftp : Ffn);
    else
      ++(predicted ? Ffp : Ftn);
  }
  return 0;
}

Integer TCFEvaluator::GetConfMatValues(Integer& tp, Integer& fp, Integer& tn, Integer& fn,
                                       Double& Thresh) const {
  RefreshDicho();
  if (!FIsDicho) return -2;
  if (!FIsSorted) return -1;
  tp = Integer(Ftp);
  fp = Integer(Ffp);
  tn = Integer(Ftn);
  fn = Integer(Ffn);
  Thresh = FCFThresh;
  return 0;
}

template <class F>
Double TCFEvaluator::Score(Double NotSorted, Double NotDicho, F Value) const {
  RefreshDicho();
  if (!FIsDicho) return NotDicho;
  if (!FIsSorted) return NotSorted;
  if (FNaNEstimate) return std::numeric_limits<Double>::quiet_NaN();
  return Value(Double(Ftp), Double(Ffp), Double(Ftn), Double(Ffn));
}

Double TCFEvaluator::TpRate() const {
  return Score(-1.0, -2.0,
               [](Double tp, Double, Double, Double fn) { return Fraction(tp, tp + fn); });
}
Double TCFEvaluator::FnRate() const {
  return Score(-1.0, -2.0,
               [](Double tp, Double, Double, Double fn) { return Fraction(fn, tp + fn); });
}
Double TCFEvaluator::TnRate() const {
  return Score(-1.0, -2.0,
               [](Double, Double fp, Double tn, Double) { return Fraction(tn, tn + fp); });
}
Double TCFEvaluator::FpRate() const {
  return Score(-1.0, -2.0,
               [](Double, Double fp, Double tn, Double) { return Fraction(fp, tn + fp); });
}
Double TCFEvaluator::Precision() const {
  return Score(-1.0, -2.0,
               [](Double tp, Double fp, Double, Double) { return Fraction(tp, tp + fp); });
}
Double TCFEvaluator::NegPredVal() const {
  return Score(-1.0, -2.0,
               [](Double, Double, Double tn, Double fn) { return Fraction(tn, tn + fn); });
}
Double TCFEvaluator::ThreatScore() const {
  return Score(-1.0, -2.0,
               [](Double tp, Double fp, Double, Double fn) { return Fraction(tp, tp + fn + fp); });
}
Double TCFEvaluator::F1Score() const {
  return Score(-1.0, -2.0, [](Double tp, Double fp, Double, Double fn) {
    return Fraction(2 * tp, 2 * tp + fn + fp);
  });
}
Double TCFEvaluator::Accuracy() const {
  return Score(-1.0, -2.0, [](Double tp, Double fp, Double tn, Double fn) {
    return Fraction(tp + tn, tp + tn + fp + fn);
  });
}
Double TCFEvaluator::Informedness() const {
  return Score(-2.0, -3.0, InformednessOfCounts);
}
Double TCFEvaluator::MatthewsCorr() const {
  return Score(-3.0, -2.0, MatthewsOfCounts);
}

// Symmetric uncertainty: h(x) = -x ln x over the margins and the cells of the 2 x 2 table.
Double TCFEvaluator::UncertCoeff() const {
  return Score(-1.0, -2.0, [](Double tp, Double fp, Double tn, Double fn) {
    const Double n = tp + fp + tn + fn;
    if (n < 1) return 0.0;  // the pairs were sorted but never counted
    tp /= n;
    fp /= n;
    tn /= n;
    fn /= n;
    const Double hx = Entropy(tp + fp) + Entropy(fn + tn);
    const Double hy = Entropy(tp + fn) + Entropy(fp + tn);
    const Double hxy = Entropy(tp) + Entropy(fp) + Entropy(fn) + Entropy(tn);
    return 2 * (hx + hy - hxy) / (hx + hy + 1e-15);
  });
}

Integer TCFEvaluator::OptimizeThresholds(TDouble2DArray& ROCCoords, Integer& BestROC, Double& AUC,
                                         Double& ThreshMMC, Double& ThreshAccuracy,
                                         Double& ThreshInformedness) {
  SortEstimated();
  if (FTrueVec.size() != FEstVec.size()) return -3;
  RefreshDicho();
  if (!FIsDicho) return -1;
  const std::size_t n = FEstVec.size();
  ROCCoords.assign(3, TDoubleArray(n + 1, 0.0));
  Double nPos = 0;
  for (std::size_t i = 0; i < n; ++i) nPos += IsPositive(i) ? 1 : 0;
  const Double nNeg = Double(n) - nPos;
  if (nPos == 0 || nNeg == 0) return -2;

  // ROC points: one per run of equal estimates (made by its first pair), highest first. The
  // area adds one trapezoid per run, so a tie between a positive and a negative pair counts
  // one half whatever order the sort left them in.
  BestROC = 0;
  AUC = 0;
  Double bestDist = 0;
  Double last = -std::numeric_limits<Double>::max();
  std::size_t k = 0;
  Double cNeg = 0, cPos = 0;
  Double runNeg = 0, runPos = 0;  // counts before the current run
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && FEstVec[i] != FEstVec[i - 1]) {
      AUC += (cNeg - runNeg) * (cPos + runPos) / 2 / nNeg / nPos;
      runNeg = cNeg;
      runPos = cPos;
    }
    ++(IsPositive(i) ? cPos : cNeg);
    if (FEstVec[i] != last) {
      ROCCoords[0][k] = cNeg / nNeg;
      ROCCoords[1][k] = cPos / nPos;
      ROCCoords[2][k] = FEstVec[i];
      last = FEstVec[i];
      ++k;
    }
    const Double dist = std::abs(cNeg / nNeg - cPos / nPos);
    if (dist > bestDist) {
      bestDist = dist;
      BestROC = Integer(k) - 1;
    }
  }
  AUC += (cNeg - runNeg) * (cPos + runPos) / 2 / nNeg / nPos;
  if (std::any_of(FEstVec.begin(), FEstVec.end(), [](Double v) { return std::isnan(v); }))
    AUC = std::numeric_limits<Double>::quiet_NaN();
  ROCCoords[0][k] = cNeg / nNeg;
  ROCCoords[1][k] = cPos / nPos;
  ROCCoords[2][k] = FEstVec[n - 1];
  for (TDoubleArray& row : ROCCoords) row.resize(k + 1);

  // Threshold scan in steps of 1 % of the range, from 5 steps below the lowest estimate to 5
  // above the highest: about 110 steps. The count is bounded as well, since a step below the
  // spacing of Doubles near t would never move t.
  constexpr Integer kMaxSteps = 112;
  Double mn = 0, mx = 0;
  MinMaxArray(FEstVec, mn, mx);
  // Estimates of both signs near the largest Double: the range from halves, the scan starting
  // at the lowest Double at most (thresholds below every estimate all count alike).
  const Double Range = mx - mn;
  const Double step = std::isfinite(Range) ? Range * 0.01 : (mx / 2 - mn / 2) * 0.02;
  struct Best {
    Double score = 0, sum = 0, first = 0;
    Integer count = 0;
    void Take(Double s, Double t, Double& output) {
      if (s > score) {
        score = s;
        output = t;
        sum = first = t;
        count = 1;
      } else if (s == score) {
        if (count == 0) first = t;
        sum += t;
        ++count;
        // The run's steps are evenly spaced: their mean is its middle where the sum overflows.
        output = std::isfinite(sum) ? sum / count : std::midpoint(first, t);
      } else {
        sum = 0;
        count = 0;
      }
    }
  } bestMcc, bestAcc, bestInf;
  Double t = std::max(mn - 5 * step, std::numeric_limits<Double>::lowest());
  for (Integer s = 0; s < kMaxSteps && t < mx + 5 * step; ++s) {
    CalcConfusionMatrix(t);
    bestMcc.Take(MatthewsCorr(), t, ThreshMMC);
    bestAcc.Take(Accuracy(), t, ThreshAccuracy);
    bestInf.Take(Informedness(), t, ThreshInformedness);
    t += step;
  }
  return 0;
}

}  // namespace kyt
