// The matrix XML element read from arbitrary text into a TMatrix, a dense TIntMatrix or a
// sparse TIntMatrix (the first byte chooses, and whether the text comes from a stream or a
// file and which identifier is looked for), then a bounded sample of the cells read back.
#include <algorithm>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

template <class M>
void Read(M& Mat, const std::uint8_t* Data, std::size_t Size, bool FromFile,
          const kyt::String& DataID) {
  if (FromFile) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data, Size)) return;
    Mat.LoadFromXMLFile(file.Name(), DataID);
  } else {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, Data, Size);
    Mat.ReadFromXMLStream(s, DataID);
  }
  (void)kyt::fuzz::SampleMatrixCells(Mat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const bool FromFile = (Mode & 4) != 0;
  const kyt::String DataID = (Mode & 8) != 0 ? u"M1" : u"";
  switch (Mode & 3) {
    case 0: {
      kyt::TMatrix m(nullptr);
      Read(m, Data + 1, Size - 1, FromFile, DataID);
      break;
    }
    case 1: {
      kyt::TIntMatrix m(nullptr);
      Read(m, Data + 1, Size - 1, FromFile, DataID);
      break;
    }
    default: {
      kyt::TIntMatrix m(nullptr, kyt::TIntMatrix::CreateSparse{(Mode >> 4) + 1});
      Read(m, Data + 1, Size - 1, FromFile, DataID);
      break;
    }
  }
  return 0;
}
