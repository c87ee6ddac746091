// The self-organizing map's XML element read from arbitrary text, from a stream or a file (the
// first byte chooses, and which identifier is looked for), then the map looked up once and a
// few weights read back.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_kohonen.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"K1" : u"";
  kyt::TKohonen k(nullptr);
  if ((Mode & 4) != 0) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data + 1, Size - 1)) return 0;
    k.LoadFromXMLFile(file.Name(), DataID);
  } else {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, Data + 1, Size - 1);
    k.ReadFromXMLStream(s, DataID);
  }
  kyt::TVector In(nullptr);
  In.SetNrOfElem(k.NrOfInSens());
  kyt::Integer bx = 0, by = 0;
  kyt::Double d = 0;
  k.ApplyIt(In, bx, by, d);
  kyt::Double Total =
      d + k.Weights(k.SizeX(), k.SizeY(), k.NrOfInSens()) + k.Weights(k.SizeX() + 1, 1, 1);
  (void)Total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
