// Keys and focus through the injection API. The expected logs follow the framework's rules:
// keys go to the focused control, CN_KEYDOWN first; Tab and Shift+Tab move the focus in tab
// order over the controls that can take it and have TabStop, unless the control's
// WM_GETDLGCODE answer asks for Tab; a key the navigation took produces no character; with
// KeyPreview the form sees each key first, and a key it sets to 0 goes no further; moving
// the focus gives WM_KILLFOCUS to the old control, WM_SETFOCUS to the new one, then OnExit
// and OnEnter (also of the panel around a control, as the focus enters or leaves it).
#include <functional>
#include <memory>

#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::LogKeyEvents;
using testing_util::TLoggingControl;

// A form with E1, E2, E3 (no TabStop) and a panel P (no TabStop) holding E4, created in this
// order: the tab order is E1, E2, E3, P, E4. Showing the form focuses E1.
struct Scene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TLoggingControl *E1, *E2, *E3, *P, *E4;
  Scene() {
    F->SetBounds(0, 0, 300, 200);
    E1 = new TLoggingControl(F.get(), F.get(), "E1", Out, Bounds(10, 10, 50, 20));
    E2 = new TLoggingControl(F.get(), F.get(), "E2", Out, Bounds(10, 40, 50, 20));
    E3 = new TLoggingControl(F.get(), F.get(), "E3", Out, Bounds(10, 70, 50, 20));
    E3->SetTabStop(false);
    P = new TLoggingControl(F.get(), F.get(), "P", Out, Bounds(100, 10, 150, 150));
    P->SetTabStop(false);
    E4 = new TLoggingControl(F.get(), P, "E4", Out, Bounds(10, 10, 50, 20));
    for (auto [c, n] : {std::pair{E1, "E1"}, {E2, "E2"}, {E3, "E3"}, {P, "P"}, {E4, "E4"}})
      LogKeyEvents(*c, n, Out);
    F->Show();
    Out.clear();
  }
};

struct KeyCase {
  const char* Name;
  std::function<void(Scene&, THeadlessBackend&)> Act;
  std::vector<std::string> Expected;
};

class KeyboardInput : public testing_util::ControlsTest {};

TEST_F(KeyboardInput, ShowingAFormFocusesTheFirstTabStop) {
  Scene s;
  EXPECT_TRUE(s.E1->Focused());
  EXPECT_EQ(s.F->ActiveControl(), s.E1);
  EXPECT_EQ(Screen().ActiveForm(), s.F.get());
  EXPECT_EQ(Screen().ActiveControl(), s.E1);
  std::vector<TWinControl*> order;
  s.F->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{s.E1, s.E2, s.E3, s.P, s.E4}));
  EXPECT_EQ(s.E2->TabOrder(), 1);
  EXPECT_EQ(s.E4->TabOrder(), 0);
}

TEST_F(KeyboardInput, SequencesGiveTheEventsOfTheRules) {
  const KeyCase cases[] = {
      {"Tab moves forward over the tab stops and wraps around",
       [](Scene&, THeadlessBackend& d) {
         d.PressKey(VK_TAB);
         d.PressKey(VK_TAB);
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "E2 OnEnter", "E2 KeyUp 9 []", "E2 KillFocus",
        "E4 SetFocus", "E2 OnExit", "P OnEnter", "E4 OnEnter", "E4 KeyUp 9 []", "E4 KillFocus",
        "E1 SetFocus", "E4 OnExit", "P OnExit", "E1 OnEnter", "E1 KeyUp 9 []"}},
      {"Shift+Tab moves backward",
       [](Scene&, THeadlessBackend& d) { d.PressKey(VK_TAB, {ssShift}); },
       {"E1 KeyDown 16 [S]", "E1 KillFocus", "E4 SetFocus", "E1 OnExit", "P OnEnter", "E4 OnEnter",
        "E4 KeyUp 9 [S]", "E4 KeyUp 16 []"}},
      {"the character of a Tab that moved the focus is dropped",
       [](Scene&, THeadlessBackend& d) { d.TypeText(u"\t"); },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "E2 OnEnter", "E2 KeyUp 9 []"}},
      {"a control that wants Tab gets it as a key",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->DlgCode = DLGC_WANTTAB;
         d.TypeText(u"\t");
       },
       {"E1 KeyDown 9 []", "E1 KeyPress \t", "E1 KeyUp 9 []"}},
      {"wanting all keys (Enter and Escape) does not keep Tab",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->DlgCode = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "E2 OnEnter", "E2 KeyUp 9 []"}},
      {"Ctrl+Tab leaves a control that wants Tab",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->DlgCode = DLGC_WANTTAB;
         d.PressKey(VK_TAB, {ssCtrl});
       },
       {"E1 KeyDown 17 [C]", "E1 KillFocus", "E2 SetFocus", "E1 OnExit", "E2 OnEnter",
        "E2 KeyUp 9 [C]", "E2 KeyUp 17 []"}},
      {"Ctrl+Shift+Tab goes backward from a control that wants Tab",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->DlgCode = DLGC_WANTTAB | DLGC_WANTALLKEYS;
         d.PressKey(VK_TAB, {ssCtrl, ssShift});
       },
       {"E1 KeyDown 16 [S]", "E1 KeyDown 17 [SC]", "E1 KillFocus", "E4 SetFocus", "E1 OnExit",
        "P OnEnter", "E4 OnEnter", "E4 KeyUp 9 [SC]", "E4 KeyUp 17 [S]", "E4 KeyUp 16 []"}},
      {"a disabled control is skipped",
       [](Scene& s, THeadlessBackend& d) {
         s.E2->SetEnabled(false);
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E4 SetFocus", "E1 OnExit", "P OnEnter", "E4 OnEnter", "E4 KeyUp 9 []"}},
      {"typed text holds Shift for capitals",
       [](Scene&, THeadlessBackend& d) { d.TypeText(u"aB"); },
       {"E1 KeyDown 65 []", "E1 KeyPress a", "E1 KeyUp 65 []", "E1 KeyDown 16 [S]",
        "E1 KeyDown 66 [S]", "E1 KeyPress B", "E1 KeyUp 66 [S]", "E1 KeyUp 16 []"}},
      {"with KeyPreview the form sees every key first",
       [](Scene& s, THeadlessBackend& d) {
         s.F->SetKeyPreview(true);
         LogKeyEvents(*s.F, "F", s.Out);
         d.TypeText(u"a");
       },
       {"F KeyDown 65 []", "E1 KeyDown 65 []", "F KeyPress a", "E1 KeyPress a", "F KeyUp 65 []",
        "E1 KeyUp 65 []"}},
      {"a key the previewing form sets to 0 goes no further",
       [](Scene& s, THeadlessBackend& d) {
         s.F->SetKeyPreview(true);
         LogKeyEvents(*s.F, "F", s.Out);
         s.F->OnKeyDown = [&s](TObject*, Word& k, TShiftState) {
           s.Out.push_back("F KeyDown " + std::to_string(k) + " stopped");
           k = 0;
         };
         s.F->OnKeyPress = [&s](TObject*, Char& k) {
           s.Out.push_back("F KeyPress stopped");
           k = 0;
         };
         d.TypeText(u"a");
       },
       {"F KeyDown 65 stopped", "F KeyPress stopped", "F KeyUp 65 []", "E1 KeyUp 65 []"}},
      {"without KeyPreview the form sees nothing",
       [](Scene& s, THeadlessBackend& d) {
         LogKeyEvents(*s.F, "F", s.Out);
         d.TypeText(u"a");
       },
       {"E1 KeyDown 65 []", "E1 KeyPress a", "E1 KeyUp 65 []"}},
      {"CN_KEYDOWN comes before KeyDown and can take the key",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->LogNotifications = true;
         s.E1->EatKey = VK_DELETE;
         d.PressKey(VK_DELETE);
         d.PressKey('X');
       },
       {"E1 CN_KEYDOWN 46", "E1 KeyUp 46 []", "E1 CN_KEYDOWN 88", "E1 KeyDown 88 []",
        "E1 KeyUp 88 []"}},
      {"WM_NEXTDLGCTL sent to the parent moves to the next or previous control",
       [](Scene& s, THeadlessBackend&) {
         s.F->Perform(WM_NEXTDLGCTL, 0, 0);
         s.F->Perform(WM_NEXTDLGCTL, 1, 0);
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "E2 OnEnter", "E2 KillFocus", "E1 SetFocus",
        "E2 OnExit", "E1 OnEnter"}},
      {"SetFocus reaches a control without TabStop",
       [](Scene& s, THeadlessBackend& d) {
         s.E3->SetFocus();
         d.TypeText(u"x");
       },
       {"E1 KillFocus", "E3 SetFocus", "E1 OnExit", "E3 OnEnter", "E3 KeyDown 88 []",
        "E3 KeyPress x", "E3 KeyUp 88 []"}},
      {"hiding the focused control leaves the keys to the form",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->Hide();
         LogKeyEvents(*s.F, "F", s.Out);
         d.TypeText(u"x");
       },
       {"E1 KillFocus", "E1 OnExit", "F KeyDown 88 []", "F KeyPress x", "F KeyUp 88 []"}},
      // Deleting or releasing the focused control gives the focus to the form as hiding does;
      // the dying control itself gets no message.
      {"deleting the focused control leaves the focus and the keys to the form",
       [](Scene& s, THeadlessBackend& d) {
         delete s.E1;
         EXPECT_EQ(Screen().ActiveControl(), s.F.get());
         EXPECT_EQ(s.F->ActiveControl(), nullptr);
         LogKeyEvents(*s.F, "F", s.Out);
         d.TypeText(u"x");
       },
       {"F KeyDown 88 []", "F KeyPress x", "F KeyUp 88 []"}},
      {"releasing the focused control leaves the focus and the keys to the form",
       [](Scene& s, THeadlessBackend& d) {
         s.E1->Release();
         Application().ProcessMessages();
         EXPECT_EQ(Screen().ActiveControl(), s.F.get());
         EXPECT_EQ(s.F->ActiveControl(), nullptr);
         LogKeyEvents(*s.F, "F", s.Out);
         d.TypeText(u"x");
       },
       {"F KeyDown 88 []", "F KeyPress x", "F KeyUp 88 []"}},
      {"deleting a panel holding the focused control leaves the focus to the form",
       [](Scene& s, THeadlessBackend&) {
         s.E4->SetFocus();
         s.Out.clear();
         delete s.P;
         EXPECT_EQ(Screen().ActiveControl(), s.F.get());
         EXPECT_EQ(s.F->ActiveControl(), nullptr);
       },
       {"E4 KillFocus", "E4 OnExit"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene s;
    c.Act(s, Desk());
    EXPECT_EQ(s.Out, c.Expected);
  }
}

// A control whose WM_KILLFOCUS handler moves the focus on to another control.
class TDivertingControl : public TLoggingControl {
 public:
  using TLoggingControl::TLoggingControl;
  TWinControl* DivertTo = nullptr;

 protected:
  void WndProc(TMessage& M) override {
    TLoggingControl::WndProc(M);
    if (M.Msg == WM_KILLFOCUS && DivertTo != nullptr) DivertTo->SetFocus();
  }
};

TEST_F(KeyboardInput, FocusMovedInsideAKillFocusHandlerStaysWhereTheHandlerPutIt) {
  // A is focused; B->SetFocus() makes A's handler call C->SetFocus(): B, which was about to get
  // the focus, loses it again before it ever got WM_SETFOCUS, and C keeps it.
  Log out;
  TForm f;
  auto* a = new TDivertingControl(&f, &f, "A", out, Bounds(0, 0, 20, 20));
  auto* b = new TLoggingControl(&f, &f, "B", out, Bounds(0, 30, 20, 20));
  auto* c = new TLoggingControl(&f, &f, "C", out, Bounds(0, 60, 20, 20));
  f.Show();
  ASSERT_TRUE(a->Focused());
  out.clear();
  a->DivertTo = c;
  b->SetFocus();
  EXPECT_EQ(out, (Log{"A KillFocus", "B KillFocus", "C SetFocus"}));
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(Screen().ActiveControl(), c);
  EXPECT_EQ(f.ActiveControl(), c);
}

TEST_F(KeyboardInput, DeletingAPanelWhoseFocusedChildMovesTheFocusOn) {
  // The focused child of a panel that is deleted gets WM_KILLFOCUS; where its handler moves
  // the focus decides: to a control outside the panel, the focus stays there; to a sibling
  // inside the dying panel, that sibling dies too and the focus goes to the form.
  struct Case {
    const char* Name;
    bool Outside;
  };
  for (const Case c : {Case{"outside", true}, Case{"inside", false}}) {
    SCOPED_TRACE(c.Name);
    Log out;
    TForm f;
    f.SetBounds(0, 0, 300, 200);
    auto* e1 = new TLoggingControl(&f, &f, "E1", out, Bounds(10, 10, 50, 20));
    auto* p = new TLoggingControl(&f, &f, "P", out, Bounds(100, 10, 150, 150));
    auto* a = new TDivertingControl(&f, p, "A", out, Bounds(10, 10, 50, 20));
    auto* b = new TLoggingControl(&f, p, "B", out, Bounds(10, 40, 50, 20));
    f.Show();
    a->SetFocus();
    ASSERT_TRUE(a->Focused());
    a->DivertTo = c.Outside ? static_cast<TWinControl*>(e1) : b;
    delete p;
    if (c.Outside) {
      EXPECT_TRUE(e1->Focused());
      EXPECT_EQ(Screen().ActiveControl(), e1);
      EXPECT_EQ(f.ActiveControl(), e1);
    } else {
      EXPECT_EQ(Screen().ActiveControl(), &f);
      EXPECT_EQ(f.ActiveControl(), nullptr);
    }
  }
}

TEST_F(KeyboardInput, ASecondFormTakesTheKeysAndGivesThemBack) {
  Scene s;
  TForm g;
  TLoggingControl g1(nullptr, &g, "G1", s.Out);
  LogKeyEvents(g1, "G1", s.Out);
  g.Show();
  EXPECT_EQ(Screen().ActiveForm(), &g);
  Desk().TypeText(u"k");
  g.Hide();
  EXPECT_EQ(Screen().ActiveForm(), s.F.get());
  Desk().TypeText(u"k");
  EXPECT_EQ(s.Out, (Log{"E1 KillFocus", "G1 SetFocus", "G1 OnEnter", "G1 KeyDown 75 []",
                        "G1 KeyPress k", "G1 KeyUp 75 []", "G1 KillFocus", "E1 SetFocus",
                        "E1 KeyDown 75 []", "E1 KeyPress k", "E1 KeyUp 75 []"}));
  g1.SetParent(nullptr);
}

TEST_F(KeyboardInput, FocusIsRefusedWhereItCannotGo) {
  Scene s;
  s.E2->SetEnabled(false);
  KYT_EXPECT_RAISES(s.E2->SetFocus(), EInvalidOperation,
                    "Cannot focus a disabled or invisible window");
  s.P->Hide();
  KYT_EXPECT_RAISES(s.E4->SetFocus(), EInvalidOperation,
                    "Cannot focus a disabled or invisible window");
  TCustomControl loose;
  EXPECT_FALSE(loose.CanFocus()) << "a control on no form";
  KYT_EXPECT_RAISES(loose.SetFocus(), EInvalidOperation,
                    "Cannot focus a disabled or invisible window");
  EXPECT_TRUE(s.E1->Focused());
}

TEST_F(KeyboardInput, TabOrderCanBeChanged) {
  Scene s;
  s.E2->SetTabOrder(0);
  s.E3->SetTabOrder(99);
  std::vector<TWinControl*> order;
  s.F->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{s.E2, s.E1, s.P, s.E4, s.E3}));
  EXPECT_EQ(s.F->FindNextControl(s.E1, true, true), s.E4);
  EXPECT_EQ(s.F->FindNextControl(s.E1, true, false), s.P);
  EXPECT_EQ(s.F->FindNextControl(s.E2, false, true), s.E4) << "backward from the first wraps";
}

TEST_F(KeyboardInput, KeyStateFollowsTheKeys) {
  Scene s;
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  Desk().KeyDown(VK_CONTROL);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  Desk().KeyUp(VK_CONTROL);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(KeysToShiftState(MK_SHIFT | MK_RBUTTON), (TShiftState{ssShift, ssRight}));
  // Key data bit 29 means Alt.
  EXPECT_EQ(KeyDataToShiftState(LPARAM{1} << 29), (TShiftState{ssAlt}));
}

}  // namespace
}  // namespace kyt
