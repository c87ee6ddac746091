// Text typed into the table editor's cells and headings, as a user types anything: into a cell
// of a number column or of a nominal column (with the names "low", "Mid" and "HIGH" for 0, 1
// and 2), or, through the heading popup's editor, into a column name, a row name, a column
// attribute or a row attribute; the edit ends with Enter. What the editor stores must follow
// the rules: a number cell takes the text (commas read as points, blanks around it dropped) as
// a number, else is marked invalid and keeps its value; a nominal cell takes a name (ASCII case
// ignored) as its ordinal, else a decimal integer of 32 bits, else is marked invalid and keeps
// its value; a name is the text in 8-bit code cut to 50 characters; an attribute is the number
// (with a point) rounded and held within 0..255, and a text that is no number changes nothing.
//
// Input: byte 0 picks the target (bits 0-2 modulo 6: number cell, nominal cell, column name,
// row name, column attribute, row attribute); the rest is typed (64 characters at the most),
// each character as a key of a US keyboard would send it, control characters left out (they
// would move, end or cancel the edit).
#include <cmath>

#include "controls/KYT_ntabed.h"
#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/responders.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace {

using namespace kyt;

// The text as a number, commas as points and blanks (character 32) around it dropped.
bool NumberOf(String Text, Double& Value) {
  for (Char& c : Text)
    if (c == u',') c = u'.';
  return TryStrToFloat(Text, Value);
}

bool DecimalInteger(const String& Text, Integer& Value) {
  std::size_t i = Text.empty() || (Text[0] != u'-' && Text[0] != u'+') ? 0 : 1;
  if (i == Text.size()) return false;
  Int64 v = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < u'0' || Text[i] > u'9') return false;
    v = v * 10 + (Text[i] - u'0');
    if (v > Int64{1} << 32) return false;
  }
  if (Text[0] == u'-') v = -v;
  if (v < -2147483648LL || v > 2147483647) return false;
  Value = static_cast<Integer>(v);
  return true;
}

void Enter() {
  HeadlessBackend().KeyDown(VK_RETURN);
  HeadlessBackend().Character(u'\r');
  HeadlessBackend().KeyUp(VK_RETURN);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const int target = (Data[0] & 7) % 6;
  String typed;
  for (const Char c : fuzz::TextOf(Data + 1, Size - 1))
    if (c >= 32 && c != 127 && typed.size() < 64) typed += c;

  HeadlessBackend().ResetInput();
  TScopedPopupResponder quiet([](TPopupMenu&, TPoint) {});  // popups close unpicked
  // One shown editor for every input (making one takes long under the sanitizers), its cells,
  // names and attributes set again each time.
  static TForm* form = &fuzz::SharedForm();
  static TNTabEd* ed = [] {
    auto* e = new TNTabEd(form);
    e->SetParent(form);
    e->SetBounds(0, 0, 540, 220);
    e->SetAttribRowVisible(true);
    e->SetAttribColVisible(true);
    e->Data->SetMScaleType(2, stNominal);
    e->Data->SetNominalID(2, 0, "low");
    e->Data->SetNominalID(2, 1, "Mid");
    e->Data->SetNominalID(2, 2, "HIGH");
    return e;
  }();
  ed->SetEditorMode(false);
  ed->SetElem(1, 2, 7.5);
  ed->SetElem(2, 2, 1);
  ed->SetCellState(1, 2, 0);
  ed->SetCellState(2, 2, 0);
  ed->SetColName(1, "first");
  ed->SetRowName(2, "second");
  ed->SetColAttrib(1, 3);
  ed->SetRowAttrib(2, 4);
  Application().ProcessMessages();

  if (target <= 1) {
    // Table cell (target + 1, 2): grid cell (target + 2, 3).
    const Integer c = target + 1;
    const Double before = ed->Elem(c, 2);
    ed->SetSelection({c + 1, 3, c + 1, 3});
    ed->SetFocus();
    if (typed.empty()) return 0;
    HeadlessBackend().TypeText(typed);
    TInplaceEdit* in = ed->InplaceEditor();
    if (in == nullptr || !ed->EditorMode()) __builtin_trap();
    const String text = in->Text();
    Enter();
    const bool invalid = (ed->CellState(c, 2) & 1) != 0;
    Double v = 0;
    Integer i = 0;
    Integer ordinal = -1;
    for (Integer k = 0; k <= 2 && c == 2; ++k)
      if (SameText(text, AnsiToString(ed->Data->NominalID(2, k).View()))) {
        ordinal = k;
        break;
      }
    if (c == 2 && ordinal >= 0) {
      if (invalid || ed->Elem(c, 2) != ordinal) __builtin_trap();
    } else if (c == 2 && DecimalInteger(text, i)) {
      if (invalid || ed->Elem(c, 2) != i) __builtin_trap();
    } else if (c == 1 && NumberOf(Trim(text), v)) {
      if (invalid || !fuzz::SameValue(ed->Elem(c, 2), v)) __builtin_trap();
    } else if (!invalid || !fuzz::SameValue(ed->Elem(c, 2), before)) {
      __builtin_trap();
    }
    return 0;
  }

  // Heading cells: column 1's name (grid 2, 0) and attribute (2, 1), row 2's name (0, 3) and
  // attribute (1, 3).
  static constexpr TGridCoord kCells[4] = {{2, 0}, {0, 3}, {2, 1}, {1, 3}};
  const TGridCoord cell = kCells[target - 2];
  const TRect r = ed->CellRect(cell.X, cell.Y);
  HeadlessBackend().Click(*ed, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, mbRight);
  ed->PopupMenuClickChangeID(nullptr);
  if (!ed->HeadingEditorActive()) __builtin_trap();
  TEdit* names = ed->HeadingEditor();
  names->SelectAll();
  HeadlessBackend().TypeText(typed);
  const String text = names->Text();
  const Byte attribBefore = target == 4 ? ed->ColAttrib(1) : ed->RowAttrib(2);
  Enter();
  if (ed->HeadingEditorActive()) __builtin_trap();
  Double v = 0;
  switch (target) {
    case 2:
    case 3: {
      const TDTNameStr want{std::string_view(StringToAnsi(text))};
      if ((target == 2 ? ed->ColName(1) : ed->RowName(2)) != want) __builtin_trap();
      break;
    }
    default: {
      const Byte got = target == 4 ? ed->ColAttrib(1) : ed->RowAttrib(2);
      if (!TryStrToFloat(text, v)) {
        if (got != attribBefore) __builtin_trap();
      } else if (got != std::clamp<Double>(std::round(v), 0, 255) &&
                 !(std::fabs(std::clamp<Double>(v, 0, 255) - got) <= 0.5)) {
        __builtin_trap();
      }
      break;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
