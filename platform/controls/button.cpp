// TButton: the push button.
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {

// Whether the form's active control is a push button (Enter then belongs to it, not to the
// default button).
bool ButtonHasFocus(const TControl* Control) {
  // False without a form or an active control, since dynamic_cast of a null pointer yields null; a
  // default button then counts as the one Enter clicks.
  const TForm* form = GetParentForm(Control);
  return form != nullptr && dynamic_cast<const TButton*>(form->ActiveControl()) != nullptr;
}

// A rectangle of dots (every other pixel along its edge), the mark of the focused button.
void DrawFocusDots(TCanvas& C, const TRect& R, TColor Color) {
  if (R.Right - R.Left < 2 || R.Bottom - R.Top < 2) return;
  for (Integer x = R.Left; x < R.Right; ++x) {
    // Parity of x + y picks the pixels on all four edges, so the dots keep alternating around the
    // corners: with Left 3 and Top 3 the first corner (3, 3) is drawn and (4, 3) is not.
    if ((x + R.Top) % 2 == 0) C.SetPixels(x, R.Top, Color);
    if ((x + R.Bottom - 1) % 2 == 0) C.SetPixels(x, R.Bottom - 1, Color);
  }
  // The corner rows belong to the loop above, so the sides start one pixel in at both ends.
  for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y) {
    if ((R.Left + y) % 2 == 0) C.SetPixels(R.Left, y, Color);
    if ((R.Right - 1 + y) % 2 == 0) C.SetPixels(R.Right - 1, y, Color);
  }
}

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  // Every press is a press of its own: two quick clicks click twice.
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  SetControlStyle(style);
}

void TButton::SetDefault(bool Value) {
  if (Value == FDefault) return;
  FDefault = Value;
  Invalidate();
}

void TButton::Click() {
  if (FModalResult != mrNone) {
    // Set before the inherited Click, so whatever that runs finds the form's result in place and
    // can still replace it.
    if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  }
  TWinControl::Click();
}

void TButton::SetPressed(bool Value) {
  if (Value == FPressed) return;
  FPressed = Value;
  Invalidate();
}

void TButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      const Word key = static_cast<Word>(Message.WParam);
      // With an edit focused, Enter goes to the default button; with another push button focused,
      // only that one answers.
      const bool active = Focused() || (FDefault && !ButtonHasFocus(this));
      if (((key == VK_RETURN && active) || (key == VK_ESCAPE && FCancel)) && Showing() &&
          Enabled()) {
        Message.Result = 1;
        Click();
      }
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Char>(Message.WParam), Caption()) && CanFocus()) {
        Message.Result = 1;
        Click();
      }
      return;
    case WM_SETFOCUS:
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    case WM_KILLFOCUS:
      // Dropping the held space here means its later key-up no longer clicks. A mouse press in
      // progress keeps its look, which MouseMove and MouseUp go on controlling.
      FSpaceDown = false;
      if (!FTracking) SetPressed(false);
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    FTracking = true;
    SetPressed(true);
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Right and bottom limits are exclusive: at width 75, X = 74 sinks the button and X = 75 raises
  // it while tracking continues.
  if (FTracking) SetPressed(X >= 0 && Y >= 0 && X < Width() && Y < Height());
  TWinControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    FTracking = false;
    // Stays sunk if space is still held; KeyUp raises it then.
    SetPressed(FSpaceDown);
  }
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference, so the inherited call may change it; the test below uses what is
  // left.
  TWinControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    FSpaceDown = true;
    SetPressed(true);
  }
}

void TButton::KeyUp(Word& Key, TShiftState Shift) {
  TWinControl::KeyUp(Key, Shift);
  // A space that went down elsewhere, or before focus was lost, does not click. Both states are
  // settled before Click, so its handlers see the press finished.
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    SetPressed(FTracking);
    Click();
  }
}

void TButton::PaintWindow() {
  TCanvas& c = SurfaceCanvas();
  TRect r = ClientRect();
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  // The button that Enter would click has a dark frame around its face.
  if (Focused() || (FDefault && !ButtonHasFocus(this))) {
    c.Brush().SetColor(clWindowFrame);
    c.FrameRect(r);
    // The face moves inside the frame: a 75 by 25 client area leaves {1, 1, 74, 24}.
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  DrawButtonFace(c, r, FPressed);
  TRect text = r;
  if (FPressed) text = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
  const TColor font = c.Font().Color();
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  DrawText(c, Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  c.Font().SetColor(font);
  if (Focused()) {
    // Measured from r rather than the shifted text, so the dots stay put while the caption moves.
    DrawFocusDots(c, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, clBtnText);
  }
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

}  // namespace kyt
