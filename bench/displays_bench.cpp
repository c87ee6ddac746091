// The costly work of the displays.
// - sevenseg_cache: TSevenSeg::CreateImageCache at the default size (cells of 48 x 60): per
//   character one master digit of 312 x 432 assembled with flood fills, then reduced by
//   HALFTONE into its cell; 21 characters. The peer reduces the same 21 master digits with
//   ImageMagick's box filter (Magick++, one thread), so the ratio shows what the flood fills
//   and the assembly add. sevenseg_reduce times our 21 reductions alone against the same peer.
// - sevenseg_paint: a caption change (one Paint) of a shown display of 4000 x 3000 pixels (cells
//   of 994 x 2984), beside a plain loop that writes the same 12 million pixels once into a
//   32-bit buffer: the ratio is what the control adds to filling its area.
// - sevenseg_paint 8000x8000 on 640x480: the same on a display far larger than its form,
//   beside a plain fill of the form's pixels: a paint costs what shows of the display.
// - sevenseg_resize: a resize of that display between 4000 and 3999 pixels wide, which rebuilds
//   the cache of 21 cells of 994 x 2984 (62 million pixels) and paints, beside a plain loop
//   writing 62 million pixels.
// - rasterlab_dots: 10^5 dots (98 glyphs of 32 x 32 dots) painted by PaintRasterChar at dot
//   sizes 1 (single pixels) and 3, beside a plain loop writing the same pixels through
//   ScanLine.
#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "controls/KYT_RasterLab.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/forms.h"

namespace {

using namespace kyt;

// The 21 master digits of a default display, as bitmaps and as ImageMagick images.
struct Masters {
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;
  std::vector<Magick::Image> Images;
  Masters() {
    Magick::InitializeMagick(nullptr);
    Magick::ResourceLimits::thread(1);
    TSevenSeg s;
    for (Char c : SevenSegCharList) {
      s.CreateDigit(c, false);
      auto b = std::make_unique<TBitmap>();
      b->Assign(const_cast<TBitmap*>(&s.DigitImage()));
      std::vector<Byte> rgb;
      rgb.reserve(312 * 432 * 3);
      for (Integer y = 0; y < 432; ++y)
        for (Integer x = 0; x < 312; ++x) {
          const TColor p = b->GetPixel(x, y);
          rgb.insert(rgb.end(), {GetRValue(p), GetGValue(p), GetBValue(p)});
        }
      Images.emplace_back(312, 432, "RGB", Magick::CharPixel, rgb.data());
      Bitmaps.push_back(std::move(b));
    }
  }
};

Masters& TheMasters() {
  static Masters m;
  return m;
}

void BM_SevenSegCache(benchmark::State& state) {
  TSevenSeg s;
  for (auto _ : state) {
    s.CreateImageCache();
    benchmark::DoNotOptimize(s.ImageCache().ScanLine(0));
  }
}
BENCHMARK(BM_SevenSegCache)->Name("sevenseg_cache/ours")->Unit(benchmark::kMillisecond);

void BM_SevenSegReduce(benchmark::State& state) {
  Masters& m = TheMasters();
  TBitmap cache(21 * 48, 60);
  TCanvas& c = cache.Canvas();
  c.SetStretchMode(HALFTONE);
  for (auto _ : state) {
    for (Integer k = 0; k < 21; ++k)
      c.CopyRect({k * 48, 0, (k + 1) * 48, 60}, m.Bitmaps[static_cast<std::size_t>(k)]->Canvas(),
                 {0, 0, 312, 432});
    benchmark::DoNotOptimize(cache.ScanLine(0));
  }
}
BENCHMARK(BM_SevenSegReduce)->Name("sevenseg_reduce/ours")->Unit(benchmark::kMillisecond);

void BM_MagickBoxReduce(benchmark::State& state) {
  Masters& m = TheMasters();
  for (auto _ : state) {
    for (const Magick::Image& src : m.Images) {
      Magick::Image img(src);
      img.filterType(Magick::BoxFilter);
      img.resize(Magick::Geometry("48x60!"));
      benchmark::DoNotOptimize(img.constImage());
    }
  }
}
BENCHMARK(BM_MagickBoxReduce)
    ->Name("sevenseg_cache/peer:ImageMagick")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagickBoxReduce)
    ->Name("sevenseg_reduce/peer:ImageMagick")
    ->Unit(benchmark::kMillisecond);

// A shown form holding a display of 4000 x 3000 pixels.
struct LargeDisplay {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>();
  TSevenSeg* Display;
  LargeDisplay() {
    Form->SetBounds(0, 0, 4000, 3000);
    Display = new TSevenSeg(Form.get());
    Display->SetParent(Form.get());
    Display->SetBounds(0, 0, 4000, 3000);
    Form->Show();
    Application().ProcessMessages();
  }
};

void BM_SevenSegPaint(benchmark::State& state) {
  LargeDisplay d;
  bool odd = false;
  for (auto _ : state) {
    d.Display->SetCaption((odd = !odd) ? u"12.34" : u"-8:8.");
    Application().ProcessMessages();
  }
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_SevenSegPaint)->Name("sevenseg_paint/4000x3000/ours")->Unit(benchmark::kMillisecond);

// Writes Pixels 32-bit pixels once per iteration.
void FillPeer(benchmark::State& state, std::size_t Pixels) {
  std::vector<std::uint32_t> buffer(Pixels);
  std::uint32_t v = 0x333333;
  for (auto _ : state) {
    std::fill(buffer.begin(), buffer.end(), v ^= 1);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<Int64>(Pixels));
}
void BM_SevenSegPaintPeer(benchmark::State& state) {
  FillPeer(state, 4000 * 3000);
}
BENCHMARK(BM_SevenSegPaintPeer)
    ->Name("sevenseg_paint/4000x3000/peer:fill")
    ->Unit(benchmark::kMillisecond);

void BM_SevenSegResize(benchmark::State& state) {
  LargeDisplay d;
  bool odd = false;
  for (auto _ : state) {
    d.Display->SetBounds(0, 0, (odd = !odd) ? 3999 : 4000, 3000);
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_SevenSegResize)->Name("sevenseg_resize/4000x3000/ours")->Unit(benchmark::kMillisecond);

void BM_SevenSegResizePeer(benchmark::State& state) {
  FillPeer(state, std::size_t{21} * 994 * 2984);
}
BENCHMARK(BM_SevenSegResizePeer)
    ->Name("sevenseg_resize/4000x3000/peer:fill")
    ->Unit(benchmark::kMillisecond);

// A display of 8000 x 8000 pixels on a shown form of 640 x 480: each caption change repaints
// what shows of it, beside a plain fill of those 640 x 480 pixels.
void BM_SevenSegPaintOversized(benchmark::State& state) {
  TForm form;
  form.SetBounds(0, 0, 640, 480);
  auto* display = new TSevenSeg(&form);
  display->SetParent(&form);
  display->SetBounds(0, 0, 8000, 8000);
  form.Show();
  Application().ProcessMessages();
  bool odd = false;
  for (auto _ : state) {
    display->SetCaption((odd = !odd) ? u"12.34" : u"-8:8.");
    Application().ProcessMessages();
  }
}
BENCHMARK(BM_SevenSegPaintOversized)
    ->Name("sevenseg_paint/8000x8000 on 640x480/ours")
    ->Unit(benchmark::kMillisecond);

void BM_SevenSegPaintOversizedPeer(benchmark::State& state) {
  FillPeer(state, 640 * 480);
}
BENCHMARK(BM_SevenSegPaintOversizedPeer)
    ->Name("sevenseg_paint/8000x8000 on 640x480/peer:fill")
    ->Unit(benchmark::kMillisecond);

// 98 glyphs of 32 x 32 lit dots: 100352 dots.
constexpr Integer kGlyphs = 98;

TRDCharMatrix FullGlyph() {
  TRDCharMatrix m;
  m.FontWidth = 32;
  m.FontHeight = 32;
  m.LeftMostBit[u'#'] = 0;
  m.RightMostBit[u'#'] = 31;
  for (auto& row : m.BitData[u'#']) row = 0xFFFFFFFFu;
  return m;
}

void BM_RasterDots(benchmark::State& state) {
  const auto size = static_cast<Integer>(state.range(0));
  const Integer pitch = size + 1, glyph = 32 * pitch;
  const TRDCharMatrix m = FullGlyph();
  TBitmap b(kGlyphs * glyph, glyph);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    for (Integer g = 0; g < kGlyphs; ++g)
      PaintRasterChar(c, m, g * glyph, 0, u'#', size, 1, clLime, false);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs * 1024);
}
BENCHMARK(BM_RasterDots)->Name("rasterlab_dots/ours")->Arg(1)->Arg(3);

void BM_RasterDotsPeer(benchmark::State& state) {
  const auto size = static_cast<Integer>(state.range(0));
  const Integer pitch = size + 1, glyph = 32 * pitch;
  const TRDCharMatrix m = FullGlyph();
  TBitmap b(kGlyphs * glyph, glyph);
  const std::uint32_t raw = b.Encode(clLime);
  for (auto _ : state) {
    for (Integer g = 0; g < kGlyphs; ++g)
      for (Integer r = 0; r < 32; ++r) {
        const std::uint32_t bits = m.BitData[u'#'][r];
        for (Integer dy = 0; dy < size; ++dy) {
          auto* line = reinterpret_cast<std::uint32_t*>(b.ScanLine(r * pitch + dy));
          for (Integer k = 0; k < 32; ++k)
            if (bits >> k & 1u)
              for (Integer dx = 0; dx < size; ++dx) line[g * glyph + k * pitch + dx] = raw;
        }
      }
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * kGlyphs * 1024);
}
BENCHMARK(BM_RasterDotsPeer)->Name("rasterlab_dots/peer:scanline")->Arg(1)->Arg(3);

}  // namespace
