// Small sets over an enumeration or a byte range, the way the framework's set types behave:
// Set<TFontStyle> holds any combination of the enumeration's members (ordinals 0..N-1).
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

#include "platform/rtl/types.h"

namespace kyt {

template <typename E, std::size_t N = 64>
class Set {
 public:
  constexpr Set() = default;
  Set(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  void Include(E m) { bits_.set(Index(m)); }
  void Exclude(E m) { bits_.reset(Index(m)); }
  bool Contains(E m) const { return Index(m) < N && bits_.test(Index(m)); }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }
  void Clear() { bits_.reset(); }
  Set operator+(const Set& o) const { return Set(bits_ | o.bits_); }
  Set operator*(const Set& o) const { return Set(bits_ & o.bits_); }
  Set operator-(const Set& o) const { return Set(bits_ & ~o.bits_); }
  Set& operator+=(const Set& o) {
    bits_ |= o.bits_;
    return *this;
  }
  Set& operator-=(const Set& o) {
    bits_ &= ~o.bits_;
    return *this;
  }
  friend bool operator==(const Set& a, const Set& b) { return a.bits_ == b.bits_; }
  const std::bitset<N>& Bits() const { return bits_; }

 private:
  explicit Set(const std::bitset<N>& b) : bits_(b) {}
  static std::size_t Index(E m) { return static_cast<std::size_t>(m); }
  std::bitset<N> bits_;
};

// A set of 8-bit character codes (the framework's set of 0..255).
using TCharSet = Set<Byte, 256>;

}  // namespace kyt
