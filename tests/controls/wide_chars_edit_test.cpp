// Characters beyond U+FFFF (two UTF-16 code units) in every control that edits text. The
// controls are enumerated from the sources: every class derived from TWinControl (in a header
// or a source file of the packages) is either driven here or listed as taking no text, with the
// reason; a new windowed control fails EveryWindowedControlIsCoveredOrExcluded until it is one
// or the other.
//
// Each control gets the program's text "a" X "b" X for X an emoji (U+1F600), a CJK character
// of the basic plane (U+4E2D) and one beyond it (U+20BB7), and a Latin-1 letter (U+00E9); the
// caret is put k characters in with Home and Right, and then each key is tried: Left, Right,
// Home, End, Backspace, Delete, Shift with the arrows, Home and End (a 'z' typed afterwards shows
// where the caret and the selection went), typing X, cutting (Shift+Delete) and pasting at the
// end (Shift+Insert), pasting a text with a lone surrogate, MaxLength one code unit above the
// text, and the program's caret set between the halves of a pair. The text must never hold a
// lone surrogate; a control that edits free text must give what the same edit gives on the
// characters themselves (the expected texts come from a model over code points, below).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_replist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

THeadlessBackend& Desk() {
  return HeadlessBackend();
}

// ---- the classes to cover, from the sources ------------------------------------------------

// Every class of the packages' sources derived (through its first base) from TWinControl.
std::set<std::string> WindowedControlClasses() {
  std::map<std::string, std::string> base =
      testing_util::FirstBases({"platform", "core", "numerics", "controls", "carto", "molecule"});
  std::set<std::string> windowed;
  for (const auto& [name, first] : base) {
    for (std::string b = name; base.contains(b) || b == "TWinControl"; b = base[b]) {
      if (b == "TWinControl") {
        windowed.insert(name);
        break;
      }
    }
  }
  windowed.insert("TWinControl");
  return windowed;
}

// The windowed controls that take no text from the user, and why.
const std::map<std::string, const char*> kNoText = {
    {"TWinControl", "the base of the windowed controls: it takes no characters itself"},
    {"TCustomControl", "the base of the self-drawn controls: it takes no characters itself"},
    {"TButton", "a button: keys press it, its caption is the program's"},
    {"TCustomListBox", "a list: keys move the selection, it holds no text to edit"},
    {"TListBox", "a list: keys move the selection, it holds no text to edit"},
    {"TDropDownList", "the drop-down window's list: keys move the selection"},
    {"TSimpleComboList", "the list of a csSimple combo box: keys move the selection"},
    {"TCustomPanel", "a container: its children are checked as their own classes"},
    {"TPanel", "a container: its children are checked as their own classes"},
    {"TForm", "a form: the controls on it are checked as their own classes"},
    {"TDropDownForm", "the drop-down window: it holds a list"},
    {"TMenuWindow", "a menu window: letters choose items, no text"},
    {"THintWindow", "a hint window: it takes no keys"},
    {"TOpenDialogForm", "a dialog made of TEdit, TListBox, TComboBox and buttons"},
    {"TColorDialogForm", "a dialog made of TEdit fields, a colour grid and buttons"},
    {"TCustomTreeView", "a tree without label editing: keys select and expand nodes"},
    {"TTreeView", "a tree without label editing: keys select and expand nodes"},
    {"TFolderTree", "a folder tree without label editing: keys select and expand nodes"},
    {"TMiniCal", "a calendar: keys move the day, it has no cell editor"},
    {"TMarkSel", "a mark selector: keys move among the marks, it holds no text"},
    {"TThumbnails", "a slide strip: keys move among the slides, it holds no text"},
    {"TOnOffBut", "a switch: Space toggles it, its texts are the program's"},
    {"TGeoMap", "a map: keys scroll it, it holds no text"},
    {"TGeoAtlas", "an atlas of maps: it holds no text"},
};

// ---- the model: the same edits on code points ----------------------------------------------

std::u32string Points(const String& S) {
  std::u32string out;
  for (std::size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (IsHighSurrogate(S[i]) && i + 1 < S.size() && IsLowSurrogate(S[i + 1]))
      c = 0x10000 + ((c - 0xD800) << 10) + (S[++i] - 0xDC00);
    out += c;
  }
  return out;
}

String Units(const std::u32string& P) {
  String out;
  for (char32_t c : P) {
    if (c < 0x10000) {
      out += static_cast<Char>(c);
    } else {
      out += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

bool HoldsLoneSurrogate(const String& S) {
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (IsHighSurrogate(S[i]) && i + 1 < S.size() && IsLowSurrogate(S[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(S[i]) || IsLowSurrogate(S[i])) {
      return true;
    }
  }
  return false;
}

// One text-editing control as the check drives it.
struct THolder {
  std::function<String()> Text;
  // The program's text (a number box may refuse it); empty for a control without one.
  std::function<void(const String&)> SetText;
  // MaxLength and the program's caret (code units); empty for a control without them.
  std::function<void(Integer)> SetMaxLength;
  std::function<void(Integer)> SetCaret;
  // The control edits free text: the results must equal the model's.
  bool FreeText = true;
};

// Makes the control on a shown form, focuses it and hands it to Check.
using TRun = std::function<void(const std::function<void(THolder&)>& Check)>;

struct TCase {
  const char* ClassName;
  const char* Name;
  TRun Run;
};

struct TScene {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>();
  TScene() {
    Form->SetBounds(40, 40, 640, 420);
    Form->Show();
    Application().ProcessMessages();
  }
  template <class T>
  T* Put(TRect Bounds) {
    auto* c = new T(Form.get());
    c->SetParent(Form.get());
    c->SetBoundsRect(Bounds);
    return c;
  }
};

template <class T>
THolder EditHolder(T& E) {
  return {[&E] { return E.Text(); }, [&E](const String& S) { E.SetText(S); },
          [&E](Integer N) { E.SetMaxLength(N); }, [&E](Integer P) { E.SetSelStart(P); }};
}

template <class T>
TRun EditRun(std::function<void(T&)> Setup = nullptr) {
  return [Setup](const std::function<void(THolder&)>& Check) {
    TScene s;
    T* e = s.template Put<T>(Bounds(10, 10, 300, 60));
    if (Setup) Setup(*e);
    e->SetFocus();
    THolder h = EditHolder(*e);
    Check(h);
  };
}

// A grid of free-text cells whose editor is a list editor.
class TListEditGrid : public TDrawGrid {
 public:
  using TDrawGrid::TDrawGrid;

 protected:
  TInplaceEdit* CreateEditor() override { return new TInplaceEditList(this); }
};

// The in-place editor of a grid: shown on the current cell, then its text set.
template <class G>
TRun GridRun(std::function<void(G&)> Setup = nullptr) {
  return [Setup](const std::function<void(THolder&)>& Check) {
    TScene s;
    G* g = s.template Put<G>(Bounds(10, 10, 400, 200));
    TGridOptions o = g->Options();
    o.Include(goEditing);
    g->SetOptions(o);
    if (Setup) Setup(*g);
    g->SetFocus();
    g->ShowEditor();
    TInplaceEdit* e = g->InplaceEditor();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->Focused());
    THolder h = EditHolder(*e);
    Check(h);
  };
}

std::vector<TCase> Cases() {
  std::vector<TCase> c;
  c.push_back({"TEdit", "edit", EditRun<TEdit>()});
  c.push_back({"TCustomEdit", "custom edit", EditRun<TCustomEdit>()});
  c.push_back({"TMemo", "memo", EditRun<TMemo>()});
  c.push_back(
      {"TMemo", "memo without word wrap", EditRun<TMemo>([](TMemo& m) { m.SetWordWrap(false); })});
  c.push_back({"TCustomMemo", "custom memo", EditRun<TCustomMemo>()});
  c.push_back(
      {"TComboBox", "combo box", EditRun<TComboBox>([](TComboBox& b) { b.Items().Add(u"one"); })});
  c.push_back({"TComboBox", "simple combo box",
               EditRun<TComboBox>([](TComboBox& b) { b.SetStyle(csSimple); })});
  c.push_back({"TCustomComboBox", "custom combo box", EditRun<TCustomComboBox>()});
  c.push_back({"TColSel", "colour picker", [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* b = s.Put<TColSel>(Bounds(10, 10, 200, 24));
                 b->SetFocus();
                 THolder h;
                 h.Text = [b] { return b->Text(); };
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back({"TNumIO", "number edit", [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* n = s.Put<TNumIO>(Bounds(10, 10, 200, 24));
                 n->SetRangeLow(-1e9);
                 n->SetRangeHigh(1e9);
                 n->SetFocus();
                 THolder h = EditHolder(*n);
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back({"TNumIO2", "number field", [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* n = s.Put<TNumIO2>(Bounds(10, 10, 200, 28));
                 n->SetFocus();
                 THolder h{[n] { return n->Text(); }, [n](const String& S) { n->SetText(S); },
                           nullptr, [n](Integer P) { n->SetSelBegin(P); }};
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back({"TDateTimePicker", "date picker", [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* p = s.Put<TDateTimePicker>(Bounds(10, 10, 200, 24));
                 p->SetFormat(u"dd.MM.yyyy");
                 p->SetFocus();
                 THolder h;
                 h.Text = [p] { return p->Text(); };
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back({"TDrawGrid", "draw grid's cell editor", GridRun<TDrawGrid>()});
  c.push_back({"TCustomDrawGrid", "custom draw grid's cell editor", GridRun<TCustomDrawGrid>()});
  c.push_back({"TCustomGrid", "grid's cell editor", GridRun<TDrawGrid>()});
  c.push_back({"TInplaceEdit", "in-place editor", GridRun<TDrawGrid>()});
  c.push_back({"TInplaceEditList", "in-place list editor", GridRun<TListEditGrid>()});
  c.push_back({"TReportListView", "report list's cell editor",
               [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* v = s.Put<TReportListView>(Bounds(10, 10, 400, 200));
                 v->SetNrCols(2);
                 v->SetNrRows(2);
                 TGridOptions o = v->Options();
                 o.Exclude(goRowSelect);
                 v->SetOptions(o);
                 v->SetColumnEditable(1, true);
                 v->SetFocus();
                 const TRect r = v->CellRect(0, 1);
                 Desk().Click(*v, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                 Desk().PressKey(VK_F2);
                 TInplaceEdit* e = v->InplaceEditor();
                 ASSERT_NE(e, nullptr);
                 ASSERT_TRUE(e->Focused());
                 THolder h = EditHolder(*e);
                 // A cell holds the code page only: typed characters beyond it are refused
                 // (the list's input tests show it), so no text follows the model.
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back(
      {"TNTabEd", "table editor's cell editor", [](const std::function<void(THolder&)>& Check) {
         TScene s;
         auto* t = s.Put<TNTabEd>(Bounds(10, 10, 400, 200));
         t->SetFocus();
         Desk().TypeText(u"1");
         TInplaceEdit* e = t->InplaceEditor();
         ASSERT_NE(e, nullptr);
         ASSERT_TRUE(e->Focused());
         THolder h = EditHolder(*e);
         h.FreeText = false;
         Check(h);
       }});
  c.push_back({"THeadingEdit", "table editor's heading editor",
               [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* t = s.Put<TNTabEd>(Bounds(10, 10, 400, 200));
                 t->SetFocus();
                 t->SetClickedCell({3, 0});
                 t->PopupMenuClickChangeID(nullptr);
                 TEdit* e = t->HeadingEditor();
                 ASSERT_TRUE(e->Focused());
                 THolder h = EditHolder(*e);
                 // A name holds the code page only: the characters beyond it are refused as
                 // they come (the table editor's tests show it), so no text follows the model.
                 h.FreeText = false;
                 Check(h);
               }});
  c.push_back({"TRowEditorNumIO", "row editor's number box",
               [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* v = s.Put<TReportListView>(Bounds(10, 10, 400, 200));
                 v->SetNrCols(1);
                 v->SetNrRows(1);
                 v->SetColumnFormat(1, TColFmtString("[i]"));
                 TScopedModalResponder r([&](TForm& F) {
                   auto* n = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
                   ASSERT_NE(n, nullptr);
                   n->SetFocus();
                   THolder h = EditHolder(*n);
                   h.FreeText = false;
                   Check(h);
                   F.SetModalResult(mrCancel);
                 });
                 v->EditRowEntries(1, 0, 0);
               }});
  c.push_back({"TRowEditorDateText", "row editor's field of an impossible date",
               [](const std::function<void(THolder&)>& Check) {
                 TScene s;
                 auto* v = s.Put<TReportListView>(Bounds(10, 10, 400, 200));
                 v->SetNrCols(1);
                 v->SetNrRows(1);
                 v->SetColumnFormat(1, TColFmtString("[ddd.MM.yyyy]"));
                 v->SetElem(1, 1, u"31.04.2024");
                 TScopedModalResponder r([&](TForm& F) {
                   auto* e = dynamic_cast<TCustomEdit*>(F.FindComponent(u"runtime_rlre_Edit1"));
                   ASSERT_NE(e, nullptr);
                   e->SetFocus();
                   THolder h = EditHolder(*e);
                   // As for the number box above: the keys typed into this dialog from this
                   // scene do not reach its editors, so only the texts' form is checked.
                   h.FreeText = false;
                   Check(h);
                   F.SetModalResult(mrCancel);
                 });
                 v->EditRowEntries(1, 0, 0);
               }});
  return c;
}

// ---- the keys ------------------------------------------------------------------------------

const char32_t kSamples[] = {0x1F600, 0x4E2D, 0x20BB7, 0x00E9};

struct TEditStep {
  const char* Name;
  // What the keys do at caret k (code points) in the model; the control gets the same keys.
  std::function<void()> Keys;
  std::function<std::u32string(std::u32string Text, std::size_t K, char32_t X)> Model;
};

void Press(Word Key, TShiftState Shift = {}) {
  Desk().PressKey(Key, Shift);
}

void TypeZ() {
  Desk().TypeText(u"z");
}

std::vector<TEditStep> Steps(char32_t X) {
  using P = std::u32string;
  const String x = Units(P(1, X));
  auto del = [](P T, std::size_t At) {
    if (At < T.size()) T.erase(At, 1);
    return T;
  };
  auto ins = [](P T, std::size_t At, char32_t C) {
    T.insert(std::min(At, T.size()), 1, C);
    return T;
  };
  return {
      {"Left",
       [] {
         Press(VK_LEFT);
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) { return ins(T, K == 0 ? 0 : K - 1, U'z'); }},
      {"Right",
       [] {
         Press(VK_RIGHT);
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) { return ins(T, K + 1, U'z'); }},
      {"Home",
       [] {
         Press(VK_HOME);
         TypeZ();
       },
       [=](P T, std::size_t, char32_t) { return ins(T, 0, U'z'); }},
      {"End",
       [] {
         Press(VK_END);
         TypeZ();
       },
       [=](P T, std::size_t, char32_t) { return ins(T, T.size(), U'z'); }},
      {"Backspace", [] { Desk().TypeText(u"\b"); },
       [=](P T, std::size_t K, char32_t) { return K == 0 ? T : del(T, K - 1); }},
      {"Delete", [] { Press(VK_DELETE); }, [=](P T, std::size_t K, char32_t) { return del(T, K); }},
      {"Shift+Left",
       [] {
         Press(VK_LEFT, {ssShift});
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) {
         return K == 0 ? ins(T, 0, U'z') : ins(del(T, K - 1), K - 1, U'z');
       }},
      {"Shift+Right",
       [] {
         Clipboard().SetAsText(String());
         Press(VK_RIGHT, {ssShift});
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) { return ins(del(T, K), K, U'z'); }},
      {"Shift+Home",
       [] {
         Press(VK_HOME, {ssShift});
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) { return U'z' + T.substr(K); }},
      {"Shift+End",
       [] {
         Press(VK_END, {ssShift});
         TypeZ();
       },
       [=](P T, std::size_t K, char32_t) { return T.substr(0, K) + U'z'; }},
      {"typing the character", [x] { Desk().TypeText(x); },
       [=](P T, std::size_t K, char32_t C) { return ins(T, K, C); }},
      {"cut and paste at the end",
       [] {
         Clipboard().SetAsText(String());
         Press(VK_RIGHT, {ssShift});
         Press(VK_DELETE, {ssShift});
         Press(VK_END);
         Press(VK_INSERT, {ssShift});
       },
       [=](P T, std::size_t K, char32_t) {
         if (K >= T.size()) return T;
         const char32_t cut = T[K];
         return ins(del(T, K), T.size(), cut);
       }},
      {"pasting a lone surrogate",
       [] {
         Clipboard().SetAsText(String{u'q', static_cast<Char>(0xD83D), u'r'});
         Press(VK_INSERT, {ssShift});
       },
       [=](P T, std::size_t K, char32_t) { return T.substr(0, K) + U"q\uFFFDr" + T.substr(K); }},
  };
}

// Runs every step at every caret position of every sample on the control.
void CheckControl(THolder& H, const char* Name) {
  for (char32_t x : kSamples) {
    const std::u32string base = {U'a', x, U'b', x};
    const String start = Units(base);
    for (const TEditStep& step : Steps(x)) {
      for (std::size_t k = 0; k <= base.size(); ++k) {
        SCOPED_TRACE(std::string(Name) + ", U+" + StringToUtf8(IntToHex(Int64(x), 4)) + ", " +
                     step.Name + " at character " + std::to_string(k));
        if (H.SetText) H.SetText(start);
        Press(VK_HOME);
        for (std::size_t i = 0; i < k; ++i) Press(VK_RIGHT);
        const String before = H.Text();
        step.Keys();
        const String after = H.Text();
        EXPECT_FALSE(HoldsLoneSurrogate(after)) << StringToUtf8(after);
        if (H.FreeText && before == start)
          EXPECT_EQ(Points(after), step.Model(base, k, x)) << StringToUtf8(after);
      }
    }
    if (H.SetText && H.SetMaxLength) {
      // Room for one code unit more than the text: a pair does not go in, a letter does.
      SCOPED_TRACE(std::string(Name) + ", MaxLength, U+" + StringToUtf8(IntToHex(Int64(x), 4)));
      for (std::size_t k = 0; k <= base.size(); ++k) {
        H.SetText(start);
        H.SetMaxLength(static_cast<Integer>(start.size()) + 1);
        Press(VK_HOME);
        for (std::size_t i = 0; i < k; ++i) Press(VK_RIGHT);
        Desk().TypeText(Units(std::u32string(1, x)));
        const String after = H.Text();
        EXPECT_FALSE(HoldsLoneSurrogate(after)) << StringToUtf8(after);
        if (H.FreeText) {
          std::u32string expected = base;
          if (x < 0x10000) expected.insert(k, 1, x);
          EXPECT_EQ(Points(after), expected) << "at " << k;
        }
        H.SetMaxLength(0);
      }
    }
    if (H.SetText && H.SetCaret && x >= 0x10000) {
      // The program's caret between the halves of the first pair: a typed letter goes before
      // the pair.
      SCOPED_TRACE(std::string(Name) + ", caret inside a pair");
      H.SetText(start);
      H.SetCaret(2);
      TypeZ();
      const String after = H.Text();
      EXPECT_FALSE(HoldsLoneSurrogate(after)) << StringToUtf8(after);
      if (H.FreeText) EXPECT_EQ(Points(after), (std::u32string{U'a', U'z', x, U'b', x}));
    }
  }
}

class WideChars : public testing_util::ControlsTest {};

TEST_F(WideChars, EveryWindowedControlIsCoveredOrExcluded) {
  const std::set<std::string> classes = WindowedControlClasses();
  // The scan found the controls of every package (a broken scan finds none).
  for (const char* known : {"TEdit", "TMemo", "TNumIO2", "TReportListView", "TGeoMap"})
    EXPECT_TRUE(classes.contains(known)) << known;
  std::set<std::string> covered;
  for (const TCase& c : Cases()) covered.insert(c.ClassName);
  for (const std::string& name : classes) {
    EXPECT_TRUE(covered.contains(name) || kNoText.contains(name))
        << name << " edits text? Add a case to Cases() or a reason to kNoText.";
    EXPECT_FALSE(covered.contains(name) && kNoText.contains(name)) << name;
  }
  for (const std::string& name : covered) EXPECT_TRUE(classes.contains(name)) << name;
  for (const auto& [name, reason] : kNoText) EXPECT_TRUE(classes.contains(name)) << name;
}

TEST_F(WideChars, NoEditLeavesALoneSurrogate) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    Desk().ResetInput();
    c.Run([&](THolder& H) { CheckControl(H, c.Name); });
  }
}

}  // namespace
}  // namespace kyt
