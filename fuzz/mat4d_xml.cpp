// The XML matrix element read from arbitrary text into a TMat4D (from a file, the only form the
// class reads; the first byte chooses which identifier is looked for and whether a second
// element is read from the same open file): refused elements leave the matrix exactly as it
// was; then a bounded sample of the cells read back; a matrix that was read is written and read
// back.
#include <algorithm>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/textfile.h"

namespace {

// The matrix read into, made the same way every time, so that a refused text can be compared
// with a matrix that was never touched.
void Start(kyt::TMat4D& m) {
  m.Resize(1, 2, 1, 3);
  m.SetVal(1, 2, 1, 3, 0.5);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"M1" : u"";
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TMat4D m(nullptr);
  Start(m);
  bool Ok = false;
  if ((Mode & 4) != 0) {
    kyt::TextFile F;
    F.AssignFile(file.Name());
    F.Reset();
    Ok = m.ReadFromOpenXMLFile(F, DataID);
    Ok = m.ReadFromOpenXMLFile(F, DataID) || Ok;
    F.CloseFile();
  } else {
    Ok = m.LoadFromXMLFile(file.Name(), DataID);
  }
  if (!Ok) {
    kyt::TMat4D Untouched(nullptr);
    Start(Untouched);
    kyt::fuzz::Expect(kyt::fuzz::SameMatrix(m, Untouched));
  }
  // A matrix that was read (a few thousand cells at the most) is written and read back: the
  // same sizes and cells, to the bit.
  if (Ok &&
      kyt::Int64{m.NrOfColumns()} * m.NrOfRows() * m.NrOfLayers() * m.NrOfTimeSlots() <= 4096) {
    static const kyt::fuzz::ScratchFile back(".back.xml");
    m.SaveAsXMLFile(back.Name(), u"back");
    kyt::TMat4D Back(nullptr);
    if (!Back.LoadFromXMLFile(back.Name(), u"back") || !kyt::fuzz::SameMatrix(Back, m))
      __builtin_trap();
  }
  double Total = 0;
  const kyt::Integer Step = std::max(1, m.NrOfColumns() / 16);
  for (kyt::Integer x = 0; x <= m.NrOfColumns() + 1; x += Step)
    Total += m.GetVal(x, m.NrOfRows(), m.NrOfLayers(), m.NrOfTimeSlots()) + m.GetVal(x, 1, 1, 1);
  (void)Total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
