/*
 * Draws a label's caption turned about an anchor point, with a frame around it. Setters store a
 * changed value and go through one repaint rule, which either invalidates the control or paints it
 * directly. Painting runs the inherited label first, whose text step comes back to the overridden
 * text drawing here, and the frame goes on last. The transparency and colour are held both here
 * and in the base label, so the two copies must change together.
 */
#include "controls/KYT_RotLab.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/KYT_kytbase_draw.h"
#include "platform/rtl/math.h"

namespace kyt {

TRotLab::TRotLab(TComponent* AOwner) : TCustomLabel(AOwner) {
  // The base is called by name because this class's own setters would see an unchanged value and
  // return without passing the defaults on.
  TCustomLabel::SetTransparent(FTransparent);
  TCustomLabel::SetColor(FBgColor);
  Font().SetName(u"Arial");
  Font().SetSize(11);
  SetBounds(Left(), Top(), 200, 200);
  SetStyleElements({});
  // Assigned after SetBounds, so sizing during construction cannot reach this handler and the
  // anchor keeps its initial value.
  OnResize = [this](TObject* Sender) { ProcessResize(Sender); };
}

void TRotLab::RepaintRule() {
  if (FTransparent) {
    Invalidate();
  } else {
    Paint();
  }
}

void TRotLab::SetTextAngle(Integer Value) {
  if (Value == FTextAngle) return;
  FTextAngle = Value;
  RepaintRule();
}

void TRotLab::SetPosX(Integer Value) {
  if (Value == FTextPosX) return;
  if (FAutoCenter) {
    // The written value is dropped here: at width 200 the anchor returns to 100 whatever was
    // passed.
    AdjustAutoCenter();
  } else {
    FTextPosX = Value;
  }
  RepaintRule();
}

void TRotLab::SetPosY(Integer Value) {
  if (Value == FTextPosY) return;
  if (FAutoCenter) {
    AdjustAutoCenter();
  } else {
    FTextPosY = Value;
  }
  RepaintRule();
}

void TRotLab::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  if (Value) AdjustAutoCenter();
  RepaintRule();
}

void TRotLab::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  RepaintRule();
}

void TRotLab::SetAntiAlias(bool Value) {
  if (Value == FAntiAlias) return;
  FAntiAlias = Value;
  RepaintRule();
}

void TRotLab::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  RepaintRule();
}

void TRotLab::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  TCustomLabel::SetTransparent(Value);
  RepaintRule();
}

void TRotLab::SetColor(TColor Value) {
  if (Value == FBgColor) return;
  FBgColor = Value;
  TCustomLabel::SetColor(Value);
  RepaintRule();
}

void TRotLab::AdjustAutoCenter() {
  FTextPosX = Width() / 2;
  FTextPosY = Height() / 2;
}

void TRotLab::ProcessResize(TObject*) {
  if (Parent() != nullptr && FAutoCenter) {
    AdjustAutoCenter();
    RepaintRule();
  }
}

void TRotLab::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TRotLab*>(Source)) {
    // Writing the fields directly bypasses the setters, so the whole copy costs a single
    // invalidation and the anchor arrives exactly as the source holds it.
    FAutoCenter = src->FAutoCenter;
    FFrameStyle = src->FFrameStyle;
    FTextAngle = src->FTextAngle;
    FTextPosX = src->FTextPosX;
    FTextPosY = src->FTextPosY;
    FAntiAlias = src->FAntiAlias;
    Invalidate();
    return;
  }
  TCustomLabel::Assign(Source);
}

void TRotLab::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TRotLab, TCustomLabel>(this, Dest);
}

void TRotLab::DoDrawText(TRect&, Integer Flags) {
  if ((Flags & static_cast<Integer>(DT_CALCRECT)) != 0) return;
  const String text = Caption();
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  // Whole turns change nothing; taking them off keeps the tenths of a degree in range.
  const Integer angle = FTextAngle % 360;
  // Orientation counts tenths of a degree: 725 leaves 5 and gives 50, while -90 keeps its sign and
  // gives -900.
  c.Font().SetOrientation(angle * 10);
  c.Font().SetCharset(DEFAULT_CHARSET);
  c.Font().SetQuality(FAntiAlias ? fqAntialiased : fqNonAntialiased);
  c.Font().SetPitch(fpDefault);
  c.Brush().SetStyle(bsClear);
  const Integer hw = c.TextWidth(text) / 2;
  const Integer hh = c.TextHeight(text) / 2;
  const double a = angle * std::numbers::pi / 180.0;
  const double s = std::sin(a), co = std::cos(a);
  // How many half widths lie between the anchor and the text's start along the base line.
  const Integer k = FAlignment == taLeftJustify ? 0 : (FAlignment == taCenter ? 1 : 2);
  // An anchor far outside (PosX, PosY may be any Integer) puts the text off the canvas; its
  // position is limited to +-2^30 so that adding the text's size stays within Integer range.
  auto place = [](Integer p, double d) {
    // The sum is formed in 64 bits because an anchor near the Integer limits would overflow before
    // the clamp could act.
    const Int64 v = Int64(p) + static_cast<Int64>(Round(d));
    return static_cast<Integer>(std::clamp<Int64>(v, -(Int64(1) << 30), Int64(1) << 30));
  };
  // Centred text at 90 degrees with hw 40, hh 8 and anchor (100, 100) starts at (92, 140) and runs
  // upwards past the anchor.
  const Integer x = place(FTextPosX, -k * hw * co - hh * s);
  const Integer y = place(FTextPosY, k * hw * s - hh * co);
  if (!Enabled()) {
    c.Font().SetColor(clBtnHighlight);
    c.TextOut(x + 1, y + 1, text);
    c.Font().SetColor(clBtnShadow);
  }
  c.TextOut(x, y, text);
}

void TRotLab::Paint() {
  if (!Visible()) return;
  TCustomLabel::Paint();
  // Light, highlight, shadow, dark shadow and line colour, in DrawFrame's order.
  DrawFrame(Canvas(), FFrameStyle, 0, 0, Width() - 1, Height() - 1, clWhite,
            static_cast<TColor>(0xC0C0C0), static_cast<TColor>(0x808080), clBlack, clBlack);
}

}  // namespace kyt
