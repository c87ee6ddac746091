// Reading a text file line by line: 5 * 10^6 short lines (one number and a word, 13 bytes on
// average, LF ends), read whole in every iteration by
//   ReadLnStream           KYT_streams' line reader on a TFileStream (line end LF)
//   TMixedFStream.ReadLn   the mixed file stream's own line reader (line end LF)
//   TextFile.ReadLn        the run-time library's text file
//   TStringList.LoadFromFile   the whole file into a string list
// beside the C++ library's peer, std::getline on a std::ifstream into one std::string, and
// beside TextFile.ReadLn appending each line to a std::vector<String>: the work LoadFromFile
// does (every line decoded and kept), done with the run-time library's reader. The suite's
// readers make a String (UTF-16) of each line, the getline peer keeps the bytes. The counter
// "per_line" is the time per line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/KYT_streams.h"
#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int NLines = 5000000;

// The file, written once per process and removed when it ends.
class TLinesFile {
 public:
  TLinesFile() : FName("/tmp/kyt_bench_lines_" + std::to_string(::getpid()) + ".txt") {
    std::FILE* f = std::fopen(FName.c_str(), "wb");
    // The product in 64 bits: in int it overflows from the 271,184th line on, and the
    // compiler may then take the loop for one without end.
    for (int i = 0; i < NLines; ++i)
      std::fprintf(f, "%lld line\n", static_cast<long long>(i) * 7919 % 1000003);
    std::fclose(f);
  }
  ~TLinesFile() { std::remove(FName.c_str()); }
  const std::string& Path() const { return FName; }
  kyt::String Name() const { return kyt::Utf8ToString(FName); }

 private:
  std::string FName;
};

const TLinesFile& LinesFile() {
  static const TLinesFile f;
  return f;
}

void PerLine(benchmark::State& State) {
  State.counters["per_line"] = benchmark::Counter(
      NLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Check(benchmark::State& State, std::size_t Lines, std::size_t Chars) {
  if (Lines != NLines || Chars == 0) State.SkipWithError("wrong number of lines");
}

void BM_ReadLnStream(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    kyt::TFileStream s(f.Name(), kyt::fmOpenRead);
    std::size_t lines = 0, chars = 0;
    bool end = false;
    for (;;) {
      const kyt::String line = kyt::ReadLnStream(s, end, 0);
      if (end && line.empty()) break;
      ++lines;
      chars += line.size();
      if (end) break;
    }
    Check(State, lines, chars);
  }
  PerLine(State);
}
BENCHMARK(BM_ReadLnStream)->Name("ReadLines/ours:ReadLnStream")->Unit(benchmark::kMillisecond);

void BM_MixedReadLn(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    kyt::TMixedFStream s(f.Name(), kyt::fmOpenRead);
    std::size_t lines = 0, chars = 0;
    while (!s.Eos()) {
      chars += s.ReadLn(0).size();
      ++lines;
    }
    Check(State, lines, chars);
  }
  PerLine(State);
}
BENCHMARK(BM_MixedReadLn)->Name("ReadLines/ours:TMixedFStream")->Unit(benchmark::kMillisecond);

void BM_TextFileReadLn(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    kyt::TextFile t;
    t.AssignFile(f.Name());
    t.Reset();
    std::size_t lines = 0, chars = 0;
    while (!t.Eof()) {
      chars += t.ReadLn().size();
      ++lines;
    }
    Check(State, lines, chars);
  }
  PerLine(State);
}
BENCHMARK(BM_TextFileReadLn)->Name("ReadLines/ours:TextFile")->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    kyt::TStringList list;
    list.LoadFromFile(f.Name());
    std::size_t chars = 0;
    for (kyt::Integer i = 0; i < list.Count(); ++i) chars += list.Strings(i).size();
    Check(State, static_cast<std::size_t>(list.Count()), chars);
  }
  PerLine(State);
}
BENCHMARK(BM_LoadFromFile)->Name("ReadLines/ours:LoadFromFile")->Unit(benchmark::kMillisecond);

void BM_TextFileIntoVector(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    kyt::TextFile t;
    t.AssignFile(f.Name());
    t.Reset();
    std::vector<kyt::String> lines;
    while (!t.Eof()) lines.push_back(t.ReadLn());
    std::size_t chars = 0;
    for (const kyt::String& line : lines) chars += line.size();
    Check(State, lines.size(), chars);
  }
  PerLine(State);
}
BENCHMARK(BM_TextFileIntoVector)
    ->Name("ReadLines/peer:TextFileIntoVector")
    ->Unit(benchmark::kMillisecond);

void BM_Getline(benchmark::State& State) {
  const TLinesFile& f = LinesFile();
  for (auto _ : State) {
    std::ifstream in(f.Path());
    std::string line;
    std::size_t lines = 0, chars = 0;
    while (std::getline(in, line)) {
      chars += line.size();
      ++lines;
    }
    Check(State, lines, chars);
  }
  PerLine(State);
}
BENCHMARK(BM_Getline)->Name("ReadLines/peer:getline")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
