// TGeoDB against a plain model: a random sequence of adds, replaces and deletes, checked after
// every step and again after the database is reopened.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "tests/carto/geodb_support.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// What the model knows of an entry.
struct TModelEntry {
  Integer id = 0;
  std::string name;
  TgdbItem kind = gitTown;
  Single box[4] = {};  // LatLow, LatHigh, LongLow, LongHigh
  TgdbPolygon points;
  std::string blob;
};

struct TModel {
  std::vector<TModelEntry> entries;  // in entry order
  Integer highest = 0;
};

Single Bound(const TgdbData& d, int k) {
  const Single b[] = {d.LatLow, d.LatHigh, d.LongLow, d.LongHigh};
  return b[k];
}

class TRandomOps {
 public:
  explicit TRandomOps(unsigned Seed) : FRng(Seed) {}

  Single Coord(Single Limit) {
    // Coarse values so that equal keys occur often.
    return static_cast<Single>(std::uniform_int_distribution<int>(-8, 8)(FRng)) * Limit / 8;
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRng); }

  TModelEntry MakeEntry() {
    TModelEntry e;
    e.name = "item" + std::to_string(Pick(1000));
    const int what = Pick(10);
    if (what < 4) {
      e.kind = gitTown;
      const Single lat = Coord(90), lon = Coord(180);
      e.box[0] = e.box[1] = lat;
      e.box[2] = e.box[3] = lon;
    } else if (what < 8) {
      const TgdbItem kinds[] = {gitBorder, gitCity, gitLake, gitRiver, gitRoad, gitRoute};
      e.kind = kinds[Pick(6)];
      const int n = Pick(6);
      Single lo[2] = {90, 180}, hi[2] = {-90, -180};
      for (int i = 0; i < n; ++i) {
        const TSCoords p{Coord(90), Coord(180)};
        e.points.push_back(p);
        lo[0] = std::min(lo[0], p.Latit);
        hi[0] = std::max(hi[0], p.Latit);
        lo[1] = std::min(lo[1], p.Longit);
        hi[1] = std::max(hi[1], p.Longit);
      }
      e.box[0] = lo[0];
      e.box[1] = hi[0];
      e.box[2] = lo[1];
      e.box[3] = hi[1];
    } else {
      e.kind = gitBLOB;
      // Sometimes more than one 16384-byte block.
      e.blob.resize(static_cast<std::size_t>(Pick(3) == 0 ? 20000 + Pick(20000) : Pick(100)));
      for (char& c : e.blob) c = static_cast<char>(Pick(256));
      for (Single& b : e.box) b = Coord(90);
    }
    return e;
  }

 private:
  std::mt19937 FRng;
};

// Adds (DBEntry 0) or replaces entry DBEntry with e.
void Apply(TGeoDB& db, Integer DBEntry, const TModelEntry& e) {
  const TgdbName name(e.name);
  if (e.kind == gitTown) {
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

void ExpectMatchesModel(TGeoDB& db, const TModel& m, bool checkPayloads) {
  const Integer n = static_cast<Integer>(m.entries.size());
  ASSERT_EQ(db.NumEntries(), n);
  for (Integer i = 1; i <= n; ++i) {
    const TModelEntry& e = m.entries[i - 1];
    const TgdbData d = db.Data(i);
    SCOPED_TRACE(testing::Message() << "entry " << i << " id " << e.id);
    ASSERT_EQ(d.ItemId, e.id);
    EXPECT_EQ(d.Name.View(), e.name);
    EXPECT_EQ(d.ItemKind, e.kind);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Bound(d, k), e.box[k]);
    EXPECT_EQ(db.SearchForItemID(e.id), i);
    if (!checkPayloads) continue;
    if (e.kind == gitBLOB) {
      std::string got(e.blob.size(), '\0');
      TMetaInfo meta;
      ASSERT_TRUE(db.RetrieveBLOB(i, meta, got.data(), static_cast<Integer>(got.size())));
      EXPECT_EQ(got, e.blob);
    } else if (e.kind != gitTown) {
      TgdbPolygon p;
      ASSERT_TRUE(db.RetrievePolygon(i, p));
      ASSERT_EQ(p.size(), e.points.size());
      for (std::size_t j = 0; j < p.size(); ++j) {
        EXPECT_EQ(p[j].Latit, e.points[j].Latit);
        EXPECT_EQ(p[j].Longit, e.points[j].Longit);
      }
    }
  }
  EXPECT_EQ(db.SearchForItemID(m.highest + 1), 0);
  // Each index: ascending keys, every entry once with its own key.
  using TKeyEntry = std::pair<Double, Integer>;
  std::vector<TKeyEntry> want[5], got[5];
  for (Integer i = 1; i <= n; ++i) {
    want[0].push_back({m.entries[i - 1].id, i});
    for (int k = 0; k < 4; ++k) want[k + 1].push_back({m.entries[i - 1].box[k], i});
    const TIxItemIDRec r0 = db.IxItemID(i);
    got[0].push_back({r0.ItemID, r0.index});
    const TIxLLRec r[] = {db.IxLatLow(i), db.IxLatHigh(i), db.IxLongLow(i), db.IxLongHigh(i)};
    for (int k = 0; k < 4; ++k) got[k + 1].push_back({r[k].LLValue, r[k].index});
  }
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(testing::Message() << "index " << k);
    for (std::size_t j = 1; j < got[k].size(); ++j) EXPECT_LE(got[k][j - 1].first, got[k][j].first);
    std::sort(want[k].begin(), want[k].end());
    std::vector<TKeyEntry> g = got[k];
    std::sort(g.begin(), g.end());
    EXPECT_EQ(g, want[k]);
  }
}

class GeoDBModel : public testing::TestWithParam<std::tuple<bool, unsigned>> {};

TEST_P(GeoDBModel, RandomAddsReplacesAndDeletesThenReopen) {
  const auto [lazy, seed] = GetParam();
  test::TGdbFixture f;
  f.Open();
  f.Db->SetLazyWrite(lazy);
  TModel m;
  TRandomOps rnd(seed);
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const int op = rnd.Pick(10);
    const Integer n = static_cast<Integer>(m.entries.size());
    if (op < 6 || n == 0) {
      TModelEntry e = rnd.MakeEntry();
      e.id = ++m.highest;
      Apply(*f.Db, 0, e);
      m.entries.push_back(e);
    } else if (op < 8) {
      const Integer at = rnd.Pick(n) + 1;
      TModelEntry e = rnd.MakeEntry();
      e.id = m.entries[at - 1].id;
      Apply(*f.Db, at, e);
      m.entries[at - 1] = e;
    } else {
      const Integer at = rnd.Pick(n) + 1;
      f.Db->DeleteData(at);
      m.entries[at - 1] = m.entries.back();
      m.entries.pop_back();
    }
    ExpectMatchesModel(*f.Db, m, step % 10 == 9);
    if (HasFatalFailure()) return;
  }
  f.Db.reset();  // with LazyWrite the destructor writes the indexes
  TGeoDB reopened;
  reopened.SetDBName(f.Base());
  ExpectMatchesModel(reopened, m, true);
}

INSTANTIATE_TEST_SUITE_P(LazyAndSeed, GeoDBModel,
                         testing::Combine(testing::Bool(), testing::Values(1u, 2u, 3u)));

}  // namespace
}  // namespace kyt
