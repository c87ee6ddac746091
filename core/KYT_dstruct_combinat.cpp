// Combinations, permutations and nearest values.
#include <array>
#include <cmath>
#include <utility>

#include "core/KYT_dstruct.h"
#include "core/KYT_univconst.h"

namespace kyt {

Boolean NextCombination(TCombination& Comb, Integer MaxNum) {
  const Integer k = Comb[0];
  // An empty combination, more elements than values, or values that do not fit a byte have no
  // successor to step to.
  if (k == 0 || k > MaxNum || MaxNum > 255) return false;
  for (Integer p = k; p >= 1; --p) {
    if (Comb[p] < MaxNum - k + p) {
      ++Comb[p];
      for (Integer j = p + 1; j <= k; ++j) Comb[j] = static_cast<Byte>(Comb[j - 1] + 1);
      return true;
    }
  }
  return false;
}

namespace {

// Level m moves the value v = n + 1 - m within positions 1..m: one step to the right at a time;
// when it stands at m, level m - 1 advances and v starts again at position 1.
Boolean AdvanceLevel(TCombination& Perm, Integer n, Integer m) {
  if (m <= 1) return false;
  const Byte v = static_cast<Byte>(n + 1 - m);
  Integer q = 1;
  while (q < m && Perm[q] != v) ++q;  // a permutation holds v within 1..m at this level
  if (q < m) {
    std::swap(Perm[q], Perm[q + 1]);
    return true;
  }
  if (!AdvanceLevel(Perm, n, m - 1)) return false;
  for (Integer j = m; j >= 2; --j) Perm[j] = Perm[j - 1];
  Perm[1] = v;
  return true;
}

}  // namespace

Boolean NextPermutation(TCombination& Perm) {
  const Integer n = Perm[0];
  std::array<bool, 256> seen{};
  for (Integer i = 1; i <= n; ++i) {
    if (Perm[i] < 1 || Perm[i] > n || seen[Perm[i]]) return false;  // not a permutation of 1..n
    seen[Perm[i]] = true;
  }
  // A level only changes Perm after all lower levels succeeded, so false leaves Perm as it was.
  return AdvanceLevel(Perm, n, n);
}

namespace {

// First index whose distance to Value is smallest and below uc_MaxDouble (NaN never is).
template <typename T, typename Distance>
Integer NearestIndex(std::span<const T> Arr, Distance dist) {
  Extended best = uc_MaxDouble;
  Integer result = -1;
  for (std::size_t i = 0; i < Arr.size(); ++i) {
    Double d = dist(Arr[i]);
    if (d < best) {
      best = d;
      result = static_cast<Integer>(i);
    }
  }
  return result;
}

}  // namespace

Integer IndexOfNearestArrayValue(Double Value, std::span<const Double> Arr) {
  return NearestIndex(Arr, [Value](Double x) { return std::fabs(x - Value); });
}

Integer IndexOfNearestArrayValue(Integer Value, std::span<const Integer> Arr) {
  // The exact difference (at most 2^32 - 1 in magnitude) fits in 64 bits.
  return NearestIndex(
      Arr, [Value](Integer x) { return static_cast<Double>(std::llabs(Int64{x} - Int64{Value})); });
}

}  // namespace kyt
