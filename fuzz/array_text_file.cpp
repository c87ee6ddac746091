// LoadArray on an arbitrary array text file, for each element type and rank (the first byte
// chooses the overload), into an array of known contents, which a refused file leaves exactly
// as they were; the cells of an accepted array are summed, and an accepted array is stored and
// loaded again.
#include <algorithm>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_openarrays.h"

namespace {

template <class TArray>
void Load(const kyt::String& FileName, bool Layers) {
  TArray data;
  kyt::String comment;
  const kyt::Integer rc =
      kyt::fuzz::LoadIntoKnown(data, comment, [&](TArray& Into, kyt::String& IntoComment) {
        return kyt::LoadArray(FileName, Into, IntoComment);
      });
  if (rc != 0 && rc != -3 && rc != -4) __builtin_trap();
  (void)kyt::fuzz::SumCells(data);
  if (rc != 0) return;
  // An array that loaded is stored (3-D and 4-D also with the layers first) and loaded again: the
  // same shape, cells (to the bit: the shortest exact form) and comment, whose CRs and LFs the
  // writer writes as blanks (a lone CR stays inside a line that the reader took). An array
  // without cells is refused by the writer (-1).
  static const kyt::fuzz::ScratchFile back(".back.txt");
  kyt::Integer wc = 0;
  if constexpr (requires { data[0][0][0]; })
    wc = kyt::StoreArray(back.Name(), data, Layers, comment);
  else
    wc = kyt::StoreArray(back.Name(), data, comment);
  if (wc == -1 && kyt::fuzz::CellCount(data) == 0) return;
  TArray again;
  kyt::String againComment;
  std::replace(comment.begin(), comment.end(), u'\r', u' ');
  std::replace(comment.begin(), comment.end(), u'\n', u' ');
  if (wc != 0 || kyt::LoadArray(back.Name(), again, againComment) != 0 ||
      !kyt::fuzz::SameCells(again, data) || againComment != comment)
    __builtin_trap();
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  const bool Layers = (Data[0] & 128) != 0;
  switch (Data[0] % 8) {
    case 0:
      Load<kyt::TIntArray>(file.Name(), Layers);
      break;
    case 1:
      Load<kyt::TInt2DArray>(file.Name(), Layers);
      break;
    case 2:
      Load<kyt::TInt3DArray>(file.Name(), Layers);
      break;
    case 3:
      Load<kyt::TDoubleArray>(file.Name(), Layers);
      break;
    case 4:
      Load<kyt::TDouble2DArray>(file.Name(), Layers);
      break;
    case 5:
      Load<kyt::TDouble3DArray>(file.Name(), Layers);
      break;
    case 6:
      Load<kyt::TInt4DArray>(file.Name(), Layers);
      break;
    default:
      Load<kyt::TDouble4DArray>(file.Name(), Layers);
      break;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
