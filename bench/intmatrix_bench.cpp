// The sparse integer matrix beside a std::map and a sorted std::vector holding the same
// (column, row) -> value entries: writes in ascending order and reads at random positions up
// to 10^6 elements, writes in random order up to 10^5 (each random insertion into a sorted
// list moves the elements behind it, so the list and the sorted vector take quadratic time
// there; std::map does not). And a 2000 x 2000 TMatrix and TIntMatrix written and read as an
// XML file and as a block file beside fwrite / fread of their raw cells, the block-file read
// also beside a plain pread and cache-blocked transpose of the file's rows into columns (the
// same work as ours), and the XML file beside a plain loop that formats or parses the same text
// with std::to_chars / std::from_chars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/support/tiled_read.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/strings.h"

namespace {

using kyt::Integer;
using kyt::TIntMatrix;
using kyt::TMatrix;
using TKey = std::pair<Integer, Integer>;

// n distinct positions in a square of about 4 n cells, from a fixed generator; Ascending sorts
// them by column and row.
std::vector<TKey> Positions(std::size_t n, bool Ascending) {
  const auto Side = static_cast<std::uint64_t>(2 * std::sqrt(static_cast<double>(n)) + 2);
  std::vector<TKey> p;
  p.reserve(2 * n);
  std::uint64_t s = 12345;
  while (p.size() < 2 * n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto c = static_cast<Integer>((s >> 33) % Side + 1);
    const auto r = static_cast<Integer>((s >> 13) % Side + 1);
    p.emplace_back(c, r);
  }
  // Distinct positions, then back into the generator's order unless sorted order is wanted.
  std::vector<std::pair<TKey, std::size_t>> Tagged;
  for (std::size_t i = 0; i < p.size(); ++i) Tagged.emplace_back(p[i], i);
  std::sort(Tagged.begin(), Tagged.end());
  Tagged.erase(std::unique(Tagged.begin(), Tagged.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               Tagged.end());
  Tagged.resize(std::min(Tagged.size(), n));
  if (!Ascending)
    std::sort(Tagged.begin(), Tagged.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
  else
    std::sort(Tagged.begin(), Tagged.end());
  std::vector<TKey> Out;
  for (const auto& t : Tagged) Out.push_back(t.first);
  return Out;
}

void WriteSizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10000, 100000, 1000000}) b->Arg(n);
}
void RandomWriteSizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10000, 30000, 100000}) b->Arg(n);  // quadratic for the sorted lists
}

template <bool Ascending>
void BM_SparseWrite(benchmark::State& State) {
  const auto Keys = Positions(static_cast<std::size_t>(State.range(0)), Ascending);
  for (auto _ : State) {
    TIntMatrix m(nullptr, TIntMatrix::CreateSparse{4096});
    Integer v = 0;
    for (const auto& [c, r] : Keys) m.SetVal(c, r, ++v);
    benchmark::DoNotOptimize(m.GetVal(1, 1));
  }
}

template <bool Ascending>
void BM_MapWrite(benchmark::State& State) {
  const auto Keys = Positions(static_cast<std::size_t>(State.range(0)), Ascending);
  for (auto _ : State) {
    std::map<TKey, Integer> m;
    Integer v = 0;
    for (const auto& k : Keys) m[k] = ++v;
    benchmark::DoNotOptimize(m.size());
  }
}

template <bool Ascending>
void BM_SortedVectorWrite(benchmark::State& State) {
  const auto Keys = Positions(static_cast<std::size_t>(State.range(0)), Ascending);
  for (auto _ : State) {
    std::vector<std::pair<TKey, Integer>> m;
    Integer v = 0;
    for (const auto& k : Keys) {
      const auto It = std::lower_bound(m.begin(), m.end(), k,
                                       [](const auto& e, const TKey& x) { return e.first < x; });
      if (It != m.end() && It->first == k)
        It->second = ++v;
      else
        m.insert(It, {k, ++v});
    }
    benchmark::DoNotOptimize(m.size());
  }
}

void BM_SparseRead(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  const auto Keys = Positions(n, true);
  TIntMatrix m(nullptr, TIntMatrix::CreateSparse{4096});
  for (const auto& [c, r] : Keys) m.SetVal(c, r, c ^ r);
  const auto Probes = Positions(n, false);
  for (auto _ : State) {
    std::int64_t s = 0;
    for (const auto& [c, r] : Probes) s += m.GetVal(c, r);
    benchmark::DoNotOptimize(s);
  }
}

void BM_MapRead(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::map<TKey, Integer> m;
  for (const auto& k : Positions(n, true)) m[k] = k.first ^ k.second;
  const auto Probes = Positions(n, false);
  for (auto _ : State) {
    std::int64_t s = 0;
    for (const auto& k : Probes) {
      const auto It = m.find(k);
      s += It == m.end() ? 0 : It->second;
    }
    benchmark::DoNotOptimize(s);
  }
}

void BM_SortedVectorRead(benchmark::State& State) {
  const auto n = static_cast<std::size_t>(State.range(0));
  std::vector<std::pair<TKey, Integer>> m;
  for (const auto& k : Positions(n, true)) m.push_back({k, k.first ^ k.second});
  const auto Probes = Positions(n, false);
  for (auto _ : State) {
    std::int64_t s = 0;
    for (const auto& k : Probes) {
      const auto It = std::lower_bound(m.begin(), m.end(), k,
                                       [](const auto& e, const TKey& x) { return e.first < x; });
      s += It != m.end() && It->first == k ? It->second : 0;
    }
    benchmark::DoNotOptimize(s);
  }
}

// ---- files of a 2000 x 2000 matrix -------------------------------------------------------------

constexpr Integer N = 2000;

std::string ScratchName(const char* Ext) {
  return "/tmp/kyt-bench-" + std::to_string(::getpid()) + Ext;
}

// N x N cells from a fixed generator, column by column: Doubles in -0.5 .. 0.5, or any 32-bit
// integers.
template <class T>
std::vector<T> CellValues() {
  std::vector<T> v(static_cast<std::size_t>(N) * N);
  std::uint64_t s = 99;
  for (T& x : v) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    if constexpr (std::is_same_v<T, double>)
      x = static_cast<double>(s >> 11) / 4503599627370496.0 - 0.5;
    else
      x = static_cast<Integer>(static_cast<std::uint32_t>(s >> 32));
  }
  return v;
}

template <class M>
void Load(M& m) {
  using T = std::conditional_t<std::is_same_v<M, TMatrix>, double, Integer>;
  const std::vector<T> v = CellValues<T>();
  m.Resize(N, N);
  std::size_t i = 0;
  for (Integer c = 1; c <= N; ++c)
    for (Integer r = 1; r <= N; ++r) m.SetVal(c, r, v[i++]);
}

template <class M>
void BM_MatXmlWrite(benchmark::State& State) {
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".xml");
  for (auto _ : State) m.SaveAsXMLFile(kyt::Utf8ToString(Name), u"M");
  std::remove(Name.c_str());
}

template <class M>
void BM_MatXmlRead(benchmark::State& State) {
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".xml");
  m.SaveAsXMLFile(kyt::Utf8ToString(Name), u"M");
  M r(nullptr);
  // One read before the timing, so that every timed one reuses the matrix's memory.
  r.LoadFromXMLFile(kyt::Utf8ToString(Name), u"M");
  for (auto _ : State)
    if (!r.LoadFromXMLFile(kyt::Utf8ToString(Name), u"M")) State.SkipWithError("read failed");
  std::remove(Name.c_str());
}

template <class M>
void BM_MatBinaryWrite(benchmark::State& State) {
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".bin");
  for (auto _ : State) m.SaveBinary(kyt::Utf8ToString(Name));
  std::remove(Name.c_str());
}

template <class M>
void BM_MatBinaryRead(benchmark::State& State) {
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".bin");
  m.SaveBinary(kyt::Utf8ToString(Name));
  M r(nullptr);
  // One read before the timing, so that every timed one reads into a matrix of the file's shape
  // (into new cells, which replace the old ones once the whole file has been read).
  r.LoadBinary(kyt::Utf8ToString(Name));
  for (auto _ : State)
    if (r.LoadBinary(kyt::Utf8ToString(Name)) != 0) State.SkipWithError("read failed");
  std::remove(Name.c_str());
}

// The plain peers of the XML rows: the same text formatted with std::to_chars into one buffer
// and written with one fwrite; read with one fread and a loop that finds each cell element and
// takes its indices and value with std::from_chars into a column-major array. Their buffers
// (some hundred MB of text) are made once and reused by every iteration, as our XML reader and
// writer reuse the matrix and their small buffers: fresh buffers would time the page faults of
// their first touch more than the text's work.
template <class T>
void BM_PlainXmlWrite(benchmark::State& State) {
  const std::vector<T> Cells = CellValues<T>();
  const std::string Name = ScratchName(".plain.xml");
  std::string Text;
  for (auto _ : State) {
    Text =
        "<?xml version=\"1.0\"?>\r\n\r\n<!-- TMatrix / KYT Library Set -->\r\n"
        "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"M\">\r\n  <numcols>2000</numcols>\r\n"
        "  <numrows>2000</numrows>\r\n";
    char Buf[32];
    std::size_t i = 0;
    for (Integer c = 1; c <= N; ++c)
      for (Integer r = 1; r <= N; ++r) {
        Text += "  <cell ix=\"";
        Text.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, c).ptr);
        Text += "\" iy=\"";
        Text.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, r).ptr);
        Text += "\">";
        Text.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, Cells[i++]).ptr);
        Text += "</cell>\r\n";
      }
    Text += "</matrix>\r\n";
    std::FILE* f = std::fopen(Name.c_str(), "wb");
    std::fwrite(Text.data(), 1, Text.size(), f);
    std::fclose(f);
  }
  std::remove(Name.c_str());
}

template <class M, class T>
void BM_PlainXmlRead(benchmark::State& State) {
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".plain.xml");
  m.SaveAsXMLFile(kyt::Utf8ToString(Name), u"M");
  std::string Text;
  std::vector<T> Cells(static_cast<std::size_t>(N) * N);
  for (auto _ : State) {
    std::FILE* f = std::fopen(Name.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    Text.resize(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(Text.data(), 1, Text.size(), f) != Text.size()) State.SkipWithError("read");
    std::fclose(f);
    const char* End = Text.data() + Text.size();
    std::string_view Rest(Text);
    for (std::size_t at; (at = Rest.find("<cell ix=\"")) != std::string_view::npos;) {
      const char* p = Rest.data() + at + 10;
      Integer c = 0, r = 0;
      T v{};
      p = std::from_chars(p, End, c).ptr + 6;  // '" iy="'
      p = std::from_chars(p, End, r).ptr + 2;  // '">'
      p = std::from_chars(p, End, v).ptr;
      Cells[static_cast<std::size_t>(c - 1) * N + static_cast<std::size_t>(r - 1)] = v;
      Rest = std::string_view(p, static_cast<std::size_t>(End - p));
    }
    benchmark::DoNotOptimize(Cells.data());
  }
  std::remove(Name.c_str());
}

// The peer: the raw cells (of type T), one column after the other, in one fwrite / fread. The
// read reuses one array in every iteration and does not turn rows into columns.
template <class T>
void BM_RawWrite(benchmark::State& State) {
  std::vector<T> Cells(static_cast<std::size_t>(N) * N, T{3});
  const std::string Name = ScratchName(".raw");
  for (auto _ : State) {
    std::FILE* f = std::fopen(Name.c_str(), "wb");
    std::fwrite(Cells.data(), sizeof(T), Cells.size(), f);
    std::fclose(f);
  }
  std::remove(Name.c_str());
}

template <class T>
void BM_RawRead(benchmark::State& State) {
  std::vector<T> Cells(static_cast<std::size_t>(N) * N, T{3});
  const std::string Name = ScratchName(".raw");
  std::FILE* f = std::fopen(Name.c_str(), "wb");
  std::fwrite(Cells.data(), sizeof(T), Cells.size(), f);
  std::fclose(f);
  std::vector<T> Back(Cells.size());
  for (auto _ : State) {
    f = std::fopen(Name.c_str(), "rb");
    if (std::fread(Back.data(), sizeof(T), Back.size(), f) != Back.size())
      State.SkipWithError("read failed");
    std::fclose(f);
    benchmark::DoNotOptimize(Back.data());
  }
  std::remove(Name.c_str());
}

// The peers that do the same work as LoadBinary: the block file that SaveBinary wrote, read by
// pread a block of rows at a time and turned into columns by a plain cache-blocked transpose in
// tiles TileRows high (bench/support/tiled_read.h), into columns that are already there.
template <class M, std::size_t TileRows>
void BM_TiledTransposeRead(benchmark::State& State) {
  using T = std::conditional_t<std::is_same_v<M, TMatrix>, double, Integer>;
  M m(nullptr);
  Load(m);
  const std::string Name = ScratchName(".tiled.bin");
  m.SaveBinary(kyt::Utf8ToString(Name));
  const auto n = static_cast<std::size_t>(N);
  std::vector<std::vector<T>> Cols(n, std::vector<T>(n));
  std::vector<T> Buf;
  for (auto _ : State) {
    if (!kyt::bench::PreadTiledTranspose<TileRows>(Name.c_str(), 4096, n, n, Cols, Buf))
      State.SkipWithError("read failed");
    benchmark::DoNotOptimize(Cols.back().back());
  }
  if (Cols[1][0] != m.GetVal(2, 1)) State.SkipWithError("wrong cells");
  std::remove(Name.c_str());
}

}  // namespace

BENCHMARK(BM_SparseWrite<true>)->Name("TIntMatrix sparse SetVal ascending/ours")->Apply(WriteSizes);
BENCHMARK(BM_MapWrite<true>)
    ->Name("TIntMatrix sparse SetVal ascending/peer:std::map")
    ->Apply(WriteSizes);
BENCHMARK(BM_SortedVectorWrite<true>)
    ->Name("TIntMatrix sparse SetVal ascending/peer:sorted-vector")
    ->Apply(WriteSizes);
BENCHMARK(BM_SparseWrite<false>)
    ->Name("TIntMatrix sparse SetVal random/ours")
    ->Apply(RandomWriteSizes);
BENCHMARK(BM_MapWrite<false>)
    ->Name("TIntMatrix sparse SetVal random/peer:std::map")
    ->Apply(RandomWriteSizes);
BENCHMARK(BM_SortedVectorWrite<false>)
    ->Name("TIntMatrix sparse SetVal random/peer:sorted-vector")
    ->Apply(RandomWriteSizes);
BENCHMARK(BM_SparseRead)->Name("TIntMatrix sparse GetVal/ours")->Apply(WriteSizes);
BENCHMARK(BM_MapRead)->Name("TIntMatrix sparse GetVal/peer:std::map")->Apply(WriteSizes);
BENCHMARK(BM_SortedVectorRead)
    ->Name("TIntMatrix sparse GetVal/peer:sorted-vector")
    ->Apply(WriteSizes);
BENCHMARK(BM_MatXmlWrite<TMatrix>)
    ->Name("TMatrix 2000x2000 XML write, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatBinaryWrite<TMatrix>)
    ->Name("TMatrix 2000x2000 block-file write/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite<double>)
    ->Name("TMatrix 2000x2000 block-file write/peer:fwrite")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXmlWrite<double>)
    ->Name("TMatrix 2000x2000 XML write, memory reused/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatXmlRead<TMatrix>)
    ->Name("TMatrix 2000x2000 XML read, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatBinaryRead<TMatrix>)
    ->Name("TMatrix 2000x2000 block-file read, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead<double>)
    ->Name("TMatrix 2000x2000 block-file read, memory reused/peer:fread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledTransposeRead<TMatrix, kyt::bench::kWholeBlock>)
    ->Name("TMatrix 2000x2000 block-file read, memory reused/peer:pread+transpose-16xblock")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledTransposeRead<TMatrix, 8>)
    ->Name("TMatrix 2000x2000 block-file read, memory reused/peer:pread+transpose-16x8")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXmlRead<TMatrix, double>)
    ->Name("TMatrix 2000x2000 XML read, memory reused/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatXmlWrite<TIntMatrix>)
    ->Name("TIntMatrix 2000x2000 XML write, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatBinaryWrite<TIntMatrix>)
    ->Name("TIntMatrix 2000x2000 block-file write/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite<Integer>)
    ->Name("TIntMatrix 2000x2000 block-file write/peer:fwrite")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXmlWrite<Integer>)
    ->Name("TIntMatrix 2000x2000 XML write, memory reused/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatXmlRead<TIntMatrix>)
    ->Name("TIntMatrix 2000x2000 XML read, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatBinaryRead<TIntMatrix>)
    ->Name("TIntMatrix 2000x2000 block-file read, memory reused/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead<Integer>)
    ->Name("TIntMatrix 2000x2000 block-file read, memory reused/peer:fread")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledTransposeRead<TIntMatrix, kyt::bench::kWholeBlock>)
    ->Name("TIntMatrix 2000x2000 block-file read, memory reused/peer:pread+transpose-16xblock")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiledTransposeRead<TIntMatrix, 8>)
    ->Name("TIntMatrix 2000x2000 block-file read, memory reused/peer:pread+transpose-16x8")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainXmlRead<TIntMatrix, Integer>)
    ->Name("TIntMatrix 2000x2000 XML read, memory reused/peer:plain")
    ->Unit(benchmark::kMillisecond);
