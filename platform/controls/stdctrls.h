// Standard controls: the single-line edit field, the label, the push button, the list box and
// the drop-down window that shows a list under a control (the grid's list editor, combo boxes
// and pickers use it).
//
// TCustomEdit is a windowed control holding one line of text, edited with the caret and the
// selection of a TEditLine (editline.h). It draws the text 2 pixels in from the left edge of
// its client area, centred in height, scrolled sideways so that the caret stays in view; the
// selection shows in clHighlight / clHighlightText while the control has the focus (always
// when HideSelection is false). A disabled edit writes its text in clGrayText.
//
// Keys (after KeyDown / KeyPress and their events, which may stop a key by setting it to 0):
// Left, Right (a word with Ctrl), Home and End move the caret, with Shift extending the
// selection; Delete and Backspace delete the selection or the character after / before the
// caret; Ctrl+A selects everything, Ctrl+C (Ctrl+Insert) copies, Ctrl+X (Shift+Delete) cuts,
// Ctrl+V (Shift+Insert) pastes (up to the first line break); printable characters replace
// the selection. The clipboard keys act on the key press itself, so a character code that a
// keyboard sends with them (3, 22, 24, 1) is not taken a second time. Typing and pasting stop
// at MaxLength characters; ReadOnly refuses every change but still moves the caret and copies;
// with a PasswordChar the text shows as that character and cannot be copied or cut.
//
// Mouse: a left press takes the focus and puts the caret at the character boundary nearest
// to the pointer (Shift extends the selection), dragging with the button held selects, and a
// double click selects the word under the pointer.
//
// Change notification: every change of the text, by the user or by the program, calls the
// virtual Change once after it is made (Change fires OnChange); setting a text equal to the
// current one changes nothing and calls nothing. Modified is set by changes the user makes
// (keys, mouse, clipboard methods) and cleared when the program sets Text.
//
// TCustomListBox shows the strings of Items one under the other, ItemHeight pixels each, from
// TopIndex on, with a vertical scroll bar when they do not fit. ItemIndex is the selected
// item (-1: none), drawn in clHighlight / clHighlightText. A left press (and a drag with the
// button held) selects the item under the pointer, the release fires OnClick; a double click
// fires OnDblClick; Up, Down, Page Up, Page Down, Home and End move the selection (firing
// OnClick) and scroll it into view. Each visible item is drawn by DrawItem, which a derived
// class may override.
//
// TDropDownForm is a borderless top-level form holding a list box (List). DropDown shows it
// under a control without taking the activation from the control's form (the keys stay with
// the control, which passes the list's keys to it with ListKeyDown); it closes when the user
// picks an item (a click), with CloseUp, and when a mouse press falls outside it; OnCloseUp
// tells whether an item was accepted. It hides before OnCloseUp runs, so that it is closed
// whatever the handler does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/classes/stringlist.h"
#include "platform/controls/controls.h"
#include "platform/controls/editline.h"
#include "platform/controls/forms.h"
#include "platform/controls/item_heights.h"
#include "platform/graphics/drawtext.h"

namespace kyt {

class TCustomEdit : public TWinControl {
 public:
  KYT_CLASSNAME(TCustomEdit)
  // A 121 x 21 field (AutoSize then fits the height to the font) with a single 3-D border,
  // colour clWindow, TabStop, the I-beam cursor.
  explicit TCustomEdit(TComponent* AOwner = nullptr);
  ~TCustomEdit() override;

  // The text. Setting a different text replaces it whole (MaxLength does not cut it), clears
  // the selection with the caret where it stood (at most the new length), clears Modified and
  // calls Change.
  const String& Text() const { return FLine.Text(); }
  void SetText(const String& Value);
  // Most characters typing and pasting leave in the text (0: no limit); negative values are
  // stored as 0. A text already longer stays.
  Integer MaxLength() const { return FLine.MaxLength(); }
  void SetMaxLength(Integer Value) { FLine.SetMaxLength(Value); }
  // The selection: its start (0-based position of its first character, or of the caret when
  // nothing is selected) and its length. Setting SelStart puts the caret there (within the
  // text) with nothing selected; setting SelLength selects that many characters from
  // SelStart (within the text), the caret at the far end.
  Integer SelStart() const { return FLine.SelStart(); }
  void SetSelStart(Integer Value);
  Integer SelLength() const { return FLine.SelLength(); }
  void SetSelLength(Integer Value);
  String SelText() const { return FLine.SelText(); }
  // Replaces the selection by Value (also when ReadOnly; cut to MaxLength) and calls Change
  // when the text changed; the caret follows the inserted text.
  void SetSelText(const String& Value);
  // The caret's position (the moving end of the selection).
  Integer CaretPos() const { return FLine.CaretPos(); }
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(String()); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  bool ReadOnly() const { return FLine.ReadOnly(); }
  void SetReadOnly(bool Value) { FLine.SetReadOnly(Value); }
  // Select the whole text when the control gets the focus other than by a mouse press.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // Fit the height to the font (text height + 4 + the frame): when set, and whenever the font
  // changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // Show the selection only while focused.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // The character shown for each character of the text (0: the text itself; a character
  // beyond U+FFFF shows as one).
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value);
  // Whether the user changed the text since the program last set it.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  // The text as drawn (the password characters when PasswordChar is set).
  String DisplayText() const;
  // The horizontal scroll offset of the text in pixels (0 when the start of the text shows).
  Integer ScrollOffset() const { return FScrollX; }
  // The position nearest to the client x coordinate X.
  Integer PosAtClientX(Integer X) const;
  // The client x coordinate of the boundary before character Pos.
  Integer ClientXOfPos(Integer Pos) const;

  TNotifyEvent OnChange;

 protected:
  // Called after every change of the text; fires OnChange.
  virtual void Change();
  void WndProc(TMessage& Message) override;
  void PaintWindow() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void DoEnter() override;
  void FontChanged() override;
  void Resize() override;
  // The editing that follows a key nobody stopped (the control's own key handling).
  virtual void EditKeyDown(Word Key, TShiftState Shift);
  virtual void EditKeyPress(Char Key);
  // The editing model (for derived controls that edit it themselves: call Edited after a
  // change of its text, SelectionMoved after a move of the caret or selection).
  TEditLine& Line() { return FLine; }
  const TEditLine& Line() const { return FLine; }
  void Edited(bool ByUser);
  void SelectionMoved();
  // Fits the height to the font when AutoSize is set.
  void AdjustHeight();
  // The view of the text, for a derived control that lays it out otherwise (several lines):
  // the position nearest to a client point, the caret's client position (the top of its
  // column), the scrolling that brings the caret into view, and whether the text may hold
  // line breaks (a paste then keeps them).
  virtual Integer PosAtPoint(Integer X, Integer Y) const;
  virtual TPoint CaretPoint() const;
  virtual void ScrollToCaret();
  virtual bool MultiLine() const { return false; }
  // Brings the view up to date after a change: scrolls to the caret, moves the caret and
  // invalidates.
  void UpdateView();
  // Whether the selection is drawn now (something is selected, and the control is focused or
  // HideSelection is off).
  bool ShowsSelection() const;
  // The height of a line of text in the control's font.
  Integer LineHeight() const;
  // Moves the caret to CaretPoint (when the control has it).
  void PlaceCaret();

 private:
  Integer TextTop() const;
  // The text as drawn up to the position Pos of the text.
  String ShownPrefix(Integer Pos) const;
  // Runs an edit of the line and reports it when the text changed.
  template <class F>
  void UserEdit(F&& Fn);

  TEditLine FLine;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  bool FHideSelection = true;
  Char FPasswordChar = 0;
  bool FModified = false;
  bool FSelecting = false;  // the left button is held after a press in the text
  bool FHasCaret = false;
  Integer FScrollX = 0;
};

class TEdit : public TCustomEdit {
 public:
  KYT_CLASSNAME(TEdit)
  using TCustomEdit::TCustomEdit;
};

// TCustomMemo: an edit field of several lines. Its text holds the lines separated by CR LF
// (CR or LF alone also break a line); Lines is the same text as a list of lines, kept in step
// both ways (a change of Lines changes the text and fires Change; a text ending in a line
// break has no empty last entry in Lines, so an empty last entry stands in the text as one
// more CR LF, and an entry holding a line break becomes the lines it holds). With WordWrap (the
// default) a line longer than the client area breaks after its last blank that fits (a word longer
// than the area breaks where it must) and the text does not scroll sideways; without it the view
// scrolls sideways to the caret. The shown ScrollBars scroll the rows (vertical) and the pixels
// (horizontal).
//
// Keys besides the edit field's: Up and Down move by a row keeping the caret's column, Page Up
// and Page Down by a client area of rows, Home and End go to the row's ends (the text's with
// Ctrl); Enter breaks the line when WantReturns (otherwise it goes to the form's default
// button), Tab types a tab when WantTabs (otherwise it moves the focus); Backspace and Delete
// take a CR LF pair as one.
class TCustomMemo : public TCustomEdit {
 public:
  KYT_CLASSNAME(TCustomMemo)
  // A 185 x 89 memo without AutoSize and AutoSelect, WordWrap and WantReturns on, no scroll
  // bars.
  explicit TCustomMemo(TComponent* AOwner = nullptr);
  ~TCustomMemo() override;

  TStringList& Lines() { return *FLines; }
  const TStringList& Lines() const { return *FLines; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // The caret as column (X, 0-based) and line of Lines (Y, 0-based).
  TPoint CaretPos() const;
  // The first row shown (rows are lines, or their pieces with WordWrap) and the number of
  // rows.
  Integer TopRow() const { return FTopRow; }
  Integer RowCount() const;

 protected:
  void Change() override;
  void WndProc(TMessage& Message) override;
  void PaintWindow() override;
  void EditKeyDown(Word Key, TShiftState Shift) override;
  void EditKeyPress(Char Key) override;
  Integer PosAtPoint(Integer X, Integer Y) const override;
  TPoint CaretPoint() const override;
  void ScrollToCaret() override;
  bool MultiLine() const override { return true; }
  void Resize() override;
  void FontChanged() override;

 private:
  // A row of the layout: the text from Start to End (without its line break) and where the
  // next row starts (after the break, or at End for a wrapped line); Width: its width in
  // pixels while FRowWidths is kept, else -1.
  struct TRow {
    Integer Start, End, Next;
    Integer Width = -1;
  };
  // The rows in order, in blocks (see rowblocks.h).
  class TRows;
  const TRows& Rows() const;
  // The width rows are laid out in.
  Integer RowsWidth() const;
  // Lays out again the rows of the text after an edit that replaced Removed code units from P
  // by Inserted ones, keeping the rows of the text around it. Unless Whole, it may stop in a
  // paragraph well past the caret and the client area and leave the rest of the paragraph
  // rough (see FRoughStart).
  void Reflow(Integer P, Integer Removed, Integer Inserted, bool Whole = false) const;
  // The number of rows as laid out now (a rough paragraph counted as it stands).
  Integer RowsNow() const;
  void Relayout() { FRowsValid = false; }
  // Replaces Count code units from Start by Value as a change of Lines does (a program's
  // SetText that changes only there).
  void LinesEdited(Integer Start, Integer Count, const String& Value);
  Integer RowOf(Integer Pos) const;
  Integer XOfPos(Integer Pos) const;  // client x
  Integer PosInRowAt(Integer Row, Integer X) const;
  Integer VisibleRows() const;
  Integer TextWidthOf(Integer Start, Integer End) const;
  // The end of the longest piece of the line from Row that fits in Width pixels, at least one
  // character, or the line's end: what TextWidthOf would find, in one pass over the piece.
  Integer FitEnd(Integer Row, Integer Width) const;
  void UpdateScrollBars();
  void ScrollRowsTo(Integer Row);
  void LinesChanged();
  // Lines are split from the text when they are next used.
  void SplitLater();
  // The length of the line break that starts (Before false) or ends (true) at Pos; 0 if none.
  Integer BreakAt(Integer Pos, bool Before) const;
  // The first row of the line that holds Pos.
  std::size_t LineRowOf(Integer Pos) const;
  void MoveTo(Integer Pos, bool Extend, bool KeepColumn = false);

  std::unique_ptr<TStringList> FLines;
  // The lengths of Lines' lines while FJoined (see memo.cpp).
  struct TLineLengths;
  std::unique_ptr<TLineLengths> FLineLengths;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
  Integer FTopRow = 0;
  Integer FScrollX = 0;
  Integer FColumnX = -1;    // the x that Up and Down keep (-1: the caret's)
  bool FToLines = false;    // the text is being copied into Lines
  bool FFromLines = false;  // Lines are being copied into the text
  mutable std::unique_ptr<TRows> FRows;
  mutable bool FRowsValid = false;
  mutable Integer FRowsWidth = -1;         // the width the rows were laid out for
  mutable std::uint64_t FRowsVersion = 0;  // the version of the text the rows belong to
  // The rows' widths, each with its number of rows, for the horizontal scroll bar's range:
  // kept (FRowWidthsKept) from a layout made while the bar is shown.
  mutable std::map<Integer, Integer> FRowWidths;
  mutable bool FRowWidthsKept = false;
  // The rows of one paragraph from the row starting at FRoughStart up to its end FRoughEnd (its
  // line break or the text's end) are rough (-1: none): the first of them joins the rows laid
  // out afresh after an edit to the old rows of the paragraph's rest, which an edit moved
  // (greedy wrapping may move every later row of a paragraph). They lie beyond the rows shown
  // and the caret's; they are laid out when they come into view or the caret's reach, or when
  // RowCount is asked.
  mutable Integer FRoughStart = -1, FRoughEnd = -1;
  bool FJoined = true;  // the text is the lines joined by CR LF (a change of one is local)
  // The advances of the characters measured so far in the font (emptied when the layout
  // starts afresh).
  struct TAdvances;
  mutable std::unique_ptr<TAdvances> FAdvances;
};

class TMemo : public TCustomMemo {
 public:
  KYT_CLASSNAME(TMemo)
  using TCustomMemo::TCustomMemo;
};

// Where a label's text lies in height: at the top, in the middle or at the bottom.
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// TCustomLabel: a caption drawn on the parent (a graphic control). Paint fills the client
// area with Color unless Transparent, then draws the caption through the virtual DoDrawText
// with the DT_ flags of Alignment, WordWrap (DT_WORDBREAK), ShowAccelChar (without it
// DT_NOPREFIX) and DT_EXPANDTABS, placed in height by Layout (tlCenter and tlBottom measure
// the text first with DT_CALCRECT). With AutoSize (the default) the label takes the size of
// its text (keeping its width when WordWrap is set; keeping its right edge when right
// aligned) whenever the caption, the font, WordWrap, ShowAccelChar or AutoSize change.
class TCustomLabel : public TGraphicControl {
 public:
  KYT_CLASSNAME(TCustomLabel)
  // A 65 x 17 label (then sized to its empty caption), transparent off, left aligned at the
  // top, without word wrap, taking its parent's colour.
  explicit TCustomLabel(TComponent* AOwner = nullptr);

  using TControl::Caption;
  using TControl::SetCaption;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // "&" marks the next character as the accelerator (underlined); "&&" is one "&".
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // A windowed control the accelerator would focus (stored; not owned).
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

 protected:
  // Alt with the caption's accelerator focuses FocusControl (see CM_DIALOGCHAR).
  void WndProc(TMessage& Message) override;
  void Paint() override;
  // Draws the caption into Rect with the DT_ flags (on the control's canvas); with
  // DT_CALCRECT it draws nothing and sets Rect's right and bottom to the text's extent
  // (an empty caption measures as one blank). A disabled label writes its text engraved:
  // clBtnHighlight one pixel right and down, clBtnShadow over it.
  virtual void DoDrawText(TRect& Rect, Integer Flags);
  // The DT_ flags of the properties (without layout and DT_CALCRECT).
  Integer DrawTextFlags() const;
  // Sets the size to the text's when AutoSize is set.
  virtual void AdjustBounds();
  void TextChanged() override;
  void FontChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  KYT_CLASSNAME(TLabel)
  using TCustomLabel::TCustomLabel;
};

// TButton: a push button (a windowed control). A left press sinks it while the pointer stays
// on it, and the release there clicks it; Space does the same from the keyboard, and Enter
// clicks the focused button. Click sets the ModalResult (when not mrNone) on the button's
// form, which ends a modal form, then fires OnClick. Enter and Escape that the focused
// control does not want (see CM_DIALOGKEY) click the form's Default button (Enter, unless
// another button has the focus) and its Cancel button (Escape). The caption is centred; the
// focused button shows a dotted focus rectangle and the default button a dark frame.
class TButton : public TWinControl {
 public:
  KYT_CLASSNAME(TButton)
  // A 75 x 25 button, colour clBtnFace, TabStop.
  explicit TButton(TComponent* AOwner = nullptr);

  using TControl::Caption;
  using TControl::SetCaption;
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Whether the face shows pressed at this moment.
  bool Pressed() const { return FPressed; }
  void Click() override;

 protected:
  void WndProc(TMessage& Message) override;
  void PaintWindow() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void TextChanged() override { Invalidate(); }

 private:
  void SetPressed(bool Value);
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  bool FPressed = false;
  bool FTracking = false;  // the left button went down on the button and is held
  bool FSpaceDown = false;
};

// What an item is drawn as.
enum TOwnerDrawStateFlag : std::uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = Set<TOwnerDrawStateFlag, 16>;

// How the items of a list box or combo box are drawn: by the control (lbStandard), or by its
// DrawItem / OnDrawItem with one height for all (lbOwnerDrawFixed) or a height per item asked
// from MeasureItem / OnMeasureItem (lbOwnerDrawVariable).
enum TListBoxStyle : std::uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, const TRect& Rect,
                                          TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;

namespace detail {
// The items of a sorted list box or combo box put in CompareText order again after the change
// Items reports (OnChange running), as a stable sort does; an inserted item is placed by a
// binary search. Chosen, the index of the chosen item (-1: none), follows its text to the first
// equal item; Sorting is set meanwhile. Placed, the caller's index of the one inserted item (-1
// when the change was another one), becomes where that item is now.
void KeepSorted(TStringList& Items, Integer& Chosen, bool& Sorting, Integer& Placed);
}  // namespace detail

class TCustomListBox : public TCustomControl {
 public:
  KYT_CLASSNAME(TCustomListBox)
  // A 121 x 97 list box with a single 3-D border, colour clWindow, TabStop.
  explicit TCustomListBox(TComponent* AOwner = nullptr);
  ~TCustomListBox() override;

  // The strings shown (owned); any change of them redraws the list and keeps ItemIndex below
  // Count.
  TStringList& Items() { return *FItems; }
  const TStringList& Items() const { return *FItems; }
  Integer Count() const { return FItems->Count(); }
  // The selected item, -1 for none; EListError "List index out of bounds (<n>)" outside
  // -1 .. Count - 1. Setting it scrolls the item into view.
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  // Height of each item in pixels (at least 1).
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  // The first item shown (0 .. Count - 1, kept so that the last page is full).
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer Value);
  // How many items fit into the client area whole (at least 1).
  Integer VisibleItemCount() const;
  // The item at a client point; -1 below the last item when Existing, else Count there.
  Integer ItemAtPos(TPoint Pos, bool Existing) const;
  // The item's rectangle in client coordinates (outside the client area when not shown).
  TRect ItemRect(Integer Index) const;
  void Clear() { FItems->Clear(); }

  // Owner drawing: with a style other than lbStandard each item is drawn by DrawItem, whose
  // default calls OnDrawItem when assigned; the canvas is prepared first (brush clHighlight
  // and font colour clHighlightText for a selected item, else the control's colour and font).
  // The current item (ItemIndex) of a focused list has odFocused in its state, and after
  // DrawItem the focus frame (DrawFocusRect) is drawn over it; a focused list without a current
  // item frames its first item (an empty one the place of its first item).
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;
  // The height of item Index (ItemHeight, or what MeasureItem gave with lbOwnerDrawVariable).
  Integer ItemHeightOf(Integer Index) const;
  // Keep Items sorted (CompareText; the selected item stays selected).
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Several selected items: a press selects the item alone, with Ctrl toggles it, with Shift
  // (ExtendedSelect) selects the range from the last item pressed; the arrow keys move the
  // focused item (ItemIndex) and select it alone, with Shift the range, with Ctrl nothing
  // (the selection stays), and Ctrl+Space selects or deselects the focused item as a
  // Ctrl-click does. Any change of Items clears the selection of a multi-selecting list.
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value) { FExtendedSelect = Value; }
  // Whether item Index is selected (EListError "List index out of bounds (<n>)" outside); in a
  // single-selecting list setting it moves ItemIndex.
  bool Selected(Integer Index) const;
  void SetSelected(Integer Index, bool Value);
  // The number of selected items; -1 for a single-selecting list.
  Integer SelCount() const;
  void SelectAll();
  void ClearSelection();

 protected:
  void Paint() override;
  // Asks OnMeasureItem for an item's height (Height starts at ItemHeight).
  virtual void MeasureItem(Integer Index, Integer& Height);
  // Sets the canvas up for an item before DrawItem: brush and font colours of the state.
  void PrepareItemCanvas(TOwnerDrawState State);
  // Whether the current item shows the focus: while the list has it (a drop-down list, which
  // never takes the focus, shows it while open).
  virtual bool ItemFocusShown() const;
  // Draws item Index in Rect: the background (clHighlight when selected, else Color) and the
  // text in the font (clHighlightText when selected) 2 pixels from the left, centred in height.
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void WndProc(TMessage& Message) override;
  // Selects Index (kept within the items) after user input, scrolls it into view and fires
  // OnClick when it changed.
  void SelectByUser(Integer Index);
  // Brings the scroll bar up to date with the items and the size.
  void UpdateScrollBar();

 private:
  void ItemsChanged();
  // The heights brought in step with the change Items reports (the one inserted item now at
  // Placed), the changed item measured alone; other changes measure all again when next asked.
  void KeepHeights(const TStringList::TChange& Change, Integer Placed);
  Integer Measured(Integer Index);
  // The item that shows the focus frame: the current item while ItemFocusShown, the first one
  // of a focused list without a current item; -1 for none.
  Integer FramedItem() const;
  Integer MaxTopIndex() const;
  // The top index that shows Index as the last whole item.
  Integer TopShowingLast(Integer Index) const;
  void SelectRange(Integer From, Integer To, bool Keep);
  void CheckIndex(Integer Index) const;
  bool IsSelected(Integer Index) const;
  // Selects or unselects Index, FSelection grown to hold it.
  void Select(Integer Index, bool Value);
  void UnselectAll();
  std::unique_ptr<TStringList> FItems;
  Integer FItemIndex = -1;
  Integer FItemHeight = 16;
  Integer FTopIndex = 0;
  TListBoxStyle FStyle = lbStandard;
  bool FSorted = false;
  bool FSorting = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  Integer FAnchor = -1;
  // The selected items of a multi-selecting list: those whose flag holds FSelectionStamp; those
  // beyond its end are not selected.
  std::vector<std::uint32_t> FSelection;
  std::uint32_t FSelectionStamp = 1;
  mutable detail::TItemHeights FHeights;  // measured heights (lbOwnerDrawVariable)
  mutable bool FHeightsValid = false;
};

class TListBox : public TCustomListBox {
 public:
  KYT_CLASSNAME(TListBox)
  using TCustomListBox::TCustomListBox;
};

class TDropDownForm : public TForm {
 public:
  KYT_CLASSNAME(TDropDownForm)
  explicit TDropDownForm(TComponent* AOwner = nullptr);
  ~TDropDownForm() override;

  TCustomListBox& List() { return *FList; }
  bool Dropped() const { return Visible(); }
  // Shows the list under Control (screen coordinates), as wide as the control (at least
  // MinWidth; a list of plain items, lbStandard, as wide as its widest item needs, an
  // owner-drawn one as its rows need when ItemWidth gives their width, up to the screen's
  // width) and Rows items high (fewer when the list holds fewer, at least one), with a
  // one-pixel frame; above the control when it would leave the screen at the bottom, and moved
  // left when it would leave it on the right. The selected item is scrolled into view. Nothing
  // happens while it is shown.
  void DropDown(TControl& Control, Integer Rows, Integer MinWidth = 0, Integer ItemWidth = 0);
  // Hides the form and fires OnCloseUp(Accept); nothing when not shown.
  void CloseUp(bool Accept);
  // Moves the selection as the keys Up, Down, Page Up, Page Down, Home and End do in the list;
  // true when Key was one of them.
  bool ListKeyDown(Word Key);

  std::function<void(TObject* Sender, bool Accept)> OnCloseUp;
  // Where the mouse press that closed the list lay (screen coordinates), so that the control
  // that opens it can tell a press on its own button; valid in OnCloseUp after such a close.
  TPoint CancelPoint() const { return FCancelPoint; }
  bool ClosedByPress() const { return FClosedByPress; }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  friend struct detail::TControlAccess;
  TCustomListBox* FList = nullptr;
  TPoint FCancelPoint;
  bool FClosedByPress = false;
  UInt64 FOpener = 0;  // the control it was last shown under, by weak reference
};

// The kinds of combo box: an edit field with a drop-down list (csDropDown), an edit field over
// a list that always shows (csSimple), a drop-down list without an edit field
// (csDropDownList), and the same with items drawn by DrawItem of one height
// (csOwnerDrawFixed) or of their own heights (csOwnerDrawVariable).
enum TComboBoxStyle : std::uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

// TCustomComboBox: a text (editable with csDropDown and csSimple, with the caret and keys of
// the edit field) chosen from Items. The drop-down list is a drop-down window (TDropDownForm)
// under the control, DropDownCount rows high: the button at the right edge, Alt+Down or F4
// open it (DropDown runs first and fires OnDropDown); while it is open the arrow keys, Page
// Up / Down, Home and End move its selection (in a list style a typed letter too, to the next
// item after the selected one beginning with it), Enter or a click on an item takes it, Escape
// or a press outside closes it without a choice; CloseUp then fires OnCloseUp. The keys the
// open list takes are its alone: neither OnKeyPress nor the form's default and cancel buttons
// hear of them (nor of the characters Enter and Escape send). With the list
// closed Up and Down (and Page Up / Down, Home, End in the list styles) choose the neighbouring
// items at once, and a typed letter in a list style the next item beginning with it.
//
// A choice by the user sets ItemIndex and Text, then calls Click (OnClick) and Select, which
// fires OnSelect when assigned and otherwise Change (OnChange). Typing in the edit field calls
// Change. The program's ItemIndex and Text fire nothing.
//
// Owner drawing (csOwnerDrawFixed, csOwnerDrawVariable): DrawItem draws each item of the list
// and the chosen item in the control (with odComboBoxEdit in the state); Canvas is then the
// canvas of what is drawn on, with brush clHighlight and font colour clHighlightText for a
// selected item (the control's colour and font otherwise). The default DrawItem calls
// OnDrawItem, or fills the rectangle and writes the item's text. The focus frame
// (DrawFocusRect) is drawn over the list's current item and, while the control has the focus
// and its list is closed, over the chosen item in the control.
class TCustomComboBox : public TCustomControl {
 public:
  KYT_CLASSNAME(TCustomComboBox)
  // A 145 pixels wide csDropDown box, its height fitted to the items (ItemHeight + 2 and the
  // frame; csSimple keeps the height it is given), colour clWindow, TabStop, DropDownCount 8.
  explicit TCustomComboBox(TComponent* AOwner = nullptr);
  ~TCustomComboBox() override;

  TStringList& Items() { return *FItems; }
  const TStringList& Items() const { return *FItems; }
  // The chosen item, -1 for none; EListError "List index out of bounds (<n>)" outside
  // -1 .. Count - 1. Setting it sets Text to the item (to "" for -1).
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  // The text shown. Setting it in an edit style sets the edit field; ItemIndex becomes the item
  // equal to it (ignoring the case of ASCII letters), -1 when none is; in a list style it
  // chooses that item, or none.
  String Text() const;
  void SetText(const String& Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Height of an item of the list (and of the text area) in pixels; for the owner-draw styles
  // set by the program, otherwise the font's text height + 3.
  Integer ItemHeight() const;
  void SetItemHeight(Integer Value);
  // Rows the drop-down list shows at most (values below 1 are stored as 1).
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value < 1 ? 1 : Value; }
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // The edit field of csDropDown and csSimple (in the list styles nothing is selected).
  Integer MaxLength() const { return FLine.MaxLength(); }
  void SetMaxLength(Integer Value) { FLine.SetMaxLength(Value); }
  Integer SelStart() const { return FLine.SelStart(); }
  void SetSelStart(Integer Value);
  Integer SelLength() const { return FLine.SelLength(); }
  void SetSelLength(Integer Value);
  String SelText() const { return FLine.SelText(); }
  void SelectAll();
  // The canvas DrawItem draws on (see above); the control's own at other times.
  TCanvas& Canvas();
  // The list of a csSimple box (nullptr in the other styles).
  TCustomListBox* SimpleList() const { return FSimpleList; }
  // The drop-down window (nullptr until the list first drops down).
  TDropDownForm* DropDownForm() const { return FDropDown.get(); }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);
  virtual void DropDown();
  // The width an owner-drawn item of the drop-down list needs; 0 (the default: only the
  // program knows) keeps the list as wide as the control.
  virtual Integer DropDownItemWidth();
  virtual void CloseUp();
  virtual void Change();
  virtual void Select();
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoEnter() override;
  void FontChanged() override;
  void Resize() override;
  void Loaded() override;
  // The parts of the control in client coordinates: the text area and the button.
  TRect TextRect() const;
  TRect ButtonRect() const;

 private:
  bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
  bool OwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
  void ItemsChanged();
  void AdjustHeight();
  void PlaceSimpleList();
  // The user chose item Index: ItemIndex, Text, Click, Select.
  void ChooseByUser(Integer Index);
  void ListClosed(bool Accept);
  void DrawItemOn(TCanvas& C, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void UpdateCaret();
  Integer TextX() const;
  Integer PosAtX(Integer X) const;
  void EditChanged(const String& Before);

  std::unique_ptr<TStringList> FItems;
  Integer FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  bool FSorted = false;
  bool FSorting = false;
  Integer FItemHeight = 0;  // 0: from the font
  Integer FDropDownCount = 8;
  TEditLine FLine;  // the text of the edit field (and of the list styles' chosen item)
  Integer FScrollX = 0;
  bool FSelecting = false;
  bool FHasCaret = false;
  TCanvas* FDrawCanvas = nullptr;
  std::unique_ptr<TDropDownForm> FDropDown;
  TCustomListBox* FSimpleList = nullptr;
  bool FIgnorePress = false;  // the press that closed the list lay on the button
};

class TComboBox : public TCustomComboBox {
 public:
  KYT_CLASSNAME(TComboBox)
  using TCustomComboBox::TCustomComboBox;
};

}  // namespace kyt
