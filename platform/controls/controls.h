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
// a form: screen coordinates). Its client area starts at (0, 0) of its client coordinates. A
// graphic control's client area is its whole rectangle; a windowed control's is what remains
// of its rectangle when AdjustClientRect has taken off the non-client parts: the border
// (BorderStyle bsSingle: 2 pixels with Ctl3D, 1 without), the bevel edges (BevelKind not
// bkNone: BevelWidth per edge that is not bvNone), BorderWidth and the shown scroll bars (16
// pixels each, on the right and at the bottom). A windowed control's surface covers its whole
// rectangle (window coordinates, the client area at ClientOffset); its canvas draws in client
// coordinates, clipped to the client area, and its child windows lie in its client area.
//
// Scroll bars. A windowed control has a horizontal and a vertical bar (SB_HORZ, SB_VERT), each
// shown or hidden by the control (ShowScrollBar) and holding a range, a page and a position
// (SetScrollInfo). The framework draws the shown bars after Paint: an arrow button of 16 x 16
// pixels at each end and a thumb between them, whose length is the page's share of the track
// (at least 8 pixels; 16 without a page), or no thumb when the range is no longer than the
// page. It turns the user's input into WM_HSCROLL / WM_VSCROLL messages to the control (see
// messages.h): a press on an arrow gives SB_LINEUP / SB_LINEDOWN, a press on the track beside
// the thumb SB_PAGEUP / SB_PAGEDOWN, each repeated while the button is held (first after
// 350 ms, then every 50 ms on the backend's clock; a page repeats only while the thumb has not
// reached the pointer); dragging the thumb gives SB_THUMBTRACK with the position under the
// pointer at every move and SB_THUMBPOSITION at the release; every release ends with
// SB_ENDSCROLL. The bar does not move by itself: the control handles the message and sets the
// position it scrolled to (during a drag the thumb follows the pointer). A wheel turn that the
// control's DoMouseWheel did not handle scrolls its shown vertical bar (else its horizontal
// bar) by three lines per notch (SB_LINEUP / SB_LINEDOWN, then SB_ENDSCROLL); without a bar it
// goes to the parent. Presses on a bar reach neither MouseDown nor Click.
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
// the press keeps receiving them (mouse capture, with csCaptureMouse); the capture ends when
// the last button goes up, before that release is delivered, so that what a click runs (a
// modal form) finds the pointer free. A form disabled by a modal form gets no mouse or key
// input and is not activated, whatever control holds the capture. A press and release of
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
// DLGC_WANTTAB; Ctrl+Tab and Ctrl+Shift+Tab move the focus whatever the answer; it offers Enter and
// Escape to the form's controls as CM_DIALOGKEY unless the answer contains DLGC_WANTALLKEYS), then,
// when that left Result at 0, WM_KEYDOWN: the form's KeyDown first when its KeyPreview is set
// (unless the control's drop-down list is open: its keys are the list's), then the control's
// KeyDown; a key set to 0 goes no further. Characters (WM_CHAR) go through KeyPress the same way,
// key releases through CN_KEYUP and KeyUp; the character of a key typed with Alt held and Ctrl not
// is no text and reaches no control's KeyPress (an accelerator, CM_DIALOGCHAR, may act on its key),
// except an open menu's, which holds the keys. The Menu key (VK_APPS), and Shift+F10 without Ctrl
// and Alt, send WM_CONTEXTMENU after WM_KEYDOWN unless the control set the key to 0: the control's
// context menu as a right-button release gives it, with OnContextPopup hearing the point (-1, -1)
// and the PopupMenu popping up at the caret when the control holds it, else in the middle of the
// client area (of the parent that takes the message on, when that one shows the menu). A key whose
// CN_KEYDOWN or WM_KEYDOWN left a non-zero Result sends no character after it (a key merely set to
// 0 still sends its character). The character a key-down sends goes to the control its key-down
// went to, while the keys still go to that control: when the key-down's handlers moved the focus,
// closed the form or showed another (a modal form whose loop meets the character), it goes nowhere.
//
// Focus. SetFocus makes a control its form's active control and, when the form is active, the
// focused control: the control losing the focus gets WM_KILLFOCUS, the one getting it
// WM_SETFOCUS; then, when the form's active control changed, OnExit and OnEnter fire. A control
// is entered while the active control is it or one of its children (a grid's cell editor, the
// controls on a panel): OnExit fires for each control that contained the old active control
// but does not contain the new one, innermost first, then OnEnter for each that contains the
// new one and was not entered, outermost first. So a move between a control and its own child
// fires neither for the outer control; the form itself gets neither. A handler that moves the
// focus on is followed from there (each control's OnEnter and OnExit alternate). A handler of
// WM_KILLFOCUS may move the focus on (the later move wins: the control that was to get the
// focus then gets WM_KILLFOCUS instead of WM_SETFOCUS). Hiding, disabling, removing, deleting
// or releasing the focused control leaves the focus to its form: the entered controls inside the
// one that went get OnExit (a deleted control gets no message), those around it stay entered
// until the focus moves on (a control that hides its child editor and takes the focus back
// fires neither). The form losing and regaining the keyboard fires neither. SetFocus activates
// the control's form unless a modal form disables it: the control then waits as the form's
// active control.
//
// Dragging and docking: the properties and events below (DragMode, DragCursor, DragKind,
// OnStartDrag, OnDragOver, OnDragDrop, OnEndDrag, OnStartDock, OnEndDock) are stored for the
// controls and forms that publish them; the framework runs no drag or dock loop and fires none
// of these events.
#pragma once

#include <memory>
#include <new>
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

// Border styles of forms (the window frame) and, bsNone and bsSingle, of windowed controls
// (TBorderStyle: a border drawn by the framework around the client area).
enum TFormBorderStyle : std::uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
using TBorderStyle = TFormBorderStyle;

// Bevels: a lowered or raised edge, or a blank one (bvSpace); the kind of a windowed control's
// bevel frame (bkNone: none; the others draw the inner and outer edges, bkFlat in flat lines).
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
using TBevelWidth = Integer;
using TBorderWidth = Integer;

// Reading order (stored; the controls lay out left to right whatever it says).
enum TBiDiMode : std::uint8_t {
  bdLeftToRight,
  bdRightToLeft,
  bdRightToLeftNoAlign,
  bdRightToLeftReadingOnly
};
using THelpContext = Integer;

// Which scroll bars a control shows.
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// The thickness of a scroll bar and the side of its arrow buttons, in pixels.
inline constexpr Integer ScrollBarSize = 16;

// The state of a window's scroll bar: the range Min .. Max, the page (how much of the range is
// in view, 0 = no page) and the position, Min .. Max - max(Page - 1, 0). TrackPos is where the
// user drags the thumb to (equal to Pos while no drag runs).
struct TScrollInfo {
  Integer Min = 0;
  Integer Max = 100;
  Integer Page = 0;
  Integer Pos = 0;
  Integer TrackPos = 0;
};

// Dragging and docking (stored only, see above).
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
enum TDragKind : std::uint8_t { dkDrag, dkDock };
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
class TDragObject : public TObject {
 public:
  KYT_CLASSNAME(TDragObject)
};
class TDragDockObject : public TDragObject {
 public:
  KYT_CLASSNAME(TDragDockObject)
};
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y,
                                          TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;

enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind, 4>;

// Control style flags. Those with an effect here: csCaptureMouse (a press captures the
// mouse), csClickEvents (a left press and release give Click, a double click DblClick),
// csDoubleClicks (a second press soon after the first is a double click), csOpaque (the
// background is not filled before Paint), csMouseMovesWhenDisabled (the control receives
// WM_MOUSEMOVE under the pointer while it is disabled; presses, releases, the wheel, enter and
// leave still pass through to the parent). The others are kept for the controls and design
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
  csParentBackground,
  csMouseMovesWhenDisabled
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
// Asked before a control takes a new size: the handler may change NewWidth and NewHeight, or
// set Resize to false to keep the present size.
using TCanResizeEvent =
    std::function<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;

namespace detail {
struct TControlAccess;
struct TWindowScrollBars;
}  // namespace detail

class TControl : public TComponent {
 public:
  KYT_CLASSNAME(TControl)
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;
  // Deleting a control (delete, a std::unique_ptr, its owner, a Release) first takes the focus
  // out of its children that outlive it (other components own them) while it is still whole:
  // they hear OnExit before its destruction begins, not from inside its destructor. (A control
  // destroyed without delete, one on the stack, leaves them the focus in its destructor.)
  void operator delete(TControl* C, std::destroying_delete_t);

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
  // Sets position and size (negative sizes become 0). A size other than the present one is
  // first offered to CanResize (OnCanResize), which may alter it (negative results become 0) or
  // refuse it (the size stays, the position still changes). A change of size sends WM_SIZE,
  // whose default handling calls Resize (OnResize); an aligned control makes its parent lay out
  // its children again.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // The client area (see the top of this header): its size, its rectangle in client
  // coordinates ((0, 0) at its top-left corner) and its top-left corner in the control's own
  // rectangle (window coordinates).
  Integer ClientWidth() const { return ClientArea().Width(); }
  Integer ClientHeight() const { return ClientArea().Height(); }
  TRect ClientRect() const;
  TPoint ClientOffset() const;
  // The client area in window coordinates.
  TRect ClientArea() const;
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
  // The hint shown in a small window when the pointer rests on the control and ShowHint is
  // set (HintWindow in backend.h); a control without a Hint shows its parent's.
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
  // Reading order; with ParentBiDiMode it follows the parent's.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value) { FHelpContext = Value; }

  // ---- dragging and docking (stored only) ----
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TStartDragEvent OnStartDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;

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
  // running for it or its children, and the ShowModal of a form it owns) has finished: at the
  // latest when the queue is next processed. A form's open popup menus close at once. Only for
  // controls owned by a component or by nobody and not held in a std::unique_ptr.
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
  TCanResizeEvent OnCanResize;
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
  // Fires OnContextPopup; true when handled. MousePos is in client coordinates, (-1, -1) when
  // the menu was asked for from the keyboard.
  virtual bool DoContextPopup(TPoint MousePos);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Fires OnCanResize with Resize true; the result is whether the (possibly altered) size is
  // taken.
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  // Fires OnResize.
  virtual void Resize();
  // Called after the font changed (the default invalidates).
  virtual void FontChanged();
  // Protected text of the control (forms and captioned controls publish it).
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Called after the caption changed.
  virtual void TextChanged() {}
  // Takes the non-client parts off Rect, which holds the control's rectangle in window
  // coordinates ((0, 0, Width, Height)); what remains is the client area (see the top of this
  // header). The default takes nothing off; TWinControl takes off its border, bevels, border
  // width and shown scroll bars. An override calls the base and may take off more. Whatever
  // it depends on must call TWinControl::ClientAreaChanged when it changes.
  virtual void AdjustClientRect(TRect& Rect) const;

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
  void ParentBiDiModeChanged();
  // Hook for TWinControl: a parent's Ctl3D changed.
  virtual void ParentCtl3DChanged() {}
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
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  THelpContext FHelpContext = 0;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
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

  // ---- border and appearance ----
  // The border around the client area: bsNone, or bsSingle (any other value draws as
  // bsSingle; forms have the window frame instead and ignore it).
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Blank pixels between the border (and bevels) and the client area, in the control's
  // colour; negative values are stored as 0.
  TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth Value);
  // The bevel frame inside the border (BevelKind bkNone: none): an outer and an inner edge of
  // BevelWidth pixels each (values below 1 are stored as 1) unless bvNone.
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  // Three-dimensional look of the border (bsSingle: a 2-pixel sunken edge with Ctl3D, a
  // 1-pixel line without); with ParentCtl3D it follows the parent's (setting Ctl3D clears it).
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  // Stored: painting always goes to the off-screen surface first.
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

  // ---- scroll bars (see the top of this header) ----
  // Bar is SB_HORZ or SB_VERT (ShowScrollBar also takes SB_BOTH); other values raise
  // EInvalidOperation "Invalid scroll bar".
  bool ScrollBarShown(Integer Bar) const;
  // Shows or hides a bar; the client area changes with it.
  void ShowScrollBar(Integer Bar, bool Show);
  TScrollInfo GetScrollInfo(Integer Bar) const;
  // Sets range, page and position (TrackPos is ignored): Max below Min becomes Min, a
  // negative page 0, a page above the range's length that length, and the position is kept
  // within Min .. Max - max(Page - 1, 0); the bar is redrawn.
  void SetScrollInfo(Integer Bar, const TScrollInfo& Info);
  Integer GetScrollPos(Integer Bar) const;
  // Sets the position (kept within the range as above); returns the previous one.
  Integer SetScrollPos(Integer Bar, Integer Pos);
  // Whether the bar's range is longer than its page, so that it can scroll.
  bool ScrollBarEnabled(Integer Bar) const;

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
  void AdjustClientRect(TRect& Rect) const override;
  // Marks part of the client area (client coordinates) for painting at the next
  // ProcessMessages.
  void InvalidateRect(const TRect& Rect);
  // Tells the control that its client area may have changed (a property AdjustClientRect reads
  // changed): the canvas, the child windows and the aligned children follow, WM_SIZE is sent
  // when the client size changed, and the whole window is repainted.
  void ClientAreaChanged();
  // A wheel turn DoMouseWheel did not handle: the default scrolls the shown vertical bar (else
  // the horizontal one) by three lines per notch and gives true; false when no bar can scroll.
  virtual bool DoScrollWheel(Integer WheelDelta);

  // The surface and a canvas on it (the handle is created when needed).
  TBitmap& Surface();
  TCanvas& SurfaceCanvas();
  // Copies what the parent's surface shows under the control into Canvas at (0, 0): the
  // background of a see-through control (nothing without a parent).
  void DrawParentBackground(TCanvas& Canvas);

 private:
  friend class TControl;
  friend class TGraphicControl;
  friend struct detail::TControlAccess;
  void InsertControl(TControl* Control);
  // Takes a child out of the list. A Dying child is being deleted: it gets no message on the
  // way (its focus and capture are dropped by the framework).
  void RemoveControl(TControl* Control, bool Dying = false);
  void RemoveFocusInside();
  // The control is about to be deleted: its windowed children that outlive it leave the focus.
  void FocusLeavesSurvivors();
  bool DoKey(TWMKey& Message, bool Up);
  void DestroyHandle();
  void PaintHandler();
  void PaintNonClient();
  void SelectNextFrom(TWinControl* Current, bool GoForward);
  // The canvas's origin and clip follow the client area and the part the surface holds.
  void PlaceCanvas();
  // The part of the window (window coordinates) that its parents' client areas leave in
  // view: the whole window for a top-level one or one whose whole surface was asked for.
  TRect VisiblePart() const;
  // Fits the surface to the visible part of this window and of each windowed descendant;
  // a surface that changed is repainted whole.
  void PlaceSurfaces();
  // Marks the non-client parts (border, bars) for painting.
  void InvalidateNonClient();
  void ParentCtl3DChanged() override;
  void PaintClient(const TRect& Update);
  // Scroll bars: input on a bar (true when the message was the bar's or fell outside the
  // client area), the end of a drag or auto-repeat, a tick of the auto-repeat.
  bool ScrollBarMouse(TMessage& Message);
  void EndScrollTracking(bool Notify);
  void ScrollTrackingTick();
  detail::TWindowScrollBars& Bars() const;

  HWND FHandle = 0;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  std::unique_ptr<TBitmap> FSurface;
  std::unique_ptr<TCanvas> FSurfaceCanvas;
  // The part of the window the surface holds (window coordinates): the surface's pixel (0, 0)
  // is the window's pixel FSurfaceRect.TopLeft(). A window far larger than its form keeps
  // only what can be seen.
  TRect FSurfaceRect;
  bool FWholeSurface = false;
  bool FInvalid = false;
  TRect FInvalidRect;
  bool FNonClientInvalid = false;
  bool FAligning = false;
  bool FDestroying = false;
  bool FTabStop = false;
  TBorderStyle FBorderStyle = bsNone;
  TBorderWidth FBorderWidth = 0;
  TBevelCut FBevelInner = bvRaised;
  TBevelCut FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  TBevelWidth FBevelWidth = 1;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FDoubleBuffered = false;
  TSize FClientSize{-1, -1};  // the client size last announced by WM_SIZE
  mutable std::unique_ptr<detail::TWindowScrollBars> FScrollBars;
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
