// The distance kernel of the self-organizing map: one object against every cell of the map.
// Included by the map's sources, its tests and its benchmark.
#pragma once

#include <cstddef>

namespace kyt::detail {

// d[c] := sum over k = 0 .. nw-1, ascending, of (Cells[c * nw + k] - q[k])^2, each term added
// to a 0.0 start one by one, for c = 0 .. nc-1 (the cells' weights are contiguous, nw per
// cell). Every variant gives the bits of that plain loop. d must not overlap Cells or q.
void CellDistances(std::size_t nc, std::size_t nw, const double* Cells, const double* q, double* d);
// The same with every weight multiplied by s first: (Cells[c * nw + k] * s - q[k])^2 (q given
// in the same units), for distances of data whose squares would leave the Doubles.
void CellDistancesScaled(std::size_t nc, std::size_t nw, const double* Cells, double s,
                         const double* q, double* d);

}  // namespace kyt::detail
