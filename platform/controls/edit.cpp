// TCustomEdit: a single-line edit field over a TEditLine.
#include <algorithm>

#include "platform/controls/caret.h"
#include "platform/controls/measure.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// Blank pixels between the client area's left and right edges and the text.
constexpr Integer kMarginX = 2;
// Blank pixels above and below the text that AutoSize leaves.
constexpr Integer kMarginY = 2;
}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBorderStyle(bsSingle);
  SetCursor(crIBeam);
  // Comes last because it takes the frame from Height and ClientHeight, which depend on the bounds
  // and the border set above.
  AdjustHeight();
}

TCustomEdit::~TCustomEdit() = default;

// Setting the text it already has does nothing and fires no OnChange. Otherwise the old caret
// position is applied again to the new text.
void TCustomEdit::SetText(const String& Value) {
  if (Value == FLine.Text()) return;
  const Integer caret = FLine.SelStart();
  FLine.SetText(Value);
  FLine.SetSelStart(caret);
  // Cleared before Edited so that an OnChange handler already sees an unmodified field, and again
  // afterwards in case the handler's own edits set it.
  FModified = false;
  Edited(false);
  FModified = false;
}

void TCustomEdit::SetSelStart(Integer Value) {
  FLine.SetSelStart(Value);
  SelectionMoved();
}

void TCustomEdit::SetSelLength(Integer Value) {
  FLine.SetSelLength(Value);
  SelectionMoved();
}

// A change made by the program fires OnChange but leaves FModified alone. The version of the line
// tells whether the text changed at all; if not, only the view is brought up to date.
void TCustomEdit::SetSelText(const String& Value) {
  const std::uint64_t before = FLine.Version();
  FLine.SetSelText(Value);
  if (FLine.Version() != before) {
    Edited(false);
  } else {
    SelectionMoved();
  }
}

void TCustomEdit::SelectAll() {
  FLine.SelectAll();
  SelectionMoved();
}

void TCustomEdit::ClearSelection() {
  if (ReadOnly() || SelLength() == 0) return;
  UserEdit([this] { FLine.SetSelText(String()); });
}

// With a password character set nothing is copied, so the hidden text does not reach the clipboard
// this way.
void TCustomEdit::CopyToClipboard() {
  if (FPasswordChar == 0) FLine.CopyToClipboard();
}

void TCustomEdit::CutToClipboard() {
  if (FPasswordChar == 0) UserEdit([this] { FLine.CutToClipboard(); });
}

void TCustomEdit::PasteFromClipboard() {
  // Several lines keep their breaks, each written as CR LF.
  UserEdit([this] { FLine.PasteFromClipboard(MultiLine()); });
}

// Common path of the edits made by the user. Fn works on FLine, and comparing its version before
// and after separates a real edit (FModified is set, OnChange fires) from a key that only moved
// the caret or did nothing.
template <class F>
void TCustomEdit::UserEdit(F&& Fn) {
  const std::uint64_t before = FLine.Version();
  Fn();
  if (FLine.Version() != before) {
    Edited(true);
  } else {
    SelectionMoved();
  }
}

// The flag and the view are updated before Change, so the OnChange handler finds the control in
// its new state.
void TCustomEdit::Edited(bool ByUser) {
  if (ByUser) FModified = true;
  UpdateView();
  Change();
}

void TCustomEdit::SelectionMoved() {
  UpdateView();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  AdjustHeight();
}

// A text height of 13 and a frame of 4 give 13 + 2 * 2 + 4 = 21. The text "Wg" has a tall letter
// and one with a descender, so the height does not depend on the field's content.
void TCustomEdit::AdjustHeight() {
  if (!FAutoSize) return;
  const Integer th = detail::MeasureCanvas(Font()).TextHeight(u"Wg");
  const Integer frame = Height() - ClientHeight();
  SetHeight(th + 2 * kMarginY + frame);
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetPasswordChar(Char Value) {
  if (Value == FPasswordChar) return;
  FPasswordChar = Value;
  UpdateView();
}

String TCustomEdit::DisplayText() const {
  return ShownPrefix(Length(FLine.Text()));
}

// The text as drawn, up to Pos, which is clamped to the text. Painting, caret placement and mouse
// hits all measure through it, so they agree when password characters replace the text.
String TCustomEdit::ShownPrefix(Integer Pos) const {
  const StringView text =
      StringView(FLine.Text())
          .substr(0, static_cast<std::size_t>(std::clamp(Pos, 0, Length(FLine.Text()))));
  // One password character for each character (a pair of code units shows as one).
  if (FPasswordChar == 0) return String(text);
  return String(static_cast<std::size_t>(CharCount(text, Length(text))), FPasswordChar);
}

Integer TCustomEdit::ClientXOfPos(Integer Pos) const {
  return kMarginX - FScrollX + detail::MeasureCanvas(Font()).TextWidth(ShownPrefix(Pos));
}

// Reverse of ClientXOfPos: the margin and scroll are taken off first, so X = 5 with a scroll of 10
// is 5 - (2 - 10) = 13 pixels into the text. The callback uses only the length of Prefix, since
// ShownPrefix supplies the characters to measure.
Integer TCustomEdit::PosAtClientX(Integer X) const {
  TCanvas& c = detail::MeasureCanvas(Font());
  return FLine.PosAtX(X - (kMarginX - FScrollX),
                      [&](StringView Prefix) { return c.TextWidth(ShownPrefix(Length(Prefix))); });
}

Integer TCustomEdit::LineHeight() const {
  return detail::MeasureCanvas(Font()).TextHeight(u"Wg");
}

Integer TCustomEdit::TextTop() const {
  return std::max((ClientHeight() - LineHeight()) / 2, 0);
}

Integer TCustomEdit::PosAtPoint(Integer X, Integer Y) const {
  (void)Y;
  return PosAtClientX(X);
}

TPoint TCustomEdit::CaretPoint() const {
  return {ClientXOfPos(FLine.CaretPos()), TextTop()};
}

bool TCustomEdit::ShowsSelection() const {
  return FLine.SelLength() > 0 && (!FHideSelection || Focused());
}

// Scrolling goes first, because the caret's place and the painted text both depend on FScrollX.
void TCustomEdit::UpdateView() {
  ScrollToCaret();
  PlaceCaret();
  Invalidate();
}

void TCustomEdit::ScrollToCaret() {
  // Scrolls as little as keeps the caret inside the text area, and no further right than
  // fills the area with text.
  TCanvas& c = detail::MeasureCanvas(Font());
  const Integer area = std::max(ClientWidth() - 2 * kMarginX, 1);
  const Integer caretX = c.TextWidth(ShownPrefix(FLine.CaretPos()));
  const Integer textW = c.TextWidth(DisplayText());
  // With an area of 100 and both caret and text end at 150, the scroll becomes 51 and the caret
  // stands on the last pixel, 99.
  if (caretX - FScrollX > area - 1) FScrollX = caretX - area + 1;
  if (caretX < FScrollX) FScrollX = caretX;
  // Takes back scroll that shorter text no longer needs: if the text shrinks to 120 while the
  // scroll is 51, the scroll drops to 21 and the text fills the area again.
  if (FScrollX > 0 && textW - FScrollX < area - 1) FScrollX = std::max(textW - area + 1, 0);
}

// Another control may own the caret by now, so it is moved only while this window is its owner.
void TCustomEdit::PlaceCaret() {
  if (!FHasCaret || !HandleAllocated() || CaretOwner() != Handle()) return;
  const TPoint p = CaretPoint();
  SetCaretPos(p.X, p.Y);
}

void TCustomEdit::PaintWindow() {
  const bool sel = ShowsSelection();
  // Equal selection bounds (0 and 0) mean that nothing is drawn as selected. The clip rectangle
  // keeps scrolled text out of the side margins.
  detail::DrawTextLine(SurfaceCanvas(), DisplayText(), kMarginX - FScrollX, TextTop(), LineHeight(),
                       {kMarginX, 0, ClientWidth() - kMarginX, ClientHeight()},
                       Enabled() ? Font().Color() : clGrayText,
                       sel ? ClientXOfPos(FLine.SelStart()) : 0,
                       sel ? ClientXOfPos(FLine.SelStart() + FLine.SelLength()) : 0);
}

void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Claims arrows and characters from the form's dialog handling. Tab is not claimed, so it
      // can still move the focus.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
      return;
    case WM_KEYDOWN: {
      TWMKey key(Message);
      if (!DoKeyDown(key)) EditKeyDown(key.CharCode(), KeyDataToShiftState(key.KeyData()));
      return;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      if (!DoKeyPress(key)) EditKeyPress(static_cast<Char>(key.CharCode()));
      return;
    }
    case WM_SETFOCUS:
      TWinControl::WndProc(Message);
      // A new caret starts hidden, so it is placed first and then shown. The repaint below is
      // needed because ShowsSelection depends on the focus.
      if (CreateCaret(Handle(), 1, LineHeight())) {
        FHasCaret = true;
        PlaceCaret();
        ShowCaret(Handle());
      }
      Invalidate();
      return;
    case WM_KILLFOCUS:
      FSelecting = false;
      // The caret is destroyed only if it is still this window's, so one that another control has
      // created survives.
      if (FHasCaret && CaretOwner() == Handle()) DestroyCaret();
      FHasCaret = false;
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    default:
      TWinControl::WndProc(Message);
  }
}

void TCustomEdit::EditKeyDown(Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  // Alt is excluded because AltGr arrives as Ctrl+Alt and may be typing a character.
  if (ctrl && !shift && !Shift.Contains(ssAlt)) {
    switch (Key) {
      case 'A':
        SelectAll();
        return;
      case 'C':
      case VK_INSERT:
        CopyToClipboard();
        return;
      case 'X':
        CutToClipboard();
        return;
      case 'V':
        PasteFromClipboard();
        return;
      default:
        break;
    }
  }
  if (shift && !ctrl) {
    if (Key == VK_DELETE) {
      CutToClipboard();
      return;
    }
    if (Key == VK_INSERT) {
      PasteFromClipboard();
      return;
    }
  }
  UserEdit([&] { FLine.KeyDown(Key, Shift); });
}

void TCustomEdit::EditKeyPress(Char Key) {
  // Control characters other than Backspace (Enter, Escape, and the codes of the clipboard
  // keys, which were handled as keys) are not typed.
  if (Key < 32 && Key != 8) return;
  UserEdit([&] { FLine.KeyPress(Key); });
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) {
    if (!Focused() && CanFocus()) SetFocus();
    // The second press of a double click moves no caret and starts no drag; DblClick makes the
    // selection instead.
    if (!Shift.Contains(ssDouble)) {
      FLine.MoveCaret(PosAtPoint(X, Y), Shift.Contains(ssShift));
      FSelecting = true;
      SelectionMoved();
    }
  }
  TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // FSelecting is set only by a press in this field, so a drag that began elsewhere selects
  // nothing here.
  if (FSelecting && Shift.Contains(ssLeft)) {
    const Integer pos = PosAtPoint(X, Y);
    if (pos != FLine.CaretPos()) {
      FLine.MoveCaret(pos, true);
      SelectionMoved();
    }
  }
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) FSelecting = false;
  TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCustomEdit::DblClick() {
  // Selects the word (a run of characters other than blanks) at the caret, which the first
  // press of the double click placed.
  const String& t = FLine.Text();
  auto isWord = [&](Integer i) {
    const Char c = t[static_cast<std::size_t>(i)];
    return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
  };
  // In "ab cd" a caret at 1 grows both ways and selects "ab". A caret at 2, on the blank just
  // after the word, only grows back and selects "ab" too. Between two blanks the selection is
  // empty.
  Integer s = FLine.CaretPos(), e = s;
  if (s < Length(t) && isWord(s)) {
    while (s > 0 && isWord(s - 1)) --s;
    while (e < Length(t) && isWord(e)) ++e;
  } else if (s > 0 && isWord(s - 1)) {
    while (s > 0 && isWord(s - 1)) --s;
  }
  FLine.SetSelStart(s);
  FLine.SetSelLength(e - s);
  FSelecting = false;
  SelectionMoved();
  TWinControl::DblClick();
}

void TCustomEdit::DoEnter() {
  // GetKeyState is negative while the button is down. Focus gained by a click therefore keeps the
  // clicked caret position, while focus gained by the keyboard selects everything.
  if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::FontChanged() {
  TWinControl::FontChanged();
  AdjustHeight();
  if (FHasCaret && HandleAllocated() && CaretOwner() == Handle()) {
    // The caret takes the new text height.
    CreateCaret(Handle(), 1, LineHeight());
    ShowCaret(Handle());
  }
  // Also puts the recreated caret in its place, since the text widths have changed with the font.
  UpdateView();
}

// A new width changes the text area, so the scroll and the caret must be worked out again.
void TCustomEdit::Resize() {
  TWinControl::Resize();
  UpdateView();
}

}  // namespace kyt
