// The calibration XML file: the layouts byte for byte, round trips, several calibrations in one
// file, ParseCalibData, damaged files and map names on Linux.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/sys/files.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapFile = testing_util::ControlsTest;

std::unique_ptr<TGeoMap> NewMap(TCalibModel Model = cmUndefined) {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  m->SetCalibModel(Model);
  return m;
}

// A new map that loaded the calibration Id from the start of Stream or from File; null when
// that failed.
std::unique_ptr<TGeoMap> LoadedMap(bool FromStream, TMemoryStream& Stream, const String& File,
                                   const String& Id) {
  auto m = NewMap();
  Stream.SetPosition(0);
  const bool Ok = FromStream ? m->LoadCalDataFromXML(Stream, Id) : m->LoadCalDataFromXML(File, Id);
  return Ok ? std::move(m) : nullptr;
}

// latitude = 50 - y / 100, longitude = 10 + x / 100.
void AddEquiRectQuads(TGeoMap& m) {
  m.AddCalibPoint(50.0, 10.0, 0, 0);
  m.AddCalibPoint(50.0, 11.0, 100, 0);
  m.AddCalibPoint(49.0, 10.0, 0, 100);
}

// Meridians x = 100 (v - 9) + y^2 / 1000, parallels y = 100 (50 - v) + x^2 / 1000.
void AddParabolas(TGeoMap& m) {
  for (Double v : {10.0, 11.0})
    for (Integer y : {0, 100, 200, 300})
      m.AddCalibPoint(gtlMeridian, v, static_cast<Integer>(100 * (v - 9)) + y * y / 1000, y);
  for (Double v : {50.0, 49.0})
    for (Integer x : {0, 100, 200, 300})
      m.AddCalibPoint(gtlParallel, v, x, static_cast<Integer>(100 * (50 - v)) + x * x / 1000);
}

std::string StreamText(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// ==== the layouts
// ==================================================================================

// Written by hand from the layout: a 200 x 100 image handed over in memory, three quads. The
// corners are the positions of pixels (0, 0), (0, 100), (200, 100), (200, 0); the resolution
// is R arccos(cos^2 49.5 cos 2 + sin^2 49.5) / 200 with R = 6378000 m (722.926).
const char kEquiRectFile[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "\r\n"
    "<!-- TGeoMap Calibration / KYT Library Set -->\r\n"
    "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"M1\" model=\"equirect\" map=\"$unknown$\" "
    "caption=\"Test map\">\r\n"
    "<corners>\r\n"
    "[50.00000,10.00000] [49.00000,10.00000] [49.00000,12.00000] [50.00000,12.00000] \r\n"
    "</corners>\r\n"
    "<resolution>722.926</resolution>\r\n"
    "<ellipsoid>gelWGS84</ellipsoid>\r\n"
    "<calquads npoints=\"3\">\r\n"
    "[50.00000,10.00000,0,0] [50.00000,11.00000,100,0] [49.00000,10.00000,0,100] \r\n"
    "</calquads>\r\n"
    "</geomap>\r\n";

TEST_F(GeoMapFile, EquiRectCalibrationByteForByte) {
  test::TempDir dir;
  auto m = NewMap(cmEquiRect);
  TBitmap img(200, 100);
  m->SetMapBitmap(img);
  m->SetCaption(u"Test map");
  AddEquiRectQuads(*m);
  m->SaveCalDataAsXML(dir.U("c.xml"), u"M1");
  EXPECT_EQ(dir.Get("c.xml"), kEquiRectFile);
}

// Without an image all corners are the position of pixel (0, 0): latitude 50 (parallel 50
// passes there), longitude 11 - (0 - 200) / (100 - 200) = 9. No resolution, no quads.
const char kParabolicFile[] =
    "\r\n"
    "<!-- TGeoMap Calibration / KYT Library Set -->\r\n"
    "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"P\" model=\"parabolicip\" map=\"\" "
    "caption=\"\">\r\n"
    "<corners>\r\n"
    "[50.00000,9.00000] [50.00000,9.00000] [50.00000,9.00000] [50.00000,9.00000] \r\n"
    "</corners>\r\n"
    "<ellipsoid>gelWGS84</ellipsoid>\r\n"
    "<calline type=\"meridian\" value=\"10\" npoints=\"4\">\r\n"
    "[100,0] [110,100] [140,200] [190,300] \r\n"
    "</calline>\r\n"
    "<calline type=\"meridian\" value=\"11\" npoints=\"4\">\r\n"
    "[200,0] [210,100] [240,200] [290,300] \r\n"
    "</calline>\r\n"
    "<calline type=\"parallel\" value=\"50\" npoints=\"4\">\r\n"
    "[0,0] [100,10] [200,40] [300,90] \r\n"
    "</calline>\r\n"
    "<calline type=\"parallel\" value=\"49\" npoints=\"4\">\r\n"
    "[0,100] [100,110] [200,140] [300,190] \r\n"
    "</calline>\r\n"
    "</geomap>\r\n";

TEST_F(GeoMapFile, ParabolicCalibrationByteForByteWithoutHeader) {
  test::TempDir dir;
  auto m = NewMap(cmParabolicIp);
  AddParabolas(*m);
  TextFile f;
  f.AssignFile(dir.U("p.xml"));
  f.Rewrite();
  m->WriteCalDataToOpenXMLFile(f, false, u"P");
  f.CloseFile();
  EXPECT_EQ(dir.Get("p.xml"), kParabolicFile);
}

// Zone 32 north; the corners are the position of easting 400000, northing 5500000:
//   echo "400000 5500000" | cs2cs +proj=utm +zone=32 +ellps=WGS84 +to +proj=longlat
//   +ellps=WGS84 -f %.8f   gives 7.61483137 49.64425686.
const char kUTMFile[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "\r\n"
    "<!-- TGeoMap Calibration / KYT Library Set -->\r\n"
    "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"U\" model=\"utm\" map=\"\" caption=\"\">\r\n"
    "<corners>\r\n"
    "[49.64426,7.61483] [49.64426,7.61483] [49.64426,7.61483] [49.64426,7.61483] \r\n"
    "</corners>\r\n"
    "<utmzone>32</utmzone>\r\n"
    "<utmsouth>FALSE</utmsouth>\r\n"
    "<ellipsoid>gelWGS84</ellipsoid>\r\n"
    "<calquads npoints=\"3\">\r\n"
    "[5500000.00000,400000.00000,0,0] [5500000.00000,600000.00000,10000,0] "
    "[5340000.00000,400000.00000,0,8000] \r\n"
    "</calquads>\r\n"
    "</geomap>\r\n";

TEST_F(GeoMapFile, UTMCalibrationByteForByte) {
  test::TempDir dir;
  auto m = NewMap(cmUTM);
  m->SetUTMZone(32);
  m->AddCalibPoint(5500000.0, 400000.0, 32, hemiNorth, 0, 0);
  m->AddCalibPoint(5500000.0, 600000.0, 32, hemiNorth, 10000, 0);
  m->AddCalibPoint(5340000.0, 400000.0, 32, hemiNorth, 0, 8000);
  m->SaveCalDataAsXML(dir.U("u.xml"), u"U");
  EXPECT_EQ(dir.Get("u.xml"), kUTMFile);
  // Read back: the same conversions.
  auto r = NewMap();
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("u.xml"), u"u"));
  EXPECT_EQ(r->CalibModel(), cmUTM);
  EXPECT_EQ(r->UTMZone(), 32);
  EXPECT_EQ(r->UTMHemisphere(), hemiNorth);
  Boolean v1 = false, v2 = false;
  EXPECT_NEAR(r->CalcLatitude(2500, 1234, v1), 49.4284963059, 1e-8);
  EXPECT_NEAR(r->CalcLongitude(2500, 1234, v2), 8.3104661696, 1e-8);
}

// The stream form: header, resolution and quads always (here 0.000 and an empty quad line).
const char kStreamFile[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "\r\n"
    "<!-- TGeoMap Calibration / KYT Library Set -->\r\n"
    "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"S\" model=\"undefined\" map=\"\" caption=\"\">\r\n"
    "<corners>\r\n"
    "[0.00000,0.00000] [0.00000,0.00000] [0.00000,0.00000] [0.00000,0.00000] \r\n"
    "</corners>\r\n"
    "<resolution>0.000</resolution>\r\n"
    "<ellipsoid>gelWGS84</ellipsoid>\r\n"
    "<calquads npoints=\"0\">\r\n"
    "\r\n"
    "</calquads>\r\n"
    "</geomap>\r\n";

TEST_F(GeoMapFile, StreamFormWritesResolutionAndAnEmptyQuadGroup) {
  auto m = NewMap();
  TMemoryStream s;
  s.Write("xy", 2);  // appended at the position
  m->SaveCalDataAsXML(s, u"S");
  EXPECT_EQ(StreamText(s), std::string("xy") + kStreamFile);
  s.SetPosition(2);
  auto r = NewMap(cmEquiRect);
  AddEquiRectQuads(*r);
  ASSERT_TRUE(r->LoadCalDataFromXML(s, u"S"));
  EXPECT_EQ(r->CalibData().NumCalQuads, 0);
  EXPECT_EQ(r->CalibModel(), cmUndefined);
}

TEST_F(GeoMapFile, EveryModelIdentifierRoundTrips) {
  for (Integer k = 0; k <= cmUndefined; ++k) {
    const auto model = static_cast<TCalibModel>(k);
    SCOPED_TRACE(StringToUtf8(CalibModelIds[model]));
    auto m = NewMap(model);
    TMemoryStream s;
    m->SaveCalDataAsXML(s, u"x");
    EXPECT_NE(StreamText(s).find("model=\"" + StringToUtf8(CalibModelIds[model]) + "\""),
              std::string::npos);
    s.SetPosition(0);
    auto r = NewMap();
    ASSERT_TRUE(r->LoadCalDataFromXML(s, u"x"));
    EXPECT_EQ(r->CalibModel(), model);
  }
}

// ==== reading
// =====================================================================================

TEST_F(GeoMapFile, EquiRectFixtureReadsBack) {
  test::TempDir dir;
  dir.Put("c.xml", kEquiRectFile);
  auto m = NewMap();
  ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("c.xml"), u"m1"));
  EXPECT_EQ(m->CalibModel(), cmEquiRect);
  EXPECT_EQ(m->Caption(), u"Test map");
  EXPECT_EQ(m->CalibData().MapFName, u"$unknown$");
  EXPECT_EQ(m->CalibData().NumCalQuads, 3);
  EXPECT_EQ(m->CalibData().Resolution, 722.926);
  EXPECT_EQ(m->CalibData().Corners[gcoBottomRight].Longit, 12.0);
  // The latitude before the comma reads too (a comma taken as a decimal separator would end
  // "49.00000," in a second separator and read 0).
  EXPECT_EQ(m->CalibData().Corners[gcoBottomRight].Latit, 49.0);
  EXPECT_EQ(m->CalibData().Corners[gcoTopLeft].Latit, 50.0);
  Boolean valid = false;
  EXPECT_NEAR(m->CalcLatitude(50, 50, valid), 49.5, 1e-12);
  EXPECT_TRUE(valid);
}

// The calibration above as Python's ElementTree writes it (ET.tostring, and ElementTree.write
// with its declaration): the root's elements on the root's own line, which were lost.
TEST_F(GeoMapFile, OneLineCalibrationReadsWhole) {
  const std::string Body =
      "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"M1\" model=\"equirect\" map=\"$unknown$\" "
      "caption=\"Test map\"><corners>[50.00000,10.00000] [49.00000,10.00000] "
      "[49.00000,12.00000] [50.00000,12.00000] </corners><resolution>722.926</resolution>"
      "<ellipsoid>gelWGS84</ellipsoid><calquads npoints=\"3\">[50.00000,10.00000,0,0] "
      "[50.00000,11.00000,100,0] [49.00000,10.00000,0,100] </calquads></geomap>";
  test::TempDir dir;
  for (const std::string& Head :
       {std::string(), std::string("<?xml version='1.0' encoding='utf-8'?>\n")}) {
    SCOPED_TRACE(Head.empty() ? "without declaration" : "declared");
    dir.Put("c.xml", Head + Body);
    TMemoryStream s;
    s.WriteBuffer((Head + Body).data(), static_cast<Int64>(Head.size() + Body.size()));
    for (const bool FromStream : {false, true}) {
      SCOPED_TRACE(FromStream ? "stream" : "file");
      const auto m = LoadedMap(FromStream, s, dir.U("c.xml"), u"m1");
      ASSERT_TRUE(m);
      EXPECT_EQ(m->CalibModel(), cmEquiRect);
      EXPECT_EQ(m->Caption(), u"Test map");
      EXPECT_EQ(m->CalibData().NumCalQuads, 3);
      EXPECT_EQ(m->CalibData().CalQuads[1].Longitude, 11.0);
      EXPECT_EQ(m->CalibData().Resolution, 722.926);
      EXPECT_EQ(m->CalibData().Corners[gcoBottomRight].Longit, 12.0);
    }
  }
}

TEST_F(GeoMapFile, IdsCompareWithoutCaseAndAMissingIdChangesNothing) {
  test::TempDir dir;
  auto m = NewMap(cmEquiRect);
  AddEquiRectQuads(*m);
  m->SaveCalDataAsXML(dir.U("n.xml"), u"North");
  auto r = NewMap(cmParabolicIp);
  AddParabolas(*r);
  EXPECT_FALSE(r->LoadCalDataFromXML(dir.U("n.xml"), u"south"));
  EXPECT_EQ(r->CalibModel(), cmParabolicIp);
  EXPECT_EQ(r->CalibData().NumCalLines, 4);
  EXPECT_FALSE(r->LoadCalDataFromXML(dir.U("none.xml"), u""));
  EXPECT_TRUE(r->LoadCalDataFromXML(dir.U("n.xml"), u"NORTH"));
  EXPECT_EQ(r->CalibModel(), cmEquiRect);
  EXPECT_EQ(r->CalibData().NumCalLines, 0);
}

TEST_F(GeoMapFile, TwoCalibrationsInOneFile) {
  test::TempDir dir;
  auto a = NewMap(cmEquiRect);
  a->SetCaption(u"first");
  AddEquiRectQuads(*a);
  auto b = NewMap(cmParabolicIp);
  b->SetCaption(u"Second Caption");
  AddParabolas(*b);
  TextFile f;
  f.AssignFile(dir.U("two.xml"));
  f.Rewrite();
  a->WriteCalDataToOpenXMLFile(f, true, u"a");
  b->WriteCalDataToOpenXMLFile(f, false, u"b");
  f.CloseFile();
  auto r = NewMap();
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("two.xml"), u"b"));
  EXPECT_EQ(r->CalibModel(), cmParabolicIp);
  EXPECT_EQ(r->Caption(), u"Second Caption");
  EXPECT_EQ(r->CalibData().NumCalLines, 4);
  EXPECT_EQ(r->CalibData().NumCalQuads, 0);
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("two.xml"), u"A"));
  EXPECT_EQ(r->CalibModel(), cmEquiRect);
  EXPECT_EQ(r->Caption(), u"first");
  // From an open file: the second read continues after the first calibration.
  TextFile g;
  g.AssignFile(dir.U("two.xml"));
  g.Reset();
  EXPECT_TRUE(r->ReadCalDataFromOpenXMLFile(g, u""));
  EXPECT_EQ(r->Caption(), u"first");
  EXPECT_TRUE(r->ReadCalDataFromOpenXMLFile(g, u""));
  EXPECT_EQ(r->Caption(), u"Second Caption");
  EXPECT_FALSE(r->ReadCalDataFromOpenXMLFile(g, u""));
}

TEST_F(GeoMapFile, ParabolicRoundTripAndShortLines) {
  test::TempDir dir;
  auto m = NewMap(cmParabolicIp);
  AddParabolas(*m);
  m->SaveCalDataAsXML(dir.U("p.xml"), u"p");
  auto r = NewMap();
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("p.xml"), u"p"));
  EXPECT_EQ(r->CalibModel(), cmParabolicIp);
  Boolean valid = false;
  EXPECT_NEAR(r->CalcLongitude(150, 72, valid), 10.44816, 1e-9);
  // A line with two points: dropped by the control, kept by ParseCalibData.
  std::string text = kParabolicFile;
  const std::string extra =
      "<calline type=\"Meridian\" value=\"12,5\" npoints=\"2\">\r\n[300,0] [300,100] \r\n"
      "</calline>\r\n";
  text.insert(text.find("</geomap>"), extra);
  dir.Put("short.xml", text);
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("short.xml"), u"P"));
  EXPECT_EQ(r->CalibData().NumCalLines, 4);
  TCalibData d;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(dir.U("short.xml"), u"P", d, model));
  EXPECT_EQ(model, cmParabolicIp);
  ASSERT_EQ(d.NumCalLines, 5);
  EXPECT_EQ(d.CalLines[4].LineType, gtlMeridian);  // "Meridian" is accepted
  EXPECT_EQ(d.CalLines[4].LineValue, 12.5);        // read with a comma
  EXPECT_EQ(d.CalLines[4].NumPoints, 2);
}

TEST_F(GeoMapFile, UTMZoneLinesOnlyForValidZones) {
  auto m = NewMap(cmUTM);
  m->SetUTMZone(60);
  m->SetUTMHemisphere(hemiSouth);
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"z");
  EXPECT_NE(StreamText(s).find("<utmzone>60</utmzone>\r\n<utmsouth>TRUE</utmsouth>"),
            std::string::npos);
  m->ClearCalibData();  // zone -1
  TMemoryStream t;
  m->SaveCalDataAsXML(t, u"z");
  EXPECT_EQ(StreamText(t).find("utm"), StreamText(t).find("model=\"utm\"") + 7);
  t.SetPosition(0);
  auto r = NewMap();
  r->SetUTMZone(5);
  ASSERT_TRUE(r->LoadCalDataFromXML(t, u"z"));
  EXPECT_EQ(r->UTMZone(), -1);
}

TEST_F(GeoMapFile, MissingModelAndEllipsoidNames) {
  test::TempDir dir;
  dir.Put("m.xml",
          "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"q\" map=\"Maps\\Alps.JPG\">\r\n"
          "<ellipsoid>GELWGS72</ellipsoid>\r\n</geomap>\r\n"
          "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"r\" model=\"nonsense\">\r\n"
          "<ellipsoid>gelWGS72</ellipsoid>\r\n</geomap>\r\n");
  TCalibData d;
  d.Caption = u"kept?";
  d.UTMZone = 7;
  TCalibModel model = cmUTM;
  ASSERT_TRUE(ParseCalibData(dir.U("m.xml"), u"q", d, model));
  EXPECT_EQ(model, cmBiquadraticPn);
  EXPECT_EQ(d.MapFName, u"Maps\\Alps.JPG");  // case kept
  EXPECT_EQ(d.Caption, u"");                 // from the root: missing gives empty
  EXPECT_EQ(d.UTMZone, 7);                   // absent elements keep the caller's values
  EXPECT_EQ(d.Ellipsoid, gelWGS84);          // "GELWGS72" is no identifier
  ASSERT_TRUE(ParseCalibData(dir.U("m.xml"), u"r", d, model));
  EXPECT_EQ(model, cmUndefined);
  EXPECT_EQ(d.Ellipsoid, gelWGS72);
  EXPECT_FALSE(ParseCalibData(dir.U("m.xml"), u"s", d, model));
  EXPECT_FALSE(ParseCalibData(dir.U("none.xml"), u"q", d, model));
  auto m = NewMap(cmEquiRect);
  ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("m.xml"), u"q"));
  EXPECT_EQ(m->CalibModel(), cmUndefined);
}

TEST_F(GeoMapFile, StreamFormsOfParseCalibData) {
  auto m = NewMap(cmEquiRect);
  AddEquiRectQuads(*m);
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"e");
  s.SetPosition(0);
  TCalibData d;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(s, u"E", d, model));
  EXPECT_EQ(model, cmEquiRect);
  EXPECT_EQ(d.NumCalQuads, 3);
  EXPECT_EQ(d.CalQuads[1].Longitude, 11.0);
}

// A calibration that declares UTF-8 or begins with its byte order mark (as Python's ElementTree
// writes it: "\xc3\xa9" is U+00E9) is read as UTF-8 from a file and from a stream; one in a
// coding the readers do not know is not found.
TEST_F(GeoMapFile, DeclaredUtf8IsReadFromFilesAndStreams) {
  const std::string Doc =
      "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"u\" model=\"equirect\" "
      "caption=\"\xc3\xa9\xe2\x82\xac\">\n</geomap>\n";
  const struct {
    const char* Name;
    std::string Head;
    bool Reads;
  } Cases[] = {
      {"declared", "<?xml version='1.0' encoding='UTF-8'?>\n", true},
      {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", true},
      {"byte order mark alone", "\xEF\xBB\xBF\n", true},
      {"UTF-16 declared", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", false},
  };
  test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    const std::string Bytes = c.Head + Doc;
    dir.Put("u.xml", Bytes);
    TCalibData d;
    d.Caption = u"old";
    TCalibModel model = cmUndefined;
    EXPECT_EQ(ParseCalibData(dir.U("u.xml"), u"u", d, model), c.Reads);
    EXPECT_EQ(d.Caption, c.Reads ? u"\u00E9\u20AC" : u"old");
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
    s.SetPosition(0);
    TCalibData e;
    e.Caption = u"old";
    EXPECT_EQ(ParseCalibData(s, u"u", e, model), c.Reads);
    EXPECT_EQ(e.Caption, c.Reads ? u"\u00E9\u20AC" : u"old");
  }
}

// ==== damaged files
// ===============================================================================

std::string Root(const std::string& Body) {
  return "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"d\" model=\"parabolicip\">\r\n" + Body +
         "</geomap>\r\n";
}

TEST_F(GeoMapFile, DamagedElementsRaiseAndLeaveTheCalibration) {
  test::TempDir dir;
  const struct {
    const char* body;
    const char* control;
    const char* parse;
  } cases[] = {
      {"<calline type=\"Equator\" value=\"0\" npoints=\"3\">[1,1] [2,2] [3,3]</calline>\r\n",
       "Component \"Map1\": invalid type of graticule line: type=\"equator\"",
       "ParseCalibData: invalid type of graticule line: type=\"Equator\""},
      {"<calline type=\"parallel\" value=\"0\" npoints=\"4\">[1,1] [2,2] [3,3]</calline>\r\n",
       "Component \"Map1\": specified number of calibration points and actual number does not "
       "match",
       "ParseCalibData: specified number of calibration points and actual number does not match"},
      {"<calquads npoints=\"-1\">[1.0,2.0,3,4] </calquads>\r\n",
       "Component \"Map1\": specified number of calibration points and actual number does not "
       "match",
       "ParseCalibData: specified number of calibration points and actual number does not match"},
      {"<group><calquads npoints=\"1\">[1.0,2.0,3,4] </calquads></group>\r\n",
       "Component \"Map1\": the element ends before </geomap> or holds an unknown element",
       "ParseCalibData: the element ends before </geomap> or holds an unknown element"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    dir.Put("bad.xml", Root(c.body));
    auto m = NewMap(cmEquiRect);
    m->SetCaption(u"before");
    AddEquiRectQuads(*m);
    KYT_EXPECT_RAISES(m->LoadCalDataFromXML(dir.U("bad.xml"), u"d"), EKYTGeoMapError, c.control);
    // The calibration the map had is kept whole.
    EXPECT_EQ(m->CalibModel(), cmEquiRect);
    EXPECT_EQ(m->Caption(), u"before");
    EXPECT_EQ(m->CalibData().NumCalQuads, 3);
    Boolean valid = false;
    EXPECT_NEAR(m->CalcLatitude(50, 50, valid), 49.5, 1e-12);
    TCalibData d;
    d.Caption = u"caller";
    TCalibModel model = cmUTM;
    KYT_EXPECT_RAISES(ParseCalibData(dir.U("bad.xml"), u"d", d, model), EKYTGeoMapError, c.parse);
    EXPECT_EQ(d.Caption, u"caller");
    EXPECT_EQ(model, cmUTM);
  }
}

// A calibration file cut at any byte before the last of its end tag is refused (not found, or
// raised as damaged), and the map keeps its calibration; a cut inside the root line does not
// load a cut caption.
TEST_F(GeoMapFile, CutCalibrationsLeaveTheCalibration) {
  test::TempDir dir;
  auto w = NewMap(cmParabolicIp);
  w->SetCaption(u"a caption of some length");
  AddParabolas(*w);
  w->SaveCalDataAsXML(dir.U("p.xml"), u"p");
  const std::string Whole = dir.Get("p.xml");
  const std::size_t End = Whole.rfind("</geomap>") + 9;
  for (std::size_t Cut = 0; Cut + 1 < End; Cut += 3) {
    SCOPED_TRACE(Whole.substr(0, Cut));
    dir.Put("cut.xml", Whole.substr(0, Cut));
    auto m = NewMap(cmEquiRect);
    m->SetCaption(u"before");
    AddEquiRectQuads(*m);
    bool Loaded = false;
    try {
      Loaded = m->LoadCalDataFromXML(dir.U("cut.xml"), u"p");
    } catch (const EKYTGeoMapError&) {
    }
    EXPECT_FALSE(Loaded);
    EXPECT_EQ(m->CalibModel(), cmEquiRect);
    EXPECT_EQ(m->Caption(), u"before");
    EXPECT_EQ(m->CalibData().NumCalQuads, 3);
    TCalibData d;
    d.Caption = u"caller";
    bool Parsed = false;
    try {
      TCalibModel model = cmUTM;
      Parsed = ParseCalibData(dir.U("cut.xml"), u"p", d, model);
    } catch (const EKYTGeoMapError&) {
    }
    EXPECT_FALSE(Parsed);
    EXPECT_EQ(d.Caption, u"caller");
  }
}

// ==== every model with good, collinear, damaged and unusual data
// ==================================================================================

// A record that holds reference data for every model: two meridians and two parallels of
// four points (the parabolas of AddParabolas) and five quads of latitude 50 - y / 100 and
// longitude 10 + x / 100; or, Collinear, three quads in pixel column 0 on the meridian 10
// (the Miller fit of x over longitude is undefined there). NaNQuad makes the first quad's
// latitude NaN.
TCalibData ClassRecord(bool Collinear, bool NaNQuad) {
  TCalibData d;
  d.Caption = u"file";
  d.Corners = {TCoords{50, 10}, TCoords{49, 10}, TCoords{49, 11}, TCoords{50, 11}};
  d.Resolution = 1234.5;
  d.UTMZone = 32;
  d.NumCalLines = 4;
  const Double values[] = {10, 11, 50, 49};
  for (Integer k = 0; k < 4; ++k) {
    TCalibLine& l = d.CalLines[static_cast<std::size_t>(k)];
    l.LineType = k < 2 ? gtlMeridian : gtlParallel;
    l.LineValue = values[k];
    l.NumPoints = 4;
    for (Integer p = 0; p < 4; ++p) {
      const Integer t = 100 * p;
      l.CalPoints[static_cast<std::size_t>(p)] =
          k < 2 ? TPoint{100 * (k + 1) + t * t / 1000, t} : TPoint{t, 100 * (k - 2) + t * t / 1000};
    }
  }
  const TPoint quads[] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 30}};
  const TPoint column[] = {{0, 0}, {0, 100}, {0, 200}};
  d.NumCalQuads = Collinear ? 3 : 5;
  for (Integer q = 0; q < d.NumCalQuads; ++q) {
    const TPoint p = Collinear ? column[q] : quads[q];
    d.CalQuads[static_cast<std::size_t>(q)] = {50.0 - p.Y / 100.0,
                                               Collinear ? 10.0 : 10.0 + p.X / 100.0, p.X, p.Y};
  }
  if (NaNQuad) d.CalQuads[0].Latitude = std::numeric_limits<Double>::quiet_NaN();
  return d;
}

// What a map does with its calibration: the model, the counts, the caption and zone, and the
// conversions at a few pixels and positions (conversions never give NaN, so == compares them).
struct TMapConduct {
  TCalibModel Model;
  Integer Lines, Quads, Zone;
  String Caption;
  std::vector<Double> Values;
  bool operator==(const TMapConduct&) const = default;
};

TMapConduct ConductOf(const TGeoMap& m) {
  TMapConduct c{m.CalibModel(),
                m.CalibData().NumCalLines,
                m.CalibData().NumCalQuads,
                m.CalibData().UTMZone,
                m.Caption(),
                {}};
  for (const TPoint p : {TPoint{0, 0}, TPoint{50, 50}, TPoint{150, 20}, TPoint{37, 180}}) {
    Boolean v1 = false, v2 = false;
    c.Values.push_back(m.CalcLatitude(p, v1));
    c.Values.push_back(m.CalcLongitude(p, v2));
    c.Values.push_back(v1 + 2 * v2);
  }
  for (const TCoords p : {TCoords{49.5, 10.5}, TCoords{48.7, 11.2}}) {
    Integer x = 0, y = 0;
    c.Values.push_back(m.CalcPixelCoords(p.Latit, p.Longit, x, y));
    c.Values.push_back(x);
    c.Values.push_back(y);
  }
  return c;
}

bool SameQuads(const TCalibData& a, const TCalibData& b) {
  if (a.NumCalQuads != b.NumCalQuads) return false;
  for (Integer q = 0; q < a.NumCalQuads; ++q) {
    const TCalQuad &x = a.CalQuads[static_cast<std::size_t>(q)],
                   &y = b.CalQuads[static_cast<std::size_t>(q)];
    const auto same = [](Double u, Double v) { return u == v || (u != u && v != v); };
    if (!same(x.Latitude, y.Latitude) || !same(x.Longitude, y.Longitude) || x.MapX != y.MapX ||
        x.MapY != y.MapY)
      return false;
  }
  return true;
}

TEST_F(GeoMapFile, EveryModelLoadsWholeOrNotAtAll) {
  test::TempDir dir;
  // Each case changes the text the writer wrote for the record (From -> To, first occurrence).
  // Damaged: the load raises EKYTGeoMapError and the map (and ParseCalibData's record) stay as
  // they were. Otherwise the load takes the file, and the map written again and read back
  // converts alike.
  const struct {
    const char* Name;
    bool Collinear, NaNQuad;
    const char *From, *To;
    bool Damaged;
  } cases[] = {
      {"good", false, false, "", "", false},
      {"quads on one meridian", true, false, "", "", false},
      {"NaN latitude", false, true, "", "", false},
      {"zone 99 is refused", false, false, "<utmzone>32<", "<utmzone>99<", false},
      {"decimal comma", false, false, "[50.00000,10.00000,0,0]", "[50,00000,10,00000,0,0]", true},
      {"letter after a number", false, false, "[50.00000,10.00000,0,0]", "[50.00000x,10.00000,0,0]",
       true},
      {"fractional pixel", false, false, "[50.00000,10.00000,0,0]", "[50.00000,10.00000,400.5,0]",
       true},
      {"empty group", false, false, "[50.00000,10.00000,0,0]", "[]", true},
      {"three numbers", false, false, "[50.00000,10.00000,0,0]", "[50.00000,10.00000,0]", true},
      {"pixel beyond Integer", false, false, "[50.00000,10.00000,0,0]",
       "[50.00000,10.00000,2147483648,0]", true},
      {"quad count not a number", false, false, "calquads npoints=\"5\"", "calquads npoints=\"5x\"",
       true},
      {"line point", false, false, "[100,0]", "[3x0,100]", true},
      {"line value", false, false, "value=\"10\"", "value=\"abc\"", true},
      {"line pixel beyond Integer", false, false, "[100,0]", "[100,-2147483649]", true},
      {"corner", false, false, "[50.00000,10.00000]", "[50.00000,10.0.0]", true},
      {"resolution", false, false, "<resolution>1234.500<", "<resolution>1234.5m<", true},
      {"zone", false, false, "<utmzone>32<", "<utmzone>3 2<", true},
  };
  for (TCalibModel model : {cmParabolicIp, cmBiquadraticPn, cmConicConformal, cmMillerCylindrical,
                            cmEquiRect, cmUTM, cmUndefined})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << StringToUtf8(CalibModelIds[model]) << ": " << c.Name);
      const TCalibData record = ClassRecord(c.Collinear, c.NaNQuad);
      {
        TextFile f;
        f.AssignFile(dir.U("c.xml"));
        f.Rewrite();
        WriteRawCalDataToOpenXMLFile(f, true, u"d", record, model);
        f.CloseFile();
      }
      std::string text = dir.Get("c.xml");
      const std::size_t at = text.find(c.From);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, std::string(c.From).size(), c.To);
      dir.Put("c.xml", text);

      auto m = NewMap(cmEquiRect);
      m->SetCaption(u"before");
      AddEquiRectQuads(*m);
      const TMapConduct before = ConductOf(*m);
      TCalibData parsed;
      parsed.Caption = u"caller";
      parsed.UTMZone = 7;
      TCalibModel parsedModel = cmUndefined;
      if (c.Damaged) {
        EXPECT_THROW(m->LoadCalDataFromXML(dir.U("c.xml"), u"d"), EKYTGeoMapError);
        EXPECT_TRUE(ConductOf(*m) == before);
        EXPECT_THROW(ParseCalibData(dir.U("c.xml"), u"d", parsed, parsedModel), EKYTGeoMapError);
        EXPECT_EQ(parsed.Caption, u"caller");
        EXPECT_EQ(parsedModel, cmUndefined);
        continue;
      }
      ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("c.xml"), u"d"));
      const TMapConduct loaded = ConductOf(*m);
      EXPECT_EQ(loaded.Model, model);
      EXPECT_EQ(loaded.Caption, u"file");
      EXPECT_EQ(loaded.Lines, 4);
      EXPECT_TRUE(SameQuads(m->CalibData(), record));
      ASSERT_TRUE(ParseCalibData(dir.U("c.xml"), u"d", parsed, parsedModel));
      EXPECT_EQ(parsedModel, model);
      EXPECT_TRUE(SameQuads(parsed, record));
      // A zone outside 1 .. 60 is not taken: none for the control, the caller's for the record.
      const bool zone99 = std::string(c.To).find("99") != std::string::npos;
      EXPECT_EQ(m->UTMZone(), zone99 ? -1 : 32);
      EXPECT_EQ(parsed.UTMZone, zone99 ? 7 : 32);
      // Written again (stream and file) and read back: the same conversions.
      TMemoryStream s;
      m->SaveCalDataAsXML(s, u"again");
      s.SetPosition(0);
      auto back = NewMap();
      ASSERT_TRUE(back->LoadCalDataFromXML(s, u"again"));
      EXPECT_TRUE(ConductOf(*back) == loaded);
      EXPECT_TRUE(SameQuads(back->CalibData(), m->CalibData()));
      m->SaveCalDataAsXML(dir.U("again.xml"), u"again");
      auto fromFile = NewMap();
      ASSERT_TRUE(fromFile->LoadCalDataFromXML(dir.U("again.xml"), u"again"));
      EXPECT_TRUE(ConductOf(*fromFile) == loaded);
    }
}

TEST_F(GeoMapFile, DamagedNumbersNameTheElementAndTheText) {
  test::TempDir dir;
  const struct {
    const char *Body, *Message;
  } cases[] = {
      {"<calquads npoints=\"1\">[40,5,20,5,0,0] </calquads>\r\n",
       "invalid number in <calquads>: \"[40,5,20,5,0,0]\""},
      {"<calline type=\"meridian\" value=\"abc\" npoints=\"0\"></calline>\r\n",
       "invalid number in <calline>: \"abc\""},
      {"<utmzone>zone</utmzone>\r\n", "invalid number in <utmzone>: \"zone\""},
      // A blank after a number of a group is not its separator.
      {"<calquads npoints=\"1\">[1.5 ,2,3,4] </calquads>\r\n",
       "invalid number in <calquads>: \"1.5 \""},
      // Beyond the Doubles (Python's float gives inf), not clamped to another number.
      {"<calline type=\"meridian\" value=\"1e400\" npoints=\"0\"></calline>\r\n",
       "invalid number in <calline>: \"1e400\""},
      {"<calquads npoints=\"1\">[-2e308,5,20,5] </calquads>\r\n",
       "invalid number in <calquads>: \"-2e308\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    dir.Put("bad.xml", Root(c.Body));
    auto m = NewMap(cmEquiRect);
    KYT_EXPECT_RAISES(m->LoadCalDataFromXML(dir.U("bad.xml"), u"d"), EKYTGeoMapError,
                      std::string("Component \"Map1\": ") + c.Message);
    TCalibData d;
    TCalibModel model = cmUndefined;
    KYT_EXPECT_RAISES(ParseCalibData(dir.U("bad.xml"), u"d", d, model), EKYTGeoMapError,
                      std::string("ParseCalibData: ") + c.Message);
  }
}

TEST_F(GeoMapFile, NumbersInTheFormsTheWritersUse) {
  // Blanks before a number and around a whole value, signs, an exponent where allowed, the
  // comma in a line value, and the texts of values that are not finite.
  test::TempDir dir;
  dir.Put("ok.xml",
          Root("<corners>\r\n[ -1.5e1,+2] [NAN,INF] [-INF,0] [1,2] \r\n</corners>\r\n"
               "<resolution> 2,5 </resolution>\r\n<utmzone> 33 </utmzone>\r\n"
               "<calline type=\"meridian\" value=\" 1,5E1 \" npoints=\" 3 \">[ 1,-2] [+3,4] "
               "[5,6]</calline>\r\n<calquads npoints=\"1\">[-0.5,nan,7,-8] </calquads>\r\n"));
  auto m = NewMap();
  ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("ok.xml"), u"d"));
  const TCalibData& d = m->CalibData();
  EXPECT_EQ(d.Corners[0].Latit, -15.0);
  EXPECT_EQ(d.Corners[0].Longit, 2.0);
  EXPECT_TRUE(std::isnan(d.Corners[1].Latit));
  EXPECT_EQ(d.Corners[1].Longit, std::numeric_limits<Double>::infinity());
  EXPECT_EQ(d.Corners[2].Latit, -std::numeric_limits<Double>::infinity());
  EXPECT_EQ(d.Resolution, 2.5);
  EXPECT_EQ(d.UTMZone, 33);
  EXPECT_EQ(d.CalLines[0].LineValue, 15.0);
  EXPECT_EQ(d.CalLines[0].CalPoints[0], (TPoint{1, -2}));
  EXPECT_EQ(d.CalLines[0].CalPoints[1], (TPoint{3, 4}));
  EXPECT_EQ(d.CalQuads[0].Latitude, -0.5);
  EXPECT_TRUE(std::isnan(d.CalQuads[0].Longitude));
  EXPECT_EQ(d.CalQuads[0].MapX, 7);
  EXPECT_EQ(d.CalQuads[0].MapY, -8);
  // Quads are read without exponent.
  dir.Put("exp.xml", Root("<calquads npoints=\"1\">[1e1,2,3,4] </calquads>\r\n"));
  EXPECT_THROW(m->LoadCalDataFromXML(dir.U("exp.xml"), u"d"), EKYTGeoMapError);
}

TEST_F(GeoMapFile, OversizedCountsAreClampedToTheRecord) {
  test::TempDir dir;
  std::string body;
  // 26 lines, the first of 12 points: 25 lines kept, the first with 10 points.
  std::string twelve;
  for (int k = 0; k < 12; ++k) twelve += "[" + std::to_string(k) + "," + std::to_string(k) + "] ";
  body += "<calline type=\"meridian\" value=\"1\" npoints=\"12\">" + twelve + "</calline>\r\n";
  for (int k = 2; k <= 26; ++k)
    body += "<calline type=\"parallel\" value=\"" + std::to_string(k) +
            "\" npoints=\"3\">[0,0] [1,1] [2,2]</calline>\r\n";
  std::string quads;
  for (int k = 0; k < 201; ++k) quads += "[1.5,2.5," + std::to_string(k) + ",7] ";
  body += "<calquads npoints=\"201\">" + quads + "</calquads>\r\n";
  dir.Put("big.xml", Root(body));
  auto m = NewMap();
  ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("big.xml"), u"d"));
  EXPECT_EQ(m->CalibData().NumCalLines, 25);
  EXPECT_EQ(m->CalibData().CalLines[0].NumPoints, 10);
  EXPECT_EQ(m->CalibData().CalLines[0].CalPoints[9], (TPoint{9, 9}));
  EXPECT_EQ(m->CalibData().CalLines[24].LineValue, 25.0);
  EXPECT_EQ(m->CalibData().NumCalQuads, 200);
  EXPECT_EQ(m->CalibData().CalQuads[199].MapX, 199);
  TCalibData d;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(dir.U("big.xml"), u"d", d, model));
  EXPECT_EQ(d.NumCalLines, 25);
  EXPECT_EQ(d.NumCalQuads, 200);
  // A count beyond the groups still fails the count check.
  dir.Put("more.xml", Root("<calquads npoints=\"250\">" + quads + "</calquads>\r\n"));
  KYT_EXPECT_RAISES(m->LoadCalDataFromXML(dir.U("more.xml"), u"d"), EKYTGeoMapError,
                    "Component \"Map1\": specified number of calibration points and actual "
                    "number does not match");
}

TEST_F(GeoMapFile, TextsWithMarkupCharactersSurvive) {
  test::TempDir dir;
  auto m = NewMap(cmEquiRect);
  m->SetCaption(u"Alps & <Tirol> \"north\"");
  AddEquiRectQuads(*m);
  m->SaveCalDataAsXML(dir.U("e.xml"), u"a&b");
  EXPECT_NE(dir.Get("e.xml").find("caption=\"Alps &amp; &lt;Tirol&gt; &quot;north&quot;\""),
            std::string::npos);
  auto r = NewMap();
  ASSERT_TRUE(r->LoadCalDataFromXML(dir.U("e.xml"), u"a&b"));
  EXPECT_EQ(r->Caption(), u"Alps & <Tirol> \"north\"");
  EXPECT_EQ(r->CalibData().NumCalQuads, 3);
}

// A caption with line breaks, tabs and the control characters XML has (U+007F, U+0085), and
// line values at the ends of the Double range, come back from the file and the stream.
// DBL_MAX's 15 digits, 1.79769313486232E308, lie beyond it (Python:
// float("1.79769313486232E308") is inf); its 17, 1.7976931348623157E308, are DBL_MAX again.
TEST_F(GeoMapFile, LineBreaksInTextsAndTheLargestLineValuesComeBack) {
  test::TempDir dir;
  const String Caption = u"first line\r\nsecond\tline\nthird\x7F\x85 \u2022<>&\"";
  const Double Values[] = {DBL_MAX, -DBL_MAX, 1.7976931348623e308, -1.79769313486231e308};
  TCalibData d = ClassRecord(false, false);
  d.Caption = Caption;
  d.MapFName = u"a\tb.bmp";
  for (std::size_t k = 0; k < 4; ++k) d.CalLines[k].LineValue = Values[k];
  {
    TextFile f;
    f.AssignFile(dir.U("r.xml"));
    f.Rewrite();
    WriteRawCalDataToOpenXMLFile(f, true, u"R\nS", d, cmEquiRect);
    f.CloseFile();
  }
  TCalibData r;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(dir.U("r.xml"), u"R\nS", r, model));
  EXPECT_EQ(r.Caption, Caption);
  EXPECT_EQ(r.MapFName, u"a\tb.bmp");
  ASSERT_EQ(r.NumCalLines, 4);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(r.CalLines[k].LineValue, Values[k]) << k;
  // The map's writers, file and stream.
  auto m = NewMap(cmEquiRect);
  m->SetCaption(Caption);
  AddEquiRectQuads(*m);
  m->SaveCalDataAsXML(dir.U("m.xml"), u"M");
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"M");
  for (const bool FromStream : {false, true}) {
    SCOPED_TRACE(FromStream ? "stream" : "file");
    const auto b = LoadedMap(FromStream, s, dir.U("m.xml"), u"M");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Caption(), Caption);
  }
}

// ==== Windows-1252 texts
// ===========================================================================

// Texts with characters of Windows-1252's 0x80 .. 0x9F and 0xA0 .. 0xFF ranges, and their
// bytes taken from the code page's table: U+20AC 0x80, U+2039 0x8B, U+0153 0x9C, U+0178 0x9F,
// U+00A0 0xA0, U+00C4 0xC4, U+00DF 0xDF, U+00E9 0xE9, U+00FF 0xFF.
const char16_t kCp1252Caption[] = u"\u20AC \u0178 \u00C4\u00DF\u00A0\u00FF\u0153";
const char16_t kCp1252MapName[] = u"Carte\u0153\u2039\u00E9.bmp";
const char kCp1252RootLine[] =
    "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"W\" model=\"equirect\" "
    "map=\"Carte\x9C\x8B\xE9.bmp\" caption=\"\x80 \x9F \xC4\xDF\xA0\xFF\x9C\">\r\n";

// Every map image name loads the same 40 x 30 test image, so that a map carries any name.
void LoadAnyName(TGeoMap& m) {
  m.OnMapImageRequest = [](TObject*, String& FileName) {
    FileName = Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/geomap/redblue40x30.bmp");
  };
}

std::unique_ptr<TGeoMap> Cp1252Map(const String& Caption) {
  auto m = NewMap(cmEquiRect);
  LoadAnyName(*m);
  m->SetMapImgFile(kCp1252MapName);
  m->SetCaption(Caption);
  AddEquiRectQuads(*m);
  return m;
}

TEST_F(GeoMapFile, StreamAndFileHoldTheSameWindows1252Bytes) {
  test::TempDir dir;
  auto m = Cp1252Map(kCp1252Caption);
  ASSERT_EQ(m->MapImgFile(), kCp1252MapName);
  m->SaveCalDataAsXML(dir.U("c.xml"), u"W");
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"W");
  const std::string file = dir.Get("c.xml");
  EXPECT_NE(file.find(kCp1252RootLine), std::string::npos);
  EXPECT_EQ(StreamText(s), file);
}

TEST_F(GeoMapFile, Windows1252TextsReadBackFromStreamAndFile) {
  test::TempDir dir;
  auto m = Cp1252Map(kCp1252Caption);
  m->SaveCalDataAsXML(dir.U("c.xml"), u"W");
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"W");
  for (bool fromStream : {true, false}) {
    SCOPED_TRACE(fromStream ? "stream" : "file");
    auto r = NewMap();
    LoadAnyName(*r);
    s.SetPosition(0);
    ASSERT_TRUE(fromStream ? r->LoadCalDataFromXML(s, u"W")
                           : r->LoadCalDataFromXML(dir.U("c.xml"), u"W"));
    EXPECT_EQ(r->Caption(), kCp1252Caption);
    EXPECT_EQ(r->CalibData().Caption, kCp1252Caption);
    EXPECT_EQ(r->CalibData().MapFName, kCp1252MapName);
    // The file form takes a relative map name from the file's folder.
    EXPECT_EQ(r->MapImgFile(), fromStream ? String(kCp1252MapName)
                                          : ExtractFilePath(dir.U("c.xml")) + kCp1252MapName);
    EXPECT_EQ(r->CalibData().NumCalQuads, 3);
    TCalibData d;
    TCalibModel model = cmUndefined;
    s.SetPosition(0);
    ASSERT_TRUE(fromStream ? ParseCalibData(s, u"W", d, model)
                           : ParseCalibData(dir.U("c.xml"), u"W", d, model));
    EXPECT_EQ(d.Caption, kCp1252Caption);
    EXPECT_EQ(d.MapFName, kCp1252MapName);
    EXPECT_EQ(model, cmEquiRect);
  }
}

TEST_F(GeoMapFile, StreamReadsWindows1252BytesWrittenByHand) {
  TMemoryStream s;
  const std::string doc = std::string(kCp1252RootLine) + "</geomap>\r\n";
  s.WriteBuffer(doc.data(), static_cast<Int64>(doc.size()));
  s.SetPosition(0);
  TCalibData d;
  TCalibModel model = cmUndefined;
  ASSERT_TRUE(ParseCalibData(s, u"w", d, model));
  EXPECT_EQ(d.Caption, kCp1252Caption);
  EXPECT_EQ(d.MapFName, kCp1252MapName);
  // A data identifier outside ASCII is found in the stream as in the file: 0x8C is U+0152.
  TMemoryStream t;
  const std::string other = "<geomap sig=\"KYTLibSet\" id=\"\x8C\" caption=\"x\">\r\n</geomap>\r\n";
  t.WriteBuffer(other.data(), static_cast<Int64>(other.size()));
  t.SetPosition(0);
  ASSERT_TRUE(ParseCalibData(t, u"\u0152", d, model));
  EXPECT_EQ(d.Caption, u"x");
}

// Characters that Windows-1252 cannot hold (U+0141, U+4E2D, U+0100: 321, 20013, 256) are
// written as character references in the stream as in the file, and read back as they were.
TEST_F(GeoMapFile, CharactersOutsideWindows1252AreCharacterReferences) {
  test::TempDir dir;
  auto m = Cp1252Map(u"\u0141\u4E2D x\u0100");
  m->SaveCalDataAsXML(dir.U("c.xml"), u"W");
  TMemoryStream s;
  m->SaveCalDataAsXML(s, u"W");
  const std::string file = dir.Get("c.xml");
  EXPECT_NE(file.find("caption=\"&#321;&#20013; x&#256;\">\r\n"), std::string::npos);
  EXPECT_EQ(StreamText(s), file);
  s.SetPosition(0);
  auto r = NewMap();
  LoadAnyName(*r);
  ASSERT_TRUE(r->LoadCalDataFromXML(s, u"W"));
  EXPECT_EQ(r->Caption(), u"\u0141\u4E2D x\u0100");
}

// ==== map names
// ===================================================================================

TEST_F(GeoMapFile, MapNamesAreTakenFromTheCalibrationsFolder) {
  test::TempDir dir;
  dir.Dir("sub/Maps");
  std::filesystem::copy_file(std::string(KYT_TEST_DATA_DIR) + "/geomap/redblue40x30.bmp",
                             dir.Path("sub/Maps/Alps.bmp"));
  // A relative name with a backslash and other letter case than on disk.
  dir.Put("sub/c.xml",
          "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"x\" model=\"equirect\" "
          "map=\"maps\\ALPS.bmp\">\r\n</geomap>\r\n");
  auto m = NewMap();
  ASSERT_TRUE(m->LoadCalDataFromXML(dir.U("sub/c.xml"), u"x"));
  EXPECT_EQ(m->CalibData().MapFName, u"maps\\ALPS.bmp");
  EXPECT_EQ(m->MapImgFile(), dir.U("sub/Maps/Alps.bmp"));
  EXPECT_EQ(m->MapImgWidth(), 40);
  // An absolute name is taken as it is.
  dir.Put("sub/d.xml", "<geomap sig=\"KYTLibSet\" vers=\"1.0\" id=\"x\" map=\"" +
                           dir.Path("sub/Maps/Alps.bmp") + "\">\r\n</geomap>\r\n");
  auto n = NewMap();
  ASSERT_TRUE(n->LoadCalDataFromXML(dir.U("sub/d.xml"), u"x"));
  EXPECT_EQ(n->MapImgWidth(), 40);
  // CalibDataFile loads the file with any id.
  auto p = NewMap();
  p->SetCalibDataFile(dir.U("sub/c.xml"));
  EXPECT_EQ(p->CalibDataFile(), dir.U("sub/c.xml"));
  EXPECT_EQ(p->CalibModel(), cmEquiRect);
  EXPECT_EQ(p->MapImgWidth(), 40);
  p->SetCalibDataFile(dir.U("sub/none.xml"));
  EXPECT_EQ(p->MapImgFile(), u"");
  EXPECT_EQ(p->MapImgWidth(), 0);
}

}  // namespace
}  // namespace kyt
