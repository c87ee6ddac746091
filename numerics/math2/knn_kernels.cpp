// The distance kernel of the nearest-neighbour and clustering routines, in the suite's kernel
// pattern (platform/rtl/kernels.h), and the contiguous data copies it reads.
#include <algorithm>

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
  for (std::size_t j0 = 0; j0 < Count; j0 += kObjectSlice) {
    const std::size_t n = std::min(kObjectSlice, Count - j0);
    double* __restrict s = Out + j0;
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

TObjectColumns::TObjectColumns(const TMatrix& Data, std::size_t NrFeat)
    : FRows(static_cast<std::size_t>(Data.NrOfRows())), FCols(1) {
  Data.DuplicateDataAsArray(FCols);
  const std::size_t Stored = FCols.size();
  if (NrFeat > Stored) FZeros.assign(FRows, 0.0);
  FPtr.resize(NrFeat);
  for (std::size_t f = 0; f < NrFeat; ++f) FPtr[f] = f < Stored ? FCols[f].data() : FZeros.data();
}

std::vector<double> VectorValues(const TVector& v, std::size_t Count) {
  std::vector<double> a(Count);
  for (std::size_t i = 0; i < Count; ++i) a[i] = v.GetVal(static_cast<Integer>(i) + 1);
  return a;
}

}  // namespace kyt::detail
