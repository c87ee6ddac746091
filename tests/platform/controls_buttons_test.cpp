// Push buttons (click, Space, Enter on the default button, Escape on the cancel button,
// ModalResult ending a modal form), speed buttons of one group and alone, and the panel.
#include <memory>
#include <string>

#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::Log;

class ButtonControls : public testing_util::ControlsTest {};

TEST_F(ButtonControls, PushButtonClicksByMouseSpaceAndDialogKeys) {
  Log out;
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 300, 120);
  auto* edit = new TEdit(f.get());
  edit->SetBounds(10, 10, 100, 21);
  edit->SetParent(f.get());
  auto* ok = new TButton(f.get());
  ok->SetBounds(10, 50, 75, 25);
  ok->SetCaption(u"OK");
  ok->SetDefault(true);
  ok->SetParent(f.get());
  auto* cancel = new TButton(f.get());
  cancel->SetBounds(100, 50, 75, 25);
  cancel->SetCaption(u"Cancel");
  cancel->SetCancel(true);
  cancel->SetParent(f.get());
  ok->OnClick = [&](TObject*) { out.push_back("ok"); };
  cancel->OnClick = [&](TObject*) { out.push_back("cancel"); };
  f->Show();
  ASSERT_TRUE(edit->Focused());
  testing_util::SavePicture(*f, "buttons_default");
  // Enter in the edit clicks the default button and types nothing; Escape the cancel button.
  Desk().TypeText(u"a\r");
  Desk().PressKey(VK_ESCAPE);
  EXPECT_EQ(out, (Log{"ok", "cancel"}));
  EXPECT_EQ(edit->Text(), u"a");
  out.clear();
  // With the focus on the cancel button Enter clicks it, not the default one; Space too.
  cancel->SetFocus();
  Desk().PressKey(VK_RETURN);
  Desk().PressKey(VK_SPACE);
  EXPECT_EQ(out, (Log{"cancel", "cancel"}));
  out.clear();
  // A press that leaves the button before the release does not click; a press and release
  // on it does, and it takes the focus.
  Desk().MouseDown(*ok, mbLeft, 10, 10);
  EXPECT_TRUE(ok->Pressed());
  Desk().MouseMove(*ok, 200, 10);
  EXPECT_FALSE(ok->Pressed());
  Desk().MouseUp(*ok, mbLeft, 200, 10);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(ok->Focused());
  Desk().Click(*ok, 10, 10);
  Desk().Click(*ok, 10, 10);  // a quick second click is a click of its own
  EXPECT_EQ(out, (Log{"ok", "ok"}));
  // A disabled default button does not take Enter.
  out.clear();
  edit->SetFocus();
  ok->SetEnabled(false);
  Desk().PressKey(VK_RETURN);
  EXPECT_TRUE(out.empty());
}

TEST_F(ButtonControls, ModalResultEndsTheModalForm) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(100, 100, 200, 100);
  auto* ok = new TButton(f.get());
  ok->SetBounds(10, 10, 75, 25);
  ok->SetModalResult(mrOk);
  ok->SetParent(f.get());
  auto* cancel = new TButton(f.get());
  cancel->SetBounds(100, 10, 75, 25);
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  cancel->SetParent(f.get());
  int clicks = 0;
  ok->OnClick = [&](TObject*) {
    ++clicks;
    EXPECT_EQ(f->ModalResult(), mrOk);  // set before OnClick runs
  };
  {
    TScopedModalResponder r([&](TForm&) { HeadlessBackend().Click(*ok, 5, 5); });
    EXPECT_EQ(f->ShowModal(), mrOk);
  }
  EXPECT_EQ(clicks, 1);
  {
    TScopedModalResponder r([&](TForm&) { HeadlessBackend().PressKey(VK_ESCAPE); });
    f->SetModalResult(mrNone);
    EXPECT_EQ(f->ShowModal(), mrCancel);
  }
  // A button without ModalResult leaves the form's alone.
  auto* plain = new TButton(f.get());
  plain->SetParent(f.get());
  f->SetModalResult(mrRetry);
  plain->Click();
  EXPECT_EQ(f->ModalResult(), mrRetry);
}

// A row of speed buttons on a form: three of group 1, one of group 2, one without a group.
struct SpeedScene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TSpeedButton* B[5];
  SpeedScene() {
    F->SetBounds(0, 0, 300, 100);
    const Integer groups[5] = {1, 1, 1, 2, 0};
    for (int i = 0; i < 5; ++i) {
      B[i] = new TSpeedButton(F.get());
      B[i]->SetBounds(10 + 30 * i, 10, 25, 25);
      B[i]->SetGroupIndex(groups[i]);
      B[i]->SetCaption(String(1, static_cast<Char>(u'A' + i)));
      B[i]->SetParent(F.get());
      B[i]->OnClick = [this, i](TObject*) { Out.push_back("click " + std::to_string(i)); };
    }
    F->Show();
  }
  std::string Downs() const {
    std::string s;
    for (TSpeedButton* b : B) s += b->Down() ? '1' : '0';
    return s;
  }
};

TEST_F(ButtonControls, SpeedButtonsOfOneGroupAreExclusive) {
  SpeedScene s;
  // Clicking 0 puts it down; clicking 1 puts 1 down and brings 0 up; group 2 is independent.
  Desk().Click(*s.B[0], 5, 5);
  EXPECT_EQ(s.Downs(), "10000");
  Desk().AdvanceTime(1000);
  Desk().Click(*s.B[1], 5, 5);
  EXPECT_EQ(s.Downs(), "01000");
  Desk().AdvanceTime(1000);
  Desk().Click(*s.B[3], 5, 5);
  EXPECT_EQ(s.Downs(), "01010");
  // A down button does not come up by a click without AllowAllUp (it still clicks).
  Desk().AdvanceTime(1000);
  Desk().Click(*s.B[1], 5, 5);
  EXPECT_EQ(s.Downs(), "01010");
  // AllowAllUp, set on one button, reaches the group: now the down button comes up.
  s.B[2]->SetAllowAllUp(true);
  EXPECT_TRUE(s.B[1]->AllowAllUp());
  Desk().AdvanceTime(1000);
  Desk().Click(*s.B[1], 5, 5);
  EXPECT_EQ(s.Downs(), "00010");
  // Down set by the program also brings the other up, without a click.
  s.B[0]->SetDown(true);
  s.B[2]->SetDown(true);
  EXPECT_EQ(s.Downs(), "00110");
  // A button without a group never stays down.
  s.B[4]->SetDown(true);
  Desk().AdvanceTime(1000);
  Desk().Click(*s.B[4], 5, 5);
  EXPECT_EQ(s.Downs(), "00110");
  EXPECT_EQ(s.Out, (Log{"click 0", "click 1", "click 3", "click 1", "click 1", "click 4"}));
  testing_util::SavePicture(*s.F, "speedbuttons");
}

TEST_F(ButtonControls, SpeedButtonClicksOncePerPressAndReleaseInside) {
  SpeedScene s;
  TSpeedButton& b = *s.B[4];
  // Press, leave (the button comes up), come back (down again), release inside: one click.
  Desk().MouseDown(b, mbLeft, 5, 5);
  EXPECT_EQ(b.State(), bsDown);
  Desk().MouseMove(b, 40, 5);
  EXPECT_EQ(b.State(), bsUp);
  Desk().MouseMove(b, 6, 6);
  EXPECT_EQ(b.State(), bsDown);
  Desk().MouseUp(b, mbLeft, 6, 6);
  EXPECT_EQ(b.State(), bsUp);
  // A release outside: no click.
  Desk().AdvanceTime(1000);
  Desk().MouseDown(b, mbLeft, 5, 5);
  Desk().MouseUp(b, mbLeft, 60, 5);
  // A double click is two presses and two releases: two clicks.
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(b, 5, 5);
  // The right button does not click; a disabled button does not either.
  Desk().AdvanceTime(1000);
  Desk().Click(b, 5, 5, mbRight);
  b.SetEnabled(false);
  Desk().AdvanceTime(1000);
  Desk().Click(b, 5, 5);
  EXPECT_EQ(s.Out, (Log{"click 4", "click 4", "click 4"}));
  // Flat buttons follow the pointer.
  b.SetEnabled(true);
  b.SetFlat(true);
  Desk().MouseMove(b, 5, 5);
  EXPECT_TRUE(b.MouseInControl());
  Desk().MouseMove(b, 5, 60);
  EXPECT_FALSE(b.MouseInControl());
}

// A speed button that ends its press when the pointer leaves, as a button repeating its click
// while held does through CM_MOUSELEAVE and its own MouseUp.
class TLeavingButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  Log* Out = nullptr;

 protected:
  void WndProc(TMessage& M) override {
    TSpeedButton::WndProc(M);
    if (M.Msg == CM_MOUSELEAVE) MouseUp(mbLeft, {}, 0, 0);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    Out->push_back("down");
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    Out->push_back("up");
  }
};

TEST_F(ButtonControls, SpeedButtonHandlersCanBeOverridden) {
  Log out;
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 200, 100);
  auto* b = new TLeavingButton(f.get());
  b->Out = &out;
  b->SetBounds(10, 10, 25, 25);
  b->SetParent(f.get());
  b->OnClick = [&](TObject*) { out.push_back("click"); };
  f->Show();
  Desk().MouseDown(*b, mbLeft, 5, 5);
  Desk().MouseMove(*b, 100, 50);  // leaves: the override ends the press at (0, 0), inside
  Desk().MouseUp(*b, mbLeft, 100, 50);
  // The base MouseUp clicks before the override logs "up"; the real release finds no press.
  EXPECT_EQ(out, (Log{"down", "click", "up", "up"}));
}

TEST_F(ButtonControls, PanelHoldsChildrenInsideItsBevel) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 300, 150);
  auto* p = new TPanel(f.get());
  p->SetParent(f.get());
  p->SetBounds(10, 10, 200, 60);
  p->SetCaption(u"Panel");
  // One pixel of raised bevel on each side.
  EXPECT_EQ(p->ClientRect(), (TRect{0, 0, 198, 58}));
  auto* top = new TSpeedButton(f.get());
  top->SetParent(p);
  top->SetAlign(alTop);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 198, 22}));
  p->SetBevelInner(bvLowered);
  EXPECT_EQ(p->ClientRect(), (TRect{0, 0, 196, 56}));
  auto* e = new TEdit(f.get());
  e->SetParent(p);
  e->SetBounds(5, 28, 80, 21);
  auto* b = new TButton(f.get());
  b->SetParent(p);
  b->SetBounds(100, 28, 75, 24);
  b->SetCaption(u"Go");
  top->SetCaption(u"Top");
  f->Show();
  Application().ProcessMessages();
  testing_util::SavePicture(*f, "panel");
  // The corner of the panel's window is the bevel's light colour (raised outer edge).
  const TBitmap& s = Desk().SurfaceOf(*p);
  EXPECT_NE(s.GetPixel(0, 0), ColorToRGB(clBtnFace));
}

}  // namespace
}  // namespace kyt
