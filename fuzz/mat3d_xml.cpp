// The XML matrix element read from arbitrary text into a TMat3D, from a stream or a file (the
// first byte chooses, and which identifier is looked for): a refused element leaves the array
// exactly as it was; then a bounded sample of the values read back; an array that was read is
// written and read back.
#include <algorithm>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

// The array read into, made the same way every time, so that a refused text can be compared
// with an array that was never touched.
void Start(kyt::TMat3D& m) {
  m.Resize(1, 2, 3);
  m.SetVal(1, 2, 3, 0.5);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"M1" : u"";
  kyt::TMat3D m(nullptr);
  Start(m);
  bool Ok = false;
  if ((Mode & 4) != 0) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data + 1, Size - 1)) return 0;
    Ok = m.LoadFromXMLFile(file.Name(), DataID);
  } else {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, Data + 1, Size - 1);
    Ok = m.ReadFromXMLStream(s, DataID);
  }
  if (!Ok) {
    kyt::TMat3D Untouched(nullptr);
    Start(Untouched);
    kyt::fuzz::Expect(kyt::fuzz::SameMatrix(m, Untouched));
  }
  // An array that was read (a few thousand values at the most) is written and read back: the
  // same sizes and values, to the bit.
  if (Ok && kyt::Int64{m.NrOfColumns()} * m.NrOfRows() * m.NrOfLayers() <= 4096) {
    kyt::TMemoryStream out;
    m.WriteToXMLStream(out, true, u"back");
    out.SetPosition(0);
    kyt::TMat3D Back(nullptr);
    if (!Back.ReadFromXMLStream(out, u"back") || !kyt::fuzz::SameMatrix(Back, m)) __builtin_trap();
  }
  double Total = 0;
  const kyt::Integer Step = std::max(1, m.NrOfColumns() / 16);
  for (kyt::Integer x = 0; x <= m.NrOfColumns() + 1; x += Step)
    Total += m.GetVal(x, m.NrOfRows(), m.NrOfLayers()) + m.GetVal(x, 1, 1);
  (void)Total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
