// The X11 backend on a real X server (scripts/test.sh starts Xvfb, 1920 x 1080 x 24 at 96 dpi,
// and runs these tests with its DISPLAY). Each test looks at the server and injects input
// through a second connection of its own: pictures read back with GetImage, input through
// XTEST, window manager messages and the clipboard as another program would send them.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "platform/controls/buttons.h"
#include "platform/controls/caret.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/resources.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/x11/x11backend.h"
#include "platform/x11/x11util.h"
#include "tests/support/input_tables.h"
#include "tests/support/menu_form_cases.h"
#include "tests/support/tab_ways.h"
#include "tests/x11/x11_test_util.h"

namespace kyt {
namespace {

using namespace testing_util;

// What the server says of a window: where a point of it lies on the screen (a window
// manager's frame moves a form from where it asked to be), whether it is viewable, the window
// it lies in among the root's children (its frame under a window manager) and that window's
// place in the stacking order (bottom first); and the window holding the input focus.
TPoint OnScreen(TLook& L, xcb_window_t W, TPoint P) {
  auto* r = xcb_translate_coordinates_reply(
      L.C,
      xcb_translate_coordinates(L.C, W, L.S->root, static_cast<std::int16_t>(P.X),
                                static_cast<std::int16_t>(P.Y)),
      nullptr);
  TPoint out{-1, -1};
  if (r != nullptr) out = {r->dst_x, r->dst_y};
  std::free(r);
  return out;
}
bool IsViewable(TLook& L, xcb_window_t W) {
  auto* a = xcb_get_window_attributes_reply(L.C, xcb_get_window_attributes(L.C, W), nullptr);
  const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return viewable;
}
xcb_window_t TopLevelOf(TLook& L, xcb_window_t W) {
  for (;;) {
    auto* t = xcb_query_tree_reply(L.C, xcb_query_tree(L.C, W), nullptr);
    if (t == nullptr) return 0;
    const xcb_window_t parent = t->parent;
    std::free(t);
    if (parent == L.S->root || parent == XCB_NONE) return W;
    W = parent;
  }
}
int StackPosition(TLook& L, xcb_window_t W) {
  auto* t = xcb_query_tree_reply(L.C, xcb_query_tree(L.C, L.S->root), nullptr);
  if (t == nullptr) return -1;
  const xcb_window_t* kids = xcb_query_tree_children(t);
  const int n = xcb_query_tree_children_length(t);
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kids[i] == W) at = i;
  std::free(t);
  return at;
}
xcb_window_t InputFocus(TLook& L) {
  auto* r = xcb_get_input_focus_reply(L.C, xcb_get_input_focus(L.C), nullptr);
  const xcb_window_t w = r != nullptr ? r->focus : 0;
  std::free(r);
  return w;
}
// For a person's thread, which asks the server only: waits until Done holds (at most
// TimeoutMs); whether it held.
template <class F>
bool WaitFor(F Done, Integer TimeoutMs = 3000) {
  const auto end = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
// Whether a window manager runs (it names its check window on the root).
bool WindowManagerRuns(TLook& L) {
  auto* r =
      xcb_get_property_reply(L.C,
                             xcb_get_property(L.C, 0, L.S->root, L.Atom("_NET_SUPPORTING_WM_CHECK"),
                                              XCB_ATOM_WINDOW, 0, 1),
                             nullptr);
  const bool runs = r != nullptr && xcb_get_property_value_length(r) == 4;
  std::free(r);
  return runs;
}
// Where the server shows the corner of the window a form lies in among the root's children (its
// frame's outer corner under a window manager).
TPoint FrameCorner(TLook& L, xcb_window_t W) {
  auto* g = xcb_get_geometry_reply(L.C, xcb_get_geometry(L.C, TopLevelOf(L, W)), nullptr);
  TPoint out{-1, -1};
  if (g != nullptr) out = {g->x, g->y};
  std::free(g);
  return out;
}

void SendDeleteWindow(TLook& L, xcb_window_t W) {
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = W;
  m.type = L.Atom("WM_PROTOCOLS");
  m.data.data32[0] = L.Atom("WM_DELETE_WINDOW");
  m.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(L.C, 0, W, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
  L.Sync();
}

// A form with an edit field at (10, 10), 150 x 24.
struct TFormWithEdit {
  TForm F;
  TEdit* Edit = new TEdit(&F);
  TFormWithEdit(const TRect& Bounds, const String& Caption) {
    F.SetBoundsRect(Bounds);
    F.SetCaption(Caption);
    Edit->SetParent(&F);
    Edit->SetBounds(10, 10, 150, 24);
  }
};

// ---- the fixture --------------------------------------------------------------------------

class X11Backend : public X11Test {
 protected:
  // Shows a form and waits until the server shows it and the events of its showing are handled.
  void ShowAndSettle(TForm& F) {
    F.Show();
    ASSERT_TRUE(PumpUntil([&] { return IsViewable(*Look, X().XWindow(F.Handle())); }));
    Pump(100);
  }

  // The window's pixels from the server, and the framework's composition of the form; equal
  // in blue, green and red.
  std::vector<Byte> Shot(TWinControl& W) {
    std::vector<Byte> out = Look->Image(X().XWindow(W.Handle()), {0, 0, W.Width(), W.Height()});
    EXPECT_FALSE(out.empty());
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 0;
    return out;
  }
  static std::vector<Byte> Composed(TWinControl& W) {
    TBitmap b(W.Width(), W.Height());
    ComposeWindow(W, b, {0, 0, W.Width(), W.Height()});
    std::vector<Byte> out;
    for (Integer y = 0; y < b.Height(); ++y)
      out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Width() * 4);
    for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 0;
    return out;
  }

  // Waits until the server shows the corner of F's frame (of its window without a window
  // manager) at Corner and F reports it there, then checks that both stay, that F has the size
  // Size and that its client coordinates are where the server shows them.
  void ExpectPlacedAt(TForm& F, TPoint Corner, TPoint Size) {
    const xcb_window_t w = X().XWindow(F.Handle());
    EXPECT_TRUE(PumpUntil([&] { return FrameCorner(*Look, w) == Corner; }));
    EXPECT_TRUE(PumpUntil([&] { return F.Left() == Corner.X && F.Top() == Corner.Y; }));
    Pump(100);
    EXPECT_EQ(FrameCorner(*Look, w), Corner);
    EXPECT_EQ(F.Left(), Corner.X);
    EXPECT_EQ(F.Top(), Corner.Y);
    EXPECT_EQ(F.Width(), Size.X);
    EXPECT_EQ(F.Height(), Size.Y);
    EXPECT_EQ(F.ClientToScreen({10, 10}), OnScreen(*Look, w, {10, 10}));
  }
};

// ---- pictures -------------------------------------------------------------------------------

TEST_F(X11Backend, TheWindowShowsTheComposedFormAfterExposeResizeAndRemapping) {
  Log out;
  TForm f;
  f.SetBounds(200, 150, 360, 260);
  f.SetCaption(u"Picture");
  auto* bar = new TPanel(&f);
  bar->SetParent(&f);
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  for (int i = 0; i < 3; ++i) {
    auto* sb = new TSpeedButton(&f);
    sb->SetParent(bar);
    sb->SetBounds(4 + i * 26, 3, 24, 24);
    sb->SetGroupIndex(1);
    sb->SetCaption(String(1, static_cast<Char>(u'A' + i)));
  }
  auto* edit = new TEdit(&f);
  edit->SetParent(&f);
  edit->SetBounds(10, 40, 150, 24);
  edit->SetText(u"Hello X11");
  auto* combo = new TComboBox(&f);
  combo->SetParent(&f);
  combo->SetBounds(180, 40, 150, 24);
  combo->Items().Add(u"one");
  combo->SetItemIndex(0);
  auto* grid = new TDrawGrid(&f);
  grid->SetParent(&f);
  grid->SetBounds(10, 75, 330, 120);
  auto* logger = new TLoggingControl(&f, &f, "L", out, Bounds(10, 200, 40, 20));
  int resized = 0;
  f.OnResize = [&](TObject*) { ++resized; };
  f.Show();
  const xcb_window_t xw = X().XWindow(f.Handle());
  ASSERT_NE(xw, 0u);
  Pump(100);
  EXPECT_EQ(Shot(f), Composed(f)) << "after the first Expose";

  // A resize by another client: OnResize and Align run, the picture follows.
  const std::uint32_t size[] = {420, 300};
  xcb_configure_window(Look->C, xw, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  Look->Sync();
  ASSERT_TRUE(PumpUntil([&] { return f.Width() == 420 && f.Height() == 300; }));
  Pump(50);
  EXPECT_GE(resized, 1);
  EXPECT_EQ(bar->Width(), 420) << "the top-aligned bar follows";
  EXPECT_EQ(Shot(f), Composed(f)) << "after the resize";

  // Unmapped and mapped again: the kept picture is sent without painting a control.
  const Integer paints = logger->PaintCount;
  xcb_unmap_window(Look->C, xw);
  xcb_map_window(Look->C, xw);
  Look->Sync();
  Pump(100);
  EXPECT_EQ(logger->PaintCount, paints);
  EXPECT_EQ(Shot(f), Composed(f)) << "after mapping again";
}

// ---- places -----------------------------------------------------------------------------------

// A form is placed and reported by the corner of the frame that a window manager puts around it
// (without one, of its client area): placed at (40, 40) it reports (40, 40) and its frame's
// corner stands there, after a move by the program, a hide and a show and a move by another
// program too; its controls' screen coordinates are where the server shows them, and a dialog
// centred on it stands at the centre (it stood lower by the title bar's height).
TEST_F(X11Backend, AFormIsPlacedAndReportedByItsFramesCorner) {
  TFormWithEdit form({40, 40, 340, 240}, u"Placed");
  TForm& f = form.F;
  TEdit* edit = form.Edit;
  ShowAndSettle(f);
  const xcb_window_t w = X().XWindow(f.Handle());
  struct Step {
    const char* Name;
    std::function<void()> Act;
    TPoint Corner;
  };
  const Step steps[] = {
      {"shown", [] {}, {40, 40}},
      {"moved by the program", [&] { f.SetBounds(120, 90, 300, 200); }, {120, 90}},
      {"hidden and shown",
       [&] {
         f.Hide();
         Pump(100);
         ShowAndSettle(f);
       },
       {120, 90}},
      {"moved by another program",
       [&] {
         const std::uint32_t place[] = {300, 250};
         xcb_configure_window(Look->C, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
         Look->Sync();
       },
       {300, 250}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act();
    ExpectPlacedAt(f, s.Corner, {300, 200});
    const TPoint border = edit->ClientOffset();
    EXPECT_EQ(edit->ClientToScreen({0, 0}), OnScreen(*Look, w, {10 + border.X, 10 + border.Y}));
  }
  // Centred on the form: (300 - 200) / 2 = 50 and (200 - 100) / 2 = 50 from its corner.
  TForm d(&f);
  d.SetPosition(poOwnerFormCenter);
  d.SetBounds(0, 0, 200, 100);
  ShowAndSettle(d);
  const TPoint centred{300 + 50, 250 + 50};
  EXPECT_TRUE(PumpUntil([&] { return FrameCorner(*Look, X().XWindow(d.Handle())) == centred; }));
  EXPECT_EQ(d.Left(), centred.X);
  EXPECT_EQ(d.Top(), centred.Y);
  d.Hide();
}

// A form that notes each new place it takes, from the program or from the backend's notices,
// as "x,y", since Watch.
class TPlacesForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<std::string> Places;
  void Watch() {
    Places.clear();
    FLast = {Left(), Top()};
  }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override {
    TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (FLast == TPoint{Left(), Top()}) return;
    FLast = {Left(), Top()};
    Places.push_back(std::to_string(Left()) + "," + std::to_string(Top()));
  }

 private:
  TPoint FLast;
};

// A hidden form keeps the place it was given: moved by the program while hidden (SetBounds, or
// Left then Top) it takes only the places the program gave and shows at the last one (its
// frame's corner under a window manager); moved by another program and then hidden, it keeps
// the new place while hidden and shows there again. A window manager that lets a hidden window
// go reparents it to the root and tells it where its frame was: such notices of a hidden window
// are no move (taken, they would put the form back where it stood before the program moved it).
TEST_F(X11Backend, AHiddenFormKeepsThePlaceItWasGiven) {
  TPlacesForm f;
  f.SetBoundsRect({40, 40, 340, 240});
  f.SetCaption(u"Hidden");
  ShowAndSettle(f);
  const xcb_window_t w = X().XWindow(f.Handle());
  struct Step {
    const char* Name;
    std::function<void()> WhileShown;   // before the form is hidden
    std::function<void()> WhileHidden;  // once it is hidden
    std::vector<std::string> Places;    // the places it takes while hidden
    TPoint Corner;                      // where it stands and shows afterwards
  };
  const Step steps[] = {
      {"moved by SetBounds while hidden",
       [] {},
       [&] { f.SetBounds(150, 120, 300, 200); },
       {"150,120"},
       {150, 120}},
      {"moved by Left and Top while hidden",
       [] {},
       [&] {
         f.SetLeft(220);
         f.SetTop(160);
       },
       {"220,120", "220,160"},
       {220, 160}},
      {"moved by another program, then hidden",
       [&] {
         const std::uint32_t place[] = {300, 250};
         xcb_configure_window(Look->C, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
         Look->Sync();
         EXPECT_TRUE(PumpUntil([&] { return f.Left() == 300 && f.Top() == 250; }));
       },
       [] {},
       {},
       {300, 250}},
      {"hidden and shown once more", [] {}, [] {}, {}, {300, 250}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.WhileShown();
    Pump(100);
    f.Hide();
    f.Watch();
    ASSERT_TRUE(PumpUntil([&] { return !IsViewable(*Look, w); }));
    s.WhileHidden();
    // Whatever the server and a window manager say of the hidden window meanwhile.
    Pump(300);
    EXPECT_EQ(f.Places, s.Places) << "while hidden";
    EXPECT_EQ(f.Left(), s.Corner.X);
    EXPECT_EQ(f.Top(), s.Corner.Y);
    ShowAndSettle(f);
    ExpectPlacedAt(f, s.Corner, {300, 200});
  }
}

// ---- input ----------------------------------------------------------------------------------

// Plays S; a double click's second click comes once AfterFirstClick has returned.
void Replay(const TInputStep& S, TInputScene& Scene, TLook& L,
            const std::function<void()>& AfterFirstClick) {
  TControl& t = Scene.Target(S.Target);
  // The table's screen points are for the form's client area at (100, 100); a window manager's
  // frame moves it, and the points move with it.
  const TPoint p =
      S.Screen || S.Kind == skMoveScreen
          ? TPoint{S.X + Scene.F->ClientOrigin().X - 100, S.Y + Scene.F->ClientOrigin().Y - 100}
          : t.ClientToScreen({S.X, S.Y});
  const int button = S.Button == mbLeft ? 1 : (S.Button == mbMiddle ? 2 : 3);
  switch (S.Kind) {
    case skMove:
    case skMoveScreen:
      L.Motion(p);
      break;
    case skDown:
      L.Motion(p);
      L.Button(button, true);
      break;
    case skUp:
      L.Motion(p);
      L.Button(button, false);
      break;
    case skClick:
      L.Click(p, button);
      break;
    case skDoubleClick:
      L.Motion(p);
      for (int i = 0; i < 2; ++i) {
        L.Button(1, true);
        L.Button(1, false);
        if (i == 0) AfterFirstClick();
      }
      break;
    case skWheel:
      L.Motion(p);
      for (int n = 0; n < std::abs(S.Delta) / WHEEL_DELTA; ++n) {
        L.Button(S.Delta > 0 ? 4 : 5, true);
        L.Button(S.Delta > 0 ? 4 : 5, false);
      }
      break;
    case skType:
      TypeText(L, S.Text);
      break;
    case skKey:
      if (S.Ctrl) L.Key(kControl, true);
      L.Tap(SymOfKey(S.Key));
      if (S.Ctrl) L.Key(kControl, false);
      break;
  }
}

TEST_F(X11Backend, XTestInputGivesTheLogsOfTheHeadlessTable) {
  for (const TInputCase& c : InputCases()) {
    SCOPED_TRACE(c.Name);
    TInputScene scene;
    scene.E1->SetText(c.E1Start);
    scene.E1->SelectAll();
    // A window manager gives the new form the focus when it has framed it.
    const xcb_window_t w = X().XWindow(scene.F->Handle());
    ASSERT_TRUE(PumpUntil([&] { return InputFocus(*Look) == w; }));
    Pump(60);
    scene.Out.clear();
    // A person's second click of a double click comes after the first has arrived (a window
    // manager holds each press while it handles it, and a second press played within the same
    // millisecond can be lost there).
    auto firstClickTaken = [&] {
      const std::size_t before = scene.Out.size();
      EXPECT_TRUE(PumpUntil([&] {
        return std::any_of(
            scene.Out.begin() + static_cast<std::ptrdiff_t>(before), scene.Out.end(),
            [](const std::string& L) { return L.find(" Up ") != std::string::npos; });
      }));
    };
    for (const TInputStep& s : c.Steps) {
      Replay(s, scene, *Look, firstClickTaken);
      Pump(15);
    }
    Pump(30);
    EXPECT_EQ(scene.Out, c.Log);
    EXPECT_EQ(scene.E1->Text(), c.E1Text);
    if (!c.ClipboardText.empty()) {
      EXPECT_EQ(Clipboard().AsText(), c.ClipboardText);
    }
    Look->Motion({1900, 1070});
    Pump(30);
  }
}

// The keypad follows NumLock (Num_Lock FF7F; the key whose first symbol is KP_Delete FF9F gives
// KP_Decimal with it): DECIMAL (110) with '.', then DELETE (46) without a character. A key
// pressed again before its release repeats (a second down with its character, one up).
TEST_F(X11Backend, TheKeypadFollowsNumLockAndAHeldKeyRepeats) {
  TInputScene scene;
  Pump(60);
  scene.Out.clear();
  Look->Tap(0xFF7F);
  Look->Tap(0xFF9F);
  Look->Tap(0xFF7F);
  Look->Tap(0xFF9F);
  Pump(30);
  EXPECT_EQ(scene.Out, (Log{"E1 KeyDown 110 []", "E1 KeyPress .", "E1 KeyUp 110 []",
                            "E1 KeyDown 46 []", "E1 KeyUp 46 []"}));
  // Held past the server's repeat delay (660 ms by default): downs with their characters, and
  // one release at the end.
  scene.Out.clear();
  Look->Key('a', true);
  Pump(1000);
  Look->Key('a', false);
  Pump(30);
  ASSERT_GE(scene.Out.size(), 5u);
  for (std::size_t i = 0; i + 1 < scene.Out.size(); i += 2) {
    EXPECT_EQ(scene.Out[i], "E1 KeyDown 65 []");
    EXPECT_EQ(scene.Out[i + 1], "E1 KeyPress a");
  }
  EXPECT_EQ(scene.Out.back(), "E1 KeyUp 65 []");
  // The keypad's '.' and the repeated a's.
  EXPECT_EQ(scene.E1->Text(), u"." + String((scene.Out.size() - 1) / 2, u'a'));
}

// ---- timers ---------------------------------------------------------------------------------

TEST_F(X11Backend, TimersTickOnTheRealClockAndWakeTheWait) {
  int ticks = 0;
  TAllocatedHWnd w([&](TMessage& M) {
    if (M.Msg == WM_TIMER) ++ticks;
  });
  ASSERT_NE(SetTimer(w.Handle(), 1, 50), 0u);
  Pump(250);
  EXPECT_GE(ticks, 4);
  EXPECT_LE(ticks, 6);
  KillTimer(w.Handle(), 1);
  // WaitEvents returns for a timer without any input.
  ticks = 0;
  ASSERT_NE(SetTimer(w.Handle(), 2, 100), 0u);
  const auto t0 = Clock::now();
  while (ticks == 0 && Clock::now() - t0 < std::chrono::seconds(5)) {
    ASSERT_TRUE(Backend().WaitEvents());
    Application().ProcessMessages();
  }
  EXPECT_EQ(ticks, 1);
  KillTimer(w.Handle(), 2);
}

// ---- window manager messages ----------------------------------------------------------------

TEST_F(X11Backend, WmDeleteWindowRunsCloseQueryAndClose) {
  Log out;
  TForm f;
  f.SetBounds(100, 100, 200, 100);
  f.OnCloseQuery = [&](TObject*, bool&) { out.push_back("CloseQuery"); };
  f.OnClose = [&](TObject*, TCloseAction&) { out.push_back("Close"); };
  f.Show();
  Pump(50);
  SendDeleteWindow(*Look, X().XWindow(f.Handle()));
  ASSERT_TRUE(PumpUntil([&] { return !f.Visible(); }));
  EXPECT_EQ(out, (Log{"CloseQuery", "Close"}));
}

// What a form asks of the window manager's frame: a dialog or a tool window names in its Motif
// hints the functions (move, close; resize only when sizeable) and the frame parts (border,
// title, window menu; resize handles when sizeable) it has, without minimise and maximise; a
// sizeable or single form names none, so that the window manager gives it everything.
TEST_F(X11Backend, DialogsAndToolWindowsAskForNoMinimiseOrMaximise) {
  struct Case {
    TFormBorderStyle Style;
    std::vector<std::uint32_t> Hints;  // flags, functions, decorations, input, status
  };
  // flags 3: functions and decorations; functions 36 = move 4 + close 32 (38 with resize 2);
  // decorations 26 = border 2 + title 8 + menu 16 (30 with the resize handles 4).
  const Case cases[] = {{bsDialog, {3, 36, 26, 0, 0}},
                        {bsToolWindow, {3, 36, 26, 0, 0}},
                        {bsSizeToolWin, {3, 38, 30, 0, 0}},
                        {bsSingle, {}},
                        {bsSizeable, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TForm f;
    f.SetBorderStyle(c.Style);
    f.SetBounds(100, 100, 200, 100);
    ShowAndSettle(f);
    auto* r = xcb_get_property_reply(
        Look->C,
        xcb_get_property(Look->C, 0, X().XWindow(f.Handle()), Look->Atom("_MOTIF_WM_HINTS"),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
        nullptr);
    ASSERT_NE(r, nullptr);
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    const std::vector<std::uint32_t> got(
        v, v + (r->format == 32 ? xcb_get_property_value_length(r) / 4 : 0));
    std::free(r);
    EXPECT_EQ(got, c.Hints);
    f.Hide();
  }
}

// Another program destroys a form's window (as "xdotool windowclose" does): the form is closed
// (OnClose, without OnCloseQuery, whose answer could not keep a window that is gone) and the
// program goes on. Requests already on their way to the window (a caption set before the
// program heard of it) raise no error; shown again, the form has a new window with its caption
// and its picture.
TEST_F(X11Backend, AFormWhoseWindowAnotherProgramDestroyedIsClosedAndCanBeShownAgain) {
  Log out;
  TFormWithEdit form({150, 150, 450, 350}, u"Doomed");
  TForm& f = form.F;
  TEdit* edit = form.Edit;
  f.OnCloseQuery = [&](TObject*, bool& CanClose) {
    out.push_back("CloseQuery");
    CanClose = false;
  };
  f.OnClose = [&](TObject*, TCloseAction&) { out.push_back("Close"); };
  ShowAndSettle(f);
  const xcb_window_t gone = X().XWindow(f.Handle());
  xcb_destroy_window(Look->C, gone);
  Look->Sync();
  f.SetCaption(u"Renamed");
  edit->SetText(u"drawn");
  ASSERT_TRUE(PumpUntil([&] { return !f.Visible(); }));
  EXPECT_EQ(out, Log{"Close"});
  edit->SetText(u"drawn while hidden");
  Pump(50);
  ShowAndSettle(f);
  const xcb_window_t now = X().XWindow(f.Handle());
  EXPECT_NE(now, gone);
  auto* name = xcb_get_property_reply(Look->C,
                                      xcb_get_property(Look->C, 0, now, Look->Atom("_NET_WM_NAME"),
                                                       XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                      nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(xcb_get_property_value(name)),
                        static_cast<std::size_t>(xcb_get_property_value_length(name))),
            "Renamed");
  std::free(name);
  EXPECT_EQ(Shot(f), Composed(f));
  f.Hide();
}

// ---- modal forms and two forms, played by a person --------------------------------------------

// A form with an edit field and a button, and the dialog the button opens with an OK button.
// A person on a thread of its own clicks and types through XTEST, finding the windows where the
// server shows them; a timer ends the dialog after five seconds so that a fault fails the test
// instead of hanging it.
struct TOwnerAndDialog {
  Log Out;
  TForm Main;
  TEdit* Edit = new TEdit(&Main);
  TButton* Open = new TButton(&Main);
  TForm Dialog;
  TButton* Ok = new TButton(&Dialog);
  TModalResult Result = mrNone;
  Integer Shown = 0;
  TAllocatedHWnd Guard{[this](TMessage& M) {
    if (M.Msg == WM_TIMER && Dialog.Visible()) Dialog.SetModalResult(mrAbort);
  }};
  TOwnerAndDialog() {
    Main.SetBounds(200, 150, 300, 200);
    Main.SetCaption(u"Owner");
    Edit->SetParent(&Main);
    Edit->SetBounds(10, 10, 150, 24);
    Open->SetParent(&Main);
    Open->SetBounds(10, 60, 100, 25);
    Open->SetCaption(u"Dialog...");
    LogKeyEvents(*Edit, "Edit", Out);
    LogKeyEvents(*Open, "Open", Out);
    Main.OnCloseQuery = [this](TObject*, bool&) { Out.push_back("Main CloseQuery"); };
    Main.OnClose = [this](TObject*, TCloseAction&) { Out.push_back("Main Close"); };
    Dialog.SetBounds(320, 250, 200, 100);
    Dialog.SetCaption(u"Dialog");
    Ok->SetParent(&Dialog);
    Ok->SetBounds(50, 40, 100, 25);
    Ok->SetCaption(u"OK");
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    Open->OnClick = [this](TObject*) {
      ++Shown;
      SetTimer(Guard.Handle(), 1, 5000);
      Result = Dialog.ShowModal();
      KillTimer(Guard.Handle(), 1);
    };
  }
  // The X windows (the dialog's is made before it shows, for the person to wait for).
  xcb_window_t MainWindow() { return X().XWindow(Main.Handle()); }
  xcb_window_t DialogWindow() { return X().XWindow(Dialog.Handle()); }
};

TEST_F(X11Backend, AModalFormOpenedByAClickIsUsedWithThePointer) {
  TOwnerAndDialog s;
  ShowAndSettle(s.Main);
  s.Out.clear();
  const xcb_window_t mw = s.MainWindow(), dw = s.DialogWindow();
  // Click "Dialog...", then OK once the dialog shows, then type once it is gone.
  std::thread person([mw, dw] {
    TLook l;
    l.Click(OnScreen(l, mw, {60, 72}));
    if (!WaitFor([&] { return IsViewable(l, dw); })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    l.Click(OnScreen(l, dw, {100, 52}));
    if (!WaitFor([&] { return !IsViewable(l, dw); })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    l.Tap('z');
  });
  const bool typed = PumpUntil(
      [&] { return !s.Out.empty() && s.Out.back().find("KeyUp") != std::string::npos; }, 8000);
  person.join();
  Pump(30);
  EXPECT_TRUE(typed);
  EXPECT_EQ(s.Shown, 1);
  EXPECT_EQ(s.Result, mrOk);
  EXPECT_FALSE(s.Dialog.Visible());
  EXPECT_FALSE(IsViewable(*Look, dw));
  EXPECT_EQ(Screen().ActiveForm(), &s.Main);
  // The click focused the button: the key is its own.
  EXPECT_EQ(s.Out, (Log{"Edit OnExit", "Open OnEnter", "Open KeyDown 90 []", "Open KeyPress z",
                        "Open KeyUp 90 []"}));
}

TEST_F(X11Backend, TheOwnerOfAModalFormRefusesACloseRequest) {
  TOwnerAndDialog s;
  ShowAndSettle(s.Main);
  s.Out.clear();
  const xcb_window_t mw = s.MainWindow(), dw = s.DialogWindow();
  // Once the dialog shows: the owner is raised above it (a window manager keeps a modal dialog
  // above its owner itself) and asked to close; then the dialog should be in front with the
  // focus, and Enter presses its default button.
  struct {
    bool Raised = false, Front = false, Focused = false;
  } seen;
  std::thread person([mw, dw, &seen] {
    TLook l;
    if (!WaitFor([&] { return IsViewable(l, dw); })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(l.C, TopLevelOf(l, mw), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    l.Sync();
    seen.Raised = WaitFor(
        [&] { return StackPosition(l, TopLevelOf(l, mw)) > StackPosition(l, TopLevelOf(l, dw)); },
        500);
    SendDeleteWindow(l, mw);
    seen.Front = WaitFor(
        [&] { return StackPosition(l, TopLevelOf(l, dw)) > StackPosition(l, TopLevelOf(l, mw)); });
    seen.Focused = WaitFor([&] { return InputFocus(l) == dw; });
    l.Tap(kReturn);
  });
  SetTimer(s.Guard.Handle(), 1, 5000);
  s.Result = s.Dialog.ShowModal();
  KillTimer(s.Guard.Handle(), 1);
  person.join();
  EXPECT_EQ(s.Result, mrOk);
  EXPECT_TRUE(s.Main.Visible());
  EXPECT_TRUE(IsViewable(*Look, mw));
  EXPECT_EQ(s.Out, Log{}) << "no close handler of the owner ran";
  EXPECT_TRUE(seen.Front) << "the dialog came to the front";
  EXPECT_TRUE(seen.Focused) << "the dialog has the focus";
  if (!WindowManagerRuns(*Look)) {
    EXPECT_TRUE(seen.Raised) << "the owner went above the dialog";
  }
}

// Another program destroys the window of a modal form: its loop ends with mrCancel (it waited
// for a form nobody could reach), and the owner is active again.
TEST_F(X11Backend, AModalFormWhoseWindowIsDestroyedEndsItsLoop) {
  TOwnerAndDialog s;
  ShowAndSettle(s.Main);
  const xcb_window_t dw = s.DialogWindow();
  std::thread person([dw] {
    TLook l;
    if (!WaitFor([&] { return IsViewable(l, dw); })) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    xcb_destroy_window(l.C, dw);
    l.Sync();
  });
  SetTimer(s.Guard.Handle(), 1, 5000);
  s.Result = s.Dialog.ShowModal();
  KillTimer(s.Guard.Handle(), 1);
  person.join();
  EXPECT_EQ(s.Result, mrCancel);
  EXPECT_FALSE(s.Dialog.Visible());
  EXPECT_TRUE(PumpUntil([&] { return s.Main.Active(); }));
}

// Two forms: a click into one and a key typed, twenty times alternating. Every key lands in the
// form clicked into, and a click moves the focus once: the control of the form left loses it,
// the control of the form clicked gets it (at most two focus changes).
TEST_F(X11Backend, KeysLandInTheFormClickedIntoAndTheFocusMovesOncePerClick) {
  Log out;
  TForm a, b;
  a.SetBounds(100, 100, 300, 200);
  a.SetCaption(u"A");
  b.SetBounds(500, 100, 300, 200);
  b.SetCaption(u"B");
  auto* ca = new TLoggingControl(&a, &a, "A", out, Bounds(10, 10, 200, 100));
  auto* cb = new TLoggingControl(&b, &b, "B", out, Bounds(10, 10, 200, 100));
  LogKeyEvents(*ca, "A", out);
  LogKeyEvents(*cb, "B", out);
  ShowAndSettle(a);
  ShowAndSettle(b);
  for (int i = 0; i < 20; ++i) {
    TForm& f = i % 2 == 0 ? a : b;
    const std::string name = i % 2 == 0 ? "A" : "B";
    const char c = static_cast<char>('a' + i);
    SCOPED_TRACE(std::to_string(i) + ": " + name);
    out.clear();
    Look->Click(OnScreen(*Look, X().XWindow(f.Handle()), {50, 50}));
    Pump(150);
    Look->Tap(static_cast<xcb_keysym_t>(c));
    ASSERT_TRUE(
        PumpUntil([&] { return !out.empty() && out.back().find("KeyUp") != std::string::npos; }));
    Pump(30);
    Integer changes = 0;
    Log keys;
    for (const std::string& e : out) {
      if (e.ends_with("SetFocus") || e.ends_with("KillFocus")) ++changes;
      if (e.find(" Key") != std::string::npos) keys.push_back(e);
    }
    const std::string code = std::to_string(static_cast<int>(c - 'a' + 'A'));
    EXPECT_EQ(keys, (Log{name + " KeyDown " + code + " []", name + " KeyPress " + c,
                         name + " KeyUp " + code + " []"}));
    EXPECT_LE(changes, 2) << testing::PrintToString(out);
    EXPECT_TRUE(f.Active());
  }
}

// A click on the button of a combo box in a form that is not active, with the keyboard in
// another form of the program, opens its list: moving the focus between the program's own forms
// is no deactivation that would close the list at once (it did without a window manager).
TEST_F(X11Backend, AClickOnAnotherFormsComboBoxButtonOpensItsList) {
  TForm a, b;
  a.SetBounds(100, 100, 300, 200);
  a.SetCaption(u"A");
  b.SetBounds(500, 100, 300, 200);
  b.SetCaption(u"B");
  auto* edit = new TEdit(&a);
  edit->SetParent(&a);
  edit->SetBounds(10, 10, 150, 24);
  auto* combo = new TComboBox(&b);
  combo->SetParent(&b);
  combo->SetBounds(10, 10, 150, 24);
  for (const char16_t* s : {u"one", u"two", u"three"}) combo->Items().Add(s);
  combo->SetItemIndex(0);
  ShowAndSettle(a);
  ShowAndSettle(b);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Look->Click(OnScreen(*Look, X().XWindow(a.Handle()), {50, 22}));
    ASSERT_TRUE(PumpUntil([&] { return a.Active() && edit->Focused(); }));
    // The button at the right end of the combo box.
    Look->Click(OnScreen(*Look, X().XWindow(b.Handle()), {150, 22}));
    ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
    Pump(300);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(b.Active());
    combo->SetDroppedDown(false);
    Pump(50);
  }
}

// A raise asked for a window before the server shows it waits until it shows, also when the
// same window is activated again meanwhile without a raise: the window ends on top of one shown
// after it.
TEST_F(X11Backend, ARaiseAskedBeforeAWindowShowsOutlastsALaterActivationWithoutOne) {
  TForm a, b;
  a.SetBounds(100, 100, 300, 200);
  a.SetCaption(u"A");
  b.SetBounds(200, 150, 300, 200);
  b.SetCaption(u"B");
  // Both are mapped, B after A, before any event of the server is handled.
  a.Show();
  b.Show();
  X().ActivateWindow(a.Handle(), true);
  X().ActivateWindow(a.Handle(), false);
  const xcb_window_t wa = X().XWindow(a.Handle()), wb = X().XWindow(b.Handle());
  ASSERT_TRUE(PumpUntil([&] { return IsViewable(*Look, wa) && IsViewable(*Look, wb); }));
  EXPECT_TRUE(PumpUntil([&] {
    return StackPosition(*Look, TopLevelOf(*Look, wa)) >
           StackPosition(*Look, TopLevelOf(*Look, wb));
  })) << "A is above B";
  Pump(100);
  EXPECT_GT(StackPosition(*Look, TopLevelOf(*Look, wa)),
            StackPosition(*Look, TopLevelOf(*Look, wb)));
}

// Another program takes the keyboard (its window gets the input focus): the form is active no
// more and shows no caret, and a click into its edit takes the keyboard back, so that what is
// typed then lands in the edit and not in the other program's window (without a window manager
// it did not: the click asked for nothing, the form being still active).
TEST_F(X11Backend, AClickTakesTheKeyboardBackFromAnotherProgram) {
  TFormWithEdit form({100, 100, 400, 300}, u"Form");
  TForm& f = form.F;
  TEdit* edit = form.Edit;
  ShowAndSettle(f);
  // The other program's window, beside the form, taking key presses.
  const xcb_window_t other = xcb_generate_id(Look->C);
  const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
  xcb_create_window(Look->C, XCB_COPY_FROM_PARENT, other, Look->S->root, 600, 100, 200, 150, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_map_window(Look->C, other);
  Look->Sync();
  ASSERT_TRUE(PumpUntil([&] { return IsViewable(*Look, other); }));
  Integer keysElsewhere = 0;
  String typed;
  // The second click lands elsewhere in the edit, so that it is no double click.
  for (auto [text, x] : {std::pair{u"ab", 100}, std::pair{u"cd", 120}}) {
    SCOPED_TRACE(StringToUtf8(text));
    ASSERT_TRUE(PumpUntil([&] {
      xcb_set_input_focus(Look->C, XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
      Look->Sync();
      return InputFocus(*Look) == other && !f.Active();
    }));
    EXPECT_FALSE(edit->Focused());
    EXPECT_EQ(CaretOwner(), HWND{0});
    Look->Click(OnScreen(*Look, X().XWindow(f.Handle()), {x, 22}));
    ASSERT_TRUE(PumpUntil([&] { return f.Active() && edit->Focused(); }));
    ASSERT_TRUE(PumpUntil([&] { return InputFocus(*Look) == X().XWindow(f.Handle()); }));
    TypeText(*Look, text);
    typed += text;
    EXPECT_TRUE(PumpUntil([&] { return edit->Text() == typed; })) << StringToUtf8(edit->Text());
    while (xcb_generic_event_t* e = xcb_poll_for_event(Look->C)) {
      if ((e->response_type & 0x7F) == XCB_KEY_PRESS) ++keysElsewhere;
      std::free(e);
    }
  }
  EXPECT_EQ(keysElsewhere, 0);
  xcb_destroy_window(Look->C, other);
  Look->Sync();
}

// ---- clipboard ------------------------------------------------------------------------------

// 1 MiB of text with a character outside Latin-1 at each end ("€", 3 bytes in UTF-8).
String BigText() {
  String s(1 << 20, u'x');
  for (std::size_t i = 0; i < s.size(); i += 61) s[i] = static_cast<Char>(u'a' + i % 26);
  s.front() = u'\u20AC';
  s.back() = u'\u20AC';
  return s;
}

// Reads the CLIPBOARD as another client: converts to Target into a property of its own window
// and follows INCR, while the backend answers.
std::string ReadAsOtherClient(TLook& L, const char* Target, xcb_atom_t* Type = nullptr) {
  const xcb_window_t w = xcb_generate_id(L.C);
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(L.C, XCB_COPY_FROM_PARENT, w, L.S->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t prop = L.Atom("KYT_TEST_PROP"), incr = L.Atom("INCR");
  xcb_convert_selection(L.C, w, L.Atom("CLIPBOARD"), L.Atom(Target), prop, XCB_CURRENT_TIME);
  xcb_flush(L.C);
  std::string data;
  bool notified = false, incrMode = false, done = false;
  const auto end = Clock::now() + std::chrono::seconds(5);
  auto take = [&]() {
    auto* r = xcb_get_property_reply(
        L.C, xcb_get_property(L.C, 1, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3FFFFFFF), nullptr);
    std::string chunk(static_cast<const char*>(xcb_get_property_value(r)),
                      static_cast<std::size_t>(xcb_get_property_value_length(r)));
    const xcb_atom_t type = r->type;
    std::free(r);
    xcb_flush(L.C);
    return std::make_pair(type, chunk);
  };
  while (!done && Clock::now() < end) {
    Application().ProcessMessages();
    X().WaitEventsFor(2);
    while (xcb_generic_event_t* e = xcb_poll_for_event(L.C)) {
      const std::uint8_t t = e->response_type & 0x7F;
      if (t == XCB_SELECTION_NOTIFY && !notified) {
        notified = true;
        if (reinterpret_cast<xcb_selection_notify_event_t*>(e)->property == XCB_NONE) {
          done = true;
        } else {
          auto [type, chunk] = take();
          if (type == incr) {
            incrMode = true;
          } else {
            data = chunk;
            if (Type != nullptr) *Type = type;
            done = true;
          }
        }
      } else if (t == XCB_PROPERTY_NOTIFY && incrMode) {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (p->atom == prop && p->state == XCB_PROPERTY_NEW_VALUE) {
          auto [type, chunk] = take();
          if (chunk.empty()) {
            done = true;
          } else {
            data += chunk;
            if (Type != nullptr) *Type = type;
          }
        }
      }
      std::free(e);
    }
  }
  xcb_destroy_window(L.C, w);
  xcb_flush(L.C);
  EXPECT_TRUE(done) << "no complete answer for " << Target;
  return data;
}

TEST_F(X11Backend, TheClipboardIsServedToOtherClientsAlsoByIncr) {
  Clipboard().SetAsText(u"small \u00E9\u20AC");
  Pump(10);
  xcb_atom_t type = 0;
  EXPECT_EQ(ReadAsOtherClient(*Look, "UTF8_STRING", &type), "small \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(type, Look->Atom("UTF8_STRING"));
  // Latin-1: é is one byte, € has none and becomes '?'.
  EXPECT_EQ(ReadAsOtherClient(*Look, "STRING", &type), "small \xE9?");
  EXPECT_EQ(type, XCB_ATOM_STRING);
  const std::string targets = ReadAsOtherClient(*Look, "TARGETS");
  std::vector<xcb_atom_t> atoms(targets.size() / 4);
  std::memcpy(atoms.data(), targets.data(), atoms.size() * 4);
  for (const char* name : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
    EXPECT_NE(std::find(atoms.begin(), atoms.end(), Look->Atom(name)), atoms.end()) << name;
  // Line ends go out as other programs write them (LF).
  Clipboard().SetAsText(u"alpha\r\nbeta\r\ngamma\rdelta\n");
  EXPECT_EQ(ReadAsOtherClient(*Look, "UTF8_STRING"), "alpha\nbeta\ngamma\ndelta\n");
  EXPECT_EQ(ReadAsOtherClient(*Look, "STRING"), "alpha\nbeta\ngamma\ndelta\n");
  EXPECT_EQ(ReadAsOtherClient(*Look, "TEXT"), "alpha\nbeta\ngamma\ndelta\n");
  // 1 MiB goes by INCR.
  const String big = BigText();
  Clipboard().SetAsText(big);
  EXPECT_EQ(ReadAsOtherClient(*Look, "UTF8_STRING"), StringToUtf8(big));
  // A picture as PNG.
  TBitmap bmp(3, 2);
  bmp.Canvas().Brush().SetColor(clRed);
  bmp.Canvas().FillRect({0, 0, 3, 2});
  Clipboard().Assign(&bmp);
  const std::string png = ReadAsOtherClient(*Look, "image/png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// Another client that owns CLIPBOARD and offers Text as UTF8_STRING (by INCR above 64 KiB),
// on a connection and thread of its own while the backend reads. Its answer carries the type
// AnswerType, as some programs answer with STRING or COMPOUND_TEXT whatever was asked.
class TOtherOwner {
 public:
  explicit TOtherOwner(std::string Text, const char* AnswerType = "UTF8_STRING")
      : FText(std::move(Text)), FAnswerType(AnswerType) {
    FL = std::make_unique<TLook>();
    FWin = xcb_generate_id(FL->C);
    xcb_create_window(FL->C, XCB_COPY_FROM_PARENT, FWin, FL->S->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(FL->C, FWin, FL->Atom("CLIPBOARD"), XCB_CURRENT_TIME);
    FL->Sync();
    FThread = std::thread([this] { Serve(); });
  }
  ~TOtherOwner() {
    FStop = true;
    FThread.join();
  }

 private:
  void Serve() {
    const xcb_atom_t utf8 = FL->Atom("UTF8_STRING"), incr = FL->Atom("INCR");
    const xcb_atom_t answerType = FL->Atom(FAnswerType);
    constexpr std::size_t kChunk = 64 * 1024;
    xcb_window_t to = 0;
    xcb_atom_t prop = 0;
    std::size_t offset = 0;
    bool sending = false;
    while (!FStop) {
      xcb_generic_event_t* e = xcb_poll_for_event(FL->C);
      if (e == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const std::uint8_t t = e->response_type & 0x7F;
      if (t == XCB_SELECTION_REQUEST) {
        const auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        n.time = r->time;
        n.property = XCB_NONE;
        if (r->target == utf8) {
          n.property = r->property;
          if (FText.size() > kChunk) {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(FL->C, r->requestor, XCB_CW_EVENT_MASK, &mask);
            const auto size = static_cast<std::uint32_t>(FText.size());
            xcb_change_property(FL->C, XCB_PROP_MODE_REPLACE, r->requestor, r->property, incr, 32,
                                1, &size);
            to = r->requestor;
            prop = r->property;
            offset = 0;
            sending = true;
          } else {
            xcb_change_property(FL->C, XCB_PROP_MODE_REPLACE, r->requestor, r->property, answerType,
                                8, static_cast<std::uint32_t>(FText.size()), FText.data());
          }
        }
        xcb_send_event(FL->C, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&n));
        xcb_flush(FL->C);
      } else if (t == XCB_PROPERTY_NOTIFY && sending) {
        const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (p->window == to && p->atom == prop && p->state == XCB_PROPERTY_DELETE) {
          const std::size_t n = std::min(kChunk, FText.size() - offset);
          xcb_change_property(FL->C, XCB_PROP_MODE_REPLACE, to, prop, answerType, 8,
                              static_cast<std::uint32_t>(n), FText.data() + offset);
          offset += n;
          if (n == 0) sending = false;
          xcb_flush(FL->C);
        }
      }
      std::free(e);
    }
  }
  std::string FText;
  const char* FAnswerType;
  std::unique_ptr<TLook> FL;
  xcb_window_t FWin = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

TEST_F(X11Backend, TheClipboardReadsAnotherOwnerAlsoByIncr) {
  Clipboard().SetAsText(u"ours");
  Pump(10);
  {
    TOtherOwner other("theirs \xE2\x82\xAC");
    EXPECT_TRUE(Clipboard().HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard().AsText(), u"theirs \u20AC");
  }
  const String big = BigText();
  {
    TOtherOwner other(StringToUtf8(big));
    EXPECT_EQ(Clipboard().AsText(), big);
    Pump(10);
  }
  // The bytes are read by the type of the answer; LF line ends come in unchanged (the controls
  // take them as line breaks).
  const struct {
    const char* Type;
    std::string Bytes;
    String Text;
  } answers[] = {{"STRING", "caf\xE9 \xB5", u"caf\u00E9 \u00B5"},
                 {"UTF8_STRING", "caf\xC3\xA9 \xC2\xB5\n2\n", u"caf\u00E9 \u00B5\n2\n"},
                 {"COMPOUND_TEXT", "caf\xE9 \x1B%G\xE2\x82\xAC\x1B%@!", u"caf\u00E9 \u20AC!"}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.Type);
    TOtherOwner other(a.Bytes, a.Type);
    EXPECT_EQ(Clipboard().AsText(), a.Text);
  }
  // Our put takes the clipboard back.
  Clipboard().SetAsText(u"ours again");
  EXPECT_EQ(Clipboard().AsText(), u"ours again");
}

// ---- resolution -----------------------------------------------------------------------------

TEST_F(X11Backend, XftDpiOnTheRootWindowGivesThePixelsPerInch) {
  // Xvfb -dpi 96: 96 from the screen's millimetres while RESOURCE_MANAGER says nothing.
  const xcb_atom_t rm = XCB_ATOM_RESOURCE_MANAGER;
  const std::string text = "Xft.antialias:\t1\nXft.dpi:\t120\n";
  xcb_change_property(Look->C, XCB_PROP_MODE_REPLACE, Look->S->root, rm, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
  Look->Sync();
  EXPECT_TRUE(PumpUntil([] { return Screen().PixelsPerInch() == 120; }));
  xcb_delete_property(Look->C, Look->S->root, rm);
  Look->Sync();
  EXPECT_TRUE(PumpUntil([] { return Screen().PixelsPerInch() == 96; }));
  EXPECT_EQ(Screen().Width(), 1920);
  EXPECT_EQ(Screen().Height(), 1080);
}

// ---- hints ----------------------------------------------------------------------------------

TEST_F(X11Backend, AHintAppearsAfterTheRestAndGoesAfterItsTime) {
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  auto* b = new TButton(&f);
  b->SetParent(&f);
  b->SetBounds(10, 10, 80, 25);
  b->SetHint(u"Press me");
  b->SetShowHint(true);
  f.Show();
  Pump(50);
  Look->Motion(b->ClientToScreen({5, 5}));
  const auto rest = Clock::now();
  Pump(300);
  EXPECT_EQ(HintWindow(), nullptr) << "not before 500 ms";
  // The last moment the hint was not there yet: its time on the screen runs from later (the
  // test may look only a while after it came).
  auto notYet = Clock::now();
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (HintWindow() != nullptr) return true;
        notYet = Clock::now();
        return false;
      },
      1500));
  EXPECT_GE(Clock::now() - rest, std::chrono::milliseconds(HintPause));
  // An override-redirect window on the server.
  auto* a = xcb_get_window_attributes_reply(
      Look->C, xcb_get_window_attributes(Look->C, X().XWindow(HintWindow()->Handle())), nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->override_redirect, 1);
  std::free(a);
  ASSERT_TRUE(PumpUntil([] { return HintWindow() == nullptr; }, 4000));
  EXPECT_GE(Clock::now() - notYet, std::chrono::milliseconds(HintHidePause - 100));
}

// ---- popup menus ----------------------------------------------------------------------------

TEST_F(X11Backend, APopupMenuItemIsChosenWithTheKeyboard) {
  TForm f;
  f.SetBounds(100, 100, 300, 200);
  f.Show();
  Pump(50);
  Log out;
  TPopupMenu menu;
  AddLoggingMenuItems(menu.Items(), {u"&Cut", u"-", u"&Copy", u"&Paste"}, out);
  // A person: Down twice (Cut, then Copy over the separator) and Enter, after the menu showed.
  std::thread person([] {
    TLook l;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    l.Tap(kDown);
    l.Tap(kDown);
    l.Tap(kReturn);
  });
  menu.Popup(150, 150);
  person.join();
  EXPECT_EQ(out, (Log{"&Copy"}));
}

// A popup menu open on a memo goes with the memo's form when another program destroys the
// form's window (as "xdotool windowclose" does) or the window manager's close button closes
// the form: Down and Enter pressed after it choose nothing, and the program goes on (with the
// main form, Application().Run() is told to end). Destroying the window of another form leaves
// the menu open: Down, Enter choose its first item. A menu whose own window another program
// destroyed closes too, though the pointer lies over it. A person on a thread of its own
// right-clicks the memo, waits for the menu, makes the event and presses the keys; when the menu is
// still open after that, a press outside it ends it, so that a fault fails the test instead of
// hanging it.
TEST_F(X11Backend, APopupMenuGoesWithTheFormItWasOpenedOn) {
  enum TEvent : std::uint8_t { eWindowDestroyed, eCloseRequest };
  enum TWhere : std::uint8_t { wMain, wSecond, wOther, wMenu };
  struct Case {
    const char* Name;
    TWhere Memo;    // the form the memo lies on
    TWhere Target;  // the form the event happens to, or the menu's window
    TEvent Event;
    bool MenuStays;
  };
  const Case cases[] = {
      {"the memo's form's window destroyed", wSecond, wSecond, eWindowDestroyed, false},
      {"the memo's form closed by its close button", wSecond, wSecond, eCloseRequest, false},
      {"the main form's window destroyed, the memo on it", wMain, wMain, eWindowDestroyed, false},
      {"the menu's window destroyed", wSecond, wMenu, eWindowDestroyed, false},
      {"another form's window destroyed", wSecond, wOther, eWindowDestroyed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A main form closed before told the application to end: Run returns at once and forgets it.
    if (Application().Terminated()) Application().Run();
    TForm main, second, other;
    main.SetBounds(100, 100, 300, 200);
    second.SetBounds(450, 100, 300, 200);
    other.SetBounds(800, 100, 300, 200);
    TForm* forms[] = {&main, &second, &other};
    auto* memo = new TMemo(forms[c.Memo]);
    memo->SetParent(forms[c.Memo]);
    memo->SetBounds(10, 10, 200, 100);
    Log out;
    TPopupMenu menu;
    AddLoggingMenuItems(menu.Items(), {u"&Open", u"&Save"}, out);
    memo->SetPopupMenu(&menu);
    ASSERT_EQ(Application().MainForm(), &main);
    for (TForm* f : forms) ShowAndSettle(*f);
    // The number of menu windows shown, looked at by the program's own thread every 20 ms.
    std::atomic<int> menus{0};
    std::atomic<bool> done{false}, closedByItself{false};
    TAllocatedHWnd look([&](TMessage& M) {
      if (M.Msg == WM_TIMER) menus = VisibleMenuWindows();
    });
    SetTimer(look.Handle(), 1, 20);
    const xcb_window_t memoWindow = X().XWindow(forms[c.Memo]->Handle());
    // The menu's window: the one the pointer lies in, found when the menu is shown.
    const xcb_window_t form = c.Target == wMenu ? 0 : X().XWindow(forms[c.Target]->Handle());
    const TEvent event = c.Event;
    std::thread person([&, memoWindow, form, event] {
      TLook l;
      l.Click(OnScreen(l, memoWindow, {30, 30}), 3);
      if (WaitFor([&] { return menus == 1; })) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        xcb_window_t target = form;
        if (target == 0) {
          auto* p = xcb_query_pointer_reply(l.C, xcb_query_pointer(l.C, l.S->root), nullptr);
          if (p != nullptr) target = p->child;
          std::free(p);
        }
        if (event == eWindowDestroyed) {
          xcb_destroy_window(l.C, target);
          l.Sync();
        } else {
          SendDeleteWindow(l, target);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        l.Tap(kDown);
        l.Tap(kReturn);
        closedByItself = WaitFor([&] { return menus == 0; }, 1500);
        if (!closedByItself) l.Click({1900, 1070});
      }
      done = true;
    });
    const bool ended = PumpUntil([&] { return done.load(); }, 10000);
    person.join();
    Pump(100);
    KillTimer(look.Handle(), 1);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(out, c.MenuStays ? Log{"&Open"} : Log{});
    // The menu's window gone, the memo's form stays.
    EXPECT_EQ(forms[c.Memo]->Visible(), c.Target == wMenu || c.Target == wOther);
    if (c.Target != wMenu) {
      EXPECT_FALSE(forms[c.Target]->Visible());
    }
    EXPECT_EQ(Application().Terminated(), c.Target == wMain);
    // Ends at once when the main form's closing told it to.
    if (c.Target == wMain) Application().Run();
    for (TForm* f : forms) f->Hide();
    Pump(50);
  }
}

// A menu that a control opens itself with Popup (the table editor's heading and data menus,
// owned by nothing; a menu a button's OnClick pops up) belongs to the control's form and goes
// with it: when another program destroys the form's window ("xdotool windowclose"), a close
// request or Alt+F4 (the window manager's: left out without one) closes the form, Down five
// times and Enter pressed after it run no item ("Delete Column" deletes no column), a modal
// form's ShowModal returns and the main form's closing ends the program. A person on a thread of
// its own right-presses the editor's heading or data cell (or clicks the button), waits for the
// menu, makes the event and presses the keys; a menu still open after that is ended by a press
// outside it, so that a fault fails the test instead of hanging it.
TEST_F(X11Backend, AMenuAControlOpensItselfGoesWithTheControlsForm) {
  enum TOpener : std::uint8_t { oHeading, oData, oButton };
  enum TWhere : std::uint8_t { wMain, wSecond, wModal };
  enum TEvent : std::uint8_t { eWindowDestroyed, eCloseRequest, eAltF4 };
  struct Case {
    const char* Name;
    TOpener Opener;
    TWhere Form;
    TEvent Event;
  };
  const Case cases[] = {
      {"heading menu, second form's window destroyed", oHeading, wSecond, eWindowDestroyed},
      {"data menu, second form's close request", oData, wSecond, eCloseRequest},
      {"heading menu, second form, Alt+F4", oHeading, wSecond, eAltF4},
      {"a button's menu, second form's window destroyed", oButton, wSecond, eWindowDestroyed},
      {"heading menu, modal form's close request", oHeading, wModal, eCloseRequest},
      {"data menu, modal form, Alt+F4", oData, wModal, eAltF4},
      {"heading menu, main form's window destroyed", oHeading, wMain, eWindowDestroyed},
  };
  const bool wm = WindowManagerRuns(*Look);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Event == eAltF4 && !wm) continue;
    if (Application().Terminated()) Application().Run();
    TForm main, second;
    main.SetBounds(100, 100, 300, 200);
    second.SetBounds(450, 100, 520, 300);
    TForm& form = c.Form == wMain ? main : second;
    auto* ed = new TNTabEd(&form);
    ed->SetParent(&form);
    ed->SetScrollBars(ssNone);
    ed->SetBounds(0, 0, 480, 250);
    Log out;
    ed->OnBeforePopup = [&out](TObject*, TPopupMenu* Menu) { LogItemsThatRun(Menu->Items(), out); };
    TPopupMenu buttonMenu;
    AddLoggingMenuItems(buttonMenu.Items(), {u"&Open", u"&Save", u"&Close", u"&Quit", u"&Exit"},
                        out);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 260, 80, 25);
    button->OnClick = [&buttonMenu, button](TObject*) {
      const TPoint p = button->ClientToScreen({0, 25});
      buttonMenu.Popup(p.X, p.Y);
    };
    const TRect cell = ed->CellRect(3, c.Opener == oData ? 2 : 0);
    const TPoint press = c.Opener == oButton
                             ? TPoint{20, 270}
                             : TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    const Integer columns = ed->NrOfColumns();
    ASSERT_EQ(Application().MainForm(), &main);
    ShowAndSettle(main);
    if (c.Form == wSecond) ShowAndSettle(second);
    std::atomic<int> menus{0};
    std::atomic<bool> done{false}, closedByItself{false};
    TAllocatedHWnd look([&](TMessage& M) {
      if (M.Msg == WM_TIMER) menus = VisibleMenuWindows();
    });
    SetTimer(look.Handle(), 1, 20);
    const xcb_window_t window = X().XWindow(form.Handle());
    std::thread person([&, window] {
      TLook l;
      if (!WaitFor([&] { return IsViewable(l, window); })) {
        done = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      l.Click(OnScreen(l, window, press), c.Opener == oButton ? 1 : 3);
      if (WaitFor([&] { return menus >= 1; })) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        switch (c.Event) {
          case eWindowDestroyed:
            xcb_destroy_window(l.C, window);
            l.Sync();
            break;
          case eCloseRequest:
            SendDeleteWindow(l, window);
            break;
          case eAltF4:
            l.Key(0xFFE9, true);  // Alt_L
            l.Tap(0xFFC1);        // F4
            l.Key(0xFFE9, false);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 5; ++i) l.Tap(kDown);
        l.Tap(kReturn);
        closedByItself = WaitFor([&] { return menus == 0; }, 1500);
        if (!closedByItself) l.Click({1900, 1070});
      }
      done = true;
    });
    TModalResult result = mrNone;
    if (c.Form == wModal) result = second.ShowModal();
    const bool ended = PumpUntil([&] { return done.load(); }, 10000);
    person.join();
    Pump(100);
    KillTimer(look.Handle(), 1);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(closedByItself);
    EXPECT_EQ(out, Log{});
    EXPECT_EQ(ed->NrOfColumns(), columns);
    EXPECT_FALSE(form.Visible());
    if (c.Form == wModal) {
      EXPECT_EQ(result, mrCancel);
    }
    EXPECT_EQ(Application().Terminated(), c.Form == wMain);
    if (c.Form == wMain) Application().Run();
    main.Hide();
    second.Hide();
    Pump(50);
  }
}

// A form that the program shows (by a timer) while a person has a popup menu, a combo box's
// drop-down list or another modal form open takes the keyboard: the menu or list closes without
// a choice, and the keys a person types through XTEST reach the new form: "ab", Tab and Enter
// reach its edit and its Default button (OK ends a modal form with mrOk), or Escape its Cancel
// button (mrCancel). Made modal or shown plainly, bare and under a window manager. A person on
// a thread of its own opens the menu (a right click) or the list (F4 in the focused combo box),
// or the program shows the other modal form; the person waits for the new form and types. A
// timer of the program ends the forms after five seconds, so that a fault fails the test
// instead of hanging it.
TEST_F(X11Backend, AFormShownOverWhatIsOpenTakesTheKeys) {
  enum TOpen : std::uint8_t { opMenu, opDropDown, opModalForm };
  static const char* const kOpen[] = {"a popup menu", "a combo box's list", "a modal form"};
  for (const TOpen open : {opMenu, opDropDown, opModalForm}) {
    for (const bool modal : {true, false}) {
      for (const bool escape : {false, true}) {
        SCOPED_TRACE(std::string(kOpen[open]) + (modal ? ", ShowModal" : ", Show") +
                     (escape ? ", Escape" : ", ab Tab Enter"));
        TForm main, other, dialog;
        main.SetBounds(100, 100, 300, 200);
        auto* memo = PutOn<TMemo>(main, Bounds(10, 10, 200, 100));
        auto* combo = PutOn<TComboBox>(main, Bounds(10, 120, 120, 24));
        combo->SetStyle(csDropDownList);
        combo->Items().Add(u"alpha");
        combo->Items().Add(u"beta");
        Log out;
        TPopupMenu menu;
        AddLoggingMenuItems(menu.Items(), {u"&Apple", u"&Banana"}, out);
        memo->SetPopupMenu(&menu);
        other.SetBounds(100, 400, 300, 150);
        auto* otherEdit = PutOn<TEdit>(other, Bounds(10, 10, 200, 24));
        dialog.SetBounds(500, 300, 300, 150);
        auto* edit = PutOn<TEdit>(dialog, Bounds(10, 10, 200, 24));
        auto* ok = PutOn<TButton>(dialog, Bounds(10, 50, 75, 25));
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = PutOn<TButton>(dialog, Bounds(95, 50, 75, 25));
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        std::atomic<int> okClicks{0}, cancelClicks{0};
        ok->OnClick = [&okClicks](TObject*) { ++okClicks; };
        cancel->OnClick = [&cancelClicks](TObject*) { ++cancelClicks; };
        ShowAndSettle(main);
        if (open == opDropDown) combo->SetFocus();
        // What is open: menu and drop-down windows shown, or the other modal form.
        auto openNow = [&] {
          Integer n = 0;
          for (Integer i = 0; i < Screen().FormCount(); ++i) {
            const TForm* f = Screen().Forms(i);
            if (f->Visible() && (f->ClassName() == u"TMenuWindow" ||
                                 f->ClassName() == u"TDropDownForm" || f == &other))
              ++n;
          }
          return n;
        };
        std::atomic<int> opened{0};
        std::atomic<int> stillOpen{-1};
        std::atomic<bool> otherUp{false}, shown{false}, done{false};
        TModalResult result = mrNone;
        TWinControl* focusAfterTab = nullptr;
        TAllocatedHWnd guard([&](TMessage& M) {
          if (M.Msg != WM_TIMER) return;
          if (dialog.Visible()) dialog.SetModalResult(mrAbort);
          if (other.Visible()) other.Close();
        });
        // The program's timer: looks at what is open and, once it is, brings the form; with the
        // other modal form, shows that first and closes it once the person is done.
        TAllocatedHWnd look([&](TMessage& M) {
          if (M.Msg != WM_TIMER) return;
          opened = openNow();
          if (open == opModalForm && !otherUp) {
            otherUp = true;
            SetTimer(guard.Handle(), 1, 5000);
            other.ShowModal();
            return;
          }
          // The other modal form: at once, while the server's word that it has the focus may
          // still be on its way.
          if (opened == 1 && !shown) {
            shown = true;
            SetTimer(guard.Handle(), 1, 5000);
            if (modal) {
              result = dialog.ShowModal();
            } else {
              dialog.Show();
            }
          }
          if (dialog.Visible() && edit->Text() == u"ab") focusAfterTab = Screen().ActiveControl();
          if (done && other.Visible()) other.Close();
        });
        SetTimer(look.Handle(), 1, 20);
        const xcb_window_t mainWindow = X().XWindow(main.Handle());
        const xcb_window_t dialogWindow = X().XWindow(dialog.Handle());
        std::thread person([&, mainWindow, dialogWindow] {
          TLook l;
          if (open == opMenu) l.Click(OnScreen(l, mainWindow, {30, 30}), 3);
          if (open == opDropDown) l.Tap(kF4);
          if (WaitFor([&] { return shown.load() && IsViewable(l, dialogWindow); })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (escape) {
              l.Tap(kEscape);
            } else {
              TypeText(l, u"ab");
              l.Tap(kTab);
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              l.Tap(kReturn);
            }
            WaitFor(
                [&] {
                  return okClicks + cancelClicks > 0 && opened == (open == opModalForm ? 1 : 0);
                },
                1500);
          }
          // A menu or list still open is ended by a press outside it.
          stillOpen = opened.load();
          if (open != opModalForm && opened != 0) l.Click({1900, 1070});
          done = true;
        });
        const bool ended = PumpUntil(
            [&] { return done.load() && !(modal && dialog.Visible()) && !other.Visible(); }, 10000);
        person.join();
        Pump(100);
        KillTimer(look.Handle(), 1);
        KillTimer(guard.Handle(), 1);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(shown);
        EXPECT_EQ(stillOpen, open == opModalForm ? 1 : 0) << "the menu or list stays open";
        EXPECT_EQ(out, Log{}) << "a menu item ran";
        EXPECT_EQ(combo->ItemIndex(), -1) << "the keys reached the combo box's list";
        EXPECT_EQ(otherEdit->Text(), u"") << "the keys reached the other modal form";
        EXPECT_EQ(edit->Text(), escape ? u"" : u"ab");
        EXPECT_EQ(okClicks, escape ? 0 : 1);
        EXPECT_EQ(cancelClicks, escape ? 1 : 0);
        if (!escape) {
          EXPECT_EQ(focusAfterTab, ok);
        }
        if (modal) {
          EXPECT_EQ(result, escape ? mrCancel : mrOk);
        }
        dialog.Hide();
        main.Hide();
        Pump(50);
      }
    }
  }
}

// A modal form that its button hides, or whose main form another program closes meanwhile
// (the application terminates), ends ShowModal at once. A person clicks the button (or
// destroys the main form's window); when ShowModal has not returned a second later, a timer of
// the program sets the form's ModalResult, which ends it in any case, so that a fault fails
// the test instead of hanging it.
TEST_F(X11Backend, AModalFormHiddenOrLeftByItsProgramEndsShowModal) {
  for (const bool mainGoes : {false, true}) {
    SCOPED_TRACE(mainGoes ? "the main form's window destroyed" : "the button hides the form");
    if (Application().Terminated()) Application().Run();
    TForm main, dialog;
    main.SetBounds(100, 100, 300, 200);
    dialog.SetBounds(450, 100, 300, 200);
    auto* button = new TButton(&dialog);
    button->SetParent(&dialog);
    button->SetBounds(10, 10, 80, 25);
    button->OnClick = [&dialog](TObject*) { dialog.Hide(); };
    ShowAndSettle(main);
    const xcb_window_t mainWindow = X().XWindow(main.Handle());
    const xcb_window_t dialogWindow = X().XWindow(dialog.Handle());
    std::atomic<bool> acted{false};
    bool rescued = false;
    Integer ticks = 0;
    TAllocatedHWnd rescue([&](TMessage& M) {
      if (M.Msg != WM_TIMER || !acted || ++ticks < 50 || !dialog.Modal()) return;
      rescued = true;
      dialog.SetModalResult(mrAbort);
    });
    SetTimer(rescue.Handle(), 1, 20);
    std::thread person([&] {
      TLook l;
      if (WaitFor([&] { return IsViewable(l, dialogWindow); })) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (mainGoes) {
          xcb_destroy_window(l.C, mainWindow);
          l.Sync();
        } else {
          l.Click(OnScreen(l, dialogWindow, {20, 20}), 1);
        }
      }
      acted = true;
    });
    const TModalResult r = dialog.ShowModal();
    person.join();
    KillTimer(rescue.Handle(), 1);
    Pump(50);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(r, mrCancel);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(Application().Terminated(), mainGoes);
    if (Application().Terminated()) Application().Run();
    main.Hide();
    Pump(50);
  }
}

// ---- cursors --------------------------------------------------------------------------------

// A 16 x 16 cursor file of one bit per pixel with its hot spot at (3, 4): a black square
// (colour 0) in the top-left quarter, shown (AND bit 0) there, transparent elsewhere.
TBytes SquareCursorFile() {
  TBytes f;
  auto u16 = [&](unsigned v) {
    f.push_back(static_cast<Byte>(v));
    f.push_back(static_cast<Byte>(v >> 8));
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(0), u16(2), u16(1);                             // reserved, type 2 (cursor), one image
  f.insert(f.end(), {16, 16, 2, 0});                  // width, height, colours, reserved
  u16(3), u16(4), u32(40 + 8 + 64 + 64), u32(22);     // hot spot, size, offset
  u32(40), u32(16), u32(32), u16(1), u16(1), u32(0);  // header: 16 x (2 * 16), 1 bit
  u32(128), u32(0), u32(0), u32(2), u32(0);
  u32(0x000000), u32(0xFFFFFF);  // palette: black, white
  // Rows bottom-up, 4 bytes each: colours (0 = black in the top-left 8 x 8) ...
  for (int y = 15; y >= 0; --y) u32(y < 8 ? 0xFFFFFF00u : 0xFFFFFFFFu);
  // ... and the AND mask (0 = shown in the top-left 8 x 8).
  for (int y = 15; y >= 0; --y) u32(y < 8 ? 0xFFFFFF00u : 0xFFFFFFFFu);
  return f;
}

TEST_F(X11Backend, PredefinedAndLoadedCursorsAreMadeOncePerHandle) {
  TForm f;
  f.SetBounds(100, 100, 200, 100);
  f.Show();
  Pump(30);
  Screen().SetCursor(crIBeam);
  Pump(20);
  const std::uint32_t ibeam = X().XCursor();
  Screen().SetCursor(crHourGlass);
  Pump(20);
  const std::uint32_t watch = X().XCursor();
  EXPECT_NE(ibeam, 0u);
  EXPECT_NE(watch, 0u);
  EXPECT_NE(ibeam, watch);
  Screen().SetCursor(crIBeam);
  Pump(20);
  EXPECT_EQ(X().XCursor(), ibeam) << "made once";
  const HCURSOR loaded = LoadCursorFromBytes(SquareCursorFile());
  Screen().SetCursors(77, loaded);
  Screen().SetCursor(77);
  Pump(30);
  EXPECT_NE(X().XCursor(), 0u);
  EXPECT_NE(X().XCursor(), ibeam);
  Screen().SetCursor(crDefault);
  Screen().SetCursors(77, 0);
  Pump(20);
}

// ---- tables without a display ---------------------------------------------------------------

TEST(X11Tables, KeysymsGiveVirtualKeys) {
  // Keysym values from the X protocol's keysym list.
  const struct {
    std::uint32_t Sym;
    Word Key;
  } cases[] = {{0x61, 'A'},
               {0x41, 'A'},
               {0x34, '4'},
               {0xFFBE, VK_F1},
               {0xFFC9, VK_F12},
               {0xFF0D, VK_RETURN},
               {0xFF8D, VK_RETURN},
               {0xFF51, VK_LEFT},
               {0xFF55, VK_PRIOR},
               {0xFFAE, VK_DECIMAL},
               {0xFF9F, VK_DELETE},
               {0xFFB0, VK_NUMPAD0},
               {0xFFB9, VK_NUMPAD9},
               {0xFF95, VK_HOME},
               {0x60, VK_OEM_3},
               {0x2D, VK_OEM_MINUS},
               {0x3D, VK_OEM_PLUS},
               {0x5C, VK_OEM_5},
               {0xFFE1, VK_SHIFT},
               {0xFFE4, VK_CONTROL},
               {0xFFE9, VK_MENU},
               {0xFF67, VK_APPS},
               {0x24, 0} /* '$' is the shifted 4: its key comes from the unshifted symbol */};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sym);
    EXPECT_EQ(detail::VirtualKeyOfSym(c.Sym), c.Key);
  }
  EXPECT_TRUE(detail::IsKeypadSym(0xFFAE));
  EXPECT_FALSE(detail::IsKeypadSym(0x2E));
}

TEST(X11Tables, XftDpiIsReadFromTheResources) {
  const struct {
    const char* Text;
    Integer Dpi;
  } cases[] = {{"Xft.dpi:\t120\n", 120},
               {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
               {"Xft.dpi :  96.5", 97},  // rounded half up
               {"Xft.dpiX:\t100\n", 0},
               {"Xft.dpi:\t0\n", 0},
               {"Xft.dpi:\t1e9\n", 0},
               {"", 0},
               {"no colon here\nXft.dpi:72", 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(detail::XftDpiOf(c.Text), c.Dpi);
  }
  EXPECT_EQ(detail::Latin1Of(u"a\u00E9\u20AC"), "a\xE9?");
}

TEST(X11Tables, SelectionTextsAreDecodedByTheirEncoding) {
  using detail::TSelectionEncoding;
  const struct {
    std::string Bytes;
    TSelectionEncoding Encoding;
    String Text;
  } cases[] = {
      {"caf\xE9 \xB5", TSelectionEncoding::Latin1, u"caf\u00E9 \u00B5"},
      {"caf\xC3\xA9", TSelectionEncoding::Utf8, u"caf\u00E9"},
      {"a\x1B%G\xE2\x82\xAC\x1B%@\xE9", TSelectionEncoding::CompoundText, u"a\u20AC\u00E9"},
      // ESC - A (Latin-1 right half) and ESC ( B (ASCII) are the initial state: skipped.
      {"\x1B-A\xE9\x1B(Bx", TSelectionEncoding::CompoundText, u"\u00E9x"},
      {"a\x1B%G\xC3\xA9", TSelectionEncoding::CompoundText, u"a\u00E9"},  // unterminated
      {"\x1B", TSelectionEncoding::CompoundText, u""},
      // Outside compound text ESC is a character.
      {"\x1B%G", TSelectionEncoding::Latin1, u"\x1B%G"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(detail::SelectionText(c.Bytes, c.Encoding), c.Text);
  }
  const struct {
    String In, Out;
  } ends[] = {
      {u"a\r\nb\r\n", u"a\nb\n"}, {u"a\rb\r", u"a\nb\n"}, {u"\r\r\n\n", u"\n\n\n"}, {u"", u""}};
  for (const auto& e : ends) EXPECT_EQ(detail::WithLfLineEnds(e.In), e.Out);
}

// ---- errors ---------------------------------------------------------------------------------

// A backend of its own (not installed): its window is destroyed behind its back, then its
// connection is cut.
TEST_F(X11Backend, XErrorsAndALostConnectionRaiseEX11Error) {
  TClipboardProvider* installed = ClipboardProvider();
  {
    TX11Backend b;
    // A window id is made by the client: another client may name it before the server has
    // read the request that creates it. Wait until this connection sees the window.
    auto Exists = [this](std::uint32_t W) {
      for (int i = 0; i < 500; ++i) {
        if (xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(Look->C, xcb_get_geometry(Look->C, W), nullptr)) {
          std::free(g);
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return false;
    };
    // The backend owns the clipboard through a window of its own, which another client
    // destroys; SetSelectionOwner (request 22) on it then fails with BadWindow (error 3). (A
    // form's window that another client destroys is no error: the form is closed.)
    // The server may read this connection's query before the backend's request to own the
    // selection: wait until the owner is another than before.
    auto Owner = [this] {
      xcb_window_t w = XCB_NONE;
      if (auto* r = xcb_get_selection_owner_reply(
              Look->C, xcb_get_selection_owner(Look->C, Look->Atom("CLIPBOARD")), nullptr)) {
        w = r->owner;
        std::free(r);
      }
      return w;
    };
    const xcb_window_t before = Owner();
    Clipboard().SetAsText(u"mine");
    xcb_window_t clip = before;
    for (int i = 0; i < 500 && (clip == before || clip == XCB_NONE); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      clip = Owner();
    }
    ASSERT_NE(clip, before) << "the backend owns the clipboard";
    ASSERT_NE(clip, static_cast<xcb_window_t>(XCB_NONE));
    ASSERT_TRUE(Exists(clip));
    xcb_destroy_window(Look->C, clip);
    Look->Sync();
    Clipboard().SetAsText(u"gone");
    std::string message;
    for (int i = 0; i < 100 && message.empty(); ++i) {
      try {
        b.WaitEventsFor(10);
      } catch (const EX11Error& e) {
        message = StringToUtf8(e.Message());
      }
    }
    EXPECT_EQ(message, "X error 3 (BadWindow) in request 22.0");
    // The server drops the backend's connection (the second caption's error may come first).
    b.CreateWindow(1000002, wkTopLevel, 0, {10, 10, 50, 50});
    ASSERT_TRUE(Exists(b.XWindow(1000002)));
    xcb_kill_client(Look->C, b.XWindow(1000002));
    Look->Sync();
    message.clear();
    for (int i = 0; i < 100 && (message.empty() || message.starts_with("X error")); ++i) {
      try {
        b.WaitEventsFor(10);
      } catch (const EX11Error& e) {
        message = StringToUtf8(e.Message());
      }
    }
    EXPECT_EQ(message, "Connection to the X server lost");
  }
  EXPECT_EQ(ClipboardProvider(), installed) << "the installed backend's provider is back";
}

TEST(X11BackendErrors, AMissingDisplayRaisesEX11Error) {
  try {
    TX11Backend b(u":97");
    FAIL() << "no error";
  } catch (const EX11Error& e) {
    EXPECT_EQ(e.Message(), u"Cannot open display :97");
  }
}

}  // namespace
}  // namespace kyt
