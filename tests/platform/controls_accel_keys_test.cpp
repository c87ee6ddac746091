// Alt with the letter a caption marks with '&' acts on the control of that caption, within the
// form that has the focus: a button or speed button clicks, a label focuses its FocusControl.
// The character of an Alt key goes nowhere, whether it acted or not: Alt with a letter is a
// shortcut, never text. With Ctrl too (AltGr) its character is text. An open menu underlines
// the letter of each item.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/person_script.h"

namespace kyt {
namespace {

class AccelKeys : public testing_util::ControlsTest {};

TEST_F(AccelKeys, AltWithACaptionsLetterActsOnItsControl) {
  TForm f;
  f.SetBounds(100, 100, 400, 300);
  auto* typing = new TEdit(&f);  // holds the focus at first
  typing->SetParent(&f);
  typing->SetBounds(10, 10, 100, 24);
  auto* target = new TEdit(&f);
  target->SetParent(&f);
  target->SetBounds(10, 40, 100, 24);
  auto* label = new TLabel(&f);
  label->SetParent(&f);
  label->SetBounds(120, 40, 60, 20);
  label->SetCaption(u"&Edit:");
  label->SetFocusControl(target);
  auto* panel = new TPanel(&f);  // a button inside a container is reached too
  panel->SetParent(&f);
  panel->SetBounds(10, 80, 300, 150);
  std::string clicks;
  auto button = [&](TWinControl* Parent, const char16_t* Caption, const char* Name, Integer Y) {
    auto* b = new TButton(&f);
    b->SetParent(Parent);
    b->SetBounds(10, Y, 90, 25);
    b->SetCaption(Caption);
    b->OnClick = [&clicks, Name](TObject*) { clicks += Name; };
    return b;
  };
  button(panel, u"&Modal...", "M", 10);
  button(&f, u"Fish && &Chips", "C", 240);
  button(&f, u"Save &&Quit", "Q", 270);
  TButton* off = button(panel, u"&Off", "O", 40);
  off->SetEnabled(false);
  auto* speed = new TSpeedButton(&f);
  speed->SetParent(panel);
  speed->SetBounds(10, 70, 90, 25);
  speed->SetCaption(u"&Speed");
  speed->OnClick = [&](TObject*) { clicks += "S"; };
  auto* silent = new TLabel(&f);  // draws its '&': no accelerator
  silent->SetParent(&f);
  silent->SetBounds(120, 10, 60, 20);
  silent->SetCaption(u"&Name");
  silent->SetShowAccelChar(false);
  silent->SetFocusControl(target);
  // Another form's button with the same letter: never reached from this one.
  TForm other;
  other.SetBounds(600, 100, 200, 100);
  auto* foreign = new TButton(&other);
  foreign->SetParent(&other);
  foreign->SetCaption(u"&Modal");
  foreign->OnClick = [&](TObject*) { clicks += "F"; };
  other.Show();
  f.Show();
  typing->SetFocus();
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
    Char Sent;
    const char* Clicks;     // the OnClick calls
    bool TargetFocused;     // the label's FocusControl has the focus
    const char16_t* Typed;  // the text of the edit that had the focus
  } cases[] = {
      {"Alt+M", 'M', {ssAlt}, u'm', "M", false, u""},
      {"Alt+Shift+M", 'M', {ssAlt, ssShift}, u'M', "M", false, u""},
      {"Alt+C after &&", 'C', {ssAlt}, u'c', "C", false, u""},
      {"Alt+Q: && is no mark", 'Q', {ssAlt}, u'q', "", false, u""},
      {"Alt+O: disabled", 'O', {ssAlt}, u'o', "", false, u""},
      {"Alt+S: speed button", 'S', {ssAlt}, u's', "S", false, u""},
      {"Alt+N: no accelerator shown", 'N', {ssAlt}, u'n', "", false, u""},
      {"Alt+Z: no caption has it", 'Z', {ssAlt}, u'z', "", false, u""},
      {"Alt+Shift+7: no caption has it", '7', {ssAlt, ssShift}, u'&', "", false, u""},
      {"Ctrl+Alt+M", 'M', {ssAlt, ssCtrl}, 0, "", false, u""},
      {"Ctrl+Alt+Q: AltGr's text", 'Q', {ssAlt, ssCtrl}, u'@', "", false, u"@"},
      {"M alone", 'M', {}, u'm', "", false, u"m"},
      {"Alt+E: the label", 'E', {ssAlt}, u'e', "", true, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    typing->SetFocus();
    typing->SetText(u"");
    clicks.clear();
    Desk().PressKey(c.Key, c.Shift, c.Sent);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(target->Focused(), c.TargetFocused);
    EXPECT_EQ(typing->Text(), c.Typed);
    EXPECT_EQ(target->Text(), u"");
  }
  other.Hide();
  f.Hide();
}

// An open popup menu shows which letter chooses an item, as buttons and labels do: under the
// 'W' of "x&Wx" a line of the text colour as wide as the letter (the letters x and W have no
// such line of their own; without the mark nothing is drawn there).
TEST_F(AccelKeys, AnOpenMenuUnderlinesTheLetterThatChoosesAnItem) {
  testing_util::TPersonAtTheDesk desk;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  f.Show();
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "x&Wx" : "xWx");
    TPopupMenu menu;
    auto* item = new TMenuItem();
    item->SetCaption(marked ? u"x&Wx" : u"xWx");
    menu.Items().Add(item);
    std::unique_ptr<TBitmap> shot;
    Integer letter = 0;  // the width of "W" in the menu's font
    testing_util::TPersonScript script({
        [&] { menu.Popup(150, 150); },
        [&] {
          for (Integer i = 0; i < Screen().FormCount(); ++i) {
            TForm* w = Screen().Forms(i);
            if (w->ClassName() != u"TMenuWindow" || !w->Visible()) continue;
            shot = Desk().CaptureForm(*w);
            letter = w->Canvas().TextWidth(u"W");
          }
          Desk().PressKey(VK_ESCAPE);
        },
    });
    ASSERT_TRUE(script.PlayUntil([] { return true; }));
    ASSERT_NE(shot, nullptr);
    ASSERT_GT(letter, 4);
    // The longest run of pixels of exactly the text colour in any row.
    const TColor ink = ColorToRGB(clMenuText);
    Integer longest = 0;
    for (Integer y = 0; y < shot->Height(); ++y) {
      Integer run = 0;
      for (Integer x = 0; x < shot->Width(); ++x) {
        run = shot->GetPixel(x, y) == ink ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    if (marked) {
      EXPECT_GE(longest, letter - 1);
      EXPECT_LE(longest, letter + 1);
    } else {
      EXPECT_LT(longest, letter - 1);
    }
  }
  f.Hide();
}

// The accelerator of a speed button in a group does what a click on it does: the button goes
// down and the group's other one comes up; a down button comes up again only with AllowAllUp.
TEST_F(AccelKeys, AGroupedSpeedButtonsAcceleratorPressesItAsAClickDoes) {
  TForm f;
  f.SetBounds(100, 100, 400, 300);
  auto* typing = new TEdit(&f);
  typing->SetParent(&f);
  typing->SetBounds(10, 10, 100, 24);
  auto* bar = new TPanel(&f);
  bar->SetParent(&f);
  bar->SetBounds(10, 50, 300, 40);
  std::string clicks;
  TSpeedButton* tools[3];
  const char16_t* captions[] = {u"&Pen", u"&Brush", u"&Eraser"};
  for (int i = 0; i < 3; ++i) {
    tools[i] = new TSpeedButton(&f);
    tools[i]->SetParent(bar);
    tools[i]->SetBounds(4 + 70 * i, 4, 66, 26);
    tools[i]->SetGroupIndex(1);
    tools[i]->SetCaption(captions[i]);
    tools[i]->OnClick = [&clicks, i](TObject*) { clicks += "PBE"[i]; };
  }
  tools[0]->SetDown(true);
  f.Show();
  typing->SetFocus();
  auto down = [&] {
    std::string s;
    for (TSpeedButton* t : tools) s += t->Down() ? '1' : '0';
    return s;
  };
  const struct {
    const char* Name;
    Word Key;
    bool AllowAllUp;
    const char* Down;  // Pen, Brush, Eraser
    const char* Clicks;
  } cases[] = {
      {"Alt+B: the brush goes down, the pen up", 'B', false, "010", "B"},
      {"Alt+E: the eraser", 'E', false, "001", "E"},
      {"Alt+E again: stays down without AllowAllUp", 'E', false, "001", "E"},
      {"Alt+E with AllowAllUp: comes up", 'E', true, "000", "E"},
      {"Alt+P: the pen", 'P', true, "100", "P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tools[0]->SetAllowAllUp(c.AllowAllUp);
    clicks.clear();
    Desk().PressKey(c.Key, {ssAlt}, static_cast<Char>(c.Key - u'A' + u'a'));
    EXPECT_EQ(down(), c.Down);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_EQ(typing->Text(), u"");
  }
  f.Hide();
}

}  // namespace
}  // namespace kyt
