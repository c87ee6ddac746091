// Reading an SD file of 10^4 records with TCTab::ReadFromMDLSDFile beside RDKit's SDMolSupplier
// and Open Babel's OBConversion. The file is written once per run by RDKit (2-D coordinates
// from its depictor) from the 60 SMILES of tests/data/molecule/bench_smiles.txt, repeated.
// RDKit parses without sanitizing and keeps hydrogens, Open Babel without perception, so that
// all three only read the records.
//
// The molecules of that file then serve three more comparisons: TCTab::SearchSubStruc of a
// table of queries over the 10^4 targets beside RDKit's SubstructMatch (first match only, bond
// types compared, the same Kekule forms on both sides), TCTab::FindSSSR over the 10^4 molecules
// beside RDKit's MolOps::findSSSR, and TChemGraph::ShowMoleculeInABox of 10^3 structures
// beside a plain MoveTo/LineTo loop over the same bond segments.
#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/MolSupplier.h>
#include <GraphMol/FileParsers/MolWriters.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/Substruct/SubstructMatch.h>
#include <benchmark/benchmark.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_ChemGrph.h"
#include "molecule/KYT_cstruct.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/math.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kRecords = 10000;

// The SD file, made on first use and removed when the program ends.
class TBenchFile {
 public:
  // The process id in the name keeps two runs at the same time from writing to one file.
  TBenchFile() : FName("/tmp/kyt-bench-" + std::to_string(::getpid()) + ".sdf") {
    std::ifstream list(std::string(KYT_TEST_DATA_DIR) + "/molecule/bench_smiles.txt");
    std::vector<std::unique_ptr<RDKit::RWMol>> mols;
    std::string smiles, name;
    // Each entry is two words separated by white space, the SMILES and then a name, so neither may
    // contain a blank.
    while (list >> smiles >> name) {
      std::unique_ptr<RDKit::RWMol> m(RDKit::SmilesToMol(smiles));
      RDDepict::compute2DCoords(*m);
      m->setProp("_Name", name);
      m->setProp("MELTP", "1.5");
      mols.push_back(std::move(m));
    }
    RDKit::SDWriter w(FName);
    // The molecules are written in turn and start again after the last. With 60 of them, record 60
    // is molecule 0 again, and 10000 = 166 * 60 + 40, so the first 40 appear once more than the
    // others.
    for (int i = 0; i < kRecords; ++i) w.write(*mols[static_cast<std::size_t>(i) % mols.size()]);
    // Closed before the name is handed out, so that no reader meets a file whose last records are
    // still in the writer's buffer.
    w.close();
  }
  ~TBenchFile() { std::remove(FName.c_str()); }
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// The static object is made by the first caller and destroyed at program exit, which is when the
// file is removed. The returned reference stays valid until then.
const std::string& BenchFile() {
  static const TBenchFile file;
  return file.Name();
}

// One TCTab and one TProps take all the records in turn, while the file is opened again for each
// iteration, so opening is part of the time.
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
    // A reader that drops records would look faster than it is, so any count other than 10000 is
    // reported as an error. The two peers are held to the same count.
    if (n != kRecords) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void ReadSDRDKit(benchmark::State& state) {
  const std::string& name = BenchFile();
  for (auto _ : state) {
    // A new supplier for each iteration starts again at the first record.
    RDKit::SDMolSupplier supplier(name, /*sanitize=*/false, /*removeHs=*/false);
    int n = 0;
    while (!supplier.atEnd()) {
      std::unique_ptr<RDKit::ROMol> m(supplier.next());
      // The supplier gives a null pointer for a record it can't parse; that record is not counted.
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
    // The first Read hands over the stream, and the later ones continue in it until one fails,
    // normally at the end of the file.
    for (bool ok = conv.Read(&mol, &in); ok; ok = conv.Read(&mol)) {
      ++n;
      mol.Clear();
    }
    if (n != kRecords) state.SkipWithError("records lost");
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// ---- the molecules of the file, read once by both sides ----

struct TMolecules {
  std::vector<std::unique_ptr<kyt::TCTab>> Ours;
  std::vector<std::unique_ptr<RDKit::ROMol>> RDKit;
};

// Parses the file once with each library and keeps the results for the search, ring and drawing
// benchmarks. A record that one side rejects is left out of that side's list only, so equal
// indexes mean the same molecule only while both accept every record.
const TMolecules& Molecules() {
  static const TMolecules m = [] {
    TMolecules r;
    kyt::TextFile f;
    f.AssignFile(kyt::Utf8ToString(BenchFile()));
    f.Reset();
    kyt::TProps props;
    while (!f.Eof()) {
      auto t = std::make_unique<kyt::TCTab>();
      if (t->ReadFromMDLSDFile(f, props)) r.Ours.push_back(std::move(t));
    }
    RDKit::SDMolSupplier supplier(BenchFile(), /*sanitize=*/false, /*removeHs=*/false);
    while (!supplier.atEnd()) {
      std::unique_ptr<RDKit::ROMol> m(supplier.next());
      if (!m) continue;
      // Reading without sanitizing leaves implicit valences and ring information unset, and
      // RDKit's matching may ask for them. Passing false keeps the valence check lenient, so an
      // unusual atom does not throw. Both steps are done here, outside the timing.
      m->updatePropertyCache(false);
      RDKit::MolOps::fastFindRings(*m);
      r.RDKit.push_back(std::move(m));
    }
    return r;
  }();
  return m;
}

// A query from SMILES, kekulized as the SD writer kekulizes the targets, for both sides.
struct TQuery {
  std::unique_ptr<kyt::TCTab> Ours;
  std::unique_ptr<RDKit::RWMol> RDKit;
};

// Each query is parsed by RDKit alone and then copied atom by atom and bond by bond into a TCTab,
// so the two sides search for the same structure.
const std::vector<TQuery>& Queries() {
  static const std::vector<TQuery> q = [] {
    std::vector<TQuery> r;
    for (const char* smiles : {"C(=O)O", "C1=CC=CC=C1", "C(=O)N", "C1CCNCC1", "CCCCC",
                               "C1=CC=C(C=C1)O", "CN(C)C", "C1=CC=C2C=CC=CC2=C1"}) {
      TQuery one;
      one.RDKit.reset(RDKit::SmilesToMol(smiles));
      // The true clears the aromatic flags as well, leaving plain single and double bonds to
      // compare with those in the file.
      RDKit::MolOps::Kekulize(*one.RDKit, true);
      one.Ours = std::make_unique<kyt::TCTab>();
      for (const RDKit::Atom* a : one.RDKit->atoms()) {
        kyt::CTElem e;
        // Clears the whole element first, as only the atomic number and the weight are set below.
        kyt::ClearCTElem(e);
        e.AtNum = static_cast<kyt::Byte>(a->getAtomicNum());
        e.AtWeight = static_cast<kyt::Byte>(kyt::IntAtWeight(e.AtNum));
        one.Ours->AddAtom(e);
      }
      // RDKit numbers atoms from 0 and MakeConnection from 1. The atoms were added in RDKit's
      // order, so index i is atom i + 1: the bond between 0 and 1 joins atoms 1 and 2. A bond that
      // is neither double nor triple is entered as single.
      for (const RDKit::Bond* b : one.RDKit->bonds())
        one.Ours->MakeConnection(static_cast<kyt::Integer>(b->getBeginAtomIdx() + 1),
                                 static_cast<kyt::Integer>(b->getEndAtomIdx() + 1),
                                 b->getBondType() == RDKit::Bond::DOUBLE   ? 2
                                 : b->getBondType() == RDKit::Bond::TRIPLE ? 3
                                                                           : 1);
      r.push_back(std::move(one));
    }
    return r;
  }();
  return q;
}

// Runs every query over every target. The count starts at 0 in each iteration, so the "found"
// counter is the number of matching pairs in one full pass, which can be compared directly with
// the RDKit row. An item is one query tried on one target, 8 * 10000 = 80000 per pass when all
// records were read.
void SearchOurs(benchmark::State& state) {
  const auto& targets = Molecules().Ours;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    kyt::AtFlagType marks;
    for (const TQuery& q : Queries())
      for (const auto& t : targets) found += t->SearchSubStruc(*q.Ours, marks, true);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()) *
                          static_cast<int64_t>(Queries().size()));
}

void SearchRDKit(benchmark::State& state) {
  const auto& targets = Molecules().RDKit;
  int found = 0;
  for (auto _ : state) {
    found = 0;
    RDKit::MatchVectType match;
    for (const TQuery& q : Queries())
      for (const auto& t : targets) found += RDKit::SubstructMatch(*t, *q.RDKit, match);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()) *
                          static_cast<int64_t>(Queries().size()));
}

// The molecules are fetched before the loop, so reading the file is not timed. The ring total is
// handed to DoNotOptimize to keep the calls from being removed.
void SSSROurs(benchmark::State& state) {
  const auto& mols = Molecules().Ours;
  for (auto _ : state) {
    int rings = 0;
    kyt::RingListType list;
    for (const auto& t : mols) rings += t->FindSSSR(list);
    benchmark::DoNotOptimize(rings);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mols.size()));
}

void SSSRRDKit(benchmark::State& state) {
  const auto& mols = Molecules().RDKit;
  for (auto _ : state) {
    int rings = 0;
    std::vector<std::vector<int>> list;
    // findSSSR keeps its rings in the molecule and returns them again on the next call: the
    // ring information is reset first, so that every call finds the rings.
    for (const auto& m : mols) {
      m->getRingInfo()->reset();
      rings += RDKit::MolOps::findSSSR(*m, list);
    }
    benchmark::DoNotOptimize(rings);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mols.size()));
}

// ---- drawing 10^3 structures into a box -----------------------------------------------------

constexpr int kBoxes = 1000;

// Both lists have one entry per structure, at the same index.
struct TDrawings {
  std::vector<std::unique_ptr<kyt::TChemGraph>> Graphs;
  std::vector<std::vector<kyt::TRect>> Segments;  // each bond once, as ShowMoleculeInABox maps it
};

// Prepares the first 1000 molecules, so at least that many must have been read. Each is drawn once
// on a probe bitmap, and the scale and offsets left by that call are used to work out the segments
// for the plain loop.
const TDrawings& Drawings() {
  static const TDrawings d = [] {
    TDrawings r;
    kyt::TBitmap probe(200, 150);
    for (int i = 0; i < kBoxes; ++i) {
      auto g = std::make_unique<kyt::TChemGraph>();
      g->SetSuppressPaint(true);
      g->Structure().CopyFrom(*Molecules().Ours[static_cast<std::size_t>(i)]);
      // Must come before the transform is read below. The box and the last argument are the same
      // as in BoxOurs, so the segments fit what is drawn there.
      g->ShowMoleculeInABox(probe.Canvas(), kyt::dmSkeleton, 0, 0, 200, 150, 30);
      const kyt::Double s = g->TransformScale(), ox = g->TransformOffsetX(),
                        oy = g->TransformOffsetY();
      const kyt::TCTab& t = g->Structure();
      // Maps coordinate d of atom a (1 is x, 2 is y) to a pixel by scaling, adding that axis's
      // offset and rounding. With a scale of 20 and an offset of 100, a coordinate of 1.5 gives
      // 130.
      auto px = [&](kyt::Integer a, kyt::Integer d) {
        return static_cast<kyt::Integer>(kyt::Round(t.AtCoords(a, d) * s + (d == 1 ? ox : oy)));
      };
      std::vector<kyt::TRect> seg;
      // Walks the neighbours of each atom and keeps a bond only when the neighbour has the higher
      // number. A bond between atoms 2 and 5 is taken at atom 2 and passed over at atom 5, so it
      // is drawn once.
      for (kyt::Integer a = 1; a <= t.NAtoms(); ++a)
        for (kyt::Integer k = 1; k <= t.NBonds(a); ++k)
          if (t.AtConnTo(a, k) > a)
            seg.push_back(
                kyt::TRect{px(a, 1), px(a, 2), px(t.AtConnTo(a, k), 1), px(t.AtConnTo(a, k), 2)});
      r.Segments.push_back(std::move(seg));
      r.Graphs.push_back(std::move(g));
    }
    return r;
  }();
  return d;
}

void BoxOurs(benchmark::State& state) {
  const auto& d = Drawings();
  kyt::TBitmap b(200, 150);
  for (auto _ : state)
    for (const auto& g : d.Graphs)
      g->ShowMoleculeInABox(b.Canvas(), kyt::dmSkeleton, 0, 0, 200, 150, 30);
  state.SetItemsProcessed(state.iterations() * kBoxes);
}

// The least work that draws the same bonds: the pixels are already computed, and each bond is one
// line whatever its order.
void BoxLines(benchmark::State& state) {
  const auto& d = Drawings();
  kyt::TBitmap b(200, 150);
  kyt::TCanvas& c = b.Canvas();
  for (auto _ : state)
    for (const auto& segments : d.Segments)
      for (const kyt::TRect& r : segments) {
        // The TRect serves as two end points, not as a rectangle, so Left may be greater than
        // Right and Top greater than Bottom.
        c.MoveTo(r.Left, r.Top);
        c.LineTo(r.Right, r.Bottom);
      }
  state.SetItemsProcessed(state.iterations() * kBoxes);
}

}  // namespace

// The functions don't read the argument; it puts the number of records or boxes into the reported
// name. The sizes themselves come from kRecords and kBoxes.
BENCHMARK(SearchOurs)->Name("SearchSubStruc/ours")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchRDKit)
    ->Name("SearchSubStruc/peer:RDKit")
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SSSROurs)->Name("FindSSSR/ours")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(SSSRRDKit)->Name("FindSSSR/peer:RDKit")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxOurs)->Name("ShowMoleculeInABox/ours")->Arg(kBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxLines)
    ->Name("ShowMoleculeInABox/peer:LineTo")
    ->Arg(kBoxes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSDOurs)->Name("ReadSD/ours")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSDRDKit)->Name("ReadSD/peer:RDKit")->Arg(kRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSDOpenBabel)
    ->Name("ReadSD/peer:OpenBabel")
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond);
