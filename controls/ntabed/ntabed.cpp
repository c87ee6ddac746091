// TNTabEd: construction, binding to the table, properties, notifications and layout.
#include <algorithm>
#include <cmath>
#include <new>

#include "controls/KYT_ntabed.h"
#include "controls/detail/controls_common.h"
#include "controls/ntabed/ntabed_detail.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

// Lays a table editor over a grid: the first column and row hold headings, an attribute column and
// row can follow, so data column c sits at grid column c + FColOffset and data row r at grid row r
// + FRowOffset. Data points to the editor's own table or, with FExtMatAssigned set, to one that
// belongs to the application. Handlers attached to that table bring its changes back here, where
// the grid and FDecP, the decimal places per data column, are fitted to it. Setters write to the
// table or a field and then mostly repaint and fire an event; RepaintNow and Fire do nothing while
// Suppressed() holds.
constexpr Integer kNameColWidth = 80;

// The captions of the data popup, the submenus and the heading popup.
constexpr const Char* kDCaptions[13] = {u"Mark as type A",
                                        u"Mark as type B",
                                        u"Unmark type A",
                                        u"Unmark type B",
                                        u"Unmark All",
                                        u"Clear",
                                        u"Copy",
                                        u"Paste",
                                        u"Extract from Clipboard",
                                        u"Data Read-Only",
                                        u"Select All",
                                        u"Toggle Empty State",
                                        u"Reset All Empty States"};
// The order is that of the columns of kSub in BuildMenus; all four submenus use the same captions.
constexpr const Char* kSubCaptions[4] = {u"Range", u"Column", u"Row", u"All"};
// BuildMenus appends 1 to 4 to these, so the third item of the second submenu is named M2It3.
constexpr const Char* kSubPrefixes[4] = {u"M1It", u"M2It", u"U1It", u"U2It"};
constexpr const Char* kHCaptions[5] = {u"Edit Heading", u"Change Precision", u"Select..",
                                       u"Insert..", u"Delete.."};

// The heading editor: a one-line edit that keeps Enter and Escape for itself (they end it,
// storing or discarding the heading) instead of leaving them to the form's default and cancel
// buttons.
class THeadingEdit : public detail::TCodePageField<TEdit> {
 public:
  using TCodePageField::TCodePageField;

 protected:
  // The base class answers first and the flag is then ORed into its result, so what the edit asks
  // for by itself is kept.
  void WndProc(TMessage& Message) override {
    TCodePageField::WndProc(Message);
    if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTALLKEYS;
  }
};

TDTNameStr NameOf(const String& Caption) {
  return TDTNameStr(StringToAnsi(Caption));
}

String TextOf(const TDTNameStr& Name) {
  return AnsiToString(Name.View());
}

}  // namespace

// ---- construction and binding ----------------------------------------------------------------

TNTabEd::TNTabEd(TComponent* AOwner) : TCustomGrid(AOwner) {
  FSuppressPaint = false;
  // Stays set until the last line of the constructor, while the table, the menus and the colours
  // are still being put together.
  FInternSuppPaint = true;
  // One heading column, one attribute column and three data columns, in line with the two fixed
  // columns and FColOffset 1 set next.
  TCustomGrid::SetColCount(5);
  SetFixedCols(2);
  FColOffset = 1;
  FRowOffset = 0;
  TGridOptions opt = Options();
  opt.Include(goTabs);
  SetOptions(opt);
  FColPickList = std::make_unique<TStringList>();
  // The two edit fields exist only at run time; in the designer nothing is created for them.
  if (!ComponentState().Contains(csDesigning)) {
    FNameEd = new THeadingEdit(this);
    FNameEd->SetParent(this);
    FNameEd->OnKeyPress = [this](TObject* Sender, Char& Key) { NameEdKeyPress(Sender, Key); };
    FNameEd->SetVisible(false);
    // The comment keeps no line breaks nor other control characters: a paste that brings them
    // has them taken out at once, with a beep, so that the field shows what Enter stores.
    FCommentMM = new detail::TCodePageField<TMemo, detail::IsNoControlChar>(this);
    FCommentMM->SetParent(this);
    FCommentMM->OnKeyPress = [this](TObject* Sender, Char& Key) {
      CommentMemoKeyPress(Sender, Key);
    };
    FCommentMM->SetVisible(false);
  }
  // The qualified calls take grid indexes. The class's own SetColWidths counts data columns and
  // would also fire OnLayoutChanged.
  TCustomGrid::SetColWidths(1, FClassColWidth);
  TCustomGrid::SetColWidths(0, kNameColWidth);
  FDataCopy = std::make_unique<TDataTable>(nullptr);
  FDataCopyAvail = false;
  FOwnData = std::make_unique<TDataTable>(nullptr);
  Data = FOwnData.get();
  // The table takes its size from the grid: 5 columns less heading and attribute column give 3,
  // and the rows are those left below the heading row.
  Data->Resize(TCustomGrid::ColCount() - 2, TCustomGrid::RowCount() - 1);
  FExtMatAssigned = false;
  Data->NumericData()->Fill(0);
  try {
    FDecP.assign(static_cast<std::size_t>(Data->NrOfColumns()), 3);
  } catch (const std::bad_alloc&) {
    // Data is a plain pointer into FOwnData, so both are cleared together before the error is
    // reported.
    Data = nullptr;
    FOwnData.reset();
    throw EKYTNTabedError(
        detail::ComponentMessage(*this, u"failed to initialize table editor (out of memory)"));
  }
  // Attached only after the table has been sized and filled, so that neither step calls back into
  // a half-built editor.
  AttachHandlers(*Data);
  BuildMenus();
  SetColorBackground(clWindow);
  SetColorFixed(clBtnFace);
  FInternSuppPaint = false;
}

TNTabEd::~TNTabEd() {
  // Comes first, because an external table lives on and its handlers hold a pointer to this
  // editor.
  ReleaseTable();
  delete FNameEd;
  delete FCommentMM;
}

// Lets go of the current table in one of three ways: an external one is detached and left to its
// owner, an own one is deleted, or it is set aside while one of its events is being handled. Data
// is null afterwards, so the caller must bind another table before anything else uses it.
void TNTabEd::ReleaseTable() {
  if (Data == nullptr) return;
  if (FExtMatAssigned) {
    DetachHandlers(*Data);
    RemoveFreeNotification(Data);
  } else if (FTableEvents > 0) {
    // One of its commands raised the event being handled and still runs: keep it until later.
    DetachHandlers(*FOwnData);
    FRetiredData.push_back(std::move(FOwnData));
  } else {
    FOwnData.reset();
  }
  Data = nullptr;
  // Tables set aside earlier are freed here once no table event is running; until then a command
  // of theirs may still be on the call stack.
  if (FTableEvents == 0) FRetiredData.clear();
}

// Sets the change handler alone, the same one that AttachHandlers installs; Data must not be null.
void TNTabEd::AttachOnChange() {
  Data->OnChange = [this](TObject* Sender) { DataHasChanged(Sender); };
}

// Each handler captures this editor, so a table that can outlive the binding must go through
// DetachHandlers before it is let go.
void TNTabEd::AttachHandlers(TDataTable& T) {
  T.OnSortExchange = TSortRelay{this};
  T.OnResize = [this](TObject* Sender, Integer OldColumns, Integer OldRows, Integer NewColumns,
                      Integer NewRows) {
    DataHasBeenResized(Sender, OldColumns, OldRows, NewColumns, NewRows);
  };
  T.OnChange = [this](TObject* Sender) { DataHasChanged(Sender); };
  T.OnChangeSetup = [this](TObject* Sender) { SetupHasChanged(Sender); };
  T.OnPercentDone = [this](TObject* Sender, Integer Percent) { NTPercDone(Sender, Percent); };
}

// Undoes AttachHandlers. It is needed for an own table that is set aside as well, since its
// running command could otherwise still report to an editor that shows another table.
void TNTabEd::DetachHandlers(TDataTable& T) {
  ReleaseOrderRelay(T);
  T.OnSortExchange = nullptr;
  T.OnResize = nullptr;
  T.OnChange = nullptr;
  T.OnChangeSetup = nullptr;
  T.OnPercentDone = nullptr;
}

// Binds a new own 3 x 4 table and lays the grid out for it with decimal places 3.
void TNTabEd::BindOwnTable() {
  // The new table is sized and zeroed before it gets its handlers, so this raises no callback.
  // Fitting the grid and FDecP to it is left to the callers: AssignAnotherDataMatrix does it
  // through DataHasBeenResized, Notification by hand.
  auto own = std::make_unique<TDataTable>(nullptr);
  own->Resize(3, 4);
  own->NumericData()->Fill(0);
  FOwnData = std::move(own);
  Data = FOwnData.get();
  FExtMatAssigned = false;
  AttachHandlers(*Data);
}

void TNTabEd::AssignAnotherDataMatrix(TDataTable* NewDTab) {
  // Assigning the bound table again changes nothing. A null pointer is not caught here: it
  // replaces the current table, even an own one, by a fresh own table.
  if (NewDTab != nullptr && NewDTab == Data) return;
  // The old size is taken from FDecP and the grid, before the old table is released.
  const Integer oldCols = static_cast<Integer>(FDecP.size());
  const Integer oldRows = TCustomGrid::RowCount() - FRowOffset - 1;
  {
    // The inner block ends this scope before ChangedSetup and RepaintNow run, as both have no
    // effect while Suppressed() holds.
    TCommandScope scope(*this, false);
    ReleaseTable();
    if (NewDTab == nullptr) {
      BindOwnTable();
    } else {
      Data = NewDTab;
      FExtMatAssigned = true;
      // Makes the deletion of the external table arrive in Notification, which then drops the
      // pointer.
      FreeNotification(NewDTab);
      AttachHandlers(*Data);
    }
    // Called by hand, because exchanging the table is not a resize of either one. Going from 3 to
    // 5 columns, the grid gets 7 with the attribute column shown, and FDecP entries 4 and 5 copy
    // entry 3.
    DataHasBeenResized(Data, oldCols, oldRows, Data->NrOfColumns(), Data->NrOfRows());
  }
  ChangedSetup();
  RepaintNow();
}

void TNTabEd::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  // Only the removal of the bound external table matters; removals of other components, and all of
  // them while an own table is bound, end here.
  if (Operation != opRemove || !FExtMatAssigned || AComponent != Data) return;
  // The application deleted the external table: it must not be touched any more.
  Data = nullptr;
  {
    TCommandScope scope(*this, false);
    BindOwnTable();
    // Nothing is carried over from the deleted table: every column starts again with 3 decimal
    // places.
    FDecP.assign(static_cast<std::size_t>(Data->NrOfColumns()), 3);
    TCustomGrid::SetColCount(Data->NrOfColumns() + FColOffset + 1);
    TCustomGrid::SetRowCount(Data->NrOfRows() + FRowOffset + 1);
    // Fixed rows are set only if at least one scrolling row remains below them; a grid does not
    // accept all its rows as fixed.
    if (FRowOffset + 1 < TCustomGrid::RowCount()) SetFixedRows(FRowOffset + 1);
  }
  ChangedSetup();
  RepaintNow();
}

// ---- painting and notifications ---------------------------------------------------------------

void TNTabEd::RepaintNow() {
  // Paints at once instead of queuing a paint message, so a window handle must already exist.
  if (Suppressed() || !HandleAllocated()) return;
  Paint();
}

// Common way out for the notifications below: an unassigned event is skipped, and the sender is
// the editor, not the table.
void TNTabEd::Fire(const TNotifyEvent& Event) {
  if (!Suppressed() && Event) Event(this);
}

void TNTabEd::ChangedData() {
  Fire(OnChange);
}
void TNTabEd::ChangedHeading() {
  Fire(OnHeadingChanged);
}
void TNTabEd::ChangedAttrib() {
  Fire(OnAttributeChanged);
}
void TNTabEd::ChangedLayout() {
  Fire(OnLayoutChanged);
}
void TNTabEd::ChangedCellStates() {
  Fire(OnCellStateChanged);
}
void TNTabEd::ChangedEmptyStates() {
  Fire(OnEmptyStChanged);
}
void TNTabEd::ChangedSelection() {
  Fire(OnSelectionChanged);
}
void TNTabEd::ChangedSetup() {
  Fire(OnChangeSetup);
}

void TNTabEd::DataHasChanged(TObject*) {
  // An event handler may bind another table while the current one is still inside the command that
  // raised the event. The scope marks that time, so that ReleaseTable sets the table aside instead
  // of deleting it.
  TTableEventScope scope(*this);
  ChangedData();
  RepaintNow();
}

void TNTabEd::SetupHasChanged(TObject*) {
  TTableEventScope scope(*this);
  ChangedSetup();
  RepaintNow();
}

void TNTabEd::NTPercDone(TObject*, Integer PercentDone) {
  TTableEventScope scope(*this);
  // Does not go through Fire, so progress is reported even while painting and the other events are
  // suppressed.
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

void TNTabEd::FontHasChanged(TObject*) {
  // The canvas is touched only once the window exists.
  if (HandleAllocated()) Canvas().Font().Assign(&Font());
  RepaintNow();
}

void TNTabEd::FontChanged() {
  TCustomGrid::FontChanged();
  FontHasChanged(this);
}

// Fits FDecP to n columns: entries beyond n are dropped, new ones get d, and a negative n counts
// as 0. {3, 1} resized to 4 with d = 1 becomes {3, 1, 1, 1}. If memory runs out, FDecP keeps its
// old contents and the error carries the text Problem.
void TNTabEd::ResizeDecP(Integer n, ShortInt d, StringView Problem) {
  try {
    const std::size_t old = FDecP.size();
    FDecP.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t k = old; k < FDecP.size(); ++k) FDecP[k] = d;
  } catch (const std::bad_alloc&) {
    throw EKYTNTabedError(detail::ComponentMessage(*this, Problem));
  }
}

ShortInt TNTabEd::DecPOf(Integer Col) const {
  // For Col 0 the unsigned index wraps to a huge number; the test of Col in the next line keeps it
  // from being used.
  const std::size_t k = static_cast<std::size_t>(Col - 1);
  return Col >= 1 && k < FDecP.size() ? FDecP[k] : 3;
}

void TNTabEd::DataHasBeenResized(TObject*, Integer OldColumns, Integer, Integer NewColumns,
                                 Integer NewRows) {
  TTableEventScope scope(*this);
  // Measured before the column count changes: the width of the last column is the one handed on
  // for the columns that are added.
  const Integer w = TCustomGrid::ColWidths(TCustomGrid::ColCount() - 1);
  TCustomGrid::SetColCount(NewColumns + FColOffset + 1);
  ntabed::WidenColumnsFrom(*this, OldColumns + FColOffset, w);
  TCustomGrid::SetRowCount(NewRows + FRowOffset + 1);
  if (FRowOffset + 1 < TCustomGrid::RowCount()) SetFixedRows(FRowOffset + 1);
  // New columns inherit the decimal places of the last old column, or get 2 when there was none or
  // FDecP does not reach that far.
  const ShortInt d = OldColumns < 1 || static_cast<Integer>(FDecP.size()) < OldColumns
                         ? ShortInt{2}
                         : FDecP[static_cast<std::size_t>(OldColumns - 1)];
  ResizeDecP(NewColumns, d, u"not enough memory on heap");
  RepaintNow();
}

// ---- size and layout properties -------------------------------------------------------------

void TNTabEd::SetNrOfColumns(Integer Value) {
  {
    TCommandScope scope(*this, false);
    // Width, old count and decimal places are read before Resize, which may change all three.
    const Integer w = TCustomGrid::ColWidths(TCustomGrid::ColCount() - 1);
    const Integer old = NrOfColumns();
    // Takes the entry of the last old column, or the last one there is when FDecP is shorter. With
    // old = 3 and FDecP {3, 1, 2} the index is 2 and d is 2; an old count of 0 reads entry 0.
    const ShortInt d =
        FDecP.empty()
            ? ShortInt{2}
            : FDecP[std::min(static_cast<std::size_t>(std::max(old, 1)), FDecP.size()) - 1];
    Data->Resize(Value, NrOfRows());
    // Asks the table for its count instead of using Value, so the grid follows the size the table
    // really has.
    TCustomGrid::SetColCount(NrOfColumns() + FColOffset + 1);
    ntabed::WidenColumnsFrom(*this, old + FColOffset, w);
    ResizeDecP(NrOfColumns(), d, u"not enough memory on heap");
  }
  ChangedSetup();
}

void TNTabEd::SetNrOfRows(Integer Value) {
  {
    TCommandScope scope(*this, false);
    Data->Resize(NrOfColumns(), Value);
    // As with the columns, the row count comes from the table after the resize.
    TCustomGrid::SetRowCount(NrOfRows() + FRowOffset + 1);
  }
  ChangedSetup();
}

void TNTabEd::SetAttribRowVisible(bool Value) {
  if (Value == AttribRowVisible()) return;
  if (Value) {
    // The column is added before a second one is made fixed; on hiding, the order is reversed, so
    // the fixed columns stay fewer than the total.
    TCustomGrid::SetColCount(NrOfColumns() + 2);
    SetFixedCols(2);
    FColOffset = 1;
    // Runs from the right so that each width is read before it is overwritten: with 3 data
    // columns, 4 takes the width of 3, 3 that of 2, and 2 that of 1. Column 1 is then free for the
    // attribute width.
    for (Integer i = TCustomGrid::ColCount() - 1; i >= 2; --i)
      TCustomGrid::SetColWidths(i, TCustomGrid::ColWidths(i - 1));
    TCustomGrid::SetColWidths(1, FClassColWidth);
  } else {
    SetFixedCols(1);
    FColOffset = 0;
    // Runs from the left for the same reason, 1 taking the width of 2 and so on; the last column
    // is then a spare and is cut off.
    for (Integer i = 1; i <= TCustomGrid::ColCount() - 2; ++i)
      TCustomGrid::SetColWidths(i, TCustomGrid::ColWidths(i + 1));
    TCustomGrid::SetColCount(NrOfColumns() + 1);
  }
  ChangedLayout();
}

void TNTabEd::SetAttribColVisible(bool Value) {
  if (Value == AttribColVisible()) return;
  if (Value) {
    TCustomGrid::SetRowCount(NrOfRows() + 2);
    SetFixedRows(2);
    FRowOffset = 1;
    // Moves the heights down from the bottom up, as the widths are moved in SetAttribRowVisible;
    // the new attribute row then takes the height of the heading row.
    for (Integer i = TCustomGrid::RowCount() - 1; i >= 2; --i)
      TCustomGrid::SetRowHeights(i, TCustomGrid::RowHeights(i - 1));
    TCustomGrid::SetRowHeights(1, TCustomGrid::RowHeights(0));
  } else {
    SetFixedRows(1);
    FRowOffset = 0;
    for (Integer i = 1; i <= TCustomGrid::RowCount() - 2; ++i)
      TCustomGrid::SetRowHeights(i, TCustomGrid::RowHeights(i + 1));
    TCustomGrid::SetRowCount(NrOfRows() + 1);
  }
  ChangedLayout();
}

void TNTabEd::SetDefaultColWidth(Integer Value) {
  TCustomGrid::SetDefaultColWidth(Value);
  // The base class gives the default width to every column, so the heading and the attribute
  // column must get their own widths back.
  TCustomGrid::SetColWidths(0, kNameColWidth);
  if (FColOffset == 1) TCustomGrid::SetColWidths(1, FClassColWidth);
  ChangedLayout();
}

void TNTabEd::SetLeftCol(Integer Value) {
  // Value counts data columns. With FColOffset 1 and 3 columns, 9 gives grid column 4 and 0 gives
  // 2. The std::max keeps the upper bound from falling below the lower one when there are no
  // columns, which std::clamp does not allow.
  const Integer g = std::clamp(Value + FColOffset, FColOffset + 1,
                               std::max(FColOffset + NrOfColumns(), FColOffset + 1));
  TCustomGrid::SetLeftCol(std::min(g, TCustomGrid::ColCount() - 1));
}

void TNTabEd::SetTopRow(Integer Value) {
  // Same mapping and limits as in SetLeftCol, for rows.
  const Integer g = std::clamp(Value + FRowOffset, FRowOffset + 1,
                               std::max(FRowOffset + NrOfRows(), FRowOffset + 1));
  TCustomGrid::SetTopRow(std::min(g, TCustomGrid::RowCount() - 1));
  Invalidate();
}

Integer TNTabEd::ColWidths(Integer Index) const {
  // Index 1 and up are data columns, 0 is the heading column, and a negative index means the
  // attribute column, whose width is 0 while it is hidden.
  if (Index > 0) return TCustomGrid::ColWidths(Index + FColOffset);
  if (Index == 0) return TCustomGrid::ColWidths(0);
  return FColOffset == 1 ? TCustomGrid::ColWidths(1) : 0;
}

void TNTabEd::SetColWidths(Integer Index, Integer Value) {
  if (Index > 0) {
    // A data column beyond the grid is ignored, though OnLayoutChanged still fires at the end.
    if (Index + FColOffset < TCustomGrid::ColCount())
      TCustomGrid::SetColWidths(Index + FColOffset, Value);
  } else if (Index == 0) {
    TCustomGrid::SetColWidths(0, Value);
  } else if (FColOffset == 1) {
    TCustomGrid::SetColWidths(1, Value);
    // Remembered so that the attribute column comes back with this width after being hidden, and
    // after a new default width.
    FClassColWidth = Value;
  }
  ChangedLayout();
}

ShortInt TNTabEd::Precision(Integer ColNr) const {
  // A column outside the table gives 0, while DecPOf gives 3 for a column without an entry.
  if (ColNr < 1 || ColNr > NrOfColumns()) return 0;
  return DecPOf(ColNr);
}

void TNTabEd::SetPrecision(Integer ColNr, ShortInt Value) {
  if (ColNr < 1 || ColNr > NrOfColumns() || static_cast<std::size_t>(ColNr) > FDecP.size()) return;
  // Limited to -1 .. 10, so 12 is stored as 10 and -5 as -1.
  FDecP[static_cast<std::size_t>(ColNr - 1)] = std::clamp<ShortInt>(Value, -1, 10);
  RepaintNow();
  ChangedLayout();
}

// ---- look and behaviour properties ------------------------------------------------------------

void TNTabEd::SetComment(const String& Value) {
  // Control characters are removed here too, so a comment set by the program obeys the same rule
  // as one typed into the comment field.
  Data->SetComment(RemoveControlChars(Value));
  ChangedData();
}

void TNTabEd::SetColorBackground(TColor Value) {
  FColorBkgnd = Value;
  SetColor(Value);
}

void TNTabEd::SetColorFixed(TColor Value) {
  FColorFixed = Value;
  SetFixedColor(Value);
}

void TNTabEd::SetColorEmptyMsg(TColor Value) {
  if (Value == FColorEmptyMsg) return;
  FColorEmptyMsg = Value;
  RepaintNow();
  ChangedSetup();
}

// Shared by colour setters: Field is the member to change. It repaints and reports even when the
// colour stays the same.
void TNTabEd::SetLayoutColor(TColor& Field, TColor Value) {
  Field = Value;
  RepaintNow();
  ChangedLayout();
}

void TNTabEd::SetEmptyMessage(const String& Value) {
  if (Value == FEmptyMsg) return;
  FEmptyMsg = Value;
  RepaintNow();
  ChangedSetup();
}

void TNTabEd::SetBoldMarks(bool Value) {
  if (Value == FBoldMarks) return;
  FBoldMarks = Value;
  ChangedLayout();
}

void TNTabEd::SetBoldSelHeads(bool Value) {
  if (Value == FBoldSelHeads) return;
  FBoldSelHeads = Value;
  ChangedLayout();
}

void TNTabEd::SetNomEditDropDownCount(Integer Value) {
  FDropdownCount = Value;
  // An in-place editor that already exists is updated at once; the cast gives null when there is
  // none or when it is not a list.
  if (auto* list = dynamic_cast<TInplaceEditList*>(InplaceEditor())) list->SetDropDownRows(Value);
}

void TNTabEd::SetNumWidth(Integer Value) {
  // A width outside 1 .. 20 leaves the old one in place.
  if (Value >= 1 && Value <= 20) {
    FNumWidth = Value;
    RepaintNow();
  }
  ChangedLayout();
}

void TNTabEd::SetDataReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  // An open cell editor is closed before editing is switched off, so none stays on the grid.
  if (Value) HideEditor();
  SetGoEditing(!Value);
}

void TNTabEd::SetOptimizeRowHeight(bool Value) {
  if (Value == FOptRowHeight) return;
  FOptRowHeight = Value;
  RepaintNow();
}

void TNTabEd::SetShowCellCursor(bool Value) {
  if (Value == FShowCellCursor) return;
  FShowCellCursor = Value;
  Invalidate();
}

void TNTabEd::SetSuppressPaint(bool Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  // Makes up for the repaints skipped while painting was suppressed.
  if (!Value) RepaintNow();
}

void TNTabEd::SetGoEditing(bool On) {
  TGridOptions opt = Options();
  // Options are written back only when the flag really changes.
  if (On == opt.Contains(goEditing)) return;
  if (On)
    opt.Include(goEditing);
  else
    opt.Exclude(goEditing);
  SetOptions(opt);
}

// ---- cells, names and attributes ------------------------------------------------------------

Double TNTabEd::Clamp(Double v, bool Round) const {
  // Two zero bounds mean no limit. Otherwise only a value outside the range is replaced, and Round
  // affects just the bound that replaces it: with the range 2.5 .. 7.5, 1 becomes 2 and 9 becomes
  // 8, while 3.3 stays 3.3. NaN fails both comparisons and passes unchanged.
  if (FVRangeLow == 0.0 && FVRangeHigh == 0.0) return v;
  // The bounds rounded as Doubles (halves to even): beyond the 64-bit range an integer
  // conversion would give a number of the other sign.
  if (FVRangeLow > v) v = Round ? std::nearbyint(FVRangeLow) : FVRangeLow;
  if (FVRangeHigh < v) v = Round ? std::nearbyint(FVRangeHigh) : FVRangeHigh;
  return v;
}

void TNTabEd::SetElem(Integer ACol, Integer ARow, Double Value) {
  // Applies the range without rounding; repaint and event are not raised here but come with the
  // table's own OnChange.
  Data->SetElem(ACol, ARow, Clamp(Value, false));
}

void TNTabEd::SetCellState(Integer ACol, Integer ARow, const Byte Value) {
  Data->SetCellState(ACol, ARow, Value);
  RepaintNow();
  ChangedCellStates();
}

// Changes one bit of the state byte and keeps the others: state 2 with bit 64 switched on becomes
// 66, and switched off again 2. The callers repaint and fire the event that fits the bit.
void TNTabEd::SetStateBit(Integer ACol, Integer ARow, Byte Bit, bool On) {
  const Byte s = Data->CellState(ACol, ARow);
  Data->SetCellState(ACol, ARow, On ? static_cast<Byte>(s | Bit) : static_cast<Byte>(s & ~Bit));
}

void TNTabEd::SetElemMarkedA(Integer ACol, Integer ARow, bool Value) {
  // Bit 64 is mark A and bit 128 mark B; they are independent, so a cell can carry both.
  SetStateBit(ACol, ARow, 64, Value);
  RepaintNow();
  ChangedCellStates();
}

void TNTabEd::SetElemMarkedB(Integer ACol, Integer ARow, bool Value) {
  SetStateBit(ACol, ARow, 128, Value);
  RepaintNow();
  ChangedCellStates();
}

void TNTabEd::SetIsEmpty(Integer ACol, Integer ARow, bool Value) {
  // Bit 2 is the empty state. It lives in the same byte as the marks but has its own event.
  SetStateBit(ACol, ARow, 2, Value);
  RepaintNow();
  ChangedEmptyStates();
}

Byte TNTabEd::RowAttrib(Integer RowNr) const {
  // Rows outside the table read as 0, and SetRowAttrib ignores them without an event.
  if (RowNr < 1 || RowNr > NrOfRows()) return 0;
  return static_cast<Byte>(Data->RowAttrib(RowNr));
}

void TNTabEd::SetRowAttrib(Integer RowNr, Byte Value) {
  if (RowNr < 1 || RowNr > NrOfRows()) return;
  Data->SetRowAttrib(RowNr, Value);
  RepaintNow();
  ChangedAttrib();
}

Byte TNTabEd::ColAttrib(Integer ColNr) const {
  if (ColNr < 1 || ColNr > NrOfColumns()) return 0;
  return static_cast<Byte>(Data->ColAttrib(ColNr));
}

void TNTabEd::SetColAttrib(Integer ColNr, Byte Value) {
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  Data->SetColAttrib(ColNr, Value);
  RepaintNow();
  ChangedAttrib();
}

void TNTabEd::SetColName(Integer ColNr, const TDTNameStr& Value) {
  if (ColNr < 1 || ColNr > NrOfColumns()) return;
  Data->SetColName(ColNr, Value);
  ChangedHeading();
  RepaintNow();
}

void TNTabEd::SetRowName(Integer RowNr, const TDTNameStr& Value) {
  if (RowNr < 1 || RowNr > NrOfRows()) return;
  Data->SetRowName(RowNr, Value);
  ChangedHeading();
  RepaintNow();
}

// ---- popup menus ------------------------------------------------------------------------------

void TNTabEd::BuildMenus() {
  using Handler = void (TNTabEd::*)(TObject*);
  // Rows follow the first four entries of kDCaptions, columns follow kSubCaptions; a change of
  // order in one table must be made in the others.
  static constexpr Handler kSub[4][4] = {
      {&TNTabEd::PopupMenuClickMarkARange, &TNTabEd::PopupMenuClickMarkAColumn,
       &TNTabEd::PopupMenuClickMarkARow, &TNTabEd::PopupMenuClickMarkAAll},
      {&TNTabEd::PopupMenuClickMarkBRange, &TNTabEd::PopupMenuClickMarkBColumn,
       &TNTabEd::PopupMenuClickMarkBRow, &TNTabEd::PopupMenuClickMarkBAll},
      {&TNTabEd::PopupMenuClickUnMarkARange, &TNTabEd::PopupMenuClickUnMarkAColumn,
       &TNTabEd::PopupMenuClickUnMarkARow, &TNTabEd::PopupMenuClickUnMarkAAll},
      {&TNTabEd::PopupMenuClickUnMarkBRange, &TNTabEd::PopupMenuClickUnMarkBColumn,
       &TNTabEd::PopupMenuClickUnMarkBRow, &TNTabEd::PopupMenuClickUnMarkBAll}};
  // In the order of kDCaptions. The first four have no handler because they only open a submenu.
  static constexpr Handler kD[13] = {nullptr,
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     &TNTabEd::PopupMenuClickUnMarkAll,
                                     &TNTabEd::PopupMenuClickClear,
                                     &TNTabEd::PopupMenuClickCopy,
                                     &TNTabEd::PopupMenuClickPaste,
                                     &TNTabEd::PopupMenuClickExtClip,
                                     &TNTabEd::PopupMenuClickEdit,
                                     &TNTabEd::PopupMenuClickSelAll,
                                     &TNTabEd::PopupMenuClickEmptyCells,
                                     &TNTabEd::PopupMenuClickResetEmptyStates};
  static constexpr Handler kH[5] = {
      &TNTabEd::PopupMenuClickChangeID, &TNTabEd::PopupMenuClickPrecision,
      &TNTabEd::PopupMenuClickSelectCol, &TNTabEd::PopupMenuClickInsertCol,
      &TNTabEd::PopupMenuClickDeleteCol};
  auto bind = [this](TMenuItem* It, Handler H) {
    // The click handler captures this editor, which owns both menus, so the items do not outlive
    // it.
    if (H != nullptr) It->OnClick = [this, H](TObject* Sender) { (this->*H)(Sender); };
  };
  // Sets all 31 bits below the sign bit, so every item starts switched on.
  FPopupDMask = FPopupHMask = FPopupMMask = FPopupUMask = 0x7FFFFFFF;
  FPopupD = std::make_unique<TPopupMenu>(nullptr);
  FPopupD->SetName(u"PopupDTAction");
  FPopupD->SetAlignment(paLeft);
  FPopupD->SetAutoPopup(true);
  for (Integer i = 0; i < 13; ++i) {
    // The item is created without an owner component and put into the menu at once; FDItems keeps
    // a plain pointer to it for the mask and caption methods.
    auto* it = new TMenuItem(nullptr);
    FPopupD->Items().Add(it);
    it->SetName(u"DIt" + IntToStr(i + 1));
    it->SetCaption(kDCaptions[i]);
    FDItems[static_cast<std::size_t>(i)] = it;
    if (i < 4) {
      for (Integer k = 0; k < 4; ++k) {
        auto* sub = new TMenuItem(nullptr);
        it->Add(sub);
        sub->SetName(String(kSubPrefixes[i]) + IntToStr(k + 1));
        sub->SetCaption(kSubCaptions[k]);
        bind(sub, kSub[i][k]);
        FSubItems[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = sub;
      }
    } else {
      const bool on = ((FPopupDMask >> i) & 1) != 0;
      // The paste item starts disabled, whatever the mask says. Item numbers count from 1, as in
      // the names DIt1 .. DIt13, hence i + 1.
      it->SetEnabled(on && i + 1 != ntabed::kItemPaste);
      it->SetVisible(on);
      bind(it, kD[i]);
    }
  }
  // Runs each time the data menu opens, before it is shown.
  FPopupD->OnPopup = [this](TObject* Sender) { PopupMenuDLoadPopup(Sender); };
  FPopupH = std::make_unique<TPopupMenu>(nullptr);
  FPopupH->SetName(u"PopupHTAction");
  FPopupH->SetAlignment(paLeft);
  FPopupH->SetAutoPopup(true);
  for (Integer i = 0; i < 5; ++i) {
    auto* it = new TMenuItem(nullptr);
    FPopupH->Items().Add(it);
    it->SetName(u"HIt" + IntToStr(i + 1));
    it->SetCaption(kHCaptions[i]);
    bind(it, kH[i]);
    FHItems[static_cast<std::size_t>(i)] = it;
  }
}

void TNTabEd::SetPopupDMask(Integer Value) {
  FPopupDMask = Value;
  for (Integer i = 0; i < 13; ++i) {
    // Bit i stands for item i + 1, and a cleared bit both disables and hides it. The mask 0x30
    // leaves only items 5 and 6, Unmark All and Clear.
    const bool on = ((Value >> i) & 1) != 0;
    FDItems[static_cast<std::size_t>(i)]->SetEnabled(on);
    FDItems[static_cast<std::size_t>(i)]->SetVisible(on);
  }
  ChangedSetup();
}

void TNTabEd::SetPopupHMask(Integer Value) {
  FPopupHMask = Value;
  // Unlike in the data menu, a cleared bit only greys the heading item; it stays visible.
  for (Integer i = 0; i < 5; ++i)
    FHItems[static_cast<std::size_t>(i)]->SetEnabled(((Value >> i) & 1) != 0);
  ChangedSetup();
}

TDTNameStr TNTabEd::PopupDCaptions(Integer ix) const {
  // Indexes count from 1; outside the range the result is an empty name, and the setter does
  // nothing.
  if (ix < 1 || ix > 13) return {};
  return NameOf(FDItems[static_cast<std::size_t>(ix - 1)]->Caption());
}

void TNTabEd::SetPopupDCaptions(Integer ix, const TDTNameStr& Value) {
  if (ix < 1 || ix > 13) return;
  FDItems[static_cast<std::size_t>(ix - 1)]->SetCaption(TextOf(Value));
}

TDTNameStr TNTabEd::PopupHCaptions(Integer ix) const {
  if (ix < 1 || ix > 5) return {};
  return NameOf(FHItems[static_cast<std::size_t>(ix - 1)]->Caption());
}

void TNTabEd::SetPopupHCaptions(Integer ix, const TDTNameStr& Value) {
  if (ix < 1 || ix > 5) return;
  FHItems[static_cast<std::size_t>(ix - 1)]->SetCaption(TextOf(Value));
}

TDTNameStr TNTabEd::PopupMCaptions(Integer ix) const {
  if (ix < 1 || ix > 4) return {};
  // Read from the first submenu only, because the setter gives both mark submenus the same
  // caption.
  return NameOf(FSubItems[0][static_cast<std::size_t>(ix - 1)]->Caption());
}

void TNTabEd::SetPopupMCaptions(Integer ix, const TDTNameStr& Value) {
  if (ix < 1 || ix > 4) return;
  // Submenus 0 and 1 are those that set marks A and B.
  for (std::size_t m : {0u, 1u})
    FSubItems[m][static_cast<std::size_t>(ix - 1)]->SetCaption(TextOf(Value));
}

TDTNameStr TNTabEd::PopupUCaptions(Integer ix) const {
  if (ix < 1 || ix > 4) return {};
  return NameOf(FSubItems[2][static_cast<std::size_t>(ix - 1)]->Caption());
}

void TNTabEd::SetPopupUCaptions(Integer ix, const TDTNameStr& Value) {
  if (ix < 1 || ix > 4) return;
  // Submenus 2 and 3 are those that remove the marks; they are kept alike too, so PopupUCaptions
  // can read from submenu 2 alone.
  for (std::size_t m : {2u, 3u})
    FSubItems[m][static_cast<std::size_t>(ix - 1)]->SetCaption(TextOf(Value));
}

}  // namespace kyt
