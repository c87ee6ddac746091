// Statistics of the numerics package: evaluation of two-class classifiers (included by
// numerics/KYT_statis.h).
#pragma once

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/classes.h"

namespace kyt {

// Evaluates a two-class classifier from pairs (true value, estimate). The true values take
// exactly two values, the lower one the negative class, the higher one the positive class (a
// pair is positive when its true value lies above their mean); a pair is predicted positive
// when estimate - threshold >= 0. The evaluator keeps the counts of the last confusion matrix;
// the scores read them and are valid only while the pairs stay sorted (the sort is the
// validity mark). Nothing raises: problems are reported by status values.
class TCFEvaluator : public TComponent {
 public:
  KYT_CLASSNAME(TCFEvaluator)
  // One pair (0, 0); not sorted, not dichotomous.
  explicit TCFEvaluator(TComponent* AOwner = nullptr);
  ~TCFEvaluator() override;

  // ---- data (one-based) ----
  // The value at ix, 0 outside 1 .. length.
  Double TrueData(Integer ix) const;
  Double EstimData(Integer ix) const;
  // Stores inside 1 .. length; the two class values are those of the new data (the sort mark
  // stays). They are recomputed when next read, so filling n values costs O(n), not O(n^2).
  void SetTrueData(Integer ix, Double Value);
  // Stores inside 1 .. length and clears the sort mark.
  void SetEstimData(Integer ix, Double Value);
  // The common length, -1 when the two arrays differ in length.
  Integer NData() const;
  // For n > 0 both arrays get length n (values kept, new ones 0); the marks stay.
  void SetNData(Integer n);
  Double DichoV1() const {
    RefreshDicho();
    return FDichoV1;
  }
  Double DichoV2() const {
    RefreshDicho();
    return FDichoV2;
  }
  // Threshold of the last confusion matrix.
  Double Threshold() const { return FCFThresh; }

  // True values := column Col of SrcMat (all rows); clears the sort mark. 0 when the values
  // are dichotomous, -2 when not, -1 for a column outside 1 .. NrOfColumns (nothing changes).
  Integer CopyTrueFromMatrix(Integer Col, const TMatrix& SrcMat);
  // Estimates := column Col of SrcMat; clears the sort mark. 0, or -1 for a bad column.
  Integer CopyEstFromMatrix(Integer Col, const TMatrix& SrcMat);
  // The two values of the true data, ascending; false (v1 = v2 = 0 for fewer than two values)
  // unless there are exactly two distinct values.
  Boolean GetActualDichoValues(Double& v1, Double& v2) const;

  // ---- evaluation ----
  // Sorts the pairs by estimate, highest first (comb sort), unless already sorted. 0; -1 when
  // the arrays differ in length (nothing sorted).
  Integer SortEstimated();
  // Counts the pairs into tp, fp, tn, fn at CFThresh. 0; -1 lengths differ; -2 not
  // dichotomous (checked first).
  Integer CalcConfusionMatrix(Double CFThresh);
  // The counts and threshold of the last confusion matrix. 0; -1 none valid; -2 not
  // dichotomous. A NaN estimate is counted as predicted negative.
  Integer GetConfMatValues(Integer& tp, Integer& fp, Integer& tn, Integer& fn,
                           Double& Thresh) const;

  // Scores of the last confusion matrix; 0 when a denominator is 0. Status values instead of
  // a score: -2.0 not dichotomous, -1.0 not sorted (the not-dichotomous value wins), except
  // Informedness (-3.0 not dichotomous, -2.0 not sorted) and MatthewsCorr (-2.0 not
  // dichotomous, -3.0 not sorted). NaN when an estimate of the last confusion matrix is NaN
  // (an infinite estimate ranks as the extreme it is).
  Double TpRate() const;
  Double FnRate() const;
  Double TnRate() const;
  Double FpRate() const;
  Double Precision() const;
  Double NegPredVal() const;
  Double ThreatScore() const;
  Double F1Score() const;
  Double Accuracy() const;
  Double Informedness() const;
  Double MatthewsCorr() const;
  // Symmetric uncertainty 2 (Hx + Hy - Hxy) / (Hx + Hy + 1E-15) of the 2 x 2 table.
  Double UncertCoeff() const;

  // The ROC curve, its area and the best thresholds. ROCCoords receives 3 rows (false positive
  // rate, true positive rate, estimate) of one point per distinct estimate, highest first,
  // plus the closing point (1, 1, lowest estimate); BestROC the index of the point farthest
  // from the diagonal; AUC the area (pairs of equal estimates add the trapezoid of their run,
  // so ties count one half). Then thresholds from 5 % below the lowest to 5 % above the highest
  // estimate in steps of 1 % of the range (at most 112 steps) are scored: ThreshMMC,
  // ThreshAccuracy and ThreshInformedness receive the mean threshold of the latest run of
  // steps reaching the best Matthews correlation, accuracy and informedness (they stay as
  // passed when no step scores at least 0). The stored confusion matrix is that of the last
  // step. 0; -3 lengths differ; -1 not dichotomous; -2 one class is empty (ROCCoords sized
  // 3 x (n + 1), nothing else done). A NaN estimate makes AUC NaN and leaves the thresholds as
  // passed (no step scores).
  Integer OptimizeThresholds(TDouble2DArray& ROCCoords, Integer& BestROC, Double& AUC,
                             Double& ThreshMMC, Double& ThreshAccuracy, Double& ThreshInformedness);

 private:
  void UpdateDicho() const;
  // UpdateDicho when a true value has changed since the class values were last formed.
  void RefreshDicho() const {
    if (FDichoStale) UpdateDicho();
  }
  // Above the mean of the two class values, that is above the lower one (the mean itself
  // rounds to one of them for subnormal values, and overflows near the largest Double).
  Boolean IsPositive(std::size_t i) const { return FTrueVec[i] > FDichoV1; }
  // NotDicho when not dichotomous, NotSorted when no confusion matrix is valid, else
  // Value(tp, fp, tn, fn).
  template <class F>
  Double Score(Double NotSorted, Double NotDicho, F Value) const;

  TDoubleArray FTrueVec;
  TDoubleArray FEstVec;
  Boolean FIsSorted = false;
  Int64 Ftp = 0;
  Int64 Ffp = 0;
  Int64 Ftn = 0;
  Int64 Ffn = 0;
  Double FCFThresh = 0;
  Boolean FNaNEstimate = false;  // an estimate of the last confusion matrix is NaN
  // The class values, formed again from FTrueVec when FDichoStale is set.
  mutable Boolean FDichoStale = false;
  mutable Boolean FIsDicho = false;
  mutable Double FDichoV1 = 0;
  mutable Double FDichoV2 = 0;
};

// Scores from the four counts of a two-class confusion matrix; 0 when the denominator is 0.
Double CFAccuracy(Integer tp, Integer fp, Integer tn, Integer fn);
Double CFF1Score(Integer tp, Integer fp, Integer tn, Integer fn);
// (tp tn - fp fn) / sqrt((tp + fp)(tp + fn)(tn + fp)(tn + fn)), products in floating point.
Double CFMatthewsCorr(Integer tp, Integer fp, Integer tn, Integer fn);
// tp / (tp + fn) + tn / (tn + fp) - 1, each fraction 0 when its denominator is not positive.
Double CFInformedness(Integer tp, Integer fp, Integer tn, Integer fn);

// The counts of class ClassIx in a multi-class confusion matrix (columns one class, rows the
// other, as the caller arranged them): c1 the diagonal entry, c2 the rest of its column, c4
// the rest of its row, c3 everything else. Nothing is written on a non-zero status.
// Matrix form (one-based): -1 not square, -2 ClassIx outside 1 .. NrOfColumns (wins).
Integer ExtractClassifPerformance(Integer ClassIx, const TIntMatrix& ConfMat, Integer& c1,
                                  Integer& c2, Integer& c3, Integer& c4);
// Array form (zero-based, ConfMat[column][row]): -1 when the dimensions differ or the array
// is ragged, except -3 when every column holds one extra entry (a margin row; the counts are
// then computed over all entries); -2 ClassIx outside 0 .. columns - 1 (wins).
Integer ExtractClassifPerformance(Integer ClassIx, const TInt2DArray& ConfMat, Integer& c1,
                                  Integer& c2, Integer& c3, Integer& c4);

}  // namespace kyt
