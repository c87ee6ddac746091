// Reading one layer of a 1 GiB block file (1024 x 1024 values per layer, 16 layers, 8 time
// slots) into a TMat4D (ReadLayer) and into a plain array (Read4DLayer), beside one pread of
// the same 8 MiB (which leaves the rows as they are) and, for Read4DLayer, beside a plain pread
// and cache-blocked transpose of the rows into the array's columns (the same work). The file is
// written once into the temporary folder (from the page cache afterwards, for every row alike) and
// deleted when the program ends. Each row reports the bytes of the layer per second. Every row
// reads into memory it already holds (the matrix, the array of the previous call, the buffer).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/tiled_read.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/strings.h"

namespace {

using kyt::Double;
using kyt::Integer;

constexpr Integer kNX = 1024, kNY = 1024, kNZ = 16, kNT = 8;
constexpr std::int64_t kLayerValues = std::int64_t{kNX} * kNY;
constexpr std::int64_t kLayerBytes = 8 * kLayerValues;
// The layer read: layer 2 of time slot 2.
constexpr Integer kLayer = 2, kTSlot = 2;
constexpr std::int64_t kLayerOffset = 4096 + kLayerBytes * ((kTSlot - 1) * kNZ + kLayer - 1);

// The file, written on first use by plain writes (header record, then the values) and removed
// at the end of the program.
class TBigFile {
 public:
  TBigFile()
      : FPath((std::filesystem::temp_directory_path() /
               ("kyt_blockfile_bench_" + std::to_string(::getpid()) + ".bin"))
                  .string()) {
    std::FILE* f = std::fopen(FPath.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot create " + FPath);
    std::vector<unsigned char> Header(4096, 0);
    const std::int32_t Sizes[4] = {kNX, kNY, kNZ, kNT}, Format = 1;
    std::memcpy(Header.data(), Sizes, sizeof Sizes);  // little-endian host
    std::memcpy(Header.data() + 272, &Format, 4);
    std::fwrite(Header.data(), 1, Header.size(), f);
    std::vector<Double> Layer(static_cast<std::size_t>(kLayerValues));
    for (std::int64_t l = 0; l < std::int64_t{kNZ} * kNT; ++l) {
      for (std::size_t i = 0; i < Layer.size(); ++i)
        Layer[i] = static_cast<Double>(l) + 1e-6 * static_cast<Double>(i);
      std::fwrite(Layer.data(), sizeof(Double), Layer.size(), f);
    }
    std::fclose(f);
  }
  ~TBigFile() { std::remove(FPath.c_str()); }
  TBigFile(const TBigFile&) = delete;
  TBigFile& operator=(const TBigFile&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

const TBigFile& BigFile() {
  static const TBigFile File;
  return File;
}

void Bytes(benchmark::State& State) {
  State.SetBytesProcessed(State.iterations() * kLayerBytes);
}

void ReadLayerOurs(benchmark::State& State) {
  const kyt::String Name = kyt::Utf8ToString(BigFile().Path());
  kyt::TMat4D m(nullptr);
  m.Resize(kNX, kNY, kLayer, kTSlot);
  for (auto _ : State) {
    if (m.ReadLayer(Name, kLayer, kTSlot) != 0) State.SkipWithError("ReadLayer failed");
    benchmark::DoNotOptimize(m.GetVal(kNX, kNY, kLayer, kTSlot));
  }
  Bytes(State);
}

void Read4DLayerOurs(benchmark::State& State) {
  const kyt::String Name = kyt::Utf8ToString(BigFile().Path());
  kyt::TDouble2DArray Dest;
  kyt::Read4DLayer(Name, kLayer, kTSlot, Dest);  // shapes Dest before the timing
  for (auto _ : State) {
    if (kyt::Read4DLayer(Name, kLayer, kTSlot, Dest) != 0)
      State.SkipWithError("Read4DLayer failed");
    benchmark::DoNotOptimize(Dest[kNX - 1][kNY - 1]);
  }
  Bytes(State);
}

// Opening the file and one pread of the layer's bytes into a buffer that is already there.
void Pread(benchmark::State& State) {
  const std::string& Path = BigFile().Path();
  std::vector<Double> Buf(static_cast<std::size_t>(kLayerValues));
  for (auto _ : State) {
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t Done = 0;
    while (Done < kLayerBytes) {
      const ssize_t n = ::pread(fd, reinterpret_cast<char*>(Buf.data()) + Done,
                                static_cast<std::size_t>(kLayerBytes - Done), kLayerOffset + Done);
      if (n <= 0) break;
      Done += n;
    }
    ::close(fd);
    if (Done != kLayerBytes) State.SkipWithError("pread failed");
    benchmark::DoNotOptimize(Buf.back());
  }
  Bytes(State);
}

// The peers that do the same work as Read4DLayer: the layer read by pread a block of rows at a
// time and turned into the columns of an array that is already there by a plain cache-blocked
// transpose in tiles TileRows high (bench/support/tiled_read.h).
template <std::size_t TileRows>
void TiledTranspose(benchmark::State& State) {
  const std::string& Path = BigFile().Path();
  const auto NX = static_cast<std::size_t>(kNX), NY = static_cast<std::size_t>(kNY);
  kyt::TDouble2DArray Dest(NX, kyt::TDoubleArray(NY));
  std::vector<Double> Buf;
  for (auto _ : State) {
    if (!kyt::bench::PreadTiledTranspose<TileRows>(Path.c_str(), kLayerOffset, NX, NY, Dest, Buf))
      State.SkipWithError("read failed");
    benchmark::DoNotOptimize(Dest[NX - 1][NY - 1]);
  }
  Bytes(State);
}

BENCHMARK(ReadLayerOurs)->Name("ReadLayer, memory reused/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Pread)->Name("ReadLayer, memory reused/peer:pread")->Unit(benchmark::kMillisecond);
BENCHMARK(Read4DLayerOurs)->Name("Read4DLayer, memory reused/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Pread)->Name("Read4DLayer, memory reused/peer:pread")->Unit(benchmark::kMillisecond);
BENCHMARK(TiledTranspose<kyt::bench::kWholeBlock>)
    ->Name("Read4DLayer, memory reused/peer:pread+transpose-16xblock")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TiledTranspose<8>)
    ->Name("Read4DLayer, memory reused/peer:pread+transpose-16x8")
    ->Unit(benchmark::kMillisecond);

}  // namespace
