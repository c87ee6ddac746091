// Exact sums of products of Doubles, for geometric and order predicates that must decide the
// sign of a short expression exactly at every magnitude.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/KYT_kytbase.h"

namespace kyt::detail {

// A sum of exact products u v of finite Doubles, held in a fixed-point integer that spans
// every product two Doubles can form; Sign() is the exact sign of the sum.
class TExactSum {
 public:
  // Adds (or, for Negate, subtracts) the exact product u v.
  void AddProduct(Double u, Double v, bool Negate) {
    if (u == 0 || v == 0) return;
    int eu = 0, ev = 0;
    // Integer mantissas below 2^53 and their exponents: u = mu 2^eu, v = mv 2^ev.
    const auto mu = static_cast<std::int64_t>(std::ldexp(std::frexp(u, &eu), 53));
    const auto mv = static_cast<std::int64_t>(std::ldexp(std::frexp(v, &ev), 53));
    const bool negative = (mu < 0) != (mv < 0) ? !Negate : Negate;
    const unsigned __int128 m = static_cast<unsigned __int128>(mu < 0 ? -mu : mu) *
                                static_cast<unsigned __int128>(mv < 0 ? -mv : mv);
    // The smallest exponent of a product is 2 (-1073 - 53) = -2252.
    const int bit = eu + ev - 106 + 2252;
    const std::size_t limb = static_cast<std::size_t>(bit / 64);
    const unsigned shift = static_cast<unsigned>(bit % 64);
    const auto lo = static_cast<std::uint64_t>(m), hi = static_cast<std::uint64_t>(m >> 64);
    const std::uint64_t words[3] = {lo << shift,
                                    shift == 0 ? hi : (lo >> (64 - shift)) | (hi << shift),
                                    shift == 0 ? 0 : hi >> (64 - shift)};
    if (negative)
      Subtract(limb, words);
    else
      Add(limb, words);
  }
  int Sign() const {
    if (FLimbs[kLimbs - 1] >> 63) return -1;
    for (std::uint64_t w : FLimbs)
      if (w != 0) return 1;
    return 0;
  }

 private:
  // Products reach 2^(1942 + 106); with the offset 2252, a few carries and the sign bit they
  // fit in 68 limbs.
  static constexpr std::size_t kLimbs = 68;
  void Add(std::size_t Limb, const std::uint64_t (&Words)[3]) {
    std::uint64_t carry = 0;
    for (std::size_t i = Limb; i < kLimbs; ++i) {
      const std::uint64_t w = i - Limb < 3 ? Words[i - Limb] : 0;
      if (w == 0 && carry == 0 && i - Limb >= 3) break;
      const std::uint64_t s = FLimbs[i] + w;
      const std::uint64_t c1 = s < w;
      FLimbs[i] = s + carry;
      carry = c1 | (FLimbs[i] < s);
    }
  }
  void Subtract(std::size_t Limb, const std::uint64_t (&Words)[3]) {
    std::uint64_t borrow = 0;
    for (std::size_t i = Limb; i < kLimbs; ++i) {
      const std::uint64_t w = i - Limb < 3 ? Words[i - Limb] : 0;
      if (w == 0 && borrow == 0 && i - Limb >= 3) break;
      const std::uint64_t d = FLimbs[i] - w;
      const std::uint64_t b1 = FLimbs[i] < w;
      FLimbs[i] = d - borrow;
      borrow = b1 | (d < borrow);
    }
  }
  std::array<std::uint64_t, kLimbs> FLimbs{};
};

}  // namespace kyt::detail
