// A fixed array indexed Lo..Hi, the framework's array[Lo..Hi] of T: a table of month names
// indexed 1..12 is read as Table[1] .. Table[12]. The index may be any integer or unscoped
// enumeration value; like std::array, operator[] does not check it.
#pragma once

#include <array>
#include <cstddef>

namespace kyt {

template <typename T, long Lo, long Hi>
struct RangeArray {
  static_assert(Lo <= Hi, "RangeArray needs Lo <= Hi");
  using value_type = T;
  std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> Items;

  static constexpr long Low() { return Lo; }
  static constexpr long High() { return Hi; }
  static constexpr std::size_t size() { return static_cast<std::size_t>(Hi - Lo + 1); }
  constexpr const T& operator[](long i) const { return Items[static_cast<std::size_t>(i - Lo)]; }
  constexpr T& operator[](long i) { return Items[static_cast<std::size_t>(i - Lo)]; }
  constexpr auto begin() const { return Items.begin(); }
  constexpr auto end() const { return Items.end(); }
};

}  // namespace kyt
