// Files that Python's ElementTree writes of the maps' XML formats (tests/data/make_pyfiles.py
// wrote them once into tests/data/pyfiles): landmarks, the symbol repository and a calibration,
// each in the forms that script lists (UTF-8, US-ASCII and Latin-1 with the declaration, without
// one, pretty-printed by ET.indent, edited by hand with single-quoted attributes, blanks around '='
// and a CDATA text, behind a byte order mark, with CR LF and with CR line ends, with the
// attributes of every tag in reverse order), each with a comment among the elements.
// Every form reads with the values the script put there, as xml.etree and Python's float read
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "carto/KYT_geomap.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using OtherPrograms = testing_util::ControlsTest;

constexpr const char* Forms[] = {"utf8", "ascii", "bare", "pretty",    "hand",
                                 "bom",  "crlf",  "cr",   "reordered", "latin1"};
constexpr Double Inf = std::numeric_limits<Double>::infinity();

String PyFile(const char* Format, const char* Form) {
  return Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/pyfiles/et_" + Format + "_" + Form +
                      ".xml");
}

void ExpectSymbol(const TSymbolProperties& Got, const TSymbolProperties& Want) {
  EXPECT_EQ(Got.Kind, Want.Kind);
  EXPECT_EQ(Got.Size, Want.Size);
  EXPECT_EQ(Got.FGColor, Want.FGColor);
  EXPECT_EQ(Got.BGColor, Want.BGColor);
  EXPECT_EQ(Got.Transparent, Want.Transparent);
  EXPECT_EQ(Got.Direction, Want.Direction);
  EXPECT_EQ(Got.Length, Want.Length);
}

TEST_F(OtherPrograms, ElementTreeLandmarkFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    auto m = std::make_unique<TGeoMap>();
    m->SetSuppressPaint(true);
    ASSERT_TRUE(m->LoadLandMarks(PyFile("landmarks", Form), u"G\u00E9"));
    ASSERT_EQ(m->NumLandMarks(), 2);
    const TLandMark a = m->LandMarkData(1);
    EXPECT_EQ(a.Latitude, 47.375);
    EXPECT_EQ(a.Longitude, 8.5);
    EXPECT_TRUE(std::isnan(a.Altitude));
    EXPECT_EQ(a.ClassFlag, 7);
    EXPECT_EQ(a.Tag, -2147483647 - 1);
    ExpectSymbol(a.SymbolProps, {lmCircle, 12, 0x00FF0000, 0x000000FF, true, 45, 30});
    EXPECT_EQ(AnsiToString(a.Identifier.Str()), u"Z\u00FCrich");
    // 2024-02-29 13:45:30: (date(2024, 2, 29) - date(1899, 12, 30)).days + 49530 / 86400.
    EXPECT_NEAR(a.Time, 45351.57326388889, 1e-9);
    EXPECT_EQ(AnsiToString(a.Caption.Text.Str()), u"Gr\u00FC\u00DFe & <co>");
    EXPECT_EQ(a.Caption.Size, 10);
    EXPECT_EQ(a.Caption.FontName, u"Sans");
    EXPECT_EQ(a.Caption.FGColor, static_cast<TColor>(0));
    EXPECT_EQ(a.Caption.BGColor, static_cast<TColor>(0x00FFFFFF));
    EXPECT_FALSE(a.Caption.Transparent);
    EXPECT_EQ(a.Caption.Direction, 90);
    EXPECT_EQ(a.Caption.dx, -3);
    EXPECT_EQ(a.Caption.dy, 4);
    EXPECT_EQ(a.Caption.HAlignment, taCenter);
    EXPECT_EQ(a.Caption.VAlignment, vaCenter);  // ordinal 1
    EXPECT_TRUE(a.Caption.FontStyles.Contains(fsBold));
    EXPECT_FALSE(a.Caption.FontStyles.Contains(fsItalic));
    EXPECT_TRUE(a.Caption.FontStyles.Contains(fsUnderline));
    EXPECT_FALSE(a.Caption.FontStyles.Contains(fsStrikeOut));
    const TLandMark b = m->LandMarkData(2);
    EXPECT_EQ(b.Latitude, -Inf);
    EXPECT_EQ(b.Longitude, Inf);
    EXPECT_EQ(b.Altitude, -12.5);
  }
}

TEST(OtherProgramsFiles, ElementTreeSymbolRepositoryFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    TSymbolRepository r;
    ASSERT_TRUE(r.LoadFromFile(PyFile("symbols", Form), u"R\u00E9"));
    ASSERT_EQ(r.NumEntries(), 2);
    const TSymbol a = r.Symbols(1);
    ExpectSymbol(a.Properties, {lmTriangle, 9, 0x0000FF00, 0x00FF00FF, true, 180, 20});
    EXPECT_EQ(AnsiToString(a.Name.Str()), u"Gr\u00FC\u00DFe & <co>");
    EXPECT_EQ(a.Category, 3);
    // Attributes a symbol element does not give read as 0.
    const TSymbol b = r.Symbols(2);
    EXPECT_EQ(b.Properties.Kind, lmPlus);
    EXPECT_EQ(AnsiToString(b.Name.Str()), u"b");
    EXPECT_EQ(b.Category, 0);
    EXPECT_EQ(b.Properties.Size, 0);
    EXPECT_FALSE(b.Properties.Transparent);
  }
}

void ExpectScriptCalibration(const TCalibData& d, TCalibModel model);

TEST(OtherProgramsFiles, ElementTreeCalibrationFilesRead) {
  for (const char* Form : Forms) {
    SCOPED_TRACE(Form);
    // From the file, then from a stream holding its bytes.
    for (const bool FromStream : {false, true}) {
      SCOPED_TRACE(FromStream ? "stream" : "file");
      TCalibData d;
      TCalibModel model = cmParabolicIp;
      TMemoryStream m;
      m.LoadFromFile(PyFile("calibration", Form));
      ASSERT_TRUE(FromStream ? ParseCalibData(m, u"C\u00E9", d, model)
                             : ParseCalibData(PyFile("calibration", Form), u"C\u00E9", d, model));
      ExpectScriptCalibration(d, model);
    }
  }
}

void ExpectScriptCalibration(const TCalibData& d, TCalibModel model) {
  EXPECT_EQ(model, cmUTM);
  EXPECT_EQ(d.MapFName, u"karte.jpg");
  EXPECT_EQ(d.Caption, u"Gr\u00FC\u00DFe & <co>");
  const Double Corners[4][2] = {{47.5, 8.25}, {47.5, 9.75}, {46.25, 9.75}, {46.25, 8.25}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(d.Corners[k].Latit, Corners[k][0]) << k;
    EXPECT_EQ(d.Corners[k].Longit, Corners[k][1]) << k;
  }
  EXPECT_EQ(d.Resolution, Inf);
  EXPECT_EQ(d.UTMZone, 32);
  EXPECT_TRUE(d.UTMSouth);
  EXPECT_EQ(d.Ellipsoid, gelWGS72);
  ASSERT_EQ(d.NumCalLines, 2);
  EXPECT_EQ(d.CalLines[0].LineType, gtlMeridian);
  EXPECT_EQ(d.CalLines[0].LineValue, 8.5);
  EXPECT_EQ(d.CalLines[1].LineType, gtlParallel);
  EXPECT_EQ(d.CalLines[1].LineValue, -Inf);
  const TPoint Points[2][3] = {{{10, 20}, {30, 40}, {50, 60}}, {{1, 2}, {3, 4}, {5, -6}}};
  for (int l = 0; l < 2; ++l) {
    ASSERT_EQ(d.CalLines[l].NumPoints, 3);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(d.CalLines[l].CalPoints[p].X, Points[l][p].X) << l << "," << p;
      EXPECT_EQ(d.CalLines[l].CalPoints[p].Y, Points[l][p].Y) << l << "," << p;
    }
  }
  ASSERT_EQ(d.NumCalQuads, 1);
  EXPECT_EQ(d.CalQuads[0].Latitude, 47.5);
  EXPECT_EQ(d.CalQuads[0].Longitude, 8.25);
  EXPECT_EQ(d.CalQuads[0].MapX, 100);
  EXPECT_EQ(d.CalQuads[0].MapY, 200);
}

}  // namespace
}  // namespace kyt
