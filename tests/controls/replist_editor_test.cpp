// The row editor of TReportListView, driven through the modal responder: editor kinds from the
// column formats, prefilled texts, the written-back row, Cancel, the layout and the removal of
// the editors from a supplied form on every path.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_NumIO.h"
#include "numerics/KYT_math1.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numtext.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/person_script.h"

namespace kyt {
namespace {

using testing_util::MakeViewOnForm;

class ReportListRowEditor : public testing_util::ControlsTest {};

enum Kind { kEdit, kCombo, kPicker, kNum, kNone };

struct FormatCase {
  const char* Format;
  const char* Cell;  // in row 1 before the dialog
  Kind Editor;
  Integer Width;      // the editor's width
  const char* Shown;  // prefilled text (the combo's text, the picker's formatted date)
  bool ReadOnly;
  const char* WrittenBack;
};

// Row 1 of a list with one column per case. Defaults: "rix4" in row 1 is 0001 (4 digits),
// "rix2" with h is 01; the date 24.12.2023 read with dd.MM.yyyy and written with it again.
const FormatCase kCases[] = {
    {"[#s][150]abc", "", kEdit, 150, "abc", true, "abc"},
    {"[l:5][120]red|green|blue", "green", kCombo, 120, "green", false, "green"},
    {"plain text", "", kEdit, 200, "plain text", false, "plain text!"},
    {"[ddd.MM.yyyy][100]", "24.12.2023", kPicker, 100, "24.12.2023", false, "24.12.2023"},
    {"[i][80]rix4", "", kNum, 80, "0001", false, "0001"},
    {"[f]", "2.5", kNum, 200, "2.5", false, "2.5"},
    {"[e][0]", "", kNum, 200, "", false, ""},
    {"[h][60]rix2", "", kNum, 60, "01", false, "01"},
    {"[c][90]x|y", "free", kCombo, 90, "free", false, "free"},
    {"[q][50]what", "keep", kNone, 0, "", false, "keep"},
};

std::unique_ptr<testing_util::TViewOnForm> ListOfCases() {
  auto f = std::make_unique<testing_util::TViewOnForm>(
      MakeViewOnForm(static_cast<Integer>(std::size(kCases)), 2, 400, 200));
  TReportListView& v = *f->View;
  for (Integer c = 1; c <= v.NrOfColumns(); ++c) {
    const FormatCase& k = kCases[c - 1];
    v.SetHeader(c, TNameStrType("Field " + std::to_string(c)));
    v.SetColumnFormat(c, TColFmtString(k.Format));
    v.SetElem(c, 1, Utf8ToString(k.Cell));
  }
  return f;
}

void CheckEditors(TForm& F) {
  for (Integer c = 1; c <= static_cast<Integer>(std::size(kCases)); ++c) {
    const FormatCase& k = kCases[c - 1];
    SCOPED_TRACE(k.Format);
    const String n = IntToStr(c);
    auto* label = dynamic_cast<TLabel*>(F.FindComponent(u"runtime_rlre_Label" + n));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), u"Field " + n + u":");
    EXPECT_EQ(label->Tag(), c);
    TControl* editor = nullptr;
    switch (k.Editor) {
      case kEdit: {
        auto* e = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit" + n));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(StringToUtf8(e->Text()), k.Shown);
        editor = e;
        break;
      }
      case kCombo: {
        auto* b = dynamic_cast<TComboBox*>(F.FindComponent(u"runtime_rlre_CBox" + n));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(StringToUtf8(b->Text()), k.Shown);
        editor = b;
        break;
      }
      case kPicker: {
        auto* p = dynamic_cast<TDateTimePicker*>(F.FindComponent(u"runtime_rlre_DtPick" + n));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->DateTime(), EncodeDate(2023, 12, 24));
        EXPECT_EQ(p->Format(), u"dd.MM.yyyy");
        editor = p;
        break;
      }
      case kNum: {
        auto* e = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO" + n));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(StringToUtf8(e->Text()), k.Shown);
        editor = e;
        break;
      }
      case kNone:
        for (const char* p : {"Edit", "CBox", "DtPick", "NumIO"})
          EXPECT_EQ(F.FindComponent(u"runtime_rlre_" + Utf8ToString(p) + n), nullptr);
        continue;
    }
    EXPECT_EQ(editor->Width(), k.Width);
    EXPECT_EQ(editor->Tag(), c);
    EXPECT_EQ(editor->Enabled(), !k.ReadOnly);
    if (k.ReadOnly) {
      EXPECT_EQ(editor->Color(), TColor(0xE0E0E0));
    }
  }
  // The list box details: three choices, five lines shown, "green" chosen.
  auto* list = dynamic_cast<TComboBox*>(F.FindComponent(u"runtime_rlre_CBox2"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Style(), csDropDownList);
  EXPECT_EQ(list->Items().Count(), 3);
  EXPECT_EQ(list->DropDownCount(), 5);
  EXPECT_EQ(list->ItemIndex(), 1);
  auto* free = dynamic_cast<TComboBox*>(F.FindComponent(u"runtime_rlre_CBox9"));
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->Style(), csDropDown);
  auto* num = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO8"));
  ASSERT_NE(num, nullptr);
  EXPECT_EQ(num->InputFormat(), itHex);
}

TEST_F(ReportListRowEditor, EditorsFollowTheColumnFormatsAndOKWritesTheRowBack) {
  auto f = ListOfCases();
  TReportListView& v = *f->View;
  bool asked = false;
  TScopedModalResponder respond([&](TForm& F) {
    asked = true;
    EXPECT_EQ(F.Caption(), u"Editing Row 1");
    CheckEditors(F);
    testing_util::SaveViewPicture(F, "replist_roweditor");
    // Type into the plain edit box and end the dialog with Enter.
    auto* e = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit3"));
    ASSERT_NE(e, nullptr);
    e->SetFocus();
    HeadlessBackend().PressKey(VK_END);
    HeadlessBackend().TypeText(u"!\r");
  });
  EXPECT_EQ(v.EditRowEntries(1, 50, 60), mrOk);
  EXPECT_TRUE(asked);
  for (Integer c = 1; c <= v.NrOfColumns(); ++c)
    EXPECT_EQ(StringToUtf8(v.Elem(c, 1)), kCases[c - 1].WrittenBack) << kCases[c - 1].Format;
}

TEST_F(ReportListRowEditor, AnIntegerColumnTakesANegativeNumberTypedFromItsSign) {
  auto f = MakeViewOnForm(1, 1, 300, 100);
  TReportListView& v = *f.View;
  v.SetColumnFormat(1, TColFmtString("[i][80]"));
  v.SetElem(1, 1, u"5");
  TScopedModalResponder respond([&](TForm& F) {
    auto* e = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
    ASSERT_NE(e, nullptr);
    e->SetFocus();
    HeadlessBackend().PressKey('A', {ssCtrl});
    HeadlessBackend().TypeText(u"-12");
    EXPECT_EQ(e->Text(), u"-12");
    HeadlessBackend().TypeText(u"\r");
  });
  EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
  EXPECT_EQ(v.Elem(1, 1), u"-12");
}

// The cell's text is the number box's last valid text in every number column: a letter
// typed behind it is refused and the cell's text comes back, and OK writes it back unchanged.
TEST_F(ReportListRowEditor, ARefusedKeyInANumberColumnBringsBackTheCellText) {
  const struct {
    const char* Format;
    const char16_t* Cell;
  } cases[] = {{"[e][80]", u"12.5"}, {"[f][80]", u"2.5"}, {"[h][80]", u"1F"}, {"[i][80]", u"-7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    auto f = MakeViewOnForm(1, 1, 300, 100);
    TReportListView& v = *f.View;
    v.SetColumnFormat(1, TColFmtString(c.Format));
    v.SetElem(1, 1, c.Cell);
    TScopedModalResponder respond([&](TForm& F) {
      auto* e = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
      ASSERT_NE(e, nullptr);
      e->SetFocus();
      HeadlessBackend().PressKey(VK_END);
      HeadlessBackend().TypeText(u"x");  // no digit of any of the formats
      EXPECT_EQ(e->Text(), c.Cell);
      HeadlessBackend().TypeText(u"\r");
    });
    EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(v.Elem(1, 1), c.Cell);
  }
}

// The editor of column 1 in the dialog, and the text it shows (a picker's formatted date).
TWinControl* EditorOfColumn1(TForm& F) {
  for (const char* kind : {"Edit", "NumIO", "CBox", "DtPick"})
    if (auto* e = dynamic_cast<TWinControl*>(
            F.FindComponent(u"runtime_rlre_" + Utf8ToString(kind) + u"1")))
      return e;
  return nullptr;
}

String ShownText(TWinControl& Editor) {
  if (auto* e = dynamic_cast<TCustomEdit*>(&Editor)) return e->Text();
  if (auto* b = dynamic_cast<TCustomComboBox*>(&Editor)) return b->Text();
  if (auto* p = dynamic_cast<TDateTimePicker*>(&Editor)) return p->Text();
  return u"?";
}

// A one-column list whose row 1 holds Cell (behind the given mark in a check column).
testing_util::TViewOnForm OneCellList(const char* Format, TCheckMode Mode, bool Checked,
                                      const char16_t* Cell) {
  auto f = MakeViewOnForm(1, 1, 300, 100);
  TReportListView& v = *f.View;
  v.SetColumnFormat(1, TColFmtString(Format));
  v.SetColumnCheckMode(1, Mode);
  v.SetElem(1, 1, Cell);
  if (Mode != cmNone) v.SetElemChecked(1, 1, Checked);
  return f;
}

// OK on a dialog the user did not touch leaves every cell as it was, also one its editor
// cannot take: a number box shows a text it refuses as it is, a list of choices that does not
// hold the cell's text chooses nothing, and a date picker that could not read the cell (it then
// shows the zero date, 30.12.1899) or reads it in another spelling keeps the cell's text. An
// empty cell still gets the column's default.
TEST_F(ReportListRowEditor, OKWithoutChangesKeepsCellsTheEditorsCannotTake) {
  const struct {
    const char* Format;
    TCheckMode Mode;
    bool Checked;
    const char16_t* Cell;
    const char16_t* Shown;
    const char* Stored;  // the stored cell after OK (a check column's mark in front)
  } cases[] = {
      // A comma is no decimal separator here; itFloat reads no exponent, no letters, no blank.
      {"[f][80]", cmNone, false, u"1,5", u"1,5", "1,5"},
      {"[f][80]", cmNone, false, u"n/a", u"n/a", "n/a"},
      {"[f][80]", cmNone, false, u"1e400", u"1e400", "1e400"},
      {"[f][80]", cmNone, false, u"NaN", u"NaN", "NaN"},
      {"[f][80]", cmNone, false, u"5 ", u"5 ", "5 "},
      // 99999999999 needs more than 32 bits; itInt reads no point.
      {"[i][80]", cmNone, false, u"abc", u"abc", "abc"},
      {"[i][80]", cmNone, false, u"99999999999", u"99999999999", "99999999999"},
      {"[i][80]", cmNone, false, u"1.5", u"1.5", "1.5"},
      // itHex takes the digits alone, without "$".
      {"[h][80]", cmNone, false, u"zz", u"zz", "zz"},
      {"[h][80]", cmNone, false, u"$1F", u"$1F", "$1F"},
      // itDynamic: 1e400 is infinite, beyond 1.7e308.
      {"[e][80]", cmNone, false, u"1e400", u"1e400", "1e400"},
      {"[e][80]", cmNone, false, u"1,5", u"1,5", "1,5"},
      {"[#f][80]", cmNone, false, u"1,5", u"1,5", "1,5"},
      {"[i][80]", cmBox, true, u"abc", u"abc", "Xabc"},
      {"[f][80]", cmRadio, false, u"1,5", u"1,5", " 1,5"},
      // An empty cell takes the default, also one the box would refuse.
      {"[i][80]abc", cmNone, false, u"", u"abc", "abc"},
      {"[f][80]", cmNone, false, u"", u"", ""},
      // Lists compare exactly: neither text is an item.
      {"[l][80]red|green", cmNone, false, u"purple", u"", "purple"},
      {"[l][80]red|green", cmBox, true, u"Green", u"", "XGreen"},
      {"[l][80]red|green", cmNone, false, u"green", u"green", "green"},
      // dd needs two digits: "1." is none. d.M reads 01.02 as 1 February.
      {"[ddd.MM.yyyy][100]", cmNone, false, u"n/a", u"30.12.1899", "n/a"},
      {"[ddd.MM.yyyy][100]", cmNone, false, u"1.2.2023", u"30.12.1899", "1.2.2023"},
      {"[dd.M.yyyy][100]", cmNone, false, u"01.02.2023", u"1.2.2023", "01.02.2023"},
      {"[s][80]", cmNone, false, u"1,5", u"1,5", "1,5"},
      {"[c][80]x|y", cmNone, false, u"n/a", u"n/a", "n/a"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Format) + " " + StringToUtf8(k.Cell));
    auto f = OneCellList(k.Format, k.Mode, k.Checked, k.Cell);
    TReportListView& v = *f.View;
    TScopedModalResponder respond([&](TForm& F) {
      TWinControl* e = EditorOfColumn1(F);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(ShownText(*e), k.Shown);
      F.SetModalResult(mrOk);
    });
    EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(v.FRLData->Strings->GetString(1, 1).Str(), k.Stored);
  }
}

// Runs the row editor on row 1 of V with Body given the dialog and the picker of column 1 (Body
// ends the dialog); the dialog's result.
Integer EditWithPicker(TReportListView& V,
                       const std::function<void(TForm&, TDateTimePicker&)>& Body) {
  bool found = false;
  TScopedModalResponder respond([&](TForm& F) {
    auto* p = dynamic_cast<TDateTimePicker*>(EditorOfColumn1(F));
    found = p != nullptr;
    if (p == nullptr) return;
    Body(F, *p);
  });
  const Integer result = V.EditRowEntries(1, 0, 0);
  EXPECT_TRUE(found) << "no picker";
  return result;
}

// A date the row editor wrote opens the editor again on the same date, whatever the column's
// display format holds: no day, no year, no date at all, a 12-hour clock, or nothing (the
// picker's own "dd.MM.yyyy"). The picker is set to Saturday 17 January 2026, 19:45:30 and OK
// writes the text it shows; the next EditRowEntries reads that text back (the fields the
// format does not hold at their first value), shows the same text, and OK keeps the cell.
// Day numbers from Python: (datetime(...) - datetime(1899, 12, 30)), in days.
TEST_F(ReportListRowEditor, ADateTheEditorWroteOpensTheEditorAgain) {
  constexpr Double kSet = 46039 + (19 * 3600 + 45 * 60 + 30) / 86400.0;  // 2026-01-17 19:45:30
  constexpr Double kJan1st2026 = 46023, kJan17th2026 = 46039, kJan17th1 = -693577;
  const struct {
    const char* Format;
    const char16_t* Written;
    Double Read;  // the picker's date and time when the editor opens again
  } cases[] = {
      {"[dMMMM yyyy][120]", u"January 2026", kJan1st2026},
      {"[dMM/yyyy][120]", u"01/2026", kJan1st2026},
      {"[dyyyy][120]", u"2026", kJan1st2026},
      {"[ddd.MM][120]", u"17.01", kJan17th1},
      {"[d][120]", u"17.01.2026", kJan17th2026},
      {"[d]", u"17.01.2026", kJan17th2026},
      {"[dhh:mm tt][120]", u"07:45 PM", (19 * 60 + 45) / 1440.0},
      {"[dh:mm:ss t][120]", u"7:45:30 P", (19 * 3600 + 45 * 60 + 30) / 86400.0},
      {"[ddddd, d MMMM yyyy HH:mm:ss][300]", u"Saturday, 17 January 2026 19:45:30", kSet},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Format);
    auto f = OneCellList(k.Format, cmNone, false, u"");
    TReportListView& v = *f.View;
    EXPECT_EQ(EditWithPicker(v,
                             [&](TForm& F, TDateTimePicker& P) {
                               P.SetDateTime(kSet);
                               F.SetModalResult(mrOk);
                             }),
              mrOk);
    EXPECT_EQ(StringToUtf8(v.Elem(1, 1)), StringToUtf8(k.Written));
    auto again = [&](TForm& F, TDateTimePicker& P) {
      EXPECT_NEAR(P.DateTime(), k.Read, 1e-9);
      EXPECT_EQ(StringToUtf8(P.Text()), StringToUtf8(k.Written));
      F.SetModalResult(mrOk);
    };
    EXPECT_NO_THROW(EXPECT_EQ(EditWithPicker(v, again), mrOk));
    EXPECT_EQ(StringToUtf8(v.Elem(1, 1)), StringToUtf8(k.Written));
  }
}

// A date picker cannot scroll its text, so the row editor makes it wide enough for every text
// its format shows, whatever the column's width says, and widens its form with it: for the
// widest date (Wednesday, 27 September 2000, 22:00) the column of pixels just left of the
// picker's button holds no ink of the text (a cut text runs on under the button). A picker
// whose column is wide enough keeps the column's width.
TEST_F(ReportListRowEditor, ADatePickerShowsItsWholeText) {
  const Double widest = EncodeDate(2000, 9, 27) + EncodeTime(22, 0, 0, 0);
  const struct {
    const char* Format;
    Integer Column;  // the column's width
    bool Widened;
  } cases[] = {
      {"[ddd.MM.yyyy][60]", 60, true},
      {"[ddddd, d MMMM yyyy][100]", 100, true},
      {"[dhh:mm:ss tt][50]", 50, true},
      {"[ddd.MM.yyyy][150]", 150, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Format);
    auto f = OneCellList(k.Format, cmNone, false, u"");
    TReportListView& v = *f.View;
    auto check = [&](TForm& F, TDateTimePicker& P) {
      P.SetDateTime(widest);
      Application().ProcessMessages();
      if (k.Column == 100) testing_util::SaveViewPicture(F, "replist_roweditor_long_date");
      if (k.Widened) {
        EXPECT_GT(P.Width(), k.Column);
        // The form holds the picker and its right margin.
        EXPECT_GE(F.ClientWidth(), P.Left() + P.Width());
      } else {
        EXPECT_EQ(P.Width(), k.Column);
      }
      const Integer x = P.ClientWidth() - ScrollBarSize - 1;
      TCanvas& c = P.Canvas();
      for (Integer y = 0; y < P.ClientHeight(); ++y) {
        const TColor px = ColorToRGB(c.Pixels(x, y));
        EXPECT_TRUE((px & 0xFF) > 0xB0 && (px >> 8 & 0xFF) > 0xB0 && (px >> 16 & 0xFF) > 0xB0)
            << "ink at " << x << "," << y << ": " << StringToUtf8(P.Text());
      }
      F.SetModalResult(mrCancel);
    };
    EXPECT_EQ(EditWithPicker(v, check), mrCancel);
  }
}

// What the row editor writes for a date column (the text its picker shows, in the picker's
// format language) it reads back with ScanDateTime in the same format: every field token of
// the picker's language, alone and in every pair with another, and the picker's own default
// formats, over dates from the year 1 to 9999. The tokens are found by running every letter,
// 1 to 6 times repeated, through the picker's format parser, so a letter the parser learns is
// checked too. The date read is the one written with the fields the format does not hold at
// their first value (day 1, January, year 1 or 4 for 29 February, midnight); the expected day
// number comes from std::chrono's calendar, not from the suite's encoders.
// Left out, each for its reason:
// - "y", "yyy", "yyyyy": the picker writes the year's last digit or four digits, and ScanDateTime
//   takes only yy and yyyy (a run it does not know gives status -2);
// - a run longer than the picker's longest token of its letter ("ddddd", "MMMMM", "hhh" ...):
//   the picker writes it as two tokens, which ScanDateTime refuses as one run (-2);
// - h and hh without t or tt: a 12-hour clock without its marker does not tell the half of the
//   day, so they are checked with " tt" after them;
// - ddd and dddd without a day: a weekday names no date, so they are checked with " d"; and
//   where the format does not hold the whole date, the weekday shown for the date read is not
//   compared with the one written (nor the half of the day where the format holds no hour);
// - a pair that writes one field twice (dd and d, HH and h ...): the reader keeps the last
//   reading (and takes a 12-hour clock for the hour when any of them is h), a rule of its own;
// - yy: two digits read back only within the century window, so yy is checked over the years
//   of the current century with the window at 0.
TEST(RowEditorDates, WhatTheEditorWritesItReadsBack) {
  using namespace std::chrono;
  const sys_days epoch{1899y / December / 30};
  const test::ScopedValue window(FormatSettings.TwoDigitYearCenturyWindow, Word{0});
  Word cy = 0, cm = 0, cd = 0;
  DecodeDate(Date(), cy, cm, cd);
  const Integer century = cy / 100 * 100;

  // The field tokens of the picker's language and the runs it splits.
  struct TToken {
    String Text;
    TPickerFieldKind Kind;
  };
  std::vector<TToken> tokens;
  std::vector<String> split;
  for (const char16_t* letters : {u"abcdefghijklmnopqrstuvwxyz", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
    for (const char16_t* l = letters; *l != 0; ++l)
      for (std::size_t n = 1; n <= 6; ++n) {
        const String run(n, *l);
        const std::vector<TPickerToken> t = ParsePickerFormat(run);
        if (t.size() == 1 && t[0].Kind == pfLiteral) continue;
        if (t.size() > 1) {
          split.push_back(run);
          continue;
        }
        tokens.push_back({run, t[0].Kind});
      }
  const std::vector<String> leftOut = {u"y", u"yyy", u"yyyyy"};
  std::erase_if(tokens, [&](const TToken& T) {
    return std::find(leftOut.begin(), leftOut.end(), T.Text) != leftOut.end();
  });
  // The language the suite has today: 20 tokens of d, M, y, h, H, m, s and t (with the three
  // left out) and the longer runs split; a new token changes the count, and is checked below
  // as it comes.
  EXPECT_EQ(tokens.size(), 20u);
  EXPECT_FALSE(split.empty());

  // The formats: each token alone and every pair of tokens of different fields, completed as
  // the list above says; the picker's defaults; compact and usual layouts.
  auto field = [](TPickerFieldKind K) { return K == pfHour12 ? pfHour24 : K; };
  auto complete = [](String F, bool Hour12, bool Marker, bool WeekDay, bool Day) {
    if (Hour12 && !Marker) F += u" tt";
    if (WeekDay && !Day) F += u" d";
    return F;
  };
  std::vector<String> formats;
  for (const TToken& a : tokens) {
    formats.push_back(complete(a.Text, a.Kind == pfHour12, a.Kind == pfAmPm, a.Kind == pfWeekDay,
                               a.Kind == pfDay));
    for (const TToken& b : tokens) {
      if (field(a.Kind) == field(b.Kind)) continue;
      const bool h12 = a.Kind == pfHour12 || b.Kind == pfHour12;
      formats.push_back(complete(a.Text + u" " + b.Text, h12, a.Kind == pfAmPm || b.Kind == pfAmPm,
                                 a.Kind == pfWeekDay || b.Kind == pfWeekDay,
                                 a.Kind == pfDay || b.Kind == pfDay));
    }
  }
  for (const TDateTimeKind kind : {dtkDate, dtkTime}) {
    TDateTimePicker picker;
    picker.SetKind(kind);
    formats.push_back(picker.EffectiveFormat());
  }
  for (const char16_t* f : {u"yyyyMMddHHmmss", u"dddd, d. MMMM yyyy", u"d/M/yyyy h:m:s t",
                            u"yyyy-MM-dd'T'HH:mm:ss", u"hh:mm:ss tt", u"MMM-yy"})
    formats.push_back(f);

  std::uint32_t seed = 1;
  auto next = [&seed](std::uint32_t N) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % N;
  };
  std::size_t checked = 0;
  for (const String& f : formats) {
    SCOPED_TRACE(StringToUtf8(f));
    // The fields the format holds.
    bool hasDay = false, hasMonth = false, hasYear = false, twoDigits = false, hasHour = false,
         hasMinute = false, hasSecond = false, hasWeekDay = false, hasMarker = false;
    for (const TPickerToken& t : ParsePickerFormat(f)) {
      hasDay = hasDay || t.Kind == pfDay;
      hasMonth = hasMonth || t.Kind == pfMonth;
      hasYear = hasYear || t.Kind == pfYear;
      twoDigits = twoDigits || (t.Kind == pfYear && t.Length == 2);
      hasHour = hasHour || t.Kind == pfHour12 || t.Kind == pfHour24;
      hasMinute = hasMinute || t.Kind == pfMinute;
      hasSecond = hasSecond || t.Kind == pfSecond;
      hasWeekDay = hasWeekDay || t.Kind == pfWeekDay;
      hasMarker = hasMarker || t.Kind == pfAmPm;
    }
    std::vector<int> years;
    if (twoDigits) {
      for (int y = century; y < century + 100; ++y) years.push_back(y);
    } else {
      for (int y = 1; y <= 9999; y += 53) years.push_back(y);
      for (const int y : {2, 1899, 1900, 2000, 9998, 9999}) years.push_back(y);
    }
    for (const int y : years) {
      const auto mo = static_cast<unsigned>(1 + next(12));
      const unsigned days = unsigned{year_month_day_last{year{y} / month{mo} / last}.day()};
      const unsigned d = 1 + next(days);
      const unsigned h = next(24), mi = next(60), s = next(60);
      const auto written = static_cast<Double>((sys_days{year{y} / month{mo} / d} - epoch).count());
      const Double secs = h * 3600.0 + mi * 60.0 + s;
      const Double when = written >= 0 ? written + secs / 86400 : written - secs / 86400;
      const String text = FormatPickerDateTime(f, when);
      // The fields the format does not hold at their first value.
      const unsigned d2 = hasDay ? d : 1, m2 = hasMonth ? mo : 1;
      const int y2 = hasYear ? y : (m2 == 2 && d2 == 29 ? 4 : 1);
      const Double t2 =
          ((hasHour ? h : 0) * 3600.0 + (hasMinute ? mi : 0) * 60.0 + (hasSecond ? s : 0)) / 86400;
      Double want = t2;
      if (hasDay || hasMonth || hasYear) {
        const auto n = static_cast<Double>((sys_days{year{y2} / month{m2} / d2} - epoch).count());
        want = n >= 0 ? n + t2 : n - t2;
      }
      Integer status = 99;
      Double read = 0;
      ASSERT_NO_THROW(read = ScanDateTime(text, f, lgEnglish, status)) << StringToUtf8(text);
      ASSERT_EQ(status, 0) << StringToUtf8(text);
      ASSERT_NEAR(read, want, 1e-9) << StringToUtf8(text);
      // The date read shows as written: its weekday too where the whole date is held, its
      // half of the day where the hour is.
      if ((!hasWeekDay || (hasDay && hasMonth && hasYear)) && (!hasMarker || hasHour)) {
        ASSERT_EQ(StringToUtf8(FormatPickerDateTime(f, read)), StringToUtf8(text));
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 60000u);
}

// Typing into an editor: a number box takes a text it accepts, and a refused key leaves the
// text in view as it was, also a cell's text the box refused itself; once the box has taken a
// text it is an ordinary number box again. An empty box of an e column checks its first key
// too. A list and a picker write what the user chose.
TEST_F(ReportListRowEditor, TypingIntoACellItsEditorRefusedFollowsTheBoxRules) {
  const struct {
    const char* Format;
    const char16_t* Cell;
    Word Key;  // pressed first (0: none), then Typed typed at the end of the text
    const char16_t* Typed;
    const char16_t* Shown;  // after the keys; also the cell after OK
  } cases[] = {
      // Backspace at the end takes off the letter: the rest is a number.
      {"[h][80]", u"1G", 0, u"\b", u"1"},
      {"[i][80]", u"12x", 0, u"\b", u"12"},
      {"[f][80]", u"2.5x", 0, u"\b", u"2.5"},
      // "1," and "n/a5" are still refused: the cell's text stays; so it does for "ab" and
      // "abc7".
      {"[f][80]", u"1,5", 0, u"\b", u"1,5"},
      {"[f][80]", u"n/a", 0, u"5", u"n/a"},
      {"[i][80]", u"abc", 0, u"\b7", u"abc"},
      // Backspace takes off the letter: "12" is taken, and a refused key then brings it back.
      {"[i][80]", u"12x", 0, u"\bx", u"12"},
      // An empty box refuses a letter as its first key.
      {"[e][80]", u"", 0, u"x", u""},
      {"[e][80]", u"", 0, u"12", u"12"},
      // The first choice below none; the day of 30.12.1899 one up.
      {"[l][80]red|green", u"purple", VK_DOWN, u"", u"red"},
      {"[ddd.MM.yyyy][100]", u"n/a", VK_UP, u"", u"31.12.1899"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Format) + " " + StringToUtf8(k.Cell));
    auto f = OneCellList(k.Format, cmNone, false, k.Cell);
    TReportListView& v = *f.View;
    TScopedModalResponder respond([&](TForm& F) {
      TWinControl* e = EditorOfColumn1(F);
      ASSERT_NE(e, nullptr);
      e->SetFocus();
      if (auto* box = dynamic_cast<TCustomEdit*>(e)) box->SetSelStart(Length(box->Text()));
      if (k.Key != 0) HeadlessBackend().PressKey(k.Key);
      HeadlessBackend().TypeText(k.Typed);
      EXPECT_EQ(ShownText(*e), k.Shown);
      F.SetModalResult(mrOk);
    });
    EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(v.Elem(1, 1), k.Shown);
  }
}

// Keys a number box refuses, in a cell it takes and in one it refused itself: each leaves the
// text in view as it was, and OK then writes the cell back as it was. Every sequence below is
// refused in every cell it is used on (worked out by hand: a comma is no decimal separator
// here, itFloat reads no exponent, itInt no point, itHex no x, and no format reads an x or a
// leading "/", "," or "."; the empty text is taken); the first two only in the refused cells, where
// the text that is left is refused as well ("1,", ",5", "n/", "/a", "1e40", "e400", "ab",
// "bc", "1.", ".5", "z").
TEST_F(ReportListRowEditor, ARefusedKeyLeavesTheNumberBoxAndTheCellAsTheyWere) {
  const struct {
    const char* Format;
    const char16_t* Cell;
    bool Refused;  // the box refuses the cell's text
  } cells[] = {
      {"[f][80]", u"1,5", true},  {"[f][80]", u"n/a", true},   {"[f][80]", u"1e400", true},
      {"[f][80]", u"2.5", false}, {"[i][80]", u"abc", true},   {"[i][80]", u"1.5", true},
      {"[i][80]", u"-7", false},  {"[h][80]", u"zz", true},    {"[h][80]", u"1F", false},
      {"[e][80]", u"1,5", true},  {"[e][80]", u"12.5", false},
  };
  const struct {
    const char* Name;
    std::vector<std::pair<Word, TShiftState>> Pressed;  // then Typed is typed
    const char16_t* Typed;
    bool RefusedCellsOnly;
  } keys[] = {
      {"End, Backspace", {{VK_END, {}}}, u"\b", true},
      {"Home, Delete", {{VK_HOME, {}}, {VK_DELETE, {}}}, u"", true},
      {"Ctrl+A, x", {{'A', {ssCtrl}}}, u"x", false},
      {"End, x", {{VK_END, {}}}, u"x", false},
      {"Home, x", {{VK_HOME, {}}}, u"x", false},
  };
  for (const auto& c : cells) {
    for (const auto& k : keys) {
      if (k.RefusedCellsOnly && !c.Refused) continue;
      SCOPED_TRACE(std::string(c.Format) + " " + StringToUtf8(c.Cell) + ", " + k.Name);
      auto f = OneCellList(c.Format, cmNone, false, c.Cell);
      TReportListView& v = *f.View;
      TScopedModalResponder respond([&](TForm& F) {
        auto* e = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
        ASSERT_NE(e, nullptr);
        e->SetFocus();
        for (const auto& [key, shift] : k.Pressed) HeadlessBackend().PressKey(key, shift);
        HeadlessBackend().TypeText(k.Typed);
        EXPECT_EQ(e->Text(), c.Cell);
        // A second refused key: the same again.
        HeadlessBackend().PressKey(VK_END);
        HeadlessBackend().TypeText(u"x");
        EXPECT_EQ(e->Text(), c.Cell);
        F.SetModalResult(mrOk);
      });
      EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
      EXPECT_EQ(v.Elem(1, 1), c.Cell);
    }
  }
}

// An empty cell of a column without a default stays empty after OK whatever its editor: also
// a date picker, which cannot show an empty date and opens on today's.
TEST_F(ReportListRowEditor, OKWithoutChangesLeavesAnEmptyCellEmpty) {
  for (const char* format : {"[s][80]", "[#s][80]", "[e][80]", "[f][80]", "[h][80]", "[i][80]",
                             "[#i][80]", "[c][80]x|y", "[l][80]x|y", "[ddd.MM.yyyy][100]",
                             "[#ddd.MM.yyyy][100]", "[dd.M.yy][100]", "[dHH:mm][100]"}) {
    for (const TCheckMode mode : {cmNone, cmBox}) {
      SCOPED_TRACE(std::string(format) + (mode == cmBox ? " check column" : ""));
      auto f = OneCellList(format, mode, false, u"");
      TReportListView& v = *f.View;
      const std::string before = v.FRLData->Strings->GetString(1, 1).Str();
      TScopedModalResponder respond([&](TForm& F) {
        ASSERT_NE(EditorOfColumn1(F), nullptr);
        F.SetModalResult(mrOk);
      });
      EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
      EXPECT_EQ(v.Elem(1, 1), u"");
      EXPECT_EQ(v.FRLData->Strings->GetString(1, 1).Str(), before);
    }
  }
}

TEST_F(ReportListRowEditor, CancelLeavesTheRowAndReturns2) {
  auto f = ListOfCases();
  TReportListView& v = *f->View;
  const Integer owned = v.ComponentCount();
  {
    TScopedModalResponder respond([&](TForm& F) {
      auto* e = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit3"));
      ASSERT_NE(e, nullptr);
      e->SetText(u"changed");
      // The Cancel button of the form's own buttons.
      for (Integer i = 0; i < F.ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(F.Controls(i)); b && b->Caption() == u"Nope")
          HeadlessBackend().Click(*b, 10, 10);
    });
    EXPECT_EQ(v.EditRowEntries(1, 0, 0, u"Row", u"Yes", u"Nope"), mrCancel);
  }
  EXPECT_EQ(v.Elem(3, 1), u"");
  // Without a responder the dialog is cancelled too; nothing of it stays with the view.
  EXPECT_EQ(v.EditRowEntries(1, 0, 0), 2);
  EXPECT_EQ(v.ComponentCount(), owned);
}

TEST_F(ReportListRowEditor, OwnFormLayout) {
  auto f = MakeViewOnForm(2, 1, 300, 100);
  TReportListView& v = *f.View;
  v.SetHeader(1, TNameStrType("Short"));
  v.SetHeader(2, TNameStrType("A much longer name"));
  v.SetColumnFormat(1, TColFmtString("[s][120]"));
  v.SetColumnFormat(2, TColFmtString("[s][180]"));
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&v.Font());
  // LW = widest name + 8, MW = 180; labels at (8, 45 + 25 (c - 1) + 3), editors at LW + 12;
  // the form MW + LW + 28 wide and 2 * 25 + 45 + 38 high; OK at MW + LW - 154, Cancel at
  // MW + LW - 69, both at top 4, 81 x 29.
  const Integer lw = probe.Canvas().TextWidth(u"A much longer name") + 8, mw = 180;
  TScopedModalResponder respond([&](TForm& F) {
    EXPECT_EQ(F.Left(), 70);
    EXPECT_EQ(F.Top(), 80);
    EXPECT_EQ(F.Width(), mw + lw + 28);
    EXPECT_EQ(F.Height(), 2 * 25 + 45 + 38);
    EXPECT_EQ(F.BorderStyle(), bsDialog);
    for (Integer c = 1; c <= 2; ++c) {
      TControl* l = dynamic_cast<TControl*>(F.FindComponent(u"runtime_rlre_Label" + IntToStr(c)));
      TControl* e = dynamic_cast<TControl*>(F.FindComponent(u"runtime_rlre_Edit" + IntToStr(c)));
      ASSERT_TRUE(l != nullptr && e != nullptr);
      EXPECT_EQ(l->Left(), 8);
      EXPECT_EQ(l->Top(), 45 + (c - 1) * 25 + 3);
      EXPECT_EQ(l->Width(), lw);
      EXPECT_EQ(e->Left(), lw + 12);
      EXPECT_EQ(e->Top(), 45 + (c - 1) * 25);
    }
    std::vector<TRect> buttons;
    for (Integer i = 0; i < F.ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(F.Controls(i))) buttons.push_back(b->BoundsRect());
    EXPECT_EQ(buttons, (std::vector<TRect>{Bounds(mw + lw - 154, 4, 81, 29),
                                           Bounds(mw + lw - 69, 4, 81, 29)}));
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(v.EditRowEntries(1, 70, 80), mrOk);
}

TEST_F(ReportListRowEditor, NarrowEditorsKeepBothButtonsOnTheForm) {
  // One column named "A", 20 pixels wide: MW + LW is far below the 162 pixels that OK at
  // MW + LW - 154 needs to keep its 8-pixel margin, so the buttons stand at 8 and 93 and the
  // form is 190 wide; everything lies inside the client area.
  auto f = MakeViewOnForm(1, 1, 300, 100);
  TReportListView& v = *f.View;
  v.SetHeader(1, TNameStrType("A"));
  v.SetColumnFormat(1, TColFmtString("[s][20]"));
  TScopedModalResponder respond([&](TForm& F) {
    Application().ProcessMessages();
    testing_util::SaveViewPicture(F, "replist_roweditor_narrow");
    std::vector<TRect> buttons;
    for (Integer i = 0; i < F.ControlCount(); ++i)
      if (auto* b = dynamic_cast<TSpeedButton*>(F.Controls(i))) buttons.push_back(b->BoundsRect());
    EXPECT_EQ(buttons, (std::vector<TRect>{Bounds(8, 4, 81, 29), Bounds(93, 4, 81, 29)}));
    EXPECT_EQ(F.Width(), 190);
    for (const TRect& r : buttons) EXPECT_LE(r.Right, F.ClientWidth());
    F.SetModalResult(mrCancel);
  });
  EXPECT_EQ(v.EditRowEntries(1, 70, 80), mrCancel);
}

TEST_F(ReportListRowEditor, ASuppliedFormGrowsToHoldTheEditorsAtTheirOffset) {
  // Column 1 is 200 pixels wide (no width group), column 2 a list of 77: at offset (PL, PT) the
  // first editor ends at PL + LW + 12 + 200 and the second below PT + 25 + its height, where
  // LW is the label width; the form's client area holds both, at offsets small and large.
  const struct { Integer PL, PT; } offsets[] = {{10, 20}, {60, 200}, {0, 0}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(testing::Message() << "offset " << o.PL << ", " << o.PT);
    auto f = MakeViewOnForm(2, 2, 300, 100);
    TReportListView& v = *f.View;
    v.SetColumnFormat(1, TColFmtString("[s]"));
    v.SetColumnFormat(2, TColFmtString("[l][77]p|q"));
    TForm host(nullptr);
    host.SetBounds(0, 0, 50, 40);
    TScopedModalResponder respond([&](TForm& F) {
      Integer editors = 0;
      for (Integer i = 0; i < F.ControlCount(); ++i) {
        const TControl* c = F.Controls(i);
        if (c->Name().rfind(u"runtime_rlre_", 0) != 0) continue;
        ++editors;
        EXPECT_GE(c->Left(), o.PL);
        EXPECT_GE(c->Top(), o.PT);
        EXPECT_LE(c->Left() + c->Width(), F.ClientWidth()) << i;
        EXPECT_LE(c->Top() + c->Height(), F.ClientHeight()) << i;
      }
      EXPECT_EQ(editors, 4);  // two labels, two editors
      F.SetModalResult(mrCancel);
    });
    EXPECT_EQ(v.EditRowEntries(1, &host, o.PL, o.PT), mrCancel);
  }
}

TEST_F(ReportListRowEditor, SuppliedFormKeepsNoEditorsAndAsksForFormats) {
  auto f = MakeViewOnForm(2, 2, 300, 100);
  TReportListView& v = *f.View;
  v.SetColumnFormat(1, TColFmtString("[s]"));
  v.SetColumnFormat(2, TColFmtString("[s]"));
  v.SetElem(1, 2, u"one");
  // The handler turns column 2 into a list of choices for this dialog only.
  v.OnRequestEditFormat = [](TObject*, LongInt Col, LongInt Row, String& Format) {
    EXPECT_EQ(Row, 2);
    if (Col == 2) Format = u"[l][77]p|q";
  };
  TForm host(nullptr);
  host.SetCaption(u"host");
  host.SetBounds(0, 0, 50, 40);
  auto* own = new TEdit(&host);
  own->SetName(u"hostEdit");
  own->SetParent(&host);
  const Integer before = host.ComponentCount();
  TScopedModalResponder respond([&](TForm& F) {
    EXPECT_EQ(&F, &host);
    EXPECT_EQ(F.Caption(), u"");
    auto* e = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit1"));
    auto* b = dynamic_cast<TComboBox*>(F.FindComponent(u"runtime_rlre_CBox2"));
    ASSERT_TRUE(e != nullptr && b != nullptr);
    EXPECT_EQ(e->Text(), u"one");
    EXPECT_EQ(b->Width(), 77);
    // Offsets: PL 10, PT 20, OFF 0.
    EXPECT_EQ(e->Top(), 20);
    EXPECT_EQ(b->Top(), 25 + 20);
    b->SetItemIndex(1);
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(v.EditRowEntries(2, &host, 10, 20), mrOk);
  EXPECT_EQ(v.Elem(2, 2), u"q");
  EXPECT_EQ(host.ComponentCount(), before);
  EXPECT_EQ(host.FindComponent(u"hostEdit"), own);
  EXPECT_GE(host.Height(), 2 * 25 + 0 + 38) << "heightened to fit";
}

TEST_F(ReportListRowEditor, PrefillsThroughTheViewAndKeepsCheckMarks) {
  auto f = MakeViewOnForm(3, 1, 300, 100);
  TReportListView& v = *f.View;
  v.SetColumnFormat(1, TColFmtString("[s][100]$pwd$8"));
  v.SetColumnFormat(2, TColFmtString("[#s]"));
  v.SetColumnFormat(3, TColFmtString("[s]"));
  v.SetColumnCheckMode(2, cmBox);
  v.SetElem(2, 1, u"abc");
  v.SetElemChecked(2, 1, true);  // stored "Xabc"
  v.SetElem(3, 1, u"raw");
  // The editors are prefilled through the view's Elem, so OnReadCell has its say.
  v.OnReadCell = [](TObject*, Integer Col, Integer, String& Text) {
    if (Col == 3) Text = u"RAW";
  };
  String password;
  TScopedModalResponder respond([&](TForm& F) {
    auto* pwd = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit1"));
    auto* ro = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit2"));
    auto* read = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit3"));
    ASSERT_TRUE(pwd != nullptr && ro != nullptr && read != nullptr);
    password = pwd->Text();
    // InventPassword(8): eight letters and two digits.
    EXPECT_EQ(password.size(), 10U) << StringToUtf8(password);
    EXPECT_EQ(ro->Text(), u"abc") << "the text behind the mark";
    EXPECT_FALSE(ro->Enabled());
    EXPECT_EQ(ro->Color(), TColor(0xE0E0E0));
    EXPECT_EQ(ro->Font().Color(), TColor(0x808080));
    EXPECT_EQ(read->Text(), u"RAW");
    F.SetModalResult(mrOk);
  });
  EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
  v.OnReadCell = nullptr;
  EXPECT_EQ(v.Elem(1, 1), password);
  // Written back through Elem: the check cell keeps its mark.
  EXPECT_EQ(v.FRLData->Strings->GetString(2, 1).Str(), "Xabc");
  EXPECT_EQ(v.Elem(3, 1), u"RAW");
}

// A cell holding a date that cannot be (month 13, 31 April) opens as its text: the dialog
// shows, and OK keeps the cell as it was. A text typed there must read as a date in the
// column's format: another impossible one keeps the dialog open, a possible one is written.
TEST_F(ReportListRowEditor, AnImpossibleDateOpensAsItsText) {
  const struct {
    const char16_t* Cell;
    const char16_t* Typed;  // nothing typed when empty
    const char16_t* Written;
  } cases[] = {
      {u"05.13.2023", u"", u"05.13.2023"},
      {u"31.04.2024", u"", u"31.04.2024"},
      {u"31.04.2024", u"30.04.2024", u"30.04.2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Cell) + " " + StringToUtf8(c.Typed));
    auto f = MakeViewOnForm(3, 1, 300, 100);
    TReportListView& v = *f.View;
    v.SetColumnFormat(1, TColFmtString("[s]"));
    v.SetColumnFormat(2, TColFmtString("[ddd.MM.yyyy]"));
    v.SetColumnFormat(3, TColFmtString("[i]"));
    v.SetElem(2, 1, c.Cell);
    TScopedModalResponder respond([&](TForm& F) {
      EXPECT_EQ(F.FindComponent(u"runtime_rlre_DtPick2"), nullptr);
      auto* e = dynamic_cast<TCustomEdit*>(F.FindComponent(u"runtime_rlre_Edit2"));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Text(), c.Cell);
      e->SetFocus();
      if (*c.Typed != 0) {
        HeadlessBackend().PressKey('A', {ssCtrl});
        HeadlessBackend().TypeText(u"31.04.2025\r");
        EXPECT_EQ(F.ModalResult(), mrNone);
        EXPECT_EQ(HeadlessBackend().BeepLog().size(), 1U);
        HeadlessBackend().PressKey('A', {ssCtrl});
        HeadlessBackend().TypeText(c.Typed);
      }
      HeadlessBackend().TypeText(u"\r");
    });
    HeadlessBackend().ClearBeepLog();
    EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(v.Elem(2, 1), c.Written);
  }
}

// The text editors hold what their cell holds: characters of the code page (one beyond it,
// typed or pasted, is refused with a beep and the rest kept), at most 255 of them (254 behind
// the mark of a check column), so OK stores what they show.
TEST_F(ReportListRowEditor, TextEditorsHoldWhatTheCellHolds) {
  const String long300(300, u'x');
  const struct {
    const char* Format;
    TCheckMode Mode;
    const char16_t* Kind;
    bool Paste;
    String Entered;
    String Shown;
    std::size_t Beeps;
  } cases[] = {
      {"[s]", cmNone, u"Edit", false, u"new\U0001F600\u4E2D", u"new", 2},
      {"[s]", cmNone, u"Edit", true, u"new\U0001F600\u4E2D!", u"new!", 1},
      {"[c]a|b", cmNone, u"CBox", false, u"x\u4E2D\u00B5", u"x\u00B5", 1},
      {"[s]", cmNone, u"Edit", true, long300, String(255, u'x'), 0},
      {"[s]", cmBox, u"Edit", true, long300, String(254, u'x'), 0},
      {"[c]a|b", cmNone, u"CBox", true, long300, String(255, u'x'), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + (c.Paste ? " pasted " : " typed ") +
                 std::to_string(c.Entered.size()));
    auto f = OneCellList(c.Format, c.Mode, false, u"");
    TReportListView& v = *f.View;
    TScopedModalResponder respond([&](TForm& F) {
      auto* e =
          dynamic_cast<TWinControl*>(F.FindComponent(u"runtime_rlre_" + String(c.Kind) + u"1"));
      ASSERT_NE(e, nullptr);
      e->SetFocus();
      HeadlessBackend().ClearBeepLog();
      if (c.Paste) {
        Clipboard().SetAsText(c.Entered);
        HeadlessBackend().PressKey('V', {ssCtrl});
      } else {
        HeadlessBackend().TypeText(c.Entered);
      }
      EXPECT_EQ(StringToUtf8(ShownText(*e)), StringToUtf8(c.Shown));
      EXPECT_EQ(HeadlessBackend().BeepLog().size(), c.Beeps);
      HeadlessBackend().TypeText(u"\r");
    });
    EXPECT_EQ(v.EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(StringToUtf8(v.Elem(1, 1)), StringToUtf8(c.Shown));
  }
}

// A number box holding a number only begun ("-", "-.", an exponent without digits) keeps the
// dialog open on OK with a beep: the list would not read such a cell (AsNumber raises). The
// number completed is written, and the list reads it. A supplied form ended by its own
// button writes no such text: the cell keeps its own.
TEST_F(ReportListRowEditor, ANumberOnlyBegunIsNotWritten) {
  const struct {
    const char* Format;
    const char16_t* Begun;
    const char16_t* Rest;
    const char16_t* Written;
    Double Value;
  } cases[] = {
      {"[f][80]", u"-", u"3", u"-3", -3}, {"[f][80]", u"-.", u"5", u"-.5", -0.5},
      {"[i][80]", u"-", u"7", u"-7", -7}, {"[e][80]", u"1.5e", u"3", u"1.5e3", 1500},
      {"[e][80]", u"-", u"2", u"-2", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format + (" " + StringToUtf8(c.Begun)));
    for (const bool supplied : {false, true}) {
      SCOPED_TRACE(supplied);
      auto f = MakeViewOnForm(1, 1, 300, 100);
      TReportListView& v = *f.View;
      v.SetColumnFormat(1, TColFmtString(c.Format));
      v.SetElem(1, 1, u"1");
      TScopedModalResponder respond([&](TForm& F) {
        auto* e = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
        ASSERT_NE(e, nullptr);
        e->SetFocus();
        HeadlessBackend().PressKey('A', {ssCtrl});
        HeadlessBackend().TypeText(c.Begun);
        ASSERT_EQ(e->Text(), c.Begun);
        if (supplied) {
          F.SetModalResult(mrOk);
          return;
        }
        HeadlessBackend().TypeText(u"\r");
        EXPECT_EQ(F.ModalResult(), mrNone);
        EXPECT_EQ(HeadlessBackend().BeepLog().size(), 1U);
        HeadlessBackend().TypeText(c.Rest);
        HeadlessBackend().TypeText(u"\r");
      });
      HeadlessBackend().ClearBeepLog();
      TForm host(nullptr);
      EXPECT_EQ(supplied ? v.EditRowEntries(1, &host, 0, 0) : v.EditRowEntries(1, 0, 0), mrOk);
      EXPECT_EQ(v.Elem(1, 1), supplied ? u"1" : c.Written);
      EXPECT_EQ(v.AsNumber(1, 1), supplied ? 1.0 : c.Value);
    }
  }
}

// The row editor waits for a person (an interactive backend) in ShowModal's loop: it ends,
// giving mrCancel and writing nothing, whatever takes its dialog or the list away: the dialog
// form (the view's own or a supplied one) hidden, closed by the program, its close button or
// its window destroyed, released or deleted, the list deleted with its form (a supplied form
// stays and loses the editors), the application terminating or its main form closing. A text
// typed before, and Enter pressed after, change nothing. A Release of the list's form waits for
// the view's own dialog (the view owns it) until the person closes it, and ends a supplied one
// with the view.
TEST_F(ReportListRowEditor, TheEditorEndsWhenItsFormOrTheListGoes) {
  using testing_util::TFormGoes;
  // What happens to the dialog's form (Goes), or else (Else).
  enum TElse : std::uint8_t {
    elNothing,
    elListDeleted,        // the list's form deleted (and the list with it)
    elListsFormReleased,  // the list's form released
    elTerminate,
    elMainClosed
  };
  const struct {
    const char* Name;
    TFormGoes Goes;
    TElse Else;
  } ways[] = {{"hidden", testing_util::fgHide, elNothing},
              {"closed", testing_util::fgClose, elNothing},
              {"its close button", testing_util::fgCloseRequest, elNothing},
              {"its window destroyed", testing_util::fgWindowDestroyed, elNothing},
              {"released", testing_util::fgRelease, elNothing},
              {"deleted", testing_util::fgDelete, elNothing},
              {"the list deleted with its form", testing_util::fgNothing, elListDeleted},
              {"the list's form released", testing_util::fgNothing, elListsFormReleased},
              {"the application terminates", testing_util::fgNothing, elTerminate},
              {"the main form closed", testing_util::fgNothing, elMainClosed}};
  testing_util::TPersonAtTheDesk desk;
  for (const bool supplied : {false, true}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(supplied ? "a supplied form, " : "the view's own form, ") +
                   way.Name);
      if (Application().Terminated()) Application().Run();
      TForm main;
      main.SetBounds(0, 0, 100, 100);
      main.Show();
      auto f = MakeViewOnForm(1, 1, 300, 100);
      TReportListView* v = f.View;
      v->SetColumnFormat(1, TColFmtString("[s]"));
      v->SetElem(1, 1, u"a");
      const TFreeWatch listGone(v);
      auto* host = new TForm();
      host->SetBounds(500, 100, 300, 200);
      const TFreeWatch hostGone(host);
      const Integer hostComponents = host->ComponentCount();
      // The view's own dialog stays while a Release of the list's form waits for it.
      const bool stays = !supplied && way.Else == elListsFormReleased;
      TModalResult result = mrNone;
      bool returned = false, endedAtOnce = false;
      testing_util::TPersonScript script({
          [&] {
            result = supplied ? v->EditRowEntries(1, host, 0, 0) : v->EditRowEntries(1, 0, 0);
            returned = true;
          },
          [&] {
            TForm* dialog = Screen().ActiveForm();
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog == host, supplied);
            HeadlessBackend().TypeText(u"x");
            testing_util::MakeTheFormGo(*dialog, way.Goes);
            switch (way.Else) {
              case elNothing:
                break;
              case elListDeleted:
                delete f.Form.release();
                break;
              case elListsFormReleased:
                f.Form.release()->Release();
                break;
              case elTerminate:
                Application().Terminate();
                break;
              case elMainClosed:
                main.Close();
                break;
            }
            Application().ProcessMessages();
            // A dialog that ended would take Enter as OK if it still took keys (the one that
            // stays does take them).
            if (!stays) HeadlessBackend().TypeText(u"\r");
          },
          [&] {
            endedAtOnce = returned;
            if (!returned) Screen().ActiveForm()->Close();
          },
      });
      script.PlayUntil([&] { return returned; });
      Application().ProcessMessages();
      EXPECT_EQ(result, mrCancel);
      EXPECT_EQ(endedAtOnce, !stays);
      EXPECT_EQ(listGone.Freed(), way.Else == elListDeleted || way.Else == elListsFormReleased);
      if (!listGone.Freed()) {
        EXPECT_EQ(v->Elem(1, 1), u"a");
      }
      EXPECT_EQ(hostGone.Freed(), supplied && (way.Goes == testing_util::fgRelease ||
                                               way.Goes == testing_util::fgDelete));
      if (!hostGone.Freed()) {
        EXPECT_EQ(host->ComponentCount(), hostComponents) << "editors left in the form";
        EXPECT_FALSE(host->Visible());
        delete host;
      }
      EXPECT_EQ(Application().Terminated(), way.Else == elTerminate || way.Else == elMainClosed);
      if (Application().Terminated()) Application().Run();
      f.Form.reset();
      main.Hide();
      Application().ProcessMessages();
    }
  }
}

}  // namespace
}  // namespace kyt
