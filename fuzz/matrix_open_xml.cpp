// The matrix XML elements of a caller's open text file read one after the other with the
// ReadFromOpenXMLFile forms of TMatrix, TIntMatrix, TMat3D and TMat4D (the first byte chooses
// the class and which identifier is looked for), into a matrix of known contents, each
// element's cells sampled; each element read is written and read back; a refused element
// leaves the matrix exactly as it was (the known contents, or the element read before it).
#include <memory>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/textfile.h"

namespace {

// An element that was read is written to a text file of its own by WriteToOpenXMLFile and read
// back by ReadFromOpenXMLFile: the same sizes and cells, to the bit (a few thousand cells at
// the most, so that runs stay fast). The copy read back is returned, to compare the matrix with
// when the next element is refused; null when the matrix is too large to copy.
template <class M>
std::unique_ptr<M> WriteBack(M& Mat) {
  kyt::Int64 Cells = kyt::Int64{Mat.NrOfColumns()} * Mat.NrOfRows();
  if constexpr (requires { Mat.NrOfLayers(); }) Cells *= Mat.NrOfLayers();
  if constexpr (requires { Mat.NrOfTimeSlots(); }) Cells *= Mat.NrOfTimeSlots();
  if (Cells > 4096) return nullptr;
  static const kyt::fuzz::ScratchFile back(".back.xml");
  kyt::TextFile F;
  F.AssignFile(back.Name());
  F.Rewrite();
  Mat.WriteToOpenXMLFile(F, true, u"back");
  F.CloseFile();
  F.Reset();
  auto Again = std::make_unique<M>(nullptr);
  const bool Ok = Again->ReadFromOpenXMLFile(F, u"back");
  F.CloseFile();
  kyt::fuzz::Expect(Ok && kyt::fuzz::SameMatrix(*Again, Mat));
  Again->SetDataID(Mat.DataID());
  return Again;
}

template <class M>
void ReadAll(kyt::TextFile& F, const kyt::String& DataID) {
  M m(nullptr);
  kyt::fuzz::FillKnown(m);
  // What the matrix held before the element being read: the known contents, then each element
  // read (unknown when it was too large to copy).
  bool Known = true;
  std::unique_ptr<M> Before;
  for (int n = 0; n < 1000; ++n) {
    bool Ok = false;
    try {
      Ok = m.ReadFromOpenXMLFile(F, DataID);
    } catch (const kyt::Exception&) {
      // refused with an error
    }
    if (!Ok) {
      if (Known) kyt::fuzz::Expect(kyt::fuzz::StillKnown(m));
      if (Before)
        kyt::fuzz::Expect(kyt::fuzz::SameMatrix(m, *Before) && m.DataID() == Before->DataID());
      break;
    }
    Known = false;
    if constexpr (requires { m.NrOfTimeSlots(); })
      (void)m.GetVal(m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers(), m.NrOfTimeSlots());
    else if constexpr (requires { m.NrOfLayers(); })
      (void)m.GetVal(m.NrOfColumns(), m.NrOfRows(), m.NrOfLayers());
    else
      (void)kyt::fuzz::SampleMatrixCells(m);
    Before = WriteBack(m);
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  const kyt::String DataID = (Data[0] & 4) != 0 ? u"M1" : u"";
  kyt::TextFile F;
  F.AssignFile(file.Name());
  F.Reset();
  switch (Data[0] & 3) {
    case 0:
      ReadAll<kyt::TMatrix>(F, DataID);
      break;
    case 1:
      ReadAll<kyt::TIntMatrix>(F, DataID);
      break;
    case 2:
      ReadAll<kyt::TMat3D>(F, DataID);
      break;
    default:
      ReadAll<kyt::TMat4D>(F, DataID);
      break;
  }
  F.CloseFile();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
