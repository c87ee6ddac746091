// Map calibration conversions: 10^6 map-image pixels to latitude and longitude (CalcLatitude and
// CalcLongitude) and 10^6 positions to pixels (CalcPixelCoords) under each calibration model;
// the UTM and Miller models beside PROJ's proj_trans_generic doing the same work (the affine
// step between pixels and projected metres, then the projection, on arrays in place).
//
// The maps: a UTM zone 32 map of 20 m per pixel, a Miller map of 1 km per pixel, and for the
// other models maps fitted to the same kind of reference data (quads or calibration lines)
// over a 10000 x 8000 pixel image. Pixels and positions are spread over the image.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "carto/KYT_geomap.h"

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr std::size_t kCount = 1000000;

struct TPixels {
  std::vector<kyt::Integer> x, y;
};

const TPixels& Pixels() {
  static const TPixels p = [] {
    TPixels r;
    std::mt19937_64 gen(52);
    std::uniform_int_distribution<int> ux(0, 9999), uy(0, 7999);
    for (std::size_t i = 0; i < kCount; ++i) {
      r.x.push_back(ux(gen));
      r.y.push_back(uy(gen));
    }
    return r;
  }();
  return p;
}

// Reference pixels over the image; the first three are on no common line (the Miller and conic
// fits need that from the third quad on).
constexpr std::pair<int, int> kGrid[] = {{0, 0},       {10000, 4000}, {5000, 8000},
                                         {5000, 0},    {10000, 8000}, {0, 4000},
                                         {5000, 4000}, {10000, 0},    {0, 8000}};

std::unique_ptr<kyt::TGeoMap> MakeMap(kyt::TCalibModel Model) {
  auto m = std::make_unique<kyt::TGeoMap>();
  m->SetSuppressPaint(true);
  m->SetCalibModel(Model);
  switch (Model) {
    case kyt::cmParabolicIp:
      for (int v = 0; v < 5; ++v)
        for (int k = 0; k < 5; ++k) {
          m->AddCalibPoint(kyt::gtlMeridian, 8.0 + v, 2500 * v + k * k * 10, 2000 * k);
          m->AddCalibPoint(kyt::gtlParallel, 50.0 - v, 2500 * k, 2000 * v + k * k * 10);
        }
      break;
    case kyt::cmUTM:
      m->SetUTMZone(32);
      for (auto [x, y] : kGrid)
        m->AddCalibPoint(5500000.0 - 20 * y, 400000.0 + 20 * x, 32, kyt::hemiNorth, x, y);
      break;
    case kyt::cmMillerCylindrical:
      // Pixels x = X / 1000 + 5000, y = 4000 - Y / 1000 of the Miller projection (R = 6378137).
      for (auto [x, y] : kGrid) {
        const double lon = (x - 5000) * 1000.0 / 6378137.0 / kRad;
        const double lat =
            2.5 * std::atan(std::exp((4000 - y) * 1000.0 / 6378137.0 / 1.25)) / kRad - 0.625 * 180;
        m->AddCalibPoint(lat, lon, x, y);
      }
      break;
    default:
      for (auto [x, y] : kGrid)
        m->AddCalibPoint(50.0 - y / 1000.0 + x * x * 1e-9, 8.0 + x / 1000.0 + x * y * 1e-10, x, y);
      break;
  }
  return m;
}

const char* ModelName(kyt::TCalibModel Model) {
  static const char* const names[] = {"parabolicip",       "biquadraticpn", "conicconformal",
                                      "millercylindrical", "equirect",      "utm"};
  return names[Model];
}

void PixelToPosition(benchmark::State& state, kyt::TCalibModel Model) {
  const auto map = MakeMap(Model);
  const TPixels& p = Pixels();
  for (auto _ : state) {
    double sum = 0;
    kyt::Boolean valid = false;
    for (std::size_t i = 0; i < kCount; ++i)
      sum += map->CalcLatitude(p.x[i], p.y[i], valid) + map->CalcLongitude(p.x[i], p.y[i], valid);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}

void PositionToPixel(benchmark::State& state, kyt::TCalibModel Model) {
  const auto map = MakeMap(Model);
  const TPixels& p = Pixels();
  std::vector<double> lat(kCount), lon(kCount);
  kyt::Boolean valid = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    lat[i] = map->CalcLatitude(p.x[i], p.y[i], valid);
    lon[i] = map->CalcLongitude(p.x[i], p.y[i], valid);
  }
  for (auto _ : state) {
    long sum = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
      kyt::Integer x = 0, y = 0;
      map->CalcPixelCoords(lat[i], lon[i], x, y);
      sum += x + y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}

// PROJ doing the same: the affine step of the map (pixel <-> projected metres), then
// proj_trans_generic on the arrays (radians for geographic coordinates).
void ProjPixelToPosition(benchmark::State& state, const char* Definition, double X0, double Sx,
                         double Y0, double Sy) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* P = proj_create(ctx, Definition);
  const TPixels& p = Pixels();
  std::vector<double> x(kCount), y(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      x[i] = X0 + Sx * p.x[i];
      y[i] = Y0 + Sy * p.y[i];
    }
    proj_trans_generic(P, PJ_INV, x.data(), sizeof(double), kCount, y.data(), sizeof(double),
                       kCount, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
  proj_destroy(P);
  proj_context_destroy(ctx);
}

void ProjPositionToPixel(benchmark::State& state, kyt::TCalibModel Model, const char* Definition,
                         double X0, double Sx, double Y0, double Sy) {
  const auto map = MakeMap(Model);
  const TPixels& p = Pixels();
  std::vector<double> lam(kCount), phi(kCount), x(kCount), y(kCount);
  kyt::Boolean valid = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    phi[i] = map->CalcLatitude(p.x[i], p.y[i], valid) * kRad;
    lam[i] = map->CalcLongitude(p.x[i], p.y[i], valid) * kRad;
  }
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* P = proj_create(ctx, Definition);
  for (auto _ : state) {
    x = lam;
    y = phi;
    proj_trans_generic(P, PJ_FWD, x.data(), sizeof(double), kCount, y.data(), sizeof(double),
                       kCount, nullptr, 0, 0, nullptr, 0, 0);
    long sum = 0;
    for (std::size_t i = 0; i < kCount; ++i)
      sum += std::lround((x[i] - X0) / Sx) + std::lround((y[i] - Y0) / Sy);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
  proj_destroy(P);
  proj_context_destroy(ctx);
}

constexpr const char* kUTM = "+proj=utm +zone=32 +ellps=WGS84";
constexpr const char* kMill = "+proj=mill +R=6378137";

const bool kRegistered = [] {
  for (int m = kyt::cmParabolicIp; m <= kyt::cmUTM; ++m) {
    const auto model = static_cast<kyt::TCalibModel>(m);
    const std::string name = ModelName(model);
    benchmark::RegisterBenchmark(("geomap/pixel_to_position/" + name + "/ours").c_str(),
                                 PixelToPosition, model)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("geomap/position_to_pixel/" + name + "/ours").c_str(),
                                 PositionToPixel, model)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("geomap/pixel_to_position/utm/peer:proj", ProjPixelToPosition, kUTM,
                               400000.0, 20.0, 5500000.0, -20.0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("geomap/position_to_pixel/utm/peer:proj", ProjPositionToPixel,
                               kyt::cmUTM, kUTM, 400000.0, 20.0, 5500000.0, -20.0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("geomap/pixel_to_position/millercylindrical/peer:proj",
                               ProjPixelToPosition, kMill, -5000000.0, 1000.0, 4000000.0, -1000.0)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("geomap/position_to_pixel/millercylindrical/peer:proj",
                               ProjPositionToPixel, kyt::cmMillerCylindrical, kMill, -5000000.0,
                               1000.0, 4000000.0, -1000.0)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
