// ParseCalibData reading a calibration from arbitrary text, from a file or from a stream (the
// first byte chooses, and which identifier is looked for); the record is then written and
// parsed again.
#include "carto/KYT_geomap.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 8) != 0 ? u"C1" : u"";
  kyt::TCalibData d;
  kyt::TCalibModel model = kyt::cmUndefined;
  static const kyt::fuzz::ScratchFile file(".xml");
  try {
    if ((Mode & 4) != 0) {
      if (!file.Write(Data + 1, Size - 1)) return 0;
      if (!kyt::ParseCalibData(file.Name(), DataID, d, model)) return 0;
    } else {
      kyt::TMemoryStream s;
      kyt::fuzz::FillStream(s, Data + 1, Size - 1);
      if (!kyt::ParseCalibData(s, DataID, d, model)) return 0;
    }
  } catch (const kyt::EKYTGeoMapError&) {
    return 0;
  }
  if (d.NumCalLines < 0 || d.NumCalLines > kyt::MaxCalLines || d.NumCalQuads < 0 ||
      d.NumCalQuads > kyt::MaxCalQuads)
    __builtin_trap();
  {
    kyt::TextFile f;
    f.AssignFile(file.Name());
    f.Rewrite();
    kyt::WriteRawCalDataToOpenXMLFile(f, true, u"again", d, model);
    f.CloseFile();
  }
  kyt::TCalibData back;
  kyt::TCalibModel backModel = kyt::cmUndefined;
  if (!kyt::ParseCalibData(file.Name(), u"again", back, backModel)) __builtin_trap();
  // Texts read from a stream take any byte as a character; the text file holds Windows-1252
  // only, so they are compared when they came from a file.
  if (back.NumCalLines != d.NumCalLines || back.NumCalQuads != d.NumCalQuads ||
      backModel != model || ((Mode & 4) != 0 && back.Caption != d.Caption))
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
