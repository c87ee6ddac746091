// The check that a key's character belongs to the control its key-down went to, for the
// controls of every package: a key that acts on a control (Enter, Escape, Space, F4, Alt+Down, a
// letter), whatever its action does (shows a modal form, moves the focus, closes the form,
// closes an open list), sends its character to no other control and no other form; a key taken
// whole (an open list's) sends it nowhere, not even to the control's own OnKeyPress or to its
// form's KeyPreview.
//
// The scene: a form Other (shown first, an edit focused) and in front of it the form Main with
// KeyPreview, an edit and the control, focused; the modal form Dialog with a focused memo. The
// backend says a person sits in front of it, so that ShowModal and popup menus wait in their
// loops as they do on a display; the loop responder closes Dialog (and plays a case's steps).
// A key is sent as the keyboard sends it: the key-down and its character posted together, so a
// handler of the key-down that runs a loop meets the character in that loop.
//
// The scope comes from the headers: every class a package's public headers declare that derives
// from TWinControl (or is a popup menu) is a case or is left out with its reason, so that a new
// control fails the check until it is covered.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/menu_form_cases.h"
#include "tests/support/person_script.h"
#include "tests/support/source_tree.h"

namespace kyt::testing_util {

// A key that acts, as the keyboard sends it.
struct TActingKey {
  const char* Name;
  Word Key;
  TShiftState Shift;
  Char Sent;  // the character the keyboard sends with the key-down (0: none)
};
inline const TActingKey kKeyEnter{"Enter", VK_RETURN, {}, u'\r'};
inline const TActingKey kKeyEscape{"Escape", VK_ESCAPE, {}, Char{27}};
inline const TActingKey kKeySpace{"Space", VK_SPACE, {}, u' '};
inline const TActingKey kKeyF4{"F4", VK_F4, {}, 0};
inline const TActingKey kKeyAltDown{"Alt+Down", VK_DOWN, {ssAlt}, 0};
inline const TActingKey kKeyLetter{"g", 'G', {}, u'g'};
inline const TActingKey kActingKeys[] = {kKeyEnter, kKeyEscape,  kKeySpace,
                                         kKeyF4,    kKeyAltDown, kKeyLetter};

// What the handler a key runs does: nothing of the program's (the key's own effect is the
// action), or it shows a modal form, moves the focus to another control, closes the form.
enum TKeyAction : std::uint8_t { kaItsOwn, kaModal, kaFocus, kaCloseForm };

// Installs Run into the handler that Key runs (the focused control's OnClick, OnChange ...).
using TKeyHook =
    std::function<void(TWinControl& Focused, const TActingKey& Key, std::function<void()> Run)>;

// The control's OnKeyDown, for the key itself (every windowed control has it).
inline void HookOnKeyDown(TWinControl& C, const TActingKey& K, std::function<void()> Run) {
  C.OnKeyDown = [K, Run](TObject*, Word& Key, TShiftState) {
    if (Key == K.Key) Run();
  };
}
// A notification of the control's own (TNotifyEvent Member).
template <class T, TNotifyEvent T::*Member>
void HookEvent(TWinControl& C, const TActingKey&, std::function<void()> Run) {
  dynamic_cast<T&>(C).*Member = [Run](TObject*) { Run(); };
}

struct TKeyUse {
  TActingKey Key;
  // Where the key's action runs; nullptr: the key's own effect is the action (it closes or
  // moves an open list) and it runs nothing of the program's.
  TKeyHook Hook = nullptr;
  // The key's character reaches the control before the handler runs (a button's Space acts
  // at the key's release): the control and its form's preview may hear it, nothing else.
  bool CharFirst = false;
};

// Every acting key on the focused control's OnKeyDown.
inline std::vector<TKeyUse> ActingKeysOnKeyDown() {
  std::vector<TKeyUse> v;
  for (const TActingKey& k : kActingKeys) v.push_back({k, HookOnKeyDown});
  return v;
}

// Opens the focused control's list with F4 and moves its highlight one down (so that Enter
// takes another item).
inline void OpenListAndMove(TWinControl&) {
  HeadlessBackend().PressKey(VK_F4);
  HeadlessBackend().PressKey(VK_DOWN);
}

struct TKeyScene;

struct TKeyCharCase {
  const char* Name;
  const char* ClassName;  // the class the case covers
  // Makes the control on Form (owned by it, its parent) and returns the control that takes
  // the focus.
  std::function<TWinControl*(TForm& Form)> Make;
  std::vector<TKeyUse> Keys;
  // Runs once the control has the focus (opens its list or its cell editor).
  std::function<void(TWinControl& Control)> Prepare = nullptr;
  // Sends the key (nullptr: SendActingKey); may queue steps for the loops it opens (a menu
  // opened first, in whose loop the key is played).
  std::function<void(const TActingKey& Key, TKeyScene& Scene)> Press = nullptr;
};

// The keyboard sends the key: its modifiers, the key-down with its character, the releases.
inline void SendActingKey(const TActingKey& K) {
  HeadlessBackend().PressKey(K.Key, K.Shift, K.Sent);
}

// Wraps C's OnKeyPress so that every character it hears is written into Out as "<Name> <code>"
// before the handler the control had runs.
inline void SpyKeyPress(TWinControl& C, const std::string& Name, Log& Out) {
  TKeyPressEvent before = C.OnKeyPress;
  C.OnKeyPress = [&Out, Name, before](TObject* Sender, Char& Key) {
    Out.push_back(Name + " " + std::to_string(static_cast<int>(Key)));
    if (before) before(Sender, Key);
  };
}

struct TKeyScene {
  Log Elsewhere;  // characters heard by the other controls and forms
  Log Own;        // characters heard by the control and its form's preview
  std::unique_ptr<TForm> Other, Main, Dialog;
  TEdit* OtherEdit = nullptr;
  TEdit* MainEdit = nullptr;
  TMemo* DialogMemo = nullptr;
  TWinControl* Control = nullptr;
  std::deque<std::function<void()>> Steps;  // one per round of a nested loop
  bool DialogShown = false;
  TScopedLoopResponder Play{[this](Integer) {
    if (Dialog->Visible()) {
      DialogShown = true;
      Dialog->SetModalResult(mrCancel);
    } else if (!Steps.empty()) {
      const std::function<void()> step = std::move(Steps.front());
      Steps.pop_front();
      step();
    }
  }};

  TKeyScene() {
    // Other first: it is the application's main form, which Main is not (closing that one
    // would end the program).
    Other = MakeForm("Other", {600, 100, 900, 300}, Elsewhere);
    OtherEdit = PutOnForm<TEdit>(*Other, 10, 10, "OtherEdit", Elsewhere);
    Main = MakeForm("Main", {100, 100, 560, 420}, Own);
    MainEdit = PutOnForm<TEdit>(*Main, 10, 280, "MainEdit", Elsewhere);
    Dialog = MakeForm("Dialog", {200, 200, 500, 400}, Elsewhere);
    DialogMemo = PutOnForm<TMemo>(*Dialog, 10, 10, "DialogMemo", Elsewhere);
    Other->Show();
  }
  ~TKeyScene() {
    // The control's form first: its controls may refer to the others' handlers.
    Main.reset();
    Dialog.reset();
    Other.reset();
    Application().ProcessMessages();
  }
  TKeyScene(const TKeyScene&) = delete;
  TKeyScene& operator=(const TKeyScene&) = delete;

  // A form with KeyPreview whose characters go into Out.
  static std::unique_ptr<TForm> MakeForm(const std::string& Name, TRect R, Log& Out) {
    auto f = std::make_unique<TForm>();
    f->SetBoundsRect(R);
    f->SetKeyPreview(true);
    SpyKeyPress(*f, Name, Out);
    return f;
  }
  // A control on F whose characters go into Out.
  template <class T>
  static T* PutOnForm(TForm& F, Integer X, Integer Y, const std::string& Name, Log& Out) {
    auto* c = new T(&F);  // owned by the form
    c->SetParent(&F);
    c->SetBounds(X, Y, 120, 24);
    SpyKeyPress(*c, Name, Out);
    return c;
  }

  void Act(TKeyAction A) {
    switch (A) {
      case kaModal:
        Dialog->ShowModal();
        break;
      case kaFocus:
        MainEdit->SetFocus();
        break;
      case kaCloseForm:
        Main->Close();
        break;
      default:
        break;
    }
  }
};

inline const char* ActionName(TKeyAction A) {
  switch (A) {
    case kaModal:
      return "shows a modal form";
    case kaFocus:
      return "moves the focus";
    case kaCloseForm:
      return "closes the form";
    default:
      return "its own effect";
  }
}

// Runs every case with every key it lists: each key whose action runs in a handler once with
// each action, a key that is its own action once. No window may exist when it is called.
inline void CheckKeyCharCases(const std::vector<TKeyCharCase>& Cases) {
  // The person's backend and a short loop limit (a loop that does not end fails the case soon)
  // until the check ends, also when a case stops it.
  const TPersonAtTheDesk person;
  for (const TKeyCharCase& c : Cases) {
    for (const TKeyUse& use : c.Keys) {
      std::vector<TKeyAction> actions{kaItsOwn};
      if (use.Hook) actions = {kaModal, kaFocus, kaCloseForm};
      for (TKeyAction action : actions) {
        SCOPED_TRACE(std::string(c.Name) + ", " + use.Key.Name + ", " + ActionName(action));
        HeadlessBackend().ResetInput();
        {
          TKeyScene s;
          s.Control = c.Make(*s.Main);
          s.Main->Show();
          ASSERT_TRUE(s.Control->CanFocus());
          s.Control->SetFocus();
          if (c.Prepare) c.Prepare(*s.Control);
          TWinControl* focused = Screen().ActiveControl();
          ASSERT_NE(focused, nullptr);
          SpyKeyPress(*s.Control, "Control", s.Own);
          if (focused != s.Control) SpyKeyPress(*focused, "Focused", s.Own);
          Integer ran = 0;
          if (use.Hook) {
            use.Hook(*focused, use.Key, [&s, &ran, action] {
              if (++ran == 1) s.Act(action);
            });
          }
          s.Own.clear();
          s.Elsewhere.clear();
          try {
            if (c.Press) {
              c.Press(use.Key, s);
            } else {
              SendActingKey(use.Key);
            }
            Application().ProcessMessages();
          } catch (const EMessageLoopLimit&) {
            ADD_FAILURE() << "a loop did not end";
          }
          if (use.Hook) {
            EXPECT_EQ(ran, 1) << "the key ran its handler";
            if (action == kaModal) {
              EXPECT_TRUE(s.DialogShown);
            }
          }
          EXPECT_EQ(s.Elsewhere, Log{}) << "another control or form heard the character";
          if (use.CharFirst) {
            EXPECT_EQ(s.Own.size(), 2u) << "the control and its form's preview hear it";
          } else {
            EXPECT_EQ(s.Own, Log{}) << "the character of a key that acted or was taken";
          }
          EXPECT_EQ(s.DialogMemo->Text(), u"");
          EXPECT_TRUE(s.Steps.empty()) << "steps left unplayed";
        }
        if (Application().Terminated()) Application().Run();
      }
    }
  }
}

// ---- the scope --------------------------------------------------------------------------------

// The classes that the headers (*.h) of the source folders Dirs (paths from the top of the
// source tree) declare and that derive, directly or through classes declared there or in
// platform/controls, from TWinControl or TPopupMenu (those two included when declared there).
inline std::set<std::string> DeclaredKeyedClasses(const std::vector<std::string>& Dirs) {
  const std::filesystem::path top = SourceTop();
  const std::regex decl(R"(\bclass\s+(T\w+)\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(T\w+))");
  std::map<std::string, std::string> base;
  std::set<std::string> inDirs;
  auto scan = [&](const std::string& Dir, bool Keep) {
    for (const auto& e : std::filesystem::directory_iterator(top / Dir)) {
      if (e.path().extension() != ".h") continue;
      const std::string s = ReadSource(e.path());
      for (std::sregex_iterator m(s.begin(), s.end(), decl), end; m != end; ++m) {
        base[(*m)[1]] = (*m)[2];
        if (Keep) inDirs.insert((*m)[1]);
      }
    }
  };
  scan("platform/controls", false);
  for (const std::string& d : Dirs) scan(d, true);
  std::set<std::string> out;
  for (const std::string& c : inDirs) {
    for (std::string k = c; !k.empty();) {
      if (k == "TWinControl" || k == "TPopupMenu") {
        out.insert(c);
        break;
      }
      auto it = base.find(k);
      k = it == base.end() ? std::string() : it->second;
    }
  }
  return out;
}

// Every class of Declared is covered (a case) or left out (LeftOut: class and reason), never
// both, and every class covered or left out is declared.
inline void CheckClassScope(const std::set<std::string>& covered,
                            const std::map<std::string, std::string>& LeftOut,
                            const std::set<std::string>& Declared) {
  for (const std::string& d : Declared) {
    EXPECT_TRUE(covered.count(d) > 0 || LeftOut.count(d) > 0)
        << d << " is neither a case nor left out with its reason";
  }
  for (const auto& [name, reason] : LeftOut) {
    EXPECT_TRUE(Declared.count(name) > 0)
        << name << " is left out (" << reason << ") but no header declares it";
    EXPECT_EQ(covered.count(name), 0u) << name << " is both a case and left out";
  }
  for (const std::string& c : covered) {
    EXPECT_TRUE(Declared.count(c) > 0) << c << " is a case but no header declares it";
  }
}

inline void CheckKeyCharScope(const std::vector<TKeyCharCase>& Cases,
                              const std::map<std::string, std::string>& LeftOut,
                              const std::set<std::string>& Declared) {
  std::set<std::string> covered;
  for (const TKeyCharCase& c : Cases) covered.insert(c.ClassName);
  CheckClassScope(covered, LeftOut, Declared);
}

}  // namespace kyt::testing_util
