// Little-endian field readers for checking binary file layouts byte by byte, independently of
// the code that writes them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kyt::test {

inline std::int32_t Int32At(const std::string& b, std::size_t Off) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[Off + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

inline double DoubleAt(const std::string& b, std::size_t Off) {
  std::uint64_t u = 0;
  for (std::size_t i = 0; i < 8; ++i)
    u |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[Off + i])) << (8 * i);
  return std::bit_cast<double>(u);
}

// Writes v at Off as 4 little-endian bytes (to damage headers on purpose).
inline void PutInt32At(std::string& b, std::size_t Off, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i) b[Off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace kyt::test
