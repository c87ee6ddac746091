// Sorting the rows of a TDataTable of 10^5 rows x 20 columns by one column (values and states
// move together), and the statistics of its valid cells (about 5 % of the cells not valid, two
// ordinal columns), the correlation matrix of its first ten columns (CalcCovar, modes 2 and 3),
// writing and reading the table as CSV, each beside the same work written over plain std::vectors
// (a column-major array of values, one of states and the column types; the sort through std::sort
// of a row permutation that is then applied to every column).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"

namespace {

using kyt::Byte;
using kyt::Integer;

constexpr Integer NCols = 20;
constexpr Integer NRows = 100000;

// The same data for the table and for the plain vectors.
struct TPlain {
  std::vector<double> Values;  // column-major
  std::vector<Byte> States;
  std::vector<kyt::TMScaleType> Types;
  std::size_t At(Integer c, Integer r) const {
    return static_cast<std::size_t>(c) * NRows + static_cast<std::size_t>(r);
  }
};

const TPlain& Plain() {
  static const TPlain P = [] {
    TPlain p;
    std::mt19937_64 gen(20261215);
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    std::uniform_int_distribution<int> pct(0, 99);
    p.Values.resize(static_cast<std::size_t>(NCols) * NRows);
    p.States.resize(p.Values.size());
    for (std::size_t i = 0; i < p.Values.size(); ++i) {
      p.Values[i] = u(gen);
      const int k = pct(gen);
      p.States[i] = k < 3 ? 2 : (k < 5 ? 1 : (k < 20 ? 64 : 0));
    }
    p.Types.assign(NCols, kyt::stInterval);
    p.Types[3] = p.Types[11] = kyt::stOrdinal;
    return p;
  }();
  return P;
}

kyt::TDataTable& Table() {
  static kyt::TDataTable T(nullptr);
  static const bool Filled = [] {
    const TPlain& p = Plain();
    T.Resize(NCols, NRows);
    for (Integer c = 0; c < NCols; ++c) {
      T.SetMScaleType(c + 1, p.Types[static_cast<std::size_t>(c)]);
      for (Integer r = 0; r < NRows; ++r) {
        T.NumericData()->SetVal(c + 1, r + 1, p.Values[p.At(c, r)]);
        T.SetCellState(c + 1, r + 1, p.States[p.At(c, r)]);
      }
    }
    return true;
  }();
  (void)Filled;
  return T;
}

bool Numeric(const TPlain& p, Integer c, Integer r) {
  const auto t = p.Types[static_cast<std::size_t>(c)];
  return (p.States[p.At(c, r)] & 3) == 0 && (t == kyt::stInterval || t == kyt::stRatio);
}

void Items(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * NCols * NRows);
}

void BM_MeanVar_ours(benchmark::State& state) {
  kyt::TDataTable& t = Table();
  for (auto _ : state) {
    double Mean = 0, Var = 0;
    benchmark::DoNotOptimize(t.MeanVarOfNumCells(0, 0, 0, 0, Mean, Var));
    benchmark::DoNotOptimize(Var);
  }
  Items(state);
}

void BM_MeanVar_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  for (auto _ : state) {
    double Sum = 0;
    Integer n = 0;
    for (Integer c = 0; c < NCols; ++c)
      for (Integer r = 0; r < NRows; ++r)
        if (Numeric(p, c, r)) {
          Sum += p.Values[p.At(c, r)];
          ++n;
        }
    const double Mean = Sum / n;
    double ss = 0;
    for (Integer c = 0; c < NCols; ++c)
      for (Integer r = 0; r < NRows; ++r)
        if (Numeric(p, c, r)) ss += (p.Values[p.At(c, r)] - Mean) * (p.Values[p.At(c, r)] - Mean);
    benchmark::DoNotOptimize(ss / (n - 1));
  }
  Items(state);
}

// Pearson's r (mode 2) or its square (mode 3) of every pair of the first ten columns over the
// rows where both cells hold a number.
constexpr Integer NCorr = 10;

template <Integer Mode>
void BM_Correlation_ours(benchmark::State& state) {
  kyt::TDataTable& t = Table();
  kyt::TMatrix m(nullptr);
  m.Resize(NCorr, NCorr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.CalcCovar(&m, 1, NCorr, 1, NRows, Mode));
    benchmark::DoNotOptimize(m.GetVal(1, 2));
  }
  state.SetItemsProcessed(state.iterations() * NCorr * (NCorr + 1) / 2 * NRows);
}

// The pairs gathered likewise, then the means and the sums of the deviations' squares and
// products in two plain passes.
void BM_Correlation_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  std::vector<double> r(static_cast<std::size_t>(NCorr * NCorr));
  std::vector<double> x, y;
  for (auto _ : state) {
    for (Integer i = 0; i < NCorr; ++i)
      for (Integer j = 0; j <= i; ++j) {
        x.clear();
        y.clear();
        for (Integer k = 0; k < NRows; ++k)
          if ((p.States[p.At(i, k)] & 3) == 0 && (p.States[p.At(j, k)] & 3) == 0) {
            x.push_back(p.Values[p.At(i, k)]);
            y.push_back(p.Values[p.At(j, k)]);
          }
        const auto n = static_cast<double>(x.size());
        double mx = 0, my = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
          mx += x[k];
          my += y[k];
        }
        mx /= n;
        my /= n;
        double a = 0, b = 0, c = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
          const double dx = x[k] - mx, dy = y[k] - my;
          a += dx * dx;
          b += dy * dy;
          c += dx * dy;
        }
        r[static_cast<std::size_t>(i * NCorr + j)] = i == j ? 1.0 : c / std::sqrt(a * b);
      }
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * NCorr * (NCorr + 1) / 2 * NRows);
}

void BM_MinMaxValid_ours(benchmark::State& state) {
  kyt::TDataTable& t = Table();
  for (auto _ : state) {
    double Lo = 0, Hi = 0;
    benchmark::DoNotOptimize(t.MinMaxOfValidCells(0, 0, 0, 0, Lo, Hi));
    benchmark::DoNotOptimize(Hi);
  }
  Items(state);
}

void BM_MinMaxValid_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  for (auto _ : state) {
    double Lo = 1.7e38, Hi = -1.7e38;
    for (Integer c = 0; c < NCols; ++c) {
      const bool Round = p.Types[static_cast<std::size_t>(c)] == kyt::stOrdinal;
      for (Integer r = 0; r < NRows; ++r) {
        if ((p.States[p.At(c, r)] & 3) != 0) continue;
        const double v = Round ? std::nearbyint(p.Values[p.At(c, r)]) : p.Values[p.At(c, r)];
        Lo = std::min(Lo, v);
        Hi = std::max(Hi, v);
      }
    }
    benchmark::DoNotOptimize(Lo);
    benchmark::DoNotOptimize(Hi);
  }
  Items(state);
}

void BM_Quartiles_ours(benchmark::State& state) {
  kyt::TDataTable& t = Table();
  for (auto _ : state) {
    double Q1 = 0, Q2 = 0, Q3 = 0;
    Integer n = 0;
    benchmark::DoNotOptimize(t.QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, n));
    benchmark::DoNotOptimize(Q3);
  }
  Items(state);
}

void BM_Quartiles_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  for (auto _ : state) {
    std::vector<double> d;
    for (Integer c = 0; c < NCols; ++c)
      for (Integer r = 0; r < NRows; ++r)
        if (Numeric(p, c, r)) d.push_back(p.Values[p.At(c, r)]);
    std::sort(d.begin(), d.end());
    const auto n = static_cast<double>(d.size());
    double Q[3];
    for (int i = 0; i < 3; ++i) {
      const double t = (n + 1) * 0.25 * (i + 1);
      const auto k = static_cast<std::size_t>(t);
      Q[i] = d[k - 1] + (d[k] - d[k - 1]) * (t - static_cast<double>(k));
    }
    benchmark::DoNotOptimize(Q[2]);
  }
  Items(state);
}

// Every iteration starts from the unsorted data (copied in, for ours and the peer alike).
void BM_SortRows_ours(benchmark::State& state) {
  kyt::TDataTable& Src = Table();
  kyt::TDataTable t(nullptr);
  for (auto _ : state) {
    t.Assign(&Src);
    t.SortRows(1, true, 0, 0, 0, 0, true);
    benchmark::DoNotOptimize(t.Elem(1, 1));
  }
  Items(state);
}

void BM_SortRows_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  TPlain t;
  std::vector<Integer> Perm(NRows);
  std::vector<double> v(NRows);
  std::vector<Byte> s(NRows);
  for (auto _ : state) {
    t = p;
    for (Integer r = 0; r < NRows; ++r) Perm[static_cast<std::size_t>(r)] = r;
    std::sort(Perm.begin(), Perm.end(),
              [&t](Integer a, Integer b) { return t.Values[t.At(0, a)] < t.Values[t.At(0, b)]; });
    for (Integer c = 0; c < NCols; ++c) {
      for (Integer r = 0; r < NRows; ++r) {
        v[static_cast<std::size_t>(r)] = t.Values[t.At(c, Perm[static_cast<std::size_t>(r)])];
        s[static_cast<std::size_t>(r)] = t.States[t.At(c, Perm[static_cast<std::size_t>(r)])];
      }
      std::copy(v.begin(), v.end(), t.Values.begin() + static_cast<std::ptrdiff_t>(t.At(c, 0)));
      std::copy(s.begin(), s.end(), t.States.begin() + static_cast<std::ptrdiff_t>(t.At(c, 0)));
    }
    benchmark::DoNotOptimize(t.Values.data());
  }
  Items(state);
}

// CSV files of the whole table (row names, shortest exact numbers, empty fields for cells
// without a number) beside a plain writer and reader of the same text over std::vector with
// std::to_chars / std::from_chars and stdio.
//
// The file is the one KYT_BENCH_CSV names when set (bench/pandas_read_csv.py gives a file of its
// own so), else one made for this run in the temporary folder and removed at its end: two runs
// at once never write over each other's file.
const std::string& CSVPath() {
  struct TFile {
    std::string Path;
    bool Own = false;
    TFile() {
      if (const char* named = std::getenv("KYT_BENCH_CSV"); named != nullptr && *named != 0) {
        Path = named;
        return;
      }
      Path = (std::filesystem::temp_directory_path() / "kyt_bench_datatable_XXXXXX.csv").string();
      const int fd = ::mkstemps(Path.data(), 4);
      if (fd < 0) throw std::runtime_error("cannot make a temporary file " + Path);
      ::close(fd);
      Own = true;
    }
    ~TFile() {
      if (Own) std::remove(Path.c_str());
    }
  };
  static const TFile File;
  return File.Path;
}

void BM_CSVWrite_ours(benchmark::State& state) {
  kyt::TDataTable& t = Table();
  const kyt::String Name = kyt::Utf8ToString(CSVPath());
  for (auto _ : state) benchmark::DoNotOptimize(t.ExportAsCSV(Name, 0, kyt::csvComma, true, true));
  Items(state);
}

void BM_CSVWrite_plain(benchmark::State& state) {
  const TPlain& p = Plain();
  const std::string Name = CSVPath();
  for (auto _ : state) {
    std::string Text = ",";
    for (Integer c = 0; c < NCols; ++c)
      Text += "\"C-" + std::to_string(c + 1) + (c + 1 < NCols ? "\"," : "\"\r\n");
    char Buf[32];
    for (Integer r = 0; r < NRows; ++r) {
      Text += "\"R-" + std::to_string(r + 1) + "\"";
      for (Integer c = 0; c < NCols; ++c) {
        Text += ',';
        if ((p.States[p.At(c, r)] & 3) == 0) {
          const auto Res = std::to_chars(Buf, Buf + sizeof Buf, p.Values[p.At(c, r)]);
          Text.append(Buf, Res.ptr);
        }
      }
      Text += "\r\n";
    }
    std::FILE* f = std::fopen(Name.c_str(), "wb");
    std::fwrite(Text.data(), 1, Text.size(), f);
    std::fclose(f);
  }
  Items(state);
}

void BM_CSVRead_ours(benchmark::State& state) {
  const kyt::String Name = kyt::Utf8ToString(CSVPath());
  Table().ExportAsCSV(Name, 0, kyt::csvComma, true, true);
  kyt::TDataTable t(nullptr);
  for (auto _ : state)
    if (t.ImportFromCSV(Name, kyt::csvComma, true, true) != NRows)
      state.SkipWithError("import failed");
  Items(state);
}

void BM_CSVRead_plain(benchmark::State& state) {
  const std::string Name = CSVPath();
  Table().ExportAsCSV(kyt::Utf8ToString(Name), 0, kyt::csvComma, true, true);
  TPlain t;
  for (auto _ : state) {
    std::FILE* f = std::fopen(Name.c_str(), "rb");
    std::string Text;
    char Chunk[65536];
    for (std::size_t n; (n = std::fread(Chunk, 1, sizeof Chunk, f)) > 0;) Text.append(Chunk, n);
    std::fclose(f);
    t.Values.assign(static_cast<std::size_t>(NCols) * NRows, 0.0);
    t.States.assign(t.Values.size(), 0);
    const char* q = Text.data() + Text.find('\n') + 1;
    const char* End = Text.data() + Text.size();
    for (Integer r = 0; r < NRows && q < End; ++r) {
      q = static_cast<const char*>(std::memchr(q + 1, '"', static_cast<std::size_t>(End - q - 1))) +
          1;
      for (Integer c = 0; c < NCols; ++c) {
        ++q;  // the comma
        if (*q == ',' || *q == '\r') {
          t.States[t.At(c, r)] = 2;
          continue;
        }
        q = std::from_chars(q, End, t.Values[t.At(c, r)]).ptr;
      }
      q += 2;  // CR LF
    }
    benchmark::DoNotOptimize(t.Values.data());
  }
  Items(state);
}

// SortRows of n rows of 2 columns by the first (random values), 10^3 .. 10^6 rows, reported
// per row ("per_item"): the keys and their order take 12 bytes a row, so that from 10^5 rows on
// they leave the cache. Every iteration starts from the unsorted table (copied in while paused).
void BM_SortRowsSweep(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  kyt::TDataTable Src(nullptr);
  Src.Resize(2, n);
  std::mt19937_64 gen(20261218);
  std::uniform_real_distribution<double> u(-1e3, 1e3);
  for (Integer r = 1; r <= n; ++r) {
    Src.NumericData()->SetVal(1, r, u(gen));
    Src.NumericData()->SetVal(2, r, r);
  }
  kyt::TDataTable t(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    t.Assign(&Src);
    state.ResumeTiming();
    t.SortRows(1, true, 0, 0, 0, 0, false);
    benchmark::DoNotOptimize(t.Elem(2, 1));
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(BM_SortRowsSweep)
    ->Name("SortRows 2 columns by one/ours")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRows_ours)->Name("SortRows/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRows_plain)->Name("SortRows/peer:std::vector")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanVar_ours)->Name("MeanVarOfNumCells/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanVar_plain)
    ->Name("MeanVarOfNumCells/peer:std::vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Correlation_ours<2>)
    ->Name("CalcCovar/correlation/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Correlation_plain)
    ->Name("CalcCovar/correlation/peer:two-pass loop")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Correlation_ours<3>)
    ->Name("CalcCovar/squared correlation/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Correlation_plain)
    ->Name("CalcCovar/squared correlation/peer:two-pass loop")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMaxValid_ours)->Name("MinMaxOfValidCells/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMaxValid_plain)
    ->Name("MinMaxOfValidCells/peer:std::vector")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quartiles_ours)->Name("QuartilesOfNumCells/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quartiles_plain)
    ->Name("QuartilesOfNumCells/peer:std::vector")
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CSVWrite_ours)->Name("ExportAsCSV/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVWrite_plain)->Name("ExportAsCSV/peer:plain")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVRead_ours)->Name("ImportFromCSV/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVRead_plain)->Name("ImportFromCSV/peer:plain")->Unit(benchmark::kMillisecond);

}  // namespace
