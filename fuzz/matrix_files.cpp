// The file readers of TMatrix and TIntMatrix on arbitrary bytes: the block file and its header,
// the ASC data file, the text file of a block (for TMatrix also without its first line), the
// binary stream of a block and the element list of the sparse form. The first byte chooses
// the reader (bits 0-2), the class (bit 3: TIntMatrix) and for TIntMatrix the mode (bit 4:
// sparse) and whether the reader resizes the matrix (bit 5); the cells are then read back in
// a bounded sample.
#include <algorithm>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

template <class M>
void ReadWith(M& Mat, int Reader, bool Adjust, const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".dat");
  if (!file.Write(Data, Size)) return;
  const kyt::String Name = file.Name();
  kyt::Integer nc = 0, nr = 0, format = 0;
  kyt::String id;
  kyt::TStr2DArray cust;
  switch (Reader) {
    case 0: {
      const kyt::Integer rc = Mat.LoadBinary(Name);
      if (rc > 0 || rc < -4) __builtin_trap();
      break;
    }
    case 1:
      try {
        M::ReadBinaryHeader(Name, nc, nr, id, format);
      } catch (const kyt::EInOutError&) {
        // a file shorter than its header record
      }
      break;
    case 2:
      Mat.ImportASC(Name, id, cust);
      break;
    case 3:
      Mat.LoadFromFile(Name, Adjust);
      break;
    case 4:
      if constexpr (std::is_same_v<M, kyt::TMatrix>)
        Mat.LoadFromFile(Name, Adjust, true);
      else
        Mat.LoadSparseMat(Name);
      break;
    default: {
      kyt::TMemoryStream s;
      kyt::fuzz::FillStream(s, Data, Size);
      Mat.LoadFromStream(&s, Adjust);
      break;
    }
  }
  (void)kyt::fuzz::SampleMatrixCells(Mat);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const int Reader = Mode & 7;
  const bool Adjust = (Mode & 32) == 0;
  if ((Mode & 8) == 0) {
    kyt::TMatrix m(nullptr);
    ReadWith(m, Reader, Adjust, Data + 1, Size - 1);
  } else if ((Mode & 16) == 0) {
    kyt::TIntMatrix m(nullptr);
    ReadWith(m, Reader, Adjust, Data + 1, Size - 1);
  } else {
    kyt::TIntMatrix m(nullptr, kyt::TIntMatrix::CreateSparse{3});
    ReadWith(m, Reader, Adjust, Data + 1, Size - 1);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
