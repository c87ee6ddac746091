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
// little-endian values; the tail of the last record is zero. A record holds a whole number of
// values of either width, so value number v (0-based, in file order) lies at byte
// 4096 + v * width: record 1 + v div (4096 / width), at position v mod (4096 / width).
//
// Readers never trust a header: before they position or allocate anything they check that the
// sizes they use are at least 1 and that the file is long enough for all the values the
// header announces (offsets in 64 bits, products built against the file's length so that
// sizes near 2^31 cannot overflow).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/types.h"

namespace kyt::detail {

inline constexpr std::size_t BlockRecordSize = 4096;
inline constexpr Integer BlockFormatDouble = 1;
inline constexpr Integer BlockFormatInteger = 2;
// The size of the pieces in which the readers and writers move values: 16 records.
inline constexpr std::size_t BlockChunkSize = 16 * BlockRecordSize;

struct TBlockHeader {
  std::array<Integer, 4> Sizes{};  // columns, rows, layers, time slots
  String DataID;
  Integer Format = 0;
};

// Record 0 from / into a buffer of BlockRecordSize bytes (the identifier is cut to 255
// characters on encoding; the rest of the record is zeroed).
void EncodeBlockHeader(const TBlockHeader& H, Byte* Rec);
TBlockHeader DecodeBlockHeader(const Byte* Rec);

// The byte width of a value of the format (8 for Doubles, 4 for Integers).
constexpr Int64 BlockValueWidth(Integer Format) {
  return Format == BlockFormatInteger ? 4 : 8;
}

template <class T>
constexpr Integer BlockFormatOf() {
  return std::is_same_v<T, Double> ? BlockFormatDouble : BlockFormatInteger;
}

// The byte offset of value number v (0-based, in file order) of values Width bytes wide.
constexpr Int64 BlockValueOffset(Int64 v, Int64 Width) {
  return static_cast<Int64>(BlockRecordSize) + v * Width;
}

// The acceptance test of the header readers: the file's rank (Rank 2: no layers and no time
// slots; 3: layers and no time slots; 4: layers and time slots) and its Format.
bool BlockHeaderFits(const TBlockHeader& H, std::size_t Rank, Integer Format);

// The number of values that Sizes announce (columns, rows, layers, time slots, as many as
// given) when each of them is at least 1 and a file of FileSize bytes holds that many values
// of the format after its header; otherwise -1.
Int64 BlockValueCount(std::span<const Integer> Sizes, Int64 FileSize, Integer Format);

// A block file opened for reading, its header read on opening. The file is closed with the
// object, on every path.
class TBlockFile {
 public:
  // EInOutError when the file cannot be read: 2 "File not found", 5 when it exists but cannot
  // be opened, 100 "Read beyond end of file" when it is shorter than a header record.
  explicit TBlockFile(const String& FName);
  const TBlockHeader& Header() const { return FHeader; }
  Int64 Size() const { return FSize; }
  // BlockValueCount of the first Rank sizes of the header for this file.
  Int64 ValueCount(std::size_t Rank, Integer Format) const;
  // Reads Count values of Width bytes from value number First on into Dest, as stored
  // (little-endian). EInOutError 100 "Read beyond end of file" when the file ends before.
  void ReadValues(Int64 First, Int64 Count, Int64 Width, void* Dest);
  // Hands the Count values stored as T (Double or Integer) from value number First on to
  // Sink(const T* Values, std::size_t n), in file order, at most BlockChunkSize bytes at a
  // time. Errors as ReadValues; an error raised by Sink passes.
  template <class T, class F>
  void VisitValues(Int64 First, Int64 Count, F&& Sink) {
    static_assert(std::endian::native == std::endian::little, "the block file is little-endian");
    constexpr Int64 PerChunk = static_cast<Int64>(BlockChunkSize / sizeof(T));
    std::vector<T> Buf(static_cast<std::size_t>(std::min(PerChunk, std::max<Int64>(Count, 1))));
    for (Int64 Done = 0; Done < Count;) {
      const Int64 n = std::min(PerChunk, Count - Done);
      ReadValues(First + Done, n, sizeof(T), Buf.data());
      Sink(static_cast<const T*>(Buf.data()), static_cast<std::size_t>(n));
      Done += n;
    }
  }

 private:
  void ReadBytes(Int64 At, Int64 Bytes, void* Dest);
  std::unique_ptr<TFileStream> FFile;
  TBlockHeader FHeader;
  Int64 FSize = 0;
};

// Pulls the values of a block file one by one in file order from value number First on, a
// chunk of BlockChunkSize bytes at a time. Format says how they are stored; the caller takes
// each with the accessor of that format and takes no more than the file holds (else
// EInOutError 100).
class TBlockValueReader {
 public:
  TBlockValueReader(TBlockFile& File, Integer Format, Int64 First = 0)
      : FFile(File), FWidth(BlockValueWidth(Format)), FNext(First), FBuf(BlockChunkSize) {}
  Double NextDouble() { return Take<Double>(); }
  Integer NextInteger() { return Take<Integer>(); }
  bool Doubles() const { return FWidth == 8; }

 private:
  template <class T>
  T Take() {
    if (FPos == FFill) {
      const Int64 Left = (FFile.Size() - BlockValueOffset(FNext, FWidth)) / FWidth;
      const Int64 n = std::clamp<Int64>(Left, 1, static_cast<Int64>(BlockChunkSize) / FWidth);
      FFile.ReadValues(FNext, n, FWidth, FBuf.data());
      FNext += n;
      FFill = static_cast<std::size_t>(n * FWidth);
      FPos = 0;
    }
    T v;
    std::memcpy(&v, &FBuf[FPos], sizeof v);
    FPos += sizeof v;
    return v;
  }
  TBlockFile& FFile;
  Int64 FWidth;
  Int64 FNext;
  std::vector<Byte> FBuf;
  std::size_t FPos = 0, FFill = 0;
};

// The header reader of the matrix classes: false, H untouched, when no file FName exists;
// otherwise H := record 0 and true. Errors of TBlockFile pass.
bool ReadBlockFileHeader(const String& FName, TBlockHeader& H);

// ReadBinaryHeader of a matrix class whose files have rank Rank and format OwnFormat: false,
// the outputs untouched, when no file FName exists; otherwise the outputs are set from the
// header (Sizes: the variables that receive columns, rows, layers, time slots, as many as the
// class reports) and the result is BlockHeaderFits(header, Rank, OwnFormat). Errors of
// TBlockFile pass.
bool ReadClassBlockHeader(const String& FName, std::size_t Rank, Integer OwnFormat,
                          std::initializer_list<Integer*> Sizes, String& DataID, Integer& Format);

// Opens a block file for a whole-file loader of a class whose files have rank Rank and format
// OwnFormat. Code: 0 (File open, Count its values, Format the format they are stored in);
// -1 the file cannot be opened; -2 it is shorter than a header or than its values; -3 its rank
// does not fit, or (with CheckFormat) its Format is not OwnFormat; -4 a size of the rank below
// 1. Without CheckFormat the values are read as Integers when Format is 2, otherwise as OwnFormat.
struct TBlockLoad {
  Integer Code = -1;
  std::unique_ptr<TBlockFile> File;
  Integer Format = 0;
  Int64 Count = 0;
};
TBlockLoad OpenBlockFileToLoad(const String& FName, std::size_t Rank, Integer OwnFormat,
                               bool CheckFormat);

// Writes Count values of type T (Double or Integer) as the values of a block file from value
// number First on, value i being Next() (in file order); the record holding the last value is
// filled up with zeros. Errors of the stream pass (EWriteError).
template <class T, class F>
void WriteBlockValues(TStream& File, Int64 First, Int64 Count, F&& Next) {
  static_assert(std::endian::native == std::endian::little, "the block file is little-endian");
  constexpr Int64 Rec = static_cast<Int64>(BlockRecordSize);
  std::vector<Byte> Buf(BlockChunkSize);
  Int64 At = BlockValueOffset(First, sizeof(T));  // file position of Buf[0]
  File.Seek(At, soBeginning);
  std::size_t Used = 0;
  for (Int64 i = 0; i < Count; ++i) {
    const T v = Next();
    std::memcpy(&Buf[Used], &v, sizeof(T));
    Used += sizeof(T);
    if (Used == Buf.size()) {
      File.WriteBuffer(Buf.data(), static_cast<Int64>(Used));
      At += static_cast<Int64>(Used);
      Used = 0;
    }
  }
  // Up to the end of the record that holds the last value (the tail of a partly used record).
  const Int64 End = At + static_cast<Int64>(Used);
  const Int64 Whole = (End + Rec - 1) / Rec * Rec;
  Int64 Pad = Whole - End;
  while (Used > 0 || Pad > 0) {
    const std::size_t Room = Buf.size() - Used;
    const std::size_t Zeros = static_cast<std::size_t>(std::min<Int64>(Pad, Int64(Room)));
    std::fill_n(Buf.begin() + static_cast<std::ptrdiff_t>(Used), Zeros, Byte{0});
    File.WriteBuffer(Buf.data(), static_cast<Int64>(Used + Zeros));
    Pad -= static_cast<Int64>(Zeros);
    Used = 0;
  }
}

// Writes the header and then Count values of type T after it (see WriteBlockValues).
template <class T, class F>
void WriteBlockFile(TStream& File, const TBlockHeader& H, Int64 Count, F&& Next) {
  std::vector<Byte> Rec(BlockRecordSize);
  EncodeBlockHeader(H, Rec.data());
  File.Seek(0, soBeginning);
  File.WriteBuffer(Rec.data(), static_cast<Int64>(BlockRecordSize));
  WriteBlockValues<T>(File, 0, Count, std::forward<F>(Next));
}

// Rewrites size k (0 columns, 1 rows, 2 layers, 3 time slots) in the header of an open block
// file, leaving the rest of the header as it is.
void RewriteBlockSize(TStream& File, std::size_t k, Integer Value);

}  // namespace kyt::detail
