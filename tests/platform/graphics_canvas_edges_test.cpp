// The canvas at the edges of the coordinate range: coordinates, sizes and origins near +-2^31,
// pens up to the largest Integer wide, font heights at the edges. The test build runs under
// UndefinedBehaviorSanitizer, so a signed overflow anywhere ends the test. Pixels are checked
// against pictures worked by hand and against references worked here in 64- and 128-bit
// arithmetic; the work of each call (the canvas's step counter) against the area it may change.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_geometry.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/images.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

using testing_util::Picture;
using Rows = std::vector<std::string>;
using Int128 = __int128;

constexpr Integer kMax = INT_MAX, kMin = INT_MIN;

// The canvas's steps (rows, pixels and line steps visited) during f.
template <class F>
std::uint64_t WorkOf(F&& f) {
  const std::uint64_t before = detail::CanvasWork.load();
  f();
  return detail::CanvasWork.load() - before;
}

// A white surface of 32 bits per pixel, black pen of width 1, red brush.
std::unique_ptr<TBitmap> WhiteSurface(Integer W, Integer H) {
  auto b = std::make_unique<TBitmap>(W, H);
  TCanvas& c = b->Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, W, H});
  c.Brush().SetColor(clRed);
  return b;
}

// Rows of '.' of width W, with the rows From .. To-1 set to Fill.
void SetRows(Rows& r, Integer From, Integer To, char Fill) {
  for (Integer y = From; y < To; ++y) r[static_cast<std::size_t>(y)].assign(r[0].size(), Fill);
}

Integer CountPixels(const TBitmap& b, TColor c) {
  Integer n = 0;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
  return n;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// ---- the exact geometry ------------------------------------------------------------------------

TEST(CanvasGeometry, IntegerSquareRootsAreFloorsOfTheRoots) {
  using detail::ISqrt;
  using detail::TUInt256;
  using detail::UInt128;
  // Known roots (Python's math.isqrt): isqrt(10^30) = 10^15, isqrt(2^250) = 2^125,
  // isqrt(2^250 - 1) = 2^125 - 1, isqrt(10^38) = 10^19.
  const UInt128 e15 = 1000000000000000ull, e19 = 10000000000000000000ull;
  EXPECT_TRUE(ISqrt(TUInt256::Product(e15 * e15, 1)) == e15);
  EXPECT_TRUE(ISqrt(TUInt256::Product(e19, e19)) == e19);
  const UInt128 p125 = UInt128{1} << 125;
  EXPECT_TRUE(ISqrt(TUInt256::Product(p125, p125)) == p125);
  // 2^250 - 1 = (2^125 - 1)(2^125 + 1) + 0: its root lies just below 2^125.
  EXPECT_TRUE(ISqrt(TUInt256::Product(p125 - 1, p125 + 1)) == p125 - 1);
  // Every magnitude: r^2 <= V < (r + 1)^2, V = a b from factors of 1 to 127 bits.
  std::mt19937_64 rnd(7);
  for (int i = 0; i < 4000; ++i) {
    auto factor = [&] {
      const int bits = static_cast<int>(rnd() % 127) + 1;
      const UInt128 v = (UInt128{rnd()} << 64) | rnd();
      return v >> (128 - bits);
    };
    const TUInt256 v = TUInt256::Product(factor(), factor());
    const UInt128 r = ISqrt(v);
    ASSERT_TRUE(TUInt256::Product(r, r) <= v) << i;
    ASSERT_TRUE(v < TUInt256::Product(r + 1, r + 1)) << i;
  }
}

TEST(CanvasGeometry, RowsHoldThePixelsThePixelTestsAccept) {
  // Ovals and capsules of every magnitude: the run Row(y) gives is exactly the set of pixels
  // Contains accepts near its ends (Contains being the plain test of one pixel's centre).
  std::mt19937_64 rnd(11);
  auto value = [&](int bits) {
    return static_cast<Int64>(rnd() % (std::uint64_t{1} << bits)) - (Int64{1} << (bits - 1));
  };
  auto check = [&](const auto& shape, Int64 y, const char* what) {
    const detail::TRun r = shape.Row(y);
    for (Int64 d = -3; d <= 3; ++d) {
      if (!r.Empty()) {
        ASSERT_EQ(shape.Contains(r.A + d, y), d >= 0 && r.A + d < r.B) << what << " row " << y;
        ASSERT_EQ(shape.Contains(r.B - 1 + d, y), d <= 0 && r.B - 1 + d >= r.A)
            << what << " row " << y;
      }
    }
    if (r.Empty())
      for (Int64 d = -3; d <= 3; ++d) ASSERT_FALSE(shape.Contains(value(8) + d, y)) << what;
  };
  for (int i = 0; i < 3000; ++i) {
    const int bits = 4 + static_cast<int>(rnd() % 31);
    detail::TDevRect box{value(bits + 2), value(bits + 2), 0, 0};
    box.Right = box.Left + static_cast<Int64>(rnd() % (std::uint64_t{1} << bits)) + 1;
    box.Bottom = box.Top + static_cast<Int64>(rnd() % (std::uint64_t{1} << bits)) + 1;
    detail::TOval oval = detail::TOval::Ellipse(box);
    if (i % 3 == 1) {
      oval.CX = static_cast<Int64>(rnd() % static_cast<std::uint64_t>(box.Width() + 1));
      oval.CY = static_cast<Int64>(rnd() % static_cast<std::uint64_t>(box.Height() + 1));
    }
    const Int64 y = box.Top + static_cast<Int64>(rnd() % static_cast<std::uint64_t>(box.Height()));
    check(oval, y, "oval");
    detail::TCapsule cap{{2 * value(bits + 2), 2 * value(bits + 2)},
                         {2 * value(bits + 2), 2 * value(bits + 2)},
                         static_cast<Int64>(rnd() % (std::uint64_t{1} << (bits % 31))) + 1};
    if (i % 5 == 0) cap.B = cap.A;
    check(cap,
          cap.Top() + static_cast<Int64>(rnd() % static_cast<std::uint64_t>(
                                                     std::max<Int64>(1, cap.Bottom() - cap.Top()))),
          "capsule");
  }
  // Capsules at the ends of the small values that ordinary drawing takes: end points and rows
  // near +-2^26, widths up to 2^20 and beyond.
  for (int i = 0; i < 2000; ++i) {
    auto coord = [&] {
      const Int64 edge = (Int64{1} << 26) - static_cast<Int64>(rnd() % 3);
      return rnd() % 2 ? edge - static_cast<Int64>(rnd() % 5000) : -edge + 1;
    };
    detail::TCapsule cap{{coord(), coord()},
                         {coord(), coord()},
                         (Int64{1} << 20) - 2 + static_cast<Int64>(rnd() % 4)};
    if (i % 4 == 0) cap.Width = static_cast<Int64>(rnd() % 50) + 1;
    if (i % 7 == 0) cap.B = cap.A;
    check(cap,
          cap.Top() + static_cast<Int64>(rnd() % static_cast<std::uint64_t>(
                                                     std::max<Int64>(1, cap.Bottom() - cap.Top()))),
          "capsule near 2^26");
  }
}

TEST(CanvasGeometry, CapsuleRowsInBlocksEqualTheRowsOneByOne) {
  // Rows carries the band's bounds from row to row; each run equals Row's, worked on its own,
  // for capsules of every direction (vertical, horizontal, both signs), magnitude and width,
  // and discs.
  std::mt19937_64 rnd(5);
  auto value = [&](int bits) {
    return static_cast<Int64>(rnd() % (std::uint64_t{1} << bits)) - (Int64{1} << (bits - 1));
  };
  for (int i = 0; i < 3000; ++i) {
    const int bits = 3 + static_cast<int>(rnd() % 34);
    detail::TCapsule cap{{value(bits), value(bits)},
                         {value(bits), value(bits)},
                         static_cast<Int64>(rnd() % (std::uint64_t{1} << (bits % 25 + 1))) + 1};
    switch (i % 6) {
      case 0:
        cap.B = cap.A;
        break;
      case 1:
        cap.B.X = cap.A.X;
        break;
      case 2:
        cap.B.Y = cap.A.Y;
        break;
      default:
        break;
    }
    // Up to 200 rows from a row at or above the top.
    const Int64 y0 = cap.Top() - static_cast<Int64>(rnd() % 3);
    const Int64 n = std::min<Int64>(200, cap.Bottom() - y0 + 2);
    std::vector<detail::TRun> rows(static_cast<std::size_t>(n));
    cap.Rows(y0, y0 + n, rows.data());
    for (Int64 k = 0; k < n; ++k) {
      const detail::TRun one = cap.Row(y0 + k);
      const detail::TRun got = rows[static_cast<std::size_t>(k)];
      ASSERT_EQ(got.Empty(), one.Empty()) << i << " row " << y0 + k;
      if (!one.Empty()) {
        ASSERT_EQ(got.A, one.A) << i << " row " << y0 + k;
        ASSERT_EQ(got.B, one.B) << i << " row " << y0 + k;
      }
    }
  }
}

// ---- shapes 2^31 pixels wide ----------------------------------------------------------------

TEST(CanvasEdges, ShapesTwoToThe31PixelsWideFillTheirRows) {
  // The box -2^30 .. 2^30 by 30 .. 120 on a surface of 200 x 150: the surface holds the middle
  // 200 columns of a box 2^31 pixels wide. There the ellipse keeps all but 2^-44 of its half
  // height (1 - (200 / 2^30)^2 under the root), so its rows are all of rows 30 .. 119, as the
  // rectangle's are. With a pen of width 1 the border pixels (a 4-neighbour outside) are rows
  // 30 and 119; the brush fills rows 31 .. 118: 400 pen pixels and 17,600 brush pixels. The
  // full pie and chord (equal radials) are the ellipse; the arc its 400 border pixels.
  constexpr Integer L = -(1 << 30), R = 1 << 30;
  Rows filled(150, std::string(200, '.')), border = filled;
  SetRows(filled, 30, 31, '#');
  SetRows(filled, 31, 119, 'o');
  SetRows(filled, 119, 120, '#');
  SetRows(border, 30, 31, '#');
  SetRows(border, 119, 120, '#');
  // Radials to the right and to the left of the centre (0, 75): the upper half, rows 30 .. 74
  // (pixel centres above y = 75), with the pen on rows 30 and 74; the chord between the same
  // points is the diameter, so the chord is the same half. The half arc is row 30.
  Rows half(150, std::string(200, '.')), halfArc = half;
  SetRows(half, 30, 31, '#');
  SetRows(half, 31, 74, 'o');
  SetRows(half, 74, 75, '#');
  SetRows(halfArc, 30, 31, '#');
  struct Case {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    const Rows& Expect;
  };
  const Case cases[] = {
      {"Rectangle", [](TCanvas& c) { c.Rectangle(L, 30, R, 120); }, filled},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(L, 30, R, 120, 40, 30); }, filled},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(L, 30, R, 120); }, filled},
      {"full Pie", [](TCanvas& c) { c.Pie(L, 30, R, 120, 5, 5, 5, 5); }, filled},
      {"full Chord", [](TCanvas& c) { c.Chord(L, 30, R, 120, 5, 5, 5, 5); }, filled},
      {"full Arc", [](TCanvas& c) { c.Arc(L, 30, R, 120, 5, 5, 5, 5); }, border},
      {"half Pie", [](TCanvas& c) { c.Pie(L, 30, R, 120, R, 75, L, 75); }, half},
      {"half Chord", [](TCanvas& c) { c.Chord(L, 30, R, 120, R, 75, L, 75); }, half},
      {"half Arc", [](TCanvas& c) { c.Arc(L, 30, R, 120, R, 75, L, 75); }, halfArc},
      // The widest boxes of all: from the least to the largest Integer.
      {"Ellipse of the whole range", [](TCanvas& c) { c.Ellipse(kMin, 30, kMax, 120); }, filled},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    auto b = WhiteSurface(200, 150);
    k.Draw(b->Canvas());
    EXPECT_EQ(Picture(*b), k.Expect);
  }
}

// ---- origins near the edges --------------------------------------------------------------

TEST(CanvasEdges, AnOriginNearTheEdgeDoesNotWrap) {
  // Each drawing lies wholly right of, below or left of the surface once the origin is added
  // (worked in 64 bits in the comments): it changes no pixel.
  struct Case {
    const char* Name;
    TPoint Origin;
    std::function<void(TCanvas&)> Draw;
  };
  const Case cases[] = {
      // x from 2^31 - 11 to 2^31 + 89.
      {"line",
       {kMax - 10, 0},
       [](TCanvas& c) {
         c.MoveTo(0, 10);
         c.LineTo(100, 10);
       }},
      {"rectangle", {kMax - 10, 0}, [](TCanvas& c) { c.Rectangle(0, 0, 100, 100); }},
      {"filled rectangle",
       {kMax - 10, kMax - 10},
       [](TCanvas& c) {
         c.FillRect({0, 0, 100, 100});
       }},
      {"ellipse", {kMax - 10, 0}, [](TCanvas& c) { c.Ellipse(0, 0, 100, 100); }},
      {"frame",
       {kMax - 10, 0},
       [](TCanvas& c) {
         c.FrameRect({0, 0, 100, 100});
       }},
      // y from 2^31 - 11 downwards.
      {"polygon",
       {0, kMax - 10},
       [](TCanvas& c) {
         c.Polygon({{0, 0}, {100, 0}, {50, 100}});
       }},
      // x from -2^31 - 90 to -2^31 + 10.
      {"line on the left",
       {kMin + 10, 0},
       [](TCanvas& c) {
         c.MoveTo(-100, 10);
         c.LineTo(0, 10);
       }},
      {"text", {kMax - 10, 0}, [](TCanvas& c) { c.TextOut(0, 5, u"Wrap"); }},
      {"copy",
       {kMax - 10, 0},
       [](TCanvas& c) {
         TBitmap src(30, 30);
         c.CopyRect({0, 0, 100, 100}, src.Canvas(), {0, 0, 30, 30});
       }},
      // Drawn with its corner at 2^32 - 2: logically beyond the Integer range too.
      {"bitmap",
       {kMax, 0},
       [](TCanvas& c) {
         TBitmap src(30, 30);
         c.Draw(kMax, 0, src);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    auto b = WhiteSurface(200, 150);
    b->Canvas().SetOrigin(k.Origin);
    b->Canvas().Pen().SetColor(clBlue);
    k.Draw(b->Canvas());
    EXPECT_EQ(CountPixels(*b, clWhite), 200 * 150);
  }
}

TEST(CanvasEdges, ClipRectAndPixelsAtTheEdges) {
  // The clip rectangle is kept in device coordinates; read back it is moved by the origin in
  // 64 bits and held within the Integer range.
  auto b = WhiteSurface(20, 10);
  TCanvas& c = b->Canvas();
  struct Case {
    TPoint Origin;
    TRect Expect;  // ClipRect of the whole surface
  };
  const Case cases[] = {
      {{0, 0}, {0, 0, 20, 10}},
      {{kMax, kMax}, {-kMax, -kMax, 20 - kMax, 10 - kMax}},
      // 0 - (-2^31) = 2^31 is held at 2^31 - 1.
      {{kMin, kMin}, {kMax, kMax, kMax, kMax}},
      {{kMin + 5, 3}, {kMax - 4, -3, kMax, 7}},
  };
  for (const Case& k : cases) {
    c.SetOrigin(k.Origin);
    c.ResetClipRect();
    EXPECT_EQ(c.ClipRect(), k.Expect);
  }
  // A clip rectangle given at the top of the range: device columns (kMax - 12) + (25 - kMax)
  // = 13 .. 25, of which the surface has 13 .. 19; read back, the part on the surface: logical
  // columns kMax - 12 .. kMax - 6 (right side kMax - 5).
  c.SetOrigin({25 - kMax, 0});
  c.SetClipRect({kMax - 12, 2, kMax, 8});
  EXPECT_EQ(c.ClipRect(), (TRect{kMax - 12, 2, kMax - 5, 8}));
  c.Brush().SetColor(clBlue);
  c.FillRect({kMin, kMin, kMax, kMax});
  EXPECT_EQ(CountPixels(*b, clBlue), 7 * 6);
  EXPECT_EQ(c.Pixels(kMax - 12, 2), clBlue);
  EXPECT_EQ(c.Pixels(kMax - 13, 2), CLR_INVALID);
  // A side whose device value lies beyond 2^31 - 1 is held there (beyond every surface): the
  // clip at device columns kMax - 5 .. kMax does not meet the surface, and is read back empty
  // at its left side: logical column (kMax - 5) - (kMax - 5) = 0.
  c.SetOrigin({kMax - 5, 0});
  c.SetClipRect({0, 0, 10, 10});
  EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 0, 10}));
  c.ResetClipRect();
  // Pixels and SetPixels of logical points whose device points lie 2^32 - 2 right and 2^32
  // left of the corner: nothing there (once they wrapped round to (-2, -2) and (0, 0)).
  c.SetOrigin({kMax, kMax});
  EXPECT_EQ(c.Pixels(kMax, kMax), CLR_INVALID);
  c.SetPixels(kMax, kMax, clGreen);
  c.SetOrigin({kMin, kMin});
  EXPECT_EQ(c.Pixels(kMin, kMin), CLR_INVALID);
  c.SetPixels(kMin, kMin, clGreen);
  EXPECT_EQ(CountPixels(*b, clGreen), 0);
}

// ---- wide pens -----------------------------------------------------------------------------

TEST(CanvasEdges, WidePensCostTheVisibleArea) {
  // On a surface of 200 x 150, a pen at least 1000 pixels wide along any of these outlines
  // covers every pixel: the farthest pixel from the outline lies 85 pixels from it (the corners
  // of the surface from the corners of the box 20 .. 180 by 20 .. 130, 28 pixels; its centre
  // from the box's top and bottom, 55). The work is bounded by the surface's 30,000 pixels,
  // whatever the width.
  struct Case {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
  };
  const Case cases[] = {
      {"Rectangle", [](TCanvas& c) { c.Rectangle(20, 20, 180, 130); }},
      {"RoundRect", [](TCanvas& c) { c.RoundRect(20, 20, 180, 130, 40, 30); }},
      {"Ellipse", [](TCanvas& c) { c.Ellipse(20, 20, 180, 130); }},
      {"Arc", [](TCanvas& c) { c.Arc(20, 20, 180, 130, 180, 75, 20, 75); }},
      {"Pie", [](TCanvas& c) { c.Pie(20, 20, 180, 130, 180, 75, 20, 75); }},
      {"Chord", [](TCanvas& c) { c.Chord(20, 20, 180, 130, 180, 75, 20, 75); }},
      {"Polygon",
       [](TCanvas& c) {
         c.Polygon({{20, 20}, {180, 20}, {100, 130}});
       }},
      {"Polyline",
       [](TCanvas& c) {
         c.Polyline({{20, 20}, {180, 130}, {20, 130}});
       }},
      {"LineTo",
       [](TCanvas& c) {
         c.MoveTo(20, 75);
         c.LineTo(180, 75);
       }},
  };
  for (const Integer width : {1000, 10000, 100000, 1000000, kMax}) {
    for (const TPenStyle style : {psSolid, psInsideFrame}) {
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Name << ", width " << width << ", style " << style);
        auto b = WhiteSurface(200, 150);
        b->Canvas().Pen().SetWidth(width);
        b->Canvas().Pen().SetStyle(style);
        const std::uint64_t work = WorkOf([&] { k.Draw(b->Canvas()); });
        // psInsideFrame keeps the pen inside the box: a shape's outline then fills its box.
        if (style == psSolid || std::string(k.Name) == "Polygon" ||
            std::string(k.Name) == "Polyline" || std::string(k.Name) == "LineTo")
          EXPECT_EQ(CountPixels(*b, clBlack), 200 * 150);
        // A quadratic cost in the width would be 10^6 times this at the least.
        EXPECT_LE(work, 16u * 200 * 150);
      }
    }
  }
}

TEST(CanvasEdges, WidePenOutlinesCostTheirPenPixels) {
  // Outlines in a box of S x S: a pen of width w covers about 4 S w pixels of the box's S^2,
  // and the work follows the former; a fill adds its rows (a run each), not a cell per pixel.
  struct Case {
    const char* Name;
    std::function<void(TCanvas&, Integer S)> Draw;
  };
  const Case cases[] = {
      {"Rectangle", [](TCanvas& c, Integer S) { c.Rectangle(0, 0, S, S); }},
      {"RoundRect", [](TCanvas& c, Integer S) { c.RoundRect(0, 0, S, S, S / 5, S / 7); }},
      {"Ellipse", [](TCanvas& c, Integer S) { c.Ellipse(0, 0, S, S); }},
      {"Arc", [](TCanvas& c, Integer S) { c.Arc(0, 0, S, S, S, S / 2, 0, S / 2); }},
      {"Polygon",
       [](TCanvas& c, Integer S) {
         c.Polygon({{0, 0}, {S - 1, 0}, {S - 1, S - 1}, {0, S - 1}});
       }},
      {"Polyline",
       [](TCanvas& c, Integer S) {
         c.Polyline({{0, 0}, {S - 1, 0}, {S - 1, S - 1}, {0, S - 1}, {0, 0}, {S / 2, S / 3}});
       }},
  };
  constexpr Integer S = 1500;
  for (const TBrushStyle brush : {bsClear, bsSolid})
    for (const Integer width : {2, 10}) {
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Name << ", width " << width << ", brush " << brush);
        auto b = WhiteSurface(S, S);
        b->Canvas().Pen().SetWidth(width);
        b->Canvas().Brush().SetStyle(brush);
        const std::uint64_t work = WorkOf([&] { k.Draw(b->Canvas(), S); });
        EXPECT_GT(CountPixels(*b, clBlack), 0);
        EXPECT_LE(work, 16u * 4 * S * static_cast<std::uint64_t>(width + 2));
      }
    }
  // Small ones through an exclusive-or pen, where a pixel written twice would show, partly off
  // the surface, with and without a hatched fill: the pixels of the per-pixel paths.
  for (const TBrushStyle brush : {bsClear, bsDiagCross})
    for (const Integer width : {2, 3, 6, 7}) {
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.Name << " in xor, width " << width << ", brush " << brush);
        auto fast = WhiteSurface(90, 70), plain = WhiteSurface(90, 70);
        for (TBitmap* b : {fast.get(), plain.get()}) {
          TCanvas& c = b->Canvas();
          c.Pen().SetWidth(width);
          c.Pen().SetMode(pmXor);
          c.Pen().SetColor(clLime);
          c.Brush().SetStyle(brush);
          c.Brush().SetColor(clRed);
          c.SetOrigin({4, -3});
        }
        k.Draw(fast->Canvas(), 80);
        {
          detail::TCanvasPerPixel reference;
          k.Draw(plain->Canvas(), 80);
        }
        EXPECT_TRUE(SamePixels(*fast, *plain));
      }
    }
}

// Draws a shape on a white surface of 64 x 48 through Origin with a pen of width Width, and
// compares every pixel with Expect(x, y) ('#' the pen, 'o' the brush, '.' white); the work must
// stay within the surface's area, however large or far away the shape.
template <class Draw, class Reference>
void ExpectFarShape(TPoint Origin, Integer Width, Draw&& DrawShape, Reference&& Expect) {
  constexpr Integer W = 64, H = 48;
  auto b = WhiteSurface(W, H);
  TCanvas& c = b->Canvas();
  c.SetOrigin(Origin);
  c.Pen().SetWidth(Width);
  const std::uint64_t work = WorkOf([&] { DrawShape(c); });
  Rows expect(H, std::string(W, '.'));
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      expect[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = Expect(x, y);
  EXPECT_EQ(Picture(*b), expect);
  EXPECT_LE(work, 16u * W * H);
}

// Whether the doubled point Q lies within W (doubled units) of the segment A .. B, worked with
// the segment's foot point: for 0 < t = (Q - A).d < |d|^2 the point's offset from the line is
// ((Q - A) |d|^2 - t d) / |d|^2. Exact in 128 bits for |d| below 2^12 and coordinates below 2^36.
bool NearSegment(Int128 qx, Int128 qy, Int128 ax, Int128 ay, Int128 bx, Int128 by, Int128 W) {
  const Int128 dx = bx - ax, dy = by - ay, vx = qx - ax, vy = qy - ay;
  const Int128 dd = dx * dx + dy * dy, t = vx * dx + vy * dy;
  if (dd == 0 || t <= 0) return vx * vx + vy * vy <= W * W;
  if (t >= dd) return (qx - bx) * (qx - bx) + (qy - by) * (qy - by) <= W * W;
  const Int128 ox = vx * dd - t * dx, oy = vy * dd - t * dy;
  return ox * ox + oy * oy <= W * W * dd * dd;
}

TEST(CanvasEdges, WideLinesCoverThePixelsWithinHalfTheirWidth) {
  // A pen of width w covers the pixels whose centres lie within w / 2 of its path; the path's
  // points are pixel centres for odd widths and pixel corners (half a pixel up and left) for
  // even ones. Far-away paths with pens wide enough to reach the surface of 64 x 48, their
  // round ends and sides crossing it; the reference tests every pixel with NearSegment.
  struct Case {
    const char* Name;
    std::vector<TPoint> Points;
    Integer Width;
    TPoint Origin;
  };
  const Case cases[] = {
      // A disc of radius 1,000,000.5 whose edge crosses row 24 at x = 30.
      {"disc", {{-999970, 24}}, 2000001, {0, 0}},
      // The same through an origin near the edge: -999970 = (kMax - 999970) - kMax.
      {"disc through the origin", {{kMax - 999970, 24}}, 2000001, {-kMax, 0}},
      // A disc 989,949,493.5 from its centre: the edge passes 0.16 pixels from (0, 0).
      {"disc far up and left", {{-700000000, -700000000}}, 1979898987, {0, 0}},
      {"even disc far up and left", {{-700000000, -700000000}}, 1979898986, {0, 0}},
      // Segments with short directions far away, their sides crossing the surface.
      // A segment 1,789 pixels long, 10^9 pixels up and left of the surface: the side of its
      // band crosses the surface at a slope of 2.
      {"slanting band far away",
       {{-894427559, 447212819}, {-894426759, 447214419}},
       2000000000,
       {0, 0}},
      // A vertical segment 10^9 pixels left: the band's side at x = 30.
      {"vertical band far left", {{-1000000000, -500}, {-1000000000, 500}}, 2000000061, {0, 0}},
      // From the top of the range: the nearest end lies 1,073,741,824 pixels right of (32, 20),
      // the pen's half width 1,073,741,823.5.
      {"segment at the top of the range",
       {{kMax - 1000, 20}, {kMax, 30}},
       kMax,
       {1073741856 + 1000 - kMax, 0}},
      {"polyline of two far segments",
       {{-300000000, -300000000}, {-299999000, -299998500}, {-299998000, -299999000}},
       848528200,
       {0, 0}},
      {"thin slanting segment across the surface", {{-10, -3}, {70, 41}}, 9, {0, 0}},
      {"even slanting segment across the surface", {{-10, 50}, {74, -6}}, 6, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const Int128 odd = k.Width % 2;
    std::vector<std::pair<Int128, Int128>> d;
    for (const TPoint& p : k.Points)
      d.push_back({2 * (Int128{p.X} + k.Origin.X) + odd, 2 * (Int128{p.Y} + k.Origin.Y) + odd});
    ExpectFarShape(
        k.Origin, k.Width, [&](TCanvas& c) { c.Polyline(k.Points); },
        [&](Integer x, Integer y) {
          bool in = false;
          for (std::size_t i = 0; i < d.size() && !in; ++i) {
            const auto& e = d[std::min(i + 1, d.size() - 1)];
            in = NearSegment(2 * x + 1, 2 * y + 1, d[i].first, d[i].second, e.first, e.second,
                             k.Width);
          }
          return in ? '#' : '.';
        });
  }
}

// ---- ovals -----------------------------------------------------------------------------------

// The pixel (x, y) (device) lies inside the ellipse of the box L .. R by T .. B when its
// centre does: a^2 B'^2 + b^2 A'^2 <= A'^2 B'^2 in doubled coordinates, a = 2x + 1 - (L + R),
// A' = R - L, b and B' likewise. Exact in 128 bits for A' and B' whose product stays below
// 2^60.
bool InEllipse(Int128 x, Int128 y, Int128 L, Int128 T, Int128 R, Int128 B) {
  if (x < L || x >= R || y < T || y >= B) return false;
  const Int128 a = 2 * x + 1 - (L + R), b = 2 * y + 1 - (T + B), A = R - L, Bh = B - T;
  return a * a * Bh * Bh + b * b * A * A <= A * A * Bh * Bh;
}

TEST(CanvasEdges, LargeEllipsesFollowTheirEquation) {
  // Ellipses millions of pixels across, placed by coordinates and origins near the edges so
  // that their sides cross the surface of 64 x 48. A pen of width 1 draws the border pixels
  // (inside, a 4-neighbour outside); a pen of width w the ring between the ellipse of the box
  // grown by w / 2 up and left and (w - 1) / 2 down and right, and the one of the box shrunk
  // by (w - 1) / 2 + 1 up and left and w / 2 + 1 down and right (the pixels the pen reaches
  // from the border pixels, as along a path); the brush fills the rest of the inside.
  struct Case {
    const char* Name;
    TRect Box;  // logical
    TPoint Origin;
    Integer Width;
  };
  const Case cases[] = {
      // A circle of radius 2^23 whose right side runs down the surface near x = 30.
      {"right side", {-(1 << 24) + 30, 24 - (1 << 23), 30, 24 + (1 << 23)}, {0, 0}, 1},
      {"right side, wide pen", {-(1 << 24) + 30, 24 - (1 << 23), 30, 24 + (1 << 23)}, {0, 0}, 7},
      {"right side, even pen", {-(1 << 24) + 30, 24 - (1 << 23), 30, 24 + (1 << 23)}, {0, 0}, 12},
      // The same box given at the top of the range, through the origin.
      {"right side through the origin",
       {kMax - (1 << 24), kMax - (1 << 24), kMax, kMax},
       {30 - kMax, 24 + (1 << 23) - kMax},
       3},
      // A wide flat ellipse whose top crosses the surface, its box reaching below -2^31.
      {"top", {kMin, 20, kMax, 20 + (1 << 20)}, {-(1 << 20), 0}, 1},
      {"top, pen 2^20 + 1", {kMin, 20, kMax, 20 + (1 << 20)}, {-(1 << 20), 0}, (1 << 20) + 1},
      // A circle of radius 2^23 whose lower right side runs through (32, 24) at 45 degrees.
      {"diagonal side",
       {-14320218, -14320226, -14320218 + (1 << 24), -14320226 + (1 << 24)},
       {0, 0},
       1},
      {"diagonal side, pen 5",
       {-14320218, -14320226, -14320218 + (1 << 24), -14320226 + (1 << 24)},
       {0, 0},
       5},
      // An ellipse 2^25 by 2^23 across whose side passes (32, 24) where its parameter is 45
      // degrees, through an origin at the edge.
      {"oblique side through the origin",
       {kMax - (1 << 25), -7160101, kMax, -7160101 + (1 << 23)},
       {4913965 - kMax, 0},
       1},
      {"oblique side, pen 2^15 + 1",
       {kMax - (1 << 25), -7160101, kMax, -7160101 + (1 << 23)},
       {4913965 - kMax, 0},
       (1 << 15) + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const Int128 L = Int128{k.Box.Left} + k.Origin.X, T = Int128{k.Box.Top} + k.Origin.Y;
    const Int128 R = Int128{k.Box.Right} + k.Origin.X, B = Int128{k.Box.Bottom} + k.Origin.Y;
    const Int128 lo = k.Width / 2, hi = (k.Width - 1) / 2;
    ExpectFarShape(
        k.Origin, k.Width, [&](TCanvas& c) { c.Ellipse(k.Box); },
        [&](Integer x, Integer y) {
          const bool in = InEllipse(x, y, L, T, R, B);
          bool pen;
          if (k.Width == 1)
            pen = in && (!InEllipse(x - 1, y, L, T, R, B) || !InEllipse(x + 1, y, L, T, R, B) ||
                         !InEllipse(x, y - 1, L, T, R, B) || !InEllipse(x, y + 1, L, T, R, B));
          else
            pen = InEllipse(x, y, L - lo, T - lo, R + hi, B + hi) &&
                  !InEllipse(x, y, L + hi + 1, T + hi + 1, R - lo - 1, B - lo - 1);
          return pen ? '#' : (in ? 'o' : '.');
        });
  }
}

// ---- every routine -------------------------------------------------------------------------

// The names of the routines TCanvas declares in its public part, read from canvas.h.
std::set<std::string> PublicCanvasRoutines() {
  std::istringstream in(
      testing_util::ReadSource(testing_util::SourceTop() / "platform/graphics/canvas.h"));
  std::set<std::string> names;
  std::string line;
  bool inClass = false, isPublic = false;
  int depth = 0;
  const std::regex routine(R"((~?[A-Za-z_]\w*)\s*\()");
  while (std::getline(in, line)) {
    const std::string code = line.substr(0, line.find("//"));
    if (!inClass) {
      if (std::regex_search(code, std::regex(R"(^class TCanvas\b[^;]*$)"))) inClass = true;
      if (!inClass) continue;
    }
    if (depth == 1 && std::regex_search(code, std::regex(R"(^\s*(public|private|protected):)")))
      isPublic = code.find("public:") != std::string::npos;
    std::smatch m;
    if (depth == 1 && isPublic && std::regex_search(code, m, routine)) names.insert(m[1]);
    for (char ch : code) depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
    if (depth == 0 && code.find('}') != std::string::npos) break;
  }
  return names;
}

// One call: its coordinates C (x and y alternately, moved by the origin), its other values F
// (sizes, source rectangles: not moved) and the font's height.
struct TCallArgs {
  std::array<Integer, 8> C{};
  std::array<Integer, 4> F{};
  Integer FontHeight = -11;
};

// What a routine does with its arguments, and the values it returns (compared between the
// ways a call is drawn).
using TExercise = std::function<std::vector<Int64>(TCanvas&, const TCallArgs&)>;

struct TRoutineCase {
  std::vector<std::string> Names;  // the routines it exercises
  TExercise Run;
  // The coordinate pairs of C whose box (grown by the pen) holds everything the call can draw;
  // 0 when that is not known beforehand (text, flood fill).
  int ReachPairs = 0;
  // Added to the reach: the pen's width and what the call adds beyond its points.
  Int64 ReachMargin = 0;
};

// A PNG image of 3 x 2 pixels, half of them half transparent.
TPngImage& HalfTransparentImage() {
  static TPngImage p;
  if (p.Empty()) {
    p.SetSize(3, 2);
    for (std::size_t i = 0; i < p.Pixels().size(); i += 4) {
      p.Pixels()[i] = static_cast<Byte>(40 * i);
      p.Pixels()[i + 1] = 200;
      p.Pixels()[i + 2] = 90;
      p.Pixels()[i + 3] = i % 8 == 0 ? 255 : 128;
    }
  }
  return p;
}

// A bitmap of 7 x 5 pixels of different colours.
TBitmap& SmallBitmap() {
  static TBitmap s(7, 5);
  static const bool once = [] {
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 7; ++x) s.SetPixel(x, y, RGB(30 * x, 40 * y, (x + y) % 2 ? 255 : 0));
    return true;
  }();
  (void)once;
  return s;
}

std::vector<TRoutineCase> RoutineCases() {
  auto pt = [](const TCallArgs& a, int i) { return TPoint{a.C[2 * i], a.C[2 * i + 1]}; };
  auto rect = [](const TCallArgs& a, int i) {
    return TRect{a.C[2 * i], a.C[2 * i + 1], a.C[2 * i + 2], a.C[2 * i + 3]};
  };
  auto none = [](auto&& f) {
    return [f](TCanvas& c, const TCallArgs& a) {
      f(c, a);
      return std::vector<Int64>{};
    };
  };
  auto textFont = [](TCanvas& c, const TCallArgs& a) {
    c.Font().SetHeight(a.FontHeight);
    c.Font().SetOrientation(a.F[1] % 2 == 0 ? 0 : 450);
  };
  return {
      {{"Pixels"},
       [pt](TCanvas& c, const TCallArgs& a) {
         return std::vector<Int64>{c.Pixels(pt(a, 0).X, pt(a, 0).Y)};
       },
       1,
       0},
      {{"SetPixels"},
       none([pt](TCanvas& c, const TCallArgs& a) { c.SetPixels(pt(a, 0).X, pt(a, 0).Y, clBlue); }),
       1,
       0},
      {{"MoveTo", "LineTo"},
       none([pt](TCanvas& c, const TCallArgs& a) {
         c.MoveTo(pt(a, 0).X, pt(a, 0).Y);
         c.LineTo(pt(a, 1).X, pt(a, 1).Y);
       }),
       2,
       0},
      {{"Polyline"},
       none([pt](TCanvas& c, const TCallArgs& a) {
         c.Polyline({pt(a, 0), pt(a, 1), pt(a, 2), pt(a, 3)});
       }),
       4,
       0},
      {{"Polygon"},
       none([pt](TCanvas& c, const TCallArgs& a) {
         c.Polygon({pt(a, 0), pt(a, 1), pt(a, 2), pt(a, 3)});
       }),
       4,
       0},
      {{"Rectangle"},
       none([rect](TCanvas& c, const TCallArgs& a) { c.Rectangle(rect(a, 0)); }),
       2,
       0},
      {{"Ellipse"}, none([rect](TCanvas& c, const TCallArgs& a) { c.Ellipse(rect(a, 0)); }), 2, 0},
      {{"RoundRect"},
       none([rect](TCanvas& c, const TCallArgs& a) {
         const TRect r = rect(a, 0);
         c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, a.F[0], a.F[1]);
       }),
       2,
       0},
      {{"Arc"},
       none([](TCanvas& c, const TCallArgs& a) {
         c.Arc(a.C[0], a.C[1], a.C[2], a.C[3], a.C[4], a.C[5], a.C[6], a.C[7]);
       }),
       2,
       0},
      {{"Pie"},
       none([](TCanvas& c, const TCallArgs& a) {
         c.Pie(a.C[0], a.C[1], a.C[2], a.C[3], a.C[4], a.C[5], a.C[6], a.C[7]);
       }),
       2,
       0},
      {{"Chord"},
       none([](TCanvas& c, const TCallArgs& a) {
         c.Chord(a.C[0], a.C[1], a.C[2], a.C[3], a.C[4], a.C[5], a.C[6], a.C[7]);
       }),
       2,
       0},
      {{"FillRect"},
       none([rect](TCanvas& c, const TCallArgs& a) { c.FillRect(rect(a, 0)); }),
       2,
       0},
      {{"FrameRect"},
       none([rect](TCanvas& c, const TCallArgs& a) { c.FrameRect(rect(a, 0)); }),
       2,
       0},
      {{"FloodFill"},
       none([pt](TCanvas& c, const TCallArgs& a) {
         const TPoint p = pt(a, 0);
         c.FloodFill(p.X, p.Y, c.Pixels(p.X, p.Y), a.F[0] % 2 == 0 ? fsSurface : fsBorder);
       }),
       0,
       0},
      {{"TextOut", "PenPos"},
       none([pt, textFont](TCanvas& c, const TCallArgs& a) {
         textFont(c, a);
         const TPoint p = pt(a, 0);
         c.TextOut(p.X, p.Y, u"Ag\u00e9W");
         // The pen moves past the text, held within the Integer range.
         const Int64 x = std::min<Int64>(Int64{p.X} + c.TextWidth(u"Ag\u00e9W"), kMax);
         EXPECT_EQ(c.PenPos(), (TPoint{static_cast<Integer>(x), p.Y}));
       }),
       0,
       0},
      {{"TextRect"},
       none([pt, rect, textFont](TCanvas& c, const TCallArgs& a) {
         textFont(c, a);
         c.TextRect(rect(a, 0), pt(a, 2).X, pt(a, 2).Y, u"Ag\u00e9W");
       }),
       0,
       0},
      {{"TextExtent", "TextWidth", "TextHeight"},
       [textFont](TCanvas& c, const TCallArgs& a) {
         textFont(c, a);
         const TSize s = c.TextExtent(u"Ag\u00e9W");
         EXPECT_EQ(c.TextWidth(u"Ag\u00e9W"), s.cx);
         EXPECT_EQ(c.TextHeight(u"Ag\u00e9W"), s.cy);
         return std::vector<Int64>{s.cx, s.cy};
       },
       0,
       0},
      {{"Draw"},
       none([pt](TCanvas& c, const TCallArgs& a) {
         TBitmap& s = SmallBitmap();
         s.SetTransparent(a.F[0] % 2 != 0);
         c.Draw(pt(a, 0).X, pt(a, 0).Y, s);
         s.SetTransparent(false);
       }),
       1,
       8},
      {{"StretchDraw"},
       none([rect](TCanvas& c, const TCallArgs& a) {
         if (a.F[0] % 2 == 0)
           c.StretchDraw(rect(a, 0), SmallBitmap());
         else
           c.StretchDraw(rect(a, 0), HalfTransparentImage());
       }),
       2,
       0},
      {{"BlendImage"},
       none([rect](TCanvas& c, const TCallArgs& a) {
         const TPngImage& p = HalfTransparentImage();
         c.BlendImage(rect(a, 0), p.Pixels().data(), p.Width(), p.Height());
       }),
       2,
       0},
      {{"CopyRect"},
       none([rect](TCanvas& c, const TCallArgs& a) {
         c.SetStretchMode(a.F[0] % 2 == 0 ? COLORONCOLOR : HALFTONE);
         c.CopyRect(rect(a, 0), SmallBitmap().Canvas(), {a.F[0], a.F[1], a.F[2], a.F[3]});
       }),
       2,
       0},
      {{"StretchBitmap"},
       none([rect](TCanvas& c, const TCallArgs& a) {
         c.SetStretchMode(a.F[1] % 2 == 0 ? HALFTONE : BLACKONWHITE);
         c.StretchBitmap(rect(a, 0), SmallBitmap(), {a.F[0], a.F[1], a.F[2], a.F[3]}, true);
       }),
       2,
       0},
  };
}

// Routines of TCanvas's public part that take no coordinates, with the reason they are left out
// of the check below. A new routine must be added to the cases above or here.
const std::map<std::string, std::string> kLeftOut = {
    {"KYT_CLASSNAME", "the class's name"},
    {"TCanvas", "the constructor: no coordinates"},
    {"~TCanvas", "the destructor"},
    {"Target", "the surface: no coordinates"},
    {"SetTarget", "the surface: no coordinates"},
    {"HandleAllocated", "whether there is a surface"},
    {"IsPrinterCanvas", "a flag"},
    {"SetIsPrinterCanvas", "a flag"},
    {"Pen", "the settings; pen widths up to the largest Integer are drawn with below"},
    {"Brush", "the settings; brush styles do not change coordinates"},
    {"Font", "the settings; font heights at the edges are drawn with below"},
    {"SetPen", "copies the settings (Pen)"},
    {"SetBrush", "copies the settings (Brush)"},
    {"SetFont", "copies the settings (Font)"},
    {"SetPenPos", "stores a point; LineTo draws from it above"},
    {"CopyMode", "a raster operation: no coordinates"},
    {"SetCopyMode", "a raster operation: no coordinates"},
    {"StretchMode", "a resampling rule: no coordinates"},
    {"SetStretchMode", "a resampling rule: no coordinates"},
    {"ClipRect", "checked at the edges in ClipRectAndPixelsAtTheEdges (and set below)"},
    {"SetClipRect", "checked at the edges in ClipRectAndPixelsAtTheEdges (and set below)"},
    {"ResetClipRect", "no arguments"},
    {"Origin", "the origins below; read back in ClipRectAndPixelsAtTheEdges"},
    {"SetOrigin", "every call below is drawn through origins at the edges"},
};

// Values from the edges of the range, and device positions near the surface (reached through
// the origin) so that many calls also draw something.
const Integer kEdges[] = {
    0,    1,        -1,   1 << 15,  -(1 << 15), (1 << 15) - 1, -(1 << 15) - 1, 1 << 30, -(1 << 30),
    kMax, kMax - 1, kMin, kMin + 1, 100,        -100};
const Int64 kNearSurface[] = {-40, -3, -1, 0, 1, 5, 17, 30, 47, 48, 60, 1 << 15};
const TPoint kOrigins[] = {{0, 0},       {kMax - 10, kMax - 10}, {kMin + 10, kMin + 10},
                           {kMin, kMax}, {kMax, kMin},           {-(1 << 30), 1 << 30},
                           {7, -3}};
const Integer kPenWidths[] = {1, 1, 2, 3, 8, (1 << 15) + 1, 1 << 20, kMax - 1, kMax};
// Font heights: the common ones, and now and then one at the edges (the font engine then renders
// its largest glyphs, 4000 pixels high, which takes its time).
const Integer kFontHeights[] = {-11, 14, -30, 9, 0, -1};
const Integer kEdgeFontHeights[] = {kMin, kMin + 1, -(1 << 15), 1 << 15, kMax};

struct TCallSettings {
  TPoint Origin;
  Integer PenWidth;
  TPenStyle PenStyle;
  bool Clip;
  TRect ClipDevice;  // set through the origin in logical coordinates
};

// A logical coordinate whose device value is Target, held within the Integer range.
Integer Logical(Int64 Target, Integer Origin) {
  return static_cast<Integer>(std::clamp<Int64>(Target - Origin, kMin, kMax));
}

void Apply(TCanvas& c, const TCallSettings& s, TPoint Origin) {
  c.SetOrigin({0, 0});
  c.ResetClipRect();
  if (s.Clip) c.SetClipRect(s.ClipDevice);
  c.SetOrigin(Origin);
  c.Pen().SetWidth(s.PenWidth);
  c.Pen().SetStyle(s.PenStyle);
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clRed);
  c.Font().SetColor(clNavy);
}

// A surface with a few lines on white, so that flood fills meet borders.
std::unique_ptr<TBitmap> PatternSurface(Integer W, Integer H) {
  auto b = WhiteSurface(W, H);
  TCanvas& c = b->Canvas();
  c.Pen().SetColor(clGreen);
  c.MoveTo(0, H / 3);
  c.LineTo(W, H / 2);
  c.MoveTo(W / 2, 0);
  c.LineTo(W / 3, H);
  return b;
}

// Coordinates and origins moved against each other by (sx, sy) where every value still fits
// an Integer: the same device geometry by other logical numbers.
std::optional<std::pair<TPoint, TCallArgs>> Shifted(TPoint O, const TCallArgs& a) {
  auto fits = [](Int64 v) { return v >= kMin && v <= kMax; };
  for (const Int64 k : {2, 3, 1}) {
    const Int64 sx = O.X / k + (k == 1 ? 0 : 17), sy = O.Y / k - (k == 1 ? 0 : 11);
    if (sx == 0 && sy == 0) continue;
    bool ok = fits(Int64{O.X} - sx) && fits(Int64{O.Y} - sy);
    TCallArgs b = a;
    for (std::size_t i = 0; i < a.C.size(); ++i) {
      const Int64 v = Int64{a.C[i]} + (i % 2 == 0 ? sx : sy);
      ok = ok && fits(v);
      b.C[i] = static_cast<Integer>(v);
    }
    if (ok)
      return std::make_pair(TPoint{static_cast<Integer>(O.X - sx), static_cast<Integer>(O.Y - sy)},
                            b);
  }
  return std::nullopt;
}

TEST(CanvasEdges, EveryPublicRoutineAtTheEdgesOfTheRange) {
  // The class: every routine TCanvas declares in its public part, read from canvas.h; each is
  // exercised below or left out with a reason.
  const std::vector<TRoutineCase> cases = RoutineCases();
  std::set<std::string> covered;
  for (const TRoutineCase& k : cases) covered.insert(k.Names.begin(), k.Names.end());
  const std::set<std::string> declared = PublicCanvasRoutines();
  ASSERT_GT(declared.size(), 30u);
  for (const std::string& name : declared)
    EXPECT_TRUE(covered.count(name) || kLeftOut.count(name))
        << "TCanvas::" << name << " is neither checked at the edges nor left out with a reason";
  for (const auto& [name, why] : kLeftOut)
    EXPECT_TRUE(declared.count(name)) << name << " is left out but no longer declared";

  // Each call is drawn three ways on a surface of 48 x 36: by the span paths, by the per-pixel
  // paths, and with its coordinates and origin moved against each other (where the numbers
  // allow); the three agree. A call whose reach (its points' box grown by the pen), worked in
  // 64 bits, misses the surface changes nothing. Its work stays within a bound a few times the
  // surface's area: a cost growing with the coordinates or the pen's width would exceed it.
  constexpr Integer W = 48, H = 36;
  const std::uint64_t bound = 64u * (W * H + W + H);
  for (const TRoutineCase& k : cases) {
    std::mt19937 rnd(std::hash<std::string>()(k.Names[0]) & 0xFFFFFFu);
    auto pick = [&](auto& list) {
      return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(rnd)];
    };
    for (int round = 0; round < 250; ++round) {
      TCallSettings s;
      s.Origin = pick(kOrigins);
      s.PenWidth = pick(kPenWidths);
      s.PenStyle = round % 7 == 3 ? psInsideFrame : round % 11 == 5 ? psDash : psSolid;
      s.Clip = round % 5 == 4;
      s.ClipDevice = {5, 4, 40, 30};
      TCallArgs a;
      for (std::size_t i = 0; i < a.C.size(); ++i) {
        const Integer o = i % 2 == 0 ? s.Origin.X : s.Origin.Y;
        a.C[i] = rnd() % 3 == 0 ? pick(kEdges) : Logical(pick(kNearSurface), o);
      }
      for (Integer& f : a.F) f = pick(kEdges);
      a.FontHeight = round % 40 == 7 ? pick(kEdgeFontHeights) : pick(kFontHeights);
      if (k.Names[0] == "CopyRect" || k.Names[0] == "StretchBitmap")
        for (Integer& f : a.F)
          if (rnd() % 2 == 0) f = static_cast<Integer>(rnd() % 12) - 2;
      // Half the rectangles the right way round.
      if (round % 2 == 0) {
        for (std::size_t i : {0, 1})
          if (a.C[i] > a.C[i + 2]) std::swap(a.C[i], a.C[i + 2]);
        for (std::size_t i : {0, 1})
          if (a.F[i] > a.F[i + 2]) std::swap(a.F[i], a.F[i + 2]);
      }
      SCOPED_TRACE(testing::Message()
                   << k.Names[0] << ", round " << round << ", origin (" << s.Origin.X << ", "
                   << s.Origin.Y << "), pen " << s.PenWidth << " style " << s.PenStyle << ", C "
                   << a.C[0] << " " << a.C[1] << " " << a.C[2] << " " << a.C[3] << " " << a.C[4]
                   << " " << a.C[5] << " " << a.C[6] << " " << a.C[7] << ", F " << a.F[0] << " "
                   << a.F[1] << " " << a.F[2] << " " << a.F[3] << ", font " << a.FontHeight);
      auto fast = PatternSurface(W, H), plain = PatternSurface(W, H), before = PatternSurface(W, H);
      Apply(fast->Canvas(), s, s.Origin);
      Apply(plain->Canvas(), s, s.Origin);
      std::vector<Int64> got;
      const std::uint64_t work = WorkOf([&] { got = k.Run(fast->Canvas(), a); });
      EXPECT_LE(work, bound);
      {
        detail::TCanvasPerPixel reference;
        EXPECT_EQ(k.Run(plain->Canvas(), a), got);
      }
      EXPECT_TRUE(SamePixels(*fast, *plain)) << "the per-pixel paths differ";
      if (const auto moved = Shifted(s.Origin, a)) {
        auto other = PatternSurface(W, H);
        Apply(other->Canvas(), s, moved->first);
        EXPECT_EQ(k.Run(other->Canvas(), moved->second), got);
        EXPECT_TRUE(SamePixels(*fast, *other))
            << "moved by the origin to (" << moved->first.X << ", " << moved->first.Y << ")";
      }
      if (k.ReachPairs > 0) {
        Int64 x0 = LLONG_MAX, y0 = LLONG_MAX, x1 = LLONG_MIN, y1 = LLONG_MIN;
        for (int i = 0; i < k.ReachPairs; ++i) {
          const Int64 x = Int64{a.C[2 * i]} + s.Origin.X, y = Int64{a.C[2 * i + 1]} + s.Origin.Y;
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
        const Int64 m = Int64{s.PenWidth} + 2 + k.ReachMargin;
        if (x1 + m < 0 || y1 + m < 0 || x0 - m >= W || y0 - m >= H)
          EXPECT_TRUE(SamePixels(*fast, *before)) << "a call beyond the surface drew";
      }
    }
  }
}

// ---- text and images -----------------------------------------------------------------------

TEST(CanvasEdges, TextAtTheEdgesOfTheRange) {
  TBitmap probe(4, 4);
  TCanvas& c = probe.Canvas();
  // Font heights at the edges: the largest size the font engine renders (an em of 4000
  // pixels) for every height beyond it, either sign.
  c.Font().SetHeight(-4000);
  const TSize largest = c.TextExtent(u"Ag");
  for (const Integer h : {kMin, kMin + 1, -(1 << 20), kMax}) {
    SCOPED_TRACE(h);
    c.Font().SetHeight(h);
    const TSize s = c.TextExtent(u"Ag");
    EXPECT_EQ(s.cx, largest.cx);
    EXPECT_GE(s.cy, largest.cy - 1);
    EXPECT_LE(s.cy, largest.cy + 1);
  }
  // Text written through an origin that puts it on the surface from logical coordinates at the
  // top of the range is the text written there directly; text whose device position lies
  // beyond 2^31 is not written at all (it once wrapped round to the left edge).
  auto direct = WhiteSurface(120, 40), moved = WhiteSurface(120, 40),
       beyond = WhiteSurface(120, 40);
  direct->Canvas().TextOut(-2, 10, u"Wrap");
  moved->Canvas().SetOrigin({3 - kMax, 0});
  moved->Canvas().TextOut(kMax - 5, 10, u"Wrap");
  beyond->Canvas().SetOrigin({kMax, 0});
  beyond->Canvas().TextOut(kMax, 10, u"Wrap");  // device x = 2^32 - 2
  EXPECT_TRUE(SamePixels(*direct, *moved));
  EXPECT_GT(CountPixels(*direct, clWhite), 0);
  EXPECT_LT(CountPixels(*direct, clWhite), 120 * 40);
  EXPECT_EQ(CountPixels(*beyond, clWhite), 120 * 40);
  // The pen moves past the text, held within the Integer range.
  EXPECT_EQ(beyond->Canvas().PenPos(), (TPoint{kMax, 10}));
  // A long text in the largest font, turned by 45 degrees and underlined: its underline's
  // box is some 10^12 pixels, of which the surface shows 64 x 48; the work follows the surface
  // (and the glyphs, one step each).
  auto b = WhiteSurface(64, 48);
  TCanvas& t = b->Canvas();
  t.Font().SetHeight(-4000);
  t.Font().SetOrientation(450);
  TFontStyles bars;
  bars.Include(fsUnderline);
  bars.Include(fsStrikeOut);
  t.Font().SetStyle(bars);
  const String text(300, u'W');
  const std::uint64_t work = WorkOf([&] { t.TextOut(-100, 100, text); });
  EXPECT_LE(work, 16u * 64 * 48 + 4 * text.size());
}

TEST(CanvasEdges, ImagesBeyondTheIntegerRangeOfLogicalCoordinates) {
  // Draw(X, Y) puts the image's corner at (X, Y): at the top of the range its far corner lies
  // beyond 2^31 - 1 in logical coordinates, and the origin brings it onto the surface.
  TBitmap& s = SmallBitmap();
  auto direct = WhiteSurface(20, 12), moved = WhiteSurface(20, 12);
  direct->Canvas().Draw(3, 2, s);
  moved->Canvas().SetOrigin({3 - (kMax - 2), 2 - (kMax - 1)});
  moved->Canvas().Draw(kMax - 2, kMax - 1, s);
  EXPECT_TRUE(SamePixels(*direct, *moved));
  EXPECT_EQ(moved->Canvas().Origin(), (TPoint{3 - (kMax - 2), 2 - (kMax - 1)}));
  EXPECT_EQ(moved->GetPixel(3 + 6, 2 + 4), s.GetPixel(6, 4));
  // A stretch from a source rectangle 2^32 - 1 pixels wide into 20 columns: each column
  // averages the source pixels it covers that exist (none), at the cost of the 20 columns.
  auto b = WhiteSurface(20, 12);
  b->Canvas().SetStretchMode(HALFTONE);
  const std::uint64_t work = WorkOf([&] {
    b->Canvas().StretchBitmap({0, 0, 20, 12}, s, {kMin, kMin, kMax, kMax}, false);
  });
  EXPECT_LE(work, 64u * 20 * 12);
}

}  // namespace
}  // namespace kyt
