// What the framework offers display backends: window events (close, move, activation, the
// pointer leaving), the composition of a window's picture, the screen's size from the backend,
// the clipboard provider, hints on the backend's clock and the menu window of an interactive
// backend.
#include <memory>

#include "platform/controls/buttons.h"
#include "platform/controls/caret.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/menu_form_cases.h"

namespace kyt {
namespace {

using testing_util::AddLoggingMenuItems;
using testing_util::Log;
using testing_util::LogMouseEvents;
using testing_util::TLoggingControl;
using testing_util::TMenuOpener;
using testing_util::TMenuOpening;
using testing_util::VisibleMenuWindows;

// A headless backend that says a person sits in front of it, reports another desktop and
// records the moves it is asked for.
class TRecordingBackend : public THeadlessBackend {
 public:
  bool Interactive() const override { return FInteractive; }
  Integer ScreenWidth() const override { return 1280; }
  Integer ScreenHeight() const override { return 1024; }
  Integer PixelsPerInch() const override { return 120; }
  void MoveWindow(HWND Wnd, const TRect& Bounds) override {
    Moves.push_back({Wnd, Bounds});
    THeadlessBackend::MoveWindow(Wnd, Bounds);
  }
  void ActivateWindow(HWND Wnd, bool Raise) override {
    Activations.push_back({Wnd, Raise});
    THeadlessBackend::ActivateWindow(Wnd, Raise);
  }
  bool FInteractive = false;
  std::vector<std::pair<HWND, TRect>> Moves;
  std::vector<std::pair<HWND, bool>> Activations;
};

class WindowEvents : public testing_util::ControlsTest {
 protected:
  // Installs a recording backend for the test (no window may exist then).
  TRecordingBackend& Install() {
    auto b = std::make_unique<TRecordingBackend>();
    TRecordingBackend& r = *b;
    SetBackend(std::move(b));
    HeadlessBackend().MouseMove(TPoint{1900, 1070});
    return r;
  }
  void TearDown() override {
    ControlsTest::TearDown();
    SetBackend(std::make_unique<THeadlessBackend>());
  }
};

void Post(TInputKind Kind, HWND Wnd, TRect Bounds = {}) {
  TInputEvent e;
  e.Kind = Kind;
  e.Wnd = Wnd;
  e.Bounds = Bounds;
  PostInputEvent(e);
  Application().ProcessMessages();
}

TEST_F(WindowEvents, TheScreenReportsTheBackendsDesktop) {
  EXPECT_EQ(Screen().Width(), 1920);
  EXPECT_EQ(Screen().Height(), 1080);
  EXPECT_EQ(Screen().PixelsPerInch(), 96);
  Install();
  EXPECT_EQ(Screen().Width(), 1280);
  EXPECT_EQ(Screen().Height(), 1024);
  EXPECT_EQ(Screen().PixelsPerInch(), 120);
}

TEST_F(WindowEvents, ACloseRequestClosesTheFormThroughItsHandlers) {
  TForm f;
  Log out;
  bool allow = false;
  f.OnCloseQuery = [&](TObject*, bool& can) {
    out.push_back("CloseQuery");
    can = allow;
  };
  f.OnClose = [&](TObject*, TCloseAction&) { out.push_back("Close"); };
  f.Show();
  Post(ikCloseRequest, f.Handle());
  EXPECT_TRUE(f.Visible()) << "the query refused";
  allow = true;
  Post(ikCloseRequest, f.Handle());
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(out, (Log{"CloseQuery", "CloseQuery", "Close"}));
}

// Another program destroyed the window: the form is closed without asking OnCloseQuery (its
// answer could not keep a window that is gone), and hidden whatever action OnClose chose short
// of caFree; a modal form's loop ends with mrCancel; a drop-down list closes up.
TEST_F(WindowEvents, AFormWhoseWindowWasDestroyedIsClosedWithoutAsking) {
  for (TCloseAction action : {caHide, caNone, caMinimize}) {
    SCOPED_TRACE(static_cast<int>(action));
    TForm f;
    Log out;
    f.OnCloseQuery = [&](TObject*, bool& can) {
      out.push_back("CloseQuery");
      can = false;
    };
    f.OnClose = [&](TObject*, TCloseAction& a) {
      out.push_back("Close");
      a = action;
    };
    f.Show();
    Post(ikWindowDestroyed, f.Handle());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(out, Log{"Close"});
  }

  TForm main, dialog;
  main.SetBounds(0, 0, 300, 200);
  dialog.SetBounds(400, 0, 200, 100);
  Log out;
  dialog.OnCloseQuery = [&](TObject*, bool& can) {
    out.push_back("CloseQuery");
    can = false;
  };
  main.Show();
  TScopedModalResponder scope([&](TForm&) {
    Post(ikWindowDestroyed, dialog.Handle());
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_EQ(out, Log{});
  EXPECT_TRUE(main.Active());

  auto* combo = new TComboBox(&main);
  combo->SetParent(&main);
  combo->Items().Add(u"one");
  combo->SetDroppedDown(true);
  Application().ProcessMessages();
  ASSERT_TRUE(combo->DroppedDown());
  TForm* list = nullptr;
  for (Integer i = 0; i < Screen().FormCount(); ++i)
    if (Screen().Forms(i)->ClassName() == u"TDropDownForm" && Screen().Forms(i)->Visible())
      list = Screen().Forms(i);
  ASSERT_NE(list, nullptr);
  Post(ikWindowDestroyed, list->Handle());
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(list->Visible());
  EXPECT_TRUE(main.Visible());
}

TEST_F(WindowEvents, AFormDisabledByAModalOneRefusesToCloseAndBringsTheModalFormForward) {
  TForm main;
  Log out;
  main.OnCloseQuery = [&](TObject*, bool&) { out.push_back("CloseQuery"); };
  main.OnClose = [&](TObject*, TCloseAction&) { out.push_back("Close"); };
  main.SetBounds(0, 0, 300, 200);
  main.Show();
  TForm dialog;
  dialog.SetBounds(400, 0, 200, 100);
  TScopedModalResponder scope([&](TForm&) {
    Post(ikCloseRequest, main.Handle());
    EXPECT_TRUE(main.Visible());
    EXPECT_TRUE(dialog.Active());
    EXPECT_EQ(HeadlessBackend().RaisedWindow(), dialog.Handle());
    dialog.SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(out, Log{}) << "no handler of the form behind ran";
  EXPECT_TRUE(main.Active());
  Post(ikCloseRequest, main.Handle());
  EXPECT_FALSE(main.Visible());
  EXPECT_EQ(out, (Log{"CloseQuery", "Close"}));
}

TEST_F(WindowEvents, AMoveByTheUserIsAppliedWithoutBeingSentBack) {
  TRecordingBackend& b = Install();
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* p = new TPanel(&f);
  p->SetParent(&f);
  p->SetAlign(alBottom);
  p->SetHeight(40);
  int resized = 0;
  f.OnResize = [&](TObject*) { ++resized; };
  f.Show();
  b.Moves.clear();
  Post(ikWindowMoved, f.Handle(), {150, 120, 150 + 400, 120 + 250});
  EXPECT_EQ(f.BoundsRect(), (TRect{150, 120, 550, 370}));
  EXPECT_EQ(resized, 1);
  // The bottom-aligned panel follows: 250 - 40 = 210.
  EXPECT_EQ(p->Top(), 210);
  EXPECT_EQ(p->Width(), 400);
  for (const auto& m : b.Moves) EXPECT_NE(m.first, f.Handle()) << "the form's move was echoed";
  // A move by the program is sent.
  f.SetBounds(10, 10, 400, 250);
  ASSERT_FALSE(b.Moves.empty());
  EXPECT_EQ(b.Moves.back().first, f.Handle());
}

TEST_F(WindowEvents, ASizeTheFormRefusesOrAltersIsSentBackToTheWindow) {
  TRecordingBackend& b = Install();
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  f.Show();
  bool refuse = true;
  f.OnCanResize = [&](TObject*, Integer& w, Integer&, bool& r) {
    if (refuse) {
      r = false;
    } else {
      w = 320;
    }
  };
  b.Moves.clear();
  Post(ikWindowMoved, f.Handle(), {150, 120, 150 + 400, 120 + 250});
  EXPECT_EQ(f.BoundsRect(), (TRect{150, 120, 450, 320}));
  ASSERT_EQ(b.Moves.size(), 1u);
  EXPECT_EQ(b.Moves[0].first, f.Handle());
  EXPECT_EQ(b.Moves[0].second, (TRect{150, 120, 450, 320}));
  refuse = false;
  b.Moves.clear();
  Post(ikWindowMoved, f.Handle(), {150, 120, 150 + 400, 120 + 250});
  EXPECT_EQ(f.BoundsRect(), (TRect{150, 120, 470, 370}));
  ASSERT_EQ(b.Moves.size(), 1u);
  EXPECT_EQ(b.Moves[0].second, (TRect{150, 120, 470, 370}));
  // A size taken as asked is not sent back.
  b.Moves.clear();
  f.OnCanResize = nullptr;
  Post(ikWindowMoved, f.Handle(), {150, 120, 150 + 500, 120 + 250});
  EXPECT_EQ(f.BoundsRect(), (TRect{150, 120, 650, 370}));
  for (const auto& m : b.Moves) EXPECT_NE(m.first, f.Handle());
}

// A window manager's frame around a form: the form keeps the frame's corner as its Left and
// Top, and its client area, where the pointer finds its controls, lies at the frame offset
// from there.
TEST_F(WindowEvents, AFramedFormsClientAreaLiesAtTheFrameOffset) {
  TRecordingBackend& b = Install();
  Log out;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* a = new TLoggingControl(&f, &f, "A", out, Bounds(10, 10, 100, 50));
  LogMouseEvents(*a, "A", out);
  f.Show();
  TInputEvent e;
  e.Kind = ikWindowMoved;
  e.Wnd = f.Handle();
  e.Bounds = {100, 100, 400, 300};
  e.FrameOffset = {4, 24};
  PostInputEvent(e);
  Application().ProcessMessages();
  EXPECT_EQ(f.BoundsRect(), (TRect{100, 100, 400, 300}));
  EXPECT_TRUE(b.Moves.empty() || b.Moves.back().first != f.Handle());
  // The client area's corner: (100 + 4, 100 + 24); A's point (5, 5) is 10 + 5 further.
  EXPECT_EQ(f.ClientOrigin(), (TPoint{104, 124}));
  EXPECT_EQ(a->ClientToScreen({5, 5}), (TPoint{119, 139}));
  out.clear();
  Desk().Click(TPoint{119, 139});
  EXPECT_EQ(out, (Log{"A Enter", "A Move 5,5 []", "A Down L 5,5 [L]", "A Up L 5,5 []", "A Click"}));
  // The frame's corner itself is outside the client area: no control is there.
  out.clear();
  Desk().Click(TPoint{102, 110});
  EXPECT_EQ(out, Log{"A Leave"});
}

TEST_F(WindowEvents, ActivationFollowsTheWindowAndDeactivationClosesDropDowns) {
  TForm a, c;
  a.SetBounds(0, 0, 200, 100);
  c.SetBounds(300, 0, 200, 100);
  a.Show();
  c.Show();
  EXPECT_TRUE(c.Active());
  Post(ikActivate, a.Handle());
  EXPECT_TRUE(a.Active());
  auto* combo = new TComboBox(&a);
  combo->SetParent(&a);
  combo->Items().Add(u"one");
  combo->SetDroppedDown(true);
  Application().ProcessMessages();
  ASSERT_TRUE(combo->DroppedDown());
  Post(ikDeactivate, a.Handle());
  EXPECT_FALSE(combo->DroppedDown());
}

// Another program takes the keyboard from the active form's window: the form is active no more
// and its focused control loses the focus (and the caret) but stays its active control. A click
// into the form activates it again and asks the backend for the keyboard; the window system
// giving the keyboard back activates it without asking. A deactivation of a window whose form
// is no longer the active one (a click activated another form meanwhile) changes nothing.
TEST_F(WindowEvents, DeactivationLeavesNoFormActiveAndAClickActivatesAgain) {
  TRecordingBackend& b = Install();
  Log out;
  TForm a, c;
  a.SetBounds(0, 0, 300, 100);
  c.SetBounds(400, 0, 300, 100);
  auto* edit = new TEdit(&a);
  edit->SetParent(&a);
  edit->SetBounds(10, 10, 100, 24);
  auto* y = new TLoggingControl(&c, &c, "Y", out, Bounds(10, 10, 100, 50));
  c.Show();
  a.Show();
  edit->SetFocus();
  ASSERT_EQ(CaretOwner(), edit->Handle());

  struct Case {
    const char* Name;
    bool ByClick;  // a click into the edit, or the window system's activation
  };
  for (const Case& k : {Case{"click", true}, Case{"window system", false}}) {
    SCOPED_TRACE(k.Name);
    Post(ikDeactivate, a.Handle());
    EXPECT_FALSE(a.Active());
    EXPECT_EQ(Screen().ActiveForm(), nullptr);
    EXPECT_EQ(Screen().ActiveControl(), nullptr);
    EXPECT_FALSE(edit->Focused());
    EXPECT_EQ(CaretOwner(), HWND{0}) << "no caret in a form without the keyboard";
    EXPECT_EQ(a.ActiveControl(), edit);
    // Typing reaches no control of the program.
    Desk().TypeText(u"q");
    EXPECT_EQ(edit->Text(), u"");
    Desk().ResetInput();
    b.Activations.clear();
    if (k.ByClick) {
      Desk().Click(*edit, 5, 5);
      EXPECT_EQ(b.Activations, (std::vector<std::pair<HWND, bool>>{{a.Handle(), false}}))
          << "the keyboard is asked for";
    } else {
      Post(ikActivate, a.Handle());
      EXPECT_TRUE(b.Activations.empty()) << "the window system is not told back";
    }
    EXPECT_TRUE(a.Active());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(CaretOwner(), edit->Handle());
    Desk().TypeText(u"k");
    EXPECT_EQ(edit->Text(), u"k");
    edit->SetText(u"");
  }

  // A click activates C while the deactivation of A's window waits in the queue.
  out.clear();
  TInputEvent late;
  late.Kind = ikDeactivate;
  late.Wnd = a.Handle();
  Desk().Click(*y, 5, 5);
  PostInputEvent(late);
  Application().ProcessMessages();
  EXPECT_TRUE(c.Active());
  EXPECT_TRUE(y->Focused());
  EXPECT_EQ(out, (Log{"Y SetFocus"}));
}

// While a modal form is shown and another program has the keyboard, a press on the form it
// disables brings the modal form forward with the keyboard.
TEST_F(WindowEvents, APressOnAFormDisabledByAModalOneActivatesTheModalForm) {
  TForm owner, dialog;
  owner.SetBounds(0, 0, 300, 200);
  dialog.SetBounds(400, 0, 200, 100);
  auto* x = new TEdit(&owner);
  x->SetParent(&owner);
  x->SetBounds(10, 10, 100, 24);
  owner.Show();
  TScopedModalResponder responder([&](TForm& f) {
    ASSERT_EQ(&f, &dialog);
    Post(ikDeactivate, dialog.Handle());
    EXPECT_FALSE(dialog.Active());
    Desk().Click(*x, 5, 5);
    EXPECT_TRUE(dialog.Active());
    EXPECT_FALSE(x->Focused());
    EXPECT_EQ(Desk().ActivatedWindow(), dialog.Handle());
    EXPECT_EQ(Desk().RaisedWindow(), dialog.Handle());
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(owner.Active());
}

TEST_F(WindowEvents, ThePointerLeavingEveryWindowSendsLeave) {
  Log out;
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* a = new TLoggingControl(&f, &f, "A", out, Bounds(10, 10, 100, 50));
  a->SetTabStop(false);
  LogMouseEvents(*a, "A", out);
  f.Show();
  out.clear();
  Desk().MouseMove(*a, 5, 5);
  Post(ikPointerLeft, 0);
  EXPECT_EQ(out, (Log{"A Enter", "A Move 5,5 []", "A Leave"}));
}

TEST_F(WindowEvents, ComposeWindowWritesOnlyTheClip) {
  TForm f;
  f.SetBounds(0, 0, 100, 80);
  f.SetColor(clRed);
  auto* p = new TPanel(&f);
  p->SetParent(&f);
  p->SetBounds(20, 10, 40, 30);
  p->SetBevelOuter(bvNone);
  p->SetColor(clBlue);
  f.Show();
  Desk().CaptureForm(f);  // paints
  TBitmap dest(100, 80);
  dest.Canvas().Brush().SetColor(clLime);
  dest.Canvas().FillRect({0, 0, 100, 80});
  ComposeWindow(f, dest, {15, 5, 30, 20});
  // Inside the clip: the form (red) left of the panel, the panel (blue) from x = 20, y = 10.
  EXPECT_EQ(dest.Canvas().Pixels(16, 6), clRed);
  EXPECT_EQ(dest.Canvas().Pixels(25, 15), clBlue);
  EXPECT_EQ(dest.Canvas().Pixels(29, 19), clBlue);
  // Outside it nothing was written.
  EXPECT_EQ(dest.Canvas().Pixels(14, 15), clLime);
  EXPECT_EQ(dest.Canvas().Pixels(30, 15), clLime);
  EXPECT_EQ(dest.Canvas().Pixels(25, 20), clLime);
  // Where the panel's surface lies in the form's, and whose window it is in.
  EXPECT_EQ(SurfaceOrigin(*p), (TPoint{20, 10}));
  EXPECT_EQ(&TopLevelControl(*p), &f);
  EXPECT_EQ(WindowControl(p->Handle()), p);
  EXPECT_TRUE(WindowTraits(f.Handle()).Form);
  EXPECT_FALSE(WindowTraits(p->Handle()).Form);
}

// A clipboard provider standing for another program.
class TFakeProvider : public TClipboardProvider {
 public:
  void Announce() override {
    ++Announced;
    Foreign = false;
  }
  bool ForeignOwner() override { return Foreign; }
  bool ReadText(String& Text) override {
    if (!HasText) return false;
    Text = u"from elsewhere";
    return true;
  }
  bool ReadPng(TBytes& Data) override {
    if (Png.empty()) return false;
    Data = Png;
    return true;
  }
  int Announced = 0;
  bool Foreign = false;
  bool HasText = true;
  TBytes Png;
};

TEST_F(WindowEvents, TheClipboardAnnouncesItsPutsAndReadsAnotherOwner) {
  TFakeProvider p;
  SetClipboardProvider(&p);
  struct TRestore {
    ~TRestore() { SetClipboardProvider(nullptr); }
  } restore;
  Clipboard().SetAsText(u"mine");
  EXPECT_EQ(p.Announced, 1);
  EXPECT_EQ(Clipboard().AsText(), u"mine");
  // Another program took the clipboard.
  p.Foreign = true;
  EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard().AsText(), u"from elsewhere");
  EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
  // Its picture: a 2 x 1 PNG, red then blue.
  TBitmap src(2, 1);
  src.Canvas().Pixels(0, 0);
  src.Canvas().SetPixels(0, 0, clRed);
  src.Canvas().SetPixels(1, 0, clBlue);
  TPngImage png;
  png.Assign(&src);
  p.Png = png.SaveToBytes();
  TBitmap got;
  Clipboard().AssignTo(&got);
  ASSERT_EQ(got.Width(), 2);
  EXPECT_EQ(got.Canvas().Pixels(0, 0), clRed);
  EXPECT_EQ(got.Canvas().Pixels(1, 0), clBlue);
  // A put takes it back.
  Clipboard().SetAsText(u"again");
  EXPECT_EQ(p.Announced, 2);
  EXPECT_EQ(Clipboard().AsText(), u"again");
  Clipboard().Clear();
  EXPECT_EQ(p.Announced, 3);
}

TEST_F(WindowEvents, AHintShowsAfterThePauseAndGoesAfterItsTime) {
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* b = new TButton(&f);
  b->SetParent(&f);
  b->SetBounds(10, 10, 80, 25);
  b->SetHint(u"Save the file");
  b->SetShowHint(true);
  f.Show();
  Desk().MouseMove(*b, 5, 5);  // (115, 115) on the screen
  Desk().AdvanceTime(HintPause - 1);
  EXPECT_EQ(HintWindow(), nullptr);
  Desk().AdvanceTime(1);
  TForm* h = HintWindow();
  ASSERT_NE(h, nullptr);
  // 20 pixels below the pointer.
  EXPECT_EQ(h->Left(), 115);
  EXPECT_EQ(h->Top(), 135);
  EXPECT_FALSE(h->Active()) << "a hint takes no keys";
  EXPECT_TRUE(f.Active());
  const auto pic = Desk().CaptureForm(*h);
  EXPECT_EQ(pic->Canvas().Pixels(0, 0), clBlack);
  EXPECT_EQ(pic->Canvas().Pixels(1, 1), ColorToRGB(clInfoBk));
  Desk().AdvanceTime(HintHidePause - 1);
  EXPECT_NE(HintWindow(), nullptr);
  Desk().AdvanceTime(1);
  EXPECT_EQ(HintWindow(), nullptr);
  // Resting on longer shows nothing again until the pointer left the control.
  Desk().MouseMove(*b, 6, 5);
  Desk().AdvanceTime(1000);
  EXPECT_EQ(HintWindow(), nullptr);
  Desk().MouseMove(f, 200, 150);
  Desk().MouseMove(*b, 5, 5);
  Desk().AdvanceTime(HintPause);
  EXPECT_NE(HintWindow(), nullptr);
  // A key takes it away.
  Desk().PressKey(VK_SHIFT);
  EXPECT_EQ(HintWindow(), nullptr);
  // Without ShowHint nothing shows.
  b->SetShowHint(false);
  Desk().MouseMove(f, 200, 150);
  Desk().MouseMove(*b, 5, 5);
  Desk().AdvanceTime(HintPause * 2);
  EXPECT_EQ(HintWindow(), nullptr);
  Application().ProcessMessages();
}

// A popup menu with a separator, a disabled item and a submenu; the clicks go into Out.
struct MenuScene {
  Log Out;
  TPopupMenu Menu;
  TMenuItem* Add(TMenuItem& Parent, const char16_t* Caption) {
    auto* i = new TMenuItem();
    i->SetCaption(Caption);
    const std::string name = StringToUtf8(Caption);
    i->OnClick = [this, name](TObject*) { Out.push_back(name); };
    Parent.Add(i);
    return i;
  }
  MenuScene() {
    Add(Menu.Items(), u"&Open");
    Add(Menu.Items(), u"-");
    Add(Menu.Items(), u"&Save")->SetChecked(true);
    Add(Menu.Items(), u"Gone")->SetEnabled(false);
    TMenuItem* more = Add(Menu.Items(), u"&More");
    Add(*more, u"&First");
    Add(*more, u"S&econd");
  }
};

struct MenuCase {
  const char* Name;
  std::vector<Word> Keys;
  Log Expected;
};

TEST_F(WindowEvents, AnInteractiveBackendOpensAMenuWindowChosenByKeys) {
  TRecordingBackend& b = Install();
  b.FInteractive = true;
  // Down from nothing selects the first item; separators are passed over.
  const MenuCase cases[] = {
      {"first item", {VK_DOWN, VK_RETURN}, {"&Open"}},
      {"over the separator", {VK_DOWN, VK_DOWN, VK_RETURN}, {"&Save"}},
      {"a disabled item is not chosen", {VK_UP, VK_UP, VK_RETURN, VK_ESCAPE}, {}},
      {"up wraps to the submenu, right opens it",
       {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN},
       {"S&econd"}},
      {"left closes the submenu", {VK_UP, VK_RIGHT, VK_LEFT, VK_UP, VK_UP, VK_RETURN}, {"&Save"}},
      {"escape closes without a choice", {VK_DOWN, VK_ESCAPE}, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MenuScene s;
    std::size_t next = 0;
    TScopedLoopResponder keys([&](Integer) {
      if (next < c.Keys.size()) HeadlessBackend().PressKey(c.Keys[next++]);
    });
    s.Menu.Popup(400, 300);
    EXPECT_EQ(s.Out, c.Expected);
    EXPECT_EQ(next, c.Keys.size());
    Application().ProcessMessages();
  }
}

TEST_F(WindowEvents, TheMenuWindowShowsItsItemsAndTakesAnAcceleratorAndAClick) {
  TRecordingBackend& b = Install();
  b.FInteractive = true;
  {
    MenuScene s;
    bool looked = false;
    TScopedLoopResponder look([&](Integer) {
      if (looked) return;
      looked = true;
      // The menu's window: the frontmost form, at the popup point.
      TForm* m = Screen().Forms(Screen().FormCount() - 1);
      EXPECT_EQ(m->Left(), 400);
      EXPECT_EQ(m->Top(), 300);
      HeadlessBackend().PressKey(VK_DOWN);
      const auto pic = HeadlessBackend().CaptureForm(*m);
      // The selected first row (y 2 .. 21) is highlighted.
      EXPECT_EQ(pic->Canvas().Pixels(10, 12), ColorToRGB(clHighlight));
      EXPECT_EQ(pic->Canvas().Pixels(10, 40), ColorToRGB(clMenu));
      HeadlessBackend().TypeText(u"s");
    });
    s.Menu.Popup(400, 300);
    EXPECT_EQ(s.Out, (Log{"&Save"}));
  }
  {
    MenuScene s;
    // Rows: Open at y 2 .. 21, the separator 22 .. 29, Save 30 .. 49: a click at y 40.
    TScopedLoopResponder click([&](Integer) { HeadlessBackend().Click(TPoint{420, 340}); });
    s.Menu.Popup(400, 300);
    EXPECT_EQ(s.Out, (Log{"&Save"}));
  }
  {
    MenuScene s;
    // A press outside every menu window closes the menu without a choice.
    TScopedLoopResponder away([&](Integer) { HeadlessBackend().Click(TPoint{10, 10}); });
    s.Menu.Popup(400, 300);
    EXPECT_TRUE(s.Out.empty());
  }
  Application().ProcessMessages();
}

// What happens to a form while a popup menu is open, and to which form.
enum TMenuFormEvent : std::uint8_t {
  mfWindowDestroyed,  // another program destroyed its window
  mfCloseRequest,     // the window manager's close button
  mfClose,            // the program calls Close
  mfHide,             // the program calls Hide
  mfDelete            // the program deletes it
};
// The forms of the test; last, the menu's own window.
enum TMenuFormRole : std::uint8_t { mrNoForm, mrMainForm, mrMemoForm, mrOtherForm, mrMenuWindow };

struct TMenuFormCase {
  const char* Name;
  TMenuFormRole MenuOwner;  // the form that owns the menu (mrNoForm: nothing owns it)
  bool FromMemo;            // popped up by a right click on the memo, else by the program
  bool Modal;               // the memo's form is shown modally
  bool FreeOnClose;         // the memo's form's OnClose says caFree
  TMenuFormEvent Event;
  TMenuFormRole Target;  // the form the event happens to
  bool MenuStays;        // the menu is still open after the event
};

// A popup menu open on a memo of a form (or popped up by the program) closes with the form it
// belongs to: the form that owns the menu, or the form of the control it popped up for. It
// closes at once without a choice: Down and Enter pressed after choose nothing, and the
// program goes on (a modal form's loop ends, a form freed is gone). So does a menu whose own
// window another program destroyed, though the pointer lies over it. A menu of another form
// stays open, and Down, Enter choose its first item.
TEST_F(WindowEvents, APopupMenuClosesWithTheFormItBelongsTo) {
  TRecordingBackend& b = Install();
  b.FInteractive = true;
  const TMenuFormCase cases[] = {
      {"memo's form: window destroyed", mrNoForm, true, false, false, mfWindowDestroyed, mrMemoForm,
       false},
      {"memo's form: close request", mrNoForm, true, false, false, mfCloseRequest, mrMemoForm,
       false},
      {"memo's form: Close", mrNoForm, true, false, false, mfClose, mrMemoForm, false},
      {"memo's form: Hide", mrNoForm, true, false, false, mfHide, mrMemoForm, false},
      {"memo's form: window destroyed, caFree", mrNoForm, true, false, true, mfWindowDestroyed,
       mrMemoForm, false},
      {"memo's form: Close, caFree", mrNoForm, true, false, true, mfClose, mrMemoForm, false},
      {"modal memo's form: window destroyed", mrNoForm, true, true, false, mfWindowDestroyed,
       mrMemoForm, false},
      {"modal memo's form: Close", mrNoForm, true, true, false, mfClose, mrMemoForm, false},
      {"menu owned by the form, popped up by the program: window destroyed", mrMemoForm, false,
       false, false, mfWindowDestroyed, mrMemoForm, false},
      {"menu owned by the form, popped up by the program: form deleted", mrMemoForm, false, false,
       false, mfDelete, mrMemoForm, false},
      {"menu owned by another form, for the memo: memo's form's window destroyed", mrOtherForm,
       true, false, false, mfWindowDestroyed, mrMemoForm, false},
      {"menu owned by another form, for the memo: that form's window destroyed", mrOtherForm, true,
       false, false, mfWindowDestroyed, mrOtherForm, false},
      {"menu owned by the main form: its window destroyed", mrMainForm, true, false, false,
       mfWindowDestroyed, mrMainForm, false},
      {"the menu's own window destroyed under the pointer", mrNoForm, true, false, false,
       mfWindowDestroyed, mrMenuWindow, false},
      {"memo's menu: another form's window destroyed", mrNoForm, true, false, false,
       mfWindowDestroyed, mrOtherForm, true},
      {"memo's menu: another form closed", mrNoForm, true, false, false, mfClose, mrOtherForm,
       true},
      {"memo's menu: another form hidden", mrNoForm, true, false, false, mfHide, mrOtherForm, true},
  };
  for (const TMenuFormCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A main form closed before told the application to end: Run returns at once and forgets it.
    if (Application().Terminated()) Application().Run();
    TForm main;
    main.SetBounds(0, 0, 300, 200);
    auto* memoForm = new TForm();
    memoForm->SetBounds(400, 0, 300, 200);
    auto* other = new TForm();
    other->SetBounds(800, 0, 300, 200);
    auto* memo = new TMemo(memoForm);
    memo->SetParent(memoForm);
    memo->SetBounds(10, 10, 200, 100);
    TFreeWatch memoFormGone(memoForm);
    TForm* forms[] = {nullptr, &main, memoForm, other, nullptr};
    auto* menu = new TPopupMenu(forms[c.MenuOwner]);
    std::unique_ptr<TPopupMenu> unowned(c.MenuOwner == mrNoForm ? menu : nullptr);
    Log out;
    AddLoggingMenuItems(menu->Items(), {u"&Open", u"&Save"}, out);
    memo->SetPopupMenu(menu);
    if (c.FreeOnClose) memoForm->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    main.Show();
    other->Show();

    // The rounds of the loops: the first opens the menu, the second (in the menu's loop) makes
    // the event, the next two press Down and Enter while the menu is open.
    Integer round = 0, menusAfterEvent = -1;
    bool opened = false;
    TForm* target = forms[c.Target];
    TScopedLoopResponder play([&](Integer) {
      switch (round++) {
        case 0:
          if (c.FromMemo) {
            Desk().Click(*memo, 20, 20, mbRight);
          } else {
            menu->Popup(450, 50);
          }
          opened = true;
          if (c.Modal && memoForm->Modal() && memoForm->ModalResult() == mrNone)
            memoForm->SetModalResult(mrOk);
          break;
        case 1:
          for (Integer i = 0; target == nullptr && i < Screen().FormCount(); ++i)
            if (Screen().Forms(i)->ClassName() == u"TMenuWindow" && Screen().Forms(i)->Visible())
              target = Screen().Forms(i);
          switch (c.Event) {
            case mfWindowDestroyed:
              Post(ikWindowDestroyed, target->Handle());
              break;
            case mfCloseRequest:
              Post(ikCloseRequest, target->Handle());
              break;
            case mfClose:
              target->Close();
              break;
            case mfHide:
              target->Hide();
              break;
            case mfDelete:
              delete target;
              if (target == memoForm) memoForm = nullptr;
              break;
          }
          Application().ProcessMessages();
          menusAfterEvent = VisibleMenuWindows();
          break;
        case 2:
          Desk().PressKey(VK_DOWN);
          break;
        case 3:
          Desk().PressKey(VK_RETURN);
          break;
        default:
          break;
      }
    });
    if (c.Modal) {
      const TModalResult r = memoForm->ShowModal();
      EXPECT_EQ(r, mrCancel);
    } else {
      memoForm->Show();
      Application().ProcessMessagesUntil([&] { return opened; });
    }
    Application().ProcessMessages();
    EXPECT_EQ(menusAfterEvent, c.MenuStays ? 1 : 0);
    EXPECT_EQ(out, c.MenuStays ? Log{"&Open"} : Log{});
    EXPECT_EQ(VisibleMenuWindows(), 0);
    if (c.Target == mrMemoForm && !memoFormGone.Freed()) {
      EXPECT_FALSE(memoForm->Visible());
    }
    EXPECT_EQ(memoFormGone.Freed(), c.FreeOnClose || c.Event == mfDelete);
    if (c.Target == mrMainForm) {
      EXPECT_EQ(Application().MainForm(), &main);
      EXPECT_TRUE(Application().Terminated());
      Application().Run();
    }
    if (!memoFormGone.Freed()) delete memoForm;
    delete other;
  }
}

// Input and the destruction of the menu's own window handled in one batch: the first that
// arrives ends the menu. Enter first runs the item it chose; the window gone first ends the
// menu without a choice, and the Enter after it chooses nothing.
TEST_F(WindowEvents, TheFirstOfAChoiceAndTheMenuWindowsDestructionEndsTheMenu) {
  TRecordingBackend& b = Install();
  b.FInteractive = true;
  for (const bool enterFirst : {true, false}) {
    SCOPED_TRACE(enterFirst ? "Enter, then the window destroyed" : "the window destroyed, Enter");
    MenuScene s;
    bool played = false;
    TScopedLoopResponder play([&](Integer) {
      if (played) return;
      played = true;
      HeadlessBackend().PressKey(VK_DOWN);
      ASSERT_EQ(VisibleMenuWindows(), 1);
      TInputEvent destroyed;
      destroyed.Kind = ikWindowDestroyed;
      for (Integer i = 0; i < Screen().FormCount(); ++i)
        if (Screen().Forms(i)->ClassName() == u"TMenuWindow")
          destroyed.Wnd = Screen().Forms(i)->Handle();
      TInputEvent enter;
      enter.Kind = ikKeyDown;
      enter.Key = VK_RETURN;
      if (!enterFirst) PostInputEvent(destroyed);
      PostInputEvent(enter);
      if (enterFirst) PostInputEvent(destroyed);
      enter.Kind = ikKeyUp;
      PostInputEvent(enter);
      Application().ProcessMessages();
    });
    s.Menu.Popup(400, 300);
    EXPECT_TRUE(played);
    EXPECT_EQ(s.Out, enterFirst ? Log{"&Open"} : Log{});
    EXPECT_EQ(VisibleMenuWindows(), 0);
    Application().ProcessMessages();
  }
}

// Every way a menu opens on a form, with what it belongs to: the control's PopupMenu (a right
// click, Shift+F10, the Menu key, a submenu opened in it) lies on the form; a menu that nothing
// owns, opened with Popup by a button's OnClick or by the program, belongs to the form of the
// control whose handler opened it, else to the active form.
TEST_F(WindowEvents, EveryWayAMenuOpensItGoesWithItsForm) {
  // A memo whose PopupMenu (owned by nothing) has the items Open and Save.
  auto memoMenu = [](TForm& F, Log& Out, std::function<void(TMemo&)> Open) {
    auto* memo = new TMemo(&F);
    memo->SetParent(&F);
    memo->SetBounds(10, 10, 200, 100);
    auto menu = std::make_shared<TPopupMenu>();
    AddLoggingMenuItems(menu->Items(), {u"&Open", u"&Save"}, Out);
    memo->SetPopupMenu(menu.get());
    return TMenuOpening{{[memo, Open] { Open(*memo); }},
                        [] {
                          HeadlessBackend().PressKey(VK_DOWN);
                          HeadlessBackend().PressKey(VK_RETURN);
                        },
                        "&Open",
                        menu};
  };
  auto downEnter = [] {
    HeadlessBackend().PressKey(VK_DOWN);
    HeadlessBackend().PressKey(VK_RETURN);
  };
  const std::vector<TMenuOpener> openers = {
      {"right click",
       [&](TForm& F, Log& Out) {
         return memoMenu(F, Out, [](TMemo& m) { HeadlessBackend().Click(m, 20, 20, mbRight); });
       }},
      {"Shift+F10",
       [&](TForm& F, Log& Out) {
         return memoMenu(F, Out, [](TMemo& m) {
           m.SetFocus();
           HeadlessBackend().PressKey(VK_F10, {ssShift});
         });
       }},
      {"the Menu key",
       [&](TForm& F, Log& Out) {
         return memoMenu(F, Out, [](TMemo& m) {
           m.SetFocus();
           HeadlessBackend().PressKey(VK_APPS);
         });
       }},
      {"a submenu opened",
       [&](TForm& F, Log& Out) {
         TMenuOpening o =
             memoMenu(F, Out, [](TMemo& m) { HeadlessBackend().Click(m, 20, 20, mbRight); });
         // Open and Save move into a submenu File; Down, Right open it at Open.
         TMenuItem& root = static_cast<TPopupMenu*>(o.Keep.get())->Items();
         auto* file = new TMenuItem();
         file->SetCaption(u"&File");
         while (root.Count() > 0) file->Add(root.Items(0));
         root.Add(file);
         o.Steps.push_back([] {
           HeadlessBackend().PressKey(VK_DOWN);
           HeadlessBackend().PressKey(VK_RIGHT);
         });
         o.Chosen = "&Save";
         return o;
       }},
      {"Popup from a button's OnClick",
       [&](TForm& F, Log& Out) {
         auto menu = std::make_shared<TPopupMenu>();
         AddLoggingMenuItems(menu->Items(), {u"&Open", u"&Save"}, Out);
         auto* button = new TButton(&F);
         button->SetParent(&F);
         button->SetBounds(10, 150, 80, 25);
         TPopupMenu* m = menu.get();
         button->OnClick = [m, button](TObject*) {
           const TPoint p = button->ClientToScreen({0, 25});
           m->Popup(p.X, p.Y);
         };
         return TMenuOpening{
             {[button] { HeadlessBackend().Click(*button, 5, 5); }}, downEnter, "&Open", menu};
       }},
      {"Popup by the program",
       [&](TForm&, Log& Out) {
         auto menu = std::make_shared<TPopupMenu>();
         AddLoggingMenuItems(menu->Items(), {u"&Open", u"&Save"}, Out);
         TPopupMenu* m = menu.get();
         return TMenuOpening{{[m] { m->Popup(450, 50); }}, downEnter, "&Open", menu};
       },
       false},
  };
  testing_util::CheckMenusGoWithTheirForm(openers);
}

TEST_F(WindowEvents, AHeadlessRunStillAsksThePopupResponder) {
  MenuScene s;
  TScopedPopupResponder r([](TPopupMenu& m, TPoint) { m.Items().Items(2)->Click(); });
  s.Menu.Popup(10, 10);
  EXPECT_EQ(s.Out, (Log{"&Save"}));
}

}  // namespace
}  // namespace kyt
