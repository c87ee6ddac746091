// The fixed Unicode case table behind the locale-aware case routines (generated, see
// scripts/gen_unicase.py). Pairs are sorted by their first member.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kyt::detail {

struct TCasePair {
  std::uint16_t From;
  std::uint16_t To;
};

extern const TCasePair kUpperPairs[];
extern const std::size_t kUpperPairsCount;
extern const TCasePair kLowerPairs[];
extern const std::size_t kLowerPairsCount;

}  // namespace kyt::detail
