// LoadArray on an arbitrary array text file, for each element type and rank (the first byte
// chooses the overload); the cells of an accepted array are summed.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_openarrays.h"

namespace {

template <class TArray>
void Load(const kyt::String& FileName) {
  TArray data;
  kyt::String comment;
  const kyt::Integer rc = kyt::LoadArray(FileName, data, comment);
  if (rc != 0 && rc != -3 && rc != -4) __builtin_trap();
  (void)kyt::fuzz::SumCells(data);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  switch (Data[0] % 6) {
    case 0:
      Load<kyt::TIntArray>(file.Name());
      break;
    case 1:
      Load<kyt::TInt2DArray>(file.Name());
      break;
    case 2:
      Load<kyt::TInt3DArray>(file.Name());
      break;
    case 3:
      Load<kyt::TDoubleArray>(file.Name());
      break;
    case 4:
      Load<kyt::TDouble2DArray>(file.Name());
      break;
    default:
      Load<kyt::TDouble3DArray>(file.Name());
      break;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
