// Every routine of the map package's headers that takes a file name refuses a name that holds a
// NUL and acts on no file (tests/support/nul_names.h): each reader finds a file of its own
// format under the name's first part and must not read it, each writer must raise or report
// its failure, and nothing may change.
#include <gtest/gtest.h>

#include <filesystem>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/nul_names.h"

namespace kyt {
namespace {

using namespace test;  // NOLINT: the class check's helpers (tests/support/nul_names.h)

// Runs the file-name routines of the map classes, the geo database, the symbol repository and the
// atlas against file names they must refuse. Each row of the table pairs a routine's name with a
// check that calls it on such a name and returns true if it refused; rows for readers add a step
// that first writes a well-formed victim file. The functions ahead of the table build the maps and
// databases that the checks and victim steps share, and the single test at the end hands the whole
// table to the checker.
std::unique_ptr<TGeoMap> Map() {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  m->SetCalibModel(cmEquiRect);
  TBitmap img(4, 3);
  m->SetMapBitmap(img);
  return m;
}

// A calibrated map with one landmark: latitude = 50 - y / 100, longitude = 10 + x / 100.
std::unique_ptr<TGeoMap> CalibratedMap() {
  // Two points fix the longitude scale along x and two the latitude scale along y, with (0, 0)
  // shared. By the formula above, the landmark at 49.5, 10.5 belongs to pixel (50, 50), outside
  // the 4 x 3 image; it serves as data to save, not to be seen.
  auto m = Map();
  m->AddCalibPoint(50.0, 10.0, 0, 0);
  m->AddCalibPoint(50.0, 11.0, 100, 0);
  m->AddCalibPoint(49.0, 10.0, 0, 100);
  m->AddLandMark(49.5, 10.5, 100);
  return m;
}

// The section name "cal" must stay the same as the one the readers of this victim ask for.
void PutCalibration(const String& F) {
  CalibratedMap()->SaveCalDataAsXML(F, u"cal");
}

// A database of one town in Dir, as Base names it.
void MakeDatabase(const String& Base) {
  // The database object ends with this function, so a caller copies the files only after its
  // destructor has run.
  TGeoDB db;
  db.SetName(u"GeoDB");
  db.SetDBName(Base);
  db.AddTown("town", 0, 0, {48, 11}, 0, 0, 0);
}

// A database outside the victim's folder, for the routines that change one or write from one:
// a town and a BLOB (entry 2).
struct TOwnDatabase {
  // Dir must stay declared before Db: members are destroyed in reverse order, so the folder
  // outlives the database whose files lie in it.
  test::TempDir Dir;
  TGeoDB Db;
  TOwnDatabase() {
    Db.SetName(u"GeoDB");
    Db.SetDBName(Dir.U("own"));
    Db.AddTown("town", 0, 0, {48, 11}, 0, 0, 0);
    const std::string Blob = "the BLOB's bytes";
    Db.AddBLOB(u"note.txt", 0, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo(), Blob.data(),
               static_cast<Integer>(Blob.size()));
  }
};

// A row may end after its check. One that excuses kinds of bad names, each with a reason, but
// needs no victim holds nullptr in the third place.
const std::vector<TNulCase> kCases = {
    {"ParseCalibData",
     [](const TNulNames& N) {
       // Both the flag and the quad count are handed back, so a call that returns false but still
       // fills the data does not pass unnoticed.
       return ReaderRefuses(N, [](const String& F) {
         TCalibData cd;
         TCalibModel model = cmUndefined;
         const bool ok = ParseCalibData(F, u"cal", cd, model);
         return std::make_pair(ok, cd.NumCalQuads);
       });
     },
     Victim(PutCalibration)},
    {"ReadSystemInformation",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TgdbSystemData sd{};
         // A mark to recognise an untouched record by: a call that leaves sd alone hands back -5.
         sd.HighestID = -5;
         const bool ok = ReadSystemInformation(F, sd);
         return std::make_pair(ok, sd.HighestID);
       });
     },
     [](const TNulNames& N) {
       // The data file under the victim's name and under the name its own name gives.
       const test::TempDir db;
       // Built in a folder of its own, so that the victim's folder receives just the two copies
       // put there below.
       MakeDatabase(db.U("db"));
       N.Dir().Put("victim", db.Get("db.kytgdd"));
       N.Dir().Put("victim.kytgdd", db.Get("db.kytgdd"));
     }},
    {"TGeoDB::SetDBName",
     [](const TNulNames& N) {
       TGeoDB db;
       db.SetName(u"GeoDB");
       // Raising alone is not enough: a setter that stored the name before it raised would leave
       // DBName filled and fail the row.
       return Raises([&] { db.SetDBName(N.File()); }) && db.DBName().empty();
     },
     nullptr,
     {{TBadName::Empty, "the empty name closes the database, as the header says"},
      {TBadName::FolderForFile,
       "a stem: the database's files get their extensions beside the folder"}}},
    {"TGeoDB::AddBLOB",
     [](const TNulNames& N) {
       TOwnDatabase o;
       TMetaInfo mi;
       ClearMetaInfo(mi);
       // Each overload has to raise by itself; the first that does not ends the chain with false.
       // Only the leading name is bad, the other strings are ordinary.
       return Raises([&] { o.Db.AddBLOB(N.File(), 0, 0, 1, 2, 3, 4, 0, 0, 0, mi); }) &&
              Raises([&] { o.Db.AddBLOB(N.File(), u"in", 0, 0, 1, 2, 3, 4, 0, 0, 0, mi); }) &&
              Raises([&] { o.Db.AddBLOB(N.File(), u"in", u"/", 0, 0, 1, 2, 3, 4, 0, 0, 0, mi); });
     }},
    {"TGeoDB::ReplaceBLOB",
     [](const TNulNames& N) {
       TOwnDatabase o;
       TMetaInfo mi;
       ClearMetaInfo(mi);
       return Raises([&] { o.Db.ReplaceBLOB(1, N.File(), 0, 0, 1, 2, 3, 4, 0, 0, 0, mi); }) &&
              Raises(
                  [&] { o.Db.ReplaceBLOB(1, N.File(), u"in", 0, 0, 1, 2, 3, 4, 0, 0, 0, mi); }) &&
              Raises([&] {
                o.Db.ReplaceBLOB(1, N.File(), u"in", u"/", 0, 0, 1, 2, 3, 4, 0, 0, 0, mi);
              });
     }},
    {"TGeoDB::ExportDataDebug",
     [](const TNulNames& N) {
       TOwnDatabase o;
       return WriterRefuses(N, [&](const String& F) {
         o.Db.ExportDataDebug(F);
         // In the writers' lambdas true stands for a reported failure. Nothing is reported here,
         // so a refusal has to show as an exception.
         return false;
       });
     }},
    {"TGeoDB::RetrieveBLOB",
     [](const TNulNames& N) {
       TOwnDatabase o;
       TMetaInfo mi;
       // Entry 2 is the BLOB, entry 1 the town. The negation turns a false result into the
       // reported failure that the checker expects.
       return WriterRefuses(N, [&](const String& F) { return !o.Db.RetrieveBLOB(2, F, mi); });
     },
     nullptr,
     {{TBadName::Empty, "the entry's own name in the current folder, as the header says"}}},
    {"TGeoMap::RenameMapImg",
     [](const TNulNames& N) {
       // The picture lies beside the victim, so that a rename to any name would show.
       TBitmap b(5, 2);
       b.SaveToFile(N.Dir().U("picture.bmp"));
       auto m = Map();
       m->SetMapImgFile(N.Dir().U("picture.bmp"));
       const bool refused = !m->RenameMapImg(N.File());
       // Removed only after a refusal, which leaves the folder as it was before the row; after a
       // rename that went through, the renamed picture stays there.
       if (refused) std::filesystem::remove(N.Dir().Path("picture.bmp"));
       return refused;
     },
     nullptr,
     {{TBadName::FolderForFile, "a bare name: the picture takes it within its own folder"},
      {TBadName::MissingParent,
       "a bare name: the folders before it are dropped, as the header "
       "says"}}},
    {"TGeoMap::CreateAndLoadEmptyMap",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         Map()->CreateAndLoadEmptyMap(F, 40, 10, 41, 11, 0.5, 0.5, 8, 8, nullptr);
         return false;
       });
     },
     nullptr,
     {{TBadName::FolderForFile, "a stem: the files get their extensions beside the folder"}}},
    {"TGeoMap::SaveMap",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         CalibratedMap()->SaveMap(F, u"cal");
         return false;
       });
     },
     nullptr,
     {{TBadName::FolderForFile, "a stem: the files get their extensions beside the folder"}}},
    {"TGeoMap::SaveCalDataAsXML",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         CalibratedMap()->SaveCalDataAsXML(F, u"cal");
         return false;
       });
     }},
    {"TGeoMap::SaveLandmarks",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         CalibratedMap()->SaveLandmarks(F, u"lm");
         return false;
       });
     }},
    {"TGeoMap::LoadCalDataFromXML",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         auto m = Map();
         const bool ok = m->LoadCalDataFromXML(F, u"cal");
         // A new Map() has no calibration points, so a count above 0 can only come from the file.
         return std::make_pair(ok, m->CalibData().NumCalQuads);
       });
     },
     Victim(PutCalibration)},
    {"TGeoMap::SetCalibDataFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         auto m = Map();
         m->SetCalibDataFile(F);
         // The setter gives no result to look at, so the quad count is the only trace of a file
         // that was read.
         return m->CalibData().NumCalQuads;
       });
     },
     Victim([](const String& F) { CalibratedMap()->SaveCalDataAsXML(F, u""); })},
    {"TGeoMap::LoadLandMarks",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         auto m = Map();
         const bool ok = m->LoadLandMarks(F, u"lm");
         // The victim holds the one landmark of CalibratedMap, so a read that went through would
         // give true and 1.
         return std::make_pair(ok, m->NumLandMarks());
       });
     },
     Victim([](const String& F) { CalibratedMap()->SaveLandmarks(F, u"lm"); })},
    {"TGeoMap::SetMapImgFile",
     [](const TNulNames& N) {
       // The name's first part is a bitmap; the extension after the NUL says so.
       auto m = Map();
       const bool raised = Raises([&] {
         m->SetMapImgFile(N.IsCharKind() ? N.Dir().U("victim") + N.Nul(u".bmp") : N.File());
       });
       // Map() starts with an image 4 pixels wide and the victim is 5 wide, so a width of 5 means
       // that the victim was loaded. Any other width passes even without an exception.
       return raised || m->MapImgWidth() != 5;
     },
     Victim([](const String& F) {
       TBitmap b(5, 2);
       b.SaveToFile(F);
     })},
    {"TSymbolRepository::StoreOnFile",
     [](const TNulNames& N) {
       return WriterRefuses(N, [](const String& F) {
         TSymbolRepository r;
         r.SetNumEntries(2);
         r.StoreOnFile(F, u"sym");
         return false;
       });
     }},
    {"TSymbolRepository::LoadFromFile",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         TSymbolRepository r;
         const bool ok = r.LoadFromFile(F, u"sym");
         // The victim is stored with two entries, so a read that went through would show as true
         // and 2.
         return std::make_pair(ok, r.NumEntries());
       });
     },
     Victim([](const String& F) {
       TSymbolRepository r;
       r.SetNumEntries(2);
       r.StoreOnFile(F, u"sym");
     })},
    {"TGeoAtlas::RegisterMap",
     [](const TNulNames& N) {
       return ReaderRefuses(N, [](const String& F) {
         // The form is declared before the atlas, so the atlas is destroyed first, while its
         // parent still exists.
         TForm form;
         TGeoAtlas a;
         a.SetParent(&form);
         const bool ok = a.RegisterMap(F);
         return std::make_pair(ok, a.NumRegMaps());
       });
     },
     Victim([](const String& F) { CalibratedMap()->SaveCalDataAsXML(F, u""); })},
};

using NulFileNames = testing_util::ControlsTest;

TEST_F(NulFileNames, EveryMapRoutineRefusesANameHoldingANul) {
  test::CheckNulNames({"carto"}, kCases, {});
}

}  // namespace
}  // namespace kyt
