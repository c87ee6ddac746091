// TEditLine: the editing model of one line of text, shared by the single-line edit fields (the
// grid's in-place editor, grids.h, and the edit controls): the text, the caret, the selection,
// and what keys and the clipboard do to them. It paints nothing and holds no window: a control
// keeps one, passes its keys to it and draws what it holds.
//
// Positions are 0-based positions between the code units of the text (0 .. length). The
// selection runs between an anchor and the caret (the end that moves); SelStart and SelLength
// give it as the framework's edit controls do (SelStart the smaller end). MaxLength (0: no
// limit) bounds what typing and pasting insert, in code units; a text set with SetText is
// taken whole. ReadOnly leaves the text alone but still moves the caret and copies.
//
// A character beyond U+FFFF (two code units, a surrogate pair) is one character to every
// edit: the caret and the ends of the selection never stop between its halves (a position
// given there moves before the pair; a selection end moves so that the selection takes the
// whole pair), the caret keys step over it, Backspace and Delete remove it whole, MaxLength
// takes it whole or not at all, and a character typed next to it goes beside it. Such a
// character typed arrives as two key presses, high half first: the high half waits for its
// low half, and the pair goes in when it comes (a lone half is dropped). A pasted text has
// its lone surrogates replaced by U+FFFD. So no edit of the user leaves a lone surrogate in
// the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "platform/controls/messages.h"
#include "platform/controls/textbuffer.h"

namespace kyt {

namespace detail {
// The last character boundary p of Text in Lo .. Hi (both boundaries, Lo <= Hi) for which
// Holds(p) is true, given that Holds(Lo) is and that Holds stays false beyond the first
// boundary where it fails (a width that grows with the text, say). Looks 1, 2, 4 ... code
// units ahead of Lo and then halves the gap it found, so it asks Holds about 2 log2(p - Lo + 2)
// times however long the text is.
Integer LastBoundaryWhere(StringView Text, Integer Lo, Integer Hi,
                          const std::function<bool(Integer)>& Holds);
// The number of equal code units of A and B, at most M, from their starts forward (Dir 1) or
// from their ends backward (Dir -1; A and B point at the last unit), compared in blocks.
std::size_t CommonRun(const Char* A, const Char* B, std::size_t M, int Dir);
}  // namespace detail

class TEditLine {
 public:
  // The text as one string (see TTextBuffer::Flat: after an edit far from the end this joins
  // the text's chunks again; Chars reads them in place).
  const String& Text() const { return FText.Flat(); }
  const TTextBuffer& Chars() const { return FText; }
  Integer Size() const { return static_cast<Integer>(FText.size()); }
  // Sets the text; the caret goes to its end with nothing selected. True when it changed.
  bool SetText(const String& Value);
  // Replaces Count code units from Start by Value, as SetText would set the text changed
  // there (no MaxLength, regardless of ReadOnly): the caret goes to the end.
  void ReplaceRange(Integer Start, Integer Count, const String& Value);
  // Different after every change of the text, the same while it does not change (so that a
  // view can tell whether the text changed without comparing it).
  std::uint64_t Version() const { return FVersion; }
  // The last change of the text as one replacement: Removed code units from Start replaced by
  // Inserted ones, turning version From into From + 1 (a view whose copy is at version From
  // can follow it without comparing the texts). SetText gives it as the replacement of what
  // lies between the two texts' common start and common end.
  struct TEdit {
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t From = kNone;
    Integer Start = 0, Removed = 0, Inserted = 0;
  };
  const TEdit& LastEdit() const { return FLastEdit; }

  Integer SelStart() const { return std::min(FAnchor, FCaret); }
  Integer SelLength() const { return std::abs(FCaret - FAnchor); }
  // Moves the caret to Value (kept within the text) with nothing selected.
  void SetSelStart(Integer Value);
  // Selects Value code units from SelStart (kept within the text); the caret at the far end.
  void SetSelLength(Integer Value);
  String SelText() const;
  // Replaces the selection by Value (cut to MaxLength); the caret after it. Ignores ReadOnly.
  void SetSelText(const String& Value);
  void SelectAll();
  // The caret: the moving end of the selection.
  Integer CaretPos() const { return FCaret; }
  // Moves the caret to Pos; with Extend the anchor stays (the selection grows or shrinks).
  void MoveCaret(Integer Pos, bool Extend);

  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value) { FMaxLength = Value < 0 ? 0 : Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  // The caret and editing keys: Left and Right (by a word with Ctrl), Home, End, each
  // extending the selection with Shift; Delete (the selection, else the character after the
  // caret; Shift+Delete cuts); Ctrl+Insert copies, Shift+Insert pastes. True when the key was
  // one of these.
  bool KeyDown(Word Key, TShiftState Shift);
  // Characters: Backspace (8) deletes the selection or the character before the caret; Ctrl+A
  // (1) selects all, Ctrl+C (3) copies, Ctrl+V (22) pastes, Ctrl+X (24) cuts; other control
  // characters (below 32) are not taken; any other character replaces the selection. True
  // when the character was taken.
  bool KeyPress(Char Key);

  void CopyToClipboard() const;
  void CutToClipboard();
  // Replaces the selection by the clipboard's text: up to its first line break, or with
  // KeepBreaks every line break (CR, LF or CR LF) written as CR LF.
  void PasteFromClipboard(bool KeepBreaks = false);
  // When set, a paste leaves out the characters (the halves of a pair each) for which it gives
  // false, as the owner refuses them typed.
  std::function<bool(Char)> PasteAccepts;

  // The position nearest to the pixel offset X from the text's start, Width measuring a start
  // of the text (the caret goes between the characters whose middles enclose X).
  Integer PosAtX(Integer X, const std::function<Integer(StringView)>& Width) const;

 private:
  // Replaces the selection by Value unless ReadOnly; true when the text changed.
  bool Replace(const String& Value);
  Integer WordLeft(Integer Pos) const;
  Integer WordRight(Integer Pos) const;
  // Pos kept within the text and moved off the middle of a pair (before it, or behind it when
  // Forward).
  Integer Boundary(Integer Pos, bool Forward = false) const;
  // Replaces Count code units from Start by Value, as one edit.
  void Edit(std::size_t Start, std::size_t Count, const String& Value);
  TTextBuffer FText;
  std::uint64_t FVersion = 0;
  TEdit FLastEdit;
  Char FHighHalf = 0;  // the high half of a pair typed, waiting for its low half
  Integer FAnchor = 0;
  Integer FCaret = 0;
  Integer FMaxLength = 0;
  bool FReadOnly = false;
};

}  // namespace kyt
