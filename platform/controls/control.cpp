// TControl and TGraphicControl.
#include <algorithm>
#include <cassert>

#include "platform/controls/caret.h"
#include "platform/controls/framework_state.h"
#include "platform/controls/menus.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

using detail::TFramework;

// Copies the four limits only from another TSizeConstraints. Any other source goes to the base
// class, and so does null, since dynamic_cast turns null into null.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
  } else {
    TPersistent::Assign(Source);
  }
}

// ---- TControl -----------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // The serial is this control's key in the framework. The destructor hands it back as its last
  // step, after the framework and the parent have dropped the control.
  FSerial = TFramework::Get().RegisterControl(this);
  // Each change the font reports comes through this hook, including the copy made in
  // ParentFontChanged. FFontFromParent is what tells the two apart.
  FFont->OnChange = [this](TObject*) { OwnFontChanged(); };
}

TControl::~TControl() {
  // Deleting a control from inside one of its own message handlers would pull the object out
  // from under the code still running for it: Release is the way to do that.
  assert(FDispatchDepth == 0 && "a control is deleted inside its own message handler");
  TFramework& fw = TFramework::Get();
  detail::InDestructor([&] {
    fw.ControlDestroyed(this);
    // The menu keeps its link to the control: TComponent's destructor tells it through that
    // link, so that it also forgets a control it last popped up for.
    if (FParent != nullptr) FParent->RemoveControl(this, true);
  });
  fw.UnregisterControl(FSerial);
}

// A destroying delete gets the object before any destructor has run, so the dynamic_casts here
// still see the derived type. In return it must run the destructor and free the memory itself.
void TControl::operator delete(TControl* C, std::destroying_delete_t) {
  // A form's children leave the focus with the form (~TForm); a control inside a form hands it
  // on to the form while it is whole.
  if (auto* w = dynamic_cast<TWinControl*>(C); w != nullptr && dynamic_cast<TForm*>(C) == nullptr)
    detail::InDestructor([w] { w->FocusLeavesSurvivors(); });
  // The most derived object's start: what the allocation gave.
  void* whole = dynamic_cast<void*>(C);
  // The start address has to be taken before this call, because dynamic_cast may not be used on a
  // destroyed object.
  C->~TControl();
  ::operator delete(whole);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // The walk starts at AParent itself, so it catches both a control put into itself and one put
  // into its own descendant. It throws before anything has changed, which leaves the old parent in
  // place.
  for (TControl* p = AParent; p != nullptr; p = p->FParent) {
    if (p == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  }
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (AParent != nullptr) AParent->InsertControl(this);
}

// Negative sizes count as 0. A refused resize cancels only the size: a 100x50 control at left 0
// that is asked for left 10 and width 200 still moves to 10, but stays 100 wide and gets no
// WM_SIZE.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth != FWidth || AHeight != FHeight) {
    if (CanResize(AWidth, AHeight)) {
      // CanResize takes both sizes by reference and a handler may have changed them, so they are
      // clamped a second time.
      AWidth = std::max(AWidth, 0);
      AHeight = std::max(AHeight, 0);
    } else {
      AWidth = FWidth;
      AHeight = FHeight;
    }
  }
  // Repeating the current bounds ends here, with no repaint, no WM_SIZE and no realign of the
  // parent.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Taken before the fields change, because BoundsChanged must also repaint the area the control
  // leaves.
  const TRect old = BoundsRect();
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged(old);
  if (resized) {
    // WM_SIZE carries the client size, not the outer size. For a windowed control FClientSize is
    // stored first, so that a Resize handler already finds the new value.
    const TRect client = ClientArea();
    if (auto* w = dynamic_cast<TWinControl*>(this))
      w->FClientSize = {client.Width(), client.Height()};
    Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(client.Width(), client.Height()));
  }
  RequestAlign();
}

// What a move or resize changes besides the fields: the pixels shown and the window.
void TControl::BoundsChanged(const TRect& Old) {
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    if (w->FHandle != 0) {
      w->PlaceSurfaces();
      // A plain move keeps the window's content, so only a change of size marks it for repainting.
      if (Old.Width() != FWidth || Old.Height() != FHeight) w->Invalidate();
      // A window the user moved is where it is already.
      if (TFramework::Get().UserMovedWindow() != w->FHandle)
        TFramework::Get().Backend().MoveWindow(w->FHandle, detail::WindowRectInParent(*w));
    }
  } else if (auto* g = dynamic_cast<TGraphicControl*>(this);
             g != nullptr && g->FPrivateSurface && FParent == nullptr) {
    // Only a parentless graphic control whose Canvas has been used owns such a surface. It has to
    // follow the control's size.
    g->FPrivateSurface->SetSize(FWidth, FHeight);
  }
  // Both rectangles are in the parent's client coordinates: the old one uncovers what lay beneath,
  // the new one shows the control. A hidden control has no pixels there.
  if (FParent != nullptr && FVisible) {
    FParent->InvalidateRect(Old);
    FParent->InvalidateRect(BoundsRect());
  }
}

void TControl::AdjustClientRect(TRect&) const {}

// If AdjustClientRect turns a 100x50 control's rectangle into {2, 20, 98, 48}, ClientOffset is (2,
// 20) and ClientRect is {0, 0, 96, 28}. Insets larger than the control give an empty area, not a
// negative one.
TRect TControl::ClientArea() const {
  TRect r{0, 0, FWidth, FHeight};
  AdjustClientRect(r);
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

TRect TControl::ClientRect() const {
  const TRect r = ClientArea();
  return {0, 0, r.Width(), r.Height()};
}

TPoint TControl::ClientOffset() const {
  return ClientArea().TopLeft();
}

// Adds up offsets from this control to the top of the parent chain. A control at (10, 5) with no
// offset of its own, in a parent whose client origin is (110, 130), gets (120, 135). The frame
// offset is added once, at the top, and only when the framework has an entry for the window.
TPoint TControl::ClientOrigin() const {
  const TPoint offset = ClientOffset();
  TPoint p{FLeft + offset.X, FTop + offset.Y};
  if (FParent != nullptr) {
    const TPoint o = FParent->ClientOrigin();
    p.X += o.X;
    p.Y += o.Y;
  } else if (const auto* w = dynamic_cast<const TWinControl*>(this)) {
    // A top-level window's client area lies inside the window manager's frame, whose corner
    // is the window's Left and Top.
    if (const detail::TWindowEntry* e =
            TFramework::Get().Window(detail::TControlAccess::HandleOf(*w))) {
      p.X += e->FrameOffset.X;
      p.Y += e->FrameOffset.Y;
    }
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  const bool was = FAlign != alNone;
  FAlign = Value;
  // Going back to alNone realigns the parent too, since the control no longer takes part in the
  // layout.
  if ((was || Value != alNone) && FParent != nullptr) FParent->Realign();
}

void TControl::RequestAlign() {
  if (FAlign != alNone && FParent != nullptr) FParent->Realign();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FParent != nullptr) {
    // Goes straight to the parent, because Invalidate does nothing once FVisible is false and a
    // control being hidden would leave its pixels behind.
    FParent->InvalidateRect(BoundsRect());
    if (FAlign != alNone) FParent->Realign();
  }
}

// True only if the control and each of its ancestors are visible and the topmost one is a windowed
// control. A parentless graphic control therefore never counts as showing.
bool TControl::Showing() const {
  const TControl* c = this;
  for (; c->FParent != nullptr; c = c->FParent) {
    if (!c->FVisible) return false;
  }
  return c->FVisible && (dynamic_cast<const TWinControl*>(c) != nullptr);
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  // Sent after the field is set, so handlers see the new state. WndProc answers it with a repaint.
  Perform(CM_ENABLEDCHANGED);
}

// Only windowed controls have children. The loop walks the live list, so Changed must not add,
// remove or reorder this control's children.
void TControl::NotifyChildren(void (TControl::*Changed)()) {
  if (auto* w = dynamic_cast<TWinControl*>(this))
    for (TControl* k : w->FControls) (k->*Changed)();
}

// Switching a flag on makes Changed take over the parent's value at once. Switching it off also
// calls Changed, but that returns at its first test, so the control keeps the value it has.
void TControl::SetParentFlag(bool& Flag, bool Value, void (TControl::*Changed)()) {
  if (Value == Flag) return;
  Flag = Value;
  (this->*Changed)();
}

void TControl::SetColor(TColor Value) {
  // Setting the colour already shown still goes on while FParentColor is set, because the call
  // also fixes the colour against later changes of the parent.
  if (Value == FColor && !FParentColor) return;
  FColor = Value;
  FParentColor = false;
  Invalidate();
  NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::SetParentColor(bool Value) {
  SetParentFlag(FParentColor, Value, &TControl::ParentColorChanged);
}

// Passes a colour down the tree. It stops at a child whose flag is off, so nothing below that
// child is touched either.
void TControl::ParentColorChanged() {
  if (!FParentColor || FParent == nullptr) return;
  FColor = FParent->FColor;
  Invalidate();
  NotifyChildren(&TControl::ParentColorChanged);
}

void TControl::OwnFontChanged() {
  // A change made on this control's own font ends the inheritance; one copied from the parent
  // keeps it. Both go on to the children.
  if (!FFontFromParent) FParentFont = false;
  FontChanged();
  NotifyChildren(&TControl::ParentFontChanged);
}

void TControl::FontChanged() {
  Invalidate();
}

void TControl::SetParentFont(bool Value) {
  SetParentFlag(FParentFont, Value, &TControl::ParentFontChanged);
}

// There is no NotifyChildren here because the Assign comes back through OnChange to
// OwnFontChanged, which repaints and tells the children.
void TControl::ParentFontChanged() {
  if (!FParentFont || FParent == nullptr) return;
  FFontFromParent = true;
  try {
    FFont->Assign(FParent->FFont.get());
  } catch (...) {
    // If the flag stayed set after an exception, the next change to the control's own font would
    // pass for an inherited one.
    FFontFromParent = false;
    throw;
  }
  FFontFromParent = false;
}

void TControl::SetShowHint(bool Value) {
  // There is no early return for an equal value: setting it explicitly detaches the control from
  // its parent's setting in any case.
  FShowHint = Value;
  FParentShowHint = false;
  NotifyChildren(&TControl::ParentShowHintChanged);
}

void TControl::SetParentShowHint(bool Value) {
  SetParentFlag(FParentShowHint, Value, &TControl::ParentShowHintChanged);
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || FParent == nullptr) return;
  FShowHint = FParent->FShowHint;
  NotifyChildren(&TControl::ParentShowHintChanged);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FBiDiMode = Value;
  FParentBiDiMode = false;
  NotifyChildren(&TControl::ParentBiDiModeChanged);
}

void TControl::SetParentBiDiMode(bool Value) {
  SetParentFlag(FParentBiDiMode, Value, &TControl::ParentBiDiModeChanged);
}

void TControl::ParentBiDiModeChanged() {
  if (!FParentBiDiMode || FParent == nullptr) return;
  FBiDiMode = FParent->FBiDiMode;
  NotifyChildren(&TControl::ParentBiDiModeChanged);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  TFramework::Get().UpdateCursor();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  // One link serves both ways: it stays while the menu last popped up for this control.
  if (FPopupMenu != nullptr && FPopupMenu->PopupComponent() != this)
    FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Asks the menu to report its destruction, upon which Notification clears FPopupMenu before it
  // can dangle.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr &&
      AComponent == static_cast<TComponent*>(FPopupMenu))
    FPopupMenu = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TControl::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Invalidate();
  TextChanged();
}

void TControl::Invalidate() {
  if (FParent != nullptr && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::Update() {
  if (FParent != nullptr) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The order of FControls is the stacking order, with the last entry in front and the first at the
// back. SendToBack relies on the same rule.
void TControl::BringToFront() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  std::erase(list, this);
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  std::erase(list, this);
  list.insert(list.begin(), this);
  Invalidate();
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  Perform(m);
  return m.Result;
}

// The guard spans the whole of WndProc, so a handler that wants to get rid of its own control must
// call Release instead of deleting it.
void TControl::Perform(TMessage& Message) {
  TFramework::Get().CheckThread();
  detail::TDispatchGuard guard(*this);
  WndProc(Message);
}

bool TControl::MouseCapture() const {
  return TFramework::Get().CaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
  TFramework& fw = TFramework::Get();
  if (Value) {
    fw.SetCaptureControl(this);
  } else if (fw.CaptureControl() == this) {
    fw.SetCaptureControl(nullptr);
  }
}

void TControl::Release() {
  TFramework::Get().QueueRelease(this);
  // A form about to go takes its open menus along: one open on a control of it would hold the
  // release, and its items would run on a form that goes.
  if (auto* f = dynamic_cast<TForm*>(this)) detail::CloseMenusOfForm(*f);
}

// ---- message dispatch ---------------------------------------------------------------------

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    HandleMouseMessage(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_MOUSEWHEEL: {
      TWMMouseWheel w(Message);
      // An unhandled wheel message climbs the parents. The same TMessage is passed on, so a Result
      // set by an ancestor reaches the original caller.
      if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), w.Pos())) {
        Message.Result = 1;
      } else if (FParent != nullptr) {
        FParent->Perform(Message);
      }
      return;
    }
    case WM_CONTEXTMENU:
      HandleContextMenu(Message);
      return;
    case CM_MOUSEENTER:
      MouseEnter();
      return;
    case CM_MOUSELEAVE:
      MouseLeave();
      return;
    case CM_ENABLEDCHANGED:
      Invalidate();
      return;
    case WM_SIZE:
      Resize();
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  Message.Result = 0;
}

void TControl::HandleMouseMessage(TMessage& Message) {
  TWMMouse m(Message);
  TShiftState shift = KeysToShiftState(m.Keys());
  const Integer x = m.XPos(), y = m.YPos();
  auto press = [&](TMouseButton b, bool dbl) {
    // The capture is taken before any handler runs, so that a release outside the control still
    // arrives here.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (b == mbLeft && FControlStyle.Contains(csClickEvents)) {
      // Only a plain press arms the click. Down, up, double click, up thus gives one Click and one
      // DblClick, as the second release finds FClicked false.
      FClicked = !dbl;
      if (dbl) DblClick();
    }
    if (dbl) shift.Include(ssDouble);
    MouseDown(b, shift, x, y);
  };
  if (Message.Msg == WM_MOUSEMOVE) {
    MouseMove(shift, x, y);
    return;
  }
  // The button messages come in threes (down, up, double click) for left, right, middle.
  const UINT k = Message.Msg - WM_LBUTTONDOWN;
  // The right button's release is WM_LBUTTONDOWN + 4: 4 / 3 = 1 is the second button and 4 % 3 = 1
  // means up. This needs TMouseButton in the order left, right, middle, and WM_MOUSEMOVE must have
  // returned already, as it lies below WM_LBUTTONDOWN and the unsigned difference would wrap.
  const auto button = static_cast<TMouseButton>(k / 3);
  switch (k % 3) {
    case 0:
      press(button, false);
      break;
    case 2:
      press(button, true);
      break;
    default:
      MouseUp(button, shift, x, y);
      if (button == mbLeft && FClicked) {
        // Cleared before Click, so that messages handled inside it cannot click again, and also
        // when the release falls outside. On a control 80 wide, x = 79 clicks and x = 80 does not.
        FClicked = false;
        if (x >= 0 && x < FWidth && y >= 0 && y < FHeight) Click();
      }
  }
}

void TControl::HandleContextMenu(TMessage& Message) {
  // The words are signed: screens left of or above the main one have negative coordinates, and
  // 0xFFFF must become -1 for the keyboard test below.
  TPoint screen{static_cast<SmallInt>(LoWord(Message.LParam)),
                static_cast<SmallInt>(HiWord(Message.LParam))};
  // Asked from the keyboard: OnContextPopup hears (-1, -1), and the menu pops up at the caret
  // when this control holds it (kept within the client area), else in the client area's middle.
  const bool fromKeys = screen.X == -1 && screen.Y == -1;
  if (fromKeys) {
    TPoint at{ClientWidth() / 2, ClientHeight() / 2};
    auto* w = dynamic_cast<TWinControl*>(this);
    TPoint caret;
    if (w != nullptr && w->HandleAllocated() && CaretOwner() == w->Handle() && GetCaretPos(caret))
      at = {std::clamp(caret.X, 0, std::max(ClientWidth() - 1, 0)),
            std::clamp(caret.Y, 0, std::max(ClientHeight() - 1, 0))};
    screen = ClientToScreen(at);
  }
  // The handler has the first say, then the control's own menu, then the parent. The parent gets
  // the original message, so for a keyboard request it works out a position of its own.
  if (DoContextPopup(fromKeys ? TPoint{-1, -1} : ScreenToClient(screen))) {
    Message.Result = 1;
  } else if (FPopupMenu != nullptr && FPopupMenu->AutoPopup()) {
    // Set before Popup, so that code run by the menu can tell which control it was opened for.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(screen.X, screen.Y);
    Message.Result = 1;
  } else if (FParent != nullptr) {
    FParent->Perform(Message);
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// The general event comes first, and the up or down event only if that left the message unhandled.
// A delta of 0 reaches neither of the two.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0) {
      handled = DoMouseWheelDown(Shift, MousePos);
    } else if (WheelDelta > 0) {
      handled = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoContextPopup(TPoint MousePos) {
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, MousePos, handled);
  return handled;
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

// The handler may change the sizes as well as refuse them. Without a handler every size is
// accepted.
bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// ---- TGraphicControl ------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

// Target and origin are set again on each call, because the parent, the position or the size may
// have changed since the last one. Callers should fetch the canvas anew rather than keep the
// reference across such changes.
TCanvas& TGraphicControl::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->Font().Assign(&Font());
  }
  if (FParent != nullptr) {
    // The parent's client area, in the parent's window: the control draws in its part of it.
    const TRect area = FParent->ClientArea();
    FCanvas->SetTarget(&FParent->Surface());
    const TPoint held = FParent->FSurfaceRect.TopLeft();
    // The surface holds only the FSurfaceRect part of the parent, so its corner is subtracted.
    // With area.Left 2, FLeft 10 and held.X 4, drawing starts at x = 8.
    FCanvas->SetOrigin({area.Left + FLeft - held.X, area.Top + FTop - held.Y});
    // The parent's client area in this control's coordinates. At FLeft -5 in a parent 100 wide it
    // runs from 5 to 105, so a control 20 wide may draw from 5 to 20. During a paint the clip
    // given to PaintClipped is used instead.
    const TRect inParent{-FLeft, -FTop, area.Width() - FLeft, area.Height() - FTop};
    FCanvas->SetClipRect(FPainting ? FPaintClip : IntersectRect(ClientRect(), inParent));
  } else {
    if (!FPrivateSurface) {
      FPrivateSurface = std::make_unique<TBitmap>(FWidth, FHeight);
    } else if (FPrivateSurface->Width() != FWidth || FPrivateSurface->Height() != FHeight) {
      FPrivateSurface->SetSize(FWidth, FHeight);
    }
    FCanvas->SetTarget(FPrivateSurface.get());
    FCanvas->SetOrigin({0, 0});
  }
  return *FCanvas;
}

void TGraphicControl::FontChanged() {
  // The canvas keeps its own copy of the font, renewed before the repaint is requested. If no
  // canvas exists yet, Canvas copies the font when it makes one.
  if (FCanvas) FCanvas->Font().Assign(&Font());
  TControl::FontChanged();
}

void TGraphicControl::PaintClipped(const TRect& Clip) {
  detail::TDispatchGuard guard(*this);
  FPainting = true;
  FPaintClip = Clip;
  try {
    Paint();
  } catch (...) {
    // FPaintClip counts only while FPainting is set. Left set after an exception, it would make
    // later Canvas calls clip to an old paint.
    FPainting = false;
    throw;
  }
  FPainting = false;
}

TBitmap& detail::TControlAccess::PrivateSurface(TGraphicControl& C) {
  // Called for its side effect of creating or resizing the surface. It does so only for a control
  // without a parent, so C must have none.
  C.Canvas();
  return *C.FPrivateSurface;
}

// ---- helpers ------------------------------------------------------------------------------

TForm* GetParentForm(const TControl* Control) {
  // Climbs to the topmost control, which may be Control itself. The result is null if that is not
  // a form.
  if (Control == nullptr) return nullptr;
  while (Control->Parent() != nullptr) Control = Control->Parent();
  return dynamic_cast<TForm*>(const_cast<TControl*>(Control));
}

TStyleServices& StyleServices() {
  // Built on the first call and shared by all callers from then on.
  static TStyleServices s;
  return s;
}

Integer SetWindowTheme(HWND, const String&, const String&) {
  // The arguments are ignored. In the Windows call of this name 0 means success, so callers that
  // test the result carry on.
  return 0;
}

}  // namespace kyt
