// TChemGraph: painting, labels, bonds, boxes, picking and layout optimisation.
#include "molecule/KYT_ChemGrph.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/KYT_kytbase_draw.h"
#include "molecule/KYT_CData.h"
#include "numerics/KYT_math1.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// Paints a molecule held in a connection table, and finds atoms, rings and chains near a point.
// Property setters store a value and call Paint, which draws into a bitmap: FitTransform chooses
// scale, origin and font size, DrawMolAt sets the origin, and DrawMolRaw draws bonds and labels
// through ScreenPos. DrawMolRaw also records its transformation, which the mouse handler inverts
// to get from pixels back to table coordinates. The ring and chain searches and OptimizeMolShape
// work directly on table coordinates.
constexpr Byte kC = 6, kN = 7, kO = 8, kP = 15, kS = 16;

// Display word bits: colour 0-25, bold 28, inverse 29, italic 30, no own colour 31.
constexpr std::uint32_t kColourBits = 0x3FFFFFFu;
// Covers bold, inverse and italic together, bits 28 to 30; shifted right by 28 they form the value
// 0..7 used by AtVisAttrib.
constexpr std::uint32_t kAttribBits = 0x70000000u;
// While this bit is set an atom is drawn in the structure colour FMolColor, whatever the colour
// bits hold.
constexpr std::uint32_t kNoColour = 0x80000000u;

// Masks and shifts are done on the unsigned form because bit 31 is in use and makes the signed
// word negative.
std::uint32_t Word32(Integer w) {
  return static_cast<std::uint32_t>(w);
}

Integer Sign(Integer v) {
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Moves P toward Q onto the border of a box of half width Hw and half height Hh around P: the
// top or bottom side when the bond leaves through it, else the left or right side, the other
// coordinate following the bond line.
TPoint ToLabelBorder(TPoint P, TPoint Q, Integer Hw, Integer Hh) {
  // An atom without a label has a box of size zero, and its bonds run right up to the atom
  // position.
  if (Hw == 0 && Hh == 0) return P;
  const Integer dx = Q.X - P.X, dy = Q.Y - P.Y;
  // Takes vertical bonds out before the divisions below. When P and Q coincide, Sign gives 0 and P
  // is returned unchanged.
  if (dx == 0) return {P.X, P.Y + Sign(dy) * Hh};
  if (dy == 0) return {P.X + Sign(dx) * Hw, P.Y};
  // Compares the slope of the bond with the diagonal of the box, multiplied out in 64 bits to
  // avoid overflow. With P at (0,0), a half size of 16 by 8 and Q at (10,40), 80 < 640 holds and
  // the end is (2,8) on a horizontal side. With Q at (40,10), 320 < 160 fails and the end is
  // (16,4) on a vertical side.
  if (static_cast<Int64>(std::abs(dx)) * Hh < static_cast<Int64>(std::abs(dy)) * Hw)
    return {P.X + static_cast<Integer>(Round(static_cast<Double>(dx) * Hh / std::abs(dy))),
            P.Y + Sign(dy) * Hh};
  return {P.X + Sign(dx) * Hw,
          P.Y + static_cast<Integer>(Round(static_cast<Double>(dy) * Hw / std::abs(dx)))};
}

}  // namespace

// ---- construction and properties ----------------------------------------------------------------

TChemGraph::TChemGraph(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Paint returns at once while this is set, so no repaint during construction can reach
  // FStructure before it exists.
  FSuppressPaint = true;
  SetBounds(Left(), Top(), 300, 200);
  TFont& f = Canvas().Font();
  f.SetName(u"Courier New");
  f.SetSize(14);
  f.SetStyle({});
  FStructure = std::make_unique<TCTab>();
  // The handler captures this, which is sound because the control owns the table that holds it.
  FStructure->OnChange = [this](TObject* Sender) { StructureHasChanged(Sender); };
  // Assigned directly, since SetSuppressPaint would start a paint on the way.
  FSuppressPaint = false;
}

TChemGraph::~TChemGraph() = default;

// Each change the table reports causes a full repaint; set SuppressPaint around a series of edits
// to get a single one at the end.
void TChemGraph::StructureHasChanged(TObject*) {
  Paint();
}

// The setters here share one pattern: an unchanged value returns early, which avoids a needless
// repaint, and a new one is stored and painted.
void TChemGraph::SetColorBkg(TColor Value) {
  if (Value == FColorBakG) return;
  FColorBakG = Value;
  Paint();
}

// Derives the three frame line colours from the scheme. Paint reads these fields and not the
// scheme, so a new scheme has to set them here.
void TChemGraph::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  FColBlackLine = clBlack;
  FColGrayLine = Value == csSystem ? clBtnShadow : static_cast<TColor>(0x808080);
  FColWhiteLine = Value == csSystem ? clBtnHighlight : static_cast<TColor>(0xFFFFFF);
  Paint();
}

void TChemGraph::SetColorStructure(TColor Value) {
  if (Value == FMolColor) return;
  FMolColor = Value;
  Paint();
}

void TChemGraph::SetDisplayMode(TCGDispMode Value) {
  if (Value == FDispMode) return;
  FDispMode = Value;
  Paint();
}

void TChemGraph::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  Paint();
}

// Reaches the drawing through FitTransform, where a value of 0 or less means no limit. It has no
// effect on unscaled drawing.
void TChemGraph::SetMaxBondLeng(Integer Value) {
  if (Value == FMaxBondLeng) return;
  FMaxBondLeng = Value;
  Paint();
}

void TChemGraph::SetDrawUnscaled(Boolean Value) {
  if (Value == FDrawAsIs) return;
  FDrawAsIs = Value;
  Paint();
}

// Changes made while painting was suppressed are not queued; switching suppression off paints once
// with the current state.
void TChemGraph::SetSuppressPaint(Boolean Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  if (!Value) Paint();
}

// Returns 0 for an index outside 1..NAtoms, which is also the value of plain black. The bit for no
// own colour is not looked at.
TColor TChemGraph::AtColor(Integer AtIx) const {
  if (AtIx < 1 || AtIx > FStructure->NAtoms()) return 0;
  return static_cast<TColor>(Word32(FStructure->AtomEntries(AtIx).AtDispAtb) & kColourBits);
}

void TChemGraph::SetAtColor(Integer AtIx, TColor Value) {
  if (AtIx < 1 || AtIx > FStructure->NAtoms()) return;
  CTElem e = FStructure->AtomEntries(AtIx);
  // Keeps the three attribute bits and lets bit 31 drop out, so that the atom's own colour takes
  // effect in DispElemSymb.
  e.AtDispAtb = static_cast<Integer>((Word32(e.AtDispAtb) & kAttribBits) |
                                     (static_cast<std::uint32_t>(Value) & kColourBits));
  FStructure->SetAtomEntries(AtIx, e);
  Paint();
}

Byte TChemGraph::AtVisAttrib(Integer AtIx) const {
  if (AtIx < 1 || AtIx > FStructure->NAtoms()) return 0;
  // The result holds 1 for bold, 2 for inverse and 4 for italic, added together.
  return static_cast<Byte>((Word32(FStructure->AtomEntries(AtIx).AtDispAtb) >> 28) & 7);
}

void TChemGraph::SetAtVisAttrib(Integer AtIx, Byte Value) {
  if (AtIx < 1 || AtIx > FStructure->NAtoms()) return;
  CTElem e = FStructure->AtomEntries(AtIx);
  // The complement mask keeps the colour and bit 31, so changing the style leaves the colour
  // choice alone. A Value of 5 sets bold and italic, and bits above the lowest three are ignored.
  e.AtDispAtb = static_cast<Integer>((Word32(e.AtDispAtb) & ~kAttribBits) |
                                     (static_cast<std::uint32_t>(Value & 7) << 28));
  FStructure->SetAtomEntries(AtIx, e);
  Paint();
}

// ---- labels -------------------------------------------------------------------------------------

Integer TChemGraph::ConstructElemSymb(Integer AtIx, String& Symb) const {
  // Builds the label from symbol, implied hydrogens and charge, and returns its length so that
  // LabelLength can size the gap at the bond ends with the very text that is drawn.
  const TCTab& t = *FStructure;
  const Integer z = t.AtNum(AtIx), charge = t.AtCharge(AtIx);
  Integer bonds = 0;
  // Adds up the bond type numbers, so a double bond counts 2 and a type 4 bond counts 4.
  for (Integer k = 1; k <= t.NBonds(AtIx); ++k) bonds += t.AtTypConn(AtIx, k);
  // Packs charge and bond sum into one number for the switches below. A nitrogen of charge +1
  // without bonds gives 10 and reads "NH4+"; an oxygen of charge -1 with one bond gives -10 + 1 =
  // -9 and reads "O-".
  const Integer key = 10 * charge + bonds;
  const char16_t* suffix = u"";
  if (z == kN || z == kP) {
    switch (key) {
      case 0:
        suffix = u"H3";
        break;
      case 1:
        suffix = u"H2";
        break;
      case 2:
        suffix = u"H";
        break;
      case 10:
        suffix = u"H4+";
        break;
      case 11:
        suffix = u"H3+";
        break;
      case 12:
        suffix = u"H2+";
        break;
      case 13:
        suffix = u"H+";
        break;
      case 14:
        suffix = u"+";
        break;
      case -9:
        suffix = u"H-";
        break;
      case -8:
      case -7:
        suffix = u"-";
        break;
      // Combinations not listed, such as a neutral nitrogen with three bonds, show the bare
      // symbol.
      default:
        break;
    }
  } else if (z == kO || z == kS) {
    switch (key) {
      case 1:
        suffix = u"H";
        break;
      case 11:
        suffix = u"H2+";
        break;
      case 12:
        suffix = u"H+";
        break;
      case -9:
      case -8:
        suffix = u"-";
        break;
      default:
        break;
    }
  } else if (charge == -1) {
    suffix = u"-";
  } else if (charge == 1) {
    suffix = u"+";
  }
  Symb = CElemSymb(z) + suffix;
  return static_cast<Integer>(Symb.size());
}

Integer TChemGraph::LabelLength(Integer AtIx, TCGDispMode DispMode) const {
  const TCTab& t = *FStructure;
  String s;
  // Gives 0 where no label is expected, so that the bond runs through to the atom. These cases
  // have to stay in step with the choice of labels in DrawMolRaw, or bonds would cross text or
  // stop short of nothing.
  switch (DispMode) {
    case dmSkeleton:
      return t.AtCharge(AtIx) != 0 ? ConstructElemSymb(AtIx, s) : 0;
    case dmHeteroOnly:
      return t.AtNum(AtIx) == kC && t.AtCharge(AtIx) == 0 ? 0 : ConstructElemSymb(AtIx, s);
    case dmAllAtoms:
      return ConstructElemSymb(AtIx, s);
    default:
      // The default covers atom numbers, counted as one character below 10 and as two from 10
      // upward.
      return AtIx < 10 ? 1 : 2;
  }
}

TPoint TChemGraph::ScreenPos(Integer AtIx, Double Scale, Double OffsetX, Double OffsetY) const {
  // The origin is subtracted before scaling, so it lands exactly on the offset. Coordinate 1500
  // with origin 1000, scale 0.1 and offset 150 gives pixel 200. WMMoveOverStruct holds the inverse
  // and must change along with this.
  return {static_cast<Integer>(
              Round((FStructure->AtCoords(AtIx, 1) - FDrawOrigin[0]) * Scale + OffsetX)),
          static_cast<Integer>(
              Round((FStructure->AtCoords(AtIx, 2) - FDrawOrigin[1]) * Scale + OffsetY))};
}

// ---- drawing ------------------------------------------------------------------------------------

void TChemGraph::DrawConnections(Integer AtIx, Boolean OncePerBond, TCGDispMode DispMode,
                                 Double Scale, Double OffsetX, Double OffsetY, Boolean Clip,
                                 TCanvas& Canvas) {
  const TCTab& t = *FStructure;
  // Estimates half the label height from the font size, and half the width as this value times the
  // number of characters. Size 14 gives 8, so a two-character label gets a half box of 16 by 8.
  const Integer h = Canvas.Font().Size() / 2 + 1;
  const Integer la = LabelLength(AtIx, DispMode);
  for (Integer k = 1; k <= MaxCTConn; ++k) {
    const Integer p = t.AtConnTo(AtIx, k);
    // Partner slots holding 0 are skipped and do not end the loop. With OncePerBond a bond is
    // drawn from its lower-numbered atom, since both atoms list it.
    if (p == 0 || (OncePerBond && p < AtIx)) continue;
    const Integer lb = LabelLength(p, DispMode);
    TPoint a = ScreenPos(AtIx, Scale, OffsetX, OffsetY);
    TPoint b = ScreenPos(p, Scale, OffsetX, OffsetY);
    // Coinciding atoms give the bond no direction, so there is no border to move the ends to.
    if (a != b) {
      a = ToLabelBorder(a, b, la * h, la > 0 ? h : 0);
      // Aims at the end already moved, which lies on the same line up to rounding, so the
      // direction is kept.
      b = ToLabelBorder(b, a, lb * h, lb > 0 ? h : 0);
    }
    if (Clip) {
      for (TPoint* q : {&a, &b}) {
        // Keeps bond ends 4 pixels inside the clip bounds. The upper limit is raised to the lower
        // one if the area is narrower than 8 pixels, because std::clamp requires its limits in
        // order.
        q->X = std::clamp(
            q->X, FClipBounds[chemgrph::diLeft] + 4,
            std::max(FClipBounds[chemgrph::diLeft] + 4, FClipBounds[chemgrph::diRight] - 4));
        q->Y = std::clamp(
            q->Y, FClipBounds[chemgrph::diTop] + 4,
            std::max(FClipBounds[chemgrph::diTop] + 4, FClipBounds[chemgrph::diBottom] - 4));
      }
    }
    auto line = [&](Integer ox, Integer oy) {
      Canvas.MoveTo(a.X + ox, a.Y + oy);
      Canvas.LineTo(b.X + ox, b.Y + oy);
    };
    // The perpendicular of the bond, scaled to Length and rounded.
    auto offset = [&](Double Length) {
      const Double dx = b.X - a.X, dy = b.Y - a.Y;
      const Double len = std::hypot(dx, dy);
      // The ends may coincide after shortening, rounding or clamping; this avoids a division by
      // zero and puts the parallel lines on top of each other.
      if (len == 0) return TPoint{0, 0};
      return TPoint{static_cast<Integer>(Round(-dy / len * Length)),
                    static_cast<Integer>(Round(dx / len * Length))};
    };
    switch (t.AtTypConn(AtIx, k)) {
      case 1:
        line(0, 0);
        break;
      case 2: {
        // Two lines, one on each side of the axis and none on it. For a horizontal bond 1.65
        // rounds to 2, so they are 4 pixels apart; at 45 degrees both parts are about 1.17 and
        // round to 1.
        const TPoint o = offset(1.65);
        line(o.X, o.Y);
        line(-o.X, -o.Y);
        break;
      }
      case 3: {
        // The wider offset leaves room for the middle line between the outer two.
        const TPoint o = offset(3);
        line(0, 0);
        line(o.X, o.Y);
        line(-o.X, -o.Y);
        break;
      }
      case 4:
        Canvas.Pen().SetWidth(1);
        Canvas.Pen().SetStyle(psDash);
        line(0, 0);
        // Back to solid, or the bonds drawn next would be dashed as well.
        Canvas.Pen().SetStyle(psSolid);
        break;
      default:
        break;
    }
  }
}

void TChemGraph::DispElemSymb(Integer AtIx, TCGDispMode DispMode, Double Scale, Double OffsetX,
                              Double OffsetY, Boolean Clip, TCanvas& Canvas) {
  const TCTab& t = *FStructure;
  const TPoint p = ScreenPos(AtIx, Scale, OffsetX, OffsetY);
  // A label is dropped as a whole within 40 pixels of the clip bounds, while bonds are pulled
  // inside them instead.
  if (Clip &&
      !(FClipBounds[chemgrph::diLeft] + 40 < p.X && p.X < FClipBounds[chemgrph::diRight] - 40 &&
        FClipBounds[chemgrph::diTop] + 40 < p.Y && p.Y < FClipBounds[chemgrph::diBottom] - 40))
    return;
  // This filter goes by mode and element and ignores the charge. DrawMolRaw therefore passes
  // dmAllAtoms for atoms it has already picked, so that a charged carbon still gets its label.
  if (DispMode == dmSkeleton || (DispMode == dmHeteroOnly && t.AtNum(AtIx) == kC)) return;
  String text;
  if (DispMode == dmNumbers)
    text = IntToStr(AtIx);
  else
    ConstructElemSymb(AtIx, text);
  const std::uint32_t word = Word32(t.AtomEntries(AtIx).AtDispAtb);
  TFont& font = Canvas.Font();
  const TFontStyles oldStyle = font.Style();
  const TBrushStyle oldBrush = Canvas.Brush().Style();
  const TColor oldBrushColour = Canvas.Brush().Color();
  const TColor colour =
      (word & kNoColour) != 0 ? FMolColor : static_cast<TColor>(word & kColourBits);
  TFontStyles style;
  if ((word & 0x10000000u) != 0) style.Include(fsBold);
  if ((word & 0x40000000u) != 0) style.Include(fsItalic);
  font.SetStyle(style);
  // Inverse swaps the roles: the atom's colour fills the text background and the control's
  // background colour becomes the text colour.
  if ((word & 0x20000000u) != 0) {
    Canvas.Brush().SetColor(colour);
    Canvas.Brush().SetStyle(bsSolid);
    font.SetColor(FColorBakG);
  } else {
    Canvas.Brush().SetStyle(bsClear);
    font.SetColor(colour);
  }
  // Measured after the style is set, because bold or italic can change the extent used for
  // centring the text on the atom.
  const TSize size = Canvas.TextExtent(text);
  Canvas.TextOut(p.X - size.cx / 2, p.Y - size.cy / 2, text);
  // Style and brush are put back for the next label; the font colour is set anew by each label and
  // restored by DrawMolRaw at its end.
  font.SetStyle(oldStyle);
  Canvas.Brush().SetColor(oldBrushColour);
  Canvas.Brush().SetStyle(oldBrush);
}

void TChemGraph::DrawMolAt(const std::array<Double, 2>& Origin, TCGDispMode DispMode, Double Scale,
                           Double OffsetX, Double OffsetY, TCanvas& Canvas) {
  FDrawOrigin = Origin;
  DrawMolRaw(DispMode, Scale, OffsetX, OffsetY, false, Canvas);
  // The origin applies to this one drawing. Resetting it to zero makes later direct calls of
  // DrawMolRaw use plain table coordinates again.
  FDrawOrigin = {};
}

void TChemGraph::DrawMolRaw(TCGDispMode DispMode, Double Scale, Double OffsetX, Double OffsetY,
                            Boolean Clip, TCanvas& Canvas) {
  // Remembered for WMMoveOverStruct. The latest drawing wins whatever canvas it went to, so a call
  // of ShowMoleculeInABox also changes how mouse positions are converted until the next paint.
  FTransForm = {Scale, OffsetX, OffsetY};
  FTransOrigin = FDrawOrigin;
  const TBrushStyle brushStyle = Canvas.Brush().Style();
  const TColor penColour = Canvas.Pen().Color(), brushColour = Canvas.Brush().Color();
  const TColor fontColour = Canvas.Font().Color();
  const TPenMode penMode = Canvas.Pen().Mode();
  Canvas.Pen().SetColor(FMolColor);
  Canvas.Font().SetColor(FMolColor);
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Brush().SetStyle(bsClear);
  const TCTab& t = *FStructure;
  const Integer n = t.NAtoms();
  // Atoms without bonds would be invisible in a skeleton, and a charge has to be shown, so both
  // kinds are labelled even where their element would not be.
  auto lone = [&](Integer i) { return t.NBonds(i) == 0 || t.AtCharge(i) != 0; };
  switch (DispMode) {
    case dmSkeleton:
      // All bonds are drawn before any label in this mode, so no later bond line runs over a
      // finished label.
      for (Integer i = 1; i <= n; ++i)
        DrawConnections(i, true, lone(i) ? dmHeteroOnly : dmSkeleton, Scale, OffsetX, OffsetY, Clip,
                        Canvas);
      for (Integer i = 1; i <= n; ++i)
        if (lone(i)) DispElemSymb(i, dmAllAtoms, Scale, OffsetX, OffsetY, Clip, Canvas);
      break;
    case dmHeteroOnly:
      for (Integer i = 1; i <= n; ++i)
        DrawConnections(i, true, dmHeteroOnly, Scale, OffsetX, OffsetY, Clip, Canvas);
      for (Integer i = 1; i <= n; ++i)
        if (t.AtNum(i) != kC || lone(i))
          DispElemSymb(i, dmAllAtoms, Scale, OffsetX, OffsetY, Clip, Canvas);
      break;
    default:
      // Used when every atom is labelled, with its symbol or its number; bonds and label are drawn
      // atom by atom.
      for (Integer i = 1; i <= n; ++i) {
        DrawConnections(i, true, DispMode, Scale, OffsetX, OffsetY, Clip, Canvas);
        DispElemSymb(i, DispMode, Scale, OffsetX, OffsetY, Clip, Canvas);
      }
      break;
  }
  // Hands the canvas back with the brush, pen and font colours it had on entry, since it may
  // belong to the caller.
  Canvas.Brush().SetStyle(brushStyle);
  Canvas.Pen().SetColor(penColour);
  Canvas.Brush().SetColor(brushColour);
  Canvas.Font().SetColor(fontColour);
  Canvas.Pen().SetMode(penMode);
}

void TChemGraph::FitTransform(Double SpanX, Double SpanY, Integer MaxBond, Double& Scale,
                              std::array<Double, 2>& Origin, Integer& FontSize) const {
  // The mean bond length from CalcMolExtents; the box from the atoms themselves (the box
  // CalcMolExtents gives always takes in 0 .. 10000 by 0 .. 7000, or is that box for fewer than
  // two atoms, which would shrink a structure far from it, or a single atom, into a corner).
  Double minX, minY, maxX, maxY, cx, cy;
  // Only the returned mean bond length is kept when there are atoms; the box is replaced below.
  const Double L = FStructure->CalcMolExtents(minX, minY, maxX, maxY, cx, cy);
  const TCTab& t = *FStructure;
  if (t.NAtoms() > 0) {
    minX = maxX = t.AtCoords(1, 1);
    minY = maxY = t.AtCoords(1, 2);
    for (Integer i = 2; i <= t.NAtoms(); ++i) {
      minX = std::min<Double>(minX, t.AtCoords(i, 1));
      maxX = std::max<Double>(maxX, t.AtCoords(i, 1));
      minY = std::min<Double>(minY, t.AtCoords(i, 2));
      maxY = std::max<Double>(maxY, t.AtCoords(i, 2));
    }
  }
  // A box without width would divide by zero, so the span itself serves as the scale and the other
  // axis normally decides. Spans of 284 and 184 with a box of 1000 by 500 give 0.284 and 0.368,
  // and the smaller one fits both ways.
  const Double sx = maxX - minX != 0 ? SpanX / (maxX - minX) : SpanX;
  const Double sy = maxY - minY != 0 ? SpanY / (maxY - minY) : SpanY;
  Scale = std::min(sx, sy);
  // Limits the scale so that a mean bond is at most MaxBond pixels long: a limit of 30 with a mean
  // of 150 gives 0.2. Without a bond length the limit itself is taken as the scale.
  if (MaxBond > 0) Scale = std::min(Scale, L != 0 ? MaxBond / L : static_cast<Double>(MaxBond));
  // The middle of the box is the centre of the picture (halves first: the sum may overflow).
  Origin = {minX / 2 + maxX / 2, minY / 2 + maxY / 2};
  // Text grows with the drawn bond length and stays within 8 to 20. Scale 0.2 and length 150 give
  // 30 / 5 + 4 = 10.
  FontSize = std::clamp(static_cast<Integer>(Round(Scale * L / 5)) + 4, 8, 20);
}

void TChemGraph::ShowMoleculeInABox(TCanvas& Canvas, TCGDispMode DispMode, Integer llx, Integer lly,
                                    Integer urx, Integer ury, Integer MaxBondLeng) {
  Double s;
  std::array<Double, 2> origin;
  Integer size;
  // The spans are taken as lengths, whichever corner the caller names first.
  FitTransform(std::abs(urx - llx), std::abs(ury - lly), MaxBondLeng, s, origin, size);
  Canvas.Font().SetName(u"Courier New");
  Canvas.Font().SetSize(size);
  // The structure's centre goes to the middle of the box, which does not depend on the order of
  // the corners.
  DrawMolAt(origin, DispMode, s, (urx + llx) / 2, (ury + lly) / 2, Canvas);
}

void TChemGraph::Paint() {
  if (FSuppressPaint) return;
  // A hidden control is still painted while it is being designed.
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  TCanvas& out = Canvas();
  out.Font().Assign(&Font());
  // Everything is drawn off screen and copied in one step at the end, so the erased background
  // never shows as flicker.
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  c.Font().Assign(&Font());
  c.Pen().SetColor(FColorBakG);
  c.Brush().SetColor(FColorBakG);
  c.FillRect({0, 0, W, H});
  c.Font().SetColor(FMolColor);
  // Frame.
  c.Pen().SetColor(FFrameStyle == fsNone       ? FColorBakG
                   : FFrameStyle == fsEmbossed ? FColWhiteLine
                                               : FColGrayLine);
  if (FFrameStyle == fsNone || FFrameStyle == fsSimple) {
    c.Rectangle(0, 0, W, H);
  } else {
    // One pixel smaller than the control, which leaves the last row and column free for the second
    // line that gives the frame its depth.
    c.Rectangle(0, 0, W - 1, H - 1);
    // These defaults, light above and dark below, apply to the bevelled styles not singled out in
    // the tests that follow.
    TColor upperLeft = FColWhiteLine, lowerRight = FColBlackLine;
    if (FFrameStyle == fsLowered) {
      upperLeft = FColBlackLine;
      lowerRight = FColWhiteLine;
    } else if (FFrameStyle == fsEmbossed) {
      upperLeft = lowerRight = FColGrayLine;
    } else if (FFrameStyle == fsEngraved) {
      upperLeft = lowerRight = FColWhiteLine;
    }
    c.Pen().SetColor(upperLeft);
    c.Polyline({{1, H - 3}, {1, 1}, {W - 2, 1}});
    c.Pen().SetColor(lowerRight);
    c.Polyline({{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
  }
  if (FStructure->NAtoms() == 0) {
    const String text = u"no structure loaded";
    const TSize size = c.TextExtent(text);
    c.TextOut((W - size.cx) / 2 + 2, (H - size.cy) / 2, text);
  } else if (FDrawAsIs) {
    // Scale 1 without offset takes the table coordinates directly as pixels; font size and bond
    // limit are not adapted.
    DrawMolRaw(FDispMode, 1.0, 0, 0, false, c);
  } else {
    Double s;
    std::array<Double, 2> origin;
    Integer size;
    // Taking 16 off each span leaves a margin of 8 pixels on every side for an atom position at
    // the edge of the box.
    FitTransform(W - 16, H - 16, FMaxBondLeng, s, origin, size);
    c.Font().SetSize(size);
    DrawMolAt(origin, FDispMode, s, W / 2, H / 2, c);
  }
  out.SetCopyMode(cmSrcCopy);
  out.Draw(0, 0, bmp);
}

// ---- mouse
// ----------------------------------------------------------------------------------------

void TChemGraph::MoveOverStruct(Integer ClosestAtom, Double Dist, TShiftState Shift,
                                Double rMousePosX, Double rMousePosY) {
  if (OnMoveOverStruct) OnMoveOverStruct(this, ClosestAtom, Dist, Shift, rMousePosX, rMousePosY);
}

void TChemGraph::WndProc(TMessage& Message) {
  if (Message.Msg == WM_MOUSEMOVE) {
    WMMoveOverStruct(Message);
    return;
  }
  TGraphicControl::WndProc(Message);
}

void TChemGraph::WMMoveOverStruct(TMessage& Message) {
  // The inherited handling runs first, so normal mouse processing takes place even if the position
  // cannot be converted below.
  TGraphicControl::WndProc(Message);
  const TWMMouse m(Message);
  // A scale of 0 maps every atom onto one point: no position to convert.
  if (FTransForm[0] == 0) return;
  // Inverts ScreenPos with the values of the last drawing: pixel 200, offset 150, scale 0.1 and
  // origin 1000 give 1500.
  const Double x = (m.XPos() - FTransForm[1]) / FTransForm[0] + FTransOrigin[0];
  const Double y = (m.YPos() - FTransForm[2]) / FTransForm[0] + FTransOrigin[1];
  Integer atom = 0;
  Double dist = 0;
  FStructure->FindClosestAtom(x, y, 0, atom, dist);
  MoveOverStruct(atom, dist, KeysToShiftState(m.Keys()), x, y);
}

// ---- picking
// --------------------------------------------------------------------------------------

void TChemGraph::FindRingNextToCursor(Single x, Single y, RingType& Ring) {
  TCTab& t = *FStructure;
  std::array<Double, 6> dist;
  std::array<Integer, 6> atom{};
  dist.fill(2e9);
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    const Double dx = t.AtCoords(i, 1) - x, dy = t.AtCoords(i, 2) - y;
    // Squared distances are enough for ranking and save the square root. The atom number goes in
    // at the same position as its distance, which keeps the two arrays parallel; a negative
    // position means there is nothing to insert.
    const Integer at = SortIntoArray(std::span<Double>(dist), dx * dx + dy * dy, true, true);
    if (at >= 0) InsertIntoArray(std::span<Integer>(atom), i, at);
  }
  Ring = RingType{};
  if (atom[0] == 0) return;
  RingListType rings;
  // The nearest atom decides first: without a ring there the result stays empty, and with exactly
  // one that ring is the answer. The wider comparison is needed just for atoms shared by several
  // rings.
  if (t.FindShortestRings(atom[0], rings) < 2) {
    if (rings.NrOfRings == 1) Ring = rings.RList[1];
    return;
  }
  RingListType all;
  for (Integer a : atom) {
    if (a == 0) continue;
    t.FindShortestRings(a, rings);
    for (Integer r = 1; r <= rings.NrOfRings; ++r) {
      // Neighbouring atoms report the same rings again, so known ones are skipped, and the list is
      // never filled past its capacity.
      if (RingInRingList(rings.RList[r], all) || all.NrOfRings >= MaxRingListRings) continue;
      all.RList[++all.NrOfRings] = rings.RList[r];
    }
  }
  Double best = 0;
  for (Integer r = 1; r <= all.NrOfRings; ++r) {
    const RingType& ring = all.RList[r];
    // Adds horizontal and vertical distances over all ring atoms without dividing by their number,
    // so a smaller ring is favoured: five atoms at 10 each sum to 50, six to 60.
    Double sum = 0;
    for (Integer i = 1; i <= ring.RingSize; ++i)
      sum += std::fabs(t.AtCoords(ring.AtList[i], 1) - x) +
             std::fabs(t.AtCoords(ring.AtList[i], 2) - y);
    if (r == 1 || sum < best) {
      best = sum;
      Ring = ring;
    }
  }
}

Integer TChemGraph::FindChainNexttoCursor(Single x, Single y, AtListType& ChainAtoms) {
  const TCTab& t = *FStructure;
  ChainAtoms = AtListType{};
  Integer start = 0;
  Double best = 0;
  for (Integer i = 1; i <= t.NAtoms(); ++i) {
    // An atom with more than two bonds is a branch point and has no unique chain through it, so it
    // cannot be the start.
    if (t.NBonds(i) > 2) continue;
    const Double dx = t.AtCoords(i, 1) - x, dy = t.AtCoords(i, 2) - y;
    const Double d = dx * dx + dy * dy;
    if (start == 0 || d < best) {
      start = i;
      best = d;
    }
  }
  if (start == 0) return 0;
  // A walk from start through partner slot k: atoms with two bonds are passed through; the walk
  // ends with the first atom of one or more than two bonds, at the start atom again (a closed
  // ring: Closed is set) or after as many steps as there are atoms.
  auto walk = [&](Integer k, bool& Closed) {
    std::vector<Integer> w;
    Closed = false;
    Integer prev = start, cur = t.AtConnTo(start, k);
    while (cur != 0 && static_cast<Integer>(w.size()) < t.NAtoms()) {
      if (cur == start) {
        Closed = true;
        break;
      }
      // Stored before the bond count is tested, so the branch or end atom that stops the walk is
      // part of the chain.
      w.push_back(cur);
      if (t.NBonds(cur) != 2) break;
      // Leaves through whichever of the two partners the walk did not come from.
      const Integer next = t.AtConnTo(cur, 1) == prev ? t.AtConnTo(cur, 2) : t.AtConnTo(cur, 1);
      prev = cur;
      cur = next;
    }
    return w;
  };
  bool closed = false, unused = false;
  const std::vector<Integer> first =
      t.NBonds(start) >= 1 ? walk(1, closed) : std::vector<Integer>{};
  // Around a closed ring the first walk has met every atom of it.
  const std::vector<Integer> second =
      t.NBonds(start) >= 2 && !closed ? walk(2, unused) : std::vector<Integer>{};
  // Joins both walks into one path. In the chain 1-2-3-4-5 started at 3, the walks give 2,1 and
  // 4,5; reversing the first yields 1,2,3,4,5.
  std::vector<Integer> list(first.rbegin(), first.rend());
  list.push_back(start);
  list.insert(list.end(), second.begin(), second.end());
  const Integer leftEnd = first.empty() ? start : first.back();
  const Integer rightEnd = second.empty() ? start : second.back();
  // Puts the end with the smaller x first, so the order does not depend on how the partner slots
  // are filled.
  if (t.AtCoords(leftEnd, 1) > t.AtCoords(rightEnd, 1)) std::reverse(list.begin(), list.end());
  // Two-bond atoms bridging two branch atoms may meet the same atom from both sides; the list
  // has room for the table's atoms.
  const auto n = std::min<std::size_t>(list.size(), MaxCTAtoms);
  for (std::size_t i = 0; i < n; ++i) ChainAtoms.AtList[static_cast<Integer>(i + 1)] = list[i];
  ChainAtoms.NrAtoms = static_cast<Integer>(n);
  return ChainAtoms.NrAtoms;
}

// ---- layout
// ---------------------------------------------------------------------------------------

Double TChemGraph::LayoutScore(Integer IdealDist) const {
  const TCTab& t = *FStructure;
  auto dist = [&](Integer a, Integer b) {
    const Double dx = t.AtCoords(a, 1) - t.AtCoords(b, 1);
    const Double dy = t.AtCoords(a, 2) - t.AtCoords(b, 2);
    const Double dz = t.AtCoords(a, 3) - t.AtCoords(b, 3);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // The distance between two atoms bonded to the same third atom at 120 degrees, which is the
  // square root of 3 times the bond length.
  const Double second = 1.732 * IdealDist;
  Double score = 0;
  for (Integer a = 1; a <= t.NAtoms(); ++a) {
    for (Integer b = a + 1; b <= t.NAtoms(); ++b) {
      const Double d = dist(a, b);
      if (t.CheckConnect(a, b) == 0) {
        // Unbonded pairs raise the score with their distance, which spreads the structure out; the
        // quadratic terms for bonds and their neighbours hold it together. Higher is better.
        score += d;
        continue;
      }
      // Zero at the ideal length and falling on both sides: 1100 against an ideal of 1000 costs
      // 100 * 100 / 2 = 5000.
      score -= (d - IdealDist) * (d - IdealDist) / 2;
      // Two atoms with a common neighbour are met once through each of its two bonds, so the
      // halves add up to one full square.
      for (Integer k = 1; k <= t.NBonds(a); ++k) {
        const Integer n = t.AtConnTo(a, k);
        if (n == b) continue;
        const Double e = dist(b, n) - second;
        score -= e * e / 2;
      }
      for (Integer k = 1; k <= t.NBonds(b); ++k) {
        const Integer n = t.AtConnTo(b, k);
        if (n == a) continue;
        const Double e = dist(a, n) - second;
        score -= e * e / 2;
      }
    }
  }
  return score;
}

void TChemGraph::OptimizeMolShape(Integer IdealDist) {
  TCTab& t = *FStructure;
  const Integer n = t.NAtoms();
  // Random needs a positive range, both for choosing an atom and for the shift.
  if (n == 0 || IdealDist <= 0) return;
  TCTab backup;
  backup.CopyFrom(t);
  Double best = LayoutScore(IdealDist);
  auto move = [&](Double f) {
    // Shifts one randomly chosen atom in x and y. The z coordinate stays as it is, although it
    // counts in the distances of LayoutScore.
    const Integer a = Random(n) + 1;
    const Integer dx = Random(2 * IdealDist) - IdealDist;
    const Integer dy = Random(2 * IdealDist) - IdealDist;
    t.SetAtCoords(a, 1, static_cast<Single>(t.AtCoords(a, 1) + dx * f));
    t.SetAtCoords(a, 2, static_cast<Single>(t.AtCoords(a, 2) + dy * f));
  };
  for (Integer i = 1; i <= 100 * n; ++i) {
    const Double f = (110.0 - i) / 100.0;
    move(f);
    if (i % 2 == 0) move(f);
    // Scores all atom pairs anew on every pass, so the work grows with the cube of the atom count:
    // 50 atoms mean 5000 passes over 1225 pairs.
    const Double score = LayoutScore(IdealDist);
    // A worse layout is undone from the backup. An equal or better one is kept and becomes the new
    // backup, so the score never falls from one pass to the next.
    if (score < best) {
      t.CopyFrom(backup);
    } else {
      backup.CopyFrom(t);
      best = score;
    }
  }
}

}  // namespace kyt
