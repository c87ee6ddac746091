// TDateTimePicker and the picker's format language.
#include <algorithm>
#include <cmath>

#include "platform/controls/comctrls.h"
#include "platform/controls/dropdown_keys.h"
#include "platform/controls/measure.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {

// Parses a picker format into tokens, shows a date and time as a row of fields, and lets the user
// edit them by keys, mouse or a dropped list of days. Fields lays out the tokens for the current
// value, and painting, hit testing and typing all start from that layout. FField counts editable
// fields, not tokens. User edits end in UserSet, which fires OnChange, while SetDateTime changes
// the value without firing it. FTyped holds the digits of a number still being typed.
Integer LongestToken(Char C) {
  switch (C) {
    case u'd':
    case u'M':
      return 4;
    case u'y':
      return 5;
    case u'h':
    case u'H':
    case u'm':
    case u's':
    case u't':
      return 2;
    default:
      return 0;
  }
}

// The length matters only for d, where three or four letters mean the weekday. The default case
// serves t, the one other letter that LongestToken accepts.
TPickerFieldKind KindOf(Char C, Integer Length) {
  switch (C) {
    case u'd':
      return Length >= 3 ? pfWeekDay : pfDay;
    case u'M':
      return pfMonth;
    case u'y':
      return pfYear;
    case u'h':
      return pfHour12;
    case u'H':
      return pfHour24;
    case u'm':
      return pfMinute;
    case u's':
      return pfSecond;
    default:
      return pfAmPm;
  }
}

// Pads but does not cut: 7 in width 2 gives 07, and 12 in width 1 stays 12.
String Digits(Integer V, Integer Width) {
  String s = IntToStr(V);
  while (static_cast<Integer>(s.size()) < Width) s.insert(s.begin(), u'0');
  return s;
}

// The parts of a date and time, and back (a day before 1899-12-30 keeps its time of day as the
// absolute value of the fraction).
struct TParts {
  // N holds the minutes, since M is the month.
  Word Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, MS = 0;
};

TParts Split(TDateTime V) {
  TParts p;
  DecodeDate(V, p.Y, p.M, p.D);
  DecodeTime(V, p.H, p.N, p.S, p.MS);
  return p;
}

TDateTime Join(const TParts& P) {
  const TDateTime d = EncodeDate(P.Y, P.M, P.D);
  const TDateTime t = EncodeTime(P.H, P.N, P.S, P.MS);
  // For day -2 at 06:00 this gives -2.25; adding would give -1.75, which reads as day -1 at 18:00.
  return d >= 0 ? d + t : d - t;
}

bool InYears(TDateTime V) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(V, y, m, d);
  // A decoded year of 0 is taken as the sign of a value outside the calendar.
  return y != 0;
}

// Digits a field takes from the keyboard.
Integer DigitCapacity(const TPickerToken& T) {
  // A year of one or two letters takes as many digits as it shows; a longer one takes four.
  if (T.Kind == pfYear) return T.Length <= 2 ? T.Length : 4;
  return 2;
}

}  // namespace

// Reads quoted text, plain characters and runs of format letters in one pass. The format
// dd.MM.yyyy gives a day of length 2, a literal dot, a month of length 2, another dot and a year
// of length 4.
std::vector<TPickerToken> ParsePickerFormat(const String& Format) {
  std::vector<TPickerToken> tokens;
  // Neighbouring literals are merged into one token, and empty text, as from an empty pair of
  // quotes, adds none.
  auto literal = [&](const String& Text) {
    if (Text.empty()) return;
    if (!tokens.empty() && tokens.back().Kind == pfLiteral) {
      tokens.back().Text += Text;
      tokens.back().Length += static_cast<Integer>(Text.size());
    } else {
      tokens.push_back({pfLiteral, static_cast<Integer>(Text.size()), Text});
    }
  };
  const std::size_t n = Format.size();
  std::size_t i = 0;
  while (i < n) {
    const Char c = Format[i];
    if (c == u'\'') {
      String text;
      ++i;
      while (i < n) {
        if (Format[i] == u'\'') {
          // A doubled quote inside quoted text stands for one quote. Text without a closing quote
          // runs to the end of the format.
          if (i + 1 < n && Format[i + 1] == u'\'') {
            text += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += Format[i++];
      }
      literal(text);
      continue;
    }
    const Integer longest = LongestToken(c);
    // Zero means that the character is not a format letter and stands for itself.
    if (longest == 0) {
      literal(String(1, c));
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < n && Format[i + run] == c) ++run;
    i += run;
    // A run longer than the longest token is split: ddddd becomes a weekday of length 4 and a day
    // of length 1.
    while (run > 0) {
      const auto len = static_cast<Integer>(std::min<std::size_t>(run, longest));
      tokens.push_back({KindOf(c, len), len, String()});
      run -= static_cast<std::size_t>(len);
    }
  }
  return tokens;
}

String PickerTokenText(const TPickerToken& Token, TDateTime DateTime) {
  const TParts p = Split(DateTime);
  switch (Token.Kind) {
    case pfLiteral:
      return Token.Text;
    case pfDay:
      return Digits(p.D, Token.Length);
    case pfWeekDay:
      return FormatDateTime(Token.Length == 3 ? u"ddd" : u"dddd", DateTime);
    case pfMonth:
      if (Token.Length <= 2) return Digits(p.M, Token.Length);
      return FormatDateTime(Token.Length == 3 ? u"mmm" : u"mmmm", DateTime);
    case pfYear:
      // Short years show only their last digits, so 2024 gives 4 or 24. From three letters on,
      // four digits are shown.
      if (Token.Length == 1) return Digits(p.Y % 10, 1);
      if (Token.Length == 2) return Digits(p.Y % 100, 2);
      return Digits(p.Y, 4);
    case pfHour12:
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      return Digits(p.H % 12 == 0 ? 12 : p.H % 12, Token.Length);
    case pfHour24:
      return Digits(p.H, Token.Length);
    case pfMinute:
      return Digits(p.N, Token.Length);
    case pfSecond:
      return Digits(p.S, Token.Length);
    case pfAmPm: {
      const bool pm = p.H >= 12;
      if (Token.Length == 1) return pm ? u"P" : u"A";
      return pm ? u"PM" : u"AM";
    }
  }
  return String();
}

String FormatPickerDateTime(const String& Format, TDateTime DateTime) {
  String s;
  for (const TPickerToken& t : ParsePickerFormat(Format)) s += PickerTokenText(t, DateTime);
  return s;
}

// ---- TDateTimePicker -------------------------------------------------------------------------

namespace {
constexpr Integer kMarginX = 2;
// Rows the month list shows at a time.
constexpr Integer kListRows = 8;
}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 186, 21);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
  // The qualifier is needed: a plain Date() would call the member, which reads FDateTime itself.
  FDateTime = kyt::Date();
}

TDateTimePicker::~TDateTimePicker() {
  // The handler captures this picker, so it is detached before the form is destroyed and cannot
  // call back into a half-destroyed object.
  if (FDropDown) FDropDown->OnCloseUp = nullptr;
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // Values that are not finite or lie outside the calendar are dropped silently and the old one
  // stays.
  if (!std::isfinite(Value) || !InYears(Value) || Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
}

TDateTime TDateTimePicker::Date() const {
  TParts p = Split(FDateTime);
  p.H = p.N = p.S = p.MS = 0;
  return Join(p);
}

void TDateTimePicker::SetDate(TDateTime Value) {
  // Checked before splitting, so that an unusable date does not reach Join with a year of 0.
  if (!std::isfinite(Value) || !InYears(Value)) return;
  const TParts d = Split(Value);
  TParts p = Split(FDateTime);
  p.Y = d.Y;
  p.M = d.M;
  p.D = d.D;
  SetDateTime(Join(p));
}

TDateTime TDateTimePicker::Time() const {
  const TParts p = Split(FDateTime);
  // Built anew from the parts, so the result carries no day and is not negative for dates before
  // 1899-12-30.
  return EncodeTime(p.H, p.N, p.S, p.MS);
}

void TDateTimePicker::SetTime(TDateTime Value) {
  if (!std::isfinite(Value)) return;
  // Only the time of day is used: 5.25 sets 06:00 on the current day.
  const TParts t = Split(Value);
  TParts p = Split(FDateTime);
  p.H = t.H;
  p.N = t.N;
  p.S = t.S;
  p.MS = t.MS;
  SetDateTime(Join(p));
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (Value == FKind) return;
  // Only a date picker opens the list, so it is closed before the kind changes.
  SetDroppedDown(false);
  FKind = Value;
  // The field index and the half-typed digits belong to the old format.
  FField = 0;
  FTyped.clear();
  Invalidate();
}

void TDateTimePicker::SetFormat(const String& Value) {
  if (Value == FFormat) return;
  FFormat = Value;
  FField = 0;
  FTyped.clear();
  Invalidate();
}

String TDateTimePicker::EffectiveFormat() const {
  if (!FFormat.empty()) return FFormat;
  return FKind == dtkDate ? u"dd.MM.yyyy" : u"HH:mm:ss";
}

Integer TDateTimePicker::TextFitWidth() const {
  TCanvas& c = detail::MeasureCanvas(Font());
  const String format = EffectiveFormat();
  // Every month, the seven weekdays from the 22nd on, a morning and an evening hour: each name
  // and marker the format can show, with numbers of their full width.
  Integer widest = 0;
  for (Word m = 1; m <= 12; ++m)
    for (Word d = 22; d <= 28; ++d)
      for (const Word h : {10, 22})
        widest = std::max(widest, c.TextWidth(FormatPickerDateTime(
                                      format, EncodeDate(2000, m, d) + EncodeTime(h, 0, 0, 0))));
  // Adds both margins, the button, which is as wide as a scroll bar, and the frame's share outside
  // the client area.
  return kMarginX + widest + kMarginX + ScrollBarSize + (Width() - ClientWidth());
}

// Places the tokens side by side from the left margin. The positions depend on the text of the
// current value, so a result is stale once the value changes.
std::vector<TDateTimePicker::TField> TDateTimePicker::Fields() const {
  std::vector<TField> fields;
  TCanvas& c = detail::MeasureCanvas(Font());
  Integer x = kMarginX;
  for (const TPickerToken& t : ParsePickerFormat(EffectiveFormat())) {
    const Integer w = c.TextWidth(PickerTokenText(t, FDateTime));
    fields.push_back({t, x, x + w});
    x += w;
  }
  return fields;
}

// Returns positions in All; FField is an index into this result. Weekdays are left out, as they
// follow from the date. For ddd dd.MM the result is 2 and 4.
std::vector<std::size_t> TDateTimePicker::EditableFields(const std::vector<TField>& All) const {
  std::vector<std::size_t> e;
  for (std::size_t i = 0; i < All.size(); ++i)
    if (All[i].Token.Kind != pfLiteral && All[i].Token.Kind != pfWeekDay) e.push_back(i);
  return e;
}

void TDateTimePicker::SetFieldIndex(Integer Value) {
  const std::vector<TField> all = Fields();
  const auto count = static_cast<Integer>(EditableFields(all).size());
  // The inner max keeps the bounds valid for clamp when there is no editable field.
  Value = std::clamp(Value, 0, std::max(count - 1, 0));
  if (Value == FField) return;
  FField = Value;
  FTyped.clear();
  Invalidate();
}

TPickerFieldKind TDateTimePicker::FieldKind() const {
  const std::vector<TField> all = Fields();
  const std::vector<std::size_t> e = EditableFields(all);
  // Without an editable field the kind is pfLiteral, for which FieldValue gives 0 and FieldRange
  // gives 0 to 0.
  if (e.empty()) return pfLiteral;
  return all[e[static_cast<std::size_t>(
                 std::min<Integer>(FField, static_cast<Integer>(e.size()) - 1))]]
      .Token.Kind;
}

Integer TDateTimePicker::FieldValue() const {
  const TParts p = Split(FDateTime);
  switch (FieldKind()) {
    case pfDay:
      return p.D;
    case pfMonth:
      return p.M;
    case pfYear:
      return p.Y;
    // A 12-hour field also works with hours 0 to 23, so stepping up from 11 in the morning reaches
    // noon.
    case pfHour12:
    case pfHour24:
      return p.H;
    case pfMinute:
      return p.N;
    case pfSecond:
      return p.S;
    case pfAmPm:
      return p.H >= 12 ? 1 : 0;
    default:
      return 0;
  }
}

void TDateTimePicker::FieldRange(Integer& Min, Integer& Max) const {
  const TParts p = Split(FDateTime);
  Min = 0;
  switch (FieldKind()) {
    case pfDay:
      Min = 1;
      // The limit follows the shown month, for example 29 in February 2024.
      Max = DaysInAMonth(p.Y, p.M);
      break;
    case pfMonth:
      Min = 1;
      Max = 12;
      break;
    case pfYear:
      Min = 1;
      Max = 9999;
      break;
    case pfHour12:
    case pfHour24:
      Max = 23;
      break;
    case pfMinute:
    case pfSecond:
      Max = 59;
      break;
    case pfAmPm:
      Max = 1;
      break;
    default:
      Max = 0;
  }
}

// Clamps the value to the field's range, replaces that one part of the date and hands the result
// to UserSet.
void TDateTimePicker::SetFieldValue(Integer Value) {
  Integer lo = 0, hi = 0;
  FieldRange(lo, hi);
  Value = std::clamp(Value, lo, hi);
  TParts p = Split(FDateTime);
  switch (FieldKind()) {
    case pfDay:
      p.D = static_cast<Word>(Value);
      break;
    case pfMonth:
      p.M = static_cast<Word>(Value);
      break;
    case pfYear:
      p.Y = static_cast<Word>(Value);
      break;
    case pfHour12:
    case pfHour24:
      p.H = static_cast<Word>(Value);
      break;
    case pfMinute:
      p.N = static_cast<Word>(Value);
      break;
    case pfSecond:
      p.S = static_cast<Word>(Value);
      break;
    case pfAmPm:
      // Keeps the hour within its half of the day: 15 becomes 3 for AM, and 3 becomes 15 for PM.
      p.H = static_cast<Word>(p.H % 12 + (Value != 0 ? 12 : 0));
      break;
    default:
      return;
  }
  // A day beyond the month's end (after a change of month or year) becomes its last day.
  p.D = std::min<Word>(p.D, DaysInAMonth(p.Y, p.M));
  UserSet(Join(p));
}

void TDateTimePicker::Step(Integer Delta) {
  Integer lo = 0, hi = 0;
  FieldRange(lo, hi);
  if (hi <= lo && FieldKind() != pfAmPm) return;
  Integer v = FieldValue() + Delta;
  if (FieldKind() == pfYear) {
    // Years stop at the ends of their range, while the other fields wrap round.
    v = std::clamp(v, lo, hi);
  } else {
    const Integer span = hi - lo + 1;
    // The span is added because a C++ remainder keeps the sign of a negative number. Month 1
    // stepped down gives v = 0, then -1 + 12 = 11 and so month 12. Neighbouring fields are not
    // carried along.
    v = lo + ((v - lo) % span + span) % span;
  }
  FTyped.clear();
  SetFieldValue(v);
}

// Stores the value before calling Change, so that an OnChange handler already reads the new one.
// An equal value fires nothing.
void TDateTimePicker::UserSet(TDateTime Value) {
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
  Change();
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

// Only runs the event handler; SetDroppedDown opens the list.
void TDateTimePicker::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

bool TDateTimePicker::DroppedDown() const {
  return FDropDown && FDropDown->Dropped();
}

void TDateTimePicker::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (!Value) {
    // The list is known to be open here, so the form exists. The false says that the selected row
    // is not accepted.
    FDropDown->CloseUp(false);
    return;
  }
  if (FKind != dtkDate) return;
  // The handler runs before the rows are built, so a date it sets is the one the list shows.
  DropDown();
  if (!FDropDown) {
    // The form is created at the first opening and reused afterwards.
    FDropDown = std::make_unique<TDropDownForm>();
    FDropDown->OnCloseUp = [this](TObject*, bool Accept) { ListClosed(Accept); };
  }
  // One row for each day of the shown month, at the shown time of day.
  TParts p = Split(FDateTime);
  const Word shownDay = p.D;
  const String format = EffectiveFormat();
  TCustomListBox& list = FDropDown->List();
  // Taken over at each opening, as the picker's font may have changed, and before the rows are
  // measured with it.
  list.Font().Assign(&Font());
  list.SetColor(Color());
  TStringList& items = list.Items();
  // A format without a day shows the day's number after the weekday, so that the rows tell
  // the days apart.
  bool hasDay = false;
  for (const TPickerToken& t : ParsePickerFormat(format)) hasDay = hasDay || t.Kind == pfDay;
  const String head = hasDay ? u"ddd " : u"ddd d ";
  TCanvas& measure = detail::MeasureCanvas(list.Font());
  Integer widest = 0;
  items.BeginUpdate();
  items.Clear();
  const Word days = DaysInAMonth(p.Y, p.M);
  for (Word d = 1; d <= days; ++d) {
    p.D = d;
    const TDateTime day = Join(p);
    const String row = FormatPickerDateTime(head, day) + FormatPickerDateTime(format, day);
    widest = std::max(widest, measure.TextWidth(row));
    items.Add(row);
  }
  items.EndUpdate();
  p.D = 1;
  // Remembers the month the rows stand for, with the time of day, so that ListClosed can turn a
  // row back into a date even if FDateTime has changed meanwhile.
  FListMonth = Join(p);
  list.SetItemIndex(shownDay - 1);
  // As wide as the picker, or as its rows need beside the scroll bar (a row starts two pixels
  // into the list, whose frame is a pixel wide).
  FDropDown->DropDown(*this, kListRows, std::max(Width(), 1 + 2 + widest + 2 + ScrollBarSize + 1));
  Invalidate();
}

void TDateTimePicker::ListClosed(bool Accept) {
  // The press that closed the list on the button must not open it again.
  FIgnorePress = detail::ClosedByPressIn(*FDropDown, *this, ButtonRect());
  Invalidate();
  const Integer chosen = FDropDown->List().ItemIndex();
  if (Accept && chosen >= 0) {
    TParts p = Split(FListMonth);
    // Row 0 is the first of the month.
    p.D = static_cast<Word>(chosen + 1);
    FTyped.clear();
    // CloseUp has to run even when an OnChange handler throws; the exception then goes on to the
    // caller.
    try {
      UserSet(Join(p));
    } catch (...) {
      CloseUp();
      throw;
    }
  }
  CloseUp();
}

// Painting, mouse presses and the test for a closing press share this rectangle, so the button
// reacts where it is drawn.
TRect TDateTimePicker::ButtonRect() const {
  return {ClientWidth() - ScrollBarSize, 0, ClientWidth(), ClientHeight()};
}

void TDateTimePicker::Paint() {
  TCanvas& c = Canvas();
  const std::vector<TField> all = Fields();
  const std::vector<std::size_t> editable = EditableFields(all);
  const Integer th = c.TextHeight(u"Wg");
  // Text taller than the client area starts at its top instead of above it.
  const Integer y = std::max((ClientHeight() - th) / 2, 0);
  const TColor brush = c.Brush().Color();
  const TBrushStyle style = c.Brush().Style();
  const TColor font = c.Font().Color();
  // With no editable field this is an index the loop does not reach, so nothing is highlighted.
  const std::size_t current = editable.empty()
                                  ? all.size()
                                  : editable[static_cast<std::size_t>(std::min<Integer>(
                                        FField, static_cast<Integer>(editable.size()) - 1))];
  for (std::size_t i = 0; i < all.size(); ++i) {
    const TField& f = all[i];
    const bool highlight = i == current && Focused();
    if (highlight) {
      c.Brush().SetStyle(bsSolid);
      c.Brush().SetColor(clHighlight);
      c.FillRect({f.Left, y, f.Right, y + th});
    }
    // A clear brush keeps the highlight visible behind the text.
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(highlight ? clHighlightText : (Enabled() ? Font().Color() : clGrayText));
    c.TextOut(f.Left, y, PickerTokenText(f.Token, FDateTime));
  }
  c.Font().SetColor(font);
  // The drop-down button, or the up and down arrows of a time picker.
  TRect b = ButtonRect();
  const TColor arrow = Enabled() ? clBtnText : clGrayText;
  if (FKind == dtkDate) {
    DrawButtonFace(c, b, DroppedDown());
    DrawArrowGlyph(c, b, adDown, arrow);
  } else {
    // MouseDown splits the button at the same height to tell up from down.
    const Integer mid = (b.Top + b.Bottom) / 2;
    TRect up{b.Left, b.Top, b.Right, mid}, down{b.Left, mid, b.Right, b.Bottom};
    DrawButtonFace(c, up, false);
    DrawArrowGlyph(c, up, adUp, arrow);
    DrawButtonFace(c, down, false);
    DrawArrowGlyph(c, down, adDown, arrow);
  }
  c.Brush().SetColor(brush);
  c.Brush().SetStyle(style);
}

void TDateTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Enter and Escape belong to the open month list.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_KEYDOWN:
      detail::DropDownKeyMessage(Message, DroppedDown(),
                                 [this](TMessage& M) { TCustomControl::WndProc(M); });
      return;
    case WM_KILLFOCUS:
      // An open list does not outlive the focus; the rest is the same as for gaining it.
      SetDroppedDown(false);
      [[fallthrough]];
    case WM_SETFOCUS:
      FTyped.clear();
      TCustomControl::WndProc(Message);
      // The highlight depends on Focused(), so both changes of focus need a repaint.
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // A key set to 0 by the inherited handling has been used up.
  if (Key == 0) return;
  // The list's keys are tried first, and one that is handled does not also move or step a field.
  if (FKind == dtkDate &&
      detail::DropDownKey(FDropDown.get(), Key, Shift, [this] { SetDroppedDown(true); }))
    return;
  const auto count = static_cast<Integer>(EditableFields(Fields()).size());
  switch (Key) {
    case VK_LEFT:
      SetFieldIndex(FField - 1);
      break;
    case VK_RIGHT:
      SetFieldIndex(FField + 1);
      break;
    case VK_UP:
      Step(1);
      break;
    case VK_DOWN:
      Step(-1);
      break;
    case VK_HOME:
    case VK_END: {
      Integer lo = 0, hi = 0;
      FieldRange(lo, hi);
      FTyped.clear();
      // Home and End set the field's limits: in a day field showing February 2023 they give 1 and
      // 28.
      if (count > 0) SetFieldValue(Key == VK_HOME ? lo : hi);
      break;
    }
    default:
      break;
  }
}

void TDateTimePicker::KeyPress(Char& Key) {
  // The keys typed while the month list is open are the list's alone: the fields wait.
  if (DroppedDown()) return;
  TCustomControl::KeyPress(Key);
  const std::vector<TField> all = Fields();
  const std::vector<std::size_t> editable = EditableFields(all);
  if (Key == 0 || editable.empty()) return;
  const TPickerToken& token = all[editable[static_cast<std::size_t>(std::min<Integer>(
                                      FField, static_cast<Integer>(editable.size()) - 1))]]
                                  .Token;
  // This field takes the letters a and p in either case and ignores other keys.
  if (token.Kind == pfAmPm) {
    if (Key == u'a' || Key == u'A') SetFieldValue(0);
    if (Key == u'p' || Key == u'P') SetFieldValue(1);
    return;
  }
  if (Key < u'0' || Key > u'9') return;
  const Integer digit = Key - u'0';
  Integer lo = 0, hi = 0;
  FieldRange(lo, hi);
  const Integer capacity = DigitCapacity(token);
  FTyped += Key;
  // FTyped holds digits only and is cleared once the field's capacity is reached, so the number
  // stays within four digits.
  Integer typed = StrToInt(FTyped);
  // What the typed number means in the field: a 12-hour clock keeps the half of the day, a
  // short year keeps the rest of the year.
  const TParts p = Split(FDateTime);
  // At 15:00, a typed 4 in a 12-hour field gives 4 + 12 = 16. In 2024, 31 in a two-digit year
  // gives 2000 + 31.
  auto meaning = [&](Integer V) {
    if (token.Kind == pfHour12) return V % 12 + (p.H >= 12 ? 12 : 0);
    if (token.Kind == pfYear && capacity == 2) return p.Y / 100 * 100 + V;
    if (token.Kind == pfYear && capacity == 1) return p.Y / 10 * 10 + V;
    return V;
  };
  // The limit for the number as typed, which for a 12-hour field is 12 although its range goes to
  // 23.
  const Integer typedMax = token.Kind == pfHour12 ? 12 : (token.Kind == pfYear ? 9999 : hi);
  // In a month field, 1 and then 5 make 15, which is above 12, so the 5 alone remains.
  if (typed > typedMax) {
    // Too large with the earlier digits: the digit starts the number afresh.
    FTyped = String(1, Key);
    typed = digit;
  }
  // A number is also finished when no further digit could fit: 2 in a month field is, since 20 is
  // above 12, but 1 waits for a second digit.
  const bool complete = static_cast<Integer>(FTyped.size()) >= capacity || typed * 10 > typedMax;
  const Integer value = meaning(typed);
  // A year is set only when finished, or the first digit of 2031 would already set the year 2.
  // Other fields follow each digit.
  if (token.Kind != pfYear || complete) {
    // A leading 0 in a month field is below the range and changes nothing, but it stays in FTyped,
    // so that a following 5 gives 05.
    if (value >= lo && value <= hi) SetFieldValue(value);
  }
  if (complete) {
    // Cleared here as well because the last field has no next one to move to.
    FTyped.clear();
    if (FField + 1 < static_cast<Integer>(editable.size())) SetFieldIndex(FField + 1);
  }
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    // The mark holds for one left press only, wherever that press lands.
    const bool ignore = FIgnorePress;
    FIgnorePress = false;
    const TRect b = ButtonRect();
    if (X >= b.Left && FKind == dtkTime) {
      Step(Y < (b.Top + b.Bottom) / 2 ? 1 : -1);
    } else if (X >= b.Left) {
      if (!ignore) SetDroppedDown(!DroppedDown());
    } else {
      const std::vector<TField> all = Fields();
      const std::vector<std::size_t> e = EditableFields(all);
      for (std::size_t k = 0; k < e.size(); ++k) {
        const TField& f = all[e[k]];
        // The right edge is excluded, so neighbouring fields cannot both match. A press on a
        // literal or a weekday leaves the current field as it is.
        if (X >= f.Left && X < f.Right) SetFieldIndex(static_cast<Integer>(k));
      }
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

}  // namespace kyt
