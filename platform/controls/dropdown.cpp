// TDropDownForm: a list shown under a control.
#include <algorithm>

#include "platform/controls/framework_state.h"
#include "platform/controls/measure.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

namespace {

// The list of a drop-down: the item under the pointer follows the pointer, a release over an
// item picks it, and a press takes no focus (the keys stay with the control that opened it).
class TDropDownList : public TCustomListBox {
 public:
  TDropDownList(TDropDownForm& Form) : TCustomListBox(&Form), FForm(Form) {
    SetCtl3D(false);
    SetTabStop(false);
  }
  bool Navigate(Word Key) {
    Word k = Key;
    KeyDown(k, {});
    return k == 0;
  }

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (Button == mbLeft) {
      const Integer i = ItemAtPos({X, Y}, true);
      if (i >= 0) SetItemIndex(i);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  // The keys of the control that opened the list move its current item.
  bool ItemFocusShown() const override { return true; }
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
    if (Count() > 0 && X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight()) {
      const Integer i = ItemAtPos({X, Y}, true);
      if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
    }
    TCustomListBox::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight() &&
        ItemAtPos({X, Y}, true) >= 0)
      FForm.CloseUp(true);
  }

 private:
  TDropDownForm& FForm;
};

}  // namespace

TDropDownForm::TDropDownForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetShowsWithoutActivation(true);
  SetColor(clWindow);
  auto* list = new TDropDownList(*this);
  list->SetAlign(alClient);
  list->SetParent(this);
  FList = list;
}

TDropDownForm::~TDropDownForm() = default;

void TDropDownForm::DropDown(TControl& Control, Integer Rows, Integer MinWidth, Integer ItemWidth) {
  if (Visible()) return;
  const Integer rows = std::max(std::min(Rows, FList->Count()), 1);
  // The list's frame is one pixel on each side.
  const Integer height = rows * FList->ItemHeight() + 2;
  Integer width = std::max(Control.Width(), MinWidth);
  Integer item = ItemWidth;
  if (FList->Style() == lbStandard) {
    // A row starts two pixels into the list and keeps two pixels on its right.
    TCanvas& measure = detail::MeasureCanvas(FList->Font());
    Integer widest = 0;
    for (Integer i = 0; i < FList->Count(); ++i)
      widest = std::max(widest, measure.TextWidth(FList->Items()[i]));
    item = 2 + widest + 2;
  }
  if (item > 0) {
    // As wide as the rows need (inside the frame, a pixel wide; the scroll bar stands beside
    // the rows when not all fit), but no wider than the screen.
    const Integer bar = FList->Count() > rows ? ScrollBarSize : 0;
    const Integer needed = 1 + item + bar + 1;
    if (needed > width) width = std::min(needed, std::max(width, Screen().Width()));
  }
  const TPoint origin = Control.ClientOrigin();
  const TPoint offset = Control.ClientOffset();
  const Integer left = origin.X - offset.X, top = origin.Y - offset.Y;
  // A list that would leave the screen on the right moves left, as far as the screen's edge.
  Integer x = left;
  if (x + width > Screen().Width()) x = std::max(Screen().Width() - width, std::min(left, 0));
  Integer y = top + Control.Height();
  if (y + height > Screen().Height()) y = std::max(top - height, 0);
  SetBounds(x, y, width, height);
  FOpener = detail::TControlAccess::Serial(Control);
  Show();
  if (FList->ItemIndex() >= 0) {
    // Scrolls the selected item into view.
    const Integer i = FList->ItemIndex();
    if (i < FList->TopIndex() || i >= FList->TopIndex() + FList->VisibleItemCount())
      FList->SetTopIndex(i);
  }
}

void TDropDownForm::CloseUp(bool Accept) {
  if (!Visible()) return;
  Hide();
  if (OnCloseUp) OnCloseUp(this, Accept);
}

bool TDropDownForm::ListKeyDown(Word Key) {
  return static_cast<TDropDownList*>(FList)->Navigate(Key);
}

void TDropDownForm::WndProc(TMessage& Message) {
  if (Message.Msg == CM_CANCELPOPUP) {
    FCancelPoint = {static_cast<SmallInt>(LoWord(Message.LParam)),
                    static_cast<SmallInt>(HiWord(Message.LParam))};
    FClosedByPress = true;
    struct Reset {
      bool& Flag;
      ~Reset() { Flag = false; }
    } reset{FClosedByPress};
    CloseUp(false);
    return;
  }
  TForm::WndProc(Message);
}

namespace detail {

bool ListOpenFor(const TWinControl& C) {
  TFramework& fw = TFramework::Get();
  const UInt64 s = TFramework::SerialOf(&C);
  for (UInt64 f : fw.FormOrder) {
    auto* d = dynamic_cast<TDropDownForm*>(fw.ControlBySerial(f));
    if (d != nullptr && d->Visible() && TControlAccess::DropDownOpener(*d) == s) return true;
  }
  return false;
}

}  // namespace detail

}  // namespace kyt
