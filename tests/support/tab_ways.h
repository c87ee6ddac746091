// The keyboard's ways into and out of a windowed control, checked the same way for the
// controls of every package: on a form holding an edit Before, the control and an edit After
// (in this tab order), Tab from Before reaches the control and Shift+Tab from After comes back
// to it; from the control Tab goes on to After and Shift+Tab back to Before, unless the control
// keeps Tab for itself (then the focus stays in it); Ctrl+Tab and Ctrl+Shift+Tab leave it in
// every case.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace kyt::testing_util {

struct TTabWayCase {
  const char* Name;
  // Makes the control on Form (owned by it, its parent, at the given bounds).
  std::function<TWinControl*(TForm& Form, TRect Bounds)> Make;
  bool KeepsTab = false;  // plain Tab and Shift+Tab belong to the control
  // Runs after the focus was put into the control (say, to open its drop-down list).
  std::function<void(TWinControl&)> Prepare = nullptr;
};

// A control of type T on Form (owned by it, its parent) at Bounds.
template <class T>
T* PutOn(TForm& Form, TRect Bounds) {
  auto* c = new T(&Form);
  c->SetParent(&Form);
  c->SetBoundsRect(Bounds);
  return c;
}

// A maker for TTabWayCase: a control of type T, then adjusted by Setup.
template <class T>
std::function<TWinControl*(TForm&, TRect)> Made(std::function<void(T&)> Setup = nullptr) {
  return [Setup](TForm& F, TRect R) -> TWinControl* {
    T* c = PutOn<T>(F, R);
    if (Setup) Setup(*c);
    return c;
  };
}

// The control that has the focus lies in C (is C or one of its children).
inline bool FocusInside(const TWinControl& C) {
  for (const TWinControl* w = Screen().ActiveControl(); w != nullptr; w = w->Parent())
    if (w == &C) return true;
  return false;
}

inline std::string FocusName() {
  const TWinControl* w = Screen().ActiveControl();
  return w == nullptr ? std::string("nothing") : StringToUtf8(w->ClassName());
}

inline void CheckTabWays(const TTabWayCase& Case) {
  SCOPED_TRACE(Case.Name);
  THeadlessBackend& desk = HeadlessBackend();
  auto form = std::make_unique<TForm>();
  form->SetBounds(20, 20, 600, 400);
  auto* before = PutOn<TEdit>(*form, Bounds(8, 8, 100, 24));
  TWinControl* control = Case.Make(*form, Bounds(8, 40, 400, 240));
  auto* after = PutOn<TEdit>(*form, Bounds(8, 300, 100, 24));
  form->Show();
  Application().ProcessMessages();

  struct Step {
    const char* Name;
    TWinControl* From;  // nullptr: the control
    TShiftState Shift;
    TWinControl* To;  // nullptr: into the control
  };
  const bool keeps = Case.KeepsTab;
  const Step steps[] = {
      {"Tab from the edit before", before, {}, nullptr},
      {"Shift+Tab from the edit after", after, {ssShift}, nullptr},
      {"Tab", nullptr, {}, keeps ? nullptr : after},
      {"Shift+Tab", nullptr, {ssShift}, keeps ? nullptr : before},
      {"Ctrl+Tab", nullptr, {ssCtrl}, after},
      {"Ctrl+Shift+Tab", nullptr, {ssCtrl, ssShift}, before},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.From != nullptr) {
      s.From->SetFocus();
    } else {
      control->SetFocus();
      ASSERT_TRUE(FocusInside(*control)) << "the control takes no focus: " << FocusName();
      if (Case.Prepare) Case.Prepare(*control);
    }
    desk.PressKey(VK_TAB, s.Shift);
    Application().ProcessMessages();
    if (s.To == nullptr) {
      EXPECT_TRUE(FocusInside(*control)) << "the focus is on " << FocusName();
    } else {
      EXPECT_EQ(Screen().ActiveControl(), s.To) << "the focus is on " << FocusName();
    }
  }
  form.reset();
  Application().ProcessMessages();
}

}  // namespace kyt::testing_util
