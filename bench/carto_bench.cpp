// UTM projection of 10^6 positions, forward and back, beside GeographicLib's UTMUPS and PROJ's
// proj_trans_generic; the geographic database adding 10^5 towns with LazyWrite, adding one
// town without LazyWrite to a database of 10^3 and 10^5 towns, and 10^6 GetClosestLatLowIx
// look-ups beside std::lower_bound over a sorted vector of the same keys.
//
// The positions lie in UTM zone 33 north (latitudes 0 .. 80, longitudes 12 .. 18), since a
// PROJ operation projects into one zone: every library does the same work. PROJ takes radians
// (converted before the timed loop) and transforms the arrays in place (copied back in each
// iteration, a cost far below the projection's).
#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/UTMUPS.hpp>
#include <algorithm>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_geobasics.h"

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

struct TPositions {
  std::vector<double> lat, lon;        // degrees
  std::vector<double> easting, north;  // zone 33 north
};

const TPositions& Positions(std::size_t n) {
  static TPositions p;
  if (p.lat.size() != n) {
    std::mt19937_64 gen(20261215);
    std::uniform_real_distribution<double> lat(0, 80), lon(12, 18);
    p = TPositions();
    for (std::size_t i = 0; i < n; ++i) {
      p.lat.push_back(lat(gen));
      p.lon.push_back(lon(gen));
      int zone;
      bool northp;
      double x, y;
      GeographicLib::UTMUPS::Forward(p.lat.back(), p.lon.back(), zone, northp, x, y);
      p.easting.push_back(x);
      p.north.push_back(y);
    }
  }
  return p;
}

// Runs Op on every position (by index) in each iteration; Op returns a value to sum up.
template <class Op>
void PerPosition(benchmark::State& state, Op op) {
  const TPositions& p = Positions(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < p.lat.size(); ++i) sum += op(p, i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UTMForwardOurs(benchmark::State& state) {
  PerPosition(state, [](const TPositions& p, std::size_t i) {
    kyt::Integer zone;
    double e, n;
    kyt::LatLongToUTM(p.lat[i], p.lon[i], kyt::gelWGS84, zone, e, n);
    return e + n;
  });
}

void UTMForwardGeographicLib(benchmark::State& state) {
  PerPosition(state, [](const TPositions& p, std::size_t i) {
    int zone;
    bool northp;
    double e, n;
    GeographicLib::UTMUPS::Forward(p.lat[i], p.lon[i], zone, northp, e, n);
    return e + n;
  });
}

void UTMReverseOurs(benchmark::State& state) {
  PerPosition(state, [](const TPositions& p, std::size_t i) {
    double lat, lon;
    kyt::UTMToLatLong(p.easting[i], p.north[i], 33, false, kyt::gelWGS84, lat, lon);
    return lat + lon;
  });
}

void UTMReverseGeographicLib(benchmark::State& state) {
  PerPosition(state, [](const TPositions& p, std::size_t i) {
    double lat, lon;
    GeographicLib::UTMUPS::Reverse(33, true, p.easting[i], p.north[i], lat, lon);
    return lat + lon;
  });
}

// PROJ's UTM operation for zone 33 on arrays: forward from (lon, lat) in radians, or back.
void UTMProj(benchmark::State& state, PJ_DIRECTION Direction) {
  const TPositions& p = Positions(static_cast<std::size_t>(state.range(0)));
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* P = proj_create(ctx, "+proj=utm +zone=33 +ellps=WGS84");
  std::vector<double> x0, y0;
  for (std::size_t i = 0; i < p.lat.size(); ++i) {
    x0.push_back(Direction == PJ_FWD ? p.lon[i] * kRad : p.easting[i]);
    y0.push_back(Direction == PJ_FWD ? p.lat[i] * kRad : p.north[i]);
  }
  std::vector<double> x, y;
  for (auto _ : state) {
    x = x0;
    y = y0;
    proj_trans_generic(P, Direction, x.data(), sizeof(double), x.size(), y.data(), sizeof(double),
                       y.size(), nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
  }
  proj_destroy(P);
  proj_context_destroy(ctx);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void UTMForwardProj(benchmark::State& state) {
  UTMProj(state, PJ_FWD);
}
void UTMReverseProj(benchmark::State& state) {
  UTMProj(state, PJ_INV);
}

// ---- geographic database ----

// Town latitudes, reproducible across runs.
std::vector<float> TownLatitudes(std::size_t n) {
  std::mt19937 gen(20261216);
  std::uniform_real_distribution<float> lat(-90, 90);
  std::vector<float> v(n);
  for (float& x : v) x = lat(gen);
  return v;
}

struct TBenchFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kyt_carto_bench";
  TBenchFolder() { std::filesystem::create_directories(path); }
  ~TBenchFolder() { std::filesystem::remove_all(path); }
  kyt::String Base(const char* name) const { return kyt::Utf8ToString((path / name).string()); }
};

void AddTowns(kyt::TGeoDB& db, const std::vector<float>& lats) {
  db.SetLazyWrite(true);
  for (float lat : lats) db.AddTown("town", 45000, 0, kyt::TSCoords{lat, 10}, 0, 0, 0);
  db.SetLazyWrite(false);
}

void GeoDBAddTowns(benchmark::State& state) {
  const TBenchFolder folder;
  const auto lats = TownLatitudes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* ext :
         {".kytgdd", ".kytgds", ".kytgi0", ".kytgi1", ".kytgi2", ".kytgi3", ".kytgi4"})
      std::filesystem::remove(folder.path / (std::string("towns") + ext));
    kyt::TGeoDB db;
    db.SetDBName(folder.Base("towns"));
    state.ResumeTiming();
    AddTowns(db, lats);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One town added without LazyWrite (the summary record, the system record and all five index
// files written) to a database of range(0) towns; the database is brought back to its size
// outside the timed part.
void GeoDBAddOneTown(benchmark::State& state) {
  const TBenchFolder folder;
  kyt::TGeoDB db;
  db.SetDBName(folder.Base("one"));
  AddTowns(db, TownLatitudes(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    db.AddTown("town", 45000, 0, kyt::TSCoords{12.5f, 10}, 0, 0, 0);
    state.PauseTiming();
    db.DeleteData(db.NumEntries());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

std::vector<double> LookupValues(std::size_t n) {
  std::mt19937 gen(20261217);
  std::uniform_real_distribution<double> lat(-95, 95);
  std::vector<double> v(n);
  for (double& x : v) x = lat(gen);
  return v;
}

void GeoDBClosestLatLowOurs(benchmark::State& state) {
  const TBenchFolder folder;
  kyt::TGeoDB db;
  db.SetDBName(folder.Base("lookup"));
  AddTowns(db, TownLatitudes(100000));
  const auto values = LookupValues(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    long sum = 0;
    for (double v : values) sum += db.GetClosestLatLowIx(v);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void GeoDBClosestLatLowLowerBound(benchmark::State& state) {
  std::vector<float> keys = TownLatitudes(100000);
  std::sort(keys.begin(), keys.end());
  const auto values = LookupValues(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    long sum = 0;
    for (double v : values) {
      sum += std::lower_bound(keys.begin(), keys.end(), v,
                              [](float k, double x) { return double(k) < x; }) -
             keys.begin() + 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(UTMForwardOurs)->Name("LatLongToUTM/ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UTMForwardGeographicLib)
    ->Name("LatLongToUTM/peer:GeographicLib")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UTMForwardProj)
    ->Name("LatLongToUTM/peer:PROJ")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UTMReverseOurs)->Name("UTMToLatLong/ours")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(UTMReverseGeographicLib)
    ->Name("UTMToLatLong/peer:GeographicLib")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UTMReverseProj)
    ->Name("UTMToLatLong/peer:PROJ")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeoDBAddTowns)
    ->Name("GeoDB/AddTown lazy/ours")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(GeoDBAddOneTown)
    ->Name("GeoDB/AddTown/ours")
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(GeoDBClosestLatLowOurs)
    ->Name("GeoDB/GetClosestLatLowIx/ours")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeoDBClosestLatLowLowerBound)
    ->Name("GeoDB/GetClosestLatLowIx/peer:std::lower_bound")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
