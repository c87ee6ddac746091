// Least-squares solver shared by the fitting routines of KYT_math2 (private to the unit).
#pragma once

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt::detail {

// Solves A x = b in the least-squares sense: decomposes A (overwritten by U) with
// SingValDecomp, sets every singular value below 1E-14 of the largest to 0 (NearSingular
// then becomes true; an exact 0 counts only when the largest is positive), and back-substitutes
// with SingValEquSolve, which fills x and, when given, dev (both sized by the caller, n
// elements). NearSingular starts false. False, with x and dev untouched, when the
// decomposition fails (aborted, not converged) or A, b or x is null.
Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, TVector* dev,
                             Boolean& NearSingular);

}  // namespace kyt::detail
