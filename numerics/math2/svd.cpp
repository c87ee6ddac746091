// Singular value decomposition (Golub-Reinsch), back-substitution, the guarded least-squares
// solver and the pseudo-inverse.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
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
  // Column c (1-based): its row r at [r - 1].
  Double* Col(Integer c) const { return At(1, c); }
  // Rotate over the Count rows from r.
  void RotateRows(Integer r, Integer Count, Integer j, Integer i, Double c, Double s) const {
    RotateKernel(At(r, j), At(r, i), static_cast<std::size_t>(Count), c, s);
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

// Householder transformation of the columns l .. n of a by column i: for each such j,
// s_j = sum over k = First .. m (ascending) of a(k, i) a(k, j), then a(k, j) += Factor(s_j)
// a(k, i) for k = i .. m. Column i does not change, so on contiguous storage every s_j is
// formed first, four at a time over blocks of rows, and the columns are updated in a second
// pass: the same operations on every element, two passes over the block instead of two per
// column.
template <class TA, class TF>
void ReflectColumns(const TA& a, Integer i, Integer First, Integer l, Integer n, Integer m,
                    TF Factor) {
  if constexpr (std::is_same_v<TA, TColumns>) {
    if (l > n) return;
    constexpr Integer kChunk = 2048;
    const std::size_t cnt = static_cast<std::size_t>(n - l + 1);
    std::vector<Double> sums(cnt, 0.0);
    const Double* const ci = a.Col(i) - 1;  // ci[k]: row k
    for (Integer k0 = First; k0 <= m; k0 += kChunk) {
      const Integer k1 = std::min(m, k0 + kChunk - 1);
      Integer j = l;
      for (; j + 3 <= n; j += 4) {
        const Double* const c0 = a.Col(j) - 1;
        const Double* const c1 = a.Col(j + 1) - 1;
        const Double* const c2 = a.Col(j + 2) - 1;
        const Double* const c3 = a.Col(j + 3) - 1;
        Double* const sj = sums.data() + (j - l);
        Double s0 = sj[0], s1 = sj[1], s2 = sj[2], s3 = sj[3];
        for (Integer k = k0; k <= k1; ++k) {
          const Double x = ci[k];
          s0 += x * c0[k];
          s1 += x * c1[k];
          s2 += x * c2[k];
          s3 += x * c3[k];
        }
        sj[0] = s0;
        sj[1] = s1;
        sj[2] = s2;
        sj[3] = s3;
      }
      for (; j <= n; ++j) {
        const Double* const cj = a.Col(j) - 1;
        Double s = sums[static_cast<std::size_t>(j - l)];
        for (Integer k = k0; k <= k1; ++k) s += ci[k] * cj[k];
        sums[static_cast<std::size_t>(j - l)] = s;
      }
    }
    for (Double& s : sums) s = Factor(s);
    for (Integer k0 = i; k0 <= m; k0 += kChunk) {
      const Integer k1 = std::min(m, k0 + kChunk - 1);
      for (Integer j = l; j <= n; ++j) {
        Double* const cj = a.Col(j) - 1;
        const Double fac = sums[static_cast<std::size_t>(j - l)];
        for (Integer k = k0; k <= k1; ++k) cj[k] = cj[k] + fac * ci[k];
      }
    }
  } else {
    for (Integer j = l; j <= n; ++j) {
      Double s = 0;
      for (Integer k = First; k <= m; ++k) s += a(k, i) * a(k, j);
      const Double fac = Factor(s);
      for (Integer k = i; k <= m; ++k) a.Set(k, j, a(k, j) + fac * a(k, i));
    }
  }
}

// Householder transformation of the rows l .. m of a by row i over the columns l .. n: for each
// such row j, s = sum over k = l .. n (ascending) of a(j, k) a(i, k), then a(j, k) += s e[k].
// On contiguous storage blocks of rows are done together, the rows in the vector lanes.
template <class TA>
void ReflectRows(const TA& a, Integer i, Integer l, Integer n, Integer m, const Double* e) {
  if constexpr (std::is_same_v<TA, TColumns>) {
    if (l > n) return;
    constexpr Integer kBlock = 256;
    std::vector<Double> ri(static_cast<std::size_t>(n - l + 1));
    for (Integer k = l; k <= n; ++k) ri[static_cast<std::size_t>(k - l)] = a(i, k);
    Double t[kBlock];
    for (Integer j0 = l; j0 <= m; j0 += kBlock) {
      const std::size_t len = static_cast<std::size_t>(std::min(kBlock, m - j0 + 1));
      std::fill_n(t, len, 0.0);
      for (Integer k = l; k <= n; ++k) {
        const Double* const ck = a.Col(k) + (j0 - 1);
        const Double rk = ri[static_cast<std::size_t>(k - l)];
        for (std::size_t r = 0; r < len; ++r) t[r] += ck[r] * rk;
      }
      for (Integer k = l; k <= n; ++k) {
        Double* const ck = a.Col(k) + (j0 - 1);
        const Double ek = e[k];
        for (std::size_t r = 0; r < len; ++r) ck[r] = ck[r] + t[r] * ek;
      }
    }
  } else {
    for (Integer j = l; j <= m; ++j) {
      Double s = 0;
      for (Integer k = l; k <= n; ++k) s += a(j, k) * a(i, k);
      for (Integer k = l; k <= n; ++k) a.Set(j, k, a(j, k) + s * e[k]);
    }
  }
}

// The rotations of A's columns in the QR phase. On contiguous storage of a tall matrix they are
// collected and applied to blocks of rows at once: each element still takes the same
// rotations in the same order, but A is read once per batch instead of once per rotation.
// Other views rotate at once.
template <class TA>
class TRotationQueue {
 public:
  TRotationQueue(const TA& a, Integer m, Integer n) : FA(a), FM(m), FN(n) {}
  TRotationQueue(const TRotationQueue&) = delete;
  TRotationQueue& operator=(const TRotationQueue&) = delete;

  void Rotate(Integer j, Integer i, Double c, Double s) {
    if constexpr (std::is_same_v<TA, TColumns>) {
      if (FM > 4 * FN) {
        FQueue.push_back({j, i, c, s});
        if (FQueue.size() >= kMaxQueued) Flush();
        return;
      }
    }
    FA.Rotate(FM, j, i, c, s);
  }

  // Applies what is queued.
  void Flush() {
    if constexpr (std::is_same_v<TA, TColumns>) {
      if (FQueue.empty()) return;
      // Blocks of about 256 KiB of A.
      const Integer rows = std::max<Integer>(64, 32768 / std::max<Integer>(FN, 1));
      for (Integer r = 1; r <= FM; r += rows) {
        const Integer count = std::min(rows, FM - r + 1);
        for (const TRotation& q : FQueue) FA.RotateRows(r, count, q.j, q.i, q.c, q.s);
      }
      FQueue.clear();
    }
  }

 private:
  struct TRotation {
    Integer j, i;
    Double c, s;
  };
  static constexpr std::size_t kMaxQueued = 8192;
  const TA& FA;
  Integer FM, FN;
  std::vector<TRotation> FQueue;
};

// The decomposition of the m x n matrix a into a (becoming U), v and w. TA, TV: matrix views
// as A(row, col) with Set and Rotate; TW: a vector view with GetVal and SetVal, 0 at index 0.
template <class TA, class TV, class TW>
Boolean DecomposeInRange(const TA& a, const TV& v, const TW& w, Integer m, Integer n);

// The QR sweeps square the elements of the bidiagonal form: beyond about 1E154 they overflow,
// below about 1E-154 they lose their digits. A matrix whose largest magnitude lies outside
// 2^-400 .. 2^400 is therefore decomposed divided by a power of two near it (exact, apart from
// elements below the normal Doubles in that unit, which lie far below the precision of the
// largest), and the singular values are multiplied back (infinity where one lies beyond the
// Double range); U and V do not depend on the unit. Other matrices are decomposed as they are.
template <class TA, class TV, class TW>
Boolean Decompose(const TA& a, const TV& v, const TW& w, Integer m, Integer n) {
  Double Big = 0;
  for (Integer c = 1; c <= n; ++c)
    for (Integer r = 1; r <= m; ++r) Big = std::max(Big, std::fabs(a(r, c)));
  if (!(Big < 0x1p-400 || Big > 0x1p400) || !std::isfinite(Big))
    return DecomposeInRange(a, v, w, m, n);
  const Double Unit = detail::PowerOfTwoScale(Big);
  for (Integer c = 1; c <= n; ++c)
    for (Integer r = 1; r <= m; ++r) a.Set(r, c, a(r, c) / Unit);
  const Boolean Result = DecomposeInRange(a, v, w, m, n);
  for (Integer j = 1; j <= n; ++j) w.SetVal(j, w.GetVal(j) * Unit);
  return Result;
}

template <class TA, class TV, class TW>
Boolean DecomposeInRange(const TA& a, const TV& v, const TW& w, Integer m, Integer n) {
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
        if (i != n) ReflectColumns(a, i, i, l, n, m, [h](Double sj) { return sj / h; });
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
        if (i != m) ReflectRows(a, i, l, n, m, e.data());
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
        const Double aii = a(i, i);
        ReflectColumns(a, i, l, l, n, m, [aii, gInv](Double s) { return (s / aii) * gInv; });
      }
      for (Integer j = i; j <= m; ++j) a.Set(j, i, a(j, i) * gInv);
    } else {
      for (Integer j = i; j <= m; ++j) a.Set(j, i, 0);
    }
    a.Set(i, i, a(i, i) + 1);
  }

  // Diagonalization of the bidiagonal form by implicitly shifted QR sweeps.
  TRotationQueue<TA> rotations(a, m, n);
  for (Integer k = n; k >= 1; --k) {
    if (ProgressAborts()) {
      rotations.Flush();
      return false;
    }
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
          rotations.Rotate(nm, i, c, s);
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
        rotations.Rotate(j, i, c, s);
      }
      e[l] = 0;
      e[k] = f;
      w.SetVal(k, x);
    }
  }
  rotations.Flush();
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

namespace {

// Back-substitution x = V diag(1/w) U^T b with the deviations dev (when HasDev) of the m x n
// decomposition. U(r, c), V(r, c), W(j), B(i): 1-based readers; X(j, value), Dev(j, value):
// writers.
template <class TU, class TV, class TW, class TB, class TX, class TD>
void EquSolve(Integer m, Integer n, TU U, TV V, TW W, TB B, TX X, bool HasDev, TD Dev) {
  std::vector<Double> t(static_cast<std::size_t>(n) + 1, 0.0);
  for (Integer j = 1; j <= n; ++j) {
    const Double wj = W(j);
    if (wj == 0) continue;  // a zero singular value drops its component
    Double s = 0;
    for (Integer i = 1; i <= m; ++i) s += U(i, j) * B(i);
    t[j] = s / wj;
  }
  for (Integer j = 1; j <= n; ++j) {
    Double s = 0;
    for (Integer k = 1; k <= n; ++k) s += V(j, k) * t[k];
    X(j, s);
  }
  if (HasDev) {
    // dev(i) = sqrt(sum_j V(i, j)^2 / w(j)^2). 1 / w^2 under- or overflows for singular values
    // beyond about 2^-200 .. 2^200: the sums are then formed in units of the smallest non-zero
    // w, so that every term is at most 1 (V's elements lie in -1 .. 1).
    Double wMin = std::numeric_limits<Double>::infinity(), wMax = 0;
    for (Integer j = 1; j <= n; ++j) {
      const Double wj = std::fabs(W(j));
      if (wj == 0) continue;
      wMin = std::min(wMin, wj);
      wMax = std::max(wMax, wj);
    }
    const bool Plain = wMax == 0 || (wMin >= 0x1p-200 && wMax <= 0x1p200);
    std::vector<Double> q(static_cast<std::size_t>(n) + 1, 0.0);
    for (Integer j = 1; j <= n; ++j) {
      const Double wj = W(j);
      if (wj != 0) q[j] = Plain ? 1 / (wj * wj) : wMin / std::fabs(wj);
    }
    for (Integer i = 1; i <= n; ++i) {
      Double s = 0;
      for (Integer j = 1; j <= n; ++j) {
        const Double vij = V(i, j);
        if (Plain) {
          s += vij * vij * q[j];
        } else {
          const Double t = vij * q[j];
          s += t * t;
        }
      }
      Dev(i, Plain ? std::sqrt(s) : std::sqrt(s) / wMin);
    }
  }
}

// Singular values below 1E-14 of the largest (an exact 0 only when the largest is positive)
// set to 0; true when any was.
template <class TW, class TS>
Boolean DropSmallValues(Integer n, TW W, TS Set) {
  Double wMax = 0;
  for (Integer j = 1; j <= n; ++j) {
    if (W(j) > wMax) wMax = W(j);
  }
  const Double threshold = wMax * 1e-14;
  Boolean dropped = false;
  for (Integer j = 1; j <= n; ++j) {
    if (W(j) < threshold) {
      Set(j, 0.0);
      dropped = true;
    }
  }
  return dropped;
}

}  // namespace

Boolean SingValEquSolve(const TMatrix* U, const TMatrix* V, const TVector* w, const TVector* b,
                        TVector* x, TVector* dev) {
  if (U == nullptr || V == nullptr || w == nullptr || b == nullptr || x == nullptr) return false;
  EquSolve(
      U->NrOfRows(), U->NrOfColumns(), [&](Integer r, Integer c) { return U->GetVal(c, r); },
      [&](Integer r, Integer c) { return V->GetVal(c, r); },
      [&](Integer j) { return w->GetVal(j); }, [&](Integer i) { return b->GetVal(i); },
      [&](Integer j, Double v) { x->SetVal(j, v); }, dev != nullptr,
      [&](Integer j, Double v) { dev->SetVal(j, v); });
  return true;
}

Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, Boolean& NearSingular,
                             TVector* Dev) {
  return detail::SolveBySingValDecomp(A, b, x, Dev, NearSingular);
}

namespace detail {

Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, TVector* dev,
                             Boolean& NearSingular, Double* Conditioning) {
  NearSingular = false;
  if (A == nullptr || b == nullptr || x == nullptr) return false;
  const Integer n = A->NrOfColumns();
  TMatrix V(nullptr);
  V.Resize(n, n);
  TVector w(nullptr);
  w.Resize(n);
  if (!SingValDecomp(A, &V, &w)) return false;
  if (Conditioning != nullptr) {
    Double wMax = 0, wMin = std::numeric_limits<Double>::infinity();
    for (Integer j = 1; j <= n; ++j) {
      wMax = std::max(wMax, w.GetVal(j));
      wMin = std::min(wMin, w.GetVal(j));
    }
    *Conditioning = wMin > 0 ? wMax / wMin : std::numeric_limits<Double>::infinity();
  }
  NearSingular = DropSmallValues(
      n, [&](Integer j) { return w.GetVal(j); }, [&](Integer j, Double v) { w.SetVal(j, v); });
  return SingValEquSolve(A, &V, &w, b, x, dev);
}

Boolean SolveColumnsBySingValDecomp(Double* A, Integer m, Integer n, const Double* b, Double* x,
                                    Double* dev, Boolean& NearSingular) {
  NearSingular = false;
  if (A == nullptr || b == nullptr || x == nullptr || m < n || n < 1) return false;
  const std::size_t nn = static_cast<std::size_t>(n);
  const std::size_t mm = static_cast<std::size_t>(m);
  std::vector<Double> v(nn * nn, 0.0);
  std::vector<Double> sv(nn + 1, 0.0);
  const TColumns a(A, mm);
  const TColumns vc(v.data(), nn);
  if (!Decompose(a, vc, TValues(sv.data()), m, n)) return false;
  NearSingular = DropSmallValues(
      n, [&](Integer j) { return sv[static_cast<std::size_t>(j)]; },
      [&](Integer j, Double value) { sv[static_cast<std::size_t>(j)] = value; });
  EquSolve(
      m, n, a, vc, [&](Integer j) { return sv[static_cast<std::size_t>(j)]; },
      [&](Integer i) { return b[i - 1]; }, [&](Integer j, Double value) { x[j - 1] = value; },
      dev != nullptr, [&](Integer j, Double value) { dev[j - 1] = value; });
  return true;
}

Boolean PlainSingValDecomp(Double* A, Integer m, Integer n, Double* V, Double* w) {
  // A view that is not TColumns takes the element-by-element loops and rotates at once.
  class TPlainColumns : public TColumns {
   public:
    using TColumns::TColumns;
  };
  const TPlainColumns a(A, static_cast<std::size_t>(m));
  const TPlainColumns v(V, static_cast<std::size_t>(n));
  return Decompose(a, v, TValues(w), m, n);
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
  Boolean Decomposed = SingValDecomp(&u, &v, &w);
  // A finite matrix with a singular value beyond the Double range (elements near the largest
  // Double): the pseudo-inverse of A / Unit is Unit A^+, so A is decomposed again in units of
  // a power of two near its largest magnitude, and the result divided by that unit.
  const auto Singular = [&](auto Take) {
    for (Integer j = 1; j <= n; ++j) Take(w.GetVal(j));
  };
  Double Unit = 1.0;
  if (Decomposed && !detail::AllFinite(Singular))
    Unit = detail::OverflowUnit([&](auto Take) {
      for (Integer c = 1; c <= n; ++c)
        for (Integer r = 1; r <= m; ++r) Take(Mat->GetVal(c, r));
    });
  if (Unit != 1.0) {
    u.Clone(Mat);
    for (Integer c = 1; c <= n; ++c)
      for (Integer r = 1; r <= m; ++r) u.SetVal(c, r, u.GetVal(c, r) / Unit);
    Decomposed = SingValDecomp(&u, &v, &w);
  }
  if (!Decomposed) {
    // No pseudo-inverse: cells that cannot be mistaken for one.
    InvMat->Fill(std::numeric_limits<Double>::quiet_NaN());
    return false;
  }
  // Singular values above 2^500 are taken in units of a power of two near the largest, so that
  // their reciprocals do not fall among the subnormal Doubles; the result is divided by it.
  Double wUnit = 1.0;
  {
    Double Big = 0;
    Singular([&](Double x) { Big = std::max(Big, std::fabs(x)); });
    if (Big > 0x1p500 && std::isfinite(Big)) wUnit = detail::PowerOfTwoScale(Big);
  }
  if (wUnit != 1.0)
    for (Integer j = 1; j <= n; ++j) w.SetVal(j, w.GetVal(j) / wUnit);
  Double tol = Tolerance;
  if (Tolerance == 0) {
    Double wMin = 0;
    Double wMax = 0;
    w.MinMax(0, 0, wMin, wMax);
    tol = static_cast<Double>(std::max(m, n)) * wMax * 1.2e-16;
  } else {
    tol = tol / Unit / wUnit;
  }
  for (Integer j = 1; j <= n; ++j) {
    const Double wj = w.GetVal(j);
    const bool keep = std::fabs(wj) > tol;
    for (Integer r = 1; r <= n; ++r) v.SetVal(j, r, keep ? v.GetVal(j, r) / wj : 0.0);
  }
  u.Transpose();
  v.Multiply(&u, InvMat);
  if (Unit != 1.0 || wUnit != 1.0)
    for (Integer c = 1; c <= InvMat->NrOfColumns(); ++c)
      for (Integer r = 1; r <= InvMat->NrOfRows(); ++r)
        InvMat->SetVal(c, r, InvMat->GetVal(c, r) / Unit / wUnit);
  return true;
}

}  // namespace kyt
