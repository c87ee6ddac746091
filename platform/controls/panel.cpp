// TCustomPanel: bevels from the framework, the caption drawn here.
#include "platform/controls/extctrls.h"
#include "platform/graphics/drawtext.h"

namespace kyt {

// Sets up a raised, opaque container and paints its background and caption. The setters repaint
// only on a real change. Paint borrows the canvas's brush and font colour and puts them back at
// the end.
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetBounds(0, 0, 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBevelOuter(bvRaised);
  SetBevelInner(bvNone);
  SetBevelKind(bkTile);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  // The whole client area is filled, as csOpaque promises.
  c.FillRect(ClientRect());
  if (FShowCaption && !Caption().empty()) {
    TRect r = ClientRect();
    Cardinal flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    // Left alignment adds no flag, because it is what DrawText does by default.
    if (FAlignment == taCenter) flags |= DT_CENTER;
    if (FAlignment == taRightJustify) flags |= DT_RIGHT;
    const TColor font = c.Font().Color();
    // With a clear brush the text leaves the background just filled untouched.
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
    DrawText(c, Caption(), r, flags);
    c.Font().SetColor(font);
  }
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

}  // namespace kyt
