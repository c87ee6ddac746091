// The self-organizing map's XML element read from arbitrary text, from a stream or a file (the
// first byte chooses, and which identifier is looked for): a refused element leaves the map
// exactly as it was; then the map looked up once and a few weights read back; a map that was
// read is written and read back.
#include <string>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_kohonen.h"

namespace {

// A map that was read (a few thousand weights at the most) is written and read back into a new
// map: the same grid, parameters, comment, means, deviations and weights, to the bit.
void RoundTrip(const kyt::TKohonen& k) {
  const kyt::Int64 n = kyt::Int64{k.SizeX()} * k.SizeY() * k.NrOfInSens();
  if (n > 4096) return;
  kyt::TMemoryStream out;
  k.WriteToXMLStream(out, true, u"back");
  out.SetPosition(0);
  kyt::TKohonen b(nullptr);
  if (!b.ReadFromXMLStream(out, u"back")) __builtin_trap();
  if (b.SizeX() != k.SizeX() || b.SizeY() != k.SizeY() || b.NrOfInSens() != k.NrOfInSens() ||
      b.Comment() != k.Comment() || b.Cyclic() != k.Cyclic() ||
      !kyt::fuzz::SameValue(b.InitialAlpha(), k.InitialAlpha()) ||
      b.InitialNeighbors() != k.InitialNeighbors() || b.NrOfTrnSteps() != k.NrOfTrnSteps())
    __builtin_trap();
  // Weights outside the map give the means (x beyond), and beyond the inputs 0.
  for (kyt::Integer x = 1; x <= k.SizeX() + 1; ++x)
    for (kyt::Integer y = 1; y <= k.SizeY(); ++y)
      for (kyt::Integer w = 1; w <= k.NrOfInSens(); ++w)
        if (!kyt::fuzz::SameValue(b.Weights(x, y, w), k.Weights(x, y, w))) __builtin_trap();
}

// The map read into, made the same way every time, so that a refused text can be compared with
// a map that was never touched.
void Start(kyt::TKohonen& k) {
  k.SetSizeX(2);
  k.SetSizeY(1);
  k.SetNrOfInSens(2);
  k.SetComment(u"before");
}

// What the map's writer writes of it: a print of everything it keeps.
std::string PrintOf(const kyt::TKohonen& k) {
  kyt::TMemoryStream out;
  k.WriteToXMLStream(out, true, u"print");
  return kyt::fuzz::StreamBytes(out);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"K1" : u"";
  kyt::TKohonen k(nullptr);
  Start(k);
  bool Ok = false;
  if ((Mode & 4) != 0) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data + 1, Size - 1)) return 0;
    Ok = k.LoadFromXMLFile(file.Name(), DataID);
  } else {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, Data + 1, Size - 1);
    Ok = k.ReadFromXMLStream(s, DataID);
  }
  if (!Ok) {
    kyt::TKohonen Untouched(nullptr);
    Start(Untouched);
    kyt::fuzz::Expect(PrintOf(k) == PrintOf(Untouched));
  }
  if (Ok) RoundTrip(k);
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
