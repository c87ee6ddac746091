// Drawing helpers of KYT_kytbase: frames, rectangles, data-point marks, font helpers,
// printing a bitmap and CSV delimiter kinds.
#include <algorithm>
#include <limits>

#include "core/KYT_kytbase.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font_engine.h"
#include "platform/graphics/printer.h"
#include "platform/graphics/screen.h"

namespace kyt {

namespace {
// A coordinate worked in 64 bits, held within the Integer range.
Integer Held(Int64 V) {
  // Callers also compare the result with the input to learn whether it was cut: 2147483647 + 1
  // comes back as 2147483647, which differs from the 64-bit value.
  return static_cast<Integer>(std::clamp<Int64>(V, std::numeric_limits<Integer>::min(),
                                                std::numeric_limits<Integer>::max()));
}
}  // namespace

// LineTo leaves out its last pixel, so each stroke's missing end is drawn as the start of the next
// one, and the closing stroke ends on the corner the first stroke began with. Dropping or
// reordering a stroke would open a gap at a corner.
void DrawRectangle(TCanvas& Canvas, Integer x1, Integer y1, Integer x2, Integer y2) {
  Canvas.MoveTo(x1, y1);
  Canvas.LineTo(x1, y2);
  Canvas.LineTo(x2, y2);
  Canvas.LineTo(x2, y1);
  Canvas.LineTo(x1, y1);
}

void DrawFrame(TCanvas& Canvas, TFrameStyle FrameStyle, Integer Left, Integer Top, Integer Right,
               Integer Bottom, TColor ColorHighlight, TColor ColorLight, TColor ColorShadow,
               TColor ColorDkShadow, TColor ColorLine) {
  TPen& pen = Canvas.Pen();
  if (FrameStyle == fsNone) return;
  if (FrameStyle == fsSimple) {
    pen.SetColor(ColorLine);
    DrawRectangle(Canvas, Left, Top, Right, Bottom);
    return;
  }
  // Outer top-left (A), outer bottom-right (B), inner top-left (C), inner bottom-right (D).
  TColor a, b, c, d;
  // The four colours are picked once here, and one drawing sequence below then serves every
  // bevelled style. fsNone and fsSimple have already returned, so the default branch stands for
  // fsEngraved alone.
  switch (FrameStyle) {
    case fsLowered:
      a = ColorShadow, b = ColorHighlight, c = ColorDkShadow, d = ColorLight;
      break;
    case fsRaised:
      a = ColorHighlight, b = ColorDkShadow, c = ColorLight, d = ColorShadow;
      break;
    case fsEmbossed:
      a = ColorHighlight, b = ColorShadow, c = ColorShadow, d = ColorHighlight;
      break;
    default:  // fsEngraved
      a = ColorShadow, b = ColorHighlight, c = ColorHighlight, d = ColorShadow;
      break;
  }
  // The lines step a pixel or two beyond the sides: worked in 64 bits and held within the
  // Integer range. A line that should run one pixel past the end of the range (to include its
  // last pixel, which LineTo leaves out) gets that pixel set on its own.
  const auto lineTo = [&](Int64 X, Integer Y) {
    Canvas.LineTo(Held(X), Y);
    // With Right at 2147483647, R + 1 is held to Right itself and LineTo stops one pixel short of
    // it; this sets the missing pixel. The same happens on the left when Left is the smallest
    // Integer.
    if (Held(X) != X) Canvas.SetPixels(Held(X), Y, pen.Color());
  };
  // The 64-bit copies let R + 1, L - 1 and the inner offsets be formed without Integer overflow.
  const Int64 L = Left, T = Top, R = Right, B = Bottom;
  // For the box 0..10 by 0..5 the first colour covers column 0 and row 0 up to x = 10, so the top
  // right corner belongs to the top edge. The second colour therefore starts at (10, 1), runs down
  // to row 5 and back to x = 0, repainting the bottom left corner (0, 5). The order of the two
  // strokes decides who owns that corner.
  pen.SetColor(a);
  Canvas.MoveTo(Left, Bottom);
  Canvas.LineTo(Left, Top);
  lineTo(R + 1, Top);
  Canvas.MoveTo(Right, Held(T + 1));
  pen.SetColor(b);
  Canvas.LineTo(Right, Bottom);
  lineTo(L - 1, Bottom);
  // The inner bevel repeats the scheme one pixel further in. Its ends are given as Right and Left
  // because LineTo stops before them, at R - 1 and L + 1, which leaves the outer bevel untouched.
  pen.SetColor(c);
  Canvas.MoveTo(Held(L + 1), Held(B - 1));
  Canvas.LineTo(Held(L + 1), Held(T + 1));
  Canvas.LineTo(Right, Held(T + 1));
  Canvas.MoveTo(Held(R - 1), Held(T + 2));
  pen.SetColor(d);
  Canvas.LineTo(Held(R - 1), Held(B - 1));
  Canvas.LineTo(Left, Held(B - 1));
}

namespace {

// The shapes of marks 0..51 (see DrawMarkOnCanvas).
class MarkPainter {
 public:
  // The pen colour is read once, because single pixels and filled shapes need it as a plain colour
  // while lines take it from the pen itself.
  MarkPainter(TCanvas& c, Integer x, Integer y)
      : C(c), X(x), Y(y), Pc(c.Pen().Color()), Printer(c.IsPrinterCanvas()) {}

  void Draw(Byte type) {
    switch (type) {
      case 0:
        Px(X, Y);
        break;
      case 1:
      case 2:
      case 3:
        Plus(type);
        break;
      case 4:
      case 5:
      case 6:
        // Types 4..6 become arm lengths 1..3, matching what types 1..3 pass to Plus.
        Cross(type - 3);
        break;
      case 7:
      case 8:
      case 9: {
        const Integer k = type - 6;
        Filled();
        // The right and bottom bounds are exclusive, hence the + 1: type 7 gives k = 1 and a 3 by
        // 3 square centred on the point.
        C.Rectangle(X - k, Y - k, X + k + 1, Y + k + 1);
        break;
      }
      case 10:
      case 11:
      case 12: {
        const Integer k = type - 9;
        Path({{X - k, Y - k}, {X - k, Y + k}, {X + k, Y + k}, {X + k, Y - k}, {X - k, Y - k}});
        break;
      }
      case 13:
        Diamond();
        Px(X, Y);
        break;
      case 14:
      case 15: {
        const Integer k = type - 12;
        Filled();
        C.Polygon({{X - k, Y}, {X, Y + k}, {X + k, Y}, {X, Y - k}});
        break;
      }
      case 16:
      case 17: {
        const Integer k = type - 14;
        Open([&] { C.Ellipse(X - k, Y - k, X + k + 1, Y + k + 1); });
        break;
      }
      case 18:
        Checkerboard();
        break;
      case 19:
        Diamond();
        break;
      case 20:
      case 21:
      case 22:
      case 23: {
        // Even types get arms of 3 and odd ones arms of 4. Types 20 and 21 open downwards, since y
        // grows down, and 22 and 23 upwards.
        const Integer k = (type % 2 == 0) ? 3 : 4;
        const Integer dy = type <= 21 ? k : -k;
        Line(X, Y, X - k, Y + dy);
        Line(X, Y, X + k, Y + dy);
        break;
      }
      case 24:
        Filled();
        C.Ellipse(X - 3, Y - 3, X + 4, Y + 4);
        break;
      case 25:
        BoldCross();
        break;
      case 26:
        Filled();
        C.Ellipse(X - 2, Y - 2, X + 3, Y + 3);
        break;
      case 27:
        // The bounds end at + 2 instead of + 3, so this circle is one pixel smaller each way than
        // mark 26 and sits slightly up and left of the point.
        Open([&] { C.Ellipse(X - 2, Y - 2, X + 2, Y + 2); });
        break;
      case 28:
        Filled();
        C.Ellipse(X - 2, Y - 2, X + 2, Y + 2);
        break;
      case 29:
      case 30:
      case 31:
      case 32: {
        // Here odd types are the smaller ones: 29 and 31 use k = 2, 30 and 32 use k = 3, and the
        // first two of the four are filled.
        const Integer k = (type % 2 == 1) ? 2 : 3;
        Triangle({{X - k, Y}, {X, Y + k}, {X + k, Y}}, type <= 30);
        break;
      }
      case 33:
      case 34:
        Triangle({{X - 4, Y - 3}, {X, Y + 4}, {X + 4, Y - 3}}, type == 34);
        break;
      case 35:
      case 36:
        Triangle({{X - 4, Y + 3}, {X, Y - 4}, {X + 4, Y + 3}}, type == 36);
        break;
      case 37:
        Line(X - 3, Y, X + 4, Y);
        Line(X, Y, X, Y - 8);
        break;
      case 38:
        Line(X - 3, Y - 2, X + 4, Y - 2);
        Line(X - 3, Y + 2, X + 4, Y + 2);
        Line(X, Y - 2, X, Y + 2);
        break;
      case 39:
        Open([&] { C.Ellipse(X - 3, Y - 3, X + 4, Y + 4); });
        SmallPlus();
        break;
      case 40:
      case 41:
        Triangle({{X + 3, Y - 2}, {X - 2, Y}, {X + 3, Y + 2}}, type == 41);
        break;
      case 42:
      case 43:
        Triangle({{X + 4, Y - 3}, {X - 3, Y}, {X + 4, Y + 3}}, type == 43);
        break;
      case 44:
      case 45:
        Triangle({{X - 3, Y - 2}, {X + 2, Y}, {X - 3, Y + 2}}, type == 45);
        break;
      case 46:
      case 47:
        Triangle({{X - 4, Y - 3}, {X + 3, Y}, {X - 4, Y + 3}}, type == 47);
        break;
      case 48:
        Open([&] { C.Rectangle(X - 3, Y - 3, X + 4, Y + 4); });
        SmallPlus();
        break;
      case 49:
        Open([&] { C.Rectangle(X - 2, Y - 2, X + 3, Y + 3); });
        BigPlus();
        break;
      case 50:
        BigPlus();
        Line(X - 3, Y - 3, X + 4, Y + 4);
        Line(X - 3, Y + 3, X + 4, Y - 4);
        break;
      case 51:
        BigPlus();
        // Short bars of three pixels, X - 1 to X + 1, cross each arm of the big plus one pixel
        // before its tip.
        Line(X - 1, Y - 3, X + 2, Y - 3);
        Line(X - 1, Y + 3, X + 2, Y + 3);
        Line(X - 3, Y - 1, X - 3, Y + 2);
        Line(X + 3, Y - 1, X + 3, Y + 2);
        break;
      default:
        break;
    }
  }

 private:
  void Px(Integer x, Integer y) { C.SetPixels(x, y, Pc); }
  void Line(Integer x0, Integer y0, Integer x1, Integer y1) {
    C.MoveTo(x0, y0);
    C.LineTo(x1, y1);
  }
  void Path(const std::vector<TPoint>& pts) {
    C.MoveTo(pts[0].X, pts[0].Y);
    for (std::size_t i = 1; i < pts.size(); ++i) C.LineTo(pts[i].X, pts[i].Y);
  }
  void Filled() { C.Brush().SetColor(Pc); }
  template <typename F>
  void Open(F&& shape) {
    // A clear brush leaves what lies inside the outline visible. Afterwards the style is set to
    // solid whatever it was before, so a caller that needs another style must set it again.
    C.Brush().SetStyle(bsClear);
    shape();
    C.Brush().SetStyle(bsSolid);
  }
  void Triangle(const std::vector<TPoint>& pts, bool filled) {
    if (filled) {
      Filled();
      C.Polygon(pts);
    } else {
      Open([&] { C.Polygon(pts); });
    }
  }
  void Plus(Integer k) {
    if (Printer) {
      const Integer j = k + 1;
      Line(X - j, Y, X + j, Y);
      Line(X, Y - j, X, Y + j);
      return;
    }
    for (Integer d = -k; d <= k; ++d) {
      Px(X + d, Y);
      Px(X, Y + d);
    }
  }
  void Cross(Integer k) {
    if (Printer) {
      const Integer j = k + 1;
      Line(X - j, Y - j, X + j, Y + j);
      Line(X - j, Y + j, X + j, Y - j);
      return;
    }
    for (Integer d = -k; d <= k; ++d) {
      Px(X + d, Y + d);
      Px(X + d, Y - d);
    }
  }
  void Diamond() { Path({{X - 3, Y}, {X, Y + 3}, {X + 3, Y}, {X, Y - 3}, {X - 3, Y}}); }
  void Checkerboard() {
    for (Integer i = -3; i <= 3; ++i)
      for (Integer j = -3; j <= 3; ++j) {
        // The sign of a negative remainder does not matter because only zero is tested; 25 of the
        // 49 cells have an even sum and are drawn.
        if ((i + j) % 2 != 0) continue;
        if (Printer)
          Line(X + i, Y + j, X + i, Y + j);
        else
          Px(X + i, Y + j);
      }
  }
  void BoldCross() {
    // Three parallel strokes per diagonal; the printer's strokes end one pixel shorter.
    const Integer f = Printer ? 3 : 4, n = Printer ? 2 : 3;
    Line(X - 3, Y - 3, X + f, Y + f);
    Line(X - 3, Y - 2, X + n, Y + f);
    Line(X - 2, Y - 3, X + f, Y + n);
    Line(X - 3, Y + 3, X + f, Y - f);
    Line(X - 3, Y + 2, X + n, Y - f);
    Line(X - 2, Y + 3, X + f, Y - n);
  }
  void SmallPlus() {
    Line(X - 3, Y, X + 4, Y);
    Line(X, Y - 3, X, Y + 4);
  }
  void BigPlus() {
    Line(X - 4, Y, X + 5, Y);
    Line(X, Y - 4, X, Y + 5);
  }

  TCanvas& C;
  const Integer X, Y;
  const TColor Pc;
  const bool Printer;
};

}  // namespace

void DrawMarkOnCanvas(TCanvas& Canvas, Byte MarkType, Integer X, Integer Y) {
  // The mark is drawn around (0, 0) with the origin moved to (X, Y), so that its few pixels
  // around the point never leave the Integer range; a point whose device position lies beyond
  // the range is off every surface.
  const TPoint o = Canvas.Origin();
  // Adding the caller's origin in 64 bits gives the true device position; the check that follows
  // is what makes the later narrowing casts lossless.
  const Int64 ox = Int64{o.X} + X, oy = Int64{o.Y} + Y;
  if (Held(ox) != ox || Held(oy) != oy) return;
  // The destructor puts the origin back on both ways out, for shapes and for characters. It reads
  // the pen position while the moved origin still applies and adds (X, Y), so a pen left at (4, 0)
  // by a mark at (100, 50) becomes (104, 50) for the caller.
  struct TRestore {
    TCanvas& C;
    TPoint Origin;
    Integer X, Y;
    ~TRestore() {
      const TPoint p = C.PenPos();
      C.SetOrigin(Origin);
      C.SetPenPos({Held(Int64{p.X} + X), Held(Int64{p.Y} + Y)});
    }
  } restore{Canvas, o, X, Y};
  Canvas.SetOrigin({static_cast<Integer>(ox), static_cast<Integer>(oy)});
  // Shifts the pen position by the opposite of the origin's move, so it still names the same
  // device point; (10, 10) becomes (-90, -40) for a mark at (100, 50).
  Canvas.SetPenPos({Held(Int64{Canvas.PenPos().X} - X), Held(Int64{Canvas.PenPos().Y} - Y)});
  if (MarkType <= 51) {
    // Filled marks overwrite the brush colour with the pen colour, so it is saved around the
    // drawing.
    const TColor saved = Canvas.Brush().Color();
    MarkPainter(Canvas, 0, 0).Draw(MarkType);
    Canvas.Brush().SetColor(saved);
    return;
  }
  // Type 203 gives the digit 3, while type 65 gives the letter A.
  const Char ch = (MarkType >= 200 && MarkType <= 209) ? static_cast<Char>(u'0' + (MarkType - 200))
                                                       : static_cast<Char>(MarkType);
  const String text(1, ch);
  Canvas.Font().SetColor(Canvas.Pen().Color());
  Canvas.Brush().SetStyle(bsClear);
  const TSize e = Canvas.TextExtent(text);
  // The origin is already the mark's point, so half the text size to the left and above centres
  // it: a 7 by 13 extent starts at (-3, -6).
  Canvas.TextOut(-(e.cx / 2), -(e.cy / 2), text);
}

std::unique_ptr<TBitmap> CreateMarkAsBitmap(Byte MarkType, TColor MarkColor, TColor BkgColor,
                                            Integer Size) {
  // The clamp keeps the side length within 7..517 pixels and stops a negative Size from producing
  // an invalid one.
  Size = std::clamp(Size, 0, 255);
  auto bmp = std::make_unique<TBitmap>(2 * Size + 7, 2 * Size + 7, pf32bit);
  TCanvas& c = bmp->Canvas();
  // Pen and brush both take the background colour so that the rectangle's outline does not show.
  // The pen gets the mark colour only after the fill, because the mark is drawn in the pen's
  // colour.
  c.Pen().SetColor(BkgColor);
  c.Brush().SetColor(BkgColor);
  c.Brush().SetStyle(bsSolid);
  c.Rectangle(0, 0, bmp->Width(), bmp->Height());
  c.Pen().SetColor(MarkColor);
  // At Size 0 there are three pixels on each side of the centre, so marks that reach further, such
  // as 33 with its four, are cut off unless Size is larger.
  DrawMarkOnCanvas(c, MarkType, Size + 3, Size + 3);
  return bmp;
}

void SetCanvasFontSizeScaled(TCanvas& Canvas, Integer Size) {
  TFont& f = Canvas.Font();
  const Integer own = f.PixelsPerInch(), screen = Screen().PixelsPerInch();
  if (own == screen) {
    f.SetSize(Size);
    return;
  }
  // SetSize works with the font's current resolution, so the screen's is put in just for that
  // call. Restoring the own value has to come last.
  f.SetPixelsPerInch(screen);
  f.SetSize(Size);
  f.SetPixelsPerInch(own);
}

bool FontIsTrueType(const String& FontName) {
  // The name is compared without regard to case, and the resolver is asked only about a font that
  // the screen lists.
  const std::vector<String>& fonts = Screen().Fonts();
  const bool installed = std::any_of(fonts.begin(), fonts.end(),
                                     [&](const String& f) { return SameText(f, FontName); });
  if (!installed) throw EKYTError(u"FontIsTrueType: font \"" + FontName + u"\" is not installed");
  return detail::ResolvedFontIsTrueType(FontName);
}

void PrintBitmap(const TBitmap& Bitmap, Integer X, Integer Y) {
  TCanvas& c = Printer().Canvas();
  // The printer canvas is shared, so its copy mode is saved and put back after the copy. Source
  // and target rectangles have equal sizes, so no scaling takes place.
  const TCopyMode mode = c.CopyMode();
  c.SetCopyMode(cmSrcCopy);
  c.StretchBitmap(Bounds(X, Y, Bitmap.Width(), Bitmap.Height()), Bitmap,
                  Rect(0, 0, Bitmap.Width(), Bitmap.Height()), false);
  c.SetCopyMode(mode);
}

TCSVDelimiters ResolveCSVDelimiter(Char Delimiter) {
  // The search starts at csvBlank to skip the csvUnknown entry; character code 0 matches nothing
  // and falls through to csvUnknown. A semicolon matches at index 2 and returns csvSemicolon.
  for (int d = csvBlank; d <= csvTab; ++d)
    if (CSVDELIMITERS[static_cast<std::size_t>(d)] == Delimiter)
      return static_cast<TCSVDelimiters>(d);
  return csvUnknown;
}

}  // namespace kyt
