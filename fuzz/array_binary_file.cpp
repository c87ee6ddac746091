// ReadBinaryArrayHeader and LoadBinaryArray on an arbitrary binary array file, for each
// overload (the first byte chooses it and whether the format is tested), into an array of
// known contents, which a refused file leaves exactly as they were; the cells of an accepted
// array are summed, and an accepted array is saved and loaded again.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_openarrays.h"

namespace {

template <class TArray>
void Load(const kyt::String& FileName, bool LoadFlag) {
  TArray data;
  kyt::String comment;
  const kyt::Integer rc =
      kyt::fuzz::LoadIntoKnown(data, comment, [&](TArray& Into, kyt::String& IntoComment) {
        return kyt::LoadBinaryArray(FileName, Into, IntoComment, LoadFlag);
      });
  if (rc > 0 || rc < -4) __builtin_trap();
  (void)kyt::fuzz::SumCells(data);
  if (rc != 0) return;
  // An array that loaded is saved and loaded again: the same shape, cells (to the bit) and
  // comment.
  static const kyt::fuzz::ScratchFile back(".back.bin");
  kyt::SaveBinaryArray(back.Name(), data, comment);
  TArray again;
  kyt::String againComment;
  if (kyt::LoadBinaryArray(back.Name(), again, againComment, true) != 0 ||
      !kyt::fuzz::SameCells(again, data) || againComment != comment)
    __builtin_trap();
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".bin");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::Integer cols = 0, rows = 0, layers = 0, slots = 0, info = 0;
  kyt::String comment;
  kyt::ReadBinaryArrayHeader(file.Name(), cols, rows, layers, slots, comment, info);
  const bool flag = (Data[0] & 4) == 0;
  switch (Data[0] & 3) {
    case 0:
      Load<kyt::TInt2DArray>(file.Name(), flag);
      break;
    case 1:
      Load<kyt::TDouble2DArray>(file.Name(), flag);
      break;
    case 2:
      Load<kyt::TDouble3DArray>(file.Name(), flag);
      break;
    default:
      Load<kyt::TDouble4DArray>(file.Name(), flag);
      break;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
