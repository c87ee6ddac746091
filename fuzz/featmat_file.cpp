// TFeatureMatrix loading an arbitrary feature-matrix text file (Load) into a matrix that holds
// features (a refused file leaves it exactly as it was), then every feature's kind and every
// value of a feature of known kind read back; a matrix that loaded is saved and loaded again.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

// Whether two matrices hold the same features (name, kind, comment, preset values) and values
// (FeatProps is not const).
bool SameFeatures(kyt::TFeatureMatrix& a, kyt::TFeatureMatrix& b) {
  if (a.NFeatures() != b.NFeatures() || a.NObjects() != b.NObjects()) return false;
  for (kyt::Integer f = 1; f <= a.NFeatures(); ++f) {
    const kyt::TFeatMatProps *p = a.FeatProps(f), *q = b.FeatProps(f);
    if (p->FeatName() != q->FeatName() || p->FeatKind() != q->FeatKind() ||
        p->Comment() != q->Comment() || p->PresetValues() != q->PresetValues())
      return false;
    if (p->FeatKind() == kyt::fkUndefined) continue;
    for (kyt::Integer o = 1; o <= a.NObjects(); ++o)
      if (a.FeatVal(f, o) != b.FeatVal(f, o)) return false;
  }
  return true;
}

// The matrix read into: two features of two objects, loaded the same way every time.
void Start(kyt::TFeatureMatrix& m) {
  static const kyt::fuzz::ScratchFile known(".known.fmx");
  static const bool Written = [] {
    const char Text[] =
        "#featdef 2 1\r\n1 fplFeatNum 0\r\n1 fplFeatName count\r\n1 fplFeatKind fkInteger\r\n"
        "1 fplComment kept\r\n1 fplPresets \r\n1 fplSorted FALSE\r\n2 fplFeatNum 0\r\n"
        "2 fplFeatName label\r\n2 fplFeatKind fkString\r\n2 fplComment \r\n2 fplPresets \r\n"
        "2 fplSorted FALSE\r\n#featvals 2 2\r\n1 1 10\r\n2 1 t 1\r\n1 2 20\r\n2 2 t 2\r\n"
        "#featend\r\n";
    return known.Write(reinterpret_cast<const std::uint8_t*>(Text), sizeof Text - 1);
  }();
  kyt::fuzz::Expect(Written && m.Load(known.Name()) == 0 && m.NFeatures() == 2);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".fmx");
  if (!file.Write(Data, Size)) return 0;
  kyt::TFeatureMatrix matrix;
  Start(matrix);
  const kyt::Integer rc = matrix.Load(file.Name());
  if (rc > 0 || rc < -3) __builtin_trap();
  if (rc != 0) {
    kyt::TFeatureMatrix Untouched;
    Start(Untouched);
    kyt::fuzz::Expect(SameFeatures(matrix, Untouched));
  }
  std::size_t total = 0;
  for (kyt::Integer f = 1; f <= matrix.NFeatures(); ++f) {
    // The values of a feature of undefined kind cannot be read (the matrix raises).
    if (matrix.FeatProps(f)->FeatKind() == kyt::fkUndefined) continue;
    for (kyt::Integer o = 1; o <= matrix.NObjects(); ++o) total += matrix.FeatVal(f, o).size();
  }
  (void)total;
  // A matrix that loaded (a hundred thousand values at the most) is saved and loaded again:
  // the same features (name, kind, comment, preset values) and values.
  if (rc != 0 || kyt::Int64{matrix.NFeatures()} * matrix.NObjects() > 100000) return 0;
  static const kyt::fuzz::ScratchFile back(".back.fmx");
  matrix.Save(back.Name());
  kyt::TFeatureMatrix again;
  kyt::fuzz::Expect(again.Load(back.Name()) == 0 && SameFeatures(again, matrix));
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
