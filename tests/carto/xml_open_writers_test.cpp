#include "tests/support/xml_open_writers.h"

#include <gtest/gtest.h>

#include "carto/KYT_geomap.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using XmlOpenWriters = testing_util::ControlsTest;

// A map of two landmarks; with BadLast its caption (the calibration's last text) and the last
// landmark's caption font (the landmark file's last text) hold Bad.
std::unique_ptr<TGeoMap> MapWith(bool BadLast, const String& Bad) {
  auto m = testing_util::EquiRectMap();
  m->SetCaption(BadLast ? Bad : String(u"caption"));
  m->AddLandMark(50, 10, 100, TLMIdentifier("first"), 3, String(u"lm"), 12, 0x123456);
  m->AddLandMark(40, 11, 0, TLMIdentifier("last"), 3, String(u"lm"), 12, 0x123456);
  TLandMark lm = m->LandMarkData(2);
  lm.Caption.FontName = BadLast ? Bad : String(u"Arial");
  m->SetLandMarkData(2, lm);
  return m;
}

// A writer into a caller's stream or open file that refuses a text leaves the stream or file as
// it was: the texts are checked before the first line goes out.
TEST_F(XmlOpenWriters, ARefusedTextLeavesTheStreamOrFileAsItWas) {
  const String Bad = u"last" + String(1, test::CharXMLLacks);
  const std::vector<test::TXMLOpenWriterCase> Cases = {
      {"TGeoMap::WriteCalDataToOpenXMLFile", nullptr,
       [&](TextFile& F, const String& DataID, bool BadLast) {
         MapWith(BadLast, Bad)->WriteCalDataToOpenXMLFile(F, true, DataID);
       }},
      {"TGeoMap::SaveCalDataAsXML",
       [&](TStream& S, const String& DataID, bool BadLast) {
         MapWith(BadLast, Bad)->SaveCalDataAsXML(S, DataID);
       },
       nullptr},
      {"TGeoMap::WriteLandMarksToOpenXMLFile", nullptr,
       [&](TextFile& F, const String& DataID, bool BadLast) {
         MapWith(BadLast, Bad)->WriteLandMarksToOpenXMLFile(F, true, DataID);
       }},
      {"WriteRawCalDataToOpenXMLFile", nullptr,
       [&](TextFile& F, const String& DataID, bool BadLast) {
         TCalibData d;
         d.Caption = BadLast ? Bad : String(u"caption");
         WriteRawCalDataToOpenXMLFile(F, true, DataID, d, cmEquiRect);
       }},
  };
  test::ExpectXMLOpenWritersWholeOrNothing(Cases, {"carto"}, {});
}

}  // namespace
}  // namespace kyt
