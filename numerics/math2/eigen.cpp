// Covariance-type matrices, eigen analysis of symmetric matrices by cyclic Jacobi rotations,
// and principal components, with the unit's process-wide eigen store.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"

namespace kyt {
namespace {

// The eigen store: the result of the last CalcEigVec, process-wide and unguarded.
// EigenVectors is row-major: component j of eigenvector k at (j - 1) n + (k - 1).
struct TEigenStore {
  Integer Size = 0;
  std::vector<Double> Values;
  std::vector<Double> Vectors;
};
TEigenStore gEigen;

constexpr Integer kMaxEigenOrder = 10000;

// One progress step by k.
void Progress(Double k) {
  Double v = ProcStat.load();
  while (!ProcStat.compare_exchange_weak(v, v + k)) {
  }
  if (FeedBackProcType f = MathFeedBackProc.load()) f(v + k);
}

// Mean and sample variance of column c over rows lo .. hi (n = hi - lo + 1 >= 2), the
// variance from the deviations about the mean with the corrected two-pass form; negative
// results become 0. The caller made the progress steps of the first pass.
struct TMoments {
  Double Mean = 0;
  Double Var = 0;
};
TMoments ColumnMoments(const TMatrix& data, Integer c, Integer lo, Integer hi, Double sum) {
  const Double n = static_cast<Double>(hi) - lo + 1;
  TMoments m;
  m.Mean = sum / n;
  Double dev = 0;
  Double dev2 = 0;
  for (Integer r = lo; r <= hi; ++r) {
    const Double d = data.GetVal(c, r) - m.Mean;
    dev += d;
    dev2 += d * d;
  }
  m.Var = std::max(0.0, (dev2 - dev * dev / n) / (n - 1));
  return m;
}

}  // namespace

Boolean CalcCovar(const TMatrix* data, TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR,
                  Integer HiR, Integer Mode) {
  AbortMathProc = false;
  if (data == nullptr || CovarMat == nullptr) return false;
  if (LoC == 0 && HiC == 0) {
    LoC = 1;
    HiC = data->NrOfColumns();
  }
  const Integer p = HiC - LoC + 1;
  const Integer n = HiR - LoR + 1;
  if (CovarMat->NrOfColumns() < p || CovarMat->NrOfRows() < p) return false;
  // Fewer than two observations estimate nothing: every element becomes NaN.
  const Double divisor = n >= 2 ? n - 1.0 : std::numeric_limits<Double>::quiet_NaN();
  std::vector<TMoments> moments(static_cast<std::size_t>(std::max(p, 0)));
  if (Mode > 0) {
    std::vector<Double> sums(moments.size(), 0.0);
    for (Integer r = LoR; r <= HiR; ++r) {
      for (Integer i = 0; i < p; ++i) sums[i] += data->GetVal(LoC + i, r);
      Progress(1);
    }
    if (n >= 2) {
      for (Integer i = 0; i < p; ++i) moments[i] = ColumnMoments(*data, LoC + i, LoR, HiR, sums[i]);
    }
  }
  for (Integer i = 1; i <= p; ++i) {
    if (AbortMathProc) break;
    const Integer cx = LoC + i - 1;
    const TMoments& mx = moments[i - 1];
    for (Integer j = 1; j <= i; ++j) {
      Progress(n);
      const Integer cy = LoC + j - 1;
      const TMoments& my = moments[j - 1];
      Double sum = 0;
      switch (Mode) {
        case 0:
          for (Integer r = LoR; r <= HiR; ++r) sum += data->GetVal(cx, r) * data->GetVal(cy, r);
          break;
        case 1:
          for (Integer r = LoR; r <= HiR; ++r)
            sum += (data->GetVal(cx, r) - mx.Mean) * (data->GetVal(cy, r) - my.Mean);
          break;
        case 2:
        case 3: {
          Double d = std::sqrt(mx.Var * my.Var);
          if (d == 0) d = 1e-38;
          for (Integer r = LoR; r <= HiR; ++r)
            sum += (data->GetVal(cx, r) - mx.Mean) * (data->GetVal(cy, r) - my.Mean) / d;
          break;
        }
        case 4:
          for (Integer r = LoR; r <= HiR; ++r) {
            const Double d = data->GetVal(cx, r) - data->GetVal(cy, r);
            sum += d * d;
          }
          break;
        default:
          break;
      }
      Double c = 0;
      if (Mode >= 0 && Mode <= 4) c = sum / divisor;
      if (Mode == 3) c = c * c;
      if (Mode == 2 && i == j && n >= 2) c = 1.0;
      CovarMat->SetVal(j, i, c);
      CovarMat->SetVal(i, j, c);
    }
  }
  return !AbortMathProc;
}

Boolean CalcEigVec(TMatrix* Mat) {
  if (Mat == nullptr) return false;
  const Integer n = Mat->NrOfColumns();
  if (n > kMaxEigenOrder) return false;
  const std::size_t nn = static_cast<std::size_t>(n);
  gEigen.Size = n;
  try {
    gEigen.Vectors.assign(nn * nn, 0.0);
    gEigen.Values.assign(nn, 0.0);
  } catch (const std::bad_alloc&) {
    gEigen.Vectors = {};
    gEigen.Values = {};
    throw EKYTMath2Error(u"CalcEigVec: not enough memory");
  }
  AbortMathProc = false;
  Boolean result = true;
  std::vector<Double>& lambda = gEigen.Values;
  // V(j, k), 1-based: component j of eigenvector k.
  auto V = [&](Integer j, Integer k) -> Double& {
    return gEigen.Vectors[static_cast<std::size_t>(j - 1) * nn + static_cast<std::size_t>(k - 1)];
  };
  // A(r, c): row r, column c of Mat.
  auto A = [&](Integer r, Integer c) { return Mat->GetVal(c, r); };
  auto SetA = [&](Integer r, Integer c, Double v) { Mat->SetVal(c, r, v); };
  std::vector<Double> b(nn + 1, 0.0);
  std::vector<Double> z(nn + 1, 0.0);
  for (Integer i = 1; i <= n; ++i) {
    V(i, i) = 1;
    b[i] = A(i, i);
    lambda[i - 1] = b[i];
  }
  auto L = [&](Integer i) -> Double& { return lambda[static_cast<std::size_t>(i - 1)]; };

  bool ended = false;
  for (Integer pass = 1; !ended && !AbortMathProc; ++pass) {
    Progress(1);
    Double sm = 0;
    for (Integer p = 1; p < n; ++p)
      for (Integer q = p + 1; q <= n; ++q) sm += std::fabs(A(p, q));
    if (sm == 0) break;
    const Double threshold = pass < 4 ? 0.2 * sm / static_cast<Double>(Int64{n} * n) : 0.0;
    for (Integer p = 1; p < n && !AbortMathProc; ++p) {
      for (Integer q = p + 1; q <= n && !AbortMathProc; ++q) {
        Progress(1);
        const Double apq = A(p, q);
        const Double g = 200 * std::fabs(apq);
        if (pass >= 5 && std::fabs(L(p)) + g == std::fabs(L(p)) &&
            std::fabs(L(q)) + g == std::fabs(L(q))) {
          SetA(p, q, 0);
          continue;
        }
        if (!(std::fabs(apq) > threshold)) continue;
        Double h = L(q) - L(p);
        Double t;
        if (std::fabs(h) + g == std::fabs(h)) {
          t = apq / h;
        } else {
          const Double theta = h / apq / 2;
          t = 1 / (std::fabs(theta) + std::sqrt(theta * theta + 1));
          if (theta < 0) t = -t;
        }
        const Double c = 1 / std::sqrt(t * t + 1);
        const Double s = t * c;
        const Double tau = s / (1 + c);
        h = t * apq;
        z[p] -= h;
        z[q] += h;
        L(p) -= h;
        L(q) += h;
        SetA(p, q, 0);
        auto Rotate = [&](Double x, Double y, auto store) {
          store(x - s * (y + x * tau), y + s * (x - y * tau));
        };
        for (Integer j = 1; j < p; ++j)
          Rotate(A(j, p), A(j, q), [&](Double x, Double y) {
            SetA(j, p, x);
            SetA(j, q, y);
          });
        for (Integer j = p + 1; j < q; ++j)
          Rotate(A(p, j), A(j, q), [&](Double x, Double y) {
            SetA(p, j, x);
            SetA(j, q, y);
          });
        for (Integer j = q + 1; j <= n; ++j)
          Rotate(A(p, j), A(q, j), [&](Double x, Double y) {
            SetA(p, j, x);
            SetA(q, j, y);
          });
        for (Integer j = 1; j <= n; ++j)
          Rotate(V(j, p), V(j, q), [&](Double x, Double y) {
            V(j, p) = x;
            V(j, q) = y;
          });
      }
    }
    for (Integer i = 1; i <= n; ++i) {
      b[i] += z[i];
      L(i) = b[i];
      z[i] = 0;
    }
    if (pass == 100) {
      result = false;
      ended = true;
    }
  }
  if (AbortMathProc) result = false;
  return result;
}

Double GetEigenResult(Integer first, Integer second) {
  const Integer n = gEigen.Size;
  if (gEigen.Values.empty() || gEigen.Vectors.empty()) return 0.0;
  if (first < 1 || first > n || second < 0 || second > n) return 0.0;
  const std::size_t k = static_cast<std::size_t>(first - 1);
  if (second == 0) return gEigen.Values[k];
  return gEigen.Vectors[static_cast<std::size_t>(second - 1) * static_cast<std::size_t>(n) + k];
}

Integer GetEigenSize() {
  return gEigen.Size;
}

void RemoveEigenMatrix() {
  gEigen.Values = {};
  gEigen.Vectors = {};
}

Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode, Boolean Normalize) {
  const Integer p = HiC - LoC + 1;
  if (data == nullptr || p < 1) return false;
  {
    TMatrix covar(nullptr);
    covar.Resize(p, p);
    if (!CalcCovar(data, &covar, LoC, HiC, LoR, HiR, Mode)) return false;
    if (!CalcEigVec(&covar)) return false;
  }
  const std::size_t n = static_cast<std::size_t>(gEigen.Size);
  std::vector<Double>& lambda = gEigen.Values;
  if (Normalize) {
    Double total = 0;
    for (const Double v : lambda) total += std::fabs(v);
    if (total != 0) {
      for (Double& v : lambda) v /= total;
    }
  }
  // Selection by the largest positive value: positive eigenvalues first, descending.
  for (std::size_t i = 0; i < n; ++i) {
    Double best = 0;
    std::size_t k = i;
    for (std::size_t j = i; j < n; ++j) {
      if (lambda[j] > best) {
        best = lambda[j];
        k = j;
      }
    }
    if (k == i) continue;
    std::swap(lambda[i], lambda[k]);
    for (std::size_t row = 0; row < n; ++row)
      std::swap(gEigen.Vectors[row * n + i], gEigen.Vectors[row * n + k]);
  }
  return true;
}

Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode) {
  return CalcPrincComp(data, LoC, HiC, LoR, HiR, Mode, true);
}

}  // namespace kyt
