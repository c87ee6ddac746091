// The keys of an open drop-down (the combo box's list in both drop-down styles, the date
// picker's month list) on a dialog form with a Default and a Cancel button: every key the open
// list takes is its own alone. Neither OnKeyPress nor a button hears of it, also not of the
// character that Enter and Escape send after the key-down that closed the list; the next
// Enter, with the list closed, is the Default button's again.
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/datetime.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/dropdown_keys.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::kDropDownKeys;
using testing_util::TDialogButtons;
using testing_util::TDropDownKeyCase;

class DropDownKeys : public testing_util::ControlsTest {};

enum TDropKind { dkDropDown, dkDropDownList, dkPicker };

// A combo box of the items red, green, blue, grey, black with blue chosen, or a date picker on
// 3 March 2024: both show row 2 highlighted when their list opens.
struct TScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TDialogButtons Buttons{*F, 10, 150};
  TCustomComboBox* Combo = nullptr;
  TDateTimePicker* Picker = nullptr;
  std::vector<Char> Pressed;  // OnKeyPress

  explicit TScene(TDropKind Kind) {
    F->SetBounds(100, 100, 300, 200);
    TWinControl* c = nullptr;
    if (Kind == dkPicker) {
      Picker = new TDateTimePicker(F.get());  // owned by the form
      Picker->SetDateTime(EncodeDate(2024, 3, 3));
      c = Picker;
    } else {
      auto* box = new TComboBox(F.get());  // owned by the form
      box->SetStyle(Kind == dkDropDown ? csDropDown : csDropDownList);
      for (const char16_t* s : {u"red", u"green", u"blue", u"grey", u"black"}) box->Items().Add(s);
      box->SetItemIndex(2);
      Combo = box;
      c = box;
    }
    c->OnKeyPress = [this](TObject*, Char& Key) { Pressed.push_back(Key); };
    c->SetParent(F.get());
    c->SetBounds(10, 10, 160, 21);
    F->Show();
    c->SetFocus();
  }
  bool Dropped() const { return Combo != nullptr ? Combo->DroppedDown() : Picker->DroppedDown(); }
  TDropDownForm* List() const {
    return Combo != nullptr ? Combo->DropDownForm() : Picker->DropDownForm();
  }
  // The chosen row: the item, or the day of the month - 1.
  Integer Chosen() const {
    if (Combo != nullptr) return Combo->ItemIndex();
    Word y = 0, m = 0, d = 0;
    DecodeDate(Picker->Date(), y, m, d);
    return d - 1;
  }
};

TEST_F(DropDownKeys, AKeyTheOpenListTakesIsItsAlone) {
  for (const TDropKind kind : {dkDropDown, dkDropDownList, dkPicker}) {
    for (const TDropDownKeyCase& k : kDropDownKeys) {
      if (k.Typed && kind == dkDropDown) continue;
      SCOPED_TRACE(std::string(kind == dkDropDown       ? "csDropDown"
                               : kind == dkDropDownList ? "csDropDownList"
                                                        : "date picker") +
                   ", " + k.Name);
      TScene s(kind);
      Desk().PressKey(VK_F4);
      ASSERT_TRUE(s.Dropped());
      Desk().PressKey(VK_DOWN);
      ASSERT_EQ(s.List()->List().ItemIndex(), 3);
      testing_util::SendDropDownKey(k);
      EXPECT_TRUE(s.Pressed.empty()) << "OnKeyPress heard " << int(s.Pressed.front());
      EXPECT_EQ(s.Buttons.Ok, 0);
      EXPECT_EQ(s.Buttons.Cancel, 0);
      EXPECT_EQ(s.Dropped(), k.Effect == testing_util::deStays);
      EXPECT_EQ(s.Chosen(), k.Effect == testing_util::deTakes ? 3 : 2);
      const Integer row = s.Combo != nullptr ? k.ItemRow : k.DayRow;
      if (k.Effect == testing_util::deStays && row >= 0) {
        EXPECT_EQ(s.List()->List().ItemIndex(), row);
      }
      // With the list closed Enter is the Default button's.
      if (s.Dropped()) Desk().PressKey(VK_ESCAPE);
      ASSERT_FALSE(s.Dropped());
      s.Pressed.clear();
      testing_util::PressDialogKey(VK_RETURN);
      EXPECT_EQ(s.Buttons.Ok, 1);
      EXPECT_TRUE(s.Pressed.empty());
    }
  }
}

// Enter on the open list takes the item, whose OnChange raises: the list closes all the same,
// and the character of that Enter is the list's as well.
TEST_F(DropDownKeys, TheCharacterOfAKeyWhoseHandlerRaisedStaysWithTheList) {
  for (const TDropKind kind : {dkDropDown, dkDropDownList, dkPicker}) {
    SCOPED_TRACE(kind);
    TScene s(kind);
    const TNotifyEvent raise = [](TObject*) { throw EInvalidOperation(u"handler failed"); };
    if (s.Combo != nullptr) {
      s.Combo->OnChange = raise;
    } else {
      s.Picker->OnChange = raise;
    }
    Desk().PressKey(VK_F4);
    Desk().PressKey(VK_DOWN);
    testing_util::PressDialogKey(VK_RETURN);
    EXPECT_FALSE(s.Dropped());
    EXPECT_EQ(s.Chosen(), 3);
    EXPECT_TRUE(s.Pressed.empty());
    EXPECT_EQ(s.Buttons.Ok, 0);
    EXPECT_EQ(Application().ExceptionLog().size(), 1u);
    Application().ClearExceptionLog();
  }
}

}  // namespace
}  // namespace kyt
