// TGeoMap reading a calibration from arbitrary text, from a file or from a stream (the first
// byte chooses, and which identifier is looked for); what was read is written again and read
// back, and a few conversions run.
#include "carto/KYT_geomap.h"
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math2.h"

namespace {

bool Load(kyt::TGeoMap& Map, std::uint8_t Mode, const std::uint8_t* Data, std::size_t Size,
          const kyt::String& DataID) {
  if ((Mode & 4) != 0) {
    static const kyt::fuzz::ScratchFile file(".xml");
    if (!file.Write(Data, Size)) return false;
    return Map.LoadCalDataFromXML(file.Name(), DataID);
  }
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data, Size);
  return Map.LoadCalDataFromXML(s, DataID);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"C1" : u"";
  kyt::TGeoMap map;
  map.SetSuppressPaint(true);
  // Map image names from the input load nothing.
  map.OnMapImageRequest = [](kyt::TObject*, kyt::String& FileName) { FileName.clear(); };
  try {
    if (!Load(map, Mode, Data + 1, Size - 1, DataID)) return 0;
  } catch (const kyt::EKYTGeoMapError&) {
    return 0;  // a damaged element
  } catch (const kyt::EKYTMath2Error&) {
    return 0;  // a straight-line fit of the Miller or conic model failed
  }
  kyt::Boolean valid = false;
  kyt::Integer x = 0, y = 0;
  const double lat = map.CalcLatitude(17, 23, valid) + map.CalcLongitude(17, 23, valid);
  map.CalcPixelCoords(lat, 1.5, x, y);
  // Written and read back: the reference data survives.
  const kyt::TCalibData before = map.CalibData();
  kyt::TMemoryStream out;
  map.SaveCalDataAsXML(out, u"again");
  out.SetPosition(0);
  kyt::TGeoMap back;
  back.SetSuppressPaint(true);
  back.OnMapImageRequest = map.OnMapImageRequest;
  try {
    if (!back.LoadCalDataFromXML(out, u"again")) __builtin_trap();
  } catch (const kyt::EKYTMath2Error&) {
    return 0;
  }
  if (back.CalibData().NumCalQuads != before.NumCalQuads ||
      back.CalibData().NumCalLines != before.NumCalLines || back.CalibModel() != map.CalibModel())
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
