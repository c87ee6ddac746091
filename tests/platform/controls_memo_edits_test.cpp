// The memo under a long random sequence of edits (lines inserted, deleted and replaced, text
// replaced at the selection, keys typed, the whole text set) checked against a plain model: a
// string edited as each edit says, split into lines at CR, LF and CR LF as Python's
// str.splitlines splits them, and the caret counted in those lines. The checks run after short
// bursts of edits (each burst leaves the text as the edits left it, unread, so that the next
// edit finds it as the previous one left it); the caret is checked after every edit.
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class MemoEdits : public testing_util::ControlsTest {};

// The lines of T as str.splitlines gives them for CR, LF and CR LF (no empty last line after a
// final break).
std::vector<String> SplitLines(const String& T) {
  std::vector<String> lines;
  String line;
  for (std::size_t i = 0; i < T.size(); ++i) {
    const Char c = T[i];
    if (c != u'\r' && c != u'\n') {
      line += c;
      continue;
    }
    if (c == u'\r' && i + 1 < T.size() && T[i + 1] == u'\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The plain model: the text, the selection's anchor and caret.
struct TModel {
  String Text;
  Integer Anchor = 0, Caret = 0;

  Integer Size() const { return static_cast<Integer>(Text.size()); }
  Char At(Integer I) const { return I >= 0 && I < Size() ? Text[static_cast<std::size_t>(I)] : 0; }
  Integer SelStart() const { return std::min(Anchor, Caret); }
  Integer SelLength() const { return std::abs(Caret - Anchor); }

  std::vector<String> Lines() const { return SplitLines(Text); }
  // The text made of Lines: joined by CR LF, one more after an empty last line (which a split
  // would lose otherwise).
  void SetLines(const std::vector<String>& Lines) {
    String t;
    for (std::size_t i = 0; i < Lines.size(); ++i) t += (i > 0 ? u"\r\n" : u"") + Lines[i];
    if (!Lines.empty() && Lines.back().empty()) t += u"\r\n";
    Text = t;
    Anchor = Caret = std::min(SelStart(), Size());
  }
  // The caret's column and line: the breaks that end at or before it (a CR LF counts once it is
  // whole), the column from the end of the last of them.
  TPoint CaretPos() const {
    Integer line = 0, start = 0;
    for (Integer i = 0; i < Caret; ++i) {
      const Char c = At(i);
      if (c == u'\n' || (c == u'\r' && At(i + 1) != u'\n')) {
        ++line;
        start = i + 1;
      }
    }
    return {Caret - start, line};
  }
  void Replace(Integer Start, Integer Count, const String& S) {
    Text.replace(static_cast<std::size_t>(Start), static_cast<std::size_t>(Count), S);
    Anchor = Caret = Start + static_cast<Integer>(S.size());
  }
  void ReplaceSelection(const String& S) { Replace(SelStart(), SelLength(), S); }
  // The length of the break that ends (Before) or starts at Pos, as the caret keys step it.
  Integer BreakAt(Integer Pos, bool Before) const {
    if (Before) {
      if (At(Pos - 1) == u'\n') return At(Pos - 2) == u'\r' ? 2 : 1;
      return At(Pos - 1) == u'\r' ? 1 : 0;
    }
    if (At(Pos) == u'\r') return At(Pos + 1) == u'\n' ? 2 : 1;
    return At(Pos) == u'\n' ? 1 : 0;
  }
  void Move(Integer Pos, bool Extend) {
    Caret = std::clamp(Pos, 0, Size());
    if (!Extend) Anchor = Caret;
  }
};

// Text of up to MaxLength characters: letters, blanks (so that rows wrap at words) and, when
// Breaks, CR LF pairs and lone CRs and LFs.
String RandomText(std::mt19937& Random, int MaxLength, bool Breaks) {
  const String alphabet = Breaks ? u"abcdefgh    \r\n\r\n\r\n\r\n\r\n\r\n\r\n\n\r" : u"abcdefgh ";
  const int n = std::uniform_int_distribution<int>(0, MaxLength)(Random);
  String s;
  for (int i = 0; i < n; ++i) {
    const Char c =
        alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(Random)];
    if (c == u'\r' && Breaks && i + 1 < n && Random() % 4 != 0) {
      s += u"\r\n";
      ++i;
    } else if (c != u'\n' || s.empty() || s.back() != u'\r') {
      s += c;  // no pair made by chance of a lone CR and a lone LF
    }
  }
  return s;
}

void CheckCaret(const TMemo& M, const TModel& Model, int Step) {
  SCOPED_TRACE("step " + std::to_string(Step));
  ASSERT_EQ(M.SelStart(), Model.SelStart());
  ASSERT_EQ(M.SelLength(), Model.SelLength());
  const TPoint want = Model.CaretPos(), got = M.CaretPos();
  ASSERT_EQ(got.Y, want.Y);
  ASSERT_EQ(got.X, want.X);
}

void CheckAll(TMemo& M, const TModel& Model, int Step) {
  SCOPED_TRACE("step " + std::to_string(Step));
  ASSERT_EQ(StringToUtf8(M.Text()), StringToUtf8(Model.Text));
  const std::vector<String> lines = Model.Lines();
  ASSERT_EQ(M.Lines().Count(), static_cast<Integer>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(StringToUtf8(M.Lines().Strings(static_cast<Integer>(i))), StringToUtf8(lines[i]))
        << "line " << i;
  CheckCaret(M, Model, Step);
}

// A change of Lines from several texts, reached by a text set (Lines split from it) or by
// Lines (the text joined from them): Lines are afterwards what the change made of the text's
// lines, and they are the split of the new text, whichever line the change leaves last. A line
// given with a break inside becomes the lines it holds.
TEST_F(MemoEdits, LinesChangesKeepLinesTheSplitOfText) {
  using TOp = std::function<void(TStringList&)>;
  struct TCase {
    const char* Name;
    TOp Op;
    // The same change on a plain list of lines (false: not possible on these lines).
    std::function<bool(std::vector<String>&)> Model;
  };
  auto at = [](std::vector<String>& L, std::size_t I) { return L.begin() + static_cast<long>(I); };
  const TCase cases[] = {
      {"Add empty", [](TStringList& L) { L.Add(u""); },
       [](std::vector<String>& L) {
         L.push_back(u"");
         return true;
       }},
      {"Add b", [](TStringList& L) { L.Add(u"b"); },
       [](std::vector<String>& L) {
         L.push_back(u"b");
         return true;
       }},
      {"Insert empty at 0", [](TStringList& L) { L.Insert(0, u""); },
       [&](std::vector<String>& L) {
         L.insert(L.begin(), u"");
         return true;
       }},
      {"Insert empty before the last", [](TStringList& L) { L.Insert(L.Count() - 1, u""); },
       [&](std::vector<String>& L) {
         if (L.empty()) return false;
         L.insert(at(L, L.size() - 1), u"");
         return true;
       }},
      {"Delete the last", [](TStringList& L) { L.Delete(L.Count() - 1); },
       [](std::vector<String>& L) {
         if (L.empty()) return false;
         L.pop_back();
         return true;
       }},
      {"Delete the first", [](TStringList& L) { L.Delete(0); },
       [](std::vector<String>& L) {
         if (L.empty()) return false;
         L.erase(L.begin());
         return true;
       }},
      {"Last set empty", [](TStringList& L) { L.SetStrings(L.Count() - 1, u""); },
       [](std::vector<String>& L) {
         if (L.empty()) return false;
         L.back() = u"";
         return true;
       }},
      {"Last set x", [](TStringList& L) { L.SetStrings(L.Count() - 1, u"x"); },
       [](std::vector<String>& L) {
         if (L.empty()) return false;
         L.back() = u"x";
         return true;
       }},
      {"First set empty", [](TStringList& L) { L.SetStrings(0, u""); },
       [](std::vector<String>& L) {
         if (L.empty()) return false;
         L.front() = u"";
         return true;
       }},
      {"Add with LF", [](TStringList& L) { L.Add(u"x\ny"); },
       [](std::vector<String>& L) {
         L.insert(L.end(), {u"x", u"y"});
         return true;
       }},
      {"Insert with CR at 0", [](TStringList& L) { L.Insert(0, u"p\rq"); },
       [](std::vector<String>& L) {
         L.insert(L.begin(), {u"p", u"q"});
         return true;
       }},
      {"Last set with CR LF", [](TStringList& L) { L.SetStrings(L.Count() - 1, u"u\r\nv"); },
       [&](std::vector<String>& L) {
         if (L.empty()) return false;
         L.back() = u"v";
         L.insert(at(L, L.size() - 1), u"u");
         return true;
       }},
  };
  const String texts[] = {u"",     u"a",        u"a\r\n",          u"a\r\nb",  u"a\r\n\r\n",
                          u"\r\n", u"\r\n\r\n", u"a\r\n\r\nb\r\n", u"a\nb\rc", u"a\r\nb\r\nc\r\nd"};
  auto form = std::make_unique<TForm>();
  auto* m = new TMemo(form.get());
  m->SetParent(form.get());
  for (const bool joined : {false, true}) {
    for (const String& text : texts) {
      for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " from \"" + StringToUtf8(text) + "\"" +
                     (joined ? " joined by Lines" : " set"));
        std::vector<String> want = SplitLines(text);
        if (!c.Model(want)) continue;
        m->SetText(text);
        if (joined) m->Lines().SetText(m->Lines().Text());  // the text made from Lines
        ASSERT_EQ(m->Lines().Count(), static_cast<Integer>(SplitLines(text).size()));
        c.Op(m->Lines());
        // Twice: a second change finds the text as the first left it.
        for (int pass = 0; pass < 2; ++pass) {
          const std::vector<String> split = SplitLines(m->Text());
          ASSERT_EQ(split.size(), want.size()) << StringToUtf8(m->Text());
          ASSERT_EQ(m->Lines().Count(), static_cast<Integer>(want.size()));
          for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(StringToUtf8(split[i]), StringToUtf8(want[i])) << "line " << i;
            EXPECT_EQ(StringToUtf8(m->Lines()[static_cast<Integer>(i)]), StringToUtf8(want[i]))
                << "line " << i;
          }
          if (pass == 0) {
            m->Lines().Add(u"z");
            want.push_back(u"z");
          }
        }
      }
    }
  }
  // By hand: "a" with an empty line added is "a", CR LF, then the empty line's CR LF.
  m->SetText(u"a");
  m->Lines().Add(u"");
  EXPECT_EQ(m->Text(), u"a\r\n\r\n");
}

// Thousands of lines changed one at a time: first many inserted near one place, then many
// deleted from the top, then inserted, deleted and replaced anywhere (empty lines among them):
// the text is after each change the plain model's lines joined.
TEST_F(MemoEdits, ManyLinesChangedAnywhereKeepTheText) {
  auto form = std::make_unique<TForm>();
  auto* m = new TMemo(form.get());
  m->SetParent(form.get());
  std::mt19937 random(7);
  std::vector<String> lines;
  m->Lines().BeginUpdate();
  for (int i = 0; i < 2000; ++i) {
    lines.push_back(u"line " + IntToStr(i));
    m->Lines().Add(lines.back());
  }
  m->Lines().EndUpdate();
  TModel model;
  for (int step = 0; step < 3000; ++step) {
    const auto count = static_cast<Integer>(lines.size());
    auto place = [&](Integer Low, Integer High) {
      return std::uniform_int_distribution<Integer>(Low, std::max(Low, High))(random);
    };
    const int phase = step / 1000;  // 1000 inserts split a block of 512
    const unsigned kind = phase == 0 ? 0 : phase == 1 ? 1 : random() % 3;
    const String s = random() % 5 == 0 ? String() : u"n" + IntToStr(step);
    if (kind == 0 || count == 0) {  // inserted
      const Integer i = phase == 0 ? place(1000, 1010) : place(0, count);
      lines.insert(lines.begin() + i, s);
      m->Lines().Insert(i, s);
    } else if (kind == 1) {  // deleted
      const Integer i = phase == 1 ? place(0, 3) : place(0, count - 1);
      lines.erase(lines.begin() + i);
      m->Lines().Delete(i);
    } else {  // replaced
      const Integer i = place(0, count - 1);
      lines[static_cast<std::size_t>(i)] = s;
      m->Lines().SetStrings(i, s);
    }
    model.SetLines(lines);
    ASSERT_TRUE(m->Text() == model.Text) << "step " << step;
  }
  ASSERT_EQ(m->Lines().Count(), static_cast<Integer>(SplitLines(m->Text()).size()));
}

TEST_F(MemoEdits, RandomEditsKeepTextLinesAndCaretAsAPlainModel) {
  struct TCase {
    bool WordWrap;
    unsigned Seed;
  };
  for (const TCase& c : {TCase{true, 1}, TCase{false, 2}, TCase{true, 3}}) {
    SCOPED_TRACE(c.WordWrap ? "word wrap" : "no word wrap");
    Desk().ResetInput();
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 300, 200);
    auto* m = new TMemo(form.get());
    m->Font().SetName(u"Courier New");
    m->Font().SetSize(10);
    m->SetParent(form.get());
    m->SetBounds(10, 10, 200, 100);
    m->SetWordWrap(c.WordWrap);
    form->Show();
    m->SetFocus();
    Application().ProcessMessages();
    std::mt19937 random(c.Seed);
    auto below = [&](Integer N) {
      return std::uniform_int_distribution<Integer>(0, std::max<Integer>(N - 1, 0))(random);
    };
    TModel model;
    int step = 0;
    std::string done;  // the kinds of the edits made, for a failure's trace
    for (int burst = 0; burst < 150; ++burst) {
      const int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e, ++step) {
        const Integer n = model.Size();
        const std::vector<String> lines = model.Lines();
        const auto count = static_cast<Integer>(lines.size());
        const unsigned kind = random() % 14;
        done += std::to_string(kind) + " ";
        switch (kind) {
          case 0:
          case 1:
          case 2: {  // a line inserted (at the top half of the time), deleted, replaced or added
            const Integer i = random() % 2 == 0 ? 0 : below(count + (kind == 0 ? 1 : 0));
            // Empty a quarter of the time: a last line left empty is the case to watch.
            const String s = random() % 4 == 0 ? String() : RandomText(random, 30, false);
            const bool add = kind == 2 && (count == 0 || random() % 2 == 0);
            if (kind == 1 && count == 0) break;
            std::vector<String> after = lines;
            if (kind == 0 || add) {
              after.insert(add ? after.end() : after.begin() + i, s);
            } else if (kind == 1) {
              after.erase(after.begin() + i);
            } else {
              after[static_cast<std::size_t>(i)] = s;
            }
            if (kind == 0 || add) {
              if (add) {
                m->Lines().Add(s);
              } else {
                m->Lines().Insert(i, s);
              }
            } else if (kind == 1) {
              m->Lines().Delete(i);
            } else {
              m->Lines().SetStrings(i, s);
            }
            model.SetLines(after);
            break;
          }
          case 3:
          case 4: {  // text put in place of a selection
            const Integer p = below(n + 1);
            const Integer l = below(std::min<Integer>(n - p, 12) + 1);
            const String s = RandomText(random, 20, true);
            m->SetSelStart(p);
            m->SetSelLength(l);
            m->SetSelText(s);
            model.Replace(p, l, s);
            break;
          }
          case 5:
          case 6: {  // letters and blanks typed
            const String s = RandomText(random, 5, false);
            Desk().TypeText(s);
            for (const Char ch : s) model.ReplaceSelection(String(1, ch));
            break;
          }
          case 7:  // Enter
            Desk().TypeText(u"\r");
            model.ReplaceSelection(u"\r\n");
            break;
          case 8: {  // Backspace: the selection, else the character or break before the caret
            Desk().TypeText(u"\b");
            if (model.SelLength() > 0) {
              model.ReplaceSelection(u"");
            } else if (model.Caret > 0) {
              const Integer k = model.BreakAt(model.Caret, true) == 2 ? 2 : 1;
              model.Replace(model.Caret - k, k, u"");
            }
            break;
          }
          case 9: {  // Delete: the selection, else the character or break after the caret
            Desk().PressKey(VK_DELETE);
            if (model.SelLength() > 0) {
              model.ReplaceSelection(u"");
            } else if (model.Caret < n) {
              model.Replace(model.Caret, std::max<Integer>(model.BreakAt(model.Caret, false), 1),
                            u"");
            }
            break;
          }
          case 10:
          case 11: {  // Left or Right, with Shift half of the time
            const bool right = random() % 2 == 0, shift = random() % 2 == 0;
            Desk().PressKey(right ? VK_RIGHT : VK_LEFT,
                            shift ? TShiftState{ssShift} : TShiftState{});
            if (!shift && model.SelLength() > 0) {
              model.Move(right ? model.SelStart() + model.SelLength() : model.SelStart(), false);
            } else {
              const Integer k = std::max<Integer>(model.BreakAt(model.Caret, !right), 1);
              model.Move(model.Caret + (right ? k : -k), shift);
            }
            break;
          }
          case 12: {  // Ctrl+Home or Ctrl+End, with Shift half of the time
            const bool end = random() % 2 == 0, shift = random() % 2 == 0;
            Desk().PressKey(end ? VK_END : VK_HOME,
                            shift ? TShiftState{ssCtrl, ssShift} : TShiftState{ssCtrl});
            model.Move(end ? n : 0, shift);
            break;
          }
          default: {  // the whole text set (short now and then, so that it stays small)
            const String s = RandomText(random, n > 300 ? 40 : 160, true);
            const Integer caret = model.SelStart();
            m->SetText(s);
            model.Text = s;
            model.Anchor = model.Caret = std::min(caret, model.Size());
            break;
          }
        }
        Application().ProcessMessages();
        SCOPED_TRACE(done);
        ASSERT_NO_FATAL_FAILURE(CheckCaret(*m, model, step));
      }
      SCOPED_TRACE(done);
      ASSERT_NO_FATAL_FAILURE(CheckAll(*m, model, step));
      done.clear();
    }
  }
}

}  // namespace
}  // namespace kyt
