// SHA-1 core of the digest routines and the bit field's Hash (private to the foundation).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/KYT_dstruct.h"

namespace kyt::detail {

// Incremental SHA-1 (FIPS 180-4): Start, any number of Update calls, Finish. Finish clears the
// context; the block buffer and the working words are cleared after each block.
class TSHA1Context {
 public:
  TSHA1Context() { Start(); }
  ~TSHA1Context();
  void Start();
  void Update(const void* Data, std::size_t Count);
  TSHACode Finish();

 private:
  void ProcessBlock();
  std::uint32_t FCountHigh = 0;  // bits taken in, high and low halves
  std::uint32_t FCountLow = 0;
  std::uint32_t FBufCount = 0;  // bytes held in FBlock
  std::uint32_t FState[5] = {};
  std::uint8_t FBlock[64] = {};
};

// SHA-1 of Count bytes at Data.
TSHACode SHA1OfBytes(const void* Data, std::size_t Count);

// CRC-32 register after running the bytes through the reflected table (no start value, no
// final inversion of its own): the buffer and file routines share this loop.
std::uint32_t CRC32Update(std::uint32_t CRC, const std::uint8_t* Data, std::size_t Count);

}  // namespace kyt::detail
