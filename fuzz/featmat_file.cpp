// TFeatureMatrix loading an arbitrary feature-matrix text file (Load), then every feature's
// kind and every value of a feature of known kind read back; a matrix that loaded is saved and
// loaded again.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".fmx");
  if (!file.Write(Data, Size)) return 0;
  kyt::TFeatureMatrix matrix;
  const kyt::Integer rc = matrix.Load(file.Name());
  if (rc > 0 || rc < -3) __builtin_trap();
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
  if (again.Load(back.Name()) != 0 || again.NFeatures() != matrix.NFeatures() ||
      again.NObjects() != matrix.NObjects())
    __builtin_trap();
  for (kyt::Integer f = 1; f <= matrix.NFeatures(); ++f) {
    const kyt::TFeatMatProps *a = matrix.FeatProps(f), *b = again.FeatProps(f);
    if (a->FeatName() != b->FeatName() || a->FeatKind() != b->FeatKind() ||
        a->Comment() != b->Comment() || a->PresetValues() != b->PresetValues())
      __builtin_trap();
    if (a->FeatKind() == kyt::fkUndefined) continue;
    for (kyt::Integer o = 1; o <= matrix.NObjects(); ++o)
      if (again.FeatVal(f, o) != matrix.FeatVal(f, o)) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
