// The matrix block file seen byte by byte, independently of the library: little-endian fields
// read from and written into a string of bytes, and whole files built by hand.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt::test {

inline std::int32_t Int32At(const std::string& b, std::size_t Off) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[Off + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

inline Double DoubleAt(const std::string& b, std::size_t Off) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i)
    u |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[Off + i])) << (8 * i);
  return std::bit_cast<Double>(u);
}

inline void PutInt32At(std::string& b, std::size_t Off, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[Off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

inline void PutDoubleAt(std::string& b, std::size_t Off, Double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) b[Off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A block file: the header record (sizes columns, rows, layers, time slots at offsets 0, 4, 8,
// 12; the identifier's length byte at 16 and its bytes from 17 on; the format at 272), then
// the Doubles from byte 4096 on, the file filled up with zeros to whole records of 4096 bytes.
inline std::string BlockFileBytes(const std::array<std::int32_t, 4>& Sizes, const std::string& ID,
                                  std::int32_t Format, const std::vector<Double>& Values) {
  const std::size_t Records = 1 + (Values.size() * 8 + 4095) / 4096;
  std::string b(Records * 4096, '\0');
  for (std::size_t k = 0; k < 4; ++k) PutInt32At(b, 4 * k, Sizes[k]);
  b[16] = static_cast<char>(ID.size());
  b.replace(17, ID.size(), ID);
  PutInt32At(b, 272, Format);
  for (std::size_t v = 0; v < Values.size(); ++v) PutDoubleAt(b, 4096 + 8 * v, Values[v]);
  return b;
}

// The values 0, 1, 2, ... n - 1: a file of them reports the number of every value it holds.
inline std::vector<Double> Numbered(std::size_t n) {
  std::vector<Double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<Double>(i);
  return v;
}

}  // namespace kyt::test
