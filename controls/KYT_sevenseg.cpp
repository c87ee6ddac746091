#include "controls/KYT_sevenseg.h"

#include <algorithm>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase_draw.h"
#include "platform/controls/resources.h"

namespace kyt {

const String SevenSegCharList = u"0123456789-+:\u00B0ABCDEF.";

namespace {

constexpr Integer kDigitWidth = 312, kDigitHeight = 432;
constexpr Integer kOverflowCell = 11;  // "-"
// The largest image cache built (4 MiB): larger displays draw their cells as they paint.
constexpr Int64 kMaxCachePixels = Int64{1} << 20;

// Top-left corners of the seven segments in the master digit (1 top, 2 upper left, 3 upper
// right, 4 middle, 5 lower left, 6 lower right, 7 bottom); the x positions shift left going
// down, so the digits lean to the right.
constexpr TPoint kSegmentPos[8] = {{0, 0},    {94, 0},  {37, 23},   {244, 23},
                                   {57, 197}, {0, 220}, {207, 220}, {20, 394}};
constexpr TPoint kDotPos{269, 394}, kPlusPos{57, 120}, kColonPos{122, 121}, kDegPos{150, 0};

// Lit segments per character of "0123456789-ABCDEF" as bits 1..7.
constexpr Integer Bits(std::initializer_list<Integer> Segments) {
  Integer b = 0;
  for (Integer s : Segments) b |= 1 << s;
  return b;
}
Integer SegmentsOf(Char Upper) {
  switch (Upper) {
    case u'0':
      return Bits({1, 2, 3, 5, 6, 7});
    case u'1':
      return Bits({3, 6});
    case u'2':
      return Bits({1, 3, 4, 5, 7});
    case u'3':
      return Bits({1, 3, 4, 6, 7});
    case u'4':
      return Bits({2, 3, 4, 6});
    case u'5':
      return Bits({1, 2, 4, 6, 7});
    case u'6':
      return Bits({1, 2, 4, 5, 6, 7});
    case u'7':
      return Bits({1, 3, 6});
    case u'8':
      return Bits({1, 2, 3, 4, 5, 6, 7});
    case u'9':
      return Bits({1, 2, 3, 4, 6, 7});
    case u'-':
      return Bits({4});
    case u'A':
      return Bits({1, 2, 3, 4, 5, 6});
    case u'B':
      return Bits({2, 4, 5, 6, 7});
    case u'C':
      return Bits({1, 2, 5, 7});
    case u'D':
      return Bits({3, 4, 5, 6, 7});
    case u'E':
      return Bits({1, 2, 4, 5, 7});
    case u'F':
      return Bits({1, 2, 4, 5});
    default:
      return 0;
  }
}

Char UpperAscii(Char c) {
  return c >= u'a' && c <= u'z' ? static_cast<Char>(c - u'a' + u'A') : c;
}

bool IsSeparator(Char c) {
  return c == u'.' || c == u',';
}

std::unique_ptr<TBitmap> LoadSegment(const char16_t* Name) {
  auto b = std::make_unique<TBitmap>();
  b->LoadFromResourceName(u"controls", Name);
  b->SetPixelFormat(pf32bit);
  return b;
}

void CopyPicture(TCanvas& Dest, TPoint At, TBitmap& Picture) {
  const TRect src{0, 0, Picture.Width(), Picture.Height()};
  Dest.CopyRect(Bounds(At.X, At.Y, Picture.Width(), Picture.Height()), Picture.Canvas(), src);
}

}  // namespace

Integer SevenSegCellWidth(Integer Width, Integer Margin, Integer NumDigits, Integer InterDigDist) {
  return (Width - 2 * Margin) / NumDigits - InterDigDist;
}

std::vector<TSevenSegDigit> SevenSegLayout(const String& Caption, Integer NumDigits) {
  std::vector<TSevenSegDigit> digits;
  std::size_t i = 0;
  while (i < Caption.size()) {
    const Char c = Caption[i++];
    TSevenSegDigit d;
    if (IsSeparator(c)) {
      d.Point = true;
    } else {
      if (i < Caption.size() && IsSeparator(Caption[i])) {
        d.Point = true;
        ++i;
      }
      const std::size_t k = SevenSegCharList.find(UpperAscii(c));
      if (k != String::npos) d.Cell = static_cast<Integer>(k) + 1;
    }
    digits.push_back(d);
  }
  // A caption that needs more places than there are shows the overflow sign: a dash on every
  // place, never the leading part of the caption as if it were the whole.
  if (static_cast<Integer>(digits.size()) > NumDigits)
    digits.assign(static_cast<std::size_t>(std::max<Integer>(NumDigits, 0)),
                  TSevenSegDigit{kOverflowCell, false});
  return digits;
}

TSevenSeg::TSevenSeg(TComponent* AOwner)
    : TGraphicControl(AOwner),
      DigImg(std::make_unique<TBitmap>(kDigitWidth, kDigitHeight)),
      SegHorz(LoadSegment(u"SEGHORZ")),
      SegVert(LoadSegment(u"SEGVERT")),
      SegDot(LoadSegment(u"SEGDOT")),
      SegPlus(LoadSegment(u"SEGPLUS")),
      SegColon(LoadSegment(u"SEGCOLON")),
      SegDeg(LoadSegment(u"SEGDEG")),
      ImgCache(std::make_unique<TBitmap>()) {
  SetBounds(Left(), Top(), 216, 76);
  FWidth = Width();
  FHeight = Height();
  OnResize = [this](TObject* Sender) { ProcessResize(Sender); };
  CreateImageCache();
}

TSevenSeg::~TSevenSeg() = default;

void TSevenSeg::Rebuild() {
  CreateImageCache();
  Paint();
}

void TSevenSeg::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Paint();
}

void TSevenSeg::SetNumDigits(Integer Value) {
  if (Value < 1 || Value > 32 || Value == FNumDigits) return;
  FNumDigits = Value;
  Rebuild();
}

void TSevenSeg::SetColorText(TColor Value) {
  if (Value == FColorTxt) return;
  FColorTxt = Value;
  Rebuild();
}

void TSevenSeg::SetColorBackGnd(TColor Value) {
  if (Value == FColorBakG) return;
  FColorBakG = Value;
  Rebuild();
}

void TSevenSeg::SetMargin(Integer Value) {
  Value = std::min(Value, Height() / 2 - 1);
  if (Value == FMargin) return;
  FMargin = Value;
  Rebuild();
}

void TSevenSeg::SetInterDigDist(Integer Value) {
  Value = std::min(Value, 255);
  if (Value == FInterDigDist) return;
  FInterDigDist = Value;
  Rebuild();
}

void TSevenSeg::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  Invalidate();
}

void TSevenSeg::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Invalidate();
}

void TSevenSeg::ColorizeSegments(TColor Color) {
  if (Color == clWhite) Color = 0xFEFEFE;
  // Shapes of that colour already: the fills would change no pixel.
  if (FSegmentsColored && Color == FSegmentsColor) return;
  struct Fill {
    TBitmap* Picture;
    TPoint At;
  };
  const Fill fills[] = {{SegVert.get(), {SegVert->Width() / 2, SegVert->Height() / 2}},
                        {SegHorz.get(), {SegHorz->Width() / 2, SegHorz->Height() / 2}},
                        {SegDot.get(), {SegDot->Width() / 2, SegDot->Height() / 2}},
                        {SegPlus.get(), {SegPlus->Width() / 2, SegPlus->Height() / 2}},
                        {SegColon.get(), {18, SegColon->Height() - 18}},
                        {SegColon.get(), {SegColon->Width() - 18, 18}},
                        {SegDeg.get(), {25, SegDeg->Height() / 2}}};
  for (const Fill& f : fills) {
    TCanvas& c = f.Picture->Canvas();
    c.Brush().SetColor(Color);
    c.FloodFill(f.At.X, f.At.Y, c.Pixels(f.At.X, f.At.Y), fsSurface);
  }
  FSegmentsColored = true;
  FSegmentsColor = Color;
}

void TSevenSeg::CreateDigit(Char ch, bool DecimalPoint) {
  TCanvas& c = DigImg->Canvas();
  // White over the whole image (a filled rectangle with a white outline: the same pixels).
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, kDigitWidth, kDigitHeight});
  c.SetCopyMode(cmSrcAnd);
  c.Brush().SetColor(FColorBakG);
  const Char up = UpperAscii(ch);
  const Integer segments = SegmentsOf(up);
  for (Integer s = 1; s <= 7; ++s) {
    if ((segments & (1 << s)) == 0) continue;
    const bool horizontal = s == 1 || s == 4 || s == 7;
    CopyPicture(c, kSegmentPos[s], horizontal ? *SegHorz : *SegVert);
  }
  if (up == u'+') CopyPicture(c, kPlusPos, *SegPlus);
  if (up == u':') CopyPicture(c, kColonPos, *SegColon);
  if (up == u'\u00B0') CopyPicture(c, kDegPos, *SegDeg);
  if (IsSeparator(up)) DecimalPoint = true;
  if (DecimalPoint) CopyPicture(c, kDotPos, *SegDot);
  // The white around the shapes becomes background; the coloured shapes stay.
  c.FloodFill(1, 1, c.Pixels(1, 1), fsSurface);
}

void TSevenSeg::DrawCell(TCanvas& Dest, const TRect& Cell, Integer k) {
  CreateDigit(SevenSegCharList[static_cast<std::size_t>(k - 1)], false);
  Dest.SetStretchMode(HALFTONE);
  Dest.SetCopyMode(cmSrcCopy);
  Dest.CopyRect(Cell, DigImg->Canvas(), {0, 0, kDigitWidth, kDigitHeight});
}

void TSevenSeg::CreateImageCache() {
  const Integer cw = SevenSegCellWidth(Width(), FMargin, FNumDigits, FInterDigDist);
  const Integer ch = Height() - 2 * FMargin;
  FCellsBuilt = 0;
  if (cw <= 0 || ch <= 0) {
    ImgCache->SetSize(0, 0);
    return;
  }
  ColorizeSegments(FColorTxt);
  // The 21 cells of a large display would cost several times the display's own area (and
  // beyond the bitmap limit); such a display builds the cells its caption shows as it paints.
  if (Int64{21} * cw * ch > kMaxCachePixels || !ImageSizeAllowed(Int64{21} * cw, ch)) {
    ImgCache->SetSize(0, 0);
    return;
  }
  // A cell is drawn whole (the master digit stretched over it) when it is first needed, by a
  // paint or by ImageCache: the cache need not be filled with the background first, and a
  // resize costs the cells the caption shows, not all 21.
  ImgCache->SetSize(21 * cw, ch);
}

void TSevenSeg::BuildCell(Integer k) const {
  const std::uint32_t bit = std::uint32_t{1} << (k - 1);
  if (ImgCache->Empty() || (FCellsBuilt & bit) != 0) return;
  const Integer cw = ImgCache->Width() / 21, ch = ImgCache->Height();
  // The master digit is a scratch image: building a cell changes no setting of the display.
  const_cast<TSevenSeg*>(this)->DrawCell(ImgCache->Canvas(), {(k - 1) * cw, 0, k * cw, ch}, k);
  FCellsBuilt |= bit;
}

const TBitmap& TSevenSeg::ImageCache() const {
  for (Integer k = 1; k <= 21; ++k) BuildCell(k);
  return *ImgCache;
}

void TSevenSeg::ProcessResize(TObject*) {
  if (Width() == FWidth && Height() == FHeight) return;
  FWidth = Width();
  FHeight = Height();
  Rebuild();
}

void TSevenSeg::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  // The picture of the visible part is drawn on a bitmap kept from paint to paint while the
  // size stays: a fresh one of a large display would cost more (the system's fresh pages) than
  // the paint itself.
  if (!FPaintBuffer) FPaintBuffer = std::make_unique<TBitmap>();
  TCanvas& out = Canvas();
  out.SetCopyMode(cmSrcCopy);
  detail::TVisiblePicture picture(out, W, H, FPaintBuffer.get());
  TCanvas& c = picture.Canvas();
  c.Brush().SetColor(FColorBakG);
  c.FillRect({0, 0, W, H});
  const Integer cw = SevenSegCellWidth(W, FMargin, FNumDigits, FInterDigDist);
  const bool cached = !ImgCache->Empty();
  const Integer Hc = cached ? ImgCache->Height() : H - 2 * FMargin;
  if (cw > 0 && Hc > 0) {
    const TRect visible = c.ClipRect();
    Integer j = 0;
    for (const TSevenSegDigit& d : SevenSegLayout(FCaption, FNumDigits)) {
      const Integer L = j++ * (FInterDigDist + cw) + FMargin;
      const TRect digit{L, FMargin, L + cw, H - FMargin};
      const TRect point{L + (5 * cw) / 6, (5 * Hc) / 6 + FMargin, L + cw, H - FMargin};
      if (cached) {
        TCanvas& cache = ImgCache->Canvas();
        if (d.Cell > 0) {
          BuildCell(d.Cell);
          c.CopyRect(digit, cache, {(d.Cell - 1) * cw, 0, d.Cell * cw, Hc});
        }
        if (d.Point) {
          BuildCell(21);
          c.CopyRect(point, cache, {20 * cw + (5 * cw) / 6, (5 * Hc) / 6, 21 * cw, Hc});
        }
        continue;
      }
      // A large display draws its cells straight into the visible part of the picture: the
      // digit's cell, then the point's corner of the "." cell (the cell drawn under a clip),
      // each only where it shows.
      const auto shows = [&visible](const TRect& R) {
        return R.Right > visible.Left && R.Left < visible.Right && R.Bottom > visible.Top &&
               R.Top < visible.Bottom;
      };
      if (d.Cell > 0 && shows(digit)) DrawCell(c, digit, d.Cell);
      if (d.Point && shows(point)) {
        c.SetClipRect(point);
        DrawCell(c, digit, 21);
        c.ResetClipRect();
      }
    }
  }
  DrawFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, clBlack);
  picture.Show();
}

void TSevenSeg::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSevenSeg*>(Source);
  if (s == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  FColorBakG = s->FColorBakG;
  FColorTxt = s->FColorTxt;
  FNumDigits = s->FNumDigits;
  FCaption = s->FCaption;
  FFrameStyle = s->FFrameStyle;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FMargin = s->FMargin;
  FInterDigDist = s->FInterDigDist;
  DigImg->Assign(s->DigImg.get());
  SegHorz->Assign(s->SegHorz.get());
  SegVert->Assign(s->SegVert.get());
  SegDot->Assign(s->SegDot.get());
  SegPlus->Assign(s->SegPlus.get());
  SegColon->Assign(s->SegColon.get());
  SegDeg->Assign(s->SegDeg.get());
  FSegmentsColored = s->FSegmentsColored;
  FSegmentsColor = s->FSegmentsColor;
  ImgCache->Assign(s->ImgCache.get());
  FCellsBuilt = s->FCellsBuilt;
  Invalidate();
}

void TSevenSeg::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TSevenSeg, TGraphicControl>(this, Dest);
}

}  // namespace kyt
