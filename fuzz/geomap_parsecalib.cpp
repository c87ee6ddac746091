// ParseCalibData reading a calibration from arbitrary text, from a file or from a stream (the
// first byte chooses, and which identifier is looked for); the record is then written and
// parsed again, twice: the second round must give the first's record.
#include "carto/KYT_geomap.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"

namespace {

// Whether two calibration records hold the same values, Doubles to the bit.
bool SameCalib(const kyt::TCalibData& a, const kyt::TCalibData& b) {
  using kyt::fuzz::SameValue;
  if (a.MapFName != b.MapFName || a.Caption != b.Caption ||
      !SameValue(a.Resolution, b.Resolution) || a.NumCalLines != b.NumCalLines ||
      a.NumCalQuads != b.NumCalQuads || a.UTMZone != b.UTMZone || a.UTMSouth != b.UTMSouth ||
      a.Ellipsoid != b.Ellipsoid)
    return false;
  for (std::size_t i = 0; i < a.Corners.size(); ++i)
    if (!SameValue(a.Corners[i].Latit, b.Corners[i].Latit) ||
        !SameValue(a.Corners[i].Longit, b.Corners[i].Longit))
      return false;
  for (kyt::Integer i = 0; i < a.NumCalLines; ++i) {
    const kyt::TCalibLine &x = a.CalLines[i], &y = b.CalLines[i];
    if (x.LineType != y.LineType || !SameValue(x.LineValue, y.LineValue) ||
        x.NumPoints != y.NumPoints)
      return false;
    for (kyt::Integer k = 0; k < x.NumPoints && k < kyt::MaxCalLinePoints; ++k)
      if (!(x.CalPoints[k] == y.CalPoints[k])) return false;
  }
  for (kyt::Integer i = 0; i < a.NumCalQuads; ++i) {
    const kyt::TCalQuad &x = a.CalQuads[i], &y = b.CalQuads[i];
    if (!SameValue(x.Latitude, y.Latitude) || !SameValue(x.Longitude, y.Longitude) ||
        x.MapX != y.MapX || x.MapY != y.MapY)
      return false;
  }
  return true;
}

// The record written to the scratch file and parsed back.
bool WriteAndParse(const kyt::fuzz::ScratchFile& file, const kyt::TCalibData& d,
                   kyt::TCalibModel model, kyt::TCalibData& back, kyt::TCalibModel& backModel) {
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Rewrite();
  kyt::WriteRawCalDataToOpenXMLFile(f, true, u"again", d, model);
  f.CloseFile();
  try {
    return kyt::ParseCalibData(file.Name(), u"again", back, backModel);
  } catch (const kyt::EKYTGeoMapError&) {
    __builtin_trap();  // the writer's own element taken for a damaged one
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"C1" : u"";
  // The caller's record: a damaged element leaves it as it was, and a zone is taken only
  // within 1 .. 60.
  const auto Start = [](kyt::TCalibData& c) {
    c = kyt::TCalibData();
    c.Caption = u"caller";
    c.UTMZone = -7;
  };
  kyt::TCalibData d;
  Start(d);
  kyt::TCalibModel model = kyt::cmUndefined;
  static const kyt::fuzz::ScratchFile file(".xml");
  bool Read = false;
  try {
    if ((Mode & 4) != 0) {
      if (!file.Write(Data + 1, Size - 1)) return 0;
      Read = kyt::ParseCalibData(file.Name(), DataID, d, model);
    } else {
      kyt::TMemoryStream s;
      kyt::fuzz::FillStream(s, Data + 1, Size - 1);
      Read = kyt::ParseCalibData(s, DataID, d, model);
    }
  } catch (const kyt::EKYTGeoMapError&) {
    // refused: compared below
  }
  if (!Read) {
    // A damaged element, or none found: the caller's record and model as they were.
    kyt::TCalibData Untouched;
    Start(Untouched);
    if (!SameCalib(d, Untouched) || model != kyt::cmUndefined) __builtin_trap();
    return 0;
  }
  if (d.UTMZone != -7 && (d.UTMZone < 1 || d.UTMZone > 60)) __builtin_trap();
  if (d.NumCalLines < 0 || d.NumCalLines > kyt::MaxCalLines || d.NumCalQuads < 0 ||
      d.NumCalQuads > kyt::MaxCalQuads)
    __builtin_trap();
  kyt::TCalibData back;
  kyt::TCalibModel backModel = kyt::cmUndefined;
  if (!WriteAndParse(file, d, model, back, backModel)) __builtin_trap();
  if (back.NumCalLines != d.NumCalLines || back.NumCalQuads != d.NumCalQuads ||
      backModel != model || ((Mode & 4) != 0 && back.Caption != d.Caption))
    __builtin_trap();
  // Corners and quads are written with 5 decimals, the resolution with 3 and line values with
  // 15 digits: what was read back once must come back the same from a second round.
  kyt::TCalibData again;
  kyt::TCalibModel againModel = kyt::cmUndefined;
  if (!WriteAndParse(file, back, backModel, again, againModel) || againModel != backModel ||
      !SameCalib(again, back))
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
