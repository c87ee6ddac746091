// The matrix XML element read from arbitrary text into a TMatrix, a dense TIntMatrix or a
// sparse TIntMatrix (the first byte chooses, and whether the text comes from a stream or a
// file and which identifier is looked for): a refused element leaves the matrix exactly as it
// was; then a bounded sample of the cells read back; a matrix that was read is written and read
// again and must come back the same.
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

// The matrix read into, made by Make and given two columns and three rows the same way every
// time, so that a refused text can be compared with a matrix that was never touched.
template <class M>
std::unique_ptr<M> Started(const std::function<std::unique_ptr<M>()>& Make) {
  std::unique_ptr<M> Mat = Make();
  Mat->Resize(2, 3);
  Mat->SetVal(2, 3, 7);
  return Mat;
}

template <class M>
void Read(const std::function<std::unique_ptr<M>()>& Make, const std::uint8_t* Data,
          std::size_t Size, bool FromFile, const kyt::String& DataID, bool Dense = true) {
  const std::unique_ptr<M> Into = Started(Make);
  M& Mat = *Into;
  bool Ok = false;
  if (FromFile) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data, Size)) return;
    Ok = Mat.LoadFromXMLFile(file.Name(), DataID);
  } else {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, Data, Size);
    Ok = Mat.ReadFromXMLStream(s, DataID);
  }
  if (!Ok) kyt::fuzz::Expect(kyt::fuzz::SameMatrix(Mat, *Started(Make)));
  (void)kyt::fuzz::SampleMatrixCells(Mat);
  // A matrix that was read writes an element that reads back to the same sizes and cells, to
  // the bit: a dense one of a few thousand cells at the most, so that runs stay fast; a sparse
  // one always (it writes its elements, which the input bounds), its cells compared in a sample.
  if (!Ok || (Dense && kyt::Int64{Mat.NrOfColumns()} * Mat.NrOfRows() > 4096)) return;
  kyt::TMemoryStream out;
  Mat.WriteToXMLStream(out, true, u"back");
  out.SetPosition(0);
  std::unique_ptr<M> Back;
  if constexpr (std::is_same_v<M, kyt::TIntMatrix>)
    if (!Dense) Back = std::make_unique<M>(nullptr, kyt::TIntMatrix::CreateSparse{1});
  if (!Back) Back = std::make_unique<M>(nullptr);
  if (!Back->ReadFromXMLStream(out, u"back")) __builtin_trap();
  if (!kyt::fuzz::SameMatrix(*Back, Mat)) __builtin_trap();
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const bool FromFile = (Mode & 4) != 0;
  const kyt::String DataID = (Mode & 8) != 0 ? u"M1" : u"";
  switch (Mode & 3) {
    case 0:
      Read<kyt::TMatrix>([] { return std::make_unique<kyt::TMatrix>(nullptr); }, Data + 1, Size - 1,
                         FromFile, DataID);
      break;
    case 1:
      Read<kyt::TIntMatrix>([] { return std::make_unique<kyt::TIntMatrix>(nullptr); }, Data + 1,
                            Size - 1, FromFile, DataID);
      break;
    default: {
      const kyt::Integer Step = (Mode >> 4) + 1;
      Read<kyt::TIntMatrix>(
          [Step] {
            return std::make_unique<kyt::TIntMatrix>(nullptr, kyt::TIntMatrix::CreateSparse{Step});
          },
          Data + 1, Size - 1, FromFile, DataID, false);
      break;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
