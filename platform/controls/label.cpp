// TCustomLabel: a caption drawn on the parent.
#include "platform/controls/measure.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

// Draws a caption and, with auto-sizing on, fits the control's bounds to it. DoDrawText serves
// both jobs: with DT_CALCRECT it measures on the shared measuring canvas, otherwise it paints on
// the label's own. Setters that can change the text's size go through AdjustBounds, as do changes
// of caption and font and the end of loading; alignment, layout and transparency only repaint. The
// label can also pass the focus to a linked control when its accelerator is typed.
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  // Turning it off keeps the present size, since AdjustBounds then returns at once.
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == FFocusControl) return;
  // The old control is released before the new one is asked to report its removal, which
  // Notification needs to drop the pointer.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (FFocusControl != nullptr && Enabled() && FShowAccelChar &&
        IsAccel(static_cast<Char>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
      Message.Result = 1;
      FFocusControl->SetFocus();
    }
    // The message ends here even when the character does not match; Result becomes 1 only when the
    // focus is passed on.
    return;
  }
  TGraphicControl::WndProc(Message);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

Integer TCustomLabel::DrawTextFlags() const {
  Integer flags = static_cast<Integer>(DT_EXPANDTABS);
  if (FWordWrap) flags |= static_cast<Integer>(DT_WORDBREAK);
  if (FAlignment == taCenter) flags |= static_cast<Integer>(DT_CENTER);
  if (FAlignment == taRightJustify) flags |= static_cast<Integer>(DT_RIGHT);
  if (!FShowAccelChar) flags |= static_cast<Integer>(DT_NOPREFIX);
  return flags;
}

void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  const auto format = static_cast<Cardinal>(Flags);
  String text = Caption();
  const bool calc = (format & DT_CALCRECT) != 0;
  // An empty caption (or a lone accelerator mark) still measures one line high.
  if (calc && (text.empty() || (FShowAccelChar && text == u"&"))) text += u' ';
  TCanvas& c = calc ? detail::MeasureCanvas(Font()) : Canvas();
  // The measuring canvas is shared, so the brush style and font color changed below are put back
  // at the end.
  const TBrushStyle style = c.Brush().Style();
  const TColor color = c.Font().Color();
  c.Brush().SetStyle(bsClear);
  if (!Enabled() && !calc) {
    // Disabled text looks engraved: a highlight copy one pixel right and down, then the shadow
    // copy over it, so the order matters.
    TRect r{Rect.Left + 1, Rect.Top + 1, Rect.Right + 1, Rect.Bottom + 1};
    c.Font().SetColor(clBtnHighlight);
    DrawText(c, text, r, format);
    c.Font().SetColor(clBtnShadow);
    DrawText(c, text, Rect, format);
  } else {
    DrawText(c, text, Rect, format);
  }
  c.Font().SetColor(color);
  c.Brush().SetStyle(style);
}

void TCustomLabel::Paint() {
  TCanvas& c = Canvas();
  if (!FTransparent) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
  }
  TRect r = ClientRect();
  const Integer flags = DrawTextFlags();
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | static_cast<Integer>(DT_CALCRECT));
    // With a height of 50 and text 17 high, 33 is free: tlBottom moves the text down by 33, the
    // centered layout by 33 / 2 = 16. Text taller than the label gives a negative offset and moves
    // up.
    const Integer free = Height() - calc.Bottom;
    const Integer dy = FLayout == tlBottom ? free : free / 2;
    r.Top += dy;
    r.Bottom += dy;
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // The present client width goes in, as word wrapping breaks lines at it.
  TRect r = ClientRect();
  DoDrawText(r, static_cast<Integer>(DT_EXPANDTABS | DT_CALCRECT) |
                    (FWordWrap ? static_cast<Integer>(DT_WORDBREAK) : 0) |
                    (FShowAccelChar ? 0 : static_cast<Integer>(DT_NOPREFIX)));
  Integer x = Left();
  // The right edge stays in place: at Left 100 and Width 65, text 40 wide moves the label to 125,
  // and both end at 165.
  if (FAlignment == taRightJustify) x += Width() - r.Right;
  SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // Sizing is skipped while csLoading is set, so the label is fitted here, after the inherited
  // Loaded.
  AdjustBounds();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

}  // namespace kyt
