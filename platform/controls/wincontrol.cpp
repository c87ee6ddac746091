// TWinControl and TCustomControl: windows, children, painting, layout, focus and keys.
#include <algorithm>
#include <exception>

#include "platform/controls/framework_state.h"
#include "platform/controls/scrollbar_state.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

using detail::TFramework;

namespace {
// Zero or negative width or height counts as empty, so the inverted rectangle of a failed
// intersection is caught as well.
bool EmptyRect(const TRect& R) {
  return R.Right <= R.Left || R.Bottom <= R.Top;
}
TRect Offset(TRect R, Integer Dx, Integer Dy) {
  return {R.Left + Dx, R.Top + Dy, R.Right + Dx, R.Bottom + Dy};
}
// Whether Owner owns C, directly or through components it owns.
bool OwnedBy(const TComponent& C, const TComponent& Owner) {
  // The walk starts at C's owner, so a component never counts as owned by itself. A component
  // without an owner gives false.
  for (const TComponent* o = C.Owner(); o != nullptr; o = o->Owner())
    if (o == &Owner) return true;
  return false;
}
// The smallest rectangle around both. It expects two non-empty rectangles: an empty {0, 0, 0, 0}
// would pull the result to the origin.
TRect UnionRect(const TRect& A, const TRect& B) {
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}
}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Set before anything else: RemoveControl then skips repainting and realigning, and
  // DestroyHandle calls this class's own DestroyWnd.
  FDestroying = true;
  // The children stay with their owners; they only lose this parent.
  while (!FControls.empty()) {
    // RemoveControl erases the entry even when a handler raises, so each round shortens the list
    // and the loop ends.
    TControl* c = FControls.back();
    detail::InDestructor([&] { RemoveControl(c); });
  }
  detail::InDestructor([&] {
    DestroyHandle();
    // Leave the parent now, while the parent still sees a windowed control.
    if (FParent != nullptr) FParent->RemoveControl(this, true);
  });
}

// ---- handle -------------------------------------------------------------------------------

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle != 0) return;
  // Parents get their windows first. CreateWnd reads the parent's FHandle and would make a
  // top-level window if it were still 0.
  if (FParent != nullptr) FParent->HandleNeeded();
  CreateWnd();
}

// Bounds count from the parent's client area, window positions from the parent's window corner, so
// the client offset is added. With Left 10 and an offset of 3 the window starts at 13. A control
// without a parent keeps its bounds as they are.
TRect detail::WindowRectInParent(const TWinControl& W) {
  const TRect r = W.BoundsRect();
  if (W.Parent() == nullptr) return r;
  const TPoint o = W.Parent()->ClientOffset();
  return Offset(r, o.X, o.Y);
}

void TWinControl::CreateWnd() {
  if (FHandle != 0) return;
  TFramework& fw = TFramework::Get();
  const HWND parent = FParent != nullptr ? FParent->FHandle : 0;
  // The surface holds only the part that can be seen through all the parents, so it may be smaller
  // than the control, even 0 by 0.
  FSurfaceRect = VisiblePart();
  auto surface = std::make_unique<TBitmap>(FSurfaceRect.Width(), FSurfaceRect.Height());
  auto canvas = std::make_unique<TCanvas>(surface.get());
  canvas->Font().Assign(&Font());
  FHandle = fw.NewWindow(parent != 0 ? wkChild : wkTopLevel, parent, {}, this,
                         detail::WindowRectInParent(*this));
  // The members take over the surface and the canvas before PlaceCanvas runs, which does nothing
  // while FSurfaceCanvas is null.
  FSurface = std::move(surface);
  FSurfaceCanvas = std::move(canvas);
  PlaceCanvas();
  // Drawing outside a repaint is shown as well: the window is presented when the current
  // message is finished.
  FSurface->OnChange = [this](TObject*) { TFramework::Get().NotePresent(FHandle); };
  // Only a child window is shown here; a top-level one is created without being shown by this
  // method.
  if (parent != 0 && FVisible) fw.Backend().ShowWindow(FHandle, true);
  Invalidate();
}

void TWinControl::DestroyWnd() {
  if (FHandle == 0) return;
  const HWND h = FHandle;
  // Scroll tracking and the caret are ended while FHandle and the surface still exist.
  EndScrollTracking(false);
  detail::CaretWindowDestroyed(h);
  // With the handle at 0, Invalidate, Update and PlaceSurfaces return at once, so nothing called
  // from here on touches the surface being freed. The copy in h serves the final DeleteWindow.
  FHandle = 0;
  FInvalid = false;
  FNonClientInvalid = false;
  // The canvas goes before the bitmap, because it was built on a plain pointer to it.
  FSurfaceCanvas.reset();
  FSurface.reset();
  FSurfaceRect = {};
  TFramework::Get().DeleteWindow(h);
}

void TWinControl::DestroyHandle() {
  if (FHandle == 0) return;
  // Child windows go before the window that contains them. The child controls stay in the list and
  // can get new handles later.
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  }
  // During destruction the method is named with its class, so no override is reached whose object
  // part is already gone. A living control goes through the ordinary call.
  if (FDestroying) {
    TWinControl::DestroyWnd();
  } else {
    DestroyWnd();
  }
}

// This control's window comes first, then those of its windowed children at every depth. Controls
// that already have a handle keep it.
void TWinControl::CreateHandleRecursive() {
  HandleNeeded();
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandleRecursive();
  }
}

// Creates the window on demand. The reference is good only until DestroyWnd frees the bitmap, so
// it should not be kept.
TBitmap& TWinControl::Surface() {
  HandleNeeded();
  return *FSurface;
}

TCanvas& TWinControl::SurfaceCanvas() {
  HandleNeeded();
  return *FSurfaceCanvas;
}

void TWinControl::DrawParentBackground(TCanvas& Canvas) {
  TWinControl* p = Parent();
  if (p == nullptr) return;
  // The copy mode belongs to the caller's canvas, so it is put back after the copy.
  const TCopyMode mode = Canvas.CopyMode();
  Canvas.SetCopyMode(cmSrcCopy);
  // The source is this control's bounds, which are client coordinates of the parent, the same ones
  // its surface canvas draws in. What appears is whatever the parent's surface holds at that
  // moment.
  Canvas.CopyRect({0, 0, Width(), Height()}, p->SurfaceCanvas(), BoundsRect());
  Canvas.SetCopyMode(mode);
}

void TWinControl::PlaceCanvas() {
  if (!FSurfaceCanvas) return;
  const TPoint o = ClientOffset();
  // Drawing coordinates start at the client area, while the surface starts at FSurfaceRect. With a
  // client offset of 2 and a surface that starts at window position 30, the origin is -28: client
  // x 28 lands on surface pixel 0.
  FSurfaceCanvas->SetOrigin({o.X - FSurfaceRect.Left, o.Y - FSurfaceRect.Top});
  FSurfaceCanvas->SetClipRect(ClientRect());
}

// Works up the parent chain and returns the result in this control's window coordinates. Say a
// top-level parent is 100 wide, all of it client area, and this control has Left 80 and Width 50:
// the seen range 0 to 100 becomes -80 to 20, and cut to 0 to 50 it leaves 0 to 20.
TRect TWinControl::VisiblePart() const {
  const TRect whole{0, 0, FWidth, FHeight};
  // A top-level control, or one with FWholeSurface set, keeps a surface of its full size whatever
  // the parents hide.
  if (FParent == nullptr || FWholeSurface) return whole;
  const TRect area = FParent->ClientArea();
  const TRect seen = IntersectRect(FParent->VisiblePart(), area);
  const TRect r = IntersectRect(Offset(seen, -(area.Left + FLeft), -(area.Top + FTop)), whole);
  // All empty results become the same zero rectangle. The surface never gets a negative size, and
  // PlaceSurfaces sees no change between one hidden position and another.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
  return r;
}

void TWinControl::PlaceSurfaces() {
  if (FHandle == 0) return;
  const TRect part = VisiblePart();
  if (part != FSurfaceRect) {
    // The caret is told before the surface under it changes size.
    detail::CaretSurfaceReset(FHandle);
    FSurfaceRect = part;
    FSurface->SetSize(part.Width(), part.Height());
    FSurfaceCanvas->SetTarget(FSurface.get());
    PlaceCanvas();
    // The old pixels no longer match the new part, so everything is painted again.
    Invalidate();
  }
  // The children are visited even when this part is unchanged, since a moved client offset alone
  // can change what is seen of them.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->PlaceSurfaces();
}

void TWinControl::FontChanged() {
  // The surface canvas has its own font object, which CreateWnd filled once, so each later change
  // has to be copied to it.
  if (FSurfaceCanvas) FSurfaceCanvas->Font().Assign(&Font());
  TControl::FontChanged();
}

// ---- children -----------------------------------------------------------------------------

TControl* TWinControl::Controls(Integer Index) const {
  if (Index < 0 || Index >= ControlCount()) {
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  }
  return FControls[static_cast<std::size_t>(Index)];
}

// A control counts as containing itself; null gives false.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (; Control != nullptr; Control = Control->Parent()) {
    if (Control == this) return true;
  }
  return false;
}

void TWinControl::InsertControl(TControl* Control) {
  // The end of the list is the top of the z-order: ControlAtPos searches from the back and
  // PaintClient paints from the front.
  FControls.push_back(Control);
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (w != nullptr) FTabList.push_back(w);
  // The parent is set before the notifications and before the handles are created, as HandleNeeded
  // and CreateWnd look at FParent.
  Control->FParent = this;
  Control->ParentFontChanged();
  Control->ParentColorChanged();
  Control->ParentShowHintChanged();
  Control->ParentBiDiModeChanged();
  Control->ParentCtl3DChanged();
  // A child window exists while its parent's does.
  if (w != nullptr && FHandle != 0) w->CreateHandleRecursive();
  if (Control->FVisible) InvalidateRect(Control->BoundsRect());
  // Only an aligned control takes space from its siblings, so others need no new layout.
  if (Control->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* Control, bool Dying) {
  // A control that is not in the list is ignored, so removing it twice does no harm.
  if (std::find(FControls.begin(), FControls.end(), Control) == FControls.end()) return;
  TFramework& fw = TFramework::Get();
  auto* w = dynamic_cast<TWinControl*>(Control);
  // The mouse capture is given up when the removed control or anything inside it holds it.
  if (TControl* cap = fw.CaptureControl();
      cap != nullptr && (cap == Control || (w != nullptr && w->ContainsControl(cap))))
    fw.SetCaptureControl(nullptr);
  // The control leaves the list whatever the handlers called on the way raise; the first
  // exception is passed on afterwards.
  // A child that this control, being deleted, owns dies with it: it leaves the focus as
  // silently as a dying control (its handlers would run with a parent half gone). A child that
  // lives on hears of the focus leaving as when it is removed.
  std::exception_ptr error;
  if (w != nullptr) {
    try {
      if (Dying || (FDestroying && OwnedBy(*Control, *this))) {
        fw.DropFocusOfDying(w);
      } else {
        w->RemoveFocusInside();
      }
    } catch (...) {
      error = std::current_exception();
    }
    // The windows are destroyed while the control is still linked to its parent. A dying control
    // has already done this in its destructor.
    if (!Dying) w->DestroyHandle();
  }
  std::erase(FControls, Control);
  if (w != nullptr) std::erase(FTabList, w);
  Control->FParent = nullptr;
  // A control being destroyed neither repaints nor lays out its remaining children.
  if (!FDestroying) {
    if (Control->FVisible) InvalidateRect(Control->BoundsRect());
    if (Control->FAlign != alNone) {
      try {
        Realign();
      } catch (...) {
        // An exception from the focus change came first and is kept; one from Realign is passed on
        // only when there was none.
        if (!error) error = std::current_exception();
      }
    }
  }
  if (error) std::rethrow_exception(error);
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  // Windowed children lie above the graphic ones; later children above earlier ones. One pass
  // from the top: the first windowed child hit wins, else the first graphic one.
  TControl* graphic = nullptr;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    // A skipped child does not block the search, so a control lying beneath it can be hit instead.
    if (!c->FVisible || (!AllowDisabled && !c->FEnabled)) continue;
    // Right and bottom edges are outside: with Left 10 and Width 5, positions 10 to 14 hit.
    if (Pos.X < c->FLeft || Pos.X >= c->FLeft + c->FWidth || Pos.Y < c->FTop ||
        Pos.Y >= c->FTop + c->FHeight)
      continue;
    if (dynamic_cast<TWinControl*>(c) == nullptr) {
      // The topmost graphic child is only remembered, because a windowed child further down the
      // list still lies above it.
      if (graphic == nullptr) graphic = c;
    } else if (AllowWinControls) {
      return c;
    }
  }
  return graphic;
}

void TWinControl::Broadcast(TMessage& Message) {
  TFramework& fw = TFramework::Get();
  std::vector<UInt64> kids;
  // Serial numbers are kept instead of pointers, as a handler may delete a sibling. The lookup
  // then gives null, where a pointer would dangle.
  for (TControl* c : FControls) kids.push_back(TFramework::SerialOf(c));
  for (UInt64 s : kids) {
    TControl* c = fw.ControlBySerial(s);
    // Children that have died or moved to another parent in the meantime are left out.
    if (c == nullptr || c->Parent() != this) continue;
    c->Perform(Message);
    // The first child that sets a non-zero result ends the round.
    if (Message.Result != 0) return;
  }
}

// ---- layout -------------------------------------------------------------------------------

void TWinControl::Realign() {
  // Moving children can lead back here, so a nested call returns and leaves the work to the outer
  // one.
  if (FAligning) return;
  FAligning = true;
  try {
    TRect r = ClientRect();
    AlignControls(r);
  } catch (...) {
    // Without this reset one exception would turn off the layout for good.
    FAligning = false;
    throw;
  }
  FAligning = false;
}

// Rect shrinks with each control placed. In a 200 by 100 area, a top control of height 20 leaves
// {0, 20, 200, 100}; a left one of width 50 then gets height 80, and a client control the
// remaining 150 by 80. Several client controls all get the same rectangle.
void TWinControl::AlignControls(TRect& Rect) {
  // One pass per kind, in the order top, bottom, left, right, client; within a kind the
  // controls are taken in the order of their positions (stable: ties keep the z-order).
  static constexpr TAlign kOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign a : kOrder) {
    std::vector<TControl*> group;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) group.push_back(c);
    // Smaller keys are placed first, nearest to the edge. Bottom and right use the negated far
    // edge: bottoms at 100 and 80 give -100 and -80, so the lower control comes first.
    auto key = [a](const TControl* c) {
      switch (a) {
        case alTop:
          return c->FTop;
        case alBottom:
          return -(c->FTop + c->FHeight);
        case alLeft:
          return c->FLeft;
        case alRight:
          return -(c->FLeft + c->FWidth);
        default:
          return 0;
      }
    };
    std::stable_sort(group.begin(), group.end(),
                     [&](const TControl* x, const TControl* y) { return key(x) < key(y); });
    for (TControl* c : group) {
      // Earlier controls may have used more than there was, so the size is held at 0.
      const Integer w = std::max(Rect.Right - Rect.Left, 0);
      const Integer h = std::max(Rect.Bottom - Rect.Top, 0);
      switch (a) {
        case alTop:
          c->SetBounds(Rect.Left, Rect.Top, w, c->FHeight);
          // The height is read after SetBounds, so Rect shrinks by what the control really has.
          Rect.Top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(Rect.Left, Rect.Bottom - c->FHeight, w, c->FHeight);
          Rect.Bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(Rect.Left, Rect.Top, c->FWidth, h);
          Rect.Left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(Rect.Right - c->FWidth, Rect.Top, c->FWidth, h);
          Rect.Right -= c->FWidth;
          break;
        default:
          c->SetBounds(Rect.Left, Rect.Top, w, h);
          break;
      }
    }
  }
}

// ---- visibility and painting --------------------------------------------------------------

void TWinControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // The focus leaves while the control still counts as visible, before the change is made.
  if (!Value) RemoveFocusInside();
  TControl::SetVisible(Value);
  if (FHandle != 0 && FParent != nullptr) TFramework::Get().Backend().ShowWindow(FHandle, Value);
}

void TWinControl::InvalidateRect(const TRect& Rect) {
  if (FHandle == 0) return;
  const TRect r = IntersectRect(Rect, ClientRect());
  if (EmptyRect(r)) return;
  // Separate areas grow into one bounding rectangle: {0, 0, 10, 10} and {50, 50, 60, 60} give {0,
  // 0, 60, 60}. An empty start is replaced, not united.
  FInvalidRect = EmptyRect(FInvalidRect) ? r : UnionRect(FInvalidRect, r);
  // The framework is told only once until the next paint clears the flag.
  if (!FInvalid) {
    FInvalid = true;
    TFramework::Get().NoteInvalid();
  }
}

void TWinControl::InvalidateNonClient() {
  if (FHandle == 0) return;
  // FInvalid is shared with the client area, but FInvalidRect may stay empty; PaintHandler then
  // paints only the non-client part.
  FNonClientInvalid = true;
  if (!FInvalid) {
    FInvalid = true;
    TFramework::Get().NoteInvalid();
  }
}

void TWinControl::Invalidate() {
  InvalidateRect(ClientRect());
  InvalidateNonClient();
}

void TWinControl::ClientAreaChanged() {
  // Needed on its own: PlaceSurfaces places the canvas only when the visible part has changed, but
  // the client offset can move without that.
  PlaceCanvas();
  PlaceSurfaces();
  if (FHandle != 0) {
    for (TControl* c : FControls) {
      if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->FHandle != 0)
        TFramework::Get().Backend().MoveWindow(w->FHandle, detail::WindowRectInParent(*w));
    }
  }
  Invalidate();
  const TRect area = ClientArea();
  const TSize size{area.Width(), area.Height()};
  // When the area has only moved, no WM_SIZE is sent and so no layout runs.
  if (size == FClientSize) return;
  // Stored before the message, so that a nested call with the same size stops at the check above.
  FClientSize = size;
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(size.cx, size.cy));
}

void TWinControl::Update() {
  if (FHandle == 0 || !FInvalid) return;
  try {
    PaintHandler();
  } catch (...) {
    // An exception from painting goes to the application's handler, not to the caller, and pending
    // windows are still presented.
    Application().HandleException(this);
  }
  TFramework::Get().PresentPending();
}

void TWinControl::PaintHandler() {
  // The pending state is taken and cleared before painting. An Invalidate made by a paint handler
  // therefore counts for the next paint, and a paint that raises is not repeated on its own.
  const TRect update = FInvalidRect;
  const bool nonClient = FNonClientInvalid;
  FInvalid = false;
  FNonClientInvalid = false;
  FInvalidRect = {};
  detail::TDispatchGuard guard(*this);
  // The caret comes off the surface while it is painted and goes back afterwards.
  struct CaretBack {
    HWND Wnd;
    ~CaretBack() { detail::CaretAfterPaint(Wnd); }
  } caret{FHandle};
  detail::CaretBeforePaint(FHandle);
  // Only the part the surface holds is painted.
  const TPoint o = ClientOffset();
  // The surface rectangle is in window coordinates, the update area in client ones. With an offset
  // of 2, a surface from 30 to 80 covers client 28 to 78.
  if (!EmptyRect(update)) PaintClient(IntersectRect(update, Offset(FSurfaceRect, -o.X, -o.Y)));
  if (nonClient) PaintNonClient();
  TFramework::Get().NotePresent(FHandle);
}

void TWinControl::PaintClient(const TRect& Update) {
  const TRect update = Update;
  TCanvas& c = *FSurfaceCanvas;
  // Restores the origin and the full client clip on every way out, exceptions included.
  struct ClipReset {
    TWinControl& W;
    ~ClipReset() { W.PlaceCanvas(); }
  } reset{*this};
  c.SetClipRect(update);
  // An opaque control gets no background fill, so its own painting has to cover the area.
  if (!FControlStyle.Contains(csOpaque)) {
    // The background is filled without touching the brush the control paints with.
    TBrush& b = c.Brush();
    const TColor color = b.Color();
    const TBrushStyle style = b.Style();
    b.SetColor(FColor);
    b.SetStyle(bsSolid);
    c.FillRect(update);
    b.SetColor(color);
    b.SetStyle(style);
  }
  PaintWindow();
  // Graphic children in z-order, each clipped to its part of the update area. A copy of the
  // list, as painting may change it.
  const std::vector<TControl*> kids = FControls;
  for (TControl* k : kids) {
    auto* g = dynamic_cast<TGraphicControl*>(k);
    // A child that was hidden or moved to another parent by earlier painting is skipped.
    if (g == nullptr || !g->FVisible || g->FParent != this) continue;
    const TRect r = IntersectRect(g->BoundsRect(), update);
    if (EmptyRect(r)) continue;
    // The area is passed in the child's own coordinates: for a child at Left 40, the range 50 to
    // 60 becomes 10 to 20.
    g->PaintClipped(Offset(r, -g->FLeft, -g->FTop));
  }
}

// ---- focus --------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  const TForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // One hidden or disabled control anywhere up the chain is enough to refuse the focus, the form
  // included.
  for (const TControl* c = this; c != nullptr; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  TForm* form = GetParentForm(this);
  if (form != this) form->SetActiveControl(this);
  // A form disabled by a modal one keeps the control as its active one for later.
  if (!form->Active() && detail::TFramework::Get().FormAcceptsInput(form))
    detail::TControlAccess::ActivateForm(*form);
}

bool TWinControl::Focused() const {
  return TFramework::Get().FocusedControl() == this;
}

// Takes only children that this control does not own. Owned ones die with it, and RemoveControl
// lets those leave the focus silently.
void TWinControl::FocusLeavesSurvivors() {
  // A copy: the handlers that run may change the children.
  const std::vector<TControl*> kids = FControls;
  for (TControl* c : kids) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w != nullptr && !OwnedBy(*w, *this) &&
        std::find(FControls.begin(), FControls.end(), c) != FControls.end())
      w->RemoveFocusInside();
  }
}

void TWinControl::RemoveFocusInside() {
  if (TForm* form = GetParentForm(this); form != nullptr && form != this)
    detail::TControlAccess::Defocus(*form, this);
}

// The position is not stored but looked up in the parent's FTabList, so it shifts when siblings
// come, go or move.
Integer TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  auto& list = FParent->FTabList;
  return static_cast<Integer>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(Integer Value) {
  if (FParent == nullptr) return;
  auto& list = FParent->FTabList;
  // Taken out first, so Value counts among the others. With three children, moving the first to 5
  // leaves two, the value is cut to 2, and the control ends up last.
  std::erase(list, this);
  const auto at = static_cast<std::size_t>(std::clamp<Integer>(Value, 0, list.size()));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Each control comes directly before its own descendants. Nothing is filtered here;
// FindNextControl checks tab stops and focus.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  const Integer n = static_cast<Integer>(list.size());
  if (n == 0) return nullptr;
  auto it = std::find(list.begin(), list.end(), CurControl);
  Integer start = static_cast<Integer>(it - list.begin());
  // A control not in the list starts just outside it, so the first one tried is index 0 going
  // forward and n - 1 going back.
  if (it == list.end()) start = GoForward ? -1 : n;
  for (Integer k = 1; k <= n; ++k) {
    // Wraps at both ends. With n = 4, going forward from 3 gives 0; going back from 0 gives -1,
    // which the added n turns into 3. As k runs up to n, a listed CurControl is tried last and may
    // be returned itself.
    const Integer i = (((start + (GoForward ? k : -k)) % n) + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if ((!CheckTabStop || c->FTabStop) && c->CanFocus()) return c;
  }
  return nullptr;
}

// ---- messages and keys --------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    // The scroll bars get mouse messages first; what they do not take goes on to TControl.
    if (!ScrollBarMouse(Message)) TControl::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case CN_KEYDOWN: {
      Message.Result = 0;
      TWMKey key(Message);
      const TShiftState shift = KeyDataToShiftState(key.KeyData());
      if (key.CharCode() == VK_TAB && !shift.Contains(ssAlt)) {
        // Tab is the control's only when it asks for Tab itself (DLGC_WANTALLKEYS is about
        // Enter and Escape); Ctrl+Tab leaves even a control that keeps Tab, so that no
        // control traps the keyboard.
        if (shift.Contains(ssCtrl) || (Perform(WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB) == 0) {
          if (TForm* form = GetParentForm(this)) {
            TWinControl* from = form->ActiveControl();
            if (from == nullptr) from = this;
            // A focused control outside the tab order inside one in it (a grid's cell editor)
            // moves as that one: Shift+Tab leaves the grid instead of going back to it.
            while (!from->TabStop() && from->Parent() != nullptr && from->Parent() != form &&
                   from->Parent()->TabStop())
              from = from->Parent();
            form->SelectNext(from, !shift.Contains(ssShift), true);
          }
          // Tab counts as handled even when there is no form or no other control to go to.
          Message.Result = 1;
        }
      } else if ((key.CharCode() == VK_RETURN || key.CharCode() == VK_ESCAPE) &&
                 (Perform(WM_GETDLGCODE, key.CharCode(), 0) & DLGC_WANTALLKEYS) == 0) {
        if (TForm* form = GetParentForm(this))
          Message.Result = form->Perform(CM_DIALOGKEY, key.CharCode(), key.KeyData());
      }
      return;
    }
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Dialog keys go down the tree: each windowed child passes them to its own children until
      // one sets a result.
      Broadcast(Message);
      return;
    case CN_KEYUP:
      Message.Result = 0;
      return;
    case WM_KEYDOWN: {
      TWMKey key(Message);
      DoKeyDown(key);
      return;
    }
    case WM_KEYUP: {
      TWMKey key(Message);
      DoKeyUp(key);
      return;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      DoKeyPress(key);
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = 0;
      return;
    case WM_NEXTDLGCTL:
      if (TForm* form = GetParentForm(this)) {
        // With a non-zero LParam, WParam is the handle of the window to focus. Otherwise WParam
        // gives the direction: 0 is forward, anything else back.
        if (Message.LParam != 0) {
          if (detail::TWindowEntry* e = TFramework::Get().Window(Message.WParam);
              e != nullptr && e->Control != nullptr && e->Control->CanFocus())
            e->Control->SetFocus();
        } else {
          form->SelectNext(form->ActiveControl(), Message.WParam == 0, true);
        }
      }
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case WM_SIZE:
      // The children are laid out before the inherited handling, so code that runs there finds
      // them in place.
      Realign();
      TControl::WndProc(Message);
      return;
    case WM_MOUSEWHEEL: {
      TWMMouseWheel w(Message);
      // The wheel handler comes first, and scrolling is tried only if it declines. If neither
      // takes the message, it climbs to the parent.
      if (DoMouseWheel(KeysToShiftState(w.Keys()), w.WheelDelta(), w.Pos()) ||
          DoScrollWheel(w.WheelDelta())) {
        Message.Result = 1;
      } else if (FParent != nullptr) {
        FParent->Perform(Message);
      }
      return;
    }
    case CM_ENABLEDCHANGED:
      if (!FEnabled) RemoveFocusInside();
      TControl::WndProc(Message);
      return;
    default:
      TControl::WndProc(Message);
  }
}

// Returns true when the key was used up. The form sees it first if KeyPreview is on, unless a list
// is open for this control; the form itself skips this step, so it does not handle its own key
// twice.
bool TWinControl::DoKey(TWMKey& Message, bool Up) {
  const TShiftState shift = KeyDataToShiftState(Message.KeyData());
  Word key = Message.CharCode();
  TForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && !detail::ListOpenFor(*this) &&
      detail::TControlAccess::FormKey(*form, key, shift, Up)) {
    Message.SetCharCode(0);
    return true;
  }
  Up ? KeyUp(key, shift) : KeyDown(key, shift);
  // Handlers get the key by reference: a changed key is written back into the message, and 0 means
  // it was consumed.
  Message.SetCharCode(key);
  return key == 0;
}

// The same path as DoKey, for characters: a handler may replace the character, and the message
// then carries the new one.
bool TWinControl::DoKeyPress(TWMKey& Message) {
  Char key = static_cast<Char>(Message.CharCode());
  TForm* form = GetParentForm(this);
  if (form != nullptr && form != this && form->KeyPreview() && !detail::ListOpenFor(*this) &&
      detail::TControlAccess::FormKeyPress(*form, key)) {
    Message.SetCharCode(0);
    return true;
  }
  KeyPress(key);
  Message.SetCharCode(key);
  return key == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- TCustomControl -----------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

}  // namespace kyt
