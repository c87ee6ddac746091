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

INSTANTIATE_TEST_SUITE_P(Formats, CanvasSpans,
                         testing::Values(FormatCase{pf32bit, "32 bits"},
                                         FormatCase{pf24bit, "24 bits"},
                                         FormatCase{pf16bit, "16 bits"},
                                         FormatCase{pf15bit, "15 bits"},
                                         FormatCase{pf8bit, "8 bits"}, FormatCase{pf4bit, "4 bits"},
                                         FormatCase{pf1bit, "1 bit"}),
                         [](const testing::TestParamInfo<FormatCase>& i) {
                           std::string n = i.param.Name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace kyt
