// Controls: the visual components and the rules they share.
//
// TControl        a rectangle in its parent's client area: bounds, alignment, visibility,
//                 enabling, colour, font, hint, cursor, popup menu, mouse input and painting
//                 requests. Messages reach it through Perform, which calls the virtual
//                 WndProc; a class that handles a message overrides WndProc, handles what it
//                 wants and passes the rest to its base class's WndProc.
// TGraphicControl a control without a window: it paints in Paint on a Canvas that is a
//                 clipped view onto its parent's surface, offset to its position, so that a
//                 transparent control combines with what the parent drew. Without a parent it
//                 paints on a private surface of its size.
// TWinControl     a control with a window: a handle from the handle table, a 32-bit surface of
//                 its client size, children in z-order, focus and keyboard input.
// TCustomControl  a windowed control that paints itself in Paint on its Canvas.
//
// Coordinates are pixels; a control's Left and Top are in its parent's client coordinates (for
// a form: screen coordinates), its client area starts at (0, 0) and has the control's size.
//
// Life cycle. A control is a TComponent: its owner deletes it (or the caller, through a
// std::unique_ptr, when it has none). Deleting a parent does not delete its children: they lose
// their parent (and their handles) and stay with their owners. Deleting a control removes it
// from its parent, releases the mouse capture and the focus it holds, and destroys its window
// (its timers are killed and the messages queued for it dropped); a destructor never raises. A
// control must not be deleted while one of its own messages is being handled (an event
// handler that wants to delete its control, or its form, calls Release instead). Handles are
// created when needed (HandleNeeded: a canvas, a timer, showing the form); showing a form
// creates the handles of all its windowed descendants.
//
// Painting. Invalidate marks a control for painting at the next ProcessMessages; Repaint,
// Refresh and Update paint at once. A windowed control paints its background (its Color,
// unless csOpaque is in ControlStyle), then itself (Paint), then its graphic children in
// z-order; windowed children paint into their own surfaces. Drawing on a canvas outside Paint
// changes the surface as well, and is presented when the current message is finished.
//
// Mouse. The control under the pointer receives the mouse messages (disabled and invisible
// controls are passed through to their parents); while a button is held the control that got
// the press keeps receiving them (mouse capture, with csCaptureMouse). A press and release of
// the left button on a control gives MouseDown, MouseUp, then Click when the release is inside
// the control (csClickEvents). A double click gives DblClick and MouseDown with ssDouble
// (csDoubleClicks). CM_MOUSEENTER and CM_MOUSELEAVE follow the control under the pointer
// (also while another holds the capture). The wheel goes to the control under the pointer (or
// holding the capture): DoMouseWheel, then DoMouseWheelDown or Up, then the parent while
// nobody handled it. A right-button release sends WM_CONTEXTMENU: OnContextPopup, then the
// PopupMenu when its AutoPopup is set, otherwise the parent's turn.
//
// Keyboard. Keys go to the focused control: CN_KEYDOWN first (its default handles Tab and
// Shift+Tab, moving the focus in tab order, unless the control's WM_GETDLGCODE answer contains
// DLGC_WANTTAB or DLGC_WANTALLKEYS), then, when that left Result at 0, WM_KEYDOWN: the form's
// KeyDown first when its KeyPreview is set, then the control's KeyDown; a key set to 0 goes no
// further. Characters (WM_CHAR) go through KeyPress the same way, key releases through
// CN_KEYUP and KeyUp.
//
// Focus. SetFocus makes a control its form's active control and, when the form is active, the
// focused control: the control losing the focus gets WM_KILLFOCUS, the one getting it
// WM_SETFOCUS; then, when the form's active control changed, the old one's OnExit and the new
// one's OnEnter fire. Hiding, disabling or removing the focused control leaves the focus to
// its form.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/controls/messages.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/screen.h"

namespace kyt {

class TWinControl;
class TForm;
class TPopupMenu;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind, 4>;

// Control style flags. Those with an effect here: csCaptureMouse (a press captures the
// mouse), csClickEvents (a left press and release give Click, a double click DblClick),
// csDoubleClicks (a second press soon after the first is a double click), csOpaque (the
// background is not filled before Paint). The others are kept for the controls and design
// tools that read them.
enum TControlStyleFlag : std::uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csParentBackground
};
using TControlStyle = Set<TControlStyleFlag, 16>;

// Which parts of a control a visual style may draw (kept; no styles exist).
enum TStyleElement : std::uint8_t { seFont, seClient, seBorder };
using TStyleElements = Set<TStyleElement, 4>;

// Size limits of a control in pixels, 0 = no limit (kept for the controls that read them).
class TSizeConstraints : public TPersistent {
 public:
  KYT_CLASSNAME(TSizeConstraints)
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value) { FMinWidth = Value; }
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value) { FMaxWidth = Value; }
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value) { FMinHeight = Value; }
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value) { FMaxHeight = Value; }
  void Assign(TPersistent* Source) override;

 private:
  Integer FMinWidth = 0, FMaxWidth = 0, FMinHeight = 0, FMaxHeight = 0;
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       Integer X, Integer Y)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

namespace detail {
struct TControlAccess;
}

class TControl : public TComponent {
 public:
  KYT_CLASSNAME(TControl)
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;

  // ---- parent and geometry ----
  TWinControl* Parent() const { return FParent; }
  // Moves the control into another parent's child list (on top of its z-order); nullptr takes
  // it out. A windowed control loses its handle when its parent changes.
  virtual void SetParent(TWinControl* AParent);
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Sets position and size (negative sizes become 0). A change of size sends WM_SIZE, whose
  // default handling calls Resize (OnResize); an aligned control makes its parent lay out
  // its children again.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  Integer ClientWidth() const { return FWidth; }
  Integer ClientHeight() const { return FHeight; }
  TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
  // Screen position of the client area's top-left corner, and conversions.
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // Alignment in the parent: the parent lays out its aligned children top, bottom, left,
  // right, then client, each group in the order of their positions (top ones by Top, bottom
  // ones bottom-most first, left ones by Left, right ones right-most first), each taking its
  // strip off the remaining client area; client-aligned controls fill what remains.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  TSizeConstraints& Constraints() { return FConstraints; }

  // ---- state ----
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and every parent visible up to a shown form (or a parentless windowed control).
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  // Stores the value and sends CM_ENABLEDCHANGED (whose default handling repaints the control
  // and, for a windowed control, gives up the focus when disabled).
  virtual void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // A control with ParentColor (ParentFont, ParentShowHint) takes its parent's colour (font,
  // ShowHint) and follows its changes; setting the value itself clears the flag.
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(TFont& Value) { FFont->Assign(&Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  // The cursor shown while the pointer is over the control (crDefault: the parent's), unless
  // Screen().Cursor is set.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The menu that pops up on a right-button release over the control (not owned; cleared when
  // the menu is deleted).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value) { FStyleElements = Value; }

  // ---- painting ----
  virtual void Invalidate();
  virtual void Update();
  // Invalidate, then Update.
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // ---- z-order ----
  void BringToFront();
  void SendToBack();

  // ---- messages ----
  // Sends a message straight to the control's WndProc and returns its Result (exceptions pass
  // to the caller).
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  void Perform(TMessage& Message);
  // Whether the control holds the mouse capture; setting it grabs or releases the pointer.
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  // Deletes the control after the message being handled (and every other message handler
  // running for it or its children) has finished: at the latest when the queue is next
  // processed. Only for controls owned by a component or by nobody and not held in a
  // std::unique_ptr.
  void Release();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;

 protected:
  // Message dispatch: handles the mouse, size, enabling and context-menu messages and gives
  // every other message to DefaultHandler.
  virtual void WndProc(TMessage& Message);
  // What happens to a message nobody handled: Result 0.
  virtual void DefaultHandler(TMessage& Message);

  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // Fires OnMouseWheel, then (unless handled) DoMouseWheelDown for a negative, DoMouseWheelUp
  // for a positive delta; true when handled.
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  // Fires OnContextPopup; true when handled.
  virtual bool DoContextPopup(TPoint MousePos);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Fires OnResize.
  virtual void Resize();
  // Called after the font changed (the default invalidates).
  virtual void FontChanged();
  // Protected text of the control (forms and captioned controls publish it).
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Called after the caption changed.
  virtual void TextChanged() {}

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TGraphicControl;
  friend class TWinControl;
  friend class TForm;
  friend struct detail::TControlAccess;
  void OwnFontChanged();
  void BoundsChanged(const TRect& Old);
  // Tells the children that an inherited property (colour, font, ShowHint) changed here.
  void NotifyChildren(void (TControl::*Changed)());
  // Stores a ParentColor / ParentFont / ParentShowHint flag; when set, takes the parent's
  // value at once.
  void SetParentFlag(bool& Flag, bool Value, void (TControl::*Changed)());
  void ParentFontChanged();
  void ParentColorChanged();
  void ParentShowHintChanged();
  void HandleMouseMessage(TMessage& Message);
  void HandleContextMenu(TMessage& Message);
  void RequestAlign();

  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints FConstraints;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FFontFromParent = false;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  String FCaption;
  bool FClicked = false;       // a left press started a click
  Integer FDispatchDepth = 0;  // messages of this control being handled
  UInt64 FSerial = 0;          // identity for weak references
};

class TGraphicControl : public TControl {
 public:
  KYT_CLASSNAME(TGraphicControl)
  explicit TGraphicControl(TComponent* AOwner = nullptr);
  ~TGraphicControl() override;
  // The canvas to draw on: the parent's surface offset to the control's position and clipped
  // to its client area (to the part being repainted during a repaint); without a parent a
  // private surface of the control's size. The canvas's font is the control's font.
  TCanvas& Canvas();

 protected:
  // Draws the control; the default draws nothing.
  virtual void Paint() {}
  void FontChanged() override;

 private:
  friend class TControl;
  friend class TWinControl;
  friend struct detail::TControlAccess;
  void PaintClipped(const TRect& Clip);
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TBitmap> FPrivateSurface;
  bool FPainting = false;
  TRect FPaintClip;
};

class TWinControl : public TControl {
 public:
  KYT_CLASSNAME(TWinControl)
  explicit TWinControl(TComponent* AOwner = nullptr);
  ~TWinControl() override;

  // ---- handle ----
  // The window handle (created when needed).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  // Creates the handle when there is none (after the parent's).
  void HandleNeeded();

  // ---- children ----
  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  // Child Index (0-based) in z-order, bottom first; EListError outside.
  TControl* Controls(Integer Index) const;
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible child at client point Pos (disabled ones only with AllowDisabled),
  // windowed children before graphic ones; nullptr when none.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = true) const;
  // Sends Message to every child in z-order until one sets a non-zero Result.
  void Broadcast(TMessage& Message);
  // Lays out the aligned children again.
  void Realign();

  // ---- focus ----
  bool CanFocus() const;
  // Makes the control its form's active control (and the focused control when the form is
  // active); EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot
  // take the focus (see CanFocus).
  virtual void SetFocus();
  bool Focused() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // Position among the parent's windowed children in tab order (0-based); -1 without a
  // parent. Setting it moves the control there (values beyond the end put it last).
  Integer TabOrder() const;
  void SetTabOrder(Integer Value);
  // The windowed descendants in tab order (each followed by its own descendants).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  // The next (or previous) control after CurControl in tab order that can take the focus and,
  // with CheckTabStop, has TabStop; the search wraps around; nullptr when none.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const;

  void SetVisible(bool Value) override;
  void Invalidate() override;
  void Update() override;

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  // Adds to TControl's dispatch: CN_KEYDOWN (Tab navigation), WM_KEYDOWN, WM_KEYUP, WM_CHAR
  // (key handling), WM_GETDLGCODE (0), WM_NEXTDLGCTL (focus to the next or previous control of
  // the form), CM_ENTER and CM_EXIT (OnEnter, OnExit) and WM_SIZE (layout of the children).
  void WndProc(TMessage& Message) override;
  // Creates the window: a handle from the handle table, the surface, the backend's window
  // (child of the parent's, or top-level without a parent).
  virtual void CreateWnd();
  // Destroys the window: timers, queued messages, surface, backend window. The destructor
  // destroys the window with this base version only.
  virtual void DestroyWnd();
  // Creates the handles of the control and all its windowed descendants.
  void CreateHandleRecursive();

  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  // The key path: the form's handler first when its KeyPreview is set, then the control's;
  // true when the key was set to 0.
  bool DoKeyDown(TWMKey& Message) { return DoKey(Message, false); }
  bool DoKeyPress(TWMKey& Message);
  bool DoKeyUp(TWMKey& Message) { return DoKey(Message, true); }
  virtual void DoEnter();
  virtual void DoExit();
  // Lays out the aligned children inside Rect (the client area).
  virtual void AlignControls(TRect& Rect);
  // Paints the client area (after the background): the default paints nothing.
  virtual void PaintWindow() {}
  void FontChanged() override;

  // The surface and a canvas on it (the handle is created when needed).
  TBitmap& Surface();
  TCanvas& SurfaceCanvas();

 private:
  friend class TControl;
  friend class TGraphicControl;
  friend struct detail::TControlAccess;
  void InsertControl(TControl* Control);
  // Takes a child out of the list. A Dying child is being deleted: it gets no message on the
  // way (its focus and capture are dropped by the framework).
  void RemoveControl(TControl* Control, bool Dying = false);
  void RemoveFocusInside();
  bool DoKey(TWMKey& Message, bool Up);
  void DestroyHandle();
  void InvalidateRect(const TRect& Rect);
  void PaintHandler();
  void SelectNextFrom(TWinControl* Current, bool GoForward);

  HWND FHandle = 0;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<TCanvas> FSurfaceCanvas;
  bool FInvalid = false;
  TRect FInvalidRect;
  bool FAligning = false;
  bool FDestroying = false;
  bool FTabStop = false;
};

class TCustomControl : public TWinControl {
 public:
  KYT_CLASSNAME(TCustomControl)
  explicit TCustomControl(TComponent* AOwner = nullptr);
  // The canvas on the control's surface (the handle is created when needed); its font is the
  // control's font. During a repaint it is clipped to the part being repainted.
  TCanvas& Canvas() { return SurfaceCanvas(); }

 protected:
  // Draws the control; the default draws nothing.
  virtual void Paint() {}
  void PaintWindow() override { Paint(); }
};

// The form a control is placed on (the top of its parent chain when that is a form; the
// control itself when it is a form); nullptr otherwise.
TForm* GetParentForm(const TControl* Control);

// Visual styles: there are none.
class TStyleServices {
 public:
  bool Enabled() const { return false; }
};
TStyleServices& StyleServices();
// Sets a window's visual theme: does nothing (there are no themes) and gives 0 (success).
Integer SetWindowTheme(HWND Wnd, const String& SubAppName, const String& SubIdList);

}  // namespace kyt
