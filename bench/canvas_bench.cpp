// The canvas's raster paths beside plain loops over the same pixels and FreeType.
// - FillRect: a 1920 x 1080 rectangle on a 32-bit surface, beside std::fill of the same pixels
//   (items = pixels, so Google Benchmark's rate is the pixel rate).
// - CopyRect: a 1920 x 1080 copy between 32-bit bitmaps in copy mode (cmSrcCopy) and in the
//   raster operations AND, OR, XOR, inverted source and inverted destination, each beside a
//   loop over the rows doing the same (the unused fourth byte cleared, as the canvas stores it).
// - FloodFill: a 1000 x 800 square of one colour filled from its middle, beside a loop writing
//   every pixel of it.
// - Rectangle and Ellipse with a pen of width 1 and a solid brush, 800 x 600, beside a plain
//   fill of the box.
// - Wide pens: Rectangle, Ellipse and a polyline of three points with pens 3, 1000 and 10^6
//   pixels wide on a surface of 200 x 150, beside a plain fill of the surface: a wide pen costs
//   the part of the surface it covers, not its width.
// - Wide-pen outlines: Rectangle and Ellipse outlines (brush bsClear) with pens 2 and 10 on
//   8000 x 8000 and 4000 x 3000 surfaces: the cost follows the pen's pixels, not the box.
//   Pillow 10 (ImageDraw.rectangle / ellipse with outline and width, /usr/bin/python3, this
//   machine) takes 0.52 ms / 1.2 ms at 8000 x 8000 pen 2 and 0.63 ms / 1.6 ms at 4000 x 3000
//   pen 10. The same shapes filled (solid brush) beside a plain fill of the box.
// - LineTo: 10^4 lines of random direction and up to 200 pixels on a 1000 x 1000 surface,
//   beside Bresenham's integer line loop writing the same number of pixels in line order.
// - Small drawing: 20,000 short lines (LineTo), polylines of four points and rectangles, all
//   within 24 pixels and with a pen 3 pixels wide; 2,000 Draw and StretchDraw calls of a
//   32 x 32 bitmap; an Ellipse outline (pen 1, no brush) of 3000 x 2000. The everyday cost the
//   exact geometry must not raise.
// - TextOut: 10^4 calls of an eight-character text at 13 pixels, beside FreeType loading and
//   rendering the same glyphs (FT_Load_Glyph, FT_Render_Glyph) and blending them into a buffer.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"

namespace {

using namespace kyt;

std::uint32_t* Row32(TBitmap& b, Integer y) {
  return reinterpret_cast<std::uint32_t*>(b.ScanLine(y));
}

void BM_FillRect(benchmark::State& state) {
  TBitmap b(1920, 1080);
  TCanvas& c = b.Canvas();
  Integer k = 0;
  for (auto _ : state) {
    c.Brush().SetColor(RGB(k & 0xFF, 40, 90));
    c.FillRect({0, 0, 1920, 1080});
    ++k;
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_FillRect)->Name("FillRect 1920 x 1080/ours")->Unit(benchmark::kMicrosecond);

void BM_FillRectPeer(benchmark::State& state) {
  std::vector<std::uint32_t> px(1920 * 1080);
  std::uint32_t k = 0;
  for (auto _ : state) {
    std::fill(px.begin(), px.end(), (k & 0xFF) << 16 | 0x285A);
    ++k;
    benchmark::DoNotOptimize(px.data());
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_FillRectPeer)
    ->Name("FillRect 1920 x 1080/peer:std::fill")
    ->Unit(benchmark::kMicrosecond);

// Source and destination of the copies, filled with a pattern.
struct CopyPair {
  TBitmap Src{1920, 1080}, Dst{1920, 1080};
  CopyPair() {
    for (Integer y = 0; y < 1080; ++y)
      for (Integer x = 0; x < 1920; ++x) {
        Row32(Src, y)[x] = static_cast<std::uint32_t>(x * 7 + y * 13) & 0xFFFFFF;
        Row32(Dst, y)[x] = static_cast<std::uint32_t>(x * 3 + y * 5) & 0xFFFFFF;
      }
  }
};

void BM_CopyRect(benchmark::State& state, TCopyMode Mode) {
  CopyPair p;
  TCanvas& c = p.Dst.Canvas();
  c.SetCopyMode(Mode);
  for (auto _ : state) {
    c.CopyRect({0, 0, 1920, 1080}, p.Src.Canvas(), {0, 0, 1920, 1080});
    benchmark::DoNotOptimize(p.Dst.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

// The peer: a loop over the rows combining source and destination pixels with Op.
template <typename Op>
void CopyRows(CopyPair& p, Op op) {
  for (Integer y = 0; y < 1080; ++y) {
    const std::uint32_t* s = Row32(p.Src, y);
    std::uint32_t* d = Row32(p.Dst, y);
    for (Integer x = 0; x < 1920; ++x) d[x] = op(s[x], d[x]) & 0xFFFFFF;
  }
}

void BM_CopyRectPeer(benchmark::State& state, TCopyMode Mode) {
  CopyPair p;
  using U = std::uint32_t;
  for (auto _ : state) {
    switch (Mode) {
      case cmSrcAnd:
        CopyRows(p, [](U s, U d) { return s & d; });
        break;
      case cmSrcPaint:
        CopyRows(p, [](U s, U d) { return s | d; });
        break;
      case cmSrcInvert:
        CopyRows(p, [](U s, U d) { return s ^ d; });
        break;
      case cmNotSrcCopy:
        CopyRows(p, [](U s, U) { return ~s; });
        break;
      case cmDstInvert:
        CopyRows(p, [](U, U d) { return ~d; });
        break;
      default:
        CopyRows(p, [](U s, U) { return s; });
        break;
    }
    benchmark::DoNotOptimize(p.Dst.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

// The copy modes measured, each beside its row loop.
const struct {
  TCopyMode Mode;
  const char* Name;
} kCopyModes[] = {{cmSrcCopy, "cmSrcCopy"},       {cmSrcAnd, "cmSrcAnd"},
                  {cmSrcPaint, "cmSrcPaint"},     {cmSrcInvert, "cmSrcInvert"},
                  {cmNotSrcCopy, "cmNotSrcCopy"}, {cmDstInvert, "cmDstInvert"}};

const bool kCopyRectRegistered = [] {
  for (const auto& m : kCopyModes) {
    const std::string op = std::string("CopyRect ") + m.Name + " 1920 x 1080";
    benchmark::RegisterBenchmark((op + "/ours").c_str(), BM_CopyRect, m.Mode)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((op + "/peer:row loop").c_str(), BM_CopyRectPeer, m.Mode)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

void BM_FloodFill(benchmark::State& state) {
  TBitmap b(1002, 802);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clBlack);
  c.FrameRect({0, 0, 1002, 802});
  Integer k = 0;
  for (auto _ : state) {
    c.Brush().SetColor(RGB(10, 20, 30 + (k & 1)));
    c.FloodFill(500, 400, c.Pixels(500, 400), fsSurface);
    ++k;
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_FloodFill)->Name("FloodFill 1000 x 800/ours")->Unit(benchmark::kMicrosecond);

void BM_FloodFillPeer(benchmark::State& state) {
  TBitmap b(1002, 802);
  std::uint32_t k = 0;
  for (auto _ : state) {
    for (Integer y = 1; y < 801; ++y) std::fill_n(Row32(b, y) + 1, 1000, 0x0A141E + (k & 1));
    ++k;
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 800);
}
BENCHMARK(BM_FloodFillPeer)
    ->Name("FloodFill 1000 x 800/peer:row fill")
    ->Unit(benchmark::kMicrosecond);

void BM_Shape(benchmark::State& state, bool Ellipse) {
  TBitmap b(820, 620);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clYellow);
  for (auto _ : state) {
    if (Ellipse)
      c.Ellipse(10, 10, 810, 610);
    else
      c.Rectangle(10, 10, 810, 610);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK_CAPTURE(BM_Shape, rectangle, false)
    ->Name("Rectangle 800 x 600/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Shape, ellipse, true)
    ->Name("Ellipse 800 x 600/ours")
    ->Unit(benchmark::kMicrosecond);

void BM_ShapePeer(benchmark::State& state) {
  TBitmap b(820, 620);
  for (auto _ : state) {
    for (Integer y = 10; y < 610; ++y) std::fill_n(Row32(b, y) + 10, 800, 0x00FFFF);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ShapePeer)->Name("Rectangle 800 x 600/peer:row fill")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapePeer)->Name("Ellipse 800 x 600/peer:row fill")->Unit(benchmark::kMicrosecond);

void BM_WidePen(benchmark::State& state, int Shape) {
  TBitmap b(200, 150);
  TCanvas& c = b.Canvas();
  c.Pen().SetWidth(static_cast<Integer>(state.range(0)));
  c.Brush().SetColor(clYellow);
  for (auto _ : state) {
    if (Shape == 0)
      c.Rectangle(20, 20, 180, 130);
    else if (Shape == 1)
      c.Ellipse(20, 20, 180, 130);
    else
      c.Polyline({{20, 20}, {180, 130}, {20, 130}});
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 200 * 150);
}
void BM_WidePenPeer(benchmark::State& state) {
  TBitmap b(200, 150);
  for (auto _ : state) {
    for (Integer y = 0; y < 150; ++y) std::fill_n(Row32(b, y), 200, 0x00FFFF);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 200 * 150);
}
// Each shape with pens of 3, 1000 and 10^6 pixels, and the fill beside it under its name.
const bool kWidePens = [] {
  for (const int shape : {0, 1, 2}) {
    const char* names[] = {"Rectangle", "Ellipse", "Polyline"};
    const std::string op = std::string(names[shape]) + ", wide pen, 200 x 150";
    for (auto* b : {benchmark::RegisterBenchmark((op + "/ours").c_str(), BM_WidePen, shape),
                    benchmark::RegisterBenchmark((op + "/peer:fill").c_str(), BM_WidePenPeer)})
      b->Arg(3)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

void BM_WideOutline(benchmark::State& state, bool Ellipse, Integer W, Integer H, bool Filled) {
  TBitmap b(W, H);
  TCanvas& c = b.Canvas();
  c.Pen().SetWidth(static_cast<Integer>(state.range(0)));
  c.Brush().SetStyle(Filled ? bsSolid : bsClear);
  for (auto _ : state) {
    if (Ellipse)
      c.Ellipse(0, 0, W, H);
    else
      c.Rectangle(0, 0, W, H);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
}
// Each outline at 8000 x 8000 with pen 2 and at 4000 x 3000 with pen 10, and the same shapes
// filled (the fill's rows beside the pen's pixels), each filled one beside a row fill of its
// box.
void BM_FilledBoxPeer(benchmark::State& state, Integer W, Integer H) {
  TBitmap b(W, H);
  for (auto _ : state) {
    for (Integer y = 0; y < H; ++y) std::fill_n(Row32(b, y), W, 0x00FFFF);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
}
const bool kWideOutlines = [] {
  struct Size {
    Integer W, H, Pen;
  };
  for (const Size z : {Size{8000, 8000, 2}, Size{4000, 3000, 10}})
    for (const bool filled : {false, true})
      for (const bool ellipse : {false, true}) {
        const std::string op = std::string(ellipse ? "Ellipse" : "Rectangle") +
                               (filled ? " filled, wide pen " : " outline ") + std::to_string(z.W) +
                               " x " + std::to_string(z.H);
        benchmark::RegisterBenchmark((op + "/ours").c_str(), BM_WideOutline, ellipse, z.W, z.H,
                                     filled)
            ->Arg(z.Pen)
            ->Unit(benchmark::kMicrosecond);
        if (filled)
          benchmark::RegisterBenchmark((op + "/peer:row fill").c_str(), BM_FilledBoxPeer, z.W, z.H)
              ->Arg(z.Pen)
              ->Unit(benchmark::kMicrosecond);
      }
  return true;
}();

// Small drawing on a 1000 x 1000 surface (3000 x 2000 for the ellipse).
enum TSmall { smLine, smPolyline, smRectangle, smDraw, smStretchDraw, smEllipse };
void BM_Small(benchmark::State& state, TSmall What) {
  const bool large = What == smEllipse;
  TBitmap b(large ? 3000 : 1000, large ? 2000 : 1000), tile(32, 32);
  tile.Canvas().Brush().SetColor(clTeal);
  tile.Canvas().FillRect({0, 0, 32, 32});
  TCanvas& c = b.Canvas();
  c.Pen().SetWidth(large ? 1 : 3);
  c.Brush().SetStyle(bsClear);
  std::mt19937 g(3);
  std::uniform_int_distribution<Integer> pos(10, 960), len(-24, 24);
  std::vector<TPoint> p;
  for (int i = 0; i < 20000 * 4; ++i) p.push_back({pos(g), pos(g)});
  for (std::size_t i = 1; i < p.size(); ++i)
    if (i % 4 != 0) p[i] = {p[i - i % 4].X + len(g), p[i - i % 4].Y + len(g)};
  for (auto _ : state) {
    switch (What) {
      case smLine:
        for (std::size_t i = 0; i < p.size(); i += 4) {
          c.MoveTo(p[i].X, p[i].Y);
          c.LineTo(p[i + 1].X, p[i + 1].Y);
        }
        break;
      case smPolyline:
        for (std::size_t i = 0; i < p.size(); i += 4)
          c.Polyline({p[i], p[i + 1], p[i + 2], p[i + 3]});
        break;
      case smRectangle:
        for (std::size_t i = 0; i < p.size(); i += 4)
          c.Rectangle(p[i].X, p[i].Y, p[i + 1].X, p[i + 1].Y);
        break;
      case smDraw:
        for (std::size_t i = 0; i < 2000 * 4; i += 4) c.Draw(p[i].X, p[i].Y, tile);
        break;
      case smStretchDraw:
        for (std::size_t i = 0; i < 2000 * 4; i += 4)
          c.StretchDraw({p[i].X, p[i].Y, p[i].X + 48, p[i].Y + 40}, tile);
        break;
      case smEllipse:
        c.Ellipse(0, 0, 3000, 2000);
        break;
    }
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
}
const bool kSmallDrawing = [] {
  const std::pair<TSmall, const char*> cases[] = {
      {smLine, "LineTo 20000 small, pen 3/ours"},
      {smPolyline, "Polyline 20000 small, pen 3/ours"},
      {smRectangle, "Rectangle 20000 small, pen 3/ours"},
      {smDraw, "Draw 2000 of 32 x 32/ours"},
      {smStretchDraw, "StretchDraw 2000 of 32 x 32/ours"},
      {smEllipse, "Ellipse outline 3000 x 2000, pen 1/ours"}};
  for (const auto& [what, name] : cases)
    benchmark::RegisterBenchmark(name, BM_Small, what)->Unit(benchmark::kMicrosecond);
  return true;
}();

// 10^4 line segments in a 1000 x 1000 surface.
std::vector<TPoint> LineEnds() {
  std::mt19937 g(7);
  std::uniform_int_distribution<Integer> pos(200, 799), len(-200, 200);
  std::vector<TPoint> p;
  for (int i = 0; i < 10000; ++i) {
    const TPoint a{pos(g), pos(g)};
    p.push_back(a);
    p.push_back({a.X + len(g), a.Y + len(g)});
  }
  return p;
}

void BM_LineTo(benchmark::State& state) {
  const std::vector<TPoint> p = LineEnds();
  TBitmap b(1000, 1000);
  TCanvas& c = b.Canvas();
  for (auto _ : state) {
    for (std::size_t i = 0; i < p.size(); i += 2) {
      c.MoveTo(p[i].X, p[i].Y);
      c.LineTo(p[i + 1].X, p[i + 1].Y);
    }
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LineTo)->Name("LineTo 10^4 lines/ours")->Unit(benchmark::kMicrosecond);

void BM_LineToPeer(benchmark::State& state) {
  const std::vector<TPoint> p = LineEnds();
  TBitmap b(1000, 1000);
  // Bresenham's integer line, end point left out, pixels written in the order of the line.
  for (auto _ : state) {
    for (std::size_t i = 0; i < p.size(); i += 2) {
      Integer x = p[i].X, y = p[i].Y;
      const Integer dx = std::abs(p[i + 1].X - x), dy = -std::abs(p[i + 1].Y - y);
      const Integer sx = x < p[i + 1].X ? 1 : -1, sy = y < p[i + 1].Y ? 1 : -1;
      Integer err = dx + dy;
      while (x != p[i + 1].X || y != p[i + 1].Y) {
        Row32(b, y)[x] = 0;
        const Integer e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
      }
    }
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LineToPeer)
    ->Name("LineTo 10^4 lines/peer:Bresenham loop")
    ->Unit(benchmark::kMicrosecond);

const char16_t kText[] = u"Value 42";

// The file fontconfig picks for DejaVu Sans (the canvas's face for its default font).
std::string DejaVuSansFile() {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  std::string file;
  FcChar8* f = nullptr;
  if (m != nullptr && FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch)
    file = reinterpret_cast<const char*>(f);
  if (m != nullptr) FcPatternDestroy(m);
  FcPatternDestroy(pat);
  return file;
}

void BM_TextOut(benchmark::State& state) {
  TBitmap b(400, 300);
  TCanvas& c = b.Canvas();
  c.Font().SetHeight(-13);
  c.Brush().SetStyle(bsClear);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) c.TextOut((i * 37) % 300, (i * 11) % 280, kText);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TextOut)->Name("TextOut 10^4 calls/ours")->Unit(benchmark::kMillisecond);

void BM_TextOutPeer(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  const std::string file = DejaVuSansFile();
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
    state.SkipWithError("FreeType cannot open the font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 13);
  std::vector<Byte> surface(400 * 300 * 4, 255);
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      Integer pen = (i * 37) % 300;
      const Integer base = (i * 11) % 280 + 13;
      for (const char16_t* t = kText; *t != 0; ++t) {
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, *t), FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
          continue;
        const FT_Bitmap& g = face->glyph->bitmap;
        const Integer left = pen + face->glyph->bitmap_left, top = base - face->glyph->bitmap_top;
        for (unsigned r = 0; r < g.rows; ++r)
          for (unsigned k = 0; k < g.width; ++k) {
            const Integer x = left + static_cast<Integer>(k), y = top + static_cast<Integer>(r);
            const Integer a = g.buffer[r * static_cast<unsigned>(g.pitch) + k];
            if (a == 0 || x < 0 || y < 0 || x >= 400 || y >= 300) continue;
            Byte* p = &surface[(static_cast<std::size_t>(y) * 400 + x) * 4];
            for (int ch = 0; ch < 3; ++ch)
              p[ch] = static_cast<Byte>((p[ch] * (255 - a) + 127) / 255);
          }
        pen += static_cast<Integer>((face->glyph->advance.x + 32) >> 6);
      }
    }
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_TextOutPeer)->Name("TextOut 10^4 calls/peer:FreeType")->Unit(benchmark::kMillisecond);

}  // namespace
