// Opening a small file and reading it to its end in pieces of 16 bytes: TFileStream (through its
// read-ahead buffer) beside fopen and fread of the same pieces. The cost is the open, the
// buffer's setting up and the reads, for files of 100 bytes and 4 KiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/classes/streams.h"
#include "platform/rtl/strings.h"

namespace {

// A file of Size bytes, written once per size and process.
std::string SmallFile(std::size_t Size) {
  const std::string Name =
      "/tmp/kyt_bench_small_" + std::to_string(::getpid()) + "_" + std::to_string(Size);
  std::FILE* f = std::fopen(Name.c_str(), "wb");
  for (std::size_t i = 0; i < Size; ++i) std::fputc(static_cast<int>('a' + i % 26), f);
  std::fclose(f);
  return Name;
}

void BM_OpenReadOurs(benchmark::State& State) {
  const std::string Name = SmallFile(static_cast<std::size_t>(State.range(0)));
  const kyt::String U = kyt::Utf8ToString(Name);
  char Piece[16];
  for (auto _ : State) {
    kyt::TFileStream f(U, kyt::fmOpenRead);
    while (f.Read(Piece, sizeof Piece) > 0) benchmark::DoNotOptimize(Piece);
  }
  ::unlink(Name.c_str());
}

void BM_OpenReadFread(benchmark::State& State) {
  const std::string Name = SmallFile(static_cast<std::size_t>(State.range(0)));
  char Piece[16];
  for (auto _ : State) {
    std::FILE* f = std::fopen(Name.c_str(), "rb");
    while (std::fread(Piece, 1, sizeof Piece, f) > 0) benchmark::DoNotOptimize(Piece);
    std::fclose(f);
  }
  ::unlink(Name.c_str());
}

BENCHMARK(BM_OpenReadOurs)
    ->Name("TFileStream open and read a small file/ours")
    ->Arg(100)
    ->Arg(4096);
BENCHMARK(BM_OpenReadFread)
    ->Name("TFileStream open and read a small file/peer:fread")
    ->Arg(100)
    ->Arg(4096);

}  // namespace
