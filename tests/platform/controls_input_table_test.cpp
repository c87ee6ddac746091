// The shared input table (tests/support/input_tables.h) through the headless injection API;
// the X11 backend's tests replay the same table through XTEST.
#include "platform/graphics/clipboard.h"
#include "tests/support/input_tables.h"

namespace kyt {
namespace {

using namespace testing_util;

// Plays one table step through the headless desktop. The target is looked up even for steps that
// use no position, such as skType and skKey, so S.Target must suit Scene.Target there too.
void Replay(const TInputStep& S, TInputScene& Scene, THeadlessBackend& D) {
  TControl& t = Scene.Target(S.Target);
  // X and Y count from the target's client origin unless Screen is set: with that origin at (100,
  // 50), a step at (5, 7) lands on (105, 57).
  const TPoint p = S.Screen ? TPoint{S.X, S.Y} : t.ClientToScreen({S.X, S.Y});
  switch (S.Kind) {
    case skMove:
    case skMoveScreen:
      // skMoveScreen takes X and Y as screen coordinates whatever Screen says.
      D.MouseMove(S.Kind == skMoveScreen ? TPoint{S.X, S.Y} : p);
      break;
    case skDown:
      D.MouseDown(S.Button, p);
      break;
    case skUp:
      D.MouseUp(S.Button, p);
      break;
    case skClick:
      D.Click(p, S.Button);
      break;
    case skDoubleClick:
      D.DoubleClick(p);
      break;
    case skWheel:
      D.MouseWheel(S.Delta, p);
      break;
    case skType:
      D.TypeText(S.Text);
      break;
    case skKey:
      D.PressKey(S.Key, S.Ctrl ? TShiftState{ssCtrl} : TShiftState{});
      break;
  }
}

class InputTable : public ControlsTest {};

TEST_F(InputTable, TheSharedSequencesGiveTheirLogs) {
  for (const TInputCase& c : InputCases()) {
    SCOPED_TRACE(c.Name);
    TInputScene scene;
    scene.E1->SetText(c.E1Start);
    scene.E1->SelectAll();
    Application().ProcessMessages();
    // Drops whatever the setup logged, so Out holds only what the steps cause.
    scene.Out.clear();
    for (const TInputStep& s : c.Steps) Replay(s, scene, Desk());
    EXPECT_EQ(scene.Out, c.Log);
    EXPECT_EQ(scene.E1->Text(), c.E1Text);
    // An empty ClipboardText leaves the clipboard unchecked for that case.
    if (!c.ClipboardText.empty()) {
      EXPECT_EQ(Clipboard().AsText(), c.ClipboardText);
    }
    Desk().ResetInput();
    // Parks the pointer at a fixed point so the next case does not start where this one's last
    // step left it.
    Desk().MouseMove(TPoint{1900, 1070});
  }
}

}  // namespace
}  // namespace kyt
