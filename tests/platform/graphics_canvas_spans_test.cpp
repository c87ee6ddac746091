// The canvas's span paths against its plain per-pixel paths: random drawing steps on surfaces of
// random noise, in every pixel format, pen mode, brush style and copy mode, with clip
// rectangles and origins, must leave the same stored bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {
namespace {

class Random {
 public:
  explicit Random(unsigned Seed) : FGen(Seed) {}
  Integer In(Integer Lo, Integer Hi) {  // Lo .. Hi inclusive
    return std::uniform_int_distribution<Integer>(Lo, Hi)(FGen);
  }
  bool Chance(int Percent) { return In(0, 99) < Percent; }
  TColor Color() { return static_cast<TColor>(In(0, 0xFFFFFF)); }
  // A coordinate mostly on the surface, sometimes well outside it.
  Integer Coord(Integer Size) {
    if (Chance(10)) return In(-3 * Size, 4 * Size);
    return In(-4, Size + 4);
  }

 private:
  std::mt19937 FGen;
};

void FillNoise(TBitmap& b, Random& rnd) {
  for (Integer y = 0; y < b.Height(); ++y) {
    Byte* row = b.ScanLine(y);
    for (Integer i = 0; i < b.RowBytes(); ++i) row[i] = static_cast<Byte>(rnd.In(0, 255));
  }
  // Stored values beyond a format's bits (the unused byte of 32-bit pixels, the 16th bit of
  // 15-bit ones) stay as they are: both paths must treat them alike.
}

// Index of the first byte where the two bitmaps differ, -1 when equal.
long FirstDifference(const TBitmap& a, const TBitmap& b) {
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer i = 0; i < a.RowBytes(); ++i)
      if (a.ScanLine(y)[i] != b.ScanLine(y)[i]) return long{y} * a.RowBytes() + i;
  return -1;
}

// Settings of one drawing step, applied to both canvases.
struct Settings {
  TColor PenColor, BrushColor, FontColor;
  Integer PenWidth;
  TPenStyle PenStyle;
  TPenMode PenMode;
  TBrushStyle BrushStyle;
  TCopyMode CopyMode;
  TStretchMode StretchMode;
  bool Clip;
  TRect ClipRect;
  TPoint Origin;
  Integer FontHeight;
  TFontStyles FontStyle;
  TFontQuality Quality;
  Integer Orientation;

  void Apply(TCanvas& c) const {
    c.Pen().SetColor(PenColor);
    c.Pen().SetWidth(PenWidth);
    c.Pen().SetStyle(PenStyle);
    c.Pen().SetMode(PenMode);
    c.Brush().SetColor(BrushColor);
    c.Brush().SetStyle(BrushStyle);
    c.SetCopyMode(CopyMode);
    c.SetStretchMode(StretchMode);
    c.SetOrigin(Origin);
    if (Clip)
      c.SetClipRect(ClipRect);
    else
      c.ResetClipRect();
    c.Font().SetColor(FontColor);
    c.Font().SetHeight(FontHeight);
    c.Font().SetStyle(FontStyle);
    c.Font().SetQuality(Quality);
    c.Font().SetOrientation(Orientation);
  }
};

Settings RandomSettings(Random& rnd, Integer W, Integer H) {
  static const TCopyMode kModes[] = {cmBlackness,  cmDstInvert,   cmMergeCopy, cmMergePaint,
                                     cmNotSrcCopy, cmNotSrcErase, cmPatCopy,   cmPatInvert,
                                     cmPatPaint,   cmSrcAnd,      cmSrcCopy,   cmSrcErase,
                                     cmSrcInvert,  cmSrcPaint,    cmWhiteness, 0x00E20746};
  Settings s{};
  s.PenColor = rnd.Color();
  s.BrushColor = rnd.Color();
  s.FontColor = rnd.Color();
  s.PenWidth = rnd.Chance(70) ? 1 : rnd.In(2, 5);
  s.PenStyle = static_cast<TPenStyle>(rnd.Chance(50) ? psSolid : rnd.In(0, psInsideFrame));
  s.PenMode = static_cast<TPenMode>(rnd.Chance(40) ? pmCopy : rnd.In(0, pmNotXor));
  s.BrushStyle = static_cast<TBrushStyle>(rnd.Chance(50) ? bsSolid : rnd.In(0, bsDiagCross));
  s.CopyMode = rnd.Chance(40) ? cmSrcCopy : kModes[rnd.In(0, 15)];
  s.StretchMode = static_cast<TStretchMode>(rnd.In(BLACKONWHITE, HALFTONE));
  s.Clip = rnd.Chance(40);
  s.ClipRect = {rnd.Coord(W), rnd.Coord(H), rnd.Coord(W), rnd.Coord(H)};
  s.Origin = rnd.Chance(70) ? TPoint{0, 0} : TPoint{rnd.In(-8, 8), rnd.In(-8, 8)};
  s.FontHeight = rnd.Chance(50) ? -rnd.In(6, 20) : rnd.In(8, 24);
  TFontStyles st;
  if (rnd.Chance(20)) st.Include(fsBold);
  if (rnd.Chance(20)) st.Include(fsItalic);
  if (rnd.Chance(15)) st.Include(fsUnderline);
  if (rnd.Chance(15)) st.Include(fsStrikeOut);
  s.FontStyle = st;
  s.Quality = rnd.Chance(30) ? fqNonAntialiased : fqDefault;
  s.Orientation = rnd.Chance(85) ? 0 : rnd.In(-3600, 7200);
  return s;
}

TRect RandomRect(Random& rnd, Integer W, Integer H) {
  return {rnd.Coord(W), rnd.Coord(H), rnd.Coord(W), rnd.Coord(H)};
}

std::vector<TPoint> RandomPoints(Random& rnd, Integer W, Integer H) {
  std::vector<TPoint> p(static_cast<std::size_t>(rnd.In(1, 7)));
  for (TPoint& q : p) q = {rnd.Coord(W), rnd.Coord(H)};
  return p;
}

String RandomText(Random& rnd) {
  static const char16_t kChars[] = u"AgjWi.,|0123 xyzQ@\u00e9\u00c4";
  String t;
  const Integer n = rnd.In(0, 6);
  for (Integer i = 0; i < n; ++i) t += kChars[rnd.In(0, 19)];
  return t;
}

enum Op {
  opFillRect,
  opFrameRect,
  opRectangle,
  opEllipse,
  opRoundRect,
  opArc,
  opPie,
  opChord,
  opPolygon,
  opPolyline,
  opLineTo,
  opFloodFill,
  opTextOut,
  opTextRect,
  opCopyRect,
  opStretchDraw,
  opDraw,
  opTransparentDraw,
  opCount
};

const char* OpName(Op op) {
  static const char* kNames[] = {
      "FillRect", "FrameRect", "Rectangle", "Ellipse",     "RoundRect", "Arc",
      "Pie",      "Chord",     "Polygon",   "Polyline",    "LineTo",    "FloodFill",
      "TextOut",  "TextRect",  "CopyRect",  "StretchDraw", "Draw",      "TransparentDraw"};
  return kNames[op];
}

// One drawing step with random arguments, the same on both canvases (the arguments are drawn
// once and replayed).
std::function<void(TCanvas&, TBitmap&)> RandomStep(Random& rnd, Op op, Integer W, Integer H) {
  const TRect r = RandomRect(rnd, W, H);
  const Integer x3 = rnd.Coord(W), y3 = rnd.Coord(H), x4 = rnd.Coord(W), y4 = rnd.Coord(H);
  const Integer rx = rnd.In(0, W), ry = rnd.In(0, H);
  const std::vector<TPoint> pts = RandomPoints(rnd, W, H);
  const String text = RandomText(rnd);
  const TPoint at{rnd.Coord(W), rnd.Coord(H)};
  const bool sameSize = rnd.Chance(50);
  const TRect src =
      sameSize ? TRect{at.X, at.Y, at.X + r.Width(), at.Y + r.Height()} : RandomRect(rnd, W, H);
  const bool flip = rnd.Chance(20);
  switch (op) {
    case opFillRect:
      return [=](TCanvas& c, TBitmap&) { c.FillRect(r); };
    case opFrameRect:
      return [=](TCanvas& c, TBitmap&) { c.FrameRect(r); };
    case opRectangle:
      return [=](TCanvas& c, TBitmap&) { c.Rectangle(r); };
    case opEllipse:
      return [=](TCanvas& c, TBitmap&) { c.Ellipse(r); };
    case opRoundRect:
      return [=](TCanvas& c, TBitmap&) { c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, rx, ry); };
    case opArc:
      return [=](TCanvas& c, TBitmap&) { c.Arc(r.Left, r.Top, r.Right, r.Bottom, x3, y3, x4, y4); };
    case opPie:
      return [=](TCanvas& c, TBitmap&) { c.Pie(r.Left, r.Top, r.Right, r.Bottom, x3, y3, x4, y4); };
    case opChord:
      return
          [=](TCanvas& c, TBitmap&) { c.Chord(r.Left, r.Top, r.Right, r.Bottom, x3, y3, x4, y4); };
    case opPolygon:
      return [=](TCanvas& c, TBitmap&) { c.Polygon(pts); };
    case opPolyline:
      return [=](TCanvas& c, TBitmap&) { c.Polyline(pts); };
    case opLineTo:
      return [=](TCanvas& c, TBitmap&) {
        c.MoveTo(r.Left, r.Top);
        c.LineTo(r.Right, r.Bottom);
      };
    case opFloodFill:
      return [=](TCanvas& c, TBitmap&) {
        c.FloodFill(at.X, at.Y, c.Pixels(at.X, at.Y), rx % 2 == 0 ? fsSurface : fsBorder);
      };
    case opTextOut:
      return [=](TCanvas& c, TBitmap&) { c.TextOut(at.X, at.Y, text); };
    case opTextRect:
      return [=](TCanvas& c, TBitmap&) { c.TextRect(r, at.X, at.Y, text); };
    case opCopyRect:
      // From the surface itself (read from a snapshot) and from a second bitmap.
      return [=](TCanvas& c, TBitmap& other) {
        TCanvas& from = rx % 2 == 0 ? c : other.Canvas();
        const TRect s = flip ? TRect{src.Right, src.Top, src.Left, src.Bottom} : src;
        c.CopyRect(r, from, s);
      };
    case opStretchDraw:
      return [=](TCanvas& c, TBitmap& other) { c.StretchDraw(r, other); };
    case opDraw:
      return [=](TCanvas& c, TBitmap& other) { c.Draw(at.X, at.Y, other); };
    case opTransparentDraw:
      return [=](TCanvas& c, TBitmap& other) {
        other.SetTransparent(true);
        c.Draw(at.X, at.Y, other);
        other.SetTransparent(false);
      };
    default:
      return {};
  }
}

struct FormatCase {
  TPixelFormat Format;
  const char* Name;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.Name; }
};

const FormatCase kFormats[] = {{pf32bit, "32 bits"}, {pf24bit, "24 bits"}, {pf16bit, "16 bits"},
                               {pf15bit, "15 bits"}, {pf8bit, "8 bits"},   {pf4bit, "4 bits"},
                               {pf1bit, "1 bit"}};

std::string FormatName(const testing::TestParamInfo<FormatCase>& i) {
  std::string n = i.param.Name;
  for (char& ch : n)
    if (ch == ' ') ch = '_';
  return n;
}

class CanvasSpans : public testing::TestWithParam<FormatCase> {};

TEST_P(CanvasSpans, RandomStepsLeaveTheBytesOfThePerPixelPaths) {
  const TPixelFormat format = GetParam().Format;
  constexpr Integer W = 61, H = 43;
  Random rnd(1234u + static_cast<unsigned>(format));
  for (int round = 0; round < 25; ++round) {
    // Surfaces of noise; the source of copies in another format now and then.
    TBitmap fast(W, H, format), plain(W, H, format);
    FillNoise(fast, rnd);
    plain.Assign(&fast);
    const TPixelFormat srcFormat =
        rnd.Chance(60) ? format : static_cast<TPixelFormat>(rnd.In(pf1bit, pf32bit));
    TBitmap other(rnd.In(1, 40), rnd.In(1, 30), srcFormat);
    FillNoise(other, rnd);
    for (int k = 0; k < 40; ++k) {
      const Op op = static_cast<Op>(rnd.In(0, opCount - 1));
      const Settings s = RandomSettings(rnd, W, H);
      const auto step = RandomStep(rnd, op, W, H);
      s.Apply(fast.Canvas());
      s.Apply(plain.Canvas());
      step(fast.Canvas(), other);
      {
        detail::TCanvasPerPixel reference;
        step(plain.Canvas(), other);
      }
      const long at = FirstDifference(fast, plain);
      if (at >= 0) {
        ADD_FAILURE() << GetParam().Name << ": round " << round << ", step " << k << " ("
                      << OpName(op) << "): bytes differ first at row " << at / fast.RowBytes()
                      << ", byte " << at % fast.RowBytes();
        return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasSpans, testing::ValuesIn(kFormats), FormatName);

// Runs Step on two copies of Surface with the settings S, the second through the per-pixel
// paths, and returns the first byte where they differ (-1: none).
long DifferenceFromPerPixel(const TBitmap& Surface, const Settings& S,
                            const std::function<void(TCanvas&)>& Step) {
  TBitmap fast, plain;
  fast.Assign(const_cast<TBitmap*>(&Surface));
  plain.Assign(const_cast<TBitmap*>(&Surface));
  S.Apply(fast.Canvas());
  S.Apply(plain.Canvas());
  Step(fast.Canvas());
  {
    detail::TCanvasPerPixel reference;
    Step(plain.Canvas());
  }
  return FirstDifference(fast, plain);
}

// A surface of a few large regions: rectangles and ellipses in three colours over a fourth,
// so that flood fills meet long runs, holes and narrow passages. In 32-bit surfaces the unused
// fourth byte holds noise, which is no part of a pixel's value.
void DrawRegions(TBitmap& b, Random& rnd) {
  const TColor kColors[] = {clWhite, clBlack, RGB(200, 30, 30), RGB(30, 200, 30)};
  const Integer W = b.Width(), H = b.Height();
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(kColors[0]);
  c.FillRect({0, 0, W, H});
  c.Pen().SetStyle(psClear);
  for (int i = rnd.In(0, 12); i > 0; --i) {
    c.Brush().SetColor(kColors[rnd.In(0, 3)]);
    const TRect r = RandomRect(rnd, W, H);
    if (rnd.Chance(50))
      c.FillRect(r);
    else
      c.Ellipse(r);
  }
  c.Pen().SetStyle(psSolid);
  if (b.PixelFormat() == pf32bit)
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) b.ScanLine(y)[4 * x + 3] = static_cast<Byte>(rnd.In(0, 255));
}

// Boxes at the edges of the shapes' cases, on a surface of 67 x 45 pixels: empty, one pixel,
// one and two pixels wide or high, given backwards, partly and wholly off the surface on
// every side, and far larger than it.
const TRect kEdgeBoxes[] = {{10, 10, 10, 20},
                            {10, 10, 20, 10},
                            {5, 5, 6, 6},
                            {5, 5, 6, 20},
                            {5, 5, 30, 6},
                            {5, 5, 7, 7},
                            {5, 5, 7, 30},
                            {30, 20, 3, 2},
                            {-20, -15, 10, 8},
                            {-50, -40, -10, -10},
                            {72, 0, 100, 45},
                            {0, 50, 67, 90},
                            {60, 40, 80, 60},
                            {-1, -1, 68, 46},
                            {0, 0, 67, 45},
                            {-100000, -70000, 100000, 70000},
                            {-3, 20, 70, 21},
                            {33, -5, 34, 50},
                            {-200, -200, -199, -199}};

class CanvasRows : public testing::TestWithParam<FormatCase> {};

TEST_P(CanvasRows, RectanglesAndEllipsesLeaveTheBytesOfThePerPixelPaths) {
  const TPixelFormat format = GetParam().Format;
  constexpr Integer W = 67, H = 45;
  Random rnd(77u + static_cast<unsigned>(format));
  TBitmap surface(W, H, format);
  for (int round = 0; round < 700; ++round) {
    if (round % 50 == 0) FillNoise(surface, rnd);
    // The edge boxes first, then random ones.
    const std::size_t edges = std::size(kEdgeBoxes);
    const TRect box = static_cast<std::size_t>(round) < 2 * edges
                          ? kEdgeBoxes[static_cast<std::size_t>(round) % edges]
                          : RandomRect(rnd, W, H);
    Settings s = RandomSettings(rnd, W, H);
    // Half the cases with the pens that have row paths: clear, or solid of width 1.
    if (rnd.Chance(50)) {
      s.PenWidth = 1;
      s.PenStyle = static_cast<TPenStyle>(rnd.Chance(15)   ? psClear
                                          : rnd.Chance(50) ? psSolid
                                                           : psInsideFrame);
    }
    for (const bool ellipse : {false, true}) {
      const long at = DifferenceFromPerPixel(surface, s, [&](TCanvas& c) {
        if (ellipse)
          c.Ellipse(box);
        else
          c.Rectangle(box);
      });
      if (at >= 0) {
        ADD_FAILURE() << GetParam().Name << ": round " << round << ", "
                      << (ellipse ? "Ellipse" : "Rectangle") << " (" << box.Left << ", " << box.Top
                      << ", " << box.Right << ", " << box.Bottom << "), pen style "
                      << int{s.PenStyle} << " width " << s.PenWidth << " mode " << int{s.PenMode}
                      << ", brush style " << int{s.BrushStyle} << ": bytes differ first at row "
                      << at / surface.RowBytes() << ", byte " << at % surface.RowBytes();
        return;
      }
    }
  }
}

TEST_P(CanvasRows, FloodFillsLeaveTheBytesOfThePerPixelPaths) {
  const TPixelFormat format = GetParam().Format;
  // Wider than several 16-pixel blocks, and not a multiple of them.
  constexpr Integer W = 101, H = 53;
  Random rnd(99u + static_cast<unsigned>(format));
  for (int round = 0; round < 300; ++round) {
    TBitmap surface(W, H, format);
    DrawRegions(surface, rnd);
    Settings s = RandomSettings(rnd, W, H);
    s.BrushStyle = static_cast<TBrushStyle>(rnd.Chance(70) ? bsSolid : rnd.In(0, bsDiagCross));
    // Seeds on and off the surface (with the origin, negative device points too).
    const TPoint at = rnd.Chance(90) ? TPoint{rnd.In(0, W - 1), rnd.In(0, H - 1)}
                                     : TPoint{rnd.Coord(W), rnd.Coord(H)};
    const TFillStyle style = rnd.Chance(70) ? fsSurface : fsBorder;
    // The target: the seed's colour, now and then the brush's own colour or another one.
    const int which = rnd.In(0, 9);
    const long diff = DifferenceFromPerPixel(surface, s, [&](TCanvas& c) {
      TColor target = c.Pixels(at.X, at.Y);
      if (which == 0) target = s.BrushColor;
      if (which == 1) target = clBlack;
      if (which == 2 && target != CLR_INVALID) c.Brush().SetColor(target);
      c.FloodFill(at.X, at.Y, target, style);
    });
    if (diff >= 0) {
      ADD_FAILURE() << GetParam().Name << ": round " << round << ", seed (" << at.X << ", " << at.Y
                    << "), " << (style == fsSurface ? "fsSurface" : "fsBorder") << ", brush style "
                    << int{s.BrushStyle} << ", case " << which << ": bytes differ first at row "
                    << diff / surface.RowBytes() << ", byte " << diff % surface.RowBytes();
      return;
    }
  }
}

TEST_P(CanvasRows, CopiesInEveryRasterOperationLeaveTheBytesOfThePerPixelPaths) {
  const TPixelFormat format = GetParam().Format;
  constexpr Integer W = 71, H = 37;
  // Every named copy mode, and operations of the pattern given by their code byte alone.
  const TCopyMode kModes[] = {cmBlackness,   cmDstInvert, cmMergeCopy, cmMergePaint, cmNotSrcCopy,
                              cmNotSrcErase, cmPatCopy,   cmPatInvert, cmPatPaint,   cmSrcAnd,
                              cmSrcCopy,     cmSrcErase,  cmSrcInvert, cmSrcPaint,   cmWhiteness,
                              0x00E20746,    0x00B80000,  0x001B0000,  0x00690000,   0x00960000};
  Random rnd(555u + static_cast<unsigned>(format));
  TBitmap surface(W, H, format);
  for (int round = 0; round < 400; ++round) {
    if (round % 40 == 0) FillNoise(surface, rnd);
    const TCopyMode mode = kModes[static_cast<std::size_t>(round) % std::size(kModes)];
    // The source: mostly a bitmap of the same format (the row loops), sometimes the surface
    // itself or another format.
    const TPixelFormat srcFormat =
        rnd.Chance(75) ? format : static_cast<TPixelFormat>(rnd.In(pf1bit, pf32bit));
    TBitmap other(rnd.In(1, 90), rnd.In(1, 50), srcFormat);
    FillNoise(other, rnd);
    Settings s = RandomSettings(rnd, W, H);
    s.CopyMode = mode;
    const bool self = rnd.Chance(15);
    // Same-size copies (the row loops) with edges: empty, one pixel, off every side.
    const Integer w = rnd.Chance(10) ? rnd.In(0, 1) : rnd.In(1, 90);
    const Integer h = rnd.Chance(10) ? rnd.In(0, 1) : rnd.In(1, 50);
    const TRect dest = Bounds(rnd.In(-20, W + 5), rnd.In(-20, H + 5), w, h);
    const TRect src = Bounds(rnd.In(-10, 40), rnd.In(-10, 20), w, h);
    const long at = DifferenceFromPerPixel(
        surface, s, [&](TCanvas& c) { c.CopyRect(dest, self ? c : other.Canvas(), src); });
    if (at >= 0) {
      ADD_FAILURE() << GetParam().Name << ": round " << round << ", mode " << std::hex << mode
                    << std::dec << (self ? " from the surface" : " from another bitmap")
                    << ": bytes differ first at row " << at / surface.RowBytes() << ", byte "
                    << at % surface.RowBytes();
      return;
    }
  }
}

TEST_P(CanvasRows, PenModesOnLinesAndShapesLeaveTheBytesOfThePerPixelPaths) {
  const TPixelFormat format = GetParam().Format;
  constexpr Integer W = 67, H = 45;
  Random rnd(31u + static_cast<unsigned>(format));
  TBitmap surface(W, H, format);
  FillNoise(surface, rnd);
  // Every pen mode in turn, on a line, a filled rectangle and a flood fill's brush.
  for (int round = 0; round < 16 * 20; ++round) {
    Settings s = RandomSettings(rnd, W, H);
    s.PenMode = static_cast<TPenMode>(round % 16);
    const TRect r = RandomRect(rnd, W, H);
    const long at = DifferenceFromPerPixel(surface, s, [&](TCanvas& c) {
      c.MoveTo(r.Left, r.Top);
      c.LineTo(r.Right, r.Bottom);
      c.Rectangle(r.Left, r.Bottom, r.Right, r.Top);
    });
    if (at >= 0) {
      ADD_FAILURE() << GetParam().Name << ": round " << round << ", pen mode " << int{s.PenMode}
                    << ": bytes differ first at row " << at / surface.RowBytes() << ", byte "
                    << at % surface.RowBytes();
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasRows, testing::ValuesIn(kFormats), FormatName);

}  // namespace
}  // namespace kyt
