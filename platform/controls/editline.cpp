// The editing model of one line of text.
#include "platform/controls/editline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/clipboard.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// Turns keys, clipboard text and pixel offsets into changes of a text and of the anchor and caret
// that mark its selection. Typing, deleting and pasting pass through Replace, which refuses them
// when read-only, then SetSelText, which cuts to the length limit, then Edit, which records the
// change and raises the version. SetText and ReplaceRange skip the first two and put the caret at
// the end. MoveCaret and the selection setters send positions through Boundary, so the caret does
// not rest inside a surrogate pair.
bool IsWordChar(Char C) {
  return C != u' ' && C != u'\t';
}
}  // namespace

Integer TEditLine::Boundary(Integer Pos, bool Forward) const {
  Pos = std::clamp(Pos, 0, Size());
  if (FText.SplitsPair(static_cast<std::size_t>(Pos))) Pos += Forward ? 1 : -1;
  return Pos;
}

bool TEditLine::SetText(const String& Value) {
  const String& text = FText.Flat();
  const std::size_t m = std::min(Value.size(), text.size());
  // From "abcd" to "abXd" the common start is 2 and the common end 1, so the edit recorded is one
  // unit removed and one inserted at 2.
  const std::size_t p = detail::CommonRun(text.data(), Value.data(), m, 1);
  const bool changed = p < m || Value.size() != text.size();
  if (changed) {
    // The common end, not overlapping the common start.
    const std::size_t q = m == p ? 0
                                 : detail::CommonRun(text.data() + text.size() - 1,
                                                     Value.data() + Value.size() - 1, m - p, -1);
    // Recorded before the version rises and the buffer is assigned: From must be the old version,
    // and text refers to the old contents.
    FLastEdit = {FVersion, static_cast<Integer>(p), static_cast<Integer>(text.size() - p - q),
                 static_cast<Integer>(Value.size() - p - q)};
    ++FVersion;
    FText.Assign(Value);
  }
  FAnchor = FCaret = Size();
  // A high half still waiting belongs to typing in the old text and must not pair up with a later
  // key.
  FHighHalf = 0;
  return changed;
}

void TEditLine::SetSelStart(Integer Value) {
  FAnchor = FCaret = Boundary(Value);
}

void TEditLine::SetSelLength(Integer Value) {
  const Integer start = SelStart();
  FAnchor = start;
  // An end inside a pair takes the whole pair into the selection.
  const Integer end = std::clamp(start + Value, 0, Size());
  // With a pair at 2 and 3, selecting 3 units from 0 ends inside it, so the caret goes on to 4.
  FCaret = Boundary(end, end > start);
}

String TEditLine::SelText() const {
  return FText.substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength()));
}

void TEditLine::SetSelText(const String& Value) {
  String v = Value;
  if (FMaxLength > 0) {
    // The selected units are about to go, so they count as free: limit 10, size 9 and 2 selected
    // leave room for 3. A text already over the limit gives 0, and the selection is then just
    // deleted.
    Integer room = std::max(FMaxLength - (Size() - SelLength()), 0);
    if (Length(v) > room) {
      // A pair that does not fit whole stays out.
      if (SplitsSurrogatePair(v, room)) --room;
      v.resize(static_cast<std::size_t>(room));
    }
  }
  const auto start = static_cast<std::size_t>(SelStart());
  Edit(start, static_cast<std::size_t>(SelLength()), v);
  FAnchor = FCaret = static_cast<Integer>(start + v.size());
}

void TEditLine::Edit(std::size_t Start, std::size_t Count, const String& Value) {
  // Replacing a range by equal text is no change: the version stays, so Replace returns false,
  // though SetSelText still moves the caret.
  if (FText.Equals(Start, Count, Value)) return;
  FLastEdit = {FVersion, static_cast<Integer>(Start), static_cast<Integer>(Count),
               static_cast<Integer>(Value.size())};
  ++FVersion;
  FText.Replace(Start, Count, Value);
}

// Start and Count are passed on as they are, so the caller must give a range that lies within the
// text.
void TEditLine::ReplaceRange(Integer Start, Integer Count, const String& Value) {
  Edit(static_cast<std::size_t>(Start), static_cast<std::size_t>(Count), Value);
  FAnchor = FCaret = Size();
  FHighHalf = 0;
}

void TEditLine::SelectAll() {
  FAnchor = 0;
  FCaret = Size();
}

void TEditLine::MoveCaret(Integer Pos, bool Extend) {
  FCaret = Boundary(Pos);
  if (!Extend) FAnchor = FCaret;
}

bool TEditLine::Replace(const String& Value) {
  if (FReadOnly) return false;
  const std::uint64_t before = FVersion;
  SetSelText(Value);
  return FVersion != before;
}

// Skips blanks, then the word before them: in "ab cd" 5 goes to 3, and 3 to 0. Both halves of a
// pair count as word characters, so the scan does not stop between them.
Integer TEditLine::WordLeft(Integer Pos) const {
  while (Pos > 0 && !IsWordChar(FText[static_cast<std::size_t>(Pos - 1)])) --Pos;
  while (Pos > 0 && IsWordChar(FText[static_cast<std::size_t>(Pos - 1)])) --Pos;
  return Pos;
}

// Skips the rest of the word, then the blanks, to land on the start of the next word: in "ab  cd"
// 0 goes to 4.
Integer TEditLine::WordRight(Integer Pos) const {
  const Integer n = Size();
  while (Pos < n && IsWordChar(FText[static_cast<std::size_t>(Pos)])) ++Pos;
  while (Pos < n && !IsWordChar(FText[static_cast<std::size_t>(Pos)])) ++Pos;
  return Pos;
}

bool TEditLine::KeyDown(Word Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_LEFT:
      // A plain arrow key with a selection only collapses it to the end on that side; with Ctrl
      // the caret moves by a word from where it is.
      if (!shift && SelLength() > 0 && !ctrl) {
        MoveCaret(SelStart(), false);
      } else {
        MoveCaret(ctrl ? WordLeft(FCaret) : FText.PrevBoundary(FCaret), shift);
      }
      return true;
    case VK_RIGHT:
      if (!shift && SelLength() > 0 && !ctrl) {
        MoveCaret(SelStart() + SelLength(), false);
      } else {
        MoveCaret(ctrl ? WordRight(FCaret) : FText.NextBoundary(FCaret), shift);
      }
      return true;
    case VK_HOME:
      MoveCaret(0, shift);
      return true;
    case VK_END:
      MoveCaret(Size(), shift);
      return true;
    case VK_DELETE:
      if (shift) {
        CutToClipboard();
      } else if (!FReadOnly) {
        // With nothing selected, the next character is selected first and then deleted like any
        // selection. The read-only check comes before this, or a refused Delete would leave that
        // character selected.
        if (SelLength() == 0) MoveCaret(FText.NextBoundary(FCaret), true);
        Replace(u"");
      }
      return true;
    case VK_INSERT:
      if (ctrl) {
        CopyToClipboard();
      } else if (shift) {
        PasteFromClipboard();
      }
      // Insert alone is left to the caller.
      return ctrl || shift;
    default:
      return false;
  }
}

bool TEditLine::KeyPress(Char Key) {
  // The halves of a character beyond U+FFFF: the high one waits for the low one.
  const Char high = FHighHalf;
  // Cleared on every key press, so a high half pairs only with the press right after it.
  FHighHalf = 0;
  if (IsHighSurrogate(Key)) {
    FHighHalf = Key;
    return true;
  }
  if (IsLowSurrogate(Key)) {
    // Both halves go in as one string, so the length limit sees the whole pair.
    if (high != 0) Replace(String{high, Key});
    return true;
  }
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
        if (SelLength() == 0) MoveCaret(FText.PrevBoundary(FCaret), true);
        Replace(u"");
      }
      return true;
    default:
      break;
  }
  // Tab and Enter, among others, end here untaken. From 32 on a key counts as taken even when
  // read-only or the limit keeps it out.
  if (Key < 32) return false;
  Replace(String(1, Key));
  return true;
}

void TEditLine::CopyToClipboard() const {
  // An empty selection leaves the clipboard's contents alone.
  if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TEditLine::CutToClipboard() {
  if (FReadOnly || SelLength() == 0) return;
  // The copy must come first, since Replace leaves nothing selected.
  CopyToClipboard();
  Replace(u"");
}

void TEditLine::PasteFromClipboard(bool KeepBreaks) {
  if (FReadOnly || !Clipboard().HasFormat(CF_UNICODETEXT)) return;
  String t = WithoutLoneSurrogates(Clipboard().AsText());
  if (PasteAccepts) std::erase_if(t, [this](Char c) { return !PasteAccepts(c); });
  // With no break found, substr takes the whole text; a text that starts with a break gives an
  // empty string, which deletes the selection.
  if (!KeepBreaks) {
    // A single line takes the clipboard's text up to its first line break.
    Replace(t.substr(0, t.find_first_of(u"\r\n")));
    return;
  }
  String text;
  text.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\r' || t[i] == u'\n') {
      text += u"\r\n";
      // The LF of a CR LF is skipped so that the two give one break: "a\nb\r\nc" becomes
      // "a\r\nb\r\nc".
      if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
    } else {
      text += t[i];
    }
  }
  Replace(text);
}

Integer TEditLine::PosAtX(Integer X, const std::function<Integer(StringView)>& Width) const {
  const StringView text(FText.Flat());
  auto width = [&](Integer Pos) { return Width(text.substr(0, static_cast<std::size_t>(Pos))); };
  // The caret goes before the first character whose middle lies right of X (the middles grow
  // from left to right).
  return detail::LastBoundaryWhere(text, 0, Length(text), [&](Integer End) {
    const Integer prev = width(PrevCharBoundary(text, End)), w = width(End);
    // The middle is rounded up. With characters 10 wide the middles are 5 and 15, so X 14 gives
    // position 1 and X 15 gives 2.
    return X >= (prev + w) / 2 + ((prev + w) % 2);
  });
}

std::size_t detail::CommonRun(const Char* A, const Char* B, std::size_t M, int Dir) {
  // Blocks compared with memcmp first, which is what makes a change to a long text cheap.
  constexpr std::size_t kBlock = 256;
  std::size_t i = 0;
  while (i + kBlock <= M) {
    // Going backward, the block starts at its lowest address, because memcmp reads upward.
    const Char* a = Dir > 0 ? A + i : A - (i + kBlock - 1);
    const Char* b = Dir > 0 ? B + i : B - (i + kBlock - 1);
    // A block that differs is left to the loop below, which finds the exact unit: with the first
    // difference at 300, one block passes and the loop runs from 256 to 300.
    if (std::memcmp(a, b, kBlock * sizeof(Char)) != 0) break;
    i += kBlock;
  }
  // Signed, so that the index can run below A and B when Dir is -1.
  const std::ptrdiff_t d = Dir;
  while (i < M && A[d * static_cast<std::ptrdiff_t>(i)] == B[d * static_cast<std::ptrdiff_t>(i)])
    ++i;
  return i;
}

Integer detail::LastBoundaryWhere(StringView Text, Integer Lo, Integer Hi,
                                  const std::function<bool(Integer)>& Holds) {
  // Int64 keeps the doubled step and its sum with Lo from overflowing Integer.
  Int64 step = 1;
  bool growing = true;
  // Holds is true at Lo and false beyond Hi, apart from the Hi first given, which is only the
  // limit. For an answer of 5 in 0 .. 100 without pairs, the probes are 1, 3, 7 (fails, Hi 6), 5
  // and 6 (fails, Hi 5).
  while (Lo < Hi) {
    if (!growing) step = std::max<Int64>((Hi - Lo + 1) / 2, 1);
    Integer probe = static_cast<Integer>(std::min<Int64>(Lo + step, Hi));
    // Hi is a boundary, so the end of a pair cut here lies within it.
    if (SplitsSurrogatePair(Text, probe)) ++probe;
    if (Holds(probe)) {
      Lo = probe;
      if (growing) step *= 2;
    } else {
      // The probe lies beyond Lo, so the boundary before it is not below Lo, and the range shrinks
      // each round.
      Hi = PrevCharBoundary(Text, probe);
      growing = false;
    }
  }
  return Lo;
}

}  // namespace kyt
