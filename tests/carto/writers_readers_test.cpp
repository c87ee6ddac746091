// The class check of the maps' writers and readers. Its scope is taken from the installed
// headers: every Save..., Store..., Export... and Write... routine they name is tried below
// with its reader, or is left out with the reason (LeftOut); a routine added to a header fails
// WritersReaders.EveryWriterIsTriedOrLeftOutWithAReason until it is one or the other.
//
// Calibrations, landmarks and symbols are tried with the texts of test::TrialTexts (the XML
// keeps every character of a String field that XML 1.0 has and refuses the others, a short-string
// field holds its Windows-1252 characters up to its length) and with the values of
// test::TrialValues in their number fields, which come back to the precision written: latitudes and
// longitudes of corners and quads with 5 decimals, the resolution with 3, line values with 15
// significant digits, landmark positions exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "core/KYT_stringl.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

using WritersReaders = testing_util::ControlsTest;
using test::TTextForm;

constexpr auto Key = test::WriterKey;
const char* const GeoMapH = "carto/KYT_geomap.h";
const char* const GeoDBH = "carto/KYT_GeoDB.h";

template <std::size_t N>
String Short(const String& s) {
  return AnsiToString(ShortString<N>(StringToAnsi(s)).View());
}

std::unique_ptr<TGeoMap> NewMap() {
  auto m = std::make_unique<TGeoMap>();
  m->SetSuppressPaint(true);
  return m;
}

// A calibration of four lines and three quads, written raw and read by ParseCalibData.
TCalibData Record() {
  TCalibData d;
  d.Caption = u"c";
  d.NumCalLines = 1;
  d.CalLines[0].LineType = gtlMeridian;
  d.CalLines[0].LineValue = 10;
  d.CalLines[0].NumPoints = 3;
  d.NumCalQuads = 3;
  for (Integer q = 0; q < 3; ++q) d.CalQuads[static_cast<std::size_t>(q)] = {50.0, 10.0, q, q};
  return d;
}

std::optional<TCalibData> RawRoundTrip(const test::TempDir& Dir, const TCalibData& d,
                                       const String& Id) {
  {
    TextFile F;
    F.AssignFile(Dir.U("c.xml"));
    F.Rewrite();
    WriteRawCalDataToOpenXMLFile(F, true, Id, d, cmEquiRect);
    F.CloseFile();
  }
  TCalibData r;
  TCalibModel Model = cmUndefined;
  if (!ParseCalibData(Dir.U("c.xml"), Id, r, Model)) return {};
  return r;
}

std::vector<TTextForm> TextForms() {
  using R = std::optional<String>;
  std::vector<TTextForm> f;
  f.push_back({"calibration XML, raw",
               {Key(GeoMapH, "WriteRawCalDataToOpenXMLFile")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 TCalibData d = Record();
                 d.Caption = s;
                 d.MapFName = s;
                 const auto r = RawRoundTrip(Dir, d, s);
                 if (!r) return {};
                 EXPECT_EQ(StringToUtf8(r->MapFName), StringToUtf8(r->Caption));
                 return r->Caption;
               },
               // The reader takes the caption and the map name without blanks around them.
               [](const String& s) { return StripLTBlanks(s); }});
  // The control's writers: a file, an open file and a stream.
  for (const int Way : {0, 1, 2})
    f.push_back({"calibration XML of the control",
                 {Key(GeoMapH, Way == 1 ? "WriteCalDataToOpenXMLFile" : "SaveCalDataAsXML"),
                  Key(GeoMapH, "WriteCalDoc")},
                 [Way](const test::TempDir& Dir, const String& s) -> R {
                   auto m = NewMap();
                   m->SetCalibModel(cmEquiRect);
                   m->SetCaption(s);
                   m->AddCalibPoint(50.0, 10.0, 0, 0);
                   m->AddCalibPoint(50.0, 11.0, 100, 0);
                   m->AddCalibPoint(49.0, 10.0, 0, 100);
                   auto b = NewMap();
                   if (Way == 0) {
                     m->SaveCalDataAsXML(Dir.U("m.xml"), s);
                     if (!b->LoadCalDataFromXML(Dir.U("m.xml"), s)) return {};
                   } else if (Way == 1) {
                     if (!test::ThroughTextFile(
                             Dir.U("m.xml"),
                             [&](TextFile& F) { m->WriteCalDataToOpenXMLFile(F, true, s); },
                             [&](TextFile& F) { return b->ReadCalDataFromOpenXMLFile(F, s); }))
                       return {};
                   } else {
                     TMemoryStream S;
                     m->SaveCalDataAsXML(S, s);
                     S.SetPosition(0);
                     if (!b->LoadCalDataFromXML(S, s)) return {};
                   }
                   return b->Caption();
                 },
                 [](const String& s) { return StripLTBlanks(s); }});
  // A landmark's caption (80 characters of the code page; one the code page lacks is refused),
  // identifier (15) and font name.
  for (const bool Open : {false, true})
    f.push_back({"landmarks XML",
                 {Key(GeoMapH, Open ? "WriteLandMarksToOpenXMLFile" : "SaveLandmarks")},
                 test::CatchingRefusal([Open](const test::TempDir& Dir, const String& s) -> R {
                   auto m = NewMap();
                   m->AddLandMark(50, 10, 100, TLMIdentifier(StringToAnsi(s)), 0, String(s), 12,
                                  0x123456);
                   auto b = NewMap();
                   if (Open) {
                     if (!test::ThroughTextFile(
                             Dir.U("l.xml"),
                             [&](TextFile& F) { m->WriteLandMarksToOpenXMLFile(F, true, s); },
                             [&](TextFile& F) { return b->ReadLandMarksFromOpenXMLFile(F, s); }))
                       return {};
                   } else {
                     m->SaveLandmarks(Dir.U("l.xml"), s);
                     if (!b->LoadLandMarks(Dir.U("l.xml"), s)) return {};
                   }
                   if (b->NumLandMarks() != 1) return {};
                   const TLandMark l = b->LandMarkData(1);
                   EXPECT_EQ(l.Identifier.Str(), TLMIdentifier(StringToAnsi(s)).Str());
                   return AnsiToString(l.Caption.Text.View());
                 }),
                 test::OrRefused(Short<80>)});
  f.push_back({"symbols XML",
               {Key(GeoMapH, "StoreOnFile")},
               [](const test::TempDir& Dir, const String& s) -> R {
                 TSymbolRepository a(nullptr), b(nullptr);
                 a.SetNumEntries(1);
                 TSymbol y = DefaultSymbolRecord();
                 y.Name = ShortString<40>(StringToAnsi(s));
                 a.SetSymbols(1, y);
                 a.StoreOnFile(Dir.U("s.xml"), s);
                 if (!b.LoadFromFile(Dir.U("s.xml"), s) || b.NumEntries() != 1) return {};
                 return AnsiToString(b.Symbols(1).Name.View());
               },
               Short<40>});
  return f;
}

TEST_F(WritersReaders, TextsComeBackAsTheFormatHoldsThem) {
  test::ExpectTextsComeBack(TextForms());
}

// The numbers of a calibration: every trial value in every number field.
TEST_F(WritersReaders, CalibrationNumbersComeBackToThePrecisionWritten) {
  test::TempDir Dir;
  for (const Double x : test::TrialValues()) {
    SCOPED_TRACE(x);
    TCalibData d = Record();
    d.Corners[0] = {x, -x};
    d.Resolution = x;
    d.CalLines[0].LineValue = x;
    d.CalQuads[1].Latitude = x;
    d.CalQuads[1].Longitude = -x;
    const auto r = RawRoundTrip(Dir, d, u"N");
    ASSERT_TRUE(r.has_value());
    // Decimals of each field: fixed with 5 and 3 decimals, 15 significant digits.
    auto Expect = [&](Double Read, Double Written, Double HalfUnit) {
      if (std::isnan(Written)) {
        EXPECT_TRUE(std::isnan(Read)) << Read;
      } else if (std::isinf(Written) || Written == 0.0) {
        EXPECT_EQ(Read, Written);
      } else {
        EXPECT_LE(std::fabs(Read - Written), HalfUnit * (1 + 1e-9) + std::fabs(Written) * 0x1p-52)
            << Read;
      }
    };
    Expect(r->Corners[0].Latit, x, 0.5e-5);
    Expect(r->Corners[0].Longit, -x, 0.5e-5);
    Expect(r->CalQuads[1].Latitude, x, 0.5e-5);
    Expect(r->CalQuads[1].Longitude, -x, 0.5e-5);
    // The resolution is written only when above 0.
    if (x > 0) Expect(r->Resolution, x, 0.5e-3);
    ASSERT_EQ(r->NumCalLines, 1);
    Expect(r->CalLines[0].LineValue, x,
           std::isfinite(x) && x != 0
               ? 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 14)
               : 0.0);
  }
}

// A landmark's position and altitude: exactly (the shortest form that reads back).
TEST_F(WritersReaders, LandmarkPositionsComeBackExactly) {
  test::TempDir Dir;
  auto m = NewMap();
  const std::vector<Double> v = test::TrialValues();
  for (const Double x : v) m->AddLandMark(x, -x, x);
  m->SaveLandmarks(Dir.U("l.xml"), u"L");
  auto b = NewMap();
  ASSERT_TRUE(b->LoadLandMarks(Dir.U("l.xml"), u"L"));
  ASSERT_EQ(b->NumLandMarks(), static_cast<Integer>(v.size()));
  auto Same = [](Double a, Double c) {
    return (std::isnan(a) && std::isnan(c)) || (a == c && std::signbit(a) == std::signbit(c));
  };
  for (std::size_t i = 0; i < v.size(); ++i) {
    const TLandMark l = b->LandMarkData(static_cast<Integer>(i + 1));
    EXPECT_TRUE(Same(l.Latitude, v[i])) << v[i] << " " << l.Latitude;
    EXPECT_TRUE(Same(l.Longitude, -v[i])) << v[i] << " " << l.Longitude;
    EXPECT_TRUE(Same(l.Altitude, v[i])) << v[i] << " " << l.Altitude;
  }
}

const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key(GeoMapH, "SaveMap"),
       "writes the calibration (tried above through SaveCalDataAsXML, which it calls) and the "
       "image as JPEG, lossy by its nature"},
      {Key(GeoMapH, "StoreNewLandMark"),
       "puts a new landmark into the control's list; writes no file"},
      {Key(GeoDBH, "ExportDataDebug"),
       "a listing of the database for people to read; no reader takes it back"},
      {Key(GeoDBH, "SaveAllIndexes"),
       "the database's own index files, rebuilt and checked when it is opened (geodb_test, "
       "geodb_model_test and the fuzz target geodb_open)"},
      {Key(GeoDBH, "SaveIndex"), "one index file of the database; as SaveAllIndexes"},
      {Key(GeoDBH, "WritePayload"),
       "an entry's data in the database files; the entries' round trip through closing and "
       "opening is tried by geodb_model_test"},
      {Key(GeoDBH, "WriteSummaryRecord"), "an entry's record; as WritePayload"},
      {Key(GeoDBH, "WriteSystemData"), "the database's header record; as WritePayload"},
  };
  return m;
}

TEST_F(WritersReaders, EveryWriterIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  test::AddWriters(TextForms(), Covered);
  test::ExpectScope(test::RoutinesInHeaders("carto/", test::WriterPattern), Covered, LeftOut());
}

}  // namespace
}  // namespace kyt
