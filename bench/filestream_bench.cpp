// Writing a file of 8 MiB in pieces of 4 and 64 bytes: TFileStream::WriteBuffer, piece by piece,
// beside fwrite of the same pieces (the C library's buffered stream). Both end with the file
// closed, ours after Flush, so that both pay for handing every byte to the system.
// Reading whole files beside one fread of the same file into new memory:
//   TMatrix LoadBinary   a block file of about 10^7 Doubles: 1000 x 10000, 10^7 x 1, 1 x 10^7
//                        and 3163 x 3163 cells (columns x rows); TIntMatrix likewise with
//                        32-bit integers
//   TBitmap LoadFromFile a 24-bit BMP of 4000 x 3000 pixels
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "platform/classes/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/strings.h"

namespace {

// 8388608 bytes, a multiple of both piece sizes, so the write loops end exactly on it: 2097152
// calls at 4 bytes, 131072 at 64. A piece size that does not divide it would write more than
// SetBytes reports.
constexpr std::size_t kBytes = std::size_t{8} << 20;

// The process id keeps benchmark runs going on at the same time from writing to each other's file.
std::string ScratchName() {
  return "/tmp/kyt_bench_filestream_" + std::to_string(::getpid()) + ".bin";
}

// Call it after the timing loop, since it multiplies the bytes of one iteration by the number of
// iterations run.
void SetBytes(benchmark::State& State) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kBytes));
}

void BM_WritePiecesOurs(benchmark::State& State) {
  const auto Piece = static_cast<std::size_t>(State.range(0));
  const std::vector<char> Bytes(Piece, 'x');
  const kyt::String Name = kyt::Utf8ToString(ScratchName());
  for (auto _ : State) {
    // The stream lives for one iteration, so creating and closing the file are timed along with
    // the writes, as fopen and fclose are in the peer.
    kyt::TFileStream f(Name, kyt::fmCreate);
    for (std::size_t done = 0; done < kBytes; done += Piece)
      f.WriteBuffer(Bytes.data(), static_cast<kyt::Int64>(Piece));
    f.Flush();
  }
  SetBytes(State);
  ::unlink(ScratchName().c_str());
}

void BM_WritePiecesFwrite(benchmark::State& State) {
  const auto Piece = static_cast<std::size_t>(State.range(0));
  const std::vector<char> Bytes(Piece, 'x');
  const std::string Name = ScratchName();
  for (auto _ : State) {
    std::FILE* f = std::fopen(Name.c_str(), "wb");
    for (std::size_t done = 0; done < kBytes; done += Piece) std::fwrite(Bytes.data(), 1, Piece, f);
    // fclose hands over what is still in the C library's buffer, the counterpart of Flush in
    // BM_WritePiecesOurs.
    std::fclose(f);
  }
  SetBytes(State);
  ::unlink(Name.c_str());
}

BENCHMARK(BM_WritePiecesOurs)->Name("TFileStream write 8 MiB in pieces/ours")->Arg(4)->Arg(64);
BENCHMARK(BM_WritePiecesFwrite)
    ->Name("TFileStream write 8 MiB in pieces/peer:fwrite")
    ->Arg(4)
    ->Arg(64);

// A file written once per process by Write(name) and removed when the process ends.
class TBenchFile {
 public:
  // FName is set in the initializer list because the body already passes it to Write; the file is
  // complete once the constructor returns.
  TBenchFile(const char* Ext, const std::function<void(const kyt::String&)>& Write)
      : FName("/tmp/kyt_bench_filestream_" + std::to_string(::getpid()) + Ext) {
    Write(kyt::Utf8ToString(FName));
  }
  ~TBenchFile() { ::unlink(FName.c_str()); }
  // A copy would hold the same path, and the first of the two destroyed would remove the file
  // under the other.
  TBenchFile(const TBenchFile&) = delete;
  TBenchFile& operator=(const TBenchFile&) = delete;
  const std::string& Name() const { return FName; }
  kyt::String U() const { return kyt::Utf8ToString(FName); }

 private:
  std::string FName;
};

template <class M>
const TBenchFile& MatrixFile(kyt::Integer Nc, kyt::Integer Nr) {
  static std::map<std::pair<kyt::Integer, kyt::Integer>, std::unique_ptr<TBenchFile>> Files;
  // For a new shape operator[] inserts a null pointer, which the test below takes as the sign to
  // create the file.
  auto& f = Files[{Nc, Nr}];
  if (!f)
    f = std::make_unique<TBenchFile>(std::is_same_v<M, kyt::TMatrix> ? ".bin" : ".int.bin",
                                     [Nc, Nr](const kyt::String& Name) {
                                       M m(nullptr);
                                       m.Resize(Nc, Nr);
                                       m.Fill(5);
                                       m.SaveBinary(Name);
                                     });
  return *f;
}

const TBenchFile& BmpFile() {
  // The function's static makes the first caller write the file, before its timing loop starts;
  // later callers get the same object.
  static const TBenchFile f(".bmp", [](const kyt::String& Name) {
    kyt::TBitmap b(4000, 3000, kyt::pf24bit);
    for (kyt::Integer y = 0; y < 3000; ++y) {
      kyt::Byte* Row = b.ScanLine(y);
      // The pattern runs over the row's 12000 bytes, three to a pixel, and the cast keeps the low
      // 8 bits: x = 40, y = 3 gives 283, stored as 27.
      for (kyt::Integer x = 0; x < 3 * 4000; ++x) Row[x] = static_cast<kyt::Byte>(x * 7 + y);
    }
    b.SaveToFile(Name);
  });
  return f;
}

// One fread of the whole file into new memory.
void ReadWhole(benchmark::State& State, const std::string& Name) {
  for (auto _ : State) {
    std::FILE* f = std::fopen(Name.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    // The vector is allocated and zero-filled in each iteration, so the peer's time includes new
    // memory as well as the read.
    std::vector<char> Bytes(static_cast<std::size_t>(std::ftell(f)));
    // ftell needed the position at the end; without going back, fread would return 0 bytes.
    std::fseek(f, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(Bytes.data(), 1, Bytes.size(), f));
    std::fclose(f);
  }
}

template <class M>
void BM_MatrixLoadOurs(benchmark::State& State) {
  // Fetched before the loop, so that writing the file is not timed.
  const TBenchFile& File = MatrixFile<M>(static_cast<kyt::Integer>(State.range(0)),
                                         static_cast<kyt::Integer>(State.range(1)));
  for (auto _ : State) {
    // A new matrix for each iteration, so no load can reuse the storage of the one before, just as
    // ReadWhole takes a new vector.
    M m(nullptr);
    benchmark::DoNotOptimize(m.LoadBinary(File.U()));
  }
  // The rate is cells times iterations per second, and kInvert turns it into seconds per cell,
  // shown with an SI prefix: 10 ms for 10^7 cells is 1e-9 s, printed as 1n.
  State.counters["ns/value"] = benchmark::Counter(
      static_cast<double>(State.range(0) * State.range(1)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

template <class M>
void BM_MatrixLoadFread(benchmark::State& State) {
  // The argument is evaluated before ReadWhole is entered, so making the file stays outside the
  // timing here too.
  ReadWhole(State, MatrixFile<M>(static_cast<kyt::Integer>(State.range(0)),
                                 static_cast<kyt::Integer>(State.range(1)))
                       .Name());
}

void BM_BmpLoadOurs(benchmark::State& State) {
  const TBenchFile& File = BmpFile();
  for (auto _ : State) {
    kyt::TBitmap b;
    b.LoadFromFile(File.U());
    benchmark::DoNotOptimize(b.Width());
  }
}

void BM_BmpLoadFread(benchmark::State& State) {
  ReadWhole(State, BmpFile().Name());
}

// Columns come first: they arrive as range(0) and rows as range(1), the order MatrixFile hands on
// to Resize. The square shape has 3163 * 3163 = 10004569 cells, slightly over 10^7, which is why
// the counter multiplies the ranges instead of assuming a fixed count.
void LoadShapes(benchmark::internal::Benchmark* b) {
  for (const auto& [Nc, Nr] : {std::pair{1000, 10000}, std::pair{10000000, 1},
                               std::pair{1, 10000000}, std::pair{3163, 3163}})
    b->Args({Nc, Nr});
}

BENCHMARK(BM_MatrixLoadOurs<kyt::TMatrix>)
    ->Name("TMatrix LoadBinary 10^7 cells, columns x rows/ours")
    ->Apply(LoadShapes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixLoadFread<kyt::TMatrix>)
    ->Name("TMatrix LoadBinary 10^7 cells, columns x rows/peer:fread")
    ->Apply(LoadShapes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixLoadOurs<kyt::TIntMatrix>)
    ->Name("TIntMatrix LoadBinary 10^7 cells, columns x rows/ours")
    ->Apply(LoadShapes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixLoadFread<kyt::TIntMatrix>)
    ->Name("TIntMatrix LoadBinary 10^7 cells, columns x rows/peer:fread")
    ->Apply(LoadShapes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpLoadOurs)
    ->Name("TBitmap LoadFromFile 4000x3000 24-bit/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpLoadFread)
    ->Name("TBitmap LoadFromFile 4000x3000 24-bit/peer:fread")
    ->Unit(benchmark::kMillisecond);

}  // namespace
