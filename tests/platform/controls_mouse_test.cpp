// Pointer input through the injection API: which control gets which event, in which order, at
// which client position. The expected logs follow the framework's rules: the deepest enabled
// control under the pointer receives the events; enter and leave follow it; a press captures
// the mouse until every button is up; a left press and release inside a control is a click;
// a second press within 500 ms and 2 pixels is a double click; the wheel and the context menu
// travel to the parent while nobody handles them.
#include <functional>
#include <memory>

#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::LogMouseEvents;
using testing_util::TLoggingControl;

// A form at (100, 100), 300 x 200, with a windowed control A at (10, 10) and a graphic
// control B at (150, 10), both 100 x 50. Screen points: A's client (x, y) is (110 + x,
// 110 + y), B's (250 + x, 110 + y), the form's (100 + x, 100 + y).
struct Scene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TLoggingControl* A;
  TGraphicControl* B;
  Scene() {
    F->SetBounds(100, 100, 300, 200);
    A = new TLoggingControl(F.get(), F.get(), "A", Out, Bounds(10, 10, 100, 50));
    B = new TGraphicControl(F.get());
    B->SetBounds(150, 10, 100, 50);
    B->SetParent(F.get());
    LogMouseEvents(*F, "F", Out);
    LogMouseEvents(*A, "A", Out);
    LogMouseEvents(*B, "B", Out);
    F->Show();
    Out.clear();
  }
};

// Disables C with csMouseMovesWhenDisabled in its style.
void DisableButAskForMoves(TControl& C) {
  TControlStyle style = C.ControlStyle();
  style.Include(csMouseMovesWhenDisabled);
  C.SetControlStyle(style);
  C.SetEnabled(false);
}

struct MouseCase {
  const char* Name;
  std::function<void(Scene&, THeadlessBackend&)> Act;
  std::vector<std::string> Expected;
};

class MouseInput : public testing_util::ControlsTest {};

TEST_F(MouseInput, SequencesGiveTheEventsOfTheRules) {
  const MouseCase cases[] = {
      {"press and release",
       [](Scene& s, THeadlessBackend& d) { d.Click(*s.A, 5, 5); },
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click"}},
      {"double click",
       [](Scene& s, THeadlessBackend& d) { d.DoubleClick(*s.A, 5, 5); },
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click", "A DblClick",
        "A Down L 5,5 [LD]", "A Up L 5,5 []"}},
      {"presses exactly 500 ms apart still make a double click",
       [](Scene& s, THeadlessBackend& d) {
         d.Click(*s.A, 5, 5);
         d.AdvanceTime(500);
         d.MouseDown(*s.A, mbLeft, 5, 5);
       },
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click", "A DblClick",
        "A Down L 5,5 [LD]"}},
      {"presses 501 ms apart are two clicks",
       [](Scene& s, THeadlessBackend& d) {
         d.Click(*s.A, 5, 5);
         d.AdvanceTime(501);
         d.Click(*s.A, 5, 5);
       },
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click",
        "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click"}},
      {"presses 3 pixels apart are two clicks",
       [](Scene& s, THeadlessBackend& d) {
         d.Click(*s.A, 5, 5);
         d.Click(*s.A, 8, 5);
       },
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click", "A Move 8,5 []",
        "A Down L 8,5 [L]", "A Up L 8,5 []", "A Click"}},
      {"a release outside keeps the capture and gives no click",
       [](Scene& s, THeadlessBackend& d) {
         d.MouseDown(*s.A, mbLeft, 5, 5);
         d.MouseMove(*s.B, 5, 5);
         d.MouseUp(*s.B, mbLeft, 5, 5);
         d.MouseMove(*s.B, 6, 5);
       },
       // (255, 115) on the screen is (145, 5) in A's client area.
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Leave", "B Enter", "A Move 145,5 [L]",
        "A Up L 145,5 []", "B Move 6,5 []"}},
      {"enter and leave follow the control under the pointer",
       [](Scene& s, THeadlessBackend& d) {
         d.MouseMove(*s.A, 1, 1);
         d.MouseMove(*s.B, 2, 3);
         d.MouseMove(*s.F, 5, 150);
         d.MouseMove(TPoint{1000, 900});
       },
       {"A Enter", "A Move 1,1 []", "A Leave", "B Enter", "B Move 2,3 []", "B Leave", "F Enter",
        "F Move 5,150 []", "F Leave"}},
      {"the wheel goes to the parent while nobody handles it",
       [](Scene& s, THeadlessBackend& d) {
         d.MouseWheel(*s.A, -120, 5, 5);
         d.MouseWheel(*s.B, 240, 1, 1);
       },
       {"A Enter", "A Move 5,5 []", "A Wheel -120", "A WheelDown", "F Wheel -120", "F WheelDown",
        "A Leave", "B Enter", "B Move 1,1 []", "B Wheel 240", "B WheelUp", "F Wheel 240",
        "F WheelUp"}},
      {"a handled wheel stops at the control",
       [](Scene& s, THeadlessBackend& d) {
         s.A->OnMouseWheelDown = [&s](TObject*, TShiftState, TPoint, bool& h) {
           s.Out.push_back("A WheelDown handled");
           h = true;
         };
         d.MouseWheel(*s.A, -120, 5, 5);
       },
       {"A Enter", "A Move 5,5 []", "A Wheel -120", "A WheelDown handled"}},
      {"a right click asks for the context menu up the parent chain",
       [](Scene& s, THeadlessBackend& d) { d.Click(*s.A, 5, 5, mbRight); },
       {"A Enter", "A Move 5,5 []", "A Down R 5,5 [R]", "A Up R 5,5 []", "A ContextPopup 5,5",
        "F ContextPopup 15,15"}},
      {"a disabled control passes the press to its parent",
       [](Scene& s, THeadlessBackend& d) {
         s.A->SetEnabled(false);
         d.Click(*s.A, 5, 5);
       },
       {"A KillFocus", "F Enter", "F Move 15,15 []", "F Down L 15,15 [L]", "F Up L 15,15 []",
        "F Click"}},
      // With csMouseMovesWhenDisabled the disabled control still gets the moves under the
      // pointer; enter, the press, the release and the click still go to the parent.
      {"a disabled graphic control that asks for moves gets them but no press",
       [](Scene& s, THeadlessBackend& d) {
         DisableButAskForMoves(*s.B);
         d.Click(*s.B, 1, 2);
       },
       {"F Enter", "B Move 1,2 []", "F Down L 151,12 [L]", "F Up L 151,12 []", "F Click"}},
      {"a disabled windowed control that asks for moves gets them but no press",
       [](Scene& s, THeadlessBackend& d) {
         DisableButAskForMoves(*s.A);
         d.MouseMove(*s.A, 3, 4);
         d.Click(*s.A, 5, 5);
       },
       {"A KillFocus", "F Enter", "A Move 3,4 []", "A Move 5,5 []", "F Down L 15,15 [L]",
        "F Up L 15,15 []", "F Click"}},
      {"a hidden graphic control passes the press to its parent",
       [](Scene& s, THeadlessBackend& d) {
         s.B->Hide();
         d.Click(*s.B, 1, 2);
       },
       {"F Enter", "F Move 151,12 []", "F Down L 151,12 [L]", "F Up L 151,12 []", "F Click"}},
      {"Shift held during a click",
       [](Scene& s, THeadlessBackend& d) {
         d.KeyDown(VK_SHIFT);
         d.Click(*s.B, 1, 1);
         d.KeyUp(VK_SHIFT);
       },
       {"B Enter", "B Move 1,1 [S]", "B Down L 1,1 [SL]", "B Up L 1,1 [S]", "B Click"}},
      {"the middle button gives no click",
       [](Scene& s, THeadlessBackend& d) { d.Click(*s.B, 1, 1, mbMiddle); },
       {"B Enter", "B Move 1,1 []", "B Down M 1,1 [M]", "B Up M 1,1 []"}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Desk().ResetInput();
    Desk().MouseMove(TPoint{1900, 1070});
    Scene s;
    c.Act(s, Desk());
    EXPECT_EQ(s.Out, c.Expected);
  }
}

TEST_F(MouseInput, CaptureFollowsTheButtons) {
  Scene s;
  Desk().MouseDown(*s.A, mbLeft, 5, 5);
  EXPECT_TRUE(s.A->MouseCapture());
  EXPECT_EQ(Desk().CaptureWindow(), s.F->Handle()) << "the pointer grab is on A's form window";
  Desk().MouseDown(*s.A, mbRight, 5, 5);
  Desk().MouseUp(*s.A, mbLeft, 5, 5);
  EXPECT_TRUE(s.A->MouseCapture()) << "the right button is still held";
  Desk().MouseUp(*s.A, mbRight, 5, 5);
  EXPECT_FALSE(s.A->MouseCapture());
  EXPECT_EQ(Desk().CaptureWindow(), 0u);
}

TEST_F(MouseInput, DeletingTheControlReleasesTheCapture) {
  Scene s;
  Desk().MouseDown(*s.A, mbLeft, 5, 5);
  ASSERT_TRUE(s.A->MouseCapture());
  delete s.A;
  EXPECT_EQ(Desk().CaptureWindow(), 0u);
  s.Out.clear();
  // The release and further moves now go to the control under the pointer (the form).
  Desk().MouseUp(mbLeft, TPoint{115, 115});
  Desk().MouseMove(TPoint{116, 115});
  EXPECT_EQ(s.Out, (Log{"F Enter", "F Up L 15,15 []", "F Move 16,15 []"}));
}

TEST_F(MouseInput, ControlAtPosPrefersWindowedAndTopmostChildren) {
  TForm f;
  f.SetBounds(0, 0, 100, 100);
  TGraphicControl g1(nullptr), g2(nullptr);
  TCustomControl w(nullptr);
  for (TControl* c :
       {static_cast<TControl*>(&g1), static_cast<TControl*>(&g2), static_cast<TControl*>(&w)}) {
    c->SetBounds(10, 10, 20, 20);
  }
  w.SetParent(&f);
  g1.SetParent(&f);
  g2.SetParent(&f);
  EXPECT_EQ(f.ControlAtPos({15, 15}, false), &w) << "windows lie above graphic controls";
  EXPECT_EQ(f.ControlAtPos({15, 15}, false, false), &g2) << "the later graphic control is on top";
  g2.SendToBack();
  EXPECT_EQ(f.ControlAtPos({15, 15}, false, false), &g1);
  g1.SetEnabled(false);
  EXPECT_EQ(f.ControlAtPos({15, 15}, false, false), &g2);
  EXPECT_EQ(f.ControlAtPos({15, 15}, true, false), &g1);
  EXPECT_EQ(f.ControlAtPos({30, 30}, true), nullptr) << "x = Left + Width is outside";
  w.SetParent(nullptr);
  g1.SetParent(nullptr);
  g2.SetParent(nullptr);
}

}  // namespace
}  // namespace kyt
