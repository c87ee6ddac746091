// Common controls: the tree view and the date and time picker.
//
// TTreeNode is a node of a tree view: a text, an untyped Data pointer (not owned) and child
// nodes, which it owns. TTreeNodes holds the top-level nodes of one tree view and creates
// and deletes nodes. Nodes are in tree order: a node, then its children and their
// descendants, then its next sibling; an absolute index counts nodes in that order.
//
// TCustomTreeView draws the nodes whose parents are all expanded, one row each (ItemHeight
// pixels: the text height + 2), indented by Indent pixels a level, with a button (a 9 x 9 box
// with a plus or a minus) in front of every node that has children (ShowButtons), dotted lines
// joining parents and children (ShowLines), and a column of buttons and lines for the
// top-level nodes too (ShowRoot). The selected node shows in clHighlight / clHighlightText
// while the control has the focus (clBtnFace otherwise, or nothing with HideSelection); a
// focused tree also frames the text of the selected node (DrawFocusRect), or of the first row
// when no node is selected, or, without any node, the place of the first row across the
// control. With HotTrack the text of the node under the pointer is underlined in clHotLight.
// Vertical and horizontal scroll bars appear when the rows do not fit.
//
// Expanding a node (its Expand, a click on its button, a double click on its row, the keys
// Right, "+" and "*") asks CanExpand first, which fires OnExpanding(Sender, Node,
// AllowExpansion): a handler may add the node's children there (lazy loading) or refuse. A
// node with no children after that shows expanded without a button. Collapsing asks
// CanCollapse (OnCollapsing) the same way; a collapse that hides the selected node selects
// the collapsed node, asking CanChange (OnChanging) once for that move: refused, the node stays
// expanded (as when CanCollapse refuses), so that the selected node is never hidden. Selecting a
// node (a press on its row, the arrow keys, Selected) asks CanChange (OnChanging), expands its
// parents, scrolls it into view and calls the virtual Change, which fires OnChange(Sender, Node).
// Deleting the selected node leaves no node selected and calls Change(nullptr); Clear does so once.
//
// Keys: Up and Down select the row above and below, Home and End the first and last row,
// Page Up and Page Down a client area of rows away; Left collapses an expanded node or
// selects its parent; Right expands a collapsed node or selects its first child; "+" (the
// numeric pad's) expands, "-" collapses, "*" expands all below. With no node selected, Left,
// Right, "+", "-" and "*" act on the first row, which the focus frame marks. Node texts are not
// edited in place (ReadOnly is kept for the controls that publish it).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/rtl/datetime.h"

namespace kyt {

class TTreeNodes;
class TCustomTreeView;
class TDropDownForm;
namespace detail {
struct TTreeNodeLinks;
// Test hook: the sums of tree view nodes formed again (a node's count, size and rows from its
// entries below), so that a test can bound the work of a change. Relaxed: a count only.
extern std::atomic<std::uint64_t> TreeSumsWork;
}  // namespace detail

class TTreeNode {
 public:
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  ~TTreeNode();

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  // nullptr for a top-level node.
  TTreeNode* Parent() const { return FParent; }
  // The direct children (0-based); EListError "Tree node index out of range (<n>)" outside.
  Integer Count() const { return FChildRoot != nullptr ? FChildRoot->FCount : 0; }
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node in tree order (nullptr after the last), and the previous one.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  // The next and previous nodes that are shown (their parents all expanded).
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  // 0 for a top-level node.
  Integer Level() const { return FLevel; }
  // Position among its siblings, and in tree order (each in time logarithmic in the siblings,
  // for every level above the node).
  Integer Index() const;
  Integer AbsoluteIndex() const;
  // Whether the node shows a button: it has children, or HasChildren was set (a node whose
  // children are read when it is expanded).
  bool HasChildren() const { return FHasChildren || FChildRoot != nullptr; }
  void SetHasChildren(bool Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value) { Value ? Expand(false) : Collapse(false); }
  // Expands (collapses) the node, and with Recurse every node below it; see the header.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  // Whether all its parents are expanded.
  bool IsVisible() const;
  // Expands its parents.
  void MakeVisible();
  // The row's rectangle (TextOnly: the text's) in client coordinates; empty when hidden.
  TRect DisplayRect(bool TextOnly) const;
  bool Selected() const;
  void SetSelected(bool Value);
  // Deletes every child (the node shows no button afterwards).
  void DeleteChildren();
  // Deletes the node and its descendants (the node object is gone afterwards).
  void Delete();

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  friend struct detail::TTreeNodeLinks;
  explicit TTreeNode(TTreeNodes* Owner, std::uint32_t Priority)
      : FOwner(Owner), FPriority(Priority) {}
  // The nodes below this one and itself; the rows it takes when shown (itself, and its shown
  // descendants when expanded).
  Integer SubtreeSize() const { return 1 + (FChildRoot != nullptr ? FChildRoot->FSizes : 0); }
  Integer SubtreeRows() const {
    return 1 + (FExpanded && FChildRoot != nullptr ? FChildRoot->FRows : 0);
  }

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  Integer FLevel = 0;  // the parents above it
  String FText;
  void* FData = nullptr;
  bool FExpanded = false;
  bool FHasChildren = false;
  // The siblings are a randomized balanced search tree ordered by their place (a treap), each
  // node one of its entries: FLeft, FRight and FUp link the entries, FPriority (random) keeps it
  // balanced, and each entry sums its part of the siblings: how many (FCount), their subtree
  // sizes (FSizes) and their rows (FRows). A node's place among its siblings, in tree order and
  // among the rows, and the node at a place, follow from these sums level by level.
  TTreeNode* FChildRoot = nullptr;  // the entry at the top of the children's tree
  TTreeNode* FLeft = nullptr;
  TTreeNode* FRight = nullptr;
  TTreeNode* FUp = nullptr;  // nullptr at the top of the siblings' tree
  std::uint32_t FPriority;
  Integer FCount = 1;
  Integer FSizes = 1;
  Integer FRows = 1;
  // The siblings and children in order, linked as a list besides, for the walks.
  TTreeNode* FNextSibling = nullptr;
  TTreeNode* FPrevSibling = nullptr;
  TTreeNode* FFirstChild = nullptr;
  TTreeNode* FLastChild = nullptr;
  Integer FRowWidth = -1;  // the width it is counted with as a shown row; -1: not shown
  Integer FStaleAt = -1;   // its place among the nodes whose sums wait (TTreeNodes::FStale)
  // Being deleted (its OnDeletion handlers running): it is neither expanded, collapsed nor
  // selected any more.
  bool FGoing = false;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;
  ~TTreeNodes();

  TCustomTreeView* Owner() const { return FOwner; }
  // All nodes, and node Index (0-based) in tree order; EListError "Tree node index out of
  // range (<n>)" outside.
  Integer Count() const { return FCount; }
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstNode() const;
  // Adds a node after the last sibling of Sibling (top level when Sibling is nullptr), as the
  // first sibling, as the last or first child of Parent (top level for nullptr), or before
  // Sibling (at the end of the top level for nullptr); the new node.
  TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S) {
    return AddChildObject(Parent, S, nullptr);
  }
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  // Deletes a node and its descendants.
  void Delete(TTreeNode* Node);
  void Clear();
  // Hold back the tree view's layout and painting until the matching EndUpdate.
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InsertAt(TTreeNode* Parent, Integer Index, const String& S, void* Ptr);
  // The top entry of Parent's children (of the top-level nodes for nullptr).
  TTreeNode*& ChildRoot(TTreeNode* Parent) {
    return Parent != nullptr ? Parent->FChildRoot : FRoot;
  }
  TTreeNode* ChildRoot(const TTreeNode* Parent) const {
    return Parent != nullptr ? Parent->FChildRoot : FRoot;
  }
  void Removing(TTreeNode* Node);
  void Changed();
  // The sums of entry E changed: pulls them up through its siblings' tree at once; the levels
  // above wait until the sums are next read (Resum), so that a change costs no walk up.
  void SumsChanged(TTreeNode* E);
  void Resum() const;
  // Calls Visit on every node below Node in tree order; stops when a call deletes its node.
  void ForEachBelow(TTreeNode* Node, void (*Visit)(TTreeNode*));
  // The node at place Index of the nodes in tree order, or with Rows of the shown rows.
  TTreeNode* NodeAt(Integer Index, bool Rows) const;
  // The place of Node in tree order, or with Rows among the shown rows (-1 when hidden).
  Integer PlaceOf(const TTreeNode* Node, bool Rows) const;
  // Frees a node that has left the tree, with its descendants.
  static void Free(TTreeNode* Node);
  // The slots watched while handlers run: a node deleted meanwhile leaves nullptr in its slot.
  // The slots live with the caller (on the stack for a single node): watching costs no memory
  // of its own once the list of watches has grown to the deepest nesting.
  struct TWatch {
    TTreeNodes& Nodes;
    std::span<TTreeNode*> Slots;
    TWatch(TTreeNodes& ANodes, std::span<TTreeNode*> ASlots);
    ~TWatch();
  };
  // Deletes the nodes (and the clear) that OnDeletion handlers asked for while a removal ran.
  void DeleteDeferred();

  TCustomTreeView* FOwner;
  TTreeNode* FRoot = nullptr;   // the top entry of the top-level nodes
  TTreeNode* FFirst = nullptr;  // the first and the last top-level node
  TTreeNode* FLast = nullptr;
  Integer FCount = 0;
  Integer FUpdateCount = 0;
  std::uint32_t FSeed = 0x9E3779B9u;  // the priorities' generator
  std::vector<std::span<TTreeNode*>> FWatched;
  // While OnDeletion handlers run (FRemoving > 0) the nodes being removed are still linked: a
  // deletion (of a node, or of its children only) or clear they ask for waits in FDeferred
  // (Node nullptr once gone) or FClearDeferred.
  struct TDeferred {
    TTreeNode* Node;
    bool ChildrenOnly;
  };
  Integer FRemoving = 0;
  std::vector<TDeferred> FDeferred;
  bool FClearDeferred = false;
  // The nodes whose sums, and those of the levels above, wait for Resum.
  mutable std::vector<TTreeNode*> FStale;
  // The node Item gave last, until the next change: its neighbours in tree order are at hand.
  mutable TTreeNode* FLastItem = nullptr;
  mutable Integer FLastIndex = -1;
};

using TTVExpandingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TCustomTreeView : public TCustomControl {
 public:
  KYT_CLASSNAME(TCustomTreeView)
  // A 121 x 97 tree view with a single 3-D border, colour clWindow, TabStop, buttons, lines
  // and root lines shown, Indent 19.
  explicit TCustomTreeView(TComponent* AOwner = nullptr);
  ~TCustomTreeView() override;

  TTreeNodes& Items() { return *FItems; }
  const TTreeNodes& Items() const { return *FItems; }
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Node);
  // The first row shown.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Node);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // Pixels a level is indented (values below 1 are stored as 1).
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  Integer ItemHeight() const;
  // The node whose row lies at the client point (nullptr below the last row).
  TTreeNode* GetNodeAt(Integer X, Integer Y) const;
  // The node under the pointer while HotTrack is set.
  TTreeNode* HotNode() const { return FHotNode; }
  void FullExpand();
  void FullCollapse();
  // The shown rows in order.
  std::vector<TTreeNode*> VisibleNodes() const;

  // A handler may add, delete, expand, collapse and select nodes. It must not delete the tree
  // view itself (nor its form): it calls Release, and the view goes once the call that raised
  // the event is over, also when the handler lets the queue run meanwhile (the view counts as
  // busy while its handlers run, as in a message of its own).
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandedEvent OnDeletion;

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  // The selection changed (to Node, nullptr for none): fires OnChange.
  virtual void Change(TTreeNode* Node);
  virtual bool CanChange(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  // A node is about to be deleted: fires OnDeletion.
  virtual void Delete(TTreeNode* Node);
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void Resize() override;
  void FontChanged() override;

 private:
  // The structure or the expansion changed: lay out again (unless updating) and repaint.
  void TreeChanged();
  void UpdateScrollBars();
  void ScrollIntoView(TTreeNode* Node);
  // Selects Node (nullptr for none) once CanChange allowed it: as SetSelected after asking.
  void Select(TTreeNode* Node);
  void NodeRemoving(TTreeNode* Node);
  Integer VisibleRowCount() const;
  // The row of a shown node (-1 for nullptr or a hidden node), and the node of a row (nullptr
  // outside the rows).
  Integer RowOf(const TTreeNode* Node) const;
  TTreeNode* RowNode(Integer Row) const;
  // The node the keys act on and the focus frame marks: the selected node, or without one
  // the first row (nullptr for an empty tree).
  TTreeNode* KeyNode() const;
  // Counts a node in (Shown) or out of the shown rows, and the rows below an expanded node
  // (the shown descendants of its children). The count and the widest row are kept up to date
  // with each change, so that adding a node or expanding one costs no walk over all rows.
  void CountRow(TTreeNode* Node, bool Shown);
  void CountRowsBelow(TTreeNode* Node, bool Shown);
  // Counts every shown row again (the indent, the root column or the font changed).
  void RecountRows();
  // The x of a node's column (its button's centre) and of its text, in client coordinates.
  Integer ColumnCentre(const TTreeNode* Node) const;
  Integer TextLeft(const TTreeNode* Node) const;
  Integer RowWidth(const TTreeNode* Node) const;
  bool OnButton(const TTreeNode* Node, Integer X) const;
  void ToggleExpanded(TTreeNode* Node);

  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  TTreeNode* FHotNode = nullptr;
  Integer FTopRow = 0;
  Integer FScrollX = 0;
  bool FShowButtons = true;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FHotTrack = false;
  bool FHideSelection = true;
  bool FReadOnly = false;
  Integer FIndent = 19;
  TPoint FLastDown;  // where the last single left press was
  bool FLayingOut = false;
  bool FDestroying = false;
  Integer FRowCount = 0;
  std::map<Integer, Integer> FRowWidths;  // width -> shown rows of that width
};

class TTreeView : public TCustomTreeView {
 public:
  KYT_CLASSNAME(TTreeView)
  using TCustomTreeView::TCustomTreeView;
};

// ---- the date and time picker -----------------------------------------------------------------
//
// The picker's format language (as the picker reads it, which is not FormatDateTime's): d day
// (dd two digits, ddd the weekday's short English name, dddd its long name); M month (MM two
// digits, MMM short name, MMMM long name); y the year's last digit, yy its last two, yyy to
// yyyyy the whole year; h hour 1..12 (hh two digits), H hour 0..23 (HH two digits); m minute
// (mm); s second (ss); t "A" or "P", tt "AM" or "PM". A longer run of a letter is read as the
// longest token followed by the rest of the run. Text in single quotes is copied ('' inside
// stands for one quote; a missing closing quote runs to the end); every other character is
// copied.

// What a token of the picker's format shows.
enum TPickerFieldKind : std::uint8_t {
  pfLiteral,
  pfDay,
  pfWeekDay,
  pfMonth,
  pfYear,
  pfHour12,
  pfHour24,
  pfMinute,
  pfSecond,
  pfAmPm
};

// A token of the format: its kind, how many letters it had (1 .. 5) and, for a literal, its
// text.
struct TPickerToken {
  TPickerFieldKind Kind = pfLiteral;
  Integer Length = 0;
  String Text;
};

std::vector<TPickerToken> ParsePickerFormat(const String& Format);
// The text of one token for DateTime.
String PickerTokenText(const TPickerToken& Token, TDateTime DateTime);
// DateTime written after the picker's Format.
String FormatPickerDateTime(const String& Format, TDateTime DateTime);

enum TDateTimeKind : std::uint8_t { dtkDate, dtkTime };

// TDateTimePicker: a field showing a date or a time after Format, edited field by field. The
// current field (a day, a month ..., never a weekday or a literal) shows highlighted while the
// picker has the focus. Keys: Left and Right choose the previous and next field; Up and Down
// add and take one (wrapping within the field's range: days of the month, months 1..12, hours,
// minutes, seconds; years 1..9999 without wrapping; a day beyond the new month's end becomes
// its last day); Home and End set the field's smallest and largest value; digits type the
// field's number (a field moves on to the next when no further digit could follow: two
// digits, four for the year); "a" and "p" set the half of the day. A press on a field chooses
// it. A time picker shows an up and a down arrow at its right edge, which act as Up and Down.
//
// A date picker shows a button there instead: the button, Alt+Down or F4 drop down the month
// list, a drop-down window (TDropDownForm) under the control listing every day of the shown
// month, one row each ("ddd " and the day in the picker's format; "ddd d " and the day where
// the format has no day), at most 8 rows at a time, the shown day selected, as wide as the
// picker or as its longest row needs. DropDown runs first and fires OnDropDown. While the list is
// open the arrow keys, Page Up / Down, Home and End move its selection; Enter, F4, Alt+Up / Down or
// a click on a row take that day (the time of day kept, OnChange when the date changed); Escape, a
// press outside or the loss of the focus close it without a choice. CloseUp then fires OnCloseUp,
// also when an OnChange handler raises. Every key pressed while the list is open is its alone:
// OnKeyPress and the form's default and cancel buttons hear nothing of it (nor of the characters
// Enter and Escape send).
//
// Every change the user makes fires OnChange (the program's own setting of DateTime does
// not). An empty Format means "dd.MM.yyyy" for a date picker and "HH:mm:ss" for a time
// picker.
class TDateTimePicker : public TCustomControl {
 public:
  KYT_CLASSNAME(TDateTimePicker)
  // A 186 x 21 date picker on today's date (00:00), with a single 3-D border, colour
  // clWindow, TabStop.
  explicit TDateTimePicker(TComponent* AOwner = nullptr);
  ~TDateTimePicker() override;

  TDateTime DateTime() const { return FDateTime; }
  // Sets date and time (values outside the years 1..9999 are ignored).
  void SetDateTime(TDateTime Value);
  // The date part (its time of day kept) and the time part (its date kept).
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  const String& Format() const { return FFormat; }
  void SetFormat(const String& Value);
  // The format in use (Format, or the kind's default when it is empty).
  String EffectiveFormat() const;
  // The width (border and button included) at which the picker shows the whole text of every
  // date and time in its format and font: the longest month and weekday names, either half of
  // the day. A narrower picker hides the end of a longer text under its button.
  Integer TextFitWidth() const;
  // The text shown.
  String Text() const { return FormatPickerDateTime(EffectiveFormat(), FDateTime); }
  // The current field: its index among the editable fields of the format (0-based), and its
  // kind (pfLiteral when the format has no editable field).
  Integer FieldIndex() const { return FField; }
  void SetFieldIndex(Integer Value);
  TPickerFieldKind FieldKind() const;
  // Whether the month list is shown; setting it opens (a date picker only) or closes it
  // without a choice.
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // The month list's window (nullptr until it first drops down).
  TDropDownForm* DropDownForm() const { return FDropDown.get(); }

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  // The user changed the date or time: fires OnChange.
  virtual void Change();
  // Before the month list opens: fires OnDropDown.
  virtual void DropDown();
  // After the month list closed: fires OnCloseUp.
  virtual void CloseUp();
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  struct TField {
    TPickerToken Token;
    Integer Left, Right;  // its client x range
  };
  std::vector<TField> Fields() const;
  std::vector<std::size_t> EditableFields(const std::vector<TField>& All) const;
  // Sets the current field's value (kept within its range) as the user's change.
  void SetFieldValue(Integer Value);
  Integer FieldValue() const;
  void FieldRange(Integer& Min, Integer& Max) const;
  void Step(Integer Delta);
  void UserSet(TDateTime Value);
  TRect ButtonRect() const;
  void ListClosed(bool Accept);

  TDateTime FDateTime = 0;
  TDateTimeKind FKind = dtkDate;
  String FFormat;
  Integer FField = 0;
  String FTyped;  // digits typed into the current field so far
  std::unique_ptr<TDropDownForm> FDropDown;
  TDateTime FListMonth = 0;   // the first day of the month the list shows
  bool FIgnorePress = false;  // the press that closed the list lay on the button
};

}  // namespace kyt
