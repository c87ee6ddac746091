// Multivariate regression routines and expression utilities.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/least_squares.h"
#include "numerics/math2/work_arrays.h"

namespace kyt {

Boolean MultiLinReg(const TMatrix* X, const TVector* y, TVector* Coeffs, TVector* dev,
                    Boolean& Failed) {
  Failed = true;
  if (X == nullptr || y == nullptr || Coeffs == nullptr) return false;
  const Integer m = X->NrOfRows();
  const Integer n = X->NrOfColumns();
  TMatrix a(nullptr);
  a.Clone(X);
  Boolean nearSingular = false;
  if (!detail::SolveBySingValDecomp(&a, y, Coeffs, dev, nearSingular)) return false;
  Failed = nearSingular;
  if (dev != nullptr) {
    // The back-substitution gives the deviations per unit of residual error; scale them by
    // the residual standard error sqrt(RSS / (m - n)), which needs more observations than
    // coefficients.
    Double scale = std::numeric_limits<Double>::quiet_NaN();
    if (m > n) {
      const detail::TScaledSquares rss = detail::SumOfSquaredDeviations([&](auto Take) {
        for (Integer r = 1; r <= m; ++r) {
          Double fit = 0;
          for (Integer c = 1; c <= n; ++c) fit += X->GetVal(c, r) * Coeffs->GetVal(c);
          Take(y->GetVal(r) - fit);
        }
      });
      scale = detail::ScaledRoot(rss, m - n);
    }
    for (Integer i = 1; i <= n; ++i) dev->SetVal(i, dev->GetVal(i) * scale);
  }
  return true;
}

namespace {

using detail::ColumnsOf;
using detail::StoreValues;
using detail::ValuesOf;

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// Ridge solution b = V diag(s / (s^2 + Lambda)) U^T y of the m x n matrix A (by columns);
// also the ridge variance factors diag(V diag(s^2 / (s^2 + Lambda)^2) V^T). A component with
// s^2 + Lambda < 1E-28 (s_max^2 + Lambda) is dropped and sets Dropped. The squares are formed
// relative to s_max, so large data do not overflow. False when the decomposition fails.
// With Comb given, CombFactor receives the variance factor c^T V diag(s^2 / (s^2 +
// Lambda)^2) V^T c of the combination c . b of the coefficients.
struct TRidgeSolution {
  TDoubleArray Coeffs;
  TDoubleArray VarFactors;
  Double CombFactor = 0;
  Boolean Dropped = false;
};

Boolean SolveRidge(const TDouble2DArray& A, Integer m, const TDoubleArray& y, Double Lambda,
                   TRidgeSolution& Sol, const TDoubleArray* Comb = nullptr) {
  TDouble2DArray u;
  TDoubleArray s;
  TDouble2DArray v;
  if (!detail::SortedSingValDecomp(A, m, u, s, v)) return false;
  const std::size_t n = A.size();
  const Double sMax = n > 0 ? s[0] : 0;
  Sol.Coeffs.assign(n, 0.0);
  Sol.VarFactors.assign(n, 0.0);
  Sol.CombFactor = 0;
  Sol.Dropped = false;
  if (sMax == 0) {
    // Nothing to fit: b = 0, a solution only when the penalty makes the system regular.
    Sol.Dropped = !(Lambda > 0);
    return true;
  }
  const Double lambdaRel = Lambda / sMax / sMax;
  for (std::size_t k = 0; k < n; ++k) {
    const Double sRel = s[k] / sMax;
    const Double denomRel = sRel * sRel + lambdaRel;
    if (!(denomRel >= 1e-28 * (1 + lambdaRel))) {
      Sol.Dropped = true;
      continue;
    }
    // s / (s^2 + Lambda) and s^2 / (s^2 + Lambda)^2, in units of s_max.
    const Double filter = sRel / denomRel / sMax;
    const Double varFactor = sRel * sRel / (denomRel * denomRel) / sMax / sMax;
    Double uy = 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(m); ++r) uy += u[k][r] * y[r];
    const Double t = filter * uy;
    Double vc = 0;
    for (std::size_t j = 0; j < n; ++j) {
      Sol.Coeffs[j] += v[k][j] * t;
      Sol.VarFactors[j] += v[k][j] * v[k][j] * varFactor;
      if (Comb != nullptr) vc += v[k][j] * (*Comb)[j];
    }
    Sol.CombFactor += vc * vc * varFactor;
  }
  return true;
}

// Fitted values A b (+ Offset) of the m x n matrix A given by columns.
TDoubleArray FittedValues(const TDouble2DArray& A, Integer m, const TDoubleArray& b,
                          Double Offset) {
  TDoubleArray f(static_cast<std::size_t>(m), Offset);
  for (std::size_t c = 0; c < A.size(); ++c)
    for (std::size_t r = 0; r < f.size(); ++r) f[r] += A[c][r] * b[c];
  return f;
}

// Replaces the values x by their deviations from their mean, returns the mean in Mean and the
// sum of the squared deviations (in units of a power of two where tiny or huge values need
// one: FormScaledSums). The deviations from the plain mean are centred once more by their own
// mean, so that values with a large offset (1E13 + small numbers), whose mean a Double holds
// only to the precision of the offset, still give deviations that sum to 0: the standardized
// columns of the regressions are centred to the precision of the deviations.
detail::TScaledSquares CentreValues(TDoubleArray& x, Double& Mean) {
  const auto n = static_cast<Double>(x.size());
  const auto Values = [&](auto&& Fn) {
    for (const Double v : x) Fn(v);
  };
  const Double m = detail::PlainMeanOf(Values, n);
  for (Double& v : x) v -= m;
  const Double dm = detail::PlainMeanOf(Values, n);
  for (Double& v : x) v -= dm;
  Mean = m + dm;
  return detail::SumOfSquaredDeviations([&](auto Take) {
    for (const Double v : x) Take(v);
  });
}

// The sum of squared residuals y - f.
detail::TScaledSquares ResidualSS(const TDoubleArray& y, const TDoubleArray& f) {
  return detail::SumOfSquaredDeviations([&](auto Take) {
    for (std::size_t r = 0; r < y.size(); ++r) Take(y[r] - f[r]);
  });
}

Boolean BadLambda(Double Lambda) {
  return !(Lambda >= 0) || std::isinf(Lambda);
}

}  // namespace

namespace {

// The regression with a constant term on the regressors and y centred about their means: the
// same model, whose slopes, residuals and standard errors keep their digits for regressors far
// from 0 beside their spread (1E12 plus small numbers), where the raw columns beside a column
// of ones lose them. Taken where a regressor lies within a factor of two of its first value. The
// constant is mean y - sum b_j mean x_j, its standard error that of this combination. The centred
// columns are taken in units of a power of two near their largest magnitude where that lies beyond
// 2^20 or below 2^-20, the constant's column being
// 1. False (nothing written) when the decomposition fails or drops a direction: the caller
// then takes the minimum-norm fit in the data's own origin.
bool CentredLinReg(const TMatrix& Data, const TIntArray& XCols, Integer YCol, Double& Const,
                   Double& ConstStdErr, Double& RSqr, TVector* Coeffs, TVector* StdErrs,
                   Boolean& Failed, Double& ResidualStdErr) {
  const Integer m = Data.NrOfRows();
  const std::size_t p = XCols.size();
  TDouble2DArray a(p + 1);
  TDoubleArray means(p);
  Double Big = 0;
  for (std::size_t j = 0; j < p; ++j) {
    for (Integer r = 1; r <= m; ++r) a[j].push_back(Data.GetVal(XCols[j], r));
    CentreValues(a[j], means[j]);
    for (const Double v : a[j]) Big = std::max(Big, std::fabs(v));
  }
  const Double Unit = Big >= 0x1p-20 && Big <= 0x1p20 ? 1.0 : detail::PowerOfTwoScale(Big);
  for (std::size_t j = 0; j < p; ++j)
    for (Double& v : a[j]) v /= Unit;
  a[p].assign(static_cast<std::size_t>(m), 1.0);
  TDoubleArray y;
  for (Integer r = 1; r <= m; ++r) y.push_back(Data.GetVal(YCol, r));
  Double yMean = 0;
  const detail::TScaledSquares tss = CentreValues(y, yMean);
  // The constant, mean y - sum b_j mean x_j, as a combination of the coefficients found.
  TDoubleArray comb(p + 1, 1.0);
  for (std::size_t j = 0; j < p; ++j) comb[j] = -means[j] / Unit;
  TRidgeSolution sol;
  if (!SolveRidge(a, m, y, 0, sol, &comb) || sol.Dropped) return false;
  const detail::TScaledSquares rss = ResidualSS(y, FittedValues(a, m, sol.Coeffs, 0));
  const auto nPar = static_cast<Integer>(p) + 1;
  const Double s = m > nPar ? detail::ScaledRoot(rss, m - nPar) : kNaN;
  TDoubleArray b(p), se(p);
  Double c = yMean + sol.Coeffs[p];
  for (std::size_t j = 0; j < p; ++j) {
    b[j] = sol.Coeffs[j] / Unit;
    se[j] = std::sqrt(sol.VarFactors[j]) / Unit * s;
    c -= b[j] * means[j];
  }
  StoreValues(*Coeffs, b);
  if (StdErrs != nullptr) StoreValues(*StdErrs, se);
  Const = c;
  ConstStdErr = std::sqrt(sol.CombFactor) * s;
  RSqr = tss.Sum > 0 ? 1 - detail::ScaledRatio(rss, tss) : kNaN;
  Failed = false;
  ResidualStdErr = s;
  return true;
}

// True when the values of a listed column all lie within a factor of two of its first (data
// far from 0 beside their spread, the case the centred fit is for); the scan of a column ends
// at its first value outside, so ordinary data cost next to nothing.
bool FarFromZero(const TMatrix& Data, const TIntArray& XCols) {
  const Integer m = Data.NrOfRows();
  for (const Integer c : XCols) {
    const Double r = Data.GetVal(c, 1);
    const Double a = std::fabs(r);
    bool Near = a > 0;
    for (Integer i = 2; i <= m && Near; ++i) {
      const Double v = Data.GetVal(c, i);
      Near = std::signbit(v) == std::signbit(r) && std::fabs(v) >= a / 2 && std::fabs(v) <= 2 * a;
    }
    if (Near) return true;
  }
  return false;
}

}  // namespace

Double MultiLinReg(const TMatrix* Data, const TIntArray& XCols, Integer YCol, Boolean Intercept,
                   Double& Const, Double& ConstStdErr, Double& RSqr, TVector* Coeffs,
                   TVector* StdErrs, Boolean& Failed) {
  Failed = true;
  Double ResidualStdErr = kNaN;
  if (Data == nullptr || Coeffs == nullptr || XCols.empty()) return kNaN;
  const Integer nCol = Data->NrOfColumns();
  if (YCol < 1 || YCol > nCol) return kNaN;
  for (const Integer c : XCols)
    if (c < 1 || c > nCol) return kNaN;
  const Integer m = Data->NrOfRows();
  const auto p = static_cast<Integer>(XCols.size());
  const Integer nPar = p + (Intercept ? 1 : 0);
  if (Intercept && FarFromZero(*Data, XCols) &&
      CentredLinReg(*Data, XCols, YCol, Const, ConstStdErr, RSqr, Coeffs, StdErrs, Failed,
                    ResidualStdErr))
    return ResidualStdErr;
  // The constant term's column holds 1, or, for regressors far from magnitude 1 (beyond about
  // 1E6 or below 1E-6), a power of two near their largest magnitude: beside regressors near
  // 1E-15 or 1E20 a column of ones would look to the decomposition like a second scale of
  // its own and the regressors (or the constant) like a singular direction. The constant and
  // its standard error are scaled back.
  Double Big = 0;
  for (Integer r = 1; r <= m; ++r)
    for (Integer j = 1; j <= p; ++j) Big = std::max(Big, std::fabs(Data->GetVal(XCols[j - 1], r)));
  const Double One = Big >= 0x1p-20 && Big <= 0x1p20 ? 1.0 : detail::PowerOfTwoScale(Big);
  TMatrix x(nullptr);
  x.Resize(nPar, m);
  TVector y(nullptr);
  y.Resize(m);
  for (Integer r = 1; r <= m; ++r) {
    for (Integer j = 1; j <= p; ++j) x.SetVal(j, r, Data->GetVal(XCols[j - 1], r));
    if (Intercept) x.SetVal(nPar, r, One);
    y.SetVal(r, Data->GetVal(YCol, r));
  }
  TVector b(nullptr);
  b.Resize(nPar);
  TVector se(nullptr);
  se.Resize(nPar);
  Boolean nearSingular = true;
  if (!MultiLinReg(&x, &y, &b, &se, nearSingular)) return kNaN;
  const TDoubleArray yv = ValuesOf(y);
  const TDoubleArray fit = FittedValues(ColumnsOf(x), m, ValuesOf(b), 0);
  // The sums of squares in units of powers of two where tiny or huge data need them.
  const detail::TScaledSquares rss = ResidualSS(yv, fit);
  detail::TScaledSquares tss;
  if (Intercept) {
    Double mean = 0;
    TDoubleArray d = yv;
    tss = CentreValues(d, mean);
  } else {
    tss = detail::SumOfSquaredDeviations([&](auto Take) {
      for (const Double v : yv) Take(v);
    });
  }
  const TDoubleArray bv = ValuesOf(b);
  const TDoubleArray sev = ValuesOf(se);
  StoreValues(*Coeffs, TDoubleArray(bv.begin(), bv.begin() + p));
  if (StdErrs != nullptr) StoreValues(*StdErrs, TDoubleArray(sev.begin(), sev.begin() + p));
  Const = Intercept ? bv[static_cast<std::size_t>(p)] * One : 0.0;
  ConstStdErr = Intercept ? sev[static_cast<std::size_t>(p)] * One : 0.0;
  RSqr = tss.Sum > 0 ? 1 - detail::ScaledRatio(rss, tss) : kNaN;
  Failed = nearSingular;
  return m > nPar ? detail::ScaledRoot(rss, m - nPar) : kNaN;
}

Boolean RidgeReg(const TMatrix* X, const TVector* y, Double Lambda, TVector* Coeffs,
                 TVector* Fitted, Boolean& Failed) {
  Failed = true;
  if (X == nullptr || y == nullptr || Coeffs == nullptr || BadLambda(Lambda)) return false;
  const Integer m = X->NrOfRows();
  if (y->NrOfElem() != m) return false;
  const TDouble2DArray a = ColumnsOf(*X);
  TRidgeSolution sol;
  if (!SolveRidge(a, m, ValuesOf(*y), Lambda, sol)) return false;
  StoreValues(*Coeffs, sol.Coeffs);
  if (Fitted != nullptr) StoreValues(*Fitted, FittedValues(a, m, sol.Coeffs, 0));
  Failed = sol.Dropped;
  return true;
}

Boolean RidgeRegStd(const TMatrix* X, const TVector* y, Double Lambda, TVector* Coeffs,
                    TVector* StdCoeffs, TVector* Fitted, TVector* VIF, Boolean& Failed) {
  Failed = true;
  if (X == nullptr || y == nullptr || Coeffs == nullptr || StdCoeffs == nullptr ||
      BadLambda(Lambda))
    return false;
  const Integer m = X->NrOfRows();
  if (m < 2 || y->NrOfElem() != m) return false;
  // Centre and scale to unit length; a constant column (length 0) stays 0. A NaN or infinite
  // length is no constant column: its NaN passes on to the results.
  TDouble2DArray z = ColumnsOf(*X);
  const std::size_t n = z.size();
  TDoubleArray mean(n);
  TDoubleArray length(n);
  for (std::size_t j = 0; j < n; ++j) {
    length[j] = detail::ScaledRoot(CentreValues(z[j], mean[j]), 1);
    for (Double& v : z[j]) v = length[j] != 0 ? v / length[j] : 0.0;
  }
  TDoubleArray ys = ValuesOf(*y);
  Double yMean = 0;
  const Double yLength = detail::ScaledRoot(CentreValues(ys, yMean), 1);
  for (Double& v : ys) v = yLength != 0 ? v / yLength : 0.0;
  TRidgeSolution sol;
  if (!SolveRidge(z, m, ys, Lambda, sol)) return false;
  TDoubleArray b(n + 1, 0.0);
  Double constant = yMean;
  for (std::size_t j = 0; j < n; ++j) {
    if (length[j] != 0) b[j] = sol.Coeffs[j] * (yLength / length[j]);
    constant -= b[j] * mean[j];
  }
  b[n] = constant;
  if (Fitted != nullptr) {
    // mean_y + sum b_j (x_ij - mean_j): the centred form keeps the precision of offset data.
    TDoubleArray f(static_cast<std::size_t>(m), yMean);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t r = 0; r < f.size(); ++r) f[r] += b[j] * (z[j][r] * length[j]);
    StoreValues(*Fitted, f);
  }
  StoreValues(*Coeffs, b);
  StoreValues(*StdCoeffs, sol.Coeffs);
  if (VIF != nullptr) StoreValues(*VIF, sol.VarFactors);
  Failed = sol.Dropped;
  return true;
}

Integer VarInflatFactor(const TMatrix* Data, const TIntArray& Columns, TDoubleArray& VIF,
                        const TOnPercentDoneEvent& OnPercentDone) {
  if (Data == nullptr || Columns.empty()) return -1;
  const Integer m = Data->NrOfRows();
  const Integer k = static_cast<Integer>(Columns.size());
  if (m < 2) return -1;
  for (const Integer c : Columns) {
    if (c < 1 || c > Data->NrOfColumns()) return -2;
  }
  for (const Integer c : Columns)
    for (Integer r = 1; r <= m; ++r)
      if (!std::isfinite(Data->GetVal(c, r))) return -4;
  // Each listed column centred and scaled to unit length (a constant column becomes 0): the
  // regression of a column on the others and a constant term is the regression of its
  // standardized form on theirs without one, and standardized columns have the same size
  // whatever the data's unit or offset (columns near 1E13 beside a constant term, or near
  // 1E-15, looked singular to the decomposition, which then dropped them).
  const auto mm = static_cast<std::size_t>(m);
  TDouble2DArray z(Columns.size(), TDoubleArray(mm, 0.0));
  for (std::size_t j = 0; j < z.size(); ++j) {
    for (std::size_t r = 0; r < mm; ++r)
      z[j][r] = Data->GetVal(Columns[j], static_cast<Integer>(r) + 1);
    // Equal values stay 0 (their mean need not reproduce them, which would leave deviations).
    const bool Constant =
        std::all_of(z[j].begin(), z[j].end(), [&](Double v) { return v == z[j][0]; });
    Double mean = 0;
    const Double length = detail::ScaledRoot(CentreValues(z[j], mean), 1);
    const bool Scaled = !Constant && length > 0 && std::isfinite(length);
    for (Double& v : z[j]) v = Scaled ? v / length : 0.0;
  }
  TDoubleArray result(Columns.size(), 0.0);
  TMatrix x(nullptr);
  TVector y(nullptr);
  TVector coeffs(nullptr);
  if (k > 1) {
    x.Resize(k - 1, m);
    y.Resize(m);
    coeffs.Resize(k - 1);
  }
  for (Integer j = 0; j < k; ++j) {
    const TDoubleArray& target = z[static_cast<std::size_t>(j)];
    TDoubleArray fit(mm, 0.0);
    if (k > 1) {
      Integer col = 1;
      for (Integer i = 0; i < k; ++i) {
        if (i == j) continue;
        for (std::size_t r = 0; r < mm; ++r)
          x.SetVal(col, static_cast<Integer>(r) + 1, z[static_cast<std::size_t>(i)][r]);
        ++col;
      }
      for (std::size_t r = 0; r < mm; ++r) y.SetVal(static_cast<Integer>(r) + 1, target[r]);
      Boolean failed = false;
      if (!MultiLinReg(&x, &y, &coeffs, nullptr, failed)) return -3;
      fit = FittedValues(ColumnsOf(x), m, ValuesOf(coeffs), 0);
    }
    const detail::TScaledSquares tss = detail::SumOfSquaredDeviations([&](auto Take) {
      for (const Double v : target) Take(v);
    });
    const detail::TScaledSquares rss = ResidualSS(target, fit);
    // VIF = 1 / (1 - R^2) = TSS / RSS; a constant column, or one explained exactly, has an
    // infinite factor.
    result[static_cast<std::size_t>(j)] = tss.Sum > 0 && rss.Sum > 0
                                              ? detail::ScaledRatio(tss, rss)
                                              : std::numeric_limits<Double>::infinity();
    if (OnPercentDone) OnPercentDone(nullptr, static_cast<Integer>(100 * (j + 1) / k));
  }
  VIF = std::move(result);
  return 0;
}

Integer CheckParanthInExp(const String& Expr) {
  Integer depth = 0;
  Integer position = 0;
  for (const Char ch : Expr) {
    ++position;
    if (ch == u'(') {
      ++depth;
    } else if (ch == u')') {
      if (--depth < 0) return -position;
    }
  }
  return depth;
}

namespace {

bool IsNameStart(Char ch) {
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_';
}
bool IsDigit(Char ch) {
  return ch >= u'0' && ch <= u'9';
}

// End of the number that starts at i (a digit, or "." before a digit).
std::size_t SkipNumber(const String& s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

// Constants and word operators of the expression language.
bool IsReservedWord(StringView name) {
  static constexpr const char16_t* kWords[] = {u"pi", u"true", u"false", u"and",
                                               u"or", u"not",  u"xor",   u"mod"};
  for (const char16_t* w : kWords)
    if (SameText(name, w)) return true;
  return false;
}

}  // namespace

Integer ExtractVarNames(const String& Expr, TStringList* Names) {
  if (Names == nullptr) return -1;
  // Names seen so far, folded to lower case (they hold ASCII only), for a lookup that does not
  // grow with their number.
  std::unordered_set<String> seen;
  std::vector<String> found;
  std::size_t i = 0;
  while (i < Expr.size()) {
    const Char ch = Expr[i];
    if (IsDigit(ch) || (ch == u'.' && i + 1 < Expr.size() && IsDigit(Expr[i + 1]))) {
      i = SkipNumber(Expr, i);
    } else if (IsNameStart(ch)) {
      const std::size_t start = i;
      while (i < Expr.size() && (IsNameStart(Expr[i]) || IsDigit(Expr[i]))) ++i;
      const StringView name(Expr.data() + start, i - start);
      std::size_t next = i;
      while (next < Expr.size() && (Expr[next] == u' ' || Expr[next] == u'\t')) ++next;
      const bool isCall = next < Expr.size() && Expr[next] == u'(';
      if (!isCall && !IsReservedWord(name) && seen.insert(LowerCase(name)).second)
        found.emplace_back(name);
    } else {
      ++i;
    }
  }
  Names->Clear();
  for (const String& n : found) Names->Add(n);
  return static_cast<Integer>(found.size());
}

}  // namespace kyt
