// TGeoMap: the mouse (pan, zoom window and zoom drag, rubber band, selection rectangle, mouse
// trace, mouse box) and the views (zoom ring, confinement, fit to the window).
#include <algorithm>
#include <cmath>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

// The most map-image pixels a window may span (see MinMagnification): with the image's own
// 3 x 10^6 pixels, every edge of a window stays well inside the Integer range.
constexpr Double kMaxViewSpan = 536870912.0;  // 2^29

// Round(v) kept within the Integer range (a view far off the image stays a view).
Integer RoundInt(Double v) {
  if (std::isnan(v)) return 0;
  return static_cast<Integer>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

}  // namespace

// ==== rubber shapes ===================================================================
// Drawn on the control's canvas with an XOR white pen and a clear brush, so that drawing the
// same shape again erases it.

void TGeoMap::XorShape(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Rect, bool Dotted) {
  TCanvas& c = Canvas();
  c.Pen().SetMode(pmXor);
  c.Pen().SetColor(clWhite);
  if (Dotted) c.Pen().SetStyle(psDot);
  c.Brush().SetStyle(bsClear);
  if (Rect) {
    c.Rectangle(X1, Y1, X2, Y2);
  } else {
    c.MoveTo(X1, Y1);
    c.LineTo(X2, Y2);
  }
  c.Pen().SetMode(pmCopy);
  c.Pen().SetStyle(psSolid);
  c.Brush().SetStyle(bsSolid);
}

// The free corner of a rubber rectangle at mouse point (X, Y): clamped to Lo .. Width and
// Lo .. Height, while it is drawn and when the button is released.
TPoint TGeoMap::RubberCorner(Integer X, Integer Y, Integer Lo) const {
  return {std::clamp(X, Lo, std::max(Width(), Lo)), std::clamp(Y, Lo, std::max(Height(), Lo))};
}

// Moves the free corner of a rubber rectangle fixed at (AX, AY) to (X, Y), which is first
// clamped (RubberCorner): the rectangle to the old corner is erased, the new one drawn.
void TGeoMap::MoveRubberCorner(Integer AX, Integer AY, Integer& X, Integer& Y, Integer Lo,
                               bool Dotted) {
  const TPoint p = RubberCorner(X, Y, Lo);
  X = p.X;
  Y = p.Y;
  XorShape(AX, AY, FWindOldCornerX, FWindOldCornerY, true, Dotted);
  XorShape(AX, AY, X, Y, true, Dotted);
  FWindOldCornerX = X;
  FWindOldCornerY = Y;
}

// ==== mouse handlers ===================================================================

void TGeoMap::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TPoint m = ControlToMapImage({X, Y});
  FLastMClickPosX = m.X;
  FLastMClickPosY = m.Y;
  if (FMouseBoxState == msFirstCorner) {
    if (Button == mbRight) {
      FMouseBoxState = msNormal;
    } else {
      FMouseBoxX1 = X;
      FMouseBoxY1 = Y;
      FWindOldCornerX = X;
      FWindOldCornerY = Y;
      FMouseBoxState = msRectDraw;
    }
  }
  switch (FMouseAction) {
    case maZoomWind:
      if (FZoomState == zsNormal && Button == mbLeft && X >= 0 && X <= Width() && Y >= 0 &&
          Y <= Height()) {
        FZoomState = zsDrawWin;
        FWindAnchorX = FWindOldCornerX = X;
        FWindAnchorY = FWindOldCornerY = Y;
      }
      break;
    case maSelectRect:
      if (Button == mbLeft) {
        FWindAnchorX = FWindOldCornerX = X;
        FWindAnchorY = FWindOldCornerY = Y;
        FSelectRectOn = true;
        if (OnBeginRubberBand) OnBeginRubberBand(this, m);
      }
      break;
    case maRubberBand:
      if (Button != mbLeft) break;
      if (Shift.Contains(ssCtrl) && FRubberBandOn) {
        // The segment drawn so far stays; the next one starts here.
        if (OnContinueRubberBand) OnContinueRubberBand(this, m);
        FRubberBAnchorX = X;
        FRubberBAnchorY = Y;
      } else if (FRubberBandOn) {
        XorShape(FRubberBAnchorX, FRubberBAnchorY, FRubberBandOldX, FRubberBandOldY, false, false);
        FRubberBandOn = false;
        if (OnEndRubberBand) OnEndRubberBand(this, m);
      } else {
        FRubberBandOn = true;
        if (OnBeginRubberBand) OnBeginRubberBand(this, m);
        FRubberBAnchorX = FRubberBandOldX = X;
        FRubberBAnchorY = FRubberBandOldY = Y;
      }
      break;
    default:
      break;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TGeoMap::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  const TPoint m = ControlToMapImage({X, Y});
  FLastMMousePosX = m.X;
  FLastMMousePosY = m.Y;
  const Integer W = Width(), H = Height();
  // The clamps below change X and Y for the rest of the handler, OnMouseMove included.
  if (FMouseBoxState == msRectDraw) MoveRubberCorner(FMouseBoxX1, FMouseBoxY1, X, Y, 1, false);
  const bool left = Shift.Contains(ssLeft);
  const bool inside = X >= 0 && X <= W && Y >= 0 && Y <= H;
  // The first move with the left button held anchors a drag.
  auto anchorDrag = [&] {
    MouseAnchorX = X;
    MouseAnchorY = Y;
    FTopLeftXAnchor = FTopLeft.X;
    FTopLeftYAnchor = FTopLeft.Y;
  };
  switch (FMouseAction) {
    case maPan:
    case maPanHoriz:
    case maPanVert:
      if (!left) {
        FLButtonWasDown = false;
        break;
      }
      if (!FLButtonWasDown) {
        anchorDrag();
      } else if (inside) {
        Double left = FTopLeft.X, top = FTopLeft.Y;
        if (FMouseAction != maPanVert)
          left = FTopLeftXAnchor + std::nearbyint((MouseAnchorX - X) / FMagnify);
        if (FMouseAction != maPanHoriz)
          top = FTopLeftYAnchor + std::nearbyint((MouseAnchorY - Y) / FMagnify);
        SetView(FMagnify, left, top);
        if (FConfinePan) PanMapToFillWindow();
        Paint();
        DoZoomPanEvent();
      }
      FLButtonWasDown = true;
      break;
    case maRubberBand:
      if (FRubberBandOn) {
        XorShape(FRubberBAnchorX, FRubberBAnchorY, FRubberBandOldX, FRubberBandOldY, false, false);
        XorShape(FRubberBAnchorX, FRubberBAnchorY, X, Y, false, false);
        FRubberBandOldX = X;
        FRubberBandOldY = Y;
      }
      break;
    case maZoomWind:
      if (FZoomState == zsDrawWin) MoveRubberCorner(FWindAnchorX, FWindAnchorY, X, Y, 0, false);
      break;
    case maZoomDrag:
      if (!left) {
        FLButtonWasDown = false;
        break;
      }
      if (!FLButtonWasDown) {
        anchorDrag();
      } else if (inside && W > 0 && H > 0) {
        // The factor for the whole distance dragged so far.
        ZoomAboutCentre(1 - 0.05 * (MouseAnchorX - X) / W +
                        static_cast<Double>(MouseAnchorY - Y) / H);
      }
      FLButtonWasDown = true;
      break;
    case maSelectRect:
      if (FSelectRectOn && left) MoveRubberCorner(FWindAnchorX, FWindAnchorY, X, Y, 0, true);
      break;
    case maDrawMTrace:
      if (FZoomState == zsNormal && left) {
        X = std::clamp(X, 0, std::max(W, 0));
        Y = std::clamp(Y, 0, std::max(H, 0));
        AppendTracePoint(X, Y);
      }
      break;
    default:
      break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TGeoMap::ZoomAboutCentre(Double Factor) {
  const Integer W = Width(), H = Height();
  const Double mag = Factor * FMagnify;
  // A magnification that would not be a finite positive number is refused.
  if (W <= 0 || H <= 0 || !std::isfinite(mag) || mag <= 0) return;
  // The centre in exact arithmetic: the view range keeps it within the Integer range.
  const Double cx = FTopLeft.X + std::nearbyint(W / FMagnify / 2);
  const Double cy = FTopLeft.Y + std::nearbyint(H / FMagnify / 2);
  const Double m = std::max(mag, MinMagnification());
  SetView(m, cx - std::nearbyint(W / m / 2), cy - std::nearbyint(H / m / 2));
  Paint();
  DoZoomPanEvent();
}

void TGeoMap::KeyViewChanged() {
  Paint();
  DoZoomPanEvent();
  ZoomStateOnStack();
}

void TGeoMap::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || Shift.Contains(ssAlt)) return;
  if (KeyPointerMode()) {
    if (KeyPointerKey(Key, Shift)) Key = 0;
    return;
  }
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) return;
  const bool horiz = FMouseAction == maPan || FMouseAction == maPanHoriz;
  const bool vert = FMouseAction == maPan || FMouseAction == maPanVert;
  Integer dx = 0, dy = 0;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (horiz) dx = Key == VK_LEFT ? -1 : 1;
      break;
    case VK_UP:
    case VK_DOWN:
      if (vert) dy = Key == VK_UP ? -1 : 1;
      if (FMouseAction == maZoomDrag) {
        const Double factor = Key == VK_UP ? 1.1 : 0.9;
        Key = 0;
        ZoomAboutCentre(factor);
        ZoomStateOnStack();
        return;
      }
      break;
    default:
      break;
  }
  if (dx == 0 && dy == 0) return;
  Key = 0;
  // A tenth of the view, at least a map-image pixel.
  const Double stepX = std::max(1.0, std::nearbyint(Width() / FMagnify / 10));
  const Double stepY = std::max(1.0, std::nearbyint(Height() / FMagnify / 10));
  SetView(FMagnify, FTopLeft.X + dx * stepX, FTopLeft.Y + dy * stepY);
  if (FConfinePan) PanMapToFillWindow();
  KeyViewChanged();
}

void TGeoMap::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  if (FMouseAction != maZoomDrag || (Key != u'+' && Key != u'-')) return;
  const Double factor = Key == u'+' ? 1.1 : 0.9;
  Key = 0;
  ZoomAboutCentre(factor);
  ZoomStateOnStack();
}

void TGeoMap::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Enter and Escape are the map's while they act on it (see KeyPointerKey).
    const bool mine = (Message.WParam == VK_RETURN && KeyPointerTakesEnter()) ||
                      (Message.WParam == VK_ESCAPE && KeyPointerMode() && KeyPointerBusy());
    Message.Result = DLGC_WANTARROWS | (mine ? DLGC_WANTALLKEYS : 0);
    return;
  }
  if (Message.Msg == WM_LBUTTONDOWN && !Focused() && CanFocus()) SetFocus();
  if (Message.Msg == WM_KILLFOCUS && FKeyPointerShown) {
    XorKeyPointer();  // the pointer goes with the focus
    FKeyPointerShown = false;
  }
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();  // the frame
}

// ==== the keyboard's pointer ============================================================
// It calls the mouse handlers at its point, so that every action and event follows the
// mouse's path.

bool TGeoMap::KeyPointerMode() const {
  switch (FMouseAction) {
    case maPan:
    case maPanHoriz:
    case maPanVert:
    case maZoomDrag:
      return false;  // the arrows pan or zoom
    default:
      return true;
  }
}

bool TGeoMap::KeyPointerBusy() const {
  return FKeyButtonHeld || FMouseBoxState == msFirstCorner || FMouseBoxState == msRectDraw ||
         FRubberBandOn;
}

bool TGeoMap::KeyPointerTakesEnter() const {
  if (!KeyPointerMode()) return false;
  if (FMouseAction != maNone || KeyPointerBusy()) return true;
  return OnMouseDown || OnMouseUp || OnClick;
}

bool TGeoMap::KeyPointerKey(Word Key, TShiftState Shift) {
  const Integer step = Shift.Contains(ssShift) ? 1 : 10;
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (Shift.Contains(ssCtrl)) return false;
      MoveKeyPointer(Key == VK_LEFT    ? -step
                     : Key == VK_RIGHT ? step
                                       : 0,
                     Key == VK_UP     ? -step
                     : Key == VK_DOWN ? step
                                      : 0);
      return true;
    case VK_RETURN:
      if (!KeyPointerTakesEnter()) return false;
      KeyPointerEnter(Shift);
      return true;
    case VK_ESCAPE:
      if (!KeyPointerBusy()) return false;
      KeyPointerEscape();
      return true;
    default:
      return false;
  }
}

void TGeoMap::XorKeyPointer() {
  const Integer x = FKeyPointer.X, y = FKeyPointer.Y;
  XorShape(x - 6, y, x + 7, y, false, false);
  XorShape(x, y - 6, x, y + 7, false, false);
}

void TGeoMap::ShowKeyPointer() {
  if (FKeyPointerShown) return;
  const Integer W = std::max(Width(), 1), H = std::max(Height(), 1);
  if (FKeyPointer.X < 0 || FKeyPointer.X >= W || FKeyPointer.Y < 0 || FKeyPointer.Y >= H)
    FKeyPointer = {W / 2, H / 2};
  XorKeyPointer();
  FKeyPointerShown = true;
}

void TGeoMap::MoveKeyPointer(Integer DX, Integer DY) {
  ShowKeyPointer();
  XorKeyPointer();
  FKeyPointer.X = std::clamp(FKeyPointer.X + DX, 0, std::max(Width() - 1, 0));
  FKeyPointer.Y = std::clamp(FKeyPointer.Y + DY, 0, std::max(Height() - 1, 0));
  XorKeyPointer();
  MouseMove(FKeyButtonHeld ? TShiftState{ssLeft} : TShiftState{}, FKeyPointer.X, FKeyPointer.Y);
}

void TGeoMap::KeyPointerEnter(TShiftState Shift) {
  ShowKeyPointer();
  const Integer x = FKeyPointer.X, y = FKeyPointer.Y;
  if (FKeyButtonHeld) {
    FKeyButtonHeld = false;
    MouseUp(mbLeft, {}, x, y);
    Click();
    return;
  }
  if (Shift.Contains(ssShift)) {
    MouseDown(mbRight, {ssRight}, x, y);
    MouseUp(mbRight, {}, x, y);
    return;
  }
  const TShiftState held =
      Shift.Contains(ssCtrl) ? TShiftState{ssLeft, ssCtrl} : TShiftState{ssLeft};
  MouseDown(mbLeft, held, x, y);
  // The press started a drawing that follows the pointer until the next Enter; the trace's
  // stroke starts at the pointer.
  if (FZoomState == zsDrawWin || FSelectRectOn || FMouseBoxState == msRectDraw ||
      FMouseAction == maDrawMTrace) {
    FKeyButtonHeld = true;
    if (FMouseAction == maDrawMTrace) MouseMove(held, x, y);
    return;
  }
  MouseUp(mbLeft, Shift.Contains(ssCtrl) ? TShiftState{ssCtrl} : TShiftState{}, x, y);
  Click();
}

void TGeoMap::KeyPointerEscape() {
  const Integer x = FKeyPointer.X, y = FKeyPointer.Y;
  const bool held = FKeyButtonHeld;
  FKeyButtonHeld = false;
  if (FMouseBoxState != msNormal || FZoomState == zsDrawWin) {
    // The right button cancels.
    MouseDown(mbRight, {ssRight}, x, y);
    MouseUp(mbRight, {}, x, y);
  } else if (FSelectRectOn) {
    FSelectRectOn = false;
    XorShape(FWindAnchorX, FWindAnchorY, FWindOldCornerX, FWindOldCornerY, true, true);
  } else if (held) {
    MouseUp(mbLeft, {}, x, y);  // a trace's stroke ends
  } else if (FRubberBandOn) {
    KeyPointerEnter({});  // a click ends the band
  }
}

// Appends the map-image pixel of control point (X, Y) to the trace (nothing with 5000 points)
// and draws the new segment on the control at once.
void TGeoMap::AppendTracePoint(Integer X, Integer Y) {
  if (FNumMTrace >= MaxMouseTracePoints) return;
  if (FMTrace.size() < static_cast<std::size_t>(MaxMouseTracePoints))
    FMTrace.resize(static_cast<std::size_t>(MaxMouseTracePoints));
  const TPoint m = ControlToMapImage({X, Y});
  FMTrace[static_cast<std::size_t>(FNumMTrace)] = {
      static_cast<Double>(m.X), static_cast<Double>(m.Y), static_cast<Word>(FMTraceInvert ? 2 : 0),
      FColorMTrace};
  ++FNumMTrace;
  if (FNumMTrace < 2) return;
  const TColoredPoint& prev = FMTrace[static_cast<std::size_t>(FNumMTrace - 2)];
  if ((prev.Flag & 1) != 0) return;
  const TPoint a = MapImageToControl({RoundInt(prev.X), RoundInt(prev.Y)});
  const TPoint b = MapImageToControl(m);
  TCanvas& c = Canvas();
  c.Pen().SetColor(FColorMTrace);
  c.Pen().SetMode(FMTraceInvert ? pmXor : pmCopy);
  c.MoveTo(a.X, a.Y);
  c.LineTo(b.X, b.Y);
  c.Pen().SetMode(pmCopy);
}

void TGeoMap::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FMouseBoxState == msRectDraw) {
    if (Button == mbRight) {
      FMouseBoxState = msNormal;
    } else {
      const TPoint p = RubberCorner(X, Y, 1);
      FMouseBoxX2 = p.X;
      FMouseBoxY2 = p.Y;
      FMouseBoxState = msFinished;
    }
    XorShape(FMouseBoxX1, FMouseBoxY1, FWindOldCornerX, FWindOldCornerY, true, false);
  }
  if (FMouseAction == maSelectRect && Button == mbLeft) {
    FSelectRectOn = false;
    XorShape(FWindAnchorX, FWindAnchorY, FWindOldCornerX, FWindOldCornerY, true, true);
    const TPoint p1 = ControlToMapImage({FWindAnchorX, FWindAnchorY});
    const TPoint p2 = ControlToMapImage(RubberCorner(X, Y, 0));
    // Each conversion runs only while the previous one was valid.
    Boolean valid = false;
    Double v[4] = {0, 0, 0, 0};
    v[0] = CalcLongitude(p1, valid);
    if (valid) v[1] = CalcLatitude(p1, valid);
    if (valid) v[2] = CalcLongitude(p2, valid);
    if (valid) v[3] = CalcLatitude(p2, valid);
    if (valid)
      DoSelectRectEvent(1, v[0], v[1], v[2], v[3]);
    else
      DoSelectRectEvent(0, p1.X, p1.Y, p2.X, p2.Y);
  }
  if (FMouseAction == maZoomWind && FZoomState == zsDrawWin) {
    if (Button == mbRight) {
      FZoomState = zsNormal;
      XorShape(FWindAnchorX, FWindAnchorY, FWindOldCornerX, FWindOldCornerY, true, false);
    } else if (Button == mbLeft) {
      const TPoint corner = RubberCorner(X, Y, 0);
      X = corner.X;
      Y = corner.Y;
      bool zoomed = false;
      if (FWindAnchorX != FWindOldCornerX && FWindAnchorY != FWindOldCornerY) {
        if (X < FWindAnchorX) std::swap(X, FWindAnchorX);
        if (Y < FWindAnchorY) std::swap(Y, FWindAnchorY);
        const TPoint p1 = ControlToMapImage({FWindAnchorX, FWindAnchorY});
        const TPoint p2 = ControlToMapImage({X, Y});
        if (p1.X != p2.X && p1.Y != p2.Y) {
          const Double dx = std::fabs(static_cast<Double>(p2.X) - p1.X);
          const Double dy = std::fabs(static_cast<Double>(p2.Y) - p1.Y);
          const Double mag = dy < dx ? Width() / dx : Height() / dy;
          if (mag > 0 && std::isfinite(mag)) {
            const Double m = std::max(mag, MinMagnification());
            SetView(m, p1.X + std::nearbyint((static_cast<Double>(p2.X) - p1.X - Width() / m) / 2),
                    p1.Y + std::nearbyint((static_cast<Double>(p2.Y) - p1.Y - Height() / m) / 2));
            Paint();
            DoZoomPanEvent();
            zoomed = true;
          }
        }
      }
      // A window that zooms nothing leaves no rectangle behind.
      if (!zoomed)
        XorShape(FWindAnchorX, FWindAnchorY, FWindOldCornerX, FWindOldCornerY, true, false);
      FZoomState = zsNormal;
    }
  }
  switch (FMouseAction) {
    case maPan:
    case maPanHoriz:
    case maPanVert:
    case maZoomDrag:
      ZoomStateOnStack();
      break;
    case maDrawMTrace:
      if (FNumMTrace > 0) FMTrace[static_cast<std::size_t>(FNumMTrace - 1)].Flag |= 1;
      break;
    default:
      break;
  }
}

void TGeoMap::DoZoomPanEvent() {
  if (OnZoomPan) OnZoomPan(this);
}

void TGeoMap::DoSelectRectEvent(Integer Layer, Double LoX, Double LoY, Double HiX, Double HiY) {
  if (OnSelectRect) OnSelectRect(this, Layer, LoX, LoY, HiX, HiY);
}

// ==== mouse box =========================================================================

Boolean TGeoMap::MouseBox(Integer& xLo, Integer& yLo, Integer& xHi, Integer& yHi) {
  // One box at a time: a call while another waits (from an event handler run by its loop)
  // returns false at once.
  if (FMouseBoxWaiting) return false;
  // The loop may run the control's deletion: the flag tells, and nothing of the control is
  // touched after that.
  const std::shared_ptr<bool> alive = FAlive;
  const TMouseActMode saved = FMouseAction;
  FMouseAction = maNone;
  FMouseBoxState = msFirstCorner;
  FMouseBoxWaiting = true;
  auto restore = [&] {
    FMouseBoxState = msNormal;
    FMouseAction = saved;
    FMouseBoxWaiting = false;
  };
  try {
    // The wait ends when the person is done or cancels, and when the application terminates or
    // the map no longer shows (it or its form hidden, closed, released or deleted).
    Application().ProcessMessagesUntil([this, &alive] {
      return !*alive || FMouseBoxState == msFinished || FMouseBoxState == msNormal ||
             LoopForControlEnds(*this);
    });
  } catch (...) {
    if (*alive) restore();
    throw;
  }
  if (!*alive) return false;
  const bool finished = FMouseBoxState == msFinished;
  if (finished) {
    xLo = std::min(FMouseBoxX1, FMouseBoxX2);
    xHi = std::max(FMouseBoxX1, FMouseBoxX2);
    yLo = std::min(FMouseBoxY1, FMouseBoxY2);
    yHi = std::max(FMouseBoxY1, FMouseBoxY2);
  }
  restore();
  return finished;
}

void TGeoMap::MouseBoxAbort() {
  FMouseBoxState = msNormal;
}

// ==== views =============================================================================

Double TGeoMap::MinMagnification() const {
  return std::max({Width(), Height(), 1}) / kMaxViewSpan;
}

void TGeoMap::SetView(Double Mag, Double Left, Double Top) {
  FMagnify = std::max(Mag, MinMagnification());
  // TopLeft from 1 - Ceil(window) (a sliver of the image's first pixel at the window's right
  // edge) to the image's last pixel; any place without an image.
  auto place = [&](Double v, Integer Window, Integer Size) {
    if (std::isnan(v)) v = 0;
    v = std::nearbyint(v);
    if (Size > 0) v = std::clamp(v, std::min(0.0, 1 - std::ceil(Window / FMagnify)), Size - 1.0);
    return RoundInt(v);
  };
  FTopLeft = {place(Left, Width(), FMapImgWidth), place(Top, Height(), FMapImgHeight)};
}

void TGeoMap::PanMapToFillWindow() {
  if (FTopLeft.X > FMapImgWidth - Width() / FMagnify)
    FTopLeft.X = RoundInt(FMapImgWidth - Width() / FMagnify);
  if (FTopLeft.Y > FMapImgHeight - Height() / FMagnify)
    FTopLeft.Y = RoundInt(FMapImgHeight - Height() / FMagnify);
  FTopLeft.X = std::max(FTopLeft.X, 0);
  FTopLeft.Y = std::max(FTopLeft.Y, 0);
}

void TGeoMap::ZoomFitPage() {
  if (FMapImgWidth <= 0 || FMapImgHeight <= 0) return;
  const Double mag = std::min(static_cast<Double>(Width()) / FMapImgWidth,
                              static_cast<Double>(Height()) / FMapImgHeight);
  if (!(mag > 0)) return;  // a control of no size
  SetView(mag, 0, 0);
  Paint();
}

void TGeoMap::ZoomStateOnStack() {
  if (ComponentState().Contains(csLoading)) return;
  FZoomStack[static_cast<std::size_t>(FZStackPoi - 1)] = {FTopLeft.X, FTopLeft.Y, FMagnify};
  FZStackPoi = FZStackPoi >= 16 ? 1 : FZStackPoi + 1;
}

void TGeoMap::ClearZoomHistory() {
  FZoomStack.fill({});
  FZStackPoi = 1;
  ZoomStateOnStack();
}

// Slot of ring index -15 .. 0 (0 the last view pushed); -1 for other indexes.
Integer TGeoMap::ZoomSlot(Integer Index) const {
  if (Index < -15 || Index > 0) return -1;
  Integer s = FZStackPoi + Index - 1;
  if (s < 1) s += 16;
  return s - 1;
}

TgmZoomStackEntry TGeoMap::GetZoomStackEntry(Integer StackIx) const {
  const Integer s = ZoomSlot(StackIx);
  if (s < 0) return {FTopLeft.X, FTopLeft.Y, FMagnify};
  return FZoomStack[static_cast<std::size_t>(s)];
}

void TGeoMap::ZoomHistory(Integer Index) {
  const Integer s = ZoomSlot(Index);
  if (s < 0) return;
  const TgmZoomStackEntry& e = FZoomStack[static_cast<std::size_t>(s)];
  if (e.Left == 0 && e.Top == 0 && e.MagF == 0) return;
  if (!(e.MagF > 0) || !std::isfinite(e.MagF)) return;
  SetView(e.MagF, e.Left, e.Top);
  Paint();
}

}  // namespace kyt
