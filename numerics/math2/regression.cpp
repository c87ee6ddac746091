// Multivariate regression routines and expression utilities.
#include <cmath>
#include <limits>
#include <utility>

#include "numerics/KYT_math2.h"
#include "numerics/math2/least_squares.h"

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
      Double rss = 0;
      for (Integer r = 1; r <= m; ++r) {
        Double fit = 0;
        for (Integer c = 1; c <= n; ++c) fit += X->GetVal(c, r) * Coeffs->GetVal(c);
        const Double e = y->GetVal(r) - fit;
        rss += e * e;
      }
      scale = std::sqrt(rss / (m - n));
    }
    for (Integer i = 1; i <= n; ++i) dev->SetVal(i, dev->GetVal(i) * scale);
  }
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
  TDoubleArray result(Columns.size(), 0.0);
  // Design: the other selected columns and a constant term.
  TMatrix x(nullptr);
  x.Resize(k, m);
  TVector y(nullptr);
  y.Resize(m);
  TVector coeffs(nullptr);
  coeffs.Resize(k);
  for (Integer j = 0; j < k; ++j) {
    Integer col = 1;
    for (Integer i = 0; i < k; ++i) {
      if (i == j) continue;
      for (Integer r = 1; r <= m; ++r) x.SetVal(col, r, Data->GetVal(Columns[i], r));
      ++col;
    }
    for (Integer r = 1; r <= m; ++r) {
      x.SetVal(k, r, 1.0);
      y.SetVal(r, Data->GetVal(Columns[j], r));
    }
    Boolean failed = false;
    if (!MultiLinReg(&x, &y, &coeffs, nullptr, failed)) return -3;
    Double mean = 0;
    for (Integer r = 1; r <= m; ++r) mean += y.GetVal(r);
    mean /= m;
    Double tss = 0;
    Double rss = 0;
    for (Integer r = 1; r <= m; ++r) {
      Double fit = 0;
      for (Integer c = 1; c <= k; ++c) fit += x.GetVal(c, r) * coeffs.GetVal(c);
      const Double d = y.GetVal(r) - mean;
      const Double e = y.GetVal(r) - fit;
      tss += d * d;
      rss += e * e;
    }
    // VIF = 1 / (1 - R^2) = TSS / RSS; a constant column, or one explained exactly, has an
    // infinite factor.
    result[static_cast<std::size_t>(j)] =
        tss > 0 && rss > 0 ? tss / rss : std::numeric_limits<Double>::infinity();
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

}  // namespace kyt
