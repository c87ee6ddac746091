// The non-client parts of windowed controls: border, bevels, border width and where the scroll
// bars lie, the client area they leave, and their painting.
#include <algorithm>

#include "platform/controls/framework_state.h"
#include "platform/controls/scrollbar_state.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {
// Splits a windowed control's rectangle into border, bevels, border width, scroll bars and client
// area, and paints what lies outside the client area. One layout function serves both
// AdjustClientRect and PaintNonClient, so the client area and the painted frame agree. The setters
// store a changed value and then call ClientAreaChanged. A change of Ctl3D is also passed down to
// the children, which take it over while they follow their parent.
TRect Deflate(TRect R, Integer D) {
  R.Left += D;
  R.Top += D;
  R.Right = std::max(R.Right - D, R.Left);
  R.Bottom = std::max(R.Bottom - D, R.Top);
  return R;
}
}  // namespace

// Works from the outside in: border, bevels and border width come off all four sides, then the
// bars are cut from the right and bottom of Inner. A 100 by 50 window with a 3D border (2), one
// bevel of 1 and a border width of 3 has Inner 6, 6, 94, 44.
detail::TNonClientLayout detail::NonClientLayout(const TWinControl& W, const TRect& Window) {
  TNonClientLayout l;
  if (W.BorderStyle() != bsNone) l.Border = W.Ctl3D() ? 2 : 1;
  if (W.BevelKind() != bkNone) {
    // A cut other than bvNone takes the full bevel width, even if nothing is drawn for it.
    l.Bevel = (W.BevelOuter() != bvNone ? W.BevelWidth() : 0) +
              (W.BevelInner() != bvNone ? W.BevelWidth() : 0);
  }
  l.Inner = Deflate(Window, l.Border + l.Bevel + W.BorderWidth());
  l.Client = l.Inner;
  const bool v = W.ScrollBarShown(SB_VERT), h = W.ScrollBarShown(SB_HORZ);
  // In a window narrower than the bar the client becomes empty instead of inverted.
  if (v) l.Client.Right = std::max(l.Client.Right - ScrollBarSize, l.Client.Left);
  if (h) l.Client.Bottom = std::max(l.Client.Bottom - ScrollBarSize, l.Client.Top);
  // The bars are placed after both cuts, so each stops at the client's edge and the corner stays
  // free.
  if (v) l.VBar = {l.Client.Right, l.Inner.Top, l.Inner.Right, l.Client.Bottom};
  if (h) l.HBar = {l.Inner.Left, l.Client.Bottom, l.Client.Right, l.Inner.Bottom};
  if (v && h) l.Corner = {l.Client.Right, l.Client.Bottom, l.Inner.Right, l.Inner.Bottom};
  return l;
}

void TWinControl::AdjustClientRect(TRect& Rect) const {
  Rect = detail::NonClientLayout(*this, Rect).Client;
}

void TWinControl::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  ClientAreaChanged();
}

void TWinControl::SetBorderWidth(TBorderWidth Value) {
  // Clamped before the comparison, so that -3 on a width of 0 counts as no change.
  Value = std::max(Value, 0);
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  ClientAreaChanged();
}

void TWinControl::SetBevelInner(TBevelCut Value) {
  if (Value == FBevelInner) return;
  FBevelInner = Value;
  ClientAreaChanged();
}

void TWinControl::SetBevelOuter(TBevelCut Value) {
  if (Value == FBevelOuter) return;
  FBevelOuter = Value;
  ClientAreaChanged();
}

void TWinControl::SetBevelKind(TBevelKind Value) {
  if (Value == FBevelKind) return;
  FBevelKind = Value;
  ClientAreaChanged();
}

void TWinControl::SetBevelWidth(TBevelWidth Value) {
  Value = std::max(Value, 1);
  if (Value == FBevelWidth) return;
  FBevelWidth = Value;
  ClientAreaChanged();
}

void TWinControl::SetCtl3D(bool Value) {
  // An explicit value ends the following of the parent, even when it equals the current one.
  FParentCtl3D = false;
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  ClientAreaChanged();
  for (TControl* c : FControls) c->ParentCtl3DChanged();
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (Value == FParentCtl3D) return;
  FParentCtl3D = Value;
  // Switching on takes the parent's value at once; switching off keeps the present one.
  ParentCtl3DChanged();
}

void TWinControl::ParentCtl3DChanged() {
  // Equal values end the walk down this branch of children.
  if (!FParentCtl3D || FParent == nullptr || FParent->FCtl3D == FCtl3D) return;
  FCtl3D = FParent->FCtl3D;
  ClientAreaChanged();
  for (TControl* c : FControls) c->ParentCtl3DChanged();
}

void TWinControl::PaintNonClient() {
  // A control whose client area is its whole rectangle (a form, whose frame is the window's)
  // has nothing to paint here.
  if (ClientArea() == TRect{0, 0, FWidth, FHeight}) return;
  const detail::TNonClientLayout l = detail::NonClientLayout(*this, {0, 0, FWidth, FHeight});
  TCanvas& c = *FSurfaceCanvas;
  struct Restore {
    TWinControl& W;
    // Puts the canvas back on leaving the method, also when drawing throws.
    ~Restore() { W.PlaceCanvas(); }
  } restore{*this};
  c.SetOrigin({-FSurfaceRect.Left, -FSurfaceRect.Top});
  c.ResetClipRect();
  TBrush& b = c.Brush();
  const TColor color = b.Color();
  const TBrushStyle style = b.Style();
  // The blank parts (bevel spacing, border width) take the control's colour.
  TRect r{0, 0, FWidth, FHeight};
  if (l.Inner != r) {
    b.SetColor(FColor);
    // The top and bottom bands span the full width and the side bands only the height between, so
    // they do not overlap.
    for (const TRect& band :
         {TRect{0, 0, FWidth, l.Inner.Top}, TRect{0, l.Inner.Bottom, FWidth, FHeight},
          TRect{0, l.Inner.Top, l.Inner.Left, l.Inner.Bottom},
          TRect{l.Inner.Right, l.Inner.Top, FWidth, l.Inner.Bottom}}) {
      if (band.Right > band.Left && band.Bottom > band.Top) c.FillRect(band);
    }
  }
  if (l.Border == 2) {
    // BF_ADJUST shrinks r past the drawn edge, so the bevels start inside the border.
    DrawEdge(c, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (l.Border == 1) {
    DrawEdge(c, r, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
  }
  if (l.Bevel > 0) {
    const Cardinal kind = FBevelKind == bkFlat ? BF_FLAT : (FBevelKind == bkSoft ? BF_SOFT : 0);
    auto edge = [&](TBevelCut cut, Cardinal Raised, Cardinal Sunken) {
      if (cut == bvNone) return;
      // Draws on a copy, because r has to move by the whole bevel width, however thin the drawn
      // line is.
      TRect e = r;
      if (cut == bvRaised || cut == bvLowered)
        DrawEdge(c, e, cut == bvRaised ? Raised : Sunken, BF_RECT | kind);
      r.Left += FBevelWidth;
      r.Top += FBevelWidth;
      r.Right -= FBevelWidth;
      r.Bottom -= FBevelWidth;
    };
    // Outer before inner, since each call moves r inwards.
    edge(FBevelOuter, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
    edge(FBevelInner, BDR_RAISEDINNER, BDR_SUNKENINNER);
  }
  if (FScrollBars) {
    const detail::TWindowScrollBars& s = *FScrollBars;
    for (Integer bar : {SB_HORZ, SB_VERT}) {
      if (!s.Shown[bar]) continue;
      const TScrollInfo& info = s.Info[bar];
      // A dragged thumb is painted at the tracked position, not at the stored one.
      const bool dragging = s.TrackBar == bar && s.TrackPart == detail::spThumb;
      detail::PaintScrollBar(
          c,
          detail::LayoutScrollBar(bar == SB_VERT ? l.VBar : l.HBar, bar == SB_VERT, info,
                                  dragging ? info.TrackPos : info.Pos),
          s, bar);
    }
    if (s.Shown[SB_HORZ] && s.Shown[SB_VERT]) {
      b.SetColor(clBtnFace);
      c.FillRect(l.Corner);
    }
  }
  b.SetColor(color);
  b.SetStyle(style);
}

}  // namespace kyt
