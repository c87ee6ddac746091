// Basic types of the run-time layer shared by every package: numbers, strings (String UTF-16,
// positions 1-based; AnsiString Windows-1252; ShortString<N> cut to N 8-bit characters), points.
// Every public header includes this one: below C++20 the compile stops here with one message.
#if __cplusplus < 202002L
#error "KYT needs C++20 or later: compile with -std=c++20"
#include "KYT needs C++20"  // an #error alone lets the compiler go on; this ends the compile
#endif
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kyt {

using Integer = std::int32_t;
using LongInt = std::int32_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Byte = std::uint8_t;
using ShortInt = std::int8_t;
using SmallInt = std::int16_t;
using Word = std::uint16_t;
using Double = double;
using Single = float;
using Extended = long double;
// Extended is the 80-bit x87 format (64-bit significand), which several results are fixed to;
// on Linux, long double has it on x86 and x86-64 only.
static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "KYT needs long double in the 80-bit x87 format: it supports Linux on x86-64 "
              "with GCC or Clang");
using Boolean = bool;
// One-byte Boolean for arrays (never std::vector<bool>).
using Bool = std::uint8_t;

using Char = char16_t;
using String = std::u16string;
using StringView = std::u16string_view;
using AnsiChar = char;
using AnsiString = std::string;

using TBytes = std::vector<Byte>;

// A text of at most N 8-bit characters; longer text is cut when assigned.
template <std::size_t N>
class ShortString {
 public:
  constexpr ShortString() = default;
  // NOLINTNEXTLINE: implicit like the framework
  constexpr ShortString(const char* s) { assign(std::string_view(s)); }
  constexpr ShortString(std::string_view s) { assign(s); }  // NOLINT
  ShortString(const AnsiString& s) { assign(s); }           // NOLINT
  static constexpr std::size_t MaxLength() { return N; }
  constexpr std::size_t Length() const { return len_; }
  constexpr std::string_view View() const { return std::string_view(data_, len_); }
  AnsiString Str() const { return AnsiString(data_, len_); }
  // 1-based character access, as the framework indexes short strings.
  constexpr char operator[](std::size_t i) const {
    return (i >= 1 && i <= len_) ? data_[i - 1] : '\0';
  }
  friend constexpr bool operator==(const ShortString& a, const ShortString& b) {
    return a.View() == b.View();
  }
  friend constexpr bool operator==(const ShortString& a, std::string_view b) {
    return a.View() == b;
  }

 private:
  constexpr void assign(std::string_view s) {
    len_ = std::min(s.size(), N);
    std::copy_n(s.data(), len_, data_);
  }
  std::size_t len_ = 0;
  char data_[N > 0 ? N : 1] = {};
};

// Integer point and rectangle of the drawing interface (x to the right, y downwards).
struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

inline TPoint Point(Integer x, Integer y) {
  return {x, y};
}
inline TRect Rect(Integer l, Integer t, Integer r, Integer b) {
  return {l, t, r, b};
}
inline TRect Bounds(Integer l, Integer t, Integer w, Integer h) {
  return {l, t, l + w, t + h};
}

}  // namespace kyt
