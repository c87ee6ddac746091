// Forms and the application object.
//
// TForm is a top-level window: its Left and Top are screen coordinates on the backend's
// desktop (under a window manager those of its frame's corner; ClientOrigin tells where the
// client area lies), its client area has the form's size. Showing a form creates the handles
// of all its windowed controls, puts it in front of the other forms and makes it the active
// form, whose active control has the focus (the first control in tab order when it has none).
// Only the active form's controls receive keys; while a form is shown modally, pointer input
// for the forms behind it is dropped.
//
// TApplication runs the framework's message queue: posted messages, input events, timer ticks,
// deferred painting and the deletion of released controls. Exceptions raised while a queued
// message, an input event or a timer tick is handled (and by SendMessage) go to
// HandleException and never leave the loop.
#pragma once

#include <exception>
#include <functional>

#include "platform/controls/controls.h"

namespace kyt {

// Where a form appears when shown: poDesigned at its Left and Top; the centred kinds centre it
// on the screen (poScreenCenter, poDesktopCenter), on the main form (poMainFormCenter) or on
// the form that owns it (poOwnerFormCenter; the screen when there is none). The desktop has no
// window manager to choose a place, so poDefault, poDefaultPosOnly and poDefaultSizeOnly keep
// the designed place.
enum TPosition : std::uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TForm : public TCustomControl {
 public:
  KYT_CLASSNAME(TForm)
  // A hidden form of 320 x 240 pixels at (0, 0), colour clBtnFace.
  explicit TForm(TComponent* AOwner = nullptr);
  ~TForm() override;

  using TControl::Caption;
  using TControl::SetCaption;
  // BorderStyle (bsSizeable for a form) names the window frame, which the backend draws: a
  // form's client area is its whole rectangle.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  // With KeyPreview the form's KeyDown, KeyPress and KeyUp (and its OnKeyDown ...) see every
  // key of its controls before they do, but for the keys of a control whose drop-down list is
  // open: those are the list's.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // The control that has (or gets, when the form becomes active) the focus.
  TWinControl* ActiveControl() const;
  // Makes Control the active control; when the form is active the focus moves to it.
  // EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot take the
  // focus.
  void SetActiveControl(TWinControl* Control);
  // Whether this is the active form (the one receiving keys).
  bool Active() const;
  // Moves the focus to the next (GoForward) or previous control in tab order that can take it
  // (with CheckTabStop: and has TabStop), wrapping around.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // Focuses the first control in tab order that can take the focus.
  void SelectFirst();

  // Showing: the form is placed (Position), its handles are made, OnShow fires, then the form
  // comes to the front and becomes active. Hiding: OnHide fires, the form loses the focus and
  // the frontmost other visible form becomes active.
  void SetVisible(bool Value) override;

  // Shows the form modally and returns its ModalResult. With a real backend the application's
  // messages are processed until ModalResult is set, the form is hidden, released or deleted,
  // or the application terminates (LoopForControlEnds); otherwise the modal responder (see
  // responders.h) plays the user: it may type, click through the injected input or set ModalResult.
  // Without a responder, or when ModalResult was left at mrNone, the result is mrCancel. Then
  // OnClose fires (caFree releases the form) and the form is hidden; a form deleted meanwhile is
  // not touched again (its ModalResult when it went is returned, mrCancel for mrNone).
  // EInvalidOperation "Cannot make a visible window modal" for a form already shown.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Modal() const { return FModal; }
  // Asks OnCloseQuery; when allowed a modal form gets ModalResult mrCancel, any other form
  // fires OnClose with caHide and does what the action says (caHide and caMinimize hide it,
  // caFree releases it). Closing the main form (or deleting it while shown) terminates the
  // application.
  void Close();
  bool CloseQuery();

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  // A form that shows without activation (a drop-down list under a control): showing it puts
  // it in front without taking the keys from the active form, a press on it does not activate
  // it, a press elsewhere sends it CM_CANCELPOPUP first, and it never becomes the main form.
  bool ShowsWithoutActivation() const { return FShowsWithoutActivation; }
  void SetShowsWithoutActivation(bool Value);
  void TextChanged() override;
  void CreateWnd() override;
  void AdjustClientRect(TRect& Rect) const override;

 private:
  friend struct detail::TControlAccess;
  void PlaceOnScreen();
  void Activate();
  // Ends a modal form's loop with mrCancel; the form's open menus close.
  void CancelModal();
  // Closes the form whose window another program destroyed: no OnCloseQuery (nothing is left to
  // keep open); a modal form's ModalResult becomes mrCancel, another form's OnClose fires and
  // the form is hidden (released with caFree).
  void CloseWithoutWindow();
  // OnClose and what its action says (caNone keeps the form only while it has a window).
  void DoClose(bool WindowLost);
  // Takes the focus and the active control away from W and its children: they get OnExit,
  // the controls around W stay entered until the focus moves on.
  void Defocus(TWinControl* W);
  // Brings the entered controls in line with the active control, one CM_EXIT or CM_ENTER at a
  // time; without an active control the entered controls that contain Keep stay entered.
  void UpdateEntered(const TWinControl* Keep = nullptr);
  // W is being deleted: the entered controls inside it leave the chain without a message.
  void ForgetEnteredInside(const TWinControl* W);
  TPosition FPosition = poDesigned;
  bool FKeyPreview = false;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  // The ShowModal running for the form, told when the form is deleted meanwhile.
  struct TModalRun {
    bool Freed = false;
    TModalResult Result = mrNone;
  };
  TModalRun* FModalRun = nullptr;
  bool FShowsWithoutActivation = false;
  UInt64 FActiveSerial = 0;  // the active control, by weak reference
  // The innermost control whose OnEnter fired and whose OnExit has not yet (its parents up to
  // the form are entered too), by weak reference; 0 for none.
  UInt64 FEnteredSerial = 0;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// A nested message loop that does not end within the loop limit.
KYT_DECLARE_EXCEPTION(EMessageLoopLimit, Exception);

class TApplication : public TComponent {
 public:
  KYT_CLASSNAME(TApplication)
  TApplication();
  ~TApplication() override;

  // Handles what is pending: input and timer ticks the backend has, the queued messages
  // (also those posted meanwhile), deferred painting, and releases of controls; returns when
  // the queue is empty. A queue that keeps refilling itself raises EMessageLoopLimit after
  // LoopLimit rounds.
  void ProcessMessages();
  // A nested message loop (as a control runs while it waits for the user): processes messages
  // until Done() is true. With a real backend it waits for input between rounds; otherwise it
  // asks the loop responder (see responders.h) in every round, which may inject input or
  // advance the clock. After LoopLimit such rounds EMessageLoopLimit "Message loop did not end
  // within <n> iterations" is raised, so that a test fails instead of hanging. Rounds a person
  // drives (a real backend that delivered input) do not count: the user may take as long as
  // they like; a real backend that can deliver nothing more falls back to the limit.
  void ProcessMessagesUntil(const std::function<bool()>& Done);
  Integer LoopLimit() const { return FLoopLimit; }
  void SetLoopLimit(Integer Value) { FLoopLimit = Value < 1 ? 1 : Value; }
  // Runs the application: processes messages and waits for input until Terminate is called
  // (closing the main form calls it, and so does deleting it while Run or a nested loop waits;
  // a Terminate before Run ends the next Run after its first round). Under the headless backend it
  // returns as soon as the queue is empty. Terminated is cleared when Run returns.
  void Run();
  // Tells Run to end; the nested loops inside it end too: every open popup menu closes without
  // a choice and every ShowModal returns (mrCancel unless a result was set), and a menu or
  // modal form shown before Run returns waits for no person.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // The main form: the first form created while there was none (until it is deleted).
  TForm* MainForm() const;

  // Handles the exception being caught (call it inside a catch block): OnException when
  // assigned (a handler may rethrow with "throw;"), otherwise the message is added to the
  // exception log. EAbort is ignored.
  void HandleException(TObject* Sender);
  TExceptionEvent OnException;
  const std::vector<String>& ExceptionLog() const { return FExceptionLog; }
  void ClearExceptionLog() { FExceptionLog.clear(); }

 private:
  friend class TForm;
  Integer FLoopLimit = 10000;
  bool FTerminated = false;
  // How many loops wait for input now (Run, nested loops, modal forms).
  Integer FWaitingLoops = 0;
  UInt64 FMainFormSerial = 0;
  std::vector<String> FExceptionLog;
};

// The process-wide application object.
TApplication& Application();

// Whether a nested message loop that waits for the person on Control's behalf (a control's own
// wait for the mouse, say) is to end: the application terminates, Control no longer shows (it,
// a parent or its form is hidden or closed, or it lies on no form: its form was deleted), or a
// Release of it or of a parent is pending. A
// modal form's ShowModal ends on the same for the form. Deleting Control ends the wait too: the
// loop's owner must tell that itself, Control being gone.
bool LoopForControlEnds(const TControl& Control);

}  // namespace kyt
