// The single-line edit field: key sequences and their text, selection and change events, the
// clipboard, the mouse, scrolling and drawing. Expected texts and selections are worked by
// hand from the key rules of stdctrls.h (positions are 0-based boundaries between characters).
#include <functional>
#include <memory>

#include "platform/controls/caret.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A shown form holding one focused edit that counts its change events.
struct EditScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TEdit* E = nullptr;
  int Changes = 0;
  std::vector<String> Texts;  // the text at each change event
  EditScene() {
    F->SetBounds(0, 0, 300, 100);
    E = new TEdit(F.get());
    E->SetBounds(10, 10, 120, 21);
    E->SetParent(F.get());
    E->OnChange = [this](TObject*) {
      ++Changes;
      Texts.push_back(E->Text());
    };
    F->Show();
    E->SetFocus();
  }
};

using Act = std::function<void(EditScene&, THeadlessBackend&)>;

Act Type(const char16_t* Text) {
  return [Text](EditScene&, THeadlessBackend& D) { D.TypeText(Text); };
}
Act Key(Word K, TShiftState S = {}) {
  return [K, S](EditScene&, THeadlessBackend& D) { D.PressKey(K, S); };
}

struct KeyCase {
  const char* Name;
  const char16_t* Start;  // text set by the program before the keys (no change counted)
  std::vector<Act> Acts;
  const char16_t* Text;
  Integer SelStart, SelLength;
  int Changes;
};

class EditControl : public testing_util::ControlsTest {};

TEST_F(EditControl, KeySequencesGiveTextSelectionAndChanges) {
  const KeyCase cases[] = {
      // Typing appends at the caret; each character is one change.
      {"typing", u"", {Type(u"abc")}, u"abc", 3, 0, 3},
      // Caret 0 after the program set "abc" (the caret stays where it was); "x" goes first.
      {"program text keeps caret", u"abc", {Type(u"x")}, u"xabc", 1, 0, 1},
      // End, then Shift+Left twice selects "bc" (start 1, length 2); typing replaces it.
      {"shift-left selects",
       u"abc",
       {Key(VK_END), Key(VK_LEFT, {ssShift}), Key(VK_LEFT, {ssShift}), Type(u"Z")},
       u"aZ",
       2,
       0,
       1},
      // Backspace at the end deletes "c"; Delete at the start deletes "a".
      {"backspace and delete",
       u"abc",
       {Key(VK_END), Type(u"\b"), Key(VK_HOME), Key(VK_DELETE)},
       u"b",
       0,
       0,
       2},
      // Left with a selection collapses it to its start, Right to its end.
      {"left collapses",
       u"abcd",
       {Key(VK_HOME), Key(VK_RIGHT, {ssShift}), Key(VK_RIGHT, {ssShift}), Key(VK_LEFT)},
       u"abcd",
       0,
       0,
       0},
      {"right collapses",
       u"abcd",
       {Key(VK_HOME), Key(VK_RIGHT, {ssShift}), Key(VK_RIGHT, {ssShift}), Key(VK_RIGHT)},
       u"abcd",
       2,
       0,
       0},
      // Ctrl+Right from 0 in "one two" stops at the start of "two" (4); Ctrl+Shift+Left
      // from the end selects "two".
      {"word moves", u"one two", {Key(VK_HOME), Key(VK_RIGHT, {ssCtrl})}, u"one two", 4, 0, 0},
      {"word select",
       u"one two",
       {Key(VK_END), Key(VK_LEFT, {ssCtrl, ssShift})},
       u"one two",
       4,
       3,
       0},
      // Shift+Home from 2 selects back to 0; Delete removes "ab".
      {"shift-home delete",
       u"abcd",
       {Key(VK_HOME), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_HOME, {ssShift}), Key(VK_DELETE)},
       u"cd",
       0,
       0,
       1},
      // Ctrl+A selects all; typing replaces everything.
      {"select all", u"hello", {Key('A', {ssCtrl}), Type(u"q")}, u"q", 1, 0, 1},
      // Enter and Escape type nothing.
      {"enter and escape", u"", {Type(u"a\r"), Key(VK_ESCAPE)}, u"a", 1, 0, 1},
      // Backspace at position 0 and Delete at the end change nothing.
      {"nothing to delete",
       u"ab",
       {Key(VK_HOME), Type(u"\b"), Key(VK_END), Key(VK_DELETE)},
       u"ab",
       2,
       0,
       0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EditScene s;
    s.E->SetText(c.Start);
    s.Changes = 0;
    for (const Act& a : c.Acts) a(s, Desk());
    EXPECT_EQ(s.E->Text(), String(c.Text));
    EXPECT_EQ(s.E->SelStart(), c.SelStart);
    EXPECT_EQ(s.E->SelLength(), c.SelLength);
    EXPECT_EQ(s.Changes, c.Changes);
  }
}

TEST_F(EditControl, ProgramTextFiresChangeOnlyWhenDifferent) {
  EditScene s;
  s.E->SetText(u"abc");
  s.E->SetText(u"abc");
  EXPECT_EQ(s.Changes, 1);
  EXPECT_FALSE(s.E->Modified());
  Desk().TypeText(u"d");
  EXPECT_TRUE(s.E->Modified());
  s.E->SetText(u"x");
  EXPECT_FALSE(s.E->Modified());
  EXPECT_EQ(s.Changes, 3);
  // A program text is not cut to MaxLength; typing is.
  s.E->SetMaxLength(2);
  s.E->SetText(u"wxyz");
  EXPECT_EQ(s.E->Text(), u"wxyz");
  s.E->SelectAll();
  Desk().TypeText(u"123");
  EXPECT_EQ(s.E->Text(), u"12");
  // The change handler sees the new text; a handler that sets the text again is obeyed and
  // reported once more.
  s.Texts.clear();
  s.E->OnChange = [&](TObject*) {
    s.Texts.push_back(s.E->Text());
    if (s.E->Text() == u"bad") s.E->SetText(u"good");
  };
  s.E->SetText(u"bad");
  EXPECT_EQ(s.E->Text(), u"good");
  EXPECT_EQ(s.Texts, (std::vector<String>{u"bad", u"good"}));
}

TEST_F(EditControl, ClipboardKeysAndMethods) {
  EditScene s;
  Clipboard().SetAsText(u"");
  s.E->SetText(u"hello world");
  s.Changes = 0;
  // Select "world" (Ctrl+Shift+Left from the end) and copy: the text stays.
  Desk().PressKey(VK_END);
  Desk().PressKey(VK_LEFT, {ssCtrl, ssShift});
  Desk().PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"world");
  EXPECT_EQ(s.Changes, 0);
  // Cut it, paste it at the start: one change each.
  Desk().PressKey('X', {ssCtrl});
  EXPECT_EQ(s.E->Text(), u"hello ");
  Desk().PressKey(VK_HOME);
  Desk().PressKey('V', {ssCtrl});
  EXPECT_EQ(s.E->Text(), u"worldhello ");
  EXPECT_EQ(s.E->SelStart(), 5);
  EXPECT_EQ(s.Changes, 2);
  // The character codes a keyboard may send with Ctrl+V do not paste a second time.
  Desk().Character(22);
  EXPECT_EQ(s.E->Text(), u"worldhello ");
  // Shift+Insert pastes, Ctrl+Insert copies, Shift+Delete cuts.
  Clipboard().SetAsText(u"A\r\nB");  // a single line takes the text before the line break
  Desk().PressKey(VK_INSERT, {ssShift});
  EXPECT_EQ(s.E->Text(), u"worldAhello ");
  s.E->SetSelStart(0);
  s.E->SetSelLength(5);
  Desk().PressKey(VK_INSERT, {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"world");
  Desk().PressKey(VK_DELETE, {ssShift});
  EXPECT_EQ(s.E->Text(), u"Ahello ");
  // The methods do the same.
  s.E->SelectAll();
  s.E->CopyToClipboard();
  EXPECT_EQ(Clipboard().AsText(), u"Ahello ");
  s.E->SetSelStart(1);
  s.E->SetSelLength(5);
  s.E->CutToClipboard();
  EXPECT_EQ(s.E->Text(), u"A ");
  EXPECT_EQ(Clipboard().AsText(), u"hello");
  s.E->PasteFromClipboard();
  EXPECT_EQ(s.E->Text(), u"Ahello ");
  // ReadOnly: nothing changes, copying still works.
  s.E->SetReadOnly(true);
  const int before = s.Changes;
  s.E->SelectAll();
  Desk().TypeText(u"zz\b");
  Desk().PressKey('X', {ssCtrl});
  Desk().PressKey(VK_DELETE);
  s.E->PasteFromClipboard();
  EXPECT_EQ(s.E->Text(), u"Ahello ");
  EXPECT_EQ(s.Changes, before);
  Clipboard().SetAsText(u"");
  Desk().PressKey('C', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"Ahello ");
  // A password field shows its character and refuses copy and cut.
  s.E->SetReadOnly(false);
  s.E->SetPasswordChar(u'*');
  EXPECT_EQ(s.E->DisplayText(), u"*******");
  Clipboard().SetAsText(u"keep");
  s.E->SelectAll();
  Desk().PressKey('C', {ssCtrl});
  Desk().PressKey('X', {ssCtrl});
  EXPECT_EQ(Clipboard().AsText(), u"keep");
  EXPECT_EQ(s.E->Text(), u"Ahello ");
}

TEST_F(EditControl, SelTextAndSelectionProperties) {
  EditScene s;
  s.E->SetText(u"abcdef");
  s.Changes = 0;
  s.E->SetSelStart(2);
  s.E->SetSelLength(3);
  EXPECT_EQ(s.E->SelText(), u"cde");
  s.E->SetSelText(u"XY");
  EXPECT_EQ(s.E->Text(), u"abXYf");
  EXPECT_EQ(s.E->SelStart(), 4);
  EXPECT_EQ(s.Changes, 1);
  // Out-of-range values are kept within the text.
  s.E->SetSelStart(99);
  EXPECT_EQ(s.E->SelStart(), 5);
  s.E->SetSelStart(-4);
  EXPECT_EQ(s.E->SelStart(), 0);
  s.E->SetSelLength(99);
  EXPECT_EQ(s.E->SelLength(), 5);
  s.E->ClearSelection();
  EXPECT_EQ(s.E->Text(), u"");
  EXPECT_EQ(s.Changes, 2);
  s.E->SetText(u"x");
  s.E->Clear();
  EXPECT_EQ(s.E->Text(), u"");
}

TEST_F(EditControl, MouseSelectsAndAutoSelectOnTab) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 300, 100);
  auto* a = new TEdit(f.get());
  a->SetBounds(10, 10, 200, 21);
  a->SetParent(f.get());
  auto* b = new TEdit(f.get());
  b->SetBounds(10, 40, 200, 21);
  b->SetParent(f.get());
  a->SetText(u"alpha beta");
  b->SetText(u"gamma");
  f->Show();
  ASSERT_TRUE(a->Focused());
  // Tab into b selects its whole text (AutoSelect).
  Desk().PressKey(VK_TAB);
  ASSERT_TRUE(b->Focused());
  EXPECT_EQ(b->SelStart(), 0);
  EXPECT_EQ(b->SelLength(), 5);
  // A press in a takes the focus without selecting everything and puts the caret at the
  // nearest boundary: the boundary after "alpha" lies at ClientXOfPos(5).
  const Integer x5 = a->ClientXOfPos(5);
  Desk().Click(*a, x5 + 1, 8);
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(a->SelStart(), 5);
  EXPECT_EQ(a->SelLength(), 0);
  // Dragging from boundary 0 to boundary 5 selects "alpha".
  Desk().AdvanceTime(1000);
  Desk().MouseDown(*a, mbLeft, a->ClientXOfPos(0), 8);
  Desk().MouseMove(*a, x5, 8);
  Desk().MouseUp(*a, mbLeft, x5, 8);
  EXPECT_EQ(a->SelStart(), 0);
  EXPECT_EQ(a->SelLength(), 5);
  // Shift+press extends from the anchor to the end.
  Desk().AdvanceTime(1000);
  Desk().KeyDown(VK_SHIFT);
  Desk().Click(*a, a->ClientXOfPos(10), 8);
  Desk().KeyUp(VK_SHIFT);
  EXPECT_EQ(a->SelStart(), 0);
  EXPECT_EQ(a->SelLength(), 10);
  // A double click selects the word under the pointer.
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(*a, a->ClientXOfPos(7), 8);
  EXPECT_EQ(a->SelText(), u"beta");
}

TEST_F(EditControl, CaretFollowsTheFocusAndScrollsIntoView) {
  EditScene s;
  ASSERT_EQ(CaretOwner(), s.E->Handle());
  s.E->SetText(u"");
  // A text wider than the field scrolls so that the caret at its end stays inside.
  Desk().TypeText(u"the quick brown fox jumps over the lazy dog");
  EXPECT_GT(s.E->ScrollOffset(), 0);
  TPoint p;
  ASSERT_TRUE(GetCaretPos(p));
  EXPECT_EQ(p.X, s.E->ClientXOfPos(s.E->CaretPos()));
  EXPECT_GE(p.X, 2);
  EXPECT_LT(p.X, s.E->ClientWidth() - 2);
  // Home brings the start back.
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.E->ScrollOffset(), 0);
  ASSERT_TRUE(GetCaretPos(p));
  EXPECT_EQ(p.X, 2);
  // The caret goes with the focus.
  s.F->SetActiveControl(nullptr);
  EXPECT_NE(CaretOwner(), s.E->Handle());
}

TEST_F(EditControl, DrawsTextAndSelectionInSystemColours) {
  EditScene s;
  s.E->SetText(u"WWWW");
  s.E->SelectAll();
  Application().ProcessMessages();
  const TBitmap& surf = Desk().SurfaceOf(*s.E);
  const TPoint org = s.E->ClientOffset();
  testing_util::SavePicture(*s.F, "edit_selected");
  // Inside the selection (between the boundaries 0 and 4, in the text's rows) no pixel shows
  // the window colour: the background is highlight; right of it the background is the
  // window colour.
  const Integer x0 = s.E->ClientXOfPos(0), x4 = s.E->ClientXOfPos(4);
  const Integer yMid = s.E->ClientHeight() / 2;
  int highlight = 0, window = 0;
  for (Integer x = x0; x < x4; ++x) {
    const TColor c = surf.GetPixel(org.X + x, org.Y + yMid);
    highlight += c == ColorToRGB(clHighlight);
    window += c == ColorToRGB(clWindow);
  }
  EXPECT_GT(highlight, 0);
  EXPECT_EQ(window, 0);
  EXPECT_EQ(surf.GetPixel(org.X + x4 + 3, org.Y + yMid), ColorToRGB(clWindow));
  // Without the focus the selection is hidden: no highlight pixel remains.
  s.F->SetActiveControl(nullptr);
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "edit_unfocused");
  int left = 0;
  for (Integer x = x0; x < x4; ++x)
    left += Desk().SurfaceOf(*s.E).GetPixel(org.X + x, org.Y + yMid) == ColorToRGB(clHighlight);
  EXPECT_EQ(left, 0);
}

// A password field shows one password character for each character, a character beyond U+FFFF
// (two code units) too; the caret after it stands after two shown characters, and a click there
// puts the caret after the pair again.
TEST_F(EditControl, APasswordShowsOneCharacterForACharacterBeyond16Bits) {
  EditScene s;
  s.E->SetPasswordChar(u'*');
  s.E->SetText(String{u'a', 0xD83D, 0xDE00, u'b'});
  EXPECT_EQ(s.E->DisplayText(), u"***");
  TCanvas c;
  c.Font().Assign(&s.E->Font());
  EXPECT_EQ(s.E->ClientXOfPos(3) - s.E->ClientXOfPos(0), c.TextWidth(u"**"));
  EXPECT_EQ(s.E->PosAtClientX(s.E->ClientXOfPos(3)), 3);
  EXPECT_EQ(s.E->PosAtClientX(s.E->ClientXOfPos(1) + 1), 1);
}

// A click puts the caret at the boundary whose neighbours' middles enclose the pointer, also
// in a long text of letters of different widths: every x across the text gives the position
// that measuring each prefix in turn gives.
TEST_F(EditControl, AClickFindsTheNearestBoundaryInALongText) {
  EditScene s;
  String t;
  for (int i = 0; i < 150; ++i) t += static_cast<Char>(u"iWmj lQ."[i % 8]);
  s.E->SetText(t);
  s.E->SetSelStart(0);
  TCanvas c;
  c.Font().Assign(&s.E->Font());
  std::vector<Integer> w(t.size() + 1);
  for (std::size_t i = 0; i <= t.size(); ++i) w[i] = c.TextWidth(t.substr(0, i));
  const Integer x0 = s.E->ClientXOfPos(0);
  for (Integer x = -5; x < w.back() + 5; ++x) {
    std::size_t expected = t.size();
    for (std::size_t i = 1; i <= t.size(); ++i) {
      const Integer sum = w[i - 1] + w[i];
      if (x < sum / 2 + sum % 2) {
        expected = i - 1;
        break;
      }
    }
    ASSERT_EQ(s.E->PosAtClientX(x0 + x), static_cast<Integer>(expected)) << x;
  }
}

TEST_F(EditControl, AutoSizeFitsTheFontHeight) {
  TEdit e;
  const Integer frame = e.Height() - e.ClientHeight();
  EXPECT_EQ(frame, 4);  // a single 3-D border: 2 pixels on each side
  const Integer h10 = e.Height();
  e.Font().SetSize(20);
  EXPECT_GT(e.Height(), h10);
  e.SetAutoSize(false);
  e.SetHeight(50);
  e.Font().SetSize(8);
  EXPECT_EQ(e.Height(), 50);
}

}  // namespace
}  // namespace kyt
