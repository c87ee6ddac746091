// CRC-32 and SHA-1 throughput over 1 KiB .. 64 MiB, each beside a well-known peer (zlib's
// crc32, OpenSSL's SHA-1) on the same buffer, so that the ratio can be read in one run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <string_view>

#include "core/KYT_dstruct.h"

namespace {

// Fills a buffer with a fixed byte pattern before each timed loop, then hashes all of it once per
// iteration, so the filling is not measured. Both sides of a pair get the same pattern and sizes.
// As 31 is odd, the pattern passes through all 256 byte values before repeating.
kyt::TBytes Data(std::int64_t n) {
  kyt::TBytes b(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<kyt::Byte>((i * 31 + 7) & 0xFF);
  return b;
}

// The inner steps are powers of 8, not multiples of the lower end: 1024, 4096, 32768, 262144,
// 2097152, 16777216, 67108864.
void Sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(8)->Range(1 << 10, 64 << 20);
}

void BM_CRC32ofBuffer(benchmark::State& state) {
  kyt::TBytes d = Data(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(kyt::CRC32ofBuffer(d, static_cast<kyt::Integer>(d.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CRC32ofBuffer)->Name("CRC32ofBuffer/ours")->Apply(Sizes);

void BM_zlib_crc32(benchmark::State& state) {
  kyt::TBytes d = Data(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, d.data(), static_cast<uInt>(d.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_zlib_crc32)->Name("CRC32ofBuffer/peer:zlib crc32")->Apply(Sizes);

void BM_SHA1FromString(benchmark::State& state) {
  kyt::TBytes d = Data(state.range(0));
  // The view borrows the bytes of d without a copy, so d must outlive the loop.
  std::string_view text(reinterpret_cast<const char*>(d.data()), d.size());
  for (auto _ : state) benchmark::DoNotOptimize(kyt::SHA1FromString(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SHA1FromString)->Name("SHA1FromString/ours")->Apply(Sizes);

void BM_OpenSSL_SHA1(benchmark::State& state) {
  kyt::TBytes d = Data(state.range(0));
  // Sized for the longest EVP digest; SHA-1 fills the first 20 bytes.
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  for (auto _ : state) {
    EVP_Digest(d.data(), d.size(), md, &len, EVP_sha1(), nullptr);
    benchmark::DoNotOptimize(md);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenSSL_SHA1)->Name("SHA1FromString/peer:OpenSSL SHA-1")->Apply(Sizes);

}  // namespace
