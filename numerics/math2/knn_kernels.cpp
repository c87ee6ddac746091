// The distance kernel of the nearest-neighbour and clustering routines, in the suite's kernel
// pattern (platform/rtl/kernels.h), and the contiguous data copies it reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numerics/math2/knn_detail.h"
#include "platform/rtl/kernels.h"

namespace kyt::detail {

namespace {

// Objects per slice: the slice's partial sums (4 KB) stay in the first-level cache while the
// feature columns stream past them.
constexpr std::size_t kObjectSlice = 512;

// The loop over the objects of a slice is left to the auto-vectorizer; each object's sum takes
// its terms in feature order.
[[gnu::always_inline]] inline void DistanceBody(std::size_t Count, std::size_t NrFeat,
                                                const double* const* Cols, std::size_t First,
                                                const double* Query, double* Out) {
  // Count is cut into runs of 512 objects with a shorter last one: 1300 objects give slices of
  // 512, 512 and 276. With Count 0 the loop does not run and Out stays untouched.
  for (std::size_t j0 = 0; j0 < Count; j0 += kObjectSlice) {
    const std::size_t n = std::min(kObjectSlice, Count - j0);
    // The __restrict promise lets the inner loop be vectorized without overlap checks, so Out must
    // not overlap the feature columns.
    double* __restrict s = Out + j0;
    // The sums accumulate in place, so they need the zero start; with NrFeat 0 each distance is
    // then 0.
    std::fill(s, s + n, 0.0);
    for (std::size_t f = 0; f < NrFeat; ++f) {
      const double* __restrict x = Cols[f] + First + j0;
      const double q = Query[f];
      for (std::size_t j = 0; j < n; ++j) {
        const double t = x[j] - q;
        s[j] = s[j] + t * t;
      }
    }
  }
}

// The nearest-centre search over a slice: the distances of each centre in turn, then a
// branch-free update of the best distance and centre, vectorized across the objects.
[[gnu::always_inline]] inline void NearestBody(std::size_t Count, std::size_t NrFeat,
                                               const double* const* Cols, std::size_t First,
                                               const double* Centres, std::size_t NrCentres,
                                               double* Best, std::int64_t* BestK, double* Work) {
  for (std::size_t j0 = 0; j0 < Count; j0 += kObjectSlice) {
    const std::size_t n = std::min(kObjectSlice, Count - j0);
    double* __restrict b = Best + j0;
    std::int64_t* __restrict bk = BestK + j0;
    // The start values decide what happens without a usable distance: a NaN or infinite one is
    // never strictly below the largest double, so an object with only such distances ends with
    // centre 0 and this maximum.
    std::fill(b, b + n, std::numeric_limits<double>::max());
    std::fill(bk, bk + n, std::int64_t{0});
    // Ascending centres together with the strict comparison below settle ties for the lower
    // number: distances 4, 1, 1 leave centre 1 as the best.
    for (std::size_t k = 0; k < NrCentres; ++k) {
      // Work is overwritten for each centre and holds one slice at most, which is why 512 doubles
      // suffice for any Count. As n is at most 512, the slice loop inside DistanceBody runs just
      // once here.
      DistanceBody(n, NrFeat, Cols, First + j0, Centres + k * NrFeat, Work);
      const double* __restrict s = Work;
      const auto kk = static_cast<std::int64_t>(k);
      for (std::size_t j = 0; j < n; ++j) {
        // The comparison is kept in Closer because the next line overwrites b[j]; comparing again
        // for bk[j] would then always come out false and lose the centre.
        const bool Closer = s[j] < b[j];
        b[j] = Closer ? s[j] : b[j];
        bk[j] = Closer ? kk : bk[j];
      }
    }
  }
}

using TNearestFn = void(std::size_t, std::size_t, const double* const*, std::size_t, const double*,
                        std::size_t, double*, std::int64_t*, double*);

// The forced inlining compiles NearestBody, and DistanceBody within it, anew in each of the three
// wrappers under that wrapper's target, so the search does not go through DistanceKernel for each
// slice.
void NearestBaseline(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                     std::size_t First, const double* Centres, std::size_t NrCentres, double* Best,
                     std::int64_t* BestK, double* Work) {
  NearestBody(Count, NrFeat, Cols, First, Centres, NrCentres, Best, BestK, Work);
}
KYT_TARGET_AVX2 void NearestAvx2(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                                 std::size_t First, const double* Centres, std::size_t NrCentres,
                                 double* Best, std::int64_t* BestK, double* Work) {
  NearestBody(Count, NrFeat, Cols, First, Centres, NrCentres, Best, BestK, Work);
}
KYT_TARGET_AVX512 void NearestAvx512(std::size_t Count, std::size_t NrFeat,
                                     const double* const* Cols, std::size_t First,
                                     const double* Centres, std::size_t NrCentres, double* Best,
                                     std::int64_t* BestK, double* Work) {
  NearestBody(Count, NrFeat, Cols, First, Centres, NrCentres, Best, BestK, Work);
}

// The entries run from the widest instruction set down to the baseline under cfNone, and each must
// have the signature TNearestFn.
constinit kernels::TKernel<TNearestFn> NearestKernel{{kernels::cfAVX512, &NearestAvx512},
                                                     {kernels::cfAVX2, &NearestAvx2},
                                                     {kernels::cfNone, &NearestBaseline}};

using TDistanceFn = void(std::size_t, std::size_t, const double* const*, std::size_t, const double*,
                         double*);

void DistanceBaseline(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                      std::size_t First, const double* Query, double* Out) {
  DistanceBody(Count, NrFeat, Cols, First, Query, Out);
}
KYT_TARGET_AVX2 void DistanceAvx2(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                                  std::size_t First, const double* Query, double* Out) {
  DistanceBody(Count, NrFeat, Cols, First, Query, Out);
}
KYT_TARGET_AVX512 void DistanceAvx512(std::size_t Count, std::size_t NrFeat,
                                      const double* const* Cols, std::size_t First,
                                      const double* Query, double* Out) {
  DistanceBody(Count, NrFeat, Cols, First, Query, Out);
}

constinit kernels::TKernel<TDistanceFn> DistanceKernel{{kernels::cfAVX512, &DistanceAvx512},
                                                       {kernels::cfAVX2, &DistanceAvx2},
                                                       {kernels::cfNone, &DistanceBaseline}};

}  // namespace

void SquaredDistances(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                      std::size_t First, const double* Query, double* Out) {
  DistanceKernel(Count, NrFeat, Cols, First, Query, Out);
}

void NearestCentres(std::size_t Count, std::size_t NrFeat, const double* const* Cols,
                    std::size_t First, const double* Centres, std::size_t NrCentres, double* Best,
                    std::int64_t* BestK, double* Work) {
  NearestKernel(Count, NrFeat, Cols, First, Centres, NrCentres, Best, BestK, Work);
}

// Fills FPtr with one raw pointer per feature, into FCols, FZeros or the matrix itself. Those
// buffers must not be reallocated while the pointers are in use; with cuInPlace, Data must also
// outlive this object.
TObjectColumns::TObjectColumns(const TMatrix& Data, std::size_t NrFeat, TColumnUse Use)
    : FRows(static_cast<std::size_t>(Data.NrOfRows())) {
  std::size_t Stored = static_cast<std::size_t>(Data.NrOfColumns());
  if (Use == cuCopy) {
    FCols.resize(1);
    Data.DuplicateDataAsArray(FCols);
    Stored = FCols.size();
  }
  // One zero column serves all surplus features: with 3 stored columns and NrFeat 5, features 3
  // and 4 both point to it.
  if (NrFeat > Stored) FZeros.assign(FRows, 0.0);
  FPtr.resize(NrFeat);
  for (std::size_t f = 0; f < NrFeat; ++f) {
    // This test has to come first, since both other branches would reach for a column that does
    // not exist.
    if (f >= Stored)
      FPtr[f] = FZeros.data();
    else if (Use == cuCopy)
      FPtr[f] = FCols[f].data();
    else
      FPtr[f] = Data.ColumnValues(static_cast<Integer>(f) + 1).data();
  }
}

double TObjectColumns::Largest() const {
  // Big stands first in std::max on purpose: a comparison with NaN is false and max then returns
  // its first argument, so a NaN cell leaves Big as it was. Without cells the result is 0.
  double Big = 0.0;
  for (const double* Col : FPtr)
    for (std::size_t r = 0; r < FRows; ++r) Big = std::max(Big, std::fabs(Col[r]));
  return Big;
}

void TObjectColumns::DivideBy(double Unit) {
  // The quotients go to a fresh array because FPtr may point into FCols or into the caller's
  // matrix, which must stay unchanged.
  TDouble2DArray Scaled(FPtr.size(), TDoubleArray(FRows));
  for (std::size_t f = 0; f < FPtr.size(); ++f)
    for (std::size_t r = 0; r < FRows; ++r) Scaled[f][r] = FPtr[f][r] / Unit;
  FCols = std::move(Scaled);
  // The former columns are gone after the move, so each pointer is set anew; from here on even
  // zero columns and columns read in place belong to FCols.
  for (std::size_t f = 0; f < FPtr.size(); ++f) FPtr[f] = FCols[f].data();
}

std::vector<double> VectorValues(const TVector& v, std::size_t Count) {
  const std::span<const double> Values = v.Values();
  std::vector<double> a(Count, 0.0);
  // Copies the shorter of the two lengths: 3 elements with Count 5 give those 3 and two zeros,
  // while a longer vector is cut at Count.
  std::copy_n(Values.begin(), std::min(Count, Values.size()), a.begin());
  return a;
}

}  // namespace kyt::detail
