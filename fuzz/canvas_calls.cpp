// Canvas calls at any coordinates: a sequence of drawing calls read from the input, with
// coordinates, sizes, origins and clip rectangles anywhere in the Integer range (edge values,
// raw 32-bit values, and values that the origin brings onto the surface), pens up to the
// largest Integer wide, every pen style and mode, brush style and copy mode, on a small surface
// of any pixel format. Each call is drawn three ways: by the canvas's span paths, by its
// per-pixel paths, and with coordinates and origin moved against each other where the numbers
// allow; the three must leave the same bytes, and the call's work must stay within a bound a few
// times the surface's area. The sanitizers stop the run at any overflow.
//
// Input: byte 0 picks the pixel format; then per call an operation byte, a settings byte (pen
// width, pen style, brush style), a mode byte (pen mode, copy and stretch mode), the origin (two
// values), a clip byte (odd: a clip rectangle of four values follows), eight coordinates, four
// other values and a font byte. A value is one selector byte: below 0x80 a device position
// (selector - 64, brought there through the origin), below 0xC0 an edge value of the range,
// else the next four bytes as a little-endian Integer.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_geometry.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/images.h"

namespace {

using namespace kyt;

constexpr Integer kW = 29, kH = 23;

class TReader {
 public:
  TReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  bool AtEnd() const { return FPos >= FSize; }
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  // A value; Origin brings a device position onto the surface.
  Integer Value(Integer Origin) {
    static const Integer kEdges[] = {0,          1,           -1,        1 << 15,     -(1 << 15),
                                     INT_MAX,    INT_MAX - 1, INT_MIN,   INT_MIN + 1, 1 << 30,
                                     -(1 << 30), 1 << 20,     -(1 << 20)};
    const std::uint8_t s = Byte();
    if (s < 0x80)
      return static_cast<Integer>(std::clamp<Int64>(Int64{s} - 64 - Origin, INT_MIN, INT_MAX));
    if (s < 0xC0) return kEdges[s % std::size(kEdges)];
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte()} << (8 * i);
    Integer r;
    std::memcpy(&r, &v, sizeof r);
    return r;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize, FPos = 0;
};

// One call as read from the input.
struct TCall {
  std::uint8_t Op = 0;
  Integer PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TBrushStyle BrushStyle = bsSolid;
  TPenMode PenMode = pmCopy;
  TCopyMode CopyMode = cmSrcCopy;
  TStretchMode Stretch = COLORONCOLOR;
  TPoint Origin;
  std::optional<TRect> Clip;   // logical, through the origin
  std::array<Integer, 8> C{};  // x and y alternately, moved by the origin
  std::array<Integer, 4> F{};  // not moved
  Integer FontHeight = -11;
  Integer Orientation = 0;
};

TCall ReadCall(TReader& In) {
  static const Integer kWidths[] = {1, 1, 2, 3, 8, (1 << 15) + 1, 1 << 20, INT_MAX};
  static const TBrushStyle kBrushes[] = {bsSolid, bsClear, bsCross, bsBDiagonal};
  static const TCopyMode kCopy[] = {cmSrcCopy,   cmSrcAnd,      cmSrcInvert, cmMergePaint,
                                    cmPatInvert, cmNotSrcErase, cmWhiteness, 0x00E20746};
  TCall c;
  c.Op = In.Byte();
  const std::uint8_t s = In.Byte(), m = In.Byte();
  c.PenWidth = kWidths[s & 7];
  c.PenStyle = static_cast<TPenStyle>(((s >> 3) & 7) % 7);
  c.BrushStyle = kBrushes[s >> 6];
  c.PenMode = static_cast<TPenMode>(m & 15);
  c.CopyMode = kCopy[(m >> 4) & 7];
  c.Stretch = (m & 0x80) != 0 ? HALFTONE : COLORONCOLOR;
  c.Origin.X = In.Value(0);
  c.Origin.Y = In.Value(0);
  if (In.Byte() % 2 == 1) {
    TRect r;
    r.Left = In.Value(c.Origin.X);
    r.Top = In.Value(c.Origin.Y);
    r.Right = In.Value(c.Origin.X);
    r.Bottom = In.Value(c.Origin.Y);
    c.Clip = r;
  }
  for (std::size_t i = 0; i < c.C.size(); ++i)
    c.C[i] = In.Value(i % 2 == 0 ? c.Origin.X : c.Origin.Y);
  for (Integer& f : c.F) f = In.Value(0);
  const std::uint8_t f = In.Byte();
  // Small fonts only: the largest glyphs (the font tests draw them) take long to render.
  c.FontHeight = static_cast<Integer>(f % 41) - 20;
  c.Orientation = (f & 0x80) != 0 ? 450 : 0;
  return c;
}

TBitmap& Source() {
  static TBitmap s(6, 5);
  static const bool once = [] {
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 6; ++x) s.SetPixel(x, y, RGB(40 * x, 50 * y, (x * y) % 2 ? 255 : 9));
    return true;
  }();
  (void)once;
  return s;
}

TPngImage& Blended() {
  static TPngImage p;
  if (p.Empty()) {
    p.SetSize(2, 3);
    for (std::size_t i = 0; i < p.Pixels().size(); ++i) p.Pixels()[i] = static_cast<Byte>(37 * i);
  }
  return p;
}

// Draws the call on the canvas with its coordinates C and origin O. The clip rectangle is set
// through the call's own origin (ClipThroughOrigin) or as the device rectangle that gives,
// worked out here.
void Draw(TCanvas& c, const TCall& k, TPoint O, const std::array<Integer, 8>& C,
          bool ClipThroughOrigin) {
  c.ResetClipRect();
  if (k.Clip && ClipThroughOrigin) {
    c.SetOrigin(k.Origin);
    c.SetClipRect(*k.Clip);
  } else if (k.Clip) {
    const TRect r = *k.Clip;
    auto device = [](Integer v, Integer o) {
      return static_cast<Integer>(std::clamp<Int64>(Int64{v} + o, INT_MIN, INT_MAX));
    };
    c.SetOrigin({0, 0});
    c.SetClipRect({device(r.Left, k.Origin.X), device(r.Top, k.Origin.Y),
                   device(r.Right, k.Origin.X), device(r.Bottom, k.Origin.Y)});
  }
  c.SetOrigin(O);
  c.Pen().SetWidth(k.PenWidth);
  c.Pen().SetStyle(k.PenStyle);
  c.Pen().SetMode(k.PenMode);
  c.Pen().SetColor(RGB(200, 20, 90));
  c.Brush().SetColor(RGB(10, 180, 60));
  c.Brush().SetStyle(k.BrushStyle);
  c.SetCopyMode(k.CopyMode);
  c.SetStretchMode(k.Stretch);
  c.Font().SetHeight(k.FontHeight);
  c.Font().SetOrientation(k.Orientation);
  c.Font().SetColor(RGB(0, 0, 200));
  const TRect r{C[0], C[1], C[2], C[3]};
  const TRect f{k.F[0], k.F[1], k.F[2], k.F[3]};
  auto pt = [&](int i) { return TPoint{C[2 * i], C[2 * i + 1]}; };
  switch (k.Op % 20) {
    case 0:
      c.SetPixels(C[0], C[1], clBlue);
      break;
    case 1:
      c.MoveTo(C[0], C[1]);
      c.LineTo(C[2], C[3]);
      break;
    case 2:
      c.Polyline({pt(0), pt(1), pt(2), pt(3)});
      break;
    case 3:
      c.Polygon({pt(0), pt(1), pt(2), pt(3)});
      break;
    case 4:
      c.Rectangle(r);
      break;
    case 5:
      c.Ellipse(r);
      break;
    case 6:
      c.RoundRect(C[0], C[1], C[2], C[3], k.F[0], k.F[1]);
      break;
    case 7:
      c.Arc(C[0], C[1], C[2], C[3], C[4], C[5], C[6], C[7]);
      break;
    case 8:
      c.Pie(C[0], C[1], C[2], C[3], C[4], C[5], C[6], C[7]);
      break;
    case 9:
      c.Chord(C[0], C[1], C[2], C[3], C[4], C[5], C[6], C[7]);
      break;
    case 10:
      c.FillRect(r);
      break;
    case 11:
      c.FrameRect(r);
      break;
    case 12:
      c.FloodFill(C[0], C[1], c.Pixels(C[0], C[1]), k.F[0] % 2 == 0 ? fsSurface : fsBorder);
      break;
    case 13:
      c.TextOut(C[0], C[1], u"Fz\u00e9g");
      break;
    case 14:
      c.TextRect(r, C[4], C[5], u"Fz\u00e9g");
      break;
    case 15:
      c.Draw(C[0], C[1], Source());
      break;
    case 16:
      c.StretchDraw(r, Source());
      break;
    case 17:
      c.CopyRect(r, Source().Canvas(), f);
      break;
    case 18:
      c.StretchBitmap(r, Source(), f, k.F[0] % 2 != 0);
      break;
    default:
      c.BlendImage(r, Blended().Pixels().data(), Blended().Width(), Blended().Height());
      break;
  }
}

// The call's coordinates and origin moved against each other where every value still fits.
std::optional<std::pair<TPoint, std::array<Integer, 8>>> Moved(const TCall& k) {
  const Int64 sx = k.Origin.X / 2 + 13, sy = k.Origin.Y / 2 - 7;
  auto fits = [](Int64 v) { return v >= INT_MIN && v <= INT_MAX; };
  if (!fits(k.Origin.X - sx) || !fits(k.Origin.Y - sy)) return std::nullopt;
  std::array<Integer, 8> C{};
  for (std::size_t i = 0; i < C.size(); ++i) {
    const Int64 v = Int64{k.C[i]} + (i % 2 == 0 ? sx : sy);
    if (!fits(v)) return std::nullopt;
    C[i] = static_cast<Integer>(v);
  }
  return std::make_pair(
      TPoint{static_cast<Integer>(k.Origin.X - sx), static_cast<Integer>(k.Origin.Y - sy)}, C);
}

bool SameBytes(const TBitmap& a, const TBitmap& b) {
  for (Integer y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.RowBytes())) != 0)
      return false;
  return true;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const TPixelFormat kFormats[] = {pf32bit, pf24bit, pf16bit, pf15bit,
                                          pf8bit,  pf4bit,  pf1bit};
  TReader in(Data, Size);
  const TPixelFormat format = kFormats[in.Byte() % std::size(kFormats)];
  TBitmap fast(kW, kH, format), plain(kW, kH, format), moved(kW, kH, format);
  for (Integer y = 0; y < kH; ++y)
    for (Integer x = 0; x < kW; ++x) {
      const TColor c = RGB(9 * x, 11 * y, (x + y) % 3 == 0 ? 255 : 0);
      fast.SetPixel(x, y, c);
      plain.SetPixel(x, y, c);
      moved.SetPixel(x, y, c);
    }
  const std::uint64_t bound = 64u * (kW * kH + kW + kH);
  for (int n = 0; n < 12 && !in.AtEnd(); ++n) {
    const TCall k = ReadCall(in);
    const std::uint64_t before = detail::CanvasWork.load();
    Draw(fast.Canvas(), k, k.Origin, k.C, true);
    fuzz::Expect(detail::CanvasWork.load() - before <= bound);
    {
      detail::TCanvasPerPixel reference;
      Draw(plain.Canvas(), k, k.Origin, k.C, false);
    }
    fuzz::Expect(SameBytes(fast, plain));
    if (const auto m = Moved(k)) {
      Draw(moved.Canvas(), k, m->first, m->second, false);
      fuzz::Expect(SameBytes(fast, moved));
    } else {
      Draw(moved.Canvas(), k, k.Origin, k.C, false);
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
