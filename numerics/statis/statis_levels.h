// The significance levels of the statistics unit's tables (KYT_statis), shared by its headers
// (numerics/KYT_statis.h includes this one, as do the normality and outlier tests' headers).
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/types.h"

namespace kyt {

// Significance levels of the Kolmogorov-Smirnov tables; NUMERICSIGNIFLEVEL[level] is the
// level as a probability.
enum TSignifLevel : std::uint8_t { Dot20, Dot15, Dot10, Dot05, Dot01 };
inline constexpr std::array<Double, 5> NUMERICSIGNIFLEVEL = {0.2, 0.15, 0.1, 0.05, 0.01};

// Significance levels of the extended critical-value tables (one table column per member, in
// this order); NUMERICSIGLEVEL[level] is the level as a probability.
enum TSignifLevelEx : std::uint8_t {
  Dot001,
  Dot002,
  Dot005,
  Dot010,
  Dot020,
  Dot050,
  Dot100,
  Dot200,
  Dot500
};
inline constexpr std::array<Double, 9> NUMERICSIGLEVEL = {0.001, 0.002, 0.005, 0.01, 0.02,
                                                          0.05,  0.1,   0.2,   0.5};

}  // namespace kyt
