// Statistics of the numerics package: repeated hold-out cross-validation of a model that the
// application builds and applies itself (included by numerics/KYT_statis.h).
#pragma once

#include <functional>
#include <memory>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/classes.h"

namespace kyt {

// Regression model kinds and the scaling applied before a partial-least-squares model, for
// the application's own models.
enum TRegModelType { rmMLR, rmLDA, rmRR };
enum TPLSSclMode { scmCenter, scmStandardize };

// ObjectList holds the one-based row numbers of the training objects, ascending; the handler
// builds a model from those rows and sets Success.
using TOnModelCreateRequestEvent = std::function<void(
    TObject* Sender, Integer PercentDone, const TIntArray& ObjectList, Boolean& Success)>;
// Predictors holds one object's row of XMat; the handler writes the predicted value and the
// decision threshold of every response column into Response and Thresh (both come with one
// entry per YMat column; a handler that changes their length has them set back to it).
using TOnModelApplyRequestEvent =
    std::function<void(TObject* Sender, Integer PercentDone, const TDoubleArray& Predictors,
                       TDoubleArray& Response, TDoubleArray& Thresh)>;

// Splits the objects (rows) of XMat and YMat into random disjoint test sets of SizeTestSet
// objects until every object has been tested once. For each test set OnModelCreateRequest
// builds a model from the other objects and OnModelApplyRequest predicts each test object;
// the component sums per response column the squared prediction errors (RMSEP) and, for
// responses coded 1.0 for the positive class, the counts of a two-class confusion matrix
// (a test object is positive when its response exceeds its threshold, negative when the
// threshold exceeds the response, so that a NaN prediction counts as an error in either class;
// an object whose true value is NaN is left out of the counts, and its NaN error makes the
// column's RMSEP NaN).
// The random draws use the shared generator (Random). Everything runs on the caller's thread.
class TCrossValidator : public TComponent {
 public:
  KYT_CLASSNAME(TCrossValidator)
  // SizeTestSet 2, two 1 x 1 data matrices, no results, events cleared.
  explicit TCrossValidator(TComponent* AOwner = nullptr);
  ~TCrossValidator() override;

  // Objects per test set; SetTestSize stores max(Value, 1) and marks the results invalid
  // (press -1.0, counts -1).
  Integer SizeTestSet() const { return FTestSize; }
  void SetTestSize(Integer Value);
  Boolean IsExecuting() const { return FIsRunning; }

  // The data matrices (column j, row o = object o). The component owns them: SetXMat and
  // SetYMat copy the cells of the given matrix (the caller keeps its own, one matrix may be
  // given for both), a null pointer leaves the matrix unassigned. XMat/YMat give the owned
  // matrix for reading or filling in place, null when unassigned.
  TMatrix* XMat() const { return FXMat.get(); }
  TMatrix* YMat() const { return FYMat.get(); }
  void SetXMat(const TMatrix* Value);
  void SetYMat(const TMatrix* Value);

  // Runs the cross-validation; true when it ran to the end, false when it was aborted (by
  // OnCheckAbort, or after 100 passes in a row whose model creation failed). Raises
  // EKYTStatisError before anything changes when a matrix is unassigned, the row counts
  // differ or an event is unassigned. A test size above n div 2 + 1 (n objects) is reduced
  // to it and kept. An aborted run marks the results invalid. Exceptions of the handlers
  // pass through.
  Boolean Execute();

  // Results per one-based response column ix; 0 for ix outside the columns of the last run.
  // While the results are invalid (-1 counts, press -1.0) every result below reads -1.
  // sqrt(press / XMat.NrOfRows) (the prediction errors in units of a power of two where their
  // squares under- or overflow).
  Double RMSEP(Integer ix) const;
  Integer TPCnt(Integer ix) const { return CountOf(FTPCnt, ix); }
  Integer FPCnt(Integer ix) const { return CountOf(FFPCnt, ix); }
  Integer TNCnt(Integer ix) const { return CountOf(FTNCnt, ix); }
  Integer FNCnt(Integer ix) const { return CountOf(FFNCnt, ix); }
  // CFAccuracy, CFF1Score and CFMatthewsCorr of the counts.
  Double Accuracy(Integer ix) const;
  Double F1Score(Integer ix) const;
  Double MatthewsCorr(Integer ix) const;
  // tp / (tp + fn) and tn / (tn + fp), 0 when the sum is 0; FNRate and FPRate their
  // complements fn / (tp + fn) and fp / (tn + fp), 1.0 when the sum is 0.
  Double TPRate(Integer ix) const;
  Double FNRate(Integer ix) const;
  Double TNRate(Integer ix) const;
  Double FPRate(Integer ix) const;

  TOnModelApplyRequestEvent OnModelApplyRequest;
  TOnModelCreateRequestEvent OnModelCreateRequest;
  TOnCheckAbortEvent OnCheckAbort;

  // Consecutive passes with failed model creation after which Execute gives up.
  static constexpr Integer MaxFailedPasses = 100;

 private:
  static Integer CountOf(const TIntArray& v, Integer ix);
  // True when column ix has counts; tp .. fn receive them (-1 when invalid).
  Boolean Counts(Integer ix, Integer& tp, Integer& fp, Integer& tn, Integer& fn) const;
  // Of(tp, fp, tn, fn); -1 for invalid counts, 0 outside the columns.
  Double Score(Integer ix, Double (*Of)(Integer, Integer, Integer, Integer)) const;
  // A rate a / (a + b), EmptyValue when the sum is 0; -1 for invalid, 0 outside the columns.
  Double Rate(Integer ix, Boolean TakeFirst, Boolean Positives, Double EmptyValue) const;
  void Invalidate();

  Integer FTestSize = 2;
  TDoubleArray FPress;
  TDouble2DArray FErrors;  // the prediction errors of each response column, in test order
  Boolean FIsRunning = false;
  TIntArray FTPCnt;
  TIntArray FFPCnt;
  TIntArray FTNCnt;
  TIntArray FFNCnt;
  std::unique_ptr<TMatrix> FXMat;
  std::unique_ptr<TMatrix> FYMat;
};

// Reads the comment of a stored partial-least-squares model. The model file is text whose
// first line is "PLSMODEL" (blanks around it removed); the comment is the rest of the first line
// that starts with "COMMENT=" (blanks around it removed). Status: 0 comment read, -1 the file
// cannot be read, -2 not a model file, -3 no comment line. Comment is empty unless the status is 0.
Integer LoadPLSModelComment(const String& FileName, String& Comment);

}  // namespace kyt
