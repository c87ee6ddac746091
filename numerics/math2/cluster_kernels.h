// Kernels of the hierarchical clustering: the distances of all pairs of objects and the
// smallest value of a row of them. Both read contiguous storage and have one variant per
// instruction set (platform/rtl/kernels.h); every variant gives the bits of the plain loop.
#pragma once

#include <cstddef>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// The pair distances of n objects with d features, X holding feature k of object r at
// X[k * n + r] (0-based). Pair (i, j), i < j, goes to D[RowStart[i] + j - i - 1]: a condensed
// upper triangle whose row i holds the pairs (i, i + 1 .. n - 1). Each value has the bits of
// TMatrix::DistanceOfObjects (its sums in ascending k) for every Mode but dmUserDef (not
// handled here; other values give 0).
void PairDistances(TDistMode Mode, std::size_t n, std::size_t d, const Double* X,
                   const std::size_t* RowStart, Double* D);

// The smallest of v[0 .. Count) taken, as by a scan that starts at Limit and takes a value
// only when it is strictly smaller than the best so far: Index is the first position of the
// smallest value below Limit (NaN never counts), -1 when there is none.
std::ptrdiff_t RowMinimum(const Double* v, std::size_t Count, Double Limit);

}  // namespace kyt::detail
