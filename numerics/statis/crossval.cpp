// Repeated hold-out cross-validation driven by the application's model events, and the
// comment reader of stored partial-least-squares models.
#include <algorithm>
#include <cmath>

#include "core/KYT_dstruct.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/stable_sums.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

// 100 k / n rounded (halves to even), the progress passed to the events.
Integer PercentOf(Integer k, Integer n) {
  return Integer(Round(100.0 * k / n));
}

}  // namespace

TCrossValidator::TCrossValidator(TComponent* AOwner)
    : TComponent(AOwner),
      FXMat(std::make_unique<TMatrix>(nullptr)),
      FYMat(std::make_unique<TMatrix>(nullptr)) {}

TCrossValidator::~TCrossValidator() = default;

void TCrossValidator::SetTestSize(Integer Value) {
  FTestSize = std::max<Integer>(Value, 1);
  Invalidate();
}

void TCrossValidator::Invalidate() {
  std::fill(FPress.begin(), FPress.end(), -1.0);
  for (TIntArray* v : {&FTPCnt, &FFPCnt, &FTNCnt, &FFNCnt}) std::fill(v->begin(), v->end(), -1);
}

namespace {

// A copy owned by the component, so that it never frees, nor keeps a reference to, a matrix
// of the application (one matrix may serve as both X and Y); null stays null (unassigned).
std::unique_ptr<TMatrix> OwnedCopy(const TMatrix* Value) {
  if (Value == nullptr) return nullptr;
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Clone(Value);
  return m;
}

}  // namespace

void TCrossValidator::SetXMat(const TMatrix* Value) {
  FXMat = OwnedCopy(Value);
}

void TCrossValidator::SetYMat(const TMatrix* Value) {
  FYMat = OwnedCopy(Value);
}

Boolean TCrossValidator::Execute() {
  if (!FXMat || !FYMat) throw EKYTStatisError(u"TCrossValidator.Execute: data matrix not assigned");
  if (FXMat->NrOfRows() != FYMat->NrOfRows())
    throw EKYTStatisError(u"TCrossValidator.Execute: number of rows of XMat and YMat not equal");
  if (!OnModelApplyRequest)
    throw EKYTStatisError(u"TCrossValidator: OnModelApplyRequest event is not assigned");
  if (!OnModelCreateRequest)
    throw EKYTStatisError(u"TCrossValidator: OnModelCreateRequest event is not assigned");

  const TMatrix& X = *FXMat;
  const TMatrix& Y = *FYMat;
  const Integer n = X.NrOfRows();
  const Integer nx = X.NrOfColumns();
  const Integer ny = Y.NrOfColumns();
  if (FTestSize > n / 2 + 1) FTestSize = n / 2 + 1;

  // Bits 1 .. n stand for the objects; bit 0 stays clear.
  TBitFld Tested(nullptr);
  TBitFld TestSet(nullptr);
  Tested.SetSize(n);
  TestSet.SetSize(n);
  Tested.Clear();
  TDoubleArray Predictors(std::size_t(nx), 0.0);
  TDoubleArray Response(std::size_t(ny), 0.0);
  TDoubleArray Thresh(std::size_t(ny), 0.0);
  Integer tested = 0;

  FPress.assign(std::size_t(ny), 0.0);
  FErrors.assign(std::size_t(ny), TDoubleArray());
  for (TIntArray* v : {&FTPCnt, &FFPCnt, &FTNCnt, &FFNCnt}) v->assign(std::size_t(ny), 0);
  Boolean Abort = false;
  FIsRunning = true;
  struct RunningMark {
    Boolean& flag;
    ~RunningMark() { flag = false; }
  } running{FIsRunning};

  TIntArray TestList;
  TIntArray TrainList;
  Integer failedPasses = 0;
  do {
    TestSet.Clear();
    const Integer remaining = n - Tested.CountTrueBits();
    if (remaining > FTestSize) {
      for (Integer k = 0; k < FTestSize; ++k) {
        Integer r = Random(n) + 1;
        while (Tested.GetBit(r)) r = r % n + 1;
        Tested.SetBit(r, true);
        TestSet.SetBit(r, true);
      }
    } else {
      TestSet.Clone(&Tested);
      TestSet.Invert();
      TestSet.SetBit(0, false);
      for (Integer o = 1; o <= n; ++o) Tested.SetBit(o, true);
    }
    TestList.clear();
    TrainList.clear();
    for (Integer o = 1; o <= n; ++o) (TestSet.GetBit(o) ? TestList : TrainList).push_back(o);

    Boolean Success = false;
    OnModelCreateRequest(this, PercentOf(tested, n), TrainList, Success);
    if (Success) {
      failedPasses = 0;
      for (const Integer o : TestList) {
        if (Abort) break;
        ++tested;
        for (Integer j = 1; j <= nx; ++j) Predictors[std::size_t(j - 1)] = X.Elem(j, o);
        OnModelApplyRequest(this, PercentOf(tested, n), Predictors, Response, Thresh);
        Response.resize(std::size_t(ny), 0.0);
        Thresh.resize(std::size_t(ny), 0.0);
        for (Integer c = 1; c <= ny; ++c) {
          const std::size_t i = std::size_t(c - 1);
          const Double y = Y.Elem(c, o);
          const Double d = Response[i] - y;
          FPress[i] += d * d;
          FErrors[i].push_back(d);
          // A response equal to its threshold (or NaN) counts as an error in both classes; a
          // NaN true value belongs to neither class.
          if (std::isnan(y)) continue;
          if (y == 1.0) {
            ++(Response[i] > Thresh[i] ? FTPCnt : FFNCnt)[i];
          } else {
            ++(Thresh[i] > Response[i] ? FTNCnt : FFPCnt)[i];
          }
        }
        if (OnCheckAbort) OnCheckAbort(this, Abort);
      }
    } else {
      // The objects go back to the pool, to be drawn again in a later pass. A model that
      // cannot be built at all must not keep the run going for ever.
      for (const Integer o : TestList) Tested.SetBit(o, false);
      ++failedPasses;
      if (OnCheckAbort) OnCheckAbort(this, Abort);
      if (failedPasses >= MaxFailedPasses) Abort = true;
    }
  } while (Tested.CountTrueBits() < n && !Abort);

  if (Abort) Invalidate();
  return !Abort;
}

Integer TCrossValidator::CountOf(const TIntArray& v, Integer ix) {
  return ix >= 1 && ix <= Integer(v.size()) ? v[std::size_t(ix - 1)] : 0;
}

Double TCrossValidator::RMSEP(Integer ix) const {
  if (ix < 1 || ix > Integer(FPress.size())) return 0.0;
  const Double press = FPress[std::size_t(ix - 1)];
  if (press < 0 || !FXMat) return -1.0;
  if (detail::SquaresInRange(press)) return std::sqrt(press / FXMat->NrOfRows());
  // Prediction errors whose squares under- or overflow (responses far below 1E-154 or above
  // 1E154): their root mean square in units of a power of two near the largest.
  const TDoubleArray& e = FErrors[std::size_t(ix - 1)];
  const detail::TScaledSquares q = detail::SumOfSquaredDeviations([&](auto Take) {
    for (const Double d : e) Take(d);
  });
  return detail::ScaledRoot(q, FXMat->NrOfRows());
}

Boolean TCrossValidator::Counts(Integer ix, Integer& tp, Integer& fp, Integer& tn,
                                Integer& fn) const {
  if (ix < 1 || ix > Integer(FTPCnt.size())) return false;
  tp = CountOf(FTPCnt, ix);
  fp = CountOf(FFPCnt, ix);
  tn = CountOf(FTNCnt, ix);
  fn = CountOf(FFNCnt, ix);
  return true;
}

Double TCrossValidator::Score(Integer ix, Double (*Of)(Integer, Integer, Integer, Integer)) const {
  Integer tp = 0, fp = 0, tn = 0, fn = 0;
  if (!Counts(ix, tp, fp, tn, fn)) return 0.0;
  return tp < 0 ? -1.0 : Of(tp, fp, tn, fn);
}

Double TCrossValidator::Accuracy(Integer ix) const {
  return Score(ix, CFAccuracy);
}

Double TCrossValidator::F1Score(Integer ix) const {
  return Score(ix, CFF1Score);
}

Double TCrossValidator::MatthewsCorr(Integer ix) const {
  return Score(ix, CFMatthewsCorr);
}

Double TCrossValidator::Rate(Integer ix, Boolean TakeFirst, Boolean Positives,
                             Double EmptyValue) const {
  Integer tp = 0, fp = 0, tn = 0, fn = 0;
  if (!Counts(ix, tp, fp, tn, fn)) return 0.0;
  if (tp < 0) return -1.0;
  // Positives: tp and fn; negatives: tn and fp.
  const Double a = Positives ? tp : tn;
  const Double b = Positives ? fn : fp;
  if (a + b == 0) return EmptyValue;
  return (TakeFirst ? a : b) / (a + b);
}

Double TCrossValidator::TPRate(Integer ix) const {
  return Rate(ix, true, true, 0.0);
}

Double TCrossValidator::FNRate(Integer ix) const {
  return Rate(ix, false, true, 1.0);
}

Double TCrossValidator::TNRate(Integer ix) const {
  return Rate(ix, true, false, 0.0);
}

Double TCrossValidator::FPRate(Integer ix) const {
  return Rate(ix, false, false, 1.0);
}

Integer LoadPLSModelComment(const String& FileName, String& Comment) {
  Comment.clear();
  TStringList Lines;
  try {
    Lines.LoadFromFile(FileName);
  } catch (const EStreamError&) {
    return -1;
  }
  if (Lines.Count() == 0) return -2;
  // A UTF-8 byte order mark (a file saved by an editor), read as its three code-page
  // characters, stands before "PLSMODEL"; the comment is then UTF-8.
  static constexpr StringView Mark = u"\u00EF\u00BB\u00BF";
  const bool Utf8 = StringView(Lines[0]).starts_with(Mark);
  if (Trim(StringView(Lines[0]).substr(Utf8 ? Mark.size() : 0)) != u"PLSMODEL") return -2;
  static constexpr StringView Key = u"COMMENT=";
  for (Integer i = 1; i < Lines.Count(); ++i) {
    const String& line = Lines[i];
    if (StringView(line).substr(0, Key.size()) == Key) {
      Comment = Trim(StringView(line).substr(Key.size()));
      if (Utf8) Comment = Utf8OrAnsiToString(StringToAnsi(Comment));
      return 0;
    }
  }
  return -3;
}

}  // namespace kyt
