// The plain peers of the block-file readers that turn a plane of the file (rows of NC values,
// column fastest) into columns: the rows are read with pread into one buffer, as many whole rows
// at a time as fill kBlockBytes (which stays in the second-level cache), and each block is turned
// into the columns by a cache-blocked transpose, in tiles of kTileColumns columns by TileRows
// rows. Two tile heights are run, as neither is best everywhere: the whole block (each column
// receives the block's rows in one run; best for 2000 x 2000 cells), and 8 rows (a tile's lines
// of the buffer stay in the first-level cache also when the rows are a power of two bytes apart
// and fall into the same cache sets; best for 1024 x 1024, where whole-block tiles take two to
// three times as long). They do the same work as our readers (the read and the turn into columns
// the caller already holds), written the straightforward way. The sizes were the best of blocks
// of 256 KiB to 1 MiB, tiles of 8 to 32 columns by 8 rows to the whole block.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyt::bench {

inline constexpr std::size_t kBlockBytes = std::size_t{512} << 10;
inline constexpr std::size_t kTileColumns = 16;
// A tile height that takes the whole block.
inline constexpr std::size_t kWholeBlock = std::size_t{1} << 30;

// Reads the NC x NR values of type T that start at byte Offset of the file Path into Cols
// (Cols[x][y] = value of column x, row y; NC columns of NR values each, already there), through
// Buf (kept by the caller), in tiles TileRows rows high. False when the file cannot be opened or
// ends before.
template <std::size_t TileRows, class T>
bool PreadTiledTranspose(const char* Path, std::int64_t Offset, std::size_t NC, std::size_t NR,
                         std::vector<std::vector<T>>& Cols, std::vector<T>& Buf) {
  const int fd = ::open(Path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t BlockRows = std::max<std::size_t>(1, kBlockBytes / (NC * sizeof(T)));
  Buf.resize(BlockRows * NC);
  bool Ok = true;
  for (std::size_t Y = 0; Y < NR && Ok; Y += BlockRows) {
    const std::size_t n = std::min(BlockRows, NR - Y);
    const std::size_t Bytes = n * NC * sizeof(T);
    std::size_t Done = 0;
    while (Done < Bytes) {
      const ssize_t Got = ::pread(
          fd, reinterpret_cast<char*>(Buf.data()) + Done, Bytes - Done,
          static_cast<off_t>(Offset + static_cast<std::int64_t>(Y * NC * sizeof(T) + Done)));
      if (Got <= 0) break;
      Done += static_cast<std::size_t>(Got);
    }
    Ok = Done == Bytes;
    for (std::size_t x0 = 0; x0 < NC && Ok; x0 += kTileColumns)
      for (std::size_t y0 = 0; y0 < n; y0 += TileRows) {
        const std::size_t x1 = std::min(x0 + kTileColumns, NC), y1 = std::min(y0 + TileRows, n);
        for (std::size_t x = x0; x < x1; ++x) {
          T* To = Cols[x].data() + Y;
          for (std::size_t y = y0; y < y1; ++y) To[y] = Buf[y * NC + x];
        }
      }
  }
  ::close(fd);
  return Ok;
}

}  // namespace kyt::bench
