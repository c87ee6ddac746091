// TGeoMap reading landmarks from an arbitrary file (the first byte chooses the identifier): a
// refused file leaves the landmarks exactly as they were; then each symbol is drawn and the
// list written and read back.
#include <string>

#include "carto/KYT_geomap.h"
#include "fuzz/fuzz_input.h"

namespace {

// The map read into, made the same way every time, so that a refused file can be compared with
// a map that was never touched.
void Start(kyt::TGeoMap& map) {
  map.SetSuppressPaint(true);
  map.AddLandMark(1.5, 2.5, 3);
}

// What the map's landmark writer writes of it: a print of every landmark.
std::string PrintOf(kyt::TGeoMap& map) {
  static const kyt::fuzz::ScratchFile print(".print.xml");
  map.SaveLandmarks(print.Name(), u"print");
  return print.Bytes();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const kyt::String DataID = (Data[0] & 1) != 0 ? u"L1" : u"";
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TGeoMap map;
  Start(map);
  if (!kyt::fuzz::LoadedOrUntouched(
          map, [&] { return map.LoadLandMarks(file.Name(), DataID); }, Start, PrintOf))
    return 0;
  kyt::TBitmap canvas(32, 32);
  for (kyt::Integer i = 1; i <= map.NumLandMarks() && i <= 64; ++i) {
    const kyt::TSymbolProperties& p = map.LandMarkData(i).SymbolProps;
    kyt::DrawLandMarkSymbolOnCanvas(canvas.Canvas(), 16, 16, p.Kind, p.FGColor, p.BGColor, p.Size,
                                    p.Direction, p.Length, p.Transparent);
  }
  const kyt::Integer n = map.NumLandMarks();
  map.SaveLandmarks(file.Name(), u"again");
  kyt::TGeoMap back;
  back.SetSuppressPaint(true);
  if (!back.LoadLandMarks(file.Name(), u"again") || back.NumLandMarks() != n) __builtin_trap();
  for (kyt::Integer i = 1; i <= n; ++i) {
    const kyt::TLandMark a = map.LandMarkData(i), b = back.LandMarkData(i);
    if (!(a.Latitude == b.Latitude || (a.Latitude != a.Latitude && b.Latitude != b.Latitude)) ||
        a.SymbolProps.Kind != b.SymbolProps.Kind || a.Identifier != b.Identifier ||
        a.Caption.Text != b.Caption.Text)
      __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
