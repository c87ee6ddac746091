// The memo: Lines and Text in step, keys across lines, word wrap, scrolling and drawing. Row
// and column expectations are worked by hand in a monospaced font (cell cw wide, th high), the
// tab stops also in the proportional default font.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class MemoControl : public testing_util::ControlsTest {};

struct MemoScene {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TMemo* M = nullptr;
  int Changes = 0;
  Integer cw = 0, th = 0;
  MemoScene() {
    F->SetBounds(0, 0, 300, 200);
    M = new TMemo(F.get());
    M->Font().SetName(u"Courier New");
    M->Font().SetSize(10);
    M->SetParent(F.get());
    M->SetBounds(10, 10, 200, 100);
    M->OnChange = [this](TObject*) { ++Changes; };
    TBitmap b(1, 1);
    TCanvas c(&b);
    c.Font().Assign(&M->Font());
    cw = c.TextWidth(u"x");
    th = c.TextHeight(u"x");
    F->Show();
    M->SetFocus();
  }
};

TEST_F(MemoControl, LinesAndTextStayInStep) {
  MemoScene s;
  s.M->Lines().Add(u"one");
  s.M->Lines().Add(u"two");
  EXPECT_EQ(s.M->Text(), u"one\r\ntwo");
  EXPECT_EQ(s.Changes, 2);
  s.M->SetText(u"a\r\nb\r\nc");
  ASSERT_EQ(s.M->Lines().Count(), 3);
  EXPECT_EQ(s.M->Lines()[2], u"c");
  // Typing at the end of the text: Enter starts a line (CR LF), the new line shows in Lines.
  s.M->SetSelStart(99);
  Desk().TypeText(u"\rdd");
  EXPECT_EQ(s.M->Text(), u"a\r\nb\r\nc\r\ndd");
  EXPECT_EQ(s.M->Lines().Count(), 4);
  EXPECT_EQ(s.M->Lines()[3], u"dd");
  EXPECT_EQ(s.M->CaretPos(), (TPoint{2, 3}));
  // A text ending in a line break has no empty last line in Lines.
  Desk().TypeText(u"\r");
  EXPECT_EQ(s.M->Lines().Count(), 4);
  // Backspace takes the CR LF pair at once.
  Desk().TypeText(u"\b");
  EXPECT_EQ(s.M->Text(), u"a\r\nb\r\nc\r\ndd");
  // Lines changed in an update give one change of the text.
  s.Changes = 0;
  s.M->Lines().BeginUpdate();
  s.M->Lines().Clear();
  s.M->Lines().Add(u"x");
  s.M->Lines().EndUpdate();
  EXPECT_EQ(s.M->Text(), u"x");
  EXPECT_EQ(s.Changes, 1);
}

// Lines held across keys typed show the text as typed, through every member and a copy, and
// a change of them afterwards starts from that text.
TEST_F(MemoControl, LinesHeldAcrossTypingShowTheTypedText) {
  MemoScene s;
  TStringList& lines = s.M->Lines();
  lines.Add(u"ab");
  lines.Add(u"cd");
  s.M->SetSelStart(5);  // after "c"
  s.Changes = 0;
  Desk().TypeText(u"x\ry");
  // "ab", "cx", "yd": one change per key.
  EXPECT_EQ(s.Changes, 3);
  EXPECT_EQ(s.M->Text(), u"ab\r\ncx\r\nyd");
  const TStringList copy(lines);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy[1], u"cx");
  Desk().TypeText(u"z");
  EXPECT_EQ(lines.Text(), u"ab\r\ncx\r\nyzd\r\n");
  EXPECT_EQ(lines.IndexOf(u"YZD"), 2);
  Desk().TypeText(u"\b\b\b");  // back to "cx" + "d": the break goes whole
  lines.Insert(1, u"new");
  EXPECT_EQ(s.M->Text(), u"ab\r\nnew\r\ncxd");
  s.M->SetSelStart(99);
  Desk().TypeText(u"q");
  lines.Delete(0);
  EXPECT_EQ(s.M->Text(), u"new\r\ncxdq");
  s.M->SetSelStart(99);
  Desk().TypeText(u"r");
  lines.Exchange(0, 1);
  EXPECT_EQ(s.M->Text(), u"cxdqr\r\nnew");
}

// A line inserted, deleted or replaced at any place of Lines changes the text there: the text
// is Lines joined with CR LF (and one more after an empty last line), one change is told (none for
// a line replaced by its own text), and the caret keeps its place in the text.
TEST_F(MemoControl, ALineChangedAnywhereChangesTheTextThere) {
  MemoScene s;
  TStringList& lines = s.M->Lines();
  const std::vector<String> start = {u"zero", u"", u"two 2", u"three", u"", u"five", u"six"};
  auto joined = [&] {
    String t;
    for (Integer i = 0; i < lines.Count(); ++i) t += (i > 0 ? u"\r\n" : u"") + lines[i];
    // An empty last line keeps its break (a text ending in a break has no empty last line).
    if (lines.Count() > 0 && lines[lines.Count() - 1].empty()) t += u"\r\n";
    return t;
  };
  const std::function<void(Integer)> changes[] = {
      [&](Integer i) { lines.Insert(i, u"new line"); },
      [&](Integer i) { lines.Insert(i, String()); },
      [&](Integer i) { lines.Delete(std::min(i, lines.Count() - 1)); },
      [&](Integer i) { lines.SetStrings(std::min(i, lines.Count() - 1), u"replaced"); },
      [&](Integer i) { lines.SetStrings(std::min(i, lines.Count() - 1), String()); },
  };
  Integer kind = 0;
  for (const auto& change : changes) {
    for (Integer i = 0; i <= static_cast<Integer>(start.size()); ++i) {
      SCOPED_TRACE("change " + std::to_string(kind) + " at " + std::to_string(i));
      lines.Clear();
      for (const String& line : start) lines.Add(line);
      ASSERT_EQ(s.M->Text(), joined());
      s.M->SetSelStart(3);
      s.Changes = 0;
      const String was = s.M->Text();
      change(i);
      EXPECT_EQ(s.M->Text(), joined());
      EXPECT_EQ(s.Changes, s.M->Text() == was ? 0 : 1);
      EXPECT_EQ(s.M->SelStart(), 3);
    }
    ++kind;
  }
  // The same text again changes nothing.
  s.Changes = 0;
  lines.SetStrings(5, lines[5]);
  EXPECT_EQ(s.Changes, 0);
}

// Lines changed one after another near each other (the memo finds a line's place from the
// one changed before), with typing, a text set and a change inside an update between them
// (the last one joining two lines into one that holds a line break: the same text, other
// lines): the text stays Lines joined with CR LF.
TEST_F(MemoControl, LinesChangedOneAfterAnotherKeepTheText) {
  MemoScene s;
  TStringList& lines = s.M->Lines();
  auto joined = [&] {
    String t;
    for (Integer i = 0; i < lines.Count(); ++i) t += (i > 0 ? u"\r\n" : u"") + lines[i];
    // An empty last line keeps its break (a text ending in a break has no empty last line).
    if (lines.Count() > 0 && lines[lines.Count() - 1].empty()) t += u"\r\n";
    return t;
  };
  lines.BeginUpdate();
  for (int i = 0; i < 40; ++i) lines.Add(String(static_cast<std::size_t>(i % 7), u'a' + i % 26));
  lines.EndUpdate();
  std::uint32_t seed = 7;
  auto next = [&seed](Integer N) {  // a small linear congruential generator
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Integer>((seed >> 8) % static_cast<std::uint32_t>(N));
  };
  Integer at = 20;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Integer count = lines.Count();
    at = std::clamp(at + next(7) - 3, 0, count - 1);
    switch (step % 10 == 9 ? 3 + step / 10 % 3 : next(3)) {
      case 0:
        lines.Insert(at, String(static_cast<std::size_t>(next(9)), u'i'));
        break;
      case 1:
        if (count > 5) lines.Delete(at);
        break;
      case 2:
        lines.SetStrings(at, String(static_cast<std::size_t>(next(9)), u'r'));
        break;
      case 3: {  // typed anywhere but between CR and LF
        const String& t = s.M->Text();
        Integer pos = next(Length(t) + 1);
        if (pos > 0 && t[static_cast<std::size_t>(pos - 1)] == u'\r') --pos;
        s.M->SetSelStart(pos);
        Desk().TypeText(u"t");
        break;
      }
      case 4:
        s.M->SetText(joined() + u"\r\nset");
        break;
      default:
        if (at + 1 < count) {
          lines.BeginUpdate();
          const String two = lines[at] + u"\r\n" + lines[at + 1];
          lines.Delete(at + 1);
          lines.SetStrings(at, two);
          lines.EndUpdate();
        }
        break;
    }
    ASSERT_EQ(s.M->Text(), joined());
  }
}

// CaretPos after moves back and forth and after edits before, at and after the caret's line,
// by keys and through Lines; columns and lines counted by hand in the text of each step.
TEST_F(MemoControl, CaretPosFollowsMovesAndEdits) {
  MemoScene s;
  // a b CR LF c d CR e f LF g h CR LF CR LF i j: lines "ab" (from 0), "cd" (4), "ef" (7), "gh"
  // (10), "" (14), "ij" (16).
  s.M->SetText(u"ab\r\ncd\ref\ngh\r\n\r\nij");
  struct TStep {
    std::function<void()> Do;
    TPoint Caret;
  };
  auto at = [&](Integer Pos) { return [&s, Pos] { s.M->SetSelStart(Pos); }; };
  auto typed = [this](const char16_t* Keys) { return [this, Keys] { Desk().TypeText(Keys); }; };
  const TStep steps[] = {
      {at(18), {2, 5}},
      {at(5), {1, 1}},
      {at(8), {1, 2}},
      {at(0), {0, 0}},
      {at(16), {0, 5}},
      {at(14), {0, 4}},
      {at(11), {1, 3}},
      // A line broken before the caret's line: "a", "b" (from 3), "cd" (6) ...
      {at(1), {1, 0}},
      {typed(u"\r"), {0, 1}},
      {at(20), {2, 6}},
      // Typing at the start of the caret's line and then joining it to the line before.
      {at(18), {0, 6}},
      {typed(u"xy"), {2, 6}},
      {[this] { Desk().PressKey(VK_HOME); }, {0, 6}},
      {typed(u"\b"), {0, 5}},  // the line "" goes: "xyij" follows "gh"'s break
      {typed(u"\b"), {2, 4}},  // "gh" and "xyij" joined
      // Lines inserted and deleted before the caret's line, the caret kept at its position.
      // The first change after typing joins the lines again with CR LF: "zz", "a", "b", "cd",
      // "ef", "ghxyij"; the caret stays at 18, the "g".
      {at(99), {6, 4}},
      {[&s] { s.M->Lines().Insert(0, u"zz"); }, {0, 5}},
      {[&s] { s.M->Lines().Delete(1); }, {3, 4}},  // 18: the "y"
      {[&s] { s.M->Lines().Delete(0); }, {6, 3}},  // 18 kept within the text: its end
      // "yy", "b", "cd", "ef", "ghxyij": the caret stays at 17, now after "gh".
      {[&s] { s.M->Lines().Insert(0, u"yy"); }, {2, 4}},
      {at(99), {6, 4}},
      {[&s] { s.M->Lines().SetStrings(0, u"yyyy"); }, {4, 4}},  // the caret stays at 21
      {at(4), {4, 0}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i].Do();
    EXPECT_EQ(s.M->CaretPos(), steps[i].Caret) << "step " << i;
  }
  // A line wrapped into several rows is one line: the caret's column counts from its start.
  String words;
  for (int i = 0; i < 40; ++i) words += u"word ";
  s.M->SetText(u"top\r\n" + words + u"\r\nend");
  ASSERT_GT(s.M->RowCount(), 4);
  for (const Integer col : {0, 3, 57, 123, 200}) {
    s.M->SetSelStart(5 + col);
    EXPECT_EQ(s.M->CaretPos(), (TPoint{col, 1})) << col;
  }
  s.M->SetSelStart(5 + 200 + 2 + 2);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{2, 2}));
}

TEST_F(MemoControl, CaretPosCountsLinesAcrossThousandsOfRows) {
  // Lines ending in CR LF, CR or LF, some wrapped into several rows, more rows than one block of
  // the layout holds: after jumps and after lines changed far before and after the caret, its
  // line is the number of breaks before the start of its line in Text (CR LF one break).
  MemoScene s;
  String words;
  for (int i = 0; i < 12; ++i) words += u"word ";
  const char16_t* breaks[] = {u"\r\n", u"\r", u"\n"};
  String text;
  for (int i = 0; i < 3000; ++i)
    text += (i % 7 == 3 ? words : u"line " + IntToStr(i)) + breaks[i % 3];
  s.M->SetText(text);
  ASSERT_GT(s.M->RowCount(), 3500);
  auto expected = [&s] {
    const String t = s.M->Text();
    const auto caret = static_cast<std::size_t>(s.M->SelStart());
    std::size_t start = caret;
    while (start > 0 && t[start - 1] != u'\r' && t[start - 1] != u'\n') --start;
    Integer line = 0;
    for (std::size_t i = 0; i < start; ++i)
      line += t[i] == u'\n' || (t[i] == u'\r' && (i + 1 == t.size() || t[i + 1] != u'\n'));
    return TPoint{static_cast<Integer>(caret - start), line};
  };
  const std::function<void()> moves[] = {
      [this] { Desk().PressKey(VK_END, TShiftState{ssCtrl}); },
      [this] { Desk().PressKey(VK_HOME, TShiftState{ssCtrl}); },
      [&s] { s.M->SetSelStart(Length(s.M->Text()) / 2); },
      [this] { Desk().PressKey(VK_DOWN); },
      [this] { Desk().TypeText(u"\rab"); },
      [&s] { s.M->SetSelStart(Length(s.M->Text()) / 3 + 1); },
      [&s] { s.M->Lines().Insert(0, u"first"); },
      [&s] { s.M->Lines().Delete(s.M->Lines().Count() - 2); },
      [&s, &words] { s.M->Lines().Insert(s.M->Lines().Count() - 1, words + words); },
      [this] { Desk().PressKey(VK_END, TShiftState{ssCtrl}); },
      [&s] { s.M->Lines().Delete(1); },
      [this] { Desk().PressKey(VK_UP); },
      [this] { Desk().TypeText(u"\b\b"); },
      [this] { Desk().PressKey(VK_HOME, TShiftState{ssCtrl}); },
      [this] { Desk().PressKey(VK_NEXT); },
  };
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    moves[i]();
    EXPECT_EQ(s.M->CaretPos(), expected()) << "move " << i;
  }
}

TEST_F(MemoControl, KeysMoveAcrossRowsKeepingTheColumn) {
  MemoScene s;
  s.M->SetWordWrap(false);
  s.M->SetText(u"abcdef\r\nab\r\nabcdefgh");
  s.M->SetSelStart(5);  // line 0, column 5
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{2, 1}));  // the short line's end
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{5, 2}));  // the column comes back
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{0, 2}));
  Desk().PressKey(VK_LEFT);  // over the line break, one step
  EXPECT_EQ(s.M->CaretPos(), (TPoint{2, 1}));
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{0, 2}));
  Desk().PressKey(VK_LEFT, {ssShift});
  EXPECT_EQ(s.M->SelText(), u"\r\n");
  Desk().PressKey(VK_DELETE);  // deletes the selected break
  EXPECT_EQ(s.M->Text(), u"abcdef\r\nababcdefgh");
  Desk().PressKey(VK_END, {ssCtrl});
  EXPECT_EQ(s.M->SelStart(), 18);
  Desk().PressKey(VK_HOME, {ssCtrl, ssShift});
  EXPECT_EQ(s.M->SelLength(), 18);
  // Tab moves the focus unless WantTabs (the only control of the form keeps it); a memo
  // taking the focus selects nothing.
  Desk().PressKey(VK_HOME, {ssCtrl});
  Desk().TypeText(u"\t");
  EXPECT_EQ(s.M->Text(), u"abcdef\r\nababcdefgh");
  s.M->SetWantTabs(true);
  Desk().TypeText(u"\t");
  EXPECT_EQ(s.M->Text(), u"\tabcdef\r\nababcdefgh");
}

TEST_F(MemoControl, WordWrapBreaksAfterBlanks) {
  MemoScene s;
  // 10 cells of room: the client width less the margins (2 pixels each side).
  s.M->SetBorderStyle(bsNone);
  s.M->SetWidth(10 * s.cw + 4);
  s.M->SetText(u"aaa bbb ccc dddddddddddddd");
  // Rows: "aaa bbb " (the blank stays at the end of the row), "ccc ", then the long word in
  // pieces of 10 and 4 cells.
  EXPECT_EQ(s.M->RowCount(), 4);
  s.M->SetSelStart(8);  // the start of "ccc"
  TPoint p;
  Desk().PressKey(VK_END);
  EXPECT_EQ(s.M->SelStart(), 11);  // before the blank that ends the wrapped row
  s.M->SetWordWrap(false);
  EXPECT_EQ(s.M->RowCount(), 1);
  (void)p;
}

// A line without blanks breaks where it must: rows of exactly 10 cells of the monospaced font,
// however long the line (2,345 characters: 234 full rows and one of 5); Home and End on a row
// reach its ends, the wrapped row's end staying before its last character.
TEST_F(MemoControl, ALongWordWrapsIntoFullRows) {
  MemoScene s;
  s.M->SetBorderStyle(bsNone);
  s.M->SetWidth(10 * s.cw + 4);
  String text;
  for (int i = 0; i < 2345; ++i) text += static_cast<Char>(u'a' + i % 26);
  s.M->SetText(text);
  EXPECT_EQ(s.M->RowCount(), 235);
  s.M->SetSelStart(1234);  // row 123, column 4
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.M->SelStart(), 1230);
  Desk().PressKey(VK_END);
  EXPECT_EQ(s.M->SelStart(), 1239);
  Desk().PressKey(VK_END, {ssCtrl});
  Desk().PressKey(VK_HOME);
  EXPECT_EQ(s.M->SelStart(), 2340);
}

// Characters beyond U+FFFF (two code units each) wrap whole: in a memo narrower than one
// character every character takes a row of its own, "a" and six times U+1F600 seven rows; Down
// goes from row to row one character (two code units) at a time, never between the halves.
TEST_F(MemoControl, WrappingNeverCutsACharacterBeyond16Bits) {
  MemoScene s;
  s.M->SetBorderStyle(bsNone);
  s.M->SetWidth(5);  // one pixel of room
  const String pair{0xD83D, 0xDE00};
  String text = u"a";
  for (int i = 0; i < 6; ++i) text += pair;
  s.M->SetText(text);
  EXPECT_EQ(s.M->RowCount(), 7);
  s.M->SetSelStart(0);
  const Integer expected[] = {1, 3, 5, 7, 9, 11};
  for (Integer e : expected) {
    Desk().PressKey(VK_DOWN);
    EXPECT_EQ(s.M->SelStart(), e);
  }
  // A click anywhere lands on a character boundary.
  for (Integer y = 0; y < s.M->ClientHeight(); y += 3) {
    for (Integer x = 0; x < s.M->ClientWidth(); ++x) {
      Desk().AdvanceTime(1000);
      Desk().Click(*s.M, x, y);
      EXPECT_FALSE(SplitsSurrogatePair(s.M->Text(), s.M->SelStart())) << x << "," << y;
    }
  }
}

// After an edit the memo lays out only the lines the edit touched and keeps the rows of the
// others; what it shows must be what a memo given the same text afresh shows. 400 random edits
// (typing letters, blanks, tabs, line breaks and characters beyond U+FFFF at random places,
// Backspace and Delete, pasting several lines, replacing a selection, setting Lines, a lone CR
// or LF turning into CR LF and back) on a narrow word-wrapping memo are each compared with a
// fresh memo: the row count, the rows Down walks through from the start, and the picture.
TEST_F(MemoControl, AnEditLaysOutWhatAFreshMemoLaysOut) {
  // Tall enough to show every row: the picture shows the whole layout.
  MemoScene s, fresh;
  for (MemoScene* m : {&s, &fresh}) {
    m->F->SetBounds(0, 0, 300, 1300);
    m->M->SetBorderStyle(bsNone);
    m->M->SetBounds(10, 10, 8 * s.cw + 4, 1250);
  }
  std::uint32_t seed = 83;
  auto next = [&seed](std::uint32_t N) {  // a small linear congruential generator
    seed = seed * 1664525u + 1013904223u;
    return static_cast<Integer>((seed >> 8) % N);
  };
  const String pieces[] = {u"a",
                           u"bb ",
                           u"cccccccccccc",
                           u" ",
                           u"\t",
                           u"\r\n",
                           u"\r",
                           u"\n",
                           String{0xD83D, 0xDE00},
                           u"dd ee ff gg hh"};
  // The edited memo has the rows and shows the pixels of a memo given its text afresh (no caret
  // in either picture).
  const auto SameAsFresh = [&]() -> testing::AssertionResult {
    fresh.M->SetText(s.M->Text());
    if (s.M->RowCount() != fresh.M->RowCount())
      return testing::AssertionFailure()
             << s.M->RowCount() << " rows, laid out afresh " << fresh.M->RowCount();
    s.F->SetActiveControl(nullptr);
    fresh.F->SetActiveControl(nullptr);
    Application().ProcessMessages();
    const TBitmap& a = Desk().SurfaceOf(*s.M);
    const TBitmap& b = Desk().SurfaceOf(*fresh.M);
    for (Integer y = 0; y < a.Height(); ++y)
      for (Integer x = 0; x < a.Width(); ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y))
          return testing::AssertionFailure() << "the pixel " << x << "," << y << " differs";
    return testing::AssertionSuccess();
  };
  // The program's edits at the places where the rows kept and laid out again meet: the start
  // of a line after each kind of break, a break that changes its kind, a blank at a wrap, the
  // first and the last character.
  struct Edit {
    const char16_t* Before;
    Integer At, Length;
    const char16_t* Put;
  };
  const Edit edits[] = {
      {u"ab\r\ncd\r\nef", 4, 0, u"X"},
      {u"ab\ncd\nef", 3, 0, u"X"},
      {u"ab\rcd\ref", 3, 0, u"X"},
      {u"ab\rcd", 3, 0, u"\n"},
      {u"ab\r\ncd", 3, 1, u""},
      {u"ab\r\ncd", 2, 1, u""},
      {u"ab\ncd", 2, 0, u"\r"},
      {u"aaa bbb ccc ddd eee", 7, 1, u"x"},
      {u"aaa bbbxccc ddd eee", 7, 1, u" "},
      {u"aaa bbb ccc\r\nddd eee", 0, 0, u"z"},
      {u"aaa bbb ccc\r\nddd eee", 20, 0, u"z"},
      {u"aa\r\nbb\r\ncc\r\ndd", 4, 4, u""},
      {u"aa\r\nbb\r\ncc\r\ndd", 4, 0, u"x\r\ny\r\n"},
      {u"aaaaaaaaaaaaaaaaaaaa\r\nb", 5, 0, u" "},
      {u"x\r\n\r\n\r\ny", 3, 2, u""},
      {u"x\r\n\r\n\r\ny", 4, 0, u"\r\n"},
      {u"ab\r\n ccccccccc", 4, 1, u"x"},
      {u"ab\r\nxccccccccc", 4, 1, u" "},
      // Within a line wrapped into several rows: a word moving back to the row before, rows
      // meeting the old ones again further on.
      {u"aaaa bb cc dd ee ff gg hh", 11, 1, u""},
      {u"aaaa bb cc dd ee ff gg hh", 14, 0, u"xxxxx "},
      {u"a b c d e f g h i j k l m n o p", 6, 2, u""},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaa bb cc", 12, 0, u"x"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(StringToUtf8(e.Before) + " at " + std::to_string(e.At));
    s.M->SetText(e.Before);
    (void)s.M->RowCount();  // laid out before the edit
    s.M->SetSelStart(e.At);
    s.M->SetSelLength(e.Length);
    s.M->SetSelText(e.Put);
    ASSERT_TRUE(SameAsFresh());
  }
  s.M->SetText(u"one two three\r\nfour\r\n\r\nfive six seven eight nine ten");
  for (int step = 0; step < 300; ++step) {
    s.M->SetFocus();
    const auto len = static_cast<std::uint32_t>(s.M->Text().size());
    s.M->SetSelStart(next(len + 1));
    switch (len > 250 ? 7 : next(7)) {
      case 0:
      case 1:
        s.M->SetSelText(pieces[next(std::size(pieces))]);
        break;
      case 2:
        Desk().TypeText(u"\b");
        break;
      case 3:
        Desk().PressKey(VK_DELETE);
        break;
      case 4:
        s.M->SetSelLength(next(12));
        s.M->SetSelText(pieces[next(std::size(pieces))] + pieces[next(std::size(pieces))]);
        break;
      case 5:
        Clipboard().SetAsText(u"x y\nzz\r\n" + pieces[next(std::size(pieces))]);
        Desk().PressKey(VK_INSERT, {ssShift});
        break;
      case 6:
        s.M->Lines().Add(pieces[next(std::size(pieces))]);
        break;
      default:  // a long text loses some lines
        s.M->Lines().Delete(next(static_cast<std::uint32_t>(s.M->Lines().Count())));
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + StringToUtf8(s.M->Text()));
    ASSERT_EQ(s.M->TopRow(), 0);
    ASSERT_TRUE(SameAsFresh());
  }
  // Lines added and deleted at either end, each change told once and the caret kept.
  Integer changes = 0;
  s.M->OnChange = [&](TObject*) { ++changes; };
  s.M->Lines().Clear();
  const Integer cleared = changes;
  TStringList& lines = s.M->Lines();
  const std::function<void()> steps[] = {
      [&] { lines.Add(u"aaaa bb cc dd ee ff gg hh"); },
      [&] { lines.Add(String()); },
      [&] { lines.Insert(0, u"x y z w v u t s r q"); },
      [&] { lines.Add(u"tail\tline"); },
      [&] { lines.Insert(0, String()); },
      [&] { lines.Delete(0); },
      [&] { lines.Delete(lines.Count() - 1); },
      [&] { lines.Delete(0); },
      [&] { lines.Delete(lines.Count() - 1); },
      [&] { lines.Delete(0); },
  };
  Integer step = 0;
  for (const auto& Step : steps) {
    SCOPED_TRACE("lines step " + std::to_string(step++));
    s.M->SetSelStart(3);
    const Integer caret = s.M->SelStart();
    Step();
    EXPECT_EQ(changes, cleared + step);
    EXPECT_EQ(s.M->SelStart(), std::min(caret, Length(s.M->Text())));
    String joined;
    for (Integer i = 0; i < lines.Count(); ++i) joined += (i > 0 ? u"\r\n" : u"") + lines[i];
    if (lines.Count() > 0 && lines[lines.Count() - 1].empty()) joined += u"\r\n";
    EXPECT_EQ(s.M->Text(), joined);
    ASSERT_TRUE(SameAsFresh());
  }
}

// A long paragraph wrapped in a proportional font, edited at its start, in its middle and at
// its end: the rows after each edit are those of a greedy wrap computed here from scratch
// with the canvas's own widths (a row takes the longest piece that fits, cut after its last
// blank, a word wider than the area where it must; a TAB goes to the next multiple of eight
// average letter widths from the row's start). Rows are read back with Home and Down.
TEST_F(MemoControl, EditsOfALongWrappedParagraphKeepTheWrapOfTheWholeText) {
  MemoScene s;
  s.M->Font().SetName(u"Tahoma");
  s.M->Font().SetSize(8);
  s.M->SetWantTabs(true);
  TBitmap b(1, 1);
  TCanvas& c = b.Canvas();
  c.Font().Assign(&s.M->Font());
  const Integer letters = c.TextWidth(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const Integer tab = 8 * ((letters / 26 + 1) / 2);
  const Integer room = s.M->ClientWidth() - 4;
  auto width = [&](const String& Piece) {
    Integer x = 0;
    for (std::size_t from = 0;;) {
      const std::size_t t = Piece.find(u'\t', from);
      x += c.TextWidth(Piece.substr(from, t == String::npos ? String::npos : t - from));
      if (t == String::npos) return x;
      x = (x / tab + 1) * tab;
      from = t + 1;
    }
  };
  // The row starts of the one-line text T.
  auto expectedRows = [&](const String& T) {
    std::vector<Integer> starts;
    const auto n = static_cast<Integer>(T.size());
    Integer row = 0;
    while (true) {
      starts.push_back(row);
      Integer fit = NextCharBoundary(T, row);
      if (row == n) break;
      while (fit < n &&
             width(T.substr(static_cast<std::size_t>(row),
                            static_cast<std::size_t>(NextCharBoundary(T, fit) - row))) <= room)
        fit = NextCharBoundary(T, fit);
      if (fit == n) break;
      Integer cut = fit;
      for (Integer i = fit; i > row; --i)
        if (T[static_cast<std::size_t>(i - 1)] == u' ' ||
            T[static_cast<std::size_t>(i - 1)] == u'\t') {
          cut = i;
          break;
        }
      row = cut;
    }
    return starts;
  };
  auto shownRows = [&] {
    std::vector<Integer> starts;
    s.M->SetSelStart(0);
    for (Integer i = 0; i < s.M->RowCount(); ++i) {
      Desk().PressKey(VK_HOME);
      starts.push_back(s.M->SelStart());
      Desk().PressKey(VK_DOWN);
    }
    return starts;
  };
  // Words of 1 to 9 letters cycling through the alphabet (the wrap of a shifted piece may not
  // meet the old rows again before the paragraph's end), and a mixed text: TABs, letters
  // beyond U+00FF and beyond U+FFFF, a word wider than the area.
  String words, mixed;
  for (int i = 0; i < 1200; ++i) words += i % 10 == 9 ? u' ' : static_cast<Char>(u'a' + i % 26);
  const String pieces[] = {u"alpha ", u"\tbeta ", u"\u0436\u0436\u0436 ", String{0xD83D, 0xDE00},
                           u"W ",     u"iiii ",   String(90, u'm'),       u" "};
  for (int i = 0; i < 100; ++i) mixed += pieces[(i * 7 + i / 5) % std::size(pieces)];
  struct Edit {
    const char* Where;
    Integer At, Length;
    String Put;
  };
  for (const String& text : {words, mixed}) {
    const auto n = static_cast<Integer>(text.size());
    const Edit edits[] = {
        {"start, a letter", 0, 0, u"k"},
        {"start, a blank", 1, 0, u" "},
        {"start, a word less", 0, 10, u""},
        {"middle, a letter", n / 2, 0, u"k"},
        {"middle, a blank", n / 2 + 3, 0, u" "},
        {"middle, a blank less", n / 2 + 3, 1, u""},
        {"middle, a long word", n / 2, 0, String(120, u'q')},
        {"middle, a piece less", n / 3, 400, u""},
        {"end, a word", n, 0, u" zz"},
        {"end, a letter less", n - 1, 1, u""},
    };
    s.M->SetText(text);
    ASSERT_EQ(shownRows(), expectedRows(text));
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.Where);
      // Each edit on the text the one before left, laid out before it.
      (void)s.M->RowCount();
      s.M->SetSelStart(std::min(e.At, Length(s.M->Text())));
      s.M->SetSelLength(e.Length);
      s.M->SetSelText(e.Put);
      const String t = s.M->Text();
      ASSERT_FALSE(t.find_first_of(u"\r\n") != String::npos);
      EXPECT_EQ(shownRows(), expectedRows(t));
      // Typing a few keys there.
      s.M->SetSelStart(std::min(e.At, Length(t)));
      Desk().TypeText(u"ab c");
      EXPECT_EQ(shownRows(), expectedRows(s.M->Text()));
    }
  }
}

// Edits far above the rest of a long wrapped paragraph (where every later row of it may move)
// in a small memo: what the memo shows after each edit, caret key and scroll, and the whole
// layout at the end, are those of a memo given the text afresh, scrolled to the same row.
TEST_F(MemoControl, EditsAboveTheRestOfALongParagraphShowItsWholeWrap) {
  MemoScene s, fresh;
  String words;
  for (int i = 0; i < 3000; ++i) words += i % 10 == 9 ? u' ' : static_cast<Char>(u'a' + i % 26);
  s.M->SetText(words + u"\r\n" + words + u"\r\n" + words);
  // The pictures of both memos at the edited memo's top row, without a caret.
  const auto SameAsFresh = [&]() -> testing::AssertionResult {
    fresh.M->SetText(s.M->Text());
    fresh.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_THUMBPOSITION, s.M->TopRow()), 0);
    if (fresh.M->TopRow() != s.M->TopRow())
      return testing::AssertionFailure()
             << "top row " << s.M->TopRow() << ", afresh " << fresh.M->TopRow();
    s.F->SetActiveControl(nullptr);
    fresh.F->SetActiveControl(nullptr);
    Application().ProcessMessages();
    const TBitmap& a = Desk().SurfaceOf(*s.M);
    const TBitmap& b = Desk().SurfaceOf(*fresh.M);
    testing::AssertionResult result = testing::AssertionSuccess();
    for (Integer y = 0; y < a.Height() && result; ++y)
      for (Integer x = 0; x < a.Width() && result; ++x)
        if (a.GetPixel(x, y) != b.GetPixel(x, y))
          result = testing::AssertionFailure() << "the pixel " << x << "," << y << " differs";
    s.M->SetFocus();
    return result;
  };
  auto typeAt = [&](Integer Pos, const String& Keys) {
    s.M->SetSelStart(Pos);
    Desk().TypeText(Keys);
  };
  struct TStep {
    const char* What;
    std::function<void()> Do;
  };
  const TStep steps[] = {
      {"keys at the start", [&] { typeAt(5, u"kkkkk"); }},
      {"a long word there", [&] { Desk().TypeText(String(40, u'k')); }},
      {"keys far below", [&] { typeAt(2600, u"xy z"); }},
      {"a key at the start again", [&] { typeAt(5, u"k"); }},
      {"keys in the second paragraph", [&] { typeAt(3200, u"qq q"); }},
      {"a key at the start, then pages down",
       [&] {
         Desk().PressKey(VK_HOME, {ssCtrl});
         Desk().TypeText(u"m");
         for (int i = 0; i < 3; ++i) Desk().PressKey(VK_NEXT);
       }},
      {"scrolled down by the bar",
       [&] { s.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_THUMBPOSITION, 60), 0); }},
      {"a piece deleted across rows",
       [&] {
         s.M->SetSelStart(12);
         s.M->SetSelLength(1500);
         s.M->SetSelText(String());
       }},
      {"a line inserted at the top", [&] { s.M->Lines().Insert(0, u"head"); }},
      {"a key at the start, then the text's end",
       [&] {
         typeAt(8, u"n");
         Desk().PressKey(VK_END, {ssCtrl});
       }},
      {"a key at the start, then a click far down",
       [&] {
         typeAt(8, u"o");
         s.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_THUMBPOSITION, 150), 0);
         Desk().AdvanceTime(1000);
         Desk().Click(*s.M, 50, 30);
         Desk().TypeText(u"p");
       }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Do();
    EXPECT_TRUE(SameAsFresh());
  }
  // The whole layout: every row shown as the view scrolls down, and the number of rows.
  typeAt(8, u"r");
  fresh.M->SetText(s.M->Text());
  const Integer rows = fresh.M->RowCount();
  for (Integer top = 0; top < rows; top += 5) {
    s.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_THUMBPOSITION, top), 0);
    EXPECT_TRUE(SameAsFresh()) << "top row " << top;
  }
  EXPECT_EQ(s.M->RowCount(), rows);
}

// A TAB advances to the next tab stop, every eight cells of the monospaced font (the average
// width of its letters): a click finds the text after it there, and the picture shows it there
// with nothing drawn in the TAB's room (no glyph of the TAB character).
TEST_F(MemoControl, TabsAdvanceToTheNextTabStop) {
  MemoScene s;
  s.M->SetWordWrap(false);
  s.M->SetWantTabs(true);
  s.M->SetText(u"ab\tc\r\n\t\tx\r\nabcdefghi\tz");
  // Row 0: "ab" in cells 0 and 1, the TAB up to cell 8, "c" in cell 8. Row 1: two TABs, "x" in
  // cell 16. Row 2: nine letters, the TAB up to cell 16, "z" in cell 16. A click goes to the
  // boundary nearest to it; the TAB of row 0 spans cells 2 to 8, its middle at cell 5.
  struct Case {
    Integer X, Row;
    TPoint Caret;
  };
  const Integer cw = s.cw;
  const Case cases[] = {
      {8 * cw + cw / 4, 0, {3, 0}},       // the left of "c": before it
      {5 * cw + 1, 0, {3, 0}},            // the TAB's right half: after it
      {5 * cw - 2, 0, {2, 0}},            // its left half: before it
      {16 * cw + cw / 4, 1, {2, 1}},      // before "x", after both TABs
      {16 * cw + 3 * cw / 4, 2, {11, 2}}  // the right of "z": after it
  };
  for (const Case& c : cases) {
    Desk().AdvanceTime(1000);
    Desk().Click(*s.M, 2 + c.X, 1 + c.Row * s.th + s.th / 2);
    EXPECT_EQ(s.M->CaretPos(), c.Caret) << "x " << c.X << " row " << c.Row;
  }
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "memo_tabs");
  const TBitmap& surf = Desk().SurfaceOf(*s.M);
  const TPoint org = s.M->ClientOffset();
  // Pixels of a row's cells [c0, c1) that are not the window colour.
  auto ink = [&](Integer Row, Integer c0, Integer c1) {
    int n = 0;
    for (Integer y = 1 + Row * s.th; y < 1 + (Row + 1) * s.th; ++y)
      for (Integer x = 2 + c0 * cw; x < 2 + c1 * cw; ++x)
        n += surf.GetPixel(org.X + x, org.Y + y) != ColorToRGB(clWindow);
    return n;
  };
  EXPECT_GT(ink(0, 0, 2), 0);  // "ab"
  EXPECT_EQ(ink(0, 2, 8), 0);  // the TAB's room
  EXPECT_GT(ink(0, 8, 9), 0);  // "c"
  EXPECT_EQ(ink(1, 0, 16), 0);
  EXPECT_GT(ink(1, 16, 17), 0);  // "x"
  EXPECT_EQ(ink(2, 9, 16), 0);
  EXPECT_GT(ink(2, 16, 17), 0);  // "z"
}

// The tab stops of a proportional font: eight times the average letter width rounded to whole
// pixels. The 8-point default font is DejaVu Sans at 11 pixels to the em (96 dpi); its letters
// advance by their advance widths (font units of 1/2048 em, from the font's metrics table)
// times 11/2048, rounded:
//   A..Z  8 8 8 8 7 6 9 8 3 3 7 6 9 8 9 7 9 8 7 7 8 8 11 8 7 8   sum 195
//   a..z  7 7 6 7 7 4 7 7 3 3 6 3 11 7 7 7 7 5 6 4 7 7 9 7 7 6  sum 164
// so the average is 359 / 52 = 6.90, rounded 7, and the stops lie 56 pixels apart (48 if the
// average were cut to 6). In "ab\tc" the letters a and b end at 14, the TAB reaches 56 and c
// (6 pixels) follows there.
TEST_F(MemoControl, TabStopsOfAProportionalFontUseTheRoundedAverageWidth) {
  MemoScene s;
  s.M->Font().SetName(u"Tahoma");
  s.M->Font().SetSize(8);
  s.M->SetWordWrap(false);
  s.M->SetWantTabs(true);
  s.M->SetText(u"ab\tc");
  TBitmap b(1, 1);
  b.Canvas().Font().Assign(&s.M->Font());
  const Integer th = b.Canvas().TextHeight(u"x");
  // Text starts 2 pixels in and 1 down. A click goes to the nearest boundary: the TAB spans 14
  // to 56 (its middle at 35), c 56 to 62 (its middle at 59).
  struct Case {
    Integer X, Pos;
  };
  const Case cases[] = {{33, 2}, {52, 3}, {57, 3}, {61, 4}};
  for (const Case& c : cases) {
    Desk().AdvanceTime(1000);
    Desk().Click(*s.M, 2 + c.X, 1 + th / 2);
    EXPECT_EQ(s.M->CaretPos(), (TPoint{c.Pos, 0})) << "x " << c.X;
  }
  Application().ProcessMessages();
  const TBitmap& surf = Desk().SurfaceOf(*s.M);
  const TPoint org = s.M->ClientOffset();
  // Pixels of the row between x0 and x1 that are not the window colour.
  auto ink = [&](Integer x0, Integer x1) {
    int n = 0;
    for (Integer y = 1; y < 1 + th; ++y)
      for (Integer x = 2 + x0; x < 2 + x1; ++x)
        n += surf.GetPixel(org.X + x, org.Y + y) != ColorToRGB(clWindow);
    return n;
  };
  EXPECT_GT(ink(0, 14), 0);   // "ab"
  EXPECT_EQ(ink(14, 56), 0);  // the TAB's room
  EXPECT_GT(ink(56, 62), 0);  // "c"
}

TEST_F(MemoControl, ScrollBarsScrollTheRows) {
  MemoScene s;
  s.M->SetScrollBars(ssVertical);
  for (int i = 0; i < 30; ++i) s.M->Lines().Add(u"line " + IntToStr(i));
  const Integer visible = (s.M->ClientHeight() - 1) / s.th;
  TScrollInfo v = s.M->GetScrollInfo(SB_VERT);
  EXPECT_EQ(v.Max, 29);
  EXPECT_EQ(v.Page, visible);
  s.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_LINEDOWN), 0);
  EXPECT_EQ(s.M->TopRow(), 1);
  s.M->Perform(WM_VSCROLL, MakeScrollWParam(SB_BOTTOM), 0);
  EXPECT_EQ(s.M->TopRow(), 30 - visible);
  EXPECT_EQ(s.M->GetScrollPos(SB_VERT), 30 - visible);
  // The caret going to the start brings the first row back into view.
  Desk().PressKey(VK_HOME, {ssCtrl});
  EXPECT_EQ(s.M->TopRow(), 0);
  // Page Down moves the caret by a client area of rows.
  Desk().PressKey(VK_NEXT);
  EXPECT_EQ(s.M->CaretPos().Y, visible);
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "memo_scrolled");
}

// The horizontal bar's range is the widest row and the margins (2 pixels each side), in
// character cells of the monospaced font, through edits that widen and narrow the widest row.
TEST_F(MemoControl, HorizontalRangeFollowsTheWidestRow) {
  MemoScene s;
  s.M->SetWordWrap(false);
  s.M->SetText(u"abc\r\nabcdefgh\r\nab");
  struct TStep {
    std::function<void()> Do;
    Integer Cells;
  };
  const TStep steps[] = {
      {[&s] { s.M->SetScrollBars(ssBoth); }, 8},
      {[&s] { s.M->Lines().Delete(1); }, 3},  // "abc", "ab"
      {[&s, this] {
         s.M->SetSelStart(2);
         Desk().TypeText(u"xyz12");
       },
       8},  // "abxyz12c"
      {[&s] { s.M->Lines().Add(String(40, u'w')); }, 40},
      {[&s] { s.M->Lines().SetStrings(2, u"w"); }, 8},
      {[this] { Desk().TypeText(u"\b\b\b"); }, 5},  // "abxyc"
      {[&s] { s.M->SetScrollBars(ssNone); }, -1},
      {[&s] { s.M->Lines().Add(u"0123456789"); }, -1},
      {[&s] { s.M->SetScrollBars(ssHorizontal); }, 10},
      {[&s] { s.M->SetText(String()); }, 0},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i].Do();
    if (steps[i].Cells >= 0)
      EXPECT_EQ(s.M->GetScrollInfo(SB_HORZ).Max, steps[i].Cells * s.cw + 4) << "step " << i;
  }
}

TEST_F(MemoControl, EnterGoesToTheDefaultButtonWithoutWantReturns) {
  MemoScene s;
  auto* b = new TButton(s.F.get());
  b->SetParent(s.F.get());
  b->SetBounds(220, 10, 60, 25);
  b->SetDefault(true);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Desk().TypeText(u"a\r");
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(s.M->Text(), u"a\r\n");
  s.M->SetWantReturns(false);
  Desk().TypeText(u"\r");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.M->Text(), u"a\r\n");
}

TEST_F(MemoControl, PasteKeepsLineBreaksAndMouseSelectsRows) {
  MemoScene s;
  s.M->SetWordWrap(false);
  Clipboard().SetAsText(u"p\nq\r\nr");
  s.M->PasteFromClipboard();
  EXPECT_EQ(s.M->Text(), u"p\r\nq\r\nr");
  // A press in the second row at the boundary after "q" (x: margin 2 + one cell).
  Desk().AdvanceTime(1000);
  Desk().Click(*s.M, 2 + s.cw, 1 + s.th + s.th / 2);
  EXPECT_EQ(s.M->CaretPos(), (TPoint{1, 1}));
  // Select everything and look at it.
  s.M->SelectAll();
  Application().ProcessMessages();
  testing_util::SavePicture(*s.F, "memo_selected");
}

}  // namespace
}  // namespace kyt
