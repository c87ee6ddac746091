// The editing model of one line of text.
#include "platform/controls/editline.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/clipboard.h"

namespace kyt {

namespace {
Integer Length(const String& S) {
  return static_cast<Integer>(S.size());
}
bool IsWordChar(Char C) {
  return C != u' ' && C != u'\t';
}
}  // namespace

bool TEditLine::SetText(const String& Value) {
  const bool changed = Value != FText;
  FText = Value;
  FAnchor = FCaret = Length(FText);
  return changed;
}

void TEditLine::SetSelStart(Integer Value) {
  FAnchor = FCaret = std::clamp(Value, 0, Length(FText));
}

void TEditLine::SetSelLength(Integer Value) {
  const Integer start = SelStart();
  FAnchor = start;
  FCaret = std::clamp(start + Value, 0, Length(FText));
}

String TEditLine::SelText() const {
  return FText.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

void TEditLine::SetSelText(const String& Value) {
  String v = Value;
  if (FMaxLength > 0) {
    const Integer room = std::max(FMaxLength - (Length(FText) - SelLength()), 0);
    if (Length(v) > room) v.resize(static_cast<std::size_t>(room));
  }
  const auto start = static_cast<std::size_t>(SelStart());
  FText.replace(start, static_cast<std::size_t>(SelLength()), v);
  FAnchor = FCaret = static_cast<Integer>(start + v.size());
}

void TEditLine::SelectAll() {
  FAnchor = 0;
  FCaret = Length(FText);
}

void TEditLine::MoveCaret(Integer Pos, bool Extend) {
  FCaret = std::clamp(Pos, 0, Length(FText));
  if (!Extend) FAnchor = FCaret;
}

bool TEditLine::Replace(const String& Value) {
  if (FReadOnly) return false;
  const String before = FText;
  SetSelText(Value);
  return FText != before;
}

Integer TEditLine::WordLeft(Integer Pos) const {
  while (Pos > 0 && !IsWordChar(FText[static_cast<std::size_t>(Pos - 1)])) --Pos;
  while (Pos > 0 && IsWordChar(FText[static_cast<std::size_t>(Pos - 1)])) --Pos;
  return Pos;
}

Integer TEditLine::WordRight(Integer Pos) const {
  const Integer n = Length(FText);
  while (Pos < n && IsWordChar(FText[static_cast<std::size_t>(Pos)])) ++Pos;
  while (Pos < n && !IsWordChar(FText[static_cast<std::size_t>(Pos)])) ++Pos;
  return Pos;
}

bool TEditLine::KeyDown(Word Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_LEFT:
      if (!shift && SelLength() > 0 && !ctrl) {
        MoveCaret(SelStart(), false);
      } else {
        MoveCaret(ctrl ? WordLeft(FCaret) : FCaret - 1, shift);
      }
      return true;
    case VK_RIGHT:
      if (!shift && SelLength() > 0 && !ctrl) {
        MoveCaret(SelStart() + SelLength(), false);
      } else {
        MoveCaret(ctrl ? WordRight(FCaret) : FCaret + 1, shift);
      }
      return true;
    case VK_HOME:
      MoveCaret(0, shift);
      return true;
    case VK_END:
      MoveCaret(Length(FText), shift);
      return true;
    case VK_DELETE:
      if (shift) {
        CutToClipboard();
      } else if (!FReadOnly) {
        if (SelLength() == 0) MoveCaret(FCaret + 1, true);
        Replace(u"");
      }
      return true;
    case VK_INSERT:
      if (ctrl) {
        CopyToClipboard();
      } else if (shift) {
        PasteFromClipboard();
      }
      return ctrl || shift;
    default:
      return false;
  }
}

bool TEditLine::KeyPress(Char Key) {
  switch (Key) {
    case 1:  // Ctrl+A
      SelectAll();
      return true;
    case 3:  // Ctrl+C
      CopyToClipboard();
      return true;
    case 22:  // Ctrl+V
      PasteFromClipboard();
      return true;
    case 24:  // Ctrl+X
      CutToClipboard();
      return true;
    case 8:  // Backspace
      if (!FReadOnly) {
        if (SelLength() == 0) MoveCaret(FCaret - 1, true);
        Replace(u"");
      }
      return true;
    default:
      break;
  }
  if (Key < 32) return false;
  Replace(String(1, Key));
  return true;
}

void TEditLine::CopyToClipboard() const {
  if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TEditLine::CutToClipboard() {
  if (FReadOnly || SelLength() == 0) return;
  CopyToClipboard();
  Replace(u"");
}

void TEditLine::PasteFromClipboard() {
  if (FReadOnly || !Clipboard().HasFormat(CF_UNICODETEXT)) return;
  // A single line takes the clipboard's text up to its first line break.
  String t = Clipboard().AsText();
  const std::size_t br = t.find_first_of(u"\r\n");
  if (br != String::npos) t.resize(br);
  Replace(t);
}

Integer TEditLine::PosAtX(Integer X, const std::function<Integer(StringView)>& Width) const {
  const StringView text(FText);
  Integer prev = 0;
  for (Integer i = 1; i <= Length(FText); ++i) {
    const Integer w = Width(text.substr(0, static_cast<std::size_t>(i)));
    if (X < (prev + w) / 2 + ((prev + w) % 2)) return i - 1;
    prev = w;
  }
  return Length(FText);
}

}  // namespace kyt
