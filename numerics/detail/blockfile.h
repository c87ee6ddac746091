// The matrix block file, shared by the binary array files of KYT_openarrays and the matrix
// classes of KYT_matrix: a sequence of records of 4096 bytes. Record 0 is the header:
//   offset   0  columns        32-bit little-endian signed
//   offset   4  rows
//   offset   8  layers         (0 for two-dimensional data)
//   offset  12  time slots     (0 below four dimensions)
//   offset  16  identifier     a length byte L (0 .. 255), then L Windows-1252 characters
//   offset 272  format         1 Doubles, 2 Integers
//   the rest zero on writing and not read.
// The values follow from record 1 on, packed without gaps across record boundaries, column
// index fastest, then row, layer, time slot: Doubles as 8-byte and Integers as 4-byte
// little-endian values; the tail of the last record is zero.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/types.h"

namespace kyt::detail {

inline constexpr std::size_t BlockRecordSize = 4096;
inline constexpr Integer BlockFormatDouble = 1;
inline constexpr Integer BlockFormatInteger = 2;

struct TBlockHeader {
  std::array<Integer, 4> Sizes{};  // columns, rows, layers, time slots
  String DataID;
  Integer Format = 0;
};

// Record 0 from / into a buffer of BlockRecordSize bytes (the identifier is cut to 255
// characters on encoding; the rest of the record is zeroed).
void EncodeBlockHeader(const TBlockHeader& H, Byte* Rec);
TBlockHeader DecodeBlockHeader(const Byte* Rec);

// The header reader of the matrix classes: false, H untouched, when no file FName exists;
// otherwise H := record 0 and true. A file that exists but cannot be opened or is shorter
// than a record raises EInOutError.
bool ReadBlockFileHeader(const String& FName, TBlockHeader& H);

// The byte width of a value of the format (8 for Doubles, 4 for Integers).
constexpr Int64 BlockValueWidth(Integer Format) {
  return Format == BlockFormatDouble ? 8 : 4;
}

template <class T>
constexpr Integer BlockFormatOf() {
  return std::is_same_v<T, Double> ? BlockFormatDouble : BlockFormatInteger;
}

// Writes the header and then Count values of type T (Double or Integer) after it, value i
// (0-based, in file order) being Next(); the last record is filled up with zeros. Errors of
// the stream pass (EWriteError).
template <class T, class F>
void WriteBlockFile(TStream& File, const TBlockHeader& H, Int64 Count, F&& Next) {
  static_assert(std::endian::native == std::endian::little, "the block file is little-endian");
  constexpr std::size_t ChunkRecords = 64;
  std::vector<Byte> Buf(BlockRecordSize * ChunkRecords);
  EncodeBlockHeader(H, Buf.data());
  File.WriteBuffer(Buf.data(), BlockRecordSize);
  std::size_t Used = 0;
  for (Int64 i = 0; i < Count; ++i) {
    const T v = Next();
    std::memcpy(&Buf[Used], &v, sizeof(T));
    Used += sizeof(T);
    if (Used == Buf.size()) {
      File.WriteBuffer(Buf.data(), static_cast<Int64>(Used));
      Used = 0;
    }
  }
  if (Used > 0) {
    const std::size_t Whole = (Used + BlockRecordSize - 1) / BlockRecordSize * BlockRecordSize;
    std::fill(Buf.begin() + static_cast<std::ptrdiff_t>(Used),
              Buf.begin() + static_cast<std::ptrdiff_t>(Whole), Byte{0});
    File.WriteBuffer(Buf.data(), static_cast<Int64>(Whole));
  }
}

// Reads the values that follow the header, in file order, from a stream standing at the
// start of record 1, a chunk of records at a time. Format says how they are stored; the
// caller takes each with the accessor of that format. The caller makes sure that the file
// holds the values it reads (BlockValueCount); a short file raises EReadError.
class TBlockValueReader {
 public:
  TBlockValueReader(TStream& File, Integer Format)
      : FFile(File), FWidth(static_cast<std::size_t>(BlockValueWidth(Format))) {}

  Double NextDouble() {
    Double v;
    std::memcpy(&v, Take(), sizeof v);
    return v;
  }
  Integer NextInteger() {
    Integer v;
    std::memcpy(&v, Take(), sizeof v);
    return v;
  }
  bool Doubles() const { return FWidth == 8; }

 private:
  const Byte* Take() {
    if (FPos == FFill) Refill();
    const Byte* p = &FBuf[FPos];
    FPos += FWidth;
    return p;
  }
  void Refill() {
    constexpr Int64 Chunk = static_cast<Int64>(BlockRecordSize) * 64;
    FBuf.resize(static_cast<std::size_t>(Chunk));
    const Int64 Left = FFile.Size() - FFile.Position();
    const Int64 n = std::min(Chunk, Left) / static_cast<Int64>(FWidth) * static_cast<Int64>(FWidth);
    if (n <= 0) FFile.ReadBuffer(FBuf.data(), static_cast<Int64>(FWidth));  // raises
    FFile.ReadBuffer(FBuf.data(), n);
    FFill = static_cast<std::size_t>(n);
    FPos = 0;
  }
  TStream& FFile;
  std::size_t FWidth;
  std::vector<Byte> FBuf;
  std::size_t FPos = 0;
  std::size_t FFill = 0;
};

// The number of values that a block file of FileSize bytes holds after its header for the
// format, and the product of Sizes when it is not larger (else -1; a zero size gives 0).
Int64 BlockValueCount(std::span<const Integer> Sizes, Int64 FileSize, Integer Format);

}  // namespace kyt::detail
