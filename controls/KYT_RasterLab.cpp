/*
 * Draws text as a grid of square dots from a bit font that holds one word of bits per glyph row,
 * and can scroll it by a timer. The font is either a built-in table or is scanned from a real font
 * drawn into a small bitmap. Paint lays down the background, then PaintString walks the text and
 * PaintRasterChar sets the lit dots. PaintString also leaves the text's length in FTextBitLength,
 * which the scroll step needs to tell when the text has left the control. Setters that change the
 * dot geometry first recompute the automatic height and centring, then repaint.
 */
#include "controls/KYT_RasterLab.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

#include "controls/detail/controls_common.h"
#include "controls/rasterlab/rasterlab_font.h"
#include "platform/graphics/canvas.h"

namespace kyt {

namespace {

// The glyph index of a character: codes above 255 have no glyph and draw as the space.
std::size_t GlyphOf(Char ch) {
  return ch > 255 ? 32 : ch;
}

// Only A to Z change, whatever the locale, which is enough for the comparison with the name
// "default".
String LowerAscii(String s) {
  for (Char& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c - u'A' + u'a');
  return s;
}

}  // namespace

// Bit k of a row word is the dot in column k. A proportional glyph is shifted so that its leftmost
// column falls on X. The result is the width of the columns L..R: with dot size 3, spacing 1 and
// columns 1..5 it is 5 * 4 = 20, without the gap to the next character.
Integer PaintRasterChar(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y, Char ch,
                        Integer DotSize, Integer DotSpacing, TColor ColorOn, bool FixedPitch) {
  const std::size_t g = GlyphOf(ch);
  Integer L = CMat.LeftMostBit[g], R = CMat.RightMostBit[g];
  // In fixed pitch the full cell counts, so a narrow glyph keeps its place inside it.
  if (FixedPitch) {
    L = 0;
    R = CMat.FontWidth - 1;
  }
  const Integer pitch = DotSize + DotSpacing;
  // The matrix can come from a caller through SetCharMatrix, so its height is limited to the 32
  // rows a glyph can have.
  const Integer rows = std::clamp(CMat.FontHeight, 0, 32);
  const Integer last = std::min(R, 31);  // bits beyond column 31 do not exist
  TBitmap* target = Canvas.Target();
  // The direct path writes whole 32-bit words, so it needs a bitmap target with exactly that pixel
  // size. Other targets go through the canvas calls below.
  if (target != nullptr && target->PixelFormat() == pf32bit) {
    // Squares (single pixels for size 1) straight into the rows of the bitmap, within the
    // canvas's clip rectangle: the same pixels as filling them with the brush.
    const TRect clip = Canvas.ClipRect();
    // Clipping is done in canvas coordinates; the origin is added only when a row or pixel of the
    // bitmap is addressed.
    const TPoint o = Canvas.Origin();
    const std::uint32_t raw = target->Encode(ColorToRGB(ColorOn));
    for (Integer r = 0; r < rows; ++r) {
      const std::uint32_t bits = CMat.BitData[g][r];
      if (bits == 0) continue;
      const Int64 y0 = std::max<Int64>(Int64{Y} + Int64{r} * pitch, clip.Top);
      const Int64 y1 = std::min<Int64>(Int64{Y} + Int64{r} * pitch + DotSize, clip.Bottom);
      for (Int64 y = y0; y < y1; ++y) {
        auto* line =
            reinterpret_cast<std::uint32_t*>(target->ScanLine(static_cast<Integer>(y) + o.Y));
        for (Integer k = std::max(L, 0); k <= last; ++k) {
          if ((bits >> k & 1u) == 0) continue;
          const Int64 x = Int64{X} + Int64{k - L} * pitch;
          const Int64 x0 = std::max<Int64>(x, clip.Left),
                      x1 = std::min<Int64>(x + DotSize, clip.Right);
          for (Int64 xx = x0; xx < x1; ++xx) line[xx + o.X] = raw;
        }
      }
    }
    // The pixels were written past the canvas, so the bitmap has to be told that it changed.
    target->NotifyDrawn();
  } else {
    // This path leaves the brush in the dot colour, while the direct path does not touch it.
    // Callers must set the brush again before they fill anything.
    Canvas.Brush().SetColor(ColorOn);
    for (Integer r = 0; r < rows; ++r) {
      const std::uint32_t bits = CMat.BitData[g][r];
      for (Integer k = std::max(L, 0); k <= last && bits != 0; ++k) {
        if ((bits >> k & 1u) == 0) continue;
        const Integer x = X + (k - L) * pitch, y = Y + r * pitch;
        if (DotSize == 1) {
          Canvas.SetPixels(x, y, ColorOn);
        } else {
          Canvas.FillRect({x, y, x + DotSize, y + DotSize});
        }
      }
    }
  }
  return (R - L + 1) * pitch;
}

TRasterLab::TRasterLab(TComponent* AOwner)
    : TGraphicControl(AOwner), FTimer(this, [this] { DoTimer(); }) {
  TControlStyle style = ControlStyle();
  // An opaque control covers its whole area itself, so nothing behind it has to be drawn first.
  style.Include(csOpaque);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 400, 68);
  // Null selects the built-in font, so no font object is needed at this stage.
  FCMat = CreateBitFont(nullptr);
  // Until this flag is set, FontChanged calls just its base class and leaves the matrix alone.
  FConstructed = true;
  Font().SetName(u"default");
  Font().SetSize(8);
}

TRasterLab::~TRasterLab() = default;

// ---- the bit font ----------------------------------------------------------------------------

TRDCharMatrix TRasterLab::CreateBitFont(const TFont* Font) const {
  TRDCharMatrix m;
  if (Font == nullptr || LowerAscii(Font->Name()) == u"default") {
    m.FontWidth = 7;
    m.FontHeight = 12;
    // The table begins at code 32: code 65 is record 33. A record holds the leftmost column, the
    // rightmost column and then the 12 rows.
    for (std::size_t c = 32; c <= 255; ++c) {
      const auto& rec = detail::kRasterLabFont[c - 32];
      m.LeftMostBit[c] = rec[0];
      m.RightMostBit[c] = rec[1];
      for (std::size_t r = 0; r < 12; ++r) m.BitData[c][r] = rec[2 + r];
    }
    return m;
  }
  // Just the top left 32 by 32 pixels are read back, as a row has to fit into one 32-bit word.
  TBitmap bmp(65, 65);
  TCanvas& c = bmp.Canvas();
  c.Font().Assign(const_cast<TFont*>(Font));
  std::vector<Bool> empty(256, 0);
  for (Integer ch = 32; ch <= 255; ++ch) {
    c.Pen().SetColor(clWhite);
    c.Brush().SetColor(clWhite);
    // The rectangle is larger than the bitmap, so its white reaches every pixel and wipes out the
    // previous glyph.
    c.Rectangle(0, 0, 100, 100);
    c.TextOut(0, 0, String(1, static_cast<Char>(ch)));
    // The bounds start crossed over. A glyph that sets no pixel leaves lo above hi, which is how
    // it is recognised below.
    Integer lo = 31, hi = 0;
    for (Integer y = 0; y < 32; ++y) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(bmp.ScanLine(y));
      std::uint32_t bits = 0;
      for (Integer x = 0; x < 32; ++x)
        if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu) bits |= 1u << x;
      m.BitData[ch][y] = bits;
      if (bits != 0) {
        // Column 0 is bit 0, so trailing zeros give the left edge and leading zeros the right one.
        // For bits 0x68 these are 3 and 31 - 25 = 6.
        lo = std::min(lo, std::countr_zero(bits));
        hi = std::max(hi, 31 - std::countl_zero(bits));
        // The height runs down to the lowest lit row of the tallest-reaching glyph, blank rows at
        // the top included.
        m.FontHeight = std::max(m.FontHeight, y + 1);
      }
    }
    m.LeftMostBit[ch] = static_cast<Byte>(lo);
    m.RightMostBit[ch] = static_cast<Byte>(hi);
    if (lo > hi) {
      empty[ch] = 1;
    } else {
      m.FontWidth = std::max(m.FontWidth, hi - lo + 1);
    }
  }
  // The space, and every other glyph that set no pixel, advance like a space.
  empty[32] = 1;
  // This needs the final FontWidth and so cannot be part of the loop above. For a width of 7 the
  // right column is 3, which makes a blank glyph 4 columns wide.
  for (Integer ch = 32; ch <= 255; ++ch) {
    if (!empty[ch]) continue;
    m.LeftMostBit[ch] = 0;
    m.RightMostBit[ch] = static_cast<Byte>(m.FontWidth / 2);
  }
  return m;
}

// The matrix stays in use until the next font change, when FontChanged builds a new one.
void TRasterLab::SetCharMatrix(const TRDCharMatrix& Value) {
  FCMat = Value;
  Paint();
}

void TRasterLab::FontChanged() {
  TGraphicControl::FontChanged();
  if (!FConstructed) return;
  // The matrix has to be rebuilt before SizeChanged, because automatic height and centring are
  // computed from its dimensions.
  FCMat = CreateBitFont(&Font());
  SizeChanged();
  Paint();
}

// ---- painting ------------------------------------------------------------------------------

Integer TRasterLab::PaintChar(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y,
                              Char ch, Integer DotSize, Integer DotSpacing, TColor ColorOn, TColor,
                              TColor, bool FixedPitch) {
  // Only lit dots are drawn here; the unlit ones come from the background and spacing lines that
  // Paint lays down.
  return PaintRasterChar(Canvas, CMat, X, Y, ch, DotSize, DotSpacing, ColorOn, FixedPitch);
}

// Each character advances by its columns plus one empty column. In fixed pitch with pitch 4 and
// FontWidth 7 that is 32 pixels, so two characters give a BitLength of 65, one more than
// CalcTextBitLength returns.
void TRasterLab::PaintString(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y,
                             const String& Text, Integer DotSize, Integer DotSpacing,
                             TColor ColorOn, TColor ColorOff, TColor ColorBakG,
                             TRDBlockMode BlockMode, bool Proportional, Integer& BitLength) {
  const Integer pitch = DotSize + DotSpacing;
  Int64 x = X;
  // Paints the gap column just before x in the background colour over the full height. This
  // separates the characters into blocks of unlit dots. The range test keeps the conversion of x
  // valid.
  auto block = [&] {
    if (BlockMode != rdbmOn || x > std::numeric_limits<Integer>::max()) return;
    Canvas.Pen().SetColor(ColorBakG);
    Canvas.Brush().SetColor(ColorBakG);
    const auto xi = static_cast<Integer>(x);
    Canvas.Rectangle(xi - pitch, 0, xi - 1, Height());
  };
  block();
  for (Char ch : Text) {
    // Characters wholly right of any bitmap draw nothing; only their advance counts.
    const std::size_t g = GlyphOf(ch);
    Integer w = Proportional ? (CMat.RightMostBit[g] - CMat.LeftMostBit[g] + 1) * pitch : 0;
    // Half the range leaves room for the dot offsets added inside the character. Beyond it, w
    // still holds the width from the table, so the length stays right.
    if (x <= std::numeric_limits<Integer>::max() / 2)
      w = PaintChar(Canvas, CMat, static_cast<Integer>(x), Y, ch, DotSize, DotSpacing, ColorOn,
                    ColorOff, ColorBakG, !Proportional);
    x += Proportional ? Int64{w} + pitch : Int64{pitch} * CMat.FontWidth + pitch;
    block();
  }
  // The difference is capped, since a very long text can exceed an Integer.
  BitLength = static_cast<Integer>(std::min<Int64>(x - X + 1, std::numeric_limits<Integer>::max()));
}

// Has to use the same advance as PaintString, or centring would be off. The 2 stands for the
// inclusive column count plus the gap: columns 1..5 at pitch 4 give 6 * 4 = 24.
Integer TRasterLab::CalcTextBitLength(const String& Text) const {
  const Integer pitch = Pitch();
  Int64 n = 0;
  for (Char ch : Text) {
    const std::size_t g = GlyphOf(ch);
    n += FProportional ? Int64{pitch} * (FCMat.RightMostBit[g] - FCMat.LeftMostBit[g] + 2)
                       : Int64{pitch} * FCMat.FontWidth + pitch;
  }
  return static_cast<Integer>(std::min<Int64>(n, std::numeric_limits<Integer>::max()));
}

Integer TRasterLab::FrameAllowance() const {
  switch (FFrameStyle) {
    case fsNone:
      return 0;
    case fsEmbossed:
    case fsEngraved:
      return 2;
    default:
      return 1;
  }
}

// The height is the frame allowance plus the full glyph rows: a raised frame, pitch 4 and a font
// of 12 rows give 1 + 48 = 49.
void TRasterLab::AdjustAutoHeight() {
  SetHeight(FrameAllowance() + Pitch() * FCMat.FontHeight);
}

// With width 400, a text of 64 pixels and an allowance of 1, the start is 168 + 2 = 170. A text
// wider than the control gets a negative start, so both of its ends are cut off.
void TRasterLab::AdjustAutoCenter() {
  FXPos = (Width() - CalcTextBitLength(FLabText)) / 2 + FrameAllowance() + 1;
}

void TRasterLab::SizeChanged() {
  if (FAutoHeight) AdjustAutoHeight();
  if (FAutoCenter) AdjustAutoCenter();
}

void TRasterLab::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  detail::TVisiblePicture picture(Canvas(), W, H);
  TCanvas& c = picture.Canvas();
  // In the block modes the background begins in the colour of the unlit dots, and the spacing
  // lines below cut it into squares.
  c.Brush().SetColor(FCharBlockMode != rdbmOff ? FColorDotOff : FColorLabBakG);
  // With a frame, the outermost ring of pixels is left to the frame lines.
  c.FillRect(FFrameStyle != fsNone ? TRect{1, 1, W - 1, H - 1} : TRect{0, 0, W, H});
  const Integer pitch = Pitch();
  const Int64 tx = Int64{FXPos} + FScrollPosX, ty = Int64{FYPos} + FScrollPosY;
  if (FCharBlockMode != rdbmOff) {
    // The spacing lines in the background colour turn the background into unlit dots aligned
    // with the text.
    c.Pen().SetColor(FColorLabBakG);
    // The remainder ties the grid to the text while it scrolls. With pitch 4, spacing 1 and ty =
    // 6, oy is 2 and the lines fall on 1, 5 and 9, between the dot rows at 6..8 and 10..12. A
    // negative offset gives a negative remainder, and the extra step in the loops still covers the
    // far edge.
    const auto oy = static_cast<Integer>(ty % pitch), ox = static_cast<Integer>(tx % pitch);
    for (Integer b = 0; b <= H / pitch + 1; ++b)
      for (Integer i = 1; i <= FDotSpacing; ++i) {
        const Integer y = oy + b * pitch - FDotSpacing - 1 + i;
        c.MoveTo(0, y);
        c.LineTo(W, y);
      }
    for (Integer b = 0; b <= W / pitch + 1; ++b)
      for (Integer i = 1; i <= FDotSpacing; ++i) {
        const Integer x = ox + b * pitch - FDotSpacing - 1 + i;
        c.MoveTo(x, 0);
        c.LineTo(x, H);
      }
  }
  // The offsets stay within a few widths of the control (see ScrollTimerEvent).
  PaintString(c, FCMat, static_cast<Integer>(tx), static_cast<Integer>(ty), FLabText, FDotSize,
              FDotSpacing, FColorDotOn, FColorDotOff, FColorLabBakG, FCharBlockMode, FProportional,
              FTextBitLength);
  // The frame follows the text, because blocks and scrolling dots reach up to the control's edge
  // and would cover it.
  DrawFrameLines(c, W, H);
  picture.Show();
}

void TRasterLab::DrawFrameLines(TCanvas& C, Integer W, Integer H) {
  // Joins the points in order; the list must hold at least one, as the first is read without a
  // test.
  auto path = [&C](TColor Color, std::initializer_list<TPoint> Points) {
    C.Pen().SetColor(Color);
    auto p = Points.begin();
    C.MoveTo(p->X, p->Y);
    for (++p; p != Points.end(); ++p) C.LineTo(p->X, p->Y);
  };
  auto box = [&](TColor Color, Integer d, Integer e) {  // closed (d, d) .. (W - e, H - e)
    path(Color, {{d, d}, {W - e, d}, {W - e, H - e}, {d, H - e}, {d, d}});
  };
  switch (FFrameStyle) {
    case fsNone:
      break;
    case fsSimple:
      box(FColGrayLine, 0, 1);
      break;
    // Dark lines at the top and left and light ones at the bottom and right look sunken; fsRaised
    // exchanges them. The grey box is drawn last, over both.
    case fsLowered:
      path(FColBlackLine, {{1, H - 3}, {1, 1}, {W - 2, 1}});
      path(FColWhiteLine, {{2, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
      box(FColGrayLine, 0, 2);
      break;
    case fsRaised:
      path(FColWhiteLine, {{1, H - 3}, {1, 1}, {W - 2, 1}});
      path(FColBlackLine, {{0, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
      box(FColGrayLine, 0, 2);
      break;
    // The second box lies one pixel up and left of the first. At 400 by 68 the grey one spans (1,
    // 1) to (399, 67) and the white one (0, 0) to (398, 66). fsEngraved exchanges the colours.
    case fsEmbossed:
      box(FColGrayLine, 1, 1);
      box(FColWhiteLine, 0, 2);
      break;
    case fsEngraved:
      box(FColWhiteLine, 1, 1);
      box(FColGrayLine, 0, 2);
      break;
  }
}

// ---- properties ----------------------------------------------------------------------------

void TRasterLab::SetText(const String& Value) {
  if (Value == FLabText) return;
  FLabText = Value;
  // The start position depends on the text's length, so it must be updated before painting.
  if (FAutoCenter) AdjustAutoCenter();
  Paint();
}

void TRasterLab::SetDotSize(Integer Value) {
  // A size of at least 1 keeps the dot pitch positive, and Paint divides by that pitch.
  Value = std::clamp(Value, 1, 32);
  if (Value == FDotSize) return;
  FDotSize = Value;
  SizeChanged();
  Paint();
}

void TRasterLab::SetDotSpacing(Integer Value) {
  Value = std::clamp(Value, 0, 3);
  if (Value == FDotSpacing) return;
  FDotSpacing = Value;
  SizeChanged();
  Paint();
}

namespace {
// Reports whether the value changed, so a setter can skip its work for an unchanged value or do
// more than repaint for a new one.
template <typename T>
bool Store(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TRasterLab::SetColorDotOn(TColor Value) {
  if (Store(FColorDotOn, Value)) Paint();
}
void TRasterLab::SetColorDotOff(TColor Value) {
  if (Store(FColorDotOff, Value)) Paint();
}
void TRasterLab::SetColorLabBakG(TColor Value) {
  if (Store(FColorLabBakG, Value)) Paint();
}
void TRasterLab::SetCharBlockMode(TRDBlockMode Value) {
  if (Store(FCharBlockMode, Value)) Paint();
}
void TRasterLab::SetProportional(bool Value) {
  if (Store(FProportional, Value)) Paint();
}
void TRasterLab::SetPosX(Integer Value) {
  if (Store(FXPos, Value)) Paint();
}
void TRasterLab::SetPosY(Integer Value) {
  if (Store(FYPos, Value)) Paint();
}
void TRasterLab::SetFrameStyle(TFrameStyle Value) {
  if (Store(FFrameStyle, Value)) Paint();
}

void TRasterLab::SetAutoHeight(bool Value) {
  if (!Store(FAutoHeight, Value)) return;
  // Switching the option off leaves the height as it is.
  if (Value) AdjustAutoHeight();
  Paint();
}

void TRasterLab::SetAutoCenter(bool Value) {
  if (!Store(FAutoCenter, Value)) return;
  if (Value) {
    AdjustAutoCenter();
  } else {
    // The computed start is dropped when centring ends, and the text goes back to the left edge.
    FXPos = 1;
  }
  Paint();
}

void TRasterLab::SetColorScheme(TColorScheme Value) {
  if (!Store(FColorScheme, Value)) return;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Paint();
}

void TRasterLab::SetScrollLoop(bool Value) {
  FScrollLoop = Value;
  Paint();
}

// ---- scrolling -----------------------------------------------------------------------------

void TRasterLab::SetScrollMode(TRDScrollMode Value) {
  if (!Store(FScrollMode, Value)) return;
  if (!ComponentState().Contains(csDesigning)) {
    // UpdateTimer reads this flag, so it is set first. With rdsmOff the call merely stops the
    // timer.
    FScrTimerEnabled = Value != rdsmOff;
    UpdateTimer();
  }
  // Only switching off resets the offsets; changing from one direction to another continues from
  // the present position.
  if (Value == rdsmOff) {
    FScrollPosX = 0;
    FScrollPosY = 0;
    Paint();
  }
}

void TRasterLab::SetScrollInterval(Integer Value) {
  // The minimum is applied before the comparison, so a value below 10 on a stored 10 does not
  // restart the timer.
  if (!Store(FScrollIv, std::max(Value, 10))) return;
  UpdateTimer();
}

// The sign is dropped because the direction comes from the scroll mode. At width 400, -3 is stored
// as 3, 0 as 1 and 500 as 400.
void TRasterLab::SetScrollIncrement(Integer Value) {
  // The magnitude in unsigned arithmetic (|-2^31| has no Integer), at most the width.
  const std::uint32_t u = static_cast<std::uint32_t>(Value);
  const std::uint32_t magnitude = Value < 0 ? 0u - u : u;
  // The lower bound of 1 keeps the clamp valid for a control without width.
  const auto limit = static_cast<std::uint32_t>(std::max(Width(), 1));
  const auto stored = static_cast<Integer>(std::clamp<std::uint32_t>(magnitude, 1, limit));
  if (Store(FScrollInc, stored)) UpdateTimer();
}

void TRasterLab::SetOnScrollTimer(TNotifyEvent Value) {
  FOnScrollTimer = std::move(Value);
  UpdateTimer();
}

// Stops first, so a changed interval begins afresh. A failed start raises an exception, but with
// scrolling off no start is tried.
void TRasterLab::UpdateTimer() {
  FTimer.Stop();
  if (FScrollIv > 0 && FScrollMode != rdsmOff && FScrTimerEnabled &&
      !FTimer.Start(static_cast<UINT>(FScrollIv)))
    throw EKYTRasterLabError(detail::ComponentMessage(*this, u"no timer available"));
}

void TRasterLab::DoTimer() {
  // The text is moved and repainted before the handler runs, so the handler sees the new offset.
  ScrollTimerEvent(this);
  if (FOnScrollTimer) FOnScrollTimer(this);
}

void TRasterLab::DoScrLoopRestart() {
  if (OnScrollLoopRestart) OnScrollLoopRestart(this);
}

// Each offset stays within about two control sizes plus the text's length: a looping text
// restarts once it has left, and one that does not loop stops there.
void TRasterLab::ScrollTimerEvent(TObject*) {
  const Integer textHeight = Pitch() * FCMat.FontHeight;
  // Moves Pos by Step unless the text has left (Gone); on leaving with ScrollLoop it restarts.
  auto move = [this](Integer& Pos, Integer Step, auto Gone, Integer Restart) {
    // Scrolling left by 5 with a text length of 65 and width 400, the offset -65 still counts as
    // visible. The next step reaches -70, which restarts at 400 or, without ScrollLoop, stays
    // there. If ScrollLoop is switched on later, the next tick takes this first branch and
    // restarts the text.
    if (Gone(Pos)) {
      if (!FScrollLoop) return;
    } else {
      Pos += Step;
      if (!Gone(Pos) || !FScrollLoop) return;
    }
    Pos = Restart;
    DoScrLoopRestart();
  };
  switch (FScrollMode) {
    case rdsmOff:
      FScrTimerEnabled = false;
      FScrollPosX = 0;
      FScrollPosY = 0;
      break;
    case rdsmRight:
      // The restart offset places the text its own length to the left, so it slides in again.
      // FTextBitLength is the length measured by the latest Paint.
      move(
          FScrollPosX, FScrollInc, [this](Integer p) { return p > Width(); }, -FTextBitLength);
      break;
    case rdsmLeft:
      move(
          FScrollPosX, -FScrollInc, [this](Integer p) { return p < -FTextBitLength; }, Width());
      break;
    case rdsmDown:
      move(
          FScrollPosY, FScrollInc, [this](Integer p) { return p > Height(); }, -textHeight);
      break;
    case rdsmUp:
      move(
          FScrollPosY, -FScrollInc, [&](Integer p) { return p < -textHeight; }, Height());
      break;
  }
  Paint();
}

// ---- copying -------------------------------------------------------------------------------

void TRasterLab::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRasterLab*>(Source);
  if (s == nullptr) {
    TGraphicControl::Assign(Source);
    return;
  }
  // Text, frame style and line colours come from the source, while dot size, bit font and
  // scrolling stay this control's own. The fields are written directly, so one repaint at the end
  // is enough.
  FFrameStyle = s->FFrameStyle;
  FLabText = s->FLabText;
  FColorLabBakG = s->FColorLabBakG;
  FColorDotOn = s->FColorDotOn;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  Paint();
}

void TRasterLab::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TRasterLab, TGraphicControl>(this, Dest);
}

}  // namespace kyt
