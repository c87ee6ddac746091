// Helpers of the control framework tests: a fixture that starts each test from a quiet
// keyboard and mouse and checks that no window outlives it, and controls that write what
// happens to them into a shared log.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"

namespace kyt::testing_util {

using Log = std::vector<std::string>;

inline std::string ShiftText(TShiftState s) {
  std::string t;
  static constexpr std::pair<TShiftStateFlag, char> kFlags[] = {
      {ssShift, 'S'}, {ssAlt, 'A'},    {ssCtrl, 'C'},  {ssLeft, 'L'},
      {ssRight, 'R'}, {ssMiddle, 'M'}, {ssDouble, 'D'}};
  for (auto [f, c] : kFlags)
    if (s.Contains(f)) t += c;
  return "[" + t + "]";
}

inline const char* ButtonText(TMouseButton b) {
  return b == mbLeft ? "L" : (b == mbRight ? "R" : "M");
}

// Adds items of these captions to a menu; a click on one writes its caption into Out.
inline void AddLoggingMenuItems(TMenuItem& Parent, std::initializer_list<const char16_t*> Captions,
                                Log& Out) {
  for (const char16_t* caption : Captions) {
    auto* i = new TMenuItem();
    i->SetCaption(caption);
    const std::string name = StringToUtf8(caption);
    i->OnClick = [&Out, name](TObject*) { Out.push_back(name); };
    Parent.Add(i);
  }
}

// Writes the mouse events of a control into Out as "<name> <event> ...".
inline void LogMouseEvents(TControl& C, const std::string& Name, Log& Out) {
  C.OnMouseDown = [&Out, Name](TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
    Out.push_back(Name + " Down " + ButtonText(b) + " " + std::to_string(x) + "," +
                  std::to_string(y) + " " + ShiftText(s));
  };
  C.OnMouseUp = [&Out, Name](TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
    Out.push_back(Name + " Up " + ButtonText(b) + " " + std::to_string(x) + "," +
                  std::to_string(y) + " " + ShiftText(s));
  };
  C.OnMouseMove = [&Out, Name](TObject*, TShiftState s, Integer x, Integer y) {
    Out.push_back(Name + " Move " + std::to_string(x) + "," + std::to_string(y) + " " +
                  ShiftText(s));
  };
  C.OnClick = [&Out, Name](TObject*) { Out.push_back(Name + " Click"); };
  C.OnDblClick = [&Out, Name](TObject*) { Out.push_back(Name + " DblClick"); };
  C.OnMouseEnter = [&Out, Name](TObject*) { Out.push_back(Name + " Enter"); };
  C.OnMouseLeave = [&Out, Name](TObject*) { Out.push_back(Name + " Leave"); };
  C.OnMouseWheel = [&Out, Name](TObject*, TShiftState, Integer d, TPoint, bool&) {
    Out.push_back(Name + " Wheel " + std::to_string(d));
  };
  C.OnMouseWheelDown = [&Out, Name](TObject*, TShiftState, TPoint, bool&) {
    Out.push_back(Name + " WheelDown");
  };
  C.OnMouseWheelUp = [&Out, Name](TObject*, TShiftState, TPoint, bool&) {
    Out.push_back(Name + " WheelUp");
  };
  C.OnContextPopup = [&Out, Name](TObject*, TPoint p, bool&) {
    Out.push_back(Name + " ContextPopup " + std::to_string(p.X) + "," + std::to_string(p.Y));
  };
}

// Writes a windowed control's OnEnter and OnExit into Out ("Name OnEnter").
inline void LogEnterExit(TWinControl& C, const std::string& Name, Log& Out) {
  C.OnEnter = [&Out, Name](TObject*) { Out.push_back(Name + " OnEnter"); };
  C.OnExit = [&Out, Name](TObject*) { Out.push_back(Name + " OnExit"); };
}

// Writes the key and focus events of a windowed control into Out.
inline void LogKeyEvents(TWinControl& C, const std::string& Name, Log& Out) {
  C.OnKeyDown = [&Out, Name](TObject*, Word& k, TShiftState s) {
    Out.push_back(Name + " KeyDown " + std::to_string(k) + " " + ShiftText(s));
  };
  C.OnKeyUp = [&Out, Name](TObject*, Word& k, TShiftState s) {
    Out.push_back(Name + " KeyUp " + std::to_string(k) + " " + ShiftText(s));
  };
  C.OnKeyPress = [&Out, Name](TObject*, Char& k) {
    Out.push_back(Name + " KeyPress " + std::string(1, static_cast<char>(k)));
  };
  LogEnterExit(C, Name, Out);
}

// A windowed control that logs the focus messages and, when asked, wants Tab.
class TLoggingControl : public TCustomControl {
 public:
  TLoggingControl(TComponent* Owner, TWinControl* Parent, const std::string& Name, Log& Out,
                  TRect Bounds = {0, 0, 20, 20})
      : TCustomControl(Owner), FName(Name), FLog(Out) {
    SetBoundsRect(Bounds);
    SetTabStop(true);
    SetParent(Parent);
  }
  LRESULT DlgCode = 0;            // the answer to WM_GETDLGCODE
  bool LogNotifications = false;  // log CN_KEYDOWN
  Word EatKey = 0;                // a key whose CN_KEYDOWN this control takes
  Integer PaintCount = 0;

 protected:
  void WndProc(TMessage& M) override {
    switch (M.Msg) {
      case CN_KEYDOWN:
        if (LogNotifications) FLog.push_back(FName + " CN_KEYDOWN " + std::to_string(M.WParam));
        if (EatKey != 0 && M.WParam == EatKey) {
          M.Result = 1;
          return;
        }
        break;
      case WM_SETFOCUS:
        FLog.push_back(FName + " SetFocus");
        break;
      case WM_KILLFOCUS:
        FLog.push_back(FName + " KillFocus");
        break;
      case WM_GETDLGCODE:
        M.Result = DlgCode;
        return;
      default:
        break;
    }
    TCustomControl::WndProc(M);
  }
  void Paint() override { ++PaintCount; }

 private:
  std::string FName;
  Log& FLog;
};

// A dialog's OK button (Default) and Cancel button (Cancel), 75 x 25 pixels side by side from
// (Left, Top) on a form; each counts the clicks it gets.
struct TDialogButtons {
  int Ok = 0;
  int Cancel = 0;
  TDialogButtons(TForm& F, Integer Left, Integer Top) {
    auto* ok = new TButton(&F);  // owned by the form
    ok->SetParent(&F);
    ok->SetBounds(Left, Top, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { ++Ok; };
    auto* cancel = new TButton(&F);
    cancel->SetParent(&F);
    cancel->SetBounds(Left + 85, Top, 75, 25);
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { ++Cancel; };
  }
  TDialogButtons(const TDialogButtons&) = delete;
  TDialogButtons& operator=(const TDialogButtons&) = delete;
};

// Enter or Escape as the keyboard sends them: the key, its character (#13 or #27), the release.
inline void PressDialogKey(Word Key) {
  HeadlessBackend().KeyDown(Key);
  HeadlessBackend().Character(Key == VK_RETURN ? u'\r' : Char{27});
  HeadlessBackend().KeyUp(Key);
}

// Starts every test with a quiet keyboard and mouse, no responders, empty logs and an
// application that is not terminating (an earlier test deleted or closed its main form), and
// checks at its end that every window made during the test is gone again.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Application().Terminated()) Application().Run();
    HeadlessBackend().ResetInput();
    HeadlessBackend().SetRefuseTimers(false);
    HeadlessBackend().MouseMove(TPoint{1900, 1070});  // away from every form
    HeadlessBackend().ClearBeepLog();
    HeadlessBackend().ClearPresentLog();
    Application().ClearExceptionLog();
    Application().OnException = nullptr;
    FWindows = HeadlessBackend().WindowCount();
  }
  void TearDown() override {
    Application().ProcessMessages();
    EXPECT_EQ(HeadlessBackend().WindowCount(), FWindows) << "windows left behind";
    EXPECT_EQ(HeadlessBackend().TimerCount(), 0) << "timers left behind";
    HeadlessBackend().ResetInput();
  }
  THeadlessBackend& Desk() { return HeadlessBackend(); }

 private:
  Integer FWindows = 0;
};

}  // namespace kyt::testing_util
