// Map rendering: Paint of a 500 x 400 TGeoMap over a map image of 2000 x 1500 pixels (3 * 10^6,
// the image limit) at magnifications 0.25, 0.5, 1, 2 and 4 (the argument is the magnification
// in percent).
// - geomap_image: Paint without landmarks, the cache warm (below CacheMagLimit the scaled image
//   is only copied, at and above it the visible window is stretched on every paint), beside
//   ImageMagick's box-filter resize (Magick++, one thread) of the same visible window to the
//   control's size.
// - geomap_cache: the first Paint after the cache was dropped (the whole image scaled once, at
//   0.25 and 0.5), beside ImageMagick resizing the whole image to the same size.
// - geomap_paint: Paint with 10^5 landmarks (transparent crosses of size 7: two lines each)
//   spread over the image, thinned at random above the display threshold of 20000 landmarks in
//   the window.
// - geomap_landmarks: the landmark layer's share, beside a plain loop drawing 10^5 crosses of
//   the same size with MoveTo / LineTo on a 500 x 400 canvas.
// - geomap_pan: a pan repaint at magnification 1 (TopLeft moved by 7 pixels, then Paint) with
//   the landmarks: should stay well under a display frame (16 ms).
#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/random.h"

namespace {

using namespace kyt;

constexpr Integer kImgW = 2000, kImgH = 1500;
constexpr Integer kCtrlW = 500, kCtrlH = 400;
constexpr Integer kLandmarks = 100000;

// The image's pixels (RGB, rows top down): smooth bands with some detail.
const std::vector<std::uint8_t>& ImagePixels() {
  static const std::vector<std::uint8_t> px = [] {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(kImgW) * kImgH * 3);
    std::size_t i = 0;
    for (Integer y = 0; y < kImgH; ++y)
      for (Integer x = 0; x < kImgW; ++x) {
        p[i++] = static_cast<std::uint8_t>(x / 8 + y / 16);
        p[i++] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        p[i++] = static_cast<std::uint8_t>(y / 6);
      }
    return p;
  }();
  return px;
}

// An equirectangular map of latitude 50 - y / 1000 and longitude 8 + x / 1000.
std::unique_ptr<TGeoMap> MakeMap(bool WithLandmarks) {
  auto m = std::make_unique<TGeoMap>();
  m->SetSuppressPaint(true);
  m->SetBounds(0, 0, kCtrlW, kCtrlH);
  TBitmap img(kImgW, kImgH, pf24bit);
  const std::vector<std::uint8_t>& px = ImagePixels();
  for (Integer y = 0; y < kImgH; ++y) {
    Byte* row = img.ScanLine(y);
    const std::uint8_t* src = px.data() + static_cast<std::size_t>(y) * kImgW * 3;
    for (Integer x = 0; x < kImgW; ++x) {  // the bitmap's rows hold blue, green, red
      row[3 * x] = src[3 * x + 2];
      row[3 * x + 1] = src[3 * x + 1];
      row[3 * x + 2] = src[3 * x];
    }
  }
  m->SetMapBitmap(img);
  m->SetCalibModel(cmEquiRect);
  for (auto [x, y] :
       {std::pair{0, 0}, std::pair{0, kImgH}, std::pair{kImgW, kImgH}, std::pair{kImgW, 0}})
    m->AddCalibPoint(50.0 - y / 1000.0, 8.0 + x / 1000.0, x, y);
  if (WithLandmarks) {
    // Crosses (two lines) without the opaque halo, as the plain loop draws them.
    TLandMark lm = m->LandMarkDefault();
    lm.SymbolProps.Transparent = true;
    m->SetLandMarkDefault(lm);
    std::mt19937_64 gen(53);
    std::uniform_real_distribution<double> ux(0, kImgW), uy(0, kImgH);
    for (Integer i = 0; i < kLandmarks; ++i)
      m->AddLandMark(50.0 - uy(gen) / 1000.0, 8.0 + ux(gen) / 1000.0, 0);
  }
  RandSeed = 53;
  return m;
}

double Mag(const benchmark::State& state) {
  return static_cast<double>(state.range(0)) / 100.0;
}

// The view centred on the image.
void CentreView(TGeoMap& m, double mag) {
  m.SetMagnification(mag);
  m.SetTopLeft({static_cast<Integer>(kImgW / 2 - kCtrlW / mag / 2),
                static_cast<Integer>(kImgH / 2 - kCtrlH / mag / 2)});
}

void BM_ImageOurs(benchmark::State& state) {
  auto m = MakeMap(false);
  CentreView(*m, Mag(state));
  m->SetSuppressPaint(false);
  for (auto _ : state) {
    m->Paint();
    benchmark::DoNotOptimize(m->InternalImage().ScanLine(0));
  }
}

// The visible window of the image (clipped to it), resized to what the control shows of it.
void BM_ImageMagick(benchmark::State& state) {
  Magick::InitializeMagick(nullptr);
  Magick::ResourceLimits::thread(1);
  const double mag = Mag(state);
  const Magick::Image src(kImgW, kImgH, "RGB", Magick::CharPixel, ImagePixels().data());
  const Integer left = std::max(0, static_cast<Integer>(kImgW / 2 - kCtrlW / mag / 2));
  const Integer top = std::max(0, static_cast<Integer>(kImgH / 2 - kCtrlH / mag / 2));
  const Integer w = std::min(kImgW - left, static_cast<Integer>(kCtrlW / mag));
  const Integer h = std::min(kImgH - top, static_cast<Integer>(kCtrlH / mag));
  const Magick::Geometry crop(static_cast<size_t>(w), static_cast<size_t>(h), left, top);
  const Magick::Geometry size(static_cast<size_t>(w * mag + 0.5),
                              static_cast<size_t>(h * mag + 0.5));
  for (auto _ : state) {
    Magick::Image img(src);
    img.crop(crop);
    img.filterType(Magick::BoxFilter);
    Magick::Geometry g = size;
    g.aspect(true);
    img.resize(g);
    benchmark::DoNotOptimize(img.constImage());
  }
}

void BM_CacheOurs(benchmark::State& state) {
  auto m = MakeMap(false);
  CentreView(*m, Mag(state));
  m->SetSuppressPaint(false);
  // Two magnifications a hair apart: each setting repaints with a cache of the other's.
  const double mags[2] = {Mag(state), std::nextafter(Mag(state), 1.0)};
  Integer k = 0;
  for (auto _ : state) {
    k = 1 - k;
    m->SetMagnification(mags[k]);
    benchmark::DoNotOptimize(m->InternalImage().ScanLine(0));
  }
}

void BM_CacheMagick(benchmark::State& state) {
  Magick::InitializeMagick(nullptr);
  Magick::ResourceLimits::thread(1);
  const double mag = Mag(state);
  const Magick::Image src(kImgW, kImgH, "RGB", Magick::CharPixel, ImagePixels().data());
  Magick::Geometry g(static_cast<size_t>(kImgW * mag + 0.5),
                     static_cast<size_t>(kImgH * mag + 0.5));
  g.aspect(true);
  for (auto _ : state) {
    Magick::Image img(src);
    img.filterType(Magick::BoxFilter);
    img.resize(g);
    benchmark::DoNotOptimize(img.constImage());
  }
}

void BM_PaintOurs(benchmark::State& state) {
  auto m = MakeMap(true);
  CentreView(*m, Mag(state));
  m->SetSuppressPaint(false);
  for (auto _ : state) {
    m->Paint();
    benchmark::DoNotOptimize(m->InternalImage().ScanLine(0));
  }
}

// Paint with the landmarks less Paint without them, both timed in each iteration (manual
// time: the difference).
void BM_LandmarksOurs(benchmark::State& state) {
  auto m = MakeMap(true);
  CentreView(*m, Mag(state));
  m->SetSuppressPaint(false);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    m->SetSuppressPaint(true);
    m->SetLMClassVisible(0, false);
    const auto t0 = Clock::now();
    m->SetSuppressPaint(false);  // repaints without the landmarks
    const auto t1 = Clock::now();
    m->SetSuppressPaint(true);
    m->SetLMClassVisible(0, true);
    const auto t2 = Clock::now();
    m->SetSuppressPaint(false);  // repaints with them
    const auto t3 = Clock::now();
    state.SetIterationTime(
        std::max(0.0, std::chrono::duration<double>((t3 - t2) - (t1 - t0)).count()));
  }
}

// 10^5 crosses of the landmarks' default size (7) at random points of a 500 x 400 canvas.
void BM_LandmarksPlainLoop(benchmark::State& state) {
  TBitmap b(kCtrlW, kCtrlH, pf15bit);
  std::mt19937_64 gen(53);
  std::uniform_int_distribution<int> ux(1, kCtrlW - 1), uy(1, kCtrlH - 1);
  std::vector<TPoint> pts;
  for (Integer i = 0; i < kLandmarks; ++i) pts.push_back({ux(gen), uy(gen)});
  TCanvas& c = b.Canvas();
  c.Pen().SetColor(0xFF0000);
  for (auto _ : state) {
    for (const TPoint& p : pts) {
      c.MoveTo(p.X - 7, p.Y - 7);
      c.LineTo(p.X + 8, p.Y + 8);
      c.MoveTo(p.X - 7, p.Y + 7);
      c.LineTo(p.X + 8, p.Y - 8);
    }
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
}

void BM_PanOurs(benchmark::State& state) {
  auto m = MakeMap(true);
  CentreView(*m, 1.0);
  m->SetSuppressPaint(false);
  const TPoint start = m->TopLeft();
  Integer step = 0;
  for (auto _ : state) {
    step = (step + 7) % 700;
    m->SetTopLeft({start.X - 350 + step, start.Y});  // repaints
    benchmark::DoNotOptimize(m->InternalImage().ScanLine(0));
  }
}

void Mags(benchmark::internal::Benchmark* b) {
  for (int m : {25, 50, 100, 200, 400}) b->Arg(m);
}

BENCHMARK(BM_ImageOurs)->Name("geomap_image/ours")->Apply(Mags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageMagick)
    ->Name("geomap_image/peer:ImageMagick")
    ->Apply(Mags)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheOurs)->Name("geomap_cache/ours")->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheMagick)
    ->Name("geomap_cache/peer:ImageMagick")
    ->Arg(25)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOurs)->Name("geomap_paint/ours")->Apply(Mags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandmarksOurs)
    ->Name("geomap_landmarks/ours")
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandmarksPlainLoop)
    ->Name("geomap_landmarks/peer:plain_loop")
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanOurs)->Name("geomap_pan/ours")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
