// The class check of the carto writers of 8-bit Windows-1252 text without an escape (the
// geographic database's names and texts, its listing); see tests/support/code_page_writers.h.
#include "tests/support/code_page_writers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "tests/carto/geodb_support.h"

namespace kyt {
namespace {

using test::Raised;
using test::TCodePageTrial;

// The bytes of every file of the database named Name.
std::string DatabaseBytes(const String& Name) {
  std::string Bytes;
  for (const char* Ext : test::kGdbExtensions) Bytes += test::ReadBytes(StringToUtf8(Name) + Ext);
  return Bytes;
}

// Change on a database beside Path: a change it refuses leaves every file of the database as
// it was; the bytes of a change it makes are copied to Path, where the check looks for them.
void OnDatabase(const String& Path, const std::function<void(TGeoDB&)>& Change) {
  const String Name = Path + u"-db";
  TGeoDB Db;
  Db.SetDBName(Name);
  const std::string Before = DatabaseBytes(Name);
  const Integer Entries = Db.NumEntries();
  try {
    Change(Db);
  } catch (const EConvertError&) {
    EXPECT_EQ(DatabaseBytes(Name), Before) << "the database changed";
    EXPECT_EQ(Db.NumEntries(), Entries);
    throw;
  }
  Db.SetDBName(u"");
  std::ofstream(StringToUtf8(Path), std::ios::binary) << DatabaseBytes(Name);
}

void AddBlob(TGeoDB& Db, const String& Name) {
  const std::string Data = "data";
  Db.AddBLOB(Name, 45000, 0, 1, 2, 3, 4, 0, 0, 0, TMetaInfo{}, Data.data(),
             static_cast<Integer>(Data.size()));
}

// Raised(OnDatabase(...)) for an add from a file of four bytes beside Path.
std::optional<String> FromFile(const String& Path,
                               const std::function<void(TGeoDB&, const String&)>& Add) {
  const String Source = Path + u"-source";
  std::ofstream(StringToUtf8(Source), std::ios::binary) << "data";
  return Raised([&] { OnDatabase(Path, [&](TGeoDB& Db) { Add(Db, Source); }); });
}

std::vector<TCodePageTrial> Trials() {
  using R = std::optional<String>;
  const char* const GeoDB = "carto/KYT_GeoDB.cpp";
  const char* const Edit = "carto/KYT_GeoDB_edit.cpp";
  return {
      {GeoDB, "TGeoDB.SetDescription", "description",
       [](const String& P, const String& T) -> R {
         return Raised([&] { OnDatabase(P, [&](TGeoDB& Db) { Db.SetDescription(T); }); });
       }},
      {Edit, "TGeoDB.AddBLOB name", "BLOB name",
       [](const String& P, const String& T) -> R {
         return Raised([&] { OnDatabase(P, [&](TGeoDB& Db) { AddBlob(Db, T); }); });
       }},
      {Edit, "TGeoDB.AddBLOB from a file, name in the database", "BLOB name",
       [](const String& P, const String& T) -> R {
         return FromFile(P, [&](TGeoDB& Db, const String& Source) {
           Db.AddBLOB(Source, T, 45000, 0, 1, 2, 3, 4, 0, 0, 0, TMetaInfo{});
         });
       }},
      {Edit, "TGeoDB.AddBLOB from a file, file path", "BLOB file path",
       [](const String& P, const String& T) -> R {
         return FromFile(P, [&](TGeoDB& Db, const String& Source) {
           Db.AddBLOB(Source, u"n", T, 45000, 0, 1, 2, 3, 4, 0, 0, 0, TMetaInfo{});
         });
       }},
      {Edit, "TGeoDB.ExportDataDebug", "database name",
       [](const String& P, const String& T) -> R {
         TGeoDB Db;
         Db.SetDBName(P + u"-" + T);
         return Raised([&] { Db.ExportDataDebug(P); });
       }},
  };
}

// The carto sources that convert text to Windows-1252, and are no writer of such a format,
// each with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {"carto/geomap/geomap_landmarks.cpp",
       "the landmarks' XML file writes a character the code page lacks as a character reference "
       "(WritersReaders.TextsComeBackAsTheFormatHoldsThem); AddLandMark refuses a caption "
       "the code page lacks (GeoMapLandmarks.AddLandMarkRefusesACaptionBeyondTheCodePage)"},
      {"carto/geomap/geomap_symbols.cpp",
       "the symbols' XML file, as the landmarks'; the names are 8-bit texts already"},
      {"carto/geomap/geomap_detail.h",
       "the readers of the map files, which refuse a value the code page lacks "
       "(GeoMapLandmarks.ReadersRefuseCharactersBeyondTheCodePage)"},
      {"carto/geomap/geomap_calxml.cpp",
       "the calibration's XML file, which writes character references "
       "(WritersReaders.TextsComeBackAsTheFormatHoldsThem)"},
      {"carto/geomap/geomap_empty.cpp", "writes the calibration's XML file of an empty map"},
  };
  return m;
}

TEST(CodePageWriters, ReportACharacterBeyondTheCodePageAndKeepThePreviousFile) {
  test::ExpectCodePageReports(Trials());
}

TEST(CodePageWriters, EverySourceThatConvertsIsTriedOrLeftOutWithAReason) {
  test::ExpectCodePageScope({"carto"}, Trials(), LeftOut());
}

}  // namespace
}  // namespace kyt
