// Critical-value tables of the outlier tests and of the Durbin-Watson bounds (private to the
// unit; the values and their sources are in outlier_tables.cpp).
#pragma once

#include <array>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// Dixon: rows n = 3..100, one column per significance level 0.001 .. 0.5.
inline constexpr Integer kDixonFirstN = 3;
inline constexpr Integer kDixonLastN = 100;
extern const std::array<std::array<Double, 9>, 98> kDixonCritical;

// Durbin-Watson 5 % bounds: rows n = 6..100, columns k = 1..20 (0 where n - k < 5).
inline constexpr Integer kDWFirstN = 6;
inline constexpr Integer kDWTableLastN = 100;
extern const std::array<std::array<Double, 20>, 95> kDWLower;
extern const std::array<std::array<Double, 20>, 95> kDWUpper;
// Corrections to the asymptotic bound: coefficients of (n - 150)^0..6 for n = 101..200 and of
// (n - 350)^0..6 for n = 201..500, rows k = 1..20.
extern const std::array<std::array<Double, 7>, 20> kDWLowerPoly150;
extern const std::array<std::array<Double, 7>, 20> kDWUpperPoly150;
extern const std::array<std::array<Double, 7>, 20> kDWLowerPoly350;
extern const std::array<std::array<Double, 7>, 20> kDWUpperPoly350;
// Beyond 500: the correction is 1/(a + b n); pairs (a, b), rows k = 1..20.
extern const std::array<std::array<Double, 2>, 20> kDWLowerPair;
extern const std::array<std::array<Double, 2>, 20> kDWUpperPair;

}  // namespace kyt::detail
