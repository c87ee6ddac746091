// Every writer of the maps keeps the previous file and reports the failure when the disk is full
// (tests/support/full_disk.h).
#include "tests/support/full_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "platform/graphics/bitmap.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/awkward_targets.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using test::Raising;

// A calibrated map with one landmark.
std::unique_ptr<TGeoMap> CalibratedMap() {
  // Each call builds a new map, so a case that fails halfway through writing leaves nothing behind
  // for the next one.
  auto m = testing_util::EquiRectMap();
  m->AddLandMark(1.5, 2.0, 100);
  return m;
}

// A database of one town and one BLOB (entry 2) outside the folder that the check watches
// (made before the disk is full).
TGeoDB& OwnDatabase() {
  // Dir is declared before Db because statics are destroyed in reverse order: the database goes
  // first, while its folder is still there.
  static const test::TempDir Dir;
  // The lambda runs once, at the first call. Later calls, from whichever case, get the same open
  // database, so the cases must not change its entries: RetrieveBLOB relies on the BLOB being
  // entry 2.
  static const std::unique_ptr<TGeoDB> Db = [] {
    auto db = std::make_unique<TGeoDB>();
    db->SetName(u"GeoDB");
    ::chmod(Dir.Path().c_str(), 0755);  // read by the cases that run as nobody too
    db->SetDBName(Dir.U("own"));
    // The town has to be added before the BLOB, since it takes the first entry and so makes the
    // BLOB the second.
    db->AddTown("town", 0, 0, {48, 11}, 0, 0, 0);
    const std::string Blob = "the BLOB's bytes";
    // The bytes are handed over from memory with their length, 16 here, which leaves out the
    // string's closing zero.
    db->AddBLOB(u"note.txt", 0, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo(), Blob.data(),
                static_cast<Integer>(Blob.size()));
    return db;
  }();
  return *Db;
}

// A case gives the writer's name, a call that writes to the path it is handed and, where needed, a
// step that prepares it. For the database, calling OwnDatabase is preparation enough, as the first
// call builds it; without that step it would be built inside the case itself, on the full disk.
const std::vector<test::TFullDiskCase> kCases = {
    {"TGeoDB::ExportDataDebug", Raising([](const String& f) { OwnDatabase().ExportDataDebug(f); }),
     [](const String&) { (void)OwnDatabase(); }},
    {"TGeoDB::RetrieveBLOB",
     [](const String& f) {
       TMetaInfo m;
       // RetrieveBLOB tells of a failure by its result, not by raising, so it is negated in place
       // of being wrapped in Raising: true means that the failure was reported.
       return !OwnDatabase().RetrieveBLOB(2, f, m);
     },
     [](const String&) { (void)OwnDatabase(); }},
    {"TGeoMap::SaveCalDataAsXML",
     Raising([](const String& f) { CalibratedMap()->SaveCalDataAsXML(f, u"cal"); })},
    {"TGeoMap::SaveLandmarks",
     Raising([](const String& f) { CalibratedMap()->SaveLandmarks(f, u"lm"); })},
    // The calibration goes to the name with ".xml", the picture to it with ".jpg".
    {"TGeoMap::SaveMap", Raising([](const String& f) { CalibratedMap()->SaveMap(f, u"cal"); }),
     nullptr, "old.xml"},
    // The picture goes to the name with ".bmp", the calibration to it with ".xml".
    {"TGeoMap::CreateAndLoadEmptyMap", Raising([](const String& f) {
       CalibratedMap()->CreateAndLoadEmptyMap(f, 40, 10, 41, 11, 0.5, 0.5, 8, 8, nullptr);
     }),
     nullptr, "old.bmp"},
    {"TSymbolRepository::StoreOnFile", Raising([](const String& f) {
       // The two entries are left as SetNumEntries makes them; the case is about the writing, not
       // about what the symbols hold.
       TSymbolRepository r;
       r.SetNumEntries(2);
       r.StoreOnFile(f, u"sym");
     })},
};

// Names are spelled as in kCases, class and routine, each with the reason why it has no case
// there. A routine listed here that starts to write a file of its own needs a case instead.
const std::map<std::string, std::string> kNotWriters = {
    {"TGeoDB::SetDBName",
     "opens a database; its writes are tried on a full disk in the database's own tests"},
    {"TGeoDB::AddBLOB", "reads the file it stores in the database"},
    {"TGeoDB::ReplaceBLOB", "reads the file it stores in the database"},
    {"TGeoMap::SetCalibDataFile", "reads the calibration file it names"},
    {"TGeoMap::SetMapImgFile", "reads the picture it names"},
    {"TGeoMap::RenameMapImg", "renames the map's picture within its folder; writes no bytes"},
    {"TGeoAtlas::RegisterMap", "reads the map's calibration file"},
};

using FullDisk = testing_util::ControlsTest;

TEST_F(FullDisk, EveryMapWriterKeepsThePreviousFileAndReportsTheFailure) {
  // The cases and the exceptions are handed over together, so each routine belongs in one of the
  // two lists.
  test::CheckWritersOnAFullDisk({"carto"}, kCases, kNotWriters);
}

TEST_F(FullDisk, EveryMapWriterFollowsLinksAndRefusesFoldersAndProtectedFiles) {
  // The same cases run against other kinds of target. The second list names the pairs that are
  // excepted, as case name, colon and target, so renaming a case in kCases means renaming it here.
  // Both routines listed write two files from one name: SaveMap makes old.xml and old.jpg from
  // "old", and a link or FIFO under one of these names does not catch the other.
  test::CheckWritersOnAwkwardTargets(kCases,
                                     {
                                         {"TGeoMap::SaveMap: a link to a file",
                                          "a map is several files named after the name given: the "
                                          "picture is written beside the link"},
                                         {"TGeoMap::CreateAndLoadEmptyMap: a link to a file",
                                          "a map is several files named after the name given: the "
                                          "calibration is written beside the link"},
                                         {"TGeoMap::SaveMap: a FIFO",
                                          "the calibration goes to the FIFO, the picture beside "
                                          "it (see above)"},
                                         {"TGeoMap::CreateAndLoadEmptyMap: a FIFO",
                                          "the picture it writes to the name is loaded back from "
                                          "it, which a FIFO cannot give"},
                                         {"TGeoMap::SaveMap: a link to a file in another folder",
                                          "the picture is written beside the link (see above)"},
                                         {"TGeoMap::CreateAndLoadEmptyMap: a link to a file in "
                                          "another folder",
                                          "the calibration is written beside the link (see above)"},
                                     });
}

}  // namespace
}  // namespace kyt
