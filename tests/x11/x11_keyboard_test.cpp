// The keyboard's ways out of a control and the current item of an owner-drawn list, played on
// a real X server with XTEST as a person plays them: Tab and Shift+Tab out of a memo (and
// Ctrl+Tab out of one that keeps Tab), OnEnter and OnExit of a grid whose cell editor a click
// focused and Tab left, and the focus frame that the colour picker's open list draws over the
// item under the pointer and the item the arrow keys chose, read back from the server's pixels.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "controls/KYT_Colsel.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_repsbut.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/images.h"
#include "platform/x11/x11backend.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/tab_ways.h"
#include "tests/x11/x11_test_util.h"

namespace kyt {
namespace {

using namespace testing_util;

class X11Keyboard : public X11Test {
 protected:
  // Shows F and waits until it is active and drawn.
  void ShowActive(TForm& F) {
    F.Show();
    ASSERT_TRUE(PumpUntil([&] { return F.Active(); }));
    Pump(100);
  }
  void Click(TControl& C, TPoint P) { Look->Click(C.ClientToScreen(P)); }
  // Taps keys of plain lower-case letters and Tab, with the modifiers Mods held.
  void Keys(const char* Text, std::vector<xcb_keysym_t> Mods = {}) {
    for (xcb_keysym_t m : Mods) Look->Key(m, true);
    for (const char* c = Text; *c != 0; ++c) Look->Tap(*c == '\t' ? kTab : xcb_keysym_t(*c));
    for (auto m = Mods.rbegin(); m != Mods.rend(); ++m) Look->Key(*m, false);
    Pump(40);
  }
  // What the server shows of W's window, as colours (width W.Width()), saved as <Name>.png
  // into the folder KYT_PICTURE_DIR names, when it names one, to be looked at.
  TPixels Shot(TWinControl& W, const char* Name) {
    const Integer w = W.Width(), h = W.Height();
    const std::vector<Byte> d = Look->Image(X().XWindow(W.Handle()), {0, 0, w, h});
    EXPECT_FALSE(d.empty());
    if (d.empty()) return {};
    TPixels px{w, std::vector<TColor>(static_cast<std::size_t>(w * h))};
    for (std::size_t i = 0; i < px.Px.size(); ++i)
      px.Px[i] = RGB(d[4 * i + 2], d[4 * i + 1], d[4 * i]);
    if (const char* dir = std::getenv("KYT_PICTURE_DIR"); dir != nullptr && *dir != 0) {
      TBitmap b(w, h);
      for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x) b.SetPixel(x, y, px.At(x, y));
      TPngImage png;
      png.Assign(&b);
      png.SaveToFile(Utf8ToString(std::string(dir) + "/" + Name + ".png"));
    }
    return px;
  }
};

// A memo with default settings (WantReturns on, WantTabs off): typed text stays in it, Tab goes
// on to the edit after it without typing a tab, Shift+Tab comes back; a memo with WantTabs
// types the tab and Ctrl+Tab leaves it.
TEST_F(X11Keyboard, TabLeavesAMemo) {
  TForm f;
  f.SetBounds(300, 200, 420, 300);
  f.SetCaption(u"Tab");
  auto* memo = PutOn<TMemo>(f, Bounds(10, 10, 200, 100));
  auto* edit = PutOn<TEdit>(f, Bounds(10, 120, 150, 24));
  auto* tabs = PutOn<TMemo>(f, Bounds(10, 160, 200, 100));
  tabs->SetWantTabs(true);
  // The edit has the focus first, so that the memo's focus shows that the click has arrived
  // (a window manager holds a click while it activates, and keys typed meanwhile go first).
  ShowActive(f);
  f.SetActiveControl(edit);
  ASSERT_TRUE(edit->Focused());
  Click(*memo, {20, 20});
  ASSERT_TRUE(PumpUntil([&] { return memo->Focused(); }));

  Keys("ab\tc");
  EXPECT_EQ(StringToUtf8(memo->Text()), "ab");
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(StringToUtf8(edit->Text()), "c");
  Keys("\t", {kShift});
  EXPECT_TRUE(memo->Focused());
  Keys("d");
  EXPECT_EQ(StringToUtf8(memo->Text()), "abd");

  Click(*tabs, {20, 20});
  ASSERT_TRUE(PumpUntil([&] { return tabs->Focused(); }));
  Keys("x\ty");
  EXPECT_EQ(StringToUtf8(tabs->Text()), "x\ty");
  Keys("\t", {kControl});
  EXPECT_FALSE(tabs->Focused());
  EXPECT_TRUE(memo->Focused()) << "Ctrl+Tab wraps around to the first control";
  Keys("\t", {kControl, kShift});
  EXPECT_TRUE(tabs->Focused());
  f.Hide();
}

// Alt with the letter a caption marks: Alt+M clicks the button "&Modal...", Alt+E focuses the
// edit a label "&Edit:" names as its FocusControl; neither types its letter anywhere, nor does
// Alt with a letter no caption marks.
TEST_F(X11Keyboard, AltWithACaptionsLetterActsOnItsControl) {
  constexpr xcb_keysym_t kAlt = 0xFFE9;
  TForm f;
  f.SetBounds(300, 200, 420, 300);
  f.SetCaption(u"Accelerators");
  auto* typing = PutOn<TEdit>(f, Bounds(10, 10, 150, 24));
  auto* target = PutOn<TEdit>(f, Bounds(10, 40, 150, 24));
  auto* label = PutOn<TLabel>(f, Bounds(170, 40, 60, 20));
  label->SetCaption(u"&Edit:");
  label->SetFocusControl(target);
  auto* button = PutOn<TButton>(f, Bounds(10, 80, 100, 25));
  button->SetCaption(u"&Modal...");
  Integer clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  ShowActive(f);
  f.SetActiveControl(typing);
  ASSERT_TRUE(typing->Focused());
  Keys("m", {kAlt});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(typing->Focused());
  Keys("e", {kAlt});
  EXPECT_TRUE(PumpUntil([&] { return target->Focused(); }));
  Keys("x");
  EXPECT_EQ(StringToUtf8(typing->Text()), "");
  EXPECT_EQ(StringToUtf8(target->Text()), "x");
  Keys("z", {kAlt});
  Keys("y");
  EXPECT_EQ(StringToUtf8(target->Text()), "xy");
  EXPECT_EQ(clicks, 1);
  f.Hide();
}

// The pickers that draw themselves take the focus in turn from Tab as a person types it, and
// Space and the arrows operate them: the switch toggles, the mark selector selects the mark
// right of the first, the slide strip clicks its first slide.
TEST_F(X11Keyboard, TabAndSpaceOperateTheSwitchTheMarksAndTheSlides) {
  constexpr xcb_keysym_t kRight = 0xFF53;
  TForm f;
  f.SetBounds(300, 200, 700, 460);
  f.SetCaption(u"Pickers");
  auto* edit = PutOn<TEdit>(f, Bounds(10, 10, 150, 24));
  auto* onOff = PutOn<TOnOffBut>(f, Bounds(10, 50, 100, 50));
  auto* marks = PutOn<TMarkSel>(f, Bounds(120, 50, 236, 178));
  auto* slides = PutOn<TThumbnails>(f, Bounds(370, 50, 300, 400));
  Integer clicked = 0, mark = -1;
  slides->OnImageClick = [&](TObject*, Integer, Integer, Integer Id) { clicked = Id; };
  marks->OnMarkClick = [&](TObject*, Integer, Integer, Integer M) { mark = M; };
  const bool on = onOff->OnOff();
  ShowActive(f);
  f.SetActiveControl(edit);
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return onOff->Focused(); }));
  Keys(" ");
  EXPECT_NE(onOff->OnOff(), on);
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return marks->Focused(); }));
  Look->Tap(kRight);
  Keys(" ");
  EXPECT_TRUE(PumpUntil([&] { return mark == 1; }));
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return slides->Focused(); }));
  Look->Tap(kRight);
  Keys(" ");
  EXPECT_TRUE(PumpUntil([&] { return clicked == 1; }));
  EXPECT_TRUE(slides->SlideSelected(1));
  Keys("\t");
  EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }));
  EXPECT_EQ(StringToUtf8(edit->Text()), "") << "no space reached the edit";
  f.Hide();
}

// The map by keys as a person types them: Tab reaches it; with MouseAction maZoomWind the
// keyboard pointer (the middle of the 300 x 200 map at first) and Enter draw a zoom window of
// 50 x 40 pixels, whose wider side fills the map: 300 / 50 = 6; a repeat button's accelerator
// held repeats.
TEST_F(X11Keyboard, TheMapZoomsByKeysAndAHeldAcceleratorRepeats) {
  constexpr xcb_keysym_t kRight = 0xFF53, kDown = 0xFF54, kAlt = 0xFFE9;
  TForm f;
  f.SetBounds(300, 200, 420, 330);
  f.SetCaption(u"Map keys");
  auto* edit = PutOn<TEdit>(f, Bounds(10, 10, 150, 24));
  auto m = EquiRectMap({600, 400, 40, 0, 0.1, 300, 200});
  m->SetBounds(10, 40, 300, 200);
  m->SetParent(&f);
  m->SetSuppressPaint(false);
  m->SetMouseAction(maZoomWind);
  auto* rep = PutOn<TRepSpeedButton>(f, Bounds(10, 250, 60, 30));
  rep->SetCaption(u"&Up");
  Integer clicks = 0, repeats = 0;
  rep->OnClick = [&](TObject*) { ++clicks; };
  rep->SetOnRepeatClick([&](TObject*) { ++repeats; });
  ShowActive(f);
  f.SetActiveControl(edit);
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return m->Focused(); }));
  Look->Tap(kReturn);
  for (int i = 0; i < 5; ++i) Look->Tap(kRight);
  for (int i = 0; i < 4; ++i) Look->Tap(kDown);
  Pump(100);
  Shot(f, "map_zoom_window");
  Look->Tap(kReturn);
  EXPECT_TRUE(PumpUntil([&] { return m->Magnification() == 6.0; })) << m->Magnification();
  Pump(100);
  Shot(f, "map_zoomed");
  // Alt+U held about 900 ms: one click, then repetitions from 500 ms on every 200 ms.
  Look->Key(kAlt, true);
  Look->Key('u', true);
  Pump(900);
  Look->Key('u', false);
  Look->Key(kAlt, false);
  Pump(100);
  EXPECT_EQ(clicks, 1);
  EXPECT_GE(repeats, 1);
  const Integer after = repeats;
  Pump(600);
  EXPECT_EQ(repeats, after) << "the repetition ends with the key";
  EXPECT_EQ(StringToUtf8(edit->Text()), "");
  m->SetParent(nullptr);
  f.Hide();
}

// A grid that always shows its cell editor: a click into a cell puts the focus into the editor,
// inside the grid, and Tab leaves the grid for the next control; the grid hears OnEnter on the
// way in and OnExit on the way out, once each.
TEST_F(X11Keyboard, AClickIntoAGridWithItsEditorShownAndTabOutEnterAndExitItOnce) {
  TForm f;
  f.SetBounds(300, 200, 420, 300);
  f.SetCaption(u"Enter and exit");
  auto* before = PutOn<TEdit>(f, Bounds(10, 10, 150, 24));
  auto* grid = PutOn<TDrawGrid>(f, Bounds(10, 44, 340, 150));
  grid->SetOptions(grid->Options() + TGridOptions{goEditing, goAlwaysShowEditor});
  auto* after = PutOn<TEdit>(f, Bounds(10, 204, 150, 24));
  Log out;
  LogEnterExit(*before, "before", out);
  LogEnterExit(*grid, "grid", out);
  LogEnterExit(*after, "after", out);
  ShowActive(f);
  ASSERT_TRUE(before->Focused());
  out.clear();
  // Cell (1, 1): columns 64 and rows 24 pixels wide, with 1-pixel lines, from (65, 25).
  Click(*grid, {80, 30});
  ASSERT_TRUE(PumpUntil([&] { return FocusInside(*grid) && !grid->Focused(); }))
      << "the editor has the focus";
  EXPECT_EQ(f.ActiveControl(), grid->InplaceEditor());
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return after->Focused(); }));
  Pump(50);
  EXPECT_EQ(out, (std::vector<std::string>{"before OnExit", "grid OnEnter", "grid OnExit",
                                           "after OnEnter"}));
  f.Hide();
}

// The colour picker's list opened by a click on its face: the item under the pointer, then
// the one Down chose, carries the focus frame; the face shows the frame while the picker has
// the focus and its list is closed.
TEST_F(X11Keyboard, TheColourPickersListFramesItsCurrentItem) {
  TForm f;
  f.SetBounds(300, 200, 360, 300);
  f.SetCaption(u"Colours");
  auto* sel = PutOn<TColSel>(f, Bounds(10, 10, 200, 24));
  auto* other = PutOn<TEdit>(f, Bounds(10, 250, 100, 24));
  ShowActive(f);
  // Where a control's client area starts in the pixels of its window's shot.
  auto originIn = [](auto& C, auto& W) {
    const TPoint o = C.ClientToScreen({0, 0}), w = W.ClientToScreen({0, 0});
    return TPoint{o.X - w.X + W.ClientOffset().X, o.Y - w.Y + W.ClientOffset().Y};
  };
  // A click on the name (right of the colour bar) opens the list.
  Click(*sel, {120, 10});
  ASSERT_TRUE(PumpUntil([&] { return sel->DroppedDown(); }));
  TDropDownForm& drop = *sel->DropDownForm();
  TCustomListBox& list = drop.List();
  Pump(150);
  // Item rectangles in the drop-down window's pixels.
  const TPoint off = originIn(list, drop);
  auto itemRect = [&](Integer I) {
    TRect r = list.ItemRect(I);
    return TRect{r.Left + off.X, r.Top + off.Y, r.Right + off.X, r.Bottom + off.Y};
  };
  const TRect area{off.X, off.Y, off.X + list.ClientWidth(), off.Y + list.ClientHeight()};
  ASSERT_EQ(list.ItemIndex(), 0);
  const TPixels opened = Shot(drop, "colsel_list_opened");

  const TRect r2 = list.ItemRect(2);
  Look->Motion(list.ClientToScreen({60, (r2.Top + r2.Bottom) / 2}));
  ASSERT_TRUE(PumpUntil([&] { return list.ItemIndex() == 2; }));
  Pump(100);
  const TPixels hovered = Shot(drop, "colsel_list_pointer_on_2");
  EXPECT_EQ(FramesMovedWrongly(opened, hovered, area, {itemRect(0), itemRect(2)}), 0)
      << "the frame went from item 0 to item 2 under the pointer";

  // The pointer leaves the list (to the right of it) and Down chooses item 3.
  Look->Motion(drop.ClientToScreen({drop.Width() + 40, 10}));
  Look->Tap(kDown);
  ASSERT_TRUE(PumpUntil([&] { return list.ItemIndex() == 3; }));
  Pump(100);
  const TPixels keyed = Shot(drop, "colsel_list_down_to_3");
  EXPECT_EQ(FramesMovedWrongly(hovered, keyed, area, {itemRect(2), itemRect(3)}), 0)
      << "Down moved the frame from item 2 to item 3";

  // Escape closes the list; the focused face shows the frame over the chosen item's rectangle
  // (the text area less a pixel on each side), and loses it with the focus.
  Look->Tap(kEscape);
  ASSERT_TRUE(PumpUntil([&] { return !sel->DroppedDown(); }));
  Pump(100);
  const TPoint foff = originIn(*sel, f);
  const TRect face{foff.X + 1, foff.Y + 1, foff.X + sel->ClientWidth() - ScrollBarSize - 1,
                   foff.Y + sel->ClientHeight() - 1};
  const TPixels focused = Shot(f, "colsel_face_focused");
  other->SetFocus();
  Pump(100);
  const TPixels unfocused = Shot(f, "colsel_face_unfocused");
  EXPECT_FALSE(sel->Focused());
  EXPECT_EQ(FramesMovedWrongly(unfocused, focused, face, {face}), 0)
      << "the focused face is framed";
  f.Hide();
}

// The tree view by keys alone, as a person types them: Tab reaches it, Down selects the first
// row, Right expands a node and then goes to its first child, the keypad's + and - expand and
// collapse, * expands everything below, End and Home go to the last and first rows, Left goes
// to the parent and then collapses it, and Tab leaves the tree.
TEST_F(X11Keyboard, TheTreeViewByKeysAlone) {
  constexpr xcb_keysym_t kRight = 0xFF53, kLeft = 0xFF51, kHome = 0xFF50, kEnd = 0xFF57,
                         kPlus = 0xFFAB, kMinus = 0xFFAD, kStar = 0xFFAA;
  TForm f;
  f.SetBounds(300, 200, 300, 300);
  f.SetCaption(u"Tree");
  auto* edit = PutOn<TEdit>(f, Bounds(10, 10, 150, 24));
  auto* tree = PutOn<TTreeView>(f, Bounds(10, 44, 200, 200));
  TTreeNode* fruits = tree->Items().Add(nullptr, u"Fruits");
  for (const char16_t* t : {u"Apple", u"Banana"}) tree->Items().AddChild(fruits, t);
  TTreeNode* cherry = tree->Items().AddChild(fruits, u"Cherry");
  tree->Items().AddChild(tree->Items().AddChild(cherry, u"Dark"), u"Morello");
  tree->Items().AddChild(cherry, u"Light");
  tree->Items().AddChild(tree->Items().Add(nullptr, u"Roots"), u"Carrot");
  ShowActive(f);
  f.SetActiveControl(edit);
  Keys("\t");
  ASSERT_TRUE(PumpUntil([&] { return tree->Focused(); }));
  Shot(f, "treeview_keys_focused");
  auto selected = [&] {
    return tree->Selected() != nullptr ? StringToUtf8(tree->Selected()->Text()) : "";
  };
  // Taps Sym, waits until Done holds, and keeps a picture of the form.
  auto press = [&](xcb_keysym_t Sym, const char* Picture, const std::function<bool()>& Done) {
    Look->Tap(Sym);
    EXPECT_TRUE(PumpUntil(Done)) << Picture;
    Pump(40);
    Shot(f, Picture);
  };
  press(kDown, "treeview_keys_down", [&] { return selected() == "Fruits"; });
  press(kRight, "treeview_keys_right_expands", [&] { return fruits->Expanded(); });
  press(kRight, "treeview_keys_right_child", [&] { return selected() == "Apple"; });
  press(kDown, "treeview_keys_down_once", [&] { return selected() == "Banana"; });
  press(kDown, "treeview_keys_down_down", [&] { return selected() == "Cherry"; });
  press(kPlus, "treeview_keys_plus", [&] { return cherry->Expanded(); });
  press(kMinus, "treeview_keys_minus", [&] { return !cherry->Expanded(); });
  press(kStar, "treeview_keys_star", [&] { return cherry->Item(0)->Expanded(); });
  press(kEnd, "treeview_keys_end", [&] { return selected() == "Roots"; });
  press(kHome, "treeview_keys_home", [&] { return selected() == "Fruits"; });
  press(kLeft, "treeview_keys_left", [&] { return !fruits->Expanded(); });
  Keys("\t");
  EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }));
  EXPECT_EQ(StringToUtf8(edit->Text()), "") << "no key reached the edit";
  f.Hide();
}

// A character beyond U+FFFF typed as xdotool types it (a free key given the character's keysym
// for the press) arrives as its two halves and goes into an edit whole, between "a" and "b";
// Left steps over it, Shift+Right selects it whole and Delete removes it whole; the same in a
// memo. The text never holds half of it.
TEST_F(X11Keyboard, ACharacterBeyond16BitsIsTypedAndEditedWhole) {
  TForm f;
  f.SetBounds(300, 200, 420, 300);
  f.SetCaption(u"Beyond 16 bits");
  auto* edit = PutOn<TEdit>(f, Bounds(10, 10, 200, 24));
  auto* memo = PutOn<TMemo>(f, Bounds(10, 50, 200, 100));
  ShowActive(f);
  const xcb_keycode_t code = Look->FreeCode();
  ASSERT_NE(code, 0) << "the keyboard has no free key";
  const String emoji{0xD83D, 0xDE00};  // U+1F600 (Unicode's D.93 formula)
  for (TCustomEdit* e : std::vector<TCustomEdit*>{edit, memo}) {
    SCOPED_TRACE(StringToUtf8(e->ClassName()));
    f.SetActiveControl(e);
    ASSERT_TRUE(PumpUntil([&] { return e->Focused(); }));
    Keys("ab");
    Look->Tap(0xFF51);  // Left
    Look->MapCode(code, 0x0101F600);
    Pump(50);  // the new keyboard map has arrived
    Look->Fake(XCB_KEY_PRESS, code);
    Look->Fake(XCB_KEY_RELEASE, code);
    EXPECT_TRUE(PumpUntil([&] { return e->Text().size() == 4; }));
    Look->MapCode(code, 0);
    EXPECT_EQ(e->Text(), u"a" + emoji + u"b");
    EXPECT_EQ(e->SelStart(), 3);
    Look->Tap(0xFF51);  // Left: before the character
    Pump(20);
    EXPECT_EQ(e->SelStart(), 1);
    Look->Key(kShift, true);
    Look->Tap(0xFF53);  // Shift+Right: the character selected
    Look->Key(kShift, false);
    Pump(20);
    EXPECT_EQ(e->SelText(), emoji);
    Look->Tap(0xFF51);
    Look->Tap(0xFFFF);  // Delete
    Pump(20);
    EXPECT_EQ(StringToUtf8(e->Text()), "ab");
    e->Clear();
  }
  f.Hide();
}

}  // namespace
}  // namespace kyt
