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
#include <utility>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/kernels.h"
#include "platform/rtl/types.h"

namespace kyt::detail {

inline constexpr std::size_t BlockRecordSize = 4096;
inline constexpr Integer BlockFormatDouble = 1;
inline constexpr Integer BlockFormatInteger = 2;
// The size of the pieces in which the readers and writers move values: 16 records.
inline constexpr std::size_t BlockChunkSize = 16 * BlockRecordSize;
// The size of the blocks of whole rows in which planes are written while they are turned from
// columns (the arrays' order) into rows (the file's order), and the most that is read at a time
// the other way (see BlockReadRows): large enough that each column gives or receives long runs
// of consecutive cells per block, held in working storage that the thread keeps between calls
// (kernels::TWorkspace, no fresh page per call).
inline constexpr std::size_t BlockRowsSize = std::size_t{2} << 20;

// The rows that TBlockFile::VisitRows reads at a time: as many as give each column a run of 512
// bytes (64 Doubles, 128 Integers), within 256 KiB and BlockRowsSize of values (at least one
// row, at most NR). Longer runs would hold the block beyond the processor's second-level cache
// when it is turned into the columns; shorter ones would store each column's lines a few at a
// time, at a cost of the memory's row changes and of a read call per few kilobytes.
constexpr std::size_t BlockReadRows(std::size_t NC, std::size_t NR, std::size_t Width) {
  const std::size_t Row = std::max<std::size_t>(NC * Width, 1);
  const std::size_t Want = std::max(512 / Width, (std::size_t{256} << 10) / Row);
  return std::min(std::clamp<std::size_t>(Want, 1, std::max<std::size_t>(1, BlockRowsSize / Row)),
                  std::max<std::size_t>(NR, 1));
}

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
  // (little-endian). EInOutError 100 "Read beyond end of file" when the file ends before, and
  // EInOutError 100 with the system's reason when a read of it fails.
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
  // Hands NR rows of NC values stored as T (a plane: column fastest), from value number First
  // on, to Sink(const T* Rows, std::size_t Y, std::size_t n): the rows Y .. Y + n - 1 (0-based)
  // one after the other, BlockReadRows(NC, NR, sizeof(T)) whole rows at a time.
  // Errors as ReadValues, after the rows before have been handed on; an error of Sink passes.
  template <class T, class F>
  void VisitRows(Int64 First, std::size_t NC, std::size_t NR, F&& Sink) {
    static_assert(std::endian::native == std::endian::little, "the block file is little-endian");
    const std::size_t PerRead = BlockReadRows(NC, NR, sizeof(T));
    const kernels::TWorkspace<T> Scratch(PerRead * NC);
    T* const Buf = Scratch.data();
    for (std::size_t Y = 0; Y < NR; Y += PerRead) {
      const std::size_t n = std::min(PerRead, NR - Y);
      ReadValues(First + static_cast<Int64>(Y * NC), static_cast<Int64>(n * NC), sizeof(T), Buf);
      Sink(static_cast<const T*>(Buf), Y, n);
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

// A plane whose values change on the way (converted, or added to the cells) is turned from
// rows (the file's order) into columns (the arrays' order) by ScatterRows in tiles of the
// columns whose cells of one row fill a cache line: each row of a tile is read as one line, and
// each column of it receives a run of consecutive cells. Values stored as they are go through
// the register tiles of ScatterRowsTo and GatherRows instead.
template <class T>
inline constexpr std::size_t PlaneTileWidth = std::max<std::size_t>(1, 64 / sizeof(T));

// Rows Y .. Y + n - 1 of a plane of NC columns, given row by row in Rows (column fastest), into
// the columns Cols[0 .. NC - 1]: Put(Cols[x][y], value of column x, row y) once for every cell.
template <class S, class D, class F>
void ScatterRows(const S* Rows, std::size_t NC, std::size_t Y, std::size_t n, D* const* Cols,
                 F&& Put) {
  constexpr std::size_t W = PlaneTileWidth<D>;
  // A whole tile with its width known to the compiler, which unrolls it; then the rest.
  auto Tile = [&](std::size_t x0, auto Width) {
    D* To[W];
    for (std::size_t i = 0; i < Width; ++i) To[i] = Cols[x0 + i] + Y;
    // The columns' lines two tiles ahead are fetched for writing while this tile is stored.
    if (x0 + 3 * W <= NC)
      for (std::size_t i = 0; i < W; ++i) __builtin_prefetch(Cols[x0 + 2 * W + i] + Y, 1);
    for (std::size_t y = 0; y < n; ++y) {
      const S* From = Rows + y * NC + x0;
      for (std::size_t i = 0; i < Width; ++i) Put(To[i][y], From[i]);
    }
  };
  std::size_t x0 = 0;
  for (; x0 + W <= NC; x0 += W) Tile(x0, std::integral_constant<std::size_t, W>{});
  if (x0 < NC) Tile(x0, NC - x0);
}

// ScatterRows of a plane whose values are stored as they are (Cols[x][Y + y] = the value of
// column x, row Y + y, bit for bit), turned a register tile at a time on the instruction set the
// processor has.
void ScatterRowsTo(const Double* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                   Double* const* Cols);
void ScatterRowsTo(const Integer* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                   Integer* const* Cols);

// The reverse: rows Y .. Y + n - 1 of the columns Cols[0 .. NC - 1] into Rows, row by row.
void GatherRows(const Double* const* Cols, std::size_t NC, std::size_t Y, std::size_t n,
                Double* Rows);
void GatherRows(const Integer* const* Cols, std::size_t NC, std::size_t Y, std::size_t n,
                Integer* Rows);

// Reads the NC x NR values of a plane from value number 0 on into the columns Cols[0 .. NC - 1]
// (Cols[x][y]), in blocks of whole rows: stored as Integers when Format is BlockFormatInteger,
// otherwise as Doubles, each value v becoming Convert(v) when it is stored as another type than
// T and v itself (bit for bit) when stored as T. Errors as TBlockFile::ReadValues, after the
// rows before have been stored.
template <class T, class F>
void ReadPlaneColumns(TBlockFile& File, Integer Format, std::size_t NC, std::size_t NR,
                      T* const* Cols, F&& Convert) {
  const auto Read = [&]<class S>(S) {
    File.VisitRows<S>(0, NC, NR, [&](const S* Rows, std::size_t Y, std::size_t n) {
      if constexpr (std::is_same_v<S, T>)
        ScatterRowsTo(Rows, NC, Y, n, Cols);
      else
        ScatterRows(Rows, NC, Y, n, Cols, [&](T& To, S v) { To = Convert(v); });
    });
  };
  if (Format == BlockFormatInteger)
    Read(Integer{});
  else
    Read(Double{});
}

// Writes Count values of type T (Double or Integer) as the values of a block file from value
// number First on, PerFill (at least 1) at a time: Fill(T* Buf, Int64 Done, std::size_t n)
// puts the values Done .. Done + n - 1 (counted from First, in file order) into Buf. The
// record holding the last value is filled up with zeros. Errors of the stream and of Fill pass
// (EWriteError).
template <class T, class F>
void WriteBlockValueRuns(TStream& File, Int64 First, Int64 Count, std::size_t PerFill, F&& Fill) {
  static_assert(std::endian::native == std::endian::little, "the block file is little-endian");
  constexpr Int64 Rec = static_cast<Int64>(BlockRecordSize);
  const auto Size = static_cast<std::size_t>(std::clamp<Int64>(Count, 1, Int64(PerFill)));
  const kernels::TWorkspace<T> Buf(Size);
  Int64 At = BlockValueOffset(First, sizeof(T));
  File.Seek(At, soBeginning);
  for (Int64 Done = 0; Done < Count;) {
    const auto n = static_cast<std::size_t>(std::min<Int64>(Count - Done, Int64(Size)));
    Fill(Buf.data(), Done, n);
    File.WriteBuffer(Buf.data(), static_cast<Int64>(n * sizeof(T)));
    At += static_cast<Int64>(n * sizeof(T));
    Done += static_cast<Int64>(n);
  }
  // Up to the end of the record that holds the last value (the tail of a partly used record).
  const Int64 Pad = (At + Rec - 1) / Rec * Rec - At;
  if (Pad > 0) {
    const std::vector<Byte> Zeros(static_cast<std::size_t>(Pad));
    File.WriteBuffer(Zeros.data(), Pad);
  }
}

// Writes Count values of type T from value number First on, value i being Next() (in file
// order); otherwise as WriteBlockValueRuns.
template <class T, class F>
void WriteBlockValues(TStream& File, Int64 First, Int64 Count, F&& Next) {
  WriteBlockValueRuns<T>(File, First, Count, BlockChunkSize / sizeof(T),
                         [&](T* Buf, Int64, std::size_t n) {
                           for (std::size_t i = 0; i < n; ++i) Buf[i] = Next();
                         });
}

// Writes the header record H at the start of File.
void WriteBlockHeader(TStream& File, const TBlockHeader& H);

// Writes the header and then Count values of type T after it (see WriteBlockValues).
template <class T, class F>
void WriteBlockFile(TStream& File, const TBlockHeader& H, Int64 Count, F&& Next) {
  WriteBlockHeader(File, H);
  WriteBlockValues<T>(File, 0, Count, std::forward<F>(Next));
}

// Rewrites size k (0 columns, 1 rows, 2 layers, 3 time slots) in the header of an open block
// file, leaving the rest of the header as it is.
void RewriteBlockSize(TStream& File, std::size_t k, Integer Value);

}  // namespace kyt::detail
