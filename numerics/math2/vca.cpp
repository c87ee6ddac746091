// Vertex component analysis (Nascimento and Bioucas-Dias 2005).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/least_squares.h"
#include "numerics/math2/work_arrays.h"

namespace kyt {
namespace {

using detail::Dot;

// Standard normal deviates by the polar method from a 64-bit Mersenne Twister with a fixed
// seed; both are defined exactly, so the sequence is the same on every platform.
class TGaussSource {
 public:
  Double Next() {
    if (FHasSpare) {
      FHasSpare = false;
      return FSpare;
    }
    for (;;) {
      const Double u = 2 * Uniform() - 1;
      const Double v = 2 * Uniform() - 1;
      const Double s = u * u + v * v;
      if (s >= 1 || s == 0) continue;
      const Double f = std::sqrt(-2 * std::log(s) / s);
      FSpare = v * f;
      FHasSpare = true;
      return u * f;
    }
  }

 private:
  Double Uniform() { return static_cast<Double>(FGen() >> 11) * 0x1.0p-53; }
  std::mt19937_64 FGen{20050401u};
  Double FSpare = 0;
  bool FHasSpare = false;
};

// Orthonormal basis of the span of the given vectors (modified Gram-Schmidt, twice; a vector
// whose remainder is below 1E-12 of its length adds nothing).
TDouble2DArray RangeBasis(const TDouble2DArray& Vectors) {
  TDouble2DArray basis;
  for (const TDoubleArray& a : Vectors) {
    const Double len = std::sqrt(Dot(a, a));
    if (!(len > 0)) continue;
    TDoubleArray q = a;
    for (int pass = 0; pass < 2; ++pass)
      for (const TDoubleArray& b : basis) {
        const Double d = Dot(b, q);
        for (std::size_t i = 0; i < q.size(); ++i) q[i] -= b[i] * d;
      }
    const Double rest = std::sqrt(Dot(q, q));
    if (!(rest > 1e-12 * len)) continue;
    for (Double& v : q) v /= rest;
    basis.push_back(std::move(q));
  }
  return basis;
}

}  // namespace

Boolean VertexCompAnalysis(const TMatrix* Data, Integer NrEndMembers, Boolean HighSNR,
                           TMatrix* EndMembers, TIntVector* Indices, TMatrix* Projected) {
  if (Data == nullptr || EndMembers == nullptr || Indices == nullptr || Projected == nullptr)
    return false;
  const Integer nPix = Data->NrOfRows();
  const Integer nBands = Data->NrOfColumns();
  if (NrEndMembers < 2 || NrEndMembers > nBands || NrEndMembers > nPix) return false;
  const auto p = static_cast<std::size_t>(NrEndMembers);
  const auto N = static_cast<std::size_t>(nPix);
  const auto L = static_cast<std::size_t>(nBands);
  // The data as the columns of the N x L pixel matrix (one array per band). Data whose largest
  // magnitude lies outside 2^-250 .. 2^250 would under- or overflow the powers and projective
  // scalings below: they are taken in units of a power of two near it (exact; the choice of
  // pixels does not depend on the unit), the projected data scaled back at the end.
  TDouble2DArray r = detail::ColumnsOf(*Data);
  const Double Unit = detail::ToDistanceUnit(r);

  // Principal directions about the mean: the right singular vectors of the centred data.
  TDoubleArray mean(L, 0.0);
  TDouble2DArray centred = r;
  for (std::size_t b = 0; b < L; ++b) {
    for (const Double v : r[b]) mean[b] += v;
    mean[b] /= static_cast<Double>(N);
    for (Double& v : centred[b]) v -= mean[b];
  }
  TDouble2DArray u;
  TDoubleArray sv;
  TDouble2DArray dirs;
  if (!detail::SortedSingValDecomp(centred, nPix, u, sv, dirs)) return false;

  // Projection of pixel i onto direction k: sum over the bands of x_ib dir_k(b).
  auto project = [&](const TDouble2DArray& X, const TDoubleArray& dir, std::size_t i) {
    Double s = 0;
    for (std::size_t b = 0; b < L; ++b) s += X[b][i] * dir[b];
    return s;
  };

  bool high = HighSNR;
  if (!high) {
    // SNR estimate: P_y the mean power of the pixels, P_x that of their projections onto the
    // first p principal directions plus the power of the mean; SNR = 10 lg((P_x - p/L P_y) /
    // (P_y - P_x)). No noise left (P_y <= P_x) counts as high, no signal left as low.
    Double py = 0;
    for (std::size_t b = 0; b < L; ++b) py += Dot(r[b], r[b]);
    py /= static_cast<Double>(N);
    Double px = Dot(mean, mean);
    Double projected = 0;
    for (std::size_t k = 0; k < p; ++k)
      for (std::size_t i = 0; i < N; ++i) {
        const Double x = project(centred, dirs[k], i);
        projected += x * x;
      }
    px += projected / static_cast<Double>(N);
    const Double signal = px - static_cast<Double>(p) / static_cast<Double>(L) * py;
    const Double noise = py - px;
    if (!(noise > 0)) {
      high = true;
    } else if (signal > 0) {
      const Double snr = 10 * std::log10(signal / noise);
      high = snr >= 15 + 10 * std::log10(static_cast<Double>(p));
    }
  }

  // y: p coordinates per pixel (y[k][i]); proj: the projected pixels, by bands.
  TDouble2DArray y(p, TDoubleArray(N, 0.0));
  TDouble2DArray proj(L, TDoubleArray(N, 0.0));
  if (high) {
    TDouble2DArray rawDirs;
    if (!detail::SortedSingValDecomp(r, nPix, u, sv, rawDirs)) return false;
    TDouble2DArray x(p, TDoubleArray(N));
    for (std::size_t k = 0; k < p; ++k)
      for (std::size_t i = 0; i < N; ++i) x[k][i] = project(r, rawDirs[k], i);
    for (std::size_t k = 0; k < p; ++k)
      for (std::size_t b = 0; b < L; ++b)
        for (std::size_t i = 0; i < N; ++i) proj[b][i] += rawDirs[k][b] * x[k][i];
    TDoubleArray xMean(p, 0.0);
    for (std::size_t k = 0; k < p; ++k) {
      for (const Double v : x[k]) xMean[k] += v;
      xMean[k] /= static_cast<Double>(N);
    }
    for (std::size_t i = 0; i < N; ++i) {
      Double scale = 0;
      for (std::size_t k = 0; k < p; ++k) scale += x[k][i] * xMean[k];
      if (scale == 0) continue;  // undefined projective image: left at 0
      for (std::size_t k = 0; k < p; ++k) y[k][i] = x[k][i] / scale;
    }
  } else {
    const std::size_t d = p - 1;
    Double cMax = 0;
    for (std::size_t i = 0; i < N; ++i) {
      Double norm2 = 0;
      for (std::size_t k = 0; k < d; ++k) {
        y[k][i] = project(centred, dirs[k], i);
        norm2 += y[k][i] * y[k][i];
      }
      cMax = std::max(cMax, norm2);
    }
    const Double c = std::sqrt(cMax);
    for (std::size_t b = 0; b < L; ++b)
      for (std::size_t i = 0; i < N; ++i) {
        Double v = mean[b];
        for (std::size_t k = 0; k < d; ++k) v += dirs[k][b] * y[k][i];
        proj[b][i] = v;
      }
    for (std::size_t i = 0; i < N; ++i) y[d][i] = c;
  }

  // The vertices: p directions, each orthogonal to the pixels chosen before.
  TGaussSource gauss;
  TDouble2DArray chosen;  // the y of the chosen pixels
  TDoubleArray axis(p, 0.0);
  axis[p - 1] = 1;
  TIntArray index;
  for (std::size_t step = 0; step < p; ++step) {
    const TDouble2DArray basis = RangeBasis(step == 0 ? TDouble2DArray{axis} : chosen);
    TDoubleArray f(p);
    Double fLen = 0;
    // A Gaussian vector has a component outside a proper subspace with probability 1; a few
    // draws guard against the rare one that does not.
    for (int draw = 0; draw < 8 && !(fLen > 0); ++draw) {
      for (Double& v : f) v = gauss.Next();
      for (const TDoubleArray& b : basis) {
        const Double dd = Dot(b, f);
        for (std::size_t k = 0; k < p; ++k) f[k] -= b[k] * dd;
      }
      fLen = std::sqrt(Dot(f, f));
    }
    if (!(fLen > 0)) return false;
    std::size_t best = 0;
    Double bestAbs = -1;
    for (std::size_t i = 0; i < N; ++i) {
      Double v = 0;
      for (std::size_t k = 0; k < p; ++k) v += f[k] * y[k][i];
      if (std::fabs(v) > bestAbs) {
        bestAbs = std::fabs(v);
        best = i;
      }
    }
    TDoubleArray yi(p);
    for (std::size_t k = 0; k < p; ++k) yi[k] = y[k][best];
    chosen.push_back(std::move(yi));
    index.push_back(static_cast<Integer>(best) + 1);
  }

  if (Unit != 1)
    for (TDoubleArray& Band : proj)
      for (Double& v : Band) v = v * Unit;
  TDouble2DArray ends(L, TDoubleArray(p));
  for (std::size_t b = 0; b < L; ++b)
    for (std::size_t j = 0; j < p; ++j)
      ends[b][j] = proj[b][static_cast<std::size_t>(index[j] - 1)];
  detail::StoreColumns(*EndMembers, ends, p);
  detail::StoreColumns(*Projected, proj, N);
  Indices->Resize(NrEndMembers);
  for (std::size_t j = 0; j < p; ++j) Indices->SetVal(static_cast<Integer>(j) + 1, index[j]);
  return true;
}

}  // namespace kyt
