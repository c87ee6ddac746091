// Reading an SD file of 10^4 records with TCTab::ReadFromMDLSDFile beside RDKit's SDMolSupplier
// and Open Babel's OBConversion. The file is written once per run by RDKit (2-D coordinates
// from its depictor) from the 60 SMILES of tests/data/molecule/bench_smiles.txt, repeated.
// RDKit parses without sanitizing and keeps hydrogens, Open Babel without perception, so that
// all three only read the records.
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/MolSupplier.h>
#include <GraphMol/FileParsers/MolWriters.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <benchmark/benchmark.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "molecule/KYT_cstruct.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kRecords = 10000;

// The SD file, made on first use and removed when the program ends.
class TBenchFile {
 public:
  TBenchFile() : FName("/tmp/kyt-bench-" + std::to_string(::getpid()) + ".sdf") {
    std::ifstream list(std::string(KYT_TEST_DATA_DIR) + "/molecule/bench_smiles.txt");
    std::vector<std::unique_ptr<RDKit::RWMol>> mols;
    std::string smiles, name;
    while (list >> smiles >> name) {
      std::unique_ptr<RDKit::RWMol> m(RDKit::SmilesToMol(smiles));
      RDDepict::compute2DCoords(*m);
      m->setProp("_Name", name);
      m->setProp("MELTP", "1.5");
      mols.push_back(std::move(m));
    }
    RDKit::SDWriter w(FName);
    for (int i = 0; i < kRecords; ++i) w.write(*mols[static_cast<std::size_t>(i) % mols.size()]);
    w.close();
  }
  ~TBenchFile() { std::remove(FName.c_str()); }
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

const std::string& BenchFile() {
  static const TBenchFile file;
  return file.Name();
}

void ReadSDOurs(benchmark::State& state) {
  const kyt::String name = kyt::Utf8ToString(BenchFile());
  kyt::TCTab t;
  kyt::TProps props;
  for (auto _ : state) {
    kyt::TextFile f;
    f.AssignFile(name);
    f.Reset();
    int n = 0;
    while (!f.Eof()) n += t.ReadFromMDLSDFile(f, props);
    if (n != kRecords) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void ReadSDRDKit(benchmark::State& state) {
  const std::string& name = BenchFile();
  for (auto _ : state) {
    RDKit::SDMolSupplier supplier(name, /*sanitize=*/false, /*removeHs=*/false);
    int n = 0;
    while (!supplier.atEnd()) {
      std::unique_ptr<RDKit::ROMol> m(supplier.next());
      n += m != nullptr;
    }
    if (n != kRecords) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void ReadSDOpenBabel(benchmark::State& state) {
  const std::string& name = BenchFile();
  for (auto _ : state) {
    std::ifstream in(name);
    OpenBabel::OBConversion conv;
    conv.SetInFormat("sdf");
    conv.AddOption("s", OpenBabel::OBConversion::INOPTIONS);  // no perception on reading
    OpenBabel::OBMol mol;
    int n = 0;
    for (bool ok = conv.Read(&mol, &in); ok; ok = conv.Read(&mol)) {
      ++n;
      mol.Clear();
    }
    if (n != kRecords) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

BENCHMARK(ReadSDOurs)->Name("ReadSD/ours")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSDRDKit)->Name("ReadSD/peer:RDKit")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSDOpenBabel)
    ->Name("ReadSD/peer:OpenBabel")
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond);
