// TEditLine: the editing model of one line of text, shared by the single-line edit fields (the
// grid's in-place editor, grids.h, and the edit controls): the text, the caret, the selection,
// and what keys and the clipboard do to them. It paints nothing and holds no window: a control
// keeps one, passes its keys to it and draws what it holds.
//
// Positions are 0-based character positions between characters (0 .. length). The selection
// runs between an anchor and the caret (the end that moves); SelStart and SelLength give it
// as the framework's edit controls do (SelStart the smaller end). MaxLength (0: no limit)
// bounds what typing and pasting insert; a text set with SetText is taken whole. ReadOnly
// leaves the text alone but still moves the caret and copies.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/controls/messages.h"

namespace kyt {

class TEditLine {
 public:
  const String& Text() const { return FText; }
  // Sets the text; the caret goes to its end with nothing selected. True when it changed.
  bool SetText(const String& Value);

  Integer SelStart() const { return std::min(FAnchor, FCaret); }
  Integer SelLength() const { return std::abs(FCaret - FAnchor); }
  // Moves the caret to Value (kept within the text) with nothing selected.
  void SetSelStart(Integer Value);
  // Selects Value characters from SelStart (kept within the text); the caret at the far end.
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
  void PasteFromClipboard();

  // The position nearest to the pixel offset X from the text's start, Width measuring a start
  // of the text (the caret goes between the characters whose middles enclose X).
  Integer PosAtX(Integer X, const std::function<Integer(StringView)>& Width) const;

 private:
  // Replaces the selection by Value unless ReadOnly; true when the text changed.
  bool Replace(const String& Value);
  Integer WordLeft(Integer Pos) const;
  Integer WordRight(Integer Pos) const;
  String FText;
  Integer FAnchor = 0;
  Integer FCaret = 0;
  Integer FMaxLength = 0;
  bool FReadOnly = false;
};

}  // namespace kyt
