// TRLEncoder decoding runs of 255 bytes (A5 FF 41 triples) with block lengths of 1 and 64,
// collected by the documented protocol, beside a plain loop that expands the same triples into
// a vector, and for the block length 1 also beside that loop handing its bytes out one call
// each. Streams of 1365 triples and ten times that show that the time grows linearly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/KYT_dstruct.h"

namespace {

kyt::TBytes Triples(std::int64_t n) {
  kyt::TBytes code;
  for (std::int64_t i = 0; i < n; ++i) code.insert(code.end(), {0xA5, 0xFF, 0x41});
  return code;
}

void Decode(benchmark::State& state, kyt::Integer bufLeng) {
  const kyt::TBytes code = Triples(state.range(0));
  kyt::TRLEncoder rle;
  rle.SetBufLeng(bufLeng);
  kyt::TBytes block;
  std::size_t total = 0;
  for (auto _ : state) {
    rle.Reset();
    for (kyt::Byte b : code)
      if (rle.Decode(b)) {
        rle.GetResult(block);
        total += block.size();
      }
    kyt::Integer n = 0;
    do {
      n = rle.Finish(block);
      total += static_cast<std::size_t>(n);
    } while (n == rle.BufLeng());
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 255);
}

// The same expansion as a plain loop over the triples: no blocks, one growing vector.
void PlainLoop(benchmark::State& state) {
  const kyt::TBytes code = Triples(state.range(0));
  std::vector<kyt::Byte> out;
  for (auto _ : state) {
    out.clear();
    for (std::size_t i = 0; i + 2 < code.size(); i += 3)
      out.insert(out.end(), code[i + 1], code[i + 2]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 255);
}

// The least a block length of one asks of any decoder: the same plain expansion, then every
// byte handed out by a call of its own (kept out of line, as a library's entry point is), which
// copies it into the caller's block and moves a position kept between calls.
struct TByteQueue {
  std::vector<kyt::Byte> Bytes;
  std::size_t Pos = 0;
};

[[gnu::noinline]] kyt::Integer TakeOne(TByteQueue& q, kyt::TBytes& Block) {
  if (q.Pos == q.Bytes.size()) return 0;
  if (Block.empty()) Block.resize(1);
  Block[0] = q.Bytes[q.Pos++];
  return 1;
}

void PlainLoopOneCallPerByte(benchmark::State& state) {
  const kyt::TBytes code = Triples(state.range(0));
  TByteQueue q;
  kyt::TBytes block;
  std::size_t total = 0;
  for (auto _ : state) {
    q.Bytes.clear();
    q.Pos = 0;
    for (std::size_t i = 0; i + 2 < code.size(); i += 3)
      q.Bytes.insert(q.Bytes.end(), code[i + 1], code[i + 2]);
    while (TakeOne(q, block) == 1) total += block[0] != 0;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 255);
}

const bool registered = [] {
  for (kyt::Integer bufLeng : {1, 64}) {
    const std::string op = "TRLEncoder.Decode/BufLeng " + std::to_string(bufLeng);
    for (benchmark::internal::Benchmark* b :
         {benchmark::RegisterBenchmark((op + "/ours").c_str(), Decode, bufLeng),
          benchmark::RegisterBenchmark((op + "/peer:plain loop").c_str(), PlainLoop)})
      b->Arg(1365)->Arg(13650)->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("TRLEncoder.Decode/BufLeng 1/peer:plain loop, one call per byte",
                               PlainLoopOneCallPerByte)
      ->Arg(1365)
      ->Arg(13650)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
