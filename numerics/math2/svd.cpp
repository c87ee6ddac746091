// Singular value decomposition (Golub-Reinsch), back-substitution, the guarded least-squares
// solver and the pseudo-inverse.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/math2/least_squares.h"
#include "platform/rtl/kernels.h"

namespace kyt {
namespace {

// |a| with the sign of b (b = 0 counts as positive).
Double Sign(Double a, Double b) {
  return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// QR sweeps allowed per singular value. Graded matrices of order 100 and more (condition 1E9
// and above) need up to some 45; the textbook bound of 30 failed on them.
constexpr Integer kMaxSweeps = 75;

// One progress step; true when the caller must stop.
bool ProgressAborts() {
  StepProcStat();
  return AbortMathProc;
}

// Rotates the pairs (X[r], Z[r]), r < Count: (x, z) -> (x c + z s, -x s + z c); the vector
// lanes hold different r.
[[gnu::always_inline]] inline void RotateBody(Double* __restrict X, Double* __restrict Z,
                                              std::size_t Count, Double c, Double s) {
  for (std::size_t r = 0; r < Count; ++r) {
    const Double x = X[r];
    const Double z = Z[r];
    X[r] = x * c + z * s;
    Z[r] = -x * s + z * c;
  }
}

using TRotateFn = void(Double*, Double*, std::size_t, Double, Double);

void RotateBaseline(Double* X, Double* Z, std::size_t Count, Double c, Double s) {
  RotateBody(X, Z, Count, c, s);
}
KYT_TARGET_AVX2 void RotateAvx2(Double* X, Double* Z, std::size_t Count, Double c, Double s) {
  RotateBody(X, Z, Count, c, s);
}
KYT_TARGET_AVX512 void RotateAvx512(Double* X, Double* Z, std::size_t Count, Double c, Double s) {
  RotateBody(X, Z, Count, c, s);
}

constinit kernels::TKernel<TRotateFn> RotateKernel{{kernels::cfAVX512, &RotateAvx512},
                                                   {kernels::cfAVX2, &RotateAvx2},
                                                   {kernels::cfNone, &RotateBaseline}};

// The matrix read as A(row, col) through the container's bounds-tested accessors (column
// first), so rows missing from a wide matrix read as 0 and writes to them are dropped.
class TRowCol {
 public:
  explicit TRowCol(TMatrix* m) : FM(m) {}
  Double operator()(Integer r, Integer c) const { return FM->GetVal(c, r); }
  void Set(Integer r, Integer c, Double v) const { FM->SetVal(c, r, v); }
  // Rotates columns j and i over rows 1..rows: (x, z) -> (x c + z s, -x s + z c).
  void Rotate(Integer rows, Integer j, Integer i, Double c, Double s) const {
    for (Integer r = 1; r <= rows; ++r) {
      const Double x = (*this)(r, j);
      const Double z = (*this)(r, i);
      Set(r, j, x * c + z * s);
      Set(r, i, -x * s + z * c);
    }
  }

 private:
  TMatrix* FM;
};

// A vector through its bounds-tested accessors.
class TVecRef {
 public:
  explicit TVecRef(TVector* v) : FV(v) {}
  Double GetVal(Integer i) const { return FV->GetVal(i); }
  void SetVal(Integer i, Double x) const { FV->SetVal(i, x); }

 private:
  TVector* FV;
};

// Contiguous column-major storage (Rows rows per column) read as A(row, col), 1-based.
class TColumns {
 public:
  TColumns(Double* p, std::size_t Rows) : FP(p), FLd(Rows) {}
  Double operator()(Integer r, Integer c) const { return *At(r, c); }
  void Set(Integer r, Integer c, Double v) const { *At(r, c) = v; }
  void Rotate(Integer rows, Integer j, Integer i, Double c, Double s) const {
    RotateKernel(At(1, j), At(1, i), static_cast<std::size_t>(rows), c, s);
  }

 private:
  Double* At(Integer r, Integer c) const {
    return FP + static_cast<std::size_t>(c - 1) * FLd + static_cast<std::size_t>(r - 1);
  }
  Double* FP;
  std::size_t FLd;
};

// Values 1 .. n of an array whose element 0 stays 0 (what the accessor gives below index 1).
class TValues {
 public:
  explicit TValues(Double* p) : FP(p) {}
  Double GetVal(Integer i) const { return FP[i]; }
  void SetVal(Integer i, Double x) const { FP[i] = x; }

 private:
  Double* FP;
};

// The decomposition of the m x n matrix a into a (becoming U), v and w. TA, TV: matrix views
// as A(row, col) with Set and Rotate; TW: a vector view with GetVal and SetVal, 0 at index 0.
template <class TA, class TV, class TW>
Boolean Decompose(const TA& a, const TV& v, const TW& w, Integer m, Integer n) {
  std::vector<Double> e(static_cast<std::size_t>(n) + 1, 0.0);  // superdiagonal, 1-based
  Boolean result = true;
  Double g = 0;
  Double scale = 0;
  Double anorm = 0;
  Integer l = 1;

  // Householder reduction to bidiagonal form.
  for (Integer i = 1; i <= n; ++i) {
    if (ProgressAborts()) return false;
    l = i + 1;
    e[i] = scale * g;
    g = 0;
    Double s = 0;
    scale = 0;
    if (i <= m) {
      for (Integer k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale != 0) {
        for (Integer k = i; k <= m; ++k) {
          a.Set(k, i, a(k, i) / scale);
          s += a(k, i) * a(k, i);
        }
        const Double f = a(i, i);
        g = -Sign(std::sqrt(s), f);
        const Double h = f * g - s;
        a.Set(i, i, f - g);
        if (i != n) {
          for (Integer j = l; j <= n; ++j) {
            s = 0;
            for (Integer k = i; k <= m; ++k) s += a(k, i) * a(k, j);
            const Double fac = s / h;
            for (Integer k = i; k <= m; ++k) a.Set(k, j, a(k, j) + fac * a(k, i));
          }
        }
        for (Integer k = i; k <= m; ++k) a.Set(k, i, a(k, i) * scale);
      }
    }
    w.SetVal(i, scale * g);
    g = 0;
    s = 0;
    scale = 0;
    if (i <= m && i != n) {
      for (Integer k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0) {
        for (Integer k = l; k <= n; ++k) {
          a.Set(i, k, a(i, k) / scale);
          s += a(i, k) * a(i, k);
        }
        const Double f = a(i, l);
        g = -Sign(std::sqrt(s), f);
        const Double h = f * g - s;
        a.Set(i, l, f - g);
        for (Integer k = l; k <= n; ++k) e[k] = a(i, k) / h;
        if (i != m) {
          for (Integer j = l; j <= m; ++j) {
            s = 0;
            for (Integer k = l; k <= n; ++k) s += a(j, k) * a(i, k);
            for (Integer k = l; k <= n; ++k) a.Set(j, k, a(j, k) + s * e[k]);
          }
        }
        for (Integer k = l; k <= n; ++k) a.Set(i, k, a(i, k) * scale);
      }
    }
    anorm = std::max(anorm, std::fabs(w.GetVal(i)) + std::fabs(e[i]));
  }

  // Accumulation of the right-hand transformations into V.
  for (Integer i = n; i >= 1; --i) {
    if (ProgressAborts()) return false;
    if (i < n) {
      if (g != 0) {
        for (Integer j = l; j <= n; ++j) v.Set(j, i, (a(i, j) / a(i, l)) / g);
        for (Integer j = l; j <= n; ++j) {
          Double s = 0;
          for (Integer k = l; k <= n; ++k) s += a(i, k) * v(k, j);
          for (Integer k = l; k <= n; ++k) v.Set(k, j, v(k, j) + s * v(k, i));
        }
      }
      for (Integer j = l; j <= n; ++j) {
        v.Set(i, j, 0);
        v.Set(j, i, 0);
      }
    }
    v.Set(i, i, 1);
    g = e[i];
    l = i;
  }

  // Accumulation of the left-hand transformations into A, which becomes U.
  for (Integer i = n; i >= 1; --i) {
    if (ProgressAborts()) return false;
    l = i + 1;
    g = w.GetVal(i);
    if (i < n) {
      for (Integer j = l; j <= n; ++j) a.Set(i, j, 0);
    }
    if (g != 0) {
      const Double gInv = 1 / g;
      if (i != n) {
        for (Integer j = l; j <= n; ++j) {
          Double s = 0;
          for (Integer k = l; k <= m; ++k) s += a(k, i) * a(k, j);
          const Double f = (s / a(i, i)) * gInv;
          for (Integer k = i; k <= m; ++k) a.Set(k, j, a(k, j) + f * a(k, i));
        }
      }
      for (Integer j = i; j <= m; ++j) a.Set(j, i, a(j, i) * gInv);
    } else {
      for (Integer j = i; j <= m; ++j) a.Set(j, i, 0);
    }
    a.Set(i, i, a(i, i) + 1);
  }

  // Diagonalization of the bidiagonal form by implicitly shifted QR sweeps.
  for (Integer k = n; k >= 1; --k) {
    if (ProgressAborts()) return false;
    for (Integer its = 1; its <= kMaxSweeps; ++its) {
      bool cancel = true;
      Integer nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (std::fabs(e[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (std::fabs(w.GetVal(nm)) + anorm == anorm) break;
      }
      if (cancel) {
        Double c = 0;
        Double s = 1;
        for (Integer i = l; i <= k; ++i) {
          const Double f = s * e[i];
          e[i] = c * e[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w.GetVal(i);
          const Double h = std::sqrt(f * f + g * g);
          w.SetVal(i, h);
          c = g * (1 / h);
          s = -f * (1 / h);
          a.Rotate(m, nm, i, c, s);
        }
      }
      Double z = w.GetVal(k);
      if (l == k) {
        if (z < 0) {
          w.SetVal(k, -z);
          for (Integer j = 1; j <= n; ++j) v.Set(j, k, -v(j, k));
        }
        break;
      }
      if (its == kMaxSweeps) result = false;
      // Shift from the bottom 2 x 2 minor.
      Double x = w.GetVal(l);
      nm = k - 1;
      Double y = w.GetVal(nm);
      g = e[nm];
      Double h = e[k];
      Double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
      g = std::sqrt(f * f + 1);
      f = ((x - z) * (x + z) + h * (y / (f + Sign(g, f)) - h)) / x;
      // QR sweep.
      Double c = 1;
      Double s = 1;
      for (Integer j = l; j <= nm; ++j) {
        const Integer i = j + 1;
        g = e[i];
        y = w.GetVal(i);
        h = s * g;
        g = c * g;
        z = std::sqrt(f * f + h * h);
        e[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        v.Rotate(n, j, i, c, s);
        z = std::sqrt(f * f + h * h);
        w.SetVal(j, z);
        if (z != 0) {
          c = f * (1 / z);
          s = h * (1 / z);
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        a.Rotate(m, j, i, c, s);
      }
      e[l] = 0;
      e[k] = f;
      w.SetVal(k, x);
    }
  }
  return result;
}

}  // namespace

Boolean SingValDecomp(TMatrix* A, TMatrix* V, TVector* w) {
  if (A == nullptr || V == nullptr || w == nullptr) return false;
  const Integer m = A->NrOfRows();
  const Integer n = A->NrOfColumns();
  // A wide A (fewer rows than columns; the missing rows read as 0 and take no writes), a V or
  // w smaller than n x n (n), and V being A itself go through the accessors. Otherwise the
  // decomposition runs on contiguous copies, written back once at the end (also when it stops
  // early), element by element.
  if (m < n || V == A || V->NrOfColumns() < n || V->NrOfRows() < n || w->NrOfElem() < n)
    return Decompose(TRowCol(A), TRowCol(V), TVecRef(w), m, n);
  const std::size_t mm = static_cast<std::size_t>(m);
  const std::size_t nn = static_cast<std::size_t>(n);
  std::vector<Double> a(mm * nn);
  std::vector<Double> v(nn * nn);
  std::vector<Double> sv(nn + 1, 0.0);
  for (Integer c = 1; c <= n; ++c) {
    for (Integer r = 1; r <= m; ++r)
      a[static_cast<std::size_t>(c - 1) * mm + static_cast<std::size_t>(r - 1)] = A->GetVal(c, r);
    for (Integer r = 1; r <= n; ++r)
      v[static_cast<std::size_t>(c - 1) * nn + static_cast<std::size_t>(r - 1)] = V->GetVal(c, r);
    sv[static_cast<std::size_t>(c)] = w->GetVal(c);
  }
  const Boolean result =
      Decompose(TColumns(a.data(), mm), TColumns(v.data(), nn), TValues(sv.data()), m, n);
  for (Integer c = 1; c <= n; ++c) {
    for (Integer r = 1; r <= m; ++r)
      A->SetVal(c, r, a[static_cast<std::size_t>(c - 1) * mm + static_cast<std::size_t>(r - 1)]);
    for (Integer r = 1; r <= n; ++r)
      V->SetVal(c, r, v[static_cast<std::size_t>(c - 1) * nn + static_cast<std::size_t>(r - 1)]);
  }
  for (Integer c = 1; c <= n; ++c) w->SetVal(c, sv[static_cast<std::size_t>(c)]);
  return result;
}

Boolean SingValEquSolve(const TMatrix* U, const TMatrix* V, const TVector* w, const TVector* b,
                        TVector* x, TVector* dev) {
  if (U == nullptr || V == nullptr || w == nullptr || b == nullptr || x == nullptr) return false;
  const Integer m = U->NrOfRows();
  const Integer n = U->NrOfColumns();
  std::vector<Double> t(static_cast<std::size_t>(n) + 1, 0.0);
  for (Integer j = 1; j <= n; ++j) {
    const Double wj = w->GetVal(j);
    if (wj == 0) continue;  // a zero singular value drops its component
    Double s = 0;
    for (Integer i = 1; i <= m; ++i) s += U->GetVal(j, i) * b->GetVal(i);
    t[j] = s / wj;
  }
  for (Integer j = 1; j <= n; ++j) {
    Double s = 0;
    for (Integer k = 1; k <= n; ++k) s += V->GetVal(k, j) * t[k];
    x->SetVal(j, s);
  }
  if (dev != nullptr) {
    std::vector<Double> q(static_cast<std::size_t>(n) + 1, 0.0);
    for (Integer j = 1; j <= n; ++j) {
      const Double wj = w->GetVal(j);
      if (wj != 0) q[j] = 1 / (wj * wj);
    }
    for (Integer i = 1; i <= n; ++i) {
      Double s = 0;
      for (Integer j = 1; j <= n; ++j) {
        const Double vij = V->GetVal(j, i);
        s += vij * vij * q[j];
      }
      dev->SetVal(i, std::sqrt(s));
    }
  }
  return true;
}

Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, Boolean& NearSingular,
                             TVector* Dev) {
  NearSingular = false;
  if (A == nullptr || b == nullptr || x == nullptr) return false;
  const Integer n = A->NrOfColumns();
  TMatrix V(nullptr);
  V.Resize(n, n);
  TVector w(nullptr);
  w.Resize(n);
  if (!SingValDecomp(A, &V, &w)) return false;
  Double wMax = 0;
  for (Integer j = 1; j <= n; ++j) {
    if (w.GetVal(j) > wMax) wMax = w.GetVal(j);
  }
  const Double threshold = wMax * 1e-14;
  for (Integer j = 1; j <= n; ++j) {
    if (w.GetVal(j) < threshold) {
      w.SetVal(j, 0);
      NearSingular = true;
    }
  }
  return SingValEquSolve(A, &V, &w, b, x, Dev);
}

namespace detail {

Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, TVector* dev,
                             Boolean& NearSingular) {
  return kyt::SolveBySingValDecomp(A, b, x, NearSingular, dev);
}

Boolean SortedSingValDecomp(const TDouble2DArray& A, Integer m, TDouble2DArray& U, TDoubleArray& w,
                            TDouble2DArray& V) {
  const auto n = static_cast<Integer>(A.size());
  TMatrix a(nullptr);
  a.Resize(n, m);
  a.CopyFromArray(A, 0, 0, 0, 0, 1, 1);
  TMatrix v(nullptr);
  v.Resize(n, n);
  TVector sv(nullptr);
  sv.Resize(n);
  if (!SingValDecomp(&a, &v, &sv)) return false;
  std::vector<Integer> order(static_cast<std::size_t>(n));
  for (Integer k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k + 1;
  std::stable_sort(order.begin(), order.end(),
                   [&](Integer x, Integer y) { return sv.GetVal(x) > sv.GetVal(y); });
  TDouble2DArray newU(static_cast<std::size_t>(n), TDoubleArray(static_cast<std::size_t>(m)));
  TDouble2DArray newV(static_cast<std::size_t>(n), TDoubleArray(static_cast<std::size_t>(n)));
  TDoubleArray newW(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Integer c = order[k];
    newW[k] = sv.GetVal(c);
    for (Integer r = 1; r <= m; ++r) newU[k][static_cast<std::size_t>(r - 1)] = a.GetVal(c, r);
    for (Integer r = 1; r <= n; ++r) newV[k][static_cast<std::size_t>(r - 1)] = v.GetVal(c, r);
  }
  U = std::move(newU);
  w = std::move(newW);
  V = std::move(newV);
  return true;
}

}  // namespace detail

Boolean PseudoInverse(const TMatrix* Mat, TMatrix* InvMat, Double Tolerance) {
  if (Mat == nullptr || InvMat == nullptr) return false;
  const Integer m = Mat->NrOfRows();
  const Integer n = Mat->NrOfColumns();
  TMatrix u(nullptr);
  u.Clone(Mat);
  TMatrix v(nullptr);
  v.Resize(n, n);
  TVector w(nullptr);
  w.Resize(n);
  InvMat->Resize(m, n);
  if (!SingValDecomp(&u, &v, &w)) {
    // No pseudo-inverse: cells that cannot be mistaken for one.
    InvMat->Fill(std::numeric_limits<Double>::quiet_NaN());
    return false;
  }
  Double tol = Tolerance;
  if (Tolerance == 0) {
    Double wMin = 0;
    Double wMax = 0;
    w.MinMax(0, 0, wMin, wMax);
    tol = static_cast<Double>(std::max(m, n)) * wMax * 1.2e-16;
  }
  for (Integer j = 1; j <= n; ++j) {
    const Double wj = w.GetVal(j);
    const bool keep = std::fabs(wj) > tol;
    for (Integer r = 1; r <= n; ++r) v.SetVal(j, r, keep ? v.GetVal(j, r) / wj : 0.0);
  }
  u.Transpose();
  v.Multiply(&u, InvMat);
  return true;
}

}  // namespace kyt
