// Forms, modal forms and popup menus with their responders, nested message loops, and the
// release of controls from their own handlers.
#include <functional>
#include <memory>
#include <thread>

#include "platform/controls/buttons.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/menu_form_cases.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::LogKeyEvents;
using testing_util::LogMouseEvents;
using testing_util::TLoggingControl;

class Forms : public testing_util::ControlsTest {};

// A dialog at (500, 300) with an OK button and an edit field.
struct Dialog {
  Log Out;
  TForm F;
  TLoggingControl* Edit = new TLoggingControl(&F, &F, "Edit", Out, Bounds(10, 10, 80, 20));
  TLoggingControl* Ok = new TLoggingControl(&F, &F, "Ok", Out, Bounds(10, 40, 80, 25));
  Dialog() {
    F.SetBounds(500, 300, 200, 100);
    Ok->SetTabStop(false);
    Ok->OnClick = [this](TObject*) { F.SetModalResult(mrOk); };
    LogKeyEvents(*Edit, "Edit", Out);
    Edit->OnKeyPress = [this](TObject*, Char& k) {
      Out.push_back(std::string("Edit KeyPress ") + static_cast<char>(k));
      if (k == u'\r') F.SetModalResult(mrOk);
    };
    F.OnShow = [this](TObject*) { Out.push_back("OnShow"); };
    F.OnClose = [this](TObject*, TCloseAction& a) {
      Out.push_back("OnClose " + std::to_string(a));
    };
  }
};

// The form behind a dialog: at (0, 0), with a logging control X at (10, 10) whose mouse events
// are logged too.
struct FormBehind {
  Log Out;
  TForm Main;
  TLoggingControl* X = new TLoggingControl(&Main, &Main, "X", Out, Bounds(10, 10, 50, 50));
  FormBehind() {
    Main.SetBounds(0, 0, 300, 200);
    LogMouseEvents(*X, "X", Out);
  }
};

struct ModalCase {
  const char* Name;
  std::function<void(Dialog&, THeadlessBackend&)> Respond;  // empty: no responder
  TModalResult Expected;
  std::vector<std::string> ExpectedLog;
};

TEST_F(Forms, ShowModalAsksTheModalResponder) {
  const ModalCase cases[] = {
      {"OK clicked through the pointer",
       [](Dialog& d, THeadlessBackend& b) { b.Click(*d.Ok, 5, 5); },
       mrOk,
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "OnClose 1", "Edit KillFocus"}},
      {"Enter typed into the focused edit",
       [](Dialog&, THeadlessBackend& b) { b.TypeText(u"7\r"); },
       mrOk,
       // The form is done once Enter's character set its result: the key's release that
       // follows before ShowModal returns reaches it no more.
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "Edit KeyDown 55 []", "Edit KeyPress 7",
        "Edit KeyUp 55 []", "Edit KeyDown 13 []", "Edit KeyPress \r", "OnClose 1",
        "Edit KillFocus"}},
      {"the responder sets the result itself",
       [](Dialog& d, THeadlessBackend&) { d.F.SetModalResult(mrYes); },
       mrYes,
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "OnClose 1", "Edit KillFocus"}},
      {"the responder closes the form",
       [](Dialog& d, THeadlessBackend&) { d.F.Close(); },
       mrCancel,
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "OnClose 1", "Edit KillFocus"}},
      {"a responder that does nothing cancels",
       [](Dialog&, THeadlessBackend&) {},
       mrCancel,
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "OnClose 1", "Edit KillFocus"}},
      {"no responder cancels",
       nullptr,
       mrCancel,
       {"OnShow", "Edit SetFocus", "Edit OnEnter", "OnClose 1", "Edit KillFocus"}},
  };
  for (const ModalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    bool asked = false;
    TModalResponder responder;
    if (c.Respond) {
      responder = [&](TForm& f) {
        asked = true;
        EXPECT_EQ(&f, &d.F);
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.Modal());
        EXPECT_EQ(Screen().ActiveForm(), &d.F);
        EXPECT_TRUE(d.Edit->Focused());
        c.Respond(d, Desk());
      };
    }
    TScopedModalResponder scope(responder);
    EXPECT_EQ(d.F.ShowModal(), c.Expected);
    EXPECT_EQ(asked, static_cast<bool>(c.Respond));
    EXPECT_EQ(d.Out, c.ExpectedLog);
    EXPECT_FALSE(d.F.Visible());
    EXPECT_FALSE(d.F.Modal());
    EXPECT_EQ(Screen().ActiveForm(), nullptr);
  }
}

TEST_F(Forms, AModalFormShieldsTheFormsBehindIt) {
  FormBehind b;
  Log& out = b.Out;
  TLoggingControl& x = *b.X;
  TForm& main = b.Main;
  main.Show();
  out.clear();
  Dialog d;
  TScopedModalResponder scope([&](TForm&) {
    Desk().Click(x, 5, 5);
    KYT_EXPECT_RAISES(d.F.ShowModal(), EInvalidOperation, "Cannot make a visible window modal");
  });
  EXPECT_EQ(d.F.ShowModal(), mrCancel);
  // No pointer event reached X while the dialog was up; the focus went and came back.
  EXPECT_EQ(out, (Log{"X KillFocus", "X SetFocus"}));
  EXPECT_EQ(Screen().ActiveForm(), &main) << "the form behind is active again";
  out.clear();
  Desk().Click(x, 5, 5);
  EXPECT_EQ(out, (Log{"X Enter", "X Down L 5,5 [L]", "X Up L 5,5 []", "X Click"}))
      << "the pointer already stood on X";
}

// A control whose click opens a modal form: the release ends the capture and the pointer grab
// before the click runs, so that the dialog's OK takes the next click, and a key typed after
// the dialog closed reaches the focused control of the form behind. A button and a speed
// button (each clicking from its own MouseUp) and a plain control (the framework's click).
TEST_F(Forms, AModalFormOpenedByAClickTakesThePointer) {
  const struct {
    const char* Name;
    std::function<TControl*(TForm&)> Make;
    const char* Focused;  // the control of the form behind that the key reaches
  } openers[] = {
      {"button", [](TForm& f) -> TControl* { return new TButton(&f); },
       "Opener"},  // a press focuses a button
      {"speed button", [](TForm& f) -> TControl* { return new TSpeedButton(&f); }, "E"},
      {"plain control", [](TForm& f) -> TControl* { return new TCustomControl(&f); }, "E"},
  };
  for (const auto& o : openers) {
    SCOPED_TRACE(o.Name);
    Log out;
    TForm main;
    main.SetBounds(0, 0, 300, 200);
    auto* e = new TLoggingControl(&main, &main, "E", out, Bounds(10, 10, 80, 20));
    LogKeyEvents(*e, "E", out);
    TControl* opener = o.Make(main);
    opener->SetBounds(10, 50, 80, 25);
    opener->SetParent(&main);
    if (auto* w = dynamic_cast<TWinControl*>(opener)) LogKeyEvents(*w, "Opener", out);
    main.Show();
    Dialog d;
    TModalResult result = mrNone;
    bool captured = true;
    HWND grab = 1;
    opener->OnClick = [&](TObject*) {
      captured = opener->MouseCapture();
      grab = Desk().CaptureWindow();
      result = d.F.ShowModal();
    };
    TScopedModalResponder scope([&](TForm&) { Desk().Click(*d.Ok, 5, 5); });
    Desk().Click(*opener, 5, 5);
    EXPECT_FALSE(captured) << "the capture ended before the click";
    EXPECT_EQ(grab, 0u) << "the pointer grab ended before the click";
    EXPECT_EQ(result, mrOk) << "OK took the click";
    EXPECT_FALSE(d.F.Visible());
    EXPECT_EQ(Screen().ActiveForm(), &main);
    out.clear();
    Desk().TypeText(u"k");
    const std::string f = o.Focused;
    EXPECT_EQ(out, (Log{f + " KeyDown 75 []", f + " KeyPress k", f + " KeyUp 75 []"}));
    // Hidden, the main form goes without terminating the application for the next case.
    main.Hide();
  }
}

// The press on X holds the capture while X's handler shows the dialog: no pointer event, key,
// activation or focus reaches the form behind until the dialog is gone, and the window
// system's activation of that form brings the dialog forward instead.
TEST_F(Forms, AFormDisabledByAModalOneGetsNothingWhateverHoldsTheCapture) {
  FormBehind b;
  Log& out = b.Out;
  TLoggingControl& x = *b.X;
  TForm& main = b.Main;
  auto* y = new TLoggingControl(&main, &main, "Y", out, Bounds(100, 10, 50, 50));
  main.Show();
  Dialog d;
  TModalResult result = mrNone;
  x.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    result = d.F.ShowModal();
  };
  TScopedModalResponder scope([&](TForm&) {
    out.clear();
    Desk().MouseMove(x, 20, 20);          // the pointer leaves X for good
    Desk().MouseUp(*d.Ok, mbLeft, 5, 5);  // the release goes by position: no click
    Desk().Click(x, 5, 5);                // a press on the disabled form
    y->SetFocus();                        // Y becomes the form's active control for later
    TInputEvent activate;                 // the window system activates the form behind
    activate.Kind = ikActivate;
    activate.Wnd = main.Handle();
    PostInputEvent(activate);
    Application().ProcessMessages();
    EXPECT_EQ(Screen().ActiveForm(), &d.F);
    EXPECT_EQ(Desk().RaisedWindow(), d.F.Handle()) << "the dialog came forward";
    EXPECT_EQ(d.F.ModalResult(), mrNone);
    Desk().TypeText(u"q");
    Desk().Click(*d.Ok, 5, 5);
  });
  Desk().MouseDown(x, mbLeft, 5, 5);
  EXPECT_EQ(result, mrOk);
  // X heard only that the pointer left it; Y got the focus when the form was active again.
  EXPECT_EQ(out, (Log{"X Leave", "Y SetFocus"}));
  EXPECT_EQ(d.Out, (Log{"OnShow", "Edit SetFocus", "Edit OnEnter", "Edit KeyDown 81 []",
                        "Edit KeyPress q", "Edit KeyUp 81 []", "OnClose 1", "Edit KillFocus"}));
  EXPECT_EQ(Screen().ActiveForm(), &main);
}

TEST_F(Forms, PopupMenusAskThePopupResponder) {
  Log out;
  TForm f;
  f.SetBounds(50, 60, 200, 100);
  TLoggingControl a(nullptr, &f, "A", out, Bounds(10, 10, 50, 50));
  auto* menu = new TPopupMenu(&f);
  for (const char16_t* caption : {u"First", u"Second", u"Off"}) {
    auto* item = new TMenuItem(&f);
    item->SetCaption(caption);
    item->OnClick = [&out, caption](TObject*) {
      out.push_back("clicked " + StringToUtf8(caption));
    };
    menu->Items().Add(item);
  }
  menu->Items().Items(2)->SetEnabled(false);
  menu->OnPopup = [&out](TObject*) { out.push_back("OnPopup"); };
  a.SetPopupMenu(menu);
  f.Show();
  out.clear();

  TPoint at{-1, -1};
  TPopupMenu* seen = nullptr;
  {
    TScopedPopupResponder scope([&](TPopupMenu& m, TPoint p) {
      seen = &m;
      at = p;
      m.Items().Items(1)->Click();
      m.Items().Items(2)->Click();  // disabled: nothing
    });
    Desk().Click(a, 5, 7, mbRight);
  }
  EXPECT_EQ(seen, menu);
  EXPECT_EQ(at, (TPoint{65, 77})) << "the screen point of the release";
  EXPECT_EQ(menu->PopupComponent(), &a);
  EXPECT_EQ(out, (Log{"OnPopup", "clicked Second"}));

  out.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(a, 5, 7, mbRight);  // no responder: the menu closes without a choice
  EXPECT_EQ(out, (Log{"OnPopup"}));

  out.clear();
  a.OnContextPopup = [](TObject*, TPoint, bool& handled) { handled = true; };
  Desk().AdvanceTime(1000);
  Desk().Click(a, 5, 7, mbRight);
  EXPECT_TRUE(out.empty()) << "a handled context popup shows no menu";

  delete menu;
  EXPECT_EQ(a.PopupMenu(), nullptr) << "the control forgets a deleted menu";
  a.SetParent(nullptr);
}

TEST_F(Forms, AMenuAndItsControlsForgetEachOtherWhenDeleted) {
  // No owner here tells the menu or the controls of a deletion: each has to learn of it
  // itself. A and B share a menu, which pops up for A and then for B.
  Log out;
  TForm f;
  f.SetBounds(50, 60, 200, 100);
  auto menu = std::make_unique<TPopupMenu>();
  auto a = std::make_unique<TLoggingControl>(nullptr, &f, "A", out, Bounds(10, 10, 50, 50));
  auto b = std::make_unique<TLoggingControl>(nullptr, &f, "B", out, Bounds(70, 10, 50, 50));
  a->SetPopupMenu(menu.get());
  b->SetPopupMenu(menu.get());
  f.Show();
  Desk().Click(*a, 5, 7, mbRight);
  Desk().AdvanceTime(1000);
  Desk().Click(*b, 5, 7, mbRight);
  ASSERT_EQ(menu->PopupComponent(), b.get());
  // The control the menu last popped up for goes: the menu forgets it.
  b.reset();
  EXPECT_EQ(menu->PopupComponent(), nullptr);
  // The menu goes: A, for which it popped up before B, forgets it.
  menu.reset();
  EXPECT_EQ(a->PopupMenu(), nullptr);
  a.reset();
}

TEST_F(Forms, TheMenuKeyAndShiftF10PopUpTheFocusedControlsMenu) {
  // A memo (monospaced cells cw x th, text from 2 pixels in and 1 down, as the memo tests work
  // them out) and a control of 60 x 40 without a caret share one menu; a third control takes
  // the Menu key itself.
  Log out;
  TForm f;
  f.SetBounds(50, 60, 300, 200);
  auto* memo = new TMemo(&f);
  memo->Font().SetName(u"Courier New");
  memo->Font().SetSize(10);
  memo->SetParent(&f);
  memo->SetBounds(10, 10, 150, 80);
  memo->SetText(u"abc\r\nde");
  TLoggingControl a(nullptr, &f, "A", out, Bounds(170, 10, 60, 40));
  LogMouseEvents(a, "A", out);
  TLoggingControl b(nullptr, &f, "B", out, Bounds(170, 60, 60, 40));
  b.OnKeyDown = [](TObject*, Word& Key, TShiftState) {
    if (Key == VK_APPS) Key = 0;
  };
  auto* menu = new TPopupMenu(&f);
  menu->Items().Add(new TMenuItem(&f));
  for (TControl* c : std::initializer_list<TControl*>{memo, &a, &b}) c->SetPopupMenu(menu);
  f.Show();
  TBitmap cell(1, 1);
  cell.Canvas().Font().Assign(&memo->Font());
  const Integer cw = cell.Canvas().TextWidth(u"x"), th = cell.Canvas().TextHeight(u"x");
  // The caret after "de": column 2 of row 1.
  const TPoint atCaret = memo->ClientToScreen({2 + 2 * cw, 1 + th});
  const TPoint atMiddle = a.ClientToScreen({30, 20});
  const TPoint none{-5, -5};
  struct Case {
    const char* Name;
    TWinControl* Focus;
    Word Key;
    TShiftState Shift;
    TPoint Expected;
  };
  const Case cases[] = {
      {"Shift+F10 in the memo", memo, VK_F10, {ssShift}, atCaret},
      {"Menu key in the memo", memo, VK_APPS, {}, atCaret},
      {"F10 alone", memo, VK_F10, {}, none},
      {"Ctrl+Shift+F10", memo, VK_F10, {ssShift, ssCtrl}, none},
      {"Alt+Shift+F10", memo, VK_F10, {ssShift, ssAlt}, none},
      {"Menu key without a caret", &a, VK_APPS, {}, atMiddle},
      {"Shift+F10 without a caret", &a, VK_F10, {ssShift}, atMiddle},
      {"a control that takes the key", &b, VK_APPS, {}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Focus->SetFocus();
    if (c.Focus == memo) memo->SetSelStart(7);
    TPoint at = none;
    menu->SetPopupComponent(nullptr);
    out.clear();
    {
      TScopedPopupResponder scope([&](TPopupMenu& m, TPoint p) {
        EXPECT_EQ(&m, menu);
        at = p;
      });
      Desk().PressKey(c.Key, c.Shift);
    }
    EXPECT_EQ(at, c.Expected);
    if (c.Expected != none) {
      EXPECT_EQ(menu->PopupComponent(), c.Focus);
    }
    // OnContextPopup hears that the keys asked: the point (-1, -1).
    if (c.Focus == &a) {
      EXPECT_EQ(out, (Log{"A ContextPopup -1,-1"}));
    }
  }
  // A right-button release still pops the menu up at the pointer.
  TPoint at = none;
  {
    TScopedPopupResponder scope([&](TPopupMenu&, TPoint p) { at = p; });
    Desk().Click(a, 5, 7, mbRight);
  }
  EXPECT_EQ(at, a.ClientToScreen({5, 7}));
  a.SetParent(nullptr);
  b.SetParent(nullptr);
}

TEST_F(Forms, MenuItemsKeepTheirTree) {
  TMenuItem root;
  auto* a = new TMenuItem();
  auto* b = new TMenuItem();
  root.Add(a);
  root.Insert(0, b);
  EXPECT_EQ(root.IndexOf(a), 1);
  EXPECT_EQ(b->Parent(), &root);
  a->Add(b);  // moves b under a
  EXPECT_EQ(root.Count(), 1);
  EXPECT_EQ(a->Items(0), b);
  KYT_EXPECT_RAISES(b->Add(a), EInvalidOperation, "A menu item cannot contain itself");
  KYT_EXPECT_RAISES(root.Items(5), EListError, "Menu index out of range");
  delete b;
  EXPECT_EQ(a->Count(), 0);
}

// MouseBox-like use of a nested loop: wait until a press and a release have happened.
TEST_F(Forms, MenuItemsOwnACopyOfTheirBitmap) {
  TPopupMenu menu;
  EXPECT_EQ(menu.Alignment(), paLeft);
  menu.SetAlignment(paCenter);
  EXPECT_EQ(menu.Alignment(), paCenter);
  auto* item = new TMenuItem(&menu);
  EXPECT_TRUE(item->Bitmap().Empty()) << "made empty on first use";
  TBitmap b;
  b.SetSize(16, 16);
  b.Canvas().Brush().SetColor(clRed);
  b.Canvas().FillRect({0, 0, 16, 16});
  item->SetBitmap(&b);
  b.SetSize(2, 2);
  EXPECT_EQ(item->Bitmap().Width(), 16) << "a copy, not the caller's bitmap";
  EXPECT_EQ(item->Bitmap().GetPixel(5, 5), clRed);
  item->SetBitmap(nullptr);
  EXPECT_TRUE(item->Bitmap().Empty());
}

TEST_F(Forms, ANestedLoopEndsWhenItsConditionHolds) {
  Log out;
  TForm f;
  TLoggingControl c(nullptr, &f, "C", out, Bounds(0, 0, 100, 100));
  int state = 0;  // 1 after the press, 2 after the release
  c.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { state = 1; };
  c.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { state = 2; };
  f.Show();
  std::vector<Integer> rounds;
  TScopedLoopResponder scope([&](Integer round) {
    rounds.push_back(round);
    if (round == 2) Desk().MouseDown(c, mbLeft, 10, 10);
    if (round == 3) Desk().MouseUp(c, mbLeft, 30, 20);
  });
  Application().ProcessMessagesUntil([&] { return state == 2; });
  EXPECT_EQ(rounds, (std::vector<Integer>{1, 2, 3}));
  c.SetParent(nullptr);
}

TEST_F(Forms, ANestedLoopThatNeverEndsRaises) {
  struct Limit {
    Limit() { Application().SetLoopLimit(5); }
    ~Limit() { Application().SetLoopLimit(10000); }
  } limit;
  Integer asked = 0;
  TScopedLoopResponder scope([&](Integer) { ++asked; });
  KYT_EXPECT_RAISES(Application().ProcessMessagesUntil([] { return false; }), EMessageLoopLimit,
                    "Message loop did not end within 5 iterations");
  EXPECT_EQ(asked, 5);
  // A queue that refills itself ends the same way.
  HWND h = 0;
  TAllocatedHWnd w([&](TMessage& M) {
    if (M.Msg == WM_USER) PostMessage(h, WM_USER, 0, 0);
  });
  h = w.Handle();
  PostMessage(h, WM_USER, 0, 0);
  KYT_EXPECT_RAISES(Application().ProcessMessages(), EMessageLoopLimit,
                    "Message loop did not end within 5 iterations");
  DeallocateHWnd(h);
}

// A backend with a person in front of it: every wait delivers something, until the display
// goes away.
class TUserBackend : public THeadlessBackend {
 public:
  bool Interactive() const override { return true; }
  bool WaitEvents() override {
    ++Waits;
    return !Gone;
  }
  Integer Waits = 0;
  bool Gone = false;
};

TEST_F(Forms, ALoopAPersonDrivesIsNotLimited) {
  struct Installed {
    TUserBackend* Backend = new TUserBackend();
    Installed() {
      SetBackend(std::unique_ptr<TBackend>(Backend));
      Application().SetLoopLimit(5);
    }
    ~Installed() {
      Application().SetLoopLimit(10000);
      SetBackend(std::make_unique<THeadlessBackend>());
    }
  } user;
  EXPECT_EQ(user.Backend->Cursor(), Screen().Cursors(crDefault))
      << "a new backend shows the cursor at once";
  // 50 waits for input, ten times the limit: the user takes their time.
  Application().ProcessMessagesUntil([&] { return user.Backend->Waits == 50; });
  EXPECT_EQ(user.Backend->Waits, 50);
  // Once nothing can arrive any more, the limit ends the loop.
  user.Backend->Gone = true;
  KYT_EXPECT_RAISES(Application().ProcessMessagesUntil([] { return false; }), EMessageLoopLimit,
                    "Message loop did not end within 5 iterations");
}

TEST_F(Forms, AControlReleasedInItsClickHandlerGoesAfterTheHandler) {
  Log out;
  TForm f;
  auto* b = new TLoggingControl(&f, &f, "B", out, Bounds(10, 10, 40, 20));
  b->OnClick = [&](TObject* Sender) {
    auto* self = static_cast<TControl*>(Sender);
    self->Release();
    out.push_back("still here " + std::to_string(self->Width()));
  };
  f.Show();
  out.clear();
  Desk().Click(*b, 5, 5);
  EXPECT_EQ(out, (Log{"still here 40"}));
  EXPECT_EQ(f.ControlCount(), 0);
  EXPECT_EQ(f.ComponentCount(), 0);
  Desk().MouseMove(f, 20, 20);  // nothing left to reach the released control
}

TEST_F(Forms, AMenuItemClosesAndFreesItsForm) {
  auto* f = new TForm();
  f->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
  auto* menu = new TPopupMenu(f);
  auto* item = new TMenuItem(f);
  item->OnClick = [f](TObject*) { f->Close(); };
  menu->Items().Add(item);
  f->SetPopupMenu(menu);
  f->Show();
  const Integer forms = Screen().FormCount();
  TScopedPopupResponder scope([](TPopupMenu& m, TPoint) { m.Items().Items(0)->Click(); });
  Desk().Click(*f, 20, 20, mbRight);
  EXPECT_EQ(Screen().FormCount(), forms - 1);
}

TEST_F(Forms, AFormReleasedWhileModalOutlivesShowModal) {
  auto* f = new TForm();
  const Integer forms = Screen().FormCount();
  TScopedModalResponder scope([](TForm& m) {
    m.Release();
    Application().ProcessMessages();
    m.SetModalResult(mrAbort);
  });
  EXPECT_EQ(f->ShowModal(), mrAbort);
  EXPECT_EQ(Screen().FormCount(), forms);
  Application().ProcessMessages();
  EXPECT_EQ(Screen().FormCount(), forms - 1);
}

// A modal form that goes while ShowModal waits for a person ends the wait: hidden or released
// by its button's OnClick, deleted by a timer (nothing of it is read after), or with the main
// form closed or deleted (the application terminates, and every modal loop ends with it). The
// result is mrCancel unless one was set before. The form hidden or released gets OnClose.
TEST_F(Forms, AModalFormHiddenOrFreedEndsItsLoop) {
  SetBackend(std::make_unique<testing_util::TPersonBackend>());
  HeadlessBackend().MouseMove(TPoint{1900, 1070});
  Application().SetLoopLimit(50);
  struct Case {
    const char* Name;
    bool ByTimer;  // else the dialog's button's OnClick
    std::function<void(TForm*& Main, TForm*& Dialog)> Act;
    TModalResult Expected;
    bool DialogFreed;
    bool Terminated;
    Log ExpectedLog;
  };
  const Case cases[] = {
      {"the button hides it",
       false,
       [](TForm*&, TForm*& d) { d->Hide(); },
       mrCancel,
       false,
       false,
       {"OnClose"}},
      {"the button sets mrNo and hides it",
       false,
       [](TForm*&, TForm*& d) {
         d->SetModalResult(mrNo);
         d->Hide();
       },
       mrNo,
       false,
       false,
       {"OnClose"}},
      {"the button releases it",
       false,
       [](TForm*&, TForm*& d) { d->Release(); },
       mrCancel,
       true,
       false,
       {"OnClose"}},
      {"a timer deletes it",
       true,
       [](TForm*&, TForm*& d) {
         delete d;
         d = nullptr;
       },
       mrCancel,
       true,
       false,
       {}},
      {"a timer sets mrYes and deletes it",
       true,
       [](TForm*&, TForm*& d) {
         d->SetModalResult(mrYes);
         delete d;
         d = nullptr;
       },
       mrYes,
       true,
       false,
       {}},
      {"a timer closes the main form",
       true,
       [](TForm*& m, TForm*&) { m->Close(); },
       mrCancel,
       false,
       true,
       {"OnClose"}},
      {"a timer deletes the main form",
       true,
       [](TForm*& m, TForm*&) {
         delete m;
         m = nullptr;
       },
       mrCancel,
       false,
       true,
       {"OnClose"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Application().Terminated()) Application().Run();
    Log out;
    auto* main = new TForm();
    main->SetBounds(0, 0, 300, 200);
    ASSERT_EQ(Application().MainForm(), main);
    auto* dialog = new TForm();
    dialog->SetBounds(500, 300, 200, 100);
    dialog->OnClose = [&out](TObject*, TCloseAction&) { out.push_back("OnClose"); };
    auto* button = new TButton(dialog);
    button->SetParent(dialog);
    button->SetBounds(10, 10, 80, 25);
    TFreeWatch dialogGone(dialog);
    if (!c.ByTimer) button->OnClick = [&](TObject*) { c.Act(main, dialog); };
    TAllocatedHWnd timer([&](TMessage& M) {
      if (M.Msg != WM_TIMER) return;
      KillTimer(M.WParam == 1 ? timer.Handle() : 0, 1);
      c.Act(main, dialog);
    });
    main->Show();
    bool acted = false;
    TScopedLoopResponder person([&](Integer) {
      if (acted) return;
      acted = true;
      if (c.ByTimer) {
        SetTimer(timer.Handle(), 1, 10);
        HeadlessBackend().AdvanceTime(20);
      } else {
        HeadlessBackend().Click(*button, 5, 5);
      }
    });
    TModalResult r = mrNone;
    try {
      r = dialog->ShowModal();
    } catch (const EMessageLoopLimit&) {
      ADD_FAILURE() << "ShowModal did not return";
    }
    Application().ProcessMessages();
    EXPECT_EQ(r, c.Expected);
    EXPECT_EQ(out, c.ExpectedLog);
    EXPECT_EQ(dialogGone.Freed(), c.DialogFreed);
    EXPECT_EQ(Application().Terminated(), c.Terminated);
    if (!dialogGone.Freed()) {
      EXPECT_FALSE(dialog->Visible());
      EXPECT_FALSE(dialog->Modal());
      delete dialog;
    }
    delete main;
  }
  if (Application().Terminated()) Application().Run();
  Application().SetLoopLimit(10000);
  SetBackend(std::make_unique<THeadlessBackend>());
}

TEST_F(Forms, CloseDoesWhatTheActionSays) {
  TForm f;
  f.Show();
  bool allow = false;
  f.OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
  f.Close();
  EXPECT_TRUE(f.Visible()) << "refused by OnCloseQuery";
  allow = true;
  f.OnClose = [](TObject*, TCloseAction& a) { a = caNone; };
  f.Close();
  EXPECT_TRUE(f.Visible()) << "caNone";
  f.OnClose = nullptr;
  std::vector<std::string> seen;
  f.OnHide = [&](TObject*) { seen.push_back("OnHide"); };
  f.Close();
  EXPECT_FALSE(f.Visible()) << "caHide";
  EXPECT_EQ(seen, std::vector<std::string>{"OnHide"});
}

TEST_F(Forms, PositionPlacesTheFormOnTheDesktop) {
  TForm owner;
  owner.SetBounds(100, 100, 400, 300);
  struct PositionCase {
    TPosition Position;
    TRect Expected;
  };
  // The desktop is 1920 x 1080; centring puts the remaining space half on each side.
  const PositionCase cases[] = {
      {poDesigned, Bounds(7, 9, 200, 100)},
      {poDefault, Bounds(7, 9, 200, 100)},
      {poScreenCenter, Bounds(860, 490, 200, 100)},
      {poDesktopCenter, Bounds(860, 490, 200, 100)},
      {poOwnerFormCenter, Bounds(200, 200, 200, 100)},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Position));
    TForm f(&owner);
    f.SetBounds(7, 9, 200, 100);
    f.SetPosition(c.Position);
    f.Show();
    EXPECT_EQ(f.BoundsRect(), c.Expected);
    EXPECT_EQ(f.ClientToScreen({1, 2}), (TPoint{c.Expected.Left + 1, c.Expected.Top + 2}));
  }
}

// A form centred on its owner near an edge of the 1920 x 1080 desktop stays on it: a dialog of
// 520 x 360 on a form of 360 x 200 at the top would have its caption 60 pixels above the screen.
TEST_F(Forms, CentringOnAFormKeepsTheFormOnTheDesktop) {
  struct Case {
    TRect Owner, Expected;  // the form is 520 x 360
  };
  const Case cases[] = {
      {Bounds(680, 20, 360, 200), Bounds(600, 0, 520, 360)},      // above: moved down
      {Bounds(1850, 1040, 60, 30), Bounds(1400, 720, 520, 360)},  // right and below
      {Bounds(-200, 500, 100, 100), Bounds(0, 370, 520, 360)},    // left
      {Bounds(700, 400, 360, 200), Bounds(620, 320, 520, 360)},   // room enough: centred
  };
  for (const Case& c : cases) {
    TForm owner;
    owner.SetBoundsRect(c.Owner);
    TForm f(&owner);
    f.SetBounds(0, 0, 520, 360);
    f.SetPosition(poOwnerFormCenter);
    f.Show();
    EXPECT_EQ(f.BoundsRect(), c.Expected) << c.Owner.Left << "," << c.Owner.Top;
  }
}

TEST_F(Forms, TheScreenKnowsTheFormsAndTheBackendTheCaption) {
  const Integer before = Screen().FormCount();
  TForm a, b;
  EXPECT_EQ(Screen().FormCount(), before + 2);
  EXPECT_EQ(Screen().Forms(before + 1), &b);
  KYT_EXPECT_RAISES(Screen().Forms(before + 2), EListError,
                    "List index out of bounds (" + std::to_string(before + 2) + ")");
  a.SetCaption(u"Editing Row 3");
  a.Show();
  EXPECT_TRUE(Desk().WindowShown(a.Handle()));
  EXPECT_EQ(Desk().WindowCaption(a.Handle()), u"Editing Row 3");
  a.SetCaption(u"Other");
  EXPECT_EQ(Desk().WindowCaption(a.Handle()), u"Other");
  a.Hide();
  EXPECT_FALSE(Desk().WindowShown(a.Handle()));
  TCustomControl inner;
  inner.SetParent(&b);
  TGraphicControl g;
  g.SetParent(&inner);
  EXPECT_EQ(GetParentForm(&g), &b);
  EXPECT_EQ(GetParentForm(&b), &b);
  inner.SetParent(nullptr);
  EXPECT_EQ(GetParentForm(&g), nullptr);
  g.SetParent(nullptr);
}

TEST_F(Forms, RunReturnsUnderTheHeadlessBackend) {
  Integer handled = 0;
  TAllocatedHWnd w([&](TMessage& M) { handled += M.Msg == WM_USER; });
  PostMessage(w.Handle(), WM_USER, 0, 0);
  Application().Run();
  EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

class Lifecycle : public testing_util::ControlsTest {};

// Counts the WM_USER messages it receives.
class TCounting : public TCustomControl {
 public:
  TCounting(TWinControl* Parent, Integer& Count) : FCount(Count) {
    SetBounds(5, 5, 20, 20);
    SetTabStop(true);
    SetParent(Parent);
  }

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_USER) ++FCount;
    TCustomControl::WndProc(M);
  }

 private:
  Integer& FCount;
};

TEST_F(Lifecycle, DeletingAControlDropsItsMessagesTimersAndFocus) {
  TForm f;
  Integer received = 0;
  auto* c = new TCounting(&f, received);
  f.Show();
  ASSERT_TRUE(c->Focused());
  ASSERT_TRUE(c->HandleAllocated()) << "showing the form made the handles";
  const HWND h = c->Handle();
  PostMessage(h, WM_USER, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(received, 1);
  PostMessage(h, WM_USER, 0, 0);
  SetTimer(h, 1, 10);
  delete c;
  Application().ProcessMessages();
  Desk().AdvanceTime(50);
  EXPECT_EQ(received, 1) << "the queued message was dropped";
  EXPECT_EQ(Desk().TimerCount(), 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(f.ActiveControl(), nullptr);
  EXPECT_EQ(Screen().ActiveControl(), &f) << "the focus went to the form, as when hiding";
  std::vector<TWinControl*> order;
  f.GetTabOrderList(order);
  EXPECT_TRUE(order.empty());
  std::string typed;
  f.OnKeyPress = [&](TObject*, Char& k) { typed += static_cast<char>(k); };
  Desk().TypeText(u"ok");
  EXPECT_EQ(typed, "ok") << "keys go to the form";
}

TEST_F(Lifecycle, AHandlerRaisingWhileAParentIsDeletedDoesNotEndTheProgram) {
  TForm f;
  auto* panel = new TCustomControl(&f);
  panel->SetBounds(0, 0, 100, 100);
  panel->SetParent(&f);
  Integer unused = 0;
  auto* e = new TCounting(panel, unused);
  e->OnExit = [](TObject*) { throw EConvertError(u"exit refused"); };
  f.Show();
  ASSERT_TRUE(e->Focused());
  delete panel;
  EXPECT_EQ(e->Parent(), nullptr) << "the child stays with its owner, without parent";
  EXPECT_FALSE(e->Focused());
  EXPECT_EQ(Application().ExceptionLog(), std::vector<String>{u"exit refused"});
  EXPECT_EQ(f.ControlCount(), 0);
}

// A switch that, when turned on, turns off the others of its group on the same parent.
class TGroupSwitch : public TGraphicControl {
 public:
  TGroupSwitch(TWinControl* Parent, Integer Group, Log& Out, const std::string& Name)
      : FGroup(Group), FOut(Out), FName(Name) {
    SetParent(Parent);
  }
  bool On = false;
  bool Stop = false;  // answer the announcement with a non-zero Result
  void TurnOn() {
    On = true;
    TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroup), reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(m);
  }

 protected:
  void WndProc(TMessage& M) override {
    if (M.Msg == CM_BUTTONPRESSED) {
      FOut.push_back(FName + " heard group " + std::to_string(M.WParam));
      if (static_cast<Integer>(M.WParam) == FGroup && M.LParam != reinterpret_cast<LPARAM>(this))
        On = false;
      if (Stop) M.Result = 1;
      return;
    }
    TGraphicControl::WndProc(M);
  }

 private:
  Integer FGroup;
  Log& FOut;
  std::string FName;
};

TEST_F(Lifecycle, BroadcastReachesEverySiblingUntilOneAnswers) {
  Log out;
  TCustomControl panel;
  TGroupSwitch a(&panel, 1, out, "a"), b(&panel, 1, out, "b"), c(&panel, 2, out, "c"),
      d(&panel, 1, out, "d");
  a.On = b.On = c.On = d.On = true;
  b.TurnOn();
  EXPECT_EQ(out, (Log{"a heard group 1", "b heard group 1", "c heard group 1", "d heard group 1"}));
  EXPECT_FALSE(a.On);
  EXPECT_TRUE(b.On) << "the sender";
  EXPECT_TRUE(c.On) << "another group";
  EXPECT_FALSE(d.On);
  out.clear();
  c.Stop = true;
  a.TurnOn();
  EXPECT_EQ(out, (Log{"a heard group 1", "b heard group 1", "c heard group 1"}));
  EXPECT_FALSE(b.On);
  for (TControl* k : {static_cast<TControl*>(&a), static_cast<TControl*>(&b),
                      static_cast<TControl*>(&c), static_cast<TControl*>(&d)})
    k->SetParent(nullptr);
}

TEST_F(Lifecycle, ControlsAreForTheUserInterfaceThreadOnly) {
  TAllocatedHWnd w([](TMessage&) {});
  const HWND h = w.Handle();
  EXPECT_DEBUG_DEATH(
      {
        std::thread t([h] { PostMessage(h, WM_USER, 0, 0); });
        t.join();
      },
      "user-interface thread");
}

}  // namespace
}  // namespace kyt
