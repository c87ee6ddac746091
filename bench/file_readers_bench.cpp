// The cost per number of the suite's text readers on large files, each beside a plain loop over
// the same file: one fread of the whole file and std::from_chars on every number in it (at a
// digit, a sign or a point the number standing there, otherwise the next character). Every file
// holds 10^6 values written by the suite's own writer:
//   TVector text file      LoadFromFile of what StoreOnFile writes (17 decimals, exponent form)
//   TVector ASC file       ImportASC of what ExportAsASC writes (10 decimals)
//   TMat3D XML             LoadFromXMLFile, 100 x 100 x 100 values
//   TMat4D XML             LoadFromXMLFile, 40 x 40 x 25 x 25 values
//   TMemBasedLearner XML   LoadModelXML, a model table of 20 columns x 50000 rows
//   TKohonen XML           LoadFromXMLFile, a map of 100 x 100 cells of 100 weights
//   TMatrix text file      LoadFromFile of what StoreOnFile writes, 1000 x 1000 cells
//   TMatrix AutoDetect     LoadFromFile with AutoDetect of the same file (the line of the
//                          block's bounds becomes a row as well)
//   TIntMatrix sparse list LoadSparseMat of what StoreSparseMat writes: 10^6 elements of a
//                          1000 x 1000 matrix, three numbers each (column, row, value)
// The time per number is the row's time divided by the number of values in the file (the
// counter "per_number" shows it). Both sides take their memory anew in every iteration (ours a
// new object, the peer new buffers), so that each pays for its own first touch of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_vector.h"
#include "platform/rtl/strings.h"

namespace {

using kyt::Integer;

constexpr Integer NValues = 1000000;

// The values of every file: 10^6 Doubles of 16 or 17 digits from a fixed generator.
const std::vector<double>& Values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 g(4711);
    std::uniform_real_distribution<double> d(-1000.0, 1000.0);
    std::vector<double> r(NValues);
    for (double& x : r) x = d(g);
    return r;
  }();
  return v;
}

std::string ScratchName(const char* Ext) {
  return "/tmp/kyt_bench_readers_" + std::to_string(::getpid()) + Ext;
}

// A file written once per process by Write(name) and removed when the process ends.
class TBenchFile {
 public:
  template <class W>
  TBenchFile(const char* Ext, W Write) : FName(ScratchName(Ext)) {
    Write(kyt::Utf8ToString(FName));
  }
  ~TBenchFile() { std::remove(FName.c_str()); }
  kyt::String Name() const { return kyt::Utf8ToString(FName); }
  const std::string& Path() const { return FName; }

 private:
  std::string FName;
};

const TBenchFile& VectorTextFile() {
  static const TBenchFile f(".vec.txt", [](const kyt::String& Name) {
    kyt::TVector v(nullptr);
    v.Resize(NValues);
    for (Integer i = 1; i <= NValues; ++i) v.SetVal(i, Values()[static_cast<std::size_t>(i - 1)]);
    v.StoreOnFile(1, NValues, -2, Name);
  });
  return f;
}

const TBenchFile& VectorAscFile() {
  static const TBenchFile f(".vec.asc", [](const kyt::String& Name) {
    kyt::TVector v(nullptr);
    v.Resize(NValues);
    for (Integer i = 1; i <= NValues; ++i) v.SetVal(i, Values()[static_cast<std::size_t>(i - 1)]);
    v.ExportAsASC(Name, 10, u"bench");
  });
  return f;
}

const TBenchFile& Mat3DFile() {
  static const TBenchFile f(".m3.xml", [](const kyt::String& Name) {
    kyt::TMat3D m(nullptr);
    m.Resize(100, 100, 100);
    std::size_t i = 0;
    for (Integer z = 1; z <= 100; ++z)
      for (Integer y = 1; y <= 100; ++y)
        for (Integer x = 1; x <= 100; ++x) m.SetVal(x, y, z, Values()[i++]);
    m.SaveAsXMLFile(Name, u"M");
  });
  return f;
}

const TBenchFile& Mat4DFile() {
  static const TBenchFile f(".m4.xml", [](const kyt::String& Name) {
    kyt::TMat4D m(nullptr);
    m.Resize(40, 40, 25, 25);
    std::size_t i = 0;
    for (Integer t = 1; t <= 25; ++t)
      for (Integer z = 1; z <= 25; ++z)
        for (Integer y = 1; y <= 40; ++y)
          for (Integer x = 1; x <= 40; ++x) m.SetVal(x, y, z, t, Values()[i++]);
    m.SaveAsXMLFile(Name, u"M");
  });
  return f;
}

const TBenchFile& LearnerFile() {
  static const TBenchFile f(".mbl.xml", [](const kyt::String& Name) {
    // The table is filled aside: the learner recomputes its statistics at every change.
    kyt::TDataTable t(nullptr);
    t.Resize(20, 50000);
    std::size_t i = 0;
    for (Integer r = 1; r <= 50000; ++r)
      for (Integer c = 1; c <= 20; ++c) t.SetElem(c, r, Values()[i++]);
    kyt::TMemBasedLearner L(nullptr);
    L.ModelData->Clone(&t);
    L.StoreModelXML(Name, u"M");
  });
  return f;
}

// The map's element written as the writer of TKohonen writes it (grid, parameters, then one
// cell element per cell holding its weights in the shortest exact form), read back once to
// make sure the reader takes it.
const TBenchFile& KohonenFile() {
  static const TBenchFile f(".som.xml", [](const kyt::String& Name) {
    std::string Text =
        "<?xml version=\"1.0\"?>\r\n<kohonen sig=\"KYTLibSet\" vers=\"1.0\" id=\"M\">\r\n"
        "<sizex>100</sizex>\r\n<sizey>100</sizey>\r\n<nrinsens>100</nrinsens>\r\n";
    char Buf[32];
    std::size_t i = 0;
    for (Integer x = 1; x <= 100; ++x)
      for (Integer y = 1; y <= 100; ++y) {
        Text += "<cell ix=\"" + std::to_string(x) + "\" iy=\"" + std::to_string(y) + "\">";
        for (Integer w = 1; w <= 100; ++w) {
          if (w > 1) Text += ' ';
          Text.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, Values()[i++] / 1000).ptr);
        }
        Text += "</cell>\r\n";
      }
    Text += "</kohonen>\r\n";
    std::FILE* File = std::fopen(kyt::StringToUtf8(Name).c_str(), "wb");
    std::fwrite(Text.data(), 1, Text.size(), File);
    std::fclose(File);
  });
  return f;
}

const TBenchFile& MatrixTextFile() {
  static const TBenchFile f(".mat.txt", [](const kyt::String& Name) {
    kyt::TMatrix m(nullptr);
    m.Resize(1000, 1000);
    std::size_t i = 0;
    for (Integer r = 1; r <= 1000; ++r)
      for (Integer c = 1; c <= 1000; ++c) m.SetVal(c, r, Values()[i++]);
    m.StoreOnFile(1, 1, 1000, 1000, Name);
  });
  return f;
}

// Every cell of the matrix is non-zero (values from 1 to 10^9), so that the list holds all 10^6.
const TBenchFile& SparseListFile() {
  static const TBenchFile f(".spm.txt", [](const kyt::String& Name) {
    kyt::TIntMatrix m(nullptr);
    m.Resize(1000, 1000);
    std::size_t i = 0;
    for (Integer r = 1; r <= 1000; ++r)
      for (Integer c = 1; c <= 1000; ++c)
        m.SetVal(c, r, 1 + static_cast<Integer>(std::abs(Values()[i++]) * 999999.0));
    m.StoreSparseMat(Name);
  });
  return f;
}

void PerNumber(benchmark::State& State, double Numbers = NValues) {
  State.counters["per_number"] = benchmark::Counter(
      Numbers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- ours ----

void BM_VectorText(benchmark::State& State) {
  const TBenchFile& f = VectorTextFile();
  for (auto _ : State) {
    kyt::TVector v(nullptr);
    if (!v.LoadFromFile(f.Name(), true)) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_VectorAsc(benchmark::State& State) {
  const TBenchFile& f = VectorAscFile();
  kyt::String Comment;
  for (auto _ : State) {
    kyt::TVector v(nullptr);
    if (v.ImportASC(f.Name(), Comment) != 0) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_Mat3D(benchmark::State& State) {
  const TBenchFile& f = Mat3DFile();
  for (auto _ : State) {
    kyt::TMat3D m(nullptr);
    if (!m.LoadFromXMLFile(f.Name(), u"M")) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_Mat4D(benchmark::State& State) {
  const TBenchFile& f = Mat4DFile();
  for (auto _ : State) {
    kyt::TMat4D m(nullptr);
    if (!m.LoadFromXMLFile(f.Name(), u"M")) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_Learner(benchmark::State& State) {
  const TBenchFile& f = LearnerFile();
  kyt::String Id;
  for (auto _ : State) {
    kyt::TMemBasedLearner L(nullptr);
    if (L.LoadModelXML(f.Name(), Id) != 0) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_Kohonen(benchmark::State& State) {
  const TBenchFile& f = KohonenFile();
  for (auto _ : State) {
    kyt::TKohonen k(nullptr);
    if (!k.LoadFromXMLFile(f.Name(), u"M") || k.NrOfInSens() != 100)
      State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_MatrixText(benchmark::State& State) {
  const TBenchFile& f = MatrixTextFile();
  for (auto _ : State) {
    kyt::TMatrix m(nullptr);
    if (!m.LoadFromFile(f.Name(), true)) State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_MatrixAutoDetect(benchmark::State& State) {
  const TBenchFile& f = MatrixTextFile();
  for (auto _ : State) {
    kyt::TMatrix m(nullptr);
    if (!m.LoadFromFile(f.Name(), true, true) || m.NrOfRows() != 1001)
      State.SkipWithError("read failed");
  }
  PerNumber(State);
}

void BM_SparseList(benchmark::State& State) {
  const TBenchFile& f = SparseListFile();
  for (auto _ : State) {
    kyt::TIntMatrix m(nullptr);
    if (!m.LoadSparseMat(f.Name())) State.SkipWithError("read failed");
  }
  PerNumber(State, 3.0 * NValues);
}

// ---- the plain peer ----

template <const TBenchFile& (*File)(), int NumbersPerValue = 1>
void BM_Plain(benchmark::State& State) {
  const std::string& Path = File().Path();
  std::size_t Count = 0;
  for (auto _ : State) {
    std::vector<double> Numbers;
    Numbers.reserve(static_cast<std::size_t>(NValues) * 5);
    std::FILE* f = std::fopen(Path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::string Text(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(Text.data(), 1, Text.size(), f) != Text.size()) State.SkipWithError("read");
    std::fclose(f);
    Numbers.clear();
    const char* p = Text.data();
    const char* const End = p + Text.size();
    while (p < End) {
      const char ch = *p;
      if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.') {
        double v = 0;
        const auto r = std::from_chars(ch == '+' ? p + 1 : p, End, v);
        if (r.ec == std::errc()) {
          Numbers.push_back(v);
          p = r.ptr;
          continue;
        }
      }
      ++p;
    }
    benchmark::DoNotOptimize(Numbers.data());
    Count = Numbers.size();
  }
  if (Count < static_cast<std::size_t>(NValues) * NumbersPerValue)
    State.SkipWithError("numbers missing");
  PerNumber(State, static_cast<double>(NValues) * NumbersPerValue);
}

}  // namespace

BENCHMARK(BM_VectorText)
    ->Name("TVector text file read, new memory/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<VectorTextFile>)
    ->Name("TVector text file read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorAsc)->Name("TVector ASC read, new memory/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<VectorAscFile>)
    ->Name("TVector ASC read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mat3D)->Name("TMat3D XML read, new memory/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<Mat3DFile>)
    ->Name("TMat3D XML read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mat4D)->Name("TMat4D XML read, new memory/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<Mat4DFile>)
    ->Name("TMat4D XML read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Learner)
    ->Name("TMemBasedLearner XML read, new memory/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<LearnerFile>)
    ->Name("TMemBasedLearner XML read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kohonen)->Name("TKohonen XML read, new memory/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<KohonenFile>)
    ->Name("TKohonen XML read, new memory/peer:plain")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixText)
    ->Name("TMatrix text file read, new memory/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<MatrixTextFile>)
    ->Name("TMatrix text file read, new memory/peer:fread+from_chars")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixAutoDetect)
    ->Name("TMatrix text file AutoDetect read, new memory/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<MatrixTextFile>)
    ->Name("TMatrix text file AutoDetect read, new memory/peer:fread+from_chars")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseList)
    ->Name("TIntMatrix sparse list read, new memory/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain<SparseListFile, 3>)
    ->Name("TIntMatrix sparse list read, new memory/peer:fread+from_chars")
    ->Unit(benchmark::kMillisecond);
