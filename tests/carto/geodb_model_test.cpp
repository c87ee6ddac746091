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

using test::TModel;
using test::TModelEntry;

// Plays one random sequence of changes on a database and on a plain in-memory model, comparing the
// two after each step. TRandomOps draws operations, positions and entries from a single seeded
// generator; the test sets the entry's id, writes it through test::Apply and makes the same change
// in the TModel. At the end a second object reopens the database for a full comparison.
class TRandomOps {
 public:
  explicit TRandomOps(unsigned Seed) : FRng(Seed) {}

  // The draw is one of 17 whole numbers, so Limit 90 gives multiples of 11.25: a draw of 3 becomes
  // 33.75.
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
      // With no points the box stays inverted, latitude 90 to -90 and longitude 180 to -180, and
      // the database must report the same for an empty polygon.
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
      // A delete does not lower highest, so a freed id is not expected again.
      e.id = ++m.highest;
      test::Apply(*f.Db, 0, e);
      m.entries.push_back(e);
    } else if (op < 8) {
      const Integer at = rnd.Pick(n) + 1;
      TModelEntry e = rnd.MakeEntry();
      // A replace may change kind and name, but the entry keeps its id.
      e.id = m.entries[at - 1].id;
      test::Apply(*f.Db, at, e);
      m.entries[at - 1] = e;
    } else {
      const Integer at = rnd.Pick(n) + 1;
      f.Db->DeleteData(at);
      // The last entry must fill the gap: deleting entry 2 of 5 makes entry 5 the new entry 2.
      m.entries[at - 1] = m.entries.back();
      m.entries.pop_back();
    }
    EXPECT_EQ(test::DiffFromModel(*f.Db, m, step % 10 == 9), "");
    if (HasFailure()) return;
  }
  // The first object must be gone before the second opens, because a database is refused while
  // another TGeoDB holds it.
  f.Db.reset();  // with LazyWrite the destructor writes the indexes
  TGeoDB reopened;
  reopened.SetDBName(f.Base());
  EXPECT_EQ(test::DiffFromModel(reopened, m, true), "");
}

INSTANTIATE_TEST_SUITE_P(LazyAndSeed, GeoDBModel,
                         testing::Combine(testing::Bool(), testing::Values(1u, 2u, 3u)));

}  // namespace
}  // namespace kyt
