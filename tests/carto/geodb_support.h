// Shared helpers of the geographic-database tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "carto/KYT_GeoDB.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

inline const char* const kGdbExtensions[] = {".kytgdd", ".kytgds", ".kytgi0", ".kytgi1",
                                             ".kytgi2", ".kytgi3", ".kytgi4"};

inline std::string ReadBytes(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::string FixturePath(const std::string& Name) {
  return std::string(KYT_TEST_DATA_DIR) + "/geodb/" + Name;
}

// The three entries of the "three" fixture (see tests/data/geodb/make_fixtures.py).
inline TMetaInfo FixtureMeta() {
  TMetaInfo m;
  m.Keywords = "k";
  m.Caption = "cap";
  m.FilePath = "c:\\x\\note.txt";
  m.Comment = "hi";
  return m;
}

inline void AddFixtureEntries(TGeoDB& db) {
  db.SetDescription(u"Test set");
  db.SetRevision(2);
  db.AddTown("Vienna", 45000.5, 7, TSCoords{48.2f, 16.37f}, 170, 3, 11);
  db.AddRiver("Danube", {{48.0f, 16.0f}, {48.5f, 17.0f}, {47.9f, 16.5f}}, 45001.25, 0, 1, 2, 3, 4,
              150, 1, 22);
  const std::string text = "Hello, BLOB!";
  db.AddBLOB(u"note.txt", 45002, 5, 10, 11, 20, 21, 0, 2, 33, FixtureMeta(), text.data(),
             static_cast<Integer>(text.size()));
}

// A database in a temporary folder with the component named "GeoDB" (for the messages).
struct TGdbFixture {
  TempDir Dir;
  std::unique_ptr<TGeoDB> Db = std::make_unique<TGeoDB>();
  TGdbFixture() { Db->SetName(u"GeoDB"); }
  String Base() const { return Dir.U("db"); }
  std::string File(const std::string& Ext) const { return Dir.Path("db" + Ext); }
  void Open() { Db->SetDBName(Base()); }
};

}  // namespace kyt::test
