// TSpeedButton: pressing, grouping and drawing.
#include <algorithm>

#include "platform/controls/buttons.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/edges.h"

namespace kyt {

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
  // The button calls Click itself (on the release after its own press).
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

// The button keeps its own bitmap and never holds a null one: null swaps in a fresh empty bitmap,
// which lets Paint call Empty() unchecked. The const_cast is there because Assign takes a
// non-const pointer.
void TSpeedButton::SetGlyph(const TBitmap* Value) {
  if (Value == nullptr) {
    FGlyph = std::make_unique<TBitmap>();
  } else {
    FGlyph->Assign(const_cast<TBitmap*>(Value));
  }
  Invalidate();
}

// Values outside 1 to 4 are ignored, not clamped. Paint divides the bitmap's width by this number,
// so it must not become 0.
void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  if (Value < 1 || Value > 4 || Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(Integer Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

// The broadcast carries the new setting to the other buttons of the group, which copy it in
// WndProc.
void TSpeedButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // Getting here with FDown set means Value is false, so this refuses to raise the button unless
  // the group may be all up. A button pushed up by another one of its group does not pass through
  // here; WndProc clears its FDown directly.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  // The pointer is cast to TControl* before it becomes an integer because the receiver casts it
  // back to exactly that type and only then tests for TSpeedButton.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
             reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

void TSpeedButton::Click() {
  TGraphicControl::Click();
}

void TSpeedButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      if (Message.WParam != static_cast<WPARAM>(FGroupIndex)) break;
      auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TControl*>(Message.LParam));
      if (sender == nullptr || sender == this) break;
      // Only a sender that is itself down raises this button. A broadcast from a button that is
      // up, as after SetAllowAllUp, just passes on the flag below.
      if (sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        Invalidate();
      }
      // The field is written directly because SetAllowAllUp would broadcast again from every
      // receiver.
      FAllowAllUp = sender->FAllowAllUp;
      return;
    }
    case CM_MOUSEENTER:
      FMouseInControl = true;
      if (FFlat && Enabled()) Invalidate();
      break;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (FFlat && Enabled()) Invalidate();
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Char>(Message.WParam), Caption()) && Enabled() && Visible() &&
          Parent() != nullptr && Parent()->Showing()) {
        Message.Result = 1;
        // The accelerator takes the same path as a mouse release inside the button, so a grouped
        // button toggles before Click runs.
        Release(true);
      }
      return;
    default:
      break;
  }
  TGraphicControl::WndProc(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // A button already down keeps its bsExclusive look, but the drag still starts so that the
    // release can toggle it.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
  // The right and bottom bounds are exclusive: at a width of 23, X = 22 is inside and X = 23
  // outside. Dragging off a button that is not down shows it up again, and dragging back sinks it.
  const TButtonState state = FDown ? bsExclusive : (inside ? bsDown : bsUp);
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  // Cleared before Release, so an OnClick handler already finds the press finished.
  FDragging = false;
  Release(X >= 0 && X < Width() && Y >= 0 && Y < Height());
}

// Ends a press; Click tells whether it counts. Without a group the button just comes up. In a
// group a counted press toggles FDown through SetDown, which may refuse, and FState is then taken
// from FDown again because bsDown may be left over from the press. Click runs last, after the
// state is settled, and also when SetDown refused the change. The parameter hides the method,
// hence this->Click().
void TSpeedButton::Release(bool Click) {
  if (FGroupIndex == 0) {
    FState = bsUp;
  } else if (Click) {
    SetDown(!FDown);
    // A down button that may not come up shows down again.
    FState = FDown ? bsExclusive : bsUp;
  } else {
    FState = FDown ? bsExclusive : bsUp;
  }
  Invalidate();
  if (Click) this->Click();
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  const TButtonState shown = Enabled() ? FState : bsDisabled;
  const bool pressed = shown == bsDown || shown == bsExclusive || (FDown && Enabled());
  // Brush colour and style are saved here and put back at the end, since the drawing below changes
  // them.
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  TRect r = ClientRect();
  if (!FFlat) {
    DrawButtonFace(c, r, pressed);
  } else if (pressed) {
    // BF_ADJUST shrinks r by the edge, which keeps the dotted face below from painting over it.
    DrawEdge(c, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else if (FMouseInControl && Enabled()) {
    DrawEdge(c, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  }
  if (FDown && shown == bsExclusive) {
    // The dotted face of a down button.
    const TColor light = ColorToRGB(clBtnHighlight), face = ColorToRGB(clBtnFace);
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) c.SetPixels(x, y, (x + y) % 2 ? light : face);
  }
  // Glyph and caption, centred together.
  const Integer offset = pressed ? 1 : 0;
  Integer gw = 0, gh = 0;
  if (!FGlyph->Empty()) {
    // The images lie side by side in one bitmap: 64 pixels with FNumGlyphs 4 give 16 each.
    gw = FGlyph->Width() / FNumGlyphs;
    gh = FGlyph->Height();
  }
  TRect tr{0, 0, 0, 0};
  // DT_CALCRECT draws nothing and only grows tr to the text's extent; an empty caption leaves it 0
  // by 0.
  if (!Caption().empty()) DrawText(c, Caption(), tr, DT_CALCRECT | DT_SINGLELINE);
  const Integer tw = tr.Width(), th = tr.Height();
  const bool both = gw > 0 && tw > 0;
  const bool across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const Integer space = both ? FSpacing : 0;
  // Size of glyph and caption as one block. For blGlyphLeft with a 16 pixel glyph, spacing 4 and a
  // 30 pixel caption it is 50 wide; in an 80 pixel button bx is 15 and the caption starts at 35,
  // or 16 and 36 when pressed.
  const Integer blockW = across ? gw + space + tw : std::max(gw, tw);
  const Integer blockH = across ? std::max(gh, th) : gh + space + th;
  const Integer bx = (Width() - blockW) / 2 + offset, by = (Height() - blockH) / 2 + offset;
  TPoint gp, tp;
  switch (FLayout) {
    case blGlyphLeft:
      gp = {bx, by + (blockH - gh) / 2};
      tp = {bx + gw + space, by + (blockH - th) / 2};
      break;
    case blGlyphRight:
      tp = {bx, by + (blockH - th) / 2};
      gp = {bx + tw + space, by + (blockH - gh) / 2};
      break;
    case blGlyphTop:
      gp = {bx + (blockW - gw) / 2, by};
      tp = {bx + (blockW - tw) / 2, by + gh + space};
      break;
    case blGlyphBottom:
      tp = {bx + (blockW - tw) / 2, by};
      gp = {bx + (blockW - gw) / 2, by + th + space};
      break;
  }
  if (gw > 0) {
    // Image 0 stands in for any state the bitmap has no image for: with FNumGlyphs 2 a disabled
    // button uses image 1, while a pressed one stays with image 0.
    Integer index = 0;
    if (shown == bsDisabled && FNumGlyphs > 1) index = 1;
    if (shown == bsDown && FNumGlyphs > 2) index = 2;
    if (shown == bsExclusive && FNumGlyphs > 3) index = 3;
    c.StretchBitmap({gp.X, gp.Y, gp.X + gw, gp.Y + gh}, *FGlyph,
                    {index * gw, 0, index * gw + gw, gh}, true);
  }
  if (tw > 0) {
    const TColor font = c.Font().Color();
    // A clear brush keeps DrawText from filling the text's background over the face or the dots.
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
    TRect t{tp.X, tp.Y, tp.X + tw, tp.Y + th};
    DrawText(c, Caption(), t, DT_SINGLELINE | DT_NOCLIP);
    c.Font().SetColor(font);
  }
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

}  // namespace kyt
