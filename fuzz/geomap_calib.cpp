// TGeoMap reading a calibration from arbitrary text, from a file or from a stream (the first
// byte chooses, and which identifier is looked for); what was read is written again and read
// back, and a few conversions run.
#include <vector>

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

// What a map does with its calibration: model, counts, caption and the conversions at a few
// pixels and positions (conversions never give NaN, so == compares them).
struct Conduct {
  kyt::TCalibModel Model;
  kyt::Integer Lines, Quads;
  kyt::String Caption;
  std::vector<double> Values;
  bool operator==(const Conduct&) const = default;
};

Conduct ConductOf(const kyt::TGeoMap& m) {
  Conduct c{m.CalibModel(), m.CalibData().NumCalLines, m.CalibData().NumCalQuads, m.Caption(), {}};
  for (const kyt::TPoint p : {kyt::TPoint{0, 0}, kyt::TPoint{17, 23}, kyt::TPoint{400, 300}}) {
    kyt::Boolean v1 = false, v2 = false;
    c.Values.push_back(m.CalcLatitude(p, v1));
    c.Values.push_back(m.CalcLongitude(p, v2));
    c.Values.push_back(v1 + 2 * v2);
  }
  for (const double lat : {-10.5, 47.25}) {
    kyt::Integer x = 0, y = 0;
    c.Values.push_back(m.CalcPixelCoords(lat, 1.5, x, y));
    c.Values.push_back(x);
    c.Values.push_back(y);
  }
  return c;
}

// Writes Map's calibration to a file or a stream and reads it into Back. Both forms hold the
// texts as Windows-1252 bytes, so every text that was read from either comes back; what the
// writer wrote the reader takes (no fit raises).
void RoundTrip(kyt::TGeoMap& Map, kyt::TGeoMap& Back, bool ViaStream) {
  static const kyt::fuzz::ScratchFile file(".back.xml");
  kyt::TMemoryStream stream;
  if (ViaStream) {
    Map.SaveCalDataAsXML(stream, u"again");
    stream.SetPosition(0);
  } else {
    Map.SaveCalDataAsXML(file.Name(), u"again");
  }
  Back.SetSuppressPaint(true);
  Back.OnMapImageRequest = Map.OnMapImageRequest;
  try {
    if (!(ViaStream ? Back.LoadCalDataFromXML(stream, u"again")
                    : Back.LoadCalDataFromXML(file.Name(), u"again")))
      __builtin_trap();
  } catch (const kyt::Exception&) {
    __builtin_trap();
  }
}

// The parts the writer keeps exactly: counts, pixels, line kinds, texts and the UTM settings.
bool SameExact(const kyt::TCalibData& a, const kyt::TCalibData& b) {
  // A zone outside 1 .. 60 is not written: it reads back as none.
  const auto Zone = [](const kyt::TCalibData& d) {
    return d.UTMZone >= 1 && d.UTMZone <= 60 ? d.UTMZone : -1;
  };
  if (a.NumCalLines != b.NumCalLines || a.NumCalQuads != b.NumCalQuads || a.Caption != b.Caption ||
      a.Ellipsoid != b.Ellipsoid || Zone(a) != Zone(b) || (Zone(a) > 0 && a.UTMSouth != b.UTMSouth))
    return false;
  for (kyt::Integer k = 0; k < std::min(a.NumCalLines, kyt::MaxCalLines); ++k) {
    const kyt::TCalibLine &la = a.CalLines[static_cast<std::size_t>(k)],
                          &lb = b.CalLines[static_cast<std::size_t>(k)];
    if (la.LineType != lb.LineType || la.NumPoints != lb.NumPoints) return false;
    for (kyt::Integer p = 0; p < std::min(la.NumPoints, kyt::MaxCalLinePoints); ++p)
      if (la.CalPoints[static_cast<std::size_t>(p)].X !=
              lb.CalPoints[static_cast<std::size_t>(p)].X ||
          la.CalPoints[static_cast<std::size_t>(p)].Y !=
              lb.CalPoints[static_cast<std::size_t>(p)].Y)
        return false;
  }
  for (kyt::Integer q = 0; q < std::min(a.NumCalQuads, kyt::MaxCalQuads); ++q)
    if (a.CalQuads[static_cast<std::size_t>(q)].MapX !=
            b.CalQuads[static_cast<std::size_t>(q)].MapX ||
        a.CalQuads[static_cast<std::size_t>(q)].MapY !=
            b.CalQuads[static_cast<std::size_t>(q)].MapY)
      return false;
  return true;
}

// The rounded values: line values and quad positions, to the bit (0 and -0 alike: text
// writes -0 as 0).
bool SameValues(const kyt::TCalibData& a, const kyt::TCalibData& b) {
  for (kyt::Integer k = 0; k < std::min(a.NumCalLines, kyt::MaxCalLines); ++k)
    if (!kyt::fuzz::SameValue(a.CalLines[static_cast<std::size_t>(k)].LineValue,
                              b.CalLines[static_cast<std::size_t>(k)].LineValue, false))
      return false;
  for (kyt::Integer q = 0; q < std::min(a.NumCalQuads, kyt::MaxCalQuads); ++q) {
    const kyt::TCalQuad &qa = a.CalQuads[static_cast<std::size_t>(q)],
                        &qb = b.CalQuads[static_cast<std::size_t>(q)];
    if (!kyt::fuzz::SameValue(qa.Latitude, qb.Latitude, false) ||
        !kyt::fuzz::SameValue(qa.Longitude, qb.Longitude, false))
      return false;
  }
  return true;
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
  // The calibration the map holds before: a load either replaces it whole or leaves it.
  map.SetCaption(u"before");
  map.SetCalibModel(kyt::cmEquiRect);
  map.AddCalibPoint(50.0, 10.0, 0, 0);
  map.AddCalibPoint(50.0, 11.0, 100, 0);
  map.AddCalibPoint(49.0, 10.0, 0, 100);
  const Conduct old = ConductOf(map);
  try {
    if (!Load(map, Mode, Data + 1, Size - 1, DataID)) {
      if (!(ConductOf(map) == old)) __builtin_trap();
      return 0;
    }
  } catch (const kyt::Exception&) {
    // A damaged element (or a file error): the map as it was.
    if (!(ConductOf(map) == old)) __builtin_trap();
    return 0;
  }
  kyt::Boolean valid = false;
  kyt::Integer x = 0, y = 0;
  const double lat = map.CalcLatitude(17, 23, valid) + map.CalcLongitude(17, 23, valid);
  map.CalcPixelCoords(lat, 1.5, x, y);
  // Written to a stream and to a file and read back: the same counts, pixels, kinds and texts
  // either way. The writer rounds positions to 5 decimals and line values to 15 digits, and
  // recomputes the corners and the resolution from the fitted model: a second round through
  // the file also keeps every value of the first.
  const kyt::TCalibData before = map.CalibData();
  {
    // Where the file form also writes the resolution and the quads, which the stream form
    // always writes, the stream holds the bytes of the file.
    static const kyt::fuzz::ScratchFile file(".same.xml");
    map.SaveCalDataAsXML(file.Name(), u"same");
    kyt::TMemoryStream s;
    map.SaveCalDataAsXML(s, u"same");
    if (map.CalibData().Resolution > 0 && map.CalibData().NumCalQuads > 0 &&
        file.Bytes() != kyt::fuzz::StreamBytes(s))
      __builtin_trap();
  }
  kyt::TGeoMap viaStream, back, again;
  RoundTrip(map, viaStream, true);
  if (!SameExact(viaStream.CalibData(), before) || viaStream.CalibModel() != map.CalibModel())
    __builtin_trap();
  RoundTrip(map, back, false);
  if (!SameExact(back.CalibData(), before) || back.CalibModel() != map.CalibModel() ||
      back.CalibData().MapFName != viaStream.CalibData().MapFName)
    __builtin_trap();
  // The second round reads the values of the first back to the bit: the same conversions.
  RoundTrip(back, again, false);
  if (!SameExact(again.CalibData(), back.CalibData()) ||
      !SameValues(again.CalibData(), back.CalibData()) || again.CalibModel() != back.CalibModel() ||
      !(ConductOf(again) == ConductOf(back)))
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
