// Shared helpers of the geographic-database tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

// Gives the database tests a temporary database, a known set of three entries and a model to
// compare against. TGdbFixture owns the folder and the TGeoDB; AddFixtureEntries fills it and
// ExpectFixtureEntries checks that content through the public calls. For random tests, Apply
// writes a TModelEntry to the database while the caller updates its TModel, and DiffFromModel then
// names the first mismatch. Apply leaves the model alone, so both must be changed before they are
// compared.
inline const char* const kGdbExtensions[] = {".kytgdd", ".kytgds", ".kytgi0", ".kytgi1",
                                             ".kytgi2", ".kytgi3", ".kytgi4"};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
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

// Needs an empty database: the order of the adds makes these entries 1 to 3 with ids 1 to 3, the
// numbers the tests use.
inline void AddFixtureEntries(TGeoDB& db) {
  db.SetDescription(u"Test set");
  db.SetRevision(2);
  db.AddTown("Vienna", 45000.5, 7, TSCoords{48.2f, 16.37f}, 170, 3, 11);
  // The bounds 1, 2, 3, 4 are not stored for a polygon. Its box comes from the points, so LatLow
  // is 47.9 and LongHigh is 17.
  db.AddRiver("Danube", {{48.0f, 16.0f}, {48.5f, 17.0f}, {47.9f, 16.5f}}, 45001.25, 0, 1, 2, 3, 4,
              150, 1, 22);
  const std::string text = "Hello, BLOB!";
  db.AddBLOB(u"note.txt", 45002, 5, 10, 11, 20, 21, 0, 2, 33, FixtureMeta(), text.data(),
             static_cast<Integer>(text.size()));
}

// Expects db to hold exactly the three entries of the "three" fixture.
inline void ExpectFixtureEntries(TGeoDB& db) {
  // A failed ASSERT leaves only this helper and the calling test goes on. Here it keeps entries 1
  // to 3 from being read when they may not exist.
  ASSERT_EQ(db.NumEntries(), 3);
  EXPECT_EQ(db.Description(), u"Test set");
  EXPECT_EQ(db.Revision(), 2);
  const TgdbData town = db.Data(1), river = db.Data(2), blob = db.Data(3);
  EXPECT_EQ(town.Name.View(), "Vienna");
  EXPECT_EQ(town.ItemKind, gitTown);
  EXPECT_EQ(town.BlobOffset, -1);
  EXPECT_EQ(river.NumPoints, 3);
  // The f suffix is needed: 47.9 as a double is not equal to the Single nearest to it.
  EXPECT_EQ(river.LatLow, 47.9f);
  EXPECT_EQ(river.LongHigh, 17.0f);
  EXPECT_EQ(blob.Size(), 12);
  EXPECT_EQ(blob.LatHigh, 11.0f);
  TgdbPolygon points;
  ASSERT_TRUE(db.RetrievePolygon(2, points));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2].Latit, 47.9f);
  EXPECT_EQ(points[2].Longit, 16.5f);
  TMetaInfo meta;
  char buf[12];
  ASSERT_TRUE(db.RetrieveBLOB(3, meta, buf, sizeof buf));
  // buf has no terminating zero, so the length is given.
  EXPECT_EQ(std::string(buf, 12), "Hello, BLOB!");
  EXPECT_EQ(meta.FilePath.View(), "c:\\x\\note.txt");
  EXPECT_EQ(meta.Comment.View(), "hi");
  // The indexes: ids 1..3 are entries 1..3; by LatLow the BLOB (10), the river (47.9), the
  // town (48.2).
  for (Integer id = 1; id <= 3; ++id) EXPECT_EQ(db.SearchForItemID(id), id);
  EXPECT_EQ(db.IxLatLow(1).index, 3);
  EXPECT_EQ(db.IxLatLow(2).index, 2);
  EXPECT_EQ(db.IxLatLow(3).index, 1);
}

// ---- a plain model of a database's content ----

// What the model knows of an entry.
struct TModelEntry {
  // Apply does not pass this on. The caller sets the id it expects the database to assign or keep.
  Integer id = 0;
  std::string name;
  TgdbItem kind = gitTown;
  Single box[4] = {};  // LatLow, LatHigh, LongLow, LongHigh
  TgdbPolygon points;
  std::string blob;
  // While this is false, DiffFromModel ignores caption and filePath, so they need not be filled
  // in.
  bool metaKnown = false;  // BLOBs: compare the meta record's caption and file path
  std::string caption, filePath;
};

struct TModel {
  std::vector<TModelEntry> entries;  // in entry order
  // The highest id given out so far, including those of deleted entries; DiffFromModel expects the
  // next id to be unknown.
  Integer highest = 0;
  std::string description;
  Integer revision = 0;
};

// Adds (DBEntry 0) or replaces entry DBEntry with e.
inline void Apply(TGeoDB& db, Integer DBEntry, const TModelEntry& e) {
  const TgdbName name(e.name);
  if (e.kind == gitTown) {
    // A town is a single position, so its low and high bounds must be equal in the model; only the
    // low ones are passed.
    const TSCoords at{e.box[0], e.box[2]};
    if (DBEntry == 0) {
      db.AddTown(name, 1, 2, at, 3, 4, 5);
    } else {
      db.ReplaceTown(DBEntry, name, 1, 2, at, 3, 4, 5);
    }
  } else if (e.kind == gitBLOB) {
    if (DBEntry == 0) {
      db.AddBLOB(Utf8ToString(e.name), 1, 2, e.box[0], e.box[1], e.box[2], e.box[3], 3, 4, 5,
                 TMetaInfo(), e.blob.data(), static_cast<Integer>(e.blob.size()));
    } else {
      // Replacing with a BLOB goes through a file.
      test::TempDir dir;
      // The file carries the entry's name because the stored name is later compared with e.name,
      // which must therefore be a valid file name. The folder has to outlive the ReplaceBLOB call.
      dir.Put(e.name, e.blob);
      db.ReplaceBLOB(DBEntry, dir.U(e.name), 1, 2, e.box[0], e.box[1], e.box[2], e.box[3], 3, 4, 5,
                     TMetaInfo());
    }
  } else {
    const Single b = 77;  // bounds passed to polygon kinds are not used
    if (DBEntry == 0) {
      switch (e.kind) {
        case gitBorder:
          db.AddBorder(name, e.points, false, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitCity:
          db.AddCity(name, e.points, true, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitLake:
          db.AddLake(name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitRiver:
          db.AddRiver(name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitRoad:
          db.AddRoad(name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        // Towns and BLOBs are handled above, which leaves gitRoute. A kind without a case of its
        // own would also land here and show up as a kind difference.
        default:
          db.AddRoute(name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
      }
    } else {
      switch (e.kind) {
        case gitBorder:
          db.ReplaceBorder(DBEntry, name, e.points, false, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitCity:
          db.ReplaceCity(DBEntry, name, e.points, true, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitLake:
          db.ReplaceLake(DBEntry, name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitRiver:
          db.ReplaceRiver(DBEntry, name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        case gitRoad:
          db.ReplaceRoad(DBEntry, name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
        default:
          db.ReplaceRoute(DBEntry, name, e.points, 1, 2, b, b, b, b, 3, 4, 5);
          break;
      }
    }
  }
}

// The first difference between the database and the model ("" when there is none): entries in
// order with id, name, kind, box and (with CheckPayloads) points, BLOB bytes and meta texts;
// searches by id; and each index ascending, with every entry once under its own key.
inline std::string DiffFromModel(TGeoDB& db, const TModel& m, bool CheckPayloads) {
  std::ostringstream out;
  const Integer n = static_cast<Integer>(m.entries.size());
  // The count is compared first because the loops below read entries and index records 1 to n.
  if (db.NumEntries() != n) {
    out << db.NumEntries() << " entries, expected " << n;
    return out.str();
  }
  if (StringToUtf8(db.Description()) != m.description) return "description differs";
  if (db.Revision() != m.revision) return "revision differs";
  for (Integer i = 1; i <= n; ++i) {
    const TModelEntry& e = m.entries[i - 1];
    const TgdbData d = db.Data(i);
    // This prefix is cleared at the end of each pass, so a message names only the entry that
    // differs.
    out << "entry " << i << " (id " << e.id << "): ";
    const Single box[] = {d.LatLow, d.LatHigh, d.LongLow, d.LongHigh};
    if (d.ItemId != e.id) return out.str() + "id " + std::to_string(d.ItemId);
    if (d.Name.View() != e.name) return out.str() + "name " + std::string(d.Name.View());
    if (d.ItemKind != e.kind) return out.str() + "kind";
    for (int k = 0; k < 4; ++k)
      if (box[k] != e.box[k]) return out.str() + "bound " + std::to_string(k);
    if (db.SearchForItemID(e.id) != i) return out.str() + "not found by its id";
    if (!CheckPayloads) {
      out.str("");
      continue;
    }
    if (e.kind == gitBLOB) {
      std::string got(e.blob.size(), '\0');
      TMetaInfo meta;
      if (!db.RetrieveBLOB(i, meta, got.data(), static_cast<Integer>(got.size())))
        return out.str() + "BLOB not retrieved";
      // got has the model's length and cannot reveal a longer stored BLOB, so the entry's own size
      // is compared too.
      if (db.Data(i).Size() != static_cast<Integer>(e.blob.size()) || got != e.blob)
        return out.str() + "BLOB bytes";
      if (e.metaKnown && (meta.Caption.View() != e.caption || meta.FilePath.View() != e.filePath))
        return out.str() + "meta record";
    } else if (e.kind != gitTown) {
      TgdbPolygon p;
      if (!db.RetrievePolygon(i, p)) return out.str() + "polygon not retrieved";
      if (p.size() != e.points.size()) return out.str() + "point count";
      for (std::size_t j = 0; j < p.size(); ++j) {
        if (p[j].Latit != e.points[j].Latit || p[j].Longit != e.points[j].Longit)
          return out.str() + "point " + std::to_string(j);
      }
    }
    out.str("");
  }
  if (db.SearchForItemID(m.highest + 1) != 0) return "an id never given out is found";
  // Each index: ascending keys, every entry once with its own key.
  using TKeyEntry = std::pair<Double, Integer>;
  std::vector<TKeyEntry> want[5], got[5];
  for (Integer i = 1; i <= n; ++i) {
    want[0].push_back({m.entries[i - 1].id, i});
    for (int k = 0; k < 4; ++k) want[k + 1].push_back({m.entries[i - 1].box[k], i});
    const TIxItemIDRec r0 = db.IxItemID(i);
    got[0].push_back({r0.ItemID, r0.index});
    // Same order as box, so that got[k + 1] and want[k + 1] describe the same bound.
    const TIxLLRec r[] = {db.IxLatLow(i), db.IxLatHigh(i), db.IxLongLow(i), db.IxLongHigh(i)};
    for (int k = 0; k < 4; ++k) got[k + 1].push_back({r[k].LLValue, r[k].index});
  }
  // The order must be checked before the sort below hides it. Equal keys may come in either order:
  // (45, 2) before (45, 1) passes here, and sorting by key and then entry makes both lists agree.
  for (int k = 0; k < 5; ++k) {
    for (std::size_t j = 1; j < got[k].size(); ++j)
      if (got[k][j - 1].first > got[k][j].first) return "index " + std::to_string(k) + " unsorted";
    std::sort(want[k].begin(), want[k].end());
    std::sort(got[k].begin(), got[k].end());
    if (got[k] != want[k]) return "index " + std::to_string(k) + " records differ";
  }
  return "";
}

// A database in a temporary folder with the component named "GeoDB" (for the messages).
struct TGdbFixture {
  TempDir Dir;
  // Declared after Dir and so destroyed before it: the TGeoDB destructor may still write index
  // files, which needs the folder.
  std::unique_ptr<TGeoDB> Db = std::make_unique<TGeoDB>();
  TGdbFixture() { Db->SetName(u"GeoDB"); }
  // The name without an extension, as SetDBName takes it; File gives the path of one of the files
  // made from it.
  String Base() const { return Dir.U("db"); }
  std::string File(const std::string& Ext) const { return Dir.Path("db" + Ext); }
  // Can be called again after closing or after Db is replaced. A new TGeoDB put into Db does not
  // get the component name from the constructor below.
  void Open() { Db->SetDBName(Base()); }
};

}  // namespace kyt::test
