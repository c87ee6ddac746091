// Input sequences and the event logs they must give, shared by the headless tests and the X11
// backend's tests: the same table replayed through the injection API and through XTEST.
//
// The scene: a form at (100, 100), 300 x 200, with a windowed control A at (10, 10) and a
// graphic control B at (150, 10), both 100 x 50, and two edits E1 at (10, 100) and E2 at
// (150, 100), 120 x 24, E1 focused. Screen points: A's client (x, y) is (110 + x, 110 + y).
// The pointer starts far from the form. The logs follow the framework's rules (see the mouse
// and keyboard tests): enter before the first move, a press captures the mouse until every
// button is up, a second press within 500 ms is a double click, the wheel travels to the
// parent while nobody handles it; a key goes down before its character, Shift held makes
// capitals and shifted symbols, Tab is taken by the form to move the focus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/buttons.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"

namespace kyt::testing_util {

struct TInputScene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TLoggingControl* A;
  TGraphicControl* B;
  TEdit* E1;
  TEdit* E2;
  TInputScene() {
    F->SetBounds(100, 100, 300, 200);
    F->SetCaption(u"Input");
    A = new TLoggingControl(F.get(), F.get(), "A", Out, Bounds(10, 10, 100, 50));
    A->SetTabStop(false);
    B = new TGraphicControl(F.get());
    B->SetBounds(150, 10, 100, 50);
    B->SetParent(F.get());
    E1 = new TEdit(F.get());
    E1->SetBounds(10, 100, 120, 24);
    E1->SetParent(F.get());
    E2 = new TEdit(F.get());
    E2->SetBounds(150, 100, 120, 24);
    E2->SetParent(F.get());
    LogMouseEvents(*F, "F", Out);
    LogMouseEvents(*A, "A", Out);
    LogMouseEvents(*B, "B", Out);
    LogKeyEvents(*E1, "E1", Out);
    LogKeyEvents(*E2, "E2", Out);
    F->Show();
    E1->SetFocus();
  }
  TControl& Target(int I) const {
    TControl* t[] = {F.get(), A, B, E1, E2};
    return *t[I];
  }
};

enum TStepKind {
  skMove,
  skMoveScreen,
  skDown,
  skUp,
  skClick,
  skDoubleClick,
  skWheel,
  skType,
  skKey
};
enum TStepTarget { stForm, stA, stB, stE1, stE2 };

struct TInputStep {
  TInputStep(TStepKind K, TStepTarget T = stForm, Integer AX = 0, Integer AY = 0,
             bool AScreen = false, TMouseButton B = mbLeft, Integer D = 0,
             const char16_t* AText = u"", Word AKey = 0, bool ACtrl = false)
      : Kind(K),
        Target(T),
        X(AX),
        Y(AY),
        Screen(AScreen),
        Button(B),
        Delta(D),
        Text(AText),
        Key(AKey),
        Ctrl(ACtrl) {}
  TStepKind Kind;
  TStepTarget Target = stForm;
  Integer X = 0, Y = 0;          // client point of the target, or screen point (skMoveScreen,
                                 // skDown/skUp with Screen)
  bool Screen = false;           // X, Y are screen coordinates
  TMouseButton Button = mbLeft;  // skDown, skUp, skClick
  Integer Delta = 0;             // skWheel: + away from the user, WHEEL_DELTA per notch
  const char16_t* Text = u"";    // skType: typed on a US keyboard
  Word Key = 0;                  // skKey, pressed with
  bool Ctrl = false;             // Ctrl held around it
};

struct TInputCase {
  TInputCase(const char* N, std::vector<TInputStep> S, std::vector<std::string> L, String Text = {},
             const char16_t* Start = u"", String Clip = {})
      : Name(N),
        Steps(std::move(S)),
        Log(std::move(L)),
        E1Text(std::move(Text)),
        E1Start(Start),
        ClipboardText(std::move(Clip)) {}
  const char* Name;
  std::vector<TInputStep> Steps;
  std::vector<std::string> Log;
  String E1Text;            // the first edit's text afterwards
  const char16_t* E1Start;  // its text before, all selected
  String ClipboardText;     // the clipboard's text afterwards (when not empty)
};

// Key events of typing one character C into E1 (as the framework logs them): the key down (with
// Shift around it when Shift is needed), the character, the key up.
inline std::vector<std::string> TypedLog(char C, int Key, bool Shift) {
  std::vector<std::string> out;
  const std::string s = Shift ? "[S]" : "[]";
  if (Shift) out.push_back("E1 KeyDown 16 [S]");
  out.push_back("E1 KeyDown " + std::to_string(Key) + " " + s);
  out.push_back(std::string("E1 KeyPress ") + C);
  out.push_back("E1 KeyUp " + std::to_string(Key) + " " + s);
  if (Shift) out.push_back("E1 KeyUp 16 []");
  return out;
}

inline std::vector<TInputCase> InputCases() {
  std::vector<std::string> hello;
  // "Hello $%&": H is key 72 with Shift; e 69, l 76, o 79, space 32; $ % & are Shift with the
  // digit keys 4 (52), 5 (53) and 7 (55) on a US keyboard.
  const struct {
    char C;
    int Key;
    bool Shift;
  } typed[] = {{'H', 72, true},  {'e', 69, false}, {'l', 76, false},
               {'l', 76, false}, {'o', 79, false}, {' ', 32, false},
               {'$', 52, true},  {'%', 53, true},  {'&', 55, true}};
  for (const auto& t : typed) {
    const auto part = TypedLog(t.C, t.Key, t.Shift);
    hello.insert(hello.end(), part.begin(), part.end());
  }
  return {
      {"click",
       {{skClick, stA, 5, 5}},
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click"}},
      {"double click",
       {{skDoubleClick, stA, 5, 5}},
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click", "A DblClick",
        "A Down L 5,5 [LD]", "A Up L 5,5 []"}},
      // (60, 150) on the screen lies left of the form; in A's client area it is (-50, 40).
      {"drag with the capture outside the window",
       {{skDown, stA, 5, 5}, {skMoveScreen, stForm, 60, 150}, {skUp, stForm, 60, 150, true}},
       {"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Leave", "A Move -50,40 [L]",
        "A Up L -50,40 []"}},
      {"wheel",
       {{skWheel, stA, 5, 5, false, mbLeft, -120}},
       {"A Enter", "A Move 5,5 []", "A Wheel -120", "A WheelDown", "F Wheel -120", "F WheelDown"}},
      {"typing with Shift",
       {{skType, stE1, 0, 0, false, mbLeft, 0, u"Hello $%&"}},
       hello,
       u"Hello $%&"},
      // Tab is the form's: E1 sees no key down, the focus moves, E2 sees the release.
      {"Tab moves the focus",
       {{skKey, stE1, 0, 0, false, mbLeft, 0, u"", VK_TAB}},
       {"E1 OnExit", "E2 OnEnter", "E2 KeyUp 9 []"}},
      // Ctrl (17) around C (67): no character; the edit copies its selection.
      {"Ctrl+C",
       {{skKey, stE1, 0, 0, false, mbLeft, 0, u"", 'C', true}},
       {"E1 KeyDown 17 [C]", "E1 KeyDown 67 [C]", "E1 KeyUp 67 [C]", "E1 KeyUp 17 []"},
       u"abc",
       u"abc",
       u"abc"},
  };
}

}  // namespace kyt::testing_util
