// TFeatureMatrix loading an arbitrary feature-matrix text file (Load), then every feature's
// kind and every value of a feature of known kind read back.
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
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
