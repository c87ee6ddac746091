// Partial least squares regression by SIMPLS (de Jong 1993).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/least_squares.h"
#include "numerics/math2/work_arrays.h"

namespace kyt {
namespace {

using TColumns = TDouble2DArray;  // [column][row]
using detail::ColumnsOf;
using detail::Dot;
using detail::StoreColumns;
using detail::StoreValues;

// M^T x for M given by columns: one value per column.
TDoubleArray TransposeTimes(const TColumns& M, const TDoubleArray& x) {
  TDoubleArray r(M.size());
  for (std::size_t c = 0; c < M.size(); ++c) r[c] = Dot(M[c], x);
  return r;
}

// M x for M given by columns.
TDoubleArray Times(const TColumns& M, const TDoubleArray& x, std::size_t rows) {
  TDoubleArray r(rows, 0.0);
  for (std::size_t c = 0; c < M.size(); ++c)
    for (std::size_t i = 0; i < rows; ++i) r[i] += M[c][i] * x[c];
  return r;
}

// x := x - B (B^T x) for the orthonormal columns B.
void Orthogonalize(TDoubleArray& x, const TColumns& B) {
  for (const TDoubleArray& b : B) {
    const Double d = Dot(b, x);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] -= b[i] * d;
  }
}

// Centres the columns (and scales them to unit sample standard deviation); returns the
// means and scales. The standard deviation is formed in units of a power of two where the
// squares of tiny or huge deviations would under- or overflow.
void Prepare(TColumns& M, Boolean Standardize, TDoubleArray& Mean, TDoubleArray& Scale) {
  Mean.assign(M.size(), 0.0);
  Scale.assign(M.size(), 1.0);
  for (std::size_t c = 0; c < M.size(); ++c) {
    TDoubleArray& col = M[c];
    const Double mean = detail::PlainMeanOf(
        [&](auto&& Fn) {
          for (const Double v : col) Fn(v);
        },
        static_cast<Double>(col.size()));
    for (Double& v : col) v -= mean;
    const detail::TScaledSquares ss = detail::SumOfSquaredDeviations([&](auto Take) {
      for (const Double v : col) Take(v);
    });
    Mean[c] = mean;
    const Double sd = detail::ScaledRoot(ss, static_cast<Double>(col.size() - 1));
    if (Standardize && sd > 0 && std::isfinite(sd)) {
      Scale[c] = sd;
      for (Double& v : col) v /= sd;
    }
  }
}

// Without standardization the products of the method reach the fourth power of the data's
// unit (the scores of Y); data whose largest centred magnitude lies outside 2^-200 .. 2^200
// are therefore divided by a power of two near it (one for all columns of a matrix, which
// keeps their relative weights; exact), and the outputs scaled back. 1: no unit needed.
Double CommonUnit(TColumns& M) {
  Double Big = 0;
  for (const TDoubleArray& col : M)
    for (const Double v : col) Big = std::max(Big, std::fabs(v));
  if (!(Big > 0) || !std::isfinite(Big) || (Big >= 0x1p-200 && Big <= 0x1p200)) return 1.0;
  const Double Unit = detail::PowerOfTwoScale(Big);
  for (TDoubleArray& col : M)
    for (Double& v : col) v = v / Unit;
  return Unit;
}

Double SumOfSquares(const TColumns& M) {
  Double s = 0;
  for (const TDoubleArray& c : M) s += Dot(c, c);
  return s;
}

struct TPLSModel {
  TColumns R, T, P, Q, U, V;
  TDoubleArray FracX, FracY;
};

}  // namespace

Integer SimPLS(const TMatrix* X, const TMatrix* Y, Integer NrComp, Boolean Standardize,
               TMatrix* Weights, TMatrix* ScoresX, TMatrix* LoadingsX, TMatrix* LoadingsY,
               TMatrix* ScoresY, TMatrix* Basis, TVector* VarFracX, TVector* VarFracY,
               TMatrix* Coeffs) {
  if (X == nullptr || Y == nullptr || Weights == nullptr || ScoresX == nullptr ||
      LoadingsX == nullptr || LoadingsY == nullptr || ScoresY == nullptr || Basis == nullptr ||
      VarFracX == nullptr || VarFracY == nullptr || Coeffs == nullptr)
    return -1;
  const Integer nObs = X->NrOfRows();
  if (nObs != Y->NrOfRows() || nObs < 2) return -2;
  if (NrComp < 1) return -3;
  TColumns x0 = ColumnsOf(*X);
  TColumns y0 = ColumnsOf(*Y);
  const std::size_t n = static_cast<std::size_t>(nObs);
  const std::size_t p = x0.size();
  const std::size_t m = y0.size();
  TDoubleArray xMean;
  TDoubleArray xScale;
  TDoubleArray yMean;
  TDoubleArray yScale;
  Prepare(x0, Standardize, xMean, xScale);
  Prepare(y0, Standardize, yMean, yScale);
  const Double ux = CommonUnit(x0), uy = CommonUnit(y0);
  for (Double& v : xScale) v = v * ux;
  for (Double& v : yScale) v = v * uy;
  const Double ssX = SumOfSquares(x0);
  const Double ssY = SumOfSquares(y0);

  // S = X0^T Y0, p x m, by columns (one per response).
  TColumns s(m);
  for (std::size_t k = 0; k < m; ++k) s[k] = TransposeTimes(x0, y0[k]);

  const std::size_t maxComp = std::min({static_cast<std::size_t>(NrComp), p, n - 1});
  TPLSModel model;
  Double firstSv = 0;
  for (std::size_t a = 0; a < maxComp; ++a) {
    TColumns su;
    TDoubleArray sv;
    TColumns svV;
    if (!detail::SortedSingValDecomp(s, static_cast<Integer>(p), su, sv, svV)) return -4;
    if (a == 0) firstSv = sv[0];
    if (!(sv[0] > 1e-12 * firstSv)) break;
    TDoubleArray r = su[0];
    std::size_t lead = 0;
    for (std::size_t i = 1; i < p; ++i)
      if (std::fabs(r[i]) > std::fabs(r[lead])) lead = i;
    if (r[lead] < 0)
      for (Double& v : r) v = -v;
    TDoubleArray t = Times(x0, r, n);
    const Double tNorm = std::sqrt(Dot(t, t));
    if (!(tNorm > 0)) break;
    for (Double& v : t) v /= tNorm;
    for (Double& v : r) v /= tNorm;
    const TDoubleArray pl = TransposeTimes(x0, t);
    const TDoubleArray ql = TransposeTimes(y0, t);
    TDoubleArray u = Times(y0, ql, n);
    TDoubleArray v = pl;
    Orthogonalize(v, model.V);
    Orthogonalize(u, model.T);
    const Double vNorm = std::sqrt(Dot(v, v));
    if (!(vNorm > 0)) break;
    for (Double& e : v) e /= vNorm;
    // Deflation S := S - v (v^T S), column by column.
    for (TDoubleArray& sk : s) {
      const Double d = Dot(v, sk);
      for (std::size_t i = 0; i < p; ++i) sk[i] -= v[i] * d;
    }
    model.FracX.push_back(ssX > 0 ? Dot(pl, pl) / ssX : 0.0);
    model.FracY.push_back(ssY > 0 ? Dot(ql, ql) / ssY : 0.0);
    model.R.push_back(std::move(r));
    model.T.push_back(std::move(t));
    model.P.push_back(pl);
    model.Q.push_back(ql);
    model.U.push_back(std::move(u));
    model.V.push_back(std::move(v));
  }

  // B = R Q^T in the scaled units, then b_jk = B_jk sy_k / sx_j and the constant terms.
  TColumns b(m, TDoubleArray(p + 1, 0.0));
  for (std::size_t k = 0; k < m; ++k) {
    Double constant = yMean[k];
    for (std::size_t j = 0; j < p; ++j) {
      Double bjk = 0;
      for (std::size_t a = 0; a < model.R.size(); ++a) bjk += model.R[a][j] * model.Q[a][k];
      bjk = bjk * yScale[k] / xScale[j];
      b[k][j] = bjk;
      constant -= bjk * xMean[j];
    }
    b[k][p] = constant;
  }
  const auto nComp = static_cast<Integer>(model.R.size());
  // The outputs of the method in the units of the centred (standardized) data: the weights
  // carry the inverse of the unit of X, the loadings its unit and Y's, the scores of Y Y's
  // unit squared.
  if (ux != 1 || uy != 1) {
    const auto Scale = [](TColumns& M, Double f) {
      for (TDoubleArray& col : M)
        for (Double& v : col) v = v * f;
    };
    Scale(model.R, 1 / ux);
    Scale(model.P, ux);
    Scale(model.Q, uy);
    Scale(model.U, uy);
    Scale(model.U, uy);
  }
  if (nComp > 0) {
    StoreColumns(*Weights, model.R, p);
    StoreColumns(*ScoresX, model.T, n);
    StoreColumns(*LoadingsX, model.P, p);
    StoreColumns(*LoadingsY, model.Q, m);
    StoreColumns(*ScoresY, model.U, n);
    StoreColumns(*Basis, model.V, p);
    StoreValues(*VarFracX, model.FracX);
    StoreValues(*VarFracY, model.FracY);
  }
  StoreColumns(*Coeffs, b, p + 1);
  return nComp;
}

}  // namespace kyt
