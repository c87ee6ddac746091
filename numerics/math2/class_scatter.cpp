// Class scatter matrices of linear discriminant analysis, the Mahalanobis distance and the
// Fisher ratio.
#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/stable_sums.h"

namespace kyt {

Integer ClassScatterMatrices(const TDouble2DArray& Data, const TIntArray& ClassNr,
                             Integer& NumClasses, TIntArray& ClassCnt, TDouble2DArray& ClassMeans,
                             TDouble2DArray& ClassVars, TDouble2DArray& SB, TDouble2DArray& SW) {
  // Without a variable there are no objects to count, and a ragged Data has no single N.
  if (Data.empty()) return -1;
  const std::size_t nObj = Data[0].size();
  for (const TDoubleArray& column : Data) {
    if (column.size() != nObj) return -1;
  }
  if (ClassNr.size() != nObj) return -1;
  const std::size_t nVar = Data.size();
  const Int64 n = static_cast<Int64>(nObj);

  // Variables whose largest magnitude lies outside 2^-250 .. 2^250 (far below 1E-75 or above
  // 1E75) would under- or overflow their squares and products: they are taken in units of a
  // power of two near it (exact), and the results scaled back (a variance or scatter beyond the
  // Double range is infinity of its sign, one below it 0).
  TDoubleArray unit(nVar, 1.0);
  bool Units = false;
  bool DataFinite = true;
  for (std::size_t v = 0; v < nVar; ++v) {
    Double Big = 0;
    for (const Double x : Data[v]) Big = std::max(Big, std::fabs(x));
    DataFinite = DataFinite && std::isfinite(Big);
    if (Big > 0 && std::isfinite(Big) && (Big < 0x1p-250 || Big > 0x1p250)) {
      unit[v] = detail::PowerOfTwoScale(Big);
      Units = true;
    }
  }
  TDouble2DArray ScaledData;
  if (Units) {
    ScaledData = Data;
    for (std::size_t v = 0; v < nVar; ++v)
      for (Double& x : ScaledData[v]) x = x / unit[v];
  }
  const TDouble2DArray& D = Units ? ScaledData : Data;

  TDoubleArray overall;
  EdgeVector(D, orHoriz, eopMean, overall);

  TIntArray counts(nObj, 0);
  NumClasses = 0;
  Integer status = 0;
  for (const Integer c : ClassNr) {
    if (c >= 1 && c <= n) {
      ++counts[static_cast<std::size_t>(c - 1)];
    } else {
      status = -2;
    }
  }
  if (status != 0) {
    ClassCnt = std::move(counts);
    return status;
  }
  std::size_t k = 0;
  while (k < nObj && counts[k] > 0) ++k;
  NumClasses = static_cast<Integer>(k);
  for (std::size_t j = k; j < nObj; ++j) {
    if (counts[j] > 0) {
      ClassCnt = std::move(counts);
      return -3;
    }
  }
  counts.resize(k);

  TDouble2DArray means(nVar, TDoubleArray(k, 0.0));
  TDouble2DArray vars(nVar, TDoubleArray(k, 0.0));
  TDouble2DArray sb(nVar, TDoubleArray(nVar, 0.0));
  TDouble2DArray sw(nVar, TDoubleArray(nVar, 0.0));
  auto classOf = [&](std::size_t o) { return static_cast<std::size_t>(ClassNr[o] - 1); };
  for (std::size_t o = 0; o < nObj; ++o)
    for (std::size_t v = 0; v < nVar; ++v) means[v][classOf(o)] += D[v][o];
  for (std::size_t c = 0; c < k; ++c)
    for (std::size_t v = 0; v < nVar; ++v) means[v][c] /= counts[c];
  // Variances from the deviations about the class means; a class of one member has none
  // observable: 0.
  for (std::size_t o = 0; o < nObj; ++o) {
    for (std::size_t v = 0; v < nVar; ++v) {
      const Double d = D[v][o] - means[v][classOf(o)];
      vars[v][classOf(o)] += d * d;
    }
  }
  for (std::size_t c = 0; c < k; ++c) {
    for (std::size_t v = 0; v < nVar; ++v)
      vars[v][c] = counts[c] > 1 ? std::fabs(vars[v][c] / (counts[c] - 1)) : 0.0;
  }
  for (std::size_t c = 0; c < k; ++c)
    for (std::size_t v = 0; v < nVar; ++v)
      for (std::size_t w = 0; w < nVar; ++w)
        sb[v][w] += counts[c] * (means[v][c] - overall[v]) * (means[w][c] - overall[w]);
  for (std::size_t o = 0; o < nObj; ++o) {
    const std::size_t c = classOf(o);
    for (std::size_t v = 0; v < nVar; ++v)
      for (std::size_t w = 0; w < nVar; ++w)
        sw[v][w] += (D[v][o] - means[v][c]) * (D[w][o] - means[w][c]);
  }
  if (Units) {
    for (std::size_t v = 0; v < nVar; ++v) {
      for (Double& x : means[v]) x = x * unit[v];
      for (Double& x : vars[v]) x = unit[v] * (unit[v] * x);
      for (std::size_t w = 0; w < nVar; ++w) {
        sb[v][w] = unit[v] * (unit[w] * sb[v][w]);
        sw[v][w] = unit[v] * (unit[w] * sw[v][w]);
      }
    }
  }
  // Finite data with a statistic beyond the Double range: stored, and reported.
  bool Beyond = false;
  for (const TDouble2DArray* a : {&means, &vars, &sb, &sw})
    for (const TDoubleArray& col : *a)
      for (const Double x : col) Beyond = Beyond || !std::isfinite(x);
  ClassCnt = std::move(counts);
  ClassMeans = std::move(means);
  ClassVars = std::move(vars);
  SB = std::move(sb);
  SW = std::move(sw);
  return DataFinite && Beyond ? -4 : 0;
}

Double MahalanobisDistance(const TVector& x, const TVector& y, const TMatrix& InvCov) {
  const Integer p = x.NrOfElem();
  if (y.NrOfElem() != p) {
    throw EKYTVectorError(u"MahalanobisDistance: dimensions of vectors do not match");
  }
  if (InvCov.NrOfRows() != InvCov.NrOfColumns()) {
    throw EKYTVectorError(u"MahalanobisDistance: inverse covariance matrix is not quadratric");
  }
  if (p != InvCov.NrOfColumns()) {
    throw EKYTVectorError(
        u"MahalanobisDistance: dimension of vectors and inverse covariance matrix do not match");
  }
  Double d2 = 0;
  for (Integer i = 1; i <= p; ++i) {
    Double row = 0;
    for (Integer j = 1; j <= p; ++j) row += (x.GetVal(j) - y.GetVal(j)) * InvCov.GetVal(j, i);
    d2 += row * (x.GetVal(i) - y.GetVal(i));
  }
  if (d2 < 0) {
    throw EKYTVectorError(
        u"MahalanobisDistance: the inverse covariance matrix must be symmetric and positive "
        u"definite");
  }
  return std::sqrt(d2);
}

Double CalcFishQ(Double Mean1, Double Mean2, Double StdDev1, Double StdDev2) {
  Double denominator = StdDev1 * StdDev1 + StdDev2 * StdDev2;
  if (denominator < 1e-6) denominator = 1e-6;
  const Double d = Mean1 - Mean2;
  return d * d / denominator;
}

}  // namespace kyt
